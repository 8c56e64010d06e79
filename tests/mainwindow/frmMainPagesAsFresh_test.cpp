// Pages a user reads show the session as it is, equal to what a fresh program
// shows that opens the session saved at that moment: a report's value table
// after a file comes into the group or leaves it, the fit order and the units'
// style; a graph whose X is the file name after the series order changed; a
// user group's table after the group of one of its files was closed.
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "../output/OfficeExportCapture.h"
#include "canvas/clsCanvasMenu.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "dialogs/frmSeriesOrder.h"
#include "drawing/IPageObject.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraph.h"
#include "output/OfficeWorksheet.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "datafile/clsDataFile.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/frmOptTable.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmNewMainGraph.h"
#include "platform/KeyedTabStrip.h"
#include "datagroup/IDataGroupTable.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/CtrlReport.h"
#include "output/clsDataReport.h"
#include "output/clsGraphTable.h"
#include "platform/modDialogServicesWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace sorvala;

namespace pages_fresh_test {

using Env = test::StartedMainWindow;

// The graph's dialogs (table options, series order) as the program opens
// them over its main window, for the life of one program.
class ScopedGraphDialogs {
public:
    explicit ScopedGraphDialogs(frmMain* main)
    {
        InstallWidgetGraphDialogs([main]() -> QWidget* { return main; });
    }
    ~ScopedGraphDialogs() { SetGraphDialogs(nullptr); }
    ScopedGraphDialogs(const ScopedGraphDialogs&) = delete;
    ScopedGraphDialogs& operator=(const ScopedGraphDialogs&) = delete;
};

std::shared_ptr<clsDataGroup> GroupWithFile(const QString& path)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (!group || group->IsUser() || !group->DataFileList())
            continue;
        for (const auto& file : group->DataFileList()->FileCollection()) {
            if (file->DFNameFull() == path)
                return group;
        }
    }
    return nullptr;
}

// The user clicks the group's report tab: the report is drawn, and its table
// holds the cells it drew, one a line.
QString ReportShown(frmMain* main, const QString& fileOfGroup, qint32 index)
{
    const std::shared_ptr<clsDataGroup> group = GroupWithFile(fileOfGroup);
    EXPECT_NE(group, nullptr);
    if (!group)
        return {};
    main->SelectDataGroup(group, true);
    EXPECT_LT(index, group->ObjectCount());
    if (index >= group->ObjectCount())
        return {};
    EXPECT_EQ(group->Object(index)->ObjectType(), clsDataGroupObject::TypeReport);
    main->SelectDataGroupObjectTab(index, true);
    QApplication::processEvents();
    auto* report = dynamic_cast<clsDataReport*>(group->Object(index)->Report().get());
    EXPECT_NE(report, nullptr);
    if (!report)
        return {};
    const clsGraphTable& table = *report->Table();
    // Drawn again with nothing moved, the report keeps the cells it built.
    const std::shared_ptr<clsGraphLabel> first = table.Cell(0, 0);
    group->RefreshCurrentObject(true);
    EXPECT_EQ(table.Cell(0, 0), first);
    QStringList lines{QStringLiteral("table %1 x %2").arg(table.CellRows()).arg(table.CellCols())};
    for (qint32 r = 0; r < table.CellRows(); ++r) {
        for (qint32 c = 0; c < table.CellCols(); ++c) {
            const std::shared_ptr<clsGraphLabel> cell = table.Cell(r, c);
            lines << QStringLiteral("%1,%2 %3 %4")
                         .arg(r)
                         .arg(c)
                         .arg(cell ? cell->Text()->ShownText() : QString())
                         .arg(cell && cell->ValueInError());
        }
    }
    return lines.join(u'\n');
}

// On the main graph of the group: Create Report, then "Index Table" ticked and
// the series name with Cohesion, MCS and AIF chosen in the table options.
// The report's place among the group's objects.
void CreateReportWithTable(frmMain* main, const QString& fileOfGroup, qint32& index)
{
    const std::shared_ptr<clsDataGroup> group = GroupWithFile(fileOfGroup);
    ASSERT_NE(group, nullptr);
    main->SelectDataGroup(group, true);
    main->SelectDataGroupObjectTab(0, true);
    main->CreateReportForCurrentGraph();
    ASSERT_EQ(group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeReport);
    index = group->CurrentObjectIndex();
    QStringList ticked;
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmOptTable*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        dialog.show();
        auto* list = form->findChild<QListWidget*>(QStringLiteral("lstContents"));
        EXPECT_NE(list, nullptr);
        for (qint32 i = 0; list && i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            for (const char* name : {"Cohesion,", "Minor Consolidation Stress,", "Angle of Internal Friction,"}) {
                if (item->text().startsWith(QLatin1String(name)) && item->checkState() != Qt::Checked) {
                    item->setCheckState(Qt::Checked);
                    ticked << item->text();
                }
            }
        }
        form->OKButton()->click();
        return dialog.result();
    });
    main->DataReportCtrl()->chkReportIncludeIndexTable()->click();
    SetModalRunner({});
    EXPECT_EQ(ticked.size(), 3) << ticked.join(u'|').toStdString();
    auto* report = dynamic_cast<clsDataReport*>(group->CurrentObject()->Report().get());
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->ShowTable());
}

