// A session equals itself worked out whole and opened fresh. Seeded random
// sequences of what a user does (imports, removals, Clear Session, Options,
// the pre-shear and shear sources from peaks, the fit order, Manage Graph,
// the pre-shear choice, user groups, index graphs made and managed (their
// bars' series from the main graph or user defined, then a save before the
// tab is drawn again), page tables, reports, user
// variables, the Time Consolidation and Hopper Design pages, groups closed
// and renamed, series orders, choices of groups and tabs, saves, the session
// opened again in the window, then or not a group closed) run through the
// calls the menus and dialogs make, each group action on the group's tab,
// chosen as a click chooses it. At their checks the window is read as the
// user finds it, in an order that lets nothing the check does hide a lag:
// first what is in front as it stands (the object of the group's tab, or the
// overview's page as a click on the "Overview" tab shows it); then what the
// user reads without a graph being drawn: the other pages of the overview
// as a choice of their tabs shows them, with what the pages' exports write,
// both overviews, and what Export Session Data writes. The session is saved
// then, before the check draws anything (where the user saved it and nothing
// changed since, the user's own file is taken). Only then each group's values
// tables, reports, graphs and index graphs, each as a choice of its tab shows
// and draws it. Nothing in the window under test is worked out again for the
// check, and the window goes on with its own session: what it shows is
// compared with the session it saved, opened in a program of its own (this
// test program started again, as the user's next start opens it) and worked
// out whole, and at some checks with that session as it opens. Four more
// looks need no second program: Export Session Data writes the results its
// files' graphs show; the Time Consolidation page and Export Session Data
// give a file's split bulk density alike; with the pre-shears or the
// shears derived from peaks, which no file of the check holds, no result
// worked out from them shows as worked out; and every shear-cell and
// wall-friction main graph plots the stresses of the source the options
// name, as a graph made now under them does (the session saved holds the
// graphs' variables, so the comparison with it cannot see a graph left on
// the source of another day). A difference is reported with its
// sequence, shrunk to the fewest steps that still show it; every shrunk
// sequence found becomes a fixed case below.
//
// Left out of the comparison, each where it says why: the overviews' column
// order and the index overview's row order (both follow the session's
// history, every value stays under its own header and in its own row),
// hidden columns, the names of an index graph's bars (given by its next
// drawing), and the pages' ticks across an opening (the page's, not the
// session file's: the tests the user ticked are ticked again). The fit order
// and the options are the program's settings, not the session's: the
// program that opens the session has the same.
//
// SORVALA_FRESH_SEQUENCES=N runs N random sequences (default: what fits the
// suite's budget; a long run takes 500 or more), SORVALA_FRESH_SEED=S starts
// them from another seed, SORVALA_FRESH_KEEP_GOING=1 goes on after a
// difference, SORVALA_FRESH_NO_SHRINK=1 reports a difference unshrunk,
// SORVALA_FRESH_LEAVE_OUT=Name,... leaves actions out (to look past a known
// difference), SORVALA_FRESH_CASE=text runs only the fixed cases whose label
// holds the text (SORVALA_FRESH_SHRINK_FIXED=1 shrinks those that differ),
// SORVALA_FRESH_VERBOSE=1 prints each random sequence as it
// starts, SORVALA_FRESH_DUMP=folder writes what each side of every check read
// into that folder, and SORVALA_FRESH_NO_SHOW_CHECK=TimeConsolidation,
// HopperDesign (or 1 for both) switches off the named pages' own look at the
// session when they show (the check must then find differences).
#include "DrawnPoints.h"
#include "MainWindowTestSupport.h"
#include "SeriesPointText.h"
#include "../output/OfficeExportCapture.h"
#include "analyses/modHopperDesign.h"
#include "analyses/TickListGrid.h"
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "analyses/frmManageIndexGraphs.h"
#include "app/modGlobalsWidgets.h"
#include "canvas/clsCanvasMenu.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsEqn.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/UserVarTable.h"
#include "dialogs/frmEditDFUserVars.h"
#include "dialogs/frmOptTable.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmSeriesOrder.h"
#include "dialogs/modLineGraphChoices.h"
#include "graph/clsGraph.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "drawing/IPageObject.h"
#include "drawing/clsGDIBrush.h"
#include "output/CtrlReport.h"
#include "output/clsDataReport.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "output/frmDataExport.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/CanvasTestSupport.h"
#include "support/DataFileBuilder.h"
#include "support/PopupResponder.h"
#include "support/PythonOracle.h"
#include "support/SampleFiles.h"
#include "support/ShearCellFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <set>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace sorvala;

// A namespace of its own: the folder's tests are built together.
namespace freshequality {

using Env = test::StartedMainWindow;

constexpr qint32 kShearCellType = 33;
// The options' source "the average of the last 10 % of peaks".
constexpr qint32 kFromPeaks = 2;

// What a user does; the numbers pick among what the session offers at that
// moment (a file, a group, a choice), so that a shorter sequence still means
// something.
enum class A {
    Import,        // one file not in the session
    ImportSeveral, // two to four at once
    RemoveMiddle,  // the middle file of a group
    RemoveShear,   // a file of the shear-cell group
    Clear,         // Clear Session
    UnitsStyle,    // Options: units style
    BulkDensity,   // Options: bulk density units
    Deviation,     // Options: sample or population deviation
    ShearFrom,     // Options: shear tests derived from
    PreShearFrom,  // Options: pre-shears derived from
    ProRating,     // Options: pro-rating derived from
    WallFrom,      // Options: wall friction derived from
    FitOrder,      // the shear-cell fit order
    ErrorMode,     // the index overview's error mode
    SeriesBy,      // Manage Graph: series by
    XBy,           // Manage Graph: X
    Averaging,     // Manage Graph: averaging
    PreShear,      // the pre-shear point: from all, or from one
    UserGroup,     // Create New Main Graph over some files
    IndexGraphs,   // Manage Index Graphs: automatic index graphs
    PageTable,     // a table on a graph's page
    UserVar,       // Edit Data File User Variables: add, rename, delete
    SelectGroup,   // a group's tab
    SelectTab,     // an object's tab, or an overview page
    TcTick,        // Time Consolidation: tick tests
    Report,        // Create Report on a main graph, with "Index Table" and some columns
    CloseGroup,    // a group's tab closed (Yes)
    RenameGroup,   // a group's tab renamed from its pop-up
    SeriesOrder,   // a main graph's series order: one series moved up
    ImportStress,  // a shear-cell test at a pre-shear stress of its own (3, 6 or 9 kPa)
    HopperTick,    // Hopper Design: tick tests
    UserGroupBehind, // a timed or dynamic test, then a shear-cell test, in a new main graph
                     // averaged "Translate Only"
    UserGroupMixed, // wall-friction, compressibility and shear-cell tests in a new main graph
    Save,           // File > Save, whatever is in front (the index view hidden or not)
    FromPeaks,      // Options: pre-shears, shears or both derived from the average of the last 10 % of
                    // peaks (no shear-cell file of the check holds a peak)
    ManageIndex,    // Manage Index Graphs (one index) or an index graph's Manage Index Graph (one index
                    // ticked or unticked; bars grouped by index or series, their series from the main
                    // graph, user defined or as shown), OK, then File > Save before the tab is drawn again
    Reopen,         // File > Save and the session opened again in the window; then, or not, a group's
                    // tab closed (Yes)
    Check,         // compare with the session opened again and worked out whole
    CheckFresh,    // ... and with the session as it opens
    // The steps of the routes that import the same files in other orders
    // (below); the random sequences above do not take them.
    ImportFiles,   // the files of the bits of `a` at once (by their place among the run's files)
    SetLot,        // Edit Data File User Variables: "Lot" of the file at place `a` typed as value `b`
                   // (the column added first where there is none), Save & Close
    TcTickAll,     // Time Consolidation: every test of both lists ticked
};

const char* const kNames[] = {"Import",      "ImportSeveral", "RemoveMiddle", "RemoveShear",  "Clear",
                              "UnitsStyle",  "BulkDensity",   "Deviation",    "ShearFrom",    "PreShearFrom",
                              "ProRating",   "WallFrom",      "FitOrder",     "ErrorMode",    "SeriesBy",
                              "XBy",         "Averaging",     "PreShear",     "UserGroup",    "IndexGraphs",
                              "PageTable",   "UserVar",       "SelectGroup",  "SelectTab",    "TcTick",
                              "Report",      "CloseGroup",    "RenameGroup",  "SeriesOrder",  "ImportStress",
                              "HopperTick",  "UserGroupBehind", "UserGroupMixed", "Save",   "FromPeaks",
                              "ManageIndex", "Reopen",      "Check",          "CheckFresh",    "ImportFiles",
                              "SetLot",      "TcTickAll"};
static_assert(std::size(kNames) == static_cast<size_t>(A::TcTickAll) + 1);

struct Step {
    A act;
    qint32 a = 0;
    qint32 b = 0;
    // Not 0: a group's action on the automatic group of that analysis type
    // (none there: nothing done), whatever place the import order gave it.
    qint32 type = 0;
};
using Steps = std::vector<Step>;

QString Pasteable(const Steps& steps)
{
    QStringList parts;
    for (const Step& s : steps)
        parts << QStringLiteral("{A::%1, %2, %3%4}")
                     .arg(QLatin1String(kNames[static_cast<int>(s.act)]), QString::number(s.a), QString::number(s.b),
                          s.type != 0 ? QStringLiteral(", ") + QString::number(s.type) : QString());
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

qint64 EnvNumber(const char* name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// The sample files of every kind, several copies, each copy under a material
// of its own and with its mass and measured forces, torques and energies
// scaled by a factor of its own, so that no two copies give the same values.
QStringList WriteVariedCopies(const QString& folder, qint32 copies)
{
    QStringList paths;
    for (qint32 copy = 0; copy < copies; ++copy) {
        for (const test::SampleFile& sample : test::SampleFiles()) {
            test::DataFileBuilder builder = sample.Builder;
            builder.header().Material = QStringLiteral("M%1").arg(copy % 2);
            const float factor = 1.0F + 0.037F * static_cast<float>(copy);
            builder.header().InitialMass *= factor;
            for (auto& dataSet : builder.dataSets()) {
                for (auto& values : dataSet.Samples) {
                    for (const size_t column : {4, 5, 6, 7})
                        values[column] *= factor;
                }
            }
            const QString path = QDir(folder).filePath(
                QStringLiteral("%1_%2.tzb").arg(QFileInfo(sample.FileName).completeBaseName()).arg(copy));
            EXPECT_TRUE(builder.WriteTo(path)) << path.toStdString();
            paths << path;
        }
    }
    return paths;
}

// Shear-cell tests of one powder, each pre-sheared at a stress of its own, so
// that the session can offer a hopper design (three tests at three stresses).
QStringList WriteStressTests(const QString& folder)
{
    QStringList paths;
    for (const float preShear : {3.0F, 6.0F, 9.0F}) {
        QList<test::ShearStress> shears;
        for (const float part : {0.35F, 0.5F, 0.65F, 0.8F}) {
            const float sigma = preShear * part;
            shears.append({sigma, 1.0F + 0.5F * sigma + 0.02F * part});
        }
        test::DataFileBuilder builder = test::ShearCellTestFile(shears, {preShear, 0.8F + 0.5F * preShear});
        builder.header().Material = QStringLiteral("M0");
        const QString path = QDir(folder).filePath(QStringLiteral("shear-cell-at-%1kPa.tzb").arg(preShear));
        EXPECT_TRUE(builder.WriteTo(path)) << path.toStdString();
        paths << path;
    }
    return paths;
}

// The files of every run: the varied copies, which the imports pick from, and
// the tests at three pre-shear stresses.
struct Files {
    QStringList Paths;
    QStringList Stresses;
    QString HopperTemplate;
};

// A template of the Hopper Design workbook with the five worksheets the
// program writes into, as a spreadsheet program saves one.
QString WriteHopperTemplate(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("HopperDesign.xltx"));
    test::RunPythonOracle(QStringLiteral(R"PY(
import sys
import openpyxl
path = sys.stdin.read().strip()
wb = openpyxl.Workbook()
wb.active.title = 'Summary'
for name in ('Design', 'Chart', 'Calc', 'Files'):
    wb.create_sheet(name)
wb.template = True
wb.save(path)
)PY"),
                          path.toUtf8());
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    return path;
}

// The program folder's export macros and Hopper Design template. The
// macros ask for the files' shear-cell and wall-friction results.
void WriteProgramFiles(const QString& programFolder, const QString& hopperTemplate)
{
    QFile macros(programFolder + QStringLiteral("ExportMacros.dat"));
    EXPECT_TRUE(macros.open(QIODevice::WriteOnly));
    macros.write("Sorvala 4 Export Format,v1\nShear,,\"1|FILE_INFO,14|AT|33,4|AT|34\"\n");
    macros.close();
    if (!hopperTemplate.isEmpty()) {
        QDir(programFolder).mkpath(QStringLiteral("Templates"));
        EXPECT_TRUE(QFile::copy(hopperTemplate, programFolder + QStringLiteral("Templates/HopperDesign.xltx")));
    }
}

using test::Bits;

// The values the routes type as a file's "Lot": "-" is what the editor shows
// for a file without a value.
const QString kLotValues[] = {QStringLiteral("0"), QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("-")};

constexpr TickListPage kTickListPages[] = {TickListPage::TimeConsolidation, TickListPage::HopperDesign};

// SORVALA_FRESH_NO_SHOW_CHECK names the pages whose own look at the session
// when they show is switched off (comma-separated: TimeConsolidation,
// HopperDesign; 1 or all for both), to prove that the check then finds a
// difference.
QList<TickListPage> PagesWithoutShowCheck()
{
    QList<TickListPage> pages;
    for (const QString& name :
         qEnvironmentVariable("SORVALA_FRESH_NO_SHOW_CHECK").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString n = name.trimmed();
        const qsizetype before = pages.size();
        const bool all = n == QLatin1String("1") || n.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
        if (all || n.compare(QLatin1String("TimeConsolidation"), Qt::CaseInsensitive) == 0)
            pages << TickListPage::TimeConsolidation;
        if (all || n.compare(QLatin1String("HopperDesign"), Qt::CaseInsensitive) == 0)
            pages << TickListPage::HopperDesign;
        if (pages.size() == before)
            ADD_FAILURE() << "SORVALA_FRESH_NO_SHOW_CHECK: no page is named " << n.toStdString();
    }
    return pages;
}

// SORVALA_FRESH_LEAVE_OUT names actions (comma-separated) the random
// sequences leave out, to look past a difference already known; the names
// ExportAgainstGraph, ReadersAgree, Unmeasured and Sources leave out the
// looks that need no second program: Export Session Data against the graphs'
// results, the split bulk density against the Time Consolidation page's, the
// results worked out from peaks no file holds, and the graphs' stresses
// against the sources the options name.
bool LeftOut(const QString& name)
{
    static const QStringList names =
        qEnvironmentVariable("SORVALA_FRESH_LEAVE_OUT").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return names.contains(name);
}
bool LeftOut(A act) { return LeftOut(QLatin1String(kNames[static_cast<int>(act)])); }

// ---------------------------------------------------------------------------
// What the user sees

// A grid keyed by its columns: each row's cells under their column's key and
// header, in the columns' key order. The overviews place their columns in the
// order the session's history met them (each value stays under its own
// header), which is left out of the comparison. The index overview places its
// rows, one per material and vessel, in that order too: with `rowKeyColumns`
// its rows are compared by those columns' texts, and its first column, which
// only numbers them from the top, is left out.
void GridLines(const QString& name, const KeyedGrid& grid, bool keyedColumns, QStringList& lines,
               const QList<qint32>& rowKeyColumns = {})
{
    // A column kept hidden shows nothing: the overviews keep those of groups
    // that went. A grid without rows shows nothing but that.
    lines << QStringLiteral("%1 rows %2").arg(name).arg(grid.Rows());
    if (grid.Rows() == 0)
        return;
    QList<qint32> order;
    for (qint32 c = 1; c <= grid.Columns(); ++c) {
        if ((rowKeyColumns.isEmpty() || c != 1) && grid.ColumnVisible(c))
            order << c;
    }
    const auto columnName = [&](qint32 c) { return grid.ColumnKey(c) + QLatin1Char('|') + grid.ColumnHeader(c); };
    if (keyedColumns)
        std::stable_sort(order.begin(), order.end(), [&](qint32 l, qint32 r) { return columnName(l) < columnName(r); });
    for (const qint32 c : order) {
        lines << QStringList{name, QStringLiteral("column"), columnName(c), QString::number(grid.ColumnVisible(c)),
                             QString::number(grid.ColumnAlignment(c)), QString::number(grid.ColumnSortKind(c)),
                             grid.ColumnFormat(c)}
                     .join(u'|');
    }
    QList<QPair<QString, qint32>> rows;
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        QStringList key;
        for (const qint32 c : rowKeyColumns)
            key << grid.CellText(r, c).toString();
        rows << qMakePair(rowKeyColumns.isEmpty() ? QStringLiteral("row %1").arg(r, 5, 10, QLatin1Char('0'))
                                                  : QStringLiteral("row ") + key.join(u'/'),
                          r);
    }
    if (!rowKeyColumns.isEmpty())
        std::stable_sort(rows.begin(), rows.end());
    for (const auto& [rowName, r] : rows) {
        for (const qint32 c : order) {
            lines << QStringList{name, rowName, columnName(c), grid.CellFormattedText(r, c),
                                 grid.CellText(r, c).toString(), QString::number(grid.CellIcon(r, c)),
                                 grid.CellForeColor(r, c).name(QColor::HexArgb),
                                 grid.CellBackColor(r, c).name(QColor::HexArgb)}
                         .join(u'|');
        }
    }
}

// What a bar's fill colour stands for. A series coloured from the session's
// colour tables has the colour of its own value under the graph's colour
// choice: the value's place in that choice's table (the values in the order
// the session first met them, saved with the session) modulo the palette's
// 24 colours, from the palette's first series colour. Then the value is
// named after the colour's number; otherwise it says why not.
QString FillMeaning(clsGraph& graph, const clsSeries& series, qint32 fill)
{
    constexpr qint32 kFirstSeriesColour = 48;
    constexpr qint32 kSeriesColours = 24;
    if (graph.BarGraphColoursFrom() != 1)
        return QString();
    if (!series.SeriesColourIndexDefault())
        return QStringLiteral(", a colour of the user's");
    QString choice;
    qint32 id = 0;
    graph.SeriesColourBy_Final(choice, id);
    const QString value = series.SeriesID(id, choice);
    std::shared_ptr<clsStringList> table;
    if (const std::shared_ptr<clsStringList> tables = App().Opts().SeriesColourList()) {
        for (qint32 i = 0; i < tables->count(); ++i) {
            if (tables->ValStr(i) == QString::number(id))
                table = std::static_pointer_cast<clsStringList>(tables->StrListItem(i)->Object());
        }
    }
    qint32 place = -1;
    for (qint32 j = 0; table && j < table->count() && place < 0; ++j) {
        if (QString::compare(table->ValStr(j), value, Qt::CaseInsensitive) == 0)
            place = j;
    }
    if (place < 0)
        return QStringLiteral(", the colour tables hold no \"%1\"").arg(value);
    if (fill != kFirstSeriesColour + place % kSeriesColours)
        return QStringLiteral(", not the colour of \"%1\" (%2)").arg(value).arg(kFirstSeriesColour + place % kSeriesColours);
    return QStringLiteral(", the colour of \"%1\"").arg(value);
}

// An index graph's bars take their names and colours in the drawing pass
// after their values: its series are told by their place.
void GraphLines(const QString& name, clsGraph& graph, QStringList& lines, bool indexGraph = false)
{
    const std::shared_ptr<clsStringList> labels = graph.LabelList();
    for (qint32 i = 0; i < labels->count(); ++i)
        lines << name + QStringLiteral(" category ") + labels->ValStr(i);
    qint32 place = 0;
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        const QString at = name + QStringLiteral(" series ")
                           + (indexGraph ? QString::number(place++) : series->SeriesName());
        lines << at;
        // A bar's colour is its series' fill: the colour its series has on
        // the main graph, live and as the saved session opens.
        if (indexGraph) {
            const std::shared_ptr<clsGDIBrush> fill = series->PointFillBrush();
            lines << at + QStringLiteral(" fill ")
                         + (fill ? QString::number(fill->ColourIndex(0)) + FillMeaning(graph, *series, fill->ColourIndex(0))
                                 : QStringLiteral("none"));
        }
        for (const auto& point : series->PointCollection()) {
            lines << (QStringList{at} + test::PointFields(*point)).join(u'|');
        }
        if (graph.AnalysisTypeID() == kShearCellType && graph.GraphDrawType() == 1) {
            const clsSeries& s = *series;
            lines << QStringList{at + QStringLiteral(" results"), QString::number(s.SCFitOK()),
                                 QString::number(s.SCPreShearFound()), QString::number(s.UYS_OK()), Bits(s.UYS()),
                                 QString::number(s.MPS_OK()), Bits(s.MPS()), QString::number(s.MCS_OK()),
                                 Bits(s.MCS()), QString::number(s.FF_OK()), Bits(s.FF()),
                                 QString::number(s.Rel_p_OK()), Bits(s.Rel_p()), Bits(s.Cohesion()),
                                 Bits(s.SCIntercept()), QString::number(s.AIF_Linear_OK()), Bits(s.AIF_Linear()),
                                 QString::number(s.AIF_Effective_OK()), Bits(s.AIF_Effective()),
                                 QString::number(s.AIF_Steady_OK()), Bits(s.AIF_Steady())}
                         .join(u'|');
        }
    }
    // The tables on the graph's page, as they are drawn.
    for (qint32 v = 0; v < graph.VectorCount(); ++v) {
        const std::shared_ptr<IPageObject> object = graph.VectorObject(v);
        auto* table = dynamic_cast<clsGraphTable*>(object.get());
        if (!table)
            continue;
        table->EnsureContent();
        lines << name + QStringLiteral(" table %1: %2 x %3").arg(v).arg(table->CellRows()).arg(table->CellCols());
        for (qint32 r = 0; r < table->CellRows(); ++r) {
            QStringList cells;
            for (qint32 c = 0; c < table->CellCols(); ++c) {
                const std::shared_ptr<clsGraphLabel> cell = table->Cell(r, c);
                cells << (cell && cell->Text() ? cell->Text()->Value() : QStringLiteral("(none)"));
            }
            lines << name + QStringLiteral(" table %1 row %2: ").arg(v).arg(r) + cells.join(u'|');
        }
    }
}

