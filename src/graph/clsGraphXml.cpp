#include "platform/modBrintelDebugLogger.h"
#include "datafile/DataFileRecords.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modXML.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphTable.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLine.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPointList.h"
#include "series/clsSeriesList.h"
#include "settings/ISessionServices.h"
#include "settings/modGraphDropdownLists.h"

#include <cstring>

namespace sorvala {

namespace {

const QString kVectorPrefix = QStringLiteral("V_");

// The children of "SCPlottingOptions" after "UseDefaults", in the order of the
// switches.
constexpr const char* kShearChildNames[] = {
    "ShearTest_ProRatingOn", "Show_PreShear",       "Show_PreShear_ErrorBarX", "Show_PreShear_ErrorBarY",
    "Show_YieldLoci",        "Show_YieldLoci_ForceThroughOrigin", "Show_AIF_Effective", "Show_AIF_Steady",
    "Show_Mohr1",            "Show_Mohr2",          "PS_Translate",            "PS_ShowDataClusters"};

constexpr const char* kTextNames[] = {"TitleText",  "X1TitleText", "X1TickText", "X2TitleText", "X2TickText",
                                      "Y1TitleText", "Y1TickText", "Y2TitleText", "Y2TickText"};

QString latin(const char* text) { return QString::fromLatin1(text); }

bool named(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// The series choice 128 + n: a data file's header variable in slot n.
constexpr qint32 kByHeaderVariable = 128;

// Whether the bars' series choice offers the code with its text: one of its
// fixed variables, a header variable's slot, or a user variable that a file
// of the session holds by that name.
bool BarSeriesChoiceOffered(qint32 code, const QString& text)
{
    if (code >= 0 && code < kByHeaderVariable)
        return BarSeriesByOffers(code);
    if (code >= kByHeaderVariable && code < kByHeaderVariable + kUserVariableSlots)
        return BarSeriesByOffers(kByHeaderVariable);
    if (!IsSeriesByUserVariable(code) || !BarSeriesByOffers(kSeriesByUserVariable))
        return false;
    const std::shared_ptr<clsDataFileList> files = ServicesExist() ? Services().DataFileList() : nullptr;
    if (!files)
        return false;
    // The picker offers every name a file's list holds, with a value or not.
    for (const auto& file : files->DataFilesCollection()) {
        if (file && file->UserVariable_Holds(text))
            return true;
    }
    return false;
}

// Whether the code is a series choice that every reader of it (the data
// sets splitting a graph, the equations splitting its bars, the colours and
// the names shown) reads alike: a fixed choice, a file's header variable
// slot, a data set's variable slot or a user variable.
bool SeriesChoiceKnown(qint32 code)
{
    if (code == -2 || (code >= 0 && code <= 13) || code == 32)
        return true;
    if (code >= kByHeaderVariable && code < kByHeaderVariable + kUserVariableSlots)
        return true;
    if (code >= 256 && code < 256 + kUserVariableSlots)
        return true;
    return IsSeriesByUserVariable(code);
}

// Restores the graph's loading state however the load ends.
class LoadingScope {
public:
    explicit LoadingScope(clsGraph& graph) : m_Graph(graph), m_Was(graph.Loading()) { graph.Loading(true); }
    ~LoadingScope() { m_Graph.Loading(m_Was); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    clsGraph& m_Graph;
    bool m_Was;
};

// Page objects are written by their own classes; the set is closed.
void savePageObject(const IPageObject& object, pugi::xml_node parent, const QString& name)
{
    if (const auto* label = dynamic_cast<const clsGraphLabel*>(&object))
        label->XML_Save(parent, name);
    else if (const auto* line = dynamic_cast<const clsGraphLine*>(&object))
        line->XML_Save(parent, name);
    else if (const auto* table = dynamic_cast<const IGraphTable*>(&object))
        table->XML_Save(parent, name);
}

// Only the three page-object class tags make an object; nothing else read from
// a file decides what is created or called.
template <class T>
std::shared_ptr<IPageObject> loadPageObject(pugi::xml_node node, const QString& name, QString& errorText, bool& ok)
{
    auto object = std::make_shared<T>();
    ok = object->XML_Load(node, name, errorText);
    return object;
}

// A table is made by the room that has the table class; it is linked to the
// graph that loads it once its element is read.
std::shared_ptr<IPageObject> loadTable(pugi::xml_node node, const QString& name, QString& errorText, bool& ok,
                                       clsGraph& graph)
{
    std::shared_ptr<IPageObject> object = MakeGraphTable();
    auto* table = dynamic_cast<IGraphTable*>(object.get());
    if (!table) {
        errorText += QStringLiteral("clsGraph.XML_Load_Vectors: no table can be made") + kCrLf;
        ok = false;
        return nullptr;
    }
    ok = table->XML_Load(node, name, errorText);
    table->Init(&graph);
    return object;
}

} // namespace

// --- writing

pugi::xml_node clsGraph::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node graph = XmlAddObjectElement(parent, name, QStringLiteral("Graph"));

    pugi::xml_node setup = XmlAddObjectElement(graph, QStringLiteral("Setup"), QString());
    XmlAddElement(setup, QStringLiteral("GraphName"), m_GraphName);
    XmlAddElement(setup, QStringLiteral("ParameterSetupDone"), m_ParameterSetupDone);
    XmlAddElement(setup, QStringLiteral("GraphDrawType"), m_GraphDrawType);
    XmlAddElement(setup, QStringLiteral("GraphDataMode"), m_GraphDataMode);
    XmlAddElement(setup, QStringLiteral("AnalysisTypeID"), m_AnalysisTypeID);
    XmlAddElement(setup, QStringLiteral("SeriesBy"), m_By[BySeries].Code);
    XmlAddElement(setup, QStringLiteral("SeriesByStr"), m_By[BySeries].Text);
    XmlAddElement(setup, QStringLiteral("ShowXErrorBars"), m_SeriesShowXErrorBars);
    XmlAddElement(setup, QStringLiteral("ShowYErrorBars"), m_SeriesShowYErrorBars);
    XmlAddElement(setup, QStringLiteral("ShowDataClusters"), m_SeriesShowDataClusters);
    XmlAddElement(setup, QStringLiteral("ColourBy"), m_By[BySeriesColour].Code);
    XmlAddElement(setup, QStringLiteral("ColourByStr"), m_By[BySeriesColour].Text);
    XmlAddElement(setup, QStringLiteral("NameFromDefault"), m_SeriesNameFromDefault);
    XmlAddElement(setup, QStringLiteral("YBy"), m_By[ByY].Code);
    XmlAddElement(setup, QStringLiteral("YByStr"), m_By[ByY].Text);
    XmlAddElement(setup, QStringLiteral("X1By"), m_By[ByX1].Code);
    XmlAddElement(setup, QStringLiteral("X1ByStr"), m_By[ByX1].Text);
    XmlAddElement(setup, QStringLiteral("X2By"), m_By[ByX2].Code);
    XmlAddElement(setup, QStringLiteral("X2ByStr"), m_By[ByX2].Text);
    XmlAddElement(setup, QStringLiteral("XOrderBy"), m_By[ByXOrder].Code);
    XmlAddElement(setup, QStringLiteral("XOrderByStr"), m_By[ByXOrder].Text);
    XmlAddElement(setup, QStringLiteral("AveragingMethod"), m_AveragingMethod);
    XmlAddElement(setup, QStringLiteral("IndexRequireHandleNewPoints"), m_IndexRequireHandleNewPoints);
    XmlAddElement(setup, QStringLiteral("SeriesColourByDefault"), m_SeriesColourByDefault);
    XmlAddElement(setup, QStringLiteral("BarGroupByEquation"), m_BarGroupByEquation);
    XmlAddElement(setup, QStringLiteral("BorderWidth"), m_BorderWidth);
    XmlAddElement(setup, QStringLiteral("TitleVisible"), m_TitleVisible);
    XmlAddElement(setup, QStringLiteral("TitlePosition"), m_TitlePosition);
    XmlAddElement(setup, QStringLiteral("TitleCentreOnPlotArea"), m_TitleCentreOnPlotArea);
    if (m_ParameterName_StringList)
        m_ParameterName_StringList->XML_Save_String_Units(setup, QStringLiteral("EquationList"));
    else
        clsStringList().XML_Save_String_Units(setup, QStringLiteral("EquationList"));
    // The bars' own choices, after everything an earlier version reads: what
    // splits an index graph's bars into series when the user defines it, and
    // the bar widths of the X axis. The bar groups and the bar colours' source
    // are not written: every rebuild, the one that ends a load among them,
    // works them out again.
    XmlAddElement(setup, QStringLiteral("BarSeriesFromMainGraph"), m_BarSeriesFromMainGraph);
    XmlAddElement(setup, QStringLiteral("BarSeriesBy"), m_By[ByBarSeries].Code);
    XmlAddElement(setup, QStringLiteral("BarSeriesByStr"), m_By[ByBarSeries].Text);
    XmlAddElement(setup, QStringLiteral("BarGroupPercent"), m_BarGroupPercent);
    XmlAddElement(setup, QStringLiteral("BarSeriesPercent"), m_BarSeriesPercent);

    XML_Save_Pens(graph);
    XML_Save_Brushes(graph);
    XML_Save_Fonts(graph);

    // A range not made yet is written as a new one would be.
    const clsGraphRange fresh;
    (m_X1Range ? *m_X1Range : fresh).XML_Save(graph, QStringLiteral("X1Range"));
    (m_Y1Range ? *m_Y1Range : fresh).XML_Save(graph, QStringLiteral("Y1Range"));
    (m_Y2Range ? *m_Y2Range : fresh).XML_Save(graph, QStringLiteral("Y2Range"));
    if (m_GraphLegends)
        m_GraphLegends->XML_Save(graph, QStringLiteral("GraphLegends"));

    if (m_ParameterPoints)
        m_ParameterPoints->XML_Save(graph, QStringLiteral("ParameterPoints"), false);

    if (m_SeriesList)
        m_SeriesList->XML_Save(graph, QStringLiteral("SeriesList"));

    pugi::xml_node flags = XmlAddObjectElement(graph, QStringLiteral("SetupChanged"), QString());
    XmlAddAttribute(flags, QStringLiteral("Count"), kSetupChangedCount);
    for (qint32 i = 0; i < kSetupChangedCount; ++i)
        XmlAddAttribute(flags, XmlListItemName(QStringLiteral("S"), i), m_SetupChanged[static_cast<size_t>(i)]);

    pugi::xml_node vectors = XmlAddObjectElement(graph, QStringLiteral("Vectors"), QString());
    XmlAddAttribute(vectors, QStringLiteral("Count"), static_cast<qint32>(m_PageObjects.size()));
    for (size_t i = 0; i < m_PageObjects.size(); ++i)
        if (m_PageObjects[i])
            savePageObject(*m_PageObjects[i], vectors, XmlListItemName(kVectorPrefix, static_cast<qint64>(i)));

    XML_Save_SCPlottingOptions(graph);

    const QString listName = QStringLiteral("SeriesNameFromStrList");
    if (m_SeriesNameFromStrList)
        m_SeriesNameFromStrList->XML_Save_String_Ex(graph, listName, true, true, false, false);
    else
        clsStringList().XML_Save_String_Ex(graph, listName, true, true, false, false);
    return graph;
}

void clsGraph::XML_Save_Pens(pugi::xml_node graphElement) const
{
    pugi::xml_node pens = XmlAddObjectElement(graphElement, QStringLiteral("Pens"), QString());
    for (qint32 i = 0; i < clsGraphStyle::PenCount; ++i) {
        const auto which = static_cast<clsGraphStyle::Pen>(i);
        if (const auto pen = m_Style.GraphPen(which))
            pen->XML_Save(pens, latin(clsGraphStyle::PenElementNames()[static_cast<size_t>(i)]));
    }
}

void clsGraph::XML_Save_Brushes(pugi::xml_node graphElement) const
{
    pugi::xml_node brushes = XmlAddObjectElement(graphElement, QStringLiteral("Brushes"), QString());
    for (qint32 i = 0; i < clsGraphStyle::BrushCount; ++i) {
        const auto which = static_cast<clsGraphStyle::Brush>(i);
        if (const auto brush = m_Style.GraphBrush(which))
            brush->XML_Save(brushes, latin(clsGraphStyle::BrushElementNames()[static_cast<size_t>(i)]));
    }
}

void clsGraph::XML_Save_Fonts(pugi::xml_node graphElement) const
{
    pugi::xml_node texts = XmlAddObjectElement(graphElement, QStringLiteral("GraphTexts"), QString());
    const std::shared_ptr<clsGraphText> objects[] = {m_TitleText,  m_X1TitleText, m_X1TickText,
                                                     m_X2TitleText, m_X2TickText, m_Y1TitleText,
                                                     m_Y1TickText,  m_Y2TitleText, m_Y2TickText};
    for (size_t i = 0; i < std::size(objects); ++i)
        if (objects[i])
            objects[i]->XML_Save(texts, latin(kTextNames[i]));
}

void clsGraph::XML_Save_SCPlottingOptions(pugi::xml_node graphElement) const
{
    pugi::xml_node options = XmlAddObjectElement(graphElement, QStringLiteral("SCPlottingOptions"),
                                                 QStringLiteral("Graph"));
    XmlAddElement(options, QStringLiteral("UseDefaults"), m_UseDefaults);
    for (qint32 i = 0; i < ShearSwitchCount; ++i)
        XmlAddElement(options, latin(kShearChildNames[i]), m_Shear[static_cast<size_t>(i)]);
}

// --- reading

bool clsGraph::XML_Load(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    LoadingScope loading(*this);
    m_ParameterPoints = std::make_shared<clsDataPointList>();

    bool ok = false;
    bool anyKnown = false;
    QString lastName;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString childName = QString::fromUtf8(child.name());
        bool known = true;
        bool result = false;
        if (named(child, "Setup")) {
            result = XML_Load_Setup(child, childName, errorText);
        } else if (named(child, "Pens")) {
            result = XML_Load_Pens(child, childName, errorText);
        } else if (named(child, "Brushes")) {
            result = XML_Load_Brushes(child, childName, errorText);
        } else if (named(child, "GraphTexts")) {
            result = XML_Load_Fonts(child, childName, errorText);
        } else if (named(child, "X1Range")) {
            result = X1Range()->XML_Load(child, childName, errorText);
        } else if (named(child, "Y1Range")) {
            result = Y1Range()->XML_Load(child, childName, errorText);
        } else if (named(child, "Y2Range")) {
            result = Y2Range()->XML_Load(child, childName, errorText);
        } else if (named(child, "GraphLegends")) {
            result = m_GraphLegends && m_GraphLegends->XML_Load(child, childName, errorText);
        } else if (named(child, "ParameterPoints")) {
            result = m_ParameterPoints->XML_Load(child, childName, errorText);
        } else if (named(child, "SeriesList")) {
            result = m_SeriesList && m_SeriesList->XML_Load(child, childName, errorText);
        } else if (named(child, "SetupChanged")) {
            result = XML_Load_SetupChanged(child, childName, errorText);
        } else if (named(child, "Vectors")) {
            result = XML_Load_Vectors(child, childName, errorText);
        } else if (named(child, "SCPlottingOptions")) {
            result = XML_Load_SCPlottingOptions(child, childName, errorText);
        } else if (named(child, "SeriesNameFromStrList")) {
            result = SeriesNameFromStrList()->XML_Load_String_Ex(child, childName, true, true, false, false);
        } else {
            // A section of a later version: skipped, and it leaves the verdict alone.
            known = false;
        }
        if (known) {
            anyKnown = true;
            ok = result;
            lastName = childName;
        }
    }
    if (!anyKnown)
        lastName = QString::fromUtf8(node.name());

