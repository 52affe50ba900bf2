/*
 * Paints a laid-out control chart through QPainter onto any device, mapping the layout's units to
 * the target with one uniform, centred scale. The parts are drawn in a fixed order, so later ones
 * lie on top: the page, titles, grid and ticks, the plot frame, the control lines clipped to the
 * plot, phase lines, the trace, the marks, the empty-chart text and the legend. On a raster device
 * the trace is thinned per pixel column and the marks are stamped from cached sprites in device
 * pixels. On other devices, such as the PDF writer, every segment and mark is drawn as vectors.
 * MarkAt inverts the same mapping to find the mark under a point.
 */
#include "chartpaint/chart_painter.h"

#include "core/controlchart/chart_style.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace talvex::chartpaint {

using namespace controlchart;

namespace {

struct Frame {
    double scale = 1, dx = 0, dy = 0;
};

// The scale is the smaller of the two axis ratios, and the spare room is split evenly on both
// sides. For a 2400 x 1300 layout in a 1200 x 1000 target, the scale is 0.5 (not 0.77), the chart
// fills 1200 x 650, and dy is the top plus 175.
Frame FrameOf(const QRectF& target) {
    Frame f;
    f.scale = std::min(target.width() / ChartLayout::kWidth, target.height() / ChartLayout::kHeight);
    f.dx = target.left() + (target.width() - ChartLayout::kWidth * f.scale) / 2;
    f.dy = target.top() + (target.height() - ChartLayout::kHeight * f.scale) / 2;
    return f;
}

// Converts using the string's explicit length rather than reading up to a terminating nul.
QString Q(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The size is rounded to whole pixels in the units of the painter's current transform; the
// sans-serif hint picks a fallback when the named family is missing.
QFont FontOf(double size, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(size)));
    font.setBold(bold);
    return font;
}

enum class Anchor { Start, Middle, End };

// `y` is the baseline, as in the SVG picture.
void DrawText(QPainter& p, double x, double y, const std::string& text, Anchor anchor) {
    const QString s = Q(text);
    const double width = QFontMetricsF(p.font()).horizontalAdvance(s);
    const double left = anchor == Anchor::Start ? x : anchor == Anchor::Middle ? x - width / 2 : x - width;
    p.drawText(QPointF(left, y), s);
}

// Qt's dash pattern counts in pen widths, hence the division. A dash of 12 with a width of 3 gives
// 4 and 2.4 widths, that is 12 units on and 7.2 off. A dash of 0 or less keeps the line solid.
QPen PenOf(const LineStyle& style) {
    QPen pen{QColor(style.colour), style.width};
    pen.setCapStyle(Qt::FlatCap);
    if (style.dash > 0)
        pen.setDashPattern({style.dash / style.width, style.dash * 0.6 / style.width});
    return pen;
}

// Excluded marks are white with their own outline, while every other style fills and strokes in
// one colour. An imported mark is a square with a side of 1.8 radii; any other mark is a circle.
void DrawMark(QPainter& p, double x, double y, MarkStyle style, bool imported) {
    const QColor fill = style == MarkStyle::Excluded ? QColor(Qt::white) : QColor(FillOf(style));
    const QColor stroke = style == MarkStyle::Excluded ? QColor(kExcludedStroke) : fill;
    p.setPen(QPen(stroke, 2.5));
    p.setBrush(fill);
    if (imported) {
        const double r = kMarkRadius * 0.9;
        p.drawRect(QRectF(x - r, y - r, 2 * r, 2 * r));
    } else {
        p.drawEllipse(QPointF(x, y), kMarkRadius, kMarkRadius);
    }
}

// On a raster device every mark of a style is the same picture: drawn once at the device's scale and
// copied to each place, which keeps a chart of thousands of points fast.
class MarkSprites {
public:
    // Half the sprite's side in device pixels: the mark's radius plus the 2.5-wide pen, scaled and
    // rounded up, plus one pixel of room for antialiasing.
    explicit MarkSprites(double scale) : scale_(scale), half_(std::ceil((kMarkRadius + 2.5) * scale) + 1) {}

