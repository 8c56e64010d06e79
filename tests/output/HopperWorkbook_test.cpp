// The hopper-design workbook from templates that openpyxl writes: the cells of
// sheets 1, 2 and 5, what of the template stays, the sheet protection checked
// by recomputing its hash in python, the refused templates and the search.
#include "analyses/HopperTestSupport.h"
#include "analyses/modHopperDesign.h"
#include "foundation/modTextOrder.h"
#include "output/OfficeExportCapture.h"
#include "output/OfficeTemplatePackage.h"
#include "output/modExportFiles.h"
#include "output/modHopperWorkbook.h"
#include "support/OfficeOracle.h"
#include "support/PythonOracle.h"
#include "support/TestResponders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace sorvala {
namespace {

// Writes a five-sheet template: a summary, the design sheet (a formula reads
// C14, C14 is italic), a chart sheet, a calculation sheet and the file sheet;
// a defined name over C14:C16. Variants: "four" sheets only, "chart2" the
// chart as sheet 2, "macro" a macro part added, "xlsx" a plain workbook.
const char* const kTemplateWriter = R"PY(
import sys, zipfile, shutil, os
import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName
path, variant = sys.stdin.read().split('\n')[:2]
wb = openpyxl.Workbook()
s1 = wb.active
s1.title = 'Summary'
s1['B3'] = 'Created'
s1['C10'] = 'old note'
design = wb.create_sheet('Design')
design['A1'] = 'Twice C14'
design['B1'] = '=C14*2'
design['C13'] = 'Stress'
design['C14'].font = Font(italic=True)
chart = BarChart()
chart.add_data(Reference(design, min_col=3, min_row=14, max_row=16))
cs = wb.create_chartsheet('Chart', 1 if variant == 'chart2' else 2)
cs.add_chart(chart)
if variant != 'four':
    wb.create_sheet('Calc')
wb.create_sheet('Files')
wb.defined_names.append(DefinedName('Stresses', attr_text='Design!$C$14:$C$16'))
wb.template = variant != 'xlsx'
wb.save(path)
if variant == 'macro':
    tmp = path + '.tmp'
    with zipfile.ZipFile(path) as zin, zipfile.ZipFile(tmp, 'w') as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == '[Content_Types].xml':
                data = data.replace(b'</Types>', b'<Default Extension="bin" ContentType="application/vnd.ms-office.vbaProject"/></Types>')
            zout.writestr(item, data)
        zout.writestr('xl/vbaProject.bin', b'\0' * 64)
    shutil.move(tmp, path)
)PY";

// Reads the new workbook's package and cells as JSON; recomputes every sheet's
// protection hash from the password.
const char* const kWorkbookReader = R"PY(
import sys, zipfile, json, base64, hashlib, struct, re, datetime
import xml.etree.ElementTree as ET
import openpyxl
path, password = sys.stdin.read().split('\n')[:2]
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(path)
names = z.namelist()
out = {'parts': sorted(names)}
types = ET.fromstring(z.read('[Content_Types].xml'))
for o in types:
    if o.get('PartName') == '/xl/workbook.xml':
        out['workbookType'] = o.get('ContentType')
wbx = ET.fromstring(z.read('xl/workbook.xml'))
calc = wbx.find('m:calcPr', ns)
out['fullCalcOnLoad'] = calc.get('fullCalcOnLoad') if calc is not None else ''
out['definedNames'] = [d.get('name') + '=' + d.text for d in wbx.iter('{%s}definedName' % ns['m'])]
def verify(sp):
    salt = base64.b64decode(sp.get('saltValue'))
    h = hashlib.sha512(salt + password.encode('utf-16-le')).digest()
    for i in range(int(sp.get('spinCount'))):
        h = hashlib.sha512(h + struct.pack('<I', i)).digest()
    return base64.b64encode(h).decode() == sp.get('hashValue') and len(salt) == 16
prot = {}
for n in names:
    if re.match(r'xl/(worksheets|chartsheets)/sheet\d+\.xml$', n):
        root = ET.fromstring(z.read(n))
        children = [c.tag.split('}')[1] for c in root]
        sp = root.find('m:sheetProtection', ns)
        if sp is None:
            prot[n] = 'none'
            continue
        attrs = {k: v for k, v in sp.attrib.items() if k not in ('hashValue', 'saltValue')}
        prot[n] = {'ok': verify(sp), 'attrs': attrs, 'after': children[children.index('sheetProtection') - 1]}
        if n.startswith('xl/worksheets/'):
            prot[n]['formulas'] = len(root.findall('.//m:f', ns))
            prot[n]['inline'] = len(root.findall('.//m:c[@t="inlineStr"]', ns))
