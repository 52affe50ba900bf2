/*
 * Maps ArchiveSettings to and from the profile's archive section and resolves where the archive
 * and its spool folder are. Flags are stored as 1 or 0 and read back as true for any non-zero
 * value. A missing url reads as empty, a missing enabled as on, and a missing keepFiles as off.
 * ArchiveUrl and ArchiveSpoolFolder fall back to defaults derived from XDG_DATA_HOME and HOME.
 */
#include "gui/archive/archive_settings.h"

#include "core/archive/archive_location.h"
#include "core/common/settings_store.h"

#include <cstdlib>

namespace talvex::gui {
namespace {

constexpr const char* kSection = "archive";
constexpr const char* kKeyUrl = "url";
constexpr const char* kKeyEnabled = "enabled";
constexpr const char* kKeyKeepFiles = "keepFiles";

} // namespace

ArchiveSettings LoadArchiveSettings(const SettingsStore& profile) {
    ArchiveSettings s;
    s.url = profile.ReadString(kSection, kKeyUrl, "");
    s.enabled = profile.ReadInt(kSection, kKeyEnabled, 1) != 0;
    s.keepFiles = profile.ReadInt(kSection, kKeyKeepFiles, 0) != 0;
    return s;
}

void SaveArchiveSettings(SettingsStore& profile, const ArchiveSettings& settings) {
    profile.WriteString(kSection, kKeyUrl, settings.url);
    profile.WriteInt(kSection, kKeyEnabled, settings.enabled ? 1 : 0);
    profile.WriteInt(kSection, kKeyKeepFiles, settings.keepFiles ? 1 : 0);
}

std::string DefaultArchiveUrl() {
    return archive::DefaultArchivePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")).string();
}

std::string ArchiveUrl(const ArchiveSettings& settings) {
    // Blanks around a pasted URL are not part of it.
    const std::size_t first = settings.url.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return DefaultArchiveUrl();
    const std::size_t last = settings.url.find_last_not_of(" \t\r\n");
    return settings.url.substr(first, last - first + 1);
}

std::string ArchiveSpoolFolder() {
    return archive::DefaultSpoolFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")).string();
}

} // namespace talvex::gui
