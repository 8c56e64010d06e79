// The raw-data workbook export of a data file, its steps and their channels,
// and the values the data export asks of a file.
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "platform/ISpreadsheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sorvala {

namespace {

// Data sets start at this row, below the file header that is written afterwards; the header fills
// rows 1 to 10 and leaves row 11 empty.
constexpr qint32 kFirstDataSetRow = 12;
constexpr double kExportColumnWidth = 12.14;
const QString kTwoDecimals = QStringLiteral("0.00");

// The channel types a step exports when no list is given.
const char* const kDefaultExportChannels[] = {"0", "14", "3", "4", "5"};

// A list item's channel type; false for a text that is no whole number.
bool exportChannelType(const QString& text, qint32& type)
{
    // The whole trimmed text must be a number that fits qint32: " 14 " gives 14, while "14a", "",
    // "1.5" or an overflowing number return false.
    const QByteArray latin = text.trimmed().toLatin1();
    const char* end = latin.constData() + latin.size();
    const auto [at, error] = std::from_chars(latin.constData(), end, type);
    return error == std::errc() && at == end;
}

// "1" or "2" for the ways a big bag's half or whole is written; empty otherwise.
QString bigBagCode(const QString& text)
{
    // Matching is exact, so callers trim first: "1 / 2" gives "1", "2/2" gives "2", and "3/4"
    // gives an empty string.
    static const QStringList halves{QStringLiteral("1/2"), QStringLiteral("1"), QStringLiteral("1 / 2"),
                                    QStringLiteral("1/ 2"), QStringLiteral("1 /2")};
    static const QStringList wholes{QStringLiteral("2/2"), QStringLiteral("2"), QStringLiteral("2 / 2"),
                                    QStringLiteral("2/ 2"), QStringLiteral("2 /2")};
    if (halves.contains(text))
        return QStringLiteral("1");
    if (wholes.contains(text))
        return QStringLiteral("2");
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------
// A channel's column

bool clsDataStream::IO_ExportToExcel(SpreadsheetBlock& block, qint32 column)
{
    // The raw data is brought up to date before the samples are read, even when the column turns
    // out to be out of range.
    CalculateRawData();
    if (column < 0 || column >= block.Columns)
        return false;
    // Writing stops at the smallest of three limits: the data count, the number of samples held
    // and the block height.
    const qint32 n = std::min({m_DataCount, static_cast<qint32>(m_Samples.size()), block.Rows});
    for (qint32 i = 0; i < n; ++i) {
        // Each sample is written scaled, and a non-finite result leaves its cell as Reset left it.
        const float value = m_Samples[static_cast<size_t>(i)] * m_ScaleFactor;
        if (std::isfinite(value))
            block.At(i, column) = SingleToShortestDouble(value);
    }
    return false;
}

// ---------------------------------------------------------------------------
// A step's block

void clsDataSet::IO_ExportToExcel(ISpreadsheetSheet& sheet, qint32& row, std::shared_ptr<clsStringList>& channels)
{
    // A null or empty list is replaced by the default types, and the caller's pointer then holds
    // that list.
    if (!channels || channels->count() == 0) {
        channels = std::make_shared<clsStringList>();
        for (const char* type : kDefaultExportChannels)
            channels->AddStr(QString::fromLatin1(type));
    }

    std::vector<std::shared_ptr<clsDataStream>> exported;
    for (qint32 i = 0; i < channels->count(); ++i) {
        qint32 type = 0;
        // Items that are not whole numbers, and channels that are absent or unavailable, are
        // skipped, so the exported columns have no gaps.
        if (!exportChannelType(channels->ValStr(i), type))
            continue;
        auto stream = InernalDataStream(type);
        if (stream && stream->Available())
            exported.push_back(std::move(stream));
    }

    const qint32 columns = static_cast<qint32>(exported.size());
    if (columns > 0) {
        qint32 rows = 0;
        // The block is as tall as the longest exported channel; a shorter channel leaves its lower
        // cells as Reset left them.
        for (const auto& stream : exported)
            rows = std::max(rows, stream->DataCount());
        SpreadsheetBlock block;
        block.Reset(rows, columns);
        for (qint32 c = 1; c <= columns; ++c) {
            const auto& stream = exported[static_cast<size_t>(c - 1)];
            // Columns are 1-based on the sheet and 0-based in the block, with headers on row and
            // data from row + 1.
            sheet.WriteText(row, c, stream->ColumnHeader(), true);
            stream->IO_ExportToExcel(block, c - 1);
            sheet.ColumnWidth(c, c, kExportColumnWidth);
        }
        sheet.WriteBlock(row + 1, 1, std::move(block), kTwoDecimals);

        // Only the header row gets the alignment, wrapping and borders.
        sheet.HorizontalAlignment(row, 1, row, columns, -4108);
        sheet.VerticalAlignment(row, 1, row, columns, -4108);
        sheet.WrapText(row, 1, row, columns, true);
        for (qint32 edge : {8, 9})
            sheet.Border(row, 1, row, columns, edge, 1, 2, -4105);
        for (qint32 edge : {5, 6, 7, 10, 11})
            sheet.Border(row, 1, row, columns, edge, -4142);
    }
    // row moves by the step's sample count plus one, even when no channel was exported.
    row += SampleCount() + 1;
}

// ---------------------------------------------------------------------------
// The file's sheet

void clsDataFile::WriteExcelLabelValue(ISpreadsheetSheet& sheet, const QString& label, const QString& text,
                                       qint32& row)
{
    sheet.WriteText(row, 1, label, false);
    sheet.WriteText(row, 2, text, false);
    ++row;
}

void clsDataFile::IO_ExportToExcel(ISpreadsheetSheet& sheet)
{
    qint32 row = kFirstDataSetRow;
    // Each step gets a title row ("Data Set n" and its short description), then its block, then
    // one more row; auto-imported steps get an extra row in front.
    for (qint32 n = 1; n <= m_DSList.Count(); ++n) {
        const auto& dataSet = m_DSList.Item(n);
        if (dataSet->AutoImport())
            ++row;
        sheet.WriteText(row, 1, QStringLiteral("Data Set %1").arg(n), false);
        sheet.WriteText(row, 2, dataSet->DSShortDesc(), false);
        ++row;
        std::shared_ptr<clsStringList> channels;
        dataSet->IO_ExportToExcel(sheet, row, channels);
        ++row;
    }

    // The header goes over rows 1 to 10, with row 5 left blank.
    row = 1;
    const QString analysisType = AnalysisTypeText(false);
    WriteExcelLabelValue(sheet, QStringLiteral("Type:"), QStringLiteral("Sorvala Exported RawData v1"), row);
    WriteExcelLabelValue(sheet, QStringLiteral("File Name:"), DFName(), row);
    WriteExcelLabelValue(sheet, QStringLiteral("Location:"), GetFolderPath(DFNameFull()), row);
    WriteExcelLabelValue(sheet, QStringLiteral("Analysis Type:"), analysisType, row);
    ++row;
    WriteExcelLabelValue(sheet, QStringLiteral("Date/Time:"), GeneralDateText(DateTime()), row);
    WriteExcelLabelValue(sheet, QStringLiteral("Material:"), Material(), row);
    WriteExcelLabelValue(sheet, QStringLiteral("Batch:"), Batch(), row);
    WriteExcelLabelValue(sheet, QStringLiteral("Log Ref:"), LogRef(), row);
    WriteExcelLabelValue(sheet, QStringLiteral("Analysis Type:"), analysisType, row);
}

// ---------------------------------------------------------------------------
// Values for the data export

qint32 clsDataFile::AutoImportCount()
{
    qint32 count = 0;
    for (qint32 n = 1; n <= m_DSList.Count(); ++n) {
        const auto& dataSet = m_DSList.Item(n);
        if (!dataSet->AutoImport())
            continue;
        // For analysis type 33 only data sets of type 14 count, and for type 34 only type 22; any
        // other analysis type counts every auto-imported set.
        if (m_AnalysisTypeID == 33 && dataSet->DSType() != 14)
            continue;
        if (m_AnalysisTypeID == 34 && dataSet->DSType() != 22)
            continue;
        ++count;
    }
    return count;
}

// A failed lookup writes "Error" and returns false, while a value that is not available writes
// "n/a" but still returns true.
bool clsDataFile::ExportDataPoint(qint32 mode, qint32 n, qint32 variableCode, QString& text)
{
    float value = 0.0F;
    bool measured = true;
    if (!ExportDataPoint(mode, n, variableCode, value, &measured)) {
        text = QStringLiteral("Error");
        return false;
    }
    text = measured ? SingleToText(value) : QStringLiteral("n/a");
    return true;
}

bool clsDataFile::ExportDataPoint(qint32 mode, qint32 n, qint32 variableCode, float& value, bool* measured)
{
    std::shared_ptr<clsDataSet> chosen;
    qint32 counter = 0;
    // n is a zero-based index over the auto-imported sets that pass the same filter as
    // AutoImportCount, so n = 2 picks the third such set.
    for (qint32 k = 1; k <= m_DSList.Count() && !chosen; ++k) {
        const auto& dataSet = m_DSList.Item(k);
        if (!dataSet->AutoImport())
            continue;
        if ((m_AnalysisTypeID == 33 && dataSet->DSType() != 14) || (m_AnalysisTypeID == 34 && dataSet->DSType() != 22))
            continue;
        if (counter == n)
            chosen = dataSet;
        else
            ++counter;
    }
    // Mode 1 reads an X1 value and mode 2 a Y value; any other mode, or an n past the last set,
    // returns false and leaves value unchanged.
    if (chosen && mode == 1) {
        value = chosen->X1Value(variableCode, QString(), nullptr, 0);
        if (measured)
            *measured = chosen->X1ValueAvailable(variableCode, 0);
        return true;
    }
    if (chosen && mode == 2) {
        float yMin = -1.0F;
        float yMax = -1.0F;
        value = chosen->YValue(variableCode, yMin, yMax, 0);
        if (measured)
            *measured = chosen->YValueAvailable(variableCode, 0);
        return true;
    }
    return false;
}

bool clsDataFile::GetCustomerDerivedValue(const QString& name, QString& value) const
{
    // Only the name "Big Bag" is handled, and any other name returns false.
    if (name != QLatin1String("Big Bag"))
        return false;
    QString found;
    QString units;
    if (DFUserVariable_Find(name, found, units)) {
        found = found.trimmed();
        const QString code = bigBagCode(found);
        // A user variable always gives an answer: a recognised form gives its code, and any other
        // text comes back prefixed with an apostrophe, so "3/4" becomes "'3/4".
        value = code.isEmpty() ? QStringLiteral("'") + found : code;
        return true;
    }
    const qint32 serial = InstrumentSerialNumber();
    // Without the variable, only instruments with serial number 340, 350 or 371 read the code from
    // the notes, and unrecognised notes give false.
    if (serial != 340 && serial != 350 && serial != 371)
        return false;
    const QString code = bigBagCode(Notes().trimmed());
    if (code.isEmpty())
        return false;
    value = code;
    return true;
}

} // namespace sorvala
