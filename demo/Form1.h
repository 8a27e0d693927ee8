// The demonstration program's main window: a page control with the virtual
// grid, the inspector and the two data-aware pages. Every component comes
// from the form's description (Form1.json, compiled into the program); the
// form itself only answers the grids' questions, and it stores no cell data:
// every text, colour, image and edit style of GridView1 is computed from the
// cell coordinates and the grid's fixed count at the moment it is asked.
#pragma once

#include "grid/GridTypes.h"
#include "toolkit/FormsForm.h"
#include "toolkit/Streaming.h"

#include <string>

class TCanvas;
class TDBGrid;
class TDataSource;
class TDBGridView;
class TGridHeaderSection;
class TGridView;
class TImageList;
class TInspector;
class TPageControl;
class TPanel;
class TStrings;
class TTabSheet;
class TTable;

class TForm1 : public TForm {
public:
    // Reads the description; TForm::AfterConstruction then runs FormCreate.
    explicit TForm1(TComponent* AOwner);
    // Reads another description of the same form instead (tests and the
    // fuzzer of the description reader); FileName is what errors name.
    TForm1(TComponent* AOwner, const std::string& Description, const std::string& FileName);
    ~TForm1() override;

    std::string ClassName() const override { return "TForm1"; }

    // The components of the description, bound by name once it is read.
    TPanel* Panel1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TTabSheet* TabSheet4 = nullptr;
    TGridView* GridView1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TInspector* Inspector1 = nullptr;
    // Opened while the form loads (its after-loading step), before
    // FormCreate; the database alias must be registered before the form is
    // created (SampleData.h).
    TTable* Table1 = nullptr;
    // The areas the animals of Table1 look up (its AREA field, added by
    // FormCreate).
    TTable* Table2 = nullptr;
    // On DataSource1; its columns come from Table1's fields.
    TDBGridView* DBGridView1 = nullptr;
    TDataSource* DataSource1 = nullptr;
    // Qt's table view on DataSource1, beside the data-aware grid.
    TDBGrid* DBGrid1 = nullptr;

    // Which handler the description bound to which event.
    const TEventBindings& Bindings() const { return FBindings; }

    // Closing the window saves the animal being edited, as moving to another
    // record would, so that an edit never goes with the window. A post the
    // database refuses is shown and keeps the window open with the typed
    // text; Escape takes the edit back.
    bool CloseQuery() override;

    // --- handlers ----------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void GridView1CellAcceptCursor(TObject* Sender, TGridCell Cell, bool& Accept);
    void GridView1GetCellColors(TObject* Sender, TGridCell Cell, TCanvas* Canvas);
    void GridView1GetCellText(TObject* Sender, TGridCell Cell, std::string& Value);
    void GridView1GetCellImage(TObject* Sender, TGridCell Cell, int& ImageIndex);
    void GridView1GetEditStyle(TObject* Sender, TGridCell Cell, TGridEditStyle& Style);
    void GridView1GetEditList(TObject* Sender, TGridCell Cell, TStrings* Items);
    void GridView1EditButtonPress(TObject* Sender, TGridCell Cell);
    void GridView1EditCloseUp(TObject* Sender, TGridCell Cell, int ItemIndex, bool& Accept);
    void GridView1EditSelectNext(TObject* Sender, TGridCell Cell, std::string& Value);
    void GridView1GetHeaderColors(TObject* Sender, TGridHeaderSection* Section, TCanvas* Canvas);
    void GridView1SetEditText(TObject* Sender, TGridCell Cell, std::string& Value);
    void Inspector1GetCellText(TObject* Sender, TGridCell Cell, std::string& Value);
    void Inspector1GetEditStyle(TObject* Sender, TGridCell Cell, TGridEditStyle& Style);

protected:
    // Binds the component fields and gives ImageList1 its pictures, before
    // any component runs its own after-loading step.
    void Loaded() override;

private:
    // Columns 5 and 9 everywhere, and rows 0, 5 and 9 right of the fixed
    // columns, take no cursor and show a warning text on red.
    bool IsNotFocusable(TGridCell Cell) const;

    TEventHandlers FHandlers;
    TEventBindings FBindings;
};

// The one main form of the program (nullptr before it is created and after
// it is freed).
extern TForm1* Form1;

// Registers every class the description names (grids, the inspector, forms,
// datasets, TForm1).
// Call before creating the form; calling again does no harm.
void RegisterForm1Classes();

// The text of Form1.json, compiled into the program, and the name that
// errors about it carry.
extern const char* const Form1Description;
extern const char* const Form1DescriptionName;

// Writes a picture of the form's client area for each page, with that page
// active, as DIR/<page caption>.png (GridView.png, Inspector.png,
// DBGRidView.png, DBGrid.png), creating DIR when needed, and makes the page
// that was active active again. Returns DIR as an absolute path. Raises an
// Exception naming the file on any failure.
std::string WriteScreenshots(TForm1* Form, const std::string& Dir);

// Draws the six pictograms of ImageList1 and adds them to List (Images.cpp).
void AddDemoImages(TImageList* List);
