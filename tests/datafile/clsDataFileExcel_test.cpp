// A data file's raw-data worksheet, its steps' blocks, and the values the data
// export asks of a file.
#include "DataFileTestSupport.h"
#include "support/ShearCellFile.h"

#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "output/OfficeSpreadsheet.h"
#include "output/OfficeTestSupport.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

using Kind = OfficeWorksheet::ValueKind;

// A sheet of the workbook model with the adapter the exports write through.
struct ExportSheet {
    OfficeWorkbook book{1};
    OfficeSpreadsheetSheet sheet{*book.Sheets(1)};
    OfficeWorksheet& model() { return *book.Sheets(1); }
    OfficeWorksheet::Format format(qint32 row, qint32 column) const { return book.Sheets(1)->ResolvedFormat(row, column); }
};

// A step with these channels (type → stored samples).
std::shared_ptr<clsDataSet> StepWith(const QList<std::pair<qint32, QList<float>>>& channels)
{
    QList<QList<float>> values;
    QList<qint32> types;
    for (const auto& [type, samples] : channels) {
        types.append(type);
        values.append(samples);
    }
    return test::HandStep(0, values, types);
}

QList<float> Ramp(qint32 n, float from, float step)
{
    QList<float> values;
    for (qint32 i = 0; i < n; ++i)
        values.append(from + step * static_cast<float>(i));
    return values;
}

} // namespace

// The block of a step: its channels that hold data in list order, headers
// formatted as one centred, wrapped row between two thin lines, samples in
// display units with two decimals, and the row moved past the block.
TEST(clsDataFileExcel, DataSetBlockTable)
{
    test::EnglishProgramTexts english;
    struct Case {
        const char* name;
        QList<qint32> available;  // channel types filled with samples
        QStringList list;         // the channel list given; empty: none
        QList<qint32> expected;   // exported types, in column order
    };
    const QList<Case> cases = {
        {"no torque", {0, 14, 3, 4}, {}, {0, 14, 3, 4}},
        {"all five", {5, 4, 3, 14, 0}, {}, {0, 14, 3, 4, 5}},
        {"list order", {0, 3, 4, 5}, {"5", "3", "7", "0"}, {5, 3, 0}},
        {"nothing listed holds data", {0, 3}, {"4", "5"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<qint32, QList<float>>> channels;
        for (qint32 type : c.available)
            channels.append({type, Ramp(6, 1000.0F * static_cast<float>(type + 1), 125.5F)});
        auto step = StepWith(channels);
        std::shared_ptr<clsStringList> list;
        if (!c.list.isEmpty()) {
            list = std::make_shared<clsStringList>();
            for (const QString& item : c.list)
                list->AddStr(item);
        }
        ExportSheet out;
        qint32 row = 7;
        step->IO_ExportToExcel(out.sheet, row, list);
        EXPECT_EQ(row, 7 + 6 + 1);

        const qint32 columns = static_cast<qint32>(c.expected.size());
        for (qint32 col = 1; col <= columns; ++col) {
            const auto stream = step->InernalDataStream(c.expected[col - 1]);
            EXPECT_EQ(out.model().CellKind(7, col), Kind::Text);
            EXPECT_EQ(out.model().CellText(7, col), stream->ColumnHeader());
            const auto f = out.format(7, col);
            EXPECT_EQ(f.a[OfficeWorksheet::A_Bold].i1, 1);
            EXPECT_EQ(f.a[OfficeWorksheet::A_HAlign].i1, -4108);
            EXPECT_EQ(f.a[OfficeWorksheet::A_VAlign].i1, -4108);
            EXPECT_EQ(f.a[OfficeWorksheet::A_Wrap].i1, 1);
            EXPECT_EQ(f.a[OfficeWorksheet::A_BorderTop].i1, 1);
            EXPECT_EQ(f.a[OfficeWorksheet::A_BorderBottom].i1, 1);
            EXPECT_DOUBLE_EQ(out.model().ColumnWidthOf(col), 12.14);
            for (qint32 i = 0; i < 6; ++i) {
                EXPECT_EQ(out.model().CellKind(8 + i, col), Kind::Number);
                EXPECT_EQ(out.model().CellNumber(8 + i, col),
                          static_cast<double>(stream->Data(i) * stream->ScaleFactor()));
                EXPECT_EQ(out.format(8 + i, col).a[OfficeWorksheet::A_NumFmt].text, QStringLiteral("0.00"));
            }
        }
        // Nothing beyond the block.
        EXPECT_EQ(out.model().CellKind(7, columns + 1), Kind::Empty);
        EXPECT_EQ(out.format(7, columns + 1).a[OfficeWorksheet::A_BorderTop].seq, 0u);
        EXPECT_DOUBLE_EQ(out.model().ColumnWidthOf(columns + 1), OfficeWorksheet::kDefaultWidth);
        EXPECT_EQ(out.model().CellKind(14, 1), Kind::Empty);
        // The list comes back when none was given, as the default five.
        if (c.list.isEmpty()) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetStringList(false, QStringLiteral(",")), QStringLiteral("0,14,3,4,5"));
        }
    }
}

