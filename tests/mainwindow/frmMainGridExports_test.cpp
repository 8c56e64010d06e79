// The main window's grid menus: each export item copies its grid to the
// clipboard or writes it into a workbook or document, reading the texts the
// grid shows and its cells' tool tips.
#include "MainWindowTestSupport.h"

#include "../output/OfficeTestSupport.h"
#include "datagroup/IDataGroupTable.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "output/KeyedGridTableSource.h"
#include "output/OfficeDocument.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "output/modExportFiles.h"
#include "output/modRTF.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "support/OfficeOracle.h"
#include "support/PopupResponder.h"
#include "support/SampleFiles.h"
#include "support/ScopedLocale.h"
#include "support/ScopedOfficeDetection.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>

using namespace sorvala;
using test::Item;

namespace {

using Env = test::StartedMainWindow;

// Stands in for the desktop service, so an export's request to open its file is recorded rather
// than carried out. It reports success, and the tests read the recorded path to inspect the
// written file.
class GridExportOpener : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        Opened.append(pathOrUrl);
        return true;
    }
    // Requested paths in call order; each case clears it first, so its size counts the opens of a
    // single export.
    QStringList Opened;
};

// Opens a grid's menu as a right press does, choosing `choice` (empty: none).
test::PopupResponder::Shown OpenGridMenu(frmMain* main, KeyedGrid* grid, const QString& choice)
{
    // The responder answers the next popup with `choice`, and an empty choice closes the menu
    // without choosing. It lasts only for this call.
    test::ScopedPopupResponder popups;
    popups->Expect(choice);
    // Passed by reference to the press signal; its value afterwards is not read.
    bool doDefault = true;
    // The file overview grid is sent a right-button release and the other grids a right-button
    // press, the event each answers with its menu.
    if (grid == main->FileOverviewGrid())
        emit grid->MouseUp(Qt::RightButton, {}, QPoint(4, 4));
    else
        emit grid->MouseDown(Qt::RightButton, {}, QPoint(4, 4), doDefault);
    // Zero pending proves that a menu appeared and took the expected answer.
    EXPECT_EQ(popups->Pending(), 0);
    // A default Shown when no menu appeared, so callers can still call Find on the result.
    return popups->ShownMenus().isEmpty() ? test::PopupResponder::Shown() : popups->ShownMenus().last();
}

// One row under the grid's columns: the first visible column's header is
// `first`, a number shown in the format "0.00" with a tool tip.
void FillGrid(KeyedGrid& grid, const QString& first)
{
    // Columns are added only to a grid with fewer than two; a grid with more keeps them, and the
    // loop below hides every column past the second.
    if (grid.Columns() < 2) {
        grid.AddColumn(QStringLiteral("a"), QString());
        grid.AddColumn(QStringLiteral("b"), QString());
    }
    // Columns are 1-based; only columns 1 and 2 stay visible, which is why the workbook check
    // finds nothing in C1.
    for (qint32 c = 1; c <= grid.Columns(); ++c)
        grid.ColumnVisible(c, c <= 2);
    grid.ColumnHeader(1, first);
    grid.ColumnHeader(2, QStringLiteral("Value"));
    // The cell keeps 3.14159, but the format shows it as "3.14": the workbook expects the held
    // number and the clipboard expects the shown text.
    grid.ColumnFormat(2, QStringLiteral("0.00"));
    // One data row under the header row, so a workbook holds headers in row 1 and the values in
    // row 2.
    grid.Rows(1);
    grid.CellText(1, 1, QStringLiteral("7"));
    grid.CellText(1, 2, 3.14159);
    // The tool tip is expected to reappear as the workbook's comment on B2.
    grid.CellToolTip(1, 2, QStringLiteral("n = 2"));
}


// A page of a PDF as pdftotext reads it: its size and its words, in points.
struct PdfWord {
    // Left, top, width and height as pdftotext reports them, in points from the page's top-left
    // corner.
    QRectF box;
    QString text;
    // 0-based index into the list PdfPages returns, used to keep a word's continuation on its own
    // page.
    qsizetype page = 0;
};
struct PdfPage {
    QSizeF size;
    QList<PdfWord> words;
};

