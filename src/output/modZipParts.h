#pragma once
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace sorvala {

// Zips the named parts, in the order given, into an in-memory package (the
// office formats' container). On failure returns false with libzip's reason in
// error and bytes empty.
bool ZipPartsToBytes(const std::vector<std::pair<QByteArray, QByteArray>>& parts, QByteArray& bytes, QString& error);

} // namespace sorvala
