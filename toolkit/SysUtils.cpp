/*
 * Compares and converts UTF-8 text by the locale's rules through Qt, and keeps a stack of
 * procedures to run at shutdown. Text passes through Q into a QString before a collator or QLocale
 * sees it, while SameText and Utf8Length work on the bytes directly. Exit procedures share one
 * list, created on first use and emptied by RunExitProcs or by its destructor at program exit.
 */
#include "toolkit/SysUtils.h"

#include <cctype>

#include <QCollator>
#include <QLocale>
#include <QString>

#include <vector>

namespace {

QString Q(const std::string& S)
{
    return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}

// Collators are costly to make; one of each kind serves every comparison.
const QCollator& Collator(bool CaseSensitive)
{
    // Made on first use with the default locale of that moment; a later change of the default does
    // not reach it.
    static const QCollator* Sensitive = [] {
        auto* C = new QCollator(QLocale());
        C->setCaseSensitivity(Qt::CaseSensitive);
        return C;
    }();
    static const QCollator* Insensitive = [] {
        auto* C = new QCollator(QLocale());
        C->setCaseSensitivity(Qt::CaseInsensitive);
        return C;
    }();
    return CaseSensitive ? *Sensitive : *Insensitive;
}

int Sign(int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

void RunAll(std::vector<std::function<void()>>& Procs)
{
    // A procedure may register another one; it runs in the same sweep.
    while (!Procs.empty()) {
        // Taken off the list before the call, because P may add to Procs and so move its elements.
        std::function<void()> P = std::move(Procs.back());
        Procs.pop_back();
        P();
    }
}

struct TExitProcs {
    std::vector<std::function<void()>> Procs;
    ~TExitProcs() { RunAll(Procs); }
};

TExitProcs& ExitProcs()
{
    static TExitProcs P;
    return P;
}

} // namespace

int AnsiCompareStr(const std::string& S1, const std::string& S2)
{
    const int R = Collator(true).compare(Q(S1), Q(S2));
    // The collator may call two different strings equal (canonically
    // equivalent forms); the code points decide then.
    return R != 0 ? Sign(R) : Sign(S1.compare(S2));
}

int AnsiCompareText(const std::string& S1, const std::string& S2)
{
    return Sign(Collator(false).compare(Q(S1), Q(S2)));
}

std::string AnsiUpperCase(const std::string& S)
{
    return QLocale().toUpper(Q(S)).toStdString();
}

std::string AnsiLowerCase(const std::string& S)
{
    return QLocale().toLower(Q(S)).toStdString();
}

void AddExitProc(std::function<void()> Proc)
{
    // An empty function is dropped here; calling it in RunAll would throw std::bad_function_call.
    if (Proc) ExitProcs().Procs.push_back(std::move(Proc));
}

void RunExitProcs()
{
    RunAll(ExitProcs().Procs);
}

bool SameText(const std::string& A, const std::string& B)
{
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
            return false;
    return true;
}

int Utf8Length(const std::string& S)
{
    int N = 0;
    // Skips continuation bytes (10xxxxxx): "é" is C3 A9, and only C3 counts.
    for (unsigned char C : S)
        if ((C & 0xC0) != 0x80) ++N;
    return N;
}
