#include "dbview/DBGrid.h"

#include "dataset/DataSet.h"
#include "dataset/DataSource.h"
#include "dataset/DatasetStreaming.h"
#include "dataset/Fields.h"
#include "dbview/DBTableModel.h"
#include "toolkit/BusyWait.h"
#include "toolkit/Font.h"
#include "toolkit/Forms.h"
#include "toolkit/GraphicsQt.h"
#include "toolkit/Guards.h"
#include "toolkit/Streaming.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Descriptions of the Qt table view on a data source read and written without a call first.
const TClassRegistration Registration(&RegisterDBGridClass);
} // namespace

namespace {

bool IsInside(const QWidget* W, const QWidget* Container)
{
    return W != nullptr && Container != nullptr && (W == Container || Container->isAncestorOf(W));
}

}   // namespace

// --- the editor ------------------------------------------------------------------------------

// The cell editor: Qt's line edit. The first change of its text puts the
// dataset into edit state, as typing into a data control does, so that a
// post asks for the text (the model's OnUpdateData) before the record is
// left.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    TDBGridDelegate(TDBGrid* AGrid, QObject* Parent) : QStyledItemDelegate(Parent), FGrid(AGrid) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QWidget* W = QStyledItemDelegate::createEditor(Parent, Option, Index);
        if (auto* Edit = qobject_cast<QLineEdit*>(W)) {
            if (TField* F = FGrid->Model()->Field(Index.column()); F != nullptr && F->Size() > 0)
                Edit->setMaxLength(F->Size());
            QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Grid = FGrid] {
                try {
                    Grid->Model()->DataLink()->Edit();
                } catch (...) {
                    Application->HandleException(Grid);
                }
            });
        }
        Editor = W;
        return W;
    }

    void destroyEditor(QWidget* W, const QModelIndex& Index) const override
    {
        if (Editor == W) Editor = nullptr;
        QStyledItemDelegate::destroyEditor(W, Index);
    }

    // The open editor, nullptr when none.
    mutable QPointer<QWidget> Editor;

private:
    TDBGrid* FGrid;
};

// --- the view --------------------------------------------------------------------------------

// Qt's table view with the grid's rules for moving: every vertical move is a
// move of the dataset, and the view itself never scrolls vertically (its rows
// are the window, which fits in it).
class TDBGridQtView : public QTableView {
public:
    TDBGridQtView(TDBGrid* AGrid, QWidget* Parent, QScrollBar* ABar)
        : QTableView(Parent), FGrid(AGrid), FModel(AGrid->Model()), FBar(ABar)
    {
        FDelegate = new TDBGridDelegate(AGrid, this);
        setItemDelegate(FDelegate);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
        setTabKeyNavigation(true);
        setWordWrap(false);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
        verticalHeader()->setSectionsClickable(false);
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setModel(FModel);
        FBar->setTracking(false);
        FBar->setFocusPolicy(Qt::NoFocus);
        QObject::connect(FBar, &QAbstractSlider::actionTriggered, this, [this](int Action) { BarAction(Action); });
        // A press on the thumb that lets go where it took it moves nothing.
        QObject::connect(FBar, &QAbstractSlider::sliderPressed, this, [this] { FThumbMovedTo = FBar->sliderPosition(); });
        QObject::connect(FBar, &QAbstractSlider::sliderMoved, this, [this](int Position) { ThumbMoved(Position); });
        QObject::connect(FBar, &QAbstractSlider::sliderReleased, this, [this] { BarReleased(); });
        FBar->installEventFilter(this);
        QObject::connect(FModel, &QAbstractItemModel::modelReset, this, [this] { SizeColumns(); });
    }

    // The window, the current record, the count or the state changed.
    void FollowModel()
    {
        TCountGuard G(FFollowing);
        DropStaleEditor();
        const int Row = FModel->ActiveRow();
        if (Row >= 0 && Row < model()->rowCount()) {
            const QModelIndex Cur = currentIndex();
            const int Cols = model()->columnCount();
            const int Col = Cur.isValid() ? std::clamp(Cur.column(), 0, std::max(0, Cols - 1)) : 0;
            if (Cols > 0 && (!Cur.isValid() || Cur.row() != Row || Cur.column() != Col))
                selectionModel()->setCurrentIndex(model()->index(Row, Col), QItemSelectionModel::ClearAndSelect);
        }
        // Where the window lies only matters once it is seen; asking costs
        // a query.
        if (isVisible()) UpdateBar();
        else FBarStale = true;
        viewport()->update();
        verticalHeader()->viewport()->update();
    }

