// A copy of the program's start without windows for the test of its end: it
// makes the application object first, as the start does, imports the data files
// named on its command line, runs the event loop until it is told to end, prints
// the number of files in the session and returns from main with the
// application object still alive, leaving it to the exit handlers.
#include "app/clsApplication.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

using namespace sorvala;

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Velmora Technology"));
    QGuiApplication::setApplicationName(QStringLiteral("Sorvala"));
    clsApplication& app = App();
    auto list = std::make_shared<clsStringList>();
    const QStringList arguments = QGuiApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        list->AddStr(arguments[i]);
    app.ImportFiles(list);
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    const int code = QGuiApplication::exec();
    const QByteArray line = "files " + QByteArray::number(app.DataFileList()->count()) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
    return code;
}
