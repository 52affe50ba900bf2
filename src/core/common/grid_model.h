#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvex {

// A result table as data: what a grid shows, built by the core and shown by the GUI or printed by the CLI.
struct GridColumn {
    std::string caption;
    int width = 0; // pixels, as the desktop grid sizes the column

    bool operator==(const GridColumn&) const = default;
};

// Colours are 32-bit values; kDefaultColor means the list's own colour.
inline constexpr std::uint32_t kDefaultColor = 0xFF000000;

struct GridRow {
    std::vector<std::string> cells; // one text per column, exactly as shown
    std::uint32_t textColor = kDefaultColor;
    std::uint32_t backColor = kDefaultColor;
    std::int32_t tag = 0; // the owner's value (a record id, for instance)

    bool operator==(const GridRow&) const = default;
};

struct GridModel {
    std::vector<GridColumn> columns;
    std::vector<GridRow> rows;

    bool operator==(const GridModel&) const = default;
};

} // namespace talvex
