// A text layout kept for a pass: measured at several widths and then drawn, it
// gives the sizes and the picture of a fresh layout of the same text made for
// each (the font layout's own wrapping and alignment).
#include "drawing/modTextLayout.h"
#include "support/CanvasTestSupport.h"

#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

using namespace sorvala;
using test::MmCanvas;

namespace {

constexpr double kLayoutMmPerPoint = 25.4 / 72.0;

// The font layout asked directly, at the reference size the kept layout uses:
// lines in a box of the given width in layout pixels (0: no box), wrapped or
// not, aligned; the size in layout pixels.
struct FreshLayout {
    FreshLayout(const DeviceTextLayout& kept, const TextStyle& style, const QString& text, QPaintDevice* device)
        : Layout(DeviceTextLayout::LayoutText(text), kept.DeviceFont(), device),
          PixelsPerMm(kept.DeviceFont().pixelSize() / (DeviceTextLayout::DrawingPointSize(style.PointSize) * kLayoutMmPerPoint))
    {
    }
    QSizeF Lay(double widthPx, bool wrap, qint32 hAlign)
    {
        QTextOption option;
        option.setAlignment(hAlign == 1 ? Qt::AlignHCenter : hAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        Layout.setTextOption(option);
        double y = 0.0;
        double widest = 0.0;
        Layout.beginLayout();
        for (QTextLine line = Layout.createLine(); line.isValid(); line = Layout.createLine()) {
            line.setLineWidth(widthPx > 0.0 ? widthPx : 1.0e7);
            line.setPosition(QPointF(0.0, y));
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        Layout.endLayout();
        return QSizeF(widest, y);
    }
    QSizeF Mm(const QSizeF& px) const { return px / PixelsPerMm; }
    void Draw(QPainter& painter, const QPointF& at)
    {
        painter.save();
        painter.translate(at);
        painter.scale(1.0 / PixelsPerMm, 1.0 / PixelsPerMm);
        painter.setPen(QPen(QBrush(Qt::black), 0.0));
        Layout.draw(&painter, QPointF(0.0, 0.0));
        painter.restore();
    }
    QTextLayout Layout;
    double PixelsPerMm;
};

} // namespace

TEST(DeviceTextLayout, AKeptLayoutMeasuresAndDrawsAsFreshLayoutsDo)
{
    const QString texts[] = {
        QStringLiteral("Flow energy"),
        QStringLiteral("with a blank after "),
        QStringLiteral("Two\r\nlines, the second longer"),
        QStringLiteral("one two three four five"),
    };
    for (const QString& text : texts) {
        for (qint32 hAlign = 0; hAlign <= 2; ++hAlign) {
            SCOPED_TRACE(text.toStdString() + " align " + std::to_string(hAlign));
            TextStyle style;
            style.PointSize = 10.0f;
            style.HAlign = hAlign;
            MmCanvas kept(60, 25);
            kept.dc().DeviceIndependentText(true);
            const DeviceTextLayout layout(kept.painter(), style, text, 1.0, true);
            ASSERT_TRUE(layout.IsValid());
            MmCanvas fresh(60, 25);
            FreshLayout reference(layout, style, text, fresh.painter().device());

            // Sizes: unwrapped, within a width it fits with room, within one it does not.
            const QSizeF naturalPx = reference.Lay(0.0, false, hAlign);
            const QSizeF natural = layout.Size(0.0f);
            EXPECT_EQ(natural, reference.Mm(naturalPx));
            const float roomy = static_cast<float>(natural.width()) + 6.0f;
            const float narrow = static_cast<float>(natural.width()) * 0.6f;
            const QSizeF within = reference.Mm(reference.Lay(roomy * reference.PixelsPerMm, true, hAlign));
            const QSizeF wrapped = reference.Mm(reference.Lay(narrow * reference.PixelsPerMm, true, hAlign));
            EXPECT_EQ(layout.Size(roomy), within);
            EXPECT_EQ(layout.Size(narrow), wrapped);
            EXPECT_GT(wrapped.height(), natural.height());

            // Drawn after those measurements into boxes of its own width, a wider one
            // and none: the picture of a fresh layout in the same box.
            struct Box {
                const char* name;
                double width;
            };
            const Box boxes[] = {{"its width", natural.width()}, {"wider", natural.width() + 17.3}, {"none", 0.0}};
            for (const Box& box : boxes) {
                SCOPED_TRACE(box.name);
                MmCanvas drawn(70, 25);
                MmCanvas expected(70, 25);
                const DeviceTextLayout again(drawn.painter(), style, text, 1.0, true);
                again.Size(narrow);
                again.Size(0.0f);
                again.Draw(QRectF(3.0, 2.0, box.width, 20.0), QBrush(Qt::black));
                FreshLayout same(again, style, text, expected.painter().device());
                same.Lay(box.width > 0.0 ? box.width * same.PixelsPerMm : naturalPx.width(), false, hAlign);
                same.Draw(expected.painter(), QPointF(3.0, 2.0));
                EXPECT_EQ(drawn.image(), expected.image());
                EXPECT_FALSE(drawn.inkBounds().isEmpty());
            }
        }
    }
}