    if (!ok)
        errorText += QStringLiteral("clsGraph.XML_Load: Failed to load information from Node:  ") + lastName + kCrLf;
    XML_Load_NoValueAsBlank();
    // Rebuilt whatever the verdict: a graph kept after a failed section must be
    // the graph its next save writes, not one that only the next rebuild makes.
    RebuildSeries();
    RecalculateSeriesAndTitles();
    SelectedObjects_DropStale();
    return ok;
}

bool clsGraph::XML_Load_Setup(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name) Q_UNUSED(errorText)
    bool all = true;
    auto required = [&](const char* child, auto& target) {
        all = XmlGetChildValue(node, latin(child), target) && all;
    };
    // A series code the program does not know (one too large to read among
    // them) would be read as one choice by the graph's series and as another
    // by its bars and its drop-down field: the graph keeps the choice it was
    // made with, named by that choice, so that everything that reads it, and
    // the session saved again, agree on what splits the series.
    auto loadSeriesChoice = [&](const char* codeChild, const char* textChild, ByValue& choice) {
        const ByValue made = choice;
        const bool codeRead = XmlGetChildValue(node, latin(codeChild), choice.Code);
        required(textChild, choice.Text);
        if (!codeRead) {
            all = false;
            choice.Code = made.Code;
        }
        pugi::xml_node present;
        if (XmlFindChild(node, latin(codeChild), present, false) && (!codeRead || !SeriesChoiceKnown(choice.Code))) {
            choice.Code = made.Code;
            choice.Text = defaultByText(BySeries, made.Code);
        }
    };
    required("GraphName", m_GraphName);
    required("ParameterSetupDone", m_ParameterSetupDone);
    required("GraphDrawType", m_GraphDrawType);
    required("GraphDataMode", m_GraphDataMode);
    required("AnalysisTypeID", m_AnalysisTypeID);
    loadSeriesChoice("SeriesBy", "SeriesByStr", m_By[BySeries]);
    required("ShowXErrorBars", m_SeriesShowXErrorBars);
    required("ShowYErrorBars", m_SeriesShowYErrorBars);
    required("ShowDataClusters", m_SeriesShowDataClusters);
    loadSeriesChoice("ColourBy", "ColourByStr", m_By[BySeriesColour]);
    required("NameFromDefault", m_SeriesNameFromDefault);
    required("YBy", m_By[ByY].Code);
    required("YByStr", m_By[ByY].Text);
    required("X1By", m_By[ByX1].Code);
    required("X1ByStr", m_By[ByX1].Text);
    required("X2By", m_By[ByX2].Code);
    required("X2ByStr", m_By[ByX2].Text);
    required("XOrderBy", m_By[ByXOrder].Code);
    required("XOrderByStr", m_By[ByXOrder].Text);
    required("AveragingMethod", m_AveragingMethod);
    required("IndexRequireHandleNewPoints", m_IndexRequireHandleNewPoints);
    required("SeriesColourByDefault", m_SeriesColourByDefault);
    required("BarGroupByEquation", m_BarGroupByEquation);
    XmlGetChildValue(node, QStringLiteral("BorderWidth"), m_BorderWidth);
    XmlGetChildValue(node, QStringLiteral("TitleVisible"), m_TitleVisible);
    XmlGetChildValue(node, QStringLiteral("TitlePosition"), m_TitlePosition);
    XmlGetChildValue(node, QStringLiteral("TitleCentreOnPlotArea"), m_TitleCentreOnPlotArea);
    pugi::xml_node equations;
    if (XmlFindChild(node, QStringLiteral("EquationList"), equations, false)) {
        if (!m_ParameterName_StringList)
            m_ParameterName_StringList = std::make_shared<clsStringList>();
        m_ParameterName_StringList->XML_Load_String_Units(equations, QStringLiteral("EquationList"));
    }
    XML_Load_BarSettings(node);
    return all;
}

