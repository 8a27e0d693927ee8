// TDBLookupList: a list box that shows one field of a dataset (the list
// field) as its items and keeps, for the item the user chooses, the value of
// another field of the same record (the key field): the value a lookup field
// of some other dataset is keyed by.
//
// The list reads its dataset through a data source of its choice (the list
// source) the way the data grid does, by keys and a window at a time,
// whatever the dataset's size: its items are a window of consecutive
// records (WindowItems of them, all of a shorter dataset) around the record
// of the key value, read with a few keyset queries and never by walking
// from the dataset's current position. When the list is scrolled, or the
// selection is moved, near either end of the window, the window moves on
// around the item in view; Home and End go to the dataset's first and last
// record. Filling leaves the dataset on the key value's record, or where it
// was when no record has that key. The list follows the dataset: opening,
// closing or changing its records fills the list again.
//
// Typing searches the dataset: each character extends a prefix that selects
// the first record, in the dataset's order, whose list field starts with
// it, letter case ignored (one query, TDataSet::FindRecord; a dataset that
// cannot search has its window's items searched); the prefix is forgotten
// two seconds after the last character, by Backspace and by Escape.
#pragma once

#include "dataset/DataSource.h"
#include "dataset/Variant.h"
#include "toolkit/ListBox.h"

#include <memory>
#include <string>
#include <vector>

class TDBLookupListLink;

// The list of a lookup field's choices, as described above.
class TDBLookupList : public TCustomListBox {
public:
    // The records the list holds at most; at least four windows of RowCount
    // so that a page either way is always there to show.
    int WindowItems() const;

    // An empty list with no source.
    explicit TDBLookupList(TComponent* AOwner);
    ~TDBLookupList() override;
    std::string ClassName() const override { return "TDBLookupList"; }

    // The data source whose dataset gives the items; not owned.
    TDataSource* ListSource() const;
    void SetListSource(TDataSource* Value);
    // Field names in the list source's dataset; a name the dataset lacks
    // leaves the list empty.
    const std::string& KeyField() const { return FKeyField; }
    void SetKeyField(const std::string& Value);
    // The field of the list source whose texts are the items.
    const std::string& ListField() const { return FListField; }
    void SetListField(const std::string& Value);
    // The key of the chosen record; Null when none is chosen. Setting it
    // selects the item whose key equals it (none when no item does).
    const TVariant& KeyValue() const { return FKeyValue; }
    void SetKeyValue(const TVariant& Value);
    // The number of items the window shows at once (at least 1): its client
    // height is RowCount items.
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    // The key value of an item (Null for an index out of range).
    TVariant ItemKey(int Index) const;
    // Whether the items begin with the dataset's first record, and end with
    // its last (as far as the list has seen).
    bool AtFirstRecord() const { return FAtStart; }
    bool AtLastRecord() const { return FAtEnd; }
    // The prefix typed so far.
    const std::string& SearchText() const { return FSearchText; }

    // Reads the items from the list source's dataset again, around the key
    // value's record (from the first record when none has it).
    void UpdateItems();

    // KeyValue changed, by the user's choice or by SetKeyValue.
    TNotifyEvent OnKeyValueChange;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void Click() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void TopIndexChanged() override;

private:
    friend class TDBLookupListLink;
    enum TAnchor { anKey, anFirst, anLast, anBookmark };
    void SelectKey();
    void ApplyRowCount();
    // Reads the window: around the key value's record, the first or the
    // last record, or the record of Bookmark. The item that was at Keep
    // stays at the same place on screen when it is read again.
    void LoadWindow(TAnchor Anchor, const std::vector<TVariant>* Bookmark, int Keep);
    // Moves the window on when Index (an item to show) lies within a page
    // of an end of it that is not the dataset's.
    void EnsureRoomAround(int Index);

    std::unique_ptr<TDBLookupListLink> FLink;
    std::string FKeyField;
    std::string FListField;
    TVariant FKeyValue;
    std::vector<TVariant> FKeys;        // per item, the key field's value
    std::vector<std::vector<TVariant>> FBookmarks;   // per item, its record's bookmark
    bool FAtStart = true;               // the first item is the dataset's first record
    bool FAtEnd = true;                 // the last item is the dataset's last record
    int FRowCount = 7;
    bool FReading = false;              // the list moves its dataset
    std::string FSearchText;
    unsigned FSearchTime = 0;
};

// Whether two key values name the same record: equal values of one kind, or
// of different kinds with the same text (an integer key against the same
// number read as text or as a float).
bool SameKeyValue(const TVariant& A, const TVariant& B);
