/*
 * Keeps calculation records and control-chart data in an SQL archive, either a SQLite file or
 * PostgreSQL, through SqlConnection. Open parses the URL and opens the connection. It then checks
 * the schema version, migrates an older one and opens a newer one read-only. Every write runs
 * inside Begin/Commit/Rollback: SQLite takes its write lock at BEGIN IMMEDIATE, PostgreSQL takes a
 * transaction-level advisory lock, and busy errors are tried again up to kAttempts times. Write
 * stores a record with its chromatograms, data files, results and control rows, and may add
 * automatic phases. The query methods read records, control observations and phases back.
 */
#include "core/archive/archive.h"

#include "core/archive/archive_location.h"
#include "core/archive/schema.h"
#include "core/common/case_fold.h"
#include "core/common/utc_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace talvex::archive {
namespace {

using controlchart::ControlKind;
using controlchart::ControlMedium;
using controlchart::ControlObservation;

// The advisory lock every record write takes on PostgreSQL: writers of one archive go one at a time, so
// that two workstations amending one sample end with one chain.
constexpr std::int64_t kWriteLock = 0x544C5658'00000002LL;

// How often a write that met a busy database or a lost race is tried again.
constexpr int kAttempts = 5;

// Index 0 is the gas table and 1 the condensate table; NormTableOf chooses between them.
const char* kNormTables[] = {"TableSection7.csv", "TableSection8.csv"}; // gas, condensate

// Any medium other than Gas maps to the condensate table.
std::string NormTableOf(ControlMedium medium) {
    return kNormTables[medium == ControlMedium::Gas ? 0 : 1];
}

// The named wrappers make the type of each bound parameter visible at the call sites.
SqlValue Int(std::int64_t v) {
    return v;
}

SqlValue Text(const std::string& v) {
    return v;
}

// The inverse of KindName: any other text gives nullopt, which Show replaces with Okp.
std::optional<ControlKind> KindFrom(const std::string& s) {
    if (s == "okp")
        return ControlKind::Okp;
    if (s == "oke")
        return ControlKind::Oke;
    return std::nullopt;
}

std::optional<ControlMedium> MediumFrom(const std::string& s) {
    if (s == "gas")
        return ControlMedium::Gas;
    if (s == "condensate")
        return ControlMedium::Condensate;
    return std::nullopt;
}

// Quotes the schema version found and the one this program knows; it becomes readOnlyReason_, the
// text every later write reports.
std::string NewerSchemaMessage(int found) {
    return "Архив создан более новой версией программы (схема " + std::to_string(found) +
           ", эта программа знает схему " + std::to_string(kArchiveSchemaVersion) +
           "); он открыт только для чтения.";
}

// NaN never equals itself, so two missing values count as the same; used when comparing certified
// values.
bool SameReal(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Rows of one table inserted many to a statement: one round trip to the server per batch, not per row.
class RowInserter {
public:
    // `head` is the INSERT with its column list but without VALUES. `columns` must equal the
    // length of every row given to Add, or the placeholders and parameters disagree.
    RowInserter(SqlConnection& db, std::string head, std::size_t columns)
        : db_(db), head_(std::move(head)), columns_(columns) {}
    ~RowInserter() = default;

    // Values are appended to one flat parameter list. The 64th row sends the batch at once.
    void Add(std::vector<SqlValue> row) {
        for (SqlValue& v : row)
            params_.push_back(std::move(v));
        if (++rows_ == kBatch)
            Flush();
    }

    // Must be called after the last Add: the destructor does not flush, so a trailing batch of
    // fewer than 64 rows is written only here. The row group "(?, ?, ?)" is built once and
    // repeated: two rows of three columns give "VALUES (?, ?, ?), (?, ?, ?)" with six parameters.
    void Flush() {
        if (rows_ == 0)
            return;
        std::string one = "(";
        for (std::size_t c = 0; c < columns_; ++c)
            one += c ? ", ?" : "?";
        one += ')';
        std::string sql = head_ + " VALUES ";
        for (std::size_t r = 0; r < rows_; ++r)
            sql += (r ? ", " : "") + one;
        // If Query throws, params_ and rows_ are left as they were; the surrounding transaction is
        // rolled back by the caller.
        db_.Query(sql, params_);
        params_.clear();
        rows_ = 0;
    }

private:
    static constexpr std::size_t kBatch = 64;
    SqlConnection& db_;
    std::string head_;
    std::size_t columns_;
    std::vector<SqlValue> params_;
    std::size_t rows_ = 0;
};

constexpr const char* kControlInsert = "INSERT INTO control_rows (record_id, kind, medium, list, component, "
                                       "at_time, sample, measured, reference, "
                                       "difference, limit_value, norm_low, norm_high, imported)";
// Must equal the number of names in kControlInsert and the number of values ControlValues returns.
constexpr std::size_t kControlColumns = 14;

// An empty recordId also sets imported to 1, so imported rows carry no record. NaN bounds go
// through Real, like every measured value.
std::vector<SqlValue> ControlValues(const ControlObservation& o, const std::string& recordId, double normLow,
                                    double normHigh) {
    return {TextOrNull(recordId),
            Text(KindName(o.key.kind)),
            Text(MediumName(o.key.medium)),
            Text(o.key.list),
            Text(o.key.component),
            Int(o.time),
            Text(o.sample),
            Real(o.measured),
            Real(o.reference),
            Real(o.difference),
            Real(o.limit),
            Real(normLow),
            Real(normHigh),
            Int(recordId.empty() ? 1 : 0)};
}

} // namespace

// Any kind other than Okp is named "oke". These names are what control_rows and phases store, and
// what KindFrom and MediumFrom read back.
const char* KindName(ControlKind kind) {
    return kind == ControlKind::Okp ? "okp" : "oke";
}

const char* MediumName(ControlMedium medium) {
    return medium == ControlMedium::Gas ? "gas" : "condensate";
}

// The buffer is zero-filled and gethostname is given one byte less, so the name stays terminated
// even when cut short. With no passwd entry, the numeric uid stands in for the user name.
Writer ThisWriter() {
    Writer w;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) == 0)
        w.host = name;
    if (const passwd* pw = getpwuid(getuid()))
        w.user = pw->pw_name;
    else
        w.user = std::to_string(getuid());
    return w;
}

