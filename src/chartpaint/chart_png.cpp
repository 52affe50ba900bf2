/*
 * Encodes an image as a PNG in memory and writes it in one piece: the signature, then the IHDR,
 * pHYs, a single IDAT and IEND chunks, each built by PutChunk. Deflate turns each scanline of the
 * RGB32 image into three bytes per pixel behind an "up" filter byte and streams the rows through
 * zlib at level 1. The bytes reach the disk through QSaveFile, so the target file is replaced only
 * when the whole write commits.
 */
#include "chartpaint/chart_png.h"

#include <QImage>
#include <QSaveFile>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

namespace talvex::chartpaint {
namespace {

// Big-endian, as PNG stores its numbers: 1440 becomes 00 00 05 A0.
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// The CRC covers the four type bytes and the data but not the length, hence the start is taken
// after the length is written. Only the first four characters of `type` are used.
void PutChunk(std::vector<unsigned char>& out, const char type[5], const unsigned char* data,
              std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    PutU32(out,
           static_cast<std::uint32_t>(crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Every row with the "up" filter: a row like the one above it (the white page, the vertical lines) becomes
// zeros, which the fast deflate level packs almost to nothing.
bool Deflate(const QImage& image, std::vector<unsigned char>& out) {
    const int width = image.width();
    // One filter byte plus three bytes per pixel: 4321 bytes for a row of 1440 pixels.
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    // `previous` starts as zeros, so the up filter leaves the first row's bytes as they are.
    std::vector<unsigned char> previous(rowBytes, 0), row(rowBytes), filtered(rowBytes);
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK)
        return false;
    std::array<unsigned char, 1 << 16> buffer{};
    bool ok = true;
    for (int y = 0; y < image.height() && ok; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &row[1 + 3 * static_cast<std::size_t>(x)];
            p[0] = static_cast<unsigned char>(qRed(pixels[x]));
            p[1] = static_cast<unsigned char>(qGreen(pixels[x]));
            p[2] = static_cast<unsigned char>(qBlue(pixels[x]));
        }
        filtered[0] = 2; // up
        for (std::size_t i = 1; i < rowBytes; ++i)
            filtered[i] = static_cast<unsigned char>(row[i] - previous[i]);
        // The raw row becomes `previous` for the next row; the other buffer is overwritten there
        // from byte 1 on.
        row.swap(previous);
        z.next_in = filtered.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        // Only the last row finishes the stream; before it, deflate may hold input back.
        const int flush = y + 1 == image.height() ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        // Deflate is called until it leaves room in the buffer, which means it has taken all of
        // this row's input.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&z, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (status != Z_STREAM_ERROR && z.avail_out == 0);
        // The last row counts as a success only if it ended the stream.
        ok = status != Z_STREAM_ERROR && (flush != Z_FINISH || status == Z_STREAM_END);
    }
    // The stream is released whether or not compression succeeded.
    deflateEnd(&z);
    return ok;
}

} // namespace

bool WriteRgbPng(const QImage& source, const QString& path, std::string& error) {
    // Any other format is converted to RGB32, whose pixels Deflate reads as QRgb values.
    const QImage image =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        error = "пустое изображение";
        return false;
    }
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    PutU32(header, static_cast<std::uint32_t>(image.width()));
    PutU32(header, static_cast<std::uint32_t>(image.height()));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, filtered rows, not interlaced
    PutChunk(png, "IHDR", header.data(), header.size());
    std::vector<unsigned char> physical;
    // The resolution comes from the image's own dots per metre.
    PutU32(physical, static_cast<std::uint32_t>(image.dotsPerMeterX()));
    PutU32(physical, static_cast<std::uint32_t>(image.dotsPerMeterY()));
    physical.push_back(1); // per metre
    PutChunk(png, "pHYs", physical.data(), physical.size());
    std::vector<unsigned char> data;
    if (!Deflate(image, data)) {
        error = "сжатие изображения не удалось";
        return false;
    }
    PutChunk(png, "IDAT", data.data(), data.size());
    PutChunk(png, "IEND", nullptr, 0);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<qint64>(png.size())) !=
            static_cast<qint64>(png.size()) ||
        !file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace talvex::chartpaint
