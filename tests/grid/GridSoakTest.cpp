// A soak of random real Qt events over a big grid: keys, bursts of typed
// keys with no turn of the event loop between them, mouse clicks and double
// clicks, wheel turns, resizes and property changes over 20 columns and a
// million rows with check boxes, pick lists, fixed and hidden columns,
// refused cells and a three-level header; columns are deleted, inserted,
// moved and hidden, also right after typing has opened an edit, and the host
// refuses every text with a "q" in it. After every event the grid's
// invariants hold: the cursor is on a valid cell or is the empty cell, the
// edit cell is the cursor cell or none and a shown editor is on it, an open
// edit that ends is applied or cancelled with its events, every typed key of
// a burst reaches the editor in order, a refused text is still in the editor
// or was reported (to the error display or the caller, with the edit
// cancelled), the visible origin and counts are in range and the scroll bars
// inside their ranges.
//
// Deterministic by seed. GRID_SOAK_EVENTS (default 3000) and GRID_SOAK_SEED
// (default 1) choose the run; CI's sanitizer stage runs a long one.
#include "GridEditFixture.h"

#include <gtest/gtest.h>

#include <QWheelEvent>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>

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
    // What the host heard during the current event. Cells are kept as the
    // ID of their column and the row, since columns move under them.
    int Sets = 0;
    int Cancels = 0;
    int Refusals = 0;
    int Reported = 0;     // errors that reached the display or the caller
    std::pair<int, int> LastEnded{-1, -1};
    std::pair<int, int> Refused{-1, -1};
    std::string RefusedText;
    std::set<std::pair<int, int>> CanceledCells;
    // Over the whole run, to show the events reach the grid.
    long TotalSets = 0, TotalCancels = 0, Moves = 0, CheckClicks = 0, TotalRefusals = 0, Bursts = 0,
         BurstsChecked = 0, EditChanges = 0;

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
            // A host that keeps only what it can: cells beyond its rows are
            // a fault the invariants below would show as well.
            ASSERT_TRUE(C.Col >= 0 && C.Col < G.Columns()->Count() && C.Row >= 0 && C.Row < G.Rows()->Count())
                << "text handed to a cell that does not exist: " << CellStr(C);
            if (V.find('q') != std::string::npos) {
                ++Refusals;
                ++TotalRefusals;
                Refused = CellId(C);
                RefusedText = V;
                throw EBadValue("Not a value: " + V);
            }
            ++Sets;
            ++TotalSets;
            LastEnded = CellId(C);
            Cells[{C.Col, C.Row}] = V;
        };
        G.OnEditCanceled = [this](TObject*, TGridCell C) {
            ++Cancels;
            ++TotalCancels;
            LastEnded = CellId(C);
            CanceledCells.insert(CellId(C));
        };
        Application->OnException = [this](TObject*, const std::exception&) { ++Reported; };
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
    ~TSoak() { Application->OnException = nullptr; }

    // A cell as its column's ID and its row; (-1, -1) for no cell.
    std::pair<int, int> CellId(TGridCell C) const
    {
        if (C.Col < 0 || C.Col >= G.Columns()->Count()) return {-1, -1};
        return {G.Columns()->Items(C.Col)->ID(), C.Row};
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
            const std::string Typed = Burst();
            // Now and then the columns change under the edit just opened.
            if (Pick(3) == 0) {
                ++EditChanges;
                return "type " + Typed + ", then " + Change();
            }
            return "type " + Typed;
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

    // The keys of a word with no turn of the event loop between them. When
    // they went into an editor open on the cursor's cell, they are there in
    // the order typed.
    std::string Burst()
    {
        ++Bursts;
        std::string Typed;
        for (int I = 1 + Pick(6); I > 0; --I) Typed += static_cast<char>('a' + Pick(26));
        const std::pair<int, int> Before = CellId(G.CellFocused());
        const int RefusalsBefore = Refusals;
        for (char C : Typed) Key(Qt::Key_A + (C - 'a'), Qt::NoModifier, QString(QChar(C)));
        // What the last key posted arrives with the next turn of the loop.
        if (G.Edit() != nullptr) QCoreApplication::sendPostedEvents(G.Edit()->Widget(), 0);
        const TGridCell Cur = G.CellFocused();
        if (G.Editing() && Refusals == RefusalsBefore && CellId(Cur) == Before && CellId(G.EditCell()) == Before &&
            !G.Edit()->ReadOnly() && G.Columns()->Items(Cur.Col)->EditStyle() == geSimple) {
            ++BurstsChecked;
            EXPECT_NE(G.Edit()->Text().find(Typed), std::string::npos)
                << "typed '" << Typed << "', the editor holds '" << G.Edit()->Text() << "'";
        }
        return Typed;
    }

    std::string Change()
    {
        const int What = Pick(13);
        try {
            return ChangeOnce(What);
        } catch (const EBadValue& E) {
            // A refused edit raises out of the change, to the caller.
            ++Reported;
            return "change " + std::to_string(What) + " refused: " + std::string(E.what());
        }
    }

    std::string ChangeOnce(int What)
    {
        const int N = G.Columns()->Count();
        switch (What) {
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
        case 11: {
            if (N >= 24) return "no column inserted";
            const int I = Pick(N + 1);
            static_cast<TCustomGridColumn*>(G.Columns()->Insert(I))->SetWidth(40 + Pick(60));
            return "insert a column at " + std::to_string(I);
        }
        case 12: {
            if (N < 2) return "no column to move";
            const int From = Pick(N);
            const int To = Pick(N);
            G.Columns()->Items(From)->SetIndex(To);
            return "move column " + std::to_string(From) + " to " + std::to_string(To);
        }
        default: {
            const int H = 5 + Pick(30);
            G.Header()->SetSectionHeight(H);
            return "Header.SectionHeight " + std::to_string(H);
        }
        }
    }

    void Check(const std::string& Event, bool WasEditing, std::pair<int, int> WasCell, bool WasReadOnly)
    {
        SCOPED_TRACE(Event);
        ASSERT_FALSE(::testing::Test::HasFailure());
        const int N = G.Columns()->Count();
        const int R = G.Rows()->Count();
        const int F = G.Fixed()->Count();
        const TGridCell C = G.CellFocused();
        ASSERT_TRUE(IsCellEmpty(C) || (G.IsCellValid(C) && C.Col >= F)) << "cursor on " << CellStr(C);
        const TGridCell E = G.EditCell();
        ASSERT_TRUE(IsCellEmpty(E) || E == C) << "edit cell " << CellStr(E) << ", cursor " << CellStr(C);
        if (G.Editing()) { ASSERT_EQ(CellStr(E), CellStr(C)) << "editing off the cursor"; }
        // A shown editor is the cursor's.
        if (G.Edit() != nullptr && (G.Edit()->HandleAllocated() && IsWindowVisible(G.Edit()->Handle()))) {
            ASSERT_TRUE(G.Editing() && E == C) << "an editor shown over " << CellStr(E) << ", cursor " << CellStr(C);
        }
        // An open edit that ended, or moved to another cell, was handed to
        // the host or cancelled with its event.
        const bool Ended = WasEditing && (!G.Editing() || CellId(G.EditCell()) != WasCell);
        if (Ended && !WasReadOnly) {
            ASSERT_TRUE((Sets > 0 || Cancels > 0) && LastEnded == WasCell)
                << "the edit of column ID " << WasCell.first << ", row " << WasCell.second << " was dropped";
        }
        // A refused text waits in the editor on its cell, or the refusal was
        // reported and the edit cancelled with its event.
        if (Refusals > 0) {
            const bool InEditor = G.Editing() && CellId(G.EditCell()) == Refused && G.Edit()->Text() == RefusedText;
            ASSERT_TRUE(InEditor || (Reported > 0 && CanceledCells.count(Refused) != 0))
                << "the refused text '" << RefusedText << "' was lost";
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
        const std::pair<int, int> WasCell = S.CellId(S.G.EditCell());
        const bool WasReadOnly = S.G.Edit() != nullptr && S.G.Edit()->ReadOnly();
        S.Sets = S.Cancels = S.Refusals = S.Reported = 0;
        S.LastEnded = S.Refused = {-1, -1};
        S.CanceledCells.clear();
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
                "%ld refused, %ld check clicks, %ld bursts typed (%ld checked in the editor), %ld column changes "
                "right after typing; violations %d\n",
                Done, Seed, Seconds, S.Moves, S.TotalSets, S.TotalCancels, S.TotalRefusals, S.CheckClicks, S.Bursts,
                S.BurstsChecked, S.EditChanges, ::testing::Test::HasFailure() ? 1 : 0);
    // The events reached the grid: it moved, edited and clicked.
    if (Done == Events && Events >= 1000) {
        EXPECT_GT(S.Moves, Events / 20);
        EXPECT_GT(S.TotalSets, 0);
        EXPECT_GT(S.TotalCancels, 0);
        EXPECT_GT(S.TotalRefusals, 0);
        EXPECT_GT(S.BurstsChecked, Events / 50);
        EXPECT_GT(S.EditChanges, 0);
    }
    RecordProperty("Events", static_cast<int>(Done));
}
