#include "settings/modGlobals.h"
#include "support/ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SORVALA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVALA_TEST_ASAN 1
#endif
#endif

using namespace sorvala;

// A small document loads within a little more memory than it holds, whatever the
// size cap of the loader: the cap bounds what is read, never what is reserved.
TEST(LoadXMLDocument, ASmallFileLoadsUnderATightMemoryLimit)
{
#ifdef SORVALA_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("small.xml"));
    QByteArray text("<?xml version='1.0'?>\n<Settings>\n");
    for (int i = 0; i < 40; ++i)
        text += "\t<Option_" + QByteArray::number(i) + ">" + QByteArray::number(i * 7) + "</Option_"
                + QByteArray::number(i) + ">\n";
    text += "</Settings>\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    const struct {
        const char* name;
        qint64 cap;
    } caps[] = {{"the default cap", kMaxXMLFileBytes}, {"a cap near the limit", 64LL * 1024 * 1024}};
    for (const auto& row : caps) {
        SCOPED_TRACE(row.name);
        const test::ChildOutcome outcome = test::RunInChild([&] {
            // The address space in use now, plus 48 MiB: far less than either cap.
            const QByteArray notLimited = test::LimitAddressSpaceAboveCurrent(48LL * 1024 * 1024);
            if (!notLimited.isEmpty())
                return notLimited;
            pugi::xml_document document;
            QString message;
            try {
                if (!LoadXMLDocument(document, path, message, row.cap))
                    return message.toUtf8();
            } catch (const std::bad_alloc&) {
                return QByteArray("out of memory");
            }
            const pugi::xml_node settings = document.child("Settings");
            return QByteArray::number(static_cast<qint64>(std::distance(settings.begin(), settings.end())));
        });
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.output.toStdString(), "40");
    }
#endif
}

namespace {

// The peak of the process's resident memory, in bytes (-1 when unknown).
qint64 PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Starts the peak again from the memory in use now.
bool ResetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1 && refs.flush();
}

class ByteCounter : public pugi::xml_writer {
public:
    qint64 bytes = 0;
    void write(const void*, size_t size) override { bytes += static_cast<qint64>(size); }
};

} // namespace

// A document is saved without ever holding its whole written form: it goes
// into the file as it is written, and a text that holds a carriage return is
// escaped where it is written, not by a pass over a copy of the document
// (which took twice the document's size on top of the document).
TEST(SaveXMLDocument, TheWrittenDocumentIsNeverHeldWhole)
{
#ifdef SORVALA_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer keeps freed blocks, which the peak would count";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.sv4"));
    const test::ChildOutcome outcome = test::RunInChild([&] {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("Session");
        const std::string text(64 * 1024, 'x');
        for (int i = 0; i < 256; ++i)
            root.append_child("T").text().set(text.c_str());
        root.append_child("Note").text().set("one\r\ntwo");
        ByteCounter counter;
        document.save(counter, "\t");
        if (!ResetPeakResident())
            return QByteArray("the peak cannot be reset");
        const qint64 before = PeakResidentBytes();
        QString message;
        if (!SaveXMLDocument(document, path, message))
            return message.toUtf8();
        const qint64 grown = PeakResidentBytes() - before;
        return QByteArray::number(counter.bytes) + ' ' + QByteArray::number(grown);
    });
    ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
    const QList<QByteArray> figures = outcome.output.split(' ');
    ASSERT_EQ(figures.size(), 2) << outcome.output.toStdString();
    const qint64 written = figures[0].toLongLong();
    const qint64 grown = figures[1].toLongLong();
    EXPECT_EQ(QFileInfo(path).size(), written + 4); // the carriage return as "&#13;"
    EXPECT_GT(written, 16LL * 1024 * 1024);
    EXPECT_LT(grown, written / 4) << "the peak grew by " << grown << " bytes for a document of " << written;
#endif
}