// 1,000 samples: rows r + 1 … r + 1000, the next row r + 1001; a sample that
// is not finite (a damaged file) stays an empty cell; a channel shorter than
// the others ends early.
TEST(clsDataFileExcel, LongBlockAndDamagedSamples)
{
    QList<float> time = Ramp(1000, 0.0F, 100.0F);
    QList<float> force = Ramp(1000, 0.5F, 0.25F);
    force[10] = std::numeric_limits<float>::quiet_NaN();
    force[11] = std::numeric_limits<float>::infinity();
    auto step = StepWith({{0, time}, {4, force}});
    step->InernalDataStream(4)->DataCount(990);
    ExportSheet out;
    qint32 row = 3;
    std::shared_ptr<clsStringList> list;
    step->IO_ExportToExcel(out.sheet, row, list);
    EXPECT_EQ(row, 3 + 1001);
    EXPECT_EQ(out.model().CellKind(4, 1), Kind::Number);
    EXPECT_EQ(out.model().CellKind(1003, 1), Kind::Number);
    EXPECT_EQ(out.model().CellNumber(1003, 1), static_cast<double>(99900.0F * step->InernalDataStream(0)->ScaleFactor()));
    EXPECT_EQ(out.model().CellKind(1004, 1), Kind::Empty);
    EXPECT_EQ(out.model().CellKind(4 + 10, 2), Kind::Empty);
    EXPECT_EQ(out.model().CellKind(4 + 11, 2), Kind::Empty);
    EXPECT_EQ(out.model().CellKind(4 + 12, 2), Kind::Number);
    EXPECT_EQ(out.model().CellKind(4 + 989, 2), Kind::Number);
    EXPECT_EQ(out.model().CellKind(4 + 990, 2), Kind::Empty);
}

