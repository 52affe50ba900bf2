// The session keeps the blank-corrected signals and their window sums from one recalculation to the next.
// Whatever the operator changed in between (files added or removed, a data table edited), every page shows
// what a session opened afresh on the same files and tables shows.

#include "condensate_set.h"
#include "core/app/example_session.h"
#include "core/app/session.h"
#include "core/common/settings_store.h"
#include "core/common/table_kind.h"
#include "gas_set.h"
#include "grid_text.h"
#include "stg_writer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace talvex {
namespace {

namespace fs = std::filesystem;

using testing::GridText;

// Every result page at full precision, and the log.
std::vector<std::string> ResultTexts(const Session& session) {
    // Collects every page in a fixed order, at nine digits so that any numeric difference shows.
    // The marking page exists only for table kinds that are not standard control.
    std::vector<std::string> texts;
    for (const TableKind kind : kTableKinds) {
        texts.push_back(GridText(session.GasGrid(kind, 9)));
        texts.push_back(GridText(session.CondensateGrid(kind, 9)));
        if (!IsStandardControl(kind))
            texts.push_back(GridText(session.MarkingGrid(kind, 9)));
    }
    texts.push_back(GridText(session.NlhGrid(9)));
    texts.push_back(session.Log().LogText());
    return texts;
}

std::vector<std::string> ExampleFiles() {
    return ChromatogramFilesIn(fs::path(TALVEX_SOURCE_DIR) / "examples");
}

// Removes entries by file name, not by full path, since the cases name files that way.
std::vector<std::string> Without(std::vector<std::string> paths, const std::vector<std::string>& names) {
    std::erase_if(paths, [&](const std::string& path) {
        return std::find(names.begin(), names.end(), fs::path(path).filename().string()) != names.end();
    });
    return paths;
}

// Looks up the session's file ids by file name; the count check catches a name that is not open.
std::vector<std::int32_t> IdsOf(const Session& session, const std::vector<std::string>& names) {
    std::vector<std::int32_t> ids;
    for (const COpenedChmFile& entry : session.Chromatograms())
        if (std::find(names.begin(), names.end(), fs::path(entry.passport.path).filename().string()) !=
            names.end())
            ids.push_back(entry.fileId);
    EXPECT_EQ(ids.size(), names.size());
    return ids;
}

// Full paths in the examples folder for the given names.
std::vector<std::string> PathsOf(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back((fs::path(TALVEX_SOURCE_DIR) / "examples" / name).string());
    return paths;
}

class KeptWorkTest : public ::testing::Test {
protected:
    // The shipped tables are copied into the temporary folder, so a test can edit them without
    // touching the source tree.
    void SetUp() override {
        testing::CopyShippedDataFolder(folder_ / "data");
        session_ = Open(ExampleFiles());
    }

    // A fresh session on the given files, used as the reference for what a changed session must
    // show. An empty LoadComponents result and the typed degassing values hold for every
    // comparison.
    std::unique_ptr<Session> Open(const std::vector<std::string>& files) {
        auto session = std::make_unique<Session>(profile_, folder_ / "data");
        EXPECT_TRUE(session->LoadComponents().empty());
        EXPECT_TRUE(TypeExampleDegassing(session->Degassing(), 3));
        session->AddFiles(files);
        EXPECT_EQ(session->Chromatograms().size(), files.size());
        return session;
    }

