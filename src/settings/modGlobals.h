#pragma once
#include "foundation/KeyedCollection.h"
#include "foundation/modGeneral.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
}

namespace sorvala {

class clsDataFile;
struct FileOpenFault;

// Number of coefficients of the yield-locus fit (2 = a straight line).
extern qint32 gShearCellFitOrder;
// The program-wide settings that shown results are worked out with: every
// option (through the options' revision, which moves with each change of one)
// and the fit order. A result kept beside the key it was made with is made
// again once the key differs.
QString SettingsKey();
// A 25 mm Rep+VFR test was imported in this run of the program (the main window
// then offers the Rep+VFR text report); set by the data file, cleared only when
// the application starts.
extern bool gRepVFRFileLoaded;
// A label's text is being edited in place; the main window then ignores its
// shortcut keys so typed letters reach the edit box.
extern bool gLabelEditingActive;
// The machine is on the maker's own network: in-house extras (the page canvas's
// debug listing) are offered. False at start; only the network test sets it.
extern bool InHouseMode;

QString GetProductTitle();
// Opens a saved file with the desktop's program for it; where no program
// opens it, says where the file is (it stays saved all the same).
void OpenSavedFile(const QString& path);
// "v" + major.minor.revision, with "_Beta_" + tag in beta builds.
QString GetVersionText();
// The build's beta tag; empty for a release.
QString GetBetaTag();

// Writes a progress text into the splash window while it is visible.
void SetSplashStatus(const QString& text);

// Writes the text into the first panel of the main window's status bar; nothing
// without a main window.
void SetStatusPanelText(const QString& text);
// For the many steps of a long operation: a text of another kind than the last
// one shown goes through at once, one of the same kind only when 50 ms have
// passed since the last text went out, so thousands of steps do not spend the
// operation in repaints. A SetStatusPanelText afterwards shows its text as usual.
void SetStatusPanelTextThrottled(const QString& text, qint32 kind);

// The operating system's name as people know it ("Debian GNU/Linux 12 (bookworm)").
QString OperatingSystemPrettyName();
// The same read from the os-release file at the path.
QString OperatingSystemPrettyName(const QString& osReleasePath);

void InitialiseGlobals();

// ---------------------------------------------------------------------------
// Session-file texts.
QString GetSessionFileTypeName();
QString GetSessionFileExtension(); // "sv4", no dot
QString GetOpenSessionTitle();
QString GetSaveSessionTitle();

// ---------------------------------------------------------------------------
// Messages and texts.

// A message box with the program's title; every "|" in the text becomes a line break.
qint32 MsgBoxMultiLine(const QString& text, qint32 buttons);
// Fills "[1]" with the first value, "[2]" with the second ...; placeholders without
// a value stay. Only the text's own placeholders are filled: a value is put in as it
// is, even when it holds "[2]" (a file name, a path, a name the user typed).
QString ReplacePlaceholders(const QString& text, const QStringList& values);
// Called from error paths; records nothing.
void ReportError(const QString& className, const QString& procedureName, const QString& message);
// "1 hours 30 minutes", "60 minutes", "0.5 seconds" (fixed English words); "" for 0.
QString FormatDuration(float seconds);
// A number pattern "0." + zeros with the user's decimal separator: minDecimals zeros
// for 0 and for magnitudes of 1 or more; for smaller values the fewest decimals
// (1 to maxDecimals) that show the value, maxDecimals when none does.
QString FormatRangeValue(float value, qint32 maxDecimals, qint32 minDecimals);
// Cuts the suffix off when the text is longer than it and ends with it (exact).
bool StripSuffix(QString& text, const QString& suffix);

// ---------------------------------------------------------------------------
// Numbers and geometry.

// 100 below 100 (and for a non-number), 800 above 800, else x.
float Clamp100To800(float x);

// The device name of the system's default printer; "" when there is none or no
// printer service is registered.
QString GetPrinterDeviceName();
// True when nominal - 1.5 <= x < nominal + 1.5; then snapped = nominal.
bool IsWithinTolerance(float x, float nominal, float& snapped);
// The first of 2, 5, 10, 50, 55, 100, 110 within tolerance of x; else x.
float SnapToNominalValue(float x);
// Pixels to twips of the screen, halves to even.
qint32 PixelsToTwipsX(double pixels);
qint32 PixelsToTwipsY(double pixels);
// Air flow rate in mL/min from the air velocity (mm/s) and the vessel diameter (mm).
float AirFlowRateFromVelocity(float velocity, float diameter);
// The resize handle (1 top left ... 8 bottom right, 0 none) of a rectangle given in
// the canvas's picture-box coordinates at the point (x, y): within 0.7 (strictly) of
// an edge or of the middle line. True when a handle was found.
bool GetResizeHandleAtPoint(float left, float top, float right, float bottom, float x, float y,
                            qint32& handle);
// The two data-stream indexes plotted for a Y variable code; first = -1 when the
// code has none (second is left as it was for 41, 42 and 64).
bool GetPlotStreamPair(qint32 code, qint32& first, qint32& second);


// ---------------------------------------------------------------------------
// XML documents. Every XML file is read through LoadXMLDocument (comments and
// processing instructions kept, no document type definitions, a size cap) and
// written through SaveXMLDocument (atomically, never half-written).

// The cap of an XML file that is read whole for a view or out of a package,
// and the least that MaxXMLFileBytes() allows.
constexpr qint64 kMaxXMLFileBytes = 256LL * 1024 * 1024;

// The largest XML document that LoadXMLDocument reads, and so the largest that
// SaveXMLDocument writes: what is saved opens again. An eighth of the physical
// memory (an open holds the file, the parser's copy and the tree at once, a
// few times the file), at least kMaxXMLFileBytes and at most 2 GiB.
qint64 MaxXMLFileBytes();
// Tests set the limit; 0 goes back to the one worked out. Returns the one before.
qint64 SetMaxXMLFileBytes(qint64 bytes);

// A new, empty document; true on success.
bool CreateXMLDocument(std::unique_ptr<pugi::xml_document>& document);
// openFault (when given) receives the open's own fault, none when the file opened.
bool LoadXMLDocument(pugi::xml_document& document, const QString& path, QString& message,
                     qint64 maxBytes = MaxXMLFileBytes(), FileOpenFault* openFault = nullptr);
bool LoadXMLDocumentFromText(pugi::xml_document& document, const QByteArray& text, QString& message,
                             qint64 maxBytes = MaxXMLFileBytes());
// A document that would be larger than maxBytes is not written (the file at
// the path stays as it was) and the message gives its size and the limit.
bool SaveXMLDocument(const pugi::xml_document& document, const QString& path, QString& message,
                     qint64 maxBytes = MaxXMLFileBytes());

// ---------------------------------------------------------------------------
// Collectors over series. The series types are the plot-series model's: a series
// answers PointCount() and Point(n) (from 0), a series point DataPointCount() and
// DataPoint(n), a data point DataPointValueType() and DataSet(), a data set
// AutoImport(). Objects come as shared pointers.

// Adds the data sets of the point's data-set values (all of them for pointIndex -1,
// else only the one at pointIndex), each once; with autoImportOnly only those whose
// data set is used automatically.
template <class DataSet, class SeriesPoint>
void CollectSeriesPointDataSets(KeyedCollection<DataSet>& collection, const SeriesPoint& seriesPoint,
                                bool autoImportOnly, qint32 pointIndex)
{
    const qint32 count = seriesPoint.DataPointCount();
    for (qint32 n = 0; n < count; ++n) {
        if (pointIndex != -1 && pointIndex != n)
            continue;
        const auto dataPoint = seriesPoint.DataPoint(n);
        if (!dataPoint || dataPoint->DataPointValueType() != 0)
            continue;
        std::shared_ptr<DataSet> dataSet = dataPoint->DataSet();
        if (!dataSet || (autoImportOnly && !dataSet->AutoImport()))
            continue;
        CollectionAddUnique(collection, std::move(dataSet));
    }
}

template <class DataSet, class Series>
void CollectSeriesDataSets(KeyedCollection<DataSet>& collection, const Series& series, bool autoImportOnly)
{
    const qint32 count = series.PointCount();
    for (qint32 i = 0; i < count; ++i) {
        if (const auto point = series.Point(i))
            CollectSeriesPointDataSets(collection, *point, autoImportOnly, -1);
    }
}

} // namespace sorvala
