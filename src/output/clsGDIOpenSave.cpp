/*
 * Saves a picture as a JPEG, GIF, TIFF, BMP or PNG file through a save file that replaces the
 * target only once encoding has succeeded. SaveImageFile clamps the quality, checks that a writer
 * exists for the type and crops the picture to the requested size, then SaveDCAsImage opens the
 * save file and picks one of three ways to encode. GIF goes through giflib with an exact palette
 * when the picture has at most 256 colours and quantisation otherwise; TIFF is encoded into memory
 * and written in one piece; the other types stream through a device over the save file. On any
 * failure the save file is cancelled and reason holds the text to show, preferring the save file's
 * own error.
 */
#include "output/clsGDIOpenSave.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"

#include <QBuffer>
#include <QHash>
#include <QIODevice>
#include <QImageWriter>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace sorvala {

namespace {

QString NoImageWriterText()
{
    return GetLangString(5442, QStringLiteral("There is no image writer for this file type."));
}

QString EmptyPictureText()
{
    return GetLangString(5443, QStringLiteral("The picture is empty."));
}

QString EncoderFailedText(const QString& detail)
{
    return GetLangString(5444, QStringLiteral("The image could not be encoded: [1]")).replace(QStringLiteral("[1]"), detail);
}

// A write-only, sequential device over a save file, so that an image writer
// streams straight into it: a short write fails the writer at once and the save
// file refuses to replace the target afterwards.
class SaveFileDevice : public QIODevice {
public:
    // The device opens itself for writing so an image writer can use it as soon as it is built.
    explicit SaveFileDevice(clsSaveFile& file) : m_File(file) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reporting -1 on a short write makes the image writer stop at once instead of carrying on
    // into a file that is already incomplete.
    qint64 writeData(const char* data, qint64 size) override { return m_File.Write(data, size) ? size : -1; }

private:
    clsSaveFile& m_File;
};

// --- GIF

int GifWriteToSaveFile(GifFileType* gif, const GifByteType* data, int length)
{
    // UserData is the save file handed to EGifOpen; returning 0 rather than length tells giflib
    // the write failed.
    auto* file = static_cast<clsSaveFile*>(gif->UserData);
    return file->Write(reinterpret_cast<const char*>(data), length) ? length : 0;
}

QString GifErrorText(int error)
{
    const char* text = GifErrorString(error);
    // GifErrorString gives no text for an unknown code, so the number itself is shown then.
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(error);
}

// An opaque colour of the picture; the alpha of an opaque page is dropped.
inline QRgb OpaqueColour(QRgb pixel)
{
    // Forcing the alpha byte to 0xff makes pixels that differ only in alpha share one palette
    // entry.
    return pixel | 0xff000000u;
}

// The picture as 32-bit pixels that can be read as QRgb without further work.
QImage ThirtyTwoBit(const QImage& picture)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return picture;
    default:
        // Any other format is converted to RGB32, so every row read below is plain QRgb values.
        return picture.convertToFormat(QImage::Format_RGB32);
    }
}

// The distinct colours of the picture in first-seen order, or false when it
// holds more than 256.
bool CollectPalette(const QImage& picture, std::vector<QRgb>& colours, QHash<QRgb, GifByteType>& index)
{
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb last = 0;
        bool haveLast = false;
        for (int x = 0; x < width; ++x) {
            // Runs of one colour are skipped before the hash lookup, which spares most lookups on
            // a page of flat areas.
            const QRgb colour = OpaqueColour(row[x]);
            if (haveLast && colour == last)
                continue;
            last = colour;
            haveLast = true;
            if (index.contains(colour))
                continue;
            // The 257th distinct colour ends the scan with false; the partly filled palette is
            // then not used.
            if (colours.size() == 256)
                return false;
            index.insert(colour, static_cast<GifByteType>(colours.size()));
            colours.push_back(colour);
        }
    }
    return true;
}

int PaletteSize(size_t colours)
{
    // The smallest power of two not below the count, and at least 2: 1 colour gives 2, 5 give 8,
    // 256 give 256. Unused entries stay zero from the map's initialisation.
    int size = 2;
    while (static_cast<size_t>(size) < colours)
        size *= 2;
    return size;
}

