/*
 * Builds the program's main window around a Session: the chromatogram list, a row and a column of
 * buttons, the instrument name, an archive status line and seven result pages in tabs. Every list
 * operation and every confirmed dialog calls into the session and then ShowResults, which rebuilds
 * the list and each page, marks the session changed and reports a failed recalculation through the
 * showError hook. Desktop services and other dialogs are reached only through MainWindowHooks, and
 * an empty hook disables its button or menu item. Widgets are placed by hand: BuildControls
 * computes a base layout from font-scaled lengths, and ApplyLayout places the widgets from it at
 * construction and on every resize. Window geometry and splitter sizes are restored at
 * construction and stored on close.
 */
#include "gui/mainwindow/talvex_dlg.h"

#include "core/app/data_folder.h"
#include "core/app/session.h"
#include "core/common/settings.h"
#include "core/nlh/nlh.h"
#include "gui/app/background_work.h"
#include "gui/archive/archive_journal.h"
#include "gui/archive/control_chart_window.h"
#include "gui/browser/open_chrm_dlg.h"
#include "gui/degassing/dlg_degassing.h"
#include "gui/editors/components_dlg.h"
#include "gui/editors/comps_time_dlg.h"
#include "gui/grid/font_scale.h"
#include "gui/grid/grid_ctrl.h"
#include "gui/mainwindow/app_icon.h"
#include "gui/mainwindow/session_dialogs.h"
#include "gui/mainwindow/window_geometry.h"
#include "gui/pages/boiling_curve_panel.h"
#include "gui/pages/dlg_msg.h"
#include "gui/pages/dlg_out_table.h"
#include "gui/pages/out_table_s7s8.h"
#include "gui/plot/chromatogram_plot.h"
#include "gui/report/dlg_report.h"
#include "gui/settings/settings_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace talvex::gui {
namespace {

// The design layout, for the design font; a larger font scales every length (FontScale).
constexpr int kMargin = 8;
constexpr int kRowHeight = 28;
constexpr int kGap = 6;
constexpr int kListHeight = 200;
constexpr int kDeviceEditWidth = 200;
constexpr int kMinWidth = 1140; // the list shows its six columns without scrolling
constexpr int kHeight = 700;    // fits a 768-pixel screen with its panel: the window cannot shrink below it

// Returns the caption's width plus a font-scaled padding of 28 design pixels, never less than
// `least`. For example, a caption 70 pixels wide at the design font gives 70 + 28 = 98, so a
// `least` of 90 yields 98.
int ButtonWidth(const QPushButton* button, int least) {
    return std::max(least, button->fontMetrics().horizontalAdvance(button->text()) +
                               Scaled(28, button->fontMetrics()));
}

} // namespace

// The hooks that use the session capture it by reference, so they must not be called after the
// session is gone. The settings, component and retention-time hooks return what their Run…
// function returns, and the window reads that as the operator's OK.
MainWindowHooks MainWindowHooks::Desktop(Session& session) {
    MainWindowHooks hooks;
    hooks.askFiles = [](QWidget* parent) { return RunChromatogramBrowser(parent); };
    hooks.openFile = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    hooks.showError = [](const QString& caption, const QString& text) {
        // The hook has no parent argument, so the box is parented to whichever window is active
        // when the error is shown.
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    };
    hooks.settingsDialog = [&session](QWidget* parent) {
        return RunSettingsDialog(session.Settings(), parent);
    };
    hooks.componentEditor = ComponentEditorHook(session);
    AddSessionDialogs(hooks);
    hooks.retentionTimeEditor = [&session](QWidget* parent) {
        return RunRetentionTimeEditor(session, parent);
    };
    hooks.archive = DesktopArchiveHooks();
    hooks.archiveJournal = [&session](QWidget* parent) { OpenArchiveJournal(session.Settings(), parent); };
    hooks.controlCharts = [&session](QWidget* parent) {
        // The archive settings are read anew at each call, so a changed archive location applies
        // the next time the charts are opened.
        ShowControlCharts(parent, ArchiveUrl(LoadArchiveSettings(session.Settings())));
    };
    return hooks;
}

