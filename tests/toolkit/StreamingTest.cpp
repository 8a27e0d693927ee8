// Form descriptions with small toolkit-only classes: what is written, the
// round trip, the reading order and loading steps, event binding, legacy
// properties and the refusal of bad descriptions.
#include "StreamingTestClasses.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Malformed text gives a null document whose object() is empty, so broken JSON from the writer
// shows up as failed comparisons of values, not as an exception.
QJsonObject Parse(const std::string& Text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(Text)).object();
}

// Looks only at the direct entries of Root's "Components", so a nested component has to be reached
// step by step. Without a match the result is an empty object, on which a further value() lookup
// gives undefined.
QJsonObject ComponentEntry(const QJsonObject& Root, const QString& Name)
{
    for (const QJsonValue V : Root.value("Components").toArray())
        if (V.toObject().value("Name").toString() == Name) return V.toObject();
    return {};
}

class StreamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is one static vector shared by the whole test program. It is cleared here
        // because creating and loading components in an earlier test has already filled it.
        RegisterTestClasses();
        TestLog().clear();
        // Handlers are stored with their event type as well as their name. That is how
        // "CompChange" can be found for OnText and still be refused as not fitting, while an
        // unregistered name gives a different error.
        Handlers.Add<TNotifyEvent>("CompChange", [this](TObject* Sender) {
            Calls.push_back("CompChange " + static_cast<TComponent*>(Sender)->Name());
        });
        Handlers.Add<TTestTextEvent>("CompText", [this](TObject*, int Index, std::string& Value) {
            Value = "text " + std::to_string(Index);
        });
        Handlers.Add<TNotifyEvent>("FormCreate", [this](TObject*) { Calls.push_back("FormCreate"); });
    }

    // A form with two components that refer to each other, items with a
    // nested collection, a font, a set, an enum, colours and events.
    std::unique_ptr<TTestForm> MakeForm()
    {
        auto F = std::make_unique<TTestForm>(nullptr);
        F->SetName("Form1");
        F->SetCaption("Hello, \xC3\xA9t\xC3\xA9");   // UTF-8 survives
        // F owns the components made with new here and frees them with itself; the raw pointers
        // only serve to fill them in.
        auto* A = new TTestComp(F.get());
        A->SetName("A");
        A->SetCount(7);
        A->SetEnabled(false);
        A->SetKind(tkLarge);
        A->SetOptions(TTestOptions{toSecond, toThird});
        A->SetColor(clBtnFace);
        // A font change fires the font's OnChange, which TTestComp uses to clear ParentFont. That
        // is why both "Font" and "ParentFont" turn up in the written properties, although this
        // code never calls SetParentFont.
        A->Font()->SetHeight(-15);
        A->Font()->SetStyle(TFontStyles{fsBold});
        auto* It0 = static_cast<TTestItem*>(A->Items()->Add());
        It0->SetCaption("first");
        It0->SetMinWidth(100);
        // 150 lies between the limits 100 and 10000, so the clamp in SetDefWidth leaves it alone
        // and the written value can be compared directly.
        It0->SetDefWidth(150);
        It0->SetAlignment(taCenter);
        static_cast<TTestSub*>(It0->Subs()->Add())->SetCaption("sub 0");
        static_cast<TTestSub*>(It0->Subs()->Add())->SetCaption("sub 1");
        A->Items()->Add();   // an item at its defaults
        auto* It2 = static_cast<TTestItem*>(A->Items()->Add());
        TStringList L;
        L.Add("x");
        L.Add("y");
        // SetPickList assigns the strings to a list of the item's own, so the local L may go out
        // of scope when MakeForm returns.
        It2->SetPickList(&L);
        auto* B = new TTestComp(F.get());
        B->SetName("B");
        B->SetColor(RGB(1, 2, 3));
        // The references form a cycle, so in whichever order a reader makes the two components,
        // one of them names a partner that does not exist yet.
        A->SetBuddy(B);
        B->SetBuddy(A);
        return F;
    }

    TEventHandlers Handlers;
    // Filled by CompChange and FormCreate only. CompText leaves no entry here, because it answers
    // through its Value parameter.
    std::vector<std::string> Calls;
};