// readOnlyReason_ is the text that Transaction and Write report when ReadOnly() holds.
Archive::Archive(std::unique_ptr<SqlConnection> db, std::string readOnlyReason)
    : db_(std::move(db)), readOnlyReason_(std::move(readOnlyReason)), writer_(ThisWriter()) {}

Archive::~Archive() = default;

// Only a busy error is tried again, after 50, 100, 150 and 200 ms; the fifth busy error, or any
// other SqlError, ends with the message. Refusals found by OpenOnce's own checks come back as
// nullptr without an exception.
std::unique_ptr<Archive> Archive::Open(const std::string& url, std::string& error) {
    const ArchiveLocation where = ParseArchiveUrl(url);
    for (int attempt = 1;; ++attempt) {
        try {
            return OpenOnce(where, error);
        } catch (const SqlError& e) {
            // Workstations creating or migrating one new archive at the same moment may find its file
            // busy beyond the wait for locks (SQLite switching the file to its write-ahead log): tried again.
            if (e.kind() == SqlError::Kind::Busy && attempt < kAttempts) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
                continue;
            }
            error = "Архив " + (where.postgresql ? std::string("PostgreSQL") : where.target) +
                    " недоступен: " + e.what();
            return nullptr;
        }
    }
}

// A PostgreSQL target is passed straight on. A SQLite target must be named and must not lie on a
// network file system. Its parent directories are created first, and errors from creating them are
// ignored here.
std::unique_ptr<Archive> Archive::OpenOnce(const ArchiveLocation& where, std::string& error) {
    std::unique_ptr<SqlConnection> db;
    if (where.postgresql) {
        db = OpenPostgresql(where.target);
    } else {
        if (where.target.empty()) {
            error = "Не указан файл архива.";
            return nullptr;
        }
        const std::filesystem::path path(where.target);
        if (const std::optional<std::string> fs = NetworkFileSystemOf(path)) {
            error = NetworkArchiveRefusal(*fs);
            return nullptr;
        }
        std::error_code ec;
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path(), ec);
        db = OpenSqlite(where.target, false);
    }
    // A newer schema is not migrated: the archive opens, but read-only.
    const int found = SchemaVersion(*db);
    if (found > kArchiveSchemaVersion)
        return std::unique_ptr<Archive>(new Archive(std::move(db), NewerSchemaMessage(found)));
    if (found < kArchiveSchemaVersion) {
        // Migrate returns the version it found when it ran; if another workstation has already
        // gone past this program's schema, the archive is opened read-only as well.
        const int before = Migrate(*db, kArchiveSchemaVersion);
        // Another workstation may have migrated further in the meantime.
        if (before > kArchiveSchemaVersion)
            return std::unique_ptr<Archive>(new Archive(std::move(db), NewerSchemaMessage(before)));
    }
    return std::unique_ptr<Archive>(new Archive(std::move(db), {}));
}

