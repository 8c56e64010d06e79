#include "output/modRTF.h"

#include "foundation/MlStringModule.h"
#include "output/ITableGridSource.h"
#include "output/OfficeDocument.h"
#include "output/clsRTF.h"
#include "output/modMSOffice.h"
#include "platform/modDialogServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace sorvala {

namespace {

// Twips per character of a grid column's header.
constexpr qint32 kGridTwipsPerCharacter = 140;

// The rows the texts hold: a short list never reads beyond its end.
qint32 TableRowsHeld(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    if (rows <= 0 || columns <= 0)
        return std::max(rows, 0);
    return static_cast<qint32>(std::min<qint64>(rows, static_cast<qint64>(texts.size()) / columns));
}

} // namespace

QString BuildTableRTF(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    rows = TableRowsHeld(texts, rows, columns);
    std::vector<qint32> edges;
    edges.reserve(static_cast<size_t>(std::max(columns, 0)));
    qint32 x = 0;
    for (qint32 c = 0; c < columns; ++c) {
        if (rows > 0)
            x += kGridTwipsPerCharacter * static_cast<qint32>(texts[static_cast<size_t>(c)].size());
        edges.push_back(x);
    }
    return BuildTableRTF(texts, rows, columns, edges);
}

QString BuildTableRTF(const std::vector<QString>& texts, qint32 rows, qint32 columns,
                      const std::vector<qint32>& rightEdges)
{
    rows = TableRowsHeld(texts, rows, columns);
    columns = std::max(columns, 0);
    QString rtf;
    qsizetype expected = 128 + 24 * static_cast<qsizetype>(columns);
    for (qint32 i = 0; i < rows * columns; ++i)
        expected += texts[static_cast<size_t>(i)].size() + 12;
    rtf.reserve(expected + expected / 8);
    rtf += QStringView(u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\par\n\\trowd \\f0\\fs20\\cf\\trgaph90\\trrh262 ");
    for (qint32 c = 0; c < columns; ++c) {
        rtf += QStringView(u"\\clvertalc\\cellx");
        rtf += QString::number(c < static_cast<qint32>(rightEdges.size()) ? rightEdges[static_cast<size_t>(c)] : 0);
    }
    rtf += QLatin1Char('\n');
    for (qint32 r = 0; r < rows; ++r) {
        rtf += r == 0 ? QStringView(u"\\intbl \\b") : QStringView(u"\\intbl ");
        for (qint32 c = 0; c < columns; ++c) {
            rtf += r == 0 ? QStringView(u"\\qc ") : (c == 0 ? QStringView(u"\\ql ") : QStringView(u"\\qr "));
            AppendRtfEscaped(rtf, texts[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)],
                             true);
            rtf += QStringView(u"\\cell ");
        }
        if (r == 0)
            rtf += QStringView(u"\\b0 ");
        rtf += QStringView(u"\\intbl \\row\n");
    }
    rtf += QStringView(u"\\rtf1\\par}");
    return rtf;
}

QString BuildTableText(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    rows = TableRowsHeld(texts, rows, columns);
    QString text;
    qsizetype expected = 0;
    for (qint32 i = 0; i < rows * columns; ++i)
        expected += texts[static_cast<size_t>(i)].size() + 3;
    text.reserve(expected);
    for (qint32 r = 0; r < rows; ++r) {
        if (r > 0)
            text += QLatin1Char('\n');
        for (qint32 c = 0; c < columns; ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            const QString& cell = texts[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
            text += QLatin1Char('"');
            if (cell.contains(QLatin1Char('"')))
                text += QString(cell).replace(QLatin1Char('"'), QLatin1String("\"\""));
            else
                text += cell;
            text += QLatin1Char('"');
        }
    }
    return text;
}

bool SetClipboardTable(const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    // The rich text is plain ASCII once escaped.
    data->setData(QStringLiteral("text/rtf"), BuildTableRTF(texts, rows, columns).toLatin1());
    data->setText(BuildTableText(texts, rows, columns));
    clipboard->setMimeData(data);
    return true;
}

std::vector<QString> GridTableTexts(const ITableGridSource& grid, qint32& rows, qint32& columns)
{
    const qint32 gridRows = std::max(grid.Rows(), 0);
    const qint32 gridColumns = std::max(grid.Columns(), 0);
    std::vector<qint32> shown;
    shown.reserve(static_cast<size_t>(gridColumns));
    for (qint32 c = 1; c <= gridColumns; ++c) {
        if (grid.ColumnVisible(c))
            shown.push_back(c);
    }
    rows = gridRows + 1;
    columns = static_cast<qint32>(shown.size());
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(rows) * shown.size());
    for (const qint32 c : shown)
        texts.push_back(grid.ColumnHeader(c));
    for (qint32 r = 1; r <= gridRows; ++r) {
        for (const qint32 c : shown)
            texts.push_back(grid.CellText(r, c));
    }
    return texts;
}

bool CopyTableToClipboard(const ITableGridSource& grid, bool showMessage)
{
    qint32 rows = 0;
    qint32 columns = 0;
    const std::vector<QString> texts = GridTableTexts(grid, rows, columns);
    const bool copied = SetClipboardTable(texts, rows, columns);
    if (copied && showMessage)
        MsgBox(GetLangString(2478, "The data has been copied to the Clipboard"), vbInformation | vbOKOnly);
    return copied;
}

bool ExportGridTable(const ITableGridSource& grid, qint32 mode, bool showMessage, bool wholeNumberFirstColumn)
{
    switch (mode) {
    case 0:
        CopyTableToClipboard(grid, showMessage);
        break;
    case 1: {
        qint32 rows = 0;
        qint32 columns = 0;
        std::vector<QString> texts = GridTableTexts(grid, rows, columns);
        SetClipboardTable(texts, rows, columns);
        std::shared_ptr<OfficeDocument> document;
        if (!CreateWordDocument(document))
            break;
        document->SetTable(std::move(texts), rows, columns);
        ShowDocument(*document);
        break;
    }
    case 2:
        ExportTableToExcel(grid, wholeNumberFirstColumn);
        break;
    default:
        break;
    }
    return false;
}

} // namespace sorvala