// Writes the picture as one GIF image into the save file. A picture of at most
// 256 colours keeps them exactly; a richer one is reduced to 256 by giflib's
// quantiser.
bool WriteGif(const QImage& source, clsSaveFile& file, QString& reason)
{
    const QImage picture = ThirtyTwoBit(source);
    if (picture.isNull()) {
        reason = EncoderFailedText(QStringLiteral("out of memory"));
        return false;
    }
    const int width = picture.width();
    const int height = picture.height();

    std::vector<QRgb> colours;
    QHash<QRgb, GifByteType> index;
    colours.reserve(256);
    const bool exact = CollectPalette(picture, colours, index);

    std::array<GifColorType, 256> map{};
    int mapCount = 0;
    std::vector<GifByteType> quantised;
    if (exact) {
        for (size_t i = 0; i < colours.size(); ++i)
            map[i] = GifColorType{static_cast<GifByteType>(qRed(colours[i])),
                                  static_cast<GifByteType>(qGreen(colours[i])),
                                  static_cast<GifByteType>(qBlue(colours[i]))};
        mapCount = static_cast<int>(colours.size());
    } else {
        // The pixel count is taken in size_t so a large picture's width × height does not overflow
        // an int.
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
        size_t at = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < width; ++x, ++at) {
                red[at] = static_cast<GifByteType>(qRed(row[x]));
                green[at] = static_cast<GifByteType>(qGreen(row[x]));
                blue[at] = static_cast<GifByteType>(qBlue(row[x]));
            }
        }
        quantised.resize(pixels);
        // The count goes in as the number of colours wanted and comes back as the number used.
        int count = 256;
        if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &count, red.data(),
                              green.data(), blue.data(), quantised.data(), map.data()) == GIF_ERROR) {
            reason = EncoderFailedText(QStringLiteral("colour reduction failed"));
            return false;
        }
        mapCount = std::clamp(count, 1, 256);
    }

    const int mapSize = PaletteSize(static_cast<size_t>(mapCount));
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> colourMap(GifMakeMapObject(mapSize, map.data()),
                                                                         &GifFreeMapObject);
    int error = 0;
    GifFileType* gif = EGifOpen(&file, &GifWriteToSaveFile, &error);
    if (!colourMap || !gif) {
        if (gif)
            EGifCloseFile(gif, &error);
        reason = EncoderFailedText(GifErrorText(error));
        return false;
    }
    // One global colour map at 8 bits of colour resolution, background index 0, and one full-size
    // image with no local map and no interlacing.
    bool written = EGifPutScreenDesc(gif, width, height, 8, 0, colourMap.get()) != GIF_ERROR
                   && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
    std::vector<GifByteType> line(static_cast<size_t>(width));
    for (int y = 0; written && y < height; ++y) {
        GifByteType* indexes = line.data();
        if (exact) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            QRgb last = OpaqueColour(row[0]);
            // The row starts with the first pixel's index, and a new lookup happens only where the
            // colour changes.
            GifByteType lastIndex = index.value(last);
            for (int x = 0; x < width; ++x) {
                const QRgb colour = OpaqueColour(row[x]);
                if (colour != last) {
                    last = colour;
                    lastIndex = index.value(colour);
                }
                indexes[x] = lastIndex;
            }
        } else {
            // The quantised indexes are stored row after row, so row y starts at y × width.
            indexes = quantised.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        }
        written = EGifPutLine(gif, indexes, width) != GIF_ERROR;
    }
    if (!written)
        error = gif->Error;
    int closeError = 0;
    // Closing flushes what giflib still holds; its error counts only when the lines were written,
    // so an earlier error is the one reported.
    if (EGifCloseFile(gif, &closeError) == GIF_ERROR && written) {
        written = false;
        error = closeError;
    }
    if (!written)
        reason = EncoderFailedText(GifErrorText(error));
    return written;
}

} // namespace

QStringList clsGDIOpenSave::EncoderMimeTypes()
{
    QStringList types;
    for (const QByteArray& mime : QImageWriter::supportedMimeTypes())
        types.append(QString::fromLatin1(mime));
    // GIF is always listed, since WriteGif encodes it without an image writer.
    types.append(QStringLiteral("image/gif"));
    return types;
}

