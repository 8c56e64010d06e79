#include "support/ProcessStateCheck.h"

#include "foundation/MlStringModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace sorvala::test {

namespace {

bool g_Leaked = false;

QStringList Snapshot()
{
    const char* system = std::setlocale(LC_ALL, nullptr);
    const QString makerFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velmora Technology");
    return {
        QStringLiteral("language %1").arg(gCurrentLanguageId),
        // One text only the program's tables hold, one only the fixture tables hold.
        QStringLiteral("text tables %1|%2").arg(LookupLanguageText(2160, 9), LookupLanguageText(42, 9)),
        QStringLiteral("user locale ") + QLocale().name(),
        QStringLiteral("C locale ") + QString::fromLatin1(system ? system : ""),
        QStringLiteral("current folder ") + QDir::currentPath(),
        QStringLiteral("settings folder ") + (QFileInfo::exists(makerFolder) ? QStringLiteral("present")
                                                                          : QStringLiteral("absent")),
    };
}

class StateListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_Before = Snapshot(); }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const QStringList after = Snapshot();
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after[i] == m_Before[i])
                continue;
            g_Leaked = true;
            std::fprintf(stderr, "%s.%s left the process changed: %s -> %s\n", info.test_suite_name(), info.name(),
                         m_Before[i].toUtf8().constData(), after[i].toUtf8().constData());
        }
    }
    QStringList m_Before;
};

} // namespace

void InstallProcessStateCheck()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateListener);
}

bool ProcessStateLeaked()
{
    return g_Leaked;
}

} // namespace sorvala::test
