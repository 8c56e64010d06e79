#pragma once
#include "platform/IPrinterService.h"

#include <QList>
#include <QString>
#include <memory>

namespace sorvala {

class IApplicationWindows;
class clsApplicationOptions;
class clsDataFile;
class clsDataFileList;
class clsDataGroupList;
class clsDataPointList;
class clsGDIBrush;
class clsGDIPen;
class clsMRUList;
class clsSeries;
class clsSeriesPoint;
class clsStockDrawing;

// What the rooms below the application use of it: the options, the session's
// master lists and flags, the palette and stock pens and brushes, paper, printer
// and tool tip. The application object implements it; Services() answers it.
class ISessionServices {
public:
    virtual ~ISessionServices() = default;

    virtual clsApplicationOptions& Opts() = 0;
    virtual IApplicationWindows* Windows() const = 0;
    virtual std::shared_ptr<clsMRUList> MRUListDataFolders() const = 0;

    // The session's master lists; made on first use.
    virtual std::shared_ptr<clsDataFileList> DataFileList() = 0;
    virtual std::shared_ptr<clsDataPointList> DataPointList() = 0;
    virtual std::shared_ptr<clsDataGroupList> DataGroupList() = 0;
    // The series of an automatic group's main graph of that analysis type that
    // draws from the file, and its UID; false (series null) when none does.
    virtual bool FindSeriesWithDataFile(const clsDataFile& file, qint32 analysisType,
                                        std::shared_ptr<clsSeries>& series, qint32& seriesUID) = 0;
    // Re-derives the shear graphs' points (the application's SetShearGraphDerivedData).
    virtual bool SetShearGraphDerivedData(qint32 seriesPointType, qint32 newDerivedType, qint32& graphsAxisUpdated,
                                          QString& newAxisType) = 0;

    // Session flags.
    virtual bool Session_Dirty() const = 0;
    virtual void Session_Dirty(bool value) = 0;
    virtual bool Session_Importing() const = 0;
    virtual qint32 Session_SessionFileVersion() const = 0;
    virtual qint32 PlotCount() const = 0;
    virtual void PlotCount(qint32 value) = 0;

    // The palette and the shared stock pens and brushes.
    virtual clsStockDrawing& StockDrawing() = 0;
    virtual qint32 Colour(qint32& index) const = 0;
    virtual std::shared_ptr<clsGDIPen> NewPen(qint32 colourIndex, float width, qint32 dashStyle, qint32 startArrow,
                                              qint32 endArrow) const = 0;
    virtual std::shared_ptr<clsGDIBrush> NewBrush(bool showGradients, qint32 brushIndex, qint32 brushMode,
                                                  qint32 colourIndex1, qint32 colourIndex2) const = 0;
    virtual std::shared_ptr<clsGDIPen> StockPen(qint32 index) const = 0;
    virtual std::shared_ptr<clsGDIBrush> StockBrush(qint32 index, bool showGradients) const = 0;

    // Paper and printer.
    virtual float PaperWidthMM() = 0;
    virtual float PaperHeightMM() = 0;
    virtual PrinterEntry CurrentPrinter() const = 0;
    virtual bool PrinterDoPrint(QString& printerName) = 0;

    // The tool tip.
    virtual void ToolTipShow(const QString& text, qint32& x, qint32& y) = 0;
    virtual void ToolTipHide() = 0;
    virtual void ToolTipShow_Data(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 x, qint32 y,
                                  qint32 subPoint, float heightMin, float heightMax) = 0;
};

// The provider of the services: the application registers one that answers with
// the application object (made on first use), and one that tells whether that
// object exists without making it.
using SessionServicesProvider = ISessionServices& (*)();
using SessionServicesExist = bool (*)();
void SetSessionServicesProvider(SessionServicesProvider provider, SessionServicesExist exist);
// The services; ends the program with a message when no provider is registered.
ISessionServices& Services();
// Whether the object behind the services exists (Services() would not make it).
bool ServicesExist();

} // namespace sorvala
