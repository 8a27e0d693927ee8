// Editing the data-aware grid through real keys over a real SQLite file:
// typing starts the record's edit, Escape takes back first the text and
// then the record, Insert, Delete and appending at the end, which cells
// refuse editing, and what reaches the database file (read back through a
// connection of its own).
#include "DBEditFixture.h"

#include <functional>

namespace {

// The editor's pending-change mark is the grid's: a program using the grid
// cannot change it through the link, nor through the grid; a subclass can.
template <class L>
concept LinkMarkReachable = requires(L& Link) { Link.SetModified(true); } || requires(const L& Link) { Link.Modified(); };
template <class G>
concept GridMarkReachable = requires(G& Grid) { Grid.SetEditorModified(true); } || requires(const G& Grid) {
    Grid.EditorModified();
};
static_assert(!LinkMarkReachable<TDBGridDataLink>);
static_assert(!GridMarkReachable<TDBGridView>);
static_assert(GridMarkReachable<TEditGrid>);

// A subclass that puts a text of its own into the editor marks it pending,
// and it is written into the field and posted; unmarked, it is not written.
TEST_F(DBEditTest, ASubclassMarksItsOwnEditorTextAsPending)
{
    Open();
    for (bool Marked : {false, true}) {
        SCOPED_TRACE(Marked ? "marked" : "not marked");
        Table->First();
        GoTo(cName);
        Return();
        ASSERT_TRUE(Grid->Editing());
        ASSERT_TRUE(Grid->DataLink()->Edit());
        Grid->Edit()->SetText("Max");
        if (Marked) Grid->SetEditorModified(true);
        Return();
        Down();
        EXPECT_EQ(Db("SELECT name FROM pets WHERE id = 1"), Marked ? "Max" : "Rex");
    }
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(DBEditTest, TypingEditsTheRecordAndEscapeTakesBackTextThenRecord)
{
    Open();
    GoTo(cName);
    Type("Max");
    EXPECT_EQ(EditorText(), "Max");
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_TRUE(Grid->EditorModified());
    EXPECT_EQ(Grid->GetIndicatorImage(Grid->CellFocused().Row), 1) << "the I-beam";
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "Rex") << "the text is not in the field yet";

    Escape();
    EXPECT_EQ(Table->State(), dsEdit) << "the first Escape keeps the record in its edit state";
    EXPECT_FALSE(Grid->EditorModified());
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "Rex");
    EXPECT_EQ(Grid->Cells(cName, 0), "Rex");
    Escape();
    EXPECT_EQ(Table->State(), dsBrowse) << "the second one cancels the record";
    EXPECT_EQ(Db("SELECT name FROM pets WHERE id = 1"), "Rex");
    EXPECT_TRUE(Errors.empty());
}

