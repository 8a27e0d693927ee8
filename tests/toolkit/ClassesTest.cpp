/*
 * Tests the toolkit's base classes by watching the reports they send. Small subclasses override
 * the protected hooks, or make them callable, and write what arrives to a log; the string list and
 * the font are watched through their event callbacks instead. The tests make public calls and then
 * compare the whole log or count, so the order and the number of reports are both fixed. A log is
 * cleared after set-up where earlier reports would mix in.
 */
#include "toolkit/Classes.h"
#include "toolkit/Font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A collection that records its change reports.
class TRecordingCollection : public TCollection {
public:
    TRecordingCollection() : TCollection([](TCollection* C) { return new TCollectionItem(C); }) {}
    std::vector<std::string> Log;

protected:
    void Update(TCollectionItem* Item) override
    {
        // A null item stands for the collection as a whole, so it has to be ruled out before
        // Index() is called.
        Log.push_back(Item == nullptr ? "all" : "item " + std::to_string(Item->Index()));
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        // The item still has its index when the deleting report arrives, which is why "deleting 0"
        // can be logged.
        Log.push_back(std::string(Action == cnAdded ? "added " : Action == cnDeleting ? "deleting " : "extracting ") +
                      std::to_string(Item->Index()));
    }
};

class TChangingItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    void Touch(bool All) { Changed(All); }
};

class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* Ref = nullptr;
    std::vector<std::string> Log;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove) {
            Log.push_back("remove " + AComponent->Name());
            // Dropping the reference here keeps Ref from pointing at a freed component.
            if (AComponent == Ref) Ref = nullptr;
        }
    }
};

} // namespace

TEST(Collection, ReportsInsertDeleteMoveAndHoldsReportsInsideUpdate)
{
    TRecordingCollection C;
    C.Add();
    C.Add();
    C.Items(0)->SetIndex(1);
    C.Delete(0);
    EXPECT_EQ(C.Log, (std::vector<std::string>{"added 0", "all", "added 1", "all", "all", "deleting 0", "all"}));

    C.Log.clear();
    C.BeginUpdate();
    C.Add();
    C.Add();
    C.BeginUpdate();
    C.Delete(0);
    // The outer BeginUpdate is still open, so this adds no "all". The added and deleting lines are
    // not held back.
    C.EndUpdate();
    EXPECT_EQ(C.Log, (std::vector<std::string>{"added 1", "added 2", "deleting 0"}));
    C.EndUpdate();
    EXPECT_EQ(C.Log.back(), "all");
    EXPECT_EQ(C.Count(), 2);
}

TEST(Collection, ItemChangeReportsTheItemOrTheWholeCollection)
{
    TRecordingCollection C;
    // Takes index 0, so that B reports as "item 1".
    auto* A = new TChangingItem(&C);
    (void)A;
    auto* B = new TChangingItem(&C);
    C.Log.clear();
    B->Touch(false);
    B->Touch(true);
    C.BeginUpdate();
    // Inside an update the single-item report is widened: EndUpdate sends the last "all", not
    // "item 1".
    B->Touch(false);
    C.EndUpdate();
    EXPECT_EQ(C.Log, (std::vector<std::string>{"item 1", "all", "all"}));
    delete B;   // deleting an item removes it from its collection
    EXPECT_EQ(C.Count(), 1);
}

TEST(Component, OwnerFreesOwnedAndTellsSiblingsOfRemoval)
{
    auto* Form = new TComponent(nullptr);
    auto* Watcher = new TWatcher(Form);
    auto* List = new TComponent(Form);
    List->SetName("List1");
    Watcher->Ref = List;
    EXPECT_EQ(Form->FindComponent("list1"), List);
    delete List;
    EXPECT_EQ(Watcher->Ref, nullptr);
    EXPECT_EQ(Form->ComponentCount(), 1);

    // Free notification across owners.
    TComponent Other(nullptr);
    Other.SetName("Other");
    Watcher->Ref = &Other;
    // The form does not own Other, so the two have to be linked by hand to hear of each other's
    // end.
    Watcher->FreeNotification(&Other);
    delete Form;   // frees the watcher; Other must forget it
    // Other's destructor runs at scope end and must not touch the freed watcher
    // (the sanitizer run catches it if it does).
}

TEST(StringList, ChangeNotificationAndText)
{
    TStringList L;
    int Changes = 0;
    L.OnChange = [&](TObject*) { ++Changes; };
    L.Add("a");
    L.Add("b");
    EXPECT_EQ(Changes, 2);
    L.BeginUpdate();
    // CR LF, LF and CR each end one line, and the final CR adds no empty fourth line.
    L.SetText("x\r\ny\nz\r");
    L.EndUpdate();
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(L.Text(), "x\ny\nz\n");
    EXPECT_EQ(L.IndexOf("Y"), 1);
    EXPECT_THROW(L.Get(3), EListError);
}

TEST(StringList, ChangingAndChangeBracketEveryChangeOrUpdate)
{
    TStringList L;
    std::vector<std::string> Log;
    L.OnChanging = [&](TObject*) { Log.push_back("changing " + std::to_string(L.Count())); };
    L.OnChange = [&](TObject*) { Log.push_back("change " + std::to_string(L.Count())); };
    L.Add("a");
    L.Put(0, "b");
    L.BeginUpdate();
    L.Add("c");
    // The nested update adds no lines of its own. The outer one goes from one item to two:
    // "changing 1", "change 2".
    L.BeginUpdate();
    L.Delete(0);
    L.EndUpdate();
    L.Add("d");
    L.EndUpdate();
    TStringList Other;
    Other.Add("x");
    L.Assign(&Other);
    L.Clear();
    L.Clear();   // already empty: nothing to report
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 0", "change 1", "changing 1", "change 1", "changing 1",
                                             "change 2", "changing 2", "change 1", "changing 1", "change 0"}));
}

TEST(Persistent, AssignBetweenUnrelatedClassesRaises)
{
    TFont F;
    TStringList L;
    EXPECT_THROW(F.Assign(&L), EConvertError);
    try {
        F.Assign(&L);
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TStringList to a TFont");
    }
}

TEST(Font, SizeAndHeightAreOneValueAndChangesReport)
{
    TFont F;
    int Changes = 0;
    F.OnChange = [&](TObject*) { ++Changes; };
    F.SetSize(10);
    // 10 * 96 / 72 is 13.3, which gives 13; the sign is negative.
    EXPECT_EQ(F.Height(), -13);   // 10 pt at 96 dpi, rounded
    EXPECT_EQ(F.Size(), 10);
    F.SetSize(10);                // unchanged: no report
    F.SetStyle({fsBold});
    TFont G;
    G.Assign(&F);
    EXPECT_TRUE(G.Equals(F));
    EXPECT_EQ(Changes, 2);
}
