#pragma once
// A raw-data graph over builder files: steps whose X, Y1 and Y2 streams hold
// the values a test gives, a fake window that records the overview and answers
// the menus, the application's windows recording the tool tip, and a key state
// the test holds keys in.
#include "RawDataTestSupport.h"
#include "app/RecordingWindows.h"
#include "datafile/clsDataStream.h"
#include "platform/clsKeyStateTracker.h"
#include "rawdata/clsRangeSg.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"

#include <QSet>
#include <vector>

namespace sorvala::test {

// The stream types the curves are written into (their columns in a sample).
constexpr qint32 kGraphVarX = 2;
constexpr qint32 kGraphVarY1 = 4;
constexpr qint32 kGraphVarY2 = 1;

struct GraphCurve {
    std::vector<float> X;
    std::vector<float> Y1;
    std::vector<float> Y2; // empty: all 0
    std::vector<float> Torque; // empty: all 0
    qint16 DSType = 0;
};

// One builder step of the curve's samples.
inline DataFileBuilder::DataSet GraphStep(const GraphCurve& c, qint16 number)
{
    DataFileBuilder::DataSet ds;
    ds.DSType = c.DSType;
    ds.DSNumber = number;
    ds.DSTypeNumber = number;
    ds.MSTimeElapsed = static_cast<qint32>(c.X.size()) * 100;
    for (size_t i = 0; i < c.X.size(); ++i) {
        std::array<float, 10> s{};
        s[0] = static_cast<float>(i * 100);
        s[kGraphVarX] = c.X[i];
        s[kGraphVarY1] = c.Y1[i];
        s[kGraphVarY2] = c.Y2.empty() ? 0.0f : c.Y2[i];
        s[5] = c.Torque.empty() ? 0.0f : c.Torque[i];
        ds.Samples.append(s);
    }
    return ds;
}

inline DataFileBuilder GraphFile(const std::vector<GraphCurve>& curves)
{
    DataFileBuilder b(31);
    b.header().OriginalProgramTypeID = 16;
    qint16 n = 0;
    for (const GraphCurve& c : curves)
        b.AppendDataSet(GraphStep(c, ++n));
    return b;
}

// A straight run of n samples from (x0, y0) to (x1, y1).
inline GraphCurve Line(qint32 n, float x0, float y0, float x1, float y1)
{
    GraphCurve c;
    for (qint32 i = 0; i < n; ++i) {
        const float f = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        c.X.push_back(x0 + (x1 - x0) * f);
        c.Y1.push_back(y0 + (y1 - y0) * f);
    }
    return c;
}

// The key state a test holds keys in.
class HeldKeys : public IKeyState {
public:
    QSet<qint32> Down;
    bool IsKeyDown(qint32 virtualKey) const override { return Down.contains(virtualKey); }
};

// The application's windows: the tool tip recorded.
class GraphWindows : public RecordingWindows {
public:
    void ToolTipShow_Data(const QList<std::shared_ptr<clsSeriesPoint>>&, qint32, qint32, qint32, float,
                          float) override
    {
        calls << QStringLiteral("ToolTipShow_Data");
    }
    bool PrinterDoPrint(QString&) override { return false; }
};

// The graph's window: records the overview's state and the menus shown, and
// answers each menu with the next queued item name (empty: nothing chosen).
class FakeRawDataView : public IRawDataGraphView {
public:
    QList<RawDataMenu> Menus;
    QStringList Answers;
    QList<bool> OverviewCalls;
    qint32 Raises = 0;
    QPoint ViewToGlobal(const QPoint& point) const override { return point + QPoint(1000, 500); }
    void OverviewVisible(bool visible) override { OverviewCalls << visible; }
    void RaiseOverview() override { ++Raises; }
    bool PopupMenu(const RawDataMenu& menu, const QPoint&, RawDataMenuChoice& choice) override
    {
        Menus << menu;
        if (Answers.isEmpty()) {
            ADD_FAILURE() << "A menu was shown that the test does not answer: " << menu.Name.toStdString();
            return false;
        }
        const QString answer = Answers.takeFirst();
        if (answer.isEmpty())
            return false;
        const qint32 open = answer.indexOf(QLatin1Char('('));
        choice.Name = open < 0 ? answer : answer.left(open);
        choice.Element = open < 0 ? 0 : answer.mid(open + 1).chopped(1).toInt();
        const RawDataMenuItem* item = menu.Find(choice.Name, choice.Element);
        if (!item || !item->Visible || !item->Enabled || item->Separator) {
            ADD_FAILURE() << "The menu item cannot be chosen: " << answer.toStdString();
            return false;
        }
        return true;
    }
};

// The events of a graph as values (its arguments are references, which a
// signal spy cannot keep).
struct GraphEvents {
    struct Highlight {
        QString Tag;
        float X = 0.0f;
        qint32 Click = 0;
    };
    QList<std::pair<float, float>> Ranges;
    QList<Highlight> Highlights;
    QStringList ToolTipRequests;
    QList<qint32> XChanged;
    QList<qint32> Y1Changed;
    qint32 FullScale = 0;
    qint32 Moves = 0;
    void Attach(ctrlRawData& g)
    {
        QObject::connect(&g, &ctrlRawData::XRangeChanged, [this](float& a, float& b) { Ranges.append({a, b}); });
        QObject::connect(&g, &ctrlRawData::SeriesHighlighted, [this](QString& tag, float& x, qint32& click) {
            Highlights.append({tag, x, click});
        });
        QObject::connect(&g, &ctrlRawData::ToolTipRequest, [this](QString& tag) { ToolTipRequests << tag; });
        QObject::connect(&g, &ctrlRawData::XValueVariableChanged, [this](qint32& v) { XChanged << v; });
        QObject::connect(&g, &ctrlRawData::Y1ValueVariableChanged, [this](qint32& v) { Y1Changed << v; });
        QObject::connect(&g, &ctrlRawData::FullScaleAllGraphs, [this] { ++FullScale; });
        QObject::connect(&g, &ctrlRawData::GraphMouseMove, [this](float&, float&, float&, float&, float&) { ++Moves; });
    }
};

// A graph of 400 x 300 pixels over a model of the given files' steps, redraw
// allowed and drawn once, mouse input accepted at once.
class RawDataGraphSession : public RawDataSession {
protected:
    void SetUp() override
    {
        RawDataSession::SetUp();
        windows->ToolTipCreate();
        windows->calls.clear();
        App().SetWindows(windows);
        SetKeyStateSource(keys);
    }
    void TearDown() override
    {
        graph.reset();
        SetKeyStateSource(nullptr);
        App().SetWindows(nullptr);
        RawDataSession::TearDown();
    }

