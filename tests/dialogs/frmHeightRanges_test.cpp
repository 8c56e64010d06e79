// The height ranges dialog over the steps of a builder file: the band it opens
// on, what OK and Cancel leave in the graph, the stream pair check and the
// layout of its buttons.
#include "DataDialogsTestSupport.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "dialogs/frmHeightRanges.h"
#include "datagroup/clsDataGroupObject.h"
#include "graph/clsGraph.h"
#include "model/DataGroupTestSupport.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "rawdata/ctrlRawDataWidget.h"

#include <QPushButton>
#include <pugixml.hpp>

#include <cstring>
#include <sstream>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// The graph's whole saved state is serialised as raw XML bytes, so comparing two calls catches any
// change, not only the height limits.
QByteArray GraphXml(const clsGraph& graph)
{
    pugi::xml_document document;
    graph.XML_Save(document, QStringLiteral("Graph"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Compares floats bit for bit, so a restored limit must be exactly the value stored, not merely
// close to it as EXPECT_FLOAT_EQ would allow.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class HeightRanges : public GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        // Two traverses: heights 99.0 down to 10.0 mm, and 50.0 down to 1.2 mm.
        DataFileBuilder b(31);
        // The fixture imports one file with two traverse steps, keeps its two data-set points, and
        // takes the graph of the group's first object. It installs widget dialogs so EditHRanges
        // opens frmHeightRanges under the ModalScript.
        b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Band.tzs");
        const float ranges[][2] = {{99.0f, 10.0f}, {50.0f, 1.2f}};
        qint16 number = 1;
        for (const auto& range : ranges) {
            auto ds = DataFileBuilder::DataSet::Traverse(0, 12, range[0], range[1]);
            ds.DSNumber = number++;
            ds.AutoImportFlag = 1;
            b.AppendDataSet(ds);
        }
        Import({{QStringLiteral("band"), b}});
        // Only data-set points are kept; the assert checks one per traverse.
        for (const auto& point : App().DataPointList()->Collection()) {
            if (point->DataPointValueType() == clsDataPoint::KindDataSet)
                points.Add(point);
        }
        ASSERT_EQ(points.Count(), 2);
        // The group's main graph plots both steps; the dialog is reached through it.
        graph = Group(0)->Object(0)->Graph();
        ASSERT_NE(graph, nullptr);
        SetGraphDialogs(std::make_shared<GraphDialogsWidgets>());
        SetLimits(5, -1.0f, -1.0f);
    }
    void TearDown() override
    {
        SetGraphDialogs(nullptr);
        GroupSession::TearDown();
    }
    // A Y value and its stored limits, with no change flagged.
    void SetLimits(qint32 yBy, float min, float max)
    {
        // Both change flags are cleared after the limits are written, so each case starts
        // unflagged and Cancel's restore can be compared against a known state.
        graph->SetYBy(yBy, QString());
        graph->HMin(min);
        graph->HMax(max);
        graph->SetupChanged(3, false);
        graph->SetupChanged(12, false);
    }
    // EditHRanges returns true on OK. It returns false on Cancel, on the close box, and when no
    // dialog opens.
    bool Edit() { return graph->EditHRanges(); }

    KeyedCollection<clsDataPoint> points;
    std::shared_ptr<clsGraph> graph;
    ModalScript modal;
};

} // namespace

