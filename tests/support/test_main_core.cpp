// Test main of the core test programs: an isolated environment, then a QGuiApplication.
#include "support/ProcessStateCheck.h"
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
    sorvala::test::InstallProcessStateCheck();
    const int result = RUN_ALL_TESTS();
    // A test that left shared state changed fails the run, even when the tests
    // after it happen to pass.
    return result != 0 ? result : (sorvala::test::ProcessStateLeaked() ? 1 : 0);
}