// Every graph of the session: each group's graphs and index graphs; the
// last argument tells an index graph.
template <typename F>
void ForEachGraph(F&& f)
{
    const auto groups = App().DataGroupList() ? App().DataGroupList()->DataGroupCollection()
                                              : QList<std::shared_ptr<clsDataGroup>>();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const auto& group = groups[g];
        const QList<clsDataGroup::ObjectPtr> objects = group->Objects();
        for (qsizetype o = 0; o < objects.size(); ++o) {
            const auto& object = objects[o];
            const QString name = QStringLiteral("group %1 (%2) object %3").arg(g).arg(group->DataGroupName()).arg(o);
            if (!object)
                continue;
            if (object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph())
                f(name, *object->Graph(), false);
            if (object->ObjectType() == clsDataGroupObject::TypeIndexList && object->IndexListObject()) {
                clsIndexList& list = *object->IndexListObject();
                for (qint32 i = 0; i < list.IndexGraphCount(); ++i) {
                    if (const auto graph = list.IndexGraph(i))
                        f(name + QStringLiteral(" index graph %1").arg(i), *graph, true);
                }
            }
        }
    }
}

// Each group's graph drawn as the window draws it when it shows it again
// without a change: the drawing takes in the points that wait for it and
// applies the graph's names, colours and tables. Only the session worked out
// whole is drawn so before it is read; index graphs are worked out when
// their list gives them out.
void DrawEveryGraph()
{
    ForEachGraph([&](const QString&, clsGraph& graph, bool indexGraph) {
        if (indexGraph)
            return;
        test::MmCanvas canvas(60.0, 45.0, 1.0);
        graph.DrawGraph(canvas.dc(), 0.2F, false);
    });
}

// The text identity of a tick-list row: every column but the number and tick.
QString RowIdentity(const TickListGrid& grid, qint32 row)
{
    QStringList texts;
    for (qint32 c = 2; c <= grid.Columns(); ++c)
        texts << grid.CellText(row, c).toString();
    return texts.join(u'|');
}

// Each row's identity, a row whose texts an earlier row has too told by how
// many came before it: two series alike in every column (named by the same
// file variable) are two tests, and a tick on one is not a tick on both.
QStringList RowIdentities(const TickListGrid& grid)
{
    QStringList identities;
    QHash<QString, qint32> seen;
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        const QString text = RowIdentity(grid, r);
        const qint32 before = seen[text]++;
        identities << (before == 0 ? text : text + QStringLiteral("|#") + QString::number(before + 1));
    }
    return identities;
}

QStringList TickedRows(const TickListGrid& grid)
{
    const QStringList identities = RowIdentities(grid);
    QStringList ticked;
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        if (grid.Ticked(r))
            ticked << identities.at(r - 1);
    }
    return ticked;
}

void TickRows(TickListGrid& grid, const QStringList& ticked)
{
    const QStringList identities = RowIdentities(grid);
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        if (ticked.contains(identities.at(r - 1)) && !grid.Ticked(r))
            emit grid.ToggleRequest(r);
    }
}

void TimeConsolidationLines(const QString& name, ctrlTimeConsolidation& page, QStringList& lines)
{
    lines << name + QStringLiteral(" message ") + page.Message() << name + QStringLiteral(" warning ") + page.Warning()
          << name + QStringLiteral(" shows ") + page.MessageLabel()->text()
          << name + QStringLiteral(" scale ") + Bits(page.ScaleMaximum())
          << name + QStringLiteral(" graph drawn ") + QString::number(!page.GraphImage().isNull());
    GridLines(name + QStringLiteral(" instantaneous"), *page.InstantaneousList(), false, lines);
    GridLines(name + QStringLiteral(" timed"), *page.TimedList(), false, lines);
    GridLines(name + QStringLiteral(" results"), *page.ResultsGrid(), false, lines);
}

void HopperLines(const QString& name, ctrlShearCellAnalysis& page, QStringList& lines)
{
    lines << name + QStringLiteral(" suffices ") + QString::number(page.SessionSuffices())
          << name + QStringLiteral(" selection ") + QString::number(page.HasSelection())
          << name + QStringLiteral(" result ") + page.ResultText()->toPlainText();
    GridLines(name + QStringLiteral(" tests"), *page.SeriesList(), false, lines);
}

struct Counts {
    quint64 Sequences = 0;
    quint64 Actions = 0;
    quint64 Comparisons = 0; // lines compared
    quint64 Checks = 0;
    quint64 FreshLoads = 0;
    quint64 UserSaves = 0; // checks of the file the user saved, unchanged since
    // Where the time goes (ms): the actions, the window read, its workbooks
    // read back, and the reference program's answers.
    qint64 ActionsMs = 0;
    qint64 ReadMs = 0;
    qint64 BooksMs = 0;
    qint64 ReferenceMs = 0;
    // Points without values on the graphs the checks read.
    quint64 Unavailable = 0;
};

// The first line where what the window shows differs from what it is
// compared with, empty when none does.
QString CompareLines(const QStringList& shown, const QStringList& reference, const QString& what, Counts& counts)
{
    counts.Comparisons += static_cast<quint64>(std::max(shown.size(), reference.size()));
    const qsizetype n = std::min(shown.size(), reference.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (shown[i] != reference[i]) {
            return QStringLiteral("%1, line %2:\n  shown: %3\n  %1: %4")
                .arg(what)
                .arg(i)
                .arg(shown[i], reference[i]);
        }
    }
    if (shown.size() != reference.size()) {
        return QStringLiteral("%1: %2 lines shown, %3 worked out; the first extra: %4")
            .arg(what)
            .arg(shown.size())
            .arg(reference.size())
            .arg(shown.size() > n ? shown[n] : reference[n]);
    }
    return QString();
}

// ---------------------------------------------------------------------------
// The spreadsheet reader: the workbooks the exports save, read back as a
// spreadsheet program reads them (python's openpyxl), each cell's value. One
// interpreter is started for a whole run and asked at each reading: a line of
// the workbooks' paths, answered by their cells and a line of its own.

const char* const kBooksRead = "FRESH-BOOKS-READ";

class BookReader {
public:
    BookReader() = default;
    ~BookReader() { Stop(); }
    BookReader(const BookReader&) = delete;
    BookReader& operator=(const BookReader&) = delete;

    // Each cell of each workbook: "book<TAB>sheet<TAB>cell<TAB>value" lines,
    // the book by its place in `paths`.
    QByteArray Read(const QStringList& paths)
    {
        if (!m_Process && !Start())
            return {};
        m_Process->write(paths.join(u'\t').toUtf8() + '\n');
        const QByteArray done = QByteArray(kBooksRead) + '\n';
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // The limit only guards against a hung interpreter: a large workbook
        // on a busy machine has taken over a minute.
        while (!out.endsWith(done)) {
            if (m_Process->state() != QProcess::Running || clock.elapsed() > 300000) {
                ADD_FAILURE() << "the spreadsheet reader ended or hung: "
                              << m_Process->readAllStandardError().toStdString();
                Stop();
                return {};
            }
            m_Process->waitForReadyRead(1000);
            out += m_Process->readAllStandardOutput();
        }
        out.chop(done.size());
        return out;
    }

private:
    bool Start()
    {
        m_Process = std::make_unique<QProcess>();
        m_Process->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"PY(
import sys, datetime
import openpyxl
for request in sys.stdin:
    for i, path in enumerate(request.rstrip('\n').split('\t')):
        wb = openpyxl.load_workbook(path)
        for ws in wb.worksheets:
            for row in ws.iter_rows():
                for c in row:
                    v = c.value
                    if v is None:
                        continue
                    if isinstance(v, datetime.datetime):
                        v = v.strftime('%Y-%m-%d %H:%M:%S')
                    elif isinstance(v, float) and v == int(v) and abs(v) < 1e15:
                        v = repr(v)
                    print('%d\t%s\t%s\t%s' % (i, ws.title, c.coordinate, repr(str(v))))
    print('FRESH-BOOKS-READ', flush=True)
)PY")});
        if (!m_Process->waitForStarted(60000)) {
            ADD_FAILURE() << "the spreadsheet reader did not start";
            m_Process.reset();
            return false;
        }
        return true;
    }
    void Stop()
    {
        if (!m_Process)
            return;
        m_Process->closeWriteChannel();
        if (!m_Process->waitForFinished(60000)) {
            m_Process->kill();
            m_Process->waitForFinished(60000);
        }
        m_Process.reset();
    }

    std::unique_ptr<QProcess> m_Process;
};

// ---------------------------------------------------------------------------
// The reference: the session the window saved, opened in a program of its
// own (this test program started again), as the user's next start opens it.

// What the window under test asks of the reference program.
struct ReferenceRequest {
    QString Session; // empty: a session without files, which cannot be saved
    QList<qint32> Options; // the program's options and fit order, as Run::Answer reads them
    QStringList Instantaneous; // the tests ticked, by their rows' texts
    QStringList Timed;
    QStringList Hopper;
    bool Fresh = false; // also read as the session opens
    QString HopperTemplate;
};

QDataStream& operator<<(QDataStream& out, const ReferenceRequest& r)
{
    return out << r.Session << r.Options << r.Instantaneous << r.Timed << r.Hopper << r.Fresh << r.HopperTemplate;
}
QDataStream& operator>>(QDataStream& in, ReferenceRequest& r)
{
    return in >> r.Session >> r.Options >> r.Instantaneous >> r.Timed >> r.Hopper >> r.Fresh >> r.HopperTemplate;
}

struct ReferenceAnswer {
    QStringList Opened; // as the session opens (when asked)
    QStringList Whole;  // worked out whole
    QString Error;
};

QDataStream& operator<<(QDataStream& out, const ReferenceAnswer& a) { return out << a.Opened << a.Whole << a.Error; }
QDataStream& operator>>(QDataStream& in, ReferenceAnswer& a) { return in >> a.Opened >> a.Whole >> a.Error; }

const char* const kReferenceFolder = "SORVALA_FRESH_REFERENCE";
const char* const kReferenceDone = "FRESH-REFERENCE-DONE";

// The reference program, started once and asked for each check: each
// request is answered by a main window started anew, which opens the saved
// session. Requests and answers pass through files of its folder.
class ReferenceServer {
public:
    ReferenceServer() = default;
    ~ReferenceServer() { Stop(); }
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // The spreadsheet reader of the window under test, kept for the run.
    BookReader& Books() { return m_Books; }

    bool Work(const ReferenceRequest& request, ReferenceAnswer& answer)
    {
        if (!m_Process && !Start(answer.Error))
            return false;
        const QString requestPath = m_Folder.filePath(QStringLiteral("request"));
        const QString answerPath = m_Folder.filePath(QStringLiteral("answer"));
        QFile::remove(answerPath);
        {
            QFile file(requestPath);
            if (!file.open(QIODevice::WriteOnly)) {
                answer.Error = QStringLiteral("the request could not be written");
                return false;
            }
            QDataStream out(&file);
            out << request;
        }
        m_Output.clear();
        m_Process->write("work\n");
        const QByteArray done = QByteArray(kReferenceDone) + '\n';
        QElapsedTimer clock;
        clock.start();
        while (!m_Output.contains(done)) {
            if (m_Process->state() != QProcess::Running || clock.elapsed() > 300000) {
                answer.Error = QStringLiteral("it ended or hung; its output:\n") + QString::fromUtf8(m_Output.right(4000));
                Stop();
                return false;
            }
            m_Process->waitForReadyRead(1000);
            m_Output += m_Process->readAllStandardOutput();
        }
        QFile file(answerPath);
        if (!file.open(QIODevice::ReadOnly)) {
            answer.Error = QStringLiteral("no answer was written");
            return false;
        }
        QDataStream in(&file);
        in >> answer;
        if (!answer.Error.isEmpty())
            answer.Error += QStringLiteral("; its output:\n") + QString::fromUtf8(m_Output.right(4000));
        return true;
    }

private:
    bool Start(QString& error)
    {
        m_Process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kReferenceFolder), m_Folder.path());
        m_Process->setProcessEnvironment(environment);
        m_Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Process->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=FreshEqualityReference.DISABLED_Serve"),
                          QStringLiteral("--gtest_also_run_disabled_tests")});
        if (!m_Process->waitForStarted(60000)) {
            error = QStringLiteral("the reference program did not start: ") + m_Process->errorString();
            m_Process.reset();
            return false;
        }
        return true;
    }
    void Stop()
    {
        if (!m_Process)
            return;
        m_Process->closeWriteChannel();
        if (!m_Process->waitForFinished(60000)) {
            m_Process->kill();
            m_Process->waitForFinished(60000);
        }
        m_Process.reset();
    }

    QTemporaryDir m_Folder;
    std::unique_ptr<QProcess> m_Process;
    QByteArray m_Output;
    BookReader m_Books;
};

// ---------------------------------------------------------------------------
// One run of a sequence in a started program of its own

class Run {
public:
    // `reference` works out what the window must show, in a process of its
    // own; without one, the run is that process's window.
    Run(const Files& files, Counts& counts, ReferenceServer* reference, BookReader& books)
        : m_Files(files), m_Counts(counts), m_Reference(reference), m_BookReader(books)
    {
        const clsApplicationOptions& o = App().Opts();
        m_Kept = {o.Display_UnitsDisplayType(), o.Display_UnitsBulkDensity(), o.StandardDevMode(),
                  o.IndexOverview_ErrorMode(),  o.SC_PS_DerivedFrom(),        o.SC_ST_DerivedFrom(),
                  o.SC_PR_DerivedFrom(),        o.WF_DerivedFrom()};
        m_KeptAdvanced = o.SC_ShowAdvancedShearOptions();
        for (const TickListPage page : kTickListPages)
            m_KeptShowChecks[static_cast<size_t>(page)] = TickListPageCheckOnShow(page);
        // A page's own look at the session when it shows, switched off only
        // to prove that the check finds a page that does not look.
        if (m_Reference) {
            for (const TickListPage page : PagesWithoutShowCheck())
                SetTickListPageCheckOnShow(page, false);
        }
        WriteProgramFiles(m_Env.ProgramFolder(), files.HopperTemplate);
        // The graph's dialogs as the program registers them at start.
        InstallWidgetGraphDialogs([this]() -> QWidget* { return m_Main; });
        m_Main = m_Env.Start();
        EXPECT_NE(m_Main, nullptr);
        // The Time Consolidation page as its first showing leaves it.
        if (m_Main)
            m_Main->TimeConsolidationCtrl()->RunAnalysis();
    }
    ~Run()
    {
        SetModalRunner({});
        SetGraphDialogs(nullptr);
        for (const TickListPage page : kTickListPages)
            SetTickListPageCheckOnShow(page, m_KeptShowChecks[static_cast<size_t>(page)]);
        App().ClearSession();
        // The options as they were before the steps changed them.
        clsApplicationOptions& o = App().Opts();
        o.Display_UnitsDisplayType(m_Kept[0]);
        o.Display_UnitsBulkDensity(m_Kept[1]);
        o.StandardDevMode(m_Kept[2]);
        o.IndexOverview_ErrorMode(m_Kept[3]);
        o.SC_PS_DerivedFrom(m_Kept[4]);
        o.SC_ST_DerivedFrom(m_Kept[5]);
        o.SC_PR_DerivedFrom(m_Kept[6]);
        o.WF_DerivedFrom(m_Kept[7]);
        o.SC_ShowAdvancedShearOptions(m_KeptAdvanced);
    }

    // The first difference, empty when there is none; `at` is the step.
    QString Play(const Steps& steps, qsizetype& at)
    {
        for (at = 0; at < static_cast<qsizetype>(steps.size()); ++at) {
            const Step& s = steps[static_cast<size_t>(at)];
            if (s.act == A::Check || s.act == A::CheckFresh) {
                const QString difference = CheckNow(s.act == A::CheckFresh);
                if (!difference.isEmpty())
                    return difference;
                continue;
            }
            QElapsedTimer clock;
            clock.start();
            Do(s);
            m_Counts.ActionsMs += clock.elapsed();
            ++m_Counts.Actions;
            if (::testing::Test::HasFatalFailure())
                return QStringLiteral("the step failed");
        }
        // Every sequence ends with both comparisons.
        return CheckNow(true);
    }

private:
    QList<std::shared_ptr<clsDataFile>> SessionFiles() const
    {
        QList<std::shared_ptr<clsDataFile>> files;
        if (App().DataFileList()) {
            for (const auto& file : App().DataFileList()->FileCollection())
                files << file;
        }
        return files;
    }
    QStringList OutsideTheSession() const
    {
        QSet<QString> in;
        for (const auto& file : SessionFiles())
            in.insert(file->DFNameFull());
        QStringList out;
        for (const QString& path : m_Files.Paths) {
            if (!in.contains(path))
                out << path;
        }
        return out;
    }
    QList<std::shared_ptr<clsDataGroup>> Groups() const
    {
        return App().DataGroupList() ? App().DataGroupList()->DataGroupCollection()
                                     : QList<std::shared_ptr<clsDataGroup>>();
    }
    std::shared_ptr<clsDataGroup> PickGroup(qint32 a) const
    {
        const auto groups = Groups();
        return groups.isEmpty() ? nullptr : groups[a % groups.size()];
    }
    std::shared_ptr<clsDataGroup> ShearGroup() const
    {
        for (const auto& group : Groups()) {
            if (group->AnalysisTypeID() == kShearCellType && group->DataFileCount() > 0)
                return group;
        }
        return nullptr;
    }
    static QStringList GroupFiles(const clsDataGroup& group)
    {
        QStringList names;
        if (group.DataFileList()) {
            for (const auto& file : group.DataFileList()->FileCollection())
                names << file->DFNameFull();
        }
        return names;
    }
    bool InSession(const QString& path) const
    {
        for (const auto& file : SessionFiles()) {
            if (file->DFNameFull() == path)
                return true;
        }
        return false;
    }
    // The copy `copy` of the sample file of that name.
    QString CopyNamed(const char* sample, qint32 copy) const
    {
        const QString name = QStringLiteral("%1_%2.tzb").arg(QLatin1String(sample)).arg(copy);
        for (const QString& path : m_Files.Paths) {
            if (QFileInfo(path).fileName() == name)
                return path;
        }
        return QString();
    }
    static qint32 ObjectIndexOf(const clsDataGroup& group, const clsGraph& graph)
    {
        for (qint32 i = 0; i < group.ObjectCount(); ++i) {
            const auto object = group.Object(i);
            if (object && object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph().get() == &graph)
                return i;
        }
        return -1;
    }
    // The group's tab on the strip chosen as a click chooses it: a tab
    // already chosen stays as it is.
    void ChooseGroup(const std::shared_ptr<clsDataGroup>& group)
    {
        KeyedTabStrip& tabs = *m_Main->DataGroupTabs();
        const qint32 at = group ? tabs.IndexOf(QStringLiteral("q") + QString::number(group->UID())) : 0;
        EXPECT_GT(at, 1) << "no tab for the group";
        if (at > 1)
            tabs.Select(at);
    }
    void ChooseOverview() { m_Main->DataGroupTabs()->Select(1); }
    // An object's tab of the group in front, as a click chooses it.
    void ChooseObject(qint32 index) { m_Main->GraphTabs()->Select(index + 1); }

    void Remove(const QString& path)
    {
        // As the file overview's menu removes the files it is asked to.
        clsStringList files;
        files.AddStr(path);
        App().RemoveFileList(files);
        App().Session_Dirty(true);
    }

    // Options as the dialog saves them: `change` sets the controls, Save closes.
    void Options(const std::function<void(frmOptions&)>& change)
    {
        SetModalRunner([&](QDialog& dialog) {
            auto* form = dynamic_cast<frmOptions*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (form)
                change(*form);
            auto* save = dialog.findChild<QPushButton*>(QStringLiteral("cmdClose"));
            if (save && save->isEnabled())
                save->click();
            else
                dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return dialog.result();
        });
        test::Item(m_Main, "mnuToolsOptions")->trigger();
        SetModalRunner({});
    }
    static void Choose(frmOptions& form, const char* name, qint32 value)
    {
        auto* list = form.findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(list, nullptr) << name;
        const int index = list->findData(value);
        if (index >= 0)
            list->setCurrentIndex(index);
    }
    static void Advanced(frmOptions& form)
    {
        auto* box = form.findChild<QCheckBox*>(QStringLiteral("chkSC_ShowAdvancedShearOptions"));
        if (box && !box->isChecked())
            box->click();
    }

    // Manage Graph's OK, as the dialog applies a main graph's choices.
    void ManageGraph(const std::function<void(clsGraph&)>& change, qint32 a)
    {
        const auto group = PickGroup(a);
        clsGraph* graph = group ? group->GetMainGraph() : nullptr;
        if (!graph || graph->GraphDrawType() != 1)
            return;
        // Opened from the group's tab.
        ChooseGroup(group);
        change(*graph);
        if (graph->SetupChanged(13) || graph->SetupChanged(12)) {
            clsDataGroup::ObjectPtr tableObject;
            qint32 index = -1;
            if (group->GetDataGroupObject_Type(clsDataGroupObject::TypeTable, tableObject, index)) {
                if (const auto table = tableObject->Table())
                    if (clsGraphTable* graphTable = table->AsTable())
                        graphTable->RequireGraphUpdate(true);
                graph->VectorTables_RequireGraphUpdate(true);
            }
        }
        App().Session_Dirty(true);
        group->UpdateAfterDataPointsChange();
    }

