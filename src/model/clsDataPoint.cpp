/*
 * A data point's value comes from one of three kinds, chosen by m_DataPointValueType: a step (data
 * set) of a file, an equation of a file, or a user value with its own X, Y and label. Each query
 * switches on the kind and forwards to the step or equation. It answers empty text or 0 when that
 * link is missing or the kind is unknown, while user values answer from their stored numbers or
 * with "(ZZ)". XML_Save writes the index, UID, file index and either the step index or the
 * equation name. XML_Load reads them back, finding the file by its index in a supplied map or in
 * the session's file list.
 */
#include "model/clsDataPoint.h"

#include "settings/ISessionServices.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modXML.h"
#include "datafile/clsEqn.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace sorvala {

namespace {

// Shown as both title and units on each axis of a user-value point.
const QString kUserValueText = QStringLiteral("(ZZ)");

void AppendErrorLine(QString& errorText, const QString& line)
{
    // Each failure adds one line ending in CR LF, so a caller collecting several loads gets one
    // line per problem.
    errorText += line + QStringLiteral("\r\n");
}

} // namespace

clsDataPoint::clsDataPoint() = default;

clsDataPoint::~clsDataPoint()
{
    Destroy();
}

void clsDataPoint::Destroy()
{
    m_DataSet.reset();
    m_Equation.reset();
    // Called after the links are dropped, as SetZZValues and a UID load also call it after
    // changing the point.
    Rebound();
}

void clsDataPoint::Master_ClearSession()
{
    Destroy();
}

QString clsDataPoint::DataPointValueTypeText() const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        return GetLangString(2122, QStringLiteral("Data Set Value"));
    case KindEquation:
        return GetLangString(2123, QStringLiteral("Equation")) + QStringLiteral(" (")
               + (m_Equation ? m_Equation->EquName_Current() : QString()) + QStringLiteral(")");
    case KindUserValue:
        return GetLangString(2124, QStringLiteral("User Value"));
    default:
        // An unknown kind names its number; kind 7, for example, gives "[UNKNOWN: 7]" in the
        // current language.
        return QStringLiteral("[") + GetLangString(2125, QStringLiteral("UNKNOWN")) + QStringLiteral(": ")
               + QString::number(m_DataPointValueType) + QStringLiteral("]");
    }
}

bool clsDataPoint::AutoImport() const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        // A step point follows its step's own flag, an equation point always counts as
        // auto-imported, and a user value never does.
        return m_DataSet && m_DataSet->AutoImport();
    case KindEquation:
        return true;
    default:
        return false;
    }
}

clsDataFile* clsDataPoint::DataFile() const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        return m_DataSet ? m_DataSet->DataFile() : nullptr;
    case KindEquation:
        return m_Equation ? m_Equation->DataFile() : nullptr;
    default:
        return nullptr;
    }
}

clsDataPoint::FileOrderKey clsDataPoint::FileOrder() const
{
    FileOrderKey key;
    const clsDataFile* file = DataFile();
    // With no file the key keeps its defaults, HasFile among them false, so file-less points sort
    // apart from the others.
    if (!file)
        return key;
    key.HasFile = true;
    key.FileName = file->DFNameFull();
    if (m_DataPointValueType == KindDataSet) {
        // A file was found, so for this kind m_DataSet is set: DataFile took the file from it.
        key.Place = m_DataSet->Index();
    } else {
        key.Kind = 1;
        const QList<std::shared_ptr<clsEqn>>& equations = file->EquationList();
        const auto found = std::find_if(equations.cbegin(), equations.cend(),
                                        [this](const std::shared_ptr<clsEqn>& e) { return e == m_Equation; });
        // The equation's position in its file's list. If the equation is not in the list, Place
        // equals the list's count, for example 3 for a list of three.
        key.Place = static_cast<qint32>(found - equations.cbegin());
    }
    return key;
}