QString MainWindowCaption() {
    return QStringLiteral(
               "Талвекс   %1     СТО DorirUZUdididida 02-04-2009    Нестабильные жидкие углеводороды")
        .arg(QString::fromStdString(VersionText()));
}

// The order of construction matters. The archive controller must exist before BuildControls, whose
// report button and archive menu call it. BuildPages adds the pages to tabs_, which BuildControls
// creates.
CTalvexDlg::CTalvexDlg(Session& session, MainWindowHooks hooks, QWidget* parent)
    : QWidget(parent), session_(session), hooks_(std::move(hooks)) {
    setWindowIcon(AppIcon());
    setWindowTitle(MainWindowCaption());
    deviceName_ = QString::fromStdString(LoadDeviceName(session_.Settings()));
    archive_ = new ArchiveController(session_, this, hooks_.archive);
    connect(archive_, &ArchiveController::finished, this, &CTalvexDlg::ShowArchiveOutcome);
    BuildControls();
    BuildPages();
    // A single-shot timer with a one-second interval, whose timeout writes the recovery file.
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(1000);
    connect(recoveryTimer_, &QTimer::timeout, this, &CTalvexDlg::WriteRecovery);
    // Both states start as what the window shows right after construction, so a new window holds
    // neither unsaved changes nor an unwritten recovery state.
    savedState_ = recoveryState_ = CurrentState();
    // The log page starts with the text of an empty log.
    session_.Log().Clear();
    session_.Log().Refresh();
    msgPage_->Refresh();
    // ApplyLayout places the widgets at the design size first. RestoreGeometry then uses
    // baseLayout_.size to bound the minimum and opening size.
    ApplyLayout(baseLayout_);
    RestoreGeometry();
}

// The order of this list is the order of the splitter entries in the stored geometry.
// StoreGeometry writes them in this order and RestoreGeometry matches them by index.
std::vector<QSplitter*> CTalvexDlg::Splitters() const {
    return {peakPage_->Splitter(), nlhPage_->Splitter(), curvePanel_->Splitter()};
}

