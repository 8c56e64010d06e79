// The page canvas's object menu: building its states for a right press and
// running the command the user chose.
#include "canvas/ctrlGCanvas.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphDialogs.h"
#include "graph/IGraphTable.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLine.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "platform/modDialogServices.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <array>
#include <charconv>

namespace sorvala {

using namespace CanvasMenu;

namespace {

// The names of the graph's series in their order.
QStringList SeriesNames(clsGraph& graph)
{
    // Each series slot adds one name, and an empty one when the slot holds no series, so the list
    // always has SeriesList().count() entries and two calls can be compared entry by entry.
    QStringList names;
    const clsSeriesList& list = graph.SeriesList();
    for (qint32 i = 0; i < list.count(); ++i)
        names << (list.Series(i) ? list.Series(i)->SeriesName() : QString());
    return names;
}

// A hidden legend label's text is cut beyond this many characters.
constexpr qint32 kLegendTextMax = 42;
// A text longer than kLegendTextMax keeps only this many characters, then "..." is added: a
// 50-character label shows its first 38.
constexpr qint32 kLegendTextShown = 38;

// The test is a range check on the type numbers, so it holds only while every series part is
// numbered from Series to SeriesFittedLine inclusive.
bool IsSeriesPart(qint32 type)
{
    return type >= PageObjectType::Series && type <= PageObjectType::SeriesFittedLine;
}

// The number an element's tag holds; -1 when it holds none.
qint32 TagNumber(const QString& tag)
{
    // The whole tag must be decimal digits: "12a" stops early and fails the end check, a minus
    // sign gives a negative value, and a number too big for qint32 sets an error, so each of these
    // returns -1.
    const QByteArray text = tag.toLatin1();
    qint32 value = -1;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (error != std::errc() || end != text.constData() + text.size() || value < 0)
        return -1;
    return value;
}

// Turns a number into the decimal text TagNumber reads back. The 16-byte buffer holds any qint32,
// at most 11 characters with the sign, so the conversion cannot run out of room and its error is
// ignored.
QString TagText(qint32 number)
{
    char buffer[16];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    Q_UNUSED(error)
    return QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer));
}

// The series of the graph numbered n; null when n names none.
std::shared_ptr<clsSeries> SeriesAt(const clsGraph& graph, qint32 n)
{
    // Bounds-checked lookup: a negative n or one at or past the count returns null instead of
    // calling Series.
    const clsSeriesList& list = graph.SeriesList();
    if (n < 0 || n >= list.count())
        return nullptr;
    return list.Series(n);
}

// Same bounds rule for a series' points: n must be in 0 to PointCount()-1.
std::shared_ptr<clsSeriesPoint> PointAt(const clsSeries& series, qint32 n)
{
    if (n < 0 || n >= series.PointCount())
        return nullptr;
    return series.Point(n);
}

// The pre-shear sources of a series: its shear-test points.
qint32 ShearTestPointCount(const clsSeries& series)
{
    // Null entries are skipped. The result bounds the element number a pre-shear source command
    // may select.
    qint32 count = 0;
    for (const auto& point : series.PointCollection())
        count += point && point->SeriesPointType() == clsSeriesPoint::TypeShearTest ? 1 : 0;
    return count;
}

} // namespace

// Builds a fresh menu and sets its captions at once.
std::unique_ptr<clsCanvasMenu> ctrlGCanvas::MakeObjectMenu()
{
    auto menu = std::make_unique<clsCanvasMenu>();
    menu->ApplyMenuCaptions();
    return menu;
}

// Passes the captions call on to the menu this canvas holds, so m_ObjectMenu must already exist.
void ctrlGCanvas::ApplyMenuCaptions() { m_ObjectMenu->ApplyMenuCaptions(); }

// Reads the type and first index stored by the last BuildObjectMenu. It is null when the press was
// not on a series part or the index no longer names a series.
std::shared_ptr<clsSeries> ctrlGCanvas::PressedSeries() const
{
    if (!m_Graph || !IsSeriesPart(m_LastMouseDownObjectType))
        return nullptr;
    return SeriesAt(*m_Graph, m_MouseDownIndex1);
}

// Uses the stored second index as the point number within the pressed series, so it is null
// whenever PressedSeries is null or that point is gone.
std::shared_ptr<clsSeriesPoint> ctrlGCanvas::PressedPoint() const
{
    const auto series = PressedSeries();
    return series ? PointAt(*series, m_MouseDownIndex2) : nullptr;
}

// The press position is held in screen millimetres. Multiplying by PixelsPerMM gives picture
// pixels: a press at 20 mm with 4 pixels per mm lands at 80. The view then maps that to global
// coordinates for the popup. A command runs only when the popup reports a choice. The reference
// parameters are passed on unchanged.
void ctrlGCanvas::ShowObjectMenu(qint32& type, qint32& index1, qint32& index2, qint32& index3)
{
    if (!BuildObjectMenu(type, index1, index2, index3) || !m_View)
        return;
    const double perMM = PixelsPerMM();
    const QPoint global =
        m_View->PictureToGlobal(QPointF(m_LastMouseDownXScreen * perMM, m_LastMouseDownYScreen * perMM));
    CanvasMenuChoice choice;
    if (m_View->PopupObjectMenu(*m_ObjectMenu, global, choice))
        RunObjectMenuCommand(choice);
}

