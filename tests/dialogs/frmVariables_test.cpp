/*
 * Tests for the variable picker frmVariables. The fixture imports files into one data group and
 * fills the drop-down option lists for a name, location 1, a type and the graph's analysis type.
 * It then opens the picker through GetVariable. The modal runner shows the dialog, runs the test's
 * script and returns the dialog's result. Every Changed and Canceled signal is logged in order to
 * events. The tests cover the tree's headings and nodes, ids stored under kIdRole, the bold
 * current choice, sizes kept per type, the real drop-down and pictures in each language.
 */
#include "dialogs/frmVariables.h"
#include "model/DataGroupTestSupport.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsDropdownList.h"
#include "settings/clsDropdownLists.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "support/TestEnvironment.h"
#include "ui/ctrlDropDown.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace sorvala;

namespace {

// Files in one data group and a picker opened through the modal seam; the
// script drives the shown picker, which closes when it returns.
class VariablePickerTest : public test::GroupSession {
protected:
    // The signals are connected before any open so that every emission, including a Canceled after
    // a choice, lands in events in order.
    void SetUp() override
    {
        GroupSession::SetUp();
        QObject::connect(&picker, &frmVariables::Changed, [this](qint32 id, const QString& text) {
            events << QStringLiteral("Changed %1 %2").arg(id).arg(text);
        });
        QObject::connect(&picker, &frmVariables::Canceled, [this] { events << QStringLiteral("Canceled"); });
        // The runner does not block: it shows the dialog, lets the script drive it and returns
        // whatever result the dialog then has.
        SetModalRunner([this](QDialog& d) {
            d.show();
            if (script)
                script();
            return d.result();
        });
    }
    void TearDown() override
    {
        // Clears the runner so that no later test calls a lambda holding this fixture.
        SetModalRunner({});
        GroupSession::TearDown();
    }

    // Two files of one program; both carry "Batch", the second also "Operator
    // Shift" and "Lot", at other places.
    std::shared_ptr<clsGraph> TwoFiles()
    {
        auto a = test::ProgramFile(QStringLiteral("P"), 1);
        a.header().UserVarName[0] = QStringLiteral("Batch");
        a.header().UserVarValue[0] = QStringLiteral("A-1");
        auto b = test::ProgramFile(QStringLiteral("P"), 1);
        b.header().UserVarName[0] = QStringLiteral("Lot");
        b.header().UserVarValue[0] = QStringLiteral("L-9");
        b.header().UserVarName[1] = QStringLiteral("Batch");
        b.header().UserVarValue[1] = QStringLiteral("B-2");
        Import({{QStringLiteral("a"), a}, {QStringLiteral("b"), b}});
        clsGraph* graph = Group(0)->GetMainGraph();
        EXPECT_NE(graph, nullptr);
        // The group owns the graph, so the shared pointer gets a deleter that does nothing.
        return std::shared_ptr<clsGraph>(graph, [](clsGraph*) {});
    }

    // Each id is added to the list found or made under this key. A failed lookup ends the test
    // through ASSERT_TRUE.
    void Options(const QString& name, qint32 location, qint32 type, qint32 analysisType, const QList<qint32>& ids)
    {
        std::shared_ptr<clsDropdownList> list;
        ASSERT_TRUE(App().Opts().DDLists().GetDDList(name, location, type, analysisType, list, true));
        for (const qint32 id : ids)
            list->AddOption(id, false, false, QString());
    }

    // GetVariable receives local copies with location fixed at 1, so the arguments given here are
    // never touched by it.
    bool Open(const QString& name, qint32 type, qint32 id, const QString& text, std::shared_ptr<clsGraph> graph)
    {
        QString n = name;
        qint32 t = type;
        qint32 location = 1;
        qint32 v = id;
        QString s = text;
        bool none = false;
        return picker.GetVariable(n, t, location, v, s, nullptr, none, graph);
    }

