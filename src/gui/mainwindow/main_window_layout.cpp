#include "gui/mainwindow/main_window_layout.h"

#include <algorithm>

namespace talvex::gui {

MainWindowLayout MainWindowLayout::Resized(QSize newSize) const {
    const int dw = newSize.width() - size.width();
    const int dh = newSize.height() - size.height();
    // The list never gets lower than the button column beside it, so that the pages never cover a button.
    const int listChange = std::max(dh / 4, rightColumn.height() - list.height());
    MainWindowLayout out = *this;
    out.size = newSize;
    out.list.setSize(QSize(list.width() + dw, list.height() + listChange));
    out.tabs = QRect(tabs.x(), tabs.y() + listChange, tabs.width() + dw,
                     std::max(0, tabs.height() + dh - listChange));
    out.rightColumn.moveLeft(rightColumn.x() + dw);
    return out;
}

} // namespace talvex::gui
