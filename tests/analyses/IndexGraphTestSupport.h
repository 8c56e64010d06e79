#pragma once
// Data groups of builder files that carry indices (analysis macros), filed
// through the master data group list, for the index list, its dialog and view.
#include "analyses/clsIndexList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "graph/clsGraph.h"
#include "model/DataGroupTestSupport.h"

#include <QList>
#include <QString>
#include <utility>

namespace sorvala::test {

struct TestIndex {
    QString Name;
    QString Units;
    QString Value;
};

// A file of the test program with two steps and one analysis macro per index.
inline DataFileBuilder IndexFile(const QString& program, const QList<TestIndex>& indices)
{
    DataFileBuilder b(31);
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + program + QStringLiteral(".tzs");
    for (qint32 i = 0; i < 2; ++i) {
        auto ds = DataFileBuilder::DataSet::Traverse(0, 5, 90.0F, 30.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        ds.DSTypeNumber = static_cast<qint16>(i + 1);
        ds.AutoImportFlag = 1;
        b.AppendDataSet(ds);
    }
    qint32 id = 0;
    for (const TestIndex& index : indices) {
        DataFileBuilder::AnalysisMacro macro;
        macro.EquationId = id++;
        macro.Name = index.Name;
        macro.Units = index.Units;
        macro.Text = index.Value;
        b.AppendAnalysisMacro(macro);
    }
    b.AppendEndOfFile();
    return b;
}

class IndexGraphSession : public GroupSession {
protected:
    // The group's index list as its class.
    static clsIndexList* IndexListOf(const clsDataGroup& group)
    {
        const std::shared_ptr<IDataGroupIndexList> list = group.GetIndexList();
        return list ? list->AsIndexList() : nullptr;
    }
    static clsDataGroupObject* IndexListObjectOf(const clsDataGroup& group)
    {
        clsDataGroup::ObjectPtr object;
        qint32 index = -1;
        return group.GetDataGroupObject_Type(clsDataGroupObject::TypeIndexList, object, index) ? object.get()
                                                                                                 : nullptr;
    }
    // The master positions of the equation points a graph's series plot.
    static QList<qint32> PlottedMasterPositions(const clsGraph& graph);
};

} // namespace sorvala::test
