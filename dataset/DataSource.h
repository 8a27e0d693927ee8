// TDataSource connects a dataset to the data links of its controls;
// TDataLink is a control's view of it: a window of buffered records and the
// hooks through which the dataset's notifications arrive, synchronously and
// in the order the dataset sends them.
#pragma once

#include "dataset/DB.h"
#include "toolkit/Classes.h"

#include <functional>
#include <vector>

class TDataSet;
class TDataLink;
class TField;

// A change of the data: Field is the one field that changed, or nullptr when
// the record, the window or the whole contents did.
using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

// What data-aware controls are attached to: it shows one dataset (or none)
// to its data links and hands each of them the dataset's notifications.
class TDataSource : public TComponent {
public:
    // An enabled source with no dataset, AutoEdit on.
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;
    std::string ClassName() const override { return "TDataSource"; }

    // The dataset shown; not owned (the source hears of its destruction).
    TDataSet* DataSet() const { return FDataSet; }
    // Every link hears NotifyActiveChange: its source now shows another dataset.
    void SetDataSet(TDataSet* Value);
    // A disabled source shows no dataset to its links (they are inactive).
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Whether Edit (and so a link's Edit) may put the dataset into edit state.
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    // The dataset's state; dsInactive without an enabled, open dataset.
    TDataSetState State() const;
    // Puts a browsing dataset into edit state when AutoEdit allows.
    void Edit();

    // The links attached, in the order they attached.
    int DataLinkCount() const { return static_cast<int>(FDataLinks.size()); }
    TDataLink* DataLinks(int Index) const { return FDataLinks.at(static_cast<size_t>(Index)); }

    // The dataset's state changed (opened, closed, edit, insert, browse).
    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;   // contents, window or one field (Field) changed
    TNotifyEvent OnUpdateData;       // about to post

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void AddDataLink(TDataLink* Link);
    void RemoveDataLink(TDataLink* Link, bool Notify);
    void DataEvent(TDataEvent Event, void* Info);
    void LinksChanged(bool SourceChanged);

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink*> FDataLinks;
};

// A control's attachment to a data source: the buffered record window it
// asks for (BufferCount), its current record in it, and the hooks (its
// virtual Notify operations) through which it hears the dataset.
class TDataLink : public TPersistent {
public:
    // A link attached to nothing; AOwner is the control it serves (not owned).
    explicit TDataLink(TObject* AOwner = nullptr);
    ~TDataLink() override;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    std::string ClassName() const override { return "TDataLink"; }

    // The control the link serves.
    TObject* Owner() const { return FOwner; }

    // The source the link is attached to; nullptr for none.
    TDataSource* DataSource() const { return FDataSource; }
    // Detaches from the old source and attaches to the new one; both deliver
    // NotifyActiveChange. Refused with EDatabaseError while the link is
    // inside its own record update (UpdateRecord).
    void SetDataSource(TDataSource* Value);
    // The source's dataset; nullptr without a source.
    TDataSet* DataSet() const;

    // True while the source is enabled and its dataset is open.
    bool Active() const { return FActive; }
    // A read-only link never puts the dataset into edit state.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Active, the dataset in edit, insert or set-key state, and not ReadOnly.
    bool Editing() const { return FEditing; }
    // Puts the dataset into edit state through the source unless the link is
    // read-only; returns whether the link is now editing.
    bool Edit();
    // Runs NotifyUpdateData inside the link's update.
    void UpdateRecord();
    // Whether UpdateRecord is running.
    bool Updating() const { return FUpdating > 0; }

    // The records the link wants buffered (at least 1).
    int BufferCount() const { return FBufferCount; }
    void SetBufferCount(int Value);
    // Records in the link window (1 in set-key state, 0 while inactive).
    int RecordCount() const;
    // Index of the current record in the link window. Setting it selects
    // which buffered record the fields read, silently and without moving the
    // dataset; callers restore it. In set-key state it reads 0 and is fixed.
    int ActiveRecord() const;
    void SetActiveRecord(int Value);

protected:
    // The hooks, in slot order. Defaults do nothing, except
    // NotifyLayoutChange, which handles the new layout as a data change.
    virtual void NotifyActiveChange() {}
    virtual void NotifyCheckBrowseMode() {}
    virtual void NotifyDataChange() {}
    virtual void NotifyScroll(int Distance) { (void)Distance; }
    // Field: the field to focus; a control that takes the focus sets it to
    // nullptr so that later links do not.
    virtual void NotifyFocusField(TField*& Field) { (void)Field; }
    virtual void NotifyEditingChange() {}
    virtual void NotifyLayoutChange() { NotifyDataChange(); }
    virtual void NotifyRecordChange(TField* Field) { (void)Field; }
    virtual void NotifyUpdateData() {}

private:
    friend class TDataSet;
    friend class TDataSource;
    void DataEvent(TDataEvent Event, void* Info);
    void UpdateState(bool SourceChanged);
    void UpdateEditing();

    TObject* FOwner = nullptr;
    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    int FUpdating = 0;
    int FBufferCount = 1;
    int FFirstRecord = 0;     // index of the link window's first record in the dataset window
    int FPendingScroll = 0;   // distance of the scroll being delivered
};

// Selects which buffered record of a link the fields read, and puts the
// link's own active record back when it goes, also when an exception passes:
// painting, a model's data and a list's walk read other records than the
// current one and must leave the link as they found it.
class TActiveRecordGuard {
public:
    // Makes Record the active one of Link until the guard goes.
    TActiveRecordGuard(TDataLink* Link, int Record) : FLink(Link), FSaved(Link->ActiveRecord())
    {
        Link->SetActiveRecord(Record);
    }
    ~TActiveRecordGuard() { FLink->SetActiveRecord(FSaved); }
    TActiveRecordGuard(const TActiveRecordGuard&) = delete;
    TActiveRecordGuard& operator=(const TActiveRecordGuard&) = delete;

private:
    TDataLink* FLink;
    int FSaved;
};
