/*
 * Holds the program-wide options, reads them from and writes them to one XML settings file, and
 * keeps the session's series colour tables. Each option element is listed once in Elements(),
 * either as a member pointer or as a Special tag, and Save_Settings and Load_Settings both walk
 * that table. Setters call Options_Save, which writes nothing before Options_Load has run (it only
 * marks the change) or while SurpressWrites holds writes back. Options_Load finds the file through
 * SettingsFileName, puts back options changed before the load and rebuilds the drop-down lists.
 * MoveRevision gives a new revision on most changes.
 */
#include "settings/clsApplicationOptions.h"

#include "settings/clsDropdownLists.h"
#include "platform/modBrintelDebugLogger.h"
#include "settings/modGraphDropdownLists.h"
#include "settings/modGlobals.h"
#include "platform/modOfficeDetection.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modFiles.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTextOrder.h"
#include "foundation/modXML.h"
#include "platform/modDialogServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <map>
#include <sstream>
#include <variant>

#include <unistd.h>

namespace sorvala {

namespace {
// ResetDefaultSeriesColours uses these for every index, and loadSeriesColours uses one for each
// missing Colour_ child. The values are used as they stand.
constexpr qint32 kDefaultSeriesColours[clsApplicationOptions::kSeriesColours] = {
    255,      32768,    16711935, 16711680, 128,      65280,    8388736,  8388608,
    4210688,  16776960, 13434828, 10092543, 16764057, 13408767, 16751052, 10079487,
    16737843, 13421619, 52377,    52479,    39423,    26367,    10053222, 9868950};

// A settings file is a few tens of kilobytes; anything far larger is not one.
constexpr qint64 kMaxSettingsBytes = 16LL * 1024 * 1024;

// Zero-padded to at least two digits: 7 gives "07", 12 gives "12" and 123 stays "123".
QString twoDigits(qint32 i)
{
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Zero-padded to the width: digits(7, 5) is "00007". numberedChildren compares a name's tail
// against this, so it accepts only this exact form.
QString digits(qint32 i, qint32 width)
{
    return QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
}

// The element children named prefix + index in five digits, index 0..count-1,
// each index's first child only, in index order. Reading the children once keeps
// a damaged Count from making the load slow.
std::map<qint32, pugi::xml_node> numberedChildren(pugi::xml_node element, const char* prefix, qint32 count)
{
    std::map<qint32, pugi::xml_node> found;
    const QLatin1String start(prefix);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(child.name());
        if (!name.startsWith(start))
            continue;
        const QString number = name.mid(start.size());
        bool ok = false;
        const qint32 index = number.toInt(&ok);
        // Example with prefix "SC_" and count 3: "SC_00002" gives 2. "SC_2" and "SC_+0002" fail
        // the exact-form test and "SC_00003" is beyond the count, so each index has exactly one
        // spelling.
        if (!ok || index < 0 || index >= count || digits(index, 5) != number)
            continue;
        found.emplace(index, child); // keeps the first of a repeated name
    }
    return found;
}

// The stored key of a summary-table answer: "AT_064-I_001".
QString tableAllowKey(qint32 analysisType, qint32 column)
{
    return QStringLiteral("AT_") + digits(analysisType, 3) + QStringLiteral("-I_") + digits(column, 3);
}

constexpr qint32 defaultGraphDisplayOption(qint32 row)
{
    // Rows 3, 4 and 5 (types 32, 33, 34) translate; all others average.
    return (row >= 3 && row <= 5) ? 2 : 1;
}

// Folders that the program gives as drive roots live under the user's home.
QString homeFolder(const QString& below)
{
    QString path = QDir::homePath();
    // The trailing slash lets callers append a subfolder; homeFolder(QString()) is the home folder
    // with a slash.
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + below;
}

// Element children by position, skipping comments and other non-element nodes.
QList<pugi::xml_node> elementChildren(pugi::xml_node node, qint32 limit)
{
    QList<pugi::xml_node> children;
    // The limit counts element children only, so comments between entries take up no places.
    for (pugi::xml_node child = node.first_child(); child && children.size() < limit; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            children.append(child);
    }
    return children;
}

// Tags of the option elements that need their own code to write and read. They start at 1, and the
// variant in ElementEntry tells them apart from member pointers by type.
enum Special : qint32 {
    ColumnVisible = 1,
    ColumnSortOrder,
    DropdownLists,
    GroupingOptions,
    PlottingOption,
    SeriesColours,
    TableDataPoints,
    GraphLineDefault,
    GraphBarDefault,
};
} // namespace

// One row of the option table: the element name and either the member that is converted to and
// from its text, or a Special tag handled by writeSpecialElement and loadSpecialElement.
struct clsApplicationOptions::ElementEntry {
    const char* element;
    std::variant<bool clsApplicationOptions::*, qint32 clsApplicationOptions::*, float clsApplicationOptions::*,
                 QString clsApplicationOptions::*, Special>
        target;
};

// The settings file's option elements, in the order they are written.
const std::array<clsApplicationOptions::ElementEntry, 62>& clsApplicationOptions::Elements()
{
    using C = clsApplicationOptions;
    // Built once, on the first call, and shared by every object. The order sets the order of
    // elements in the file, while loading matches children by name through the index in
    // Load_Settings.
    static const std::array<ElementEntry, 62> elements{{
        {"Startup_AutoOpenFileImport", &C::m_Startup_AutoOpenFileImport},
        {"Startup_ShowSplash", &C::m_Startup_ShowSplash},
        {"Import_ShowMore", &C::m_Import_ShowMore},
        {"SC_MaintainAspect_MohrsCircles", &C::m_SC_MaintainAspect_MohrsCircles},
        {"Display_UnitsDisplayType", &C::m_Display_UnitsDisplayType},
        {"Display_UnitsBulkDensity", &C::m_Display_UnitsBulkDensity},
        {"Display_PaperTypeIndex", &C::m_Display_PaperTypeIndex},
        {"Display_CustomPaperWidth", &C::m_Display_CustomPaperWidth},
        {"Display_CustomPaperHeight", &C::m_Display_CustomPaperHeight},
        {"MRUListSessionsStr", &C::m_MRUListSessions_Str},
        {"MRUListDataFolders_Str", &C::m_MRUListDataFolders_Str},
        {"Import_StartFolder", &C::m_Import_StartFolder},
        {"Import_ColumnSortIndex", &C::m_Import_ColumnSortIndex},
        {"Import_ColumnVisible", ColumnVisible},
        {"Import_ColumnSortOrder", ColumnSortOrder},
        {"Import_SplitterPositionV", &C::m_Import_SplitterPositionV},
        {"Import_SplitterPositionH", &C::m_Import_SplitterPositionH},
        {"Import_ImportFileData", &C::m_Import_ImportFileData},
        {"Import_AutoSelectGraph", &C::m_Import_AutoSelectGraph},
        {"Import_AutoCreateReportTab", &C::m_Import_AutoCreateReportTab},
        {"Import_AutoCreateRawDataTab", &C::m_Import_AutoCreateRawDataTab},
        {"XMLImportFolder", &C::m_XMLImportFolder},
        {"ListFontSize", &C::m_ListFontSize},
        {"StandardDevMode", &C::m_StandardDevMode},
        {"GraphAutoAddTitle", &C::m_GraphAutoAddTitle},
        {"LineGraphVaryLineColour", &C::m_LineGraphVaryLineColour},
        {"LineGraphVaryPointStyle", &C::m_LineGraphVaryPointStyle},
        {"GraphLegendDefaultStyle", &C::m_GraphLegendDefaultStyle},
        {"Dropdown_List", DropdownLists},
        {"SaveImageFolder", &C::m_SaveImageFolder},
        {"SaveImageFileName", &C::m_SaveImageFileName},
        {"SaveImageFileType", &C::m_SaveImageFileType},
        {"SaveImageFileResolution", &C::m_SaveImageFileResolution},
        {"SaveImageOpenAfterSave", &C::m_SaveImageOpenAfterSave},
        {"SaveImageFileQuality", &C::m_SaveImageFileQuality},
        {"IndexOverview_ErrorMode", &C::m_IndexOverview_ErrorMode},
        {"RawData_SplitPercent", &C::m_RawData_SplitPercent},
        {"RawData_HighlightSeries", &C::m_RawData_HighlightSeries},
        {"RawData_ToolTipWhenOverSeries", &C::m_RawData_ToolTipWhenOverSeries},
        {"RawData_ShowVLines", &C::m_RawData_ShowVLines},
        {"RawData_SmoothData", &C::m_RawData_SmoothData},
        {"RawData_DefaultGraphCount", &C::m_RawData_DefaultGraphCount},
        {"RawData_GraphOrientation", &C::m_RawData_GraphOrientation},
        {"RawData_SecondaryY", &C::m_RawData_SecondaryY},
        {"RawData_ColourBy", &C::m_RawData_ColourBy},
        {"RawData_ShowDataPoints", &C::m_RawData_ShowDataPoints},
        {"Printer_DefaultDeviceName", &C::m_Printer_DefaultDeviceName},
        {"Graph_DefaultSeriesBy", &C::m_Graph_DefaultSeriesBy},
        {"SC_ShowAdvancedShearOptions", &C::m_SC_ShowAdvancedShearOptions},
        {"SC_PS_DerivedFrom", &C::m_SC_PS_DerivedFrom},
        {"SC_ST_DerivedFrom", &C::m_SC_ST_DerivedFrom},
        {"SC_PR_DerivedFrom", &C::m_SC_PR_DerivedFrom},
        {"WF_DerivedFrom", &C::m_WF_DerivedFrom},
        {"Graph_GroupingOptions", GroupingOptions},
        {"Graph_PlottingOption", PlottingOption},
        {"Series_Colours", SeriesColours},
        {"Table_DataPoints", TableDataPoints},
        {"TableDataPoints_IncAll", &C::m_TableDataPoints_IncAll},
        {"TableDataPoints_AddFirst", &C::m_TableDataPoints_AddFirst},
        {"TableDataPoints_AddLast", &C::m_TableDataPoints_AddLast},
        {"Graph_Line_Default", GraphLineDefault},
        {"Graph_Bar_Default", GraphBarDefault},
    }};
    return elements;
}

// m_DDLists is made before SetupDefaults runs. Until Options_Load sets m_Loaded, a setter's
// Options_Save only marks m_ChangedBeforeLoad.
clsApplicationOptions::clsApplicationOptions() : m_DDLists(std::make_unique<clsDropdownLists>())
{
    SetupDefaults();
}

clsApplicationOptions::~clsApplicationOptions() = default;

void clsApplicationOptions::MoveRevision()
{
    // One counter for the whole process. Being atomic, it never hands out the same number twice,
    // even to different objects, and each call gives a value higher than any before. A revision
    // kept elsewhere therefore differs from the current one after any change that moves it.
    static std::atomic<quint64> last{0};
    m_Revision = ++last;
}

void clsApplicationOptions::SetupDefaults()
{
    // The revision moves first, so a reset counts as a change. The fresh object that Options_Load
    // builds runs this through its constructor and gives the baseline for its change check.
    MoveRevision();
    m_Startup_AutoOpenFileImport = true;
    m_Startup_ShowSplash = true;
    m_Import_ShowMore = false;
    m_SC_MaintainAspect_MohrsCircles = true;
    m_Display_UnitsDisplayType = 0;
    m_Display_UnitsBulkDensity = 0;
    m_Display_PaperTypeIndex = 1;
    m_Display_CustomPaperWidth = 300;
    m_Display_CustomPaperHeight = 250;
    m_MRUListDataFolders_Str.clear();
    m_MRUListSessions_Str.clear();
    m_Import_StartFolder = homeFolder(QStringLiteral("Tressel/Test/Test Files/"));
    m_Import_ColumnSortIndex = 3;
    SetDefault_Import_ColumnVisible();
    SetDefault_Import_ColumnSortOrder();
    m_Import_SplitterPositionV = 280;
    m_Import_SplitterPositionH = 480;
    m_Import_ImportFileData = true;
    m_Import_AutoSelectGraph = true;
    m_Import_AutoCreateRawDataTab = true;
    m_Import_AutoCreateReportTab = true;
    m_XMLImportFolder = homeFolder(QString());
    m_ListFontSize = 8;
    m_Report_LogoFile.clear();
    m_StandardDevMode = 1;
    m_GraphAutoAddTitle = false;
    m_LineGraphVaryLineColour = true;
    m_LineGraphVaryPointStyle = true;
    m_GraphLegendDefaultStyle = 0;
    m_SaveImageFolder = homeFolder(QString());
    m_SaveImageFileName = QStringLiteral("Sorvala Graph");
    m_SaveImageFileType = 4;
    m_SaveImageFileResolution = 1;
    m_SaveImageOpenAfterSave = true;
    m_SaveImageFileQuality = 75;
    m_IndexOverview_ErrorMode = 0;
    m_RawData_SplitPercent = 70;
    m_RawData_HighlightSeries = true;
    m_RawData_ToolTipWhenOverSeries = true;
    m_RawData_ShowVLines = false;
    m_RawData_SmoothData = true;
    m_RawData_DefaultGraphCount = 2;
    m_RawData_GraphOrientation = 2;
    m_RawData_SecondaryY = false;
    m_RawData_ColourBy = 0;
    m_RawData_ShowDataPoints = 0;
    // The printer that is current when first asked; a saved choice replaces it on load.
    m_Printer_DefaultDeviceName.clear();
    m_PrinterDefaultDue = true;
    m_Graph_DefaultSeriesBy = 2;
    m_SupressNextSelectGraph = false;
    m_SC_ShowAdvancedShearOptions = false;
    m_SC_PS_DerivedFrom = 1;
    m_SC_ST_DerivedFrom = 0;
    m_SC_PR_DerivedFrom = 3;
    m_WF_DerivedFrom = 1;
    m_TableDataPoints_IncAll = false;
    m_TableDataPoints_AddFirst = false;
    m_TableDataPoints_AddLast = true;
    // Last, because it makes the two stored default graph styles through the registered maker, and
    // MakeGraphDefaults ends the program when none is registered.
    setupTableDefaults();
}

void clsApplicationOptions::SetDefault_Import_ColumnVisible()
{
    MoveRevision();
    // Visible by default: 0 to 3, 6 to 9, 11, 12 and 18 onward. Columns 4, 5, 10 and 13 to 17
    // start hidden.
    for (qint32 i = 0; i < kImportColumns; ++i)
        m_Import_ColumnVisible[i] = (i <= 3) || (i >= 6 && i <= 9) || i == 11 || i == 12 || i >= 18;
}

void clsApplicationOptions::SetDefault_Import_ColumnSortOrder()
{
    MoveRevision();
    m_Import_ColumnSortOrder.fill(0);
}

void clsApplicationOptions::setupTableDefaults()
{
    for (qint32 row = 0; row < kAnalysisRows; ++row)
        m_GraphDisplayOption[row] = defaultGraphDisplayOption(row);
    for (auto& row : m_GraphPlottingOption)
        row.fill(false);
    // Pro-rating and the pre-shear point for the shear tests (rows 0, 3, 4); the
    // yield locus through the origin for wall friction (row 5).
    for (qint32 row : {0, 3, 4}) {
        m_GraphPlottingOption[row][3] = true;
        m_GraphPlottingOption[row][10] = true;
    }
    m_GraphPlottingOption[5][4] = true;
    m_GraphPlottingOption[5][5] = true;
    // An empty list means every Table_DefaultAllow question gets its built-in answer.
    m_TableDefaultAllow = std::make_shared<clsStringList>();
    m_DefaultGraph_Line = MakeGraphDefaults(1);
    m_DefaultGraph_Bar = MakeGraphDefaults(2);
}

void clsApplicationOptions::SurpressWrites(bool value)
{
    // While true, Options_Save only records m_SavePending. Clearing the hold writes once if any
    // save was held back, so a batch of changes costs one file write.
    m_SurpressWrites = value;
    if (!value && m_SavePending) {
        m_SavePending = false;
        Options_Save();
    }
}

QString clsApplicationOptions::BulkDensityUnits() const
{
    // Values 1 and 2 pick their units; 0 and any other value give g/ml.
    switch (m_Display_UnitsBulkDensity) {
    case 1:
        return QStringLiteral("g/cc");
    case 2:
        return QStringLiteral("g/cm³");
    default:
        return QStringLiteral("g/ml");
    }
}

bool clsApplicationOptions::Import_ColumnVisible(qint32 i) const
{
    // Columns out of range read as hidden.
    return i >= 0 && i < kImportColumns && m_Import_ColumnVisible[i];
}

void clsApplicationOptions::Import_ColumnVisible(qint32 i, bool value)
{
    // An out-of-range column is ignored and nothing is saved; the same holds for the sort-order
    // setter.
    if (i < 0 || i >= kImportColumns)
        return;
    m_Import_ColumnVisible[i] = value;
    Options_Save();
}

qint32 clsApplicationOptions::Import_ColumnSortOrder(qint32 i) const
{
    // Out of range reads as 0, the default sort order.
    return (i >= 0 && i < kImportColumns) ? m_Import_ColumnSortOrder[i] : 0;
}

void clsApplicationOptions::Import_ColumnSortOrder(qint32 i, qint32 value)
{
    if (i < 0 || i >= kImportColumns)
        return;
    m_Import_ColumnSortOrder[i] = value;
    Options_Save();
}

void clsApplicationOptions::RawData_SplitPercent(float value)
{
    // Rounded to one decimal through double. Example: 70.46 becomes 704.6, then 705 under the
    // usual round-to-nearest mode, then 70.5. The revision does not move here.
    const float rounded = static_cast<float>(std::nearbyint(static_cast<double>(value) * 10.0) / 10.0);
    m_RawData_SplitPercent = rounded;
    Options_Save();
}

void clsApplicationOptions::RawData_DefaultGraphCount(qint32 value)
{
    // A negative count becomes 1 and one above 3 becomes 3; 0 to 3 are kept. The revision moves
    // only when the stored count changes, but the save runs either way.
    if (value < 0)
        value = 1;
    else if (value > 3)
        value = 3;
    if (m_RawData_DefaultGraphCount != value)
        MoveRevision();
    m_RawData_DefaultGraphCount = value;
    Options_Save();
}

void clsApplicationOptions::checkOfficeComponents()
{
    // Each component is checked at most once per object. SetOfficeDetected fills the same flags
    // and marks them checked, so later questions skip CheckOfficeComponent.
    if (m_OfficeChecked)
        return;
    m_WordPresent = CheckOfficeComponent(0);
    m_ExcelPresent = CheckOfficeComponent(1);
    m_OfficeChecked = true;
}

void clsApplicationOptions::askPrinterDefaultWhenDue() const
{
    // Asked at most once, and only when needed. A setter call or a loaded
    // Printer_DefaultDeviceName element clears the due flag first, so GetPrinterDeviceName is then
    // never asked. It runs inside const readers and Save_Settings, so the two fields it changes
    // are writable from const methods.
    if (!m_PrinterDefaultDue)
        return;
    m_PrinterDefaultDue = false;
    m_Printer_DefaultDeviceName = GetPrinterDeviceName();
}

QString clsApplicationOptions::Printer_DefaultDeviceName() const
{
    askPrinterDefaultWhenDue();
    return m_Printer_DefaultDeviceName;
}

void clsApplicationOptions::Printer_DefaultDeviceName(const QString& value)
{
    m_PrinterDefaultDue = false;
    m_Printer_DefaultDeviceName = value;
    Options_Save();
}

bool clsApplicationOptions::WordIsPresent()
{
    checkOfficeComponents();
    return m_WordPresent;
}

bool clsApplicationOptions::ExcelIsPresent()
{
    checkOfficeComponents();
    return m_ExcelPresent;
}

void clsApplicationOptions::SetOfficeDetected(bool word, bool excel)
{
    m_WordPresent = word;
    m_ExcelPresent = excel;
    m_OfficeChecked = true;
}

bool clsApplicationOptions::ResetDefaultSeriesColours()
{
    // Moves the revision and restores every index; the result is true in all cases.
    MoveRevision();
    for (qint32 i = 0; i < kSeriesColours; ++i)
        m_SeriesColours[i] = kDefaultSeriesColours[i];
    return true;
}

qint32 clsApplicationOptions::SeriesColour(qint32 i) const
{
    // Out of range reads as 0.
    return (i >= 0 && i < kSeriesColours) ? m_SeriesColours[i] : 0;
}

void clsApplicationOptions::SeriesColour(qint32 i, qint32 value)
{
    if (i < 0 || i >= kSeriesColours)
        return;
    // The revision moves only on a real change. No save is made here, unlike most setters.
    if (m_SeriesColours[i] != value)
        MoveRevision();
    m_SeriesColours[i] = value;
}

// ---------------------------------------------------------------------------
// The settings file's place and the start-up checks.

QString clsApplicationOptions::SettingsFileName()
{
    // Worked out once per object: the ready flag is set before the checks, so the failure message
    // is shown at most once. Later calls return m_SettingsPath as it then stands, and a failure
    // never sets it.
    if (m_SettingsPathReady)
        return m_SettingsPath;
    m_SettingsPathReady = true;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    folder += QStringLiteral("Velmora Technology/Sorvala/");
    const QString path = folder + QStringLiteral("SVSettings.dat");
    // The folder must exist after mkpath. An older file from the program folder is then moved
    // over, and a real write is tried, because a folder can exist yet refuse new files.
    bool usable = QDir().mkpath(folder) && QFileInfo(folder).isDir();
    if (usable) {
        CheckForExistingPFSettings(path, QCoreApplication::applicationDirPath());
        usable = SettingsFileWriteTest(path);
    }
    if (!usable) {
        // Callers get an empty path, and Options_Save and Options_Load then return false without
        // touching any file.
        m_FatalStartupFailure = true;
        DebugLog(QStringLiteral("Settings folder cannot be written: ") + path, true);
        MsgBox(GetLangString(2071, "Unable to save settings to the following location") + QStringLiteral(":\n\n  ")
                   + QDir::toNativeSeparators(path) + QStringLiteral("\n\n")
                   + GetLangString(2072, "The application cannot continue") + QStringLiteral("\n\n")
                   + GetLangString(2073, "Please contact Velmora Technology for support"),
               vbExclamation | vbOKOnly);
        return QString();
    }
    m_SettingsPath = path;
    return m_SettingsPath;
}

void clsApplicationOptions::CheckForExistingPFSettings(const QString& newSettingsPath, const QString& programFolder)
{
    // Moves settings from the program folder only when the new file does not exist yet and the old
    // one is a regular file; an existing new file always wins.
    if (programFolder.isEmpty())
        return;
    const QString oldPath = QDir(programFolder).filePath(QStringLiteral("SVSettings.dat"));
    if (QFileInfo::exists(newSettingsPath) || !QFileInfo(oldPath).isFile())
        return;
    // Copied through an atomic save: the older file is removed only once the new
    // one is complete.
    QFile oldFile;
    FileOpenFault fault;
    QByteArray bytes;
    // Any failure to open other than a missing or non-regular file is reported, and both files are
    // left as they are.
    if (!OpenRegularFile(oldFile, oldPath, fault)) {
        // Gone or put aside meanwhile: nothing to copy, as when it was never there.
        if (fault.notRegular || fault.errorNumber == ENOENT)
            return;
        ShowError(QStringLiteral("CheckForExistingPFSettings"), static_cast<qint32>(QFileDevice::OpenError),
                  fault.Cause());
        return;
    }
    bytes = oldFile.readAll();
    // A short read is reported and leaves both files as they were.
    if (bytes.size() != oldFile.size()) {
        ShowError(QStringLiteral("CheckForExistingPFSettings"), static_cast<qint32>(oldFile.error()),
                  oldFile.errorString());
        return;
    }
    oldFile.close();
    QString message;
    if (!SaveFileContents(newSettingsPath, bytes, message)) {
        ShowError(QStringLiteral("CheckForExistingPFSettings"), static_cast<qint32>(QFileDevice::CopyError), message);
        return;
    }
    // The old file goes only after the new one is saved. If the remove fails, the old file stays
    // behind, and the exists test above skips it on the next start.
    QFile::remove(oldPath);
}

bool clsApplicationOptions::SettingsFileWriteTest(const QString& settingsPath)
{
    // The test file is made as the settings' own working copies are: a fresh
    // name of the program's form, created exclusively and never through a link.
    // No file of the user's (nor one a link names) is touched, and only the
    // test file is removed again; one a kill left behind goes with the
    // settings' stale copies.
    const QFileInfo settings(settingsPath);
    QString testPath;
    const int fd = CreateWorkingCopy(settings.absolutePath(), settings.fileName(), 0600, testPath);
    if (fd < 0)
        return false;
    const QByteArray line = settingsPath.toUtf8() + '\n';
    qint64 done = 0;
    // Loops until every byte is written. A write cut short by a signal is retried, a partial write
    // carries on where it stopped, and a zero or negative result ends the loop.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, static_cast<size_t>(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool closed = ::close(fd) == 0;
    ::unlink(QFile::encodeName(testPath).constData());
    // Success needs both a full write and a clean close; the test file has been unlinked before
    // this either way.
    return closed && done == line.size();
}

bool clsApplicationOptions::IsFileReadOnly(const QString& path)
{
    const QFileInfo info(path);
    // A file that does not exist is not read-only.
    return info.exists() && !info.isWritable();
}

void clsApplicationOptions::ShowError(const QString& procedureName, qint32 errorNumber,
                                      const QString& description) const
{
    // Shows the procedure, number and text in one information box; nothing is logged.
    MsgBox(QStringLiteral("Unhandled error in '") + procedureName + QStringLiteral("':\n   ")
               + QString::number(errorNumber) + QStringLiteral(" - ") + description,
           vbInformation | vbOKOnly);
}

// ---------------------------------------------------------------------------
// Saving.

bool clsApplicationOptions::Options_Save()
{
    // Before the first load nothing is written, so defaults never replace a file not yet read. The
    // change is remembered, and Options_Load applies it again over the file's values.
    if (!m_Loaded) {
        m_ChangedBeforeLoad = true;
        return false;
    }
    if (m_SurpressWrites) {
        // A held write also returns false; SurpressWrites(false) writes once later.
        m_SavePending = true;
        return false;
    }
    // An empty path means the settings folder failed its checks.
    const QString path = SettingsFileName();
    if (path.isEmpty())
        return false;

    std::unique_ptr<pugi::xml_document> document;
    if (!CreateXMLDocument(document))
        return false;
    // Two processing instructions and a comment come before the single Settings element.
    // Version_File is always 1 and Version_SV is the running program's version text.
    pugi::xml_node declaration = document->append_child(pugi::node_pi);
    declaration.set_name("xml");
    declaration.set_value("version='1.0'");
    pugi::xml_node stylesheet = document->append_child(pugi::node_pi);
    stylesheet.set_name("xml-stylesheet");
    stylesheet.set_value("type='text/xml' href='test.xsl'");
    document->append_child(pugi::node_comment).set_value("Sorvala v4 - Settings File");
    pugi::xml_node settings = document->append_child("Settings");
    XmlAddElement(settings, QStringLiteral("Version_File"), qint32{1});
    XmlAddElement(settings, QStringLiteral("Version_SV"), GetVersionText());
    Save_Settings(settings);

    // Written beside the old file and renamed over it: a failed or interrupted
    // write leaves the previous settings in place.
    QString message;
    if (!SaveXMLDocument(*document, path, message)) {
        DebugLog(QStringLiteral("Settings file not written: ") + message, true);
        // Told once per run; the options stay in force for this run.
        if (!m_WriteFailureShown) {
            m_WriteFailureShown = true;
            MsgBox(GetLangString(5021, "Unable to save the settings to the following location:") + QStringLiteral("\n\n  ")
                       + QDir::toNativeSeparators(path) + QStringLiteral("\n\n") + message + QStringLiteral("\n\n")
                       + GetLangString(5022, "Changes are kept until the program ends."),
                   vbExclamation | vbOKOnly);
        }
        return false;
    }
    // Counted only when the file was actually replaced.
    ++m_SettingsWriteCount;
    return true;
}

void clsApplicationOptions::Save_Settings(pugi::xml_node parent) const
{
    // Runs first, so that when no printer was chosen or loaded the written element holds the
    // printer the system reports as current.
    askPrinterDefaultWhenDue();
    for (const ElementEntry& entry : Elements()) {
        const QString name = QString::fromLatin1(entry.element);
        std::visit(
            [&](auto target) {
                using T = decltype(target);
                // Special tags go to writeSpecialElement. Any member pointer is read through this
                // object and written by the XmlAddElement overload for its type: bool, qint32,
                // float or QString.
                if constexpr (std::is_same_v<T, Special>)
                    writeSpecialElement(target, parent);
                else
                    XmlAddElement(parent, name, this->*target);
            },
            entry.target);
    }
}

void clsApplicationOptions::writeSpecialElement(qint32 which, pugi::xml_node parent) const
{
    switch (which) {
    case ColumnVisible: {
        pugi::xml_node element = XmlAddElement(parent, QStringLiteral("Import_ColumnVisible"), QString());
        // A Count below kImportColumns makes loadSpecialElement reset the visibility flags to
        // their defaults.
        XmlAddAttribute(element, QStringLiteral("Count"), QStringLiteral("21"));
        for (qint32 i = 0; i < kImportColumns; ++i)
            XmlAddElement(element, QStringLiteral("CV_") + twoDigits(i), m_Import_ColumnVisible[i]);
        break;
    }
    case ColumnSortOrder: {
        // "Count" says 20 (the import dialog uses entries 0..19) while 21 entries follow.
        pugi::xml_node element = XmlAddElement(parent, QStringLiteral("Import_ColumnSortOrder"), QString());
        XmlAddAttribute(element, QStringLiteral("Count"), QStringLiteral("20"));
        for (qint32 i = 0; i < kImportColumns; ++i)
            XmlAddElement(element, QStringLiteral("CSO_") + twoDigits(i), m_Import_ColumnSortOrder[i]);
        break;
    }
    case DropdownLists:
        // Written for the record; the lists are rebuilt at every load, never read.
        m_DDLists->XML_Save(parent, QStringLiteral("Dropdown_List"));
        break;
    case GroupingOptions: {
        pugi::xml_node element = XmlAddElement(parent, QStringLiteral("Graph_GroupingOptions"), QString());
        XmlAddAttribute(element, QStringLiteral("Count"), QStringLiteral("11"));
        for (qint32 row = 0; row < kAnalysisRows; ++row)
            XmlAddElement(element, QStringLiteral("GroupingOption_") + twoDigits(row), m_GraphDisplayOption[row]);
        break;
    }
    case PlottingOption: {
        pugi::xml_node element = XmlAddElement(parent, QStringLiteral("Graph_PlottingOption"), QString());
        XmlAddAttribute(element, QStringLiteral("Count"), QStringLiteral("11"));
        for (qint32 row = 0; row < kAnalysisRows; ++row)
            XmlAddElement(element, QStringLiteral("PlottingOption_") + twoDigits(row), GraphPlottingOption_RowString(row));
        break;
    }
    case SeriesColours: {
        pugi::xml_node element = XmlAddElement(parent, QStringLiteral("Series_Colours"), QString());
        XmlAddAttribute(element, QStringLiteral("Count"), QStringLiteral("24"));
        for (qint32 i = 0; i < kSeriesColours; ++i)
            XmlAddElement(element, QStringLiteral("Colour_") + twoDigits(i), m_SeriesColours[i]);
        break;
    }
    case TableDataPoints:
        m_TableDefaultAllow->XML_Save_String_Ex(parent, QStringLiteral("Table_DataPoints"), false, false, false, true);
        break;
    case GraphLineDefault:
        XML_GraphDefault_Save(parent, *m_DefaultGraph_Line.Style);
        break;
    case GraphBarDefault:
        XML_GraphDefault_Save(parent, *m_DefaultGraph_Bar.Style);
        break;
    default:
        break;
    }
}

QString clsApplicationOptions::GraphPlottingOption_RowString(qint32 row) const
{
    // Rows out of range give an empty string. Example: row 5 by default has '1' only at positions
    // 4 and 5.
    if (row < 0 || row >= kAnalysisRows)
        return QString();
    QString text;
    for (bool flag : m_GraphPlottingOption[row])
        text += flag ? u'1' : u'0';
    return text;
}

bool clsApplicationOptions::GraphPlottingOption_SetRowString(qint32 row, const QString& text)
{
    // Only a string of exactly kPlottingColumns characters is taken; any other length leaves the
    // row unchanged and returns false. Every character but '1' reads as false.
    if (row < 0 || row >= kAnalysisRows || text.size() != kPlottingColumns)
        return false;
    for (qint32 k = 0; k < kPlottingColumns; ++k)
        m_GraphPlottingOption[row][k] = text.at(k) == u'1';
    return true;
}

// ---------------------------------------------------------------------------
// Loading.

bool clsApplicationOptions::Options_Load()
{
    // Without a usable settings folder nothing is read and every option keeps its value.
    const QString path = SettingsFileName();
    if (path.isEmpty())
        return false;
    // Options set before the file was read: the elements in which they differ
    // from the defaults, applied again over the file's values.
    pugi::xml_document changedBefore;
    pugi::xml_node changed = changedBefore.append_child("Settings");
    // The current and the default values are both written to XML and compared element by element,
    // in table order. Example: Import_ShowMore set to true before the load prints differently from
    // the default false, so only that element is copied into changed.
    if (m_ChangedBeforeLoad) {
        pugi::xml_document current;
        pugi::xml_document defaults;
        Save_Settings(current.append_child("Settings"));
        clsApplicationOptions().Save_Settings(defaults.append_child("Settings"));
        pugi::xml_node d = defaults.first_child().first_child();
        for (pugi::xml_node c = current.first_child().first_child(); c; c = c.next_sibling()) {
            std::ostringstream a;
            std::ostringstream b;
            c.print(a);
            if (d)
                d.print(b);
            // An element with no default counterpart counts as changed as well.
            if (!d || a.str() != b.str())
                changed.append_copy(c);
            if (d)
                d = d.next_sibling();
        }
    }
    // m_Loaded is set first so that the Options_Save inside can write. When options were changed
    // before the load, they are applied over the file's values and the file is rewritten, and a
    // failed write makes the result false.
    const auto finish = [&](bool result) {
        m_Loaded = true;
        if (changed.first_child()) {
            Load_Settings(changed);
            m_ChangedBeforeLoad = false;
            return Options_Save() && result;
        }
        m_ChangedBeforeLoad = false;
        return result;
    };
    // A save cut off between writing its copy and renaming it over the file leaves
    // the copy beside it; the settings file itself is whole either way. Only stale
    // copies go: another running instance may be saving the settings just now.
    if (const qint32 removed = RemoveStaleSaveCopies(path))
        DebugLog(QStringLiteral("Stray copies of the settings file removed: ") + QString::number(removed));
    // Reset before reading, so a file without Series_Colours gives the default colours.
    ResetDefaultSeriesColours();
    // The drop-down lists always come from the shipped defaults (the file's copy
    // is never read); building them again adds nothing.
    if (!QFileInfo::exists(path)) {
        // No file yet: the options in memory are written as the first file.
        BuildGraphDropdownLists(*m_DDLists);
        m_Loaded = true;
        m_ChangedBeforeLoad = false;
        return Options_Save();
    }

    pugi::xml_document document;
    QString reason;
    // A file that LoadXMLDocument rejects, with kMaxSettingsBytes as its limit, is moved aside and
    // the defaults stay in force. finish then writes a fresh file only when options were changed
    // before the load.
    if (!LoadXMLDocument(document, path, reason, kMaxSettingsBytes)) {
        keepDamagedFile(path, reason);
        BuildGraphDropdownLists(*m_DDLists);
        return finish(false);
    }
    // Every top-level Settings element is read in turn, so a later one overrides the values of an
    // earlier one.
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && qstrcmp(node.name(), "Settings") == 0)
            Load_Settings(node);
    }
    BuildGraphDropdownLists(*m_DDLists);
    return finish(true);
}