// BEGIN IMMEDIATE takes SQLite's write lock at the start, so a busy database fails here and not
// halfway through the body. On PostgreSQL the advisory lock is held until commit or rollback.
void Archive::Begin() {
    if (db_->Dialect() == SqlDialect::Sqlite) {
        db_->Script("BEGIN IMMEDIATE");
    } else {
        db_->Script("BEGIN");
        db_->Query("SELECT pg_advisory_xact_lock(?)", {Int(kWriteLock)});
    }
}

void Archive::Commit() {
    db_->Script("COMMIT");
}

// An error from ROLLBACK is swallowed, so the SqlError that caused the rollback stays the one
// reported.
void Archive::Rollback() {
    try {
        db_->Script("ROLLBACK");
    } catch (const SqlError&) {
        // The transaction is gone with the connection; nothing was committed.
    }
}

// Writes one audit row inside the caller's transaction, naming this process's OS user and host.
void Archive::Audit(const std::string& action, const std::string& subject) {
    db_->Query("INSERT INTO audit (action, subject, os_user, host) VALUES (?, ?, ?, ?)",
               {Text(action), Text(subject), Text(writer_.user), Text(writer_.host)});
}

// The body signals failure by throwing SqlError. On a busy error the whole body runs again in a
// new transaction, so it must give the same writes when repeated.
bool Archive::Transaction(const std::function<void()>& body, std::string& error) {
    if (ReadOnly()) {
        error = readOnlyReason_;
        return false;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            Begin();
            body();
            Commit();
            return true;
        } catch (const SqlError& e) {
            Rollback();
            // Busy errors here are tried again at once, with no pause between attempts.
            if (e.kind() == SqlError::Kind::Busy && attempt < kAttempts)
                continue;
            error = e.what();
            return false;
        }
    }
}

