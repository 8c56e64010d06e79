// The raw-data model's session element: what is written, byte for byte, and
// what comes back, also from damaged elements.
#include "RawDataTestSupport.h"

#include "foundation/modXML.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <pugixml.hpp>
#include <sstream>

using namespace sorvala;

namespace {

// ReadAllBytes returns an empty array when the file cannot be opened, so a missing fixture fails
// the comparison instead of throwing.
QByteArray ReadAllBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Printed prints the node with pugixml's default format and a two-space indent, the form that both
// the fixture file and the expected string in the last test are written in.
QString Printed(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "  ");
    return QString::fromStdString(out.str());
}

// Two files numbered 1 (three steps) and 4 (two steps) in the master list.
class RawDataElement : public test::RawDataSession {
protected:
    // The files are numbered 1 and 4 through Index. The saved element names the files by these
    // numbers, as the DF000001 and DF000004 children in LoadCases show.
    void SetUp() override
    {
        RawDataSession::SetUp();
        files = ImportFiles({{QStringLiteral("one"), test::RawDataFile(3)},
                             {QStringLiteral("four"), test::RawDataFile(2)}});
        ASSERT_EQ(files.size(), 2);
        files[0]->Index(1.0f);
        files[1]->Index(4.0f);
    }
    // Step's step argument is zero-based, while DSList().Item is one-based, hence the +1. Step(0,
    // 2) is the third step of "one".
    std::shared_ptr<clsDataSet> Step(qint32 file, qint32 step) const
    {
        return files[file]->DSList().Item(step + 1);
    }

    QList<std::shared_ptr<clsDataFile>> files;
};

} // namespace

