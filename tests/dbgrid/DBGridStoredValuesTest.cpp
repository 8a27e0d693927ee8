// The data grid over values as other programs store them: every kind of
// value in columns of every declared type is shown as the text it is (a
// date read as the date it is), painting raises nothing, NULL differs from
// an empty text, an edit left as it was writes nothing back, a refused text
// says what the field accepts, and a number too wide for its column is
// rounded to what fits instead of clipped into another number.
#include "../common/Keys.h"
#include "../common/ReadBack.h"
#include "../common/StoredValues.h"
#include "../dataset/DataSetFixture.h"

#include "dataset/Fields.h"
#include "dbgrid/DBGridView.h"
#include "grid/GridEdit.h"
#include "toolkit/Application.h"
#include "toolkit/Forms.h"

#include <QApplication>
#include <QWidget>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class DBGridStoredValues : public SqliteTest {
protected:
    QWidget Host;
    std::unique_ptr<TTable> Table;
    std::unique_ptr<TDataSource> Source;
    std::unique_ptr<TDBGridView> Grid;
    std::vector<std::string> Errors;
    std::vector<std::string> Boxes;

    void SetUp() override
    {
        Application->OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
        Application->SetMessageBoxFunc([this](const std::string& Text, const std::string&, unsigned) {
            Boxes.push_back(Text);
            return IDYES;
        });
        Host.resize(900, 400);
        Host.show();
        Host.activateWindow();
        QApplication::setActiveWindow(&Host);
        QApplication::processEvents();
    }

    void TearDown() override
    {
        Grid.reset();
        Source.reset();
        if (Table && Table->Active()) Table->Cancel();
        Table.reset();
        Application->OnException = nullptr;
        Application->SetMessageBoxFunc(nullptr);
    }

    void Open(const std::string& Name, int Width = 880)
    {
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName(Name);
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Table.get());
        Grid = std::make_unique<TDBGridView>(nullptr);
        Grid->SetBorderStyle(bsNone);
        Grid->SetBounds(0, 0, Width, 17 + 17 * 16);
        Grid->SetParentWidget(&Host);
        Grid->SetDataSource(Source.get());
        Table->Open();
        Grid->SetFocus();
        QApplication::processEvents();
    }

    void Paint()
    {
        Grid->Invalidate();
        Grid->Update();
    }

    void Type(const std::string& S)
    {
        for (char C : S) {
            int K = 0;
            if (std::isalpha(static_cast<unsigned char>(C))) K = Qt::Key_A + (std::toupper(C) - 'A');
            else if (std::isdigit(static_cast<unsigned char>(C))) K = Qt::Key_0 + (C - '0');
            else if (C == '-') K = Qt::Key_Minus;
            else if (C == ':') K = Qt::Key_Colon;
            else if (C == '.') K = Qt::Key_Period;
            else if (C == ' ') K = Qt::Key_Space;
            else if (C == '\b') K = Qt::Key_Backspace;
            Key(K, Qt::NoModifier, QString(QChar(C)));
            if (Grid->Edit() != nullptr) QCoreApplication::sendPostedEvents(Grid->Edit()->Widget(), 0);
        }
    }

    // Everything the file holds in table v, each value with its class.
    std::string Contents() const
    {
        return ReadBack(File(), "SELECT group_concat(id || ':' || quote(i) || typeof(i) || quote(r) || typeof(r) || "
                                "quote(d) || typeof(d) || quote(dt) || typeof(dt) || quote(ts) || quote(t) || "
                                "typeof(t) || quote(b) || typeof(b) || quote(s) || typeof(s), '|') FROM v");
    }

    // The record of row R (0-based) current, the cursor on column C.
    void GoTo(int R, int C)
    {
        Table->First();
        Table->MoveBy(R);
        Grid->SelectColumn(C);
    }
};

