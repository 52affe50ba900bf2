// Reading ANDI/AIA chromatography files through netCDF's in-memory open: the file is read whole under a
// shared lock, so every size the file claims can be checked against the bytes it really holds before
// anything is allocated for it.
#include "core/chromatogram/andi_file.h"

#include "core/chromatogram/andi_layout.h"
#include "core/chromatogram/andi_names.h"
#include "core/common/text_codec.h"

#include "core/chromatogram/netcdf_library.h"
#include <unicode/ustring.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace talvex {
namespace {

using namespace andi;

// A refusal with its reason; caught at the entry points and turned into the result.
struct Refusal : std::runtime_error {
    // Guarded catches this type first and turns problem, message and part into
    // ReadResult::Failure.
    Refusal(ReadProblem problem, std::string part, const std::string& detail)
        : std::runtime_error(detail), problem(problem), part(std::move(part)) {}
    ReadProblem problem;
    std::string part; // the field that is wrong
};

// The file is damaged: `part` (a variable, attribute or dimension of the file) is wrong.
[[noreturn]] void Refuse(const std::string& part, const std::string& detail) {
    // Refuse always marks the file Damaged and names a part; RefuseFile leaves part empty and lets
    // the caller choose the problem (NotChromatogram, Unreadable, Missing or Held).
    throw Refusal(ReadProblem::Damaged, part, detail);
}

[[noreturn]] void RefuseFile(ReadProblem problem, const std::string& detail) {
    throw Refusal(problem, {}, detail);
}

// Used as the part when the fault lies in the header itself rather than in one variable.
constexpr const char* kHeader = "netCDF header";

// Only these ten types count as numbers: NC_CHAR, NC_STRING and every other type are rejected by
// FindNumber and NumberAttribute.
bool IsNumeric(nc_type t) {
    switch (t) {
    case NC_BYTE:
    case NC_UBYTE:
    case NC_SHORT:
    case NC_USHORT:
    case NC_INT:
    case NC_UINT:
    case NC_INT64:
    case NC_UINT64:
    case NC_FLOAT:
    case NC_DOUBLE:
        return true;
    default:
        return false;
    }
}

// Texts are UTF-8 when they are valid UTF-8, else the laboratory's Windows-1251; trailing NUL bytes and
// blanks are dropped.
std::string DecodeText(std::string_view bytes) {
    // Padding of fixed-width text fields is stripped first, so it neither ends up in the text nor
    // affects the UTF-8 check.
    while (!bytes.empty() && (bytes.back() == '\0' || bytes.back() == ' ' || bytes.back() == '\t' ||
                              bytes.back() == '\r' || bytes.back() == '\n'))
        bytes.remove_suffix(1);
    // With a null destination and zero capacity, u_strFromUTF8 only measures: well-formed input
    // reports U_BUFFER_OVERFLOW_ERROR (or no error when empty), while an ill-formed byte gives an
    // error status and sends the text down the Windows-1251 path.
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    if (bytes.size() < static_cast<std::size_t>(INT32_MAX))
        u_strFromUTF8(nullptr, 0, &units, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    const bool valid = status == U_BUFFER_OVERFLOW_ERROR || status == U_ZERO_ERROR ||
                       status == U_STRING_NOT_TERMINATED_WARNING;
    // An interior NUL also rules out the UTF-8 path; the Windows-1251 path keeps only what
    // precedes the first NUL, so "abc\0def" decodes as "abc".
    if (valid && bytes.find('\0') == std::string_view::npos)
        return std::string(bytes);
    return Cp1251ToUtf8(bytes.substr(0, bytes.find('\0')));
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // Example: "  ab c \n" has first = 2 and last = 5, giving substr(2, 4) = "ab c"; an all-blank
    // string gives "".
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Only A–Z are folded, so bytes of multi-byte UTF-8 characters pass through unchanged.
std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A text attribute (char, or the first value of a string attribute); nothing when absent or not text.
std::optional<std::string> TextAttribute(int ncid, int varid, const char* name) {
    nc_type type = NC_NAT;
    std::size_t length = 0;
    // An absent attribute is not an error: the caller gets nothing and keeps its default.
    if (Netcdf().inq_att(ncid, varid, name, &type, &length) != NC_NOERR)
        return std::nullopt;
    if (type == NC_CHAR) {
        std::string bytes(length, '\0');
        // A zero-length text attribute skips the read and decodes to an empty string.
        if (length > 0 && Netcdf().get_att_text(ncid, varid, name, bytes.data()) != NC_NOERR)
            return std::nullopt;
        return DecodeText(bytes);
    }
    if (type == NC_STRING && length > 0) {
        // netCDF allocates each string it returns; the first one is decoded into a std::string
        // before free_string releases them all.
        std::vector<char*> values(length, nullptr);
        if (Netcdf().get_att_string(ncid, varid, name, values.data()) != NC_NOERR)
            return std::nullopt;
        std::string text = values[0] ? DecodeText(values[0]) : std::string();
        Netcdf().free_string(length, values.data());
        return text;
    }
    return std::nullopt;
}

std::optional<double> NumberAttribute(int ncid, const char* name) {
    nc_type type = NC_NAT;
    std::size_t length = 0;
    // Exactly one value of a numeric type is required; get_att_double converts whichever numeric
    // type the file uses.
    if (Netcdf().inq_att(ncid, NC_GLOBAL, name, &type, &length) != NC_NOERR || !IsNumeric(type) ||
        length != 1)
        return std::nullopt;
    double value = 0.0;
    if (Netcdf().get_att_double(ncid, NC_GLOBAL, name, &value) != NC_NOERR)
        return std::nullopt;
    return value;
}

std::string GlobalText(int ncid, const char* name) {
    return TextAttribute(ncid, NC_GLOBAL, name).value_or(std::string());
}

// Holds a netCDF handle opened over the caller's bytes, so those bytes must stay alive while this
// object does; size_ is the bound every later size check divides against.
class NcDataset {
public:
    // The checks run from cheapest to most involved: empty, netCDF-4 signature, classic magic,
    // header lengths against the real size, library loading, and only then netCDF's own open.
    explicit NcDataset(std::span<const std::uint8_t> bytes) : size_(bytes.size()) {
        if (bytes.empty())
            RefuseFile(ReadProblem::NotChromatogram, "not a netCDF file: the file is empty");
        // ANDI files are classic netCDF (CDF-1, CDF-2, CDF-5). A netCDF-4 file is an HDF5 file, whose
        // library is not made to read hostile input; it is refused before anything parses it.
        static constexpr std::uint8_t kHdf5[] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1A, '\n'};
        if (bytes.size() >= sizeof kHdf5 && std::equal(std::begin(kHdf5), std::end(kHdf5), bytes.begin()))
            RefuseFile(ReadProblem::NotChromatogram,
                       "a netCDF-4 (HDF5) file: ANDI chromatography files are classic netCDF");
        // Only the three magic letters are compared here; a fourth byte merely has to exist.
        if (bytes.size() < 4 || bytes[0] != 'C' || bytes[1] != 'D' || bytes[2] != 'F')
            RefuseFile(ReadProblem::NotChromatogram, "not a netCDF file");
        // netCDF believes the header's lengths; they are checked against the bytes first.
        std::uint64_t end = 0;
        try {
            // CheckClassicHeader gives the end offset the header implies; its runtime_error
            // becomes a Damaged refusal naming the header.
            end = CheckClassicHeader(bytes);
        } catch (const std::runtime_error& e) {
            Refuse(kHeader, e.what());
        }
        // netCDF reads the values of a file cut short as zeros; such a file has lost data.
        if (end > bytes.size())
            Refuse(kHeader, "the file is shorter than its header says: it has been cut off");
        try {
            // Getting the library once up front makes a library failure Unreadable rather than a
            // damaged file.
            Netcdf();
        } catch (const std::runtime_error& e) {
            RefuseFile(ReadProblem::Unreadable, e.what());
        }
        // NC_NOWRITE: netCDF only reads the memory it is given.
        void* memory = const_cast<std::uint8_t*>(bytes.data());
        const int rc = Netcdf().open_mem("andi.cdf", NC_NOWRITE, bytes.size(), memory, &id_);
        if (rc != NC_NOERR) {
            id_ = -1;
            // Positive codes are the system's and say nothing about the file.
            Refuse(kHeader, rc < 0 ? std::string("not a readable netCDF file: ") + Netcdf().strerror(rc)
                                   : std::string("not a readable netCDF file"));
        }
    }
    // Copies would each close the same netCDF id.
    NcDataset(const NcDataset&) = delete;
    NcDataset& operator=(const NcDataset&) = delete;
    ~NcDataset() {
        if (id_ >= 0)
            Netcdf().close(id_);
    }
    int id() const { return id_; }
    std::size_t size() const { return size_; }

private:
    int id_ = -1;
    std::size_t size_;
};

// A numeric variable found by name, with its total number of values.
struct Variable {
    int id = -1;
    nc_type type = NC_NAT;
    std::size_t count = 1;
    std::vector<std::size_t> shape;
};

// An absent variable gives nothing; a present one whose description cannot be read refuses the
// file.
std::optional<Variable> FindVariable(const NcDataset& file, const char* name) {
    Variable v;
    if (Netcdf().inq_varid(file.id(), name, &v.id) != NC_NOERR)
        return std::nullopt;
    int ndims = 0;
    if (Netcdf().inq_vartype(file.id(), v.id, &v.type) != NC_NOERR ||
        Netcdf().inq_varndims(file.id(), v.id, &ndims) != NC_NOERR || ndims < 0 || ndims > NC_MAX_VAR_DIMS)
        Refuse(name, std::string("the variable ") + name + " cannot be read");
    std::vector<int> dims(static_cast<std::size_t>(ndims));
    if (ndims > 0 && Netcdf().inq_vardimid(file.id(), v.id, dims.data()) != NC_NOERR)
        Refuse(name, std::string("the variable ") + name + " cannot be read");
    for (const int d : dims) {
        std::size_t length = 0;
        if (Netcdf().inq_dimlen(file.id(), d, &length) != NC_NOERR)
            Refuse(name, std::string("the variable ") + name + " cannot be read");
        v.shape.push_back(length);
        // Every value is stored in the file, so no variable holds more values than the file has bytes.
        if (length != 0 && v.count > file.size() / length)
            Refuse(name, std::string("the variable ") + name + " claims more values than the file holds");
        v.count *= length;
    }
    // Numeric variables get a tighter bound by value size: a 1000-byte file allows at most 125
    // values of an 8-byte type. Text variables keep the per-dimension bound only.
    if (v.type != NC_CHAR && v.type != NC_STRING && v.count > file.size() / TypeSize(v.type))
        Refuse(name, std::string("the variable ") + name + " claims more values than the file holds");
    return v;
}

std::optional<Variable> FindNumber(const NcDataset& file, const char* name) {
    auto v = FindVariable(file, name);
    if (v && !IsNumeric(v->type))
        Refuse(name, std::string("the variable ") + name + " is not numeric");
    return v;
}

std::vector<double> ReadDoubles(const NcDataset& file, const Variable& v, const char* name) {
    // This allocation is bounded because FindVariable has already tied count to the file's size.
    std::vector<double> values(v.count);
    if (v.count > 0) {
        const int rc = Netcdf().get_var_double(file.id(), v.id, values.data());
        // NC_ERANGE, returned when some value falls outside the target type's range, does not stop
        // the read; the buffer is kept as netCDF filled it.
        if (rc != NC_NOERR && rc != NC_ERANGE)
            Refuse(name, std::string("the variable ") + name + " cannot be read: " + Netcdf().strerror(rc));
    }
    return values;
}

// The value of a variable that holds one number (a scalar, or an array of length 1).
std::optional<double> ReadScalar(const NcDataset& file, const char* name) {
    const auto v = FindNumber(file, name);
    if (!v)
        return std::nullopt;
    if (v->count != 1)
        Refuse(name, std::string("the variable ") + name + " holds " + std::to_string(v->count) +
                         " values instead of one");
    // count is exactly 1 here, so element 0 exists.
    return ReadDoubles(file, *v, name)[0];
}

// The standard's -9999 and netCDF's fill value (a value never written) both mean "not known".
bool IsMissing(double v) {
    // Comparisons are exact; a float variable's fill value still matches after reading as double
    // because widening a float to double is exact.
    return v == kMissing || v == static_cast<double>(NC_FILL_FLOAT) || v == NC_FILL_DOUBLE;
}

void RequireFinite(double v, const char* part, const std::string& what) {
    if (!std::isfinite(v))
        Refuse(part, what + " is not a finite number");
}

// Minutes per unit of the file's times.
double MinutesPerUnit(int ncid) {
    const auto unit = TextAttribute(ncid, NC_GLOBAL, kRetentionUnit);
    const std::string folded = AsciiLower(Trimmed(unit.value_or(std::string())));
    // No unit, or an empty one, means seconds; trimming and folding let " Minutes " and "SECONDS"
    // match too. Any other unit refuses the file, and *unit is present there because folded is not
    // empty.
    if (folded.empty() || folded == "seconds")
        return 1.0 / 60.0;
    if (folded == "minutes")
        return 1.0;
    Refuse(kRetentionUnit,
           "unsupported time unit \"" + Trimmed(*unit) + "\" in retention_unit (Seconds or Minutes)");
}

double ToMinutes(double value, double minutesPerUnit) {
    // Seconds are divided rather than multiplied by 1/60, which is not exact.
    return minutesPerUnit == 1.0 ? value : value / 60.0;
}

bool ParseDigits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
    out = 0;
    // Fails when the run of n characters reaches past the end of s or meets a non-digit.
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// `YYYYMMDDhhmmss`, optionally followed by `±hhmm`; without a zone the time is local.
std::int64_t ParseStamp(const std::string& text, const char* name) {
    const std::string s = Trimmed(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Only lengths 14 (no zone) and 19 (with zone) are accepted.
    const bool digits = (s.size() == 14 || s.size() == 19) && ParseDigits(s, 0, 4, year) &&
                        ParseDigits(s, 4, 2, month) && ParseDigits(s, 6, 2, day) &&
                        ParseDigits(s, 8, 2, hour) && ParseDigits(s, 10, 2, minute) &&
                        ParseDigits(s, 12, 2, second);
    int zoneHours = 0, zoneMinutes = 0;
    const bool zone = s.size() == 19 && (s[14] == '+' || s[14] == '-') && ParseDigits(s, 15, 2, zoneHours) &&
                      ParseDigits(s, 17, 2, zoneMinutes);
    // Fields are only range-checked here; a second of 60 is allowed.
    if (!digits || (s.size() == 19 && !zone) || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 60 || zoneMinutes > 59)
        Refuse(name, std::string(name) + " \"" + s + "\" is not a date-time YYYYMMDDhhmmss[±hhmm]");
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    if (zone) {
        // A zone east of UTC is ahead of it, so its offset is subtracted: "+0130" takes 5400
        // seconds off the UTC reading of the fields.
        const std::int64_t offset = (zoneHours * 3600 + zoneMinutes * 60) * (s[14] == '-' ? -1 : 1);
        return static_cast<std::int64_t>(::timegm(&fields)) - offset;
    }
    // -1 lets mktime decide whether daylight saving applies in the local zone.
    fields.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&fields));
}

void ReadPassport(const NcDataset& file, double minutesPerUnit, CPassport& pp) {
    const int id = file.id();
    pp.sampleName = GlobalText(id, kSampleName);
    pp.method.clear();
    // The first of the three attributes that is not empty becomes the method; when all are empty
    // it stays empty.
    for (const char* name : {kCompanyMethod, kDetectionMethod, kDetectorName}) {
        pp.method = GlobalText(id, name);
        if (!pp.method.empty())
            break;
    }
    pp.operatorName = GlobalText(id, kOperator);
    pp.comment = GlobalText(id, kComments);
    if (const auto stamp = TextAttribute(id, NC_GLOBAL, kInjectionStamp); stamp && !stamp->empty())
        pp.analysisTime = pp.samplingTime = ParseStamp(*stamp, kInjectionStamp);
    if (const auto run = ReadScalar(file, kRunLength); run && !IsMissing(*run)) {
        RequireFinite(*run, kRunLength, kRunLength);
        pp.duration = ToMinutes(*run, minutesPerUnit);
    }
    // Any sample type containing "calib", in any letter case, marks a calibration.
    pp.calibrationFlag = AsciiLower(GlobalText(id, kSampleType)).find("calib") != std::string::npos ? 1 : 0;

    // Fields a file of this program carries beside the standard's.
    pp.samplingPoint = GlobalText(id, kSamplingPoint);
    pp.samplingSite = GlobalText(id, kSamplingSite);
    pp.eluent = GlobalText(id, kEluent);
    pp.reagent = GlobalText(id, kReagent);
    // An attribute that is absent or not a single number keeps the passport's current value.
    pp.volume = NumberAttribute(id, kVolume).value_or(pp.volume);
    pp.dilution = NumberAttribute(id, kDilution).value_or(pp.dilution);
    pp.norm = NumberAttribute(id, kNorm).value_or(pp.norm);
    // The range test comes before the cast, so the conversion stays within int32; a NaN fails both
    // comparisons and is ignored.
    if (const auto series = NumberAttribute(id, kSeriesNo);
        series && *series >= INT32_MIN && *series <= INT32_MAX)
        pp.seriesNo = static_cast<std::int32_t>(*series);
    if (const auto stamp = TextAttribute(id, NC_GLOBAL, kSamplingStamp); stamp && !stamp->empty())
        pp.samplingTime = ParseStamp(*stamp, kSamplingStamp);
}

void ReadSignal(const NcDataset& file, double minutesPerUnit, CLattice& signal) {
    const auto values = FindNumber(file, kSignal);
    if (!values)
        Refuse(kSignal, "no signal: the variable ordinate_values is missing");
    // The signal must be one-dimensional: one value per point.
    if (values->shape.size() != 1)
        Refuse(kSignal, "the signal ordinate_values is not a list of points");
    signal.samples.resize(values->count);
    if (values->count > 0) {
        int rc = NC_NOERR;
        // Float signals are read straight into the float samples; any other numeric type is read
        // as double and narrowed point by point.
        if (values->type == NC_FLOAT) {
            rc = Netcdf().get_var_float(file.id(), values->id, signal.samples.data());
        } else {
            const std::vector<double> wide = ReadDoubles(file, *values, kSignal);
            for (std::size_t i = 0; i < wide.size(); ++i)
                signal.samples[i] = static_cast<float>(wide[i]);
        }
        if (rc != NC_NOERR && rc != NC_ERANGE)
            Refuse(kSignal, std::string("the signal cannot be read: ") + Netcdf().strerror(rc));
    }

    auto delay = ReadScalar(file, kDelayTime);
    auto interval = ReadScalar(file, kSamplingInterval);
    // Missing markers count as absent, so the fallbacks below apply.
    if (delay && IsMissing(*delay))
        delay.reset();
    if (interval && IsMissing(*interval))
        interval.reset();
    // The start defaults to 0 unless a delay is given or the retention times supply one.
    double start = delay.value_or(0.0);
    double step = 0.0;
    if (interval) {
        step = *interval;
    } else {
        // Without a sampling interval the retention time of every point gives the axis; the calculations
        // need an even one.
        const auto times = FindNumber(file, kRetentionTimes);
        if (!times)
            Refuse(kSamplingInterval,
                   "no time axis: neither actual_sampling_interval nor raw_data_retention is given");
        // One time per signal point is required, and at least two to derive a step.
        if (times->count != values->count || times->count < 2)
            Refuse(kRetentionTimes, "raw_data_retention has " + std::to_string(times->count) +
                                        " values for " + std::to_string(values->count) + " points");
        const std::vector<double> t = ReadDoubles(file, *times, kRetentionTimes);
        // The step is the mean spacing. Example: 11 times from 0 to 5 give step 0.5, and each time
        // must then lie within 0.005 of 0, 0.5, 1.0 and so on.
        step = (t.back() - t.front()) / static_cast<double>(t.size() - 1);
        RequireFinite(step, kRetentionTimes, kRetentionTimes);
        for (std::size_t k = 0; k < t.size(); ++k) {
            RequireFinite(t[k], kRetentionTimes, kRetentionTimes);
            if (std::fabs(t[k] - (t.front() + static_cast<double>(k) * step)) > 0.01 * std::fabs(step))
                Refuse(kRetentionTimes, "raw_data_retention is not evenly spaced (point " +
                                            std::to_string(k + 1) +
                                            "); the calculations need a constant sampling interval");
        }
        // A given delay time wins over the first retention time.
        if (!delay)
            start = t.front();
    }
    RequireFinite(start, kDelayTime, kDelayTime);
    RequireFinite(step, kSamplingInterval, kSamplingInterval);
    // Written as !(step > 0) so that zero and negative steps are refused; non-finite steps were
    // already refused above.
    if (!(step > 0.0))
        Refuse(kSamplingInterval, "the sampling interval is not positive");
    // Both values are kept in minutes whatever unit the file uses.
    signal.startTime = ToMinutes(start, minutesPerUnit);
    signal.step = ToMinutes(step, minutesPerUnit);
}

// One value per peak of a peak variable, or nothing when the variable is absent.
std::optional<std::vector<double>> PeakValues(const NcDataset& file, const char* name, std::size_t peaks) {
    const auto v = FindNumber(file, name);
    if (!v)
        return std::nullopt;
    // The variable must be one-dimensional and hold exactly one value per peak.
    if (v->shape.size() != 1 || v->count != peaks)
        Refuse(name, std::string("the variable ") + name + " has " + std::to_string(v->count) +
                         " values for " + std::to_string(peaks) + " peaks");
    return ReadDoubles(file, *v, name);
}

std::vector<std::string> PeakNames(const NcDataset& file, std::size_t peaks) {
    std::vector<std::string> names(peaks);
    const auto v = FindVariable(file, kPeakName);
    // Without a peak_name variable, or with no peaks, every name stays empty.
    if (!v || peaks == 0)
        return names;
    // A char matrix of peaks × width: row i starts at byte i × width and is cut at its first NUL.
    if (v->type == NC_CHAR && v->shape.size() == 2 && v->shape[0] == peaks) {
        const std::size_t width = v->shape[1];
        std::string bytes(v->count, '\0');
        if (v->count > 0 && Netcdf().get_var_text(file.id(), v->id, bytes.data()) != NC_NOERR)
            Refuse(kPeakName, "the peak names cannot be read");
        for (std::size_t i = 0; i < peaks; ++i) {
            std::string_view name(bytes.data() + i * width, width);
            names[i] = DecodeText(name.substr(0, name.find('\0')));
        }
        return names;
    }
    // Strings allocated by netCDF are decoded first, then all released together.
    if (v->type == NC_STRING && v->shape.size() == 1 && v->shape[0] == peaks) {
        std::vector<char*> values(peaks, nullptr);
        if (Netcdf().get_var_string(file.id(), v->id, values.data()) != NC_NOERR)
            Refuse(kPeakName, "the peak names cannot be read");
        for (std::size_t i = 0; i < peaks; ++i)
            names[i] = values[i] ? DecodeText(values[i]) : std::string();
        Netcdf().free_string(peaks, values.data());
        return names;
    }
    Refuse(kPeakName, "peak_name is not one text per peak");
}

int ReadPeaks(const NcDataset& file, double minutesPerUnit, CPeeksTable& table) {
    table.clear();
    int peakDim = -1;
    // A file without a peak dimension simply has no peaks: the table stays empty and nothing
    // counts as left out.
    if (Netcdf().inq_dimid(file.id(), kPeakDim, &peakDim) != NC_NOERR)
        return 0;
    std::size_t peaks = 0;
    if (Netcdf().inq_dimlen(file.id(), peakDim, &peaks) != NC_NOERR)
        Refuse(kPeakDim, "the peak count cannot be read");
    // A coarse bound: no more peaks than the file has bytes, checked before per-peak vectors are
    // sized from it.
    if (peaks > file.size())
        Refuse(kPeakDim, "the peak count claims more peaks than the file holds");
    // All peak variables are read and length-checked before any filtering, so a wrong length
    // refuses the file even where the value would be dropped.
    const auto starts = PeakValues(file, kPeakStart, peaks);
    const auto ends = PeakValues(file, kPeakEnd, peaks);
    const auto areas = PeakValues(file, kPeakArea, peaks);
    const std::vector<std::string> names = PeakNames(file, peaks);
    const auto links = PeakValues(file, kPeakNextLinked, peaks);
    // Without start or end times no peak can be placed: the table stays empty and every peak
    // counts as left out.
    if (!starts || !ends)
        return static_cast<int>(peaks);
    // Links number the peaks as the file does; the kept peaks are numbered anew.
    std::vector<std::int32_t> keptIndex(peaks, -1);
    int leftOut = 0;
    for (std::size_t i = 0; i < peaks; ++i) {
        const double begin = (*starts)[i];
        const double end = (*ends)[i];
        // A peak with an unknown start or end is skipped and counted; the kept peaks get
        // consecutive indices from 0.
        if (IsMissing(begin) || IsMissing(end)) {
            ++leftOut;
            continue;
        }
        RequireFinite(begin, kPeakStart, "the start time of peak " + std::to_string(i + 1));
        RequireFinite(end, kPeakEnd, "the end time of peak " + std::to_string(i + 1));
        cmpeek p;
        p.index = static_cast<std::int32_t>(table.size());
        p.name = names[i];
        p.beginTime = ToMinutes(begin, minutesPerUnit);
        p.endTime = ToMinutes(end, minutesPerUnit);
        // An absent area variable, or a missing area, gives 0.
        p.storedValue = areas && !IsMissing((*areas)[i]) ? (*areas)[i] : 0.0;
        keptIndex[i] = p.index;
        table.push_back(std::move(p));
    }
    if (links) {
        // kept walks the table in the order it was filled, so table[kept] is the peak taken from
        // file row i.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < peaks; ++i) {
            if (keptIndex[i] < 0)
                continue;
            const double next = (*links)[i];
            // A link to a peak outside the table or left out is no link; RecomputePeaks resolves the rest.
            if (next >= 0 && next < static_cast<double>(peaks))
                table[kept].nextLinked = keptIndex[static_cast<std::size_t>(next)];
            ++kept;
        }
    }
    return leftOut;
}

