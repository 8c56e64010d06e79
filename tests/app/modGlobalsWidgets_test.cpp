/*
 * Tests the helpers that connect the application to its widget main window: counting selected list
 * items, sending status texts to the main window's first panel, reporting a failed session load,
 * filling and shading the file overview grid, and colouring value cells. The tests that need the
 * real window build an ApplicationWindowsWidgets, hand it to App() with SetWindows, turn off the
 * splash and automatic import, and call Initialise before using MainWindow(). Each of them ends
 * with SetWindows(nullptr), so the next test starts with no windows. Scoped settings folders, text
 * tables and locales set up the process-wide state that the helpers read, and undo it afterwards.
 */
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "app/modGlobalsWidgets.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"

#include <QFontMetrics>
#include "datafile/clsEqn.h"
#include "platform/KeyedGrid.h"
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"
#include "support/ScopedLocale.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(modGlobalsWidgets, ListSelectedCountOfAMultiSelectList)
{
    QListWidget list;
    // MultiSelection lets several items be selected at once, so the count can exceed one.
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < 5; ++i)
        list.addItem(QStringLiteral("item %1").arg(i));
    // Five items and none selected: the count is of selected items, not of items, so it is 0.
    EXPECT_EQ(ListSelectedCount(list), 0);
    list.item(1)->setSelected(true);
    list.item(3)->setSelected(true);
    EXPECT_EQ(ListSelectedCount(list), 2);
}

// The status texts of a session clear reach the first panel of the real main window.
TEST(modGlobalsWidgets, ClearingASessionShowsItsStepsInTheMainWindow)
{
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    // The language strings are loaded and language 9 is chosen before any text is shown, because
    // the expected status texts below are the English ones.
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(test::WriteSampleFiles(dir.path()));

    auto windows = std::make_shared<ApplicationWindowsWidgets>();
    App().SetWindows(windows);
    // Splash and automatic import are switched off so that Initialise opens neither of them
    // alongside the main window.
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
    frmMain* main = windows->MainWindow();
    ASSERT_NE(main, nullptr);

    // The global helper's text must arrive in the main window's panel unchanged.
    SetStatusPanelText(QStringLiteral("first"));
    EXPECT_EQ(main->StatusPanelText(), QStringLiteral("first"));

    auto list = std::make_shared<clsStringList>();
    list->AddStr(dir.filePath(QStringLiteral("dynamic.tzb")));
    // The import gives ClearSession a data file to clear; with nothing loaded there would be no
    // "Clearing data file" steps to see.
    ASSERT_TRUE(App().ImportFiles(list));
    QStringList shown;
    // Connected after the import and before the clear, so only the texts emitted while clearing
    // are collected, in the order they were shown.
    QObject::connect(main, &frmMain::StatusPanelTextChanged, [&](const QString& t) { shown << t; });
    App().ClearSession();
    // The texts are joined with bars so one regular expression can search every step; \d+ keeps
    // the check independent of how many data sets and equations the file holds.
    const QString all = shown.join(u'|');
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Clear Session: Clearing data file dynamic.tzb - Data Set \\d+ of \\d+"))))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Clear Session: Clearing data file dynamic.tzb - Equation \\d+ of \\d+"))))
        << all.toStdString();
    // After the per-item steps, the panel is left on the final text.
    EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session Cleared"));
    App().SetWindows(nullptr);
}

// A session that cannot be loaded: one message, the main window's, with the
// reasons, and the status panel says so.
TEST(modGlobalsWidgets, MainWindowReportsAFailedSessionLoad)
{
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto windows = std::make_shared<ApplicationWindowsWidgets>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
    // The path lies in a fresh temporary folder and is never written, so the session file does not
    // exist.
    const QString path = dir.filePath(QStringLiteral("gone.sv4"));
    {
        // The responder answers message boxes in place of a user; the expected prompt uses CR LF
        // pairs and three blanks before the path, and vbOK is the answer it gives.
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Unable to load Session file: \r\n\r\n   ") + path
                          + QStringLiteral("\r\n\r\nThe session file does not exist:"),
                      vbOK);
        windows->MainWindowLoadSession(path);
        // Exactly one box is shown: the failure is reported once, by the main window.
        EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    }
    EXPECT_EQ(windows->MainWindow()->StatusPanelText(), QStringLiteral("Session failed to load: ") + path);
    // A failed load leaves no session file name behind.
    EXPECT_TRUE(App().SessionFileName().isEmpty());
    App().SetWindows(nullptr);
}