// The press type and indices are stored first because the setup helpers called below and every
// later menu command read them instead of taking arguments. Returns false only when there is no
// graph; m_ObjectMenu must not be null.
bool ctrlGCanvas::BuildObjectMenu(qint32 type, qint32 index1, qint32 index2, qint32 index3)
{
    if (!m_Graph)
        return false;
    m_LastMouseDownObjectType = type;
    m_MouseDownIndex1 = index1;
    m_MouseDownIndex2 = index2;
    m_MouseDownIndex3 = index3;
    clsCanvasMenu& menu = *m_ObjectMenu;
    clsGraph& graph = *m_Graph;

    // These three captions carry a small text picture of the alignment and are not looked up by
    // GetLangString.
    menu.Caption(mnuOAlignLeft, QStringLiteral("|<     ") + QStringLiteral("Align Left"));
    menu.Caption(mnuOAlignHCentre, QStringLiteral(">|<  ") + QStringLiteral("Align Horizontal Centre"));
    menu.Caption(mnuOAlignRight, QStringLiteral(">|    ") + QStringLiteral("Align Right"));

    menu.Caption(mnuOGraphShowTitle, graph.TitleVisible() ? GetLangString(3934, QStringLiteral("Hide Chart Title"))
                                                          : GetLangString(3935, QStringLiteral("Show Chart Title")));

    // The object's description is reused in the Properties caption and, through
    // BuildObjectMenuSelectionItems, in the Remove and Clone captions.
    const QString desc = GraphObjectTypeText(type, index1, index2, index3).toString();
    menu.Caption(mnuOProperties,
                 desc + QStringLiteral(" ") + GetLangString(2732, QStringLiteral("Properties")) + QStringLiteral("..."));
    // The graph itself and its plot area are hidden here because the separate Graph Properties
    // item, always visible, serves them.
    menu.Visible(mnuOProperties,
                 type != PageObjectType::Nothing && type != PageObjectType::Graph && type != PageObjectType::GraphPlotArea);
    menu.Visible(mnuOGraphProperties, true);
    // This is only a first guess: SetupShearOptions, reached through the series submenu, sets the
    // item's visibility again from the point's type.
    menu.Visible(mnuShearOptions, type == PageObjectType::SeriesPoint || type == PageObjectType::SeriesSubPoint);

    // All series items start hidden on every build; SetupSeriesPointSubmenu shows them again only
    // when the press hit a series that still exists.
    for (Item item : {mnuOSepSeries, mnuOSeriesPoint_ConnectedPrev, mnuOSeriesPoint_ConnectedNext, mnuOSeriesPoint_Hide,
                      mnuOSeriesPoint_HiddenList, mnuOSeriesPoint_TrendLine})
        menu.Visible(item, false);

    menu.Visible(mnuOSeriesPoint_ModifyHRanges, true);
    qint32 firstStream = -1;
    qint32 secondStream = -1;
    // The item is enabled only when GetPlotStreamPair succeeds for the graph's Y quantity; the two
    // stream numbers it returns are not used here.
    menu.Enabled(mnuOSeriesPoint_ModifyHRanges, GetPlotStreamPair(graph.YBy(), firstStream, secondStream));

    SetupLegendSubmenu();
    const clsGraphLegend* legend = graph.GraphLegends();
    const bool legendShown = legend && legend->Visible();
    menu.Visible(mnuOLegendLocation, legendShown);
    if (legend) {
        // Location codes are 0 for floating and 1 to 4 for the four corners, the same values
        // SetLegendLocation writes when one of these items is chosen.
        const qint32 location = legend->LegendLocation();
        menu.Checked(mnuOLegendLocation_TopLeft, location == 1);
        menu.Checked(mnuOLegendLocation_TopRight, location == 2);
        menu.Checked(mnuOLegendLocation_BottomLeft, location == 3);
        menu.Checked(mnuOLegendLocation_BottomRight, location == 4);
        menu.Checked(mnuOLegendLocation_Floating, location == 0);
    }

    menu.Visible(mnuOSepManage, true);
    menu.Visible(mnuOManageGraph, true);
    // Change Order and Manage Data appear only for graphs of draw type 1, and reordering is
    // enabled only when there are at least two series to reorder.
    const bool lineGraph = graph.GraphDrawType() == 1;
    menu.Visible(mnuOSeries_ChangeOrder, lineGraph);
    menu.Enabled(mnuOSeries_ChangeOrder, graph.SeriesList().count() > 1);
    menu.Visible(mnuOManageData, lineGraph);

    for (Item item : {mnuOSepObjects, mnuOAdd, mnuOAddTable, mnuOAddLabel})
        menu.Visible(item, true);

    BuildObjectMenuSelectionItems(type, desc);

    for (Item item : {mnuOSepOutput, mnuExport, mnuOPrint, mnuExportPictureToFile})
        menu.Visible(item, true);
    menu.Visible(mnuExportTableDataToExcel, true);
    // Table export stays visible but is greyed out unless the press hit a table.
    menu.Enabled(mnuExportTableDataToExcel, type == PageObjectType::Table);
    menu.Visible(mnuExportDataToExcel, true);
    menu.Enabled(mnuExportDataToExcel, Services().Opts().ExcelIsPresent());

    // The point-label items are hidden on every build, so a press away from any series never shows
    // items left visible by an earlier menu.
    for (Item item : {mnuOSeriesPoint_PointLabel_ShowAll, mnuOSeriesPoint_PointLabel_HideAll,
                      mnuOSeriesPoint_PointLabel_ShowHideSingle, mnuOSeriesPoint_PointLabel_SelectAllInSeries,
                      mnuOSepSeriesPoints})
        menu.Visible(item, false);
    // Show All and Hide All are set visible here, but SetupSeriesPointSubmenu sets them again from
    // the label counts when the series exists. The separator then shows only if at least one of
    // the four label items ended up visible.
    if (IsSeriesPart(type)) {
        menu.Visible(mnuOSeriesPoint_PointLabel_ShowAll, true);
        menu.Visible(mnuOSeriesPoint_PointLabel_HideAll, true);
        menu.Visible(mnuOSeriesPoint_PointLabel_ShowHideSingle, false);
        SetupSeriesPointSubmenu(type, index1, index2, index3);
        bool any = false;
        for (Item item : {mnuOSeriesPoint_PointLabel_ShowAll, mnuOSeriesPoint_PointLabel_HideAll,
                          mnuOSeriesPoint_PointLabel_ShowHideSingle, mnuOSeriesPoint_PointLabel_SelectAllInSeries})
            any = any || menu.State(item).Visible;
        menu.Visible(mnuOSepSeriesPoints, any);
    }

    // The separator and debug output item appear only in in-house mode.
    menu.Visible(mnuOSep5, InHouseMode);
    menu.Visible(mnuODebugOutput, InHouseMode);

    return true;
}

