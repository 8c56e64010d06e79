// The Time Consolidation page of the started program while the session and
// the options change under it: the tests ticked stay ticked as long as they
// are in the session, and the message, table, graph and export always show the
// analysis of the tests ticked now, as a page worked out afresh shows it.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "SeriesPointText.h"

#include "../output/OfficeExportCapture.h"
#include "analyses/TickListGrid.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "canvas/clsCanvasMenu.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/frmEditDFUserVars.h"
#include "dialogs/frmNewMainGraph.h"
#include "dialogs/frmSeriesOrder.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraph.h"
#include "output/OfficeWorkbook.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/PopupResponder.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"
#include "dialogs/frmOptions.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"
#include "support/ShearCellFile.h"
#include "support/TextFit.h"
#include "ui/modGeneralWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

// What a page shows: its message, its table as read (headers, then every
// cell's text as shown) and its graph.
struct PageShown {
    QString Message;
    QStringList Headers;
    QStringList Table;
    QImage Graph;
};

PageShown Shown(const ctrlTimeConsolidation& page)
{
    PageShown shown;
    shown.Message = page.MessageLabel()->text();
    const KeyedGrid& table = *page.ResultsGrid();
    for (qint32 c = 1; c <= table.Columns(); ++c)
        shown.Headers << table.ColumnHeader(c);
    for (qint32 r = 1; r <= table.Rows(); ++r) {
        QStringList cells;
        for (qint32 c = 1; c <= table.Columns(); ++c)
            cells << table.CellFormattedText(r, c);
        shown.Table << cells.join(u'|');
    }
    shown.Graph = page.GraphImage();
    return shown;
}

// A page's table keeps its columns once it has shown an analysis; a fresh one
// has none until its first: the headers are compared where both have them.
void ExpectSameShown(const PageShown& actual, const PageShown& fresh)
{
    EXPECT_EQ(actual.Message, fresh.Message);
    EXPECT_EQ(actual.Table, fresh.Table);
    if (!fresh.Headers.isEmpty()) {
        EXPECT_EQ(actual.Headers, fresh.Headers);
    }
    EXPECT_EQ(actual.Graph.isNull(), fresh.Graph.isNull());
    EXPECT_TRUE(actual.Graph == fresh.Graph) << "the graph differs from the one drawn afresh";
}

// The series names of the rows that "Export Data to Excel" writes under its
// header row, read back from the workbook as a spreadsheet program reads it.
QStringList ExportedNames(frmMain* main)
{
    test::ScopedExportCapture capture;
    main->TimeConsolidationCtrl()->ExportDataToExcelAction()->trigger();
    EXPECT_EQ(capture.Opened().size(), 1);
    const QMap<QString, QString> facts = capture.LastFacts();
    EXPECT_EQ(test::CellFact(facts, QStringLiteral("Sheet1!A1"), QStringLiteral("v")), QStringLiteral("Series Name"));
    static const QRegularExpression cell(QStringLiteral("^Sheet1![A-Z]+(\\d+)$"));
    qint32 lastRow = 0;
    for (auto it = facts.cbegin(); it != facts.cend(); ++it) {
        const QRegularExpressionMatch match = cell.match(it.key());
        if (match.hasMatch())
            lastRow = std::max(lastRow, match.captured(1).toInt());
    }
    QStringList names;
    for (qint32 row = 2; row <= lastRow; ++row)
        names << test::CellFact(facts, QStringLiteral("Sheet1!A%1").arg(row), QStringLiteral("v"));
    return names;
}

QStringList TableNames(const ctrlTimeConsolidation& page)
{
    QStringList names;
    for (qint32 row = 1; row <= page.ResultsGrid()->Rows(); ++row)
        names << page.ResultsGrid()->CellText(row, 1).toString();
    return names;
}

// The registry ids of the series of a list's ticked rows, top to bottom.
QList<qint32> TickedIds(const TickListGrid& grid)
{
    QList<qint32> ids;
    for (qint32 row : grid.SelectedRows())
        ids << grid.RowSeriesId(row);
    return ids;
}

QStringList TickedNames(const TickListGrid& grid)
{
    QStringList names;
    for (qint32 row : grid.SelectedRows()) {
        EXPECT_EQ(grid.CellIcon(row, 1), TickListGrid::kIconTicked) << row;
        names << grid.CellText(row, 6).toString();
    }
    return names;
}

// Ticks the rows of the list whose series the ids name, as the user's clicks do.
void Tick(TickListGrid& grid, const QList<qint32>& ids)
{
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        if (ids.contains(grid.RowSeriesId(row)) && grid.CellIcon(row, 1) == TickListGrid::kIconUnticked)
            emit grid.ToggleRequest(row);
    }
}

qint32 RowNamed(const TickListGrid& grid, const QString& name)
{
    for (qint32 row = 1; row <= grid.Rows(); ++row) {
        if (grid.CellText(row, 6).toString() == name)
            return row;
    }
    return 0;
}

// The page worked out afresh: a view of its own, of the page's size, filled
// from the session as it is, with the tests the page has ticked ticked.
std::unique_ptr<ctrlTimeConsolidation> FreshPage(const ctrlTimeConsolidation& page)
{
    auto fresh = std::make_unique<ctrlTimeConsolidation>();
    fresh->resize(page.size());
    fresh->show();
    QApplication::processEvents();
    fresh->UpdateTimerConsolidation();
    Tick(*fresh->InstantaneousList(), TickedIds(*page.InstantaneousList()));
    Tick(*fresh->TimedList(), TickedIds(*page.TimedList()));
    fresh->Tabs()->setCurrentIndex(page.Tabs()->currentIndex());
    QApplication::processEvents();
    return fresh;
}

// The page against one worked out afresh; with the export read back, what
// "Export Data to Excel" writes against the fresh page's table too.
void ExpectAsFresh(frmMain* main, bool readExport = false)
{
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    QApplication::processEvents();
    const std::unique_ptr<ctrlTimeConsolidation> fresh = FreshPage(page);
    ExpectSameShown(Shown(page), Shown(*fresh));
    if (readExport) {
        EXPECT_EQ(ExportedNames(main), TableNames(*fresh));
    }
}

// Two instantaneous tests and three timed ones, each series named after its file.
class TimeConsolidationPage : public ::testing::Test {
protected:
    // The windows the program starts with: its own unless a test gives others.
    virtual std::shared_ptr<ApplicationWindowsWidgets> Windows() { return nullptr; }

    void SetUp() override
    {
        main = env.Start(Windows());
        ASSERT_NE(main, nullptr);
        main->resize(1100, 900);
        QStringList paths;
        for (const test::SampleFile& sample : test::SampleFiles()) {
            const auto write = [&](const QString& name, const QString& material) {
                test::DataFileBuilder builder = sample.Builder;
                builder.header().Material = material;
                paths << env.dir.filePath(name + QStringLiteral(".tzb"));
                ASSERT_TRUE(builder.WriteTo(paths.last()));
            };
            if (sample.FileName == QLatin1String("shear-cell.tzb")) {
                write(QStringLiteral("inst-a"), QStringLiteral("Microcrystalline cellulose"));
                write(QStringLiteral("inst-b"), QStringLiteral("Lactose"));
            } else if (sample.FileName == QLatin1String("shear-cell-timed-1h.tzb")) {
                write(QStringLiteral("timed-1h"), QStringLiteral("Microcrystalline cellulose"));
                write(QStringLiteral("timed-1h-lactose"), QStringLiteral("Lactose"));
            } else if (sample.FileName == QLatin1String("shear-cell-timed-4h.tzb")) {
                write(QStringLiteral("timed-4h"), QStringLiteral("Microcrystalline cellulose"));
            }
        }
        ASSERT_EQ(paths.size(), 5);
        m_Paths = paths;
        ASSERT_TRUE(Env::Import(paths));
        ShowPage();
        ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
        ASSERT_EQ(page.InstantaneousList()->Rows(), 2);
        ASSERT_EQ(page.TimedList()->Rows(), 3);
    }

    // The overview in front with the page of the key.
    void ShowPage(const char* key = "TIME_CONSOLIDATION")
    {
        main->DataGroupTabs()->Select(1);
        KeyedTabStrip* tabs = main->OverviewTabs();
        tabs->Select(tabs->IndexOf(QLatin1String(key)));
        QApplication::processEvents();
    }

    // The user's ticks: the instantaneous test of inst-a, the timed tests of
    // an hour and of four hours.
    void TickChoice()
    {
        ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
        for (const auto& [grid, name] : {std::pair{page.InstantaneousList(), "inst-a"},
                                         std::pair{page.TimedList(), "timed-1h"},
                                         std::pair{page.TimedList(), "timed-4h"}}) {
            const qint32 row = RowNamed(*grid, QLatin1String(name));
            ASSERT_GE(row, 1) << name;
            emit grid->ToggleRequest(row);
        }
        // The graph tab in front: the plot is drawn at the page's size.
        page.Tabs()->setCurrentIndex(0);
        QApplication::processEvents();
        ASSERT_EQ(page.Message(), QString());
        ASSERT_EQ(page.ResultsGrid()->Rows(), 3);
        ASSERT_FALSE(page.GraphImage().isNull());
    }

    QString Path(const char* name) const { return env.dir.filePath(QLatin1String(name) + QStringLiteral(".tzb")); }

    // The five tests again in a session of their own, the page in front.
    void Reload()
    {
        App().ClearSession();
        ASSERT_TRUE(Env::Import(m_Paths));
        ShowPage();
        main->TimeConsolidationCtrl()->UpdateTimerConsolidation();
    }

    Env env;
    frmMain* main = nullptr;
    QStringList m_Paths;
};

// A test that leaves the session takes its tick with it, whether it goes
// while the page shows or from the File Overview with the page chosen again;
// the ticks of the tests that stay remain, and the page shows their analysis.
TEST_F(TimeConsolidationPage, ARemovedTestLeavesTheAnalysisOfTheTicksThatStay)
{
    struct Case {
        const char* removed;
        QStringList instantaneous;
        QStringList timed;
        qint32 tableRows;
        const char* message;
    };
    const QString viewBelow = QStringLiteral("Please view the Graph or Table below (data can be exported from the "
                                             "table using a right mouse button click)");
    const Case cases[] = {
        {"inst-a", {}, {"timed-1h", "timed-4h"}, 0, "Please select an Instantaneouos Shear Cell Test"},
        {"timed-4h", {"inst-a"}, {"timed-1h"}, 2, ""},
        {"timed-1h-lactose", {"inst-a"}, {"timed-1h", "timed-4h"}, 3, ""},
    };
    for (const bool fromFileOverview : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.removed) + (fromFileOverview ? " from the File Overview" : " while shown"));
            ShowPage();
            ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
            TickChoice();
            const QString removedName = QLatin1String(c.removed);
            if (fromFileOverview)
                ShowPage("OVERVIEW_FILE");
            clsStringList remove;
            remove.AddStr(Path(c.removed));
            App().RemoveFileList(remove);
            if (fromFileOverview)
                ShowPage();
            QApplication::processEvents();

            EXPECT_EQ(TickedNames(*page.InstantaneousList()), c.instantaneous);
            EXPECT_EQ(TickedNames(*page.TimedList()), c.timed);
            EXPECT_EQ(page.ResultsGrid()->Rows(), c.tableRows);
            EXPECT_EQ(page.MessageLabel()->text(), *c.message ? QString::fromLatin1(c.message) : viewBelow);
            EXPECT_EQ(page.GraphImage().isNull(), c.tableRows == 0);
            for (const QString& row : Shown(page).Table)
                EXPECT_FALSE(row.startsWith(removedName + u'|')) << row.toStdString();
            ExpectAsFresh(main, !fromFileOverview);
            if (!fromFileOverview && c.tableRows == 2) {
                EXPECT_TRUE(main->grab().save(test::TestOutputDir()
                                              + QStringLiteral("/time-consolidation-after-a-removal.png")));
            }

            // The file comes back, unticked, for the next case.
            ASSERT_TRUE(Env::Import({Path(c.removed)}));
            for (TickListGrid* grid : {page.InstantaneousList(), page.TimedList()})
                for (qint32 row : grid->SelectedRows())
                    emit grid->ToggleRequest(row);
            ASSERT_EQ(page.InstantaneousList()->Rows() + page.TimedList()->Rows(), 5);
            ASSERT_TRUE(page.InstantaneousList()->SelectedRows().isEmpty());
        }
    }
}