void CTalvexDlg::RestoreGeometry() {
    const WindowGeometry stored = LoadWindowGeometry(session_.Settings());
    const QScreen* where = screen();
    // With no screen the available area is an empty rectangle, and it is passed as such to the
    // fitting functions.
    const QRect available = where ? where->availableGeometry() : QRect();
    setMinimumSize(MinimumWindowSize(baseLayout_.size, available));
    resize(OpeningWindowSize(baseLayout_.size, stored.size, available));
    // A position is applied only if one was stored. The frame size includes the window
    // decorations, so the whole frame is fitted to the screen.
    if (stored.position)
        move(OpeningWindowPosition(*stored.position, frameGeometry().size(), available));
    if (stored.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    const std::vector<QSplitter*> splitters = Splitters();
    // Stored sizes are applied only where their count equals the splitter's pane count. For
    // example, three stored sizes for a two-pane splitter are ignored, and that splitter keeps its
    // default split.
    for (std::size_t i = 0; i < splitters.size() && i < stored.splitters.size(); ++i) {
        const std::vector<int>& sizes = stored.splitters[i];
        if (static_cast<int>(sizes.size()) == splitters[i]->count())
            splitters[i]->setSizes(QList<int>(sizes.begin(), sizes.end()));
    }
}

void CTalvexDlg::StoreGeometry() {
    WindowGeometry g;
    g.maximized = isMaximized();
    // A maximised window keeps the place it returns to.
    const QRect normal = g.maximized ? normalGeometry() : QRect(pos(), size());
    g.position = normal.topLeft();
    g.size = normal.size();
    // One entry per splitter, in Splitters() order, which RestoreGeometry relies on when it
    // matches them by index.
    for (const QSplitter* splitter : Splitters()) {
        const QList<int> sizes = splitter->sizes();
        g.splitters.emplace_back(sizes.begin(), sizes.end());
    }
    SaveWindowGeometry(session_.Settings(), g);
}

CTalvexDlg::~CTalvexDlg() = default;

// Creates the top-row and column controls and computes baseLayout_. The left buttons, the device
// label and the device field are placed here for good. The list, the tabs, the right column, the
// status line and the about button are placed later by ApplyLayout.
void CTalvexDlg::BuildControls() {
    const auto addButton = [this](const QString& caption, auto slot) {
        auto* button = new QPushButton(caption, this);
        // With auto-default off, none of the buttons becomes a default button that Enter would
        // press.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    leftButtons_ = {
        addButton(QStringLiteral("Добавить"),
                  [this] {
                      // A missing hook behaves like a cancelled choice: no files are added.
                      const QStringList paths = hooks_.askFiles ? hooks_.askFiles(this) : QStringList();
                      if (!paths.isEmpty())
                          AddFiles(paths);
                  }),
        addButton(QStringLiteral("Удалить"), &CTalvexDlg::DeleteSelected),
        addButton(QStringLiteral("Удалить все"), &CTalvexDlg::DeleteAll),
        addButton(QStringLiteral("Открыть в ПО Корвант"), &CTalvexDlg::OpenSelected),
    };
    // The order here fixes indexes used below. Indexes 0 to 2 are the three hooked dialogs checked
    // in the loop, and index 4 is the archive button that receives the menu.
    rightButtons_ = {
        addButton(QStringLiteral("Времена выхода"), [this] { RunDialog(hooks_.retentionTimeEditor, false); }),
        addButton(QStringLiteral("Настройка расчета"), [this] { RunDialog(hooks_.settingsDialog, true); }),
        addButton(QStringLiteral("Таблица компонентов"),
                  [this] { RunDialog(hooks_.componentEditor, false); }),
        addButton(QStringLiteral("Отчет"),
                  [this] {
                      // A reportDialog hook replaces the built-in dialog entirely, so in that case
                      // this window does not pass a written report on to the archive.
                      if (hooks_.reportDialog) {
                          hooks_.reportDialog(this, deviceName_);
                          return;
                      }
                      CDlgReport dialog(session_, deviceName_, this);
                      connect(&dialog, &CDlgReport::reportWritten, this, [this] {
                          // The session path goes with the report only when there are no unsaved
                          // changes, because otherwise the file on disk differs from what was
                          // reported.
                          archive_->ReportWritten(deviceName_, modified_ ? QString() : sessionPath_);
                      });
                      dialog.exec();
                  }),
        addButton(QStringLiteral("Архив"), [] {}), // its menu (BuildArchiveMenu) does the work
        addButton(QStringLiteral("Сохранить сеанс…"), &CTalvexDlg::OnSaveSessionClicked),
        addButton(QStringLiteral("Открыть сеанс…"), &CTalvexDlg::OnOpenSessionClicked),
    };
    // Pointers into hooks_, in the same order as the first three right buttons. An empty function
    // disables the button at the same index and gives it a tooltip instead.
    const std::array<const std::function<bool(QWidget*)>*, 3> dialogs{
        &hooks_.retentionTimeEditor, &hooks_.settingsDialog, &hooks_.componentEditor};
    for (std::size_t i = 0; i < dialogs.size(); ++i)
        if (!*dialogs[i]) {
            rightButtons_[i]->setEnabled(false);
            rightButtons_[i]->setToolTip(QStringLiteral("Будет доступно в следующей версии программы"));
        }

    BuildArchiveMenu(rightButtons_[4]);
    statusLine_ = new QLabel(this);
    statusLine_->setObjectName(QStringLiteral("statusLine"));

    deviceLabel_ = new QLabel(QStringLiteral("Имя прибора:"), this);
    deviceEdit_ = new QLineEdit(deviceName_, this);
    // Every edit updates the name and marks the session changed. The profile receives the name
    // only on close.
    connect(deviceEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        deviceName_ = text;
        MarkChanged();
    });

    aboutButton_ = new QToolButton(this);
    aboutButton_->setText(QStringLiteral("?"));
    aboutButton_->setToolTip(QStringLiteral("Сведения о Talvex..."));
    connect(aboutButton_, &QToolButton::clicked, this, &CTalvexDlg::ShowAbout);
    // F1 opens the same about box as the "?" button.
    auto* aboutKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(aboutKey, &QShortcut::activated, this, &CTalvexDlg::ShowAbout);

    list_ = new CGridCtrl(this);
    list_->SetMultiSelection(true);
    list_->SetGrid(session_.ListGrid());
    // The filter lets the Delete key in the list remove the selected files (see eventFilter).
    list_->installEventFilter(this);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CTalvexDlg::OnListSelectionChanged);
    connect(list_, &CGridCtrl::doubleClicked, this, &CTalvexDlg::OnListDoubleClicked);

    tabs_ = new QTabWidget(this);

    // The initial layout: the left buttons and the instrument name in the top row, the list below them,
    // the right buttons in a column beside the list, the pages below.
    const QFontMetrics metrics = fontMetrics();
    const auto scaled = [&metrics](int length) { return Scaled(length, metrics); };
    margin_ = scaled(kMargin);
    rowHeight_ = scaled(kRowHeight);
    gap_ = scaled(kGap);
    // The left buttons run from the left margin, each at least 90 scaled pixels wide and separated
    // by one gap.
    int x = margin_;
    for (QPushButton* button : leftButtons_) {
        const int width = ButtonWidth(button, scaled(90));
        button->setGeometry(x, margin_, width, rowHeight_);
        x += width + gap_;
    }
    // Two extra gaps separate the last left button from the device label.
    x += 2 * gap_;
    const int labelWidth = deviceLabel_->sizeHint().width();
    deviceLabel_->setGeometry(x, margin_, labelWidth, rowHeight_);
    deviceEdit_->setGeometry(x + labelWidth + gap_, margin_, scaled(kDeviceEditWidth), rowHeight_);
    const int rowEnd = x + labelWidth + gap_ + scaled(kDeviceEditWidth);

    // Every right button gets the width of the widest caption, and at least 150 scaled pixels.
    int columnWidth = scaled(150);
    for (QPushButton* button : rightButtons_)
        columnWidth = std::max(columnWidth, ButtonWidth(button, scaled(150)));
    // The list is at least as high as the button column beside it.
    const int buttons = static_cast<int>(rightButtons_.size());
    // At the design font, 7 buttons × 28 plus 6 gaps × 3 gives 214. That is more than the list's
    // 200, so the list becomes 214 pixels high.
    const int columnHeight = buttons * rowHeight_ + (buttons - 1) * ColumnGap();
    const int listHeight = std::max(scaled(kListHeight), columnHeight);
    const int height = scaled(kHeight);
    // The width must fit the top row, then three gaps, a square about button one row high and the
    // right margin, and it never falls below the scaled minimum width.
    const int width = std::max(scaled(kMinWidth), rowEnd + 3 * gap_ + rowHeight_ + margin_);
    const int listTop = margin_ + rowHeight_ + margin_;
    baseLayout_.size = QSize(width, height);
    // Three margins share the width: on the left, between the list and the column, and on the
    // right. At design size, with a 150-pixel column, the list is 1140 − 24 − 150 = 966 wide.
    baseLayout_.list = QRect(margin_, listTop, width - 3 * margin_ - columnWidth, listHeight);
    baseLayout_.rightColumn = QRect(width - margin_ - columnWidth, listTop, columnWidth, columnHeight);
    const int tabsTop = listTop + listHeight + margin_;
    // The tabs fill the rest down to the bottom margin. At design size listTop is 44, tabsTop is
    // 44 + 214 + 8 = 266, and the tabs are 700 − 266 − 8 = 426 high.
    baseLayout_.tabs = QRect(margin_, tabsTop, width - 2 * margin_, height - tabsTop - margin_);
}

