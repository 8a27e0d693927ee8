// The grid object: construction and destruction, the owned objects and their
// factories, the update pipelines, the toolkit's notifications, loading,
// scaling and the update lock. Setters are in GridViewProps.cpp, the
// operations that fire the host's events in GridViewEvents.cpp, the geometry
// and the pipelines' update steps in GridLayout.cpp.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridEdit.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridStreaming.h"
#include "resources/GridBitmaps.h"
#include "toolkit/Forms.h"
#include "toolkit/Graphics.h"
#include "toolkit/Guards.h"
#include "toolkit/ImageList.h"
#include "toolkit/ScrollBars.h"
#include "toolkit/Streaming.h"

namespace {
// Descriptions of grids read and written without a call first.
const TClassRegistration Registration(&RegisterGridClasses);
} // namespace

namespace {

// Loads one of the grids' bitmap resources into Bitmap.
void LoadGridBitmap(TBitmap* Bitmap, const char* Name)
{
    RegisterGridBitmaps();
    Bitmap->LoadFromResourceName(Name);
}

} // namespace

// --- construction and destruction -------------------------------------------------

TCustomGridView::TCustomGridView(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The control itself. No owned object exists yet, so the size message
    // this sends only reaches the toolkit (FOwnedObjectsReady is false).
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
    SetBounds(Left(), Top(), 185, 105);
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    // The owned objects: scroll bars, header, columns, rows, fixed area and
    // the image change link. The option fields need nothing here: they take
    // their initial values where they are declared.
    CreateOwnedObjects();
    // The bitmaps of check boxes, radio buttons and sort marks, with the
    // buffers and the dotted line pattern that painting draws through.
    FCheckBoxBitmap = std::make_unique<TBitmap>();
    LoadGridBitmap(FCheckBoxBitmap.get(), "BM_GRIDVIEW_CB");
    FRadioButtonBitmap = std::make_unique<TBitmap>();
    LoadGridBitmap(FRadioButtonBitmap.get(), "BM_GRIDVIEW_RB");
    FCheckBuffer = std::make_unique<TBitmap>();
    FSortAscendingBitmap = std::make_unique<TBitmap>();
    LoadGridBitmap(FSortAscendingBitmap.get(), "BM_GRIDVIEW_SA");
    FSortDescendingBitmap = std::make_unique<TBitmap>();
    LoadGridBitmap(FSortDescendingBitmap.get(), "BM_GRIDVIEW_SD");
    FSortBuffer = std::make_unique<TBitmap>();
    FLinePattern = std::make_unique<TBitmap>(2, 2);
}

TCustomGridView::~TCustomGridView()
{
    SetDestroying();
    FOwnedObjectsReady = false;
    // The editor goes first, while the grid it talks to is still whole.
    delete FEdit;
    FLinePattern.reset();
    FSortBuffer.reset();
    FSortDescendingBitmap.reset();
    FSortAscendingBitmap.reset();
    FCheckBuffer.reset();
    FRadioButtonBitmap.reset();
    FCheckBoxBitmap.reset();
    // Detach through the link: a list that is being destroyed has already let
    // its links go and is no longer a whole image list.
    if (TImageList* L = FImagesLink->Sender()) L->UnRegisterChanges(FImagesLink.get());
    FImagesLink.reset();
    FreeOwnedObjects();
}

void TCustomGridView::CreateOwnedObjects()
{
    FOwnedObjectsReady = false;
    // Each callback is set once its object exists; the objects report
    // nothing while they are being built, so no pipeline runs here.
    FHorzScrollBar = CreateScrollBar(sbHorizontal);
    FHorzScrollBar->OnChanging = [this](TObject* S, int Code, int& Pos) { HorzScrollChanging(S, Code, Pos); };
    FHorzScrollBar->OnChange = [this](TObject* S) { HorzScrollChange(S); };
    FVertScrollBar = CreateScrollBar(sbVertical);
    FVertScrollBar->SetLineSize(17);
    FVertScrollBar->OnChanging = [this](TObject* S, int Code, int& Pos) { VertScrollChanging(S, Code, Pos); };
    FVertScrollBar->OnChange = [this](TObject* S) { VertScrollChange(S); };
    FHeader = CreateHeader();
    FHeader->OnChange = [this](TObject* S) { HeaderChange(S); };
    FColumns = CreateColumns();
    FColumns->OnChange = [this](TObject* S) { ColumnsChange(S); };
    FRows = CreateRows();
    FRows->OnChange = [this](TObject* S) { RowsChange(S); };
    FFixed = CreateFixed();
    FFixed->OnChange = [this](TObject* S) { FixedChange(S); };
    if (!FImagesLink) {
        FImagesLink = std::make_unique<TChangeLink>();
        FImagesLink->OnChange = [this](TObject* S) { ImagesChange(S); };
    }
    FOwnedObjectsReady = true;
}

