// The main window's overview panes: the index overview over the equation
// groups, the file overview's removal of files, the grids' pop-up menus and
// the shear-cell fit order.
#include "MainWindowTestSupport.h"
#include "analyses/TickListGrid.h"
#include "analyses/ctrlShearCellAnalysis.h"
#include "analyses/ctrlTimeConsolidation.h"

#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsEqn.h"
#include "datafile/clsEqnGroup.h"
#include "datafile/clsEqnGroupValue.h"
#include "datafile/clsEqnGroups.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "datafile/clsDataFileList.h"
#include "graph/clsGraph.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "foundation/modTitleWithUnits.h"
#include "mainwindow/modMain.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modSettingsStore.h"
#include "support/DataFileBuilder.h"
#include "support/PopupResponder.h"
#include "support/SampleFiles.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"
#include "ui/ctrlDropDownPick.h"
#include "drawing/clsGDIBrush.h"

#include <QAction>
#include <QFile>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStackedWidget>
#include <QHeaderView>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <functional>

using namespace sorvala;
using test::Item;

namespace {

using Env = test::StartedMainWindow;

// A builder file of one material, batch and vessel with a stored BFE result.
QString WriteIndexFile(Env& env, const QString& name, const QString& vessel, const char* bfe,
                       const QString& equation = QStringLiteral("BFE"))
{
    test::DataFileBuilder b(31);
    b.header().Material = QStringLiteral("M");
    b.header().Batch = QStringLiteral("B");
    b.header().ProgramNameFull = QStringLiteral("C:\\Programs\\Index.tzs");
    b.vessel().Name = vessel;
    b.AppendDataSet(test::DataFileBuilder::DataSet::Traverse(0, 20, 90.0F, 30.0F));
    test::DataFileBuilder::AnalysisMacro macro;
    macro.Name = equation;
    macro.Text = QString::fromLatin1(bfe);
    b.AppendAnalysisMacro(macro);
    const QString path = env.dir.filePath(name + QStringLiteral(".tzb"));
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

// The group of the stored BFE results.
std::shared_ptr<clsEqnGroup> BfeGroup(frmMain* main)
{
    for (qint32 g = 0; g < main->EqnGroups().GroupCount(); ++g)
        if (main->EqnGroups().Group(g)->EquName() == QLatin1String("BFE"))
            return main->EqnGroups().Group(g);
    return nullptr;
}

QPoint CellCentre(KeyedGrid* grid, qint32 row, qint32 column)
{
    return grid->visualRect(grid->model()->index(row - 1, column - 1)).center();
}

// Opens the index overview's menu with the right button, choosing `choice`.
test::PopupResponder::Shown RightPressIndex(frmMain* main, const QString& choice)
{
    test::ScopedPopupResponder popups;
    popups->Expect(choice);
    KeyedGrid* grid = main->IndexOverviewGrid();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 1, 1));
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 1, 1));
    EXPECT_EQ(popups->Pending(), 0);
    return popups->ShownMenus().isEmpty() ? test::PopupResponder::Shown() : popups->ShownMenus().last();
}

// Right-clicks the grid's column header over column `column`.
void RightClickHeader(KeyedGrid* grid, qint32 column)
{
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, at);
}

// The overview with the index pane shown, large enough to look at.
void ShowIndexPane(frmMain* main)
{
    main->resize(1000, 640);
    main->DataGroupTabs()->Select(1);
    main->OverviewTabs()->Select(main->OverviewTabs()->IndexOf(QStringLiteral("OVERVIEW_INDEX")));
    QApplication::processEvents();
}

} // namespace

