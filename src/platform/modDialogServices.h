#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace sorvala {

// Button and icon values of the message box, and its answers, as the callers use them.
enum MsgBoxStyle : qint32 {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : qint32 {
    vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

// Each interactive prompt is one service: the program installs Qt dialogs,
// tests install a responder that answers and records them.
class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    virtual qint32 MsgBox(const QString& prompt, qint32 style, const QString& title) = 0;
};

class IInputBoxService {
public:
    virtual ~IInputBoxService() = default;
    // Returns false when the user cancelled.
    virtual bool InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                          QString& answer) = 0;
};

struct FileDialogRequest {
    QString title;
    QString filter;        // Qt filter text: "Session Files (*.sv4);;All Files (*)"
    QString initialFolder;
    QString fileName;      // proposed name (save) or preselected file (open)
    QString defaultSuffix; // appended on save when the user typed none
    bool multiSelect = false;
    // The filter shown first, counting from 1 in the filter text's order (0: the first).
    qint32 filterIndex = 0;
    // Show each filter's text without its trailing "(patterns)" group (the texts
    // carry their own pattern list for the user).
    bool hideFilterPatterns = false;
    // On save, the suffix follows the filter in use (its first pattern's type);
    // a filter that names no single type keeps defaultSuffix.
    bool suffixFromFilter = false;
    // On save, the name written ends in the dialog's type, so that the dialog
    // that opens files of that type lists it (see SavedFileName).
    bool nameEndsInType = false;
};

// The suffix a saved name without one gets: with suffixFromFilter, the type of
// the first pattern of the filter at index (counting from 1) when it names one
// ("*.png" gives "png", "*" none); otherwise, or failing that, defaultSuffix.
QString SaveSuffixFor(const FileDialogRequest& request, qint32 filterIndex);

// The name a save writes for the path chosen, given the dialog's type (no dot;
// none: the path as it is). A name without a type gets the dialog's type. With
// nameEndsInType, a name whose type is another (blanks typed after the type,
// "lot 3.5", "'lot .sv4'") and which no file has already gets the dialog's
// type too: blanks after a name that then ends in the type are dropped, any
// other name gets the type added; case does not count. A path that ends in
// "/" is a folder and stays as it is. The save dialog asks about the name this
// gives, and the save service hands back this name, so both agree.
QString SavedFileName(const QString& path, const QString& suffix, bool nameEndsInType);

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // Empty when cancelled. chosenFilter receives the filter in use when the
    // dialog closed, counting from 1 as FileDialogRequest::filterIndex does.
    virtual QStringList OpenFiles(const FileDialogRequest& request, qint32& chosenFilter) = 0;
    virtual QString SaveFile(const FileDialogRequest& request, qint32& chosenFilter) = 0;
};

// Opening a file or address with the desktop's default program.
class IDesktopService {
public:
    virtual ~IDesktopService() = default;
    virtual bool OpenWithDefaultProgram(const QString& pathOrUrl) = 0;
};

void SetMessageBoxService(std::shared_ptr<IMessageBoxService> service);
void SetInputBoxService(std::shared_ptr<IInputBoxService> service);
void SetFileDialogService(std::shared_ptr<IFileDialogService> service);
void SetDesktopService(std::shared_ptr<IDesktopService> service);

// An empty title means the program's default message-box title.
qint32 MsgBox(const QString& prompt, qint32 style = vbOKOnly, const QString& title = QString());
bool InputBox(const QString& prompt, const QString& title, const QString& defaultText, QString& answer);
// chosenFilter (when given) receives the filter in use when the dialog closed;
// a cancelled dialog leaves the request's own index there.
QStringList ShowOpenFileDialog(const FileDialogRequest& request, qint32* chosenFilter = nullptr);
// The name chosen as SavedFileName gives it: one without a suffix gets the
// request's default suffix, whatever filter was in use.
QString ShowSaveFileDialog(const FileDialogRequest& request, qint32* chosenFilter = nullptr);
bool OpenWithDefaultProgram(const QString& pathOrUrl);

// The title of a message box that names none.
QString DefaultMessageBoxTitle();

} // namespace sorvala
