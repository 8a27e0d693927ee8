// A soak of random real Qt events over the data-aware grid on a real SQLite
// file: navigation keys, bursts of typed keys with no turn of the event loop
// between them (names and quantities, some of which the table's UNIQUE and
// CHECK constraints refuse), Return, Escape and refreshes, while a second
// connection writes to the same file (new records, other species). After
// every event: the cursor's row shows the current record; every post the
// dataset reported done is in the file as posted; a refused post keeps the
// editor open with the text typed; and after a refresh each visible row shows
// what the database holds.
//
// Deterministic by seed. DBGRID_SOAK_EVENTS (default 3000) and
// DBGRID_SOAK_SEED (default 1) choose the run; CI's sanitizer stage runs a
// long one.
#include "DBEditFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace {

long EnvNumber(const char* Name, long Default)
{
    const char* V = std::getenv(Name);
    if (V == nullptr || *V == '\0') return Default;
    return std::strtol(V, nullptr, 10);
}

class DBGridSoak : public DBEditTest {
protected:
    std::mt19937 Rng;
    std::unique_ptr<QSqlDatabase> Writer;
    struct TPost {
        int Id;
        std::string Name, Qty;
    };
    std::vector<TPost> Posted;          // reported done during the current event
    std::map<int, std::string> Typed;   // the editor's text after the last burst, by column
    long Posts = 0, Refusals = 0, Writes = 0, WritesBusy = 0, Refreshes = 0, Bursts = 0, NextName = 0;

    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }

    void SetUpSoak(unsigned Seed)
    {
        Rng.seed(Seed);
        std::vector<std::string> Rows;
        for (int I = 4; I <= 120; ++I)
            Rows.push_back("INSERT INTO pets VALUES (" + std::to_string(I) + ", 'pet" + std::to_string(I) + "', " +
                           std::to_string(I % 9) + ", " + std::to_string(1 + I % 3) + ")");
        ExecSql(File(), Rows);
        Open();
        // The label of a name of the whole 20 characters still fits.
        Table->OnCalcFields = [](TDataSet* DS) {
            DS->FieldByName("Label")->SetAsString(DS->FieldByName("name")->AsString().substr(0, 19) + "!");
        };
        Table->AfterPost = [this](TDataSet* DS) {
            ++Posts;
            // What was typed went with this record; a record the same move
            // starts (Down past the last one) starts afresh.
            Typed.clear();
            TField* Id = DS->FieldByName("id");
            if (!Id->IsNull())
                Posted.push_back({static_cast<int>(Id->AsInteger()), DS->FieldByName("name")->Text(),
                                  DS->FieldByName("qty")->Text()});
        };
        Writer = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QSQLITE", "soak-writer"));
        Writer->setDatabaseName(File());
        ASSERT_TRUE(Writer->open());
    }

    void TearDown() override
    {
        if (Writer) {
            Writer->close();
            Writer.reset();
            QSqlDatabase::removeDatabase("soak-writer");
        }
        DBEditTest::TearDown();
    }

    // The other program: a new record or another species for one; a busy
    // file makes it give up this time, as a program with no wait would.
    std::string Write()
    {
        QSqlQuery Q(*Writer);
        bool Ok;
        std::string What;
        if (Pick(2) == 0) {
            Ok = Q.exec(QString("INSERT INTO pets (name, qty, species) VALUES ('w%1', %2, %3)")
                            .arg(NextName++).arg(Pick(9)).arg(1 + Pick(3)));
            What = "another program adds a record";
        } else {
            Ok = Q.exec(QString("UPDATE pets SET species = %1 WHERE id = %2").arg(1 + Pick(3)).arg(1 + Pick(130)));
            What = "another program changes a species";
        }
        ++(Ok ? Writes : WritesBusy);
        return What;
    }

    // The keys of a word at the focused window, with no loop turn between them.
    std::string Burst()
    {
        ++Bursts;
        const int Col = Grid->CellFocused().Col;
        std::string Word;
        if (Col == cQty) {
            // A negative quantity breaks the CHECK constraint.
            if (Pick(4) == 0) Word = "-";
            for (int I = 1 + Pick(3); I > 0; --I) Word += static_cast<char>('0' + Pick(10));
        } else if (Col == cName && Pick(4) == 0) {
            // The name of another record breaks the UNIQUE constraint.
            Word = Db("SELECT name FROM pets WHERE name IS NOT NULL AND id <> " + std::to_string(CurrentId()) +
                      " ORDER BY id LIMIT 1 OFFSET " + std::to_string(Pick(50)));
            if (Word == "<none>") Word = "Tom";
        } else {
            for (int I = 1 + Pick(6); I > 0; --I) Word += static_cast<char>('a' + Pick(26));
        }
        const bool WasEditing = Grid->Editing();
        for (char C : Word) {
            int K = Qt::Key_Minus;
            if (std::isalpha(static_cast<unsigned char>(C))) K = Qt::Key_A + (std::toupper(C) - 'A');
            else if (std::isdigit(static_cast<unsigned char>(C))) K = Qt::Key_0 + (C - '0');
            Key(K, Qt::NoModifier, QString(QChar(C)));
        }
        if (Grid->Edit() != nullptr) QCoreApplication::sendPostedEvents(Grid->Edit()->Widget(), 0);
        // Checked where the field takes every key of the word: letters in
        // the name while it is shorter than its 20 characters, digits in the
        // quantity (a minus sign only first).
        const bool Takes = (Col == cName && EditorText().size() < 20) || (Col == cQty && (Word[0] != '-' || !WasEditing));
        if (Grid->Editing() && Grid->EditCell().Col == Col && !Grid->Edit()->ReadOnly()) {
            if (Takes) {
                EXPECT_NE(EditorText().find(Word), std::string::npos)
                    << "typed '" << Word << "', the editor holds '" << EditorText() << "'";
            }
            if (Col == cName || Col == cQty) Typed[Col] = EditorText();
        }
        return "type " + Word;
    }

    std::string Step()
    {
        const int Kind = Pick(100);
        if (Kind < 30) {
            static const std::pair<int, const char*> Keys[] = {
                {Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"}, {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"},
                {Qt::Key_PageDown, "PageDown"}, {Qt::Key_PageUp, "PageUp"}, {Qt::Key_Tab, "Tab"}};
            const auto& [K, Name] = Keys[Pick(static_cast<int>(std::size(Keys)))];
            Key(K, Qt::NoModifier, K == Qt::Key_Tab ? QString(QChar(9)) : QString());
            return Name;
        }
        if (Kind < 35) {
            const bool Ctrl = Pick(2) == 0;
            Key(Pick(2) == 0 ? Qt::Key_Home : Qt::Key_End, Ctrl ? Qt::ControlModifier : Qt::NoModifier);
            return Ctrl ? "Ctrl+Home/End" : "Home/End";
        }
        if (Kind < 40) {
            // Into the columns the soak types into, by the program: a text
            // the field cannot take raises to the caller.
            try {
                GoTo(Pick(2) == 0 ? cName : cQty);
            } catch (const std::exception& E) {
                Errors.push_back(E.what());
            }
            return "to a column";
        }
        if (Kind < 65) return Burst();
        if (Kind < 75) {
            Return();
            return "Return";
        }
        if (Kind < 82) {
            // In an open editor Escape takes back its text; else the record.
            if (Grid->Editing()) Typed.erase(Grid->EditCell().Col);
            Escape();
            if (Table->State() == dsBrowse) Typed.clear();
            return "Escape";
        }
        if (Kind < 95) return Write();
        if (Table->State() == dsBrowse && !Grid->Editing()) {
            ++Refreshes;
            Table->Refresh();
            QApplication::processEvents();
            CheckRowsShowTheFile();
            return "refresh";
        }
        QApplication::processEvents();
        return "a turn of the loop";
    }

    void CheckRowsShowTheFile()
    {
        const int Top = Grid->VisOrigin().Row;
        for (int R = Top; R < Top + Grid->VisSize().Row; ++R) {
            const std::string Id = Grid->Cells(cId, R);
            if (Id.empty()) continue;
            const std::string Shown = Grid->Cells(cName, R) + "|" + Grid->Cells(cQty, R) + "|" + Grid->Cells(cSpecies, R);
            // The grid shows a NULL as the word.
            const std::string Held = Db("SELECT coalesce(name, 'NULL') || '|' || coalesce(qty, 'NULL') || '|' || "
                                        "coalesce(species, 'NULL') FROM pets WHERE id = " + Id);
            ASSERT_EQ(Shown, Held) << "row " << R << " (id " << Id << ")";
        }
    }

    void Check(size_t ErrorsBefore)
    {
        // The cursor's row is the current record.
        const int Row = Grid->CellFocused().Row;
        if (Table->State() != dsInsert) {
            ASSERT_EQ(Grid->Cells(cId, Row), Table->FieldByName("id")->Text()) << "cursor row " << Row;
        }
        // What was reported posted is in the file.
        for (const TPost& P : Posted)
            ASSERT_EQ(Db("SELECT coalesce(name, '') || '|' || coalesce(qty, '') FROM pets WHERE id = " +
                         std::to_string(P.Id)),
                      P.Name + "|" + P.Qty)
                << "the post of record " << P.Id;
        // A refused post keeps the record in its edit state with what was
        // typed: in the editor where it is open, else in the field.
        for (size_t I = ErrorsBefore; I < Errors.size(); ++I) {
            if (Errors[I].find("constraint failed") == std::string::npos) continue;
            ++Refusals;
            ASSERT_TRUE(Table->State() == dsEdit || Table->State() == dsInsert) << Errors[I];
            // A quantity is the same number however it was written ("-05").
            auto Same = [](int Col, const std::string& A, const std::string& B) {
                if (Col == cName || A == B) return A == B;
                char* EndA = nullptr;
                char* EndB = nullptr;
                const long X = std::strtol(A.c_str(), &EndA, 10);
                const long Y = std::strtol(B.c_str(), &EndB, 10);
                return *EndA == '\0' && *EndB == '\0' && !A.empty() && !B.empty() && X == Y;
            };
            for (const auto& [Col, Text] : Typed) {
                const bool InEditor = Grid->Editing() && Grid->EditCell().Col == Col;
                const std::string Kept =
                    InEditor ? EditorText() : Table->FieldByName(Col == cName ? "name" : "qty")->Text();
                ASSERT_TRUE(Same(Col, Kept, Text))
                    << Errors[I] << ": typed '" << Text << "', kept '" << Kept << "'" << (InEditor ? " in the editor" : "");
            }
        }
        // A record that was posted or cancelled starts the next one afresh.
        if (Table->State() == dsBrowse) Typed.clear();
    }
};

