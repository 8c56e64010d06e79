// Values nobody measured, as the user reads the program's outputs: the
// shear-cell results of a series without a pre-shear point, the effective
// angle of a second Mohr circle that no line through the origin touches, the
// split mass, height and bulk density of tests that record no split (as file
// values, and the bulk density as the steps' too), and the wall-friction
// angle of a series of tests that measured no shear, read "n/a" (or are left
// out, named) in every table, export and page, live and in the session saved
// and opened again; and the graphs draw no point whose values nobody worked
// out.
#include "DrawnPoints.h"
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "graph/IGraphDialogs.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "platform/modDialogServicesWidgets.h"
#include "SeriesPointText.h"
#include "analyses/clsIndexList.h"
#include "dialogs/frmOptTable.h"
#include "dialogs/frmOptions.h"
#include "output/CtrlReport.h"
#include "output/clsDataReport.h"

#include "../output/OfficeExportCapture.h"
#include "analyses/TickListGrid.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "analyses/modHopperDesign.h"
#include "datagroup/IDataGroupTable.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/OfficeWorksheet.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "output/clsGraphTableColInfo.h"
#include "output/frmDataExport.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "support/PythonOracle.h"
#include "support/SampleFiles.h"
#include "support/ShearCellFile.h"

#include <QApplication>
#include <QPushButton>
#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QScopeGuard>
#include <QListWidget>
#include <QTest>

using namespace sorvala;

namespace {
namespace notmeasured {

using Env = test::StartedMainWindow;

// The Series Values Table's columns read here: results of the series and the
// three split variables of its files.
const QStringList kResults{QStringLiteral("UYS"), QStringLiteral("MPS"), QStringLiteral("MCS"),
                           QStringLiteral("FF"), QStringLiteral("Rel (p)"), QStringLiteral("AIF (E)"),
                           QStringLiteral("AIF (SS)"), QStringLiteral("PSS")};
constexpr qint32 kSplitMass = 29;
constexpr qint32 kSplitHeight = 30;
constexpr qint32 kSplitBulkDensity = 31;

QString WriteSample(const Env& env, const char* name)
{
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName == QLatin1String(name)) {
            const QString path = env.dir.filePath(sample.FileName);
            EXPECT_TRUE(sample.Builder.WriteTo(path));
            return path;
        }
    }
    ADD_FAILURE() << name;
    return QString();
}

// Shear-cell tests at these pre-shear stresses (kPa), each with four shear
// points on the locus 1 + σ/2 and its pre-shear below it, written as
// "shear-<σ>kPa.tzb".
QStringList StressTests(const Env& env, std::initializer_list<float> sigmas)
{
    QStringList paths;
    for (const float sigma : sigmas) {
        QList<test::ShearStress> shears;
        for (const float f : {0.3F, 0.5F, 0.7F, 0.85F})
            shears.append({f * sigma, 1.0F + 0.5F * f * sigma});
        paths << env.dir.filePath(QStringLiteral("shear-%1kPa.tzb").arg(sigma));
        EXPECT_TRUE(test::ShearCellTestFile(shears, {sigma, 0.6F * sigma}).WriteTo(paths.last()));
    }
    return paths;
}

// The export macro file the program finds in its folder.
void WriteExportMacros(const Env& env, const char* macros)
{
    QFile file(env.ProgramFolder() + QStringLiteral("ExportMacros.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(macros);
}

// The shear-cell group's Series Values Table as shown on its tab, with a
// column for each result and split variable (as Manage Table adds them): one
// line per row, "series | column: text".
QStringList SeriesValuesTable(frmMain* main, const QString& shearFile)
{
    const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(shearFile);
    EXPECT_NE(group, nullptr);
    if (!group)
        return {};
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeTable);
    clsDataGroup::ObjectPtr object;
    qint32 index = -1;
    if (!group->GetDataGroupObject_Type(clsDataGroupObject::TypeTable, object, index) || !object->Table()) {
        ADD_FAILURE() << "no table";
        return {};
    }
    clsGraphTable* table = object->Table()->AsTable();
    const auto has = [table](qint32 id, const QString& equation) {
        for (qint32 c = 0; c < table->ColumnInfoCount(); ++c) {
            if (table->Column(c)->ColType == 0 && table->Column(c)->ID == id
                && (id != 28 || table->Column(c)->EqnIDStr == equation))
                return true;
        }
        return false;
    };
    for (const QString& result : kResults) {
        if (!has(28, result)) {
            table->AddColumn(0, 28, result, QString(), result, result, true, 20.0F);
            table->Column(table->ColumnInfoCount() - 1)->EqnIDStr = result;
        }
    }
    for (const qint32 id : {kSplitMass, kSplitHeight, kSplitBulkDensity}) {
        if (!has(id, QString()))
            table->AddColumn(0, id, QString(), QString(), QString::number(id), QString::number(id), true, 20.0F);
    }
    table->RequireGraphUpdate(true);
    EXPECT_TRUE(table->EnsureContent());
    QStringList lines;
    for (qint32 r = 1; r < table->CellRows(); ++r) {
        for (qint32 c = 0; c < table->ColumnInfoCount(); ++c) {
            const clsGraphTableColInfo& column = *table->Column(c);
            if (column.ColType != 0)
                continue;
            const QString name = column.ID == 28 ? column.EqnIDStr : QString::number(column.ID);
            lines << QStringLiteral("%1 | %2: %3")
                         .arg(group->GetMainGraph()->SeriesList().Series(r - 1)->SeriesName(), name,
                              table->Cell(r, c)->Text()->TextValue());
        }
    }
    return lines;
}

// The workbook an export opened, kept under a name of its own so that every
// workbook of the test is read back in one run of the spreadsheet reader.
void KeepBook(const test::ScopedExportCapture& capture, const QTemporaryDir& dir, QStringList& books)
{
    EXPECT_EQ(capture.Opened().size(), 1);
    if (capture.Opened().isEmpty())
        return;
    const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(books.size()));
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(capture.Opened().last(), path));
    books << path;
}