// Three files of one material, batch and vessel give one row whose value is
// their average; the error modes come from the grid's menu and are stored; a
// file of another vessel adds a row that its removal takes away again.
TEST(frmMainOverview, IndexOverviewAveragesAndErrorModes)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Env::Import({WriteIndexFile(env, QStringLiteral("a"), QStringLiteral("V1"), "12"),
                             WriteIndexFile(env, QStringLiteral("b"), QStringLiteral("V1"), "14"),
                             WriteIndexFile(env, QStringLiteral("c"), QStringLiteral("V1"), "16")}));
    // A grouped equation (one value per series) has no column.
    std::shared_ptr<clsEqn> grouped;
    App().DataFileList()->FileCollection().Item(1)->UpdateEquationValue(
        QStringLiteral("Grouped"), QVariant(5.0F), QStringLiteral("kPa"), false, true, QString(), QString(), true, 0,
        false, grouped, QStringLiteral("test"), false);
    // Entered again, the files keep one place each and the grouped equation none.
    main->Process_DataFilesAdded(App().DataFileList()->FileCollection(), false);
    ASSERT_NE(BfeGroup(main), nullptr);
    ASSERT_EQ(BfeGroup(main)->GroupValueCount(), 1);
    EXPECT_EQ(BfeGroup(main)->GroupValue(0)->DataFileCount(), 3);
    for (qint32 g = 0; g < main->EqnGroups().GroupCount(); ++g)
        EXPECT_NE(main->EqnGroups().Group(g)->EquName(), QStringLiteral("Grouped"));
    ShowIndexPane(main);
    KeyedGrid* grid = main->IndexOverviewGrid();
    ASSERT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->ColumnKey(1), QStringLiteral("_number"));
    EXPECT_EQ(grid->ColumnKey(3), QStringLiteral("_vessle"));
    EXPECT_EQ(grid->font().pointSizeF(), 8.0);
    EXPECT_EQ(grid->CellText(1, 1).toString(), QStringLiteral("1."));
    EXPECT_EQ(grid->CellText(1, 2).toString(), QStringLiteral("M / B"));
    EXPECT_EQ(grid->CellText(1, 3).toString(), QStringLiteral("V1"));
    const QString bfeKey = TitleWithUnits(QStringLiteral("BFE"), QStringLiteral("mJ"));
    const qint32 bfe = grid->ColumnIndex(bfeKey);
    ASSERT_GT(bfe, 3);
    EXPECT_EQ(grid->ColumnIndex(TitleWithUnits(QStringLiteral("Grouped"), QStringLiteral("kPa"))), 0);
    EXPECT_EQ(grid->CellText(1, bfe).toString(), QStringLiteral("14"));
    // The average is a number, shown in the column's "3SF" format.
    EXPECT_EQ(grid->CellFormattedText(1, bfe), QStringLiteral("14.0"));
    EXPECT_EQ(grid->CellForeColor(1, bfe), QColor(0, 0, 255));
    EXPECT_EQ(grid->CellTextAlign(1, bfe), KeyedGrid::AlignRight);
    EXPECT_EQ(grid->CellIcon(1, bfe), 26);
    // Hidden at first start.
    EXPECT_EQ(App().Opts().IndexOverview_ErrorMode(), 0);
    EXPECT_FALSE(grid->ColumnVisible(bfe + 1));

    struct ModeCase {
        const char* item;
        qint32 mode;
        QString error;
        QString header;
        bool visible;
    };
    const ModeCase modes[] = {
        {"mnuTOIOSTEVValue", 1, QStringLiteral("1.632993"), TitleWithUnits(QStringLiteral("\u00B1 Err"), QStringLiteral("mJ")), true},
        {"mnuTOIOSTEVPercentage", 2, QStringLiteral("11.7 %"), TitleWithUnits(QStringLiteral("\u00B1 RSD"), QStringLiteral("%")), true},
        {"mnuTOIOSTEVHidden", 0, QStringLiteral("1.632993"), QStringLiteral("-"), false},
    };
    qint32 previous = 0;
    for (const ModeCase& m : modes) {
        SCOPED_TRACE(m.item);
        const auto shown = RightPressIndex(main, QLatin1String(m.item));
        EXPECT_EQ(shown.menuName, QStringLiteral("mnuPopTableIndexOverView"));
        // The menu opened with the stored mode ticked.
        const char* const names[] = {"mnuTOIOSTEVHidden", "mnuTOIOSTEVValue", "mnuTOIOSTEVPercentage"};
        for (qint32 i = 0; i < 3; ++i) {
            const auto* item = shown.Find(QLatin1String(names[i]));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->checked, i == previous) << names[i];
        }
        EXPECT_EQ(App().Opts().IndexOverview_ErrorMode(), m.mode);
        EXPECT_EQ(grid->ColumnVisible(bfe + 1), m.visible);
        EXPECT_EQ(grid->ColumnHeader(bfe + 1), m.header);
        if (m.visible) {
            EXPECT_EQ(grid->CellText(1, bfe + 1).toString(), m.error);
        }
        EXPECT_EQ(grid->CellForeColor(1, bfe + 1), QColor(150, 150, 150));
        // The mode is in the settings file.
        QFile settings(App().Opts().SettingsFileName());
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(settings.readAll());
        EXPECT_TRUE(content.contains(QStringLiteral("IndexOverview_ErrorMode"))) << content.left(200).toStdString();
        previous = m.mode;
        if (m.mode == 2) {
            EXPECT_TRUE(grid->grab().save(test::TestOutputDir() + QStringLiteral("/index-overview-percent.png")));
        }
    }
    // The error texts take the user's decimal separator, whatever the C library's locale.
    for (const auto& [language, territory] : {std::pair{QLocale::German, QLocale::Germany},
                                              std::pair{QLocale::French, QLocale::France},
                                              std::pair{QLocale::Spanish, QLocale::Spain}}) {
        SCOPED_TRACE(QLocale::languageToString(language).toStdString());
        test::ScopedLocale locale(language, territory);
        main->SetIndexOverviewErrorMode(1);
        EXPECT_EQ(grid->CellText(1, bfe + 1).toString(), QStringLiteral("1,632993"));
        main->SetIndexOverviewErrorMode(2);
        EXPECT_EQ(grid->CellText(1, bfe + 1).toString(), QStringLiteral("11,7 %"));
    }
    main->SetIndexOverviewErrorMode(0);

    // A header right-click opens the menu as it is: the ticks as the last
    // right press left them (Percentage), not the mode chosen since.
    {
        test::ScopedPopupResponder popups;
        popups->Expect(QString());
        RightClickHeader(grid, 2);
        ASSERT_EQ(popups->ShownMenus().size(), 1);
        EXPECT_EQ(popups->ShownMenus().at(0).menuName, QStringLiteral("mnuPopTableIndexOverView"));
        EXPECT_TRUE(popups->ShownMenus().at(0).Find(QStringLiteral("mnuTOIOSTEVPercentage"))->checked);
        EXPECT_FALSE(popups->ShownMenus().at(0).Find(QStringLiteral("mnuTOIOSTEVHidden"))->checked);
    }

    // The statistics of an averaged cell, in an information box with the title.
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Number of Data Points: 3"), vbOK);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, bfe));
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes().at(0).style & 0x70, vbInformation);
        EXPECT_TRUE(boxes->ShownBoxes().at(0).prompt.contains(QStringLiteral("   a")));
    }

    // A mode from the settings file that is none of the three shows as hidden
    // and leaves the other equations' columns alone.
    const qint32 mass = grid->ColumnIndex(TitleWithUnits(QStringLiteral("Initial Mass"), QStringLiteral("g")));
    ASSERT_GT(mass, bfe + 1);
    const QString massValue = grid->CellText(1, mass).toString();
    App().Opts().IndexOverview_ErrorMode(7);
    main->PopulateIndexOverview(false, true);
    EXPECT_FALSE(grid->ColumnVisible(bfe + 1));
    EXPECT_EQ(grid->CellText(1, bfe).toString(), QStringLiteral("14"));
    EXPECT_TRUE(grid->ColumnVisible(mass));
    EXPECT_EQ(grid->CellText(1, mass).toString(), massValue);

    // A file of another vessel: row 2., a cell of one file.
    main->SetIndexOverviewErrorMode(1);
    const QString other = WriteIndexFile(env, QStringLiteral("d"), QStringLiteral("V2"), "20");
    ASSERT_TRUE(Env::Import({other}));
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->CellText(2, 1).toString(), QStringLiteral("2."));
    EXPECT_EQ(grid->CellText(2, 3).toString(), QStringLiteral("V2"));
    EXPECT_EQ(grid->CellText(2, bfe).toString(), QStringLiteral("20"));
    EXPECT_EQ(grid->CellIcon(2, bfe), -1);
    EXPECT_EQ(grid->CellText(2, bfe + 1).toString(), QString());
    EXPECT_TRUE(grid->CellKey(2, bfe).isEmpty());
    // No box: the strict responder fails on any.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, bfe));

    // Removing it removes its row and its group cell.
    clsStringList remove;
    remove.AddStr(other);
    App().RemoveFileList(remove);
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->CellText(1, 3).toString(), QStringLiteral("V1"));
    ASSERT_NE(BfeGroup(main), nullptr);
    EXPECT_EQ(BfeGroup(main)->GroupValueCount(), 1);
}

