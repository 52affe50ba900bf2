/*
 * Exercises the listing of a folder of chromatogram files. ScanChromatogramFolder reads the
 * passport of each file with a .stg or .cdf extension in any letter case and orders the entries
 * newest first. It lists a file it cannot read with placeholder texts and its write time, and can
 * keep only calibration runs or only other runs. Its overload with a progress callback is asked
 * before each file and gives nothing once the callback returns false. DistinctValues,
 * FilterFolderFiles, FolderFileDate, FolderFilePath and AreJointRuns then work on a listing that
 * the test has scanned first.
 */
#include "core/app/chromatogram_folder.h"

#include "stg_writer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <utime.h>

namespace talvex {
namespace {

namespace fs = std::filesystem;

// Every run time below is an offset from this one instant, so the newest-first order follows
// directly from the offsets.
constexpr std::int64_t kT = 1700000000; // 14.11.23 22:13:20 UTC

// One synthetic run: title is both the file stem and the tail of the sample name, and calibration
// is written as the passport's calibration flag, 1 marking a calibration run.
struct TestRun {
    const char* title;
    const char* method;
    const char* site;
    const char* point;
    std::int64_t time;
    int calibration;
};

// Writes a minimal .stg named after the title. Analysis and sampling time get the same value, so
// the listed time is run.time whichever of the two the scan uses.
void WriteRun(const fs::path& folder, const TestRun& run) {
    synth::StgContent c;
    c.passport.sampleName = std::string("Проба ") + run.title;
    c.passport.method = run.method;
    c.passport.samplingSite = run.site;
    c.passport.samplingPoint = run.point;
    c.passport.analysisTime = run.time;
    c.passport.samplingTime = run.time;
    c.passport.calibrationFlag = run.calibration;
    c.samples = {0, 1, 0};
    std::string error;
    ASSERT_TRUE(synth::WriteStg((folder / (std::string(run.title) + ".stg")).string(), c, &error)) << error;
}

std::vector<std::string> Titles(const std::vector<FolderFile>& files) {
    std::vector<std::string> titles;
    for (const FolderFile& f : files)
        titles.push_back(f.title);
    return titles;
}

class ChromatogramFolder : public ::testing::Test {
protected:
    // The times order the readable runs as later (kT+9), tcd1 (+4), tcd2 (+2), fid (0) and calib
    // (-3600). Some sites and methods differ only in letter case, and tcd2's point and calib's
    // site are empty; the DistinctValues and filter tests rely on this.
    void SetUp() override {
        const TestRun runs[] = {
            {"fid", "ГД ПИД", "Куст 3", "Сепаратор", kT, 0},
            {"tcd1", "ГД ДТП-1", "куст 3", "Сепаратор", kT + 4, 0},
            {"tcd2", "ГД ДТП-2", "Куст 3", "", kT + 2, 0},
            {"later", "гд пид", "Куст 5", "Емкость", kT + 9, 0},
            {"calib", "ГД ПИД", "", "Сепаратор", kT - 3600, 1},
        };
        for (const TestRun& r : runs)
            WriteRun(dir.path(), r);
        // Not a compound file, so its passport cannot be read; its write time is set to kT-100,
        // which places it between fid and calib.
        dir.Write("broken.stg", "not a compound file");
        ::utimbuf times{kT - 100, kT - 100};
        ::utime((dir / "broken.stg").c_str(), &times);
        // Another extension: neither listed nor counted by the progress callback.
        dir.Write("notes.txt", "");
        fs::create_directory(dir / "folder.stg"); // a folder is never listed
    }
    testing::TempFolder dir;
};

TEST_F(ChromatogramFolder, ListsPassportsNewestFirstAndUnreadableFilesWithTheirWriteTime) {
    const auto files = ScanChromatogramFolder(dir.path(), RunTypeFilter::Any);
    // Newest first by passport time, or by write time for the unreadable file: kT+9, +4, +2, 0,
    // -100, -3600.
    EXPECT_EQ(Titles(files), (std::vector<std::string>{"later", "tcd1", "tcd2", "fid", "broken", "calib"}));
    const FolderFile& tcd1 = files[1];
    EXPECT_EQ(tcd1.sampleName, "Проба tcd1");
    EXPECT_EQ(tcd1.method, "ГД ДТП-1");
    EXPECT_EQ(tcd1.samplingSite, "куст 3");
    EXPECT_EQ(tcd1.samplingPoint, "Сепаратор");
    EXPECT_EQ(tcd1.time, kT + 4);
    const FolderFile& broken = files[4];
    EXPECT_EQ(broken.sampleName, "????");
    EXPECT_EQ(broken.method, "");
    EXPECT_EQ(broken.time, kT - 100);
    EXPECT_EQ(FolderFileDate(tcd1), "14.11.23");
    EXPECT_EQ(FolderFilePath(dir.path(), tcd1), dir / "tcd1.stg");
}

// A file from a Windows share named RUN1.STG is a chromatogram file like run1.stg; so is RUN3.CDF (here a
// .stg file under that name, which the ANDI reader cannot read: listed as unreadable, dated by its write).
// A caller showing the progress is asked before each of the six chromatogram files (the folder and the
// text file do not count) and gets the same listing; stopping gives nothing, wherever it stops.
TEST_F(ChromatogramFolder, ProgressCountsTheFilesAndStoppingGivesNothing) {
    // The counted files are the five runs and broken.stg; the callback gets the number read so far
    // and the total.
    std::vector<std::size_t> asked;
    const auto whole =
        ScanChromatogramFolder(dir.path(), RunTypeFilter::Any, [&](std::size_t read, std::size_t total) {
            EXPECT_EQ(total, 6u);
            asked.push_back(read);
            return true;
        });
    ASSERT_TRUE(whole);
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Titles(*whole), Titles(ScanChromatogramFolder(dir.path(), RunTypeFilter::Any)));
    // The callback returns read < stopAt, so it first returns false when read equals stopAt. For
    // stopAt 3 it is called with 0, 1, 2 and 3, four calls. Stopping before the last file still
    // gives no listing.
    for (const std::size_t stopAt : {0u, 3u, 5u}) {
        std::size_t calls = 0;
        const auto stopped =
            ScanChromatogramFolder(dir.path(), RunTypeFilter::Any, [&](std::size_t read, std::size_t) {
                ++calls;
                return read < stopAt;
            });
        EXPECT_FALSE(stopped) << stopAt;
        EXPECT_EQ(calls, stopAt + 1);
    }
}

TEST(ChromatogramFolderCase, ExtensionsAreMatchedWithoutRegardToLetterCase) {
    testing::TempFolder dir;
    WriteRun(dir.path(), {"run", "ГД ПИД", "", "", kT, 0});
    // Only the last extension counts: run4.stgx and RUN5.STG.bak are skipped, leaving three files.
    for (const char* name : {"RUN1.STG", "Run2.sTg", "RUN3.CDF", "run4.stgx", "RUN5.STG.bak"})
        fs::copy_file(dir / "run.stg", dir / name);
    fs::remove(dir / "run.stg");
    // RUN3.CDF cannot be read as ANDI, so it is dated by this write time, kT+60. That is newer
    // than the kT passport time of the other two, so it comes first.
    const ::utimbuf times{kT + 60, kT + 60};
    ::utime((dir / "RUN3.CDF").c_str(), &times);
    const auto files = ScanChromatogramFolder(dir.path(), RunTypeFilter::Any);
    EXPECT_EQ(Titles(files), (std::vector<std::string>{"RUN3", "RUN1", "Run2"}));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].sampleName, "Проба run"); // the passport is read through the capitalised name
    EXPECT_EQ(FolderFilePath(dir.path(), files[1]), dir / "RUN1.STG");
    EXPECT_EQ(FolderFilePath(dir.path(), files[2]), dir / "Run2.sTg");
    EXPECT_EQ(FolderFilePath(dir.path(), files[0]), dir / "RUN3.CDF");
}

