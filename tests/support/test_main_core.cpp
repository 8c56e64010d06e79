// Test main of the core test programs: an isolated environment, then a QGuiApplication.
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    sorvala::test::PrepareIsolatedEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Velmora Technology"));
    QGuiApplication::setApplicationName(QStringLiteral("Sorvala"));
    sorvala::test::InstallStrictResponders();
    return RUN_ALL_TESTS();
}