// The file overview's menu counts the selected rows; Delete and the menu
// remove the selected session files after a question.
TEST(frmMainOverview, RemovingSelectedFilesFromTheFileOverview)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    QStringList paths;
    for (const QString& name : {QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"), QStringLiteral("f4")})
        paths << WriteIndexFile(env, name, name == QLatin1String("f4") ? QStringLiteral("V2") : QStringLiteral("V1"), "10");
    ASSERT_TRUE(Env::Import(paths));
    App().Session_Dirty(false);
    main->resize(1000, 640);
    main->DataGroupTabs()->Select(1);
    main->OverviewTabs()->Select(main->OverviewTabs()->IndexOf(QStringLiteral("OVERVIEW_FILE")));
    QApplication::processEvents();
    KeyedGrid* grid = main->FileOverviewGrid();
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->RowHeight(), 18);
    EXPECT_EQ(grid->GridLineColor(), QColor(222, 222, 222));
    for (qint32 row = 1; row <= 4; ++row)
        grid->CellSelected(row, 1, true);

    // Four rows: the plural texts; the right press keeps the selection.
    {
        test::ScopedPopupResponder popups;
        popups->Expect(QString());
        popups->Expect(QString());
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 2, 2));
        EXPECT_EQ(grid->SelectedRows(), (QList<qint32>{1, 2, 3, 4}));
        ASSERT_EQ(popups->ShownMenus().size(), 1);
        const auto& shown = popups->ShownMenus().at(0);
        EXPECT_EQ(shown.menuName, QStringLiteral("mnuPopTableFileOverview"));
        EXPECT_EQ(shown.Find(QStringLiteral("mnuPopTableFileRemoveFile"))->text, QStringLiteral("Remove Selected 4 Files"));
        EXPECT_EQ(shown.Find(QStringLiteral("mnuPopTableFileExportRawData"))->text,
                  QStringLiteral("Export Selected 4 Raw Data Files)"));
        EXPECT_FALSE(shown.Find(QStringLiteral("mnuPopTableFileExportRawData"))->visible);
        // The exports have their commands; the spreadsheet item follows the detection.
        EXPECT_EQ(shown.Find(QStringLiteral("mnuPopTableFileOpenExcel"))->enabled, App().Opts().ExcelIsPresent());
        EXPECT_TRUE(shown.Find(QStringLiteral("mnuTOFOExportToWordExcel"))->enabled);
        EXPECT_FALSE(shown.Find(QStringLiteral("mnuPopTableFileOpenWord"))->visible);
        // The header's menu comes as last prepared, even with one row selected now.
        grid->clearSelection();
        grid->CellSelected(3, 2, true);
        RightClickHeader(grid, 3);
        ASSERT_EQ(popups->ShownMenus().size(), 2);
        EXPECT_EQ(popups->ShownMenus().at(1).Find(QStringLiteral("mnuPopTableFileRemoveFile"))->text,
                  QStringLiteral("Remove Selected 4 Files"));
    }
    {
        test::ScopedPopupResponder popups;
        popups->Expect(QString());
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 3, 2));
        ASSERT_EQ(popups->ShownMenus().size(), 1);
        EXPECT_EQ(popups->ShownMenus().at(0).Find(QStringLiteral("mnuPopTableFileRemoveFile"))->text,
                  QStringLiteral("Remove Selected File"));
        EXPECT_EQ(popups->ShownMenus().at(0).Find(QStringLiteral("mnuPopTableFileExportRawData"))->text,
                  QStringLiteral("Export Selected Raw Data Files"));
    }

    // One file: the singular question ending in its numbered name; No keeps it.
    grid->setFocus();
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Are you sure you want to remove the following file from Sorvala:"), vbNo);
        QTest::keyClick(grid, Qt::Key_Delete);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_TRUE(boxes->ShownBoxes().at(0).prompt.endsWith(QStringLiteral("\r\n  1.  f3")))
            << boxes->ShownBoxes().at(0).prompt.toStdString();
        EXPECT_EQ(boxes->ShownBoxes().at(0).style, vbYesNo | vbQuestion);
    }
    EXPECT_EQ(App().DataFileList()->count(), 4);
    EXPECT_FALSE(App().Session_Dirty());

    // Rows 3 and 4 chosen, but f3 has left the session behind the grid's back:
    // only f4 is listed and counted.
    grid->clearSelection();
    grid->CellSelected(3, 1, true);
    grid->CellSelected(4, 1, true);
    KeyedCollection<clsDataFile> removed;
    {
        clsStringList gone;
        gone.AddStr(paths[2]);
        App().DataFileList()->RemoveFileList(gone, removed);
        ASSERT_EQ(removed.Count(), 1);
    }
    QString text;
    clsStringList listed;
    EXPECT_EQ(main->GetSelectedOverviewFiles(text, listed), 1);
    EXPECT_EQ(text, QStringLiteral("\r\n  1.  f4"));
    ASSERT_EQ(listed.count(), 1);
    // The window hears of it: the row goes at the refill.
    main->Process_DataFilesRemoved(removed);
    ASSERT_EQ(grid->Rows(), 3);
    grid->clearSelection();
    grid->CellSelected(3, 1, true);

    // Two files through the menu: the plural question; Yes removes them, their
    // rows, their groups' cells, and marks the session changed.
    grid->CellSelected(1, 1, true);
    {
        test::ScopedPopupResponder popups;
        popups->Expect(QStringLiteral("mnuPopTableFileRemoveFile"));
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Are you sure you want to remove the following files from Sorvala?:"), vbYes);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 1, 2));
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_TRUE(boxes->ShownBoxes().at(0).prompt.endsWith(QStringLiteral("\r\n  1.  f1\r\n  2.  f4")));
    }
    EXPECT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(main->IndexOverviewGrid()->Rows(), 1);
    ASSERT_NE(BfeGroup(main), nullptr);
    EXPECT_EQ(BfeGroup(main)->GroupValueCount(), 1);
    EXPECT_EQ(BfeGroup(main)->GroupValue(0)->DataFileCount(), 1);
    EXPECT_TRUE(App().Session_Dirty());
    // The file taken out behind the groups' back goes from them too.
    App().ClearSession();
}

