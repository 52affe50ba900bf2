/*
 * Records a finished calculation in the archive: the session, its provenance and the extras below
 * go into one record, which StoreRecord receives with the archive address and a spool folder. The
 * outcome is reported on standard error. The exit code is 2 when the archive asks for a reason and
 * 0 otherwise, a failed store included.
 */
#include "cli/archive_run.h"

#include "core/archive/archive.h"
#include "core/archive/archive_location.h"
#include "core/archive/session_record.h"
#include "core/archive/spool.h"
#include "core/common/data_file_io.h"

#include <cstdlib>
#include <iostream>

namespace talvex::cli {

using namespace talvex::archive;

int ArchiveCalculation(const Session& session, const Provenance& provenance, const RunOptions& options,
                       const std::string& deviceName, const std::string& resultsJson, std::int64_t now) {
    RecordExtras extras;
    extras.resultsJson = resultsJson;
    extras.reason = options.archiveReason.value_or("");
    extras.deviceName = deviceName;
    extras.storeChromatograms = options.archiveKeepFiles;
    // The session file of this run, when there is one: the one saved, else the one run.
    if (const auto& file = options.saveSessionFile ? options.saveSessionFile : options.sessionFile)
        ReadFileFrom(*file, 0, extras.sessionJson, nullptr);
    const ArchiveRecord record = BuildArchiveRecord(session, provenance, extras, now);

    const std::filesystem::path spool = DefaultSpoolFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // This is called only with an archive address set, since the address is dereferenced without a
    // check.
    const StoreOutcome outcome = StoreRecord(*options.archiveUrl, spool, record);
    std::cerr << "talvex-cli: " << StoreOutcomeText(outcome);
    if (outcome.status == WriteStatus::NeedsReason) {
        std::cerr << " (--reason TEXT)\n";
        return 2;
    }
    std::cerr << '\n';
    // A failed store has already been reported above and does not change the exit code.
    if (outcome.status == WriteStatus::Failed)
        return 0;
    if (outcome.flushed.sent > 0)
        std::cerr << "talvex-cli: records sent from the spool: " << outcome.flushed.sent << '\n';
    for (const std::string& line : outcome.flushed.kept)
        std::cerr << "talvex-cli: left in the spool: " << line << '\n';
    return 0;
}

} // namespace talvex::cli
