/*
 * Tests two update-download helpers. IsExistingFile is checked against a temporary tree holding a
 * file, a hidden file, folders and wildcard patterns. GetUniqueUpdateDownloadPath is checked in
 * the real download folder, where planted leftovers must be swept and a running download's part
 * file must stay. The second test lists the folder first and afterwards deletes only files that
 * were not there before.
 */
#include "tools/modUpdate_HTTP.h"

#include "foundation/modFiles.h"
#include "support/SaveLeftovers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
bool touchFile(const QString& path)
{
    QFile file(path);
    // Reports success only if the file opened and its single byte was written.
    return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1;
}
} // namespace

// Names of files, folders, blanks and patterns; folders never count and hidden
// files match no pattern.
TEST(modUpdate_HTTP, IsExistingFileTellsFilesFromFoldersAndPatterns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(touchFile(root + QStringLiteral("/data.tzb")));
    ASSERT_TRUE(touchFile(root + QStringLiteral("/.hidden")));
    // A folder with a data-file name shows that the extension alone cannot make something count as
    // a file.
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("folder.tzb")));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));
    // This file is the only match for the d?n.tzb pattern.
    ASSERT_TRUE(touchFile(root + QStringLiteral("/sub/don.tzb")));

    struct Case {
        const char* label;
        QString name;
        bool exists;
    };
    // The backslash case fails although data.tzb exists, while surrounding spaces and a tab are
    // trimmed. .hidden is found by its literal name but not by .h*.
    const Case cases[] = {
        {"empty", QString(), false},
        {"a blank", QStringLiteral(" "), false},
        {"a path ending in a slash", root + QStringLiteral("/sub/"), false},
        {"a path ending in a backslash", root + QStringLiteral("/data.tzb\\"), false},
        {"a folder", root + QStringLiteral("/sub"), false},
        {"a folder named like a data file", root + QStringLiteral("/folder.tzb"), false},
        {"a file", root + QStringLiteral("/data.tzb"), true},
        {"a file with blanks round it", QStringLiteral("  ") + root + QStringLiteral("/data.tzb \t"), true},
        {"a missing file", root + QStringLiteral("/gone.tzb"), false},
        {"a literal hidden file", root + QStringLiteral("/.hidden"), true},
        {"a star pattern that matches", root + QStringLiteral("/da*.tzb"), true},
        {"a question-mark pattern that matches", root + QStringLiteral("/sub/d?n.tzb"), true},
        {"a pattern that matches only a hidden file", root + QStringLiteral("/.h*"), false},
        {"a pattern that matches only a folder", root + QStringLiteral("/fold*"), false},
        {"a pattern that matches nothing", root + QStringLiteral("/x*.tzb"), false},
        {"a pattern is case-sensitive", root + QStringLiteral("/DA*.tzb"), false},
        {"a pattern in a missing folder", root + QStringLiteral("/none/*.tzb"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(IsExistingFile(c.name), c.exists);
    }
}

// Every download takes its path here: what downloads killed at their rename
// left in the download folder goes first, whatever file they were for; names
// the user chose there and a running download's copy stay.
TEST(modUpdate_HTTP, ADownloadSweepsWhatKilledDownloadsLeftInTheFolder)
{
    // This is the real folder, not a temporary one, so its contents are listed before anything is
    // planted and cleaned up at the end.
    const QString folder = UpdateDownloadFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    test::SaveLeftovers leftovers;
    ASSERT_TRUE(leftovers.Plant(folder + QStringLiteral("/SVv4.ver")));
    ASSERT_TRUE(leftovers.Plant(folder + QStringLiteral("/Setup Sorvala.exe")));
    // Created directly rather than planted, so the check below must still find it after the sweep.
    const QString running = folder + QStringLiteral("/.notes.html.sorvala-00000000000000aa.part");
    ASSERT_TRUE(touchFile(running));
    const QString path = GetUniqueUpdateDownloadPath(QStringLiteral("Setup Sorvala.exe"));
    // The expected path is the same as the planted copy's, which the sweep has removed by the time
    // the name is chosen.
    EXPECT_EQ(path, folder + QStringLiteral("/Setup Sorvala.exe"));
    leftovers.ExpectKeptAndSwept();
    EXPECT_TRUE(QFile::exists(running));
    // Removes everything the test added, including the part file, so later runs see the folder as
    // it was.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!before.contains(name))
            QFile::remove(folder + u'/' + name);
}