// Tools > Options with the next units style, saved.
void NextUnitsStyle(frmMain* main)
{
    int opened = 0;
    SetModalRunner([&](QDialog& dialog) {
        ++opened;
        auto* form = dynamic_cast<frmOptions*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form) {
            auto* list = form->findChild<QComboBox*>(QStringLiteral("cmbUUnitsDisplay"));
            EXPECT_NE(list, nullptr);
            if (list)
                list->setCurrentIndex((list->currentIndex() + 1) % list->count());
            form->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        }
        return dialog.result();
    });
    test::Item(main, "mnuToolsOptions")->trigger();
    SetModalRunner({});
    EXPECT_EQ(opened, 1);
}

// The settings a fresh program takes from the steps.
struct Settings {
    qint32 FitOrder = 2;
    qint32 UnitsStyle = -1;
};

// The session opened in a fresh program with the same settings, its report shown.
QString FreshReport(const QString& session, const Settings& settings, const QString& fileOfGroup, qint32 index)
{
    Env fresh;
    frmMain* main = fresh.Start();
    EXPECT_NE(main, nullptr);
    if (!main)
        return {};
    main->resize(1000, 700);
    const qint32 units = App().Opts().Display_UnitsDisplayType();
    gShearCellFitOrder = settings.FitOrder;
    if (settings.UnitsStyle >= 0)
        App().Opts().Display_UnitsDisplayType(settings.UnitsStyle);
    EXPECT_TRUE(main->LoadSession(session));
    const QString shown = ReportShown(main, fileOfGroup, index);
    App().Opts().Display_UnitsDisplayType(units);
    return shown;
}

// What a user reads of a graph: its series in order with each point's X
// position and label, and every sheet of its "Export > Data to Excel".
QString GraphRead(clsGraph& graph)
{
    QStringList lines;
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        lines << QStringLiteral("series ") + series->SeriesName();
        for (qint32 p = 0; p < series->PointCount(); ++p) {
            clsSeriesPoint& point = *series->Point(p);
            lines << QStringLiteral(" point %1 %2 %3")
                         .arg(double(point.XValue_Real()), 0, 'g', 9)
                         .arg(point.XLabel())
                         .arg(double(point.YValue_Real()), 0, 'g', 9);
        }
    }
    test::ScopedExportCapture capture;
    graph.ExportAllSeriesDataToExcel();
    EXPECT_EQ(capture.Books().size(), 1u);
    for (const auto& book : capture.Books()) {
        for (qint32 s = 1; s <= book->SheetsCount(); ++s) {
            const OfficeWorksheet& sheet = *book->Sheets(s);
            for (qint32 r = 1; r <= 80; ++r) {
                QStringList cells;
                for (qint32 c = 1; c <= 16; ++c) {
                    switch (sheet.CellKind(r, c)) {
                    case OfficeWorksheet::ValueKind::Number:
                        cells << QString::number(sheet.CellNumber(r, c), 'g', 9);
                        break;
                    case OfficeWorksheet::ValueKind::Empty:
                        cells << QString();
                        break;
                    default:
                        cells << sheet.CellText(r, c);
                        break;
                    }
                }
                lines << QStringLiteral("sheet %1 row %2: ").arg(s).arg(r) + cells.join(u'|');
            }
        }
    }
    return lines.join(u'\n');
}