// Ticks follow their tests, not their rows, through every refill: an import
// (whose test sorts first) while the page shows, and the tab chosen again.
TEST_F(TimeConsolidationPage, TicksOutliveRefillsAndThePageStaysAsFresh)
{
    TickChoice();
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    const PageShown before = Shown(page);
    const QStringList timedTicked = TickedNames(*page.TimedList());

    test::DataFileBuilder minute = test::TimedShearCellTestFile({3.0F, 2.6F}, {9.0F, 5.2F}, 60);
    minute.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa Timed.tzs");
    const QString minutePath = env.dir.filePath(QStringLiteral("timed-1min.tzb"));
    ASSERT_TRUE(minute.WriteTo(minutePath));

    struct Refill {
        const char* label;
        std::function<void()> apply;
    };
    const Refill refills[] = {
        {"an import while the page shows",
         [&] {
             App().Opts().SupressNextSelectGraph(true);
             ASSERT_TRUE(Env::Import({minutePath}));
         }},
        {"the tab chosen again", [&] {
             ShowPage("OVERVIEW_FILE");
             ShowPage();
         }},
        {"the page refilled twice more", [&] {
             page.UpdateTimerConsolidation();
             page.UpdateTimerConsolidation();
         }},
    };
    for (const Refill& refill : refills) {
        SCOPED_TRACE(refill.label);
        refill.apply();
        QApplication::processEvents();
        ASSERT_EQ(page.TimedList()->Rows(), 4);
        // The one-minute test sorts first: the ticked rows moved down one.
        EXPECT_EQ(page.TimedList()->CellText(1, 10).toString(), QStringLiteral("60"));
        EXPECT_EQ(TickedNames(*page.InstantaneousList()), QStringList{QStringLiteral("inst-a")});
        EXPECT_EQ(TickedNames(*page.TimedList()), timedTicked);
        ExpectSameShown(Shown(page), before);
        ExpectAsFresh(main);
    }

    // A cleared session leaves nothing to tick, and the page shows what it
    // shows with nothing ticked.
    App().ClearSession();
    QApplication::processEvents();
    EXPECT_EQ(page.InstantaneousList()->Rows() + page.TimedList()->Rows(), 0);
    EXPECT_EQ(page.MessageLabel()->text(), QStringLiteral("Please select an Instantaneouos Shear Cell Test"));
    EXPECT_EQ(page.ResultsGrid()->Rows(), 0);
    EXPECT_TRUE(page.GraphImage().isNull());
}

// Settings that change what the table shows (the units style, the bulk
// density's units in Options, the shear-cell fit order) give at once what a
// page worked out afresh under them shows.
TEST_F(TimeConsolidationPage, ASettingsChangeShowsTheAnalysisUnderTheNewSettings)
{
    TickChoice();
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    clsApplicationOptions& options = App().Opts();
    const qint32 styleBefore = options.Display_UnitsDisplayType();
    const qint32 densityBefore = options.Display_UnitsBulkDensity();
    ASSERT_EQ(page.ResultsGrid()->ColumnHeader(13), QStringLiteral("CBD, g/ml"));
    const auto saveOptions = [&](qint32 style, qint32 density) {
        SetModalRunner([&](QDialog& dialog) {
            const auto pick = [&](const char* name, qint32 data) {
                auto* box = dialog.findChild<QComboBox*>(QLatin1String(name));
                ASSERT_NE(box, nullptr) << name;
                ListSelectByItemData(*box, data);
                ASSERT_EQ(ListGetItemData(*box), data) << name;
            };
            pick("cmbUUnitsDisplay", style);
            pick("cmbUBulkDensity", density);
            dialog.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            return dialog.result();
        });
        test::Item(main, "mnuToolsOptions")->trigger();
        SetModalRunner({});
        EXPECT_EQ(options.Display_UnitsDisplayType(), style);
        EXPECT_EQ(options.Display_UnitsBulkDensity(), density);
    };

    struct Change {
        const char* label;
        std::function<void()> apply;
        const char* header;
        bool valuesChange;
    };
    const Change changes[] = {
        {"units style", [&] { saveOptions(3, 0); }, "CBD, g/ml", false},
        {"bulk density units", [&] { saveOptions(3, 2); }, "CBD, g/cm\u00B3", false},
        {"both back", [&] { saveOptions(0, 0); }, "CBD, g/ml", false},
        {"bulk density units alone", [&] { saveOptions(0, 1); }, "CBD, g/cc", false},
        {"fit order 3", [&] { main->SetShearCellPolyOrder(3); }, "CBD, g/cc", true},
        {"fit order 2", [&] { main->SetShearCellPolyOrder(2); }, "CBD, g/cc", true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.label);
        const QStringList before = Shown(page).Table;
        c.apply();
        QApplication::processEvents();
        EXPECT_EQ(page.ResultsGrid()->ColumnHeader(13), QString::fromUtf8(c.header));
        EXPECT_EQ(page.ResultsGrid()->Rows(), 3);
        // A change of the fit moves the results the page shows.
        EXPECT_EQ(Shown(page).Table != before, c.valuesChange);
        ExpectAsFresh(main);
    }
    options.Display_UnitsDisplayType(styleBefore);
    options.Display_UnitsBulkDensity(densityBefore);
}

// What a tick list shows: every row's cells as shown, and its tick.
QStringList ListShown(const TickListGrid& grid)
{
    QStringList rows;
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        QStringList cells;
        for (qint32 c = 1; c <= grid.Columns(); ++c)
            cells << grid.CellText(r, c).toString();
        cells << (grid.Ticked(r) ? QStringLiteral("ticked") : QStringLiteral("-"));
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList ListsShown(const ctrlTimeConsolidation& page)
{
    return ListShown(*page.InstantaneousList()) + QStringList{QStringLiteral("--")} + ListShown(*page.TimedList());
}

// Every row "Export Data to Excel" writes under its header row, each cell as
// the workbook holds it, read back as a spreadsheet program reads it.
QList<QStringList> ExportedRows(frmMain* main)
{
    test::ScopedExportCapture capture;
    main->TimeConsolidationCtrl()->ExportDataToExcelAction()->trigger();
    EXPECT_EQ(capture.Opened().size(), 1);
    const QMap<QString, QString> facts = capture.LastFacts();
    static const QRegularExpression cell(QStringLiteral("^Sheet1![A-Z]+(\\d+)$"));
    qint32 lastRow = 0;
    for (auto it = facts.cbegin(); it != facts.cend(); ++it) {
        const QRegularExpressionMatch match = cell.match(it.key());
        if (match.hasMatch())
            lastRow = std::max(lastRow, match.captured(1).toInt());
    }
    QList<QStringList> rows;
    for (qint32 row = 2; row <= lastRow; ++row) {
        QStringList cells;
        for (qint32 c = 0; c < 13; ++c) {
            QString value = test::CellFact(facts, QStringLiteral("Sheet1!%1%2").arg(QChar(u'A' + c)).arg(row),
                                           QStringLiteral("v"));
            if (value == QLatin1String("<none>"))
                value.clear();
            cells << value;
        }
        rows << cells;
    }
    return rows;
}

// The workbook's rows against a page's table: texts as shown, numbers as the
// Single each cell holds, to the seven digits a workbook keeps of one.
void ExpectExportedAsTable(const QList<QStringList>& exported, const KeyedGrid& table)
{
    ASSERT_EQ(exported.size(), table.Rows());
    for (qint32 r = 1; r <= table.Rows(); ++r) {
        for (qint32 c = 1; c <= table.Columns() && c <= 13; ++c) {
            const QVariant held = table.CellText(r, c);
            const QString& written = exported[r - 1][c - 1];
            if (held.typeId() == QMetaType::Float) {
                bool ok = false;
                const double value = written.toDouble(&ok);
                const double single = held.toFloat();
                EXPECT_TRUE(ok && std::abs(value - single) <= 1e-6 * std::max(1.0, std::abs(single)))
                    << "row " << r << " column " << c << ": " << written.toStdString() << " for " << held.toFloat();
            } else {
                EXPECT_EQ(written, held.toString()) << "row " << r << " column " << c;
            }
        }
    }
}

// What the hopper-design page shows: its list, whether the session can
// supply a design, the checklist of the ticked series and its button.
QStringList HopperShown(const ctrlShearCellAnalysis& panel)
{
    QStringList lines = ListShown(*panel.SeriesList());
    lines << QStringLiteral("suffices %1").arg(panel.SessionSuffices());
    for (const HopperParagraph& paragraph : panel.Checklist())
        lines << paragraph.First.Text + paragraph.Second.Text;
    lines << QStringLiteral("create %1").arg(panel.CreateButton()->isEnabled());
    return lines;
}

std::shared_ptr<clsDataGroup> GroupOfType(qint32 type)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->AnalysisTypeID() == type)
            return group;
    }
    return nullptr;
}

// The group's tab in the strip of data-group tabs.
qint32 TabOf(frmMain* main, const clsDataGroup& group)
{
    KeyedTabStrip* tabs = main->DataGroupTabs();
    for (qint32 i = 2; i <= tabs->Count(); ++i) {
        if (tabs->Caption(i).endsWith(QStringLiteral(": ") + group.DataGroupName()))
            return i;
    }
    return 0;
}

QStringList SeriesNames(const clsDataGroup& group)
{
    QStringList names;
    for (const auto& series : group.GetMainGraph()->SeriesList().SeriesCollection())
        names << series->SeriesName();
    return names;
}

std::shared_ptr<clsSeries> SeriesNamed(const clsDataGroup& group, const QString& name)
{
    for (const auto& series : group.GetMainGraph()->SeriesList().SeriesCollection()) {
        if (series->SeriesName() == name)
            return series;
    }
    return nullptr;
}

// The edits of a group that change what the pages read, each as the user
// makes it.
void TakePreShearFromOneTest(clsDataGroup& group)
{
    // As the shear options of the graph's series menu take it.
    const auto series = SeriesNamed(group, QStringLiteral("inst-a"));
    ASSERT_TRUE(series);
    series->SC_PreShearFromAverage(false);
    series->SC_PreShearSinglePointIndex(0);
    App().Session_Dirty(true);
    group.UpdateAfterDataPointsChange();
}

// Manage Graph's OK over a change of the main graph.
void ManageGraph(clsDataGroup& group, const std::function<void(clsGraph&)>& change)
{
    change(*group.GetMainGraph());
    App().Session_Dirty(true);
    group.UpdateAfterDataPointsChange();
}

void CloseTab(frmMain* main, clsDataGroup& group)
{
    const qint32 tab = TabOf(main, group);
    ASSERT_GE(tab, 2);
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("following graph?"), vbYes);
    emit main->DataGroupTabs()->TabBar()->tabCloseRequested(tab - 1);
}

void RenameTab(frmMain* main, test::StartedMainWindow& env, clsDataGroup& group)
{
    const qint32 tab = TabOf(main, group);
    ASSERT_GE(tab, 2);
    test::ScopedPopupResponder popups;
    popups->Expect(QStringLiteral("Rename Tab"));
    env.dialogs->ExpectInput(QStringLiteral("Renamed"), true);
    QTabBar* bar = main->DataGroupTabs()->TabBar();
    QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(tab - 1).center());
    ASSERT_EQ(group.DataGroupName(), QStringLiteral("Renamed"));
}

// The main graph's menu on the group's tab: Change Series Order, the last
// series moved up, OK.
void MoveLastSeriesUp(frmMain* main, clsDataGroup& group)
{
    ASSERT_EQ(main->CurrentDataGroup().get(), &group);
    InstallWidgetGraphDialogs([main]() -> QWidget* { return main; });
    const QStringList before = SeriesNames(group);
    SetModalRunner([](QDialog& dialog) {
        auto* form = dynamic_cast<frmSeriesOrder*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        dialog.show();
        QTreeWidget& list = *form->SeriesList();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.topLevelItem(list.topLevelItemCount() - 1)).center());
        QTest::mouseClick(form->UpButton(), Qt::LeftButton);
        form->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return dialog.result();
    });
    ctrlGCanvas& canvas = main->GCanvas()->Canvas();
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
    canvas.RunObjectMenuCommand({CanvasMenu::mnuOSeries_ChangeOrder, -1});
    SetModalRunner({});
    SetGraphDialogs(nullptr);
    ASSERT_NE(SeriesNames(group), before);
}

// Tools > Edit Data File User Variables: the file's first variable set anew.
void SetUserVariable(frmMain* main, const QString& fileName, const QString& value)
{
    bool found = false;
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmEditDFUserVars*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        dialog.show();
        KeyedGrid& grid = *form->Grid();
        const qint32 column = grid.ColumnIndex(QStringLiteral("var_00"));
        for (qint32 r = 1; r <= grid.Rows() && !found; ++r) {
            for (qint32 c = 1; c <= grid.Columns() && !found; ++c) {
                const QString text = grid.CellText(r, c).toString();
                if (text == fileName || QFileInfo(text).completeBaseName() == fileName) {
                    found = true;
                    grid.SetCurrentCell(r, column);
                    QTest::keyClicks(&grid, value);
                    QTest::keyClick(form->EditBox(), Qt::Key_Return);
                }
            }
        }
        form->SaveButton()->click();
        return dialog.result();
    });
    test::Item(main, "mnuToolsEditDFUserVariables")->trigger();
    SetModalRunner({});
    EXPECT_TRUE(found) << fileName.toStdString();
}

} // namespace

