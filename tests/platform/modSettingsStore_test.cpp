#include "platform/clsRegistry.h"
#include "platform/modSettingsStore.h"
#include "support/ChildProcess.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;

namespace {

const QString kApp = QStringLiteral("sorvala");
const QString kSection = QStringLiteral("MultiLang");

// What stands at a name: 'p' a pipe, 'd' a folder, 'f' a regular file, '-' nothing.
char kindAt(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return '-';
    return S_ISFIFO(st.st_mode) ? 'p' : S_ISDIR(st.st_mode) ? 'd' : S_ISREG(st.st_mode) ? 'f' : '?';
}

} // namespace

// A name the toolkit's settings store opens itself, by its name and with an
// open that waits, that is there but no regular file (a pipe, a folder): the
// program's own file and the maker's are neither read nor written, and the
// defaults are used; at the lock beside the program's file (and that lock's
// removal lock) nothing is written, and what the file holds is still read. The
// refusal is said once, with the name; nothing waits (each case runs in a
// child that a wait would end), and what stands there stays as it was. Once
// the name is free again, the store is used again, and a new refusal is said
// again.
TEST(SettingsStore, ANameThatIsNoRegularFileIsRefusedAndTheDefaultsUsed)
{
    const struct {
        const char* what;
        const char* name; // under the user's configuration folder
        char kind;        // 'p' a pipe, 'd' a folder
        bool readsRefused;
    } cases[] = {
        {"a pipe as the program's file", "Velmora Technology/Sorvala.conf", 'p', true},
        {"a folder as the program's file", "Velmora Technology/Sorvala.conf", 'd', true},
        {"a pipe as the maker's file", "Velmora Technology.conf", 'p', true},
        {"a pipe as the lock", "Velmora Technology/Sorvala.conf.lock", 'p', false},
        {"a folder as the lock", "Velmora Technology/Sorvala.conf.lock", 'd', false},
        {"a pipe as the lock's removal lock", "Velmora Technology/Sorvala.conf.lock.rmlock", 'p', false},
    };
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedSettingsFolder settings;
        QFile::remove(config + QStringLiteral("/Velmora Technology.conf"));
        SaveSetting(kApp, kSection, QStringLiteral("LangId"), QStringLiteral("1031"));
        ASSERT_EQ(GetSetting(kApp, kSection, QStringLiteral("LangId")), QStringLiteral("1031"));
        const QString path = config + u'/' + QLatin1String(c.name);
        const QByteArray native = QFile::encodeName(path);
        QFile::remove(path);
        ASSERT_EQ(c.kind == 'p' ? ::mkfifo(native.constData(), 0600) : ::mkdir(native.constData(), 0700), 0);
        // Old enough for the toolkit to take a lock there for a stale one.
        ASSERT_TRUE(test::AgeFile(path, 3600));
        const test::ChildOutcome outcome = test::RunInChild([&] {
            // A wait ends the child (and fails the test).
            ::alarm(20);
            QStringList failures;
            const auto expect = [&](bool holds, const QString& what) {
                if (!holds)
                    failures << what;
            };
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("is not a regular file"), vbOK);
            const QString read = GetSetting(kApp, kSection, QStringLiteral("LangId"), QStringLiteral("9"));
            expect(read == (c.readsRefused ? QStringLiteral("9") : QStringLiteral("1031")),
                   QStringLiteral("read ") + read);
            SaveSetting(kApp, kSection, QStringLiteral("LangId"), QStringLiteral("1036"));
            DeleteSetting(kApp, kSection, QStringLiteral("LangName"));
            clsRegistry registry;
            expect(!clsRegistry::Store(QStringLiteral("Software\\Test"), QStringLiteral("Value"), clsRegistry::REG_SZ,
                                       QStringLiteral("x")),
                   QStringLiteral("the registry wrote"));
            registry.WindowSavePosition(QStringLiteral("frmMain"), QString(), {0, 0, 6000, 9000});
            const clsRegistry::WindowValues loaded =
                registry.WindowLoadPosition(QStringLiteral("frmMain"), QString(), {0, 0, 1, 2});
            expect(loaded.Height == 1 && loaded.Width == 2, QStringLiteral("a window size was kept"));
            expect(GetSetting(kApp, kSection, QStringLiteral("LangId"), QStringLiteral("9"))
                       == (c.readsRefused ? QStringLiteral("9") : QStringLiteral("1031")),
                   QStringLiteral("a change was written"));
            // Said once, with the name.
            expect(boxes->ShownBoxes().size() == 1, QStringLiteral("boxes: %1").arg(boxes->ShownBoxes().size()));
            expect(!boxes->ShownBoxes().isEmpty()
                       && boxes->ShownBoxes().first().prompt.contains(QDir::toNativeSeparators(path))
                       && boxes->ShownBoxes().first().prompt.contains(QStringLiteral("The default settings are used.")),
                   QStringLiteral("the message: ") + (boxes->ShownBoxes().isEmpty() ? QString() : boxes->ShownBoxes().first().prompt));
            expect(kindAt(path) == c.kind, QStringLiteral("what stands at the name changed"));
            // Free again: used again; taken again: said again.
            if (c.kind == 'p')
                ::unlink(native.constData());
            else
                ::rmdir(native.constData());
            SaveSetting(kApp, kSection, QStringLiteral("LangId"), QStringLiteral("3082"));
            expect(GetSetting(kApp, kSection, QStringLiteral("LangId")) == QStringLiteral("3082"),
                   QStringLiteral("the store is not used again"));
            QFile::remove(path);
            expect(::mkfifo(native.constData(), 0600) == 0, QStringLiteral("a second pipe"));
            boxes->Expect(QStringLiteral("is not a regular file"), vbOK);
            SaveSetting(kApp, kSection, QStringLiteral("LangId"), QStringLiteral("1036"));
            expect(boxes->ShownBoxes().size() == 2, QStringLiteral("a new refusal was not said"));
            ::unlink(native.constData());
            return failures.join(u'\n').toUtf8();
        });
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal << (outcome.signal == SIGALRM ? " (it waited)" : "");
        EXPECT_EQ(outcome.output.toStdString(), "");
    }
}