TEST_F(StreamingTest, WritesOnlyWhatDiffersFromTheDefaults)
{
    auto F = MakeForm();
    auto* Plain = new TTestComp(F.get());
    Plain->SetName("Plain");
    const QJsonObject Doc = Parse(WriteComponentText(F.get()));

    EXPECT_EQ(Doc.value("Class").toString(), "TTestForm");
    EXPECT_EQ(Doc.value("Name").toString(), "Form1");
    // A component at its defaults is just its class and name; its font is
    // not written while it follows the parent font.
    EXPECT_EQ(ComponentEntry(Doc, "Plain"), (QJsonObject{{"Class", "TTestComp"}, {"Name", "Plain"}}));

    const QJsonObject A = ComponentEntry(Doc, "A").value("Properties").toObject();
    // keys() returns the names sorted, so this list is alphabetical and says nothing about the
    // stream order. Caption is absent because it is still empty, and ParentFont is present because
    // it became false.
    EXPECT_EQ(A.keys(), (QStringList{"Buddy", "Color", "Count", "Enabled", "Font", "Items", "Kind", "Options",
                                     "ParentFont"}));
    EXPECT_EQ(A.value("Buddy").toString(), "B");
    EXPECT_EQ(A.value("Color").toString(), "clBtnFace");
    EXPECT_EQ(A.value("Kind").toString(), "tkLarge");
    EXPECT_EQ(A.value("Options").toArray(), (QJsonArray{"toSecond", "toThird"}));
    // The font holds only what differs from a new font.
    EXPECT_EQ(A.value("Font").toObject(), (QJsonObject{{"Height", -15}, {"Style", QJsonArray{"fsBold"}}}));

    const QJsonArray Items = A.value("Items").toArray();
    ASSERT_EQ(Items.size(), 3);
    // MaxWidth and WantReturns are missing because they still hold their registered defaults.
    // Comparing the whole object, not single keys, also catches a property that is written without
    // need.
    EXPECT_EQ(Items[0].toObject(), (QJsonObject{{"Alignment", "taCenter"},
                                                {"Caption", "first"},
                                                {"MinWidth", 100},
                                                {"DefWidth", 150},
                                                {"Subs", QJsonArray{QJsonObject{{"Caption", "sub 0"}},
                                                                    QJsonObject{{"Caption", "sub 1"}}}}}));
    EXPECT_EQ(Items[1].toObject(), QJsonObject{});   // kept, to keep the count
    EXPECT_EQ(Items[2].toObject(), (QJsonObject{{"PickList", QJsonArray{"x", "y"}}}));

    // A colour without a name is its number.
    EXPECT_EQ(ComponentEntry(Doc, "B").value("Properties").toObject().value("Color").toInteger(), RGB(1, 2, 3));
}

