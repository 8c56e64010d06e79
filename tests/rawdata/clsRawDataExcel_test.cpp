// The ticked steps of a raw-data view written to a workbook: the sheets and
// the overview, the blocks by graph and by file, read back with openpyxl and
// LibreOffice.
#include "../output/OfficeExportCapture.h"
#include "RawDataTestSupport.h"

#include "datafile/clsDataStream.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "support/ChildProcess.h"
#include "support/MountHelpers.h"
#include "support/OfficeOracle.h"
#include "support/PythonOracle.h"

#include <QDate>
#include <QFile>
#include <QLocale>

using namespace sorvala;

namespace {

// One step of a file: its type, its number in the program and its samples.
struct ExportStep {
    qint16 type;
    qint16 number;
    qint32 samples;
};

test::DataFileBuilder ExportFile(qint32 testNumber, const QList<ExportStep>& steps)
{
    test::DataFileBuilder b(31);
    b.header().TestNumber = testNumber;
    qint16 n = 1;
    for (const ExportStep& s : steps) {
        auto ds = test::DataFileBuilder::DataSet::Traverse(s.type, s.samples, 90.0F, 30.0F);
        ds.DSNumber = n++;
        ds.DSTypeNumber = s.number;
        b.AppendDataSet(ds);
    }
    return b;
}

class RawDataExcel : public test::RawDataSession {
protected:
    // The model over the files' steps with exactly these steps ticked, in order.
    void Tick(const QList<std::shared_ptr<clsDataSet>>& steps)
    {
        KeyedCollection<clsDataSet> all;
        for (const auto& file : files)
            for (const auto& ds : file->DSList())
                all.Add(ds, ds->UIDStr());
        qint32 hRange = 0;
        model.AddDataSets(all, hRange, 0.0F, 0.0F);
        model.TickNone();
        for (const auto& ds : steps)
            model.DataSet_SelectChange(ds->UIDStr(), true);
        model.VarX(3);
        model.VarY1(0, 4);
        model.VarY1(1, 5);
        model.VarY1(2, 0);
    }
    std::shared_ptr<clsDataSet> S(qint32 file, qint32 step) const { return files[file]->DSList().Item(step + 1); }
    // A stream's sample in display units, the Single the block holds.
    static float Sample(const std::shared_ptr<clsDataSet>& ds, qint32 type, qint32 i)
    {
        const auto stream = ds->DataStream(type);
        return stream->Data(i) * stream->ScaleFactor();
    }
    // The Single a cell's value text reads back as (the file keeps 16 digits).
    static float Single(const QString& text)
    {
        bool ok = false;
        const double value = text.toDouble(&ok);
        EXPECT_TRUE(ok) << text.toStdString();
        return static_cast<float>(value);
    }
    // A cell without a value (a block's empty cell keeps the block's format).
    static bool NoValue(const QString& value) { return value.isEmpty() || value == QLatin1String("<none>"); }
    static QString Cell(qint32 row, qint32 column)
    {
        QString letters;
        for (qint32 c = column; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(u'A' + (c - 1) % 26));
        return letters + QString::number(row);
    }
    static QString Fact(const QMap<QString, QString>& f, const QString& sheet, qint32 row, qint32 column,
                        const char* field)
    {
        return test::CellFact(f, sheet + u'!' + Cell(row, column), QString::fromLatin1(field));
    }

    QList<std::shared_ptr<clsDataFile>> files;
    clsRawData model;
};

} // namespace

// Nothing ticked: the overview and the one sheet left, listed under "Tabs".
TEST_F(RawDataExcel, NothingTicked)
{
    files = ImportFiles({{QStringLiteral("A"), ExportFile(12, {{0, 1, 4}})}});
    Tick({});
    test::ScopedExportCapture capture;
    EXPECT_TRUE(model.ExportRawDataToExcel(0));
    const auto f = capture.LastFacts();
    EXPECT_EQ(f.value(QStringLiteral("sheets")), QStringLiteral("Overview,Sheet1"));
    EXPECT_EQ(test::CellFact(f, QStringLiteral("Overview!A8"), QStringLiteral("v")), QStringLiteral("Tabs"));
    EXPECT_EQ(test::CellFact(f, QStringLiteral("Overview!A9"), QStringLiteral("v")), QStringLiteral("1"));
    EXPECT_EQ(test::CellFact(f, QStringLiteral("Overview!B9"), QStringLiteral("v")), QStringLiteral("Sheet1"));
    EXPECT_EQ(f.value(QStringLiteral("Overview!link!B9")), QStringLiteral("'Sheet1'!A1|Sheet1"));
    EXPECT_EQ(test::CellFact(f, QStringLiteral("Overview!A6"), QStringLiteral("v")), QStringLiteral("<none>"));
}

