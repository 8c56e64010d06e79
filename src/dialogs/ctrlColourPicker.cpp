/*
 * A fixed-size colour chooser. The spectrum view reports presses and drags to SpectrumAt, which
 * maps the pixel to a hue and level and shows that colour. The three bars report to BarMoved,
 * which packs their values into one colour. ShowColour is the single path that updates the stored
 * colour, the sample, the bars and the labels. Because it sets m_Showing while it moves the bars,
 * their own valueChanged signals are ignored rather than re-entering it one byte at a time.
 */
#include "dialogs/ctrlColourPicker.h"

#include "dialogs/modColourSpectrum.h"
#include "drawing/modCanvas.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <functional>

namespace sorvala {

namespace {

// The control's size in twips (1440 per inch), turned into pixels by FixedSize.
constexpr qint32 kPickerWidthTwips = 4672;
constexpr qint32 kPickerHeightTwips = 1440;

// The spectrum image, shown pixel for pixel; a press, or a move with a button
// held, reports the position.
class ColourSpectrumView : public QWidget {
public:
    ColourSpectrumView(QWidget* parent, std::function<void(const QPointF&)> picked)
        : QWidget(parent), m_Picked(std::move(picked))
    {
        setFixedSize(kColourSpectrumWidth, kColourSpectrumHeight);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, ColourSpectrumImage());
    }
    // A press reports at once, with any button. A move reports only while some button is held, so
    // hovering picks nothing.
    void mousePressEvent(QMouseEvent* event) override { m_Picked(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() != Qt::NoButton)
            m_Picked(event->position());
    }

private:
    std::function<void(const QPointF&)> m_Picked;
};

} // namespace

ctrlColourPicker::ctrlColourPicker(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctrlColourPicker"));
    // The view calls back into SpectrumAt with each reported position.
    m_picColourSelector = new ColourSpectrumView(this, [this](const QPointF& p) { SpectrumAt(p); });
    m_picColourSelector->setObjectName(QStringLiteral("picColourSelector"));
    m_picColourSelector->move(4, 4);
    m_picSelected = new QWidget(this);
    m_picSelected->setObjectName(QStringLiteral("picSelected"));
    m_picSelected->setAutoFillBackground(true);
    // The sample sits 6 pixels right of the spectrum and is exactly as tall as it.
    m_picSelected->setGeometry(4 + kColourSpectrumWidth + 6, 4, 44, kColourSpectrumHeight);
    const char* const names[3] = {"R:", "G:", "B:"};
    for (int i = 0; i < 3; ++i) {
        // Each bar row starts 4 pixels under the spectrum and lies 13 pixels below the one before.
        const int top = 4 + kColourSpectrumHeight + 4 + i * 13;
        auto* caption = new QLabel(QString::fromLatin1(names[i]), this);
        caption->setGeometry(4, top, 16, 12);
        m_scrSelected[i] = new QScrollBar(Qt::Horizontal, this);
        m_scrSelected[i]->setObjectName(QStringLiteral("scrSelected%1").arg(i));
        m_scrSelected[i]->setRange(0, 255);
        m_scrSelected[i]->setGeometry(22, top, 236, 12);
        m_lblSelectedRGB[i] = new QLabel(QStringLiteral("255"), this);
        m_lblSelectedRGB[i]->setObjectName(QStringLiteral("lblSelectedRGB%1").arg(i));
        m_lblSelectedRGB[i]->setGeometry(264, top, 36, 12);
        connect(m_scrSelected[i], &QScrollBar::valueChanged, this, &ctrlColourPicker::BarMoved);
    }
    setFixedSize(FixedSize());
    // Starts at black, which also replaces the labels' placeholder text 255 with 0.
    ShowColour(0);
}

QSize ctrlColourPicker::FixedSize() const
{
    // A zero or negative logical DPI falls back to 96. At 96 the size is 4672*96/1440 = 311.47,
    // rounded to 311, by 1440*96/1440 = 96 pixels.
    const double dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const double dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return QSize(static_cast<int>(std::lround(kPickerWidthTwips * dpiX / 1440.0)),
                 static_cast<int>(std::lround(kPickerHeightTwips * dpiY / 1440.0)));
}

void ctrlColourPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size other than FixedSize is put back. The comparison keeps an equal size from being set
    // again.
    if (size() != FixedSize())
        setFixedSize(FixedSize());
}

void ctrlColourPicker::ShowColour(qint32 colour)
{
    if (colour < 0)
        colour = 0;
    m_Colour = colour;
    QPalette palette = m_picSelected->palette();
    palette.setColor(QPalette::Window, QColorFromColourRGB(colour));
    m_picSelected->setPalette(palette);
    quint8 rgb[3] = {0, 0, 0};
    // ColourGetRGB fills the three bytes that drive the bars and the labels.
    ColourGetRGB(colour, rgb[0], rgb[1], rgb[2]);
    // The bars' own change would show the colour again, one byte at a time:
    // they are set quietly, and a bar that moved makes the colour its bytes.
    bool moved = false;
    // The earlier flag is restored rather than cleared, so a nested call leaves an outer call's
    // guard in place.
    const bool wasShowing = m_Showing;
    m_Showing = true;
    for (int i = 0; i < 3; ++i) {
        if (m_scrSelected[i]->value() != rgb[i]) {
            m_scrSelected[i]->setValue(rgb[i]);
            moved = true;
        }
        m_lblSelectedRGB[i]->setText(QString::number(rgb[i]));
    }
    m_Showing = wasShowing;
    // Bits above the low three bytes survive only when no bar moved. For example,
    // ShowColour(0xFF0000) from black moves the third bar from 0 to 255 and stores 255 << 16.
    if (moved)
        m_Colour = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

void ctrlColourPicker::BarMoved()
{
    // Ignores the bar changes that ShowColour itself makes.
    if (m_Showing)
        return;
    // Bars 255, 128 and 0 give 255 | 128 << 8 | 0 << 16 = 0x80FF.
    ShowColour(m_scrSelected[0]->value() | (m_scrSelected[1]->value() << 8) | (m_scrSelected[2]->value() << 16));
}

void ctrlColourPicker::SpectrumAt(const QPointF& position)
{
    qint32 hue = 0;
    qint32 level = 0;
    // The position is floored to whole pixels, mapped by ColourSpectrumScale to a hue and a level,
    // then HueToColour gives the colour.
    ColourSpectrumScale(std::floor(position.x()), std::floor(position.y()), hue, level);
    ShowColour(HueToColour(hue, level));
}

} // namespace sorvala
