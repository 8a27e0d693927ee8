#include "dbview/DBTableModel.h"

#include "dataset/DataSet.h"
#include "dataset/Fields.h"

#include <QColor>

#include <algorithm>

// The model's data link: every hook goes to the model.
class TDBTableModel::TLink : public TDataLink {
public:
    explicit TLink(TDBTableModel* AModel) : FModel(AModel) {}

protected:
    void NotifyActiveChange() override { FModel->ActiveChanged(); }
    void NotifyDataChange() override { FModel->DataChanged(); }
    void NotifyScroll(int Distance) override { FModel->Scrolled(Distance); }
    void NotifyEditingChange() override { FModel->EditingChanged(); }
    void NotifyLayoutChange() override { FModel->LayoutChanged(); }
    void NotifyRecordChange(TField* Field) override { FModel->RecordChanged(Field); }
    void NotifyUpdateData() override { FModel->UpdateData(); }

private:
    TDBTableModel* FModel;
};

namespace {

Qt::Alignment AlignmentOf(TAlignment A)
{
    switch (A) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}   // namespace

TDBTableModel::TDBTableModel(QObject* Parent) : QAbstractTableModel(Parent), FLink(std::make_unique<TLink>(this)) {}

TDBTableModel::~TDBTableModel()
{
    // No hooks into a model that is going away.
    OnWindowChanged = nullptr;
    OnUpdateData = nullptr;
    FLink.reset();
}

TDataSource* TDBTableModel::DataSource() const
{
    return FLink->DataSource();
}

void TDBTableModel::SetDataSource(TDataSource* Value)
{
    FLink->SetDataSource(Value);
}

TDataLink* TDBTableModel::DataLink() const
{
    return FLink.get();
}

TDataSet* TDBTableModel::DataSet() const
{
    return FLink->DataSet();
}

bool TDBTableModel::Active() const
{
    return FLink->Active();
}

bool TDBTableModel::ReadOnly() const
{
    return FReadOnly;
}

void TDBTableModel::SetReadOnly(bool Value)
{
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    FLink->SetReadOnly(Value);
    if (FRows > 0 && !FFields.empty()) emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
}

int TDBTableModel::WindowRows() const
{
    return FLink->BufferCount();
}

void TDBTableModel::SetWindowRows(int Value)
{
    if (std::max(1, Value) == FLink->BufferCount()) return;
    // The dataset fetches what the larger window needs and reports any
    // move of the window as a scroll; the rows follow below.
    FLink->SetBufferCount(Value);
    if (!Active()) return;
    SyncRows();
    TakeSnapshot();
    Changed();
}

int TDBTableModel::ActiveRow() const
{
    if (!Active() || FLink->RecordCount() == 0) return -1;
    return FLink->ActiveRecord();
}

TField* TDBTableModel::Field(int Column) const
{
    if (Column < 0 || Column >= static_cast<int>(FFields.size())) return nullptr;
    return FFields[static_cast<size_t>(Column)];
}

int TDBTableModel::FieldColumn(const TField* Field) const
{
    for (size_t I = 0; I < FFields.size(); ++I)
        if (FFields[I] == Field) return static_cast<int>(I);
    return -1;
}

int TDBTableModel::DatabaseCount() const
{
    TDataSet* DS = DataSet();
    return Active() && DS != nullptr && DS->State() != dsSetKey ? DS->KeptRecordCount() : 0;
}

int TDBTableModel::RecordCount() const
{
    if (!Active()) return 0;
    TDataSet* DS = DataSet();
    const bool Inserting = DS->State() == dsInsert;
    return DatabaseCount() + (Inserting ? 1 : 0);
}

bool TDBTableModel::CountKnown() const
{
    TDataSet* DS = DataSet();
    return !Active() || DS == nullptr || DS->State() == dsSetKey || (DS->RecordCountKept() && FTopKnown);
}

void TDBTableModel::ClampTop()
{
    // Only a count that is at hand: clamping is no reason to count.
    TDataSet* DS = DataSet();
    if (!Active() || DS == nullptr || !DS->RecordCountKept()) return;
    const int Max = std::max(0, RecordCount() - FLink->RecordCount());
    FTop = std::clamp(FTop, 0, Max);
}

int TDBTableModel::WindowTop()
{
    if (!Active()) return 0;
    if (!FTopKnown) {
        TDataSet* DS = DataSet();
        const int Row = FLink->ActiveRecord();
        if (FTopFromEnd) {
            FTop += DatabaseCount();
        } else {
            const int No = DS->RecNo();
            // A record that is not posted yet has no position of its own:
            // the window keeps the one it had.
            if (No > 0) FTop = No - 1 - Row;
        }
        FTopKnown = true;
        FTopFromEnd = false;
        ClampTop();
        FSnapshot.Top = FTop;
        if (FSnapshot.Count < 0 && DS->RecordCountKept()) FSnapshot.Count = DS->KeptRecordCount();
    }
    return FTop;
}

// --- moves -----------------------------------------------------------------------

int TDBTableModel::MoveBy(int Distance)
{
    TDataSet* DS = DataSet();
    if (!Active() || DS == nullptr || Distance == 0) return 0;
    return DS->MoveBy(Distance);
}

void TDBTableModel::MoveToRow(int Row)
{
    const int Active = ActiveRow();
    if (Active < 0 || Row < 0 || Row >= FLink->RecordCount()) return;
    MoveBy(Row - Active);
}

void TDBTableModel::First()
{
    if (Active()) DataSet()->First();
}

void TDBTableModel::Last()
{
    if (Active()) DataSet()->Last();
}

void TDBTableModel::ScrollTo(int Top)
{
    if (!Active() || ActiveRow() < 0) return;
    const int N = FLink->BufferCount();
    const int Max = std::max(0, RecordCount() - N);
    Top = std::clamp(Top, 0, Max);
    const int Cur = WindowTop();
    if (Top == Cur) return;
    const int P = Cur + ActiveRow();
    const int Edge = Top > Cur ? Top + N - 1 : Top;
    if (P >= Top && P < Top + N) {
        // The link window follows the current record only: visiting the
        // new window's far edge puts the window there, and coming back
        // leaves it there, since the record is inside it.
        const int Moved = MoveBy(Edge - P);
        MoveBy(-Moved);
    } else if (Top == 0) {
        First();
    } else if (Top == Max) {
        Last();
    } else {
        MoveBy(Edge - P);
    }
}

void TDBTableModel::ScrollBy(int Distance)
{
    const int Row = ActiveRow();
    if (!Active() || Row < 0 || Distance == 0) return;
    const int N = FLink->RecordCount();
    // The link window follows the current record only: visiting the record
    // at the new window's far edge moves the window there, and coming back
    // leaves it there while the record is inside it.
    const int Far = Distance > 0 ? N - 1 + Distance : Distance;
    const int Moved = MoveBy(Far - Row);
    const int NewRow = ActiveRow();
    // Where the record the move started from lies in the new window.
    const int Back = NewRow - Moved;
    if (Back >= 0 && Back < FLink->RecordCount())
        MoveBy(-Moved);
    else
        MoveBy(Distance > 0 ? -NewRow : FLink->RecordCount() - 1 - NewRow);
}

// --- editing ---------------------------------------------------------------------

void TDBTableModel::SetFieldText(int Column, const std::string& Text)
{
    TField* F = Field(Column);
    TDataSet* DS = DataSet();
    if (F == nullptr || DS == nullptr || !Active()) return;
    const TDataSetState S = DS->State();
    const bool Editing = S == dsEdit || S == dsInsert;
    // Opening and closing an editor on a cell is no change of the record,
    // nor of a record being edited: the stored value stays as it is, even
    // one the field could not take as typed (a text in a number column).
    if (F->Text() == Text) return;
    if (FReadOnly || !F->CanModify()) throw EDatabaseError("Field '" + F->DisplayLabel() + "' cannot be modified");
    if (!Editing && !FLink->Edit()) throw EDatabaseError(SNotEditing);
    F->SetText(Text);
}

bool TDBTableModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (Role != Qt::EditRole || !Index.isValid() || Index.row() != ActiveRow()) return false;
    try {
        SetFieldText(Index.column(), Value.toString().toStdString());
    } catch (const std::exception& E) {
        FLastError = E.what();
        return false;
    }
    return true;
}

