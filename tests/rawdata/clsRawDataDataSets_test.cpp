// The raw-data model's steps: filling from the steps on offer, the ticks kept
// across fills, the tick operations, the order of the master file list and the
// variable lists.
#include "RawDataTestSupport.h"

#include "foundation/modTextLookups.h"

#include <QHash>

using namespace sorvala;

namespace {

class RawDataSteps : public test::RawDataSession {
protected:
    // Fills the model with the steps and a height-range variable 0.
    static void Fill(clsRawData& m, const KeyedCollection<clsDataSet>& steps)
    {
        qint32 hRange = 0;
        m.AddDataSets(steps, hRange, 0.0f, 0.0f);
    }
    static QString Tag(const std::shared_ptr<clsDataFile>& file, qint32 step)
    {
        return file->DSList().Item(step + 1)->UIDStr();
    }
};

} // namespace

TEST_F(RawDataSteps, AFirstFillOrdersDefaultByFileNameAndTicksTheStepsOnOffer)
{
    const auto files = ImportFiles({{QStringLiteral("Beta"), test::RawDataFile(3)},
                                    {QStringLiteral("alpha"), test::RawDataFile(2)}});
    ASSERT_EQ(files.size(), 2);
    // On offer: Beta's steps 0 and 2, then alpha's two.
    KeyedCollection<clsDataSet> offered;
    for (const auto& ds : {files[0]->DSList().Item(1), files[0]->DSList().Item(3), files[1]->DSList().Item(1),
                           files[1]->DSList().Item(2)})
        offered.Add(ds, ds->UIDStr());
    clsRawData m;
    Fill(m, offered);
    EXPECT_EQ(Names(*m.CollDataSets_Default()), (QStringList{"alpha:0", "alpha:1", "Beta:0", "Beta:2"}));
    EXPECT_EQ(Names(*m.CollDataSets_All()), (QStringList{"Beta:0", "Beta:1", "Beta:2", "alpha:0", "alpha:1"}));
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"Beta:0", "Beta:2", "alpha:0", "alpha:1"}));
    // Keyed by UIDStr.
    const auto first = files[0]->DSList().Item(1);
    EXPECT_EQ(m.CollDataSets_All()->Item(first->UIDStr()), first);
    EXPECT_EQ(m.ProgramAnalysisTypeID(), 16);
}

TEST_F(RawDataSteps, LaterFillsKeepTheUsersTicksAndTickWhatIsNew)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(3)},
                                    {QStringLiteral("B"), test::RawDataFile(2)}});
    ASSERT_EQ(files.size(), 2);
    clsRawData m;
    Fill(m, StepsOf({files[0]}));
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"A:0", "A:1", "A:2"}));
    // The user unticks A:1 and changes the axis variables.
    m.DataSet_SelectChange(Tag(files[0], 1), false);
    m.VarX(0);
    m.VarY1(2, 23);
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"A:0", "A:2"}));

    // One step more: B:0 is new to the view and ticked; A:1 stays unticked.
    KeyedCollection<clsDataSet> more = StepsOf({files[0]});
    more.Add(files[1]->DSList().Item(1), Tag(files[1], 0));
    Fill(m, more);
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:0", "A:0", "A:2"}));
    EXPECT_EQ(Names(*m.CollDataSets_All()), (QStringList{"A:0", "A:1", "A:2", "B:0", "B:1"}));
    // The axis defaults were applied once only.
    EXPECT_EQ(m.VarX(), 0);
    EXPECT_EQ(m.VarY1(2), 23);

    // B:1 was in All already (a step of a shown file): offered now, it is not ticked.
    Fill(m, StepsOf(files));
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"A:0", "A:2", "B:0"}));
}

TEST_F(RawDataSteps, ARestoredSelectionSurvivesAFillThatOffersMore)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(4)},
                                    {QStringLiteral("B"), test::RawDataFile(2)}});
    ASSERT_EQ(files.size(), 2);
    // A session element with three ticked steps, two of A and one of B.
    pugi::xml_document doc;
    const QString element = QStringLiteral("<RawData Type=\"RawData\"><SelectedDataSets>"
                                           "<DF%1 DS000000=\"3\" DS000001=\"1\"/><DF%2 DS000000=\"0\"/>"
                                           "</SelectedDataSets></RawData>")
                                .arg(static_cast<qint32>(files[0]->Index()), 6, 10, QLatin1Char('0'))
                                .arg(static_cast<qint32>(files[1]->Index()), 6, 10, QLatin1Char('0'));
    ASSERT_TRUE(doc.load_string(element.toUtf8().constData()));
    clsRawData m;
    QString errors;
    m.XML_Load(doc.first_child(), QStringLiteral("DGO_RawDataGraph"), errors);
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(m.CollDataSets_Selected()->Count(), 3);

    Fill(m, StepsOf(files));
    // Exactly those three, in file order now.
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"A:1", "A:3", "B:0"}));
    EXPECT_EQ(m.CollDataSets_All()->Count(), 6);
}

