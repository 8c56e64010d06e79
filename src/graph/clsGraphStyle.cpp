/*
 * Builds a graph frame's twelve pens and three brushes as clones of the session's stock objects
 * and moves them to and from XML. The constructor fills every slot through SetupPens and
 * SetupBrushs, so every slot holds an object before any load. The load methods then read into
 * those existing objects instead of replacing them. Saving writes each object under its entry in
 * PenElementNames or BrushElementNames in enum order. Loading relies on that order to tell the two
 * "YAxisPen" elements apart.
 */
#include "graph/clsGraphStyle.h"

#include "settings/ISessionServices.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/modXML.h"

#include <cstring>

namespace sorvala {

// Indexed by the Pen enum, so each name must stay at its enumerator's position; the static array
// is built on the first call and returned by reference.
const std::array<const char*, clsGraphStyle::PenCount>& clsGraphStyle::PenElementNames()
{
    // The Y1 and Y2 axis pens share one name; their order tells them apart.
    static const std::array<const char*, PenCount> names{
        "PlotAreaPen", "XZeroAxisPen", "YZeroAxisPen",  "XAxisPen",      "YAxisPen",      "YAxisPen",
        "XTickPen",    "Y1TickPen",    "Y2TickPen",     "XGridlinePen",  "Y1GridlinePen", "Y2GridlinePen"};
    return names;
}

const std::array<const char*, clsGraphStyle::BrushCount>& clsGraphStyle::BrushElementNames()
{
    static const std::array<const char*, BrushCount> names{"BorderBrush", "BackgroundBrush", "PlotAreaBrush"};
    return names;
}

clsGraphStyle::clsGraphStyle()
{
    SetupPens();
    SetupBrushs();
}

clsGraphStyle::~clsGraphStyle() = default;

void clsGraphStyle::SetupPens()
{
    const ISessionServices& app = Services();
    for (qint32 i = 0; i < PenCount; ++i) {
        qint32 stock = 0;
        // Only the gridline pens come after XGridlinePen in the enum, so the ">=" tests pick
        // exactly those three; every other pen except the plot area uses stock pen 0.
        if (i == PlotAreaPen)
            stock = 3;
        else if (i >= XGridlinePen)
            stock = 4;
        // Each slot gets its own clone, so the dash style set below and any later edit change only
        // this style's pen.
        m_Pens[i] = app.StockPen(stock)->Clone();
        if (i >= XGridlinePen)
            m_Pens[i]->PenDashStyle(2);
    }
    m_Pens[Y2GridlinePen]->NoLine(true);
}

void clsGraphStyle::SetupBrushs()
{
    const ISessionServices& app = Services();
    m_Brushes[BorderBrush] = app.StockBrush(4, true)->Clone();
    m_Brushes[BackgroundBrush] = app.StockBrush(11, true)->Clone();
    m_Brushes[PlotAreaBrush] = app.StockBrush(5, true)->Clone();
}

void clsGraphStyle::XML_Save_Style(pugi::xml_node parent) const
{
    pugi::xml_node pens = XmlAddObjectElement(parent, QStringLiteral("Pens"), QString());
    // Written in enum order, so the Y1 axis "YAxisPen" always comes before the Y2 one, which is
    // the order XML_Load_Pens reads them back in.
    for (qint32 i = 0; i < PenCount; ++i)
        m_Pens[i]->XML_Save(pens, QString::fromLatin1(PenElementNames()[i]));
    pugi::xml_node brushes = XmlAddObjectElement(parent, QStringLiteral("Brushes"), QString());
    for (qint32 i = 0; i < BrushCount; ++i)
        m_Brushes[i]->XML_Save(brushes, QString::fromLatin1(BrushElementNames()[i]));
}

void clsGraphStyle::XML_Load_Style(pugi::xml_node node)
{
    QString errorText;
    pugi::xml_node child;
    // A missing group is rebuilt from stock instead of left as it was, so loading into a style
    // that was already used keeps no pens from before.
    if (XmlFindChild(node, QStringLiteral("Pens"), child, false))
        XML_Load_Pens(child, QStringLiteral("Pens"), errorText);
    else
        SetupPens();
    if (XmlFindChild(node, QStringLiteral("Brushes"), child, false))
        XML_Load_Brushes(child, QStringLiteral("Brushes"), errorText);
    else
        SetupBrushs();
}

bool clsGraphStyle::XML_Load_Pens(pugi::xml_node node, const QString& /*name*/, QString& errorText)
{
    // The axis pens of Y1 and Y2: the first and second "YAxisPen" of type GDIPen.
    pugi::xml_node yAxis[2];
    qint32 found = 0;
    // Only elements named "YAxisPen" with Type "GDIPen" count, and the scan stops after two, so
    // any further matches are ignored.
    for (pugi::xml_node c = node.first_child(); c && found < 2; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && std::strcmp(c.name(), "YAxisPen") == 0
            && std::strcmp(c.attribute("Type").value(), "GDIPen") == 0)
            yAxis[found++] = c;
    }
    bool all = true;
    for (qint32 i = 0; i < PenCount; ++i) {
        // Y1AxisPen and Y2AxisPen are adjacent, so i - Y1AxisPen is 0 for Y1 and 1 for Y2,
        // indexing yAxis.
        if (i == Y1AxisPen || i == Y2AxisPen) {
            const pugi::xml_node element = yAxis[i - Y1AxisPen];
            // A missing element gives false and leaves the pen untouched; "&& all" comes last so
            // each pen is still loaded after an earlier failure.
            all = (element && m_Pens[i]->XML_Load(element, QStringLiteral("YAxisPen"), errorText)) && all;
            continue;
        }
        // The other pen names each occur once, so they are looked up by name.
        all = XmlLoadGDIPen(node, *m_Pens[i], QString::fromLatin1(PenElementNames()[i]), errorText) && all;
    }
    return all;
}

bool clsGraphStyle::XML_Load_Brushes(pugi::xml_node node, const QString& /*name*/, QString& errorText)
{
    bool all = true;
    for (qint32 i = 0; i < BrushCount; ++i)
        all = XmlLoadGDIBrush(node, *m_Brushes[i], QString::fromLatin1(BrushElementNames()[i]), errorText) && all;
    return all;
}

} // namespace sorvala