    // The bar shows where the dataset stands without counting it: where the
    // current record lies when the dataset can estimate it (see
    // TDataSet::RecordPosition), else five positions (top on the first
    // record, bottom on the last, the middle anywhere else). It is shown
    // while the window is full, unless the whole dataset is in view.
    void UpdateBar()
    {
        TCountGuard G(FFollowing);
        FBarStale = false;
        // The thumb stays under the mouse while it is dragged.
        if (FBar->isSliderDown()) return;
        TDataSet* DS = FModel->DataSet();
        const bool Active = FModel->Active() && DS != nullptr;
        const bool Full = Active && model()->rowCount() >= FModel->WindowRows() && !(DS->Bof() && DS->Eof());
        double Fraction = 0;
        FPositional = Full && DS->RecordPosition(Fraction);
        if (FPositional) {
            FBar->setRange(0, PositionRange);
            FBar->setPageStep(PositionRange / 50);
            FBar->setValue(static_cast<int>(std::lround(Fraction * PositionRange)));
        } else {
            FBar->setRange(0, Full ? 4 : 0);
            FBar->setPageStep(1);
            FBar->setValue(!Active ? 0 : DS->Eof() ? 4 : DS->Bof() ? 0 : 2);
        }
        FBar->setSingleStep(1);
        if (Full != FBarShown) {
            FBarShown = Full;
            FGrid->PlaceView();
        }
    }

    bool BarShown() const { return FBarShown; }
    QScrollBar* Bar() const { return FBar; }

    // The open editor's text into its field; false with the message when the
    // field refuses it. No editor, or one whose record is gone, is no
    // refusal.
    bool CommitEditor(std::string& Error)
    {
        QWidget* E = FDelegate->Editor.data();
        if (E == nullptr) return true;
        QTableView::commitData(E);
        Error = FModel->TakeLastError();
        return Error.empty();
    }

    // The dataset is about to post: a refused text stops the post.
    void WritePendingEdit()
    {
        std::string Error;
        if (!CommitEditor(Error)) throw EDatabaseError(Error);
    }

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override
    {
        const QModelIndex Cur = currentIndex();
        const int Cols = model()->columnCount();
        if (Cols == 0 || !FModel->Active()) return Cur;
        int Col = Cur.isValid() ? Cur.column() : 0;
        const bool Ctrl = Modifiers & Qt::ControlModifier;
        try {
            switch (Action) {
            case MoveDown: FModel->MoveBy(1); break;
            case MoveUp: FModel->MoveBy(-1); break;
            case MovePageDown: FModel->MoveBy(FModel->WindowRows()); break;
            case MovePageUp: FModel->MoveBy(-FModel->WindowRows()); break;
            case MoveHome:
                if (!Ctrl) return QTableView::moveCursor(Action, Modifiers);
                FModel->First();
                Col = 0;
                break;
            case MoveEnd:
                if (!Ctrl) return QTableView::moveCursor(Action, Modifiers);
                FModel->Last();
                Col = Cols - 1;
                break;
            case MoveNext:
                // Tab on the last column goes on to the next record.
                if (Col < Cols - 1) {
                    ++Col;
                } else if (FModel->MoveBy(1) != 0) {
                    Col = 0;
                }
                break;
            case MovePrevious:
                if (Col > 0) {
                    --Col;
                } else if (FModel->MoveBy(-1) != 0) {
                    Col = Cols - 1;
                }
                break;
            default: return QTableView::moveCursor(Action, Modifiers);
            }
        } catch (...) {
            // A refused post: the record stays, with what was typed.
            Application->HandleException(FGrid);
            return Cur;
        }
        const int Row = FModel->ActiveRow();
        return Row >= 0 ? model()->index(Row, Col) : Cur;
    }

