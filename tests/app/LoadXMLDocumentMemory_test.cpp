#include "settings/modGlobals.h"
#include "support/ChildProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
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
