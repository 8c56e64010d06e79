// The in-house catalogue: a CSV that a spreadsheet reads field for field, the
// closing message, the opened file, and failures that keep the previous file.
#include "import/clsImportCatalogue.h"

#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "import/clsFileFolder.h"
#include "platform/modDialogServices.h"
#include "support/ChildProcess.h"
#include "support/DataFileBuilder.h"
#include "support/MountHelpers.h"
#include "support/PythonOracle.h"
#include "support/ScopedFreeDescriptors.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"
#include "support/SaveLeftovers.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;

namespace {

// python3's csv module, the way a spreadsheet splits the lines: one JSON array
// of fields per record.
const char* const kCsvOracle = R"(
import csv, io, json, sys
text = sys.stdin.buffer.read().decode('utf-8-sig')
print(json.dumps(list(csv.reader(io.StringIO(text, newline='')))))
)";

QList<QStringList> ReadCsv(const QByteArray& bytes)
{
    QList<QStringList> records;
    const QJsonArray rows = QJsonDocument::fromJson(test::RunPythonOracle(QString::fromLatin1(kCsvOracle), bytes)).array();
    for (const auto& row : rows) {
        QStringList fields;
        for (const auto& field : row.toArray())
            fields << field.toString();
        records << fields;
    }
    return records;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ImportCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        ASSERT_TRUE(dir.isValid());
        tree = dir.path() + QStringLiteral("/tree/");
        ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("sub")));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/docs")));
        target = dir.path() + QStringLiteral("/docs/") + clsImportCatalogue::FileName();

        test::DataFileBuilder quoted(31);
        quoted.header().Material = QStringLiteral("He said \"fine\", ok");
        quoted.header().Batch = QStringLiteral("=1+1");
        quoted.header().HasAirData = 1;
        quoted.blade().Diameter = 48.5F;
        quoted.vessel().SplitVolume = 12.25F;
        ASSERT_TRUE(quoted.WriteTo(tree + QStringLiteral("a.tzb")));
        QFile corrupt(tree + QStringLiteral("bad.tzb"));
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
        corrupt.write("not a data file\n");
        corrupt.close();
        QFile other(tree + QStringLiteral("notes.txt"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
        ASSERT_TRUE(test::DataFileBuilder(31).WriteTo(tree + QStringLiteral("sub/c.tzb")));
        // A link back up the tree is never entered.
        ASSERT_TRUE(QFile::link(tree, tree + QStringLiteral("sub/loop")));
    }

    test::ScopedTextTables texts;
    QTemporaryDir dir;
    QString tree;
    QString target;
};

} // namespace