TEST_F(StreamingTest, RoundTripRebuildsTheSameTree)
{
    auto F = MakeForm();
    const std::string Text = WriteComponentText(F.get());

    TTestForm G(nullptr);
    ReadComponentText(&G, Text, "form.json");
    // Equal texts alone would not reveal a property that the writer and the reader both drop, so
    // the checks below look at the rebuilt objects themselves.
    EXPECT_EQ(WriteComponentText(&G), Text);

    EXPECT_EQ(G.Name(), "Form1");
    EXPECT_EQ(G.Caption(), F->Caption());
    ASSERT_EQ(G.ComponentCount(), 2);
    auto* A = dynamic_cast<TTestComp*>(G.FindComponent("A"));
    auto* B = dynamic_cast<TTestComp*>(G.FindComponent("B"));
    ASSERT_NE(A, nullptr);
    ASSERT_NE(B, nullptr);
    // The pointers must lead to the new components inside G, not to those of F, which is still
    // alive here.
    EXPECT_EQ(A->Buddy(), B);
    EXPECT_EQ(B->Buddy(), A);
    EXPECT_EQ(A->Count(), 7);
    EXPECT_FALSE(A->Enabled());
    EXPECT_EQ(A->Options(), (TTestOptions{toSecond, toThird}));
    EXPECT_EQ(A->Font()->Height(), -15);
    EXPECT_FALSE(A->ParentFont());
    EXPECT_EQ(B->Color(), RGB(1, 2, 3));
    ASSERT_EQ(A->Items()->Count(), 3);
    EXPECT_EQ(A->Items()->Item(0)->DefWidth(), 150);
    ASSERT_EQ(A->Items()->Item(0)->Subs()->Count(), 2);
    EXPECT_EQ(static_cast<TTestSub*>(A->Items()->Item(0)->Subs()->Items(1))->Caption(), "sub 1");
    ASSERT_NE(A->Items()->Item(2)->PickList(), nullptr);
    EXPECT_EQ(A->Items()->Item(2)->PickList()->Text(), "x\ny\n");
    // The collection was filled inside one update bracket.
    EXPECT_EQ(A->Items()->UpdateReports, 1);
}

TEST_F(StreamingTest, NestedComponentsGoToTheirContainer)
{
    TTestForm F(nullptr);
    F.SetName("Form1");
    auto* Panel = new TTestPanel(&F);
    Panel->SetName("Panel1");
    auto* Inner = new TTestPanel(&F);
    Inner->SetName("Inner");
    // Inner and Leaf are owned by F like the others. Only Parent, which the writer asks for
    // through the registered ContainerOf function, makes them nest in the description.
    Inner->SetParent(Panel);
    auto* Leaf = new TTestComp(&F);
    Leaf->SetName("Leaf");
    Leaf->SetParent(Inner);
    auto* Loose = new TTestComp(&F);
    Loose->SetName("Loose");
    const std::string Text = WriteComponentText(&F);

    const QJsonObject Doc = Parse(Text);
    // Four components are owned by F, but only Panel1 and Loose have no parent, so only these two
    // stand at the top level.
    ASSERT_EQ(Doc.value("Components").toArray().size(), 2);
    const QJsonObject P = ComponentEntry(Doc, "Panel1");
    ASSERT_EQ(P.value("Components").toArray().size(), 1);
    EXPECT_EQ(P.value("Components")[0].toObject().value("Components")[0].toObject().value("Name").toString(), "Leaf");

    TTestForm G(nullptr);
    ReadComponentText(&G, Text, "form.json");
    ASSERT_EQ(G.ComponentCount(), 4);   // all owned by the root
    EXPECT_EQ(static_cast<TTestComp*>(G.FindComponent("Inner"))->Parent(), G.FindComponent("Panel1"));
    EXPECT_EQ(static_cast<TTestComp*>(G.FindComponent("Leaf"))->Parent(), G.FindComponent("Inner"));
    // A component listed directly under the root gets no parent; SetParent is called by the
    // panel's InsertChild function for nested entries.
    EXPECT_EQ(static_cast<TTestComp*>(G.FindComponent("Loose"))->Parent(), nullptr);
    EXPECT_EQ(WriteComponentText(&G), Text);
}