QString clsDataPoint::SeriesID(qint32 code, const QString& text) const
{
    QString id;
    switch (m_DataPointValueType) {
    case KindDataSet:
        if (m_DataSet)
            id = m_DataSet->SeriesID(code, text);
        break;
    case KindEquation:
        if (m_Equation)
            id = m_Equation->SeriesID(code, text);
        break;
    case KindUserValue:
        // A user value's series id is its label.
        id = m_Label;
        break;
    default:
        break;
    }
    return TrimBlanks(id);
}

QString clsDataPoint::SeriesIDMultiple(const clsStringList& codes, const QString& separator) const
{
    QString result;
    // The separator goes only between non-empty results. Leading empty ids vanish, but a later
    // empty one leaves a doubled separator: ids "", "A", "B" give "A-B" with "-", while "A", "",
    // "B" give "A--B".
    for (qint32 i = 0; i < codes.count(); ++i) {
        if (!result.isEmpty())
            result += separator;
        result += SeriesID(codes.ValID(i), QString());
    }
    return result;
}

QString clsDataPoint::XTitle(qint32 code, const QString& text, const ITextLookupGraph* graph) const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        // Step titles come from the text lookup by code and graph; equations use their current
        // name for the title and their units for the units.
        return XByName(code, text, graph);
    case KindEquation:
        return m_Equation ? m_Equation->EquName_Current() : QString();
    case KindUserValue:
        return kUserValueText;
    default:
        return QString();
    }
}

QString clsDataPoint::XUnits(qint32 code, const QString& text, const ITextLookupGraph* graph) const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        return XByUnits(code, text, graph);
    case KindEquation:
        return m_Equation ? m_Equation->Units() : QString();
    case KindUserValue:
        return kUserValueText;
    default:
        return QString();
    }
}

QString clsDataPoint::YTitle(qint32 code, const ITextLookupGraph* graph) const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        return YByName(code, graph);
    case KindEquation:
        return m_Equation ? m_Equation->EquName_Current() : QString();
    case KindUserValue:
        return kUserValueText;
    default:
        return QString();
    }
}

QString clsDataPoint::YUnits(qint32 code, const ITextLookupGraph* graph) const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        return YByUnits(code, graph);
    case KindEquation:
        return m_Equation ? m_Equation->Units() : QString();
    case KindUserValue:
        return kUserValueText;
    default:
        return QString();
    }
}

float clsDataPoint::YValue(qint32 code, float& yMin, float& yMax, const QList<qint32>& seriesIds,
                           qint32 code2) const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        return m_DataSet ? m_DataSet->YValue(code, yMin, yMax, code2) : 0.0F;
    case KindEquation:
        // An equation's result is worked out for the given series ids; the step codes and min/max
        // references are not used for it.
        return m_Equation ? m_Equation->Result_Sng(seriesIds) : 0.0F;
    case KindUserValue:
        return m_Y;
    default:
        return 0.0F;
    }
}

bool clsDataPoint::YValueAvailable(qint32 code, const QList<qint32>& seriesIds, qint32 code2) const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        // A step point without a step counts as available, and YValue then returns 0 for it.
        return !m_DataSet || m_DataSet->YValueAvailable(code, code2);
    case KindEquation:
        return m_Equation && m_Equation->Result_Available(seriesIds);
    default:
        return true;
    }
}

bool clsDataPoint::X1ValueAvailable(qint32 code, qint32 code2) const
{
    // Only a step point with a step is asked; every other point counts as having its X1 value.
    if (m_DataPointValueType != KindDataSet || !m_DataSet)
        return true;
    return m_DataSet->X1ValueAvailable(code, code2);
}

float clsDataPoint::X1Value(qint32 code, const QString& name, clsStringList* categories, qint32 code2) const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        return m_DataSet ? m_DataSet->X1Value(code, name, categories, code2) : 0.0F;
    case KindEquation:
        return m_Equation ? m_Equation->X1Value(code, categories) : 0.0F;
    case KindUserValue:
        return m_X;
    default:
        return 0.0F;
    }
}

QString clsDataPoint::X2Label(qint32 code, const QString& name, qint32 code2) const
{
    switch (m_DataPointValueType) {
    case KindDataSet:
        return m_DataSet ? m_DataSet->X2Label(code, name, code2) : QString();
    case KindEquation:
        return m_Equation ? m_Equation->X2Label(code) : QString();
    case KindUserValue:
        // A user value's X2 label is its X number as text.
        return SingleToText(m_X);
    default:
        return QString();
    }
}