// With and without sub-folders: the header, 16 fields per readable file and
// two for the corrupt one, quotes and commas intact, formulas neutralised,
// numbers with the user's separator; the closing message counts every file
// and the finished file opens.
TEST_F(ImportCatalogue, CsvReadsBackFieldForField)
{
    test::ScopedLocale german(QLocale::German, QLocale::Germany);
    const struct {
        bool subFolders;
        qint32 count;
        QString ending;
    } cases[] = {
        {true, 3, QStringLiteral("Total files Catalogued: 3   (Including Sub Folders)")},
        {false, 2, QStringLiteral("Total files Catalogued: 2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subFolders ? "with sub-folders" : "this folder only");
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Catalogueing finished for the following folder:"), vbOK);
        auto desktop = std::make_shared<test::DesktopResponder>();
        desktop->ExpectOpen(target);
        SetDesktopService(desktop);
        QStringList statuses;
        clsImportCatalogue catalogue(std::make_shared<clsDataFileList>());
        catalogue.SetStatusSink([&](const QString& text) { statuses << text; });
        EXPECT_TRUE(catalogue.CatalogueFolder(target, tree, c.subFolders));
        test::InstallStrictResponders();

        EXPECT_EQ(catalogue.Count(), c.count);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        const QString message = boxes->ShownBoxes().first().prompt;
        EXPECT_EQ(boxes->ShownBoxes().first().style, vbInformation);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Catalogueing finished for the following folder:\r\n\r\n   ")
                                       + tree + QStringLiteral("\r\n\r\n")));
        EXPECT_TRUE(message.endsWith(c.ending)) << message.toStdString();
        EXPECT_EQ(desktop->Opened, QStringList{target});
        EXPECT_EQ(statuses.first(), tree + QStringLiteral(" (Adding 2 files)"));

        const QByteArray bytes = ReadAll(target);
        // UTF-8 with its byte-order mark, so that spreadsheet programs read the umlauts.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "File")) << bytes.left(8).toHex().toStdString();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count("\r\n"), c.count + 1);
        const QList<QStringList> records = ReadCsv(bytes);
        ASSERT_EQ(records.size(), c.count + 1);
        EXPECT_EQ(records[0].join(u','), clsImportCatalogue::HeaderLine());
        EXPECT_EQ(records[0].size(), 16);
        QHash<QString, QStringList> byPath;
        for (qsizetype i = 1; i < records.size(); ++i)
            byPath.insert(records[i].value(0), records[i]);
        const QStringList a = byPath.value(tree + QStringLiteral("a.tzb"));
        ASSERT_EQ(a.size(), 16);
        EXPECT_EQ(a[6], QStringLiteral("He said \"fine\", ok"));
        EXPECT_EQ(a[7], QStringLiteral("'=1+1"));
        EXPECT_TRUE(a[2].startsWith(QStringLiteral("TZ")));
        EXPECT_EQ(a[9], QStringLiteral("48,5"));
        EXPECT_EQ(a[12], QStringLiteral("12,25"));
        EXPECT_EQ(a[14], QStringLiteral("True"));
        EXPECT_EQ(a[15], QStringLiteral("False"));
        const QStringList bad = byPath.value(tree + QStringLiteral("bad.tzb"));
        ASSERT_EQ(bad.size(), 2);
        EXPECT_TRUE(bad[1].startsWith(QStringLiteral("Failed to Open: ")));
        EXPECT_GT(bad[1].size(), QStringLiteral("Failed to Open: ").size());
        EXPECT_EQ(byPath.contains(tree + QStringLiteral("sub/c.tzb")), c.subFolders);
    }
}

