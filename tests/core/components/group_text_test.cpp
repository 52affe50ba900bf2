/*
 * Tests how group text is split into parts, how strings compare ignoring case, and how a database
 * file is found in the data folder. PickGroupPart is checked in both modes against one table of
 * texts. EqualsIgnoringCase is checked against a hand-written table, and then against
 * FoldCaseUtf16 for every code point below U+3000 paired with nearby code points. DatabaseFilePath
 * is checked against a temporary folder holding one file. The tests share no state.
 */
#include "core/common/case_fold.h"
#include "core/components/database_path.h"
#include "core/components/group_text.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace talvex {
namespace {

// As the table shows, true picks the first fraction part and false the first component part; parts
// split only on a comma followed by a blank, and empty or two-character parts are skipped.
TEST(PickGroupPart, ReturnsTheFirstQualifyingPartOfEachKind) {
    const struct {
        const char* text;
        const char* fraction;
        const char* component;
    } cases[] = {
        {"н-Бутан, F60-70", "F60-70", "н-Бутан"},
        {"F60-70", "F60-70", ""},
        {"н-Бутан", "", "н-Бутан"},
        {"", "", ""},
        {"F1, Ab", "", ""}, // parts of two characters never count
        {"F1, Аб, Абв", "", "Абв"},
        {"F45-60, F60-70, Пропан, Этан", "F45-60", "Пропан"},
        {"f60-70", "", "f60-70"},                 // only the Latin capital F marks a fraction
        {"Ф60-70", "", "Ф60-70"},                 // nor does the Cyrillic one
        {"н-Бутан,F60-70", "", "н-Бутан,F60-70"}, // the separator is comma and blank
        {", , F60-70", "F60-70", ""},
        {"Этан, ", "", "Этан"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickGroupPart(c.text, true), c.fraction) << c.text;
        EXPECT_EQ(PickGroupPart(c.text, false), c.component) << c.text;
    }
}

TEST(EqualsIgnoringCase, FoldsCyrillicAndLatinAlike) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Метан", "МЕТАН", true},
        {"метан", "Метан", true},
        {"ЁЛКА", "ёлка", true},
        {"F60-70", "f60-70", true},
        {"н-Бутан", "Н-БУТАН", true},
        {"Метан", "Метан ", false},
        {"Метан", "Мета", false},
        {"ё", "е", false},
        {"", "", true},
        {"Methane", "METHANE", true},
        {"C", "С", false}, // Latin C is not Cyrillic С
    };
    for (const auto& c : cases)
        EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// Every code point of the first planes of Unicode against its neighbours in the case tables: equal
// exactly when ICU's folding makes them equal.
TEST(EqualsIgnoringCase, AgreesWithTheFullFoldingOfEveryCodePoint) {
    // Writes a code point below U+10000 as one to three UTF-8 bytes, so no four-byte form is
    // needed below 0x3000; for example U+0451 gives 0xC0|0x11 and 0x80|0x11, the bytes D1 91.
    const auto utf8 = [](char32_t c) {
        std::string s;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return s;
    };
    const auto surrogate = [](char32_t c) { return c >= 0xD800 && c < 0xE000; };
    int mismatches = 0;
    for (char32_t c = 0; c < 0x3000; ++c) {
        if (surrogate(c))
            continue;
        for (const int offset : {0, 1, -1, 0x20, -0x20, 0x50, -0x50, 0x30, -0x30}) {
            // The offsets reach case partners such as Latin and basic Cyrillic (±0x20) and Ё/ё
            // (U+0401/U+0451, ±0x50).
            const char32_t d = c + static_cast<char32_t>(offset);
            // char32_t is unsigned, so c = 0 with offset -1 wraps to 0xFFFFFFFF and is skipped by
            // this bound.
            if (d >= 0x3000 || surrogate(d))
                continue;
            const bool folded = FoldCaseUtf16(utf8(c)) == FoldCaseUtf16(utf8(d));
            // Only the first nine mismatches are reported, while the count still covers them all.
            if (EqualsIgnoringCase(utf8(c), utf8(d)) != folded && ++mismatches < 10)
                ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(c) << " / U+"
                              << static_cast<std::uint32_t>(d);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DatabaseFilePath, ReturnsTheFileInTheDataFolderOrAnErrorForTheOperator) {
    testing::TempFolder dir;
    dir.Write("Comps.csv", "");
    std::string error = "unchanged";
    EXPECT_EQ(DatabaseFilePath(dir.path(), "Comps.csv", &error), dir / "Comps.csv");
    // A found file leaves the error text untouched.
    EXPECT_EQ(error, "unchanged");

    EXPECT_TRUE(DatabaseFilePath(dir.path(), "TableSection7.csv", &error).empty());
    EXPECT_EQ(error,
              "Файл базы данных не найден.\r\nФайл базы данных:\r\n" + (dir / "TableSection7.csv").string());
}

} // namespace
} // namespace talvex
