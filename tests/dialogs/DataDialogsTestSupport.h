#pragma once
// The modal runner for the data dialogs: each opening hands the dialog to the
// test's script, which presses its controls as a user would.
#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <gtest/gtest.h>

#include <functional>

namespace sorvala::test::datadialogs {

class ModalScript {
public:
    ModalScript()
    {
        SetModalRunner([this](QDialog& dialog) {
            ++opened;
            names << dialog.objectName();
            if (script)
                script(dialog);
            else
                ADD_FAILURE() << "no script for " << dialog.objectName().toStdString();
            // The script closes the dialog; what it left is the dialog's answer.
            return dialog.result();
        });
    }
    ~ModalScript() { SetModalRunner({}); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    std::function<void(QDialog&)> script;
    int opened = 0;
    QStringList names;
};

inline void Press(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
}

// Shows the dialog, lets it lay out and saves its picture under the test output.
inline void SavePicture(QWidget& dialog, const QString& name)
{
    dialog.show();
    QApplication::processEvents();
    const QString out = TestOutputDir();
    ASSERT_TRUE(QDir().mkpath(out));
    const QString file = out + QStringLiteral("/") + name + QStringLiteral(".png");
    EXPECT_TRUE(dialog.grab().save(file)) << file.toStdString();
}

struct Language {
    qint32 id;
    const char* suffix;
};
inline constexpr Language kLanguages[] = {{9, "en"}, {1031, "de"}, {1036, "fr"}, {3082, "es"}};

} // namespace sorvala::test::datadialogs
