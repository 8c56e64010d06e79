/*
 * Lays out and shows the program's tool-tip window in one of two modes. A text tip splits its text
 * into lines and tab columns, takes an optional colour marker off each column, measures the result
 * in twips and paints it. A data tip hands series points to an attached IToolTipDataViews, which
 * builds a preview, and sizes the window to a fixed box. Both modes share the window's state
 * flags, and both position the window through the placer callback. ToolTipShow and ToolTipHide
 * reset that state, so the two modes never mix.
 */
#include "ui/frmToolTip.h"

#include "drawing/modCanvas.h"
#include "foundation/modGeneral.h"
#include "platform/modDesktopApi.h"
#include "platform/modDesktopApiWidgets.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/MlStringModule.h"
#include "model/clsDataPoint.h"
#include "platform/modPendingMessages.h"
#include "series/clsSeriesPoint.h"

#include <QLabel>
#include <QSet>

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// Space in twips around the whole text; it is added once at each edge of the width and height.
constexpr qint32 kTipMarginTwips = 150;
// Twips added after each column's measured width before the next column starts.
constexpr qint32 kTipColumnGapTwips = 60;
constexpr qint32 kTipBlue = 255 << 16;
constexpr qint32 kTipBlack = 0;

struct TipMarker {
    const char* marker;
    qint32 colour;
};

// Tried in this order; the first that both starts and ends a text wins.
constexpr TipMarker kTipMarkers[] = {
    {"|Black|", 0},
    {"|Blue|", 255 << 16},
    {"|Grey|", 128 | (128 << 8) | (128 << 16)},
    {"|Green|", 255 << 8},
    {"|Red|", 255},
    {"|Amber|", 255 | (128 << 8)},
};

// Converts a twip distance to pixels, rounded to the nearest whole pixel under the current
// rounding mode.
qint32 TipPixels(double twips, double twipsPerPixel)
{
    return static_cast<qint32>(std::nearbyint(twips / twipsPerPixel));
}

QFont TipFont()
{
    // Set on the window in the constructor before the default measurer is made, so text is
    // measured with this font.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    return font;
}

} // namespace

ToolTipFontMeasurer::ToolTipFontMeasurer(const QFont& font) : m_Font(font), m_Bold(font)
{
    // Keeping a bold copy lets TextSize switch weight without building a font on each call.
    m_Bold.setBold(true);
}

