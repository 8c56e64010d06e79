// Equation groups of the index overview: filing files by name and grouping
// texts, the statistics text of a cell, removal of files.
#include "datafile/clsBinCursor.h"
#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/modMaths.h"
#include "datafile/clsEqn.h"
#include "datafile/clsEqnGroup.h"
#include "datafile/clsEqnGroupValue.h"
#include "datafile/clsEqnGroups.h"
#include "support/DataFileBuilder.h"
#include "support/PythonOracle.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

using namespace sorvala;
using test::ScopedLocale;

namespace {

class English : public test::ScopedTextTables {
public:
    // Loads the language string tables and sets gCurrentLanguageId to 9, under which the tests
    // below expect English texts.
    English()
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
};

// The standard-deviation mode for one scope.
struct DeviationMode {
    // Installs a source that answers mode for the standard-deviation setting. The destructor
    // installs an empty source, so the mode holds only while the object lives, as in the
    // per-iteration scope of the order test.
    explicit DeviationMode(qint32 mode) { SetStandardDevModeSource([mode] { return mode; }); }
    ~DeviationMode() { SetStandardDevModeSource({}); }
};

// A file known only by the full path /data/<name>.tzb. The cell listings show the name without
// folder and extension, as "A" for /data/A.tzb.
std::shared_ptr<clsDataFile> File(const QString& name)
{
    auto file = std::make_shared<clsDataFile>();
    file->DFNameFull(QStringLiteral("/data/") + name + QStringLiteral(".tzb"));
    return file;
}

void AddEquation(clsDataFile& file, const QString& name, const QVariant& value, const QString& units,
                 bool grouped = false)
{
    std::shared_ptr<clsEqn> eqn;
    // Every test equation goes in with display format 0.00 and is grouped only when asked. The
    // created equation comes back in eqn and is dropped.
    file.UpdateEquationValue(name, value, units, false, grouped, QString(), QStringLiteral("0.00"), true, 0, false,
                             eqn, QStringLiteral("test"), false);
}

KeyedCollection<clsDataFile> Files(std::initializer_list<std::shared_ptr<clsDataFile>> files)
{
    KeyedCollection<clsDataFile> c;
    for (const auto& f : files)
        c.Add(f);
    return c;
}

// Each output starts at a distinct sentinel, so a check can tell which outputs EquationGroupValue
// wrote and which it left alone.
struct Result {
    float average = -1.0F;
    float deviation = -2.0F;
    float cv = -3.0F;
    qint32 count = -4;
    QString text;
    QString units = QStringLiteral("(caller)");
    bool ok = false;
};

// Reads the statistics of one cell. The default texts M and V match the cell most tests file into.
Result CellResult(clsEqnGroups& groups, const QString& name, const QString& a = QStringLiteral("M"),
                  const QString& b = QStringLiteral("V"))
{
    Result r;
    r.ok = groups.EquationGroupValue(name, a, b, r.average, r.deviation, r.cv, r.count, r.text, r.units);
    return r;
}

// Compares as std::string so that gtest prints readable text on failure.
std::string S(const QString& text) { return text.toStdString(); }

} // namespace

