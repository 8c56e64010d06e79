// Laying out and drawing the report page.
#include "output/clsDataReport.h"

#include "canvas/ctrlGCanvas.h"
#include "datafile/clsDataFileList.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modFiles.h"
#include "foundation/modTextLookups.h"
#include "graph/clsGraph.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "settings/ISessionServices.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>

namespace sorvala {

namespace {

// The canvas's own pass as the report paints on it.
class CanvasReportPass final : public IDataReportPass {
public:
    // Holds the canvas and the drawing context by reference, so a pass lives no longer than both;
    // Draw builds one on the stack for the length of a single DrawPage call.
    CanvasReportPass(ctrlGCanvas& canvas, const DrawingContext& dc) : m_Canvas(canvas), m_Dc(dc) {}
    const DrawingContext& Dc() const override { return m_Dc; }
    void SetWorldTransforms(float xMM, float yMM, float scale) override
    {
        m_Canvas.GDISetWorldTransforms(xMM, yMM, scale);
    }
    float CurrentScaleFactor() const override { return m_Canvas.CurrentScaleFactor(); }
    ctrlGCanvas& Canvas() override { return m_Canvas; }

private:
    ctrlGCanvas& m_Canvas;
    const DrawingContext& m_Dc;
};

// A copy of a stock brush in one flat colour (0xBBGGRR).
std::shared_ptr<clsGDIBrush> flatReportBrush(qint32 stockIndex, qint32 colour)
{
    std::shared_ptr<clsGDIBrush> brush = Services().StockBrush(stockIndex, false)->Clone();
    brush->ColourRGB(0, colour);
    brush->ColourRGB(1, colour);
    return brush;
}

// One clock is shared by every report in the process; while it holds no function, DrawFooter
// stamps the current date and time instead.
std::function<QDateTime()>& footerClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

std::shared_ptr<clsGDIBrush> stockReportBrush(qint32 stockIndex)
{
    return Services().StockBrush(stockIndex, false)->Clone();
}

std::shared_ptr<clsGDIPen> stockReportPen(qint32 stockIndex, qint32 dashStyle, float width)
{
    std::shared_ptr<clsGDIPen> pen = Services().StockPen(stockIndex)->Clone();
    pen->PenDashStyle(dashStyle);
    pen->PenWidth(width);
    return pen;
}

constexpr qint32 reportRGB(qint32 r, qint32 g, qint32 b)
{
    // Red goes in the low byte and blue in the third, so reportRGB(1, 2, 3) gives 0x030201, the
    // 0xBBGGRR order that flatReportBrush takes.
    return r | (g << 8) | (b << 16);
}

QSizeF measureReportText(const DrawingContext& dc, clsGDIFont& font, const QString& text, float maxWidth = 0.0f)
{
    float width = 0.0f;
    float height = 0.0f;
    // The title values and the notes pass their box width as maxWidth, so the height they get back
    // is the height of the box they then draw into.
    font.GetDimentions(dc, text, width, height, maxWidth);
    return {width, height};
}

void drawReportText(const DrawingContext& dc, clsGDIFont& font, const QString& text, const QRectF& rect)
{
    font.DrawText(dc, text, RectF{static_cast<float>(rect.x()), static_cast<float>(rect.y()),
                                  static_cast<float>(rect.width()), static_cast<float>(rect.height())});
}

clsAreaSg reportArea(const QRectF& rect)
{
    return clsAreaSg(static_cast<float>(rect.x()), static_cast<float>(rect.y()), static_cast<float>(rect.width()),
                     static_cast<float>(rect.height()));
}

} // namespace

// --- the logo

const QImage& clsDataReport::LogoPicture()
{
    // Only a regular local file is read (never a folder, device, pipe or
    // address), through the reader's allocation limit; any failure is no logo.
    const QFileInfo info(m_LogoFileName);
    // A blank name or a name that is not a file gets a null time, so an absent logo stays cached
    // as no picture until the name changes or a file appears under it.
    const bool regular = !m_LogoFileName.isEmpty() && info.isFile();
    const QDateTime modified = regular ? info.lastModified() : QDateTime();
    // The cache key is the name together with the file's modification time, so a file replaced on
    // disk under the same name is read again on the next call.
    if (m_LogoImagePath == m_LogoFileName && m_LogoImageModified == modified)
        return m_LogoImage;
    m_LogoImagePath = m_LogoFileName;
    m_LogoImageModified = modified;
    // Cleared before reading so that a failed read leaves a null picture rather than the previous
    // logo.
    m_LogoImage = QImage();
    // Read from what the open checked: the name may meanwhile stand for a pipe.
    QFile file;
    FileOpenFault fault;
    if (regular && OpenRegularFile(file, info.absoluteFilePath(), fault)) {
        QImageReader reader(&file);
        QImage image;
        if (reader.read(&image))
            m_LogoImage = std::move(image);
    }
    return m_LogoImage;
}

void clsDataReport::DrawLogo(const DrawingContext& dc, QRectF& box, bool draw)
{
    const QImage& picture = LogoPicture();
    // The early return leaves the box unchanged and keeps both ratios below from dividing by a
    // zero width.
    if (picture.isNull() || picture.width() == 0 || box.width() == 0.0)
        return;
    const double right = box.right();
    const double boxRatio = box.height() / box.width();
    const double pictureRatio = static_cast<double>(picture.height()) / picture.width();
    double width = box.width();
    double height = box.height();
    // A 30×20 box (ratio 0.67) with a 200×100 picture (ratio 0.5) keeps width 30 and gets height
    // 15; a 100×200 picture (ratio 2) keeps height 20 and gets width 10.
    if (boxRatio > pictureRatio) {
        height = box.width() * pictureRatio;
    } else if (boxRatio < pictureRatio) {
        width = box.height() / pictureRatio;
    }
    // The fitted box keeps the right edge and top of the given one; with draw false only the box
    // shrinks, which is how CalculateLayout sizes the logo beside the header.
    box = QRectF(right - width, box.top(), width, height);
    if (draw)
        dc.Painter().drawImage(box, picture);
}

// --- the header

void clsDataReport::DrawHeader(const DrawingContext& dc, const QRectF& header, const QRectF& logo)
{
    // Font settings made here persist on the header font after the call, which DrawFooter relies
    // on.
    clsGDIFont& font = *m_FontHeader;
    font.IsBold(true);
    font.BrushGDI(stockReportBrush(2));
    if (logo.width() != 0.0 && logo.height() != 0.0) {
        QRectF box = logo;
        DrawLogo(dc, box, true);
    }
    font.FontSize(16.0f);
    const QString instrument = GetLangString(2130, QStringLiteral("KX7 Tressel"));
    drawReportText(dc, font, instrument, QRectF(header.left(), header.top(), 100.0, 100.0));
    const double y = header.top() + measureReportText(dc, font, instrument).height();
    font.FontSize(12.0f);
    const QString title = GetLangString(2129, QStringLiteral("Sorvala Report"));
    drawReportText(dc, font, title, QRectF(header.left(), y, 100.0, 100.0));
    const double ruleY = y + measureReportText(dc, font, title).height();
    // The rule runs on to the logo's right edge, so it spans header and logo together; without a
    // logo it stops at the header's right edge.
    const double ruleRight = logo.isEmpty() ? header.right() : logo.right();
    stockReportPen(4, 0, 0.2f)->DrawLine(dc, static_cast<float>(header.left()), static_cast<float>(ruleY),
                                        static_cast<float>(ruleRight), static_cast<float>(ruleY));
    // The signature block's labels use the font so.
    font.FontSize(9.0f);
    // These leave the header font at 9 points, not bold, with stock brush 0, the state
    // DrawFooter's labels are drawn in; DrawPage therefore calls DrawHeader before DrawFooter.
    font.IsBold(false);
    font.BrushGDI(stockReportBrush(0));
}

// --- the title options

QList<clsDataReport::TitleRow> clsDataReport::MakeTitleRows() const
{
    QList<TitleRow> rows;
    // TitleOptions is called on a non-const object, hence the cast in this const method.
    const clsStringList& options = const_cast<clsDataReport*>(this)->TitleOptions();
    const std::shared_ptr<clsGraph> graph = Graph();
    const std::shared_ptr<clsDataFileList> files = graph ? graph->FileList() : nullptr;
    for (qint32 i = 0; i < options.count(); ++i) {
        const qint32 id = options.ValID(i);
        TitleRow row;
        row.Caption = FileVariableText(id, true) + QLatin1Char(':');
        QString value;
        // The value is trimmed, and a missing file list or a blank value shows as "-", so every
        // title option keeps its row.
        if (files && DataFilesVariableText(files->FileCollection(), id, value, QStringLiteral("  |  "),
                                           QStringLiteral("  ")))
            row.Value = value.trimmed();
        if (row.Value.isEmpty())
            row.Value = QStringLiteral("-");
        rows.append(row);
    }
    return rows;
}

void clsDataReport::DrawTitle(const DrawingContext& dc, QRectF& area, bool calculateOnly)
{
    clsGDIFont& caption = *m_FontTitleCaption;
    clsGDIFont& data = *m_FontTitleData;
    caption.FontSize(8.0f);
    caption.IsBold(false);
    caption.BrushGDI(stockReportBrush(0));
    data.FontSize(8.0f);
    data.IsBold(false);
    data.BrushGDI(stockReportBrush(8));
    // Within a pass the rows taken at the start of DrawPage are used, so the measuring in
    // CalculateLayout and the drawing afterwards see the same rows; outside a pass they are built
    // afresh.
    const QList<TitleRow> rows = m_InPass ? m_PassTitleRows : MakeTitleRows();
    // The row gap scales with the caption font: if "Hy" measures 3 high, rows are 1.2 apart.
    const double gap = 0.4 * measureReportText(dc, caption, QStringLiteral("Hy")).height();
    QList<QSizeF> captionSizes;
    double captionWidth = 0.0;
    for (const TitleRow& row : rows) {
        captionSizes.append(measureReportText(dc, caption, row.Caption));
        captionWidth = std::max(captionWidth, captionSizes.last().width());
    }
    // All captions share one column as wide as the widest plus kGap, so the values line up in a
    // second column.
    captionWidth += kGap;
    const double valueWidth = area.width() - captionWidth;
    double y = area.top();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QSizeF value = measureReportText(dc, data, rows[i].Value, static_cast<float>(valueWidth));
        if (!calculateOnly) {
            drawReportText(dc, caption, rows[i].Caption,
                           QRectF(area.left(), y, captionWidth, captionSizes[i].height()));
            drawReportText(dc, data, rows[i].Value, QRectF(area.left() + captionWidth, y, valueWidth, value.height()));
        }
        // Each row is as tall as the taller of its caption and its wrapped value.
        y += std::max(captionSizes[i].height(), value.height()) + gap;
    }
    // The area's height becomes the stacked total (0 with no rows); with calculateOnly nothing is
    // drawn and only this height is produced.
    area.setHeight(y - area.top());
}

