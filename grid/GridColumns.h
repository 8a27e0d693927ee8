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
    // A column added to ACollection (nullptr: to none), 64 pixels wide, visible,
    // taking the cursor. Columns are usually made by the collection's Add.
    explicit TCustomGridColumn(TCollection* ACollection);
    ~TCustomGridColumn() override;

    std::string ClassName() const override { return "TCustomGridColumn"; }

    // Copies another column's settings; anything else goes to the default
    // Assign (which raises).
    void Assign(const TPersistent* Source) override;

    // The collection and the grid the column belongs to; either may be nullptr.
    TGridColumns* Columns() const;
    // The grid the column belongs to; nullptr without one.
    TCustomGridView* Grid() const;

protected:
    // Tells the grid that the column is about to go while it is still in
    // its place, so that an open edit of its cells is handed over first.
    // Called by the destructor of the most derived column class that adds
    // fields of its own, before they go (and by every destructor below it;
    // the grid hears it once).
    void Leaving();

public:

    // How the cells' texts are aligned; a synchronized header copies it.
    TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);
    // The column's header section may be clicked (with the grid's ColumnClick).
    bool AllowClick() const { return FAllowClick; }
    void SetAllowClick(bool Value) { FAllowClick = Value; }
    // The column's title; a synchronized header copies it.
    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& Value);
    // The check the column's cells carry when the grid shows CheckBoxes
    // (OnGetCheckKind may say otherwise per cell).
    TGridCheckKind CheckKind() const { return FCheckKind; }
    void SetCheckKind(TGridCheckKind Value);
    // The stored width, kept while the column is hidden; setting it is SetWidth.
    int DefWidth() const { return FDefWidth; }
    void SetDefWidth(int Value) { SetWidth(Value); }
    // The edit mask of the cells' editor ("00-00;1;_"); empty for none.
    const std::string& EditMask() const { return FEditMask; }
    virtual void SetEditMask(const std::string& Value);
    // The editor of the column's cells (OnGetEditStyle may say otherwise).
    TGridEditStyle EditStyle() const { return FEditStyle; }
    virtual void SetEditStyle(TGridEditStyle Value);
    // The mouse cannot size the column.
    bool FixedSize() const { return FFixedSize; }
    void SetFixedSize(bool Value) { FFixedSize = Value; }
    // The longest text the editor takes, in characters; 0 for no limit.
    int MaxLength() const { return FMaxLength; }
    virtual void SetMaxLength(int Value);
    // The widest the column may be (10000 at most); DefWidth is clamped to it.
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value);
    // The narrowest the column may be (0 at least); DefWidth is clamped to it.
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    // The drop-down items; created empty on first read and owned here.
    TStrings* PickList() const;
    // nullptr frees the list; anything else is copied into it.
    void SetPickList(const TStrings* Value);
    // Number of pick-list items without creating the list.
    int PickListCount() const;
    // The cells' editor opens read-only.
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value);
    // The cells may take the cursor (the default answer of OnCellAcceptCursor).
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // Free for the host; the grid never reads it.
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // A hidden column keeps its index and DefWidth but takes no pixels.
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    // The cells' texts keep their line breaks, and Ctrl+Return in the editor
    // breaks a line (Return still applies the edit).
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value);
    // The width in pixels that all geometry uses: DefWidth, or 0 while hidden.
    int Width() const { return FVisible ? FDefWidth : 0; }
    // Sets the stored width (Width and DefWidth write the same value).
    virtual void SetWidth(int Value);
    // The cells' texts wrap at word boundaries to the column's width.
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

// The column of TGridView; it publishes every property and adds no behaviour.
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
    // The empty columns of AGrid (nullptr: of no grid); the grid makes its own.
    explicit TGridColumns(TCustomGridView* AGrid);

    std::string ClassName() const override { return "TGridColumns"; }

    // The grid, and the column at Index (which must exist).
    TCustomGridView* Grid() const { return FGrid; }
    // The column at Index (which must exist).
    TCustomGridColumn* Items(int Index) const { return static_cast<TCustomGridColumn*>(TCollection::Items(Index)); }
    // The column at Index, as Items.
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
    // No rows of 17 pixels; the grid makes its own.
    explicit TCustomGridRows(TCustomGridView* AGrid);
    ~TCustomGridRows() override;
    TCustomGridRows(const TCustomGridRows&) = delete;
    TCustomGridRows& operator=(const TCustomGridRows&) = delete;

    std::string ClassName() const override { return "TCustomGridRows"; }

    // Copies Count, then Height; AutoHeight stays as it is.
    void Assign(const TPersistent* Source) override;

    // The grid the rows belong to.
    TCustomGridView* Grid() const { return FGrid; }

    // The height follows what the grid's cells need (fonts, check boxes, images,
    // lines); turning it on re-evaluates the height at once.
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value);
    // The number of rows, clamped to 0 .. MaxCount.
    int Count() const { return FCount; }
    virtual void SetCount(int Value);
    // The height of every row, in pixels.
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
    // Fires OnChange.
    virtual void Change();

private:
    int AutoRowHeight() const;

    TCustomGridView* FGrid;
    int FCount = 0;
    int FHeight = 17;
    bool FAutoHeight = false;
};

// The rows of TGridView; they publish every property and add no behaviour.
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
    // No fixed columns, in the button face colour, with the grid's font, flat;
    // the grid makes its own.
    explicit TCustomGridFixed(TCustomGridView* AGrid);
    ~TCustomGridFixed() override;
    TCustomGridFixed(const TCustomGridFixed&) = delete;
    TCustomGridFixed& operator=(const TCustomGridFixed&) = delete;

    std::string ClassName() const override { return "TCustomGridFixed"; }

    // Copies Count, Color, GridColor, Font, GridFont in this order; Flat
    // stays as it is.
    void Assign(const TPersistent* Source) override;

    // The grid the fixed settings belong to.
    TCustomGridView* Grid() const { return FGrid; }

    // The background of the fixed cells; setting it clears GridColor.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The number of leading columns that do not scroll horizontally.
    int Count() const { return FCount; }
    // Clamped below the grid's column count, so that at least one column
    // scrolls; the grid calls it again after every change of its columns.
    virtual void SetCount(int Value);
    // The fixed cells are drawn flat rather than raised.
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    // The font of the fixed cells; setting or changing it clears GridFont.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    // While GridColor is true Color follows the grid's colour, and while
    // GridFont is true Font follows the grid's font.
    bool GridColor() const { return FGridColor; }
    void SetGridColor(bool Value);
    bool GridFont() const { return FGridFont; }
    // Setting GridFont true takes the grid's font at once.
    void SetGridFont(bool Value);

    // The grid's colour or font changed: taken over only while inherited.
    virtual void GridColorChanged(TColor NewColor);
    virtual void GridFontChanged(const TFont* NewFont);

    // The grid's change callback.
    TNotifyEvent OnChange;

protected:
    // Fires OnChange.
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

// The fixed settings of TGridView; they publish every property and add no
// behaviour.
class TGridFixed : public TCustomGridFixed {
public:
    using TCustomGridFixed::TCustomGridFixed;
    std::string ClassName() const override { return "TGridFixed"; }
};
