// Grid descriptions: a grid with columns, a three-level header, fixed
// settings, an image list reference and an event binding is written and
// read back equal, and nothing at its default is written.
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridStreaming.h"
#include "grid/GridView.h"
#include "toolkit/ImageList.h"
#include "toolkit/Menus.h"
#include "toolkit/Streaming.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <regex>

namespace {

// Malformed text does not stop here: QJsonDocument::fromJson gives a null document, whose object()
// is empty, so the caller's expectations fail on missing keys.
QJsonObject Parse(const std::string& Text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(Text)).object();
}

// Looks only at the direct children of the root component and takes the first grid it meets; a
// document without one gives an empty object.
QJsonObject GridProperties(const QJsonObject& Doc)
{
    for (const QJsonValue V : Doc.value("Components").toArray())
        if (V.toObject().value("Class").toString() == "TGridView") return V.toObject().value("Properties").toObject();
    return {};
}

// Returns the new section so that the caller can nest more under it through Sections() or set what
// this helper does not.
TGridHeaderSection* AddSection(TGridHeaderSections* To, const std::string& Caption, TAlignment A = taLeftJustify)
{
    TGridHeaderSection* S = To->Add();
    S->SetCaption(Caption);
    S->SetAlignment(A);
    return S;
}

// "Caption(child, child)" of a section tree, with widths of the leaves.
std::string Tree(const TGridHeaderSections* Sections)
{
    std::string R;
    for (int I = 0; I < Sections->Count(); ++I) {
        const TGridHeaderSection* S = Sections->Items(I);
        if (I > 0) R += ", ";
        R += S->Caption();
        // A parent shows its children in brackets and a leaf its width, so the first group of
        // Build starts as "0 - 1(0:64, 1:100". Two trees with equal strings agree in nesting,
        // order, captions and leaf widths.
        if (S->HasSections()) R += "(" + Tree(S->Sections()) + ")";
        else R += ":" + std::to_string(S->Width());
        // The suffixes appear only for settings other than left alignment and no wrapping; the
        // alignment is printed as its enum number.
        if (S->Alignment() != taLeftJustify) R += "/" + std::to_string(S->Alignment());
        if (S->WordWrap()) R += "/wrap";
    }
    return R;
}