std::string TDBTableModel::TakeLastError()
{
    std::string E;
    E.swap(FLastError);
    return E;
}

// --- the Qt model ----------------------------------------------------------------

int TDBTableModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FRows;
}

int TDBTableModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FFields.size());
}

void TDBTableModel::SetNullText(const std::string& Value)
{
    if (Value == FNullText) return;
    FNullText = Value;
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool TDBTableModel::ShowsNull(const TField* F) const
{
    return !FNullText.empty() && !F->OnGetText && F->IsNull();
}

QVariant TDBTableModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || !Active()) return QVariant();
    TField* F = Field(Index.column());
    if (F == nullptr || Index.row() >= FLink->RecordCount()) return QVariant();
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        TActiveRecordGuard Row(FLink.get(), Index.row());
        // A field's own text handler decides what its NULL looks like.
        if (Role == Qt::DisplayRole && ShowsNull(F)) return QString::fromStdString(FNullText);
        return QString::fromStdString(Role == Qt::DisplayRole ? F->DisplayText() : F->Text());
    }
    case Qt::ForegroundRole: {
        TActiveRecordGuard Row(FLink.get(), Index.row());
        // The grey the data grid shows its NULLs in.
        if (ShowsNull(F)) return QColor(109, 109, 109);
        return QVariant();
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(F->Alignment()));
    default: return QVariant();
    }
}

