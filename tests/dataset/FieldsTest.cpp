// Typed fields: the texts they accept and show, the characters they take, and
// the defaults a data-aware control reads from them.
#include "DataSetFixture.h"

namespace {

// Each test starts with table F open and its one record in edit state, so fields can be assigned
// at once. T is destroyed before the base class's temporary folder, which holds the file it has
// open.
class Fields : public SqliteTest {
protected:
    std::unique_ptr<TTable> T;
    void SetUp() override
    {
        // The insert gives only id, so the other columns start out null. VARCHAR(5) sets both the
        // length limit and the display width that the tests expect for s.
        ExecSql(File(), {"CREATE TABLE F (id INTEGER PRIMARY KEY, s VARCHAR(5), i INTEGER, f REAL, b BOOLEAN,"
                         " d DATE, t TIME, dt DATETIME, m MEMO)",
                         "INSERT INTO F (id) VALUES (1)"});
        T = OpenTable("F");
        T->Edit();
    }
};

TEST_F(Fields, EditTextIsConvertedOrRefusedNamingTheField)
{
    struct Case { const char* Field; const char* Text; const char* Shown; bool Refused; };
    const std::vector<Case> Cases = {
        {"s", "abcde", "abcde", false},   {"s", "abcdef", "", true},     {"s", "ñäöüß", "ñäöüß", false},
        {"i", " 42 ", "42", false},       {"i", "-7", "-7", false},      {"i", "4x", "", true},
        {"i", "1.5", "", true},           {"i", "", "", false},          {"i", "99999999999999999999", "", true},
        {"f", "2.50", "2.5", false},      {"f", "1e3", "1000", false},   {"f", "abc", "", true},
        {"b", "TRUE", "True", false},     {"b", "0", "False", false},    {"b", "maybe", "", true},
        {"d", "2024-02-29", "2024-02-29", false}, {"d", "2023-02-29", "", true},
        {"t", "23:59:58", "23:59:58", false},     {"t", "25:00", "", true},
        {"dt", "2024-01-31T08:00:00", "2024-01-31 08:00:00", false}, {"dt", "2024-01-31", "2024-01-31 00:00:00", false},
        {"dt", "yesterday", "", true},
        // The forms other programs write, and their near misses.
        {"d", "2024-1-2", "2024-01-02", false},   {"d", "01/02/2024", "", true},   {"d", "2024-001-02", "", true},
        {"t", "9:05", "09:05:00", false},         {"t", "10:00:00.1234567", "10:00:00.123", false},
        {"t", "10:00:59.9999", "10:00:59.999", false},                              {"t", "10:0", "", true},
        {"dt", "2024-01-02T10:00:00Z", "2024-01-02 10:00:00", false},
        {"dt", "2024-01-02T10:00:00.5+0200", "2024-01-02 10:00:00.500", false},
        {"dt", "2024-01-02 10:00:00 -05:00", "2024-01-02 10:00:00", false},
        {"dt", "2024-01-02T10:00+02", "2024-01-02 10:00:00", false},
        {"dt", "2024-01-02T10:00:00+2", "", true}, {"dt", "2024-01-02 10:00:00 x", "", true},
        {"dt", "2024-01-02T", "", true},           {"dt", "2024-02-30 10:00", "", true},
        {"m", "long text", "(MEMO)", false},
    };
    for (const Case& C : Cases) {
        TField* F = T->FieldByName(C.Field);
        F->Clear();
        try {
            F->SetText(C.Text);
            EXPECT_FALSE(C.Refused) << C.Field << " took '" << C.Text << "'";
            EXPECT_EQ(F->DisplayText(), C.Shown) << C.Field << " '" << C.Text << "'";
        } catch (const EConvertError& E) {
            EXPECT_TRUE(C.Refused) << C.Field << " '" << C.Text << "': " << E.Message();
            EXPECT_NE(E.Message().find("'" + std::string(C.Field) + "'"), std::string::npos) << E.Message();
            EXPECT_TRUE(F->IsNull()) << "a refused text leaves the value alone";
        }
    }
}

TEST_F(Fields, ValidCharactersDefaultsAndHandlers)
{
    // The characters are char32_t so that ñ is a single unit in the loops below, which stop at the
    // terminating zero.
    struct Case { const char* Field; const char32_t* Accepted; const char32_t* Rejected; TAlignment Align; int Width; };
    // The width of s comes from its VARCHAR(5). The 10 of d is the length of "2024-02-29", and the
    // 19 of dt adds a space and "08:00:00". dt takes both the space and the T, as either may
    // separate date and time.
    const std::vector<Case> Cases = {
        {"s", U"a1-ñ ", U"", taLeftJustify, 5},
        {"i", U"0123456789+-", U"a.e ", taRightJustify, 10},
        {"f", U"0189+-.eE", U"ax,", taRightJustify, 10},
        {"d", U"0123-", U"ab", taLeftJustify, 10},
        {"dt", U"09-: T", U"x", taLeftJustify, 19},
    };
    for (const Case& C : Cases) {
        TField* F = T->FieldByName(C.Field);
        for (const char32_t* K = C.Accepted; *K != 0; ++K) EXPECT_TRUE(F->IsValidChar(*K)) << C.Field << " " << int(*K);
        for (const char32_t* K = C.Rejected; *K != 0; ++K) EXPECT_FALSE(F->IsValidChar(*K)) << C.Field << " " << int(*K);
        EXPECT_EQ(F->Alignment(), C.Align) << C.Field;
        EXPECT_EQ(F->DisplayWidth(), C.Width) << C.Field;
        EXPECT_EQ(F->DisplayLabel(), C.Field);
        EXPECT_EQ(F->FieldKind(), fkData);
        EXPECT_TRUE(F->CanModify());
    }

    TField* S = T->FieldByName("s");
    S->SetDisplayLabel("Short");
    S->SetDisplayWidth(8);
    EXPECT_EQ(S->DisplayLabel(), "Short");
    EXPECT_EQ(S->DisplayWidth(), 8);
    EXPECT_FALSE(S->HasSetTextHandler());
    // The handler replaces the normal storing of the text, so it must assign the value itself.
    // "ab" becomes "<ab>", whose four characters still fit in s.
    S->OnSetText = [](TField* Sender, const std::string& Text) { Sender->SetAsString("<" + Text + ">"); };
    // Display is false for Text and true for DisplayText, hence "<ab>" from one and "<ab>!" from
    // the other.
    S->OnGetText = [](TField*, std::string& Text, bool Display) { if (Display) Text += "!"; };
    EXPECT_TRUE(S->HasSetTextHandler());
    S->SetText("ab");
    EXPECT_EQ(S->Text(), "<ab>");
    EXPECT_EQ(S->DisplayText(), "<ab>!");
    // The dataset is still in edit state here, so the refusal comes from the field alone.
    S->SetReadOnly(true);
    EXPECT_FALSE(S->CanModify());
    EXPECT_THROW(S->SetAsString("x"), EDatabaseError);

    auto* B = static_cast<TBooleanField*>(T->FieldByName("b"));
    // The text for true comes first, then the one for false. Typed text matches without regard to
    // case and is shown as given here, so "no" shows as "No". A list with only one text is
    // refused.
    B->SetDisplayValues("Yes;No");
    B->SetText("no");
    EXPECT_EQ(B->DisplayText(), "No");
    EXPECT_FALSE(B->AsBoolean());
    EXPECT_THROW(B->SetDisplayValues("Yes"), EDatabaseError);
}

TEST_F(Fields, WritingOutsideAnEditStateIsRefused)
{
    // SetUp left the record in edit state, and the first refusal needs browse state.
    T->Cancel();
    EXPECT_EQ(T->State(), dsBrowse);
    EXPECT_THROW(T->FieldByName("i")->SetAsInteger(1), EDatabaseError);
    // This removes the only record. The fields remain and read as null, and the cursor is at both
    // ends at once.
    T->Delete();
    EXPECT_TRUE(T->IsEmpty());
    EXPECT_TRUE(T->Bof() && T->Eof());
    EXPECT_THROW(T->Delete(), EDatabaseError);
    EXPECT_TRUE(T->FieldByName("i")->IsNull());
    // Editing an empty table starts a new record.
    T->Edit();
    EXPECT_EQ(T->State(), dsInsert);
    T->FieldByName("i")->SetAsInteger(3);
    // No id was assigned; SQLite picks one itself for an INTEGER PRIMARY KEY.
    T->Post();
    EXPECT_EQ(T->RecordCount(), 1);
    EXPECT_EQ(T->FieldByName("i")->AsInteger(), 3);
}

} // namespace
