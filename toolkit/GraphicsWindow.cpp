/*
 * Copies a bitmap's image into a label window and blocks in Qt's event loop.
 */
#include "toolkit/GraphicsWindow.h"

#include "toolkit/GraphicsQt.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

int ShowBitmapWindow(const TBitmap& Bitmap, const std::string& Caption)
{
    QLabel Window;
    Window.setWindowTitle(QString::fromStdString(Caption));
    Window.setPixmap(QPixmap::fromImage(BitmapImage(Bitmap)));
    // The size hint comes from the pixmap, so it must be set first.
    Window.setFixedSize(Window.sizeHint());
    Window.show();
    return QApplication::exec();
}
