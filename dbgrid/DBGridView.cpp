// The data-aware grid object: construction and destruction, the data source,
// the settings of the indicator and the layout, the record window, the
// layout lock and the rebuild of the columns, the answers to the data link's
// notifications, the factories, removal notification and loading.
#include "dbgrid/DBGridView.h"

#include "dataset/DataSet.h"
#include "dataset/Fields.h"
#include "dataset/LongRead.h"
#include "dbgrid/DBGridScrollBar.h"
#include "dbgrid/DBGridStreaming.h"
#include "grid/GridEdit.h"
#include "grid/GridHeader.h"
#include "resources/GridBitmaps.h"
#include "toolkit/Graphics.h"
#include "toolkit/BusyWait.h"
#include "toolkit/Guards.h"
#include "toolkit/ImageList.h"
#include "toolkit/ScrollBars.h"
#include "toolkit/Streaming.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Descriptions of data-aware grids read and written without a call first.
const TClassRegistration Registration(&RegisterDBGridClasses);
} // namespace

// Opens the layout lock for its lifetime. Release ends it normally, with the
// rebuild; on an unwinding exception the destructor only releases the locks,
// so that later layout changes rebuild and the grid paints again.
class TCustomDBGridView::TLayoutBracket {
public:
    explicit TLayoutBracket(TCustomDBGridView* Grid) : FGrid(Grid) { FGrid->BeginLayout(); }
    void Release(bool SkipRebuild)
    {
        FDone = true;
        FGrid->EndLayout(SkipRebuild);
    }
    // Reached without Release only while an error is on its way, which
    // must not be replaced by another.
    ~TLayoutBracket()
    {
        if (FDone) return;
        try {
            FGrid->EndLayout(true);
        } catch (...) {
        }
    }
    TLayoutBracket(const TLayoutBracket&) = delete;
    TLayoutBracket& operator=(const TLayoutBracket&) = delete;

private:
    TCustomDBGridView* FGrid;
    bool FDone = false;
};

// --- construction and destruction ---------------------------------------------------------

TCustomDBGridView::TCustomDBGridView(TComponent* AOwner)
    : TCustomGridView(AOwner), FDataLink(std::make_unique<TDBGridDataLink>(this))
{
    // A read that scans a big table (an order or a filter without an index)
    // keeps the windows painting and stops on Escape: installed once, for
    // every dataset of the process, by the first data grid.
    static const bool LongReadsWait = [] {
        SetLongReadHandler(BusyWaitPump, BusyWaitEnd);
        return true;
    }();
    (void)LongReadsWait;
    // The built-in indicator images, cut from one strip of five.
    FDefaultIndicatorImages = std::make_unique<TImageList>(16, 16);
    FDefaultIndicatorImages->SetBkColor(clFuchsia);
    RegisterGridBitmaps();
    {
        TBitmap Strip;
        Strip.LoadFromResourceName("BM_GRIDVIEW_DB");
        FDefaultIndicatorImages->AddMasked(&Strip, clFuchsia);
    }
    FIndicatorChangeLink = std::make_unique<TChangeLink>();
    FIndicatorChangeLink->OnChange = [this](TObject*) {
        if (FShowIndicator) InvalidateIndicator();
    };
    // The base grid was built with its own settings objects: the data-aware
    // kinds replace them before anything refers to them.
    RecreateOwnedObjects();
    SetAllowEdit(true);
    SetColumnClick(false);
    SetCursorKeys(TGridCursorKeys{gkArrows, gkTabs, gkMouse});
    Header()->SetFullSynchronizing(true);
}

TCustomDBGridView::~TCustomDBGridView()
{
    SetDestroying();
    // The link goes quiet first: detaching from the source notifies it, and
    // no notification may reach a grid that is being taken apart.
    FDataLink->FGrid = nullptr;
    if (FDataLink->DataSource() != nullptr) {
        RemoveFreeNotification(FDataLink->DataSource());
        FDataLink->SetDataSource(nullptr);
    }
    if (FIndicatorImages != nullptr) {
        if (TImageList* L = FIndicatorChangeLink->Sender()) L->UnRegisterChanges(FIndicatorChangeLink.get());
        RemoveFreeNotification(FIndicatorImages);
        FIndicatorImages = nullptr;
    }
    // The editor goes while the data-aware grid it may still ask is whole.
    if (FEdit != nullptr) {
        TCustomGridEdit* E = FEdit;
        FEdit = nullptr;
        FEditing = false;
        delete E;
    }
}

// --- factories -------------------------------------------------------------------------------

