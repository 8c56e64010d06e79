#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace sorvala::test {

// What lies beside a file when the program saves it: files the user named like
// copies of it ("x.sv4.old001", "x.sv4.Zq9xYw", "report.pdf.draft2" ...) and
// the "<name>.XXXXXX" copies of earlier versions of the program, which cannot be
// told from them, all to be kept byte for byte; and stale working copies of the
// program's own naming (".<name>.sorvala-<16 hex digits>.part"), to be swept.
// Everything is aged an hour, past the stale age.
class SaveLeftovers {
public:
    // Plants them beside the file at targetPath (which need not exist); false when
    // a file could not be made.
    bool Plant(const QString& targetPath);
    // gtest expectations: every kept file there with its bytes, every stale copy gone.
    void ExpectKeptAndSwept() const;
    // The paths of the stale copies planted.
    QStringList SweptPaths() const;

private:
    std::vector<std::pair<QString, QByteArray>> m_Kept; // path, bytes
    QStringList m_Swept;
};

} // namespace sorvala::test
