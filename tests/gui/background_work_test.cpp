// Long work away from the window: adding many chromatograms and listing a large folder leave the event loop
// running, show their progress when they take a while, and stop cleanly when cancelled.
#include "core/app/session.h"
#include "core/chromatogram/skipped_file.h"
#include "core/common/settings_store.h"
#include "gui/app/background_work.h"
#include "gui/browser/open_chrm_dlg.h"
#include "gui/grid/grid_ctrl.h"
#include "gui/mainwindow/talvex_dlg.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace talvex;
using namespace talvex::gui;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kT = 1705309200;

QProgressDialog* ProgressOf(const QWidget& parent) {
    return parent.findChild<QProgressDialog*>(QLatin1String(kWorkProgressName));
}

// `count` copies of one small chromatogram in `folder`, named run-0000.stg and on.
std::vector<std::string> ManyCopies(const fs::path& folder, const std::string& method, int count) {
    const std::string first = guitest::WriteChromatogram(folder / "run-0000.stg", method, "Проба 1", kT);
    std::vector<std::string> paths{first};
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "run-%04d.stg", i);
        fs::copy_file(first, folder / name);
        paths.push_back((folder / name).string());
    }
    return paths;
}

// Counts the turns of the event loop while it runs.
class Ticker {
public:
    Ticker() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++ticks_; });
        timer_.start();
    }
    int Ticks() const { return ticks_; }

private:
    QTimer timer_;
    int ticks_ = 0;
};

// Cancels the progress of `parent` as soon as the event loop turns: before the work has read anything.
void CancelAtOnce(QWidget& parent, bool& cancelled) {
    QMetaObject::invokeMethod(
        &parent,
        [&parent, &cancelled] {
            if (QProgressDialog* progress = ProgressOf(parent))
                for (QPushButton* button : progress->findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("Отмена")) {
                        button->click();
                        cancelled = true;
                    }
        },
        Qt::QueuedConnection);
}

