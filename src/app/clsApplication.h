#pragma once
#include "app/IApplicationWindows.h"

#include <QString>
#include <memory>

namespace sorvala {

// The one application object. Start creates it before any window; later work
// adds the options, the master lists and the session it owns.
class clsApplication {
public:
    clsApplication();
    ~clsApplication();

    // The start-up sequence after the command line: splash, main window.
    bool Initialise();
    bool Initialising() const { return m_Initialising; }

    void SetWindows(std::shared_ptr<IApplicationWindows> windows) { m_Windows = std::move(windows); }
    IApplicationWindows* Windows() const { return m_Windows.get(); }

    bool Startup_ShowSplash() const { return m_ShowSplash; }
    void Startup_ShowSplash(bool value) { m_ShowSplash = value; }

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
    std::shared_ptr<IApplicationWindows> m_Windows;
    bool m_Initialising = false;
    bool m_ShowSplash = true;
    QString m_SessionFileName;
    bool m_SessionFileExists = false;
    bool m_SessionDirty = false;
};

// The process-wide application object; created on first use.
clsApplication& App();
// Releases the application object (the next App() creates a fresh one).
void ReleaseApp();

} // namespace sorvala
