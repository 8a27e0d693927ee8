// TForm1: loading the description and the handlers of its grids.
#include "demo/Form1.h"

#include "dataset/DataSource.h"
#include "dataset/DatasetStreaming.h"
#include "dataset/Fields.h"
#include "dataset/Table.h"
#include "dbgrid/DBGridStreaming.h"
#include "dbgrid/DBGridView.h"
#include "dbview/DBGrid.h"
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridStreaming.h"
#include "grid/GridView.h"
#include "inspector/Inspector.h"
#include "inspector/InspectorStreaming.h"
#include "toolkit/Forms.h"
#include "toolkit/Graphics.h"
#include "toolkit/ImageList.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/SysConvert.h"

// Builds the demo form from a textual description and computes what its grids show. The
// constructor registers each handler under a name and then reads the description, which refers to
// handlers and components by those names. Loaded turns the component names into typed pointers
// that the later code dereferences without checks, and FormCreate finishes what needs the loaded
// tables. The grid handlers keep no state: they work from the cell coordinates, and some also from
// the grid's fixed count or header, so the same cell gives the same answer until those change.
TForm1* Form1 = nullptr;

namespace {

// A missing component and one of another class end the same way: dynamic_cast yields null for
// both, and the exception names the component. A bound pointer is therefore never null.
template <class T>
T* Bind(TComponent* Form, const std::string& Name)
{
    T* C = dynamic_cast<T*>(Form->FindComponent(Name));
    if (C == nullptr) throw Exception(std::string(Form1DescriptionName) + ": the form has no " + Name);
    return C;
}

// The toolkit's information box: the application's title, the text, OK.
void ShowMessage(const std::string& Text)
{
    Application->MessageBox(Text, Application->Title(), MB_OK);
}

// The edit style of a remainder of division by 3. The remainder is signed
// (C++'s %, like the classic mod, keeps the dividend's sign): a negative one
// leaves the style as it was.
TGridEditStyle EditStyleOfRemainder(int Remainder, TGridEditStyle Default)
{
    switch (Remainder) {
    case 0: return geSimple;
    case 1: return geEllipsis;
    case 2: return gePickList;
    default: return Default;
    }
}

}   // namespace

void RegisterForm1Classes()
{
    RegisterGridClasses();
    RegisterDBGridClasses();
    RegisterInspectorClasses();
    RegisterFormClasses();
    RegisterDatasetClasses();
    RegisterDBGridClass();
    StreamRegistry().RegisterClass<TForm1>("TForm1", "TForm");
}

TForm1::TForm1(TComponent* AOwner) : TForm1(AOwner, Form1Description, Form1DescriptionName) {}

// The handler table has to be complete before ReadComponentText, which receives it together with
// the description. The strings are the link between the two, so renaming one means changing the
// description too. Each template argument fixes the event's signature and must match the number of
// placeholders. The bound functions hold a plain this and are valid only while the form lives.
TForm1::TForm1(TComponent* AOwner, const std::string& Description, const std::string& FileName) : TForm(AOwner)
{
    using std::placeholders::_1;
    using std::placeholders::_2;
    using std::placeholders::_3;
    using std::placeholders::_4;
    FHandlers.Add<TNotifyEvent>("FormCreate", std::bind(&TForm1::FormCreate, this, _1));
    FHandlers.Add<TGridCellAcceptCursorEvent>("GridView1CellAcceptCursor",
                                              std::bind(&TForm1::GridView1CellAcceptCursor, this, _1, _2, _3));
    FHandlers.Add<TGridCellColorsEvent>("GridView1GetCellColors",
                                        std::bind(&TForm1::GridView1GetCellColors, this, _1, _2, _3));
    FHandlers.Add<TGridTextEvent>("GridView1GetCellText", std::bind(&TForm1::GridView1GetCellText, this, _1, _2, _3));
    FHandlers.Add<TGridCellImageEvent>("GridView1GetCellImage",
                                       std::bind(&TForm1::GridView1GetCellImage, this, _1, _2, _3));
    FHandlers.Add<TGridEditStyleEvent>("GridView1GetEditStyle",
                                       std::bind(&TForm1::GridView1GetEditStyle, this, _1, _2, _3));
    FHandlers.Add<TGridEditListEvent>("GridView1GetEditList",
                                      std::bind(&TForm1::GridView1GetEditList, this, _1, _2, _3));
    FHandlers.Add<TGridCellNotifyEvent>("GridView1EditButtonPress",
                                        std::bind(&TForm1::GridView1EditButtonPress, this, _1, _2));
    FHandlers.Add<TGridEditCloseUpEvent>("GridView1EditCloseUp",
                                         std::bind(&TForm1::GridView1EditCloseUp, this, _1, _2, _3, _4));
    FHandlers.Add<TGridTextEvent>("GridView1EditSelectNext",
                                  std::bind(&TForm1::GridView1EditSelectNext, this, _1, _2, _3));
    FHandlers.Add<TGridHeaderColorsEvent>("GridView1GetHeaderColors",
                                          std::bind(&TForm1::GridView1GetHeaderColors, this, _1, _2, _3));
    FHandlers.Add<TGridTextEvent>("GridView1SetEditText", std::bind(&TForm1::GridView1SetEditText, this, _1, _2, _3));
    FHandlers.Add<TGridTextEvent>("Inspector1GetCellText",
                                  std::bind(&TForm1::Inspector1GetCellText, this, _1, _2, _3));
    FHandlers.Add<TGridEditStyleEvent>("Inspector1GetEditStyle",
                                       std::bind(&TForm1::Inspector1GetEditStyle, this, _1, _2, _3));
    ReadComponentText(this, Description, FileName, &FHandlers, &FBindings);
}

