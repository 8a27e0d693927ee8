// The header: its sections (TGridHeaderSection, TGridHeaderSections) and
// TGridHeader, which numbers and lays out the section tree and keeps it in
// step with the columns.
#include "grid/GridHeader.h"

#include "grid/GridColumns.h"
#include "grid/GridDraw.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Guards.h"
#include "toolkit/ImageList.h"

#include <algorithm>

// --- TGridHeaderSection ------------------------------------------------------------

TGridHeaderSection::TGridHeaderSection(TCollection* ACollection) : TCollectionItem(ACollection)
{
    Constructed();
}

TGridHeaderSection::~TGridHeaderSection()
{
    // The children go first, silently (their collection is being destroyed);
    // our own removal is then reported by the base class.
    FSections.reset();
}

TGridHeaderSections* TGridHeaderSection::Sections() const
{
    if (!FSections)
        FSections = std::make_unique<TGridHeaderSections>(Header(), const_cast<TGridHeaderSection*>(this));
    return FSections.get();
}

void TGridHeaderSection::SetSections(const TGridHeaderSections* Value)
{
    Sections()->Assign(Value);
}

bool TGridHeaderSection::HasSections() const
{
    return FSections && FSections->Count() > 0;
}

void TGridHeaderSection::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TGridHeaderSection*>(Source);
    if (Src == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (Src == this) return;
    // A source whose children were never created has none: copying them
    // means emptying ours, without creating a collection on either side.
    if (Src->FSections) SetSections(Src->FSections.get());
    else if (FSections) FSections->Clear();
    SetCaption(Src->Caption());
    SetWidth(Src->Width());
    SetAlignment(Src->Alignment());
    SetWordWrap(Src->WordWrap());
}

void TGridHeaderSection::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    Changed(false);
}

void TGridHeaderSection::SetCaption(const std::string& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    Changed(false);
}

void TGridHeaderSection::SetWordWrap(bool Value)
{
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    Changed(false);
}

TGridHeaderSections* TGridHeaderSection::ParentSections() const
{
    return dynamic_cast<TGridHeaderSections*>(Collection());
}

TGridHeader* TGridHeaderSection::Header() const
{
    TGridHeaderSections* P = ParentSections();
    return P != nullptr ? P->Header() : nullptr;
}

TCustomGridView* TGridHeaderSection::Grid() const
{
    TGridHeader* H = Header();
    return H != nullptr ? H->Grid() : nullptr;
}

TGridHeaderSection* TGridHeaderSection::Parent() const
{
    TGridHeaderSections* P = ParentSections();
    return P != nullptr ? P->OwnerSection() : nullptr;
}

int TGridHeaderSection::Level() const
{
    const TGridHeaderSection* P = Parent();
    return P != nullptr ? P->Level() + 1 : 0;
}

TCustomGridColumn* TGridHeaderSection::Column() const
{
    TCustomGridView* G = Grid();
    if (G == nullptr || FColumnIndex < 0 || FColumnIndex >= G->Columns()->Count()) return nullptr;
    return G->Columns()->Items(FColumnIndex);
}

int TGridHeaderSection::Width() const
{
    if (HasSections()) {
        int W = 0;
        for (int I = 0; I < FSections->Count(); ++I) W += FSections->Items(I)->Width();
        return W;
    }
    if (const TCustomGridColumn* C = Column()) return C->Width();
    return FWidth;
}

void TGridHeaderSection::SetWidth(int Value)
{
    if (Value < 0) return;
    const int Current = Width();
    if (Value == Current) {
        // A leaf keeps the value all the same: until the leaves are numbered
        // (while the grid is read, or in a fresh copy of a tree) the width it
        // shows may be some other column's, and the stored width must
        // survive for the time the leaf stands over no column.
        if (!HasSections()) FWidth = Value;
        return;
    }
    // A parent beyond the last column has no column to follow; its width is
    // the sum of its children's, so the difference goes to its last child.
    TCustomGridView* G = Grid();
    if (G != nullptr && FColumnIndex > G->Columns()->Count() - 1 && HasSections()) {
        TGridHeaderSection* Last = FSections->Items(FSections->Count() - 1);
        Last->SetWidth(Value + Last->Width() - Current);
        return;
    }
    FWidth = Value;
    Changed(false);
}

bool TGridHeaderSection::Visible() const
{
    if (FSections)
        for (int I = 0; I < FSections->Count(); ++I)
            if (FSections->Items(I)->Visible()) return true;
    // No visible child: a parent follows the column of its ColumnIndex, its
    // last child's, just like a leaf.
    if (const TCustomGridColumn* C = Column()) return C->Visible();
    return true;
}

bool TGridHeaderSection::FixedColumn() const
{
    if (HasSections()) return FSections->Items(0)->FixedColumn();
    TCustomGridView* G = Grid();
    return G != nullptr && FColumnIndex < G->Fixed()->Count();
}