// --- signature block, footer line and notes

void clsDataReport::SetFooterClock(std::function<QDateTime()> clock)
{
    // Passing an empty function returns the footer to the current time.
    footerClock() = std::move(clock);
}

void clsDataReport::DrawFooter(const DrawingContext& dc, DataReportLayout& layout, float baseScale, bool draw)
{
    Q_UNUSED(baseScale)
    clsGDIFont& footer = *m_FontFooter;
    clsGDIFont& labels = *m_FontHeader;
    const QRectF& content = layout.Content;
    footer.FontSize(9.0f);
    QRectF& block = layout.Footer;
    const QString now = FormatDateTimeText(footerClock() ? footerClock()() : QDateTime::currentDateTime(), 3);
    // Location 0 gives a single "Report Generated" line at the content's lower right; any other
    // value gives the signature block.
    if (m_SignatureLocation != 0) {
        footer.BrushGDI(stockReportBrush(0));
        const QString generatedBy = GetLangString(2132, QStringLiteral("Report generated by")) + QLatin1Char(':');
        const QSizeF first = measureReportText(dc, footer, generatedBy);
        // The block's size derives from the first label: a label 4 high and 30 wide gives a block
        // 25.6 high and 60 wide.
        const double height = 6.4 * first.height();
        const double width = 2.0 * first.width();
        double left = 0.0;
        // Location 4 puts the block against the content's right edge and 8 against its left; any
        // other value leaves its left at 0.
        if (m_SignatureLocation == 4)
            left = content.right() - width;
        else if (m_SignatureLocation == 8)
            left = content.left();
        // The block sits on the content's bottom; with draw false this rect is all CalculateLayout
        // takes, and its top limits the table above it.
        block = QRectF(left, content.bottom() - height, width, height);
        if (draw) {
            const std::array<QString, 4> texts{generatedBy,
                                               GetLangString(186, QStringLiteral("Print")) + QLatin1Char(':'),
                                               GetLangString(2133, QStringLiteral("Sign")) + QLatin1Char(':'),
                                               GetLangString(2134, QStringLiteral("Date")) + QLatin1Char(':')};
            // The dotted lines begin after the widest of their labels (and two
            // dots' room): in some languages another label than "Print:" is it.
            QSizeF print;
            // The first label is skipped: only the three that get a dotted line decide where the
            // lines begin.
            for (size_t row = 1; row < texts.size(); ++row) {
                const QSizeF size = measureReportText(dc, labels, texts[row] + QStringLiteral(".."));
                print = QSizeF(std::max(print.width(), size.width()), std::max(print.height(), size.height()));
            }
            // With labels 4 high the rows are 7.2 apart, at 0, 7.2, 14.4 and 21.6 below the
            // block's top.
            const double step = 1.8 * print.height();
            // The date stands on one line after the labels: a wider label
            // widens the block (away from the page's edge) rather than wrap it.
            const double needed = print.width() + measureReportText(dc, labels, now).width() + print.height();
            // Widening happens only when drawing, so it moves the block's edge sideways without
            // changing the room the layout gave the table.
            if (needed > block.width()) {
                if (m_SignatureLocation == 4)
                    block.setLeft(block.right() - needed);
                else
                    block.setWidth(needed);
            }
            for (size_t row = 0; row < texts.size(); ++row) {
                const double top = block.top() + step * static_cast<double>(row);
                drawReportText(dc, labels, texts[row], QRectF(block.left(), top, block.width(), block.height()));
            }
            const double valueLeft = block.left() + print.width();
            const double valueWidth = block.width() - print.width();
            // The date stands right-aligned on the fourth row, beside "Date:".
            const double dateTop = block.top() + 3.0 * step;
            labels.HAlign(1);
            // The label brush is restored and the alignment put back to 0 afterwards, so the
            // header font leaves here as it came in.
            const std::shared_ptr<clsGDIBrush> labelBrush = labels.BrushGDI();
            labels.BrushGDI(flatReportBrush(0, reportRGB(128, 128, 128)));
            drawReportText(dc, labels, now, QRectF(valueLeft, dateTop, valueWidth, print.height()));
            labels.BrushGDI(labelBrush);
            labels.HAlign(0);
            const std::shared_ptr<clsGDIPen> pen = stockReportPen(3, 2, 0.2f);
            for (qint32 row = 1; row <= 3; ++row) {
                // Each line sits one label height below its row's top: with 4-high labels at 11.2,
                // 18.4 and 25.6 below the block's top.
                const auto y = static_cast<float>(block.top() + step * row + print.height());
                pen->DrawLine(dc, static_cast<float>(valueLeft), y, static_cast<float>(valueLeft + valueWidth), y);
            }
        }
    } else {
        const QString text = GetLangString(2131, QStringLiteral("Report Generated")) + QStringLiteral(": ") + now;
        footer.BrushGDI(stockReportBrush(3));
        const QSizeF size = measureReportText(dc, footer, text);
        block = QRectF(content.right() - size.width(), content.bottom() - size.height(), size.width(), size.height());
        if (draw)
            drawReportText(dc, footer, text, block);
    }
    // Notes are drawn only in a drawing call, when shown and not blank; the layout pass reserves
    // no room for them.
    if (!draw || !m_UserComments_Show || m_UserComments_Value.trimmed().isEmpty())
        return;
    // The notes stand left of the block; with the block at the left there is no room for them.
    const double width = block.left() - 5.0 - content.left();
    if (!(width > 0.0))
        return;
    const QString heading = QStringLiteral("Notes");
    footer.BrushGDI(stockReportBrush(0));
    footer.IsUnderlined(true);
    const QSizeF headingSize = measureReportText(dc, footer, heading);
    footer.IsUnderlined(false);
    const QSizeF commentSize = measureReportText(dc, footer, m_UserComments_Value, static_cast<float>(width));
    // The extra 1 separates the underlined heading from the note text; the box is set on the
    // content's bottom like the block.
    const double height = headingSize.height() + commentSize.height() + 1.0;
    QRectF notes(content.left(), content.bottom() - height, width, height);
    footer.IsUnderlined(true);
    drawReportText(dc, footer, heading, notes);
    notes.setTop(notes.top() + headingSize.height() + 1.0);
    footer.IsUnderlined(false);
    drawReportText(dc, footer, m_UserComments_Value, notes);
}

