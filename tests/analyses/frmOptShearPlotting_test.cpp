// The shear plot options form: its captions from the text tables in the four
// languages, its display methods, and its picture.
#include "analyses/frmOptShearPlotting.h"
#include "foundation/MlStringModule.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(frmOptShearPlotting, CaptionsInEachLanguageAndTheDisplayMethods)
{
    // The text tables stay in place for the whole test, and the language strings are initialised
    // from them before any form is built.
    test::ScopedTextTables texts;
    InitLanguageStrings();
    // Each entry pairs a control's object name with the text id its caption must equal.
    struct Caption {
        const char* control;
        qint32 id;
    };
    const Caption captions[] = {
        {"optPlotOptions0", 1780}, {"optPlotOptions1", 1779}, {"lbl0", 1782},
        {"chkSCShowPreShearPoint", 216}, {"chkSCShowLineFit", 217}, {"chkSCShowMohr1", 219},
        {"chkSCShowMohr2", 218}, {"lbl1", 1781}, {"cmdClose", 157}, {"cmdCancel", 56},
    };
    // Windows language identifiers, each with a short suffix used only to label failures.
    const std::pair<qint32, const char*> languages[] = {{9, "en"}, {1031, "de"}, {1036, "fr"}, {3082, "es"}};
    for (const auto& [language, suffix] : languages) {
        SCOPED_TRACE(suffix);
        // The language is set before the form is constructed, so the captions below are compared
        // with GetLangString under the same language.
        gCurrentLanguageId = language;
        frmOptShearPlotting form;
        EXPECT_EQ(form.windowTitle(), GetLangString(1778, QString()));
        // A non-empty title keeps an id missing from a table from passing as two equal empty
        // strings.
        EXPECT_FALSE(form.windowTitle().isEmpty());
        for (const Caption& caption : captions) {
            SCOPED_TRACE(caption.control);
            QObject* control = form.findChild<QObject*>(QLatin1String(caption.control));
            QString shown;
            // Buttons and labels are read; a control of another type, or none (findChild gives
            // null and the casts stay null), is reported as a failure.
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                shown = button->text();
            else if (auto* label = qobject_cast<QLabel*>(control))
                shown = label->text();
            else
                ADD_FAILURE() << "no captioned control";
            EXPECT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown, GetLangString(caption.id, QString()));
        }
        auto* frame = form.findChild<QGroupBox*>(QStringLiteral("fraShearPlotOptions"));
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->title().isEmpty());
        auto* methods = form.findChild<QListWidget*>(QStringLiteral("lstShearDisplayOptions"));
        ASSERT_NE(methods, nullptr);
        QStringList items;
        for (int i = 0; i < methods->count(); ++i)
            items << methods->item(i)->text();
        // The display methods read the same in every language.
        EXPECT_EQ(items, QStringList({"[No Manipulation]", "Average Only", "Translate Only", "Average then Translate",
                                      "Translate then Average"}));
        // The picture is saved once, for English; showing the form and processing events first
        // lets the grab capture it laid out.
        if (language == 9) {
            form.show();
            QApplication::processEvents();
            ASSERT_TRUE(QDir().mkpath(test::TestOutputDir()));
            EXPECT_TRUE(form.grab().save(test::TestOutputDir() + QStringLiteral("/shear-plot-options-en.png")));
            form.hide();
        }
    }
}
