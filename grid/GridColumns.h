// The shape settings a grid owns: its columns, its rows and its fixed
// (non-scrolling) leading columns.
//
// None of them holds cell data. Each keeps a back reference Grid to the grid
// view that created it (nil for an object made outside a grid) and reports
// every change through one callback, OnChange, that the grid sets when it
// creates the object. Setters compare first and clamp, never refuse.
#pragma once

#include "grid/GridTypes.h"
#include "toolkit/Classes.h"
#include "toolkit/Font.h"

#include <memory>
#include <string>

class TCustomGridView;
class TGridColumns;

// --- columns -----------------------------------------------------------------

// One column. Width is the effective width (0 while hidden) that all geometry
// uses; DefWidth is the stored width that a hidden column keeps.
// MinWidth <= DefWidth <= MaxWidth <= 10000 and MinWidth >= 0 hold after
// every setter.
class TCustomGridColumn : public TCollectionItem {
public:
    explicit TCustomGridColumn(TCollection* ACollection);
    ~TCustomGridColumn() override;

    std::string ClassName() const override { return "TCustomGridColumn"; }

    // Copies another column's settings; anything else goes to the default
    // Assign (which raises).
    void Assign(const TPersistent* Source) override;

    TGridColumns* Columns() const;
    TCustomGridView* Grid() const;

protected:
    // Tells the grid that the column is about to go while it is still in
    // its place, so that an open edit of its cells is handed over first.
    // Called by the destructor of the most derived column class that adds
    // fields of its own, before they go (and by every destructor below it;
    // the grid hears it once).
    void Leaving();

public:

    TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);
    bool AllowClick() const { return FAllowClick; }
    void SetAllowClick(bool Value) { FAllowClick = Value; }
    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& Value);
    TGridCheckKind CheckKind() const { return FCheckKind; }
    void SetCheckKind(TGridCheckKind Value);
    int DefWidth() const { return FDefWidth; }
    void SetDefWidth(int Value) { SetWidth(Value); }
    const std::string& EditMask() const { return FEditMask; }
    virtual void SetEditMask(const std::string& Value);
    TGridEditStyle EditStyle() const { return FEditStyle; }
    virtual void SetEditStyle(TGridEditStyle Value);
    bool FixedSize() const { return FFixedSize; }
    void SetFixedSize(bool Value) { FFixedSize = Value; }
    int MaxLength() const { return FMaxLength; }
    virtual void SetMaxLength(int Value);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    // The drop-down items; created empty on first read and owned here.
    TStrings* PickList() const;
    // nullptr frees the list; anything else is copied into it.
    void SetPickList(const TStrings* Value);
    // Number of pick-list items without creating the list.
    int PickListCount() const;
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value);
    int Width() const { return FVisible ? FDefWidth : 0; }
    // Sets the stored width (Width and DefWidth write the same value).
    virtual void SetWidth(int Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    // Reader of the legacy stream property "Multiline", which older streams
    // used for WantReturns. It is read only; nothing writes it any more.
    void ReadMultiline(bool Value) { SetWantReturns(Value); }

private:
    std::string FCaption;
    int FDefWidth = 64;
    int FMinWidth = 0;
    int FMaxWidth = 10000;
    bool FFixedSize = false;
    int FMaxLength = 0;
    TAlignment FAlignment = taLeftJustify;
    bool FReadOnly = false;
    bool FWantReturns = false;
    bool FWordWrap = false;
    TGridEditStyle FEditStyle = geSimple;
    std::string FEditMask;
    TGridCheckKind FCheckKind = gcNone;
    bool FTabStop = true;
    bool FVisible = true;
    mutable std::unique_ptr<TStringList> FPickList;   // nil until first read
    bool FAllowClick = true;
    int FTag = 0;
};

class TGridColumn : public TCustomGridColumn {
public:
    using TCustomGridColumn::TCustomGridColumn;
    std::string ClassName() const override { return "TGridColumn"; }
};

// The columns of a grid. Every change (an item, all items, insertion,
// deletion, a move) ends in OnChange with the collection; the grid does not
// need to tell them apart.
class TGridColumns : public TCollection {
public:
    explicit TGridColumns(TCustomGridView* AGrid);