out['protection'] = prot
wb = openpyxl.load_workbook(path)
out['sheets'] = wb.sheetnames
cells = {}
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            v = c.value
            if isinstance(v, datetime.datetime):
                v = v.strftime('%Y-%m-%d %H:%M')
            cells[ws.title + '!' + c.coordinate] = {'v': v, 'fmt': c.number_format, 'b': bool(c.font.b),
                'i': bool(c.font.i), 't': c.data_type, 'h': c.alignment.horizontal or '',
                'fill': (c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else '')}
    out['width!' + ws.title] = {k: d.width for k, d in ws.column_dimensions.items() if d.width}
out['cells'] = cells
print(json.dumps(out))
)PY";

QJsonObject ReadWorkbook(const QString& path, const QString& password)
{
    // Sends the workbook path and the password as two lines on standard input, which the reader
    // script splits on the newline; a password containing a newline would be cut at it.
    const QByteArray json = test::RunPythonOracle(QString::fromLatin1(kWorkbookReader),
                                                  (path + QStringLiteral("\n") + password).toUtf8());
    // An unparsable output gives an empty object, so every later lookup yields empty values and
    // the expectations fail instead of the test crashing.
    return QJsonDocument::fromJson(json).object();
}

// Gives each test a temporary install tree with the three template folders created, plus an export
// capture that records saved and opened workbooks instead of launching a program.
class HopperWorkbook : public test::HopperSession {
protected:
    void SetUp() override
    {
        HopperSession::SetUp();
        ASSERT_TRUE(install.isValid());
        // The three folders in the order the template search walks them: the install's Templates
        // subfolder, the install folder itself, then a user folder; every entry ends with a slash
        // so names can be appended directly.
        folders = {install.filePath(QStringLiteral("Templates")) + u'/', install.path() + u'/',
                   install.filePath(QStringLiteral("user")) + u'/'};
        for (const QString& f : folders)
            QDir().mkpath(f);
    }

    // Runs the Python template writer with the target path and variant, then requires the file to
    // exist, so a failing script stops the test here rather than at the first cell check.
    void MakeTemplate(const QString& path, const QString& variant)
    {
        test::RunPythonOracle(QString::fromLatin1(kTemplateWriter), (path + QStringLiteral("\n") + variant).toUtf8());
        ASSERT_TRUE(QFile::exists(path));
    }

    // Three shear-cell series (one at 9.125 kPa), one wall-friction and one
    // compressibility series, all selected.
    HopperSelection FullSelection()
    {
        // The third shear series carries a material text beginning with an equals sign, which
        // later checks show is written as plain text and never as a formula.
        const bool imported = ImportAll(
            {ShearFile(QStringLiteral("s3"), 3.0F), ShearFile(QStringLiteral("s6"), 6.0F),
             ShearFile(QStringLiteral("s9"), 9.125F, QStringLiteral("=HYPERLINK(\"http://example.invalid\",\"x\")")),
             Sample(QStringLiteral("wall-friction.tzb"), QStringLiteral("wf")),
             Sample(QStringLiteral("compressibility.tzb"), QStringLiteral("comp"))});
        // EXPECT rather than ASSERT because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(imported);
        HopperSelection selection;
        QList<HopperParagraph> checklist;
        // Fills the selection from the session's series; the checklist it also fills is not used
        // by these tests.
        EXPECT_TRUE(HopperAvailable(HopperSessionSeries(), QString(), selection, checklist));
        return selection;
    }

    // Declared before the capture, so the capture is destroyed first and empties the export folder
    // while the install tree still exists.
    QTemporaryDir install;
    QStringList folders;
    // While alive, opened files are recorded rather than launched, workbooks made are kept, and
    // the export folder starts and ends empty.
    test::ScopedExportCapture capture;
};

