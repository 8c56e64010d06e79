// Every dialog in each of the four languages, opened as the program opens it
// over a session of the sample files: no caption, label, button, drop-down or
// list text is wider (or, wrapped, taller) than the place its widget gives it.
#include "DataDialogsTestSupport.h"
#include "analyses/frmManageIndexGraphs.h"
#include "analyses/frmOptShearPlotting.h"
#include "app/RecordingWindows.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "app/frmSplash.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/IDataGroupIndexList.h"
#include "dialogs/frmDataFileViewer.h"
#include "dialogs/frmEditDFUserVars.h"
#include "dialogs/frmFileInformation.h"
#include "dialogs/frmManageData.h"
#include "dialogs/frmOptSeries.h"
#include "dialogs/frmOptTable.h"
#include "dialogs/frmPickColour.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "dialogs/frmVariables.h"
#include "dialogs/frmViewProgram.h"
#include "dialogs/frmOptLabel.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "drawing/clsAreaSg.h"
#include "graph/clsGraphLine.h"
#include "import/frmFileImportProgress.h"
#include "import/frmImportFiles.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "output/frmDataExport.h"
#include "output/frmPrinter.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "settings/LanguageSelect.h"
#include "settings/clsMRUList.h"
#include "tools/frmDebugObjects.h"
#include "tools/frmExperiment.h"
#include "tools/frmKXEditFileInfo.h"
#include "tools/frmUpdateSoftware.h"
#include "tools/frm_KX_ExploreXMLNode.h"
#include "tools/frm_KX_UpdateBeta.h"
#include "dialogs/frmManageLineGraph.h"
#include "dialogs/frmNewMainGraph.h"
#include "dialogs/frmOptChartTitle.h"
#include "dialogs/frmOptColourTables.h"
#include "dialogs/frmOptGraph.h"
#include "dialogs/frmOptLegends.h"
#include "dialogs/frmOptSeriesName.h"
#include "dialogs/frmOptXAxis.h"
#include "dialogs/frmOptYAxis.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmSeriesColours.h"
#include "dialogs/frmSeriesOrder.h"
#include "dialogs/frmUserComments.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "model/DataGroupTestSupport.h"
#include "output/frmImageType.h"
#include "output/frmPassword.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/SampleFiles.h"
#include "support/TestResponders.h"
#include "support/TextFit.h"
#include "ui/UiFakePickers.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTabBar>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Adds to the group session the options loaded, widget graph dialogs, recorded windows and a modal
// script that measures each dialog.
class TextsFit : public GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        // Loaded after the session's own SetUp, so every dialog reads stored options.
        ASSERT_TRUE(App().Opts().Options_Load());
        SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
        windows = std::make_shared<RecordingWindows>();
        App().SetWindows(windows);
        // Each dialog the program opens is measured as shown, then closed.
        modal.script = [this](QDialog& dialog) {
            Measure(dialog);
            dialog.reject();
        };
    }
    // A session of the sample files, made in the current language as a user's
    // session is.
    void ImportSamples()
    {
        // All three session lists are cleared before each import, so a second language does not
        // add to the first one's session.
        App().DataGroupList()->Master_ClearSession();
        App().DataPointList()->Master_ClearSession();
        App().DataFileList()->Master_ClearSession();
        QList<std::pair<QString, DataFileBuilder>> files;
        for (const SampleFile& sample : SampleFiles())
            files.append({sample.FileName.section(u'.', 0, 0), sample.Builder});
        Import(files);
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp, before the session's own teardown.
        App().SetWindows(nullptr);
        SetGraphDialogs(nullptr);
        GroupSession::TearDown();
    }

public:
    // Measures the window as shown, and again with each page of each of its
    // tab strips in front.
    void Measure(QWidget& window)
    {
        window.show();
        // Pending events are handled, so the layout and show events are done before texts are
        // measured.
        QApplication::processEvents();
        // Counted per window, so each opening can be checked to have shown something.
        ++measured;
        MeasureShown(window, QString());
        // Tab strips hidden within the window are skipped; so are the page already in front and
        // disabled pages.
        for (QTabBar* bar : window.findChildren<QTabBar*>()) {
            if (!bar->isVisibleTo(&window))
                continue;
            const int shown = bar->currentIndex();
            for (int page = 0; page < bar->count(); ++page) {
                if (page == shown || !bar->isTabEnabled(page))
                    continue;
                bar->setCurrentIndex(page);
                QApplication::processEvents();
                MeasureShown(window, bar->tabText(page));
            }
            // The page shown at first is put back in front before the window is hidden.
            bar->setCurrentIndex(shown);
        }
        window.hide();
    }

    // The path ends in '/', so a file name can be appended directly.
    QString Folder() const { return dir.path() + QLatin1Char('/'); }

