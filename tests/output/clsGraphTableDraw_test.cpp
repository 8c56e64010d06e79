// The table on a page: the layout pass with fixed metrics, the ruled drawing
// as a recording device sees it (bands, outline, inner lines, texts and their
// alignment), pixels of a drawn table, and the rebuild a flagged table makes.
#include "TableTestSupport.h"

#include "canvas/ctrlGCanvas.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "drawing/modCanvas.h"
#include "foundation/modGeneral.h"
#include "settings/ISessionServices.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "support/CanvasTestSupport.h"
#include "support/RecordingPaintDevice.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cmath>

using namespace sorvala;

namespace {

// Fixed metrics (2 mm a character of the longest line, 5 mm a line) that wrap
// at the width asked for, with set sizes for chosen texts. Counts its calls.
class TableMetrics final : public ITextMeasurer {
public:
    QSizeF MeasureText(const DrawingContext&, const TextStyle&, const QString& text, float maxWidth) const override
    {
        ++Calls;
        if (auto found = Sizes.constFind(text); found != Sizes.constEnd())
            return found.value();
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        double widest = 0.0;
        qint32 lines = 0;
        for (const QString& line : t.split(QLatin1Char('\n'))) {
            double width = 2.0 * static_cast<double>(line.size());
            qint32 count = 1;
            if (maxWidth > 0.0f && width > maxWidth) {
                count = static_cast<qint32>(std::ceil(width / maxWidth));
                width = maxWidth;
            }
            widest = std::max(widest, width);
            lines += count;
        }
        return QSizeF(widest, 5.0 * lines);
    }
    QHash<QString, QSizeF> Sizes;
    mutable qint32 Calls = 0;
};

constexpr double kTol = 1e-3;

// What a label adds around its measured text (its pads), found by measuring a probe.
QSizeF LabelMargins(const ITextMeasurer& metrics)
{
    test::RecordingCanvas page(10.0, &metrics);
    clsGraphLabel probe;
    probe.Text()->TextValue(QStringLiteral("probe"));
    probe.FitToText(true);
    float w = 0.0f;
    float h = 0.0f;
    probe.CalculateDimensions(page.dc(), w, h, clsGraphTable::kMaxCellWidthMM);
    const QSizeF text = metrics.MeasureText(page.dc(), TextStyle(), QStringLiteral("probe"), 0.0f);
    return QSizeF(w - text.width(), h - text.height());
}

// The lines of a cell's text as it is drawn (in its format).
QStringList DrawnLines(const clsGraphLabel& cell)
{
    const clsGraphText& text = *cell.Text();
    const QString shown = text.TextFormat().isEmpty() ? text.TextValue()
                                                      : clsGraphText::FormatTextValue(text.TextValue(), text.TextFormat());
    return shown.split(kCrLf);
}

void ExpectRect(const QRectF& actual, double x, double y, double w, double h)
{
    EXPECT_NEAR(actual.x(), x, kTol);
    EXPECT_NEAR(actual.y(), y, kTol);
    EXPECT_NEAR(actual.width(), w, kTol);
    EXPECT_NEAR(actual.height(), h, kTol);
}

class TableDrawTest : public test::TableSessionTest {
protected:
    void SetUp() override
    {
        TableSessionTest::SetUp();
        locale = std::make_unique<test::ScopedLocale>(QLocale::c());
    }
    void TearDown() override
    {
        locale.reset();
        TableSessionTest::TearDown();
    }

    // Columns: the series name (text, left) and a point's Y (number, right).
    void NameAndValueColumns(clsGraphTable& table, qint32 valueColumns = 1)
    {
        table.Init(&graph);
        clsGraphTableConfig& config = *table.TableConfig();
        config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
        for (qint32 i = 0; i < valueColumns; ++i)
            config.AddColumn(2, 1, QString(), QString(), QStringLiteral("Y%1").arg(i + 1), QString(), true, 0, 0,
                             0, QString());
    }
    // Sizes of cell (r, c) as the measurer should give them: the label's own
    // margins taken off, for the text as the label hands it to the measurer.
    void CellSize(TableMetrics& metrics, const clsGraphTable& table, qint32 r, qint32 c, double w, double h)
    {
        const QSizeF margins = LabelMargins(metrics);
        metrics.Sizes.insert(DrawnLines(*table.Cell(r, c)).join(kCrLf),
                             QSizeF(w - margins.width(), h - margins.height()));
    }