void CTalvexDlg::BuildPages() {
    peakPage_ = new CDlgOutTable(tabs_);
    // The plot is a child of the peak page and sits above its grid.
    plot_ = new ChromatogramPlot(peakPage_);
    peakPage_->SetTopWidget(plot_);
    peakPage_->SetGrid(session_.PeakGrid());
    degassingPage_ = new CDlgDegassing(session_, tabs_);
    // The page's request arrives as a queued call already: the recalculation follows its handler.
    connect(degassingPage_, &CDlgDegassing::recalculationRequested, this, &CTalvexDlg::Recalculate);
    gasPage_ = new COutTableS7S8(OutTableMode::Gas, session_, tabs_);
    condensatePage_ = new COutTableS7S8(OutTableMode::Condensate, session_, tabs_);
    markingPage_ = new COutTableS7S8(OutTableMode::Marking, session_, tabs_);
    nlhPage_ = new CDlgOutTable(tabs_);
    curvePanel_ = new CBoilingCurvePanel(nlhPage_);
    nlhPage_->SetBottomWidget(curvePanel_);
    // RefreshNlhPage needs curvePanel_, which is created just above.
    RefreshNlhPage();
    // The message page must exist before the constructor calls msgPage_->Refresh.
    msgPage_ = new CDlgMSG(session_.Log(), tabs_);

    // The tabs are added in the order of the Page enum, because PageWidget and setCurrentIndex use
    // the enum's values as tab indexes.
    tabs_->addTab(peakPage_, QStringLiteral("Инфо. по хрм."));
    tabs_->addTab(degassingPage_, QStringLiteral("Дегазация"));
    tabs_->addTab(gasPage_, QStringLiteral("Газ сепарации/дегазации"));
    tabs_->addTab(condensatePage_, QStringLiteral("Дегазированный конденсат"));
    tabs_->addTab(markingPage_, QStringLiteral("Результаты разметки (ДК)"));
    tabs_->addTab(nlhPage_, QStringLiteral("Состав НЖУ"));
    tabs_->addTab(msgPage_, QStringLiteral("Системные сообщения"));
    tabs_->setCurrentIndex(kPeaks);
}

