// The page canvas's pointer entering and leaving, the wheel, the M and D keys,
// the tool-tip texts of the item under the pointer and the information label.
#include "canvas/ctrlGCanvas.h"

#include "settings/ISessionServices.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/IPageObject.h"
#include "foundation/modGeneral.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <cmath>

namespace sorvala {

namespace {

// Receives the drawing picture's window messages and the tip keys and turns them into enter and
// leave tracking, wheel scrolling of the selected objects, and tool-tip and information-label
// texts. PictureMessage dispatches by message code, and the hover state written by the mouse
// handlers (m_HoverObjectType with its indices, m_SeriesPoint and the last page and graph
// positions) decides which text DisplayItemToolTipText builds. The text builders look up series
// and points by index with range checks and pass names from data through Safe. ShowToolTipText
// caches the last text so an unchanged tip at a picture position is not shown again, and
// HideToolTip and ShowDataToolTip clear that cache.
constexpr qint32 kMessageMouseMove = 512;
constexpr qint32 kMessageMouseWheel = 522;
constexpr qint32 kMessageMouseLeave = 675;
// Wheel deltas are counted in these units per notch; anything short of a notch waits in
// m_WheelRemainder.
constexpr qint32 kWheelNotch = 120;
constexpr qint32 kTipKeyM = 77;
constexpr qint32 kKeyD = 68;
constexpr qint16 kTipCtrlAlone = 2;


// Pairs each text id with its English wording, converted from UTF-8, for GetLangString.
QString TipLang(qint32 id, const char* english)
{
    return GetLangString(id, QString::fromUtf8(english));
}

// Names and descriptions come from files and users: they must not switch the
// tool tip's colours.
QString Safe(const QString& text)
{
    return clsSeriesPoint::ToolTipSafe(text);
}

QString TitleOf(const std::shared_ptr<clsGraphText>& title)
{
    // An axis without a title object gives an empty caption, so its line starts with just the
    // colon.
    return title ? title->Value() : QString();
}

bool IsSeriesPointTip(qint32 type)
{
    return type == PageObjectType::SeriesPoint || type == PageObjectType::SeriesSubPoint;
}

} // namespace

// --- window messages of the drawing picture

void ctrlGCanvas::PictureMessage(qint32 message, qint32 wheelDelta, qint32 buttonsCode)
{
    switch (message) {
    case kMessageMouseMove:
        // An entry is reported once: the first move while outside, with tracking on, calls
        // HandleMouseEnter, which marks the pointer as inside.
        if (!m_MouseInside && m_TrackMouseEnterLeave)
            HandleMouseEnter();
        break;
    case kMessageMouseWheel: HandleMouseWheel(wheelDelta, buttonsCode); break;
    case kMessageMouseLeave:
        // One leave per handled entry.
        if (m_MouseInside)
            HandleMouseLeave();
        break;
    default: break;
    }
}

void ctrlGCanvas::HandleMouseEnter()
{
    // Any stale tip is hidden and the pointer marked inside before listeners hear of the entry.
    HideToolTip();
    TrackMouseLeave();
    emit MouseEnter();
}

void ctrlGCanvas::HandleMouseLeave()
{
    HideToolTip();
    emit MouseLeave();
    m_MouseInside = false;
    // Indices of -1 make later point and legend lookups by key find nothing.
    m_HoverObjectType = 0;
    m_HoverIndex1 = -1;
    m_HoverIndex2 = -1;
}

void ctrlGCanvas::TrackMouseLeave()
{
    // The window system reports every leave; the canvas only notes the entry.
    m_MouseInside = true;
}

void ctrlGCanvas::HandleMouseWheel(qint32 angleDelta, qint32 buttonsCode)
{
    // Example: deltas of 60, 60 and 200 give 0 notches, then 1 with nothing left, then 1 with 80
    // kept. Division truncates toward zero, so negative deltas build up the same way.
    m_WheelRemainder += angleDelta;
    qint32 notches = m_WheelRemainder / kWheelNotch;
    m_WheelRemainder -= notches * kWheelNotch;
    // Nothing is handled or emitted until a whole notch has built up.
    if (notches == 0 || !m_Graph)
        return;
    const std::vector<std::shared_ptr<IPageObject>> selection = m_Graph->SelectedObjects();
    bool scrolled = false;
    for (const std::shared_ptr<IPageObject>& object : selection) {
        if (!object)
            continue;
        // Each object gets its own copy of the count and a scratch text, so one object cannot
        // change what the next one receives.
        qint32 n = notches;
        QString text;
        // The call comes before the OR so every selected object gets the scroll, not only those up
        // to the first that took it.
        scrolled = object->MouseScroll(n, text) || scrolled;
    }
    // An object that took the wheel changed its size.
    if (scrolled)
        ApplyChanges();
    else
        RedrawShownObject();
    qint32 buttons = buttonsCode;
    // Emitted with whole notches only, after the objects have handled them.
    emit MouseScroll(notches, buttons);
}

// --- keys

void ctrlGCanvas::HandleUserKeyPress(qint32 tKeyCode)
{
    // Any other key is ignored, as is every key while no graph is loaded.
    if (m_Graph && (tKeyCode == kTipKeyM || tKeyCode == kKeyD))
        DisplayItemToolTipText(tKeyCode);
}

// --- tool-tip texts

std::shared_ptr<clsSeriesPoint> ctrlGCanvas::SeriesPointAt(qint32 seriesIndex, qint32 pointIndex) const
{
    // Null for a missing graph, a series index outside the list, or a point index outside that
    // series.
    if (!m_Graph)
        return nullptr;
    const clsSeriesList& list = m_Graph->SeriesList();
    if (seriesIndex < 0 || seriesIndex >= list.count())
        return nullptr;
    const std::shared_ptr<clsSeries> series = list.Series(seriesIndex);
    if (!series || pointIndex < 0 || pointIndex >= series->PointCount())
        return nullptr;
    return series->Point(pointIndex);
}

void ctrlGCanvas::DisplayItemToolTipText(qint32 tKeyCode)
{
    if (!m_Graph)
        return;
    // The tip is placed at the last page position converted to screen units, unless a branch below
    // replaces it.
    float x = 0.0f, y = 0.0f;
    Convert_Page_Screen(m_LastMouseXPage, m_LastMouseYPage, x, y);
    // D shows the data tool tip for a hovered point, with the hovered sub point and the graph's
    // height range, and never the text tip.
    if (tKeyCode == kKeyD) {
        if (IsSeriesPointTip(m_HoverObjectType)) {
            if (const std::shared_ptr<clsSeriesPoint> point = SeriesPointAt(m_HoverIndex1, m_HoverIndex2))
                ShowDataToolTip({point}, x, y, m_HoverIndex3, m_Graph->HMin(), m_Graph->HMax());
        }
        return;
    }
    // -1 comes from the mouse handlers' hover updates; M builds the same text on request.
    if (tKeyCode != kTipKeyM && tKeyCode != -1)
        return;
    QString text;
    bool screenPosition = false;
    // In series-point mode (-1, -1) is passed as a screen position, which ShowToolTipText uses
    // unconverted.
    if (m_SeriesPoint) {
        text = SeriesPointModeToolTipText(m_HoverObjectType, m_HoverIndex1, m_HoverIndex2, m_HoverIndex3);
        x = -1.0f;
        y = -1.0f;
        screenPosition = true;
    } else if (IsSeriesPointTip(m_HoverObjectType)) {
        QPointF position(x, y);
        text = SeriesPointToolTipText(m_HoverIndex1, m_HoverIndex2, m_HoverIndex3, position, screenPosition);
        x = static_cast<float>(position.x());
        y = static_cast<float>(position.y());
    } else if (m_HoverObjectType == PageObjectType::GraphLegendsGroup) {
        text = LegendToolTipText(m_HoverIndex1);
    } else if (m_LastMouseDownShift == kTipCtrlAlone) {
        ShowInfoLabel(QStringLiteral("X = ") + SingleToText(m_LastMouseXGraph) + QStringLiteral(",    Y = ")
                      + SingleToText(m_LastMouseYGraph));
    }
    // Called even with empty text; ShowToolTipText skips it only when it equals the cached text at
    // a picture position.
    ShowToolTipText(text, x, y, screenPosition);
}

QString ctrlGCanvas::SeriesPointModeToolTipText(qint32 hoverType, qint32 Index1, qint32 Index2, qint32 Index3) const
{
    // Without a pressed clsSeriesPoint there is no text; a is the pressed point, b the hovered
    // one.
    auto* a = dynamic_cast<clsSeriesPoint*>(m_SeriesPoint.get());
    if (!a)
        return QString();
    std::shared_ptr<clsSeriesPoint> b;
    if (IsSeriesPointTip(hoverType)) {
        b = SeriesPointAt(Index1, Index2);
        // Hovering the pressed point at the same sub point again counts as no second point.
        if (b.get() == a && Index3 == m_SeriesPointIndex)
            b.reset();
    }
    const auto seriesName = [](const clsSeriesPoint& point) {
        return point.OwnerSeries() ? Safe(point.OwnerSeries()->SeriesName()) : QString();
    };
    const QString subPoint = TipLang(2757, "Sub Point");
    QStringList lines;
    lines << TipLang(2756, "Dragging Series Point");
    QString line = TipLang(2758, "Point A") + u':' + kTab + Safe(a->Description_List());
    // Sub points are numbered from 1 in the text: index 0 shows as Sub Point 1.
    if (m_SeriesPointIndex > -1)
        line += QStringLiteral(" (") + subPoint + u' ' + QString::number(m_SeriesPointIndex + 1) + u')';
    lines << line + QStringLiteral(" on '") + seriesName(*a) + u'\'';
    if (!b) {
        // The |Grey| markers are the tool tip's colour tags, the ones Safe keeps out of names.
        lines << TipLang(2759, "Point B") + u':' + kTab + QStringLiteral("|Grey|[")
                     + TipLang(2760, "Move mouse over Second Series Point") + QStringLiteral("]|Grey|");
        return lines.join(kCrLf);
    }
    line = TipLang(2759, "Point B") + u':' + kTab + Safe(b->Description_List());
    if (Index3 != -1)
        line += QStringLiteral(" (") + subPoint + u' ' + QString::number(Index3 + 1) + u')';
    lines << line + QStringLiteral(" on '") + seriesName(*b) + u'\'';
    lines << QString();
    lines << TipLang(2761, "Y Value Index Calculation");
    // The ratio takes A's own value even when one of A's values was pressed.
    const float yA = a->YValue_Shifted();
    // B uses the hovered sub value when Index3 names one, else its main value.
    const float yB = Index3 != -1 ? b->YVal_Shifted(Index3) : b->YValue_Shifted();
    lines << TipLang(2758, "Point A") + QStringLiteral(" / ") + TipLang(2759, "Point B") + u':' + kTab + QStringLiteral("= ")
                 + FormatAutoDecimals(yA) + QStringLiteral(" / ") + FormatAutoDecimals(yB);
    // Example: yA 3 and yB 1.5 give the ratio 2; yB 0 gives the red divide-by-zero line instead of
    // dividing.
    if (yB == 0.0f)
        lines << kTab + QStringLiteral("|Red|= ") + TipLang(2762, "Error (Divide By Zero)") + QStringLiteral("|Red|");
    else
        lines << kTab + QStringLiteral("= ") + FormatAutoDecimals(yA / yB);
    return lines.join(kCrLf);
}

QString ctrlGCanvas::SeriesPointToolTipText(qint32 Index1, qint32 Index2, qint32 Index3, QPointF& position,
                                           bool& screenPosition) const
{
    const std::shared_ptr<clsSeriesPoint> point = SeriesPointAt(Index1, Index2);
    if (!point)
        return QString();
    // SeriesPointAt has already checked both indices, so this series exists.
    const std::shared_ptr<clsSeries> series = m_Graph->SeriesList().Series(Index1);
    const clsGraph& graph = *m_Graph;
    QStringList lines;
    lines << TipLang(2233, "Series Name") + u':' + kTab + u'\'' + Safe(series->SeriesName()) + u'\'';
    // The group line appears only for draw type 2; the values section depends on data mode: mode 1
    // shows X and Y under the axis titles, mode 2 only Y.
    if (graph.GraphDrawType() == 2)
        lines << TipLang(2753, "Series Group") + u':' + kTab + u'\'' + Safe(point->GroupIDStr()) + u'\'';
    lines << TipLang(2245, "Series Point") + u':' + kTab + QString::number(Index2 + 1);
    if (graph.GraphDataMode() == 1) {
        lines << QString();
        lines << TitleOf(graph.X1TitleText()) + u':' + kTab + point->XValue_ToolTipText();
        // The Y title comes from the axis the series is drawn against.
        lines << TitleOf(series->PrimaryAxis() ? graph.Y1TitleText() : graph.Y2TitleText()) + u':' + kTab
                     + point->YValue_ToolTipText();
        const qint32 type = series->AnalysisTypeID();
        if ((type == 32 || type == 33) && series->SCShearTest_ProRatingOn())
            lines << kTab + QStringLiteral("(Pro-Rating: ") + SingleToText(point->ProRatingValue()) + u')';
    } else if (graph.GraphDataMode() == 2) {
        lines << QString();
        lines << TitleOf(graph.Y1TitleText()) + u':' + kTab + point->YValue_ToolTipText();
    }
    double x2 = 0.0;
    // The X2 line appears only when X2 ticks are shown and the point's X label parses as a number.
    if (graph.ShowX2Ticks() && TextToDouble(point->XLabel(), x2))
        lines << TitleOf(graph.X2TitleText()) + u':' + kTab
                     + FormatAutoDecimals(static_cast<float>(x2), point->X2Units());
    const QString description = point->Description_ToolTip(Index3);
    if (!description.isEmpty())
        lines << QString() << description;
    float x = 0.0f, y = 0.0f;
    // position is replaced by the point's own position, and screenPosition is true only in data
    // mode 2.
    point->PointValue_XYOnScreen(*this, x, y);
    position = QPointF(x, y);
    screenPosition = graph.GraphDataMode() == 2;
    return lines.join(kCrLf);
}

QString ctrlGCanvas::LegendToolTipText(qint32 Index1) const
{
    clsGraphLegend* legend = m_Graph ? m_Graph->GraphLegends() : nullptr;
    if (!legend || Index1 < 0)
        return QString();
    const std::shared_ptr<clsSeries> series = legend->LegendSeries(Index1);
    if (!series)
        return QString();
    // The file count is read from the series' first point; a series without points shows 0.
    const qint32 files = series->PointCount() > 0 ? series->Point(0)->DataPointCount() : 0;
    return TipLang(2754, "Legend for Series") + u':' + kTab + Safe(series->SeriesName()) + kCrLf
         + TipLang(2755, "File Count") + u':' + kTab + QString::number(files);
}

// --- the tool-tip window and the information label

void ctrlGCanvas::HideToolTip()
{
    Services().ToolTipHide();
    // With the cache cleared, the next ShowToolTipText shows its text even when it equals the last
    // one.
    m_ToolTipText.clear();
}

QPoint ctrlGCanvas::PictureMMToGlobal(float X, float Y) const
{
    const double k = PixelsPerMM();
    // Example: at 4 pixels per mm, (10.2, 3) becomes (41, 12) before mapping to global; without a
    // view that logical point is returned as it is.
    const QPointF logical(std::round(X * k), std::round(Y * k));
    return m_View ? m_View->PictureToGlobal(logical) : logical.toPoint();
}

void ctrlGCanvas::ShowToolTipText(const QString& text, float X, float Y, bool tScreenPosition)
{
    // The same text again leaves the tool tip where it is.
    if (text == m_ToolTipText && !tScreenPosition)
        return;
    m_ToolTipText = text;
    qint32 x = 0, y = 0;
    // Screen positions are only rounded to whole pixels; picture positions go through
    // PictureMMToGlobal.
    if (tScreenPosition) {
        x = static_cast<qint32>(std::lround(X));
        y = static_cast<qint32>(std::lround(Y));
    } else {
        const QPoint global = PictureMMToGlobal(X, Y);
        x = global.x();
        y = global.y();
    }
    Services().ToolTipShow(text, x, y);
}

void ctrlGCanvas::ShowDataToolTip(const QList<std::shared_ptr<clsSeriesPoint>>& points, float X, float Y,
                                  qint32 subPoint, float heightMin, float heightMax)
{
    // Clears the cache so a later text tip is shown even if it repeats the one before this data
    // tip.
    m_ToolTipText.clear();
    const QPoint global = PictureMMToGlobal(X, Y);
    Services().ToolTipShow_Data(points, global.x(), global.y(), subPoint, heightMin, heightMax);
}

void ctrlGCanvas::ShowInfoLabel(const QString& text)
{
    // A trailing space is always added, so an empty text becomes a single space, which the trim
    // below treats as empty.
    const QString caption = text + u' ';
    if (m_InfoCaption != caption)
        m_InfoCaption = caption;
    // Shown only when HideLblInfo has not suppressed it and the caption has visible characters.
    const bool shown = !m_HideLblInfo && !m_InfoCaption.trimmed().isEmpty();
    m_InfoShown = shown;
    if (m_View)
        m_View->ShowInfoLabel(m_InfoCaption, shown);
}

void ctrlGCanvas::HideLblInfo(bool value)
{
    m_HideLblInfo = value;
    // Hiding takes effect at once; unhiding waits for the next ShowInfoLabel to show the caption.
    if (value) {
        m_InfoShown = false;
        if (m_View)
            m_View->ShowInfoLabel(m_InfoCaption, false);
    }
}

} // namespace sorvala
