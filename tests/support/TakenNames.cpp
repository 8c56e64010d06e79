/*
 * Puts something at a file's name between the program's choice of that name and its writing, then
 * checks that the thing survives unchanged. TakenName::Take builds the occupant for its Taker
 * case, and ExpectKept checks it by the same case. TakeNameMeanwhile puts a lambda into one of
 * modFiles' name hooks in its constructor and empties that same hook in its destructor, so each
 * instance takes at most one name and must outlive the save under test.
 */
#include "support/TakenNames.h"
#include "support/TestEnvironment.h"

#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

namespace sorvala::test {

void TakenName::Take(const QString& path, const std::function<void(const QString&)>& saveAnother)
{
    switch (m_Taker) {
    case Taker::Save:
        if (saveAnother) {
            saveAnother(path);
        } else {
            // Only a save made here has known bytes, so ExpectKept compares contents just in this
            // case; a save made through saveAnother is only checked to be a plain file.
            m_OwnSave = true;
            clsSaveFile other(path);
            other.SetNoReplace(true);
            // ASSERT_TRUE in a void function returns from Take at once, so the later steps of a
            // failed case never run.
            ASSERT_TRUE(other.Open()) << other.ErrorText().toStdString();
            ASSERT_TRUE(other.Write(QByteArray("the other save")));
            ASSERT_TRUE(other.Commit()) << other.ErrorText().toStdString();
        }
        ASSERT_TRUE(QFileInfo(path).isFile());
        break;
    case Taker::File:
        ASSERT_TRUE(test::WriteFileBytes(path, "a user's file"));
        break;
    case Taker::Folder:
        ASSERT_TRUE(QDir().mkdir(path));
        break;
    case Taker::ForeignLink:
        ASSERT_TRUE(test::WriteFileBytes(m_Elsewhere, "another user's file"));
        // As root the target goes to uid and gid 4242, so the link really points at another
        // owner's file; otherwise it stays the test user's.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(m_Elsewhere).constData(), 4242, 4242), 0);
        }
        ASSERT_TRUE(QFile::link(m_Elsewhere, path));
        break;
    case Taker::DanglingLink:
        ASSERT_TRUE(QFile::link(m_Elsewhere + QStringLiteral(".missing"), path));
        break;
    }
}

void TakenName::ExpectKept(const QString& path) const
{
    const QFileInfo info(path);
    switch (m_Taker) {
    case Taker::Save:
        EXPECT_TRUE(info.isFile() && !info.isSymLink());
        if (m_OwnSave) {
            EXPECT_EQ(test::ReadFileBytes(path), QByteArray("the other save"));
        }
        break;
    case Taker::File:
        EXPECT_EQ(test::ReadFileBytes(path), QByteArray("a user's file"));
        break;
    case Taker::Folder:
        EXPECT_TRUE(info.isDir() && !info.isSymLink());
        EXPECT_TRUE(QDir(path).isEmpty());
        break;
    case Taker::ForeignLink:
        EXPECT_TRUE(info.isSymLink());
        EXPECT_EQ(info.symLinkTarget(), m_Elsewhere);
        EXPECT_EQ(test::ReadFileBytes(m_Elsewhere), QByteArray("another user's file"));
        break;
    case Taker::DanglingLink:
        EXPECT_TRUE(info.isSymLink());
        EXPECT_FALSE(QFileInfo::exists(m_Elsewhere + QStringLiteral(".missing")));
        break;
    }
}

TakeNameMeanwhile::TakeNameMeanwhile(TakenName& taker, std::function<bool(const QString&)> wanted,
                                     std::function<void(const QString&)> saveAnother, TakenAt at)
    : m_At(at)
{
    // taker is captured by reference and must outlive this object. Once m_Taken is set, every
    // later call returns at once, so a retry by the program under another name goes on untouched.
    auto take = [this, &taker, wanted, saveAnother](const QString& path) {
        if (!m_Taken.isEmpty() || (wanted && !wanted(path)))
            return;
        m_Taken = path;
        taker.Take(path, saveAnother);
    };
    if (m_At == TakenAt::Check)
        SetBeforeCheckingNameHook(std::move(take));
    else
        SetBeforeTakingNameHook(std::move(take));
}

// Empties the same hook the constructor filled, as m_At chose it.
TakeNameMeanwhile::~TakeNameMeanwhile()
{
    if (m_At == TakenAt::Check)
        SetBeforeCheckingNameHook({});
    else
        SetBeforeTakingNameHook({});
}

} // namespace sorvala::test