void TCustomGridView::FreeOwnedObjects()
{
    FOwnedObjectsReady = false;
    // Freeing one object must not run a pipeline over the others.
    if (FHorzScrollBar) { FHorzScrollBar->OnChanging = nullptr; FHorzScrollBar->OnChange = nullptr; }
    if (FVertScrollBar) { FVertScrollBar->OnChanging = nullptr; FVertScrollBar->OnChange = nullptr; }
    if (FHeader) FHeader->OnChange = nullptr;
    if (FColumns) FColumns->OnChange = nullptr;
    if (FRows) FRows->OnChange = nullptr;
    if (FFixed) FFixed->OnChange = nullptr;
    // In the destruction order, so that the header (which may look at the
    // columns) goes after the objects made after it.
    FFixed.reset();
    FRows.reset();
    FColumns.reset();
    FHeader.reset();
    FHorzScrollBar.reset();
    FVertScrollBar.reset();
}

void TCustomGridView::RecreateOwnedObjects()
{
    FreeOwnedObjects();
    CreateOwnedObjects();
}

// --- factories ----------------------------------------------------------------------

std::unique_ptr<TGridScrollBar> TCustomGridView::CreateScrollBar(int Kind)
{
    return std::make_unique<TGridScrollBar>(this, Kind);
}

std::unique_ptr<TGridHeader> TCustomGridView::CreateHeader()
{
    return std::make_unique<TGridHeader>(this);
}

std::unique_ptr<TGridColumns> TCustomGridView::CreateColumns()
{
    return std::make_unique<TGridColumns>(this);
}

std::unique_ptr<TCustomGridRows> TCustomGridView::CreateRows()
{
    return std::make_unique<TGridRows>(this);
}

std::unique_ptr<TCustomGridFixed> TCustomGridView::CreateFixed()
{
    return std::make_unique<TGridFixed>(this);
}

namespace {
TCustomGridColumn* NewGridColumn(TGridColumns* Columns) { return new TGridColumn(Columns); }
} // namespace

TGridColumnClass TCustomGridView::GetColumnClass() const
{
    return &NewGridColumn;
}

TCustomGridColumn* TCustomGridView::CreateColumn(TGridColumns* AColumns)
{
    return GetColumnClass()(AColumns);
}

TGridHeaderSection* TCustomGridView::CreateHeaderSection(TGridHeaderSections* Sections)
{
    return new TGridHeaderSection(Sections);
}

void TCustomGridView::SetHorzScrollBar(const TGridScrollBar* Value) { FHorzScrollBar->Assign(Value); }
void TCustomGridView::SetVertScrollBar(const TGridScrollBar* Value) { FVertScrollBar->Assign(Value); }
void TCustomGridView::SetHeader(const TGridHeader* Value) { FHeader->Assign(Value); }
void TCustomGridView::SetColumns(const TGridColumns* Value) { FColumns->Assign(Value); }
void TCustomGridView::SetRows(const TCustomGridRows* Value) { FRows->Assign(Value); }
void TCustomGridView::SetFixed(const TCustomGridFixed* Value) { FFixed->Assign(Value); }

bool TCustomGridView::IsLoadingOrReading() const
{
    const TComponentState S = ComponentState();
    return S.Contains(csLoading) || S.Contains(csReading);
}

// --- update pipelines -----------------------------------------------------------------
//
// The order of the steps matters: the fixed count and the header must match
// the columns before the scroll ranges are computed from them, the ranges
// before the visible origin (which reads the positions they clamp), the
// origin before the cursor is revalidated (it may scroll), and the editor is
// moved only once the cursor has settled. The change event comes last so that
// a host sees the finished state.