std::unique_ptr<TGridScrollBar> TCustomDBGridView::CreateScrollBar(int Kind)
{
    if (Kind == sbVertical) return std::make_unique<TDBGridScrollBar>(this);
    return TCustomGridView::CreateScrollBar(Kind);
}

TDBGridScrollBar* TCustomDBGridView::DBVertScrollBar() const
{
    return dynamic_cast<TDBGridScrollBar*>(VertScrollBar());
}

std::unique_ptr<TGridColumns> TCustomDBGridView::CreateColumns()
{
    return std::make_unique<TDBGridColumns>(this);
}

std::unique_ptr<TCustomGridRows> TCustomDBGridView::CreateRows()
{
    return std::make_unique<TDBGridRows>(this);
}

std::unique_ptr<TCustomGridFixed> TCustomDBGridView::CreateFixed()
{
    return std::make_unique<TDBGridFixed>(this);
}

namespace {
TCustomGridColumn* NewDBGridColumn(TGridColumns* Columns) { return new TDBGridColumn(Columns); }
} // namespace

TGridColumnClass TCustomDBGridView::GetColumnClass() const
{
    return &NewDBGridColumn;
}

// --- properties --------------------------------------------------------------------------------

void TCustomDBGridView::SetDataSource(TDataSource* Value)
{
    TDataSource* Old = FDataLink->DataSource();
    if (Value == Old) return;
    // The link refuses while it writes a record; nothing has changed then.
    FDataLink->SetDataSource(Value);
    if (Old != nullptr) RemoveFreeNotification(Old);
    if (Value != nullptr) FreeNotification(Value);
    UpdateLayout();
}

void TCustomDBGridView::SetDefaultLayout(bool Value)
{
    if (Value == FDefaultLayout) return;
    FDefaultLayout = Value;
    UpdateLayout();
}

void TCustomDBGridView::SetShowIndicator(bool Value)
{
    if (Value == FShowIndicator) return;
    FShowIndicator = Value;
    UpdateIndicator();
}

void TCustomDBGridView::SetIndicatorWidth(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FIndicatorWidth) return;
    FIndicatorWidth = Value;
    UpdateIndicator();
}

void TCustomDBGridView::SetNullText(const std::string& Value)
{
    if (Value == FNullText) return;
    FNullText = Value;
    InvalidateGrid();
}

void TCustomDBGridView::SetIndicatorImages(TImageList* Value)
{
    if (Value == FIndicatorImages) return;
    if (FIndicatorImages != nullptr) {
        if (TImageList* L = FIndicatorChangeLink->Sender()) L->UnRegisterChanges(FIndicatorChangeLink.get());
        RemoveFreeNotification(FIndicatorImages);
    }
    FIndicatorImages = Value;
    if (Value != nullptr) {
        Value->RegisterChanges(FIndicatorChangeLink.get());
        FreeNotification(Value);
    }
    UpdateIndicator();
}

TImageList* TCustomDBGridView::ActiveIndicatorImages() const
{
    return FIndicatorImages != nullptr ? FIndicatorImages : FDefaultIndicatorImages.get();
}

void TCustomDBGridView::UpdateIndicator()
{
    UpdateHeader();
    UpdateScrollBars();
    UpdateVisOriginSize();
    UpdateCursor();
    UpdateEdit(Editing());
    Invalidate();
}

TRect TCustomDBGridView::ClientRect() const
{
    TRect R = TCustomGridView::ClientRect();
    if (FShowIndicator) R.Left = std::min(R.Left + FIndicatorWidth, std::max(R.Right, R.Left));
    return R;
}

// --- fields --------------------------------------------------------------------------------------

TField* TCustomDBGridView::SelectedField() const
{
    const int Col = CellFocused().Col;
    if (Col < Fixed()->RequestedCount() || Col >= Columns()->Count()) return nullptr;
    return Columns()->Items(Col)->Field();
}

void TCustomDBGridView::SelectColumn(int Col)
{
    TCustomGridView::SetCursor(GridCell(Col, CellFocused().Row), CellSelected(), true);
}

void TCustomDBGridView::SelectFieldColumn(TField* Field)
{
    if (Field == nullptr) return;
    for (int I = 0; I < Columns()->Count(); ++I)
        if (Columns()->Items(I)->Field() == Field) {
            SelectColumn(I);
            return;
        }
}

// --- the record window ------------------------------------------------------------------------------