// The cells of the workbooks as a spreadsheet program reads them: for each
// book, "sheet!cell: value" of every cell that holds one.
QList<QMap<QString, QString>> ReadBooks(const QStringList& books)
{
    QList<QMap<QString, QString>> cells(books.size());
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"PY(
import sys
import openpyxl
for i, path in enumerate(sys.stdin.read().split('\n')):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    print('%d\t%s!%s\t%s' % (i, ws.title, c.coordinate, str(c.value)))
)PY"),
                                                  books.join(u'\n').toUtf8());
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && fields[0].toInt() >= 0 && fields[0].toInt() < cells.size())
            cells[fields[0].toInt()].insert(QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]));
    }
    return cells;
}

QString Column(qint32 c)
{
    QString letters;
    for (; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// Tools > Export Session Data, All, Export.
void ExportSessionData(frmMain* main, const QTemporaryDir& dir, QStringList& books)
{
    test::ScopedExportCapture capture;
    SetModalRunner([](QDialog& dialog) {
        auto* form = dynamic_cast<frmDataExport*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form) {
            form->show();
            QTest::mouseClick(form->cmdAll(), Qt::LeftButton);
            QTest::mouseClick(form->cmdExport(), Qt::LeftButton);
        }
        return dialog.result();
    });
    test::Item(main, "mnuToolsExportSessionData")->trigger();
    SetModalRunner({});
    KeepBook(capture, dir, books);
}

// The rows Export Session Data wrote: each cell "file | column: value".
QStringList ExportedRows(const QMap<QString, QString>& cells)
{
    QStringList lines;
    const QString sheet = QStringLiteral("Exported Data!");
    for (qint32 row = 3; cells.contains(sheet + QStringLiteral("A%1").arg(row)); ++row) {
        const QString file = cells.value(sheet + QStringLiteral("A%1").arg(row));
        for (qint32 column = 2; column <= 17; ++column)
            lines << QStringLiteral("%1 | %2: %3").arg(file).arg(column).arg(
                cells.value(sheet + Column(column) + QString::number(row)));
    }
    return lines;
}

// The overview in front with the page of the key.
void ShowOverviewPage(frmMain* main, const char* key)
{
    main->DataGroupTabs()->Select(1);
    KeyedTabStrip* tabs = main->OverviewTabs();
    tabs->Select(tabs->IndexOf(QLatin1String(key)));
    QApplication::processEvents();
}

void Tick(TickListGrid& grid, const QString& name, qint32 nameColumn)
{
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        if (grid.CellText(row, nameColumn).toString() == name && !grid.Ticked(row))
            emit grid.ToggleRequest(row);
    }
}

// The Hopper Design page with every series ticked: its checklist.
QStringList HopperChecklist(frmMain* main)
{
    ShowOverviewPage(main, "HOPPER_DESIGN");
    ctrlShearCellAnalysis& panel = *main->HopperDesignCtrl();
    TickListGrid& list = *panel.SeriesList();
    for (qint32 row = 1; row <= list.Rows(); ++row) {
        if (!list.Ticked(row))
            emit list.ToggleRequest(row);
    }
    QApplication::processEvents();
    QStringList lines;
    for (const HopperParagraph& paragraph : panel.Checklist())
        lines << paragraph.First.Text + paragraph.Second.Text;
    return lines;
}

// The Time Consolidation page with the instantaneous and the one-hour test
// ticked: its table as shown; "Export Data to Excel" kept.
QStringList TimeConsolidation(frmMain* main, const QTemporaryDir& dir, QStringList& books)
{
    ShowOverviewPage(main, "TIME_CONSOLIDATION");
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    Tick(*page.InstantaneousList(), QStringLiteral("shear-cell"), 6);
    Tick(*page.TimedList(), QStringLiteral("shear-cell-timed-1h"), 6);
    QApplication::processEvents();
    const KeyedGrid& table = *page.ResultsGrid();
    EXPECT_EQ(table.Rows(), 2);
    QStringList lines;
    for (qint32 r = 1; r <= table.Rows(); ++r) {
        for (qint32 c = 1; c <= table.Columns(); ++c)
            lines << QStringLiteral("%1 | %2: %3").arg(r).arg(table.ColumnHeader(c), table.CellFormattedText(r, c));
    }
    test::ScopedExportCapture capture;
    page.ExportDataToExcelAction()->trigger();
    KeepBook(capture, dir, books);
    return lines;
}

// The rows "Export Data to Excel" wrote under its headers, as the page's.
QStringList TimeConsolidationExported(const QMap<QString, QString>& cells)
{
    QStringList lines;
    for (qint32 row = 2; cells.contains(QStringLiteral("Sheet1!A%1").arg(row)); ++row) {
        for (qint32 c = 1; cells.contains(QStringLiteral("Sheet1!%1%2").arg(Column(c)).arg(1)); ++c)
            lines << QStringLiteral("%1 | %2: %3")
                         .arg(row - 1)
                         .arg(cells.value(QStringLiteral("Sheet1!%1%2").arg(Column(c)).arg(1)),
                              cells.value(QStringLiteral("Sheet1!%1%2").arg(Column(c)).arg(row)));
    }
    return lines;
}

