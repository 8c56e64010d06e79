#include "GraphXmlCheck.h"

#include "graph/clsGraph.h"
#include "graph/clsGraphLegend.h"
#include "series/clsSeriesList.h"
#include "settings/modGraphDropdownLists.h"

#include <pugixml.hpp>

#include <cstring>

namespace sorvala::fuzz {

namespace {

qint32 ElementChildren(pugi::xml_node node)
{
    qint32 n = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        n += child.type() == pugi::node_element ? 1 : 0;
    return n;
}

// The most objects a section may give: its children, over every section of
// that name (each replaces what the one before gave).
qint32 MostChildren(pugi::xml_node graph, const char* section, const char* inner = nullptr)
{
    qint32 most = 0;
    for (pugi::xml_node child = graph.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), section) != 0)
            continue;
        const pugi::xml_node holder = inner ? child.child(inner) : child;
        const qint32 n = ElementChildren(holder);
        most = n > most ? n : most;
    }
    return most;
}

} // namespace

QString CheckGraphXml(const QByteArray& data)
{
    pugi::xml_document document;
    if (!document.load_buffer(data.constData(), static_cast<size_t>(data.size())))
        return QString();
    pugi::xml_node element = document.first_child();
    while (element && element.type() != pugi::node_element)
        element = element.next_sibling();
    if (!element)
        return QString();

    // Manual graphs keep the series they read (a rebuild without a data group
    // would drop them), so the series list's element is checked as well.
    clsGraph graph;
    graph.Init(nullptr, 1, nullptr, nullptr);
    graph.GraphIsManual(true);
    QString errors;
    const bool loaded = graph.XML_Load(element, QStringLiteral("DGO_Graph"), errors);
    if (graph.Loading())
        return QStringLiteral("the graph stayed in its loading state");
    if (!loaded && errors.isEmpty())
        return QStringLiteral("a failed load gave no message");
    if (graph.VectorCount() > MostChildren(element, "Vectors"))
        return QStringLiteral("more page objects than the element holds");
    if (graph.GraphLegends()
        && graph.GraphLegends()->LegendLabelCountUngrouped() > MostChildren(element, "GraphLegends", "LegendLabels"))
        return QStringLiteral("more legend labels than the element holds");

    // The bars' series choice is one the program offers: without the files
    // of a session, no user variable is.
    const qint32 barsBy = graph.BarSeriesBy();
    if (barsBy >= 0 && barsBy < 128 ? !BarSeriesByOffers(barsBy) : !(barsBy >= 128 && barsBy < 134))
        return QStringLiteral("a bar-series choice the program does not offer: ") + QString::number(barsBy);

    pugi::xml_document saved;
    const pugi::xml_node written = graph.XML_Save(saved, QStringLiteral("DGO_Graph"));
    clsGraph again;
    again.Init(nullptr, 1, nullptr, nullptr);
    again.GraphIsManual(true);
    QString againErrors;
    if (!again.XML_Load(written, QStringLiteral("DGO_Graph"), againErrors))
        return QStringLiteral("a saved graph did not load: ") + againErrors;
    if (again.VectorCount() != graph.VectorCount())
        return QStringLiteral("a saved graph loaded with another number of page objects");
    if (again.SeriesList().count() != graph.SeriesList().count())
        return QStringLiteral("a saved graph loaded with another number of series");
    graph.Master_ClearSession();
    again.Master_ClearSession();
    return QString();
}

} // namespace sorvala::fuzz