// The file's sheet: header lines in rows 1-10, steps from row 12 with one more
// empty row before a step in automatic use; outside texts stay texts.
TEST(clsDataFileExcel, FileSheetLayout)
{
    test::EnglishProgramTexts english;
    DataFileBuilder builder(31);
    builder.header().Material = QStringLiteral("=1+1");
    builder.header().Batch = QStringLiteral("1,234");
    builder.header().LogRef = QStringLiteral("00042");
    builder.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 5, 90.0F, 30.0F));
    builder.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 7, 90.0F, 30.0F));
    builder.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 4, 90.0F, 30.0F));
    auto file = test::ReadBuilt(builder, QStringLiteral("/data/lab one/Limestone_0017.tzb"));
    for (qint32 i = 0; i < 3; ++i)
        test::Step(*file, i)->AutoImport(i == 1);

    ExportSheet out;
    file->IO_ExportToExcel(out.sheet);
    const OfficeWorksheet& s = out.model();
    const QString analysisType = file->AnalysisTypeText(false);
    const QList<std::pair<QString, QString>> header = {
        {"Type:", "Sorvala Exported RawData v1"},
        {"File Name:", file->DFName()},
        {"Location:", QStringLiteral("/data/lab one/")},
        {"Analysis Type:", analysisType},
        {"", ""},
        {"Date/Time:", GeneralDateText(file->DateTime())},
        {"Material:", "=1+1"},
        {"Batch:", "1,234"},
        {"Log Ref:", "00042"},
        {"Analysis Type:", analysisType},
        {"", ""},
    };
    for (qint32 r = 1; r <= header.size(); ++r) {
        SCOPED_TRACE(r);
        const auto& [label, value] = header[r - 1];
        EXPECT_EQ(s.CellText(r, 1), label);
        EXPECT_EQ(s.CellText(r, 2), value);
        if (!value.isEmpty()) {
            EXPECT_EQ(s.CellKind(r, 2), Kind::Text);
        }
    }
    EXPECT_FALSE(analysisType.isEmpty());

    // Data Set 1 at 12, its block from 13 (5 samples) to 18, an empty row;
    // one more empty row before the automatic Data Set 2.
    const qint32 rows[] = {12, 12 + 1 + 6 + 1 + 1, 12 + 1 + 6 + 1 + 1 + 1 + 8 + 1};
    for (qint32 n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const qint32 r = rows[n - 1];
        EXPECT_EQ(s.CellText(r, 1), QStringLiteral("Data Set %1").arg(n));
        EXPECT_EQ(s.CellText(r, 2), test::Step(*file, n - 1)->DSShortDesc());
        EXPECT_EQ(s.CellKind(r + 1, 1), Kind::Text);
        EXPECT_EQ(s.CellKind(r + 2, 1), Kind::Number);
        EXPECT_EQ(s.CellKind(r - 1, 1), Kind::Empty);
    }
    EXPECT_EQ(s.CellKind(rows[1] - 2, 1), Kind::Empty);
    EXPECT_EQ(s.CellKind(rows[1] - 3, 1), Kind::Number);

    // The saved file holds the same: no formula anywhere, texts as texts.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raw.xlsx"));
    QString error;
    ASSERT_TRUE(out.book.Save(path, error)) << error.toStdString();
    const auto facts = test::ReadWorkbookFacts(path);
    EXPECT_EQ(facts.value(QStringLiteral("Sheet1!formulas")), QStringLiteral("0"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!B7", "v"), QStringLiteral("=1+1"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!B7", "t"), QStringLiteral("s"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!B8", "t"), QStringLiteral("s"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!B9", "v"), QStringLiteral("00042"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!A4", "v"), QStringLiteral("Analysis Type:"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!A10", "v"), QStringLiteral("Analysis Type:"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!A12", "v"), QStringLiteral("Data Set 1"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!A13", "h"), QStringLiteral("center"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!A13", "T"), QStringLiteral("thin"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!A13", "B"), QStringLiteral("thin"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!A14", "fmt"), QStringLiteral("0.00"));
    EXPECT_EQ(test::CellFact(facts, "Sheet1!A14", "t"), QStringLiteral("n"));
    EXPECT_EQ(facts.value(QStringLiteral("Sheet1!width!A")), QStringLiteral("12.14"));
}

// The steps a data export counts, and the value of the N-th of them.
TEST(clsDataFileExcel, AutoImportCountAndDataPoints)
{
    const QList<test::ShearStress> shears = {{3.0F, 2.0F}, {2.0F, 1.6F}, {1.0F, 1.1F}};
    auto file = test::ReadBuilt(test::ShearCellTestFile(shears, {6.0F, 3.5F}));
    file->AnalysisTypeID(33);
    // Every step in automatic use but the last shear step.
    qint32 lastShear = -1;
    for (qint32 i = 0; i < file->DSList().Count(); ++i) {
        if (test::Step(*file, i)->DSType() == 14)
            lastShear = i;
    }
    ASSERT_GE(lastShear, 0);
    QList<qint32> counted;
    for (qint32 i = 0; i < file->DSList().Count(); ++i) {
        test::Step(*file, i)->AutoImport(i != lastShear);
        if (i != lastShear && test::Step(*file, i)->DSType() == 14)
            counted.append(i);
    }
    ASSERT_EQ(counted.size(), 2);
    EXPECT_EQ(file->AutoImportCount(), 2);
    // Another analysis type counts every step in automatic use.
    file->AnalysisTypeID(64);
    EXPECT_EQ(file->AutoImportCount(), file->DSList().Count() - 1);
    file->AnalysisTypeID(33);

    struct Case {
        qint32 mode, n;
        bool ok;
        qint32 step; // -1: "Error"
    };
    const QList<Case> cases = {
        {1, 0, true, counted[0]}, {2, 0, true, counted[0]}, {1, 1, true, counted[1]}, {2, 1, true, counted[1]},
        {2, 2, false, -1},        {3, 0, false, -1},        {0, 1, false, -1},        {1, -1, false, -1},
    };
    constexpr qint32 kXCode = 2; // the step's place in its file, from 1
    constexpr qint32 kYCode = 2; // total energy
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 n %2").arg(c.mode).arg(c.n).toStdString());
        QString text = QStringLiteral("before");
        EXPECT_EQ(file->ExportDataPoint(c.mode, c.n, c.mode == 1 ? kXCode : kYCode, text), c.ok);
        if (c.step < 0) {
            EXPECT_EQ(text, QStringLiteral("Error"));
            continue;
        }
        if (c.mode == 1) {
            EXPECT_EQ(text, QString::number(c.step + 1));
        } else {
            float yMin = -1.0F, yMax = -1.0F;
            EXPECT_EQ(text, SingleToText(test::Step(*file, c.step)->YValue(kYCode, yMin, yMax, 0)));
        }
    }
}

