/*
 * Runs queued non-input events, and does nothing at all before the application object exists.
 */
#include "platform/modPendingMessages.h"

#include <QCoreApplication>

namespace sorvala {

void LetPendingMessagesRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace sorvala
