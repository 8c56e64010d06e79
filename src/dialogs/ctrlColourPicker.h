#pragma once
#include <QWidget>

class QLabel;
class QScrollBar;

namespace sorvala {

// Chooses one RGB colour (red in the low byte): a press or a drag on the
// spectrum, or the red, green and blue bars. A host reads `Colour` when it
// needs it; the control raises no events. Its size is fixed.
class ctrlColourPicker : public QWidget {
    Q_OBJECT
public:
    explicit ctrlColourPicker(QWidget* parent = nullptr);

    qint32 Colour() const { return m_Colour; }
    void Colour(qint32 value) { ShowColour(value); }
    // Shows a colour (a negative one as black) on the sample, the bars and
    // their numbers. When a bar moves, the colour becomes the bars' three bytes.
    void ShowColour(qint32 colour);

    // The parts a user presses and reads, for tests.
    QWidget* Spectrum() const { return m_picColourSelector; }
    QWidget* Sample() const { return m_picSelected; }
    QScrollBar* Bar(int channel) const { return m_scrSelected[channel]; }
    QLabel* ValueLabel(int channel) const { return m_lblSelectedRGB[channel]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BarMoved();
    void SpectrumAt(const QPointF& position);
    QSize FixedSize() const;

    qint32 m_Colour = 0;
    bool m_Showing = false;
    QWidget* m_picColourSelector = nullptr;
    QWidget* m_picSelected = nullptr;
    QScrollBar* m_scrSelected[3] = {};
    QLabel* m_lblSelectedRGB[3] = {};
};

} // namespace sorvala