void TCustomGridView::ColumnsChange(TObject*)
{
    if (!FOwnedObjectsReady) return;
    // The cursor follows its column before anything reads it.
    FollowColumns();
    // While loading, Loaded makes up for the fixed and header steps.
    if (!IsLoadingOrReading()) {
        UpdateFixed();
        UpdateHeader();
        // A header that was synchronized by hand follows this one change,
        // then stays as it is.
        if (!FHeader->AutoSynchronize()) FHeader->SetSynchronized(false);
    }
    const std::exception_ptr Refused = UpdateAfterChange(/*TableChanged=*/true, /*CursorChanged=*/true);
    ChangeColumns();
    if (Refused) std::rethrow_exception(Refused);
}

void TCustomGridView::FollowColumns()
{
    const int N = FColumns->Count();
    // The new index of the column that was at Col: -1 when it is gone, Col
    // itself for an index the grid never knew a column at.
    auto Follow = [this, N](int Col) {
        if (Col < 0 || Col >= static_cast<int>(FColumnIDs.size())) return Col;
        const int ID = FColumnIDs[static_cast<size_t>(Col)];
        if (Col < N && FColumns->Items(Col)->ID() == ID) return Col;
        for (int I = 0; I < N; ++I)
            if (FColumns->Items(I)->ID() == ID) return I;
        return -1;
    };
    const int CursorCol = Follow(FCellFocused.Col);
    const int EditCol = Follow(FEditCell.Col);
    FColumnIDs.resize(static_cast<size_t>(N));
    for (int I = 0; I < N; ++I) FColumnIDs[static_cast<size_t>(I)] = FColumns->Items(I)->ID();
    if (CursorCol >= 0) FCellFocused.Col = CursorCol;
    if (EditCol >= 0) {
        FEditCell.Col = EditCol;
    } else if (Editing()) {
        // Its column went without a word (ColumnLeaving hands the edit over
        // first): there is nowhere to apply it.
        const TGridCell Cell = FEditCell;
        HideEdit();
        EditCanceled(Cell);
    }
}

void TCustomGridView::ColumnLeaving(TCustomGridColumn* Column)
{
    if (!FOwnedObjectsReady || ComponentState().Contains(csDestroying) || !Editing()) return;
    const int Index = Column->Index();
    if (Index < 0) return;
    // Inside an update bracket the edit cell's index may be older than the
    // columns: the edited column is known by its ID, and the host is handed
    // the cell at the column's index of now.
    const size_t At = static_cast<size_t>(FEditCell.Col);
    const bool Known = FEditCell.Col >= 0 && At < FColumnIDs.size();
    if (Known ? FColumnIDs[At] != Column->ID() : FEditCell.Col != Index) return;
    FEditCell.Col = Index;
    const TGridCell Cell = FEditCell;
    try {
        SetEditing(false);
    } catch (...) {
        Application->HandleException(this);
        if (Editing() && FEditCell == Cell) {
            HideEdit();
            try {
                EditCanceled(Cell);
            } catch (...) {
                Application->HandleException(this);
            }
        }
    }
}

void TCustomGridView::FixedChange(TObject*)
{
    if (!FOwnedObjectsReady) return;
    UpdateRows();
    const std::exception_ptr Refused = UpdateAfterChange(/*TableChanged=*/false, /*CursorChanged=*/true);
    ChangeFixed();
    if (Refused) std::rethrow_exception(Refused);
}

void TCustomGridView::RowsChange(TObject*)
{
    if (!FOwnedObjectsReady) return;
    Application->CancelHint();
    const std::exception_ptr Refused = UpdateAfterChange(/*TableChanged=*/true, /*CursorChanged=*/true);
    ChangeRows();
    if (Refused) std::rethrow_exception(Refused);
}

void TCustomGridView::HeaderChange(TObject*)
{
    if (!FOwnedObjectsReady) return;
    if (const std::exception_ptr Refused = UpdateAfterChange(/*TableChanged=*/false, /*CursorChanged=*/false))
        std::rethrow_exception(Refused);
}

