// A value table on a graph leaving the program: its built cells to the
// clipboard (columns as wide as their texts) and into a workbook, built first
// when a load left them unbuilt.
#include "OfficeTestSupport.h"
#include "TableTestSupport.h"
#include "app/RecordingWindows.h"
#include "drawing/clsAreaSg.h"
#include "output/modExportFiles.h"
#include "output/modRTF.h"
#include "support/ScopedLocale.h"
#include "support/ScopedOfficeDetection.h"
#include "support/TestResponders.h"
#include "support/TextFitCore.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>

using namespace sorvala;

namespace {

class TableOpenRecorder : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        Opened.append(pathOrUrl);
        return true;
    }
    QStringList Opened;
};

class TableExportTest : public test::TableSessionTest {
protected:
    void SetUp() override
    {
        test::TableSessionTest::SetUp();
        QDir(ExportFolderPath()).removeRecursively();
        windows = std::make_shared<test::RecordingWindows>();
        App().SetWindows(windows);
        opener = std::make_shared<TableOpenRecorder>();
        SetDesktopService(opener);
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        App().SetWindows(nullptr);
        SetDesktopService(std::make_shared<test::DesktopResponder>());
        QDir(ExportFolderPath()).removeRecursively();
        test::TableSessionTest::TearDown();
    }
    // Two series (values 1.5 and 2.25) in a table of their Y values and names.
    void TwoSeriesTable(clsGraphTable& table)
    {
        ValueSeries(QStringLiteral("first"), {{1.5F}});
        ValueSeries(QStringLiteral("second"), {{2.25F}});
        table.Init(&graph);
        table.TableConfig()->AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
        table.TableConfig()->AddColumn(2, 1, QString(), QString(), QStringLiteral("Y"), QString(), true, 0.0f, 0, 0,
                                       QString());
    }
    std::shared_ptr<test::RecordingWindows> windows;
    std::shared_ptr<TableOpenRecorder> opener;
    test::ScopedOfficeDetection detection{false, true};
    test::ScopedLocale locale{QLocale::c()};
};

} // namespace

// Page columns narrower than their texts (as a table laid out for a crowded
// page has them) still give clipboard columns that hold every text, as wide as
// a grid's copy makes them.
TEST_F(TableExportTest, ClipboardColumnsFitTheirTextsWhateverThePageWidths)
{
    clsGraphTable table;
    TwoSeriesTable(table);
    ASSERT_TRUE(table.EnsureContent());
    ASSERT_EQ(table.CellRows(), 3);
    ASSERT_EQ(table.CellCols(), 2);
    table.Cell(0, 0)->AreaPage()->Width(4.0F);
    table.Cell(0, 1)->AreaPage()->Width(2.5F);
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("The table has been copied to the Clipboard and can now be pasted into another "
                                 "application"),
                  vbOK);
    EXPECT_FALSE(table.ExportToClipboard());
    EXPECT_EQ(boxes->Pending(), 0);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QString rtf = QString::fromLatin1(data->data(QStringLiteral("text/rtf")));
    std::vector<QString> texts;
    for (qint32 r = 0; r < table.CellRows(); ++r)
        for (qint32 c = 0; c < table.CellCols(); ++c)
            texts.push_back(table.Cell(r, c)->Text()->TextValue());
    const QList<test::CutText> cuts = test::RtfTableCuts(rtf, texts, 3, 2);
    EXPECT_TRUE(cuts.isEmpty()) << test::DescribeCuts(cuts);
    EXPECT_EQ(rtf, BuildTableRTF(texts, 3, 2)) << "the grids' copy";
    const QStringList rows = CellTexts(table);
    QStringList quoted;
    for (const QString& row : rows)
        quoted << u'"' + row.split(QStringLiteral(" | ")).join(QStringLiteral("\"\t\"")) + u'"';
    EXPECT_EQ(data->text(), quoted.join(u'\n'));
    EXPECT_EQ(rows.mid(1), (QStringList{"first | 1.5", "second | 2.25"}));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\ql second\\cell \\qr 2.25\\cell ")));
}

TEST_F(TableExportTest, WorkbookOfTheCells)
{
    clsGraphTable table;
    TwoSeriesTable(table);
    table.Excel_Export(false);
    ASSERT_EQ(opener->Opened.size(), 1);
    EXPECT_EQ(windows->calls.mid(2, 1),
              QStringList{"ProgressBar Export Data to Excel | Exporting Data to Spreadsheet... | 8"});
    EXPECT_EQ(windows->calls.filter(QStringLiteral("ProgressValue")).last(), QStringLiteral("ProgressValue 6"));
    const auto f = test::ReadWorkbookFacts(opener->Opened[0]);
    const QString box = QStringLiteral("|L=thin|T=thin|B=thin|R=thin|h=");
    // The headers as the table shows them, bold and boxed (the value column's
    // holds a line break, which the read-back cannot list whole).
    EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "b"), QStringLiteral("1"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "t"), QStringLiteral("s"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "L"), QStringLiteral("thin"));
    EXPECT_TRUE(f.value("Sheet1!B1").startsWith(QStringLiteral("v=Y"))) << f.value("Sheet1!B1").toStdString();
    // The names as texts; the values as numbers in formats that show them as
    // the page draws them ("1.50" in three figures).
    EXPECT_EQ(f.value("Sheet1!A2"), QStringLiteral("v=first|t=s|fmt=General|b=0|fill=|font=") + box);
    EXPECT_EQ(f.value("Sheet1!B2"), QStringLiteral("v=1.5|t=n|fmt=0.00|b=0|fill=|font=") + box);
    EXPECT_EQ(f.value("Sheet1!B3"), QStringLiteral("v=2.25|t=n|fmt=0.00|b=0|fill=|font=") + box);
    EXPECT_FALSE(f.contains("Sheet1!A4"));
    EXPECT_FALSE(f.contains("Sheet1!C1"));
}

TEST_F(TableExportTest, ALoadedTableIsBuiltBeforeItIsExported)
{
    clsGraphTable source;
    TwoSeriesTable(source);
    ASSERT_TRUE(source.EnsureContent());
    pugi::xml_document doc;
    const pugi::xml_node element = source.XML_Save(doc, QStringLiteral("T"));

    // Without its graph the table cannot be built: the message alone.
    clsGraphTable loaded;
    QString errors;
    ASSERT_TRUE(loaded.XML_Load(element, QStringLiteral("T"), errors));
    ASSERT_EQ(loaded.TableConfig()->Rows(), 3);
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("There is no data to export"), vbOK);
        boxes->Expect(QStringLiteral("There is no data to export"), vbOK);
        loaded.Excel_Export(false);
        EXPECT_FALSE(loaded.ExportToClipboard());
        EXPECT_EQ(boxes->Pending(), 0);
    }
    EXPECT_TRUE(windows->calls.isEmpty());
    EXPECT_TRUE(opener->Opened.isEmpty());
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!clipboard || clipboard->text().isEmpty());

    loaded.Init(&graph);
    loaded.Excel_Export(false);
    ASSERT_EQ(opener->Opened.size(), 1);
    const auto f = test::ReadWorkbookFacts(opener->Opened[0]);
    EXPECT_EQ(test::CellFact(f, "Sheet1!A3", "v"), QStringLiteral("second"));
    EXPECT_EQ(test::CellFact(f, "Sheet1!B3", "v"), QStringLiteral("2.25"));
}