TEST_F(StreamingTest, ReadsInStreamOrderUnderLoadingAndRunsLoadedLast)
{
    // The item's width is clamped by MinWidth only when the limit is read
    // first, as the stream order says, although "DefWidth" sorts first.
    // "A" refers forward to "B"; both see it in Loaded.
    const std::string Text = R"({"Class": "TTestForm", "Name": "Form1",
        "Components": [
          {"Class": "TTestComp", "Name": "A",
           "Properties": {"Buddy": "B", "Count": 1,
                          "Items": [{"DefWidth": 50, "MinWidth": 100}]}},
          {"Class": "TTestComp", "Name": "B", "Properties": {"Count": 2, "Buddy": "Form1x"}}]})";
    TTestForm F(nullptr);
    // "Form1x" is missing: refused after both were made.
    EXPECT_THROW(ReadComponentText(&F, Text, "f.json"), EReadError);
    EXPECT_EQ(F.ComponentCount(), 0);
    EXPECT_FALSE(F.ComponentState().Contains(csLoading));
    EXPECT_FALSE(F.ComponentState().Contains(csReading));

    // The refused read had already set Count on its components, and those entries would otherwise
    // stand before the expected ones.
    TestLog().clear();
    std::string Fixed = Text;
    Fixed.replace(Fixed.find("Form1x"), 6, "A");
    ReadComponentText(&F, Fixed, "f.json");
    // The Count setters run while both state flags are set. The Loaded calls follow once all
    // references are in place, the root first and then the components in the order of the
    // description. A therefore already sees B, which is described after it.
    EXPECT_EQ(TestLog(), (std::vector<std::string>{"A.Count loading=1 reading=1", "B.Count loading=1 reading=1",
                                                   "Form1.Loaded", "A.Loaded buddy=B", "B.Loaded buddy=A"}));
    auto* A = static_cast<TTestComp*>(F.FindComponent("A"));
    // With MinWidth read first, 50 is raised to max(50, 100) = 100. Read the other way round, 50
    // would pass the initial minimum of 0 and stay 50, since SetMinWidth does not clamp the width
    // again.
    EXPECT_EQ(A->Items()->Item(0)->DefWidth(), 100);
    EXPECT_FALSE(A->ComponentState().Contains(csLoading));
    EXPECT_FALSE(A->ComponentState().Contains(csReading));
}

TEST_F(StreamingTest, BindsEventsByHandlerNameAndWritesTheBindings)
{
    // "comptext" differs in case from the registered "CompText": handler names are matched without
    // regard to case, and the bindings keep the spelling of the description.
    const std::string Text = R"({"Class": "TTestForm", "Name": "Form1",
        "Properties": {"OnCreate": "FormCreate"},
        "Components": [{"Class": "TTestComp", "Name": "A",
                        "Properties": {"OnChange": "CompChange", "OnText": "comptext"}}]})";
    TTestForm F(nullptr);
    TEventBindings Bindings;
    ReadComponentText(&F, Text, "f.json", &Handlers, &Bindings);
    auto* A = static_cast<TTestComp*>(F.FindComponent("A"));
    ASSERT_TRUE(F.OnCreate && A->OnChange && A->OnText);
    F.OnCreate(&F);
    A->OnChange(A);
    std::string V;
    A->OnText(A, 3, V);
    EXPECT_EQ(Calls, (std::vector<std::string>{"FormCreate", "CompChange A"}));
    EXPECT_EQ(V, "text 3");
    // Bindings are looked up by component name, a dot and the event property. The function object
    // in the event holds no name, so this record is what lets the writer put the handler's name
    // back.
    EXPECT_EQ(Bindings.HandlerOf("Form1.OnCreate"), "FormCreate");
    EXPECT_EQ(Bindings.HandlerOf("A.OnText"), "comptext");

    const QJsonObject Doc = Parse(WriteComponentText(&F, &Bindings));
    EXPECT_EQ(Doc.value("Properties").toObject().value("OnCreate").toString(), "FormCreate");
    EXPECT_EQ(ComponentEntry(Doc, "A").value("Properties").toObject(),
              (QJsonObject{{"OnChange", "CompChange"}, {"OnText", "comptext"}}));
    // Without bindings an assigned handler has no name to write.
    EXPECT_TRUE(ComponentEntry(Parse(WriteComponentText(&F)), "A").value("Properties").isUndefined());
}

