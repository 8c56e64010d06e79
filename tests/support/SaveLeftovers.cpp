/*
 * Plants files beside a target path before the program saves it, then checks them afterwards.
 * Plant writes files the user named like copies of the target, plus look-alikes of the program's
 * naming, and the stale working copies of that naming. It ages each one an hour through AgeFile
 * and records each path, with the exact bytes for kept files. ExpectKeptAndSwept then reads that
 * record back, so it is only meaningful after Plant and the save have run.
 */
#include "support/SaveLeftovers.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace sorvala::test {

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // False when the file cannot be opened or the write comes up short; Truncate makes a rerun
    // replace what an earlier run left.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

bool SaveLeftovers::Plant(const QString& targetPath)
{
    const QFileInfo target(targetPath);
    // absolutePath gives the folder even when the target itself does not exist yet.
    const QString folder = target.absolutePath() + u'/';
    const QString name = target.fileName();
    // Names users gave their own copies, copies of the old naming, and hidden
    // look-alikes of the program's naming that are not it.
    const char* const userSuffixes[] = {".old001", ".bak123", ".v2copy", ".draft2", ".final1",
                                        ".backup", ".ABC123", ".Zq9xYw", ".AbCdEf", ".000000"};
    QStringList kept;
    for (const char* suffix : userSuffixes)
        kept << name + QLatin1String(suffix);
    // Each look-alike differs from the swept pattern in one point: a non-hex tag, a missing
    // ".part", or a missing leading dot.
    kept << u'.' + name + QStringLiteral(".sorvala-notes.part")
         << u'.' + name + QStringLiteral(".sorvala-0123456789abcdef")
         << name + QStringLiteral(".sorvala-0123456789abcdef.part");
    for (const QString& keptName : kept) {
        const QString path = folder + keptName;
        // Every kept file gets content naming itself, so a file renamed over another still fails
        // the byte comparison.
        const QByteArray bytes = "the user's own " + keptName.toUtf8() + '\n';
        // Stops at the first failure; files already planted stay on disk and stay recorded.
        if (!writeFile(path, bytes) || !AgeFile(path, 3600))
            return false;
        m_Kept.emplace_back(path, bytes);
    }
    // The first digits match the kept look-alikes, so only the leading dot and ".part" together
    // decide which files are swept.
    for (const char* digits : {"0123456789abcdef", "00f1e2d3c4b5a697"}) {
        const QString path = folder + u'.' + name + QStringLiteral(".sorvala-") + QLatin1String(digits)
                             + QStringLiteral(".part");
        if (!writeFile(path, "a killed save's copy") || !AgeFile(path, 3600))
            return false;
        m_Swept << path;
    }
    return true;
}

void SaveLeftovers::ExpectKeptAndSwept() const
{
    for (const auto& [path, bytes] : m_Kept) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        // ASSERT returns from the method, so the files after a missing one go unchecked.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a file the user named was removed";
        EXPECT_EQ(file.readAll(), bytes);
    }
    for (const QString& path : m_Swept) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(QFileInfo::exists(path)) << "a stale copy of the program's was left";
    }
}

QStringList SaveLeftovers::SweptPaths() const
{
    return m_Swept;
}

} // namespace sorvala::test
