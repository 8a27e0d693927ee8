// Small guards of the data-aware grid: counters and brackets that must be
// restored when an exception passes through the code they bracket.
#pragma once

#include <exception>
#include <utility>

// Raises a counter for its own lifetime.
class TCountGuard {
public:
    explicit TCountGuard(int& Counter) : FCounter(Counter) { ++FCounter; }
    ~TCountGuard() { --FCounter; }
    TCountGuard(const TCountGuard&) = delete;
    TCountGuard& operator=(const TCountGuard&) = delete;

private:
    int& FCounter;
};

// Runs Fn when it goes out of scope. An error Fn raises reaches the caller,
// unless another one is already on its way (then the first one wins).
template <class F>
class TFinally {
public:
    explicit TFinally(F Fn) : FFn(std::move(Fn)), FUnwinding(std::uncaught_exceptions()) {}
    ~TFinally() noexcept(false)
    {
        if (std::uncaught_exceptions() == FUnwinding) {
            FFn();
            return;
        }
        try {
            FFn();
        } catch (...) {
        }
    }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FFn;
    int FUnwinding;
};
