// Inspector descriptions: what a new inspector writes, what it never
// writes, and a configured one read back and written again byte for byte.
#include "inspector/Inspector.h"
#include "inspector/InspectorStreaming.h"

#include "grid/GridColumns.h"
#include "toolkit/Font.h"
#include "toolkit/Menus.h"
#include "toolkit/Streaming.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Parses the written text and returns the "Properties" object of the first TInspector listed
// directly under the root's "Components"; an inspector nested deeper is not searched for. Text
// that does not parse, or that holds no inspector, gives an empty object, so the callers'
// comparisons fail instead of crashing.
QJsonObject InspectorProperties(const std::string& Text)
{
    const QJsonObject Doc = QJsonDocument::fromJson(QByteArray::fromStdString(Text)).object();
    for (const QJsonValue V : Doc.value("Components").toArray())
        if (V.toObject().value("Class").toString() == "TInspector") return V.toObject().value("Properties").toObject();
    return {};
}

} // namespace

// Compares the whole property object, so one property too many fails the test just as a missing
// one does.
TEST(InspectorStreaming, NewInspectorWritesItsFontsAndBoundsOnly)
{
    RegisterInspectorClasses();
    TComponent Form(nullptr);
    auto* G = new TInspector(&Form);
    G->SetName("Inspector1");
    // The row count and the column width are changed on purpose: if either were stored, it would
    // show up as an extra key in the comparison below.
    G->Rows()->SetCount(20);
    G->Columns()->Items(0)->SetWidth(90);
    const QJsonObject P = InspectorProperties(WriteComponentText(&Form));
    // The fonts are always written (their colours differ from a new font's);
    // rows, columns, header and the rest the inspector keeps to itself.
    EXPECT_EQ(P, (QJsonObject{{"Left", 0},
                              {"Top", 0},
                              {"Width", 185},
                              {"Height", 105},
                              {"CategoryFont", QJsonObject{{"Color", "clPurple"}, {"Style", QJsonArray{"fsBold"}}}},
                              {"NameFont", QJsonObject{{"Color", "clBtnText"}}},
                              {"ShowCellTips", false},
                              {"ValueFont", QJsonObject{{"Color", "clNavy"}}}}));
}

// Writes a configured inspector, reads the text into a second, empty form and writes that again.
// Equal texts show that nothing was lost; the checks after them show that the values and handlers
// really work on the new inspector.
TEST(InspectorStreaming, ConfiguredInspectorRoundTrips)
{
    RegisterInspectorClasses();
    TEventHandlers Handlers;
    // These handlers give answers the first inspector's own lambdas do not: "x" for a cell's text
    // and true for row 4. Seeing them on the second inspector proves that its events were
    // connected by name.
    Handlers.Add<TGridTextEvent>("Inspector1GetCellText", [](TObject*, TGridCell, std::string& V) { V = "x"; });
    Handlers.Add<TInspectorCategoryRowEvent>("Inspector1GetCategoryRow",
                                             [](TObject*, int Row, bool& C) { C = Row == 4; });
    TEventBindings Bindings;
    TComponent Form(nullptr);
    Form.SetName("Form1");
    auto* G = new TInspector(&Form);
    G->SetName("Inspector1");
    G->SetAlign(alClient);
    G->SetParentColor(true);
    G->SetParentShowHint(false);
    G->SetShowHint(true);
    G->SetShowCellTips(true);
    G->SetAlwaysEdit(false);
    G->SetEndEllipsis(true);
    // Name, height, colour and style are all set, so all four are expected in the text, where a
    // new inspector's category font has just colour and style.
    TFont F;
    F.SetName("DejaVu Serif");
    F.SetHeight(-13);
    F.SetColor(clMaroon);
    F.SetStyle(TFontStyles{fsItalic});
    G->SetCategoryFont(&F);
    G->OnGetCellText = [](TObject*, TGridCell, std::string&) {};
    G->OnGetCategoryRow = [](TObject*, int, bool&) {};
    // The key is the component's name, a dot and the event; the value must match a name added to
    // Handlers, or reading could not find the function.
    Bindings.Bind("Inspector1.OnGetCellText", "Inspector1GetCellText");
    Bindings.Bind("Inspector1.OnGetCategoryRow", "Inspector1GetCategoryRow");

    const std::string Text = WriteComponentText(&Form, &Bindings);
    const QJsonObject P = InspectorProperties(Text);
    EXPECT_EQ(P.value("Align").toString(), "alClient");
    EXPECT_EQ(P.value("AlwaysEdit"), QJsonValue(false));
    EXPECT_EQ(P.value("EndEllipsis"), QJsonValue(true));
    EXPECT_EQ(P.value("ParentColor"), QJsonValue(true));
    EXPECT_FALSE(P.contains("Color")) << "a parent's colour is not stored";
    EXPECT_EQ(P.value("OnGetCategoryRow").toString(), "Inspector1GetCategoryRow");
    EXPECT_EQ(P.value("CategoryFont").toObject(),
              (QJsonObject{{"Color", "clMaroon"}, {"Height", -13}, {"Name", "DejaVu Serif"}, {"Style", QJsonArray{"fsItalic"}}}));

    // The second form starts unnamed and without components, and its bindings start empty, so
    // whatever it writes must have come from Text.
    TComponent Form2(nullptr);
    TEventBindings Bindings2;
    ReadComponentText(&Form2, Text, "inspector.json", &Handlers, &Bindings2);
    EXPECT_EQ(WriteComponentText(&Form2, &Bindings2), Text);
    auto* B = dynamic_cast<TInspector*>(Form2.FindComponent("Inspector1"));
    ASSERT_NE(B, nullptr);
    EXPECT_TRUE(B->CategoryFont()->Equals(F));
    EXPECT_FALSE(B->AlwaysEdit());
    EXPECT_TRUE(B->IsCategoryRow(4));
    EXPECT_EQ(B->Cells(1, 0), "x");
}

