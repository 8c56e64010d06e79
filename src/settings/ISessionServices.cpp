#include "settings/ISessionServices.h"

#include <QtGlobal>

namespace sorvala {

namespace {
// Constant-initialised, so a provider registered while the library loads is never
// overwritten.
SessionServicesProvider gProvider = nullptr;
SessionServicesExist gExist = nullptr;
} // namespace

void SetSessionServicesProvider(SessionServicesProvider provider, SessionServicesExist exist)
{
    gProvider = provider;
    gExist = exist;
}

ISessionServices& Services()
{
    if (!gProvider)
        qFatal("No session services are registered");
    return gProvider();
}

bool ServicesExist()
{
    return gExist && gExist();
}

} // namespace sorvala
