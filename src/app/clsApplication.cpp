#include "app/clsApplication.h"

#include "app/modGlobals.h"
#include "foundation/MlStringModule.h"
#include "platform/modPendingMessages.h"

#include <QGuiApplication>

namespace sorvala {

namespace {
std::unique_ptr<clsApplication>& appObject()
{
    static std::unique_ptr<clsApplication> a;
    return a;
}

// Path separators of both systems: sessions written elsewhere hold "\" paths.
QString fileNamePart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}
} // namespace

clsApplication& App()
{
    if (!appObject())
        appObject() = std::make_unique<clsApplication>();
    return *appObject();
}

void ReleaseApp()
{
    appObject().reset();
}

clsApplication::clsApplication() = default;
clsApplication::~clsApplication() = default;

bool clsApplication::Initialise()
{
    m_Initialising = true;
    QGuiApplication::setApplicationDisplayName(GetProductTitle() + QLatin1Char(' ') + GetVersionText());
    SetSplashStatus(QStringLiteral("Initialising System..."));
    if (m_Windows && m_ShowSplash)
        m_Windows->SplashShow();
    SetSplashStatus(QStringLiteral("Detecting Computer Settings..."));
    SetSplashStatus(QStringLiteral("Loading Main Form..."));
    if (m_Windows)
        m_Windows->MainWindowInit();
    LetPendingMessagesRun();
    SetSplashStatus(QStringLiteral("Setting up Main Form..."));
    if (m_Windows)
        m_Windows->MainWindowShow();
    UpdateApplicationTitle();
    LetPendingMessagesRun();
    if (m_Windows)
        m_Windows->SplashClose();
    m_Initialising = false;
    return true;
}

void clsApplication::Session_Dirty(bool value)
{
    m_SessionDirty = value;
    UpdateApplicationTitle();
}

QString clsApplication::ApplicationTitle() const
{
    QString title = GetLangString(117, "Velmora Technology") + QStringLiteral(" - ") + GetLangString(2077, "Sorvala v4");
    if (!m_SessionFileName.isEmpty() && m_SessionFileExists)
        title += QStringLiteral(" - [") + fileNamePart(m_SessionFileName) + QLatin1Char(']');
    if (m_SessionDirty)
        title += QStringLiteral(" *");
    return title;
}

void clsApplication::UpdateApplicationTitle()
{
    const QString title = ApplicationTitle();
    if (m_Windows)
        m_Windows->SetMainWindowCaption(title);
}

} // namespace sorvala
