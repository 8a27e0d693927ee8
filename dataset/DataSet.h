// TDataSet: a cursor over an ordered set of records with a window of
// buffered records around the current one.
//
// Glossary
//   window        the records the dataset keeps in memory: consecutive in key
//                 order, at most BufferCount of them, the current one inside.
//   buffer count  the window's capacity: the largest buffer count of the data
//                 links attached through the dataset's data sources (at least 1).
//   active record the index of the current record within the window.
//   link window   a link's own run of consecutive window records (its buffer
//                 count of them, fewer when the window holds fewer); it always
//                 contains the active record.
//   key           the values that order and identify a record in the
//                 concrete dataset (a table's primary key or row id); every
//                 move away from the window is a query relative to the key of
//                 a window record, never a read of the records in between.
//
// The concrete dataset supplies the records through the Fetch/Count/Post/
// Delete hooks; this class owns state, navigation, editing and notification.
#pragma once

#include "dataset/DB.h"
#include "dataset/Fields.h"
#include "dataset/Variant.h"
#include "toolkit/Classes.h"

#include <functional>
#include <string>
#include <vector>

class TDataSource;
class TDataLink;

// A dataset's own events: the dataset is the argument.
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

// A column of the underlying record as the concrete dataset describes it.
struct TFieldDef {
    // The column's name and the kind of value it holds.
    std::string Name;
    // The kind of value the column holds.
    TFieldType DataType = ftUnknown;
    int Size = 0;               // characters of a string column, else 0
    bool Required = false;      // NOT NULL without a default
    bool ReadOnly = false;      // computed by the database (a generated column)
    // A number held as its text (more digits than a float keeps): a string
    // field that stands on the right as the other numbers do.
    bool NumberAsText = false;
};

// One record of the window. Values holds one slot per data column (in
// FieldDefs order) followed by one slot per calculated or lookup field.
struct TRecordBuffer {
    // The values of the record's slots.
    std::vector<TVariant> Values;
    std::vector<TVariant> Key;        // empty for a record not yet posted
    std::vector<uint8_t> Assigned;    // per slot: written since the edit began
};

// The names of a ';'-separated list (key fields, lookup keys), each trimmed
// of blanks; empty entries are dropped.
std::vector<std::string> SplitNames(const std::string& Names);

// A set of records read a window at a time, with a current record, typed
// fields and an edit state; TTable is the concrete one. Controls reach it
// through a TDataSource.
class TDataSet : public TComponent {
public:
    // A closed dataset without fields.
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;
    std::string ClassName() const override { return "TDataSet"; }

    // --- activity and state ---
    // The dataset is open.
    bool Active() const { return FState != dsInactive; }
    // While the dataset's own properties are read from a description,
    // setting Active only notes the wish and Loaded opens it, so the names
    // it needs are complete whatever order they are read in.
    void SetActive(bool Value);
    // Opens the dataset when Active was read as true.
    void Loaded() override;
    // Opens the dataset: reads its fields and its first window of records.
    void Open() { SetActive(true); }
    // Posts a pending modified record first (an error keeps the dataset open
    // in its edit state); an untouched one is cancelled.
    void Close() { SetActive(false); }
    // What the dataset is doing.
    TDataSetState State() const { return FState; }
    // BOF: the current record is the first and the last move tried to go
    // before it (or the dataset was just opened or moved to its first record).
    bool Bof() const { return FBof; }
    // EOF: the current record is the last and the last move tried to go past
    // it (or Last ran, or a record was appended).
    bool Eof() const { return FEof; }
    // No record at all.
    bool IsEmpty() const { return FBuffers.empty(); }
    // A field of the record being edited was written.
    bool Modified() const { return FModified; }
    // Whether the dataset takes changes (TTable asks the database).
    virtual bool CanModify() const { return Active(); }

    // --- navigation; each posts or cancels a pending edit first ---
    // To the first or the last record (BOF or EOF set), or one record on.
    void First();
    // To the last record (EOF set).
    void Last();
    // One record on.
    void Next() { MoveBy(1); }
    // One record back.
    void Prior() { MoveBy(-1); }
    // Moves by Distance records; returns the records actually moved (less in
    // magnitude at either end of the dataset, which then sets BOF or EOF).
    int MoveBy(int Distance);

    // --- editing ---
    void Insert();    // a new record before the current one
    void Append();    // a new record after the last one
    // Starts changing the current record (an empty dataset inserts one); raises
    // when the dataset cannot be modified.
    void Edit();
    // Writes the record; when the database refuses it, raises EDatabaseError
    // with the driver's message and stays in the edit state with the values.
    void Post();
    // Drops the edit: the record is read again (a new one goes).
    void Cancel();
    // Deletes the current record from the database.
    void Delete();
    // Re-reads the window from the database around the current record.
    void Refresh();
    // Leaves an edit state: posts a modified record, cancels an untouched one.
    void CheckBrowseMode();
    // Asks the links to write pending control edits into the fields.
    void UpdateRecord();
    // Set-key state: field writes go into a key buffer; GotoKey moves to the
    // record whose key fields equal it (false, staying put, when none does).
    void SetKey();
    // Moves to the record whose key fields equal the key buffer.
    bool GotoKey();

