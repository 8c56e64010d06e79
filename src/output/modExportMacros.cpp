/*
 * Reads the export macro file into report definitions. The bytes are decoded (UTF-8, falling back
 * to AnsiBytesToText) and split into lines; after the header line, each line is either an INFO
 * setting or a report made of a name, an options text and a parameter list of selection items.
 * Each item is split by ParseSelectionItem and checked by CheckSelectionItem. A report with a bad
 * item, or whose items fill more columns in total than a sheet holds, is left out and recorded in
 * Rejected. LoadExportMacros opens the file and caps its size before ParseExportMacros;
 * ExportMacroRejectionText turns the rejections into the user's message.
 */
#include "output/modExportMacros.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modAnsiText.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"
#include "settings/modGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>

namespace sorvala {

namespace {

// A whole number of decimal digits only (no sign, no blanks); false otherwise
// or when it does not fit.
bool macroWholeNumber(const QString& text, qint32& value)
{
    if (text.isEmpty())
        return false;
    // Characters outside Latin-1 become '?' in this conversion and so fail the digit test below.
    const QByteArray latin = text.toLatin1();
    for (char c : latin) {
        if (c < '0' || c > '9')
            return false;
    }
    const char* end = latin.constData() + latin.size();
    // Digits alone can still overflow: "99999999999" gives result_out_of_range, so the number is
    // refused rather than wrapped.
    const auto [at, error] = std::from_chars(latin.constData(), end, value);
    return error == std::errc() && at == end;
}

// The arguments a kind needs; -1 for a kind that is not one of the five.
qint32 macroKindArguments(const QString& kind)
{
    if (kind == QLatin1String("FILE_INFO"))
        return 0;
    if (kind == QLatin1String("DER") || kind == QLatin1String("AT"))
        return 1;
    if (kind == QLatin1String("YVALS") || kind == QLatin1String("XVALS"))
        return 2;
    return -1;
}

QString macroFileText(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // A single invalid sequence anywhere sets hasError, and the whole file is then read as ANSI
    // text, not just the bad part.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return AnsiBytesToText(data);
}

} // namespace

qint32 ExportSelectionItem::AnalysisType() const
{
    qint32 value = 0;
    return macroWholeNumber(Argument1, value) ? value : 0;
}

qint32 ExportSelectionItem::ValueId() const
{
    qint32 value = 0;
    return macroWholeNumber(Argument2, value) ? value : 0;
}

ExportSelectionItem ParseSelectionItem(const QString& item)
{
    ExportSelectionItem parsed;
    const QStringList parts = item.split(u'|');
    qint32 count = 0;
    // A missing or non-numeric first part leaves ColumnCount at 0, which CheckSelectionItem then
    // rejects.
    if (macroWholeNumber(parts.value(0), count))
        parsed.ColumnCount = count;
    parsed.Kind = parts.value(1);
    parsed.Argument1 = parts.value(2);
    parsed.Argument2 = parts.value(3);
    // Counts the parts after the count and the kind: "3|YVALS|16|2" has 4 parts and gives 2; "5"
    // has 1 part, and max keeps the result at 0 instead of -1.
    parsed.ArgumentCount = static_cast<qint32>(std::max<qsizetype>(0, parts.size() - 2));
    return parsed;
}

QString CheckSelectionItem(const ExportSelectionItem& item)
{
    if (item.ColumnCount < 1 || item.ColumnCount > kExportMaxColumns)
        return GetLangString(5423, "the column count is not a whole number from 1 to 16384");
    const qint32 needed = macroKindArguments(item.Kind);
    if (needed < 0)
        return GetLangString(5424, "the kind is not FILE_INFO, DER, AT, YVALS or XVALS");
    // A part that is there but empty still counts as missing: "1|AT|" has ArgumentCount 1 but an
    // empty Argument1.
    const bool missing = (needed >= 1 && item.Argument1.isEmpty()) || (needed >= 2 && item.Argument2.isEmpty());
    if (item.ArgumentCount < needed || missing)
        return GetLangString(5425, "an argument is missing");
    return QString();
}

QString ExportMacroHeader()
{
    return QStringLiteral("Sorvala 4 Export Format,v1");
}

QString DefaultExportDateFormat()
{
    return QStringLiteral("dd/mm/yyyy hh:mm");
}

ExportMacroFile LoadExportMacros(const QString& path)
{
    ExportMacroFile result;
    result.Reports = std::make_shared<clsStringList>();
    result.DateFormat = DefaultExportDateFormat();
    // No file there, or none that is a regular file (checked on what was
    // opened, so a pipe put in its place is never waited on), offers nothing.
    QFile file;
    FileOpenFault fault;
    if (!OpenRegularFile(file, path, fault))
        return result;
    // A read that returns more bytes than the cap is taken to mean the file is too large.
    const QByteArray bytes = ReadFileCapped(file, kExportMacroMaxBytes);
    if (bytes.size() > kExportMacroMaxBytes) {
        result.Problem = GetLangString(5420, "The export macro file is larger than 1 MiB, so it offers no report:")
                         + QStringLiteral("\n") + QDir::toNativeSeparators(path);
        return result;
    }
    // From here the whole result comes from the parse; the defaults set above serve only the early
    // returns.
    return ParseExportMacros(bytes);
}

ExportMacroFile ParseExportMacros(const QByteArray& bytes)
{
    ExportMacroFile result;
    result.Reports = std::make_shared<clsStringList>();
    result.DateFormat = DefaultExportDateFormat();

    QString text = macroFileText(bytes);
    // CR LF is replaced first so that it becomes one line break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    // The header must match the first line exactly (a trailing space fails), and then the result
    // is empty with no Problem text.
    if (lines.isEmpty() || lines.front() != ExportMacroHeader())
        return result;

    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString& line = lines[n];
        // A blank line is no report (a trailing line break would make one).
        if (line.trimmed().isEmpty())
            continue;
        const qint32 lineNumber = static_cast<qint32>(n + 1);
        QString rest = line;
        if (line.startsWith(QLatin1String("INFO,"))) {
            // Drops the "INFO" token. Names other than DateFormat are ignored, and a later
            // DateFormat line overrides an earlier one.
            PopQuotedToken(rest);
            const QString name = PopQuotedToken(rest);
            const QString value = PopQuotedToken(rest);
            if (name == QLatin1String("DateFormat"))
                result.DateFormat = value;
            continue;
        }
        const QString name = PopQuotedToken(rest);
        const QString options = PopQuotedToken(rest);
        const QString columns = PopQuotedToken(rest);
        clsStringList::ItemPtr earlier;
        // A repeated report name keeps the first definition; later lines with that name are
        // skipped without a rejection.
        if (result.Reports->GetStrListItem(name, earlier))
            continue;

        auto items = std::make_shared<clsStringList>();
        items->CreateFromParamList(columns);
        bool rejected = false;
        qint64 total = 0;
        // Every item is checked, so each bad item of a line is reported, not only the first.
        for (qint32 i = 0; i < items->count(); ++i) {
            const QString item = items->ValStr(i);
            const ExportSelectionItem parsed = ParseSelectionItem(item);
            const QString reason = CheckSelectionItem(parsed);
            if (!reason.isEmpty()) {
                result.Rejected.append({lineNumber, item, reason});
                rejected = true;
            } else {
                total += parsed.ColumnCount;
            }
        }
        // Only valid items are summed, in 64 bits, and the total is checked only when no item
        // failed, so a line gets either item rejections or this single one.
        if (!rejected && total > kExportMaxColumns) {
            result.Rejected.append(
                {lineNumber, QString(), GetLangString(5426, "the report has more than 16384 columns in all")});
            rejected = true;
        }
        if (rejected)
            continue;

        qint32 position = 0;
        clsStringList::ItemPtr report;
        result.Reports->AddStr(name, false, position, false, 0, &report);
        report->Str1(options);
        report->StrList(items);
    }
    return result;
}

QString ExportMacroRejectionText(const QList<ExportMacroRejection>& rejected)
{
    if (rejected.isEmpty())
        return QString();
    QString text = GetLangString(5421, "These reports of the export macro file are not offered:");
    for (const ExportMacroRejection& entry : rejected) {
        // [1], [2] and [3] take the line number, the item and the reason; the whole-report text
        // leaves [2] unused.
        const QString line = ReplacePlaceholders(entry.Item.isEmpty()
                                                     ? GetLangString(5422, "Line [1]: [3]")
                                                     : GetLangString(5427, "Line [1], item \"[2]\": [3]"),
                                                 {QString::number(entry.LineNumber), entry.Item, entry.Reason});
        text += u'\n' + line;
    }
    return text;
}

bool ExportMergeFromOptions(const QString& options)
{
    // A plain substring test: the word anywhere in the options text turns merging off.
    return !options.contains(QLatin1String("EXCEL_MERGE=OFF"));
}

} // namespace sorvala
