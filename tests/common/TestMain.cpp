// Test entry point: the toolkit's application object exists for every test,
// so fonts, images and widgets work; Qt runs offscreen unless told otherwise.
#include "toolkit/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The build lists the cases to register each with CTest; listing needs
    // no application, and starting none keeps it free of any display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    InitToolkit(argc, argv, /*Headless=*/true);
    return RUN_ALL_TESTS();
}