// Each change made while the report exists, then the report shown: the table
// lists what the session holds, as the session opened in a fresh program does.
TEST(frmMainPagesAsFresh, TheReportTableShowsTheSessionAsOpenedFresh)
{
    struct Case {
        const char* name;
        qint32 filesBefore; // shear-cell copies imported before the report
        std::function<void(frmMain*, const QStringList&, Settings&)> change;
        qint32 rows; // data rows the report then lists
        const char* header; // a header cell it then shows
    };
    const QList<Case> cases = {
        {"a second file of the group imported", 1,
         [](frmMain*, const QStringList& files, Settings&) { ASSERT_TRUE(Env::Import({files.at(1)})); }, 2,
         nullptr},
        {"a file removed", 2, [](frmMain*, const QStringList& files, Settings&) { App().RemoveFile(files.at(1)); },
         1, nullptr},
        {"fit order 3", 2,
         [](frmMain* main, const QStringList&, Settings& settings) {
             main->SetShearCellPolyOrder(3);
             settings.FitOrder = 3;
         },
         2, nullptr},
        {"Options: the next units style", 1,
         [](frmMain* main, const QStringList&, Settings& settings) {
             const qint32 before = App().Opts().Display_UnitsDisplayType();
             NextUnitsStyle(main);
             settings.UnitsStyle = App().Opts().Display_UnitsDisplayType();
             EXPECT_NE(settings.UnitsStyle, before);
         },
         1, "Cohesion kPa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files outlive the program that imported them: the fresh one reads them.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QStringList samples = test::WriteSampleCopies(folder, 2);
        // The shear-cell file of each copy.
        const QStringList files{samples.at(1), samples.at(9)};
        const QString session = folder.filePath(QStringLiteral("session.sv4"));
        Settings settings;
        qint32 index = -1;
        QString before;
        QString shown;
        {
            Env env;
            frmMain* main = env.Start();
            ASSERT_NE(main, nullptr);
            main->resize(1000, 700);
            const ScopedGraphDialogs graphDialogs(main);
            const qint32 units = App().Opts().Display_UnitsDisplayType();
            ASSERT_TRUE(Env::Import(files.mid(0, c.filesBefore)));
            CreateReportWithTable(main, files.at(0), index);
            if (::testing::Test::HasFatalFailure())
                return;
            before = ReportShown(main, files.at(0), index);
            c.change(main, files, settings);
            if (::testing::Test::HasFatalFailure())
                return;
            shown = ReportShown(main, files.at(0), index);
            QString path = session;
            ASSERT_TRUE(main->SaveSessionFile(path, false));
            App().Session_Dirty(false);
            App().Opts().Display_UnitsDisplayType(units);
        }
        const QString fresh = FreshReport(session, settings, files.at(0), index);
        EXPECT_EQ(shown.toStdString(), fresh.toStdString());
        EXPECT_NE(before.toStdString(), shown.toStdString());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("table %1 x 4").arg(c.rows + 1))) << shown.toStdString();
        if (c.header) {
            EXPECT_TRUE(shown.contains(QLatin1String(c.header))) << shown.toStdString();
        }
    }
}

// A graph whose X is the file name numbers its categories in the order its
// series meet them: after the series order changes, its points and the
// workbook of its data are those of the session opened in a fresh program.
TEST(frmMainPagesAsFresh, CategoriesFollowTheSeriesOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList samples = test::WriteSampleCopies(folder, 3);
    // The dynamic sample of each copy: materials M0, M1, M0.
    const QStringList files{samples.at(0), samples.at(8), samples.at(16)};
    const QString session = folder.filePath(QStringLiteral("session.sv4"));
    QString before;
    QString shown;
    {
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        const ScopedGraphDialogs graphDialogs(main);
        ASSERT_TRUE(Env::Import(files));
        const std::shared_ptr<clsDataGroup> group = GroupWithFile(files.at(0));
        ASSERT_NE(group, nullptr);
        main->SelectDataGroup(group, true);
        main->SelectDataGroupObjectTab(0, true);
        clsGraph& graph = *group->GetMainGraph();
        // What Manage Graph does once the user chose series by Material and X by file name.
        graph.SetSeriesBy(8, QString());
        graph.SetX1By(6, QString());
        group->ApplyManageGraph();
        main->SelectDataGroupObjectTab(0, true);
        ASSERT_EQ(graph.SeriesList().count(), 2);
        ASSERT_EQ(graph.SeriesList().Series(0)->SeriesName(), QStringLiteral("M0"));
        before = GraphRead(graph);
        // The second series moved up in the object menu's Change Series Order.
        SetModalRunner([](QDialog& dialog) {
            auto* form = dynamic_cast<frmSeriesOrder*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return int(QDialog::Rejected);
            dialog.show();
            QTreeWidget& list = *form->SeriesList();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
            QTest::mouseClick(form->UpButton(), Qt::LeftButton);
            form->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return dialog.result();
        });
        ctrlGCanvas& canvas = main->GCanvas()->Canvas();
        ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
        canvas.RunObjectMenuCommand({CanvasMenu::mnuOSeries_ChangeOrder, -1});
        SetModalRunner({});
        QApplication::processEvents();
        ASSERT_EQ(graph.SeriesList().Series(0)->SeriesName(), QStringLiteral("M1"));
        shown = GraphRead(graph);
        QString path = session;
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        App().Session_Dirty(false);
    }
    Env fresh;
    frmMain* main = fresh.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    ASSERT_TRUE(main->LoadSession(session));
    const std::shared_ptr<clsDataGroup> group = GroupWithFile(files.at(0));
    ASSERT_NE(group, nullptr);
    main->SelectDataGroup(group, true);
    main->SelectDataGroupObjectTab(0, true);
    EXPECT_EQ(shown.toStdString(), GraphRead(*group->GetMainGraph()).toStdString());
    EXPECT_NE(before, shown);
}

