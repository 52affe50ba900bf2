#pragma once

#include <string>

namespace talvex {
class SettingsStore;
}

namespace talvex::gui {

// How the desktop program archives its calculations, as the profile's section "archive" keeps it. Read
// once where an archive job starts and handed to it as values.
struct ArchiveSettings {
    std::string url;        // a path, `sqlite:PATH` or `postgresql://…`; empty for the default file
    bool enabled = true;    // a record with every report and on "Записать в архив"
    bool keepFiles = false; // the chromatogram files themselves too

    bool operator==(const ArchiveSettings&) const = default;
};

ArchiveSettings LoadArchiveSettings(const SettingsStore& profile);
void SaveArchiveSettings(SettingsStore& profile, const ArchiveSettings& settings);

// The archive the settings name: their URL, or the default SQLite file under $XDG_DATA_HOME.
std::string ArchiveUrl(const ArchiveSettings& settings);
// The default SQLite file's path, as the settings dialog shows it.
std::string DefaultArchiveUrl();
// Where records wait for an archive that could not take them.
std::string ArchiveSpoolFolder();

} // namespace talvex::gui