    // The place of the automatic group of that analysis type that holds
    // files, -1 without one.
    qint32 GroupOfType(qint32 type) const
    {
        const auto groups = Groups();
        for (qsizetype g = 0; g < groups.size(); ++g) {
            if (!groups[g]->IsUser() && groups[g]->AnalysisTypeID() == type && groups[g]->DataFileCount() > 0)
                return static_cast<qint32>(g);
        }
        return -1;
    }

    void Do(const Step& given)
    {
        Step s = given;
        if (s.type != 0) {
            s.a = GroupOfType(s.type);
            if (s.a < 0)
                return;
        }
        switch (s.act) {
        case A::Import: {
            const QStringList out = OutsideTheSession();
            if (!out.isEmpty())
                ASSERT_TRUE(Env::Import({out[s.a % out.size()]}));
            break;
        }
        case A::ImportSeveral: {
            const QStringList out = OutsideTheSession();
            if (out.isEmpty())
                break;
            QStringList some;
            for (qint32 k = 0; k < 2 + s.b % 3; ++k) {
                const QString path = out[(s.a + k * 3) % out.size()];
                if (!some.contains(path))
                    some << path;
            }
            ASSERT_TRUE(Env::Import(some));
            break;
        }
        case A::RemoveMiddle: {
            const auto group = PickGroup(s.a);
            const QStringList files = group ? GroupFiles(*group) : QStringList();
            if (!files.isEmpty())
                Remove(files[files.size() / 2]);
            break;
        }
        case A::RemoveShear: {
            const auto group = ShearGroup();
            const QStringList files = group ? GroupFiles(*group) : QStringList();
            if (!files.isEmpty())
                Remove(files[s.a % files.size()]);
            break;
        }
        case A::Clear:
            m_Main->AskClearSession(false);
            m_HopperTicks.clear();
            m_UserSaved.clear();
            break;
        case A::UnitsStyle:
            Options([&](frmOptions& f) { Choose(f, "cmbUUnitsDisplay", s.a % 8); });
            break;
        case A::BulkDensity:
            Options([&](frmOptions& f) { Choose(f, "cmbUBulkDensity", s.a % 3); });
            break;
        case A::Deviation:
            Options([&](frmOptions& f) {
                f.findChild<QRadioButton*>(QStringLiteral("optStandardDev%1").arg(s.a % 2))->click();
            });
            break;
        case A::ShearFrom:
            Options([&](frmOptions& f) {
                Advanced(f);
                Choose(f, "cmbSC_ShearTestsDerivedFrom", s.a % 3);
            });
            break;
        case A::PreShearFrom:
            Options([&](frmOptions& f) { Choose(f, "cmbSC_PreShearsDerivedFrom", s.a % 3); });
            break;
        case A::ProRating:
            Options([&](frmOptions& f) {
                Advanced(f);
                Choose(f, "cmbSC_ShearProRatingFrom", s.a % 4);
            });
            break;
        case A::WallFrom:
            Options([&](frmOptions& f) { Choose(f, "cmbSC_WallFricitonDerivedFrom", s.a % 3); });
            break;
        case A::FitOrder:
            m_Main->SetShearCellPolyOrder(2 + s.a % 3);
            break;
        case A::ErrorMode:
            m_Main->SetIndexOverviewErrorMode(s.a % 3);
            break;
        case A::SeriesBy: {
            // The last: the user variable the user-variable steps add.
            static const qint32 kBy[] = {1, 2, 3, 6, 9, 11, 512};
            const qint32 by = kBy[s.b % std::size(kBy)];
            ManageGraph([&](clsGraph& g) { g.SetSeriesBy(by, by == 512 ? QStringLiteral("Lot") : QString()); }, s.a);
            break;
        }
        case A::XBy: {
            // The last: by file name.
            static const qint32 kBy[] = {3, 6};
            ManageGraph([&](clsGraph& g) { g.SetX1By(kBy[s.b % std::size(kBy)], QString()); }, s.a);
            break;
        }
        case A::Averaging:
            ManageGraph(
                [&](clsGraph& g) {
                    const QList<DisplayMethodChoice> offered = DisplayMethodsOffered(g.AnalysisTypeID());
                    if (!offered.isEmpty())
                        g.AveragingMethod(offered[s.b % offered.size()].code);
                },
                s.a);
            break;
        case A::PreShear: {
            const auto group = ShearGroup();
            clsGraph* graph = group ? group->GetMainGraph() : nullptr;
            if (!graph || graph->SeriesList().SeriesCollection().isEmpty())
                break;
            const auto& all = graph->SeriesList().SeriesCollection();
            const auto series = all[s.a % all.size()];
            // As the shear options of the graph's menu, on the group's tab, set it.
            ChooseGroup(group);
            if (s.b % 3 == 0) {
                series->SC_PreShearFromAverage(true);
            } else {
                qint32 tests = 0;
                for (const auto& point : series->PointCollection())
                    tests += point->SeriesPointType() != clsSeriesPoint::TypePreShear ? 1 : 0;
                if (tests == 0)
                    break;
                series->SC_PreShearFromAverage(false);
                series->SC_PreShearSinglePointIndex(s.b % tests);
            }
            App().Session_Dirty(true);
            group->UpdateAfterDataPointsChange();
            break;
        }
        case A::UserGroup: {
            const auto files = SessionFiles();
            if (files.size() < 2)
                break;
            clsStringList uids;
            for (qint32 k = 0; k < 2 + s.b % 3; ++k) {
                const QString uid = QString::number(files[(s.a + k * 5) % files.size()]->UID());
                uids.AddStr(uid, true);
            }
            std::shared_ptr<clsDataGroup> group;
            App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine %1").arg(++m_UserGroups), uids, group);
            if (group) {
                App().Session_Dirty(true);
                ChooseGroup(group);
            }
            break;
        }
        case A::IndexGraphs: {
            // On the group's Index Graphs tab, one of the buttons that make
            // index graphs of their own accord; the tab draws them.
            const auto group = PickGroup(s.a);
            if (!group)
                break;
            ChooseGroup(group);
            for (qint32 i = 0; i < group->ObjectCount(); ++i) {
                const auto object = group->Object(i);
                if (!object || object->ObjectType() != clsDataGroupObject::TypeIndexList
                    || !object->IndexListObject() || object->IndexListObject()->IndexGraphCount() > 0)
                    continue;
                ChooseObject(i);
                ctrlIndexGraphs& tab = *m_Main->IndexGraphsCtrl();
                (s.b % 2 == 0 ? tab.cmdCreateIndexGraphs_Auto_OneWithAll() : tab.cmdCreateIndexGraphs_Auto_All())
                    ->click();
                break;
            }
            break;
        }
        case A::PageTable: {
            const auto group = PickGroup(s.a);
            clsGraph* graph = group ? group->GetMainGraph() : nullptr;
            if (!graph)
                break;
            // As the page's menu adds a table (the dialog's OK keeps its columns).
            auto table = std::make_shared<clsGraphTable>();
            table->TransposeAllowed(true);
            table->Init(graph);
            table->AddDefaultColumns(*graph);
            // "Group rows like Series" unticked: a row per file.
            if (s.b % 2 == 1)
                table->TableConfig()->GroupRowsByGraphSeries(false);
            qint32 index = -1;
            graph->VectorAdd(table, index);
            App().Session_Dirty(true);
            break;
        }
        case A::UserVar: {
            const auto files = SessionFiles();
            if (files.isEmpty())
                break;
            // As Edit Data File User Variables saves its table.
            UserVarTable table;
            table.Load(files);
            const qint32 kind = s.b % 3;
            if (kind == 0) {
                const qint32 column = table.AddUserColumn(QStringLiteral("Lot"));
                table.SetUserCell(s.a % table.RowCount(), column, QStringLiteral("L%1").arg(s.a % 4));
                table.SetUserCell((s.a + 1) % table.RowCount(), column, QStringLiteral("L%1").arg(s.b % 4));
            } else if (kind == 1) {
                if (table.UserColumnCount() == 0 || !table.ColumnHasValue(0))
                    break;
                table.RenameUserColumn(0, QStringLiteral("Batch %1").arg(s.a % 3));
            } else {
                if (table.UserColumnCount() == 0 || !table.ColumnHasValue(0))
                    break;
                for (qint32 r = 0; r < table.RowCount(); ++r)
                    table.SetUserCell(r, 0, UserVarTable::NoValue());
            }
            App().Session_Dirty(true);
            table.Save(App().DataGroupList()->GetAll_MainGraphs_Coll());
            App().DataGroupList()->ReCreateAllSeries();
            break;
        }
        case A::SelectGroup: {
            KeyedTabStrip& tabs = *m_Main->DataGroupTabs();
            if (tabs.Count() > 0)
                tabs.Select(1 + s.a % tabs.Count());
            break;
        }
        case A::SelectTab: {
            const auto group = m_Main->CurrentDataGroup();
            if (group && m_Main->DataGroupTabs()->SelectedIndex() > 1 && group->ObjectCount() > 0) {
                ChooseObject(s.a % group->ObjectCount());
            } else {
                KeyedTabStrip& tabs = *m_Main->OverviewTabs();
                tabs.Select(1 + s.a % tabs.Count());
            }
            break;
        }
        case A::TcTick: {
            ChooseOverview();
            KeyedTabStrip& tabs = *m_Main->OverviewTabs();
            tabs.Select(tabs.IndexOf(QStringLiteral("TIME_CONSOLIDATION")));
            ctrlTimeConsolidation& page = *m_Main->TimeConsolidationCtrl();
            TickListGrid& inst = *page.InstantaneousList();
            TickListGrid& timed = *page.TimedList();
            if (inst.Rows() > 0 && TickedRows(inst).isEmpty())
                emit inst.ToggleRequest(1 + s.a % inst.Rows());
            if (timed.Rows() > 0)
                emit timed.ToggleRequest(1 + s.b % timed.Rows());
            break;
        }
        case A::Report: {
            // On a main graph's tab: Create Report, then "Index Table" with
            // two or three of the columns the table options offer.
            const auto group = PickGroup(s.a);
            clsGraph* graph = group ? group->GetMainGraph() : nullptr;
            const qint32 at = graph ? ObjectIndexOf(*group, *graph) : -1;
            if (at < 0)
                break;
            ChooseGroup(group);
            ChooseObject(at);
            test::Item(m_Main, "mnuPopMainGraph_CreateReport")->trigger();
            CtrlReport& view = *m_Main->DataReportCtrl();
            if (!view.isVisible())
                break;
            SetModalRunner([&](QDialog& dialog) {
                auto* form = dynamic_cast<frmOptTable*>(&dialog);
                EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
                if (!form)
                    return static_cast<int>(QDialog::Rejected);
                dialog.show();
                auto* list = form->findChild<QListWidget*>(QStringLiteral("lstContents"));
                if (!list || list->count() < 2) {
                    form->CancelButton()->click();
                    return dialog.result();
                }
                for (qint32 k = 0; k < 2 + s.b % 2; ++k)
                    list->item((s.b + k * 5) % list->count())->setCheckState(Qt::Checked);
                // "Group rows like Series" unticked: a row per file.
                auto* grouped = form->findChild<QCheckBox*>(QStringLiteral("chkGroupRowsByGraphSeries"));
                if ((s.b / 8) % 2 == 1 && grouped && grouped->isEnabled() && grouped->isChecked())
                    grouped->click();
                qint32 ticked = 0;
                for (qint32 i = 0; i < list->count(); ++i)
                    ticked += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
                if (ticked < 2)
                    list->item(list->item(0)->checkState() == Qt::Checked ? 1 : 0)->setCheckState(Qt::Checked);
                form->OKButton()->click();
                return dialog.result();
            });
            view.chkReportIncludeIndexTable()->click();
            SetModalRunner({});
            break;
        }
        case A::CloseGroup:
            CloseGroupTab(s.a);
            break;
        case A::RenameGroup: {
            KeyedTabStrip& tabs = *m_Main->DataGroupTabs();
            if (tabs.Count() < 2)
                break;
            const qint32 index = 2 + s.a % (tabs.Count() - 1);
            test::ScopedPopupResponder popups;
            popups->Expect(QStringLiteral("Rename Tab"));
            m_Env.dialogs->ExpectInput(QStringLiteral("Named %1").arg(s.b % 5), true);
            QTabBar* bar = tabs.TabBar();
            QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(index - 1).center());
            break;
        }
        case A::SeriesOrder: {
            // The graph's object menu, "Change Series Order": one series
            // moved up, OK.
            const auto group = PickGroup(s.a);
            clsGraph* graph = group ? group->GetMainGraph() : nullptr;
            const qint32 at = graph ? ObjectIndexOf(*group, *graph) : -1;
            if (at < 0 || graph->SeriesList().count() < 2)
                break;
            ChooseGroup(group);
            ChooseObject(at);
            SetModalRunner([&](QDialog& dialog) {
                auto* form = dynamic_cast<frmSeriesOrder*>(&dialog);
                EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
                if (!form)
                    return static_cast<int>(QDialog::Rejected);
                dialog.show();
                QTreeWidget& list = *form->SeriesList();
                if (list.topLevelItemCount() >= 2) {
                    QTreeWidgetItem* item = list.topLevelItem(1 + s.b % (list.topLevelItemCount() - 1));
                    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
                    QTest::mouseClick(form->UpButton(), Qt::LeftButton);
                }
                form->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                return dialog.result();
            });
            ctrlGCanvas& canvas = m_Main->GCanvas()->Canvas();
            if (canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0))
                canvas.RunObjectMenuCommand({CanvasMenu::mnuOSeries_ChangeOrder, -1});
            SetModalRunner({});
            break;
        }
        case A::ImportStress: {
            const QString path = m_Files.Stresses[s.a % m_Files.Stresses.size()];
            if (!InSession(path)) {
                ASSERT_TRUE(Env::Import({path}));
            }
            break;
        }
        case A::HopperTick: {
            ChooseOverview();
            KeyedTabStrip& tabs = *m_Main->OverviewTabs();
            TickListGrid& grid = *m_Main->HopperDesignCtrl()->SeriesList();
            if (tabs.SelectedKey() != QLatin1String("HOPPER_DESIGN")) {
                tabs.Select(tabs.IndexOf(QStringLiteral("HOPPER_DESIGN")));
                // The ticks a choice of the tab leaves are the list's.
                m_HopperTicks = TickedIds(grid);
            }
            // Every test, or a few.
            const qint32 ticks = s.b % 3 == 0 ? grid.Rows() : 1 + s.b % 3;
            for (qint32 k = 0; k < ticks && grid.Rows() > 0; ++k) {
                const qint32 row = s.b % 3 == 0 ? 1 + k : 1 + (s.a + k * 3) % grid.Rows();
                if (row <= grid.Rows() && !grid.Ticked(row)) {
                    const qint32 id = grid.RowSeriesId(row);
                    emit grid.ToggleRequest(row);
                    m_HopperTicks.insert(id);
                }
            }
            break;
        }
        case A::UserGroupBehind: {
            // The other kind imported first, then the shear-cell test, when
            // not in the session yet.
            const QString other = CopyNamed(s.b % 2 == 0 ? "shear-cell-timed-4h" : "dynamic", s.a % 3);
            const QString shear = CopyNamed("shear-cell", (s.a / 3) % 3);
            if (other.isEmpty() || shear.isEmpty())
                break;
            for (const QString& path : {other, shear}) {
                if (!InSession(path)) {
                    ASSERT_TRUE(Env::Import({path}));
                }
            }
            clsStringList uids;
            for (const QString& path : {other, shear}) {
                for (const auto& file : SessionFiles()) {
                    if (file->DFNameFull() == path)
                        uids.AddStr(QString::number(file->UID()), true);
                }
            }
            std::shared_ptr<clsDataGroup> group;
            App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine %1").arg(++m_UserGroups), uids, group);
            if (!group)
                break;
            App().Session_Dirty(true);
            ChooseGroup(group);
            const auto groups = Groups();
            const qint32 at = static_cast<qint32>(groups.indexOf(group));
            // Manage Graph's averaging: "Translate Only".
            ManageGraph([](clsGraph& g) { g.AveragingMethod(2); }, at);
            break;
        }
        case A::UserGroupMixed: {
            // Wall-friction, compressibility and shear-cell tests, imported
            // when not in the session yet, in a new main graph.
            QStringList paths;
            for (const char* sample : {"wall-friction", "compressibility", "shear-cell"})
                paths << CopyNamed(sample, (s.a + paths.size()) % 3);
            if (s.b % 2 == 1)
                std::rotate(paths.begin(), paths.begin() + 2, paths.end());
            for (const QString& path : paths) {
                if (!path.isEmpty() && !InSession(path)) {
                    ASSERT_TRUE(Env::Import({path}));
                }
            }
            clsStringList uids;
            for (const QString& path : paths) {
                for (const auto& file : SessionFiles()) {
                    if (file->DFNameFull() == path)
                        uids.AddStr(QString::number(file->UID()), true);
                }
            }
            if (uids.count() < 2)
                break;
            std::shared_ptr<clsDataGroup> group;
            App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine %1").arg(++m_UserGroups), uids, group);
            if (!group)
                break;
            App().Session_Dirty(true);
            ChooseGroup(group);
            break;
        }
        case A::Save: {
            // File > Save: the session's file, or the first the user names.
            if (SessionFiles().isEmpty())
                break;
            UserSave();
            break;
        }
        case A::FromPeaks:
            Options([&](frmOptions& f) {
                Advanced(f);
                if (s.b % 3 != 1)
                    Choose(f, "cmbSC_PreShearsDerivedFrom", kFromPeaks);
                if (s.b % 3 != 0)
                    Choose(f, "cmbSC_ShearTestsDerivedFrom", kFromPeaks);
            });
            break;
        case A::ManageIndex:
            ManageIndex(s);
            break;
        case A::Reopen: {
            if (SessionFiles().isEmpty())
                break;
            UserSave();
            if (::testing::Test::HasFatalFailure())
                break;
            ASSERT_TRUE(m_Main->LoadSession(m_UserSaved));
            QApplication::processEvents();
            // The Hopper Design tests ticked as the opened session's page has them.
            m_HopperTicks = TickedIds(*m_Main->HopperDesignCtrl()->SeriesList());
            if (s.b % 2 == 1)
                CloseGroupTab(s.a);

            break;
        }
        case A::ImportFiles: {
            QStringList some;
            for (qsizetype f = 0; f < m_Files.Paths.size(); ++f) {
                if ((s.a >> f) & 1)
                    some << m_Files.Paths[f];
            }
            if (!some.isEmpty()) {
                ASSERT_TRUE(Env::Import(some));
            }
            break;
        }
        case A::SetLot:
            if (s.a < m_Files.Paths.size())
                SetLot(m_Files.Paths[s.a], kLotValues[static_cast<size_t>(s.b) % std::size(kLotValues)]);
            break;
        case A::TcTickAll: {
            ChooseOverview();
            KeyedTabStrip& tabs = *m_Main->OverviewTabs();
            tabs.Select(tabs.IndexOf(QStringLiteral("TIME_CONSOLIDATION")));
            ctrlTimeConsolidation& page = *m_Main->TimeConsolidationCtrl();
            for (TickListGrid* list : {page.InstantaneousList(), page.TimedList()}) {
                for (qint32 r = 1; r <= list->Rows(); ++r) {
                    if (!list->Ticked(r))
                        emit list->ToggleRequest(r);
                }
            }
            break;
        }
        case A::Check:
        case A::CheckFresh:
            break;
        }
    }

    // Tools > Edit Data File User Variables: the value typed into the file's
    // "Lot" cell (a click on "[Add New]" named "Lot" first where the column
    // is not there), then Save & Close.
    void SetLot(const QString& path, const QString& value)
    {
        if (!InSession(path))
            return;
        const QString fileName = QFileInfo(path).fileName();
        bool typed = false;
        SetModalRunner([&](QDialog& dialog) {
            auto* form = dynamic_cast<frmEditDFUserVars*>(&dialog);
            EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
            if (!form)
                return static_cast<int>(QDialog::Rejected);
            dialog.show();
            KeyedGrid& grid = *form->Grid();
            const auto lotColumn = [&] {
                for (qint32 c = 1; c <= grid.Columns(); ++c) {
                    if (grid.ColumnKey(c).startsWith(QLatin1String("var_"))
                        && grid.ColumnHeader(c).compare(QLatin1String("Lot"), Qt::CaseInsensitive) == 0)
                        return c;
                }
                return -1;
            };
            qint32 column = lotColumn();
            if (column < 0) {
                m_Env.dialogs->ExpectInput(QStringLiteral("Lot"), true);
                emit grid.HeaderClick(grid.ColumnIndex(QStringLiteral("addnewcol")), Qt::LeftButton);
                column = lotColumn();
            }
            for (qint32 r = 1; r <= grid.Rows() && column > 0 && !typed; ++r) {
                for (qint32 c = 1; c < column && !typed; ++c) {
                    const QString text = grid.CellText(r, c).toString();
                    if (text == fileName || text == path || text == QFileInfo(path).completeBaseName()) {
                        typed = true;
                        grid.SetCurrentCell(r, column);
                        // The first key opens the cell's edit box, which takes the rest.
                        QTest::keyClicks(&grid, value.left(1));
                        QTest::keyClicks(form->EditBox(), value.mid(1));
                        QTest::keyClick(form->EditBox(), Qt::Key_Return);
                    }
                }
            }
            form->SaveButton()->click();
            return dialog.result();
        });
        test::Item(m_Main, "mnuToolsEditDFUserVariables")->trigger();
        SetModalRunner({});
        EXPECT_TRUE(typed) << "no Lot cell of " << fileName.toStdString();
    }

    // A group's tab closed from its close button, the question answered Yes.
    void CloseGroupTab(qint32 a)
    {
        KeyedTabStrip& tabs = *m_Main->DataGroupTabs();
        if (tabs.Count() < 2)
            return;
        const qint32 index = 2 + a % (tabs.Count() - 1);
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("following graph?"), vbYes);
        emit tabs.TabBar()->tabCloseRequested(index - 1);
    }

    // On a group's Index Graphs tab: Manage Index Graphs with one index
    // ticked (the Create button, or the Menu's "Create Index Graphs" where
    // graphs are made already), or from a graph's pop-up its own Manage Index
    // Graph with one index's tick turned; the bars grouped by index or by
    // series, and their series from the main graph, user defined, or left as
    // the dialog shows them; OK. Then File > Save, before the tab is drawn
    // again.
    void ManageIndex(const Step& s)
    {
        const auto group = PickGroup(s.a);
        if (!group)
            return;
        qint32 at = -1;
        for (qint32 i = 0; i < group->ObjectCount() && at < 0; ++i) {
            const auto object = group->Object(i);
            if (object && object->ObjectType() == clsDataGroupObject::TypeIndexList && object->IndexListObject())
                at = i;
        }
        if (at < 0)
            return;
        ChooseGroup(group);
        ChooseObject(at);
        clsIndexList& list = *group->Object(at)->IndexListObject();
        ctrlIndexGraphs& view = *m_Main->IndexGraphsCtrl();
        const bool ofOneGraph = list.IndexGraphCount() > 0 && s.b % 2 == 1;
        bool answered = false;
        // A graph of that index made already is made again.
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("already exists"), vbYes);
        SetModalRunner([&](QDialog& dialog) {
            auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
            EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
            if (!form)
                return static_cast<int>(QDialog::Rejected);
            QListWidget& items = *form->lstEquations();
            if (items.count() == 0) {
                dialog.reject();
                return dialog.result();
            }
            const qint32 chosen = (s.b / 2) % items.count();
            for (qint32 i = 0; i < items.count(); ++i) {
                QListWidgetItem* item = items.item(i);
                if (ofOneGraph && i == chosen)
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                else if (!ofOneGraph)
                    item->setCheckState(i == chosen ? Qt::Checked : Qt::Unchecked);
            }
            // The bars grouped by index or by series.
            if (QRadioButton* groupBy = form->optGroupBy((s.a / 3) % 2); groupBy && groupBy->isEnabled())
                groupBy->click();
            // The bars' series as the dialog shows them, from the main graph,
            // or defined by the user (by what the drop-down shows).
            if (const qint32 seriesBy = (s.b / 4) % 3; seriesBy > 0) {
                if (QRadioButton* option = form->optSeriesDefniedBy(seriesBy - 1); option && option->isEnabled())
                    option->click();
            }
            answered = true;
            form->cmdOK()->click();
            return dialog.result();
        });
        if (ofOneGraph) {
            // The thumbnails show: a graph opened alone goes back to them first.
            if (list.CurrentMode() != 0)
                view.cmdMin()->click();
            const qint32 graph = (s.a / 7) % list.IndexGraphCount();
            if (ctrlGCanvasWidget* thumb = view.ThumbCanvas(graph)) {
                test::ScopedPopupResponder popups;
                popups->Expect(QStringLiteral("mnuZoomed_ManageGraph"));
                emit thumb->Canvas().MouseDown(2, 0, 0.0F, 0.0F);
            }
        } else if (list.IndexGraphCount() == 0) {
            view.cmdCreateIndexGraphs()->click();
        } else {
            test::ScopedPopupResponder popups;
            popups->Expect(QStringLiteral("mnuCreateIndexGraphs"));
            view.cmdMenu()->click();
        }
        SetModalRunner({});
        if (!answered)
            return;
        UserSave();
    }

    // File > Save: the session's own file. While the session stays unchanged
    // and the options are those of the save, what it wrote is what the window
    // must show, whether or not a drawing came after it.
    void UserSave()
    {
        QString path = m_Env.dir.filePath(QStringLiteral("mine.sv4"));
        m_UserSaved.clear();
        ASSERT_TRUE(m_Main->SaveSessionFile(path, false));
        m_UserSaved = path;
        m_UserSavedOptions = ProgramOptions();
    }

    // The program's options and fit order, as the reference program takes them.
    static QList<qint32> ProgramOptions()
    {
        const clsApplicationOptions& o = App().Opts();
        return {o.Display_UnitsDisplayType(), o.Display_UnitsBulkDensity(), o.StandardDevMode(),
                o.IndexOverview_ErrorMode(),  o.SC_PS_DerivedFrom(),        o.SC_ST_DerivedFrom(),
                o.SC_PR_DerivedFrom(),        o.WF_DerivedFrom(),
                o.SC_ShowAdvancedShearOptions() ? 1 : 0, gShearCellFitOrder};
    }

    // How a check reads a window: as it stands (the window under test), as
    // the session shows when it is opened in a program of its own, or as
    // that opened session shows once everything in it is worked out whole.
    enum class Read { AsItStands, OpenedFresh, Whole };

    // The tests ticked on the overview's pages, by their rows' texts: the
    // page's own, not the session file's, so the session opened apart is
    // ticked as the user ticked the window's.
    struct Ticks {
        QStringList Instantaneous;
        QStringList Timed;
        QStringList Hopper;
    };

    // What the user sees, section by section, each under a key that places
    // it alike whatever order it was read in: what is in front is read
    // first, the rest as the user's next choices show it.
    using Sections = std::map<QString, QStringList>;

    static QStringList Flatten(const Sections& parts)
    {
        QStringList lines;
        for (const auto& [key, part] : parts)
            lines << part;
        return lines;
    }

    // What the user sees, read in the order that lets nothing the check does
    // hide a lag: first what is in front as it stands (the object of the
    // group's tab, or the overview's page); then everything the user reads
    // without a graph being drawn: the overview's pages as a click on the
    // Overview shows them, with what their exports write, both overviews as
    // their tabs show them, and what Export Session Data writes. Then
    // `beforeDrawing` runs (the check saves the session there: nothing it
    // draws reaches what it saves). Only then each group's values tables,
    // reports, graphs and index graphs, each as a choice of its tab shows and
    // draws it: a drawing may move what later readings show, as it does for
    // the user, so whatever could lag it was read before it. Read as it
    // stands, the window is left with the tabs in front that were.
    QStringList Shown(Read read, Ticks& ticks, const std::function<void()>& beforeDrawing = {})
    {
        Sections parts;
        // Only the window under test has something in front that the user
        // finds as it stands.
        const std::shared_ptr<clsDataGroup> frontGroup =
            read == Read::AsItStands && m_Main->DataGroupTabs()->SelectedIndex() > 1 ? m_Main->CurrentDataGroup()
                                                                                      : nullptr;
        const clsDataGroup::ObjectPtr frontObject = frontGroup ? frontGroup->CurrentObject() : nullptr;
        const qint32 frontObjectIndex = frontGroup ? frontGroup->CurrentObjectIndex() : -1;
        if (frontObject) {
            // As the screen shows it: what waits to be drawn is drawn, as
            // the window paints itself, and nothing else.
            QApplication::processEvents();
            ObjectLines(*frontGroup, frontObjectIndex, parts);
        }
        PageLines(read, ticks, parts);
        SessionExportLines(parts[QStringLiteral("g export")]);
        ReadBooks();
        if (beforeDrawing)
            beforeDrawing();
        for (const qint32 kind : {clsDataGroupObject::TypeTable, clsDataGroupObject::TypeReport,
                                  clsDataGroupObject::TypeGraph, clsDataGroupObject::TypeIndexList}) {
            for (const auto& group : Groups()) {
                for (qint32 o = 0; o < group->ObjectCount(); ++o) {
                    const auto object = group->Object(o);
                    if (!object || object->ObjectType() != kind || object == frontObject)
                        continue;
                    // Its group's tab and its own, as clicks choose them.
                    ChooseGroup(group);
                    ChooseObject(o);
                    QApplication::processEvents();
                    ObjectLines(*group, o, parts);
                }
            }
        }
        if (read == Read::AsItStands) {
            // Back to what was in front, as the user goes back.
            if (frontGroup) {
                ChooseGroup(frontGroup);
                if (frontObjectIndex >= 0 && m_Main->CurrentDataGroup() == frontGroup)
                    ChooseObject(frontObjectIndex);
            } else {
                ChooseOverview();
            }
            QApplication::processEvents();
        }
        return Flatten(parts);
    }

    // A group's object as its view shows it now: a graph with its page's
    // tables, an index list's graphs, a report with the value table it shows
    // and prints, a values table.
    void ObjectLines(const clsDataGroup& group, qint32 index, Sections& parts)
    {
        const auto object = group.Object(index);
        if (!object)
            return;
        const auto groups = Groups();
        qsizetype g = 0;
        while (g < groups.size() && groups[g].get() != &group)
            ++g;
        const QString name =
            QStringLiteral("group %1 (%2) object %3").arg(g).arg(group.DataGroupName()).arg(index);
        switch (object->ObjectType()) {
        case clsDataGroupObject::TypeGraph:
            if (object->Graph()) {
                m_Main->GCanvas()->repaint();
                GraphLines(name, *object->Graph(), parts[QStringLiteral("a ") + name]);
                test::ReadDrawnPoints(name, *object->Graph(), &m_Main->GCanvas()->Canvas(), m_Drawn);
            }
            break;
        case clsDataGroupObject::TypeIndexList:
            if (clsIndexList* list = object->IndexListObject()) {
                m_Main->IndexGraphsCtrl()->repaint();
                for (qint32 i = 0; i < list->IndexGraphCount(); ++i) {
                    if (const auto graph = list->IndexGraph(i)) {
                        const QString graphName = name + QStringLiteral(" index graph %1").arg(i);
                        GraphLines(graphName, *graph, parts[QStringLiteral("a ") + graphName], true);
                        test::ReadDrawnPoints(graphName, *graph, nullptr, m_Drawn);
                    }
                }
            }
            break;
        case clsDataGroupObject::TypeReport:
            if (auto* report = dynamic_cast<clsDataReport*>(object->Report().get())) {
                m_Main->DataReportCtrl()->repaint();
                ReportLines(name + QStringLiteral(" report"), *report, parts[QStringLiteral("b ") + name]);
                if (const std::shared_ptr<clsGraph> graph = report->Graph())
                    test::ReadDrawnPoints(name + QStringLiteral(" report"), *graph, nullptr, m_Drawn);
            }
            break;
        case clsDataGroupObject::TypeTable:
            GridLines(name + QStringLiteral(" values table"), *m_Main->SeriesIndexTableGrid(), false,
                      parts[QStringLiteral("b ") + name]);
            break;
        default:
            break;
        }
    }

    // A report as its view shows it, with the value table it shows and prints.
    static void ReportLines(const QString& name, clsDataReport& report, QStringList& lines)
    {
        lines << name + QStringLiteral(" shows its table ") + QString::number(report.ShowTable());
        const std::shared_ptr<clsGraphTable> table = report.Table();
        if (!report.ShowTable() || !table)
            return;
        lines << name + QStringLiteral(" table: %1 x %2").arg(table->CellRows()).arg(table->CellCols());
        for (qint32 r = 0; r < table->CellRows(); ++r) {
            QStringList cells;
            for (qint32 c = 0; c < table->CellCols(); ++c) {
                const std::shared_ptr<clsGraphLabel> cell = table->Cell(r, c);
                cells << (cell && cell->Text() ? cell->Text()->Value() : QStringLiteral("(none)"));
            }
            lines << name + QStringLiteral(" table row %1: ").arg(r) + cells.join(u'|');
        }
    }

    // The series ids of the Hopper Design rows ticked.
    static QSet<qint32> TickedIds(const TickListGrid& grid)
    {
        QSet<qint32> ids;
        for (qint32 r = 1; r <= grid.Rows(); ++r) {
            if (grid.Ticked(r))
                ids.insert(grid.RowSeriesId(r));
        }
        return ids;
    }

    // The overview's pages as the user finds them: the Time Consolidation
    // and Hopper Design pages with what their exports write, the file and
    // the index overview. Read as it stands, the page in front of the
    // overview is read as a click on the "Overview" group tab shows it; the
    // others as a choice of their own tabs shows them. Read otherwise (the
    // session opened in a program of its own), each page is read as its tab
    // shows it, with the tests ticked that the user ticked. The page in front
    // stays in front.
    void PageLines(Read read, Ticks& ticks, Sections& parts)
    {
        static const QString kTc = QStringLiteral("TIME_CONSOLIDATION");
        static const QString kHopper = QStringLiteral("HOPPER_DESIGN");
        static const QString kFiles = QStringLiteral("OVERVIEW_FILE");
        static const QString kIndex = QStringLiteral("OVERVIEW_INDEX");
        KeyedTabStrip& overview = *m_Main->OverviewTabs();
        const QString front = overview.SelectedKey();
        if (m_Main->DataGroupTabs()->SelectedIndex() != 1)
            ChooseOverview();
        QApplication::processEvents();
        QStringList keys{kTc, kHopper, kFiles, kIndex};
        if (keys.removeOne(front))
            keys.prepend(front);
        for (const QString& key : keys) {
            const bool page = key == kTc || key == kHopper;
            if (read != Read::AsItStands || key != front) {
                if (key == front && page) {
                    // Its tab chosen again.
                    if (key == kTc)
                        m_Main->TimeConsolidationCtrl()->UpdateTimerConsolidation();
                    else
                        m_Main->HopperDesignCtrl()->UpdateShearAnalysis();
                } else if (key != front) {
                    overview.Select(overview.IndexOf(key));
                    // The ticks a choice of the tab leaves are the list's.
                    if (key == kHopper && read == Read::AsItStands)
                        m_HopperTicks = TickedIds(*m_Main->HopperDesignCtrl()->SeriesList());
                }
                if (read != Read::AsItStands && page) {
                    if (key == kTc) {
                        TickRows(*m_Main->TimeConsolidationCtrl()->InstantaneousList(), ticks.Instantaneous);
                        TickRows(*m_Main->TimeConsolidationCtrl()->TimedList(), ticks.Timed);
                    } else {
                        TickRows(*m_Main->HopperDesignCtrl()->SeriesList(), ticks.Hopper);
                    }
                }
            }
            QApplication::processEvents();
            if (key == kFiles) {
                GridLines(QStringLiteral("file overview"), *m_Main->FileOverviewGrid(), true,
                          parts[QStringLiteral("c file")]);
            } else if (key == kIndex) {
                GridLines(QStringLiteral("index overview"), *m_Main->IndexOverviewGrid(), true,
                          parts[QStringLiteral("c index")], {2, 3});
            } else if (key == kTc) {
                QStringList& lines = parts[QStringLiteral("e time consolidation")];
                ctrlTimeConsolidation& tc = *m_Main->TimeConsolidationCtrl();
                if (tc.isVisible())
                    tc.repaint();
                TimeConsolidationLines(QStringLiteral("time consolidation"), tc, lines);
                TimeConsolidationExportLines(lines);
                if (read == Read::AsItStands) {
                    ticks.Instantaneous = TickedRows(*tc.InstantaneousList());
                    ticks.Timed = TickedRows(*tc.TimedList());
                }
            } else {
                QStringList& lines = parts[QStringLiteral("f hopper design")];
                ctrlShearCellAnalysis& hopper = *m_Main->HopperDesignCtrl();
                if (hopper.isVisible())
                    hopper.repaint();
                if (read == Read::AsItStands) {
                    // The tests the user ticked, wherever their rows stand
                    // now: an import or a removal takes none of them away.
                    const TickListGrid& grid = *hopper.SeriesList();
                    const QStringList identities = RowIdentities(grid);
                    ticks.Hopper.clear();
                    for (qint32 r = 1; r <= grid.Rows(); ++r) {
                        if (m_HopperTicks.contains(grid.RowSeriesId(r)))
                            ticks.Hopper << identities.at(r - 1);
                    }
                }
                HopperLines(QStringLiteral("hopper design"), hopper, lines);
                HopperExportLines(hopper, lines);
            }
        }
        if (!front.isEmpty() && overview.SelectedKey() != front) {
            overview.Select(overview.IndexOf(front));
            if (front == kHopper && read == Read::AsItStands)
                m_HopperTicks = TickedIds(*m_Main->HopperDesignCtrl()->SeriesList());
        }
    }

    // "Export Data to Excel" of the Time Consolidation page, read back.
    void TimeConsolidationExportLines(QStringList& lines)
    {
        const QString name = QStringLiteral("time consolidation export");
        QAction* exportTable = m_Main->TimeConsolidationCtrl()->ExportDataToExcelAction();
        if (!exportTable->isEnabled()) {
            lines << name + QStringLiteral(" offered 0");
            return;
        }
        test::ScopedExportCapture capture;
        // A table without rows is answered with a message, which is read too.
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QString(), vbOK);
        exportTable->trigger();
        for (const auto& box : boxes->ShownBoxes())
            lines << name + QStringLiteral(" says ") + box.prompt;
        // The workbook as a spreadsheet program reads it: each cell's value.
        lines << name + QStringLiteral(" opened ") + QString::number(capture.Opened().size());
        KeepBook(capture, name, {QStringLiteral("Sheet1")}, lines);
    }

    // The workbooks the exports of one reading saved, read back together
    // once the pages and exports are read (one request to the run's
    // spreadsheet reader).
    struct Book {
        QString Path;
        QString Name;
        QStringList Sheets; // empty: every sheet
        QStringList* Lines;
    };
    void KeepBook(const test::ScopedExportCapture& capture, const QString& name, const QStringList& sheets,
                  QStringList& lines)
    {
        if (capture.Opened().isEmpty())
            return;
        const QString path = m_Env.dir.filePath(QStringLiteral("book%1.xlsx").arg(m_Books.size()));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(capture.Opened().last(), path));
        m_Books.push_back({path, name, sheets, &lines});
    }
    void ReadBooks()
    {
        if (m_Books.empty())
            return;
        QStringList paths;
        for (const Book& book : m_Books)
            paths << book.Path;
        QElapsedTimer clock;
        clock.start();
        const QByteArray out = m_BookReader.Read(paths);
        m_Counts.BooksMs += clock.elapsed();
        for (const QByteArray& line : out.split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() != 4)
                continue;
            const Book& book = m_Books[static_cast<size_t>(fields[0].toInt())];
            const QString sheet = QString::fromUtf8(fields[1]);
            if (!book.Sheets.isEmpty() && !book.Sheets.contains(sheet))
                continue;
            *book.Lines << book.Name + u' ' + sheet + u'!' + QString::fromUtf8(fields[2]) + QStringLiteral(": ")
                               + QString::fromUtf8(fields[3]);
        }
        for (const Book& book : m_Books)
            QFile::remove(book.Path);
        m_Books.clear();
    }

    // The Hopper Design page's "Create Workbook", made from the program's
    // template and read back as a spreadsheet program reads it: the design
    // sheet's three blocks and the file tables (the summary holds the time
    // it was made).
    void HopperExportLines(ctrlShearCellAnalysis& page, QStringList& lines)
    {
        const QString name = QStringLiteral("hopper design export");
        if (!page.CreateButton()->isEnabled()) {
            lines << name + QStringLiteral(" made 0");
            return;
        }
        test::ScopedExportCapture capture;
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QString(), vbOK);
        page.CreateButton()->click();
        lines << name + QStringLiteral(" made ") + QString::number(capture.Opened().size())
              << name + QStringLiteral(" messages ") + QString::number(boxes->ShownBoxes().size());
        KeepBook(capture, name, {QStringLiteral("Design"), QStringLiteral("Files")}, lines);
    }

    // Tools > Export Session Data with the program's export macros: every
    // file of the session, each cell of the workbook written.
    void SessionExportLines(QStringList& lines)
    {
        const QString name = QStringLiteral("session export");
        QAction* item = test::Item(m_Main, "mnuToolsExportSessionData");
        if (!item || !item->isVisible() || !item->isEnabled() || SessionFiles().isEmpty()) {
            lines << name + QStringLiteral(" offered 0");
            return;
        }
        test::ScopedExportCapture capture;
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QString(), vbOK);
        SetModalRunner([&](QDialog& dialog) {
            auto* form = dynamic_cast<frmDataExport*>(&dialog);
            EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
            if (!form)
                return static_cast<int>(QDialog::Rejected);
            form->show();
            QTest::mouseClick(form->cmdExport(), Qt::LeftButton);
            return form->result();
        });
        item->trigger();
        SetModalRunner({});
        for (const auto& box : boxes->ShownBoxes())
            lines << name + QStringLiteral(" says ") + box.prompt;
        lines << name + QStringLiteral(" opened ") + QString::number(capture.Opened().size());
        KeepBook(capture, name, {}, lines);
    }

    // The opened session worked out whole: every shear-cell series fitted
    // again, every graph's points, page tables and report tables worked out
    // again, both overviews refilled, the pages made anew with the tests
    // ticked that the user ticked.
    QStringList Whole(Ticks& ticks)
    {
        ForEachGraph([](const QString&, clsGraph& graph, bool) { graph.HandleNewPoints(); });
        ForEachGraph([](const QString&, clsGraph& graph, bool) {
            if (graph.AnalysisTypeID() == kShearCellType && graph.GraphDrawType() == 1) {
                for (const auto& series : graph.SeriesList().SeriesCollection())
                    series->SC_ReCalculate();
            }
        });
        ForEachGraph([](const QString&, clsGraph& graph, bool) {
            graph.HandleNewPoints();
            graph.NewPointsHandled();
            for (qint32 v = 0; v < graph.VectorCount(); ++v) {
                if (auto* table = dynamic_cast<clsGraphTable*>(graph.VectorObject(v).get()))
                    table->RequireGraphUpdate(true);
            }
        });
        for (const auto& group : Groups()) {
            for (const auto& object : group->Objects()) {
                if (!object || object->ObjectType() != clsDataGroupObject::TypeReport)
                    continue;
                if (auto* report = dynamic_cast<clsDataReport*>(object->Report().get()); report && report->Table())
                    report->Table()->RequireGraphUpdate(true);
            }
        }
        DrawEveryGraph();
        FillFileOverviewGrid(*m_Main->FileOverviewGrid(), App().DataFileList()->FileCollection());
        m_Main->ResetIndexOverviewGrid();
        m_Main->PopulateIndexOverview(false, true);
        return Shown(Read::Whole, ticks);
    }

    QString Compare(const QStringList& shown, const QStringList& reference, const QString& what)
    {
        return CompareLines(shown, reference, what, m_Counts);
    }

    // What Export Session Data wrote of a file's shear-cell results, against
    // the results its series shows on the graph: the value, or a text where
    // the graph has none. A file whose series disagree among the graphs
    // (another averaging, another fit) is passed over.
    // The cells Export Session Data wrote, as read back: "F4" -> text.
    static QMap<QString, QString> ExportCells(const QStringList& shown)
    {
        static const QString kPrefix = QStringLiteral("session export Exported Data!");
        QMap<QString, QString> cells;
        for (const QString& line : shown) {
            if (!line.startsWith(kPrefix))
                continue;
            const QString rest = line.mid(kPrefix.size());
            const qsizetype colon = rest.indexOf(QStringLiteral(": "));
            QString value = rest.mid(colon + 2);
            if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"'))
                value = value.mid(1, value.size() - 2);
            cells.insert(rest.left(colon), value);
        }
        return cells;
    }

    // The split bulk density of a test, as the Time Consolidation page shows
    // it (CBD) and as Export Session Data writes it for the test's file: both
    // the same number, or neither a number. A row whose series is named after
    // no exported file (series by another choice, or renamed) is passed over.
    static QString ReadersOfSplitDensityAgree(const QStringList& shown)
    {
        const QMap<QString, QString> cells = ExportCells(shown);
        if (cells.isEmpty())
            return QString();
        // The exported files' rows by name, and the first column of each
        // "Bulk Density" header that holds a cell in a row.
        QHash<QString, QString> rowOf;
        QStringList densityColumns;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            const QString column = it.key().section(QRegularExpression(QStringLiteral("\\d")), 0, 0);
            const qint32 row = it.key().mid(column.size()).toInt();
            if (column == QLatin1String("A") && row >= 3)
                rowOf.insert(it.value(), it.key().mid(1));
            if (row == 2 && it.value().startsWith(QLatin1String("Bulk Density")))
                densityColumns << column;
        }
        // The page's results rows: each row's cells by header.
        static const QString kPrefix = QStringLiteral("time consolidation results|row ");
        QMap<QString, QHash<QString, QString>> rows;
        QHash<QString, qsizetype> lineOf;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (!shown[i].startsWith(kPrefix))
                continue;
            const QStringList f = shown[i].split(u'|');
            if (f.size() < 6)
                continue;
            rows[f[1]].insert(f[3], f[4]);
            if (f[3].startsWith(QLatin1String("CBD, ")))
                lineOf.insert(f[1], i);
        }
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const QString row = rowOf.value(it.value().value(QStringLiteral("Series Name")));
            if (row.isEmpty() || !lineOf.contains(it.key()))
                continue;
            QString written;
            for (const QString& column : densityColumns) {
                if (cells.contains(column + row)) {
                    written = cells.value(column + row);
                    break;
                }
            }
            QString page;
            for (auto cell = it.value().cbegin(); cell != it.value().cend(); ++cell) {
                if (cell.key().startsWith(QLatin1String("CBD, ")))
                    page = cell.value();
            }
            bool pageNumber = false;
            bool writtenNumber = false;
            const double pageValue = page.toDouble(&pageNumber);
            const double writtenValue = written.toDouble(&writtenNumber);
            // The page shows three significant figures.
            const bool agree = pageNumber ? writtenNumber
                                                && std::abs(pageValue - writtenValue)
                                                       <= 0.005 * std::max(std::abs(writtenValue), 1e-30)
                                          : !writtenNumber;
            if (!agree) {
                const qsizetype at = lineOf.value(it.key());
                return QStringLiteral("readers disagree, line %1:\n  shown: %2\n  readers disagree: Export Session "
                                      "Data writes \"%3\" for the same file")
                    .arg(at)
                    .arg(shown[at], written);
            }
        }
        return QString();
    }

    QString ExportAgainstSeries(const QStringList& shown)
    {
        const QMap<QString, QString> cells = ExportCells(shown);
        if (cells.isEmpty())
            return QString();
        // The results of each file as the series that worked them out shows
        // them: the file's series in the main graph of its own (automatic)
        // shear-cell group, whatever other files it holds, which is the series
        // the overview reads too. A user group's series of the same file is
        // another working out, and not what the export reads.
        struct Results {
            bool Known = false;
            bool Agree = true;
            QList<std::optional<double>> Values;
        };
        QHash<QString, Results> byFile;
        for (const auto& group : Groups()) {
            clsGraph* graph = group->GetMainGraph();
            if (group->IsUser() || !graph || graph->AnalysisTypeID() != kShearCellType
                || graph->GraphDrawType() != 1)
                continue;
            for (const auto& series : graph->SeriesList().SeriesCollection()) {
                QSet<const clsDataFile*> files;
                for (const auto& point : series->PointCollection()) {
                    for (const auto& dataPoint : point->DataPointCollection()) {
                        if (dataPoint->DataFile())
                            files.insert(dataPoint->DataFile());
                    }
                }
                if (files.isEmpty())
                    continue;
                const clsSeries& r = *series;
                const auto value = [](bool ok, float v) { return ok ? std::optional<double>(v) : std::nullopt; };
                const QList<std::optional<double>> values{value(r.SCFitOK(), r.Cohesion()), value(r.UYS_OK(), r.UYS()),
                                                          value(r.MPS_OK(), r.MPS()), value(r.MCS_OK(), r.MCS()),
                                                          value(r.FF_OK(), r.FF())};
                for (const clsDataFile* file : std::as_const(files)) {
                    Results& known = byFile[QFileInfo(file->DFNameFull()).completeBaseName()];
                    if (known.Known && known.Values != values)
                        known.Agree = false;
                    known.Known = true;
                    known.Values = values;
                }
            }
        }
        static const char* const kHeaders[] = {"Cohesion", "UYS", "MPS", "MCS", "FF"};
        QHash<QString, QString> columnOf; // header -> column letters
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            const QString column = it.key().section(QRegularExpression(QStringLiteral("\\d")), 0, 0);
            if (it.key().mid(column.size()) != QLatin1String("2"))
                continue;
            const QString header = it.value().section(u',', 0, 0).trimmed();
            if (!columnOf.contains(header))
                columnOf.insert(header, column);
        }
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            if (!it.key().startsWith(u'A') || it.key().mid(1).toInt() < 3)
                continue;
            const Results known = byFile.value(it.value());
            if (!known.Known || !known.Agree)
                continue;
            const QString row = it.key().mid(1);
            for (qsizetype h = 0; h < std::ssize(kHeaders); ++h) {
                const QString column = columnOf.value(QLatin1String(kHeaders[h]));
                if (column.isEmpty() || !cells.contains(column + row))
                    continue;
                const QString written = cells.value(column + row);
                bool number = false;
                const double value = written.toDouble(&number);
                const std::optional<double> shownValue = known.Values[h];
                const bool agrees = shownValue ? number && std::abs(value - *shownValue) <= 1e-5 * std::max(1.0, std::abs(*shownValue))
                                               : !number;
                if (!agrees)
                    return QStringLiteral("session export against the graph, %1 of %2:\n  written: %3\n  the graph shows: %4")
                        .arg(QLatin1String(kHeaders[h]), it.value(), written,
                             shownValue ? QString::number(*shownValue, 'g', 9) : QStringLiteral("no value"));
            }
        }
        return QString();
    }

    // The window is read as it stands; what it is compared with is worked
    // out apart from it: the session is saved as the user's Save saves it
    // and opened in a program of its own, as the user's next start opens it,
    // read as it opens, then worked out whole (a session with no file, which
    // cannot be saved, is a program just started). The window goes on with
    // its own session.
    QString CheckNow(bool fresh)
    {
        ++m_Counts.Checks;
        m_Drawn = test::DrawnPoints();
        QElapsedTimer clock;
        clock.start();
        Ticks ticks;
        ReferenceRequest request;
        bool saved = true;
        // Saved before the check draws anything: what the user's save writes
        // now, whether or not a drawing came first.
        const QStringList shown = Shown(Read::AsItStands, ticks, [&] {
            if (SessionFiles().isEmpty())
                return;
            request.Session = m_Env.dir.filePath(QStringLiteral("checked.sv4"));
            if (!m_UserSaved.isEmpty() && !App().Session_Dirty() && m_UserSavedOptions == ProgramOptions()) {
                // The user's own save, nothing changed since.
                QFile::remove(request.Session);
                saved = QFile::copy(m_UserSaved, request.Session);
                ++m_Counts.UserSaves;
                return;
            }
            // A save of the check's own: the user's file is no longer the
            // session's last save.
            m_UserSaved.clear();
            QString saveAs = request.Session;
            saved = m_Main->SaveSessionFile(saveAs, false);
        });
        if (!saved)
            return QStringLiteral("the session could not be saved");
        request.Options = ProgramOptions();
        request.Instantaneous = ticks.Instantaneous;
        request.Timed = ticks.Timed;
        request.Hopper = ticks.Hopper;
        request.Fresh = fresh;
        request.HopperTemplate = m_Files.HopperTemplate;
        if (fresh)
            ++m_Counts.FreshLoads;
        ReferenceAnswer answer;
        m_Counts.ReadMs += clock.elapsed();
        clock.restart();
        const bool worked = m_Reference->Work(request, answer);
        m_Counts.ReferenceMs += clock.elapsed();
        if (!worked)
            return QStringLiteral("the reference program gave no answer: ") + answer.Error;
        if (!answer.Error.isEmpty())
            return QStringLiteral("the reference program: ") + answer.Error;
        if (const QString dump = qEnvironmentVariable("SORVALA_FRESH_DUMP"); !dump.isEmpty()) {
            // What each side read, for a look at a difference.
            const auto write = [&](const QString& name, const QStringList& lines) {
                QFile file(QDir(dump).filePath(QStringLiteral("check%1-%2.txt").arg(m_Counts.Checks).arg(name)));
                if (file.open(QIODevice::WriteOnly))
                    file.write(lines.join(u'\n').toUtf8());
            };
            write(QStringLiteral("shown"), shown);
            write(QStringLiteral("whole"), answer.Whole);
            write(QStringLiteral("opened"), answer.Opened);
        }
        QString difference = Compare(shown, answer.Whole, QStringLiteral("worked out whole"));
        if (difference.isEmpty() && fresh)
            difference = Compare(shown, answer.Opened, QStringLiteral("opened fresh"));
        if (difference.isEmpty() && !LeftOut(QStringLiteral("ExportAgainstGraph")))
            difference = ExportAgainstSeries(shown);
        if (difference.isEmpty() && !LeftOut(QStringLiteral("Unmeasured")))
            difference = UnmeasuredShown(shown, ShearCellSeries());
        if (difference.isEmpty() && !LeftOut(QStringLiteral("ReadersAgree")))
            difference = ReadersOfSplitDensityAgree(shown);
        if (difference.isEmpty() && !LeftOut(QStringLiteral("Sources")))
            difference = GraphsReadTheOptionsSources();
        // Whatever the comparisons say, no graph the check read drew a point
        // that is not available.
        m_Counts.Unavailable += static_cast<quint64>(m_Drawn.Unavailable);
        if (difference.isEmpty() && !LeftOut(QStringLiteral("Drawn")) && !m_Drawn.Drawn.isEmpty())
            difference = QStringLiteral("drawn, not available:\n  ") + m_Drawn.Drawn.mid(0, 5).join(QStringLiteral("\n  "));
        return difference;
    }

    // Each shear-cell main graph (of instantaneous or of timed tests) plots
    // the stress pair of the shear test points' source the options name, and
    // each wall-friction main graph that of its own source, as the graph of
    // a group made now would: the same files under the same options give the
    // same numbers, whether the source was chosen before or after they came.
    // A graph on another X or Y than a source's pair (the user's Manage Graph
    // choice) is passed over.
    QString GraphsReadTheOptionsSources() const
    {
        static const std::array<std::pair<qint32, qint32>, 3> kPairs = {
            {{16, 17}, {18, 18}, {40, 41}}};
        const clsApplicationOptions& o = App().Opts();
        for (const auto& group : Groups()) {
            const clsGraph* graph = group->GetMainGraph();
            if (!graph)
                continue;
            const qint32 type = graph->AnalysisTypeID();
            const qint32 source = type == 33 || type == 35 ? o.SC_ST_DerivedFrom()
                                  : type == 34             ? o.WF_DerivedFrom()
                                                           : -1;
            const std::pair<qint32, qint32> plotted{graph->X1By(), graph->YBy()};
            if (source < 0 || source >= static_cast<qint32>(kPairs.size())
                || std::find(kPairs.begin(), kPairs.end(), plotted) == kPairs.end())
                continue;
            const std::pair<qint32, qint32> wanted = kPairs[static_cast<size_t>(source)];
            if (plotted != wanted) {
                return QStringLiteral("sources, group %1 (analysis type %2):\n  shown: X %3 / Y %4\n  the options' "
                                      "source: X %5 / Y %6")
                    .arg(group->DataGroupName())
                    .arg(type)
                    .arg(plotted.first)
                    .arg(plotted.second)
                    .arg(wanted.first)
                    .arg(wanted.second);
            }
        }
        return QString();
    }

    // The series of the graphs whose points are all of shear-cell tests, as
    // GraphLines names them.
    static QSet<QString> ShearCellSeries()
    {
        QSet<QString> names;
        ForEachGraph([&](const QString& name, clsGraph& graph, bool indexGraph) {
            if (indexGraph)
                return;
            for (const auto& series : graph.SeriesList().SeriesCollection()) {
                bool any = false;
                bool all = true;
                for (const auto& point : series->PointCollection()) {
                    for (const auto& dataPoint : point->DataPointCollection()) {
                        if (const clsDataFile* file = dataPoint->DataFile()) {
                            any = true;
                            all = all && file->AnalysisTypeID() == kShearCellType;
                        }
                    }
                }
                if (any && all)
                    names.insert(name + QStringLiteral(" series ") + series->SeriesName());
            }
        });
        return names;
    }

    // No shear-cell file of the check holds a peak: each step holds its force
    // and torque (a dynamic test's blade does give peaks). With the
    // pre-shears or the shears derived from the average of the last 10 % of
    // peaks, nothing measured those points of a series of shear-cell tests
    // alone, and no result worked out from them may show as worked out (live,
    // opened fresh and worked out whole alike, so the comparison cannot see
    // it).
    static QString UnmeasuredShown(const QStringList& shown, const QSet<QString>& shearCellSeries)
    {
        const clsApplicationOptions& o = App().Opts();
        const bool preShears = o.SC_PS_DerivedFrom() == kFromPeaks;
        const bool shears = o.SC_ST_DerivedFrom() == kFromPeaks;
        if (!preShears && !shears)
            return QString();
        // The fields of a series' results line (GraphLines): what each reads.
        struct Field {
            qsizetype at;
            const char* name;
            bool fromPreShear;
            bool fromShears;
        };
        static const Field kFields[] = {
            {1, "the fit", false, true},        {2, "the pre-shear point", true, false},
            {3, "UYS", false, true},            {5, "MPS", true, true},
            {7, "MCS", true, true},             {9, "FF", true, true},
            {11, "Rel (p)", true, true},        {15, "AIF", false, true},
            {17, "AIF (E)", true, true},        {19, "AIF (SS)", true, false},
        };
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QStringList fields = shown[i].split(u'|');
            if (fields.size() != 21 || !fields[0].endsWith(QLatin1String(" results"))
                || !shearCellSeries.contains(fields[0].chopped(8)))
                continue;
            for (const Field& f : kFields) {
                if (!((preShears && f.fromPreShear) || (shears && f.fromShears)) || fields[f.at] == QLatin1String("0"))
                    continue;
                return QStringLiteral("unmeasured, line %1:\n  shown: %2\n  unmeasured: %3 shows as worked out with "
                                      "the %4 derived from peaks that no file holds")
                    .arg(i)
                    .arg(shown[i], QLatin1String(f.name),
                         preShears && shears ? QStringLiteral("pre-shears and shears")
                         : preShears         ? QStringLiteral("pre-shears")
                                             : QStringLiteral("shears"));
            }
        }
        return QString();
    }

