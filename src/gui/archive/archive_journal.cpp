/*
 * Implements the archive journal window. The constructor builds the filter row, the action row, a
 * read-only table and a status line, then wires them together. Search turns the filters into a
 * ListQuery through Query and hands the archive read to RunInBackground on a one-thread pool. When
 * the answer comes back, ShowList fills the table and keeps the summaries in records_. OpenRow
 * looks up a row's record id in records_, reads the stored record and its amendment chain the same
 * way, and opens an ArchiveRecordView. pending_ counts requests still awaiting an answer, and the
 * listed and opened signals mark each answer.
 */
#include "gui/archive/archive_journal.h"

#include "core/chromatogram/opened_chm_file.h"
#include "gui/archive/archive_record_view.h"
#include "gui/archive/background.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>

#include <memory>

namespace talvex::gui {
namespace {

// Converts with fromStdString, which reads the bytes as UTF-8.
QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

// What a query gives back: the records, or why there are none.
struct Listing {
    // Set when the query succeeded, even with no records; left empty when opening or listing
    // failed, and error then holds the reason.
    std::optional<std::vector<archive::RecordSummary>> records;
    std::string error;
};

// What opening a record gives back: the record with its amendment chain, or why not.
struct Opening {
    // Empty when the archive could not be opened or the record was not found. chain can stay empty
    // while stored is set, if listing every record failed.
    std::optional<archive::StoredRecord> stored;
    std::vector<archive::RecordSummary> chain;
    std::string error;
};

// Column order of the journal table. It matches the header labels and the cells array in ShowList,
// and kColumnCount sizes both.
enum Column { kTime, kSample, kCurrent, kReason, kSupersedes, kId, kColumnCount };

} // namespace

// Converts UTC epoch seconds to the machine's local time zone and formats them day first.
QString RecordTimeText(std::int64_t secondsUtc) {
    return QDateTime::fromSecsSinceEpoch(secondsUtc)
        .toLocalTime()
        .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

ArchiveJournal::ArchiveJournal(ArchiveSettings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(std::move(settings)) {
    // The window deletes itself when closed, so the destructor and its wait for the pool run at
    // that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Журнал архива — %1").arg(ToQ(ArchiveUrl(settings_))));
    // One thread: jobs queued on this pool run one after another, not side by side.
    pool_.setMaxThreadCount(1);

    const QDate today = QDate::currentDate();
    fromCheck_ = new QCheckBox(QStringLiteral("с"), this);
    fromEdit_ = new QDateEdit(today.addMonths(-1), this);
    toCheck_ = new QCheckBox(QStringLiteral("по"), this);
    toEdit_ = new QDateEdit(today, this);
    for (QDateEdit* edit : {fromEdit_, toEdit_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Both date edits start disabled and are enabled only by their check boxes. Query reads a
        // date only while its box is checked.
        edit->setEnabled(false);
    }
    connect(fromCheck_, &QCheckBox::toggled, fromEdit_, &QWidget::setEnabled);
    connect(toCheck_, &QCheckBox::toggled, toEdit_, &QWidget::setEnabled);
    sampleEdit_ = new QLineEdit(this);
    sampleEdit_->setPlaceholderText(QStringLiteral("часть имени пробы"));
    sampleEdit_->setClearButtonEnabled(true);
    lineBox_ = new QComboBox(this);
    // The first item of each combo carries no data, and Query treats an invalid currentData as no
    // filter.
    lineBox_->addItem(QStringLiteral("все"));
    lineBox_->addItem(QStringLiteral("ПИД"), COpenedChmFile::kFid);
    lineBox_->addItem(QStringLiteral("ДТП-1"), COpenedChmFile::kTcd1);
    lineBox_->addItem(QStringLiteral("ДТП-2"), COpenedChmFile::kTcd2);
    mediumBox_ = new QComboBox(this);
    mediumBox_->addItem(QStringLiteral("все"));
    mediumBox_->addItem(QStringLiteral("газ"), COpenedChmFile::kGas);
    mediumBox_->addItem(QStringLiteral("конденсат"), COpenedChmFile::kCondensate);
    allCheck_ = new QCheckBox(QStringLiteral("с заменёнными записями"), this);
    searchButton_ = new QPushButton(QStringLiteral("Найти"), this);
    searchButton_->setDefault(true);
    openButton_ = new QPushButton(QStringLiteral("Открыть запись"), this);
    // Enabled only while a table row is selected (see the itemSelectionChanged connection below).
    openButton_->setEnabled(false);

    table_ = new QTableWidget(0, kColumnCount, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Время"), QStringLiteral("Проба"),
                                       QStringLiteral("Текущая"), QStringLiteral("Причина исправления"),
                                       QStringLiteral("Заменяет запись"), QStringLiteral("Запись")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    status_ = new QLabel(this);
    status_->setWordWrap(true);

    auto* filters = new QHBoxLayout;
    filters->addWidget(fromCheck_);
    filters->addWidget(fromEdit_);
    filters->addWidget(toCheck_);
    filters->addWidget(toEdit_);
    filters->addSpacing(fontMetrics().averageCharWidth() * 2);
    filters->addWidget(new QLabel(QStringLiteral("Проба:"), this));
    filters->addWidget(sampleEdit_, 1);
    filters->addWidget(new QLabel(QStringLiteral("Линия:"), this));
    filters->addWidget(lineBox_);
    filters->addWidget(new QLabel(QStringLiteral("Среда:"), this));
    filters->addWidget(mediumBox_);
    auto* actions = new QHBoxLayout;
    actions->addWidget(allCheck_);
    actions->addStretch();
    actions->addWidget(searchButton_);
    actions->addWidget(openButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(actions);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);

    connect(searchButton_, &QPushButton::clicked, this, &ArchiveJournal::Search);
    connect(sampleEdit_, &QLineEdit::returnPressed, this, &ArchiveJournal::Search);
    connect(openButton_, &QPushButton::clicked, this, [this] {
        // Opens the top row of the first selected range; with SingleSelection that is the selected
        // row.
        const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
        if (!ranges.isEmpty())
            OpenRow(ranges.first().topRow());
    });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OpenRow(row); });
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            [this] { openButton_->setEnabled(!table_->selectedRanges().isEmpty()); });
    resize(fontMetrics().averageCharWidth() * 150, fontMetrics().height() * 30);
}

ArchiveJournal::~ArchiveJournal() {
    // Runs in the destructor body, before any member or child widget is destroyed. It blocks until
    // the pool's running and queued jobs have finished.
    pool_.waitForDone();
}

archive::ListQuery ArchiveJournal::Query() const {
    archive::ListQuery q;
    if (fromCheck_->isChecked())
        q.from = fromEdit_->date().startOfDay().toSecsSinceEpoch();
    if (toCheck_->isChecked())
        q.to = toEdit_->date().addDays(1).startOfDay().toSecsSinceEpoch() - 1;
    // Text that is blank or only whitespace sets no sample filter.
    const QString sample = sampleEdit_->text().trimmed();
    if (!sample.isEmpty())
        q.sample = sample.toStdString();
    if (lineBox_->currentData().isValid())
        q.detector = lineBox_->currentData().toInt();
    if (mediumBox_->currentData().isValid())
        q.medium = mediumBox_->currentData().toInt();
    // Checked also lists records that amendments have replaced, as the check box's caption says.
    q.all = allCheck_->isChecked();
    return q;
}

void ArchiveJournal::Search() {
    // Incremented before the job starts and decremented in the completion callback, so Busy() is
    // true for the whole round trip.
    ++pending_;
    // Disabled until this query answers, so the button cannot stack queries. Enter in the sample
    // field still reaches Search.
    searchButton_->setEnabled(false);
    status_->setText(QStringLiteral("Запрос к архиву…"));
    // The URL and the query are copied into the worker lambda, which does not capture this and
    // touches no widget.
    const std::string url = ArchiveUrl(settings_);
    const archive::ListQuery query = Query();
    RunInBackground(
        pool_, this,
        [url, query] {
            Listing out;
            // Each job opens the archive anew. If opening fails, records stays empty and error
            // holds the reason.
            std::unique_ptr<archive::Archive> opened = archive::Archive::OpenExisting(url, out.error);
            if (opened)
                out.records = opened->List(query, out.error);
            return out;
        },
        [this](Listing done) {
            --pending_;
            searchButton_->setEnabled(true);
            // On failure the table is cleared too, so rows from an earlier query are not left
            // beside the error.
            if (done.records) {
                ShowList(*done.records);
                status_->setText(QStringLiteral("Записей: %1").arg(done.records->size()));
            } else {
                ShowList({});
                status_->setText(ToQ(done.error));
            }
            // Emitted on success and on failure alike.
            emit listed();
        });
}

void ArchiveJournal::ShowList(const std::vector<archive::RecordSummary>& records) {
    // Kept so that OpenRow can map a table row back to its record id; rows are filled in this
    // order.
    records_ = records;
    // Setting the row count to zero first drops every old item before the table is resized for the
    // new list.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(records_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const archive::RecordSummary& r = records_[static_cast<std::size_t>(row)];
        const QString cells[kColumnCount] = {RecordTimeText(r.createdAt),
                                             ToQ(r.sample),
                                             r.current ? QStringLiteral("да") : QStringLiteral("нет"),
                                             ToQ(r.reason),
                                             ToQ(r.supersedes),
                                             ToQ(r.id)};
        for (int column = 0; column < kColumnCount; ++column)
            table_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table_->resizeColumnsToContents();
}

void ArchiveJournal::OpenRow(int row) {
    // Rows outside records_ are ignored and start no job.
    if (row < 0 || row >= static_cast<int>(records_.size()))
        return;
    ++pending_;
    status_->setText(QStringLiteral("Чтение записи…"));
    const std::string url = ArchiveUrl(settings_);
    // The id is copied now, because a later Search may replace records_ before this job runs.
    const std::string id = records_[static_cast<std::size_t>(row)].id;
    RunInBackground(
        pool_, this,
        [url, id] {
            Opening out;
            std::unique_ptr<archive::Archive> opened = archive::Archive::OpenExisting(url, out.error);
            if (!opened)
                return out;
            out.stored = opened->Show(id, out.error);
            if (!out.stored) {
                // Show can fail without giving a message; the missing record is then reported by
                // its id.
                if (out.error.empty())
                    out.error = "в архиве нет записи " + id;
                return out;
            }
            // The chain needs every record, superseded ones included, so the list runs with only
            // all set.
            archive::ListQuery all;
            all.all = true;
            // If listing fails, the record still opens with an empty chain, and the list's error
            // is shown in the status line.
            if (const auto list = opened->List(all, out.error))
                out.chain = AmendmentChain(*list, id);
            return out;
        },
        [this](Opening done) {
            --pending_;
            if (!done.stored) {
                status_->setText(ToQ(done.error));
                // Listeners receive nullptr when no view was opened.
                emit opened(nullptr);
                return;
            }
            status_->setText(done.error.empty() ? QString() : ToQ(done.error));
            // Each opening creates a separate non-modal dialog, parented to the journal and
            // deleted when it closes.
            auto* view = new ArchiveRecordView(*done.stored, done.chain, this);
            view->setAttribute(Qt::WA_DeleteOnClose);
            view->show();
            emit opened(view);
        });
}

ArchiveJournal* OpenArchiveJournal(const SettingsStore& profile, QWidget* parent) {
    auto* journal = new ArchiveJournal(LoadArchiveSettings(profile), parent);
    journal->show();
    // The window is shown first; the first query then runs in the background.
    journal->Search();
    return journal;
}

} // namespace talvex::gui
