#pragma once
#include <QString>

namespace sorvala {

// What the axis vocabularies read of a graph: its X-by and Y-by codes and the
// names and units of the data-set user variables behind a variable code. The
// graph class implements it; lookups take a pointer that may be null (no graph).
class ITextLookupGraph {
public:
    virtual ~ITextLookupGraph() = default;

    virtual qint32 X1By() const = 0;
    virtual qint32 YBy() const = 0;

    // Appends the distinct names and units of the data-set user variables whose
    // index + 256 equals the code to name and units (entries separated by " | ");
    // returns the name with units.
    virtual QString DSUserVariable_NameAndUnits(qint32 code, QString& name, QString& units) const = 0;
};

} // namespace sorvala