void clsApplicationOptions::keepDamagedFile(const QString& path, const QString& reason)
{
    // Never silently replaced: the damaged file is kept for the user (or support)
    // before the next save writes a fresh one.
    const QString keptPath = path + QStringLiteral(".bad");
    // An earlier .bad copy is removed so that the rename can take its name. If the rename fails,
    // the message names the original path.
    QFile::remove(keptPath);
    const bool kept = QFile::rename(path, keptPath);
    DebugLog(QStringLiteral("Settings file unreadable (") + reason + QStringLiteral("); ")
                 + (kept ? QStringLiteral("kept as ") + keptPath : QStringLiteral("could not be moved aside"))
                 + QStringLiteral("; defaults in use"),
             true);
    MsgBox(GetLangString(5020, "The settings file could not be read. It has been kept as:") + QStringLiteral("\n\n  ")
               + QDir::toNativeSeparators(kept ? keptPath : path) + QStringLiteral("\n\n")
               + GetLangString(5023, "The default settings are used."),
           vbExclamation | vbOKOnly);
}

void clsApplicationOptions::Load_Settings(pugi::xml_node settings)
{
    // Built once from Elements(), so each child costs a single hash lookup.
    static const QHash<QString, qint32> index = [] {
        QHash<QString, qint32> h;
        const auto& elements = Elements();
        for (qint32 i = 0; i < static_cast<qint32>(elements.size()); ++i)
            h.insert(QString::fromLatin1(elements[i].element), i);
        // Older files name the recent-sessions list without the suffix.
        h.insert(QStringLiteral("MRUListStr"), h.value(QStringLiteral("MRUListSessionsStr")));
        return h;
    }();
    // The revision moves once per load, whatever the file holds.
    MoveRevision();
    for (pugi::xml_node child = settings.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // Names not in the table, such as Version_File and Version_SV, are skipped. A repeated
        // name is applied again, so the last one wins.
        const auto found = index.constFind(QString::fromUtf8(child.name()));
        if (found == index.constEnd())
            continue;
        std::visit(
            [&](auto target) {
                using T = decltype(target);
                if constexpr (std::is_same_v<T, Special>)
                    loadSpecialElement(target, child);
                else
                    ConvertTypedValue(this->*target, XmlNodeText(child));
            },
            Elements()[*found].target);
        // A saved printer choice, even an empty one, is the default printer.
        if (qstrcmp(child.name(), "Printer_DefaultDeviceName") == 0)
            m_PrinterDefaultDue = false;
    }
}