QStringList ListRows(const CGridCtrl& list) {
    QStringList rows;
    for (int row = 0; row < list.RowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.model()->columnCount(); ++column)
            cells << list.CellText(row, column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList GridRows(const GridModel& grid) {
    QStringList rows;
    for (const GridRow& row : grid.rows) {
        QStringList cells;
        for (const std::string& cell : row.cells)
            cells << QString::fromStdString(cell);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class BackgroundWorkTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        folder_ = fs::path(dir_->path().toStdString());
        boxes_.clear();
    }

    // Work that goes on past half a second gets the dialog; its "Отмена" asks the work to stop, and the
    // call reports the work as not done. The window's timers ran all along.
    void longWorkShowsTheProgressAndCancelStopsIt() {
        QWidget parent;
        parent.show();
        bool shown = false;
        bool modal = false;
        QString label;
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, this, [&] {
            QProgressDialog* progress = ProgressOf(parent);
            if (!progress || !progress->isVisible())
                return;
            shown = true;
            modal = progress->windowModality() != Qt::NonModal;
            // The refresh shows the count the work reported; then the operator cancels.
            if (!label.isEmpty() || !progress->labelText().contains(QStringLiteral(" из 1000")))
                return;
            label = progress->labelText();
            for (QPushButton* button : progress->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Отмена"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        watcher.start();
        std::size_t stoppedAt = 0;
        const bool done = RunBesideProgress(&parent, QStringLiteral("Работа"), [&](WorkProgress& progress) {
            // Runs until it is told to stop.
            for (std::size_t i = 0; !progress.Cancelled(); ++i) {
                progress.Report(i % 1000, 1000);
                stoppedAt = i;
                QThread::msleep(1);
            }
        });
        QVERIFY(shown);
        QVERIFY(modal);
        QVERIFY2(label.startsWith(QStringLiteral("Работа\n")), qPrintable(label));
        QVERIFY(!done);
        QVERIFY(stoppedAt > 0);
        QVERIFY(!ProgressOf(parent));
    }

    // Work that ends unasked is done, and its results are there when the call returns.
    void finishedWorkIsDone() {
        QWidget parent;
        int sum = 0;
        QVERIFY(RunBesideProgress(&parent, QStringLiteral("Работа"), [&sum](WorkProgress&) {
            for (int i = 1; i <= 100; ++i)
                sum += i;
        }));
        QCOMPARE(sum, 5050);
    }

    // Thousands of files added through the window with the loop turning meanwhile: the same list, the same
    // log and the same message about the refused files, in the same order, as the session's own add.
    void addingManyFilesMatchesTheSessionsOwnAdd() {
        const fs::path data = guitest::CopyShippedData(folder_);
        std::vector<std::string> paths = ManyCopies(folder_, "ПИД ГД", 1500);
        // Refused files among them: unreadable, listed twice, a second blank run, an unknown detector.
        std::ofstream(folder_ / "garbage.stg") << "no compound file";
        const std::string blank = guitest::WriteChromatogram(folder_ / "blank.stg", "ПИД ГД", "Холостая", kT);
        const std::string blank2 =
            guitest::WriteChromatogram(folder_ / "blank2.stg", "ПИД ГД", "Холостая", kT + 60);
        const std::string unknown = guitest::WriteChromatogram(folder_ / "unknown.stg", "XYZ", "Проба 1", kT);
        paths.insert(paths.begin() + 10, (folder_ / "garbage.stg").string());
        paths.insert(paths.begin() + 20, paths[3]);
        paths.insert(paths.begin() + 30, blank);
        paths.push_back(blank2);
        paths.push_back(unknown);
        paths.push_back((folder_ / "missing.stg").string());

        MemorySettingsStore referenceProfile;
        Session reference(referenceProfile, data);
        QVERIFY(reference.LoadComponents().empty());
        reference.AddFiles(paths);
        const QString referenceMessage =
            QString::fromStdString(SkippedFilesMessage(reference.SkippedFiles()));

        MemorySettingsStore profile;
        Session session(profile, data);
        QVERIFY(session.LoadComponents().empty());
        CTalvexDlg window(session, MainWindowHooks{});
        window.show();
        QStringList chosen;
        for (const std::string& path : paths)
            chosen << QString::fromStdString(path);
        CloseNextMessageBox();
        // The loop turns while the files are read, before the list takes any of them.
        int ticksWhileReading = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (session.Chromatograms().empty())
                ++ticksWhileReading;
        });
        ticker.start();
        window.AddFiles(chosen);
        ticker.stop();
        QVERIFY(ticksWhileReading > 0);

        QCOMPARE(boxes_, QStringList{referenceMessage});
        std::vector<SkipCause> causes;
        for (const SkippedFile& file : session.SkippedFiles())
            causes.push_back(file.cause);
        const std::vector<SkipCause> inOrder{SkipCause::Unreadable, SkipCause::AlreadyListed,
                                             SkipCause::KindPresent, SkipCause::NoDetector,
                                             SkipCause::Unreadable};
        QVERIFY(causes == inOrder);
        QCOMPARE(ListRows(*window.List()), GridRows(reference.ListGrid()));
        QCOMPARE(window.List()->RowCount(), 1501);
        QCOMPARE(session.Log().LogText(), reference.Log().LogText());
        QCOMPARE(session.NextFileId(), reference.NextFileId());
    }

    // A cancelled add adds nothing, says nothing and leaves the session as it was.
    void cancelledAddChangesNothing() {
        const fs::path data = guitest::CopyShippedData(folder_);
        const std::vector<std::string> paths = ManyCopies(folder_, "ПИД ГД", 500);
        MemorySettingsStore profile;
        Session session(profile, data);
        QVERIFY(session.LoadComponents().empty());
        CTalvexDlg window(session, MainWindowHooks{});
        window.show();
        window.AddFiles({QString::fromStdString(paths[0])});
        const QStringList before = ListRows(*window.List());
        const std::string logBefore = session.Log().LogText();
        const std::int32_t nextId = session.NextFileId();
        QCOMPARE(before.size(), 1);

        QStringList chosen;
        for (std::size_t i = 1; i < paths.size(); ++i)
            chosen << QString::fromStdString(paths[i]);
        bool cancelled = false;
        CancelAtOnce(window, cancelled);
        window.AddFiles(chosen);
        QVERIFY(cancelled);
        QCOMPARE(ListRows(*window.List()), before);
        QCOMPARE(session.Chromatograms().size(), std::size_t{1});
        QCOMPARE(session.NextFileId(), nextId);
        QCOMPARE(session.Log().LogText(), logBefore);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A folder of thousands of files is listed with the loop turning; a listing given up shows an empty
    // list and filters with nothing to choose, under the folder's name.
    void largeFolderIsListedAndAListingGivenUpShowsNothing() {
        const fs::path runs = folder_ / "runs";
        fs::create_directories(runs);
        ManyCopies(runs, "ПИД ГД", 3000);
        MemorySettingsStore user;
        MemorySettingsStore machine;
        machine.WriteString("", kKeyOpenPath, folder_.string());
        user.WriteString("", kKeyLastOpenPath2, runs.string());
        COpenChrmDlg browser(user, machine);
        QCOMPARE(browser.List()->RowCount(), 3000);
        browser.show();
        {
            const Ticker ticker;
            browser.Rescan();
            QVERIFY(ticker.Ticks() > 0);
            QCOMPARE(browser.List()->RowCount(), 3000);
            QCOMPARE(browser.MethodCombo()->count(), 2);
        }
        bool cancelled = false;
        CancelAtOnce(browser, cancelled);
        browser.Rescan();
        QVERIFY(cancelled);
        QCOMPARE(browser.List()->RowCount(), 0);
        QCOMPARE(browser.MethodCombo()->count(), 1);
        QCOMPARE(browser.FolderLabel()->text(), QString::fromStdString(runs.string()));
    }

private:
    // Keeps the text of the next message box and closes it.
    void CloseNextMessageBox() {
        auto* poll = new QTimer(this);
        poll->setInterval(2);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxes_ << box->text();
            poll->deleteLater();
            box->button(QMessageBox::Ok)->click();
        });
        poll->start();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    fs::path folder_;
    QStringList boxes_;
};

QTEST_MAIN(BackgroundWorkTest)
#include "background_work_test.moc"
