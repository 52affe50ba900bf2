#pragma once
// Draws a laid-out control chart with QPainter: the desktop program's chart window paints it into its
// widget, the CLI into a PNG or a PDF, through the same code.

#include "core/controlchart/chart_layout.h"

#include <QRectF>

#include <string>

class QPainter;

// The library shows only these functions and its C entry points; the desktop program links it.
#define TALVEX_CHARTPAINT_EXPORT __attribute__((visibility("default")))

namespace talvex::chartpaint {

// Paints the whole chart into `target` (device coordinates), scaled uniformly from the layout's units
// and centred. The painter's state is restored afterwards.
TALVEX_CHARTPAINT_EXPORT void PaintChart(QPainter& painter, const controlchart::ChartLayout& layout,
                                         const QRectF& target);

// The layout point nearest to `position` (device coordinates of the same `target`) within the radius of
// a mark, for tooltips; -1 when there is none.
TALVEX_CHARTPAINT_EXPORT int MarkAt(const controlchart::ChartLayout& layout, const QRectF& target,
                                    const QPointF& position);

// Draws the chart into the file at `path` (the file system's bytes, as QFile::encodeName gives them),
// `format` "png" (1440 x 780 pixels) or "pdf" (a page of 240 x 130 mm). False, with the reason for the
// operator in `error`, when it cannot. Needs a Qt application that has graphics; starts one on the offscreen
// platform when there is no Qt application.
TALVEX_CHARTPAINT_EXPORT bool WriteChartFile(const controlchart::ChartLayout& layout,
                                             const std::string& format, const std::string& path,
                                             std::string& error);

} // namespace talvex::chartpaint
