// Data groups, their objects and the group list in the session file.
//
// The loaders match list children by position: a child counts only when its
// name is the prefix followed by its own 0-based position among all the
// element's child nodes (so a comment shifts the children after it). No
// "Count" bounds a loop, so a damaged element never reads past its children.
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/IDataGroupRawData.h"
#include "datagroup/IDataGroupReport.h"
#include "datagroup/IDataGroupTable.h"

#include "foundation/modXML.h"
#include "graph/clsGraph.h"
#include "model/IDataGroupObjectContent.h"
#include "model/clsDataPointList.h"

#include <QSet>
#include <array>
#include <cstring>

namespace sorvala {

namespace {

void AppendErrorLine(QString& errorText, const char* line)
{
    errorText += QLatin1String(line);
    errorText += QStringLiteral("\r\n");
}

// The name a list child must have at a position: the prefix and six digits.
bool NameMatchesPosition(pugi::xml_node child, const char* prefix, qint32 position)
{
    const char* name = child.name();
    const std::size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(name, prefix, prefixLength) != 0)
        return false;
    const QByteArray expected = XmlListItemName(QString(), position).toLatin1();
    return std::strcmp(name + prefixLength, expected.constData()) == 0;
}

constexpr std::array<const char*, 5> kTypeTags = {"DGO_Graph", "DGO_Table", "DGO_Report", "DGO_RawDataGraph",
                                                  "DGO_IndexList"};

} // namespace

// ---------------------------------------------------------------------------
// One object

QString clsDataGroupObject::TypeTag(qint32 objectType)
{
    if (objectType < TypeGraph || objectType > TypeIndexList)
        return QString();
    return QLatin1String(kTypeTags[static_cast<std::size_t>(objectType - 1)]);
}

qint32 clsDataGroupObject::TypeOfTag(const QString& tag)
{
    for (std::size_t i = 0; i < kTypeTags.size(); ++i) {
        if (tag == QLatin1String(kTypeTags[i]))
            return static_cast<qint32>(i) + 1;
    }
    return 0;
}

bool clsDataGroupObject::XML_Save(pugi::xml_node parent, const QString& name)
{
    const QString tag = TypeTag(m_ObjectType);
    pugi::xml_node element = XmlAddObjectElement(parent, name, tag);
    IDataGroupObjectContent* content = GetObject();
    if (!content)
        return false;
    XmlAddAttribute(element, QStringLiteral("CanBeRemoved"), m_CanBeRemoved);
    return static_cast<bool>(content->XML_Save(element, tag));
}

