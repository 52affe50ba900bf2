#pragma once

#include "core/common/grid_model.h"

#include <string>

namespace talvex::testing {

// A grid's captions and cells as one text, tab-separated, a line per row: two grids compare as texts.
inline std::string GridText(const GridModel& grid) {
    std::string text;
    for (const GridColumn& column : grid.columns)
        text += column.caption + "\t";
    for (const GridRow& row : grid.rows) {
        text += "\n";
        for (const std::string& cell : row.cells)
            text += cell + "\t";
    }
    return text;
}

} // namespace talvex::testing
