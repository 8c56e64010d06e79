/*
 * Tests the two-pane XML viewer form. A fixture, or a session the program saved, is loaded into a
 * pane, and the test checks the tree's keys, the lazy filling of children, item styling, the path
 * and text boxes, how an unparsable file is shown, and the layout at several window sizes. A
 * depth-first walk opens every node and checks each key against xmllint. There the key becomes an
 * XPath that must select exactly one node whose string equals the text box. Many nodes go into
 * each xmllint run.
 */
#include "tools/frm_KX_ExploreXMLNode.h"

#include "mainwindow/MainWindowTestSupport.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Holds attributes, two comments, a repeated element, mixed content and an empty element, so each
// kind of key and styling shows up.
const char kViewerFixture[] = R"(<?xml version="1.0"?>
<Session a="1" b="two">
  <!-- first comment -->
  <List>
    <Item n="0">zero</Item>
    <Item n="1">one</Item>
    <Item n="2">two</Item>
  </List>
  <Mixed>before<b>bold</b>after</Mixed>
  <!-- second comment -->
  <Empty/>
</Session>
)";

// The QFile closes when it leaves scope, so the bytes are on disk once the path is returned. A
// failed open is reported, but the path is still returned.
QString writeText(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// Keys come in the tree's child order, read through the given pane's ItemKey.
QStringList childKeys(const frm_KX_ExploreXMLNode& form, qint32 pane, const QTreeWidgetItem* item)
{
    QStringList keys;
    for (int i = 0; i < item->childCount(); ++i)
        keys << form.ItemKey(pane, item->child(i));
    return keys;
}

// Always reads keys through pane 0 and returns the first match, or nullptr when none matches.
QTreeWidgetItem* childWithKey(const frm_KX_ExploreXMLNode& form, QTreeWidgetItem* item, const QString& key)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (form.ItemKey(0, item->child(i)) == key)
            return item->child(i);
    }
    return nullptr;
}

// The key as an XPath: every [n] becomes [n+1], and a leading "/".
QString asXPath(QString key)
{
    static const QRegularExpression index(QStringLiteral("\\[(\\d+)\\]"));
    QString out;
    qsizetype last = 0;
    // Copies the text between matches unchanged and adds one to each index. For example
    // "Session/List/Item[0]" becomes "/Session/List/Item[1]", since XPath counts from 1.
    for (auto it = index.globalMatch(key); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += key.mid(last, m.capturedStart() - last) + QLatin1Char('[')
               + QString::number(m.captured(1).toInt() + 1) + QLatin1Char(']');
        last = m.capturedEnd();
    }
    return QLatin1Char('/') + out + key.mid(last);
}

