/*
 * Holds the option readers installed from outside and answers each query by calling its reader, or
 * with a default while none is installed.
 */
#include "foundation/modUnitsOptions.h"

#include <utility>

namespace sorvala {

namespace {
std::function<qint32()>& UnitsDisplayTypeSource()
{
    // A function-local static exists from its first use, so a reader can be installed or read
    // during any static initialisation.
    static std::function<qint32()> source;
    return source;
}

std::function<QString()>& BulkDensityUnitsSource()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

void SetUnitsDisplayTypeSource(std::function<qint32()> source)
{
    UnitsDisplayTypeSource() = std::move(source);
}

void SetBulkDensityUnitsSource(std::function<QString()> source)
{
    BulkDensityUnitsSource() = std::move(source);
}

qint32 CurrentUnitsDisplayType()
{
    const auto& source = UnitsDisplayTypeSource();
    return source ? source() : 0;
}

QString CurrentBulkDensityUnits()
{
    const auto& source = BulkDensityUnitsSource();
    return source ? source() : QStringLiteral("g/ml");
}

} // namespace sorvala