    // The model over the files' steps (all ticked) and a graph drawing it.
    void Build(const QList<std::shared_ptr<clsDataFile>>& files, bool secondary = false, bool draw = true)
    {
        model = std::make_shared<clsRawData>();
        qint32 hRange = 0;
        model->AddDataSets(StepsOf(files), hRange, 0.0f, 0.0f);
        model->VarX(kGraphVarX);
        model->VarY1(0, kGraphVarY1);
        model->VarY2(0, kGraphVarY2);
        model->SecondaryY(secondary);
        graph = std::make_unique<ctrlRawData>(&view);
        graph->QGraphMain()->SetClock([t = 0.0]() mutable { return t += 1.0; });
        graph->QGraphOverview()->SetClock([t = 0.0]() mutable { return t += 1.0; });
        graph->Resized(QSize(400, 300));
        graph->AssociateRanges(model, 0);
        graph->SetBasicConfig(secondary);
        events = GraphEvents();
        events.Attach(*graph);
        graph->DataSetDataChanged();
        if (draw) {
            graph->AllowRedraw(true);
            graph->Refresh();
        }
    }
    void Build(const std::vector<GraphCurve>& curves, bool secondary = false, bool draw = true)
    {
        Build(ImportFiles({{QStringLiteral("G"), GraphFile(curves)}}), secondary, draw);
    }
    std::shared_ptr<clsDataSet> Step(qint32 position) const { return model->CollDataSets_Selected()->Item(position); }

    // The tool-tip window's calls, without the hides.
    QStringList Shown() const
    {
        QStringList shown;
        for (const QString& call : windows->calls)
            if (call != QStringLiteral("ToolTipHide"))
                shown << call;
        return shown;
    }

    std::shared_ptr<GraphWindows> windows = std::make_shared<GraphWindows>();
    std::shared_ptr<HeldKeys> keys = std::make_shared<HeldKeys>();
    FakeRawDataView view;
    std::shared_ptr<clsRawData> model;
    std::unique_ptr<ctrlRawData> graph;
    GraphEvents events;
};

} // namespace sorvala::test
