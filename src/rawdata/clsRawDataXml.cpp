// The raw-data model in the session file: its view settings, the axis
// variables of the three graphs and the ticked steps, by file number and
// step position.
#include "rawdata/clsRawData.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/modXML.h"
#include "settings/ISessionServices.h"

#include <QByteArray>
#include <QHash>
#include <cstring>
#include <vector>

namespace sorvala {

namespace {

QString rawDataIndexedName(const char* prefix, qint32 index)
{
    return XmlListItemName(QLatin1String(prefix), index);
}

// The position j of an attribute named "DS" + j in six or more digits; -1
// for any other name.
qint64 selectedStepAttributePosition(const char* name)
{
    if (std::strncmp(name, "DS", 2) != 0)
        return -1;
    const char* digits = name + 2;
    const std::size_t length = std::strlen(digits);
    if (length < 6 || length > 12)
        return -1;
    qint64 position = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        position = position * 10 + (*c - '0');
    }
    // Only the form the writer gives names a position (no extra leading zeros).
    if (XmlListItemName(QStringLiteral("DS"), position) != QLatin1String(name))
        return -1;
    return position;
}

void appendStepNotFound(QString& errorText, const QString& step, const QString& file)
{
    errorText += QStringLiteral("clsRawData.XML_Load: data set ") + step + QStringLiteral(" of file ") + file
        + QStringLiteral(" not found\r\n");
}

} // namespace

pugi::xml_node clsRawData::XML_Save(pugi::xml_node ownerNode, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(ownerNode, name, QStringLiteral("RawData"));
    XmlAddElement(element, QStringLiteral("VarX"), m_VarX);
    for (qint32 i = 0; i < MaxGraphs; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        XmlAddElement(element, rawDataIndexedName("VarY1_", i), m_VarY1[k]);
        XmlAddElement(element, rawDataIndexedName("VarY2_", i), m_VarY2[k]);
        XmlAddElement(element, rawDataIndexedName("UseZoom_", i), m_UseZoom[k]);
    }
    XmlAddElement(element, QStringLiteral("ShowAllDataSets"), m_ShowAllDataSets);
    XmlAddElement(element, QStringLiteral("ShowRawDataAids"), m_ShowRawDataAids);
    XmlAddElement(element, QStringLiteral("ShowShadedData"), m_ShowShadedData);
    XmlAddElement(element, QStringLiteral("FirstTime"), m_FirstTime);
    XmlAddElement(element, QStringLiteral("GraphCount"), m_GraphCount);
    XmlAddElement(element, QStringLiteral("GraphOrientation"), m_GraphOrientation);
    XmlAddElement(element, QStringLiteral("SecondaryY"), m_SecondaryY);
    XmlAddElement(element, QStringLiteral("ShowDataPoints"), m_ShowDataPoints);
    XmlAddElement(element, QStringLiteral("ColourBy"), m_ColourBy);

    // One element per file, in the order of each file's first ticked step; the
    // elements are found again by name through a hash.
    pugi::xml_node selected = XmlAddObjectElement(element, QStringLiteral("SelectedDataSets"), QString());
    struct FileElement {
        pugi::xml_node node;
        qint32 attributes = 0;
    };
    QHash<QString, FileElement> fileElements;
    for (const auto& dataSet : *m_Selected) {
        const clsDataFile* file = dataSet->DataFile();
        if (!file)
            continue; // the step's file has been released: nothing to name it by
        const QString fileName = rawDataIndexedName("DF", static_cast<qint32>(file->Index()));
        auto it = fileElements.find(fileName);
        if (it == fileElements.end())
            it = fileElements.insert(fileName, {XmlAddObjectElement(selected, fileName, QString()), 0});
        XmlAddAttribute(it->node, rawDataIndexedName("DS", it->attributes), dataSet->Index());
        ++it->attributes;
    }
    return element;
}

