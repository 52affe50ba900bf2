// The control-chart window over a real SQLite archive in a temporary folder, filled through the archive:
// the series it reads, its signals against the core's rules, a phase and an exclusion written and shown,
// and exports byte for byte what the command line writes.
#include "../core/archive/test_records.h"
#include "chartpaint/chart_painter.h"
#include "core/archive/archive.h"
#include "core/archive/sql_connection.h"
#include "core/controlchart/chart_csv.h"
#include "core/controlchart/chart_svg.h"
#include "core/controlchart/control_chart.h"
#include "gui/archive/control_chart_window.h"
#include "gui/archive/control_chart_window_view.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace talvex;
using namespace talvex::controlchart;
using talvex::gui::ChartExportFormat;
using talvex::gui::ControlChartWindow;

namespace {

// Seconds in one day; each imported history point is one day after the one before it.
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kStart = 1704067200; // 2024-01-01 00:00 UTC

// The series every methane check reads: ОКП results on gas, keyed by the component's name. Both
// the window and the core query are compared against it.
const SeriesKey kMethane{ControlKind::Okp, ControlMedium::Gas, "component", "Метан"};

// q values of the laboratory's imported history of methane: a point above the action line (rule 1), then
// ten above the centre line (rule 2 at the 9th and 10th of them), then quiet points.
const double kHistory[] = {0.1, 0.2, 1.5, 0.3, 0.5, 0.6, 0.5, 0.7, 0.45,
                           0.6, 0.5, 0.9, 0.8, 0.6, 0.1, 0.2, 0.3, 0.05};

// Opens the file in binary mode so the exports are compared byte for byte. A file that cannot be
// opened gives an empty string, because streaming a buffer that yields no characters leaves the
// output empty.
std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Spins the event loop until the window's background work has finished, for at most 30 seconds.
// Every call that starts a job (a choice, a date, a phase, an export) is followed by this before
// the window's state is read.
void WaitIdle(ControlChartWindow& window) {
    QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
}

} // namespace

// Shares one archive, filled once in initTestCase, among the tests that only read it. The tests
// that write phases, exclusions or break a table each build their own archive in a temporary
// folder, so the shared series stays as initTestCase left it.
class ControlChartWindowTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the shared archive file exists for the whole run.
    QTemporaryDir dir_;
    std::string url_;

    // Any failure to open is fatal to the whole run, because every read-only test depends on this
    // archive.
    std::unique_ptr<archive::Archive> Open() {
        std::string error;
        auto opened = archive::Archive::Open(url_, error);
        if (!opened)
            qFatal("cannot open the archive: %s", error.c_str());
        return opened;
    }

    // Builds the reference chart straight from the core query on a fresh connection, independent
    // of the window, so the window's numbers are checked against the core's own result.
    Chart CoreChart(const SeriesQuery& query) {
        auto archive = Open();
        return QueryChart(*archive, query);
    }

