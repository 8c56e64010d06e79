#pragma once
#include <QLocale>
#include <QPageSize>
#include <QString>
#include <QVariant>

namespace sorvala {

// Facts about the user's locale (QLocale()). The decimal separator is read once,
// when the object is made; a change of the regional settings shows at the next start.
class clsLocaleInformation {
public:
    clsLocaleInformation();
    // With a given separator (an empty one becomes "."), for callers that know it.
    explicit clsLocaleInformation(const QString& decimalSeparator);

    // The decimal separator read at creation; never empty ("." stands in).
    QString DecimalSeparator() const { return m_DecimalSeparator; }

    // Sends the user's country, language and current decimal separator to the debug log.
    void ShowDiagnostic() const;
    // The three diagnostic lines, as ShowDiagnostic sends them.
    QStringList DiagnosticLines() const;

    // The value's text with its first "." replaced by the stored decimal separator;
    // later points stay.
    QString ChangeNumericSeparatorCharacterToCurrentLocale(const QVariant& value) const;

private:
    QString m_DecimalSeparator;
};

// The paper the locale's users print on: Letter where the locale measures in
// US units, A4 everywhere else.
QPageSize::PageSizeId LocalePaperSize(const QLocale& locale = QLocale());

} // namespace sorvala
