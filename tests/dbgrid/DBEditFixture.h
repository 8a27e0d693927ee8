// Shared by the data-aware editing tests: a scratch SQLite file with a pets
// table (a unique name, a checked quantity, a species key) and a species
// table it looks up, a TTable with persistent fields (the lookup field
// "Kind" and the calculated "Label" among them), a TDBGridView in an active
// top-level window with the focus, the application's error display and
// message box replaced by recorders, and real Qt keys sent to whatever
// window has the focus.
#pragma once

#include "../common/Keys.h"
#include "../common/ReadBack.h"
#include "../dataset/DataSetFixture.h"

#include "dataset/Database.h"
#include "dataset/Fields.h"
#include "dataset/SqlDatabase.h"
#include "dbgrid/DBGridEdit.h"
#include "dbgrid/DBGridView.h"
#include "toolkit/Application.h"
#include "toolkit/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

// The grid of the editing tests: a subclass, which may read and set the
// editor's pending-change mark.
class TEditGrid : public TDBGridView {
public:
    using TDBGridView::TDBGridView;
    using TCustomDBGridView::EditorModified;
    using TCustomDBGridView::SetEditorModified;
};

class DBEditTest : public SqliteTest {
protected:
    QWidget Host;
    std::unique_ptr<TTable> Species;
    std::unique_ptr<TDataSource> SpeciesSource;
    std::unique_ptr<TTable> Table;
    std::unique_ptr<TDataSource> Source;
    std::unique_ptr<TEditGrid> Grid;
    std::vector<std::string> Errors;    // what reached the error display
    std::vector<std::string> Boxes;     // message boxes asked: "text|caption|flags"
    int BoxAnswer = IDYES;

    // Columns: 0 id, 1 name, 2 qty, 3 species, 4 Kind (lookup), 5 Label (calculated).
    enum { cId = 0, cName = 1, cQty = 2, cSpecies = 3, cKind = 4, cLabel = 5 };

    void SetUp() override
    {
        ExecSql(File(), {"CREATE TABLE species (code INTEGER PRIMARY KEY, name TEXT)",
                         "INSERT INTO species VALUES (1, 'Cat'), (2, 'Dog'), (3, 'Eel')",
                         "CREATE TABLE pets (id INTEGER PRIMARY KEY, name VARCHAR(20) UNIQUE, "
                         "qty INTEGER CHECK (qty >= 0), species INTEGER)",
                         "INSERT INTO pets VALUES (1, 'Rex', 1, 2), (2, 'Tom', 2, 1), (3, 'Nemo', 3, 3)"});
        Application->OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
        Application->SetMessageBoxFunc([this](const std::string& Text, const std::string& Caption, unsigned Flags) {
            Boxes.push_back(Text + "|" + Caption + "|" + std::to_string(Flags));
            return BoxAnswer;
        });
        Host.resize(520, 260);
        Host.show();
        Host.activateWindow();
        QApplication::setActiveWindow(&Host);
        QApplication::processEvents();
    }

    // Opens both tables on DatabaseName (an alias or the file) and the grid.
    void Open(const std::string& DatabaseName = std::string(), const std::string& PetsTable = "pets",
              const std::string& SpeciesTable = "species")
    {
        const std::string Db = DatabaseName.empty() ? FileName() : DatabaseName;
        Species = std::make_unique<TTable>(nullptr);
        Species->SetDatabaseName(Db);
        Species->SetTableName(SpeciesTable);
        Species->Open();
        SpeciesSource = std::make_unique<TDataSource>(nullptr);
        SpeciesSource->SetDataSet(Species.get());
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(Db);
        Table->SetTableName(PetsTable);
        auto Add = [this](TField* F, const std::string& Name) {
            F->SetFieldName(Name);
            F->SetDataSet(Table.get());
            return F;
        };
        Add(new TIntegerField(Table.get()), "id");
        Add(new TStringField(Table.get()), "name")->SetSize(20);
        Add(new TIntegerField(Table.get()), "qty");
        Add(new TIntegerField(Table.get()), "species");
        TField* Kind = new TStringField(Table.get());
        Kind->SetFieldKind(fkLookup);
        Kind->SetKeyFields("species");
        Kind->SetLookupDataSet(Species.get());
        Kind->SetLookupKeyFields("code");
        Kind->SetLookupResultField("name");
        Add(Kind, "Kind");
        TField* Label = new TStringField(Table.get());
        Label->SetFieldKind(fkCalculated);
        Add(Label, "Label");
        Table->OnCalcFields = [](TDataSet* DS) {
            DS->FieldByName("Label")->SetAsString(DS->FieldByName("name")->AsString() + "!");
        };
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Table.get());
        Grid = std::make_unique<TEditGrid>(nullptr);
        Grid->SetBorderStyle(bsNone);
        Grid->SetBounds(0, 0, 500, 17 + 8 * 17);
        Grid->SetCursorKeys(TGridCursorKeys{gkArrows, gkTabs, gkReturn, gkMouse});
        Grid->SetParentWidget(&Host);
        Grid->SetDataSource(Source.get());
        Table->Open();
        Grid->SetFocus();
        QApplication::processEvents();
        Errors.clear();
    }

    void TearDown() override
    {
        CloseAll();
        Application->OnException = nullptr;
        Application->SetMessageBoxFunc(nullptr);
    }

    // The grid, the sources and the tables go; the recorders stay.
    void CloseAll()
    {
        Grid.reset();
        Source.reset();
        // A record a case left refused is dropped, not posted by the close.
        if (Table && Table->Active()) Table->Cancel();
        if (Table) Table->Close();
        Table.reset();
        SpeciesSource.reset();
        Species.reset();
    }

    // Types S; each character goes to the focused window, and a character
    // the grid posts to its new editor is delivered at once.
    void Type(const std::string& S)
    {
        for (char C : S) {
            int K = 0;
            if (std::isalpha(static_cast<unsigned char>(C))) K = Qt::Key_A + (std::toupper(C) - 'A');
            else if (std::isdigit(static_cast<unsigned char>(C))) K = Qt::Key_0 + (C - '0');
            else if (C == '-') K = Qt::Key_Minus;
            else if (C == ' ') K = Qt::Key_Space;
            else if (C == '\b') K = Qt::Key_Backspace;
            Key(K, Qt::NoModifier, QString(QChar(C)));
            if (Grid->Edit() != nullptr) QCoreApplication::sendPostedEvents(Grid->Edit()->Widget(), 0);
        }
    }
    static void Return() { Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13))); }
    static void Escape() { Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27))); }
    static void Down() { Key(Qt::Key_Down); }
    static void Up() { Key(Qt::Key_Up); }

    // Moves the cursor to a column of the current record.
    void GoTo(int Col) { Grid->SelectColumn(Col); }
    int CurrentId() { return Table->FieldByName("id")->IsNull() ? -1 : static_cast<int>(Table->FieldByName("id")->AsInteger()); }
    std::string EditorText() const { return Grid->Edit() != nullptr && Grid->Editing() ? Grid->Edit()->Text() : "<closed>"; }
    std::string Db(const std::string& Sql) const { return ReadBack(File(), Sql); }
};
