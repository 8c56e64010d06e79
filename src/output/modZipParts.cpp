#include "output/modZipParts.h"

#include <QFile>
#include <QXmlStreamReader>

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

bool isXmlPart(const QByteArray& name)
{
    return name.endsWith(".xml") || name.endsWith(".rels") || name.endsWith(".vml");
}

// Whether the XML part parses whole; when sheet is given, also whether it
// holds the rows and cells listed there. False with what is wrong in why.
bool xmlPartWhole(const QByteArray& bytes, const ZipSheetContent* sheet, QString& why)
{
    QXmlStreamReader reader(bytes);
    // Well-formed is what counts here; the prefixes are the readers' business.
    reader.setNamespaceProcessing(false);
    quint64 rows = 0, cells = 0;
    QByteArray lastCell;
    qint32 depth = 0, dataDepth = -1;
    bool rooted = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            rooted = true;
            if (sheet) {
                const QStringView name = reader.qualifiedName();
                if (dataDepth < 0 && name == u"sheetData") {
                    dataDepth = depth;
                } else if (dataDepth >= 0 && depth == dataDepth + 1 && name == u"row") {
                    ++rows;
                } else if (dataDepth >= 0 && depth == dataDepth + 2 && name == u"c") {
                    ++cells;
                    lastCell = reader.attributes().value(QLatin1String("r")).toUtf8();
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == dataDepth)
                dataDepth = -1;
            --depth;
        }
    }
    if (reader.hasError() || !rooted) {
        why = !rooted || reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
                  ? QStringLiteral("the part is cut short.")
                  : QStringLiteral("the part is not well-formed XML (line %1: %2).")
                        .arg(reader.lineNumber())
                        .arg(reader.errorString());
        return false;
    }
    if (sheet && (rows != sheet->Rows || cells != sheet->Cells || lastCell != sheet->LastCell)) {
        why = QStringLiteral("the sheet holds %1 rows and %2 cells up to %3 of the %4 rows and %5 cells up to %6 written.")
                  .arg(rows)
                  .arg(cells)
                  .arg(QString::fromUtf8(lastCell))
                  .arg(sheet->Rows)
                  .arg(sheet->Cells)
                  .arg(QString::fromUtf8(sheet->LastCell));
        return false;
    }
    return true;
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

bool VerifyZipPackage(const QString& path, QString& error, bool xmlParts, const std::vector<ZipSheetContent>& sheets)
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
    std::vector<bool> sheetSeen(sheets.size(), false);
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
        const bool keepAll = name == "[Content_Types].xml" || (xmlParts && isXmlPart(name));
        QByteArray all;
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
            if (keepAll)
                all.append(buffer.constData(), static_cast<qsizetype>(got));
        }
        const QString why = readOk ? QString() : QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        const QString part = QString::fromUtf8(name);
        if (!readOk)
            return fail(part + QStringLiteral(": ") + why);
        if (total != st.size)
            return fail(part + QStringLiteral(": the part is shorter than recorded."));
        if (xmlParts && isXmlPart(name)) {
            const ZipSheetContent* sheet = nullptr;
            for (size_t k = 0; k < sheets.size() && !sheet; ++k)
                if (sheets[k].Part == name) {
                    sheet = &sheets[k];
                    sheetSeen[k] = true;
                }
            QString damage;
            if (!xmlPartWhole(all, sheet, damage))
                return fail(part + QStringLiteral(": ") + damage);
        }
        if (name == "[Content_Types].xml")
            types = all;
    }
    for (size_t k = 0; k < sheets.size(); ++k)
        if (!sheetSeen[k])
            return fail(QString::fromUtf8(sheets[k].Part) + QStringLiteral(": the part is missing."));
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
