#pragma once
#include <QString>
#include <pugixml.hpp>

#include "settings/IGraphDefaultStyle.h"

#include <array>
#include <memory>

namespace sorvala {

class clsDropdownLists;
class clsGraphDefaults;
class clsStringList;
class IGraphDefaultStyle;

// A saved option: the getter, and a setter that stores the value (a new value
// moves the revision) and writes the settings file (unless writes are
// suppressed).
#define SV_OPTION(Type, Name)                \
public:                                      \
    Type Name() const { return m_##Name; }   \
    void Name(Type value)                    \
    {                                        \
        if (!(m_##Name == value))            \
            MoveRevision();                  \
        m_##Name = value;                    \
        Options_Save();                      \
    }                                        \
                                             \
private:                                     \
    Type m_##Name{};                         \
                                             \
public:

#define SV_OPTION_TEXT(Name)                        \
public:                                             \
    QString Name() const { return m_##Name; }       \
    void Name(const QString& value)                 \
    {                                               \
        if (m_##Name != value)                      \
            MoveRevision();                         \
        m_##Name = value;                           \
        Options_Save();                             \
    }                                               \
                                                    \
private:                                            \
    QString m_##Name;                               \
                                                    \
public:

// An option that no result reads (where a dialog opens, what it showed last,
// the recent lists): the setter stores and saves it but leaves the revision,
// so nothing worked out from the options is worked out again for it.
#define SV_OPTION_STATE(Type, Name)          \
public:                                      \
    Type Name() const { return m_##Name; }   \
    void Name(Type value)                    \
    {                                        \
        m_##Name = value;                    \
        Options_Save();                      \
    }                                        \
                                             \
private:                                     \
    Type m_##Name{};                         \
                                             \
public:

#define SV_OPTION_TEXT_STATE(Name)                  \
public:                                             \
    QString Name() const { return m_##Name; }       \
    void Name(const QString& value)                 \
    {                                               \
        m_##Name = value;                           \
        Options_Save();                             \
    }                                               \
                                                    \
private:                                            \
    QString m_##Name;                               \
                                                    \
public:

// The user's options for the whole program and their settings file. Every change
// of a saved option rewrites the whole file atomically, unless writes are held
// back for a batch with SurpressWrites.
class clsApplicationOptions {
public:
    static constexpr qint32 kImportColumns = 21;
    static constexpr qint32 kSeriesColours = 24;
    static constexpr qint32 kAnalysisRows = 11;
    static constexpr qint32 kPlottingColumns = 15;

    clsApplicationOptions();
    ~clsApplicationOptions();
    clsApplicationOptions(const clsApplicationOptions&) = delete;
    clsApplicationOptions& operator=(const clsApplicationOptions&) = delete;

    // Every option to its built-in default (the series colours excepted).
    void SetupDefaults();
    void SetDefault_Import_ColumnVisible();
    void SetDefault_Import_ColumnSortOrder();

    // Moves with every change of an option a result may read: a setter given
    // a new value, the defaults, a settings element loaded, the series
    // colours, the graph defaults and the table choices. What was worked out
    // from the options is current while the revision stays. The options no
    // result reads (the recent lists, the folders and last choices of the
    // file, import and image dialogs, the splash and start-up import, the
    // printer, the raw-data split) leave it. Program-wide: no two changes, of
    // this object or of another, share a revision.
    quint64 Revision() const { return m_Revision; }

    // While true, saves are held back; setting it false writes once when one was held.
    bool SurpressWrites() const { return m_SurpressWrites; }
    void SurpressWrites(bool value);

    // Full path of the settings file. The first call prepares the settings folder;
    // when that folder cannot be written it shows the fatal message, returns an
    // empty text and marks the start-up as failed (the program then ends).
    QString SettingsFileName();
    bool FatalStartupFailure() const { return m_FatalStartupFailure; }

    // "Unhandled error in '<procedure>':" with the error number and description.
    void ShowError(const QString& procedureName, qint32 errorNumber, const QString& description) const;

    bool ResetDefaultSeriesColours();
    qint32 SeriesColour(qint32 i) const;
    void SeriesColour(qint32 i, qint32 value); // does not save

    // ---- Series colour tables of the session -----------------------------------
    // Per series variable (key: the decimal SeriesVarID) the series values in the
    // order first met; a value's position modulo 24 is its colour index. Absent
    // until the first index is asked for in a session.
    std::shared_ptr<clsStringList> SeriesColourList() const { return m_SeriesColourList; }
    // Puts a list of tables back in force (null: no list yet), as a failed session
    // load does with the tables it replaced.
    void SeriesColourList(std::shared_ptr<clsStringList> list) { m_SeriesColourList = std::move(list); }
    // The colour index 0..23 of a value; a value not met before is appended (its
    // text compared without regard to case).
    qint32 GetSeriesColourIndex(qint32 SeriesVarID, const QString& value);
    // The variable's table, made when missing; false only while the list is absent.
    // The create switch is kept for its callers: the table is always made.
    bool GetSeriesColourTable(qint32 SeriesVarID, std::shared_ptr<clsStringList>& table, bool create = true);
    // Replaces the variable's values by the texts of newList, in order, duplicates included.
    void SeriesColourUpdateTable(qint32 SeriesVarID, const clsStringList& newList);
    // A new, empty list of tables (the session is cleared).
    void Master_ClearSession();
    // The session's "Series_Colour_Tables" element; nothing when the list is absent.
    void XML_SeriesColourTable_Save(pugi::xml_node parent) const;
    // Replaces the tables by those of a "Series_Colour_Tables" element. In the
    // table of a user variable a "-" entry (an earlier session's mark for a
    // file without a value) is read as "(Blank)", unless the table holds a
    // "(Blank)" entry already.
    void XML_SeriesColourTable_Load(pugi::xml_node element);
    // Lists every table on the debug log (when that is on).
    void DebugPrintSeriesColourIndexTables() const;

    // ---- Defaults for new graphs and tables --------------------------------------
    // Rows by AnalysisTypeIndex: 16, 35 and unknown types share row 0.
    qint32 GraphDisplayOption(qint32 analysisType) const;
    void GraphDisplayOption(qint32 analysisType, qint32 value); // saves
    // Column 0..14 of the type's plotting flags; outside gives false / is ignored.
    bool GraphPlottingOption(qint32 analysisType, qint32 column) const;
    void GraphPlottingOption(qint32 analysisType, qint32 column, bool value); // saves
    // The fifteen flags of a row as "0"/"1", column 0 first ("" outside 0..10).
    QString GraphPlottingOption_RowString(qint32 row) const;
    // The default pens and brushes of the graph's draw type into the graph (line
    // 1, bar 2; other types get nothing).
    void GraphDafault_LoadDafaults(IGraphDefaultStyle& graph) const;
    // The graph's pens and brushes into the default of its draw type, then saves.
    // The copy is made at once even while writes are held back; only the file
    // write waits for the end of the batch.
    void GraphDafault_SaveDafaults(const IGraphDefaultStyle& graph);
    clsGraphDefaults& DefaultGraph_Line() const { return *m_DefaultGraph_Line.Graph; }
    clsGraphDefaults& DefaultGraph_Bar() const { return *m_DefaultGraph_Bar.Graph; }
    // Whether a new graph table includes a summary column: the stored answer, else
    // true only for column 1 of types 64 and 128.
    bool Table_DefaultAllow(qint32 analysisType, qint32 column) const;
    void Table_DefaultAllow(qint32 analysisType, qint32 column, bool value); // saves
    void Table_Clear(); // does not save

    // ---- Variable drop-down lists --------------------------------------------------
    // Built from the shipped defaults at every load; written, never read back.
    clsDropdownLists& DDLists() const { return *m_DDLists; }

    // Appends every saved option under parent (the settings root or a session's
    // "UserSettings").
    void Save_Settings(pugi::xml_node parent) const;
    // Loads the settings file; writes a fresh one when there is none. A damaged
    // file is kept aside as "SVSettings.dat.bad" and the defaults stay. Options
    // set before the first load keep their values over the file's and are then
    // written.
    bool Options_Load();
    // Writes the whole settings file; false when held back (writes suppressed, or
    // the file not read yet) or when it failed.
    bool Options_Save();
    // Reads the option elements of a "Settings" element, bypassing the setters.
    void Load_Settings(pugi::xml_node settings);

    // Moves a settings file left in the program's folder to the new place when
    // there is none there yet.
    void CheckForExistingPFSettings(const QString& newSettingsPath, const QString& programFolder);
    static bool SettingsFileWriteTest(const QString& settingsPath);
    static bool IsFileReadOnly(const QString& path);

    // Number of settings files written in this run (each one complete).
    qint32 SettingsWriteCount() const { return m_SettingsWriteCount; }

    // ---- Options, in the order of the catalogue --------------------------------
    SV_OPTION_STATE(bool, Startup_AutoOpenFileImport)
    SV_OPTION_STATE(bool, Startup_ShowSplash)
    SV_OPTION_STATE(bool, Import_ShowMore)
    SV_OPTION(bool, SC_MaintainAspect_MohrsCircles)
    SV_OPTION(qint32, Display_UnitsDisplayType)
    SV_OPTION(qint32, Display_UnitsBulkDensity)
    // "g/cc" for 1, "g/cm³" for 2, "g/ml" for every other value.
    QString BulkDensityUnits() const;
    SV_OPTION(qint32, Display_PaperTypeIndex)
    SV_OPTION(float, Display_CustomPaperWidth)
    SV_OPTION(float, Display_CustomPaperHeight)
    SV_OPTION_TEXT_STATE(MRUListDataFolders_Str)
    SV_OPTION_TEXT_STATE(MRUListSessions_Str)
    SV_OPTION_TEXT_STATE(Import_StartFolder)
    SV_OPTION_STATE(qint32, Import_ColumnSortIndex)
    // Index 0..20; reads outside give false / 0 and writes outside are ignored.
    bool Import_ColumnVisible(qint32 i) const;
    void Import_ColumnVisible(qint32 i, bool value);
    qint32 Import_ColumnSortOrder(qint32 i) const;
    void Import_ColumnSortOrder(qint32 i, qint32 value);
    SV_OPTION_STATE(qint32, Import_SplitterPositionV)
    SV_OPTION_STATE(qint32, Import_SplitterPositionH)
    SV_OPTION(bool, Import_ImportFileData)
    SV_OPTION(bool, Import_AutoSelectGraph)
    SV_OPTION(bool, Import_AutoCreateRawDataTab)
    SV_OPTION(bool, Import_AutoCreateReportTab)
    SV_OPTION_TEXT_STATE(XMLImportFolder)
    SV_OPTION(float, ListFontSize)
    // Not saved; the setter still writes the settings file. Its default is empty:
    // reports never reach for a picture the user did not choose.
    SV_OPTION_TEXT(Report_LogoFile)
    // 0 sample (n - 1), 1 population (n).
    SV_OPTION(qint32, StandardDevMode)
    SV_OPTION(bool, GraphAutoAddTitle)
    SV_OPTION(bool, LineGraphVaryLineColour)
    SV_OPTION(bool, LineGraphVaryPointStyle)
    SV_OPTION(qint32, GraphLegendDefaultStyle)
    // Detected once, at the first read of either.
    bool WordIsPresent();
    bool ExcelIsPresent();
    // Sets what the detection found, in place of detecting (for tests).
    void SetOfficeDetected(bool word, bool excel);
    SV_OPTION_TEXT_STATE(SaveImageFolder)
    SV_OPTION_TEXT_STATE(SaveImageFileName)
    SV_OPTION_STATE(qint32, SaveImageFileType)
    SV_OPTION_STATE(qint32, SaveImageFileResolution)
    SV_OPTION_STATE(bool, SaveImageOpenAfterSave)
    SV_OPTION_STATE(qint32, SaveImageFileQuality)
    SV_OPTION(qint32, IndexOverview_ErrorMode)
    float RawData_SplitPercent() const { return m_RawData_SplitPercent; }
    void RawData_SplitPercent(float value); // rounded to one decimal, halves to even
    SV_OPTION(bool, RawData_HighlightSeries)
    SV_OPTION(bool, RawData_ToolTipWhenOverSeries)
    SV_OPTION(bool, RawData_ShowVLines)
    SV_OPTION(bool, RawData_SmoothData)
    qint32 RawData_DefaultGraphCount() const { return m_RawData_DefaultGraphCount; }
    void RawData_DefaultGraphCount(qint32 value); // below 0 gives 1, above 3 gives 3
    SV_OPTION(qint32, RawData_GraphOrientation)
    SV_OPTION(bool, RawData_SecondaryY)
    SV_OPTION(qint32, RawData_ColourBy)
    SV_OPTION(qint32, RawData_ShowDataPoints)
    // Without a saved choice, the system's default printer: asked for at the first
    // read (or save), not when the options are made, since asking the print system
    // loads its libraries and may wait on its server.
    QString Printer_DefaultDeviceName() const;
    void Printer_DefaultDeviceName(const QString& value);
    SV_OPTION(qint32, Graph_DefaultSeriesBy)
    // Run-time request only: never saved, and its setter writes nothing.
    bool SupressNextSelectGraph() const { return m_SupressNextSelectGraph; }
    void SupressNextSelectGraph(bool value) { m_SupressNextSelectGraph = value; }
    SV_OPTION(bool, SC_ShowAdvancedShearOptions)
    SV_OPTION(qint32, SC_PS_DerivedFrom)
    SV_OPTION(qint32, SC_ST_DerivedFrom)
    SV_OPTION(qint32, SC_PR_DerivedFrom)
    SV_OPTION(qint32, WF_DerivedFrom)
    SV_OPTION(bool, TableDataPoints_IncAll)
    SV_OPTION(bool, TableDataPoints_AddFirst)
    SV_OPTION(bool, TableDataPoints_AddLast)

private:
    void MoveRevision();

    struct ElementEntry;
    static const std::array<ElementEntry, 62>& Elements();

    void setupTableDefaults();
    void writeSpecialElement(qint32 which, pugi::xml_node parent) const;
    void loadSpecialElement(qint32 which, pugi::xml_node element);
    void loadGroupingOptions(pugi::xml_node element);
    void loadPlottingOptions(pugi::xml_node element);
    void loadSeriesColours(pugi::xml_node element);
    bool GraphPlottingOption_SetRowString(qint32 row, const QString& text);
    void GraphDefault_Copy(const IGraphDefaultStyle& source, IGraphDefaultStyle& target) const;
    static void XML_GraphDefault_Save(pugi::xml_node parent, const IGraphDefaultStyle& graph);
    void keepDamagedFile(const QString& path, const QString& reason);
    void checkOfficeComponents();

    std::array<bool, kImportColumns> m_Import_ColumnVisible{};
    std::array<qint32, kImportColumns> m_Import_ColumnSortOrder{};
    float m_RawData_SplitPercent = 0;
    qint32 m_RawData_DefaultGraphCount = 0;
    bool m_SupressNextSelectGraph = false;

    std::array<qint32, kSeriesColours> m_SeriesColours{};
    std::array<qint32, kAnalysisRows> m_GraphDisplayOption{};
    std::array<std::array<bool, kPlottingColumns>, kAnalysisRows> m_GraphPlottingOption{};
    std::shared_ptr<clsStringList> m_TableDefaultAllow;
    GraphDefaultsObject m_DefaultGraph_Line;
    GraphDefaultsObject m_DefaultGraph_Bar;
    std::shared_ptr<clsStringList> m_SeriesColourList;
    std::unique_ptr<clsDropdownLists> m_DDLists;

    quint64 m_Revision = 0;
    bool m_SurpressWrites = false;
    bool m_SavePending = false;
    // Until the settings file has been read, nothing is written to it: a write
    // before would replace the user's settings with the defaults.
    bool m_Loaded = false;
    bool m_ChangedBeforeLoad = false;
    bool m_OfficeChecked = false;
    mutable QString m_Printer_DefaultDeviceName;
    // No saved or chosen printer yet: the system's default is still to be asked for.
    mutable bool m_PrinterDefaultDue = true;
    void askPrinterDefaultWhenDue() const;
    bool m_WordPresent = false;
    bool m_ExcelPresent = false;
    bool m_SettingsPathReady = false;
    bool m_FatalStartupFailure = false;
    bool m_WriteFailureShown = false;
    QString m_SettingsPath;
    qint32 m_SettingsWriteCount = 0;
};

#undef SV_OPTION
#undef SV_OPTION_TEXT
#undef SV_OPTION_STATE
#undef SV_OPTION_TEXT_STATE

} // namespace sorvala