QString clsDataPoint::UserValueDescription() const
{
    // Gives, for example, "Values:\t1.5,   2", the tab lining the numbers up in lists.
    return GetLangString(316, QStringLiteral("Values")) + QStringLiteral(":\t") + FormatAutoDecimals(m_X)
           + QStringLiteral(",   ") + FormatAutoDecimals(m_Y);
}

namespace {

// A point describes itself through its equation or its step; a user value by its values.
template <typename UserText>
QString DescribeThrough(qint32 kind, const clsEqn* equation, const clsDataSet* dataSet, UserText userText,
                        QString (clsEqn::*ofEquation)() const, QString (clsDataSet::*ofDataSet)() const)
{
    // The member pointers pick which description the equation or step gives, and userText is
    // called only for a user value, so no text is built for the other kinds.
    switch (kind) {
    case clsDataPoint::KindEquation:
        return equation ? (equation->*ofEquation)() : QString();
    case clsDataPoint::KindUserValue:
        return userText();
    case clsDataPoint::KindDataSet:
        return dataSet ? (dataSet->*ofDataSet)() : QString();
    default:
        return QString();
    }
}

} // namespace

// The descriptions of a test step's point are the step's own.
QString clsDataPoint::Description_ToolTip() const
{
    return DescribeThrough(m_DataPointValueType, m_Equation.get(), m_DataSet.get(), [this] { return UserValueDescription(); },
                           &clsEqn::Description_ToolTip, &clsDataSet::Description_ToolTip);
}

QString clsDataPoint::Description_List() const
{
    return DescribeThrough(m_DataPointValueType, m_Equation.get(), m_DataSet.get(), [this] { return UserValueDescription(); },
                           &clsEqn::Description_List, &clsDataSet::Description_List);
}

QString clsDataPoint::Description_OneLiner() const
{
    return DescribeThrough(m_DataPointValueType, m_Equation.get(), m_DataSet.get(), [this] { return UserValueDescription(); },
                           &clsEqn::Description_OneLiner, &clsDataSet::Description_OneLiner);
}

void clsDataPoint::SetZZValues(float x, float y, const QString& label)
{
    // The step and equation links stay set, but every query switches on the kind first, so they
    // are no longer consulted and DataFile returns null.
    m_DataPointValueType = KindUserValue;
    Rebound();
    m_X = x;
    m_Y = y;
    m_Label = label;
}

bool clsDataPoint::XML_Save(pugi::xml_node parent, const QString& name, bool full, pugi::xml_node& element) const
{
    return XML_Save(parent, name.toUtf8().constData(), full, element);
}

// Written straight through the XML library: a session holds one element per
// step and equation of every file, and whole numbers need no locale.
bool clsDataPoint::XML_Save(pugi::xml_node parent, const char* name, bool full, pugi::xml_node& element) const
{
    // A user value is saved with Idx -1, and a point with no file with file index -1. A non-full
    // save uses the names ending in "p", which the loader does not read: its non-full branch stops
    // after checking Idx.
    element = parent.append_child(name);
    element.append_attribute("Type") = "DataPoint";
    const bool userValue = m_DataPointValueType == KindUserValue;
    element.append_attribute("Idx") = userValue ? -1 : m_Index;
    element.append_attribute("UID") = UID();
    const clsDataFile* file = DataFile();
    const qint32 fileIndex = file ? static_cast<qint32>(file->Index()) : -1;
    element.append_attribute(full ? "DF" : "DFp") = fileIndex;
    if (m_DataPointValueType == KindDataSet) {
        const qint32 stepIndex = m_DataSet ? m_DataSet->Index() : -1;
        element.append_attribute(full ? "DS" : "DSp") = stepIndex;
    } else if (m_DataPointValueType == KindEquation) {
        const QString equationName = m_Equation ? m_Equation->EquName_Current() : QString();
        element.append_attribute(full ? "DE" : "DEp") = equationName.toUtf8().constData();
    }
    // Always returns true; the element is returned through the reference.
    return true;
}