// Remove Selected File with no row selected says so instead of doing nothing;
// a right press on a row that is not selected makes that row alone the
// selection before the menu opens, as in every file list.
TEST(frmMainOverview, RemovingWithoutASelectionSaysSoAndARightPressSelectsItsRow)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    QStringList paths;
    for (const QString& name : {QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3")})
        paths << WriteIndexFile(env, name, QStringLiteral("V1"), "10");
    ASSERT_TRUE(Env::Import(paths));
    App().Session_Dirty(false);
    main->resize(1000, 640);
    main->DataGroupTabs()->Select(1);
    main->OverviewTabs()->Select(main->OverviewTabs()->IndexOf(QStringLiteral("OVERVIEW_FILE")));
    QApplication::processEvents();
    KeyedGrid* grid = main->FileOverviewGrid();
    ASSERT_EQ(grid->Rows(), 3);

    const struct {
        const char* label;
        QList<qint32> selectedBefore;
        bool byMenu;              // the menu's item after a right press on row 2, else Delete
        QList<qint32> selectedAfter;
        QString box;              // the one message
    } cases[] = {
        {"Delete, nothing selected", {}, false, {}, QStringLiteral("No file is selected.")},
        {"right press on an unselected row", {}, true, {2},
         QStringLiteral("Are you sure you want to remove the following file from Sorvala:")},
        {"right press beside the selection", {1, 3}, true, {2},
         QStringLiteral("Are you sure you want to remove the following file from Sorvala:")},
        {"right press inside the selection", {2, 3}, true, {2, 3},
         QStringLiteral("Are you sure you want to remove the following files from Sorvala?:")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        grid->clearSelection();
        for (const qint32 row : c.selectedBefore)
            grid->CellSelected(row, 1, true);
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(c.box, vbNo);
        if (c.byMenu) {
            test::ScopedPopupResponder popups;
            popups->Expect(QStringLiteral("mnuPopTableFileRemoveFile"));
            QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 2, 2));
            EXPECT_EQ(popups->Pending(), 0);
        } else {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Delete);
        }
        EXPECT_EQ(boxes->Pending(), 0);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(grid->SelectedRows(), c.selectedAfter);
        EXPECT_EQ(App().DataFileList()->count(), 3);
        EXPECT_FALSE(App().Session_Dirty());
    }
}

// What the grid menus offer, the table grid's menu and column 1, the main
// graph's items, and the debug panel's brushes.
TEST(frmMainOverview, MenusOfTheGridsAndTheMainGraph)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    for (QMenu* menu : {main->TableOptionsPopup(), main->FileOverviewPopup(), main->IndexOverviewPopup()}) {
        SCOPED_TRACE(menu->objectName().toStdString());
        QList<QAction*> items = menu->actions();
        for (QAction* item : menu->actions())
            if (item->menu())
                items += item->menu()->actions();
        for (QAction* item : items) {
            if (item->text() == QStringLiteral("Open Data in Word")) {
                EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
            }
            // The table menu's word-processor item waits for its command; Manage
            // Table and the exports have theirs.
            if (item->objectName() == QStringLiteral("mnuPopTableOptionsOpenWord")) {
                EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
            } else if (item->text() == QStringLiteral("Manage Table") || item->text() == QStringLiteral("Open Data in Excel")
                     || item->text() == QStringLiteral("Export to Clipboard")) {
                EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
            }
        }
    }

    // The table grid: the right press and the header's right click open the
    // table menu; its first column keeps its size.
    KeyedGrid* table = main->SeriesIndexTableGrid();
    table->AddColumn(QStringLiteral("c1"), QStringLiteral("One"));
    table->AddColumn(QStringLiteral("c2"), QStringLiteral("Two"));
    table->Rows(2);
    table->resize(400, 200);
    table->show();
    {
        test::ScopedPopupResponder popups;
        popups->Expect(QString());
        popups->Expect(QString());
        QTest::mousePress(table->viewport(), Qt::RightButton, {}, CellCentre(table, 1, 1));
        QTest::mouseRelease(table->viewport(), Qt::RightButton, {}, CellCentre(table, 1, 1));
        RightClickHeader(table, 2);
        ASSERT_EQ(popups->ShownMenus().size(), 2);
        for (const auto& shown : popups->ShownMenus()) {
            EXPECT_EQ(shown.menuName, QStringLiteral("mnuPopTableOptions"));
            EXPECT_TRUE(shown.Find(QStringLiteral("mnuTOManageTable"))->enabled);
        }
    }
    for (const qint32 column : {1, 2}) {
        bool cancel = false;
        emit table->ColumnChangeRequest(column, cancel);
        EXPECT_EQ(cancel, column == 1);
    }
    table->hide();

    // The main graph's menu: a disabled title, "Create Report" and "Create Raw Data".
    EXPECT_FALSE(Item(main, "mnuPopMainGraph_Title")->isEnabled());
    EXPECT_TRUE(Item(main, "mnuPopMainGraph_CreateReport")->isEnabled());
    EXPECT_TRUE(Item(main, "mnuPopMainGraph_CreateRawData")->isEnabled());
    for (const char* name : {"mnuPopMainGraph_CreateGraph", "mnuPopMainGraph_CreateParamGraph"}) {
        SCOPED_TRACE(name);
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("This feature is not available at the moment"), vbOK);
        Item(main, name)->trigger();
        EXPECT_EQ(boxes->Pending(), 0);
    }

    // The debug panel's brushes: copies of the first stock brush.
    ctrlDropDownPick* solid = main->DebugBrushPicker(1);
    ctrlDropDownPick* hatch = main->DebugBrushPicker(2);
    ASSERT_TRUE(solid->BrushEdited() && hatch->BrushEdited());
    EXPECT_NE(solid->BrushEdited(), App().StockBrush(0, true));
    EXPECT_TRUE(solid->BrushEdited()->DisableFills());
    EXPECT_EQ(solid->BrushEdited()->BrushMode(), 0);
    EXPECT_TRUE(hatch->BrushEdited()->DisableColours());
    EXPECT_EQ(hatch->BrushEdited()->BrushMode(), 2);
    EXPECT_EQ(hatch->BrushEdited()->ColourIndex(0), 7);
    EXPECT_EQ(hatch->BrushEdited()->ColourIndex(1), 47);
}

