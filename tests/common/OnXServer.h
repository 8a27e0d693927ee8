// Test cases that need a real display, run in a second run of their own
// test program on a private Xvfb (TXServer). One launching case starts the
// server and runs the program again with a filter for the cases on X and a
// variable set in the child's environment; the cases on X check OnXServer
// with that variable and skip in any other run, and the launching case skips
// in the run on X, so that each case runs exactly once.
#pragma once

#include "XServer.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

// Whether this is the run on X that a launching case started with Variable.
inline bool OnXServer(const char* Variable)
{
    return std::getenv(Variable) != nullptr;
}

// The launching case: runs the cases Filter selects on a fresh Xvfb and
// expects them to pass, Cases of them. The test skips, saying what goes
// untested, when no server starts, and in the run on X itself.
inline void RunCasesOnXServer(const char* Variable, const std::string& Filter, int Cases, const std::string& Untested)
{
    if (OnXServer(Variable)) GTEST_SKIP() << "this is the run on Xvfb";
    TXServer X;
    if (!X.Start()) GTEST_SKIP() << X.Problem() << ": " << Untested << " not tested";
    const TXServer::TResult R = X.RunSelf(Filter, Variable);
    EXPECT_EQ(R.ExitCode, 0) << R.Output;
    const std::string Passed = "[  PASSED  ] " + std::to_string(Cases) + (Cases == 1 ? " test" : " tests");
    EXPECT_NE(R.Output.find(Passed), std::string::npos) << R.Output;
}

// As RunCasesOnXServer, inside a D-Bus session of its own whose
// accessibility bus is started and switched on, as a desktop does while a
// screen reader runs: Qt's bridge to assistive technology is then active,
// and Qt's own widgets send their accessibility events (which they never do
// offscreen). The cases see them through QAccessible::installUpdateHandler.
// Skips, saying what goes untested, where D-Bus or the accessibility bus is
// not installed.
inline void RunCasesOnAccessibleXServer(const char* Variable, const std::string& Filter, int Cases,
                                        const std::string& Untested)
{
    if (OnXServer(Variable)) GTEST_SKIP() << "this is the run on Xvfb";
    for (const char* Program : {"/usr/bin/dbus-run-session", "/usr/bin/dbus-send", "/usr/libexec/at-spi-bus-launcher"})
        if (access(Program, X_OK) != 0)
            GTEST_SKIP() << Program << " is missing (Debian packages dbus-daemon, dbus-bin, at-spi2-core): " << Untested
                         << " not tested";
    TXServer X;
    if (!X.Start()) GTEST_SKIP() << X.Problem() << ": " << Untested << " not tested";
    char Self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", Self, sizeof Self - 1), 0);
    // IsEnabled is what the desktop's accessibility setting sets; asking
    // for it starts the accessibility bus.
    const std::string Enable =
        "dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set "
        "string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || exit 3; exec \"$0\" \"$@\"";
    const TXServer::TResult R = X.Run("/usr/bin/dbus-run-session", {"--", "/bin/sh", "-c", Enable, Self, "--gtest_filter=" + Filter},
                                      120, {std::string(Variable) + "=1"});
    EXPECT_EQ(R.ExitCode, 0) << R.Output;
    const std::string Passed = "[  PASSED  ] " + std::to_string(Cases) + (Cases == 1 ? " test" : " tests");
    EXPECT_NE(R.Output.find(Passed), std::string::npos) << R.Output;
}

// Runs the event loop until Done or the time is up; whether Done.
template <class F>
bool WaitFor(F Done, int Milliseconds = 3000)
{
    QElapsedTimer T;
    T.start();
    while (!Done() && T.elapsed() < Milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}
