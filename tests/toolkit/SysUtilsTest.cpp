/*
 * Checks the toolkit's text comparison and case conversion on UTF-8 strings, and the order in
 * which exit procedures run.
 */
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SysUtils, LocaleComparisonAndCaseConversion)
{
    EXPECT_EQ(AnsiCompareStr("abc", "abc"), 0);
    EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
    EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
    EXPECT_EQ(AnsiCompareText("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"), 0);  // "été" / "ÉTÉ"
    EXPECT_NE(AnsiCompareText("\xC3\xA9t\xC3\xA9", "ete"), 0);                 // accents still count
    EXPECT_LT(AnsiCompareStr("apple", "banana"), 0);
    EXPECT_GT(AnsiCompareText("Banana", "apple"), 0);
    // The sharp s becomes two letters, so the result can have more characters than the input.
    EXPECT_EQ(AnsiUpperCase("gr\xC3\xBC\xC3\x9F" "e"), "GR\xC3\x9CSSE");        // "grüße"
    EXPECT_EQ(AnsiLowerCase("\xC3\x84Ra"), "\xC3\xA4ra");
}

TEST(SysUtils, ExitProcsRunOnceInReverseOrder)
{
    std::vector<int> Log;
    AddExitProc([&] { Log.push_back(1); });
    AddExitProc([&] {
        Log.push_back(2);
        AddExitProc([&] { Log.push_back(3); });
    });
    // The second procedure runs first and adds 3, which is now the newest and precedes 1. The
    // repeated call finds nothing left.
    RunExitProcs();
    RunExitProcs();
    EXPECT_EQ(Log, (std::vector<int>{2, 3, 1}));
}
