// The raw-data view's graphs as one picture: side by side or stacked, at the
// size they show, saved as an image file or put on the clipboard.
#include "rawdata/ctrlRawDataGroup.h"

#include "canvas/IImageOutput.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace sorvala {

namespace {

constexpr qint32 kGraphImageClipboard = 5;
constexpr qint32 kGraphImageLastFileType = 4;
constexpr qint32 kGraphsSideBySide = 1;
constexpr qint32 kGraphsStacked = 2;

} // namespace

void ctrlRawDataGroup::SaveGraphImage()
{
    IImageOutput* output = ImageOutput();
    ctrlRawDataWidget* first = Graph(0);
    if (!output || !m_RawData || !first || !ServicesExist())
        return;
    clsApplicationOptions& options = Services().Opts();
    qint32 fileType = options.SaveImageFileType();
    // Only the size shown is offered.
    qint32 resolution = 0;
    qint32 quality = options.SaveImageFileQuality();
    bool openAfterSave = options.SaveImageOpenAfterSave();
    if (!output->GetImageType(fileType, resolution, quality, openAfterSave))
        return;
    options.SaveImageFileType(fileType);
    options.SaveImageFileQuality(quality);
    options.SaveImageOpenAfterSave(openAfterSave);

    QString path;
    if (fileType >= 0 && fileType <= kGraphImageLastFileType) {
        if (output->ShowImageSaveDialog(fileType, options.SaveImageFolder(), options.SaveImageFileName(), path)) {
            options.SaveImageFolder(GetFolderPath(path));
            options.SaveImageFileName(GetFileNameNoExt(path));
        }
        if (path.isEmpty())
            return;
    }

    // The strip the first graph keeps free under the Menu button belongs to the
    // screen: the picture's first graph is drawn without it, and the view's
    // gets it back once the picture is made.
    ctrlRawData& firstGraph = first->RawData();
    const bool withoutMenuCorner = firstGraph.ReserveTopLeft(QSize());
    if (withoutMenuCorner)
        firstGraph.Refresh();
    // One graph's block is graph 0's main plot less its border pixel each way;
    // every graph gives a block of that size from its corner.
    const QImage& firstPicture = firstGraph.picBox();
    const double ratio = firstPicture.devicePixelRatio();
    const qint32 border = qRound(2.0 * ratio);
    const qint32 graphWidth = std::max(0, firstPicture.width() - border);
    const qint32 graphHeight = std::max(0, firstPicture.height() - border);
    const qint32 count = ShownGraphCount();
    const qint32 orientation = m_RawData->GraphOrientation();
    QSize size;
    if (orientation == kGraphsSideBySide)
        size = QSize(graphWidth * count, graphHeight);
    else if (orientation == kGraphsStacked)
        size = QSize(graphWidth, graphHeight * count);
    QImage picture;
    if (!size.isEmpty()) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        picture.setDotsPerMeterX(firstPicture.dotsPerMeterX());
        picture.setDotsPerMeterY(firstPicture.dotsPerMeterY());
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        QPoint at(0, 0);
        for (qint32 i = 0; i < count; ++i) {
            if (ctrlRawDataWidget* graph = Graph(i)) {
                QImage block = graph->RawData().picBox();
                // Device pixels onto device pixels.
                block.setDevicePixelRatio(1.0);
                painter.drawImage(at, block, QRect(0, 0, graphWidth, graphHeight));
            }
            if (orientation == kGraphsSideBySide)
                at.rx() += graphWidth;
            else
                at.ry() += graphHeight;
        }
    }
    if (withoutMenuCorner && firstGraph.ReserveTopLeft(MenuCorner(0)))
        firstGraph.Refresh();

    if (fileType == kGraphImageClipboard) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setImage(picture);
        SetStatusPanelText(GetLangString(2768, QStringLiteral("Image copied to the Clipboard")));
        return;
    }
    QString reason;
    if (!output->SaveImageFile(picture, fileType, picture.width(), picture.height(), path, quality, reason)) {
        MsgBox(ImageNotSavedMessage(path, reason), vbOKOnly | vbExclamation);
        return;
    }
    SetStatusPanelText(GetLangString(2783, QStringLiteral("Image File Saved: '[1]'")).replace(QStringLiteral("[1]"), path));
    if (options.SaveImageOpenAfterSave())
        OpenSavedFile(path);
}

} // namespace sorvala
