#include "platform/modDialogServices.h"

#include <QCoreApplication>
#include <QDebug>

namespace sorvala {

namespace {
std::shared_ptr<IMessageBoxService>& msgBoxService()
{
    static std::shared_ptr<IMessageBoxService> s;
    return s;
}
std::shared_ptr<IInputBoxService>& inputBoxService()
{
    static std::shared_ptr<IInputBoxService> s;
    return s;
}
std::shared_ptr<IFileDialogService>& fileDialogService()
{
    static std::shared_ptr<IFileDialogService> s;
    return s;
}
std::shared_ptr<IDesktopService>& desktopService()
{
    static std::shared_ptr<IDesktopService> s;
    return s;
}

// The answer of the first button of a style: what a box without a user gives.
qint32 firstButtonAnswer(qint32 style)
{
    switch (style & 7) {
    case vbOKCancel: return vbOK;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}
} // namespace

void SetMessageBoxService(std::shared_ptr<IMessageBoxService> service) { msgBoxService() = std::move(service); }
void SetInputBoxService(std::shared_ptr<IInputBoxService> service) { inputBoxService() = std::move(service); }
void SetFileDialogService(std::shared_ptr<IFileDialogService> service) { fileDialogService() = std::move(service); }
void SetDesktopService(std::shared_ptr<IDesktopService> service) { desktopService() = std::move(service); }

QString DefaultMessageBoxTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Sorvala") : name;
}

qint32 MsgBox(const QString& prompt, qint32 style, const QString& title)
{
    const QString t = title.isEmpty() ? DefaultMessageBoxTitle() : title;
    if (auto& s = msgBoxService())
        return s->MsgBox(prompt, style, t);
    qWarning().noquote() << "Message box without a service:" << prompt;
    return firstButtonAnswer(style);
}

bool InputBox(const QString& prompt, const QString& title, const QString& defaultText, QString& answer)
{
    if (auto& s = inputBoxService())
        return s->InputBox(prompt, title.isEmpty() ? DefaultMessageBoxTitle() : title, defaultText, answer);
    answer.clear();
    return false;
}

QStringList ShowOpenFileDialog(const FileDialogRequest& request)
{
    if (auto& s = fileDialogService())
        return s->OpenFiles(request);
    return {};
}

QString ShowSaveFileDialog(const FileDialogRequest& request)
{
    if (auto& s = fileDialogService())
        return s->SaveFile(request);
    return {};
}

bool OpenWithDefaultProgram(const QString& pathOrUrl)
{
    if (auto& s = desktopService())
        return s->OpenWithDefaultProgram(pathOrUrl);
    return false;
}

} // namespace sorvala
