// Graphs > Create New Main Graph in the started program: Create adds one group
// and selects its tab, Cancel leaves the session as it was.
#include "MainWindowTestSupport.h"
#include "datagroup/clsDataGroupList.h"
#include "dialogs/frmNewMainGraph.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"

#include <QPushButton>
#include <QTreeWidget>
#include <pugixml.hpp>

#include <sstream>

using namespace sorvala;

namespace {

// Saves the group list under a "Groups" element and writes it raw, with no indentation, so two
// snapshots compare byte for byte.
QByteArray GroupListXml()
{
    pugi::xml_document document;
    App().DataGroupList()->XML_Save(document, QStringLiteral("Groups"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

} // namespace

TEST(frmMainCreateMainGraph, CreateAddsAGroupAndSelectsItsTabCancelChangesNothing)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                                                 env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
    KeyedTabStrip* tabs = main->DataGroupTabs();
    ASSERT_EQ(tabs->Count(), 3);
    QAction* item = test::Item(main, "mnuGraphsCreateMainGraph");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());

    // Cancel runs first, so the Create pass, which expects four tabs, also relies on Cancel having
    // added none.
    for (bool create : {false, true}) {
        SCOPED_TRACE(create ? "Create" : "Cancel");
        // Each pass starts on tab 1 with the session clean, so the selected tab and the dirty flag
        // afterwards show only what the dialog did.
        tabs->Select(1);
        App().Session_Dirty(false);
        const QByteArray before = GroupListXml();
        const qint32 groups = App().DataGroupList()->count();
        int opened = 0;
        SetModalRunner([&](QDialog& dialog) {
            ++opened;
            auto* form = dynamic_cast<frmNewMainGraph*>(&dialog);
            EXPECT_NE(form, nullptr);
            // 0 is QDialog::Rejected, the same result Cancel would give.
            if (!form)
                return 0;
            // Both passes tick the same row, the second of the file list, so they differ only in
            // the button pressed.
            form->FileList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
            (create ? form->CreateButton() : form->findChild<QPushButton*>(QStringLiteral("cmdCancel")))->click();
            // The clicked button has set the dialog's result, which stands in for what the modal
            // loop would return.
            return dialog.result();
        });
        item->trigger();
        SetModalRunner({});
        // Exactly one dialog may open per trigger; a second would show up in this count.
        EXPECT_EQ(opened, 1);
        if (create) {
            ASSERT_EQ(App().DataGroupList()->count(), groups + 1);
            EXPECT_EQ(tabs->Count(), 4);
            EXPECT_EQ(tabs->SelectedIndex(), 4);
            EXPECT_EQ(tabs->Caption(4), QStringLiteral("3: Standard: 'Standard'"));
            EXPECT_TRUE(App().Session_Dirty());
        } else {
            EXPECT_EQ(App().DataGroupList()->count(), groups);
            EXPECT_EQ(GroupListXml(), before);
            EXPECT_EQ(tabs->SelectedIndex(), 1);
            EXPECT_FALSE(App().Session_Dirty());
        }
    }
}
