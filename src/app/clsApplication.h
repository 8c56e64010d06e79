#pragma once
#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"
#include "drawing/clsStockDrawing.h"
#include "foundation/clsLimitedValueSingle.h"
#include "platform/IPrinterService.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace pugi {
class xml_node;
}

class QWindow;

namespace sorvala {

class clsApplicationOptions;
class clsDataFile;
class clsDataFileList;
class clsDataGroup;
class clsDataGroupList;
class clsDataPointList;
class clsLocaleInformation;
class clsMRUList;
class clsStringList;
class clsRegistry;
class clsMonitors;
class clsSeries;
struct HopperParagraph;
struct HopperSelection;

// Twice the screen's horizontal twips per pixel (30 at 96 dpi); the main window's
// graph-list panel uses it as its border width.
extern qint32 gTwoPixelsTwips;

// The one application object. Start creates it before any window; later work
// adds the options, the master lists and the session it owns.
class clsApplication : public ISessionServices {
public:
    // Clears gRepVFRFileLoaded and writes the locale facts to the debug log.
    clsApplication();
    ~clsApplication() override;

    // The user's locale facts; made on the first read.
    clsLocaleInformation& LocaleInformation();

    // The start-up sequence after the command line: options, splash, main window.
    // False only when the settings folder cannot be written (the program ends).
    bool Initialise();
    bool Initialising() const { return m_Initialising; }

    void SetWindows(std::shared_ptr<IApplicationWindows> windows) { m_Windows = std::move(windows); }
    IApplicationWindows* Windows() const override { return m_Windows.get(); }

    // The user options; created with their defaults on first use, loaded from the
    // settings file by Initialise.
    clsApplicationOptions& Opts() override;
    // Saved window positions and typed settings values; made on first use.
    clsRegistry& Registry();
    // The recent lists; made by Initialise (empty before).
    std::shared_ptr<clsMRUList> MRUListSessions() const { return m_MRUListSessions; }
    std::shared_ptr<clsMRUList> MRUListDataFolders() const override { return m_MRUListDataFolders; }

    // The master list of the session's data files; made on first use.
    std::shared_ptr<clsDataFileList> DataFileList() override;
    // The master list of the session's data points (one per test step and per
    // equation of every file); made on first use.
    std::shared_ptr<clsDataPointList> DataPointList() override;
    // The master list of the session's data groups; made on first use.
    std::shared_ptr<clsDataGroupList> DataGroupList() override;

    // Every drawing of a graph adds one.
    qint32 PlotCount() const override { return m_PlotCount; }
    void PlotCount(qint32 value) override { m_PlotCount = value; }

    // The tool-tip window's members; nothing while it does not exist.
    void ToolTipMove(qint32& x, qint32& y);
    void ToolTipShow(const QString& text, qint32& x, qint32& y) override;
    void ToolTipHide() override;
    void ToolTipShow_Data(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 x, qint32 y, qint32 subPoint,
                          float heightMin, float heightMax) override;
    // The printer chooser of the windows; false (cancelled) without windows.
    bool PrinterDoPrint(QString& printerName) override;

    // The user manual and the support-documents package, looked for under the
    // installation prefix only; "" when absent.
    QString GetPath_UserManual() const;
    QString GetPath_SupportDocs() const;
    // The installation prefix's data folder (share/sorvala, ending in "/"); the
    // program's folder, where the manual and the export macros are looked for.
    static QString InstallDataFolder();
    // Makes InstallDataFolder give another folder (ending in "/"), for tests;
    // an empty folder returns to the installation prefix. Returns the folder
    // set before ("" for the prefix).
    static QString SetInstallDataFolder(const QString& folder);

    // Writes the files behind the master lists to the debug log; the indent is
    // left as it was.
    void DebugPrint_DataFiles(QString& indent);

    // The compressibility-height trigger threshold that the start sets up; kept
    // for the developer form, read by nothing else yet.
    clsLimitedValueSingle& CompHeightThreshold() { return m_CompHeightThreshold; }

