// The options dialog's captions in the four languages, and a picture of every
// page in English and German.
#include "DataDialogsTestSupport.h"
#include "dialogs/frmOptions.h"
#include "model/DataGroupTestSupport.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Tries button text, then group box title, then label text. Anything else records a failure and
// returns an empty string, so the caller's comparison fails too.
QString CaptionOf(QWidget& form, const char* name)
{
    QObject* control = form.findChild<QObject*>(QLatin1String(name));
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    ADD_FAILURE() << "no captioned control " << name;
    return QString();
}

// Pairs a control's object name with the language text id its caption must show.
struct Caption {
    const char* control;
    qint32 id;
};
// Every captioned control of the five pages and the frame, with its text id.
const Caption kOptionsCaptions[] = {
    {"cmdClose", 157}, {"cmdCancel", 56},
    // General
    {"fraStartup", 142}, {"chkSOShowFileImport", 146}, {"chkSOShowSplash", 145}, {"chkAutoShowNewGraphs", 143},
    {"fraAutoCreate", 2028}, {"chkAutoCreate_RawDataTab", 2030}, {"chkAutoCreate_ReportTab", 2029},
    {"fraUnits", 58}, {"lbl0", 147}, {"lbl6", 2031},
    // Graphs
    {"fraGraphs", 148}, {"lbl1", 153}, {"lbl3", 151}, {"lbl2", 152}, {"Frame2", 2023}, {"lbl7", 2027},
    {"Label1", 2026}, {"optGraphLegendStyle0", 2025}, {"optGraphLegendStyle1", 2024}, {"fraLineGraph", 138},
    {"cmdEditSeriesColours", 1783}, {"chkLineGraphVarySeriesLineColour", 139},
    {"chkLineGraphVarySeriesPointStyle", 140},
    // Statistics
    {"Frame1", 132}, {"optStandardDev1", 133}, {"lblStandardDev1", 136}, {"optStandardDev0", 134},
    {"lblStandardDev0", 135}, {"lblSTDEVWarning", 2022}, {"Label5", 5640},
    // Shear & Wall Friction Tests
    {"Frame3", 2018}, {"lblSC", 2021}, {"chkSC_ShowAdvancedShearOptions", 2019}, {"Label2", 2020},
    {"fraSCWF", 2016}, {"Label3", 2017},
    // Tables
    {"Frame4", 2011}, {"optTable_Include0", 2015}, {"optTable_Include1", 2014},
    {"chkTable_IncludeFirstPoint", 2013}, {"chkTable_IncludeLastPoint", 2012},
};

// The group session supplies the app and options the form reads while loading.
class OptionsCaptions : public GroupSession {};

} // namespace

TEST_F(OptionsCaptions, EveryCaptionComesFromTheTablesInEachLanguage)
{
    // Picture names, in the same order as the five tabs.
    const char* const pageNames[] = {"general", "graphs", "statistics", "shear", "tables"};
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        gCurrentLanguageId = language.id;
        // A fresh form per language, so every caption is set while that language is current.
        frmOptions form;
        // Controls are created before options are loaded into them.
        form.InitControls();
        form.LoadOptions();
        EXPECT_EQ(form.windowTitle(), GetLangString(2, QString()));
        // Tab text ids in tab order, checked against the five tabs the form must have.
        const qint32 tabIds[] = {154, 2804, 156, 2032, 2033};
        ASSERT_EQ(form.Tabs()->count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(form.Tabs()->tabText(i), GetLangString(tabIds[i], QString()));
        for (const Caption& caption : kOptionsCaptions) {
            SCOPED_TRACE(caption.control);
            const QString expected = GetLangString(caption.id, QString());
            // An empty expected text would let a blank caption pass, so each id must have text in
            // every language.
            EXPECT_FALSE(expected.isEmpty());
            EXPECT_EQ(CaptionOf(form, caption.control), expected);
        }
        // The fixed English texts stay in every language.
        EXPECT_EQ(CaptionOf(form, "chkLineGraphAddTitle"), QStringLiteral("Add Chart Title by default"));
        EXPECT_EQ(CaptionOf(form, "Label4"), QStringLiteral("Pro-rating Pre-Shear Values derrived from:"));
        EXPECT_EQ(CaptionOf(form, "cmdSC_LoadDefaults"), QStringLiteral("Defaults"));
        EXPECT_EQ(CaptionOf(form, "lbl4"), QStringLiteral("mm"));
        // For 1031, this one caption is also checked against its exact German wording.
        if (language.id == 1031) {
            EXPECT_EQ(CaptionOf(form, "Label5"),
                      QStringLiteral("Namen und Beschreibungen folgen den Tabellenfunktionen STABW und STABWN."));
        }
        // Pictures of all five pages are taken only for ids 9 and 1031, one per page under the
        // language suffix and page name.
        if (language.id == 9 || language.id == 1031) {
            for (int page = 0; page < 5; ++page) {
                form.Tabs()->setCurrentIndex(page);
                SavePicture(form, QStringLiteral("options-%1-%2").arg(QLatin1String(language.suffix),
                                                                        QLatin1String(pageNames[page])));
            }
            form.hide();
        }
    }
}