// A value passes through three places: the editor, the field, then the file. Return takes it from
// the first to the second, and leaving the record posts it to the third.
TEST_F(DBEditTest, AppliedTextIsRevertedByEscapeAndPostedByMovingOn)
{
    Open();
    GoTo(cName);
    Type("Max");
    Return();   // applied: the text is in the field, not posted
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "Max");
    EXPECT_EQ(Db("SELECT name FROM pets WHERE id = 1"), "Rex");
    // One Escape is enough here: Return already moved the text into the field, so no typed text is
    // left to take back first.
    Escape();
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "Rex") << "Escape restores the record's values";

    GoTo(cQty);
    Type("42");
    // No Return came before this, so Down alone has to write 42 into the field, post record 1 and
    // then move to record 2.
    Down();
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(Db("SELECT qty FROM pets WHERE id = 1"), "42");
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The cases share one open table and run in sequence, so each has to leave the three records in
// place for the next.
TEST_F(DBEditTest, DeleteAsksFirstAndRemovesExactlyOneRecord)
{
    struct Case {
        const char* Name;
        bool Allow;          // AllowDeleteRecord
        int Handler;         // -1: none, else what OnDeleteRecord answers
        int Answer;          // the message box's answer
        bool Inserting;      // Delete on a new record
        int Boxes;
        int Left;            // records afterwards
    };
    // A handler's answer replaces both the property and the question. "Handler allows" deletes
    // although AllowDeleteRecord is false and the box would say No; "handler refuses" keeps the
    // record although both would say yes. Neither shows a box.
    const std::vector<Case> Cases = {
        {"Yes", true, -1, IDYES, false, 1, 2},
        {"No", true, -1, IDNO, false, 1, 3},
        {"not allowed, no handler: nothing asked", false, -1, IDYES, false, 0, 3},
        {"handler allows", false, 1, IDNO, false, 0, 2},
        {"handler refuses", true, 0, IDYES, false, 0, 3},
        {"new record: nothing deleted", true, -1, IDYES, true, 0, 3},
    };
    Open();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Grid->SetAllowDeleteRecord(C.Allow);
        // A handler left over from the previous case would otherwise decide this one too.
        Grid->OnDeleteRecord = nullptr;
        if (C.Handler >= 0)
            Grid->OnDeleteRecord = [&](TObject* Sender, bool& AllowDelete) {
                EXPECT_EQ(Sender, Grid.get());
                EXPECT_EQ(AllowDelete, C.Allow) << "preset with AllowDeleteRecord";
                AllowDelete = C.Handler == 1;
            };
        BoxAnswer = C.Answer;
        Boxes.clear();
        // First and MoveBy(1) land on id 2, the middle one of 1, 2, 3, so deleting a neighbour
        // instead would not leave "1,3".
        Table->First();
        Table->MoveBy(1);
        if (C.Inserting) Key(Qt::Key_Insert);
        Key(Qt::Key_Delete);
        EXPECT_EQ(static_cast<int>(Boxes.size()), C.Boxes);
        if (C.Boxes > 0) {
            // A recorded box is its text, caption and flags joined by '|', with the flags as a
            // decimal number.
            EXPECT_EQ(Boxes[0], "Delete record?|" + Application->Title() + "|" + std::to_string(MB_ICONQUESTION | MB_YESNO));
        }
        // Delete must leave the new record in its insert state; Escape then drops it, so that the
        // counts below see only the stored records.
        if (C.Inserting) {
            EXPECT_EQ(Table->State(), dsInsert);
            Escape();
        }
        EXPECT_EQ(Db("SELECT COUNT(*) FROM pets"), std::to_string(C.Left));
        EXPECT_EQ(Table->RecordCount(), C.Left);
        // Row 2 is put back by a direct SQL statement that bypasses Table, so Refresh is needed
        // before the next case can find three records again.
        if (C.Left == 2) {
            EXPECT_EQ(Db("SELECT group_concat(id) FROM (SELECT id FROM pets ORDER BY id)"), "1,3") << "the current record went";
            ExecSql(File(), {"INSERT INTO pets VALUES (2, 'Tom', 2, 1)"});
            Table->Refresh();
        }
    }
    EXPECT_TRUE(Errors.empty());
}