TEST_F(HeightRanges, TheBandAtOpeningAndWhatOKStores)
{
    struct Case {
        const char* name;
        qint32 yBy;
        float min, max;        // stored at opening
        float viewMin, viewMax; // the band the view opens on
        float newMin, newMax;   // moved by the user; NaN: left alone
        float storedMin, storedMax;
    };
    const float same = std::numeric_limits<float>::quiet_NaN();
    // The view shows stored values times 1000: 0.02 and 0.08 open as 20 and 80, and a band moved
    // to 30..60 stores 0.03..0.06. Limits of -1 or two equal limits count as unset. The dialog
    // then opens on 2..100 over data spanning 1.2..99, and OK stores 0.002 and 0.1 even though
    // nothing was moved.
    const Case cases[] = {
        {"stored metres", 5, 0.02f, 0.08f, 20.0f, 80.0f, same, same, 0.02f, 0.08f},
        {"unset, snapped", 5, -1.0f, -1.0f, 2.0f, 100.0f, same, same, 0.002f, 0.1f},
        {"equal limits count as unset", 7, 0.05f, 0.05f, 2.0f, 100.0f, same, same, 0.002f, 0.1f},
        {"moved band", 2, 0.02f, 0.08f, 20.0f, 80.0f, 30.0f, 60.0f, 0.03f, 0.06f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLimits(c.yBy, c.min, c.max);
        float openMin = 0, openMax = 0, graphMin = 0, graphMax = 0;
        // Inside the dialog the graph itself holds the view-unit band. It returns to stored units
        // only when OK is pressed.
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmHeightRanges&>(d);
            ASSERT_NE(form.RawData(), nullptr);
            openMin = form.RawData()->HMin();
            openMax = form.RawData()->HMax();
            // While open the graph holds the band in view units.
            graphMin = graph->HMin();
            graphMax = graph->HMax();
            EXPECT_EQ(form.View()->RawData(), form.RawData());
            EXPECT_EQ(form.RawData()->Graph(), graph);
            if (!std::isnan(c.newMin)) {
                form.RawData()->HMin(c.newMin);
                form.RawData()->HMax(c.newMax);
            }
            Press(d, "cmdOK");
        };
        EXPECT_TRUE(Edit());
        EXPECT_FLOAT_EQ(openMin, c.viewMin);
        EXPECT_FLOAT_EQ(openMax, c.viewMax);
        EXPECT_FLOAT_EQ(graphMin, c.viewMin);
        EXPECT_FLOAT_EQ(graphMax, c.viewMax);
        EXPECT_FLOAT_EQ(graph->HMin(), c.storedMin);
        EXPECT_FLOAT_EQ(graph->HMax(), c.storedMax);
    }
}

TEST_F(HeightRanges, ATimeBasedValueStoresWhatTheViewShows)
{
    SetLimits(11, 2.5f, 7.5f);
    float openMin = 0;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmHeightRanges&>(d);
        // For this Y value the stored and view units are equal, so 2.5 opens as 2.5 and a maximum
        // of 9 is stored as 9.
        EXPECT_FLOAT_EQ(form.StoredPerView(), 1.0f);
        openMin = form.RawData()->HMin();
        form.RawData()->HMax(9.0f);
        Press(d, "cmdOK");
    };
    EXPECT_TRUE(Edit());
    EXPECT_FLOAT_EQ(openMin, 2.5f);
    EXPECT_FLOAT_EQ(graph->HMax(), 9.0f);
}

