// Test main of the gui test programs: an isolated environment, then a QApplication.
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    sorvala::test::PrepareIsolatedEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora Technology"));
    QApplication::setApplicationName(QStringLiteral("Sorvala"));
    sorvala::test::InstallStrictResponders();
    return RUN_ALL_TESTS();
}
