/*
 * Builds the archive group of the settings dialog: a line edit for the archive address, two
 * checkboxes and a check button. Values() reads the widgets back into ArchiveSettings. Check()
 * takes the address on the GUI thread, runs CheckArchive on the box's own one-thread pool through
 * RunInBackground, and then shows the outcome in the label and emits checked. Editing the address
 * clears the last result, and the destructor waits for the pool so that no check is still running
 * when the box goes.
 */
#include "gui/archive/archive_settings_box.h"

#include "core/archive/archive.h"
#include "core/archive/archive_location.h"
#include "gui/archive/background.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>

namespace talvex::gui {
namespace {

// Carries the verdict and the operator's text from the worker thread back to the GUI thread as one
// value.
struct CheckOutcome {
    bool ok = false;
    std::string text;
};

} // namespace

bool CheckArchive(const std::string& url, std::string& text) {
    const archive::ArchiveLocation location = archive::ParseArchiveUrl(url);
    std::error_code ec;
    // A file location that does not exist is never opened, because opening could create it. If the
    // existence test itself fails, `ec` is swallowed, exists returns false, and the location is
    // treated as missing. PostgreSQL locations always go on to a real open.
    if (!location.postgresql && !std::filesystem::exists(location.target, ec)) {
        // A check creates nothing: the file is made by the first record.
        if (const auto fs = archive::NetworkFileSystemOf(location.target)) {
            // A missing file whose target lies on a network file system is refused with that file
            // system's own message, before any promise that it will be created.
            text = archive::NetworkArchiveRefusal(*fs);
            return false;
        }
        text = "Файл архива будет создан при первой записи: " + location.target;
        return true;
    }
    std::string error;
    // Open reports failure only through a null pointer, with the reason left in `error`.
    const std::unique_ptr<archive::Archive> opened = archive::Archive::Open(url, error);
    if (!opened) {
        text = "Архив недоступен: " + error;
        return false;
    }
    // An archive that opens but cannot be written to counts as unusable, and the check returns
    // false with the reason.
    if (opened->ReadOnly()) {
        text = "Архив открыт только для чтения: " + opened->ReadOnlyReason();
        return false;
    }
    text = "Архив доступен.";
    return true;
}

ArchiveSettingsBox::ArchiveSettingsBox(const ArchiveSettings& settings, QWidget* parent)
    : QGroupBox(QStringLiteral("Архив результатов"), parent) {
    // With one thread, checks run one at a time, in the order they were started.
    pool_.setMaxThreadCount(1);
    url_ = new QLineEdit(QString::fromStdString(settings.url), this);
    url_->setPlaceholderText(QString::fromStdString(DefaultArchiveUrl()));
    // Wide enough for about 48 average characters of the current font.
    url_->setMinimumWidth(url_->fontMetrics().averageCharWidth() * 48);
    url_->setToolTip(QStringLiteral("Путь к файлу SQLite (или sqlite:ПУТЬ) либо postgresql://…; пусто — "
                                    "файл по умолчанию"));
    enabled_ = new QCheckBox(QStringLiteral("Записывать в архив каждый отчёт"), this);
    enabled_->setChecked(settings.enabled);
    keepFiles_ = new QCheckBox(QStringLiteral("Хранить в архиве сами файлы хроматограмм"), this);
    keepFiles_->setChecked(settings.keepFiles);
    check_ = new QPushButton(QStringLiteral("Проверить"), this);
    // Keeps Enter in the dialog from pressing this button.
    check_->setAutoDefault(false);
    result_ = new QLabel(this);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Архив:"), this), 0, 0);
    layout->addWidget(url_, 0, 1);
    layout->addWidget(check_, 0, 2);
    layout->addWidget(result_, 1, 1, 1, 2);
    layout->addWidget(enabled_, 2, 0, 1, 3);
    layout->addWidget(keepFiles_, 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    connect(check_, &QPushButton::clicked, this, &ArchiveSettingsBox::Check);
    // A result shown for an earlier address must not stay next to a new one.
    connect(url_, &QLineEdit::textChanged, result_, &QLabel::clear);
}

ArchiveSettingsBox::~ArchiveSettingsBox() {
    // Blocks until any running check has finished; the worker thread itself touches only its
    // copied URL string.
    pool_.waitForDone();
}

ArchiveSettings ArchiveSettingsBox::Values() const {
    ArchiveSettings s;
    // Surrounding blanks are dropped, so an address of spaces becomes empty.
    s.url = url_->text().trimmed().toStdString();
    s.enabled = enabled_->isChecked();
    s.keepFiles = keepFiles_->isChecked();
    return s;
}

void ArchiveSettingsBox::Check() {
    // checking_ stays true, and the button stays disabled, until the done callback runs, so the
    // operator cannot start a second check meanwhile.
    checking_ = true;
    check_->setEnabled(false);
    result_->setStyleSheet(QString());
    result_->setText(QStringLiteral("Проверка…"));
    // Widgets are read here, on the GUI thread; the worker gets only this copied string.
    const std::string url = ArchiveUrl(Values());
    RunInBackground(
        pool_, this,
        [url] {
            CheckOutcome out;
            out.ok = CheckArchive(url, out.text);
            return out;
        },
        [this](CheckOutcome done) {
            checking_ = false;
            check_->setEnabled(true);
            // A failure is shown in a colored style; success restores the default style.
            result_->setStyleSheet(done.ok ? QString() : QStringLiteral("color: #b00000;"));
            result_->setText(QString::fromStdString(done.text));
            emit checked(done.ok);
        });
}

} // namespace talvex::gui
