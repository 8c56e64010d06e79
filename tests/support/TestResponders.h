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
    void ExpectOpen(const QStringList& files) { m_Opens.append(files); }
    void ExpectSave(const QString& file) { m_Saves.append(file); }
    bool InputBox(const QString& prompt, const QString& title, const QString& defaultText, QString& answer) override;
    QStringList OpenFiles(const FileDialogRequest& request) override;
    QString SaveFile(const FileDialogRequest& request) override;
    QList<FileDialogRequest> Requests;

private:
    QList<QPair<QString, bool>> m_Inputs;
    QList<QStringList> m_Opens;
    QStringList m_Saves;
};

// Installs the strict defaults: every box or dialog without an expectation fails.
void InstallStrictResponders();

} // namespace sorvala::test
