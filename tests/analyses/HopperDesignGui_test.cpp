// The hopper-design panel driven offscreen over imported builder files: the
// notice, the series list and its ticks, the checklist and the workbook
// button, the import button, the session clear, screenshots in four
// languages; and the time-consolidation table exported to a workbook.
#include "analyses/TickListGrid.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "output/KeyedGridTableSource.h"
#include "output/OfficeExportCapture.h"
#include "output/modMSOffice.h"
#include "settings/clsApplicationOptions.h"
#include "support/OfficeOracle.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"
#include "HopperTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace sorvala::test {
namespace {

// List-view blue as a QColor; every series-list row is expected to show its type text in this
// foreground.
const QColor kListBlue(0, 0, 255);

// Fixture over the hopper session, with helpers that turn 1-based grid cells into click points,
// save screenshots, read a column's texts and build the two sets of files to import.
class HopperDesignGui : public HopperSession {
protected:
    static QPoint CellCentre(const KeyedGrid& grid, qint32 row, qint32 column)
    {
        // Grid rows and columns count from 1 and model indexes from 0, hence the two subtractions;
        // the centre of the cell's visual rect is where clicks land.
        return grid.visualRect(grid.model()->index(row - 1, column - 1)).center();
    }
    static void Save(QWidget& widget, const QString& name)
    {
        // The output folder is made first, because saving into a missing folder fails.
        QDir().mkpath(TestOutputDir());
        EXPECT_TRUE(widget.grab().save(TestOutputDir() + QStringLiteral("/") + name));
    }
    static QStringList Column(const TickListGrid& grid, qint32 column)
    {
        QStringList texts;
        for (qint32 r = 1; r <= grid.Rows(); ++r)
            texts << grid.CellText(r, column).toString();
        return texts;
    }
    QStringList ShearOnly()
    {
        // Three shear-cell files at distinct pre-shear stresses plus one timed file at 9, whose
        // series is not a shear-cell series.
        return {ShearFile(QStringLiteral("s3"), 3.0F), ShearFile(QStringLiteral("s6"), 6.0F),
                ShearFile(QStringLiteral("s9"), 9.0F), Timed(QStringLiteral("timed"), 9.0F)};
    }
    QStringList Others()
    {
        // A compressibility and a wall-friction sample, imported later through the import button.
        return {Sample(QStringLiteral("compressibility.tzb"), QStringLiteral("comp")),
                Sample(QStringLiteral("wall-friction.tzb"), QStringLiteral("wf"))};
    }
};

TEST_F(HopperDesignGui, NoticeListTicksImportAndClear)
{
    ASSERT_TRUE(ImportAll(ShearOnly()));
    ctrlShearCellAnalysis panel;
    // Counters and captures filled by the panel's action callbacks, so the test sees what the
    // buttons asked for without any dialog being shown.
    qint32 imports = 0;
    qint32 workbooks = 0;
    HopperSelection handed;
    bool handedProtect = false;
    QStringList later = Others();
    HopperPanelActions actions;
    // Runs when the import button is clicked: it first checks that the panel set the option, then
    // imports the further files and returns whether that worked.
    actions.ShowLoadFiles = [&] {
        ++imports;
        EXPECT_TRUE(App().Opts().SupressNextSelectGraph());
        return ImportAll(later);
    };
    // Records the selection and protect flag the panel hands over and reports success, so no
    // workbook is written.
    actions.CreateWorkbook = [&](const HopperSelection& selection, bool protect) {
        ++workbooks;
        handed = selection;
        handedProtect = protect;
        return true;
    };
    panel.SetActions(actions);
    panel.resize(900, 620);
    panel.show();
    // Fills the list and the checklist from the session, as is done when the tab is selected.
    panel.UpdateShearAnalysis();
    TickListGrid& grid = *panel.SeriesList();

    // Shear-cell series only: the notice, the rows still listed, no button.
    EXPECT_TRUE(panel.NoticeBox()->isVisible());
    // Three rows: the three shear-cell series are listed and the timed series is not.
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_TRUE(panel.ResultText()->toPlainText().isEmpty());
    EXPECT_FALSE(panel.CreateButton()->isEnabled());
    EXPECT_EQ(panel.NoticeLabel(1)->text(),
              QStringLiteral("  o  At least 3 Shear Cell files consisting of at least 3 different Pre-Consolidation "
                             "Stresses"));
    // The notice sits centred across the result area, at a third of its free height.
    const QRect result = panel.ResultText()->geometry();
    // Integer division centres the box; e.g. a 600-wide area and a 300-wide box give x 150. The
    // vertical offset takes a third of the free height below the area's top.
    EXPECT_EQ(panel.NoticeBox()->x(), (result.width() - panel.NoticeBox()->width()) / 2);
    EXPECT_EQ(panel.NoticeBox()->y(), result.top() + (result.height() - panel.NoticeBox()->height()) / 3);

    // The import button: the option set, the dialog shown, the list refilled.
    App().Opts().SupressNextSelectGraph(false);
    QTest::mouseClick(panel.ImportButton(), Qt::LeftButton);
    EXPECT_EQ(imports, 1);
    EXPECT_FALSE(panel.NoticeBox()->isVisible());
    // The three shear-cell rows plus one row for each newly imported file.
    ASSERT_EQ(grid.Rows(), 5);
    EXPECT_EQ(Column(grid, 1), (QStringList{"1.", "2.", "3.", "4.", "5."}));
    const QStringList types = Column(grid, 2);
    // The first three type texts are the same; the fourth differs from them and the fifth from the
    // fourth.
    EXPECT_EQ(types.mid(0, 3), QStringList(3, types[0]));
    EXPECT_NE(types[3], types[0]);
    EXPECT_NE(types[4], types[3]);
    // Grouped by type number: shear cell (33), wall friction (34), compressibility (64).
    EXPECT_EQ(Column(grid, 5).mid(3), (QStringList{HopperSeries({grid.RowSeriesId(4)}).first()->SeriesName(),
                                                   HopperSeries({grid.RowSeriesId(5)}).first()->SeriesName()}));
    EXPECT_EQ(grid.RowSeries(4)->AnalysisTypeID(), 34);
    EXPECT_EQ(grid.RowSeries(5)->AnalysisTypeID(), 64);
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        // After the refill no row is of the timed type, none is ticked, and every type text is in
        // list blue.
        EXPECT_NE(grid.RowSeries(r)->AnalysisTypeID(), 35);
        EXPECT_FALSE(grid.Ticked(r));
        EXPECT_EQ(grid.CellForeColor(r, 2), kListBlue);
    }
    EXPECT_FALSE(panel.CreateButton()->isEnabled());
    EXPECT_TRUE(panel.ResultText()->toPlainText().startsWith(QStringLiteral("For Currently Selected Series:")));
    EXPECT_TRUE(panel.ResultText()->toPlainText().contains(QStringLiteral("0  (3 Required)")));

