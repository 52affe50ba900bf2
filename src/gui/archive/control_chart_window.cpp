/*
 * Builds the control-chart window: choosers for kind, medium, composition list, component and an
 * optional date range; a chart view above three tables of signals, points without a value and
 * phases; a status line; and buttons. Every chooser change calls Reload, which builds a
 * SeriesQuery and runs ChartArchiveSession::Load on a worker thread through Run. Only the newest
 * load reaches Show, which refills the component list, the view and the tables. Writes (a new
 * phase, an excluded point) go through the same Run, set notice_ and reload, so their message
 * appears once the fresh chart arrives. After each job, UpdateActions enables the buttons from
 * shown_.
 */
#include "gui/archive/control_chart_window.h"

#include "chartpaint/chart_painter.h"
#include "core/common/data_file_io.h"
#include "core/common/number_text.h"
#include "core/controlchart/chart_csv.h"
#include "core/controlchart/chart_svg.h"
#include "gui/archive/control_chart_window_view.h"
#include "gui/grid/font_scale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>
#include <utility>

namespace talvex::gui {

using namespace controlchart;

namespace {

// Takes archive strings as UTF-8, passing the explicit size so that the whole std::string is
// converted.
QString Q(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Formats seconds since the epoch in the local time zone, down to minutes; seconds are dropped.
QString LocalTime(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// A read-only table that selects one whole row at a time, has no row numbers and stretches its
// last column. It starts with no rows; callers size it with setRowCount before SetRow.
QTableWidget* NewTable(const QStringList& headers, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Fills an existing row from left to right with fresh items, which the table then owns. Columns
// beyond the cells given are left as they were.
void SetRow(QTableWidget* table, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

// The lowercase name serves both as the file extension in AskExport and as the format argument of
// WriteChartFile. The empty string is returned only for a value outside the enum.
const char* FormatName(ChartExportFormat format) {
    switch (format) {
    case ChartExportFormat::Png:
        return "png";
    case ChartExportFormat::Svg:
        return "svg";
    case ChartExportFormat::Pdf:
        return "pdf";
    case ChartExportFormat::Csv:
        return "csv";
    }
    return "";
}

// Writes the chart as the command line's chart command does: the same writers, the same bytes.
std::string WriteExport(ChartExportFormat format, const Chart& chart, const ChartLayout& layout,
                        const QString& path) {
    // encodeName converts the path to the local file-system encoding, so that non-ASCII paths
    // reach the std::string writers intact.
    const std::string file = QFile::encodeName(path).toStdString();
    std::string error;
    bool ok = false;
    switch (format) {
    case ChartExportFormat::Csv:
        // CSV is made from the chart's data and SVG from its layout; both are written atomically
        // through WriteFileAtomically.
        ok = WriteFileAtomically(file, ChartCsv(chart), &error);
        break;
    case ChartExportFormat::Svg:
        ok = WriteFileAtomically(file, ChartSvg(layout), &error);
        break;
    case ChartExportFormat::Png:
    case ChartExportFormat::Pdf:
        // PNG and PDF go through chartpaint, which picks the format by its name.
        ok = chartpaint::WriteChartFile(layout, FormatName(format), file, error);
        break;
    }
    // An empty string means success; every caller tests error.empty().
    return ok ? std::string() : "Карта не записана в " + path.toStdString() + ": " + error;
}

} // namespace

// The session is shared so that background jobs can keep it alive on their own.
ControlChartWindow::ControlChartWindow(const std::string& archiveUrl, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(std::make_shared<ChartArchiveSession>(archiveUrl)) {
    setWindowTitle(QStringLiteral("Контрольные карты"));

    auto* root = new QVBoxLayout(this);
    // The chooser widgets must exist before addPair places them.
    BuildChoosers();
    auto* choosers = new QGridLayout;
    // Column c of a pair takes grid columns 2c (label) and 2c+1 (widget). For example, "Компонент"
    // at (1, 0) fills columns 0 and 1, while the date boxes span columns 2–3 and 4–5 of row 1.
    const auto addPair = [&](int row, int column, const QString& label, QWidget* widget) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(widget);
        choosers->addWidget(caption, row, column * 2);
        choosers->addWidget(widget, row, column * 2 + 1);
    };
    addPair(0, 0, QStringLiteral("Вид:"), kind_);
    addPair(0, 1, QStringLiteral("Среда:"), medium_);
    addPair(0, 2, QStringLiteral("Состав:"), list_);
    addPair(1, 0, QStringLiteral("Компонент:"), component_);
    auto* from = new QHBoxLayout;
    from->addWidget(fromCheck_);
    from->addWidget(fromDate_, 1);
    auto* to = new QHBoxLayout;
    to->addWidget(toCheck_);
    to->addWidget(toDate_, 1);
    choosers->addLayout(from, 1, 2, 1, 2);
    choosers->addLayout(to, 1, 4, 1, 2);
    // Only the widget columns stretch; the label columns keep their natural width.
    choosers->setColumnStretch(1, 1);
    choosers->setColumnStretch(3, 1);
    choosers->setColumnStretch(5, 1);
    root->addLayout(choosers);

    view_ = new ControlChartView(this);
    tabs_ = new QTabWidget(this);
    // The tables are created with tabs_ as parent; addTab then places them as its pages.
    signals_ = NewTable({QStringLiteral("Правило"), QStringLiteral("Точка"), QStringLiteral("Дата"),
                         QStringLiteral("Проба"), QStringLiteral("q"), QStringLiteral("Точки сигнала"),
                         QStringLiteral("Описание")},
                        tabs_);
    omitted_ = NewTable({QStringLiteral("Дата"), QStringLiteral("Проба"), QStringLiteral("Запись"),
                         QStringLiteral("Почему нет точки")},
                        tabs_);
    phases_ =
        NewTable({QStringLiteral("С"), QStringLiteral("Первая точка"), QStringLiteral("Причина")}, tabs_);
    tabs_->addTab(signals_, QStringLiteral("Сигналы"));
    tabs_->addTab(omitted_, QStringLiteral("Без точки"));
    tabs_->addTab(phases_, QStringLiteral("Этапы"));
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(view_);
    splitter->addWidget(tabs_);
    // The chart gets three parts of the height and the tables one.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    root->addWidget(splitter, 1);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    newPhase_ = new QPushButton(QStringLiteral("Новый этап…"), this);
    exclude_ = new QPushButton(QStringLiteral("Исключить точку…"), this);
    export_ = new QPushButton(QStringLiteral("Экспорт"), this);
    auto* exportMenu = new QMenu(export_);
    // Each format gets its own menu action, and the action's lambda holds its own copy of the
    // format.
    const std::pair<ChartExportFormat, QString> formats[] = {
        {ChartExportFormat::Png, QStringLiteral("PNG…")},
        {ChartExportFormat::Svg, QStringLiteral("SVG…")},
        {ChartExportFormat::Pdf, QStringLiteral("PDF…")},
        {ChartExportFormat::Csv, QStringLiteral("CSV…")}};
    for (const auto& [format, text] : formats)
        connect(exportMenu->addAction(text), &QAction::triggered, this, [this, f = format] { AskExport(f); });
    export_->setMenu(exportMenu);
    auto* refresh = new QPushButton(QStringLiteral("Обновить"), this);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(newPhase_);
    buttons->addWidget(exclude_);
    buttons->addWidget(export_);
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    buttons->addWidget(close);
    root->addLayout(buttons);

    connect(newPhase_, &QPushButton::clicked, this, &ControlChartWindow::AskNewPhase);
    // The button acts on the point selected in the view; AskExclusion ignores a negative index,
    // which stands for no selection.
    connect(exclude_, &QPushButton::clicked, this, [this] { AskExclusion(view_->Selected()); });
    connect(refresh, &QPushButton::clicked, this, &ControlChartWindow::Reload);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(view_, &ControlChartView::SelectionChanged, this, [this] { UpdateActions(); });
    connect(view_, &ControlChartView::PointMenuRequested, this, &ControlChartWindow::ShowPointMenu);
    // Choosing a row of the signal table selects that signal's last point in the view. The row is
    // checked against shown_, since it is -1 when the table is emptied and may fall outside shown_
    // during a refill.
    connect(signals_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(shown_.chart.ruleSignals.size()))
            view_->Select(
                static_cast<int>(shown_.chart.ruleSignals[static_cast<std::size_t>(row)].points.back()));
    });

    resize(Scaled(1100, fontMetrics()), Scaled(820, fontMetrics()));
    // Before the first load, shown_ holds no chart, so this disables every write and export
    // button.
    UpdateActions();
    // The first series is requested at once; its result arrives later through Show.
    Reload();
}

ControlChartWindow::~ControlChartWindow() = default;

// Each combo item carries its enum as an int, which Query and FillLists read back. The date edits
// start disabled, and only their checkbox enables them.
void ControlChartWindow::BuildChoosers() {
    kind_ = new QComboBox(this);
    kind_->addItem(QStringLiteral("ОКП (контроль с пробой)"), static_cast<int>(ControlKind::Okp));
    kind_->addItem(QStringLiteral("ОКЭ (контроль с образцом)"), static_cast<int>(ControlKind::Oke));
    medium_ = new QComboBox(this);
    medium_->addItem(QStringLiteral("газ"), static_cast<int>(ControlMedium::Gas));
    medium_->addItem(QStringLiteral("конденсат"), static_cast<int>(ControlMedium::Condensate));
    list_ = new QComboBox(this);
    component_ = new QComboBox(this);
    component_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    component_->setMinimumContentsLength(12);
    fromCheck_ = new QCheckBox(QStringLiteral("с"), this);
    toCheck_ = new QCheckBox(QStringLiteral("по"), this);
    // By default the range runs from a year ago to today; it takes effect only once a checkbox is
    // ticked.
    const QDate today = QDate::currentDate();
    fromDate_ = new QDateEdit(today.addYears(-1), this);
    toDate_ = new QDateEdit(today, this);
    for (QDateEdit* edit : {fromDate_, toDate_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setEnabled(false);
    }
    FillLists();

    const auto reload = [this] { Reload(); };
    // Kind and medium decide which composition lists exist, so the list is refilled before the
    // reload. FillLists blocks list_'s signals, so the refill does not trigger a second reload.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        FillLists();
        Reload();
    });
    connect(medium_, &QComboBox::currentIndexChanged, this, [this] {
        FillLists();
        Reload();
    });
    connect(list_, &QComboBox::currentIndexChanged, this, reload);
    connect(component_, &QComboBox::currentIndexChanged, this, reload);
    // A tick both enables its date edit and reloads with the new range.
    connect(fromCheck_, &QCheckBox::toggled, fromDate_, &QWidget::setEnabled);
    connect(toCheck_, &QCheckBox::toggled, toDate_, &QWidget::setEnabled);
    connect(fromCheck_, &QCheckBox::toggled, this, reload);
    connect(toCheck_, &QCheckBox::toggled, this, reload);
    connect(fromDate_, &QDateEdit::dateChanged, this, reload);
    connect(toDate_, &QDateEdit::dateChanged, this, reload);
}

// The composition lists of the chosen kind and medium: ОКЭ has none.
void ControlChartWindow::FillLists() {
    // Blocked so that clearing and refilling the list does not fire currentIndexChanged and reload
    // halfway through.
    const QSignalBlocker blocker(list_);
    list_->clear();
    const auto kind = static_cast<ControlKind>(kind_->currentData().toInt());
    const auto medium = static_cast<ControlMedium>(medium_->currentData().toInt());
    if (kind == ControlKind::Oke) {
        // The single placeholder carries an empty string as its data, so Query sends an empty list
        // for ОКЭ.
        list_->addItem(QStringLiteral("—"), QString());
    } else if (medium == ControlMedium::Gas) {
        list_->addItem(QStringLiteral("компонентный"), QStringLiteral("component"));
        list_->addItem(QStringLiteral("компонентно-фракционный"), QStringLiteral("fractional"));
    } else {
        list_->addItem(QStringLiteral("метод A"), QStringLiteral("A"));
        list_->addItem(QStringLiteral("метод B"), QStringLiteral("B"));
    }
    // Only ОКП lets the operator choose a list.
    list_->setEnabled(kind == ControlKind::Okp);
}

SeriesQuery ControlChartWindow::Query() const {
    SeriesQuery query;
    query.key.kind = static_cast<ControlKind>(kind_->currentData().toInt());
    query.key.medium = static_cast<ControlMedium>(medium_->currentData().toInt());
    query.key.list = list_->currentData().toString().toStdString();
    query.key.component = component_->currentText().toStdString();
    // Whole days of local time: a "to" date includes its day.
    if (fromCheck_->isChecked())
        query.from = QDateTime(fromDate_->date(), QTime(0, 0)).toSecsSinceEpoch();
    if (toCheck_->isChecked())
        query.to = QDateTime(toDate_->date().addDays(1), QTime(0, 0)).toSecsSinceEpoch() - 1;
    return query;
}

template <typename Result>
void ControlChartWindow::Run(std::function<Result()> job, std::function<void(Result)> done) {
    // running_ rises before the job starts and falls in the finished handler, so Busy() is true
    // from here until the result has been handled.
    ++running_;
    // The watcher is parented to the window, so it is deleted with the window, and done then never
    // runs.
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        // The result is taken before deleteLater, and the watcher is deleted later by the event
        // loop because this code runs inside its own signal.
        Result result = watcher->result();
        watcher->deleteLater();
        --running_;
        done(std::move(result));
        // The buttons and the JobFinished signal follow done, so they reflect the shown_ that done
        // left behind. If done starts another job, running_ rises again first.
        UpdateActions();
        emit JobFinished();
    });
    // The job holds the session, not the window: a window closed meanwhile drops the result only.
    watcher->setFuture(QtConcurrent::run(std::move(job)));
}