namespace {

// One builder file to write: its base name, vessel and blade names (an empty name leaves that part
// out of the grid's Vessel / Blade text), and analysis macros as name/text pairs that become the
// file's equations.
struct OverviewFile {
    const char* name;
    const char* vessel;
    const char* blade;
    QList<std::pair<const char*, const char*>> equations; // name, value; units "mJ" for "BFE"
};

// Header texts carry the file's number, so row n of the grid shows "Material n" and "Batch n", and
// the full program path "C:\Programs\Program 1.tzs" is expected to appear as "Program 1". The
// single traverse data set gives each file a data set that can take an import warning.
bool WriteOverviewFile(const QString& path, const OverviewFile& f, int number)
{
    test::DataFileBuilder b(31);
    b.header().Material = QStringLiteral("Material %1").arg(number);
    b.header().Batch = QStringLiteral("Batch %1").arg(number);
    b.header().ProgramNameFull = QStringLiteral("C:\\Programs\\Program %1.tzs").arg(number);
    b.vessel().Name = QString::fromUtf8(f.vessel);
    b.blade().Name = QString::fromUtf8(f.blade);
    b.AppendDataSet(test::DataFileBuilder::DataSet::Traverse(0, 20, 90.0F, 30.0F));
    for (const auto& [name, value] : f.equations) {
        test::DataFileBuilder::AnalysisMacro macro;
        macro.Name = QString::fromUtf8(name);
        macro.Text = QString::fromUtf8(value);
        b.AppendAnalysisMacro(macro);
    }
    return b.WriteTo(path);
}

QColor PixelAt(const QImage& image, const QPoint& point)
{
    return image.pixelColor(point);
}

// Whether some pixel of the rectangle is close to the colour (glyph cores of text).
bool RectHasColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel matches when each channel differs by less than 40, so antialiased glyph
            // pixels count: (10, 20, 230) matches blue (0, 0, 255) because 10, 20 and 25 are all
            // under 40.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                && std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    }
    return false;
}

} // namespace

