// The series model in the session file: the series list, each series with its
// settings, its point list, and each point with its data-point references.
//
// Loaders read lists by element position and check every number taken from
// the file before it sizes or indexes anything: a damaged session fails with
// its message lines and never allocates by a count it holds.
#include "settings/ISessionServices.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/modGeneral.h"
#include "foundation/modXML.h"
#include "graph/clsGraphLabel.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"

#include <algorithm>
#include <numeric>
#include <vector>
#include <charconv>
#include <cstring>

namespace sorvala {

namespace {


// Each message ends with kCrLf, so the failures of nested loaders pile up in errorText as separate
// lines, innermost first.
void AppendLine(QString& errorText, const QString& line) { errorText += line + kCrLf; }

// Counts only element children and skips text and comment nodes. XML_Load_DataPoints uses this
// count as the upper bound for a Count attribute before it sizes anything.
qint32 ElementChildCount(pugi::xml_node node)
{
    qint32 n = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            ++n;
    }
    return n;
}

// Returns the first element child, or a null node (which tests false) when there is none. Together
// with NextElement, this lets the loaders walk list items by position and ignore their names.
pugi::xml_node FirstElement(pugi::xml_node node)
{
    pugi::xml_node c = node.first_child();
    while (c && c.type() != pugi::node_element)
        c = c.next_sibling();
    return c;
}

// Works like FirstElement but over the following siblings; it returns a null node after the last
// element.
pugi::xml_node NextElement(pugi::xml_node node)
{
    pugi::xml_node c = node.next_sibling();
    while (c && c.type() != pugi::node_element)
        c = c.next_sibling();
    return c;
}

// "DP_000012" without going through a QString for each of many data points.
void ItemName(char (&buffer)[32], const char* prefix, qint32 index)
{
    // The buffer holds 32 bytes: a short prefix plus at most 11 characters for a qint32 (including
    // a minus sign) plus the terminator fit with room to spare.
    const size_t prefixLength = std::strlen(prefix);
    std::memcpy(buffer, prefix, prefixLength);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    const size_t length = static_cast<size_t>(end - digits);
    // Numbers are zero-padded to six digits. For example, index 12 gives "12" (length 2, pad 4),
    // so the name is "DP_000012". Index 1234567 gives length 7 and pad 0, so the name is
    // "DP_1234567".
    const size_t pad = length < 6 ? 6 - length : 0;
    std::memset(buffer + prefixLength, '0', pad);
    std::memcpy(buffer + prefixLength + pad, digits, length);
    buffer[prefixLength + pad + length] = '\0';
}

// A case-sensitive byte comparison of the element name, so a name must match the saved spelling
// exactly.
bool NameIs(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

} // namespace

// ---------------------------------------------------------------------------
// Series list

pugi::xml_node clsSeriesList::XML_Save(pugi::xml_node parent, const QString& name) const
{
    // Count records how many series follow. Each series is written under an "S_" item name, but
    // the loader reads them back by position, not by name.
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("SeriesList"));
    XmlAddAttribute(element, QStringLiteral("Count"), count());
    for (qint32 i = 0; i < count(); ++i)
        m_Series[i]->XML_Save(element, XmlListItemName(QStringLiteral("S_"), i));
    return element;
}

bool clsSeriesList::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText)
{
    qint32 wanted = 0;
    // A missing Count returns before Clear, so the list keeps the series it already held.
    if (!XmlGetAttributeValue(element, QStringLiteral("Count"), wanted)) {
        AppendLine(errorText, QStringLiteral("clsSeriesList.XML_Load: 'Count' Attribute of the Lst_Series Node was not found"));
        return false;
    }
    // From here on, a failure leaves the list holding only the series loaded before the failing
    // one, and CreatePointGroups is not run.
    Clear();
    // The failure message reports the position of the series that could not be read.
    const auto failed = [&errorText](qint32 i) {
        AppendLine(errorText, QStringLiteral("clsSeriesList.XML_Load: Unable to load series: ") + QString::number(i));
        return false;
    };
    // A negative count names no position the file can have.
    if (wanted < 0)
        return failed(0);
    // Series are taken in element order. Elements beyond Count are ignored, and running out of
    // elements before Count fails at the first missing position.
    pugi::xml_node child = FirstElement(element);
    for (qint32 i = 0; i < wanted; ++i) {
        if (!child)
            return failed(i);
        auto series = std::make_shared<clsSeries>();
        // The owner graph and the new flag are set before the series loads, so its loading code
        // already sees them.
        series->OwnerGraph(m_OwnerGraph);
        series->SeriesIsNew(true);
        // A series that fails to load is dropped and is never appended or indexed.
        if (!series->XML_Load(child, XmlListItemName(QStringLiteral("S_"), i), errorText))
            return failed(i);
        m_Series.append(series);
        IndexSeries(series);
        child = NextElement(child);
    }
    // Point groups are built once, after every series is in the list and indexed.
    CreatePointGroups();
    return true;
}