// "Big Bag" from the header variable, else from the notes of three instruments.
TEST(clsDataFileExcel, CustomerDerivedValue)
{
    struct Case {
        const char* name;
        QString variable; // the header variable's value; null: no variable
        qint32 serial;
        QString notes;
        QString asked;
        bool ok;
        QString value;
    };
    const QList<Case> cases = {
        {"half, blanks around", QStringLiteral(" 1 /2"), 1234, "", "Big Bag", true, "1"},
        {"half written out", QStringLiteral("1 / 2"), 1234, "", "Big Bag", true, "1"},
        {"whole", QStringLiteral("2/ 2"), 1234, "", "Big Bag", true, "2"},
        {"whole as 2", QStringLiteral("2"), 1234, "", "Big Bag", true, "2"},
        {"other text", QStringLiteral("half"), 1234, "", "Big Bag", true, "'half"},
        {"notes of 350", QString(), 350, "2/ 2", "Big Bag", true, "2"},
        {"notes of 340", QString(), 340, " 1/2 ", "Big Bag", true, "1"},
        {"longer notes", QString(), 371, "2/ 2 bags", "Big Bag", false, "unchanged"},
        {"other serial", QString(), 1234, "2/ 2", "Big Bag", false, "unchanged"},
        {"other name", QStringLiteral("1"), 350, "1", "big bag", false, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFileBuilder builder(31);
        builder.header().InstrumentSerial = c.serial;
        builder.header().Notes = c.notes;
        if (!c.variable.isNull()) {
            builder.header().UserVarName[1] = QStringLiteral("Big Bag");
            builder.header().UserVarValue[1] = c.variable;
        }
        builder.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 3, 90.0F, 30.0F));
        auto file = test::ReadBuilt(builder);
        ASSERT_EQ(file->InstrumentSerialNumber(), c.serial);
        QString value = QStringLiteral("unchanged");
        EXPECT_EQ(file->GetCustomerDerivedValue(c.asked, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}