TEST_F(HopperWorkbook, CellsTemplateAndProtection)
{
    MakeTemplate(folders[0] + QStringLiteral("HopperDesign.xltx"), QStringLiteral("ok"));
    const HopperSelection selection = FullSelection();
    // Each list follows the selection's order, so the shear list's index lines up with design rows
    // 14, 15 and 16.
    const QList<clsSeries*> shear = HopperSeries(selection.ShearCellSeries);
    const QList<clsSeries*> wall = HopperSeries(selection.WallFrictionSeries);
    const QList<clsSeries*> comp = HopperSeries(selection.CompressibilitySeries);
    ASSERT_EQ(shear.size(), 3);
    ASSERT_EQ(wall.size(), 1);
    ASSERT_EQ(comp.size(), 1);
    const qint32 wallPoints = wall.first()->PointCount();
    const qint32 compPoints = comp.first()->PointCount();
    ASSERT_GT(wallPoints, 0);
    ASSERT_GT(compPoints, 0);

    // A non-ASCII letter, so the check proves the hash uses the password's UTF-16 little-endian
    // units, which the reader's verify function also uses.
    const QString password = QStringLiteral("Pässwort 1");
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("The Hopper Design has been created"), vbOK);
    qint32 asked = 0;
    QString saved;
    // The callback is asked for the password; returning true with the text set turns protection
    // on, while returning false continues without protection, as the cancel test shows.
    ASSERT_TRUE(CreateHopperWorkbook(selection, true, folders,
                                     [&](QString& typed) {
                                         ++asked;
                                         typed = password;
                                         return true;
                                     },
                                     &saved));
    // The password is asked for only once, even though five sheets are protected with it.
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_TRUE(boxes->ShownBoxes().first().prompt.contains(
        QStringLiteral("Note: The Workbook has been protected using the password specified.")));
    EXPECT_TRUE(boxes->ShownBoxes().first().prompt.endsWith(QStringLiteral("Click OK to open the Workbook.")));
    // The saved workbook is opened exactly once, after the user dismisses the completion message
    // with OK.
    ASSERT_EQ(capture.Opened(), QStringList{saved});
    // The output is an ordinary .xlsx named from a fixed prefix, even though the template found
    // here is an .xltx.
    EXPECT_TRUE(QFileInfo(saved).fileName().startsWith(QStringLiteral("Hopper Design ")));
    EXPECT_TRUE(saved.endsWith(QStringLiteral(".xlsx")));

    const QJsonObject book = ReadWorkbook(saved, password);
    // The main part's content type is the plain workbook type, so the template flag set by the
    // writer script does not survive into the output.
    EXPECT_EQ(book[QStringLiteral("workbookType")].toString(),
              QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
    // Together with the calculation chain being absent, this makes the spreadsheet recompute every
    // formula when it opens, so the template's formula reflects the newly written cells.
    EXPECT_EQ(book[QStringLiteral("fullCalcOnLoad")].toString(), QStringLiteral("1"));
    EXPECT_EQ(book[QStringLiteral("definedNames")].toVariant().toStringList(),
              QStringList{QStringLiteral("Stresses=Design!$C$14:$C$16")});
    const QStringList parts = book[QStringLiteral("parts")].toVariant().toStringList();
    EXPECT_TRUE(parts.contains(QStringLiteral("xl/chartsheets/sheet1.xml")));
    EXPECT_TRUE(parts.contains(QStringLiteral("xl/charts/chart1.xml")));
    EXPECT_FALSE(parts.contains(QStringLiteral("xl/calcChain.xml")));
    EXPECT_EQ(book[QStringLiteral("sheets")].toVariant().toStringList(),
              (QStringList{"Summary", "Design", "Chart", "Calc", "Files"}));

    // Every sheet protected in order, the hash the password's, the flags as asked.
    const QJsonObject protection = book[QStringLiteral("protection")].toObject();
    // Four worksheets plus the chart sheet; the chart sheet is protected as well.
    ASSERT_EQ(protection.size(), 5);
    for (auto it = protection.begin(); it != protection.end(); ++it) {
        // Labels failures with the part name, since the loop otherwise reports only which
        // attribute differed.
        SCOPED_TRACE(it.key().toStdString());
        const QJsonObject p = it.value().toObject();
        // The Python side recomputes SHA-512 over the 16-byte salt and the password, then 100000
        // further rounds, and compares the result with the stored hash.
        EXPECT_TRUE(p[QStringLiteral("ok")].toBool());
        const QJsonObject attrs = p[QStringLiteral("attrs")].toObject();
        EXPECT_EQ(attrs[QStringLiteral("algorithmName")].toString(), QStringLiteral("SHA-512"));
        EXPECT_EQ(attrs[QStringLiteral("spinCount")].toString(), QStringLiteral("100000"));
        if (it.key().startsWith(QStringLiteral("xl/worksheets/"))) {
            // The reader records the element directly before sheetProtection, so this pins the
            // protection element to just after sheetData in each worksheet.
            EXPECT_EQ(p[QStringLiteral("after")].toString(), QStringLiteral("sheetData"));
            // These three attributes are set to 1, which turns locking on for the sheet, its
            // objects and its scenarios.
            for (const char* locked : {"sheet", "objects", "scenarios"})
                EXPECT_EQ(attrs[QLatin1String(locked)].toString(), QStringLiteral("1")) << locked;
            // Each listed action is written explicitly as 0, so none of these actions is left to
            // an attribute default.
            for (const char* allowed : {"formatCells", "formatColumns", "formatRows", "insertColumns", "insertRows",
                                        "insertHyperlinks", "deleteColumns", "deleteRows", "sort", "autoFilter",
                                        "pivotTables"})
                EXPECT_EQ(attrs[QLatin1String(allowed)].toString(), QStringLiteral("0")) << allowed;
        } else {
            // A chart sheet has no cells, so only its content flag is checked.
            EXPECT_EQ(attrs[QStringLiteral("content")].toString(), QStringLiteral("1"));
        }
    }
    // The template's formula stays; no text became one.
    EXPECT_EQ(protection[QStringLiteral("xl/worksheets/sheet2.xml")].toObject()[QStringLiteral("formulas")].toInt(), 1);
    // Sheet 1 holds the material text that begins with an equals sign, yet no formula element
    // appears there.
    EXPECT_EQ(protection[QStringLiteral("xl/worksheets/sheet1.xml")].toObject()[QStringLiteral("formulas")].toInt(), 0);

    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    // A missing address yields an empty object, so number() gives 0 and format() gives an empty
    // string instead of throwing.
    const auto cell = [&](const QString& address) { return cells[address].toObject(); };
    const auto number = [&](const QString& address) { return cell(address)[QStringLiteral("v")].toDouble(); };
    const auto format = [&](const QString& address) { return cell(address)[QStringLiteral("fmt")].toString(); };

    // Sheet 1.
    // The materials each once, in the listing order of the user's language
    // (where punctuation stands among letters differs from one to another).
    QStringList materials{QStringLiteral("Limestone powder"),
                          QStringLiteral("=HYPERLINK(\"http://example.invalid\",\"x\")"),
                          QStringLiteral("Calcium carbonate"), QStringLiteral("Maize starch")};
    // Sorted with the same listing function the export uses, so the expected order holds in any
    // user language; each material appears once even though three shear files share material.
    SortTextsForListing(materials);
    EXPECT_EQ(cell("Summary!C4")[QStringLiteral("v")].toString(), materials.join(QStringLiteral(" | ")));
    // Type s confirms openpyxl read the cell as a string, so the formula-like material text stayed
    // text.
    EXPECT_EQ(cell("Summary!C4")[QStringLiteral("t")].toString(), QStringLiteral("s"));
    EXPECT_EQ(cell("Summary!C5")[QStringLiteral("v")].toString(), QStringLiteral("B-2023-04"));
    EXPECT_EQ(cell("Summary!C7")[QStringLiteral("v")].toString(), QStringLiteral("A. Operator"));
    // The reader formats datetimes as year-month-day hour:minute, so the first ten characters are
    // the date alone.
    EXPECT_EQ(format("Summary!C3"), QStringLiteral("m/d/yy h:mm"));
    // Written today, or yesterday when the day turned since the workbook was written.
    const QString written = cell("Summary!C3")[QStringLiteral("v")].toString().left(10);
    // Either date passes, so a run that crosses midnight between writing and reading still
    // succeeds.
    EXPECT_TRUE(written == QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                || written == QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")))
        << written.toStdString();
    EXPECT_EQ(format("Summary!C8"), QStringLiteral("mm-dd-yy"));
    EXPECT_EQ(cell("Summary!C8")[QStringLiteral("v")].toString(),
              selection.FirstTestDate.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    EXPECT_EQ(cell("Summary!C9")[QStringLiteral("v")].toString(),
              selection.LastTestDate.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    // The template's old note in C10 is cleared, while the label in B3 is left in place.
    EXPECT_FALSE(cells.contains(QStringLiteral("Summary!C10")));
    EXPECT_EQ(cell("Summary!B3")[QStringLiteral("v")].toString(), QStringLiteral("Created"));

    // Sheet 2: three shear rows, the points of each block, nothing below.
    for (qint32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Data starts at row 14, the first row of the template's defined name over C14 to C16;
        // shear block i goes to row 14 plus i.
        const QString r = QString::number(14 + i);
        EXPECT_EQ(format("Design!C" + r), QStringLiteral("0"));
        // Column D holds the second radius plus the second centre abscissa, and column F the first
        // radius plus the first centre; the double cast keeps the sum in double.
        EXPECT_NEAR(number("Design!D" + r), double(shear[i]->SCRad2()) + shear[i]->SCCenterX2(), 1e-6);
        EXPECT_NEAR(number("Design!E" + r), shear[i]->SCAngle_EffFrict(), 1e-6);
        EXPECT_NEAR(number("Design!F" + r), double(shear[i]->SCRad1()) + shear[i]->SCCenterX1(), 1e-6);
        EXPECT_GT(number("Design!D" + r), 0.0);
        for (const char* column : {"D", "E", "F"})
            EXPECT_EQ(format(QStringLiteral("Design!") + column + r), QStringLiteral("0.00"));
    }
    // The stress in column C is written already rounded; 3.0 and 6.0 stay unchanged.
    EXPECT_EQ(number("Design!C14"), 3.0);
    EXPECT_EQ(number("Design!C15"), 6.0);
    // 9.125 becomes 9.12, the same rounding that HopperRoundedStress applies in the last test.
    EXPECT_EQ(number("Design!C16"), 9.12);
    // The written format changed only the number format of the template's style.
    EXPECT_TRUE(cell("Design!C14")[QStringLiteral("i")].toBool());
    // Only three shear rows, so row 17 stays empty.
    EXPECT_FALSE(cells.contains(QStringLiteral("Design!C17")));
    for (qint32 i = 0; i < wallPoints; ++i) {
        const QString r = QString::number(14 + i);
        EXPECT_EQ(format("Design!H" + r), QStringLiteral("0.00"));
        EXPECT_EQ(format("Design!I" + r), QStringLiteral("0.00"));
        EXPECT_TRUE(cells.contains("Design!I" + r));
    }
    // The first row after the last wall point, 14 plus the point count, is empty.
    EXPECT_FALSE(cells.contains("Design!H" + QString::number(14 + wallPoints)));
    for (qint32 i = 0; i < compPoints; ++i) {
        const QString r = QString::number(14 + i);
        EXPECT_EQ(format("Design!K" + r), QStringLiteral("0.00"));
        EXPECT_EQ(format("Design!L" + r), QStringLiteral("0.000"));
    }
    EXPECT_FALSE(cells.contains("Design!K" + QString::number(14 + compPoints)));

    // Sheet 5: three tables, one empty row between them, numbering running on.
    const QStringList heads = {"No.", "File Name", "Material", "Batch", "Log Ref", "Operator"};
    // Title rows 2, 8 and 12 follow from the layout: title, header one row below, files from two
    // below, then one empty row. With three shear files on rows 4 to 6, row 7 is empty and the
    // next title lands on row 8.
    const struct {
        qint32 title;
        const char* text;
        QStringList files;
    } tables[] = {{2, "Shear Cell Data Files", {"s3", "s6", "s9"}},
                  {8, "Wall Friction Data Files", {"wf"}},
                  {12, "Compressibility Data Files", {"comp"}}};
    // Numbering runs across the tables rather than restarting, so the wall-friction file is number
    // 4 and the compressibility file number 5.
    qint32 number1 = 0;
    for (const auto& t : tables) {
        SCOPED_TRACE(t.text);
        const QString title = "Files!B" + QString::number(t.title);
        EXPECT_EQ(cell(title)[QStringLiteral("v")].toString(), QLatin1String(t.text));
        EXPECT_TRUE(cell(title)[QStringLiteral("b")].toBool());
        EXPECT_EQ(cell(title)[QStringLiteral("h")].toString(), QStringLiteral("left"));
        for (qint32 k = 0; k < heads.size(); ++k) {
            // The six headings fill columns B to G of the row below the title, computed as B plus
            // k.
            const QString address = "Files!" + QString(QChar(u'B' + k)) + QString::number(t.title + 1);
            EXPECT_EQ(cell(address)[QStringLiteral("v")].toString(), heads[k]);
            // The reader reports a fill colour only for solid fills, so this also checks the fill
            // type.
            EXPECT_EQ(cell(address)[QStringLiteral("fill")].toString(), QStringLiteral("FFEAEAEA"));
        }
        for (qint32 f = 0; f < t.files.size(); ++f) {
            const QString r = QString::number(t.title + 2 + f);
            // Pre-increment makes the first file number 1.
            EXPECT_EQ(number("Files!B" + r), ++number1);
            EXPECT_EQ(cell("Files!C" + r)[QStringLiteral("v")].toString(), t.files[f]);
            // Column E is the Batch heading; every test file carries the same batch text.
            EXPECT_EQ(cell("Files!E" + r)[QStringLiteral("v")].toString(), QStringLiteral("B-2023-04"));
        }
    }
    const QJsonObject widths = book[QStringLiteral("width!Files")].toObject();
    // Exact widths for the two fixed columns, matching OfficeFileColumnWidth of 2 and 5 in the
    // last test; columns C to G are sized to their contents and checked only as wider than 5.
    EXPECT_EQ(widths[QStringLiteral("A")].toDouble(), 2.7109375);
    EXPECT_EQ(widths[QStringLiteral("B")].toDouble(), 5.7109375);
    for (const char* fitted : {"C", "D", "E", "F", "G"})
        EXPECT_GT(widths[QLatin1String(fitted)].toDouble(), 5.0) << fitted;

    // LibreOffice opens it, and the template's formula reckons with C14.
    if (test::OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";
    // The base fixture's temporary directory, not the install tree, receives LibreOffice's
    // converted files.
    const QString out = dir.filePath(QStringLiteral("csv"));
    QDir().mkpath(out);
    // One CSV per sheet is produced; the Design sheet's file is picked out by its name suffix.
    const QStringList csv = test::ConvertWithOffice({saved}, test::OfficeCsvEverySheet(), out);
    QString designCsv;
    for (const QString& file : csv) {
        if (file.endsWith(QStringLiteral("-Design.csv"))) {
            QFile f(QDir(out).filePath(file));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            designCsv = QString::fromUtf8(f.readAll());
        }
    }
    // An empty text means either no Design CSV was produced or it could not be read.
    ASSERT_FALSE(designCsv.isEmpty());
    // B1 holds C14 times 2 and C14 is 3, so LibreOffice must show 6; this proves the formula
    // recomputed from the newly written cell.
    EXPECT_TRUE(designCsv.startsWith(QStringLiteral("\"Twice C14\",6"))) << designCsv.toStdString();
}

TEST_F(HopperWorkbook, CancelledPasswordGivesAnUnprotectedBook)
{
    // A plain .xlsx in the install folder, the second folder searched, is accepted as a template.
    MakeTemplate(folders[1] + QStringLiteral("HopperDesign.xlsx"), QStringLiteral("xlsx"));
    const HopperSelection selection = FullSelection();
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("The Hopper Design has been created"), vbOK);
    QString saved;
    // The callback declines without setting a password; the workbook is still created and saved,
    // only without protection.
    ASSERT_TRUE(CreateHopperWorkbook(selection, true, folders, [](QString&) { return false; }, &saved));
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    // The protection note is left out of the completion message.
    EXPECT_FALSE(boxes->ShownBoxes().first().prompt.contains(QStringLiteral("Note")));
    // With no protection element in any sheet, the password is never used, so an empty one is
    // passed.
    const QJsonObject protection = ReadWorkbook(saved, QString())[QStringLiteral("protection")].toObject();
    for (auto it = protection.begin(); it != protection.end(); ++it)
        EXPECT_EQ(it.value().toString(), QStringLiteral("none")) << it.key().toStdString();
}

TEST_F(HopperWorkbook, RefusedAndMissingTemplatesWriteNothing)
{
    // The selection is built once and reused across all twelve runs, since every run must fail
    // before writing anything.
    const HopperSelection selection = FullSelection();
    struct Case {
        const char* variant; // "" none, "legacy", "garbage", else a writer variant
        const char* message;
    };
    const Case cases[] = {
        {"", "Unable to find Hopper Design Excel Template:"},
        {"legacy", "older .xlt format"},
        {"garbage", "The workbook template cannot be read"},
        {"macro", "contains macros"},
        {"four", "at least five sheets; it has 4"},
        {"chart2", "Sheet 2 of the Hopper Design template must be a worksheet"},
    };
    // With protection asked for too: a refused template is found before the
    // user types a password.
    for (const bool protect : {false, true})
    for (const Case& k : cases) {
        // The label names the variant, with protected appended in the second pass.
        SCOPED_TRACE(std::string(k.variant) + (protect ? ", protected" : ""));
        // Every folder is emptied first, so a template left from the previous case cannot be found
        // instead.
        for (const QString& f : folders)
            for (const QString& name : QDir(f).entryList(QDir::Files))
                QFile::remove(f + name);
        const QString variant = QLatin1String(k.variant);
        // The install folder, the second one searched; the Templates folder stays empty in every
        // case.
        const QString xltx = folders[1] + QStringLiteral("HopperDesign.xltx");
        if (variant == QLatin1String("legacy") || variant == QLatin1String("garbage")) {
            // The legacy case writes only an .xlt file; the garbage case writes the same
            // unreadable bytes under the .xltx name, so it is found but cannot be opened.
            QFile file(variant == QLatin1String("legacy") ? folders[1] + QStringLiteral("HopperDesign.xlt") : xltx);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(512, '\xD0'));
        } else if (!variant.isEmpty()) {
            // The writer variants produce a readable workbook that breaks one rule: four sheets,
            // the chart as sheet 2, or a macro part.
            MakeTemplate(xltx, variant);
        }
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QLatin1String(k.message), vbOK);
        qint32 asked = 0;
        // The callback counts its calls and would accept, so asked staying at zero proves the
        // template was refused before any password request.
        EXPECT_FALSE(CreateHopperWorkbook(selection, protect, folders, [&](QString&) { return ++asked > 0; }));
        // Exactly one message box per refusal, so the error is reported once and nothing further
        // is shown.
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        // A missing template's message names every folder looked in, the
        // user's own data folder (the last) among them.
        if (variant.isEmpty()) {
            // Paths are compared in native separators, the form the message uses.
            for (const QString& f : folders)
                EXPECT_TRUE(boxes->ShownBoxes().first().prompt.contains(QDir::toNativeSeparators(f))) << f.toStdString();
        }
        // No pending expectation means the box shown was the one carrying this case's message.
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(asked, 0);
        // SavedFiles lists the export folder, hidden and system files included, so even a partly
        // written file would be seen.
        EXPECT_TRUE(capture.SavedFiles().isEmpty());
        EXPECT_TRUE(capture.Opened().isEmpty());
    }
}

TEST_F(HopperWorkbook, TemplateSearchOrder)
{
    // The search tests only for existence, so empty files are enough.
    const auto touch = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    struct Case {
        const char* name;
        QList<std::pair<qint32, const char*>> files; // folder index, file name
        HopperTemplateSearch result;
        qint32 folder;
        const char* found;
    };
    // The cases pin the precedence: earlier folders beat later ones, and within one folder .xltx
    // beats .xlsx. An .xlt is reported as LegacyOnly only when no usable template exists in any
    // folder. With nothing found, the path is still set to the .xltx name in the install folder.
    const QList<Case> cases = {
        {"Templates wins",
         {{0, "HopperDesign.xlsx"}, {1, "HopperDesign.xltx"}},
         HopperTemplateSearch::Found,
         0,
         "HopperDesign.xlsx"},
        {".xltx before .xlsx",
         {{1, "HopperDesign.xlsx"}, {1, "HopperDesign.xltx"}},
         HopperTemplateSearch::Found,
         1,
         "HopperDesign.xltx"},
        {"the user's folder alone", {{2, "HopperDesign.xlsx"}}, HopperTemplateSearch::Found, 2, "HopperDesign.xlsx"},
        {"a legacy template alone", {{2, "HopperDesign.xlt"}}, HopperTemplateSearch::LegacyOnly, 2, "HopperDesign.xlt"},
        {"a legacy template beside a usable one",
         {{0, "HopperDesign.xlt"}, {2, "HopperDesign.xltx"}},
         HopperTemplateSearch::Found,
         2,
         "HopperDesign.xltx"},
        {"none", {}, HopperTemplateSearch::Missing, 1, "HopperDesign.xltx"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const QString& f : folders)
            for (const QString& name : QDir(f).entryList(QDir::Files))
                QFile::remove(f + name);
        // Folder indexes refer to the fixture's three folders in search order.
        for (const auto& [folder, name] : k.files)
            ASSERT_TRUE(touch(folders[folder] + QLatin1String(name)));
        QString path;
        EXPECT_EQ(FindHopperTemplate(folders, path), k.result);
        // Absolute paths are compared, so a doubled or missing separator in the result does not
        // matter.
        EXPECT_EQ(QFileInfo(path).absoluteFilePath(), QFileInfo(folders[k.folder] + QLatin1String(k.found)).absoluteFilePath());
    }

    // The current folder is never searched, not even through an empty
    // install folder; the user's folder is the application's data folder.
    const QString current = QDir::currentPath();
    // Both the working directory and its Templates subfolder hold a template, so any relative path
    // resolving to the current folder would find one.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QDir().mkpath(QStringLiteral("Templates"));
    ASSERT_TRUE(touch(QStringLiteral("HopperDesign.xltx")));
    ASSERT_TRUE(touch(QStringLiteral("Templates/HopperDesign.xltx")));
    const QStringList fromEmpty = HopperTemplateFolders(QString());
    QString path;
    const HopperTemplateSearch result = FindHopperTemplate(fromEmpty, path);
    // Restored before the expectations, so the working directory is back even if a later check in
    // this test fails.
    QDir::setCurrent(current);
    EXPECT_NE(result, HopperTemplateSearch::Found) << path.toStdString();
    // For a given install path the folders are its Templates subfolder, the path itself, then the
    // application data location with a slash appended.
    const QStringList real = HopperTemplateFolders(QStringLiteral("/opt/sorvala/share/"));
    EXPECT_EQ(real.value(0), QStringLiteral("/opt/sorvala/share/Templates/"));
    EXPECT_EQ(real.value(1), QStringLiteral("/opt/sorvala/share/"));
    EXPECT_EQ(real.value(2), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/');
}

// The protection hash against the documented iteration written plainly here.
TEST(HopperProtectionHash, MatchesTheDocumentedIteration)
{
    // Sixteen salt bytes, the same length the reader requires of a workbook's salt.
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QString password = QStringLiteral("Ab€");
    QByteArray data = salt;
    // Each UTF-16 unit is appended low byte first; the euro sign is a single unit above 0xFF, so
    // the high byte is exercised too.
    for (const char16_t unit : {u'A', u'b', u'\u20AC'}) {
        data.append(char(unit & 0xFF));
        data.append(char(unit >> 8));
    }
    QByteArray h = QCryptographicHash::hash(data, QCryptographicHash::Sha512);
    // Each round hashes the previous digest followed by the round index as four little-endian
    // bytes; 1000 rounds keep the check fast, against 100000 in the workbook.
    for (quint32 i = 0; i < 1000; ++i) {
        QByteArray next = h;
        next.append(char(i & 0xFF)).append(char((i >> 8) & 0xFF)).append(char((i >> 16) & 0xFF)).append(char(i >> 24));
        h = QCryptographicHash::hash(next, QCryptographicHash::Sha512);
    }
    EXPECT_EQ(OfficeProtectionHash(password, salt, 1000), QString::fromLatin1(h.toBase64()));
    // One round fewer gives a different hash, so the spin count is honoured exactly.
    EXPECT_NE(OfficeProtectionHash(password, salt, 999), QString::fromLatin1(h.toBase64()));
    // Both widths are the character count plus 0.7109375.
    EXPECT_EQ(OfficeFileColumnWidth(2), 2.7109375);
    EXPECT_EQ(OfficeFileColumnWidth(5), 5.7109375);
    // Exact halves go to the even hundredth: 9.125 to 9.12 and 2.625 to 2.62, but 2.375 to 2.38.
    EXPECT_EQ(HopperRoundedStress(9.125F), 9.12);
    EXPECT_EQ(HopperRoundedStress(2.625F), 2.62);
    EXPECT_EQ(HopperRoundedStress(2.375F), 2.38);
    EXPECT_EQ(HopperRoundedStress(3.0F), 3.0);
}

} // namespace
} // namespace sorvala