// Renames the "-" placeholder to "(Blank)" in series IDs (when series is true) and in point group
// IDs (when groups is true). With both flags false it does nothing.
void clsSeriesList::XML_Load_NoValueAsBlank(bool series, bool groups)
{
    if (!series && !groups)
        return;
    const QString noValue = QStringLiteral("-");
    // As a data set and an equation name a file without a value.
    const QString blank = QStringLiteral("(Blank)");
    bool changed = false;
    if (series) {
        // Only a series whose ID is exactly "-" is a candidate.
        for (const SeriesPtr& candidate : m_Series) {
            if (candidate->SeriesIDStr() != noValue)
                continue;
            // The candidate is skipped when another series already has the ID "(Blank)" with the
            // same hidden ID, so two series never end up with the same pair.
            const bool taken = std::any_of(m_Series.cbegin(), m_Series.cend(), [&](const SeriesPtr& other) {
                return other->SeriesIDStr() == blank && other->SeriesIDStrHidden() == candidate->SeriesIDStrHidden();
            });
            if (taken)
                continue;
            candidate->SeriesIDStr(blank);
            // The default name follows the ID only when it still holds the placeholder; any other
            // default name is kept.
            if (candidate->SeriesNameDefault() == noValue)
                candidate->SeriesNameDefault(blank);
            // Each point's series ID is renamed to match its series. The return value is not
            // needed, because the series itself has already changed.
            candidate->PointList().RenameIDs(noValue, blank, false);
            changed = true;
        }
    }
    if (groups) {
        for (const SeriesPtr& each : m_Series)
            changed = each->PointList().RenameIDs(noValue, blank, true) || changed;
    }
    if (changed) {
        // The index and the point groups are rebuilt only when a rename happened, and this uses
        // the new IDs.
        RebuildIndex();
        CreatePointGroups();
    }
}

// ---------------------------------------------------------------------------
// Series

pugi::xml_node clsSeries::XML_Save(pugi::xml_node parent, const QString& name) const
{
    // The Idx attribute records m_SeriesIndex. The loader checks that the attribute exists but
    // does not read its value back.
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("Series"));
    XmlAddAttribute(element, QStringLiteral("Idx"), m_SeriesIndex);
    // The setup is written as child elements named after each field. XML_Load_GraphSetup must use
    // the same names.
    XML_Save_GraphSetup(XmlAddElement(element, QStringLiteral("SeriesSetup"), QString()));
    m_PointList->XML_Save(element, QStringLiteral("PointList"));
    return element;
}