// Refuses a SQLite path that does not exist before calling Open, and prefixes Open's own refusal
// with the same wording.
std::unique_ptr<Archive> Archive::OpenExisting(const std::string& url, std::string& error) {
    const ArchiveLocation location = ParseArchiveUrl(url);
    std::error_code ec;
    if (!location.postgresql && !std::filesystem::exists(location.target, ec)) {
        error = "архив недоступен: файл " + location.target + " не найден";
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<Archive> opened = Open(url, reason);
    if (!opened)
        error = "архив недоступен: " + reason;
    return opened;
}

WriteResult Archive::Write(const ArchiveRecord& record) {
    WriteResult result;
    if (ReadOnly()) {
        result.message = readOnlyReason_;
        return result;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            Begin();
            // A record with the same fingerprint means this result is already stored: nothing is
            // written, and the existing id and time are returned.
            const auto same = db_->Query("SELECT id, created_at FROM records WHERE fingerprint = ?",
                                         {Text(record.fingerprint)});
            if (!same.empty()) {
                Rollback();
                result.status = WriteStatus::AlreadyPresent;
                result.id = AsText(same[0][0]);
                result.message = "Результат уже в архиве: запись " + result.id + " от " +
                                 FormatUtcTime(AsInt(same[0][1])) + ".";
                return result;
            }
            // A current record that shares a chromatogram with this one is amended by it.
            std::string shared;
            std::vector<SqlValue> digests;
            // Only chromatograms that carry a digest take part in finding a record to amend.
            for (const ArchiveChromatogram& c : record.chromatograms)
                if (!c.sha256.empty())
                    digests.push_back(Text(c.sha256));
            // One placeholder per digest: three digests give "IN (?, ?, ?)".
            if (!digests.empty()) {
                std::string marks;
                for (std::size_t i = 0; i < digests.size(); ++i)
                    marks += i ? ", ?" : "?";
                // Picks the newest record, by seq, that shares a digest and is not yet superseded,
                // so an amendment always continues the head of a chain.
                const auto rows = db_->Query("SELECT r.id FROM records r JOIN record_chromatograms c ON "
                                             "c.record_id = r.id WHERE c.sha256 IN (" +
                                                 marks +
                                                 ") AND NOT EXISTS (SELECT 1 FROM records s WHERE "
                                                 "s.supersedes = r.id) ORDER BY r.seq DESC "
                                                 "LIMIT 1",
                                             digests);
                if (!rows.empty())
                    shared = AsText(rows[0][0]);
            }
            // An amendment needs a reason. NeedsReason comes back with supersedes set, so the
            // caller can ask for a reason and write again.
            if (!shared.empty() && record.reason.empty()) {
                Rollback();
                result.status = WriteStatus::NeedsReason;
                result.supersedes = shared;
                result.message =
                    "Расчёт исправляет запись архива " + shared +
                    " (общая хроматограмма, другие исходные данные): укажите причину исправления.";
                return result;
            }
            // The next seq is computed inside the locked transaction. A clash on a unique value is
            // caught below as UniqueViolation and tried again.
            const std::int64_t seq =
                AsInt(db_->Query("SELECT COALESCE(MAX(seq), 0) + 1 FROM records").at(0).at(0));
            db_->Query(
                "INSERT INTO records (id, seq, created_at, host, os_user, program_version, schema_version, "
                "fingerprint, sample, supersedes, reason, settings, degassing, log, results_json, "
                "session_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {Text(record.id), Int(seq), Int(record.createdAt), Text(record.host), Text(record.user),
                 Text(record.programVersion), Int(record.schemaVersion), Text(record.fingerprint),
                 Text(record.sample), TextOrNull(shared), TextOrNull(record.reason),
                 Text(record.settingsJson), Text(record.degassingJson), Text(record.log),
                 Text(record.resultsJson), TextOrNull(record.sessionJson)});
            // pos records the order within each child table, starting at 0 for each one; Show
            // reads the rows back ORDER BY pos.
            std::int64_t pos = 0;
            RowInserter chromatograms(
                *db_,
                "INSERT INTO record_chromatograms (record_id, pos, path, sha256, sample_name, "
                "method, analysis_time, role, role_code, detector, medium, analysis_no)",
                12);
            for (const ArchiveChromatogram& c : record.chromatograms)
                chromatograms.Add({Text(record.id), Int(pos++), Text(c.path), TextOrNull(c.sha256),
                                   Text(c.sampleName), Text(c.method), Int(c.analysisTime), Text(c.role),
                                   Int(c.roleCode), Int(c.detector), Int(c.medium), Int(c.analysisNo)});
            chromatograms.Flush();
            pos = 0;
            // Content is stored once per digest and shared by every record that names it. ON
            // CONFLICT DO NOTHING covers a concurrent insert between the check and the insert.
            for (const ArchiveDataFile& d : record.dataFiles) {
                // The content goes over the wire only when the archive does not hold it yet.
                if (!d.sha256.empty() &&
                    db_->Query("SELECT 1 FROM data_files WHERE sha256 = ?", {Text(d.sha256)}).empty())
                    db_->Query(
                        "INSERT INTO data_files (sha256, content) VALUES (?, ?) ON CONFLICT DO NOTHING",
                        {Text(d.sha256), Blob{d.content}});
                // A file without a digest is still listed with the record, with a NULL sha256 and
                // no stored content.
                db_->Query("INSERT INTO record_data_files (record_id, pos, name, sha256) VALUES (?, ?, ?, ?)",
                           {Text(record.id), Int(pos++), Text(d.name), TextOrNull(d.sha256)});
            }
            // Chromatogram contents are stored by digest only; the record is linked to them
            // through the sha256 column of record_chromatograms.
            for (const ArchiveDataFile& f : record.chromatogramFiles)
                if (!f.sha256.empty() &&
                    db_->Query("SELECT 1 FROM chromatogram_files WHERE sha256 = ?", {Text(f.sha256)}).empty())
                    db_->Query("INSERT INTO chromatogram_files (sha256, content) VALUES (?, ?)",
                               {Text(f.sha256), Blob{f.content}});
            pos = 0;
            RowInserter results(
                *db_,
                "INSERT INTO result_rows (record_id, pos, result_table, name, value, discrepancy, "
                "within_limit)",
                7);
            for (const ArchiveResultRow& r : record.results)
                results.Add({Text(record.id), Int(pos++), Text(r.table), Text(r.name), Real(r.value),
                             Real(r.discrepancy),
                             r.withinLimit ? SqlValue(Int(*r.withinLimit ? 1 : 0)) : SqlValue()});
            results.Flush();
            // Runs before this record's control rows are inserted, so the look-back queries see
            // only earlier data.
            AddAutomaticPhases(record);
            RowInserter controls(*db_, kControlInsert, kControlColumns);
            for (const ArchiveControlRow& c : record.controls)
                controls.Add(ControlValues(c.observation, record.id, c.normLow, c.normHigh));
            controls.Flush();
            // The audit subject of an amendment reads, for example, "R2 supersedes R1: " followed
            // by the reason.
            Audit(shared.empty() ? "record" : "amendment",
                  shared.empty() ? record.id : record.id + " supersedes " + shared + ": " + record.reason);
            // beforeCommit_ runs last inside the transaction; a SqlError thrown from it rolls the
            // whole record back.
            if (beforeCommit_)
                beforeCommit_();
            Commit();
            result.status = WriteStatus::Added;
            result.id = record.id;
            result.supersedes = shared;
            return result;
        } catch (const SqlError& e) {
            Rollback();
            // A UniqueViolation means a concurrent writer won a race; the whole record is written
            // again, and the fingerprint check runs first.
            if ((e.kind() == SqlError::Kind::Busy || e.kind() == SqlError::Kind::UniqueViolation) &&
                attempt < kAttempts)
                continue;
            result.status = WriteStatus::Failed;
            result.message = e.what();
            return result;
        }
    }
}

