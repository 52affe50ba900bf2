// The full recalculation in liquid-only mode over a condensate series of long runs: three analyses of
// 1 000 000 samples and about 800 peaks each, a blank, a calibration and both controls; against the time
// to read every signal sample of those runs once.
#include "condensate_set.h"
#include "core/app/session.h"
#include "core/common/settings.h"
#include "stg_writer.h"

#include "collecting_reporter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace talvex;

struct Fixture {
    fs::path dir;
    MemorySettingsStore profile;
    std::unique_ptr<Session> session;
};

// Builds the series on the first call and returns the same fixture afterwards; a set session marks
// it as built. A failure to make the folder, write a run or load the series ends the process with
// status 1, because no benchmark can run without it.
Fixture& Series() {
    static Fixture f;
    if (f.session)
        return f;
    std::string pattern = (fs::temp_directory_path() / "talvex-bench-XXXXXX").string();
    // mkdtemp replaces the X's of `pattern` in place, so after this line `pattern` names the
    // folder it created.
    if (!::mkdtemp(pattern.data()))
        std::exit(1);
    f.dir = pattern;
    using synth::CondensateRunKind;
    const struct {
        const char* file;
        CondensateRunKind kind;
    } runs[] = {
        {"blank.stg", CondensateRunKind::Blank},        {"calibration.stg", CondensateRunKind::Calibration},
        {"sample-1.stg", CondensateRunKind::Sample},    {"sample-2.stg", CondensateRunKind::Sample},
        {"sample-3.stg", CondensateRunKind::Sample},    {"okp.stg", CondensateRunKind::ControlSample},
        {"oke.stg", CondensateRunKind::ControlStandard}};
    std::vector<std::string> paths;
    // Each run's analysis time is 5400 later than the one before, so the seven runs keep the order
    // of this table: the blank first and the standard control last.
    std::int64_t time = 1705392000;
    std::uint64_t seed = 0;
    for (const auto& run : runs) {
        synth::CondensateRunOptions o;
        o.kind = run.kind;
        // Seeds 1 to 7, one per run, so no two runs share a signal.
        o.seed = ++seed;
        o.samples = 1000000;
        o.unnamedPerInterval = 21; // 5 light + 36 n-paraffins + 36 × 21 unnamed = 797 peaks
        o.analysisTime = time += 5400;
        std::string error;
        paths.push_back((f.dir / run.file).string());
        if (!synth::WriteStg(paths.back(), synth::BuildCondensateRun(o), &error)) {
            std::cerr << error << '\n';
            std::exit(1);
        }
    }
    // The liquid-only mode is written into the profile that the session below is built on.
    f.profile.WriteInt(kSettingsSection, kKeyModeCalc, kModeLiquidOnly);
    f.session = std::make_unique<Session>(f.profile, fs::path(TALVEX_SOURCE_DIR) / "data");
    f.session->LoadComponents();
    // Only the three sample runs count as analyses of the series; any other count means the files
    // did not load as expected.
    if (!f.session->AddFiles(paths) || f.session->Condensate().analyses.size() != 3) {
        std::cerr << "the condensate series did not load\n";
        std::exit(1);
    }
    return f;
}

// The baseline of both ratios is one pass that sums every float of every loaded chromatogram.
// Passing the sum to DoNotOptimize keeps the loop from being dropped.
void BM_ReadEverySampleOnce(benchmark::State& state) {
    const Session& session = *Series().session;
    for (auto _ : state) {
        double sum = 0.0;
        for (const COpenedChmFile& c : session.Chromatograms())
            for (const float x : c.signal.samples)
                sum += x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadEverySampleOnce)->Unit(benchmark::kMillisecond);

void BM_RecalculateCondensate(benchmark::State& state) {
    Session& session = *Series().session;
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Recalculate());
    // Reported once after the timing, from the first chromatogram the session holds, to show the
    // size of the work.
    state.counters["peaks"] = static_cast<double>(session.Chromatograms().front().peaks.size());
}
BENCHMARK(BM_RecalculateCondensate)->Unit(benchmark::kMillisecond);

// The calculation as it runs after a change of the list: nothing kept from an earlier recalculation, every
// corrected signal and window sum worked out afresh (into the memory the last run left).
void BM_CondensateOfAChangedList(benchmark::State& state) {
    // The stored settings are copied once, outside the timed loop.
    const Session& session = *Series().session;
    const CSettings settings = session.StoredSettings();
    // Static so that the result's memory outlives each iteration and each run; ResetCondensate
    // empties it at the start of every iteration.
    static CondensateResult result;
    MessageLog log;
    std::string failure;
    for (auto _ : state) {
        ResetCondensate(result);
        CalcCondensate(result, {session.Chromatograms(), session.Components(), session.RetentionTimes(),
                                settings, log, failure});
        // Cleared on every iteration so the log does not grow across the timed loop.
        log.Clear();
    }
}
BENCHMARK(BM_CondensateOfAChangedList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double read = reporter.millis["BM_ReadEverySampleOnce"];
    const double recalc = reporter.millis["BM_RecalculateCondensate"];
    std::cout << "condensate recalculation: " << recalc << " ms; every sample read once: " << read << " ms\n";
    const double changed = reporter.millis["BM_CondensateOfAChangedList"];
    std::cout << "condensate calculation of a changed list, nothing kept: " << changed << " ms\n";
    // Each figure divides a benchmark's time by the read baseline and shows it against the bound
    // in the third argument: a recalculation taking at most twice the read time meets "<= 2".
    bench::PrintFigure("condensate recalculation / one pass over its signals", bench::Ratio(recalc, read),
                       "<= 2");
    bench::PrintFigure("condensate calculation of a changed list / one pass over its signals",
                       bench::Ratio(changed, read), "<= 2");
    benchmark::Shutdown();
    std::error_code ec;
    // The temporary folder and the seven runs in it are deleted once the benchmarks are done.
    if (!Series().dir.empty())
        fs::remove_all(Series().dir, ec);
    return 0;
}