void clsGraph::XML_Load_BarSettings(pugi::xml_node setup)
{
    // Sessions of earlier versions have none of these: the graph keeps what
    // it was made with. A value that cannot be read, or that no choice of the
    // program gives, leaves the graph's own in place as well; none of them
    // decides whether the set-up loaded.
    QString text;
    if (XmlGetChildValue(setup, QStringLiteral("BarSeriesFromMainGraph"), text)) {
        const QString flag = text.trimmed();
        if (flag == QLatin1String("-1"))
            m_BarSeriesFromMainGraph = true;
        else if (flag == QLatin1String("0"))
            m_BarSeriesFromMainGraph = false;
    }
    // A code and its text are one choice (the text names a user variable):
    // both are taken, or neither. A code the choice does not offer, or a user
    // variable no file holds now, would split the bars by nothing ("(Blank)")
    // and open Manage Index Graph on no entry of its list: the graph keeps
    // its own choice, named as its setter names a choice without a text.
    qint32 code = 0;
    pugi::xml_node textNode;
    if (XmlGetChildValue(setup, QStringLiteral("BarSeriesBy"), code)
        && XmlFindChild(setup, QStringLiteral("BarSeriesByStr"), textNode, false)) {
        const QString text = XmlNodeText(textNode);
        if (BarSeriesChoiceOffered(code, text)) {
            m_By[ByBarSeries].Code = code;
            m_By[ByBarSeries].Text = text;
        } else if (m_By[ByBarSeries].Text.isEmpty()) {
            m_By[ByBarSeries].Text = defaultByText(ByBarSeries, m_By[ByBarSeries].Code);
        }
    }
    // The widths the X axis's options offer.
    auto percent = [&setup](const char* child, float& target) {
        float value = 0.0f;
        if (XmlGetChildValue(setup, latin(child), value) && value >= 20.0f && value <= 100.0f)
            target = value;
    };
    percent("BarGroupPercent", m_BarGroupPercent);
    percent("BarSeriesPercent", m_BarSeriesPercent);
}