void ControlChartWindow::Reload() {
    const SeriesQuery query = Query();
    // A reversed range is refused without starting a job, and the chart already shown stays as it
    // is.
    if (query.from && query.to && *query.from > *query.to) {
        SetStatus(QStringLiteral("Дата «с» позже даты «по»: карта не построена."), true);
        return;
    }
    // For example, if loads 4 and 5 are started and load 4 finishes last, loadGeneration_ is
    // already 5, so load 4's result is dropped. Its finish still lowers running_ and updates the
    // buttons.
    const int generation = ++loadGeneration_;
    // The job captures a copy of the shared pointer, not this.
    auto session = session_;
    Run<LoadedChart>([session, query] { return session->Load(query); },
                     [this, generation](LoadedChart loaded) {
                         // A later choice has been asked for meanwhile: its answer is the one to show.
                         if (generation == loadGeneration_)
                             Show(std::move(loaded));
                     });
}

void ControlChartWindow::Show(LoadedChart loaded) {
    shown_ = std::move(loaded);
    // notice_ is used up by every Show, but it is displayed only when the load brought no error.
    const QString notice = std::exchange(notice_, QString());
    {
        // Blocked so that refilling the component list does not call Reload again from inside
        // Show.
        const QSignalBlocker blocker(component_);
        const QString current = component_->currentText();
        component_->clear();
        for (const std::string& name : shown_.components)
            component_->addItem(Q(name));
        // With a chart, the chooser follows the chart's own component. Without one, it keeps the
        // name the operator had chosen, where that name is still in the list.
        component_->setCurrentText(shown_.hasChart ? Q(shown_.chart.key.component) : current);
    }
    if (shown_.hasChart) {
        view_->SetLayout(shown_.layout);
    } else {
        // Without a chart, an empty chart with the query's key and the kind's lines is laid out,
        // so that the view still shows its frame with a message. The message tells "no results of
        // this kind" apart from "chart not built", depending on whether the load reported an
        // error.
        Chart empty;
        empty.key = Query().key;
        empty.lines = LinesOf(empty.key.kind);
        ChartLayout layout = LayOutChart(empty);
        layout.title = "Контрольная карта";
        layout.emptyText =
            shown_.error.empty() ? "В архиве нет результатов контроля этого вида" : "Карта не построена";
        view_->SetLayout(std::move(layout));
    }
    ShowTables();
    // The status line shows, in order of priority: the load's error, the notice left by a write,
    // the read-only reason, or nothing.
    if (!shown_.error.empty())
        SetStatus(Q(shown_.error), true);
    else if (!notice.isEmpty())
        SetStatus(notice, false);
    else if (!shown_.readOnlyReason.empty())
        SetStatus(Q(shown_.readOnlyReason), false);
    else
        SetStatus({}, false);
}

