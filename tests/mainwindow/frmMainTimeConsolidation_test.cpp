// The Time Consolidation page of the started program while the session and
// the options change under it: the tests ticked stay ticked as long as they
// are in the session, and the message, table, graph and export always show the
// analysis of the tests ticked now, as a page worked out afresh shows it.
#include "MainWindowTestSupport.h"

#include "../output/OfficeExportCapture.h"
#include "analyses/TickListGrid.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"
#include "dialogs/frmOptions.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"
#include "support/ShearCellFile.h"
#include "ui/modGeneralWidgets.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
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
    void SetUp() override
    {
        main = env.Start();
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

    Env env;
    frmMain* main = nullptr;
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

} // namespace