// A record whose norm table differs from the one the previous record of the same control kind and medium
// used starts a phase of every series of that kind and medium; a certified value (the ОКЭ reference) that
// differs from the series' previous one starts a phase of that series.
void Archive::AddAutomaticPhases(const ArchiveRecord& record) {
    // `seen` limits the norm-table check to the first row of each kind and medium pair;
    // `seriesSeen` limits the certified-value check to the first row of each series.
    std::set<std::pair<ControlKind, ControlMedium>> seen;
    std::set<std::string> seriesSeen;
    for (const ArchiveControlRow& row : record.controls) {
        const ControlObservation& o = row.observation;
        const std::string kind = KindName(o.key.kind), medium = MediumName(o.key.medium);
        if (seen.insert({o.key.kind, o.key.medium}).second) {
            // The digest of the norm table this record carries. It stays empty when the record has
            // no such file, and then any earlier digest differs from it.
            std::string digest;
            for (const ArchiveDataFile& d : record.dataFiles)
                if (d.name == NormTableOf(o.key.medium))
                    digest = d.sha256;
            // This record's own row is already in records, but its control rows are not, so the
            // EXISTS leaves it out. The query finds the newest earlier record with control rows of
            // this kind and medium.
            const auto previous = db_->Query(
                "SELECT d.sha256 FROM records r JOIN record_data_files d ON d.record_id = r.id AND d.name = "
                "? "
                "WHERE EXISTS (SELECT 1 FROM control_rows c WHERE c.record_id = r.id AND c.kind = ? AND "
                "c.medium = ?) ORDER BY r.seq DESC LIMIT 1",
                {Text(NormTableOf(o.key.medium)), Text(kind), Text(medium)});
            // The phase starts at the time of the first observation of that kind and medium. A
            // NULL component makes it apply to every series of the pair.
            if (!previous.empty() && AsText(previous[0][0]) != digest)
                db_->Query("INSERT INTO phases (kind, medium, component, from_time, reason, automatic) "
                           "VALUES (?, ?, NULL, ?, ?, 1)",
                           {Text(kind), Text(medium), Int(o.time),
                            Text("Изменилась таблица нормативов " + NormTableOf(o.key.medium))});
        }
        // Only OKE rows with a reference take part, once per series. The key is medium, list and
        // component joined by newlines; kind is always Oke here.
        if (o.key.kind != ControlKind::Oke || std::isnan(o.reference) ||
            !seriesSeen.insert(medium + '\n' + o.key.list + '\n' + o.key.component).second)
            continue;
        // Imported rows and rows without a reference are not compared; the newest stored row by
        // seq gives the previous certified value.
        const auto previous = db_->Query(
            "SELECT reference FROM control_rows WHERE kind = ? AND medium = ? AND list = ? AND component = ? "
            "AND imported = 0 AND reference IS NOT NULL ORDER BY seq DESC LIMIT 1",
            {Text(kind), Text(medium), Text(o.key.list), Text(o.key.component)});
        if (!previous.empty() && !SameReal(AsReal(previous[0][0]), o.reference))
            db_->Query("INSERT INTO phases (kind, medium, component, from_time, reason, automatic) "
                       "VALUES (?, ?, ?, ?, ?, 1)",
                       {Text(kind), Text(medium), Text(o.key.component), Int(o.time),
                        Text("Изменилось аттестованное значение: " + AsText(previous[0][0]) + " → " +
                             AsText(SqlValue(o.reference)))});
    }
}