private:
    void MeasureShown(QWidget& window, const QString& page)
    {
        SCOPED_TRACE(page.toStdString());
        // Any text wider or, when wrapped, taller than its widget fails the expectation, which
        // names the window and each cut text.
        const QList<CutText> cuts = CutTexts(window);
        EXPECT_TRUE(cuts.isEmpty()) << window.objectName().toStdString() << DescribeCuts(cuts);
        const QStringList untranslated = UntranslatedTexts(window);
        EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'\n').toStdString();
        // The German dialogs' pictures, to look at.
        if (gCurrentLanguageId == 1031) {
            const QString out = TestOutputDir() + QStringLiteral("/texts-de");
            ASSERT_TRUE(QDir().mkpath(out));
            // The counter makes each file name unique when one dialog is grabbed several times.
            ++pictures;
            EXPECT_TRUE(window.grab().save(QStringLiteral("%1/%2-%3.png").arg(out, window.objectName()).arg(pictures)));
        }
    }
    // Never reset, so numbering goes on across openings and both tests' languages.
    int pictures = 0;

public:

    // The main graph of the first group of an analysis type.
    std::shared_ptr<clsGraph> MainGraphOfType(qint32 analysisType)
    {
        // Returns the first group of that type with an object 0, or nullptr when there is none.
        for (const auto& group : App().DataGroupList()->DataGroupCollection())
            if (group->AnalysisTypeID() == analysisType && group->Object(0))
                return group->Object(0)->Graph();
        return nullptr;
    }
    QList<std::shared_ptr<clsDataGroup>> Groups() const
    {
        // A list of the group pointers, so openings can walk the groups without the collection.
        QList<std::shared_ptr<clsDataGroup>> groups;
        for (const auto& group : App().DataGroupList()->DataGroupCollection())
            groups.append(group);
        return groups;
    }

protected:
    // SetUp hands its script every dialog the program runs modally.
    ModalScript modal;
    // Message boxes are answered through this; the clipboard test tells it the one it expects.
    ScopedMessageBoxResponder boxes;
    ScopedFakePickers pickers;
    std::shared_ptr<RecordingWindows> windows;
    // Set to zero before each opening; after it, at least one window must have been measured.
    int measured = 0;
};

struct Opening {
    // Shown in the trace of any failure in this opening.
    const char* dialog;
    std::function<void(TextsFit&)> open;
};

} // namespace