QWidget* CTalvexDlg::PageWidget(Page page) const {
    return tabs_->widget(page);
}

// Searches the window's direct child push buttons for an exact caption match. It returns the first
// one found, or nullptr if there is none.
QPushButton* CTalvexDlg::Button(const QString& caption) const {
    for (QPushButton* button : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->text() == caption)
            return button;
    return nullptr;
}

void CTalvexDlg::ApplyLayout(const MainWindowLayout& layout) {
    list_->setGeometry(layout.list);
    tabs_->setGeometry(layout.tabs);
    // The about button is a square one row high, placed flush with the right edge of the button
    // column in the top row.
    aboutButton_->setGeometry(layout.rightColumn.right() + 1 - rowHeight_, margin_, rowHeight_, rowHeight_);
    // The status line takes the top row between the instrument's name and the about button.
    const int statusLeft = deviceEdit_->geometry().right() + 1 + 2 * gap_;
    // The width is clamped at zero for the case where the about button reaches back over the
    // device field.
    statusLine_->setGeometry(statusLeft, margin_, std::max(0, aboutButton_->x() - 2 * gap_ - statusLeft),
                             rowHeight_);
    // The text is elided again because the status line's width may just have changed.
    ElideStatus();
    int y = layout.rightColumn.top();
    for (QPushButton* button : rightButtons_) {
        button->setGeometry(layout.rightColumn.x(), y, layout.rightColumn.width(), rowHeight_);
        y += rowHeight_ + ColumnGap();
    }
}

void CTalvexDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Each resize derives the layout from baseLayout_, never from the layout that is currently
    // shown.
    ApplyLayout(baseLayout_.Resized(size()));
}

void CTalvexDlg::closeEvent(QCloseEvent* event) {
    // The instrument name goes to the profile only here, at close.
    SaveDeviceName(session_.Settings(), deviceName_.toStdString());
    StoreGeometry();
    CloseRecovery();
    QWidget::closeEvent(event);
}

