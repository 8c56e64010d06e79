/*
 * Holds a data group's report settings (fonts, logo path, title option IDs, comment, signature
 * position) and a value table that is linked to one graph of the group. A maker is registered
 * during static initialisation, so data-group code can create reports through that hook. The table
 * must be linked to the graph and owner (LinkTable) before it is edited or filled. The graph is
 * held weakly, so a deleted graph reads as none. Saving writes the settings and the position of
 * the graph's object; loading reads them back, finds the graph again through the owner, and
 * rebuilds the table's cells from it.
 */
#include "output/clsDataReport.h"

#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "datafile/clsDataFileList.h"
#include "drawing/clsGDIFont.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modXML.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraph.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"

#include <array>

namespace sorvala {

namespace {

std::shared_ptr<IDataGroupReport> makeDataReport()
{
    return std::make_shared<clsDataReport>();
}

// The comma expression runs the registration during static initialisation and leaves true in the
// flag.
const bool gDataReportMakerRegistered = (SetDataGroupReportMaker(&makeDataReport), true);

// The data-file variables a new report lists: material and batch, date and
// time, vessel diameter, blade diameter, program file name.
constexpr std::array<qint32, 5> kDefaultTitleOptions{20, 2, 23, 26, 9};

} // namespace

clsDataReport::clsDataReport()
    : m_TabCaption(GetLangString(2128, QStringLiteral("Report"))),
      m_FontHeader(std::make_shared<clsGDIFont>()),
      m_FontTitleCaption(std::make_shared<clsGDIFont>()),
      m_FontTitleData(std::make_shared<clsGDIFont>()),
      m_FontFooter(std::make_shared<clsGDIFont>()),
      m_Table(std::make_shared<clsGraphTable>())
{
    Q_UNUSED(gDataReportMakerRegistered)
    m_LogoFileName = Services().Opts().Report_LogoFile();
    m_Table->TableConfig()->TransposeAllowed(true);
}

clsDataReport::~clsDataReport() = default;

bool clsDataReport::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& /*files*/)
{
    return true;
}

void clsDataReport::Master_ClearSession()
{
    // After this, loading cannot find a graph and editing cannot open a dialog until Init gives an
    // owner again.
    m_Owner = nullptr;
    m_Graph.reset();
    m_Table->Master_ClearSession();
}

void clsDataReport::LogoFileName(const QString& value)
{
    // A path with no file behind it is ignored, so the previous logo stays.
    if (FileExists(value))
        m_LogoFileName = value;
}

clsStringList& clsDataReport::TitleOptions()
{
    // The list is created on first use and filled with the five default IDs; each entry's text is
    // the ID in decimal, and the same ID is also passed as the last argument.
    if (!m_TitleOptions) {
        m_TitleOptions = std::make_unique<clsStringList>();
        for (qint32 id : kDefaultTitleOptions) {
            qint32 position = 0;
            m_TitleOptions->AddStr(QString::number(id), false, position, false, id);
        }
    }
    return *m_TitleOptions;
}

void clsDataReport::ShowTable(bool value)
{
    m_ShowTable = value;
    // Turning the table on opens the options only when the table has no rows or no columns;
    // turning it off never opens a dialog.
    if (value)
        EditTableIfEmpty(false);
}

bool clsDataReport::EditTable()
{
    return EditTableIfEmpty(true);
}

void clsDataReport::LinkTable()
{
    // Graph() is null when the graph is gone, and the table is then initialised with a null
    // pointer.
    m_Table->Init(Graph().get());
    m_Table->TableConfig()->Init(m_Owner);
}

bool clsDataReport::EditTableIfEmpty(bool force)
{
    // The table is linked before its size is read or the dialog opens.
    LinkTable();
    const std::shared_ptr<clsGraphTableConfig> config = m_Table->TableConfig();
    // Without force, a table that already has rows and columns is left alone and false is
    // returned; for example, 0 rows and 3 columns still opens the dialog.
    if (config->Rows() != 0 && config->Cols() != 0 && !force)
        return false;
    clsDataGroup* group = m_Owner ? m_Owner->OwnerGroup() : nullptr;
    clsGraph* mainGraph = group ? group->GetMainGraph() : nullptr;
    IGraphDialogs* dialogs = GraphDialogs();
    // Returns false without a dialog when there is no owner, group, main graph or registered graph
    // dialog set.
    if (!mainGraph || !dialogs)
        return false;
    IGraphDataGroup* mainGroup = mainGraph->DataGroup();
    // The dialog edits the table against the group's main graph rather than the report's own
    // graph, passing that graph's data-file list, or null when it has no data group.
    return dialogs->EditTable(*mainGraph, mainGroup ? mainGroup->DataFileList() : nullptr, *m_Table, false);
}

// --- the session element