// Reads the whole file under a shared, non-blocking lock: readers never stop each other, a writer holding
// the file makes the read fail.
std::vector<std::uint8_t> ReadLockedFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on special files; a missing path or a missing
    // directory along it is reported as Missing rather than Unreadable.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        errno == ENOENT || errno == ENOTDIR ? RefuseFile(ReadProblem::Missing, {})
                                            : RefuseFile(ReadProblem::Unreadable, std::strerror(errno));
    // Closes the descriptor on every way out, including the throws from RefuseFile.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Only regular files are read; directories and devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        RefuseFile(ReadProblem::NotChromatogram, "not a regular file");
    // With LOCK_NB a writer's exclusive lock gives EWOULDBLOCK at once, reported as Held instead
    // of waiting.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        errno == EWOULDBLOCK
            ? RefuseFile(ReadProblem::Held, {})
            : RefuseFile(ReadProblem::Unreadable, std::string("cannot lock: ") + std::strerror(errno));
    // The buffer is sized from fstat and filled until full or until the file ends early.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            RefuseFile(ReadProblem::Unreadable, std::strerror(errno));
        if (n == 0)
            break; // shrunk while being read: what is there is what the file holds
        done += static_cast<std::size_t>(n);
    }
    // The buffer is cut to what was really read; a file that grew meanwhile is read only up to its
    // fstat size.
    bytes.resize(done);
    return bytes;
}

