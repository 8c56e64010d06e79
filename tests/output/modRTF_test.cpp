// Tables leaving the program from a grid: the rich-text and text forms, the
// clipboard, the word-processor document and the workbook, read back by
// python, openpyxl and LibreOffice.
#include "OfficeTestSupport.h"
#include "app/RecordingWindows.h"
#include "app/clsApplication.h"
#include "output/ITableGridSource.h"
#include "output/OfficeDocument.h"
#include "output/clsRTF.h"
#include "output/modExportFiles.h"
#include "output/modMSOffice.h"
#include "output/modRTF.h"
#include "platform/modDialogServices.h"
#include "support/OfficeOracle.h"
#include "support/ScopedLocale.h"
#include "support/ScopedOfficeDetection.h"
#include "support/TestResponders.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace sorvala;

namespace {

// A grid of texts: headers, visibility, rows of cells and their tool tips;
// the cells that hold numbers, by (row, column).
class RtfFakeGrid : public ITableGridSource {
public:
    // One header per column; the list's size is what Columns() reports, so a column exists only if
    // it has a header.
    QStringList Headers;
    // Read by ColumnVisible at column - 1 with a default of true, so an empty list or a short one
    // leaves the uncovered columns visible.
    QList<bool> Visible;
    // One list per row, and its size is Rows(); a short row reads as empty texts past its end,
    // because QList::value returns a default-made QString.
    QList<QStringList> Cells;
    // Same shape as Cells; a missing row or cell gives an empty tool tip, as with the empty second
    // row in the workbook test.
    QList<QStringList> Tips;
    // Keyed by the 1-based (row, column) the interface is called with; a cell without a key is not
    // a number, whatever its text says.
    QMap<QPair<qint32, qint32>, double> Numbers;

    qint32 Rows() const override { return static_cast<qint32>(Cells.size()); }
    qint32 Columns() const override { return static_cast<qint32>(Headers.size()); }
    // Columns are 1-based here and the list is 0-based; out-of-range columns fall back to visible.
    bool ColumnVisible(qint32 column) const override { return Visible.value(column - 1, true); }
    QString ColumnHeader(qint32 column) const override { return Headers.value(column - 1); }
    // Two chained value() calls, so a row or a column beyond the data gives an empty text instead
    // of failing.
    QString CellText(qint32 row, qint32 column) const override { return Cells.value(row - 1).value(column - 1); }
    QString CellToolTip(qint32 row, qint32 column) const override { return Tips.value(row - 1).value(column - 1); }
    // Writes value only on a hit; on a miss it returns false and leaves the caller's variable as
    // it was.
    bool CellNumber(qint32 row, qint32 column, double& value) const override
    {
        const auto it = Numbers.find(qMakePair(row, column));
        if (it == Numbers.end())
            return false;
        value = it.value();
        return true;
    }
};

// Records the paths opened with the desktop's program.
class RtfOpenRecorder : public IDesktopService {
public:
    // Launches nothing and always reports success, so an export carries on as if the file opened
    // and the tests read the path from Opened.
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        Opened.append(pathOrUrl);
        return true;
    }
    QStringList Opened;
};

// The exports folder emptied around each test, the windows recorded, the
// clipboard emptied.
class GridExportTest : public ::testing::Test {
protected:
    // Removing the export folder first means a test sees only the files its own export wrote; the
    // clipboard is cleared so a form left by an earlier test cannot pass a check.
    void SetUp() override
    {
        QDir(ExportFolderPath()).removeRecursively();
        windows = std::make_shared<test::RecordingWindows>();
        App().SetWindows(windows);
        opener = std::make_shared<RtfOpenRecorder>();
        SetDesktopService(opener);
        QGuiApplication::clipboard()->clear();
    }
    // Puts back a DesktopResponder, not the recorder, so later tests do not share this test's
    // recorded paths; the folder is removed again so no export outlives the test.
    void TearDown() override
    {
        App().SetWindows(nullptr);
        SetDesktopService(std::make_shared<test::DesktopResponder>());
        QDir(ExportFolderPath()).removeRecursively();
    }
    std::shared_ptr<test::RecordingWindows> windows;
    std::shared_ptr<RtfOpenRecorder> opener;
};

// The "text/rtf" bytes are decoded as Latin-1, one byte to one character; with no mime data the
// result is an empty string.
QString ClipboardRtf()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? QString::fromLatin1(data->data(QStringLiteral("text/rtf"))) : QString();
}

// Plain-text form of the clipboard, empty when the clipboard holds no data.
QString ClipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->text() : QString();
}

// Every \cellx edge of a rich-text table, in order.
QStringList CellEdges(const QString& rtf)
{
    // Captures only the digits after each \cellx, in order: "\cellx1200\cellx3400" gives {"1200",
    // "3400"}.
    QStringList edges;
    const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+)"));
    for (auto it = cellx.globalMatch(rtf); it.hasNext();)
        edges << it.next().captured(1);
    return edges;
}

// The texts that exercise every escape: a brace, accents, the plus-minus sign,
// a path, a line break and a quote.
RtfFakeGrid AwkwardGrid()
{
    // Three headers and two rows, the last cell empty; Visible is left empty, so GridTableTexts
    // gives all three columns and three rows, header row included.
    RtfFakeGrid grid;
    grid.Headers = {QStringLiteral("Name {1}"), QStringLiteral("Caf\u00e9"), QStringLiteral("\u00b1 \u03a9")};
    grid.Cells = {{QStringLiteral("C:\\data\\x.tzb"), QStringLiteral("two\r\nlines"), QStringLiteral("say \"hi\"")},
                  {QStringLiteral("last"), QStringLiteral("12.3 (\u00b10.1)"), QString()}};
    return grid;
}

