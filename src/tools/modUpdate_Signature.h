#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala {

// Ed25519 signatures of update files: 64 raw bytes over the file's exact bytes,
// checked against a 32-byte public key.
constexpr qint32 kUpdateSignatureSize = 64;
constexpr qint64 kUpdateLargestSignedFile = qint64(1) << 30;

bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);
// Reads the file once; false, with the reason, for a missing or unreadable file, one
// above 1 GiB, a signature of the wrong size or one that does not match.
bool VerifyUpdateFileSignature(const QString& path, const QByteArray& signature, const QByteArray& publicKey,
                               QString& reason);

// The same with the signature read from the file beside it (path + ".sig").
bool VerifyUpdateFileBesideSignature(const QString& path, const QByteArray& publicKey, QString& reason);

} // namespace sorvala
