// The property dialogs' captions in the four languages, and a picture of each.
#include "PropertyDialogTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

using namespace sorvala;
namespace pd = sorvala::test::propertydialog;
using pd::PropertyDialogTest;

namespace {

// Every caption a user reads in the dialog.
QStringList PropertyDialogCaptions(QWidget& dialog)
{
    // The window title comes first, then the text of every label, group box, button (check boxes
    // and radio buttons too) and tab; findChildren also reaches widgets on tabs not shown.
    QStringList texts{dialog.windowTitle()};
    for (auto* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (auto* frame : dialog.findChildren<QGroupBox*>())
        texts << frame->title();
    for (auto* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text();
    for (auto* tabs : dialog.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    return texts;
}

} // namespace

TEST_F(PropertyDialogTest, CaptionsComeFromTheTablesInEachLanguage)
{
    // The language ids are paired with the suffixes used in the picture file names.
    struct Language {
        qint32 id;
        const char* suffix;
    };
    const Language languages[] = {{9, "en"}, {1031, "de"}, {1036, "fr"}, {3082, "es"}};
    struct Dialog {
        const char* name;
        qint32 captionId;  // 0: a fixed English caption
        QString fixedCaption;
    };
    const Dialog dialogsShown[] = {
        {"graph", 4, QString()},
        {"xaxis", 307, QString()},
        {"yaxis", 320, QString()},
        {"title", 0, QStringLiteral("Chart Title Options")},
        {"legend", 109, QString()},
        {"line", 1881, QString()},
    };
    // Pictures go under the output directory fixed at build time, which is created first.
    const QString out = QStringLiteral(SORVALA_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(out));
    for (const Language& language : languages) {
        // The global language is switched before the dialogs are built, and the GetLangString
        // checks below read the same language.
        gCurrentLanguageId = language.id;
        for (const Dialog& shown : dialogsShown) {
            SCOPED_TRACE(testing::Message() << language.suffix << " " << shown.name);
            // A secondary axis and axis labels give both axis dialogs four tabs, so their fourth
            // tab's text can be checked.
            auto graph = pd::DialogGraph(true, true);
            auto line = std::make_shared<clsGraphLine>();
            QStringList captions;
            QString title, ok, cancel, apply, secondaryTab;
            script = [&](PropertyDialog& d) {
                d.show();
                // Processing events lets the shown dialog lay out before its captions and picture
                // are taken.
                QApplication::processEvents();
                captions = PropertyDialogCaptions(d);
                title = d.windowTitle();
                ok = d.OKButton()->text();
                cancel = d.CancelButton()->text();
                apply = d.ApplyButton()->text();
                // Only a four-tab options dialog sets secondaryTab; for the other dialogs it stays
                // empty and is not checked.
                if (auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("tabOptions")); tabs && tabs->count() == 4)
                    secondaryTab = tabs->tabText(3);
                const QString file = out + QStringLiteral("/dlg-%1-%2.png").arg(QString::fromLatin1(shown.name),
                                                                               QString::fromLatin1(language.suffix));
                EXPECT_TRUE(d.grab().save(file)) << file.toStdString();
                // The axis texts' tab as well, its two font editors one above the other.
                if (auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("tabOptions"))) {
                    // Tab 2 is grabbed as a second picture for each dialog that has tabOptions.
                    tabs->setCurrentIndex(2);
                    const QString fonts = out + QStringLiteral("/dlg-%1-fonts-%2.png")
                                                    .arg(QString::fromLatin1(shown.name),
                                                         QString::fromLatin1(language.suffix));
                    EXPECT_TRUE(d.grab().save(fonts)) << fonts.toStdString();
                }
                d.CancelButton()->click();
            };
            const QByteArray which(shown.name);
            if (which == "graph")
                dialogs.EditGraph(*graph);
            else if (which == "xaxis")
                dialogs.EditXAxis(*graph);
            else if (which == "yaxis")
                dialogs.EditYAxis(*graph);
            else if (which == "title")
                dialogs.EditChartTitle(*graph);
            else if (which == "legend")
                dialogs.EditLegend(*graph->GraphLegends());
            else
                dialogs.EditLine(*line);
            // A nonzero id reads the title from the language table; id 0 expects the fixed English
            // caption in every language.
            EXPECT_EQ(title, shown.captionId ? GetLangString(shown.captionId, QString()) : shown.fixedCaption);
            // The chart title's buttons are English too.
            const bool english = shown.captionId == 0;
            EXPECT_EQ(ok, english ? QStringLiteral("OK") : GetLangString(180, QString()));
            EXPECT_EQ(cancel, english ? QStringLiteral("Cancel") : GetLangString(56, QString()));
            EXPECT_EQ(apply, english ? QStringLiteral("Apply") : GetLangString(181, QString()));
            if (which == "xaxis") {
                EXPECT_EQ(secondaryTab, GetLangString(319, QString()));
            }
            if (which == "yaxis") {
                // The Y axis's secondary tab joins two table entries as "first (second)".
                EXPECT_EQ(secondaryTab, GetLangString(324, QString()) + QStringLiteral(" (") +
                                            GetLangString(224, QString()) + QStringLiteral(")"));
            }
            // Every caption gathered from the dialog is checked, in all four languages, for the
            // '@' character.
            for (const QString& caption : captions)
                EXPECT_FALSE(caption.contains(u'@')) << caption.toStdString();
        }
    }
    // The German secondary tab as the table holds it.
    gCurrentLanguageId = 1031;
    // The same composition is checked once against the literal German text.
    EXPECT_EQ(GetLangString(324, QString()) + QStringLiteral(" (") + GetLangString(224, QString()) + QStringLiteral(")"),
              QStringLiteral("Y-Achse (Sekundär)"));
    // The language is set back to 9 so later tests run in that language.
    gCurrentLanguageId = 9;
}
