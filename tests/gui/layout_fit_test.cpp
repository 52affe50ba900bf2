// Every text of the main window's pages and of the dialogs fits its rectangle, at the design font and at
// an application font 1.5 times larger: captions, labels, buttons, tab captions, typed values, grid
// captions and the dates, times and numbers in grids; and no control covers another.
#include "gui_test_support.h"

#include "core/app/example_session.h"
#include "core/app/session.h"
#include "core/common/settings.h"
#include "core/common/settings_store.h"
#include "gui/archive/control_chart_window.h"
#include "gui/browser/open_chrm_dlg.h"
#include "gui/editors/components_dlg.h"
#include "gui/editors/comps_time_dlg.h"
#include "gui/grid/grid_ctrl.h"
#include "gui/mainwindow/talvex_dlg.h"
#include "gui/report/dlg_report.h"
#include "gui/settings/settings_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace talvex::gui;

namespace {

namespace fs = std::filesystem;

// Builds the failure entry for one text: the widget's class name, the text in quotes, and the
// pixels it needs against the pixels it has, so a failure message names both the control and the
// shortfall.
QString Describe(const QWidget* w, const QString& text, int need, int have) {
    return QStringLiteral("%1 \"%2\": needs %3 px, has %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(need)
        .arg(have);
}

// A widget counts as shown only when it is visible and has a width above zero, so a collapsed
// control with zero width is skipped by every check rather than reported as clipping all its text.
bool Shown(const QWidget* w) {
    return w->isVisible() && w->width() > 0;
}

// The texts of one window that do not fit their rectangles.
QStringList ClippedTexts(QWidget& window) {
    QStringList clipped;
    // A text fails only when the pixels it needs exceed the pixels it has, so an exact fit passes;
    // each failure is gathered rather than stopping at the first, so one message lists every
    // clipped text of the window.
    const auto check = [&](const QWidget* w, const QString& text, int need, int have) {
        if (need > have)
            clipped << Describe(w, text, need, have);
    };
    // Word-wrapped labels and rich-text labels are skipped, because a single-line advance of their
    // raw text says nothing about how they are drawn.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!Shown(label) || label->wordWrap() || label->text().isEmpty() ||
            label->textFormat() == Qt::RichText)
            continue;
        // Each line of a multi-line label is measured on its own against the width inside the
        // label's frame and margins.
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            check(label, line, label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
        // The height check allows one pixel of slack: with a size hint 17 high, a label 16 high
        // gives 17 and passes, but one 15 high gives 16 and fails.
        check(label, label->text(), label->sizeHint().height(), label->height() + 1);
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!Shown(button) || button->text().isEmpty())
            continue;
        // The style's own measure: the text, the indicator and the margins.
        const QSize hint = button->sizeHint();
        // Radio buttons and check boxes are measured by the style's size hint, which includes the
        // indicator; other buttons need the text's advance plus 8 px, so a 60 px caption needs a
        // button 68 px wide.
        const int need = qobject_cast<const QRadioButton*>(button) || qobject_cast<const QCheckBox*>(button)
                             ? hint.width()
                             : button->fontMetrics().horizontalAdvance(button->text()) + 8;
        check(button, button->text(), need, button->width());
        // The font's line height must also fit the button's height.
        check(button, button->text(), button->fontMetrics().height(), button->height());
    }
    // A group box's title is measured against the full width of the box.
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        if (Shown(box) && !box->title().isEmpty())
            check(box, box->title(), box->fontMetrics().horizontalAdvance(box->title()), box->width());
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        // Grid edit cells are left out of this check.
        if (!Shown(edit) || edit->text().isEmpty() || qobject_cast<const CGridCtrlEditCell*>(edit))
            continue;
        // The room for typed text is the contents width less both text margins and 4 px more: with
        // contents 100 px wide and margins of 2 and 2, a value may be at most 92 px wide.
        const int have =
            edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right() - 4;
        check(edit, edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()), have);
    }
    for (const QTabBar* bar : window.findChildren<QTabBar*>()) {
        if (!Shown(bar))
            continue;
        // Every tab is in sight: no scroll arrows, no shortened caption.
        for (int i = 0; i < bar->count(); ++i) {
            // A tab's right edge is its last pixel, so a tab ending exactly at the bar's edge has
            // right() equal to width minus one and passes; any tab reaching past the bar fails.
            check(bar, bar->tabText(i), bar->tabRect(i).right(), bar->width());
            // The caption must also fit inside its own tab, which catches a caption shortened by
            // the style.
            check(bar, bar->tabText(i), bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                  bar->tabRect(i).width());
        }
    }
    // Dates, times and numbers in grids, and every column's caption.
    static const QRegularExpression kNumberLike(QStringLiteral("^[-+0-9.,:  ]+$"));
    for (const CGridCtrl* grid : window.findChildren<CGridCtrl*>()) {
        if (!Shown(grid))
            continue;
        // Captions are measured with the header's font, and cell values with the grid's own font.
        const QHeaderView* header = grid->horizontalHeader();
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
            // Captions and values both get 6 px of padding against the column width.
            check(grid, caption, header->fontMetrics().horizontalAdvance(caption) + 6,
                  grid->columnWidth(column));
            for (int row = 0; row < grid->RowCount(); ++row) {
                const QString text = grid->CellText(row, column);
                if (kNumberLike.match(text).hasMatch())
                    check(grid, text, grid->fontMetrics().horizontalAdvance(text) + 6,
                          grid->columnWidth(column));
            }
        }
    }
    return clipped;
}

QString Name(const QWidget* w) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

