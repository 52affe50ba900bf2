/*
 * Tests talvex-cli info and --version by running the real program through RunProgram on .stg files
 * that synth::WriteStg builds in a temporary folder. They check the text layout down to its final
 * peak table, the JSON's field values and precision, and that stderr carries only the program's
 * own lines. Exit 1 means a file could not be read and exit 2 means wrong usage.
 */
#include "run_cli.h"

#include "core/app/data_folder.h"
#include "stg_writer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace talvex {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;

class CliInfoTest : public ::testing::Test {
protected:
    // A write failure is reported, but the path is still returned, so the test goes on and fails
    // on the command.
    std::string Write(const synth::StgContent& content, const std::string& name) {
        const std::string path = (dir_ / name).string();
        std::string error;
        EXPECT_TRUE(synth::WriteStg(path, content, &error)) << error;
        return path;
    }

    // Nine samples 0.5 min apart: the 2 at index 2 lies at 1.0 min, inside peak 1 (0.5-1.5),
    // giving area 2 * 0.5 = 1.000; the 1 at index 6 lies at 3.0 min in peak 2, giving 0.500. Peak
    // 2 has no name, so its component cell is empty.
    static synth::StgContent TwoPeaks() {
        synth::StgContent c;
        c.passport.sampleName = "Проба 1";
        c.passport.method = "ПИД ГД";
        c.passport.operatorName = "Петров";
        c.passport.comment = "строка 1";
        c.passport.samplingTime = 1700000000;
        c.passport.analysisTime = 1700000000;
        c.passport.volume = 0.25;
        c.step = 0.5f;
        c.samples = {0, 0, 2, 0, 0, 0, 1, 0, 0};
        c.peaks.resize(2);
        c.peaks[0].name = "Метан";
        c.peaks[0].beginTime = 0.5;
        c.peaks[0].endTime = 1.5;
        c.peaks[1].beginTime = 2.5;
        c.peaks[1].endTime = 3.5;
        return c;
    }

    testing::TempFolder dir_;
};

// libgsf finds this compound file's allocation table broken but can still read its streams; what it says
// about that must not reach the program's stderr, which carries only the program's own lines.
TEST_F(CliInfoTest, ACompoundFileTheLibraryFindsInvalidLeavesStderrToTheProgram) {
    const fs::path file =
        fs::path(TALVEX_SOURCE_DIR) / "fuzz/regressions/stg_file/invalid-allocation-table.stg";
    const auto r = RunProgram("talvex-cli", {"info", file.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("ДК проба 1"), std::string::npos) << r.out;
}

TEST_F(CliInfoTest, PrintsTheDescriptionAnEmptyLineAndThePeakTable) {
    const std::string path = Write(TwoPeaks(), "a.stg");
    const auto r = RunProgram("talvex-cli", {"info", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Line ends are \n only.
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    const std::string table = "\n\n№\tКомпонент\tПлощадь пика\tВремя выхода, мин\n"
                              "1\tМетан\t1.000\t1.000\n"
                              "2\t\t0.500\t3.000\n";
    ASSERT_GE(r.out.size(), table.size());
    // The peak table, after one empty line, must be exactly the end of the output.
    EXPECT_EQ(r.out.substr(r.out.size() - table.size()), table);
    EXPECT_EQ(r.out.rfind("ПРОБА: \tПроба 1\nОбъём: 0.25", 0), 0u);
    EXPECT_NE(r.out.find("Оператор: Петров        Метод: ПИД ГД\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nКОММЕНТАРИЙ: строка 1\n\n№"), std::string::npos);
}

TEST_F(CliInfoTest, JsonHoldsEveryFieldInFullPrecision) {
    synth::StgContent c = TwoPeaks();
    c.step = 0.1f; // not exact in binary: the JSON must keep every digit
    const std::string path = Write(c, "b.stg");
    const auto r = RunProgram("talvex-cli", {"info", "--json", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* field :
         {"\"sampleName\":\"Проба 1\"", "\"method\":\"ПИД ГД\"", "\"volume\":0.25",
          "\"analysisTime\":1700000000", "\"step\":0.10000000149011612", "\"sampleCount\":9",
          "\"name\":\"Метан\"", "\"nextLinked\":-1", "\"samplingSite\":\"\"", "\"params\":[]", "\"path\":\""})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << "\n" << r.out;
    // The JSON is one object followed by a newline.
    EXPECT_EQ(r.out.front(), '{');
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "}\n");
}

TEST_F(CliInfoTest, FailuresAndUsage) {
    synth::StgContent damaged = TwoPeaks();
    // A passport version the reader rejects, so reading this file fails with exit 1.
    damaged.passportVersion = 4;
    const std::string bad = Write(damaged, "bad.stg");
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"info", (dir_ / "missing.stg").string()}, 1},
        {{"info", bad}, 1},
        {{"info", "--json", bad}, 1},
        {{"info"}, 2},
        {{"info", "--frobnicate", bad}, 2},
        {{"info", bad, bad}, 2},
        {{}, 2},
        {{"nonsense"}, 2},
    };
    // Every case leaves stdout empty and stderr non-empty; read failures (exit 1) give exactly one
    // line, while usage errors may print more.
    for (const auto& c : cases) {
        const auto r = RunProgram("talvex-cli", c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.err.empty());
        if (c.exitCode == 1) { // one clear line naming the file
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

// --version prints the program name and ProgramVersion() on one line; any extra argument is a
// usage error whose message names the --version form.
TEST(CliStart, VersionPrintsTheVersionAloneAndTakesNoArguments) {
    const auto version = RunProgram("talvex-cli", {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "talvex-cli " + ProgramVersion() + "\n");
    EXPECT_EQ(version.err, "");
    const auto extra = RunProgram("talvex-cli", {"--version", "x.stg"});
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_EQ(extra.out, "");
    EXPECT_NE(extra.err.find("talvex-cli --version"), std::string::npos); // the usage names it
}

} // namespace
} // namespace talvex