bool clsSeries::XML_Save_GraphSetup(pugi::xml_node setup) const
{
    const auto add = [&setup](const char* name, auto value) {
        XmlAddElement(setup, QString::fromLatin1(name), value);
    };
    add("SeriesColourIndexDefault", m_SeriesColourIndexDefault);
    add("SeriesColourIndex", m_SeriesColourIndex);
    add("LinkPensToLinePen", m_LinkPensToLinePen);
    add("SeriesIDStr", m_SeriesIDStr);
    add("GroupIDStr", m_GroupIDStr);
    add("SeriesIDStrHidden", m_SeriesIDStrHidden);
    add("SeriesNameFromDefault", m_SeriesNameFromDefault);
    add("SeriesNameDefault", m_SeriesNameDefault);
    add("SeriesNameUserDefined", m_SeriesNameUserDefined);
    m_LinePen->XML_Save(setup, QStringLiteral("LinePen"));
    add("PointStyle", m_PointStyle);
    add("PointSize", m_PointSize);
    m_PointFillBrush->XML_Save(setup, QStringLiteral("PointFillBrush"));
    m_PointPen->XML_Save(setup, QStringLiteral("PointPen"));
    add("ErrorBarsXVisible", m_ErrorBarsXVisible);
    add("ErrorBarsYVisible", m_ErrorBarsYVisible);
    m_ErrorBarsPen->XML_Save(setup, QStringLiteral("ErrorBarsPen"));
    m_SCMohrPen->XML_Save(setup, QStringLiteral("SCMohrPen"));
    m_FitLinePen->XML_Save(setup, QStringLiteral("FitLinePen"));
    add("PrimaryAxis", m_PrimaryAxis);
    add("AnalysisTypeID", m_AnalysisTypeID);
    add("GroupPointValues", m_GroupPointValues);
    // The legend label is written only when one exists. The loader creates a label only when this
    // element is present.
    if (m_LegendLabel)
        m_LegendLabel->XML_Save(setup, QStringLiteral("LegendLabel"));
    add("SmoothLine", m_SmoothLine);
    add("PointStylesSet", m_PointStylesSet);
    add("TrendLineShow", m_TrendLineShow);
    add("TrendLineOrder", m_TrendLineOrder);
    add("SCSetup.PreShear_FromAverage", m_SCSetup.PreShear_FromAverage);
    add("SCSetup.PreShear_SinglePointIndex", m_SCSetup.PreShear_SinglePointIndex);
    add("SCSetup.PreShear_ShearStress", m_SCSetup.PreShear_ShearStress);
    add("SCSetup.PreShear_NormalStress", m_SCSetup.PreShear_NormalStress);
    add("SCSetup.PreShear_ShearStressSTD", m_SCSetup.PreShear_ShearStressSTD);
    add("SCSetup.PreShear_NormalStressSTD", m_SCSetup.PreShear_NormalStressSTD);
    add("SCSetup.PreShear_TargetNormalStress", m_SCSetup.PreShear_TargetNormalStress);
    add("SCPlottingOptions.UseDefaults", m_SCPlot.UseDefaults);
    add("SCPlottingOptions.ShearTest_ProRatingOn", m_SCPlot.ShearTest_ProRatingOn);
    add("SCPlottingOptions.Show_PreShear", m_SCPlot.Show_PreShear);
    add("SCPlottingOptions.Show_PreShear_ErrorBarX", m_SCPlot.Show_PreShear_ErrorBarX);
    add("SCPlottingOptions.Show_PreShear_ErrorBarY", m_SCPlot.Show_PreShear_ErrorBarY);
    add("SCPlottingOptions.Show_YieldLoci", m_SCPlot.Show_YieldLoci);
    add("SCPlottingOptions.Show_YieldLoci_ForceThroughOrigin", m_SCPlot.Show_YieldLoci_ForceThroughOrigin);
    add("SCPlottingOptions.Show_AIF_Effective", m_SCPlot.Show_AIF_Effective);
    add("SCPlottingOptions.Show_AIF_Steady", m_SCPlot.Show_AIF_Steady);
    add("SCPlottingOptions.Show_Mohr1", m_SCPlot.Show_Mohr1);
    add("SCPlottingOptions.Show_Mohr2", m_SCPlot.Show_Mohr2);
    add("SCPlottingOptions.PS_Translate", m_SCPlot.PS_Translate);
    add("SCPlottingOptions.PS_ShowDataClusters", m_SCPlot.PS_ShowDataClusters);
    // Always returns true. XML_Save ignores the result anyway.
    return true;
}

bool clsSeries::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText)
{
    qint32 savedIndex = 0; // the list renumbers its series; the saved place is not used
    // A missing Idx fails before the point list is replaced, so the series keeps its existing
    // points.
    if (!XmlGetAttributeValue(element, QStringLiteral("Idx"), savedIndex)) {
        AppendLine(errorText, QStringLiteral("clsGraph.XML_Load: 'Idx' Attribute of the Graph Node was not found"));
        return false;
    }
    // The old points are cleared, and a fresh list is created and given its owner before any child
    // is read.
    ClearPoints();
    m_PointList = std::make_unique<clsSeriesPointList>();
    m_PointList->OwnerSeries(this);

    // Children other than SeriesSetup and PointList are skipped. If a series has neither, the load
    // reports failure.
    bool result = false;
    for (pugi::xml_node child = FirstElement(element); child; child = NextElement(child)) {
        if (NameIs(child, "SeriesSetup"))
            result = XML_Load_GraphSetup(child, QStringLiteral("SeriesSetup"), errorText);
        else if (NameIs(child, "PointList"))
            result = m_PointList->XML_Load(child, QStringLiteral("PointList"), errorText);
    }
    return result;
}

