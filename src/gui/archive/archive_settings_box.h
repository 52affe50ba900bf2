#pragma once

#include "gui/archive/archive_settings.h"

#include <QGroupBox>
#include <QThreadPool>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talvex::gui {

// "Архив результатов" of the settings dialog: where the archive is, whether reports archive their
// calculation, whether the chromatogram files are kept, and "Проверить", which tries the archive on a
// thread of its own and says what it found.
class ArchiveSettingsBox : public QGroupBox {
    Q_OBJECT
public:
    ArchiveSettingsBox(const ArchiveSettings& settings, QWidget* parent = nullptr);
    ~ArchiveSettingsBox() override;

    ArchiveSettings Values() const;
    void Check();
    bool Checking() const { return checking_; }

    QLineEdit* UrlEdit() const { return url_; }
    QCheckBox* EnabledCheck() const { return enabled_; }
    QCheckBox* KeepFilesCheck() const { return keepFiles_; }
    QPushButton* CheckButton() const { return check_; }
    QLabel* CheckResult() const { return result_; }

signals:
    void checked(bool ok);

private:
    QLineEdit* url_ = nullptr;
    QCheckBox* enabled_ = nullptr;
    QCheckBox* keepFiles_ = nullptr;
    QPushButton* check_ = nullptr;
    QLabel* result_ = nullptr;
    bool checking_ = false;
    QThreadPool pool_; // last: waited for before the rest goes
};

// What a check of the archive at `url` finds, for the operator; false when it cannot be used.
bool CheckArchive(const std::string& url, std::string& text);

} // namespace talvex::gui