    // Expects a painter with no transform: the mark's layout point is mapped through the frame
    // here, and the sprite's centre is placed on it.
    void Draw(QPainter& p, const Frame& f, const LaidMark& m) {
        const QImage& sprite = Sprite(m.style, m.imported);
        p.drawImage(QPointF(f.dx + m.x * f.scale - half_, f.dy + m.y * f.scale - half_), sprite);
    }

private:
    // A sprite is painted on the first request for its style and import flag and reused for the
    // life of this object. The slot index style * 2 + imported stays within the six slots only for
    // style values 0 to 2.
    const QImage& Sprite(MarkStyle style, bool imported) {
        QImage& image = sprites_[static_cast<int>(style) * 2 + (imported ? 1 : 0)];
        if (image.isNull()) {
            const int side = static_cast<int>(2 * half_);
            image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter sp(&image);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.translate(half_, half_);
            sp.scale(scale_, scale_);
            DrawMark(sp, 0, 0, style, imported);
        }
        return image;
    }

    double scale_;
    double half_;
    QImage sprites_[6];
};

// The segments of the trace through marks [begin, end) of one phase. On a raster device (`pixels` its
// frame) a run of more than four marks in one pixel column keeps only its first and last mark and its
// highest and lowest between them: the segments left cover nearly the same pixels as the run's (within a
// few levels of grey at the edges), and a chart of ten thousand points strokes fewer and shorter ones.
void AddTrace(std::vector<QLineF>& out, const std::vector<LaidMark>& marks, std::size_t begin,
              std::size_t end, const Frame* pixels) {
    // The device column of mark i; this is called only when `pixels` is given.
    const auto column = [&](std::size_t i) { return std::floor(pixels->dx + marks[i].x * pixels->scale); };
    std::size_t last = begin;
    // Adds a segment from the last mark reached to mark i and moves there; the first mark of the
    // phase only sets the start point.
    const auto to = [&](std::size_t i) {
        if (i != last)
            out.emplace_back(marks[last].x, marks[last].y, marks[i].x, marks[i].y);
        last = i;
    };
    for (std::size_t i = begin; i < end;) {
        // Without `pixels`, each run is a single mark, so every mark is joined to the next. With
        // it, a run takes the consecutive marks after i that fall into i's column.
        std::size_t j = i + 1;
        if (pixels)
            while (j < end && column(j) == column(i))
                ++j;
        if (j - i <= 4) {
            for (std::size_t k = i; k < j; ++k)
                to(k);
        } else {
            // For example, with marks 10 to 17 in one column, the lowest y at 13 and the highest
            // at 11, the marks kept are 10, 11, 13 and 17 in index order, giving segments 10-11,
            // 11-13 and 13-17.
            std::size_t low = i, high = i;
            for (std::size_t k = i + 1; k < j; ++k) {
                if (marks[k].y < marks[low].y)
                    low = k;
                if (marks[k].y > marks[high].y)
                    high = k;
            }
            to(i);
            to(std::min(low, high));
            to(std::max(low, high));
            to(j - 1);
        }
        // The next run's first segment starts from this run's last kept mark through `last`, so
        // the trace stays unbroken within the phase.
        i = j;
    }
}

} // namespace