// The .docx's parts, and per cell "alignment|vertical|bold|size|font|text".
QStringList DocxFacts(const QString& path)
{
    // The path goes to the script on standard input; it prints the zip's part names sorted, the
    // table count, each table's layout and border count, then one line per cell with 0-based row
    // and column, a w:br shown as <br> and the bold flags, sizes and fonts each as a sorted set
    // over the cell's runs.
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.stdin.read().strip())
print('parts ' + ','.join(sorted(z.namelist())))
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
doc = ET.fromstring(z.read('word/document.xml'))
tables = doc.findall(W + 'body/' + W + 'tbl')
print('tables %d' % len(tables))
for tbl in tables:
    print('layout ' + tbl.find(W + 'tblPr/' + W + 'tblLayout').get(W + 'type'))
    print('borders %d' % len(tbl.findall('.//' + W + 'tblBorders')))
    for r, tr in enumerate(tbl.findall(W + 'tr')):
        for c, tc in enumerate(tr.findall(W + 'tc')):
            p = tc.find(W + 'p')
            jc = p.find(W + 'pPr/' + W + 'jc').get(W + 'val')
            va = tc.find(W + 'tcPr/' + W + 'vAlign').get(W + 'val')
            text, bold, sizes, fonts = '', set(), set(), set()
            for run in p.findall(W + 'r'):
                rpr = run.find(W + 'rPr')
                bold.add(rpr.find(W + 'b') is not None)
                sizes.add(rpr.find(W + 'sz').get(W + 'val'))
                fonts.add(rpr.find(W + 'rFonts').get(W + 'ascii'))
                for part in run:
                    if part.tag == W + 't': text += part.text or ''
                    elif part.tag == W + 'br': text += '<br>'
            print('%d,%d %s|%s|%s|%s|%s|%s' % (r, c, jc, va, ','.join(str(b) for b in sorted(bold)),
                  ','.join(sorted(sizes)), ','.join(sorted(fonts)), text))
)PY"),
                                                path.toUtf8());
    // Empty lines are skipped, so the script's final newline leaves no empty last entry.
    QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    return lines;
}


// What a document's main part says of its page and its table, in twips.
struct DocxPageFacts {
    // Page width and height come from w:pgSz, in twips.
    qint32 pageWidth = 0;
    qint32 pageHeight = 0;
    // Empty when w:pgSz has no w:orient attribute, which is how an upright page reads in the
    // tests.
    QString orientation;
    // Appended once per w:pgMar, so a second w:pgMar would make the list longer than four and
    // TextWidth would give 0.
    QList<qint32> pageMargins; // top, right, bottom, left
    qint32 tableWidth = 0;
    // The w:type attribute of w:tblW; the tests expect "dxa", the same unit as the widths.
    QString tableWidthType;
    // Filled from every element named w:left or w:right, so the tests' check for exactly two also
    // shows that no other such element appears.
    QList<qint32> cellMargins; // left, right
    QList<qint32> columns;     // the grid's
    // Starts true and only turns false: a single w:tcW that differs from its grid column, lies
    // past the grid or is not in dxa makes it false for good.
    bool cellsMatchColumns = true;
    qint32 TextWidth() const
    {
        // Page width less the right and left margins: 12240 with margins of 1440 each gives 9360;
        // 0 unless all four margins were read.
        return pageMargins.size() == 4 ? pageWidth - pageMargins[1] - pageMargins[3] : 0;
    }
    // Sum of the grid column widths, which the tests compare with the table width and the text
    // width.
    qint32 ColumnsWidth() const { return std::accumulate(columns.begin(), columns.end(), 0); }
};

// Streams the document's main part once and reacts to start elements only, matching by qualified
// name, so the elements must carry the w: prefix to be seen.
DocxPageFacts DocxPage(const OfficeDocument& document)
{
    DocxPageFacts facts;
    QXmlStreamReader xml(document.DocumentXml());
    // Index of the current w:tcW within its row; it is set back to 0 at each w:tr so each row is
    // checked against the grid from its first column.
    qint32 cell = 0;
    // An attribute that is missing or not a number reads as 0, because toInt returns 0 when it
    // fails.
    const auto number = [&](const char* name) { return xml.attributes().value(QLatin1String(name)).toInt(); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.qualifiedName().toString();
        if (name == QLatin1String("w:pgSz")) {
            facts.pageWidth = number("w:w");
            facts.pageHeight = number("w:h");
            facts.orientation = xml.attributes().value(QLatin1String("w:orient")).toString();
        } else if (name == QLatin1String("w:pgMar")) {
            // Order top, right, bottom, left, which TextWidth depends on when it takes indices 1
            // and 3.
            for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
                facts.pageMargins << number(side);
        } else if (name == QLatin1String("w:tblW")) {
            facts.tableWidth = number("w:w");
            facts.tableWidthType = xml.attributes().value(QLatin1String("w:type")).toString();
        } else if (name == QLatin1String("w:left") || name == QLatin1String("w:right")) {
            facts.cellMargins << number("w:w");
        } else if (name == QLatin1String("w:gridCol")) {
            facts.columns << number("w:w");
        } else if (name == QLatin1String("w:tr")) {
            cell = 0;
        } else if (name == QLatin1String("w:tcW")) {
            // Checked against the gridCol widths read so far, so the grid must come before the
            // rows, as it does in a table's XML.
            facts.cellsMatchColumns = facts.cellsMatchColumns && cell < facts.columns.size()
                                      && number("w:w") == facts.columns[cell]
                                      && xml.attributes().value(QLatin1String("w:type")) == QLatin1String("dxa");
            ++cell;
        }
    }
    // A malformed part fails the test here, while the facts read before the error are still
    // returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return facts;
}

// The width a column takes for the one text alone: bold as a header, else as
// a cell under an empty header.
qint32 DocxWidthAlone(const QString& text, bool bold)
{
    // Builds a one-column table: as a header the text is the only row; otherwise an empty header
    // is placed above it in a second row, and the single gridCol width is the result.
    OfficeDocument alone;
    alone.SetTable(bold ? std::vector<QString>{text} : std::vector<QString>{QString(), text}, bold ? 1 : 2, 1);
    const DocxPageFacts facts = DocxPage(alone);
    EXPECT_EQ(facts.columns.size(), 1);
    return facts.columns.value(0);
}

} // namespace