// With no legend the separator and the show/hide item are hidden. With a hidden legend the item
// offers Show, and the group, hide-one and hidden-list items are all hidden before returning.
void ctrlGCanvas::SetupLegendSubmenu()
{
    clsCanvasMenu& menu = *m_ObjectMenu;
    const clsGraphLegend* legend = m_Graph ? m_Graph->GraphLegends() : nullptr;
    menu.Visible(mnuOSepLegends, legend != nullptr);
    menu.Visible(mnuOShowHideLegends, legend != nullptr);
    if (!legend || !legend->Visible()) {
        menu.Caption(mnuOShowHideLegends, GetLangString(2742, QStringLiteral("Show Graph Legends")));
        menu.Visible(mnuLegendGroupUngroup, false);
        menu.Visible(mnuOHideIndividualLegend, false);
        menu.Visible(mnuOShowIndividualLegends_HiddenList, false);
        return;
    }
    // Grouped and split legends have different captions for both the show/hide item and the group
    // toggle.
    const bool grouped = legend->GroupLegendLabels();
    if (grouped) {
        menu.Caption(mnuOShowHideLegends, GetLangString(2738, QStringLiteral("Hide Graph Legends")));
        menu.Caption(mnuLegendGroupUngroup, GetLangString(2739, QStringLiteral("Split Legends Up")));
    } else {
        menu.Caption(mnuOShowHideLegends, GetLangString(2740, QStringLiteral("Hide All Graph Legends")));
        menu.Caption(mnuLegendGroupUngroup, GetLangString(2741, QStringLiteral("Group Legends Together")));
    }
    menu.Visible(mnuLegendGroupUngroup, true);
    // Offered when the press hit one of the separate legend labels.
    const qint32 count = legend->LegendLabelCountUngrouped();
    // Hiding one legend needs split legends, a press on a legend label, and an index that still
    // names an existing label, the same checks the command repeats before acting.
    menu.Visible(mnuOHideIndividualLegend, !grouped && m_LastMouseDownObjectType == PageObjectType::GraphLegendsLabel
                                               && m_MouseDownIndex1 >= 0 && m_MouseDownIndex1 < count
                                               && legend->LegendLabel(m_MouseDownIndex1) != nullptr);

    // The hidden-label list is built only when the legends are split and at least one label is
    // hidden; otherwise the return leaves its old elements alone.
    menu.Visible(mnuOShowIndividualLegends_HiddenList, legend->HaveHiddenIndividualLabels() && !grouped);
    if (!menu.State(mnuOShowIndividualLegends_HiddenList).Visible)
        return;

    // Elements are numbered k with no gaps, but each Tag holds the legend index i. If labels 0 to
    // 3 exist and 1 and 3 are hidden, elements 0 and 1 get tags "1" and "3", and the command maps
    // the chosen element back through its Tag.
    menu.ClearElements(mnuOShowIndividualLegends_HiddenLabel);
    const QString prefix = GetLangString(2743, QStringLiteral("Legend Label")) + QStringLiteral(": '");
    qint32 k = 0;
    for (qint32 i = 0; i < count; ++i) {
        const auto label = legend->LegendLabel(i);
        if (!label || label->IsVisible())
            continue;
        const QString text = label->Text() ? label->Text()->Value() : QString();
        CanvasMenuElement& element = menu.Element(mnuOShowIndividualLegends_HiddenLabel, k);
        // A 45-character text becomes the prefix, its first 38 characters and "...'"; a text of 42
        // characters or fewer is shown whole inside the quotes.
        element.Caption = text.size() > kLegendTextMax
                              ? prefix + text.left(kLegendTextShown) + QStringLiteral("...'")
                              : prefix + text + QStringLiteral("'");
        element.Tag = TagText(i);
        ++k;
    }
    // ClearElements emptied the list first, so only the elements built above remain and each is
    // made visible.
    for (CanvasMenuElement& element : menu.Elements(mnuOShowIndividualLegends_HiddenLabel))
        element.Visible = true;
}

// Returns with every series item still hidden when the first index names no series; index3 is not
// used.
void ctrlGCanvas::SetupSeriesPointSubmenu(qint32 type, qint32 index1, qint32 index2, qint32 index3)
{
    Q_UNUSED(index3)
    clsCanvasMenu& menu = *m_ObjectMenu;
    const auto series = m_Graph ? SeriesAt(*m_Graph, index1) : nullptr;
    if (!series)
        return;
    const clsSeries& s = *series;
    qint32 shown = 0;
    qint32 hidden = 0;
    // The shown and hidden counts decide which of Show All, Hide All and Select All are offered:
    // Show All needs at least one hidden, the other two at least one shown.
    s.SeriesPointsVisibleCounts(shown, hidden);
    menu.Caption(mnuOSeriesPoint_PointLabel_ShowAll, QStringLiteral("Show All Series Point Labels"));
    menu.Caption(mnuOSeriesPoint_PointLabel_HideAll, QStringLiteral("Hide All Series Point Labels"));
    menu.Visible(mnuOSeriesPoint_PointLabel_ShowAll, hidden >= 1);
    menu.Visible(mnuOSeriesPoint_PointLabel_HideAll, shown >= 1);
    menu.Visible(mnuOSeriesPoint_PointLabel_SelectAllInSeries, shown >= 1);

    // With no point under the press the three point items are disabled, and they also stay hidden
    // because only the other branch makes them visible.
    const auto point = PointAt(s, index2);
    if (!point) {
        menu.Enabled(mnuOSeriesPoint_ConnectedPrev, false);
        menu.Enabled(mnuOSeriesPoint_ConnectedNext, false);
        menu.Enabled(mnuOSeriesPoint_Hide, false);
        menu.Visible(mnuOSeriesPoint_PointLabel_ShowHideSingle, false);
    } else {
        SetupShearOptions(s, *point);
        const qint32 count = s.PointCount();
        // next is null when the pressed point is the last one, and Connected to Next is then
        // disabled.
        const auto next = index2 + 1 < count ? s.Point(index2 + 1) : nullptr;
        // The first point has no previous point to connect to. Connected to Next shows the next
        // point's own link-to-previous flag, the flag the command toggles by passing index2 + 1.
        menu.Enabled(mnuOSeriesPoint_ConnectedPrev, index2 != 0);
        if (index2 != 0) {
            menu.Checked(mnuOSeriesPoint_ConnectedPrev, point->LinkedToPrevious());
            menu.Caption(mnuOSeriesPoint_ConnectedPrev,
                         GetLangString(6, QStringLiteral("Connected to Previous Point")));
        }
        menu.Enabled(mnuOSeriesPoint_ConnectedNext, next != nullptr);
        if (next) {
            menu.Checked(mnuOSeriesPoint_ConnectedNext, next->LinkedToPrevious());
            menu.Caption(mnuOSeriesPoint_ConnectedNext, GetLangString(7, QStringLiteral("Connected to Next Point")));
        }
        menu.Enabled(mnuOSeriesPoint_Hide, true);
        for (Item item : {mnuOSeriesPoint_ConnectedPrev, mnuOSeriesPoint_ConnectedNext, mnuOSeriesPoint_Hide})
            menu.Visible(item, true);
        // The single-label item is offered only when the press hit a point or a point's label, and
        // its caption says whether it will hide or show that label.
        const bool single = type == PageObjectType::SeriesPoint || type == PageObjectType::SeriesPointLabel;
        menu.Visible(mnuOSeriesPoint_PointLabel_ShowHideSingle, single);
        if (single)
            menu.Caption(mnuOSeriesPoint_PointLabel_ShowHideSingle, point->PointLabel_Visible()
                                                                        ? QStringLiteral("Hide Single Point Label")
                                                                        : QStringLiteral("Show Single Point Label"));
    }

    menu.Visible(mnuOSeriesPoint_HiddenList, true);
    menu.Visible(mnuOSeriesPoint_TrendLine, true);
    // Trend lines are disabled for the two analysis type ids 33 and 34 and enabled for every
    // other.
    menu.Enabled(mnuOSeriesPoint_TrendLine, s.AnalysisTypeID() != 33 && s.AnalysisTypeID() != 34);
    const qint32 order = s.TrendLineOrder();
    const bool trendShown = s.TrendLineShow();
    // Exactly one trend item ends up checked. An order outside 2 to 6, or a hidden trend line,
    // checks None; otherwise the item orders[order - 2] is checked, so a shown order 4 checks
    // Order4.
    menu.Checked(mnuOSeriesPoint_NoTrendLine, order > 6 || order < 2 || !trendShown);
    constexpr std::array orders{mnuOSeriesPoint_Order2, mnuOSeriesPoint_Order3, mnuOSeriesPoint_Order4,
                                mnuOSeriesPoint_Order5, mnuOSeriesPoint_Order6};
    for (qint32 i = 0; i < static_cast<qint32>(orders.size()); ++i)
        menu.Checked(orders[i], trendShown && order == i + 2);

    // Lists each hidden point, numbered k in turn, with its point index j in the Tag; the
    // hidden-points list is enabled only when at least one point is hidden.
    menu.ClearElements(mnuOSeriesPoint_HiddenPoint);
    qint32 k = 0;
    const auto& points = s.PointCollection();
    for (qint32 j = 0; j < points.size(); ++j) {
        if (!points[j] || points[j]->Visible())
            continue;
        CanvasMenuElement& element = menu.Element(mnuOSeriesPoint_HiddenPoint, k);
        element.Caption = GraphObjectTypeText(PageObjectType::SeriesPoint, index1, j, 0).toString();
        element.Tag = TagText(j);
        ++k;
    }
    for (CanvasMenuElement& element : menu.Elements(mnuOSeriesPoint_HiddenPoint))
        element.Visible = true;
    menu.Enabled(mnuOSeriesPoint_HiddenList, k >= 1);
    menu.Visible(mnuOSepSeries, true);
}

