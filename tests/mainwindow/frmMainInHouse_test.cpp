/*
 * These tests cover the main window's staff features: deciding in-house mode from a double-click
 * on the data-group tab strip, the commands of the staff menu items, live object counts against
 * the debug window's reference rows, and the update items. Process-wide hooks are swapped in to
 * make the outcome fixed: a fake machine-facts provider, the in-house address and domain
 * configuration, a report facts provider, the modal dialog runner and the update configuration.
 * Each test puts back what it changed, because these hooks outlive a single main window. Message
 * boxes are answered by scoped responders, and dialogs are driven by runners instead of a real
 * modal loop.
 */
#include "mainwindow/MainWindowTestSupport.h"

#include "platform/KeyedTabStrip.h"
#include "platform/LiveObjectCounter.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "tools/frmExperiment.h"
#include "tools/frmDebugObjects.h"
#include "tools/modDebug.h"
#include "tools/modPing.h"
#include "tools/UpdateTestSupport.h"
#include "tools/frmUpdateSoftware.h"
#include "tools/frm_KX_UpdateBeta.h"
#include "mainwindow/frmMainInHouse.h"
#include "SorvalaVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;
using test::Item;

namespace {

// This fake machine counts how often it is asked for addresses, so a test can show that the
// in-house decision is not made again.
class LabMachine : public IInHouseFacts {
public:
    int asked = 0;
    bool LocalIpAddresses(QStringList& addresses) override
    {
        ++asked;
        // Only the second address begins with the prefix the test configures; the loopback address
        // does not.
        addresses = {QStringLiteral("127.0.0.1"), QStringLiteral("10.20.30.44")};
        return true;
    }
    QString LocalDomainName() override { return QStringLiteral("pc7.lab.example"); }
};

// A fixed Now keeps the system report independent of the clock.
SystemReportFacts smallReportFacts()
{
    SystemReportFacts f;
    f.Now = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0), Qt::UTC);
    return f;
}

} // namespace

// A double-click on a data-group tab runs the in-house test and shows the staff
// items; a machine that is not in-house keeps them hidden.
TEST(frmMainInHouse, DoubleClickOnTheStripShowsTheInHouseItems)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    auto lab = std::make_shared<LabMachine>();
    SetInHouseFacts(lab);
    // The real prefix and domain are kept here so the end of the test can restore them.
    const QString prefix = InHouseAddressPrefix();
    const QString domain = InHouseDomain();
    SetInHouseConfiguration(QStringLiteral("10.20.30."), QStringLiteral("lab.example"));
    QTabBar* bar = main->DataGroupTabs()->TabBar();
    ASSERT_NE(bar, nullptr);
    main->show();
    EXPECT_FALSE(Item(main, "mnuHelpCreateSystemReport")->isVisible());

    // Without the user's opt-in the answer is no.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    // The lab machine matches both the configured prefix and domain, yet the answer is no without
    // the setting.
    EXPECT_FALSE(InHouseMode);
    EXPECT_FALSE(Item(main, "mnuXLMView")->isVisible());

    SaveSetting(ProgramSettingsAppName(), QStringLiteral("InHouse"), QStringLiteral("Enabled"), QStringLiteral("True"));
    // The cache is reset so the next double-click decides again. Otherwise the earlier no would
    // stand, as the repeated double-click below shows.
    ResetInHouseNetworkCache();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_TRUE(InHouseMode);
    for (const char* name : {"mnuToolsEditTZBDataFiles", "mnuHelpCreateSystemReport", "mnuHelpOpenClassCountDebugWindow",
                             "mnuXLMView"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Item(main, name)->isVisible());
        EXPECT_TRUE(Item(main, name)->isEnabled());
    }
    // The third double-click must leave the address count unchanged.
    const int asked = lab->asked;
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(lab->asked, asked); // decided once per run

    DeleteSetting(ProgramSettingsAppName(), QStringLiteral("InHouse"), QStringLiteral("Enabled"));
    SetInHouseConfiguration(prefix, domain);
    SetInHouseFacts(nullptr);
}