TForm1::~TForm1()
{
    // Only the form the global points to clears it; destroying a second instance leaves the main
    // form's pointer alone.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::Loaded()
{
    // Binding comes first so that a description lacking a component fails here, before the
    // inherited loading step runs.
    Panel1 = Bind<TPanel>(this, "Panel1");
    PageControl1 = Bind<TPageControl>(this, "PageControl1");
    TabSheet1 = Bind<TTabSheet>(this, "TabSheet1");
    TabSheet2 = Bind<TTabSheet>(this, "TabSheet2");
    TabSheet3 = Bind<TTabSheet>(this, "TabSheet3");
    TabSheet4 = Bind<TTabSheet>(this, "TabSheet4");
    GridView1 = Bind<TGridView>(this, "GridView1");
    ImageList1 = Bind<TImageList>(this, "ImageList1");
    Inspector1 = Bind<TInspector>(this, "Inspector1");
    Table1 = Bind<TTable>(this, "Table1");
    DataSource1 = Bind<TDataSource>(this, "DataSource1");
    DBGrid1 = Bind<TDBGrid>(this, "DBGrid1");
    Table2 = Bind<TTable>(this, "Table2");
    DBGridView1 = Bind<TDBGridView>(this, "DBGridView1");
    // A description holds no pictures: the form draws its own.
    AddDemoImages(ImageList1);
    // Comes last: the components' own after-loading steps, such as opening Table1, may already
    // rely on the bound fields and the pictures.
    TForm::Loaded();
}

// --- form ------------------------------------------------------------------------------

void TForm1::FormCreate(TObject*)
{
    // The inspector publishes no rows: its count is set here, once
    // everything else is in place.
    Inspector1->Rows()->SetCount(20);
    // The animals' area by name, looked up in Table2 through AREA_ID. A
    // field that joins the open table is a change of its field list: the
    // data-aware grid gets a column for it at once.
    if (Table1->FindField("AREA") == nullptr && Table1->FindField("AREA_ID") != nullptr) {
        // The two conditions keep a second run from adding AREA twice and skip tables that have no
        // AREA_ID to look up by.
        TField* Area = CreateFieldOfType(Table1, ftString);
        Area->SetFieldName("AREA");
        Area->SetFieldKind(fkLookup);
        // The AREA_ID of the current Table1 record is matched against AREA_ID in Table2, and that
        // record's AREA becomes the value: an animal with AREA_ID 3 shows the name stored under 3.
        Area->SetKeyFields("AREA_ID");
        Area->SetLookupDataSet(Table2);
        Area->SetLookupKeyFields("AREA_ID");
        Area->SetLookupResultField("AREA");
        // The same width as the AREA column of the sample areas table, VARCHAR(30).
        Area->SetSize(30);
        // Joining the dataset is the last step, so the grid that reacts to it sees a field with
        // its name, kind and lookup already set.
        Area->SetDataSet(Table1);
    }
}

bool TForm1::CloseQuery()
{
    if (!TForm::CloseQuery()) return false;
    if (Table1 != nullptr && Table1->Active()) Table1->CheckBrowseMode();
    return true;
}

// --- GridView1 -------------------------------------------------------------------------

bool TForm1::IsNotFocusable(TGridCell Cell) const
{
    // These two columns count even when they are fixed; the row rule below spares fixed columns.
    // With two fixed columns, cell (1, 5) is ordinary and cell (2, 5) is not.
    if (Cell.Col == 5 || Cell.Col == 9) return true;
    // The fixed count is read now: moving the boundary moves the red rows.
    return Cell.Col >= GridView1->Fixed()->Count() && (Cell.Row == 0 || Cell.Row == 5 || Cell.Row == 9);
}

// Overwrites whatever Accept held. The lists are constants and ignore the fixed count, unlike
// IsNotFocusable. With at most two fixed columns, the two are exact opposites within columns 2 to
// 9 and rows 0 to 19, so a change to one set of numbers needs the same change in the other.
// Anything outside the lists, such as column 10 or row 20, is refused.
void TForm1::GridView1CellAcceptCursor(TObject*, TGridCell Cell, bool& Accept)
{
    const int C = Cell.Col;
    const int R = Cell.Row;
    const bool Col = C == 2 || C == 3 || C == 4 || C == 6 || C == 7 || C == 8;
    const bool Row = (R >= 1 && R <= 4) || (R >= 6 && R <= 8) || (R >= 10 && R <= 19);
    Accept = Col && Row;
}

void TForm1::GridView1GetCellColors(TObject*, TGridCell Cell, TCanvas* Canvas)
{
    if (IsNotFocusable(Cell)) Canvas->Brush()->SetColor(clRed);
}

void TForm1::GridView1GetCellText(TObject*, TGridCell Cell, std::string& Value)
{
    if (IsNotFocusable(Cell)) {
        Value = "Cell can't get focus";
        return;
    }
    // The digits are joined without a separator: column 3, row 12 gives "312".
    const std::string ColRow = std::to_string(Cell.Col) + std::to_string(Cell.Row);
    switch (Cell.Col) {
    case 3: Value = ColRow + "\r\n1234567890\r\nSender: TObject; Cell: TGridCell;"; break;
    // A plain sum, so the computed text passes the integer check in GridView1SetEditText: column
    // 4, row 7 gives "11".
    case 4: Value = std::to_string(Cell.Col + Cell.Row); break;
    default: Value = ColRow + " - 1234567890"; break;
    }
}

void TForm1::GridView1GetCellImage(TObject*, TGridCell Cell, int& ImageIndex)
{
    // Column 2 gets image 1 and column 6 image 5, the last of the six; columns 0 and 1 get -1,
    // which is no index in the list.
    ImageIndex = Cell.Col >= 2 ? Cell.Col - 1 : -1;
}

void TForm1::GridView1GetEditStyle(TObject*, TGridCell Cell, TGridEditStyle& Style)
{
    // The styles repeat every three columns: column 6 gives 7 % 3 = 1, an ellipsis button; column
    // 7 gives 2, a pick list; column 8 gives 0, a simple editor.
    Style = EditStyleOfRemainder((Cell.Col + 1) % 3, Style);
}

void TForm1::GridView1GetEditList(TObject*, TGridCell Cell, TStrings* Items)
{
    // Cell (7, 6) offers "7 - 6", "7 - 7", "7 - 8" and "7 - 9".
    for (int I = 0; I < 4; ++I) Items->Add(std::to_string(Cell.Col) + " - " + std::to_string(Cell.Row + I));
}

void TForm1::GridView1EditButtonPress(TObject*, TGridCell)
{
    ShowMessage("Button Pressed...");
}

// The item index and the accept flag are unnamed because neither is read or changed; the caller's
// decision stands.
void TForm1::GridView1EditCloseUp(TObject*, TGridCell, int, bool&)
{
    ShowMessage("Close Up...");
}

void TForm1::GridView1EditSelectNext(TObject*, TGridCell, std::string&)
{
    ShowMessage("Select Next Value...");
}

// At most one branch applies, and other sections keep the canvas as it came. Column 2 turns blue
// at every level, while column 3 changes only at the header's deepest level, read afresh on each
// call.
void TForm1::GridView1GetHeaderColors(TObject*, TGridHeaderSection* Section, TCanvas* Canvas)
{
    const TGridHeader* Header = GridView1->Header();
    const int Col = Section->ColumnIndex();
    const int Level = Section->Level();
    if (Col == 2) {
        Canvas->Brush()->SetColor(clBlue);
    } else if (Col == 3 && Level == Header->MaxLevel()) {
        Canvas->Font()->SetStyle(TFontStyles{});
        Canvas->Font()->SetColor(clFuchsia);
    } else if (Col == 4 && Level == 1) {
        Canvas->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
    }
}

// Only the exception of StrToInt matters, its result is dropped. Other columns take any text, and
// GridView1GetCellText goes on returning the computed one.
void TForm1::GridView1SetEditText(TObject*, TGridCell Cell, std::string& Value)
{
    // A check only: a text that is no integer is refused with the
    // conversion error; nothing is stored either way.
    if (Cell.Col == 4) StrToInt(Value);
}

// --- Inspector1 ------------------------------------------------------------------------

void TForm1::Inspector1GetCellText(TObject*, TGridCell Cell, std::string& Value)
{
    // Row 3 reads " 03" in column 0 and "1 - 3 - 1234567890987654321" in column 1; further columns
    // leave Value untouched.
    if (Cell.Col == 0) Value = " " + std::to_string(Cell.Col) + std::to_string(Cell.Row);
    else if (Cell.Col == 1)
        Value = std::to_string(Cell.Col) + " - " + std::to_string(Cell.Row) + " - 1234567890987654321";
}

void TForm1::Inspector1GetEditStyle(TObject*, TGridCell Cell, TGridEditStyle& Style)
{
    // Here the style follows the row, not the column: rows 0, 1 and 2 are simple, ellipsis and
    // pick list, and row 19 is an ellipsis again (19 % 3 = 1).
    Style = EditStyleOfRemainder(Cell.Row % 3, Style);
}
