#include "platform/modDialogServicesWidgets.h"

#include "platform/modDialogServices.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace sorvala {

namespace {

ModalRunner& modalRunner()
{
    static ModalRunner r;
    return r;
}

ModalRunner& defaultModalRunner()
{
    static ModalRunner r;
    return r;
}

class QtMessageBoxService : public IMessageBoxService {
public:
    qint32 MsgBox(const QString& prompt, qint32 style, const QString& title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        // Prompts carry names from data files and paths: never markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(prompt);
        switch (style & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct Button { QMessageBox::StandardButton qt; qint32 answer; };
        QList<Button> buttons;
        switch (style & 7) {
        case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbAbortRetryIgnore:
            buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
            break;
        case vbYesNoCancel:
            buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
        case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
        default: buttons = {{QMessageBox::Ok, vbOK}}; break;
        }
        QStandardButtons all;
        for (const Button& b : buttons)
            all |= b.qt;
        box.setStandardButtons(all);
        // The buttons speak the user's language where the program's tables
        // hold their words; the others keep the toolkit's.
        struct Caption { QMessageBox::StandardButton qt; qint32 id; const char* english; bool accessKey; };
        const Caption captions[] = {{QMessageBox::Ok, 180, "OK", false},
                                    {QMessageBox::Cancel, 56, "Cancel", false},
                                    {QMessageBox::Yes, 2281, "Yes", true},
                                    {QMessageBox::No, 358, "No", true}};
        for (const Caption& caption : captions) {
            QAbstractButton* button = box.button(caption.qt);
            if (!button)
                continue;
            // Yes and No keep their first letter as the access key.
            const QString text = GetLangString(caption.id, QString::fromLatin1(caption.english));
            button->setText(caption.accessKey ? QStringLiteral("&") + text : text);
        }
        const int defaultIndex = (style & 0x300) >> 8;
        if (defaultIndex < buttons.size())
            box.setDefaultButton(buttons[defaultIndex].qt);
        const auto pressed = static_cast<QMessageBox::StandardButton>(RunModal(box));
        for (const Button& b : buttons)
            if (b.qt == pressed)
                return b.answer;
        // Closed with Escape or the close box: cancel where there is one.
        for (const Button& b : buttons)
            if (b.answer == vbCancel)
                return vbCancel;
        return buttons.last().answer;
    }

private:
    using QStandardButtons = QMessageBox::StandardButtons;
};

// The width a window's title bar needs to show its title whole. The window
// manager draws the title in its own font, which the program cannot ask for:
// the title is measured bold in the widest of the window's font, the toolkit's
// title-bar font and the system's title font, with a fifth more for a title
// font larger than these. Beside it go the window's icon and up to four
// caption buttons, each about as wide as the bar (a line and 4 px above and
// below it) is high, and the bar's ends. Never wider than the screen.
int TitleBarWidth(const QWidget& window)
{
    int text = 0;
    int line = 0;
    for (QFont font : {window.font(), QApplication::font("QMdiSubWindowTitleBar"),
                       QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
        font.setBold(true);
        const QFontMetrics fm(font);
        text = std::max(text, fm.horizontalAdvance(window.windowTitle()));
        line = std::max(line, fm.height());
    }
    const int width = text + text / 5 + 5 * (line + 8) + 16;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return width;
    // The window manager's frame takes a little of the screen's width.
    return std::min(width, screen->availableGeometry().width() - 32);
}

class QtInputBoxService : public IInputBoxService {
public:
    bool InputBox(const QString& prompt, const QString& title, const QString& defaultText, QString& answer) override
    {
        QInputDialog dlg(QApplication::activeWindow());
        dlg.setWindowTitle(title);
        dlg.setLabelText(prompt);
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setTextValue(defaultText);
        dlg.setOkButtonText(GetLangString(180, QStringLiteral("OK")));
        dlg.setCancelButtonText(GetLangString(56, QStringLiteral("Cancel")));
        // The box is narrow for a short prompt; its title bar still reads
        // whole. The box sizes itself to its layout, so the text field takes
        // the width.
        if (auto* edit = dlg.findChild<QLineEdit*>()) {
            const QMargins margins = dlg.layout() ? dlg.layout()->contentsMargins() : QMargins();
            edit->setMinimumWidth(std::max(edit->minimumWidth(), TitleBarWidth(dlg) - margins.left() - margins.right()));
        }
        // Prompts carry names from data files and paths: never markup.
        for (QLabel* label : dlg.findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        const bool ok = RunModal(dlg) == QDialog::Accepted;
        answer = ok ? dlg.textValue() : QString();
        return ok;
    }
};

// The dialogs belong to the main window when there is one, else to the active window.
QWidget* dialogOwner()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->objectName() == QLatin1String("frmMain") && w->isVisible())
            return w;
    }
    return QApplication::activeWindow();
}

// The toolkit's own dialog reads double quotes in its name field as a list of
// names ("a" "b") and takes the first of them, or the list view's file that
// first name matches: "Lot "A" 100%.sv4" would become "A.sv4", with any folder
// typed in front dropped. Quotes are valid in file names, so a name typed with
// quotes is taken whole: resolved against the dialog's folder (a path typed in
// full stays as typed), given the dialog's type when it has none, and asked
// about before it replaces a file of that very name. Other readings come first:
// - a text of quotes and blanks only ("", " ", blanks alone) names no file and
//   is refused as the toolkit refuses an empty name: the accept button is
//   greyed and Enter does nothing (an open takes a file whose name it is);
// - a text wholly in one pair of quotes (blanks around them aside), as a file
//   manager's "copy as path" or a shell gives a name, is the name inside them,
//   unless a file has the whole text as its name;
// - a list of quoted names ("a.tzb" "b.tzb", as the dialog writes a selection)
//   that no file has as its whole name is each of its names where several files
//   are taken, and names every one that is not there; where one name is asked,
//   it is refused with a message.
// A folder typed in front of the name (up to the last "/" outside quotes; the
// dialog keeps a folder typed and entered in its name field, so the next name
// comes after it) changes none of these: the name after it is read as that
// name typed alone, in that folder ("dir/\"\"" is refused as "\"\"" is, and
// "dir/\"a.tzb\" \"b.tzb\"" is a list of names in dir, where the toolkit would
// drop the folder and look in its own).
// An open takes a name that is there but cannot be looked at (in a folder that
// may not be entered, or a link that leads to itself), with quotes or without,
// so that the open that follows says why it cannot be read. A save asks about,
// and hands back, the name SavedFileName gives.
class TypedNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Once the modes are set (the accept button is made anew with the mode):
    // the accept button follows the readings above, where the toolkit's own
    // check reads a name with quotes as a list and finds no file it cannot
    // look at.
    void TakeQuotedNamesWhole()
    {
        auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        m_Accept = box ? box->button(acceptMode() == AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save)
                       : nullptr;
        if (m_Accept)
            m_Accept->installEventFilter(this);
        if (QLineEdit* edit = nameEdit())
            connect(edit, &QLineEdit::textChanged, this, [this] { ReviewAcceptButton(); });
    }

