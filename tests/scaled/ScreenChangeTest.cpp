// A window that goes to a screen of another ratio: its image follows, at
// the new ratio, and is drawn again there. The program runs itself again on
// an offscreen platform of two screens, at 1 and at 2.
#include "grid/GridView.h"
#include "toolkit/ControlsQt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>

TEST(ScaledScreens, PrintTheImageOnEachScreen)
{
    if (qgetenv("GRID_TWO_SCREENS").isEmpty()) GTEST_SKIP() << "run by AWindowsImageFollowsItsScreensRatio";
    const QList<QScreen*> Screens = QGuiApplication::screens();
    ASSERT_EQ(Screens.size(), 2);
    QWidget Host;
    Host.resize(300, 200);
    Host.move(Screens[0]->geometry().topLeft() + QPoint(10, 10));
    TGridView G{nullptr};
    G.SetBorderStyle(bsNone);
    G.SetBounds(0, 0, 200, 100);
    G.SetParentWidget(&Host);
    Host.show();
    QApplication::processEvents();
    G.Update();
    TWindowWidget* W = LiveWindow(G.Handle());
    ASSERT_NE(W, nullptr);
    std::printf("SCREEN1[%g %dx%d]\n", W->Image().devicePixelRatio(), W->Image().width(), W->Image().height());
    Host.windowHandle()->setScreen(Screens[1]);
    Host.move(Screens[1]->geometry().topLeft() + QPoint(10, 10));
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    G.Update();
    // Drawn again at the new ratio: the cells' colour reaches the image's
    // far corner.
    const QImage& I = W->Image();
    std::printf("SCREEN2[%g %dx%d %s]\n", I.devicePixelRatio(), I.width(), I.height(),
                G.ClientPixel(G.ClientRect().Right - 30, G.ClientRect().Bottom - 30) == ColorToRGB(G.Color()) ? "painted"
                                                                                                                : "stale");
}

TEST(ScaledScreens, AWindowsImageFollowsItsScreensRatio)
{
    const QString Config = QDir::temp().filePath(QStringLiteral("two-screens-%1.json").arg(QCoreApplication::applicationPid()));
    {
        QFile F(Config);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(R"({"screens": [{"name": "one", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                               {"name": "two", "x": 800, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})");
    }
    QProcess P;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("GRID_TWO_SCREENS", "1");
    Env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + Config);
    Env.remove("QT_SCALE_FACTOR");
    P.setProcessEnvironment(Env);
    P.start(QCoreApplication::applicationFilePath(), {"--scale=1", "--gtest_filter=ScaledScreens.PrintTheImageOnEachScreen"});
    ASSERT_TRUE(P.waitForFinished(60000));
    QFile::remove(Config);
    const QString Out = QString::fromUtf8(P.readAllStandardOutput());
    EXPECT_TRUE(Out.contains("SCREEN1[1 200x100]")) << Out.toStdString();
    EXPECT_TRUE(Out.contains("SCREEN2[2 400x200 painted]")) << Out.toStdString();
}
