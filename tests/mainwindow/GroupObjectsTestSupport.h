#pragma once
// A started program's groups and their tabs as tests reach them: the
// automatic group of a file, an object's tab chosen, the index graphs made
// through Manage Index Graphs, the session saved and opened again.
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "drawing/DrawingContext.h"
#include "graph/clsGraph.h"
#include "mainwindow/frmMain.h"
#include "datagroup/IDataGroupIndexList.h"
#include "platform/modDialogServicesWidgets.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace sorvala::test {

// Every graph of the session drawn, as a user who looks at each group's
// graph sees it: a drawing fits the yield loci again.
inline void DrawEveryGroupGraph()
{
    QImage image(1600, 1200, QImage::Format_ARGB32);
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (const auto& object : group->Objects()) {
            if (!object || object->ObjectType() != clsDataGroupObject::TypeGraph || !object->Graph())
                continue;
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(6.0, 6.0);
            const DrawingContext dc(painter, 1.0F);
            object->Graph()->DrawGraph(dc, 1.0F, false);
        }
    }
}

// The automatic (not user) group that holds the file; null when none does.
inline std::shared_ptr<clsDataGroup> AutomaticGroupWith(const QString& path)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (!group || group->IsUser() || !group->DataFileList())
            continue;
        for (const auto& file : group->DataFileList()->FileCollection()) {
            if (file->DFNameFull() == path)
                return group;
        }
    }
    return nullptr;
}

// The position of the group's first object of a kind; -1 when it has none.
inline qint32 ObjectOfKind(const clsDataGroup& group, qint32 kind)
{
    for (qint32 i = 0; i < group.ObjectCount(); ++i) {
        if (group.Object(i)->ObjectType() == kind)
            return i;
    }
    return -1;
}

// The user picks the group's tab and its object's tab.
inline void ShowGroupObject(frmMain* main, const std::shared_ptr<clsDataGroup>& group, qint32 kind)
{
    main->SelectDataGroup(group, true);
    const qint32 index = ObjectOfKind(*group, kind);
    if (index < 0) {
        ADD_FAILURE() << "no object of kind " << kind;
        return;
    }
    main->SelectDataGroupObjectTab(index, true);
}

inline clsIndexList* IndexListOf(const clsDataGroup& group)
{
    const std::shared_ptr<IDataGroupIndexList> list = group.GetIndexList();
    return list ? list->AsIndexList() : nullptr;
}

// Manage Index Graphs with these results ticked, closed with OK: a graph each.
inline void CreateIndexGraphs(frmMain* main, const std::shared_ptr<clsDataGroup>& group, const QStringList& results)
{
    ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
    SetModalRunner([&results](QDialog& dialog) {
        auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        for (qint32 i = 0; i < form->lstEquations()->count(); ++i) {
            QListWidgetItem* item = form->lstEquations()->item(i);
            if (results.contains(item->data(Qt::UserRole + 1).toString()))
                item->setCheckState(Qt::Checked);
        }
        form->cmdOK()->click();
        return dialog.result();
    });
    main->IndexGraphsCtrl()->cmdCreateIndexGraphs()->click();
    SetModalRunner({});
    ASSERT_NE(IndexListOf(*group), nullptr);
    ASSERT_EQ(IndexListOf(*group)->IndexGraphCount(), results.size());
}

// The session saved in the folder and opened again, as a fresh program opens it.
inline void OpenAfresh(frmMain* main, const QDir& folder)
{
    QString path = folder.filePath(QStringLiteral("afresh.sv4"));
    ASSERT_TRUE(main->SaveSessionFile(path, false));
    ASSERT_TRUE(main->LoadSession(path));
}

} // namespace sorvala::test
