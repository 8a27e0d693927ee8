// A soak of random real Qt events over a big grid: keys, mouse clicks and
// double clicks, wheel turns, resizes and property changes over 20 columns
// and a million rows with check boxes, pick lists, fixed and hidden columns,
// refused cells and a three-level header. After every event the grid's
// invariants hold: the cursor is on a valid cell or is the empty cell, the
// edit cell is the cursor cell or none, an open edit that ends is applied or
// cancelled with its events, the visible origin and counts are in range and
// the scroll bars inside their ranges.
//
// Deterministic by seed. GRID_SOAK_EVENTS (default 3000) and GRID_SOAK_SEED
// (default 1) choose the run; CI's sanitizer stage runs a long one.
#include "GridEditFixture.h"

#include <gtest/gtest.h>

#include <QWheelEvent>

#include <chrono>
#include <cstdlib>
#include <random>

namespace {

long EnvNumber(const char* Name, long Default)
{
    const char* V = std::getenv(Name);
    if (V == nullptr || *V == '\0') return Default;
    return std::strtol(V, nullptr, 10);
}

struct TSoak {
    TActiveHost Host{700, 500};
    TInputGrid G{nullptr};
    std::mt19937 Rng;
    std::map<std::pair<int, int>, std::string> Cells;
    std::map<std::pair<int, int>, bool> Checks;
    // What the host heard during the current event.
    int Sets = 0;
    int Cancels = 0;
    // Over the whole run, to show the events reach the grid.
    long TotalSets = 0, TotalCancels = 0, Moves = 0, CheckClicks = 0;
    TGridCell LastEnded{-1, -1};

    explicit TSoak(unsigned Seed) : Rng(Seed)
    {
        G.SetBorderStyle(bsSingle);
        G.Columns()->BeginUpdate();
        for (int I = 0; I < 20; ++I) {
            TCustomGridColumn* C = G.Columns()->Add();
            C->SetCaption("C" + std::to_string(I));
            C->SetWidth(40 + (I * 37) % 90);
            if (I == 5 || I == 13) C->SetVisible(false);
            if (I == 7) C->SetTabStop(false);
            if (I % 4 == 3) C->SetCheckKind(gcCheckBox);
            if (I % 5 == 2) {
                C->SetEditStyle(gePickList);
                TStringList L;
                for (const char* S : {"alpha", "beta", "gamma"}) L.Add(S);
                C->SetPickList(&L);
            }
            if (I == 9) C->SetReadOnly(true);
        }
        G.Columns()->EndUpdate();
        BuildHeader();
        G.Fixed()->SetCount(2);
        G.Rows()->SetCount(1000000);
        G.SetCheckBoxes(true);
        G.SetAllowEdit(true);
        G.SetBounds(0, 0, 600, 400);
        G.SetParentWidget(&Host.Widget);
        G.OnGetCellText = [this](TObject*, TGridCell C, std::string& V) {
            auto It = Cells.find({C.Col, C.Row});
            V = It != Cells.end() ? It->second : std::to_string(C.Col) + ":" + std::to_string(C.Row);
        };
        G.OnSetEditText = [this](TObject*, TGridCell C, std::string& V) {
            ++Sets;
            ++TotalSets;
            LastEnded = C;
            // A host that keeps only what it can: cells beyond its rows are
            // a fault the invariants below would show as well.
            ASSERT_TRUE(C.Col >= 0 && C.Col < G.Columns()->Count() && C.Row >= 0 && C.Row < G.Rows()->Count())
                << "text handed to a cell that does not exist: " << CellStr(C);
            Cells[{C.Col, C.Row}] = V;
        };
        G.OnEditCanceled = [this](TObject*, TGridCell C) {
            ++Cancels;
            ++TotalCancels;
            LastEnded = C;
        };
        G.OnGetCheckState = [this](TObject*, TGridCell C, TCheckBoxState& S) {
            S = Checks[{C.Col, C.Row}] ? cbChecked : cbUnchecked;
        };
        G.OnCheckClick = [this](TObject*, TGridCell C) {
            ++CheckClicks;
            Checks[{C.Col, C.Row}] = !Checks[{C.Col, C.Row}];
        };
        G.OnChange = [this](TObject*, TGridCell, bool) { ++Moves; };
        G.OnCellAcceptCursor = [](TObject*, TGridCell C, bool& Accept) {
            if (C.Col == 4 && C.Row % 7 == 3) Accept = false;
        };
        G.SetFocus();
        QApplication::processEvents();
    }

