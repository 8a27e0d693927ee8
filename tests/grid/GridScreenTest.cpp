// What the grid gives the screen: a cursor move through real key events
// copies only the cells it repainted, and the screen then shows the image.
#include "GridPaintFixture.h"
#include "tests/common/PaintedRegion.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>

#include <string>
#include <vector>

namespace {

// QRegion takes a corner and a size, so the right and bottom edges are passed as width and height.
QRegion ToRegion(const TRect& R)
{
    return QRegion(R.Left, R.Top, R.Width(), R.Height());
}

// Compares the screen with the grid's image pixel by pixel over the client area; 0 means no
// repainted pixel was left uncopied.
int ScreenMismatches(const TGridView& G)
{
    const TRect CR = G.ClientRect();
    int Bad = 0;
    for (int Y = 0; Y < CR.Bottom; ++Y)
        for (int X = 0; X < CR.Right; ++X)
            if (G.ScreenPixel(X, Y) != G.ClientPixel(X, Y)) ++Bad;
    return Bad;
}

} // namespace

TEST(GridScreen, ACursorMoveCopiesOnlyTheCellsItRepainted)
{
    struct TCase {
        std::string What;
        int Key;
        bool RowSelect;
        TGridCell From, To;
    };
    const std::vector<TCase> Cases = {
        {"down", Qt::Key_Down, false, GridCell(2, 1), GridCell(2, 2)},
        {"right", Qt::Key_Right, false, GridCell(1, 3), GridCell(2, 3)},
        {"down, whole rows", Qt::Key_Down, true, GridCell(1, 2), GridCell(1, 3)},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.What);
        // The header and six rows fit the height, and the cases stop at row 3, so no move scrolls
        // the grid and repaints more than the two cursor areas.
        TPaintGrid P({40, 60, 60, 60}, 1, 20, 260, 17 + 6 * 17);
        // Each cell gets its own text, so stale pixels are unlikely to match by chance.
        for (int Col = 0; Col < 4; ++Col)
            for (int Row = 0; Row < 20; ++Row) P.Texts[{Col, Row}] = "C" + std::to_string(Col) + "R" + std::to_string(Row);
        TGridView& G = P.G;
        G.SetRowSelect(K.RowSelect);
        P.Focus();
        ASSERT_TRUE(G.Focused());
        G.SetCursor(K.From, true, true);
        // Pending paints must finish before the recorder below exists, or the first full paint
        // would count as part of the move.
        QApplication::processEvents();
        ASSERT_EQ(ScreenMismatches(G), 0);

        TPaintedRegion Painted(G.Widget());
        QKeyEvent Press(QEvent::KeyPress, K.Key, Qt::NoModifier);
        QApplication::sendEvent(G.Widget(), &Press);
        QKeyEvent Release(QEvent::KeyRelease, K.Key, Qt::NoModifier);
        QApplication::sendEvent(G.Widget(), &Release);
        QApplication::processEvents();
        ASSERT_TRUE(IsCellEqual(G.CellFocused(), K.To));

        // Old and new cursor cells (their rows with RowSelect), nothing else.
        const auto Area = [&G, &K](TGridCell C) {
            return ToRegion(K.RowSelect ? G.GetRowRect(C.Row) : G.GetCellRect(C));
        };
        // In the "down" case this is column 2, x 100 to 160, over rows 1 and 2, y 34 to 68.
        const QRegion Allowed = Area(K.From) + Area(K.To);
        // An empty region would pass the next check without proving anything.
        EXPECT_FALSE(Painted.Region.isEmpty());
        EXPECT_TRUE(Painted.Region.subtracted(Allowed).isEmpty()) << [&] {
            std::string S;
            for (const QRect& R : Painted.Region)
                S += std::to_string(R.x()) + "," + std::to_string(R.y()) + " " + std::to_string(R.width()) + "x" +
                     std::to_string(R.height()) + "; ";
            for (const QRect& R : Allowed)
                S += "allowed " + std::to_string(R.x()) + "," + std::to_string(R.y()) + " " + std::to_string(R.width()) + "x" +
                     std::to_string(R.height()) + "; ";
            return S;
        }();
        // The opposite limit: copying too little would leave the old cursor on screen.
        EXPECT_EQ(ScreenMismatches(G), 0);
    }
}
