#include "gui/app/screenshots.h"

#include "core/app/example_session.h"
#include "core/app/session.h"
#include "core/archive/archive.h"
#include "core/common/settings.h"
#include "core/common/settings_store.h"
#include "core/common/sha256.h"
#include "core/report/odt_report_paths.h"
#include "gui/archive/archive_controller.h"
#include "gui/archive/archive_journal.h"
#include "gui/archive/archive_reason_dialog.h"
#include "gui/archive/control_chart_window.h"
#include "gui/browser/open_chrm_dlg.h"
#include "gui/editors/components_dlg.h"
#include "gui/editors/comps_time_dlg.h"
#include "gui/grid/grid_ctrl.h"
#include "gui/mainwindow/talvex_dlg.h"
#include "gui/report/dlg_report.h"
#include "gui/settings/settings_dlg.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

namespace talvex::gui {
namespace {

bool Save(QWidget& window, const std::filesystem::path& file) {
    QApplication::processEvents();
    const bool ok = window.grab().save(QString::fromStdString(file.string()), "PNG");
    if (!ok)
        std::cerr << "talvex: cannot write " << file << '\n';
    return ok;
}

// Selects the first list row whose file name starts with `prefix`.
void SelectFile(CGridCtrl& list, const QString& prefix) {
    for (int row = 0; row < list.RowCount(); ++row)
        if (list.CellText(row, 1).startsWith(prefix)) {
            list.selectRow(row);
            return;
        }
}

// The browser on the example folder with its newest file focused, the settings dialog and both editors,
// none of them closed with OK: nothing is written.
bool SaveDialogs(Session& session, QWidget& window, const std::filesystem::path& outFolder,
                 const std::filesystem::path& examples) {
    const std::filesystem::path folder = std::filesystem::absolute(examples).lexically_normal();
    MemorySettingsStore userKey;
    MemorySettingsStore machineKey;
    userKey.WriteString("", kKeyLastOpenPath2, folder.string());
    machineKey.WriteString("", kKeyOpenPath, folder.parent_path().string());
    COpenChrmDlg browser(userKey, machineKey, &window);
    browser.show();
    browser.List()->selectRow(0);
    bool ok = Save(browser, outFolder / "9-browser.png");

    CSettingsDlg settings(session.Settings(), &window);
    settings.show();
    ok = Save(settings, outFolder / "10-settings.png") && ok;

    CComponents components(session, &window);
    components.Load();
    components.show();
    ok = Save(components, outFolder / "11-components.png") && ok;

    CCompsTime times(session, &window);
    times.Load();
    times.show();
    ok = Save(times, outFolder / "12-retention-times.png") && ok;

    CDlgReport report(session, QStringLiteral("ГХ-2 зав. № 114"), &window);
    report.show();
    ok = Save(report, outFolder / "13-report.png") && ok;
    // The report's save dialog (Qt's own, in the program's language), on the example folder; a fixed
    // moment names the proposed file.
    const std::unique_ptr<QFileDialog> saveDialog =
        ReportSaveDialog(&report, QString::fromStdString(DefaultReportFileName(std::int64_t{1705312800})));
    saveDialog->setOption(QFileDialog::DontUseNativeDialog);
    // Names only (the detail view writes dates in the locale's way), and only once the folder is read:
    // the same picture on every run.
    saveDialog->setViewMode(QFileDialog::List);
    // The model reads the folders of the path one by one, each announced when loaded: the picture waits
    // for the example folder itself (a busy machine may take seconds for it).
    const QString shown = QString::fromStdString(folder.string());
    QEventLoop loaded;
    if (auto* model = saveDialog->findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &loaded, [&](const QString& path) {
            if (QDir(path) == QDir(shown))
                loaded.quit();
        });
    QTimer::singleShot(60000, &loaded, &QEventLoop::quit);
    saveDialog->setDirectory(shown);
    saveDialog->show();
    loaded.exec();
    // The model sorts what it read on a zero timer.
    QCoreApplication::processEvents();
    return Save(*saveDialog, outFolder / "14-report-save.png") && ok;
}

// An archive of a laboratory's methane ОКП in 2024: its imported history, then its own runs with a
// signal of each of rules 1 and 2, a point excluded and a new phase after a corrective action.
bool FillChartArchive(const std::string& url) {
    std::string error;
    auto archive = archive::Archive::Open(url, error);
    if (!archive) {
        std::cerr << "talvex: " << error << '\n';
        return false;
    }
    using namespace controlchart;
    const SeriesKey methane{ControlKind::Okp, ControlMedium::Gas, "component", "Метан"};
    const std::int64_t start = 1704186000; // 2 January 2024, 09:00 UTC
    const std::int64_t week = 7 * 86400;
    const double q[] = {0.21, 0.35, 0.12, 0.48, 0.3,  0.62, 0.18, 0.4,  0.27, 0.55, 0.33, 0.09,
                        0.44, 0.25, 1.42, 0.38, 0.2,  0.5,  0.61, 0.47, 0.72, 0.58, 0.66, 0.49,
                        0.81, 0.53, 0.6,  0.15, 0.31, 0.22, 0.36, 0.11, 0.28, 0.4,  0.19, 0.26};
    constexpr std::size_t kImported = 12;
    std::vector<ControlObservation> history;
    for (std::size_t i = 0; i < std::size(q); ++i) {
        ControlObservation o;
        o.key = methane;
        o.time = start + static_cast<std::int64_t>(i) * week;
        o.reference = 91.37;
        o.limit = 0.42;
        o.difference = q[i] * o.limit;
        o.measured = o.reference + o.difference;
        if (i < kImported) {
            o.sample = "ОКП " + std::to_string(i + 1) + " (журнал)";
            o.imported = true;
            history.push_back(o);
            continue;
        }
        archive::ArchiveRecord r;
        r.id = archive::NewRecordId();
        r.createdAt = o.time + 3600;
        r.host = "lab-1";
        r.user = "chemist";
        r.programVersion = "screenshots";
        r.sample = "Проба " + std::to_string(i + 1);
        o.sample = "ОКП " + r.sample;
        r.chromatograms.push_back({"/runs/" + std::to_string(i + 1) + ".stg",
                                   Sha256Hex("run " + std::to_string(i)), r.sample, "ПИД", o.time,
                                   "ПИД, Газ, ОКП", 4, 1, 1, -1});
        r.controls.push_back({o, 50.0, 100.0});
        r.fingerprint = archive::RecordFingerprint(r);
        if (archive->Write(r).status != archive::WriteStatus::Added) {
            std::cerr << "talvex: the screenshots' archive is not written\n";
            return false;
        }
    }
    if (!archive->ImportControls(history, error)) {
        std::cerr << "talvex: the screenshots' archive is not written: " << error << '\n';
        return false;
    }
    const auto points = archive->Observations({methane, std::nullopt, std::nullopt, false});
    if (points.size() != std::size(q) ||
        !archive->ExcludePoint(points[17].order, "пузырь воздуха в дозаторе", error) ||
        !archive->AddPhase(ControlKind::Okp, ControlMedium::Gas, std::nullopt, start + 27 * week,
                           "после замены колонки", error)) {
        std::cerr << "talvex: the screenshots' archive is not written: " << error << '\n';
        return false;
    }
    return true;
}

// The control-chart window over that archive, with its signals listed.
bool SaveControlCharts(QWidget& window, const std::filesystem::path& outFolder) {
    const QTemporaryDir folder;
    const std::string url = (folder.path() + QStringLiteral("/archive.sqlite")).toStdString();
    if (!folder.isValid() || !FillChartArchive(url))
        return false;
    gui::ControlChartWindow charts(url, &window);
    // Fixed dates (unused until ticked) keep the picture the same on every day.
    charts.FromDate()->setDate(QDate(2024, 1, 1));
    charts.ToDate()->setDate(QDate(2024, 12, 31));
    charts.show();
    QEventLoop loaded;
    QObject::connect(&charts, &gui::ControlChartWindow::JobFinished, &loaded, [&] {
        if (!charts.Busy())
            loaded.quit();
    });
    QTimer::singleShot(30000, &loaded, &QEventLoop::quit);
    if (charts.Busy())
        loaded.exec();
    return Save(charts, outFolder / "18-control-charts.png");
}

// Runs the event loop until `signal` of `sender` arrives (or five seconds pass).
template <class Sender, class Signal> void WaitFor(Sender* sender, Signal signal) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The journal and a record of an archive of its own holding the session's calculation, and the question
// an amendment asks. The operator's archive and spool are not touched.
bool SaveArchiveWindows(Session& session, QWidget& window, const std::filesystem::path& outFolder) {
    const QTemporaryDir folder;
    ArchiveSettings settings;
    settings.url = folder.filePath(QStringLiteral("archive.sqlite")).toStdString();
    std::string error;
    const std::unique_ptr<archive::Archive> opened = archive::Archive::Open(settings.url, error);
    // A fixed id and moment: the same picture on every run.
    archive::ArchiveRecord record =
        CalculationRecord(session, QStringLiteral("ГХ-2 зав. № 114"), QString(), false);
    record.id = "3f2b8c1e-5d4a-4e6b-9c7d-0a1b2c3d4e5f";
    record.createdAt = 1705312800;
    const archive::WriteResult written = opened ? opened->Write(record) : archive::WriteResult{};
    if (written.status != archive::WriteStatus::Added) {
        std::cerr << "talvex: the example archive: " << (opened ? written.message : error) << '\n';
        return false;
    }
    ArchiveJournal journal(settings, &window);
    journal.FromEdit()->setDate(QDate(2024, 1, 1));
    journal.ToEdit()->setDate(QDate(2024, 1, 31));
    journal.show();
    journal.Search();
    WaitFor(&journal, &ArchiveJournal::listed);
    bool ok = Save(journal, outFolder / "15-archive-journal.png");
    QWidget* view = nullptr;
    QObject::connect(&journal, &ArchiveJournal::opened, [&view](QWidget* opened) { view = opened; });
    journal.OpenRow(0);
    WaitFor(&journal, &ArchiveJournal::opened);
    ok = view && Save(*view, outFolder / "16-archive-record.png") && ok;
    ArchiveReasonDialog reason(QString::fromStdString("Расчёт исправляет запись архива " + written.id +
                                                      " (общая хроматограмма, другие исходные данные): "
                                                      "укажите причину исправления."),
                               &window);
    reason.show();
    return Save(reason, outFolder / "17-archive-reason.png") && ok;
}

} // namespace

namespace {

// Every page and dialog of the example session, in the application's current font.
bool SaveAll(const std::filesystem::path& outFolder, const std::vector<std::string>& files,
             const std::filesystem::path& examples, const std::filesystem::path& dataFolder) {
    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);
    MemorySettingsStore profile; // the operator's stored profile stays untouched
    Session session(profile, dataFolder);
    for (const std::string& text : session.LoadComponents())
        std::cerr << "talvex: " << text << '\n';
    talvex::CSettings settings;
    settings.Load(session.Settings());
    TypeExampleDegassing(session.Degassing(), settings.QtyNumAfterDot);