bool TGridHeaderSection::AllowClick() const
{
    const TCustomGridColumn* C = Column();
    return C != nullptr && C->AllowClick();
}

int TGridHeaderSection::ResizeColumnIndex() const
{
    if (FSections)
        for (int I = FSections->Count() - 1; I >= 0; --I) {
            const TGridHeaderSection* S = FSections->Items(I);
            if (S->Visible()) return S->ResizeColumnIndex();
        }
    return FColumnIndex;
}

TRect TGridHeaderSection::BoundsRect() const
{
    TCustomGridView* G = Grid();
    if (G == nullptr) return TRect{};
    TRect R = FBoundsRect;
    // Scrollable sections move with the horizontal scroll position, which
    // is the grid origin's X.
    if (!FixedColumn()) OffsetRect(R, -G->HorzScrollBar()->Position(), 0);
    return R;
}

// --- TGridHeaderSections -------------------------------------------------------------

TGridHeaderSections::TGridHeaderSections(TGridHeader* AHeader, TGridHeaderSection* AOwnerSection)
    : TCollection([](TCollection* C) -> TCollectionItem* {
          auto* Sections = static_cast<TGridHeaderSections*>(C);
          TCustomGridView* G = Sections->FHeader != nullptr ? Sections->FHeader->Grid() : nullptr;
          if (G != nullptr) return G->CreateHeaderSection(Sections);
          return new TGridHeaderSection(Sections);
      }),
      FHeader(AHeader),
      FOwnerSection(AOwnerSection)
{
}

TGridHeaderSection* TGridHeaderSections::Items(int Index) const
{
    return static_cast<TGridHeaderSection*>(TCollection::Items(Index));
}

TGridHeaderSection* TGridHeaderSections::Add()
{
    return static_cast<TGridHeaderSection*>(TCollection::Add());
}

int TGridHeaderSections::MaxLevel() const
{
    // The sections of one collection share their level: it is found once,
    // since every layout query asks for the header's height.
    if (Count() == 0) return 0;
    int Result = Items(0)->Level();
    for (int I = 0; I < Count(); ++I) {
        const TGridHeaderSection* S = Items(I);
        if (S->HasSections()) Result = std::max(Result, S->Sections()->MaxLevel());
    }
    return Result;
}

TPersistent* TGridHeaderSections::Owner() const
{
    if (FOwnerSection != nullptr) return FOwnerSection;
    return FHeader;
}

bool TGridHeaderSections::AcceptsItem(const TCollectionItem* Item) const
{
    return dynamic_cast<const TGridHeaderSection*>(Item) != nullptr;
}

void TGridHeaderSections::Update(TCollectionItem*)
{
    if (FHeader == nullptr) return;
    // A nested level has its own update counter; while the whole tree is
    // being rebuilt inside the top level's BeginUpdate/EndUpdate, its
    // reports would only repeat the one that EndUpdate makes.
    TGridHeaderSections* Top = FHeader->Sections();
    if (Top != nullptr && Top != this && Top->UpdateCount() > 0) return;
    FHeader->Change();
}

// --- TGridHeader -------------------------------------------------------------------------

TGridHeader::TGridHeader(TCustomGridView* AGrid)
    : FGrid(AGrid),
      FSections(std::make_unique<TGridHeaderSections>(this, nullptr)),
      FFont(std::make_unique<TFont>()),
      FImagesLink(std::make_unique<TChangeLink>())
{
    FFont->OnChange = [this](TObject* Sender) { FontChange(Sender); };
    FImagesLink->OnChange = [this](TObject* Sender) { ImagesChange(Sender); };
}

TGridHeader::~TGridHeader()
{
    OnChange = nullptr;
    // The link takes itself off whatever list it is still registered with.
    FImagesLink.reset();
    FSections.reset();
    FFont->OnChange = nullptr;
    FFont.reset();
}

void TGridHeader::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TGridHeader*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (Src == this) return;
    SetSections(Src->Sections());
    SetSectionHeight(Src->SectionHeight());
    SetSynchronized(Src->Synchronized());
    SetAutoSynchronize(Src->AutoSynchronize());
    SetColor(Src->Color());
    SetGridColor(Src->GridColor());
    SetFont(Src->Font());
    SetGridFont(Src->GridFont());
}

bool TGridHeader::GridLoading() const
{
    return FGrid != nullptr && FGrid->IsLoadingOrReading();
}

void TGridHeader::SetSections(const TGridHeaderSections* Value)
{
    FSections->Assign(Value);
    SetSynchronized(false);
}

void TGridHeader::SetAutoHeight(bool Value)
{
    if (Value == FAutoHeight) return;
    FAutoHeight = Value;
    if (Value) SetSectionHeight(FSectionHeight);
}

