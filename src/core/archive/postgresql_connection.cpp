/*
 * Implements the SQL connection over libpq for a PostgreSQL archive. OpenPostgresql loads libpq,
 * connects with the program's defaults and gives back a PostgresqlConnection that owns the PGconn.
 * Query rewrites `?` placeholders to `$n`, sends the parameters as text (blobs as binary) and
 * turns each result into rows typed by their column's type OID. Script runs statements without
 * parameters. Take turns every failed result into an SqlError whose kind comes from the SQLSTATE,
 * so callers can tell a lost connection, a duplicate key or a retryable conflict from other
 * errors.
 */
#include "core/archive/sql_connection.h"

#include "core/archive/libpq_library.h"

#include <charconv>
#include <stdexcept>

namespace talvex::archive {
namespace {

// Built-in PostgreSQL type OIDs as ftype reports them; columns of any other type come back as
// text.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701;

// Replaces libpq's default notice processor, which would print server notices to stderr.
void IgnoreNotice(void*, const char*) {}

// libpq error messages end with a newline, which is trimmed here for the operator's message.
std::string ErrorText(PGconn* conn) {
    std::string text = Libpq().errorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// `?` placeholders as `$1`, `$2`… (the archive's statements hold no question mark in a literal).
std::string Numbered(std::string_view sql) {
    std::string out;
    // For example, "a = ? AND b = ?" becomes "a = $1 AND b = $2".
    int n = 0;
    for (const char c : sql) {
        if (c == '?')
            out += '$' + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

int HexDigit(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : 0;
}

// Decodes bytea in hex output form, so "\x4142" gives "AB"; text without the "\x" prefix is
// returned as it is, and an odd last digit is dropped.
std::string FromByteaHex(const char* text, std::size_t size) {
    std::string out;
    if (size < 2 || text[0] != '\\' || text[1] != 'x')
        return std::string(text, size);
    out.reserve((size - 2) / 2);
    for (std::size_t i = 2; i + 1 < size; i += 2)
        out += static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
    return out;
}

class PostgresqlConnection final : public SqlConnection {
public:
    // Takes ownership of `conn`, which the destructor finishes.
    explicit PostgresqlConnection(PGconn* conn) : conn_(conn) {}
    ~PostgresqlConnection() override { Libpq().finish(conn_); }

    SqlDialect Dialect() const override { return SqlDialect::Postgresql; }

    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params) override {
        // `texts` keeps each parameter's bytes alive until execParams has read them. A null
        // parameter keeps a null pointer, and its length and format stay 0.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size());
        std::vector<int> formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const SqlValue& v = params[i];
            if (IsNull(v)) {
                values[i] = nullptr;
                continue;
            }
            texts[i] = AsText(v);
            values[i] = texts[i].c_str();
            lengths[i] = static_cast<int>(texts[i].size());
            formats[i] = std::holds_alternative<Blob>(v) ? 1 : 0;
        }
        const std::string text = Numbered(sql);
        // Null parameter types let the server infer them. The final 0 asks for text results, which
        // Take parses by column type.
        PGresult* result = Libpq().execParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr,
                                              values.data(), lengths.data(), formats.data(), 0);
        return Take(result);
    }

    // PQexec runs several semicolon-separated statements in one call and returns only the last
    // one's result.
    void Script(std::string_view sql) override { Take(Libpq().exec(conn_, std::string(sql).c_str())); }

private:
    std::vector<SqlRow> Take(PGresult* result) {
        // Frees the result on every path out of Take, including the throw below.
        struct Clear {
            PGresult* r;
            ~Clear() { Libpq().clear(r); }
        } clear{result};
        // A null result, as when libpq runs out of memory, is treated as a fatal error.
        const ExecStatusType status = result ? Libpq().resultStatus(result) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = result ? Libpq().resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
            const std::string code = state ? state : "";
            SqlError::Kind kind = SqlError::Kind::Other;
            // A lost connection is checked first. SQLSTATE class 08 is a connection exception,
            // 23505 a unique violation, and 40001 and 40P01 a serialization failure and a
            // deadlock.
            if (Libpq().status(conn_) != CONNECTION_OK || code.starts_with("08"))
                kind = SqlError::Kind::Connection;
            else if (code == "23505")
                kind = SqlError::Kind::UniqueViolation;
            else if (code == "40001" || code == "40P01")
                kind = SqlError::Kind::Busy;
            std::string what = result ? Libpq().resultErrorMessage(result) : "";
            // Without a result or its message, the connection's own error text is used.
            if (what.empty())
                what = ErrorText(conn_);
            while (!what.empty() && (what.back() == '\n' || what.back() == ' '))
                what.pop_back();
            throw SqlError(kind, what);
        }
        std::vector<SqlRow> rows;
        const int n = Libpq().ntuples(result);
        const int columns = Libpq().nfields(result);
        for (int r = 0; r < n; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c) {
                if (Libpq().getisnull(result, r, c)) {
                    row.emplace_back(std::monostate{});
                    continue;
                }
                const char* v = Libpq().getvalue(result, r, c);
                const auto size = static_cast<std::size_t>(Libpq().getlength(result, r, c));
                switch (Libpq().ftype(result, c)) {
                case kInt2:
                case kInt4:
                case kInt8: {
                    std::int64_t i = 0;
                    // A value that fails to parse leaves 0.
                    std::from_chars(v, v + size, i);
                    row.emplace_back(i);
                    break;
                }
                case kFloat4:
                case kFloat8:
                    row.emplace_back(AsReal(std::string(v, size)));
                    break;
                case kBool:
                    // PostgreSQL writes booleans in text as "t" or "f"; they are stored here as 1
                    // or 0.
                    row.emplace_back(std::int64_t{v[0] == 't' ? 1 : 0});
                    break;
                case kBytea:
                    row.emplace_back(Blob{FromByteaHex(v, size)});
                    break;
                default:
                    // Numeric, text, timestamps and other types stay strings.
                    row.emplace_back(std::string(v, size));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    PGconn* conn_;
};

} // namespace

std::unique_ptr<SqlConnection> OpenPostgresql(const std::string& conninfo) {
    // The URL (or libpq's service and environment settings when it names nothing) comes last, so that what
    // it says overrides the program's defaults.
    const char* keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname", nullptr};
    const char* values[] = {"10", "talvex", "UTF8", conninfo.c_str(), nullptr};
    // A libpq that cannot be loaded is reported as a connection error, like an unreachable server.
    try {
        Libpq();
    } catch (const std::runtime_error& e) {
        throw SqlError(SqlError::Kind::Connection, e.what());
    }
    // With expand_dbname set to 1, the dbname value may itself be a full URL or connection string.
    PGconn* conn = Libpq().connectdbParams(keys, values, 1);
    if (!conn)
        throw SqlError(SqlError::Kind::Connection, "out of memory");
    if (Libpq().status(conn) != CONNECTION_OK) {
        const std::string what = ErrorText(conn);
        // A PGconn is returned even when the connection fails, and it must still be finished.
        Libpq().finish(conn);
        throw SqlError(SqlError::Kind::Connection, what);
    }
    Libpq().setNoticeProcessor(conn, IgnoreNotice, nullptr);
    auto connection = std::make_unique<PostgresqlConnection>(conn);
    // extra_float_digits = 3 makes the server send floats with full precision for AsReal.
    connection->Script("SET client_min_messages = warning; SET extra_float_digits = 3;");
    return connection;
}

} // namespace talvex::archive