public:
    // The steps alone, without the checks: false when one failed.
    bool Perform(const Steps& steps)
    {
        for (const Step& s : steps) {
            if (s.act == A::Check || s.act == A::CheckFresh)
                continue;
            QElapsedTimer clock;
            clock.start();
            Do(s);
            m_Counts.ActionsMs += clock.elapsed();
            ++m_Counts.Actions;
            if (::testing::Test::HasFatalFailure())
                return false;
        }
        return true;
    }

    // What the user finds now, read as a check reads the window under test
    // (what is in front first, then the pages and exports, then each tab as
    // a click shows it); nothing is worked out again for the reading.
    QStringList AsFound()
    {
        ++m_Counts.Checks;
        m_Drawn = test::DrawnPoints();
        QElapsedTimer clock;
        clock.start();
        Ticks ticks;
        QStringList shown = Shown(Read::AsItStands, ticks);
        m_Counts.ReadMs += clock.elapsed();
        m_Counts.Unavailable += static_cast<quint64>(m_Drawn.Unavailable);
        return shown;
    }

    // In the reference program: the session of the request opened as the
    // user's next start opens it, with the options and the fit order of the
    // window under test, read as it opens and worked out whole.
    void Answer(const ReferenceRequest& request, ReferenceAnswer& answer)
    {
        clsApplicationOptions& o = App().Opts();
        const auto& v = request.Options;
        if (v.size() != 10) {
            answer.Error = QStringLiteral("a request without its options");
            return;
        }
        o.Display_UnitsDisplayType(v[0]);
        o.Display_UnitsBulkDensity(v[1]);
        o.StandardDevMode(v[2]);
        o.IndexOverview_ErrorMode(v[3]);
        o.SC_PS_DerivedFrom(v[4]);
        o.SC_ST_DerivedFrom(v[5]);
        o.SC_PR_DerivedFrom(v[6]);
        o.WF_DerivedFrom(v[7]);
        o.SC_ShowAdvancedShearOptions(v[8] != 0);
        m_Main->SetShearCellPolyOrder(v[9]);
        m_Main->SetIndexOverviewErrorMode(v[3]);
        if (!request.Session.isEmpty() && !m_Main->LoadSession(request.Session)) {
            answer.Error = QStringLiteral("the saved session did not open");
            return;
        }
        Ticks ticks{request.Instantaneous, request.Timed, request.Hopper};
        if (request.Fresh)
            answer.Opened = Shown(Read::OpenedFresh, ticks);
        answer.Whole = Whole(ticks);
    }

