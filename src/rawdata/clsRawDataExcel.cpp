// The ticked steps of a raw-data view written to a workbook: an overview and
// one sheet per kind of step, grouped by graph or by file.
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "platform/ISpreadsheet.h"
#include "rawdata/clsRawData.h"

#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <vector>

namespace sorvala {

namespace {

// The base of a sheet name is cut to this length less the suffix, so a name with " (2)" appended
// keeps at most 27 characters of its base.
constexpr qint32 kSheetNameMax = 31;
const QString kRawValueFormat = QStringLiteral("0.00");

using RawDataSetPtr = std::shared_ptr<clsDataSet>;

// The step of the test program a data set belongs to, as "Test(3)".
QString rawStepLabel(clsDataSet& dataSet)
{
    // Steps whose type text and number give the same label share one sheet of the workbook.
    return dataSet.DSTypeText() + u'(' + QString::number(dataSet.DSTypeNumber()) + u')';
}

// A file as the workbook names it: "TZ" and its test number in five digits.
QString rawFileLabel(const clsDataFile* file)
{
    // A step without a file gets an empty label, both over its column and in the overview.
    if (!file)
        return QString();
    const qint32 number = file->TestNumber();
    // The sign goes before the padded digits: 42 gives "TZ00042" and -7 gives "TZ-00007". A number
    // of more than five digits is not cut, so 123456 gives "TZ123456".
    const QString digits = QStringLiteral("%1").arg(std::abs(static_cast<qint64>(number)), 5, 10, QChar(u'0'));
    return QStringLiteral("TZ") + (number < 0 ? QStringLiteral("-") : QString()) + digits;
}

// A missing stream counts as zero samples, so the longest-channel search and the row maxima simply
// pass over it.
qint32 rawSampleCount(const std::shared_ptr<clsDataStream>& stream)
{
    return stream ? stream->DataCount() : 0;
}

// Names a sheet can hold for the labels, in order, unique ignoring case: a
// repeat gets " (2)", " (3)" … within the length a sheet name may have.
QStringList uniqueSheetNames(const ISpreadsheetWorkbook& book, const QStringList& labels)
{
    QStringList names;
    QSet<QString> used;
    for (const QString& label : labels) {
        QString base;
        // The fallback name "Data" goes through the same repeat check, so a second fallback
        // becomes "Data (2)".
        if (!book.MakeValidSheetName(label, base))
            base = QStringLiteral("Data");
        QString name = base;
        // The names are compared case-folded, so "Test(1)" and "test(1)" collide. The suffix count
        // starts at 2 and rises until the name is free. trimmed() drops a space that the cut may
        // leave before the suffix.
        for (qint32 k = 2; used.contains(name.toCaseFolded()); ++k) {
            const QString suffix = QStringLiteral(" (%1)").arg(k);
            name = base.left(kSheetNameMax - suffix.size()).trimmed() + suffix;
        }
        used.insert(name.toCaseFolded());
        names.append(name);
    }
    return names;
}

// The file label over its column, bold, with the file's name as a hidden comment.
void writeFileLabel(ISpreadsheetSheet& sheet, qint32 row, qint32 column, const clsDataFile* file)
{
    sheet.WriteText(row, column, rawFileLabel(file), true);
    sheet.AddComment(row, column, file ? file->DFNameNoExt() : QString(), false);
}

} // namespace

bool clsRawData::ExportRawDataToExcel(qint32 tGroupMode)
{
    std::unique_ptr<ISpreadsheetWorkbook> book = CreateSpreadsheetWorkbook();
    // Without a workbook nothing is written and the export reports failure.
    if (!book)
        return false;
    // The last sheet is deleted each time (1-based), so only sheet 1 is left to take the last
    // label.
    while (book->SheetsCount() > 1)
        book->DeleteSheet(book->SheetsCount());

    // The kinds of step and the files, in order of first appearance.
    QStringList labels;
    std::vector<std::vector<RawDataSetPtr>> byLabel;
    std::vector<const clsDataFile*> files;
    QSet<const clsDataFile*> seenFiles;
    const DataSetCollection& selected = *m_Selected;
    // The collection is read by 1-based position, in tick order. Empty entries are skipped.
    for (qint32 i = 1; i <= selected.Count(); ++i) {
        const RawDataSetPtr& dataSet = selected.Item(i);
        if (!dataSet)
            continue;
        const QString label = rawStepLabel(*dataSet);
        qint32 at = static_cast<qint32>(labels.indexOf(label));
        if (at < 0) {
            at = static_cast<qint32>(labels.size());
            labels.append(label);
            byLabel.emplace_back();
        }
        byLabel[static_cast<size_t>(at)].push_back(dataSet);
        // Files are listed for the overview in order of first appearance. A step with no file is
        // still exported but adds no overview row.
        const clsDataFile* file = dataSet->DataFile();
        if (file && !seenFiles.contains(file)) {
            seenFiles.insert(file);
            files.push_back(file);
        }
    }

    // One sheet per kind of step, in label order: the last takes the sheet
    // that is left, the others are added in front of it one by one.
    const QStringList names = uniqueSheetNames(*book, labels);
    for (qint32 i = static_cast<qint32>(labels.size()) - 1; i >= 0; --i) {
        // With no ticked steps this loop does not run, and the one sheet left keeps its own name.
        ISpreadsheetSheet* sheet = i == labels.size() - 1 ? book->Sheets(1) : book->AddSheet();
        sheet->SetName(names[i]);
    }

    const qint32 graphs = GraphCount();
    for (qint32 i = 0; i < labels.size(); ++i) {
        // Sheet i + 1 holds label i because of the reverse loop above. The overview is added only
        // later, so it does not shift these positions yet.
        ISpreadsheetSheet& sheet = *book->Sheets(i + 1);
        const auto& dataSets = byLabel[static_cast<size_t>(i)];
        const qint32 n = static_cast<qint32>(dataSets.size());
        qint32 column = 1;
        // Mode 0 gives one block per graph, with the X column and one Y column per step. Mode 1
        // gives one block per step, with X and one column per graph. Any other mode leaves the
        // sheets named but empty.
        if (tGroupMode == 0) {
            for (qint32 g = 0; g < graphs; ++g) {
                // The longest X channel heads the block.
                std::shared_ptr<clsDataStream> xStream;
                for (const auto& dataSet : dataSets) {
                    auto stream = dataSet->DataStream(VarX());
                    // If two X channels are equally long, the first step's channel is kept.
                    if (stream && rawSampleCount(stream) > rawSampleCount(xStream))
                        xStream = std::move(stream);
                }
                std::vector<std::shared_ptr<clsDataStream>> yStreams;
                qint32 rows = rawSampleCount(xStream);
                for (const auto& dataSet : dataSets) {
                    yStreams.push_back(dataSet->DataStream(VarY1(g)));
                    rows = std::max(rows, rawSampleCount(yStreams.back()));
                }

                sheet.WriteText(1, column, DataStreamTypeNameWithUnits(VarY1(g)), true);
                sheet.HorizontalAlignment(1, column, 1, column + n, -4108);
                // The Y heading in row 1 spans the X column and all n step columns.
                sheet.Merge(1, column, 1, column + n);
                sheet.WriteText(2, column, DataStreamTypeNameWithUnits(VarX()), true);
                SpreadsheetBlock block;
                // Column 0 holds X and column k holds step k's Y. For example, 3 steps whose
                // longest channel has 500 samples give a block of 500 rows by 4 columns.
                block.Reset(rows, n + 1);
                if (xStream)
                    xStream->IO_ExportToExcel(block, 0);
                for (qint32 k = 1; k <= n; ++k) {
                    writeFileLabel(sheet, 2, column + k, dataSets[static_cast<size_t>(k - 1)]->DataFile());
                    if (const auto& y = yStreams[static_cast<size_t>(k - 1)])
                        y->IO_ExportToExcel(block, k);
                }
                // The values start in row 3, under the Y heading and the row of X name and file
                // labels.
                sheet.WriteBlock(3, column, std::move(block), kRawValueFormat);
                sheet.AutoFitColumns(column, column + n + 1);
                // Each block uses n + 1 columns plus one blank column. With n = 3, the next block
                // starts at column 6 and column 5 stays empty.
                column += n + 2;
            }
        } else if (tGroupMode == 1) {
            for (const auto& dataSet : dataSets) {
                // Every exported channel whole: the block is as tall as the
                // longest of them.
                std::vector<std::shared_ptr<clsDataStream>> streams;
                // The stream order matches the block columns: X in column 0, then graph g in
                // column g + 1.
                streams.push_back(dataSet->DataStream(VarX()));
                for (qint32 g = 0; g < graphs; ++g)
                    streams.push_back(dataSet->DataStream(VarY1(g)));
                qint32 rows = 0;
                for (const auto& stream : streams)
                    rows = std::max(rows, rawSampleCount(stream));

                sheet.WriteText(2, column, DataStreamTypeNameWithUnits(VarX()), true);
                for (qint32 g = 0; g < graphs; ++g)
                    sheet.WriteText(2, column + 1 + g, DataStreamTypeNameWithUnits(VarY1(g)), true);
                SpreadsheetBlock block;
                block.Reset(rows, graphs + 1);
                for (qint32 c = 0; c <= graphs; ++c) {
                    if (const auto& stream = streams[static_cast<size_t>(c)])
                        stream->IO_ExportToExcel(block, c);
                }
                sheet.WriteBlock(3, column, std::move(block), kRawValueFormat);

                // The file label is written in row 1 over the step's columns, above the variable
                // names in row 2.
                writeFileLabel(sheet, 1, column, dataSet->DataFile());
                sheet.HorizontalAlignment(1, column, 1, column + graphs, -4108);
                sheet.Merge(1, column, 1, column + graphs);
                sheet.AutoFitColumns(column, column + graphs);
                // Each step uses graphs + 1 columns and one blank column. With 2 graphs, the next
                // step starts 4 columns to the right.
                column += graphs + 2;
            }
        }
    }

    // The overview in front.
    ISpreadsheetSheet& overview = *book->AddSheet();
    // Per the comment above, the new sheet goes in front, so the overview becomes sheet 1 and the
    // step sheets follow it.
    overview.SetName(QStringLiteral("Overview"));
    overview.WriteText(1, 1, QStringLiteral("Overview"), true);
    overview.WriteText(2, 1, QStringLiteral("Date Created:"), false);
    overview.WriteText(2, 2, QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat), false);
    overview.WriteText(3, 1, QString(), false);
    overview.WriteText(4, 1, QStringLiteral("Data Files"), true);
    overview.WriteText(5, 1, QStringLiteral("Number"), true);
    overview.WriteText(5, 2, QStringLiteral("Name"), true);
    overview.WriteText(5, 3, QStringLiteral("Location"), true);
    const qint32 fileCount = static_cast<qint32>(files.size());
    // File rows start at row 6. Every entry is non-null, since only steps that had a file added
    // one.
    for (qint32 k = 1; k <= fileCount; ++k) {
        const clsDataFile* file = files[static_cast<size_t>(k - 1)];
        overview.WriteText(5 + k, 1, rawFileLabel(file), false);
        overview.WriteText(5 + k, 2, file->DFNameNoExt(), false);
        overview.WriteText(5 + k, 3, GetFolderPath(file->DFNameFull()), false);
    }
    // Two blank rows separate the file list from the Tabs heading. With 2 files in rows 6 and 7,
    // the heading lands in row 10.
    const qint32 tabsRow = fileCount + 8;
    overview.WriteText(tabsRow, 1, QStringLiteral("Tabs"), true);
    // Sheet 1 is the overview itself, so the tabs listed are sheets 2 onward, numbered from 1.
    for (qint32 t = 1; t < book->SheetsCount(); ++t) {
        const QString name = book->Sheets(t + 1)->Name();
        overview.WriteNumber(tabsRow + t, 1, t);
        overview.WriteText(tabsRow + t, 2, name, false);
        QString quoted = name;
        // Single quotes are doubled inside a quoted sheet reference. The name "Step's (2)" links
        // to 'Step''s (2)'!A1.
        quoted.replace(u'\'', QStringLiteral("''"));
        overview.AddHyperlink(tabsRow + t, 2, u'\'' + quoted + QStringLiteral("'!A1"), name);
    }
    overview.AutoFitColumns(1, 3);
    // The export reports whatever showing the workbook returns.
    return book->Show(true);
}

} // namespace sorvala