    // Insert puts a new record before the current one; Ctrl+Delete deletes
    // the current record once the user agrees (a new one is dropped).
    void keyPressEvent(QKeyEvent* E) override
    {
        const bool Insert = E->key() == Qt::Key_Insert && E->modifiers() == Qt::NoModifier;
        const bool Delete = E->key() == Qt::Key_Delete && E->modifiers() == Qt::ControlModifier;
        TDataSet* DS = FModel->DataSet();
        if ((!Insert && !Delete) || DS == nullptr || !FModel->Active() || FModel->ReadOnly()) {
            QTableView::keyPressEvent(E);
            return;
        }
        E->accept();
        try {
            std::string Error;
            if (!CommitEditor(Error)) throw EDatabaseError(Error);
            if (Insert) {
                DS->Insert();
            } else if (DS->State() == dsInsert) {
                DS->Cancel();
            } else if (!DS->IsEmpty() &&
                       Application->MessageBox(SDeleteRecordQuestion, Application->Title(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
                DS->Delete();
            }
        } catch (...) {
            Application->HandleException(FGrid);
        }
    }

    // Qt's table view tells readers of every move of its current cell and
    // of its selection, also while it is hidden (the data grid on another
    // page moves the same dataset) or without the focus. This one tells
    // them only while it is seen, and the focus only while it has it.
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override
    {
        // The base commits and closes an editor of the previous cell.
        if (isVisible() && FocusWithin()) QTableView::currentChanged(Current, Previous);
        else QAbstractItemView::currentChanged(Current, Previous);
        if (FFollowing > 0 || !Current.isValid()) return;
        if (FEditorRefused) {
            // The editor keeps its text and the cursor its cell.
            TCountGuard G(FFollowing);
            if (Previous.isValid()) selectionModel()->setCurrentIndex(Previous, QItemSelectionModel::ClearAndSelect);
            return;
        }
        if (Current.row() == FModel->ActiveRow()) return;
        try {
            FModel->MoveToRow(Current.row());
        } catch (...) {
            Application->HandleException(FGrid);
            FollowModel();
        }
    }

    void selectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected) override
    {
        if (isVisible()) QTableView::selectionChanged(Selected, Deselected);
        else QAbstractItemView::selectionChanged(Selected, Deselected);
    }

    // Qt tells a reader that the table took the focus; the reader goes on to
    // the current cell once that is done, as it does after a key.
    void focusInEvent(QFocusEvent* E) override
    {
        QTableView::focusInEvent(E);
        if (!QAccessible::isActive()) return;
        QPointer<TDBGridQtView> Self(this);
        QMetaObject::invokeMethod(
            this, [Self] { if (Self) Self->TellCurrentCell(); }, Qt::QueuedConnection);
    }

    bool FocusWithin() const
    {
        const QWidget* F = QApplication::focusWidget();
        return F != nullptr && (F == this || isAncestorOf(F));
    }

    void TellCurrentCell()
    {
        const QModelIndex I = currentIndex();
        if (!I.isValid() || !isVisible() || !FocusWithin()) return;
        QAccessibleInterface* T = QAccessible::queryAccessibleInterface(this);
        QAccessibleTableInterface* Tab = T != nullptr ? T->tableInterface() : nullptr;
        QAccessibleInterface* Cell = Tab != nullptr ? Tab->cellAt(I.row(), I.column()) : nullptr;
        if (Cell == nullptr) return;
        QAccessibleEvent Focus(Cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&Focus);
    }

    void commitData(QWidget* Editor) override
    {
        QTableView::commitData(Editor);
        const std::string Error = FModel->TakeLastError();
        FEditorRefused = !Error.empty();
        if (!FEditorRefused) return;
        try {
            throw EDatabaseError(Error);
        } catch (...) {
            Application->HandleException(FGrid);
        }
    }

    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override
    {
        if (FEditorRefused && FClosingStale == 0) {
            // A refused text stays in its editor until the user changes it
            // or gives up (Escape); the focus goes back to it when the key
            // that tried to apply it had it.
            if (Hint != QAbstractItemDelegate::NoHint && Hint != QAbstractItemDelegate::RevertModelCache) Editor->setFocus();
            if (Hint != QAbstractItemDelegate::RevertModelCache) return;
        }
        FEditorRefused = false;
        QTableView::closeEditor(Editor, Hint);
    }

    void scrollContentsBy(int DX, int DY) override
    {
        // The rows are the window: they never scroll inside the view.
        (void)DY;
        if (DX != 0) QTableView::scrollContentsBy(DX, 0);
    }

    // A notch of the wheel moves the view by the system's wheel lines (three
    // rows by default) and the current record only as far as it must to
    // stay in view; the vertical wheel does the same over the bar.
    void wheelEvent(QWheelEvent* E) override
    {
        if (std::abs(E->angleDelta().y()) < std::abs(E->angleDelta().x())) {
            QTableView::wheelEvent(E);
            return;
        }
        E->accept();
        Wheel(E->angleDelta().y());
    }

    bool eventFilter(QObject* Object, QEvent* E) override
    {
        if (Object == FBar && E->type() == QEvent::Wheel) {
            auto* W = static_cast<QWheelEvent*>(E);
            if (std::abs(W->angleDelta().y()) >= std::abs(W->angleDelta().x())) {
                Wheel(W->angleDelta().y());
                return true;
            }
        }
        return QTableView::eventFilter(Object, E);
    }

    bool viewportEvent(QEvent* E) override
    {
        const bool R = QTableView::viewportEvent(E);
        if (E->type() == QEvent::Resize) {
            // Laid out inside a show or a layout, which the event loop must
            // not run in: a long read for the rows reads them unpumped.
            TPumpBarrier Barrier;
            UpdateWindowRows();
        }
        return R;
    }

    // The view's own vertical scrolling stays at its start: its rows are the
    // window, which fits in it, and a hidden bar with a range of its own
    // would shift every row (the current one under a header or a bar).
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        verticalScrollBar()->setRange(0, 0);
    }