    MainWindowHooks hooks = MainWindowHooks::Desktop(session);
    hooks.showError = [](const QString& caption, const QString& text) {
        std::cerr << "talvex: " << caption.toStdString() << ": " << text.toStdString() << '\n';
    };
    CTalvexDlg window(session, hooks);
    window.show();
    QStringList paths;
    for (const std::string& file : files)
        paths << QString::fromStdString(file);
    window.AddFiles(paths);

    static const char* const kNames[] = {"peaks",   "degassing", "gas",     "condensate",
                                         "marking", "nlh",       "messages"};
    bool ok = true;
    SelectFile(*window.List(), QStringLiteral("gd-1-fid"));
    for (int page = 0; page < CTalvexDlg::kPageCount; ++page) {
        window.Tabs()->setCurrentIndex(page);
        ok = Save(window, outFolder / (std::to_string(page + 1) + "-" + kNames[page] + ".png")) && ok;
    }
    window.Tabs()->setCurrentIndex(CTalvexDlg::kPeaks);
    SelectFile(*window.List(), QStringLiteral("dk-sample-1"));
    ok = Save(window, outFolder / "8-peaks-condensate.png") && ok;
    ok = SaveArchiveWindows(session, window, outFolder) && ok;
    ok = SaveControlCharts(window, outFolder) && ok;
    return SaveDialogs(session, window, outFolder, examples) && ok;
}

} // namespace

int SaveScreenshots(const std::filesystem::path& outFolder, const std::filesystem::path& examples,
                    const std::filesystem::path& dataFolder) {
    const std::vector<std::string> files = ChromatogramFilesIn(examples);
    if (files.empty()) {
        std::cerr << "talvex: no .stg files in " << examples << '\n';
        return 1;
    }
    bool ok = SaveAll(outFolder, files, examples, dataFolder);
    // The same at an application font of 1.5 times the point size, as a desktop font setting gives.
    const QFont designFont = QApplication::font();
    QFont large = designFont;
    large.setPointSizeF(designFont.pointSizeF() * 1.5);
    QApplication::setFont(large);
    ok = SaveAll(outFolder / "font-1.5x", files, examples, dataFolder) && ok;
    QApplication::setFont(designFont);
    return ok ? 0 : 1;
}

} // namespace talvex::gui