void ControlChartWindow::ShowTables() {
    const Chart& chart = shown_.chart;
    // Point numbers are shown from 1, while the chart indexes them from 0.
    const auto pointText = [&](std::size_t i) { return QString::number(i + 1); };
    signals_->setRowCount(static_cast<int>(chart.ruleSignals.size()));
    for (std::size_t s = 0; s < chart.ruleSignals.size(); ++s) {
        const Signal& signal = chart.ruleSignals[s];
        // Each signal's point list must be non-empty, since its back() is the point the row
        // describes.
        const ChartPoint& last = chart.points[signal.points.back()];
        QStringList members;
        for (const std::size_t i : signal.points)
            members << pointText(i);
        SetRow(signals_, static_cast<int>(s),
               {QString::number(signal.rule), pointText(signal.points.back()),
                LocalTime(last.observation.time), Q(last.observation.sample), Q(FormatGeneral(last.q, 6)),
                members.join(QStringLiteral(", ")), Q(RuleText(chart.key.kind, signal.rule))});
    }
    omitted_->setRowCount(static_cast<int>(chart.omitted.size()));
    for (std::size_t i = 0; i < chart.omitted.size(); ++i) {
        const OmittedObservation& o = chart.omitted[i];
        SetRow(omitted_, static_cast<int>(i),
               {LocalTime(o.observation.time), Q(o.observation.sample),
                o.observation.imported ? QStringLiteral("импорт") : Q(o.observation.record), Q(o.reason)});
    }
    phases_->setRowCount(static_cast<int>(chart.phases.size()));
    for (std::size_t i = 0; i < chart.phases.size(); ++i) {
        const ChartPhase& phase = chart.phases[i];
        SetRow(phases_, static_cast<int>(i),
               {LocalTime(phase.start.time),
                phase.firstPoint < chart.points.size() ? pointText(phase.firstPoint) : QStringLiteral("—"),
                Q(phase.start.reason)});
    }
    // Column widths are fitted again after each fill.
    for (QTableWidget* table : {signals_, omitted_, phases_})
        table->resizeColumnsToContents();
    // Each tab caption carries its row count.
    tabs_->setTabText(0, QStringLiteral("Сигналы (%1)").arg(chart.ruleSignals.size()));
    tabs_->setTabText(1, QStringLiteral("Без точки (%1)").arg(chart.omitted.size()));
    tabs_->setTabText(2, QStringLiteral("Этапы (%1)").arg(chart.phases.size()));
}