    // On save, the name written always ends in the dialog's type.
    void NameEndsInType(bool on) { m_NameEndsInType = on; }

    // The files chosen: the name as typed where it was taken whole, else the
    // dialog's own choice.
    QStringList ChosenFiles() const { return m_TakenWhole ? m_Chosen : selectedFiles(); }

    void accept() override
    {
        QLineEdit* edit = nameEdit();
        const QString typedText = edit ? edit->text() : QString();
        if (NamesNothing(typedText))
            return;
        const bool wholeNamesAFile = NamesAFile(TypedPath(typedText));
        // The name after a folder typed in front is read as if typed alone.
        const auto [folder, nameText] = wholeNamesAFile ? FolderAndName{{}, typedText} : SplitFolder(typedText);
        const QString inside = wholeNamesAFile ? QString() : InsideOnePair(nameText);
        const bool unquoted = !inside.isEmpty();
        if (!unquoted && !typedText.contains(u'"')) {
            const QString path = TypedPath(typedText);
            if (acceptMode() == AcceptOpen && !typedText.isEmpty() && CannotBeLookedAt(path)) {
                TakeChosen({path});
                return;
            }
            // The toolkit looks for a folder typed without its path in the
            // program's working folder, not the dialog's, and would save
            // "sub.sv4" beside the folder "sub", or "sub/.sv4" in it: the
            // folder is entered, as one typed in full is.
            if (acceptMode() == AcceptSave && !typedText.isEmpty() && QDir::isRelativePath(typedText)
                && !typedText.startsWith(u'~') && QFileInfo(path).isDir()) {
                OpenFolder(QFileInfo(path));
                return;
            }
            const bool namedSave = acceptMode() == AcceptSave && !typedText.isEmpty();
            const QString written = namedSave ? SavedFileName(path, defaultSuffix(), m_NameEndsInType) : QString();
            if (namedSave && RefusedAsHidden(typedText, written))
                return;
            // The toolkit's own, unless the name it would write is not the
            // one written.
            if (!namedSave || written == SavedFileName(path, defaultSuffix(), false)) {
                QFileDialog::accept();
                return;
            }
        }
        const QString text = unquoted ? inside : nameText;
        if (!unquoted && !wholeNamesAFile && IsQuotedList(text)) {
            if (fileMode() == ExistingFiles) {
                AcceptList(folder, text);
                return;
            }
            MsgBox(typedText.trimmed() + u'\n'
                       + GetLangString(6220, QStringLiteral("Only one file name can be given here. Please type a "
                                                            "single name.")),
                   vbOKOnly | vbExclamation, windowTitle());
            return;
        }
        const QString path = TypedPath(folder + text);
        const QFileInfo typed(path);
        if (typed.isDir()) {
            OpenFolder(typed);
            return;
        }
        QString chosen = path;
        if (acceptMode() == AcceptSave) {
            // The name the service hands back, so that the question below is
            // about the file that will be written.
            chosen = SavedFileName(path, defaultSuffix(), m_NameEndsInType);
            const QFileInfo target(chosen);
            if (target.isDir()) {
                OpenFolder(target);
                return;
            }
            if (RefusedAsHidden(typedText, chosen))
                return;
            if (target.exists() && !testOption(DontConfirmOverwrite)) {
                const QString question =
                    QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName());
                if (MsgBox(question, vbYesNo | vbExclamation | vbDefaultButton2, windowTitle()) != vbYes)
                    return;
            }
        } else if (!typed.exists() && NameIsAbsent(path)) {
            ShowNotFound(typed.fileName());
            return;
        }
        TakeChosen({chosen});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_Accept && event->type() == QEvent::EnabledChange)
            ReviewAcceptButton();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // A name that begins with a dot makes a hidden file, which the dialogs
    // do not list (".sv4" or ".png" alone would be such a file, its name
    // nothing but the type): every save refuses it with a message.
    bool RefusedAsHidden(const QString& typedText, const QString& chosen)
    {
        const QFileInfo target(chosen);
        if (!target.fileName().startsWith(u'.') || target.isDir())
            return false;
        MsgBox(typedText.trimmed() + u'\n'
                   + GetLangString(6290, QStringLiteral("A name that begins with a dot makes a hidden file, which the "
                                                        "program's file lists do not show. Please type another name.")),
               vbOKOnly | vbExclamation, windowTitle());
        return true;
    }

    // The typed text as one name in the dialog's folder; "~/" is the home
    // folder unless the folder holds an entry of that name, as the dialog
    // reads a name without quotes.
    QString TypedPath(const QString& text) const
    {
        const QString inFolder = directory().absoluteFilePath(text);
        if ((text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) && !QFileInfo::exists(inFolder))
            return QDir::homePath() + text.mid(1);
        return inFolder;
    }

    struct FolderAndName {
        QString folder; // "" or ending in "/"
        QString name;
    };

    // The folder typed in front of the name: up to and including the last "/"
    // that stands outside quotes (a "/" inside them belongs to a name of a
    // list, or to a path typed wholly in quotes).
    static FolderAndName SplitFolder(const QString& text)
    {
        qsizetype cut = -1;
        bool quoted = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'"')
                quoted = !quoted;
            else if (text.at(i) == u'/' && !quoted)
                cut = i;
        }
        return {text.left(cut + 1), text.mid(cut + 1)};
    }

    // A name of quotes and blanks only, with at least one of them, typed alone,
    // after a folder, or as the name inside one pair of quotes: no name at all,
    // unless an open finds a file of that very text. An empty text is the
    // toolkit's own (its Open enters a folder chosen in the list), and so is a
    // folder typed without a name after it (entered).
    bool NamesNothing(const QString& text) const
    {
        if (text.isEmpty())
            return false;
        const QString inside = InsideOnePair(text);
        const QString name = SplitFolder(inside.isEmpty() ? text : inside).name;
        if (name.isEmpty())
            return false;
        for (const QChar c : name)
            if (c != u'"' && !c.isSpace())
                return false;
        return acceptMode() == AcceptSave || !QFileInfo::exists(TypedPath(text));
    }

    // A name that is there, but whose file the dialog cannot look at (the
    // toolkit sees no file there).
    static bool CannotBeLookedAt(const QString& path) { return !QFileInfo::exists(path) && !NameIsAbsent(path); }

    // The name inside a text wholly in one pair of quotes, blanks around them
    // aside; "" for any other text.
    static QString InsideOnePair(const QString& text)
    {
        const QString trimmed = text.trimmed();
        if (trimmed.size() < 3 || !trimmed.startsWith(u'"') || !trimmed.endsWith(u'"') || trimmed.count(u'"') != 2)
            return QString();
        return trimmed.mid(1, trimmed.size() - 2);
    }

    // A file has the path as its name; in a save dialog, also the name the
    // path becomes with the dialog's type added.
    bool NamesAFile(const QString& path) const
    {
        if (QFileInfo::exists(path))
            return true;
        return acceptMode() == AcceptSave && !defaultSuffix().isEmpty() && QFileInfo(path).suffix().isEmpty()
               && QFileInfo::exists(path + u'.' + defaultSuffix());
    }

    // "a" "b": quoted names with nothing but blanks between and around them.
    static bool IsQuotedList(const QString& text)
    {
        const QStringList parts = text.split(u'"');
        if (parts.size() < 3 || parts.size() % 2 == 0)
            return false;
        for (qsizetype i = 0; i < parts.size(); i += 2)
            if (!parts.at(i).trimmed().isEmpty())
                return false;
        return true;
    }

    // The files of a list of quoted names in the folder typed in front of it
    // (none: the dialog's), each once, in the order typed. A name that is not
    // there (or is blank) is named, every one of them, with that folder, and
    // nothing is chosen; a folder among them is entered, as the toolkit does.
    void AcceptList(const QString& folder, const QString& text)
    {
        QStringList chosen;
        QSet<QString> seen;
        QStringList missing;
        const QStringList parts = text.split(u'"');
        for (qsizetype i = 1; i < parts.size(); i += 2) {
            const QString& name = parts.at(i);
            const QString path = TypedPath(folder + name);
            if (name.trimmed().isEmpty() || (!QFileInfo::exists(path) && NameIsAbsent(path))) {
                missing << folder + u'"' + name + u'"';
                continue;
            }
            if (!seen.contains(path)) {
                seen.insert(path);
                chosen << path;
            }
        }
        if (!missing.isEmpty()) {
            ShowNotFound(missing.join(u'\n'));
            return;
        }
        for (const QString& path : std::as_const(chosen)) {
            const QFileInfo info(path);
            if (info.isDir()) {
                OpenFolder(info);
                return;
            }
        }
        TakeChosen(chosen);
    }

    // The toolkit's own words for a name that is not there.
    void ShowNotFound(const QString& names)
    {
        MsgBox(QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(names),
               vbOKOnly | vbExclamation, windowTitle());
    }

    void TakeChosen(const QStringList& chosen)
    {
        m_Chosen = chosen;
        m_TakenWhole = true;
        QDialog::accept();
    }

    void OpenFolder(const QFileInfo& folder)
    {
        setDirectory(folder.absoluteFilePath());
        if (QLineEdit* edit = nameEdit())
            edit->clear();
    }

    // Greys the accept button for a text that names nothing; makes it usable
    // where the toolkit greyed it for a name with quotes, or, in an open, for a
    // name that is there though its list shows no such file (a pipe, a file it
    // cannot look at).
    void ReviewAcceptButton()
    {
        if (!m_Accept)
            return;
        const QLineEdit* edit = nameEdit();
        const QString text = edit ? edit->text() : QString();
        if (NamesNothing(text)) {
            if (m_Accept->isEnabled())
                m_Accept->setEnabled(false);
            return;
        }
        if (m_Accept->isEnabled() || !m_Accept->testAttribute(Qt::WA_ForceDisabled) || text.trimmed().isEmpty())
            return;
        if (text.contains(u'"') || (acceptMode() == AcceptOpen && !NameIsAbsent(TypedPath(text))))
            m_Accept->setEnabled(true);
    }

    QPointer<QPushButton> m_Accept;
    QStringList m_Chosen;
    bool m_TakenWhole = false;
    bool m_NameEndsInType = false;
};

