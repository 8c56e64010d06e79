#include "support/ProcessStateCheck.h"

#include "foundation/MlStringModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala::test {

namespace {

bool g_Leaked = false;

QStringList Snapshot()
{
    const char* system = std::setlocale(LC_ALL, nullptr);
    const QString makerFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velmora Technology");
    return {
        QStringLiteral("language %1").arg(gCurrentLanguageId),
        // One text only the program's tables hold, one only the fixture tables hold.
        QStringLiteral("text tables %1|%2").arg(LookupLanguageText(2160, 9), LookupLanguageText(42, 9)),
        QStringLiteral("user locale ") + QLocale().name(),
        QStringLiteral("C locale ") + QString::fromLatin1(system ? system : ""),
        QStringLiteral("current folder ") + QDir::currentPath(),
        QStringLiteral("settings folder ") + (QFileInfo::exists(makerFolder) ? QStringLiteral("present")
                                                                          : QStringLiteral("absent")),
    };
}

// The descriptors open on regular files and folders, by number, each with the
// file it stands for (device and inode, and its name for the report). Pipes,
// sockets, devices and the kernel's event objects are left out: the toolkit
// and its platform open those once, lazily, and keep them (event loops,
// thread pools, the null device of a refused workbook save). So are files in
// the system's own folders, which libraries map once and keep (fonts, the
// MIME and locale data): a test makes none of those, and none is ever written.
struct OpenFile {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
};

std::map<int, OpenFile> OpenFiles()
{
    std::map<int, OpenFile> files;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return files;
    while (const dirent* entry = ::readdir(fds)) {
        const char* const last = entry->d_name + std::strlen(entry->d_name);
        int fd = -1;
        const auto [end, error] = std::from_chars(entry->d_name, last, fd);
        if (error != std::errc() || end != last || fd == ::dirfd(fds))
            continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            continue;
        char target[4096];
        const ssize_t n = ::readlink((std::string("/proc/self/fd/") + entry->d_name).c_str(), target, sizeof target - 1);
        const std::string name(target, n > 0 ? size_t(n) : 0);
        bool system = false;
        for (const char* folder : {"/usr/", "/etc/", "/lib/", "/lib64/", "/opt/", "/var/cache/", "/var/lib/", "/proc/",
                                   "/sys/"})
            system = system || name.rfind(folder, 0) == 0;
        if (!system)
            files[fd] = OpenFile{st.st_dev, st.st_ino, name};
    }
    ::closedir(fds);
    return files;
}

class StateListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_Before = Snapshot();
        m_FilesBefore = OpenFiles();
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        // A file or folder the test opened and left open (a number open now that
        // was closed before, or stands for another file than before).
        for (const auto& [fd, file] : OpenFiles()) {
            const auto before = m_FilesBefore.find(fd);
            if (before != m_FilesBefore.end() && before->second.device == file.device
                && before->second.inode == file.inode)
                continue;
            g_Leaked = true;
            std::fprintf(stderr, "%s.%s left a file open: descriptor %d on %s\n", info.test_suite_name(), info.name(),
                         fd, file.name.c_str());
        }
        const QStringList after = Snapshot();
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after[i] == m_Before[i])
                continue;
            g_Leaked = true;
            std::fprintf(stderr, "%s.%s left the process changed: %s -> %s\n", info.test_suite_name(), info.name(),
                         m_Before[i].toUtf8().constData(), after[i].toUtf8().constData());
        }
    }
    QStringList m_Before;
    std::map<int, OpenFile> m_FilesBefore;
};

} // namespace

void InstallProcessStateCheck()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateListener);
}

bool ProcessStateLeaked()
{
    return g_Leaked;
}

} // namespace sorvala::test