// In-house, the Graphs menu sets the shear-cell fit order: the check follows,
// the index overview is rebuilt; a session clear keeps the order.
TEST(frmMainOverview, ShearCellFitOrderFromTheGraphsMenu)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    InHouseMode = true;
    main->UpdateInHouseMenus();
    QMenu* graphs = test::Menu(main, "mnuGraph");
    ASSERT_NE(graphs, nullptr);
    const char* const names[] = {"mnuGraph1stOrderPoly", "mnuGraph2ndOrderPoly", "mnuGraph3rdOrderPoly"};
    emit graphs->aboutToShow();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Item(main, names[i])->isEnabled());
        EXPECT_EQ(Item(main, names[i])->isChecked(), i == 0);
    }

    // A group gone leaves a hidden column; the rebuild of the order drops it.
    const QString gone = WriteIndexFile(env, QStringLiteral("g"), QStringLiteral("V1"), "12", QStringLiteral("Gone"));
    ASSERT_TRUE(Env::Import({gone, env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"))}));
    ASSERT_NE(main->CurrentDataGroup(), nullptr);
    clsStringList remove;
    remove.AddStr(gone);
    App().RemoveFileList(remove);
    KeyedGrid* index = main->IndexOverviewGrid();
    const qint32 goneColumn = index->ColumnIndex(QStringLiteral("Gone"));
    ASSERT_GT(goneColumn, 3);
    EXPECT_FALSE(index->ColumnVisible(goneColumn));
    EXPECT_FALSE(index->ColumnVisible(goneColumn + 1));
    const qint32 plots = App().PlotCount();
    Item(main, "mnuGraph3rdOrderPoly")->trigger();
    EXPECT_EQ(gShearCellFitOrder, 4);
    // The Overview is in front: the group's graph is drawn with the new order
    // once its tab is clicked, not behind the Overview.
    ASSERT_EQ(main->DataGroupTabs()->SelectedIndex(), 1);
    EXPECT_EQ(App().PlotCount(), plots);
    QTabBar* groupTabs = main->DataGroupTabs()->TabBar();
    QTest::mouseClick(groupTabs, Qt::LeftButton, {}, groupTabs->tabRect(1).center());
    QApplication::processEvents();
    ASSERT_EQ(main->DataGroupTabs()->SelectedIndex(), 2);
    EXPECT_GT(App().PlotCount(), plots);
    emit graphs->aboutToShow();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Item(main, names[i])->isChecked(), i == 2);
    EXPECT_EQ(index->ColumnIndex(QStringLiteral("Gone")), 0);
    EXPECT_EQ(index->Columns(), 3 + 2 * main->EqnGroups().GroupCount());
    EXPECT_GE(index->Rows(), 1);

    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Would you like to save the Session before clearing it?"), vbNo);
    Item(main, "mnuF_ClearSession")->trigger();
    EXPECT_EQ(boxes->Pending(), 0);
    EXPECT_EQ(gShearCellFitOrder, 4);
    InHouseMode = false;
    main->UpdateInHouseMenus();
    EXPECT_FALSE(Item(main, "mnuGraph1stOrderPoly")->isEnabled());
}

// Both overviews follow the session: loaded, partly removed and cleared.
TEST(frmMainOverview, OverviewsFollowTheSession)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QStringList paths{WriteIndexFile(env, QStringLiteral("a"), QStringLiteral("V1"), "12"),
                            WriteIndexFile(env, QStringLiteral("b"), QStringLiteral("V2"), "14")};
    ASSERT_TRUE(Env::Import(paths));
    const QString session = env.dir.filePath(QStringLiteral("s.sv4"));
    QString path = session;
    ASSERT_TRUE(main->SaveSessionFile(path, false));
    {
        // Saved: cleared without a question.
        test::ScopedMessageBoxResponder boxes;
        ASSERT_TRUE(main->AskClearSession(true));
        EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    }
    EXPECT_EQ(main->FileOverviewGrid()->Rows(), 0);
    EXPECT_EQ(main->IndexOverviewGrid()->Rows(), 0);
    EXPECT_EQ(main->EqnGroups().GroupCount(), 0);
    for (qint32 c = 4; c <= main->IndexOverviewGrid()->Columns(); ++c)
        EXPECT_FALSE(main->IndexOverviewGrid()->ColumnVisible(c));

    ASSERT_TRUE(main->LoadSession(session));
    EXPECT_EQ(main->FileOverviewGrid()->Rows(), 2);
    ASSERT_EQ(main->IndexOverviewGrid()->Rows(), 2);
    EXPECT_EQ(main->IndexOverviewGrid()->CellText(2, 3).toString(), QStringLiteral("V2"));
    ASSERT_NE(BfeGroup(main), nullptr);
    EXPECT_EQ(BfeGroup(main)->GroupValueCount(), 2);

    clsStringList remove;
    remove.AddStr(paths[0]);
    App().RemoveFileList(remove);
    EXPECT_EQ(main->FileOverviewGrid()->Rows(), 1);
    EXPECT_EQ(main->FileOverviewGrid()->CellKey(1, 2), paths[1]);
    ASSERT_EQ(main->IndexOverviewGrid()->Rows(), 1);
    EXPECT_EQ(main->IndexOverviewGrid()->CellText(1, 1).toString(), QStringLiteral("1."));
    EXPECT_EQ(main->IndexOverviewGrid()->CellText(1, 3).toString(), QStringLiteral("V2"));
}

