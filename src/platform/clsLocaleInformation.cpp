/*
 * Answers locale questions for the user's QLocale: the decimal separator, kept at construction, a
 * three-line diagnostic of country, language and separator for the debug log, the conversion of a
 * value's text to the stored separator, and the default paper size.
 */
#include "platform/clsLocaleInformation.h"

#include "platform/modBrintelDebugLogger.h"
#include "foundation/modGeneral.h"

#include <QLocale>
#include <QStringList>

namespace sorvala {

namespace {

QString CurrentDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    // Falls back to "." so the stored separator is never empty.
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

} // namespace

clsLocaleInformation::clsLocaleInformation()
    : m_DecimalSeparator(CurrentDecimalSeparator())
{
}

clsLocaleInformation::clsLocaleInformation(const QString& decimalSeparator)
    : m_DecimalSeparator(decimalSeparator.isEmpty() ? QStringLiteral(".") : decimalSeparator)
{
}

QStringList clsLocaleInformation::DiagnosticLines() const
{
    // A default-constructed QLocale is the user's current locale.
    const QLocale locale;
    return {
        QStringLiteral("You live in ") + QLocale::territoryToString(locale.territory()) + QStringLiteral(" (")
            + locale.nativeTerritoryName() + QStringLiteral(")"),
        QStringLiteral("You speak ") + QLocale::languageToString(locale.language()) + QStringLiteral(" (")
            + locale.nativeLanguageName() + QStringLiteral(")."),
        QStringLiteral("Numeric separator = [") + CurrentDecimalSeparator() + QStringLiteral("]"),
    };
}

void clsLocaleInformation::ShowDiagnostic() const
{
    for (const QString& line : DiagnosticLines())
        DebugLog(line, false);
}

QString clsLocaleInformation::ChangeNumericSeparatorCharacterToCurrentLocale(const QVariant& value) const
{
    QString text;
    switch (value.typeId()) {
    // A number's own text is already written with the user's separator.
    case QMetaType::Double:
        text = DoubleToText(value.toDouble());
        break;
    case QMetaType::Float:
        text = SingleToText(value.toFloat());
        break;
    // Every other type, strings included, goes through QVariant::toString.
    default:
        text = value.toString();
        break;
    }
    // Only the first point is replaced: with "," as separator, "1.5" gives "1,5" and "1.2.3" gives
    // "1,2.3". Text without a point is returned unchanged.
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.replace(dot, 1, m_DecimalSeparator);
    return text;
}

QPageSize::PageSizeId LocalePaperSize(const QLocale& locale)
{
    // Only the US imperial system gets Letter; the UK imperial system gets A4.
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

} // namespace sorvala