// The main window's overview after an import of builder files, a refill with a
// warning and a grouped equation, a removal, and a file listed twice.
TEST(modGlobalsWidgets, FileOverviewGridOfImportedFiles)
{
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    // The C locale makes the formatted values use a decimal point, as in "12.3".
    test::ScopedLocale locale(QLocale::c());
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const OverviewFile specs[] = {
        {"alpha", "25 mm Vessel", "23.5 mm Blade", {{"BFE", "12.345"}, {"SI", "0.5071"}}},
        {"beta", "", "48 mm Blade", {{"BFE", "1523.4"}, {"FRI", "2.25"}}},
        {"gamma", "50 mm Vessel", "", {{"CBD", "0.75"}}},
    };
    auto list = std::make_shared<clsStringList>();
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << dir.filePath(QString::fromUtf8(specs[i].name) + QStringLiteral(".tzb"));
        ASSERT_TRUE(WriteOverviewFile(paths.last(), specs[i], i + 1));
        list->AddStr(paths.last());
    }

    auto windows = std::make_shared<ApplicationWindowsWidgets>();
    App().SetWindows(windows);
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
    frmMain* main = windows->MainWindow();
    ASSERT_NE(main, nullptr);
    KeyedGrid& grid = *main->FileOverviewGrid();
    ASSERT_TRUE(App().ImportFiles(list)); // the import refreshes the overview
    ASSERT_EQ(grid.Rows(), 3);

    // A warning on the second file and a grouped equation on the first show at
    // the next refresh.
    const auto& files = App().DataFileList()->FileCollection();
    ASSERT_EQ(files.Count(), 3);
    ASSERT_FALSE(files.Item(2)->DSList().IsEmpty());
    // Item(2) is beta. A warning on its first data set makes row 2's file name read "beta [W]" in
    // orange.
    files.Item(2)->DSList().Item(1)->AddImportWarnings(QStringLiteral("Spike"), QString());
    std::shared_ptr<clsEqn> grouped;
    // A grouped equation on alpha must get no value column; this is checked below, where its
    // column index is 0.
    files.Item(1)->UpdateEquationValue(QStringLiteral("Grouped"), QVariant(5.0F), QStringLiteral("kPa"), false, true,
                                       QString(), QString(), true, 0, false, grouped, QStringLiteral("test"), false);
    ASSERT_TRUE(grouped && grouped->Grouped());
    // The warning and the grouped equation were added after the import, so the grid shows them
    // only after this explicit refresh.
    main->PopulateIndexOverview(true, true);

    const QStringList fixedKeys{"file_number", "file_name", "program_name", "material_name", "batch_name",
                                "blade_vessel"};
    const QStringList fixedHeaders{"", "File Name", "Program Name", "Material", "Batch", "Vessel / Blade"};
    // Grid columns count from 1, and the first six are the fixed, left-aligned ones.
    for (qint32 c = 1; c <= 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid.ColumnKey(c), fixedKeys[c - 1]);
        EXPECT_EQ(grid.ColumnHeader(c), fixedHeaders[c - 1]);
        EXPECT_EQ(grid.ColumnAlignment(c), KeyedGrid::AlignLeft);
    }
    // The columns are fitted after the fill: each is at least as wide as its
    // widest text.
    const QFontMetrics metrics(grid.font());
    // The widest file name is beta's, with its warning mark. Column 6 must fit alpha's combined
    // "vessel / blade" text.
    EXPECT_GE(grid.ColumnWidth(2), metrics.horizontalAdvance(QStringLiteral("beta [W]")));
    EXPECT_GE(grid.ColumnWidth(6), metrics.horizontalAdvance(QStringLiteral("25 mm Vessel / 23.5 mm Blade")));
    EXPECT_EQ(grid.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(grid.font().pointSizeF(), static_cast<double>(App().Opts().ListFontSize()));

    // Fixed cells, row by row.
    const QStringList expectedRows[] = {
        {"1.", "alpha", "Program 1", "Material 1", "Batch 1", "25 mm Vessel / 23.5 mm Blade"},
        {"2.", "beta [W]", "Program 2", "Material 2", "Batch 2", "48 mm Blade"},
        {"3.", "gamma", "Program 3", "Material 3", "Batch 3", "50 mm Vessel"},
    };
    for (qint32 r = 1; r <= 3; ++r) {
        for (qint32 c = 1; c <= 6; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            EXPECT_EQ(grid.CellText(r, c).toString(), expectedRows[r - 1][c - 1]);
            EXPECT_EQ(grid.CellTextAlign(r, c), KeyedGrid::AlignLeft);
            EXPECT_EQ(grid.CellIndent(r, c), 6);
            EXPECT_TRUE(grid.CellElided(r, c));
            // Odd rows are shaded and even rows are white, as ShadeGridRows does.
            const QColor shade = r % 2 == 1 ? QColor(244, 242, 240) : QColor(255, 255, 255);
            EXPECT_EQ(grid.CellBackColor(r, c), shade);
            // Only beta's file-name cell has a foreground colour of its own.
            EXPECT_EQ(grid.CellForeColor(r, c).isValid(), r == 2 && c == 2);
        }
        // The file-name cell's key holds the full path; the de-duplicating fill below finds rows
        // again by it.
        EXPECT_EQ(grid.CellKey(r, 2), paths[r - 1]);
    }
    EXPECT_EQ(grid.CellForeColor(2, 2), QColor(255, 122, 0));

    // One value column per ungrouped equation name, in order of appearance.
    QStringList valueKeys;
    for (qint32 c = 7; c <= grid.Columns(); ++c)
        valueKeys << grid.ColumnKey(c);
    // "Initial Mass" is one the import works out for every file.
    EXPECT_EQ(valueKeys, (QStringList{"BFE, mJ", "SI", "Initial Mass, g", "FRI", "CBD"}));
    EXPECT_EQ(grid.ColumnIndex(QStringLiteral("Grouped, kPa")), 0);
    struct Value {
        qint32 row;
        const char* key;
        const char* shown; // empty: no value
    };
    // Three significant figures: 12.345 shows as 12.3, 0.5071 as 0.507, 1523.4 as 1523 and 0.75 as
    // 0.750. A file without the equation (alpha has no FRI, gamma no BFE) gets an empty cell.
    const Value values[] = {
        {1, "BFE, mJ", "12.3"}, {1, "SI", "0.507"}, {1, "FRI", ""},    {2, "BFE, mJ", "1523"},
        {2, "FRI", "2.25"},     {3, "CBD", "0.750"}, {3, "BFE, mJ", ""},
    };
    for (const Value& v : values) {
        SCOPED_TRACE(testing::Message() << v.row << " " << v.key);
        const qint32 c = grid.ColumnIndex(QString::fromUtf8(v.key));
        ASSERT_GT(c, 6);
        EXPECT_EQ(grid.ColumnFormat(c), QStringLiteral("3SF"));
        EXPECT_EQ(grid.ColumnAlignment(c), KeyedGrid::AlignRight);
        EXPECT_EQ(grid.CellTextAlign(v.row, c), KeyedGrid::AlignRight);
        EXPECT_EQ(grid.CellFormattedText(v.row, c), QString::fromUtf8(v.shown));
        // Only non-empty cells are checked for a stored number and the blue colour.
        if (*v.shown) {
            EXPECT_EQ(grid.CellText(v.row, c).typeId(), QMetaType::Float); // stored as a number
            EXPECT_EQ(grid.CellForeColor(v.row, c), QColor(0, 0, 255));
        }
    }

    // The picture: shaded rows, blue values, the orange warning.
    main->resize(1100, 300);
    grid.resize(1100, 260);
    for (qint32 c = 7; c <= grid.Columns(); ++c)
        grid.ColumnWidth(c, 70);
    // Converted to RGB32 so that pixelColor reads plain, opaque colours.
    const QImage image = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SORVALA_TEST_OUTPUT_DIR)));
    EXPECT_TRUE(grid.grab().save(QStringLiteral(SORVALA_TEST_OUTPUT_DIR "/file_overview_grid.png")));
    // The view's model indexes count from 0 while the grid counts from 1: index(0, 3) is grid row
    // 1, column 4.
    const QRect row1 = grid.visualRect(grid.model()->index(0, 3));
    const QRect row2 = grid.visualRect(grid.model()->index(1, 3));
    // The pixel is sampled 3 pixels inside the right edge, at mid-height, to read the background
    // of row 1 (shaded) and row 2 (white).
    EXPECT_EQ(PixelAt(image, QPoint(row1.right() - 3, row1.center().y())), QColor(244, 242, 240));
    EXPECT_EQ(PixelAt(image, QPoint(row2.right() - 3, row2.center().y())), QColor(255, 255, 255));
    // index(0, 6) is alpha's "BFE, mJ" value in blue, and index(1, 1) is beta's orange file name;
    // alpha's file name has no orange.
    EXPECT_TRUE(RectHasColour(image, grid.visualRect(grid.model()->index(0, 6)), QColor(0, 0, 255)));
    EXPECT_TRUE(RectHasColour(image, grid.visualRect(grid.model()->index(1, 1)), QColor(255, 122, 0)));
    EXPECT_FALSE(RectHasColour(image, grid.visualRect(grid.model()->index(0, 1)), QColor(255, 122, 0)));

    // Removing the third file hides the column only it used; rows follow the collection.
    App().RemoveFile(paths[2]); // refreshes the overview
    // Rows follow the collection: two files are left.
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_FALSE(grid.ColumnVisible(grid.ColumnIndex(QStringLiteral("CBD"))));
    // ColumnVisible false must also hide the view's column, which is one less because view columns
    // count from 0.
    EXPECT_TRUE(grid.isColumnHidden(grid.ColumnIndex(QStringLiteral("CBD")) - 1));
    for (const char* key : {"BFE, mJ", "SI", "FRI"})
        EXPECT_TRUE(grid.ColumnVisible(grid.ColumnIndex(QString::fromUtf8(key)))) << key;

    // A file listed twice keeps one row, found again by its full path name.
    KeyedCollection<clsDataFile> twice;
    twice.Add(files.Item(1));
    twice.Add(files.Item(2));
    twice.Add(files.Item(1));
    // The collection holds alpha, beta and alpha again. Rows are keyed by full path, so the
    // repeated alpha adds no row and beta stays "2.".
    FillFileOverviewGrid(grid, twice);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.CellText(1, 2).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(grid.CellText(2, 1).toString(), QStringLiteral("2."));
    // The fill leaves redrawing switched on.
    EXPECT_TRUE(grid.Redraw());

    // The session is cleared while the windows are still set, before they are dropped.
    App().ClearSession();
    App().SetWindows(nullptr);
}

