// The main window opens where it was last closed, fitted to the screen.
#include "core/app/session.h"
#include "core/common/settings_store.h"
#include "gui/mainwindow/main_window_layout.h"
#include "gui/mainwindow/talvex_dlg.h"
#include "gui/mainwindow/window_geometry.h"
#include "gui/pages/dlg_out_table.h"
#include "gui_test_support.h"

#include <QScreen>
#include <QSplitter>
#include <QTest>

using namespace talvex;
using namespace talvex::gui;

class WindowGeometryTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the remembered size, the available screen, and the expected opening and
    // minimum sizes for a layout of 1140 by 700.
    void openingSizeFitsTheScreen_data() {
        QTest::addColumn<QSize>("remembered");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("opening");
        QTest::addColumn<QSize>("minimum");
        const QSize layout(1140, 700);
        const QRect big(0, 0, 1920, 1040);
        // An invalid remembered size means nothing was kept.
        QTest::newRow("nothing kept: the layout") << QSize() << big << layout << layout;
        QTest::newRow("kept larger") << QSize(1500, 900) << big << QSize(1500, 900) << layout;
        // A kept size below the layout is raised to the layout.
        QTest::newRow("kept smaller than the layout") << QSize(600, 400) << big << layout << layout;
        // A kept size beyond the screen is cut to the screen's 1920 by 1040.
        QTest::newRow("kept larger than the screen")
            << QSize(3000, 2000) << big << QSize(1920, 1040) << layout;
        // A low screen: the window is as high as the screen, never narrower than the layout (every tab
        // stays in sight).
        QTest::newRow("low screen") << QSize() << QRect(0, 0, 1366, 620) << QSize(1140, 620)
                                    << QSize(1140, 620);
        // On a 1024 px wide screen the width stays at the layout's 1140, wider than the screen.
        QTest::newRow("narrow screen") << QSize() << QRect(0, 0, 1024, 740) << layout << layout;
        // An empty screen rectangle leaves the kept size unchanged.
        QTest::newRow("no screen known") << QSize(1200, 800) << QRect() << QSize(1200, 800) << layout;
    }
    void openingSizeFitsTheScreen() {
        QFETCH(QSize, remembered);
        QFETCH(QRect, screen);
        QFETCH(QSize, opening);
        QFETCH(QSize, minimum);
        QCOMPARE(OpeningWindowSize(QSize(1140, 700), remembered, screen), opening);
        QCOMPARE(MinimumWindowSize(QSize(1140, 700), screen), minimum);
    }

    // A resize gives the list a quarter of the height change, yet never makes it lower than the button
    // column beside it; the tabs start below the list and end at the window's margin.
    void resizedLayoutKeepsTheButtonsClearOfTheTabs_data() {
        // The list grows or shrinks by a quarter of the height change from 700: at 900 it is 200 +
        // 50 = 250, at 660 it is 200 − 10 = 190, and at 500 it would be 150 but is held at the
        // column's 180.
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("listHeight");
        QTest::newRow("as laid out") << 700 << 200;
        QTest::newRow("higher") << 900 << 250;
        QTest::newRow("a little lower") << 660 << 190;
        QTest::newRow("lower than the column allows") << 500 << 180;
        QTest::newRow("far too low") << 100 << 180;
    }
    void resizedLayoutKeepsTheButtonsClearOfTheTabs() {
        QFETCH(int, height);
        QFETCH(int, listHeight);
        MainWindowLayout layout;
        layout.size = QSize(1140, 700);
        // The window gets 60 px wider, so the list goes from 960 to 1020, the right column moves
        // from 982 to 1042 at the same size, and the tabs go from 1124 to 1184.
        layout.list = QRect(8, 44, 960, 200);
        layout.rightColumn = QRect(982, 44, 150, 180);
        layout.tabs = QRect(8, 252, 1124, 440);
        const MainWindowLayout resized = layout.Resized(QSize(1200, height));
        QCOMPARE(resized.list, QRect(8, 44, 1020, listHeight));
        QCOMPARE(resized.rightColumn, QRect(1042, 44, 150, 180));
        // At the original height the list's bottom is 44 + 200 − 1 = 243, so the tabs start at
        // 252, 8 px below it.
        QCOMPARE(resized.tabs.top(), resized.list.bottom() + 1 + 8);
        QCOMPARE(resized.tabs.width(), 1184);
        // At a height of 100 the tabs start at 232, so 100 − 232 − 8 is negative and the height is
        // held at 0.
        QCOMPARE(resized.tabs.height(), std::max(0, height - resized.tabs.top() - 8));
        // Because the list is never lower than the 180 px column, the tabs always start below the
        // column.
        QVERIFY(!resized.tabs.intersects(resized.rightColumn));
    }

    void openingPositionKeepsTheWindowOnTheScreen_data() {
        QTest::addColumn<QPoint>("remembered");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("opening");
        QTest::newRow("on the screen") << QPoint(100, 50) << QSize(1000, 700) << QPoint(100, 50);
        QTest::newRow("off to the right (a screen since unplugged)")
            << QPoint(2500, 50) << QSize(1000, 700) << QPoint(920, 50);
        // All rows use a screen at (0, 24) of 1920 by 1040; a window above or to the left is moved
        // to that corner.
        QTest::newRow("above and left") << QPoint(-400, -30) << QSize(1000, 700) << QPoint(0, 24);
        // The window's bottom must stay on screen, so y becomes 24 + 1040 − 700 = 364.
        QTest::newRow("hanging over the bottom") << QPoint(100, 800) << QSize(1000, 700) << QPoint(100, 364);
        // A frame larger than the screen opens at the screen's top-left corner.
        QTest::newRow("larger than the screen") << QPoint(300, 300) << QSize(2500, 1200) << QPoint(0, 24);
    }
    void openingPositionKeepsTheWindowOnTheScreen() {
        QFETCH(QPoint, remembered);
        QFETCH(QSize, frame);
        QFETCH(QPoint, opening);
        QCOMPARE(OpeningWindowPosition(remembered, frame, QRect(0, 24, 1920, 1040)), opening);
    }

    void theProfileKeepsItsOwnSectionAndSurvivesDamage() {
        MemorySettingsStore profile;
        // An empty profile gives no position and an invalid size.
        QVERIFY(!LoadWindowGeometry(profile).position);
        QVERIFY(!LoadWindowGeometry(profile).size.isValid());
        WindowGeometry g;
        g.position = QPoint(-5, 40);
        g.size = QSize(1300, 800);
        g.maximized = true;
        g.splitters = {{200, 300}, {}, {600, 400}};
        SaveWindowGeometry(profile, g);
        const WindowGeometry back = LoadWindowGeometry(profile);
        QCOMPARE(back.position, g.position);
        QCOMPARE(back.size, g.size);
        QVERIFY(back.maximized);
        QCOMPARE(back.splitters, g.splitters);
        // The width is stored under the key "width" in the window section.
        QCOMPARE(profile.ReadInt(kWindowSection, "width", 0), 1300);

        // A damaged list of sizes leaves that splitter as laid out, and the others as kept.
        profile.WriteString(kWindowSection, "splitters", "200,x|-4,5|7,8");
        // "200,x" holds a non-number and "-4,5" a negative size, so both lists are dropped; "7,8"
        // is kept.
        QCOMPARE(LoadWindowGeometry(profile).splitters, (std::vector<std::vector<int>>{{}, {}, {7, 8}}));
        // A negative stored height makes the whole size invalid.
        profile.WriteInt(kWindowSection, "height", -3);
        QVERIFY(!LoadWindowGeometry(profile).size.isValid());
    }

    void aNewWindowOpensAsTheLastOneWasClosed() {
        guitest::IsolatedProfile isolated;
        QTemporaryDir folder;
        MemorySettingsStore profile;
        // The session works on a copy of the shipped data inside the temporary folder.
        Session session(profile, guitest::CopyShippedData(folder.path().toStdString()));
        QVERIFY(session.LoadComponents().empty());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QList<int> peakSizes;
        QSize closedSize;
        {
            CTalvexDlg window(session, MainWindowHooks{});
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The window is enlarged by 40 by 30, so the kept size differs from the size the
            // window would open at anyway.
            closedSize = window.size() + QSize(40, 30);
            window.resize(closedSize);
            window.move(screen.topLeft() + QPoint(7, 9));
            QSplitter* splitter = window.PeakPage()->Splitter();
            const QList<int> sizes = splitter->sizes();
            // The two sizes keep the splitter's total, with the second pane set to 60 px and the
            // first given the rest.
            splitter->setSizes({sizes[0] + sizes[1] - 60, 60});
            peakSizes = splitter->sizes();
            // Closing the window writes its geometry to the profile, which is read back once this
            // block ends.
            window.close();
        }
        QCOMPARE(profile.ReadInt(kWindowSection, "width", 0), closedSize.width());
        CTalvexDlg again(session, MainWindowHooks{});
        // The test screen is narrower than the layout: the kept height returns, the width stays the layout's.
        QCOMPARE(again.size().height(), closedSize.height());
        QCOMPARE(again.size().width(), again.minimumSize().width());
        // The expected position is worked out from the frame size, which includes the window
        // decorations.
        QCOMPARE(again.pos(), OpeningWindowPosition(screen.topLeft() + QPoint(7, 9),
                                                    again.frameGeometry().size(), screen));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // The splitter sizes are only compared after the window is shown and exposed.
        QCOMPARE(again.PeakPage()->Splitter()->sizes(), peakSizes);
        QVERIFY(again.minimumSize().width() <= again.size().width());
    }
};

QTEST_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
