// Test main of the gui test programs: an isolated environment, then a QApplication.
#include "support/PopupResponder.h"
#include "support/ProcessStateCheck.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include "platform/modDialogServicesWidgets.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    sorvala::test::PrepareIsolatedEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora Technology"));
    QApplication::setApplicationName(QStringLiteral("Sorvala"));
    sorvala::test::InstallStrictResponders();
    sorvala::test::InstallProcessStateCheck();
    // A modal dialog that a test does not answer fails that test at once and is
    // rejected, instead of waiting for a user who never comes.
    sorvala::SetDefaultModalRunner([](QDialog& dialog) {
        ADD_FAILURE() << "A modal dialog was shown that the test does not answer: "
                      << dialog.metaObject()->className() << " \"" << dialog.windowTitle().toStdString()
                      << "\" (" << dialog.objectName().toStdString() << ")";
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    // The same for a pop-up menu.
    sorvala::test::InstallStrictPopupRunner();
    const int result = RUN_ALL_TESTS();
    // A test that left shared state changed fails the run, even when the tests
    // after it happen to pass.
    return result != 0 ? result : (sorvala::test::ProcessStateLeaked() ? 1 : 0);
}