TEST_F(StreamingTest, LegacyPropertyIsReadButNeverWritten)
{
    // "Multiline" is registered with SetWantReturns as its setter and has no getter. Reading it
    // changes WantReturns, and the value is written back under that name.
    const std::string Text = R"({"Class": "TTestForm", "Components": [{"Class": "TTestComp", "Name": "A",
        "Properties": {"Items": [{"Multiline": true}, {"Multiline": false, "Caption": "c"}]}}]})";
    TTestForm F(nullptr);
    ReadComponentText(&F, Text, "old.json");
    auto* A = static_cast<TTestComp*>(F.FindComponent("A"));
    EXPECT_TRUE(A->Items()->Item(0)->WantReturns());
    EXPECT_FALSE(A->Items()->Item(1)->WantReturns());
    const std::string Out = WriteComponentText(&F);
    EXPECT_EQ(Out.find("Multiline"), std::string::npos);
    // The search includes the space after the colon, so it depends on the layout of the written
    // text as well as on its content.
    EXPECT_NE(Out.find("\"WantReturns\": true"), std::string::npos);
}

TEST_F(StreamingTest, BadDescriptionsAreRefusedWithOneErrorAndNothingLeft)
{
    const std::string Good = R"({"Class": "TTestForm", "Name": "Form1", "Components": [
        {"Class": "TTestComp", "Name": "A", "Properties": {"Buddy": "B", "Items": [{}, {}, {"DefWidth": 5}]}},
        {"Class": "TTestComp", "Name": "B", "Properties": {"OnChange": "CompChange"}}]})";
    // Each case replaces the first occurrence of From in Good, so From must be chosen to hit the
    // intended place. Message is the start of the expected error: the file name, then the path to
    // the fault, such as A.Items[2].DefWidth for the third item of component A.
    struct TCase {
        std::string From, To;   // replaced in Good
        std::string Message;
    };
    const std::vector<TCase> Cases = {
        {"\"DefWidth\": 5", "\"DefWidth\": \"5\"", "f.json: A.Items[2].DefWidth: expected an integer, not a string"},
        {"\"DefWidth\": 5", "\"DefWidth\": 5.5", "f.json: A.Items[2].DefWidth: expected an integer from"},
        {"\"DefWidth\": 5", "\"DefWidth\": 1e12", "f.json: A.Items[2].DefWidth: expected an integer from"},
        {"\"DefWidth\": 5", "\"Width\": 5", "f.json: A.Items[2].Width: unknown property of TTestItem"},
        {"\"DefWidth\": 5", "\"Alignment\": \"taMiddle\"",
         "f.json: A.Items[2].Alignment: expected taLeftJustify, taRightJustify or taCenter, not taMiddle"},
        {"\"DefWidth\": 5", "\"PickList\": [1]", "f.json: A.Items[2].PickList[0]: expected a string, not a number"},
        {"\"DefWidth\": 5", "\"Subs\": [{\"Caption\": true}]",
         "f.json: A.Items[2].Subs[0].Caption: expected a string, not a boolean"},
        {"\"DefWidth\": 5", "\"Class\": \"TStrangerItem\"", "f.json: A.Items[2]: Cannot add an item of class"},
        {"\"DefWidth\": 5", "\"Class\": \"TNoItem\"", "f.json: A.Items[2]: unknown item class TNoItem"},
        {"{}, {}", "{}, 3", "f.json: A.Items[1]: expected an object, not a number"},
        {"\"Buddy\": \"B\"", "\"Buddy\": \"C\"", "f.json: A.Buddy: no component named C"},
        {"\"Buddy\": \"B\"", "\"Buddy\": \"Form1\"", "f.json: A.Buddy: component Form1 is a TTestForm, which does not fit"},
        {"\"Buddy\": \"B\"", "\"Buddy\": 2", "f.json: A.Buddy: expected a component name, not a number"},
        {"\"Buddy\": \"B\"", "\"Kind\": 1", "f.json: A.Kind: expected tkNone, tkSmall or tkLarge, not a number"},
        {"\"Buddy\": \"B\"", "\"Options\": [\"toFourth\"]", "f.json: A.Options[0]: expected toFirst, toSecond or toThird"},
        {"\"Buddy\": \"B\"", "\"Color\": \"clPink\"", "f.json: A.Color: unknown colour name clPink"},
        {"\"Buddy\": \"B\"", "\"Font\": {\"Size\": 9}", "f.json: A.Font.Size: unknown property of TFont"},
        {"\"Buddy\": \"B\"", "\"Enabled\": 1", "f.json: A.Enabled: expected true or false, not a number"},
        {"\"Buddy\": \"B\"", "\"Buddy\": \"B\", \"buddy\": \"B\"", "f.json: A.buddy: given twice"},
        {"\"CompChange\"", "\"Missing\"", "f.json: B.OnChange: no handler named Missing"},
        {"\"OnChange\": \"CompChange\"", "\"OnText\": \"CompChange\"",
         "f.json: B.OnText: handler CompChange does not fit OnText"},
        {"\"Name\": \"B\"", "\"Name\": \"A\"", "f.json: A: a component named A exists already"},
        {"\"Class\": \"TTestComp\", \"Name\": \"B\"", "\"Class\": \"TNoSuch\", \"Name\": \"B\"",
         "f.json: B: unknown class TNoSuch"},
        {"\"Class\": \"TTestComp\", \"Name\": \"B\"", "\"Class\": \"TTestComp\", \"Name\": \"B\", \"Colour\": 1",
         "f.json: B.Colour: unknown key"},
        {"\"Class\": \"TTestForm\"", "\"Class\": \"TTestComp\"", "f.json: Form1: the description is for a TTestComp, not a TTestForm"},
        {"\"Class\": \"TTestComp\", \"Name\": \"A\", \"Properties\": {",
         "\"Class\": \"TTestComp\", \"Name\": \"A\", \"Components\": [{\"Class\": \"TTestComp\"}], \"Properties\": {",
         "f.json: A.Components[0]: a TTestComp cannot hold components"},
        {"\"Items\": [{}, {}, {\"DefWidth\": 5}]}},", "\"Items\": [{}, {}, {\"DefWidth\": 5}]},",
         "f.json: line 3, column 10: unterminated object"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.To);
        std::string Text = Good;
        const size_t At = Text.find(C.From);
        // Stops the test when From no longer occurs in Good, for instance after Good was edited;
        // otherwise replace() would throw std::out_of_range for npos.
        ASSERT_NE(At, std::string::npos);
        Text.replace(At, C.From.size(), C.To);
        TTestForm F(nullptr);
        try {
            // The handlers are passed in each case because B binds CompChange; the replaced part
            // is then the one thing wrong with the text.
            ReadComponentText(&F, Text, "f.json", &Handlers);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& E) {
            // Only the beginning is compared, since some messages go on with details such as the
            // permitted range. The full text is printed when the comparison fails.
            EXPECT_EQ(std::string(E.what()).substr(0, C.Message.size()), C.Message) << E.what();
        }
        EXPECT_EQ(F.ComponentCount(), 0);
        EXPECT_FALSE(F.ComponentState().Contains(csLoading));
    }
    // The unmutated description is fine.
    TTestForm F(nullptr);
    ReadComponentText(&F, Good, "f.json", &Handlers);
    EXPECT_EQ(F.ComponentCount(), 2);
}

