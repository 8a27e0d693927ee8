// A throwaway X server for the tests whose behaviour differs on a real
// display (hover, tips, focus, pop-ups): Xvfb on a free display number, and
// the scenario program (test_xcb_child) run against it on Qt's xcb platform,
// so that the real event loop, the real pointer and real top-level windows
// are in play. Where Xvfb is missing or does not start, Start says why and
// the test skips with that message.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class TXServer {
public:
    TXServer() = default;
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;
    ~TXServer() { Stop(); }

    // Starts Xvfb; false with Problem() set when it cannot.
    bool Start()
    {
        const std::string Xvfb = FindProgram("Xvfb");
        if (Xvfb.empty()) return Fail("Xvfb is not installed (Debian package xvfb)");
        int Fds[2];
        if (pipe(Fds) != 0) return Fail("no pipe for Xvfb's display number");
        const std::string Fd = std::to_string(Fds[1]);
        std::vector<std::string> Args{Xvfb, "-displayfd", Fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"};
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_addclose(&Actions, Fds[0]);
        posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> Argv = Pointers(Args);
        const int Rc = posix_spawn(&FPid, Xvfb.c_str(), &Actions, nullptr, Argv.data(), environ);
        posix_spawn_file_actions_destroy(&Actions);
        close(Fds[1]);
        if (Rc != 0) {
            close(Fds[0]);
            FPid = -1;
            return Fail("Xvfb could not be started: " + std::string(std::strerror(Rc)));
        }
        // Xvfb writes the display number once it accepts clients.
        std::string Number;
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < Deadline) {
            pollfd P{Fds[0], POLLIN, 0};
            if (poll(&P, 1, 100) <= 0) continue;
            char C;
            const ssize_t N = read(Fds[0], &C, 1);
            if (N <= 0 || C == '\n') break;
            Number += C;
        }
        close(Fds[0]);
        if (Number.empty()) {
            Stop();
            return Fail("Xvfb did not report a display");
        }
        FDisplay = ":" + Number;
        return true;
    }

    const std::string& Problem() const { return FProblem; }
    const std::string& Display() const { return FDisplay; }

    struct TResult {
        int ExitCode = -1;      // -1: it did not end by itself
        std::string Output;     // stdout and stderr, interleaved
    };

    // Runs the scenario program with Args on this server (xcb platform) and
    // waits at most TimeoutSeconds for it. ExtraEnv holds NAME=VALUE entries added
    // to the child's environment only, so that no variable of this process
    // changes while its threads may read them.
    TResult Run(const std::string& Program, const std::vector<std::string>& Args, int TimeoutSeconds = 60,
                const std::vector<std::string>& ExtraEnv = {}) const
    {
        TResult R;
        int Fds[2];
        if (pipe(Fds) != 0) {
            R.Output = "no pipe";
            return R;
        }
        std::vector<std::string> All{Program};
        All.insert(All.end(), Args.begin(), Args.end());
        std::vector<std::string> Env;
        for (char** E = environ; *E != nullptr; ++E) {
            const std::string V = *E;
            if (V.rfind("DISPLAY=", 0) == 0 || V.rfind("QT_QPA_PLATFORM=", 0) == 0 || V.rfind("WAYLAND_DISPLAY=", 0) == 0)
                continue;
            Env.push_back(V);
        }
        Env.push_back("DISPLAY=" + FDisplay);
        Env.push_back("QT_QPA_PLATFORM=xcb");
        Env.insert(Env.end(), ExtraEnv.begin(), ExtraEnv.end());
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_addclose(&Actions, Fds[0]);
        posix_spawn_file_actions_adddup2(&Actions, Fds[1], 1);
        posix_spawn_file_actions_adddup2(&Actions, Fds[1], 2);
        std::vector<char*> Argv = Pointers(All);
        std::vector<char*> Envp = Pointers(Env);
        pid_t Pid = -1;
        const int Rc = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), Envp.data());
        posix_spawn_file_actions_destroy(&Actions);
        close(Fds[1]);
        if (Rc != 0) {
            close(Fds[0]);
            R.Output = Program + " could not be started: " + std::strerror(Rc);
            return R;
        }
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeoutSeconds);
        bool Open = true;
        while (Open && std::chrono::steady_clock::now() < Deadline) {
            pollfd P{Fds[0], POLLIN, 0};
            if (poll(&P, 1, 100) <= 0) continue;
            char Buf[4096];
            const ssize_t N = read(Fds[0], Buf, sizeof Buf);
            if (N > 0) R.Output.append(Buf, static_cast<size_t>(N));
            else Open = false;
        }
        close(Fds[0]);
        int Status = 0;
        if (Open) {
            kill(Pid, SIGKILL);
            waitpid(Pid, &Status, 0);
            R.Output += "\n(killed after " + std::to_string(TimeoutSeconds) + " s)";
            return R;
        }
        waitpid(Pid, &Status, 0);
        if (WIFEXITED(Status)) R.ExitCode = WEXITSTATUS(Status);
        else R.Output += "\n(ended by signal " + std::to_string(WTERMSIG(Status)) + ")";
        return R;
    }

    // Runs this program again on the server with only the gtest cases Filter
    // selects and Variable=1 in its environment, by which those cases know
    // they are the run on X.
    TResult RunSelf(const std::string& Filter, const std::string& Variable, int TimeoutSeconds = 120) const
    {
        char Self[4096] = {};
        if (readlink("/proc/self/exe", Self, sizeof Self - 1) <= 0) {
            TResult R;
            R.Output = "this program's path cannot be read from /proc/self/exe";
            return R;
        }
        return Run(Self, {"--gtest_filter=" + Filter}, TimeoutSeconds, {Variable + "=1"});
    }

    void Stop()
    {
        if (FPid <= 0) return;
        kill(FPid, SIGTERM);
        int Status = 0;
        for (int I = 0; I < 50 && waitpid(FPid, &Status, WNOHANG) == 0; ++I)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(FPid, &Status, WNOHANG) == 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, &Status, 0);
        }
        FPid = -1;
    }

private:
    bool Fail(const std::string& Why)
    {
        FProblem = Why;
        return false;
    }

    static std::string FindProgram(const std::string& Name)
    {
        const char* Path = std::getenv("PATH");
        std::string P = Path != nullptr ? Path : "/usr/bin:/bin";
        P += ":/usr/bin";
        size_t Start = 0;
        while (Start <= P.size()) {
            const size_t End = P.find(':', Start);
            const std::string Dir = P.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
            const std::string Full = (Dir.empty() ? "." : Dir) + "/" + Name;
            if (access(Full.c_str(), X_OK) == 0) return Full;
            if (End == std::string::npos) break;
            Start = End + 1;
        }
        return {};
    }

    static std::vector<char*> Pointers(std::vector<std::string>& Strings)
    {
        std::vector<char*> V;
        for (std::string& S : Strings) V.push_back(S.data());
        V.push_back(nullptr);
        return V;
    }

    pid_t FPid = -1;
    std::string FDisplay;
    std::string FProblem;
};
