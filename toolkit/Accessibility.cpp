// Qt's accessibility for the toolkit's windows: a factory that gives the
// window of a control implementing IAccessibleTable a table interface, and
// the cell interfaces it hands out. The cells are made when a reader asks for
// them and kept, registered with Qt, until the table's shape changes or the
// window goes away; everything they report is asked from the control anew.
#include "toolkit/Accessibility.h"
#include "toolkit/AccessibilityQt.h"

#include "toolkit/ControlsQt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>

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

QRect ToGlobal(const TWindowWidget* W, const TRect& R)
{
    if (W == nullptr || IsRectEmpty(R)) return QRect();
    const QPoint TopLeft = W->mapToGlobal(QPoint(R.Left + W->Border(), R.Top + W->Border()));
    return QRect(TopLeft, QSize(R.Width(), R.Height()));
}

// The window's table: children are numbered row by row, the header row first
// (child Column), then cell (Row, Column) as child (Row + 1) * Columns + Column.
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

    // Row -1 is the header row. nullptr outside the table.
    QAccessibleInterface* Cell(int Row, int Column) const;
    void DropCells() const;
    int KeptCells() const { return static_cast<int>(FCells.size()); }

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

    bool isValid() const override { return QAccessibleWidget::isValid() && Table() != nullptr; }
    void* interface_cast(QAccessible::InterfaceType T) override
    {
        if (T == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(T);
    }

    int childCount() const override
    {
        const long long N = (static_cast<long long>(Rows()) + 1) * Columns();
        return N > INT_MAX ? INT_MAX : static_cast<int>(N);
    }
    QAccessibleInterface* child(int Index) const override
    {
        const int C = Columns();
        if (Index < 0 || C <= 0) return nullptr;
        return Cell(Index / C - 1, Index % C);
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
        return Row < 0 ? nullptr : Cell(Row, Column);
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
    QString rowDescription(int) const override { return QString(); }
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
    void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

private:
    QPointer<TWindowWidget> FWindow;
    const QWidget* FKey;   // the window, also after it is gone
    mutable QHash<qint64, QAccessible::Id> FCells;   // (row + 1) << 32 | column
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
        return T != nullptr && T->Table() != nullptr && FRow < T->Rows() && FColumn < T->Columns();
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
        return QString::fromStdString(FRow < 0 ? S->AccessibleColumnHeaderText(FColumn)
                                               : S->AccessibleCellText(FRow, FColumn));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        IAccessibleTable* S = Source();
        if (S == nullptr) return QRect();
        const TAccessibleTableWindow* T = TableWindow();
        return ToGlobal(T->Window(), FRow < 0 ? S->AccessibleColumnHeaderRect(FColumn) : S->AccessibleCellRect(FRow, FColumn));
    }
    QAccessible::Role role() const override { return FRow < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State St;
        IAccessibleTable* S = Source();
        if (S == nullptr) {
            St.invalid = true;
            return St;
        }
        if (FRow < 0) return St;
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
        QAccessibleInterface* H = T != nullptr && FRow >= 0 ? T->Cell(-1, FColumn) : nullptr;
        return H != nullptr ? QList<QAccessibleInterface*>{H} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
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
    if (Row < -1 || Row >= Rows() || Column < 0 || Column >= Columns()) return nullptr;
    const qint64 Key = (static_cast<qint64>(Row) + 1) << 32 | static_cast<quint32>(Column);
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

int TAccessibleTableWindow::indexOfChild(const QAccessibleInterface* Child) const
{
    const QAccessibleTableCellInterface* C =
        Child != nullptr ? const_cast<QAccessibleInterface*>(Child)->tableCellInterface() : nullptr;
    if (C == nullptr || C->table() != this) return -1;
    const long long Index = (static_cast<long long>(C->rowIndex()) + 1) * Columns() + C->columnIndex();
    return Index > INT_MAX ? -1 : static_cast<int>(Index);
}

QAccessibleInterface* TAccessibleTableWindow::childAt(int X, int Y) const
{
    TWindowWidget* W = Window();
    IAccessibleTable* T = Table();
    if (W == nullptr || T == nullptr) return nullptr;
    const QPoint P = W->mapFromGlobal(QPoint(X, Y)) - QPoint(W->Border(), W->Border());
    int Row = -1, Column = -1;
    if (!T->AccessibleCellAt(P.x(), P.y(), Row, Column)) return nullptr;
    return Cell(Row, Column);
}

QAccessibleInterface* Factory(const QString&, QObject* Object)
{
    auto* W = dynamic_cast<TWindowWidget*>(Object);
    if (W == nullptr || W->Control() == nullptr || dynamic_cast<IAccessibleTable*>(W->Control()) == nullptr)
        return nullptr;
    return new TAccessibleTableWindow(W);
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
    if (Source == nullptr || !Source->AccessibleFocusedCell(Row, Column)) return;
    if (T->KeptCells() >= MaxKeptCells) T->DropCells();
    QAccessibleInterface* Cell = T->cellAt(Row, Column);
    if (Cell == nullptr) return;
    const bool Selected = Source->AccessibleCellSelected(Row, Column);
    const TAccessibleTableWindow::TSaid Said{Row, Column, Cell->text(QAccessible::Name)};
    const bool Moved = !(Said == T->LastSaid);
    const bool NewlySelected = Selected && (Moved || !T->LastSelected);
    T->LastSaid = Said;
    T->LastSelected = Selected;
    if (Moved && HasFocusWithin(W)) {
        QAccessibleEvent Focus(Cell, QAccessible::Focus);
        Send(Focus);
    }
    if (NewlySelected) {
        QAccessibleEvent Selection(Cell, QAccessible::Selection);
        Send(Selection);
    }
}

} // namespace

void InstallAccessibility()
{
    static bool Installed = false;
    if (Installed) return;
    Installed = true;
    QAccessible::installFactory(Factory);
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
    QAccessibleTableModelChangeEvent Change(T->Window(), QAccessibleTableModelChangeEvent::ModelReset);
    Send(Change);
    T->DropCells();
    // The reader knows no cell of the table now: the cursor's is news again.
    T->LastSaid = TAccessibleTableWindow::TSaid();
}

TAccessibleEventObserver SetAccessibleEventObserver(TAccessibleEventObserver Observer)
{
    const TAccessibleEventObserver Previous = GObserver;
    GObserver = Observer;
    return Previous;
}
