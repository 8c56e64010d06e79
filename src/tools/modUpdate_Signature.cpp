/*
 * Checks Ed25519 signatures over update data, held in memory or in a whole file, with OpenSSL's
 * one-shot verify. File checks open the file as a regular file, cap its size, map or read it, and
 * hand the bytes to verifyBytes; the beside form reads the ".sig" file first.
 */
#include "tools/modUpdate_Signature.h"

#include "foundation/modFiles.h"

#include <QFile>

#include <memory>
#include <openssl/evp.h>

namespace sorvala {

namespace {

bool verifyBytes(const unsigned char* data, size_t size, const QByteArray& signature, const QByteArray& publicKey)
{
    // Wrong sizes fail before any OpenSSL object is made.
    if (signature.size() != kUpdateSignatureSize || publicKey.size() != 32)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()), 32),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 is set up with no digest; the unique_ptr deleters free key and context on every
    // return.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Pure Ed25519 takes the whole message in one call.
    static const unsigned char empty = 0;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()), size ? data : &empty, size)
           == 1;
}

} // namespace

bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    return verifyBytes(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
                       signature, publicKey);
}

bool VerifyUpdateFileSignature(const QString& path, const QByteArray& signature, const QByteArray& publicKey,
                               QString& reason)
{
    QFile file;
    FileOpenFault fault;
    if (!OpenRegularFile(file, path, fault)) {
        reason = QStringLiteral("cannot read ") + path;
        return false;
    }
    const qint64 size = file.size();
    if (size > kUpdateLargestSignedFile) {
        reason = QStringLiteral("larger than 1 GiB: ") + path;
        return false;
    }
    bool ok = false;
    if (size == 0) {
        ok = verifyBytes(nullptr, 0, signature, publicKey);
    } else if (uchar* mapped = file.map(0, size)) {
        ok = verifyBytes(mapped, static_cast<size_t>(size), signature, publicKey);
        file.unmap(mapped);
    } else {
        const QByteArray bytes = file.readAll();
        ok = bytes.size() == size && VerifyUpdateSignature(bytes, signature, publicKey);
    }
    if (!ok)
        reason = QStringLiteral("signature does not match: ") + path;
    return ok;
}

bool VerifyUpdateFileBesideSignature(const QString& path, const QByteArray& publicKey, QString& reason)
{
    QFile signatureFile;
    FileOpenFault fault;
    if (!OpenRegularFile(signatureFile, path + QStringLiteral(".sig"), fault)) {
        reason = QStringLiteral("no signature: ") + signatureFile.fileName();
        return false;
    }
    // One byte more than a signature is read, so an overlong ".sig" yields 65 bytes and fails the
    // size check instead of being cut to 64.
    const QByteArray signature = signatureFile.read(kUpdateSignatureSize + 1);
    return VerifyUpdateFileSignature(path, signature, publicKey, reason);
}

} // namespace sorvala