// Whatever changes what the page reads, made on a group's tab with the user
// coming back through the "Overview" group tab, or made while the page shows:
// the page, its lists and what "Export Data to Excel" writes are what a page
// worked out afresh with the same ticks shows, when the user next sees them.
TEST_F(TimeConsolidationPage, AnEditAnywhereShowsWhenThePageIsNextSeen)
{
    enum Route { BackThroughOverview, WhileShown };
    struct Case {
        const char* label;
        qint32 groupType;
        Route route;
        std::function<void(clsDataGroup&)> edit;
        // The timed group's series split by the files' user variable "Lot" first.
        bool byLot;
    };
    const auto lot = [&](const QString& file, const QString& value) { SetUserVariable(main, file, value); };
    const Case cases[] = {
        {"pre-shear from a single shear test", 33, BackThroughOverview, TakePreShearFromOneTest, false},
        {"Manage Graph's X on the shear-cell group", 33, BackThroughOverview,
         [](clsDataGroup& g) { ManageGraph(g, [](clsGraph& graph) { graph.SetX1By(3, QString()); }); }, false},
        {"Manage Graph's series by Material on the timed group", 35, BackThroughOverview,
         [](clsDataGroup& g) { ManageGraph(g, [](clsGraph& graph) { graph.SetSeriesBy(8, QString()); }); }, false},
        {"user variables split a series-by group, on its tab", 35, BackThroughOverview,
         [&](clsDataGroup&) { lot(QStringLiteral("timed-1h"), QStringLiteral("L3")); }, true},
        {"user variables split a series-by group, from the Overview", 35, WhileShown,
         [&](clsDataGroup&) { lot(QStringLiteral("timed-1h"), QStringLiteral("L3")); }, true},
        {"the shear-cell group's tab closed, back to the Overview", 33, BackThroughOverview,
         [&](clsDataGroup& g) { CloseTab(main, g); }, false},
        {"the shear-cell group's tab closed from the Overview", 33, WhileShown,
         [&](clsDataGroup& g) { CloseTab(main, g); }, false},
        {"the timed group renamed on its tab", 35, BackThroughOverview,
         [&](clsDataGroup& g) { RenameTab(main, env, g); }, false},
        {"the shear-cell group renamed from the Overview", 33, WhileShown,
         [&](clsDataGroup& g) { RenameTab(main, env, g); }, false},
        {"the shear-cell group's series order", 33, BackThroughOverview,
         [&](clsDataGroup& g) { MoveLastSeriesUp(main, g); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Reload();
        ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
        if (c.byLot) {
            for (const auto& file : App().DataFileList()->DataFilesCollection())
                file->UserVariable_Add(QStringLiteral("Lot"), file->DFName().contains(QStringLiteral("4h"))
                                                                  ? QStringLiteral("L2")
                                                                  : QStringLiteral("L1"));
            const auto timed = GroupOfType(35);
            ASSERT_TRUE(timed);
            timed->GetMainGraph()->SetSeriesBy(512, QStringLiteral("Lot"));
            timed->UpdateAfterDataPointsChange();
            page.UpdateTimerConsolidation();
            Tick(*page.InstantaneousList(), {SeriesNamed(*GroupOfType(33), QStringLiteral("inst-a"))->ObjectId()});
            Tick(*page.TimedList(), {SeriesNamed(*timed, QStringLiteral("L1"))->ObjectId(),
                                     SeriesNamed(*timed, QStringLiteral("L2"))->ObjectId()});
            page.Tabs()->setCurrentIndex(0);
            QApplication::processEvents();
            ASSERT_EQ(page.ResultsGrid()->Rows(), 3);
        } else {
            TickChoice();
        }
        const PageShown before = Shown(page);
        const QStringList listsBefore = ListsShown(page);
        const QList<qint32> tickedBefore = TickedIds(*page.InstantaneousList()) + TickedIds(*page.TimedList());
        const auto group = GroupOfType(c.groupType);
        ASSERT_TRUE(group);
        if (c.route == BackThroughOverview) {
            main->DataGroupTabs()->Select(TabOf(main, *group));
            QApplication::processEvents();
            ASSERT_NE(main->DataGroupTabs()->SelectedIndex(), 1);
        }
        c.edit(*group);
        QApplication::processEvents();
        if (c.route == BackThroughOverview)
            main->DataGroupTabs()->Select(1);
        QApplication::processEvents();
        ASSERT_TRUE(page.isVisible());

        const std::unique_ptr<ctrlTimeConsolidation> fresh = FreshPage(page);
        const PageShown freshShown = Shown(*fresh);
        // The edit changed what a page worked out afresh shows.
        EXPECT_TRUE(freshShown.Table != before.Table || freshShown.Message != before.Message
                    || ListsShown(*fresh) != listsBefore);
        ExpectSameShown(Shown(page), freshShown);
        EXPECT_EQ(ListsShown(page), ListsShown(*fresh));
        ExpectExportedAsTable(ExportedRows(main), *fresh->ResultsGrid());
        // The ticks stay on the tests that are listed still.
        for (const qint32 id : tickedBefore) {
            for (const TickListGrid* grid : {page.InstantaneousList(), page.TimedList()}) {
                for (qint32 row = 1; row <= grid->Rows(); ++row) {
                    if (grid->RowSeriesId(row) == id)
                        EXPECT_TRUE(grid->Ticked(row)) << grid->CellText(row, 6).toString().toStdString();
                }
            }
        }
    }
}

// The hopper-design page likewise lists the session's series as they are,
// the user's ticks kept on the tests it lists again, whichever way the user
// comes back to it.
TEST_F(TimeConsolidationPage, TheHopperDesignPageShowsTheSessionWhenNextSeen)
{
    struct Case {
        const char* label;
        bool whileShown;
        std::function<void(clsDataGroup&)> edit;
    };
    const Case cases[] = {
        {"the group's tab closed, back to the Overview", false, [&](clsDataGroup& g) { CloseTab(main, g); }},
        {"the group's tab closed from the Overview", true, [&](clsDataGroup& g) { CloseTab(main, g); }},
        {"the group renamed on its tab", false, [&](clsDataGroup& g) { RenameTab(main, env, g); }},
        {"the group renamed from the Overview", true, [&](clsDataGroup& g) { RenameTab(main, env, g); }},
        {"the series order", false, [&](clsDataGroup& g) { MoveLastSeriesUp(main, g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Reload();
        ShowPage("HOPPER_DESIGN");
        ctrlShearCellAnalysis& panel = *main->HopperDesignCtrl();
        const auto group = GroupOfType(33);
        ASSERT_TRUE(group);
        const qint32 instA = SeriesNamed(*group, QStringLiteral("inst-a"))->ObjectId();
        Tick(*panel.SeriesList(), {instA});
        ASSERT_EQ(TickedIds(*panel.SeriesList()), QList<qint32>{instA});
        const QStringList before = HopperShown(panel);
        if (!c.whileShown)
            main->DataGroupTabs()->Select(TabOf(main, *group));
        c.edit(*group);
        QApplication::processEvents();
        if (!c.whileShown)
            main->DataGroupTabs()->Select(1);
        QApplication::processEvents();
        ASSERT_TRUE(panel.isVisible());

        ctrlShearCellAnalysis fresh;
        fresh.UpdateShearAnalysis();
        Tick(*fresh.SeriesList(), TickedIds(*panel.SeriesList()));
        EXPECT_NE(HopperShown(fresh), before);
        EXPECT_EQ(HopperShown(panel), HopperShown(fresh));
    }
}

// Coming back to the page with nothing changed works nothing out again, nor
// does an export; a page with nothing ticked and nothing shown fills its lists
// again after a change, but runs no analysis.
TEST_F(TimeConsolidationPage, ComingBackWithNothingChangedWorksNothingOut)
{
    TickChoice();
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    const auto group = GroupOfType(33);
    ASSERT_TRUE(group);
    // The group's first showing takes in the points its import left waiting.
    main->DataGroupTabs()->Select(TabOf(main, *group));
    main->DataGroupTabs()->Select(1);
    QApplication::processEvents();
    const PageShown before = Shown(page);
    const qint32 runs = page.RunCount();
    main->DataGroupTabs()->Select(TabOf(main, *group));
    QApplication::processEvents();
    main->DataGroupTabs()->Select(1);
    QApplication::processEvents();
    EXPECT_EQ(ExportedRows(main).size(), 3);
    EXPECT_EQ(page.RunCount(), runs);
    ExpectSameShown(Shown(page), before);

    for (TickListGrid* grid : {page.InstantaneousList(), page.TimedList()})
        for (qint32 row : grid->SelectedRows())
            emit grid->ToggleRequest(row);
    ASSERT_EQ(page.ResultsGrid()->Rows(), 0);
    ASSERT_TRUE(page.GraphImage().isNull());
    const qint32 untickedRuns = page.RunCount();
    main->DataGroupTabs()->Select(TabOf(main, *group));
    RenameTab(main, env, *group);
    main->DataGroupTabs()->Select(1);
    QApplication::processEvents();
    EXPECT_EQ(page.InstantaneousList()->CellText(1, 4).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(page.RunCount(), untickedRuns);
}

// The header row "Export Data to Excel" writes, read back as a spreadsheet
// program reads it.
QStringList ExportedHeaders(frmMain* main)
{
    test::ScopedExportCapture capture;
    main->TimeConsolidationCtrl()->ExportDataToExcelAction()->trigger();
    EXPECT_EQ(capture.Opened().size(), 1);
    const QMap<QString, QString> facts = capture.LastFacts();
    QStringList headers;
    for (qint32 c = 0; c < 13; ++c)
        headers << test::CellFact(facts, QStringLiteral("Sheet1!%1%2").arg(QChar(u'A' + c)).arg(1), QStringLiteral("v"));
    return headers;
}

// A page that never showed results, its table and its export, has the
// headers of a page whose results went when its ticks were taken off: the
// same export whether results were ever shown or not.
TEST_F(TimeConsolidationPage, APageThatNeverShowedResultsHasTheHeadersOfAnEmptiedOne)
{
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    ASSERT_EQ(page.ResultsGrid()->Rows(), 0);
    const PageShown never = Shown(page);
    const QStringList neverExported = ExportedHeaders(main);
    EXPECT_TRUE(neverExported.contains(QStringLiteral("MPS, kPa"))) << neverExported.join(u'|').toStdString();
    EXPECT_EQ(neverExported, never.Headers);

    TickChoice();
    for (TickListGrid* grid : {page.InstantaneousList(), page.TimedList()})
        for (qint32 row : grid->SelectedRows())
            emit grid->ToggleRequest(row);
    ASSERT_EQ(page.ResultsGrid()->Rows(), 0);
    EXPECT_EQ(Shown(page).Headers, never.Headers);
    EXPECT_EQ(ExportedHeaders(main), neverExported);
}

// A session that can supply a hopper design: with every series ticked the
// checklist suffices and the workbook's button is enabled; once a group that
// held one of three pre-shear stresses is closed, the page shows, and its
// button follows, what a page made afresh with the same ticks shows, whichever
// way the user comes back to it.
TEST(TimeConsolidationHopperPage, TheChecklistAndItsButtonFollowAGroupClosed)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    QStringList paths;
    for (const qint32 kPa : {3, 6, 9}) {
        const float sigma = static_cast<float>(kPa);
        QList<test::ShearStress> shears;
        for (const float f : {0.3F, 0.5F, 0.7F, 0.85F})
            shears.append({f * sigma, 1.0F + 0.5F * f * sigma});
        // The pre-shear below the locus: each series has both Mohr circles.
        test::DataFileBuilder b = test::ShearCellTestFile(shears, {sigma, 0.6F * sigma});
        const QString name = QStringLiteral("Shear %1kPa").arg(kPa);
        b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + name + QStringLiteral(".tzs");
        b.header().Material = QStringLiteral("Limestone powder");
        paths << env.dir.filePath(name + QStringLiteral(".tzb"));
        ASSERT_TRUE(b.WriteTo(paths.last()));
    }
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName == QLatin1String("wall-friction.tzb")
            || sample.FileName == QLatin1String("compressibility.tzb")) {
            paths << env.dir.filePath(sample.FileName);
            ASSERT_TRUE(sample.Builder.WriteTo(paths.last()));
        }
    }
    ASSERT_EQ(paths.size(), 5);
    for (const bool whileShown : {false, true}) {
        SCOPED_TRACE(whileShown ? "closed from the Overview" : "closed on its tab, back through the Overview");
        App().ClearSession();
        ASSERT_TRUE(Env::Import(paths));
        main->DataGroupTabs()->Select(1);
        KeyedTabStrip* tabs = main->OverviewTabs();
        tabs->Select(tabs->IndexOf(QStringLiteral("HOPPER_DESIGN")));
        QApplication::processEvents();
        ctrlShearCellAnalysis& panel = *main->HopperDesignCtrl();
        TickListGrid& list = *panel.SeriesList();
        ASSERT_EQ(list.Rows(), 5);
        for (qint32 row = 1; row <= list.Rows(); ++row)
            emit list.ToggleRequest(row);
        ASSERT_TRUE(panel.SessionSuffices());
        ASSERT_TRUE(panel.CreateButton()->isEnabled());
        std::shared_ptr<clsDataGroup> group;
        for (const auto& g : App().DataGroupList()->DataGroupCollection()) {
            if (g->DataGroupName().contains(QStringLiteral("9kPa")))
                group = g;
        }
        ASSERT_TRUE(group);
        if (!whileShown)
            main->DataGroupTabs()->Select(TabOf(main, *group));
        CloseTab(main, *group);
        QApplication::processEvents();
        if (!whileShown)
            main->DataGroupTabs()->Select(1);
        QApplication::processEvents();

        ctrlShearCellAnalysis fresh;
        fresh.UpdateShearAnalysis();
        Tick(*fresh.SeriesList(), TickedIds(list));
        EXPECT_FALSE(fresh.CreateButton()->isEnabled());
        EXPECT_EQ(HopperShown(panel), HopperShown(fresh));
        EXPECT_EQ(TickedIds(list).size(), 4);
    }
}

// The Hopper Design page keeps the user's ticks on the tests still in the
// session through an import or a removal made while it is in front, as it
// keeps them through a rename; only a choice of its tab starts the list
// afresh. The page then shows what a page made afresh with those ticks shows.
TEST_F(TimeConsolidationPage, TheHopperDesignPageKeepsItsTicksThroughImportsAndRemovals)
{
    test::DataFileBuilder minute = test::TimedShearCellTestFile({3.0F, 2.6F}, {9.0F, 5.2F}, 60);
    minute.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa Timed.tzs");
    const QString minutePath = env.dir.filePath(QStringLiteral("timed-1min.tzb"));
    ASSERT_TRUE(minute.WriteTo(minutePath));
    const auto remove = [&](const QStringList& names) {
        clsStringList files;
        for (const QString& name : names)
            files.AddStr(Path(name.toLatin1().constData()));
        App().RemoveFileList(files);
    };
    struct Case {
        const char* label;
        std::function<void()> apply;
        QStringList tickedAfter;
    };
    const QStringList both{QStringLiteral("inst-a"), QStringLiteral("inst-b")};
    const Case cases[] = {
        {"an import while the page shows",
         [&] {
             App().Opts().SupressNextSelectGraph(true);
             ASSERT_TRUE(Env::Import({minutePath}));
         },
         both},
        {"a ticked test removed while the page shows", [&] { remove({QStringLiteral("inst-b")}); },
         {QStringLiteral("inst-a")}},
        {"a group emptied while the page shows",
         [&] { remove({QStringLiteral("timed-1h"), QStringLiteral("timed-1h-lactose"), QStringLiteral("timed-4h")}); },
         both},
        {"the tab chosen again",
         [&] {
             ShowPage("OVERVIEW_FILE");
             ShowPage("HOPPER_DESIGN");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Reload();
        ShowPage("HOPPER_DESIGN");
        ctrlShearCellAnalysis& panel = *main->HopperDesignCtrl();
        const auto group = GroupOfType(33);
        ASSERT_TRUE(group);
        Tick(*panel.SeriesList(), {SeriesNamed(*group, QStringLiteral("inst-a"))->ObjectId(),
                                   SeriesNamed(*group, QStringLiteral("inst-b"))->ObjectId()});
        ASSERT_EQ(TickedIds(*panel.SeriesList()).size(), 2);

        c.apply();
        QApplication::processEvents();
        ASSERT_TRUE(panel.isVisible());
        QStringList after;
        for (const qint32 id : TickedIds(*panel.SeriesList()))
            after << clsSeries::FromObjectId(id)->SeriesName();
        after.sort();
        EXPECT_EQ(after, c.tickedAfter);

        ctrlShearCellAnalysis fresh;
        fresh.UpdateShearAnalysis();
        Tick(*fresh.SeriesList(), TickedIds(*panel.SeriesList()));
        EXPECT_EQ(HopperShown(panel), HopperShown(fresh));
    }
}

namespace {

// A shear-cell test of a program of its own (a group of its own) with
// shear points on the locus tau = 1 + sigma / 2 and one pre-shear.
QString WriteShearTest(const QTemporaryDir& dir, const QString& name, float sigma, float preShearTau,
                       float cohesion = 1.0F)
{
    QList<test::ShearStress> shears;
    for (const float f : {0.3F, 0.5F, 0.7F, 0.85F})
        shears.append({f * sigma, cohesion + 0.5F * f * sigma});
    test::DataFileBuilder b = test::ShearCellTestFile(shears, {sigma, preShearTau});
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + name + QStringLiteral(".tzs");
    b.header().Material = QStringLiteral("Limestone powder");
    const QString path = dir.filePath(name + QStringLiteral(".tzb"));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

QString WriteSample(const QTemporaryDir& dir, const char* sampleName)
{
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName == QLatin1String(sampleName)) {
            const QString path = dir.filePath(sample.FileName);
            EXPECT_TRUE(sample.Builder.WriteTo(path));
            return path;
        }
    }
    ADD_FAILURE() << "no sample " << sampleName;
    return QString();
}

void ShowOverviewPage(frmMain* main, const char* key)
{
    main->DataGroupTabs()->Select(1);
    KeyedTabStrip* tabs = main->OverviewTabs();
    tabs->Select(tabs->IndexOf(QLatin1String(key)));
    QApplication::processEvents();
}

void TickAll(TickListGrid& list)
{
    for (qint32 row = 1; row <= list.Rows(); ++row) {
        if (!list.Ticked(row))
            emit list.ToggleRequest(row);
    }
}

} // namespace

// A user group whose first file is a timed test never analyses the shear-cell
// test it also holds: neither page offers that series, whose results nobody
// worked out. Every instantaneous test the Time Consolidation page offers,
// ticked with a timed test, gives a table; the Hopper Design page counts no
// pre-shear stress of 0.00 kPa, so two analysed stresses do not suffice.
TEST(TimeConsolidationHopperPage, AShearCellTestNoGraphAnalysedIsNotOffered)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    test::DataFileBuilder timed = test::TimedShearCellTestFile({1.5F, 2.2F}, {3.0F, 1.8F}, 3600);
    timed.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell Timed.tzs");
    timed.header().Material = QStringLiteral("Limestone powder");
    const QString timedPath = env.dir.filePath(QStringLiteral("timed.tzb"));
    ASSERT_TRUE(timed.WriteTo(timedPath));
    // The timed test first: the user group takes its kind.
    ASSERT_TRUE(Env::Import({timedPath}));
    ASSERT_TRUE(Env::Import({WriteShearTest(env.dir, QStringLiteral("Shear 3kPa"), 3.0F, 1.8F),
                             WriteShearTest(env.dir, QStringLiteral("Shear 6kPa"), 6.0F, 3.6F),
                             WriteSample(env.dir, "wall-friction.tzb"), WriteSample(env.dir, "compressibility.tzb")}));
    // Graphs > Create New Main Graph over the timed test and the 3 kPa test.
    SetModalRunner([](QDialog& dialog) {
        auto* form = dynamic_cast<frmNewMainGraph*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        for (int i = 0; i < form->FileList()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = form->FileList()->topLevelItem(i);
            const QString name = item->text(1);
            item->setCheckState(0, name == QLatin1String("timed") || name == QLatin1String("Shear 3kPa")
                                       ? Qt::Checked
                                       : Qt::Unchecked);
        }
        form->TabNameBox()->setText(QStringLiteral("Mine"));
        form->CreateButton()->click();
        return dialog.result();
    });
    test::Item(main, "mnuGraphsCreateMainGraph")->trigger();
    SetModalRunner({});
    std::shared_ptr<clsDataGroup> mine;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->IsUser())
            mine = group;
    }
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->AnalysisTypeID(), 35);
    ASSERT_EQ(mine->DataFileList()->FileCollection().Count(), 2);
    QApplication::processEvents();

    ShowOverviewPage(main, "TIME_CONSOLIDATION");
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    TickListGrid& instantaneous = *page.InstantaneousList();
    TickListGrid& timedList = *page.TimedList();
    ASSERT_GE(timedList.Rows(), 1);
    EXPECT_EQ(instantaneous.Rows(), 2);
    for (qint32 row = 1; row <= instantaneous.Rows(); ++row) {
        const QString offered =
            instantaneous.CellText(row, 4).toString() + QStringLiteral(": ") + instantaneous.CellText(row, 6).toString();
        SCOPED_TRACE(offered.toStdString());
        EXPECT_NE(instantaneous.CellText(row, 4).toString(), mine->DataGroupName());
        emit instantaneous.ToggleRequest(row);
        emit timedList.ToggleRequest(1);
        QApplication::processEvents();
        EXPECT_EQ(page.Message(), QString());
        EXPECT_EQ(page.ResultsGrid()->Rows(), 2);
        for (TickListGrid* grid : {&instantaneous, &timedList})
            for (qint32 ticked : grid->SelectedRows())
                emit grid->ToggleRequest(ticked);
    }

    ShowOverviewPage(main, "HOPPER_DESIGN");
    ctrlShearCellAnalysis& panel = *main->HopperDesignCtrl();
    TickListGrid& list = *panel.SeriesList();
    for (qint32 row = 1; row <= list.Rows(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(list.CellText(row, 3).toString() == mine->DataGroupName()
                     && clsSeries::FromObjectId(list.RowSeriesId(row))->AnalysisTypeID() == 33);
    }
    TickAll(list);
    EXPECT_FALSE(panel.SessionSuffices());
    EXPECT_FALSE(panel.CreateButton()->isEnabled());
    for (const QString& line : HopperShown(panel))
        EXPECT_FALSE(line.contains(QStringLiteral("0.00,"))) << line.toStdString();
}

// A ticked shear-cell series that lacks a result the workbook's shear-cell row
// needs is named in the Hopper Design checklist with what it lacks and left
// out; the workbook its button makes holds the three series that have them,
// and no cell of a result nobody worked out. One row for each condition: no
// second Mohr circle (its pre-shear lies above its locus: no MPS, and so no
// effective angle, which is worked out from that circle), no first circle
// (a locus through negative cohesion: no UYS), a second circle that reaches
// past the origin (no line through the origin touches it: no effective
// angle), and a calculation that failed after an earlier one had worked
// everything out.
TEST(TimeConsolidationHopperPage, ASeriesWithoutMPSIsNamedAndLeftOutOfTheWorkbook)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 900);
    {
        // A template of five worksheets, where the program looks for it.
        OfficeWorkbook template5(5);
        QString error;
        ASSERT_TRUE(template5.Save(env.ProgramFolder() + QStringLiteral("HopperDesign.xlsx"), error))
            << error.toStdString();
    }
    struct Row {
        const char* condition;
        QString name;
        float sigma;
        float preShearTau;
        float cohesion;
        const char* missing;
    };
    const Row rows[] = {
        {"no second circle: MPS, AIF (E)", QStringLiteral("Shear 12kPa"), 12.0F, 12.0F, 1.0F, "MPS, AIF (E)"},
        {"no first circle: UYS", QStringLiteral("Shear 15kPa"), 15.0F, 6.0F, -0.5F, "UYS"},
        {"a failed calculation", QStringLiteral("Shear 18kPa"), 18.0F, 9.0F, 1.0F, "MPS, AIF (E), UYS"},
        // Locus 21 + σ/2, pre-shear at (21, 31.15): circle 2 of centre 31.5
        // and radius 32.9.
        {"circle 2 past the origin: AIF (E)", QStringLiteral("Shear 21kPa"), 21.0F, 31.15F, 21.0F, "AIF (E)"},
    };
    QStringList paths;
    for (const qint32 kPa : {3, 6, 9})
        paths << WriteShearTest(env.dir, QStringLiteral("Shear %1kPa").arg(kPa), float(kPa), 0.6F * float(kPa));
    for (const Row& row : rows)
        paths << WriteShearTest(env.dir, row.name, row.sigma, row.preShearTau, row.cohesion);
    paths << WriteSample(env.dir, "wall-friction.tzb") << WriteSample(env.dir, "compressibility.tzb");
    ASSERT_TRUE(Env::Import(paths));
    ShowOverviewPage(main, "HOPPER_DESIGN");
    ctrlShearCellAnalysis& panel = *main->HopperDesignCtrl();
    TickListGrid& list = *panel.SeriesList();
    ASSERT_EQ(list.Rows(), 9);
    QHash<QString, clsSeries*> byName;
    for (qint32 row = 1; row <= list.Rows(); ++row) {
        if (clsSeries* series = clsSeries::FromObjectId(list.RowSeriesId(row)))
            byName.insert(series->SeriesName(), series);
    }
    clsSeries* failing = byName.value(rows[2].name);
    ASSERT_NE(failing, nullptr);
    ASSERT_TRUE(failing->MPS_OK() && failing->UYS_OK() && failing->AIF_Effective_OK() != 0);
    {
        // Its next calculation fails as an error thrown inside it would: the
        // results of the one before stay in its fields.
        const auto restore = qScopeGuard([] { clsSeries::FailShearCellCalculations(false); });
        clsSeries::FailShearCellCalculations(true);
        failing->SC_ReCalculate();
    }
    ASSERT_TRUE(failing->SCCalcFailed());
    ASSERT_TRUE(failing->MPS_OK() && failing->UYS_OK());
    TickAll(list);
    ASSERT_TRUE(panel.SessionSuffices());
    const QStringList shown = HopperShown(panel);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        clsSeries* series = byName.value(row.name);
        ASSERT_NE(series, nullptr);
        EXPECT_TRUE(shown.contains(QStringLiteral(" - ") + row.name + QStringLiteral(":\t")
                                   + QLatin1String(row.missing)
                                   + QStringLiteral(" not worked out (n/a): left out of the workbook")))
            << shown.join(u'\n').toStdString();
        EXPECT_FALSE(panel.Selection().ShearCellSeries.contains(series->ObjectId()));
    }
    EXPECT_EQ(panel.Selection().ShearCellSeries.size(), 3);
    ASSERT_TRUE(panel.CreateButton()->isEnabled());

    test::ScopedExportCapture capture;
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("The Hopper Design has been created"), vbOK);
    panel.CreateButton()->click();
    ASSERT_EQ(capture.Opened().size(), 1);
    const QMap<QString, QString> facts = capture.LastFacts();
    const auto value = [&](const QString& address) {
        return test::CellFact(facts, QStringLiteral("Sheet2!") + address, QStringLiteral("v"));
    };
    for (qint32 row = 14; row <= 16; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(value(QStringLiteral("C%1").arg(row)).toDouble(), 3.0 * (row - 13));
        for (const char* column : {"D", "E", "F"}) {
            EXPECT_GT(value(QLatin1String(column) + QString::number(row)).toDouble(), 0.0) << column;
        }
    }
    // No fourth row.
    for (const char* column : {"C", "D", "E", "F"})
        EXPECT_FALSE(facts.contains(QStringLiteral("Sheet2!") + QLatin1String(column) + QStringLiteral("17"))) << column;
}

