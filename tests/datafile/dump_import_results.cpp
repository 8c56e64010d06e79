// dump_import_results <file.tzb>...: imports each file and prints its derived
// equations and equation log (see ImportResultsDump.h). Without arguments it
// prints those of the sample files.
#include "ImportResultsDump.h"
#include "support/SampleFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cstdio>

using namespace sorvala;

namespace {

// Writes the UTF-8 bytes straight to stdout and adds no newline, so callers end their own lines.
void Print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Prints a "== name" heading, then either the failure message or the dump, and returns whether the
// import worked.
bool Dump(const QByteArray& bytes, const QString& name)
{
    clsDataFile file;
    QString message;
    Print(QStringLiteral("== ") + name + QLatin1Char('\n'));
    if (!file.IO_ImportFile(bytes, name, false, message)) {
        Print(QStringLiteral("Import failed: ") + message + QLatin1Char('\n'));
        return false;
    }
    Print(test::DumpImportResults(file));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The C locale keeps the number format of the dump the same whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
    bool ok = true;
    if (argc < 2) {
        for (const test::SampleFile& sample : test::SampleFiles())
            ok = Dump(sample.Builder.Build(), sample.FileName) && ok;
        return ok ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            Print(QStringLiteral("Cannot open ") + path + QLatin1Char('\n'));
            ok = false;
            continue;
        }
        // The same order applies here: a failed file does not stop the rest.
        ok = Dump(f.readAll(), path) && ok;
    }
    return ok ? 0 : 1;
}
