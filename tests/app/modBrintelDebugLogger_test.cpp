#include "app/modBrintelDebugLogger.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(DebugLogger, WritesNothingWhenOff)
{
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    EXPECT_FALSE(DebugLogActive());
    DebugLog(QStringLiteral("nobody hears this"), true); // must not crash or write
}

TEST(DebugLogger, WritesNormalAndErrorLinesToTheNamedFile)
{
    const QString path = test::TestHome() + QStringLiteral("/debug.log");
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    ASSERT_TRUE(DebugLogActive());
    DebugLog(QStringLiteral("Main exit point"));
    DebugLog(QStringLiteral("Beta Version in use: X"), true);
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Logging client registered.")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" Started at: ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" Main exit point")));
    EXPECT_FALSE(lines[2].contains(QStringLiteral("ERROR")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" ERROR Beta Version in use: X")));
}

TEST(DebugLogger, UnwritableTargetSwitchesLoggingOff)
{
    qputenv("SORVALA_DEBUG_LOG", "/nonexistent-folder/x/debug.log");
    InitDebugLogger(false);
    EXPECT_FALSE(DebugLogActive());
    qunsetenv("SORVALA_DEBUG_LOG");
}