void PaintChart(QPainter& p, const ChartLayout& l, const QRectF& target) {
    const Frame f = FrameOf(target);
    // Everything below is in layout units; this save and the restore at the end leave the caller's
    // painter as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(f.dx, f.dy);
    p.scale(f.scale, f.scale);
    p.fillRect(QRectF(0, 0, ChartLayout::kWidth, ChartLayout::kHeight), Qt::white);

    p.setPen(Qt::black);
    p.setFont(FontOf(kTitleFontSize, true));
    DrawText(p, l.left, 50, l.title, Anchor::Start);
    p.setFont(FontOf(kFontSize));
    if (!l.subtitle.empty()) {
        p.setPen(QColor("#424242"));
        DrawText(p, l.left, 92, l.subtitle, Anchor::Start);
    }

    for (const LaidTick& t : l.yTicks) {
        p.setPen(QPen(QColor("#e0e0e0"), 1.5));
        p.drawLine(QPointF(l.left, t.at), QPointF(l.right, t.at));
        p.setPen(Qt::black);
        DrawText(p, l.left - 12, t.at + 9, t.label, Anchor::End);
    }
    for (const LaidTick& t : l.xTicks) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(t.at, l.bottom), QPointF(t.at, l.bottom + 10));
        DrawText(p, t.at, l.bottom + 40, t.label, Anchor::Middle);
    }
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(l.left, l.top), QPointF(l.right, l.bottom)));
    DrawText(p, (l.left + l.right) / 2, l.bottom + 85, l.xAxisTitle, Anchor::Middle);
    p.save();
    // The y-axis title is drawn turned a quarter turn counter-clockwise about a point 55 units in
    // from the left edge, at the plot's vertical middle.
    p.translate(55, (l.top + l.bottom) / 2);
    p.rotate(-90);
    DrawText(p, 0, 0, l.yAxisTitle, Anchor::Middle);
    p.restore();

    p.save();
    // Control lines are clipped to the plot; their labels, which sit right of the plot, are drawn
    // after the clip is removed.
    p.setClipRect(QRectF(QPointF(l.left, l.top), QPointF(l.right, l.bottom)));
    for (const LaidLine& line : l.lines) {
        p.setPen(PenOf(StyleOf(line.role)));
        p.drawLine(QPointF(l.left, line.y), QPointF(l.right, line.y));
    }
    p.restore();
    for (const LaidLine& line : l.lines) {
        p.setPen(QColor(StyleOf(line.role).colour));
        DrawText(p, l.right + 10, line.y + 9, line.label, Anchor::Start);
    }
    p.setFont(FontOf(22));
    for (const LaidPhase& phase : l.phases) {
        QPen pen(QColor(kPhaseColour), 3);
        pen.setDashPattern({14.0 / 3, 8.0 / 3});
        p.setPen(pen);
        p.drawLine(QPointF(phase.x, l.top), QPointF(phase.x, l.bottom));
        p.setPen(QColor(kPhaseColour));
        DrawText(p, phase.x + 8, l.top + 30, phase.label, Anchor::Start);
    }
    p.setFont(FontOf(kFontSize));

    // The trace joins the points of each phase: separate segments, which the raster engine strokes far
    // faster than one long polyline.
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    p.setPen(QPen(QColor(kTraceColour), 2));
    p.setBrush(Qt::NoBrush);
    std::vector<QLineF> trace;
    // A phase of n marks gives at most n - 1 segments, so the mark count bounds the whole trace.
    trace.reserve(l.marks.size());
    std::size_t begin = 0, next = 0;
    // Splits the marks into phases, assuming both lists ascend in x. A phase ends before the first
    // mark right of the next phase line, and i == size closes the last phase. Marks at x 100, 200
    // and 300 with a phase at 250 give traces over marks 0-1 and over mark 2, with none across the
    // line.
    for (std::size_t i = 1; i <= l.marks.size(); ++i) {
        if (i < l.marks.size() && !(next < l.phases.size() && l.marks[i].x > l.phases[next].x))
            continue;
        if (i < l.marks.size())
            ++next;
        AddTrace(trace, l.marks, begin, i, raster ? &f : nullptr);
        begin = i;
    }
    p.drawLines(trace.data(), static_cast<int>(trace.size()));
    if (raster) {
        MarkSprites sprites(f.scale);
        p.save();
        // Sprites are placed in device pixels, so the layout transform is dropped here and
        // restored afterwards.
        p.resetTransform();
        for (const LaidMark& m : l.marks)
            sprites.Draw(p, f, m);
        p.restore();
    } else {
        for (const LaidMark& m : l.marks)
            DrawMark(p, m.x, m.y, m.style, m.imported);
    }
    if (!l.emptyText.empty()) {
        p.setPen(QColor("#616161"));
        DrawText(p, (l.left + l.right) / 2, (l.top + l.bottom) / 2, l.emptyText, Anchor::Middle);
    }
    // Legend marks always go through DrawMark as vectors, whatever the device.
    for (const LegendEntry& e : l.legend) {
        DrawMark(p, e.x, e.y, e.style, e.imported);
        p.setPen(Qt::black);
        DrawText(p, e.textX, e.y + 9, e.text, Anchor::Start);
    }
    p.restore();
}

// Maps the point back into layout units and keeps the closest mark within 1.5 radii. Because the
// bound shrinks and the test is `<=`, a tie goes to the later mark; no mark in range gives -1.
int MarkAt(const ChartLayout& layout, const QRectF& target, const QPointF& position) {
    const Frame f = FrameOf(target);
    const double x = (position.x() - f.dx) / f.scale, y = (position.y() - f.dy) / f.scale;
    int best = -1;
    double bestDistance = kMarkRadius * 1.5;
    for (std::size_t i = 0; i < layout.marks.size(); ++i) {
        const double d = std::hypot(layout.marks[i].x - x, layout.marks[i].y - y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace talvex::chartpaint
