/*
 * Exercises CGridCtrl, a table view filled from a GridModel through SetGrid and read back through
 * CellText, RowTag, SelectedRows and Grid. Editing is decided by the owner. SetEditable and a
 * may-edit answer decide whether EditSubItem opens an editor, and a changed answer decides whether
 * the typed text is kept when the edit ends. Refills are checked for keeping the model and
 * selection when the shape is unchanged, and for resetting when it differs. Painting, tooltips,
 * font-scaled column widths, header fitting and header-click direction are checked on shown
 * widgets.
 */
#include "gui/grid/grid_ctrl.h"
#include "gui/grid/grid_table_model.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>
#include <vector>

using talvex::GridModel;
using talvex::gui::CGridCtrl;

namespace {

// Row 0 leaves its colours at the default, so its model roles carry no colour. Row 1 sets both
// text and background. The colour tests rely on this contrast.
GridModel TwoRows() {
    GridModel grid;
    grid.columns = {{"№", 35}, {"Имя", 200}};
    grid.rows.resize(2);
    grid.rows[0].cells = {"1", "Метан"};
    grid.rows[1].cells = {"2", "Этан"};
    grid.rows[1].textColor = 0x000000FF; // red, stored as 0x00BBGGRR
    grid.rows[1].backColor = 0x00FF0000; // blue
    return grid;
}

// A grid that lets every cell be edited and counts the "changed" questions, answering `keep`.
struct EditFixture {
    // The changed answer records every (item, subItem) it is asked about and returns `keep`. The
    // lambda captures `this`, so the fixture is built in place and never copied.
    explicit EditFixture(bool keep) {
        grid.SetGrid(TwoRows());
        grid.SetEditable(true);
        grid.SetMayEditAnswer([](int, int) { return true; });
        grid.SetChangedAnswer([this, keep](int item, int subItem) {
            changes.push_back({item, subItem});
            return keep;
        });
        grid.show();
        // Editing is checked on a shown, exposed grid. A grid that does not show ends the run.
        if (!QTest::qWaitForWindowExposed(&grid))
            qFatal("grid not shown");
    }
    CGridCtrl grid;
    std::vector<std::pair<int, int>> changes;
};

} // namespace

