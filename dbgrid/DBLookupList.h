// TDBLookupList: a list box that shows one field of a dataset (the list
// field) as its items and keeps, for the item the user chooses, the value of
// another field of the same record (the key field): the value a lookup field
// of some other dataset is keyed by.
//
// The list reads its dataset through a data source of its choice (the list
// source). It holds the texts and key values of the dataset's records from
// the first on, at most MaxItems of them: lookup lists are short. Reading
// walks the dataset once, a window of records per query, and leaves it on
// the record of the key value (or where it was when no record has that key). The list follows the dataset:
// opening, closing or changing its records fills the list again.
//
// Typing searches the items: each character extends a prefix that selects
// the first item starting with it, letter case ignored; the prefix is
// forgotten two seconds after the last character, by Backspace and by Escape.
#pragma once

#include "dataset/DataSource.h"
#include "dataset/Variant.h"
#include "toolkit/ListBox.h"

#include <memory>
#include <string>
#include <vector>

class TDBLookupListLink;

class TDBLookupList : public TCustomListBox {
public:
    static constexpr int MaxItems = 10000;

    explicit TDBLookupList(TComponent* AOwner);
    ~TDBLookupList() override;
    std::string ClassName() const override { return "TDBLookupList"; }

    TDataSource* ListSource() const;
    void SetListSource(TDataSource* Value);
    // Field names in the list source's dataset; a name the dataset lacks
    // leaves the list empty.
    const std::string& KeyField() const { return FKeyField; }
    void SetKeyField(const std::string& Value);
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
    // The prefix typed so far.
    const std::string& SearchText() const { return FSearchText; }

    // Reads the items from the list source's dataset again.
    void UpdateItems();

    TNotifyEvent OnKeyValueChange;

protected:
    void KeyPress(char32_t& Key) override;
    void Click() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDBLookupListLink;
    void SelectKey();
    void ApplyRowCount();

    std::unique_ptr<TDBLookupListLink> FLink;
    std::string FKeyField;
    std::string FListField;
    TVariant FKeyValue;
    std::vector<TVariant> FKeys;   // per item, the key field's value
    int FRowCount = 7;
    bool FReading = false;         // the list walks its dataset
    std::string FSearchText;
    unsigned FSearchTime = 0;
};

// Whether two key values name the same record: equal values of one kind, or
// of different kinds with the same text (an integer key against the same
// number read as text or as a float).
bool SameKeyValue(const TVariant& A, const TVariant& B);
