#pragma once
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

namespace sorvala {

// The system report: a CSV file that support staff read to see how a machine is
// set up (the program, processor, memory, system, locale with number and date
// samples, every mounted file system and the screen metrics), and the debug
// file that DebugWriteLine appends to. Every text in the file is fixed English.
//
// Every line is Windows-1252 and ends with CR LF. A data line is the time stamp,
// an empty column and six quoted fields; a separator line is the time stamp, an
// empty column and one quoted field of 62 hyphens. Quotes inside a field are
// doubled, so every line stays one record.

// One mounted file system as the report lists it.
struct SystemReportDrive {
    QString Root;        // the mount point
    QString ShareName;   // the source of a network file system; "" for a local one
    qint32 DriveType = 0; // as GetDriveTypeText reads it
    bool IsReady = false; // false when it did not answer in time
    QString FileSystem;
    QString VolumeName;
    QString SerialNumber; // "" where the system keeps none
    qint64 TotalSize = 0; // bytes
    qint64 FreeSpace = 0; // bytes
};

// The facts the report writes, gathered once per report.
struct SystemReportFacts {
    QDateTime Now; // local time held as a time without zone (Qt::UTC)
    QString ExeName;
    QString VersionText;
    qint32 VersionMajor = 0;
    qint32 VersionMinor = 0;
    qint32 VersionRevision = 0;
    qint64 ExeSize = 0;
    QDateTime ExeDate;
    QString ExePath;
    QString SettingsFile;
    QString ProcessorName;
    qint32 ProcessorCount = 0;
    QString ProcessorMaxClock;
    qint64 PhysicalTotal = 0; // bytes
    qint64 PhysicalAvailable = 0;
    qint64 VirtualTotal = 0; // the commit limit: memory plus swap the system will promise
    qint64 VirtualAvailable = 0;
    QString OSVersionNumber;
    QString OSVersionName;
    QString OSServicePack;
    QList<SystemReportDrive> Drives;
    // Screen metrics by index (0 to 75); an index without a true equivalent here is absent.
    QMap<qint32, qint32> SystemMetrics;
};

// Where the facts come from: by default the machine's own. Tests install fixed
// facts; nullptr goes back to the machine.
using SystemReportFactsProvider = std::function<SystemReportFacts()>;
void SetSystemReportFactsProvider(SystemReportFactsProvider provider);
// The screen metrics that need the widget library; the program installs them at start.
using SystemMetricsSource = std::function<QMap<qint32, qint32>()>;
void SetSystemMetricsSource(SystemMetricsSource source);
// The machine's facts (what the default provider gives). Network file systems are
// asked on a worker and count as not ready when they do not answer within the limit.
SystemReportFacts CollectMachineFacts(qint32 networkTimeoutMs = 2000);
// The mounted file systems of the machine, pseudo file systems left out.
QList<SystemReportDrive> CollectDrives(qint32 networkTimeoutMs = 2000);

// The report's folder default: "SV_DBG_SystemReport.csv" in the documents folder.
QString DefaultSystemReportPath();
// The debug file's default: "SV_Debug.txt" in the documents folder.
QString DefaultDebugFileName();

// Writes the whole report to the path (an empty path becomes the default, and the
// caller sees it) in one step that replaces an existing file. On failure shows
// one fixed English message and gives false; the report is then not written.
bool CreateSystemReport(QString& path);
// The report's lines as written, without the file (for the report and its tests).
QByteArray SystemReportBytes(const SystemReportFacts& facts);

// The file DebugWriteLine appends to; "" until set (then the default).
QString DebugFileName();
void DebugFileName(const QString& path);
// Appends one line: a separator when f1 is the text "-", else a data line with
// the six fields. Values are texts, whole numbers, Singles or dates. A failure
// drops the line; a symbolic link is never written through.
void DebugWriteLine(const QVariant& f1, const QVariant& f2 = QVariant(), const QVariant& f3 = QVariant(),
                    const QVariant& f4 = QVariant(), const QVariant& f5 = QVariant(),
                    const QVariant& f6 = QVariant());

// The locale id of the user's locale (QLocale()) from a small table of common
// locales; 0 for one that is not in it.
qint32 GetThreadLocaleID();
// The English name of a locale id, or "[UNKNOWN (" + id + ")]".
QString GetLocaleName(qint32 localeId);

} // namespace sorvala