bool clsSeries::XML_Load_GraphSetup(pugi::xml_node setup, const QString& /*name*/, QString& errorText)
{
    bool all = true;
    // The read stands to the left of `&& all`, so every field is read even after an earlier one
    // failed.
    const auto get = [&setup, &all](const char* name, auto& field) {
        all = XmlGetChildValue(setup, QString::fromLatin1(name), field) && all;
    };
    get("SeriesColourIndexDefault", m_SeriesColourIndexDefault);
    get("SeriesColourIndex", m_SeriesColourIndex);
    get("LinkPensToLinePen", m_LinkPensToLinePen);
    get("SeriesIDStr", m_SeriesIDStr);
    get("GroupIDStr", m_GroupIDStr);
    get("SeriesIDStrHidden", m_SeriesIDStrHidden);
    get("SeriesNameFromDefault", m_SeriesNameFromDefault);
    get("SeriesNameDefault", m_SeriesNameDefault);
    get("SeriesNameUserDefined", m_SeriesNameUserDefined);
    get("PointStyle", m_PointStyle);
    // The marker size keeps its drawing range whatever the file holds.
    float pointSize = m_PointSize;
    get("PointSize", pointSize);
    // Reading into a local seeded with the current size and storing it through the setter means a
    // missing element keeps the current size.
    PointSize(pointSize);
    get("ErrorBarsXVisible", m_ErrorBarsXVisible);
    get("ErrorBarsYVisible", m_ErrorBarsYVisible);
    get("PrimaryAxis", m_PrimaryAxis);
    get("AnalysisTypeID", m_AnalysisTypeID);
    get("GroupPointValues", m_GroupPointValues);
    get("SmoothLine", m_SmoothLine);
    get("PointStylesSet", m_PointStylesSet);
    get("TrendLineShow", m_TrendLineShow);
    get("TrendLineOrder", m_TrendLineOrder);
    get("SCSetup.PreShear_FromAverage", m_SCSetup.PreShear_FromAverage);
    get("SCSetup.PreShear_SinglePointIndex", m_SCSetup.PreShear_SinglePointIndex);
    get("SCSetup.PreShear_ShearStress", m_SCSetup.PreShear_ShearStress);
    get("SCSetup.PreShear_NormalStress", m_SCSetup.PreShear_NormalStress);
    get("SCSetup.PreShear_ShearStressSTD", m_SCSetup.PreShear_ShearStressSTD);
    get("SCSetup.PreShear_NormalStressSTD", m_SCSetup.PreShear_NormalStressSTD);
    get("SCSetup.PreShear_TargetNormalStress", m_SCSetup.PreShear_TargetNormalStress);
    get("SCPlottingOptions.UseDefaults", m_SCPlot.UseDefaults);
    get("SCPlottingOptions.ShearTest_ProRatingOn", m_SCPlot.ShearTest_ProRatingOn);
    get("SCPlottingOptions.Show_PreShear", m_SCPlot.Show_PreShear);
    get("SCPlottingOptions.Show_PreShear_ErrorBarX", m_SCPlot.Show_PreShear_ErrorBarX);
    get("SCPlottingOptions.Show_PreShear_ErrorBarY", m_SCPlot.Show_PreShear_ErrorBarY);
    get("SCPlottingOptions.Show_YieldLoci", m_SCPlot.Show_YieldLoci);
    get("SCPlottingOptions.Show_YieldLoci_ForceThroughOrigin", m_SCPlot.Show_YieldLoci_ForceThroughOrigin);
    get("SCPlottingOptions.Show_AIF_Effective", m_SCPlot.Show_AIF_Effective);
    get("SCPlottingOptions.Show_AIF_Steady", m_SCPlot.Show_AIF_Steady);
    get("SCPlottingOptions.Show_Mohr1", m_SCPlot.Show_Mohr1);
    get("SCPlottingOptions.Show_Mohr2", m_SCPlot.Show_Mohr2);
    get("SCPlottingOptions.PS_Translate", m_SCPlot.PS_Translate);
    get("SCPlottingOptions.PS_ShowDataClusters", m_SCPlot.PS_ShowDataClusters);

    // Pens and the brush load after the plain fields. Each loader adds its own message to
    // errorText, and the call order keeps all of them running after a failure.
    all = XmlLoadGDIPen(setup, *m_LinePen, QStringLiteral("LinePen"), errorText) && all;
    all = XmlLoadGDIPen(setup, *m_PointPen, QStringLiteral("PointPen"), errorText) && all;
    all = XmlLoadGDIPen(setup, *m_ErrorBarsPen, QStringLiteral("ErrorBarsPen"), errorText) && all;
    all = XmlLoadGDIPen(setup, *m_SCMohrPen, QStringLiteral("SCMohrPen"), errorText) && all;
    all = XmlLoadGDIPen(setup, *m_FitLinePen, QStringLiteral("FitLinePen"), errorText) && all;
    all = XmlLoadGDIBrush(setup, *m_PointFillBrush, QStringLiteral("PointFillBrush"), errorText) && all;

    pugi::xml_node labelNode;
    // The legend label is replaced only when the file has one; otherwise the current label stays.
    // The label's own load result does not affect the returned value.
    if (XmlFindChild(setup, QStringLiteral("LegendLabel"), labelNode, false)) {
        auto label = std::make_shared<clsGraphLabel>();
        m_LegendLabel = label;
        label->XML_Load(labelNode, QStringLiteral("LegendLabel"), errorText);
    }
    return all;
}