bool clsDataGroupObject::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText,
                                  clsDataGroup* owner)
{
    const pugi::xml_attribute typeAttribute = element.first_attribute();
    const qint32 objectType = typeAttribute ? TypeOfTag(QString::fromUtf8(typeAttribute.value())) : 0;
    if (objectType == 0)
        return false;
    m_ObjectType = objectType;
    const pugi::xml_attribute canBeRemoved = element.attribute("CanBeRemoved");
    if (!canBeRemoved)
        return true;
    ConvertTypedValue(m_CanBeRemoved, QString::fromUtf8(canBeRemoved.value()));
    m_Owner = owner;
    const pugi::xml_node contentNode = element.first_child();
    switch (objectType) {
    case TypeGraph: {
        auto graph = std::make_shared<clsGraph>();
        graph->Init(owner, 0, this, nullptr);
        // The saved graph brings back its own data mode and set-up; its series
        // are split anew at the next drawing.
        graph->XML_Load(contentNode, TypeTag(TypeGraph), errorText);
        graph->SetupChanged(3, true);
        m_Graph = graph;
        m_Content = std::move(graph);
        break;
    }
    case TypeTable: {
        // The table tabulates the group's main graph, the first graph object,
        // which stands before it and has loaded already.
        std::shared_ptr<IDataGroupTable> table = MakeDataGroupTable();
        if (!table)
            break;
        table->Init(owner ? owner->GetMainGraph() : nullptr);
        table->XML_Load(contentNode, TypeTag(TypeTable), errorText);
        m_Table = table;
        m_Content = std::move(table);
        break;
    }
    case TypeRawData: {
        // The model shows the data sets of the group's main graph, the first
        // graph object, which stands before it and has loaded already.
        std::shared_ptr<IDataGroupRawData> rawData = MakeDataGroupRawData();
        if (!rawData)
            break;
        clsDataGroup::ObjectPtr mainObject;
        qint32 mainIndex = -1;
        if (owner && owner->GetDataGroupObject_Type(TypeGraph, mainObject, mainIndex))
            rawData->Graph(mainObject->Graph());
        rawData->XML_Load(contentNode, TypeTag(TypeRawData), errorText);
        m_RawData = rawData;
        m_Content = std::move(rawData);
        break;
    }
    case TypeIndexList: {
        // The index graphs derive from the group's main graph, the first graph
        // object, which stands before the list and has loaded already.
        std::shared_ptr<IDataGroupIndexList> indexList = MakeDataGroupIndexList();
        if (!indexList)
            break;
        clsDataGroup::ObjectPtr mainObject;
        qint32 mainIndex = -1;
        if (owner && owner->GetDataGroupObject_Type(TypeGraph, mainObject, mainIndex))
            indexList->MainGraph(mainObject->Graph().get());
        indexList->XML_Load(contentNode, TypeTag(TypeIndexList), errorText);
        m_IndexList = indexList;
        m_Content = std::move(indexList);
        break;
    }
    case TypeReport: {
        // The report finds its graph by the saved position of the graph's
        // object, which stands before it and has loaded already.
        std::shared_ptr<IDataGroupReport> report = MakeDataGroupReport();
        if (!report)
            break;
        report->Init(this);
        report->XML_Load(contentNode, TypeTag(TypeReport), errorText);
        m_Report = report;
        m_Content = std::move(report);
        break;
    }
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// One group

bool clsDataGroup::XML_Save(pugi::xml_node parent, const QString& name)
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("DataGroup"));
    XmlAddAttribute(element, QStringLiteral("Idx"), m_Index);
    XmlAddElement(element, QStringLiteral("CurrentObjectIndex"), m_CurrentObjectIndex);
    XmlAddElement(element, QStringLiteral("Name"), m_DataGroupName);
    XmlAddElement(element, QStringLiteral("AnalysisTypeID"), m_AnalysisTypeID);
    XmlAddElement(element, QStringLiteral("AutoImportProgram"), m_AutoImportProgramData);
    XmlAddElement(element, QStringLiteral("IsUser"), m_IsUser);
    clsDataPointList empty;
    (m_DataPointList ? *m_DataPointList : empty).XML_Save(element, QStringLiteral("DataPointList"), false);
    (m_EquationPointList ? *m_EquationPointList : empty).XML_Save(element, QStringLiteral("EquationList"), false);
    // A report keeps the position of its graph: the positions must be current.
    RenumberObjects();
    pugi::xml_node objects = XmlAddObjectElement(element, QStringLiteral("DataGroupObjects"), QString());
    XmlAddAttribute(objects, QStringLiteral("Count"), ObjectCount());
    for (qint32 i = 0; i < ObjectCount(); ++i)
        m_Objects.at(i)->XML_Save(objects, XmlListItemName(QStringLiteral("DGO_"), i));
    return true;
}