    std::unique_ptr<test::ScopedLocale> locale;
    ctrlGCanvas canvas;
};

} // namespace

TEST_F(TableDrawTest, LayoutPlacesCellsByColumnWidthsAndRowHeights)
{
    ValueSeries(QStringLiteral("s"), {{4.0F}});
    clsGraphTable table;
    NameAndValueColumns(table);
    ASSERT_TRUE(table.EnsureContent());
    ASSERT_EQ(table.CellRows(), 2);
    ASSERT_EQ(table.CellCols(), 2);
    TableMetrics metrics;
    // Column 0 is as wide as its header (25), column 1 as its value (40); row
    // 0 as high as its first cell (6), row 1 as its second (5).
    CellSize(metrics, table, 0, 0, 25, 6);
    CellSize(metrics, table, 0, 1, 20, 4);
    CellSize(metrics, table, 1, 0, 10, 3);
    CellSize(metrics, table, 1, 1, 40, 5);
    test::RecordingCanvas page(10.0, &metrics);
    table.AreaPage()->Left(20.0f);
    table.AreaPage()->Top(30.0f);

    float width = 0.0f;
    float height = 0.0f;
    ASSERT_TRUE(table.CalculateWidthHeight(page.dc(), width, height));
    EXPECT_FLOAT_EQ(width, 65.0f);
    EXPECT_FLOAT_EQ(height, 11.0f);
    const clsAreaSg& area = *table.AreaPage();
    EXPECT_FLOAT_EQ(area.Left(), 20.0f);
    EXPECT_FLOAT_EQ(area.Top(), 30.0f);
    EXPECT_FLOAT_EQ(area.Width(), 65.0f);
    EXPECT_FLOAT_EQ(area.Height(), 11.0f);
    ExpectRect(table.CellRectangle(0, 0), 20, 30, 25, 6);
    ExpectRect(table.CellRectangle(1, 0), 20, 36, 25, 5);
    ExpectRect(table.CellRectangle(0, 1), 45, 30, 40, 6);
    ExpectRect(table.CellRectangle(1, 1), 45, 36, 40, 5);
    // Each label holds its place and the fixed size of its row and column.
    const auto cell = table.Cell(1, 1);
    EXPECT_FLOAT_EQ(cell->AreaPage()->Left(), 45.0f);
    EXPECT_FLOAT_EQ(cell->AreaPage()->Right(), 85.0f);
    EXPECT_FLOAT_EQ(cell->AreaPage()->Top(), 36.0f);
    EXPECT_FLOAT_EQ(cell->AreaPage()->Bottom(), 41.0f);
    EXPECT_FALSE(cell->FitToText());
    EXPECT_FLOAT_EQ(cell->FixedWidth(), 40.0f);
    EXPECT_FLOAT_EQ(cell->FixedHeight(), 5.0f);
    // Fonts follow the position and are the table's own objects.
    EXPECT_EQ(table.Cell(0, 1)->Text()->FontGDI(), table.FontHeader()->FontGDI());
    EXPECT_EQ(table.Cell(1, 0)->Text()->FontGDI(), table.FontFirstColumn()->FontGDI());
    EXPECT_EQ(cell->Text()->FontGDI(), table.FontData()->FontGDI());

    // Without cells: false, and the arguments are left alone.
    clsGraphTable empty;
    width = -7.0f;
    height = -9.0f;
    EXPECT_FALSE(empty.CalculateWidthHeight(page.dc(), width, height));
    EXPECT_EQ(width, -7.0f);
    EXPECT_EQ(height, -9.0f);
}

TEST_F(TableDrawTest, LongTextsWrapWithinTheMaximumAndRowsTakeTheirTallestCell)
{
    const QString longName(80, QLatin1Char('n'));
    const QString threeLines = QStringLiteral("a") + kCrLf + QStringLiteral("b") + kCrLf + QStringLiteral("c");
    ValueSeries(longName, {{1.0F}});
    ValueSeries(threeLines, {{2.0F}});
    clsGraphTable table;
    NameAndValueColumns(table);
    ASSERT_TRUE(table.EnsureContent());
    TableMetrics metrics;
    test::RecordingCanvas page(10.0, &metrics);
    float width = 0.0f;
    float height = 0.0f;
    ASSERT_TRUE(table.CalculateWidthHeight(page.dc(), width, height));
    const QSizeF margins = LabelMargins(metrics);
    // 160 mm of text measured within 120 mm: two lines, no wider than the maximum.
    EXPECT_LE(table.CellRectangle(1, 0).width(), 120.0 + margins.width() + kTol);
    EXPECT_NEAR(table.CellRectangle(1, 0).height(), 10.0 + margins.height(), kTol);
    // A row of a one-line and a three-line cell: both take three lines.
    for (qint32 c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(table.CellRectangle(2, c).height(), 15.0 + margins.height(), kTol);
        EXPECT_NEAR(table.Cell(2, c)->FixedHeight(), 15.0 + margins.height(), kTol);
    }
}

