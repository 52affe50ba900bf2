#pragma once
// The control chart painted into a widget: the layout drawn by the chart painter, a tooltip with the
// point's date, sample, q, signals and exclusion, a click selecting a point and a context menu on it.

#include "core/controlchart/chart_layout.h"

#include <QWidget>

namespace talvex::gui {

class ControlChartView : public QWidget {
    Q_OBJECT
public:
    explicit ControlChartView(QWidget* parent = nullptr);

    void SetLayout(controlchart::ChartLayout layout);
    const controlchart::ChartLayout& Layout() const { return layout_; }

    // The selected point's index into the chart's points; -1 when none.
    int Selected() const { return selected_; }
    void Select(int point);
    // The point under `position` (widget coordinates); -1 when none.
    int PointAt(const QPoint& position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void SelectionChanged(int point);
    // A context menu asked on the point at `globalPosition`.
    void PointMenuRequested(int point, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    controlchart::ChartLayout layout_;
    int selected_ = -1;
};

} // namespace talvex::gui
