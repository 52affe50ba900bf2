/*
 * Keeps archive records from being lost when the archive cannot take them. Each record is first
 * written as a JSON file named after its id in a spool folder, and that file is removed only after
 * an archive write reports the record Added or AlreadyPresent. StoreRecord spools the record,
 * opens the archive and writes it; when that write gets through, it drains older spooled files
 * through FlushSpool, which sends them oldest first and reports each file it leaves behind with a
 * reason. The operator's messages depend on the write status and on whether spooling worked.
 */
#include "core/archive/spool.h"

#include "core/archive/record_json.h"
#include "core/common/data_file_io.h"

#include <algorithm>

namespace talvex::archive {

std::filesystem::path SpoolFile(const std::filesystem::path& folder, const std::string& id) {
    // The id is the whole file name, so spooling the same id twice overwrites one file instead of
    // adding a second, and Unspool finds the file by the same rule.
    return folder / (id + ".json");
}

bool SpoolRecord(const std::filesystem::path& folder, const ArchiveRecord& record, std::string& error) {
    std::error_code ec;
    // create_directories also succeeds when the folder already exists, so only a real failure
    // reaches the error branch.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "папка " + folder.string() + " не создана: " + ec.message();
        return false;
    }
    // The text written here is what FlushSpool later parses back with RecordFromJson.
    return WriteFileAtomically(SpoolFile(folder, record.id), RecordToJson(record), &error);
}

void Unspool(const std::filesystem::path& folder, const std::string& id) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing; the file then stays and a
    // later flush sends it again, where AlreadyPresent removes it.
    std::filesystem::remove(SpoolFile(folder, id), ec);
}

FlushReport FlushSpool(const std::filesystem::path& folder, Archive& archive) {
    FlushReport report;
    std::error_code ec;
    // A missing or unreadable folder sets ec and yields no entries, so the report comes back
    // empty.
    std::vector<std::filesystem::directory_entry> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry);
    // Older files are sent first; files with equal write times fall back to path order, so the
    // order does not depend on directory listing order.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        std::error_code e1, e2;
        const auto ta = a.last_write_time(e1), tb = b.last_write_time(e2);
        return ta != tb ? ta < tb : a.path() < b.path();
    });
    for (const auto& entry : files) {
        const std::string name = entry.path().filename().string();
        std::string text, error;
        // An unreadable file stays in the spool and is listed in kept with its reason.
        if (!ReadFileFrom(entry.path(), 0, text, &error)) {
            report.kept.push_back(name + ": " + error);
            continue;
        }
        const std::optional<ArchiveRecord> record = RecordFromJson(text, error);
        if (!record) {
            // Left where it is for a person to look at; never deleted unseen.
            report.kept.push_back(name + ": " + error);
            continue;
        }
        // Only Added and AlreadyPresent remove the file; NeedsReason and Failed leave it in place
        // for a later flush.
        const WriteResult result = archive.Write(*record);
        switch (result.status) {
        case WriteStatus::Added:
            ++report.sent;
            Unspool(folder, record->id);
            break;
        case WriteStatus::AlreadyPresent:
            ++report.alreadyPresent;
            Unspool(folder, record->id);
            break;
        case WriteStatus::NeedsReason:
        case WriteStatus::Failed:
            report.kept.push_back(name + ": " + result.message);
            break;
        }
    }
    return report;
}

std::string NotArchivedMessage(const std::string& reason) {
    return "Результат не записан в архив: " + reason +
           ". Запись сохранена и будет отправлена при следующем подключении.";
}

StoreOutcome StoreRecord(const std::string& url, const std::filesystem::path& spool,
                         const ArchiveRecord& record, const std::function<void(Archive&)>& prepare) {
    StoreOutcome outcome;
    std::string error;
    std::string spoolError;
    // Spooling comes before the archive is opened, so the record is on disk whenever opening or
    // writing fails; spoolError only shapes the message.
    const bool spooled = SpoolRecord(spool, record, spoolError);
    std::unique_ptr<Archive> archive = Archive::Open(url, error);
    // The status stays at its default, Failed; the message tells whether a copy waits in the
    // spool.
    if (!archive) {
        outcome.message =
            spooled ? NotArchivedMessage(error)
                    : "Результат не записан в архив: " + error +
                          ". Запись не удалось сохранить для повторной отправки: " + spoolError + ".";
        return outcome;
    }
    // prepare sees the opened archive after opening and before this record's write.
    if (prepare)
        prepare(*archive);
    const WriteResult result = archive->Write(record);
    outcome.status = result.status;
    outcome.id = result.id;
    outcome.supersedes = result.supersedes;
    switch (result.status) {
    case WriteStatus::Added:
    case WriteStatus::AlreadyPresent:
        // The new record leaves the spool before the flush, so FlushSpool does not send it a
        // second time.
        Unspool(spool, record.id);
        outcome.message = result.message;
        // Waiting records are flushed only after this write has got through.
        outcome.flushed = FlushSpool(spool, *archive);
        break;
    case WriteStatus::NeedsReason:
        // Refused, not failed: nothing waits in the spool for it.
        Unspool(spool, record.id);
        outcome.message = result.message;
        break;
    // The spooled copy stays in place for the next flush.
    case WriteStatus::Failed:
        outcome.message =
            spooled ? NotArchivedMessage(result.message)
                    : "Результат не записан в архив: " + result.message +
                          ". Запись не удалось сохранить для повторной отправки: " + spoolError + ".";
        break;
    }
    return outcome;
}

std::string StoreOutcomeText(const StoreOutcome& outcome) {
    // Any outcome other than Added shows the message StoreRecord built for it.
    if (outcome.status != WriteStatus::Added)
        return outcome.message;
    // An empty supersedes gives the plain stored line; otherwise the amendment line names both the
    // new and the replaced record.
    return outcome.supersedes.empty() ? "Результат записан в архив: запись " + outcome.id + "."
                                      : "Исправление записано в архив: запись " + outcome.id +
                                            " заменяет запись " + outcome.supersedes + ".";
}

} // namespace talvex::archive
