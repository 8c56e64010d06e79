#pragma once
// A started program's main window for tests: a fresh application object with the
// program's windows, a program folder of the test's own, dialog and desktop
// responders, and files of named test programs to import.
#include "app/clsApplication.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "import/frmImportFiles.h"
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "mainwindow/MenuActionArray.h"
#include "mainwindow/frmMain.h"
#include "model/DataGroupTestSupport.h"
#include "platform/modDialogServices.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace sorvala::test {

// The main window of a started program; everything it changed is put back at
// the end.
class StartedMainWindow {
public:
    explicit StartedMainWindow(qint32 language = 9) : m_Language(gCurrentLanguageId)
    {
        EXPECT_TRUE(dir.isValid());
        EXPECT_TRUE(programDir.isValid());
        m_InstallFolder = clsApplication::SetInstallDataFolder(ProgramFolder());
        InitLanguageStrings();
        gCurrentLanguageId = language;
        gShearCellFitOrder = 2;
        dialogs = std::make_shared<DialogResponder>();
        desktop = std::make_shared<DesktopResponder>();
        SetInputBoxService(dialogs);
        SetFileDialogService(dialogs);
        SetDesktopService(desktop);
    }
    ~StartedMainWindow()
    {
        App().SetWindows(nullptr);
        windows.reset();
        clsApplication::SetInstallDataFolder(m_InstallFolder);
        InHouseMode = false;
        gLabelEditingActive = false;
        gShearCellFitOrder = 2;
        frmMain::SetAddresses(frmMain::BuildAddresses());
        InstallStrictResponders();
        gCurrentLanguageId = m_Language;
    }
    StartedMainWindow(const StartedMainWindow&) = delete;
    StartedMainWindow& operator=(const StartedMainWindow&) = delete;

    // The program folder (where the manual and the export macros are looked for).
    QString ProgramFolder() const { return programDir.path() + QLatin1Char('/'); }

    // Starts the application object with the program's windows (or those
    // given, which may watch what the program asks of them).
    frmMain* Start(std::shared_ptr<ApplicationWindowsWidgets> given = nullptr)
    {
        windows = given ? std::move(given) : std::make_shared<ApplicationWindowsWidgets>();
        App().SetWindows(windows);
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
        EXPECT_TRUE(App().Initialise());
        return windows->MainWindow();
    }

    // Writes a file of the test program and gives its path.
    QString WriteProgramFile(const QString& name, const QString& program) const
    {
        const QString path = dir.filePath(name + QStringLiteral(".tzb"));
        EXPECT_TRUE(ProgramFile(program, 2).WriteTo(path));
        return path;
    }

    static bool Import(const QStringList& paths)
    {
        auto list = std::make_shared<clsStringList>();
        for (const QString& p : paths)
            list->AddStr(p);
        return App().ImportFiles(list);
    }

    static bool Touch(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1;
    }

    ScopedSettingsFolder settings;
    ScopedTextTables texts;
    QTemporaryDir dir;
    QTemporaryDir programDir;
    std::shared_ptr<DialogResponder> dialogs;
    std::shared_ptr<DesktopResponder> desktop;
    std::shared_ptr<ApplicationWindowsWidgets> windows;

private:
    qint32 m_Language;
    QString m_InstallFolder;
};

inline QAction* Item(frmMain* main, const char* name)
{
    QAction* item = main->MenuItem(QLatin1String(name));
    EXPECT_NE(item, nullptr) << name;
    return item;
}

inline QMenu* Menu(frmMain* main, const char* name)
{
    QAction* item = Item(main, name);
    return item ? item->menu() : nullptr;
}

// File > Import Files over the folder: the session's file of that path (none
// when empty) marked for removal in the dialog's list (its tick clicked), then
// the dialog's OK.
inline void ImportFilesOK(frmMain* main, const QString& folder, const QString& remove)
{
    App().Opts().Import_StartFolder(folder);
    qint32 opened = 0;
    SetModalRunner([&](QDialog& dialog) {
        ++opened;
        auto* form = dynamic_cast<frmImportFiles*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        QSignalSpy scanned(form, &frmImportFiles::ScanFinished);
        form->show();
        if (!form->ScanReady()) {
            EXPECT_TRUE(scanned.wait(60000));
        }
        if (!remove.isEmpty()) {
            const qint32 row = form->grdFilesImport()->FindRowByKey(remove);
            EXPECT_GT(row, 0) << remove.toStdString();
            form->ToggleRowTick(row);
        }
        form->cmdOpenFiles()->click();
        return dialog.result();
    });
    Item(main, "mnuF_ImportFiles")->trigger();
    SetModalRunner({});
    EXPECT_EQ(opened, 1);
}

} // namespace sorvala::test
