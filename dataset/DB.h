// Shared vocabulary of the dataset framework: dataset states, field types and
// kinds, the notifications a dataset sends to its data sources, the error
// class and the framework's user-visible texts.
#pragma once

#include "toolkit/SysUtils.h"
#include "toolkit/Types.h"

#include <cstdint>
#include <string>

// What a dataset is doing: closed (dsInactive), showing records (dsBrowse),
// changing the current record (dsEdit), holding a new one not yet posted
// (dsInsert), or taking search keys (dsSetKey).
enum TDataSetState : uint8_t {
    dsInactive = 0,
    dsBrowse = 1,
    dsEdit = 2,
    dsInsert = 3,
    dsSetKey = 4,
    // Only while calculated and lookup fields of one record are computed;
    // never announced to data sources.
    dsCalcFields = 5
};

// The kind of value a field holds; ftBlob and ftMemo are bytes and long text.
enum TFieldType : uint8_t {
    ftUnknown = 0,
    ftString = 1,
    ftInteger = 2,
    ftBoolean = 3,
    ftFloat = 4,
    ftDate = 5,
    ftTime = 6,
    ftDateTime = 7,
    ftBlob = 8,
    ftMemo = 9
};

// Where a field's value comes from: the table (fkData), the dataset's
// OnCalcFields (fkCalculated), or another dataset by key (fkLookup).
enum TFieldKind : uint8_t { fkData = 0, fkCalculated = 1, fkLookup = 2 };

// What a dataset tells its data sources and their links.
enum TDataEvent : uint8_t {
    deFieldChange = 0,      // one field of the current record changed (Info: the field)
    deRecordChange = 1,     // the current record changed as a whole (Info: nullptr)
    deDataSetChange = 2,    // the records of the window changed
    deDataSetScroll = 3,    // the window moved (each link gets its own distance)
    deLayoutChange = 4,     // the field list changed
    deUpdateRecord = 5,     // about to post: controls write pending edits
    deUpdateState = 6,      // state or activity changed
    deCheckBrowseMode = 7,  // the dataset is about to leave an edit state
    deFocusControl = 8      // a field asks for its control to take the focus (Info: TField**)
};

// Errors of datasets, fields, data sources and the database layer. The text
// carries the driver's own message whenever the database refused something.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Texts shown to users by the framework and the controls built on it.
inline constexpr const char* SDeleteRecordQuestion = "Delete record?";
// Refused: no edit or insert in progress.
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
// Refused: the dataset is closed.
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
// Refused: the dataset is open.
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
// Refused: the dataset is empty.
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
// Refused: the dataset is read-only.
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";