    // Three levels over the columns: pairs of groups of two, and leaves.
    void BuildHeader()
    {
        TGridHeaderSections* Top = G.Header()->Sections();
        Top->Clear();
        int Col = 0;
        while (Col < 20) {
            TGridHeaderSection* A = Top->Add();
            A->SetCaption("Group " + std::to_string(Col));
            for (int B = 0; B < 2 && Col < 20; ++B) {
                TGridHeaderSection* S = A->Sections()->Add();
                S->SetCaption("Sub " + std::to_string(Col));
                for (int L = 0; L < 2 && Col < 20; ++L, ++Col) {
                    TGridHeaderSection* Leaf = S->Sections()->Add();
                    Leaf->SetCaption(std::to_string(Col));
                }
            }
        }
    }

    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }

    TPoint AnyPoint()
    {
        const TRect C = G.ClientRect();
        return TPoint{Pick(std::max(C.Right + 20, 1)) - 10, Pick(std::max(C.Bottom + 20, 1)) - 10};
    }

    static void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = QString())
    {
        ::Key(QtKey, Mods, Text);
    }

    void Click(TPoint P, bool Double)
    {
        TEditGrid::Mouse(&G, QEvent::MouseButtonPress, P);
        TEditGrid::Mouse(&G, QEvent::MouseButtonRelease, P);
        if (Double) {
            TEditGrid::Mouse(&G, QEvent::MouseButtonDblClick, P);
            TEditGrid::Mouse(&G, QEvent::MouseButtonRelease, P);
        }
    }

    void Wheel(int Steps)
    {
        QWidget* W = G.Widget();
        const QPointF Local(W->width() / 2.0, W->height() / 2.0);
        QWheelEvent E(Local, W->mapToGlobal(Local), QPoint(), QPoint(0, Steps * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &E);
    }

    // One random event; returns its name for the failure message.
    std::string Step()
    {
        const int Kind = Pick(100);
        if (Kind < 40) {
            static const std::pair<int, const char*> Keys[] = {
                {Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"}, {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"},
                {Qt::Key_PageDown, "PageDown"}, {Qt::Key_PageUp, "PageUp"}, {Qt::Key_Home, "Home"},
                {Qt::Key_End, "End"}, {Qt::Key_Tab, "Tab"}};
            const auto& [K, Name] = Keys[Pick(static_cast<int>(std::size(Keys)))];
            const bool Ctrl = Pick(4) == 0;
            Key(K, Ctrl ? Qt::ControlModifier : Qt::NoModifier);
            return std::string(Ctrl ? "Ctrl+" : "") + Name;
        }
        if (Kind < 55) {
            const char C = static_cast<char>('a' + Pick(26));
            Key(Qt::Key_A + (C - 'a'), Qt::NoModifier, QString(QChar(C)));
            if (G.Edit() != nullptr) QCoreApplication::sendPostedEvents(G.Edit()->Widget(), 0);
            return std::string("type ") + C;
        }
        if (Kind < 62) {
            Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
            return "Return";
        }
        if (Kind < 66) {
            Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
            return "Escape";
        }
        if (Kind < 76) {
            const TPoint P = AnyPoint();
            const bool Double = Pick(3) == 0;
            Click(P, Double);
            return std::string(Double ? "double click " : "click ") + std::to_string(P.X) + "," + std::to_string(P.Y);
        }
        if (Kind < 79) {
            // The check box of a cell in full view (a click on a cell partly
            // out of view scrolls it first): its picture sits at the cell's
            // left edge.
            std::vector<TGridCell> Boxes;
            for (int C = 0; C < G.Columns()->Count(); ++C)
                for (int R = G.VisOrigin().Row; R < G.VisOrigin().Row + G.VisSize().Row; ++R)
                    if (G.IsCellHasCheck(GridCell(C, R)) && G.IsCellVisible(GridCell(C, R), false))
                        Boxes.push_back(GridCell(C, R));
            if (Boxes.empty()) return "no check box in view";
            const TGridCell Cell = Boxes[static_cast<size_t>(Pick(static_cast<int>(Boxes.size())))];
            const TRect R = G.GetCheckRect(Cell);
            Click(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}, false);
            return "check box click " + CellStr(Cell);
        }
        if (Kind < 82) {
            const int Steps = Pick(7) - 3;
            Wheel(Steps == 0 ? 1 : Steps);
            return "wheel " + std::to_string(Steps);
        }
        if (Kind < 86) {
            const int W = Pick(4) == 0 ? Pick(40) : 100 + Pick(600);
            const int H = Pick(4) == 0 ? Pick(40) : 50 + Pick(450);
            G.SetBounds(0, 0, W, H);
            return "resize " + std::to_string(W) + "x" + std::to_string(H);
        }
        return Change();
    }

    std::string Change()
    {
        const int N = G.Columns()->Count();
        switch (Pick(11)) {
        case 0: {
            static const int Counts[] = {0, 1, 3, 10, 1000, 999999, 1000000};
            const int C = Counts[Pick(static_cast<int>(std::size(Counts)))];
            G.Rows()->SetCount(C);
            return "Rows.Count " + std::to_string(C);
        }
        case 1: {
            if (N == 0) return "no column to hide";
            const int I = Pick(N);
            G.Columns()->Items(I)->SetVisible(!G.Columns()->Items(I)->Visible());
            return "toggle Visible of " + std::to_string(I);
        }
        case 2: {
            if (N == 0) return "no column for TabStop";
            const int I = Pick(N);
            G.Columns()->Items(I)->SetTabStop(!G.Columns()->Items(I)->TabStop());
            return "toggle TabStop of " + std::to_string(I);
        }
        case 3: {
            if (N == 0) return "no column to size";
            const int I = Pick(N);
            const int W = Pick(200);
            G.Columns()->Items(I)->SetWidth(W);
            return "width of " + std::to_string(I) + " " + std::to_string(W);
        }
        case 4: {
            const int F = Pick(4);
            G.Fixed()->SetCount(F);
            return "Fixed.Count " + std::to_string(F);
        }
        case 5:
            G.SetShowHeader(!G.ShowHeader());
            return "toggle ShowHeader";
        case 6:
            G.SetRowSelect(!G.RowSelect());
            if (!G.RowSelect()) G.SetAllowEdit(true);
            return "toggle RowSelect";
        case 7: {
            if (N <= 1) {
                G.Columns()->Add()->SetWidth(60);
                BuildHeader();
                return "add a column";
            }
            const int I = Pick(N);
            delete G.Columns()->Items(I);
            return "delete column " + std::to_string(I);
        }
        case 8:
            if (N < 20) {
                G.Columns()->Add()->SetWidth(50 + Pick(60));
                return "add a column";
            }
            return "no column added";
        case 9: {
            const int H = Pick(40);
            G.Rows()->SetHeight(H);
            return "Rows.Height " + std::to_string(H);
        }
        default: {
            const int H = 5 + Pick(30);
            G.Header()->SetSectionHeight(H);
            return "Header.SectionHeight " + std::to_string(H);
        }
        }
    }

    void Check(const std::string& Event, bool WasEditing, TGridCell WasCell, bool WasReadOnly)
    {
        SCOPED_TRACE(Event);
        const int N = G.Columns()->Count();
        const int R = G.Rows()->Count();
        const int F = G.Fixed()->Count();
        const TGridCell C = G.CellFocused();
        ASSERT_TRUE(IsCellEmpty(C) || G.IsCellValid(C)) << "cursor on " << CellStr(C);
        const TGridCell E = G.EditCell();
        ASSERT_TRUE(IsCellEmpty(E) || E == C) << "edit cell " << CellStr(E) << ", cursor " << CellStr(C);
        if (G.Editing()) { ASSERT_EQ(CellStr(E), CellStr(C)) << "editing off the cursor"; }
        // An open edit that ended, or moved to another cell, was handed to
        // the host or cancelled with its event.
        const bool Ended = WasEditing && (!G.Editing() || G.EditCell() != WasCell);
        if (Ended && !WasReadOnly) {
            ASSERT_TRUE((Sets > 0 || Cancels > 0) && LastEnded == WasCell)
                << "the edit of " << CellStr(WasCell) << " was dropped";
        }
        // Visible origin and counts.
        const TGridCell O = G.VisOrigin();
        const TGridCell S = G.VisSize();
        ASSERT_GE(S.Row, 0);
        ASSERT_GE(S.Col, 0);
        ASSERT_GE(O.Row, 0);
        ASSERT_LE(O.Row + S.Row, std::max(R, 0));
        if (R > 0) { ASSERT_LT(O.Row, R); }
        if (N > F) {
            ASSERT_GE(O.Col, F);
            ASSERT_LE(O.Col + S.Col, N);
        }
        // Scroll bars inside their ranges.
        for (const TGridScrollBar* B : {G.HorzScrollBar(), G.VertScrollBar()}) {
            ASSERT_LE(B->Min(), B->Max());
            ASSERT_GE(B->Position(), B->Min());
            ASSERT_LE(B->Position(), std::max(B->Min(), B->Max()));
        }
    }
};

}   // namespace

