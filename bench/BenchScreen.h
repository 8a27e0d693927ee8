// The offscreen platform's default screen is 800 x 800, and a window keeps
// pixels only for what can be visible on its screen; a benchmark of a
// 1920 x 1080 client area would then paint and copy less than a full screen.
// Call before the toolkit starts: on the offscreen platform it describes one
// 2560 x 1440 screen in a configuration file of its own, removed at exit.

#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// The ratio a benchmark runs at: --scale R on its command line, else the
// environment's GRID_BENCH_SCALE, else 1.
inline double BenchScale(int argc, char** argv)
{
    for (int I = 1; I + 1 < argc; ++I)
        if (std::strcmp(argv[I], "--scale") == 0) return std::atof(argv[I + 1]);
    if (const char* S = std::getenv("GRID_BENCH_SCALE")) return std::atof(S);
    return 1;
}

// With Scale other than 1 the program runs as on a screen of that device
// pixel ratio (Qt's QT_SCALE_FACTOR), the screen as many times larger in
// device pixels, so that it holds the same logical area.
inline void UseLargeOffscreenScreen(double Scale = 1)
{
    if (Scale != 1) setenv("QT_SCALE_FACTOR", std::to_string(Scale).c_str(), 1);
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    if (Platform != nullptr && std::strcmp(Platform, "offscreen") != 0) return;
    static char Path[] = "/tmp/grid_bench_screen_XXXXXX";
    const int Fd = mkstemp(Path);
    if (Fd < 0) return;
    const std::string Config = "{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": " +
                               std::to_string(static_cast<int>(2560 * Scale)) + ", \"height\": " +
                               std::to_string(static_cast<int>(1440 * Scale)) +
                               ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    const bool Written = write(Fd, Config.data(), Config.size()) == static_cast<ssize_t>(Config.size());
    close(Fd);
    if (!Written) {
        unlink(Path);
        return;
    }
    setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + Path).c_str(), 1);
    std::atexit([] { unlink(Path); });
}