private:
    Env m_Env;
    frmMain* m_Main = nullptr;
    const Files& m_Files;
    Counts& m_Counts;
    ReferenceServer* m_Reference = nullptr;
    BookReader& m_BookReader;
    qint32 m_UserGroups = 0;
    std::array<qint32, 8> m_Kept{};
    bool m_KeptAdvanced = false;
    std::array<bool, std::size(kTickListPages)> m_KeptShowChecks{};
    // The Hopper Design tests the user ticked, by their series.
    QSet<qint32> m_HopperTicks;
    std::vector<Book> m_Books;
    // What the graphs read by the check drew of points that are not available.
    test::DrawnPoints m_Drawn;
    // The session file the user saved last, and the options of that save.
    QString m_UserSaved;
    QList<qint32> m_UserSavedOptions;
};

QString Summary(const Counts& c)
{
    return QStringLiteral("%1 sequences, %2 actions, %3 checks (%4 opened fresh, %5 of the user's own save), %6 "
                          "comparisons, %11 points without values read on the graphs; ms in the actions %7, reading "
                          "the window %8 (its workbooks %9), the reference %10")
        .arg(QString::number(c.Sequences), QString::number(c.Actions), QString::number(c.Checks),
             QString::number(c.FreshLoads), QString::number(c.UserSaves), QString::number(c.Comparisons),
             QString::number(c.ActionsMs), QString::number(c.ReadMs), QString::number(c.BooksMs),
             QString::number(c.ReferenceMs), QString::number(c.Unavailable));
}

QString Replay(const Files& files, const Steps& steps, Counts& counts, qsizetype& at, ReferenceServer& reference)
{
    Run run(files, counts, &reference, reference.Books());
    ++counts.Sequences;
    return run.Play(steps, at);
}

// What a difference is about: which comparison, and what the user sees there.
QString Kind(const QString& difference)
{
    const QString what = difference.section(QLatin1Char(','), 0, 0).section(QLatin1Char(':'), 0, 0);
    const QString line = difference.section(QStringLiteral("shown: "), 1).section(QLatin1Char('\n'), 0, 0);
    for (const char* area : {"time consolidation export", "hopper design export", "time consolidation",
                             "hopper design", " report ", "index graph", " table ", " results", "file overview",
                             "index overview"}) {
        if (line.contains(QLatin1String(area)))
            return what + QLatin1Char('/') + QLatin1String(area).trimmed();
    }
    return what + (line.startsWith(QLatin1String("group")) ? QStringLiteral("/graph") : QStringLiteral("/other"));
}

