// One copy of the program for the tests of the hand-over between processes. It
// starts as the program does, answering every prompt itself, and reports on
// standard output, one line each:
//   "handed over"          it ended after giving its items to a running copy;
//   "running"              it started fully;
//   "session <n> <path>"   a session of n files is loaded (after "running");
//   "import <n>"           an import of n files starts;
//   "files <n>"            an import ended with n files in the session;
//   "message <prompt>"     a message box asked (answered No, Ignore, Cancel or OK).
// Lines on standard input: "save <path>" saves the session ("saved" or
// "not saved: <why>"); "dirty" marks the session modified; "quit" or the end of
// input closes the windows and ends it. SORVALA_TEST_LANGUAGE, when set, is the
// saved language id.
#include "app/clsApplication.h"
#include "mainwindow/modMain.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace sorvala;

namespace {

void Report(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// Every message box is answered with its first button, and reported.
class AnsweringBoxes : public IMessageBoxService {
public:
    qint32 MsgBox(const QString& prompt, qint32 style, const QString&) override
    {
        Report(QStringLiteral("message ") + QString(prompt).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        switch (style & 7) {
        case vbYesNoCancel:
        case vbYesNo:
            return vbNo;
        case vbAbortRetryIgnore:
            return vbIgnore;
        case vbRetryCancel:
        case vbOKCancel:
            return vbCancel;
        default:
            return vbOK;
        }
    }
};

// Closes the windows as a user would; the program's own run then ends the loop
// and releases what it made.
void Quit()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::quit();
}

void Command(const QString& line)
{
    if (line.startsWith(QStringLiteral("save "))) {
        QString message;
        Report(App().Session_Save(line.mid(5), message) ? QStringLiteral("saved")
                                                        : QStringLiteral("not saved: ") + message);
    } else if (line == QStringLiteral("dirty")) {
        App().Session_Dirty(true);
    } else if (line == QStringLiteral("quit")) {
        Quit();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora Technology"));
    QApplication::setApplicationName(QStringLiteral("Sorvala"));
    InstallWidgetDialogServices();
    SetMessageBoxService(std::make_shared<AnsweringBoxes>());
    SetModalRunner([](QDialog& dialog) { return dialog.result(); });
    SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("ShowDialog"),
                QStringLiteral("0"));
    const QString language = qEnvironmentVariable("SORVALA_TEST_LANGUAGE");
    if (!language.isEmpty())
        SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("LangId"), language);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    HandOverTiming timing;
    // A loaded machine may take long to answer; the test waits on what is reported.
    timing.acknowledgeMs = 60000;
    QByteArray input;
    std::unique_ptr<QSocketNotifier> notifier;
    bool running = false;
    const int code = RunProgram(arguments, timing, [&] {
        running = true;
        Report(QStringLiteral("running"));
        if (!App().SessionFileName().isEmpty())
            Report(QStringLiteral("session ") + QString::number(App().DataFileList()->count()) + QLatin1Char(' ')
                   + App().SessionFileName());
        QObject::connect(App().DataFileList().get(), &clsDataFileList::DataFileImportStatus, &application,
                         [](qint32 status, const QString&, qint32 value, const std::shared_ptr<clsStringList>&) {
                             if (status == 0)
                                 Report(QStringLiteral("import ") + QString::number(value));
                             else if (status == 5)
                                 Report(QStringLiteral("files ") + QString::number(App().DataFileList()->count()));
                         });
        notifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &application, [&] {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                notifier->setEnabled(false);
                Quit();
                return;
            }
            input.append(buffer, n);
            qsizetype end = 0;
            while ((end = input.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(input.left(end)).trimmed();
                input.remove(0, end + 1);
                Command(line);
            }
        });
    });
    notifier.reset();
    if (!running)
        Report(QStringLiteral("handed over"));
    // Returns from main as the program does: whatever is still alive dies in the
    // exit handlers.
    return code;
}