// Copies the format of label onto each point's label and refits it to the page. Points without a
// label are skipped.
void clsSeries::SeriesPointLabelFormatUpdate(const clsGraphLabel& label)
{
    for (const auto& point : m_PointList->PointCollection()) {
        const auto pointLabel = point->PointLabel();
        if (!pointLabel)
            continue;
        pointLabel->UpdateFormatFromLabel(label);
        pointLabel->AutoFitToPage(true);
    }
}

// ---------------------------------------------------------------------------
// Point list

pugi::xml_node clsSeriesPointList::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("SeriesPointList"));
    qint32 written = 0;
    // Walks every point in list order. Only the points that pass the type check reach the file.
    for (qint32 i = 0; i < count(); ++i) {
        const PointPtr& point = m_Points[i];
        // The index is set before the type check. For example, with types valid, out of range,
        // valid, the Index values become 0, 1, 1 and written ends at 2.
        point->Index(written);
        const qint32 type = point->SeriesPointType();
        // Points whose type lies outside the range TypeNormal to TypeWallFriction are left out of
        // the file.
        if (type < clsSeriesPoint::TypeNormal || type > clsSeriesPoint::TypeWallFriction)
            continue;
        // The item name uses the list position i, so saved names can skip numbers. This is
        // harmless because the loader reads by element position.
        point->XML_Save(element, XmlListItemName(QStringLiteral("SP_"), i));
        ++written;
    }
    // Count is added after the loop, so it holds the number actually written, not count().
    XmlAddAttribute(element, QStringLiteral("Count"), written);
    return element;
}

bool clsSeriesPointList::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText)
{
    qint32 wanted = 0;
    // A missing Count returns before Clear, so the list keeps its points.
    if (!XmlGetAttributeValue(element, QStringLiteral("Count"), wanted)) {
        AppendLine(errorText,
                   QStringLiteral("clsSeriesPointList.XML_Load: 'Count' Attribute of the Lst_SeriesPoints Node was not found"));
        return false;
    }
    Clear();
    const auto failed = [&errorText](qint32 i) {
        AppendLine(errorText, QStringLiteral("clsSeriesPointList.XML_Load: Unable to load series point: ")
                                  + QString::number(i));
        return false;
    };
    // A negative count fails as position 0 after the list has already been cleared.
    if (wanted < 0)
        return failed(0);
    pugi::xml_node child = FirstElement(element);
    for (qint32 i = 0; i < wanted; ++i) {
        if (!child)
            return failed(i);
        auto point = std::make_shared<clsSeriesPoint>();
        // The owner is set before loading so the point's loader can use it. On failure it is
        // detached again, so the discarded point does not refer to the series.
        point->OwnerSeries(m_OwnerSeries);
        if (!point->XML_Load(child, XmlListItemName(QStringLiteral("SP_"), i), errorText)) {
            point->OwnerSeries(nullptr);
            return failed(i);
        }
        // Only fully loaded points are appended. The points loaded before a failure stay in the
        // list.
        AppendPoint(point);
        child = NextElement(child);
    }
    return true;
}

// Returns true when any point was renamed. With group set, it renames group IDs and keeps the
// index consistent; otherwise it renames series IDs.
bool clsSeriesPointList::RenameIDs(const QString& from, const QString& to, bool group)
{
    bool changed = false;
    for (const PointPtr& point : m_Points) {
        const QString id = group ? point->GroupIDStr() : point->SeriesIDStr();
        // Leading and trailing spaces are ignored, so " - " matches "-".
        if (id.trimmed() != from)
            continue;
        // Series IDs are not part of the index key, so they are renamed without a collision check.
        if (!group) {
            point->SeriesIDStr(to);
            changed = true;
            continue;
        }
        // A point is skipped when another point of the same type already has the target group ID.
        // This stops two points from sharing one index key.
        if (m_Index.contains(Key(to, point->SeriesPointType())))
            continue;
        point->GroupIDStr(to);
        // The point is indexed straight away. For example, with two points of one type both
        // grouped "-", the first is renamed and indexed, and the second then finds the key taken
        // and keeps "-".
        IndexPoint(point);
        changed = true;
    }
    // The rebuild drops the keys still filed under the old ID.
    if (changed && group)
        RebuildIndex();
    return changed;
}