// Quoting of single fields: quotes doubled, the four formula characters guarded
// in text fields only.
TEST_F(ImportCatalogue, QuotesAndFormulaGuard)
{
    const struct {
        const char* value;
        bool guard;
        const char* quoted;
    } cases[] = {
        {"plain", true, "\"plain\""},          {"a\"b", true, "\"a\"\"b\""},   {"=SUM(A1)", true, "\"'=SUM(A1)\""},
        {"+1", true, "\"'+1\""},               {"-1", true, "\"'-1\""},        {"@x", true, "\"'@x\""},
        {"-1,5", false, "\"-1,5\""},           {"", true, "\"\""},             {"x=1", true, "\"x=1\""},
        {"=\"q\"", true, "\"'=\"\"q\"\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(clsImportCatalogue::QuoteField(QString::fromUtf8(c.value), c.guard), QString::fromUtf8(c.quoted));
    }
}

// A documents folder that is a regular file: the message names the path and
// nothing is written.
TEST_F(ImportCatalogue, UnopenableFileSaysSo)
{
    const QString blocked = dir.path() + QStringLiteral("/docs-file");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocked + u'/' + clsImportCatalogue::FileName();
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Unable to Open File: "), vbOK);
    clsImportCatalogue catalogue(nullptr);
    EXPECT_FALSE(catalogue.CatalogueFolder(path, tree, true));
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_EQ(boxes->ShownBoxes().first().prompt,
              QStringLiteral("Unable to Open File: ") + path + QStringLiteral("\r\n\r\n   ") + qt_error_string(ENOTDIR));
    EXPECT_EQ(ReadAll(blocked), QByteArray());
}

// A catalogue that cannot be made says why, in the words every save uses: a
// read-only file system, a read-only file, a folder the user may not write
// (both as a user who is not root, in a child process) and a disk without
// free entries. The earlier catalogue, where there is one, stays byte for byte.
TEST_F(ImportCatalogue, ACatalogueThatCannotBeMadeSaysWhy)
{
    enum class Block { ReadOnlyFileSystem, ReadOnlyFile, FolderNotWritable, NoFreeEntries };
    constexpr uid_t kUser = 4003;
    const QString docs = dir.path() + QStringLiteral("/docs");
    const struct {
        const char* label;
        Block block;
        QString reason;
    } cases[] = {
        {"read-only file system", Block::ReadOnlyFileSystem, qt_error_string(EROFS)},
        {"read-only file", Block::ReadOnlyFile, QStringLiteral("Existing file ") + target + QStringLiteral(" is not writable")},
        {"folder without write permission", Block::FolderNotWritable, qt_error_string(EACCES)},
        {"disk without free entries", Block::NoFreeEntries, QStringLiteral("The disk is full.")},
    };
    const QByteArray previous = "FileName,previous run\r\n";
    bool available = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(target);
        const bool earlier = c.block == Block::ReadOnlyFile;
        if (earlier) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(previous), previous.size());
        }
        // The user of the permission cases may reach the folder; root may not
        // be that user (root writes anywhere).
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), c.block == Block::FolderNotWritable ? 0555 : 0755), 0);
        const bool asUser = c.block == Block::ReadOnlyFile || c.block == Block::FolderNotWritable;
        if (earlier) {
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), kUser, kUser), 0);
                ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kUser, kUser), 0);
            }
        }
        const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
            if (c.block == Block::ReadOnlyFileSystem && !test::MountFolderReadOnly(docs))
                return "unavailable";
            if (c.block == Block::NoFreeEntries && !test::MountFolderOfFewFilesOver(docs, 0))
                return "unavailable";
            if (asUser && ::geteuid() == 0 && (::setgid(kUser) != 0 || ::setuid(kUser) != 0))
                return "unavailable";
            auto boxes = std::make_shared<test::MessageBoxResponder>();
            boxes->Expect(QStringLiteral("Unable to Open File: "), vbOK);
            SetMessageBoxService(boxes);
            SetDesktopService(std::make_shared<test::DesktopResponder>());
            clsImportCatalogue catalogue(nullptr);
            const bool done = catalogue.CatalogueFolder(target, tree, true);
            QStringList prompts;
            for (const auto& box : boxes->ShownBoxes())
                prompts << box.prompt;
            QStringList names = QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            return (QString::number(done ? 1 : 0) + QChar(0x1f) + prompts.join(QChar(0x1e)) + QChar(0x1f)
                    + names.join(u','))
                .toUtf8();
        });
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 0755), 0);
        if (::geteuid() == 0)
            ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), 0, 0), 0);
        ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.signal;
        if (outcome.output == "unavailable") {
            available = false;
            continue;
        }
        const QStringList parts = QString::fromUtf8(outcome.output).split(QChar(0x1f));
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[0], QStringLiteral("0"));
        EXPECT_EQ(parts[1], QStringLiteral("Unable to Open File: ") + target + QStringLiteral("\r\n\r\n   ") + c.reason);
        EXPECT_EQ(parts[2], earlier ? clsImportCatalogue::FileName() : QString());
        if (earlier) {
            EXPECT_EQ(ReadAll(target), previous);
        }
    }
    if (!available)
        GTEST_SKIP() << "this machine cannot mount a file system or become another user for every case";
}

