#pragma once
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

struct zip;

namespace sorvala {

// Opens the zip at path for reading; null, with libzip's reason in error, when
// it cannot be opened. The caller closes it (zip_close or zip_discard).
zip* OpenZipForReading(const QString& path, QString& error);

// Zips the named parts, in the order given, into an in-memory package (the
// office formats' container). On failure returns false with libzip's reason in
// error and bytes empty.
bool ZipPartsToBytes(const std::vector<std::pair<QByteArray, QByteArray>>& parts, QByteArray& bytes, QString& error);

// What a sheet part must hold: as many <row> and <c> elements as were
// written, the last cell at lastCell ("B7"; empty when the sheet has none).
struct ZipSheetContent {
    QByteArray Part; // "xl/worksheets/sheet1.xml"
    quint64 Rows = 0;
    quint64 Cells = 0;
    QByteArray LastCell;
};

// What a workbook's writer gave every part it knows: the sheets, the shared
// strings (every string cell that refers to the table and the distinct texts
// in it; none where the cells hold their texts themselves, and then there is
// no table), and the notes, each held in a comments part and drawn as one
// shape in a drawing part.
struct ZipPackageContent {
    std::vector<ZipSheetContent> Sheets;
    quint64 StringCells = 0;
    quint64 DistinctStrings = 0;
    quint64 Notes = 0;
};

// Reads the package at path back whole, as an office program would: every
// part its content types name is present, every part reads to its recorded
// size with its checksum right, and (with xmlParts) every XML part parses
// whole as XML, the shared strings hold as many texts as they say, and each
// sheet named in sheets holds what it lists (a part that lost bytes anywhere
// is found even when the zip itself is sound). False, with what is wrong,
// otherwise.
bool VerifyZipPackage(const QString& path, QString& error, bool xmlParts = true,
                      const std::vector<ZipSheetContent>& sheets = {});
// The same, and (with xmlParts) every part holds what content lists for it:
// the sheets' rows and cells, the shared strings' cells and texts (in the
// part's counts and in its texts), the notes and their shapes.
bool VerifyZipPackage(const QString& path, QString& error, bool xmlParts, const ZipPackageContent& content);

} // namespace sorvala