TEST_F(StreamingTest, CreatesTheRootByClassAndFreesItOnFailure)
{
    TTestForm Holder(nullptr);
    const std::string Text = R"({"Class": "TTestPanel", "Name": "P", "Properties": {"Count": 4},
                                 "Components": [{"Class": "TTestComp", "Name": "Kid"}]})";
    // Holder becomes the owner of the new root, while the components described inside belong to
    // that root. Holder's count is therefore 1, and Kid is found through P.
    TComponent* C = CreateComponentFromText(&Holder, Text, "p.json");
    ASSERT_EQ(Holder.ComponentCount(), 1);
    auto* P = dynamic_cast<TTestPanel*>(C);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->Count(), 4);
    EXPECT_NE(P->FindComponent("Kid"), nullptr);

    std::string Bad = Text;
    // 11 is the length of "TTestComp" with its two quotes. The root's own class stays valid, so
    // the error arises in the child, and the count below shows that no second root is left in
    // Holder.
    Bad.replace(Bad.find("\"TTestComp\""), 11, "\"TNope\"");
    EXPECT_THROW(CreateComponentFromText(&Holder, Bad, "p.json"), EReadError);
    EXPECT_EQ(Holder.ComponentCount(), 1);
}

TEST_F(StreamingTest, FilesAndWriteErrors)
{
    auto F = MakeForm();
    const std::string Path = ::testing::TempDir() + "streaming_form.json";
    WriteComponentFile(F.get(), Path);
    TTestForm G(nullptr);
    ReadComponentFile(&G, Path);
    EXPECT_EQ(WriteComponentText(&G), WriteComponentText(F.get()));

    try {
        ReadComponentFile(&G, Path + ".missing");
        ADD_FAILURE() << "read a missing file";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.FileName(), Path + ".missing");
        EXPECT_NE(std::string(E.what()).find("cannot open"), std::string::npos);
    }

    // A component of the description without a name is written with one
    // (its class's, numbered past the names in use), so that a reference to
    // it reads back; the component itself keeps having none.
    auto* Anon = new TTestComp(F.get());
    auto* Other = new TTestComp(F.get());
    Other->SetName("TestComp1");
    static_cast<TTestComp*>(F->FindComponent("A"))->SetBuddy(Anon);
    const std::string Text = WriteComponentText(F.get());
    EXPECT_EQ(Anon->Name(), "");
    TTestForm H(nullptr);
    ReadComponentText(&H, Text, "anon.json");
    auto* Read = dynamic_cast<TTestComp*>(H.FindComponent("TestComp2"));
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(static_cast<TTestComp*>(H.FindComponent("A"))->Buddy(), Read);

    // One outside the description has nothing to be found by.
    TTestComp Outside(nullptr);
    static_cast<TTestComp*>(F->FindComponent("A"))->SetBuddy(&Outside);
    try {
        WriteComponentText(F.get());
        ADD_FAILURE() << "written";
    } catch (const EWriteError& E) {
        EXPECT_NE(std::string(E.what()).find("A.Buddy"), std::string::npos) << E.what();
    }
    static_cast<TTestComp*>(F->FindComponent("A"))->SetBuddy(nullptr);
}

TEST(ColorIdents, NamesAndAliases)
{
    struct TCase {
        TColor Color;
        const char* Name;
    };
    for (const TCase& C : std::vector<TCase>{{clBtnFace, "clBtnFace"}, {clSilver, "clSilver"},
                                             {clWindowText, "clWindowText"}, {clNone, "clNone"}}) {
        std::string S;
        EXPECT_TRUE(ColorToIdent(C.Color, S));
        EXPECT_EQ(S, C.Name);
        TColor Back = 0;
        EXPECT_TRUE(IdentToColor(S, Back));
        EXPECT_EQ(Back, C.Color);
    }
    // An alias is accepted in any case and gives the same colour, but ColorToIdent returns the
    // main name. "clLtGray" in a description is thus written back as "clSilver".
    TColor C = 0;
    EXPECT_TRUE(IdentToColor("clltgray", C));
    EXPECT_EQ(C, clSilver);
    std::string S;
    // On this false result the writer falls back to the colour's number, as the form test above
    // checks for component B.
    EXPECT_FALSE(ColorToIdent(RGB(1, 2, 3), S));
}

} // namespace
