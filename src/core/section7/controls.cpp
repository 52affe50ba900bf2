/*
 * Runs the two control checks and writes their rows and issues into the result. The sample control
 * is computed like an analysis, from peaks through blank correction and calibration to
 * compositions. It is then matched by name, ignoring case, to the first analysis, and each
 * difference is held against a limit from its norm. The standard control compares each FID peak's
 * mass fraction with its component's certified value.
 */
#include "core/section7/controls.h"

#include "core/common/case_fold.h"
#include "core/section7/air_correction.h"
#include "core/section7/assembly.h"
#include "core/section7/blank_correction.h"
#include "core/section7/calibration.h"
#include "core/section7/component_issues.h"
#include "core/section7/composition.h"
#include "core/section7/detector_slot.h"
#include "core/section7/mass_fractions.h"
#include "core/section7/statistics.h"

#include <algorithm>
#include <cmath>

namespace talvex {
namespace {

// Shared start of both controls: named peaks of all three detectors, joined TCD runs and their
// mass fractions.
void LoadSlotsAndJoinTcd(GasAnalysis& control, GasContext& ctx) {
    for (DetectorSlot* slot : {&control.fid, &control.tcd1, &control.tcd2})
        LoadPeakEntries(*slot, ctx.components, ctx.log);
    JoinTcd(control, ctx.log);
    ComputeMassFractions(control, control.tcdLines, kTcdList, ctx);
}

void ComputeControlSample(Section7Result& result, GasContext& ctx) {
    GasAnalysis& control = result.controlSample;
    LoadSlotsAndJoinTcd(control, ctx);
    // ShareKeptSums must follow CorrectBlank, which builds the signal that takes the kept sums.
    CorrectBlank(control, result.blankSlot, ctx.log);
    ShareKeptSums(result, control);
    // Calibrate sorts the FID entries by retention time, so it runs before BuildFidCompositions
    // makes lines pointing into them.
    Calibrate(control, ctx.components, ctx.retentionTimes, ctx.log);
    BuildFidCompositions(control, ctx);
}

// The certified mixture is measured as it is: one line per FID peak, no blank, calibration or fractions.
void ComputeControlStandard(Section7Result& result, GasContext& ctx) {
    GasAnalysis& control = result.controlStandard;
    LoadSlotsAndJoinTcd(control, ctx);
    for (const PeakEntry& e : control.fid.entries) {
        GasLine line;
        line.component = e.component;
        line.name = e.name;
        line.area = e.area;
        line.detector = kFidLine;
        line.sourceEntry = &e;
        control.componentLines.push_back(std::move(line));
    }
    ComputeMassFractions(control, control.componentLines, kComponentComposition, ctx);
    JoinFidTcd(control, ctx);
    CorrectAir(control, control.componentLines, ctx);
    CorrectAir(control, control.fractionLines, ctx);
}

} // namespace

// Example: reproducibility 10, measured 2.0 and reference 2.2 give 10 x 0.84 / 100 x 4.2 x 0.5 =
// 0.1764.
double ControlSampleLimit(double reproducibility, double measured, double reference) {
    return reproducibility * 0.84 / 100 * (measured + reference) * 0.5;
}

// Delta is a percentage of the reference: delta 5 and reference 2.0 give 0.1.
double ControlStandardLimit(double delta, double reference) {
    return delta * 0.01 * reference;
}

void CompareControlSample(Section7Result& result) {
    for (int c = 0; c < kCompositions; ++c) {
        std::vector<GasControlRow>& rows = result.controlSampleRows[static_cast<std::size_t>(c)];
        for (const GasLine& line : result.controlSample.Lines(c)) {
            GasControlRow& row = rows.emplace_back();
            row.component = line.component;
            row.name = line.name;
            row.measured = line.massFraction;
            // A line without a mass fraction lies in no range; CheckControlSample reports it.
            if (!IsNotSet(row.measured))
                row.norm = FindNorm(line.component, row.measured);
            if (row.norm == NoMatchingNorm())
                IssuesOf(result.issues, row.name).rangeMismatchOkp = true;
        }
        // Without analyses every row keeps reference NotSet, which CheckControlSample flags as not
        // in both samples.
        if (result.analyses.empty())
            continue;
        for (const GasLine& line : result.analyses.front().Lines(c)) {
            // The first row with the name, ignoring case, takes the reference; a later duplicate
            // in the control keeps none.
            auto row = std::find_if(rows.begin(), rows.end(), [&](const GasControlRow& r) {
                return EqualsIgnoringCase(r.name, line.name);
            });
            if (row != rows.end()) {
                row->reference = line.massFraction;
                continue;
            }
            // A name only the analysis has gets a row with measured NotSet, flagged later as not
            // in both samples.
            GasControlRow& added = rows.emplace_back();
            added.component = line.component;
            added.name = line.name;
            added.reference = line.massFraction;
        }
    }
}

void CheckControlSample(Section7Result& result) {
    for (auto& rows : result.controlSampleRows) {
        for (GasControlRow& row : rows) {
            if (IsNotSet(row.measured) || IsNotSet(row.reference)) {
                IssuesOf(result.issues, row.name).notInBothSamples = true;
                continue;
            }
            row.Kk = std::fabs(row.measured - row.reference);
            if (IsRealNorm(row.norm)) {
                row.K = ControlSampleLimit(row.norm->reproducibility, row.measured, row.reference);
                // Kk stays set without a real norm, and K is then NotSet; with the numbers above,
                // Kk 0.2 exceeds K 0.1764.
                row.withinLimit = row.Kk <= row.K;
            }
        }
    }
}

void CompareControlStandard(Section7Result& result) {
    for (const GasLine& line : result.controlStandard.componentLines) {
        GasControlRow& row = result.controlStandardRows.emplace_back();
        row.component = line.component;
        row.name = line.name;
        row.measured = line.massFraction;
        row.reference = line.component ? line.component->gas.certifiedValue : NotSet;
        // An unknown peak or a component without a certified value is flagged as missing from the
        // passport and gets no norm or difference.
        if (!line.component || IsNotSet(row.reference)) {
            IssuesOf(result.issues, row.name).notInPassport = true;
            continue;
        }
        // A peak without a mass fraction (its component issue says why) has nothing to compare.
        if (IsNotSet(row.measured))
            continue;
        row.norm = FindNorm(line.component, row.measured);
        row.Kk = std::fabs(row.measured - row.reference);
        if (row.norm == NoMatchingNorm())
            IssuesOf(result.issues, row.name).rangeMismatchOke = true;
        else if (IsRealNorm(row.norm)) {
            row.K = ControlStandardLimit(row.norm->delta, row.reference);
            // Example: delta 5, reference 2.0 and measured 2.15 give Kk 0.15 above K 0.1, outside
            // the limit.
            row.withinLimit = row.Kk <= row.K;
        }
    }
}

// The sample control also needs averaged component rows from the analyses; each check runs only
// when its FID run is loaded.
void RunControls(Section7Result& result, GasContext& ctx) {
    if (result.controlSample.fid.chromatogram && !result.rows[kComponentComposition].empty()) {
        ComputeControlSample(result, ctx);
        CompareControlSample(result);
        CheckControlSample(result);
    }
    if (result.controlStandard.fid.chromatogram) {
        ComputeControlStandard(result, ctx);
        CompareControlStandard(result);
    }
}

} // namespace talvex
