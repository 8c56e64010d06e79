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

// Reads the package at path back whole, as an office program would: every
// part its content types name is present, every part reads to its recorded
// size with its checksum right, and (with xmlParts) every XML part parses
// whole as XML and each sheet named in sheets holds what it lists (a part that
// lost bytes anywhere is found even when the zip itself is sound). False, with
// what is wrong, otherwise.
bool VerifyZipPackage(const QString& path, QString& error, bool xmlParts = true,
                      const std::vector<ZipSheetContent>& sheets = {});

} // namespace sorvala
