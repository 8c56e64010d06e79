#pragma once
// What a graph's point shows, as text to compare: values bit for bit, so that
// a value kept between steps must be the value worked out afresh.
#include "datafile/clsDataFile.h"
#include "model/clsDataPoint.h"
#include "series/clsSeriesPoint.h"

#include <QHash>
#include <QList>
#include <QSet>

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

// A mean and the sum of squares about it, each summed in single precision in
// the order given, as bits.
inline QString SummedInOrder(const QList<float>& values)
{
    float sum = 0.0F;
    for (const float v : values)
        sum += v;
    const float mean = static_cast<float>(static_cast<double>(sum) / static_cast<double>(values.size()));
    float squares = 0.0F;
    for (const float v : values) {
        const double d = v - mean;
        squares = static_cast<float>(static_cast<double>(squares) + d * d);
    }
    return Bits(mean) + QLatin1Char(',') + Bits(squares) + QLatin1Char(';');
}

// Whether the point's values (X, Y and shifted Y of each data point), summed
// in single precision in the order their files were imported, differ between
// the import orders given (each a list of the files' names without their
// extension): where an order dependence of the point would show.
inline bool PointSumFollowsTheImportOrder(clsSeriesPoint& point, const QList<QStringList>& importOrders)
{
    QHash<QString, QList<float>> byFile;
    for (qint32 i = 0; i < point.DataPointCount(); ++i)
        byFile[point.DataPoint(i)->DataFile()->DFNameNoExt()] = {point.XVal(i), point.YVal(i),
                                                                 point.YVal_Shifted(i)};
    QSet<QString> sums;
    for (const QStringList& order : importOrders) {
        QString key;
        for (qsizetype v = 0; v < 3; ++v) {
            QList<float> values;
            for (const QString& name : order)
                values << byFile.value(name).value(v);
            key += SummedInOrder(values);
        }
        sums.insert(key);
    }
    return sums.size() > 1;
}

} // namespace sorvala::test