    QStringList Children(const QString& heading) const
    {
        QStringList texts;
        // A missing node yields an empty list, not a crash.
        QTreeWidgetItem* node = picker.Node(heading);
        for (int i = 0; node && i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
    QStringList Headings() const
    {
        QStringList texts;
        for (int i = 0; i < picker.Tree()->topLevelItemCount(); ++i)
            texts << picker.Tree()->topLevelItem(i)->text(0);
        return texts;
    }

    // One picker serves every Open in a test, which is why SaveCount and the stored sizes add up
    // across opens.
    frmVariables picker;
    QStringList events;
    std::function<void()> script;
};

} // namespace

// A Y-by list with 2, 3 and 128 over two files that share a header variable:
// the energies, one node per distinct header variable, the current one bold
// and selected, and no heading without nodes.
TEST_F(VariablePickerTest, YByListWithHeaderVariables)
{
    auto graph = TwoFiles();
    Options(QStringLiteral("Y Axis Value"), 1, 2, graph->AnalysisTypeID(), {2, 3, 128});
    script = [&] {
        // Option 3 has a node but no heading of its own; 128 brings in the header variables. Only
        // headings that have nodes appear.
        EXPECT_EQ(Headings(), (QStringList{QStringLiteral("Energy"), QStringLiteral("Data File Variables")}));
        EXPECT_EQ(Children(QStringLiteral("Energy")), (QStringList{YByNameWithUnits(2, graph.get()),
                                                                   YByNameWithUnits(3, graph.get())}));
        EXPECT_EQ(Children(QStringLiteral("Data File Variables")),
                  (QStringList{QStringLiteral("Batch"), QStringLiteral("Lot")}));
        // The node carries the place of the last file that has the name.
        EXPECT_EQ(picker.Node(QStringLiteral("dfBatch"))->data(0, frmVariables::kIdRole).toInt(), 129);
        QTreeWidgetItem* current = picker.Tree()->currentItem();
        ASSERT_NE(current, nullptr);
        // The current item is the node for the id passed to Open, here 2.
        EXPECT_EQ(current, picker.Node(QStringLiteral("e2")));
        EXPECT_TRUE(current->font(0).bold());
        EXPECT_FALSE(picker.Node(QStringLiteral("e3"))->font(0).bold());
        for (int i = 0; i < picker.Tree()->topLevelItemCount(); ++i)
            EXPECT_TRUE(picker.Tree()->topLevelItem(i)->isExpanded()) << i;
        QDir().mkpath(test::TestOutputDir());
        EXPECT_TRUE(picker.grab().save(test::TestOutputDir() + QStringLiteral("/variable-picker-en.png")));
        // Moving over a variable selects it; over a heading nothing changes.
        QTreeWidget* tree = picker.Tree();
        const QRect lot = tree->visualItemRect(picker.Node(QStringLiteral("dfLot")));
        auto moveTo = [&](QTreeWidgetItem* item) {
            const QPoint at = tree->visualItemRect(item).center();
            // A move with no button pressed, sent straight to the viewport.
            QMouseEvent move(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &move);
        };
        moveTo(picker.Node(QStringLiteral("dfLot")));
        EXPECT_EQ(tree->currentItem(), picker.Node(QStringLiteral("dfLot")));
        moveTo(picker.Node(QStringLiteral("Energy")));
        EXPECT_EQ(tree->currentItem(), picker.Node(QStringLiteral("dfLot")));
        // Clicking Lot chooses it; the log then shows Changed 128 Lot followed by Canceled.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, lot.center());
    };
    EXPECT_TRUE(Open(QStringLiteral("Y Axis Value"), 2, 2, YByNameWithUnits(2, graph.get()), graph));
    EXPECT_EQ(events, (QStringList{QStringLiteral("Changed 128 Lot"), QStringLiteral("Canceled")}));
    // Exactly one save for this one open.
    EXPECT_EQ(picker.SaveCount(), 1);
}

// A current choice outside the list is still listed, bold, selected and empty;
// Enter on a heading closes without a choice; a second close saves nothing.
TEST_F(VariablePickerTest, CurrentChoiceOutsideTheListAndClosing)
{
    auto graph = TwoFiles();
    Options(QStringLiteral("Y Axis Value"), 1, 2, graph->AnalysisTypeID(), {2});
    script = [&] {
        QTreeWidgetItem* node = picker.Node(QStringLiteral("e17"));
        ASSERT_NE(node, nullptr);
        // The id 17 is not among the options, yet it gets a node with empty text under the "Shear"
        // heading.
        EXPECT_EQ(node->parent(), picker.Node(QStringLiteral("Shear")));
        EXPECT_EQ(node->text(0), QString());
        EXPECT_TRUE(node->font(0).bold());
        EXPECT_EQ(picker.Tree()->currentItem(), node);
        EXPECT_EQ(picker.Node(QStringLiteral("Data File Variables")), nullptr);
        picker.Tree()->setCurrentItem(picker.Node(QStringLiteral("Energy")));
        // Return on a heading chooses nothing; Escape and close() then end it, and Open returns
        // false.
        QTest::keyClick(picker.Tree(), Qt::Key_Return);
        QTest::keyClick(picker.Tree(), Qt::Key_Escape);
        picker.close();
    };
    EXPECT_FALSE(Open(QStringLiteral("Y Axis Value"), 2, 17, QStringLiteral("Shear Stress"), graph));
    EXPECT_EQ(events, QStringList{QStringLiteral("Canceled")});
    // Still one save after three ways of closing, so later closes of the same showing save
    // nothing.
    EXPECT_EQ(picker.SaveCount(), 1);

    // Without a list and without a graph only the current choice is offered.
    events.clear();
    script = [&] {
        EXPECT_EQ(Headings(), QStringList{QStringLiteral("Identifiers")});
        // Return on the lone current node emits id 0 with empty text, and Open returns true.
        QTest::keyClick(picker.Tree(), Qt::Key_Return);
    };
    EXPECT_TRUE(Open(QStringLiteral("Nothing"), 1, 0, QString(), nullptr));
    EXPECT_EQ(events, (QStringList{QStringLiteral("Changed 0 "), QStringLiteral("Canceled")}));

    // Another application taking the focus closes it without a choice.
    events.clear();
    script = [&] {
        // The picker hides itself when the application becomes inactive; this third open brings
        // SaveCount to 3.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        EXPECT_FALSE(picker.isVisible());
    };
    EXPECT_FALSE(Open(QStringLiteral("Nothing"), 1, 0, QString(), nullptr));
    EXPECT_EQ(events, QStringList{QStringLiteral("Canceled")});
    EXPECT_EQ(picker.SaveCount(), 3);
}

// A data-set variable is found by its text whatever id the drop-down holds;
// the user-variable lists have their own heading.
TEST_F(VariablePickerTest, DataSetAndListVariables)
{
    auto builder = test::ProgramFile(QStringLiteral("P"), 1);
    auto ds = test::DataFileBuilder::DataSet::Traverse(0, 5, 90.0F, 30.0F);
    ds.AutoImportFlag = 1;
    // A data-set variable "Mass" in grams, later looked up as TitleWithUnits of its name and unit.
    ds.UserVarName[0] = QStringLiteral("Mass");
    ds.UserVarUnits[0] = QStringLiteral("g");
    ds.UserVarValue[0] = QStringLiteral("12");
    builder.AppendDataSet(ds);
    // Humidity, then 129 more: past the codes a user variable can take.
    Import({{QStringLiteral("d"), builder}}, [](clsDataFile& file) {
        file.UserVariable_Add(QStringLiteral("Humidity"), QStringLiteral("40"));
        for (qint32 i = 1; i <= 129; ++i)
            file.UserVariable_Add(QStringLiteral("V%1").arg(i), QString::number(i));
    });
    std::shared_ptr<clsGraph> graph(Group(0)->GetMainGraph(), [](clsGraph*) {});
    Options(QStringLiteral("Series Defined By"), 1, 3, graph->AnalysisTypeID(), {9, 256, 512});
    const QString mass = TitleWithUnits(QStringLiteral("Mass"), QStringLiteral("g"));
    script = [&] {
        // Open passes id 999 and the text in upper case, yet the data-set node becomes current, so
        // the match is by text without regard to case.
        QTreeWidgetItem* node = picker.Node(QStringLiteral("ds") + mass);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(picker.Tree()->currentItem(), node);
        EXPECT_EQ(node->parent(), picker.Node(QStringLiteral("Data Set Variables")));
        const QStringList users = Children(QStringLiteral("Data File Variables (User)"));
        // Humidity plus V1 to V129 makes 130 nodes.
        EXPECT_EQ(users.size(), 130);
        EXPECT_EQ(users.value(0), QStringLiteral("Humidity"));
        // 512 + the place in the list, the readers' last user-variable code past it.
        const std::pair<const char*, qint32> codes[] = {
            {"dfHumidity", 512}, {"dfV1", 513}, {"dfV127", 639}, {"dfV128", 639}, {"dfV129", 639}};
        for (const auto& [key, code] : codes) {
            QTreeWidgetItem* user = picker.Node(QString::fromLatin1(key));
            ASSERT_NE(user, nullptr) << key;
            EXPECT_EQ(user->data(0, frmVariables::kIdRole).toInt(), code) << key;
        }
        EXPECT_EQ(Children(QStringLiteral("File Properties")), QStringList{SeriesByNameWithUnits(9)});
        QTest::keyClick(picker.Tree(), Qt::Key_Return);
    };
    EXPECT_TRUE(Open(QStringLiteral("Series Defined By"), 3, 999, mass.toUpper(), graph));
    // Choosing the data-set variable emits 256 with its text, not the 999 it was opened with.
    EXPECT_EQ(events.value(0), QStringLiteral("Changed 256 ") + mass);
}

// The size is kept per drop-down type.
TEST_F(VariablePickerTest, SizesAreKeptPerType)
{
    QSize seen;
    QSize wanted;
    script = [&] {
        // seen is the size the picker has when shown; wanted, when valid, is then applied.
        seen = picker.size();
        if (wanted.isValid())
            picker.resize(wanted);
        QTest::keyClick(picker.Tree(), Qt::Key_Escape);
    };
    const QSize initial = picker.size();
    wanted = QSize(300, 400);
    Open(QStringLiteral("X"), 1, 0, QString(), nullptr);
    // The first X open shows the picker's size from before any open.
    EXPECT_EQ(seen, initial);
    wanted = QSize(260, 330);
    Open(QStringLiteral("Y"), 2, 0, QString(), nullptr);
    // The first Y open still shows X's 300 by 400.
    EXPECT_EQ(seen, QSize(300, 400)) << "the same window keeps its size until a stored one is loaded";
    // From here nothing is resized, so each open shows the size last kept for its type.
    wanted = QSize();
    Open(QStringLiteral("X"), 1, 0, QString(), nullptr);
    EXPECT_EQ(seen, QSize(300, 400));
    Open(QStringLiteral("Y"), 2, 0, QString(), nullptr);
    EXPECT_EQ(seen, QSize(260, 330));
    Open(QStringLiteral("X"), 1, 0, QString(), nullptr);
    EXPECT_EQ(seen, QSize(300, 400));
}

// Through the real drop-down: a press opens this picker and the choice
// reaches the drop-down's ValueChanged.
TEST_F(VariablePickerTest, DropDownOpensThePicker)
{
    auto graph = TwoFiles();
    Options(QStringLiteral("Y Axis Value"), 1, 2, graph->AnalysisTypeID(), {2, 3});
    std::shared_ptr<frmVariables> opened;
    // The factory keeps the picker it makes so the runner can drive that same instance.
    SetVariablePickerFactory([&opened] {
        opened = std::make_shared<frmVariables>();
        return std::static_pointer_cast<IVariablePicker>(opened);
    });
    SetModalRunner([&opened](QDialog& d) {
        d.show();
        // Selects the e3 node and presses Return to choose option 3.
        opened->Tree()->setCurrentItem(opened->Node(QStringLiteral("e3")));
        QTest::keyClick(opened->Tree(), Qt::Key_Return);
        return d.result();
    });
    ctrlDropDown control;
    qint32 changedID = -1;
    QString changedText;
    QObject::connect(&control, &ctrlDropDown::ValueChanged, [&](qint32& id, QString& text) {
        changedID = id;
        changedText = text;
    });
    control.Init(QStringLiteral("Y Axis Value"), 2, 1, 2, YByNameWithUnits(2, graph.get()), false, false, graph);
    // The press opens the picker through the factory and runner before returning, so the choice is
    // checked at once.
    QTest::mousePress(control.DropButton(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(changedID, 3);
    EXPECT_EQ(changedText, YByNameWithUnits(3, graph.get()));
    // The control itself now holds id 3 besides emitting it.
    EXPECT_EQ(control.ValueID(), 3);
    SetVariablePickerFactory({});
    // Runs pending events while the control and the picker still exist.
    QCoreApplication::processEvents();
}

// The picker in every language, for the eye.
TEST_F(VariablePickerTest, Screenshots)
{
    test::ScopedTextTables tables;
    auto graph = TwoFiles();
    Options(QStringLiteral("Y Axis Value"), 1, 2, graph->AnalysisTypeID(), {0, 2, 3, 11, 14, 17, 128});
    QDir().mkpath(test::TestOutputDir());
    // Each language id is paired with the suffix used in the picture's file name.
    for (const auto& [language, suffix] : {std::pair{9, "en"}, std::pair{1031, "de"}, std::pair{1036, "fr"},
                                           std::pair{3082, "es"}}) {
        gCurrentLanguageId = language;
        const QString file = test::TestOutputDir() + QStringLiteral("/variable-picker-%1.png").arg(QLatin1String(suffix));
        script = [&] {
            // The first heading must show text 2447 looked up in the language being set.
            EXPECT_EQ(picker.Tree()->topLevelItem(0)->text(0), LookupLanguageText(2447, language));
            EXPECT_TRUE(picker.grab().save(file));
        };
        Open(QStringLiteral("Y Axis Value"), 2, 2, YByNameWithUnits(2, graph.get()), graph);
    }
}