// A Delete key press in the list is consumed here. All other events and watched objects go to the
// base filter.
bool CTalvexDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CTalvexDlg::AddFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths)
        files.push_back(path.toStdString());
    // The files are read on a thread of their own; the list takes them here, in the order chosen. A
    // cancelled read adds none of them.
    std::vector<LoadedChromatogram> loaded;
    // Reading stops at the first file checked after a cancellation. A file that is already being
    // read still finishes.
    loaded.reserve(files.size());
    const bool read = RunBesideProgress(
        this, QStringLiteral("Чтение хроматограмм…"), [&files, &loaded](WorkProgress& progress) {
            for (std::size_t i = 0; i < files.size() && !progress.Cancelled(); ++i) {
                // Progress is reported before each file, for example 0 of 3 before the first file
                // and 2 of 3 before the last.
                progress.Report(i, files.size());
                loaded.push_back(LoadChromatogramFile(files[i]));
            }
        });
    if (!read)
        return;
    // The session takes the loaded files, and its boolean result is the recalculation outcome that
    // ShowResults expects. Files the session skipped are shown after the pages have been
    // refreshed.
    ShowResults(session_.AddLoadedFiles(std::move(loaded)));
    ShowSkippedFiles();
}

void CTalvexDlg::ShowSkippedFiles() {
    const std::vector<SkippedFile>& skipped = session_.SkippedFiles();
    // No box at all when nothing was skipped.
    if (skipped.empty())
        return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Talvex"),
                    QString::fromStdString(SkippedFilesMessage(skipped)), QMessageBox::Ok, this);
    box.exec();
}

std::vector<std::int32_t> CTalvexDlg::SelectedFileIds() const {
    std::vector<std::int32_t> ids;
    // Each selected row maps to its tag, which is the file id, in the order SelectedRows gives.
    for (int row : list_->SelectedRows())
        ids.push_back(list_->RowTag(row));
    return ids;
}

void CTalvexDlg::DeleteSelected() {
    ShowResults(session_.DeleteFiles(SelectedFileIds()));
}

void CTalvexDlg::DeleteAll() {
    ShowResults(session_.DeleteAll());
}

void CTalvexDlg::Recalculate() {
    ShowResults(session_.Recalculate());
}

void CTalvexDlg::RequestRecalculation() {
    // Because the call is queued, Recalculate runs only after the caller's handler has returned to
    // the event loop.
    QMetaObject::invokeMethod(this, &CTalvexDlg::Recalculate, Qt::QueuedConnection);
}

// The list is refreshed first, since RefreshList reselects the session's chosen file. The peak
// grid follows, and it depends on that selection. The session is marked changed even when the
// recalculation failed.
void CTalvexDlg::ShowResults(bool recalculated) {
    RefreshList();
    RefreshPeakGrid();
    gasPage_->Refresh();
    condensatePage_->Refresh();
    markingPage_->Refresh();
    RefreshNlhPage();
    msgPage_->Refresh();
    MarkChanged();
    if (!recalculated && hooks_.showError)
        hooks_.showError(QStringLiteral("Ошибка"), QString::fromStdString(session_.RecalcError()));
}

void CTalvexDlg::RefreshList() {
    // Rebuilding the rows drops the view's selection; the chromatogram whose peaks are shown stays
    // selected, so that the list and the peak page agree after a recalculation.
    const QSignalBlocker block(list_->selectionModel());
    list_->SetGrid(session_.ListGrid());
    // Only the row whose tag equals the session's chosen file is selected. With -1 or a removed
    // file, no row is selected.
    for (int row = 0; row < list_->RowCount(); ++row)
        if (list_->RowTag(row) == session_.SelectedFileId())
            list_->selectRow(row);
}

void CTalvexDlg::RefreshNlhPage() {
    // The decimals are read afresh by every fill.
    const int decimals = session_.StoredSettings().QtyNumAfterDot;
    nlhPage_->SetGrid(session_.NlhGrid(decimals));
    curvePanel_->Refresh(session_.Condensate(), session_.Nlh(), decimals);
}

void CTalvexDlg::RefreshPeakGrid() {
    peakPage_->SetGrid(session_.PeakGrid());
    plot_->showSelected(session_);
}

void CTalvexDlg::OnListSelectionChanged() {
    const std::vector<int> rows = list_->SelectedRows();
    // The first selected row decides whose peaks are shown. With no selection the session is given
    // -1.
    session_.SelectFile(rows.empty() ? -1 : list_->RowTag(rows.front()));
    RefreshPeakGrid();
}

