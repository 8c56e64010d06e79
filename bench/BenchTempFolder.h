#pragma once
// A benchmark's own temporary folder, for the length of its main: every
// temporary folder the benchmark makes lies inside it (also the set-ups kept for
// the whole run, and folders made before the application object, which carry the
// toolkit's "qt_temp" name), and it goes at the end with everything in it,
// removed by the bytes of each name. A forked child that ends with _exit leaves
// it to the parent.
#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala::bench {

class PrivateTempFolder {
public:
    PrivateTempFolder()
    {
        m_HadPrevious = qEnvironmentVariableIsSet("TMPDIR");
        m_Previous = qgetenv("TMPDIR");
        QByteArray pattern = (m_Previous.isEmpty() ? QByteArray("/tmp") : m_Previous) + "/sorvala-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_Path = pattern;
        qputenv("TMPDIR", m_Path);
    }
    ~PrivateTempFolder()
    {
        if (m_Path.isEmpty())
            return;
        ::nftw(m_Path.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        if (m_HadPrevious)
            qputenv("TMPDIR", m_Previous);
        else
            qunsetenv("TMPDIR");
    }
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

private:
    static int removeEntry(const char* path, const struct stat*, int type, struct FTW*)
    {
        if (type == FTW_DP)
            ::rmdir(path);
        else
            ::unlink(path);
        return 0;
    }

    QByteArray m_Path;
    QByteArray m_Previous;
    bool m_HadPrevious = false;
};

} // namespace sorvala::bench