// A folder that cannot be listed refuses the catalogue before a line is
// written, saying which folder and why in the words of the program's other
// refusals: another user's folder (mode 700), another user's sub-folder when
// sub-folders are included, no descriptor left to list the folder, and a folder
// removed meanwhile. The earlier catalogue stays byte for byte, nothing is left
// beside it and nothing opens. Another user's folder is read by that user in a
// child process (root reads every folder).
TEST_F(ImportCatalogue, AFolderThatCannotBeListedRefusesTheCatalogue)
{
    enum class Cause { OtherUsersFolder, OtherUsersSubFolder, NoDescriptor, Removed };
    constexpr uid_t kUser = 4003;
    const QString docs = dir.path() + QStringLiteral("/docs");
    const QString removed = dir.path() + QStringLiteral("/removed/");
    // A listing is not a save: no descriptor left says so in words of its own.
    const QString tooMany = QStringLiteral("Too many files are open: the program cannot open the folder it must list. "
                                           "Restart the program, then try again.");
    const struct {
        const char* label;
        Cause cause;
        QString folder;
        bool subFolders;
        qint32 error;
        QString reason;
        QString unreadable;
    } cases[] = {
        {"another user's folder", Cause::OtherUsersFolder, tree, false, EACCES, qt_error_string(EACCES), tree},
        {"another user's sub-folder, sub-folders included", Cause::OtherUsersSubFolder, tree, true, EACCES,
         qt_error_string(EACCES), tree + QStringLiteral("sub/")},
        {"no descriptor left", Cause::NoDescriptor, tree, true, EMFILE, tooMany, tree},
        {"a folder removed meanwhile", Cause::Removed, removed, true, ENOENT, qt_error_string(ENOENT), removed},
    };
    const QByteArray previous = "\xEF\xBB\xBF" "FileName,previous run\r\n\"x\",\"y\"\r\n";
    bool available = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(test::WriteFileBytes(target, previous));
        const bool otherUser = c.cause == Cause::OtherUsersFolder || c.cause == Cause::OtherUsersSubFolder;
        const QString locked = c.cause == Cause::OtherUsersSubFolder ? tree + QStringLiteral("sub") : tree;
        // The other user may reach the catalogue's folder and write the
        // catalogue, not read the locked folder.
        if (otherUser) {
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), ::geteuid() == 0 ? 0700 : 0), 0);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), kUser, kUser), 0);
                ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kUser, kUser), 0);
            }
        }
        if (c.cause == Cause::Removed) {
            ASSERT_TRUE(QDir().mkpath(removed));
            ASSERT_TRUE(QDir(removed).removeRecursively());
        }
        const auto run = [&]() -> QByteArray {
            auto boxes = std::make_shared<test::MessageBoxResponder>();
            boxes->Expect(QStringLiteral("Error in 'CatalogueFolder':"), vbOK);
            SetMessageBoxService(boxes);
            auto desktop = std::make_shared<test::DesktopResponder>();
            SetDesktopService(desktop);
            clsImportCatalogue catalogue(std::make_shared<clsDataFileList>());
            bool done = false;
            {
                std::unique_ptr<test::ScopedFreeDescriptors> limit;
                if (c.cause == Cause::NoDescriptor) {
                    // One for the catalogue's working copy, none for the listing.
                    limit = std::make_unique<test::ScopedFreeDescriptors>(1);
                    if (!limit->Valid())
                        return "unavailable";
                }
                done = catalogue.CatalogueFolder(target, c.folder, c.subFolders);
            }
            QStringList prompts;
            for (const auto& box : boxes->ShownBoxes())
                prompts << box.prompt;
            const QStringList names =
                QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            test::InstallStrictResponders();
            return (QString::number(done ? 1 : 0) + QChar(0x1f) + prompts.join(QChar(0x1e)) + QChar(0x1f)
                    + names.join(u',') + QChar(0x1f) + QString::number(desktop->Opened.size()))
                .toUtf8();
        };
        QByteArray output;
        if (otherUser && ::geteuid() == 0) {
            const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
                if (::setgid(kUser) != 0 || ::setuid(kUser) != 0)
                    return "unavailable";
                return run();
            });
            ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.signal;
            output = outcome.output;
        } else {
            output = run();
        }
        if (otherUser) {
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), 0, 0), 0);
                ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 0, 0), 0);
            }
        }
        if (output == "unavailable") {
            available = false;
            continue;
        }
        const QStringList parts = QString::fromUtf8(output).split(QChar(0x1f));
        ASSERT_EQ(parts.size(), 4);
        EXPECT_EQ(parts[0], QStringLiteral("0"));
        EXPECT_EQ(parts[1].toStdString(),
                  (QStringLiteral("Error in 'CatalogueFolder':\r\n\r\n   ") + QString::number(c.error)
                   + QStringLiteral(" - ") + c.reason + QStringLiteral("\r\n\r\n   The folder ") + c.unreadable
                   + QStringLiteral(" cannot be read, so the catalogue was not written."))
                      .toStdString());
        EXPECT_EQ(parts[2], clsImportCatalogue::FileName());
        EXPECT_EQ(parts[3], QStringLiteral("0"));
        EXPECT_EQ(ReadAll(target), previous);
    }
    if (!available)
        GTEST_SKIP() << "this machine cannot become another user or limit the open files for every case";
}

