// The data-set grid as the model decides it: rows, bands, colours, ticks,
// warnings and the row selected again, without any widget.
#include "RawDataTestSupport.h"

#include <QDir>

using namespace sorvala;

namespace {

class RawDataGridRows : public test::RawDataSession {
protected:
    // Fill hands the steps to AddDataSets with a local zero hRange and both float limits at 0.0f,
    // so anything AddDataSets writes back into hRange is dropped here.
    static void Fill(clsRawData& m, const KeyedCollection<clsDataSet>& steps)
    {
        qint32 hRange = 0;
        m.AddDataSets(steps, hRange, 0.0f, 0.0f);
    }
    // Only keys each step by its UIDStr and keeps the order of the list given, so the tests decide
    // the order in which AddDataSets receives the steps.
    static KeyedCollection<clsDataSet> Only(const QList<std::shared_ptr<clsDataSet>>& steps)
    {
        KeyedCollection<clsDataSet> c;
        for (const auto& ds : steps)
            c.Add(ds, ds->UIDStr());
        return c;
    }
    // Column takes a pointer to a QString member of RawDataGridRow, so one helper reads Number,
    // DataSet, FileName or Tag from every row; for example, &RawDataGridRow::Number over three
    // rows gives {"1.", "2.", "3."}.
    static QStringList Column(const RawDataGridContent& content, QString RawDataGridRow::*member)
    {
        QStringList texts;
        for (const RawDataGridRow& row : content.Rows)
            texts << row.*member;
        return texts;
    }
};

// kBand1 and kBand2 are the background colours of the first and second file-name bands. kBlue and
// kGrey are the foreground colours the tests expect for steps in Default and for steps listed only
// by "show all".
const QColor kBand1(235, 245, 255);
const QColor kBand2(215, 235, 245);
const QColor kBlue(0, 0, 255);
const QColor kGrey(128, 128, 128);

} // namespace

TEST_F(RawDataGridRows, AnEmptyDefaultGivesNoRowsAndHidesTheWarnings)
{
    clsRawData m;
    // The first argument asks for all steps, and the second is the tag to select again. "anything"
    // matches no row, so SelectRow stays 0, which the tests use as "nothing selected"; a match
    // gives the row's one-based position.
    const RawDataGridContent content = m.GridContent(false, QStringLiteral("anything"));
    EXPECT_TRUE(content.Rows.isEmpty());
    EXPECT_FALSE(content.ShowWarnings);
    EXPECT_EQ(content.SelectRow, 0);
    // The columns are fixed: keys, captions and the two fixed widths.
    QStringList keys;
    for (const RawDataGridColumn& c : clsRawData::GridColumns())
        keys << QLatin1String(c.Key);
    EXPECT_EQ(keys, (QStringList{"checkbox", "number", "dataset", "parameters", "datetime", "warnings"}));
    // Only the checkbox and number columns have their widths checked here.
    EXPECT_EQ(clsRawData::GridColumns()[0].Width, 20);
    EXPECT_EQ(clsRawData::GridColumns()[1].Width, 30);
}

TEST_F(RawDataGridRows, BandsFollowTheFileNameAndNumbersTheDisplayOrder)
{
    // Two files named X in different folders, then Y: X's steps stay in one band.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("b")));
    // The three files hold 2, 3 and 1 steps. The two X files sit in different folders but share a
    // file name.
    const auto files = ImportFiles({{QStringLiteral("a/X"), test::RawDataFile(2)},
                                    {QStringLiteral("b/X"), test::RawDataFile(3)},
                                    {QStringLiteral("Y"), test::RawDataFile(1)}});
    ASSERT_EQ(files.size(), 3);
    clsRawData m;
    // Only the first step of b/X and the last of a/X: rows in Default's order.
    Fill(m, Only({files[0]->DSList().Item(2), files[1]->DSList().Item(3), files[2]->DSList().Item(1)}));
    const RawDataGridContent content = m.GridContent(false, QString());
    ASSERT_EQ(content.Rows.size(), 3);
    // Number counts display positions with a trailing dot, whatever the step positions are.
    EXPECT_EQ(Column(content, &RawDataGridRow::Number), (QStringList{"1.", "2.", "3."}));
    EXPECT_EQ(Column(content, &RawDataGridRow::DataSet), (QStringList{"Test [2]", "Test [3]", "Test [1]"}));
    EXPECT_EQ(Column(content, &RawDataGridRow::FileName), (QStringList{"X", "X", "Y"}));
    // Both X rows share kBand1 although their folders differ, so banding compares FileName alone.
    // The change to Y starts kBand2.
    const QList<QColor> expected{kBand1, kBand1, kBand2};
    for (qsizetype i = 0; i < content.Rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(content.Rows[i].BackColour, expected[i]);
        EXPECT_EQ(content.Rows[i].ForeColour, kBlue);
        // Every row in Default is expected blue and ticked when no step has been unticked.
        EXPECT_EQ(content.Rows[i].TickImage, clsRawData::kTickImageOn);
        EXPECT_TRUE(content.Rows[i].Warnings.isEmpty());
    }
    // No row carries a warning, so the warnings column stays hidden.
    EXPECT_FALSE(content.ShowWarnings);
}