TEST(modRTF, TableFormsOfSmallTables)
{
    const std::vector<QString> abcd{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // Each cell is quoted, cells are split by a tab and rows by a newline, with no newline after
    // the last row.
    EXPECT_EQ(BuildTableText(abcd, 2, 2), QStringLiteral("\"a\"\t\"b\"\n\"c\"\t\"d\""));
    // The columns fit their texts (see ColumnsFitTheirWidestText).
    const std::vector<qint32> edges = TableColumnEdges(abcd, 2, 2);
    ASSERT_EQ(edges.size(), 2u);
    // Header row bold and centred, the \b closed by \b0 before the row ends; in body rows the
    // first column is left-aligned and the rest right-aligned; each \cellx is the edge from
    // TableColumnEdges.
    EXPECT_EQ(BuildTableRTF(abcd, 2, 2),
              QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\par\n"
                             "\\trowd \\f0\\fs20\\cf\\trgaph90\\trrh262 \\clvertalc\\cellx%1\\clvertalc\\cellx%2\n"
                             "\\intbl \\b\\qc a\\cell \\qc b\\cell \\b0 \\intbl \\row\n"
                             "\\intbl \\ql c\\cell \\qr d\\cell \\intbl \\row\n"
                             "\\rtf1\\par}")
                  .arg(edges[0])
                  .arg(edges[1]));

    struct Case {
        const char* name;
        QString cell;
        QString inRtf;
        QString inText;
    };
    // Backslashes are doubled only in the rich-text form; CR LF and LF both become \par; ± becomes
    // the \'b1 escape; quotes are doubled only in the text form; braces are escaped only in the
    // rich-text form.
    const Case cases[] = {
        {"path", QStringLiteral("C:\\data\\x.tzb"), QStringLiteral("\\ql C:\\\\data\\\\x.tzb\\cell "),
         QStringLiteral("\"C:\\data\\x.tzb\"")},
        {"CR LF", QStringLiteral("1.5\r\n\u00b10.1"), QStringLiteral("\\ql 1.5\\par \\'b10.1\\cell "),
         QStringLiteral("\"1.5\r\n\u00b10.1\"")},
        {"LF", QStringLiteral("a\nb"), QStringLiteral("\\ql a\\par b\\cell "), QStringLiteral("\"a\nb\"")},
        {"quote", QStringLiteral("say \"hi\""), QStringLiteral("\\ql say \"hi\"\\cell "),
         QStringLiteral("\"say \"\"hi\"\"\"")},
        {"braces", QStringLiteral("{\\b x}"), QStringLiteral("\\ql \\{\\\\b x\\}\\cell "), QStringLiteral("\"{\\b x}\"")},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Two rows of one column, a header "H" above the case's cell, so the text form is
        // "\"H\"\n" followed by the quoted cell.
        const std::vector<QString> texts{QStringLiteral("H"), t.cell};
        const QString rtf = BuildTableRTF(texts, 2, 1);
        EXPECT_TRUE(rtf.contains(t.inRtf)) << rtf.toStdString();
        EXPECT_EQ(BuildTableText(texts, 2, 1), QStringLiteral("\"H\"\n") + t.inText);
    }
}

// Python's csv module, tab-delimited, reads every cell of the text form back.
TEST(modRTF, TheTextFormReadsBackAsTabSeparatedValues)
{
    const RtfFakeGrid grid = AwkwardGrid();
    qint32 rows = 0, columns = 0;
    // Rows and columns are outputs; the header row counts as a row, so two data rows give 3.
    const std::vector<QString> texts = GridTableTexts(grid, rows, columns);
    ASSERT_EQ(rows, 3);
    ASSERT_EQ(columns, 3);
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"PY(
import sys, io, csv, json
text = sys.stdin.buffer.read().decode('utf-8')
rows = list(csv.reader(io.StringIO(text, newline=''), delimiter='\t'))
print(json.dumps(rows, ensure_ascii=True))
)PY"),
                                                 BuildTableText(texts, rows, columns).toUtf8());
    QStringList expected;
    for (qint32 r = 0; r < rows; ++r) {
        QStringList cells;
        for (qint32 c = 0; c < columns; ++c) {
            // Texts are stored row after row, so row r and column c sit at r * columns + c.
            const QString& t = texts[static_cast<size_t>(r * columns + c)];
            QString json;
            for (const QChar ch : t) {
                if (ch == u'\\' || ch == u'"')
                    json += u'\\' + QString(ch);
                else if (ch == u'\r')
                    json += QStringLiteral("\\r");
                else if (ch == u'\n')
                    json += QStringLiteral("\\n");
                else if (ch.unicode() >= 0x80)
                    json += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
                else
                    json += ch;
            }
            cells << u'"' + json + u'"';
        }
        expected << u'[' + cells.join(QStringLiteral(", ")) + u']';
    }
    // json.dumps separates list items with ", ", so the joins above match its output exactly.
    EXPECT_EQ(QString::fromUtf8(out).trimmed(), u'[' + expected.join(QStringLiteral(", ")) + u']');
}

// The two forms written the plain way, a text and an escape at a time: the
// forms must come out the same character for character.
QString PlainTableRtf(const std::vector<QString>& texts, qint32 rows, qint32 columns,
                      const std::vector<qint32>& rightEdges)
{
    // Keeps only whole rows the texts can fill: 12 texts in 4 columns with 9 rows asked give 3
    // rows; the division is done in 64 bits.
    if (rows > 0 && columns > 0)
        rows = static_cast<qint32>(std::min<qint64>(rows, static_cast<qint64>(texts.size()) / columns));
    // Negative sizes become 0 so the loops do not run; with 2 rows and 0 columns the rows are
    // still written, each with no cells.
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\par\n\\trowd \\f0\\fs20\\cf\\trgaph90\\trrh262 ");
    // A column with no edge given gets \cellx0; given edges are written as they are, the negative
    // -5 included.
    for (qint32 c = 0; c < columns; ++c)
        rtf += QStringLiteral("\\clvertalc\\cellx")
               + QString::number(c < static_cast<qint32>(rightEdges.size()) ? rightEdges[size_t(c)] : 0);
    rtf += u'\n';
    for (qint32 r = 0; r < rows; ++r) {
        // The header row puts \b right after "\intbl " with no space before the first \qc,
        // matching the exact string in TableFormsOfSmallTables.
        rtf += r == 0 ? QStringLiteral("\\intbl \\b") : QStringLiteral("\\intbl ");
        for (qint32 c = 0; c < columns; ++c) {
            rtf += r == 0 ? QStringLiteral("\\qc ") : (c == 0 ? QStringLiteral("\\ql ") : QStringLiteral("\\qr "));
            // Escaping is done by the same AppendRtfEscaped the program uses, so this check covers
            // the layout of rows and cells rather than the escape rules, which the cases above
            // cover.
            AppendRtfEscaped(rtf, texts[size_t(r) * size_t(columns) + size_t(c)], true);
            rtf += QStringLiteral("\\cell ");
        }
        // Bold ends after the header's last cell and before the row mark, so body rows are not
        // bold.
        if (r == 0)
            rtf += QStringLiteral("\\b0 ");
        rtf += QStringLiteral("\\intbl \\row\n");
    }
    // The trailer is the same for every table, including one with no rows.
    return rtf + QStringLiteral("\\rtf1\\par}");
}