TEST_F(HeightRanges, CancelPutsBackTheLimitsTheirFlagsAndTheSavedGraph)
{
    struct Case {
        const char* name;
        float min, max;
        bool flagged; // flags 3 and 12 set before opening
    };
    const Case cases[] = {{"unset", -1.0f, -1.0f, false}, {"set", 0.02f, 0.08f, false}, {"flagged", 0.01f, 0.09f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLimits(5, c.min, c.max);
        graph->SetupChanged(3, c.flagged);
        graph->SetupChanged(12, c.flagged);
        const QByteArray saved = GraphXml(*graph);
        // Cancel and the close box must both put back the limits bit for bit, the two change
        // flags, and the graph's whole XML. Moving the minimum to 33 must leave no trace.
        for (const char* close : {"cmdCancel", "close box"}) {
            SCOPED_TRACE(close);
            modal.script = [&](QDialog& d) {
                auto& form = static_cast<frmHeightRanges&>(d);
                form.RawData()->HMin(33.0f);
                if (std::string(close) == "cmdCancel")
                    Press(d, "cmdCancel");
                else
                    d.close();
            };
            EXPECT_FALSE(Edit());
            EXPECT_TRUE(SameBits(graph->HMin(), c.min));
            EXPECT_TRUE(SameBits(graph->HMax(), c.max));
            EXPECT_EQ(graph->SetupChanged(3), c.flagged);
            EXPECT_EQ(graph->SetupChanged(12), c.flagged);
            EXPECT_EQ(GraphXml(*graph), saved);
        }
    }
}

TEST_F(HeightRanges, AValueWithoutAStreamPairShowsNothing)
{
    // These Y values have no stream pair, so Edit returns false, no dialog opens and the graph's
    // XML is unchanged.
    for (qint32 yBy : {0, 1, 14}) {
        SCOPED_TRACE(yBy);
        SetLimits(yBy, -1.0f, -1.0f);
        const QByteArray saved = GraphXml(*graph);
        EXPECT_FALSE(Edit());
        EXPECT_EQ(modal.opened, 0);
        EXPECT_EQ(GraphXml(*graph), saved);
    }
}

TEST_F(HeightRanges, ExtentsOverTheSteps)
{
    KeyedCollection<clsDataSet> steps;
    float lo = -5, hi = -5;
    // An empty step list overwrites both outputs with 0, replacing the -5 they started at.
    frmHeightRanges::RangeExtent(steps, 3, lo, hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 0.0f);
    for (const auto& point : points)
        steps.Add(point->DataSet());
    // Over both steps the extent is the lowest minimum and the highest maximum of any step: 1.2
    // from the second traverse and 99 from the first.
    frmHeightRanges::RangeExtent(steps, 3, lo, hi);
    EXPECT_NEAR(lo, 1.2f, 0.01f);
    EXPECT_NEAR(hi, 99.0f, 0.01f);
}

TEST_F(HeightRanges, ButtonsStayBottomRightThreePixelsApartAndThePicture)
{
    SetLimits(5, 0.02f, 0.08f);
    // The title is still expected in English under this language id. The global is set back at the
    // end of the test.
    gCurrentLanguageId = 1031;
    QString title;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmHeightRanges&>(d);
        title = d.windowTitle();
        SavePicture(d, QStringLiteral("dlg-heightranges-de"));
        // One graph of torque over height, with the band of the stored limits.
        ASSERT_EQ(form.View()->LoadedGraphCount(), 1);
        ctrlRawDataWidget* shown = form.View()->Graph(0);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_GT(shown->width(), 300);
        EXPECT_TRUE(shown->RawData().QGraphMain()->IsHRange());
        // The stored limits 0.02 and 0.08 appear on the one loaded graph as a band from 20 to 80.
        EXPECT_FLOAT_EQ(shown->RawData().QGraphMain()->HMin(), 20.0f);
        EXPECT_FLOAT_EQ(shown->RawData().QGraphMain()->HMax(), 80.0f);
        for (const QSize size : {QSize(700, 500), QSize(1000, 420), QSize(420, 800)}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            form.resize(size);
            QApplication::processEvents();
            const QRect container = form.Container()->geometry();
            const QRect ok = form.OKButton()->geometry();
            const QRect cancel = form.CancelButton()->geometry();
            EXPECT_EQ(container.topLeft(), QPoint(0, 0));
            EXPECT_EQ(container.width(), form.width());
            // The container fills the form above the buttons, with 3 pixels above and 3 below the
            // button row, hence the 6. Cancel sits 3 pixels in from the right edge, and OK sits 3
            // pixels left of Cancel, at the same height.
            EXPECT_EQ(container.height(), form.height() - ok.height() - 6);
            EXPECT_EQ(cancel.right() + 1, container.right() + 1 - 3);
            EXPECT_EQ(cancel.top(), container.bottom() + 1 + 3);
            EXPECT_EQ(ok.right() + 1 + 3, cancel.left());
            EXPECT_EQ(ok.top(), cancel.top());
            EXPECT_EQ(form.View()->geometry(), QRect(QPoint(0, 0), container.size()));
        }
        // Too small for the buttons: the layout degrades without failing.
        form.resize(10, 10);
        // At 10x10 there is no room for the buttons. The container height must still not go
        // negative.
        QApplication::processEvents();
        EXPECT_GE(form.Container()->height(), 0);
        Press(d, "cmdCancel");
    };
    EXPECT_FALSE(Edit());
    EXPECT_EQ(title, QStringLiteral("Modify Height Ranges"));
    gCurrentLanguageId = 9;
}