TEST(EqnGroups, ThreeFilesOneMissingTheEquation)
{
    English texts;
    ScopedLocale c(QLocale::c());
    auto a = File(QStringLiteral("A"));
    auto b = File(QStringLiteral("B"));
    auto cFile = File(QStringLiteral("C"));
    AddEquation(*a, QStringLiteral("BFE"), 12.3F, QStringLiteral("mJ"));
    AddEquation(*b, QStringLiteral("BFE"), 14.1F, QStringLiteral("mJ"));
    AddEquation(*cFile, QStringLiteral("SI"), 1.0F, QString());
    // AddDataFile answers false for each of the three filings. C lacks BFE, yet it is filed and
    // listed.
    clsEqnGroups groups;
    for (const auto& f : {a, b, cFile})
        EXPECT_FALSE(groups.AddDataFile(QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("M"),
                                        QStringLiteral("V"), f));
    // 12.3 and 14.1 average 13.2. C has no BFE, so it is listed with the error text but not
    // counted, which leaves a count of 2.
    const QString expectedHead = QStringLiteral("Number of Data Points: 3\r\n\r\n  1: 12.3 mJ   A\r\n  2: 14.1 mJ   B\r\n"
                                                "  3: [Error - Unable to Calculate Value]   C\r\n\r\nAverage: 13.2 mJ\r\n\r\n");
    {
        // Without a DeviationMode the deviation is 0.9, the population one: each value lies 0.9
        // from 13.2, and 0.9 / 13.2 * 100 gives 6.82 %.
        Result r = CellResult(groups, QStringLiteral("BFE"));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(S(r.text), S(expectedHead + QStringLiteral("Standard Deviation: ") + QChar(0x00B1)
                               + QStringLiteral(" 0.900 mJ  (6.82 %)")));
        EXPECT_EQ(r.count, 2);
        EXPECT_EQ(S(r.units), "mJ");
        EXPECT_NEAR(r.average, 13.2F, 1e-5F);
        EXPECT_NEAR(r.deviation, 0.9F, 1e-5F);
    }

    // Sample deviation, against numpy's float32 statistics.
    DeviationMode sample(0);
    Result r = CellResult(groups, QStringLiteral("BFE"));
    // numpy computes the same mean, ddof=1 deviation and CV in float32 and prints them separated
    // by spaces for comparison.
    const QByteArray oracle = test::RunPythonOracle(QStringLiteral(
        "import numpy as np\n"
        "v = np.array([12.3, 14.1], dtype=np.float32)\n"
        "m = np.float32(v.mean(dtype=np.float32)); s = np.float32(v.std(ddof=1, dtype=np.float32))\n"
        "print(repr(float(m)), repr(float(s)), repr(float(np.float32(s / m * np.float32(100)))))\n"));
    const QList<QByteArray> numbers = oracle.trimmed().split(' ');
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_NEAR(r.average, numbers[0].toFloat(), 1e-5F);
    EXPECT_NEAR(r.deviation, numbers[1].toFloat(), 1e-5F);
    EXPECT_NEAR(r.cv, numbers[2].toFloat(), 1e-4F);
    EXPECT_EQ(S(r.text), S(expectedHead + QStringLiteral("Standard Deviation: ") + QChar(0x00B1)
                           + QStringLiteral(" 1.27 mJ  (9.64 %)")));
}