// Handlers maps handler names to callables and is used when reading; Bindings maps an event's path
// to a handler name and is used when writing. A test that calls Build must pass Bindings to the
// writer for the event to appear in the text.
class GridStreamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reading creates components from the class names in the text, so the grid classes are
        // registered first. This runs before each test of the fixture, so registering again in the
        // same process has to work.
        RegisterGridClasses();
        // Joins column and row without a separator, so cell (4, 3) reads "43". That differs from
        // the "unnamed" Build's own lambda gives, which shows which of the two answers.
        Handlers.Add<TGridTextEvent>("GridView1GetCellText", [](TObject*, TGridCell Cell, std::string& Value) {
            Value = std::to_string(Cell.Col) + std::to_string(Cell.Row);
        });
    }

    // The demonstration grid's settings, with a few more that have stored
    // rules of their own.
    void Build(TComponent* Form)
    {
        // The names matter: references and event paths in the text are written by name, such as
        // "ImageList1" and "GridView1.OnGetCellText".
        Form->SetName("Form1");
        auto* Images = new TImageList(Form);
        Images->SetName("ImageList1");
        auto* G = new TGridView(Form);
        G->SetName("GridView1");
        G->SetAllowEdit(true);
        G->SetHideSelection(true);
        G->SetImageHighlight(false);
        G->SetShowCellTips(true);
        G->SetGridStyle(TGridStyles{gsHorzLine, gsVertLine, gsDotLines});
        G->SetGridColor(RGB(10, 20, 30));
        G->SetImages(Images);
        G->HorzScrollBar()->SetTracking(false);
        G->Rows()->SetCount(20);
        G->Rows()->SetHeight(18);
        struct TCol {
            TAlignment Alignment;
            bool ReadOnly;
            int Width;
            bool WantReturns;
        };
        // 64 is the default width and is not written; columns 1 and 4 at 100 are the ones that
        // store a width from this table.
        const TCol Cols[10] = {{taLeftJustify, false, 64, false}, {taRightJustify, true, 100, false},
                               {taCenter, true, 64, false},       {taCenter, false, 64, true},
                               {taLeftJustify, false, 100, false}, {taLeftJustify, false, 64, false},
                               {taLeftJustify, false, 64, false}, {taLeftJustify, false, 64, false},
                               {taLeftJustify, false, 64, false}, {taLeftJustify, false, 64, false}};
        for (int I = 0; I < 10; ++I) {
            TCustomGridColumn* C = G->Columns()->Add();
            C->SetCaption(std::to_string(I));
            C->SetAlignment(Cols[I].Alignment);
            C->SetReadOnly(Cols[I].ReadOnly);
            C->SetWidth(Cols[I].Width);
            C->SetWantReturns(Cols[I].WantReturns);
        }
        // The limit lies below the 64 set in the loop and pulls the column's width down to 50, so
        // this column stores both MaxWidth and DefWidth.
        G->Columns()->Items(6)->SetMaxWidth(50);
        G->Columns()->Items(7)->SetVisible(false);
        G->Columns()->Items(8)->PickList()->Add("one");
        G->Columns()->Items(8)->PickList()->Add("two");
        G->Fixed()->SetCount(2);
        G->Fixed()->SetFlat(false);
        G->Fixed()->SetColor(clInfoBk);
        TFont Bold;
        Bold.SetStyle(TFontStyles{fsBold});
        // A font of its own ends the header's use of the grid's font, which is why the round trip
        // expects GridFont to be written as false.
        G->Header()->SetFont(&Bold);
        TGridHeaderSections* Top = G->Header()->Sections();
        Top->BeginUpdate();
        // Starts from an empty tree, so that the leaves added below pair with the columns from
        // left to right: two under "0 - 1", three under "2-4" and five at the top make ten for ten
        // columns.
        Top->Clear();
        TGridHeaderSection* S01 = AddSection(Top, "0 - 1");
        AddSection(S01->Sections(), "0");
        AddSection(S01->Sections(), "1", taRightJustify);
        TGridHeaderSection* S24 = AddSection(Top, "2-4");
        TGridHeaderSection* S23 = AddSection(S24->Sections(), "2", taCenter);
        AddSection(S23->Sections(), "2", taCenter);
        AddSection(S23->Sections(), "Multiline text", taCenter);
        AddSection(S24->Sections(), "Intergers");
        AddSection(Top, "This is long text")->SetWordWrap(true);
        AddSection(Top, "WordWrap disabled");
        for (int I = 7; I <= 9; ++I) AddSection(Top, std::to_string(I));
        Top->EndUpdate();
        // Done once all ten leaves stand over their columns. No section gets a width by hand here;
        // the 100 expected for leaf "1" is the width of column 1.
        G->Header()->SetSynchronized(true);
        // The writer stores the bound name, since a lambda has none to write. The lambda set next
        // stays with this grid; the grid read back gets the handler registered under the name.
        Bindings.Bind("GridView1.OnGetCellText", "GridView1GetCellText");
        G->OnGetCellText = [](TObject*, TGridCell, std::string& Value) { Value = "unnamed"; };
    }

    TEventHandlers Handlers;
    // Filled by Build. The drag test declares a local of the same name, which hides this one.
    TEventBindings Bindings;
};

// Compares the whole property object and not single keys, so one more property written for an
// untouched grid fails the test.
TEST_F(GridStreamingTest, NewGridWritesOnlyWhatIsAlwaysStored)
{
    TComponent Form(nullptr);
    auto* G = new TGridView(&Form);
    G->SetName("GridView1");
    const QJsonObject P = GridProperties(Parse(WriteComponentText(&Form)));
    // Bounds have no default, ShowCellTips and the header's Synchronized are
    // declared without one; everything else is at its default.
    EXPECT_EQ(P, (QJsonObject{{"Left", 0}, {"Top", 0}, {"Width", 185}, {"Height", 105}, {"ShowCellTips", false},
                              {"Header", QJsonObject{{"Synchronized", true}}}}));
}