TEST_F(TableDrawTest, RecordedDrawingHasBandsOutlineRulesAndAlignedTexts)
{
    struct Case {
        const char* name;
        qint32 series;
        qint32 valueColumns;
        bool byFile;
        bool transpose;
        qint32 rows, cols;
    };
    const Case cases[] = {
        {"2 x 2", 1, 1, false, false, 2, 2},
        {"1 x 3 (a header row only)", 0, 2, true, false, 1, 3},
        {"3 x 2 transposed", 1, 2, false, true, 3, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        graph.SeriesList().Clear();
        for (qint32 i = 0; i < t.series; ++i)
            ValueSeries(QStringLiteral("s%1").arg(i + 1), {{1.5F + static_cast<float>(i)}});
        clsGraphTable table;
        NameAndValueColumns(table, t.valueColumns);
        table.TableConfig()->Transpose(t.transpose);
        if (t.byFile) {
            table.TableConfig()->GroupRowsByGraphSeries(false);
            table.CreateTableContent(graph, std::make_shared<clsDataFileList>());
        }
        test::FixedTextMeasurer metrics;
        test::RecordingCanvas page(10.0, &metrics);
        table.AreaPage()->Left(10.0f);
        table.AreaPage()->Top(15.0f);
        EXPECT_TRUE(table.Draw(page.dc(), 1.0f, canvas, false));
        ASSERT_EQ(table.CellRows(), t.rows);
        ASSERT_EQ(table.CellCols(), t.cols);
        const auto L = [&](qint32 r, qint32 c) { return table.CellRectangle(r, c).left(); };
        const auto T = [&](qint32 r, qint32 c) { return table.CellRectangle(r, c).top(); };
        const auto R = [&](qint32 r, qint32 c) { return table.CellRectangle(r, c).right(); };
        const auto B = [&](qint32 r, qint32 c) { return table.CellRectangle(r, c).bottom(); };
        const qint32 r0 = t.rows - 1;
        const qint32 c0 = t.cols - 1;

        // Bands first, in the order header, first column, data.
        QList<QRectF> bands;
        if (!t.transpose) {
            bands.append(QRectF(L(0, 0), T(0, 0), R(0, c0) - L(0, 0), B(0, 0) - T(0, 0)));
            if (t.rows > 1)
                bands.append(QRectF(L(0, 0), T(1, 0), R(0, 0) - L(0, 0), B(r0, 0) - T(1, 0)));
        } else {
            bands.append(QRectF(L(0, 0), T(0, 0), R(0, 0) - L(0, 0), B(r0, 0) - T(0, 0)));
            if (t.cols > 1)
                bands.append(QRectF(L(0, 1), T(0, 1), R(0, c0) - L(0, 1), B(0, 1) - T(0, 1)));
        }
        if (t.rows > 1 && t.cols > 1)
            bands.append(QRectF(L(0, 1), T(1, 0), R(0, c0) - L(0, 1), B(r0, 0) - T(1, 0)));
        const QList<test::RecordedEvent> events = page.Events();
        const QList<test::RecordedEvent> fills = page.EventsOf(test::RecordedEvent::Fill);
        ASSERT_EQ(fills.size(), bands.size());
        for (qsizetype i = 0; i < bands.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectRect(fills[i].Bounds, bands[i].x(), bands[i].y(), bands[i].width(), bands[i].height());
        }
        ASSERT_FALSE(events.isEmpty());
        for (qsizetype i = 0; i < fills.size(); ++i)
            EXPECT_EQ(events[i].EventKind, test::RecordedEvent::Fill);

        // The outline, then Cols - 1 vertical and Rows - 1 horizontal rules at the cell edges.
        const QList<test::RecordedEvent> strokes = page.EventsOf(test::RecordedEvent::Stroke);
        ASSERT_EQ(strokes.size(), 1 + c0 + r0);
        ExpectRect(strokes[0].Bounds, L(0, 0), T(0, 0), R(0, c0) - L(0, 0), B(r0, 0) - T(0, 0));
        EXPECT_NEAR(strokes[0].Width, table.BorderPen()->PenWidth(), kTol);
        for (qint32 c = 1; c <= c0; ++c)
            ExpectRect(strokes[c].Bounds, L(0, c), T(0, 0), 0, B(r0, 0) - T(0, 0));
        for (qint32 r = 1; r <= r0; ++r)
            ExpectRect(strokes[c0 + r].Bounds, L(0, 0), T(r, 0), R(0, c0) - L(0, 0), 0);
        EXPECT_EQ(table.BorderPen()->PenLineJoinType(), 3);

        // One text per line of each cell, after the rules, each aligned in its cell.
        qsizetype lines = 0;
        for (qint32 r = 0; r < t.rows; ++r)
            for (qint32 c = 0; c < t.cols; ++c)
                lines += DrawnLines(*table.Cell(r, c)).size();
        const QList<test::RecordedEvent> texts = page.EventsOf(test::RecordedEvent::Text);
        EXPECT_EQ(texts.size(), lines);
        EXPECT_EQ(events.last().EventKind, test::RecordedEvent::Text);
        const QList<test::RecordedText>& boxes = page.Texts();
        ASSERT_EQ(boxes.size(), lines);
        qsizetype i = 0;
        for (qint32 r = 0; r < t.rows; ++r) {
            for (qint32 c = 0; c < t.cols; ++c) {
                SCOPED_TRACE(QStringLiteral("cell %1, %2").arg(r).arg(c).toStdString());
                // Expected: not transposed, the header centred and the values by
                // their column (names left, numbers right); transposed, column
                // 0 left and each row by its header (row 0 holds names).
                qint32 align = 0;
                if (!t.transpose)
                    align = r == 0 ? 1 : (c == 0 ? 0 : 2);
                else
                    align = c == 0 ? 0 : (r == 0 ? 0 : 2);
                const QRectF cell = table.CellRectangle(r, c);
                const QStringList cellLines = DrawnLines(*table.Cell(r, c));
                const QRectF box = boxes[i].Box();
                EXPECT_EQ(boxes[i].Text, cellLines.first());
                const double pad = LabelMargins(metrics).width() / 2.0;
                if (align == 0)
                    EXPECT_NEAR(box.left(), cell.left() + pad, 0.3);
                else if (align == 1)
                    EXPECT_NEAR(box.center().x(), cell.center().x(), 0.3);
                else if (cellLines.size() == 1) {
                    EXPECT_NEAR(box.right(), cell.right() - pad, 0.3);
                }
                i += cellLines.size();
                // No label background or border.
                EXPECT_FALSE(table.Cell(r, c)->ShowBack());
                EXPECT_FALSE(table.Cell(r, c)->ShowBorder());
            }
        }
    }
}

TEST_F(TableDrawTest, PixelsShowBandsAndRulesAndPicturesAreWritten)
{
    ValueSeries(QStringLiteral("first"), {{1.25F}});
    ValueSeries(QStringLiteral("second"), {{2.5F, 7.5F}});
    struct Case {
        const char* file;
        bool transpose;
        bool errorNewLine;
    };
    const Case cases[] = {
        {"table-plain.png", false, false},
        {"table-transposed.png", true, false},
        {"table-error-newline.png", false, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.file);
        clsGraphTable table;
        NameAndValueColumns(table, 2);
        table.TableConfig()->Transpose(t.transpose);
        table.TableConfig()->ErrorValueMode(1);
        table.TableConfig()->ErrorValueNewLine(t.errorNewLine);
        table.AreaPage()->Left(2.0f);
        table.AreaPage()->Top(2.0f);
        test::MmCanvas page(80.0, 40.0, 10.0);
        ASSERT_TRUE(table.Draw(page.dc(), 1.0f, canvas, false));
        if (!t.transpose) {
            const QRectF header = table.CellRectangle(0, 1);
            const QRectF data = table.CellRectangle(1, 1);
            // Inside each band's corner, clear of the text and the rules.
            const QColor headerColour = page.at(header.left() + 0.4, header.top() + 0.3);
            const QColor dataColour = page.at(data.right() - 0.4, data.bottom() - 0.3);
            // The oracle: each band's brush (stock brush 4 for the header) filling
            // the same rectangle on a blank page.
            const auto swatch = [](const std::shared_ptr<clsGDIBrush>& brush, const QRectF& band, double x, double y) {
                test::MmCanvas blank(80.0, 40.0, 10.0);
                brush->DrawRectangle(blank.dc(), clsAreaSg(static_cast<float>(band.x()), static_cast<float>(band.y()),
                                                           static_cast<float>(band.width()),
                                                           static_cast<float>(band.height())));
                return blank.at(x, y);
            };
            const QRectF headerBand(table.CellRectangle(0, 0).topLeft(), table.CellRectangle(0, 2).bottomRight());
            const QRectF dataBand(table.CellRectangle(1, 1).topLeft(), table.CellRectangle(2, 2).bottomRight());
            auto stock = Services().StockBrush(4, true)->Clone();
            stock->ShowGradients(true);
            EXPECT_TRUE(test::near(headerColour, swatch(stock, headerBand, header.left() + 0.4, header.top() + 0.3)))
                << headerColour.name().toStdString();
            EXPECT_TRUE(test::near(dataColour, swatch(table.BrushData(), dataBand, data.right() - 0.4,
                                                      data.bottom() - 0.3)))
                << dataColour.name().toStdString();
            EXPECT_NE(headerColour, dataColour);
            // The rule between columns 0 and 1, halfway down a data cell.
            const QColor rule = page.at(data.left(), data.center().y());
            // The border pen is the stock black pen.
            EXPECT_LT(rule.lightness(), 100) << rule.name().toStdString();
        }
        if (t.errorNewLine) {
            // A value with its deviation on a second line makes its row taller.
            EXPECT_GT(table.CellRectangle(2, 1).height(), table.CellRectangle(1, 1).height() + 1.0);
        }
        const QString path = test::TestOutputDir() + QLatin1Char('/') + QLatin1String(t.file);
        EXPECT_TRUE(page.image().save(path));
    }
}

// The layout in page millimetres comes out the same whatever device the pass
// draws on: screens at several zooms (where fonts take whole pixel sizes), a
// picture and the 1200 dpi PDF printer. Drawn on the coarsest of them, every
// text line stays one line inside its cell.
TEST_F(TableDrawTest, TheLayoutIsTheSameOnScreensPicturesAndPaper)
{
    ValueSeries(QStringLiteral("Series name"), {{1.25F}});
    ValueSeries(QStringLiteral("A longer name, wide"), {{2.5F, 7.5F}});
    ValueSeries(QStringLiteral("Bulk density [g/ml]"), {{12345.678F}});
    const auto layout = [this](QPainter& painter) {
        clsGraphTable table;
        NameAndValueColumns(table, 2);
        table.AreaPage()->Left(2.0f);
        table.AreaPage()->Top(3.0f);
        float w = 0.0f;
        float h = 0.0f;
        EXPECT_TRUE(table.CalculateWidthHeight(DrawingContext(painter), w, h));
        QList<QRectF> cells;
        for (qint32 r = 0; r < table.CellRows(); ++r)
            for (qint32 c = 0; c < table.CellCols(); ++c)
                cells << table.CellRectangle(r, c);
        return cells;
    };
    QList<QRectF> reference;
    {
        test::MmCanvas fine(10.0, 10.0, 10.0);
        reference = layout(fine.painter());
    }
    ASSERT_EQ(reference.size(), 4 * 3);
    // A column as wide as "Bulk density [g/ml]" in 8 point Arial: about 23 mm.
    EXPECT_GT(reference[0].width(), 15.0);

    struct Device {
        const char* name;
        double pixelsPerMm; // 0: the PDF printer
    };
    const Device devices[] = {{"2 px/mm", 2.0},   {"96 dpi screen", 96.0 / 25.4}, {"4 px/mm", 4.0},
                              {"7 px/mm", 7.0},   {"PDF at 1200 dpi", 0.0}};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        QList<QRectF> cells;
        if (d.pixelsPerMm > 0.0) {
            test::MmCanvas page(10.0, 10.0, d.pixelsPerMm);
            cells = layout(page.painter());
        } else {
            QPdfWriter writer(folder.filePath(QStringLiteral("layout.pdf")));
            writer.setResolution(1200);
            QPainter painter(&writer);
            painter.scale(1200.0 / 25.4, 1200.0 / 25.4);
            cells = layout(painter);
        }
        ASSERT_EQ(cells.size(), reference.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectRect(cells[i], reference[i].x(), reference[i].y(), reference[i].width(), reference[i].height());
        }
    }

    // Fonts of whole pixel sizes at 96 dpi are up to 3 % wider than their
    // point size: the texts are still drawn in their cells, each on one line.
    clsGraphTable table;
    NameAndValueColumns(table, 2);
    test::RecordingCanvas coarse(96.0 / 25.4);
    ASSERT_TRUE(table.Draw(coarse.dc(), 1.0f, canvas, false));
    // Texts are recorded cell by cell, line by line: each within its cell.
    const QList<test::RecordedText>& texts = coarse.Texts();
    qsizetype next = 0;
    for (qint32 r = 0; r < table.CellRows(); ++r) {
        for (qint32 c = 0; c < table.CellCols(); ++c) {
            const QRectF cell = table.CellRectangle(r, c);
            for (const QString& line : DrawnLines(*table.Cell(r, c))) {
                SCOPED_TRACE(line.toStdString());
                ASSERT_LT(next, texts.size());
                const test::RecordedText& text = texts[next++];
                EXPECT_EQ(text.Text, line);
                EXPECT_GE(text.Origin.x(), cell.left() - kTol);
                EXPECT_LE(text.Origin.x() + text.Width, cell.right() + kTol);
            }
        }
    }
    EXPECT_EQ(next, texts.size());
}