TEST(EqnGroups, CellTextsAndOutputs)
{
    English texts;
    ScopedLocale c(QLocale::c());
    auto one = File(QStringLiteral("One"));
    AddEquation(*one, QStringLiteral("E"), 2.5F, QStringLiteral("mJ"));
    auto lack1 = File(QStringLiteral("L1"));
    auto lack2 = File(QStringLiteral("L2"));
    auto neg1 = File(QStringLiteral("N1"));
    auto neg2 = File(QStringLiteral("N2"));
    AddEquation(*neg1, QStringLiteral("E"), -4.0F, QStringLiteral("mJ"));
    AddEquation(*neg2, QStringLiteral("E"), -6.0F, QStringLiteral("mJ"));
    auto grouped = File(QStringLiteral("G"));
    // This equation is filed as grouped with no series, so it gives no value for file G.
    AddEquation(*grouped, QStringLiteral("E"), 0.0F, QStringLiteral("mJ"), true);

    clsEqnGroups groups;
    // Cells are keyed by their first text, with an empty second text. The file One serves two
    // cells, "one" and "grouped".
    groups.AddDataFile(QStringLiteral("E"), QStringLiteral("mJ"), QStringLiteral("one"), QString(), one);
    groups.AddDataFile(QStringLiteral("E"), QStringLiteral("mJ"), QStringLiteral("lack"), QString(), lack1);
    groups.AddDataFile(QStringLiteral("E"), QStringLiteral("mJ"), QStringLiteral("lack"), QString(), lack2);
    groups.AddDataFile(QStringLiteral("E"), QStringLiteral("mJ"), QStringLiteral("neg"), QString(), neg1);
    groups.AddDataFile(QStringLiteral("E"), QStringLiteral("mJ"), QStringLiteral("neg"), QString(), neg2);
    groups.AddDataFile(QStringLiteral("E"), QStringLiteral("mJ"), QStringLiteral("grouped"), QString(), grouped);
    groups.AddDataFile(QStringLiteral("E"), QStringLiteral("mJ"), QStringLiteral("grouped"), QString(), one);

    struct Case {
        const char* cell;
        const char* text;
        qint32 count;
        float average;
        float deviation;
        float cv;
    };
    // One value gives a "Result:" line and deviation 0, and cv keeps the caller's -3. With values
    // the CV reads 0 % when the average is negative or the deviation is 0, as in "neg" and
    // "grouped".
    const Case cases[] = {
        {"one", "Number of Data Points: 1\r\n\r\n  1: 2.50 mJ   One\r\n\r\nResult: 2.50 mJ", 1, 2.5F, 0.0F, -3.0F},
        // Nothing to average: the caller's values stay and give the CV.
        {"lack",
         "Number of Data Points: 2\r\n\r\n  1: [Error - Unable to Calculate Value]   L1\r\n"
         "  2: [Error - Unable to Calculate Value]   L2\r\n\r\nAverage: -1.00 (caller)\r\n\r\n"
         "Standard Deviation: \u00B1 -2.00 (caller)  (0 %)",
         0, -1.0F, -2.0F, 0.0F},
        {"neg",
         "Number of Data Points: 2\r\n\r\n  1: -4.00 mJ   N1\r\n  2: -6.00 mJ   N2\r\n\r\nAverage: -5.00 mJ\r\n\r\n"
         "Standard Deviation: \u00B1 1.00 mJ  (0 %)",
         2, -5.0F, 1.0F, 0.0F},
        // A grouped equation without a series has no value for its file.
        {"grouped",
         "Number of Data Points: 2\r\n\r\n  1: [Error - Unable to Calculate Value]   G\r\n  2: 2.50 mJ   One\r\n\r\n"
         "Average: 2.50 mJ\r\n\r\nStandard Deviation: \u00B1 0 mJ  (0 %)",
         1, 2.5F, 0.0F, 0.0F},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.cell);
        Result r = CellResult(groups, QStringLiteral("E"), QString::fromUtf8(cs.cell), QString());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(S(r.text), cs.text);
        EXPECT_EQ(r.count, cs.count);
        EXPECT_FLOAT_EQ(r.average, cs.average);
        EXPECT_FLOAT_EQ(r.deviation, cs.deviation);
        EXPECT_FLOAT_EQ(r.cv, cs.cv);
    }

    // Unknown name, unknown texts, a name that differs in case: false, outputs untouched.
    for (const auto& [name, a] : {std::pair{"X", "one"}, std::pair{"E", "nothing"}, std::pair{"e", "one"}}) {
        SCOPED_TRACE(name + std::string(" ") + a);
        Result r = CellResult(groups, QString::fromUtf8(name), QString::fromUtf8(a), QString());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.average, -1.0F);
        EXPECT_EQ(r.deviation, -2.0F);
        EXPECT_EQ(r.cv, -3.0F);
        EXPECT_EQ(r.count, -4);
        EXPECT_TRUE(r.text.isEmpty());
        EXPECT_EQ(S(r.units), "(caller)");
    }

    // A cell without files (emptied by hand) reports no data points.
    clsEqnGroupValue empty;
    Result r;
    EXPECT_FALSE(empty.result(r.average, r.deviation, r.cv, r.count, r.text, r.units, 0));
    EXPECT_EQ(S(r.text), "[Error - No Data Points]");
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.average, -1.0F);
}

