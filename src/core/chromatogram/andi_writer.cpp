// Writing a chromatogram as an ANDI/AIA chromatography file. netCDF builds the file in memory; the bytes
// then replace the target through a temporary file, so a failure never leaves a half-written file.
#include "core/chromatogram/andi_file.h"

#include "core/chromatogram/andi_layout.h"
#include "core/chromatogram/andi_names.h"
#include "core/common/data_file_io.h"

#include "core/chromatogram/netcdf_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace talvex {
namespace {

using namespace andi;

// Every netCDF or date fault met while building the file is thrown as this type. As a
// std::exception it ends up in WriteAndiFile's error text.
struct NcFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a netCDF return code into an exception whose text is the step's name followed by netCDF's
// reason. The build therefore stops at the first call that fails.
void Check(int rc, const char* what) {
    if (rc != NC_NOERR)
        throw NcFailure(std::string(what) + ": " + Netcdf().strerror(rc));
}

// UTC with its zone, so that a reader anywhere gets the same moment back.
std::string Stamp(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r failing, or a year outside 0 to 9999, is refused because the format below has room
    // for exactly four year digits. For example, 0 seconds gives "19700101000000+0000".
    if (!gmtime_r(&t, &utc) || utc.tm_year + 1900 < 0 || utc.tm_year + 1900 > 9999)
        throw NcFailure("a date-time is outside the years 0 to 9999");
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d+0000", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

void PutText(int ncid, int varid, const char* name, std::string_view text) {
    // The attribute's length is the text's byte count, so no terminating zero is stored. The
    // attribute name also serves as the step name in a failure.
    Check(Netcdf().put_att_text(ncid, varid, name, text.size(), text.data()), name);
}

void PutDouble(int ncid, const char* name, double value) {
    // Always a global attribute holding one double.
    Check(Netcdf().put_att_double(ncid, NC_GLOBAL, name, NC_DOUBLE, 1, &value), name);
}

// The smallest of the standard's string widths that holds every name, or the longest name itself.
std::size_t NameWidth(const CPeeksTable& peaks) {
    // Starting at 1 gives even a list of empty names the width 32. A longest name of 40 bytes
    // gives 64, and one of 300 bytes gives 300.
    std::size_t longest = 1;
    for (const cmpeek& p : peaks)
        longest = std::max(longest, p.name.size());
    for (const std::size_t width : {32u, 64u, 128u, 255u})
        if (longest <= width)
            return width;
    return longest;
}

struct Layout {
    // Variable ids filled in by def_var. -1 means not defined, which is where the peak ids stay
    // when there are no peaks; WriteValues then never uses them.
    int signal = -1, delay = -1, interval = -1, runLength = -1;
    int name = -1, start = -1, end = -1, area = -1, retention = -1, linked = -1;
};

void DefineGlobals(int ncid, const CPassport& pp) {
    PutText(ncid, NC_GLOBAL, "dataset_completeness", "C1+C2");
    PutText(ncid, NC_GLOBAL, "aia_template_revision", "1.0.1");
    PutText(ncid, NC_GLOBAL, "languages", "English and Russian");
    PutText(ncid, NC_GLOBAL, "dataset_origin", "Talvex");
    // The dataset stamp and the injection stamp both come from the analysis time.
    PutText(ncid, NC_GLOBAL, "dataset_date_time_stamp", Stamp(pp.analysisTime));
    PutText(ncid, NC_GLOBAL, kInjectionStamp, Stamp(pp.analysisTime));
    PutText(ncid, NC_GLOBAL, kRetentionUnit, "Seconds");
    PutText(ncid, NC_GLOBAL, "detector_unit", "mV");
    PutText(ncid, NC_GLOBAL, kSampleName, pp.sampleName);
    PutText(ncid, NC_GLOBAL, kCompanyMethod, pp.method);
    PutText(ncid, NC_GLOBAL, kOperator, pp.operatorName);
    PutText(ncid, NC_GLOBAL, kComments, pp.comment);
    // Any nonzero calibration flag marks the sample as calibration; zero marks it as test.
    PutText(ncid, NC_GLOBAL, kSampleType, pp.calibrationFlag != 0 ? "calibration" : "test");

    PutText(ncid, NC_GLOBAL, kSamplingPoint, pp.samplingPoint);
    PutText(ncid, NC_GLOBAL, kSamplingSite, pp.samplingSite);
    PutText(ncid, NC_GLOBAL, kEluent, pp.eluent);
    PutText(ncid, NC_GLOBAL, kReagent, pp.reagent);
    PutDouble(ncid, kVolume, pp.volume);
    PutDouble(ncid, kDilution, pp.dilution);
    PutDouble(ncid, kNorm, pp.norm);
    Check(Netcdf().put_att_int(ncid, NC_GLOBAL, kSeriesNo, NC_INT, 1, &pp.seriesNo), kSeriesNo);
    PutText(ncid, NC_GLOBAL, kSamplingStamp, Stamp(pp.samplingTime));
}

Layout DefineVariables(int ncid, const CChmFile& chm) {
    Layout l;
    int pointDim = -1;
    // A length of 0 would make the dimension unlimited; an empty signal still gets one of its own.
    Check(Netcdf().def_dim(ncid, kPointDim, chm.signal.samples.size(), &pointDim), kPointDim);
    // Each signal sample is stored as a 4-byte float, one per point of the point dimension.
    Check(Netcdf().def_var(ncid, kSignal, NC_FLOAT, 1, &pointDim, &l.signal), kSignal);
    PutText(ncid, l.signal, "long_name", "detector signal");
    // With zero dimensions, these three variables are single scalars.
    Check(Netcdf().def_var(ncid, kDelayTime, NC_DOUBLE, 0, nullptr, &l.delay), kDelayTime);
    Check(Netcdf().def_var(ncid, kSamplingInterval, NC_DOUBLE, 0, nullptr, &l.interval), kSamplingInterval);
    Check(Netcdf().def_var(ncid, kRunLength, NC_DOUBLE, 0, nullptr, &l.runLength), kRunLength);
    // Without peaks no peak dimension is defined at all, because a length of 0 would make it
    // unlimited.
    if (chm.peaks.empty())
        return l;
    int peakDim = -1, nameDim = -1;
    const std::size_t width = NameWidth(chm.peaks);
    // The width dimension is named after its width, e.g. "_64_byte_string" for a width of 64.
    const std::string widthName = "_" + std::to_string(width) + "_byte_string";
    Check(Netcdf().def_dim(ncid, kPeakDim, chm.peaks.size(), &peakDim), kPeakDim);
    Check(Netcdf().def_dim(ncid, widthName.c_str(), width, &nameDim), "name width");
    const int nameDims[2] = {peakDim, nameDim};
    // Peak names form a two-dimensional char array: one row of `width` bytes per peak.
    Check(Netcdf().def_var(ncid, kPeakName, NC_CHAR, 2, nameDims, &l.name), kPeakName);
    Check(Netcdf().def_var(ncid, kPeakRetention, NC_DOUBLE, 1, &peakDim, &l.retention), kPeakRetention);
    Check(Netcdf().def_var(ncid, kPeakStart, NC_DOUBLE, 1, &peakDim, &l.start), kPeakStart);
    Check(Netcdf().def_var(ncid, kPeakEnd, NC_DOUBLE, 1, &peakDim, &l.end), kPeakEnd);
    Check(Netcdf().def_var(ncid, kPeakArea, NC_DOUBLE, 1, &peakDim, &l.area), kPeakArea);
    Check(Netcdf().def_var(ncid, kPeakNextLinked, NC_INT, 1, &peakDim, &l.linked), kPeakNextLinked);
    return l;
}

void PutValues(int ncid, int varid, const std::vector<double>& values, const char* name) {
    Check(Netcdf().put_var_double(ncid, varid, values.data()), name);
}

void WriteValues(int ncid, const Layout& l, const CChmFile& chm) {
    // An empty signal has nothing to write; its dimension already holds no points.
    if (!chm.signal.samples.empty())
        Check(Netcdf().put_var_float(ncid, l.signal, chm.signal.samples.data()), kSignal);
    // Times are multiplied by 60 to match the seconds named in the retention unit attribute, so a
    // start time of 2.5 becomes 150. Areas are written unscaled.
    const double delay = chm.signal.startTime * 60.0;
    const double interval = chm.signal.step * 60.0;
    const double runLength = chm.passport.duration * 60.0;
    Check(Netcdf().put_var_double(ncid, l.delay, &delay), kDelayTime);
    Check(Netcdf().put_var_double(ncid, l.interval, &interval), kSamplingInterval);
    Check(Netcdf().put_var_double(ncid, l.runLength, &runLength), kRunLength);
    if (chm.peaks.empty())
        return;
    // Recomputed from the same peaks, so it equals the width the name dimension was defined with,
    // and every name fits in its row.
    const std::size_t width = NameWidth(chm.peaks);
    // One zero-filled block of peaks × width bytes. Each name is copied to the start of its row
    // and the rest stays zero; with width 32, the third name starts at byte 64.
    std::string names(chm.peaks.size() * width, '\0');
    std::vector<double> retention, start, end, area;
    std::vector<int> linked;
    for (std::size_t i = 0; i < chm.peaks.size(); ++i) {
        const cmpeek& p = chm.peaks[i];
        std::copy(p.name.begin(), p.name.end(), names.begin() + static_cast<std::ptrdiff_t>(i * width));
        retention.push_back(p.retentionTime * 60.0);
        start.push_back(p.beginTime * 60.0);
        end.push_back(p.endTime * 60.0);
        area.push_back(p.area);
        linked.push_back(p.nextLinked);
    }
    // Each put writes a whole variable, so each buffer must hold exactly one value per peak.
    Check(Netcdf().put_var_text(ncid, l.name, names.data()), kPeakName);
    PutValues(ncid, l.retention, retention, kPeakRetention);
    PutValues(ncid, l.start, start, kPeakStart);
    PutValues(ncid, l.end, end, kPeakEnd);
    PutValues(ncid, l.area, area, kPeakArea);
    Check(Netcdf().put_var_int(ncid, l.linked, linked.data()), kPeakNextLinked);
}

// The whole file as bytes.
std::string BuildFile(const CChmFile& chm) {
    int ncid = -1;
    // The size is only netCDF's first buffer; it grows as needed.
    Check(Netcdf().create_mem("talvex.cdf", NC_CLOBBER, 4096 + chm.signal.samples.size() * 4, &ncid),
          "cannot start the file");
    try {
        // No fill: every defined variable is written in full after enddef, so prefilling would
        // only write each value twice.
        Check(Netcdf().set_fill(ncid, NC_NOFILL, nullptr), "fill mode");
        DefineGlobals(ncid, chm.passport);
        const Layout layout = DefineVariables(ncid, chm);
        // Every dimension, variable and attribute must be defined before enddef, and values can
        // only be put after it.
        Check(Netcdf().enddef(ncid), "header");
        WriteValues(ncid, layout, chm);
    } catch (...) {
        // On failure, netCDF's buffer is still closed and freed before the exception travels on,
        // so neither the handle nor the memory is left behind.
        NC_memio discarded{};
        if (Netcdf().close_memio(ncid, &discarded) == NC_NOERR)
            std::free(discarded.memory);
        throw;
    }
    NC_memio memory{};
    // After close_memio the buffer belongs to this code, which copies it and releases it with
    // free.
    Check(Netcdf().close_memio(ncid, &memory), "cannot finish the file");
    std::string bytes(static_cast<const char*>(memory.memory), memory.size);
    std::free(memory.memory);
    // The buffer goes on past the values with whatever the memory held; the file ends with its values.
    std::uint64_t end = bytes.size();
    try {
        // CheckClassicHeader returns where the header says the data end. Its error is rethrown as
        // NcFailure so it reaches the caller the same way as netCDF's errors.
        end = CheckClassicHeader({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    } catch (const std::runtime_error& e) {
        throw NcFailure(e.what());
    }
    // The bytes are only ever cut at that end, never grown, and then padded. For example, an end
    // of 1001 keeps 1001 bytes, which are then padded to 1004.
    bytes.resize(std::min<std::uint64_t>(end, bytes.size()));
    bytes.resize((bytes.size() + 3) / 4 * 4, '\0'); // the values of the last variable end on 4 bytes
    return bytes;
}

} // namespace

// The whole file is built before anything touches the disk; a failed build returns here and never
// reaches WriteFileAtomically.
bool WriteAndiFile(const std::string& path, const CChmFile& chm, std::string* error) {
    std::string bytes;
    try {
        bytes = BuildFile(chm);
    } catch (const std::exception& e) {
        // The text starts with the path, then the failed step and netCDF's reason.
        if (error)
            *error = path + ": " + e.what();
        return false;
    }
    // WriteFileAtomically fills `error` itself when the write fails.
    return WriteFileAtomically(path, bytes, error);
}

} // namespace talvex