QString PlainTableText(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    // Same clamp as the rich-text form; negative rows or columns skip the loops and give an empty
    // string, while 2 rows of 0 columns give two empty lines, that is "\n".
    if (rows > 0 && columns > 0)
        rows = static_cast<qint32>(std::min<qint64>(rows, static_cast<qint64>(texts.size()) / columns));
    QStringList lines;
    for (qint32 r = 0; r < rows; ++r) {
        QStringList cells;
        for (qint32 c = 0; c < columns; ++c)
            cells << u'"' + QString(texts[size_t(r) * size_t(columns) + size_t(c)]).replace(u'"', QStringLiteral("\"\""))
                         + u'"';
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

// Both forms against the plain way over texts of every kind: plain, escaped,
// quoted, controls kept as they are, characters outside the code page, and
// enough escapes to outgrow the space planned for the form.
TEST(modRTF, TableFormsMatchThePlainWayExactly)
{
    // Every one of these 503 characters needs an escape in the rich-text form, so that form grows
    // much longer than the text itself.
    const QString escapes = QString(300, QChar(0x03a9)) + QStringLiteral("{}\\") + QString(200, QChar(0x00e9));
    // Twelve texts, so 4 by 3 and 3 by 4 use all of them, and 9 by 4 is cut to 3 rows.
    const std::vector<QString> mixed{QStringLiteral("Name"),
                                     QString(),
                                     QStringLiteral("say \"hi\" \"\""),
                                     QStringLiteral("123"),
                                     QStringLiteral("12.3"),
                                     QStringLiteral("tab\there\x01"),
                                     QStringLiteral("lone\rCR and\r\nCR LF\n"),
                                     escapes,
                                     QStringLiteral("\"") + escapes + QStringLiteral("\""),
                                     QStringLiteral("\u00b1 0.1 \U0001F600"),
                                     QStringLiteral("C:\\data\\x.tzb"),
                                     QString(1000, u'7')};
    struct Case {
        const char* name;
        std::vector<QString> texts;
        qint32 rows, columns;
        std::vector<qint32> edges;
    };
    std::vector<QString> big;
    // 3000 texts, every 97th wrapped in braces, which exactly fills the 100 by 30 case.
    for (int i = 0; i < 3000; ++i)
        big.push_back(i % 97 == 0 ? QStringLiteral("{%1}").arg(i) : QString::number(i * 7 % 1000));
    // The edge lists cover too many edges, too few edges, none at all and a negative edge, since
    // the plain way writes each as given and 0 where none is given.
    const Case cases[] = {
        {"mixed, 4 x 3", mixed, 4, 3, {100, 2000, -5}},
        {"mixed, 3 x 4, few edges", mixed, 3, 4, {140}},
        {"rows beyond the texts", mixed, 9, 4, {1, 2, 3, 4}},
        {"one column", mixed, 12, 1, {}},
        {"no rows", mixed, 0, 3, {5, 6, 7}},
        {"no columns", mixed, 2, 0, {}},
        {"negative sizes", mixed, -1, -2, {}},
        {"large", big, 100, 30, std::vector<qint32>(30, 1234567)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Compared character for character, so any difference in spacing, escaping or row clamping
        // fails the case.
        EXPECT_EQ(BuildTableRTF(t.texts, t.rows, t.columns, t.edges), PlainTableRtf(t.texts, t.rows, t.columns, t.edges));
        EXPECT_EQ(BuildTableText(t.texts, t.rows, t.columns), PlainTableText(t.texts, t.rows, t.columns));
    }
}

// Each column of the rich-text form is as wide as its widest line of text in
// the table's font (Arial 10 pt, the header bold) plus the cell's gaps of 90
// twips each side, and never narrower than a number of six digits, so an
// empty header and short row numbers still give a column that shows them.
TEST(modRTF, ColumnsFitTheirWidestText)
{
    // Widths in twips measured whole: a 10 pt font on a device of 1440 dots per inch.
    QImage device(1, 1, QImage::Format_RGB32);
    // 1440 dots per inch written as dots per metre, so one device pixel is one twip and
    // horizontalAdvance measures in twips.
    device.setDotsPerMeterX(qRound(1440 / 0.0254));
    device.setDotsPerMeterY(qRound(1440 / 0.0254));
    // Measures one line in Arial 10 pt, bold for a header, on that device.
    const auto width = [&device](const QString& text, bool bold) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(10.0);
        font.setBold(bold);
        return QFontMetricsF(font, &device).horizontalAdvance(text);
    };
    const QString vessel = QStringLiteral("50 mm x 160 mL Aeration Vessel");
    // Three by three: column 0 has an empty header over "1." and "2.", so only the six-digit
    // minimum can set its width; column 1 is set by the vessel text; column 2 by its bold header.
    const std::vector<QString> texts{QString(),         QStringLiteral("Vessel"), QStringLiteral("BFE, mJ"),
                                     QStringLiteral("1."), vessel,                 QStringLiteral("12.3"),
                                     QStringLiteral("2."), QStringLiteral("Split\r\n25 mm"), QStringLiteral("1523")};
    const std::vector<qint32> edges = TableColumnEdges(texts, 3, 3);
    ASSERT_EQ(edges.size(), 3u);
    // Edges are right edges measured from the table's left side, so each width is the difference
    // from the previous edge.
    const double widths[] = {double(edges[0]), double(edges[1] - edges[0]), double(edges[2] - edges[1])};
    // The widest text of each column, plus the gaps: fits, with no more than
    // rounding to spare.
    const double wanted[] = {width(QStringLiteral("000000"), false) + 180.0, width(vessel, false) + 180.0,
                             width(QStringLiteral("BFE, mJ"), true) + 180.0};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // At least the wanted width less one twip of rounding, and at most 1% plus two twips over
        // it.
        EXPECT_GE(widths[c], wanted[c] - 1.0);
        EXPECT_LE(widths[c], wanted[c] * 1.01 + 2.0);
    }
    // The long value sets its column, not the header "Vessel" (six letters).
    EXPECT_GT(widths[1], width(QStringLiteral("Vessel"), true) * 4.0);
    // A line break: the wider line counts.
    const std::vector<QString> lines{QStringLiteral("H"), QStringLiteral("Split\r\n") + vessel};
    // In a one-column table the only edge is the column's width; the cell's wider line is the
    // vessel text, so the width equals column 1 above.
    EXPECT_EQ(TableColumnEdges(lines, 2, 1), std::vector<qint32>{edges[1] - edges[0]});
}

TEST(modRTF, GridsGiveTheirVisibleColumns)
{
    RtfFakeGrid grid;
    grid.Headers = {QStringLiteral("Name"), QStringLiteral("Hidden"), QStringLiteral("Value 1")};
    grid.Visible = {true, false, true};
    grid.Cells = {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")},
                  {QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("2")}};
    qint32 rows = 0, columns = 0;
    // The hidden middle column is dropped: 3 rows, header included, by 2 columns.
    const std::vector<QString> texts = GridTableTexts(grid, rows, columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 2);
    const QString rtf = BuildTableRTF(texts, rows, columns);
    const std::vector<qint32> edges = TableColumnEdges(texts, rows, columns);
    ASSERT_EQ(edges.size(), 2u);
    // The \cellx edges in the rich-text form are exactly those TableColumnEdges gives for the same
    // texts.
    EXPECT_EQ(CellEdges(rtf), (QStringList{QString::number(edges[0]), QString::number(edges[1])}));
    EXPECT_EQ(BuildTableText(texts, rows, columns),
              QStringLiteral("\"Name\"\t\"Value 1\"\n\"a\"\t\"1\"\n\"b\"\t\"2\""));
    EXPECT_FALSE(rtf.contains(QStringLiteral("Hidden")));

    // No rows: the header row alone in both forms; an empty header is a column
    // as wide as the narrowest, the same as that of one-letter texts.
    grid.Cells.clear();
    // Header 0 is emptied while Visible keeps both columns shown, so the empty header is still a
    // column of its own.
    grid.Headers[0].clear();
    const std::vector<QString> header = GridTableTexts(grid, rows, columns);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(BuildTableText(header, rows, columns), QStringLiteral("\"\"\t\"Value 1\""));
    const QString headerRtf = BuildTableRTF(header, rows, columns);
    EXPECT_EQ(headerRtf.count(QStringLiteral("\\row")), 1);
    const std::vector<qint32> headerEdges = TableColumnEdges(header, rows, columns);
    EXPECT_EQ(CellEdges(headerRtf), (QStringList{QString::number(headerEdges[0]), QString::number(headerEdges[1])}));
    // The first column keeps its width with an empty header and no cells, and the second keeps its
    // width because "Value 1" is still its widest text.
    EXPECT_EQ(headerEdges[0], edges[0]);
    EXPECT_EQ(headerEdges[1] - headerEdges[0], edges[1] - edges[0]);
}

TEST_F(GridExportTest, ClipboardHoldsBothFormsAndTheMessageComesWhenAsked)
{
    const RtfFakeGrid grid = AwkwardGrid();
    qint32 rows = 0, columns = 0;
    const std::vector<QString> texts = GridTableTexts(grid, rows, columns);
    {
        test::ScopedMessageBoxResponder boxes;
        // With false no message box appears, yet the clipboard gets both forms.
        EXPECT_TRUE(CopyTableToClipboard(grid, false));
        EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    }
    // The clipboard forms equal the built forms exactly, not just in content.
    EXPECT_EQ(ClipboardRtf(), BuildTableRTF(texts, rows, columns));
    EXPECT_EQ(ClipboardText(), BuildTableText(texts, rows, columns));
    // The header's braces arrive escaped in the rich-text form on the clipboard.
    EXPECT_TRUE(ClipboardRtf().contains(QStringLiteral("Name \\{1\\}")));

    QGuiApplication::clipboard()->clear();
    test::ScopedMessageBoxResponder boxes;
    // Mode 0 with the third argument true shows one information box with an OK button; the export
    // returns false and the text form is still placed on the clipboard.
    boxes->Expect(QStringLiteral("The data has been copied to the Clipboard"), vbOK);
    EXPECT_FALSE(ExportGridTable(grid, 0, true, false));
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_EQ(boxes->ShownBoxes()[0].style, vbInformation | vbOKOnly);
    EXPECT_EQ(ClipboardText(), BuildTableText(texts, rows, columns));
    // A clipboard export writes no file and records no window call.
    EXPECT_TRUE(opener->Opened.isEmpty());
    EXPECT_TRUE(windows->calls.isEmpty());

    // Mode 3 is no mode: nothing changes.
    QGuiApplication::clipboard()->clear();
    // An unknown mode returns false and changes neither the clipboard nor the windows nor the
    // opener.
    EXPECT_FALSE(ExportGridTable(grid, 3, true, true));
    EXPECT_TRUE(ClipboardText().isEmpty());
    EXPECT_TRUE(opener->Opened.isEmpty());
    EXPECT_TRUE(windows->calls.isEmpty());
}

TEST_F(GridExportTest, WordProcessorDocuments)
{
    const RtfFakeGrid grid = AwkwardGrid();
    {
        // Without a word processor nothing opens and nothing is said, but the
        // table is on the clipboard.
        test::ScopedOfficeDetection detection(false, true);
        test::ScopedMessageBoxResponder boxes;
        EXPECT_FALSE(ExportGridTable(grid, 1, false, false));
        EXPECT_TRUE(opener->Opened.isEmpty());
        EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
        EXPECT_TRUE(ClipboardText().startsWith(QStringLiteral("\"Name {1}\"")));
        // Either the export folder does not exist or it is empty, so no document was written.
        EXPECT_FALSE(QFileInfo::exists(ExportFolderPath()) && !QDir(ExportFolderPath()).isEmpty());
    }
    QGuiApplication::clipboard()->clear();
    test::ScopedOfficeDetection detection(true, true);
    test::ScopedMessageBoxResponder boxes;
    EXPECT_FALSE(ExportGridTable(grid, 1, false, false));
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    EXPECT_TRUE(ClipboardText().startsWith(QStringLiteral("\"Name {1}\"")));
    // With a word processor found, exactly one file is opened, and its path shows where and under
    // what name the document was saved.
    ASSERT_EQ(opener->Opened.size(), 1);
    const QFileInfo saved(opener->Opened[0]);
    EXPECT_EQ(saved.absolutePath(), ExportFolderPath());
    EXPECT_TRUE(saved.fileName().startsWith(QStringLiteral("Sorvala Export ")));
    EXPECT_EQ(saved.suffix(), QStringLiteral("docx"));
    // The save runs between Busy and NotBusy, with no other window call.
    EXPECT_EQ(windows->calls, (QStringList{"Busy", "NotBusy"}));

    const QStringList facts = DocxFacts(saved.filePath());
    // Three parts only, one table, autofit layout and no table border elements.
    EXPECT_EQ(facts.mid(0, 4), (QStringList{"parts [Content_Types].xml,_rels/.rels,word/document.xml", "tables 1",
                                            "layout autofit", "borders 0"}));
    // Header cells centred and bold, body cells left in the first column and right in the others;
    // all vertically centred in Arial at 20 half-points; the CR LF cell holds a w:br and the empty
    // cell no text.
    EXPECT_EQ(facts.mid(4), (QStringList{
                                "0,0 center|center|True|20|Arial|Name {1}",
                                "0,1 center|center|True|20|Arial|Caf\u00e9",
                                "0,2 center|center|True|20|Arial|\u00b1 \u03a9",
                                "1,0 left|center|False|20|Arial|C:\\data\\x.tzb",
                                "1,1 right|center|False|20|Arial|two<br>lines",
                                "1,2 right|center|False|20|Arial|say \"hi\"",
                                "2,0 left|center|False|20|Arial|last",
                                "2,1 right|center|False|20|Arial|12.3 (\u00b10.1)",
                                "2,2 right|center|False|20|Arial|",
                            }));
}

// A save that fails says why and opens nothing.
TEST_F(GridExportTest, AFailedDocumentSaveSaysWhy)
{
    // A plain file is put where the export folder should be, after making its parent, so the
    // folder cannot be made and the save fails.
    QFile blocker(ExportFolderPath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ExportFolderPath()).absolutePath()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    test::ScopedOfficeDetection detection(true, true);
    test::ScopedMessageBoxResponder boxes;
    // The message only needs to contain these words; the response is OK.
    boxes->Expect(QStringLiteral("could not be saved"), vbOK);
    ExportGridTable(AwkwardGrid(), 1, false, false);
    // No expected box is left pending, so the failure message was shown.
    EXPECT_EQ(boxes->Pending(), 0);
    EXPECT_TRUE(opener->Opened.isEmpty());
    // The file is removed here because it stands where the folder should be.
    QFile::remove(ExportFolderPath());
}

TEST_F(GridExportTest, WorkbookOfTheVisibleColumns)
{
    test::ScopedOfficeDetection detection(false, true);
    // German number format: "3,25" is only the shown text, while Numbers holds the value 3.25.
    test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    RtfFakeGrid grid;
    grid.Headers = {QStringLiteral("No."), QStringLiteral("Hidden"), QStringLiteral("Value")};
    grid.Visible = {true, false, true};
    grid.Cells = {{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("3,25")},
                  {QStringLiteral("2"), QStringLiteral("y"), QStringLiteral("12,3 (\u00b10,1)")}};
    // The hidden column's tip has to vanish with its column; the visible tip lands on the sheet's
    // second column.
    grid.Tips = {{QString(), QStringLiteral("hidden tip"), QStringLiteral("n = 3")}, {}};
    // Grid cell (2, 3) has no number, so its German text stays text in the workbook.
    grid.Numbers = {{{1, 1}, 1.0}, {{1, 3}, 3.25}, {{2, 1}, 2.0}};
    // Mode 2 writes the workbook; the spreadsheet flag of the detection is true here.
    ExportGridTable(grid, 2, false, true);
    ASSERT_EQ(opener->Opened.size(), 1);
    // The first two window calls are skipped; the third opens the progress window with its title,
    // caption and a maximum the final ProgressValue below also reaches.
    EXPECT_EQ(windows->calls.mid(2, 1), QStringList{"ProgressBar Export Data to Excel | Exporting Data to "
                                                    "Spreadsheet... | 9"});
    // ProgressClose must come after at least one other call.
    const qsizetype close = windows->calls.indexOf(QStringLiteral("ProgressClose"));
    ASSERT_GT(close, 0);
    EXPECT_EQ(windows->calls.filter(QStringLiteral("ProgressValue")).last(), QStringLiteral("ProgressValue 9"));

    // Facts are keyed "sheet!cell", with extra keys for comments and hidden marks, each value a
    // "|"-separated list of value, type, number format, bold and borders.
    const auto f = test::ReadWorkbookFacts(opener->Opened[0]);
    // Every cell written, header or body, has thin borders on all four sides.
    const QString box = QStringLiteral("|L=thin|T=thin|B=thin|R=thin|h=");
    EXPECT_EQ(f.value("Sheet1!A1"), QStringLiteral("v=No.|t=s|fmt=General|b=1|fill=|font=") + box);
    EXPECT_EQ(f.value("Sheet1!B1"), QStringLiteral("v=Value|t=s|fmt=General|b=1|fill=|font=") + box);
    // Whole numbers get the format 0, and 3.25 the format 0.00; the header texts stay strings in
    // bold.
    EXPECT_EQ(f.value("Sheet1!A2"), QStringLiteral("v=1|t=n|fmt=0|b=0|fill=|font=") + box);
    EXPECT_EQ(f.value("Sheet1!B2"), QStringLiteral("v=3.25|t=n|fmt=0.00|b=0|fill=|font=") + box);
    EXPECT_EQ(f.value("Sheet1!A3"), QStringLiteral("v=2|t=n|fmt=0|b=0|fill=|font=") + box);
    EXPECT_EQ(f.value("Sheet1!B3"), QStringLiteral("v=12,3 (\u00b10,1)|t=s|fmt=General|b=0|fill=|font=") + box);
    // Grid column 3 becomes sheet column B once the hidden column is dropped, so the tip "n = 3"
    // is B2's comment.
    EXPECT_EQ(f.value("Sheet1!comment!B2"), QStringLiteral("n = 3"));
    EXPECT_EQ(f.value("Sheet1!hidden!B2"), QStringLiteral("1"));
    // No third sheet column, no fourth row, and no comment from an empty tip.
    EXPECT_FALSE(f.contains("Sheet1!C1"));
    EXPECT_FALSE(f.contains("Sheet1!A4"));
    EXPECT_FALSE(f.contains("Sheet1!comment!A2"));
}

TEST_F(GridExportTest, WorkbooksOfEmptyGrids)
{
    test::ScopedOfficeDetection detection(false, true);
    RtfFakeGrid grid;
    // Two rows with no headers: Columns() is 0, so there is nothing to write.
    grid.Cells = {{}, {}};
    {
        // No columns: the message alone.
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("There is no data to export"), vbOK);
        ExportTableToExcel(grid, true);
        EXPECT_EQ(boxes->Pending(), 0);
        // With no columns only the message appears: no progress window and no file.
        EXPECT_TRUE(windows->calls.isEmpty());
        EXPECT_TRUE(opener->Opened.isEmpty());
    }
    // No rows: the header row, boxed.
    grid.Cells.clear();
    grid.Headers = {QStringLiteral("A"), QStringLiteral("B")};
    // Headers with no rows: the workbook holds the header row alone.
    ExportTableToExcel(grid, true);
    ASSERT_EQ(opener->Opened.size(), 1);
    const auto f = test::ReadWorkbookFacts(opener->Opened[0]);
    EXPECT_EQ(f.value("Sheet1!B1"), QStringLiteral("v=B|t=s|fmt=General|b=1|fill=|font=|L=thin|T=thin|B=thin|R=thin|h="));
    EXPECT_FALSE(f.contains("Sheet1!A2"));
    // The progress ends at 2 for the single header row of two cells.
    EXPECT_EQ(windows->calls.filter(QStringLiteral("ProgressValue")).last(), QStringLiteral("ProgressValue 2"));

    // Without a spreadsheet program: its message, and the progress window closed.
    test::ScopedOfficeDetection none(false, false);
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("cannot find a program"), vbOK);
    windows->calls.clear();
    ExportTableToExcel(grid, true);
    // Once calls are cleared, ProgressClose is the only window call made before the message.
    EXPECT_EQ(windows->calls, QStringList{"ProgressClose"});
}