struct Outputs {
    QStringList Table;
    QStringList Hopper;
    QStringList TC;
    QStringList Export;
    QStringList TCExport;
};

// What the user reads; the two exports' workbooks are kept in `books`.
Outputs Read(frmMain* main, const QString& shearFile, const QTemporaryDir& dir, QStringList& books)
{
    Outputs out;
    out.Table = SeriesValuesTable(main, shearFile);
    ExportSessionData(main, dir, books);
    out.Hopper = HopperChecklist(main);
    out.TC = TimeConsolidation(main, dir, books);
    return out;
}

} // namespace notmeasured
} // namespace

using namespace notmeasured;

// Options > "Pre-Shear points derived from" the average of the last 10 % of
// peaks, over shear-cell tests whose steps hold their stresses without a peak
// (the sample and two at lower pre-shear stresses, so that the Hopper Design
// page has enough to show its checklist), with the timed, wall-friction and
// compressibility samples (the last records a split): no shear-cell series
// has a pre-shear point, so none has a second Mohr circle, and no shear-cell
// test has a split. The Series Values Table, Export Session Data, the Hopper
// Design checklist and the Time Consolidation table and its export all read
// "n/a" for what nobody worked out or measured (the checklist names the
// series it leaves out), never a 0 or a result of a pre-shear point at
// (0, 0); what was worked out stays a number. The session saved and opened
// again shows the same, line for line.
TEST(frmMainNotMeasured, NoPreShearPointAndNoSplitReadNotAvailableInEveryOutput)
{
    Env env;
    WriteExportMacros(env, "Sorvala 4 Export Format,v1\nAll,,\"1|FILE_INFO,14|AT|33,2|AT|64\"\n");
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    clsApplicationOptions& options = App().Opts();
    const auto restore = qScopeGuard([&options, before = options.SC_PS_DerivedFrom()] {
        options.SC_PS_DerivedFrom(before);
    });
    options.SC_PS_DerivedFrom(2);
    const QString shear = WriteSample(env, "shear-cell.tzb");
    QStringList paths{shear, WriteSample(env, "shear-cell-timed-1h.tzb"), WriteSample(env, "wall-friction.tzb"),
                      WriteSample(env, "compressibility.tzb")};
    paths << StressTests(env, {3.0F, 6.0F});
    ASSERT_TRUE(Env::Import(paths));

    // The split height of the test that records a split, in its own group's table.
    const auto splitHeight = [&]() {
        const QStringList lines = SeriesValuesTable(main, paths[3]).filter(QStringLiteral(" | 30: "));
        EXPECT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        return lines.value(0);
    };

    QStringList books;
    Outputs live = Read(main, shear, env.dir, books);
    const QString liveSplitHeight = splitHeight();
    test::OpenAfresh(main, QDir(env.dir.path()));
    Outputs again = Read(main, shear, env.dir, books);
    EXPECT_EQ(splitHeight(), liveSplitHeight);
    // Measured at the split: a number in the user's locale.
    EXPECT_GT(QLocale().toDouble(liveSplitHeight.section(QStringLiteral(": "), 1)), 1.0)
        << liveSplitHeight.toStdString();
    ASSERT_EQ(books.size(), 4);
    const QList<QMap<QString, QString>> cells = ReadBooks(books);
    live.Export = ExportedRows(cells[0]);
    live.TCExport = TimeConsolidationExported(cells[1]);
    again.Export = ExportedRows(cells[2]);
    again.TCExport = TimeConsolidationExported(cells[3]);
    {
        SCOPED_TRACE("live");
        const QString notAvailable = QStringLiteral("n/a");
        // The Series Values Table: what needs circle 2 or the pre-shear point
        // is "n/a", the UYS a number; no split variable of the test (the
        // split height as little as the mass and bulk density).
        for (const QString& result : {QStringLiteral("MPS"), QStringLiteral("MCS"), QStringLiteral("FF"),
                                      QStringLiteral("Rel (p)"), QStringLiteral("AIF (E)"),
                                      QStringLiteral("AIF (SS)"), QStringLiteral("PSS"), QStringLiteral("29"),
                                      QStringLiteral("30"), QStringLiteral("31")})
            EXPECT_TRUE(live.Table.contains(QStringLiteral("shear-cell | ") + result + QStringLiteral(": n/a")))
                << result.toStdString() << "\n" << live.Table.join(u'\n').toStdString();
        EXPECT_FALSE(live.Table.contains(QStringLiteral("shear-cell | UYS: n/a")));

        // Export Session Data: columns B and C the split, D to M the results
        // (cohesion, UYS, MPS, MCS, FF, Rel (p), AIF, AIF (E), AIF (SS), PSS);
        // P and Q the compressibility test's split.
        const auto exported = [&](const QString& file, qint32 column) {
            const QString head = QStringLiteral("%1 | %2: ").arg(file).arg(column);
            for (const QString& line : live.Export) {
                if (line.startsWith(head))
                    return line.mid(head.size());
            }
            return QStringLiteral("<none>");
        };
        for (const QString& file : {QStringLiteral("shear-cell"), QStringLiteral("shear-3kPa")}) {
            SCOPED_TRACE(file.toStdString());
            for (const qint32 column : {2, 3, 6, 7, 8, 9, 11, 12, 13})
                EXPECT_EQ(exported(file, column), notAvailable) << column;
            for (const qint32 column : {4, 5, 10})
                EXPECT_GT(exported(file, column).toDouble(), 0.0) << column;
        }
        EXPECT_FLOAT_EQ(exported(QStringLiteral("compressibility"), 16).toFloat(), 4.82F);
        EXPECT_FLOAT_EQ(exported(QStringLiteral("compressibility"), 17).toFloat(), 0.482F);

        // The Hopper Design checklist names each shear-cell series and what
        // it lacks.
        for (const QString& name : {QStringLiteral("shear-cell"), QStringLiteral("shear-3kPa"),
                                    QStringLiteral("shear-6kPa")})
            EXPECT_TRUE(live.Hopper.contains(QStringLiteral(" - ") + name
                                             + QStringLiteral(":\tMPS, AIF (E) not worked out (n/a): left out of "
                                                              "the workbook")))
                << name.toStdString() << "\n" << live.Hopper.join(u'\n').toStdString();

        // The Time Consolidation table and its export: the instantaneous
        // test's MPS, MCS, FF, Rel(p), AIF(E) and AIF(SS), taken over by the
        // timed row too, and both tests' bulk density.
        for (const QStringList* lines : {&live.TC, &live.TCExport}) {
            for (const qint32 row : {1, 2}) {
                for (const char* column :
                     {"MPS, kPa", "MCS, kPa", "FF", "Rel(p)", "AIF(E), \u00BA", "AIF(SS), \u00BA", "CBD, g/ml"}) {
                    const QString line = QStringLiteral("%1 | %2: n/a").arg(row).arg(QString::fromUtf8(column));
                    EXPECT_TRUE(lines->contains(line)) << line.toStdString() << "\n"
                                                       << lines->join(u'\n').toStdString();
                }
            }
        }
        for (const QString& line : live.TC + live.TCExport + live.Export + live.Table) {
            EXPECT_FALSE(line.endsWith(QStringLiteral(": 0"))) << line.toStdString();
        }
    }

    SCOPED_TRACE("opened again");
    EXPECT_EQ(again.Table, live.Table);
    EXPECT_EQ(again.Export, live.Export);
    EXPECT_EQ(again.Hopper, live.Hopper);
    EXPECT_EQ(again.TC, live.TC);
    EXPECT_EQ(again.TCExport, live.TCExport);
}