std::exception_ptr TCustomGridView::UpdateAfterChange(bool TableChanged, bool CursorChanged)
{
    UpdateScrollBars();
    UpdateVisOriginSize();
    // A reader hears of the new row or column count before the cursor
    // moves, so that the focus event names a cell of the new table.
    if (TableChanged) NotifyAccessibleTableChanged(this);
    // A refused edit stops the cursor's move, not the rest: the editor and
    // the picture follow the change all the same.
    std::exception_ptr Refused;
    if (CursorChanged) {
        try {
            UpdateCursor();
        } catch (...) {
            Refused = std::current_exception();
        }
    }
    UpdateEdit(Editing());
    Invalidate();
    return Refused;
}

void TCustomGridView::ImagesChange(TObject*)
{
    if (!FOwnedObjectsReady) return;
    InvalidateGrid();
    UpdateRows();
}

void TCustomGridView::ScrollChanging()
{
    Application->CancelHint();
    if (FFocusOnScroll) UpdateFocus();
}

void TCustomGridView::ScrollChange()
{
    UpdateVisOriginSize();
    UpdateEdit(Editing());
}

void TCustomGridView::HorzScrollChanging(TObject*, int, int&) { ScrollChanging(); }
void TCustomGridView::VertScrollChanging(TObject*, int, int&) { ScrollChanging(); }
void TCustomGridView::HorzScrollChange(TObject*) { ScrollChange(); }
void TCustomGridView::VertScrollChange(TObject*) { ScrollChange(); }

void TCustomGridView::Resize()
{
    if (FOwnedObjectsReady) {
        // UpdateScrollBars holds the lock itself, so the size message that a
        // scroll bar appearing or vanishing sends does not recurse into it.
        if (FUpdateLock == 0) UpdateScrollBars();
        UpdateVisOriginSize();
        UpdateEdit(Editing());
    }
    TCustomControl::Resize();   // fires OnResize
}

// --- the toolkit's notifications --------------------------------------------------------

void TCustomGridView::CMFontChanged(TMessage& Message)
{
    if (FOwnedObjectsReady) {
        Canvas()->Font()->Assign(Font());
        UpdateFonts();
        UpdateRows();
    }
    TCustomControl::CMFontChanged(Message);
}

void TCustomGridView::CMColorChanged(TMessage& Message)
{
    if (FOwnedObjectsReady) {
        Canvas()->Brush()->SetColor(Color());
        UpdateColors();
    }
    TCustomControl::CMColorChanged(Message);
}

void TCustomGridView::CMEnabledChanged(TMessage& Message)
{
    TCustomControl::CMEnabledChanged(Message);
    Invalidate();
}

void TCustomGridView::CMCtl3DChanged(TMessage& Message)
{
    // The border is drawn from the creation parameters, so a changed 3D look
    // needs a new window.
    if (FBorderStyle == bsSingle) RecreateWnd();
    TCustomControl::CMCtl3DChanged(Message);
}

void TCustomGridView::CMShowHintChanged(TMessage& Message)
{
    TCustomControl::CMShowHintChanged(Message);
    // Tips are hints: switching hints off switches tips off too.
    SetShowCellTips(FShowCellTips && ShowHint());
}

void TCustomGridView::CMCancelMode(TMessage& Message)
{
    // The editor hears it first: it closes its drop-down list.
    if (FEdit != nullptr) FEdit->Perform(Message.Msg, Message.WParam, Message.LParam);
    TCustomControl::CMCancelMode(Message);
}

void TCustomGridView::WMCancelMode(TMessage& Message)
{
    // As CMCancelMode, the editor first.
    if (FEdit != nullptr) FEdit->Perform(Message.Msg, Message.WParam, Message.LParam);
    TCustomControl::WMCancelMode(Message);
}

void TCustomGridView::WMEraseBkgnd(TMessage& Message)
{
    // Painting covers every pixel; erasing first would only flicker.
    Message.Result = 1;
}

// --- loading, removal, scaling ------------------------------------------------------------

void TCustomGridView::Loaded()
{
    TCustomControl::Loaded();
    UpdateFixed();
    UpdateHeader();
    UpdateColors();
    UpdateFonts();
    UpdateEdit(FAlwaysEdit);
    FCellSelected = FAlwaysSelected;
    UpdateCursor();
}