// The pre-shear extras are hidden first, so a shear-test or wall-friction point never shows
// sources left from an earlier pre-shear build.
void ctrlGCanvas::SetupShearOptions(const clsSeries& s, const clsSeriesPoint& point)
{
    clsCanvasMenu& menu = *m_ObjectMenu;
    for (Item item : {mnuShearOptionsSep1, mnuShearOptions_DataFromLabel, mnuShearOptions_DataFromAll})
        menu.Visible(item, false);
    for (CanvasMenuElement& element : menu.Elements(mnuShearOptions_DataFromSingle))
        element.Visible = false;

    const clsApplicationOptions& options = Services().Opts();
    qint32 derivedFrom = 0;
    switch (point.SeriesPointType()) {
    // Type 1 shows the options only when advanced shear options are on; types 2 and 3 always show
    // them.
    case 1:
        menu.Caption(mnuShearOptions, GetLangString(211, QStringLiteral("Shear Test Point Options")));
        menu.Visible(mnuShearOptions, options.SC_ShowAdvancedShearOptions());
        menu.Caption(mnuShearOptions_MaxShearStress, QStringLiteral("Maximum Shear Stress (Incipient)"));
        derivedFrom = options.SC_ST_DerivedFrom();
        break;
    case 2:
        menu.Caption(mnuShearOptions, GetLangString(2744, QStringLiteral("Pre-Shear Point Options")));
        menu.Visible(mnuShearOptions, true);
        menu.Caption(mnuShearOptions_MaxShearStress, QStringLiteral("Maximum Pre-Shear Stress (Incipient)"));
        derivedFrom = options.SC_PS_DerivedFrom();
        for (Item item : {mnuShearOptionsSep1, mnuShearOptions_DataFromLabel, mnuShearOptions_DataFromAll})
            menu.Visible(item, true);
        // Element 0 is shown before SetupPreShearSources runs, so the single-source list has at
        // least its first element visible even when the series yields no sources.
        menu.Element(mnuShearOptions_DataFromSingle, 0).Visible = true;
        menu.Checked(mnuShearOptions_DataFromAll, s.SC_PreShearFromAverage());
        SetupPreShearSources(s);
        break;
    case 3:
        menu.Caption(mnuShearOptions, GetLangString(2747, QStringLiteral("Wall Friction Test Point Options")));
        menu.Visible(mnuShearOptions, true);
        menu.Caption(mnuShearOptions_MaxShearStress, QStringLiteral("Maximum Shear Stress (Incipient)"));
        derivedFrom = options.WF_DerivedFrom();
        break;
    default:
        menu.Visible(mnuShearOptions, false);
        return;
    }
    // The derived-from code read for the point's type checks one of three items: 0 maximum, 1
    // average, 2 average peak, the same codes SetShearDerivedFrom sends.
    menu.Checked(mnuShearOptions_MaxShearStress, derivedFrom == 0);
    menu.Checked(mnuShearOptions_AverageStress, derivedFrom == 1);
    menu.Checked(mnuShearOptions_AveragePeakStress, derivedFrom == 2);
}

