#pragma once
#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace sorvala::test {

// Switches, for one scope, both the user's locale (Qt's default locale) and the
// C library's locale (setlocale), the way a program started in that system
// locale runs. The glibc locales de_DE, fr_FR, es_ES, en_US and en_GB are
// generated into the build tree (LOCPATH); a missing one fails the test rather
// than running it in "C" unnoticed. Any other locale with the same number texts
// as "C" that the machine lacks runs with "C.UTF-8".
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : m_Saved(QLocale())
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_SavedSystem = current ? current : "C";
        QLocale::setDefault(locale);
        const std::string name = locale == QLocale::c() ? std::string("C")
                                                        : locale.name().toStdString() + ".UTF-8";
        if (!std::setlocale(LC_ALL, name.c_str())) {
            if (locale.decimalPoint() != QLatin1String(".") || !std::setlocale(LC_ALL, "C.UTF-8"))
                ADD_FAILURE() << "system locale " << name << " is not available (LOCPATH)";
        }
    }
    ScopedLocale(QLocale::Language language, QLocale::Territory territory)
        : ScopedLocale(QLocale(language, territory))
    {
    }
    ~ScopedLocale()
    {
        QLocale::setDefault(m_Saved);
        std::setlocale(LC_ALL, m_SavedSystem.c_str());
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale m_Saved;
    std::string m_SavedSystem;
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
    {"fr_FR", QLocale(QLocale::French, QLocale::France), u','},
    {"es_ES", QLocale(QLocale::Spanish, QLocale::Spain), u','},
};

// An expected number text written with "." shown in a locale's decimal separator.
inline QString InLocale(const char* expected, QChar point)
{
    QString text = QString::fromUtf8(expected);
    text.replace(u'.', point);
    return text;
}

} // namespace sorvala::test
