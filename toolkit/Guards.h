// Scope guards: state that a block changes and must give back however the
// block ends, also when an exception passes through it.
//
// Each guard undoes its change in its destructor. An error raised there
// reaches the caller, unless another error is already unwinding through the
// guard: then the first one wins and the second is dropped, since two at once
// would end the program. Guards are neither copied nor moved.
#pragma once

#include "toolkit/Controls.h"
#include "toolkit/Graphics.h"

#include <exception>
#include <utility>

namespace GuardsDetail {
// Runs a guard's undo step: its error propagates only when no other one is
// unwinding past the guard (Unwinding is the count when the guard was made).
template <class F>
void Undo(int Unwinding, F&& Step)
{
    if (std::uncaught_exceptions() == Unwinding) {
        Step();
        return;
    }
    try {
        Step();
    } catch (...) {
    }
}
}   // namespace GuardsDetail

// Runs Fn when it goes out of scope.
template <class F>
class TFinally {
public:
    explicit TFinally(F Fn) : FFn(std::move(Fn)), FUnwinding(std::uncaught_exceptions()) {}
    ~TFinally() noexcept(false) { GuardsDetail::Undo(FUnwinding, FFn); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FFn;
    int FUnwinding;
};

// Raises a counter for its own lifetime (a lock, a nesting level).
class TCountGuard {
public:
    explicit TCountGuard(int& Counter) : FCounter(Counter) { ++FCounter; }
    ~TCountGuard() { --FCounter; }
    TCountGuard(const TCountGuard&) = delete;
    TCountGuard& operator=(const TCountGuard&) = delete;

private:
    int& FCounter;
};

// Gives a variable a value for its own lifetime, then the one it had before
// or, given After, that one (plain values: giving one back cannot fail).
template <class T>
class TValueGuard {
public:
    TValueGuard(T& Var, T Value) : TValueGuard(Var, std::move(Value), Var) {}
    TValueGuard(T& Var, T Value, T After) : FVar(Var), FAfter(std::move(After)) { FVar = std::move(Value); }
    ~TValueGuard() { FVar = std::move(FAfter); }
    TValueGuard(const TValueGuard&) = delete;
    TValueGuard& operator=(const TValueGuard&) = delete;

private:
    T& FVar;
    T FAfter;
};

// Holds an object's BeginUpdate/EndUpdate bracket (a collection, a string
// list); EndUpdate may report the change and raise from the handler.
template <class T>
class TUpdateGuard {
public:
    explicit TUpdateGuard(T& Object) : FObject(Object), FUnwinding(std::uncaught_exceptions()) { FObject.BeginUpdate(); }
    ~TUpdateGuard() noexcept(false)
    {
        GuardsDetail::Undo(FUnwinding, [this] { FObject.EndUpdate(); });
    }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    T& FObject;
    int FUnwinding;
};

// Saves a device context's state (SaveDC) and restores it (RestoreDC).
class TSavedDC {
public:
    explicit TSavedDC(HDC DC) : FDC(DC), FSaved(SaveDC(DC)), FUnwinding(std::uncaught_exceptions()) {}
    ~TSavedDC() noexcept(false)
    {
        GuardsDetail::Undo(FUnwinding, [this] { RestoreDC(FDC, FSaved); });
    }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC FDC;
    int FSaved;
    int FUnwinding;
};

// A paint between BeginPaint and EndPaint into PS. WindowOf names the window
// at both ends, asked again for EndPaint: a paint handler may have destroyed
// or recreated the window in between.
template <class F>
class TPaintScope {
public:
    TPaintScope(F WindowOf, PAINTSTRUCT& PS) : FWindowOf(std::move(WindowOf)), FPS(PS), FUnwinding(std::uncaught_exceptions())
    {
        BeginPaint(FWindowOf(), FPS);
    }
    ~TPaintScope() noexcept(false)
    {
        GuardsDetail::Undo(FUnwinding, [this] { EndPaint(FWindowOf(), FPS); });
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

private:
    F FWindowOf;
    PAINTSTRUCT& FPS;
    int FUnwinding;
};