// The graphs draw no point whose values nobody worked out. With the
// pre-shears derived from peaks that no file holds, the shear-cell group's
// main graph draws no pre-shear point (none at (0, 0), and its Y axis does not
// reach below 0 for one); with the shears from peaks too, no shear point
// either; and the report drawn from that graph, and a user group of a
// wall-friction, a compressibility and a shear-cell test with every source
// from peaks, draw none of theirs. Read from what the drawing left: the
// points' squares on the page and what the mouse finds where their values
// would put them. The same after the session is saved and opened again.
TEST(frmMainNotMeasured, GraphsDrawNoPointThatIsNotAvailable)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    clsApplicationOptions& options = App().Opts();
    const auto restore = qScopeGuard([&options, pre = options.SC_PS_DerivedFrom(), shears = options.SC_ST_DerivedFrom(),
                                      wall = options.WF_DerivedFrom(),
                                      advanced = options.SC_ShowAdvancedShearOptions()] {
        options.SC_PS_DerivedFrom(pre);
        options.SC_ST_DerivedFrom(shears);
        options.WF_DerivedFrom(wall);
        options.SC_ShowAdvancedShearOptions(advanced);
    });
    // Tools > Options: the sources of the pre-shears, the shears and the wall
    // friction (2: the average of the last 10 % of peaks), saved.
    const auto sources = [&](qint32 pre, qint32 shears, qint32 wall) {
        SetModalRunner([&](QDialog& dialog) {
            auto* form = dynamic_cast<frmOptions*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return 0;
            if (auto* box = form->findChild<QCheckBox*>(QStringLiteral("chkSC_ShowAdvancedShearOptions"));
                box && !box->isChecked())
                box->click();
            for (const auto& [name, value] : {std::pair{"cmbSC_PreShearsDerivedFrom", pre},
                                              std::pair{"cmbSC_ShearTestsDerivedFrom", shears},
                                              std::pair{"cmbSC_WallFricitonDerivedFrom", wall}}) {
                auto* list = form->findChild<QComboBox*>(QLatin1String(name));
                EXPECT_NE(list, nullptr) << name;
                if (list && list->findData(value) >= 0)
                    list->setCurrentIndex(list->findData(value));
            }
            form->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            return dialog.result();
        });
        test::Item(main, "mnuToolsOptions")->trigger();
        SetModalRunner({});
        EXPECT_EQ(options.SC_PS_DerivedFrom(), pre);
        EXPECT_EQ(options.SC_ST_DerivedFrom(), shears);
        EXPECT_EQ(options.WF_DerivedFrom(), wall);
    };
    sources(0, 0, 0);
    const QString shear = WriteSample(env, "shear-cell.tzb");
    ASSERT_TRUE(Env::Import({shear, WriteSample(env, "wall-friction.tzb"), WriteSample(env, "compressibility.tzb")}));
    clsStringList uids;
    for (const auto& file : App().DataFileList()->FileCollection())
        uids.AddStr(QString::number(file->UID()), true);
    std::shared_ptr<clsDataGroup> user;
    App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mixed"), uids, user);
    ASSERT_NE(user, nullptr);

    // A group's main graph, its group's tab and its own chosen as clicks
    // choose them, as the window draws it.
    const auto showGraph = [&](const std::shared_ptr<clsDataGroup>& group) {
        KeyedTabStrip& groups = *main->DataGroupTabs();
        groups.Select(groups.IndexOf(QStringLiteral("q") + QString::number(group->UID())));
        main->GraphTabs()->Select(test::ObjectOfKind(*group, clsDataGroupObject::TypeGraph) + 1);
        QApplication::processEvents();
        main->GCanvas()->repaint();
        EXPECT_TRUE(main->GCanvas()->isVisible());
        EXPECT_EQ(main->CurrentDataGroup(), group);
    };
    // The shear-cell graph on its tab: what it drew of points without values,
    // and the lowest value of its Y axis.
    const auto shearGraph = [&](test::DrawnPoints& drawn) {
        const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(shear);
        showGraph(group);
        clsGraph& graph = *group->GetMainGraph();
        test::ReadDrawnPoints(QStringLiteral("shear-cell graph"), graph, &main->GCanvas()->Canvas(), drawn);
        return graph.Y1Range()->Min();
    };
    test::DrawnPoints measured;
    const float lowest = shearGraph(measured);
    ASSERT_EQ(measured.Unavailable, 0);
    ASSERT_GE(lowest, 0.0F);
    const auto readAll = [&](const char* when) {
        SCOPED_TRACE(when);
        sources(2, 0, 0);
        test::DrawnPoints drawn;
        EXPECT_GE(shearGraph(drawn), 0.0F);
        main->grab().save(test::TestOutputDir() + QStringLiteral("/shear-graph-pre-shears-from-peaks-%1.png").arg(QString::fromLatin1(when).section(u' ', 0, 0)));
        EXPECT_EQ(drawn.Unavailable, 1) << "the shear-cell series' pre-shear point";
        sources(2, 2, 2);
        shearGraph(drawn);
        EXPECT_GT(drawn.Unavailable, 2) << "its shear points too";
        // The report draws the same graph on its own page.
        test::Item(main, "mnuPopMainGraph_CreateReport")->trigger();
        main->DataReportCtrl()->repaint();
        test::ReadDrawnPoints(QStringLiteral("report"), *test::AutomaticGroupWith(shear)->GetMainGraph(), nullptr,
                              drawn);
        const qint32 before = drawn.Unavailable;
        showGraph(user);
        test::ReadDrawnPoints(QStringLiteral("user group"), *user->GetMainGraph(), &main->GCanvas()->Canvas(), drawn);
        EXPECT_GT(drawn.Unavailable, before) << "the user group's points without values";
        EXPECT_TRUE(drawn.Drawn.isEmpty()) << drawn.Drawn.join(u'\n').toStdString();
        sources(0, 0, 0);
    };
    readAll("live");
    test::OpenAfresh(main, QDir(env.dir.path()));
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->IsUser())
            user = group;
    }
    readAll("opened again");
}

