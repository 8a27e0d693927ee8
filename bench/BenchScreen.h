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

inline void UseLargeOffscreenScreen()
{
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    if (Platform != nullptr && std::strcmp(Platform, "offscreen") != 0) return;
    static char Path[] = "/tmp/grid_bench_screen_XXXXXX";
    const int Fd = mkstemp(Path);
    if (Fd < 0) return;
    const char Config[] = "{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": 2560, "
                          "\"height\": 1440, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    const bool Written = write(Fd, Config, sizeof Config - 1) == static_cast<ssize_t>(sizeof Config - 1);
    close(Fd);
    if (!Written) {
        unlink(Path);
        return;
    }
    setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + Path).c_str(), 1);
    std::atexit([] { unlink(Path); });
}