// The staff commands: the editor without files says so; the system report is
// confirmed in the user's language; the developer form warns only when changed.
TEST(frmMainInHouse, CommandsOfTheInHouseItems)
{
    struct Language {
        qint32 id;
        const char* confirmation;
    };
    // Each id is paired with the confirmation text expected when the window starts with that id.
    const Language languages[] = {{9, "The system report has been created:"},
                                  {1031, "Der Systembericht wurde erstellt:"},
                                  {1036, "Le rapport syst\u00e8me a \u00e9t\u00e9 cr\u00e9\u00e9:"},
                                  {3082, "Se ha creado el informe del sistema:"}};
    SetSystemReportFactsProvider(&smallReportFacts);
    // The debug file name is kept here and restored after all the languages have run.
    const QString debugFile = DebugFileName();
    for (const Language& l : languages) {
        SCOPED_TRACE(l.id);
        test::StartedMainWindow env(l.id);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        test::ScopedMessageBoxResponder boxes;
        // The expected box is the confirmation, two CRLFs, three spaces and the report path. It is
        // answered with 1.
        boxes->Expect(QString::fromUtf8(l.confirmation) + QStringLiteral("\r\n\r\n   ") + DefaultSystemReportPath(), 1);
        Item(main, "mnuHelpCreateSystemReport")->trigger();
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_TRUE(QFileInfo::exists(DefaultSystemReportPath()));
        // Removing the report lets the next language write it afresh, and frees the path for the
        // directory made below.
        QFile::remove(DefaultSystemReportPath());
        // The remaining checks run only once, for id 9, whose texts are English.
        if (l.id != 9)
            continue;
        boxes->Expect(QStringLiteral("There are no files imported\r\n\r\nPlease import the files you want to change"), 1);
        Item(main, "mnuToolsEditTZBDataFiles")->trigger();
        EXPECT_EQ(boxes->Pending(), 0);

        // A report that cannot be written: its one message, and no confirmation.
        ASSERT_TRUE(QDir().mkpath(DefaultSystemReportPath()));
        boxes->Expect(QStringLiteral("Unable to write the system report:"), 1);
        // Counting shown boxes proves exactly one box appears: the failure message, with no
        // confirmation after it.
        const qsizetype shown = boxes->ShownBoxes().size();
        Item(main, "mnuHelpCreateSystemReport")->trigger();
        EXPECT_EQ(boxes->ShownBoxes().size(), shown + 1);
        EXPECT_TRUE(QDir(DefaultSystemReportPath()).removeRecursively());

        // The developer form warns only when its value was changed.
        for (const bool change : {false, true}) {
            SCOPED_TRACE(change);
            SetModalRunner([change](QDialog& dialog) {
                auto* form = dynamic_cast<frmExperiment*>(&dialog);
                EXPECT_NE(form, nullptr);
                if (form) {
                    EXPECT_EQ(form->windowTitle(), QStringLiteral("Compressibility Height"));
                    if (change)
                        form->txtTriggerThresholdValue()->setText(QStringLiteral("0.02"));
                }
                // The runner returns 0, which is QDialog::Rejected, so the warning is tied to the
                // changed value rather than to the dialog being accepted.
                return 0;
            });
            if (change)
                boxes->Expect(QStringLiteral("Note that this value will not alter data currently loaded"), 1);
            const qsizetype before = boxes->ShownBoxes().size();
            Item(main, "mnuExp_CH")->trigger();
            // Without a change no box may appear at all; with the change, exactly the one warning
            // appears.
            EXPECT_EQ(boxes->ShownBoxes().size(), before + (change ? 1 : 0));
            if (change) {
                EXPECT_EQ(boxes->ShownBoxes().last().title, QStringLiteral("Warning"));
            }
            SetModalRunner({});
        }
    }
    SetSystemReportFactsProvider(nullptr);
    DebugFileName(debugFile);
}

// After an import and a session clear, each counter of a class that the program
// makes is back at the count the window gives as its reference.
TEST(frmMainInHouse, LiveCountsAfterImportAndClearEqualTheReference)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                                                 env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
    // A nonzero count after the import shows that counting is running, so the comparison below is
    // not between empty maps.
    EXPECT_GT(LiveObjectCounts::Count(QStringLiteral("clsDataFile")), 0);
    App().ClearSession();
    const QMap<QString, qint32> all = LiveObjectCounts::All();
    int compared = 0;
    for (const frmDebugObjects::Row& row : frmDebugObjects::kRows) {
        const QString name = QLatin1String(row.ClassName);
        // Classes never counted in this run have no entry and are skipped.
        if (!all.contains(name))
            continue; // not made by this program (yet)
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(all.value(name), row.ReferenceCount);
        ++compared;
    }
    // At least ten classes must have been compared, so skipping cannot empty the test.
    EXPECT_GE(compared, 10);
}