    QString SessionFileName() const { return m_Session.FileName; }
    void SessionFileName(const QString& value) { m_Session.FileName = value; }
    bool SessionFileExists() const { return m_Session.FileExists; }
    void SessionFileExists(bool value) { m_Session.FileExists = value; }
    bool Session_Dirty() const override { return m_Session.Dirty; }
    void Session_Dirty(bool value) override;
    // While a session file is being loaded, and that file's version: the import
    // analysis leaves out what an older session file brings with it.
    bool Session_Importing() const override { return m_SessionImporting; }
    void Session_Importing(bool value) { m_SessionImporting = value; }
    qint32 Session_SessionFileVersion() const override { return m_Session.FileVersion; }
    void Session_SessionFileVersion(qint32 value) { m_Session.FileVersion = value; }
    // What the last load read from its Session_Info; each load starts them afresh.
    QString Session_SVVersion() const { return m_Session.SVVersion; }
    QString Session_DateSaved() const { return m_Session.DateSaved; }
    QString Session_FileName() const { return m_Session.InfoFileName; }

    // --- the session file
    // Writes the session atomically; false (state and old file unchanged) when the
    // file cannot be written completely, with the cause in message (a full disk,
    // no permission ...), so that the save commands can tell the user why.
    // Copies that an interrupted save left beside the file are removed.
    bool Session_Save(const QString& fileName, QString& message);
    bool Session_Save(const QString& fileName);
    // Loads the session in the file into the current one. A failed load leaves the
    // master lists and colour tables as they were before it and returns the
    // reasons in message. Copies that an interrupted save left beside the file
    // are removed.
    bool Session_Load(const QString& fileName, QString& message);
    // Replaces the open session by the one in the file, but only once the file
    // has loaded: a file that is missing, unreadable or fails to load leaves the
    // open session exactly as it was (files, points, groups, colour tables, file
    // name and changed flag) and returns false with the reason in message. Shows
    // no message itself; on success message holds the load's notes, if any.
    bool Session_Open(const QString& fileName, QString& message);

    // --- importing, removing and clearing data files
    // The import dialog; true when its session loaded or files were added or removed.
    bool ShowLoadFiles(bool selectImportedDataGroup);
    bool ImportFiles(const std::shared_ptr<clsStringList>& importFiles);
    void ImportFile(const QString& importFile);
    void RemoveFile(const QString& removeFile);
    // Removes the files and what was built on them; when a file went, the
    // session is marked changed. Always false.
    bool RemoveFileList(const clsStringList& removeList);
    // Paths joined by "|", each perhaps quoted; the existing files are imported.
    bool DDE_ImportFiles(const QString& text);
    // Empties the session and forgets its file.
    void ClearSession();
    // Stores where shear-test (1), pre-shear (2) or wall-friction (3) points
    // are derived from and re-derives the matching main graphs (shear-cell
    // graphs of instantaneous and timed tests for 1 and 2, wall-friction
    // graphs for 3); for choices 0 to 2 of types 1 and 3 the graphs move to
    // the incipient or kinematic axes. `graphsAxisUpdated` is raised by the
    // graphs switched and `newAxisType` is the axis text of the last switch.
    // Always true.
    bool SetShearGraphDerivedData(qint32 seriesPointType, qint32 newDerivedType, qint32& graphsAxisUpdated,
                                  QString& newAxisType) override;

    // --- hopper design (clsApplicationHopper.cpp)
    // Whether every series of every main graph would do for a hopper design;
    // rtfText is the checklist (HopperAvailable) headed by preText.
    bool CanDoHopperDesign(QString& rtfText, const QString& preText);
    // The selection of the source series and their checklist as RTF at size
    // 18 (and as its paragraphs of runs when asked); true when they suffice.
    bool HopperAvailable(const QList<clsSeries*>& source, HopperSelection& selection, QString& rtfText,
                         const QString& preNote, QList<HopperParagraph>* checklist = nullptr);

