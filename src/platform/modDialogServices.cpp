/*
 * Routes every prompt the program shows through replaceable service objects held in function-local
 * shared pointers, each empty until its setter installs one. With no service installed, each call
 * falls back without showing anything: a message box answers with its first button, an input box
 * reports a cancel, a file dialog returns nothing and opening a path fails. The save call also
 * derives the suffix from the filter in use and passes the chosen name through SavedFileName.
 */
#include "platform/modDialogServices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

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
    // Only the low three bits choose the buttons: vbYesNo | vbExclamation is 52, and 52 & 7 = 4
    // gives vbYes; 0, 6 and 7 give vbOK.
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
    // The prompt is logged so that an unanswered question still shows in the warning output.
    qWarning().noquote() << "Message box without a service:" << prompt;
    return firstButtonAnswer(style);
}

bool InputBox(const QString& prompt, const QString& title, const QString& defaultText, QString& answer)
{
    if (auto& s = inputBoxService())
        return s->InputBox(prompt, title.isEmpty() ? DefaultMessageBoxTitle() : title, defaultText, answer);
    // The answer is left empty, as a cancel would leave it.
    answer.clear();
    return false;
}

QStringList ShowOpenFileDialog(const FileDialogRequest& request, qint32* chosenFilter)
{
    // chosen starts at the request's index, so a missing service, or one that leaves it alone,
    // reports that index.
    qint32 chosen = request.filterIndex;
    QStringList files;
    if (auto& s = fileDialogService())
        files = s->OpenFiles(request, chosen);
    if (chosenFilter)
        *chosenFilter = chosen;
    return files;
}

QString ShowSaveFileDialog(const FileDialogRequest& request, qint32* chosenFilter)
{
    qint32 chosen = request.filterIndex;
    QString file;
    if (auto& s = fileDialogService())
        file = s->SaveFile(request, chosen);
    if (chosenFilter)
        *chosenFilter = chosen;
    // A name typed without a type gets the dialog's own type, under any filter.
    return file.isEmpty() ? file : SavedFileName(file, SaveSuffixFor(request, chosen), request.nameEndsInType);
}

QString SavedFileName(const QString& path, const QString& suffix, bool nameEndsInType)
{
    if (suffix.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString dotted = QLatin1Char('.') + suffix;
    // A name without a type gets it added: "/d/lot" with "sv4" becomes "/d/lot.sv4".
    if (QFileInfo(name).suffix().isEmpty())
        return path + dotted;
    if (!nameEndsInType || name.endsWith(dotted, Qt::CaseInsensitive) || QFileInfo::exists(path))
        return path;
    // Blanks after the type hide it: the file would stand beside the one of
    // that name, unlisted, and nobody would be asked about replacing it.
    qsizetype end = path.size();
    // From here on the name has another type, nameEndsInType is set and no file exists at the
    // path.
    while (end > 0 && path.at(end - 1).isSpace())
        --end;
    // Trailing blanks are dropped only when a name remains before the type: "/d/lot.sv4  " gives
    // "/d/lot.sv4", while "/d/.sv4 " fails the length test and gets ".sv4" appended.
    if (path.left(end).endsWith(dotted, Qt::CaseInsensitive) && end > path.size() - name.size() + dotted.size())
        return path.left(end);
    // Any other type stays and gets the dialog's type after it: "lot 3.5" becomes "lot 3.5.sv4".
    return path + dotted;
}

QString SaveSuffixFor(const FileDialogRequest& request, qint32 filterIndex)
{
    if (!request.suffixFromFilter)
        return request.defaultSuffix;
    const QStringList filters = request.filter.split(QStringLiteral(";;"));
    // filterIndex counts from 1 in the ";;"-separated list, so 0 or an index past the end falls
    // back to defaultSuffix.
    if (filterIndex < 1 || filterIndex > filters.size())
        return request.defaultSuffix;
    const QString& filter = filters.at(filterIndex - 1);
    // The last parenthesised group holds the patterns: "Images (*.png *.jpg)" gives "png" from its
    // first pattern, while "All Files (*)" gives defaultSuffix.
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return request.defaultSuffix;
    const QStringList patterns = filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.isEmpty() || !patterns.first().startsWith(QStringLiteral("*.")))
        return request.defaultSuffix;
    const QString type = patterns.first().mid(2);
    if (type.isEmpty() || type.contains(QLatin1Char('*')) || type.contains(QLatin1Char('?')))
        return request.defaultSuffix;
    return type;
}

bool OpenWithDefaultProgram(const QString& pathOrUrl)
{
    if (auto& s = desktopService())
        return s->OpenWithDefaultProgram(pathOrUrl);
    return false;
}

} // namespace sorvala
