#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

namespace sorvala {

// Writes a picture that is already drawn into an image to a file: JPEG, TIFF,
// BMP and PNG through Qt's image writers, GIF through giflib (Qt writes no GIF).
// Every file goes through clsSaveFile, so a save either writes the whole file or
// leaves an earlier file of that name as it was, with no partial file beside it.
class clsGDIOpenSave {
public:
    // The output types shared by the image output dialog, this writer and the
    // callers' options. The clipboard is the dialog's and the callers' only.
    static constexpr qint32 kTypeJpeg = 0;
    static constexpr qint32 kTypeGif = 1;
    static constexpr qint32 kTypeTiff = 2;
    static constexpr qint32 kTypeBmp = 3;
    static constexpr qint32 kTypePng = 4;
    static constexpr qint32 kTypeClipboard = 5;
    static constexpr qint32 kQualityMin = 1;
    static constexpr qint32 kQualityMax = 100;

    // Writes the area (0, 0, width, height) of the image, clipped to the image,
    // as the type (0 to 4) to the path. The quality is clamped to 1..100 in the
    // caller's variable and applies to JPEG only; the other writers are
    // lossless. The file's resolution is the image's dots per metre where the
    // format holds one (GIF holds none). True only when the whole file was
    // written; false with the reason for an unknown type, an empty area, an
    // encoder failure or a path that cannot be written.
    bool SaveImageFile(const QImage& image, qint32 type, qint32 width, qint32 height, const QString& path,
                       qint32& quality, QString& reason);

    // The 1-based position of the MIME type in the writers' list
    // (EncoderMimeTypes), compared ignoring case; -1 when none matches.
    static qint32 GetEncoderClsid(const QString& mime);
    // Qt's writers' MIME types in their order, then "image/gif".
    static QStringList EncoderMimeTypes();
    // The writer's name of a type ("jpeg", "gif", "tiff", "bmp", "png"); "" for others.
    static QString EncoderName(qint32 type);
    // The file extension of a type ("jpg", "gif", "tif", "bmp", "png"); "" for others.
    static QString FileExtension(qint32 type);

private:
    bool SaveDCAsImage(const QImage& picture, const QString& encoder, const QString& path, qint32 quality,
                       QString& reason);
};

} // namespace sorvala
