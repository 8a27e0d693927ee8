// The in-place editor of the data-aware grid and its lookup list.
//
// TDBGridEdit is the plain grid's editor with one more drop-down: on a
// column of a lookup field it drops a TDBGridListBox, which lists the lookup
// dataset's result field; choosing an entry writes its key into the key
// field of the grid's current record (the lookup field itself is computed
// from it). Without a modifiable key field, or on a grid whose link is
// inactive or read-only, the editor shows no button at all.
#pragma once

#include "dbgrid/DBLookupList.h"
#include "grid/GridEdit.h"

#include <memory>

class TCustomDBGridView;
class TDataSource;
class TField;

// The drop-down lookup list: a pop-up window over everything that never
// takes the focus from the editor, reads the lookup dataset through a data
// source of its own, and closes the drop-down when the mouse is released.
class TDBGridListBox : public TDBLookupList {
public:
    // A hidden list; the data-aware editor makes it on the first lookup
    // drop-down.
    explicit TDBGridListBox(TComponent* AOwner);
    ~TDBGridListBox() override;
    std::string ClassName() const override { return "TDBGridListBox"; }

    // The grid whose editor the list serves.
    TCustomGridView* Grid() const { return FGrid; }
    void SetGrid(TCustomGridView* Value) { FGrid = Value; }
    // The list's own data source; its dataset is the lookup dataset while
    // the list is dropped down, none otherwise.
    TDataSource* OwnSource() const { return FSource.get(); }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TCustomGridView* FGrid = nullptr;
    std::unique_ptr<TDataSource> FSource;
};

// The editor of a data-aware grid: a lookup field's cell drops down the
// lookup dataset's values (TDBGridListBox) and puts the chosen key into the
// key field.
class TDBGridEdit : public TCustomGridEdit {
public:
    // Made by the grid through GetEditClass; not made directly.
    explicit TDBGridEdit(TComponent* AOwner);
    std::string ClassName() const override { return "TDBGridEdit"; }

    // The lookup list, created by the first lookup drop-down and owned by
    // the editor (nullptr before).
    TDBGridListBox* DataList() const { return FDataList; }
    // As the grid says, but plain where a list would offer values the link
    // or the dataset does not take (inactive, read-only).
    void UpdateStyle() override;

protected:
    TWinControl* GetDropList() override;
    void UpdateList() override;
    void UpdateListBounds() override;
    void UpdateListItems() override;
    void UpdateListValue(bool Accept) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomDBGridView* DBGrid() const;
    // The field of the edit cell's column when it is a lookup field whose
    // key field exists and can be modified; nullptr otherwise.
    TField* LookupEditField() const;
    bool LookupListActive() const;

    TDBGridListBox* FDataList = nullptr;   // owned by the editor
};