bool clsDataPoint::AttributeNumber(pugi::xml_attribute attribute, qint32& value)
{
    const char* text = attribute.value();
    const char* end = text + std::strlen(text);
    qint32 number = 0;
    const auto [ptr, ec] = std::from_chars(text, end, number);
    // The fast path takes only text that is a whole number from its first to its last character.
    // "12" gives 12, while "", " 12", "12a" and numbers too large for 32 bits fall through to the
    // general conversion.
    if (ec == std::errc() && ptr == end && ptr != text) {
        value = number;
        return true;
    }
    return ConvertTypedValue(value, Utf8Text(text));
}

bool clsDataPoint::XML_Load(pugi::xml_node element, const QString& /*name*/, bool full, QString& errorText,
                            const QHash<qint32, clsDataFile*>* filesByIndex)
{
    // The list numbers its points itself: "Idx" must be there but is not kept.
    if (!element.attribute("Idx")) {
        AppendErrorLine(errorText, QStringLiteral("clsDataPoint.XML_Load: 'Idx' Attribute of the Point Node was not found"));
        return false;
    }
    if (!full)
        return true;

    qint32 uid = 0;
    // The UID is taken only when present and readable as a number; otherwise the point keeps the
    // one it had.
    if (const pugi::xml_attribute a = element.attribute("UID"); a && AttributeNumber(a, uid)) {
        m_UIDXML = uid;
        Rebound();
    }

    const pugi::xml_attribute df = element.attribute("DF");
    if (!df) {
        AppendErrorLine(errorText, QStringLiteral("clsDataPoint.XML_Load: 'DF' Attribute of the Point Node was not found"));
        return false;
    }
    qint32 fileIndex = 0;
    // A number that is not one is a damaged point, not file 0.
    if (!AttributeNumber(df, fileIndex)) {
        AppendErrorLine(errorText, QStringLiteral("clsDataPoint.XML_Load: 'DF' Attribute of the Point Node is not a number"));
        return false;
    }

    clsDataFile* file = nullptr;
    if (filesByIndex) {
        // A caller loading many points can pass the file map to skip a list search per point.
        file = filesByIndex->value(fileIndex, nullptr);
    } else {
        std::shared_ptr<clsDataFile> found;
        if (Services().DataFileList()->DataFile_ByIdx(fileIndex, found))
            file = found.get();
    }
    // An index with no file ends the load as false without adding an error line.
    if (!file)
        return false;

    // A step attribute wins when both DS and DE are present.
    if (const pugi::xml_attribute ds = element.attribute("DS")) {
        qint32 stepIndex = -1;
        const bool numeric = AttributeNumber(ds, stepIndex);
        const auto& steps = file->DSList();
        // A damaged session may name a step the file does not have.
        if (!numeric || stepIndex < 0 || stepIndex >= steps.Count()) {
            AppendErrorLine(errorText,
                            QStringLiteral("clsDataPoint.XML_Load: 'DS' Attribute of the Point Node is out of range"));
            return false;
        }
        m_DataPointValueType = KindDataSet;
        // The step list counts from 1, so the saved 0-based index 0 is Item(1). The range check
        // above keeps the argument within 1 to Count.
        DataSet(steps.Item(stepIndex + 1));
        return true;
    }
    if (const pugi::xml_attribute de = element.attribute("DE")) {
        const QString equationName = Utf8Text(de.value());
        std::shared_ptr<clsEqn> equation;
        bool found = false;
        // The found flag is not checked: the point takes whatever equation the lookup left. If
        // that is null, its queries answer empty text or 0.
        file->XML_EquationList_Str(equationName, equation, true, found);
        m_DataPointValueType = KindEquation;
        Equation(equation);
        return true;
    }
    AppendErrorLine(errorText, QStringLiteral("clsDataPoint.XML_Load: Unable to find Node Attribute 'DS' or 'DE'"));
    return false;
}

} // namespace sorvala
