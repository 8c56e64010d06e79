#pragma once
#include "app/IApplicationWindows.h"
#include "app/clsStockDrawing.h"

#include <QString>
#include <memory>

namespace sorvala {

class clsApplicationOptions;
class clsDataFileList;
class clsDataPointList;
class clsMRUList;

// The one application object. Start creates it before any window; later work
// adds the options, the master lists and the session it owns.
class clsApplication {
public:
    clsApplication();
    ~clsApplication();

    // The start-up sequence after the command line: options, splash, main window.
    // False only when the settings folder cannot be written (the program ends).
    bool Initialise();
    bool Initialising() const { return m_Initialising; }

    void SetWindows(std::shared_ptr<IApplicationWindows> windows) { m_Windows = std::move(windows); }
    IApplicationWindows* Windows() const { return m_Windows.get(); }

    // The user options; created with their defaults on first use, loaded from the
    // settings file by Initialise.
    clsApplicationOptions& Opts();
    // The recent lists; made by Initialise (empty before).
    std::shared_ptr<clsMRUList> MRUListSessions() const { return m_MRUListSessions; }
    std::shared_ptr<clsMRUList> MRUListDataFolders() const { return m_MRUListDataFolders; }

    // The master list of the session's data files; made on first use.
    std::shared_ptr<clsDataFileList> DataFileList();
    // The master list of the session's data points (one per test step and per
    // equation of every file); made on first use.
    std::shared_ptr<clsDataPointList> DataPointList();

    QString SessionFileName() const { return m_SessionFileName; }
    void SessionFileName(const QString& value) { m_SessionFileName = value; }
    bool SessionFileExists() const { return m_SessionFileExists; }
    void SessionFileExists(bool value) { m_SessionFileExists = value; }
    bool Session_Dirty() const { return m_SessionDirty; }
    void Session_Dirty(bool value);
    // While a session file is being loaded, and that file's version: the import
    // analysis leaves out what an older session file brings with it.
    bool Session_Importing() const { return m_SessionImporting; }
    void Session_Importing(bool value) { m_SessionImporting = value; }
    qint32 Session_SessionFileVersion() const { return m_SessionFileVersion; }
    void Session_SessionFileVersion(qint32 value) { m_SessionFileVersion = value; }

    // The colour palette and the shared stock pens and brushes.
    clsStockDrawing& StockDrawing() { return *m_StockDrawing; }
    qint32 Colour_RGB(qint32& index) const { return m_StockDrawing->Colour_RGB(index); }
    qint32 Colour(qint32& index) const { return m_StockDrawing->Colour(index); }
    std::shared_ptr<clsGDIPen> NewPen(qint32 colourIndex, float width, qint32 dashStyle, qint32 startArrow, qint32 endArrow) const
    {
        return clsStockDrawing::NewPen(colourIndex, width, dashStyle, startArrow, endArrow);
    }
    std::shared_ptr<clsGDIBrush> NewBrush(bool showGradients, qint32 brushIndex, qint32 brushMode, qint32 colourIndex1, qint32 colourIndex2) const
    {
        return clsStockDrawing::NewBrush(showGradients, brushIndex, brushMode, colourIndex1, colourIndex2);
    }
    std::shared_ptr<clsGDIPen> StockPen(qint32 index) const { return m_StockDrawing->StockPen(index); }
    std::shared_ptr<clsGDIBrush> StockBrush(qint32 index, bool showGradients) const { return m_StockDrawing->StockBrush(index, showGradients); }

    // The window title from the session state.
    QString ApplicationTitle() const;
    void UpdateApplicationTitle();

private:
    bool SetupObjects();
    void ReleaseObjects();

    std::shared_ptr<IApplicationWindows> m_Windows;
    std::unique_ptr<clsApplicationOptions> m_Options;
    std::shared_ptr<clsMRUList> m_MRUListDataFolders;
    std::shared_ptr<clsMRUList> m_MRUListSessions;
    std::unique_ptr<clsStockDrawing> m_StockDrawing = std::make_unique<clsStockDrawing>();
    std::shared_ptr<clsDataFileList> m_DataFileList;
    std::shared_ptr<clsDataPointList> m_DataPointList;
    bool m_Initialising = false;
    QString m_SessionFileName;
    bool m_SessionFileExists = false;
    bool m_SessionDirty = false;
    bool m_SessionImporting = false;
    qint32 m_SessionFileVersion = 0;
};

// The process-wide application object; created on first use.
clsApplication& App();
// Releases the application object (the next App() creates a fresh one).
void ReleaseApp();

} // namespace sorvala