    // Each tick moves the checklist on; all five enable the button.
    QString before = panel.ResultText()->toPlainText();
    // A click on column 1 ticks its row; the checklist text must change after every tick, and the
    // button is enabled only once all five are ticked.
    for (qint32 r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, r, 1));
        EXPECT_TRUE(grid.Ticked(r));
        const QString now = panel.ResultText()->toPlainText();
        EXPECT_NE(now, before);
        before = now;
        EXPECT_EQ(panel.CreateButton()->isEnabled(), r == 5);
    }
    // Calcium carbonate and Maize starch beside Limestone powder: amber.
    const QTextCharFormat warning = [&] {
        // The character format at the end of the last block, where the materials warning ends.
        QTextCursor cursor(panel.ResultText()->document()->lastBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        return cursor.charFormat();
    }();
    EXPECT_EQ(warning.foreground().color(), QColor(255, 192, 32));
    EXPECT_TRUE(panel.ResultText()->toPlainText().contains(
        QStringLiteral("Multiple Materials are being used  [Calcium carbonate, Limestone powder, Maize starch]")));

    // Protect is checked before the click, so the flag handed to the action can be seen as true.
    panel.ProtectBox()->setChecked(true);
    QTest::mouseClick(panel.CreateButton(), Qt::LeftButton);
    ASSERT_EQ(workbooks, 1);
    EXPECT_TRUE(handedProtect);
    // The five ticked rows are split by kind: three shear-cell, one wall-friction, one
    // compressibility.
    EXPECT_EQ(handed.ShearCellSeries.size(), 3);
    EXPECT_EQ(handed.WallFrictionSeries.size(), 1);
    EXPECT_EQ(handed.CompressibilitySeries.size(), 1);

    // A double-click anywhere on a row unticks it.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 5));
    // Unticking row 2 through its column 5 leaves four ticks, so the button is disabled again.
    EXPECT_FALSE(grid.Ticked(2));
    EXPECT_FALSE(panel.CreateButton()->isEnabled());

    // The tab selected again: every tick cleared.
    panel.UpdateShearAnalysis();
    for (qint32 r = 1; r <= grid.Rows(); ++r)
        EXPECT_FALSE(grid.Ticked(r));

    // After the session clear the list is empty and the button does nothing.
    for (qint32 r = 1; r <= 5; ++r)
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, r, 1));
    // All five rows are ticked again, so the button is enabled before the clear.
    ASSERT_TRUE(panel.CreateButton()->isEnabled());
    // The panel's own clear and then the fixture's session clear; afterwards both the list and the
    // result text must be empty.
    panel.Master_ClearSession();
    ClearSession();
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_TRUE(panel.ResultText()->toPlainText().isEmpty());
    // The button is forced on, so the click checks that its handler does nothing with no rows: the
    // workbook count stays at 1.
    panel.CreateButton()->setEnabled(true);
    QTest::mouseClick(panel.CreateButton(), Qt::LeftButton);
    EXPECT_EQ(workbooks, 1);
    panel.RunSelfTest();
}

