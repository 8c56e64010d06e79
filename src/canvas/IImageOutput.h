#pragma once
#include <QImage>
#include <QString>

#include <memory>

namespace sorvala {

// The image output as the page canvas and the views above it reach it: the
// output dialog, the image save dialog and the image writer live in higher
// rooms. The application registers the implementation when the core library
// loads; without one the canvas exports nothing.
class IImageOutput {
public:
    virtual ~IImageOutput() = default;

    // The image output dialog: true (Save) with the user's choices in the four
    // arguments, false (Cancel or no dialog) with the caller's values kept.
    virtual bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave) = 0;
    // The image save dialog for the output type's file extension, opened in the
    // folder with the proposed name (without extension). True and the chosen
    // path, or false and "" when the user chose none.
    virtual bool ShowImageSaveDialog(qint32 fileType, const QString& folder, const QString& fileName,
                                     QString& path) = 0;
    // Writes the area (0, 0, width, height) of the image as the output type;
    // the quality is clamped in the caller's variable. True only when the whole
    // file was written; false with the reason.
    virtual bool SaveImageFile(const QImage& image, qint32 fileType, qint32 width, qint32 height,
                               const QString& path, qint32& quality, QString& reason) = 0;
};

IImageOutput* ImageOutput();
void SetImageOutput(std::shared_ptr<IImageOutput> output);

// The message of an image file that could not be saved, with its path and the
// reason, and the status text that replaces "Saving Image File".
QString ImageNotSavedMessage(const QString& path, const QString& reason);
QString ImageNotSavedStatus(const QString& path);

} // namespace sorvala