void ControlChartWindow::UpdateActions() {
    // Writing needs a chart and no read-only reason.
    const bool writable = shown_.hasChart && shown_.readOnlyReason.empty();
    const int point = view_->Selected();
    // Exclusion also needs a selected point that is within range and not yet excluded; export
    // needs only a chart.
    const bool excludable = writable && point >= 0 && point < static_cast<int>(shown_.chart.points.size()) &&
                            !shown_.chart.points[static_cast<std::size_t>(point)].observation.excluded;
    newPhase_->setEnabled(writable);
    exclude_->setEnabled(excludable);
    export_->setEnabled(shown_.hasChart);
    const QString readOnly = Q(shown_.readOnlyReason);
    // The read-only reason explains the disabled buttons. Without one, the exclude button's
    // tooltip tells how to pick a point.
    newPhase_->setToolTip(readOnly);
    exclude_->setToolTip(readOnly.isEmpty()
                             ? QStringLiteral("Щелкните точку на карте, затем исключите её из правил")
                             : readOnly);
}

QString ControlChartWindow::ErrorText() const {
    // The status text is returned only while it is marked as an error.
    return statusIsError_ ? status_->text() : QString();
}

QString ControlChartWindow::StatusText() const {
    return status_->text();
}

void ControlChartWindow::SetStatus(const QString& text, bool error) {
    // Empty text never counts as an error, whatever `error` says.
    statusIsError_ = error && !text.isEmpty();
    status_->setText(text);
    status_->setStyleSheet(statusIsError_ ? QStringLiteral("color: #c62828;") : QString());
}