TEST_F(TextsFit, EveryDialogsTextsFitTheirPlacesInEachLanguage)
{
    // Wraps an opener so it runs once per group, on the graph of its object 0; groups without an
    // object or graph are skipped.
    const auto everyGroupGraph = [](const std::function<void(clsDataGroup&, clsGraph&)>& open) {
        return [open](TextsFit& fixture) {
            for (const auto& group : fixture.Groups()) {
                SCOPED_TRACE(group->DataGroupName().toStdString());
                if (group->Object(0) && group->Object(0)->Graph())
                    open(*group, *group->Object(0)->Graph());
            }
        };
    };
    const Opening openings[] = {
        {"frmManageLineGraph", everyGroupGraph([](clsDataGroup&, clsGraph& graph) {
             frmManageLineGraph::ManageGraph(graph, nullptr);
         })},
        {"frmManageData", everyGroupGraph([](clsDataGroup& group, clsGraph& graph) {
             frmManageData::ManageData(&group, graph, nullptr);
         })},
        {"frmOptGraph", everyGroupGraph([](clsDataGroup&, clsGraph& graph) { frmOptGraph::EditGraph(graph, nullptr); })},
        {"frmOptXAxis", everyGroupGraph([](clsDataGroup&, clsGraph& graph) {
             frmOptXAxis::EditProperties(graph, nullptr);
         })},
        {"frmOptYAxis", everyGroupGraph([](clsDataGroup&, clsGraph& graph) {
             frmOptYAxis::EditProperties(graph, nullptr);
         })},
        {"frmOptChartTitle", everyGroupGraph([](clsDataGroup&, clsGraph& graph) {
             frmOptChartTitle::EditLabel(graph, nullptr);
         })},
        {"frmOptLegends", everyGroupGraph([](clsDataGroup&, clsGraph& graph) {
             // Legends are optional on a graph; a graph without them is skipped.
             if (graph.GraphLegends())
                 frmOptLegends::EditProperties(*graph.GraphLegends(), nullptr);
         })},
        {"frmNewMainGraph", [](TextsFit&) {
             qint32 type = 0;
             QString name;
             std::shared_ptr<clsStringList> uids;
             // Opened with no type, name or IDs set, as for a new graph.
             frmNewMainGraph::CreateNewMainGraph(type, name, uids);
         }},
        {"frmOptSeriesName", [](TextsFit&) {
             clsStringList parts;
             parts.AddStr(QStringLiteral("1"));
             frmOptSeriesName::EditNames(parts);
         }},
        {"frmSeriesOrder", [](TextsFit&) {
             clsStringList order;
             order.AddStr(QStringLiteral("Lot A"));
             order.AddStr(QStringLiteral("Lot B"));
             frmSeriesOrder::ChangeSeriesOrder(order);
         }},
        {"frmUserComments", [](TextsFit&) {
             QString comment = QStringLiteral("A comment");
             frmUserComments::EditComment(comment);
         }},
        {"frmSeriesColours", [](TextsFit&) { frmSeriesColours::EditSeriesColours(); }},
        {"frmOptions", [](TextsFit& fixture) {
             frmOptions form;
             form.InitControls();
             form.LoadOptions();
             // Each page is put in front before measuring, and Measure also walks the tab strips,
             // so pages are measured more than once.
             for (int page = 0; page < form.Tabs()->count(); ++page) {
                 form.Tabs()->setCurrentIndex(page);
                 fixture.Measure(form);
             }
         }},
        {"frmOptShearPlotting", [](TextsFit& fixture) {
             frmOptShearPlotting form;
             fixture.Measure(form);
         }},
        {"frmImageType", [](TextsFit& fixture) {
             frmImageType form;
             fixture.Measure(form);
         }},
        {"frmPassword", [](TextsFit&) {
             frmPassword form;
             QString password;
             form.GetPassword(QStringLiteral("Sheet password"), password, false);
         }},
        {"frmOptSeries", everyGroupGraph([](clsDataGroup&, clsGraph& graph) {
             // The series dialog needs a series, so graphs without one are skipped.
             if (graph.SeriesList().count() > 0)
                 frmOptSeries::ShowOptions(graph, graph.SeriesList(), *graph.SeriesList().Series(0), nullptr, nullptr);
         })},
        {"frmOptTable", everyGroupGraph([](clsDataGroup& group, clsGraph& graph) {
             auto table = std::make_shared<clsGraphTable>();
             table->Init(&graph);
             table->TableConfig()->GroupRowsByGraphSeries(true);
             // A series-name column (kind 1, ID 0) with rows grouped by series, so the table
             // dialog opens with a configured column.
             table->TableConfig()->AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0.0F, 0, -1,
                                             QString());
             frmOptTable::EditTable(graph, group.DataFileList(), *table, false, nullptr);
         })},
        {"frmOptLine", [](TextsFit&) {
             clsGraphLine line;
             GraphDialogs()->EditLine(line);
         }},
        {"frmOptLabel", everyGroupGraph([](clsDataGroup&, clsGraph&) {
             auto label = std::make_shared<clsGraphLabel>();
             // The label is given an area on the page before its dialog opens.
             label->AreaPage()->SetValues(30.0F, 40.0F, 24.0F, 9.0F);
             frmOptLabel::EditLabel(*label, nullptr);
         })},
        {"frmHeightRanges", everyGroupGraph([](clsDataGroup&, clsGraph& graph) {
             // Heights by Y: the band of the group's steps.
             const qint32 yBy = graph.YBy();
             const QString yName = graph.YByStr();
             // YBy is set to 5 with no name while the height ranges are edited, then put back, so
             // later openings see the graph as imported.
             graph.SetYBy(5, QString());
             graph.EditHRanges();
             graph.SetYBy(yBy, yName);
         })},
        {"frmManageIndexGraphs", [](TextsFit& fixture) {
             for (const auto& group : fixture.Groups()) {
                 const auto list = group->GetIndexList();
                 // Only groups whose list is an index list open this dialog.
                 if (list && list->AsIndexList())
                     frmManageIndexGraphs::CreateIndexGraphs(*list->AsIndexList(), false, false);
             }
         }},
        {"frmEditDFUserVars", [](TextsFit&) {
             frmEditDFUserVars::EditDFUserVariables(App().DataFileList()->DataFilesCollection());
         }},
        {"InputBox", [](TextsFit&) {
             // The user-variable editor's column rename, in the toolkit's box.
             InstallWidgetDialogServices();
             QString answer;
             InputBox(QStringLiteral("Enter the User Variable Name"), App().ApplicationTitle(),
                      QStringLiteral("Value 1"), answer);
             InstallStrictResponders();
         }},
        {"frmOptColourTables", [](TextsFit&) {
             // A colour table of the series' material with a few values.
             constexpr qint32 kMaterialBy = 8;
             // Without a series colour list in the options, Master_ClearSession runs first, before
             // the table is asked for.
             if (!App().Opts().SeriesColourList())
                 App().Opts().Master_ClearSession();
             std::shared_ptr<clsStringList> table;
             ASSERT_TRUE(App().Opts().GetSeriesColourTable(kMaterialBy, table));
             // Asking for an index of each value puts the two material names in the table.
             for (const char* value : {"Lactose", "Microcrystalline cellulose"})
                 App().Opts().GetSeriesColourIndex(kMaterialBy, QString::fromLatin1(value));
             frmOptColourTables::EditColourTable(kMaterialBy, true);
         }},
        {"frmFileInformation", [](TextsFit&) {
             // One dialog per data file of the session.
             for (const auto& file : App().DataFileList()->DataFilesCollection()) {
                 frmFileInformation form;
                 form.ShowFileInfo(file);
             }
         }},
        {"frmViewProgram", [](TextsFit&) {
             frmViewProgram form;
             form.ViewProgram(*App().DataFileList()->DataFilesCollection().Item(1));
         }},
        {"frmDataFileViewer", [](TextsFit& fixture) {
             frmDataFileViewer form;
             fixture.Measure(form);
         }},
        {"frmVariables", everyGroupGraph([](clsDataGroup& group, clsGraph&) {
             // As a Y value drop-down opens it over the group's main graph.
             frmVariables form;
             QString name = QStringLiteral("Y Axis Value");
             qint32 type = 2;
             qint32 location = 1;
             qint32 id = 0;
             QString text;
             bool none = false;
             std::shared_ptr<clsGraph> graph = group.Object(0)->Graph();
             // Type, location, id and text are passed for the dialog to fill in; the graph is the
             // group's main graph.
             form.GetVariable(name, type, location, id, text, nullptr, none, graph);
         })},
        {"frmPickColour", [](TextsFit&) {
             // As the pickers open it: on a brush with its three pages, on a
             // brush without gradients, and on a pen with line ends.
             for (const bool gradients : {true, false}) {
                 frmPickColour form;
                 auto brush = std::make_shared<clsGDIBrush>();
                 brush->ShowGradients(gradients);
                 form.EditBrush(brush, nullptr);
             }
             frmPickColour form;
             auto pen = std::make_shared<clsGDIPen>();
             pen->AllowArrows(true);
             form.EditPen(pen, nullptr);
         }},
        {"frmDataExport", [](TextsFit&) {
             frmDataExport form{QString()};
             form.ExportData();
         }},
        {"frmPrinter", [](TextsFit&) {
             clsApplicationOptions& options = App().Opts();
             clsPrinterChooser::Host host;
             // A host with no printers and no current printer, so the dialog does not depend on
             // the machine's printers.
             host.Printers = [] { return QList<PrinterEntry>{}; };
             host.CurrentPrinter = [] { return QString(); };
             host.SetCurrentPrinter = [](const QString&) { return true; };
             frmPrinter form(options, host);
             QString name;
             form.DoPrint(name);
         }},
        {"frmFileImportProgress", [](TextsFit& fixture) {
             frmFileImportProgress form;
             fixture.Measure(form);
         }},
        {"frmImportFiles", [](TextsFit& fixture) {
             ImportDialogHost host;
             host.sessions = std::make_shared<clsMRUList>();
             host.nearestFolder = [](const QString& path) { return path; };
             host.desktopFolder = [&fixture] { return fixture.Folder(); };
             host.documentsFolder = [&fixture] { return fixture.Folder(); };
             // A fixed date, so texts built from today are the same in every run.
             host.today = [] { return QDate(2023, 3, 15); };
             frmImportFiles form(host);
             std::shared_ptr<clsStringList> imports;
             std::shared_ptr<clsStringList> removals;
             QString session;
             form.GetFiles(imports, removals, session);
         }},
        {"frmDebugObjects", [](TextsFit& fixture) {
             frmDebugObjects form(nullptr, 60000);
             fixture.Measure(form);
         }},
        {"frmExperiment", [](TextsFit& fixture) {
             frmExperiment form;
             fixture.Measure(form);
         }},
        {"frmKXEditFileInfo", [](TextsFit& fixture) {
             frmKXEditFileInfo form;
             fixture.Measure(form);
         }},
        {"frmUpdateSoftware", [](TextsFit& fixture) {
             frmUpdateSoftware form;
             fixture.Measure(form);
         }},
        {"frm_KX_ExploreXMLNode", [](TextsFit& fixture) {
             frm_KX_ExploreXMLNode form;
             fixture.Measure(form);
         }},
        {"frm_KX_UpdateBeta", [](TextsFit& fixture) {
             frm_KX_UpdateBeta form;
             fixture.Measure(form);
         }},
        {"frmSplash", [](TextsFit& fixture) {
             frmSplash form;
             fixture.Measure(form);
         }},
        {"LanguageSelect", [](TextsFit& fixture) {
             LanguageSelect form;
             fixture.Measure(form);
         }},
    };
    // The language is set before importing, so the session's texts are made in that language.
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        ImportSamples();
        for (const Opening& opening : openings) {
            SCOPED_TRACE(opening.dialog);
            measured = 0;
            opening.open(*this);
            // Fails an opening that showed no window at all, such as one skipped in every group.
            EXPECT_GT(measured, 0) << "nothing was shown";
        }
    }
}

