/*
 * Tests the path, file, number-to-text and text-splitting helpers. Most number tests repeat every
 * case under each locale in kLocales. Inside a ScopedLocale, InLocale rewrites the expected text
 * with that locale's decimal point. The file tests work inside a QTemporaryDir. Message boxes are
 * caught by a ScopedMessageBoxResponder, which records each box and answers the ones queued with
 * Expect. The units style and the language texts are set inside each test and reset or scoped
 * there, so tests do not leak state into each other.
 */
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modGroupedDigits.h"
#include "foundation/modUnitsOptions.h"
#include "support/PipeAtOpen.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sorvala;

namespace {

using test::ScopedLocale;

using test::InLocale;
using test::kLocales;
using test::LocaleRun;

// In gtest an ASSERT in a void helper returns only from the helper. The calling test goes on with
// the file unwritten and fails on its later checks.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The QFile closes and flushes when it goes out of scope at the end of the helper.
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// ---------------------------------------------------------------------------
// Paths

TEST(PathHelpers, CutAndJoinPaths)
{
    // The name only labels the trace. f is the helper under test, called with the input and
    // compared with the expected text.
    struct Case {
        const char* function;
        QString (*f)(const QString&);
        const char* input;
        const char* expected;
    };
    // The cases mix Windows and Linux separators. A trailing separator of either kind is kept, one
    // trailing separator is removed at a time, blanks around a path are trimmed before its parent
    // is taken, and an extension is cut only at the last dot of the file name, never in a folder
    // name.
    const Case cases[] = {
        {"AddBackslash", AddBackslash, "C", ""},
        {"AddBackslash", AddBackslash, "", ""},
        {"AddBackslash", AddBackslash, "C:", "C:/"},
        {"AddBackslash", AddBackslash, "C:\\data\\", "C:\\data\\"},
        {"AddBackslash", AddBackslash, "/", "/"},
        {"AddBackslash", AddBackslash, "/tmp", "/tmp/"},
        {"AddBackslash", AddBackslash, "/tmp/", "/tmp/"},
        {"RemoveBackslash", RemoveBackslash, "C:\\", "C:"},
        {"RemoveBackslash", RemoveBackslash, "\\", ""},
        {"RemoveBackslash", RemoveBackslash, "/", ""},
        {"RemoveBackslash", RemoveBackslash, "a\\\\", "a\\"},
        {"RemoveBackslash", RemoveBackslash, "/tmp//", "/tmp/"},
        {"RemoveBackslash", RemoveBackslash, "/tmp", "/tmp"},
        {"GetParentFolder", GetParentFolder, "C:\\a\\b", "C:\\a\\"},
        {"GetParentFolder", GetParentFolder, "C:\\a\\b\\", "C:\\a\\"},
        {"GetParentFolder", GetParentFolder, "C:\\", "C:\\"},
        {"GetParentFolder", GetParentFolder, "C:", "C:/"},
        {"GetParentFolder", GetParentFolder, "ab", ""},
        {"GetParentFolder", GetParentFolder, "   ", ""},
        {"GetParentFolder", GetParentFolder, "/a/b", "/a/"},
        {"GetParentFolder", GetParentFolder, " /a/b/ ", "/a/"},
        {"GetParentFolder", GetParentFolder, "/a", "/"},
        {"GetParentFolder", GetParentFolder, "/", "/"},
        {"GetParentFolder", GetParentFolder, "/data/a:b", "/data/"}, // ":" is no drive on Linux
        {"GetParentFolder", GetParentFolder, "/data\\sub/x", "/data\\sub/"},
        {"GetFileName", GetFileName, "C:\\dir\\", ""},
        {"GetFileName", GetFileName, "file.txt", "file.txt"},
        {"GetFileName", GetFileName, "C:file.txt", "C:file.txt"},
        {"GetFileName", GetFileName, "/home/u/run 1.tzb", "run 1.tzb"},
        {"GetFileName", GetFileName, "C:\\a/b\\c.txt", "c.txt"},
        {"GetFileNameNoExt", GetFileNameNoExt, "archive.tar.gz", "archive.tar"},
        {"GetFileNameNoExt", GetFileNameNoExt, ".profile", ""},
        {"GetFileNameNoExt", GetFileNameNoExt, "name.", "name"},
        {"GetFileNameNoExt", GetFileNameNoExt, "README", "README"},
        {"GetFileNameNoExt", GetFileNameNoExt, "/a.b/c", "c"},
        {"GetFileNameNoExt", GetFileNameNoExt, "C:\\x.y\\Run.SV4", "Run"},
        {"GetFolderPath", GetFolderPath, "C:\\dir\\file.txt", "C:\\dir\\"},
        {"GetFolderPath", GetFolderPath, "file.txt", ""},
        {"GetFolderPath", GetFolderPath, "/home/u/f", "/home/u/"},
    };
    for (const Case& c : cases) {
        // The trace shows the call as written, e.g. GetFileName("file.txt").
        SCOPED_TRACE(std::string(c.function) + "(\"" + c.input + "\")");
        // Comparing as std::string makes gtest print both texts when they differ.
        EXPECT_EQ(c.f(QString::fromUtf8(c.input)).toStdString(), std::string(c.expected));
    }
}

TEST(PathHelpers, CreateFolderPathMakesTheWholeChain)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QString path = tmp.path() + QStringLiteral("/new1/new2");

