#pragma once
#include <QList>
#include <QString>

namespace sorvala {

class clsGraph;

// What the line-graph set-up offers for a graph's analysis type: the display
// (averaging) methods and the plotting options, each with the graph flag it
// stands for.

struct DisplayMethodChoice {
    qint32 code = 0;   // the averaging method code
    qint32 textId = 0; // its text
};

// Codes 0 and 1 for every type; 2 to 4 as well for shear-cell (33) and
// wall-friction (34) graphs.
QList<DisplayMethodChoice> DisplayMethodsOffered(qint32 analysisType);
QString DisplayMethodText(const DisplayMethodChoice& choice);

struct PlottingOptionChoice {
    qint32 number = 0; // the option number, 0 to 14
    qint32 textId = 0;
    // Shown before the text (" - " for an option that depends on the one above).
    QString prefix;
};

// The plotting options offered, in list order: 0, 1, 2 for every type; for a
// shear-cell graph 3, 4, 6 to 14; for a wall-friction graph 4 and 5.
QList<PlottingOptionChoice> PlottingOptionsOffered(qint32 analysisType);
QString PlottingOptionText(const PlottingOptionChoice& choice);

// The number of plotting-option numbers (0 to 14).
inline constexpr qint32 kPlottingOptionCount = 15;

// The graph flag a plotting option stands for; false for a number out of range.
bool PlottingOptionFlag(const clsGraph& graph, qint32 number);
// Writes it through the graph's own setter (which raises the graph's change
// flags and clears its shear-cell defaults as the setter does). A number out of
// range writes nothing.
void PlottingOptionFlag(clsGraph& graph, qint32 number, bool value);

} // namespace sorvala