// A shear-cell test whose second Mohr circle reaches past the origin (yield
// locus 3 + σ/2, pre-shear at 3 kPa and 4.45 kPa: centre 4.50, radius 4.70):
// no line through the origin touches that circle, so the test has no
// effective angle of internal friction. AIF (E) reads "n/a" in the Series
// Values Table, Export Session Data and the Time Consolidation table and its
// export, and the Hopper Design checklist names the series and leaves it out
// of the workbook, never an angle of 0; the results of the circle itself stay
// numbers. The session saved and opened again shows the same, line for line.
TEST(frmMainNotMeasured, AnEffectiveAngleWithoutATangentReadsNotAvailableInEveryOutput)
{
    Env env;
    WriteExportMacros(env, "Sorvala 4 Export Format,v1\nAll,,\"1|FILE_INFO,14|AT|33\"\n");
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    QList<test::ShearStress> shears;
    for (const float sigma : {0.9F, 1.5F, 2.1F, 2.55F})
        shears.append({sigma, 3.0F + 0.5F * sigma});
    const QString shear = env.dir.filePath(QStringLiteral("shear-cell.tzb"));
    ASSERT_TRUE(test::ShearCellTestFile(shears, {3.0F, 4.45F}).WriteTo(shear));
    // The Hopper Design page shows its checklist for a session that has
    // wall-friction and compressibility tests too.
    QStringList paths{shear, WriteSample(env, "shear-cell-timed-1h.tzb"), WriteSample(env, "wall-friction.tzb"),
                      WriteSample(env, "compressibility.tzb")};
    paths << StressTests(env, {6.0F, 9.0F});
    ASSERT_TRUE(Env::Import(paths));
    const std::shared_ptr<clsDataGroup> group = test::AutomaticGroupWith(shear);
    ASSERT_NE(group, nullptr);
    const clsSeries& series = *group->GetMainGraph()->SeriesList().Series(0);
    ASSERT_EQ(series.SeriesName(), QStringLiteral("shear-cell"));
    ASSERT_TRUE(series.SCMohr2Done());
    ASSERT_GE(series.SCRad2(), series.SCCenterX2());

    QStringList books;
    Outputs live = Read(main, shear, env.dir, books);
    test::OpenAfresh(main, QDir(env.dir.path()));
    Outputs again = Read(main, shear, env.dir, books);
    ASSERT_EQ(books.size(), 4);
    const QList<QMap<QString, QString>> cells = ReadBooks(books);
    live.Export = ExportedRows(cells[0]);
    live.TCExport = TimeConsolidationExported(cells[1]);
    again.Export = ExportedRows(cells[2]);
    again.TCExport = TimeConsolidationExported(cells[3]);
    {
        SCOPED_TRACE("live");
        const QString table = live.Table.join(u'\n');
        EXPECT_TRUE(live.Table.contains(QStringLiteral("shear-cell | AIF (E): n/a"))) << table.toStdString();
        for (const char* result : {"UYS", "MPS", "FF", "Rel (p)", "AIF (SS)", "PSS"}) {
            const QString head = QStringLiteral("shear-cell | ") + QLatin1String(result) + QStringLiteral(": ");
            const QStringList lines = live.Table.filter(head);
            ASSERT_EQ(lines.size(), 1) << result << "\n" << table.toStdString();
            EXPECT_GT(QLocale().toDouble(lines[0].mid(head.size())), 0.0) << lines[0].toStdString();
        }

        // Export Session Data: D to M the results (cohesion, UYS, MPS, MCS,
        // FF, Rel (p), AIF, AIF (E), AIF (SS), PSS).
        const auto exported = [&](const QString& file, qint32 column) {
            const QString head = QStringLiteral("%1 | %2: ").arg(file).arg(column);
            for (const QString& line : live.Export) {
                if (line.startsWith(head))
                    return line.mid(head.size());
            }
            return QStringLiteral("<none>");
        };
        EXPECT_EQ(exported(QStringLiteral("shear-cell"), 11), QStringLiteral("n/a"));
        for (const qint32 column : {4, 5, 6, 8, 9, 10, 12, 13})
            EXPECT_GT(exported(QStringLiteral("shear-cell"), column).toDouble(), 0.0) << column;
        for (const QString& file : {QStringLiteral("shear-6kPa"), QStringLiteral("shear-9kPa")})
            EXPECT_GT(exported(file, 11).toDouble(), 0.0) << file.toStdString();

        // The Hopper Design checklist names the series and what it lacks.
        EXPECT_TRUE(live.Hopper.contains(
            QStringLiteral(" - shear-cell:\tAIF (E) not worked out (n/a): left out of the workbook")))
            << live.Hopper.join(u'\n').toStdString();
        EXPECT_EQ(live.Hopper.filter(QStringLiteral("not worked out")).size(), 1)
            << live.Hopper.join(u'\n').toStdString();

        // The Time Consolidation table and its export: the instantaneous
        // test's AIF(E), taken over by the timed row; its MPS a number.
        for (const QStringList* lines : {&live.TC, &live.TCExport}) {
            for (const qint32 row : {1, 2}) {
                const QString line = QStringLiteral("%1 | AIF(E), \u00BA: n/a").arg(row);
                EXPECT_TRUE(lines->contains(line)) << line.toStdString() << "\n" << lines->join(u'\n').toStdString();
                EXPECT_FALSE(lines->contains(QStringLiteral("%1 | MPS, kPa: n/a").arg(row)))
                    << lines->join(u'\n').toStdString();
            }
        }
    }

    SCOPED_TRACE("opened again");
    EXPECT_EQ(again.Table, live.Table);
    EXPECT_EQ(again.Export, live.Export);
    EXPECT_EQ(again.Hopper, live.Hopper);
    EXPECT_EQ(again.TC, live.TC);
    EXPECT_EQ(again.TCExport, live.TCExport);
}