    QString asked = path;
    // With false nothing is made and the result is false. The argument is still rewritten with a
    // trailing '/'.
    EXPECT_FALSE(CreateFolderPath(asked, false));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/new1")));
    EXPECT_EQ(asked, path + u'/');

    // With true both missing levels are made in one call.
    EXPECT_TRUE(CreateFolderPath(path, true));
    EXPECT_EQ(path, tmp.path() + QStringLiteral("/new1/new2/"));
    EXPECT_TRUE(FolderExists(path));
    // A folder that already exists counts as success even with false.
    EXPECT_TRUE(CreateFolderPath(path, false)); // exists now

    // Windows separators are turned into ours.
    QString windows = tmp.path() + QStringLiteral("\\w1\\w2");
    // The backslashes are rewritten to '/' in the argument as well as on disk.
    EXPECT_TRUE(CreateFolderPath(windows, true));
    EXPECT_EQ(windows, tmp.path() + QStringLiteral("/w1/w2/"));
    EXPECT_TRUE(FolderExists(tmp.path() + QStringLiteral("/w1/w2")));
}

TEST(PathHelpers, CreateFolderPathRefusesWhatCannotBeMade)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The current folder comes back before the temporary one goes, also when an
    // assertion ends the test early.
    struct CurrentFolderBack {
        QString saved = QDir::currentPath();
        ~CurrentFolderBack() { QDir::setCurrent(saved); }
    } currentFolderBack;
    // With the temporary folder current, any folder a call made relative to it would show up in
    // the check below.
    QDir::setCurrent(tmp.path());

    QString one = QStringLiteral("x");
    // A bare name is refused, and the argument comes back empty.
    EXPECT_FALSE(CreateFolderPath(one, true));
    EXPECT_EQ(one, QString());

    // A drive letter: nothing is made, not even relative to the current folder.
    QString drive = QStringLiteral("Q:\\new1\\new2");
    EXPECT_FALSE(CreateFolderPath(drive, true));
    // The temporary folder stays empty, so no folder named after the drive was made under the
    // current one.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A relative path has no parent to start from.
    QString relative = QStringLiteral("rel1/rel2");
    EXPECT_FALSE(CreateFolderPath(relative, true));

    // A file stands where a parent folder should be.
    WriteFile(tmp.path() + QStringLiteral("/file"), "x");
    QString blocked = tmp.path() + QStringLiteral("/file/sub");
    EXPECT_FALSE(CreateFolderPath(blocked, true));
    EXPECT_TRUE(FileExists(tmp.path() + QStringLiteral("/file")));
}

