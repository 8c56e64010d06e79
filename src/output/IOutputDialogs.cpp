/*
 * Keeps one registered output-dialogs implementation in a function-local static shared pointer and
 * forwards the free GetImageType to it.
 */
#include "output/IOutputDialogs.h"

namespace sorvala {

namespace {
std::shared_ptr<IOutputDialogs>& RegisteredOutputDialogs()
{
    static std::shared_ptr<IOutputDialogs> dialogs;
    return dialogs;
}
} // namespace

IOutputDialogs* OutputDialogs()
{
    return RegisteredOutputDialogs().get();
}

void SetOutputDialogs(std::shared_ptr<IOutputDialogs> dialogs)
{
    // Registering replaces the previous implementation, and passing null unregisters it.
    RegisteredOutputDialogs() = std::move(dialogs);
}

bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave)
{
    IOutputDialogs* dialogs = OutputDialogs();
    // Without a registered implementation, nothing is called and the answer is false.
    return dialogs && dialogs->GetImageType(fileType, resolution, quality, openAfterSave);
}

} // namespace sorvala
