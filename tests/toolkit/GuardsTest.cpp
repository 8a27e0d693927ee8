#include "toolkit/Guards.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs Body inside a scope that Make fills with a guard whose undo step is
// Undo; returns the message of what reached the caller ("" for nothing).
using TMakeGuard = std::function<void(const std::function<void()>& Undo, const std::function<void()>& Body)>;

std::string RunGuarded(const TMakeGuard& Make, bool BodyThrows, bool UndoThrows, std::vector<std::string>& Log)
{
    const auto Undo = [&] {
        Log.push_back("undo");
        if (UndoThrows) throw std::runtime_error("undo");
    };
    const auto Body = [&] {
        Log.push_back("body");
        if (BodyThrows) throw std::runtime_error("body");
    };
    try {
        Make(Undo, Body);
    } catch (const std::exception& E) {
        return E.what();
    }
    return "";
}

// An object with an update bracket whose end runs a given step.
struct TBracketed {
    std::vector<std::string>* Log = nullptr;
    std::function<void()> OnEnd;
    void BeginUpdate() { Log->push_back("begin"); }
    void EndUpdate() { OnEnd(); }
};

} // namespace

TEST(Guards, UndoRunsOnEveryExitAndItsErrorReachesTheCallerUnlessAnotherIsUnwinding)
{
    const std::vector<std::pair<std::string, TMakeGuard>> Guards = {
        {"finally",
         [](const std::function<void()>& Undo, const std::function<void()>& Body) {
             TFinally F(Undo);
             Body();
         }},
        {"update",
         [](const std::function<void()>& Undo, const std::function<void()>& Body) {
             std::vector<std::string> Begun;
             TBracketed B{&Begun, Undo};
             TUpdateGuard U(B);
             EXPECT_EQ(Begun, std::vector<std::string>{"begin"});
             Body();
         }},
        {"paint",
         // The window is asked at both ends; asking for it at the end fails.
         [](const std::function<void()>& Undo, const std::function<void()>& Body) {
             int Asked = 0;
             PAINTSTRUCT PS;
             TPaintScope P(
                 [&]() -> HWND {
                     if (++Asked == 2) Undo();
                     return nullptr;
                 },
                 PS);
             Body();
         }},
    };
    struct TCase {
        bool BodyThrows, UndoThrows;
        std::string Reached;
    };
    const std::vector<TCase> Cases = {
        {false, false, ""},
        {true, false, "body"},
        {false, true, "undo"},
        {true, true, "body"},   // the first error wins; the undo still ran
    };
    for (const auto& [Name, Make] : Guards)
        for (const TCase& C : Cases) {
            std::vector<std::string> Log;
            EXPECT_EQ(RunGuarded(Make, C.BodyThrows, C.UndoThrows, Log), C.Reached)
                << Name << " body " << C.BodyThrows << " undo " << C.UndoThrows;
            EXPECT_EQ(Log, (std::vector<std::string>{"body", "undo"})) << Name;
        }
}

TEST(Guards, AGuardMadeWhileAnErrorUnwindsStillPassesItsOwnErrorOn)
{
    // A destructor running for an unwinding error uses a guard of its own:
    // that guard's error belongs to the destructor's scope, which catches it.
    std::string Caught;
    struct TCleaner {
        std::string& Caught;
        ~TCleaner()
        {
            try {
                TFinally F([] { throw std::runtime_error("inner"); });
            } catch (const std::exception& E) {
                Caught = E.what();
            }
        }
    };
    try {
        TCleaner Cleaner{Caught};
        throw std::runtime_error("outer");
    } catch (const std::exception& E) {
        EXPECT_STREQ(E.what(), "outer");
    }
    EXPECT_EQ(Caught, "inner");
}

TEST(Guards, ValuesAndCountersComeBackOnBothExits)
{
    struct TCase {
        std::string Name;
        bool Throws;
    };
    for (const TCase& C : std::vector<TCase>{{"normal", false}, {"error", true}}) {
        int Level = 3;
        bool Flag = true;
        bool Fixed = true;
        int Seen = 0;
        bool FlagSeen = true, FixedSeen = true;
        try {
            TCountGuard Count(Level);
            TValueGuard Value(Flag, false);
            TValueGuard After(Fixed, false, false);
            Seen = Level;
            FlagSeen = Flag;
            FixedSeen = Fixed;
            Fixed = true;   // as a nested use would leave it: After wins over that
            if (C.Throws) throw std::runtime_error("body");
        } catch (const std::exception&) {
        }
        EXPECT_EQ(Seen, 4) << C.Name;
        EXPECT_FALSE(FlagSeen) << C.Name;
        EXPECT_FALSE(FixedSeen) << C.Name;
        EXPECT_EQ(Level, 3) << C.Name;
        EXPECT_TRUE(Flag) << C.Name;
        EXPECT_FALSE(Fixed) << C.Name;
    }
}

TEST(Guards, SavedDCGivesTheClippingBackAfterAnError)
{
    TBitmap B(4, 4);
    HDC DC = B.Canvas()->Handle();
    try {
        TSavedDC Saved(DC);
        IntersectClipRect(DC, 0, 0, 1, 1);
        EXPECT_FALSE(RectVisible(DC, Rect(2, 2, 3, 3)));
        throw std::runtime_error("paint");
    } catch (const std::exception&) {
    }
    EXPECT_TRUE(RectVisible(DC, Rect(2, 2, 3, 3)));
    // Exactly one level was saved and given back.
    EXPECT_FALSE(RestoreDC(DC, -1));
}