// ---------------------------------------------------------------------------
// Point

pugi::xml_node clsSeriesPoint::XML_Save(pugi::xml_node parent, const QString& name)
{
    // Both calls run on the point before any element is written, which is why XML_Save is not
    // const.
    KeepFileOrder();
    EnsureCalculated();
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("SeriesPoint"));
    // m_Index is the value the point list assigned during its save.
    XmlAddAttribute(element, QStringLiteral("Idx"), m_Index);

    pugi::xml_node setup = XmlAddElement(element, QStringLiteral("SeriesPointSetup"), QString());
    const auto add = [&setup](const char* n, auto value) { XmlAddElement(setup, QString::fromLatin1(n), value); };
    // These names must match the ones XML_Load_Setup reads.
    add("SeriesIDStr", m_SeriesIDStr);
    add("GroupIDStr", m_GroupIDStr);
    add("BarGroupIDPos", m_BarGroupIDPos);
    add("YTitle", m_YTitle);
    add("YUnits", m_YUnits);
    add("YValue", m_YValue_Real);
    add("YValueStd", m_YValueStd_Real);
    add("X1Title", m_X1Title);
    add("X1Units", m_X1Units);
    add("X2Title", m_X2Title);
    add("X2Units", m_X2Units);
    add("XValue", m_XValue_Real);
    add("XValueStd", m_XValueStd_Real);
    add("XOrderValue", m_XOrderValue);
    add("XOrderValueStd", m_XOrderValueStd);
    add("XLabel", m_XLabel);
    add("BarIndex", m_BarIndex);
    add("BarGroupIndex", m_BarGroupIndex);
    add("Visible", m_Visible);
    add("LinkedToPrevious", m_LinkedToPrevious);
    add("SeriesPointType", m_SeriesPointType);
    add("SeriesPointSpecialText", m_SpecialText);
    add("Selected", m_Selected);
    // The label placement fields are always written, but the loader reads them only when
    // PointLabel_Location is present.
    add("PointLabel_Location", m_PointLabel_Location);
    add("PointLabel_ManualLeft", m_PointLabel_ManualLeft);
    add("PointLabel_ManualTop", m_PointLabel_ManualTop);
    add("PointLabel_Visible", m_PointLabel_Visible);

    if (m_PointLabel)
        m_PointLabel->XML_Save(element, QStringLiteral("PointLableNode"));

    pugi::xml_node list = XmlAddElement(element, QStringLiteral("DataPointsList"), QString());
    const qint32 n = DataPointCount();
    // Count is the number of data points. XML_Load_DataPoints checks it against the number of
    // element children.
    XmlAddAttribute(list, QStringLiteral("Count"), n);
    // Values a calculation left short (a point type that keeps fewer) are written as 0.
    const auto at = [](const QList<float>& values, qint32 i) { return i < values.size() ? values[i] : 0.0F; };
    char itemName[32];
    for (qint32 i = 0; i < n; ++i) {
        ItemName(itemName, "DP_", i);
        pugi::xml_node dp;
        // The data point's save creates the node and returns it in dp. The five value attributes
        // below are then attached to that node.
        m_DataPoints[i]->XML_Save(list, itemName, false, dp);
        XmlAddAttribute(dp, QStringLiteral("XVal"), at(m_XVal, i));
        XmlAddAttribute(dp, QStringLiteral("XVal_Shifted"), at(m_XVal_Shifted, i));
        XmlAddAttribute(dp, QStringLiteral("YVal"), at(m_YVal, i));
        XmlAddAttribute(dp, QStringLiteral("YVal_Shifted"), at(m_YVal_Shifted, i));
        XmlAddAttribute(dp, QStringLiteral("XOrderVal"), at(m_XOrderVal, i));
    }
    return element;
}

