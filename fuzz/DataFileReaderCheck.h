#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala::fuzz {

// Reads the bytes as a whole data file (and again header-only), asks every step
// for every channel, and checks what every read must keep: a failure says why
// and ends with the "Failed to import" status; a success has read as many steps
// as the header counts, each with as many samples in its recorded channels as
// its header says. Returns an empty text, or what was broken.
QString CheckDataFileReader(const QByteArray& data);

} // namespace sorvala::fuzz