qint32 clsGDIOpenSave::GetEncoderClsid(const QString& mime)
{
    const QStringList types = EncoderMimeTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        // The id is the 1-based position in the list, matched without regard to case; a type
        // listed twice gets its first position, and an unknown one gets -1.
        if (types.at(i).compare(mime, Qt::CaseInsensitive) == 0)
            return static_cast<qint32>(i + 1);
    }
    return -1;
}

QString clsGDIOpenSave::EncoderName(qint32 type)
{
    switch (type) {
    case kTypeJpeg: return QStringLiteral("jpeg");
    case kTypeGif: return QStringLiteral("gif");
    case kTypeTiff: return QStringLiteral("tiff");
    case kTypeBmp: return QStringLiteral("bmp");
    case kTypePng: return QStringLiteral("png");
    default: return QString();
    }
}

QString clsGDIOpenSave::FileExtension(qint32 type)
{
    switch (type) {
    case kTypeJpeg: return QStringLiteral("jpg");
    case kTypeGif: return QStringLiteral("gif");
    case kTypeTiff: return QStringLiteral("tif");
    case kTypeBmp: return QStringLiteral("bmp");
    case kTypePng: return QStringLiteral("png");
    default: return QString();
    }
}

bool clsGDIOpenSave::SaveImageFile(const QImage& image, qint32 type, qint32 width, qint32 height,
                                   const QString& path, qint32& quality, QString& reason)
{
    reason.clear();
    // The clamped quality is written back through the reference, so the caller sees the value
    // used.
    quality = std::clamp(quality, kQualityMin, kQualityMax);
    const QString encoder = EncoderName(type);
    if (encoder.isEmpty() || GetEncoderClsid(QStringLiteral("image/") + encoder) < 0) {
        reason = NoImageWriterText();
        return false;
    }
    // Negative sizes count as 0 and the area is cut to the picture: an 800×600 picture asked for
    // at 1000×500 saves 800×500.
    const QRect area = QRect(0, 0, std::max(0, width), std::max(0, height)).intersected(image.rect());
    if (image.isNull() || area.isEmpty()) {
        reason = EmptyPictureText();
        return false;
    }
    // The whole image is written as it is; only a smaller area is copied out.
    return SaveDCAsImage(area == image.rect() ? image : image.copy(area), encoder, path, quality, reason);
}

bool clsGDIOpenSave::SaveDCAsImage(const QImage& picture, const QString& encoder, const QString& path,
                                   qint32 quality, QString& reason)
{
    // Copies that earlier saves of this image left when cut off at their rename.
    RemoveStaleSaveCopies(path);
    clsSaveFile file(path);
    if (!file.Open()) {
        reason = file.ErrorText();
        return false;
    }
    bool encoded = false;
    if (encoder == QLatin1String("gif")) {
        encoded = WriteGif(picture, file, reason);
    } else if (encoder == QLatin1String("tiff")) {
        // The TIFF writer moves back in its output to fill in offsets, so it
        // writes into memory first (compressed without loss).
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, encoder.toLatin1());
        writer.setCompression(1);
        // The buffer reaches the save file only once the whole TIFF has been encoded.
        if (writer.write(picture))
            encoded = file.Write(buffer.data());
        else
            reason = EncoderFailedText(writer.errorString());
    } else {
        SaveFileDevice device(file);
        QImageWriter writer(&device, encoder.toLatin1());
        if (encoder == QLatin1String("jpeg"))
            writer.setQuality(quality);
        encoded = writer.write(picture);
        if (!encoded)
            reason = EncoderFailedText(writer.errorString());
    }
    if (!encoded) {
        // A failed write names its own cause (a full disk, a size limit).
        if (!file.ErrorText().isEmpty())
            reason = file.ErrorText();
        // Cancel leaves any existing file at the path untouched; only a successful Commit replaces
        // it.
        file.Cancel();
        return false;
    }
    if (!file.Commit()) {
        reason = file.ErrorText();
        return false;
    }
    return true;
}

} // namespace sorvala
