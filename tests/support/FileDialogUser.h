#pragma once
// A user at the program's real file dialogs (the dialog services installed by
// InstallWidgetDialogServices), for tests in any folder: the dialog's listing,
// its type box, and a user who types a name and presses Enter.
#include "platform/modDialogServicesWidgets.h"
#include "support/OtherUser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace sorvala::test {

// The names the dialog's detail view lists, once its folder has loaded.
inline QStringList listedNames(QFileDialog& dialog, qsizetype expectedAtLeast)
{
    QAbstractItemView* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (!view || !view->model())
        return {};
    QStringList names;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            names.clear();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names << view->model()->index(row, 0, root).data().toString();
            return names.size() >= expectedAtLeast;
        },
        60000));
    names.sort();
    return names;
}

// Picks the filter in the dialog's type box as a user does.
inline void chooseFilter(QFileDialog& dialog, int index)
{
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->currentText());
}

// While it lives, records each message box the toolkit shows by itself (not
// one the program asks through its service: the runner marks those) at the
// moment it shows, and closes it with No once the box's own event loop runs.
// It acts on the show itself, so no box is missed or seen twice however long
// the machine takes.
class ToolkitBoxCloser : public QObject {
public:
    // The dynamic property that marks a box as the program's own.
    static constexpr const char* kProgramBox = "sorvalaTestProgramBox";

    explicit ToolkitBoxCloser(QStringList& boxes) : m_boxes(boxes) { qApp->installEventFilter(this); }
    ~ToolkitBoxCloser() override { qApp->removeEventFilter(this); }
    ToolkitBoxCloser(const ToolkitBoxCloser&) = delete;
    ToolkitBoxCloser& operator=(const ToolkitBoxCloser&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || box->property(kProgramBox).toBool() || box->property(kSeen).toBool())
            return false;
        box->setProperty(kSeen, true);
        m_boxes << QStringLiteral("[toolkit] ") + box->text();
        // Queued: the show happens before the box's modal loop starts, and the
        // answer is given inside that loop, as a user's click would be.
        QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::No); }, Qt::QueuedConnection);
        return false;
    }

private:
    static constexpr const char* kSeen = "sorvalaTestToolkitBoxSeen";
    QStringList& m_boxes;
};

// A user at the real dialog: types the text into its name field and presses
// Enter. The message boxes it asks through the program's service are answered
// from a queue (Yes or OK when it runs out) and recorded; a box the toolkit
// would show by itself is recorded as such and closed with No. A dialog still
// open after Enter is cancelled. Message boxes shown after the dialog (by the
// program, on what it chose) are recorded and answered the same way.
struct TypingUser {
    QString text;
    int filter = -1; // the type chosen first, by its position in the type box (-1: as offered)
    QList<QMessageBox::StandardButton> answers;
    QStringList boxes;
    bool focused = false;
    // Whether the dialog's accept button could be pressed once the text was
    // typed, and whether the dialog was still open after Enter.
    bool acceptEnabled = false;
    bool stillOpen = false;
    // The dialog's folder after Enter.
    QString folderAfter;
    // Another user presses Enter (the dialog's checks run with that user's
    // rights); 0: this process's own user.
    uid_t asUser = 0;
    bool otherUserRefused = false;
    // Called with each message box before it is answered.
    std::function<void(QMessageBox&)> seeBox;

    void Install()
    {
        SetModalRunner([this](QDialog& d) -> int {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                box->setProperty(ToolkitBoxCloser::kProgramBox, true);
                boxes << box->text();
                if (seeBox)
                    seeBox(*box);
                QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
                if (!box->button(answer))
                    answer = QMessageBox::Ok;
                box->button(answer)->click();
                return box->result();
            }
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            QApplication::setActiveWindow(dialog);
            listedNames(*dialog, 1);
            if (filter >= 0)
                chooseFilter(*dialog, filter);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return int(QDialog::Rejected);
            edit->setFocus();
            focused = edit->hasFocus();
            edit->setText(text);
            const ToolkitBoxCloser toolkitBoxes(boxes);
            if (asUser != 0 && !ActAsUser(asUser)) {
                otherUserRefused = true;
                return int(QDialog::Rejected);
            }
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
                const QPushButton* accept =
                    buttons->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                    : QDialogButtonBox::Save);
                acceptEnabled = accept && accept->isEnabled();
            }
            QTest::keyClick(edit, Qt::Key_Return);
            if (asUser != 0)
                EXPECT_TRUE(ActAsRootAgain());
            stillOpen = dialog->isVisible();
            folderAfter = dialog->directory().absolutePath();
            if (dialog->isVisible())
                dialog->reject();
            return dialog->result();
        });
    }
};

} // namespace sorvala::test