// Controls of one window that cover each other: two shown siblings whose rectangles intersect. Qt's own
// parts of a composite control (named "qt_...") are its business.
QStringList OverlappingWidgets(QWidget& window) {
    // Each parent's direct children are compared with one another, so a child is only ever judged
    // against its siblings, never against its parent.
    QStringList overlapping;
    // The window itself is added in front of its descendants so that its own top-level controls
    // are compared too.
    QList<QWidget*> parents = window.findChildren<QWidget*>();
    parents.prepend(&window);
    for (const QWidget* parent : parents) {
        if (!Shown(parent))
            continue;
        QList<const QWidget*> children;
        // Only direct children that are shown, are not separate windows and are not named with the
        // "qt_" prefix take part.
        for (const QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (Shown(child) && !child->isWindow() && !child->objectName().startsWith(QLatin1String("qt_")))
                children << child;
        // Each unordered pair is tested once, since j always starts after i.
        for (qsizetype i = 0; i < children.size(); ++i)
            for (qsizetype j = i + 1; j < children.size(); ++j)
                if (children[i]->geometry().intersects(children[j]->geometry()))
                    overlapping << Name(children[i]) + QStringLiteral(" and ") + Name(children[j]);
    }
    return overlapping;
}

void ExpectNothingClipped(QWidget& window, const QString& what) {
    // Pending events are handled first, so the layout and show events have taken effect before any
    // geometry is read.
    QApplication::processEvents();
    const QStringList clipped = ClippedTexts(window);
    // On a failure QVERIFY2 returns from this helper only, so the calling slot goes on to check
    // the next window.
    QVERIFY2(clipped.isEmpty(), qPrintable(what + QStringLiteral(": ") + clipped.join(QStringLiteral("; "))));
    const QStringList overlapping = OverlappingWidgets(window);
    QVERIFY2(overlapping.isEmpty(),
             qPrintable(what + QStringLiteral(" overlaps: ") + overlapping.join(QStringLiteral("; "))));
}

class LayoutFitTest : public QObject {
    Q_OBJECT
private slots:
    // The font in use when the test starts is kept as the design font; cleanup restores it after
    // each data row, so the 1.5 factor never compounds, and a 9 pt design font becomes 13.5 pt,
    // not 20.25 pt.
    void initTestCase() { designFont_ = QApplication::font(); }
    void cleanup() { QApplication::setFont(designFont_); }

    // The test runs once per row, first at the design font and then at one and a half times that
    // size.
    void everyTextFits_data() {
        QTest::addColumn<double>("fontFactor");
        QTest::newRow("design font") << 1.0;
        QTest::newRow("1.5x application font") << 1.5;
    }
    void everyTextFits() {
        QFETCH(double, fontFactor);
        QFont font = designFont_;
        font.setPointSizeF(designFont_.pointSizeF() * fontFactor);
        // The font is set before any window is built, so every widget picks it up as it is
        // created.
        QApplication::setFont(font);

        // The profile lives in memory only, so no stored settings from an earlier run affect the
        // layout.
        talvex::MemorySettingsStore profile;
        talvex::Session session(profile, fs::path(TALVEX_SOURCE_DIR) / "data");
        QVERIFY(session.LoadComponents().empty());
        QVERIFY(talvex::TypeExampleDegassing(session.Degassing(), 3));
        CTalvexDlg window(session, MainWindowHooks{});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList paths;
        for (const std::string& file : talvex::ChromatogramFilesIn(fs::path(TALVEX_SOURCE_DIR) / "examples"))
            paths << QString::fromStdString(file);
        // The example chromatograms are loaded so that the lists and grids hold real dates, times
        // and numbers to measure.
        window.AddFiles(paths);
        // Each page is made current in turn, because only the current page's widgets are shown and
        // therefore checked.
        for (int page = 0; page < CTalvexDlg::kPageCount; ++page) {
            window.Tabs()->setCurrentIndex(page);
            ExpectNothingClipped(window, window.Tabs()->tabText(page));
        }

        // The browser reads two separate stores: here the last open path is the examples folder
        // and the open path is its parent.
        talvex::MemorySettingsStore userKey;
        talvex::MemorySettingsStore machineKey;
        const fs::path examples = fs::path(TALVEX_SOURCE_DIR) / "examples";
        userKey.WriteString("", kKeyLastOpenPath2, examples.string());
        machineKey.WriteString("", kKeyOpenPath, examples.parent_path().string());
        COpenChrmDlg browser(userKey, machineKey, &window);
        browser.show();
        ExpectNothingClipped(browser, QStringLiteral("browser"));
        CSettingsDlg settings(session.Settings(), &window);
        settings.show();
        ExpectNothingClipped(settings, QStringLiteral("settings"));
        CComponents components(session, &window);
        // Loading before showing fills the grid, so its cell values are measured too.
        components.Load();
        components.show();
        ExpectNothingClipped(components, QStringLiteral("components"));
        CCompsTime times(session, &window);
        times.Load();
        times.show();
        ExpectNothingClipped(times, QStringLiteral("retention times"));
        CDlgReport report(session, QStringLiteral("ГХ-2"), &window);
        report.show();
        ExpectNothingClipped(report, QStringLiteral("report"));
        // The chart window's choosers, tabs and buttons, over an archive not yet written.
        const QTemporaryDir archiveFolder;
        ControlChartWindow charts((archiveFolder.path() + QStringLiteral("/archive.sqlite")).toStdString(),
                                  &window);
        charts.show();
        // The window is given up to 30 s to leave its busy state before it is measured.
        QTRY_VERIFY_WITH_TIMEOUT(!charts.Busy(), 30000);
        ExpectNothingClipped(charts, QStringLiteral("control charts"));
    }

private:
    QFont designFont_;
};

} // namespace

QTEST_MAIN(LayoutFitTest)
#include "layout_fit_test.moc"