// Checks in three steps: the written JSON has the expected keys, reading it and writing again
// gives the same text, and the grid read back equals the first one property by property.
TEST_F(GridStreamingTest, ConfiguredGridRoundTrips)
{
    TComponent Form(nullptr);
    Build(&Form);
    const std::string Text = WriteComponentText(&Form, &Bindings);
    const QJsonObject P = GridProperties(Parse(Text));

    // Spot checks of what is written, and of what is not.
    EXPECT_EQ(P.value("Images").toString(), "ImageList1");
    EXPECT_EQ(P.value("OnGetCellText").toString(), "GridView1GetCellText");
    EXPECT_EQ(P.value("GridStyle").toArray(), (QJsonArray{"gsHorzLine", "gsVertLine", "gsDotLines"}));
    EXPECT_EQ(P.value("GridColor").toInteger(), RGB(10, 20, 30));
    // Only the changed setting of a nested object is written, and an object with all settings at
    // their defaults, like the vertical bar, is left out whole.
    EXPECT_EQ(P.value("HorzScrollBar").toObject(), (QJsonObject{{"Tracking", false}}));
    EXPECT_FALSE(P.contains("VertScrollBar"));
    EXPECT_EQ(P.value("Rows").toObject(), (QJsonObject{{"Count", 20}, {"Height", 18}}));
    EXPECT_EQ(P.value("Fixed").toObject(), (QJsonObject{{"Color", "clInfoBk"}, {"Count", 2}, {"Flat", false}}));
    const QJsonArray Cols = P.value("Columns").toArray();
    ASSERT_EQ(Cols.size(), 10);
    // Column 0 is left-aligned, editable and 64 wide, all defaults, so only its caption remains.
    EXPECT_EQ(Cols[0].toObject(), (QJsonObject{{"Caption", "0"}}));
    // QJsonObject equality ignores the order of keys; the order is covered by the comparison of
    // the full texts further down.
    EXPECT_EQ(Cols[1].toObject(),
              (QJsonObject{{"Alignment", "taRightJustify"}, {"Caption", "1"}, {"ReadOnly", true}, {"DefWidth", 100}}));
    EXPECT_EQ(Cols[3].toObject(), (QJsonObject{{"Alignment", "taCenter"}, {"Caption", "3"}, {"WantReturns", true}}));
    EXPECT_EQ(Cols[6].toObject(), (QJsonObject{{"Caption", "6"}, {"MaxWidth", 50}, {"DefWidth", 50}}));
    EXPECT_EQ(Cols[7].toObject(), (QJsonObject{{"Caption", "7"}, {"Visible", false}}));
    EXPECT_EQ(Cols[8].toObject(), (QJsonObject{{"Caption", "8"}, {"PickList", QJsonArray{"one", "two"}}}));
    const QJsonObject H = P.value("Header").toObject();
    EXPECT_EQ(H.value("Font").toObject(), (QJsonObject{{"Style", QJsonArray{"fsBold"}}}));
    EXPECT_EQ(H.value("GridFont"), QJsonValue(false));
    EXPECT_EQ(H.value("Synchronized"), QJsonValue(true));
    const QJsonArray Top = H.value("Sections").toArray();
    // Stops the test on a wrong count, since the first section is indexed next.
    ASSERT_EQ(Top.size(), 7);
    // A parent writes no width; a leaf over a 64-pixel column writes none either.
    EXPECT_EQ(Top[0].toObject(),
              (QJsonObject{{"Caption", "0 - 1"},
                           {"Sections", QJsonArray{QJsonObject{{"Caption", "0"}},
                                                   QJsonObject{{"Alignment", "taRightJustify"},
                                                               {"Caption", "1"},
                                                               {"Width", 100}}}}}));

    TComponent Form2(nullptr);
    TEventBindings Bindings2;
    // Bindings2 starts empty and is filled by the read with the event names it meets. The second
    // write needs them to put OnGetCellText back into the text.
    ReadComponentText(&Form2, Text, "grid.json", &Handlers, &Bindings2);
    EXPECT_EQ(WriteComponentText(&Form2, &Bindings2), Text);

    auto* A = static_cast<TGridView*>(Form.FindComponent("GridView1"));
    // The reader chose this object's class from the text, so the cast is checked, and the test
    // ends if the grid is missing or of another class.
    auto* B = dynamic_cast<TGridView*>(Form2.FindComponent("GridView1"));
    ASSERT_NE(B, nullptr);
    // The reference must lead to the image list of the new form, not to the one of the form that
    // was written.
    EXPECT_EQ(B->Images(), Form2.FindComponent("ImageList1"));
    EXPECT_FALSE(B->ComponentState().Contains(csLoading));
    EXPECT_EQ(Tree(B->Header()->Sections()), Tree(A->Header()->Sections()));
    // Levels count from zero: "2-4" is at 0, "2" below it at 1 and its leaves at 2.
    EXPECT_EQ(B->Header()->MaxLevel(), 2);
    // Walks "2-4", then "2", then "Multiline text". Three leaves come before it, two under "0 - 1"
    // and one beside it, so it stands over column 3.
    EXPECT_EQ(B->Header()->Sections()->Items(1)->Sections()->Items(0)->Sections()->Items(1)->ColumnIndex(), 3);
    ASSERT_EQ(B->Columns()->Count(), 10);
    for (int I = 0; I < 10; ++I) {
        SCOPED_TRACE(I);
        const TCustomGridColumn* CA = A->Columns()->Items(I);
        const TCustomGridColumn* CB = B->Columns()->Items(I);
        EXPECT_EQ(CB->Caption(), CA->Caption());
        EXPECT_EQ(CB->Alignment(), CA->Alignment());
        EXPECT_EQ(CB->DefWidth(), CA->DefWidth());
        EXPECT_EQ(CB->MaxWidth(), CA->MaxWidth());
        EXPECT_EQ(CB->Visible(), CA->Visible());
        EXPECT_EQ(CB->ReadOnly(), CA->ReadOnly());
        EXPECT_EQ(CB->WantReturns(), CA->WantReturns());
        EXPECT_EQ(CB->PickListCount(), CA->PickListCount());
    }
    EXPECT_EQ(B->Fixed()->Count(), 2);
    EXPECT_FALSE(B->Fixed()->Flat());
    EXPECT_FALSE(B->Header()->Flat());   // a raised fixed area raises the header
    EXPECT_EQ(B->Fixed()->Color(), clInfoBk);
    EXPECT_TRUE(B->Header()->Font()->Style().Contains(fsBold));
    EXPECT_EQ(B->Rows()->Count(), 20);
    EXPECT_EQ(B->Rows()->Height(), 18);
    EXPECT_TRUE(B->AllowEdit());
    EXPECT_TRUE(B->ShowCellTips());
    EXPECT_EQ(B->Cells(4, 3), "43");   // the bound handler answers
}