// Builds one element per point of type 1 in the series, in order, numbered from 1 in the caption,
// then sets the Average caption from the points that gave a value.
void ctrlGCanvas::SetupPreShearSources(const clsSeries& s)
{
    clsCanvasMenu& menu = *m_ObjectMenu;
    const auto fit = s.Trendline();
    const bool fitted = fit && fit->Calculated();
    const QString from = GetLangString(2745, QStringLiteral("Pre-Shear from"));
    qint32 k = 0;
    // The points whose pre-shears measured a value: the average is of them
    // alone, and a point without one reads "n/a", never 0.
    qint32 measured = 0;
    double sum = 0.0;
    const QString notAvailable = QStringLiteral("n/a");
    for (const auto& q : s.PointCollection()) {
        if (!q || q->SeriesPointType() != 1)
            continue;
        float sigma = 0.0f;
        float tau = 0.0f;
        // Element k is checked only when it is the single source stored on the series and the
        // series is not set to use the average.
        const bool found = q->SC_PreShearValue(tau, sigma);
        // A point is below the fit only when it has a value, the trend line is calculated and tau
        // is under the fit at that sigma. Every other point, including one with no value or no
        // fit, gets " *" after its caption.
        const bool below = found && fitted && tau < fit->Fx(sigma);
        if (found) {
            sum += tau;
            ++measured;
        }
        CanvasMenuElement& element = menu.Element(mnuShearOptions_DataFromSingle, k);
        element.Visible = true;
        // Caption pattern: an indent, the number k + 1, the stress with its decimals or "n/a",
        // then the source description.
        element.Caption = QStringLiteral("   ") + TagText(k + 1) + QStringLiteral(".  ")
                          + (found ? FormatAutoDecimals(tau, QStringLiteral("kPa")) : notAvailable)
                          + QStringLiteral("  - ") + from + QStringLiteral(" ") + q->Description_List()
                          + (below ? QString() : QStringLiteral(" *"));
        element.Checked = s.SC_PreShearSinglePointIndex() == k && !s.SC_PreShearFromAverage();
        ++k;
    }
    // Example: values 2.0, none and 4.0 give measured 2 and an average of 3.0 kPa. With no
    // measured point the average reads "n/a".
    const QString average =
        measured > 0 ? FormatAutoDecimals(static_cast<float>(sum / measured), QStringLiteral("kPa")) : notAvailable;
    // [1] is replaced by the average text and [2] by the count of measured points, and the whole
    // caption is set in brackets after an indent.
    menu.Caption(mnuShearOptions_DataFromAll,
                 QStringLiteral("   [")
                     + ReplacePlaceholders(
                         GetLangString(2746, QStringLiteral("[1] - Average of all [2] Pre-Shear Points")),
                         {average, TagText(measured)})
                     + QStringLiteral("]"));
}

// m_Graph must not be null; the only shown caller checks it first. Remove and Clone are hidden
// when nothing is selected, or when the single selected object's type lies in the Series to
// SeriesSubPoint range.
void ctrlGCanvas::BuildObjectMenuSelectionItems(qint32 type, const QString& desc)
{
    clsCanvasMenu& menu = *m_ObjectMenu;
    const qint32 selected = m_Graph->SelectedObjects_Count();
    const bool seriesOnly = selected == 1 && type >= PageObjectType::Series && type <= PageObjectType::SeriesSubPoint;
    if (selected == 0 || seriesOnly) {
        menu.Visible(mnuORemove, false);
        menu.Visible(mnuOClone, false);
    } else {
        qint32 clonable = 0;
        // Called with true here only to read how many selected objects can be cloned; the Clone
        // command calls it with false.
        m_Graph->SelectedObjects_Clone(true, clonable);
        menu.Visible(mnuORemove, true);
        menu.Visible(mnuOClone, true);
        const bool one = selected == 1;
        menu.Caption(mnuORemove, one ? GetLangString(2733, QStringLiteral("Remove")) + QStringLiteral(" ") + desc
                                     : GetLangString(2736, QStringLiteral("Remove Selected Objects")));
        // A single object needs exactly one clonable object, several need at least one; otherwise
        // Clone is disabled and its caption says it is not available.
        const bool canClone = one ? clonable == 1 : clonable >= 1;
        menu.Enabled(mnuOClone, canClone);
        if (!canClone)
            menu.Caption(mnuOClone, GetLangString(2735, QStringLiteral("Clone not available")));
        else if (one)
            menu.Caption(mnuOClone, GetLangString(2734, QStringLiteral("Clone")) + QStringLiteral(" ") + desc);
        else
            menu.Caption(mnuOClone, GetLangString(2737, QStringLiteral("Clone Selected Objects")));
    }
    const qint32 pageObjects = m_Graph->VectorCount();
    const bool align = selected > 1;
    // Steps through the item numbers from mnuOAlign to mnuOAlignBottom, so every align item must
    // be numbered in that range; aligning needs at least two selected objects.
    for (Item item = mnuOAlign; item <= mnuOAlignBottom; item = static_cast<Item>(item + 1))
        menu.Enabled(item, align);
    // Ordering needs a selection and more than two page objects in the graph.
    const bool order = selected > 0 && pageObjects > 2;
    for (Item item = mnuOSendTo; item <= mnuOSendTo_SendBackward; item = static_cast<Item>(item + 1))
        menu.Enabled(item, order);
}