TEST_F(HopperDesignGui, ScreenshotsInFourLanguages)
{
    struct Language {
        qint32 id;
        const char* tag;
        const char* tab;
    };
    const Language languages[] = {{9, "en", "Hopper Design"}, {1031, "de", nullptr}, {1036, "fr", nullptr},
                                  {3082, "es", nullptr}};
    ASSERT_TRUE(ImportAll(ShearOnly()));
    // Two passes: first with shear-cell files only, so the notice shows; then with the other files
    // added, so the list shows with its first row ticked.
    for (const char* state : {"notice", "list"}) {
        if (QLatin1String(state) == QLatin1String("list")) {
            ASSERT_TRUE(ImportAll(Others()));
        }
        for (const Language& language : languages) {
            SCOPED_TRACE(language.tag);
            // Set before the panel is built, so its captions are taken from that language's table.
            gCurrentLanguageId = language.id;
            ctrlShearCellAnalysis panel;
            panel.resize(900, 560);
            panel.show();
            panel.UpdateShearAnalysis();
            if (QLatin1String(state) == QLatin1String("list")) {
                QTest::mouseClick(panel.SeriesList()->viewport(), Qt::LeftButton, {},
                                  CellCentre(*panel.SeriesList(), 1, 1));
            }
            // Every caption comes from the language's table.
            EXPECT_FALSE(panel.CreateButton()->text().isEmpty());
            EXPECT_FALSE(panel.ImportButton()->text().isEmpty());
            // Non-English panels must not show the English caption, which catches a table that
            // falls back to English.
            if (language.id != 9) {
                EXPECT_NE(panel.CreateButton()->text(), QStringLiteral("Create Excel Spreadsheet"));
            }
            // Lets pending layout and paint events run, so the grab shows the finished panel.
            QApplication::processEvents();
            Save(panel, QStringLiteral("hopper-%1-%2.png").arg(QLatin1String(language.tag), QLatin1String(state)));
        }
    }
    // English is set back for the tests that follow.
    gCurrentLanguageId = 9;
}

// The time-consolidation table as the main window exports it: LibreOffice's
// CSV of the workbook holds the grid's texts, its numbers as numbers.
TEST_F(HopperDesignGui, TimeConsolidationTableExport)
{
    // One instantaneous file with a four-point locus and one timed file; ticking the first row of
    // each list gives the results table two rows.
    const QString inst = InstantaneousFile(QStringLiteral("inst"), LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}),
                                           {9.0F, 5.0F});
    const QString t1 = TimedFile(QStringLiteral("t-7200"), {{2.0F, 2.5F}, {9.0F, 6.0F}, 7200});
    ASSERT_TRUE(ImportAll({inst, t1}));
    ctrlTimeConsolidation view;
    view.resize(900, 760);
    view.show();
    view.UpdateTimerConsolidation();
    QTest::mouseClick(view.InstantaneousList()->viewport(), Qt::LeftButton, {},
                      CellCentre(*view.InstantaneousList(), 1, 1));
    QTest::mouseClick(view.TimedList()->viewport(), Qt::LeftButton, {}, CellCentre(*view.TimedList(), 1, 1));
    KeyedGrid& table = *view.ResultsGrid();
    ASSERT_EQ(table.Rows(), 2);

    // Records the files the export opens, so the test can convert the workbook it wrote.
    ScopedExportCapture capture;
    ExportTableToExcel(KeyedGridTableSource(table), true);
    ASSERT_EQ(capture.Opened().size(), 1);
    if (OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";
    const QString out = dir.filePath(QStringLiteral("csv"));
    QDir().mkpath(out);
    // LibreOffice converts every sheet to CSV; only the first file is read.
    const QStringList csv = ConvertWithOffice({capture.Opened().first()}, OfficeCsvEverySheet(), out);
    ASSERT_FALSE(csv.isEmpty());
    QFile file(QDir(out).filePath(csv.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // At least the header line and the table's two rows.
    ASSERT_GE(lines.size(), 3);
    const KeyedGridTableSource source(table);
    for (qint32 r = 1; r <= table.Rows(); ++r) {
        SCOPED_TRACE(r);
        // The fields of the row (no text of this table holds a comma).
        const QStringList fields = lines[r].trimmed().split(u',');
        qint32 field = 0;
        for (qint32 c = 1; c <= source.Columns(); ++c) {
            // Hidden columns are not written, so the field index moves on only for visible
            // columns.
            if (!source.ColumnVisible(c))
                continue;
            ASSERT_LT(field, fields.size());
            const QString shown = table.CellFormattedText(r, c);
            const QString written = fields[field++];
            bool number = false;
            const double value = shown.toDouble(&number);
            // A shown text that parses as a number must be written unquoted with the same digits;
            // any other text comes back wrapped in double quotes.
            if (number) {
                // A number as a number, shown as the grid shows it.
                EXPECT_FALSE(written.startsWith(u'"')) << written.toStdString();
                EXPECT_NEAR(written.toDouble(), value, 0.005) << written.toStdString();
                EXPECT_EQ(written, shown);
            } else {
                EXPECT_EQ(written, QStringLiteral("\"") + shown + QStringLiteral("\"")) << written.toStdString();
            }
        }
        // Every field was matched, so the CSV row has no extra columns.
        EXPECT_EQ(field, fields.size());
    }
}

} // namespace
} // namespace sorvala::test
