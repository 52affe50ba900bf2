#pragma once

#include "core/archive/archive.h"
#include "gui/archive/archive_settings.h"

#include <QThreadPool>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvex {
class SettingsStore;
}

namespace talvex::gui {

// "Журнал архива": the archived records, filtered by dates, sample, detector line and medium, current
// ones only or all; a record opens read-only (ArchiveRecordView). The archive is read on a thread of its
// own; the window stays responsive while a query runs.
class ArchiveJournal : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveJournal(ArchiveSettings settings, QWidget* parent = nullptr);
    ~ArchiveJournal() override;

    // Runs the query of the filters as they stand.
    void Search();
    // Opens the record of a row of the list.
    void OpenRow(int row);
    // A query or an opening is under way.
    bool Busy() const { return pending_ > 0; }

    // The filters as a query (dates are local days, the `to` day whole).
    archive::ListQuery Query() const;

    QCheckBox* FromCheck() const { return fromCheck_; }
    QDateEdit* FromEdit() const { return fromEdit_; }
    QCheckBox* ToCheck() const { return toCheck_; }
    QDateEdit* ToEdit() const { return toEdit_; }
    QLineEdit* SampleEdit() const { return sampleEdit_; }
    QComboBox* LineBox() const { return lineBox_; }
    QComboBox* MediumBox() const { return mediumBox_; }
    QCheckBox* AllCheck() const { return allCheck_; }
    QTableWidget* Table() const { return table_; }
    QLabel* Status() const { return status_; }

signals:
    // A query has filled the list (or failed: the status says why).
    void listed();
    // A record view was opened (or the opening failed: the status says why).
    void opened(QWidget* view);

private:
    void ShowList(const std::vector<archive::RecordSummary>& records);

    ArchiveSettings settings_;
    std::vector<archive::RecordSummary> records_;
    int pending_ = 0;
    QCheckBox* fromCheck_ = nullptr;
    QDateEdit* fromEdit_ = nullptr;
    QCheckBox* toCheck_ = nullptr;
    QDateEdit* toEdit_ = nullptr;
    QLineEdit* sampleEdit_ = nullptr;
    QComboBox* lineBox_ = nullptr;
    QComboBox* mediumBox_ = nullptr;
    QCheckBox* allCheck_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* status_ = nullptr;
    QThreadPool pool_; // last: waited for before the rest goes
};

// Opens the journal as a window of its own on the archive of the profile's settings, running its first
// query at once.
ArchiveJournal* OpenArchiveJournal(const SettingsStore& profile, QWidget* parent);

// The archive's local time of a record ("15.01.2024 10:30:00").
QString RecordTimeText(std::int64_t secondsUtc);

} // namespace talvex::gui