TEST(PathHelpers, ExistenceAndDeletion)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.path() + QStringLiteral("/a.txt");
    WriteFile(file, "abc");

    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_TRUE(FolderExists(tmp.path()));
    EXPECT_FALSE(FileExists(tmp.path()));
    // An empty path counts as neither a file nor a folder.
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FolderExists(QString()));

    // A successful delete returns true, and the file is gone afterwards.
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(DeleteFile(file)); // never existed now
    EXPECT_TRUE(DeleteFile(tmp.path())); // a folder is no file; it stays
    EXPECT_TRUE(FolderExists(tmp.path()));
    // The file exists but cannot be removed, so this is the only false result here. It relies on a
    // Linux /proc.
    EXPECT_FALSE(DeleteFile(QStringLiteral("/proc/version"))); // cannot be removed
}

TEST(PathHelpers, CopyFileOverwrite)
{
    // The scoped tables keep the language texts loaded here from reaching other tests.
    test::ScopedTextTables textTables;
    InitLanguageStrings();
    // The boxes below are matched by their text, so the language is set before any box can be
    // shown.
    SetCurrentLanguage(9);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString source = tmp.path() + QStringLiteral("/src.txt");
    const QString destination = tmp.path() + QStringLiteral("/dst.txt");
    const QString missing = tmp.path() + QStringLiteral("/missing.txt");
    WriteFile(source, "new");
    WriteFile(destination, "old");

    {
        test::ScopedMessageBoxResponder boxes; // fails on any box
        // With false no box is ever shown. An existing destination is overwritten.
        EXPECT_TRUE(CopyFileOverwrite(source, destination, false));
        EXPECT_EQ(ReadFile(destination), QByteArray("new"));
        // Both a missing source and a destination that cannot be written give false.
        EXPECT_FALSE(CopyFileOverwrite(missing, destination, false));
        EXPECT_FALSE(CopyFileOverwrite(source, QStringLiteral("/proc/version"), false));
        EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    }
    {
        test::ScopedMessageBoxResponder boxes;
        // The answers are queued in the order the two failing calls below show their boxes.
        boxes->Expect(QStringLiteral("Source File does not exist"), vbOK);
        boxes->Expect(QStringLiteral("Source File was not removed before copy"), vbOK);
        EXPECT_FALSE(CopyFileOverwrite(missing, destination, true));
        EXPECT_FALSE(CopyFileOverwrite(source, QStringLiteral("/proc/version"), true));
        ASSERT_EQ(boxes->ShownBoxes().size(), 2);
        // The first box shows one OK button with the information icon.
        EXPECT_EQ(boxes->ShownBoxes()[0].style, vbOKOnly | vbInformation);
        // No queued answer is left, so both expected boxes were shown.
        EXPECT_EQ(boxes->Pending(), 0);
    }
    EXPECT_EQ(ReadFile(destination), QByteArray("new")); // failed copies left it alone
}

// A source swapped for a pipe just as the copy opens it is refused at once,
// never waited on; put back, it is copied with its bytes and permissions.
TEST(PathHelpers, CopyFileOverwriteNeverWaitsOnAPipe)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString source = tmp.path() + QStringLiteral("/src.txt");
    const QString destination = tmp.path() + QStringLiteral("/dst.txt");
    WriteFile(source, "new");
    // An unusual permission set lets the final copy be checked for carrying permissions over.
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    test::ScopedMessageBoxResponder boxes; // fails on any box
    {
        test::ScopedPipeAtOpen pipe(source);
        EXPECT_FALSE(CopyFileOverwrite(source, destination, false));
        // Exactly one swap means the copy opened the source once.
        EXPECT_EQ(pipe.Swaps(), 1);
        EXPECT_EQ(pipe.Released(), 0) << "the copy waited on the pipe";
        // The regular file must be back for the copy that follows, so a failure here ends the
        // test.
        ASSERT_TRUE(pipe.Restore());
    }
    // The refused copy left no destination file behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_TRUE(CopyFileOverwrite(source, destination, false));
    EXPECT_EQ(ReadFile(destination), QByteArray("new"));
    EXPECT_EQ(QFileInfo(destination).permissions(), QFileInfo(source).permissions());
    // Counting hidden and system files too, only the source and the destination exist, so the copy
    // left no temporary file.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(PathHelpers, ExeFileInfoDescribesTheRunningProgram)
{
    qint64 size = 0;
    QDateTime created;
    QString path;
    // All three results come back through the reference arguments.
    GetExeFileInfo(size, created, path);
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    EXPECT_EQ(path, exe.absoluteFilePath());
    EXPECT_EQ(size, exe.size());
    EXPECT_GT(size, 0);
    ASSERT_TRUE(created.isValid());
    // The time is given in UTC and is no later than now.
    EXPECT_EQ(created.timeSpec(), Qt::UTC);
    EXPECT_LE(created, QDateTime::currentDateTimeUtc());
}