TEST_F(RawDataSteps, ProgramTypesOfTheFiles)
{
    struct Case {
        const char* name;
        QList<qint32> types;
        qint32 programType;
        QList<qint32> axes;
    };
    const Case cases[] = {
        {"shear and compressibility are mixed", {32, 64}, -1, {3, 5, 4, 7}},
        {"unknown counts as dynamic", {0}, 16, {3, 5, 4, 7}},
        {"two shear files", {32, 32}, 32, {0, 16, 17, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<QString, test::DataFileBuilder>> builders;
        for (qint32 i = 0; i < c.types.size(); ++i)
            builders.append({QStringLiteral("%1_%2").arg(QLatin1String(c.name).left(5)).arg(i),
                             test::RawDataFile(1, c.types[i])});
        const auto files = ImportFiles(builders);
        clsRawData m;
        Fill(m, StepsOf(files));
        EXPECT_EQ(m.ProgramAnalysisTypeID(), c.programType);
        EXPECT_EQ((QList<qint32>{m.VarX(), m.VarY1(0), m.VarY1(1), m.VarY1(2)}), c.axes);
        App().DataFileList()->Master_ClearSession();
    }
}

TEST_F(RawDataSteps, HeightRange)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(1)}});
    clsRawData m;
    qint32 hRange = 3;
    m.AddDataSets(StepsOf(files), hRange, 10.0f, 20.0f);
    EXPECT_EQ(m.HRangeVariable(), 3);
    EXPECT_TRUE(m.IsHRange());

    // 0 keeps the model's variable and hands it back; the heights are taken.
    hRange = 0;
    m.AddDataSets(StepsOf(files), hRange, 5.0f, 6.0f);
    EXPECT_EQ(hRange, 3);
    EXPECT_EQ(m.HRangeVariable(), 3);
    EXPECT_TRUE(m.IsHRange());
    EXPECT_EQ(m.HMin(), 5.0f);
    EXPECT_EQ(m.HMax(), 6.0f);

    // A model without a height range stays without.
    clsRawData none;
    hRange = 0;
    none.AddDataSets(StepsOf(files), hRange, -1.0f, -1.0f);
    EXPECT_EQ(hRange, 0);
    EXPECT_FALSE(none.IsHRange());
    EXPECT_EQ(none.HMin(), -1.0f);
}

TEST_F(RawDataSteps, TickOperations)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(3)},
                                    {QStringLiteral("B"), test::RawDataFile(2)}});
    ASSERT_EQ(files.size(), 2);
    clsRawData m;
    // On offer: A's steps and B:0; All holds every step of both files.
    KeyedCollection<clsDataSet> offered = StepsOf({files[0]});
    offered.Add(files[1]->DSList().Item(1), Tag(files[1], 0));
    Fill(m, offered);
    EXPECT_EQ(Names(*m.CollDataSets_Default()), (QStringList{"A:0", "A:1", "A:2", "B:0"}));

    EXPECT_TRUE(m.TickNone());
    EXPECT_TRUE(m.CollDataSets_Selected()->IsEmpty());

    // Ticking twice keeps one entry; a tag not in All is ignored.
    m.DataSet_SelectChange(Tag(files[1], 1), true);
    m.DataSet_SelectChange(Tag(files[1], 1), true);
    m.DataSet_SelectChange(QStringLiteral("RDS_0"), true);
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:1"}));
    std::shared_ptr<clsDataSet> found;
    EXPECT_TRUE(m.DataSetSelected(Tag(files[1], 1), found));
    EXPECT_EQ(found, files[1]->DSList().Item(2));
    EXPECT_FALSE(m.DataSetSelected(Tag(files[0], 0), found));
    EXPECT_EQ(found, files[1]->DSList().Item(2)); // left as it was

    // Default only adds: B:1 (not in Default) stays ticked, in front.
    EXPECT_TRUE(m.TickDefaultOnly());
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:1", "A:0", "A:1", "A:2", "B:0"}));

    // Unticking an absent tag is ignored.
    m.DataSet_SelectChange(Tag(files[0], 1), false);
    m.DataSet_SelectChange(Tag(files[0], 1), false);
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:1", "A:0", "A:2", "B:0"}));

    // All ticks from All only when all steps are shown.
    m.TickNone();
    EXPECT_TRUE(m.TickAll());
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"A:0", "A:1", "A:2", "B:0"}));
    m.ShowAllDataSets(true);
    m.TickAll();
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"A:0", "A:1", "A:2", "B:0", "B:1"}));

    // A tag list in list order; unknown tags skipped; select-only replaces.
    clsStringList tags;
    tags.AddStr(Tag(files[1], 1));
    tags.AddStr(QStringLiteral("RDS_0"));
    tags.AddStr(Tag(files[0], 2));
    EXPECT_TRUE(m.TickTagList(tags, true));
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:1", "A:2"}));
    clsStringList one;
    one.AddStr(Tag(files[0], 0));
    EXPECT_TRUE(m.TickTagList(one, false));
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:1", "A:2", "A:0"}));
    EXPECT_TRUE(m.TickTagList(clsStringList(), true));
    EXPECT_TRUE(m.CollDataSets_Selected()->IsEmpty());
}