namespace {
namespace notmeasured {

// A grid as shown: its headers, then a line per row, cells joined by "|".
QStringList GridText(const KeyedGrid& grid)
{
    QStringList heads;
    for (qint32 c = 1; c <= grid.Columns(); ++c)
        heads << grid.ColumnHeader(c);
    QStringList lines{heads.join(u'|')};
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        QStringList cells;
        for (qint32 c = 1; c <= grid.Columns(); ++c)
            cells << grid.CellFormattedText(r, c);
        lines << cells.join(u'|');
    }
    return lines;
}

// The cell of a grid's line under a header, the line picked by its first cell.
QString CellUnder(const QStringList& grid, const QString& first, const QString& header)
{
    const qsizetype column = grid.isEmpty() ? -1 : grid[0].split(u'|').indexOf(header);
    for (const QString& line : grid.mid(1)) {
        const QStringList cells = line.split(u'|');
        if (column >= 0 && !cells.isEmpty() && cells[0] == first && column < cells.size())
            return cells[column];
    }
    return QStringLiteral("<none>");
}

// On the group's main graph: Create Report, then "Index Table" with the
// columns whose text holds one of `columns` ticked.
void CreateReportTable(frmMain* main, const std::shared_ptr<clsDataGroup>& group, const QStringList& columns)
{
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
    test::Item(main, "mnuPopMainGraph_CreateReport")->trigger();
    CtrlReport& view = *main->DataReportCtrl();
    ASSERT_TRUE(view.isVisible());
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmOptTable*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        dialog.show();
        auto* list = form->findChild<QListWidget*>(QStringLiteral("lstContents"));
        EXPECT_NE(list, nullptr);
        for (qint32 i = 0; list && i < list->count(); ++i) {
            for (const QString& column : columns) {
                if (list->item(i)->text().contains(column))
                    list->item(i)->setCheckState(Qt::Checked);
            }
        }
        form->OKButton()->click();
        return dialog.result();
    });
    view.chkReportIncludeIndexTable()->click();
    SetModalRunner({});
}

// The group's report's table as it shows it, in the grid form of GridText.
QStringList ReportTable(const clsDataGroup& group)
{
    clsDataGroup::ObjectPtr object;
    qint32 index = -1;
    if (!group.GetDataGroupObject_Type(clsDataGroupObject::TypeReport, object, index)) {
        ADD_FAILURE() << "no report";
        return {};
    }
    auto* report = dynamic_cast<clsDataReport*>(object->Report().get());
    const std::shared_ptr<clsGraphTable> table = report ? report->Table() : nullptr;
    if (!table || !report->ShowTable()) {
        ADD_FAILURE() << "no report table";
        return {};
    }
    EXPECT_TRUE(table->EnsureContent());
    QStringList lines;
    for (qint32 r = 0; r < table->CellRows(); ++r) {
        QStringList cells;
        for (qint32 c = 0; c < table->CellCols(); ++c) {
            const std::shared_ptr<clsGraphLabel> cell = table->Cell(r, c);
            cells << (cell && cell->Text() ? cell->Text()->Value() : QString());
        }
        lines << cells.join(u'|');
    }
    return lines;
}