// Every cell of the user groups' values tables, as their tabs show them.
QString UserTablesShown(frmMain* main)
{
    QStringList lines;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (!group->IsUser())
            continue;
        main->SelectDataGroup(group, true);
        for (qint32 i = 0; i < group->ObjectCount(); ++i) {
            const std::shared_ptr<IDataGroupTable> table =
                group->Object(i)->ObjectType() == clsDataGroupObject::TypeTable ? group->Object(i)->Table() : nullptr;
            if (!table || !table->AsTable())
                continue;
            main->SelectDataGroupObjectTab(i, true);
            const clsGraphTable& cells = *table->AsTable();
            lines << QStringLiteral("table %1 x %2").arg(cells.CellRows()).arg(cells.CellCols());
            for (qint32 r = 0; r < cells.CellRows(); ++r) {
                for (qint32 c = 0; c < cells.CellCols(); ++c) {
                    const std::shared_ptr<clsGraphLabel> cell = cells.Cell(r, c);
                    lines << QStringLiteral("%1,%2|%3|%4")
                                 .arg(r)
                                 .arg(c)
                                 .arg(cell ? cell->Text()->ShownText() : QString())
                                 .arg(cell && cell->ValueInError());
                }
            }
        }
    }
    return lines.join(u'\n');
}

// A user group over a dynamic test and a shear-cell test, whose graph works
// out no shear-cell results; then the shear-cell test's own group closed. Its
// results in the user group's values table were worked out by no series of
// the group: they read "n/a", never a number, live and in the session opened
// in a fresh program alike.
TEST(frmMainPagesAsFresh, AUserGroupPrintsNoResultNobodyWorkedOut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList samples = test::WriteSampleCopies(folder, 1);
    const QString dynamic = samples.at(0);
    const QString shearCell = samples.at(1);
    const QString session = folder.filePath(QStringLiteral("session.sv4"));
    QString shown;
    {
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        ASSERT_TRUE(Env::Import({dynamic, shearCell}));
        // Graphs > Create New Main Graph over both files.
        SetModalRunner([](QDialog& dialog) {
            auto* form = dynamic_cast<frmNewMainGraph*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return int(QDialog::Rejected);
            for (int i = 0; i < form->FileList()->topLevelItemCount(); ++i)
                form->FileList()->topLevelItem(i)->setCheckState(0, Qt::Checked);
            form->CreateButton()->click();
            return dialog.result();
        });
        test::Item(main, "mnuGraphsCreateMainGraph")->trigger();
        SetModalRunner({});
        // The shear-cell test's group tab closed, Yes.
        const std::shared_ptr<clsDataGroup> shearGroup = GroupWithFile(shearCell);
        ASSERT_NE(shearGroup, nullptr);
        KeyedTabStrip* tabs = main->DataGroupTabs();
        for (qint32 t = 2; t <= tabs->Count(); ++t) {
            tabs->Select(t);
            if (main->CurrentDataGroup() != shearGroup)
                continue;
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("following graph?"), vbYes);
            emit tabs->TabBar()->tabCloseRequested(t - 1);
            break;
        }
        ASSERT_EQ(GroupWithFile(shearCell), nullptr);
        shown = UserTablesShown(main);
        QString path = session;
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        App().Session_Dirty(false);
    }
    // The shear-cell test's row: its results, which no series of the group
    // worked out, read "n/a" in error.
    const QStringList lines = shown.split(u'\n');
    QStringList headers;
    QString shearRow;
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'|');
        if (parts.size() == 3 && parts[0].startsWith(QLatin1String("0,")))
            headers << parts[1];
        if (parts.size() == 3 && parts[1] == QStringLiteral("shear-cell_0"))
            shearRow = parts[0].section(u',', 0, 0);
    }
    ASSERT_FALSE(shearRow.isEmpty()) << shown.toStdString();
    qint32 results = 0;
    for (qint32 c = 0; c < headers.size(); ++c) {
        if (!headers[c].startsWith(QLatin1String("Cohesion")) && !headers[c].startsWith(QLatin1String("AIF")))
            continue;
        ++results;
        EXPECT_TRUE(lines.contains(QStringLiteral("%1,%2|n/a|1").arg(shearRow).arg(c))) << shown.toStdString();
    }
    EXPECT_EQ(results, 2) << shown.toStdString();
    Env fresh;
    frmMain* main = fresh.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);
    ASSERT_TRUE(main->LoadSession(session));
    EXPECT_EQ(shown.toStdString(), UserTablesShown(main).toStdString());
}

} // namespace pages_fresh_test