namespace {

// Tools > Options: the advanced shear options on, the entry of the data (0
// maximum or incipient, 1 kinematic, 2 peaks) chosen in the list of that
// name, saved.
void SaveShearOption(frmMain* main, const char* listName, qint32 derivedFrom)
{
    SetModalRunner([listName, derivedFrom](QDialog& dialog) {
        auto* advanced = dialog.findChild<QCheckBox*>(QStringLiteral("chkSC_ShowAdvancedShearOptions"));
        auto* list = dialog.findChild<QComboBox*>(QLatin1String(listName));
        EXPECT_NE(advanced, nullptr);
        EXPECT_NE(list, nullptr) << listName;
        if (advanced && list) {
            if (!advanced->isChecked())
                advanced->click();
            EXPECT_TRUE(list->isEnabled());
            ListSelectByItemData(*list, derivedFrom);
            EXPECT_EQ(ListGetItemData(*list), derivedFrom);
        }
        dialog.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        return dialog.result();
    });
    test::Item(main, "mnuToolsOptions")->trigger();
    SetModalRunner({});
}

// "Shear Test points derived from" set so.
void SaveShearTestsDerivedFrom(frmMain* main, qint32 derivedFrom)
{
    SaveShearOption(main, "cmbSC_ShearTestsDerivedFrom", derivedFrom);
    ASSERT_EQ(App().Opts().SC_ST_DerivedFrom(), derivedFrom);
}

// The options the shear tests are derived by, as they were before a test.
class ScopedShearOptions {
public:
    ScopedShearOptions()
        : m_DerivedFrom(App().Opts().SC_ST_DerivedFrom()),
          m_PreShears(App().Opts().SC_PS_DerivedFrom()),
          m_Advanced(App().Opts().SC_ShowAdvancedShearOptions())
    {
    }
    ~ScopedShearOptions()
    {
        App().Opts().SC_ST_DerivedFrom(m_DerivedFrom);
        App().Opts().SC_PS_DerivedFrom(m_PreShears);
        App().Opts().SC_ShowAdvancedShearOptions(m_Advanced);
    }
    ScopedShearOptions(const ScopedShearOptions&) = delete;
    ScopedShearOptions& operator=(const ScopedShearOptions&) = delete;

private:
    qint32 m_DerivedFrom;
    qint32 m_PreShears;
    bool m_Advanced;
};

QString LocusNotWorkedOut(const QString& test)
{
    return GetLangString(6200, QString()).replace(QStringLiteral("[1]"), test);
}

} // namespace

