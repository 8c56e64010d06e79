#include "tools/clsXMLRender.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

QString writeXml(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("file.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

} // namespace

// A text above 1 MiB is cut, with a note saying so; a shorter one comes whole.
TEST(clsXMLRender, LongTextIsCutWithANote)
{
    QTemporaryDir dir;
    const QByteArray big(1200 * 1024, 'x');
    clsXMLRender render;
    render.FileName(writeXml(dir, "<r><a>" + big + "</a><b>short</b></r>"));
    QString message;
    ASSERT_TRUE(render.LoadFile(message)) << message.toStdString();
    const QList<clsXMLRender::Node> children = render.ChildNodes(render.RootNode());
    ASSERT_EQ(children.size(), 2);
    const QString cut = render.GetItemText(children[0]);
    EXPECT_TRUE(cut.startsWith(QString(clsXMLRender::kMaxItemText, u'x')));
    EXPECT_TRUE(cut.contains(QStringLiteral("cut")));
    EXPECT_LT(cut.size(), clsXMLRender::kMaxItemText + 100);
    EXPECT_EQ(render.GetItemText(children[1]), QStringLiteral("short"));
    EXPECT_TRUE(render.GetItemText(render.RootNode()).contains(QStringLiteral("cut")));
}

// A file that does not parse gives the parser's reason with its line and column;
// an empty name loads nothing.
TEST(clsXMLRender, ParserReasonWithLineAndPosition)
{
    QTemporaryDir dir;
    clsXMLRender render;
    QString message;
    EXPECT_FALSE(render.LoadFile(message));
    EXPECT_TRUE(message.isEmpty());
    render.FileName(writeXml(dir, "<a>\n<b>\n  <c>\n</b></a>"));
    EXPECT_FALSE(render.LoadFile(message));
    EXPECT_TRUE(message.endsWith(QStringLiteral(" at 4, position 3"))) << message.toStdString();
    EXPECT_FALSE(render.IsLoaded());
}