// ---------------------------------------------------------------------------
// Numbers

TEST(NumberFormatting, FormatAutoDecimals)
{
    // The cases show the decimals chosen by magnitude: 0.05 gives four, values just above 0.1 give
    // three, 2.5 gives two, 45.678 gives one and 123.4 none. Zero prints as a bare "0", and units
    // follow after a space.
    struct Case {
        float value;
        const char* units;
        const char* expected;
    };
    const Case cases[] = {
        {0.05f, "", "0.0500"},
        {0.1f, "", "0.100"}, // 0.1 as a float is just above 0.1: three decimals
        {2.5f, "mm", "2.50 mm"},
        {-45.678f, "", "-45.7"},
        {99.96f, "", "100.0"}, // the pattern is chosen before rounding
        {123.4f, "", "123"},
        {0.0f, "g", "0 g"},
        {-0.0f, "", "0"},
        {0.0001234f, "", "0.0001"},
        {1234567.0f, "", "1234567"}, // never a thousands separator
        {9.995f, "", "9.99"},        // 9.99499988... rounds down
        {0.5f, "kPa", "0.500 kPa"},
    };
    // Each locale run checks every case with its own decimal point.
    for (const LocaleRun& run : kLocales) {
        ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(run.name) + " " + std::to_string(c.value) + " " + c.units);
            EXPECT_EQ(FormatAutoDecimals(c.value, QString::fromUtf8(c.units)).toStdString(),
                      InLocale(c.expected, run.point).toStdString());
        }
    }
}

TEST(NumberFormatting, FormatSigFigs)
{
    // figures is the count of significant figures. Up to 30 the value is rounded to that count, so
    // 12.345 with 3 gives 12.3, and 0.125 with 2 gives 0.12 because the halfway value 0.125 is
    // exact in binary and rounds to the even 2. From 30 on, the auto-decimals rule applies.
    struct Case {
        float value;
        qint32 figures;
        const char* units;
        const char* expected;
    };
    const Case cases[] = {
        {12.345f, 3, "", "12.3"},
        {2.0f, 3, "", "2.00"},
        {25.0f, 3, "", "25.0"},
        {0.5f, 3, "", "0.500"},
        {-0.012345f, 3, "", "-0.0123"},
        {35.67f, 3, "", "35.7"}, // 35.67 >= 30: FormatAutoDecimals
        {0.0f, 3, "", "0"},
        {0.125f, 2, "", "0.12"}, // halves to even
        {0.375f, 2, "", "0.38"},
        {4.2f, 2, "%", "4.2%"},
        {0.0f, 2, "%", "0%"},
        {45.0f, 2, "%", "45.0 %"}, // through FormatAutoDecimals
        {9.996f, 3, "", "10.0"},   // rounding carries into a new digit
        {0.0999f, 2, "", "0.10"},
        {0.001f, 3, "", "0.00100"},
        {-2.0f, 3, "", "-2.00"},
        {1.0f, 1, "", "1"},
        {1e-20f, 3, "", "1E-20"}, // tiny magnitudes keep their exponent form
        {std::numeric_limits<float>::quiet_NaN(), 3, "", "nan"},
    };
    for (const LocaleRun& run : kLocales) {
        ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(run.name) + " " + std::to_string(c.value) + " n=" + std::to_string(c.figures));
            // NaN is only compared with the auto-decimals text, so this test does not fix how NaN
            // is spelled.
            const QString expected = std::isnan(c.value) ? FormatAutoDecimals(c.value, QString())
                                                         : InLocale(c.expected, run.point);
            EXPECT_EQ(FormatSigFigs(c.value, c.figures, QString::fromUtf8(c.units)).toStdString(),
                      expected.toStdString());
        }
    }
}