// A run cut off by a file-size limit (in a child process): the error message
// with the save's number and reason, no closing message, no opened file, and
// the previous catalogue byte for byte with nothing left beside it.
TEST_F(ImportCatalogue, FailedRunKeepsThePreviousCatalogue)
{
    const QByteArray previous = "FileName,previous run\r\n\"x\"\r\n";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(previous), previous.size());
    }
    const test::ChildOutcome outcome = test::RunInChild([&] {
        auto boxes = std::make_shared<test::MessageBoxResponder>();
        boxes->Expect(QStringLiteral("Error in 'CatalogueFolder':"), vbOK);
        SetMessageBoxService(boxes);
        SetDesktopService(std::make_shared<test::DesktopResponder>());
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 400; // the header and one line fit, the next does not
        setrlimit(RLIMIT_FSIZE, &limit);
        clsImportCatalogue catalogue(nullptr);
        const bool done = catalogue.CatalogueFolder(target, tree, true);
        QStringList prompts;
        for (const auto& box : boxes->ShownBoxes())
            prompts << box.prompt;
        return (QString::number(done ? 1 : 0) + QChar(0x1f) + prompts.join(QChar(0x1e))).toUtf8();
    });
    ASSERT_TRUE(outcome.exited);
    const QStringList parts = QString::fromUtf8(outcome.output).split(QChar(0x1f));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("0"));
    EXPECT_EQ(parts[1], QStringLiteral("Error in 'CatalogueFolder':\r\n\r\n   27 - ")
                            + QStringLiteral("The file would exceed the file-size limit."));
    EXPECT_EQ(ReadAll(target), previous);
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/docs")).entryList(QDir::Files | QDir::Hidden),
              QStringList{clsImportCatalogue::FileName()});
}

// A run sweeps the copies that runs killed at their rename left beside the
// catalogue; names the user chose beside it stay byte for byte.
TEST_F(ImportCatalogue, ARunSweepsWhatKilledRunsLeftBesideItsFile)
{
    test::SaveLeftovers leftovers;
    ASSERT_TRUE(leftovers.Plant(target));
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Catalogueing finished for the following folder:"), vbOK);
    auto desktop = std::make_shared<test::DesktopResponder>();
    desktop->ExpectOpen(target);
    SetDesktopService(desktop);
    clsImportCatalogue catalogue(std::make_shared<clsDataFileList>());
    EXPECT_TRUE(catalogue.CatalogueFolder(target, tree, false));
    test::InstallStrictResponders();
    leftovers.ExpectKeptAndSwept();
    EXPECT_TRUE(ReadAll(target).startsWith("\xEF\xBB\xBF"));
}