    // --- hand-over members that the command line fills
    QString DDE_SessionToLoad() const { return m_DDESessionToLoad; }
    void DDE_SessionToLoad(const QString& value) { m_DDESessionToLoad = value; }
    // The hand-over queue: paths waiting to be opened, in arrival order, each once.
    qint32 DDECmd_Count() const { return static_cast<qint32>(m_DDEQueue.size()); }
    QStringList DDECmd_Queue() const { return m_DDEQueue; }
    void DDECmd_Add(const QString& item);
    // Runs the whole queue: data files are imported in one batch; the first
    // session is loaded instead, a further session starts another copy of the
    // program. Waits (does nothing) while the start, a session load or an
    // import runs: the items stay queued for a later tick.
    void DDECmd_ExecuteNext();
    // Passes the queue to another running copy; true when the queue is then empty.
    bool DDECmd_ExecuteNext_Remotely();
    // Starts a further copy with a session; QProcess::startDetached of this
    // program's own executable by default (tests put a recorder in).
    void SetSessionLauncher(std::function<void(const QString&)> launcher) { m_SessionLauncher = std::move(launcher); }
    // This copy's argument list: the session to load, or the data files to hand over.
    void ProcessCommandLine(const QStringList& arguments);
    // Brings the main window to the front (items have arrived).
    void ActivateMainWindow();

    // The series of an automatic group's main graph of that analysis type that
    // draws from the file.
    bool FindSeriesWithDataFile(const clsDataFile& file, qint32 analysisType, std::shared_ptr<clsSeries>& series,
                                qint32& seriesUID) override;

    // The colour palette and the shared stock pens and brushes.
    clsStockDrawing& StockDrawing() override { return *m_StockDrawing; }
    qint32 Colour_RGB(qint32& index) const { return m_StockDrawing->Colour_RGB(index); }
    qint32 Colour(qint32& index) const override { return m_StockDrawing->Colour(index); }
    std::shared_ptr<clsGDIPen> NewPen(qint32 colourIndex, float width, qint32 dashStyle, qint32 startArrow, qint32 endArrow) const override
    {
        return clsStockDrawing::NewPen(colourIndex, width, dashStyle, startArrow, endArrow);
    }
    std::shared_ptr<clsGDIBrush> NewBrush(bool showGradients, qint32 brushIndex, qint32 brushMode, qint32 colourIndex1, qint32 colourIndex2) const override
    {
        return clsStockDrawing::NewBrush(showGradients, brushIndex, brushMode, colourIndex1, colourIndex2);
    }
    std::shared_ptr<clsGDIPen> StockPen(qint32 index) const override { return m_StockDrawing->StockPen(index); }
    std::shared_ptr<clsGDIBrush> StockBrush(qint32 index, bool showGradients) const override { return m_StockDrawing->StockBrush(index, showGradients); }

    // --- monitors
    // The display monitors; listed by Initialise (or on first use).
    clsMonitors& Monitors();
    // The index of the monitor that shows the window (0 for a window on none).
    qint32 FormMonitor(const QWindow& form);

    // --- paper sizes: 0 "Custom" (editable), 1 "A4" 297 x 210, 2 "Letter" 279.4 x 210 mm
    qint32 PaperDimensionCount() const { return 3; }
    // The record at the index; its name padded with blanks to 32 characters.
    // False (and nothing given back) for an index outside the list.
    bool PaperDimensions(qint32 index, QString& name, float& width, float& height, bool& editable);
    // Makes the index (limited to the list; the caller's variable takes the
    // limited value) current and stores it in the options.
    void PaperDimenstionsSet(qint32& index);
    qint32 PaperDimenstionsCurrent() const { return m_PaperCurrent; }
    float PaperWidthMM() override;
    float PaperHeightMM() override;
    // Change the custom size only (limited to 100..800 mm and stored in the
    // options); for a fixed size nothing changes.
    void PaperWidthMM(float value);
    void PaperHeightMM(float value);