void TCustomDBGridView::UpdateRowCount()
{
    int Count = 0;
    if (FDataLink->Active()) {
        // Whole rows only: a partly visible row would show a record that a
        // move could not bring fully into view.
        const int Height = std::max(Rows()->Height(), 1);
        FDataLink->SetBufferCount(GetGridHeight() / Height);
        Count = FDataLink->RecordCount();
    }
    TCountGuard Lock(Rows()->FCountLock);
    Rows()->SetCount(Count);
}

void TCustomDBGridView::UpdateCursorRow()
{
    TCountGuard Moving(FCursorRowUpdate);
    const TGridCell Cell = FDataLink->Active() ? GridCell(CellFocused().Col, FDataLink->ActiveRecord()) : GridCell(0, 0);
    SetCursor(Cell, CellSelected(), true);
}

void TCustomDBGridView::UpdateScrollBars()
{
    TCustomGridView::UpdateScrollBars();
    // The range of rows that the base sets rarely changes; where the
    // dataset stands does with every move.
    VertScrollBar()->Update();
}

void TCustomDBGridView::UpdateFixed()
{
    Fixed()->ApplyRequestedCount();
}

// --- the layout ----------------------------------------------------------------------------------------

void TCustomDBGridView::UpdateLayout()
{
    if (UpdateLock() > 0 || FLayoutLock > 0) return;
    TLayoutBracket Layout(this);
    Layout.Release(false);
}

void TCustomDBGridView::BeginLayout()
{
    LockUpdate();
    if (++FLayoutLock == 1) Columns()->BeginUpdate();
}

void TCustomDBGridView::EndLayout(bool SkipRebuild)
{
    const bool Outer = FLayoutLock == 1;
    // Whatever the rebuild does, the bracket and both locks are released,
    // in this order: the held-back columns report runs the columns'
    // pipeline while the layout lock still keeps the rebuild's own changes
    // from ending the default layout; then the locks; then one repaint for
    // the whole rebuild, once nothing holds the grid.
    TFinally Unlock([this, Outer, SkipRebuild] {
        --FLayoutLock;
        UnLockUpdate(false);
        if (Outer && !SkipRebuild && UpdateLock() == 0) Invalidate();
    });
    TFinally CloseBracket([this, Outer] {
        if (Outer) Columns()->EndUpdate();
    });
    if (Outer && !SkipRebuild) UpdateColumns();
}

void TCustomDBGridView::UpdateColumns()
{
    if (IsLoadingOrReading() || ComponentState().Contains(csDestroying)) return;
    TDBGridColumns* Cols = Columns();
    if (FDefaultLayout) {
        TDataSet* DS = FDataLink->DataSet();
        if (FDataLink->Active() && DS != nullptr) {
            // One column per field, invisible fields included, in field order;
            // surplus columns go from the front, the rest are reassigned.
            const int N = DS->FieldCount();
            while (N > 0 && Cols->Count() < N) Cols->Add();
            while (Cols->Count() > 0 && Cols->Count() > N) Cols->Delete(0);
            for (int I = 0; I < N; ++I) {
                TDBGridColumn* C = Cols->Items(I);
                C->SetFieldName(DS->Fields(I)->FieldName());
                C->UnbindField();
                C->ApplyDefaults();
            }
        } else {
            Cols->Clear();
        }
        Header()->SetFullSynchronizing(true);
        Header()->SetSynchronized(true);
    } else {
        // A column of its own keeps its settings; a default one follows its
        // field again. Both find their fields anew by name.
        for (int I = 0; I < Cols->Count(); ++I) {
            TDBGridColumn* C = Cols->Items(I);
            C->UnbindField();
            if (C->DefaultColumn()) C->ApplyDefaults();
        }
    }
    Fixed()->ApplyRequestedCount();
    UpdateRowCount();
    UpdateCursorRow();
}

// --- what the link reports --------------------------------------------------------------------------------

void TCustomDBGridView::DataActiveChanged(bool)
{
    FToldReadOnly = false;
    UpdateLayout();
    UpdateScrollBars();
    UpdateScrollPos();
    UpdateEdit(Editing());
}

void TCustomDBGridView::DataChanged()
{
    // The records may all be others (a refresh, a new record, a post).
    NotifyAccessibleRowsChanged(this, 0, Rows()->Count() - 1);
    UpdateRowCount();
    UpdateScrollBars();
    UpdateCursorRow();
    UpdateEditContents(false);
    Invalidate();
}