void TCustomGridView::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The editor destroyed from outside: the grid forgets it and makes a new
    // one for the next edit.
    if (Operation == opRemove && AComponent != nullptr && AComponent == FEdit) {
        FEdit = nullptr;
        FEditClass = nullptr;
        FEditCell = GridCell(-1, -1);
        FEditing = false;
    }
    if (Operation != opRemove || AComponent == nullptr || !FOwnedObjectsReady) return;
    if (AComponent == FImages) SetImages(nullptr);
    if (FHeader && AComponent == FHeader->Images()) FHeader->SetImages(nullptr);
}

void TCustomGridView::ChangeScale(int M, int D)
{
    TCustomControl::ChangeScale(M, D);
    if (M == D || D == 0) return;
    const bool WasSynchronized = FHeader->Synchronized();
    {
        TUpdateGuard Update(*FColumns);
        for (int I = 0; I < FColumns->Count(); ++I) {
            TCustomGridColumn* C = FColumns->Items(I);
            // The width is read before the limits move, so that the old
            // limits do not clamp it on the way.
            const int W = C->DefWidth();
            const int MinW = MulDiv(C->MinWidth(), M, D);
            const int MaxW = MulDiv(C->MaxWidth(), M, D);
            // The limits go through their setters rather than being stored
            // as scaled: an upper limit scaled past 10000 would let widths
            // exceed the 10000 that every other path keeps. Inside the
            // update bracket the setters report nothing.
            // Growing: raise the upper limit first; shrinking: lower the lower
            // limit first. Either way neither limit is pushed by the other.
            if (M > D) {
                C->SetMaxWidth(MaxW);
                C->SetMinWidth(MinW);
            } else {
                C->SetMinWidth(MinW);
                C->SetMaxWidth(MaxW);
            }
            C->SetWidth(MulDiv(W, M, D));
        }
    }
    FHeader->SetSynchronized(WasSynchronized);
    FRows->SetHeight(MulDiv(FRows->Height(), M, D));
    FHeader->SetSectionHeight(MulDiv(FHeader->SectionHeight(), M, D));
    FHeader->Font()->SetSize(MulDiv(FHeader->Font()->Size(), M, D));
    FFixed->Font()->SetSize(MulDiv(FFixed->Font()->Size(), M, D));
}

// --- update lock, invalidation, client area ---------------------------------------------------

void TCustomGridView::LockUpdate()
{
    ++FUpdateLock;
}

void TCustomGridView::UnLockUpdate(bool Redraw)
{
    --FUpdateLock;
    if (FUpdateLock == 0 && Redraw) Invalidate();
}

void TCustomGridView::Invalidate()
{
    if (HasParent() && FUpdateLock == 0) TCustomControl::Invalidate();
}

void TCustomGridView::InvalidateClientRect(TRect R)
{
    if (FUpdateLock == 0 && HandleAllocated() && Visible()) InvalidateRect(Handle(), &R, false);
}

TRect TCustomGridView::ClientRect() const
{
    if (!HasParent()) return TRect{0, 0, Width(), Height()};
    return TCustomControl::ClientRect();
}

TPoint TCustomGridView::ClientOrigin() const
{
    if (!HasParent()) return TPoint{0, 0};
    return TCustomControl::ClientOrigin();
}

// --- window -----------------------------------------------------------------------------------

void TCustomGridView::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_TABSTOP;
    // The scroll bars appear when their range is set, never by style.
    Params.Style &= ~(WS_HSCROLL | WS_VSCROLL);
    if (FBorderStyle == bsSingle) {
        Params.Style |= WS_BORDER;
        if (Ctl3D()) {
            Params.Style &= ~WS_BORDER;
            Params.ExStyle |= FFlatBorder ? WS_EX_STATICEDGE : WS_EX_CLIENTEDGE;
        }
    }
}

void TCustomGridView::CreateWnd()
{
    TCustomControl::CreateWnd();
    // A window that cannot have flat bars keeps the standard ones.
    if (FFlatScrollBars && !InitializeFlatSB(Handle())) FFlatScrollBars = false;
    FHorzScrollBar->Update();
    FVertScrollBar->Update();
}