void ControlChartWindow::AddPhase(const QString& reason, const QDateTime& from, bool everyComponent) {
    const QString trimmed = reason.trimmed();
    // The reason is tested before the chart, so a blank reason is reported even when no chart is
    // shown.
    if (trimmed.isEmpty()) {
        SetStatus(QStringLiteral("Новый этап не записан: укажите причину."), true);
        return;
    }
    if (!shown_.hasChart)
        return;
    // The key is taken from the shown chart, not from the choosers, so the phase goes to the
    // series on screen even if a chooser has changed since.
    const SeriesKey key = shown_.chart.key;
    const std::int64_t at = from.toSecsSinceEpoch();
    auto session = session_;
    Run<std::string>(
        [session, key, everyComponent, at, text = trimmed.toStdString()] {
            return session->AddPhase(key, everyComponent, at, text);
        },
        [this](std::string error) {
            if (!error.empty()) {
                SetStatus(Q(error), true);
                return;
            }
            // The notice is set before Reload so that the next Show can display it; if that load
            // fails, its error is shown instead.
            notice_ = QStringLiteral("Новый этап записан в архив.");
            Reload();
        });
}

void ControlChartWindow::ExcludePoint(int point, const QString& reason) {
    const QString trimmed = reason.trimmed();
    // An index outside the shown points is ignored silently, before the reason is looked at.
    if (point < 0 || point >= static_cast<int>(shown_.chart.points.size()))
        return;
    if (trimmed.isEmpty()) {
        SetStatus(QStringLiteral("Точка не исключена: укажите причину."), true);
        return;
    }
    // The archive is told the observation's order, not the point index, which can change between
    // loads.
    const std::int64_t order = shown_.chart.points[static_cast<std::size_t>(point)].observation.order;
    auto session = session_;
    Run<std::string>(
        [session, order, text = trimmed.toStdString()] { return session->ExcludePoint(order, text); },
        [this, point](std::string error) {
            if (!error.empty()) {
                SetStatus(Q(error), true);
                return;
            }
            // The message numbers the point from 1, as the tables do.
            notice_ = QStringLiteral("Точка № %1 исключена из правил; она остается на карте.").arg(point + 1);
            Reload();
        });
}