// An id that is not among the session's chromatograms returns false without a message. A known
// file that the hook cannot open shows an error naming its path.
bool CTalvexDlg::OpenChromatogram(std::int32_t fileId) {
    for (const COpenedChmFile& entry : session_.Chromatograms())
        if (entry.fileId == fileId) {
            const QString path = QString::fromStdString(entry.passport.path);
            if (hooks_.openFile && hooks_.openFile(path))
                return true;
            if (hooks_.showError)
                hooks_.showError(QStringLiteral("Ошибка"),
                                 QStringLiteral("Не удается открыть файл: \n%1").arg(path));
            return false;
        }
    return false;
}

void CTalvexDlg::OpenSelected() {
    // Each file is tried separately, so one that fails shows its error and the others are still
    // tried.
    for (std::int32_t id : SelectedFileIds())
        OpenChromatogram(id);
}

void CTalvexDlg::OnListDoubleClicked() {
    const std::vector<std::int32_t> ids = SelectedFileIds();
    // A double click opens only the first selected file.
    if (!ids.empty())
        OpenChromatogram(ids.front());
}

void CTalvexDlg::RunDialog(const std::function<bool(QWidget*)>& dialog, bool settings) {
    // Nothing is recalculated when the hook is missing or the dialog closed without OK.
    if (!dialog || !dialog(this))
        return;
    // New settings change the decimals of the degassing page; it asks for a recalculation itself.
    if (settings)
        degassingPage_->RecalcDegassing();
    // Every confirmed dialog ends in a full recalculation and a refresh of all pages.
    Recalculate();
}

void CTalvexDlg::BuildArchiveMenu(QPushButton* button) {
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("Записать в архив"), this,
                    [this] { archive_->ArchiveNow(deviceName_, modified_ ? QString() : sessionPath_); });
    QAction* journal = menu->addAction(QStringLiteral("Журнал архива…"), this, [this] {
        if (hooks_.archiveJournal)
            hooks_.archiveJournal(this);
    });
    // Items whose hooks are empty stay in the menu but are disabled.
    journal->setEnabled(static_cast<bool>(hooks_.archiveJournal));
    QAction* charts = menu->addAction(QStringLiteral("Контрольные карты…"), this, [this] {
        if (hooks_.controlCharts)
            hooks_.controlCharts(this);
    });
    // The object name lets the item be found by name.
    charts->setObjectName(QStringLiteral("controlChartsAction"));
    charts->setEnabled(static_cast<bool>(hooks_.controlCharts));
    button->setMenu(menu);
}

void CTalvexDlg::ShowArchiveOutcome(const QString& text, bool failed) {
    // The full text is kept in the tooltip, which ElideStatus and StatusText read back. The label
    // shows only what fits.
    statusLine_->setToolTip(text);
    // Failures are shown in dark red, and the next outcome clears the colour.
    statusLine_->setStyleSheet(failed ? QStringLiteral("color: #b00000;") : QString());
    ElideStatus();
    msgPage_->Refresh();
}

void CTalvexDlg::ElideStatus() {
    // The text is cut at the right to the label's current width, with an ellipsis.
    statusLine_->setText(
        statusLine_->fontMetrics().elidedText(statusLine_->toolTip(), Qt::ElideRight, statusLine_->width()));
}

int CTalvexDlg::ColumnGap() const {
    // Half the usual gap: the column of seven buttons stays beside a list of the usual height.
    return std::max(2, gap_ / 2);
}

QString CTalvexDlg::StatusText() const {
    // Returns the tooltip, which holds the whole text even when the label shows it shortened.
    return statusLine_->toolTip();
}

void CTalvexDlg::ShowAbout() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Сведения о Talvex"),
                    QStringLiteral("Талвекс    %1").arg(QString::fromStdString(VersionText())),
                    QMessageBox::Ok, this);
    // The box shows the application icon, 64 pixels square, in place of a standard icon.
    box.setIconPixmap(AppIcon().pixmap(64, 64));
    box.exec();
}

} // namespace talvex::gui