// Every command reads the press type and indices that BuildObjectMenu stored, not the choice.
// Items not handled here fall through to RunSeriesMenuCommand.
void ctrlGCanvas::RunObjectMenuCommand(const CanvasMenuChoice& choice)
{
    if (!m_Graph || !m_ObjectMenu->CanChoose(choice))
        return;
    clsGraph& graph = *m_Graph;
    clsGraphLegend* legend = graph.GraphLegends();
    switch (choice.Item) {
    case mnuOManageGraph:
        graph.ManageGraph();
        break;
    case mnuOManageData:
        graph.ManageData();
        break;
    case mnuOProperties:
        OpenItemEditor(m_LastMouseDownObjectType, m_MouseDownIndex1, m_MouseDownIndex2, m_MouseDownIndex3, false);
        break;
    case mnuOGraphProperties:
        EditGraphProperties();
        break;
    case mnuORemove:
        // 46 is the Delete code HandleKeyDown accepts, so Remove takes the key's path and changes
        // are applied only when the graph reports a deletion.
        HandleKeyDown(46, 0);
        break;
    case mnuOAddTable: {
        // The new table is placed at the last mouse position on the page and filled with default
        // columns before the dialog opens; AreaPage must not be null.
        const std::shared_ptr<IPageObject> object = MakeGraphTable();
        auto* table = dynamic_cast<IGraphTable*>(object.get());
        if (!table)
            break;
        object->AreaPage()->Left(m_LastMouseXPage);
        object->AreaPage()->Top(m_LastMouseYPage);
        table->TransposeAllowed(true);
        table->Init(&graph);
        table->AddDefaultColumns(graph);
        IGraphDialogs* dialogs = GraphDialogs();
        IGraphDataGroup* group = graph.DataGroup();
        // A cancelled dialog drops the table: the page stays as it was.
        if (dialogs && dialogs->EditTable(graph, group ? group->DataFileList() : nullptr, *object, true))
            AddNewPageObject(object, PageObjectType::Table);
        break;
    }
    case mnuOAddLabel:
        AddNewLabel();
        break;
    case mnuOAddLine:
        AddNewLine();
        break;
    case mnuOGraphShowTitle:
        graph.TitleVisible(!graph.TitleVisible());
        ApplyChanges();
        break;
    case mnuOShowHideLegends:
        if (legend) {
            // Toggling the legend's visibility also clears its selected flag.
            legend->Visible(!legend->Visible());
            legend->Selected(false);
            ApplyChanges();
        }
        break;
    case mnuLegendGroupUngroup:
        if (legend && legend->Visible()) {
            // Grouping or splitting clears the whole selection before the changes are applied.
            legend->GroupLegendLabels(!legend->GroupLegendLabels());
            graph.SelectedObjects_Clear(nullptr);
            ApplyChanges();
        }
        break;
    case mnuOClone: {
        qint32 count = 0;
        graph.SelectedObjects_Clone(false, count);
        ApplyChanges();
        break;
    }
    case mnuOSendTo_BringForward:
        // Shuffle codes: 0 to back, 1 to front, 2 back one step, 3 forward one step.
        graph.ShuffleSelectedObjects(3);
        ApplyChanges();
        break;
    case mnuOSendTo_SendBackward:
        graph.ShuffleSelectedObjects(2);
        ApplyChanges();
        break;
    case mnuOSendTo_BringToFront:
        graph.ShuffleSelectedObjects(1);
        ApplyChanges();
        break;
    case mnuOSendTo_SendToBack:
        graph.ShuffleSelectedObjects(0);
        ApplyChanges();
        break;
    case mnuOHideIndividualLegend:
        if (legend && m_MouseDownIndex1 >= 0 && m_MouseDownIndex1 < legend->LegendLabelCountUngrouped()) {
            if (const auto label = legend->LegendLabel(m_MouseDownIndex1)) {
                label->IsVisible(false);
                ApplyChanges();
            }
        }
        break;
    case mnuOShowIndividualLegends_HiddenLabel: {
        // The element's Tag holds the legend index, which is checked again against the current
        // label count before use; a tag that does not parse gives -1 and does nothing.
        const qint32 n = TagNumber(m_ObjectMenu->Elements(choice.Item)[choice.Element].Tag);
        if (legend && n >= 0 && n < legend->LegendLabelCountUngrouped()) {
            if (const auto label = legend->LegendLabel(n)) {
                label->IsVisible(true);
                ApplyChanges();
            }
        }
        break;
    }
    case mnuOLegendLocation_TopLeft:
        SetLegendLocation(1);
        break;
    case mnuOLegendLocation_TopRight:
        SetLegendLocation(2);
        break;
    case mnuOLegendLocation_BottomLeft:
        SetLegendLocation(3);
        break;
    case mnuOLegendLocation_BottomRight:
        SetLegendLocation(4);
        break;
    case mnuOLegendLocation_Floating:
        SetLegendLocation(0);
        break;
    case mnuOAlignLeft:
    case mnuOAlignHCentre:
    case mnuOAlignRight:
        // Horizontal modes are 0 to 2 and vertical 3 to 5, taken from the item's offset: Align
        // Horizontal Centre gives 1 and Align Vertical Centre gives 3 + 1 = 4. This needs each
        // group of three items to be numbered in order.
        AlignSelectedObjects(choice.Item - mnuOAlignLeft);
        break;
    case mnuOAlignTop:
    case mnuOAlignVCentre:
    case mnuOAlignBottom:
        AlignSelectedObjects(3 + choice.Item - mnuOAlignTop);
        break;
    case mnuOPrint:
        // Printing needs both the graph's owner data group object and this canvas's data group
        // object.
        if (graph.OwnerDataGroupObject() && m_DataGroupObject)
            m_DataGroupObject->PrintOut();
        break;
    case mnuExportTableDataToExcel:
        if (m_LastMouseDownObjectType == PageObjectType::Table) {
            // The table is looked up by the stored first index as a page object number and
            // exported only when that object is a table.
            const std::shared_ptr<IPageObject> object = graph.VectorObject(m_MouseDownIndex1);
            if (auto* table = dynamic_cast<IGraphTable*>(object.get()))
                table->Excel_Export(false);
        }
        break;
    case mnuExportPictureToFile:
        ExportPictureToFile();
        break;
    case mnuODebugOutput:
        graph.DebugPrint_Setup();
        break;
    case mnuExportDataToExcel:
        graph.ExportAllSeriesDataToExcel();
        break;
    default:
        RunSeriesMenuCommand(choice);
        break;
    }
}