namespace {

struct PopupCaption {
    const char* name;
    qint32 id;
};
const PopupCaption kPopupCaptions[] = {
    {"mnuTOManageTable", 103},           {"mnuPopTableOptionsOpenExcel", 107}, {"mnuPopTableOptionsOpenWord", 106},
    {"mnuTOExportToWordExcel", 104},     {"mnuPopTableFileRemoveFile", 1715},  {"mnuPopTableFileOpenExcel", 107},
    {"mnuPopTableFileOpenWord", 106},    {"mnuTOFOExportToWordExcel", 104},    {"mnuTOIOSTEVOptions", 1716},
    {"mnuTOIOSTEVHidden", 273},          {"mnuTOIOSTEVPercentage", 1717},      {"mnuTOIOSTEVValue", 272},
    {"mnuTOIOExportToExcel", 107},       {"mnuTOIOExportToWord", 106},         {"mnuTOIOExportToClipboard", 104},
    {"mnuPopMainGraph_Title", 95},       {"mnuPopMainGraph_CreateGraph", 1797}, {"mnuPopMainGraph_CreateReport", 96},
    {"mnuPopMainGraph_CreateParamGraph", 97}, {"mnuPopMainGraph_CreateRawData", 1714},
};

frmMain* ShownMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

} // namespace

// The six sample files saved as a session, opened by a start in each language:
// the menus' captions and the index headers in that language, and pictures of
// both overviews (German also of the graph list and a main graph).
TEST(frmMainOverview, ASessionOfTheSamplesInFourLanguages)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    const qint32 languageBefore = gCurrentLanguageId;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(test::WriteSampleFiles(dir.path()));
    const QString session = dir.filePath(QStringLiteral("samples.sv4"));
    {
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        QStringList samples;
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
            samples << QDir(dir.path()).filePath(name);
        ASSERT_EQ(samples.size(), test::SampleFiles().size());
        ASSERT_TRUE(Env::Import(samples));
        QString path = session;
        ASSERT_TRUE(main->SaveSessionFile(path, false));
    }
    ReleaseApp();

    struct Language {
        qint32 id;
        const char* tag;
    };
    for (const Language language : {Language{9, "en"}, Language{1031, "de"}, Language{1036, "fr"}, Language{3082, "es"}}) {
        SCOPED_TRACE(language.tag);
        SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("ShowDialog"),
                    QStringLiteral("0"));
        SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("LangId"),
                    QString::number(language.id));
        SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("LangName"),
                    LanguageNameFromId(language.id));
        SetModalRunner([](QDialog& d) { return d.result(); });
        HandOverTiming timing;
        timing.pollMs = 20;
        timing.enabledPollMs = 20;
        timing.quietSeconds = 0.1;
        ASSERT_TRUE(Main({session}, timing));
        QElapsedTimer waited;
        waited.start();
        while (App().DataFileList()->count() < test::SampleFiles().size() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(App().DataFileList()->count(), test::SampleFiles().size());
        frmMain* main = ShownMainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(gCurrentLanguageId, language.id);

        for (const PopupCaption& c : kPopupCaptions)
            EXPECT_EQ(Item(main, c.name)->text(), LookupLanguageText(c.id, language.id)) << c.name;
        KeyedGrid* index = main->IndexOverviewGrid();
        EXPECT_EQ(index->ColumnHeader(2), LookupLanguageText(442, language.id));
        EXPECT_EQ(index->ColumnHeader(3), LookupLanguageText(375, language.id));
        EXPECT_EQ(main->OverviewTabs()->Caption(3), LookupLanguageText(439, language.id));
        EXPECT_EQ(main->FileOverviewGrid()->Rows(), test::SampleFiles().size());
        EXPECT_GE(index->Rows(), 1);

        main->resize(1100, 700);
        main->DataGroupTabs()->Select(1);
        const QString prefix = test::TestOutputDir() + QStringLiteral("/main-session-") + QLatin1String(language.tag);
        main->OverviewTabs()->Select(main->OverviewTabs()->IndexOf(QStringLiteral("OVERVIEW_FILE")));
        QApplication::processEvents();
        EXPECT_TRUE(main->grab().save(prefix + QStringLiteral("-files.png")));
        main->OverviewTabs()->Select(main->OverviewTabs()->IndexOf(QStringLiteral("OVERVIEW_INDEX")));
        QApplication::processEvents();
        EXPECT_TRUE(main->grab().save(prefix + QStringLiteral("-index.png")));
        if (language.id == 1031) {
            main->OverviewTabs()->Select(main->OverviewTabs()->IndexOf(QStringLiteral("OVERVIEW_GRAPHS")));
            QApplication::processEvents();
            EXPECT_TRUE(main->grab().save(prefix + QStringLiteral("-graphs.png")));
            main->DataGroupTabs()->Select(2);
            QApplication::processEvents();
            EXPECT_TRUE(main->grab().save(prefix + QStringLiteral("-graph.png")));
        }
        if (language.id == 9 || language.id == 1031) {
            // The group's last object tab lists its series values in the grid.
            main->DataGroupTabs()->Select(2);
            QApplication::processEvents();
            KeyedTabStrip* objects = main->GraphTabs();
            const qint32 last = objects->Count();
            // The caption is the session's own: it was saved from an English run.
            EXPECT_EQ(objects->Caption(last), LookupLanguageText(2117, 9));
            objects->Select(last);
            QApplication::processEvents();
            KeyedGrid* grid = main->SeriesIndexTableGrid();
            EXPECT_TRUE(grid->isVisible());
            EXPECT_GE(grid->Rows(), 1);
            EXPECT_GE(grid->Columns(), 2);
            EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/table-grid-")
                                          + QLatin1String(language.tag) + QStringLiteral(".png")));
        }

        App().Session_Dirty(false);
        main->close();
        SetModalRunner({});
        ReleaseHandOver();
        ReleaseApp();
    }
    test::InstallStrictResponders();
    gCurrentLanguageId = languageBefore;
}

