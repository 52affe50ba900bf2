// Marking of a condensate analysis: individual components and groups up to n-pentane, then the boiling
// fractions (method A) or the sections closed by the n-paraffins (method B).
#include "core/chromatogram/opened_chm_file.h"
#include "core/common/format.h"
#include "core/components/component_table.h"
#include "core/components/group_text.h"
#include "core/section8/condensate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace talvex {
namespace {

// The n-pentane entry sets pentaneIndex, and composition is computed only when that entry exists.
constexpr const char* kPentane = "н-Пентан";
constexpr double kLightBoilingLimit = 45.0; // below it a component stays out of the fractions
// Fractions keep being added while their lower bound is below 590 °C, so the last one is F580-590.
constexpr double kLastFractionLimit = 590.0;

// Inserts the group before the first entry that starts after it where the entry before starts before it.
void MergeByWindowStart(std::vector<CondensateEntry>& entries, CondensateEntry group) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const bool startsAfter = entries[k].windowStart > group.windowStart;
        // Example: with starts 1.0, 2.0 and 3.0, a group starting at 2.5 goes before 3.0. A group
        // starting at exactly 2.0 matches nowhere (at 3.0 the entry before it is not below 2.0),
        // so it is appended at the end.
        const bool previousBefore = k == 0 || entries[k - 1].windowStart < group.windowStart;
        if (startsAfter && previousBefore) {
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(k), std::move(group));
            return;
        }
    }
    entries.push_back(std::move(group));
}

void FillMissingAreas(CondensateAnalysis& a, std::vector<CondensateEntry>& entries) {
    for (CondensateEntry& e : entries) {
        // Only entries without a positive area are integrated, and an unset integral leaves the
        // old area as it was.
        if (e.area > 0.0)
            continue;
        const double area = a.Integrate(e.windowStart, e.windowEnd);
        if (!IsNotSet(area))
            e.area = area;
    }
}

} // namespace

void CondensateAnalysis::ProcessAnalysis(const CondensateRun& blank, const BoilingCalibration& calibration,
                                         const ComponentTable& components, const RetentionTimeTable& table,
                                         CondensateProblems& problems, std::uint64_t listVersion) {
    if (!chromatogram)
        return;
    // Integrate reads corrected, so the blank must be subtracted before any marking.
    SubtractBlank(blank, listVersion);
    const BoilingCalibration* cal = &calibration;
    // An empty main calibration (no calibration run) is replaced by one built from this run's own
    // peaks.
    if (calibration.Empty()) {
        ownCalibration.BuildCalibration(*chromatogram, components, table);
        cal = &ownCalibration;
    }
    // MarkComponents copies entriesA into entriesB, so the temperature fractions added next belong
    // to method A only and the carbon-number sections to B only. MoveToFraction needs the
    // fractions to exist already.
    MarkComponents(components);
    AddTemperatureFractions(*cal, components);
    for (const cmpeek& peak : chromatogram->peaks)
        MoveToFraction(peak, components);
    AddCarbonNumberEntries(components);
    if (entriesA.empty() || pentaneIndex < 0)
        return; // without n-pentane there is nothing to relate the response factors to
    FillMissingAreas(*this, entriesA);
    ComputeComposition(MarkingMethod::A, problems);
    molarMassA = ComputeMolarMass(entriesA, problems);
    FillMissingAreas(*this, entriesB);
    ComputeComposition(MarkingMethod::B, problems);
    molarMassB = ComputeMolarMass(entriesB, problems);
}

void CondensateAnalysis::MarkComponents(const ComponentTable& components) {
    const ComponentRecord* pentane = components.FindComponent(kPentane);
    bool pentaneSeen = false;
    std::vector<CondensateEntry> groups;
    for (const cmpeek& peak : chromatogram->peaks) {
        const ComponentRecord* c = components.FindComponent(peak.name);
        // Peaks without a known component or without an area are not marked.
        if (!c || IsNotSet(peak.area))
            continue;
        CondensateEntry e;
        e.component = c;
        e.peak = &peak;
        e.name = peak.name;
        e.retentionTime = peak.retentionTime;
        e.windowStart = peak.beginTime;
        e.windowEnd = peak.endTime;
        e.area = Integrate(e.windowStart, e.windowEnd);
        // The blank-corrected integral is preferred. The peak's own area is used when the integral
        // is not positive or is unset.
        if (!(e.area > 0.0))
            e.area = peak.area;
        const ComponentRecord* g = components.FindComponent(PickGroupPart(c->liquid.group, false));
        // Up to and including n-pentane, a component without a group becomes its own entry. After
        // it, such a component is entered only if it is the last group's own component, which then
        // gives that group its window.
        if (!g && !pentaneSeen) {
            entriesA.push_back(std::move(e));
            if (pentane && c == pentane)
                pentaneSeen = true;
            continue;
        }
        // A component not boiling below 45 °C is not put in a group. That includes one with an
        // unset boiling point, because the test is negated.
        if (!(c->gas.boilingPoint < kLightBoilingLimit))
            continue; // left to the fractions
        bool joined = false;
        // Peaks join an existing group even after n-pentane, but new groups are started only
        // before it.
        for (CondensateEntry& x : groups) {
            if (x.component != g)
                continue;
            x.area += e.area;
            x.groupPeaks.push_back(&peak);
            joined = true;
        }
        if (!joined && !pentaneSeen) {
            CondensateEntry& x = groups.emplace_back();
            x.component = g;
            x.name = g->displayName;
            x.groupPeaks.push_back(&peak);
            x.area = e.area;
            if (pentane && c == pentane)
                pentaneSeen = true;
        }
        // The group's own component gives the group its window.
        if (!groups.empty() && groups.back().component == c) {
            // Only the most recently started group is checked, so a group's component that arrives
            // after another group has started leaves its own group's window unset.
            groups.back().windowStart = peak.beginTime;
            groups.back().windowEnd = peak.endTime;
        }
    }
    // Groups are merged only after every peak is seen, so each carries its whole summed area.
    for (CondensateEntry& x : groups)
        MergeByWindowStart(entriesA, std::move(x));
    entriesB = entriesA;
    // The last matching entry wins. The index also holds in entriesB, which is a copy; later items
    // are only appended.
    if (pentane)
        for (std::size_t i = 0; i < entriesA.size(); ++i)
            if (entriesA[i].component == pentane)
                pentaneIndex = static_cast<std::int32_t>(i);
}