// --- the table

float clsDataReport::TableScale(float s, float areaWidth, float areaHeight, float width, float height)
{
    // A table area without room (a near-square paper) shows no table; a scale
    // from it would be zero or mirror the table.
    if (!(areaWidth > 0.0f) || !(areaHeight > 0.0f) || !(width > 0.0f) || !(height > 0.0f) || !(s > 0.0f))
        return 0.0f;
    // The table shrinks to fit but never grows past s: s 2, area 100×50 and table 150×40 give
    // min(2, 1.33, 2.5) = 1.33.
    return std::min({s, s * areaWidth / width, s * areaHeight / height});
}

void clsDataReport::DrawTable(IDataReportPass& pass, const QRectF& area)
{
    // Drawing never opens the table options: a table with no rows draws nothing.
    if (m_Table->TableConfig()->Rows() == 0)
        return;
    // The table is drawn before the graph: the graph's pending changes are
    // worked out first, so the table lists what the graph beside it shows.
    if (const std::shared_ptr<clsGraph> graph = Graph())
        graph->ApplyPendingChanges();
    // The table's page is set to the area's size at the origin, so it measures itself in its own
    // coordinates before any offset applies.
    const std::shared_ptr<clsAreaSg> page = m_Table->AreaPage();
    *page = clsAreaSg(0.0f, 0.0f, static_cast<float>(area.width()), static_cast<float>(area.height()));
    const float s = pass.CurrentScaleFactor();
    float width = 0.0f;
    float height = 0.0f;
    if (!m_Table->CalculateWidthHeight(pass.Dc(), width, height))
        return;
    const float scale = TableScale(s, static_cast<float>(area.width()), static_cast<float>(area.height()), width, height);
    if (!(scale > 0.0f))
        return;
    // Offsets are passed as area corner × s / scale, so offset × scale puts the table's origin at
    // the area's corner at the pass's scale s.
    pass.SetWorldTransforms(static_cast<float>(area.left()) * s / scale, static_cast<float>(area.top()) * s / scale,
                            scale);
    m_Table->Draw(pass.Dc(), scale, pass.Canvas());
}

