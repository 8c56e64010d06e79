// The data files in the session file: the elements written, and the re-import
// from them with the saved numbers and user variables.
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"
#include "foundation/modXML.h"
#include "datafile/clsEqn.h"
#include "support/ScopedLocale.h"

#include "DataFileTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

// Builds a code-31 file with count steps of alternating types 0 and 1, followed by every tagged
// section.
DataFileBuilder XmlSteps(qint32 count)
{
    DataFileBuilder b(31);
    for (qint32 i = 0; i < count; ++i)
        b.AppendDataSet(DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 5, 90.0F, 30.0F));
    b.AppendEveryTaggedSection();
    return b;
}

// The fixture has two lists: saved is written to XML, and loaded receives the reload. Both are
// cleared after each test, so no file stays in a list from one test to the next.
class DataFileListXmlTest : public ::testing::Test {
protected:
    test::EnglishProgramTexts english;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        saved.Master_ClearSession();
        loaded.Master_ClearSession();
    }

    // If writing fails, this is recorded as a test failure rather than an abort, and the path is
    // returned anyway.
    QString Write(const QString& name, qint32 steps = 2)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(XmlSteps(steps).WriteTo(path));
        return path;
    }

    // Imports paths into `saved` with the given numbers.
    void ImportNumbered(const QStringList& paths, const QList<qint32>& numbers)
    {
        // Each path goes into the list as an item whose ID is the wanted number; the import must
        // take every path, or the test stops.
        auto items = std::make_shared<clsStringList>();
        for (qsizetype i = 0; i < paths.size(); ++i) {
            qint32 position = 0;
            items->AddStr(paths[i], false, position, true, numbers[i]);
        }
        KeyedCollection<clsDataFile> added;
        ASSERT_EQ(saved.ImportFileList(items, false, added, true), paths.size());
    }

    // Loads a list element written as text into `loaded`.
    bool LoadText(const QString& xml, QString& error)
    {
        pugi::xml_document doc;
        // Comments are kept as nodes, so a comment in the text becomes a child of the list and
        // shifts the other children's positions, which one of the damaged-list cases relies on.
        EXPECT_TRUE(doc.load_string(xml.toUtf8().constData(), pugi::parse_default | pugi::parse_comments));
        return loaded.XML_Load(doc.first_child(), QStringLiteral("GlobalFileLists"), error);
    }

    // Builds a file element in the written shape, with Type and Idx attributes and a FileName
    // child. Element("DF_000000", "/x/a.tzb") gives <DF_000000 Type="DataFile"
    // Idx="0"><FileName>/x/a.tzb</FileName></DF_000000>.
    QString Element(const QString& name, const QString& path, const char* idx = "0")
    {
        return QStringLiteral("<%1 Type=\"DataFile\" Idx=\"%2\"><FileName>%3</FileName></%1>")
            .arg(name, QString::fromUtf8(idx), path);
    }

    // Lists each file as name#number, for example "a.tzb#0", with the number cut to an integer, so
    // one comparison checks both order and numbering.
    QStringList Names(const clsDataFileList& list) const
    {
        QStringList out;
        for (qint32 i = 0; i < list.count(); ++i)
            out.append(list.DataFile(i)->DFName() + QStringLiteral("#")
                       + QString::number(static_cast<qint32>(list.DataFile(i)->Index())));
        return out;
    }

    QTemporaryDir dir;
    clsDataFileList saved;
    clsDataFileList loaded;
};

} // namespace

