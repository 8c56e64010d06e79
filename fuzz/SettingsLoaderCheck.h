#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala::fuzz {

// Reads the bytes as a settings file through the program's XML loader, loads every
// "Settings" element into fresh options and saves them again. A failed load must say
// why; a loaded file must save into a document that loads and saves to the same bytes
// (what the program writes, it reads back unchanged), apart from the one entry that is
// written for the record and never read. Returns an empty text, or what
// was broken.
QString CheckSettingsLoader(const QByteArray& data);

} // namespace sorvala::fuzz
