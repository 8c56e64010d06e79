#pragma once
#include <QLocale>
#include <QString>

namespace sorvala::test {

// Switches the default locale (the user's locale) for one scope. This machine
// has no glibc German locale; nothing depends on one.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : m_Saved(QLocale()) { QLocale::setDefault(locale); }
    ScopedLocale(QLocale::Language language, QLocale::Territory territory)
        : ScopedLocale(QLocale(language, territory))
    {
    }
    ~ScopedLocale() { QLocale::setDefault(m_Saved); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale m_Saved;
};

// The locales every number case runs under, with the text of "." in each.
struct LocaleRun {
    const char* name;
    QLocale locale;
    QChar point;
};
inline const LocaleRun kLocales[] = {
    {"C", QLocale::c(), u'.'},
    {"de_DE", QLocale(QLocale::German, QLocale::Germany), u','},
};

// An expected number text written with "." shown in a locale's decimal separator.
inline QString InLocale(const char* expected, QChar point)
{
    QString text = QString::fromUtf8(expected);
    text.replace(u'.', point);
    return text;
}

} // namespace sorvala::test
