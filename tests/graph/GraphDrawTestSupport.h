#pragma once
#include "drawing/IPageObject.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace sorvala::test {

// A data group for drawing tests: no points of its own, a name, a canvas it
// answers when asked, and the graphs that subscribed to it.
class DrawTestGroup : public IGraphDataGroup {
public:
    QString Name;
    ctrlGCanvas* Canvas = nullptr;
    std::shared_ptr<clsDataFileList> Files;
    std::vector<clsGraph*> Subscribers;
    mutable qint32 CanvasRequests = 0;
    // Set to hand out a point list; each read is counted (a rebuild reads it).
    std::shared_ptr<clsDataPointList> Points;
    mutable qint32 PointListReads = 0;

    std::shared_ptr<clsDataPointList> DataPointList() const override
    {
        ++PointListReads;
        return Points;
    }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return nullptr; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return Files; }
    const QString& DataGroupName() const override { return Name; }
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph* graph) override { Subscribers.push_back(graph); }
    void NewPointsAddedComplete_Unsubscribe(clsGraph* graph) override
    {
        std::erase(Subscribers, graph);
    }
    ctrlGCanvas* CtrlCanvas() const override
    {
        ++CanvasRequests;
        return Canvas;
    }
};

// The data-group object that holds a graph, owned by a DrawTestGroup.
class DrawTestOwner : public IGraphDataGroupObject {
public:
    DrawTestGroup* Group = nullptr;
    IGraphDataGroup* OwnerGraphDataGroup() const override { return Group; }
};

// A page object that writes its name into a shared log when it is drawn.
class LoggingPageObject : public IPageObject {
public:
    LoggingPageObject(QString name, QStringList* log, qint32 type = PageObjectType::Line)
        : m_Name(std::move(name)), m_Log(log), m_Type(type)
    {
    }
    qint32 ObjectType() const override { return m_Type; }
    bool Selected() const override { return false; }
    void Selected(bool) override {}
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return false; }
    bool CanBeAligned() const override { return false; }
    void DragStart(float&, float&, float&, float&, qint32&) override {}
    void DragMid(float&, float&, float&, float&) override {}
    void DragStop(float&, float&, float&, float&) override {}
    void Draw_Dragged(ctrlGCanvas&) override {}
    void Draw_Selected(ctrlGCanvas&) override {}
    bool MouseScroll(qint32&, QString&) override { return false; }
    void Draw(const DrawingContext& dc, float, ctrlGCanvas&) override
    {
        if (m_Log)
            m_Log->append(m_Name);
        if (OnDraw)
            OnDraw(dc);
    }
    // Runs inside Draw, after the name is logged.
    std::function<void(const DrawingContext&)> OnDraw;

private:
    QString m_Name;
    QStringList* m_Log;
    qint32 m_Type;
};

// A table page object that records what its graph asks of it.
class RecordingTable : public LoggingPageObject, public IGraphTable {
public:
    RecordingTable(QString name, QStringList* log) : LoggingPageObject(std::move(name), log, PageObjectType::Table) {}
    qint32 ObjectType() const override { return PageObjectType::Table; }
    void Init(clsGraph* graph) override { LinkedGraph = graph; }
    void CreateTableContent(clsGraph& graph, const std::shared_ptr<clsDataFileList>& dataFiles) override
    {
        ++Rebuilds;
        LastGraph = &graph;
        LastFiles = dataFiles;
    }
    void RequireGraphUpdate(bool value) override { RequireUpdate.push_back(value); }
    void TransposeAllowed(bool) override {}
    void AddDefaultColumns(clsGraph&) override {}
    void Excel_Export(bool wholeNumber) override { Exports.push_back(wholeNumber); }
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const override
    {
        pugi::xml_node node = parent.append_child(name.toUtf8().constData());
        node.append_attribute("Type") = "GraphTable";
        return node;
    }
    bool XML_Load(pugi::xml_node node, const QString&, QString& errorText) override
    {
        if (node)
            return true;
        errorText += QStringLiteral("no table element\n");
        return false;
    }

    qint32 Rebuilds = 0;
    clsGraph* LinkedGraph = nullptr;
    clsGraph* LastGraph = nullptr;
    std::shared_ptr<clsDataFileList> LastFiles;
    std::vector<bool> RequireUpdate;
    std::vector<bool> Exports;
};

} // namespace sorvala::test

#include "datafile/clsEqn.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"

namespace sorvala::test {

// Appends a point with these shifted means and deviations, already
// calculated (it has no data points of its own).
inline std::shared_ptr<clsSeriesPoint> AddValuePoint(clsSeries& series, float x, float y, float xStd = 0.0f,
                                                     float yStd = 0.0f)
{
    auto point = std::make_shared<clsSeriesPoint>();
    point->SetPointValuesX_Shifted(x, xStd);
    point->SetPointValuesY_Shifted(y, yStd);
    point->Dirty(false);
    series.AppendPoint(point);
    return point;
}

// A data point whose equation is in error: a value nobody worked out, "n/a"
// in a table.
inline std::shared_ptr<clsDataPoint> MissingValue()
{
    auto equation = std::make_shared<clsEqn>();
    equation->SetSingleVal(0.0f, QStringLiteral("Index"), QString(), QString(), nullptr);
    equation->InError(true);
    auto dataPoint = std::make_shared<clsDataPoint>();
    dataPoint->DataPointValueType(clsDataPoint::KindEquation);
    dataPoint->Equation(equation);
    return dataPoint;
}

// Appends a point whose only value is one nobody worked out: it has no place
// on a graph (PointPlot_Available is false once it is worked out).
inline std::shared_ptr<clsSeriesPoint> AddMissingPoint(clsSeries& series)
{
    auto point = std::make_shared<clsSeriesPoint>();
    point->SeriesPointType(clsSeriesPoint::TypeNormal);
    series.AppendPoint(point);
    point->AddDataPoint(MissingValue());
    return point;
}

} // namespace sorvala::test
