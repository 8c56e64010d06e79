/*
 * Reads a saved .xlsx back through a Python script run by RunPythonOracle and turns it into flat
 * text facts that tests compare against expected strings. ReadWorkbookFacts passes the path as the
 * script's input; the script prints one sorted "key<TAB>value" line per fact, and the C++ side
 * splits those lines back into a map. CellFact then takes one cell's pipe-separated fact string
 * and picks out a single field, so a test can check one attribute at a time.
 */
#pragma once
#include "support/PythonOracle.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace sorvala::test {

// Reads a saved .xlsx back with openpyxl (and the package's XML where openpyxl
// shows nothing) into facts keyed by text:
//   "sheets" names in order, "active" the active sheet's 0-based index;
//   "<sheet>!<A1>" "v=<value>|t=<type>|fmt=<number format>|b=<bold>|fill=<RGB>|
//                   font=<RGB>|L=|T=|B=|R=<border styles>|h=<alignment>";
//   "<sheet>!merges", "<sheet>!comment!<A1>", "<sheet>!hidden!<A1>",
//   "<sheet>!link!<A1>" "<location>|<tip>", "<sheet>!width!<letters>" (as shown),
//   "<sheet>!formulas" the number of formula elements in the sheet's XML.
inline QMap<QString, QString> ReadWorkbookFacts(const QString& path)
{
    // The width fact converts the stored width to pixels at 7 per character, takes off 5 pixels of
    // padding, and gives the width as shown: stored 12.85 makes 90 px, and (90 - 5) / 7 = 12.14.
    // Note shapes give 0-based Row and Column, so Row 0, Column 0 becomes A1.
    const QByteArray out = RunPythonOracle(QStringLiteral(R"PY(
import sys, zipfile, re, datetime
import openpyxl
path = sys.stdin.read().strip()
wb = openpyxl.load_workbook(path)
facts = {}
facts['sheets'] = ','.join(wb.sheetnames)
facts['active'] = str(wb.index(wb.active))
def rgb(c):
    if c is None or c.type != 'rgb' or c.rgb is None: return ''
    return str(c.rgb)[-6:]
z = zipfile.ZipFile(path)
rels = {}
for i, ws in enumerate(wb.worksheets):
    n = ws.title
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style: continue
            v = c.value
            if isinstance(v, datetime.datetime): v = v.strftime('%Y-%m-%d %H:%M:%S')
            elif isinstance(v, float) and v == int(v) and abs(v) < 1e15: v = repr(v)
            fill = rgb(c.fill.fgColor) if c.fill is not None and c.fill.fill_type == 'solid' else ''
            b = c.border
            facts[n + '!' + c.coordinate] = 'v=%s|t=%s|fmt=%s|b=%d|fill=%s|font=%s|L=%s|T=%s|B=%s|R=%s|h=%s' % (
                '' if v is None else v, c.data_type, c.number_format, 1 if c.font.b else 0, fill,
                rgb(c.font.color) if c.font.color is not None else '',
                b.left.style or '', b.top.style or '', b.bottom.style or '', b.right.style or '',
                c.alignment.horizontal or '')
            if c.comment is not None:
                facts[n + '!comment!' + c.coordinate] = c.comment.text.replace('\n', '\\n')
            if c.hyperlink is not None:
                facts[n + '!link!' + c.coordinate] = '%s|%s' % (c.hyperlink.location, c.hyperlink.tooltip)
    facts[n + '!merges'] = ','.join(sorted(str(r) for r in ws.merged_cells.ranges))
    for letter, dim in ws.column_dimensions.items():
        if dim.width:
            px = round(dim.width * 7)
            facts[n + '!width!' + letter] = '%.2f' % max(0.0, (px - 5) / 7.0)
    xml = z.read('xl/worksheets/sheet%d.xml' % (i + 1)).decode('utf-8')
    facts[n + '!formulas'] = str(len(re.findall(r'<f[ >]', xml)))
    for name in z.namelist():
        if re.match(r'xl/drawings/vmlDrawing%d\.vml' % (i + 1), name):
            vml = z.read(name).decode('utf-8')
            for shape in re.findall(r'<v:shape .*?</v:shape>', vml, re.S):
                r = re.search(r'<x:Row>(\d+)</x:Row>', shape); col = re.search(r'<x:Column>(\d+)</x:Column>', shape)
                if r and col:
                    coord = openpyxl.utils.get_column_letter(int(col.group(1)) + 1) + str(int(r.group(1)) + 1)
                    facts[n + '!hidden!' + coord] = '1' if 'visibility:hidden' in shape else '0'
for k in sorted(facts):
    print(k + '\t' + facts[k])
)PY"),
                                           path.toUtf8());
    QMap<QString, QString> facts;
    for (const QByteArray& line : out.split('\n')) {
        // Only the first tab splits a line, so a value may hold further tabs or pipes.
        const qsizetype tab = line.indexOf('\t');
        // A position above zero skips lines with no tab and lines with an empty key, such as the
        // empty piece after the output's final newline.
        if (tab > 0)
            facts.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
    }
    return facts;
}

// One field ("v", "fmt", "fill" …) of a cell's facts; "<none>" when the cell was
// not read back at all.
inline QString CellFact(const QMap<QString, QString>& facts, const QString& cell, const QString& field)
{
    const auto it = facts.find(cell);
    // Tells a cell that was never read back apart from a field it lacks, which returns "<no
    // field>".
    if (it == facts.end())
        return QStringLiteral("<none>");
    for (const QString& part : it.value().split(u'|')) {
        // Matching on "field=" stops a shorter name from matching a longer one. For
        // "v=1.5|t=n|fmt=0.00|…" and field "fmt", this returns "0.00". A field written empty, such
        // as "L=", returns "".
        if (part.startsWith(field + u'='))
            return part.mid(field.size() + 1);
    }
    return QStringLiteral("<no field>");
}

} // namespace sorvala::test