TEST_F(RawDataGridRows, ShowAllListsUnusedStepsInGreyAndTicksFollowSelected)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(3)}});
    ASSERT_EQ(files.size(), 1);
    const auto& steps = files[0]->DSList();
    clsRawData m;
    // Default holds steps 1 and 3. The show-all view further down also lists step 2 of the same
    // file.
    Fill(m, Only({steps.Item(1), steps.Item(3)}));
    // Unticking step 3 removes it from the selected steps but not from Default. It stays listed
    // and blue, but its tick image turns off.
    m.DataSet_SelectChange(steps.Item(3)->UIDStr(), false);

    const RawDataGridContent defaults = m.GridContent(false, QString());
    ASSERT_EQ(defaults.Rows.size(), 2);
    EXPECT_EQ(Column(defaults, &RawDataGridRow::Tag), (QStringList{steps.Item(1)->UIDStr(), steps.Item(3)->UIDStr()}));

    // With "show all", the rows follow the steps' order in the file. Step 2 is grey and unticked,
    // and all three rows share kBand1 because they come from one file.
    const RawDataGridContent all = m.GridContent(true, QString());
    ASSERT_EQ(all.Rows.size(), 3);
    const QList<QColor> fore{kBlue, kGrey, kBlue};
    const QList<qint32> ticks{clsRawData::kTickImageOn, clsRawData::kTickImageOff, clsRawData::kTickImageOff};
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all.Rows[i].Tag, steps.Item(static_cast<qint32>(i) + 1)->UIDStr());
        EXPECT_EQ(all.Rows[i].ForeColour, fore[i]);
        EXPECT_EQ(all.Rows[i].TickImage, ticks[i]);
        EXPECT_EQ(all.Rows[i].BackColour, kBand1);
    }
}

TEST_F(RawDataGridRows, TheKeptTagIsSelectedAgainWhereverItIsListed)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(3)}});
    ASSERT_EQ(files.size(), 1);
    const auto& steps = files[0]->DSList();
    clsRawData m;
    Fill(m, Only({steps.Item(1), steps.Item(3)}));
    const QString middle = steps.Item(2)->UIDStr();
    // With "show all", the rows are steps 1, 2 and 3, so the middle step is the second row and
    // SelectRow is 2.
    EXPECT_EQ(m.GridContent(true, middle).SelectRow, 2);
    // Not listed without "show all": nothing is selected.
    EXPECT_EQ(m.GridContent(false, middle).SelectRow, 0);
    // Without "show all", the rows are steps 1 and 3, so step 3 is the second row and SelectRow is
    // again 2.
    EXPECT_EQ(m.GridContent(false, steps.Item(3)->UIDStr()).SelectRow, 2);
}

TEST_F(RawDataGridRows, ImportWarningsFillTheirCellAndShowTheColumn)
{
    const auto files = ImportFiles({{QStringLiteral("A"), test::RawDataFile(2)}});
    ASSERT_EQ(files.size(), 1);
    const auto& steps = files[0]->DSList();
    // The warning is attached to step 2 before the model is filled, and its second text is left
    // empty.
    steps.Item(2)->AddImportWarnings(QStringLiteral("Samples missing"), QString());
    clsRawData m;
    Fill(m, Only({steps.Item(1), steps.Item(2)}));
    const RawDataGridContent content = m.GridContent(false, QString());
    ASSERT_EQ(content.Rows.size(), 2);
    // One row with a warning is enough to show the warnings column for the whole grid.
    EXPECT_TRUE(content.ShowWarnings);
    EXPECT_TRUE(content.Rows[0].Warnings.isEmpty());
    EXPECT_TRUE(content.Rows[1].Warnings.contains(QStringLiteral("Samples missing")));
    // The warnings cell colour is a fixed value, read from the class and not from a row.
    EXPECT_EQ(clsRawData::GridWarningColour(), QColor(255, 122, 0));
}
