/*
 * Builds an analysis's blank-corrected FID signal, lets it reuse window sums kept in the result,
 * and integrates it between two times. Order matters: CorrectBlank replaces the signal along with
 * its sums, so ShareKeptSums must run after it, and CorrectedArea reads whatever signal those two
 * left.
 */
#include "core/section7/blank_correction.h"

#include "core/chromatogram/opened_chm_file.h"
#include "core/common/not_set.h"
#include "core/section7/gas_messages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>

namespace talvex {
namespace {

// The sample index of a time, or nothing when it lies after the last sample.
std::optional<std::size_t> SampleIndex(double t, double t0, double dt, std::size_t n) {
    // A zero step or a time before the start maps to sample 0.
    if (dt == 0.0 || t < t0)
        return 0;
    const double index = std::trunc((t - t0) / dt);
    // Negated so that a NaN index is rejected too.
    if (!(index < static_cast<double>(n)))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

} // namespace

void CorrectBlank(GasAnalysis& analysis, const DetectorSlot& blank, MessageLog& log) {
    // Cleared first, so an analysis without an FID run keeps no signal from an earlier call.
    analysis.corrected = CorrectedSignal{};
    if (!analysis.fid.chromatogram)
        return;
    const std::vector<float>& fid = analysis.fid.chromatogram->signal.samples;
    if (!blank.chromatogram) {
        PostNoBlank(log);
        analysis.corrected = CorrectedSignal(fid, {}, false, 0.0);
        return;
    }
    analysis.corrected =
        CorrectedSignal(fid, blank.chromatogram->signal.samples, true, analysis.fid.level - blank.level);
}

void ShareKeptSums(Section7Result& result, GasAnalysis& analysis) {
    const DetectorSlot& blank = result.blankSlot;
    if (result.keptSumsVersion == 0 || !analysis.fid.chromatogram)
        return;
    const double shift = blank.chromatogram ? analysis.fid.level - blank.level : 0.0;
    // The shift is keyed by its exact bits and a missing blank by -1, so only identical inputs
    // share sums.
    const auto key = std::make_tuple(analysis.fid.chromatogram->fileId,
                                     blank.chromatogram ? blank.chromatogram->fileId : -1,
                                     std::bit_cast<std::uint64_t>(shift));
    // operator[] inserts an empty pointer for a new key, replaced just below.
    std::shared_ptr<CorrectedSignal::WindowSums>& sums = result.keptSums[key];
    if (!sums)
        sums = std::make_shared<CorrectedSignal::WindowSums>();
    analysis.corrected.ShareSums(sums);
}

double CorrectedArea(const GasAnalysis& analysis, double a, double b) {
    const CorrectedSignal& v = analysis.corrected;
    const std::size_t n = v.size();
    if (!analysis.fid.chromatogram || n == 0 || IsMissingTime(a) || IsMissingTime(b))
        return NotSet;
    const double t0 = analysis.fid.chromatogram->signal.startTime;
    const double dt = analysis.fid.chromatogram->signal.step;
    const auto i1 = SampleIndex(a, t0, dt, n);
    const auto i2 = SampleIndex(b, t0, dt, n);
    if (!i1 || !i2)
        return NotSet;
    std::int64_t m = static_cast<std::int64_t>(*i2) - static_cast<std::int64_t>(*i1) + 1;
    // Negative when b's sample lies before a's.
    if (m < 1)
        return NotSet;
    // A window end lying exactly on a sample takes that sample with half its weight only.
    if (static_cast<double>(*i1) * dt + t0 == a)
        m = static_cast<std::int64_t>(*i2) - static_cast<std::int64_t>(*i1);
    if (static_cast<double>(*i2) * dt + t0 == b)
        m = m - 1;
    const double s = m > 0 ? v.Sum(*i1, static_cast<std::size_t>(m)) : 0.0;
    // Example: t0 0, dt 0.5, a 0.75, b 1.75 give i1 1, i2 3 and m 3, with neither end on a sample,
    // so the area is (1.5 v[1] + v[2] + 1.5 v[3]) x 0.5.
    return (0.5 * v[*i1] + s + 0.5 * v[*i2]) * dt;
}

} // namespace talvex