    // The number of records, counted by the database.
    int RecordCount();
    // RecordCount as counted once and then kept up to date by the dataset's
    // own posts and deletes, so that a control can show it after every move
    // without counting again (a count can cost as much as reading the
    // table). Refresh, and opening again, count anew; writes by other
    // connections show after Refresh.
    int KeptRecordCount();
    // Whether KeptRecordCount has its count, so that asking costs nothing.
    bool RecordCountKept() const { return Active() && FKeptRecordCount >= 0; }
    // The 1-based position of the current record in key order, counted by
    // the database (the records before it, plus one); 0 when there is no
    // current record or it is not posted yet.
    int RecNo();
    // The key of the current record (the one a link selected); empty when
    // there is none or it is not posted yet. Two bookmarks of the same
    // dataset are equal when they name the same record.
    std::vector<TVariant> Bookmark() const;
    // Where the current record lies in the dataset's order, for a scroll bar that
    // shows it: 0 on the first record, 1 on the last, in between as the
    // concrete dataset estimates it at the cost of a query or two (never by
    // counting). False, leaving Fraction alone, when it cannot estimate, or
    // when there is no posted current record.
    bool RecordPosition(double& Fraction);
    // Moves to the record estimated to lie at Fraction (clamped to 0..1; 0
    // is the first record, 1 the last), keeping every link's row as far as
    // the window allows. False, moving nothing, when the dataset cannot
    // estimate positions.
    bool MoveToPosition(double Fraction);
    // Moves to the record of Bookmark or, when no record has it any more,
    // to the next one (the last when none follows), keeping every link's row
    // as far as the window allows. Posts or cancels a pending edit first.
    void GotoBookmark(const std::vector<TVariant>& Bookmark);
    // The bookmark of the first record in key order whose field FieldName
    // equals Value, or, with Prefix, whose text begins with Value's text,
    // letter case ignored; one query, the dataset does not move. False when
    // no record does, or when the dataset has no means to search (the
    // default): a control then searches what it holds.
    virtual bool FindRecord(const std::string& FieldName, const TVariant& Value, bool Prefix,
                            std::vector<TVariant>& Bookmark);

    // --- fields ---
    // The fields, in order: the data columns', then the calculated and lookup
    // ones.
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    // The field at Index (which must exist).
    TField* Fields(int Index) const;
    // Case-insensitive; nullptr when absent.
    TField* FindField(const std::string& FieldName) const;
    // Case-insensitive; raises EDatabaseError naming the field when absent.
    TField* FieldByName(const std::string& FieldName) const;
    // True while the fields were created by the dataset when it opened (no
    // persistent fields were given); they go away again when it closes.
    bool DefaultFields() const { return FDefaultFields; }
    // The columns the open dataset found.
    const std::vector<TFieldDef>& FieldDefs() const { return FFieldDefs; }
    // The key columns of the concrete dataset, in key order (may name columns
    // that are not fields, like a row id).
    virtual std::vector<std::string> KeyFieldNames() const { return {}; }

    // The value of ResultField in the first record whose KeyFields (';'
    // separated) equal KeyValues; Null when none does. Used by lookup fields.
    virtual TVariant Lookup(const std::string& KeyFields, const std::vector<TVariant>& KeyValues,
                            const std::string& ResultField);

    // --- for data sources, links and fields ---
    // The most records the window holds: the largest a link asks for.
    int BufferCount() const { return FBufferCount; }
    // Records in the window and the current one's index in it.
    int WindowRecordCount() const { return static_cast<int>(FBuffers.size()); }
    // The index of the current record in the window.
    int ActiveRecord() const { return FActiveRecord; }

    // Before and after a record is written; a handler raising in BeforePost
    // stops the post.
    TDataSetNotifyEvent BeforePost;
    // After a record was written.
    TDataSetNotifyEvent AfterPost;
    // A new record was made by Insert or Append; a handler fills in defaults.
    TDataSetNotifyEvent OnNewRecord;
    // The calculated fields of a record are asked for; the handler sets them.
    TDataSetNotifyEvent OnCalcFields;

protected:
    // The concrete dataset's part. Keys are the values Fetch put into
    // TRecordBuffer::Key.