// The old key Multiline is read into WantReturns and not written again. Width limits win over the
// stored width: 500 with a maximum of 300 becomes 300, and 5 with a minimum of 20 becomes 20.
TEST_F(GridStreamingTest, ColumnReadsLegacyMultilineAndClampsWidthByLimits)
{
    // DefWidth sorts before the limits in the document, but is applied
    // after them.
    const std::string Text = R"({"Class": "TComponent", "Components": [{"Class": "TGridView", "Name": "G",
        "Properties": {"Columns": [{"Multiline": true}, {"DefWidth": 500, "MaxWidth": 300, "MinWidth": 20},
                                   {"DefWidth": 5, "MinWidth": 20}]}}]})";
    TComponent Form(nullptr);
    ReadComponentText(&Form, Text, "old.json");
    auto* G = static_cast<TGridView*>(Form.FindComponent("G"));
    ASSERT_EQ(G->Columns()->Count(), 3);
    EXPECT_TRUE(G->Columns()->Items(0)->WantReturns());
    EXPECT_EQ(G->Columns()->Items(1)->DefWidth(), 300);
    EXPECT_EQ(G->Columns()->Items(2)->DefWidth(), 20);
    EXPECT_EQ(WriteComponentText(&Form).find("Multiline"), std::string::npos);

    try {
        ReadComponentText(&Form, R"({"Class": "TComponent", "Components": [{"Class": "TGridView", "Name": "H",
            "Properties": {"Columns": [{}, {}, {"Width": "wide"}]}}]})", "demo/Form1.json");
        ADD_FAILURE() << "accepted";
    } catch (const EReadError& E) {
        // The message leads from the file through the component's name to the property; the index
        // counts from zero, so the third column is [2].
        EXPECT_STREQ(E.what(), "demo/Form1.json: H.Columns[2].Width: expected an integer, not a string");
    }
    // A failed read leaves nothing behind: the component it had begun is gone from the form, which
    // already held "G" from the first read.
    EXPECT_EQ(Form.FindComponent("H"), nullptr);
}

