/*
 * Checks clsLocaleInformation, which replaces the first "." of a number's text with a decimal
 * separator it takes when built. That separator comes from the locale in force at construction or
 * from a text passed to the constructor. The class also writes locale details to the debug log.
 * Each object here is built inside a ScopedLocale block, so it sees that block's locale.
 */
#include "platform/modBrintelDebugLogger.h"
#include "platform/clsLocaleInformation.h"
#include "support/TestEnvironment.h"
#include "support/ScopedLocale.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
using test::ScopedLocale;
} // namespace

TEST(LocaleInformation, ReplacesTheFirstPointWithTheUsersSeparator)
{
    struct Case {
        const char* input;
        const char* german;
    };
    // Only the first point is replaced, so "1.2.3" becomes "1,2.3". Text without a point passes
    // through unchanged, and a point at either end is still replaced.
    const Case cases[] = {
        {"1.5", "1,5"}, {"1.2.3", "1,2.3"}, {"15", "15"}, {"", ""}, {".5", ",5"}, {"0.", "0,"},
    };
    const QLocale germany(QLocale::German, QLocale::Germany);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        {
            ScopedLocale locale(germany);
            EXPECT_EQ(clsLocaleInformation().ChangeNumericSeparatorCharacterToCurrentLocale(QString::fromUtf8(c.input)),
                      QString::fromUtf8(c.german));
        }
        {
            // The C locale's separator is ".", so every input comes back exactly as given.
            ScopedLocale locale(QLocale::c());
            EXPECT_EQ(clsLocaleInformation().ChangeNumericSeparatorCharacterToCurrentLocale(QString::fromUtf8(c.input)),
                      QString::fromUtf8(c.input));
        }
    }
    // Numbers are taken as their text.
    ScopedLocale locale(germany);
    // A numeric QVariant is first turned into its text: 2.5 becomes "2.5" and then "2,5", while 7
    // has no point and stays "7".
    EXPECT_EQ(clsLocaleInformation().ChangeNumericSeparatorCharacterToCurrentLocale(QVariant(2.5)), QStringLiteral("2,5"));
    EXPECT_EQ(clsLocaleInformation().ChangeNumericSeparatorCharacterToCurrentLocale(QVariant(7)), QStringLiteral("7"));
}

TEST(LocaleInformation, SeparatorIsReadOnceAndMayBeLong)
{
    std::unique_ptr<clsLocaleInformation> info;
    {
        ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
        info = std::make_unique<clsLocaleInformation>();
    }
    // The user's locale changed afterwards: the object keeps what it read.
    ScopedLocale locale(QLocale::c());
    // The separator was read while the German locale was set, so switching to the C locale later
    // has no effect on this object.
    EXPECT_EQ(info->DecimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(info->ChangeNumericSeparatorCharacterToCurrentLocale(QStringLiteral("1.5")), QStringLiteral("1,5"));

    // A separator given as text is used as it stands. A multi-character separator still replaces
    // only the first ".".
    const clsLocaleInformation longSeparator(QStringLiteral("<dec>"));
    EXPECT_EQ(longSeparator.ChangeNumericSeparatorCharacterToCurrentLocale(QStringLiteral("1.5.6")),
              QStringLiteral("1<dec>5.6"));
    // An empty separator text falls back to ".".
    EXPECT_EQ(clsLocaleInformation(QString()).DecimalSeparator(), QStringLiteral("."));
}

TEST(LocaleInformation, DiagnosticLinesGoToTheDebugLog)
{
    ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    const QString path = test::TestHome() + QStringLiteral("/locale.log");
    // The log path must be in the environment before InitDebugLogger reads it. The logger is
    // initialised again after unsetting it, so later tests don't write to this file.
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    clsLocaleInformation().ShowDiagnostic();
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    // The expected lines carry the German locale's country and language names in English and in
    // German, plus the "," read from it.
    EXPECT_TRUE(log.contains(QStringLiteral("You live in Germany (Deutschland)")));
    EXPECT_TRUE(log.contains(QStringLiteral("You speak German (Deutsch).")));
    EXPECT_TRUE(log.contains(QStringLiteral("Numeric separator = [,]")));
    EXPECT_FALSE(log.contains(QStringLiteral("ERROR")));
}
