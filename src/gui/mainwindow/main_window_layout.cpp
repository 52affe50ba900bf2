#include "gui/mainwindow/main_window_layout.h"

#include <algorithm>

namespace talvex::gui {

MainWindowLayout MainWindowLayout::Resized(QSize newSize) const {
    const int dw = newSize.width() - size.width();
    const int dh = newSize.height() - size.height();
    const int quarter = dh / 4;
    MainWindowLayout out = *this;
    out.size = newSize;
    // A window lower than the layout shrinks the list no lower than the button column beside it.
    const int listGrowth = std::max(quarter, rightColumn.height() - list.height());
    out.list.setSize(QSize(list.width() + dw, list.height() + listGrowth));
    out.tabs = QRect(tabs.x(), tabs.y() + listGrowth, tabs.width() + dw,
                     std::max(0, tabs.height() + dh - listGrowth));
    out.rightColumn.moveLeft(rightColumn.x() + dw);
    return out;
}

} // namespace talvex::gui