// Steps of one kind share a sheet; the sheets follow the kinds' first
// appearance; a file is listed once; the overview's rows and links.
TEST_F(RawDataExcel, SheetsAndOverview)
{
    files = ImportFiles({{QStringLiteral("First file"), ExportFile(12, {{0, 1, 4}, {0, 2, 4}})},
                         {QStringLiteral("Second"), ExportFile(7, {{0, 1, 3}})}});
    ASSERT_EQ(files.size(), 2);
    Tick({S(0, 0), S(0, 1), S(1, 0)});
    test::ScopedExportCapture capture;
    const QDate dayBefore = QDate::currentDate();
    EXPECT_TRUE(model.ExportRawDataToExcel(1));
    const QDate dayAfter = QDate::currentDate();
    const auto f = capture.LastFacts();
    // The day of the export, which may turn while it runs.
    const QString createdAfter = QLocale::system().toString(dayAfter, QLocale::ShortFormat);
    const QString created = Fact(f, QStringLiteral("Overview"), 2, 2, "v") == createdAfter
                                ? createdAfter
                                : QLocale::system().toString(dayBefore, QLocale::ShortFormat);
    const QString test1 = S(0, 0)->DSTypeText() + QStringLiteral("(1)");
    const QString test2 = S(0, 0)->DSTypeText() + QStringLiteral("(2)");
    EXPECT_EQ(f.value(QStringLiteral("sheets")), QStringList({QStringLiteral("Overview"), test1, test2}).join(u','));

    const QString o = QStringLiteral("Overview");
    const QString folder = GetFolderPath(files[0]->DFNameFull());
    const QList<std::tuple<qint32, qint32, QString, bool>> cells = {
        {1, 1, "Overview", true},
        {2, 1, "Date Created:", false},
        {2, 2, created, false},
        {4, 1, "Data Files", true},
        {5, 1, "Number", true},
        {5, 2, "Name", true},
        {5, 3, "Location", true},
        {6, 1, "TZ00012", false},
        {6, 2, "First file", false},
        {6, 3, folder, false},
        {7, 1, "TZ00007", false},
        {7, 2, "Second", false},
        {10, 1, "Tabs", true},
        {11, 1, "1", false},
        {11, 2, test1, false},
        {12, 1, "2", false},
        {12, 2, test2, false},
    };
    for (const auto& [row, column, text, bold] : cells) {
        SCOPED_TRACE(Cell(row, column).toStdString());
        EXPECT_EQ(Fact(f, o, row, column, "v"), text);
        EXPECT_EQ(Fact(f, o, row, column, "b"), bold ? QStringLiteral("1") : QStringLiteral("0"));
    }
    EXPECT_EQ(Fact(f, o, 6, 1, "t"), QStringLiteral("s"));
    EXPECT_EQ(Fact(f, o, 8, 1, "v"), QStringLiteral("<none>"));
    EXPECT_EQ(f.value(QStringLiteral("Overview!link!B11")), QStringLiteral("'%1'!A1|%1").arg(test1));
    EXPECT_EQ(f.value(QStringLiteral("Overview!link!B12")), QStringLiteral("'%1'!A1|%1").arg(test2));
    // Test(1) holds both files' first steps, Test(2) one block.
    EXPECT_EQ(Fact(f, test1, 1, 1, "v"), QStringLiteral("TZ00012"));
    EXPECT_EQ(Fact(f, test1, 1, 5, "v"), QStringLiteral("TZ00007"));
    EXPECT_EQ(Fact(f, test1, 1, 9, "v"), QStringLiteral("<none>"));
    EXPECT_EQ(Fact(f, test2, 1, 1, "v"), QStringLiteral("TZ00012"));
    EXPECT_EQ(Fact(f, test2, 1, 5, "v"), QStringLiteral("<none>"));
}