TEST(InspectorStreaming, UnpublishedPropertiesAreNotRead)
{
    RegisterInspectorClasses();
    // Written by hand, because the inspector's own output has no "Rows" to read back.
    const std::string Text = R"({"Class": "TComponent", "Name": "Form1", "Components": [
        {"Class": "TInspector", "Name": "Inspector1", "Properties": {"Rows": {"Count": 3}}}]})";
    TComponent Form(nullptr);
    try {
        ReadComponentText(&Form, Text, "bad.json");
        // Reached only if reading raises nothing; an exception of another type is not caught below
        // and fails the test too.
        FAIL() << "Rows was read";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.FileName(), "bad.json");
        EXPECT_NE(E.Path().find("Inspector1.Rows"), std::string::npos) << E.Path();
    }
}

// A pop-up menu and the drag events an inspector publishes are written by
// reference and by handler name, and read back onto the same menu and
// handlers.
TEST(InspectorStreaming, PopupMenuAndDragEventsRoundTrip)
{
    RegisterInspectorClasses();
    // Counts calls of the registered drop handler; the first inspector's own lambda leaves it at
    // 0.
    int Dropped = 0;
    TEventHandlers Handlers;
    Handlers.Add<TDragDropEvent>("Inspector1DragDrop", [&](TObject*, TObject*, int, int) { ++Dropped; });
    Handlers.Add<TDragOverEvent>("Inspector1DragOver",
                                 [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; });
    Handlers.Add<TStartDragEvent>("Inspector1StartDrag", [](TObject*, TObject*&) {});
    TEventBindings Bindings;
    TComponent Form(nullptr);
    Form.SetName("Form1");
    // The menu needs a name and the same form as the inspector, since the text refers to it by
    // that name.
    auto* Menu = new TPopupMenu(&Form);
    Menu->SetName("PopupMenu1");
    auto* G = new TInspector(&Form);
    G->SetName("Inspector1");
    G->SetPopupMenu(Menu);
    G->OnDragDrop = [](TObject*, TObject*, int, int) {};
    G->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {};
    G->OnStartDrag = [](TObject*, TObject*&) {};
    Bindings.Bind("Inspector1.OnDragDrop", "Inspector1DragDrop");
    Bindings.Bind("Inspector1.OnDragOver", "Inspector1DragOver");
    Bindings.Bind("Inspector1.OnStartDrag", "Inspector1StartDrag");

    const std::string Text = WriteComponentText(&Form, &Bindings);
    const QJsonObject P = InspectorProperties(Text);
    EXPECT_EQ(P.value("PopupMenu").toString(), "PopupMenu1");
    EXPECT_EQ(P.value("OnDragDrop").toString(), "Inspector1DragDrop");
    EXPECT_EQ(P.value("OnDragOver").toString(), "Inspector1DragOver");
    EXPECT_EQ(P.value("OnStartDrag").toString(), "Inspector1StartDrag");

    TComponent Form2(nullptr);
    TEventBindings Bindings2;
    ReadComponentText(&Form2, Text, "inspector.json", &Handlers, &Bindings2);
    EXPECT_EQ(WriteComponentText(&Form2, &Bindings2), Text);
    auto* B = dynamic_cast<TInspector*>(Form2.FindComponent("Inspector1"));
    ASSERT_NE(B, nullptr);
    // The menu must be the second form's own, not the first form's menu of the same name.
    EXPECT_EQ(B->PopupMenu(), Form2.FindComponent("PopupMenu1"));
    ASSERT_TRUE(B->OnDragDrop);
    // Called directly, without a real drag: one call takes Dropped from 0 to 1.
    B->OnDragDrop(B, nullptr, 1, 1);
    EXPECT_EQ(Dropped, 1);
}