// --- the page

DataReportLayout clsDataReport::CalculateLayout(const DrawingContext& dc, float paperWidth, float paperHeight)
{
    DataReportLayout layout;
    // The page is always portrait: a 297×210 paper is laid out as 210 wide and 297 high.
    const double pageWidth = std::min(paperWidth, paperHeight);
    const double pageHeight = std::max(paperWidth, paperHeight);
    layout.Page = QRectF(0.0, 0.0, pageWidth, pageHeight);
    layout.Content = QRectF(kMarginLeft, kMarginTop, pageWidth - kMarginsWidth, pageHeight - kMarginsHeight);
    const QRectF& content = layout.Content;
    if (!LogoPicture().isNull()) {
        layout.Logo = QRectF(content.right() - kLogoWidth, content.top(), kLogoWidth, kLogoHeight);
        DrawLogo(dc, layout.Logo, false);
    }
    const double logoGap = layout.Logo.isEmpty() ? 0.0 : kGap;
    // The header takes the content width less the logo and its gap, and is at least
    // kHeaderMinHeight high, or the logo's height if taller.
    layout.Header = QRectF(content.left(), content.top(), content.width() - layout.Logo.width() - logoGap,
                           std::max<double>(kHeaderMinHeight, layout.Logo.height()));
    // The graph area has the paper's landscape shape: content 190 wide on a 210×297 page gives a
    // graph 190 × 210 / 297 ≈ 134.3 high.
    const double graphHeight = content.width() * pageWidth / pageHeight;
    layout.Graph = QRectF(content.left(), layout.Header.bottom() + kGap, content.width(), graphHeight);
    // The graph is laid out on the whole paper and scaled to fit its area: for
    // a landscape paper this is the content width over the paper width.
    if (paperWidth > 0.0f && paperHeight > 0.0f)
        layout.GraphScale = static_cast<float>(
            std::min(content.width() / paperWidth, graphHeight / static_cast<double>(paperHeight)));
    // The footer is measured before the table so the table area can end above it.
    DrawFooter(dc, layout, 1.0f, false);
    // The title is measured at top 0 and moved once its height is known.
    layout.Title = QRectF(content.left(), 0.0, content.width(), 0.0);
    DrawTitle(dc, layout.Title, true);
    // A title block without rows takes no room, as a hidden one.
    const bool titleShown = m_TitleVisible && TitleOptions().count() > 0;
    double nextFree = 0.0;
    // With the title above, the order is header, title, graph; below, header, graph, title;
    // hidden, the graph follows the header and the title has no height.
    if (titleShown && m_TitleLocationAbove) {
        layout.Title.moveTop(layout.Header.bottom() + kGap);
        layout.Graph.moveTop(layout.Title.bottom() + kGap);
        nextFree = layout.Graph.bottom();
    } else if (titleShown) {
        layout.Graph.moveTop(layout.Header.bottom() + kGap);
        layout.Title.moveTop(layout.Graph.bottom() + kGap);
        nextFree = layout.Title.bottom();
    } else {
        layout.Title.setHeight(0.0);
        layout.Title.moveTop(layout.Header.bottom() + kGap);
        layout.Graph.moveTop(layout.Header.bottom() + kGap);
        nextFree = layout.Graph.bottom();
    }
    const double tableTop = nextFree + kGap;
    // The table gets what is left down to the footer; a height of zero or less makes TableScale
    // return 0 and DrawTable draw nothing.
    layout.Table = QRectF(content.left(), tableTop, content.width(), layout.Footer.top() - tableTop - kGap);
    return layout;
}