TEST_F(RawDataElement, WrittenAsTheFragmentTypedByHand)
{
    clsRawData m;
    m.VarX(0);
    // The entries are the Y1 and Y2 variables for graphs 0, 1 and 2, in that order.
    const qint32 y1[] = {16, 17, 3};
    const qint32 y2[] = {5, 4, 23};
    for (qint32 i = 0; i < 3; ++i) {
        m.VarY1(i, y1[i]);
        m.VarY2(i, y2[i]);
    }
    // Graph 1's zoom switch is turned on before saving, but the load below does not bring it back.
    m.UseZoom(1, true);
    m.ShowAllDataSets(true);
    // SetupShowShadedData sets the switch together with HMin 1.0f and HMax 2.0f.
    m.SetupShowShadedData(true, 1.0f, 2.0f);
    m.FirstTime(false);
    m.GraphCount(3);
    m.GraphOrientation(1);
    m.SecondaryY(true);
    m.ShowDataPoints(2);
    m.ColourBy(3);
    // Ticked: file 1 step 0, file 4 step 1, file 1 step 2.
    for (const auto& ds : {Step(0, 0), Step(1, 1), Step(0, 2)})
        m.CollDataSets_Selected()->Add(ds, ds->UIDStr());

    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("DGO_000001");
    // XML_Save appends its element under the parent and returns it, which the next line checks by
    // comparing it with the parent's first child.
    const pugi::xml_node element = m.XML_Save(parent, QStringLiteral("DGO_RawDataGraph"));
    EXPECT_EQ(element, parent.first_child());
    const QString fixture = test::TestDataDir() + QStringLiteral("/rawdata/fixtures/raw-data-element.xml");
    // Both sides are compared as std::string so that a mismatch prints the two texts in full.
    EXPECT_EQ(Printed(element).toStdString(), QString::fromUtf8(ReadAllBytes(fixture)).toStdString());

    // Well-formed as the session writes it.
    const QString written = dir.filePath(QStringLiteral("element.xml"));
    ASSERT_TRUE(doc.save_file(written.toUtf8().constData()));
    // The xmllint checks run only where the tool is found on the path; otherwise this part is
    // skipped without a failure.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), written}), 0);
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), fixture}), 0);
    }

    // Loaded back into a new model: the settings, all but the zoom switches,
    // and the ticks.
    clsRawData loaded;
    QString errors;
    // A complete element loads with a true result and appends nothing to errors.
    EXPECT_TRUE(loaded.XML_Load(element, QStringLiteral("DGO_RawDataGraph"), errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    EXPECT_EQ((QList<qint32>{loaded.VarX(), loaded.VarY1(0), loaded.VarY1(1), loaded.VarY1(2), loaded.VarY2(0),
                             loaded.VarY2(1), loaded.VarY2(2), loaded.GraphCount(), loaded.GraphOrientation(),
                             loaded.ShowDataPoints(), loaded.ColourBy()}),
              (QList<qint32>{0, 16, 17, 3, 5, 4, 23, 3, 1, 2, 3}));
    EXPECT_TRUE(loaded.ShowAllDataSets());
    // ShowRawDataAids was never turned on before saving, so it loads back false.
    EXPECT_FALSE(loaded.ShowRawDataAids());
    EXPECT_TRUE(loaded.ShowShadedData());
    EXPECT_FALSE(loaded.FirstTime());
    EXPECT_TRUE(loaded.SecondaryY());
    // UseZoom(1) was true when saved but loads back false, because the zoom switches are not read.
    EXPECT_FALSE(loaded.UseZoom(1));
    // The steps were ticked as one:0, four:1, one:2, but they load back grouped by file: both of
    // file 1's steps come before file 4's.
    EXPECT_EQ(Names(*loaded.CollDataSets_Selected()), (QStringList{"one:0", "one:2", "four:1"}));
    // The loaded tick resolves to the same shared step object the session holds, not a copy.
    EXPECT_EQ(loaded.CollDataSets_Selected()->Item(Step(0, 2)->UIDStr()), Step(0, 2));

    // File 4 has left the session: only file 1's two steps are ticked.
    KeyedCollection<clsDataFile>& master = App().DataFileList()->FileCollection();
    // The file's position must be positive before its key is read and the entry removed. The key
    // is kept so that the file can be put back under it at the end.
    const qint32 position = master.IndexOf(files[1]);
    ASSERT_GT(position, 0);
    const QString key = master.Key(position);
    master.Remove(position);
    clsRawData without;
    // An empty graph name is accepted. File 4's tick is dropped without any text being added to
    // errors, since the file is no longer in the master list.
    EXPECT_TRUE(without.XML_Load(element, QString(), errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(Names(*without.CollDataSets_Selected()), (QStringList{"one:0", "one:2"}));
    // The file is re-added under its old key, restoring the master list.
    master.Add(files[1], key);
}

TEST_F(RawDataElement, LoadCases)
{
    // A complete element of the given values; `replace` swaps one child's text
    // form for another.
    const auto element = [](const QString& selection, const QString& from = {}, const QString& to = {}) {
        QString text = QStringLiteral(
            "<RawData Type=\"RawData\"><VarX>3</VarX><VarY1_000000>5</VarY1_000000><VarY2_000000>5</VarY2_000000>"
            "<UseZoom_000000>-1</UseZoom_000000><VarY1_000001>4</VarY1_000001><VarY2_000001>4</VarY2_000001>"
            "<UseZoom_000001>-1</UseZoom_000001><VarY1_000002>7</VarY1_000002><VarY2_000002>3</VarY2_000002>"
            "<UseZoom_000002>0</UseZoom_000002><ShowAllDataSets>0</ShowAllDataSets>"
            "<ShowRawDataAids>-1</ShowRawDataAids><ShowShadedData>0</ShowShadedData><FirstTime>-1</FirstTime>"
            "<GraphCount>1</GraphCount><GraphOrientation>2</GraphOrientation><SecondaryY>0</SecondaryY>"
            "<ShowDataPoints>1</ShowDataPoints><ColourBy>2</ColourBy>%1</RawData>")
                           .arg(selection);
        if (!from.isEmpty())
            text.replace(from, to);
        return text;
    };
    // The not-found message takes the step number first and the file number second, and ends with
    // CRLF. One message is appended for each step that cannot be resolved.
    const QString notFound = QStringLiteral("clsRawData.XML_Load: data set %1 of file %2 not found\r\n");
    // Each case holds the element text, the expected return value, the text appended to errors,
    // the expected ticked steps as file:step names, and an optional extra check.
    struct Case {
        const char* name;
        QString element;
        bool result;
        QString errors;
        QStringList selected;
        std::function<void(const clsRawData&)> check;
    };
    const Case cases[] = {
        {"complete, with ticks", element(QStringLiteral("<SelectedDataSets><DF000004 DS000000=\"1\"/>"
                                                        "<DF000001 DS000000=\"2\"/></SelectedDataSets>")),
         true, QString(), {"four:1", "one:2"},
         [](const clsRawData& m) {
             EXPECT_EQ(m.GraphCount(), 1);
             EXPECT_EQ(m.ColourBy(), 2);
             EXPECT_TRUE(m.ShowRawDataAids());
             EXPECT_EQ(m.VarY1(2), 7);
         }},
        {"without GraphCount", element(QString(), QStringLiteral("<GraphCount>1</GraphCount>"), QString()), false,
         QString(), {}, [](const clsRawData& m) {
             EXPECT_EQ(m.GraphCount(), 2);
             EXPECT_EQ(m.ColourBy(), 2); // the rest is read
         }},
        {"without VarY2_000002", element(QString(), QStringLiteral("<VarY2_000002>3</VarY2_000002>"), QString()),
         false, QString(), {}, [](const clsRawData& m) { EXPECT_EQ(m.VarY2(2), 3); }},
        {"zoom switches are not read: without UseZoom",
         element(QString(), QStringLiteral("<UseZoom_000002>0</UseZoom_000002>"), QString()),
         true, QString(), {}, [](const clsRawData& m) {
             for (qint32 i = 0; i < 3; ++i)
                 EXPECT_FALSE(m.UseZoom(i));
         }},
        {"FirstTime 0", element(QString(), QStringLiteral("<FirstTime>-1</FirstTime>"),
                                QStringLiteral("<FirstTime>0</FirstTime>")),
         true, QString(), {}, [](const clsRawData& m) { EXPECT_FALSE(m.FirstTime()); }},
        {"an empty selection", element(QStringLiteral("<SelectedDataSets/>")), true, QString(), {}, {}},
        {"a step beyond its file, before its file and a file number that is no number",
         element(QStringLiteral("<SelectedDataSets><DF000001 DS000000=\"99\" DS000001=\"1\" DS000002=\"-1\"/>"
                                "<DFx1 DS000000=\"0\"/><DF000004 DS000000=\"2\" DS000001=\"0\"/>"
                                "</SelectedDataSets>")),
         true,
         notFound.arg(QStringLiteral("99"), QStringLiteral("1"))
             + notFound.arg(QStringLiteral("-1"), QStringLiteral("1"))
             + notFound.arg(QStringLiteral("0"), QStringLiteral("x1"))
             + notFound.arg(QStringLiteral("2"), QStringLiteral("4")),
         {"one:1", "four:0"}, {}},
        {"a file no longer in the session and attributes out of their numbering",
         element(QStringLiteral("<SelectedDataSets><DF000009 DS000000=\"0\"/>"
                                "<DF000001 DS000001=\"2\" DS000000=\"1\" DS000005=\"0\" DS1=\"0\"/>"
                                "</SelectedDataSets>")),
         true, QString(), {"one:1", "one:2"}, {}},
        {"GraphCount 7", element(QString(), QStringLiteral("<GraphCount>1</GraphCount>"),
                                 QStringLiteral("<GraphCount>7</GraphCount>")),
         true, QString(), {}, [](const clsRawData& m) { EXPECT_EQ(m.GraphCount(), 3); }},
        {"GraphCount -2", element(QString(), QStringLiteral("<GraphCount>1</GraphCount>"),
                                  QStringLiteral("<GraphCount>-2</GraphCount>")),
         true, QString(), {}, [](const clsRawData& m) { EXPECT_EQ(m.GraphCount(), 1); }},
        {"an empty element", QStringLiteral("<RawData Type=\"RawData\"/>"), false, QString(), {},
         [](const clsRawData& m) {
             EXPECT_EQ(m.VarX(), 14);
             EXPECT_EQ(m.GraphCount(), 2);
             EXPECT_TRUE(m.FirstTime());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.element.toUtf8().constData()));
        clsRawData m;
        // The zoom switch is set before loading so the later check can show that loading leaves it
        // off.
        m.UseZoom(1, true);
        // A selection from before goes.
        m.CollDataSets_Selected()->Add(Step(0, 0), Step(0, 0)->UIDStr());
        // errors starts with a line of its own to show that XML_Load appends to it and never
        // overwrites it.
        QString errors = QStringLiteral("before\r\n");
        EXPECT_EQ(m.XML_Load(doc.first_child(), QStringLiteral("DGO_RawDataGraph"), errors), c.result);
        EXPECT_EQ(errors.toStdString(), (QStringLiteral("before\r\n") + c.errors).toStdString());
        EXPECT_EQ(Names(*m.CollDataSets_Selected()), c.selected);
        EXPECT_FALSE(m.UseZoom(1));
        if (c.check)
            c.check(m);
    }

    // An empty selection is written as an empty element and loads back empty.
    clsRawData empty;
    pugi::xml_document doc;
    // A model with no ticks still writes a SelectedDataSets child, with no children or attributes,
    // as the last child of its element.
    const pugi::xml_node saved = empty.XML_Save(doc.append_child("Parent"), QStringLiteral("DGO_RawDataGraph"));
    const pugi::xml_node selection = saved.child("SelectedDataSets");
    ASSERT_TRUE(selection);
    EXPECT_FALSE(selection.first_child());
    EXPECT_FALSE(selection.first_attribute());
    EXPECT_EQ(saved.last_child(), selection);
    clsRawData back;
    // The tick added beforehand must disappear when the empty selection is loaded.
    back.CollDataSets_Selected()->Add(Step(0, 0), Step(0, 0)->UIDStr());
    QString errors;
    EXPECT_TRUE(back.XML_Load(saved, QString(), errors));
    EXPECT_TRUE(back.CollDataSets_Selected()->IsEmpty());
}

// A ticked step whose file has been released has nothing to be named by and
// is not written.
TEST_F(RawDataElement, AStepWithoutItsFileIsNotWritten)
{
    clsRawData m;
    for (const auto& ds : {Step(0, 1), Step(1, 0)})
        m.CollDataSets_Selected()->Add(ds, ds->UIDStr());
    // held keeps file 4's first step alive after Destroy, which detaches it from its file.
    const auto held = Step(1, 0);
    files[1]->Destroy();
    ASSERT_EQ(held->DataFile(), nullptr);
    pugi::xml_document doc;
    const pugi::xml_node saved = m.XML_Save(doc.append_child("Parent"), QStringLiteral("DGO_RawDataGraph"));
    // Only file 1's tick remains, written as attribute DS000000 holding step index 1; the detached
    // step leaves no entry at all.
    EXPECT_EQ(Printed(saved.child("SelectedDataSets")).toStdString(),
              "<SelectedDataSets>\n  <DF000001 DS000000=\"1\" />\n</SelectedDataSets>\n");
}
