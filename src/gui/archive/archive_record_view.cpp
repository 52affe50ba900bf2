/*
 * Renders one stored archive record as a read-only dialog. A form of header fields sits above tabs
 * for the results JSON, result rows, control rows, message log and chromatogram files, plus, when
 * present, the session and the amendment history. Helpers in the anonymous namespace build each
 * tab from plain strings: Number formats doubles, Table fills a non-editable grid, AddJson and
 * ResultsTree turn JSON into a tree, and ChainText lists the chain. AmendmentChain rebuilds a
 * record's chain from a full listing by following supersedes links backward and then forward, and
 * TabText lets callers read a text tab back by its caption.
 */
#include "gui/archive/archive_record_view.h"

#include "core/archive/archive.h"
#include "gui/archive/archive_journal.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace talvex::gui {
namespace {

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

// A number as stored, at full precision; a missing one (SQL NULL) as a dash.
QString Number(double v) {
    // Seventeen significant digits reproduce any double exactly. NaN shows as a dash.
    return std::isnan(v) ? QStringLiteral("—") : QString::number(v, 'g', 17);
}

QPlainTextEdit* ReadOnlyText(const QString& text, QWidget* parent) {
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setReadOnly(true);
    // No wrapping and a fixed-width font keep the columns of logs and JSON aligned.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return edit;
}

QTableWidget* Table(const QStringList& header, const std::vector<QStringList>& rows, QWidget* parent) {
    auto* table = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(header.size()), parent);
    table->setHorizontalHeaderLabels(header);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // A short row leaves its trailing cells empty, and values beyond the header's width are
    // dropped.
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount() && c < rows[static_cast<std::size_t>(r)].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[static_cast<std::size_t>(r)][c]));
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Adds key under parent and recurses: object members go under their keys, array elements are
// numbered from 1, and scalars fill the value column.
void AddJson(QTreeWidgetItem* parent, const QString& key, const nlohmann::json& value) {
    auto* item = new QTreeWidgetItem(parent, {key});
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            AddJson(item, ToQ(it.key()), it.value());
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            AddJson(item, QString::number(i + 1), value[i]);
    } else {
        // Strings are shown without quotes; numbers, booleans and null are shown as their JSON
        // text, so true shows as true.
        const QString text = value.is_string() ? ToQ(value.get<std::string>()) : ToQ(value.dump());
        // A text of several lines (the message log) shows its first line; the whole is in the tooltip.
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        // For example, a two-line text "a\nb" shows as "a …", with both lines in the tooltip.
        item->setText(1, end < 0 ? text : text.left(end).trimmed() + QStringLiteral(" …"));
        if (end >= 0)
            item->setToolTip(1, text);
    }
}

// The results JSON as a tree of its tables: what the calculation showed, as stored.
QWidget* ResultsTree(const std::string& text, QWidget* parent) {
    // Parses without exceptions: malformed text yields a discarded value instead of throwing.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return ReadOnlyText(ToQ(text), parent);
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Значение")});
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("результаты")});
    for (auto it = json.begin(); it != json.end(); ++it)
        AddJson(root, ToQ(it.key()), it.value());
    root->setExpanded(true);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    return tree;
}