// Tools > Options' advanced "Shear Test points derived from" set to peaks:
// the sample tests hold none, so the instantaneous test has no yield locus.
// The strip names the test whose locus could not be worked out, the table
// and the graph stay empty. The strip follows the state: back on the page by
// its tab and by Graphs > Overview, after an import while it shows, after the
// session is saved and opened again (the tests ticked anew), and gone once the
// option is set back.
TEST_F(TimeConsolidationPage, AnInstantaneousTestWithoutItsYieldLocusIsNamedOnTheStrip)
{
    const ScopedShearOptions restore;
    TickChoice();
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    const QString notWorkedOut = LocusNotWorkedOut(QStringLiteral("inst-a"));
    ASSERT_EQ(notWorkedOut,
              QStringLiteral("The yield locus of the instantaneous test \"inst-a\" could not be worked out: no results "
                             "to show"));
    const auto expectNamed = [&](const char* where) {
        SCOPED_TRACE(where);
        QApplication::processEvents();
        EXPECT_EQ(page.Message(), notWorkedOut);
        EXPECT_EQ(page.MessageLabel()->text(), notWorkedOut);
        EXPECT_EQ(page.ResultsGrid()->Rows(), 0);
        EXPECT_TRUE(page.GraphImage().isNull());
        EXPECT_EQ(ExportedRows(main).size(), 0);
        ExpectAsFresh(main);
    };

    SaveShearTestsDerivedFrom(main, 2);
    const auto shearGroup = GroupOfType(33);
    ASSERT_TRUE(shearGroup);
    ASSERT_FALSE(SeriesNamed(*shearGroup, QStringLiteral("inst-a"))->SCFitOK());
    expectNamed("the option saved while the page shows");
    EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/time-consolidation-no-yield-locus.png")));

    main->DataGroupTabs()->Select(TabOf(main, *shearGroup));
    QApplication::processEvents();
    ShowPage("OVERVIEW_FILE");
    ShowPage();
    expectNamed("back by its tab");
    main->DataGroupTabs()->Select(TabOf(main, *shearGroup));
    QApplication::processEvents();
    test::Item(main, "mnuGraphsOverview")->trigger();
    ASSERT_TRUE(page.isVisible());
    expectNamed("back by Graphs > Overview");
    // A file imported while the page shows refills it: the locus is still
    // not worked out.
    test::DataFileBuilder minute = test::TimedShearCellTestFile({3.0F, 2.6F}, {9.0F, 5.2F}, 60);
    minute.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa Timed.tzs");
    const QString minutePath = env.dir.filePath(QStringLiteral("timed-1min.tzb"));
    ASSERT_TRUE(minute.WriteTo(minutePath));
    App().Opts().SupressNextSelectGraph(true);
    ASSERT_TRUE(Env::Import({minutePath}));
    ASSERT_EQ(page.TimedList()->Rows(), 4);
    expectNamed("a file imported while the page shows");

    test::OpenAfresh(main, QDir(env.dir.path()));
    ShowPage();
    Tick(*page.InstantaneousList(), {SeriesNamed(*GroupOfType(33), QStringLiteral("inst-a"))->ObjectId()});
    Tick(*page.TimedList(), {SeriesNamed(*GroupOfType(35), QStringLiteral("timed-1h"))->ObjectId()});
    expectNamed("the session saved and opened again");

    // A test with its locus worked out gives its results and no such message.
    SaveShearTestsDerivedFrom(main, 0);
    QApplication::processEvents();
    EXPECT_EQ(page.Message(), QString());
    EXPECT_EQ(page.ResultsGrid()->Rows(), 2);
    EXPECT_FALSE(page.GraphImage().isNull());
    ExpectAsFresh(main);
}

