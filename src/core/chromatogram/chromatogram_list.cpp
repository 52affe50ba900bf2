/*
 * Takes chromatogram records into the session's list, loading the file first when given a path.
 * AddLoadedChromatogram reports a failed read itself and passes a readable record to
 * AcceptChromatogram. AcceptChromatogram refuses a path already listed, a kind that cannot be
 * used, or a second record of a kind below 11. Otherwise it stamps the record with the next file
 * id and its path key, then appends it. The caller owns the id counter, which moves only on
 * acceptance, and each refusal is described in the optional skipped record.
 */
#include "core/chromatogram/chromatogram_list.h"

#include "core/common/case_fold.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace talvex {
namespace {

// "x.stg" and "./x.stg" name the same file; so do paths differing only in letter case, which the data
// system's file system does not tell apart.
std::u16string PathKey(const std::string& path) {
    std::error_code error;
    // If the absolute path cannot be formed, the path as given is folded instead, so a key always
    // exists.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return FoldCaseUtf16(path);
    return FoldCaseUtf16(absolute.lexically_normal().string());
}

bool KindTakenOnce(int kind) {
    return kind < 11;
}

// What a refused record's passport said, and why the list did not take it.
SkippedFile Describe(const COpenedChmFile& record, SkipCause cause) {
    SkippedFile file;
    file.path = record.passport.path;
    file.cause = cause;
    file.method = record.passport.method;
    file.sampleName = record.passport.sampleName;
    file.typeLabel = record.GetTypeLabel();
    return file;
}

SkipCause UnsupportedCause(const COpenedChmFile& record) {
    // Causes are checked in this order: unknown detector, detector without a role, unknown medium;
    // anything else is an unused kind.
    if (record.detector == COpenedChmFile::kDetectorUnknown)
        return SkipCause::NoDetector;
    if (record.detector == COpenedChmFile::kDetectorNoRole)
        return SkipCause::NoRole;
    if (record.medium == COpenedChmFile::kMediumUnknown)
        return SkipCause::NoMedium;
    return SkipCause::UnusedKind;
}

} // namespace

AcceptResult AcceptChromatogram(ChromatogramList& list, COpenedChmFile record, std::int32_t& nextFileId,
                                SkippedFile* skipped) {
    // The record is described while still held here, since it is moved into the list only on
    // acceptance.
    const auto refuse = [&](AcceptResult result, SkipCause cause) {
        if (skipped)
            *skipped = Describe(record, cause);
        return result;
    };
    const std::u16string key = PathKey(record.passport.path);
    if (std::any_of(list.begin(), list.end(), [&](const COpenedChmFile& e) {
            // Records that carry no stored key have theirs computed at each comparison.
            return (e.pathKey.empty() ? PathKey(e.passport.path) : e.pathKey) == key;
        }))
        return refuse(AcceptResult::DuplicatePath, SkipCause::AlreadyListed);

    // Classifies the record before its kind and typeCode are read.
    record.DetectType();
    const int kind = record.GetKind();
    if (kind < 0 || record.typeCode <= 0)
        return refuse(AcceptResult::Unsupported, UnsupportedCause(record));
    if (KindTakenOnce(kind) &&
        std::any_of(list.begin(), list.end(), [&](const COpenedChmFile& e) { return e.GetKind() == kind; }))
        return refuse(AcceptResult::KindPresent, SkipCause::KindPresent);

    // Post-increment: a counter at 7 gives the record id 7 and leaves the counter at 8.
    record.fileId = nextFileId++;
    record.pathKey = key;
    list.push_back(std::move(record));
    return AcceptResult::Accepted;
}

AcceptResult AddChromatogramFile(ChromatogramList& list, const std::string& path, std::int32_t& nextFileId,
                                 SkippedFile* skipped) {
    return AddLoadedChromatogram(list, LoadChromatogramFile(path), nextFileId, skipped);
}

LoadedChromatogram LoadChromatogramFile(const std::string& path) {
    LoadedChromatogram loaded;
    loaded.path = path;
    loaded.read = loaded.record.Load(path);
    return loaded;
}

AcceptResult AddLoadedChromatogram(ChromatogramList& list, LoadedChromatogram loaded,
                                   std::int32_t& nextFileId, SkippedFile* skipped) {
    if (!loaded.read) {
        if (skipped) {
            skipped->path = loaded.path;
            skipped->cause = SkipCause::Unreadable;
            skipped->read = std::move(loaded.read);
        }
        return AcceptResult::LoadFailed;
    }
    const AcceptResult result = AcceptChromatogram(list, std::move(loaded.record), nextFileId, skipped);
    // The operator knows the file by the path it was chosen under.
    if (skipped && result != AcceptResult::Accepted)
        skipped->path = loaded.path;
    return result;
}

} // namespace talvex