// Both ways to a new record, the Insert key and Down past the end, are run against each case and
// must obey the same decision. As with deleting, the handler's answer outranks the property.
TEST_F(DBEditTest, InsertAndAppendFollowTheInsertDecision)
{
    struct Case {
        const char* Name;
        bool Allow;      // AllowInsertRecord
        int Handler;     // -1: none, else what OnInsertRecord answers
        bool Inserts;
    };
    const std::vector<Case> Cases = {
        {"allowed", true, -1, true},
        {"not allowed", false, -1, false},
        {"not allowed, handler allows", false, 1, true},
        {"allowed, handler refuses", true, 0, false},
    };
    Open();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Grid->SetAllowInsertRecord(C.Allow);
        Grid->OnInsertRecord = nullptr;
        if (C.Handler >= 0) Grid->OnInsertRecord = [&](TObject*, bool& AllowInsert) { AllowInsert = C.Handler == 1; };
        for (const char* How : {"Insert key", "Down on the last record"}) {
            SCOPED_TRACE(How);
            // The first letter tells the two ways apart: 'I' for the Insert key, 'D' for Down,
            // which appends only from the last record.
            if (How[0] == 'I') {
                Table->First();
                Key(Qt::Key_Insert);
            } else {
                Table->Last();
                Down();
            }
            EXPECT_EQ(Table->State(), C.Inserts ? dsInsert : dsBrowse);
            EXPECT_EQ(Grid->Editing(), C.Inserts) << "the editor opens on the new record";
            if (C.Inserts) {
                EXPECT_EQ(Grid->GetIndicatorImage(Grid->CellFocused().Row), 2) << "the asterisk";
                Escape();   // untouched: removed
                EXPECT_EQ(Table->State(), dsBrowse);
            }
            // Holds for refused and cancelled inserts alike, so no pass hands a leftover record to
            // the next.
            EXPECT_EQ(Table->RecordCount(), 3);
        }
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(DBEditTest, EscapeOnANewRecordTakesBackTextFirstThenTheRecord)
{
    Open();
    Table->Last();
    Down();   // appended, untouched
    ASSERT_EQ(Table->State(), dsInsert);
    GoTo(cName);
    Type("Ann");
    Escape();
    EXPECT_EQ(Table->State(), dsInsert) << "the typed text goes first";
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "");
    Escape();
    EXPECT_EQ(Table->State(), dsBrowse);
    // Cancelling the appended record returns to the last one, where Down was pressed.
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_EQ(Table->RecordCount(), 3);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(DBEditTest, ReturnOnTheLastColumnOfTheLastRecordAppendsAndTheValuesReachTheFile)
{
    Open();
    Table->Last();
    GoTo(cLabel);
    Return();   // opens the (read-only) editor of the last column
    ASSERT_TRUE(Grid->Editing());
    Return();   // on the last column of the last record: a new record
    EXPECT_EQ(Table->State(), dsInsert);
    EXPECT_EQ(Grid->CellFocused().Col, cId) << "on the new record's first cell";
    // Typing starts in the id column and each Tab goes one column right, so 7, Bob and 4 land in
    // id, name and qty.
    Type("7");
    Key(Qt::Key_Tab);
    Type("Bob");
    Key(Qt::Key_Tab);
    Type("4");
    Return();
    EXPECT_EQ(Db("SELECT COUNT(*) FROM pets"), "3") << "not posted before leaving the record";
    // Moving off the new record is what posts it, with all three values at once.
    Up();
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Db("SELECT name || ':' || qty FROM pets WHERE id = 7"), "Bob:4");
    EXPECT_EQ(Table->RecordCount(), 4);
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(DBEditTest, CellsTheGridCannotWriteRefuseTyping)
{
    struct Case {
        const char* Name;
        int Col;
        const char* Typed;
        std::string Field;   // the field that must keep its value
    };
    const std::vector<Case> Cases = {
        {"calculated field", cLabel, "x", "Label"},
        {"lookup field (its key is edited through the list)", cKind, "x", "Kind"},
        {"letter in an integer field", cQty, "x", "qty"},
    };
    Open();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Before = Table->FieldByName(C.Field)->DisplayText();
        GoTo(C.Col);
        Type(C.Typed);
        EXPECT_EQ(Table->State(), dsBrowse) << "no edit began";
        EXPECT_FALSE(Grid->EditorModified());
        EXPECT_NE(Grid->Editing() ? Grid->Edit()->Text() : std::string(), C.Typed);
        Escape();
        EXPECT_EQ(Table->FieldByName(C.Field)->DisplayText(), Before);
    }
    // The editor takes the field's edit mask (through its column).
    Table->FieldByName("qty")->SetEditMask("999;0;_");
    Grid->UpdateLayout();
    GoTo(cQty);
    Return();
    ASSERT_TRUE(Grid->Editing());
    EXPECT_EQ(Grid->Edit()->EditMask(), "999;0;_");
    Escape();
    EXPECT_TRUE(Grid->IsCellReadOnly(GridCell(cLabel, 0)));
    EXPECT_TRUE(Grid->IsCellReadOnly(GridCell(cKind, 0)));
    EXPECT_FALSE(Grid->IsCellReadOnly(GridCell(cQty, 0)));
    EXPECT_TRUE(Errors.empty());
}

