#pragma once
#include "canvas/IImageOutput.h"

namespace sorvala {

// The image output that the page canvas and the raw-data view reach through
// IImageOutput: the output dialog (through IOutputDialogs), the program's image
// save dialog and the image writer clsGDIOpenSave. Registered when the core
// library loads.
class clsImageOutput : public IImageOutput {
public:
    bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave) override;
    bool ShowImageSaveDialog(qint32 fileType, const QString& folder, const QString& fileName,
                             QString& path) override;
    bool SaveImageFile(const QImage& image, qint32 fileType, qint32 width, qint32 height, const QString& path,
                       qint32& quality, QString& reason) override;
};

} // namespace sorvala
