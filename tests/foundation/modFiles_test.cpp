#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(modFiles, ACappedReadAllocatesOnlyWhatTheFileHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 kLargeCap = 256LL * 1024 * 1024;
    const struct {
        const char* name;
        qsizetype size;
        qint64 cap;
        bool over;
    } rows[] = {
        {"empty file, large cap", 0, kLargeCap, false},
        {"small file, large cap", 300, kLargeCap, false},
        {"file of exactly the cap", 4096, 4096, false},
        {"file one byte over the cap", 4097, 4096, true},
        {"file far over the cap", 100000, 10, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray content(row.size, '\0');
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>('a' + i % 26);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        ASSERT_TRUE(writeAll(path, content));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = ReadFileCapped(file, row.cap);
        EXPECT_EQ(bytes.size() > row.cap, row.over);
        if (row.over)
            EXPECT_EQ(bytes, content.left(row.cap + 1));
        else
            EXPECT_EQ(bytes, content);
        // What was reserved is bounded by what the file holds, not by the cap.
        EXPECT_LE(bytes.capacity(), 2 * std::min<qint64>(row.size, row.cap + 1) + 64);
    }

    // A file that reports no size (the kernel's process files) is still read to its end.
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    ASSERT_EQ(status.size(), 0);
    const QByteArray text = ReadFileCapped(status, kLargeCap);
    EXPECT_TRUE(text.contains("\nPid:")) << text.toStdString();
}

TEST(clsSaveFile, AnUnfinishedOrRefusedSaveLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("target.dat"));
    const QByteArray previous("previous contents");
    ASSERT_TRUE(writeAll(path, previous));

    {
        SCOPED_TRACE("dropped without a commit");
        clsSaveFile file(path);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write(QByteArray("new")));
    }
    EXPECT_EQ(readAll(path), previous);
    {
        SCOPED_TRACE("cancelled, then committed");
        clsSaveFile file(path);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write(QByteArray("new")));
        file.Cancel();
        EXPECT_FALSE(file.Commit());
        EXPECT_FALSE(file.Write(QByteArray("more")));
    }
    EXPECT_EQ(readAll(path), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.dat")});

    // A folder that does not exist: nothing is written and the message says why.
    QString message;
    EXPECT_FALSE(SaveFileContents(dir.filePath(QStringLiteral("missing/target.dat")), "x", message));
    EXPECT_FALSE(message.isEmpty());

    // A whole save replaces the file.
    EXPECT_TRUE(SaveFileContents(path, "replaced", message)) << message.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("replaced"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.dat")});
}