TEST_F(DBGridStoredValues, EveryKindInEveryDeclaredTypeShowsAsStoredAndPaintsWithoutError)
{
    using namespace StoredValues;
    ExecSql(File(), Statements());
    Open("v");
    Paint();
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    EXPECT_TRUE(Boxes.empty());
    ASSERT_EQ(Grid->Rows()->Count(), static_cast<int>(Cases().size()));
    for (size_t R = 0; R < Cases().size(); ++R) {
        const TCase& C = Cases()[R];
        for (size_t K = 0; K < Columns().size(); ++K) {
            SCOPED_TRACE(std::string(C.Literal) + " in column " + Columns()[K]);
            EXPECT_EQ(Grid->Cells(static_cast<int>(K) + 1, static_cast<int>(R)), Expected(C, K));
        }
    }
    // Code that asks for the value as a number hears which field holds what.
    GoTo(2, 1);
    try {
        Table->FieldByName("i")->AsInteger();
        ADD_FAILURE() << "a text read as a number";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Field 'i' holds 'code 008', which is not a whole number");
    }
    // NULL and the empty text stay apart in the fields as well.
    GoTo(0, 1);
    EXPECT_TRUE(Table->FieldByName("d")->IsNull());
    Table->MoveBy(1);
    EXPECT_FALSE(Table->FieldByName("d")->IsNull());
    EXPECT_EQ(Table->FieldByName("d")->Text(), "");
    // The null text is the grid's own to choose; empty shows NULL as nothing.
    Grid->SetNullText("(null)");
    EXPECT_EQ(Grid->Cells(1, 0), "(null)");
    Grid->SetNullText("");
    EXPECT_EQ(Grid->Cells(1, 0), "");
}

TEST_F(DBGridStoredValues, NullIsGreyAndAnEmptyTextIsBlank)
{
    ExecSql(File(), {"CREATE TABLE n (id INTEGER PRIMARY KEY, s TEXT)", "INSERT INTO n VALUES (1, 'x'), (2, NULL), (3, '')"});
    Open("n", 300);
    Grid->SelectColumn(0);
    Paint();
    // The darkest pixel of a cell.
    auto Darkest = [&](int Col, int Row) {
        const TRect R = Grid->GetCellRect(GridCell(Col, Row));
        int D = 255;
        for (int Y = R.Top + 1; Y < R.Bottom - 1; ++Y)
            for (int X = R.Left + 1; X < R.Right - 1; ++X) {
                const TColor C = Grid->ClientPixel(X, Y);
                D = std::min(D, qGray(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF));
            }
        return D;
    };
    EXPECT_LT(Darkest(1, 0), 60) << "a text is black";
    EXPECT_GT(Darkest(1, 1), 80) << "NULL is painted grey, not black";
    EXPECT_LT(Darkest(1, 1), 200) << "NULL is painted at all";
    EXPECT_GT(Darkest(1, 2), 240) << "an empty text paints nothing";
    EXPECT_TRUE(Errors.empty());
}

TEST_F(DBGridStoredValues, AnEditLeftAsItWasWritesNothingBack)
{
    using namespace StoredValues;
    ExecSql(File(), Statements());
    Open("v");
    const std::string Before = Contents();
    ASSERT_NE(Before, "<none>");
    for (size_t K = 0; K < Columns().size(); ++K)
        for (size_t R = 0; R < Cases().size(); ++R) {
            SCOPED_TRACE(std::string(Cases()[R].Literal) + " in column " + Columns()[K]);
            GoTo(static_cast<int>(R), static_cast<int>(K) + 1);
            Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));   // opens the editor
            ASSERT_TRUE(Grid->Editing());
            Key(Qt::Key_End);
            Type("1\b");   // a change, and taken back
            Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
            Table->CheckBrowseMode();
            ASSERT_TRUE(Errors.empty()) << Errors.front();
        }
    EXPECT_EQ(Contents(), Before);
}

