#pragma once
// A PNG file of a painted chart, written without the image library's adaptive row filters: on a chart
// picture of a thousand rows, choosing a filter for every row costs more than all the painting.

#include <QString>

#include <string>

class QImage;

namespace talvex::chartpaint {

// Writes `image` (opaque: any alpha is dropped) as an 8-bit RGB PNG with its resolution,
// whole or not at all. False, with the reason, when the file cannot be written.
bool WriteRgbPng(const QImage& image, const QString& path, std::string& error);

} // namespace talvex::chartpaint
