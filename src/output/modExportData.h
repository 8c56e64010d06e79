#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <memory>

namespace sorvala {

class OfficeRange;
class OfficeWorkbook;
class OfficeWorksheet;
class clsDataFile;
class clsStringList;

// The workbooks of the data export (a report of the export macro file over the
// ticked files) and of the Rep+VFR report.

// One file-data column of an analysis type: its value for a file (empty
// without a file; "n/a" for a result no series worked out for the file, one in
// error, or a split mass or bulk density the file does not hold), its title,
// the data-file variable it shows (28 for an equation column) and whether the
// type has such a column at all. A grouped result is read for the series
// seriesUID names, or without one for the main-graph series that holds the
// file.
struct FileDataColumn {
    QString Value;
    // The value as the number it is, for a numeric column of a file that has
    // it; a text column (or a value not there) leaves it unset.
    std::optional<float> Number;
    QString Title;
    qint32 VariableId = 0;
    bool Exists = false;
};
FileDataColumn GetFileDataColumn(const clsDataFile* file, qint32 analysisType, qint32 column,
                                 qint32 seriesUID = 0);

// Centres the range, merges it and makes it bold: a group heading over its
// item's columns.
void MergeHeaderRange(OfficeRange range);
// The colours and lines of one item's columns first..last (item index from
// 0): light yellow for even items, light blue for odd ones, medium edges and
// thin lines inside, the two heading rows grey with medium lines; without
// merging, row 1 has no inside lines within the item.
void FormatExportItemBlock(OfficeWorksheet& sheet, qint32 first, qint32 last, qint32 itemIndex, bool merge);

// Receives every progress text of the writer; final is set for its last one.
using ExportStatusCallback = std::function<void(const QString& text, bool final)>;

// Writes the report's columns for the files (in order) into a new workbook of
// two sheets, "Exported Data" and "Column Report", then saves and opens it.
// True only when the workbook was saved; false when none could be made, the
// report is empty or the save failed (the user has been told why).
bool WriteExportWorkbook(const QList<std::shared_ptr<clsDataFile>>& files, const clsStringList& items,
                         const QString& dateFormat, bool merge, const ExportStatusCallback& status);
// The workbook WriteExportWorkbook saves, filled in place (sheets named, spare
// sheets removed) without saving it; false for an empty report.
bool FillExportWorkbook(OfficeWorkbook& book, const QList<std::shared_ptr<clsDataFile>>& files,
                        const clsStringList& items, const QString& dateFormat, bool merge,
                        const ExportStatusCallback& status);

// Fills the workbook's first two sheets with the Rep+VFR report of the
// session's Rep+VFR files: "Rep+VFR Up Data" the conditioning steps followed by
// a test step, "Rep+VFR Down Data" the test steps. Without such files, only
// "[No Rep+VFR files available]" in A1 of the first sheet.
void ExportRepVFRWorkbook(OfficeWorkbook& book);
// The same over the files given.
void ExportRepVFRWorkbook(OfficeWorkbook& book, const QList<std::shared_ptr<clsDataFile>>& files);

// Lets a progress line repaint at most ten times a second, and always for the
// last text of a run.
class ExportStatusThrottle {
public:
    explicit ExportStatusThrottle(qint64 intervalMs = 100) : m_IntervalMs(intervalMs) {}
    // True when a text should be painted now: the first one, one at least an
    // interval after the last painted one, and the final one.
    bool ShouldPaint(bool final);
    // The next text is taken as the first again (a new run of texts).
    void Restart() { m_Painted = false; }
    // The clock the intervals are read from, in milliseconds (a steady clock
    // by default); a test gives its own so that the machine's load decides nothing.
    void SetClock(std::function<qint64()> nowMs) { m_Now = std::move(nowMs); }

private:
    qint64 NowMs();
    qint64 m_IntervalMs;
    std::function<qint64()> m_Now;
    QElapsedTimer m_Clock;
    bool m_Painted = false;
    qint64 m_LastPaintMs = 0;
};

} // namespace sorvala