void clsGraph::XML_Load_NoValueAsBlank()
{
    // A graph drawn by hand takes no series from the files.
    if (m_GraphIsManual || !m_SeriesList)
        return;
    // What the rebuild that ends the load splits by: a bar graph splits its
    // series or its groups by the choice it reads from its main graph or its
    // own, the other side by the equations (as SetBarSeriesKeys does).
    qint32 seriesCode = m_By[BySeries].Code;
    qint32 groupCode = -1;
    if (m_GraphDrawType == 2) {
        const clsGraph* main = m_MainGraph;
        if (main == nullptr && m_DataGroup != nullptr)
            main = m_DataGroup->GetMainGraph();
        const qint32 chosen = m_BarSeriesFromMainGraph && main != nullptr && main != this ? main->SeriesBy()
                                                                                          : BarSeriesBy();
        seriesCode = m_BarGroupByEquation ? chosen : -1;
        groupCode = m_BarGroupByEquation ? -1 : chosen;
    }
    m_SeriesList->XML_Load_NoValueAsBlank(IsSeriesByUserVariable(seriesCode), IsSeriesByUserVariable(groupCode));
}

bool clsGraph::XML_Load_Pens(pugi::xml_node node, const QString& name, QString& errorText)
{
    return m_Style.XML_Load_Pens(node, name, errorText);
}