class GridCtrlTest : public QObject {
    Q_OBJECT
private slots:
    // Five endings: Escape asks nothing and leaves the text, and so does the same text. Any other
    // text, including a change of case only, asks the owner once. The answer then decides between
    // the new text and the old.
    void editEndsAsTheKeyAndTheOwnerSay_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("questions");
        QTest::newRow("Escape leaves the cell") << "Пропан" << int(Qt::Key_Escape) << true << "Метан" << 0;
        QTest::newRow("the same text is no change") << "Метан" << int(Qt::Key_Return) << true << "Метан" << 0;
        QTest::newRow("a case change is a change") << "метан" << int(Qt::Key_Return) << true << "метан" << 1;
        QTest::newRow("kept") << "Пропан" << int(Qt::Key_Return) << true << "Пропан" << 1;
        QTest::newRow("refused: old text back") << "Пропан" << int(Qt::Key_Return) << false << "Метан" << 1;
    }
    void editEndsAsTheKeyAndTheOwnerSay() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(bool, keep);
        QFETCH(QString, shown);
        QFETCH(int, questions);
        EditFixture f(keep);
        QVERIFY(f.grid.EditSubItem(0, 1));
        auto* editor = f.grid.ActiveEditor();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Метан"));
        // The editor opens with its whole text selected, so insert replaces "Метан" instead of
        // adding to it.
        QCOMPARE(editor->selectedText(), QStringLiteral("Метан")); // typing replaces the whole text
        editor->insert(typed); // typing over the selection (QTest types Latin-1 only)
        QTest::keyClick(editor, Qt::Key(key));
        // Without processing the queued call the edit would not have ended, and the cell would
        // still hold the old text.
        QCoreApplication::processEvents(); // the view ends an edit by a queued call
        QCOMPARE(f.grid.CellText(0, 1), shown);
        QCOMPARE(int(f.changes.size()), questions);
        if (questions)
            QCOMPARE(f.changes.front(), std::make_pair(0, 1));
        // Row 1 must be untouched by an edit of row 0.
        QCOMPARE(f.grid.CellText(1, 1), QStringLiteral("Этан"));
    }

    // With no may-edit answer set, nothing opens. With the answer allowing only column 1, column 0
    // and the out-of-range rows -1 and 5 are refused. The successful edit is tried only after the
    // grid is shown.
    void ownerDecidesWhetherACellOpens() {
        CGridCtrl grid;
        grid.SetGrid(TwoRows());
        grid.SetEditable(true);
        QVERIFY(!grid.EditSubItem(0, 1)); // no answer means no
        grid.SetMayEditAnswer([](int, int subItem) { return subItem == 1; });
        QVERIFY(!grid.EditSubItem(0, 0));
        QVERIFY(!grid.EditSubItem(-1, 1));
        QVERIFY(!grid.EditSubItem(5, 1));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.EditSubItem(1, 1));
        QVERIFY(grid.ActiveEditor());
    }

    void doubleClickEditsOnlyAnEditableGrid_data() {
        QTest::addColumn<bool>("editable");
        QTest::newRow("editable") << true;
        QTest::newRow("read-only") << false;
    }
    // A click then a double-click on row 1 selects that row either way. Only the editable grid
    // opens an editor there, and it is for item 1.
    void doubleClickEditsOnlyAnEditableGrid() {
        QFETCH(bool, editable);
        CGridCtrl grid;
        grid.SetGrid(TwoRows());
        grid.SetEditable(editable);
        grid.SetMayEditAnswer([](int, int) { return true; });
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint cell = grid.visualRect(grid.model()->index(1, 1)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(grid.SelectedRows(), std::vector<int>{1});
        QCOMPARE(grid.ActiveEditor() != nullptr, editable);
        if (editable)
            QCOMPARE(grid.ActiveEditor()->Item(), 1);
    }

    // The default OK button would accept the dialog on Enter. Enter inside the editor must end
    // only the edit, storing "Бутан", while the dialog stays open and unanswered.
    void enterEndsTheEditWithoutClosingTheDialog() {
        QDialog dialog;
        auto* grid = new CGridCtrl(&dialog);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true); // Enter anywhere else in the dialog would press it
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(grid);
        layout->addWidget(ok);
        grid->SetGrid(TwoRows());
        grid->SetEditable(true);
        grid->SetMayEditAnswer([](int, int) { return true; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(grid->EditSubItem(1, 1));
        grid->ActiveEditor()->insert(QStringLiteral("Бутан"));
        QTest::keyClick(grid->ActiveEditor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(grid->CellText(1, 1), QStringLiteral("Бутан"));
        QVERIFY(dialog.isVisible());
        // A result of 0 means neither accept nor reject was called.
        QCOMPARE(dialog.result(), 0);
    }

    void rowsCarryTheirColoursAndTags() {
        CGridCtrl grid;
        GridModel model = TwoRows();
        model.rows[0].tag = 17;
        grid.SetGrid(model);
        const QAbstractItemModel* m = grid.model();
        // The default colour leaves the list's own colours (and the highlight while selected).
        QVERIFY(!m->index(0, 1).data(Qt::ForegroundRole).isValid());
        QVERIFY(!m->index(0, 1).data(Qt::BackgroundRole).isValid());
        // 0x000000FF in the 0x00BBGGRR layout has only the red byte set, so it shows as red, and
        // 0x00FF0000 shows as blue.
        QCOMPARE(m->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(m->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::blue));
        QCOMPARE(grid.RowTag(0), 17);
        QCOMPARE(grid.columnWidth(1), 200);
        // Removing every row keeps the columns.
        grid.DeleteAllItems();
        QCOMPARE(grid.RowCount(), 0);
        QCOMPARE(m->columnCount(), 2);
    }

    // A refill with the same columns and row count changes the cells in place: the selection stays, and
    // the view hears of a change only when a cell, colour or tag changed. Another shape resets the model.
    void aRefillOfTheSameShapeChangesTheCellsInPlace() {
        CGridCtrl grid;
        grid.SetGrid(TwoRows());
        grid.selectRow(1);
        // The spies are attached after the first fill, so they count only the refills below.
        QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);

        // An identical refill must emit neither a reset nor a dataChanged.
        grid.SetGrid(TwoRows());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 0);

        const struct {
            const char* what;
            std::function<void(GridModel&)> change;
        } inPlace[] = {
            {"a cell", [](GridModel& g) { g.rows[1].cells[1] = "Пропан"; }},
            {"a colour", [](GridModel& g) { g.rows[0].textColor = 0x0000FF00; }},
            {"a tag", [](GridModel& g) { g.rows[0].tag = 5; }},
        };
        // Each case starts from TwoRows with a single change applied, so exactly one dataChanged
        // is expected. The selection of row 1 must survive.
        for (const auto& c : inPlace) {
            GridModel changed = TwoRows();
            c.change(changed);
            changes.clear();
            grid.SetGrid(changed);
            QVERIFY2(grid.Grid() == changed, c.what);
            QVERIFY2(changes.count() == 1, c.what);
            QVERIFY2(resets.count() == 0, c.what);
            QVERIFY2(grid.SelectedRows() == std::vector<int>{1}, c.what);
        }
        // The last in-place case changed only a tag on a fresh TwoRows, so the cell changed in the
        // first case is back to "Этан".
        QCOMPARE(grid.CellText(1, 1), QStringLiteral("Этан"));

        const struct {
            const char* what;
            std::function<void(GridModel&)> change;
        } reshaped[] = {
            {"a row more", [](GridModel& g) { g.rows.push_back(g.rows[0]); }},
            {"a row less", [](GridModel& g) { g.rows.pop_back(); }},
            {"a caption", [](GridModel& g) { g.columns[1].caption = "Компонент"; }},
            {"a column width", [](GridModel& g) { g.columns[1].width = 120; }},
        };
        // The grid is set back to TwoRows before each reshaped case, so each reset is measured
        // against the same shape. A different caption or column width counts as a new shape, just
        // as the row count does.
        for (const auto& c : reshaped) {
            grid.SetGrid(TwoRows());
            GridModel changed = TwoRows();
            c.change(changed);
            resets.clear();
            grid.SetGrid(changed);
            QVERIFY2(resets.count() == 1, c.what);
            QVERIFY2(grid.Grid() == changed, c.what);
        }
    }

    // The row's own background shows until the row is selected; then the highlight replaces it.
    void selectedRowsAreDrawnInTheHighlightColours() {
        CGridCtrl grid;
        grid.SetGrid(TwoRows());
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The sample is taken 4 pixels inside the right edge of column 1, away from the text, so
        // the background colour is read and not a glyph.
        const auto pixelAt = [&grid](int row) {
            const QRect cell = grid.visualRect(grid.model()->index(row, 1));
            const QImage image = grid.viewport()->grab().toImage();
            return QColor(image.pixel(cell.right() - 4, cell.center().y()));
        };
        // Row 1 shows its own blue background, and row 0, with the default colour, shows the
        // palette's Base.
        QCOMPARE(pixelAt(1), QColor(Qt::blue));
        QCOMPARE(pixelAt(0), grid.palette().color(QPalette::Base));
        grid.selectRow(1);
        const QColor selected = pixelAt(1);
        // Either highlight is accepted because the window may or may not be active while the test
        // runs.
        QVERIFY2(selected == grid.palette().color(QPalette::Active, QPalette::Highlight) ||
                     selected == grid.palette().color(QPalette::Inactive, QPalette::Highlight),
                 qPrintable(selected.name()));
    }

    // At 20 pixels "Метан" does not fit and the tip shows it. At 200 it fits and no tip appears,
    // which is compared as an empty string.
    void narrowCellsShowTheirWholeTextAsATip_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("tip");
        QTest::newRow("too narrow") << 20 << "Метан";
        QTest::newRow("wide enough") << 200 << "";
    }
    void narrowCellsShowTheirWholeTextAsATip() {
        QFETCH(int, width);
        QFETCH(QString, tip);
        CGridCtrl grid;
        grid.SetGrid(TwoRows());
        grid.setColumnWidth(1, width);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint at = grid.visualRect(grid.model()->index(0, 1)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid.viewport(), &help);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
        // Hiding the tip keeps one data row's tooltip from being seen by the next.
        QToolTip::hideText();
    }

    // The table's widths are those of the design font: a larger font widens them in proportion, and no
    // column is ever narrower than its caption, whose whole text is also the header's tooltip.
    void columnsGrowWithTheFontAndNeverClipTheirCaption_data() {
        QTest::addColumn<double>("fontFactor");
        QTest::newRow("design font") << 1.0;
        QTest::newRow("1.5x font") << 1.5;
    }
    // Each column must be at least its caption's width plus 4 pixels and at least its design width
    // scaled by the font factor. The 0.05 margin allows for rounding: at 1.5× a 60-pixel column
    // must reach int(60 × 1.45) = 87.
    void columnsGrowWithTheFontAndNeverClipTheirCaption() {
        QFETCH(double, fontFactor);
        CGridCtrl grid;
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * fontFactor);
        grid.setFont(font);
        GridModel table;
        table.columns = {
            {"№", 35}, {"Ан-1. Масс. доля, %", 60}, {"Время выхода (газ), мин", 40}, {"Имя", 200}};
        table.rows.push_back({{"1", "0.150", "1.234", "Метан"}});
        grid.SetGrid(table);
        const QFontMetrics metrics(font);
        for (int column = 0; column < 4; ++column) {
            const QString caption = QString::fromStdString(table.columns[std::size_t(column)].caption);
            QVERIFY2(grid.columnWidth(column) >= metrics.horizontalAdvance(caption) + 4, qPrintable(caption));
            QVERIFY2(grid.columnWidth(column) >=
                         int(table.columns[std::size_t(column)].width * (fontFactor - 0.05)),
                     qPrintable(caption));
            // The header's tooltip for each column is the full caption.
            QCOMPARE(grid.model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), caption);
        }
        // The roomy column keeps its designed width, scaled: it is not shrunk to its caption.
        QVERIFY(grid.columnWidth(3) >= int(200 * (fontFactor - 0.05)));
    }

    void doubleClickOnAHeaderBorderFitsTheColumn() {
        CGridCtrl grid;
        GridModel table = TwoRows();
        table.rows[1].cells[1] = "Очень длинное имя компонента, которое не влезает";
        grid.SetGrid(table);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The column is narrowed to 30 pixels first. Emitting the header's handle double-click
        // must then widen it to at least the long text in row 1.
        grid.setColumnWidth(1, 30);
        emit grid.horizontalHeader()->sectionHandleDoubleClicked(1);
        QVERIFY(grid.columnWidth(1) >=
                grid.fontMetrics().horizontalAdvance(QString::fromStdString(table.rows[1].cells[1])));
    }

    // Each click on the same column flips the direction, and a click on another column starts
    // again at true. The cells stay in their order, because the grid only reports the click and
    // sorts nothing.
    void headerClicksAlternateTheDirectionAndSortNothing() {
        CGridCtrl grid;
        grid.SetGrid(TwoRows());
        QSignalSpy spy(&grid, &CGridCtrl::headerClicked);
        emit grid.horizontalHeader()->sectionClicked(1);
        emit grid.horizontalHeader()->sectionClicked(1);
        emit grid.horizontalHeader()->sectionClicked(0);
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy[0], (QVariantList{1, true}));
        QCOMPARE(spy[1], (QVariantList{1, false}));
        QCOMPARE(spy[2], (QVariantList{0, true}));
        QCOMPARE(grid.CellText(0, 1), QStringLiteral("Метан"));
    }
};

QTEST_MAIN(GridCtrlTest)
#include "grid_ctrl_test.moc"
