// TDBGrid: the toolkit's data grid, Qt's table view on a data source.
//
// The view shows the model of DBTableModel.h: its rows are the records the
// grid's data link buffers (as many as fit whole in the view), its columns
// the dataset's visible fields with their display labels, widths and
// alignments. The vertical scroll bar is the grid's own and never counts
// the records: its thumb stands where the current record lies when the
// dataset can estimate that (TDataSet::RecordPosition), and a drag takes the
// dataset to the record under it; otherwise it has five positions (the
// first record, the last, anywhere between). Its arrows and the wheel move
// the view by rows (one an arrow, three a notch) and the current record
// only as far as it must to stay in view. The window's rows are as many as
// fit whole, so the current row is always wholly visible. The view's current row is the
// dataset's current record, and every move of the user's (keys, clicks,
// wheel, scroll bar) is a move of the dataset, so every control on the same
// data source follows. Insert inserts a record before the current one,
// Ctrl+Delete deletes the current one after asking (a new one is dropped).
//
// Editing goes through the fields: the text typed into a cell is the
// field's text; a text the field refuses, and a record the database
// refuses when the user leaves it, keep what was typed and show the
// message once.
#pragma once

#include "toolkit/Controls.h"

#include <memory>
#include <string>

class QTableView;
class QScrollBar;
class TDataSource;
class TDBGridQtView;
class TDBTableModel;
class TField;
class TFont;

// Qt's table view on a data source, as a toolkit control.
class TDBGrid : public TWinControl {
public:
    // A grid with no data source; its window (and Qt's view) is made when first
    // shown or asked for.
    explicit TDBGrid(TComponent* AOwner);
    ~TDBGrid() override;

    std::string ClassName() const override { return "TDBGrid"; }

    // The data source whose dataset the grid shows; nullptr for none.
    TDataSource* DataSource() const;
    // Raises EDatabaseError, keeping the old source, while the grid's link
    // is inside its own record update.
    void SetDataSource(TDataSource* Value);
    // The font of the column titles.
    TFont* TitleFont() const { return FTitleFont.get(); }
    // A read-only grid offers no cell for editing.
    bool ReadOnly() const;
    void SetReadOnly(bool Value);

    // The field of the current column; nullptr without one.
    TField* SelectedField();
    // The current column (field order of the visible fields); -1 without one.
    int SelectedIndex();
    void SetSelectedIndex(int Value);

    // The Qt model the view shows; owned by the grid.
    TDBTableModel* Model() const { return FModel.get(); }
    // Qt's view and the grid's vertical scroll bar (creates the window).
    QTableView* View();
    // The grid's vertical scroll bar (creates the window).
    QScrollBar* VertScrollBar();
    // The view is named for readers as the grid is, unless the program
    // named the view itself.
    void SetName(const std::string& Value) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void WindowGone() override;
    void WMSize(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDBGridQtView;
    void PlaceView();
    void ApplyFonts();
    void TitleFontChanged();

    std::unique_ptr<TDBTableModel> FModel;
    std::unique_ptr<TFont> FTitleFont;
    TDBGridQtView* FView = nullptr;   // a child of the window; nullptr without one
};

// Registers TDBGrid's published properties for form descriptions, with the
// controls it derives from and the dataset classes its data source refers
// to; calling it again does no harm.
void RegisterDBGridClass();
