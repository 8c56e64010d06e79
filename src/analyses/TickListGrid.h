#pragma once
#include "platform/KeyedGrid.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QMouseEvent;

namespace sorvala {

class clsDataFile;
class clsDataFileList;
class clsSeries;

// What the tick lists show of a series' data files: the file names, test
// programs, materials and vessels, each joined with ", ", and their counts.
struct TickListFileTexts {
    QString Files;
    QString Programs;
    QString Materials;
    QString Vessels;
    qint32 FileCount = 0;
    qint32 ProgramCount = 0;
    qint32 MaterialCount = 0;
    qint32 VesselCount = 0;
    // The first file, in the fixed order of files, of the series' test steps
    // (its data-set values) that is in the session; nullptr when there is none.
    const clsDataFile* FirstTestFile = nullptr;
    // The distinct consolidation times (seconds) of those files, ascending:
    // whatever order the files were imported in, the same list.
    QList<qint32> TestSeconds;
};
// The data files' texts as the tick lists show them, each file read once per
// refill however many series share it. A file that is no longer in the
// session's file list counts for nothing. The texts are kept from one refill
// to the next for the files whose front has not changed since (a file's
// values revision moves with every change of its front).
class TickListFileIndex {
public:
    struct FileTexts {
        QString Name;
        QString Program;
        QString MaterialBatch;
        QString Vessel;
        bool InSession = false;
    };
    // Starts a refill: whether a file is in the session is asked afresh, and
    // files the last refill did not reach are forgotten.
    void BeginRefill();
    const FileTexts& Texts(const clsDataFile& file);
    bool InSession(const clsDataFile& file) { return Texts(file).InSession; }
    // How many files' texts were read from the files themselves, not kept.
    qint64 FilesRead() const { return m_FilesRead; }

private:
    struct Kept {
        const clsDataFile* File = nullptr;
        quint64 Revision = 0;
        quint64 Refill = 0; // the refill that last asked for it
        FileTexts Texts;
    };
    // Equal texts of several files share one buffer, which the grid's fit
    // recognises without looking the text up.
    QString Shared(const QString& text);

    std::shared_ptr<clsDataFileList> m_Session;
    bool m_SessionKnown = false;
    quint64 m_Refill = 1;
    QHash<qint32, Kept> m_Files; // by file id
    QSet<QString> m_Texts;
    qint64 m_FilesRead = 0;
};

// The series' file texts: the distinct texts of its files (compared without
// regard to case, first spelling kept, an empty text counted but not joined).
// With joinSingleFile false a series of one file leaves Files empty (a list
// that shows the names only as the tag of a cell counting several need not
// join them).
TickListFileTexts TickListSeriesFileTexts(const clsSeries& series, bool joinSingleFile, TickListFileIndex& files);

// What the tick lists and the analyses of their ticked series read of the
// session, taken as counters that only grow and identities that never come
// back: the options and the fit order, the program-wide settings point values
// read, which groups there are in what order and their names, each main
// graph's series (which, in what order, their names and kinds, how often
// each was fitted, whether their points changed), which data points the
// series hold, and the session's files with their values and user values.
// Equal keys mean nothing a page of tick lists reads has moved since. Reading
// one is one pass over the groups, their main graphs' series and the files,
// without reading a point.
class TickListSessionKey {
public:
    // The session's key now; an empty key without a session.
    static TickListSessionKey Read();
    bool operator==(const TickListSessionKey& other) const = default;

    // The parts of a key. Counters that move together on every edit make one
    // part: a fit works its series' points out again; a file taken into a
    // series or out of it moves the series' points and which series show
    // which files; files come and go only with the series that show them, and
    // the pages show no file value that changes while the file is in the
    // session.
    enum class Part {
        Settings,    // the options, the fit order and the point-value settings
        GroupNames,
        Series,      // which groups, series and files, in their order; kinds, fits, points, members and file values
        SeriesNames,
        Count
    };
    // Tests leave one part out (it is then not read; Part::Count leaves
    // none out) to prove that an edit of theirs is seen by that part alone.
    static void LeaveOut(Part part);

private:
    std::vector<quint64> m_Counts;
    QStringList m_Texts;
};

// Whether each page of tick lists looks, each time it shows, at what it was
// filled from (on by default). Tests switch a page's look off to prove that a
// check of the window finds that page when it does not look.
enum class TickListPage { TimeConsolidation, HopperDesign };
void SetTickListPageCheckOnShow(TickListPage page, bool on);
bool TickListPageCheckOnShow(TickListPage page);

// Every series of every data group's main graph in session order, with its
// group's name; a group without a main graph has no series to offer.
void ForEachMainGraphSeries(const std::function<void(const std::shared_ptr<clsSeries>&, const QString&)>& visit);

// A list of series to tick, over the keyed grid: column 1 shows an empty (6)
// or ticked (7) box of the program's icons, and the row's selected mark is
// kept equal to its tick, so the ticked rows are the selected ones. A press
// on column 1 or a double-click anywhere on a row asks for a toggle. Each row
// holds its series by registry id, resolved at use, so a row whose series is
// gone counts as no series. A cell's tag (its key text) shows as its tool tip.
class TickListGrid : public KeyedGrid {
    Q_OBJECT
public:
    static constexpr qint32 kIconUnticked = 6;
    static constexpr qint32 kIconTicked = 7;

    explicit TickListGrid(QWidget* parent = nullptr);

    // Removes every row; the columns stay.
    void ClearRows();
    // Appends a row for the series (unticked) and returns its position.
    qint32 AddSeriesRow(const clsSeries& series);
    // Makes an existing row the series' row, unticked: a list that knows its
    // length sizes the grid once and fills the rows in place.
    void SetSeriesRow(qint32 row, const clsSeries& series);
    // The series of the row; nullptr when it is gone or the row has none.
    clsSeries* RowSeries(qint32 row) const;
    qint32 RowSeriesId(qint32 row) const;

    bool Ticked(qint32 row) const;
    // Sets the row's box icon and its selected mark (ticked exactly for icon 7).
    void SetRowCheck(qint32 row, qint32 icon);
    // 7 becomes 6, 6 becomes 7, any other icon stays. True when it changed.
    bool ToggleRow(qint32 row);
    // The series of the ticked (selected) rows, top to bottom; gone ones left out.
    QList<clsSeries*> TickedSeries() const;
    // The registry ids of the ticked rows' series, gone ones included: what a
    // refill that may move or drop rows ticks again.
    QSet<qint32> TickedSeriesIds() const;
    // Ticks every row whose series' id is one of the ids; other rows stay as
    // they are. One pass over the rows.
    void TickSeriesIds(const QSet<qint32>& ids);

    // Sorts the rows on a column ascending, its cells compared as numbers or
    // as texts; every row keeps its series, tick and cells.
    void SortRows(qint32 column, bool byNumber);
    // Shows every cell's tag (its key text) as the cell's tool tip.
    void TagsAsToolTips();

signals:
    // The user asked to toggle the row's tick.
    void ToggleRequest(qint32 row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The view turns a double-click it did not see pressed into a press of
    // its own: that press is no second request.
    bool m_InDoubleClick = false;
};

} // namespace sorvala
