#pragma once
#include <QLocale>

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

} // namespace sorvala::test