namespace {

qint32 DescriptorsHeld()
{
    return static_cast<qint32>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Fails the read of one folder's entries once so many were read from it.
QString gFaultFolder;
int ReadFaultAfterThree(const QString& folder, qint64 entriesRead)
{
    return folder == gFaultFolder && entriesRead >= 3 ? EIO : 0;
}

} // namespace

// A folder that changes while it is listed is never taken for an empty or a
// complete one. A read of its entries that fails partway (8 files, failing after
// 3 entries) refuses the catalogue with the folder and the cause. With a second
// thread moving the folder away and back throughout, each of 100 runs either
// catalogues all 8 files or is refused; a refused run keeps the earlier
// catalogue byte for byte, and no run leaves anything beside it, opens a refused
// file or keeps a descriptor.
TEST_F(ImportCatalogue, AFolderThatChangesWhileListedIsNeverTakenForEmpty)
{
    const QString moving = dir.path() + QStringLiteral("/moving/");
    const QString away = dir.path() + QStringLiteral("/away");
    const QString docs = dir.path() + QStringLiteral("/docs");
    ASSERT_TRUE(QDir().mkpath(moving));
    for (qint32 i = 0; i < 8; ++i)
        ASSERT_TRUE(test::DataFileBuilder(31).WriteTo(moving + QStringLiteral("f%1.tzb").arg(i)));
    const QByteArray previous = "\xEF\xBB\xBF" "FileName,previous run\r\n\"x\",\"y\"\r\n";
    const qint32 descriptors = DescriptorsHeld();
    const auto leftBeside = [&]() {
        return QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };

    {
        SCOPED_TRACE("a read that fails partway");
        ASSERT_TRUE(test::WriteFileBytes(target, previous));
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Error in 'CatalogueFolder':"), vbOK);
        auto desktop = std::make_shared<test::DesktopResponder>();
        SetDesktopService(desktop);
        gFaultFolder = moving;
        clsFileFolder::SetReadFaultHook(&ReadFaultAfterThree);
        clsImportCatalogue catalogue(std::make_shared<clsDataFileList>());
        const bool done = catalogue.CatalogueFolder(target, moving, false);
        clsFileFolder::SetReadFaultHook(nullptr);
        EXPECT_FALSE(done);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes()[0].prompt.toStdString(),
                  (QStringLiteral("Error in 'CatalogueFolder':\r\n\r\n   ") + QString::number(EIO)
                   + QStringLiteral(" - ") + WriteErrorText(EIO) + QStringLiteral("\r\n\r\n   The folder ") + moving
                   + QStringLiteral(" cannot be read, so the catalogue was not written."))
                      .toStdString());
        EXPECT_EQ(ReadAll(target), previous);
        EXPECT_EQ(leftBeside(), QStringList{clsImportCatalogue::FileName()});
        EXPECT_TRUE(desktop->Opened.isEmpty());
        test::InstallStrictResponders();
    }

    const QByteArray from = QFile::encodeName(moving.chopped(1));
    const QByteArray to = QFile::encodeName(away);
    std::atomic<bool> stop{false};
    std::thread mover([&]() {
        while (!stop.load()) {
            if (::rename(from.constData(), to.constData()) == 0)
                ::rename(to.constData(), from.constData());
        }
    });
    qint32 whole = 0;
    qint32 refused = 0;
    for (qint32 run = 0; run < 100; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(test::WriteFileBytes(target, previous));
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Catalogueing finished for the following folder:"), vbOK);
        boxes->Expect(QStringLiteral("Error in 'CatalogueFolder':"), vbOK);
        auto desktop = std::make_shared<test::DesktopResponder>();
        desktop->ExpectOpen(target);
        SetDesktopService(desktop);
        clsImportCatalogue catalogue(std::make_shared<clsDataFileList>());
        const bool done = catalogue.CatalogueFolder(target, moving, false);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        const QString prompt = boxes->ShownBoxes()[0].prompt;
        if (done) {
            ++whole;
            EXPECT_TRUE(prompt.endsWith(QStringLiteral("Total files Catalogued: 8"))) << prompt.toStdString();
            // The header and a line for each file, read or not (the folder may
            // be away as its files are read).
            EXPECT_EQ(ReadAll(target).count("\r\n"), 9);
            EXPECT_EQ(desktop->Opened.size(), 1);
        } else {
            ++refused;
            EXPECT_EQ(prompt.toStdString(),
                      (QStringLiteral("Error in 'CatalogueFolder':\r\n\r\n   ") + QString::number(ENOENT)
                       + QStringLiteral(" - ") + WriteErrorText(ENOENT) + QStringLiteral("\r\n\r\n   The folder ")
                       + moving + QStringLiteral(" cannot be read, so the catalogue was not written."))
                          .toStdString());
            EXPECT_EQ(ReadAll(target), previous);
            EXPECT_TRUE(desktop->Opened.isEmpty());
        }
        EXPECT_EQ(leftBeside(), QStringList{clsImportCatalogue::FileName()});
        test::InstallStrictResponders();
    }
    stop = true;
    mover.join();
    if (!QFileInfo::exists(moving))
        ASSERT_EQ(::rename(to.constData(), from.constData()), 0);
    EXPECT_EQ(DescriptorsHeld(), descriptors);
    std::printf("moved folder: %d catalogues whole, %d refused\n", whole, refused);
}