// By graph: per graph the longest X channel, then one Y column per step, under
// the Y variable merged over the block; one empty column between graphs.
TEST_F(RawDataExcel, GroupByGraph)
{
    files = ImportFiles({{QStringLiteral("F1"), ExportFile(1, {{0, 1, 4}})},
                         {QStringLiteral("F2"), ExportFile(2, {{0, 1, 6}})},
                         {QStringLiteral("F3"), ExportFile(3, {{0, 1, 5}})}});
    ASSERT_EQ(files.size(), 3);
    Tick({S(0, 0), S(1, 0), S(2, 0)});
    model.GraphCount(2);
    test::ScopedExportCapture capture;
    EXPECT_TRUE(model.ExportRawDataToExcel(0));
    const auto f = capture.LastFacts();
    const QString sheet = S(0, 0)->DSTypeText() + QStringLiteral("(1)");
    EXPECT_EQ(f.value(sheet + QStringLiteral("!merges")), QStringLiteral("A1:D1,F1:I1"));
    // The file names' comments, all hidden: the shapes of the file's drawings.
    const QByteArray shapes = test::RunPythonOracle(QStringLiteral(R"PY(
import sys, zipfile, re
z = zipfile.ZipFile(sys.stdin.read().strip())
shapes = [s for n in z.namelist() if n.startswith('xl/drawings/vml')
          for s in re.findall(r'<v:shape .*?</v:shape>', z.read(n).decode('utf-8'), re.S)]
print(len(shapes), sum('visibility:hidden' in s for s in shapes))
)PY"),
                                                    capture.Opened().value(0).toUtf8());
    EXPECT_EQ(shapes.trimmed(), QByteArray("6 6"));
    const qint32 counts[] = {4, 6, 5};
    for (qint32 g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        const qint32 c = 1 + 5 * g;
        EXPECT_EQ(Fact(f, sheet, 1, c, "v"), DataStreamTypeNameWithUnits(model.VarY1(g)));
        EXPECT_EQ(Fact(f, sheet, 1, c, "b"), QStringLiteral("1"));
        EXPECT_EQ(Fact(f, sheet, 1, c, "h"), QStringLiteral("center"));
        EXPECT_EQ(Fact(f, sheet, 2, c, "v"), DataStreamTypeNameWithUnits(3));
        // The X column is the longest step's (F2, 6 samples).
        for (qint32 i = 0; i < 6; ++i)
            EXPECT_EQ(Single(Fact(f, sheet, 3 + i, c, "v")), Sample(S(1, 0), 3, i)) << i;
        EXPECT_EQ(Fact(f, sheet, 9, c, "v"), QStringLiteral("<none>"));
        for (qint32 k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(Fact(f, sheet, 2, c + 1 + k, "v"), QStringLiteral("TZ0000%1").arg(k + 1));
            EXPECT_EQ(Fact(f, sheet, 2, c + 1 + k, "b"), QStringLiteral("1"));
            EXPECT_EQ(f.value(sheet + QStringLiteral("!comment!") + Cell(2, c + 1 + k)), QStringLiteral("F%1").arg(k + 1));
            for (qint32 i = 0; i < counts[k]; ++i) {
                EXPECT_EQ(Single(Fact(f, sheet, 3 + i, c + 1 + k, "v")), Sample(S(k, 0), model.VarY1(g), i));
                EXPECT_EQ(Fact(f, sheet, 3 + i, c + 1 + k, "fmt"), QStringLiteral("0.00"));
            }
            EXPECT_TRUE(NoValue(Fact(f, sheet, 3 + counts[k], c + 1 + k, "v")));
        }
        EXPECT_EQ(Fact(f, sheet, 2, c + 4, "v"), QStringLiteral("<none>"));
    }
}