QVariant TDBTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal) {
        TField* F = Field(Section);
        if (F == nullptr) return QVariant();
        if (Role == Qt::DisplayRole) return QString::fromStdString(F->DisplayLabel());
        if (Role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return QVariant();
    }
    // The indicator of the current record: a triangle while browsing, an
    // I-beam while editing, an asterisk for a new record.
    if (Role != Qt::DisplayRole || Section != ActiveRow()) return QVariant();
    switch (DataSet()->State()) {
    case dsEdit: return QStringLiteral("I");
    case dsInsert: return QStringLiteral("*");
    default: return QString(QChar(0x25B6));
    }
}

Qt::ItemFlags TDBTableModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags R = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    TField* F = Field(Index.column());
    TDataSource* Source = DataSource();
    const bool CanEdit = FLink->Editing() || (Source != nullptr && Source->AutoEdit());
    if (F != nullptr && !FReadOnly && CanEdit && F->CanModify()) R |= Qt::ItemIsEditable;
    return R;
}

// --- following the dataset ---------------------------------------------------------

void TDBTableModel::RebuildColumns()
{
    FFields.clear();
    TDataSet* DS = DataSet();
    if (!Active() || DS == nullptr) return;
    for (int I = 0; I < DS->FieldCount(); ++I)
        if (DS->Fields(I)->Visible()) FFields.push_back(DS->Fields(I));
}

void TDBTableModel::ActiveChanged()
{
    beginResetModel();
    RebuildColumns();
    FRows = Active() ? FLink->RecordCount() : 0;
    FSnapshot = TSnapshot();
    // An open that starts at the first record (every open does) gives the
    // position at once; a dataset that was moved before the link came is
    // counted when the position is asked for.
    FTop = 0;
    FTopKnown = !Active() || DataSet()->Bof();
    FTopFromEnd = false;
    endResetModel();
    TakeSnapshot();
    Changed();
}

void TDBTableModel::LayoutChanged()
{
    beginResetModel();
    RebuildColumns();
    FRows = Active() ? FLink->RecordCount() : 0;
    endResetModel();
    DataChanged();
}

void TDBTableModel::Scrolled(int Distance)
{
    FTop += Distance;
    if (FTopKnown) ClampTop();
    SyncRows();
    TakeSnapshot();
    Changed();
}

void TDBTableModel::DataChanged()
{
    PlaceAfterDataChange();
    SyncRows();
    TakeSnapshot();
    Changed();
}

void TDBTableModel::RecordChanged(TField* Field)
{
    const int Row = ActiveRow();
    if (Row < 0 || Row >= FRows || FFields.empty()) return;
    const int Col = Field != nullptr ? FieldColumn(Field) : -1;
    if (Field != nullptr && Col < 0) return;
    emit dataChanged(index(Row, Col < 0 ? 0 : Col), index(Row, Col < 0 ? columnCount() - 1 : Col));
}

void TDBTableModel::EditingChanged()
{
    if (FRows > 0) emit headerDataChanged(Qt::Vertical, 0, FRows - 1);
    Changed();
}

void TDBTableModel::UpdateData()
{
    if (OnUpdateData) OnUpdateData();
}

void TDBTableModel::SyncRows()
{
    const int Want = Active() ? FLink->RecordCount() : 0;
    if (Want > FRows) {
        beginInsertRows(QModelIndex(), FRows, Want - 1);
        FRows = Want;
        endInsertRows();
    } else if (Want < FRows) {
        beginRemoveRows(QModelIndex(), Want, FRows - 1);
        FRows = Want;
        endRemoveRows();
    }
    if (FRows > 0 && !FFields.empty()) {
        emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, FRows - 1);
    }
}

void TDBTableModel::Changed()
{
    if (OnWindowChanged) OnWindowChanged();
}

std::vector<TVariant> TDBTableModel::RowKey(int Row) const
{
    TActiveRecordGuard Select(FLink.get(), Row);
    return DataSet()->Bookmark();
}

void TDBTableModel::TakeSnapshot()
{
    FSnapshot = TSnapshot();
    TDataSet* DS = DataSet();
    if (!Active() || DS == nullptr || DS->State() == dsSetKey) return;
    FSnapshot.Valid = true;
    FSnapshot.Top = FTop;
    FSnapshot.ActiveRow = ActiveRow();
    FSnapshot.Count = DS->RecordCountKept() ? DS->KeptRecordCount() : -1;
    const int N = FLink->RecordCount();
    FSnapshot.Keys.reserve(static_cast<size_t>(N));
    for (int R = 0; R < N; ++R) FSnapshot.Keys.push_back(RowKey(R));
    if (DS->State() == dsInsert) FSnapshot.InsertRow = FSnapshot.ActiveRow;
}