void TCustomDBGridView::DataScrolled(int Distance)
{
    // The window may have grown (a record was appended at its end): only
    // then do the row count and the bars' ranges change. Where the dataset
    // stands, which the vertical bar shows, changes with every move.
    if (FDataLink->ActiveRecord() >= Rows()->Count()) {
        UpdateRowCount();
        UpdateScrollBars();
    } else {
        VertScrollBar()->Update();
    }
    const int OldRow = CellFocused().Row;
    UpdateCursorRow();
    if (Distance == 0) return;
    // Every row of the window shows another record now.
    NotifyAccessibleRowsChanged(this, 0, Rows()->Count() - 1);
    HideCursor();
    TFinally Show([this] { ShowCursor(); });
    // The pixels of the records still in view move with them; only the
    // rows that come into view are painted. The band runs from the window's
    // left edge (indicator and fixed columns included) to the last column's
    // right edge: the free field beside the columns looks the same in every
    // row and stays put on screen.
    // Dotted lines lie on a checker of whole pixels: moved by an odd number
    // of pixels they would no longer match the lines painted beside them,
    // so such a move repaints the cells area, as a move of more rows than
    // are in view does.
    TRect R = GetRowsRect(0, VisSize().Row - 1);
    const TRect Client = TCustomGridView::ClientRect();
    R.Left = Client.Left;
    R.Right = std::min(R.Right, Client.Right);
    const bool Dotted = GridLines() && GridStyle().Contains(gsDotLines);
    const bool Scroll = std::abs(Distance) <= VisSize().Row && !(Dotted && (Distance * Rows()->Height()) % 2 != 0) &&
                        R.Right > R.Left && R.Bottom > R.Top && HandleAllocated();
    // The free field is one plain colour: moved along with the rows it
    // looks the same, so the image moves its whole rows (by where it
    // starts) while the screen moves the band.
    if (Scroll)
        ScrollWindowEx(Handle(), 0, -Distance * Rows()->Height(), &R, &R, nullptr, nullptr,
                       SW_INVALIDATE | SW_ROWSALIKE);
    else
        InvalidateGrid();
    if (!FShowIndicator) return;
    // The indicator lies outside the cells area that a repaint covers, and
    // its images belong to records: whichever way the cells went, every
    // indicator cell whose image can have changed is painted again. Where
    // the rows look alike and only the cursor record has an image, those
    // are the cell the cursor record's image was left on (moved with the
    // pixels, or standing still on a repaint) and the cursor row; otherwise
    // the whole indicator is.
    if (!IndicatorRowsAlike()) {
        InvalidateIndicator();
        return;
    }
    const int Left = Scroll ? OldRow - Distance : OldRow;
    if (Left >= 0 && Left < VisSize().Row) InvalidateIndicatorCell(Left);
    InvalidateIndicatorCell(CellFocused().Row);
}

void TCustomDBGridView::DataRecordChanged(TField* Field)
{
    if (Field != nullptr)
        for (int I = 0; I < Columns()->Count(); ++I)
            if (Columns()->Items(I)->Field() == Field) InvalidateColumn(I);
    TCustomGridEdit* E = Edit();
    const TGridCell EC = EditCell();
    if (E == nullptr || EC.Col < 0 || EC.Col >= Columns()->Count()) return;
    TField* EditField = Columns()->Items(EC.Col)->Field();
    if (EditField == nullptr || (Field != nullptr && Field != EditField)) return;
    if (EditField->Text() == E->Text()) return;
    UpdateEditContents(false);
    E->SetSelStart(Utf8Length(E->Text()));
    E->SetSelLength(0);
}

// --- window, loading, removal ----------------------------------------------------------------------------------

void TCustomDBGridView::Resize()
{
    UpdateRowCount();
    UpdateScrollPos();
    TCustomGridView::Resize();
}

void TCustomDBGridView::Loaded()
{
    TCustomGridView::Loaded();
    UpdateLayout();
}

void TCustomDBGridView::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomGridView::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent == nullptr || ComponentState().Contains(csDestroying)) return;
    // The component is compared by address only: it may be half destroyed.
    if (AComponent == FIndicatorImages) {
        // The list has already let go of its links.
        FIndicatorImages = nullptr;
        UpdateIndicator();
    }
    if (AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
    bool Bound = false;
    for (int I = 0; I < Columns()->Count(); ++I)
        if (Columns()->Items(I)->FField == AComponent) Bound = true;
    if (!Bound) return;
    TLayoutBracket Layout(this);
    for (int I = 0; I < Columns()->Count(); ++I) {
        TDBGridColumn* C = Columns()->Items(I);
        if (C->FField == AComponent) C->UnbindField();
    }
    Layout.Release(false);
}
