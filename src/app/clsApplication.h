#pragma once
#include "app/IApplicationWindows.h"

#include <QString>
#include <memory>

namespace sorvala {

class clsApplicationOptions;
class clsDataFileList;
class clsMRUList;

// The one application object. Start creates it before any window; later work
// adds the options, the master lists and the session it owns.
class clsApplication {
public:
    clsApplication();
    ~clsApplication();

    // The start-up sequence after the command line: options, splash, main window.
    // False only when the settings folder cannot be written (the program ends).
    bool Initialise();
    bool Initialising() const { return m_Initialising; }

    void SetWindows(std::shared_ptr<IApplicationWindows> windows) { m_Windows = std::move(windows); }
    IApplicationWindows* Windows() const { return m_Windows.get(); }

    // The user options; created with their defaults on first use, loaded from the
    // settings file by Initialise.
    clsApplicationOptions& Opts();
    // The recent lists; made by Initialise (empty before).
    std::shared_ptr<clsMRUList> MRUListSessions() const { return m_MRUListSessions; }
    std::shared_ptr<clsMRUList> MRUListDataFolders() const { return m_MRUListDataFolders; }

    // The master list of the session's data files; made on first use.
    std::shared_ptr<clsDataFileList> DataFileList();

    QString SessionFileName() const { return m_SessionFileName; }
    void SessionFileName(const QString& value) { m_SessionFileName = value; }
    bool SessionFileExists() const { return m_SessionFileExists; }
    void SessionFileExists(bool value) { m_SessionFileExists = value; }
    bool Session_Dirty() const { return m_SessionDirty; }
    void Session_Dirty(bool value);

    // The window title from the session state.
    QString ApplicationTitle() const;
    void UpdateApplicationTitle();

private:
    bool SetupObjects();
    void ReleaseObjects();

    std::shared_ptr<IApplicationWindows> m_Windows;
    std::unique_ptr<clsApplicationOptions> m_Options;
    std::shared_ptr<clsMRUList> m_MRUListDataFolders;
    std::shared_ptr<clsMRUList> m_MRUListSessions;
    std::shared_ptr<clsDataFileList> m_DataFileList;
    bool m_Initialising = false;
    QString m_SessionFileName;
    bool m_SessionFileExists = false;
    bool m_SessionDirty = false;
};

// The process-wide application object; created on first use.
clsApplication& App();
// Releases the application object (the next App() creates a fresh one).
void ReleaseApp();

} // namespace sorvala