TEST(frmMainOverview, HopperDesignTabAndTheTimeConsolidationExport)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    KeyedTabStrip* tabs = main->OverviewTabs();
    const qint32 hopper = tabs->IndexOf(QStringLiteral("HOPPER_DESIGN"));
    ASSERT_GE(hopper, 1);
    EXPECT_EQ(hopper, tabs->IndexOf(QStringLiteral("OVERVIEW_INDEX")) + 1);
    EXPECT_EQ(hopper, tabs->IndexOf(QStringLiteral("TIME_CONSOLIDATION")) - 1);
    EXPECT_EQ(tabs->Caption(hopper), QStringLiteral("Hopper Design"));
    // Chosen without a click, each page shows at once, the one asked for here.
    for (const char* key : {"TIME_CONSOLIDATION", "HOPPER_DESIGN"}) {
        SCOPED_TRACE(key);
        tabs->Select(tabs->IndexOf(QLatin1String(key)));
        QWidget* shown = tabs->Pages()->currentWidget();
        EXPECT_EQ(shown, tabs->Page(tabs->SelectedIndex()));
        EXPECT_EQ(shown, key[0] == 'T' ? static_cast<QWidget*>(main->TimeConsolidationCtrl())
                                       : static_cast<QWidget*>(main->HopperDesignCtrl()));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
    }
    tabs->Select(1);
    ASSERT_NE(main->HopperDesignCtrl(), nullptr);
    EXPECT_EQ(tabs->Page(hopper), main->HopperDesignCtrl());
    EXPECT_TRUE(main->TimeConsolidationCtrl()->ExportDataToExcelAction()->isEnabled());

    const QString folder = env.dir.filePath(QStringLiteral("samples"));
    ASSERT_TRUE(test::WriteSampleFiles(folder));
    ASSERT_TRUE(Env::Import({folder + QStringLiteral("/shear-cell.tzb"), folder + QStringLiteral("/wall-friction.tzb"),
                             folder + QStringLiteral("/compressibility.tzb")}));
    // A click on the tab lists the session's usable series.
    QTabBar* bar = tabs->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(hopper - 1).center());
    EXPECT_EQ(tabs->SelectedIndex(), hopper);
    const qint32 listed = main->HopperDesignCtrl()->SeriesList()->Rows();
    EXPECT_GE(listed, 3);
    // The session clear empties the list.
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Would you like to save the Session before clearing it?"), vbNo);
        ASSERT_TRUE(main->AskClearSession(true));
    }
    EXPECT_EQ(main->HopperDesignCtrl()->SeriesList()->Rows(), 0);
    EXPECT_FALSE(main->HopperDesignCtrl()->CreateButton()->isEnabled());
}