// A document's page is the paper of the user's locale, upright while the
// table's lines fit across it and turned when they do not; the table stays
// within the text width, a column never narrower than its longest word alone
// while the words fit side by side, and a narrow table keeps its own widths.
TEST(modRTF, DocumentPagesFitTheirTables)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* name;
        QLocale locale;
        std::vector<QString> texts;
        qint32 rows;
        qint32 columns;
        QSize page;            // twips, as upright or turned
        bool landscape;
    };
    // Makes a header row from the pattern numbered 1 to columns, then one row with the same cell
    // in each column.
    const auto repeat = [](qint32 columns, const QString& header, const QString& cell) {
        std::vector<QString> texts;
        for (qint32 c = 0; c < columns; ++c)
            texts.push_back(header.arg(c + 1));
        for (qint32 c = 0; c < columns; ++c)
            texts.push_back(cell);
        return texts;
    };
    const QString compound = QStringLiteral("Datenreihenname");
    // A first column of short words before twelve of long ones, in the
    // header or in the cells.
    const QString longWord = QStringLiteral("Flie\u00dff\u00e4higkeitsenergiemessungen");
    // "9." goes in at index 12, the start of the cell row of a 12-column table, before "Nr." goes
    // in at the front; the result is 13 columns, "Nr." over "9." in the first.
    const auto withNumbers = [&](std::vector<QString> texts) {
        texts.insert(texts.begin() + 12, QStringLiteral("9."));
        texts.insert(texts.begin(), QStringLiteral("Nr."));
        return texts;
    };
    const std::vector<QString> longHeaders =
        withNumbers(repeat(12, longWord + QStringLiteral("%1"), QStringLiteral("1,5")));
    const std::vector<QString> longCells = withNumbers(repeat(12, QStringLiteral("Wert %1"), longWord));
    // Letter is 12240 by 15840 twips and A4 11906 by 16838; landscape cases give the sides
    // swapped.
    const Case cases[] = {
        {"narrow, Letter", us, {QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("a"),
                                QStringLiteral("12.3 (\u00b10.1)")}, 2, 2, QSize(12240, 15840), false},
        {"narrow, A4", german, {QStringLiteral("Name"), QStringLiteral("Wert"), QStringLiteral("a"),
                                QStringLiteral("12,3 (\u00b10,1)")}, 2, 2, QSize(11906, 16838), false},
        {"fits turned", german, repeat(6, compound + QStringLiteral("%1"), QStringLiteral("0,25")), 2, 6,
         QSize(16838, 11906), true},
        {"wraps between words", german,
         repeat(6, QStringLiteral("Durchflussrate und Verdichtung %1"),
                QStringLiteral("Material A / Charge 0012 gemessen am Vormittag")),
         2, 6, QSize(16838, 11906), true},
        {"cell words too long", us, longCells, 2, 13, QSize(15840, 12240), true},
        {"header words too long", us, longHeaders, 2, 13, QSize(15840, 12240), true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        test::ScopedLocale locale(t.locale);
        OfficeDocument document;
        document.SetTable(t.texts, t.rows, t.columns);
        const DocxPageFacts facts = DocxPage(document);
        EXPECT_EQ(QSize(facts.pageWidth, facts.pageHeight), t.page);
        EXPECT_EQ(facts.orientation, t.landscape ? QStringLiteral("landscape") : QString());
        ASSERT_EQ(facts.pageMargins.size(), 4);
        // All four page margins equal, and positive.
        EXPECT_EQ(facts.pageMargins.count(facts.pageMargins[0]), 4);
        EXPECT_GT(facts.pageMargins[0], 0);
        ASSERT_EQ(facts.columns.size(), t.columns);
        EXPECT_TRUE(facts.cellsMatchColumns);
        // The table's width in twips equals the sum of its grid columns.
        EXPECT_EQ(facts.tableWidth, facts.ColumnsWidth());
        EXPECT_EQ(facts.tableWidthType, QStringLiteral("dxa"));
        ASSERT_EQ(facts.cellMargins.size(), 2);
        EXPECT_EQ(facts.cellMargins[0], facts.cellMargins[1]);
        EXPECT_GT(facts.cellMargins[0], 0);
        // However wide the texts, the columns never reach past the text width.
        EXPECT_LE(facts.ColumnsWidth(), facts.TextWidth());
        // Upright, the lines would not have fitted.
        const qint32 uprightText = std::min(t.page.width(), t.page.height()) - 2 * facts.pageMargins[0];
        qint32 natural = 0;
        for (qint32 c = 0; c < t.columns; ++c) {
            qint32 widest = 0;
            for (qint32 r = 0; r < t.rows; ++r)
                widest = std::max(widest, DocxWidthAlone(t.texts[size_t(r * t.columns + c)], r == 0));
            natural += widest;
            // When the natural widths fit, each column is given exactly its natural width.
            if (QLatin1String(t.name).startsWith(QLatin1String("narrow"))
                || QLatin1String(t.name) == QLatin1String("fits turned")) {
                EXPECT_EQ(facts.columns[c], widest) << c;
            }
        }
        // The page is turned exactly when the natural widths do not fit across the upright page.
        EXPECT_EQ(natural > uprightText, t.landscape);
        if (QLatin1String(t.name) == QLatin1String("fits turned"))
            EXPECT_LE(natural, facts.TextWidth());
        if (QLatin1String(t.name) == QLatin1String("wraps between words")) {
            // Even turned the natural widths overflow, so the columns are narrowed, yet none below
            // its longest header or cell word.
            EXPECT_GT(natural, facts.TextWidth());
            for (qint32 c = 0; c < t.columns; ++c) {
                EXPECT_GE(facts.columns[c], DocxWidthAlone(QStringLiteral("Durchflussrate"), true)) << c;
                EXPECT_GE(facts.columns[c], DocxWidthAlone(QStringLiteral("Vormittag"), false)) << c;
            }
            // The room left over goes to the columns, not beside the table.
            EXPECT_GE(facts.ColumnsWidth(), facts.TextWidth() - t.columns);
        }
        if (QLatin1String(t.name).endsWith(QLatin1String("words too long"))) {
            // The short words keep their column whole; the long ones share the
            // rest alike, a header's word whole where the page holds them all.
            const bool header = QLatin1String(t.name).startsWith(QLatin1String("header"));
            // The short first column keeps the wider of "Nr." in bold and "9." plain.
            EXPECT_EQ(facts.columns[0], std::max(DocxWidthAlone(QStringLiteral("Nr."), true),
                                                 DocxWidthAlone(QStringLiteral("9."), false)));
            for (qint32 c = 1; c < t.columns; ++c) {
                // Each long column is narrower than its long word alone, and all of them are
                // within a twip of column 1.
                EXPECT_LT(facts.columns[c], DocxWidthAlone(longWord + (header ? QString::number(c) : QString()),
                                                           header))
                    << c;
                if (!header)
                    EXPECT_GE(facts.columns[c], DocxWidthAlone(QStringLiteral("Wert"), true)) << c;
                EXPECT_NEAR(facts.columns[c], facts.columns[1], 1) << c;
            }
            EXPECT_GE(facts.ColumnsWidth(), facts.TextWidth() - t.columns);
        }
    }
    // A document without a table has the upright page too.
    test::ScopedLocale locale(german);
    // No SetTable call: the German locale's A4 upright, with no grid columns.
    OfficeDocument empty;
    const DocxPageFacts facts = DocxPage(empty);
    EXPECT_EQ(QSize(facts.pageWidth, facts.pageHeight), QSize(11906, 16838));
    EXPECT_TRUE(facts.columns.isEmpty());
}

