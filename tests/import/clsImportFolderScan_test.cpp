// The import dialog's folder scan over builder files and bad input.
#include "import/clsImportFolderScan.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "support/DataFileBuilder.h"
#include "support/PipeAtOpen.h"
#include "support/ScopedTextTables.h"
#include "foundation/MlStringModule.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;

namespace {

struct FileState
{
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash; // of the first 64 KiB
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& path)
{
    FileState state;
    const QFileInfo info(path);
    state.size = info.size();
    state.modified = info.lastModified();
    QFile file(path);
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        state.hash = QCryptographicHash::hash(file.read(65536), QCryptographicHash::Sha1);
    return state;
}

std::map<QString, clsImportFolderScan::Entry> ScanAll(clsImportFolderScan& scan)
{
    std::map<QString, clsImportFolderScan::Entry> entries;
    scan.List();
    while (!scan.Finished()) {
        for (auto& e : scan.NextSlice(20))
            entries[e.name] = e;
    }
    return entries;
}

} // namespace

// Builder files of three versions are read once per list: a second scan of the
// folder reuses the headers even after a file changed on disk; each slice of
// budget 0 reads exactly one file; the other files and the sub-folder are not listed.
TEST(ImportFolderScan, BuilderFolderAndRevisit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    for (const qint32 code : {13, 20, 31})
        ASSERT_TRUE(test::DataFileBuilder(code).WriteTo(root + QStringLiteral("code%1.tzb").arg(code)));
    ASSERT_TRUE(test::DataFileBuilder(31).WriteTo(root + QStringLiteral("X.TZB")));
    QFile notes(root + QStringLiteral("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));

    auto headers = std::make_shared<clsDataFileList>();
    clsImportFolderScan first(1, dir.path(), true, headers);
    EXPECT_EQ(first.FolderWithSlash(), root);
    const auto entries = ScanAll(first);
    ASSERT_EQ(entries.size(), 4U);
    for (const auto& [name, e] : entries) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(e.headerRead);
        ASSERT_TRUE(e.readable) << e.error.toStdString();
        EXPECT_EQ(e.path, root + name);
        EXPECT_EQ(e.size, QFileInfo(e.path).size());
        EXPECT_EQ(e.file->TestNumber(), 17);
    }
    EXPECT_EQ(headers->count(), 4);

    // Changed on disk: the second visit still shows the header read first.
    test::DataFileBuilder changed(31);
    changed.header().TestNumber = 99;
    ASSERT_TRUE(changed.WriteTo(root + QStringLiteral("code31.tzb")));
    clsImportFolderScan second(2, root, true, headers);
    second.List();
    ASSERT_EQ(second.FileCount(), 4);
    qint32 slices = 0;
    while (!second.Finished()) {
        const auto slice = second.NextSlice(0);
        ASSERT_EQ(slice.size(), 1U);
        ++slices;
        const auto& e = slice.front();
        EXPECT_EQ(e.file.get(), entries.at(e.name).file.get());
        EXPECT_EQ(e.file->TestNumber(), 17);
    }
    EXPECT_EQ(slices, 4);
    EXPECT_EQ(headers->count(), 4);

    // Without header reads nothing is opened: names, sizes and times only.
    clsImportFolderScan listOnly(3, root, false, headers);
    for (const auto& [name, e] : ScanAll(listOnly)) {
        EXPECT_FALSE(e.headerRead);
        EXPECT_EQ(e.file, nullptr);
        EXPECT_TRUE(e.created.isValid());
    }
}

// Bad files each become an unreadable entry with the reader's own chained text;
// a sparse 3 GiB file with a good front reads, a folder named like a data file
// is not listed, and no file changes.
TEST(ImportFolderScan, BadInputNeverChangesAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    const QByteArray good = test::DataFileBuilder(31).Build();
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(root + name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(QStringLiteral("cut.tzb"), good.left(300)));
    ASSERT_TRUE(write(QStringLiteral("bad.tzb"), QByteArray("just some text\n")));
    ASSERT_TRUE(write(QStringLiteral("locked.tzb"), good));
    ASSERT_EQ(::chmod(QFile::encodeName(root + QStringLiteral("locked.tzb")).constData(), 0), 0);
    {
        QFile sparse(root + QStringLiteral("huge.tzb"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_EQ(sparse.write(good), good.size());
        ASSERT_TRUE(sparse.resize(3LL << 30));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("f.tzb")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("d.tzb")));
    const QDir corpus(test::TestDataDir() + QStringLiteral("/../fuzz/corpus/datafile"));
    qint32 corpusFiles = 0;
    for (const QFileInfo& f : corpus.entryInfoList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(f.filePath(), root + QStringLiteral("corpus_") + f.fileName() + QStringLiteral(".tzb")));
        ++corpusFiles;
    }
    ASSERT_GT(corpusFiles, 0);

    std::map<QString, FileState> before;
    for (const QFileInfo& f : QDir(root).entryInfoList(QDir::Files | QDir::System))
        before[f.fileName()] = StateOf(f.filePath());

    auto headers = std::make_shared<clsDataFileList>();
    clsImportFolderScan scan(1, root, true, headers);
    const auto entries = ScanAll(scan);
    EXPECT_EQ(entries.count(QStringLiteral("d.tzb")), 0U);
    EXPECT_EQ(static_cast<qint32>(entries.size()), 5 + corpusFiles);

    const bool root_user = ::geteuid() == 0;
    const struct {
        const char* name;
        bool readable;
    } cases[] = {{"cut.tzb", false}, {"bad.tzb", false}, {"locked.tzb", root_user}, {"huge.tzb", true},
                 {"f.tzb", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& e = entries.at(QString::fromLatin1(c.name));
        EXPECT_EQ(e.readable, c.readable);
        if (!c.readable) {
            // Exactly the text a direct read gives.
            clsDataFileList direct;
            QString error;
            std::shared_ptr<clsDataFile> file;
            EXPECT_FALSE(direct.ImportFile(e.path, true, error, file, true, true));
            EXPECT_FALSE(e.error.isEmpty());
            EXPECT_EQ(e.error, error);
            EXPECT_EQ(e.file, nullptr);
        }
    }
    EXPECT_EQ(entries.at(QStringLiteral("huge.tzb")).size, 3LL << 30);
    for (const auto& [name, e] : entries)
        EXPECT_TRUE(e.readable || !e.error.isEmpty()) << name.toStdString();

    for (const QFileInfo& f : QDir(root).entryInfoList(QDir::Files | QDir::System)) {
        SCOPED_TRACE(f.fileName().toStdString());
        EXPECT_TRUE(StateOf(f.filePath()) == before[f.fileName()]);
    }
    ::chmod(QFile::encodeName(root + QStringLiteral("locked.tzb")).constData(), 0600);
}

// A file swapped for a pipe as the scan reads its header (another process at
// work in the folder) is listed as unreadable with that cause at once, and the
// scan goes on to the next file: hundreds of scans, none waits and none leaves
// a descriptor open. A name that starts with U+FEFF is listed and read.
TEST(ImportFolderScan, AFileSwappedForAPipeAsItIsReadNeverHoldsTheScan)
{
    test::ScopedTextTables texts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    const QString swapped = root + QStringLiteral("a.tzb");
    ASSERT_TRUE(test::DataFileBuilder(31).WriteTo(swapped));
    ASSERT_TRUE(test::DataFileBuilder(31).WriteTo(root + QChar(0xFEFF) + QStringLiteral("b.tzb")));
    const int descriptors = test::OpenDescriptorCount();
    {
        test::ScopedPipeAtOpen pipe(swapped);
        for (qint32 run = 0; run < 300; ++run) {
            SCOPED_TRACE(run);
            clsImportFolderScan scan(run + 1, root, true, std::make_shared<clsDataFileList>());
            const auto entries = ScanAll(scan);
            ASSERT_EQ(pipe.Released(), 0);
            ASSERT_EQ(entries.size(), 2U);
            const auto& a = entries.at(QStringLiteral("a.tzb"));
            EXPECT_FALSE(a.readable);
            EXPECT_EQ(a.error, QStringLiteral("Unable to open file -> Not a regular file: ") + swapped);
            EXPECT_TRUE(entries.at(QChar(0xFEFF) + QStringLiteral("b.tzb")).readable);
            ASSERT_TRUE(pipe.Restore());
        }
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
}