namespace {

QStringList GridRows(KeyedGrid* grid)
{
    QStringList rows;
    for (qint32 r = 1; r <= grid->Rows(); ++r) {
        QStringList cells;
        for (qint32 c = 1; c <= grid->Columns(); ++c)
            cells << grid->CellText(r, c).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// What the overview page of the key shows, row by row.
QStringList OverviewPageRows(frmMain* main, const QString& key)
{
    if (key == QLatin1String("OVERVIEW_FILE"))
        return GridRows(main->FileOverviewGrid());
    if (key == QLatin1String("OVERVIEW_INDEX"))
        return GridRows(main->IndexOverviewGrid());
    if (key == QLatin1String("HOPPER_DESIGN"))
        return GridRows(main->HopperDesignCtrl()->SeriesList());
    if (key == QLatin1String("TIME_CONSOLIDATION")) {
        return GridRows(main->TimeConsolidationCtrl()->InstantaneousList()) + QStringList{QStringLiteral("--")}
               + GridRows(main->TimeConsolidationCtrl()->TimedList());
    }
    QStringList rows;
    QTreeWidget* list = main->GraphList();
    for (qint32 i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (qint32 c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

// Each overview page, current and showing while the session's files or groups
// change under it (a session opened, files imported, a file removed, the
// session reloaded from the recent list, another opened, the session cleared),
// shows afterwards exactly the rows that choosing its tab gives.
TEST(frmMainOverview, TheShownPageFollowsTheSession)
{
    QTemporaryDir samples;
    ASSERT_TRUE(samples.isValid());
    ASSERT_TRUE(test::WriteSampleFiles(samples.path()));
    const auto sample = [&](const char* name) { return samples.filePath(QLatin1String(name)); };
    const QString first = samples.filePath(QStringLiteral("first.sv4"));
    const QString second = samples.filePath(QStringLiteral("second.sv4"));
    {
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(Env::Import({sample("shear-cell.tzb"), sample("shear-cell-timed-1h.tzb")}));
        ASSERT_TRUE(App().Session_Save(first));
        App().ClearSession();
        ASSERT_TRUE(Env::Import({sample("shear-cell.tzb"), sample("shear-cell-timed-1h.tzb"),
                                 sample("shear-cell-timed-4h.tzb"), sample("wall-friction.tzb"),
                                 sample("compressibility.tzb")}));
        ASSERT_TRUE(App().Session_Save(second));
    }

    struct Change {
        const char* label;
        std::function<void(frmMain*)> apply;
    };
    const Change changes[] = {
        {"a session opened", [&](frmMain* main) { EXPECT_TRUE(main->LoadSession(first)); }},
        {"files imported", [&](frmMain*) { EXPECT_TRUE(Env::Import({sample("shear-cell-timed-4h.tzb")})); }},
        {"a file removed",
         [&](frmMain*) {
             clsStringList remove;
             remove.AddStr(sample("shear-cell-timed-1h.tzb"));
             App().RemoveFileList(remove);
         }},
        {"the session reloaded",
         [&](frmMain* main) {
             test::ScopedMessageBoxResponder boxes;
             boxes->Expect(GetLangString(5780, QString()), vbNo);
             ASSERT_GE(main->RecentSessionsMenu()->Count(), 1);
             main->RecentSessionsMenu()->Item(0)->trigger();
             EXPECT_EQ(boxes->Pending(), 0);
             EXPECT_EQ(App().SessionFileName(), first);
         }},
        {"another session opened", [&](frmMain* main) { EXPECT_TRUE(main->LoadSession(second)); }},
        {"the session cleared",
         [&](frmMain* main) {
             // Just opened, so unmodified: cleared without a question.
             test::ScopedMessageBoxResponder boxes;
             EXPECT_TRUE(main->AskClearSession(true));
             EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
         }},
    };
    for (const char* page :
         {"OVERVIEW_FILE", "OVERVIEW_GRAPHS", "OVERVIEW_INDEX", "HOPPER_DESIGN", "TIME_CONSOLIDATION"}) {
        SCOPED_TRACE(page);
        const QString key = QLatin1String(page);
        // The time-consolidation page as a German user sees it; the others in English.
        const bool german = key == QLatin1String("TIME_CONSOLIDATION");
        Env env(german ? 1031 : 9);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 640);
        KeyedTabStrip* tabs = main->OverviewTabs();
        const qint32 index = tabs->IndexOf(key);
        ASSERT_GE(index, 1);
        const qint32 other = index == 1 ? 2 : 1;
        tabs->Select(index);
        bool filled = false;
        for (const Change& change : changes) {
            SCOPED_TRACE(change.label);
            // The page is the one showing when the session changes.
            main->DataGroupTabs()->Select(1);
            ASSERT_EQ(tabs->SelectedIndex(), index);
            change.apply(main);
            QApplication::processEvents();
            const QStringList shown = OverviewPageRows(main, key);
            if (german && &change == &changes[0]) {
                EXPECT_TRUE(main->grab().save(test::TestOutputDir()
                                              + QStringLiteral("/overview-time-consolidation-after-open-de.png")));
            }
            tabs->Select(other);
            tabs->Select(index);
            const QStringList chosen = OverviewPageRows(main, key);
            EXPECT_EQ(shown.join(u'\n').toStdString(), chosen.join(u'\n').toStdString());
            filled = filled || !chosen.isEmpty();
        }
        // The table says something about every page: it shows rows at some step.
        EXPECT_TRUE(filled);
    }
}

// An import into one shear-cell group calculates the shear-cell results of
// the series it changed (here the series it makes); every other series of the
// session, in its group or in another, keeps its calculation, and every
// series then holds what a forced calculation gives.
TEST(frmMainOverview, AnImportRecalculatesOnlyTheSeriesItChanged)
{
    QTemporaryDir samples;
    ASSERT_TRUE(samples.isValid());
    ASSERT_TRUE(test::WriteSampleFiles(samples.path()));
    const auto sample = [&](const char* name) { return samples.filePath(QLatin1String(name)); };
    // A second shear-cell program makes a second shear-cell group.
    test::DataFileBuilder other;
    for (const auto& s : test::SampleFiles()) {
        if (s.FileName == QLatin1String("shear-cell.tzb"))
            other = s.Builder;
    }
    other.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 15kPa.tzs");
    ASSERT_TRUE(other.WriteTo(sample("other.tzb")));
    const auto copy = [&](const char* name, const char* as) {
        EXPECT_TRUE(QFile::copy(sample(name), sample(as)));
        return sample(as);
    };
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Env::Import({sample("shear-cell.tzb"), sample("other.tzb"), sample("shear-cell-timed-1h.tzb"),
                             sample("wall-friction.tzb")}));

    // Every series the overview calculates: those of the shear-cell groups' line graphs.
    struct Held {
        std::shared_ptr<clsSeries> series;
        const clsDataGroup* group;
        quint64 runs;
    };
    const auto shearSeries = [] {
        QList<Held> all;
        for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
            if (group->AnalysisTypeID() != 33)
                continue;
            for (const auto& object : group->Objects()) {
                const auto graph = object && object->ObjectType() == clsDataGroupObject::TypeGraph
                                       ? object->Graph()
                                       : nullptr;
                if (!graph || graph->GraphDrawType() != 1)
                    continue;
                for (const auto& s : graph->SeriesList().SeriesCollection())
                    all.append({s, group.get(), s->SCCalculationsRun()});
            }
        }
        return all;
    };
    const struct {
        const char* label;
        const char* sample;
        const char* as;
    } imports[] = {
        {"into the first group", "shear-cell.tzb", "again.tzb"},
        {"into the second group", "other.tzb", "other-again.tzb"},
    };
    for (const auto& step : imports) {
        SCOPED_TRACE(step.label);
        const QList<Held> before = shearSeries();
        ASSERT_FALSE(before.isEmpty());
        const QString path = copy(step.sample, step.as);
        ASSERT_TRUE(Env::Import({path}));
        std::shared_ptr<clsDataFile> added;
        ASSERT_TRUE(App().DataFileList()->FilePresent(path, added));
        const clsDataGroup* receiving = nullptr;
        qint32 calculated = 0;
        for (const Held& h : shearSeries()) {
            if (h.series->DataFileList().IndexOf(added.get()) <= 0)
                continue;
            receiving = h.group;
            EXPECT_GT(h.series->SCCalculationsRun(), 0U);
            ++calculated;
        }
        ASSERT_NE(receiving, nullptr);
        EXPECT_GT(calculated, 0);
        qint32 keptInGroup = 0;
        qint32 keptElsewhere = 0;
        for (const Held& h : before) {
            SCOPED_TRACE(h.series->SeriesName().toStdString());
            if (h.series->DataFileList().IndexOf(added.get()) > 0) {
                EXPECT_GT(h.series->SCCalculationsRun(), h.runs);
            } else {
                EXPECT_EQ(h.series->SCCalculationsRun(), h.runs);
                ++(h.group == receiving ? keptInGroup : keptElsewhere);
            }
        }
        EXPECT_GT(keptInGroup, 0);
        EXPECT_GT(keptElsewhere, 0);
        // Stale results would differ from a forced calculation's.
        for (const Held& h : shearSeries()) {
            clsSeries& s = *h.series;
            const auto results = [&s] {
                return QList<float>{s.Cohesion(),      s.UYS(),          s.MPS(),
                                    s.FF(),            s.AIF_Linear(),   s.AIF_Effective(),
                                    s.AIF_Steady(),    s.SCPreShear_ShearStress()};
            };
            const QList<float> kept = results();
            const qint32 points = s.PointCount();
            s.MethodCalc_ShearCell(true);
            EXPECT_EQ(kept, results());
            EXPECT_EQ(points, s.PointCount());
        }
    }
}