TEST_F(DataFileListXmlTest, SavedFilesComeBackWithTheirNumbersAndUserVariables)
{
    // The numbers 0, 1 and 5 leave a gap, so the reload shows that the saved numbers are restored
    // rather than reassigned.
    ImportNumbered({Write(QStringLiteral("a.tzb"), 3), Write(QStringLiteral("b.tzb")), Write(QStringLiteral("c.tzb"))},
                   {0, 1, 5});
    saved.DataFile(1)->UserVariable_Add(QStringLiteral("Operator shift"), QStringLiteral("Night"));
    // The leading and trailing spaces check that the value survives the save and reload without
    // being trimmed.
    saved.DataFile(1)->UserVariable_Add(QStringLiteral("Lot"), QStringLiteral("  L-17 "));
    std::shared_ptr<clsEqn> second;
    saved.DataFile(0)->UpdateEquationValue(QStringLiteral("Ratio"), QStringLiteral("2"), QString(), false, false,
                                           QString(), QString(), true, 0, false, second, QString(), true);

    // The whole save and reload runs once under each test locale, including the FileSizeKB text
    // compared against XmlNumberText.
    for (const auto& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        pugi::xml_document doc;
        pugi::xml_node data = doc.append_child("Session_Data");
        saved.XML_Save(data, QStringLiteral("GlobalFileLists"));
        const pugi::xml_node list = data.child("GlobalFileLists");
        EXPECT_STREQ(list.attribute("Type").value(), "DataFileList");
        EXPECT_STREQ(list.attribute("Count").value(), "3");

        // The elements as written: attributes in order, the children and their texts.
        qint32 n = 0;
        // n advances with each child, so it is both the element's position and the file's position
        // in saved.
        for (pugi::xml_node f = list.first_child(); f; f = f.next_sibling(), ++n) {
            SCOPED_TRACE(n);
            const auto file = saved.DataFile(n);
            EXPECT_EQ(QString::fromUtf8(f.name()), XmlListItemName(QStringLiteral("DF_"), n));
            EXPECT_STREQ(f.first_attribute().name(), "Type");
            EXPECT_STREQ(f.first_attribute().value(), "DataFile");
            EXPECT_STREQ(f.first_attribute().next_attribute().name(), "Idx");
            EXPECT_EQ(f.attribute("Idx").as_int(), static_cast<qint32>(file->Index()));
            EXPECT_EQ(QString::fromUtf8(f.child_value("FileName")), file->DFNameFull());
            EXPECT_EQ(f.child("DataSetCount").text().as_int(), file->DSCount());
            EXPECT_EQ(QString::fromUtf8(f.child_value("FileSizeKB")), XmlNumberText(file->DFSizeKB()));
            const pugi::xml_node vars = f.child("UserVariablesList");
            EXPECT_STREQ(vars.attribute("Type").value(), "StringList");
            EXPECT_EQ(vars.attribute("Count").as_int(), n == 1 ? 2 : 0);
        }
        EXPECT_EQ(n, 3);
        // User variables are stored as attributes numbered from 000000: SL_String_ for the name
        // and SL_Str1_ for the value, with no SL_Units_ attribute written.
        const pugi::xml_node b = list.child("DF_000001").child("UserVariablesList");
        EXPECT_STREQ(b.attribute("SL_String_000000").value(), "Operator shift");
        EXPECT_STREQ(b.attribute("SL_Str1_000000").value(), "Night");
        EXPECT_STREQ(b.attribute("SL_String_000001").value(), "Lot");
        EXPECT_STREQ(b.attribute("SL_Str1_000001").value(), "  L-17 ");
        EXPECT_FALSE(b.attribute("SL_Units_000000"));
        // The save numbers each file's equations from 1 in list order.
        const auto& equations = saved.DataFile(0)->EquationList();
        // The initial mass derived at import, then the user's equation.
        ASSERT_EQ(equations.size(), 2 + 1);
        for (qsizetype i = 0; i < equations.size(); ++i)
            EXPECT_EQ(equations[i]->Index(), i + 1);

        // The saved document must pass xmllint --noout within 120 seconds; a nonzero exit code
        // fails the test.
        const QString xmlPath = dir.filePath(QStringLiteral("list.xml"));
        ASSERT_TRUE(doc.save_file(xmlPath.toUtf8().constData()));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xmlPath});
        ASSERT_TRUE(lint.waitForFinished(120000));
        EXPECT_EQ(lint.exitCode(), 0);

        QString error;
        // The reload reads the node just built in memory, not the file written for xmllint.
        EXPECT_TRUE(loaded.XML_Load(list, QStringLiteral("GlobalFileLists"), error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(Names(loaded), QStringList({"a.tzb#0", "b.tzb#1", "c.tzb#5"}));
        QString value;
        EXPECT_TRUE(loaded.DataFile(1)->UserVariable_Get(QStringLiteral("Lot"), value));
        EXPECT_EQ(value, QStringLiteral("  L-17 "));
        EXPECT_TRUE(loaded.DataFile(1)->UserVariable_Get(QStringLiteral("Operator shift"), value));
        EXPECT_EQ(value, QStringLiteral("Night"));
        // A file saved without user variables comes back with an empty list.
        EXPECT_EQ(loaded.DataFile(0)->UserVariable_StrList()->count(), 0);
        // The list is cleared inside the loop, so each locale's reload starts from an empty list.
        loaded.Master_ClearSession();
    }
}