// A table added to each group's graph, as the graph's menu adds one with its
// default columns, copies to the clipboard with every column as wide as its
// texts, in each language.
TEST_F(TextsFit, EveryGroupsPageTableCopiesWithItsTextsWhole)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        ImportSamples();
        int copied = 0;
        for (const auto& group : Groups()) {
            SCOPED_TRACE(group->DataGroupName().toStdString());
            // Groups without an object 0 or a graph are skipped.
            const std::shared_ptr<clsGraph> graph = group->Object(0) ? group->Object(0)->Graph() : nullptr;
            if (!graph)
                continue;
            clsGraphTable table;
            table.TransposeAllowed(true);
            table.Init(graph.get());
            // Columns as the graph's menu adds them by default.
            table.AddDefaultColumns(*graph);
            // A table without content is not copied.
            if (!table.EnsureContent())
                continue;
            // Copying shows a message box; it is expected with this text and answered OK.
            boxes->Expect(GetLangString(2227, "The table has been copied"), vbOK);
            table.ExportToClipboard();
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            ASSERT_NE(data, nullptr);
            std::vector<QString> texts;
            // Every cell's text, row by row, to be found whole in the RTF.
            for (qint32 r = 0; r < table.CellRows(); ++r)
                for (qint32 c = 0; c < table.CellCols(); ++c)
                    texts.push_back(table.Cell(r, c)->Text()->TextValue());
            // The RTF on the clipboard is read as Latin-1 and checked against the cell texts for
            // cut columns.
            const QList<CutText> cuts = RtfTableCuts(QString::fromLatin1(data->data(QStringLiteral("text/rtf"))), texts,
                                                     table.CellRows(), table.CellCols());
            EXPECT_TRUE(cuts.isEmpty()) << table.CellCols() << " columns" << DescribeCuts(cuts);
            ++copied;
        }
        // More than one group must have copied a table in each language.
        EXPECT_GT(copied, 1);
    }
}