TEST_F(DBGridStoredValues, TypedValuesAreWrittenAndRefusedOnesSayWhatTheFieldAccepts)
{
    using namespace StoredValues;
    ExecSql(File(), Statements());
    Open("v");
    struct Case {
        const char* Column;
        const char* Typed;
        const char* Stored;    // quote() of the column afterwards; nullptr: refused
        const char* Accepts;   // in the refusal's message
    };
    const std::vector<Case> Cases = {
        {"i", "12", "12", nullptr},
        {"i", "1-2", nullptr, "accepts a whole number"},
        {"r", "1.5", "1.5", nullptr},
        {"d", "2024-3-4", "'2024-03-04'", nullptr},
        {"d", "2024-13-01", nullptr, "accepts a date as year-month-day"},
        {"dt", "2024-01-02 10:00", "'2024-01-02 10:00:00'", nullptr},
        {"dt", "10:00", nullptr, "accepts a date and time"},
        {"t", "9:05", "'09:05:00'", nullptr},
        {"b", "maybe", nullptr, "accepts True or False"},
    };
    const int Row = 2;   // 'code 008' everywhere
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Column) + " <- " + C.Typed);
        Errors.clear();
        int Col = 0;
        for (int K = 0; K < Grid->Columns()->Count(); ++K)
            if (Grid->Columns()->Items(K)->Field()->FieldName() == C.Column) Col = K;
        const std::string Sql = std::string("SELECT quote(") + C.Column + ") FROM v WHERE id = " + std::to_string(Row + 1);
        const std::string Before = ReadBack(File(), Sql);
        GoTo(Row, Col);
        Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
        ASSERT_TRUE(Grid->Editing());
        Grid->Edit()->SetSelStart(0);
        Grid->Edit()->SetSelLength(static_cast<int>(Grid->Edit()->Text().size()));
        Type(C.Typed);
        Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
        if (C.Stored != nullptr) {
            EXPECT_TRUE(Errors.empty()) << Errors.front();
            Table->CheckBrowseMode();
            EXPECT_EQ(ReadBack(File(), Sql), C.Stored);
        } else {
            ASSERT_EQ(Errors.size(), 1u);
            EXPECT_NE(Errors[0].find(C.Accepts), std::string::npos) << Errors[0];
            EXPECT_NE(Errors[0].find(C.Typed), std::string::npos) << Errors[0];
            EXPECT_EQ(ReadBack(File(), Sql), Before);
            Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
            Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
            EXPECT_EQ(Table->State(), dsBrowse);
        }
    }
}

// A date typed over one stored as a Unix time or a Julian day goes back in
// that form; one stored as text goes back as ISO text.
TEST_F(DBGridStoredValues, ChangedDatesKeepTheFormTheyWereStoredIn)
{
    ExecSql(File(), {"CREATE TABLE d (id INTEGER PRIMARY KEY, day DATE, at DATETIME)",
                     "INSERT INTO d VALUES (1, 1704189600, 1704189600), (2, 2460311.5, 2460311.5), "
                     "(3, '2024-1-2', '2024-01-02T10:00:00Z')"});
    Open("d", 600);
    struct Case { int Row; int Col; const char* Typed; const char* Stored; };
    const std::vector<Case> Cases = {
        {0, 1, "2024-03-04", "1709510400|integer"},
        {0, 2, "2024-03-04 12:30:15", "1709555415|integer"},
        {1, 1, "2024-03-04", "2460373.5|real"},
        {1, 2, "2024-03-04 06:00:00", "2460373.75|real"},
        // Noon is a whole Julian day, which the column would keep as an
        // integer, a Unix time: it is written as text.
        {1, 2, "2024-03-04 12:00:00", "2024-03-04 12:00:00|text"},
        {2, 1, "2024-03-04", "2024-03-04|text"},
        {2, 2, "2024-03-04 12:30:15", "2024-03-04 12:30:15|text"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Typed);
        GoTo(C.Row, C.Col);
        Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
        ASSERT_TRUE(Grid->Editing());
        Grid->Edit()->SetSelStart(0);
        Grid->Edit()->SetSelLength(static_cast<int>(Grid->Edit()->Text().size()));
        Type(C.Typed);
        Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
        Table->CheckBrowseMode();
        ASSERT_TRUE(Errors.empty()) << Errors.front();
        const std::string Column = C.Col == 1 ? "day" : "at";
        EXPECT_EQ(ReadBack(File(), "SELECT " + Column + " || '|' || typeof(" + Column + ") FROM d WHERE id = " +
                                       std::to_string(C.Row + 1)),
                  C.Stored);
        EXPECT_EQ(Grid->Cells(C.Col, C.Row).substr(0, 10), "2024-03-04");
    }
}

