#include "analyses/clsIndexList.h"

#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modCaptionText.h"
#include "foundation/modXML.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphText.h"
#include "settings/ISessionServices.h"
#include "settings/clsMRUList.h"

#include <algorithm>
#include <charconv>

namespace sorvala {

namespace {

std::shared_ptr<IDataGroupIndexList> makeIndexListForGroup()
{
    return std::make_shared<clsIndexList>();
}

// The data groups make their index lists through this maker.
const bool gIndexListMakerRegistered = (SetDataGroupIndexListMaker(&makeIndexListForGroup), true);

// "ILG_" and the position in six digits.
QString indexGraphElementName(qint32 position)
{
    return QStringLiteral("ILG_%1").arg(position, 6, 10, QLatin1Char('0'));
}

// A count attribute as a non-negative whole number; false for anything else.
bool parseGraphCount(const char* text, qint32& count)
{
    const char* end = text + std::char_traits<char>::length(text);
    qint32 value = 0;
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end || ptr == text || value < 0)
        return false;
    count = value;
    return true;
}

} // namespace

clsIndexList::clsIndexList() = default;

clsIndexList::~clsIndexList() = default;

std::shared_ptr<QVariantList> clsIndexList::SettingsCollection()
{
    if (!m_SettingsCollection)
        m_SettingsCollection = std::make_shared<QVariantList>();
    return m_SettingsCollection;
}

clsIndexList::GraphPtr clsIndexList::IndexGraph(qint32 index) const
{
    if (index < 0 || index >= IndexGraphCount())
        return nullptr;
    const GraphPtr& graph = m_Graphs.at(index);
    BringUpToDate(*graph);
    return graph;
}

QList<clsGraph*> clsIndexList::IndexGraphSettings() const
{
    QList<clsGraph*> graphs;
    graphs.reserve(m_Graphs.size());
    for (const GraphPtr& graph : m_Graphs) {
        if (graph)
            graphs.append(graph.get());
    }
    return graphs;
}

void clsIndexList::BringUpToDate(clsGraph& graph) const
{
    // Taken out first: whatever the rebuild reads finds the graph current.
    if (!m_OutOfDate.remove(&graph))
        return;
    // The bars read the results the main graph's series stored in the files:
    // a main graph not drawn since a setting changed still holds what it
    // worked out under the old one.
    if (m_MainGraph)
        m_MainGraph->ApplyPendingChanges();
    graph.HandleNewPoints(false);
    // Taken in: the next pass does not rebuild them again.
    graph.NewPointsHandled();
    // New series take their names and colours (their series' colours in the
    // main graph) now, as a drawing gives them: a graph saved or read while
    // off screen holds the colours it is drawn in.
    graph.ApplyPendingChanges();
}

bool clsIndexList::HoldsGraph(const clsGraph* graph) const
{
    return graph != nullptr
           && std::any_of(m_Graphs.cbegin(), m_Graphs.cend(), [graph](const GraphPtr& g) { return g.get() == graph; });
}

clsIndexList::GraphPtr clsIndexList::CurrentZoomedGraph() const
{
    if (m_ZoomIndex == -1)
        return nullptr;
    return IndexGraph(m_ZoomIndex);
}

clsIndexList::GraphPtr clsIndexList::OpenedGraph() const
{
    return m_CurrentMode == 0 ? nullptr : CurrentZoomedGraph();
}

void clsIndexList::SetCurrentMode(qint32& indexListMode, qint32& index)
{
    if (m_CurrentMode == indexListMode && m_ZoomIndex == index)
        return;
    m_CurrentMode = indexListMode;
    if (indexListMode == 0)
        index = -1;
    else if (indexListMode == 1)
        m_ZoomIndex = index;
}

bool clsIndexList::ParameterGraphExists(const QString& parameterName, const QString& /*parameterUnits*/,
                                        GraphPtr& graph, bool singleIndexOnly) const
{
    for (const GraphPtr& candidate : m_Graphs) {
        const std::shared_ptr<clsStringList> names = candidate->ParameterName_StringList();
        if (singleIndexOnly && names && names->count() > 1)
            continue;
        qint32 position = -1;
        if (candidate->ParameterName_Exists(parameterName, position)) {
            graph = candidate;
            return true;
        }
    }
    graph.reset();
    return false;
}