    void showEvent(QShowEvent* E) override
    {
        QTableView::showEvent(E);
        if (FBarStale) UpdateBar();
    }

private:
    void UpdateWindowRows()
    {
        const int H = std::max(1, verticalHeader()->defaultSectionSize());
        FModel->SetWindowRows(std::max(1, viewport()->height() / H));
    }

    // The records the view moves by: the arrows one row, the groove a
    // window, the ends to the dataset's ends; a drag of the thumb goes to
    // the record under it when the bar shows positions (the five positions
    // wait for the release).
    void BarAction(int Action)
    {
        if (FFollowing > 0) return;
        FThumbMovedTo = -1;
        const int Rows = FModel->WindowRows();
        try {
            std::string Error;
            if (!CommitEditor(Error)) throw EDatabaseError(Error);
            switch (Action) {
            case QAbstractSlider::SliderSingleStepAdd: FModel->ScrollBy(1); break;
            case QAbstractSlider::SliderSingleStepSub: FModel->ScrollBy(-1); break;
            case QAbstractSlider::SliderPageStepAdd: FModel->ScrollBy(Rows); break;
            case QAbstractSlider::SliderPageStepSub: FModel->ScrollBy(-Rows); break;
            case QAbstractSlider::SliderToMinimum: FModel->First(); break;
            case QAbstractSlider::SliderToMaximum: FModel->Last(); break;
            default: break;   // a drag: ThumbMoved and BarReleased
            }
        } catch (...) {
            Application->HandleException(FGrid);
        }
        // Qt applies the action's position after this: the bar keeps the
        // one the dataset gave it (a drag keeps the mouse's).
        if (!FBar->isSliderDown()) {
            UpdateBar();
            TCountGuard G(FFollowing);
            FBar->setSliderPosition(FBar->value());
        }
    }

    // While the thumb is dragged, the records follow it when the bar shows
    // positions.
    void ThumbMoved(int Position)
    {
        if (FFollowing > 0 || !FPositional || !FModel->Active()) return;
        FThumbMovedTo = Position;
        try {
            std::string Error;
            if (!CommitEditor(Error)) throw EDatabaseError(Error);
            FModel->DataSet()->MoveToPosition(static_cast<double>(Position) / PositionRange);
        } catch (...) {
            Application->HandleException(FGrid);
        }
    }

