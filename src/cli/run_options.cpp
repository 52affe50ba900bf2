/*
 * Turns the arguments of the run command into a RunOptions in one pass: arguments that do not look
 * like options, and everything after "--", become input files, and each option is found by name
 * and checked as it is read. Path and text options go through a table of pointers to RunOptions
 * members, degassing values through a table of fields, and the rest through their own branches.
 * Options that depend on --archive are checked only after the whole list is read, so their order
 * on the line does not matter.
 */
#include "cli/run_options.h"

#include "core/common/report_settings.h"
#include "core/common/settings.h"

#include <charconv>

namespace talvex::cli {
namespace {

// Succeeds only when the whole text is one integer; from_chars rejects empty text, spaces and a
// leading '+', so "3" passes and " 3" or "3x" fail.
bool ParseInt(const std::string& text, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Same whole-text rule with a floating-point parse: "0.5" passes, "0.5%" and "" fail.
bool IsNumber(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Splits at every comma and keeps empty pieces: "1,2,3" gives three parts, "1,,3" also three with
// an empty middle, and empty text gives one empty part, so the count check for --air sees them.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Ties a degassing option name to the page field it fills.
struct DegassingOption {
    const char* name;
    DegassingField field;
};

constexpr DegassingOption kDegassingOptions[] = {
    {"--pressure", DegassingField::AtmPressure},   {"--temperature", DegassingField::GasTemperature},
    {"--sample-mass", DegassingField::SampleMass}, {"--cond-mass1", DegassingField::CondMass1},
    {"--cond-mass2", DegassingField::CondMass2},   {"--gas-volume1", DegassingField::GasVolume1},
    {"--gas-volume2", DegassingField::GasVolume2},
};

// Linear search of the table; nullptr means the name is not a degassing option.
const DegassingOption* FindDegassingOption(const std::string& name) {
    for (const DegassingOption& option : kDegassingOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// The options that take a path or a text as it is.
struct TextOption {
    const char* name;
    // Pointer to the RunOptions member the value goes into, so one branch of the parser serves
    // every entry of the table.
    std::optional<std::string> RunOptions::*member;
};

constexpr TextOption kTextOptions[] = {
    {"--data-dir", &RunOptions::dataDir},    {"--tables", &RunOptions::tablesDir},
    {"--device", &RunOptions::deviceName},   {"--json", &RunOptions::jsonFile},
    {"--xml", &RunOptions::xmlFile},         {"--odt", &RunOptions::odtFile},
    {"--pdf", &RunOptions::pdfFile},         {"--xls", &RunOptions::xlsFile},
    {"--curve", &RunOptions::curveFile},     {"--template", &RunOptions::templateFile},
    {"--session", &RunOptions::sessionFile}, {"--save-session", &RunOptions::saveSessionFile},
    {"--archive", &RunOptions::archiveUrl},  {"--reason", &RunOptions::archiveReason},
};

const TextOption* FindTextOption(const std::string& name) {
    for (const TextOption& option : kTextOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

} // namespace

std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" or any word not starting with '-' is an input file, as is every argument
        // after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Any option is split at its first '='; "--switch=GD_AnComp=1" gives name "--switch" and
        // value "GD_AnComp=1".
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // Takes the inline value, or else consumes the next argument whatever it looks like; with
        // neither it sets `error` and returns nothing.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < args.size())
                return args[++i];
            error = "option " + name + " needs a value";
            return std::nullopt;
        };
        // For options that take no value: an inline value is an error.
        auto flag = [&]() {
            if (inlineValue)
                error = "option " + name + " takes no value";
            return !inlineValue;
        };
        if (const TextOption* text = FindTextOption(name)) {
            // A missing value also resets the member to nothing, but parsing stops there; a
            // repeated option keeps its last value.
            if (!(options.*(text->member) = value()))
                return std::nullopt;
        } else if (name == "--decimals") {
            // The range the settings dialog allows.
            const auto v = value();
            int n = 0;
            if (!v || !ParseInt(*v, n) || n < kMinDecimals || n > kMaxDecimals) {
                // A non-empty `error` here was set by the missing-value case and is kept;
                // otherwise the message names the allowed range.
                error = error.empty()
                            ? "--decimals takes a whole number from " + std::to_string(kMinDecimals) +
                                  " to " + std::to_string(kMaxDecimals)
                            : error;
                return std::nullopt;
            }
            options.decimals = n;
        } else if (name == "--mode") {
            const auto v = value();
            int n = 0;
            if (!v || !ParseInt(*v, n) || n < 0 || n > 2) {
                error = error.empty() ? "--mode takes 0 (gas), 1 (condensate) or 2 (full)" : error;
                return std::nullopt;
            }
            options.mode = n;
        } else if (name == "--air") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            // --air always turns the correction on; a later --no-air turns it off and drops the
            // shares, and whichever comes last wins.
            options.airShares = SplitCommas(*v);
            if (options.airShares.size() != 3 || !IsNumber(options.airShares[0]) ||
                !IsNumber(options.airShares[1]) || !IsNumber(options.airShares[2])) {
                error =
                    "--air takes three numbers: the mass shares of N2, O2 and CO2 in air, %, as N2,O2,CO2";
                return std::nullopt;
            }
            options.airCorrection = true;
        } else if (name == "--no-air") {
            if (!flag())
                return std::nullopt;
            options.airCorrection = false;
            options.airShares.clear();
        } else if (name == "--method") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            if (*v == "A")
                options.degassingMethod = MethodA;
            else if (*v == "A-mod")
                options.degassingMethod = MethodAModified;
            else if (*v == "B")
                options.degassingMethod = MethodB;
            else {
                error = "--method takes A, A-mod or B";
                return std::nullopt;
            }
        } else if (const DegassingOption* degassing = FindDegassingOption(name)) {
            const auto v = value();
            if (!v)
                return std::nullopt;
            // Kept unchecked and in order, with the option's name at the same index in
            // degassingOptionNames so a message can name the option.
            options.degassingInputs.emplace_back(degassing->field, *v);
            options.degassingOptionNames.push_back(name);
        } else if (name == "--switch") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            // Only the first '=' splits key and state; without one the state is empty and refused,
            // so "GD_AnComp" alone fails while "GD_AnComp=1" gives 1.
            const auto eq = v->find('=');
            ReportSwitch which{};
            const std::string key = v->substr(0, eq);
            const std::string state = eq == std::string::npos ? "" : v->substr(eq + 1);
            if (!FindReportSwitch(key, which) || (state != "0" && state != "1")) {
                error = "--switch takes KEY=0 or KEY=1 with a report switch such as GD_AnComp or RezNLH";
                return std::nullopt;
            }
            // Switches are appended, so repeating a key keeps both entries in order.
            options.switches.emplace_back(key, state == "1" ? 1 : 0);
        } else if (name == "--strict") {
            if (!flag())
                return std::nullopt;
            options.strict = true;
        } else if (name == "--keep-files") {
            if (!flag())
                return std::nullopt;
            options.archiveKeepFiles = true;
        } else if (name == "--log") {
            if (!flag())
                return std::nullopt;
            options.printLog = true;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    if (options.archiveReason && !options.archiveUrl) {
        error = "--reason goes with --archive";
        return std::nullopt;
    }
    if (options.archiveKeepFiles && !options.archiveUrl) {
        error = "--keep-files goes with --archive";
        return std::nullopt;
    }
    return options;
}

} // namespace talvex::cli