void clsDataReport::DrawPage(IDataReportPass& pass, qint32 sendTo, float baseScale)
{
    const DrawingContext& dc = pass.Dc();
    const float paperWidth = Services().PaperWidthMM();
    const float paperHeight = Services().PaperHeightMM();
    // The title rows are taken once here and m_InPass set, so layout and drawing in this pass use
    // the same rows.
    m_PassTitleRows = MakeTitleRows();
    m_InPass = true;
    LinkTable();
    DataReportLayout layout = CalculateLayout(dc, paperWidth, paperHeight);
    // Only the screen target gets the paper background, the content fill, its dashed border and
    // its corner marks.
    if (sendTo == ctrlGCanvas::kTargetScreenNoFeedback) {
        flatReportBrush(4, reportRGB(242, 242, 242))->DrawRectangle(dc, reportArea(layout.Page));
        stockReportBrush(5)->DrawRectangle(dc, reportArea(layout.Content));
        stockReportPen(4, 2, 0.2f)->DrawRectangle(dc, reportArea(layout.Content));
        stockReportPen(3, 0, 0.3f)->DrawRectangle_Corners(dc, reportArea(layout.Content), 5.0f);
    }
    // Header before footer: the footer's labels use the header font as DrawHeader leaves it.
    DrawHeader(dc, layout.Header, layout.Logo);
    DrawFooter(dc, layout, baseScale, true);
    if (m_PassTitleRows.size() >= 1 && m_TitleVisible)
        DrawTitle(dc, layout.Title, false);
    // The table is drawn before the graph because DrawTable applies the graph's pending changes
    // first.
    if (m_Table->TableConfig()->Cols() >= 1 && m_ShowTable)
        DrawTable(pass, layout.Table);
    const std::shared_ptr<clsGraph> graph = Graph();
    // The graph is laid out on the whole paper and then scaled by GraphScale on top of the device
    // scale, with offsets divided so they land at the graph area's corner.
    const float graphScale = baseScale * layout.GraphScale;
    if (graph && graphScale > 0.0f) {
        pass.SetWorldTransforms(static_cast<float>(layout.Graph.left()) * baseScale / graphScale,
                                static_cast<float>(layout.Graph.top()) * baseScale / graphScale, graphScale);
        graph->SetGraphLocation(0.0f, 0.0f, paperWidth, paperHeight);
        graph->DrawGraph(pass.Dc(), graphScale, false);
    }
    // The pass state is reset so calls outside a pass build their title rows afresh.
    m_InPass = false;
    m_PassTitleRows.clear();
}