bool clsSeriesPoint::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText)
{
    // The fields are read in place.
    Changed();
    // The message below names the wrong attribute, but the check is on Idx.
    qint32 savedIndex = 0; // read only to check the element; Index keeps its value
    if (!XmlGetAttributeValue(element, QStringLiteral("Idx"), savedIndex)) {
        AppendLine(errorText,
                   QStringLiteral("tSeriesPointNode.XML_Load: 'Count' Attribute of the SeriesPoint Node was not found"));
        return false;
    }
    // Children are matched by name in any order. Unknown children are skipped, and a part whose
    // element is missing keeps its current state.
    for (pugi::xml_node child = FirstElement(element); child; child = NextElement(child)) {
        if (NameIs(child, "SeriesPointSetup")) {
            if (!XML_Load_Setup(child, QString(), errorText)) {
                AppendLine(errorText,
                           QStringLiteral("clsSeriesPoint.XML_Load: Unable to Load SeriesPointSetup (XML_Load_Setup)"));
                return false;
            }
        } else if (NameIs(child, "PointLableNode")) {
            // The label's own load result is ignored. weak_from_this only yields the point while a
            // shared_ptr owns it, as it does when the point list creates it with make_shared.
            auto label = std::make_shared<clsGraphLabel>();
            m_PointLabel = label;
            label->XML_Load(child, QString(), errorText);
            label->LinkedSeriesPoint(weak_from_this().lock());
        } else if (NameIs(child, "DataPointsList")) {
            if (!XML_Load_DataPoints(child, QString(), errorText)) {
                AppendLine(errorText,
                           QStringLiteral("clsSeriesPoint.XML_Load: Unable to Load Data Points (XML_Load_DataPoints)"));
                return false;
            }
        }
    }
    return true;
}

bool clsSeriesPoint::XML_Load_Setup(pugi::xml_node setup, const QString& /*name*/, QString& /*errorText*/)
{
    Changed();
    bool all = true;
    // get returns the read result. required folds that result into all, with the call placed
    // before `&&` so that every field is read.
    const auto get = [&setup](const char* n, auto& field) { return XmlGetChildValue(setup, QString::fromLatin1(n), field); };
    const auto required = [&get, &all](const char* n, auto& field) { all = get(n, field) && all; };
    required("SeriesIDStr", m_SeriesIDStr);
    required("GroupIDStr", m_GroupIDStr);
    required("BarGroupIDPos", m_BarGroupIDPos);
    required("YTitle", m_YTitle);
    required("YUnits", m_YUnits);
    required("YValue", m_YValue_Real);
    required("YValueStd", m_YValueStd_Real);
    required("X1Title", m_X1Title);
    required("X1Units", m_X1Units);
    required("X2Title", m_X2Title);
    required("X2Units", m_X2Units);
    required("XValue", m_XValue_Real);
    required("XValueStd", m_XValueStd_Real);
    required("XOrderValue", m_XOrderValue);
    required("XOrderValueStd", m_XOrderValueStd);
    required("XLabel", m_XLabel);
    required("BarIndex", m_BarIndex);
    required("BarGroupIndex", m_BarGroupIndex);
    required("Visible", m_Visible);
    required("LinkedToPrevious", m_LinkedToPrevious);
    required("SeriesPointType", m_SeriesPointType);
    required("SeriesPointSpecialText", m_SpecialText);
    required("Selected", m_Selected);
    // Label placement came later: older sessions have none of it.
    if (get("PointLabel_Location", m_PointLabel_Location)) {
        get("PointLabel_ManualLeft", m_PointLabel_ManualLeft);
        get("PointLabel_ManualTop", m_PointLabel_ManualTop);
        get("PointLabel_Visible", m_PointLabel_Visible);
    }
    return all;
}

// Puts the data points into file order before handing them to ReplaceDataPoints. The five value
// arrays follow the same permutation as the data points.
void clsSeriesPoint::TakeLoadedDataPoints(QList<DataPointPtr> dataPoints)
{
    QList<clsDataPoint::FileOrderKey> order;
    order.reserve(dataPoints.size());
    for (const auto& dataPoint : dataPoints)
        order.append(dataPoint->FileOrder());
    // Pre-shear points keep the order in which they were loaded. Lists that are already in order
    // skip the sort.
    if (m_SeriesPointType != TypePreShear
        && !std::is_sorted(order.cbegin(), order.cend())) {
        // place starts as 0, 1, 2, and so on. After the sort, place[i] is the loaded position of
        // the entry that belongs at i. For example, keys [3, 1, 2] give place [1, 2, 0].
        std::vector<qsizetype> place(static_cast<size_t>(dataPoints.size()));
        std::iota(place.begin(), place.end(), qsizetype(0));
        // The sort is stable, so data points with equal keys keep their load order.
        std::stable_sort(place.begin(), place.end(),
                         [&order](qsizetype a, qsizetype b) { return order[a] < order[b]; });
        // The values read with each data point go with it.
        const auto arranged = [&place](const auto& list) {
            // The copy keeps every entry that the permutation does not reach. For example, value
            // arrays sized 5 for a load that bound only 3 points are permuted in their first 3
            // entries, and entries 3 and 4 stay where they were.
            auto sorted = list;
            for (size_t i = 0; i < place.size(); ++i) {
                if (place[i] < list.size() && static_cast<qsizetype>(i) < sorted.size())
                    sorted[static_cast<qsizetype>(i)] = list[place[i]];
            }
            return sorted;
        };
        dataPoints = arranged(dataPoints);
        order = arranged(order);
        for (QList<float>* values : {&m_XVal, &m_XVal_Shifted, &m_YVal, &m_YVal_Shifted, &m_XOrderVal})
            *values = arranged(*values);
    }
    // The sorted data points and their keys are handed over together, so they stay in step.
    ReplaceDataPoints(std::move(dataPoints), std::move(order));
}