void clsApplicationOptions::loadSpecialElement(qint32 which, pugi::xml_node element)
{
    switch (which) {
    case ColumnVisible: {
        qint32 count = 0;
        // Without a Count the flags stay as they are, and with one below kImportColumns they go
        // back to the defaults. Otherwise children are taken by position, not by their CV_ names,
        // up to kImportColumns, and flags without a child keep their value.
        if (!XmlGetAttributeValue(element, QStringLiteral("Count"), count))
            return;
        if (count < kImportColumns) {
            SetDefault_Import_ColumnVisible();
            return;
        }
        // Only the entries that exist, at most 21.
        const QList<pugi::xml_node> children = elementChildren(element, kImportColumns);
        for (qint32 i = 0; i < children.size(); ++i)
            ConvertTypedValue(m_Import_ColumnVisible[i], XmlNodeText(children[i]));
        return;
    }
    case ColumnSortOrder: {
        qint32 count = 0;
        // A missing or non-positive Count leaves the order unchanged. Otherwise the file's Count
        // caps how many children are read, taken by position.
        if (!XmlGetAttributeValue(element, QStringLiteral("Count"), count) || count <= 0)
            return;
        const QList<pugi::xml_node> children = elementChildren(element, std::min(count, kImportColumns));
        for (qint32 i = 0; i < children.size(); ++i)
            ConvertTypedValue(m_Import_ColumnSortOrder[i], XmlNodeText(children[i]));
        return;
    }
    case GroupingOptions:
        loadGroupingOptions(element);
        return;
    case PlottingOption:
        loadPlottingOptions(element);
        return;
    case SeriesColours:
        loadSeriesColours(element);
        return;
    case TableDataPoints:
        m_TableDefaultAllow->XML_Load_String_Ex(element, QStringLiteral("Table_DataPoints"), false, false, false,
                                                true);
        return;
    case GraphLineDefault:
        m_DefaultGraph_Line.Style->XML_Load_Defaults(element);
        return;
    case GraphBarDefault:
        m_DefaultGraph_Bar.Style->XML_Load_Defaults(element);
        return;
    default:
        // The drop-down lists are rebuilt at every load, never read.
        return;
    }
}

