#include "output/modZipParts.h"

#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

#include <cstdio>
#include <utility>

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

namespace {

// The root element's name of an XML part from its first bytes ("" when none
// is found there); rootAt its "<".
QByteArray xmlRootName(const QByteArray& head, qsizetype& rootAt)
{
    qsizetype at = 0;
    while (at < head.size()) {
        at = head.indexOf('<', at);
        if (at < 0 || at + 1 >= head.size())
            return QByteArray();
        const char next = head[at + 1];
        if (next == '?' || next == '!') {
            // A declaration, comment or doctype: skipped.
            const qsizetype end = head.indexOf('>', at);
            if (end < 0)
                return QByteArray();
            at = end + 1;
            continue;
        }
        qsizetype end = at + 1;
        while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' && head[end] != '\t'
               && head[end] != '\r' && head[end] != '\n')
            ++end;
        rootAt = at;
        return head.mid(at + 1, end - at - 1);
    }
    return QByteArray();
}

bool isXmlPart(const QByteArray& name)
{
    return name.endsWith(".xml") || name.endsWith(".rels") || name.endsWith(".vml");
}

} // namespace

zip* OpenZipForReading(const QString& path, QString& error)
{
    int zipError = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, zipError);
        error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
    }
    return archive;
}

bool VerifyZipPackage(const QString& path, QString& error, bool xmlEnds)
{
    error.clear();
    zip_t* archive = OpenZipForReading(path, error);
    if (!archive)
        return false;
    const auto fail = [&](const QString& why) {
        error = why;
        zip_discard(archive);
        return false;
    };
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries <= 0)
        return fail(QStringLiteral("The package holds no parts."));
    QByteArray types;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_NAME))
            return fail(QString::fromUtf8(zip_strerror(archive)));
        const QByteArray name(st.name);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            return fail(QString::fromUtf8(zip_strerror(archive)));
        const bool xml = xmlEnds && isXmlPart(name);
        const bool keepAll = name == "[Content_Types].xml";
        QByteArray head, tail, all;
        zip_uint64_t total = 0;
        bool readOk = true;
        for (;;) {
            const zip_int64_t got = zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
            if (got < 0) {
                readOk = false;
                break;
            }
            if (got == 0)
                break;
            total += static_cast<zip_uint64_t>(got);
            const QByteArray chunk = QByteArray::fromRawData(buffer.constData(), static_cast<qsizetype>(got));
            if (keepAll)
                all += chunk;
            if (xml) {
                if (head.size() < 4096)
                    head += chunk.left(4096 - head.size());
                tail = (tail + chunk).right(1024);
            }
        }
        const QString why = readOk ? QString() : QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        const QString part = QString::fromUtf8(name);
        if (!readOk)
            return fail(part + QStringLiteral(": ") + why);
        if (total != st.size)
            return fail(part + QStringLiteral(": the part is shorter than recorded."));
        if (xml) {
            qsizetype rootAt = -1;
            const QByteArray root = xmlRootName(head, rootAt);
            QByteArray end = tail.trimmed();
            // Comments and processing instructions may follow the root element.
            for (bool more = true; more;) {
                more = false;
                for (const auto& [open, close] : {std::pair<QByteArray, QByteArray>{"<!--", "-->"}, {"<?", "?>"}}) {
                    const qsizetype at = end.endsWith(close) ? end.lastIndexOf(open) : -1;
                    if (at >= 0) {
                        end = end.left(at).trimmed();
                        more = true;
                    }
                }
            }
            // Closed by its end tag, or a whole part that is one empty root element.
            const bool closed = !root.isEmpty()
                                && (end.endsWith("</" + root + ">")
                                    || (static_cast<zip_uint64_t>(head.size()) == total
                                        && head.lastIndexOf('<') == rootAt && end.endsWith("/>")));
            if (!closed)
                return fail(part + QStringLiteral(": the part is cut short."));
        }
        if (keepAll)
            types = all;
    }
    // Every part the content types name is there.
    pugi::xml_document doc;
    if (types.isEmpty() || !doc.load_buffer(types.constData(), static_cast<size_t>(types.size())))
        return fail(QStringLiteral("[Content_Types].xml cannot be read."));
    for (pugi::xml_node node : doc.document_element().children()) {
        const char* partName = node.attribute("PartName").value();
        if (!*partName)
            continue;
        const char* inZip = partName[0] == '/' ? partName + 1 : partName;
        if (zip_name_locate(archive, inZip, 0) < 0)
            return fail(QString::fromUtf8(inZip) + QStringLiteral(": the part is missing."));
    }
    zip_discard(archive);
    return true;
}

} // namespace sorvala
