#pragma once
#include "platform/modDialogServices.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace sorvala::test {

// Answers message boxes from a queue of (text fragment, answer) and records every
// box shown. A box that no queued fragment matches fails the current test.
class MessageBoxResponder : public IMessageBoxService {
public:
    struct Shown {
        QString prompt;
        qint32 style;
        QString title;
    };

    void Expect(const QString& fragment, qint32 answer) { m_Queue.append({fragment, answer}); }
    qint32 MsgBox(const QString& prompt, qint32 style, const QString& title) override;
    const QList<Shown>& ShownBoxes() const { return m_Shown; }
    qsizetype Pending() const { return m_Queue.size(); }

private:
    QList<QPair<QString, qint32>> m_Queue;
    QList<Shown> m_Shown;
};

// Installs a responder for the life of a scope and restores the strict default after.
class ScopedMessageBoxResponder {
public:
    ScopedMessageBoxResponder();
    ~ScopedMessageBoxResponder();
    MessageBoxResponder& operator*() { return *m_Responder; }
    MessageBoxResponder* operator->() { return m_Responder.get(); }

private:
    std::shared_ptr<MessageBoxResponder> m_Responder;
};

// Input boxes and file dialogs answered from queues; an unexpected one fails the test.
class DialogResponder : public IInputBoxService, public IFileDialogService {
public:
    void ExpectInput(const QString& answer, bool ok = true) { m_Inputs.append({answer, ok}); }
    // chosenFilter: the filter the user ends on (0 keeps the preselected one).
    void ExpectOpen(const QStringList& files, qint32 chosenFilter = 0) { m_Opens.append({files, chosenFilter}); }
    void ExpectSave(const QString& file, qint32 chosenFilter = 0) { m_Saves.append({file, chosenFilter}); }
    bool InputBox(const QString& prompt, const QString& title, const QString& defaultText, QString& answer) override;
    QStringList OpenFiles(const FileDialogRequest& request, qint32& chosenFilter) override;
    QString SaveFile(const FileDialogRequest& request, qint32& chosenFilter) override;
    QList<FileDialogRequest> Requests;

private:
    QList<QPair<QString, bool>> m_Inputs;
    QList<QPair<QStringList, qint32>> m_Opens;
    QList<QPair<QString, qint32>> m_Saves;
};

// Opening files and addresses with the desktop's programs: answered from a queue
// of (path or address, accepted) and recorded; an unexpected open fails the test.
class DesktopResponder : public IDesktopService {
public:
    void ExpectOpen(const QString& pathOrUrl, bool accepted = true) { m_Queue.append({pathOrUrl, accepted}); }
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override;
    QStringList Opened;
    qsizetype Pending() const { return m_Queue.size(); }

private:
    QList<QPair<QString, bool>> m_Queue;
};

// Installs the strict defaults: every box or dialog without an expectation fails.
void InstallStrictResponders();

} // namespace sorvala::test
