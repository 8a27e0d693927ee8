// An open edit while the columns change under it: the cursor and the editor
// follow their own column when others are deleted, inserted or moved; when
// the edited column itself goes, its text is handed to that column before it
// goes, and a refusal there neither ends the program nor lands the text in
// another column. Hiding the edited column keeps the cursor on a cell that
// can hold it, also when the host refuses the text.
#include "GridEditFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

void Return() { Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13))); }

// Only the edit events: what is set and cancelled.
TLines EditEvents(const TLines& Log)
{
    TLines R;
    for (const std::string& L : Log)
        if (L.rfind("Set ", 0) == 0 || L.rfind("Canceled ", 0) == 0) R.push_back(L);
    return R;
}

// The grid of TEditGrid (fixed column 0, columns 1..3) with a fourth one,
// and "xy" typed into (2,0).
struct TOpenEdit : TEditGrid {
    explicit TOpenEdit(const std::string& Typed = "xy")
    {
        G.Columns()->Add()->SetWidth(80);
        G.SetCursor(GridCell(2, 0), false, true);
        Type(Typed);
        QApplication::processEvents();
        Take();
    }
};

}   // namespace

// Other columns change: the cursor, the editor and its text stay with
// their column, and Return hands the text to that column at its new index.
TEST(GridEditColumns, TheEditFollowsItsColumnWhenOthersChange)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditGrid&)> Change;
        int Col;   // the edited column's index afterwards
    };
    const std::vector<TCase> Cases = {
        {"a column left of it deleted", [](TEditGrid& E) { delete E.G.Columns()->Items(1); }, 1},
        {"a column left of it deleted through the collection", [](TEditGrid& E) { E.G.Columns()->Delete(1); }, 1},
        {"a column right of it deleted", [](TEditGrid& E) { delete E.G.Columns()->Items(3); }, 2},
        {"a column inserted before it", [](TEditGrid& E) { static_cast<TCustomGridColumn*>(E.G.Columns()->Insert(1))->SetWidth(40); }, 3},
        {"a column moved from before it to the end", [](TEditGrid& E) { E.G.Columns()->Items(1)->SetIndex(4); }, 1},
        {"it moved to the end", [](TEditGrid& E) { E.G.Columns()->Items(2)->SetIndex(4); }, 4},
        {"two columns deleted before it in one update", [](TEditGrid& E) {
             E.G.Columns()->BeginUpdate();
             E.G.Columns()->Items(2)->SetIndex(4);
             delete E.G.Columns()->Items(1);
             static_cast<TCustomGridColumn*>(E.G.Columns()->Insert(1))->SetWidth(40);
             delete E.G.Columns()->Items(2);
             E.G.Columns()->EndUpdate();
         }, 3},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TOpenEdit E;
        C.Change(E);
        ASSERT_TRUE(E.G.Editing());
        EXPECT_EQ(E.G.CellFocused(), GridCell(C.Col, 0));
        EXPECT_EQ(E.G.EditCell(), GridCell(C.Col, 0));
        EXPECT_EQ(E.EditorText(), "xy");
        Return();
        EXPECT_EQ(EditEvents(E.Take()), TLines{"Set " + std::to_string(C.Col) + ",0 'xy'"});
        EXPECT_TRUE(E.Errors.empty());
    }
}

// The edited column itself goes: its text goes to it first, at its index
// of then. A refused text ends neither the program nor the deletion: the
// refusal reaches the error display, the edit is cancelled with its event,
// and nothing is written into the column that takes its place.
TEST(GridEditColumns, TheEditedColumnGoingTakesItsTextFirst)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditGrid&)> Remove;
    };
    const std::vector<TCase> Cases = {
        {"delete", [](TEditGrid& E) { delete E.G.Columns()->Items(2); }},
        {"Delete", [](TEditGrid& E) { E.G.Columns()->Delete(2); }},
        {"Clear", [](TEditGrid& E) { E.G.Columns()->Clear(); }},
        {"taken out of the collection", [](TEditGrid& E) {
             TCollectionItem* Item = E.G.Columns()->Items(2);
             Item->SetCollection(nullptr);
             delete Item;
         }},
    };
    // The column behind the edited one may refuse the cursor: then the
    // cursor has to move on once its column is gone.
    for (const TCase& C : Cases) {
        for (const bool Refused : {false, true})
        for (const bool NextRefuses : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Refused ? ", refused" : "") + (NextRefuses ? ", next column refuses" : ""));
            TOpenEdit E(Refused ? "bad" : "xy");
            E.G.Columns()->Items(3)->SetTabStop(!NextRefuses);
            E.Take();
            const int Before = E.G.Columns()->Count();
            C.Remove(E);
            EXPECT_LT(E.G.Columns()->Count(), Before) << "the column went";
            const TLines Events = EditEvents(E.Take());
            if (Refused) {
                EXPECT_EQ(Events, (TLines{"Set 2,0 'bad'", "Canceled 2,0"}));
                EXPECT_EQ(E.Errors, TLines{"Not a value: bad"});
            } else {
                EXPECT_EQ(Events, TLines{"Set 2,0 'xy'"});
                EXPECT_TRUE(E.Errors.empty());
            }
            EXPECT_FALSE(E.G.Editing());
            const TGridCell Cur = E.G.CellFocused();
            EXPECT_TRUE(IsCellEmpty(Cur) || E.G.IsCellValid(Cur)) << CellStr(Cur);
            // Nothing is handed over later either.
            QApplication::processEvents();
            EXPECT_EQ(EditEvents(E.Take()), TLines{});
        }
    }
}

// The edited column hidden, or taken into the fixed area, while the host
// refuses its text: the cursor does not stay on that column; the refusal
// raises out of the change, the edit is cancelled with its event, and the
// editor is not left over other columns.
TEST(GridEditColumns, HidingTheEditedColumnWhileTheHostRefusesMovesTheCursor)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditGrid&)> Change;
    };
    const std::vector<TCase> Changes = {
        {"hidden", [](TEditGrid& E) { E.G.Columns()->Items(2)->SetVisible(false); }},
        {"fixed", [](TEditGrid& E) { E.G.Fixed()->SetCount(3); }},
    };
    for (const TCase& Change : Changes)
    for (const bool OthersTakeIt : {true, false}) {
        SCOPED_TRACE(std::string(Change.Name) + (OthersTakeIt ? ", another column takes the cursor" : ", no other column takes it"));
        TOpenEdit E("bad");
        if (!OthersTakeIt)
            for (int C : {1, 3, 4}) E.G.Columns()->Items(C)->SetTabStop(false);
        E.Take();
        EXPECT_THROW(Change.Change(E), EBadValue);
        const TGridCell Cur = E.G.CellFocused();
        EXPECT_TRUE(IsCellEmpty(Cur) || (E.G.IsCellValid(Cur) && Cur.Col >= E.G.Fixed()->Count())) << CellStr(Cur);
        EXPECT_NE(Cur.Col, 2);
        EXPECT_EQ(IsCellEmpty(Cur), !OthersTakeIt) << CellStr(Cur);
        EXPECT_FALSE(E.G.Editing());
        EXPECT_TRUE(E.G.Edit() == nullptr || !E.G.Edit()->Visible());
        EXPECT_EQ(EditEvents(E.Take()), (TLines{"Set 2,0 'bad'", "Canceled 2,0"}));
    }
}