TEST(NumberFormatting, FormatSigFigsJoinsUnitsInTheUsersStyle)
{
    ScopedLocale locale(QLocale::c());
    // Under the C locale the default units style joins with a comma and a space.
    EXPECT_EQ(FormatSigFigs(2.0f, 3, QStringLiteral("mm")), QStringLiteral("2.00, mm")); // default style
    SetUnitsDisplayTypeSource([] { return 3; });
    EXPECT_EQ(FormatSigFigs(2.0f, 3, QStringLiteral("mm")), QStringLiteral("2.00 [mm]"));
    // Without units no separator is added in any style.
    EXPECT_EQ(FormatSigFigs(2.0f, 3, QString()), QStringLiteral("2.00")); // no units, no join
    SetUnitsDisplayTypeSource({});
    // With the source reset to empty the default style is back. A numeric title takes "%"
    // directly, e.g. "12%", while a word gets ", %".
    EXPECT_EQ(JoinTitleAndUnits(QStringLiteral("abc"), QStringLiteral("%")), QStringLiteral("abc, %"));
    EXPECT_EQ(JoinTitleAndUnits(QStringLiteral("12"), QStringLiteral("%")), QStringLiteral("12%"));
    EXPECT_EQ(JoinTitleAndUnits(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
}

TEST(NumberFormatting, FormatNumberSmart)
{
    // figures is the count of significant figures. The result is expected as a QString variant in
    // that locale's format.
    struct Case {
        QVariant value;
        qint32 figures;
        const char* expected;
    };
    // Whole numbers keep all their digits, e.g. 12345 with 3 figures stays 12345, and 1000.0 with
    // 4 figures gets no trailing ".0".
    const Case cases[] = {
        {12.345, 3, "12.3"},
        {0.012345, 3, "0.0123"},
        {123.4, 3, "123"},
        {12345, 3, "12345"},
        {1000.0, 4, "1000"}, // four figures, not five
        {1000, 4, "1000"},
        {0.001, 2, "0.0010"},
        {-2.5, 3, "-2.50"},
        {100.0f, 3, "100"},
    };
    for (const LocaleRun& run : kLocales) {
        ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(run.name) + " " + c.value.toString().toStdString());
            const QVariant result = FormatNumberSmart(c.value, c.figures);
            EXPECT_EQ(result.typeId(), QMetaType::QString);
            EXPECT_EQ(result.toString().toStdString(), InLocale(c.expected, run.point).toStdString());
        }
        SCOPED_TRACE(run.name);
        // A text that reads as a number in the user's locale is formatted too.
        EXPECT_EQ(FormatNumberSmart(InLocale("12.345", run.point), 3).toString(), InLocale("12.3", run.point));
        // Not a number: returned as it is.
        EXPECT_EQ(FormatNumberSmart(QStringLiteral("abc"), 3), QVariant(QStringLiteral("abc")));
        // A null variant comes back null, not as text.
        EXPECT_EQ(FormatNumberSmart(QVariant(), 3), QVariant());
        // Zero gives the integer 0.
        for (const QVariant& zero : {QVariant(0.0), QVariant(0), QVariant(InLocale("0.0", run.point))}) {
            const QVariant result = FormatNumberSmart(zero, 3);
            EXPECT_EQ(result.typeId(), QMetaType::Int);
            EXPECT_EQ(result.toInt(), 0);
        }
    }
}