// Each bar of the group's index graphs: "series|available|value".
QStringList IndexBars(const clsDataGroup& group)
{
    QStringList lines;
    clsIndexList* list = test::IndexListOf(group);
    for (qint32 g = 0; list && g < list->IndexGraphCount(); ++g) {
        for (const auto& series : list->IndexGraph(g)->SeriesList().SeriesCollection()) {
            for (qint32 p = 0; p < series->PointCount(); ++p) {
                clsSeriesPoint& bar = *series->Point(p);
                lines << QStringLiteral("%1|%2|%3")
                             .arg(series->SeriesName())
                             .arg(bar.YValueAvailable())
                             .arg(test::Bits(bar.YValue_Real()));
            }
        }
    }
    return lines;
}

} // namespace notmeasured
} // namespace

// Create New Main Graph over a wall-friction, a compressibility and a
// shear-cell test: the graph analyses its series as wall friction, yet the
// compressibility test measured no shear: its series has no wall yield
// locus, and its wall-friction angle reads "n/a" in the Series Values Table,
// in the report's table and as an index graph's bar, never the angle 0 of a
// line through its points at τ = 0. The others keep their angles (a
// shear-cell test's shear points are shear pairs). The same after the
// session is saved and opened again.
TEST(frmMainNotMeasured, AWallFrictionAngleOfACompressibilityTestReadsNotAvailable)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    const QStringList paths{WriteSample(env, "wall-friction.tzb"), WriteSample(env, "compressibility.tzb"),
                            WriteSample(env, "shear-cell.tzb")};
    ASSERT_TRUE(Env::Import(paths));
    clsStringList uids;
    for (const auto& file : App().DataFileList()->FileCollection())
        uids.AddStr(QString::number(file->UID()), true);
    std::shared_ptr<clsDataGroup> group;
    App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, group);
    ASSERT_TRUE(group);
    App().Session_Dirty(true);
    test::CreateIndexGraphs(main, group, {QStringLiteral("WFA")});
    // The table options as the program shows them.
    InstallWidgetGraphDialogs([main]() -> QWidget* { return main; });
    const auto noDialogs = qScopeGuard([] { SetGraphDialogs(nullptr); });
    CreateReportTable(main, group, {QStringLiteral("WFA")});
    const QString wfa = QStringLiteral("WFA, \u00BA");

    struct Read {
        QStringList Table;
        QStringList Report;
        QStringList Bars;
    };
    const auto read = [&](const std::shared_ptr<clsDataGroup>& g) {
        Read out;
        test::ShowGroupObject(main, g, clsDataGroupObject::TypeTable);
        out.Table = GridText(*main->SeriesIndexTableGrid());
        test::ShowGroupObject(main, g, clsDataGroupObject::TypeReport);
        out.Report = ReportTable(*g);
        test::ShowGroupObject(main, g, clsDataGroupObject::TypeIndexList);
        out.Bars = IndexBars(*g);
        return out;
    };
    const Read live = read(group);
    {
        SCOPED_TRACE("live");
        EXPECT_EQ(CellUnder(live.Table, QStringLiteral("compressibility"), wfa), QStringLiteral("n/a"))
            << live.Table.join(u'\n').toStdString();
        EXPECT_EQ(CellUnder(live.Report, QStringLiteral("compressibility"), wfa), QStringLiteral("n/a"))
            << live.Report.join(u'\n').toStdString();
        for (const QString& series : {QStringLiteral("wall-friction"), QStringLiteral("shear-cell")}) {
            // Shown in the numbers of the user's locale.
            EXPECT_GT(QLocale().toDouble(CellUnder(live.Table, series, wfa)), 10.0) << series.toStdString();
            EXPECT_GT(QLocale().toDouble(CellUnder(live.Report, series, wfa)), 10.0) << series.toStdString();
        }
        ASSERT_EQ(live.Bars.size(), 3) << live.Bars.join(u'\n').toStdString();
        EXPECT_TRUE(live.Bars.contains(QStringLiteral("compressibility|0|0")))
            << live.Bars.join(u'\n').toStdString();
        EXPECT_TRUE(live.Bars.filter(QStringLiteral("|1|")).size() == 2) << live.Bars.join(u'\n').toStdString();
    }
    test::OpenAfresh(main, QDir(env.dir.path()));
    std::shared_ptr<clsDataGroup> again;
    for (const auto& g : App().DataGroupList()->DataGroupCollection()) {
        if (g && g->IsUser())
            again = g;
    }
    ASSERT_NE(again, nullptr);
    const Read opened = read(again);
    SCOPED_TRACE("opened again");
    EXPECT_EQ(opened.Table, live.Table);
    EXPECT_EQ(opened.Report, live.Report);
    EXPECT_EQ(opened.Bars, live.Bars);
}

