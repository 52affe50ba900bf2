/*
 * Runs the section 7 gas calculation. CalcSection7 marks the result as calculated and stops on an
 * empty chromatogram list. Otherwise it registers the section's messages and builds a GasContext
 * from the inputs' tables, log and settings plus the result's issue list, then warns about air
 * shares that do not add up to 100 %. It assembles the analyses, passes each through
 * ComputeAnalysis, builds and averages the rows, runs the controls and reports the collected
 * issues. ResetSection7 empties every part of the result.
 */
#include "core/section7/section7.h"

#include "core/messages/message_log.h"
#include "core/section7/air_correction.h"
#include "core/section7/assembly.h"
#include "core/section7/blank_correction.h"
#include "core/section7/calibration.h"
#include "core/section7/component_issues.h"
#include "core/section7/composition.h"
#include "core/section7/controls.h"
#include "core/section7/detector_slot.h"
#include "core/section7/gas_messages.h"
#include "core/section7/gas_properties.h"
#include "core/section7/mass_fractions.h"
#include "core/section7/statistics.h"

namespace talvex {
namespace {

// The air shares must add up to 100 % within this tolerance below.
constexpr double kAirSharesLow = 99.5;
constexpr double kAirSharesHigh = 100.0;

// The check runs only when O2 correction is on (Sect7_CorrectO2 above zero). For example, 20.9 +
// 78.1 + 0.9 = 99.9 lies within 99.5..100 and passes, while a sum of 99.4 or 100.1 posts the
// warning.
void CheckAirShares(const CSettings& s, MessageLog& log) {
    if (s.Sect7_CorrectO2 <= 0)
        return;
    const double sum = s.Sect7_ConcO2 + s.Sect7_ConcN2 + s.Sect7_ConcCO2;
    if (sum < kAirSharesLow || sum > kAirSharesHigh)
        log.PostText(kMsgWarning,
                     "Сумма концентраций компонентов воздуха введенных для коррекции не равна 100%.\r\n\t" +
                         AirFormulaReference("7.8"));
}

// The steps run in a fixed order. Peaks are loaded into all three detector slots before the TCD
// slots are joined, and mass fractions are taken from the joined TCD lines. Calibration comes
// before the correction against the result's blank slot, and kept sums are shared before the FID
// compositions are built.
void ComputeAnalysis(Section7Result& result, GasAnalysis& a, GasContext& ctx) {
    const DetectorSlot& blank = result.blankSlot;
    for (DetectorSlot* slot : {&a.fid, &a.tcd1, &a.tcd2})
        LoadPeakEntries(*slot, ctx.components, ctx.log);
    JoinTcd(a, ctx.log);
    ComputeMassFractions(a, a.tcdLines, kTcdList, ctx);
    Calibrate(a, ctx.components, ctx.retentionTimes, ctx.log);
    CorrectBlank(a, blank, ctx.log);
    ShareKeptSums(result, a);
    BuildFidCompositions(a, ctx);
    for (int c = 0; c < kCompositions; ++c) {
        GasProperties& p = a.properties[static_cast<std::size_t>(c)];
        // Each composition's properties are recomputed from that composition's lines. An unset
        // molar mass counts as "not computed" and posts an error for this analysis number.
        p = ComputeProperties(a.Lines(c), ctx.issues);
        if (IsNotSet(p.molarMass))
            PostAnalysisText(ctx.log, kMsgError, a.number, PropertiesNotComputedText(c));
    }
}

} // namespace

void ResetSection7(Section7Result& result) {
    result.calculated = false;
    result.analyses.clear();
    ClearSlot(result.blankSlot);
    result.controlSample = GasAnalysis{};
    result.controlStandard = GasAnalysis{};
    for (auto& rows : result.rows)
        rows.clear();
    result.totals = {0.0, 0.0};
    result.averagedProperties = {};
    for (auto& rows : result.controlSampleRows)
        rows.clear();
    result.controlStandardRows.clear();
    result.issues.clear();
}

void CalcSection7(Section7Result& result, const CalcInputs& inputs) {
    // The result is set as calculated before the empty-list check, so an empty list leaves a
    // calculated but empty result.
    result.calculated = true;
    if (inputs.chromatograms.empty())
        return;
    RegisterSection7Messages(inputs.log);
    // ctx carries result.issues, which ReportIssues reads at the end. Settings are copied in after
    // construction.
    GasContext ctx{inputs.components, inputs.retentionTimes, inputs.log, {}, result.issues};
    ctx.settings = inputs.settings;
    CheckAirShares(ctx.settings, inputs.log);

    // The kept window sums hold for one list of files only.
    if (result.keptSumsVersion != inputs.listVersion) {
        // When the list version differs, kept sums from the earlier list are dropped and the new
        // version is recorded, so they are never reused across lists.
        result.keptSums.clear();
        result.keptSumsVersion = inputs.listVersion;
    }
    // All analyses are assembled before any is computed. Rows, averages and controls then read
    // every computed analysis.
    AssembleAnalyses(result, inputs.chromatograms);
    for (GasAnalysis& a : result.analyses)
        ComputeAnalysis(result, a, ctx);
    BuildRows(result);
    AverageRows(result, inputs.log);
    RunControls(result, ctx);
    // The gas page builds its tables from the result on demand (GasPageGrid), so nothing is filled here.
    ReportIssues(result.issues, inputs.log);
}

} // namespace talvex