TEST_F(ChromatogramFolder, TypeFilterKeepsCalibrationOrOtherRuns) {
    // Only calib carries calibration flag 1; Other keeps all the rest, the unreadable file
    // included.
    EXPECT_EQ(Titles(ScanChromatogramFolder(dir.path(), RunTypeFilter::Calibration)),
              (std::vector<std::string>{"calib"}));
    EXPECT_EQ(Titles(ScanChromatogramFolder(dir.path(), RunTypeFilter::Other)),
              (std::vector<std::string>{"later", "tcd1", "tcd2", "fid", "broken"}));
    EXPECT_TRUE(ScanChromatogramFolder(dir / "missing", RunTypeFilter::Any).empty());
}

TEST_F(ChromatogramFolder, DistinctValuesIgnoreCaseAndEmptyTexts) {
    const auto files = ScanChromatogramFolder(dir.path(), RunTypeFilter::Any);
    // Values come in the order first met in the newest-first listing, keeping that first spelling.
    // later gives гд пид, then tcd1 and tcd2 follow; fid's and calib's ГД ПИД fold into гд пид,
    // and broken's empty method is dropped.
    EXPECT_EQ(DistinctValues(files, &FolderFile::method),
              (std::vector<std::string>{"гд пид", "ГД ДТП-1", "ГД ДТП-2"}));
    EXPECT_EQ(DistinctValues(files, &FolderFile::samplingSite),
              (std::vector<std::string>{"Куст 5", "куст 3"}));
    EXPECT_EQ(DistinctValues(files, &FolderFile::samplingPoint),
              (std::vector<std::string>{"Емкость", "Сепаратор"}));
}