bool clsGraph::XML_Load_Brushes(pugi::xml_node node, const QString& name, QString& errorText)
{
    return m_Style.XML_Load_Brushes(node, name, errorText);
}

bool clsGraph::XML_Load_Fonts(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    const std::shared_ptr<clsGraphText> objects[] = {m_TitleText,  m_X1TitleText, m_X1TickText,
                                                     m_X2TitleText, m_X2TickText, m_Y1TitleText,
                                                     m_Y1TickText,  m_Y2TitleText, m_Y2TickText};
    bool all = true;
    for (size_t i = 0; i < std::size(objects); ++i) {
        const bool loaded = objects[i]
                            && XmlLoadTypedObject(node, *objects[i], latin(kTextNames[i]),
                                                  QStringLiteral("GraphText"), errorText);
        all = loaded && all;
    }
    return all;
}

bool clsGraph::XML_Load_SetupChanged(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    pugi::xml_attribute attribute = node.first_attribute();
    if (!attribute || std::strcmp(attribute.name(), "Count") != 0) {
        errorText += QStringLiteral("clsGraph.XML_Load_SetupChanged: 'Count' Attribute was not found") + kCrLf;
        return false;
    }
    qint32 count = 0;
    ConvertTypedValue(count, QString::fromUtf8(attribute.value()));
    // The graph has twenty flags: attributes past the last are not read.
    const qint32 readable = count < kSetupChangedCount ? count : kSetupChangedCount;
    attribute = attribute.next_attribute();
    for (qint32 i = 0; i < readable; ++i, attribute = attribute.next_attribute()) {
        if (!attribute || QString::fromUtf8(attribute.name()) != XmlListItemName(QStringLiteral("S"), i)) {
            errorText += QStringLiteral("clsGraph.XML_Load_SetupChanged: Unable to load SetupChanged: ")
                         + QString::number(i) + kCrLf;
            return false;
        }
        bool value = false;
        ConvertTypedValue(value, QString::fromUtf8(attribute.value()));
        m_SetupChanged[static_cast<size_t>(i)] = value;
    }
    m_SeriesNamedFrom.reset();
    return true;
}