// By file: blocks of G + 1 columns with one empty column between them, the
// file label merged over the block; every channel whole, also one longer than
// the step's test time.
TEST_F(RawDataExcel, GroupByFileTable)
{
    files = ImportFiles({{QStringLiteral("F1"), ExportFile(21, {{0, 1, 5}})},
                         {QStringLiteral("F2"), ExportFile(22, {{0, 1, 3}})}});
    ASSERT_EQ(files.size(), 2);
    // The first step's test time ends early; its other channels do not.
    S(0, 0)->DataStream(0)->DataCount(2);
    for (qint32 graphs = 1; graphs <= 3; ++graphs) {
        SCOPED_TRACE(graphs);
        Tick({S(0, 0), S(1, 0)});
        model.GraphCount(graphs);
        test::ScopedExportCapture capture;
        EXPECT_TRUE(model.ExportRawDataToExcel(1));
        const auto f = capture.LastFacts();
        const QString sheet = S(0, 0)->DSTypeText() + QStringLiteral("(1)");
        const qint32 second = graphs + 3;
        EXPECT_EQ(f.value(sheet + QStringLiteral("!merges")),
                  QStringLiteral("%1:%2,%3:%4").arg(Cell(1, 1), Cell(1, graphs + 1), Cell(1, second), Cell(1, second + graphs)));
        const qint32 counts[] = {5, 3};
        for (qint32 k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            const qint32 c = k == 0 ? 1 : second;
            EXPECT_EQ(Fact(f, sheet, 1, c, "v"), QStringLiteral("TZ000%1").arg(21 + k));
            EXPECT_EQ(Fact(f, sheet, 1, c, "b"), QStringLiteral("1"));
            EXPECT_EQ(Fact(f, sheet, 1, c, "h"), QStringLiteral("center"));
            EXPECT_EQ(f.value(sheet + QStringLiteral("!comment!") + Cell(1, c)), QStringLiteral("F%1").arg(k + 1));
            QList<qint32> types{3};
            for (qint32 g = 0; g < graphs; ++g)
                types.append(model.VarY1(g));
            for (qint32 j = 0; j < types.size(); ++j) {
                SCOPED_TRACE(j);
                EXPECT_EQ(Fact(f, sheet, 2, c + j, "v"), DataStreamTypeNameWithUnits(types[j]));
                const qint32 n = types[j] == 0 && k == 0 ? 2 : counts[k];
                for (qint32 i = 0; i < n; ++i)
                    EXPECT_EQ(Single(Fact(f, sheet, 3 + i, c + j, "v")), Sample(S(k, 0), types[j], i)) << i;
                EXPECT_TRUE(NoValue(Fact(f, sheet, 3 + n, c + j, "v")));
            }
            EXPECT_EQ(Fact(f, sheet, 2, c + graphs + 1, "v"), QStringLiteral("<none>"));
        }
    }
}

