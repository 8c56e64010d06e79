#include "platform/modOfficeDetection.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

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
    EXPECT_TRUE(CheckOfficeComponent(3, {bin}, {}));
    EXPECT_FALSE(CheckOfficeComponent(4, {bin}, {apps, config}));
    EXPECT_FALSE(CheckOfficeComponent(-1, {bin}, {apps, config}));
    QDir(root).removeRecursively();
}

TEST(modOfficeDetection, PresentationAndDatabaseProgramsAndTheProgramOfAType)
{
    const QString root = test::TestHome() + QStringLiteral("/office23");
    const QString bin = root + QStringLiteral("/bin");
    const QString apps = root + QStringLiteral("/applications");
    const QString config = root + QStringLiteral("/config");
    QDir().mkpath(bin);
    QDir().mkpath(config);
    // A temporary folder of this test's own, to see that nothing is written there.
    const QString temp = root + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));

    struct Case {
        const char* label;
        qint32 code;
        const char* extension;
        bool expected;
        const char* program; // what GetAssociatedAppPath finds
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CheckOfficeComponent(c.code, {bin}, {apps, config}), c.expected);
        QString program = QStringLiteral("stale");
        EXPECT_TRUE(GetAssociatedAppPath(QString::fromLatin1(c.extension), program, {apps, config}));
        EXPECT_EQ(program, QString::fromLatin1(c.program));
    };
    // Nothing registered, no suite.
    check({"no handler", 2, "pptx", false, ""});
    check({"no handler", 3, "mdb", false, ""});

    // A desktop entry for presentations: its Exec program (quoted, with field codes).
    writeFile(apps + QStringLiteral("/slides.desktop"),
              "[Desktop Entry]\nName=Slides\nExec=\"/opt/slides/bin/slides\" --view %U\nMimeType="
              "application/vnd.openxmlformats-officedocument.presentationml.presentation;\n");
    check({"entry", 2, "PPTX", true, "/opt/slides/bin/slides"});
    check({"other type", 3, "mdb", false, ""});

    // The user's association list wins over the entries; its entry's program.
    writeFile(apps + QStringLiteral("/base.desktop"), "[Desktop Entry]\nName=Base\nExec=dbtool %f\n");
    writeFile(config + QStringLiteral("/mimeapps.list"),
              "[Default Applications]\napplication/vnd.ms-access=base.desktop;other.desktop;\n"
              "application/vnd.openxmlformats-officedocument.presentationml.presentation=gone.desktop;\n");
    check({"list", 3, "mdb", true, "dbtool"});
    check({"listed entry without its file", 2, "pptx", true, "gone.desktop"});

    // A MIME cache with Windows line ends, a line longer than the read buffer
    // before the type's own line, and a last line without its line end.
    QFile::remove(config + QStringLiteral("/mimeapps.list"));
    writeFile(apps + QStringLiteral("/mimeinfo.cache"),
              QByteArray("[MIME Cache]\r\ntext/x-long=") + QByteArray(70000, 'a') +
                  QByteArray(";\r\n  application/vnd.ms-access=cached.desktop;base.desktop;\r\n"
                             "application/vnd.openxmlformats-officedocument.presentationml.presentation=  ;"));
    writeFile(apps + QStringLiteral("/cached.desktop"), "[Desktop Entry]\r\nName=Cached\r\nExec=cachetool %f");
    check({"cache", 3, "mdb", true, "cachetool"});
    check({"empty association in the cache", 2, "pptx", true, "/opt/slides/bin/slides"});
    QFile::remove(apps + QStringLiteral("/mimeinfo.cache"));

    // An office suite on the path stands in where nothing is registered.
    QFile::remove(config + QStringLiteral("/mimeapps.list"));
    QFile::remove(apps + QStringLiteral("/base.desktop"));
    writeFile(bin + QStringLiteral("/libreoffice"), "#!/bin/sh\n", true);
    check({"suite on the path", 3, "mdb", true, ""});
    EXPECT_TRUE(IsAutomationServerAvailable(QStringLiteral("Access"), {bin}));
    EXPECT_FALSE(IsAutomationServerAvailable(QStringLiteral("Paint"), {bin}));
    EXPECT_FALSE(IsAutomationServerAvailable(QStringLiteral("Excel"), {}));

    // A type the system does not know cannot be tested.
    QString program;
    EXPECT_FALSE(GetAssociatedAppPath(QStringLiteral("no-such-type-28"), program, {apps, config}));
    EXPECT_TRUE(program.isEmpty());

    // Nothing was written into the temporary folder.
    EXPECT_EQ(QDir::tempPath(), temp);
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
    QDir(root).removeRecursively();
}

TEST(modOfficeDetection, ShellOpenFileGoesToTheDesktopsProgram)
{
    auto desktop = std::make_shared<test::DesktopResponder>();
    SetDesktopService(desktop);
    desktop->ExpectOpen(QStringLiteral("/data/report.pdf"));
    desktop->ExpectOpen(QStringLiteral("https://example.org/update.xml"));
    desktop->ExpectOpen(QStringLiteral("/data/unknown.type"), false);
    EXPECT_TRUE(ShellOpenFile(QStringLiteral("/data/report.pdf"), QStringLiteral("-x; rm -rf ~"), 1));
    EXPECT_TRUE(ShellOpenFile(QStringLiteral("https://example.org/update.xml")));
    EXPECT_FALSE(ShellOpenFile(QStringLiteral("/data/unknown.type")));
    EXPECT_FALSE(ShellOpenFile(QStringLiteral("  ")));
    // The parameters never reach the desktop: exactly the paths were opened.
    EXPECT_EQ(desktop->Opened, (QStringList{QStringLiteral("/data/report.pdf"),
                                            QStringLiteral("https://example.org/update.xml"),
                                            QStringLiteral("/data/unknown.type")}));
    EXPECT_EQ(desktop->Pending(), 0);
    SetDesktopService(std::make_shared<test::DesktopResponder>());
}