    void BarReleased()
    {
        if (FPositional) {
            // The records are there already unless the release came
            // without the move to its place being reported.
            if (FBar->sliderPosition() != FThumbMovedTo) ThumbMoved(FBar->sliderPosition());
        } else if (FModel->Active()) {
            // Where the thumb of the five positions was let go: an end, a
            // window either side of the middle, or the middle, which moves
            // nothing.
            const int Rows = FModel->WindowRows();
            try {
                std::string Error;
                if (!CommitEditor(Error)) throw EDatabaseError(Error);
                switch (FBar->sliderPosition()) {
                case 0: FModel->First(); break;
                case 1: FModel->MoveBy(-Rows); break;
                case 3: FModel->MoveBy(Rows); break;
                case 4: FModel->Last(); break;
                default: break;
                }
            } catch (...) {
                Application->HandleException(FGrid);
            }
        }
        UpdateBar();
    }

    void Wheel(int Delta)
    {
        FWheelCarry += Delta;
        const int Notches = FWheelCarry / 120;
        FWheelCarry -= Notches * 120;
        if (Notches == 0 || !FModel->Active()) return;
        try {
            std::string Error;
            if (!CommitEditor(Error)) throw EDatabaseError(Error);
            FModel->ScrollBy(-Notches * std::max(1, QApplication::wheelScrollLines()));
        } catch (...) {
            Application->HandleException(FGrid);
        }
    }

    // An editor whose record the dataset has left (another control moved
    // it; its text was written when the dataset asked before the move) goes
    // without writing anything.
    void DropStaleEditor()
    {
        QWidget* E = FDelegate->Editor.data();
        if (E == nullptr) return;
        const QModelIndex Cur = currentIndex();
        if (Cur.isValid() && Cur.row() == FModel->ActiveRow() && FEditorKey == EditorKey()) return;
        TCountGuard G(FClosingStale);
        FEditorRefused = false;
        QTableView::closeEditor(E, QAbstractItemDelegate::RevertModelCache);
    }

    std::vector<TVariant> EditorKey() const
    {
        TDataSet* DS = FModel->DataSet();
        return DS != nullptr ? DS->Bookmark() : std::vector<TVariant>();
    }

public:
    // Column widths from the fields' display widths in the grid's font,
    // at least the title's width.
    void SizeColumns()
    {
        const QFontMetrics CellFM(font());
        const QFontMetrics TitleFM(horizontalHeader()->font());
        for (int C = 0; C < model()->columnCount(); ++C) {
            TField* F = FModel->Field(C);
            if (F == nullptr) continue;
            const int Cells = F->DisplayWidth() * CellFM.horizontalAdvance(QLatin1Char('0')) + 8;
            const int Title = TitleFM.horizontalAdvance(QString::fromStdString(F->DisplayLabel())) + 10;
            horizontalHeader()->resizeSection(C, std::clamp(std::max(Cells, Title), 16, 600));
        }
    }

    void EditorOpened() { FEditorKey = EditorKey(); }

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override
    {
        // The record is taken before Qt opens the editor: a key that opens
        // it is handed on to it inside QTableView::edit, and its first change
        // puts the record into edit state, whose report must find the editor
        // on its own record (else it is dropped as stale, with that key).
        const std::vector<TVariant> Before = FEditorKey;
        EditorOpened();
        const bool Opened = QTableView::edit(Index, Trigger, Event);
        if (!Opened) FEditorKey = Before;
        return Opened;
    }

private:
    TDBGrid* FGrid;
    TDBTableModel* FModel;
    QScrollBar* FBar;
    TDBGridDelegate* FDelegate = nullptr;
    // Raised while the view follows a change of the model, so that the view's
    // and the scroll bar's reports of it are not taken for the user's.
    int FFollowing = 0;
    // Raised while an editor left on a record that is no longer current is
    // closed: that close drops the text, even a refused one.
    int FClosingStale = 0;
    bool FEditorRefused = false;   // the open editor holds a text its field refused
    bool FBarShown = false;
    bool FBarStale = true;
    bool FPositional = false;      // the bar shows the record's position, not five positions
    int FWheelCarry = 0;           // the part of a notch not yet turned into rows
    int FThumbMovedTo = -1;        // the thumb position the records were last moved to; -1 none
    static constexpr int PositionRange = 10000;
    std::vector<TVariant> FEditorKey;   // the record the open editor edits
};

