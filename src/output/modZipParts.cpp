#include "output/modZipParts.h"

#include <zip.h>

#include <cstdio>

namespace sorvala {

bool ZipPartsToBytes(const std::vector<std::pair<QByteArray, QByteArray>>& parts, QByteArray& bytes, QString& error)
{
    bytes.clear();
    error.clear();
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!archive) {
        error = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        if (buffer)
            zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&zipError);
    // The buffer outlives the archive: the zipped bytes are read from it after closing.
    zip_source_keep(buffer);
    const auto fail = [&](const QString& why) {
        error = why;
        zip_discard(archive);
        zip_source_free(buffer);
        return false;
    };
    for (const auto& [name, data] : parts) {
        zip_source_t* part = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!part)
            return fail(QString::fromUtf8(zip_strerror(archive)));
        if (zip_file_add(archive, name.constData(), part, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            return fail(QString::fromUtf8(zip_strerror(archive)));
        }
    }
    if (zip_close(archive) < 0)
        return fail(QString::fromUtf8(zip_strerror(archive)));
    bool read = false;
    if (zip_source_open(buffer) == 0) {
        if (zip_source_seek(buffer, 0, SEEK_END) == 0) {
            const zip_int64_t size = zip_source_tell(buffer);
            if (size >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0) {
                bytes.resize(static_cast<qsizetype>(size));
                read = zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size)) == size;
            }
        }
        zip_source_close(buffer);
    }
    if (!read) {
        error = QString::fromUtf8(zip_error_strerror(zip_source_error(buffer)));
        bytes.clear();
    }
    zip_source_free(buffer);
    return read;
}

} // namespace sorvala