// Labels a sheet cannot hold as they are: over 31 characters with "/", and
// one differing only in case. Two valid, distinct names that the links reach.
TEST_F(RawDataExcel, SheetNamesMadeValidAndUnique)
{
    QFile english(QStringLiteral(":/strings/9.tsv"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray table = english.readAll();
    const QByteArray longName = "Flow/Rate Step Of A Rather Long Names"; // 40 with "(1)"
    table.replace("\n380\tTest\n", "\n380\t" + longName + "\n");
    table.replace("\n2503\tConditioning\n", "\n2503\t" + longName.toUpper() + "\n");
    ASSERT_TRUE(table.contains(longName.toUpper()));
    QTemporaryDir tables;
    QFile file(tables.filePath(QStringLiteral("9.tsv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(table);
    file.close();
    ASSERT_TRUE(LoadLanguageTablesFromFolder(tables.path()));

    files = ImportFiles({{QStringLiteral("F1"), ExportFile(1, {{0, 1, 3}, {1, 1, 3}})}});
    ASSERT_EQ(S(0, 0)->DSTypeText(), QString::fromLatin1(longName));
    Tick({S(0, 0), S(0, 1)});
    test::ScopedExportCapture capture;
    EXPECT_TRUE(model.ExportRawDataToExcel(0));
    const auto f = capture.LastFacts();
    const QStringList sheets = f.value(QStringLiteral("sheets")).split(u',');
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[1], QStringLiteral("Flow_Rate Step Of A Rather Long"));
    EXPECT_EQ(sheets[2], QStringLiteral("FLOW_RATE STEP OF A RATHER (2)"));
    for (qint32 t = 1; t <= 2; ++t) {
        SCOPED_TRACE(t);
        EXPECT_LE(sheets[t].size(), 31);
        EXPECT_EQ(test::CellFact(f, QStringLiteral("Overview!B%1").arg(8 + 1 + t), QStringLiteral("v")), sheets[t]);
        EXPECT_EQ(f.value(QStringLiteral("Overview!link!B%1").arg(9 + t)), QStringLiteral("'%1'!A1|%1").arg(sheets[t]));
    }
}

// LibreOffice reads every sheet back with the same samples, two decimals shown.
TEST_F(RawDataExcel, EverySheetAsCsv)
{
    files = ImportFiles({{QStringLiteral("F1"), ExportFile(5, {{0, 1, 4}, {0, 2, 3}})}});
    Tick({S(0, 0), S(0, 1)});
    model.GraphCount(2);
    test::ScopedExportCapture capture;
    ASSERT_TRUE(model.ExportRawDataToExcel(1));
    ASSERT_EQ(capture.Opened().size(), 1);
    if (test::OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";
    QTemporaryDir out;
    const QStringList csvs = test::ConvertWithOffice({capture.Opened()[0]}, test::OfficeCsvEverySheet(), out.path());
    ASSERT_EQ(csvs.size(), 3);
    for (qint32 k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const QString label = S(0, k)->DSTypeText() + QStringLiteral("(%1)").arg(k + 1);
        QString path;
        for (const QString& csv : csvs)
            if (csv.endsWith(u'-' + label + QStringLiteral(".csv")))
                path = csv;
        ASSERT_FALSE(path.isEmpty());
        QFile file(QDir(out.path()).filePath(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        const qint32 n = k == 0 ? 4 : 3;
        ASSERT_EQ(lines.size(), 2 + n);
        for (qint32 i = 0; i < n; ++i) {
            QStringList expected;
            for (qint32 type : {3, model.VarY1(0), model.VarY1(1)})
                expected.append(QString::number(static_cast<double>(Sample(S(0, k), type, i)), 'f', 2));
            EXPECT_EQ(lines[2 + i].trimmed(), expected.join(u',')) << i;
        }
    }
}

// A full disk under the exports folder: False, the message, no file.
TEST_F(RawDataExcel, FullDiskSavesNothing)
{
    files = ImportFiles({{QStringLiteral("F1"), ExportFile(5, {{0, 1, 400}})}});
    Tick({S(0, 0)});
    test::ScopedExportCapture capture;
    ASSERT_TRUE(QDir().mkpath(ExportFolderPath()));
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("could not be saved"), 1);
    const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
        if (!test::MountFullDiskOver(ExportFolderPath()))
            return "unavailable";
        const bool saved = model.ExportRawDataToExcel(0);
        QStringList left = QDir(ExportFolderPath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeAll(QStringLiteral("filler"));
        const QString prompt = boxes->ShownBoxes().isEmpty() ? QString() : boxes->ShownBoxes()[0].prompt;
        return (QStringList{saved ? "saved" : "failed", left.join(u','), prompt}.join(QChar(0x1f))).toUtf8();
    });
    ASSERT_TRUE(outcome.exited);
    ASSERT_NE(outcome.output, QByteArray("unavailable"));
    const QStringList parts = QString::fromUtf8(outcome.output).split(QChar(0x1f));
    ASSERT_EQ(parts.size(), 3) << outcome.output.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("failed"));
    EXPECT_EQ(parts[1], QString());
    EXPECT_TRUE(parts[2].contains(QStringLiteral("The disk is full."))) << parts[2].toStdString();
    EXPECT_EQ(capture.SavedFiles(), QStringList());
}

// More columns than a sheet holds: by file, three graphs give each step five
// columns, so 3,278 steps of one label end at column 16,389. The steps of one
// file stand in for the first steps of that many files: they are given the
// same number. The limit's message, False, no file.
TEST_F(RawDataExcel, BeyondTheLastColumnSavesNothing)
{
    constexpr qint32 kSteps = 3278;
    files = ImportFiles({{QStringLiteral("F1"), ExportFile(5, QList<ExportStep>(kSteps, ExportStep{0, 1, 2}))}});
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(files[0]->DSList().Count(), kSteps);
    QList<std::shared_ptr<clsDataSet>> steps;
    for (const auto& ds : files[0]->DSList()) {
        ds->DSTypeNumber(1);
        steps.append(ds);
    }
    Tick(steps);
    model.GraphCount(3);
    test::ScopedExportCapture capture;
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("at most 16,384 columns"), 1);
    EXPECT_FALSE(model.ExportRawDataToExcel(1));
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    ASSERT_EQ(capture.Books().size(), 1);
    EXPECT_TRUE(capture.Books()[0]->LimitExceeded());
    EXPECT_EQ(capture.Opened(), QStringList());
    EXPECT_EQ(capture.SavedFiles(), QStringList());
}