bool clsIndexList::CreateParameterGraph(const QString& parameterName, const QString& parameterUnits, GraphPtr& graph,
                                        bool isAllGraph, bool forceNewGraph, qint32 seriesGroupBy, qint32 barGroupBy,
                                        bool barSeriesFromMain, bool barGroupByEquation)
{
    if (ParameterGraphExists(parameterName, parameterUnits, graph, true) && !forceNewGraph)
        return false;
    graph = std::make_shared<clsGraph>();
    graph->Init(m_MainGraph ? m_MainGraph->DataGroup() : nullptr, 2, nullptr, nullptr);
    graph->GraphDrawType(2);
    graph->GraphName(parameterName + QLatin1Char(' ') + parameterUnits);
    graph->MainGraph(m_MainGraph);
    graph->PerameterName_Add(parameterName, parameterUnits);
    graph->TitleText()->TextValue(GetLangString(2234, QStringLiteral("Parameter")) + QStringLiteral(": ")
                                  + parameterName);
    graph->TitleText()->TextAuto(false);
    graph->SetBarGroupBy(barGroupBy, QString());
    graph->SetSeriesBy(seriesGroupBy, QString());
    graph->SetSeriesColourBy(-2, QString());
    graph->SetYBy(2, QString());
    graph->SetX1By(-2, QString());
    graph->SetX2By(-2, QString());
    graph->SetXOrderBy(-2, QString());
    graph->BarSeriesFromMainGraph(barSeriesFromMain);
    graph->BarGroupByEquation(barGroupByEquation);
    graph->Y1TitleText()->TextAuto(true);
    graph->Y2TitleText()->TextAuto(true);
    graph->X1TitleText()->TextAuto(true);
    graph->X2TitleText()->TextAuto(true);
    AddGraph(graph, isAllGraph);
    return true;
}

bool clsIndexList::GetParameterGraph(const QString& parameterName, const QString& parameterUnits, GraphPtr& graph)
{
    if (CreateParameterGraph(parameterName, parameterUnits, graph, false, false, 0, 0, true, false)) {
        if (const std::shared_ptr<clsGDIPen> pen = graph->XGridlinePen())
            pen->NoLine(true);
        if (clsGraphLegend* legend = graph->GraphLegends())
            legend->Visible(false);
    }
    return false;
}

bool clsIndexList::CreateAllParameterGraphs(clsGraph* /*mainGraph*/)
{
    // Graphs are made on request only, also while a session is imported.
    (void)Services().Session_Importing();
    return false;
}

void clsIndexList::IndexGraphsOutOfDate()
{
    for (const GraphPtr& graph : std::as_const(m_Graphs))
        m_OutOfDate.insert(graph.get());
}

void clsIndexList::IndexGraphOutOfDate(qint32 index)
{
    if (index >= 0 && index < IndexGraphCount())
        m_OutOfDate.insert(m_Graphs.at(index).get());
}

void clsIndexList::IndexGraphOutOfDate(const clsGraph& graph)
{
    if (HoldsGraph(&graph))
        m_OutOfDate.insert(&graph);
}

bool clsIndexList::DeleteGraph(qint32 index)
{
    if (index < 0 || index >= IndexGraphCount())
        return false;
    m_OutOfDate.remove(m_Graphs.at(index).get());
    m_Graphs.removeAt(index);
    // The zoom position follows its graph; past the end it stays as it was
    // (no graph is zoomed then).
    if (m_ZoomIndex == index)
        m_ZoomIndex = -1;
    else if (m_ZoomIndex > index && m_ZoomIndex <= IndexGraphCount())
        --m_ZoomIndex;
    return true;
}

bool clsIndexList::DeleteGraph_All()
{
    m_OutOfDate.clear();
    m_Graphs.clear();
    return true;
}

void clsIndexList::PopulateMenu(IMenuControlArray& menu, const QString& startText, const QString& endText) const
{
    // The array keeps its element 0, which exists from design.
    const qint32 wanted = qMax<qint32>(1, IndexGraphCount());
    while (menu.Count() != wanted) {
        if (menu.Count() < wanted)
            menu.Load(menu.Count());
        else
            menu.Unload(menu.Count() - 1);
    }
    for (qint32 i = 0; i < IndexGraphCount(); ++i) {
        const std::shared_ptr<clsStringList> names = m_Graphs.at(i)->ParameterName_StringList();
        const QString joined = names ? names->GetStringList(false, QStringLiteral(", "), QString()) : QString();
        // The names are the files' own: an "&" in them is text, no access key.
        menu.SetCaption(i, QString::number(i + 1) + QStringLiteral(". ") + startText + LiteralCaption(joined)
                               + endText);
    }
}