// Reading is all or nothing: each changed description either yields both components or throws
// EReadError and leaves the holder empty. An exception of another type is not caught here and
// fails the test.
TEST_F(GridStreamingTest, MutatedGridDescriptionsReadWholeOrFailCleanly)
{
    // Every value of a full grid description in turn takes a hostile one:
    // huge and negative numbers, wrong kinds, names of other components.
    TComponent Form(nullptr);
    Build(&Form);
    const std::string Text = WriteComponentText(&Form, &Bindings);
    std::vector<std::pair<size_t, size_t>> Values;   // offset and length of each value
    // Group 1 holds the value without the colon and space before it, so its position and length
    // mark just the text to replace. Bare strings inside arrays follow no key and are not matched.
    const std::regex ValueRe(R"(: ("[^"]*"|-?[0-9]+|true|false))");
    for (auto It = std::sregex_iterator(Text.begin(), Text.end(), ValueRe); It != std::sregex_iterator(); ++It)
        Values.emplace_back(static_cast<size_t>(It->position(1)), static_cast<size_t>(It->length(1)));
    ASSERT_GT(Values.size(), 50u);
    const char* const Pool[] = {"-2147483648", "2147483647", "-1", "0", "100000", "true", "null", "[]", "{}",
                                "\"GridView1\"", "\"ImageList1\"", "\"\"", "[\"gsDotLines\"]", "[{}]"};
    // The fixed seed and the plain remainder below give the same choices on every run and
    // platform, so a failure can be repeated.
    std::mt19937 Rng(7u);
    int Accepted = 0, Refused = 0;
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < 600; ++I) {
        // Turns a reader that labours over a huge count into a failure with the number of
        // descriptions done, instead of a very long run.
        if (std::chrono::steady_clock::now() - Start > std::chrono::seconds(10)) {
            ADD_FAILURE() << "time budget spent after " << I << " descriptions";
            break;
        }
        // Goes through the values in order and starts again after the last, with a new random
        // replacement on each pass.
        const auto& V = Values[static_cast<size_t>(I) % Values.size()];
        std::string Mutated = Text;
        // Works on a fresh copy each time: the offsets belong to the unchanged text, and exactly
        // one value differs from a valid description.
        Mutated.replace(V.first, V.second, Pool[Rng() % std::size(Pool)]);
        TComponent Holder(nullptr);
        try {
            ReadComponentText(&Holder, Mutated, "grid.json", &Handlers);
            ++Accepted;
            EXPECT_EQ(Holder.ComponentCount(), 2);   // the image list and the grid
        } catch (const EReadError& E) {
            ++Refused;
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the file name.
            EXPECT_EQ(std::string(E.what()).rfind("grid.json: ", 0), 0u) << E.what();
            EXPECT_EQ(Holder.ComponentCount(), 0);
        }
    }
    // Both counts must be well above zero, or a reader that refuses everything, or accepts
    // everything, would pass the loop.
    EXPECT_GT(Accepted, 50);
    EXPECT_GT(Refused, 50);
}

} // namespace