// The update items: the public check stays hidden and disabled, its command opens
// the update dialog for this program's version; the in-house beta item opens the
// beta form, and the main window closes once the updater was started.
TEST(frmMainInHouse, UpdateItemsCloseTheWindowWhenTheUpdaterStarts)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->show();
    // In-house mode is set directly here, without the double-click detection, and the menus are
    // refreshed from it.
    InHouseMode = true;
    main->UpdateInHouseMenus();
    EXPECT_TRUE(Item(main, "mnuCheckForApplicaitonUpdated_KX")->isVisible());
    EXPECT_TRUE(Item(main, "mnuCheckForApplicaitonUpdated_KX")->isEnabled());
    EXPECT_FALSE(Item(main, "mnuCheckForApplicaitonUpdated")->isVisible());
    EXPECT_FALSE(Item(main, "mnuCheckForApplicaitonUpdated")->isEnabled());

    SetModalRunner([](QDialog& dialog) {
        auto* form = dynamic_cast<frmUpdateSoftware*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_EQ(form->lblApplicationName()->text(), QStringLiteral("Sorvala v4"));
            EXPECT_EQ(form->lblCurrentVersion()->text(),
                      QStringLiteral("v") + FormatVersionString(SORVALA_VERSION_MAJOR, SORVALA_VERSION_MINOR,
                                                                SORVALA_VERSION_REVISION));
        }
        return 0;
    });
    // The public check is called directly, since its menu item is hidden and disabled.
    CheckForApplicationUpdates(*main);
    EXPECT_TRUE(main->isVisible());

    // The update configuration is restored when this scope ends.
    test::ScopedUpdateConfiguration restore;
    test::UpdateServer tools;
    ASSERT_TRUE(tools.Started());
    const QString share = QDir(tools.Work()).filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/Update")));
    const QString output = QDir(tools.Work()).filePath(QStringLiteral("args.txt"));
    const QString updater = QDir(share).filePath(frm_KX_UpdateBeta::UpdaterRelativePath());
    const QString setup = QDir(share).filePath(QStringLiteral("Setup_SV4_4.04.0001.exe"));
    // The fake updater script writes its arguments to args.txt, and that output is what proves the
    // updater was launched.
    for (const auto& [path, bytes] : {std::pair{updater, test::FakeUpdaterScript(output)},
                                      std::pair{setup, QByteArrayLiteral("setup")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    UpdateConfiguration configuration;
    configuration.BetaShareFolder = share;
    // Both files are signed with the key made under the name beta, and the configuration carries
    // that public key.
    configuration.PublicKey = tools.MakeKey(QStringLiteral("beta"));
    ASSERT_TRUE(tools.Sign(QStringLiteral("beta"), {updater, setup}));
    SetUpdateConfiguration(configuration);

    // Closed without a choice: the window stays.
    SetModalRunner([](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<frm_KX_UpdateBeta*>(&dialog), nullptr);
        return 0;
    });
    Item(main, "mnuCheckForApplicaitonUpdated_KX")->trigger();
    EXPECT_TRUE(main->isVisible());

    test::ScopedMessageBoxResponder boxes;
    // Answering Yes to the upgrade question is what lets the updater start.
    boxes->Expect(QStringLiteral("Are you sure you want to Upgrade to: Setup_SV4_4.04.0001.exe"), vbYes);
    SetModalRunner([](QDialog& dialog) {
        auto* form = dynamic_cast<frm_KX_UpdateBeta*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        form->show();
        QTest::mouseClick(form->cmdUpdateApplication(), Qt::LeftButton);
        return form->result();
    });
    Item(main, "mnuCheckForApplicaitonUpdated_KX")->trigger();
    SetModalRunner({});
    // The window is closed once the updater has started.
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(boxes->Pending(), 0);
    QFile started(output);
    // The fake updater runs apart from the test, so its output file is polled for up to 60
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.exists() && started.size() > 0; }, 60000));
}