    std::string ClassName() const override { return "TGridColumns"; }

    TCustomGridView* Grid() const { return FGrid; }
    TCustomGridColumn* Items(int Index) const;
    TCustomGridColumn* operator[](int Index) const { return Items(Index); }
    // With a grid the grid's CreateColumn builds the item, so that its column
    // class is used; without one a TGridColumn is added.
    TCustomGridColumn* Add() override;
    TPersistent* Owner() const override;
    bool AcceptsItem(const TCollectionItem* Item) const override;

    // The grid's change callback.
    TNotifyEvent OnChange;

protected:
    void Update(TCollectionItem* Item) override;
    // A column deleted or taken out is reported to the grid (Leaving).
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    TCustomGridView* FGrid;
};

// --- rows ----------------------------------------------------------------------

// All rows share one height and carry no data of their own.
class TCustomGridRows : public TPersistent {
public:
    explicit TCustomGridRows(TCustomGridView* AGrid);
    ~TCustomGridRows() override;
    TCustomGridRows(const TCustomGridRows&) = delete;
    TCustomGridRows& operator=(const TCustomGridRows&) = delete;

    std::string ClassName() const override { return "TCustomGridRows"; }

    // Copies Count, then Height; AutoHeight stays as it is.
    void Assign(const TPersistent* Source) override;

    TCustomGridView* Grid() const { return FGrid; }

    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value);
    int Count() const { return FCount; }
    virtual void SetCount(int Value);
    int Height() const { return FHeight; }
    // With AutoHeight on a grid the value is replaced by the height the
    // grid's fonts, check boxes, images and lines need; the grid calls this
    // with the current height to re-evaluate it.
    void SetHeight(int Value);
    // The largest count whose total height Count * Height stays representable.
    int MaxCount() const;

    // The grid's change callback.
    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    int AutoRowHeight() const;

    TCustomGridView* FGrid;
    int FCount = 0;
    int FHeight = 17;
    bool FAutoHeight = false;
};

class TGridRows : public TCustomGridRows {
public:
    using TCustomGridRows::TCustomGridRows;
    std::string ClassName() const override { return "TGridRows"; }
};

// --- fixed columns ---------------------------------------------------------------

// The leading columns that do not scroll horizontally, and their look. The
// colour and font follow the grid's while GridColor and GridFont are true;
// giving the fixed area a colour or font of its own clears the flag.
class TCustomGridFixed : public TPersistent {
public:
    explicit TCustomGridFixed(TCustomGridView* AGrid);
    ~TCustomGridFixed() override;
    TCustomGridFixed(const TCustomGridFixed&) = delete;
    TCustomGridFixed& operator=(const TCustomGridFixed&) = delete;

    std::string ClassName() const override { return "TCustomGridFixed"; }

    // Copies Count, Color, GridColor, Font, GridFont in this order; Flat
    // stays as it is.
    void Assign(const TPersistent* Source) override;

    TCustomGridView* Grid() const { return FGrid; }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Count() const { return FCount; }
    // Clamped below the grid's column count, so that at least one column
    // scrolls; the grid calls it again after every change of its columns.
    virtual void SetCount(int Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    bool GridColor() const { return FGridColor; }
    void SetGridColor(bool Value);
    bool GridFont() const { return FGridFont; }
    void SetGridFont(bool Value);

    // The grid's colour or font changed: taken over only while inherited.
    virtual void GridColorChanged(TColor NewColor);
    virtual void GridFontChanged(const TFont* NewFont);

    // The grid's change callback.
    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    void FontChange(TObject* Sender);

    TCustomGridView* FGrid;
    int FCount = 0;
    TColor FColor = clBtnFace;
    bool FGridColor = false;
    std::unique_ptr<TFont> FFont;
    bool FGridFont = true;
    bool FFlat = true;
};

class TGridFixed : public TCustomGridFixed {
public:
    using TCustomGridFixed::TCustomGridFixed;
    std::string ClassName() const override { return "TGridFixed"; }
};