void CondensateAnalysis::AddTemperatureFractions(const BoilingCalibration& cal,
                                                 const ComponentTable& components) {
    // The 45 °C retention time is converted back to a temperature and rounded to a multiple of
    // ten. For example, 47 gives trunc(5.2) × 10 = 50 and 64 gives trunc(6.9) × 10 = 60. An unset
    // temperature falls back to 45, which gives 50.
    const double t45 = cal.ToRetentionTime(kLightBoilingLimit);
    double t = cal.ToTemperature(t45);
    if (IsNotSet(t))
        t = kLightBoilingLimit;
    const double c = 10.0 * std::trunc((t + 5.0) / 10.0);
    double lower = 45.0;
    if (c >= kLastFractionLimit)
        return;
    // Below 60 the fractions start at 45, giving F45-60, F60-70 … F580-590. From 60 up they start
    // at c, so c = 70 gives F70-80 first.
    if (c >= 60.0)
        lower = c;
    // Fraction windows are contiguous: the first starts at the 45 °C time and each next starts
    // where the previous one ended.
    double prevEnd = t45;
    while (lower < kLastFractionLimit) {
        const int d = static_cast<int>(std::trunc(lower));
        const int e = d < 60 ? 60 : d + 10;
        CondensateEntry& f = entriesA.emplace_back();
        f.name = StrPrintf("F%d-%d", d, e);
        f.component = components.FindComponent(f.name);
        f.isFraction = true;
        f.lowTemp = d;
        f.highTemp = e;
        f.windowStart = prevEnd;
        // Beyond the calibrated range the end is unset, so the area is unset too and the next
        // fraction starts unset.
        f.windowEnd = cal.ToRetentionTime(e);
        f.area = Integrate(f.windowStart, f.windowEnd);
        prevEnd = f.windowEnd;
        lower = e;
    }
}

void CondensateAnalysis::MoveToFraction(const cmpeek& q, const ComponentTable& components) {
    const ComponentRecord* c = components.FindComponent(q.name);
    if (!c)
        return;
    // The peak moves only into the fraction named by its component's group. Without such a
    // component nothing changes.
    const ComponentRecord* target = components.FindComponent(PickGroupPart(c->liquid.group, true));
    if (!target)
        return;
    CondensateEntry* into = nullptr;
    std::vector<std::pair<CondensateEntry*, double>> shares;
    const double l = q.beginTime;
    const double m = q.endTime;
    for (CondensateEntry& f : entriesA) {
        if (!f.isFraction)
            continue;
        if (f.component == target)
            into = &f;
        if (!(f.windowStart >= 0.0))
            continue;
        const double g = f.windowStart;
        const double h = f.windowEnd;
        double share = NotSet;
        // Cases, with the fraction [g, h] and the peak [l, m]: a peak inside the fraction takes
        // its own integral; a fraction inside the peak takes the fraction's whole area; a peak
        // reaching past h takes l..h; a peak starting before g takes g..m; an open fraction takes
        // from the later start to m and is closed at m.
        if (g <= l && m <= h)
            share = Integrate(l, m);
        else if (g > l && m > h && !IsNotSet(h))
            share = f.area;
        else if (l > g && h > l && m > h)
            share = Integrate(l, h);
        else if (g > l && m > g && h > m)
            share = Integrate(g, m);
        else if (IsNotSet(h) && m > g) {
            share = Integrate(std::max(l, g), m);
            f.windowEnd = m;
        } else
            continue;
        if (!IsNotSet(share))
            shares.emplace_back(&f, share);
    }
    // If the target fraction is not among the entries, no areas change, not even the open fraction
    // end set above.
    if (!into)
        return;
    // Without the peak's own integral nothing can be moved; taking shares away alone would lose signal.
    const double own = Integrate(l, m);
    if (IsNotSet(own))
        return;
    // Each overlapped fraction loses its share, and the target gains the peak's whole integral.
    for (const auto& [f, share] : shares)
        f->area -= share;
    into->area += own;
}

void CondensateAnalysis::AddCarbonNumberEntries(const ComponentTable& components) {
    for (const cmpeek& peak : chromatogram->peaks) {
        // Only peaks whose names contain "н-" close a section.
        if (peak.name.find("н-") == std::string::npos)
            continue;
        const ComponentRecord* c = components.FindComponent(peak.name);
        // A carbon number below 6, or an unset one, closes no section.
        if (!c || !(c->liquid.carbonNumber >= 6.0))
            continue;
        // The first section, with nothing marked before it, starts where the run starts.
        const double start = entriesB.empty() ? startTime : entriesB.back().windowEnd;
        CondensateEntry& e = entriesB.emplace_back();
        e.component = c;
        e.name = peak.name;
        // Sections are contiguous: each starts at the previous entry's end, which after the copied
        // light entries is the last of them. Areas are left unset here for FillMissingAreas to
        // integrate.
        e.windowStart = start;
        e.windowEnd = peak.endTime;
    }
}

} // namespace talvex
