#pragma once
#include <QString>
#include <pugixml.hpp>

#include <array>
#include <memory>

namespace sorvala {

class clsGDIBrush;
class clsGDIPen;

// The pens and brushes of a graph's frame: the one definition of the built-in
// style and of how the style is written as "Pens" and "Brushes". A graph keeps
// its style in one; so does each stored default style of the options.
class clsGraphStyle {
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

    // The built-in pens and brushes.
    clsGraphStyle();
    ~clsGraphStyle();
    clsGraphStyle(const clsGraphStyle&) = delete;
    clsGraphStyle& operator=(const clsGraphStyle&) = delete;

    // The objects themselves (held by reference, replaced as a whole).
    std::shared_ptr<clsGDIPen> GraphPen(Pen which) const { return m_Pens[which]; }
    void GraphPen(Pen which, std::shared_ptr<clsGDIPen> pen) { m_Pens[which] = std::move(pen); }
    std::shared_ptr<clsGDIBrush> GraphBrush(Brush which) const { return m_Brushes[which]; }
    void GraphBrush(Brush which, std::shared_ptr<clsGDIBrush> brush) { m_Brushes[which] = std::move(brush); }

    // New copies of the built-in pens (plot area from stock pen 3; zero axes, axes
    // and ticks from stock pen 0; gridlines from stock pen 4 dashed, the Y2 one
    // drawing no line) and brushes (stock brushes 4, 11 and 5 with gradients).
    void SetupPens();
    void SetupBrushs();

    // Appends "Pens" and "Brushes" under parent.
    void XML_Save_Style(pugi::xml_node parent) const;
    // Loads "Pens" and "Brushes" from node; a missing one resets that group to the
    // built-in style. What cannot be read is not reported: a damaged style keeps
    // what it could read.
    void XML_Load_Style(pugi::xml_node node);
    // Each named pen (brush) into the existing object; false when any is missing.
    // The two "YAxisPen" elements are taken by position: Y1 first, Y2 second.
    bool XML_Load_Pens(pugi::xml_node node, const QString& name, QString& errorText);
    bool XML_Load_Brushes(pugi::xml_node node, const QString& name, QString& errorText);

    // The element names of the pens and brushes, in writing order.
    static const std::array<const char*, PenCount>& PenElementNames();
    static const std::array<const char*, BrushCount>& BrushElementNames();

private:
    std::array<std::shared_ptr<clsGDIPen>, PenCount> m_Pens;
    std::array<std::shared_ptr<clsGDIBrush>, BrushCount> m_Brushes;
};

} // namespace sorvala