TEST_F(DBGridSoak, RandomRealEventsWhileAnotherConnectionWrites)
{
    const long Events = EnvNumber("DBGRID_SOAK_EVENTS", 3000);
    const unsigned Seed = static_cast<unsigned>(EnvNumber("DBGRID_SOAK_SEED", 1));
    SetUpSoak(Seed);
    if (HasFatalFailure()) return;
    const auto Start = std::chrono::steady_clock::now();
    long Done = 0;
    for (; Done < Events; ++Done) {
        if (FocusWindow() == nullptr) Grid->SetFocus();
        Posted.clear();
        const size_t ErrorsBefore = Errors.size();
        const std::string Event = "event " + std::to_string(Done) + " (seed " + std::to_string(Seed) + "): " + Step();
        SCOPED_TRACE(Event);
        Check(ErrorsBefore);
        if (HasFailure()) break;
    }
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::printf("dbgrid soak: %ld events (seed %u) in %.1f s: %ld bursts typed, %ld posts, %ld refused by the "
                "constraints, %ld writes by the other connection (%ld found the file busy), %ld refreshes checked; "
                "violations %d\n",
                Done, Seed, Seconds, Bursts, Posts, Refusals, Writes, WritesBusy, Refreshes, HasFailure() ? 1 : 0);
    if (Done == Events && Events >= 1000) {
        EXPECT_GT(Posts, Events / 100);
        EXPECT_GT(Refusals, 0);
        EXPECT_GT(Writes, Events / 20);
        EXPECT_GT(Refreshes, 0);
    }
}

} // namespace