bool clsDataReport::Draw(ctrlGCanvas& canvas, qint32 sendTo)
{
    // A plain screen request is drawn as the no-feedback screen target, which gets the preview
    // decorations in DrawPage.
    const qint32 target = sendTo == ctrlGCanvas::kTargetScreen ? ctrlGCanvas::kTargetScreenNoFeedback : sendTo;
    const float paperWidth = Services().PaperWidthMM();
    const float paperHeight = Services().PaperHeightMM();
    const float pageWidth = std::min(paperWidth, paperHeight);
    const float pageHeight = std::max(paperWidth, paperHeight);
    const clsAreaSg content(kMarginLeft, kMarginTop, pageWidth - kMarginsWidth, pageHeight - kMarginsHeight);
    clsAreaSg devicePage;
    DrawingContext* dc = nullptr;
    QString name = sendTo != ctrlGCanvas::kTargetScreen ? GetLangString(2129, QStringLiteral("Sorvala Report"))
                                                        : QStringLiteral("-1");
    qint32 imageWidth = 0;
    // A zero page width, a refused start or a missing drawing context ends the call with false
    // before anything is drawn.
    if (!(pageWidth > 0.0f) || !canvas.StartPrint(target, devicePage, content, dc, name, imageWidth) || !dc)
        return false;
    // Device units per millimetre: a device page 2100 wide for a 210 mm page gives 10.
    const float baseScale = devicePage.Width() / pageWidth;
    canvas.GDISetWorldTransforms(0.0f, 0.0f, baseScale);
    CanvasReportPass pass(canvas, *dc);
    DrawPage(pass, target, baseScale);
    // The pass ends on the target it opened on, so a screen pass asked for
    // as 0 still hands its picture over.
    canvas.EndPrint(target);
    // The graph object and its table inputs are recorded after the pass, so ScreenShowsCurrent
    // compares against what was actually drawn.
    if (target == ctrlGCanvas::kTargetScreenNoFeedback) {
        // Taken after the pass, which works out what the graph had pending.
        const std::shared_ptr<clsGraph> graph = Graph();
        m_ScreenDrawn = true;
        m_ScreenDrawnGraph = graph.get();
        m_ScreenDrawnFor = graph ? graph->TableInputs() : QStringList();
    }
    return true;
}

bool clsDataReport::ScreenShowsCurrent() const
{
    if (!m_ScreenDrawn)
        return false;
    const std::shared_ptr<clsGraph> graph = Graph();
    // A different graph object, or a graph where there was none, means the screen picture is out
    // of date.
    if (graph.get() != m_ScreenDrawnGraph)
        return false;
    // With no graph then and now the picture stays current; otherwise the graph's table inputs
    // must match those recorded.
    return !graph || graph->TableInputs() == m_ScreenDrawnFor;
}

} // namespace sorvala
