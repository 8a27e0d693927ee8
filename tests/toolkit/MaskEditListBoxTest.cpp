// The masked edit and the list box of the toolkit, through their messages:
// edit masks, the literals of Text, maximum length on typing and pasting,
// read-only copying, single-step undo, and the list's prefix search and
// integral height.
#include "toolkit/ListBox.h"
#include "toolkit/MaskEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Host is declared before Edit, so it is built first and destroyed last: the edit never outlives
// the widget it sits in.
struct THostedEdit {
    QWidget Host;
    TMaskEdit Edit{nullptr};
    THostedEdit()
    {
        Host.resize(200, 60);
        Host.show();
        Edit.SetParentWidget(&Host);
        Edit.HandleNeeded();
    }
    void Type(const std::string& S)
    {
        // The cast keeps a character above 127 from being sign-extended into a huge message
        // parameter.
        for (char C : S) Edit.Perform(WM_CHAR, static_cast<unsigned char>(C), 0);
    }
};

}   // namespace

TEST(MaskEdit, MasksRefuseWhatDoesNotFitAndTextKeepsLiteralsAsAsked)
{
    struct TCase {
        std::string Mask;
        std::string Typed;
        std::string Text;
        std::string EditText;
    };
    // The mask's second field decides whether Text keeps the literals: "1234" gives "12/34" with 1
    // but "1234" with 0, while EditText shows them either way. The third is the blank that
    // EditText shows for an unfilled place and Text leaves out, as in "1_:__" against "1:". A
    // character that doesn't fit is dropped without using up a place: in ">LL-000", "ab" is raised
    // to "AB", the hyphen is stepped over for "1", "x" is refused, and "23" completes "AB-123".
    const std::vector<TCase> Cases = {
        {"00/00;1;_", "12ab34", "12/34", "12/34"},
        {"00/00;0;_", "1234", "1234", "12/34"},
        {"99:99;1;_", "1", "1:", "1_:__"},
        {">LL-000;1;_", "ab1x23", "AB-123", "AB-123"},
        {"LLL;1;*", "a1b", "ab", "ab*"},
    };
    for (const TCase& C : Cases) {
        THostedEdit H;
        H.Edit.SetEditMask(C.Mask);
        H.Edit.SetSelStart(0);
        H.Type(C.Typed);
        EXPECT_EQ(H.Edit.Text(), C.Text) << C.Mask;
        EXPECT_EQ(H.Edit.EditText(), C.EditText) << C.Mask;
    }
}

TEST(MaskEdit, MaximumLengthCutsTypingAndPasting)
{
    THostedEdit H;
    H.Edit.SetMaxLength(4);
    H.Type("abcdef");
    EXPECT_EQ(H.Edit.Text(), "abcd");
    H.Edit.SetText("ab");
    // The caret goes behind "ab", so the paste appends; two of the four places are left and only
    // "12" gets in.
    H.Edit.SetSelStart(2);
    QApplication::clipboard()->setText("123456");
    H.Edit.Perform(WM_PASTE);
    EXPECT_EQ(H.Edit.Text(), "ab12");
    // A single-line edit pastes the first line only.
    H.Edit.SetMaxLength(0);
    H.Edit.SetText("");
    QApplication::clipboard()->setText("one\ntwo");
    H.Edit.Perform(WM_PASTE);
    EXPECT_EQ(H.Edit.Text(), "one");
}

TEST(MaskEdit, ReadOnlyRefusesChangesButCopies)
{
    THostedEdit H;
    H.Edit.SetText("keep");
    H.Edit.SetReadOnly(true);
    // With everything selected, any change that got through would show in the text, and the later
    // copy has something to take.
    H.Edit.SelectAll();
    H.Type("x");
    H.Edit.Perform(WM_CHAR, 8, 0);
    H.Edit.Perform(WM_KEYDOWN, VK_DELETE, 0);
    H.Edit.Perform(WM_CUT);
    // Emptied after the cut, so the "keep" found below can only have come from WM_COPY.
    QApplication::clipboard()->setText("");
    H.Edit.Perform(WM_COPY);
    EXPECT_EQ(H.Edit.Text(), "keep");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "keep");
}

TEST(MaskEdit, UndoIsOneStepAndATextSetByTheProgramClearsIt)
{
    THostedEdit H;
    H.Edit.SetText("start");
    EXPECT_FALSE(H.Edit.CanUndo());
    H.Edit.SelectAll();
    // Three keys over the selection make one step: undo goes straight back to "start", and a
    // second undo swaps "abc" in again.
    H.Type("abc");
    EXPECT_EQ(H.Edit.Text(), "abc");
    H.Edit.Perform(WM_UNDO);
    EXPECT_EQ(H.Edit.Text(), "start");
    H.Edit.Perform(WM_UNDO);
    EXPECT_EQ(H.Edit.Text(), "abc");
    H.Edit.SetText("new");
    EXPECT_FALSE(H.Edit.CanUndo());
    EXPECT_EQ(H.Edit.Perform(WM_UNDO), 0);
    EXPECT_EQ(H.Edit.Text(), "new");
}

TEST(MaskEdit, DiscardedCharacterDoesNotArriveAndANewKeyClearsTheMark)
{
    THostedEdit H;
    // The mark swallows one WM_CHAR. Type sends no WM_KEYDOWN, so "a" meets the mark and is lost,
    // and "b" arrives.
    DiscardPendingMessage(H.Edit.Handle(), WM_CHAR);
    H.Type("a");
    H.Type("b");
    EXPECT_EQ(H.Edit.Text(), "b");
    DiscardPendingMessage(H.Edit.Handle(), WM_CHAR);
    H.Edit.Perform(WM_KEYDOWN, 'C', 0);
    H.Type("c");
    EXPECT_EQ(H.Edit.Text(), "bc");
}

TEST(ListBox, PrefixSearchIgnoresCaseAndIntegralHeightKeepsWholeItems)
{
    QWidget Host;
    Host.resize(200, 200);
    TListBox L(nullptr);
    L.SetParentWidget(&Host);
    for (const char* S : {"Banana", "apple", "Apricot", "berry"}) L.Items()->Add(S);
    // The search begins after the given index, so -1 includes item 0. Items keep the order they
    // were added in.
    EXPECT_EQ(L.FindPrefix("AP", -1), 1);
    EXPECT_EQ(L.FindPrefix("ap", 1), 2);
    // From after the last match it wraps round to the top.
    EXPECT_EQ(L.FindPrefix("b", 3), 0);
    EXPECT_EQ(L.FindPrefix("zz", -1), -1);
    EXPECT_EQ(L.Perform(LB_SELECTSTRING, 65535, reinterpret_cast<LPARAM>("ber")), 3);
    EXPECT_EQ(L.ItemIndex(), 3);
    // No match leaves the selection as it was.
    L.Perform(LB_SELECTSTRING, 65535, reinterpret_cast<LPARAM>("q"));
    EXPECT_EQ(L.ItemIndex(), 3);

    L.SetIntegralHeight(true);
    // Three and a half items high: with items of 16, 56 is asked for and the client area comes to
    // 48.
    L.SetBounds(0, 0, 100, 3 * L.ItemHeight() + L.ItemHeight() / 2);
    EXPECT_EQ(L.ClientRect().Height(), 3 * L.ItemHeight());
    // Keys move the selection within the items.
    L.Perform(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(L.ItemIndex(), 0);
    // Up on the first item stays there; it neither wraps nor clears the selection.
    L.Perform(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(L.ItemIndex(), 0);
    L.Perform(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(L.ItemIndex(), 3);
}
