// Manage Table on the real main window: only on a table object, with Apply
// kept off, and a change redraws the table.
#include "MainWindowTestSupport.h"

#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/frmOptTable.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "platform/modDialogServicesWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>

using namespace sorvala;

TEST(frmMainManageTable, OpensTheTableOptionsOnlyOnATable)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p1"), QStringLiteral("P")),
                                                 env.WriteProgramFile(QStringLiteral("p2"), QStringLiteral("P"))}));
    const auto group = main->CurrentDataGroup();
    ASSERT_TRUE(group);
    QAction* manage = main->findChild<QAction*>(QStringLiteral("mnuTOManageTable"));
    ASSERT_TRUE(manage);
    EXPECT_TRUE(manage->isEnabled());

    int opened = 0;
    bool applyEnabled = true;
    bool ok = false;
    SetModalRunner([&](QDialog& dialog) {
        ++opened;
        auto* form = dynamic_cast<frmOptTable*>(&dialog);
        EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        // A change: Apply still stays off.
        form->findChild<QAbstractButton*>(QStringLiteral("chkIncludeUnits"))->click();
        applyEnabled = form->ApplyButton()->isEnabled();
        if (ok)
            form->OKButton()->click();
        else
            form->CancelButton()->click();
        return dialog.result();
    });

    // On the main graph nothing opens.
    main->SelectDataGroupObjectTab(0, true);
    manage->trigger();
    EXPECT_EQ(opened, 0);

    // On the table tab it opens; Cancel leaves the table as it was.
    qint32 tableTab = -1;
    for (qint32 i = 0; i < group->ObjectCount(); ++i)
        if (group->Object(i)->ObjectType() == clsDataGroupObject::TypeTable)
            tableTab = i;
    ASSERT_GE(tableTab, 0);
    main->SelectDataGroupObjectTab(tableTab, true);
    ASSERT_EQ(group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeTable);
    clsGraphTable* table = group->CurrentObject()->Table()->AsTable();
    const bool units = table->TableConfig()->IncludeUnits();
    manage->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(applyEnabled);
    EXPECT_EQ(table->TableConfig()->IncludeUnits(), units);

    // OK writes the change.
    ok = true;
    manage->trigger();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(table->TableConfig()->IncludeUnits(), !units);
    SetModalRunner({});
}