// The fewest steps that still show a difference of the same kind: chunks,
// then single steps, are left out while the rest still shows it.
Steps Shrink(const Files& files, Steps steps, const QString& kind, Counts& counts, ReferenceServer& reference)
{
    const auto differs = [&](const Steps& candidate) {
        qsizetype at = 0;
        const QString difference = Replay(files, candidate, counts, at, reference);
        return !difference.isEmpty() && Kind(difference) == kind;
    };
    for (size_t chunk = std::max<size_t>(steps.size() / 2, 1); chunk >= 1; chunk /= 2) {
        bool removed = true;
        while (removed) {
            removed = false;
            for (size_t from = 0; from < steps.size(); from += chunk) {
                Steps candidate = steps;
                candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(from),
                                candidate.begin() + static_cast<std::ptrdiff_t>(std::min(steps.size(), from + chunk)));
                if (!candidate.empty() && differs(candidate)) {
                    steps = candidate;
                    removed = true;
                    break;
                }
            }
        }
        if (chunk == 1)
            break;
    }
    return steps;
}


Steps RandomSequence(std::mt19937& random)
{
    // Weighted: imports and removals most, every other action often enough.
    struct Weighted {
        A act;
        int weight;
    };
    static const Weighted kActs[] = {
        {A::Import, 10},      {A::ImportSeveral, 4}, {A::RemoveMiddle, 5}, {A::RemoveShear, 4}, {A::Clear, 1},
        {A::UnitsStyle, 2},   {A::BulkDensity, 1},   {A::Deviation, 2},    {A::ShearFrom, 2},   {A::PreShearFrom, 1},
        {A::ProRating, 2},    {A::WallFrom, 1},      {A::FitOrder, 3},     {A::ErrorMode, 1},   {A::SeriesBy, 2},
        {A::XBy, 1},          {A::Averaging, 2},     {A::PreShear, 2},     {A::UserGroup, 2},   {A::IndexGraphs, 2},
        {A::PageTable, 2},    {A::UserVar, 2},       {A::SelectGroup, 3},  {A::SelectTab, 2},   {A::TcTick, 2},
        {A::Report, 2},       {A::CloseGroup, 1},    {A::RenameGroup, 1},  {A::SeriesOrder, 2}, {A::ImportStress, 3},
        {A::HopperTick, 2},   {A::UserGroupBehind, 2}, {A::UserGroupMixed, 2}, {A::Save, 1},
        {A::FromPeaks, 2},    {A::ManageIndex, 3},   {A::Reopen, 2},
    };
    int total = 0;
    for (const Weighted& w : kActs)
        total += LeftOut(w.act) ? 0 : w.weight;
    std::uniform_int_distribution<int> pick(0, total - 1);
    std::uniform_int_distribution<qint32> number(0, 999);
    std::uniform_int_distribution<int> length(8, 24);
    std::uniform_int_distribution<int> percent(0, 99);
    Steps steps;
    // A few imports first, so that most actions find something to work on.
    for (int i = 0; i < 3; ++i)
        steps.push_back({i == 0 ? A::ImportSeveral : A::Import, number(random), number(random)});
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
        int p = pick(random);
        A act = A::Import;
        for (const Weighted& w : kActs) {
            if (LeftOut(w.act))
                continue;
            if (p < w.weight) {
                act = w.act;
                break;
            }
            p -= w.weight;
        }
        steps.push_back({act, number(random), number(random)});
        // Checks now and then, so that stale results can build up in between.
        const int roll = percent(random);
        if (roll < 8)
            steps.push_back({A::CheckFresh, 0, 0});
        else if (roll < 40)
            steps.push_back({A::Check, 0, 0});
    }
    return steps;
}

class FreshEquality : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new QTemporaryDir;
        s_Files = new Files{WriteVariedCopies(s_Folder->path(), 3), WriteStressTests(s_Folder->path()),
                            WriteHopperTemplate(s_Folder->path())};
    }
    static void TearDownTestSuite()
    {
        delete s_Files;
        delete s_Folder;
        s_Files = nullptr;
        s_Folder = nullptr;
    }
    static QTemporaryDir* s_Folder;
    static Files* s_Files;
};
QTemporaryDir* FreshEquality::s_Folder = nullptr;
Files* FreshEquality::s_Files = nullptr;

// Each difference the random sequences ever found, shrunk.
struct FixedCase {
    const char* label;
    Steps steps;
};

const std::vector<FixedCase>& FixedCases()
{
    static const std::vector<FixedCase> cases = {
        {"a shear-cell file, then another fit order: the shear points as fitted",
         {{A::Import, 857, 350}, {A::FitOrder, 493, 555}}},
        {"Options: the deviation kind, read by the shear-cell calculation",
         {{A::ImportSeveral, 753, 471}, {A::Deviation, 952, 653}}},
        {"Options: the deviation kind, in the error bars of averaged points",
         {{A::ImportSeveral, 786, 580}, {A::Import, 869, 378}, {A::Import, 61, 196}, {A::Import, 214, 376},
          {A::Import, 795, 770}, {A::Check, 0, 0}, {A::SeriesBy, 371, 672}, {A::Deviation, 642, 750}}},
        {"Options: the deviation kind, in the error bars of points averaged over files",
         {{A::Import, 733, 448}, {A::SeriesBy, 515, 75}, {A::ImportSeveral, 350, 356}, {A::Deviation, 726, 314}}},
        {"Options: the deviation kind, in a wall-friction graph's averaged pre-shear point",
         {{A::ImportSeveral, 306, 702}, {A::Import, 538, 855}, {A::Import, 298, 661}, {A::SeriesBy, 506, 835},
          {A::Import, 857, 778}, {A::Deviation, 938, 167}}},
        {"a user group of wall-friction and shear-cell files",
         {{A::ImportSeveral, 345, 273}, {A::UserGroup, 256, 774}}},
        {"fit order 3, a user group of wall-friction and shear-cell files, then a shear-cell file removed",
         {{A::ImportSeveral, 705, 809}, {A::Import, 632, 191}, {A::Import, 186, 632}, {A::FitOrder, 881, 222},
          {A::UserGroup, 290, 388}, {A::RemoveShear, 891, 889}}},
        {"Time Consolidation: tests ticked, then an import",
         {{A::Import, 1, 0}, {A::Import, 1, 0}, {A::Import, 1, 0}, {A::TcTick, 0, 0}, {A::Check, 0, 0},
          {A::Import, 0, 0}}},
        {"index graphs made, then a second file of the group",
         {{A::Import, 1, 0}, {A::IndexGraphs, 0, 0}, {A::Import, 8, 0}, {A::CheckFresh, 0, 0}}},
        {"a page table, the fit order, then an import into another group",
         {{A::Import, 1, 0}, {A::PageTable, 0, 0}, {A::Check, 0, 0}, {A::FitOrder, 1, 0}, {A::Import, 0, 0},
          {A::Check, 0, 0}}},
        {"Options: the units style", {{A::Import, 733, 857}, {A::UnitsStyle, 751, 629}}},
        {"a report with an index table, then a second file of its group",
         {{A::Import, 1, 0}, {A::Report, 0, 0}, {A::Import, 8, 0}, {A::Check, 0, 0}}},
        {"a report with an index table, then one of its files removed",
         {{A::Import, 1, 0}, {A::Import, 8, 0}, {A::Report, 0, 0}, {A::RemoveShear, 0, 0}, {A::Check, 0, 0}}},
        {"a report of shear-cell results, then another fit order",
         {{A::Import, 1, 0}, {A::Import, 8, 0}, {A::Report, 0, 7}, {A::FitOrder, 1, 0}, {A::Check, 0, 0}}},
        {"a report with an index table, then Options' units style",
         {{A::Import, 1, 0}, {A::Report, 0, 0}, {A::UnitsStyle, 1, 0}, {A::Check, 0, 0}}},
        {"Time Consolidation: tests ticked, then the pre-shear from one shear test, back through the Overview",
         {{A::ImportSeveral, 685, 376}, {A::Import, 418, 106}, {A::Import, 604, 387}, {A::Import, 627, 168},
          {A::ImportSeveral, 972, 150}, {A::TcTick, 65, 340}, {A::CheckFresh, 0, 0}, {A::PreShear, 139, 238},
          {A::Check, 0, 0}}},
        {"Time Consolidation: tests ticked, then the shear-cell group closed, back through the Overview",
         {{A::Import, 1, 0}, {A::Import, 1, 0}, {A::Import, 1, 0}, {A::TcTick, 0, 0}, {A::CloseGroup, 0, 0},
          {A::SelectGroup, 0, 0}, {A::Check, 0, 0}}},
        {"Hopper Design: tests at three pre-shear stresses, wall friction and compressibility, all ticked",
         {{A::ImportStress, 0, 0}, {A::ImportStress, 1, 0}, {A::ImportStress, 2, 0}, {A::Import, 4, 0},
          {A::Import, 4, 0}, {A::HopperTick, 0, 0}, {A::CheckFresh, 0, 0}}},
        {"Hopper Design: tests ticked, then a group closed",
         {{A::ImportStress, 729, 534}, {A::HopperTick, 926, 949}, {A::CloseGroup, 536, 578}}},
        {"series order on a shear-cell graph by file name",
         {{A::Import, 1, 0}, {A::Import, 8, 0}, {A::Import, 15, 0}, {A::XBy, 0, 1}, {A::SeriesOrder, 0, 0},
          {A::Check, 0, 0}}},
        {"series order on a dynamic graph by file name",
         {{A::Import, 0, 0}, {A::Import, 7, 0}, {A::Import, 14, 0}, {A::XBy, 0, 1}, {A::SeriesOrder, 0, 0},
          {A::Check, 0, 0}}},
        {"a timed test, then a shear-cell test, in a new main graph averaged \"Translate Only\"",
         {{A::UserGroupBehind, 817, 780}, {A::Check, 0, 0}}},
        {"a dynamic test, then a shear-cell test, in a new main graph averaged \"Translate Only\"",
         {{A::UserGroupBehind, 0, 1}, {A::Check, 0, 0}}},
        {"Export Session Data: a shear-cell file's results as its graph shows them",
         {{A::Import, 1, 0}, {A::Check, 0, 0}}},
        {"a page table with a row per file in a user group, then the pre-shear from one shear test",
         {{A::Import, 1, 0}, {A::Import, 8, 0}, {A::UserGroup, 0, 0}, {A::PageTable, 1, 1}, {A::Check, 0, 0},
          {A::PreShear, 0, 1}, {A::Check, 0, 0}}},
        {"a report with a row per file in a user group, then the pre-shear from one shear test",
         {{A::Import, 1, 0}, {A::Import, 8, 0}, {A::UserGroup, 0, 0}, {A::Report, 1, 8}, {A::PreShear, 0, 1},
          {A::Check, 0, 0}}},
        {"Hopper Design: tests ticked, then an import with the page in front",
         {{A::ImportStress, 0, 0}, {A::ImportStress, 1, 0}, {A::ImportStress, 2, 0}, {A::Import, 4, 0},
          {A::Import, 4, 0}, {A::HopperTick, 0, 0}, {A::Import, 0, 0}, {A::Check, 0, 0}}},
        {"Options: the bulk density's units, with the Time Consolidation page showing no results",
         {{A::Check, 0, 0}, {A::BulkDensity, 940, 566}}},
        {"Options: the deviation kind, with the deviations shown",
         {{A::Import, 0, 0}, {A::Import, 15, 0}, {A::ErrorMode, 1, 0}, {A::Check, 0, 0}, {A::Deviation, 0, 0},
          {A::CheckFresh, 0, 0}}},
        {"a user group whose first file is a dynamic test, averaged \"Translate Only\", then the pro-rating option "
         "and a removal",
         {{A::ImportSeveral, 288, 828}, {A::UserGroupBehind, 619, 811}, {A::Report, 454, 654},
          {A::ProRating, 138, 479}, {A::RemoveMiddle, 176, 565}}},
        {"a user group of wall-friction, compressibility and shear-cell tests, then the pro-rating source: its "
         "values table chosen before its graph is drawn",
         {{A::ImportSeveral, 421, 151}, {A::UserGroupMixed, 490, 488}, {A::IndexGraphs, 783, 10}, {A::Check, 0, 0},
          {A::ProRating, 18, 862}}},
        {"Time Consolidation: sample tests without a split ticked: their bulk density on the page and in Export "
         "Session Data",
         {{A::ImportSeveral, 675, 874}, {A::TcTick, 979, 329}}},
        {"Time Consolidation: tests ticked, then pre-shears from peaks, which no file holds: a results column "
         "without a value",
         {{A::Import, 99, 695}, {A::UserGroupMixed, 883, 772}, {A::TcTick, 551, 551}, {A::PreShearFrom, 218, 394}}},
        {"Options: pre-shears from peaks, which no file holds, then a shear-cell test",
         {{A::FromPeaks, 22, 170}, {A::ImportStress, 566, 19}}},
        {"index graphs made of all indices, then one graph's own Manage Index Graph, bars by series, then a save",
         {{A::ImportStress, 918, 705}, {A::IndexGraphs, 259, 59}, {A::ManageIndex, 461, 3}}},
        {"a user group of wall-friction, compressibility and shear-cell tests, index graphs made, the session "
         "opened again, a group closed",
         {{A::UserGroupMixed, 0, 0}, {A::Import, 1, 0}, {A::IndexGraphs, 2, 1}, {A::Reopen, 3, 1}}},
        {"Manage Index Graphs, the bars' series user defined (by index name), then a save",
         {{A::Import, 272, 414}, {A::ManageIndex, 935, 274}}},
        {"Options: shears from peaks, which no file holds, then Manage Graph's X: no yield locus through shear "
         "points nobody measured",
         {{A::ImportSeveral, 841, 797}, {A::FromPeaks, 834, 191}, {A::XBy, 620, 88}}},
        {"a report with an index table, the Overview in front, a file imported into its group, then its "
         "group's tab chosen again",
         {{A::ImportSeveral, 58, 907}, {A::Import, 663, 810}, {A::Import, 92, 943}, {A::Import, 768, 20},
          {A::Import, 974, 61}, {A::Report, 350, 839}, {A::TcTick, 765, 639}, {A::Import, 538, 514},
          {A::SelectGroup, 697, 337}}},
        {"Hopper Design: two shear-cell series alike in every column (series by a file variable), one ticked",
         {{A::Import, 732, 880}, {A::ImportStress, 865, 544}, {A::SeriesBy, 231, 298}, {A::ImportStress, 0, 626},
          {A::HopperTick, 757, 89}}},
        {"a user group of wall-friction, compressibility and shear-cell tests, an index graph managed, then the "
         "pre-shear source: its index graph chosen before its main graph is drawn",
         {{A::UserGroupMixed, 821, 276}, {A::Import, 621, 811}, {A::ManageIndex, 318, 310}, {A::PreShearFrom, 2, 658}}},
        {"Time Consolidation: an instantaneous and two timed tests, then the shear tests kinematic: both groups "
         "move",
         {{A::Import, 1, 0}, {A::Import, 1, 0}, {A::Import, 1, 0}, {A::ShearFrom, 1, 0}, {A::TcTick, 0, 0},
          {A::Check, 0, 0}}},
        {"a shear-cell graph drawn, then pre-shears and shears from peaks, which no file holds: its points are "
         "drawn nowhere",
         {{A::Import, 1, 0}, {A::Check, 0, 0}, {A::FromPeaks, 0, 2}, {A::Check, 0, 0}}},
        {"a shear-cell graph averaged, drawn, then pre-shears and shears from peaks, which no file holds: its "
         "points are drawn nowhere, live and opened again",
         {{A::Import, 1, 0}, {A::Averaging, 0, 1}, {A::Check, 0, 0}, {A::FromPeaks, 0, 2}, {A::Check, 0, 0},
          {A::Reopen, 0, 0}, {A::Check, 0, 0}}},
    };
    return cases;
}


TEST_F(FreshEquality, FixedSequencesEqualTheSessionOpenedFresh)
{
    Counts counts;
    ReferenceServer reference;
    const QString only = qEnvironmentVariable("SORVALA_FRESH_CASE");
    for (const FixedCase& c : FixedCases()) {
        if (!only.isEmpty() && !QString::fromUtf8(c.label).contains(only))
            continue;
        SCOPED_TRACE(c.label);
        qsizetype at = 0;
        const QString difference = Replay(*s_Files, c.steps, counts, at, reference);
        EXPECT_TRUE(difference.isEmpty()) << QStringLiteral("step %1 of ").arg(QString::number(at)).toStdString()
                                          << Pasteable(c.steps).toStdString() << "\n"
                                          << difference.toStdString();
        if (!difference.isEmpty() && EnvNumber("SORVALA_FRESH_SHRINK_FIXED", 0) != 0) {
            // A case written by hand, shrunk as a random sequence is.
            Counts shrinking;
            const Steps failing(c.steps.begin(),
                                c.steps.begin() + std::min<qsizetype>(at + 1, static_cast<qsizetype>(c.steps.size())));
            const Steps shrunk = Shrink(*s_Files, failing, Kind(difference), shrinking, reference);
            std::cout << "shrunk to " << shrunk.size() << " steps: " << Pasteable(shrunk).toStdString() << "\n";
        }
    }
    std::cout << (QStringLiteral("fixed cases: ") + Summary(counts) + QLatin1Char('\n')).toStdString();
}

TEST_F(FreshEquality, RandomSequencesEqualTheSessionOpenedFresh)
{
    // Each check reads the exports back with the spreadsheet reader and
    // asks the reference program to open the session: six sequences keep
    // the default run well within a minute. With either page's own look on
    // show switched off alone (SORVALA_FRESH_NO_SHOW_CHECK) they find a
    // difference.
    const qint64 sequences = EnvNumber("SORVALA_FRESH_SEQUENCES", 6);
    const qint64 seed = EnvNumber("SORVALA_FRESH_SEED", 20261216);
    Counts counts;
    ReferenceServer reference;
    quint64 differences = 0;
    QElapsedTimer clock;
    clock.start();
    for (qint64 n = 0; n < sequences; ++n) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed + n));
        const Steps steps = RandomSequence(random);
        if (EnvNumber("SORVALA_FRESH_VERBOSE", 0) != 0)
            std::cout << "seed " << seed + n << ": " << Pasteable(steps).toStdString() << std::endl;
        qsizetype at = 0;
        const QString difference = Replay(*s_Files, steps, counts, at, reference);
        if (difference.isEmpty())
            continue;
        ++differences;
        Steps failing(steps.begin(), steps.begin() + std::min<qsizetype>(at + 1, static_cast<qsizetype>(steps.size())));
        const QString where =
            QStringLiteral("seed %1, step %2 of ").arg(QString::number(seed + n), QString::number(at));
        if (EnvNumber("SORVALA_FRESH_NO_SHRINK", 0) != 0) {
            ADD_FAILURE() << where.toStdString() << Pasteable(steps).toStdString() << "\n"
                          << difference.toStdString() << "\nkind: " << Kind(difference).toStdString();
            if (EnvNumber("SORVALA_FRESH_KEEP_GOING", 0) == 0)
                break;
            continue;
        }
        Counts shrinking;
        const Steps shrunk = Shrink(*s_Files, failing, Kind(difference), shrinking, reference);
        qsizetype shrunkAt = 0;
        const QString shrunkDifference = Replay(*s_Files, shrunk, shrinking, shrunkAt, reference);
        ADD_FAILURE() << where.toStdString() << Pasteable(steps).toStdString() << "\n"
                      << difference.toStdString() << "\nshrunk to "
                      << QString::number(shrunk.size()).toStdString() << " steps: "
                      << Pasteable(shrunk).toStdString() << "\n"
                      << shrunkDifference.toStdString() << "\nkind: " << Kind(difference).toStdString();
        if (EnvNumber("SORVALA_FRESH_KEEP_GOING", 0) == 0)
            break;
    }
    std::cout << QStringLiteral("random sequences from seed %1: %2, %3 differences, %4 ms\n")
                     .arg(QString::number(seed), Summary(counts), QString::number(differences),
                          QString::number(clock.elapsed()))
                     .toStdString();
}

// ---------------------------------------------------------------------------
// The page keys: a graph's page tables are built again, and the overview's
// pages of tick lists filled again, when what they read has moved since.
// Each row changes one part of what they read, and only that where the
// session allows it; what the table and the page then show must equal them
// built afresh, and differ from what they showed before the change.

struct KeyWindow {
    Env env;
    frmMain* main = nullptr;
    std::shared_ptr<clsDataGroup> shearGroup;
    clsGraph* graph = nullptr;

