// The header of a grid: a tree of sections drawn above the columns.
//
// Leaves stand over single columns, parents span the leaves below them, so a
// header has MaxLevel + 1 levels of SectionHeight pixels each. UpdateSections
// numbers the leaves to columns (ColumnIndex) by their position in the tree
// and lays out their bounds; SynchronizeSections makes the tree follow the
// columns: leaves always take their column's width, optionally its caption
// and alignment, and sections are added or removed at the end of the tree
// only. The upper levels stay as the host built them.
#pragma once

#include "grid/GridTypes.h"
#include "toolkit/Classes.h"
#include "toolkit/Font.h"

#include <memory>
#include <string>

class TCustomGridView;
class TCustomGridColumn;
class TChangeLink;
class TGridHeader;
class TGridHeaderSections;
class TImageList;

class TGridHeaderSection : public TCollectionItem {
public:
    explicit TGridHeaderSection(TCollection* ACollection);
    ~TGridHeaderSection() override;

    std::string ClassName() const override { return "TGridHeaderSection"; }

    // Copies Sections, Caption, Width, Alignment, WordWrap in this order.
    void Assign(const TPersistent* Source) override;

    // The child sections; created empty on first read, owned here.
    TGridHeaderSections* Sections() const;
    // The children (created if needed) copy Value.
    void SetSections(const TGridHeaderSections* Value);
    // True when the section has at least one child; creates nothing.
    bool HasSections() const;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // A parent is as wide as its children; a leaf bound to an existing
    // column is as wide as that column (0 while hidden); any other leaf
    // shows its stored width.
    int Width() const;
    void SetWidth(int Value);
    // The width stored for a leaf that is not bound to a column.
    int StoredWidth() const { return FWidth; }

    // Column of a leaf; a parent carries its last child's. Assigned by the
    // header's UpdateSections.
    int ColumnIndex() const { return FColumnIndex; }

    TGridHeaderSections* ParentSections() const;
    TGridHeader* Header() const;
    // The section that owns ParentSections; nil at the top level.
    TGridHeaderSection* Parent() const;
    int Level() const;
    bool Visible() const;
    bool FixedColumn() const;
    bool AllowClick() const;
    // The column that sizing this section sizes: the last visible leaf's.
    int ResizeColumnIndex() const;
    // The laid-out rectangle in client coordinates, scrolled with the
    // columns unless the section stands over fixed columns.
    TRect BoundsRect() const;
    // The laid-out rectangle before scrolling.
    TRect StoredBounds() const { return FBoundsRect; }

private:
    friend class TGridHeader;
    TCustomGridView* Grid() const;
    // The column this section refers to, or nil when it has no grid or the
    // column does not exist.
    TCustomGridColumn* Column() const;

    mutable std::unique_ptr<TGridHeaderSections> FSections;   // nil until first read
    std::string FCaption;
    int FWidth = 64;
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
    TRect FBoundsRect;
    int FColumnIndex = 0;
};

// One level of the tree: the top-level sections of a header, or the children
// of OwnerSection. Every change anywhere in the tree reaches the header's
// Change.
class TGridHeaderSections : public TCollection {
public:
    TGridHeaderSections(TGridHeader* AHeader, TGridHeaderSection* AOwnerSection);

    std::string ClassName() const override { return "TGridHeaderSections"; }

    TGridHeader* Header() const { return FHeader; }
    TGridHeaderSection* OwnerSection() const { return FOwnerSection; }
    TGridHeaderSection* Items(int Index) const;
    TGridHeaderSection* operator[](int Index) const { return Items(Index); }
    // With a grid the grid's CreateHeaderSection builds the item.
    TGridHeaderSection* Add() override;
    // The deepest Level of any section here or below; 0 when empty.
    int MaxLevel() const;
    TPersistent* Owner() const override;
    bool AcceptsItem(const TCollectionItem* Item) const override;

protected:
    void Update(TCollectionItem* Item) override;

private:
    TGridHeader* FHeader;
    TGridHeaderSection* FOwnerSection;
};

class TGridHeader : public TPersistent {
public:
    explicit TGridHeader(TCustomGridView* AGrid);
    ~TGridHeader() override;
    TGridHeader(const TGridHeader&) = delete;
    TGridHeader& operator=(const TGridHeader&) = delete;

    std::string ClassName() const override { return "TGridHeader"; }

    // Copies Sections, SectionHeight, Synchronized, AutoSynchronize, Color,
    // GridColor, Font, GridFont in this order; AutoHeight,
    // FullSynchronizing, Images and Flat stay as they are.
    void Assign(const TPersistent* Source) override;

    TCustomGridView* Grid() const { return FGrid; }

    TGridHeaderSections* Sections() const { return FSections.get(); }
    // The top level copies Value; the header is then no longer synchronized.
    void SetSections(const TGridHeaderSections* Value);

    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value);
    bool AutoSynchronize() const { return FAutoSynchronize; }
    void SetAutoSynchronize(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    bool FullSynchronizing() const { return FFullSynchronizing; }
    void SetFullSynchronizing(bool Value);
    bool GridColor() const { return FGridColor; }
    void SetGridColor(bool Value);
    bool GridFont() const { return FGridFont; }
    void SetGridFont(bool Value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    int SectionHeight() const { return FSectionHeight; }
    // With AutoHeight the value is replaced by the height the font and the
    // images need; the grid calls this with the current height to
    // re-evaluate it.
    void SetSectionHeight(int Value);
    bool Synchronized() const { return FSynchronized; }
    // While AutoSynchronize is on, turning this off synchronizes again at
    // once, so the header stays synchronized.
    void SetSynchronized(bool Value);

    int MaxLevel() const;
    // (MaxLevel + 1) levels: a header without sections is one level high.
    int Height() const;
    // The sum of the top-level sections' widths.
    int Width() const;

    // UpdateSections, then OnChange.
    virtual void Change();
    virtual void GridColorChanged(TColor NewColor);
    virtual void GridFontChanged(const TFont* NewFont);
    // Numbers the leaves to columns and lays out every section's bounds;
    // nothing without a grid or while the grid is loading.
    virtual void UpdateSections();
    // Makes the tree follow the columns (see the file comment).
    void SynchronizeSections();

    // The grid's change callback.
    TNotifyEvent OnChange;

private:
    void FontChange(TObject* Sender);
    void ImagesChange(TObject* Sender);
    int AutoSectionHeight() const;
    bool GridLoading() const;

    TCustomGridView* FGrid;
    std::unique_ptr<TGridHeaderSections> FSections;
    int FSectionHeight = 17;
    bool FAutoHeight = false;
    bool FSynchronized = true;
    bool FAutoSynchronize = true;
    bool FFullSynchronizing = false;
    TColor FColor = clBtnFace;
    bool FGridColor = false;
    std::unique_ptr<TFont> FFont;
    bool FGridFont = true;
    TImageList* FImages = nullptr;   // kept valid by the grid's removal notification
    std::unique_ptr<TChangeLink> FImagesLink;
    bool FFlat = true;
};
