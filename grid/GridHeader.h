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

// One section of the header: over one column (a leaf) or over the sections
// below it (a parent), with a caption, an alignment and a width.
class TGridHeaderSection : public TCollectionItem {
public:
    // A leaf added to ACollection (nullptr: to none), 64 pixels wide; sections are
    // usually made by the collection's Add.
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

    // How the caption is aligned.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // The text the section shows.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    // The caption wraps at word boundaries to the section's width.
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

    // The collection the section is in, and the header of the tree.
    TGridHeaderSections* ParentSections() const;
    // The header of the tree, nullptr without one.
    TGridHeader* Header() const;
    // The section that owns ParentSections; nil at the top level.
    TGridHeaderSection* Parent() const;
    // The depth in the tree (0 at the top), whether the section is shown (its
    // column, or one of its children's, is visible), whether it stands over the
    // fixed columns, and whether it may be clicked (its column's AllowClick).
    int Level() const;
    // Whether the section shows: one of its children does, or its column is
    // visible.
    bool Visible() const;
    // Whether the section stands over the fixed columns (does not scroll).
    bool FixedColumn() const;
    // Whether the section may be clicked: its column's AllowClick.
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
    // The top level of AHeader (AOwnerSection nullptr), or the children of
    // AOwnerSection.
    TGridHeaderSections(TGridHeader* AHeader, TGridHeaderSection* AOwnerSection);

    std::string ClassName() const override { return "TGridHeaderSections"; }

    // The header, the section whose children these are (nullptr at the top
    // level), and the section at Index.
    TGridHeader* Header() const { return FHeader; }
    // The section whose children these are; nullptr at the top level.
    TGridHeaderSection* OwnerSection() const { return FOwnerSection; }
    // The section at Index (which must exist).
    TGridHeaderSection* Items(int Index) const;
    // The section at Index, as Items.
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

// The header of a grid (its Header()): the tree of sections, how it follows
// the columns, and its look.
class TGridHeader : public TPersistent {
public:
    // An empty, synchronized header of AGrid (nullptr: of no grid), one level of
    // 17 pixels; the grid makes its own.
    explicit TGridHeader(TCustomGridView* AGrid);
    ~TGridHeader() override;
    TGridHeader(const TGridHeader&) = delete;
    TGridHeader& operator=(const TGridHeader&) = delete;

    std::string ClassName() const override { return "TGridHeader"; }

    // Copies Sections, SectionHeight, Synchronized, AutoSynchronize, Color,
    // GridColor, Font, GridFont in this order; AutoHeight,
    // FullSynchronizing, Images and Flat stay as they are.
    void Assign(const TPersistent* Source) override;

    // The grid the header belongs to.
    TCustomGridView* Grid() const { return FGrid; }

    // The top level of the tree.
    TGridHeaderSections* Sections() const { return FSections.get(); }
    // The top level copies Value; the header is then no longer synchronized.
    void SetSections(const TGridHeaderSections* Value);

    // SectionHeight follows what the font and the images need.
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value);
    // The header stays synchronized whatever is done to it.
    bool AutoSynchronize() const { return FAutoSynchronize; }
    void SetAutoSynchronize(bool Value);
    // The background of the sections; setting it clears GridColor.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The sections are drawn flat rather than raised; a flat header makes the
    // fixed area flat too.
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    // The font of the captions; setting or changing it clears GridFont.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    // Synchronizing copies the columns' captions and alignments too, not only
    // their widths.
    bool FullSynchronizing() const { return FFullSynchronizing; }
    void SetFullSynchronizing(bool Value);
    // While GridColor is true Color follows the grid's colour, and while
    // GridFont is true Font follows the grid's font.
    bool GridColor() const { return FGridColor; }
    void SetGridColor(bool Value);
    bool GridFont() const { return FGridFont; }
    // Setting GridFont true takes the grid's font at once.
    void SetGridFont(bool Value);
    // The images of the sections (OnGetHeaderImage); not owned.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    // The height of one level, in pixels.
    int SectionHeight() const { return FSectionHeight; }
    // With AutoHeight the value is replaced by the height the font and the
    // images need; the grid calls this with the current height to
    // re-evaluate it.
    void SetSectionHeight(int Value);
    // The sections follow the columns (SynchronizeSections on every change).
    bool Synchronized() const { return FSynchronized; }
    // While AutoSynchronize is on, turning this off synchronizes again at
    // once, so the header stays synchronized.
    void SetSynchronized(bool Value);

    // The deepest Level of any section; 0 for one level.
    int MaxLevel() const;
    // (MaxLevel + 1) levels: a header without sections is one level high.
    int Height() const;
    // The sum of the top-level sections' widths.
    int Width() const;

    // UpdateSections, then OnChange.
    virtual void Change();
    // The grid's colour changed: taken over only while GridColor is true.
    virtual void GridColorChanged(TColor NewColor);
    // The grid's font changed: taken over only while GridFont is true.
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
    // MaxLevel as last worked out, and the membership stamp it was worked
    // out at.
    mutable int FMaxLevel = 0;
    mutable uint64_t FMaxLevelStamp = 0;
    mutable bool FMaxLevelKnown = false;
};