    explicit KeyWindow(const Files& files)
    {
        InstallWidgetGraphDialogs([this]() -> QWidget* { return main; });
        main = env.Start();
        QStringList paths = files.Stresses;
        for (const QString& path : files.Paths) {
            const QString name = QFileInfo(path).fileName();
            if (name.startsWith(QLatin1String("wall-friction_")) || name.startsWith(QLatin1String("compressibility_"))
                || name == QLatin1String("shear-cell_1.tzb") || name == QLatin1String("shear-cell-timed-1h_0.tzb"))
                paths << path;
        }
        EXPECT_TRUE(Env::Import(paths));
        for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
            if (group->AnalysisTypeID() == kShearCellType && group->DataFileCount() > 0 && !shearGroup)
                shearGroup = group;
        }
        graph = shearGroup ? shearGroup->GetMainGraph() : nullptr;
        if (!graph)
            return;
        auto table = std::make_shared<clsGraphTable>();
        table->TransposeAllowed(true);
        table->Init(graph);
        table->AddDefaultColumns(*graph);
        qint32 index = -1;
        graph->VectorAdd(table, index);
        // The Hopper Design page on show, filled.
        main->DataGroupTabs()->Select(1);
        KeyedTabStrip& tabs = *main->OverviewTabs();
        tabs.Select(tabs.IndexOf(QStringLiteral("HOPPER_DESIGN")));
        QApplication::processEvents();
        // Every test ticked: the page's result reads their values.
        TickListGrid& grid = *main->HopperDesignCtrl()->SeriesList();
        for (qint32 r = 1; r <= grid.Rows(); ++r)
            emit grid.ToggleRequest(r);
        // The Time Consolidation page with the varied copy and the timed
        // test ticked: its results show their values.
        tabs.Select(tabs.IndexOf(QStringLiteral("TIME_CONSOLIDATION")));
        QApplication::processEvents();
        ctrlTimeConsolidation& tc = *main->TimeConsolidationCtrl();
        TickListGrid& instantaneous = *tc.InstantaneousList();
        for (qint32 r = 1; r <= instantaneous.Rows(); ++r) {
            if (RowIdentity(instantaneous, r).contains(QLatin1String("shear-cell_1")))
                emit instantaneous.ToggleRequest(r);
        }
        if (tc.TimedList()->Rows() > 0)
            emit tc.TimedList()->ToggleRequest(1);
    }
    ~KeyWindow()
    {
        SetGraphDialogs(nullptr);
        App().ClearSession();
    }

    // The Hopper Design page as its own look at the session leaves it.
    QString Page()
    {
        ctrlShearCellAnalysis& page = *main->HopperDesignCtrl();
        page.EnsureCurrent();
        QStringList lines;
        HopperLines(QStringLiteral("hopper design"), page, lines);
        return lines.join(u'\n');
    }
    QString TcPage()
    {
        ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
        page.EnsureCurrent();
        QStringList lines;
        GridLines(QStringLiteral("results"), *page.ResultsGrid(), false, lines);
        return lines.join(u'\n');
    }
    QString TcPageFilledAfresh()
    {
        ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
        const QStringList instantaneous = TickedRows(*page.InstantaneousList());
        const QStringList timed = TickedRows(*page.TimedList());
        page.UpdateTimerConsolidation();
        TickRows(*page.InstantaneousList(), instantaneous);
        TickRows(*page.TimedList(), timed);
        return TcPage();
    }
    // Filled again with the same tests ticked.
    QString PageFilledAfresh()
    {
        const QStringList ticked = TickedRows(*main->HopperDesignCtrl()->SeriesList());
        main->HopperDesignCtrl()->UpdateShearAnalysis();
        TickRows(*main->HopperDesignCtrl()->SeriesList(), ticked);
        return Page();
    }
    // The series of the varied copy, which has pre-shears of its own.
    std::shared_ptr<clsSeries> CopySeries() const
    {
        const auto& all = graph->SeriesList().SeriesCollection();
        return all.isEmpty() ? nullptr : all.last();
    }
};

// A table's cells as they stand, without a drawing: what the screen shows
// since the view was last drawn.
QStringList CellsOf(clsGraph& graph)
{
    QStringList lines;
    for (qint32 v = 0; v < graph.VectorCount(); ++v) {
        auto* table = dynamic_cast<clsGraphTable*>(graph.VectorObject(v).get());
        if (!table)
            continue;
        for (qint32 r = 0; r < table->CellRows(); ++r) {
            for (qint32 c = 0; c < table->CellCols(); ++c) {
                const std::shared_ptr<clsGraphLabel> cell = table->Cell(r, c);
                lines << QStringLiteral("%1:%2,%3: ").arg(v).arg(r).arg(c)
                             + (cell && cell->Text() ? cell->Text()->Value() : QStringLiteral("(none)"));
            }
        }
    }
    return lines;
}

// The cells a build now gives.
QStringList CellsBuiltAfresh(clsGraph& graph)
{
    for (qint32 v = 0; v < graph.VectorCount(); ++v) {
        if (auto* table = dynamic_cast<clsGraphTable*>(graph.VectorObject(v).get()))
            table->RequireGraphUpdate(true);
    }
    test::MmCanvas canvas(60.0, 45.0, 1.0);
    graph.DrawGraph(canvas.dc(), 0.2F, false);
    return CellsOf(graph);
}

// Where a row looks: the shear-cell group's graph in front (a table of its
// series, with their files' names and their first points' values), a user
// group's graph in front (a table with a row per file, whose grouped
// results the files' own group's series worked out), the pages of tick lists.
enum KeyRoute { GraphInFront = 1, UserGraphInFront = 2, Pages = 4 };

struct KeyRouteWindow : KeyWindow {
    std::shared_ptr<clsDataGroup> userGroup;
    clsGraph* shown = nullptr;

    KeyRouteWindow(const Files& files, KeyRoute route) : KeyWindow(files)
    {
        if (!graph || route == Pages)
            return;
        if (route == GraphInFront) {
            auto* table = dynamic_cast<clsGraphTable*>(graph->VectorObject(graph->VectorCount() - 1).get());
            EXPECT_NE(table, nullptr);
            // The file name without its extension, and the first point's Y value.
            table->TableConfig()->AddColumn(0, 15, QString(), QString(), QString(), QString(), true, 0.0F, 0, -1,
                                            QString());
            table->TableConfig()->AddColumn(2, 1, QString(), QString(), QString(), QString(), true, 0.0F, 0, 0,
                                            QString());
            table->RequireGraphUpdate(true);
            Show(shearGroup);
            shown = graph;
            return;
        }
        clsStringList uids;
        for (const auto& file : shearGroup->DataFileList()->FileCollection())
            uids.AddStr(QString::number(file->UID()), true);
        App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, userGroup);
        EXPECT_NE(userGroup, nullptr);
        if (!userGroup)
            return;
        shown = userGroup->GetMainGraph();
        auto table = std::make_shared<clsGraphTable>();
        table->TransposeAllowed(true);
        table->Init(shown);
        table->AddDefaultColumns(*shown);
        table->TableConfig()->GroupRowsByGraphSeries(false);
        qint32 index = -1;
        shown->VectorAdd(table, index);
        Show(userGroup);
    }
    // The group's tab and its main graph's tab chosen, as clicks choose them.
    void Show(const std::shared_ptr<clsDataGroup>& group)
    {
        KeyedTabStrip& tabs = *main->DataGroupTabs();
        tabs.Select(tabs.IndexOf(QStringLiteral("q") + QString::number(group->UID())));
        for (qint32 i = 0; i < group->ObjectCount(); ++i) {
            const auto object = group->Object(i);
            if (object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph().get() == group->GetMainGraph())
                main->GraphTabs()->Select(i + 1);
        }
        QApplication::processEvents();
    }
    // What the user finds: the graph in front as the check its edits post
    // left it, or the pages as their look on show leaves them.
    QString Shown() { return shown ? CellsOf(*shown).join(u'\n') : Page() + u'\n' + TcPage(); }
    QString Afresh()
    {
        return shown ? CellsBuiltAfresh(*shown).join(u'\n') : PageFilledAfresh() + u'\n' + TcPageFilledAfresh();
    }
    // A file of the shear-cell group and the series of its own group that shows it.
    std::shared_ptr<clsDataFile> CopyFile() const
    {
        const auto series = CopySeries();
        if (!series || series->PointCollection().isEmpty())
            return nullptr;
        for (const auto& dataPoint : series->PointCollection().first()->DataPointCollection()) {
            std::shared_ptr<clsDataFile> file;
            if (dataPoint->DataFile() && shearGroup->DataFileList()->GetDataFileFromUID(dataPoint->DataFile()->UID(), file))
                return file;
        }
        return nullptr;
    }
};

// Each part of the keys that a graph's tables (TableInputs) and the pages of
// tick lists (TickListSessionKey) compare before they show: an edit that part
// alone sees, with the view in front as the user has it. With the whole key
// the view shows what a build now gives; with that part left out it keeps
// what it showed before the edit.
TEST_F(FreshEquality, EachPartOfThePageKeysIsSeen)
{
    using Table = clsGraph::TableInput;
    using Tick = TickListSessionKey::Part;
    struct Row {
        const char* edit;
        KeyRoute route;
        std::vector<Table> tableParts;
        std::vector<Tick> tickParts;
        std::function<void(KeyRouteWindow&)> change;
        // Whether the edit moves a number this fixture shows.
        bool movesANumber = true;
    };
    const qint32 language = gCurrentLanguageId;
    const qint32 fitOrder = gShearCellFitOrder;
    const qint32 deviation = App().Opts().StandardDevMode();
    const auto restore = [&] {
        gCurrentLanguageId = language;
        gShearCellFitOrder = fitOrder;
        App().Opts().StandardDevMode(deviation);
    };
    const auto rename = [](KeyRouteWindow& w) {
        const auto series = w.CopySeries();
        ASSERT_NE(series, nullptr);
        series->SeriesNameUserDefined(QStringLiteral("Renamed"));
        series->SeriesNameFromDefault(false);
    };
    const auto refit = [](KeyRouteWindow& w) {
        const auto series = w.CopySeries();
        ASSERT_NE(series, nullptr);
        series->SC_PreShearFromAverage(false);
        series->SC_PreShearSinglePointIndex(0);
        series->SC_ReCalculate();
    };
    const auto renameFile = [](KeyRouteWindow& w) {
        const auto file = w.CopyFile();
        ASSERT_NE(file, nullptr);
        QString name = file->DFNameFull();
        name.insert(name.lastIndexOf(u'.'), QStringLiteral("-renamed"));
        file->DFNameFull(name);
    };
    const std::vector<Row> rows = {
        // Edits more than one part sees.
        // No value shown here averages values that differ (each series is
        // one file's, the pre-shears of a file are alike), and a mean is
        // summed in ascending order in either kind, so the kind moves no
        // number: the view must still follow it.
        {"Options: the deviation kind", GraphInFront, {}, {},
         [](KeyRouteWindow&) {
             clsApplicationOptions& o = App().Opts();
             o.StandardDevMode(o.StandardDevMode() == 0 ? 1 : 0);
         },
         false},
        {"a series fitted again (the pre-shear from one test)", GraphInFront, {}, {}, refit},
        {"a series fitted again (the pre-shear from one test)", UserGraphInFront, {}, {}, refit},
        // Edits one part alone sees.
        {"the fit order", GraphInFront, {Table::Settings}, {}, [](KeyRouteWindow&) { gShearCellFitOrder = 3; }},
        {"the language", UserGraphInFront, {Table::PointValueSettings}, {},
         [](KeyRouteWindow&) { gCurrentLanguageId = 1031; }},
        {"the language", Pages, {}, {Tick::Settings}, [](KeyRouteWindow&) { gCurrentLanguageId = 1031; }},
        {"a series' first point worked out again where it stands", GraphInFront, {Table::Series}, {},
         [](KeyRouteWindow& w) {
             const auto series = w.CopySeries();
             ASSERT_NE(series, nullptr);
             ASSERT_GT(series->PointCount(), 0);
             const auto point = series->Point(0);
             point->SetPointValuesY_Shifted(point->YValue_Shifted() + 1.25F, 0.0F);
         }},
        {"a file's name", GraphInFront, {Table::Files}, {}, renameFile},
        {"a series' name", GraphInFront, {Table::SeriesNames}, {}, rename},
        {"a series' name", Pages, {}, {Tick::SeriesNames}, rename},
        {"a file taken out of its own group's series", UserGraphInFront, {Table::Membership}, {},
         [](KeyRouteWindow& w) {
             const auto series = w.CopySeries();
             ASSERT_NE(series, nullptr);
             // As a rebuild of the series starts: its points let their files go.
             for (const auto& point : series->PointCollection())
                 point->ReCreate_Start();
         }},
        {"a group's name", Pages, {}, {Tick::GroupNames},
         [](KeyRouteWindow& w) { w.shearGroup->DataGroupName(QStringLiteral("Renamed")); }},
        {"a series fitted again (the pre-shear from one test)", Pages, {}, {Tick::Series}, refit},
    };
    // One view through one edit, with the key whole or a part left out.
    const auto look = [&](const Row& row, bool& moved) {
        KeyRouteWindow window(*s_Files, row.route);
        const QString before = window.Shown();
        EXPECT_FALSE(before.isEmpty());
        row.change(window);
        // As an edit marks the session: the checks it posts run.
        App().Session_Dirty(true);
        QApplication::processEvents();
        const QString shown = window.Shown();
        const QString afresh = window.Afresh();
        restore();
        moved = afresh != before;
        return shown == afresh;
    };
    std::set<Table> tableSeen;
    std::set<Tick> tickSeen;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.edit) + (row.route == GraphInFront      ? ", the graph in front"
                                              : row.route == UserGraphInFront ? ", a user group's graph in front"
                                                                              : ", the pages"));
        bool moved = false;
        EXPECT_TRUE(look(row, moved)) << "the view does not follow the edit";
        if (row.movesANumber) {
            EXPECT_TRUE(moved) << "the edit shows nothing";
        }
        for (const Table part : row.tableParts) {
            SCOPED_TRACE("the table input left out: " + std::to_string(static_cast<int>(part)));
            clsGraph::LeaveOutTableInput(part);
            EXPECT_FALSE(look(row, moved)) << "the view follows the edit without that part";
            clsGraph::LeaveOutTableInput(Table::Count);
            tableSeen.insert(part);
        }
        for (const Tick part : row.tickParts) {
            SCOPED_TRACE("the tick-list key part left out: " + std::to_string(static_cast<int>(part)));
            TickListSessionKey::LeaveOut(part);
            EXPECT_FALSE(look(row, moved)) << "the pages follow the edit without that part";
            TickListSessionKey::LeaveOut(Tick::Count);
            tickSeen.insert(part);
        }
    }
    EXPECT_EQ(tableSeen.size(), static_cast<size_t>(Table::Count)) << "a part of TableInputs has no row";
    EXPECT_EQ(tickSeen.size(), static_cast<size_t>(Tick::Count)) << "a part of the tick-list key has no row";
}