    testing::TempFolder folder_;
    MemorySettingsStore profile_;
    std::unique_ptr<Session> session_;
};

TEST_F(KeptWorkTest, RecalculatingTheSameListShowsTheSamePages) {
    const std::vector<std::string> first = ResultTexts(*session_);
    // Each further recalculation works from what the previous one kept; its pages must match those
    // shown after opening.
    for (int again = 0; again < 2; ++again) {
        session_->Recalculate();
        EXPECT_EQ(ResultTexts(*session_), first) << "recalculation " << again + 2;
    }
}

TEST_F(KeptWorkTest, AfterAChangeOfTheListThePagesAreThoseOfTheNewList) {
    // Blank runs other than the example's: the same kind of run with other noise and heights.
    const auto otherBlank = [this](const synth::StgContent& content, const char* name) {
        // Writes a synthetic blank run into the temporary folder and returns its path.
        const std::string path = (folder_ / name).string();
        std::string error;
        EXPECT_TRUE(synth::WriteStg(path, content, &error)) << error;
        return path;
    };
    synth::GasRunOptions gas;
    gas.kind = synth::GasRunKind::Blank;
    // A seed of its own, so the new blanks differ in noise and heights.
    gas.seed = 77;
    synth::CondensateRunOptions condensate;
    condensate.kind = synth::CondensateRunKind::Blank;
    condensate.seed = 77;
    const std::string gasBlank = otherBlank(synth::BuildGasRun(gas), "other-gd-blank.stg");
    const std::string condensateBlank =
        otherBlank(synth::BuildCondensateRun(condensate), "other-dk-blank.stg");

    const struct {
        const char* change;
        std::vector<std::string> removed;
        std::vector<std::string> added;
    } cases[] = {
        {"the gas blank removed", {"gd-blank.stg"}, {}},
        {"the condensate blank removed", {"dk-blank.stg"}, {}},
        {"both blanks removed and added again",
         {"gd-blank.stg", "dk-blank.stg"},
         PathsOf({"gd-blank.stg", "dk-blank.stg"})},
        {"both blanks replaced by other blank runs",
         {"gd-blank.stg", "dk-blank.stg"},
         {gasBlank, condensateBlank}},
        {"a gas and a condensate analysis removed", {"gd-2-fid.stg", "dk-sample-2.stg"}, {}},
        {"the control sample runs removed", {"gd-okp-fid.stg", "dk-okp.stg"}, {}},
    };
    const std::vector<std::string> before = ResultTexts(*session_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from a fresh session, and the extra recalculation makes it hold kept
        // work before the list changes.
        session_ = Open(ExampleFiles());
        session_->Recalculate(); // a second recalculation, served from what the first one kept
        session_->DeleteFiles(IdsOf(*session_, c.removed));
        if (!c.added.empty())
            session_->AddFiles(c.added);
        // The list the changed session should now hold: the example files without the removed
        // names, then the added paths.
        std::vector<std::string> files = Without(ExampleFiles(), c.removed);
        files.insert(files.end(), c.added.begin(), c.added.end());
        const std::vector<std::string> after = ResultTexts(*session_);
        // The changed session must show exactly what a session opened on that list shows.
        EXPECT_EQ(after, ResultTexts(*Open(files)));
        // When the same two blanks are removed and added again, the list ends as it began, so no
        // difference is expected.
        if (c.added != PathsOf(c.removed)) {
            EXPECT_NE(after, before); // the change shows on some page
        }
    }
}

TEST_F(KeptWorkTest, AnEditedRetentionTimeTableMovesTheWindowsOfTheNextRecalculation) {
    const std::vector<std::string> before = ResultTexts(*session_);
    // Every retention time of the table half a minute later: the calibrations it continues move.
    const fs::path table = folder_ / "data" / "CompsTime.csv";
    // Binary mode keeps any CR line ends, so the rewritten file differs only in its numbers.
    std::ifstream in(table, std::ios::binary);
    std::string line;
    std::string text;
    // The header line is kept as it is. Every non-empty field after the first is moved half a
    // minute later and written with four decimals, e.g. 3.21 becomes 3.7100.
    for (bool header = true; std::getline(in, line); header = false) {
        if (!header) {
            std::vector<std::string> fields(1);
            for (const char ch : line)
                if (ch == ';')
                    fields.emplace_back();
                else
                    fields.back().push_back(ch);
            for (std::size_t i = 1; i < fields.size(); ++i)
                if (!fields[i].empty() && fields[i] != "\r") {
                    const bool cr = fields[i].back() == '\r';
                    char later[32];
                    std::snprintf(later, sizeof later, "%.4f", std::stod(fields[i]) + 0.5);
                    fields[i] = std::string(later) + (cr ? "\r" : "");
                }
            line = fields[0];
            for (std::size_t i = 1; i < fields.size(); ++i)
                line += ";" + fields[i];
        }
        text += line + "\n";
    }
    // Closed before the same file is truncated and rewritten.
    in.close();
    std::ofstream(table, std::ios::binary | std::ios::trunc) << text;

    // The recalculation must read the edited table rather than reuse the windows kept from before.
    session_->Recalculate();
    const std::vector<std::string> after = ResultTexts(*session_);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, ResultTexts(*Open(ExampleFiles())));
}

} // namespace
} // namespace talvex