// A number in a column too narrow for it: the cell shows the same number
// rounded, never the digits that happen to fit at its right edge, while the
// editor and the tip keep every digit.
TEST_F(DBGridStoredValues, NumberTooWideForItsColumnIsRoundedToWhatFits)
{
    // x as stored; a the text a narrow x is to show; b the stored text, which
    // a text column clips as before.
    ExecSql(File(), {"CREATE TABLE w (id INTEGER PRIMARY KEY, x REAL, a TEXT, b TEXT)",
                     "INSERT INTO w VALUES (1, 0.23604808973743452, '0.236048', '0.23604808973743452')"});
    Open("w", 400);
    TCanvas* C = Grid->Canvas();
    C->Font()->Assign(Grid->Font());
    // Widths in digits of the font, a quarter digit to spare, so that the
    // cases hold in any font whose point is narrower than a digit.
    const int Digit = C->TextWidth("0");
    struct Case { const char* Text; int Digits; const char* Shown; };
    const std::vector<Case> Cases = {
        {"0.23604808973743452", 40, "0.23604808973743452"},
        {"0.23604808973743452", 8, "0.236048"},
        {"138.714285714286", 8, "138.7143"},
        {"138.714285714286", 3, "139"},
        {"-12.6", 3, "-13"},
        {"0.0001234", 6, "0.0001"},
        {"12345678901234", 9, nullptr},   // in exponent form
        {"0.0001234", 5, nullptr},        // not 0.000
        {"-5", 1, "#"},
        {"code 008", 2, "code 008"},      // not a number: left to the cell
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(std::string(K.Text) + " in " + std::to_string(K.Digits) + " digits");
        const int Width = K.Digits * Digit + Digit / 4;
        const std::string Shown = FitNumberText(C, K.Text, Width);
        if (K.Shown != nullptr) {
            EXPECT_EQ(Shown, K.Shown);
            continue;
        }
        // The exponent form of the value, correctly rounded to as many
        // digits as the shown text has.
        EXPECT_LE(C->TextWidth(Shown), Width) << Shown;
        const size_t E = Shown.find('e'), Point = Shown.find('.');
        ASSERT_NE(E, std::string::npos) << Shown;
        const int Decimals = Point == std::string::npos ? 0 : static_cast<int>(E - Point - 1);
        char Want[64];
        std::snprintf(Want, sizeof Want, "%.*e", Decimals, std::strtod(K.Text, nullptr));
        EXPECT_EQ(Shown, Want);
    }

    // In the grid: three columns of the same narrow width, a and b right
    // aligned like the number. x paints exactly what a does, not what b does.
    const int W = 8 * Digit + Digit / 4 + Grid->TextLeftIndent() + Grid->TextRightIndent();
    for (int K = 1; K <= 3; ++K) Grid->Columns()->Items(K)->SetWidth(W);
    Grid->Columns()->Items(2)->SetAlignment(taRightJustify);
    Grid->Columns()->Items(3)->SetAlignment(taRightJustify);
    Grid->SelectColumn(0);
    Paint();
    auto Pixels = [&](int Col) {
        const TRect R = Grid->GetCellRect(GridCell(Col, 0));
        std::vector<TColor> P;
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X) P.push_back(Grid->ClientPixel(X, Y));
        return P;
    };
    EXPECT_EQ(Pixels(1), Pixels(2)) << "the number is painted as 0.236048";
    EXPECT_NE(Pixels(1), Pixels(3)) << "not clipped at the left";
    EXPECT_EQ(Grid->Cells(1, 0), "0.23604808973743452") << "the tip's text is the whole value";
    GoTo(0, 1);
    Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
    ASSERT_TRUE(Grid->Editing());
    EXPECT_EQ(Grid->Edit()->Text(), "0.23604808973743452");
    EXPECT_TRUE(Errors.empty());
}

} // namespace