TEST(NumberFormatting, Log10IsExactAtPowersOfTen)
{
    // 10^22 is the largest power of ten a double holds exactly, so equality can be asked for.
    for (int k = 0; k <= 22; ++k) { // every power of ten a double holds exactly
        SCOPED_TRACE(k);
        EXPECT_EQ(Log10(std::pow(10.0, k)), static_cast<double>(k));
    }
    // Negative powers of ten are not exact in binary, so only the floor is checked, e.g.
    // floor(Log10(1e-3)) must be -3.
    for (int k = -12; k < 0; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::floor(Log10(std::pow(10.0, k))), static_cast<double>(k));
    }
    EXPECT_EQ(Log10(1000.0), 3.0);
    EXPECT_NEAR(Log10(2.0), 0.30102999566398120, 1e-16);
    // Zero, negatives and NaN throw std::domain_error rather than return a value.
    EXPECT_THROW(Log10(0.0), std::domain_error);
    EXPECT_THROW(Log10(-1.0), std::domain_error);
    EXPECT_THROW(Log10(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
}

TEST(NumberFormatting, ShortestTextReadsBackAsTheSameNumber)
{
    struct DoubleCase {
        double value;
        const char* expected;
    };
    // Doubles print with at most 15 significant figures, switching to an exponent with at least
    // two digits for large or tiny values, e.g. 1e-7 gives 1E-07. That is why 12.300000000000001
    // prints as 12.3.
    const DoubleCase doubles[] = {
        {0.1, "0.1"},           {1.0 / 3.0, "0.333333333333333"}, {-2.5, "-2.5"},
        {123456789012.0, "123456789012"}, {1e20, "1E+20"},        {1e-7, "1E-07"},
        {0.00012, "0.00012"},   {0.0, "0"},                       {12.300000000000001, "12.3"},
        {1.5e15, "1.5E+15"},
    };
    struct SingleCase {
        float value;
        const char* expected;
        // For example 16777216 prints as 1.677722E+07, which reads back as 16777220.
        bool readsBackExactly; // seven digits are not always enough for a float
    };
    const SingleCase singles[] = {
        {0.1f, "0.1", true},        {1.0f / 3.0f, "0.3333333", false}, {16777216.0f, "1.677722E+07", false},
        {0.5f, "0.5", true},        {-45.678f, "-45.678", true},       {1234567.0f, "1234567", true},
    };
    for (const LocaleRun& run : kLocales) {
        ScopedLocale locale(run.locale);
        for (const DoubleCase& c : doubles) {
            SCOPED_TRACE(std::string(run.name) + " double " + c.expected);
            const QString text = DoubleToText(c.value);
            EXPECT_EQ(text.toStdString(), InLocale(c.expected, run.point).toStdString());
            double back = -1;
            ASSERT_TRUE(TextToDouble(text, back));
            // Fifteen digits do not always identify a double, so read-back is checked only for the
            // shorter texts. 1/3 prints as 17 characters and is skipped.
            if (QString::fromUtf8(c.expected).size() < 15) {
                EXPECT_EQ(back, c.value);
            }
        }
        for (const SingleCase& c : singles) {
            SCOPED_TRACE(std::string(run.name) + " single " + c.expected);
            const QString text = SingleToText(c.value);
            EXPECT_EQ(text.toStdString(), InLocale(c.expected, run.point).toStdString());
            double back = -1;
            ASSERT_TRUE(TextToDouble(text, back));
            if (c.readsBackExactly) {
                EXPECT_EQ(static_cast<float>(back), c.value);
            }
        }
        SCOPED_TRACE(run.name);
        double v = 0;
        // Blanks around the number are accepted.
        EXPECT_TRUE(TextToDouble(InLocale(" 2.25 ", run.point), v));
        EXPECT_EQ(v, 2.25);
        EXPECT_FALSE(TextToDouble(QStringLiteral("abc"), v));
        EXPECT_FALSE(TextToDouble(QString(), v));
        EXPECT_EQ(v, 2.25); // left alone on failure
        // The value is rounded to the given decimals without grouping. -0.001 at two decimals
        // loses its minus sign.
        EXPECT_EQ(FormatWithDecimals(1234.5678, 2), InLocale("1234.57", run.point));
        EXPECT_EQ(FormatWithDecimals(-0.001, 2), InLocale("0.00", run.point));
    }
}

// Two decimals grouped as the user's locale groups digits; the plain form never groups.
// A Single widened for a workbook cell holds its shortest decimal, not the
// binary value's long tail, under every locale (no locale takes part).
TEST(NumberFormatting, SingleToShortestDoubleKeepsTheShortestDecimal)
{
    // Each double is the float's shortest decimal as written, e.g. 3.9F widens to 3.9 rather than
    // to the float's exact binary value. Narrowing it back gives the same float.
    const std::pair<float, double> cases[] = {
        {7.0F, 7.0},           {3.9F, 3.9},
        {0.1F, 0.1},           {-11.1F, -11.1},
        {4.5879793F, 4.5879793}, {3.2E-06F, 3.2E-06},
        {12345680.0F, 12345680.0}, {1.0E-45F, 1.0E-45},
        {3.4028235E+38F, 3.4028235E+38}, {16777216.0F, 16777216.0},
        {0.0F, 0.0},           {858.5F, 858.5},
    };
    for (const LocaleRun& run : test::kLocales) {
        test::ScopedLocale locale(run.locale);
        for (const auto& [single, shortest] : cases) {
            SCOPED_TRACE(testing::Message() << run.name << " " << shortest);
            EXPECT_EQ(SingleToShortestDouble(single), shortest);
            EXPECT_EQ(static_cast<float>(SingleToShortestDouble(single)), single);
        }
    }
    // The sign of negative zero, NaN and infinity all pass through unchanged.
    EXPECT_TRUE(std::signbit(SingleToShortestDouble(-0.0F)));
    EXPECT_TRUE(std::isnan(SingleToShortestDouble(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(SingleToShortestDouble(-std::numeric_limits<float>::infinity()),
              -std::numeric_limits<double>::infinity());
}

TEST(NumberText, FormatWithDecimalsGroupedFollowsTheLocale)
{
    struct Case {
        const char* name;
        QLocale locale;
        double value;
        const char* grouped;
        const char* plain;
    };
    // -1234567.125 is exact in binary, so its ending in .13 shows a half rounded away from zero.
    // The plain form uses the locale's decimal point but never its grouping.
    const Case cases[] = {
        {"C", QLocale::c(), 1234.5, "1234.50", "1234.50"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), 1234.5, "1,234.50", "1234.50"},
        {"en_US negative", QLocale(QLocale::English, QLocale::UnitedStates), -1234567.125, "-1,234,567.13",
         "-1234567.13"},
        {"en_US small", QLocale(QLocale::English, QLocale::UnitedStates), 0.5, "0.50", "0.50"},
        {"en_US negative zero", QLocale(QLocale::English, QLocale::UnitedStates), -0.001, "0.00", "0.00"},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), 1234.5, "1.234,50", "1234,50"},
        {"es_ES", QLocale(QLocale::Spanish, QLocale::Spain), 12345.5, "12.345,50", "12345,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedLocale locale(c.locale);
        EXPECT_EQ(FormatWithDecimalsGrouped(c.value, 2).toStdString(), c.grouped);
        EXPECT_EQ(FormatWithDecimals(c.value, 2).toStdString(), c.plain);
    }
}

// Whole numbers with a minimum digit count ("#,000" and "#,##0" patterns): the
// locale's grouping, leading zeros, halves away from zero.
TEST(NumberText, FormatGroupedDigitsPadsGroupsAndRoundsHalvesAway)
{
    struct Case {
        const char* name;
        QLocale locale;
        double value;
        qint32 minDigits;
        const char* text;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Zeros pad the value to minDigits, and the padding is grouped too, e.g. 42 with 6 digits
    // gives "000,042". Halves go away from zero, so 2.5 gives 003 and -2.5 gives -003.
    const Case cases[] = {
        {"5 KB", us, 5.0, 3, "005"},
        {"zero", us, 0.0, 3, "000"},
        {"below a half", us, 0.4, 3, "000"},
        {"half up", us, 2.5, 3, "003"},
        {"half of a negative", us, -2.5, 3, "-003"},
        {"99.5", us, 99.5, 3, "100"},
        {"12345.6", us, 12345.6, 3, "12,346"},
        {"12345.6 German", de, 12345.6, 3, "12.346"},
        {"one digit", us, 7.0, 1, "7"},
        {"#,##0 million", us, 1234567.0, 1, "1,234,567"},
        {"#,##0 German", de, 8192.0, 1, "8.192"},
        {"six digits padded", us, 42.0, 6, "000,042"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedLocale locale(c.locale);
        EXPECT_EQ(FormatGroupedDigits(c.value, c.minDigits).toStdString(), c.text);
    }
}

// ---------------------------------------------------------------------------
// Texts

TEST(TextHelpers, SplitAtFirst)
{
    struct Case {
        const char* text;
        const char* delimiter;
        const char* result;
        const char* rest;
    };
    // The return value is the text before the delimiter. The argument keeps what follows the
    // delimiter's first character, so a two-character delimiter leaves one behind. When the
    // delimiter is not found, the whole text is returned and the argument is emptied.
    const Case cases[] = {
        {"a;b;c", ";", "a", "b;c"},
        {"abc", ";", "abc", ""},
        {"a::b", "::", "a", ":b"}, // one character dropped at the delimiter
        {"A;b", "a", "A;b", ""},   // case-sensitive
        {"abc", "", "", "bc"},     // empty delimiter: found at the start
        {"", "", "", ""},
        {"", ";", "", ""},
        {";x", ";", "", "x"},
        {"x;", ";", "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter);
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SplitAtFirst(text, QString::fromUtf8(c.delimiter)).toStdString(), std::string(c.result));
        EXPECT_EQ(text.toStdString(), std::string(c.rest));
    }
}

TEST(TextHelpers, PopQuotedToken)
{
    struct Case {
        const char* line;
        const char* field;
        const char* rest;
    };
    // Each call returns one comma-separated field and leaves the rest, after the comma, in the
    // argument. Inside quotes, a doubled quote stands for one quote and commas do not end the
    // field.
    const Case cases[] = {
        {"a,b", "a", "b"},
        {"\"x,y\",z", "x,y", "z"},
        {"\"a\"\"b\",c", "a\"b", "c"},
        {"\"\"", "\"", ""},        // two quotes: one quote, not empty
        {"", "", ""},
        {"abc", "abc", ""},
        {"a\"b,c", "a\"b", "c"},   // a quote inside an unquoted field is ordinary
        {"\"a,b", "a,b", ""},      // an open quote runs to the end
        {",x", "", "x"},
        {"a,b,c", "a", "b,c"},
        {"\"q\"", "q", ""},
        {"\"", "\"", ""},          // one character does not count as quoted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(PopQuotedToken(line).toStdString(), std::string(c.field));
        EXPECT_EQ(line.toStdString(), std::string(c.rest));
    }
    // Taking every field of a line.
    QString line = QStringLiteral("\"Run, 1\",2.5,,\"say \"\"hi\"\"\"");
    QStringList fields;
    // The guard caps the loop at ten fields in case the line never empties. The ",," gives one
    // empty field.
    for (int guard = 0; guard < 10 && !line.isEmpty(); ++guard)
        fields << PopQuotedToken(line);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("Run, 1"), QStringLiteral("2.5"), QString(), QStringLiteral("say \"hi\"")}));
}

TEST(TextHelpers, StripQuotesAppendAndCapitalise)
{
    // Blanks and quotes are stripped from both ends repeatedly, so nested quotes go too. Tabs are
    // not stripped, and a quote inside the text stays.
    const std::pair<const char*, const char*> strip[] = {
        {" \" abc \" ", "abc"}, {"\"\"abc\"\"", "abc"}, {"  \"  \"abc\"  \"  ", "abc"},
        {"\"", ""}, {"a\"b", "a\"b"}, {"abc", "abc"}, {"", ""}, {"\tabc\t", "\tabc\t"},
    };
    for (const auto& [input, expected] : strip) {
        SCOPED_TRACE(input);
        EXPECT_EQ(StripQuotes(QString::fromUtf8(input)).toStdString(), std::string(expected));
    }
    const QString sep = QStringLiteral(", ");
    // The separator is added only when both parts are non-empty.
    EXPECT_EQ(AppendWithSeparator(QString(), QStringLiteral("b"), sep), QStringLiteral("b"));
    EXPECT_EQ(AppendWithSeparator(QStringLiteral("a"), QString(), sep), QStringLiteral("a"));
    EXPECT_EQ(AppendWithSeparator(QStringLiteral("a"), QStringLiteral("b"), sep), QStringLiteral("a, b"));
    EXPECT_EQ(CapitaliseFirst(QStringLiteral("zone")), QStringLiteral("Zone"));
    EXPECT_EQ(CapitaliseFirst(QStringLiteral("z")), QStringLiteral("z"));
    // A letter outside ASCII is capitalised too.
    EXPECT_EQ(CapitaliseFirst(QStringLiteral("élan")), QStringLiteral("Élan"));
}