// The reference program's side: each request answered by a main window
// started anew. Run only by the check, which starts this program again.
TEST(FreshEqualityReference, DISABLED_Serve)
{
    const QString folder = qEnvironmentVariable(kReferenceFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started only by the fresh-equality check";
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    BookReader books;
    std::string line;
    while (std::getline(std::cin, line)) {
        ReferenceRequest request;
        {
            QFile file(QDir(folder).filePath(QStringLiteral("request")));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QDataStream in(&file);
            in >> request;
        }
        ReferenceAnswer answer;
        const int partsBefore = result->total_part_count();
        {
            Files files;
            files.HopperTemplate = request.HopperTemplate;
            Counts counts;
            freshequality::Run run(files, counts, nullptr, books);
            run.Answer(request, answer);
        }
        if (result->total_part_count() != partsBefore && answer.Error.isEmpty())
            answer.Error = QStringLiteral("its own checks failed");
        {
            QFile file(QDir(folder).filePath(QStringLiteral("answer")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            QDataStream out(&file);
            out << answer;
        }
        std::cout << kReferenceDone << std::endl;
    }
}

// ---------------------------------------------------------------------------
// The same files in another order. Shear-cell tests, instantaneous and timed
// (consolidated 1 h or 4 h), requested at their own normal stresses and
// sharing batch names, so that several files fall into one series (the
// instantaneous tests' pre-shears, all requested at 9 kPa, each measure
// stresses of their own, so that a pre-shear point averages values that
// differ), are imported in one order and in another, with the user variable
// "Lot" typed for some of them in the editor at any moment after their import
// (the other files in the session then or not yet), and the graphs' choices
// made on their groups' tabs at any moment after a file of the group came; the
// same choices follow in both routes (tests ticked on the Time Consolidation
// and Hopper Design pages, index graphs, a report). Each route runs in a
// window of its own and is read as the user finds it, by the check's own
// reading; the two readings must be the same.
//
// Left out of this comparison, each because it follows the order in which
// the session met its files and groups, not their values: the place of a
// group among the group tabs (a group is named by its name), the row order of
// every list, table and exported sheet (each row is compared whole, as a row
// among the others), the order of a graph's series, of an index graph's bars
// and of a series' points (each compared whole, with its values), and which
// of the palette's colours a series' value has (the session's colour tables
// list the values in the order it met them; a bar is compared by the value
// whose colour it has, and a bar without its value's colour keeps its number).
//
// SORVALA_ORDER_SEQUENCES=N runs N random pairs of routes (default 3),
// SORVALA_ORDER_SEED=S starts them from another seed,
// SORVALA_ORDER_KEEP_GOING=1 goes on after a difference,
// SORVALA_ORDER_NO_SHRINK=1 reports a difference unshrunk,
// SORVALA_ORDER_CASE=text runs only the fixed cases whose label holds the
// text, SORVALA_ORDER_VERBOSE=1 prints each pair of routes as it starts,
// and SORVALA_ORDER_DUMP=folder writes what each route read into that folder.


// The files of the routes, by their place among the run's files.
enum OrderFile : qint32 {
    ShearA,    // instantaneous, batch B1, requested 2.7 / 4.5 / 6.3 / 7.65 kPa
    ShearB,    // instantaneous, batch B1, requested 7 / 6 / 5 / 4 kPa
    ShearC,    // instantaneous, batch B2, requested 3 / 4.5 / 6 / 7.5 kPa
    Timed1h2,  // timed 1 h, batch B1, shear at 2 kPa
    Timed1h4,  // timed 1 h, batch B1, shear at 4 kPa
    Timed4h3,  // timed 4 h, batch B1, shear at 3 kPa
    Timed1h3,  // timed 1 h, batch B2, shear at 3 kPa
    ShearD,    // instantaneous, batch B2, requested as ShearC
    ShearE,    // instantaneous, batch B1, requested as ShearC
    Timed1h3b, // timed 1 h, batch B2, shear at 3 kPa
    Timed1h3c, // timed 1 h, batch B1, shear at 3 kPa
    kOrderFiles
};


QStringList WriteOrderFiles(const QString& folder)
{
    struct Spec {
        const char* name;
        const char* batch;
        QList<float> sigmas;
        float cohesion; // each file's yield locus of its own: tau = cohesion + 0.5 sigma
        qint32 seconds; // 0: an instantaneous test
    };
    const Spec specs[kOrderFiles] = {
        {"order-shear-a", "B1", {2.7F, 4.5F, 6.3F, 7.65F}, 1.0F, 0},
        {"order-shear-b", "B1", {7.0F, 6.0F, 5.0F, 4.0F}, 1.1F, 0},
        {"order-shear-c", "B2", {3.0F, 4.5F, 6.0F, 7.5F}, 0.9F, 0},
        {"order-timed-1h-2kPa", "B1", {2.0F}, 1.6F, 3600},
        {"order-timed-1h-4kPa", "B1", {4.0F}, 1.8F, 3600},
        {"order-timed-4h-3kPa", "B1", {3.0F}, 2.1F, 14400},
        {"order-timed-1h-3kPa", "B2", {3.0F}, 1.5F, 3600},
        {"order-shear-d", "B2", {3.0F, 4.5F, 6.0F, 7.5F}, 0.95F, 0},
        {"order-shear-e", "B1", {3.0F, 4.5F, 6.0F, 7.5F}, 1.05F, 0},
        {"order-timed-1h-3kPa-b", "B2", {3.0F}, 1.7F, 3600},
        {"order-timed-1h-3kPa-c", "B1", {3.0F}, 1.9F, 3600},
    };
    QStringList paths;
    for (qsizetype f = 0; f < std::ssize(specs); ++f) {
        const Spec& spec = specs[f];
        const test::ShearStress preShear{9.0F, spec.cohesion + 0.5F * 9.0F + 0.1F};
        // Each pre-shear of an instantaneous test measures stresses of its own
        // about the 9 kPa it was requested at, as an instrument's do: a
        // pre-shear point then averages values that differ, whose sums may
        // hang on the order they are taken in.
        QList<test::ShearTestStep> steps;
        for (qsizetype k = 0; k < spec.sigmas.size(); ++k) {
            const float sigma = spec.sigmas[k];
            const auto wobble = [&](qsizetype a, qsizetype b, qsizetype m) {
                return static_cast<float>((f * a + k * b) % m - m / 2);
            };
            steps.append(test::ShearTestStep{
                {sigma, spec.cohesion + 0.5F * sigma},
                {preShear.Sigma + 0.0037F * wobble(5, 3, 9), preShear.Tau + 0.0113F * wobble(7, 4, 11)}});
        }
        test::DataFileBuilder builder = spec.seconds == 0
                                            ? test::ShearCellTestFile(steps)
                                            : test::TimedShearCellTestFile(steps.first().Shear, preShear, spec.seconds);
        // Every pre-shear was requested at 9 kPa.
        for (test::DataFileBuilder::DataSet& dataSet : builder.dataSets()) {
            if (dataSet.DSType == 12)
                dataSet.Flags[6] = test::ShearHeadForce(preShear.Sigma);
        }
        builder.header().Batch = QLatin1String(spec.batch);
        // The timed tests' program of their own makes their group the timed one.
        if (spec.seconds != 0)
            builder.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa Timed.tzs");
        const QString path = QDir(folder).filePath(QLatin1String(spec.name) + QStringLiteral(".tzb"));
        EXPECT_TRUE(builder.WriteTo(path)) << path.toStdString();
        paths << path;
    }
    return paths;
}

// What the user reads, with what follows the session's history left out (see
// above): the group's place taken out of the names, every row of a list, an
// exported sheet or a table made one line of its cells, every bar of an
// index graph one line of its values and of the value whose colour it has,
// and all lines sorted.
QStringList OrderFree(const QStringList& lines)
{
    static const QRegularExpression groupPlace(QStringLiteral("^group \\d+ \\("));
    static const QRegularExpression gridRow(QStringLiteral("^(.*?)\\|row (\\d{5})\\|(.*)$"));
    static const QRegularExpression bookCell(QStringLiteral("^(.*? export [^!]*)!([A-Z]+)(\\d+): (.*)$"));
    static const QRegularExpression bar(QStringLiteral("^(.* index graph \\d+ series )(\\d+)(.*)$"));
    static const QRegularExpression tableRow(QStringLiteral(" row \\d+: "));
    // A row's or a bar's cells in their order, under its list and its place.
    std::map<std::pair<QString, QString>, QStringList> wholes;
    QStringList out;
    for (QString line : lines) {
        line.replace(groupPlace, QStringLiteral("group ("));
        const QRegularExpressionMatch row = gridRow.match(line);
        const QRegularExpressionMatch cell = row.hasMatch() ? QRegularExpressionMatch() : bookCell.match(line);
        const QRegularExpressionMatch series =
            row.hasMatch() || cell.hasMatch() ? QRegularExpressionMatch() : bar.match(line);
        if (row.hasMatch()) {
            // The file overview's and the Hopper Design list's first columns
            // number the rows from the top, and the file overview's rows are
            // banded by their place.
            static const QRegularExpression band(QStringLiteral("\\|#ff(f4f2f0|ffffff)$"));
            if (!row.captured(3).startsWith(QLatin1String("file_number|"))
                && !row.captured(3).startsWith(QLatin1String("_number|")))
                wholes[{row.captured(1) + QStringLiteral("|row"), row.captured(2)}]
                    << QString(row.captured(3)).replace(band, QStringLiteral("|band"));
        } else if (cell.hasMatch()) {
            wholes[{cell.captured(1) + QStringLiteral(" row"), cell.captured(3).rightJustified(7, u'0')}]
                << cell.captured(2) + u'=' + cell.captured(4);
        } else if (series.hasMatch()) {
            // A bar coloured as its value is: which of the palette's colours a
            // value has follows the order the session met the values in.
            static const QRegularExpression valueColour(QStringLiteral("^ fill \\d+, the colour of "));
            wholes[{series.captured(1) + QStringLiteral("bar"), series.captured(2).rightJustified(7, u'0')}]
                << QString(series.captured(3)).replace(valueColour, QStringLiteral(" fill: the colour of "));
        } else {
            line.replace(tableRow, QStringLiteral(" row: "));
            out << line;
        }
    }
    for (const auto& [key, cells] : wholes)
        out << key.first + QStringLiteral(": ") + cells.join(QStringLiteral(" ¦ "));
    std::sort(out.begin(), out.end());
    return out;
}

// One of the things a route does: an import of one file, "Lot" typed, a
// graph's choice or an option. `needs`: the file whose import must come
// before it (-1: none).
struct OrderItem {
    Step step;
    qint32 needs = -1;
};

// The order of the items in one route; `joined[i]`: the import at place i
// made in one import with the one before it.
struct OrderRoute {
    std::vector<qint32> order;
    std::vector<bool> joined;
};

struct OrderCase {
    const char* label;
    std::vector<OrderItem> items;
    OrderRoute one;
    OrderRoute two;
    Steps after; // the same in both routes, after them
};

OrderItem ImportItem(OrderFile file) { return {{A::ImportFiles, 1 << file, 0}, -1}; }
OrderItem LotItem(OrderFile file, qint32 value) { return {{A::SetLot, file, value}, file}; }

// The file an import item brings, -1 for another item.
qint32 ImportedFile(const OrderItem& item)
{
    return item.step.act == A::ImportFiles ? std::countr_zero(static_cast<quint32>(item.step.a)) : -1;
}

Steps RouteSteps(const OrderCase& c, const OrderRoute& route)
{
    Steps steps;
    for (size_t i = 0; i < route.order.size(); ++i) {
        const Step& step = c.items[static_cast<size_t>(route.order[i])].step;
        const bool join = i < route.joined.size() && route.joined[i] && !steps.empty()
                          && steps.back().act == A::ImportFiles && step.act == A::ImportFiles;
        if (join)
            steps.back().a |= step.a;
        else
            steps.push_back(step);
    }
    steps.insert(steps.end(), c.after.begin(), c.after.end());
    return steps;
}

QString OrderPasteable(const OrderCase& c)
{
    return QStringLiteral("one route: %1\nthe other: %2")
        .arg(Pasteable(RouteSteps(c, c.one)), Pasteable(RouteSteps(c, c.two)));
}

// Both routes, each in a window of its own: the first difference between
// what they read, empty when there is none.
QString PlayOrder(const Files& files, const OrderCase& c, Counts& counts, BookReader& books)
{
    QStringList read[2];
    for (const qint32 k : {0, 1}) {
        Run run(files, counts, nullptr, books);
        ++counts.Sequences;
        if (!run.Perform(RouteSteps(c, k == 0 ? c.one : c.two)))
            return QStringLiteral("the step failed");
        read[k] = OrderFree(run.AsFound());
    }
    if (const QString dump = qEnvironmentVariable("SORVALA_ORDER_DUMP"); !dump.isEmpty()) {
        for (const qint32 k : {0, 1}) {
            QFile file(QDir(dump).filePath(QStringLiteral("order%1-%2.txt").arg(counts.Sequences).arg(k + 1)));
            if (file.open(QIODevice::WriteOnly))
                file.write(read[k].join(u'\n').toUtf8());
        }
    }
    return CompareLines(read[1], read[0], QStringLiteral("the first order"), counts);
}

// The case without the item at `at`; an import goes with every item that
// needs its file.
OrderCase WithoutItem(const OrderCase& c, qint32 at)
{
    const qint32 file = ImportedFile(c.items[static_cast<size_t>(at)]);
    std::vector<qint32> newPlace(c.items.size(), -1);
    OrderCase out{c.label, {}, {}, {}, c.after};
    for (size_t i = 0; i < c.items.size(); ++i) {
        if (static_cast<qint32>(i) == at || (file >= 0 && c.items[i].needs == file))
            continue;
        newPlace[i] = static_cast<qint32>(out.items.size());
        out.items.push_back(c.items[i]);
    }
    for (const auto& [from, to] : {std::pair{&c.one, &out.one}, std::pair{&c.two, &out.two}}) {
        for (size_t i = 0; i < from->order.size(); ++i) {
            if (newPlace[static_cast<size_t>(from->order[i])] < 0)
                continue;
            to->order.push_back(newPlace[static_cast<size_t>(from->order[i])]);
            to->joined.push_back(i < from->joined.size() && from->joined[i]);
        }
    }
    return out;
}

// The fewest items and steps after them that still show a difference of the
// same kind.
OrderCase ShrinkOrder(const Files& files, OrderCase c, const QString& kind, Counts& counts, BookReader& books)
{
    const auto differs = [&](const OrderCase& candidate) {
        const QString difference = PlayOrder(files, candidate, counts, books);
        return !difference.isEmpty() && Kind(difference) == kind;
    };
    bool removed = true;
    while (removed) {
        removed = false;
        for (size_t i = 0; i < c.items.size() && !removed; ++i) {
            OrderCase candidate = WithoutItem(c, static_cast<qint32>(i));
            if (!candidate.items.empty() && differs(candidate)) {
                c = candidate;
                removed = true;
            }
        }
        for (size_t i = 0; i < c.after.size() && !removed; ++i) {
            OrderCase candidate = c;
            candidate.after.erase(candidate.after.begin() + static_cast<std::ptrdiff_t>(i));
            if (differs(candidate)) {
                c = candidate;
                removed = true;
            }
        }
    }
    return c;
}

// One order of the items that keeps each after the import it needs.
OrderRoute RandomRoute(const std::vector<OrderItem>& items, std::mt19937& random)
{
    OrderRoute route;
    std::vector<bool> placed(items.size(), false);
    std::set<qint32> imported;
    std::uniform_int_distribution<int> percent(0, 99);
    while (route.order.size() < items.size()) {
        std::vector<qint32> ready;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!placed[i] && (items[i].needs < 0 || imported.count(items[i].needs) > 0))
                ready.push_back(static_cast<qint32>(i));
        }
        const qint32 next = ready[std::uniform_int_distribution<size_t>(0, ready.size() - 1)(random)];
        placed[static_cast<size_t>(next)] = true;
        if (const qint32 file = ImportedFile(items[static_cast<size_t>(next)]); file >= 0)
            imported.insert(file);
        route.order.push_back(next);
        route.joined.push_back(percent(random) < 35);
    }
    return route;
}

OrderCase RandomOrderCase(std::mt19937& random)
{
    std::vector<OrderFile> pool;
    for (qint32 f = 0; f < kOrderFiles; ++f)
        pool.push_back(static_cast<OrderFile>(f));
    std::shuffle(pool.begin(), pool.end(), random);
    std::uniform_int_distribution<qint32> number(0, 999);
    std::uniform_int_distribution<int> percent(0, 99);
    const size_t count = std::uniform_int_distribution<size_t>(2, std::min<size_t>(6, pool.size()))(random);
    const std::vector<OrderFile> files(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(count));
    OrderCase c{"random", {}, {}, {}, {}};
    for (const OrderFile f : files)
        c.items.push_back(ImportItem(f));
    // "Lot" typed for one or two files, at any moment after their import.
    const qint32 lots = std::uniform_int_distribution<qint32>(0, 2)(random);
    for (qint32 k = 0; k < lots; ++k) {
        c.items.push_back(LotItem(files[static_cast<size_t>(k)], number(random)));
    }
    // Manage Graph's series and averaging on each group's tab, after a file of
    // the group came: series by file name, batch or "Lot".
    static const qint32 kSeriesBy[] = {1, 4, 6};
    for (const qint32 type : {33, 35}) {
        qint32 member = -1;
        for (const OrderFile f : files) {
            const bool timed = f == Timed1h2 || f == Timed1h4 || f == Timed4h3 || f == Timed1h3 || f == Timed1h3b
                               || f == Timed1h3c;
            if (timed == (type == 35) && member < 0)
                member = f;
        }
        if (member < 0)
            continue;
        c.items.push_back({{A::SeriesBy, 0, kSeriesBy[number(random) % 3], type}, member});
        if (percent(random) < 50)
            c.items.push_back({{A::Averaging, 0, number(random), type}, member});
    }
    // The shear tests' source, at any moment.
    if (percent(random) < 30)
        c.items.push_back({{A::ShearFrom, number(random) % 2, 0}, -1});
    c.one = RandomRoute(c.items, random);
    c.two = RandomRoute(c.items, random);
    for (qint32 tries = 0; tries < 20 && c.two.order == c.one.order; ++tries)
        c.two = RandomRoute(c.items, random);
    if (percent(random) < 30)
        c.after.push_back({A::IndexGraphs, 0, number(random), 33});
    if (percent(random) < 30)
        c.after.push_back({A::Report, 0, number(random), 33});
    c.after.push_back({A::HopperTick, 0, 0});
    c.after.push_back({A::TcTickAll, 0, 0});
    return c;
}

// The route with the items in the order given.
OrderRoute InOrder(std::vector<qint32> order) { return {order, std::vector<bool>(order.size(), false)}; }

// The shortest cases of order faults once found: each read differently by
// route (the first file's requested stresses, the first file's consolidation
// time, "-" written for the files without a value, a pre-shear point's mean
// summed in the order its files came).
const std::vector<OrderCase>& OrderFaultsFound()
{
    static const std::vector<OrderCase> cases = {
        {"three shear-cell tests in one series, each pre-shear measured at stresses of its own: the pre-shear "
         "point's mean and deviation over twelve pre-shears",
         {ImportItem(ShearA), ImportItem(ShearB), ImportItem(ShearE)},
         InOrder({0, 1, 2}),
         InOrder({2, 0, 1}),
         {{A::SeriesBy, 0, 4, 33}}},
        {"two shear-cell tests requested at 2.7 / 4.5 / 6.3 / 7.65 and 7 / 6 / 5 / 4 kPa in one series",
         {ImportItem(ShearA), ImportItem(ShearB)},
         InOrder({0, 1}),
         InOrder({1, 0}),
         {{A::SeriesBy, 0, 4, 33}}},
        {"a 1 h and a 4 h timed test in one series",
         {ImportItem(ShearC), ImportItem(Timed1h3c), ImportItem(Timed4h3)},
         InOrder({0, 1, 2}),
         InOrder({0, 2, 1}),
         {{A::SeriesBy, 0, 4, 35}, {A::TcTickAll, 0, 0}}},
        {"\"Lot\" typed for the instantaneous test only, two timed tests imported after it, the timed series by Lot",
         {ImportItem(ShearC), ImportItem(Timed1h3), ImportItem(Timed1h2), ImportItem(Timed1h4), LotItem(ShearC, 0)},
         InOrder({0, 1, 2, 3, 4}),
         InOrder({0, 1, 4, 2, 3}),
         {{A::SeriesBy, 0, 6, 35}, {A::TcTickAll, 0, 0}}},
        // The heading of a point's column lists the stresses of every series'
        // point there; the series come in the order their files did.
        {"a report of two batches' shear-cell tests requested at 2.7 / 4.5 / 6.3 / 7.65 and 3 / 4.5 / 6 / 7.5 kPa: "
         "the columns' stresses",
         {ImportItem(ShearA), ImportItem(ShearC)},
         InOrder({0, 1}),
         InOrder({1, 0}),
         {{A::Report, 0, 117, 33}}},
        {"a report of two batches' shear-cell tests requested at 2.7 / 4.5 / 6.3 / 7.65 and 3 / 4.5 / 6 / 7.5 kPa, "
         "then a save and the session opened again: the columns' stresses",
         {ImportItem(ShearA), ImportItem(ShearC)},
         InOrder({0, 1}),
         InOrder({1, 0}),
         {{A::Report, 0, 117, 33}, {A::Reopen, 0, 0}}},
        // Series by "Lot" chosen before "Lot" was typed holds both tests in
        // one "(Blank)" series until the typing moves one of them out.
        {"\"Lot\" typed for one of two shear-cell tests after or before the series by Lot were chosen, then index "
         "graphs: each bar the results of its own series",
         {ImportItem(ShearE), ImportItem(ShearA), LotItem(ShearE, 754), {{A::SeriesBy, 0, 6, 33}, ShearE}},
         InOrder({0, 3, 1, 2}),
         InOrder({0, 2, 1, 3}),
         {{A::IndexGraphs, 0, 587, 33}}},
        {"\"Lot\" typed for one of two shear-cell tests after or before the series by Lot were chosen, then index "
         "graphs, a save and the session opened again: each bar the results of its own series",
         {ImportItem(ShearE), ImportItem(ShearA), LotItem(ShearE, 754), {{A::SeriesBy, 0, 6, 33}, ShearE}},
         InOrder({0, 3, 1, 2}),
         InOrder({0, 2, 1, 3}),
         {{A::IndexGraphs, 0, 587, 33}, {A::Reopen, 0, 0}}},
    };
    return cases;
}

// Cases whose order never changed a number: the harness's own proof that
// the routes and the reading agree where they must.
const std::vector<OrderCase>& OrderCasesAlwaysSound()
{
    static const std::vector<OrderCase> cases = {
        {"two shear-cell tests requested at the same stresses in one series, and two timed 1 h tests at 3 kPa",
         {ImportItem(ShearC), ImportItem(ShearD), ImportItem(Timed1h3), ImportItem(Timed1h3b)},
         InOrder({0, 1, 2, 3}),
         {{3, 1, 2, 0}, {false, false, true, false}},
         {{A::SeriesBy, 0, 4, 33}, {A::SeriesBy, 0, 4, 35}, {A::HopperTick, 0, 0}, {A::TcTickAll, 0, 0}}},
        // The timed group averages its points (the only choices Manage Graph
        // offers it), so its series' point stands at the mean of both tests.
        {"two timed 1 h tests at 2 and 4 kPa in one series, averaged",
         {ImportItem(ShearC), ImportItem(Timed1h2), ImportItem(Timed1h4)},
         InOrder({0, 1, 2}),
         InOrder({0, 2, 1}),
         {{A::SeriesBy, 0, 4, 35}, {A::TcTickAll, 0, 0}}},
        {"series by batch chosen before the second file of each group came, \"Lot\" typed once all are in",
         {ImportItem(ShearC), ImportItem(ShearD), ImportItem(Timed1h3), ImportItem(Timed1h3b),
          {{A::SeriesBy, 0, 4, 33}, ShearC}, {{A::SeriesBy, 0, 4, 35}, Timed1h3}},
         InOrder({0, 2, 4, 5, 1, 3}),
         InOrder({3, 1, 2, 0, 4, 5}),
         {{A::SetLot, ShearD, 1}, {A::SetLot, Timed1h3, 2}, {A::Report, 0, 3, 33}, {A::TcTickAll, 0, 0}}},
        // A bar has the colour its value has in the session's colour tables,
        // which list the values in the order the session met them (across
        // groups: the timed test's series takes a colour too): which colour a
        // value has follows the import order, the value it is the colour of
        // does not. Compared by their palette numbers, these bars differed.
        {"index graphs of two shear-cell tests, each a series of its own, and a timed test: each bar coloured as its "
         "series' value",
         {ImportItem(ShearA), ImportItem(ShearD), ImportItem(Timed4h3)},
         InOrder({0, 1, 2}),
         InOrder({2, 1, 0}),
         {{A::IndexGraphs, 0, 916, 33}}},
        {"index graphs of two shear-cell tests, each a series of its own, and a timed test, then a save and the "
         "session opened again: each bar coloured as its series' value",
         {ImportItem(ShearA), ImportItem(ShearD), ImportItem(Timed4h3)},
         InOrder({0, 1, 2}),
         InOrder({2, 1, 0}),
         {{A::IndexGraphs, 0, 916, 33}, {A::Reopen, 0, 0}}},
    };
    return cases;
}

class OrderEquality : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new QTemporaryDir;
        s_Files = new Files{WriteOrderFiles(s_Folder->path()), {}, WriteHopperTemplate(s_Folder->path())};
    }
    static void TearDownTestSuite()
    {
        delete s_Files;
        delete s_Folder;
        s_Files = nullptr;
        s_Folder = nullptr;
    }
    // The fixed cases given, each played and shrunk on request; the number
    // that differ.
    static qint32 PlayFixed(const std::vector<OrderCase>& cases, bool expectAlike, Counts& counts, BookReader& books)
    {
        const QString only = qEnvironmentVariable("SORVALA_ORDER_CASE");
        qint32 differing = 0;
        for (const OrderCase& c : cases) {
            if (!only.isEmpty() && !QString::fromUtf8(c.label).contains(only))
                continue;
            SCOPED_TRACE(c.label);
            const QString difference = PlayOrder(*s_Files, c, counts, books);
            differing += difference.isEmpty() ? 0 : 1;
            if (expectAlike) {
                EXPECT_TRUE(difference.isEmpty()) << OrderPasteable(c).toStdString() << "\n"
                                                  << difference.toStdString();
            } else {
                std::cout << "[" << c.label << "] "
                          << (difference.isEmpty() ? QStringLiteral("reads alike")
                                                   : QStringLiteral("differs: ") + difference)
                                 .toStdString()
                          << "\n";
            }
        }
        return differing;
    }
    static QTemporaryDir* s_Folder;
    static Files* s_Files;
};
QTemporaryDir* OrderEquality::s_Folder = nullptr;
Files* OrderEquality::s_Files = nullptr;

TEST_F(OrderEquality, FixedRoutesReadAlike)
{
    Counts counts;
    BookReader books;
    PlayFixed(OrderCasesAlwaysSound(), true, counts, books);
    PlayFixed(OrderFaultsFound(), true, counts, books);
    std::cout << (QStringLiteral("fixed routes: ") + Summary(counts) + QLatin1Char('\n')).toStdString();
}

TEST_F(OrderEquality, RandomRoutesReadAlike)
{
    // Each pair of routes starts two windows and reads every page, report
    // and export of both: three pairs keep the default run short.
    const qint64 sequences = EnvNumber("SORVALA_ORDER_SEQUENCES", 3);
    const qint64 seed = EnvNumber("SORVALA_ORDER_SEED", 20270139);
    Counts counts;
    BookReader books;
    quint64 differences = 0;
    QElapsedTimer clock;
    clock.start();
    for (qint64 n = 0; n < sequences; ++n) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed + n));
        const OrderCase c = RandomOrderCase(random);
        if (EnvNumber("SORVALA_ORDER_VERBOSE", 0) != 0)
            std::cout << "seed " << seed + n << ":\n" << OrderPasteable(c).toStdString() << std::endl;
        const QString difference = PlayOrder(*s_Files, c, counts, books);
        if (difference.isEmpty())
            continue;
        ++differences;
        const QString where = QStringLiteral("seed %1:\n").arg(QString::number(seed + n));
        if (EnvNumber("SORVALA_ORDER_NO_SHRINK", 0) != 0) {
            ADD_FAILURE() << where.toStdString() << OrderPasteable(c).toStdString() << "\n"
                          << difference.toStdString() << "\nkind: " << Kind(difference).toStdString();
        } else {
            Counts shrinking;
            const OrderCase shrunk = ShrinkOrder(*s_Files, c, Kind(difference), shrinking, books);
            const QString shrunkDifference = PlayOrder(*s_Files, shrunk, shrinking, books);
            ADD_FAILURE() << where.toStdString() << OrderPasteable(c).toStdString() << "\n"
                          << difference.toStdString() << "\nshrunk to:\n"
                          << OrderPasteable(shrunk).toStdString() << "\n"
                          << shrunkDifference.toStdString() << "\nkind: " << Kind(difference).toStdString();
        }
        if (EnvNumber("SORVALA_ORDER_KEEP_GOING", 0) == 0)
            break;
    }
    std::cout << QStringLiteral("random routes from seed %1: %2, %3 differences, %4 ms\n")
                     .arg(QString::number(seed), Summary(counts), QString::number(differences),
                          QString::number(clock.elapsed()))
                     .toStdString();
}

} // namespace freshequality
