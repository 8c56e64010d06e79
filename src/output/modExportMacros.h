#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace sorvala {

class clsStringList;

// The report definitions of the export macro file ("ExportMacros.dat"). The
// file is only read: every line is data. A report's name is a label, its
// options are searched for one word, its items are looked up; nothing becomes
// a path, a formula or markup.

// One selection item ("3|YVALS|16|2") split into its parts.
struct ExportSelectionItem {
    // Whole number from the first part; 0 when it is not one.
    qint32 ColumnCount = 0;
    QString Kind;
    QString Argument1;
    QString Argument2;
    // Parts after the kind.
    qint32 ArgumentCount = 0;
    // The analysis type and value id of AT, YVALS and XVALS (0 when the
    // argument is not a whole number).
    qint32 AnalysisType() const;
    qint32 ValueId() const;
};

ExportSelectionItem ParseSelectionItem(const QString& item);

// The most columns one item or a whole report may fill: a sheet's width.
constexpr qint32 kExportMaxColumns = 16384;
// A larger macro file offers no report.
constexpr qint64 kExportMacroMaxBytes = 1024 * 1024;

// Empty when the item can be exported; otherwise why not (a text for the user).
QString CheckSelectionItem(const ExportSelectionItem& item);

// A report line that was not offered: its line number (from 1), the item at
// fault (empty when the whole report is), and why.
struct ExportMacroRejection {
    qint32 LineNumber = 0;
    QString Item;
    QString Reason;
};

struct ExportMacroFile {
    // One item per report in file order: Value the name, Str1 the options
    // text, StrList the selection items.
    std::shared_ptr<clsStringList> Reports;
    QString DateFormat;
    QList<ExportMacroRejection> Rejected;
    // Why the whole file offers nothing, when the user should be told (a
    // missing file or a wrong first line say nothing).
    QString Problem;
};

// The header line the file must start with.
QString ExportMacroHeader();
// The format of date cells when the file sets none.
QString DefaultExportDateFormat();

// Reads the file at path (at most kExportMacroMaxBytes).
ExportMacroFile LoadExportMacros(const QString& path);
// The same over the file's bytes: UTF-8 when valid (a byte-order mark
// dropped), else Windows-1252; lines end in CR LF, LF or CR.
ExportMacroFile ParseExportMacros(const QByteArray& bytes);

// The message that lists the rejected lines; empty when there are none.
QString ExportMacroRejectionText(const QList<ExportMacroRejection>& rejected);

// True unless the options text holds "EXCEL_MERGE=OFF" (exact case).
bool ExportMergeFromOptions(const QString& options);

} // namespace sorvala