void prepareFileDialog(QFileDialog& dlg, const FileDialogRequest& r)
{
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails, r.hideFilterPatterns);
    dlg.setViewMode(QFileDialog::Detail);
    const QStringList filters = dlg.nameFilters();
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
        dlg.selectNameFilter(filters.at(r.filterIndex - 1));
}

qint32 selectedFilterIndex(const QFileDialog& dlg, qint32 fallback)
{
    const QStringList filters = dlg.nameFilters();
    const QString selected = dlg.selectedNameFilter();
    qsizetype at = filters.indexOf(selected);
    // With the patterns hidden the dialog may answer with the shown text only.
    for (qsizetype i = 0; at < 0 && !selected.isEmpty() && i < filters.size(); ++i) {
        if (filters.at(i).startsWith(selected))
            at = i;
    }
    return at >= 0 ? static_cast<qint32>(at + 1) : fallback;
}

class QtFileDialogService : public IFileDialogService {
public:
    QStringList OpenFiles(const FileDialogRequest& r, qint32& chosenFilter) override
    {
        TypedNameFileDialog dlg(dialogOwner(), r.title, r.initialFolder, r.filter);
        prepareFileDialog(dlg, r);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dlg.TakeQuotedNamesWhole();
        if (!r.fileName.isEmpty())
            dlg.selectFile(r.fileName);
        const int result = RunModal(dlg);
        chosenFilter = selectedFilterIndex(dlg, r.filterIndex);
        if (result != QDialog::Accepted)
            return {};
        return dlg.ChosenFiles();
    }