QString ChainText(const std::vector<archive::RecordSummary>& chain, const std::string& shown) {
    QStringList lines;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const archive::RecordSummary& r = chain[i];
        // One numbered line per record: its position in the chain, then its local time and its id.
        QString line = QStringLiteral("%1. %2  %3").arg(i + 1).arg(RecordTimeText(r.createdAt), ToQ(r.id));
        if (r.current)
            line += QStringLiteral("  (текущая)");
        // Marks the record this dialog shows.
        if (r.id == shown)
            line += QStringLiteral("  ← эта запись");
        // The reason goes on its own indented line below the record.
        if (!r.reason.empty())
            line += QStringLiteral("\n     причина: %1").arg(ToQ(r.reason));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

std::vector<archive::RecordSummary> AmendmentChain(const std::vector<archive::RecordSummary>& all,
                                                   const std::string& id) {
    // byId indexes every record by id. successor maps an id to the record that supersedes it. With
    // a duplicate id, or two records superseding the same one, the one later in all wins.
    std::map<std::string, const archive::RecordSummary*> byId;
    std::map<std::string, const archive::RecordSummary*> successor;
    for (const archive::RecordSummary& r : all) {
        byId[r.id] = &r;
        if (!r.supersedes.empty())
            successor[r.supersedes] = &r;
    }
    // Back to the first record of the chain, then forward to the current one; a broken or looping chain
    // stops where it breaks.
    std::string first = id;
    // The walk is capped at all.size()+1 steps, so a looping chain ends instead of spinning. It
    // stops at a record with no supersedes, or at one whose predecessor is missing from all.
    for (std::size_t steps = 0; steps <= all.size(); ++steps) {
        const auto it = byId.find(first);
        if (it == byId.end() || it->second->supersedes.empty() || !byId.count(it->second->supersedes))
            break;
        first = it->second->supersedes;
    }
    std::vector<archive::RecordSummary> chain;
    // For example, if B supersedes A and C supersedes B, then for id B the back walk reaches A and
    // this loop yields A, B, C. An id that is absent from all gives an empty chain. The size cap
    // bounds a looping chain here too.
    for (std::string at = first; chain.size() <= all.size();) {
        const auto it = byId.find(at);
        if (it == byId.end())
            break;
        chain.push_back(*it->second);
        const auto next = successor.find(at);
        if (next == successor.end())
            break;
        at = next->second->id;
    }
    return chain;
}

ArchiveRecordView::ArchiveRecordView(const archive::StoredRecord& stored,
                                     const std::vector<archive::RecordSummary>& chain, QWidget* parent)
    : QDialog(parent) {
    const archive::ArchiveRecord& r = stored.record;
    setWindowTitle(QStringLiteral("Запись архива %1").arg(ToQ(r.id)));

    auto* head = new QFormLayout;
    // Each header value is a label selectable by mouse, so it can be copied.
    const auto addRow = [&](const QString& caption, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        head->addRow(caption, label);
    };
    addRow(QStringLiteral("Проба:"), ToQ(r.sample));
    addRow(QStringLiteral("Время расчёта:"), RecordTimeText(r.createdAt));
    addRow(QStringLiteral("Кто, где:"), QStringLiteral("%1, %2").arg(ToQ(r.user), ToQ(r.host)));
    addRow(QStringLiteral("Версия программы:"),
           QStringLiteral("%1 (схема архива %2)").arg(ToQ(r.programVersion)).arg(r.schemaVersion));
    addRow(QStringLiteral("Состояние:"),
           stored.current ? QStringLiteral("текущая запись") : QStringLiteral("заменена исправлением"));
    // Only amendments show the superseded record; the reason row is likewise shown only when a
    // reason exists.
    if (!stored.supersedes.empty())
        addRow(QStringLiteral("Исправляет запись:"), ToQ(stored.supersedes));
    if (!r.reason.empty())
        addRow(QStringLiteral("Причина:"), ToQ(r.reason));
    addRow(QStringLiteral("Отпечаток:"), ToQ(r.fingerprint));

    tabs_ = new QTabWidget(this);
    tabs_->addTab(ResultsTree(r.resultsJson, tabs_), QStringLiteral("Результаты"));
    std::vector<QStringList> results;
    // withinLimit is optional: it shows yes, no, or a dash when it is not set.
    for (const archive::ArchiveResultRow& row : r.results)
        results.push_back({ToQ(row.table), ToQ(row.name), Number(row.value), Number(row.discrepancy),
                           row.withinLimit ? (*row.withinLimit ? QStringLiteral("да") : QStringLiteral("нет"))
                                           : QStringLiteral("—")});
    tabs_->addTab(Table({QStringLiteral("Таблица"), QStringLiteral("Компонент"), QStringLiteral("Значение"),
                         QStringLiteral("Расхождение"), QStringLiteral("В пределах")},
                        results, tabs_),
                  QStringLiteral("Строки результатов"));
    std::vector<QStringList> controls;
    for (const archive::ArchiveControlRow& row : r.controls) {
        const controlchart::ControlObservation& o = row.observation;
        controls.push_back({ToQ(archive::KindName(o.key.kind)), ToQ(archive::MediumName(o.key.medium)),
                            ToQ(o.key.list), ToQ(o.key.component), Number(o.measured), Number(o.reference),
                            Number(o.difference), Number(o.limit), Number(row.normLow),
                            Number(row.normHigh)});
    }
    tabs_->addTab(Table({QStringLiteral("Контроль"), QStringLiteral("Среда"), QStringLiteral("Состав"),
                         QStringLiteral("Компонент"), QStringLiteral("Результат"), QStringLiteral("Опорное"),
                         QStringLiteral("Расхождение"), QStringLiteral("Норматив"),
                         QStringLiteral("Норма от"), QStringLiteral("Норма до")},
                        controls, tabs_),
                  QStringLiteral("Контроль"));
    tabs_->addTab(ReadOnlyText(ToQ(r.log), tabs_), QStringLiteral("Сообщения"));
    std::vector<QStringList> chromatograms;
    for (const archive::ArchiveChromatogram& c : r.chromatograms)
        chromatograms.push_back(
            {ToQ(c.path), ToQ(c.sampleName), ToQ(c.role), RecordTimeText(c.analysisTime), ToQ(c.sha256)});
    tabs_->addTab(Table({QStringLiteral("Файл"), QStringLiteral("Проба"), QStringLiteral("Тип"),
                         QStringLiteral("Время анализа"), QStringLiteral("SHA-256")},
                        chromatograms, tabs_),
                  QStringLiteral("Хроматограммы"));
    // The session tab appears only when a session was stored.
    if (!r.sessionJson.empty())
        tabs_->addTab(ReadOnlyText(ToQ(r.sessionJson), tabs_), QStringLiteral("Сеанс"));
    // The history tab appears only when other records share the chain, that is, when the chain has
    // more than one entry.
    if (chain.size() > 1)
        tabs_->addTab(ReadOnlyText(ChainText(chain, r.id), tabs_), QStringLiteral("Исправления"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so it closes the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);
    resize(fontMetrics().averageCharWidth() * 160, fontMetrics().height() * 40);
}

QString ArchiveRecordView::TabText(const QString& caption) const {
    // Finds the first tab with this caption. A text tab returns its text, any other tab returns
    // the caption itself, and no match returns an empty string.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == caption) {
            if (const auto* edit = qobject_cast<QPlainTextEdit*>(tabs_->widget(i)))
                return edit->toPlainText();
            return caption;
        }
    return {};
}

} // namespace talvex::gui