TEST(EqnGroups, FilingAndRemoval)
{
    auto a = File(QStringLiteral("A"));
    auto b = File(QStringLiteral("B"));
    clsEqnGroups groups;
    groups.AddDataFile(QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("M"), QStringLiteral("V"), a);
    // Filing ignores case in the equation name and the cell texts: bfe/m/v lands in the BFE/M/V
    // cell, and the group keeps its first units, mJ.
    groups.AddDataFile(QStringLiteral("bfe"), QStringLiteral("J"), QStringLiteral("m"), QStringLiteral("v"), b);
    groups.AddDataFile(QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("M"), QStringLiteral("V"), a);
    groups.AddDataFile(QStringLiteral("SI"), QString(), QStringLiteral("M"), QStringLiteral("V"), a);
    // SI gets two cells, M and M2, so MaxGroupValues, the largest cell count of any group, is 2.
    groups.AddDataFile(QStringLiteral("SI"), QString(), QStringLiteral("M2"), QStringLiteral("V"), b);
    ASSERT_EQ(groups.GroupCount(), 2);
    const auto bfe = groups.Group(0);
    EXPECT_EQ(S(bfe->EquName()), "BFE");
    EXPECT_EQ(S(bfe->EquUnits()), "mJ");
    ASSERT_EQ(bfe->GroupValueCount(), 1);
    const auto cell = bfe->GroupValue(0);
    ASSERT_EQ(cell->DataFileCount(), 2); // the file added twice is there once
    EXPECT_EQ(cell->DataFile(0), a);
    EXPECT_EQ(cell->DataFile(1), b);
    EXPECT_EQ(S(cell->EquUnits()), "mJ");
    EXPECT_EQ(groups.MaxGroupValues(), 2);
    // With its last argument false, GetGroupValue finds no x/y cell and does not make one.
    EXPECT_EQ(bfe->GetGroupValue(QStringLiteral("x"), QStringLiteral("y"), false), nullptr);
    EXPECT_EQ(bfe->GroupValueCount(), 1);

    // Removing b: the BFE cell keeps a, SI's second cell goes.
    EXPECT_TRUE(groups.ProcessDataFilesRemoved(Files({b})));
    EXPECT_EQ(groups.GroupCount(), 2);
    EXPECT_EQ(cell->DataFileCount(), 1);
    EXPECT_EQ(groups.Group(1)->GroupValueCount(), 1);
    EXPECT_FALSE(groups.ProcessDataFilesRemoved(Files({b})));
    // Removing the only file removes every cell and group.
    EXPECT_TRUE(groups.ProcessDataFilesRemoved(Files({a})));
    EXPECT_EQ(groups.GroupCount(), 0);
    EXPECT_EQ(groups.MaxGroupValues(), 0);
    // Group counts from 0 and throws std::out_of_range past the end.
    EXPECT_THROW(groups.Group(0), std::out_of_range);

    groups.AddDataFile(QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("M"), QStringLiteral("V"), a);
    // Master_ClearSession drops every group.
    groups.Master_ClearSession();
    EXPECT_EQ(groups.GroupCount(), 0);
}

TEST(EqnGroups, RemovingSeveralFilesOfOneCellKeepsTheOthersInOrder)
{
    std::vector<std::shared_ptr<clsDataFile>> files;
    clsEqnGroups groups;
    for (int i = 0; i < 6; ++i) {
        files.push_back(File(QStringLiteral("F%1").arg(i)));
        groups.AddDataFile(QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("M"), QStringLiteral("V"),
                           files.back());
    }
    const auto cell = groups.Group(0)->GroupValue(0);
    // Files of the removal list that the cell never held change nothing.
    auto stranger = File(QStringLiteral("X"));
    // Removing files 4, 0 and 2 in that order, with a stranger among them, leaves files 1, 3 and 5
    // in their order.
    EXPECT_TRUE(groups.ProcessDataFilesRemoved(Files({files[4], stranger, files[0], files[2]})));
    ASSERT_EQ(cell->DataFileCount(), 3);
    EXPECT_EQ(cell->DataFile(0), files[1]);
    EXPECT_EQ(cell->DataFile(1), files[3]);
    EXPECT_EQ(cell->DataFile(2), files[5]);
    EXPECT_FALSE(groups.ProcessDataFilesRemoved(Files({files[0], stranger})));
    EXPECT_TRUE(groups.ProcessDataFilesRemoved(Files({files[1], files[3], files[5]})));
    EXPECT_EQ(groups.GroupCount(), 0);
}

