// The chart into a PNG or a PDF file: for the desktop window's export, and through the C entry points for
// the CLI. A program that has no Qt application gets one on the offscreen platform, kept for the process.
#include "chartpaint/chart_painter.h"
#include "chartpaint/chart_png.h"

#include "core/controlchart/chart_paint_abi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstring>
#include <string>

using namespace talvex;
using namespace talvex::controlchart;

namespace {

constexpr double kPngPixelsPerUnit = 0.6; // 1440 x 780 pixels, about 150 dpi

// Copies at most size - 1 bytes and always terminates the string; a 20-byte reason in an 8-byte
// buffer keeps its first 7 bytes. A null buffer or a size of zero is left untouched.
void SetError(char* error, std::size_t size, const std::string& text) {
    if (!error || size == 0)
        return;
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(error, text.data(), n);
    error[n] = '\0';
}

// There are three cases. If a graphical Qt application already runs, it is used. If a
// non-graphical one runs, painting is refused with the reason in `why`. If none runs, one is
// started on the offscreen platform.
bool EnsureGuiApplication(std::string& why) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    if (QCoreApplication::instance()) {
        why = "программа уже запустила Qt без графики";
        return false;
    }
    // Static because a Qt application keeps using argc and argv for its whole life; the
    // application itself is made once and never deleted.
    static int argc = 3;
    static char name[] = "talvex-cli", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app != nullptr;
}

} // namespace

namespace talvex::chartpaint {

bool WriteChartFile(const ChartLayout& layout, const std::string& format, const std::string& path,
                    std::string& error) {
    if (!EnsureGuiApplication(error))
        return false;
    // The path's bytes are decoded with the local 8-bit codec into a QString.
    const QString file = QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
    if (format == "png") {
        QImage image(static_cast<int>(ChartLayout::kWidth * kPngPixelsPerUnit),
                     static_cast<int>(ChartLayout::kHeight * kPngPixelsPerUnit), QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(kPngPixelsPerUnit * 10000));
        image.setDotsPerMeterY(static_cast<int>(kPngPixelsPerUnit * 10000));
        image.fill(Qt::white);
        {
            // The painter lives in this block so that it has finished with the image before the
            // image is written.
            QPainter painter(&image);
            PaintChart(painter, layout, QRectF(image.rect()));
        }
        if (!WriteRgbPng(image, file, error)) {
            error = "файл PNG не записан: " + error;
            return false;
        }
        return true;
    }
    if (format == "pdf") {
        QPdfWriter writer(file);
        writer.setPageSize(
            QPageSize(QSizeF(ChartLayout::kWidth / 10, ChartLayout::kHeight / 10), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 300 dots per inch the margin-free page is about 2835 x 1535 device pixels, and
        // PaintChart scales the layout into them.
        writer.setResolution(300);
        writer.setTitle(QString::fromUtf8(layout.title.c_str()));
        QPainter painter;
        // Fails here when the writer cannot open the file; end() reports a failure that happens
        // while finishing it.
        if (!painter.begin(&writer)) {
            error = "файл PDF не записан";
            return false;
        }
        PaintChart(painter, layout, QRectF(0, 0, writer.width(), writer.height()));
        if (!painter.end()) {
            error = "файл PDF не записан";
            return false;
        }
        return true;
    }
    error = "неизвестный формат " + format;
    return false;
}

} // namespace talvex::chartpaint

// Lets a caller that loads the library check kChartPaintAbiVersion before calling the entry point
// below.
extern "C" __attribute__((visibility("default"))) int talvex_chart_paint_version() {
    return kChartPaintAbiVersion;
}

extern "C" __attribute__((visibility("default"))) int talvex_chart_paint_file(const ChartLayout* layout,
                                                                              const char* format,
                                                                              const char* path, char* error,
                                                                              std::size_t errorSize) {
    // Returns 0 on success and 1 on any failure, with the reason copied into `error` when a buffer
    // is given.
    if (!layout || !format || !path) {
        SetError(error, errorSize, "нет карты или файла");
        return 1;
    }
    std::string why;
    if (!chartpaint::WriteChartFile(*layout, format, path, why)) {
        SetError(error, errorSize, why);
        return 1;
    }
    return 0;
}