// The drag settings, the pop-up menu (a reference by name) and the drag
// events are stored when they differ from the defaults and read back.
TEST_F(GridStreamingTest, DragSettingsPopupMenuAndDragEventsRoundTrip)
{
    Handlers.Add<TDragDropEvent>("GridView1DragDrop", [](TObject*, TObject*, int, int) {});
    // Sets Accept so that a call can tell this handler from the empty one assigned to the grid
    // that is written.
    Handlers.Add<TDragOverEvent>("GridView1DragOver", [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; });
    Handlers.Add<TEndDragEvent>("GridView1EndDrag", [](TObject*, TObject*, int, int) {});
    Handlers.Add<TStartDragEvent>("GridView1StartDrag", [](TObject*, TObject*&) {});

    TComponent Plain(nullptr);
    Plain.SetName("Form1");
    (new TGridView(&Plain))->SetName("GridView1");
    const QJsonObject D = GridProperties(Parse(WriteComponentText(&Plain, nullptr)));
    EXPECT_FALSE(D.contains("DragCursor"));
    EXPECT_FALSE(D.contains("DragMode"));
    EXPECT_FALSE(D.contains("PopupMenu"));
    // The text shows only that the default is not written, so its value is asked of a new grid.
    EXPECT_EQ(TGridView(nullptr).DragCursor(), -12);

    TComponent Form(nullptr);
    Form.SetName("Form1");
    auto* Menu = new TPopupMenu(&Form);
    Menu->SetName("PopupMenu1");
    auto* G = new TGridView(&Form);
    G->SetName("GridView1");
    G->SetDragMode(dmAutomatic);
    G->SetDragCursor(crHandPoint);
    G->SetPopupMenu(Menu);
    G->OnDragDrop = [](TObject*, TObject*, int, int) {};
    G->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {};
    G->OnEndDrag = [](TObject*, TObject*, int, int) {};
    G->OnStartDrag = [](TObject*, TObject*&) {};
    // Local to this test, which does not use Build; each event set above needs its path bound here
    // to be written by name.
    TEventBindings Bindings;
    Bindings.Bind("GridView1.OnDragDrop", "GridView1DragDrop");
    Bindings.Bind("GridView1.OnDragOver", "GridView1DragOver");
    Bindings.Bind("GridView1.OnEndDrag", "GridView1EndDrag");
    Bindings.Bind("GridView1.OnStartDrag", "GridView1StartDrag");
    const std::string Text = WriteComponentText(&Form, &Bindings);
    const QJsonObject P = GridProperties(Parse(Text));
    EXPECT_EQ(P.value("DragMode").toString(), "dmAutomatic");
    // The cursor is stored as a number, while the drag mode is stored by its enum name.
    EXPECT_EQ(P.value("DragCursor").toInteger(), crHandPoint);
    EXPECT_EQ(P.value("PopupMenu").toString(), "PopupMenu1");
    EXPECT_EQ(P.value("OnDragOver").toString(), "GridView1DragOver");
    EXPECT_EQ(P.value("OnStartDrag").toString(), "GridView1StartDrag");

    TComponent Form2(nullptr);
    TEventBindings Bindings2;
    ReadComponentText(&Form2, Text, "grid.json", &Handlers, &Bindings2);
    EXPECT_EQ(WriteComponentText(&Form2, &Bindings2), Text);
    auto* B = dynamic_cast<TGridView*>(Form2.FindComponent("GridView1"));
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->DragMode(), dmAutomatic);
    EXPECT_EQ(B->DragCursor(), crHandPoint);
    // The menu, like the image list, must be the new form's own, found by its name while reading.
    EXPECT_EQ(static_cast<TComponent*>(B->PopupMenu()), Form2.FindComponent("PopupMenu1"));
    // The event is called below, so the test ends here if it was not bound.
    ASSERT_TRUE(static_cast<bool>(B->OnDragOver));
    bool Accept = false;
    // Accept goes in false, and only the registered handler turns it true.
    B->OnDragOver(B, nullptr, 0, 0, dsDragMove, Accept);
    EXPECT_TRUE(Accept) << "the bound handler answers";
    // The other three handlers do nothing that could be observed, so it is enough that they are
    // set.
    EXPECT_TRUE(static_cast<bool>(B->OnDragDrop) && static_cast<bool>(B->OnEndDrag) && static_cast<bool>(B->OnStartDrag));
}
