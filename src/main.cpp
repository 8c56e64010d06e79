/*
 * Starts the widget application and hands its command-line arguments to RunProgram, whose result
 * becomes the exit code.
 */
#include "mainwindow/modMain.h"
#include "platform/modDialogServicesWidgets.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora Technology"));
    QApplication::setApplicationName(QStringLiteral("Sorvala"));
    sorvala::InstallWidgetDialogServices();
    QStringList arguments = QApplication::arguments();
    // The first argument is the program's own path.
    arguments.removeFirst();
    return sorvala::RunProgram(arguments);
}
