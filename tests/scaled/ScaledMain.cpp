// Entry point of the scaled-screen tests: --scale=R runs the program as on a
// screen of device pixel ratio R (Qt's QT_SCALE_FACTOR), set before the
// application starts.
#include "toolkit/Application.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--scale=", 8) == 0) qputenv("QT_SCALE_FACTOR", QByteArray(argv[I] + 8));
    InitToolkit(argc, argv, /*Headless=*/true);
    return RUN_ALL_TESTS();
}
