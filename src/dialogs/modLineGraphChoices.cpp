/*
 * Builds what the line-graph set-up offers for an analysis type: the averaging methods and the
 * plotting options, each as a code or number with a text id that becomes shown text through
 * GetLangString with an empty default. It also reads and writes the graph flag behind a plotting
 * option. The option number, not its place in the offered list, picks the flag through a table of
 * clsGraph member pointers. Both flag functions do nothing for numbers outside 0 to 14.
 */
#include "dialogs/modLineGraphChoices.h"

#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"

namespace sorvala {

namespace {
// The analysis type codes that get more choices than the common ones.
constexpr qint32 kShearCellType = 33;
constexpr qint32 kWallFrictionType = 34;

// Getter and setter of each plotting option's graph flag, by number.
struct PlottingFlag {
    // The declared pointer types pick the overload of each same-named member: the const one taking
    // nothing as getter, the one taking bool as setter.
    bool (clsGraph::*get)() const;
    void (clsGraph::*set)(bool);
};
// Entry n serves option number n, so the order must follow the numbers PlottingOptionsOffered
// hands out; for example, number 5 reads and writes SC_ShowYieldLoci_ForceThroughOrigin.
const PlottingFlag kPlottingFlags[kPlottingOptionCount] = {
    {&clsGraph::SeriesShowXErrorBars, &clsGraph::SeriesShowXErrorBars},
    {&clsGraph::SeriesShowYErrorBars, &clsGraph::SeriesShowYErrorBars},
    {&clsGraph::SeriesShowDataClusters, &clsGraph::SeriesShowDataClusters},
    {&clsGraph::SC_ShearTest_ProRatingOn, &clsGraph::SC_ShearTest_ProRatingOn},
    {&clsGraph::SC_ShowYieldLoci, &clsGraph::SC_ShowYieldLoci},
    {&clsGraph::SC_ShowYieldLoci_ForceThroughOrigin, &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin},
    {&clsGraph::SC_ShowAIF_Effective, &clsGraph::SC_ShowAIF_Effective},
    {&clsGraph::SC_ShowAIF_Steady, &clsGraph::SC_ShowAIF_Steady},
    {&clsGraph::SC_ShowMohr1, &clsGraph::SC_ShowMohr1},
    {&clsGraph::SC_ShowMohr2, &clsGraph::SC_ShowMohr2},
    {&clsGraph::SC_ShowPreShear, &clsGraph::SC_ShowPreShear},
    {&clsGraph::SC_ShowPreShear_ErrorBarX, &clsGraph::SC_ShowPreShear_ErrorBarX},
    {&clsGraph::SC_ShowPreShear_ErrorBarY, &clsGraph::SC_ShowPreShear_ErrorBarY},
    {&clsGraph::SC_PS_Translate, &clsGraph::SC_PS_Translate},
    {&clsGraph::SC_PS_ShowDataClusters, &clsGraph::SC_PS_ShowDataClusters},
};
} // namespace

QList<DisplayMethodChoice> DisplayMethodsOffered(qint32 analysisType)
{
    // Every analysis type gets codes 0 and 1.
    QList<DisplayMethodChoice> list{{0, 1960}, {1, 2341}};
    if (analysisType == kShearCellType || analysisType == kWallFrictionType)
        list << DisplayMethodChoice{2, 2342} << DisplayMethodChoice{3, 2343} << DisplayMethodChoice{4, 2344};
    return list;
}

QString DisplayMethodText(const DisplayMethodChoice& choice)
{
    return GetLangString(choice.textId, QString());
}

QList<PlottingOptionChoice> PlottingOptionsOffered(qint32 analysisType)
{
    // An empty prefix shows the text alone.
    QList<PlottingOptionChoice> list{{0, 2345, {}}, {1, 2346, {}}, {2, 1718, {}}};
    if (analysisType == kShearCellType) {
        // A shear-cell graph skips number 5, so its flag cannot be changed from this list for that
        // type.
        list << PlottingOptionChoice{3, 212, {}} << PlottingOptionChoice{4, 2349, {}}
             << PlottingOptionChoice{6, 2350, {}} << PlottingOptionChoice{7, 2351, {}}
             << PlottingOptionChoice{8, 2352, {}} << PlottingOptionChoice{9, 2353, {}}
             << PlottingOptionChoice{10, 216, {}} << PlottingOptionChoice{11, 2354, {}}
             << PlottingOptionChoice{12, 2355, {}} << PlottingOptionChoice{13, 2356, {}}
             << PlottingOptionChoice{14, 2357, {}};
    } else if (analysisType == kWallFrictionType) {
        // The prefix makes PlottingOptionText give " - " followed by the translated text for
        // option 5.
        list << PlottingOptionChoice{4, 2347, {}} << PlottingOptionChoice{5, 2348, QStringLiteral(" - ")};
    }
    return list;
}

QString PlottingOptionText(const PlottingOptionChoice& choice)
{
    return choice.prefix + GetLangString(choice.textId, QString());
}

bool PlottingOptionFlag(const clsGraph& graph, qint32 number)
{
    // For example, number 15 returns false before the table is indexed.
    if (number < 0 || number >= kPlottingOptionCount)
        return false;
    return (graph.*kPlottingFlags[number].get)();
}

void PlottingOptionFlag(clsGraph& graph, qint32 number, bool value)
{
    // A number out of range returns before the table is indexed, so the graph stays unchanged.
    if (number < 0 || number >= kPlottingOptionCount)
        return;
    (graph.*kPlottingFlags[number].set)(value);
}

} // namespace sorvala
