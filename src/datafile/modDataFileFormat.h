#pragma once
#include "foundation/modGeneral.h"
#include "datafile/DataFileRecords.h"
#include "datafile/clsBinCursor.h"

#include <QString>

namespace sorvala {

// Section ids: the section number, then the letters "SEC" on disk.
constexpr qint32 kSecFileCheckSum = 0x43455300;
constexpr qint32 kSecDataSet = 0x43455301;
constexpr qint32 kSecVessel = 0x43455302;
constexpr qint32 kSecBlade = 0x43455303;
constexpr qint32 kSecTestEvent = 0x43455305;
constexpr qint32 kSecAnalysisMacro = 0x43455306;
constexpr qint32 kSecEndOfFile = 0x43455307;
constexpr qint32 kSecAuditCalibration = 0x43455308;
constexpr qint32 kSecTestInformation = 0x43455309;
constexpr qint32 kSecTestProgram = 0x43455310;
constexpr qint32 kSecDebugVariable = 0x43455311;
constexpr qint32 kSecIniString = 0x43455312;
constexpr qint32 kSecAIBInfo = 0x43455313;
constexpr qint32 kSecACUInfo = 0x43455314;
constexpr qint32 kSecModification = 0x43455315;

constexpr qint32 kFirstVersionCode = 13; // 1.0
constexpr qint32 kLastVersionCode = 31;  // 3.4
constexpr qint64 kPreambleSize = 44;

// Text id of the message for a file that ends inside a record or holds a count or
// length larger than the bytes left.
constexpr qint32 kStrDataFileTruncated = 5000;

// The name of a section id ("Unknown" for any other value).
QString BinSectionIDName(qint32 id);

// The version code (13 to 31) of a version number, by exact single-precision
// equality; 0 for any other number.
qint32 VersionCodeFromNumber(float versionNumber);
// A version number as text the shortest way, with the user's decimal separator.
QString VersionNumberText(float versionNumber);

// On-disk sizes of the records by version code; 0 outside 13 to 31.
qint64 FileHeaderSize(qint32 versionCode);
qint64 VesselRecordSize(qint32 versionCode);
qint64 BladeRecordSize(qint32 versionCode);

// Trims the text and cuts it before its first NUL character.
QString CleanString(const QString& text);
// The text cut or padded with spaces to `width` characters.
QString PadText(const QString& text, qint32 width);

// "Data file is truncated or damaged at h" + the offset in upper-case hexadecimal.
QString TruncatedMessage(qint64 offset);

// Reads the preamble, the header of the file's layout (converted to the current
// one), and the vessel and blade sections from the cursor's position; on success the
// cursor stands just after the blade record. On failure returns false with the
// message; what was read before stays in `front`.
bool IO_ImportFileHeader(clsBinCursor& cursor, const QString& fileName, DataFileFront& front,
                         QString& message);

// Read the vessel or blade record of the layout of a version code, after its id.
bool IO_ImportVessel(clsBinCursor& cursor, qint32 versionCode, DataFileVessel& vessel, QString& message);
bool IO_ImportBlade(clsBinCursor& cursor, qint32 versionCode, DataFileBlade& blade, QString& message);

// Bytes of the front in the current layouts (version codes 21 to 31): preamble,
// header, vessel id and record, blade id and record.
constexpr qint64 kCurrentFrontSize = kPreambleSize + 2004 + 4 + 382 + 4 + 260;

// The front as held, in the current layouts. A date field whose bytes in
// `previous` (the front as it stands in the file) already read as the held date is
// written with those bytes, so that an unchanged date keeps every bit.
QByteArray FileFrontBytes(const DataFileFront& front, const QByteArray& previous);

} // namespace sorvala