// m_Graph must not be null; RunObjectMenuCommand checks it before calling. i1 and i2 are the
// series and point numbers of the last press.
void ctrlGCanvas::RunSeriesMenuCommand(const CanvasMenuChoice& choice)
{
    clsGraph& graph = *m_Graph;
    const auto series = PressedSeries();
    const qint32 i1 = m_MouseDownIndex1;
    const qint32 i2 = m_MouseDownIndex2;
    switch (choice.Item) {
    case mnuOSeries_ChangeOrder: {
        // The order dialog has no changed flag: OK changes the page only when
        // the series now come in another order.
        const QStringList before = SeriesNames(graph);
        std::shared_ptr<clsStringList> noOrder;
        // A null order list is passed along with true.
        if (graph.ChangeSeriesOrder(noOrder, true)) {
            if (SeriesNames(graph) != before)
                ApplyChanges();
            else
                RedrawShownObject();
        }
        break;
    }
    // The ranges are read before the dialog so that a confirmed dialog that changed neither bound
    // only redraws.
    case mnuOSeriesPoint_ModifyHRanges: {
        const float low = graph.HMin();
        const float high = graph.HMax();
        if (graph.EditHRanges()) {
            if (graph.HMin() != low || graph.HMax() != high)
                ApplyChanges();
            else
                RedrawShownObject();
        }
        break;
    }
    case mnuOSeriesPoint_ConnectedPrev:
        ToggleConnectedToPrevious(i1, i2);
        break;
    case mnuOSeriesPoint_ConnectedNext:
        // Connected to Next toggles the next point's link to its previous point, which is the
        // pressed point.
        ToggleConnectedToPrevious(i1, i2 + 1);
        break;
    case mnuOSeriesPoint_Hide:
        SetSeriesPointVisible(i1, i2, false);
        break;
    case mnuOSeriesPoint_HiddenPoint: {
        // The element's Tag holds the hidden point's index in the pressed series; a tag that does
        // not parse gives -1 and nothing is shown.
        const qint32 n = TagNumber(m_ObjectMenu->Elements(choice.Item)[choice.Element].Tag);
        if (n >= 0)
            SetSeriesPointVisible(i1, n, true);
        break;
    }
    case mnuOSeriesPoint_PointLabel_ShowAll:
        SetSeriesPointLabelsVisible(true);
        break;
    case mnuOSeriesPoint_PointLabel_HideAll:
        SetSeriesPointLabelsVisible(false);
        break;
    case mnuOSeriesPoint_PointLabel_ShowHideSingle:
        if (const auto point = PressedPoint()) {
            // A label that has just been hidden is also taken out of the selection.
            point->PointLabel_Visible(!point->PointLabel_Visible());
            if (!point->PointLabel_Visible() && point->PointLabel())
                graph.SelectedObjects_Remove(point->PointLabel().get());
            ApplyChanges();
        }
        break;
    case mnuOSeriesPoint_PointLabel_SelectAllInSeries:
        if (series) {
            graph.SelectedObjects_Clear(nullptr);
            for (const auto& point : series->PointCollection()) {
                if (point && point->PointLabel_Visible() && point->PointLabel())
                    graph.SelectedObjects_Add(point->PointLabel());
            }
            // A selection is not kept by the session.
            RedrawShownObject();
        }
        break;
    case mnuOSeriesPoint_NoTrendLine:
        SetSeriesTrendLine(0, false);
        break;
    case mnuOSeriesPoint_Order2:
    case mnuOSeriesPoint_Order3:
    case mnuOSeriesPoint_Order4:
    case mnuOSeriesPoint_Order5:
    case mnuOSeriesPoint_Order6:
        // The order is 2 plus the item's offset from Order2, so Order4 gives 4; the five items
        // must be numbered in order.
        SetSeriesTrendLine(2 + choice.Item - mnuOSeriesPoint_Order2, true);
        break;
    case mnuShearOptions_MaxShearStress:
        // Codes 0, 1 and 2 match the checks that SetupShearOptions sets.
        SetShearDerivedFrom(0);
        break;
    case mnuShearOptions_AverageStress:
        SetShearDerivedFrom(1);
        break;
    case mnuShearOptions_AveragePeakStress:
        SetShearDerivedFrom(2);
        break;
    case mnuShearOptions_DataFromAll:
        // These two source commands mark the session and update the data group directly rather
        // than through ApplyChanges.
        if (series) {
            series->SC_PreShearFromAverage(true);
            Services().Session_Dirty(true);
            if (graph.DataGroup())
                graph.DataGroup()->UpdateAfterDataPointsChange();
        }
        break;
    case mnuShearOptions_DataFromSingle:
        // The chosen element is used as the single-source index only while it is below the series'
        // shear-test point count.
        if (series && choice.Element < ShearTestPointCount(*series)) {
            series->SC_PreShearFromAverage(false);
            series->SC_PreShearSinglePointIndex(choice.Element);
            Services().Session_Dirty(true);
            if (graph.DataGroup())
                graph.DataGroup()->UpdateAfterDataPointsChange();
        }
        break;
    default:
        break;
    }
}

// The label is placed at the last mouse position on the page and sized to its default text.
// AddNewPageObject selects it, applies the changes and stores its page index as the press index.
// LineAllowed is set only after the label is added.
void ctrlGCanvas::AddNewLabel()
{
    auto label = std::make_shared<clsGraphLabel>();
    label->AreaPage()->Left(m_LastMouseXPage);
    label->AreaPage()->Top(m_LastMouseYPage);
    label->FitToText(true);
    label->Text()->TextValue(GetLangString(2763, QStringLiteral("New Label")));
    AddNewPageObject(label, PageObjectType::Label);
    label->LineAllowed(true);
    // The user types the label's text in place at once.
    OpenItemEditor(PageObjectType::Label, m_MouseDownIndex1, m_MouseDownIndex2, m_MouseDownIndex3, true);
}

// Example: a press at (50, 40) gives a line from there to (45, 35).
void ctrlGCanvas::AddNewLine()
{
    auto line = std::make_shared<clsGraphLine>();
    line->XPageStart(m_LastMouseXPage);
    line->YPageStart(m_LastMouseYPage);
    // 5 mm up and to the left of the start.
    line->XPageEnd(m_LastMouseXPage - 5.0f);
    line->YPageEnd(m_LastMouseYPage - 5.0f);
    // Arrows are allowed only when the line has a pen.
    if (line->LinePen())
        line->LinePen()->AllowArrows(true);
    AddNewPageObject(line, PageObjectType::Line);
    // A cancelled dialog leaves the line on the page.
    OpenItemEditor(PageObjectType::Line, m_MouseDownIndex1, m_MouseDownIndex2, m_MouseDownIndex3, true);
}

// VectorAdd reports the new object's index. The press state is then pointed at it with the other
// indices set to 0, so editors and menu commands that follow act on the new object. The selection
// is cleared with the object passed before the changes are applied.
void ctrlGCanvas::AddNewPageObject(const std::shared_ptr<IPageObject>& object, qint32 type)
{
    qint32 index = -1;
    m_Graph->VectorAdd(object, index);
    m_MouseDownIndex1 = index;
    m_MouseDownIndex2 = 0;
    m_MouseDownIndex3 = 0;
    m_LastMouseDownObjectType = type;
    m_Graph->SelectedObjects_Clear(object);
    ApplyChanges();
}

