/*
 * Replaces the program's dialog services with responders that answer from queued expectations,
 * record what was asked and fail the running gtest test on anything unexpected.
 * InstallStrictResponders installs responders with empty queues, so every box fails until a test
 * queues an answer. ScopedMessageBoxResponder installs its own message responder and, when it
 * ends, installs a fresh empty one in its place.
 */
#include "support/TestResponders.h"

#include <gtest/gtest.h>

namespace sorvala::test {

qint32 MessageBoxResponder::MsgBox(const QString& prompt, qint32 style, const QString& title)
{
    // Each box is recorded before matching, unexpected ones too.
    m_Shown.append({prompt, style, title});
    // The first queued fragment found anywhere in the prompt wins and is used up. With ("Delete",
    // vbYes) queued before ("Delete all", vbNo), the prompt "Delete all files?" gets vbYes.
    for (qsizetype i = 0; i < m_Queue.size(); ++i) {
        if (prompt.contains(m_Queue[i].first)) {
            const qint32 answer = m_Queue[i].second;
            m_Queue.removeAt(i);
            return answer;
        }
    }
    ADD_FAILURE() << "Unexpected message box: " << prompt.toStdString();
    // After the failure the code under test gets vbCancel and so takes its cancel path.
    return vbCancel;
}

ScopedMessageBoxResponder::ScopedMessageBoxResponder()
    : m_Responder(std::make_shared<MessageBoxResponder>())
{
    SetMessageBoxService(m_Responder);
}

ScopedMessageBoxResponder::~ScopedMessageBoxResponder()
{
    // A fresh strict responder is installed, not the one that was there before this scope.
    SetMessageBoxService(std::make_shared<MessageBoxResponder>());
}

bool DialogResponder::InputBox(const QString& prompt, const QString&, const QString&, QString& answer)
{
    if (m_Inputs.isEmpty()) {
        ADD_FAILURE() << "Unexpected input box: " << prompt.toStdString();
        answer.clear();
        return false;
    }
    const auto next = m_Inputs.takeFirst();
    // A false flag stands for a cancelled box: the answer is cleared and false returned.
    answer = next.second ? next.first : QString();
    return next.second;
}

QStringList DialogResponder::OpenFiles(const FileDialogRequest& request, qint32& chosenFilter)
{
    Requests.append(request);
    if (m_Opens.isEmpty()) {
        ADD_FAILURE() << "Unexpected open dialog: " << request.title.toStdString();
        return {};
    }
    const auto next = m_Opens.takeFirst();
    // A queued filter of 0 leaves chosenFilter as the caller set it.
    if (next.second > 0)
        chosenFilter = next.second;
    return next.first;
}

QString DialogResponder::SaveFile(const FileDialogRequest& request, qint32& chosenFilter)
{
    Requests.append(request);
    if (m_Saves.isEmpty()) {
        ADD_FAILURE() << "Unexpected save dialog: " << request.title.toStdString();
        return {};
    }
    const auto next = m_Saves.takeFirst();
    if (next.second > 0)
        chosenFilter = next.second;
    return next.first;
}

bool DesktopResponder::OpenWithDefaultProgram(const QString& pathOrUrl)
{
    Opened.append(pathOrUrl);
    for (qsizetype i = 0; i < m_Queue.size(); ++i) {
        // Unlike message boxes, a desktop open must match the queued path exactly.
        if (m_Queue[i].first == pathOrUrl) {
            const bool accepted = m_Queue[i].second;
            m_Queue.removeAt(i);
            return accepted;
        }
    }
    ADD_FAILURE() << "Unexpected open with the desktop's program: " << pathOrUrl.toStdString();
    return false;
}

void InstallStrictResponders()
{
    SetMessageBoxService(std::make_shared<MessageBoxResponder>());
    auto dialogs = std::make_shared<DialogResponder>();
    SetInputBoxService(dialogs);
    SetFileDialogService(dialogs);
    SetDesktopService(std::make_shared<DesktopResponder>());
}

} // namespace sorvala::test
