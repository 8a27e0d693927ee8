// The settings objects of the data-aware grid: columns bound to fields by
// name, the columns collection that ends the default layout when a program
// changes it, the rows whose count only the record window sets, and the
// fixed columns whose requested count waits for the columns to appear.
#pragma once

#include "grid/GridColumns.h"

#include <string>

class TCustomDBGridView;
class TField;

// The field of Lookup's dataset that a choice in the lookup list is written
// into: the one field the lookup's KeyFields names, when the lookup dataset
// is keyed by one field too (LookupKeyFields). nullptr for a lookup keyed by
// several fields ("A;B"), whose key a list of single key values cannot
// hold, and when the dataset has no field of that name. The column's
// defaults, the editor's style and its drop-down all go by it.
TField* LookupKeyField(const TField* Lookup);

// A column that shows one field of the grid's dataset, found by FieldName.
// While DefaultColumn is true the column takes Alignment, Caption, EditMask,
// EditStyle, MaxLength, ReadOnly and its width from the field; setting any of
// them by hand makes it a column of its own (DefaultColumn false).
class TDBGridColumn : public TCustomGridColumn {
public:
    // An unbound default column added to ACollection (nullptr: to none); columns
    // are usually made by the grid's default layout or the collection's Add.
    explicit TDBGridColumn(TCollection* ACollection);
    ~TDBGridColumn() override;
    std::string ClassName() const override { return "TDBGridColumn"; }

    void Assign(const TPersistent* Source) override;

    // The data-aware grid the column belongs to, nullptr when none.
    TCustomDBGridView* DBGrid() const;

    // The name of the field the column shows; a new name binds again on next use.
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& Value);
    // The bound field, looked up by name on first use once the dataset is
    // open (or has fields of its own); nullptr when there is none.
    TField* Field() const;
    // The column takes its settings from its field (see above); setting it
    // true takes them again.
    bool DefaultColumn() const { return FDefaultColumn; }
    void SetDefaultColumn(bool Value);

    // Copies the field's settings into the column through its setters (which
    // clear DefaultColumn: the caller sets it again where the column stays a
    // default one). Nothing without a field.
    virtual void ApplyFieldDefaults();

    // The defaultable settings: each detaches the column from its field.
    void SetAlignment(TAlignment Value) override;
    void SetCaption(const std::string& Value) override;
    void SetEditMask(const std::string& Value) override;
    void SetEditStyle(TGridEditStyle Value) override;
    void SetMaxLength(int Value) override;
    void SetReadOnly(bool Value) override;
    void SetWidth(int Value) override;

private:
    friend class TCustomDBGridView;
    // Binds Field (same object: nothing); a field asks for the grid to hear
    // of its destruction and gives the column its name.
    void BindField(TField* Value) const;
    // Forgets the field object; the name stays and binds again on next use.
    void UnbindField() const { FField = nullptr; }
    // ApplyFieldDefaults, and the column stays a default one.
    void ApplyDefaults();

    std::string FFieldName;
    mutable TField* FField = nullptr;   // kept valid by the grid's removal notification
    bool FDefaultColumn = true;
};

// The columns of a data-aware grid, typed as its own.
class TDBGridColumns : public TGridColumns {
public:
    // The empty columns of AGrid; the grid makes its own.
    explicit TDBGridColumns(TCustomDBGridView* AGrid);
    std::string ClassName() const override { return "TDBGridColumns"; }

    // The column at Index (which must exist).
    TDBGridColumn* Items(int Index) const { return static_cast<TDBGridColumn*>(TGridColumns::Items(Index)); }
    TDBGridColumn* operator[](int Index) const { return Items(Index); }
    TDBGridColumn* Add() override { return static_cast<TDBGridColumn*>(TGridColumns::Add()); }

protected:
    // A change made by anyone but the grid's own layout rebuild ends the
    // default layout.
    void Update(TCollectionItem* Item) override;

private:
    TCustomDBGridView* FDBGrid;
};

// The rows are the records of the grid's record window: only the grid sets
// their count (UpdateRowCount), and a new height resizes the window at once.
class TDBGridRows : public TCustomGridRows {
public:
    // The rows of AGrid; the grid makes its own.
    explicit TDBGridRows(TCustomDBGridView* AGrid);
    std::string ClassName() const override { return "TDBGridRows"; }

    // Ignored unless the grid itself is setting the count.
    void SetCount(int Value) override;

protected:
    void Change() override;

private:
    friend class TCustomDBGridView;
    TCustomDBGridView* FDBGrid;
    int FCountLock = 0;
};

// Count is the requested count: it reads back as given and is applied,
// clamped below the column count, whenever the columns are rebuilt, so a
// count set while the dataset is closed takes effect once the columns exist.
// The plain grid lays itself out by the clamped count, which it reads
// through its own TCustomGridFixed (ClampedCount here).
class TDBGridFixed : public TCustomGridFixed {
public:
    // The fixed settings of AGrid; the grid makes its own.
    explicit TDBGridFixed(TCustomDBGridView* AGrid);
    std::string ClassName() const override { return "TDBGridFixed"; }

    void Assign(const TPersistent* Source) override;

    // The count as requested, which a form description stores.
    int Count() const { return FRequestedCount; }
    // The count as requested, before clamping.
    int RequestedCount() const { return FRequestedCount; }
    // The fixed columns there are now: Count, at most the column count - 1.
    int ClampedCount() const { return TCustomGridFixed::Count(); }
    void SetCount(int Value) override;
    // Applies the requested count to the current columns.
    void ApplyRequestedCount() { TCustomGridFixed::SetCount(FRequestedCount); }

private:
    int FRequestedCount = 0;
};
