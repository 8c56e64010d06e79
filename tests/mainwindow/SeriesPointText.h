#pragma once
// What a graph's point shows, as text to compare: values bit for bit, so that
// a value kept between steps must be the value worked out afresh.
#include "series/clsSeriesPoint.h"

#include <QString>
#include <QStringList>

#include <bit>

namespace sorvala::test {

inline QString Bits(float value) { return QString::number(std::bit_cast<quint32>(value), 16); }

// The point's kind, group, values, deviations, texts, titles and units.
inline QStringList PointFields(clsSeriesPoint& point)
{
    return {QString::number(point.SeriesPointType()), point.GroupIDStr(),
            Bits(point.XValue_Real()), Bits(point.XValueStd_Real()),
            Bits(point.XValue_Shifted()), Bits(point.XValueStd_Shifted()),
            Bits(point.YValue_Real()), Bits(point.YValueStd_Real()),
            Bits(point.YValue_Shifted()), Bits(point.YValueStd_Shifted()),
            QString::number(point.YValueAvailable()), Bits(point.XOrderValue()),
            point.XLabel(), point.SeriesPointSpecialText(),
            point.SeriesPointSpecialTextX(), point.SeriesPointSpecialTextY(),
            point.YTitle(), point.YUnits(), point.X1Title(), point.X1Units()};
}

} // namespace sorvala::test
