#include "app/modOfficeDetection.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}
} // namespace

TEST(modOfficeDetection, RegisteredHandlersOrAnOfficeSuiteOnThePath)
{
    const QString root = test::TestHome() + QStringLiteral("/office");
    const QString bin = root + QStringLiteral("/bin");
    const QString apps = root + QStringLiteral("/applications");
    const QString config = root + QStringLiteral("/config");
    QDir().mkpath(bin);
    QDir().mkpath(config);

    EXPECT_FALSE(CheckOfficeComponent(0, {bin}, {apps, config}));
    EXPECT_FALSE(CheckOfficeComponent(1, {bin}, {apps, config}));

    // A desktop entry for spreadsheets only.
    writeFile(apps + QStringLiteral("/sheets.desktop"),
              "[Desktop Entry]\nName=Sheets\nMimeType=text/csv;application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
    EXPECT_TRUE(CheckOfficeComponent(1, {bin}, {apps, config}));
    EXPECT_FALSE(CheckOfficeComponent(0, {bin}, {apps, config}));

    // The user's association list names a word processor; an empty association counts for nothing.
    writeFile(config + QStringLiteral("/mimeapps.list"),
              "[Default Applications]\n"
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document=\n");
    EXPECT_FALSE(CheckOfficeComponent(0, {bin}, {apps, config}));
    writeFile(config + QStringLiteral("/mimeapps.list"),
              "[Default Applications]\n"
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document=writer.desktop;\n");
    EXPECT_TRUE(CheckOfficeComponent(0, {bin}, {apps, config}));

    // An office suite on the path opens both; codes other than 0 and 1 never.
    EXPECT_FALSE(CheckOfficeComponent(0, {bin}, {}));
    writeFile(bin + QStringLiteral("/soffice"), "#!/bin/sh\n", true);
    EXPECT_TRUE(CheckOfficeComponent(0, {bin}, {}));
    EXPECT_TRUE(CheckOfficeComponent(1, {bin}, {}));
    EXPECT_FALSE(CheckOfficeComponent(2, {bin}, {apps, config}));
}
