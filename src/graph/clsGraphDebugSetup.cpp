/*
 * Writes a readable dump of a graph's setup to the debug log when logging is active. It logs the
 * graph's name, each grouping setting's code and text, the draw type and data mode, a run of flags
 * and numbers, then the page objects and the series. Shared lambdas give every field the same
 * indented "Name=value" line.
 */
#include "graph/clsGraph.h"

#include "platform/modBrintelDebugLogger.h"
#include "drawing/IPageObject.h"
#include "foundation/modGeneral.h"
#include "foundation/modXML.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

namespace sorvala {

void clsGraph::DebugPrint_Setup() const
{
    // Returns before any text is built, so a silent log costs only this check.
    if (!DebugLogActive())
        return;
    const QString indent = QStringLiteral("  ");
    DebugLog(QStringLiteral("clsGraph.DebugPrint_Setup \"") + m_GraphName + QStringLiteral("\""));
    // These labels are matched to m_By by index, so their order must follow the order of m_By's
    // entries.
    static const char* const byNames[] = {"SeriesBy", "SeriesColourBy", "YBy",        "X1By",
                                          "X2By",     "XOrderBy",       "BarSeriesBy", "BarGroupBy"};
    for (qint32 i = 0; i < ByCount; ++i)
        DebugLog(indent + QString::fromLatin1(byNames[i]) + QStringLiteral("=") + QString::number(m_By[i].Code)
                 + QStringLiteral(" \"") + m_By[i].Text + QStringLiteral("\""));
    DebugLog(indent + QStringLiteral("GraphDrawType=") + QString::number(m_GraphDrawType)
             + QStringLiteral(" GraphDataMode=") + QString::number(m_GraphDataMode));
    auto line = [&indent](const char* field, const QString& value) {
        DebugLog(indent + QString::fromLatin1(field) + QStringLiteral("=") + value);
    };
    // Flags are written as True or False rather than 1 or 0.
    auto yesNo = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };
    auto number = [](qint32 value) { return QString::number(value); };
    line("ParameterSetupDone", yesNo(m_ParameterSetupDone));
    line("AnalysisTypeID", number(m_AnalysisTypeID));
    line("ShowXErrorBars", yesNo(m_SeriesShowXErrorBars));
    line("ShowYErrorBars", yesNo(m_SeriesShowYErrorBars));
    line("ShowDataClusters", yesNo(m_SeriesShowDataClusters));
    line("NameFromDefault", yesNo(m_SeriesNameFromDefault));
    line("AveragingMethod", number(m_AveragingMethod));
    line("IndexRequireHandleNewPoints", yesNo(m_IndexRequireHandleNewPoints));
    line("SeriesColourByDefault", yesNo(m_SeriesColourByDefault));
    line("BarGroupByEquation", yesNo(m_BarGroupByEquation));
    line("BorderWidth", SingleToText(m_BorderWidth));
    line("TitleVisible", yesNo(m_TitleVisible));
    line("TitlePosition", number(m_TitlePosition));
    line("TitleCentreOnPlotArea", yesNo(m_TitleCentreOnPlotArea));
    line("PageObjects", number(static_cast<qint32>(m_PageObjects.size())));
    // Null slots are skipped but still count in the PageObjects total, and each logged object
    // keeps its slot index in its V_ name, so the object in slot 2 is logged under index 2 even
    // after a null slot.
    for (size_t i = 0; i < m_PageObjects.size(); ++i)
        if (m_PageObjects[i])
            DebugLog(indent + XmlListItemName(QStringLiteral("V_"), static_cast<qint64>(i))
                     + QStringLiteral(" ObjectType=") + number(m_PageObjects[i]->ObjectType()));
    line("SelectedObjects", number(static_cast<qint32>(m_SelectedObjects.size())));
    // Without a series list the dump ends after the selection count.
    if (!m_SeriesList)
        return;
    const clsSeriesList& list = *m_SeriesList;
    DebugLog(indent + QStringLiteral("SeriesCount=") + QString::number(list.count()));
    for (qint32 i = 0; i < list.count(); ++i) {
        const auto series = list.Series(i);
        // A null series is skipped; the others keep their list position as their logged number.
        if (!series)
            continue;
        DebugLog(indent + QStringLiteral("Series ") + QString::number(i) + QStringLiteral(" \"") + series->SeriesName()
                 + QStringLiteral("\" PointCount=") + QString::number(series->PointCount()));
    }
}

} // namespace sorvala