QString xmllint(const QString& file, const QString& expression)
{
    QProcess lint;
    // --noblanks drops whitespace-only text, so the blanks between elements add no text() nodes or
    // string content that the pane does not show.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noblanks"), QStringLiteral("--xpath"), expression, file});
    // A run longer than 60 s is reported, but whatever output arrived is still used.
    EXPECT_TRUE(lint.waitForFinished(60000));
    QString out = QString::fromUtf8(lint.readAllStandardOutput());
    // xmllint ends a string result with a line break of its own.
    if (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

// Opens every node of the pane (depth first) and checks each key against xmllint:
// the key selects exactly one node, whose string is the text box's. The keys go
// to xmllint in batches of one expression each, so a large file needs few runs.
void checkEveryKeyWithXmllint(frm_KX_ExploreXMLNode& form, const QString& file, int& checked)
{
    QList<QPair<QString, QString>> nodes;
    QList<QTreeWidgetItem*> open{form.tvwXml(0)->topLevelItem(0)};
    while (!open.isEmpty()) {
        // takeLast makes the list a stack, which gives a depth-first walk. Each item is expanded
        // before its children are read, because they are only filled when it opens.
        QTreeWidgetItem* item = open.takeLast();
        item->setExpanded(true);
        // Selecting the item is what fills the path and text boxes that are read next.
        form.tvwXml(0)->setCurrentItem(item);
        EXPECT_EQ(form.txtPath(0)->text(), form.ItemKey(0, item));
        nodes.append({form.txtPath(0)->text(), form.txtText(0)->toPlainText()});
        for (int i = 0; i < item->childCount(); ++i)
            open.append(item->child(i));
    }
    // Two uncommon symbols split a node's count from its string, and one node's result from the
    // next, inside a single concat output.
    const QString unit = QString::fromUtf8("\u241F");
    const QString record = QString::fromUtf8("\u241E");
    for (qsizetype first = 0; first < nodes.size();) {
        // Starting with an empty string lets every node append its terms after a leading comma.
        QString expression = QStringLiteral("concat(''");
        qsizetype end = first;
        // The size is checked before a node is added, so each batch holds at least one node and
        // stays near 60000 characters.
        while (end < nodes.size() && expression.size() < 60000) {
            const QString path = asXPath(nodes[end].first);
            // A key that selects one node with text "zero" yields "1", the unit symbol, "zero",
            // then the record symbol.
            expression += QStringLiteral(", count(%1), '%2', string(%1), '%3'").arg(path, unit, record);
            ++end;
        }
        expression += QLatin1Char(')');
        const QStringList records = xmllint(file, expression).split(record);
        // Every record ends with the record symbol, so splitting leaves one empty piece after the
        // last node, hence the + 1.
        ASSERT_EQ(records.size(), end - first + 1);
        for (qsizetype k = first; k < end; ++k) {
            SCOPED_TRACE(nodes[k].first.toStdString());
            // The leading "1" proves the key matched exactly one node.
            EXPECT_EQ(records[k - first], QStringLiteral("1") + unit + nodes[k].second);
            ++checked;
        }
        first = end;
    }
}

} // namespace

// Keys of repeated elements, mixed texts, comments and attributes; children come
// only when a node opens; the text box shows the node's text.
TEST(frm_KX_ExploreXMLNode, KeysAndLazyChildren)
{
    QTemporaryDir dir;
    const QString path = writeText(dir, QStringLiteral("fixture.xml"), kViewerFixture);
    frm_KX_ExploreXMLNode form;
    form.LoadPane(0, path, QStringLiteral("Current Session File"));
    EXPECT_EQ(form.lblInfo(0)->text(), QStringLiteral("Current Session File"));
    QTreeWidget* tree = form.tvwXml(0);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // After loading, the root is current, so the boxes show its key and its text without any
    // selection being made.
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_EQ(form.txtPath(0)->text(), QStringLiteral("Session"));
    EXPECT_EQ(form.txtText(0)->toPlainText(), QStringLiteral("zeroonetwobeforeboldafter"));
    // Attributes come first, then the other children in document order. Comments get zero-based
    // indexes, and a single List or Mixed gets none.
    EXPECT_EQ(childKeys(form, 0, root),
              (QStringList{"Session/@a", "Session/@b", "Session/comment()[0]", "Session/List", "Session/Mixed",
                           "Session/comment()[1]", "Session/Empty"}));
    QTreeWidgetItem* list = childWithKey(form, root, QStringLiteral("Session/List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->childCount(), 0); // not filled before it opens
    EXPECT_EQ(list->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    list->setExpanded(true);
    EXPECT_EQ(childKeys(form, 0, list),
              (QStringList{"Session/List/Item[0]", "Session/List/Item[1]", "Session/List/Item[2]"}));
    list->setExpanded(false);
    // Closing and reopening must not add the children a second time.
    list->setExpanded(true); // filled once
    EXPECT_EQ(list->childCount(), 3);
    QTreeWidgetItem* mixed = childWithKey(form, root, QStringLiteral("Session/Mixed"));
    mixed->setExpanded(true);
    EXPECT_EQ(childKeys(form, 0, mixed),
              (QStringList{"Session/Mixed/text()[0]", "Session/Mixed/b", "Session/Mixed/text()[1]"}));
    EXPECT_EQ(mixed->child(0)->background(0).color(), QColor(181, 209, 238));
    QTreeWidgetItem* empty = childWithKey(form, root, QStringLiteral("Session/Empty"));
    EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    empty->setExpanded(true);
    EXPECT_EQ(empty->childCount(), 0);
    // Child 1 is "@b", because attributes lead the child list.
    QTreeWidgetItem* attribute = root->child(1);
    EXPECT_TRUE(attribute->font(0).italic());
    EXPECT_EQ(attribute->background(0).color(), QColor(232, 230, 187));
    tree->setCurrentItem(attribute);
    EXPECT_EQ(form.txtPath(0)->text(), QStringLiteral("Session/@b"));
    EXPECT_EQ(form.txtText(0)->toPlainText(), QStringLiteral("two"));
    EXPECT_EQ(root->child(2)->foreground(0).color(), QColor(138, 188, 92));
    int checked = 0;
    checkEveryKeyWithXmllint(form, path, checked);
    // Each node the walk visits is checked once, so this count fixes how many nodes the fixture's
    // tree shows.
    EXPECT_EQ(checked, 21);
}

// A session saved by the program: every key, each index + 1 and a leading "/",
// selects exactly one node whose string is the text box's.
TEST(frm_KX_ExploreXMLNode, EveryKeyOfASavedSessionSelectsItsNode)
{
    test::StartedMainWindow env;
    ASSERT_NE(env.Start(), nullptr);
    ASSERT_TRUE(test::WriteSampleFiles(env.dir.path()));
    QStringList files;
    for (const QString& name : QDir(env.dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        files << env.dir.filePath(name);
    ASSERT_GE(files.size(), 1);
    // Keeps only the first sample file in name order.
    files = files.mid(0, 1);
    ASSERT_TRUE(test::StartedMainWindow::Import(files));
    const QString session = env.dir.filePath(QStringLiteral("saved.sv4"));
    ASSERT_TRUE(App().Session_Save(session));
    frm_KX_ExploreXMLNode form;
    form.LoadPane(0, session, QStringLiteral("Current Session File"));
    int checked = 0;
    checkEveryKeyWithXmllint(form, session, checked);
    // More than 50 checked keys shows that the walk reached deep into a real session.
    EXPECT_GT(checked, 50);
}

// A file that does not parse shows the parser's reason and where in its pane; an
// empty name leaves the pane as it was; the panes split the window evenly.
TEST(frm_KX_ExploreXMLNode, BrokenFileEmptyNameAndLayout)
{
    QTemporaryDir dir;
    const QString good = writeText(dir, QStringLiteral("good.xml"), kViewerFixture);
    const QString broken = writeText(dir, QStringLiteral("broken.xml"), "<a>\n  <b>\n</a>\n");
    frm_KX_ExploreXMLNode form;
    form.LoadPane(0, good, QStringLiteral("Current Session File"));
    form.LoadPane(1, broken, QStringLiteral("Current Settings File"));
    ASSERT_EQ(form.tvwXml(1)->topLevelItemCount(), 1);
    const QString reason = form.tvwXml(1)->topLevelItem(0)->text(0);
    EXPECT_TRUE(reason.contains(QStringLiteral(" at 3, position "))) << reason.toStdString();
    EXPECT_TRUE(form.txtText(1)->toPlainText().contains(reason));
    // An empty name must keep the good tree from before.
    form.LoadPane(0, QString(), QStringLiteral("Current Session File"));
    EXPECT_EQ(form.tvwXml(0)->topLevelItemCount(), 1);
    EXPECT_EQ(form.ItemKey(0, form.tvwXml(0)->topLevelItem(0)), QStringLiteral("Session"));
    // Child 3 is Session/List. It is expanded so that its children exist before one of them is
    // selected.
    form.tvwXml(0)->topLevelItem(0)->child(3)->setExpanded(true);
    form.tvwXml(0)->setCurrentItem(form.tvwXml(0)->topLevelItem(0)->child(3)->child(1));
    // Odd widths check that the two trees still split evenly.
    for (const QSize size : {QSize(1231, 681), QSize(800, 500), QSize(1001, 400)}) {
        SCOPED_TRACE(size.width());
        form.resize(size);
        form.show();
        const QRect left = form.tvwXml(0)->geometry();
        const QRect right = form.tvwXml(1)->geometry();
        EXPECT_EQ(left.width(), right.width());
        // QRect::right is left + width - 1, so this difference is the 8-pixel gap between the
        // panes.
        EXPECT_EQ(right.left() - left.right() - 1, 8);
        EXPECT_EQ(left.left(), 6);
        EXPECT_EQ(form.txtText(0)->geometry().bottom(), size.height() - 7);
        // The text box starts 4 pixels below the path box.
        EXPECT_EQ(form.txtPath(0)->geometry().bottom() + 1 + 4, form.txtText(0)->geometry().top());
    }
    form.resize(1231, 681);
    form.grab().save(test::TestOutputDir() + QStringLiteral("/kx-xmlview-en.png"));
}