QString clsIndexList::TabCaption() const
{
    return GetLangString(3347, QStringLiteral("Index Graphs"));
}

bool clsIndexList::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    // A copy: a graph's removal never changes the list, the walk stays safe anyway.
    const QList<GraphPtr> graphs = m_Graphs;
    for (const GraphPtr& graph : graphs)
        graph->ProcessDataFilesRemoved(files);
    return false;
}

void clsIndexList::Master_ClearSession()
{
    m_MainGraph = nullptr;
    const QList<GraphPtr> graphs = m_Graphs;
    for (const GraphPtr& graph : graphs)
        graph->Master_ClearSession();
    m_OutOfDate.clear();
    m_Graphs.clear();
    m_CtrlCanvas = nullptr;
    m_SettingsCollection.reset();
}

bool clsIndexList::HandleKeyDown(qint32 /*keyCode*/, qint32 /*shift*/)
{
    return false;
}

void clsIndexList::AddGraph(GraphPtr graph, bool /*isAllGraph*/)
{
    m_Graphs.append(std::move(graph));
}

pugi::xml_node clsIndexList::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("IndexList"));
    XmlAddElement(element, QStringLiteral("DisplayOption"), m_DisplayOption);
    pugi::xml_node graphs = XmlAddElement(element, QStringLiteral("IndexGraphsList"), QString());
    XmlAddAttribute(graphs, QStringLiteral("Count"), IndexGraphCount());
    // A graph marked out of date is worked out first: the file holds the
    // series the group has now.
    for (qint32 i = 0; i < IndexGraphCount(); ++i)
        IndexGraph(i)->XML_Save(graphs, indexGraphElementName(i));
    return element;
}

bool clsIndexList::XML_Load(pugi::xml_node node, const QString& /*name*/, QString& errorText)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (QLatin1String(child.name()) == QLatin1String("IndexGraphsList"))
            XML_Load_Graphs(child, QStringLiteral("IndexGraphsList"), errorText);
    }
    XmlGetChildValue(node, QStringLiteral("DisplayOption"), m_DisplayOption);
    return true;
}

bool clsIndexList::XML_Load_Graphs(pugi::xml_node node, const QString& /*name*/, QString& errorText)
{
    const pugi::xml_attribute countAttribute = node.first_attribute();
    if (!countAttribute || QLatin1String(countAttribute.name()) != QLatin1String("Count")) {
        errorText += QStringLiteral("clsIndexList.XML_Load_Graphs: 'Count' Attribute of the RootNode was not found\r\n");
        return false;
    }
    qint32 count = 0;
    const bool countRead = parseGraphCount(countAttribute.value(), count);
    XmlGetChildValue(node, QStringLiteral("DisplayOption"), m_DisplayOption);
    m_OutOfDate.clear();
    m_Graphs.clear();

    // The children are walked as they are: a count that is no number or names
    // more graphs than there are children reads no further than the last one.
    qint32 children = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        ++children;
    if (!countRead || count != children)
        errorText += QStringLiteral("clsIndexList.XML_Load_Graphs: 'Count' does not match the graphs found\r\n");
    const qint32 last = countRead ? qMin(count, children) : 0;

    pugi::xml_node child = node.first_child();
    for (qint32 i = 0; i < last && child; ++i, child = child.next_sibling()) {
        const QString childName = indexGraphElementName(i);
        if (QString::fromUtf8(child.name()) != childName)
            continue;
        auto graph = std::make_shared<clsGraph>();
        graph->DataGroup(m_MainGraph ? m_MainGraph->DataGroup() : nullptr);
        if (!graph->XML_Load(child, childName, errorText))
            return false;
        graph->MainGraph(m_MainGraph);
        AddGraph(graph, false);
        graph->SetupChanged(3, true);
    }
    return true;
}

} // namespace sorvala