TEST(GridSoak, RandomRealEventsKeepTheGridsInvariants)
{
    const long Events = EnvNumber("GRID_SOAK_EVENTS", 3000);
    const unsigned Seed = static_cast<unsigned>(EnvNumber("GRID_SOAK_SEED", 1));
    TSoak S(Seed);
    const auto Start = std::chrono::steady_clock::now();
    long Done = 0;
    for (; Done < Events; ++Done) {
        const bool WasEditing = S.G.Editing();
        const TGridCell WasCell = S.G.EditCell();
        const bool WasReadOnly = S.G.Edit() != nullptr && S.G.Edit()->ReadOnly();
        S.Sets = S.Cancels = 0;
        S.LastEnded = GridCell(-1, -1);
        // The focus stays with the grid, so that keys reach it or its editor.
        if (QApplication::focusWidget() == nullptr) S.G.SetFocus();
        const std::string Event = "event " + std::to_string(Done) + " (seed " + std::to_string(Seed) + "): " + S.Step();
        // Paint now and then through Qt's event loop, as a screen would.
        if (Done % 25 == 0) QApplication::processEvents();
        S.Check(Event, WasEditing, WasCell, WasReadOnly);
        if (::testing::Test::HasFatalFailure()) break;
    }
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::printf("soak: %ld events (seed %u) in %.1f s: %ld cursor changes, %ld edits applied, %ld cancelled, "
                "%ld check clicks\n",
                Done, Seed, Seconds, S.Moves, S.TotalSets, S.TotalCancels, S.CheckClicks);
    // The events reached the grid: it moved, edited and clicked.
    if (Done == Events && Events >= 1000) {
        EXPECT_GT(S.Moves, Events / 20);
        EXPECT_GT(S.TotalSets, 0);
        EXPECT_GT(S.TotalCancels, 0);
    }
    RecordProperty("Events", static_cast<int>(Done));
}