void clsApplicationOptions::loadGroupingOptions(pugi::xml_node element)
{
    for (qint32 row = 0; row < kAnalysisRows; ++row) {
        const qint32 fallback = defaultGraphDisplayOption(row);
        qint32 value = 0;
        // Each row falls back on its own default when XmlGetChildValue reports no value: a missing
        // GroupingOption_04 gives 2.
        m_GraphDisplayOption[row] =
            XmlGetChildValue(element, QStringLiteral("GroupingOption_") + twoDigits(row), value) ? value : fallback;
    }
}

void clsApplicationOptions::loadPlottingOptions(pugi::xml_node element)
{
    // Unlike the other tables, rows start all false rather than at the values from
    // setupTableDefaults. A row is set only from a string of exactly kPlottingColumns characters,
    // so a missing or misfit row stays all false.
    for (auto& row : m_GraphPlottingOption)
        row.fill(false);
    for (qint32 row = 0; row < kAnalysisRows; ++row) {
        QString text = QString(kPlottingColumns, u'0');
        XmlGetChildValue(element, QStringLiteral("PlottingOption_") + twoDigits(row), text);
        GraphPlottingOption_SetRowString(row, text);
    }
}

void clsApplicationOptions::loadSeriesColours(pugi::xml_node element)
{
    for (qint32 i = 0; i < kSeriesColours; ++i) {
        qint32 value = 0;
        // Each index falls back on its own default colour when its child gives no value.
        m_SeriesColours[i] =
            XmlGetChildValue(element, QStringLiteral("Colour_") + twoDigits(i), value) ? value : kDefaultSeriesColours[i];
    }
}