namespace {

// The sample instantaneous test and its timed tests of an hour and of four
// hours, each with a torque peak at the start of its shear steps, so that
// the incipient shear stresses lie above the kinematic ones.
QStringList WritePeakedSamples(const QTemporaryDir& dir)
{
    QStringList paths;
    for (const auto& [sample, name] : {std::pair{"shear-cell.tzb", "inst"}, std::pair{"shear-cell-timed-1h.tzb", "timed-1h"},
                                       std::pair{"shear-cell-timed-4h.tzb", "timed-4h"}}) {
        for (const test::SampleFile& file : test::SampleFiles()) {
            if (file.FileName != QLatin1String(sample))
                continue;
            test::DataFileBuilder builder = file.Builder;
            test::AddTorquePeakAtShearStart(builder, 1.4F);
            paths << dir.filePath(QLatin1String(name) + QStringLiteral(".tzb"));
            EXPECT_TRUE(builder.WriteTo(paths.last()));
        }
    }
    EXPECT_EQ(paths.size(), 3);
    return paths;
}

// The Time Consolidation page as the user reaches it, by its tab, with every
// test of both lists ticked as a click ticks it: what it shows, and what
// "Export Data to Excel" writes.
struct PageRead {
    PageShown Shown;
    QStringList Exported;
};

PageRead ReadEveryTestTicked(frmMain* main)
{
    ShowOverviewPage(main, "TIME_CONSOLIDATION");
    ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
    TickAll(*page.InstantaneousList());
    TickAll(*page.TimedList());
    page.Tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    QStringList exported;
    for (const QStringList& row : ExportedRows(main))
        exported << row.join(u'|');
    return {Shown(page), exported};
}

std::string Lines(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

void ExpectSameRead(const PageRead& actual, const PageRead& expected)
{
    EXPECT_EQ(actual.Shown.Message, expected.Shown.Message);
    EXPECT_EQ(Lines(actual.Shown.Headers), Lines(expected.Shown.Headers));
    EXPECT_EQ(Lines(actual.Shown.Table), Lines(expected.Shown.Table));
    EXPECT_TRUE(actual.Shown.Graph == expected.Shown.Graph) << "the graphs differ";
    EXPECT_EQ(Lines(actual.Exported), Lines(expected.Exported));
}

// The X and Y codes of the main graph of each automatic shear-cell group.
QList<qint32> ShearAxes(qint32 type)
{
    const auto group = GroupOfType(type);
    clsGraph* graph = group ? group->GetMainGraph() : nullptr;
    return graph ? QList<qint32>{graph->X1By(), graph->YBy()} : QList<qint32>{};
}

// On the instantaneous test's graph, on its group's tab: a right press on
// the series' first shear test point and, in the menu that opens, the source
// of that caption.
void ChooseShearSourceOnTheGraph(frmMain* main, const QString& caption)
{
    const auto group = GroupOfType(33);
    ASSERT_TRUE(group);
    test::ShowGroupObject(main, group, clsDataGroupObject::TypeGraph);
    QApplication::processEvents();
    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(graph->SeriesList().SeriesCollection().isEmpty());
    const auto point = clsTimeConsolidation::FirstPointOfType(*graph->SeriesList().SeriesCollection().first(),
                                                              clsSeriesPoint::TypeShearTest);
    ASSERT_TRUE(point);
    const auto area = point->AreaPage();
    ASSERT_TRUE(area && area->Width() > 0.0F);
    ctrlGCanvasWidget& view = *main->GCanvas();
    float x = 0.0F;
    float y = 0.0F;
    view.Canvas().Convert_Page_Screen(area->Left() + area->Width() / 2.0F, area->Top() + area->Height() / 2.0F, x, y);
    const double pixelsPerMm = view.picDraw()->logicalDpiY() / 25.4;
    const QPoint at(qRound(x * pixelsPerMm), qRound(y * pixelsPerMm));
    test::ScopedPopupResponder popups;
    popups->Expect(caption);
    QTest::mousePress(view.picDraw(), Qt::RightButton, {}, at);
    QTest::mouseRelease(view.picDraw(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(popups->Pending(), 0);
}

} // namespace

// The same files under the same options give the same numbers whichever
// came first: the source of the shear test or pre-shear points chosen in
// Tools > Options after the instantaneous and timed tests were imported
// moves both groups, and the page shows what it shows with the source chosen
// before the import, live and after the session is saved and opened again.
TEST(TimeConsolidationSources, ASourceChosenAfterTheImportGivesTheNumbersOfOneChosenBefore)
{
    const ScopedShearOptions restore;
    struct Case {
        const char* name;
        const char* list;
        qint32 before;
        qint32 after;
        QList<qint32> axes;
        // Chosen in the graph's menu of a shear test point, not in Tools > Options.
        const char* onTheGraph = nullptr;
    };
    const Case cases[] = {
        {"shear tests kinematic", "cmbSC_ShearTestsDerivedFrom", 0, 1, {18, 18}},
        {"shear tests incipient", "cmbSC_ShearTestsDerivedFrom", 1, 0, {16, 17}},
        {"pre-shears from the maximum", "cmbSC_PreShearsDerivedFrom", 1, 0, {16, 17}},
        {"shear tests kinematic, from the graph's menu", "cmbSC_ShearTestsDerivedFrom", 0, 1, {18, 18},
         "Average of Last 10% (Kinematic)"},
    };
    QHash<QString, QString> timedUysBySource;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 900);
        SaveShearTestsDerivedFrom(main, 0);
        SaveShearOption(main, "cmbSC_PreShearsDerivedFrom", 1);
        const QStringList paths = WritePeakedSamples(env.dir);
        SaveShearOption(main, c.list, c.before);
        ASSERT_TRUE(Env::Import(paths));
        if (c.onTheGraph)
            ChooseShearSourceOnTheGraph(main, QLatin1String(c.onTheGraph));
        else
            SaveShearOption(main, c.list, c.after);
        EXPECT_EQ(App().Opts().SC_ST_DerivedFrom(), QLatin1String(c.list) == QLatin1String("cmbSC_ShearTestsDerivedFrom") ? c.after : 0);
        EXPECT_EQ(App().Opts().SC_PS_DerivedFrom(), QLatin1String(c.list) == QLatin1String("cmbSC_PreShearsDerivedFrom") ? c.after : 1);
        EXPECT_EQ(ShearAxes(33), c.axes);
        EXPECT_EQ(ShearAxes(35), c.axes);
        const PageRead after = ReadEveryTestTicked(main);
        ASSERT_EQ(after.Shown.Table.size(), 3);
        EXPECT_EQ(after.Shown.Message, QStringLiteral("Please view the Graph or Table below (data can be exported "
                                                      "from the table using a right mouse button click)"));
        test::OpenAfresh(main, QDir(env.dir.path()));
        {
            SCOPED_TRACE("saved and opened again");
            ExpectSameRead(ReadEveryTestTicked(main), after);
        }

        // The same files imported with the source chosen first.
        App().ClearSession();
        ASSERT_TRUE(Env::Import(paths));
        EXPECT_EQ(ShearAxes(35), c.axes);
        {
            SCOPED_TRACE("the source chosen before the import");
            ExpectSameRead(ReadEveryTestTicked(main), after);
        }
        if (QLatin1String(c.list) == QLatin1String("cmbSC_ShearTestsDerivedFrom") && !c.onTheGraph)
            timedUysBySource.insert(QString::number(c.after), after.Shown.Table[1].section(u'|', 4, 4));
    }
    // The peaks make the two sources give other numbers.
    EXPECT_NE(timedUysBySource.value(QStringLiteral("0")), timedUysBySource.value(QStringLiteral("1")));
}

namespace {

// A session as the program saved it before a source chosen in Tools > Options
// moved the timed tests' graphs too: the tests imported with the shear test
// points derived from `imported`, then `chosen` set, which moved the
// instantaneous group's graph alone, its axes set and its points worked out
// again as that switch did.
void ChooseSourceAsBefore(qint32 chosen, const QList<qint32>& axes)
{
    App().Opts().SC_ST_DerivedFrom(chosen);
    const auto group = GroupOfType(33);
    ASSERT_TRUE(group);
    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    graph->SetX1By(axes[0], QString());
    graph->SetYBy(axes[1], QString());
    graph->SetupChanged(3, true);
    group->UpdateAfterDataPointsChange();
    App().Session_Dirty(true);
}

// Pixels of the plot in the colour of entry k, right of the legend's lines.
qint32 PlotPixelsOfEntry(const QImage& image, qint32 k)
{
    const QRgb colour = ctrlTimeConsolidation::GraphColour(k);
    qint32 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 28; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    }
    return count;
}

} // namespace

// A session saved while the instantaneous test's group and the timed tests'
// group were set to different sources of the shear test points: opened, the
// page combines nothing of the two. The strip names the timed tests read from
// another source and the instantaneous test; their rows show no result worked
// out from the mix (cohesion, UYS, FF, Rel(p) read n/a, in the table and in
// its export), and the plot shows neither their points nor their circles.
// The source chosen again (in the menu of a shear test point) moves every
// group to it: the page then shows the numbers of the files imported under
// that source, as the session saved and opened again shows them.
TEST(TimeConsolidationSources, ASessionReadingTwoSourcesShowsNoNumberWorkedOutFromTheMix)
{
    const ScopedShearOptions restore;
    struct Case {
        const char* name;
        qint32 imported;
        qint32 chosen;
        QList<qint32> instantaneousAxes;
        QList<qint32> timedAxes;
    };
    const Case cases[] = {
        {"instantaneous kinematic, timed incipient", 0, 1, {18, 18}, {16, 17}},
        {"instantaneous incipient, timed kinematic", 1, 0, {16, 17}, {18, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 900);
        SaveShearTestsDerivedFrom(main, c.imported);
        const QStringList paths = WritePeakedSamples(env.dir);
        ASSERT_TRUE(Env::Import(paths));
        ChooseSourceAsBefore(c.chosen, c.instantaneousAxes);
        test::OpenAfresh(main, QDir(env.dir.path()));
        ASSERT_EQ(ShearAxes(33), c.instantaneousAxes);
        ASSERT_EQ(ShearAxes(35), c.timedAxes);

        const PageRead mixed = ReadEveryTestTicked(main);
        const QString expected = GetLangString(6260, QString())
                                     .replace(QStringLiteral("[1]"), QStringLiteral("\"timed-1h\", \"timed-4h\""))
                                     .replace(QStringLiteral("[2]"), QStringLiteral("inst"));
        EXPECT_EQ(mixed.Shown.Message, expected);
        EXPECT_EQ(main->TimeConsolidationCtrl()->Message(), expected);
        ASSERT_EQ(mixed.Shown.Table.size(), 3);
        ASSERT_EQ(mixed.Exported.size(), 3);
        // Cohesion, UYS, FF and Rel(p): what the timed row's own analysis
        // would work out.
        for (const qsizetype row : {1, 2}) {
            SCOPED_TRACE(row);
            for (const QStringList& cells : {mixed.Shown.Table[row].split(u'|'), mixed.Exported[row].split(u'|')}) {
                for (const qsizetype column : {3, 4, 7, 8})
                    EXPECT_EQ(cells[column], QStringLiteral("n/a")) << column;
            }
        }
        for (const QString& cell : mixed.Shown.Table[0].split(u'|').mid(3, 9))
            EXPECT_NE(cell, QStringLiteral("n/a"));
        ASSERT_FALSE(mixed.Shown.Graph.isNull());
        for (const qint32 k : {1, 2})
            EXPECT_EQ(PlotPixelsOfEntry(mixed.Shown.Graph, k), 0) << k;
        if (c.chosen == 1) {
            EXPECT_TRUE(main->grab().save(test::TestOutputDir()
                                          + QStringLiteral("/time-consolidation-two-sources.png")));
        }

        // The source chosen again, in the menu of a shear test point of the
        // instantaneous test's graph.
        ChooseShearSourceOnTheGraph(main, QLatin1String(c.chosen == 1 ? "Average of Last 10% (Kinematic)"
                                                                       : "Maximum Shear Stress (Incipient)"));
        EXPECT_EQ(App().Opts().SC_ST_DerivedFrom(), c.chosen);
        EXPECT_EQ(ShearAxes(35), c.instantaneousAxes);
        const PageRead mended = ReadEveryTestTicked(main);
        EXPECT_EQ(mended.Shown.Message, QStringLiteral("Please view the Graph or Table below (data can be exported "
                                                       "from the table using a right mouse button click)"));
        for (const qint32 k : {1, 2})
            EXPECT_GT(PlotPixelsOfEntry(mended.Shown.Graph, k), 0) << k;
        test::OpenAfresh(main, QDir(env.dir.path()));
        {
            SCOPED_TRACE("saved and opened again");
            ExpectSameRead(ReadEveryTestTicked(main), mended);
        }
        App().ClearSession();
        ASSERT_TRUE(Env::Import(paths));
        {
            SCOPED_TRACE("the files imported under that source");
            ExpectSameRead(ReadEveryTestTicked(main), mended);
        }
    }
}

// The strip's message about a yield locus not worked out, in each of the four
// languages, on the main window of the size the texts are measured at: it is
// the language's own text and fits the strip. Then both messages that name
// tests, at a window width of 800 pixels with long test names: the text wraps
// and the strip grows to hold it, so every word shows and nothing of the tabs
// below is covered. The German pages are saved as pictures.
TEST(TimeConsolidationStrip, TheYieldLocusMessageFitsInEachLanguage)
{
    const struct {
        qint32 id;
        const char* suffix;
    } languages[] = {{9, "en"}, {1031, "de"}, {1036, "fr"}, {3082, "es"}};
    const ScopedShearOptions restore;
    // A name may hold what the strip's texts treat specially: "&", and a
    // place of the text, which stays as the name has it.
    const QString base = QStringLiteral("Microcrystalline cellulose & lactose lot 2024-117 sieved below 250 um, ");
    const QString instName = base + QStringLiteral("instantaneous shear test at 9 kPa");
    const QString timedName = base + QStringLiteral("consolidated for four hours at 9 kPa [2]");
    for (const auto& language : languages) {
        SCOPED_TRACE(language.suffix);
        Env env(language.id);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1024, 720);
        main->show();
        ASSERT_TRUE(Env::Import({WriteSample(env.dir, "shear-cell.tzb"), WriteSample(env.dir, "shear-cell-timed-1h.tzb")}));
        SaveShearTestsDerivedFrom(main, 2);
        ShowOverviewPage(main, "TIME_CONSOLIDATION");
        ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
        ASSERT_EQ(page.InstantaneousList()->Rows(), 1);
        ASSERT_EQ(page.TimedList()->Rows(), 1);
        emit page.InstantaneousList()->ToggleRequest(1);
        emit page.TimedList()->ToggleRequest(1);
        QApplication::processEvents();
        const QString name = page.InstantaneousList()->CellText(1, 6).toString();
        const QString shown = page.MessageLabel()->text();
        EXPECT_EQ(shown, LocusNotWorkedOut(name));
        EXPECT_TRUE(shown.contains(u'"' + name + u'"')) << shown.toStdString();
        EXPECT_FALSE(shown.startsWith(u'@')) << shown.toStdString();
        EXPECT_EQ(page.ResultsGrid()->Rows(), 0);
        const QList<test::CutText> cuts = test::CutTexts(page);
        EXPECT_TRUE(cuts.isEmpty()) << test::DescribeCuts(cuts);
        if (language.id == 1031) {
            EXPECT_TRUE(page.grab().save(test::TestOutputDir()
                                         + QStringLiteral("/time-consolidation-no-yield-locus-de.png")));
        }
        SaveShearTestsDerivedFrom(main, 0);

        App().ClearSession();
        main->resize(800, 720);
        QStringList paths;
        for (const auto& [sample, name] :
             {std::pair{"shear-cell.tzb", instName}, std::pair{"shear-cell-timed-4h.tzb", timedName}}) {
            for (const test::SampleFile& file : test::SampleFiles()) {
                if (file.FileName == QLatin1String(sample)) {
                    test::DataFileBuilder builder = file.Builder;
                    test::AddTorquePeakAtShearStart(builder, 1.4F);
                    paths << env.dir.filePath(name + QStringLiteral(".tzb"));
                    ASSERT_TRUE(builder.WriteTo(paths.last()));
                }
            }
        }
        ASSERT_TRUE(Env::Import(paths));
        const auto expectWhole = [&](const QString& expected, const char* picture) {
            ShowOverviewPage(main, "OVERVIEW_FILE");
            const PageRead read = ReadEveryTestTicked(main);
            EXPECT_EQ(read.Shown.Message, expected);
            EXPECT_FALSE(read.Shown.Message.startsWith(u'@'));
            const QList<test::CutText> cuts = test::CutTexts(page);
            EXPECT_TRUE(cuts.isEmpty()) << test::DescribeCuts(cuts);
            const QRect strip = page.MessageStrip()->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), strip.size()).contains(page.MessageLabel()->geometry()));
            EXPECT_LT(strip.bottom(), page.Tabs()->geometry().top());
            EXPECT_GE(page.Tabs()->height(), 100);
            if (language.id == 1031) {
                EXPECT_TRUE(page.grab().save(test::TestOutputDir() + QLatin1Char('/') + QLatin1String(picture)));
            }
        };
        {
            SCOPED_TRACE("the yield locus not worked out");
            SaveShearTestsDerivedFrom(main, 2);
            expectWhole(LocusNotWorkedOut(instName), "time-consolidation-long-name-no-yield-locus-de.png");
            SaveShearTestsDerivedFrom(main, 0);
        }
        {
            SCOPED_TRACE("a timed test read from another source");
            ChooseSourceAsBefore(1, {18, 18});
            expectWhole(GetLangString(6260, QString())
                            .replace(QStringLiteral("[2]"), instName)
                            .replace(QStringLiteral("[1]"), u'"' + timedName + u'"'),
                        "time-consolidation-long-name-two-sources-de.png");
        }
    }
}