// work returns the number of peaks left out. Refusal is caught before std::exception, of which it
// is a kind; otherwise it would lose its problem and part.
template <typename Work> ReadResult Guarded(Work&& work) {
    try {
        ReadResult result = ReadResult::Success();
        result.peaksLeftOut = work();
        return result;
    } catch (const Refusal& e) {
        return ReadResult::Failure(e.problem, e.what(), e.part);
    } catch (const std::invalid_argument&) {
        // CLattice::ValueAt: a peak table on fewer than two points.
        return ReadResult::Failure(ReadProblem::Damaged, "the signal has fewer than two points for its peaks",
                                   kSignal);
    } catch (const std::bad_alloc&) {
        return ReadResult::Failure(ReadProblem::Unreadable, "too large for the memory");
    } catch (const std::exception& e) {
        return ReadResult::Failure(ReadProblem::Damaged, e.what());
    }
}

int LoadFromMemory(std::span<const std::uint8_t> bytes, CChmFile& chm) {
    // The bytes span outlives file, which reads them in place.
    const NcDataset file(bytes);
    const double minutesPerUnit = MinutesPerUnit(file.id());
    // The signal is read before the peaks because RecomputePeaks works from it.
    ReadSignal(file, minutesPerUnit, chm.signal);
    ReadPassport(file, minutesPerUnit, chm.passport);
    const int leftOut = ReadPeaks(file, minutesPerUnit, chm.peaks);
    chm.peaks.RecomputePeaks(chm.signal);
    return leftOut;
}

} // namespace

ReadResult LoadAndiMemory(std::span<const std::uint8_t> bytes, CChmFile& chm) {
    // Reading from memory sets no path; only the file entry points record one.
    return Guarded([&] { return LoadFromMemory(bytes, chm); });
}

ReadResult LoadAndiFile(const std::string& path, CChmFile& chm) {
    // The vector from ReadLockedFile lives until LoadFromMemory returns, long enough for the
    // dataset opened on it.
    ReadResult result = Guarded([&] { return LoadFromMemory(ReadLockedFile(path), chm); });
    // The path is recorded only for a successful read.
    if (result.ok)
        chm.passport.path = path;
    return result;
}

ReadResult ReadAndiPassportFile(const std::string& path, CPassport& passport) {
    // Reads the passport alone: signal and peaks are never touched, and no peaks count as left
    // out.
    ReadResult result = Guarded([&] {
        const std::vector<std::uint8_t> bytes = ReadLockedFile(path);
        const NcDataset file(bytes);
        ReadPassport(file, MinutesPerUnit(file.id()), passport);
        return 0;
    });
    if (result.ok)
        passport.path = path;
    return result;
}

} // namespace talvex
