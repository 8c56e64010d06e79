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
#include "dialogs/frmManageData.h"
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
#include "support/SampleFiles.h"
#include "support/TestResponders.h"
#include "support/TextFit.h"
#include "ui/UiFakePickers.h"

#include <QApplication>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

class TextsFit : public GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        ASSERT_TRUE(App().Opts().Options_Load());
        SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
        windows = std::make_shared<RecordingWindows>();
        App().SetWindows(windows);
        QList<std::pair<QString, DataFileBuilder>> files;
        for (const SampleFile& sample : SampleFiles())
            files.append({sample.FileName.section(u'.', 0, 0), sample.Builder});
        Import(files);
        // Each dialog the program opens is measured as shown, then closed.
        modal.script = [this](QDialog& dialog) {
            Measure(dialog);
            dialog.reject();
        };
    }
    void TearDown() override
    {
        App().SetWindows(nullptr);
        SetGraphDialogs(nullptr);
        GroupSession::TearDown();
    }

public:
    void Measure(QWidget& window)
    {
        window.show();
        QApplication::processEvents();
        ++measured;
        const QList<CutText> cuts = CutTexts(window);
        EXPECT_TRUE(cuts.isEmpty()) << window.objectName().toStdString() << DescribeCuts(cuts);
        window.hide();
    }

    // The main graph of the first group of an analysis type.
    std::shared_ptr<clsGraph> MainGraphOfType(qint32 analysisType)
    {
        for (const auto& group : App().DataGroupList()->DataGroupCollection())
            if (group->AnalysisTypeID() == analysisType && group->Object(0))
                return group->Object(0)->Graph();
        return nullptr;
    }
    QList<std::shared_ptr<clsDataGroup>> Groups() const
    {
        QList<std::shared_ptr<clsDataGroup>> groups;
        for (const auto& group : App().DataGroupList()->DataGroupCollection())
            groups.append(group);
        return groups;
    }

protected:
    ModalScript modal;
    ScopedMessageBoxResponder boxes;
    ScopedFakePickers pickers;
    std::shared_ptr<RecordingWindows> windows;
    int measured = 0;
};

struct Opening {
    const char* dialog;
    std::function<void(TextsFit&)> open;
};

} // namespace

TEST_F(TextsFit, EveryDialogsTextsFitTheirPlacesInEachLanguage)
{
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
             if (graph.GraphLegends())
                 frmOptLegends::EditProperties(*graph.GraphLegends(), nullptr);
         })},
        {"frmNewMainGraph", [](TextsFit&) {
             qint32 type = 0;
             QString name;
             std::shared_ptr<clsStringList> uids;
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
        {"frmPassword", [](TextsFit& fixture) {
             frmPassword form;
             fixture.Measure(form);
         }},
    };
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        for (const Opening& opening : openings) {
            SCOPED_TRACE(opening.dialog);
            measured = 0;
            opening.open(*this);
            EXPECT_GT(measured, 0) << "nothing was shown";
        }
    }
}