namespace {
namespace notmeasured {

// Manage Graph on the group's tab: Y by the code, OK.
void ManageGraphY(frmMain* main, const std::shared_ptr<clsDataGroup>& group, qint32 yCode)
{
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
    clsGraph& graph = *group->GetMainGraph();
    graph.SetYBy(yCode, QString());
    clsDataGroup::ObjectPtr tableObject;
    qint32 index = -1;
    if (group->GetDataGroupObject_Type(clsDataGroupObject::TypeTable, tableObject, index)) {
        if (const auto table = tableObject->Table())
            if (clsGraphTable* graphTable = table->AsTable())
                graphTable->RequireGraphUpdate(true);
        graph.VectorTables_RequireGraphUpdate(true);
    }
    App().Session_Dirty(true);
    group->UpdateAfterDataPointsChange();
}

// Manage Table on the group's Series Values Table: the Y value of its main
// graph's first and second points added as columns.
void AddPointValueColumns(const std::shared_ptr<clsDataGroup>& group)
{
    clsDataGroup::ObjectPtr object;
    qint32 index = -1;
    ASSERT_TRUE(group->GetDataGroupObject_Type(clsDataGroupObject::TypeTable, object, index));
    clsGraphTable* table = object->Table()->AsTable();
    ASSERT_NE(table, nullptr);
    for (const qint32 point : {0, 1})
        table->TableConfig()->AddColumn(2, 1, QString(), QString(), QString(), QString(), true, 0.0F, 0, point,
                                        QString());
    table->RequireGraphUpdate(true);
}

} // namespace notmeasured
} // namespace

// Manage Graph, Y "Bulk Density" (the bulk density at the end of each step,
// from the split mass) over tests that record no split (the dynamic and the
// shear-cell samples) and over one that does (compressibility): nobody
// weighed a split of the first two, so each of their points reads "n/a" in
// the Series Values Table and its tool tip, and Export Session Data's step
// values write "n/a", never 0; the compressibility test's bulk densities
// stay numbers. The same after the session is saved and opened again.
TEST(frmMainNotMeasured, BulkDensityOfTestsWithoutASplitReadsNotAvailable)
{
    Env env;
    WriteExportMacros(env, "Sorvala 4 Export Format,v1\nAll,,\"1|FILE_INFO,3|YVALS|16|15,3|YVALS|33|15,3|YVALS|64|15\"\n");
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    const QStringList names{QStringLiteral("dynamic"), QStringLiteral("shear-cell"), QStringLiteral("compressibility")};
    QStringList paths;
    for (const QString& name : names)
        paths << WriteSample(env, (name + QStringLiteral(".tzb")).toLatin1().constData());
    ASSERT_TRUE(Env::Import(paths));
    constexpr qint32 kBulkDensity = 15;
    for (const QString& path : paths) {
        ManageGraphY(main, test::AutomaticGroupWith(path), kBulkDensity);
        AddPointValueColumns(test::AutomaticGroupWith(path));
    }

    struct Read {
        QList<QStringList> Tables;
        QStringList ToolTips;
    };
    const auto read = [&]() {
        Read out;
        for (const QString& path : paths) {
            const auto group = test::AutomaticGroupWith(path);
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeTable);
            out.Tables << GridText(*main->SeriesIndexTableGrid());
            QStringList tips;
            for (const auto& series : group->GetMainGraph()->SeriesList().SeriesCollection()) {
                for (const auto& point : series->PointCollection()) {
                    // The pre-shear point reads its own source, not the graph's Y.
                    if (point->SeriesPointType() != clsSeriesPoint::TypePreShear)
                        tips << point->YValue_ToolTipText();
                }
            }
            out.ToolTips << tips.join(u'|');
        }
        return out;
    };
    QStringList books;
    const Read live = read();
    ExportSessionData(main, env.dir, books);
    test::OpenAfresh(main, QDir(env.dir.path()));
    const Read again = read();
    ExportSessionData(main, env.dir, books);
    ASSERT_EQ(books.size(), 2);
    const QList<QMap<QString, QString>> cells = ReadBooks(books);
    const QStringList liveExport = ExportedRows(cells[0]);
    const QStringList againExport = ExportedRows(cells[1]);
    {
        SCOPED_TRACE("live");
        ASSERT_EQ(live.Tables.size(), 3);
        for (qsizetype g = 0; g < names.size(); ++g) {
            SCOPED_TRACE(names[g].toStdString());
            const bool split = names[g] == QLatin1String("compressibility");
            const QStringList& table = live.Tables[g];
            ASSERT_EQ(table.size(), 2) << table.join(u'\n').toStdString();
            for (const QString& cell : table[1].split(u'|')) {
                if (split)
                    EXPECT_GT(QLocale().toDouble(cell), 0.4) << cell.toStdString();
                else
                    EXPECT_EQ(cell, QStringLiteral("n/a"));
            }
            const QStringList tips = live.ToolTips[g].split(u'|');
            EXPECT_GE(tips.size(), 5);
            for (const QString& tip : tips) {
                if (split)
                    EXPECT_TRUE(tip.endsWith(QStringLiteral(" g/ml"))) << tip.toStdString();
                else
                    EXPECT_EQ(tip, QStringLiteral("n/a"));
            }
            // Export Session Data: columns 2 to 4 the dynamic test's first
            // three steps, 5 to 7 the shear-cell test's shear steps, 8 to 10
            // the compressibility test's steps.
            const qint32 first = 2 + 3 * static_cast<qint32>(g);
            for (qint32 column = first; column < first + 3; ++column) {
                const QString head = QStringLiteral("%1 | %2: ").arg(names[g]).arg(column);
                const QStringList lines = liveExport.filter(head);
                ASSERT_EQ(lines.size(), 1) << column;
                const QString value = lines[0].mid(head.size());
                if (split)
                    EXPECT_GT(value.toDouble(), 0.4) << column;
                else
                    EXPECT_EQ(value, QStringLiteral("n/a")) << column;
            }
        }
    }
    SCOPED_TRACE("opened again");
    EXPECT_EQ(again.Tables, live.Tables);
    EXPECT_EQ(again.ToolTips, live.ToolTips);
    EXPECT_EQ(againExport, liveExport);
}