private slots:
    // The two archived calculations come first and the imported history after them. The chart
    // tests then expect the first mark to come from a calculation and the last from the history.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        url_ = (dir_.path() + QStringLiteral("/archive.sqlite")).toStdString();
        auto archive = Open();
        // Two calculations archived (methane, helium without a norm range, ethane for ОКЭ) ...
        for (int n = 1; n <= 2; ++n)
            QCOMPARE(archive->Write(testing::MakeRecord(testing::RecordPlan{.n = n})).status,
                     archive::WriteStatus::Added);
        // ... and the history imported after them.
        std::vector<ControlObservation> history;
        // Eighteen imported points, one per day from kStart, each named "журнал" with its 1-based
        // position, so the CSV check can look for a later point such as the 17th.
        for (std::size_t i = 0; i < std::size(kHistory); ++i) {
            ControlObservation o;
            o.key = kMethane;
            o.time = kStart + static_cast<std::int64_t>(i) * kDay;
            o.sample = "журнал " + std::to_string(i + 1);
            // With reference 90 and limit 0.5, the difference is the history's q value times the
            // limit. For example, q = 1.5 gives a difference of 0.75 and a measured value of
            // 90.75.
            o.reference = 90.0;
            o.limit = 0.5;
            o.difference = kHistory[i] * o.limit;
            o.measured = o.reference + o.difference;
            // The imported flag is what the chart's marks carry as `imported`, checked on the last
            // mark below.
            o.imported = true;
            history.push_back(o);
        }
        std::string error;
        // The error text filled by ImportControls becomes the failure message.
        QVERIFY2(archive->ImportControls(history, error), error.c_str());
    }

    // Reads the shared archive only. It walks the component, date, kind and medium choices in turn
    // and compares each shown result with the core or with fixed counts.
    void loadsTheSeriesAndShowsTheSignalsOfTheCoreRules() {
        ControlChartWindow window(url_);
        window.show();
        WaitIdle(window);
        QVERIFY2(window.ErrorText().isEmpty(), qPrintable(window.ErrorText()));
        // The components that have ОКП gas results, the first one shown.
        QComboBox* component = window.ComponentChooser();
        // Only helium and methane have ОКП gas results; ethane belongs to ОКЭ and appears only
        // after the kind is switched further down.
        QCOMPARE(component->count(), 2);
        QCOMPARE(component->itemText(0), QStringLiteral("Гелий"));
        QCOMPARE(component->itemText(1), QStringLiteral("Метан"));
        // Helium has no norm range: no point, each result listed with its reason.
        QCOMPARE(window.Shown().chart.points.size(), 0u);
        // One omitted row per archived calculation, since both contain a helium result without a
        // norm range. Column 3 holds the reason.
        QCOMPARE(window.OmittedTable()->rowCount(), 2);
        QVERIFY(window.OmittedTable()->item(0, 3)->text().contains(QStringLiteral("норматив")));

        // Switching to methane starts a new job, so the window is waited on before anything is
        // compared.
        component->setCurrentText(QStringLiteral("Метан"));
        WaitIdle(window);
        const Chart expected = CoreChart({kMethane});
        const Chart& shown = window.Shown().chart;
        // Two points from the archived calculations plus the eighteen imported ones make 20.
        QCOMPARE(shown.points.size(), 2 + std::size(kHistory));
        QCOMPARE(shown.points.size(), expected.points.size());
        QCOMPARE(window.View()->Layout().marks.size(), expected.points.size());
        QVERIFY(window.View()->Layout().marks.back().imported);
        QVERIFY(!window.View()->Layout().marks.front().imported);

        // One row per signal of the core's rules, naming its rule and the points that form it.
        QVERIFY(expected.ruleSignals.size() >= 3);
        QTableWidget* table = window.SignalTable();
        QCOMPARE(table->rowCount(), static_cast<int>(expected.ruleSignals.size()));
        bool rule1 = false, rule2 = false;
        for (int row = 0; row < table->rowCount(); ++row) {
            const Signal& s = expected.ruleSignals[static_cast<std::size_t>(row)];
            rule1 = rule1 || s.rule == 1;
            rule2 = rule2 || s.rule == 2;
            QCOMPARE(table->item(row, 0)->text(), QString::number(s.rule));
            // Column 1 shows the 1-based number of the point that completes the signal, so a
            // signal whose last point has index 11 is shown as 12.
            QCOMPARE(table->item(row, 1)->text(), QString::number(s.points.back() + 1));
            QStringList members;
            for (const std::size_t i : s.points)
                members << QString::number(i + 1);
            QCOMPARE(table->item(row, 5)->text(), members.join(QStringLiteral(", ")));
            QCOMPARE(table->item(row, 6)->text(), QString::fromStdString(RuleText(ControlKind::Okp, s.rule)));
        }
        QVERIFY(rule1 && rule2);

        // A signalling point is red and its tooltip names the rule.
        const Signal& first = expected.ruleSignals.front();
        // The mark of the point that completes the first signal is the one expected to be drawn as
        // a signal.
        const auto& mark = window.View()->Layout().marks[first.points.back()];
        QCOMPARE(mark.style, MarkStyle::Signal);
        // The view draws the layout's kWidth × kHeight canvas scaled by the smaller of the two
        // ratios and centred. A layout coordinate therefore becomes half the leftover margin plus
        // the coordinate times the scale. In a view twice as wide as the canvas and exactly as
        // tall, the scale is 1 and x is shifted by half of kWidth.
        const QRectF area(window.View()->rect());
        const double scale =
            std::min(area.width() / ChartLayout::kWidth, area.height() / ChartLayout::kHeight);
        const QPoint at(
            static_cast<int>(std::lround((area.width() - ChartLayout::kWidth * scale) / 2 + mark.x * scale)),
            static_cast<int>(
                std::lround((area.height() - ChartLayout::kHeight * scale) / 2 + mark.y * scale)));
        // Hit-testing at the computed pixel must return the same point index, which confirms the
        // mapping before the tooltip is asked for.
        QCOMPARE(window.View()->PointAt(at), static_cast<int>(first.points.back()));
        // A synthetic tooltip event at that pixel, sent straight to the view, makes it show the
        // tip text without real mouse movement.
        QHelpEvent help(QEvent::ToolTip, at, window.View()->mapToGlobal(at));
        QApplication::sendEvent(window.View(), &help);
        QVERIFY2(QToolTip::text().contains(QStringLiteral("правило %1").arg(first.rule)),
                 qPrintable(QToolTip::text()));

        // Choosing a signal in the table selects its point on the chart.
        table->setCurrentCell(table->rowCount() - 1, 0);
        QCOMPARE(window.View()->Selected(), static_cast<int>(expected.ruleSignals.back().points.back()));

        // Dates narrow the series as the core's query does: whole days of local time.
        window.FromDate()->setDate(QDate(2024, 1, 5));
        window.ToDate()->setDate(QDate(2024, 1, 10));
        window.FromCheck()->setChecked(true);
        window.ToCheck()->setChecked(true);
        WaitIdle(window);
        QCOMPARE(window.Shown().chart.points.size(), 6u);
        // Moving the start after the end must produce an error text instead of an empty chart.
        window.FromDate()->setDate(QDate(2024, 2, 1));
        WaitIdle(window);
        QVERIFY(!window.ErrorText().isEmpty());
        // Turning both date bounds off restores the full series and clears the error.
        window.FromCheck()->setChecked(false);
        window.ToCheck()->setChecked(false);
        WaitIdle(window);
        QVERIFY(window.ErrorText().isEmpty());

        // ОКЭ has no composition list; its series are its own.
        window.KindChooser()->setCurrentIndex(1);
        WaitIdle(window);
        QVERIFY(!window.ListChooser()->isEnabled());
        QCOMPARE(window.ComponentChooser()->count(), 1);
        QCOMPARE(window.Shown().chart.key.component, std::string("Этан"));
        // One ethane ОКЭ result per archived calculation.
        QCOMPARE(window.Shown().chart.points.size(), 2u);
        // Condensate: nothing archived yet, said so, nothing to export.
        window.MediumChooser()->setCurrentIndex(1);
        WaitIdle(window);
        QVERIFY(!window.Shown().hasChart);
        QCOMPARE(window.View()->Layout().marks.size(), 0u);
        QVERIFY(window.ErrorText().isEmpty());
    }

    // Ten quick switches followed by a final one start overlapping background jobs. Whichever job
    // finishes last, the window must show the final choice, both in the chooser and in the chart
    // it displays.
    void theLastChoiceIsShownWhateverOrderTheJobsEndIn() {
        ControlChartWindow window(url_);
        WaitIdle(window);
        for (int i = 0; i < 5; ++i) {
            window.ComponentChooser()->setCurrentText(QStringLiteral("Метан"));
            window.ComponentChooser()->setCurrentText(QStringLiteral("Гелий"));
        }
        window.ComponentChooser()->setCurrentText(QStringLiteral("Метан"));
        WaitIdle(window);
        QCOMPARE(window.Shown().chart.key.component, std::string("Метан"));
        QCOMPARE(window.ComponentChooser()->currentText(), QStringLiteral("Метан"));
    }

    // Works on its own six-calculation archive so that the phases and exclusions it writes do not
    // reach the shared archive the other tests read.
    void aPhaseAndAnExclusionAreStoredWithTheirReasonAndShown() {
        QTemporaryDir dir;
        const std::string url = (dir.path() + QStringLiteral("/archive.sqlite")).toStdString();
        {
            std::string error;
            auto archive = archive::Archive::Open(url, error);
            QVERIFY2(archive, error.c_str());
            for (int n = 1; n <= 6; ++n)
                QCOMPARE(archive->Write(testing::MakeRecord(testing::RecordPlan{.n = n})).status,
                         archive::WriteStatus::Added);
        }
        ControlChartWindow window(url);
        WaitIdle(window);
        window.ComponentChooser()->setCurrentText(QStringLiteral("Метан"));
        WaitIdle(window);
        // One methane point per calculation, so six.
        QCOMPARE(window.Shown().chart.points.size(), 6u);
        QCOMPARE(window.PhaseTable()->rowCount(), 0);

        // A reason is needed: nothing written without one.
        window.AddPhase(QStringLiteral("  "), QDateTime::currentDateTime(), false);
        window.ExcludePoint(1, QString());
        WaitIdle(window);
        QVERIFY(!window.ErrorText().isEmpty());

        // The phase starts at the fourth point's own time, so that point opens phase 1 and the one
        // before it stays in phase 0.
        const std::int64_t fourth = window.Shown().chart.points[3].observation.time;
        window.AddPhase(QStringLiteral("после замены колонки"), QDateTime::fromSecsSinceEpoch(fourth), false);
        WaitIdle(window);
        QVERIFY2(window.ErrorText().isEmpty(), qPrintable(window.ErrorText()));
        // The operator is told once the chart shows it.
        QCOMPARE(window.StatusText(), QStringLiteral("Новый этап записан в архив."));
        QCOMPARE(window.PhaseTable()->rowCount(), 1);
        // The phase table shows the 1-based number of the first point in the phase: index 3 is
        // shown as "4".
        QCOMPARE(window.PhaseTable()->item(0, 1)->text(), QStringLiteral("4"));
        QCOMPARE(window.PhaseTable()->item(0, 2)->text(), QStringLiteral("после замены колонки"));
        QCOMPARE(window.View()->Layout().phases.size(), 1u);
        QCOMPARE(window.Shown().chart.points[3].phase, 1u);
        QCOMPARE(window.Shown().chart.points[2].phase, 0u);

        // Exclusion by index 1 is reported as point № 2, again 1-based. The point stays in the
        // series, marked and drawn as excluded instead of being removed.
        window.ExcludePoint(1, QStringLiteral("пузырь в дозаторе"));
        WaitIdle(window);
        QVERIFY2(window.ErrorText().isEmpty(), qPrintable(window.ErrorText()));
        QVERIFY(window.StatusText().startsWith(QStringLiteral("Точка № 2 исключена")));
        const Chart& shown = window.Shown().chart;
        QCOMPARE(shown.points.size(), 6u);
        QVERIFY(shown.points[1].observation.excluded);
        QCOMPARE(shown.points[1].observation.exclusionReason, std::string("пузырь в дозаторе"));
        QCOMPARE(window.View()->Layout().marks[1].style, MarkStyle::Excluded);

        // What the archive holds: the phase of this component only, the exclusion, an audit row of each.
        std::string error;
        // A second connection, opened while the window is still alive, reads what the window wrote
        // to the file.
        auto archive = archive::Archive::Open(url, error);
        QVERIFY2(archive, error.c_str());
        const auto phases = archive->Phases(kMethane);
        QCOMPARE(phases.size(), 1u);
        QCOMPARE(phases[0].time, fourth);
        QCOMPARE(phases[0].reason, std::string("после замены колонки"));
        // The phase above was added with the last argument false, so helium has none.
        QCOMPARE(archive->Phases({ControlKind::Okp, ControlMedium::Gas, "component", "Гелий"}).size(), 0u);
        QVERIFY(archive->Observations({kMethane})[1].excluded);
        // The audit check is limited to phase and exclusion actions and ordered by seq. This is
        // what makes the phase row come before the exclusion row.
        const auto audit = archive->Connection().Query(
            "SELECT action, subject FROM audit WHERE action IN ('phase', 'exclusion') ORDER BY seq");
        QCOMPARE(audit.size(), 2u);
        QCOMPARE(archive::AsText(audit[0][0]), std::string("phase"));
        QCOMPARE(archive::AsText(audit[1][0]), std::string("exclusion"));
        QVERIFY(archive::AsText(audit[1][1]).find("пузырь в дозаторе") != std::string::npos);

        // A phase for every component of the kind and medium reaches the other series too.
        window.AddPhase(QStringLiteral("новая таблица"), QDateTime::fromSecsSinceEpoch(fourth), true);
        WaitIdle(window);
        QCOMPARE(window.PhaseTable()->rowCount(), 2);
        QCOMPARE(archive->Phases({ControlKind::Okp, ControlMedium::Gas, "component", "Гелий"}).size(), 1u);
    }

    // Exports from the shared methane series. It compares the CSV and SVG byte for byte with the
    // command-line tool's output, and checks the PNG and PDF only by size, colour and header.
    void exportsWriteWhatTheCommandLineWrites() {
        ControlChartWindow window(url_);
        WaitIdle(window);
        window.ComponentChooser()->setCurrentText(QStringLiteral("Метан"));
        WaitIdle(window);
        QTemporaryDir out;
        const QString base = out.path() + QStringLiteral("/карта");
        const std::pair<ChartExportFormat, QString> formats[] = {
            {ChartExportFormat::Csv, QStringLiteral(".csv")},
            {ChartExportFormat::Svg, QStringLiteral(".svg")},
            {ChartExportFormat::Png, QStringLiteral(".png")},
            {ChartExportFormat::Pdf, QStringLiteral(".pdf")}};
        // Each export runs as a job, so each is waited on and checked for an error before the next
        // begins.
        for (const auto& [format, extension] : formats) {
            window.Export(format, base + extension);
            WaitIdle(window);
            QVERIFY2(window.ErrorText().isEmpty(), qPrintable(window.ErrorText()));
        }

        // The command-line tool is found in TALVEX_BIN_DIR, a macro the build defines. It is given
        // the same archive, kind, medium and component as the window.
        QProcess cli;
        cli.start(QStringLiteral(TALVEX_BIN_DIR "/talvex-cli"),
                  {QStringLiteral("chart"), QStringLiteral("--archive"), QString::fromStdString(url_),
                   QStringLiteral("--kind"), QStringLiteral("okp"), QStringLiteral("--medium"),
                   QStringLiteral("gas"), QStringLiteral("--component"), QStringLiteral("Метан"),
                   QStringLiteral("--csv"), out.path() + QStringLiteral("/cli.csv"), QStringLiteral("--svg"),
                   out.path() + QStringLiteral("/cli.svg")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        // The sample name "журнал 17" belongs to the 17th history point, so finding it shows the
        // imported points reach the CSV.
        const std::string csv = ReadFile(base + QStringLiteral(".csv"));
        QVERIFY(csv.find("журнал 17") != std::string::npos);
        QCOMPARE(csv, ReadFile(out.path() + QStringLiteral("/cli.csv")));
        QCOMPARE(ReadFile(base + QStringLiteral(".svg")), ReadFile(out.path() + QStringLiteral("/cli.svg")));

        // The PNG is expected at a fixed pixel size whatever the window's size on screen.
        const QImage png(base + QStringLiteral(".png"));
        QCOMPARE(png.size(), QSize(1440, 780));
        // A red signalling point is in the picture.
        bool red = false;
        // Both loops stop at the first pixel of the exact red expected for a signalling point.
        for (int y = 0; y < png.height() && !red; ++y)
            for (int x = 0; x < png.width() && !red; ++x)
                red = png.pixelColor(x, y) == QColor(0xd5, 0x00, 0x00);
        QVERIFY(red);
        // rfind with position 0 can only match at the start, so this is a prefix check for the PDF
        // header.
        QVERIFY(ReadFile(base + QStringLiteral(".pdf")).rfind("%PDF-", 0) == 0);

        // A folder that cannot be written: the operator is told, in the window.
        window.Export(ChartExportFormat::Csv, out.path() + QStringLiteral("/нет/карта.csv"));
        WaitIdle(window);
        QVERIFY(window.ErrorText().startsWith(QStringLiteral("Карта не записана")));
    }

    // Uses its own archive with one calculation so that dropping a table harms no other test.
    void aQueryThatFailsIsNamedNotShownAsAnEmptySeries() {
        QTemporaryDir dir;
        const std::string url = (dir.path() + QStringLiteral("/archive.sqlite")).toStdString();
        {
            std::string error;
            auto archive = archive::Archive::Open(url, error);
            QVERIFY2(archive, error.c_str());
            QCOMPARE(archive->Write(testing::MakeRecord(testing::RecordPlan{.n = 1})).status,
                     archive::WriteStatus::Added);
        }
        // A table gone from under the program (a hand-edited file): the points cannot be read, the phases
        // still can, and that later success must not hide the failure.
        archive::OpenSqlite(url, false)->Script("DROP TABLE exclusions");
        // The window's error must name the missing table. A chart must not be shown, even though a
        // later read (the phases) succeeds.
        ControlChartWindow window(url);
        WaitIdle(window);
        QVERIFY2(window.ErrorText().contains(QStringLiteral("exclusions")), qPrintable(window.ErrorText()));
        QVERIFY(!window.Shown().hasChart);
    }

    void anArchiveThatCannotBeReadIsNamedInTheWindow() {
        QTemporaryDir dir;
        // Two failing archives: a path with no file, and a file of 4096 'x' bytes that is not an
        // SQLite database. Each case must produce its own wording in the error.
        const struct {
            QString file;
            QByteArray content; // empty: no file at all
            QString said;
        } cases[] = {
            {QStringLiteral("/нет.sqlite"), {}, QStringLiteral("не найден")},
            {QStringLiteral("/damaged.sqlite"), QByteArray(4096, 'x'), QStringLiteral("Архив недоступен")},
        };
        for (const auto& c : cases) {
            const QString path = dir.path() + c.file;
            // With empty content the file is not created at all, which is the missing-archive
            // case.
            if (!c.content.isEmpty()) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(c.content);
            }
            ControlChartWindow window(path.toStdString());
            WaitIdle(window);
            QVERIFY2(window.ErrorText().contains(c.said), qPrintable(window.ErrorText()));
            QVERIFY(!window.Shown().hasChart);
            // Nothing to export: no file is written.
            window.Export(ChartExportFormat::Csv, dir.path() + QStringLiteral("/карта.csv"));
            WaitIdle(window);
            QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/карта.csv")));
            // Nothing was created in place of a missing archive.
            QCOMPARE(QFile::exists(path), !c.content.isEmpty());
        }
    }
};

QTEST_MAIN(ControlChartWindowTest)
#include "control_chart_window_test.moc"