TEST_F(RawDataSteps, SortDSSelectedFollowsTheMasterList)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(3)},
                                    {QStringLiteral("B"), test::RawDataFile(2)},
                                    {QStringLiteral("C"), test::RawDataFile(1)}});
    ASSERT_EQ(files.size(), 3);
    clsRawData m;
    Fill(m, StepsOf(files));
    clsStringList tags;
    using Ticked = std::pair<qint32, qint32>; // file, step
    for (const auto& [file, step] : std::initializer_list<Ticked>{{1, 1}, {0, 2}, {2, 0}, {0, 0}, {1, 0}})
        tags.AddStr(Tag(files[file], step));
    m.TickTagList(tags, true);
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:1", "A:2", "C:0", "A:0", "B:0"}));

    // The master list as C, B, A; file C then leaves the session.
    KeyedCollection<clsDataFile>& master = App().DataFileList()->FileCollection();
    for (const qint32 position : {2, 1}) {
        const auto file = master.Item(position);
        const QString key = master.Key(position);
        master.Remove(position);
        master.Add(file, key);
    }
    m.SortDSSelected();
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"C:0", "B:0", "B:1", "A:0", "A:2"}));
    const auto c = master.Item(1);
    const QString cKey = master.Key(1);
    master.Remove(1);
    m.SortDSSelected();
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:0", "B:1", "A:0", "A:2"}));
    master.Add(c, cKey);
}

TEST_F(RawDataSteps, VariableLists)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(1, 16)},
                                    {QStringLiteral("B"), test::RawDataFile(1, 32)}});
    ASSERT_EQ(files.size(), 2);
    for (qint32 id = 0; id < clsDataFile::StreamTypeCount; ++id) {
        files[0]->DataStreamAvailable(id, id == 3 || id == 5 || id == 14);
        files[1]->DataStreamAvailable(id, id == 3 || id == 16 || id == 0);
    }
    clsRawData m;
    Fill(m, StepsOf(files));
    // One entry per stream type of either file, grouped by class (sort text).
    QList<qint32> classes;
    for (const clsStringList* list : {m.VariableListX().get(), m.VariableListY().get()}) {
        ASSERT_EQ(list->count(), 5);
        QString lastSort;
        for (qint32 i = 0; i < list->count(); ++i) {
            const auto item = list->StrListItem(i);
            SCOPED_TRACE(item->Value().toStdString());
            EXPECT_EQ(item->Value(), DataStreamTypeNameWithUnits(item->ValID()));
            EXPECT_EQ(item->SortStr(), QString::number(DataStreamTypeClass(item->ValID())));
            EXPECT_LE(QString::compare(lastSort, item->SortStr(), Qt::CaseInsensitive), 0);
            lastSort = item->SortStr();
            // Height is in both files: counted twice.
            EXPECT_EQ(item->count(), item->ValID() == 3 ? 2 : 1);
        }
    }
    QHash<qint32, bool> offeredX;
    QHash<qint32, bool> offeredY;
    for (qint32 i = 0; i < 5; ++i) {
        offeredX.insert(m.VariableListX()->ValID(i), m.VariableListX()->ValSelected(i));
        offeredY.insert(m.VariableListY()->ValID(i), m.VariableListY()->ValSelected(i));
    }
    EXPECT_EQ(offeredX, (QHash<qint32, bool>{{0, true}, {3, true}, {5, false}, {14, true}, {16, false}}));
    // Y: each entry as its (last) file's program type shows it.
    using Decided = std::pair<qint32, qint32>; // stream type, the deciding file's program type
    for (const auto& [id, fileType] : std::initializer_list<Decided>{{0, 32}, {3, 32}, {5, 16}, {14, 16}, {16, 32}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(offeredY.value(id), DataStreamShownForAnalysisType(id, fileType));
    }
}

TEST_F(RawDataSteps, RemovedFilesLeaveEveryCollection)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(2)},
                                    {QStringLiteral("B"), test::RawDataFile(2)}});
    ASSERT_EQ(files.size(), 2);
    clsRawData m;
    Fill(m, StepsOf(files));
    KeyedCollection<clsDataFile> removed;
    removed.Add(files[0], files[0]->UIDStr());
    EXPECT_TRUE(m.ProcessDataFilesRemoved(removed));
    EXPECT_EQ(Names(*m.CollDataSets_All()), (QStringList{"B:0", "B:1"}));
    EXPECT_EQ(Names(*m.CollDataSets_Default()), (QStringList{"B:0", "B:1"}));
    EXPECT_EQ(Names(*m.CollDataSets_Selected()), (QStringList{"B:0", "B:1"}));
    // The tags still find what is left.
    EXPECT_EQ(m.CollDataSets_All()->Item(Tag(files[1], 1)), files[1]->DSList().Item(2));
    EXPECT_FALSE(m.ProcessDataFilesRemoved(removed));
}
