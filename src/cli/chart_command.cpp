/*
 * Turns the arguments of the chart command into a ChartOptions, reads one series and its phase
 * starts from a control source, builds the chart and sends it to the requested outputs.
 * ParseChartOptions first gathers every option into a map, then checks the required ones and maps
 * kind, medium, list and dates into the series query. WriteChart checks the archive's error text
 * before building anything, computes one layout shared by SVG, PNG and PDF, and prints JSON or a
 * text summary to the output stream. RunChart chains parsing, opening the source and WriteChart,
 * and turns each stage's failure into an exit status.
 */
#include "cli/chart_command.h"

#include "cli/chart_json.h"
#include "cli/chart_paint_loader.h"
#include "cli/chart_source.h"
#include "core/archive/archive.h"
#include "core/common/data_file_io.h"
#include "core/common/number_text.h"
#include "core/common/utc_time.h"
#include "core/controlchart/chart_csv.h"
#include "core/controlchart/chart_layout.h"
#include "core/controlchart/chart_svg.h"
#include "core/controlchart/control_chart.h"
#include "core/controlchart/control_date.h"

#include <iostream>
#include <map>

namespace talvex::cli {

using namespace controlchart;

namespace {

// Appended to each usage error so the caller sees the whole syntax after the reason.
constexpr const char* kChartUsage =
    "usage: talvex-cli chart --archive URL --kind okp|oke --medium gas|condensate "
    "[--list component|fractional|A|B] --component NAME [--from DATE] [--to DATE] [--json] [--csv FILE] "
    "[--png FILE] [--pdf FILE] [--svg FILE]";

// Seconds in one day (86400); a date-only --to adds kDay - 1 to reach the last second of that day.
constexpr std::int64_t kDay = 24 * 60 * 60;

} // namespace

std::optional<ChartOptions> ParseChartOptions(const std::vector<std::string>& args, std::string& error) {
    ChartOptions options;
    std::map<std::string, std::string> values;
    std::optional<std::string> kind, medium, list, component;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only an argument starting with "--" is split at its first '='; "--kind=okp" gives name
        // "--kind" and value "okp", while a bare word such as "x=1" stays whole and fails as
        // unknown.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--json") {
            options.json = true;
            continue;
        }
        static const char* const kValued[] = {"--archive",   "--kind", "--medium", "--list",
                                              "--component", "--from", "--to",     "--csv",
                                              "--png",       "--pdf",  "--svg"};
        bool known = false;
        for (const char* v : kValued)
            known = known || name == v;
        if (!known) {
            error = "unknown option '" + args[i] + "'\n" + kChartUsage;
            return std::nullopt;
        }
        // Without an inline value the next argument is taken as the value whatever it looks like,
        // so "--to --json" sets --to to "--json".
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value\n" + kChartUsage;
                return std::nullopt;
            }
            value = args[++i];
        }
        // Stored by name, so a repeated option keeps only its last value; nothing is checked until
        // the whole list is read.
        values[name] = *value;
    }
    const auto take = [&](const char* name) -> std::optional<std::string> {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const auto archive = take("--archive");
    kind = take("--kind");
    medium = take("--medium");
    list = take("--list");
    component = take("--component");
    // --kind and --medium only need to be present here; an empty text for either fails in the
    // checks below with its own message.
    if (!archive || archive->empty() || !kind || !medium || !component || component->empty()) {
        error = std::string("--archive, --kind, --medium and --component are needed\n") + kChartUsage;
        return std::nullopt;
    }
    options.archive = *archive;
    SeriesKey& key = options.query.key;
    if (*kind == "okp")
        key.kind = ControlKind::Okp;
    else if (*kind == "oke")
        key.kind = ControlKind::Oke;
    else {
        error = "--kind is okp or oke, not '" + *kind + "'";
        return std::nullopt;
    }
    if (*medium == "gas")
        key.medium = ControlMedium::Gas;
    else if (*medium == "condensate")
        key.medium = ControlMedium::Condensate;
    else {
        error = "--medium is gas or condensate, not '" + *medium + "'";
        return std::nullopt;
    }
    // For oke an empty --list is accepted like an absent one; any other text is refused.
    if (key.kind == ControlKind::Oke) {
        if (list && !list->empty()) {
            error = "--list applies to okp only";
            return std::nullopt;
        }
    } else {
        const bool gas = key.medium == ControlMedium::Gas;
        // A --list given as empty text is not replaced by the default, so it fails the check
        // below.
        key.list = list ? *list : (gas ? "component" : "A");
        const bool valid = gas ? (key.list == "component" || key.list == "fractional")
                               : (key.list == "A" || key.list == "B");
        if (!valid) {
            error = std::string("--list is ") + (gas ? "component or fractional" : "A or B") +
                    " for this medium, not '" + key.list + "'";
            return std::nullopt;
        }
    }
    key.component = *component;
    for (const char* bound : {"--from", "--to"}) {
        const auto text = take(bound);
        if (!text)
            continue;
        const auto date = ParseControlDate(*text);
        if (!date) {
            error = std::string(bound) + " takes a date ДД.ММ.ГГГГ[ ЧЧ:ММ] or ISO 8601, not '" + *text + "'";
            return std::nullopt;
        }
        // bound[2] is 'f' only for "--from" and 't' for "--to", which tells the two bounds apart;
        // a --to with a time is kept as given, while a bare date D becomes D + 86399 so the whole
        // day is included.
        if (bound[2] == 'f')
            options.query.from = date->seconds;
        else
            options.query.to = date->hasTime ? date->seconds : date->seconds + kDay - 1;
    }
    // Compared after --to is widened, so the same date for both bounds gives a one-day range
    // instead of an error.
    if (options.query.from && options.query.to && *options.query.from > *options.query.to) {
        error = "--from is after --to";
        return std::nullopt;
    }
    options.csvFile = take("--csv");
    options.pngFile = take("--png");
    options.pdfFile = take("--pdf");
    options.svgFile = take("--svg");
    return options;
}

