#pragma once
// The control-chart window ("Контрольные карты"): a series chosen by kind, medium, composition, component
// and dates; its chart, signals, points without a value and phases; a new phase and the exclusion of a
// point, both written to the archive with their reason; the chart exported as PNG, SVG, PDF or CSV.
// Every archive and file job runs off the GUI thread; the window stays usable meanwhile.

#include "gui/archive/control_chart_window_jobs.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace talvex::gui {

class ControlChartView;

enum class ChartExportFormat { Png, Svg, Pdf, Csv };

class ControlChartWindow : public QWidget {
    Q_OBJECT
public:
    // `archiveUrl`: a path, `sqlite:PATH` or `postgresql://…`. The first series is read at once.
    ControlChartWindow(const std::string& archiveUrl, QWidget* parent = nullptr);
    ~ControlChartWindow() override;

    // Jobs started and not yet shown.
    bool Busy() const { return running_ > 0; }
    // What the window shows now (the last load that succeeded or failed).
    const LoadedChart& Shown() const { return shown_; }
    // The error shown to the operator; empty when the last job succeeded.
    QString ErrorText() const;
    // The line under the chart: an error, what was written, or why the archive is read-only.
    QString StatusText() const;

    // Reads the chosen series again.
    void Reload();
    // Writes a new phase from `from` of the shown series (or of every component of its kind and medium),
    // then reads the chart again. An empty reason is refused.
    void AddPhase(const QString& reason, const QDateTime& from, bool everyComponent);
    // Excludes the point (an index into the shown chart's points) from the rules, then reads the chart again.
    void ExcludePoint(int point, const QString& reason);
    // Writes the shown chart into `path`.
    void Export(ChartExportFormat format, const QString& path);

    QComboBox* KindChooser() const { return kind_; }
    QComboBox* MediumChooser() const { return medium_; }
    QComboBox* ListChooser() const { return list_; }
    QComboBox* ComponentChooser() const { return component_; }
    QCheckBox* FromCheck() const { return fromCheck_; }
    QDateEdit* FromDate() const { return fromDate_; }
    QCheckBox* ToCheck() const { return toCheck_; }
    QDateEdit* ToDate() const { return toDate_; }
    ControlChartView* View() const { return view_; }
    QTableWidget* SignalTable() const { return signals_; }
    QTableWidget* OmittedTable() const { return omitted_; }
    QTableWidget* PhaseTable() const { return phases_; }
    QTabWidget* Tabs() const { return tabs_; }

signals:
    // A job's result is shown (a load, a write, an export).
    void JobFinished();

private:
    void BuildChoosers();
    void FillLists();
    controlchart::SeriesQuery Query() const;
    void Show(LoadedChart loaded);
    void ShowTables();
    void UpdateActions();
    void SetStatus(const QString& text, bool error);
    // Runs `job` on a worker thread, then `done` with its result on the GUI thread.
    template <typename Result> void Run(std::function<Result()> job, std::function<void(Result)> done);

    void AskNewPhase();
    void AskExclusion(int point);
    void AskExport(ChartExportFormat format);
    void ShowPointMenu(int point, const QPoint& globalPosition);

    std::shared_ptr<ChartArchiveSession> session_;
    LoadedChart shown_;
    int running_ = 0;
    int loadGeneration_ = 0;
    bool statusIsError_ = false;
    QString notice_; // what the next load shows when it succeeds: the write that asked for it

    QComboBox* kind_ = nullptr;
    QComboBox* medium_ = nullptr;
    QComboBox* list_ = nullptr;
    QComboBox* component_ = nullptr;
    QCheckBox* fromCheck_ = nullptr;
    QDateEdit* fromDate_ = nullptr;
    QCheckBox* toCheck_ = nullptr;
    QDateEdit* toDate_ = nullptr;
    ControlChartView* view_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* signals_ = nullptr;
    QTableWidget* omitted_ = nullptr;
    QTableWidget* phases_ = nullptr;
    QPushButton* newPhase_ = nullptr;
    QPushButton* exclude_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* status_ = nullptr;
};

// Opens the window over the archive at `archiveUrl`, owned by `parent`'s window system and deleted when
// closed.
void ShowControlCharts(QWidget* parent, const std::string& archiveUrl);

} // namespace talvex::gui
