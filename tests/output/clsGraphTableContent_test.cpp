// The cells of a table built from a real graph's series (values, deviations,
// failed and missing values, header texts, kinds and formats), from data
// files, transposed, and built again after a load.
#include "TableTestSupport.h"

#include "analyses/clsTimeConsolidation.h"
#include "foundation/modGeneral.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/modExportData.h"
#include "support/ScopedLocale.h"
#include "support/TestResponders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace sorvala;

namespace {

class TableContentTest : public test::TableSessionTest {
protected:
    // A table on the graph with one point-value column (Y of point `point`).
    void PointValueTable(clsGraphTable& table, qint32 point = 0)
    {
        table.Init(&graph);
        table.TableConfig()->AddColumn(2, 1, QString(), QString(), QStringLiteral("Y"), QString(), true, 0.0f, 0,
                                       point, QString());
    }
    static QString CellText(const clsGraphTable& table, qint32 row, qint32 column)
    {
        const auto cell = table.Cell(row, column);
        return cell ? cell->Text()->TextValue() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(TableContentTest, ValuesAndDeviationsBySeries)
{
    // One value 12.345; or two around 12.345 with a (population) deviation of 0.1234.
    const QList<float> one{12.345F};
    const QList<float> two{12.345F - 0.1234F, 12.345F + 0.1234F};
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* name;
        QList<float> values;
        qint32 mode;
        bool newLine, plusMinus;
        QLocale locale;
        QString text;
        bool hasStd;
    };
    const QString pm = QString(QChar(0x00B1));
    const Case cases[] = {
        {"one value, mode 0", one, 0, false, true, c, QStringLiteral("12.345"), false},
        {"one value, mode 1", one, 1, false, true, c, QStringLiteral("12.345"), false},
        {"one value, mode 2", one, 2, false, true, c, QStringLiteral("12.345"), false},
        {"one value, new line", one, 1, true, true, c, QStringLiteral("12.345"), false},
        {"two values, mode 0", two, 0, false, true, c, QStringLiteral("12.345"), true},
        {"two values, mode 1", two, 1, false, true, c, QStringLiteral("12.3 (") + pm + QStringLiteral("0.123)"), true},
        {"sign off", two, 1, false, false, c, QStringLiteral("12.3 (0.123)"), true},
        {"new line", two, 1, true, true, c, QStringLiteral("12.3") + kCrLf + pm + QStringLiteral("0.123"), true},
        {"new line, sign off", two, 1, true, false, c, QStringLiteral("12.3") + kCrLf + QStringLiteral("0.123"), true},
        {"German", two, 1, false, true, german, QStringLiteral("12,3 (") + pm + QStringLiteral("0,123)"), true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        test::ScopedLocale locale(t.locale);
        graph.SeriesList().Clear();
        ValueSeries(QStringLiteral("s"), {t.values});
        clsGraphTable table;
        PointValueTable(table);
        table.TableConfig()->ErrorValueMode(t.mode);
        table.TableConfig()->ErrorValueNewLine(t.newLine);
        table.TableConfig()->ErrorIncludePlusMinus(t.plusMinus);
        table.CreateTableContent(graph, nullptr);
        ASSERT_EQ(table.CellRows(), 2);
        const auto cell = table.Cell(1, 0);
        EXPECT_EQ(cell->Text()->TextValue(), t.text);
        EXPECT_EQ(cell->Text()->TextFormat(), QStringLiteral("3SF"));
        EXPECT_FALSE(cell->ValueInError());
        EXPECT_EQ(cell->Tbl_HasStdValue(), t.hasStd);
        if (t.hasStd) {
            EXPECT_NEAR(cell->Tbl_StdValue(), 0.1234F, 1e-4F);
        }
        const auto header = table.Cell(0, 0);
        EXPECT_EQ(header->DataType(), 2);
        EXPECT_EQ(header->Text()->TextFormat(), QStringLiteral("3SF"));
        EXPECT_EQ(header->AlignConst(), 2);
        EXPECT_TRUE(table.TableConfig()->TableBeenCreated());
    }

    // Mode 2: the relative deviation, about 1 %, with its units.
    test::ScopedLocale locale(c);
    graph.SeriesList().Clear();
    ValueSeries(QStringLiteral("s"), {two});
    clsGraphTable table;
    PointValueTable(table);
    table.TableConfig()->ErrorValueMode(2);
    table.CreateTableContent(graph, nullptr);
    const QString text = CellText(table, 1, 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("12.3 (") + pm + QStringLiteral("1.00"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("%)"))) << text.toStdString();
    EXPECT_EQ(clsGraphTable::SafePercent(0.0F, 5.0F), 0.0F);
    EXPECT_FLOAT_EQ(clsGraphTable::SafePercent(4.0F, 1.0F), 25.0F);
}

TEST_F(TableContentTest, EquationColumnsBySeries)
{
    test::ScopedLocale c(QLocale::c());
    auto one = File(QStringLiteral("one"));
    auto two = File(QStringLiteral("two"));
    ASSERT_TRUE(one && two);
    auto series = graph.SeriesList().AddSeries(QStringLiteral("s"), QStringLiteral("s"), &graph);
    AddPoint(*series, 0, {StepPoint(*one, 0), StepPoint(*two, 0)});
    EquationPoint(*one, QStringLiteral("Q"), 1.0F);
    EquationPoint(*two, QStringLiteral("Q"), 2.0F);
    EquationPoint(*one, QStringLiteral("G"), 4.0F, false, true, series->UIDNumber());
    EquationPoint(*two, QStringLiteral("G"), 4.0F, false, true, series->UIDNumber());
    EquationPoint(*one, QStringLiteral("Bad"), 0.0F, true);
    EquationPoint(*two, QStringLiteral("Bad"), 0.0F, true);

    clsGraphTable table;
    table.Init(&graph);
    clsGraphTableConfig& config = *table.TableConfig();
    config.AddColumn(0, 28, QStringLiteral("Q"), QStringLiteral("mJ"), QStringLiteral("Q"), QString(), true, 0, 0,
                     -1, QString());
    config.AddColumn(0, 28, QStringLiteral("G"), QString(), QStringLiteral("G"), QString(), true, 0, 0, -1, QString());
    config.AddColumn(0, 28, QStringLiteral("Bad"), QString(), QStringLiteral("Bad"), QString(), true, 0, 0, -1,
                     QString());
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    config.AddColumn(7, 0, QString(), QString(), QStringLiteral("Broken"), QString(), true, 0, 0, -1, QString());
    config.AddColumn(2, 1, QString(), QString(), QStringLiteral("P"), QString(), true, 0, 0, 5, QString());
    config.ErrorValueMode(1);
    table.CreateTableContent(graph, nullptr);
    ASSERT_EQ(table.CellRows(), 2);
    ASSERT_EQ(table.CellCols(), 6);

    // Two values: a deviation and the listing with the column's units.
    const auto q = table.Cell(1, 0);
    EXPECT_EQ(q->Text()->TextValue(), QStringLiteral("1.5 (") + QChar(0x00B1) + QStringLiteral("0.500)"));
    EXPECT_TRUE(q->Tbl_HasStdValue());
    EXPECT_FLOAT_EQ(q->Tbl_StdValue(), 0.5F);
    EXPECT_FALSE(q->Tbl_StdValueToolTip().contains(QStringLiteral("#UNITS#")));
    EXPECT_TRUE(q->Tbl_StdValueToolTip().contains(QStringLiteral("1.00 mJ"))) << q->Tbl_StdValueToolTip().toStdString();

    // A grouped equation shows no deviation.
    const auto g = table.Cell(1, 1);
    EXPECT_EQ(g->Text()->TextValue(), QStringLiteral("4"));
    EXPECT_FALSE(g->Tbl_HasStdValue());
    EXPECT_EQ(g->Tbl_StdValueToolTip(), QString());

    // A failed one reads "n/a".
    const auto bad = table.Cell(1, 2);
    EXPECT_EQ(bad->Text()->TextValue(), QStringLiteral("n/a"));
    EXPECT_TRUE(bad->ValueInError());

    EXPECT_EQ(CellText(table, 1, 3), QStringLiteral("s"));
    EXPECT_EQ(CellText(table, 1, 4), QStringLiteral("[Error]"));
    EXPECT_EQ(CellText(table, 1, 5), QStringLiteral("[NO VALUES]"));
    EXPECT_EQ(table.Cell(0, 3)->DataType(), 4);
    EXPECT_EQ(table.Cell(0, 3)->AlignConst(), 0);
    EXPECT_EQ(table.Cell(0, 3)->Text()->TextFormat(), QString());
    EXPECT_EQ(table.Cell(0, 4)->DataType(), 4);
    EXPECT_EQ(table.Cell(0, 0)->DataType(), 2);
    EXPECT_EQ(table.Cell(0, 0)->AlignConst(), 2);
}

TEST_F(TableContentTest, HeaderTextsAndColumnKinds)
{
    test::ScopedLocale c(QLocale::c());
    ValueSeries(QStringLiteral("a"), {{1.0F}, {2.0F}});
    ValueSeries(QStringLiteral("b"), {{3.0F}});
    clsGraphTable table;
    table.Init(&graph);
    clsGraphTableConfig& config = *table.TableConfig();
    // A point-value column of point 1: a number, then no value.
    config.AddColumn(2, 1, QStringLiteral("Y"), QStringLiteral("mN"), QStringLiteral("Y value"),
                     QStringLiteral("Y"), true, 0, 0, 1, QString());
    config.AddColumn(0, 23, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    const QString diameterUnits = config.Column(1)->Units;
    config.Column(1)->HeaderText(QString());
    config.Column(1)->HeaderTextShort(QString());
    table.CreateTableContent(graph, nullptr);

    const QString marker = graph.SeriesList().TableData_ColumnMarkerText(1, 1);
    EXPECT_EQ(marker, QStringLiteral("@ 18.0kPa"));
    EXPECT_EQ(CellText(table, 0, 0), TitleWithUnits(QStringLiteral("Y"), QStringLiteral("mN")) + kCrLf + marker);
    EXPECT_EQ(CellText(table, 1, 0), QStringLiteral("2"));
    EXPECT_EQ(CellText(table, 2, 0), QStringLiteral("[NO VALUES]"));
    const auto mixed = table.Cell(0, 0);
    EXPECT_EQ(mixed->DataType(), 1);
    EXPECT_EQ(mixed->Text()->TextFormat(), QStringLiteral("3SF"));
    EXPECT_EQ(mixed->AlignConst(), 0);

    // The empty header was filled from the variable and is kept.
    const QString filled = TitleWithUnits(QStringLiteral("Vessel Diameter"), diameterUnits);
    EXPECT_EQ(config.Column(1)->HeaderText(), filled);
    config.Column(1)->Units = QStringLiteral("other");
    config.UseShortNames(false);
    config.IncludeUnits(false);
    table.CreateTableContent(graph, nullptr);
    EXPECT_EQ(config.Column(1)->HeaderText(), filled);
    EXPECT_EQ(CellText(table, 0, 1), filled);
    EXPECT_EQ(CellText(table, 0, 0), QStringLiteral("Y value") + kCrLf + marker);

    // Asked for a rebuild, a point-value column takes its texts afresh.
    QString title, shortTitle, units;
    ASSERT_TRUE(graph.SeriesList().TableData_TitleInfo(1, title, shortTitle, units));
    table.RequireGraphUpdate(true);
    table.CreateTableContent(graph, nullptr);
    EXPECT_EQ(config.Column(0)->EqnIDStr, title);
    EXPECT_EQ(config.Column(0)->PointColText, marker);
    EXPECT_FALSE(table.RequireGraphUpdate());
}

TEST_F(TableContentTest, ContentByDataFile)
{
    test::ScopedLocale c(QLocale::c());
    auto one = File(QStringLiteral("one"), QStringLiteral("Sand"));
    // A material that looks like a number stays the text the file holds.
    auto two = File(QStringLiteral("two"), QStringLiteral("0012"));
    ASSERT_TRUE(one && two);
    EquationPoint(*one, QStringLiteral("Q"), 1.5F);
    EquationPoint(*two, QStringLiteral("Q"), 2.0F);

    clsGraphTable table;
    table.Init(&graph);
    clsGraphTableConfig& config = *table.TableConfig();
    config.GroupRowsByGraphSeries(false);
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    config.AddColumn(0, 18, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    config.AddColumn(0, 28, QStringLiteral("Q"), QStringLiteral("mJ"), QString(), QString(), true, 0, 0, -1,
                     QString());
    config.AddColumn(2, 1, QString(), QString(), QStringLiteral("P"), QString(), true, 0, 0, 0, QString());
    config.AddColumn(9, 0, QString(), QString(), QStringLiteral("X"), QString(), true, 0, 0, -1, QString());

    // No file collection: nothing changes.
    table.CreateTableContent(graph, nullptr);
    EXPECT_EQ(table.CellRows(), 0);
    EXPECT_FALSE(config.TableBeenCreated());

    table.CreateTableContent(graph, App().DataFileList());
    EXPECT_TRUE(config.TableBeenCreated());
    EXPECT_EQ(CellTexts(table),
              (QStringList{QStringLiteral("Series Name | Material |  | P | X"),
                           QStringLiteral("[None] | Sand | ") + FormatAutoDecimals(1.5F) + QStringLiteral(" | [None] | [Error]"),
                           QStringLiteral("[None] | 0012 | ") + FormatAutoDecimals(2.0F)
                               + QStringLiteral(" | [None] | [Error]")}));
    EXPECT_EQ(FormatAutoDecimals(1.5F), QStringLiteral("1.50"));
    EXPECT_EQ(config.Column(2)->HeaderText(), QString()); // not supplied here
    for (qint32 col = 0; col < table.CellCols(); ++col) {
        EXPECT_EQ(table.Cell(0, col)->DataType(), 0);
        EXPECT_EQ(table.Cell(0, col)->AlignConst(), 0);
    }

    // In the user's locale.
    test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    table.CreateTableContent(graph, App().DataFileList());
    EXPECT_EQ(CellText(table, 1, 2), QStringLiteral("1,50"));
    EXPECT_EQ(CellText(table, 2, 1), QStringLiteral("0012"));
}

// The split mass (variable 29), split height (30) and split bulk density (31)
// of a file that records no split are not available, and every reader of the
// three says so alike: a table of series ("n/a" where no file of the series
// has the value, the value of those that have it otherwise), a table of
// files, Export Session Data's columns, the time consolidation's bulk density
// and a title listing the files' values. None turns it into 0.
TEST_F(TableContentTest, SplitValuesOfAFileWithoutASplitAreNotAvailableToEveryReader)
{
    test::ScopedLocale c(QLocale::c());
    using test::DataFileBuilder;
    const auto file = [&](const QString& name, bool split) {
        DataFileBuilder b(31);
        b.header().SplitMass = split ? 43.1F : 0.0F;
        b.AppendDataSet(test::DS::Traverse(0, 20, 90.0F, 30.0F));
        if (split) {
            // The split between two steps; the step after it reaches no
            // force, so its height is the vessel record's 45 mm.
            test::DS after = test::DS::Traverse(0, 20, 90.0F, 30.0F);
            after.DSNumber = 2;
            after.StartDate = 45000.4375 + 2.0 / 1440.0;
            for (auto& sample : after.Samples)
                sample[4] = 0.0F;
            b.AppendDataSet(after);
            b.vessel().SplitHeight = 45000.0F;
            DataFileBuilder::TestEvent event;
            event.EventType = 18;
            event.DateTime = 45000.4375 + 1.0 / 1440.0;
            event.Notes = QStringLiteral("Split Mass: 43.1 g");
            b.AppendTestEvent(event);
            b.AppendTestInformation(DataFileBuilder::TestInformation());
        }
        b.AppendEndOfFile();
        return Import(name, b, kType);
    };
    const auto withSplit = file(QStringLiteral("with-split"), true);
    const auto without = file(QStringLiteral("without"), false);
    ASSERT_TRUE(withSplit && without);
    auto both = graph.SeriesList().AddSeries(QStringLiteral("both"), QStringLiteral("both"), &graph);
    AddPoint(*both, 0, {StepPoint(*withSplit, 0), StepPoint(*without, 0)});
    auto none = graph.SeriesList().AddSeries(QStringLiteral("none"), QStringLiteral("none"), &graph);
    AddPoint(*none, 0, {StepPoint(*without, 0)});

    clsGraphTable table;
    table.Init(&graph);
    clsGraphTableConfig& config = *table.TableConfig();
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    for (const qint32 variable : {29, 30, 31})
        config.AddColumn(0, variable, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    table.CreateTableContent(graph, nullptr);
    EXPECT_EQ(CellTexts(table).mid(1), (QStringList{QStringLiteral("both | 43.1 | 45 | 0.507"),
                                                    QStringLiteral("none | n/a | n/a | n/a")}));
    for (const qint32 column : {1, 2, 3}) {
        EXPECT_TRUE(table.Cell(2, column)->ValueInError()) << column;
        EXPECT_FALSE(table.Cell(1, column)->ValueInError()) << column;
    }

    config.GroupRowsByGraphSeries(false);
    table.CreateTableContent(graph, App().DataFileList());
    EXPECT_EQ(CellTexts(table).mid(1), (QStringList{QStringLiteral("[None] | 43.1 | 45.0 | 0.507"),
                                                    QStringLiteral("[None] | n/a | n/a | n/a")}));
    EXPECT_TRUE(table.Cell(2, 1)->ValueInError());
    EXPECT_TRUE(table.Cell(2, 2)->ValueInError());

    // Export Session Data's first two columns of a shear-cell file.
    for (const qint32 column : {0, 1}) {
        SCOPED_TRACE(column);
        const FileDataColumn held = GetFileDataColumn(withSplit.get(), 33, column);
        ASSERT_TRUE(held.Number);
        EXPECT_EQ(*held.Number, column == 0 ? 43.1F : 0.507F);
        const FileDataColumn notHeld = GetFileDataColumn(without.get(), 33, column);
        EXPECT_FALSE(notHeld.Number);
        EXPECT_EQ(notHeld.Value, QStringLiteral("n/a"));
    }

    // The listing behind a series' value names the file without a split as
    // not available, not as an equation that failed.
    {
        qint32 kind = 0;
        qint32 count = 0;
        float average = 0.0F;
        float deviation = 0.0F;
        bool option = false;
        bool failed = false;
        QString listing;
        EXPECT_EQ(both->DFVariable_Idx(29, QString(), kind, count, average, deviation, option, listing, QString(),
                                       failed),
                  QStringLiteral("43.1"));
        EXPECT_FALSE(failed);
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(listing.contains(QStringLiteral("  n/a   without\r\n"))) << listing.toStdString();
    }

    EXPECT_EQ(clsTimeConsolidation::BulkDensity(*both), std::optional<float>(0.507F));
    EXPECT_EQ(clsTimeConsolidation::BulkDensity(*none), std::nullopt);

    KeyedCollection<clsDataFile> files;
    files.Add(without);
    for (const qint32 variable : {29, 30}) {
        SCOPED_TRACE(variable);
        QString text;
        ASSERT_TRUE(DataFilesVariableText(files, variable, text, QStringLiteral(", "), QString()));
        EXPECT_EQ(text, QStringLiteral("n/a"));
    }
}

TEST_F(TableContentTest, TranspositionNeverAccumulates)
{
    test::ScopedLocale c(QLocale::c());
    ValueSeries(QStringLiteral("a"), {{1.0F}});
    ValueSeries(QStringLiteral("b"), {{2.0F}});
    ValueSeries(QStringLiteral("c"), {{3.0F}});
    clsGraphTable table;
    table.Init(&graph);
    clsGraphTableConfig& config = *table.TableConfig();
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    for (const char* header : {"P1", "P2", "P3"})
        config.AddColumn(2, 1, QString(), QString(), QString::fromLatin1(header), QString(), true, 0, 0, 0,
                         QString());
    config.AddColumn(7, 0, QString(), QString(), QStringLiteral("E"), QString(), true, 0, 0, -1, QString());

    table.CreateTableContent(graph, nullptr);
    ASSERT_EQ(table.CellRows(), 4);
    ASSERT_EQ(table.CellCols(), 5);
    EXPECT_EQ(config.Rows(), 4);
    EXPECT_EQ(config.Cols(), 5);
    const QStringList plain = CellTexts(table);
    std::vector<qint32> kinds;
    for (qint32 col = 0; col < 5; ++col)
        kinds.push_back(table.Cell(0, col)->DataType());

    config.Transpose(true);
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        table.CreateTableContent(graph, nullptr);
        ASSERT_EQ(table.CellRows(), 5);
        ASSERT_EQ(table.CellCols(), 4);
        EXPECT_EQ(config.Rows(), 5);
        EXPECT_EQ(config.Cols(), 4);
        for (qint32 r = 0; r < 5; ++r) {
            for (qint32 col = 0; col < 4; ++col)
                EXPECT_EQ(CellText(table, r, col), plain[col].split(QStringLiteral(" | "))[r]);
            // The header cells, with their kinds, run down column 0.
            EXPECT_EQ(table.Cell(r, 0)->DataType(), kinds[static_cast<size_t>(r)]);
        }
    }
    EXPECT_TRUE(table.ContentBuilt());

    // An empty series list leaves no cells, as a table read from a file
    // shows none then; the configuration keeps its shape.
    graph.SeriesList().Clear();
    table.CreateTableContent(graph, nullptr);
    EXPECT_EQ(table.Cell(0, 0), nullptr);
    EXPECT_EQ(table.CellRows(), 0);
    EXPECT_EQ(config.Rows(), 5);
    EXPECT_EQ(config.Cols(), 4);
    EXPECT_FALSE(config.TableBeenCreated());
}

TEST_F(TableContentTest, ALoadedTableIsBuiltAgainWhenFirstRead)
{
    test::ScopedLocale c(QLocale::c());
    ValueSeries(QStringLiteral("a"), {{1.0F}});
    ValueSeries(QStringLiteral("b"), {{2.0F}});
    clsGraphTable source;
    PointValueTable(source);
    source.TableConfig()->AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    source.TableConfig()->Transpose(true);
    source.RequireGraphUpdate(true); // as after a load: the point column's texts are refreshed
    source.CreateTableContent(graph, nullptr);
    ASSERT_EQ(source.CellRows(), 2);
    ASSERT_EQ(source.CellCols(), 3);
    const QStringList built = CellTexts(source);

    pugi::xml_document doc;
    const pugi::xml_node element = source.XML_Save(doc, QStringLiteral("T"));
    clsGraphTable loaded;
    QString errors;
    ASSERT_TRUE(loaded.XML_Load(element, QStringLiteral("T"), errors));
    EXPECT_EQ(loaded.TableConfig()->Rows(), 2);
    EXPECT_FALSE(loaded.ContentBuilt());
    EXPECT_FALSE(loaded.EnsureContent()); // no graph yet
    loaded.Init(&graph);
    EXPECT_TRUE(loaded.EnsureContent());
    EXPECT_EQ(CellTexts(loaded), built);
    EXPECT_FALSE(loaded.RequireGraphUpdate());
    // Built cells are kept.
    const auto cell = loaded.Cell(0, 0);
    EXPECT_TRUE(loaded.EnsureContent());
    EXPECT_EQ(loaded.Cell(0, 0), cell);

    // By file: the group's files, once.
    loaded.TableConfig()->GroupRowsByGraphSeries(false);
    loaded.RequireGraphUpdate(true);
    group.Files = App().DataFileList();
    EXPECT_TRUE(loaded.EnsureContent());
    EXPECT_EQ(loaded.CellRows(), 2); // two columns over no files: a header row only, transposed
    EXPECT_EQ(loaded.CellCols(), 1);
    EXPECT_FALSE(loaded.RequireGraphUpdate());
}

TEST_F(TableContentTest, RemovedFilesRebuildTheCells)
{
    test::ScopedLocale c(QLocale::c());
    ValueSeries(QStringLiteral("a"), {{1.0F}});
    clsGraphTable table;
    PointValueTable(table);
    EXPECT_TRUE(table.ProcessDataFilesRemoved_Table(graph, nullptr));
    EXPECT_EQ(table.CellRows(), 2);
    EXPECT_EQ(CellText(table, 1, 0), QStringLiteral("1"));
    ValueSeries(QStringLiteral("b"), {{2.0F}});
    EXPECT_TRUE(table.ProcessDataFilesRemoved_Table(graph, nullptr));
    EXPECT_EQ(table.CellRows(), 3);
}

TEST_F(TableContentTest, CellsShowTheBuildTheyCameFrom)
{
    // The cells' labels are made when first read: what they show must still be
    // what the build saw, and a label once handed out stays the cell's label.
    test::ScopedLocale c(QLocale::c());
    auto one = File(QStringLiteral("one"));
    auto two = File(QStringLiteral("two"));
    ASSERT_TRUE(one && two);
    auto series = graph.SeriesList().AddSeries(QStringLiteral("s"), QStringLiteral("s"), &graph);
    AddPoint(*series, 0, {StepPoint(*one, 0), StepPoint(*two, 0)});
    EquationPoint(*one, QStringLiteral("Q"), 1.0F);
    EquationPoint(*two, QStringLiteral("Q"), 2.0F);
    clsGraphTable table;
    table.Init(&graph);
    clsGraphTableConfig& config = *table.TableConfig();
    config.AddColumn(0, 28, QStringLiteral("Q"), QStringLiteral("mJ"), QStringLiteral("Q"), QString(), true, 0, 0,
                     -1, QString());
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    config.ErrorValueMode(1);
    table.CreateTableContent(graph, nullptr);

    // Options and units changed after the build reach no cell until the next one.
    config.ErrorValueMode(2);
    config.ErrorValueNewLine(true);
    config.ErrorIncludePlusMinus(false);
    config.Column(0)->Units = QStringLiteral("other");
    table.SignificantFigures(5);
    const QString built = QStringLiteral("1.5 (") + QChar(0x00B1) + QStringLiteral("0.500)");
    const auto value = table.Cell(1, 0);
    EXPECT_EQ(value->Text()->TextValue(), built);
    EXPECT_TRUE(value->Tbl_StdValueToolTip().contains(QStringLiteral("1.00 mJ")))
        << value->Tbl_StdValueToolTip().toStdString();
    EXPECT_FALSE(value->Tbl_StdValueToolTip().contains(QStringLiteral("other")));

    // A label read once is the same object, changes and all.
    value->Text()->TextValue(QStringLiteral("edited"));
    EXPECT_EQ(table.Cell(1, 0), value);
    EXPECT_EQ(CellText(table, 1, 0), QStringLiteral("edited"));

    // The next build shows the new options, in fresh labels.
    table.CreateTableContent(graph, nullptr);
    EXPECT_NE(table.Cell(1, 0), value);
    const QString text = CellText(table, 1, 0);
    EXPECT_TRUE(text.startsWith(FormatSigFigs(1.5F, 5) + kCrLf)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("%"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x00B1)));
    EXPECT_TRUE(table.Cell(1, 0)->Tbl_StdValueToolTip().contains(QStringLiteral("1.00 other")));
}

// A point-value cell of a point that no file has the value for reads "n/a"
// (greyed), as an index cell does, never the 0 the point holds; a point
// some of whose files have it shows their mean, with a deviation only when
// there are several. What the table exports shows the same.
TEST_F(TableContentTest, PointValuesWithoutAValueReadNotAvailable)
{
    test::ScopedLocale c(QLocale::c());
    const QList<IndexCase> cases = IndexCases();
    IndexSeries(cases);
    clsGraphTable table;
    PointValueTable(table);
    table.TableConfig()->ErrorValueMode(1);
    table.CreateTableContent(graph, nullptr);
    ExpectFirstColumnReads(table, cases);
    // The column stays one of numbers.
    EXPECT_EQ(table.Cell(0, 0)->DataType(), 2);

    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("The table has been copied to the Clipboard"), vbOK);
    table.ExportToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->text().endsWith(QStringLiteral("\n\"n/a\""))) << data->text().toStdString();
}

// An index column's cell combines the series' files as the series point does:
// a file whose equation is in error is left out, wherever it comes, and the
// cell is "n/a" only when no file has the value.
TEST_F(TableContentTest, IndexCellsAreNotAvailableOnlyWhenNoFileHasTheValue)
{
    test::ScopedLocale c(QLocale::c());
    const QList<IndexCase> cases = IndexCases();
    IndexSeries(cases);
    clsGraphTable table;
    table.Init(&graph);
    table.TableConfig()->AddColumn(0, 28, QStringLiteral("Idx"), QString(), QStringLiteral("Idx"), QString(), true,
                                   0, 0, -1, QString());
    table.TableConfig()->ErrorValueMode(1);
    table.CreateTableContent(graph, nullptr);
    ExpectFirstColumnReads(table, cases);
}