namespace {

// Writes the series title, the counts of points, omitted observations and signals, then one line
// per phase start, per signal and per omitted observation.
void PrintSummary(const Chart& chart, std::ostream& out) {
    out << "Контрольная карта " << SeriesTitle(chart.key) << "\n";
    out << "Точек: " << chart.points.size() << ", без точки: " << chart.omitted.size()
        << ", сигналов: " << chart.ruleSignals.size() << "\n";
    for (const ChartPhase& phase : chart.phases)
        out << "Этап с " << FormatUtcTime(phase.start.time) << ": " << phase.start.reason << "\n";
    for (const Signal& s : chart.ruleSignals) {
        // A signal is shown by its last point; the index is zero-based, so the printed point
        // number adds 1.
        const ChartPoint& last = chart.points[s.points.back()];
        out << "Сигнал, правило " << s.rule << " (" << RuleText(chart.key.kind, s.rule) << "): точка "
            << s.points.back() + 1 << ", " << FormatUtcTime(last.observation.time) << ", "
            << last.observation.sample << "\n";
    }
    for (const OmittedObservation& o : chart.omitted)
        out << "Без точки: " << FormatUtcTime(o.observation.time) << ", " << o.observation.sample << ": "
            << o.reason << "\n";
}

// Writes through WriteFileAtomically and on failure reports the path with the reason on `err`;
// returns whether the write succeeded.
bool WriteText(const std::string& path, const std::string& text, std::ostream& err) {
    std::string error;
    if (WriteFileAtomically(path, text, &error))
        return true;
    err << "talvex-cli: " << path << ": " << error << "\n";
    return false;
}

} // namespace

int WriteChart(const ChartOptions& options, ControlSource& source, const std::filesystem::path& paintLibrary,
               std::ostream& out, std::ostream& err) {
    // The archive names a query that failed, each one's on its own: an empty chart would pass the failure
    // off as a series without results.
    auto* archive = dynamic_cast<archive::Archive*>(&source);
    // Only an archive source exposes LastError; for any other source `failed` stays empty and the
    // check below never stops the run.
    std::vector<ControlObservation> observations = source.Observations(options.query);
    // Read straight after Observations and again after Phases only if still empty, so the first
    // failure is the one reported.
    std::string failed = archive ? archive->LastError() : std::string();
    std::vector<PhaseStart> phases = source.Phases(options.query.key);
    if (failed.empty() && archive)
        failed = archive->LastError();
    // Returns before any file is written, so a failed query leaves no output behind.
    if (!failed.empty()) {
        err << "talvex-cli chart: архив не прочитан: " << failed << "\n";
        return 1;
    }
    const Chart chart = BuildChart(options.query.key, observations, phases);
    bool ok = true;
    // WriteText is called before `&& ok`, so every output is still tried after an earlier one
    // failed; `ok` only records that one did.
    if (options.csvFile)
        ok = WriteText(*options.csvFile, ChartCsv(chart), err) && ok;
    if (options.svgFile || options.pngFile || options.pdfFile) {
        // One layout is computed and shared by SVG, PNG and PDF, and only when at least one of
        // them is asked for.
        const ChartLayout layout = LayOutChart(chart);
        if (options.svgFile)
            ok = WriteText(*options.svgFile, ChartSvg(layout), err) && ok;
        // Pairs each image option with its format so one loop writes both; an option left unset is
        // skipped.
        const std::pair<const std::optional<std::string>*, ImageFormat> images[] = {
            {&options.pngFile, ImageFormat::Png}, {&options.pdfFile, ImageFormat::Pdf}};
        for (const auto& [file, format] : images) {
            if (!*file)
                continue;
            std::string error;
            if (!WriteChartImage(paintLibrary, layout, format, **file, error)) {
                err << "talvex-cli: " << **file << ": " << error << "\n";
                ok = false;
            }
        }
    }
    // JSON goes to `out` even when files are written; the text summary is printed only when no
    // output option at all was given.
    if (options.json)
        out << ChartJson(chart);
    else if (!options.csvFile && !options.svgFile && !options.pngFile && !options.pdfFile)
        PrintSummary(chart, out);
    return ok ? 0 : 1;
}

int RunChart(const std::vector<std::string>& args) {
    std::string error;
    const auto options = ParseChartOptions(args, error);
    if (!options) {
        std::cerr << "talvex-cli chart: " << error << "\n";
        return 2;
    }
    // The same `error` string carries the parse reason and then the open failure.
    const auto source = OpenControlSource(options->archive, error);
    if (!source) {
        std::cerr << "talvex-cli chart: " << error << "\n";
        return 1;
    }
    return WriteChart(*options, *source, DefaultChartPaintLibrary(), std::cout, std::cerr);
}

} // namespace talvex::cli