// --- TDBGrid ---------------------------------------------------------------------------------

TDBGrid::TDBGrid(TComponent* AOwner)
    : TWinControl(AOwner), FModel(std::make_unique<TDBTableModel>()), FTitleFont(std::make_unique<TFont>())
{
    SetBounds(Left(), Top(), 320, 120);
    // Cells are the window colour wherever the grid is placed: the colour
    // is the grid's own, not taken from a parent of the button face colour
    // (clWindow is already the control's default, so SetColor alone would
    // leave it following the parent).
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    FTitleFont->OnChange = [this](TObject*) { TitleFontChanged(); };
    FModel->OnWindowChanged = [this] {
        if (FView != nullptr) FView->FollowModel();
    };
    FModel->OnUpdateData = [this] {
        if (FView != nullptr) FView->WritePendingEdit();
    };
}

TDBGrid::~TDBGrid()
{
    SetDestroying();
    FModel->OnWindowChanged = nullptr;
    FModel->OnUpdateData = nullptr;
    delete FView;
    FView = nullptr;
    FModel->SetDataSource(nullptr);
}

TDataSource* TDBGrid::DataSource() const
{
    return FModel->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* Value)
{
    TDataSource* Old = FModel->DataSource();
    if (Value == Old) return;
    FModel->SetDataSource(Value);
    if (Old != nullptr) RemoveFreeNotification(Old);
    if (Value != nullptr) FreeNotification(Value);
}

bool TDBGrid::ReadOnly() const
{
    return FModel->ReadOnly();
}

void TDBGrid::SetReadOnly(bool Value)
{
    FModel->SetReadOnly(Value);
}

TField* TDBGrid::SelectedField()
{
    return FModel->Field(SelectedIndex());
}

int TDBGrid::SelectedIndex()
{
    if (FView == nullptr) return FModel->columnCount() > 0 ? 0 : -1;
    const QModelIndex Cur = FView->currentIndex();
    return Cur.isValid() ? Cur.column() : (FModel->columnCount() > 0 ? 0 : -1);
}

void TDBGrid::SetSelectedIndex(int Value)
{
    QTableView* V = View();
    const int Row = FModel->ActiveRow();
    if (V == nullptr || Row < 0 || Value < 0 || Value >= FModel->columnCount()) return;
    V->setCurrentIndex(FModel->index(Row, Value));
}

QTableView* TDBGrid::View()
{
    HandleNeeded();
    return FView;
}

QScrollBar* TDBGrid::VertScrollBar()
{
    HandleNeeded();
    return FView != nullptr ? FView->Bar() : nullptr;
}

void TDBGrid::SetName(const std::string& Value)
{
    const QString Old = QString::fromStdString(Name());
    TWinControl::SetName(Value);
    if (FView != nullptr && FView->accessibleName() == Old) FView->setAccessibleName(QString::fromStdString(Name()));
}

