/*
 * Runs the degassed condensate calculation. TakeRuns sorts the list's condensate runs into the
 * result. A run too short to measure its baseline level resets the result and ends the calculation
 * with an error. With a blank run present, the calibration run builds the main boiling
 * calibration; each analysis is then processed against the blank and followed by rows, statistics
 * and the control-sample check. The control-standard check runs whenever a control-standard run
 * was found. ResetCondensate and LendSpareSignal hand blank-corrected signals from one
 * recalculation to the next through result.spareSignals.
 */
#include "core/section8/condensate.h"

#include "core/chromatogram/opened_chm_file.h"
#include "core/common/format.h"
#include "core/messages/message_log.h"

#include <algorithm>

namespace talvex {
namespace {

// Takes the condensate runs of the list: sample analyses, and the last blank, calibration and control runs.
// Returns the first run too short to measure its baseline level, or null.
const COpenedChmFile* TakeRuns(CondensateResult& result, const std::vector<COpenedChmFile>& list) {
    // Only the first short run is remembered. Later short runs are still attached, since AttachRun
    // takes the run even when it fails.
    const COpenedChmFile* tooShort = nullptr;
    const auto attach = [&](CondensateRun& run, const COpenedChmFile& c) {
        if (!run.AttachRun(c) && !tooShort)
            tooShort = &c;
    };
    for (const COpenedChmFile& c : list) {
        if (c.medium != COpenedChmFile::kCondensate)
            continue;
        switch (c.role) {
        case COpenedChmFile::kSample:
            // Sample runs with a negative analysis number are not taken.
            if (c.analysisNo >= 0) {
                CondensateAnalysis& a = result.analyses.emplace_back();
                attach(a, c);
                a.analysisNo = c.analysisNo;
            }
            break;
        case COpenedChmFile::kBlank:
            // Only a FID blank is taken. AttachRun overwrites every field of the run, so the last
            // FID blank in the list is the one used.
            if (c.detector == COpenedChmFile::kFid)
                attach(result.blankRun, c);
            break;
        case COpenedChmFile::kCalibration:
            attach(result.calibrationRun, c);
            break;
        case COpenedChmFile::kControlSample:
            attach(result.okpAnalysis, c);
            break;
        case COpenedChmFile::kControlStandard:
            // The control-standard run is only pointed to. No baseline level is measured for it.
            result.okeRun = &c;
            break;
        default:
            break;
        }
    }
    // The stable sort keeps list order among equal numbers: analyses numbered 2, 1, 2 become 1, 2,
    // 2, with the two 2s in list order.
    std::stable_sort(
        result.analyses.begin(), result.analyses.end(),
        [](const CondensateAnalysis& a, const CondensateAnalysis& b) { return a.analysisNo < b.analysisNo; });
    return tooShort;
}

// The corrected signal the last recalculation worked out for the same run, blank and list version;
// else the memory of another one, to be worked out anew.
void LendSpareSignal(CondensateResult& result, CondensateAnalysis& analysis, std::uint64_t listVersion) {
    std::vector<KeptCorrectedSignal>& spare = result.spareSignals;
    // CorrectionOrigin dereferences both chromatograms, so nothing is lent unless both are set.
    if (spare.empty() || !analysis.chromatogram || !result.blankRun.chromatogram)
        return;
    const CorrectedSignalOrigin wanted = analysis.CorrectionOrigin(result.blankRun, listVersion);
    auto it = std::find_if(spare.begin(), spare.end(),
                           [&](const KeptCorrectedSignal& k) { return k.origin == wanted; });
    // With list version 0 or no matching origin, the last spare is lent. Its origin will not match
    // in SubtractBlank, so the signal is recomputed into the lent memory.
    if (listVersion == 0 || it == spare.end())
        it = spare.end() - 1;
    analysis.corrected = std::move(it->samples);
    analysis.correctedFrom = it->origin;
    analysis.windowSums = std::move(it->windowSums);
    // Erased so that each spare is lent at most once.
    spare.erase(it);
}

void KeepSignal(std::vector<KeptCorrectedSignal>& spare, CondensateAnalysis& a) {
    // Capacity, not size, is tested, so a cleared vector that still owns storage is kept to lend
    // its memory.
    if (a.corrected.capacity() > 0)
        spare.push_back({a.correctedFrom, std::move(a.corrected), std::move(a.windowSums)});
}

} // namespace

void ResetCondensate(CondensateResult& result) {
    // Spares are moved out before the reset and the analyses' signals are added to them. Otherwise
    // the reset would drop both.
    std::vector<KeptCorrectedSignal> spare = std::move(result.spareSignals);
    for (CondensateAnalysis& a : result.analyses)
        KeepSignal(spare, a);
    KeepSignal(spare, result.okpAnalysis);
    result = CondensateResult{};
    result.spareSignals = std::move(spare);
}

void CalcCondensate(CondensateResult& result, const CalcInputs& inputs) {
    result.calculated = true;
    if (inputs.chromatograms.empty())
        return;
    if (const COpenedChmFile* run = TakeRuns(result, inputs.chromatograms)) {
        // Its first second cannot be measured, so neither can the level every area is corrected by.
        const std::string text = StrPrintf("Хроматограмма \"%s\" (%s) короче одной секунды: расчет "
                                           "дегазированного конденсата невозможен.",
                                           run->GetFileName().c_str(), run->passport.sampleName.c_str());
        // The reset discards everything TakeRuns attached but keeps their signals as spares.
        // calculated is then set again because the reset cleared it.
        ResetCondensate(result);
        result.calculated = true;
        inputs.log.PostText(kMsgError, text);
        // Only the first failure text is kept for the operator.
        if (inputs.failure.empty())
            inputs.failure = text;
        return;
    }
    // Without a blank, no analysis or control sample is processed. The control-standard part below
    // still runs.
    if (result.blankRun.chromatogram) {
        // Without a calibration run, mainCalibration stays empty and each ProcessAnalysis builds
        // its own calibration from its run.
        if (result.calibrationRun.chromatogram)
            result.mainCalibration.BuildCalibration(*result.calibrationRun.chromatogram, inputs.components,
                                                    inputs.retentionTimes);
        if (!result.analyses.empty()) {
            for (CondensateAnalysis& a : result.analyses) {
                // Lending comes before ProcessAnalysis so that SubtractBlank finds a matching
                // signal or reuses the lent memory.
                LendSpareSignal(result, a, inputs.listVersion);
                a.ProcessAnalysis(result.blankRun, result.mainCalibration, inputs.components,
                                  inputs.retentionTimes, result.problems, inputs.listVersion);
            }
            BuildCondensateRows(result);
            ComputeRowStatistics(result);
            // The control sample is processed only when there are analyses. Without its
            // chromatogram, LendSpareSignal and ProcessAnalysis return at once.
            LendSpareSignal(result, result.okpAnalysis, inputs.listVersion);
            result.okpAnalysis.ProcessAnalysis(result.blankRun, result.mainCalibration, inputs.components,
                                               inputs.retentionTimes, result.problems, inputs.listVersion);
            BuildOkpItems(result);
            CheckOkp(result);
        }
    }
    if (result.okeRun) {
        ComputeOke(result, inputs.components, inputs.log);
        CheckOke(result);
    }
    // Problems collected by every step are posted to the log once, at the end.
    result.problems.PostProblemMessages(inputs.log);
}

} // namespace talvex