    // --- printers
    // Makes the printer of exactly that device name current; false (nothing
    // changes) when no printer has it.
    bool Printer_SetCurrentPrinter(const QString& deviceName, PrinterEntry& printer);
    // The printer printing goes through; an empty device name while none is chosen.
    // The system's default printer is made current at the first read after the
    // start (or at the first choice), not during it.
    PrinterEntry CurrentPrinter() const override;

    // The window title from the session state.
    QString ApplicationTitle() const;
    void UpdateApplicationTitle();

private:
    // Everything the open session is: its master lists, its file and what that
    // file said of itself. One value, so that the session can be set aside and
    // taken back whole: whatever is added here comes back with it.
    struct SessionState {
        std::shared_ptr<clsDataFileList> DataFiles;
        std::shared_ptr<clsDataPointList> DataPoints;
        std::shared_ptr<clsDataGroupList> DataGroups;
        QString FileName;
        bool FileExists = false;
        bool Dirty = false;
        qint32 FileVersion = 0;
        QString SVVersion;
        QString DateSaved;
        QString InfoFileName;
    };
    // The open session set aside with its series colour tables (held by the
    // options, cleared with the session).
    struct SessionAside {
        SessionState State;
        std::shared_ptr<clsStringList> SeriesColourTables;
    };
    // Leaves an empty session in the open one's place and returns the open one.
    SessionAside SetSessionAside();
    // Puts a session set aside back in place of the one open now.
    void TakeSessionBack(SessionAside aside);

    bool SetupObjects();
    void ReleaseObjects();
    void SetupScreenValues();
    bool InitCommonControls();

    // Reads the session file into the master lists (what it adds is taken back
    // when it fails); showMessage tells whether the message is for a box of the
    // load's own, groupsBefore the groups the lists held before.
    bool Session_LoadLists(const QString& fileName, QString& message, bool& showMessage,
                           QList<std::shared_ptr<clsDataGroup>>& groupsBefore);
    // A loaded session becomes the open one: its file, the flag, the windows.
    void Session_LoadFinished(const QString& fileName, const QList<std::shared_ptr<clsDataGroup>>& groupsBefore);
    bool XML_Load_Session(pugi::xml_node element, QString& message);
    bool XML_Load_SessionInfo(pugi::xml_node element, QString& message);
    bool XML_Load_SessionData(pugi::xml_node element, QString& message);
    bool ImportRemoveFiles(const std::shared_ptr<clsStringList>& importList,
                           const std::shared_ptr<clsStringList>& removeList);

    std::shared_ptr<IApplicationWindows> m_Windows;
    std::unique_ptr<clsApplicationOptions> m_Options;
    std::shared_ptr<clsMRUList> m_MRUListDataFolders;
    std::shared_ptr<clsMRUList> m_MRUListSessions;
    std::unique_ptr<clsStockDrawing> m_StockDrawing = std::make_unique<clsStockDrawing>();
    std::unique_ptr<clsLocaleInformation> m_LocaleInformation;
    std::unique_ptr<clsRegistry> m_Registry;
    std::unique_ptr<clsMonitors> m_Monitors;
    struct PaperRecord {
        QString Name;
        float Width = 0;
        float Height = 0;
        bool Editable = false;
    };
    void BuildPaperList();
    QList<PaperRecord> m_Paper;
    qint32 m_PaperCurrent = 1;
    void chooseDefaultPrinterWhenDue() const;
    mutable PrinterEntry m_CurrentPrinter;
    // Set by the start: the system's default printer is still to be made current.
    mutable bool m_DefaultPrinterDue = false;
    bool m_Initialising = false;
    qint32 m_PlotCount = 0;
    QString m_DDESessionToLoad;
    QStringList m_DDEQueue;
    bool m_DDEExecuting = false;
    std::function<void(const QString&)> m_SessionLauncher;
    bool m_SessionImporting = false;
    SessionState m_Session;
    clsLimitedValueSingle m_CompHeightThreshold;
};

// The process-wide application object; created on first use.
clsApplication& App();
// Whether the application object exists (without making one).
bool AppExists();
// Releases the application object (the next App() creates a fresh one).
void ReleaseApp();

} // namespace sorvala