QSize ToolTipFontMeasurer::TextSize(const QString& text, bool bold) const
{
    // The width is the horizontal advance of the text; the height is the font's line height
    // whatever the text.
    const QFontMetrics metrics(bold ? m_Bold : m_Font);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

ToolTipLayout LayoutToolTipText(const QString& text, const IToolTipTextMeasurer& measurer, double twipsPerPixelX,
                                double twipsPerPixelY)
{
    ToolTipLayout layout;
    // One "x" width is padding added to every sized column, so neighbouring columns keep apart
    // beyond the fixed gap.
    const double xWidth = measurer.TextSize(QStringLiteral("x"), false).width() * twipsPerPixelX;
    // Every line, empty or not, advances by this one height, so the tip's height depends only on
    // the number of lines.
    const double lineHeight = measurer.TextSize(QStringLiteral("Yy"), false).height() * twipsPerPixelY;

    struct Measured {
        QList<ToolTipColumn> columns;
    };
    QList<Measured> lines;
    QList<double> widths;
    double spanning = 0.0;
    qint32 emptyLines = 0;
    qint32 textLines = 0;
    qint32 columnCount = 0;
    const QStringList rows = text.split(kCrLf);
    lines.reserve(rows.size());
    for (const QString& row : rows) {
        Measured line;
        if (row.isEmpty()) {
            ++emptyLines;
            lines << line;
            continue;
        }
        ++textLines;
        const QStringList parts = row.split(kTab);
        // A trailing Tab yields an empty last part, which still counts as a column.
        const qsizetype n = parts.size();
        // A line of a single column prints bold unless it starts with a marker.
        const bool headingLine = n == 1 && !parts[0].trimmed().startsWith(u'|');
        for (qsizetype j = 0; j < n; ++j) {
            ToolTipColumn column;
            column.Text = parts[j].trimmed();
            // The marker is stripped from Text here, before measuring, so the marker's characters
            // never add to the width. First columns default to black, later ones to blue.
            column.Colour = frmToolTip::ParseColourMarker(column.Text, j == 0 ? kTipBlack : kTipBlue);
            column.Bold = headingLine;
            column.X = 0;
            const double w = measurer.TextSize(column.Text, column.Bold).width() * twipsPerPixelX;
            // A column whose next part is blank may run across the next column, so its width goes
            // to the spanning maximum rather than to its own column.
            const bool nextEmpty = j + 1 < n && parts[j + 1].trimmed().isEmpty();
            if (n == 1 || nextEmpty) {
                spanning = std::max(spanning, w);
            } else {
                // The last column of several sets its own width too, so a value
                // there never reaches past the window's edge.
                if (widths.size() <= j)
                    widths.resize(j + 1, 0.0);
                // For example, a 40 px column at 15 twips per pixel, with an "x" 6 px wide, needs
                // 600 + 90 = 690 twips.
                widths[j] = std::max(widths[j], w + xWidth);
            }
            line.columns << column;
        }
        columnCount = std::max(columnCount, static_cast<qint32>(n));
        lines << line;
    }
    // Columns that only ever spanned get width 0, so every x below has an entry.
    widths.resize(std::max<qsizetype>(widths.size(), columnCount), 0.0);

    QList<double> x;
    x.reserve(columnCount + 1);
    // x[j] is where column j starts and x[columnCount] is where the last column ends. With widths
    // 690 and 300, x = 150, 900, 1260.
    x << kTipMarginTwips;
    for (qint32 j = 1; j <= columnCount; ++j)
        x << x[j - 1] + widths[j - 1] + kTipColumnGapTwips;
    // Continuing the example, the width is 1260 + 150 = 1410 twips. A spanning text of 1300 twips
    // would widen it to 1300 + 300 = 1600.
    double width = x[columnCount] + kTipMarginTwips;
    if (spanning + kTipMarginTwips > width)
        width = spanning + 2 * kTipMarginTwips;
    // For example, three lines at a 195-twip line height give 585 + 300 = 885 twips, which is 59
    // px at 15 twips per pixel.
    const double height = (emptyLines + textLines) * lineHeight + 2 * kTipMarginTwips;

    for (double value : x)
        layout.ColumnXTwips << static_cast<qint32>(std::nearbyint(value));
    layout.WidthTwips = static_cast<qint32>(std::nearbyint(width));
    layout.HeightTwips = static_cast<qint32>(std::nearbyint(height));
    layout.Size = QSize(TipPixels(width, twipsPerPixelX), TipPixels(height, twipsPerPixelY));

    double top = kTipMarginTwips;
    layout.Lines.reserve(lines.size());
    for (Measured& measured : lines) {
        ToolTipLine line;
        // The line's top is rounded on its own, so the lines may drift a pixel against one another
        // but never build up a rounding error.
        line.Top = TipPixels(top, twipsPerPixelY);
        for (qsizetype j = 0; j < measured.columns.size(); ++j) {
            ToolTipColumn& column = measured.columns[j];
            // Column j always finds x[j], because no line has more columns than columnCount.
            column.X = TipPixels(x[j], twipsPerPixelX);
            line.Columns << column;
        }
        layout.Lines << line;
        top += lineHeight;
    }
    return layout;
}

frmToolTip::frmToolTip(FormPlacer placer, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_Placer(placer)
{
    setObjectName(QStringLiteral("frmToolTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(TipFont());
    // Keeps the tip above other top-most windows.
    SetFormTopMost(*this, true);
    // Must follow setFont, because a null measurer is replaced by one built from the current font.
    SetMeasurer(nullptr);
    m_lblDrawing = new QLabel(QStringLiteral("Generating Raw Data View Please Wait..."), this);
    m_lblDrawing->setObjectName(QStringLiteral("lblDrawing"));
    m_lblDrawing->setTextFormat(Qt::PlainText);
    m_lblDrawing->adjustSize();
    m_lblDrawing->hide();
}

frmToolTip::~frmToolTip() = default;

void frmToolTip::SetMeasurer(std::shared_ptr<IToolTipTextMeasurer> measurer)
{
    // A null argument falls back to a measurer over the window's font.
    m_Measurer = measurer ? std::move(measurer) : std::make_shared<ToolTipFontMeasurer>(font());
    // Clearing the measured text forces the next ToolTipShow to measure again with the new
    // metrics.
    m_LayoutText.clear();
}

void frmToolTip::ToolTipShow(const QString& Text, qint32 X, qint32 Y)
{
    // Any data-tip state is dropped, so a text tip never draws the data tip's white ground or
    // keeps its views shown.
    m_SeriesPoints.clear();
    m_Text = Text;
    m_DataTip = false;
    m_ShowBorder = false;
    m_lblDrawing->hide();
    if (m_DataViews)
        m_DataViews->ShowViews(false);
    // An empty text also clears the layout through ToolTipHide, so a later ToolTipMove stays
    // hidden.
    if (Text.isEmpty()) {
        ToolTipHide();
        return;
    }
    // The same text again (a move) keeps its measured layout.
    if (!isVisible() || Text != m_LayoutText)
        PaintText(Text);
    // Placing happens after PaintText has resized the window, so the placer sees the new size. It
    // also happens before show, so the first frame appears at the right point.
    Place(X, Y);
    if (!isVisible())
        show();
}

void frmToolTip::ToolTipMove(qint32 X, qint32 Y)
{
    ToolTipShow(m_Text, X, Y);
}

void frmToolTip::ToolTipHide()
{
    m_SeriesPoints.clear();
    m_DataTip = false;
    m_ShowBorder = false;
    m_Layout = ToolTipLayout();
    // Forgetting the measured text means the next show measures again, even for the same text.
    m_LayoutText.clear();
    hide();
}

void frmToolTip::Master_ClearSession()
{
    // Clearing the points makes the next ToolTip_ShowData treat any points as new and rebuild the
    // preview.
    m_SeriesPoints.clear();
    if (m_DataViews)
        m_DataViews->Master_ClearSession();
}

void frmToolTip::SetDataViews(std::unique_ptr<IToolTipDataViews> views)
{
    m_DataViews = std::move(views);
}

PointPlotVariables GetPointPlotVariables(const clsSeriesPoint& point)
{
    PointPlotVariables v;
    // Ok stays false for a point without values.
    if (point.DataPointCount() < 1)
        return v;
    const auto first = point.DataPoint(0);
    // Only a first value of type 0 yields channels; any other type keeps the default of Ok false.
    if (!first || first->DataPointValueType() != 0)
        return v;
    const clsDataFile* file = first->DataFile();
    // A point without a file falls to the default channel set.
    const qint32 type = file ? file->AnalysisTypeID() : 0;
    switch (type) {
    case 17:
        v = {3, 7, 12, true, false};
        break;
    case 32:
    case 33:
    case 34:
    case 35:
        v = {14, 17, 16, false, false};
        break;
    case 64:
    case 256:
        v = {14, 4, 21, false, false};
        break;
    case 128:
        v = {14, 4, 13, false, false};
        break;
    case 512:
        v = {22, 4, 21, false, false};
        break;
    default:
        v = {3, 4, 5, true, false};
        break;
    }
    const std::shared_ptr<clsDataSet> dataSet = first->DataSet();
    if (dataSet) {
        const auto y0 = dataSet->DataStream(v.VarY0);
        const auto y1 = dataSet->DataStream(v.VarY1);
        // Ok is true only when both Y channels exist and are available. Without a data set it
        // stays false.
        v.Ok = y0 && y0->Available() && y1 && y1->Available();
    }
    return v;
}

bool frmToolTip::ToolTip_ShowData(const QList<std::shared_ptr<clsSeriesPoint>>& SeriesPoints, qint32 X, qint32 Y,
                                  qint32 DataPointIndex, float HMin, float HMax)
{
    // Without attached views a data tip cannot show, and nothing changes.
    if (!m_DataViews)
        return false;
    // The same points in any order: the preview on show stays.
    bool same = SeriesPoints.size() == m_SeriesPoints.size();
    // The points are compared as sets of addresses, so order and repeats do not matter. For
    // example, [a, a, b] and [a, b, b] count as the same.
    if (same) {
        QSet<const clsSeriesPoint*> shown;
        for (const auto& p : std::as_const(m_SeriesPoints))
            shown.insert(p.get());
        QSet<const clsSeriesPoint*> asked;
        for (const auto& p : SeriesPoints)
            asked.insert(p.get());
        same = shown == asked;
    }
    if (!same) {
        // The new list is stored before the build, so a later call with the same points reuses
        // this preview.
        m_SeriesPoints = SeriesPoints;
        PointPlotVariables variables;
        // Only the first point chooses the channels for all of them.
        if (!m_SeriesPoints.isEmpty() && m_SeriesPoints.first())
            variables = GetPointPlotVariables(*m_SeriesPoints.first());
        if (variables.Ok) {
            m_DataTip = true;
            m_Layout = ToolTipLayout();
            m_LayoutText.clear();
            // The label is centred against this fixed size, so the resize must come first.
            resize(kDataTipWidth, kDataTipHeight);
            m_DataViews->ShowViews(false);
            m_lblDrawing->adjustSize();
            m_lblDrawing->move((width() - m_lblDrawing->width()) / 2, (height() - m_lblDrawing->height()) / 2);
            m_lblDrawing->raise();
            m_ShowBorder = true;
            m_lblDrawing->show();
            Place(X, Y);
            if (!isVisible())
                show();
            // Letting pending messages run and repainting lets the label and border reach the
            // screen before BuildPreview, which may take long.
            LetPendingMessagesRun();
            repaint();
        }
        // The model is replaced only here, as the preview is rebuilt: the views
        // never stay bound to a model that is gone.
        m_DataViews->BuildPreview(variables.Ok ? m_SeriesPoints : QList<std::shared_ptr<clsSeriesPoint>>(),
                                  DataPointIndex);
        // Counted whether or not the channels were usable; the count is exposed through
        // PreviewBuildCount.
        ++m_PreviewBuilds;
        resize(kDataTipWidth, kDataTipHeight);
        // The window is resized just before this call, because the views are laid over the size
        // passed here.
        m_DataViews->ConfigureViews(variables, HMin, HMax, size());
        m_lblDrawing->hide();
        m_ShowBorder = false;
    }
    // Reached on both paths, so a reused preview is shown again at the new point.
    m_DataViews->ShowViews(true);
    Place(X, Y);
    resize(kDataTipWidth, kDataTipHeight);
    update();
    return false;
}

void frmToolTip::Place(qint32 X, qint32 Y)
{
    // Without a placer the window keeps its current position.
    if (!m_Placer)
        return;
    // The window system reports a shown window's new size and place only later;
    // the placing works on a stand-in of the size just set, and the widget moves
    // to where it puts it.
    QWindow standIn;
    // The QWindow carries the frame geometry just set, so the placer works on the current size
    // even before the window system reports it.
    standIn.setGeometry(frameGeometry());
    // The placer may change the QWindow's position; only that position is read back.
    m_Placer(X, Y, standIn, 14, 14, 0);
    move(standIn.framePosition());
}

void frmToolTip::PaintText(const QString& Text)
{
    // The twips-per-pixel factors are taken at each measuring, not cached.
    m_Layout = LayoutToolTipText(Text, *m_Measurer, TwipsPerPixelX(), TwipsPerPixelY());
    // Remembering the text lets ToolTipShow skip measuring again when only the position changes.
    m_LayoutText = Text;
    resize(m_Layout.Size);
    update();
}

bool frmToolTip::StripMarker(QString& text, const QString& startMarker, const QString& endMarker)
{
    const QString& end = endMarker.isEmpty() ? startMarker : endMarker;
    // Both markers must fit without sharing characters.
    if (text.size() < startMarker.size() + end.size() || !text.startsWith(startMarker) || !text.endsWith(end))
        return false;
    // For example, with "|Red|" as both markers, "|Red|5 mA|Red|" becomes "5 mA". A bare "|Red|"
    // is shorter than two markers, so it stays as it is.
    text = text.mid(startMarker.size(), text.size() - startMarker.size() - end.size());
    return true;
}

qint32 frmToolTip::ParseColourMarker(QString& text, qint32 defaultColour)
{
    // The table order decides which marker applies; only one marker is stripped from a column.
    for (const TipMarker& marker : kTipMarkers) {
        if (StripMarker(text, QString::fromLatin1(marker.marker)))
            return marker.colour;
    }
    return defaultColour;
}

void frmToolTip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // A data tip paints only its white ground, plus a border while the label is up; the views draw
    // the rest.
    if (m_DataTip) {
        painter.fillRect(rect(), Qt::white);
        if (m_ShowBorder)
            DrawBorder(painter);
        return;
    }
    // Layout pixel positions are used as they are, so the layout must match the current size. Both
    // are set together in PaintText.
    painter.fillRect(rect(), QColorFromColourRGB(kBackColour));
    QFont regular = font();
    QFont bold = regular;
    bold.setBold(true);
    for (const ToolTipLine& line : m_Layout.Lines) {
        for (const ToolTipColumn& column : line.Columns) {
            // The bold font is derived from the window font each paint, matching how
            // ToolTipFontMeasurer measured it.
            painter.setFont(column.Bold ? bold : regular);
            painter.setPen(QColorFromColourRGB(column.Colour));
            // Plain text: a name that looks like markup prints as it is.
            painter.drawText(QRect(column.X, line.Top, std::max(width() - column.X, 1), height() - line.Top),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, column.Text);
        }
    }
    DrawBorder(painter);
}

void frmToolTip::DrawBorder(QPainter& painter) const
{
    // With antialiasing off and a cosmetic pen, the rectangle is one pixel wide and sits on the
    // window's outer pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColorFromColourRGB(kBorderColour), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void frmToolTip::enterEvent(QEnterEvent* event)
{
    // Hiding on entry keeps the tip from covering what the mouse is moving to.
    ToolTipHide();
    QWidget::enterEvent(event);
}

} // namespace sorvala
