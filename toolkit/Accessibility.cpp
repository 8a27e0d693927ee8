// Qt's accessibility for the toolkit's windows: a factory that gives the
// window of a control implementing IAccessibleTable a table interface, and
// the cell interfaces it hands out. The cells are made when a reader asks for
// them and kept, registered with Qt, until the table's shape changes or the
// window goes away; everything they report is asked from the control anew.
#include "toolkit/Accessibility.h"
#include "toolkit/AccessibilityQt.h"

#include "toolkit/ControlsQt.h"
#include "toolkit/PageControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

#include <climits>

namespace {

class TAccessibleCell;
class TAccessibleTableWindow;

// The table interfaces that exist, by their window (Qt makes one for every
// window it shows). Events are made only while a reader can hear them: a
// platform bridge is active, or an observer is set.
QHash<const QWidget*, TAccessibleTableWindow*>& Tables()
{
    static QHash<const QWidget*, TAccessibleTableWindow*> Map;
    return Map;
}

TAccessibleEventObserver GObserver = nullptr;

void Send(QAccessibleEvent& Event)
{
    if (GObserver != nullptr) GObserver(&Event);
    QAccessible::updateAccessibility(&Event);
}

// Cells a reader has asked for are kept for it; past this many (the cursor
// moved down a long table) they are all let go when the cursor moves next,
// and made again when asked for.
constexpr int MaxKeptCells = 4096;

// The keyboard focus is in the window: on it, or on a child of it such as an
// in-place editor, which still edits the table's cursor cell.
bool HasFocusWithin(const TWindowWidget* W)
{
    const QWidget* F = QApplication::focusWidget();
    return W != nullptr && F != nullptr && (F == W || W->isAncestorOf(F));
}

// Only what the user can see speaks: a window on a page that is not shown
// tells nothing.
bool Shown(const TWindowWidget* W)
{
    return W != nullptr && W->isVisible();
}

QRect ToGlobal(const TWindowWidget* W, const TRect& R)
{
    if (W == nullptr || IsRectEmpty(R)) return QRect();
    const QPoint TopLeft = W->mapToGlobal(QPoint(R.Left + W->Border(), R.Top + W->Border()));
    return QRect(TopLeft, QSize(R.Width(), R.Height()));
}

// The window's table: children are numbered row by row, the header row first
// (child Column), then each row's header when the control has them
// (column -1) and its cells. With C columns and H = 1 when there are row
// headers, cell (Row, Column) is child C + Row * (C + H) + H + Column. An open
// in-place editor is the last child.
class TAccessibleTableWindow : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TAccessibleTableWindow(TWindowWidget* W) : QAccessibleWidget(W, QAccessible::Table), FWindow(W), FKey(W)
    {
        Tables().insert(FKey, this);
    }
    ~TAccessibleTableWindow() override
    {
        Tables().remove(FKey);
        DropCells();
    }

    TWindowWidget* Window() const { return FWindow.data(); }
    IAccessibleTable* Table() const
    {
        TWindowWidget* W = Window();
        return W != nullptr && W->Control() != nullptr ? dynamic_cast<IAccessibleTable*>(W->Control()) : nullptr;
    }
    int Rows() const { return Table() != nullptr ? Table()->AccessibleRowCount() : 0; }
    int Columns() const { return Table() != nullptr ? Table()->AccessibleColumnCount() : 0; }
    int RowHeaders() const { return Table() != nullptr && Table()->AccessibleHasRowHeaders() ? 1 : 0; }
    // The open editor's window, when there is one.
    TWindowWidget* EditorWindow() const
    {
        TWinControl* E = Table() != nullptr ? Table()->AccessibleEditor() : nullptr;
        TWindowWidget* EW = E != nullptr && E->HandleAllocated() ? LiveWindow(E->Handle()) : nullptr;
        return EW != nullptr && EW->parentWidget() == Window() && EW->isVisible() ? EW : nullptr;
    }
    long long CellChildren() const
    {
        const long long C = Columns();
        return C <= 0 ? 0 : C + static_cast<long long>(Rows()) * (C + RowHeaders());
    }

