/*
 * Implements the image-output interface by forwarding to the program's output dialog, its image
 * file dialog and clsGDIOpenSave. One shared instance registers itself during static
 * initialisation.
 */
#include "app/clsImageOutput.h"

#include "app/modFileDialogs.h"
#include "foundation/modGeneral.h"
#include "output/IOutputDialogs.h"
#include "output/clsGDIOpenSave.h"

namespace sorvala {

namespace {
// The comma expression runs SetImageOutput as a side effect of initialising a namespace-scope
// constant, so registration needs no caller.
const bool gImageOutputRegistered = (SetImageOutput(std::make_shared<clsImageOutput>()), true);
} // namespace

bool clsImageOutput::GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave)
{
    return sorvala::GetImageType(fileType, resolution, quality, openAfterSave);
}

bool clsImageOutput::ShowImageSaveDialog(qint32 fileType, const QString& folder, const QString& fileName,
                                         QString& path)
{
    const QString extension = clsGDIOpenSave::FileExtension(fileType);
    // When the file type has no extension, the dialog gets an empty filter.
    QString filter = extension.isEmpty() ? QString() : BuildFileDialogFilter(extension);
    path = fileName;
    // The dialog opens in the folder part of what it is given.
    if (ShowImageFileDialog(AddBackslash(folder), true, path, filter))
        return true;
    // On cancel the path is cleared, so a caller does not take the proposed file name as a chosen
    // one.
    path.clear();
    return false;
}

bool clsImageOutput::SaveImageFile(const QImage& image, qint32 fileType, qint32 width, qint32 height,
                                   const QString& path, qint32& quality, QString& reason)
{
    clsGDIOpenSave writer;
    return writer.SaveImageFile(image, fileType, width, height, path, quality, reason);
}

} // namespace sorvala