// Runs pdftotext with TSV output on stdout and waits up to 60 seconds. A level-1 row starts a
// page, and a level-5 row adds a word to the latest page. A failed run is recorded by EXPECT, but
// parsing still goes on over whatever output there is.
QList<PdfPage> PdfPages(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-tsv"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000)) << pdf.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QList<PdfPage> pages;
    // level, page, paragraph, block, line, word, left, top, width, height, confidence, text
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        const QStringList f = line.split(u'\t');
        // Skips the column-name row and short lines such as the empty piece after the final
        // newline.
        if (f.size() < 12 || f[0] == QLatin1String("level"))
            continue;
        const QRectF box(f[6].toDouble(), f[7].toDouble(), f[8].toDouble(), f[9].toDouble());
        if (f[0] == QLatin1String("1"))
            pages.append(PdfPage{box.size(), {}});
        else if (f[0] == QLatin1String("5") && !pages.isEmpty())
            pages.last().words.append(PdfWord{box, f[11], pages.size() - 1});
    }
    return pages;
}

// The words of texts as a reader may wrap them: between blanks and lines.
QHash<QString, qint32> WordCounts(const QStringList& texts)
{
    // Counts, not a set, so a word appearing twice in the grid must also be found twice on the
    // page. For example, "Mean  value" and "Mean" give Mean 2 and value 1.
    QHash<QString, qint32> counts;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& text : texts)
        for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
            ++counts[word];
    return counts;
}
} // namespace