TEST_F(TableDrawTest, AFlaggedTableIsRebuiltByItsOwnGroupingAndTransposition)
{
    auto file1 = File(QStringLiteral("one"));
    auto file2 = File(QStringLiteral("two"));
    ASSERT_TRUE(file1 && file2);
    group.Files = std::make_shared<clsDataFileList>();
    group.Files->FileCollection().Add(file1);
    group.Files->FileCollection().Add(file2);
    ValueSeries(QStringLiteral("a"), {{1.0F}});
    ValueSeries(QStringLiteral("b"), {{2.0F}});
    ValueSeries(QStringLiteral("c"), {{3.0F}});
    struct Case {
        const char* name;
        bool bySeries;
        bool transpose;
        qint32 rows, cols;
    };
    const Case cases[] = {
        {"by series, transposed", true, true, 2, 4},
        {"by file", false, false, 3, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clsGraphTable table;
        NameAndValueColumns(table);
        table.TableConfig()->GroupRowsByGraphSeries(t.bySeries);
        table.TableConfig()->Transpose(t.transpose);
        table.RequireGraphUpdate(true);
        test::FixedTextMeasurer metrics;
        test::RecordingCanvas page(10.0, &metrics);
        EXPECT_TRUE(table.Draw(page.dc(), 1.0f, canvas, false));
        EXPECT_FALSE(table.RequireGraphUpdate());
        EXPECT_EQ(table.CellRows(), t.rows);
        EXPECT_EQ(table.CellCols(), t.cols);
        qsizetype lines = 0;
        for (qint32 r = 0; r < table.CellRows(); ++r)
            for (qint32 c = 0; c < table.CellCols(); ++c)
                lines += DrawnLines(*table.Cell(r, c)).size();
        EXPECT_EQ(page.Texts().size(), lines);
    }
}

TEST_F(TableDrawTest, ATableWithoutCellsDrawsNothingAndMeasuresOncePerText)
{
    clsGraphTable empty;
    test::RecordingCanvas blank(10.0);
    EXPECT_TRUE(empty.Draw(blank.dc(), 1.0f, canvas, true));
    EXPECT_TRUE(blank.Events().isEmpty());

    // Twenty rows with one value text: the pass measures each distinct text
    // once within the maximum width and once at its column's width.
    for (qint32 i = 0; i < 20; ++i)
        ValueSeries(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')), {{5.0F}});
    clsGraphTable table;
    NameAndValueColumns(table);
    TableMetrics metrics;
    test::RecordingCanvas page(10.0, &metrics);
    ASSERT_TRUE(table.Draw(page.dc(), 1.0f, canvas, false));
    ASSERT_EQ(table.CellRows(), 21);
    EXPECT_LE(metrics.Calls, 2 * (20 + 1 + 2));
    qsizetype lines = 0;
    for (qint32 r = 0; r < table.CellRows(); ++r)
        for (qint32 c = 0; c < table.CellCols(); ++c)
            lines += DrawnLines(*table.Cell(r, c)).size();
    EXPECT_EQ(page.Texts().size(), lines);
}