// LibreOffice, in one run, reads the texts back exactly and in order from the
// rich-text table, a main-frame document of lines, and the .docx.
TEST(modRTF, LibreOfficeReadsTheTextsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RtfFakeGrid grid = AwkwardGrid();
    qint32 rows = 0, columns = 0;
    const std::vector<QString> texts = GridTableTexts(grid, rows, columns);
    // Writes the bytes to a file in the temporary folder and returns its path; the file closes
    // when the lambda returns.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    clsRTF lines;
    QStringList lineTexts;
    // Only texts that are non-empty and on a single line are written as lines.
    for (const QString& text : texts) {
        if (!text.contains(u'\n') && !text.isEmpty())
            lineTexts << text;
    }
    // Texts are taken in pairs, each pair written as one line; an odd text at the end is dropped.
    for (qsizetype i = 0; i + 1 < lineTexts.size(); i += 2)
        lines.RTF_WriteLineEx(lineTexts[i], true, false, false, 1, 7, QStringLiteral(" | ") + lineTexts[i + 1], false,
                              true, false, 1, 0);
    OfficeDocument document;
    document.SetTable(texts, rows, columns);
    QByteArray docx;
    QString error;
    // The .docx is built in memory, and an error fails the test with its message.
    ASSERT_TRUE(document.DocxBytes(docx, error)) << error.toStdString();
    // The rich-text table is written as Latin-1 bytes, the same way the clipboard test reads it
    // back.
    const QStringList files{write(QStringLiteral("table.rtf"), BuildTableRTF(texts, rows, columns).toLatin1()),
                            write(QStringLiteral("lines.rtf"), lines.RTFText(18).toLatin1()),
                            write(QStringLiteral("document.docx"), docx)};
    // The files are written before the skip, and LibreOffice is started only when reading is not
    // skipped.
    if (test::OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";
    const QString out = dir.filePath(QStringLiteral("out"));
    // One conversion turns all three files into UTF-8 text, so three outputs are expected.
    const QStringList converted = test::ConvertWithOffice(files, QStringLiteral("txt:Text (encoded):UTF8"), out);
    ASSERT_EQ(converted.size(), 3);
    // A leading byte-order mark is dropped and lines are split at CR LF or LF; blank lines are
    // dropped, so empty cells leave no trace.
    const auto linesOf = [&](const QString& name) {
        QFile file(QDir(out).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        QStringList found;
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n"))))
            if (!line.trimmed().isEmpty())
                found << line;
        return found;
    };
    // The cells in grid order, a CR LF cell giving two lines, to match the converted table and
    // document.
    QStringList cellLines;
    for (const QString& text : texts)
        if (!text.isEmpty())
            cellLines << text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(linesOf(QStringLiteral("table.txt")), cellLines);
    EXPECT_EQ(linesOf(QStringLiteral("document.txt")), cellLines);
    QStringList joined;
    for (qsizetype i = 0; i + 1 < lineTexts.size(); i += 2)
        joined << lineTexts[i] + QStringLiteral(" | ") + lineTexts[i + 1];
    // The lines document reads back as each pair joined by " | ", in order.
    EXPECT_EQ(linesOf(QStringLiteral("lines.txt")), joined);
}