bool clsGraph::XML_Load_Vectors(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    pugi::xml_attribute attribute = node.first_attribute();
    if (!attribute || std::strcmp(attribute.name(), "Count") != 0) {
        errorText += QStringLiteral("clsGraph.XML_Load_Vectors: 'Count' Attribute was not found") + kCrLf;
        return false;
    }
    qint32 count = 0;
    ConvertTypedValue(count, QString::fromUtf8(attribute.value()));
    m_PageObjects.clear();
    bool all = true;
    // The count never sizes anything: reading stops at the last child.
    pugi::xml_node child = node.first_child();
    for (qint32 i = 0; i < count && child; ++i, child = child.next_sibling()) {
        const char* type = child.attribute("Type").value();
        const QString objectName = XmlListItemName(kVectorPrefix, i);
        bool ok = false;
        std::shared_ptr<IPageObject> object;
        if (std::strcmp(type, "GraphLabel") == 0)
            object = loadPageObject<clsGraphLabel>(child, objectName, errorText, ok);
        else if (std::strcmp(type, "GraphTable") == 0)
            object = loadTable(child, objectName, errorText, ok, *this);
        else if (std::strcmp(type, "GraphLine") == 0)
            object = loadPageObject<clsGraphLine>(child, objectName, errorText, ok);
        else
            continue;
        // An object missing a value keeps its default for it and stays: dropping
        // it would lose it (and everything after it) at the next save.
        if (object)
            m_PageObjects.push_back(object);
        if (!ok) {
            errorText += QStringLiteral("clsGraph.XML_Load_Vectors: Unable to load Vector: ") + QString::number(i)
                         + kCrLf;
            all = false;
        }
    }
    return all;
}

bool clsGraph::XML_Load_SCPlottingOptions(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name) Q_UNUSED(errorText)
    bool all = true;
    for (qint32 i = 0; i < ShearSwitchCount; ++i) {
        bool value = m_Shear[static_cast<size_t>(i)];
        const bool found = XmlGetChildValue(node, latin(kShearChildNames[i]), value);
        if (found)
            m_Shear[static_cast<size_t>(i)] = value;
        all = found && all;
    }
    return all;
}

// --- diagnostics

} // namespace sorvala
