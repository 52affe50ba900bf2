// The results archive in the desktop program, against a real SQLite file in the test's own folder (and a
// PostgreSQL server when the test scripts start one): a record with every written report and on
// "Записать в архив", the operator's reason for an amendment, a failing archive that spools the record
// and still lets the report be written, the settings, and the journal.
#include "archive_backends.h"
#include "core/app/session.h"
#include "core/archive/archive.h"
#include "core/archive/sql_connection.h"
#include "core/common/settings.h"
#include "gui/archive/archive_controller.h"
#include "gui/archive/archive_journal.h"
#include "gui/archive/archive_reason_dialog.h"
#include "gui/archive/archive_record_view.h"
#include "gui/archive/archive_settings.h"
#include "gui/archive/archive_settings_box.h"
#include "gui/grid/grid_ctrl.h"
#include "gui/mainwindow/talvex_dlg.h"
#include "gui/pages/dlg_msg.h"
#include "gui/report/dlg_report.h"
#include "gui/settings/settings_dlg.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>

using namespace talvex;
using namespace talvex::gui;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kT = 1700000000;
// A wait for a job on another thread; reached only when a job never ends.
constexpr int kJobWaitMs = 60000;

// Runs `act` on the first modal dialog of type T that shows, from within its event loop.
template <class T, class Act> void WhenModal(Act act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(5);
}

} // namespace

class ArchiveGuiTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        files_ = std::make_unique<QTemporaryDir>();
        dir_ = files_->path().toStdString();
        ::setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
        profile_ = MemorySettingsStore();
        UseArchive((dir_ / "archive.sqlite").string());
        session_ = std::make_unique<Session>(profile_, guitest::CopyShippedData(dir_));
        QVERIFY(session_->LoadComponents().empty());
        runs_ = {QString::fromStdString(guitest::WriteChromatogram(dir_ / "f1.stg", "ПИД ГД", "Проба 1", kT)),
                 QString::fromStdString(
                     guitest::WriteChromatogram(dir_ / "t1.stg", "ДТП-1 ГД", "Проба 1", kT + 9))};
        MainWindowHooks hooks;
        hooks.showError = [this](const QString&, const QString& text) { errors_ << text; };
        hooks.archive = DesktopArchiveHooks(); // the real reason dialog, driven below
        window_ = std::make_unique<CTalvexDlg>(*session_, hooks);
        window_->show();
        window_->AddFiles(runs_);
        errors_.clear();
    }

    void cleanup() {
        window_.reset();
        session_.reset();
        ::unsetenv("XDG_DATA_HOME");
    }

    // The "Архив" button's menu holds the three commands.
    void archiveButtonHasItsMenu() {
        QPushButton* button = window_->Button(QStringLiteral("Архив"));
        QVERIFY(button);
        QVERIFY(button->menu());
        QStringList texts;
        for (QAction* action : button->menu()->actions())
            texts << action->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("Записать в архив"), QStringLiteral("Журнал архива…"),
                                     QStringLiteral("Контрольные карты…")}));
    }

    // The column of seven buttons never runs into the pages, at the design font and at 1.5 times it, at
    // the opening size and at the smallest the window allows.
    void theButtonColumnStaysBesideTheList() {
        const QFont designFont = QApplication::font();
        for (const double scale : {1.0, 1.5}) {
            QFont font = designFont;
            font.setPointSizeF(designFont.pointSizeF() * scale);
            QApplication::setFont(font);
            CTalvexDlg window(*session_, MainWindowHooks{});
            window.show();
            for (const QSize size : {window.size(), window.minimumSize()}) {
                window.resize(size);
                QApplication::processEvents();
                QPushButton* archiveButton = window.Button(QStringLiteral("Архив"));
                QVERIFY(archiveButton);
                for (const QString& caption : {QStringLiteral("Времена выхода"), QStringLiteral("Архив"),
                                               QStringLiteral("Открыть сеанс…")}) {
                    const QRect button = window.Button(caption)->geometry();
                    QVERIFY2(!button.intersects(window.Tabs()->geometry()),
                             qPrintable(QStringLiteral("%1 at %2x").arg(caption).arg(scale)));
                    QVERIFY(!button.intersects(window.List()->geometry()));
                }
            }
        }
        QApplication::setFont(designFont);
    }

    // An export writes its file and archives the calculation; the same calculation again adds nothing and
    // says which record holds it.
    void writtenReportIsArchivedOnceAndTheSameCalculationAgainAddsNothing() {
        const QString xml = Path("ExportTlv.xml");
        ExportReport(xml);
        QVERIFY(QFile::exists(xml));
        const QString stored = WaitForArchive();
        QVERIFY2(stored.startsWith(QStringLiteral("Результат записан в архив: запись ")), qPrintable(stored));
        const std::vector<archive::RecordSummary> records = List(true);
        QCOMPARE(records.size(), 1u);
        QCOMPARE(stored, QStringLiteral("Результат записан в архив: запись %1.")
                             .arg(QString::fromStdString(records[0].id)));
        QCOMPARE(window_->StatusText(), stored);
        QVERIFY(window_->MessagePage()->Text().contains(stored));

        ArchiveFromMenu();
        const QString again = WaitForArchive();
        QVERIFY2(again.startsWith(QStringLiteral("Результат уже в архиве: запись %1")
                                      .arg(QString::fromStdString(records[0].id))),
                 qPrintable(again));
        QCOMPARE(List(true).size(), 1u);
        QVERIFY(errors_.isEmpty());
    }

    // With archiving switched off a report archives nothing, while the explicit command still does.
    void archivingOffLeavesReportsOutButNotTheCommand() {
        ArchiveSettings settings = LoadArchiveSettings(profile_);
        settings.enabled = false;
        SaveArchiveSettings(profile_, settings);
        ExportReport(Path("ExportTlv.xml"));
        QVERIFY(!window_->Archive()->Busy());
        QVERIFY(!fs::exists(dir_ / "archive.sqlite"));
        ArchiveFromMenu();
        QVERIFY(WaitForArchive().startsWith(QStringLiteral("Результат записан в архив")));
        QCOMPARE(List(true).size(), 1u);
    }

    // Another calculation of the same chromatograms amends the record: the operator is asked why. A
    // reason given stores the amendment with it; a cancel stores nothing.
    void anAmendmentAsksForItsReason() {
        ArchiveFromMenu();
        QVERIFY(WaitForArchive().startsWith(QStringLiteral("Результат записан в архив")));
        const std::string first = List(true).at(0).id;

        struct Case {
            int decimals;
            QString reason; // empty: cancel
            std::size_t records;
        };
        const Case cases[] = {{2, QString(), 1}, {4, QStringLiteral("другая точность"), 2}};
        for (const Case& c : cases) {
            profile_.WriteInt(kSettingsSection, kKeyDecimals, c.decimals);
            window_->Recalculate();
            QString asked;
            WhenModal<ArchiveReasonDialog>([&asked, c](ArchiveReasonDialog* dialog) {
                asked = dialog->findChild<QLabel*>()->text();
                QAbstractButton* ok = dialog->Buttons()->buttons().first();
                QVERIFY(!ok->isEnabled()); // nothing typed yet
                if (c.reason.isEmpty()) {
                    dialog->reject();
                    return;
                }
                dialog->ReasonEdit()->insertPlainText(c.reason);
                QVERIFY(ok->isEnabled());
                ok->click();
            });
            ArchiveFromMenu();
            const QString outcome = WaitForArchive();
            QVERIFY2(asked.contains(QString::fromStdString(first)), qPrintable(asked));
            QCOMPARE(List(true).size(), c.records);
            if (c.reason.isEmpty()) {
                QCOMPARE(outcome, QStringLiteral("Исправление не записано в архив: причина не указана."));
                continue;
            }
            const std::vector<archive::RecordSummary> current = List(false);
            QCOMPARE(current.size(), 1u);
            QCOMPARE(current[0].reason, c.reason.toStdString());
            QCOMPARE(current[0].supersedes, first);
            QCOMPARE(outcome, QStringLiteral("Исправление записано в архив: запись %1 заменяет запись %2.")
                                  .arg(QString::fromStdString(current[0].id), QString::fromStdString(first)));
        }
        // Nothing waits in the spool: a refused amendment is not a failure to send.
        QVERIFY(Spooled().empty());
    }

    // The database work runs beside the window: while the archive waits for a lock another workstation
    // holds, the window's event loop goes on, and the record is stored once the lock is released.
    void theWindowKeepsWorkingWhileTheArchiveWaits() {
        const std::string url = (dir_ / "archive.sqlite").string();
        std::string error;
        QVERIFY2(archive::Archive::Open(url, error), error.c_str());
        const std::unique_ptr<archive::SqlConnection> other = archive::OpenSqlite(url, false);
        other->Script("BEGIN IMMEDIATE");
        ArchiveFromMenu();
        QVERIFY(window_->Archive()->Busy());
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(1);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, kJobWaitMs);
        QVERIFY(window_->Archive()->Busy());
        QVERIFY(List(true).empty());
        other->Script("COMMIT");
        QVERIFY(WaitForArchive().startsWith(QStringLiteral("Результат записан в архив")));
        QCOMPARE(List(true).size(), 1u);
    }

    // An archive that cannot be written costs the report nothing: the record waits in the spool, the
    // operator reads why, and the spool is sent once the archive can be reached.
    void aFailingArchiveSpoolsTheRecordAndTheReportIsStillWritten() {
        const fs::path damaged = dir_ / "damaged.sqlite";
        std::ofstream(damaged, std::ios::binary) << std::string(8192, 'z');
        UseArchive(damaged.string());
        const QString xml = Path("ExportTlv.xml");
        ExportReport(xml);
        QVERIFY(QFile::exists(xml));
        QSignalSpy spy(window_->Archive(), &ArchiveController::finished);
        QVERIFY(spy.wait(kJobWaitMs));
        const QString text = spy.at(0).at(0).toString();
        QVERIFY2(text.startsWith(QStringLiteral("Результат не записан в архив: ")), qPrintable(text));
        QVERIFY(text.endsWith(
            QStringLiteral(". Запись сохранена и будет отправлена при следующем подключении.")));
        QVERIFY(spy.at(0).at(1).toBool());
        QCOMPARE(window_->StatusText(), text);
        QVERIFY(window_->MessagePage()->Text().contains(text));
        QCOMPARE(Spooled().size(), 1u);
        std::ifstream in(damaged, std::ios::binary);
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string(8192, 'z'));

        // At the next start the spool goes to the archive now named.
        UseArchive((dir_ / "archive.sqlite").string());
        window_->Archive()->SendSpool();
        QCOMPARE(WaitForArchive(), QStringLiteral("Из очереди архива отправлено записей: 1."));
        QVERIFY(Spooled().empty());
        QCOMPARE(List(true).size(), 1u);
        // An empty spool says nothing and creates no archive.
        UseArchive((dir_ / "never-created.sqlite").string());
        window_->Archive()->SendSpool();
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Archive()->Busy(), kJobWaitMs);
        QVERIFY(!fs::exists(dir_ / "never-created.sqlite"));
    }

    // "Архив результатов" of the settings dialog: OK stores what it shows, and the dialog shows what is
    // stored; "Проверить" says what it finds without creating anything.
    void settingsRoundTripAndCheck() {
        QCOMPARE(LoadArchiveSettings(MemorySettingsStore()), ArchiveSettings{});
        QVERIFY(ArchiveSettings{}.enabled);
        QVERIFY(!ArchiveSettings{}.keepFiles);

        const std::string url = (dir_ / "lab.sqlite").string();
        {
            CSettingsDlg dialog(profile_);
            ArchiveSettingsBox* box = dialog.ArchiveBox();
            QVERIFY(box);
            box->UrlEdit()->setText(QStringLiteral("  %1 ").arg(QString::fromStdString(url)));
            box->EnabledCheck()->setChecked(false);
            box->KeepFilesCheck()->setChecked(true);
            QSignalSpy checked(box, &ArchiveSettingsBox::checked);
            QTest::mouseClick(box->CheckButton(), Qt::LeftButton);
            QVERIFY(checked.wait(kJobWaitMs));
            QVERIFY(checked.at(0).at(0).toBool());
            QVERIFY(box->CheckResult()->text().startsWith(QStringLiteral("Файл архива будет создан")));
            QVERIFY(!fs::exists(url));
            dialog.accept();
        }
        const ArchiveSettings stored = LoadArchiveSettings(profile_);
        QCOMPARE(stored, (ArchiveSettings{url, false, true}));
        {
            CSettingsDlg dialog(profile_);
            QCOMPARE(dialog.ArchiveBox()->Values(), stored);
            // A damaged file is found out.
            const fs::path damaged = dir_ / "damaged.sqlite";
            std::ofstream(damaged, std::ios::binary) << std::string(8192, 'z');
            dialog.ArchiveBox()->UrlEdit()->setText(QString::fromStdString(damaged.string()));
            QSignalSpy checked(dialog.ArchiveBox(), &ArchiveSettingsBox::checked);
            dialog.ArchiveBox()->Check();
            QVERIFY(checked.wait(kJobWaitMs));
            QVERIFY(!checked.at(0).at(0).toBool());
            QVERIFY(
                dialog.ArchiveBox()->CheckResult()->text().startsWith(QStringLiteral("Архив недоступен: ")));
            dialog.reject();
        }
        QCOMPARE(LoadArchiveSettings(profile_), stored);
        // An empty URL is the default file under XDG_DATA_HOME.
        QCOMPARE(ArchiveUrl(ArchiveSettings{}), (dir_ / "share" / "talvex" / "archive.sqlite").string());
    }

    // The journal lists what was stored (current records, or all), filters, and opens a record with its
    // messages, its tables and its amendment chain.
    void journalListsWhatWasStored() {
        ArchiveFromMenu();
        QVERIFY(WaitForArchive().startsWith(QStringLiteral("Результат записан в архив")));
        profile_.WriteInt(kSettingsSection, kKeyDecimals, 5);
        window_->Recalculate();
        WhenModal<ArchiveReasonDialog>([](ArchiveReasonDialog* dialog) {
            dialog->ReasonEdit()->insertPlainText(QStringLiteral("пять знаков"));
            dialog->accept();
        });
        ArchiveFromMenu();
        QVERIFY(WaitForArchive().startsWith(QStringLiteral("Исправление записано в архив")));
        const std::vector<archive::RecordSummary> all = List(true);
        QCOMPARE(all.size(), 2u);

        ArchiveJournal journal(LoadArchiveSettings(profile_));
        journal.show();
        struct Case {
            bool all;
            QString sample;
            int medium; // combo index: all, gas, condensate
            int rows;
        };
        const Case cases[] = {{false, QString(), 0, 1},
                              {true, QString(), 0, 2},
                              {true, QStringLiteral("проба 1"), 1, 2},
                              {true, QStringLiteral("проба 2"), 0, 0},
                              {true, QString(), 2, 0}};
        for (const Case& c : cases) {
            journal.AllCheck()->setChecked(c.all);
            journal.SampleEdit()->setText(c.sample);
            journal.MediumBox()->setCurrentIndex(c.medium);
            QSignalSpy listed(&journal, &ArchiveJournal::listed);
            journal.Search();
            QVERIFY(listed.wait(kJobWaitMs));
            QCOMPARE(journal.Table()->rowCount(), c.rows);
        }

        journal.AllCheck()->setChecked(false);
        journal.SampleEdit()->clear();
        journal.MediumBox()->setCurrentIndex(0);
        QSignalSpy listed(&journal, &ArchiveJournal::listed);
        journal.Search();
        QVERIFY(listed.wait(kJobWaitMs));
        QCOMPARE(journal.Table()->item(0, 5)->text().toStdString(), all[1].id);
        QSignalSpy opened(&journal, &ArchiveJournal::opened);
        journal.OpenRow(0);
        QVERIFY(opened.wait(kJobWaitMs));
        auto* view = qobject_cast<ArchiveRecordView*>(opened.at(0).at(0).value<QWidget*>());
        QVERIFY(view);
        std::string error;
        const auto stored = archive::Archive::OpenExisting(ArchiveUrl(LoadArchiveSettings(profile_)), error)
                                ->Show(all[1].id, error);
        QVERIFY(stored);
        QVERIFY(!stored->record.log.empty());
        QCOMPARE(
            view->TabText(QStringLiteral("Сообщения")),
            QString::fromStdString(stored->record.log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(view->TabText(QStringLiteral("Результаты")) == QStringLiteral("Результаты"));
        const QString chain = view->TabText(QStringLiteral("Исправления"));
        QVERIFY2(chain.indexOf(QString::fromStdString(all[0].id)) <
                         chain.indexOf(QString::fromStdString(all[1].id)) &&
                     chain.contains(QString::fromStdString(all[0].id)),
                 qPrintable(chain));
        QVERIFY(chain.contains(QStringLiteral("пять знаков")));
        view->close();
    }

    // The same report archiving against a PostgreSQL archive (skipped without the test server).
    void writtenReportIsArchivedOnPostgresql() {
        talvex::testing::TestArchive server(talvex::testing::Backend::Postgresql);
        if (!server.skipReason().empty()) {
            if (talvex::testing::PostgresqlRequired())
                QFAIL(server.skipReason().c_str());
            QSKIP(server.skipReason().c_str());
        }
        UseArchive(server.url());
        ExportReport(Path("ExportTlv.xml"));
        QVERIFY(WaitForArchive().startsWith(QStringLiteral("Результат записан в архив")));
        ArchiveFromMenu();
        QVERIFY(WaitForArchive().startsWith(QStringLiteral("Результат уже в архиве")));
        std::string error;
        const auto opened = archive::Archive::OpenExisting(server.url(), error);
        QVERIFY2(opened, error.c_str());
        QCOMPARE(opened->List({}, error)->size(), 1u);
    }

private:
    QString Path(const char* name) const { return QString::fromStdString((dir_ / name).string()); }

    void UseArchive(const std::string& url) {
        ArchiveSettings settings = LoadArchiveSettings(profile_);
        settings.url = url;
        SaveArchiveSettings(profile_, settings);
    }

    // "Отчет", an XML export there, and the dialog closed: as the operator does it.
    void ExportReport(const QString& target) {
        bool exported = false;
        WhenModal<CDlgReport>([&exported, target](CDlgReport* dialog) {
            dialog->hooks().showMessage = [](QMessageBox::Icon, const QString&, const QString&) {};
            dialog->exportPathEdit()->setText(target);
            dialog->Export();
            exported = true;
            dialog->reject();
        });
        QTest::mouseClick(window_->Button(QStringLiteral("Отчет")), Qt::LeftButton);
        QVERIFY(exported);
    }

    void ArchiveFromMenu() {
        QMenu* menu = window_->Button(QStringLiteral("Архив"))->menu();
        menu->actions().at(0)->trigger();
    }

    // The line of the next finished archive job.
    QString WaitForArchive() {
        QSignalSpy spy(window_->Archive(), &ArchiveController::finished);
        if (!spy.wait(kJobWaitMs))
            return QStringLiteral("(no archive job finished)");
        return spy.at(0).at(0).toString();
    }

    std::vector<archive::RecordSummary> List(bool all) {
        std::string error;
        const auto opened = archive::Archive::OpenExisting(ArchiveUrl(LoadArchiveSettings(profile_)), error);
        if (!opened)
            return {};
        archive::ListQuery q;
        q.all = all;
        return opened->List(q, error).value_or(std::vector<archive::RecordSummary>{});
    }

    std::vector<fs::path> Spooled() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_ / "share" / "talvex" / "archive-spool", ec))
            files.push_back(e.path());
        return files;
    }

    std::unique_ptr<QTemporaryDir> files_;
    fs::path dir_;
    MemorySettingsStore profile_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<CTalvexDlg> window_;
    QStringList runs_;
    QStringList errors_;
};

QTEST_MAIN(ArchiveGuiTest)
#include "archive_test.moc"
