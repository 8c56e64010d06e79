// Header-only reads cost the front of a file, whatever its size, and the file
// list finds its files by path through an index.
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/modDataFileFormat.h"
#include "support/DataFileBuilder.h"
#include "foundation/KeyedCollection.h"
#include "foundation/clsStringList.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

// A file read through a device that counts the bytes handed out.
class CountingFileDevice : public QIODevice {
public:
    explicit CountingFileDevice(const QString& path) : m_File(path) {}
    bool open(OpenMode mode) override
    {
        return m_File.open(mode) && QIODevice::open(mode);
    }
    qint64 size() const override { return m_File.size(); }
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_File.seek(pos); }
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 got = m_File.read(data, maxSize);
        if (got > 0)
            bytesRead += got;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile m_File;
};

DataFileBuilder::DataSet HeaderOnlyStep()
{
    return DataFileBuilder::DataSet::Traverse(0, 50, 80.0F, 10.0F);
}

std::shared_ptr<clsDataFile> NamedFile(const QString& path)
{
    auto file = std::make_shared<clsDataFile>();
    file->DFNameFull(path);
    return file;
}

} // namespace

TEST(HeaderOnlyReads, TheFrontOfEveryVersionFitsTheCurrentFrontSize)
{
    // A builder file without steps ends with its blade record: its size is the front.
    qint64 largest = 0;
    for (qint32 code = kFirstVersionCode; code <= kLastVersionCode; ++code)
        largest = std::max<qint64>(largest, DataFileBuilder(code).Build().size());
    EXPECT_EQ(largest, kCurrentFrontSize);
    EXPECT_EQ(kCurrentFrontSize, 2698);
}

TEST(HeaderOnlyReads, ALargeFileCostsOnlyItsFront)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.tzb"));
    DataFileBuilder builder(31);
    builder.AppendDataSet(HeaderOnlyStep());
    ASSERT_TRUE(builder.WriteTo(path));
    // 20 MB without writing them: the tail is a hole in the file.
    constexpr qint64 kSize = 20LL * 1024 * 1024;
    ASSERT_TRUE(QFile::resize(path, kSize));

    // Opened as the file list opens a file for a header: unbuffered, so every
    // byte the reader asks for is counted and nothing read ahead.
    CountingFileDevice device(path);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    clsDataFile file;
    QString message;
    ASSERT_TRUE(file.IO_ImportFile(device, path, true, message)) << message.toStdString();
    EXPECT_LE(device.bytesRead, kCurrentFrontSize);
    EXPECT_FLOAT_EQ(file.DFSizeKB(), 20480.0F);
    EXPECT_EQ(file.DSList().Count(), 0);

    // The front reads as from the whole bytes.
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    clsDataFile fromBytes;
    ASSERT_TRUE(fromBytes.IO_ImportFile(whole.read(64 * 1024), path, true, message));
    EXPECT_EQ(file.ProgramName(), fromBytes.ProgramName());
    EXPECT_EQ(file.DSCount(), 1);
    EXPECT_EQ(file.DataSetStart(), fromBytes.DataSetStart());
    file.Destroy();
    fromBytes.Destroy();
}

