/*
 * Lists the chromatogram files of one folder for the browser. A first pass collects the directory
 * entries whose names pass IsChromatogramPath. A second pass reads each passport into a FolderFile
 * and keeps the runs the filter admits; a callback can report progress and stop the scan. The list
 * comes out newest first, with equal times in name order. The other functions work on that list:
 * the distinct values offered as filter choices, the indices the filters let through, the
 * joint-run test, the shown date and the full path rebuilt from title and extension.
 */
#include "core/app/chromatogram_folder.h"

#include "core/chromatogram/chromatogram_path.h"
#include "core/chromatogram/passport.h"
#include "core/common/case_fold.h"

#include <algorithm>
#include <chrono>

namespace talvex {
namespace {

// A time that cannot be read gives 0 rather than stopping the scan. file_clock is converted to
// system_clock first, so the count is in seconds since the Unix epoch.
std::int64_t LastWriteSeconds(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    const auto written = entry.last_write_time(ec);
    if (ec)
        return 0;
    const auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// An absent filter matches every value, the empty one included; a present one needs a
// case-insensitive equal.
bool Matches(const std::optional<std::string>& wanted, const std::string& value) {
    return !wanted || EqualsIgnoringCase(*wanted, value);
}

} // namespace

std::vector<FolderFile> ScanChromatogramFolder(const std::filesystem::path& folder, RunTypeFilter filter) {
    // This callback always answers true, so the overload never returns nullopt here and the
    // dereference always finds a value.
    return *ScanChromatogramFolder(folder, filter, [](std::size_t, std::size_t) { return true; });
}

std::optional<std::vector<FolderFile>>
ScanChromatogramFolder(const std::filesystem::path& folder, RunTypeFilter filter,
                       const std::function<bool(std::size_t read, std::size_t total)>& goOn) {
    // The names first, so that the progress knows the whole; then the passports.
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // The loop ends on the first error, keeping the entries gathered so far. A folder that cannot
    // be opened sets ec at once and leaves the list empty.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // typeError is not checked: is_directory returns false when the type cannot be read, so
        // such an entry is kept and its passport read decides.
        if (IsChromatogramPath(it->path().string()) && !it->is_directory(typeError))
            entries.push_back(*it);
    }
    std::vector<FolderFile> files;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Asked before entry i is read, with i already read: three entries give (0,3), (1,3),
        // (2,3) and never (3,3). A false answer drops everything read so far.
        if (!goOn(i, entries.size()))
            return std::nullopt;
        const std::filesystem::directory_entry& entry = entries[i];
        FolderFile file;
        file.title = entry.path().stem().string();
        file.extension = entry.path().extension().string();
        CPassport passport;
        bool calibration = false;
        // When the passport cannot be read, calibration stays false: the file passes the Other
        // filter and is dropped by the Calibration filter.
        if (passport.ReadPassportFile(entry.path().string())) {
            file.sampleName = passport.sampleName;
            file.method = passport.method;
            file.samplingSite = passport.samplingSite;
            file.samplingPoint = passport.samplingPoint;
            file.time = passport.analysisTime;
            calibration = passport.calibrationFlag != 0;
        } else {
            file.sampleName = kUnreadableSample;
            file.time = LastWriteSeconds(entry);
        }
        // Worked cases: Calibration compares true with the flag, Other compares false with it, so
        // each admits one kind and Any admits both.
        if (filter == RunTypeFilter::Any || (filter == RunTypeFilter::Calibration) == calibration)
            files.push_back(std::move(file));
    }
    // The directory's own order is arbitrary; names first make the listing the same on every scan.
    std::sort(files.begin(), files.end(),
              [](const FolderFile& a, const FolderFile& b) { return a.title < b.title; });
    // stable_sort keeps the name order within equal times. For example, A(100), B(200), C(100)
    // becomes B, A, C.
    std::stable_sort(files.begin(), files.end(),
                     [](const FolderFile& a, const FolderFile& b) { return a.time > b.time; });
    return files;
}

std::vector<std::string> DistinctValues(const std::vector<FolderFile>& files,
                                        std::string FolderFile::*field) {
    std::vector<std::string> values;
    for (const FolderFile& f : files) {
        const std::string& value = f.*field;
        if (value.empty())
            continue;
        // The first spelling met is the one kept: "Gas" followed by "GAS" leaves only "Gas". Empty
        // values never become a choice.
        if (std::none_of(values.begin(), values.end(),
                         [&value](const std::string& v) { return EqualsIgnoringCase(v, value); }))
            values.push_back(value);
    }
    return values;
}

std::vector<std::size_t> FilterFolderFiles(const std::vector<FolderFile>& files,
                                           const FolderFilters& filters) {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FolderFile& f = files[i];
        // All three filters must match for an index to be kept, and the indices stay in ascending
        // order.
        if (Matches(filters.method, f.method) && Matches(filters.samplingPoint, f.samplingPoint) &&
            Matches(filters.samplingSite, f.samplingSite))
            shown.push_back(i);
    }
    return shown;
}

bool AreJointRuns(const FolderFile& a, const FolderFile& b) {
    const std::int64_t d = a.time - b.time;
    // Both bounds are strict, so the order of the arguments does not matter: 4 seconds apart
    // joins, exactly 5 does not.
    return d > -kJointRunSeconds && d < kJointRunSeconds;
}

std::string FolderFileDate(const FolderFile& file) {
    return FormatLocalTime(file.time, "%d.%m.%y");
}

std::filesystem::path FolderFilePath(const std::filesystem::path& folder, const FolderFile& file) {
    // Joins the stem and extension split off during the scan, so the file name comes back with its
    // letter case.
    return folder / (file.title + file.extension);
}

} // namespace talvex
