/*
 * Holds one working session and sends every change through Recalculate. Adding or deleting files
 * changes the chromatogram list, raises listVersion_, clears the selection and then recalculates.
 * Recalculate resets all results and rereads the retention-time table. It reads the stored
 * settings once and runs the calculations that the mode selects, handing each the same CalcInputs.
 * The grid methods only turn the current list and results into page models.
 */
#include "core/app/session.h"

#include "core/app/list_page.h"
#include "core/app/peak_page.h"
#include "core/chromatogram/analysis_grouping.h"
#include "core/common/calc_inputs.h"
#include "core/section7/gas_tables.h"
#include "core/section8/condensate_tables.h"

#include <algorithm>

namespace talvex {

Session::Session(SettingsStore& settings, std::filesystem::path dataFolder)
    : settings_(settings), dataFolder_(std::move(dataFolder)) {}

std::vector<std::string> Session::LoadComponents() {
    return components_.LoadComponents(dataFolder_);
}

bool Session::AddFiles(const std::vector<std::string>& paths) {
    // skipped_ holds only the refusals of the latest add.
    skipped_.clear();
    // One file at a time, so that no more than one refused file is held.
    for (const std::string& path : paths)
        Take(LoadChromatogramFile(path));
    // An empty path list changes nothing: the version is not raised, the selection is kept and the
    // result is true.
    return AddDone(!paths.empty());
}

bool Session::AddLoadedFiles(std::vector<LoadedChromatogram> files) {
    skipped_.clear();
    for (LoadedChromatogram& file : files)
        Take(std::move(file));
    // The elements were moved from, but the vector keeps its size, so empty() still tells whether
    // any file was given.
    return AddDone(!files.empty());
}

void Session::Take(LoadedChromatogram file) {
    SkippedFile skipped;
    // Any result other than Accepted keeps the refusal that the acceptance rule wrote into
    // `skipped`.
    if (AddLoadedChromatogram(list_, std::move(file), nextFileId_, &skipped) != AcceptResult::Accepted)
        skipped_.push_back(std::move(skipped));
}

bool Session::AddDone(bool anyFile) {
    if (!anyFile)
        return true;
    // Raised only on a real change, so results can keep work that depends on the files alone while
    // the version stays the same.
    ++listVersion_;
    selectedFileId_ = -1;
    return Recalculate();
}

bool Session::DeleteFiles(const std::vector<std::int32_t>& fileIds) {
    // Each id removes at most its first matching entry; an id that matches nothing is passed over.
    for (const std::int32_t id : fileIds) {
        const auto it = std::find_if(list_.begin(), list_.end(),
                                     [id](const COpenedChmFile& entry) { return entry.fileId == id; });
        if (it != list_.end())
            list_.erase(it);
    }
    // The version is raised and everything recalculated even when no id matched.
    ++listVersion_;
    selectedFileId_ = -1;
    return Recalculate();
}

bool Session::DeleteAll() {
    list_.clear();
    ++listVersion_;
    selectedFileId_ = -1;
    return Recalculate();
}

bool Session::Recalculate() {
    recalcError_.clear();
    log_.Clear();
    settings_.RemoveSection(kPathsSection);
    // Grouping comes before the resets and the retention-time read, so every calculation and every
    // page sees the sorted, grouped list.
    GroupAnalyses(list_);
    // The list and peak pages are built from the list on demand, so they show the new order from here on.
    ResetSection7(section7_);
    ResetCondensate(condensate_);
    ResetNlh(nlh_);
    // Reset before the retention times are read: should they fail, no page keeps results of the list
    // as it was before the change.
    if (!retentionTimes_.LoadTable(dataFolder_, components_, log_, &recalcError_)) {
        log_.Refresh();
        return false;
    }
    // Read once per recalculation: every calculation of this pass works from the same copy of the
    // settings.
    const CSettings stored = StoredSettings();
    const CalcInputs inputs{list_, components_, retentionTimes_, stored, log_, recalcError_, listVersion_};
    switch (stored.ModeCalc) {
    case kModeGasOnly:
        CalcSection7(section7_, inputs);
        break;
    case kModeLiquidOnly:
        CalcCondensate(condensate_, inputs);
        break;
    case kModeFull:
        CalcSection7(section7_, inputs);
        CalcCondensate(condensate_, inputs);
        // The unstable-liquid calculation takes the gas and condensate results as input, so it
        // must run after both.
        CalcNLH(nlh_, section7_, condensate_, degassing_.Parameters(), inputs);
        break;
    default:
        break; // an unknown mode computes nothing but still renders the log
    }
    log_.Refresh();
    // The calculations report failure by writing recalcError_, so success means it is still empty.
    return recalcError_.empty();
}

GridModel Session::ListGrid() const {
    return BuildListGrid(list_);
}

GridModel Session::PeakGrid() const {
    return PeakGrid(selectedFileId_);
}

GridModel Session::PeakGrid(std::int32_t fileId) const {
    // A negative id never matches an entry, so -1 always yields the grid with columns only.
    for (const COpenedChmFile& entry : list_)
        if (fileId >= 0 && entry.fileId == fileId)
            return BuildPeakGrid(entry.peaks);
    GridModel empty = BuildPeakGrid(CPeeksTable{});
    return empty;
}

CSettings Session::StoredSettings() const {
    CSettings stored;
    stored.Load(settings_);
    return stored;
}

GridModel Session::GasGrid(TableKind kind, int decimals) const {
    return GasPageGrid(section7_, kind, decimals);
}

GridModel Session::CondensateGrid(TableKind kind, int decimals) const {
    return CondensatePageGrid(condensate_, kind, decimals);
}

GridModel Session::MarkingGrid(TableKind kind, int decimals) const {
    return MarkingPageGrid(condensate_, kind, decimals);
}

GridModel Session::NlhGrid(int decimals) const {
    return NlhPageGrid(nlh_, decimals);
}

GridModel Session::DegassingGrid() const {
    return DegassingPageGrid(degassing_);
}

} // namespace talvex