// A cell holds its files in the order of their full names whatever order
// they were filed in, so its statistics and its listing are the same in every
// order, though the values summed in the order filed would differ; a file
// renamed while the cell holds it takes its new place.
TEST(EqnGroups, ACellReadsTheSameWhicheverOrderItsFilesCameIn)
{
    English english;
    ScopedLocale c(QLocale::c());
    const QStringList names{QStringLiteral("Lot 1"), QStringLiteral("Lot 2"), QStringLiteral("Lot 3"),
                            QStringLiteral("Lot 4")};
    const QList<float> values{9.0742F, 9.0751F, 9.0738F, 9.0749F};
    QList<std::shared_ptr<clsDataFile>> files;
    for (qsizetype i = 0; i < names.size(); ++i) {
        files.append(File(names[i]));
        AddEquation(*files.last(), QStringLiteral("BFE"), values[i], QStringLiteral("mJ"));
    }
    QList<qsizetype> order{0, 1, 2, 3};
    QSet<quint32> summedAsFiled;
    QList<Result> results;
    do {
        float sum = 0.0F;
        for (const qsizetype i : order)
            sum += values[i];
        // Records the bits of the float sum for this filing order. The assertion after the loop
        // proves that at least two orders sum differently, so equal statistics cannot come from
        // luck.
        summedAsFiled.insert(std::bit_cast<quint32>(sum));
        for (const qint32 mode : {0, 1}) {
            DeviationMode deviation(mode);
            clsEqnGroups groups;
            for (const qsizetype i : order)
                groups.AddDataFile(QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("M"),
                                   QStringLiteral("V"), files[i]);
            // Whatever the filing order, the cell holds the files sorted by full name, with Lot 1
            // first.
            const auto cell = groups.Group(0)->GroupValue(0);
            for (qint32 k = 0; k < 4; ++k)
                EXPECT_EQ(cell->DataFile(k), files[k]) << k;
            results.append(CellResult(groups, QStringLiteral("BFE")));
        }
    } while (std::next_permutation(order.begin(), order.end()));
    ASSERT_GT(summedAsFiled.size(), 1);
    // Four files give 24 orders, and each order is read under modes 0 and 1, so the 48 results
    // alternate by mode.
    ASSERT_EQ(results.size(), 48);
    for (qsizetype k = 2; k < results.size(); ++k) {
        SCOPED_TRACE(k);
        // results[k % 2] is the first result of the same mode. Average, deviation and text must
        // match it bit for bit.
        const Result& first = results[k % 2];
        EXPECT_EQ(std::bit_cast<quint32>(results[k].average), std::bit_cast<quint32>(first.average));
        EXPECT_EQ(std::bit_cast<quint32>(results[k].deviation), std::bit_cast<quint32>(first.deviation));
        EXPECT_EQ(S(results[k].text), S(first.text));
    }
    // With format 0.00, the 9.0742 of Lot 1 shows as 9.07 and the 9.0751 of Lot 2 as 9.08.
    EXPECT_TRUE(results[0].text.contains(QStringLiteral("  1: 9.07 mJ   Lot 1\r\n  2: 9.08 mJ   Lot 2")))
        << S(results[0].text);

    SCOPED_TRACE("a file renamed while the cell holds it");
    clsEqnGroups groups;
    for (const auto& file : files)
        groups.AddDataFile(QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("M"), QStringLiteral("V"), file);
    const auto cell = groups.Group(0)->GroupValue(0);
    EXPECT_EQ(cell->DataFile(0), files[0]);
    // Renaming Lot 4 to Lot 0 moves it to the front at once, so the cell sorts by the names as
    // they are when read.
    files[3]->DFNameFull(QStringLiteral("/data/Lot 0.tzb"));
    EXPECT_EQ(cell->DataFile(0), files[3]);
    EXPECT_EQ(cell->DataFile(1), files[0]);
    const Result renamed = CellResult(groups, QStringLiteral("BFE"));
    EXPECT_TRUE(renamed.text.contains(QStringLiteral("  1: 9.07 mJ   Lot 0\r\n  2: 9.07 mJ   Lot 1")))
        << S(renamed.text);
    // A file filed after the rename takes its place among them.
    auto between = File(QStringLiteral("Lot 0a"));
    AddEquation(*between, QStringLiteral("BFE"), 9.0F, QStringLiteral("mJ"));
    groups.AddDataFile(QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("M"), QStringLiteral("V"), between);
    // Lot 0a sorts between Lot 0 and Lot 1, so it is filed at position 1.
    EXPECT_EQ(cell->DataFile(1), between);
}