// Objects that are null, cannot be aligned or have no area are skipped in both passes. The first
// usable area sets the bounding edges and the rest widen them.
void ctrlGCanvas::AlignSelectedObjects(qint32 mode)
{
    if (!m_Graph)
        return;
    const auto& selection = m_Graph->SelectedObjects();
    // The outer edges of everything that can be aligned.
    bool any = false;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    for (const auto& object : selection) {
        const auto area = object && object->CanBeAligned() ? object->AreaPage() : nullptr;
        if (!area)
            continue;
        if (!any) {
            left = area->Left();
            right = area->Right();
            top = area->Top();
            bottom = area->Bottom();
            any = true;
            continue;
        }
        left = std::min(left, area->Left());
        right = std::max(right, area->Right());
        top = std::min(top, area->Top());
        bottom = std::max(bottom, area->Bottom());
    }
    if (any) {
        for (const auto& object : selection) {
            const auto area = object && object->CanBeAligned() ? object->AreaPage() : nullptr;
            if (!area)
                continue;
            switch (mode) {
            case 0:
                area->Left(left);
                break;
            case 1:
                // Centring example: with left 10 and right 50, an 8-wide object gets left 30 - 4 =
                // 26; modes 4 and 5 do the same with top, bottom and height.
                area->Left((left + right) / 2.0f - area->Width() / 2.0f);
                break;
            case 2:
                area->Left(right - area->Width());
                break;
            case 3:
                area->Top(top);
                break;
            case 4:
                area->Top((top + bottom) / 2.0f - area->Height() / 2.0f);
                break;
            case 5:
                area->Top(bottom - area->Height());
                break;
            default:
                break;
            }
        }
    }
    // Changes are applied even when no object could be aligned.
    ApplyChanges();
}

void ctrlGCanvas::SetLegendLocation(qint32 location)
{
    if (!m_Graph || !m_Graph->GraphLegends())
        return;
    m_Graph->GraphLegends()->LegendLocation(location);
    ApplyChanges();
}

// Resolution codes 3, 4 and 5 give 2000, 4000 and 6000 pixels, and every other code, 2 included,
// gives 1000. The export uses the screen image for codes 0 and 1 and never asks for their width.
qint32 ctrlGCanvas::ImageWidthForResolution(qint32 resolution)
{
    switch (resolution) {
    case 3:
        return 2000;
    case 4:
        return 4000;
    case 5:
        return 6000;
    default:
        return 1000;
    }
}

// Without a data group object nothing happens, and the session is not marked either. Otherwise the
// session is marked dirty before the screen updates.
void ctrlGCanvas::ApplyChanges()
{
    if (!m_DataGroupObject)
        return;
    Services().Session_Dirty(true);
    m_DataGroupObject->UpdateScreen();
}

// The new state is the opposite of the pressed point's. With two or more series the user is asked
// whether to apply it everywhere. A yes gives the same point number in every series that has it
// this state; points are not toggled one by one.
void ctrlGCanvas::ToggleConnectedToPrevious(qint32 seriesNumber, qint32 pointNumber)
{
    const auto series = m_Graph ? SeriesAt(*m_Graph, seriesNumber) : nullptr;
    const auto point = series ? PointAt(*series, pointNumber) : nullptr;
    if (!point)
        return;
    const bool linked = !point->LinkedToPrevious();
    const clsSeriesList& list = m_Graph->SeriesList();
    bool all = false;
    if (list.count() >= 2) {
        const QString question =
            linked ? GetLangString(2748, QStringLiteral("Would you like to connect all similar points on this graph?"))
                   : GetLangString(2749,
                                   QStringLiteral("Would you like to disconnect all similar points on this graph?"));
        // With a single series no question is asked and only the pressed point changes.
        all = MsgBox(question, vbYesNo | vbQuestion) == vbYes;
    }
    if (all) {
        for (qint32 i = 0; i < list.count(); ++i) {
            if (const auto other = list.Series(i) ? PointAt(*list.Series(i), pointNumber) : nullptr)
                other->LinkedToPrevious(linked);
        }
    } else {
        point->LinkedToPrevious(linked);
    }
    ApplyChanges();
}

// Same rules as ToggleConnectedToPrevious, but for the point's visibility, with the new state
// given by the caller.
void ctrlGCanvas::SetSeriesPointVisible(qint32 seriesNumber, qint32 pointNumber, bool visible)
{
    const auto series = m_Graph ? SeriesAt(*m_Graph, seriesNumber) : nullptr;
    const auto point = series ? PointAt(*series, pointNumber) : nullptr;
    if (!point)
        return;
    const clsSeriesList& list = m_Graph->SeriesList();
    bool all = false;
    if (list.count() >= 2) {
        const QString question =
            visible ? GetLangString(2750, QStringLiteral("Would you like to show all similar points on this graph?"))
                    : GetLangString(2751, QStringLiteral("Would you like to hide all similar points on this graph?"));
        all = MsgBox(question, vbYesNo | vbQuestion) == vbYes;
    }
    if (all) {
        for (qint32 i = 0; i < list.count(); ++i) {
            if (const auto other = list.Series(i) ? PointAt(*list.Series(i), pointNumber) : nullptr)
                other->Visible(visible);
        }
    } else {
        point->Visible(visible);
    }
    ApplyChanges();
}

// Sets the label flag of every point in the pressed series, skipping null entries, then applies
// the changes.
void ctrlGCanvas::SetSeriesPointLabelsVisible(bool visible)
{
    const auto series = PressedSeries();
    if (!series)
        return;
    for (const auto& point : series->PointCollection()) {
        if (point)
            point->PointLabel_Visible(visible);
    }
    ApplyChanges();
}

// The None item passes order 0 with show false; an order item passes 2 to 6 with show true.
void ctrlGCanvas::SetSeriesTrendLine(qint32 order, bool show)
{
    const auto series = PressedSeries();
    if (!series)
        return;
    series->TrendLineShow(show);
    series->TrendLineOrder(order);
    ApplyChanges();
}

// The pressed point's type chooses which shear setting changes. The updated-graph count and axis
// text are not used, and no ApplyChanges follows here.
void ctrlGCanvas::SetShearDerivedFrom(qint32 value)
{
    const auto point = PressedPoint();
    if (!point)
        return;
    qint32 graphsUpdated = 0;
    QString axisText;
    Services().SetShearGraphDerivedData(point->SeriesPointType(), value, graphsUpdated, axisText);
}

void ctrlGCanvas::GatherSeriesDataSets(const clsSeries& series, KeyedCollection<clsDataSet>& collection)
{
    // The false flag is passed on unchanged.
    CollectSeriesDataSets(collection, series, false);
}

void ctrlGCanvas::GatherPointDataSets(const clsSeriesPoint& point, KeyedCollection<clsDataSet>& collection)
{
    // The false flag and -1 are passed on unchanged.
    CollectSeriesPointDataSets(collection, point, false, -1);
}

} // namespace sorvala