    // Row -1 is the header row, column -1 the row headers. nullptr outside
    // the table.
    QAccessibleInterface* Cell(int Row, int Column) const;
    void DropCells() const;
    // Lets go of the cells of rows First .. Last (their headers too).
    void DropRows(int First, int Last) const;
    int KeptCells() const { return static_cast<int>(FCells.size()); }
    // The cell's object when a reader has asked for it; nullptr otherwise.
    QAccessibleInterface* KeptCell(int Row, int Column) const
    {
        const auto It = FCells.constFind((static_cast<qint64>(Row) + 1) << 32 | static_cast<quint32>(Column + 1));
        return It != FCells.constEnd() ? QAccessible::accessibleInterface(It.value()) : nullptr;
    }

    // The cursor is told once the event that moved it has been handled, so
    // the steps a control takes on the way (the data grid moves the record,
    // then the column) come out as one announcement of where it ends up.
    bool TellPosted = false;
    // What the reader was last told, so that the same cell with the same
    // text is not announced twice (a control may set its cursor again where
    // it is, as the data grid does after each record move; only a new record
    // under it is news).
    struct TSaid {
        int Row = -1, Column = -1;
        QString Text;
        bool operator==(const TSaid&) const = default;
    };
    TSaid LastSaid;
    bool LastSelected = false;
    // The keyboard focus came in from outside: the cursor's cell is told as
    // the focus even when it was the last one told.
    bool FocusAgain = false;

