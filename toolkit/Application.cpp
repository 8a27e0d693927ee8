#include "toolkit/Application.h"

#include <QApplication>
#include <QFont>

#include <cstdlib>

namespace {
QApplication* GApp = nullptr;
}

void InitToolkit(int& argc, char** argv, bool Headless)
{
    if (QCoreApplication::instance() != nullptr) return;
    if (Headless && std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    GApp = new QApplication(argc, argv);
    // The toolkit measures and draws with DejaVu Sans wherever a font family
    // is missing, so text metrics repeat from machine to machine.
    QFont F("DejaVu Sans");
    F.setPixelSize(11);
    QApplication::setFont(F);
}

bool ToolkitInitialized()
{
    return QCoreApplication::instance() != nullptr;
}