void TGridHeader::SetAutoSynchronize(bool Value)
{
    if (Value == FAutoSynchronize) return;
    FAutoSynchronize = Value;
    if (Value) SetSynchronized(true);
}

void TGridHeader::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    FGridColor = false;
    Change();
}

void TGridHeader::SetGridColor(bool Value)
{
    if (Value == FGridColor) return;
    FGridColor = Value;
    if (FGrid != nullptr) GridColorChanged(FGrid->Color());
    // The image allowance of the automatic height depends on GridColor.
    SetSectionHeight(FSectionHeight);
    Change();
}

void TGridHeader::GridColorChanged(TColor NewColor)
{
    if (!FGridColor) return;
    SetColor(NewColor);
    FGridColor = true;
}

void TGridHeader::SetFont(const TFont* Value)
{
    FFont->Assign(Value);
}

void TGridHeader::FontChange(TObject*)
{
    FGridFont = false;
    SetSectionHeight(FSectionHeight);
    Change();
}

void TGridHeader::SetGridFont(bool Value)
{
    if (Value == FGridFont) return;
    FGridFont = Value;
    if (FGrid != nullptr) GridFontChanged(FGrid->Font());
    Change();
}

void TGridHeader::GridFontChanged(const TFont* NewFont)
{
    if (!FGridFont) return;
    FFont->Assign(NewFont);
    FGridFont = true;
}

void TGridHeader::SetImages(TImageList* Value)
{
    if (Value == FImages) return;
    // Detached through the link: it knows whether the old list still holds it.
    if (TImageList* Old = FImagesLink->Sender()) Old->UnRegisterChanges(FImagesLink.get());
    FImages = Value;
    if (FImages != nullptr) {
        FImages->RegisterChanges(FImagesLink.get());
        // The grid clears our reference when the list is destroyed.
        if (FGrid != nullptr) FGrid->FreeNotification(FImages);
    }
    SetSectionHeight(FSectionHeight);
    Change();
}

void TGridHeader::ImagesChange(TObject*)
{
    Change();
}

void TGridHeader::SetFlat(bool Value)
{
    if (Value == FFlat) return;
    FFlat = Value;
    // Header and fixed area share one look: a flat header makes the fixed
    // area flat, and a 3D fixed area makes the header 3D (its own setter).
    if (Value && FGrid != nullptr) FGrid->Fixed()->SetFlat(true);
    SetSectionHeight(FSectionHeight);
    Change();
}

void TGridHeader::SetFullSynchronizing(bool Value)
{
    if (Value == FFullSynchronizing) return;
    FFullSynchronizing = Value;
    // With AutoSynchronize this synchronizes at once, now with captions.
    if (Value) SetSynchronized(false);
}

int TGridHeader::AutoSectionHeight() const
{
    int H = std::max(0, GetFontHeight(FFont.get()) + 4);
    if (FImages != nullptr) {
        // Images get a pixel of margin above and below, one more when the
        // header has a colour of its own and one more for 3D sections.
        int IH = FImages->Height() + 2;
        if (!FGridColor) IH += 1;
        if (!FFlat) IH += 1;
        H = std::max(H, IH);
    }
    return H;
}

void TGridHeader::SetSectionHeight(int Value)
{
    if (FAutoHeight) Value = AutoSectionHeight();
    Value = std::max(Value, 0);
    if (Value == FSectionHeight) return;
    FSectionHeight = Value;
    Change();
}

void TGridHeader::SetSynchronized(bool Value)
{
    if (Value == FSynchronized) return;
    FSynchronized = Value;
    if ((Value || FAutoSynchronize) && FGrid != nullptr) {
        FSynchronized = true;
        SynchronizeSections();
    }
}

int TGridHeader::MaxLevel() const
{
    // Every layout query asks for the header's height, a one-row scroll some
    // thirty times, and the depth is a walk over the whole tree. It changes
    // only when a section joins or leaves a level somewhere in the tree, and
    // every such change moves the collections' membership stamp, inside
    // BeginUpdate as well, so the depth kept with the stamp is never stale.
    const uint64_t Stamp = TCollection::MembershipStamp();
    if (!FMaxLevelKnown || Stamp != FMaxLevelStamp) {
        FMaxLevel = FSections->MaxLevel();
        FMaxLevelStamp = Stamp;
        FMaxLevelKnown = true;
    }
    return FMaxLevel;
}

int TGridHeader::Height() const
{
    return (MaxLevel() + 1) * FSectionHeight;
}

int TGridHeader::Width() const
{
    int W = 0;
    for (int I = 0; I < FSections->Count(); ++I) W += FSections->Items(I)->Width();
    return W;
}

void TGridHeader::Change()
{
    UpdateSections();
    if (OnChange) OnChange(this);
}