// Dates, detector, medium and currency are filtered in SQL. The sample text is filtered afterwards
// on case-folded UTF-16 as a substring: "gas" matches "Natural GAS-3".
std::optional<std::vector<RecordSummary>> Archive::List(const ListQuery& query, std::string& error) {
    try {
        std::string sql =
            "SELECT r.id, r.created_at, r.sample, r.supersedes, r.reason, r.fingerprint, "
            "NOT EXISTS (SELECT 1 FROM records s WHERE s.supersedes = r.id) FROM records r WHERE 1 = 1";
        std::vector<SqlValue> params;
        if (query.from) {
            sql += " AND r.created_at >= ?";
            params.push_back(Int(*query.from));
        }
        if (query.to) {
            sql += " AND r.created_at <= ?";
            params.push_back(Int(*query.to));
        }
        // Each filter keeps a record when at least one of its chromatograms has that detector or
        // medium.
        for (const auto& [column, value] :
             {std::pair{"detector", query.detector}, std::pair{"medium", query.medium}})
            if (value) {
                sql +=
                    std::string(
                        " AND EXISTS (SELECT 1 FROM record_chromatograms c WHERE c.record_id = r.id AND c.") +
                    column + " = ?)";
                params.push_back(Int(*value));
            }
        if (!query.all)
            sql += " AND NOT EXISTS (SELECT 1 FROM records s WHERE s.supersedes = r.id)";
        sql += " ORDER BY r.seq";
        const std::u16string needle = query.sample ? FoldCaseUtf16(*query.sample) : std::u16string();
        std::vector<RecordSummary> out;
        for (const SqlRow& row : db_->Query(sql, params)) {
            // The values follow the field order of RecordSummary, not the SELECT order: row[6],
            // the "not superseded" flag, comes fourth.
            RecordSummary s{AsText(row[0]), AsInt(row[1]),  AsText(row[2]), AsInt(row[6]) != 0,
                            AsText(row[3]), AsText(row[4]), AsText(row[5])};
            if (query.sample && FoldCaseUtf16(s.sample).find(needle) == std::u16string::npos)
                continue;
            out.push_back(std::move(s));
        }
        return out;
    } catch (const SqlError& e) {
        error = e.what();
        return std::nullopt;
    }
}