bool clsSeriesPoint::XML_Load_DataPoints(pugi::xml_node list, const QString& /*name*/, QString& errorText)
{
    Changed();
    qint32 wanted = 0;
    if (!XmlGetAttributeValue(list, QStringLiteral("Count"), wanted)) {
        AppendLine(errorText, QStringLiteral("clsSeriesPoint.XML_Load_DataPoints: 'Count' Attribute of the "
                                             "tDataPointListNode Node was not found"));
        return false;
    }
    // bound collects the shared data points from the session list, in the order they are read.
    QList<DataPointPtr> bound;
    // Whatever ends the load, the point keeps the data points bound so far.
    struct Keep {
        clsSeriesPoint& point;
        QList<DataPointPtr>& bound;
        ~Keep() { point.TakeLoadedDataPoints(std::move(bound)); }
    } keep{*this, bound};
    // A zero count succeeds at once. Keep then hands over an empty list, and the value arrays are
    // not resized.
    if (wanted == 0)
        return true;
    // A count the element cannot hold stops the load before anything is sized.
    if (wanted < 0 || wanted > ElementChildCount(list))
        return false;

    const auto master = Services().DataPointList();
    const qint32 masterCount = master->count();
    // Since wanted is at most the number of elements, the allocations are bounded by the file's
    // own contents.
    bound.reserve(wanted);
    ResizeValueArrays(wanted);
    char itemName[32];
    pugi::xml_node child = FirstElement(list);
    // child advances with i. Because wanted does not exceed the element count, child is never null
    // inside the loop.
    for (qint32 i = 0; i < wanted; ++i, child = NextElement(child)) {
        ItemName(itemName, "DP_", i);
        const QString name = QString::fromLatin1(itemName);
        const pugi::xml_attribute idxAttribute = child.attribute("Idx");
        // Without an Idx, a throwaway data point is loaded only so that its check writes the
        // message; then the load fails.
        if (!idxAttribute) {
            // The data point's own check words the missing reference.
            clsDataPoint unbound;
            unbound.XML_Load(child, name, false, errorText);
            AppendLine(errorText, QStringLiteral("tDataPoint.XML_Load: Unable to XML Load DataPoint: ") + QString::number(i));
            return false;
        }
        qint32 idx = -1;
        // A reference to a point the session no longer holds ends the load.
        if (!clsDataPoint::AttributeNumber(idxAttribute, idx) || idx < 0 || idx >= masterCount)
            return false;
        const DataPointPtr dataPoint = master->Item(idx);
        // The data point is bound before its own load. If that load fails, Keep still hands it to
        // the point.
        bound.append(dataPoint);
        // This loads into the data point held by the session list, not into a copy.
        if (!dataPoint->XML_Load(child, name, false, errorText)) {
            AppendLine(errorText, QStringLiteral("tDataPoint.XML_Load: Unable to XML Load DataPoint: ") + QString::number(i));
            return false;
        }
        // Each value is reset to 0 first, so a missing attribute leaves 0 instead of a stale
        // number.
        const auto value = [&child](const char* attribute, float& target) {
            target = 0.0F;
            if (const pugi::xml_attribute a = child.attribute(attribute))
                ConvertTypedValue(target, QString::fromUtf8(a.value()));
        };
        // Index i is in range because ResizeValueArrays sized all five arrays to wanted.
        value("XVal", m_XVal[i]);
        value("XVal_Shifted", m_XVal_Shifted[i]);
        value("YVal", m_YVal[i]);
        value("YVal_Shifted", m_YVal_Shifted[i]);
        value("XOrderVal", m_XOrderVal[i]);
    }
    return true;
}

} // namespace sorvala