    QString SaveFile(const FileDialogRequest& r, qint32& chosenFilter) override
    {
        TypedNameFileDialog dlg(dialogOwner(), r.title, r.initialFolder, r.filter);
        prepareFileDialog(dlg, r);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.TakeQuotedNamesWhole();
        dlg.NameEndsInType(r.nameEndsInType);
        // The suffix follows the filter, so the overwrite question asks about the
        // name that will be written.
        dlg.setDefaultSuffix(SaveSuffixFor(r, selectedFilterIndex(dlg, r.filterIndex)));
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &r] {
            dlg.setDefaultSuffix(SaveSuffixFor(r, selectedFilterIndex(dlg, r.filterIndex)));
        });
        if (!r.fileName.isEmpty())
            dlg.selectFile(r.fileName);
        const int result = RunModal(dlg);
        chosenFilter = selectedFilterIndex(dlg, r.filterIndex);
        const QStringList chosen = result == QDialog::Accepted ? dlg.ChosenFiles() : QStringList();
        return chosen.isEmpty() ? QString() : chosen.constFirst();
    }
};

class QtDesktopService : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        const QUrl url = QUrl::fromUserInput(pathOrUrl, QString(), QUrl::AssumeLocalFile);
        return QDesktopServices::openUrl(url);
    }
};

} // namespace