pugi::xml_node clsDataReport::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("DataReport"));
    XmlAddElement(element, QStringLiteral("TabCaption"), m_TabCaption);
    XmlAddElement(element, QStringLiteral("LogoLocation"), m_LogoLocation);
    XmlAddElement(element, QStringLiteral("LogoFileName"), m_LogoFileName);
    XmlAddElement(element, QStringLiteral("LogoHeightPx"), m_LogoHeightPx);
    XmlAddElement(element, QStringLiteral("LogoWidthPx"), m_LogoWidthPx);
    XmlAddElement(element, QStringLiteral("SignatureLocation"), m_SignatureLocation);
    XmlAddElement(element, QStringLiteral("UserComments_Show"), m_UserComments_Show);
    XmlAddElement(element, QStringLiteral("UserComments_Value"), m_UserComments_Value);
    // The const_cast is needed because TitleOptions may build the default list, so a report whose
    // list was never touched saves the five defaults.
    const_cast<clsDataReport*>(this)->TitleOptions().XML_Save_String_Ex(element, QStringLiteral("TitleOptions"), false,
                                                                        true, false, false);
    XmlAddElement(element, QStringLiteral("TitleVisible"), m_TitleVisible);
    XmlAddElement(element, QStringLiteral("TitleLocationAbove"), m_TitleLocationAbove);
    XmlAddElement(element, QStringLiteral("ShowTable"), m_ShowTable);
    m_Table->XML_Save(element, QStringLiteral("Table"));
    m_FontHeader->XML_Save(element, QStringLiteral("FontHeader"));
    m_FontTitleCaption->XML_Save(element, QStringLiteral("FontTitleCaption"));
    m_FontTitleData->XML_Save(element, QStringLiteral("FontTitleData"));
    m_FontFooter->XML_Save(element, QStringLiteral("FontFooter"));
    // The graph is named by its object's position in the group; -1 for none.
    qint32 graphIndex = -1;
    if (const std::shared_ptr<clsGraph> graph = Graph()) {
        // Only an owner that is a clsDataGroupObject gives a position; any other owner saves -1.
        if (const auto* object = dynamic_cast<const clsDataGroupObject*>(graph->OwnerDataGroupObject()))
            graphIndex = object->Index();
    }
    XmlAddElement(element, QStringLiteral("GraphDataGroupObjectIndex"), graphIndex);
    return element;
}

bool clsDataReport::XML_Load(pugi::xml_node node, const QString& /*name*/, QString& errorText)
{
    // Each read comes before the && so that it runs even after an earlier failure; all only
    // records whether every child was read.
    bool all = true;
    all = XmlGetChildValue(node, QStringLiteral("TabCaption"), m_TabCaption) && all;
    all = XmlGetChildValue(node, QStringLiteral("LogoLocation"), m_LogoLocation) && all;
    all = XmlGetChildValue(node, QStringLiteral("LogoFileName"), m_LogoFileName) && all;
    all = XmlGetChildValue(node, QStringLiteral("LogoHeightPx"), m_LogoHeightPx) && all;
    all = XmlGetChildValue(node, QStringLiteral("LogoWidthPx"), m_LogoWidthPx) && all;
    all = XmlGetChildValue(node, QStringLiteral("ShowTable"), m_ShowTable) && all;
    all = XmlGetChildValue(node, QStringLiteral("SignatureLocation"), m_SignatureLocation) && all;
    all = XmlGetChildValue(node, QStringLiteral("UserComments_Show"), m_UserComments_Show) && all;
    all = XmlGetChildValue(node, QStringLiteral("UserComments_Value"), m_UserComments_Value) && all;
    pugi::xml_node options;
    // A missing or mistyped TitleOptions child leaves the list as it was and marks the load
    // incomplete; the list's own load result is not counted.
    if (XmlFindTypedChild(node, QStringLiteral("TitleOptions"), QStringLiteral("StringList"), options))
        TitleOptions().XML_Load_String_Ex(options, QStringLiteral("TitleOptions"), false, true, false, false);
    else
        all = false;
    all = XmlGetChildValue(node, QStringLiteral("TitleVisible"), m_TitleVisible) && all;
    all = XmlGetChildValue(node, QStringLiteral("TitleLocationAbove"), m_TitleLocationAbove) && all;
    all = XmlLoadGDIFont(node, *m_FontHeader, QStringLiteral("FontHeader"), errorText) && all;
    all = XmlLoadGDIFont(node, *m_FontTitleCaption, QStringLiteral("FontTitleCaption"), errorText) && all;
    all = XmlLoadGDIFont(node, *m_FontTitleData, QStringLiteral("FontTitleData"), errorText) && all;
    all = XmlLoadGDIFont(node, *m_FontFooter, QStringLiteral("FontFooter"), errorText) && all;
    all = XmlGetChildValue(node, QStringLiteral("ShowTable"), m_ShowTable) && all;
    pugi::xml_node table;
    // The table's own load result is not counted either; only a missing Table child makes the load
    // incomplete.
    if (XmlFindTypedChild(node, QStringLiteral("Table"), QStringLiteral("GraphTable"), table))
        m_Table->XML_Load(table, QStringLiteral("Table"), errorText);
    else
        all = false;
    // The graph of the object at the saved position, when that is a graph.
    qint32 graphIndex = -1;
    bool graphFound = false;
    if (XmlGetChildValue(node, QStringLiteral("GraphDataGroupObjectIndex"), graphIndex)) {
        // The owner must be set through Init before loading; otherwise no graph is found, m_Graph
        // keeps its earlier value, and the load reports false.
        clsDataGroup* group = m_Owner ? m_Owner->OwnerGroup() : nullptr;
        clsDataGroup::ObjectPtr object;
        // The saved position must name a graph-type object that still has a graph.
        if (group && group->GetDataGroupObject_Saved(graphIndex, object) &&
            object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph()) {
            m_Graph = object->Graph();
            graphFound = true;
        }
    }
    all = graphFound && all;
    // The cells are not saved: they are built again from the graph.
    if (const std::shared_ptr<clsGraph> graph = Graph()) {
        LinkTable();
        IGraphDataGroup* graphGroup = graph->DataGroup();
        // The graph's data-file list is passed, or null when the graph has no data group.
        m_Table->CreateTableContent(*graph, graphGroup ? graphGroup->DataFileList() : nullptr);
    }
    return all;
}

} // namespace sorvala