// A value cell: amber only for a highlighted cell of several values, which also
// keeps its tag; otherwise blue with no tag.
TEST(modGlobalsWidgets, SetGridValueCellColoursAndTags)
{
    struct Case {
        qint32 count;
        bool highlight;
        QColor colour;
        const char* tag;
    };
    // From these cases, a value cell is amber only when it has two values and is highlighted. The
    // tag is kept for two values whether highlighted or not, and is emptied for one or none.
    const Case cases[] = {
        {2, true, QColor(255, 196, 0), "t"},
        {2, false, QColor(0, 0, 255), "t"},
        {1, true, QColor(0, 0, 255), ""},
        {0, false, QColor(0, 0, 255), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.highlight);
        KeyedGrid grid;
        grid.AddColumn(QStringLiteral("v"), QString());
        grid.Rows(1);
        // An old key and a green background are set first to show that the call replaces the key
        // and clears the background.
        grid.CellKey(1, 1, QStringLiteral("old"));
        grid.CellBackColor(1, 1, Qt::green);
        SetGridValueCell(grid, 1, 1, QStringLiteral("1.25 ± 0.02"), c.count, KeyedGrid::AlignCentre,
                         QStringLiteral("t"), c.highlight);
        EXPECT_EQ(grid.CellText(1, 1).toString(), QStringLiteral("1.25 ± 0.02"));
        EXPECT_EQ(grid.CellForeColor(1, 1), c.colour);
        EXPECT_EQ(grid.CellKey(1, 1), QString::fromUtf8(c.tag));
        EXPECT_EQ(grid.CellTextAlign(1, 1), KeyedGrid::AlignCentre);
        EXPECT_EQ(grid.CellIndent(1, 1), 1);
        EXPECT_FALSE(grid.CellBackColor(1, 1).isValid()); // no background of its own
    }
}