// The timed group's graph behind the Overview: a source of the shear test
// points saved in Tools > Options while the Time Consolidation page is in
// front moves the graph, but nobody sees it, so it is not drawn then. A click
// on the group's tab shows it drawn once, with the new source, as a drawing
// made afresh draws it; a second click on the Overview and back draws nothing
// more that nothing moved.
TEST_F(TimeConsolidationPage, AGraphBehindTheOverviewIsDrawnWhenItsTabIsClicked)
{
    const ScopedShearOptions restore;
    SaveShearTestsDerivedFrom(main, 0);
    const auto timed = GroupOfType(35);
    ASSERT_TRUE(timed);
    const qint32 tab = TabOf(main, *timed);
    ASSERT_GE(tab, 2);
    QTabBar* bar = main->DataGroupTabs()->TabBar();
    const auto click = [&](qint32 index) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index - 1).center());
        QApplication::processEvents();
        ASSERT_EQ(main->DataGroupTabs()->SelectedIndex(), index);
    };
    click(tab);
    ASSERT_EQ(timed->CurrentObject(), timed->Object(0));
    ASSERT_EQ(timed->CurrentObject()->ObjectType(), clsDataGroupObject::TypeGraph);
    ctrlGCanvas& canvas = main->GCanvas()->Canvas();
    const QImage before = canvas.picBox();
    ASSERT_FALSE(before.isNull());

    ShowPage();
    const qint32 passes = canvas.PassCount();
    SaveShearTestsDerivedFrom(main, 1);
    QApplication::processEvents();
    EXPECT_EQ(ShearAxes(35), (QList<qint32>{18, 18}));
    EXPECT_EQ(canvas.PassCount(), passes) << "drawn behind the Overview";

    click(tab);
    EXPECT_EQ(canvas.PassCount(), passes + 1);
    const QImage shown = canvas.picBox();
    EXPECT_FALSE(shown == before) << "the graph shows the old source";
    timed->RefreshCurrentObject(true);
    EXPECT_TRUE(canvas.picBox() == shown) << "the graph differs from the one drawn afresh";

    const qint32 afresh = canvas.PassCount();
    click(1);
    click(tab);
    EXPECT_EQ(canvas.PassCount(), afresh);
}

namespace {

// The program's windows, telling each hold of the busy pointer as it comes.
class BusyWatchedWindows : public ApplicationWindowsWidgets {
public:
    void MainWindowBusy(bool busy) override
    {
        if (watch)
            watch(busy);
        ApplicationWindowsWidgets::MainWindowBusy(busy);
    }
    std::function<void(bool)> watch;
};

class TimeConsolidationPageWait : public TimeConsolidationPage {
protected:
    std::shared_ptr<ApplicationWindowsWidgets> Windows() override { return watched; }
    std::shared_ptr<BusyWatchedWindows> watched = std::make_shared<BusyWatchedWindows>();
};

// Each paint of a label with the text it shows then.
struct PaintWatch : QObject {
    std::function<void(const QString&)> painted;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && painted)
            painted(static_cast<QLabel*>(watched)->text());
        return false;
    }
};

} // namespace

// A click on the timed group's tab, back from the Time Consolidation page:
// when its graph was left outdated there (the shear-test source saved in Tools
// > Options meanwhile), the click draws it and the user waits for it. The
// wait shows as the program's waits show: the busy pointer from before the
// drawing to its end, given back after, and the drawing's status text painted
// as the drawing starts, before it is done, not only when the window next
// paints. A click on the tab of a graph that is current draws nothing and
// shows no busy pointer at all.
TEST_F(TimeConsolidationPageWait, ATabClickThatDrawsAnOutdatedGraphShowsTheWait)
{
    const ScopedShearOptions restore;
    SaveShearTestsDerivedFrom(main, 0);
    const auto timed = GroupOfType(35);
    ASSERT_TRUE(timed);
    const qint32 tab = TabOf(main, *timed);
    ASSERT_GE(tab, 2);
    QTabBar* bar = main->DataGroupTabs()->TabBar();
    const auto click = [&](qint32 index) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index - 1).center());
        ASSERT_EQ(main->DataGroupTabs()->SelectedIndex(), index);
    };
    click(tab);
    QApplication::processEvents();
    ASSERT_EQ(timed->CurrentObject()->ObjectType(), clsDataGroupObject::TypeGraph);
    ctrlGCanvas& canvas = main->GCanvas()->Canvas();
    auto* panel = main->findChild<QLabel*>(QStringLiteral("barInfoPanel1"));
    ASSERT_NE(panel, nullptr);

    // What happened during a click, in order: the busy holds, the status
    // texts set (with the pointer as it was then) and the status panel's
    // paints (with the text painted).
    QStringList happened;
    const auto pointer = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (!cursor)
            return QStringLiteral("default pointer");
        return cursor->shape() == Qt::WaitCursor ? QStringLiteral("busy pointer") : QStringLiteral("other pointer");
    };
    watched->watch = [&](bool busy) { happened << (busy ? "hold" : "release"); };
    // What the screen shows as the drawing starts, kept for a look.
    QImage seenAsTheDrawingStarts;
    const auto statusSet = [&](const QString& text) {
        happened << QStringLiteral("set \"%1\" under the %2").arg(text, pointer());
        if (text.startsWith(QLatin1String("Drawing Graph: ")) && seenAsTheDrawingStarts.isNull())
            seenAsTheDrawingStarts = main->screen()->grabWindow(main->winId()).toImage();
    };
    const QMetaObject::Connection texts = QObject::connect(main, &frmMain::StatusPanelTextChanged, statusSet);
    const auto stopWatching = qScopeGuard([&] {
        QObject::disconnect(texts);
        watched->watch = nullptr;
    });
    PaintWatch paints;
    paints.painted = [&](const QString& text) { happened << QStringLiteral("painted \"%1\"").arg(text); };
    panel->installEventFilter(&paints);

    const QString name = timed->CurrentObject()->Graph()->GraphName();
    const QString drawing = QStringLiteral("Drawing Graph: ") + name;
    const QString drawn = QStringLiteral("Graph Drawn: ") + name;
    struct Case {
        const char* label;
        bool sourceChanged; // the graph left outdated behind the page
        qint32 draws;
    };
    const Case cases[] = {
        {"the graph left outdated behind the page", true, 1},
        {"the graph current", false, 0},
    };
    qint32 source = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ShowPage();
        if (c.sourceChanged) {
            source = 1 - source;
            SaveShearTestsDerivedFrom(main, source);
        }
        QApplication::processEvents();
        ASSERT_EQ(timed->ViewOutdated(), c.sourceChanged);
        main->SetStatusPanelText(QStringLiteral("Before the click"));
        QApplication::processEvents();
        happened.clear();
        const qint32 passes = canvas.PassCount();

        click(tab);
        const QStringList duringClick = happened;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer is not given back";
        QApplication::processEvents();
        EXPECT_EQ(canvas.PassCount(), passes + c.draws);
        EXPECT_FALSE(timed->ViewOutdated());
        if (!c.sourceChanged) {
            EXPECT_EQ(duringClick.join(u'\n').toStdString(), "") << "a click that draws nothing shows something";
            continue;
        }
        // The whole click, in order: nothing else is held, set or painted.
        const QStringList expected = {
            QStringLiteral("hold"),
            QStringLiteral("painted \"%1\"").arg(drawing),
            QStringLiteral("set \"%1\" under the busy pointer").arg(drawing),
            QStringLiteral("painted \"%1\"").arg(drawn),
            QStringLiteral("set \"%1\" under the busy pointer").arg(drawn),
            QStringLiteral("release"),
        };
        EXPECT_EQ(duringClick.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
    panel->removeEventFilter(&paints);
    ASSERT_FALSE(seenAsTheDrawingStarts.isNull());
    seenAsTheDrawingStarts.save(test::TestOutputDir() + QStringLiteral("/tab_click_wait.png"));
}

