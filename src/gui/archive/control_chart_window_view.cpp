/*
 * Paints a control-chart layout in a widget and turns mouse input into point selection, tooltips
 * and a context-menu request. The chart painter draws the layout scaled into the widget rect, and
 * PointAt hit-tests through the same painter, so its index matches layout_.marks. selected_ is an
 * index into those marks, or -1. SetLayout clears it silently, while Select checks the range,
 * repaints and emits SelectionChanged only when the value really changes.
 */
#include "gui/archive/control_chart_window_view.h"

#include "chartpaint/chart_painter.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace talvex::gui {

using controlchart::ChartLayout;

ControlChartView::ControlChartView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
}

void ControlChartView::SetLayout(ChartLayout layout) {
    layout_ = std::move(layout);
    // The old index may be out of range for the new marks, so it is cleared without emitting
    // SelectionChanged.
    selected_ = -1;
    update();
}

void ControlChartView::Select(int point) {
    // Any value outside -1 to marks.size()-1 becomes -1, meaning no selection.
    if (point < -1 || point >= static_cast<int>(layout_.marks.size()))
        point = -1;
    if (point == selected_)
        return;
    selected_ = point;
    update();
    emit SelectionChanged(point);
}

int ControlChartView::PointAt(const QPoint& position) const {
    return chartpaint::MarkAt(layout_, QRectF(rect()), QPointF(position));
}

QSize ControlChartView::sizeHint() const {
    return {960, 520};
}

QSize ControlChartView::minimumSizeHint() const {
    return {480, 260};
}

void ControlChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    chartpaint::PaintChart(painter, layout_, QRectF(rect()));
    if (selected_ < 0)
        return;
    // The selected point ringed, in the chart's own frame.
    const double scale = std::min(width() / ChartLayout::kWidth, height() / ChartLayout::kHeight);
    const double dx = (width() - ChartLayout::kWidth * scale) / 2;
    const double dy = (height() - ChartLayout::kHeight * scale) / 2;
    const auto& mark = layout_.marks[static_cast<std::size_t>(selected_)];
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x21, 0x21, 0x21), 2));
    painter.setBrush(Qt::NoBrush);
    // The ring's radius grows with the scale but never drops below 7 pixels, so it stays visible
    // in a small widget.
    const double r = std::max(7.0, 18 * scale);
    painter.drawEllipse(QPointF(dx + mark.x * scale, dy + mark.y * scale), r, r);
}

bool ControlChartView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int point = PointAt(help->pos());
        if (point >= 0)
            QToolTip::showText(help->globalPos(),
                               QString::fromStdString(layout_.marks[static_cast<std::size_t>(point)].title),
                               this);
        else
            QToolTip::hideText();
        // Every tooltip event is consumed, hit or miss, so QWidget never shows its own tooltip
        // over the chart.
        return true;
    }
    return QWidget::event(event);
}

void ControlChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Select(PointAt(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void ControlChartView::contextMenuEvent(QContextMenuEvent* event) {
    const int point = PointAt(event->pos());
    // A right-click on empty chart area shows no menu and leaves the selection as it is.
    if (point < 0)
        return;
    // Selecting first lets a handler of PointMenuRequested read Selected() as the clicked point.
    Select(point);
    emit PointMenuRequested(point, event->globalPos());
}

} // namespace talvex::gui