// Every equation of every file under the files' material and vessel texts.
TEST(EqnGroups, AddDataFileListByFileVariables)
{
    English texts;
    ScopedLocale c(QLocale::c());
    const auto build = [](const QString& name, const QString& material, const QString& vessel) {
        // Builds a file with the given material, the given vessel name and one data set, then
        // imports it under /data/<name>.tzb.
        test::DataFileBuilder builder(31);
        builder.header().Material = material;
        builder.vessel().Name = vessel;
        builder.AppendDataSet(test::DataFileBuilder::DataSet::Traverse(0, 5, 80.0F, 40.0F));
        auto file = std::make_shared<clsDataFile>();
        QString message;
        EXPECT_TRUE(file->IO_ImportFile(builder.Build(), QStringLiteral("/data/") + name + QStringLiteral(".tzb"), false,
                                        message))
            << S(message);
        return file;
    };
    auto f1 = build(QStringLiteral("F1"), QStringLiteral("Sand"), QStringLiteral("25 mm"));
    auto f2 = build(QStringLiteral("F2"), QStringLiteral("Sand"), QStringLiteral("25 mm"));
    auto f3 = build(QStringLiteral("F3"), QStringLiteral("Flour"), QStringLiteral("25 mm"));
    for (const auto& f : {f1, f2, f3}) {
        AddEquation(*f, QStringLiteral("Q1"), 1.0F, QStringLiteral("mJ"));
        AddEquation(*f, QStringLiteral("Q2"), 2.0F, QStringLiteral("g"));
    }
    clsEqnGroups groups;
    // Indexes 20 and 22 name the file variables whose texts become the first and second texts of
    // each cell; the test reads them back below with DFVariable_Idx.
    groups.AddDataFileList(Files({f1, f2, f3}), 20, 22, QString(), QString());
    QStringList names;
    for (qint32 i = 0; i < groups.GroupCount(); ++i)
        names << groups.Group(i)->EquName();
    // The import may add equations of its own; ours come in the files' order.
    EXPECT_TRUE(names.contains(QStringLiteral("Q1")));
    // Each file gets Q1 before Q2, so the Q1 group comes first.
    EXPECT_LT(names.indexOf(QStringLiteral("Q1")), names.indexOf(QStringLiteral("Q2")));
    const auto q1 = groups.Group(static_cast<qint32>(names.indexOf(QStringLiteral("Q1"))));
    // F1 and F2 share Sand and 25 mm, while F3 has Flour, so Q1 has two cells, one holding 2 files
    // and one holding 1.
    ASSERT_EQ(q1->GroupValueCount(), 2);
    QString material;
    QString vessel;
    bool grouped = false;
    bool inError = false;
    qint32 kind = 0;
    f1->DFVariable_Idx(20, QString(), grouped, kind, inError, 0, material);
    f1->DFVariable_Idx(22, QString(), grouped, kind, inError, 0, vessel);
    EXPECT_TRUE(material.contains(QStringLiteral("Sand"))) << S(material);
    EXPECT_EQ(S(q1->GroupValue(0)->SubAStr()), S(material));
    EXPECT_EQ(S(q1->GroupValue(0)->SubBStr()), S(vessel));
    EXPECT_EQ(q1->GroupValue(0)->DataFileCount(), 2);
    EXPECT_EQ(q1->GroupValue(1)->DataFileCount(), 1);
    // The Q2 cell with F1's texts averages its two files, in units g.
    Result r = CellResult(groups, QStringLiteral("Q2"), material, vessel);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(S(r.units), "g");
}