void TGridHeader::UpdateSections()
{
    if (FGrid == nullptr || GridLoading()) return;

    // Numbering, depth first in collection order: leaves take consecutive
    // column numbers, a parent takes its last child's. Bounds below need
    // the numbers, because a leaf's width is its column's.
    int Counter = 0;
    auto Number = [&Counter](auto& Self, TGridHeaderSections* Sections) -> void {
        for (int I = 0; I < Sections->Count(); ++I) {
            TGridHeaderSection* S = Sections->Items(I);
            if (S->HasSections()) {
                Self(Self, S->FSections.get());
                S->FColumnIndex = S->FSections->Items(S->FSections->Count() - 1)->FColumnIndex;
            } else {
                S->FColumnIndex = Counter++;
            }
        }
    };
    Number(Number, FSections.get());

    // Bounds: each level is laid out left to right inside its parent's
    // rectangle; a leaf reaches down to the header's bottom whatever its
    // level, a parent covers one level.
    const TRect Client = FGrid->ClientRect();
    int ColumnsWidth = 0;
    for (int I = 0; I < FGrid->Columns()->Count(); ++I) ColumnsWidth += FGrid->Columns()->Items(I)->Width();
    const TRect Area{Client.Left, Client.Top, Client.Left + ColumnsWidth, Client.Top + Height()};
    const int HeaderBottom = Area.Bottom;
    const int LevelHeight = FSectionHeight;
    auto Layout = [HeaderBottom, LevelHeight](auto& Self, TGridHeaderSections* Sections, const TRect& R) -> void {
        int X = R.Left;
        for (int I = 0; I < Sections->Count(); ++I) {
            TGridHeaderSection* S = Sections->Items(I);
            const int W = S->Width();
            if (S->HasSections()) {
                S->FBoundsRect = TRect{X, R.Top, X + W, R.Top + LevelHeight};
                Self(Self, S->FSections.get(), TRect{X, R.Top + LevelHeight, X + W, HeaderBottom});
            } else {
                S->FBoundsRect = TRect{X, R.Top, X + W, HeaderBottom};
            }
            X += W;
        }
    };
    Layout(Layout, FSections.get(), Area);
}

void TGridHeader::SynchronizeSections()
{
    UpdateSections();
    if (FGrid == nullptr || GridLoading()) return;

    TGridColumns* Columns = FGrid->Columns();
    const int ColumnCount = Columns->Count();

    auto AppendSections = [this, Columns, ColumnCount](int From, bool CopyTexts) {
        for (int I = From; I < ColumnCount; ++I) {
            TGridHeaderSection* S = FSections->Add();
            const TCustomGridColumn* C = Columns->Items(I);
            S->FColumnIndex = I;
            // Stored as well, so the section keeps a sensible width should
            // its column go away while the header is not synchronized.
            S->FWidth = C->Width();
            if (CopyTexts) {
                S->SetCaption(C->Caption());
                S->SetAlignment(C->Alignment());
            }
        }
    };

    // Children before their parent, last to first: a parent left without
    // children is then judged like a leaf, by its ColumnIndex (its last
    // child's, so beyond the columns too).
    auto DeleteBeyond = [ColumnCount](auto& Self, TGridHeaderSections* Sections) -> void {
        for (int I = Sections->Count() - 1; I >= 0; --I) {
            TGridHeaderSection* S = Sections->Items(I);
            if (S->HasSections()) Self(Self, S->FSections.get());
            if (!S->HasSections() && S->FColumnIndex > ColumnCount - 1) delete S;
        }
    };

    auto SyncLeaves = [this, Columns, ColumnCount](auto& Self, TGridHeaderSections* Sections) -> void {
        for (int I = Sections->Count() - 1; I >= 0; --I) {
            TGridHeaderSection* S = Sections->Items(I);
            if (S->HasSections()) {
                Self(Self, S->FSections.get());
                continue;
            }
            if (S->FColumnIndex < 0 || S->FColumnIndex >= ColumnCount) continue;
            const TCustomGridColumn* C = Columns->Items(S->FColumnIndex);
            S->FWidth = C->Width();
            if (FFullSynchronizing) {
                S->SetCaption(C->Caption());
                S->SetAlignment(C->Alignment());
            }
        }
    };

    // One report for the whole rebuild: EndUpdate runs Change, which lays
    // the new tree out and tells the grid.
    TUpdateGuard Update(*FSections);
    if (FSections->Count() == 0) {
        // Built from nothing: the texts are always taken.
        AppendSections(0, true);
    } else {
        const int Last = FSections->Items(FSections->Count() - 1)->FColumnIndex;
        if (Last < ColumnCount - 1) AppendSections(Last + 1, false);
        else if (Last > ColumnCount - 1) DeleteBeyond(DeleteBeyond, FSections.get());
        SyncLeaves(SyncLeaves, FSections.get());
    }
}