TEST_F(DataFileListXmlTest, DamagedOrIncompleteListsImportWhatTheyCan)
{
    const QString a = Write(QStringLiteral("a.tzb"));
    const QString b = Write(QStringLiteral("b.tzb"));
    const QString upper = Write(QStringLiteral("A.tzb"));
    const QString missing = dir.filePath(QStringLiteral("gone.tzb"));
    // notAll is the line added whenever some listed file is not imported.
    const QString notAll = QStringLiteral("clsDataFileList.XML_Load: Not all the Files were imported\r\n");

    struct Case {
        const char* label;
        QString xml;
        bool ok;
        QStringList files;
        QString error;
        qint32 importErrors;
    };
    // In "second child out of place", position 1 holds DF_000002 rather than DF_000001, so only a
    // is imported. In the comment case, the comment takes position 0, so neither file element
    // matches its position. In "no usable number or name", the Idx "x" and the empty name each
    // drop their file, while b's "2,6" comes back as number 3. Count 9 with one child imports that
    // one and adds notAll.
    const Case cases[] = {
        {"no count", QStringLiteral("<L Type=\"DataFileList\">") + Element("DF_000000", a) + "</L>", false, {},
         QStringLiteral("clsDataFileList.XML_Load: 'Count' Attribute of the RootNode was not found\r\n"), 0},
        {"second child out of place",
         QStringLiteral("<L Count=\"2\">") + Element("DF_000000", a) + Element("DF_000002", b, "1") + "</L>", false,
         {"a.tzb#0"}, notAll, 0},
        {"a comment shifts the positions",
         QStringLiteral("<L Count=\"2\"><!-- note -->") + Element("DF_000000", a) + Element("DF_000001", b, "1") + "</L>",
         false, {}, notAll, 0},
        {"the same path twice", QStringLiteral("<L Count=\"2\">") + Element("DF_000000", a, "3") + Element("DF_000001", a, "4") + "</L>",
         false, {"a.tzb#3"}, notAll, 0},
        {"paths differing in case are two files",
         QStringLiteral("<L Count=\"2\">") + Element("DF_000000", a, "0") + Element("DF_000001", upper, "1") + "</L>", true,
         {"a.tzb#0", "A.tzb#1"}, QString(), 0},
        {"a missing file", QStringLiteral("<L Count=\"3\">") + Element("DF_000000", a, "0") + Element("DF_000001", missing, "1")
                               + Element("DF_000002", b, "2") + "</L>",
         false, {"a.tzb#0", "b.tzb#2"}, notAll, 1},
        {"no usable number or name", QStringLiteral("<L Count=\"3\">") + Element("DF_000000", a, "x")
                                         + Element("DF_000001", QString(), "1") + Element("DF_000002", b, "2,6") + "</L>",
         false, {"b.tzb#3"}, notAll, 0},
        {"count larger than the children", QStringLiteral("<L Count=\"9\">") + Element("DF_000000", a, "7") + "</L>", false,
         {"a.tzb#7"}, notAll, 0},
        {"empty list", QStringLiteral("<L Count=\"0\"/>"), true, {}, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The error text starts non-empty, so each case also checks that the load appends its line
        // and keeps the earlier text.
        QString error = QStringLiteral("earlier\r\n");
        EXPECT_EQ(LoadText(c.xml, error), c.ok);
        EXPECT_EQ(error, QStringLiteral("earlier\r\n") + c.error);
        EXPECT_EQ(Names(loaded), c.files);
        // Only the missing file counts as an import error; elements dropped for their XML give
        // notAll but no import error.
        EXPECT_EQ(loaded.ImportErrorsCount(), c.importErrors);
        if (c.importErrors > 0) {
            EXPECT_TRUE(loaded.ImportErrorsList().contains(missing));
        }
        loaded.Master_ClearSession();
    }
}

// One element becomes one selected item, with the path as Value, Idx as ValID and the user
// variables as its StrList. AnalysisMode, DataSetCount, FileSizeKB and Other do not show up on the
// item.
TEST_F(DataFileListXmlTest, AFileElementBecomesOneImportItem)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<DF_000000 Type="DataFile" Idx="4"><AnalysisMode>16</AnalysisMode><FileName>/x/a.tzb</FileName>)"
        R"(<DataSetCount>3</DataSetCount><FileSizeKB>1,5</FileSizeKB><Other/>)"
        R"(<UserVariablesList Type="StringList" Count="1" SL_String_000000="Lot" SL_Str1_000000="7"/></DF_000000>)"));
    clsStringList items;
    QString error;
    EXPECT_TRUE(loaded.XML_Load_DataFile(doc.first_child(), QStringLiteral("DF_000000"), error, items));
    ASSERT_EQ(items.count(), 1);
    const auto item = items.StrListItem(0);
    EXPECT_EQ(item->Value(), QStringLiteral("/x/a.tzb"));
    EXPECT_EQ(item->ValID(), 4);
    EXPECT_TRUE(item->Selected());
    ASSERT_TRUE(item->StrList());
    EXPECT_EQ(item->StrList()->ValStr(0), QStringLiteral("Lot"));
    EXPECT_EQ(item->StrList()->StrListItem(0)->Str1(), QStringLiteral("7"));
    EXPECT_TRUE(error.isEmpty());

    // The same path again adds nothing; a rounded number; no file name.
    EXPECT_TRUE(loaded.XML_Load_DataFile(doc.first_child(), QStringLiteral("DF_000000"), error, items));
    EXPECT_EQ(items.count(), 1);
    ASSERT_TRUE(doc.load_string(R"(<DF_000001 Type="DataFile" Idx="2.5"><FileName>/x/b.tzb</FileName></DF_000001>)"));
    EXPECT_TRUE(loaded.XML_Load_DataFile(doc.first_child(), QStringLiteral("DF_000001"), error, items));
    ASSERT_EQ(items.count(), 2);
    EXPECT_EQ(items.ValID(1), 2); // halves to even
    ASSERT_TRUE(items.StrListItem(1)->StrList());
    // An element without a UserVariablesList still gives its item an empty StrList rather than
    // none.
    EXPECT_EQ(items.StrListItem(1)->StrList()->count(), 0);
    ASSERT_TRUE(doc.load_string(R"(<DF_000002 Type="DataFile" Idx="1"><FileName></FileName></DF_000002>)"));
    // An empty FileName makes the call fail, and the two earlier items are left as they were.
    EXPECT_FALSE(loaded.XML_Load_DataFile(doc.first_child(), QStringLiteral("DF_000002"), error, items));
    EXPECT_EQ(items.count(), 2);
}