// A dataset that takes no changes (a file opened read-only, a table set
// read-only) still gives the user its editor, to select and copy a value,
// also one that is always open; typing changes nothing and is explained
// once for the whole burst of keys.
TEST_F(DBEditTest, ReadOnlyDatasetShowsItsEditorAndTypingChangesNothing)
{
    TDatabaseParams P;
    P.DatabaseName = FileName();
    P.ConnectOptions = "QSQLITE_OPEN_READONLY";
    RegisterDatabaseAlias("RODB", P);
    struct TCase {
        const char* Name;
        std::string Database;
        bool TableReadOnly;
    };
    const std::vector<TCase> Cases{{"read-only connection", "RODB", false}, {"read-only table", "", true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Open(C.Database);
        if (C.TableReadOnly) {
            Table->Close();
            Table->SetReadOnly(true);
            Table->Open();
        }
        ASSERT_FALSE(Table->CanModify());
        Boxes.clear();
        GoTo(cName);
        Return();
        ASSERT_TRUE(Grid->Editing()) << "the editor opens";
        EXPECT_EQ(Grid->Edit()->Text(), "Rex");
        Grid->Edit()->SelectAll();
        EXPECT_EQ(Grid->Edit()->SelText(), "Rex");
        Type("Max");
        Type("\b");
        EXPECT_EQ(EditorText(), "Rex");
        EXPECT_EQ(Table->State(), dsBrowse);
        EXPECT_FALSE(Grid->DataLink()->Editing());
        ASSERT_EQ(Boxes.size(), 1u) << "told once for four keys";
        EXPECT_NE(Boxes[0].find("read-only"), std::string::npos) << Boxes[0];
        Return();
        EXPECT_EQ(Table->FieldByName("name")->AsString(), "Rex");
        Escape();

        // Always open: on every record the cursor reaches.
        Grid->SetAlwaysEdit(true);
        GoTo(cQty);
        Down();
        EXPECT_EQ(CurrentId(), 2);
        EXPECT_TRUE(Grid->Editing());
        EXPECT_EQ(EditorText(), "2");
        Type("9");
        EXPECT_EQ(EditorText(), "2");
        Grid->SetAlwaysEdit(false);

        // No record is inserted, appended or deleted, and nothing more is asked.
        Grid->SetEditing(false);
        Key(Qt::Key_Insert);
        Key(Qt::Key_Delete);
        Table->Last();
        Down();
        EXPECT_EQ(Table->State(), dsBrowse);
        EXPECT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Table->RecordCount(), 3);
        EXPECT_TRUE(Errors.empty()) << Errors.front();
        CloseAll();
    }
    EXPECT_EQ(Db("SELECT group_concat(name || qty) FROM pets"), "Rex1,Tom2,Nemo3");
    UnregisterDatabaseAlias("RODB");
}

TEST_F(DBEditTest, LeavingTheGridDropsAnUntouchedRecordAndWritesTypedText)
{
    Open();
    TMaskEdit Other(nullptr);
    Other.SetBounds(0, 200, 100, 20);
    Other.SetParentWidget(&Host);
    Table->Last();
    Down();
    ASSERT_EQ(Table->State(), dsInsert);
    Other.SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(Table->State(), dsBrowse) << "the untouched new record went";
    EXPECT_EQ(Table->RecordCount(), 3);

    Grid->SetFocus();
    Table->First();
    GoTo(cName);
    Type("Rexa");
    Other.SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "Rexa") << "written into the field";
    EXPECT_EQ(Db("SELECT name FROM pets WHERE id = 1"), "Rex") << "but not posted";
    EXPECT_TRUE(Errors.empty());
    Table->Cancel();

    // A text the field refuses keeps the focus in the grid, with the text.
    int Exits = 0;
    Grid->OnExit = [&](TObject*) { ++Exits; };
    Table->FieldByName("name")->OnSetText = [](TField*, const std::string& Text) {
        if (Text == "bad") throw EDatabaseError("'bad' is no name");
    };
    Grid->SetFocus();
    QApplication::processEvents();
    GoTo(cName);
    Type("bad");
    Other.SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "'bad' is no name");
    EXPECT_TRUE(FocusWindow() == Grid->Widget() || FocusWindow() == Grid->Edit()->Widget());
    EXPECT_EQ(EditorText(), "bad");
    EXPECT_EQ(Exits, 0) << "the grid was not left";
    EXPECT_TRUE(Grid->EditorModified()) << "the text is written again on the next attempt";
    Table->FieldByName("name")->OnSetText = nullptr;
    Escape();
    Escape();
    EXPECT_EQ(Table->State(), dsBrowse);
}

} // namespace