// The documents of the file overview, the index overview and a values table
// grouped by data file, of the six samples in English on US paper and in
// German on A4, as LibreOffice prints them: each page is the locale's paper,
// and every word of every header and cell stands whole on it.
TEST(frmMainGridExports, DocumentsOfTheSamplesFitTheirPages)
{
    // Holds the .docx copies and the pdf folder; the folder is removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Language {
        qint32 id;
        const char* tag;
        QLocale locale;
        QPageSize::PageSizeId paper;
    };
    // Two languages times three grids give the six documents checked below.
    const Language languages[] = {
        {9, "en", QLocale(QLocale::English, QLocale::UnitedStates), QPageSize::Letter},
        {1031, "de", QLocale(QLocale::German, QLocale::Germany), QPageSize::A4},
    };
    struct Document {
        QString name;
        QPageSize::PageSizeId paper;
        QStringList headers;
        QStringList cells;
        // One width per grid column; the left edges later found on the page are built from these.
        QList<double> columns; // the table's, in points
        // The table's left cell margin in points; the text of the first column starts this far
        // inside the table.
        double cellMargin = 0.0;
    };
    QList<Document> documents;
    QStringList files;
    for (const Language& language : languages) {
        SCOPED_TRACE(language.tag);
        test::ScopedLocale locale(language.locale);
        Env env(language.id);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        // Captures the path ExportGridTable asks to open, which is the written document.
        auto opener = std::make_shared<GridExportOpener>();
        SetDesktopService(opener);
        // Clearing the export folder keeps earlier runs' files out; it is cleared again after the
        // three grids.
        QDir(ExportFolderPath()).removeRecursively();
        test::ScopedOfficeDetection detection(true, true);
        ASSERT_TRUE(test::WriteSampleFiles(env.dir.path()));
        QStringList samples;
        // Sorted by name, so the import order and the resulting groups are the same on every run.
        for (const QString& name : QDir(env.dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
            samples << env.dir.filePath(name);
        ASSERT_TRUE(Env::Import(samples));

        // The first group's values table, grouped by data file.
        main->DataGroupTabs()->Select(2);
        KeyedTabStrip* objects = main->GraphTabs();
        // The last object tab; the assertions below require it to be a table.
        objects->Select(objects->Count());
        const std::shared_ptr<clsDataGroup> group = main->CurrentDataGroup();
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->CurrentObject(), nullptr);
        ASSERT_EQ(group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeTable);
        clsGraphTable* table = group->CurrentObject()->Table()->AsTable();
        ASSERT_NE(table, nullptr);
        // Rows are no longer grouped by graph series; the refresh rebuilds the grid with that
        // grouping before it is read.
        table->TableConfig()->GroupRowsByGraphSeries(false);
        group->RefreshCurrentObject(true);

        const std::pair<const char*, KeyedGrid*> grids[] = {{"files", main->FileOverviewGrid()},
                                                            {"index", main->IndexOverviewGrid()},
                                                            {"values", main->SeriesIndexTableGrid()}};
        for (const auto& [what, grid] : grids) {
            SCOPED_TRACE(what);
            const KeyedGridTableSource source(*grid);
            qint32 rows = 0, columns = 0;
            // Fills rows and columns by reference. The texts are row-major, so the first `columns`
            // entries are the header row, as the split below assumes.
            const std::vector<QString> texts = GridTableTexts(source, rows, columns);
            // A header row plus at least one data row, and three columns, give the width check
            // more than one column edge.
            ASSERT_GE(rows, 2);
            ASSERT_GE(columns, 3);
            opener->Opened.clear();
            ExportGridTable(source, 1, false, false);
            ASSERT_EQ(opener->Opened.size(), 1);
            const QString name = QLatin1String(language.tag) + u'-' + QLatin1String(what);
            // Named like "en-files.docx", because the PDF is later looked up under the same base
            // name.
            files << dir.filePath(name + QStringLiteral(".docx"));
            ASSERT_TRUE(QFile::copy(opener->Opened[0], files.last()));
            Document document{name, language.paper, {}, {}, {}, 0.0};
            for (size_t i = 0; i < texts.size(); ++i)
                (qint32(i) < columns ? document.headers : document.cells) << texts[i];
            // The columns' widths as the file gives them.
            OfficeDocument written;
            // The same texts are laid out in an OfficeDocument to read the column widths and
            // margin its XML gives.
            written.SetTable(texts, rows, columns);
            const QString xml = QString::fromUtf8(written.DocumentXml());
            static const QRegularExpression gridColumn(QStringLiteral("<w:gridCol w:w=\"(\\d+)\""));
            for (auto it = gridColumn.globalMatch(xml); it.hasNext();)
                document.columns << it.next().captured(1).toDouble() / 20.0;
            static const QRegularExpression cellMargin(QStringLiteral("<w:tblCellMar><w:left w:w=\"(\\d+)\""));
            // Also in twentieths of a point; if no margin is found, the empty capture gives 0.
            document.cellMargin = cellMargin.match(xml).captured(1).toDouble() / 20.0;
            ASSERT_EQ(document.columns.size(), columns);
            documents << document;
        }
        QDir(ExportFolderPath()).removeRecursively();
    }
    // The documents are written before the skip; only LibreOffice's conversion and the reading of
    // its PDFs are skipped.
    if (test::OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";

    const QString out = dir.filePath(QStringLiteral("pdf"));
    // One PDF for each written document, or the lookups below would fail.
    ASSERT_EQ(test::ConvertWithOffice(files, QStringLiteral("pdf"), out).size(), documents.size());
    // The PDFs and documents are kept under the test output for inspection, replacing any earlier
    // copies.
    const QString kept = test::TestOutputDir() + QStringLiteral("/grid-documents");
    QDir(kept).removeRecursively();
    QDir().mkpath(kept);
    for (const Document& document : documents) {
        SCOPED_TRACE(document.name.toStdString());
        const QString pdf = QDir(out).filePath(document.name + QStringLiteral(".pdf"));
        for (const QString& kind : {QStringLiteral(".pdf"), QStringLiteral(".docx")})
            QFile::copy((kind == QLatin1String(".pdf") ? out : dir.path()) + u'/' + document.name + kind,
                        QDir(kept).filePath(document.name + kind));
        const QList<PdfPage> pages = PdfPages(pdf);
        ASSERT_FALSE(pages.isEmpty());
        const QSizeF paper = QPageSize(document.paper).size(QPageSize::Point);
        QList<PdfWord> read;
        for (const PdfPage& page : pages) {
            // Sorting the sides lets a landscape page match the upright paper size; Letter is 612
            // by 792 points, A4 about 595 by 842, with 1 pt allowed.
            const QSizeF upright(std::min(page.size.width(), page.size.height()),
                                 std::max(page.size.width(), page.size.height()));
            EXPECT_NEAR(upright.width(), paper.width(), 1.0);
            EXPECT_NEAR(upright.height(), paper.height(), 1.0);
            for (const PdfWord& word : page.words) {
                // Every word must lie between the page's left and right edges.
                EXPECT_GE(word.box.left(), 0.0) << word.text.toStdString();
                EXPECT_LE(word.box.right(), page.size.width()) << word.text.toStdString();
            }
            read += page.words;
        }
        ASSERT_FALSE(read.isEmpty());
        // The columns' left edges: the first column's texts stand left, one
        // cell margin in.
        double left = read[0].box.left();
        for (const PdfWord& word : read)
            left = std::min(left, word.box.left());
        QList<double> edges{left - document.cellMargin};
        // Cumulative edges: left 72, margin 5.4 and widths 100 and 150 give 66.6, 166.6 and 316.6.
        for (const double width : document.columns)
            edges << edges.last() + width;
        // Returns a word's 0-based column by its center. Words past the last edge stay in the last
        // column, since c stops at columns - 1.
        const auto columnOf = [&](const PdfWord& word) {
            qsizetype c = 0;
            while (c + 2 < edges.size() && word.box.center().x() >= edges[c + 1])
                ++c;
            return c;
        };
        // Every word is on the page: whole, or broken where a reader wraps
        // (after a hyphen) into pieces read one after the other, or - a
        // cell's word alone - broken inside only where it is wider than its
        // column. A column left off the page leaves its words missing.
        const QHash<QString, qint32> headerWords = WordCounts(document.headers);
        // Header words are counted apart so that a header broken inside a word can be told from a
        // cell's.
        const QHash<QString, qint32> expected = WordCounts(document.headers + document.cells);
        QStringList missing, brokenHeaders, brokenFitting;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QString& word = it.key();
            qint32 count = 0;
            // An exact match counts at once; otherwise a read piece that begins the word is
            // followed to its continuation.
            for (qsizetype i = 0; i < read.size(); ++i) {
                if (read[i].text == word) {
                    ++count;
                    continue;
                }
                if (!word.startsWith(read[i].text))
                    continue;
                // The rest on the next lines of the same cell.
                QString joined = read[i].text;
                // The pieces' widths are summed to judge whether the whole word would have fit its
                // column.
                double width = read[i].box.width();
                // Stays true only if every joint follows a piece ending in a hyphen.
                bool atHyphens = true;
                const PdfWord* last = &read[i];
                while (joined.size() < word.size()) {
                    const PdfWord* next = nullptr;
                    // The first piece on the same page and in the same column, below the last
                    // piece by less than 1.6 of its height, that continues the word. For a piece
                    // at top 100 with height 10, the next must start between 100 and 116.
                    for (const PdfWord& candidate : read) {
                        if (candidate.page == last->page && columnOf(candidate) == columnOf(*last)
                            && candidate.box.top() > last->box.top()
                            && candidate.box.top() < last->box.top() + 1.6 * last->box.height()
                            && word.mid(joined.size()).startsWith(candidate.text)) {
                            next = &candidate;
                            break;
                        }
                    }
                    if (!next)
                        break;
                    // Tested before joining, on the piece that ends at this joint.
                    atHyphens = atHyphens && joined.endsWith(u'-');
                    joined += next->text;
                    width += next->box.width();
                    last = next;
                }
                // A prefix never completed does not count toward the word.
                if (joined != word)
                    continue;
                ++count;
                // A break after a hyphen is accepted for headers and cells alike.
                if (atHyphens)
                    continue;
                if (headerWords.contains(word))
                    brokenHeaders << word;
                else if (width + 2 * document.cellMargin < document.columns[columnOf(read[i])])
                    brokenFitting << word;
            }
            // Fewer occurrences than the grid's texts hold means some copy of the word is missing
            // from the page.
            if (count < it.value())
                missing << word;
        }
        // Sorted so the failure messages read the same on every run.
        for (QStringList* list : {&missing, &brokenHeaders, &brokenFitting})
            list->sort();
        EXPECT_TRUE(missing.isEmpty()) << "not on the page: " << missing.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(brokenHeaders.isEmpty()) << "headers broken inside a word: "
                                             << brokenHeaders.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(brokenFitting.isEmpty()) << "words broken that fit their column: "
                                             << brokenFitting.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST(frmMainGridExports, EachItemRunsItsExport)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    auto opener = std::make_shared<GridExportOpener>();
    SetDesktopService(opener);
    QDir(ExportFolderPath()).removeRecursively();
    test::ScopedOfficeDetection detection(true, true);
    // Each grid gets its own first header, so a case proves which grid its item exported.
    FillGrid(*main->SeriesIndexTableGrid(), QStringLiteral("Table"));
    FillGrid(*main->FileOverviewGrid(), QStringLiteral("Files"));
    FillGrid(*main->IndexOverviewGrid(), QStringLiteral("Index"));

    // No word-processor item shows; the connected ones are enabled.
    for (QMenu* menu : {main->TableOptionsPopup(), main->FileOverviewPopup(), main->IndexOverviewPopup()}) {
        for (QAction* item : menu->actions()) {
            SCOPED_TRACE(item->objectName().toStdString());
            // The two combined word-processor-and-spreadsheet items are exempt, because they are
            // the clipboard exports.
            if (item->objectName().contains(QStringLiteral("Word"))
                && item->objectName() != QStringLiteral("mnuTOExportToWordExcel")
                && item->objectName() != QStringLiteral("mnuTOFOExportToWordExcel")) {
                EXPECT_FALSE(item->isVisible());
            }
        }
    }
    EXPECT_FALSE(Item(main, "mnuPopTableOptionsOpenWord")->isEnabled());

    struct Case {
        const char* item;
        KeyedGrid* grid;
        const char* header;
        const char* result; // "xlsx", "docx" or "clipboard"
    };
    const Case cases[] = {
        {"mnuPopTableOptionsOpenExcel", main->SeriesIndexTableGrid(), "Table", "xlsx"},
        {"mnuTOExportToWordExcel", main->SeriesIndexTableGrid(), "Table", "clipboard"},
        {"mnuPopTableFileOpenExcel", main->FileOverviewGrid(), "Files", "xlsx"},
        {"mnuPopTableFileOpenWord", main->FileOverviewGrid(), "Files", "docx"},
        {"mnuTOFOExportToWordExcel", main->FileOverviewGrid(), "Files", "clipboard"},
        {"mnuTOIOExportToExcel", main->IndexOverviewGrid(), "Index", "xlsx"},
        {"mnuTOIOExportToWord", main->IndexOverviewGrid(), "Index", "docx"},
        {"mnuTOIOExportToClipboard", main->IndexOverviewGrid(), "Index", "clipboard"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.item);
        // Clipboard and recorded opens are cleared, so each case sees only its own export.
        QGuiApplication::clipboard()->clear();
        opener->Opened.clear();
        QAction* action = Item(main, t.item);
        ASSERT_NE(action, nullptr);
        // A hidden item is shown for the test, to prove its command.
        const bool hidden = !action->isVisible();
        action->setVisible(true);
        const QString header = QLatin1String(t.header);
        test::ScopedMessageBoxResponder boxes;
        // A clipboard export is answered with OK at its message box; zero pending afterwards
        // proves the box appeared.
        if (QLatin1String(t.result) == QLatin1String("clipboard"))
            boxes->Expect(QStringLiteral("The data has been copied to the Clipboard"), vbOK);
        OpenGridMenu(main, t.grid, QLatin1String(t.item));
        action->setVisible(!hidden);
        EXPECT_EQ(boxes->Pending(), 0);
        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
        // The clipboard may hold no data at all; that is read as empty text.
        const QString copied = clipboard ? clipboard->text() : QString();
        if (QLatin1String(t.result) == QLatin1String("xlsx")) {
            ASSERT_EQ(opener->Opened.size(), 1);
            EXPECT_EQ(QFileInfo(opener->Opened[0]).suffix(), QStringLiteral("xlsx"));
            const auto f = test::ReadWorkbookFacts(opener->Opened[0]);
            EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "v"), header);
            // The text as a text; the number the grid holds as that number,
            // in the format that shows it as the grid does.
            EXPECT_EQ(test::CellFact(f, "Sheet1!A2", "v"), QStringLiteral("7"));
            // "s" marks a shared-string text cell and "n" a number cell in the workbook.
            EXPECT_EQ(test::CellFact(f, "Sheet1!A2", "t"), QStringLiteral("s"));
            EXPECT_EQ(test::CellFact(f, "Sheet1!B2", "v"), QStringLiteral("3.14159"));
            EXPECT_EQ(test::CellFact(f, "Sheet1!B2", "t"), QStringLiteral("n"));
            EXPECT_EQ(test::CellFact(f, "Sheet1!B2", "fmt"), QStringLiteral("0.00"));
            EXPECT_EQ(f.value("Sheet1!comment!B2"), QStringLiteral("n = 2"));
            // No third column: only the two visible columns are written.
            EXPECT_FALSE(f.contains("Sheet1!C1"));
            // A spreadsheet export leaves the clipboard empty.
            EXPECT_TRUE(copied.isEmpty());
        } else {
            // Each cell is quoted, with a tab between cells and a newline between rows and none at
            // the end. The number appears as the grid shows it, "3.14".
            EXPECT_EQ(copied, u'"' + header + QStringLiteral("\"\t\"Value\"\n\"7\"\t\"3.14\""));
            // A document export opens one file; a clipboard export opens none.
            EXPECT_EQ(opener->Opened.size(), QLatin1String(t.result) == QLatin1String("docx") ? 1 : 0);
            if (!opener->Opened.isEmpty()) {
                EXPECT_EQ(QFileInfo(opener->Opened[0]).suffix(), QStringLiteral("docx"));
            }
        }
    }

    // The file overview's spreadsheet item follows the detection when the
    // right button opens the menu.
    for (const bool excel : {false, true}) {
        SCOPED_TRACE(excel);
        test::ScopedOfficeDetection present(true, excel);
        // The menu is closed unchosen; the returned record still holds each item's visible and
        // enabled state.
        const auto shown = OpenGridMenu(main, main->FileOverviewGrid(), QString());
        ASSERT_NE(shown.Find(QStringLiteral("mnuPopTableFileOpenExcel")), nullptr);
        EXPECT_EQ(shown.Find(QStringLiteral("mnuPopTableFileOpenExcel"))->enabled, excel);
        EXPECT_FALSE(shown.Find(QStringLiteral("mnuPopTableFileOpenWord"))->visible);
        EXPECT_TRUE(shown.Find(QStringLiteral("mnuTOFOExportToWordExcel"))->enabled);
    }
    QMenu* menu = main->FileOverviewPopup();
    menu->ensurePolished();
    menu->adjustSize();
    // The file overview menu is saved as an image to the test output.
    EXPECT_TRUE(menu->grab().save(test::TestOutputDir() + QStringLiteral("/main-file-overview-menu.png")));
    QDir(ExportFolderPath()).removeRecursively();
}