void ControlChartWindow::Export(ChartExportFormat format, const QString& path) {
    if (!shown_.hasChart)
        return;
    // The chart and layout are copied into the job, so a Show that arrives meanwhile cannot change
    // what gets written.
    Run<std::string>([format, chart = shown_.chart, layout = shown_.layout,
                      path] { return WriteExport(format, chart, layout, path); },
                     [this, path](std::string error) {
                         if (error.empty())
                             SetStatus(QStringLiteral("Карта записана: %1").arg(path), false);
                         else
                             SetStatus(Q(error), true);
                     });
}

void ControlChartWindow::AskNewPhase() {
    if (!shown_.hasChart)
        return;
    // A modal dialog on the stack, whose child widgets are owned by the dialog.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Новый этап"));
    auto* form = new QFormLayout(&dialog);
    auto* reason = new QLineEdit(&dialog);
    reason->setPlaceholderText(QStringLiteral("например, после замены колонки"));
    auto* from = new QDateTimeEdit(&dialog);
    from->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    from->setCalendarPopup(true);
    // From the selected point on, or from now.
    const int point = view_->Selected();
    from->setDateTime(point >= 0 && point < static_cast<int>(shown_.chart.points.size())
                          ? QDateTime::fromSecsSinceEpoch(
                                shown_.chart.points[static_cast<std::size_t>(point)].observation.time)
                          : QDateTime::currentDateTime());
    const SeriesKey& key = shown_.chart.key;
    // The checkbox names the kind and medium of the shown series; everyComponent extends the phase
    // to every component of that pair.
    auto* every = new QCheckBox(
        QStringLiteral("для всех компонентов: %1, %2")
            .arg(key.kind == ControlKind::Okp ? QStringLiteral("ОКП") : QStringLiteral("ОКЭ"),
                 key.medium == ControlMedium::Gas ? QStringLiteral("газ") : QStringLiteral("конденсат")),
        &dialog);
    form->addRow(QStringLiteral("Причина:"), reason);
    form->addRow(QStringLiteral("С первой точки не ранее:"), from);
    form->addRow(QString(), every);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // OK stays disabled until the reason holds something other than blanks; AddPhase still checks
    // the reason itself.
    box->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(reason, &QLineEdit::textChanged, &dialog, [box](const QString& text) {
        box->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
    });
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(box);
    // exec blocks here, and the values are read only if the operator accepted.
    if (dialog.exec() == QDialog::Accepted)
        AddPhase(reason->text(), from->dateTime(), every->isChecked());
}