void TDBGrid::CreateWnd()
{
    TWinControl::CreateWnd();
    QWidget* W = Widget();
    if (W == nullptr) return;
    if (FView == nullptr || FView->parentWidget() != W) {
        delete FView;
        auto* Bar = new QScrollBar(Qt::Vertical, W);
        Bar->hide();
        FView = new TDBGridQtView(this, W, Bar);
        // The window's focus is the view's, and the toolkit hears of the
        // focus entering or leaving the grid as of its window's own.
        W->setFocusProxy(FView);
        QObject::connect(qApp, &QApplication::focusChanged, FView, [W = QPointer<QWidget>(W)](QWidget* Old, QWidget* Now) {
            if (W.isNull()) return;
            const bool Was = IsInside(Old, W) && Old != W;
            const bool Is = IsInside(Now, W) && Now != W;
            if (Was == Is) return;
            QFocusEvent E(Is ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(W, &E);
        });
        FView->setAccessibleName(QString::fromStdString(Name()));
        FView->show();
    }
    ApplyFonts();
    PlaceView();
    FView->FollowModel();
}

void TDBGrid::DestroyWnd()
{
    delete FView;
    FView = nullptr;
    TWinControl::DestroyWnd();
}

void TDBGrid::WindowGone()
{
    // The view went with the window.
    FView = nullptr;
}

void TDBGrid::WMSize(TMessage& Message)
{
    TWinControl::WMSize(Message);
    PlaceView();
}

void TDBGrid::PlaceView()
{
    if (FView == nullptr || Widget() == nullptr) return;
    const TRect CR = ClientRect();
    // The window's border lies around the client area.
    const QPoint Origin = Widget()->rect().topLeft() + QPoint((Widget()->width() - CR.Width()) / 2,
                                                             (Widget()->height() - CR.Height()) / 2);
    const int BarWidth = FView->BarShown() ? FView->Bar()->sizeHint().width() : 0;
    FView->setGeometry(Origin.x(), Origin.y(), std::max(0, CR.Width() - BarWidth), CR.Height());
    if (BarWidth > 0) {
        FView->Bar()->setGeometry(Origin.x() + CR.Width() - BarWidth, Origin.y(), BarWidth, CR.Height());
        FView->Bar()->show();
    } else {
        FView->Bar()->hide();
    }
}

void TDBGrid::ApplyFonts()
{
    if (FView == nullptr) return;
    const QFont Cells = ToQFont(*Font());
    const QFont Titles = ToQFont(*FTitleFont);
    FView->setFont(Cells);
    FView->horizontalHeader()->setFont(Titles);
    QPalette P = FView->palette();
    P.setColor(QPalette::Text, QColor::fromRgb(ColorRefToRgb32(ColorToRGB(Font()->Color()))));
    P.setColor(QPalette::Base, QColor::fromRgb(ColorRefToRgb32(ColorToRGB(Color()))));
    FView->setPalette(P);
    QPalette HP = FView->horizontalHeader()->palette();
    HP.setColor(QPalette::ButtonText, QColor::fromRgb(ColorRefToRgb32(ColorToRGB(FTitleFont->Color()))));
    FView->horizontalHeader()->setPalette(HP);
    // A row as high as the text and its margins; the title as high as its font.
    const int RowHeight = QFontMetrics(Cells).height() + 3;
    FView->verticalHeader()->setDefaultSectionSize(RowHeight);
    FView->verticalHeader()->setFixedWidth(12);
    FView->SizeColumns();
}

void TDBGrid::TitleFontChanged()
{
    ApplyFonts();
}

void TDBGrid::CMFontChanged(TMessage& Message)
{
    TWinControl::CMFontChanged(Message);
    ApplyFonts();
}

void TDBGrid::CMColorChanged(TMessage& Message)
{
    TWinControl::CMColorChanged(Message);
    ApplyFonts();
}

void TDBGrid::CMEnabledChanged(TMessage& Message)
{
    TWinControl::CMEnabledChanged(Message);
    if (FView != nullptr) FView->setEnabled(Enabled());
}

void TDBGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent != nullptr && AComponent == FModel->DataSource()) SetDataSource(nullptr);
}

void TDBGrid::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// --- form descriptions ---------------------------------------------------------------------

void RegisterDBGridClass()
{
    RegisterControlClasses();
    RegisterDatasetClasses();
    StreamRegistry()
        .RegisterClass<TDBGrid>("TDBGrid", "TWinControl")
        .Enum("Align", &TDBGrid::Align, &TDBGrid::SetAlign, alNone, AlignNames())
        .Color("Color", &TDBGrid::Color, &TDBGrid::SetColor, clWindow)
        .Reference<TDataSource>("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource)
        .Object("Font", &TDBGrid::Font)
        .StoredWhen([](const TDBGrid& G) { return !G.ParentFont(); })
        .Boolean("ParentFont", &TDBGrid::ParentFont, &TDBGrid::SetParentFont, true)
        .Boolean("ReadOnly", &TDBGrid::ReadOnly, &TDBGrid::SetReadOnly, false)
        .Integer("TabOrder", &TDBGrid::TabOrder, &TDBGrid::SetTabOrder, -1)
        .Boolean("TabStop", &TDBGrid::TabStop, &TDBGrid::SetTabStop, true)
        .Object("TitleFont", &TDBGrid::TitleFont)
        .Boolean("Visible", &TDBGrid::Visible, &TDBGrid::SetVisible, true);
}