void InstallWidgetDialogServices()
{
    SetMessageBoxService(std::make_shared<QtMessageBoxService>());
    SetInputBoxService(std::make_shared<QtInputBoxService>());
    SetFileDialogService(std::make_shared<QtFileDialogService>());
    SetDesktopService(std::make_shared<QtDesktopService>());
}

void SetModalRunner(ModalRunner runner)
{
    modalRunner() = std::move(runner);
}

void SetDefaultModalRunner(ModalRunner runner)
{
    defaultModalRunner() = std::move(runner);
}

int RunModal(QDialog& dialog)
{
    if (const ModalRunner& r = modalRunner())
        return r(dialog);
    if (const ModalRunner& r = defaultModalRunner())
        return r(dialog);
    return dialog.exec();
}

namespace {

PopupRunner& popupRunner()
{
    static PopupRunner runner;
    return runner;
}

PopupRunner& defaultPopupRunner()
{
    static PopupRunner runner;
    return runner;
}

} // namespace

void SetPopupRunner(PopupRunner runner)
{
    popupRunner() = std::move(runner);
}

void SetDefaultPopupRunner(PopupRunner runner)
{
    defaultPopupRunner() = std::move(runner);
}

QAction* PopupMenu(QMenu& menu, const QPoint& globalPos)
{
    if (const PopupRunner& r = popupRunner())
        return r(menu, globalPos);
    if (const PopupRunner& r = defaultPopupRunner())
        return r(menu, globalPos);
    return menu.exec(globalPos);
}

} // namespace sorvala