    bool isValid() const override { return QAccessibleWidget::isValid() && Table() != nullptr; }
    void* interface_cast(QAccessible::InterfaceType T) override
    {
        if (T == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(T);
    }
    // Its name as the program set it (or the label Qt finds for it), else
    // the control's name, else the caption of the nearest control around it
    // that has one (the page it is on).
    QString text(QAccessible::Text T) const override
    {
        QString Result = QAccessibleWidget::text(T);
        if (T != QAccessible::Name || !Result.isEmpty() || Window() == nullptr) return Result;
        const TWinControl* C = Window()->Control();
        if (C != nullptr && !C->Name().empty()) return QString::fromStdString(C->Name());
        for (const TWinControl* P = C != nullptr ? C->Parent() : nullptr; P != nullptr; P = P->Parent())
            if (!P->Text().empty()) return QString::fromStdString(P->Text());
        return Result;
    }

    int childCount() const override
    {
        const long long N = CellChildren() + (EditorWindow() != nullptr ? 1 : 0);
        return N > INT_MAX ? INT_MAX : static_cast<int>(N);
    }
    QAccessibleInterface* child(int Index) const override
    {
        const int C = Columns();
        if (Index < 0 || C <= 0) return nullptr;
        if (Index >= CellChildren()) {
            TWindowWidget* E = EditorWindow();
            return E != nullptr && Index == CellChildren() ? QAccessible::queryAccessibleInterface(E) : nullptr;
        }
        if (Index < C) return Cell(-1, Index);
        const int H = RowHeaders();
        const long long I = Index - C;
        return Cell(static_cast<int>(I / (C + H)), static_cast<int>(I % (C + H)) - H);
    }
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* childAt(int X, int Y) const override;
    QAccessibleInterface* focusChild() const override
    {
        int Row = -1, Column = -1;
        if (Table() == nullptr || !Table()->AccessibleFocusedCell(Row, Column)) return nullptr;
        return Cell(Row, Column);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int Row, int Column) const override
    {
        return Row < 0 || Column < 0 ? nullptr : Cell(Row, Column);
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> Result;
        int Row = -1, Column = -1;
        if (Table() != nullptr && Table()->AccessibleFocusedCell(Row, Column) &&
            Table()->AccessibleCellSelected(Row, Column))
            if (QAccessibleInterface* I = Cell(Row, Column)) Result << I;
        return Result;
    }
    QString columnDescription(int Column) const override
    {
        if (Table() == nullptr || Column < 0 || Column >= Columns()) return QString();
        return QString::fromStdString(Table()->AccessibleColumnHeaderText(Column));
    }
    QString rowDescription(int Row) const override
    {
        if (RowHeaders() == 0 || Row < 0 || Row >= Rows()) return QString();
        return QString::fromStdString(Table()->AccessibleRowHeaderText(Row));
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Columns(); }
    int rowCount() const override { return Rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // The cursor and its selection belong to the control's own keyboard and
    // mouse handling; a reader only follows them.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* E) override
    {
        if (E->modelChangeType() == QAccessibleTableModelChangeEvent::DataChanged) DropRows(E->firstRow(), E->lastRow());
        else DropCells();
    }

private:
    QPointer<TWindowWidget> FWindow;
    const QWidget* FKey;   // the window, also after it is gone
    mutable QHash<qint64, QAccessible::Id> FCells;   // (row + 1) << 32 | (column + 1)
};

// The in-place editor of a table: the window of the edit control, a child
// of the table's window that the table lists while the editor is open. It
// carries the name of the cell it edits; its text is the Qt edit's inside
// it, whose text interfaces it hands on, so that the object with the focus
// is the one that reads and edits the text.
class TAccessibleTableEditor : public QAccessibleWidget {
public:
    explicit TAccessibleTableEditor(TWindowWidget* W) : QAccessibleWidget(W, QAccessible::EditableText) {}

    TAccessibleTableWindow* TableWindow() const
    {
        QWidget* P = widget()->parentWidget();
        return P != nullptr ? dynamic_cast<TAccessibleTableWindow*>(QAccessible::queryAccessibleInterface(P)) : nullptr;
    }
    QAccessibleInterface* Inner() const
    {
        for (QObject* O : widget()->children())
            if (qobject_cast<QLineEdit*>(O) != nullptr || qobject_cast<QPlainTextEdit*>(O) != nullptr)
                return QAccessible::queryAccessibleInterface(O);
        return nullptr;
    }

    QString text(QAccessible::Text T) const override
    {
        const TAccessibleTableWindow* Table = TableWindow();
        if (T == QAccessible::Name && Table != nullptr && Table->Table() != nullptr) {
            int Row = -1, Column = -1;
            if (Table->Table()->AccessibleFocusedCell(Row, Column))
                return QString::fromStdString(Table->Table()->AccessibleCellText(Row, Column));
        }
        if (T == QAccessible::Value)
            if (QAccessibleInterface* I = Inner()) return I->text(QAccessible::Value);
        return QAccessibleWidget::text(T);
    }
    QAccessible::State state() const override
    {
        QAccessible::State S = QAccessibleWidget::state();
        S.editable = true;
        if (QAccessibleInterface* I = Inner()) S.readOnly = I->state().readOnly;
        return S;
    }
    void* interface_cast(QAccessible::InterfaceType T) override
    {
        if (T == QAccessible::TextInterface || T == QAccessible::EditableTextInterface)
            if (QAccessibleInterface* I = Inner()) return I->interface_cast(T);
        return QAccessibleWidget::interface_cast(T);
    }
};

class TAccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TAccessibleCell(const TAccessibleTableWindow* ATable, int ARow, int AColumn)
        : FTableWindow(ATable->Window()), FRow(ARow), FColumn(AColumn) {}

    TAccessibleTableWindow* TableWindow() const
    {
        TWindowWidget* W = FTableWindow.data();
        if (W == nullptr) return nullptr;
        return dynamic_cast<TAccessibleTableWindow*>(QAccessible::queryAccessibleInterface(W));
    }
    IAccessibleTable* Source() const
    {
        const TAccessibleTableWindow* T = TableWindow();
        return T != nullptr ? T->Table() : nullptr;
    }

    bool isValid() const override
    {
        const TAccessibleTableWindow* T = TableWindow();
        return T != nullptr && T->Table() != nullptr && FRow < T->Rows() && FColumn < T->Columns() &&
               FColumn >= -T->RowHeaders();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const TAccessibleTableWindow* T = TableWindow();
        return T != nullptr ? T->window() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return TableWindow(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text T) const override
    {
        IAccessibleTable* S = Source();
        if (S == nullptr || (T != QAccessible::Name && T != QAccessible::Value)) return QString();
        if (FColumn < 0) return QString::fromStdString(S->AccessibleRowHeaderText(FRow));
        return QString::fromStdString(FRow < 0 ? S->AccessibleColumnHeaderText(FColumn)
                                               : S->AccessibleCellText(FRow, FColumn));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        IAccessibleTable* S = Source();
        if (S == nullptr) return QRect();
        const TAccessibleTableWindow* T = TableWindow();
        const TRect R = FColumn < 0 ? S->AccessibleRowHeaderRect(FRow)
                        : FRow < 0  ? S->AccessibleColumnHeaderRect(FColumn)
                                    : S->AccessibleCellRect(FRow, FColumn);
        return ToGlobal(T->Window(), R);
    }
    QAccessible::Role role() const override
    {
        return FColumn < 0 ? QAccessible::RowHeader : FRow < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State St;
        IAccessibleTable* S = Source();
        if (S == nullptr) {
            St.invalid = true;
            return St;
        }
        if (FRow < 0 || FColumn < 0) return St;
        St.focusable = true;
        St.selectable = true;
        int Row = -1, Column = -1;
        const bool Current = S->AccessibleFocusedCell(Row, Column) && Row == FRow && Column == FColumn;
        const TWindowWidget* W = TableWindow()->Window();
        St.focused = Current && HasFocusWithin(W);
        St.active = Current;
        St.selected = S->AccessibleCellSelected(FRow, FColumn);
        St.invisible = rect().isEmpty();
        return St;
    }
    void* interface_cast(QAccessible::InterfaceType T) override
    {
        return T == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        const TAccessibleTableWindow* T = TableWindow();
        QAccessibleInterface* H = T != nullptr && FRow >= 0 && FColumn >= 0 ? T->Cell(-1, FColumn) : nullptr;
        return H != nullptr ? QList<QAccessibleInterface*>{H} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        const TAccessibleTableWindow* T = TableWindow();
        QAccessibleInterface* H =
            T != nullptr && FRow >= 0 && FColumn >= 0 && T->RowHeaders() != 0 ? T->Cell(FRow, -1) : nullptr;
        return H != nullptr ? QList<QAccessibleInterface*>{H} : QList<QAccessibleInterface*>{};
    }
    int columnIndex() const override { return FColumn; }
    int rowIndex() const override { return FRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return TableWindow(); }

private:
    QPointer<TWindowWidget> FTableWindow;
    const int FRow;
    const int FColumn;
};

QAccessibleInterface* TAccessibleTableWindow::Cell(int Row, int Column) const
{
    if (Row < -1 || Row >= Rows() || Column < -RowHeaders() || Column >= Columns() || (Row < 0 && Column < 0))
        return nullptr;
    const qint64 Key = (static_cast<qint64>(Row) + 1) << 32 | static_cast<quint32>(Column + 1);
    const auto It = FCells.constFind(Key);
    if (It != FCells.constEnd()) {
        if (QAccessibleInterface* I = QAccessible::accessibleInterface(It.value())) return I;
    }
    QAccessibleInterface* I = new TAccessibleCell(this, Row, Column);
    FCells.insert(Key, QAccessible::registerAccessibleInterface(I));
    return I;
}

void TAccessibleTableWindow::DropCells() const
{
    for (QAccessible::Id Id : std::as_const(FCells)) QAccessible::deleteAccessibleInterface(Id);
    FCells.clear();
}

void TAccessibleTableWindow::DropRows(int First, int Last) const
{
    for (auto It = FCells.begin(); It != FCells.end();) {
        const int Row = static_cast<int>(It.key() >> 32) - 1;
        if (Row >= First && Row <= Last) {
            QAccessible::deleteAccessibleInterface(It.value());
            It = FCells.erase(It);
        } else {
            ++It;
        }
    }
}

int TAccessibleTableWindow::indexOfChild(const QAccessibleInterface* Child) const
{
    if (Child == nullptr) return -1;
    TWindowWidget* E = EditorWindow();
    if (E != nullptr && Child->object() == E) return CellChildren() > INT_MAX ? -1 : static_cast<int>(CellChildren());
    const QAccessibleTableCellInterface* C = const_cast<QAccessibleInterface*>(Child)->tableCellInterface();
    if (C == nullptr || C->table() != this) return -1;
    const long long Cols = Columns();
    const long long Index = C->rowIndex() < 0 ? C->columnIndex()
                                               : Cols + C->rowIndex() * (Cols + RowHeaders()) + RowHeaders() + C->columnIndex();
    return Index > INT_MAX ? -1 : static_cast<int>(Index);
}

QAccessibleInterface* TAccessibleTableWindow::childAt(int X, int Y) const
{
    TWindowWidget* W = Window();
    IAccessibleTable* T = Table();
    if (W == nullptr || T == nullptr) return nullptr;
    if (TWindowWidget* E = EditorWindow())
        if (QRect(E->mapToGlobal(QPoint(0, 0)), E->size()).contains(X, Y)) return QAccessible::queryAccessibleInterface(E);
    const QPoint P = W->mapFromGlobal(QPoint(X, Y)) - QPoint(W->Border(), W->Border());
    int Row = -1, Column = -1;
    if (!T->AccessibleCellAt(P.x(), P.y(), Row, Column)) return nullptr;
    return Cell(Row, Column);
}

// --- page controls ------------------------------------------------------------------
// A page control's tab widget keeps empty stand-in pages, and the sheets are
// windows of the page control laid over them. A reader is shown each sheet
// where its stand-in is: the stand-in page holds the sheet, the sheet's
// parent is that page, and the page control lists its tab widget but not
// the sheets that have a tab.

TPageControl* PageControlOfWindow(const QWidget* W)
{
    const auto* TW = dynamic_cast<const TWindowWidget*>(W);
    return TW != nullptr ? dynamic_cast<TPageControl*>(TW->Control()) : nullptr;
}

// The sheet a stand-in page of a page control's tab widget stands for.
TTabSheet* SheetOfStandIn(const QWidget* W)
{
    QWidget* Stack = W != nullptr ? W->parentWidget() : nullptr;
    auto* Tabs = Stack != nullptr ? qobject_cast<QTabWidget*>(Stack->parentWidget()) : nullptr;
    if (qobject_cast<QStackedWidget*>(Stack) == nullptr || Tabs == nullptr) return nullptr;
    TPageControl* P = PageControlOfWindow(Tabs->parentWidget());
    return P != nullptr ? P->TabPage(Tabs->indexOf(const_cast<QWidget*>(W))) : nullptr;
}

TWindowWidget* WindowOf(TWinControl* C)
{
    return C != nullptr && C->HandleAllocated() ? LiveWindow(C->Handle()) : nullptr;
}

// The stand-in page of a sheet that has a tab.
QWidget* StandInOf(TTabSheet* Sheet)
{
    TPageControl* P = Sheet != nullptr ? Sheet->PageControl() : nullptr;
    TWindowWidget* PW = WindowOf(P);
    QTabWidget* Tabs = PW != nullptr ? PW->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    const int Index = P != nullptr ? P->TabIndexOf(Sheet) : -1;
    return Tabs != nullptr && Index >= 0 ? Tabs->widget(Index) : nullptr;
}

class TAccessibleStandInPage : public QAccessibleWidget {
public:
    explicit TAccessibleStandInPage(QWidget* W) : QAccessibleWidget(W, QAccessible::Pane) {}
    QWidget* SheetWindow() const { return WindowOf(SheetOfStandIn(widget())); }
    int childCount() const override { return SheetWindow() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int Index) const override
    {
        QWidget* S = SheetWindow();
        return Index == 0 && S != nullptr ? QAccessible::queryAccessibleInterface(S) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        return Child != nullptr && Child->object() != nullptr && Child->object() == SheetWindow() ? 0 : -1;
    }
    QString text(QAccessible::Text T) const override
    {
        const TTabSheet* S = SheetOfStandIn(widget());
        if (T == QAccessible::Name && S != nullptr) return QString::fromStdString(S->Caption());
        return QAccessibleWidget::text(T);
    }
};

class TAccessibleSheet : public QAccessibleWidget {
public:
    explicit TAccessibleSheet(TWindowWidget* W) : QAccessibleWidget(W, QAccessible::Pane) {}
    TTabSheet* Sheet() const
    {
        const auto* W = static_cast<const TWindowWidget*>(widget());
        return dynamic_cast<TTabSheet*>(W->Control());
    }
    QAccessibleInterface* parent() const override
    {
        if (QWidget* P = StandInOf(Sheet())) return QAccessible::queryAccessibleInterface(P);
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text T) const override
    {
        const TTabSheet* S = Sheet();
        if (T == QAccessible::Name && S != nullptr && QAccessibleWidget::text(T).isEmpty())
            return QString::fromStdString(S->Caption());
        return QAccessibleWidget::text(T);
    }
};

class TAccessiblePageControl : public QAccessibleWidget {
public:
    explicit TAccessiblePageControl(TWindowWidget* W) : QAccessibleWidget(W, QAccessible::Client) {}
    // The child widgets a reader sees here: all but the sheets that their
    // stand-in pages hold.
    QList<QWidget*> Listed() const
    {
        QList<QWidget*> Result;
        for (QObject* O : widget()->children()) {
            auto* W = qobject_cast<QWidget*>(O);
            if (W == nullptr || W->isWindow()) continue;
            const auto* TW = dynamic_cast<const TWindowWidget*>(W);
            auto* Sheet = TW != nullptr ? dynamic_cast<TTabSheet*>(TW->Control()) : nullptr;
            if (Sheet != nullptr && StandInOf(Sheet) != nullptr) continue;
            Result << W;
        }
        return Result;
    }
    int childCount() const override { return static_cast<int>(Listed().size()); }
    QAccessibleInterface* child(int Index) const override
    {
        const QList<QWidget*> L = Listed();
        return Index >= 0 && Index < L.size() ? QAccessible::queryAccessibleInterface(L[Index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        if (Child == nullptr || !Child->object() || !Child->object()->isWidgetType()) return -1;
        return static_cast<int>(Listed().indexOf(static_cast<QWidget*>(Child->object())));
    }
};

// --- the factory -------------------------------------------------------------------------

bool IsTableWindow(const QWidget* W)
{
    const auto* TW = dynamic_cast<const TWindowWidget*>(W);
    return TW != nullptr && TW->Control() != nullptr && dynamic_cast<IAccessibleTable*>(TW->Control()) != nullptr;
}

QAccessibleInterface* Factory(const QString&, QObject* Object)
{
    if (!Object->isWidgetType()) return nullptr;
    auto* W = dynamic_cast<TWindowWidget*>(Object);
    if (W == nullptr) {
        auto* Plain = static_cast<QWidget*>(Object);
        return SheetOfStandIn(Plain) != nullptr ? new TAccessibleStandInPage(Plain) : nullptr;
    }
    if (W->Control() == nullptr) return nullptr;
    if (IsTableWindow(W)) return new TAccessibleTableWindow(W);
    // A window of ours inside a table's is its in-place editor.
    if (IsTableWindow(W->parentWidget())) return new TAccessibleTableEditor(W);
    if (dynamic_cast<TPageControl*>(W->Control()) != nullptr) return new TAccessiblePageControl(W);
    if (dynamic_cast<TTabSheet*>(W->Control()) != nullptr) return new TAccessibleSheet(W);
    return nullptr;
}

TAccessibleTableWindow* TableOf(TWinControl* Control)
{
    if (!QAccessible::isActive() && GObserver == nullptr) return nullptr;
    if (Control == nullptr || !Control->HandleAllocated() || Tables().isEmpty()) return nullptr;
    TWindowWidget* W = LiveWindow(Control->Handle());
    return W != nullptr ? Tables().value(W) : nullptr;
}

// Tells the reader where the cursor of the window's table is now.
void TellCursor(TWindowWidget* W)
{
    TAccessibleTableWindow* T = W != nullptr ? Tables().value(W) : nullptr;
    if (T == nullptr) return;
    T->TellPosted = false;
    IAccessibleTable* Source = T->Table();
    int Row = -1, Column = -1;
    if (Source == nullptr || !Shown(W) || !Source->AccessibleFocusedCell(Row, Column)) return;
    if (T->KeptCells() >= MaxKeptCells) T->DropCells();
    QAccessibleInterface* Cell = T->cellAt(Row, Column);
    if (Cell == nullptr) return;
    const bool Selected = Source->AccessibleCellSelected(Row, Column);
    const TAccessibleTableWindow::TSaid Said{Row, Column, Cell->text(QAccessible::Name)};
    const bool Moved = !(Said == T->LastSaid);
    const bool NewlySelected = Selected && (Moved || !T->LastSelected);
    const bool Focus = (Moved || T->FocusAgain) && HasFocusWithin(W);
    T->LastSaid = Said;
    T->LastSelected = Selected;
    if (HasFocusWithin(W)) T->FocusAgain = false;
    if (Focus) {
        QAccessibleEvent Focus(Cell, QAccessible::Focus);
        Send(Focus);
    }
    if (NewlySelected) {
        QAccessibleEvent Selection(Cell, QAccessible::Selection);
        Send(Selection);
    }
}

} // namespace

// The keyboard focus came into a table's window from outside it (a page
// was changed, the user tabbed in): the reader's focus goes on to the
// cursor's cell, also when it is the one told last time.
void FocusChanged(QWidget* Old, QWidget* Now)
{
    for (QWidget* W = Now; W != nullptr; W = W->parentWidget()) {
        auto* TW = dynamic_cast<TWindowWidget*>(W);
        TAccessibleTableWindow* T = TW != nullptr ? Tables().value(TW) : nullptr;
        if (T == nullptr) continue;
        if (Old != nullptr && (Old == TW || TW->isAncestorOf(Old))) return;
        T->FocusAgain = true;
        if (TW->Control() != nullptr) NotifyAccessibleCursor(TW->Control());
        return;
    }
}

void InstallAccessibility()
{
    static bool Installed = false;
    if (Installed || qApp == nullptr) return;
    Installed = true;
    QAccessible::installFactory(Factory);
    QObject::connect(qApp, &QApplication::focusChanged, qApp, FocusChanged);
}

void NotifyAccessibleCursor(TWinControl* Control)
{
    TAccessibleTableWindow* T = TableOf(Control);
    if (T == nullptr || T->TellPosted) return;
    T->TellPosted = true;
    QPointer<TWindowWidget> W = T->Window();
    QMetaObject::invokeMethod(
        W.data(), [W] { TellCursor(W.data()); }, Qt::QueuedConnection);
}

void NotifyAccessibleTableChanged(TWinControl* Control)
{
    TAccessibleTableWindow* T = TableOf(Control);
    if (T == nullptr) return;
    if (Shown(T->Window())) {
        QAccessibleTableModelChangeEvent Change(T->Window(), QAccessibleTableModelChangeEvent::ModelReset);
        Send(Change);
    }
    T->DropCells();
    // The reader knows no cell of the table now: the cursor's is news again.
    T->LastSaid = TAccessibleTableWindow::TSaid();
}

void NotifyAccessibleRowsChanged(TWinControl* Control, int FirstRow, int LastRow)
{
    TAccessibleTableWindow* T = TableOf(Control);
    if (T == nullptr || LastRow < FirstRow) return;
    if (Shown(T->Window()) && T->Columns() > 0) {
        QAccessibleTableModelChangeEvent Change(T->Window(), QAccessibleTableModelChangeEvent::DataChanged);
        Change.setFirstRow(FirstRow);
        Change.setLastRow(LastRow);
        Change.setFirstColumn(0);
        Change.setLastColumn(T->Columns() - 1);
        Send(Change);
    }
    // Also where Qt did not pass the event to the table (no bridge active).
    T->DropRows(FirstRow, LastRow);
    if (T->LastSaid.Row >= FirstRow && T->LastSaid.Row <= LastRow) {
        T->LastSaid = TAccessibleTableWindow::TSaid();
        NotifyAccessibleCursor(Control);
    }
}

void NotifyAccessibleCellChanged(TWinControl* Control, int Row, int Column)
{
    TAccessibleTableWindow* T = TableOf(Control);
    QAccessibleInterface* Cell = T != nullptr && Shown(T->Window()) ? T->KeptCell(Row, Column) : nullptr;
    if (Cell == nullptr) return;
    QAccessibleEvent Change(Cell, QAccessible::NameChanged);
    Send(Change);
}

TAccessibleEventObserver SetAccessibleEventObserver(TAccessibleEventObserver Observer)
{
    const TAccessibleEventObserver Previous = GObserver;
    GObserver = Observer;
    return Previous;
}