    // Reads the column descriptions; raises when the source cannot be opened.
    virtual void InternalOpen() {}
    virtual void InternalClose() {}
    // Up to Count records in key order after (Forward) or before FromKey,
    // nearest first, after passing over Skip of them; with Inclusive the
    // record with FromKey itself counts; FromKey nullptr starts at the first
    // (Forward) or the last record. Values come in FieldDefs order.
    virtual std::vector<TRecordBuffer> FetchRecords(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive,
                                                    int Skip, int Count);
    // Records after (Forward) or before FromKey; all records for nullptr.
    virtual int CountRecords(const std::vector<TVariant>* FromKey, bool Forward);
    // Writes the record (its assigned slots for an update); sets Buffer.Key
    // on success. Raises EDatabaseError, leaving Buffer's values alone.
    virtual void InternalPost(TRecordBuffer& Buffer, bool Inserting);
    virtual void InternalDelete(const TRecordBuffer& Buffer);
    // Estimates of a record's place in the dataset's order (0 the first, 1 the last)
    // and of the key at a place: both false when the dataset has no cheap
    // means (the default). KeyAtPosition may give a key no record has; the
    // move goes to the record at or after it.
    virtual bool EstimatePosition(const std::vector<TVariant>& Key, double& Fraction);
    // The key estimated to lie at Fraction.
    virtual bool KeyAtPosition(double Fraction, std::vector<TVariant>& Key);

    // Reads the window again after the concrete dataset changed its order or
    // its filter: around the record with AnchorKey (a key in the new order;
    // the nearest record after it when that one is no longer there), or from
    // the first record for nullptr. A pending edit is posted first. When a
    // read fails or is stopped the window stays as it was and the error
    // propagates, so the caller can put its order back.
    void ReloadWindow(const std::vector<TVariant>* AnchorKey);
    // The current record as buffered; nullptr when there is none.
    const TRecordBuffer* CurrentRecord() const;
    // The column descriptions InternalOpen fills.
    std::vector<TFieldDef>& FieldDefsRef() { return FFieldDefs; }
    // Closes without posting (for destructors: nothing may be raised there).
    void CloseDiscarding();
    // Raises EDatabaseError when the dataset is closed.
    void CheckActive() const;
    // Raises EDatabaseError when the dataset is open.
    void CheckInactive() const;
    // Tells the data sources, and through them the links.
    void DataEvent(TDataEvent Event, void* Info);

private:
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;

    // Fields
    void AddField(TField* Field);
    void RemoveField(TField* Field);
    void BindFields();
    void BindField(TField* Field);
    void CreateDefaultFields();
    void DestroyDefaultFields();
    TRecordBuffer* ActiveBuffer();
    const TRecordBuffer* ActiveBuffer() const;
    TVariant FieldValue(const TField* Field) const;
    void SetFieldValue(TField* Field, const TVariant& Value);
    void CalculateFields(TRecordBuffer& Buffer);
    bool HasCalcFields() const;

    // Window
    std::vector<TRecordBuffer> Fetch(const TRecordBuffer* From, bool Forward, bool Inclusive, int Skip, int Count);
    void PrepareBuffer(TRecordBuffer& Buffer);
    TRecordBuffer NewBuffer() const;
    void LoadWindow(const std::vector<TVariant>* AnchorKey, int WantIndex);
    void Resync(const std::vector<TVariant>* AnchorKey, int WantIndex);
    void LoadFromStart();
    void LoadFromEnd(int Count);
    const TRecordBuffer* FirstKeyed() const;
    const TRecordBuffer* LastKeyed() const;
    std::vector<TDataLink*> Links() const;
    void ClampLink(TDataLink* Link) const;
    void ShiftLinks(int Shift, bool Notify);
    void UpdateBufferCount();
    void SetState(TDataSetState Value);
    void CheckCanModify() const;
    void RestoreAfterInsert();

    std::vector<TField*> FFields;           // in field order; default ones owned by the dataset
    std::vector<TFieldDef> FFieldDefs;
    bool FDefaultFields = false;
    int FSlotCount = 0;

    std::vector<TDataSource*> FDataSources;

    bool FStreamedActive = false;   // Active as read from a description; applied in Loaded
    TDataSetState FState = dsInactive;
    std::vector<TRecordBuffer> FBuffers;    // the window; size = record count, <= FBufferCount
    int FActiveRecord = 0;                  // index into FBuffers; 0 when empty
    int FBufferCount = 1;
    bool FBof = true;
    bool FEof = true;
    bool FModified = false;
    int FKeptRecordCount = -1;              // -1: not counted since the last open or refresh
    TRecordBuffer FSavedRecord;             // edit state: the record as it was, for Cancel
    std::vector<TVariant> FInsertAnchor;    // insert state: key of the record current before it
    int FInsertAnchorIndex = 0;
    TRecordBuffer FKeyBuffer;               // set-key state
    TRecordBuffer* FCalcBuffer = nullptr;   // dsCalcFields: the record being calculated
    TDataSetState FCalcSavedState = dsInactive;
};
