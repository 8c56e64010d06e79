#pragma once
#include "app/IGraphDefaultStyle.h"

#include <QString>

#include <array>
#include <memory>

namespace sorvala {

class clsGDIBrush;
class clsGDIPen;

// The stored default style of new line or bar graphs: the twelve pens and three
// brushes of a graph and nothing else.
class clsGraphDefaults : public IGraphDefaultStyle {
public:
    enum Pen : qint32 {
        PlotAreaPen,
        XZeroAxisPen,
        YZeroAxisPen,
        XAxisPen,
        Y1AxisPen,
        Y2AxisPen,
        XTickPen,
        Y1TickPen,
        Y2TickPen,
        XGridlinePen,
        Y1GridlinePen,
        Y2GridlinePen,
        PenCount
    };
    enum Brush : qint32 { BorderBrush, BackgroundBrush, PlotAreaBrush, BrushCount };

    // The built-in pens and brushes, copies of the application's stock ones.
    explicit clsGraphDefaults(qint32 drawType);
    ~clsGraphDefaults() override;
    clsGraphDefaults(const clsGraphDefaults&) = delete;
    clsGraphDefaults& operator=(const clsGraphDefaults&) = delete;

    qint32 GraphDrawType() const override { return m_GraphDrawType; }

    std::shared_ptr<clsGDIPen> GraphPen(Pen which) const { return m_Pens[which]; }
    void GraphPen(Pen which, std::shared_ptr<clsGDIPen> pen) { m_Pens[which] = std::move(pen); }
    std::shared_ptr<clsGDIBrush> GraphBrush(Brush which) const { return m_Brushes[which]; }
    void GraphBrush(Brush which, std::shared_ptr<clsGDIBrush> brush) { m_Brushes[which] = std::move(brush); }

    // New copies of the built-in pens (plot area from stock pen 3; zero axes, axes
    // and ticks from stock pen 0; gridlines from stock pen 4 dashed, the Y2 one
    // drawing no line) and brushes (stock brushes 4, 11 and 5 with gradients).
    void SetupPens();
    void SetupBrushs();

    void XML_Save_Defaults(pugi::xml_node parent) const override;
    void XML_Load_Defaults(pugi::xml_node node) override;
    // Each named pen (brush) into the existing object; false when any is missing.
    // The two "YAxisPen" elements are taken by position: Y1 first, Y2 second.
    bool XML_Load_Pens(pugi::xml_node node, const QString& name, QString& errorText);
    bool XML_Load_Brushes(pugi::xml_node node, const QString& name, QString& errorText);

    // The element names of the pens and brushes, in writing order.
    static const std::array<const char*, PenCount>& PenElementNames();
    static const std::array<const char*, BrushCount>& BrushElementNames();

private:
    qint32 m_GraphDrawType;
    std::array<std::shared_ptr<clsGDIPen>, PenCount> m_Pens;
    std::array<std::shared_ptr<clsGDIBrush>, BrushCount> m_Brushes;
};

} // namespace sorvala