// Where the window now starts, after a change the dataset reported only as
// "the data changed": the ends of the table say it outright; a new record
// takes the place of the one it was inserted before; otherwise the records
// of the last window that are still in view say it, and failing all that the
// position is counted when it is next asked for.
void TDBTableModel::PlaceAfterDataChange()
{
    TDataSet* DS = DataSet();
    if (!Active() || DS == nullptr) return;
    const TDataSetState S = DS->State();
    const int Row = std::max(0, FLink->ActiveRecord());
    const bool WasKnown = FTopKnown && FSnapshot.Valid;
    FTopFromEnd = false;
    if (S == dsInsert && WasKnown && FSnapshot.InsertRow < 0) {
        FAnchorKey.clear();
        FAnchorPosition = -1;
        if (FSnapshot.ActiveRow >= 0 && FSnapshot.ActiveRow < static_cast<int>(FSnapshot.Keys.size())) {
            FAnchorKey = FSnapshot.Keys[static_cast<size_t>(FSnapshot.ActiveRow)];
            FAnchorPosition = FSnapshot.Top + FSnapshot.ActiveRow;
        }
    }
    FTopKnown = true;
    FTopFromEnd = false;
    if (S == dsSetKey) {
        FTopKnown = WasKnown;
        return;
    }
    if (DS->Bof() && S != dsInsert) {
        FTop = -Row;
    } else if (DS->Eof()) {
        // From the end: the count says where that is, when it is asked.
        if (!DS->RecordCountKept()) {
            // Kept relative to the count until then, scrolls included.
            FTop = -1 - Row + (S == dsInsert ? 1 : 0);
            FTopKnown = false;
            FTopFromEnd = true;
            return;
        }
        FTop = RecordCount() - 1 - Row;
    } else if (S == dsInsert) {
        if (!WasKnown || FSnapshot.ActiveRow < 0) {
            FTopKnown = false;
            return;
        }
        FTop = FSnapshot.Top + FSnapshot.ActiveRow - Row;
    } else if (!WasKnown || !PlaceFromSnapshot()) {
        FTopKnown = false;
        return;
    }
    ClampTop();
}

bool TDBTableModel::PlaceFromSnapshot()
{
    const TSnapshot& Snap = FSnapshot;
    // A count that a refresh dropped is taken again: cheaper than counting
    // where the record lies.
    if (Snap.Count < 0) return false;
    const int Delta = DatabaseCount() - Snap.Count;   // +1: a new record was posted, -1: one was deleted
    if (Delta < -1 || Delta > 1) return false;
    // Position of a record of the last window as the table stands now,
    // before counting the record a post added.
    auto OldPosition = [&](int SnapRow) {
        int P = Snap.Top + SnapRow;
        if (Snap.InsertRow >= 0 && SnapRow > Snap.InsertRow) --P;   // the new record left that row
        if (Delta < 0 && SnapRow > Snap.ActiveRow) --P;              // the deleted record was above
        return P;
    };
    auto Find = [&](const std::vector<TVariant>& Key) {
        if (Key.empty()) return -1;
        for (size_t I = 0; I < Snap.Keys.size(); ++I)
            if (Snap.Keys[I] == Key) return static_cast<int>(I);
        return -1;
    };
    const int Active = FLink->ActiveRecord();
    const std::vector<TVariant> Current = RowKey(Active);
    if (Delta == 0) {
        // A cancelled new record: back on the record it was inserted before.
        if (Snap.InsertRow >= 0 && FAnchorPosition >= 0 && !Current.empty() && Current == FAnchorKey) {
            FTop = FAnchorPosition - Active;
            return true;
        }
        // An edit, a cancel or a refresh: the record now current must have
        // been in view. (Any other record of the window could have moved
        // past it, when the edit changed its key.)
        const int S = Find(Current);
        if (S < 0) return false;
        FTop = OldPosition(S) - Active;
        return true;
    }
    // After a delete only that record is gone, and after a post only the new
    // one came: every other record still in view places the window.
    const int N = FLink->RecordCount();
    for (int D = 0; D < N; ++D)
        for (const int R : {Active - D, Active + D}) {
            if (D == 0 && Delta > 0) continue;   // the posted record itself
            if (R < 0 || R >= N) continue;
            const int S = Find(RowKey(R));
            if (S < 0) continue;
            const int P = OldPosition(S) + (Delta > 0 && R > Active ? 1 : 0);
            FTop = P - R;
            return true;
        }
    return false;
}
