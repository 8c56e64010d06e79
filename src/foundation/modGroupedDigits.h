#pragma once
#include <QLocale>
#include <QString>

#include <cmath>

namespace sorvala {

// A whole number in the digit patterns "#,000" and "#,##0": the digit grouping
// of the user's locale (as FormatWithDecimalsGrouped groups) and at least
// minDigits digits, with leading zeros. 3 gives "005" and "12,346" for 5 and
// 12345.6 ("12.346" in German); 1 gives "0" and "1,234". Halves round away from
// zero. The digits never come from the C library.
inline QString FormatGroupedDigits(double value, qint32 minDigits)
{
    const QLocale locale;
    const double rounded = std::round(value); // halves away from zero
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 1.0e18)
        return locale.toString(rounded, 'f', 0);
    const qlonglong whole = static_cast<qlonglong>(std::fabs(rounded));
    // Digits without the C library: Qt's own conversion of a whole number.
    const QString digits = QString::number(whole);
    QString text;
    if (digits.size() >= minDigits) {
        // The locale groups as it groups its own numbers.
        text = locale.toString(whole);
    } else {
        const QString padded = QString(minDigits - digits.size(), u'0') + digits;
        const bool group = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
        for (qsizetype i = 0; i < padded.size(); ++i) {
            if (group && i > 0 && (padded.size() - i) % 3 == 0)
                text += locale.groupSeparator();
            text += padded[i];
        }
    }
    if (rounded < 0.0)
        text.prepend(locale.negativeSign());
    return text;
}

} // namespace sorvala