void ControlChartWindow::AskExclusion(int point) {
    // A negative index means no selection and is ignored, as is any index beyond the shown points.
    if (point < 0 || point >= static_cast<int>(shown_.chart.points.size()))
        return;
    const ChartPoint& p = shown_.chart.points[static_cast<std::size_t>(point)];
    bool ok = false;
    const QString reason = QInputDialog::getText(
        this, QStringLiteral("Исключить точку из правил"),
        QStringLiteral("Точка № %1, %2, %3.\nПричина исключения (точка останется на карте):")
            .arg(point + 1)
            .arg(LocalTime(p.observation.time), Q(p.observation.sample)),
        QLineEdit::Normal, QString(), &ok);
    // Cancel leaves ok false. A blank reason that is accepted still reaches ExcludePoint, which
    // refuses it with a status message.
    if (ok)
        ExcludePoint(point, reason);
}

void ControlChartWindow::AskExport(ChartExportFormat format) {
    if (!shown_.hasChart)
        return;
    const QString extension = QString::fromLatin1(FormatName(format));
    // The suggested file name is built from the component and the extension.
    QString name = QStringLiteral("Контрольная карта %1.%2").arg(Q(shown_.chart.key.component), extension);
    // A '/' in the component name would be read as a folder separator, so each one becomes '_'.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт карты"), name,
                                     QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        Export(format, path);
}

void ControlChartWindow::ShowPointMenu(int point, const QPoint& globalPosition) {
    QMenu menu(this);
    QAction* exclude = menu.addAction(QStringLiteral("Исключить из правил…"));
    QAction* phase = menu.addAction(QStringLiteral("Новый этап с этой точки…"));
    // The point must be a valid index into shown_'s points, since it is used without a bounds
    // check.
    const bool excluded = shown_.chart.points[static_cast<std::size_t>(point)].observation.excluded;
    // The menu entries follow the enabled state of the buttons. For a point already excluded, the
    // first entry is also disabled and says so.
    exclude->setEnabled(exclude_->isEnabled() && !excluded);
    if (excluded)
        exclude->setText(QStringLiteral("Точка уже исключена из правил"));
    phase->setEnabled(newPhase_->isEnabled());
    QAction* chosen = menu.exec(globalPosition);
    if (chosen == exclude)
        AskExclusion(point);
    else if (chosen == phase)
        AskNewPhase();
}

void ShowControlCharts(QWidget* parent, const std::string& archiveUrl) {
    // Qt::Window, set in the constructor, makes this a top-level window even though it has a
    // parent.
    auto* window = new ControlChartWindow(archiveUrl, parent);
    // The window deletes itself when closed, so the caller keeps no pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace talvex::gui