bool clsRawData::XML_Load(pugi::xml_node rootNode, const QString& /*name*/, QString& errorText)
{
    bool allFound = XmlGetChildValue(rootNode, QStringLiteral("VarX"), m_VarX);
    for (qint32 i = 0; i < MaxGraphs; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        allFound = XmlGetChildValue(rootNode, rawDataIndexedName("VarY1_", i), m_VarY1[k]) && allFound;
        allFound = XmlGetChildValue(rootNode, rawDataIndexedName("VarY2_", i), m_VarY2[k]) && allFound;
        // Every graph starts at full scale: the zoom switches are not read.
        m_UseZoom[k] = false;
    }
    allFound = XmlGetChildValue(rootNode, QStringLiteral("ShowAllDataSets"), m_ShowAllDataSets) && allFound;
    allFound = XmlGetChildValue(rootNode, QStringLiteral("ShowRawDataAids"), m_ShowRawDataAids) && allFound;
    allFound = XmlGetChildValue(rootNode, QStringLiteral("ShowShadedData"), m_ShowShadedData) && allFound;
    allFound = XmlGetChildValue(rootNode, QStringLiteral("FirstTime"), m_FirstTime) && allFound;
    qint32 graphCount = m_GraphCount;
    if (XmlGetChildValue(rootNode, QStringLiteral("GraphCount"), graphCount))
        GraphCount(graphCount); // a count from elsewhere outside 1 to 3 is brought inside
    else
        allFound = false;
    allFound = XmlGetChildValue(rootNode, QStringLiteral("GraphOrientation"), m_GraphOrientation) && allFound;
    allFound = XmlGetChildValue(rootNode, QStringLiteral("SecondaryY"), m_SecondaryY) && allFound;
    allFound = XmlGetChildValue(rootNode, QStringLiteral("ShowDataPoints"), m_ShowDataPoints) && allFound;
    allFound = XmlGetChildValue(rootNode, QStringLiteral("ColourBy"), m_ColourBy) && allFound;

    m_Selected = std::make_shared<DataSetCollection>();
    pugi::xml_node selected;
    if (!XmlFindChild(rootNode, QStringLiteral("SelectedDataSets"), selected, false))
        return allFound;

    // The session's files by number, the first of a number as a lookup by
    // number finds it.
    QHash<qint32, clsDataFile*> filesByIndex;
    if (const std::shared_ptr<clsDataFileList> master = Services().DataFileList()) {
        for (const auto& file : master->FileCollection()) {
            const qint32 index = static_cast<qint32>(file->Index());
            if (!filesByIndex.contains(index))
                filesByIndex.insert(index, file.get());
        }
    }

    for (pugi::xml_node fileNode = selected.first_child(); fileNode; fileNode = fileNode.next_sibling()) {
        if (fileNode.type() != pugi::node_element)
            continue;
        const QString fileText = QString::fromUtf8(fileNode.name()).mid(2);
        bool isNumber = false;
        const qint32 fileNumber = fileText.toInt(&isNumber, 10);

        // The attributes "DS000000" ... by position, in one pass over them.
        qint32 attributeCount = 0;
        for (pugi::xml_attribute a = fileNode.first_attribute(); a; a = a.next_attribute())
            ++attributeCount;
        std::vector<pugi::xml_attribute> byPosition(static_cast<std::size_t>(attributeCount));
        for (pugi::xml_attribute a = fileNode.first_attribute(); a; a = a.next_attribute()) {
            const qint64 position = selectedStepAttributePosition(a.name());
            if (position >= 0 && position < attributeCount && !byPosition[static_cast<std::size_t>(position)])
                byPosition[static_cast<std::size_t>(position)] = a;
        }

        clsDataFile* file = isNumber ? filesByIndex.value(fileNumber, nullptr) : nullptr;
        for (const pugi::xml_attribute& attribute : byPosition) {
            if (!attribute)
                continue;
            qint32 stepIndex = 0;
            if (!ConvertTypedValue(stepIndex, QString::fromUtf8(attribute.value())))
                continue;
            if (!isNumber) {
                appendStepNotFound(errorText, QString::number(stepIndex), fileText);
                continue;
            }
            if (!file)
                continue; // the file is no longer in the session
            const KeyedCollection<clsDataSet>& steps = file->DSList();
            if (stepIndex < 0 || stepIndex >= steps.Count()) {
                appendStepNotFound(errorText, QString::number(stepIndex), QString::number(fileNumber));
                continue;
            }
            const std::shared_ptr<clsDataSet>& dataSet = steps.Item(stepIndex + 1);
            m_Selected->Add(dataSet, dataSet->UIDStr());
        }
    }
    return allFound;
}

} // namespace sorvala