TEST_F(ChromatogramFolder, FiltersCombineAndIgnoreCase) {
    const auto files = ScanChromatogramFolder(dir.path(), RunTypeFilter::Any);
    // FilterFolderFiles returns indices into files in listing order; this maps them back to
    // titles.
    const auto titles = [&files](const FolderFilters& f) {
        std::vector<std::string> t;
        for (std::size_t i : FilterFolderFiles(files, f))
            t.push_back(files[i].title);
        return t;
    };
    EXPECT_EQ(titles({}).size(), files.size());
    // The fields are method, site and point. An empty field sets no condition; the others must all
    // match, ignoring case. ГД ПИД matches later's гд пид, fid and calib. Adding КУСТ 3 leaves
    // only fid, because later is at Куст 5 and calib has no site.
    EXPECT_EQ(titles({"ГД ПИД", {}, {}}), (std::vector<std::string>{"later", "fid", "calib"}));
    EXPECT_EQ(titles({"ГД ПИД", "КУСТ 3", {}}), (std::vector<std::string>{"fid"}));
    EXPECT_EQ(titles({{}, "Куст 3", "сепаратор"}), (std::vector<std::string>{"tcd1", "fid"}));
    EXPECT_TRUE(titles({"нет такого", {}, {}}).empty());
}

TEST(JointRuns, LessThanFiveSecondsApart) {
    const auto at = [](std::int64_t t) {
        FolderFile f;
        f.time = t;
        return f;
    };
    // Joint when the times differ by less than five seconds in either order: 4 apart is joint, 5
    // is not.
    EXPECT_TRUE(AreJointRuns(at(kT), at(kT)));
    EXPECT_TRUE(AreJointRuns(at(kT), at(kT + 4)));
    EXPECT_TRUE(AreJointRuns(at(kT + 4), at(kT)));
    EXPECT_FALSE(AreJointRuns(at(kT), at(kT + 5)));
    EXPECT_FALSE(AreJointRuns(at(kT + 5), at(kT)));
}

} // namespace
} // namespace talvex