// Data files and sub-folders whose names are not valid text are never left out
// without a word: the closing message counts the files in every folder
// catalogued and, with sub-folders, the folders left out with what they hold.
TEST_F(ImportCatalogue, NamesThatAreNotTextAreCountedInTheClosingMessage)
{
    const QByteArray native = QFile::encodeName(tree);
    const test::RemovedByBytes cleanA(native + "M\xfcller.tzb"), cleanB(native + "Pr\xfc" "fung.TZB"),
        cleanC(native + "sub/x\xff.tzb"), cleanD(native + "Ordner\xe9"), cleanE(native + "notiz\xe4.txt");
    for (const QByteArray& name : {QByteArray("M\xfcller.tzb"), QByteArray("Pr\xfc" "fung.TZB"),
                                   QByteArray("sub/x\xff.tzb"), QByteArray("notiz\xe4.txt")}) {
        ASSERT_TRUE(test::DataFileBuilder(31).WriteTo(tree + QStringLiteral("made.tzb")));
        ASSERT_EQ(::rename((native + "made.tzb").constData(), (native + name).constData()), 0);
    }
    ASSERT_EQ(::mkdir((native + "Ordner\xe9").constData(), 0755), 0);
    ASSERT_TRUE(test::DataFileBuilder(31).WriteTo(tree + QStringLiteral("made.tzb")));
    ASSERT_EQ(::rename((native + "made.tzb").constData(), (native + "Ordner\xe9/inside.tzb").constData()), 0);
    const struct {
        bool subFolders;
        QString ending;
    } cases[] = {
        {false, QStringLiteral("Total files Catalogued: 2\r\n\r\nData files left out because their names are not "
                               "valid text (UTF-8): 2. Rename them to catalogue them.")},
        {true, QStringLiteral("Total files Catalogued: 3   (Including Sub Folders)\r\n\r\nData files left out because "
                              "their names are not valid text (UTF-8): 3. Rename them to catalogue them.\r\n\r\n"
                              "Folders left out, with everything in them, because their names are not valid text "
                              "(UTF-8): 1. Rename them to catalogue their files.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subFolders ? "with sub-folders" : "this folder only");
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Catalogueing finished for the following folder:"), vbOK);
        auto desktop = std::make_shared<test::DesktopResponder>();
        desktop->ExpectOpen(target);
        SetDesktopService(desktop);
        clsImportCatalogue catalogue(std::make_shared<clsDataFileList>());
        EXPECT_TRUE(catalogue.CatalogueFolder(target, tree, c.subFolders));
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_TRUE(boxes->ShownBoxes()[0].prompt.endsWith(c.ending)) << boxes->ShownBoxes()[0].prompt.toStdString();
        test::InstallStrictResponders();
    }
}

// A file whose valid UTF-8 name starts with U+FEFF is catalogued like any
// other: counted, read (its fields, not a failure) and named in full.
TEST_F(ImportCatalogue, ANameStartingWithFeffIsCatalogued)
{
    const QString named = tree + QChar(0xFEFF) + QStringLiteral("Probe.tzb");
    test::DataFileBuilder builder(31);
    builder.header().Material = QStringLiteral("Quarz");
    ASSERT_TRUE(builder.WriteTo(named));
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Catalogueing finished for the following folder:"), vbOK);
    auto desktop = std::make_shared<test::DesktopResponder>();
    desktop->ExpectOpen(target);
    SetDesktopService(desktop);
    clsImportCatalogue catalogue(std::make_shared<clsDataFileList>());
    EXPECT_TRUE(catalogue.CatalogueFolder(target, tree, false));
    test::InstallStrictResponders();
    EXPECT_EQ(catalogue.Count(), 3);
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_TRUE(boxes->ShownBoxes()[0].prompt.endsWith(QStringLiteral("Total files Catalogued: 3")))
        << boxes->ShownBoxes()[0].prompt.toStdString();
    QHash<QString, QStringList> byPath;
    const QList<QStringList> records = ReadCsv(ReadAll(target));
    for (qsizetype i = 1; i < records.size(); ++i)
        byPath.insert(records[i].value(0), records[i]);
    const QStringList row = byPath.value(named);
    ASSERT_EQ(row.size(), 16) << QStringList(byPath.keys()).join(u'|').toStdString();
    EXPECT_EQ(row[6], QStringLiteral("Quarz"));
}