// ---------------------------------------------------------------------------
// Series colour tables of the session.

bool clsApplicationOptions::GetSeriesColourTable(qint32 SeriesVarID, std::shared_ptr<clsStringList>& table,
                                                 bool /*create*/)
{
    // Cleared first, so the caller holds no table when the result is false. That happens without a
    // session list, or when no item is at hand after the lookup.
    table.reset();
    if (!m_SeriesColourList)
        return false;
    clsStringList::ItemPtr item;
    const qint32 index = m_SeriesColourList->StrIndex(QString::number(SeriesVarID), true, item);
    if (!item) // just appended: StrIndex hands back only an item it found
        item = m_SeriesColourList->StrListItem(index);
    if (!item)
        return false;
    // A variable's table is made on its first request, so each lookup leaves an entry behind.
    if (!item->Object())
        item->Object(std::make_shared<clsStringList>());
    table = std::static_pointer_cast<clsStringList>(item->Object());
    return true;
}

namespace {

// How a series of several values of its colour variable joins them in its key.
const QString kJoinedKeySeparator = QStringLiteral(", ");

// The texts of a joined key, each without regard to case, in one order.
QStringList JoinedKeyParts(const QString& key)
{
    // Example: "b, A" and "a, B" give the same sorted parts after CaseBlindKey, so they count as
    // one set of texts.
    QStringList parts = key.split(kJoinedKeySeparator);
    for (QString& part : parts)
        part = CaseBlindKey(part);
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The place of the table's entry that joins the same texts as the key in
// another order; -1 when there is none.
qint32 EntryOfTheSameTexts(const clsStringList& table, const QString& key)
{
    const QStringList parts = JoinedKeyParts(key);
    for (qint32 i = 0; i < table.count(); ++i) {
        const QString entry = table.ValStr(i);
        // Equal length is a cheap first test, since the same texts joined with the same separator
        // always give the same length. Only joined entries are considered.
        if (entry.size() == key.size() && entry.contains(kJoinedKeySeparator) && JoinedKeyParts(entry) == parts)
            return i;
    }
    return -1;
}

} // namespace

qint32 clsApplicationOptions::GetSeriesColourIndex(qint32 SeriesVarID, const QString& value)
{
    // The session list is made here on first use.
    if (!m_SeriesColourList)
        m_SeriesColourList = std::make_shared<clsStringList>();
    std::shared_ptr<clsStringList> table;
    if (!GetSeriesColourTable(SeriesVarID, table, true))
        return 0;
    // A series of several values is keyed by them joined in the one listing
    // order. A session of an earlier program joined them in the order its
    // files came: its entry of the same values in another order is this
    // series' entry, and keeps the place (the colour) the user gave it.
    if (value.contains(kJoinedKeySeparator) && table->StrIndex(value, false) < 0) {
        const qint32 earlier = EntryOfTheSameTexts(*table, value);
        if (earlier >= 0) {
            // The earlier entry's count goes up and its place gives the colour; no second entry is
            // added.
            table->ValCount(earlier, table->ValCount(earlier) + 1);
            return earlier % kSeriesColours;
        }
    }
    qint32 position = 0;
    // AddStr hands back the value's place, and the colour wraps around: a place of kSeriesColours
    // + 2 gives colour 2.
    table->AddStr(value, true, position);
    return position % kSeriesColours;
}

void clsApplicationOptions::SeriesColourUpdateTable(qint32 SeriesVarID, const clsStringList& newList)
{
    std::shared_ptr<clsStringList> table;
    if (!GetSeriesColourTable(SeriesVarID, table, true))
        return;
    // The editor may hand over the table itself: read the texts before clearing.
    QStringList texts;
    for (qint32 i = 0; i < newList.count(); ++i)
        texts.append(newList.ValStr(i));
    table->Clear();
    // Added again in the editor's order, so each value's place, and with it its colour, follows
    // that order.
    for (const QString& text : texts)
        table->AddStr(text, false);
}

void clsApplicationOptions::Master_ClearSession()
{
    // Replaced rather than emptied: every variable's table goes, and the colours start again from
    // the first place.
    m_SeriesColourList = std::make_shared<clsStringList>();
}

void clsApplicationOptions::XML_SeriesColourTable_Save(pugi::xml_node parent) const
{
    if (!m_SeriesColourList)
        return;
    pugi::xml_node element = XmlAddElement(parent, QStringLiteral("Series_Colour_Tables"), QString());
    // One SCT_ element per variable, in list order and numbered in five digits, each carrying its
    // value count and the variable id from the item's value. A variable without a table writes
    // Count 0 and no values.
    XmlAddAttribute(element, QStringLiteral("Count"), m_SeriesColourList->count());
    for (qint32 i = 0; i < m_SeriesColourList->count(); ++i) {
        const clsStringList::ItemPtr item = m_SeriesColourList->StrListItem(i);
        const auto table = std::static_pointer_cast<clsStringList>(item->Object());
        pugi::xml_node tableElement = XmlAddElement(element, QStringLiteral("SCT_") + digits(i, 5), QString());
        XmlAddAttribute(tableElement, QStringLiteral("Count"), table ? table->count() : 0);
        XmlAddAttribute(tableElement, QStringLiteral("SeriesVarID"), item->Value());
        for (qint32 j = 0; table && j < table->count(); ++j)
            XmlAddElement(tableElement, QStringLiteral("SC_") + digits(j, 5), table->ValStr(j));
    }
    DebugPrintSeriesColourIndexTables();
}

namespace {

void ColourTableNoValueAsBlank(QStringList& values)
{
    // An earlier editor marked a file without a value of a user variable "-";
    // such a file is the "(Blank)" series now, named as a data set names it,
    // and keeps the colour of the entry that coloured it. A table holding a
    // "(Blank)" entry as well keeps that one, as a "(Blank)" series beside a
    // "-" one keeps its settings; the "-" entry then stays in its place, so
    // that no other value's colour moves.
    const QString blank = QStringLiteral("(Blank)");
    const auto holds = [&values](const QString& text) {
        return std::find_if(values.begin(), values.end(),
                            [&text](const QString& value) { return clsStringList::SameText(value, text); });
    };
    const auto noValue = holds(QStringLiteral("-"));
    // Example: ["A", "-", "B"] becomes ["A", "(Blank)", "B"], while ["-", "(Blank)"] is left as it
    // is.
    if (noValue == values.end() || holds(blank) != values.end())
        return;
    *noValue = blank;
}

} // namespace

void clsApplicationOptions::XML_SeriesColourTable_Load(pugi::xml_node element)
{
    // Always starts a fresh list, so a missing Count leaves the session with no tables.
    m_SeriesColourList = std::make_shared<clsStringList>();
    qint32 count = 0;
    if (XmlGetAttributeValue(element, QStringLiteral("Count"), count)) {
        for (const auto& [index, tableElement] : numberedChildren(element, "SCT_", count)) {
            qint32 valueCount = 0;
            qint32 seriesVarID = 0;
            // A missing value Count stays 0, so numberedChildren then takes no SC_ values and the
            // table is empty.
            XmlGetAttributeValue(tableElement, QStringLiteral("Count"), valueCount);
            // A table that names no variable belongs to none: it is left out.
            if (!XmlGetAttributeValue(tableElement, QStringLiteral("SeriesVarID"), seriesVarID))
                continue;
            qint32 position = 0;
            clsStringList::ItemPtr item;
            m_SeriesColourList->AddStr(QString::number(seriesVarID), true, position, false, 0, &item);
            auto table = std::make_shared<clsStringList>();
            item->Object(table);
            QStringList values;
            for (const auto& [j, valueElement] : numberedChildren(tableElement, "SC_", valueCount))
                values.append(XmlNodeText(valueElement));
            // Only tables of user variables get the "-" to "(Blank)" change. It is made before the
            // values are added, so the renamed value keeps its place and colour.
            if (IsSeriesByUserVariable(seriesVarID))
                ColourTableNoValueAsBlank(values);
            for (const QString& value : std::as_const(values))
                table->AddStr(value, true);
        }
    }
    DebugPrintSeriesColourIndexTables();
}

void clsApplicationOptions::DebugPrintSeriesColourIndexTables() const
{
    // Logging only; nothing is done while the debug log is off.
    if (!DebugLogActive() || !m_SeriesColourList)
        return;
    for (qint32 i = 0; i < m_SeriesColourList->count(); ++i) {
        const clsStringList::ItemPtr item = m_SeriesColourList->StrListItem(i);
        const auto table = std::static_pointer_cast<clsStringList>(item->Object());
        DebugLog(QStringLiteral("Series colour table of variable ") + item->Value() + QStringLiteral(": ")
                 + (table ? table->GetStringList(false, QStringLiteral(" | ")) : QString()));
    }
}

// ---------------------------------------------------------------------------
// Defaults for new graphs and tables.

qint32 clsApplicationOptions::GraphDisplayOption(qint32 analysisType) const
{
    // The row comes from AnalysisTypeIndex, the same mapping that the plotting table uses.
    return m_GraphDisplayOption[AnalysisTypeIndex(analysisType)];
}

void clsApplicationOptions::GraphDisplayOption(qint32 analysisType, qint32 value)
{
    qint32& stored = m_GraphDisplayOption[AnalysisTypeIndex(analysisType)];
    // The revision moves only on a real change; the save runs either way.
    if (stored != value)
        MoveRevision();
    stored = value;
    Options_Save();
}

bool clsApplicationOptions::GraphPlottingOption(qint32 analysisType, qint32 column) const
{
    // Columns out of range read as false, and the setter ignores them without saving.
    if (column < 0 || column >= kPlottingColumns)
        return false;
    return m_GraphPlottingOption[AnalysisTypeIndex(analysisType)][column];
}

void clsApplicationOptions::GraphPlottingOption(qint32 analysisType, qint32 column, bool value)
{
    if (column < 0 || column >= kPlottingColumns)
        return;
    bool& stored = m_GraphPlottingOption[AnalysisTypeIndex(analysisType)][column];
    if (stored != value)
        MoveRevision();
    stored = value;
    Options_Save();
}

void clsApplicationOptions::XML_GraphDefault_Save(pugi::xml_node parent, const IGraphDefaultStyle& graph)
{
    QString name;
    // Only draw types 1 and 2 have a stored element; any other type writes nothing.
    if (graph.GraphDrawType() == 1)
        name = QStringLiteral("Graph_Line_Default");
    else if (graph.GraphDrawType() == 2)
        name = QStringLiteral("Graph_Bar_Default");
    else
        return;
    graph.XML_Save_Defaults(XmlAddElement(parent, name, QString()));
}

void clsApplicationOptions::GraphDefault_Copy(const IGraphDefaultStyle& source, IGraphDefaultStyle& target) const
{
    // Through a scratch document, exactly as the settings file carries the style;
    // made even while writes are held back, so that no choice is lost.
    pugi::xml_document scratch;
    pugi::xml_node settings = scratch.append_child("Settings");
    XML_GraphDefault_Save(settings, source);
    // The first child is the element just written, so the target loads exactly what the source
    // saved.
    target.XML_Load_Defaults(settings.first_child());
}

void clsApplicationOptions::GraphDafault_LoadDafaults(IGraphDefaultStyle& graph) const
{
    // Graphs of any type other than 1 or 2 are left untouched.
    if (graph.GraphDrawType() == 1)
        GraphDefault_Copy(*m_DefaultGraph_Line.Style, graph);
    else if (graph.GraphDrawType() == 2)
        GraphDefault_Copy(*m_DefaultGraph_Bar.Style, graph);
}

void clsApplicationOptions::GraphDafault_SaveDafaults(const IGraphDefaultStyle& graph)
{
    if (graph.GraphDrawType() == 1)
        GraphDefault_Copy(graph, *m_DefaultGraph_Line.Style);
    else if (graph.GraphDrawType() == 2)
        GraphDefault_Copy(graph, *m_DefaultGraph_Bar.Style);
    // The revision moves and a save runs even when the draw type matched neither style.
    MoveRevision();
    Options_Save();
}

bool clsApplicationOptions::Table_DefaultAllow(qint32 analysisType, qint32 column) const
{
    clsStringList::ItemPtr item;
    // A stored answer wins. Otherwise only column 1 of types 64 and 128 is allowed: (64, 1) gives
    // true, while (64, 2) and (32, 1) give false.
    if (m_TableDefaultAllow->GetStrListItem(tableAllowKey(analysisType, column), item))
        return item->Selected();
    return (analysisType == 64 || analysisType == 128) && column == 1;
}

void clsApplicationOptions::Table_DefaultAllow(qint32 analysisType, qint32 column, bool value)
{
    qint32 position = 0;
    // The answer is kept as the entry's selected flag, which the reader gives back in place of the
    // built-in answer.
    m_TableDefaultAllow->AddStr(tableAllowKey(analysisType, column), true, position, value);
    MoveRevision();
    Options_Save();
}

void clsApplicationOptions::Table_Clear()
{
    MoveRevision();
    // Unlike the setters, clearing does not save. Every question gets its built-in answer until
    // something else saves the options.
    m_TableDefaultAllow->Clear();
}

} // namespace sorvala