namespace {

// A timed test at a shear point of its own, under the instantaneous test's
// pre-shear, of the batch named.
struct TimedOrderFile {
    const char* name;
    float sigma;
    qint32 seconds;
    const char* batch;
};

QString WriteTimedTest(const QTemporaryDir& dir, const TimedOrderFile& f)
{
    test::DataFileBuilder b = test::TimedShearCellTestFile({f.sigma, 1.4F + 0.55F * f.sigma}, {9.0F, 5.4F}, f.seconds);
    // The steps' force and torque a little off, by the stress: values that
    // fill their last digits.
    qint32 step = 0;
    for (auto& dataSet : b.dataSets()) {
        const float phase = 1.7F * static_cast<float>(step++) + 3.1F * f.sigma;
        for (auto& sample : dataSet.Samples) {
            sample[4] *= 1.0F + 0.0173F * std::sin(phase);
            sample[5] *= 1.0F + 0.0119F * std::cos(phase);
        }
    }
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa Timed.tzs");
    b.header().Material = QStringLiteral("Limestone powder");
    b.header().Batch = QLatin1String(f.batch);
    const QString path = dir.filePath(QLatin1String(f.name) + QStringLiteral(".tzb"));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

// The page and its lists as the user reads them after importing the files in
// the order given, the timed tests' series split by batch (Manage Graph) and
// averaged so; then the same after the session is saved and opened again.
struct OrderRead {
    PageRead Page;
    QStringList Lists;
    // The timed series' results and points, bit for bit.
    QStringList Numbers;
};

QString FloatBits(float value) { return QString::number(std::bit_cast<quint32>(value), 16); }

QStringList TimedNumbers()
{
    QStringList lines;
    const auto timed = GroupOfType(35);
    if (!timed || !timed->GetMainGraph())
        return lines;
    for (const auto& series : timed->GetMainGraph()->SeriesList().SeriesCollection()) {
        lines << series->SeriesName() + QLatin1Char('|') + FloatBits(series->TC_CohesionOffset()) + QLatin1Char('|')
                     + FloatBits(series->TC_Cohesion()) + QLatin1Char('|') + FloatBits(series->TC_Mohr1Centre())
                     + QLatin1Char('|') + FloatBits(series->TC_Mohr1Radious()) + QLatin1Char('|')
                     + FloatBits(series->TC_UYS());
        for (const auto& point : series->PointCollection()) {
            QStringList values;
            for (const float v : {point->XValue_Real(), point->XValueStd_Real(), point->YValue_Real(),
                                  point->YValueStd_Real(), point->XValue_Shifted(), point->XValueStd_Shifted(),
                                  point->YValue_Shifted(), point->YValueStd_Shifted()})
                values << FloatBits(v);
            lines << QStringLiteral("point %1|").arg(point->SeriesPointType()) + values.join(u'|');
        }
    }
    return lines;
}

OrderRead ReadOrder(frmMain* main)
{
    OrderRead read{ReadEveryTestTicked(main), ListsShown(*main->TimeConsolidationCtrl()), {}};
    read.Numbers = TimedNumbers();
    return read;
}

OrderRead ReadImportedInOrder(frmMain* main, const QStringList& paths, qint32 averaging)
{
    EXPECT_TRUE(Env::Import(paths));
    const auto timed = GroupOfType(35);
    EXPECT_TRUE(timed);
    if (!timed)
        return {};
    ManageGraph(*timed, [averaging](clsGraph& graph) {
        graph.SetSeriesBy(9, QString());
        graph.AveragingMethod(averaging);
    });
    return ReadOrder(main);
}

void ExpectSameOrderRead(const OrderRead& actual, const OrderRead& expected)
{
    ExpectSameRead(actual.Page, expected.Page);
    EXPECT_EQ(Lines(actual.Lists), Lines(expected.Lists));
    EXPECT_EQ(Lines(actual.Numbers), Lines(expected.Numbers));
}

// Whether the timed series' point of several tests holds values whose mean
// or deviation, summed in single precision in the order the tests were
// imported, differs between the import orders given (each a list of the
// files' names).
bool TimedSumFollowsTheImportOrder(const QList<QStringList>& importOrders)
{
    const auto timed = GroupOfType(35);
    if (!timed || !timed->GetMainGraph())
        return false;
    for (const auto& series : timed->GetMainGraph()->SeriesList().SeriesCollection()) {
        for (const auto& point : series->PointCollection()) {
            if (test::PointSumFollowsTheImportOrder(*point, importOrders))
                return true;
        }
    }
    return false;
}

} // namespace

// One timed series (by batch) of three one-hour tests whose shear points
// stand near 2, 2.7 and 4 kPa, averaged by "Translate Only": the page, its
// lists, its export and the series' results and point read the same numbers
// to the last bit in every import order, live and after the session is
// saved and opened again, though the point's values summed in the order
// imported would differ.
TEST(TimeConsolidationImportOrder, TimedTestsOfOneSeriesGiveTheSameResultWhicheverCameFirst)
{
    const ScopedShearOptions restore;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString inst = WriteShearTest(dir, QStringLiteral("Shear Cell 9kPa"), 9.0F, 5.4F);
    const QString low = WriteTimedTest(dir, {"timed-2kPa", 2.0F, 3600, "B-2023-04"});
    const QString mid = WriteTimedTest(dir, {"timed-2.7kPa", 2.692F, 3600, "B-2023-04"});
    const QString high = WriteTimedTest(dir, {"timed-4kPa", 4.0587F, 3600, "B-2023-04"});
    const QList<QStringList> orders{{low, mid, high}, {high, low, mid}, {mid, high, low}};
    QList<QStringList> importOrders;
    for (const QStringList& order : orders) {
        QStringList names;
        for (const QString& path : order)
            names << QFileInfo(path).completeBaseName();
        importOrders << names;
    }
    QList<OrderRead> reads;
    for (const QStringList& order : orders) {
        SCOPED_TRACE("imported " + importOrders[reads.size()].join(u',').toStdString());
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 900);
        const OrderRead live = ReadImportedInOrder(main, QStringList{inst} + order, 2);
        ASSERT_EQ(main->TimeConsolidationCtrl()->TimedList()->Rows(), 1);
        ASSERT_EQ(live.Page.Shown.Table.size(), 2);
        ASSERT_FALSE(live.Numbers.isEmpty());
        if (reads.isEmpty())
            EXPECT_TRUE(TimedSumFollowsTheImportOrder(importOrders));
        // The timed row has its numbers: cohesion, UYS, FF and Rel(p).
        for (const qsizetype column : {3, 4, 7, 8})
            EXPECT_NE(live.Page.Shown.Table[1].section(u'|', column, column), QStringLiteral("n/a")) << column;
        EXPECT_EQ(live.Page.Shown.Message, QStringLiteral("Please view the Graph or Table below (data can be "
                                                          "exported from the table using a right mouse button "
                                                          "click)"));
        test::OpenAfresh(main, QDir(env.dir.path()));
        {
            SCOPED_TRACE("saved and opened again");
            ExpectSameOrderRead(ReadOrder(main), live);
        }
        reads.append(live);
    }
    SCOPED_TRACE("one import order against the others");
    for (qsizetype r = 1; r < reads.size(); ++r)
        ExpectSameOrderRead(reads[r], reads[0]);
}

// One timed series (by batch) of a one-hour and a four-hour test, beside a
// series of a two-hour test of another batch: whichever of the two was
// imported first, the mixed series gives no number (n/a in the table and its
// export, no point, no circle), the strip names it, both lists show both
// times; the other series keeps its numbers. Live and after the session is
// saved and opened again; the mixed series' point standing where the other
// series' point stands, or at a place of its own on the plot.
TEST(TimeConsolidationImportOrder, ASeriesOfTestsConsolidatedForDifferentTimesGivesNoNumber)
{
    const ScopedShearOptions restore;
    struct Case {
        const char* name;
        float sigma; // the mixed series' shear point; the other series' stands at 3 kPa
    };
    const Case cases[] = {
        {"the mixed series' point where the other series' point stands", 3.0F},
        {"the mixed series' point at a place of its own", 4.5F},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString inst = WriteShearTest(dir, QStringLiteral("Shear Cell 9kPa"), 9.0F, 5.4F);
        const QString hour = WriteTimedTest(dir, {"timed-1h", k.sigma, 3600, "B-1"});
        const QString fourHours = WriteTimedTest(dir, {"timed-4h", k.sigma, 14400, "B-1"});
        const QString other = WriteTimedTest(dir, {"timed-2h", 3.0F, 7200, "B-2"});
        QList<OrderRead> reads;
        for (const QStringList& paths :
             {QStringList{inst, hour, fourHours, other}, QStringList{inst, fourHours, hour, other}}) {
            SCOPED_TRACE(QFileInfo(paths[1]).completeBaseName().toStdString() + " imported first");
            Env env;
            frmMain* main = env.Start();
            ASSERT_NE(main, nullptr);
            main->resize(1100, 900);
            const OrderRead live = ReadImportedInOrder(main, paths, 1);
            ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
            ASSERT_EQ(page.TimedList()->Rows(), 2);
            // The list in ascending time: the mixed series by its shortest.
            const qint32 mixedRow = RowNamed(*page.TimedList(), QStringLiteral("B-1"));
            ASSERT_EQ(mixedRow, 1);
            EXPECT_EQ(page.TimedList()->CellText(mixedRow, 3).toString(), QStringLiteral("60 minutes, 4 hours"));
            EXPECT_EQ(page.TimedList()->CellText(mixedRow, 10).toString(), QStringLiteral("3600, 14400"));
            EXPECT_EQ(page.TimedList()->CellText(2, 3).toString(), QStringLiteral("2 hours"));

            EXPECT_EQ(live.Page.Shown.Message,
                      GetLangString(6320, QString()).replace(QStringLiteral("[1]"), QStringLiteral("\"B-1\"")));
            EXPECT_EQ(page.Message(), live.Page.Shown.Message);
            {
                // The strip reads whole beside the lists.
                main->show();
                QApplication::processEvents();
                const QList<test::CutText> cuts = test::CutTexts(page);
                EXPECT_TRUE(cuts.isEmpty()) << test::DescribeCuts(cuts);
                if (reads.isEmpty() && &k == &cases[0]) {
                    EXPECT_TRUE(page.grab().save(test::TestOutputDir()
                                                 + QStringLiteral("/time-consolidation-mixed-times.png")));
                }
            }
            ASSERT_EQ(live.Page.Shown.Table.size(), 3);
            ASSERT_EQ(live.Page.Exported.size(), 3);
            const QStringList mixed = live.Page.Shown.Table[1].split(u'|');
            EXPECT_EQ(mixed[0], QStringLiteral("B-1"));
            EXPECT_EQ(mixed[1], QStringLiteral("Time Consolidated Shear Cell (60 minutes, 4 hours)"));
            for (const QStringList& cells : {mixed, live.Page.Exported[1].split(u'|')}) {
                for (const qsizetype column : {3, 4, 7, 8})
                    EXPECT_EQ(cells[column], QStringLiteral("n/a")) << column;
            }
            const QStringList kept = live.Page.Shown.Table[2].split(u'|');
            EXPECT_EQ(kept[1], QStringLiteral("Time Consolidated Shear Cell (2 hours)"));
            for (const qsizetype column : {3, 4, 7, 8})
                EXPECT_NE(kept[column], QStringLiteral("n/a")) << column;
            ASSERT_FALSE(live.Page.Shown.Graph.isNull());
            EXPECT_EQ(PlotPixelsOfEntry(live.Page.Shown.Graph, 1), 0);
            EXPECT_GT(PlotPixelsOfEntry(live.Page.Shown.Graph, 2), 0);

            test::OpenAfresh(main, QDir(env.dir.path()));
            {
                SCOPED_TRACE("saved and opened again");
                ExpectSameOrderRead(ReadOrder(main), live);
            }
            reads.append(live);
        }
        SCOPED_TRACE("one import order against the other");
        ExpectSameOrderRead(reads[1], reads[0]);
    }
}

// One timed series (by batch) of two one-hour tests of the instantaneous
// test's material and batch, each consolidated as the instantaneous test is, timed-a's pre-shear step requested at the
// instantaneous test's 9 kPa and timed-b's at 6 kPa: whichever was imported
// first, the strip warns that different pre-consolidation stresses were
// used, as the series holds a test run under another stress; with both
// requested at 9 kPa it warns of nothing. Live and after the session is saved
// and opened again.
TEST(TimeConsolidationImportOrder, ATestPreConsolidatedUnderAnotherStressIsNamedWhicheverCameFirst)
{
    const ScopedShearOptions restore;
    const QString noWarning = QStringLiteral("Please view the Graph or Table below (data can be exported from the "
                                             "table using a right mouse button click)");
    struct Case {
        const char* name;
        float otherPreShear; // the stress timed-b's pre-shear step was requested at, kPa
        QString message;
    };
    const Case cases[] = {
        {"timed-b's pre-shear requested at 6 kPa", 6.0F,
         QStringLiteral("Different Pre-Consolidation Stresses have been used")},
        {"both pre-shears requested at 9 kPa", 9.0F, noWarning},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString inst = WriteShearTest(dir, QStringLiteral("Shear Cell 9kPa"), 9.0F, 5.4F);
        QStringList timed;
        for (const auto& [name, requested] : {std::pair{"timed-a", 9.0F}, std::pair{"timed-b", k.otherPreShear}}) {
            test::DataFileBuilder b = test::TimedShearCellTestFile({3.0F, 3.05F}, {9.0F, 5.4F}, 3600);
            for (test::DataFileBuilder::DataSet& dataSet : b.dataSets()) {
                if (dataSet.DSType == 12)
                    dataSet.TestForceDemand = test::ShearHeadForce(requested);
            }
            b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa Timed.tzs");
            // The instantaneous test's material and batch.
            b.header().Material = QStringLiteral("Limestone powder");
            timed << dir.filePath(QLatin1String(name) + QStringLiteral(".tzb"));
            ASSERT_TRUE(b.WriteTo(timed.last()));
        }
        QList<OrderRead> reads;
        for (const QStringList& paths :
             {QStringList{inst, timed[0], timed[1]}, QStringList{inst, timed[1], timed[0]}}) {
            SCOPED_TRACE(QFileInfo(paths[1]).completeBaseName().toStdString() + " imported first");
            Env env;
            frmMain* main = env.Start();
            ASSERT_NE(main, nullptr);
            main->resize(1100, 900);
            const OrderRead live = ReadImportedInOrder(main, paths, 2);
            ctrlTimeConsolidation& page = *main->TimeConsolidationCtrl();
            ASSERT_EQ(page.TimedList()->Rows(), 1) << Lines(live.Lists) << "\n" << Lines(live.Page.Shown.Table);
            ASSERT_EQ(live.Page.Shown.Table.size(), 2);
            EXPECT_EQ(live.Page.Shown.Message.toStdString(), k.message.toStdString());
            test::OpenAfresh(main, QDir(env.dir.path()));
            {
                SCOPED_TRACE("saved and opened again");
                ExpectSameOrderRead(ReadOrder(main), live);
            }
            reads.append(live);
        }
        SCOPED_TRACE("one import order against the other");
        ExpectSameOrderRead(reads[1], reads[0]);
    }
}