// A file shorter than the largest front is read whole: a truncated front fails
// with the offsets and texts of a whole read.
TEST(HeaderOnlyReads, AShortFileFailsAsAWholeReadDoes)
{
    const QByteArray older = DataFileBuilder(13).Build();
    const QByteArray current = DataFileBuilder(31).Build();
    const struct {
        QByteArray bytes;
        const char* what;
    } cases[] = {{current.left(10), "inside the preamble"},
                 {current.left(1000), "inside the header"},
                 {current.left(kCurrentFrontSize - 1), "one byte short of the blade"},
                 {older, "a whole older front"},
                 {older.left(older.size() - 5), "an older front cut short"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clsDataFile fromBytes;
        QString bytesMessage;
        const bool bytesOk = fromBytes.IO_ImportFile(c.bytes, QStringLiteral("x.tzb"), true, bytesMessage);
        QByteArray copy = c.bytes;
        QBuffer buffer(&copy);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        clsDataFile fromDevice;
        QString deviceMessage;
        EXPECT_EQ(fromDevice.IO_ImportFile(buffer, QStringLiteral("x.tzb"), true, deviceMessage), bytesOk);
        EXPECT_EQ(deviceMessage, bytesMessage);
        EXPECT_EQ(fromDevice.DFSizeKB(), fromBytes.DFSizeKB());
        fromBytes.Destroy();
        fromDevice.Destroy();
    }
}

TEST(DataFileListPaths, FilePresentTellsCaseApartAndForgetsRemovedFiles)
{
    clsDataFileList list;
    const auto a = NamedFile(QStringLiteral("/data/A.tzb"));
    const auto b = NamedFile(QStringLiteral("/data/b.tzb"));
    list.AddDataFile_Ptr(a);
    list.AddDataFile_Ptr(b);
    std::shared_ptr<clsDataFile> found;
    EXPECT_TRUE(list.FilePresent(QStringLiteral("/data/A.tzb"), found));
    EXPECT_EQ(found, a);
    EXPECT_FALSE(list.FilePresent(QStringLiteral("/data/a.tzb"), found));
    EXPECT_EQ(found, nullptr);
    // A second file of a path already listed is not added.
    list.AddDataFile_Ptr(NamedFile(QStringLiteral("/data/A.tzb")));
    EXPECT_EQ(list.count(), 2);

    KeyedCollection<clsDataFile> removed;
    clsStringList names;
    names.AddStr(QStringLiteral("/data/A.tzb"));
    list.RemoveFileList(names, removed);
    EXPECT_EQ(removed.Count(), 1);
    EXPECT_FALSE(list.FilePresent(QStringLiteral("/data/A.tzb")));
    EXPECT_TRUE(list.FilePresent(QStringLiteral("/data/b.tzb")));

    list.Clear();
    EXPECT_FALSE(list.FilePresent(QStringLiteral("/data/b.tzb")));
    list.AddDataFile_Ptr(b);
    list.Master_ClearSession();
    EXPECT_FALSE(list.FilePresent(QStringLiteral("/data/b.tzb")));
}

// A data group adds and removes files in its list's collection directly.
TEST(DataFileListPaths, FilePresentFollowsEditsOfTheCollectionItself)
{
    clsDataFileList list;
    const auto a = NamedFile(QStringLiteral("/data/a.tzb"));
    const auto first = NamedFile(QStringLiteral("/data/twice.tzb"));
    const auto second = NamedFile(QStringLiteral("/data/twice.tzb"));
    list.AddDataFile_Ptr(a);
    EXPECT_TRUE(list.FilePresent(QStringLiteral("/data/a.tzb")));

    list.FileCollection().Add(first, QStringLiteral("k1"));
    list.FileCollection().Add(second, QStringLiteral("k2"));
    std::shared_ptr<clsDataFile> found;
    ASSERT_TRUE(list.FilePresent(QStringLiteral("/data/twice.tzb"), found));
    EXPECT_EQ(found, first); // the first in list order, as a walk finds it

    KeyedCollection<clsDataFile> removed;
    list.FileCollection().Remove(QStringLiteral("k1"));
    ASSERT_TRUE(list.FilePresent(QStringLiteral("/data/twice.tzb"), found));
    EXPECT_EQ(found, second);
    list.FileCollection().Remove(QString::number(a->UID()));
    EXPECT_FALSE(list.FilePresent(QStringLiteral("/data/a.tzb")));
    list.FileCollection().Clear();
    EXPECT_FALSE(list.FilePresent(QStringLiteral("/data/twice.tzb")));

    // Two of one path added by the list itself: removing the first leaves the second.
    const auto third = NamedFile(QStringLiteral("/data/twice.tzb"));
    list.AddDataFile_Ptr(first);
    list.FileCollection().Add(third, QStringLiteral("k3"));
    EXPECT_TRUE(list.FilePresent(QStringLiteral("/data/twice.tzb"), found));
    clsStringList names;
    names.AddStr(QStringLiteral("/data/twice.tzb"));
    list.RemoveFileList(names, removed);
    ASSERT_TRUE(list.FilePresent(QStringLiteral("/data/twice.tzb"), found));
    EXPECT_EQ(found, third);
}
