#pragma once
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QWindow;

namespace sorvala {

class clsSeriesPoint;

// Measures the tip's texts in pixels: the real one with the window's font, tests
// with fixed metrics.
class IToolTipTextMeasurer {
public:
    virtual ~IToolTipTextMeasurer() = default;
    virtual QSize TextSize(const QString& text, bool bold) const = 0;
};

// The measurer over a font and its bold form.
class ToolTipFontMeasurer final : public IToolTipTextMeasurer {
public:
    explicit ToolTipFontMeasurer(const QFont& font);
    QSize TextSize(const QString& text, bool bold) const override;

private:
    QFont m_Font;
    QFont m_Bold;
};

// One printed column of a tip line, in pixels of the window.
struct ToolTipColumn {
    QString Text;    // without its colour marker
    qint32 Colour;   // red in the lowest byte
    bool Bold;
    qint32 X;
};

struct ToolTipLine {
    qint32 Top = 0;  // pixels from the window's top
    QList<ToolTipColumn> Columns; // empty for an empty line
};

// The measured text: window size and where each column prints. The geometry is
// worked out in twips (margins of 150, column gaps of 60), then turned into pixels.
struct ToolTipLayout {
    QSize Size;      // pixels
    qint32 WidthTwips = 0;
    qint32 HeightTwips = 0;
    QList<qint32> ColumnXTwips; // x(0) .. x(N)
    QList<ToolTipLine> Lines;
};

// Lays the tip's text out: lines at CR LF, columns at Tab; a single column or a
// column followed by an empty one spans, any other column sets its column's width.
ToolTipLayout LayoutToolTipText(const QString& text, const IToolTipTextMeasurer& measurer, double twipsPerPixelX,
                                double twipsPerPixelY);

// The channels a data tip plots for a series point: X, the Y of the upper and
// of the lower view, and whether the height range is shaded; ok is false when
// the point's first value is no step value or its step lacks a Y channel.
struct PointPlotVariables {
    qint32 VarX = 14;
    qint32 VarY0 = 0;
    qint32 VarY1 = 0;
    bool Shade = false;
    bool Ok = false;
};
PointPlotVariables GetPointPlotVariables(const clsSeriesPoint& point);

// The two raw-data views of the data tip and the model behind them. The
// raw-data room makes them; the window hands them the points and the layout.
class IToolTipDataViews {
public:
    virtual ~IToolTipDataViews() = default;
    // A new model of every step of the points (dataPointIndex picks one value
    // of each point, -1 all); the views are bound to it from now on.
    virtual void BuildPreview(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 dataPointIndex) = 0;
    // Sets the model's variables and lays the two views over a window of that size.
    virtual void ConfigureViews(const PointPlotVariables& variables, float hMin, float hMax,
                                const QSize& windowSize) = 0;
    virtual void ShowViews(bool visible) = 0;
    virtual void Master_ClearSession() = 0;
};

// The program's one tool-tip window: a text tip of lines in columns, with colour
// markers and bold headings on a pale yellow ground, next to a screen point. It
// never takes the focus, stays on top, and hides as soon as the mouse enters it.
// Texts are always plain text: a name that looks like markup prints as it is.
class frmToolTip : public QWidget {
    Q_OBJECT
public:
    // Places a window next to a screen point: (x, y, window, dx, dy, extra).
    using FormPlacer = void (*)(qint32, qint32, QWindow&, qint32, qint32, qint32);

    explicit frmToolTip(FormPlacer placer, QWidget* parent = nullptr);
    ~frmToolTip() override;

    // Shows the text at the screen point; an empty text hides the window.
    void ToolTipShow(const QString& Text, qint32 X, qint32 Y);
    // Shows the last text again at the new point (hidden when it was empty).
    void ToolTipMove(qint32 X, qint32 Y);
    void ToolTipHide();
    // Forgets the points of the last preview and empties its views.
    void Master_ClearSession();
    // The data tip: the recorded channels of the points' steps in two views at
    // the screen point. The same points again (in any order) reuse the preview.
    bool ToolTip_ShowData(const QList<std::shared_ptr<clsSeriesPoint>>& SeriesPoints, qint32 X, qint32 Y,
                          qint32 DataPointIndex, float HMin, float HMax);
    // The data tip's views; the window owns them.
    void SetDataViews(std::unique_ptr<IToolTipDataViews> views);
    IToolTipDataViews* DataViews() const { return m_DataViews.get(); }
    // How many previews were built.
    qint32 PreviewBuildCount() const { return m_PreviewBuilds; }
    static constexpr qint32 kDataTipWidth = 500;
    static constexpr qint32 kDataTipHeight = 400;

    // Measures the text, sizes the window to it and draws it.
    void PaintText(const QString& Text);

    // The colour of the first marker that both starts and ends the text, with the
    // text stripped of it; the default colour and the text unchanged when none does.
    static qint32 ParseColourMarker(QString& text, qint32 defaultColour);
    // Removes the start and end marker (an empty end marker is the start marker)
    // when the text begins and ends with them.
    static bool StripMarker(QString& text, const QString& startMarker, const QString& endMarker = QString());

    const QString& Text() const { return m_Text; }
    const ToolTipLayout& Layout() const { return m_Layout; }
    const QList<std::shared_ptr<clsSeriesPoint>>& SeriesPoints() const { return m_SeriesPoints; }
    // Tests give fixed metrics; null restores the window's font.
    void SetMeasurer(std::shared_ptr<IToolTipTextMeasurer> measurer);

    static constexpr qint32 kBackColour = 255 | (255 << 8) | (225 << 16);
    static constexpr qint32 kBorderColour = 96 | (94 << 8) | (92 << 16);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void DrawBorder(QPainter& painter) const;
    void Place(qint32 X, qint32 Y);

    FormPlacer m_Placer;
    std::shared_ptr<IToolTipTextMeasurer> m_Measurer;
    QString m_Text;
    ToolTipLayout m_Layout;
    QString m_LayoutText; // the text m_Layout was measured for
    QList<std::shared_ptr<clsSeriesPoint>> m_SeriesPoints;
    std::unique_ptr<IToolTipDataViews> m_DataViews;
    QLabel* m_lblDrawing = nullptr;
    // The frame drawn while a data tip is built, and whether the window shows one.
    bool m_ShowBorder = false;
    bool m_DataTip = false;
    qint32 m_PreviewBuilds = 0;
};

} // namespace sorvala
