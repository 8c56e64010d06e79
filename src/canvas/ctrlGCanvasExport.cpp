// The page canvas's picture export: the page as an image file or on the
// clipboard, at screen size or drawn again 1000 to 6000 pixels wide.
#include "canvas/ctrlGCanvas.h"

#include "canvas/ICanvasDataGroupObject.h"
#include "canvas/IImageOutput.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace sorvala {

namespace {

constexpr qint32 kExportTypeClipboard = 5;

QString QuotedPathStatus(qint32 id, const char* english, const QString& path)
{
    return GetLangString(id, QString::fromLatin1(english)) + QStringLiteral(": '") + path + QStringLiteral("'");
}

} // namespace

void ctrlGCanvas::ExportPictureToFile()
{
    IImageOutput* output = ImageOutput();
    if (!output || !ServicesExist())
        return;
    clsApplicationOptions& options = Services().Opts();
    qint32 fileType = options.SaveImageFileType();
    qint32 resolution = options.SaveImageFileResolution();
    qint32 quality = options.SaveImageFileQuality();
    bool openAfterSave = options.SaveImageOpenAfterSave();
    if (!output->GetImageType(fileType, resolution, quality, openAfterSave))
        return;
    options.SaveImageFileType(fileType);
    options.SaveImageFileResolution(resolution);
    options.SaveImageFileQuality(quality);
    options.SaveImageOpenAfterSave(openAfterSave);

    // The page image never holds the selection marks (they are shapes over
    // it), so neither the file nor the clipboard shows them and the screen's
    // feedback stays as it is.
    QImage picture;
    if (resolution == 0 || resolution == 1) {
        picture = m_PageImage;
    } else {
        SetStatusPanelText(GetLangString(2767, QStringLiteral("Creating High Resolution image...")));
        qint32 width = ImageWidthForResolution(resolution);
        if (m_DataGroupObject && m_DataGroupObject->CreateHiResImage(width))
            picture = TakeExportImage();
        // The export image is released whatever happened to the pass.
        m_ExportImage = QImage();
    }

    if (fileType == kExportTypeClipboard) {
        if (picture.isNull())
            return;
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setImage(picture);
        SetStatusPanelText(GetLangString(2768, QStringLiteral("Image copied to the Clipboard")));
        return;
    }

    QString path;
    if (!output->ShowImageSaveDialog(fileType, options.SaveImageFolder(), options.SaveImageFileName(), path))
        return;
    // A screen-size picture is the page image's own device pixels.
    const qint32 width = picture.width();
    const qint32 height = picture.height();
    SetStatusPanelText(QuotedPathStatus(2769, "Saving Image File", path));
    QString reason;
    if (!output->SaveImageFile(picture, fileType, width, height, path, quality, reason)) {
        SetStatusPanelText(ImageNotSavedStatus(path));
        MsgBox(ImageNotSavedMessage(path, reason), vbOKOnly | vbExclamation);
        return;
    }
    options.SaveImageFolder(GetFolderPath(path));
    options.SaveImageFileName(GetFileNameNoExt(path));
    SetStatusPanelText(QuotedPathStatus(2770, "Image File Saved", path));
    if (options.SaveImageOpenAfterSave())
        OpenSavedFile(path);
}

} // namespace sorvala