bool clsDataGroup::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText)
{
    if (!element.attribute("Idx")) {
        AppendErrorLine(errorText, "clsDataGroup.XML_Load: 'Idx' Attribute of the DataGroup Node was not found");
        return false;
    }
    m_DataPointList = std::make_shared<clsDataPointList>();
    m_EquationPointList = std::make_shared<clsDataPointList>();
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "CurrentObjectIndex") == 0)
            ConvertTypedValue(m_CurrentObjectIndex, XmlNodeText(child));
        else if (std::strcmp(name, "Name") == 0)
            ConvertTypedValue(m_DataGroupName, XmlNodeText(child));
        else if (std::strcmp(name, "AnalysisTypeID") == 0)
            ConvertTypedValue(m_AnalysisTypeID, XmlNodeText(child));
        else if (std::strcmp(name, "AutoImportProgram") == 0)
            ConvertTypedValue(m_AutoImportProgramData, XmlNodeText(child));
        else if (std::strcmp(name, "IsUser") == 0)
            ConvertTypedValue(m_IsUser, XmlNodeText(child));
        else if (std::strcmp(name, "DataPointList") == 0)
            m_DataPointList->XML_Load(child, QStringLiteral("DataPointList"), errorText);
        else if (std::strcmp(name, "EquationList") == 0)
            m_EquationPointList->XML_Load(child, QStringLiteral("EquationList"), errorText);
        else if (std::strcmp(name, "DataGroupObjects") == 0)
            XML_Load_GroupObjects(child, QStringLiteral("GroupObjects"), errorText);
    }
    // The data files always follow the loaded points, also when the objects'
    // element is missing or stopped early: a group without its files would be
    // dropped at the next removal of any file.
    RebuildDataFileList();
    return true;
}

bool clsDataGroup::XML_Load_GroupObjects(pugi::xml_node element, const QString& name, QString& errorText)
{
    const pugi::xml_attribute countAttribute = element.first_attribute();
    if (!countAttribute || std::strcmp(countAttribute.name(), "Count") != 0) {
        AppendErrorLine(errorText,
                        "clsDataGroup.XML_Load_GroupObjects: 'Count' Attribute of the DataGroupObjects Node was not found");
        return false;
    }
    // The value of "Count" does not bound the loop.
    m_Objects.clear();
    qint32 position = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling(), ++position) {
        if (!NameMatchesPosition(child, "DGO_", position))
            continue;
        auto object = std::make_shared<clsDataGroupObject>();
        if (!object->XML_Load(child, name, errorText, this)) {
            AppendErrorLine(errorText, "clsDataGroup.XML_Load_GroupObjects: Data Group Object not Loaded");
            RenumberObjects();
            RebuildDataFileList();
            return false;
        }
        // Until the load ends each object keeps the position it was saved at,
        // by which a report finds its graph even when an element before it was
        // passed over.
        object->Index(position);
        m_Objects.append(object);
    }
    RenumberObjects();
    RebuildDataFileList();
    return true;
}

// ---------------------------------------------------------------------------
// The list

bool clsDataGroupList::XML_Save(pugi::xml_node parent, const QString& name)
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("DataGroupList"));
    XmlAddAttribute(element, QStringLiteral("Count"), count());
    for (qint32 i = 0; i < count(); ++i)
        m_Groups.at(i)->XML_Save(element, XmlListItemName(QStringLiteral("DG_"), i));
    return true;
}

bool clsDataGroupList::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText)
{
    if (!element.attribute("Count")) {
        AppendErrorLine(errorText, "clsDataGroupList.XML_Load: 'Count' Attribute of the DataGroupList Node was not found");
        return false;
    }
    m_Groups.clear();
    qint32 position = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling(), ++position) {
        if (!NameMatchesPosition(child, "DG_", position))
            continue;
        const GroupPtr group = CreateGroup(QStringLiteral("TEMP"), true);
        if (group->XML_Load(child, QString::fromUtf8(child.name()), errorText))
            Master_UpdateMainMenuList();
    }
    return true;
}

void clsDataGroupList::RestoreGroups(const QList<GroupPtr>& groups)
{
    if (groups == m_Groups)
        return;
    QSet<const clsDataGroup*> kept;
    for (const GroupPtr& group : groups)
        kept.insert(group.get());
    const QList<GroupPtr> current = m_Groups;
    for (const GroupPtr& group : current) {
        if (!kept.contains(group.get()))
            group->Destroy();
    }
    m_Groups = groups;
    for (const GroupPtr& group : m_Groups)
        group->Init(this);
    RenumberGroups();
    Master_UpdateMainMenuList();
}

} // namespace sorvala
