// TDBTableModel: a Qt table model over a data source, for Qt's item views.
//
// The model's rows are the link window only (the records a data link keeps
// buffered for it, as many as the view shows whole), never the table:
// reading a row selects that buffered record, moving through the table
// moves the dataset, and the dataset's position and size are told to the
// view apart from the rows (WindowTop, RecordCount), so a view over
// 10,000,000 records holds as much as a view over 10.
//
// Glossary
//   window       the model's rows: the link's records, consecutive in key
//                order, the dataset's current record among them.
//   window top   the position in the dataset (0-based) of row 0.
//   active row   the row of the current record.
//
// Columns are the visible fields of the dataset, in field order.
#pragma once

#include "dataset/DataSource.h"
#include "dataset/Variant.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDataSet;
class TField;

// A Qt table model over a data source, for any Qt item view.
class TDBTableModel : public QAbstractTableModel {
public:
    // A model with no data source: no rows, no columns.
    explicit TDBTableModel(QObject* Parent = nullptr);
    ~TDBTableModel() override;

    // The source whose dataset the model shows; nullptr for none.
    TDataSource* DataSource() const;
    // Raises EDatabaseError (and keeps the old source) while the link is
    // inside its own record update.
    void SetDataSource(TDataSource* Value);
    // The model's own link to the source.
    TDataLink* DataLink() const;
    // The dataset of the source, nullptr without one.
    TDataSet* DataSet() const;
    // True while the source is enabled and its dataset open.
    bool Active() const;
    // What a cell shows for a field that holds NULL, in grey (the foreground
    // role), so that it differs from an empty text; empty shows NULLs as
    // empty cells.
    const std::string& NullText() const { return FNullText; }
    void SetNullText(const std::string& Value);
    // A read-only model offers no cell for editing.
    bool ReadOnly() const;
    void SetReadOnly(bool Value);

    // How many records the window may hold (the link's buffer count, at
    // least 1): the rows the view shows whole.
    int WindowRows() const;
    void SetWindowRows(int Value);

    // The row of the current record; -1 while inactive or empty.
    int ActiveRow() const;
    // The field of a column; nullptr out of range.
    TField* Field(int Column) const;
    // The first column of Field; -1 when it has none.
    int FieldColumn(const TField* Field) const;

    // The records of the dataset, as the database counts them, plus the
    // new one while it is not posted; 0 while inactive. The count is taken
    // once (see TDataSet::KeptRecordCount) when it is first asked for.
    int RecordCount() const;
    // Whether RecordCount and WindowTop answer without asking the database.
    bool CountKnown() const;
    // The position of row 0 in the dataset. Known after every move the
    // model can follow (opening, first, last, scrolling, an edit or delete
    // near the window); otherwise the database counts it here, once.
    int WindowTop();

    // Moves the dataset; errors of the dataset (a refused post) propagate.
    int MoveBy(int Distance);
    void MoveToRow(int Row);
    // To the first record.
    void First();
    // To the last record.
    void Last();
    // Moves the dataset so that the window starts at Top (clamped): the
    // current record stays where the new window still shows it, else it
    // goes to the window's edge on the side of the move. Needs the count.
    void ScrollTo(int Top);
    // Moves the window by Distance records (down the table when positive,
    // less at either end), without counting: the current record stays
    // where the new window still shows it, else it goes to the window's
    // edge on the side it left by, so it moves by no more than the window.
    void ScrollBy(int Distance);

    // Writes Text into the field of Column on the current record, putting
    // the dataset into edit state first; raises what the field or the
    // dataset raises, leaving the record as it was.
    void SetFieldText(int Column, const std::string& Text);

    // --- the Qt model ---
    // Qt's questions: the rows are the records of the window (WindowRows at
    // most), the columns the visible fields; a cell's display and edit roles
    // are the field's display and edit texts, a NULL shown as NullText in
    // grey; the columns' headers are the fields' labels, and the rows'
    // header marks the current record (a triangle while browsing, an I-beam
    // while editing, an asterisk for a new record). A cell is editable while
    // the model is not read-only, its field can be modified, and the record
    // is being edited or the source may start an edit (AutoEdit).
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    // The visible fields.
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    // A cell's texts, colour and alignment, as described above.
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    // The fields' labels, and the current record's mark.
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    // Whether a cell may be edited, as described above.
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Through SetFieldText on the active row; false with LastError set when
    // the field or the dataset refused the text.
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    // The message of the last refused setData, and clears it.
    std::string TakeLastError();

    // After every change of the window, the current record, the count or
    // the dataset's state (the view follows the current record and its
    // position here).
    std::function<void()> OnWindowChanged;
    // The dataset is about to post: the view writes a pending editor text.
    std::function<void()> OnUpdateData;

private:
    class TLink;
    friend class TLink;
    struct TSnapshot {
        bool Valid = false;
        int Top = 0;
        int ActiveRow = -1;
        int InsertRow = -1;      // row of a record not yet posted; -1 none
        int Count = -1;          // the database's count then; -1 when it was not counted
        std::vector<std::vector<TVariant>> Keys;   // per row; empty for a new record
    };

    void ActiveChanged();
    void LayoutChanged();
    void DataChanged();
    void Scrolled(int Distance);
    void RecordChanged(TField* Field);
    void EditingChanged();
    void UpdateData();

    void RebuildColumns();
    // Whether the cell of F, on the selected record, shows NullText.
    bool ShowsNull(const TField* F) const;
    // Makes the rows Qt knows match the link window, then repaints them.
    void SyncRows();
    void PlaceAfterDataChange();
    bool PlaceFromSnapshot();
    void TakeSnapshot();
    std::vector<TVariant> RowKey(int Row) const;
    int DatabaseCount() const;
    void ClampTop();
    void Changed();

    std::unique_ptr<TLink> FLink;
    std::vector<TField*> FFields;   // the columns; rebuilt on every layout change
    int FRows = 0;                  // rows Qt was told of
    int FTop = 0;
    bool FTopKnown = false;
    bool FTopFromEnd = false;       // when not known: the window ends the table (last, append)
    bool FReadOnly = false;
    TSnapshot FSnapshot;
    // While a new record is not posted: the record that was current before
    // it and that record's position then, where a cancel goes back to.
    std::vector<TVariant> FAnchorKey;
    int FAnchorPosition = -1;
    std::string FLastError;
    std::string FNullText = "NULL";
};