// nullopt with an empty error means no record has this id; nullopt with text means the database
// failed.
std::optional<StoredRecord> Archive::Show(const std::string& id, std::string& error) {
    error.clear();
    try {
        const auto rows = db_->Query(
            "SELECT id, created_at, host, os_user, program_version, schema_version, fingerprint, sample, "
            "supersedes, reason, settings, degassing, log, results_json, session_json, "
            "NOT EXISTS (SELECT 1 FROM records s WHERE s.supersedes = r.id) FROM records r WHERE id = ?",
            {Text(id)});
        if (rows.empty())
            return std::nullopt;
        const SqlRow& row = rows[0];
        StoredRecord out;
        ArchiveRecord& r = out.record;
        r.id = AsText(row[0]);
        r.createdAt = AsInt(row[1]);
        r.host = AsText(row[2]);
        r.user = AsText(row[3]);
        r.programVersion = AsText(row[4]);
        r.schemaVersion = static_cast<int>(AsInt(row[5]));
        r.fingerprint = AsText(row[6]);
        r.sample = AsText(row[7]);
        out.supersedes = AsText(row[8]);
        r.reason = AsText(row[9]);
        r.settingsJson = AsText(row[10]);
        r.degassingJson = AsText(row[11]);
        r.log = AsText(row[12]);
        r.resultsJson = AsText(row[13]);
        r.sessionJson = AsText(row[14]);
        out.current = AsInt(row[15]) != 0;
        for (const SqlRow& c :
             db_->Query("SELECT path, sha256, sample_name, method, analysis_time, role, "
                        "role_code, detector, medium, analysis_no FROM record_chromatograms "
                        "WHERE record_id = ? ORDER BY pos",
                        {Text(id)}))
            r.chromatograms.push_back(
                {AsText(c[0]), AsText(c[1]), AsText(c[2]), AsText(c[3]), AsInt(c[4]), AsText(c[5]),
                 static_cast<std::int32_t>(AsInt(c[6])), static_cast<std::int32_t>(AsInt(c[7])),
                 static_cast<std::int32_t>(AsInt(c[8])), static_cast<std::int32_t>(AsInt(c[9]))});
        // The LEFT JOIN keeps an entry whose content is not stored; its content is then read from
        // NULL.
        for (const SqlRow& d :
             db_->Query("SELECT f.name, f.sha256, c.content FROM record_data_files f LEFT JOIN "
                        "data_files c ON c.sha256 = f.sha256 WHERE f.record_id = ? ORDER BY f.pos",
                        {Text(id)}))
            r.dataFiles.push_back({AsText(d[0]), AsText(d[1]), AsText(d[2])});
        // A NULL within_limit becomes an empty optional, matching how Write stores an empty one.
        for (const SqlRow& x : db_->Query("SELECT result_table, name, value, discrepancy, within_limit FROM "
                                          "result_rows WHERE record_id = ? ORDER BY pos",
                                          {Text(id)}))
            r.results.push_back(
                {AsText(x[0]), AsText(x[1]), AsReal(x[2]), AsReal(x[3]),
                 IsNull(x[4]) ? std::optional<bool>() : std::optional<bool>(AsInt(x[4]) != 0)});
        for (const SqlRow& c :
             db_->Query("SELECT kind, medium, list, component, at_time, seq, sample, measured, "
                        "reference, difference, limit_value, norm_low, norm_high FROM "
                        "control_rows WHERE record_id = ? ORDER BY seq",
                        {Text(id)})) {
            ArchiveControlRow row;
            ControlObservation& o = row.observation;
            // Text the enums do not know falls back to Okp and Gas.
            o.key = {KindFrom(AsText(c[0])).value_or(ControlKind::Okp),
                     MediumFrom(AsText(c[1])).value_or(ControlMedium::Gas), AsText(c[2]), AsText(c[3])};
            o.time = AsInt(c[4]);
            // order is the row's seq, the number ExcludePoint takes.
            o.order = AsInt(c[5]);
            o.sample = AsText(c[6]);
            o.measured = AsReal(c[7]);
            o.reference = AsReal(c[8]);
            o.difference = AsReal(c[9]);
            o.limit = AsReal(c[10]);
            o.record = id;
            row.normLow = AsReal(c[11]);
            row.normHigh = AsReal(c[12]);
            r.controls.push_back(std::move(row));
        }
        return out;
    } catch (const SqlError& e) {
        error = e.what();
        return std::nullopt;
    }
}

// nullopt with an empty error means no stored content for this digest.
std::optional<std::string> Archive::ChromatogramFile(const std::string& sha256, std::string& error) {
    error.clear();
    try {
        const auto rows =
            db_->Query("SELECT content FROM chromatogram_files WHERE sha256 = ?", {Text(sha256)});
        if (rows.empty())
            return std::nullopt;
        return AsText(rows[0][0]);
    } catch (const SqlError& e) {
        error = e.what();
        return std::nullopt;
    }
}

// Imported observations get no record id, which marks them imported, and NaN norm bounds; the rows
// go in one transaction with one audit row for them all.
bool Archive::ImportControls(const std::vector<ControlObservation>& points, std::string& error) {
    return Transaction(
        [&] {
            RowInserter rows(*db_, kControlInsert, kControlColumns);
            for (const ControlObservation& o : points)
                rows.Add(ControlValues(o, {}, std::nan(""), std::nan("")));
            rows.Flush();
            Audit("import", std::to_string(points.size()) + " control results");
        },
        error);
}

// An absent component is stored as NULL, and Phases then applies the phase to every component of
// the kind and medium.
bool Archive::AddPhase(ControlKind kind, ControlMedium medium, const std::optional<std::string>& component,
                       std::int64_t from, const std::string& reason, std::string& error) {
    return Transaction(
        [&] {
            db_->Query("INSERT INTO phases (kind, medium, component, from_time, reason, automatic) "
                       "VALUES (?, ?, ?, ?, ?, 0)",
                       {Text(KindName(kind)), Text(MediumName(medium)),
                        component ? SqlValue(Text(*component)) : SqlValue(), Int(from), Text(reason)});
            Audit("phase", std::string(KindName(kind)) + " " + MediumName(medium) + " " +
                               component.value_or("*") + " from " + FormatUtcTime(from) + ": " + reason);
        },
        error);
}