// Shading leaves the redraw switch as it found it.
TEST(modGlobalsWidgets, ShadeGridRowsKeepsTheRedrawSwitch)
{
    for (const bool redraw : {true, false}) {
        SCOPED_TRACE(redraw);
        KeyedGrid grid;
        grid.AddColumn(QStringLiteral("a"), QString());
        grid.AddColumn(QStringLiteral("b"), QString());
        grid.Rows(3);
        // The redraw switch is set before shading so the test can check that shading restores it.
        grid.Redraw(redraw);
        ShadeGridRows(grid);
        EXPECT_EQ(grid.Redraw(), redraw);
        // Row 2 is white and rows 1 and 3 are shaded in every column.
        for (qint32 row = 1; row <= 3; ++row) {
            for (qint32 column = 1; column <= 2; ++column)
                EXPECT_EQ(grid.CellBackColor(row, column), row == 2 ? QColor(Qt::white) : QColor(244, 242, 240));
        }
        grid.Redraw(true);
    }
}

// Names in status texts come from data files: the panel shows markup as it is.
TEST(modGlobalsWidgets, StatusPanelShowsMarkupAsPlainText)
{
    test::ScopedSettingsFolder settings;
    // A main window built directly, without App() initialising, is enough to test the panel.
    frmMain main;
    const QString text = QStringLiteral("Drawing Graph: <b>Run</b> 1");
    main.SetStatusPanelText(text);
    // The first status panel is the QLabel named barInfoPanel1.
    const auto* panel = main.findChild<QLabel*>(QStringLiteral("barInfoPanel1"));
    ASSERT_NE(panel, nullptr);
    // Plain text format makes "<b>" show as typed instead of turning the word bold.
    EXPECT_EQ(panel->textFormat(), Qt::PlainText);
    EXPECT_EQ(main.StatusPanelText(), text);
}
