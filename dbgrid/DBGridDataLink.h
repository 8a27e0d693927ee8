// The data-aware grid's data link: it attaches the grid to a data source,
// keeps the grid's record window buffered (as many records as whole rows fit
// in the cells area) and hands every notification of the dataset to the
// grid, synchronously, in the order the dataset sends them.
#pragma once

#include "dataset/DataSource.h"

class TCustomDBGridView;
class TField;

// The link a TCustomDBGridView makes for itself (its DataLink()); code that
// shows a dataset does not make one.
class TDBGridDataLink : public TDataLink {
public:
    // A link that reports to AGrid; the grid owns it.
    explicit TDBGridDataLink(TCustomDBGridView* AGrid);
    std::string ClassName() const override { return "TDBGridDataLink"; }

    // The grid the link reports to.
    TCustomDBGridView* Grid() const { return FGrid; }

    // Above 0 while the link writes the editor's text into the field.
    int InUpdateData() const { return FInUpdateData; }

    // Moves the dataset by Distance records; returns the records actually
    // moved (Distance itself when there is no dataset or Distance is 0).
    int MoveRecords(int Distance);
    // No dataset, or the dataset stands at its end.
    bool IsAtEnd() const;

    // The grid calls these itself: the editor's pending text goes into its
    // field, and the record's values are read again into the editor.
    void NotifyUpdateData() override;
    void NotifyRecordChange(TField* Field) override;

protected:
    void NotifyActiveChange() override;
    void NotifyDataChange() override;
    void NotifyScroll(int Distance) override;
    void NotifyFocusField(TField*& Field) override;
    void NotifyEditingChange() override;
    void NotifyLayoutChange() override;

private:
    friend class TCustomDBGridView;
    // The grid's editor holds a change that is not yet in its field. Cleared
    // by every notification that reloads the record (active, data and record
    // change) and by a successful write of the pending text. Only the grid
    // keeps it (subclasses through its EditorModified): anyone else setting
    // it would make the grid write, or not write, an editor text the user
    // did not change.
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // nullptr once the grid has started to go away: later notifications are
    // dropped instead of reaching a grid that is half destroyed.
    TCustomDBGridView* FGrid;
    bool FModified = false;
    int FInUpdateData = 0;
};