// `order` is a control_rows seq. A point may gain several exclusions; Observations reports the
// smallest reason.
bool Archive::ExcludePoint(std::int64_t order, const std::string& reason, std::string& error) {
    return Transaction(
        [&] {
            db_->Query("INSERT INTO exclusions (control_seq, reason) VALUES (?, ?)",
                       {Int(order), Text(reason)});
            Audit("exclusion", std::to_string(order) + ": " + reason);
        },
        error);
}

std::optional<std::vector<std::string>> Archive::SeriesComponents(ControlKind kind, ControlMedium medium,
                                                                  const std::string& list,
                                                                  std::string& error) {
    error.clear();
    try {
        std::vector<std::string> out;
        // Series are matched by kind, medium and list exactly; names come back once each.
        for (const SqlRow& row : db_->Query("SELECT DISTINCT component FROM control_rows WHERE kind = ? AND "
                                            "medium = ? AND list = ?",
                                            {Text(KindName(kind)), Text(MediumName(medium)), Text(list)}))
            out.push_back(AsText(row[0]));
        // Sorted here: PostgreSQL would order by the database's collation.
        std::sort(out.begin(), out.end());
        return out;
    } catch (const SqlError& e) {
        error = e.what();
        return std::nullopt;
    }
}

// A failure is recorded in lastError_ and gives an empty list, so an empty result is told apart
// only by checking lastError_.
std::vector<ControlObservation> Archive::Observations(const controlchart::SeriesQuery& query) {
    std::string sql = "SELECT c.seq, c.at_time, c.sample, c.measured, c.reference, c.difference, "
                      "c.limit_value, c.record_id, "
                      "c.imported, (SELECT MIN(e.reason) FROM exclusions e WHERE e.control_seq = c.seq) FROM "
                      "control_rows c "
                      "WHERE c.kind = ? AND c.medium = ? AND c.list = ? AND c.component = ?";
    std::vector<SqlValue> params{Text(KindName(query.key.kind)), Text(MediumName(query.key.medium)),
                                 Text(query.key.list), Text(query.key.component)};
    if (query.from) {
        sql += " AND c.at_time >= ?";
        params.push_back(Int(*query.from));
    }
    if (query.to) {
        sql += " AND c.at_time <= ?";
        params.push_back(Int(*query.to));
    }
    // Imported rows have no record and are always kept; rows of a superseded record are dropped
    // unless includeSuperseded is set.
    if (!query.includeSuperseded)
        sql += " AND (c.record_id IS NULL OR NOT EXISTS (SELECT 1 FROM records s WHERE s.supersedes = "
               "c.record_id))";
    sql += " ORDER BY c.at_time, c.seq";
    std::vector<ControlObservation> out;
    lastError_.clear();
    try {
        for (const SqlRow& row : db_->Query(sql, params)) {
            ControlObservation o;
            o.key = query.key;
            o.order = AsInt(row[0]);
            o.time = AsInt(row[1]);
            o.sample = AsText(row[2]);
            o.measured = AsReal(row[3]);
            o.reference = AsReal(row[4]);
            o.difference = AsReal(row[5]);
            o.limit = AsReal(row[6]);
            o.record = AsText(row[7]);
            o.imported = AsInt(row[8]) != 0;
            // A point counts as excluded when any exclusion row names its seq.
            o.excluded = !IsNull(row[9]);
            o.exclusionReason = AsText(row[9]);
            out.push_back(std::move(o));
        }
    } catch (const SqlError& e) {
        lastError_ = e.what();
        out.clear();
    }
    return out;
}

// Returns the phases of the whole kind and medium (NULL component) together with the component's
// own, ordered by start time and then by insertion. Errors go to lastError_ and give an empty
// list.
std::vector<controlchart::PhaseStart> Archive::Phases(const controlchart::SeriesKey& key) {
    std::vector<controlchart::PhaseStart> out;
    lastError_.clear();
    try {
        for (const SqlRow& row :
             db_->Query("SELECT from_time, reason FROM phases WHERE kind = ? AND medium = ? AND "
                        "(component IS NULL OR component = ?) ORDER BY from_time, seq",
                        {Text(KindName(key.kind)), Text(MediumName(key.medium)), Text(key.component)}))
            out.push_back({AsInt(row[0]), AsText(row[1])});
    } catch (const SqlError& e) {
        lastError_ = e.what();
        out.clear();
    }
    return out;
}

} // namespace talvex::archive
