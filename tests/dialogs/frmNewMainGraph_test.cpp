// The new main graph dialog over imported builder files: the program-type
// list, the file list and its filter, automatic names, Create and Cancel,
// the size limits and the remembered size.
#include "DataDialogsTestSupport.h"
#include "datagroup/clsDataGroupList.h"
#include "dialogs/frmNewMainGraph.h"
#include "model/DataGroupTestSupport.h"
#include "support/SampleFiles.h"
#include "support/TestResponders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace sorvala;
using namespace sorvala::test;
using namespace sorvala::test::datadialogs;

namespace {

// Fixture for the new main graph dialog on top of GroupSession; each test imports files, sets
// modal.script to drive the open dialog, then calls CreateNewMainGraph and checks what the script
// captured and what came back.
class NewMainGraph : public GroupSession {
protected:
    // Two Dynamic files (one of them an aeration test) and a Shear file, in
    // that order in the master list.
    void ImportThree()
    {
        // The Shear builder gets its own OriginalProgramTypeID, which is what makes the type list
        // later show it as a second entry apart from the two Dynamic files.
        DataFileBuilder shear = ProgramFile(QStringLiteral("Shear"), 2);
        shear.header().OriginalProgramTypeID = 32;
        DataFileBuilder aerated;
        // Picks the builder of the sample named aeration.tzb; if no sample matches, aerated stays
        // a default builder and the assertion on the analysis text fails.
        for (const SampleFile& sample : SampleFiles()) {
            if (sample.FileName == QStringLiteral("aeration.tzb"))
                aerated = sample.Builder;
        }
        // The import order fixes master-list positions 0, 1 and 2, which the row indices in the
        // tests and Uid() depend on.
        Import({{QStringLiteral("standard"), ProgramFile(QStringLiteral("Flow"), 2)},
                {QStringLiteral("aerated"), aerated},
                {QStringLiteral("sheared"), shear}});
        // An ASSERT in this void helper only returns from ImportThree; the failure is recorded but
        // the calling test goes on.
        ASSERT_EQ(App().DataFileList()->count(), 3);
        ASSERT_EQ(App().DataFileList()->DataFile(1)->AnalysisTypeText(false), QStringLiteral("Aeration"));
    }
    // Reads one column's text from every top-level row, in row order, so a whole column can be
    // compared at once.
    static QStringList Column(const QTreeWidget& list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            texts << list.topLevelItem(i)->text(column);
        return texts;
    }
    // The check state is set through the item, so the dialog reacts as it does to a user tick: the
    // tests see the name and the Create button change right after.
    static void Tick(QTreeWidget& list, int row, bool on)
    {
        list.topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // The name box's Base colour is kGrey while naming is automatic and white once a typed name
    // has lost focus.
    static QColor NameBack(const frmNewMainGraph& form)
    {
        return form.TabNameBox()->palette().color(QPalette::Base);
    }
    // The UID of the file at a master-list position, as text, which is the form the returned uid
    // list holds.
    static QString Uid(qint32 position) { return QString::number(App().DataFileList()->DataFile(position)->UID()); }

    // Runs its script on each dialog opened modally and counts the openings in opened.
    ModalScript modal;
};

// Background of the name box while the name is automatic.
const QColor kGrey(222, 223, 224);

} // namespace

TEST_F(NewMainGraph, ListsNamesAndTheFilter)
{
    ImportThree();
    // The script runs while the dialog is modal; CreateNewMainGraph returns only after a button in
    // it closes the dialog.
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmNewMainGraph&>(d);
        QTreeWidget& list = *form.FileList();
        QComboBox& types = *form.ProgramTypeList();
        // Distinct types, sorted; none has id 0, so the first is chosen.
        ASSERT_EQ(types.count(), 2);
        EXPECT_EQ(types.itemText(0), QStringLiteral("Dynamic"));
        EXPECT_EQ(types.itemText(1), QStringLiteral("Shear"));
        EXPECT_EQ(types.currentIndex(), 0);
        // The type list stays disabled until the filter box is ticked.
        EXPECT_FALSE(types.isEnabled());
        // Column 0 numbers the rows as "1.", "2.", and so on; column 1 holds the import name,
        // column 3 the analysis and column 4 the program name.
        EXPECT_EQ(list.columnCount(), 9);
        EXPECT_EQ(Column(list, 0), QStringList({"1.", "2.", "3."}));
        EXPECT_EQ(Column(list, 1), QStringList({"standard", "aerated", "sheared"}));
        EXPECT_EQ(Column(list, 3), QStringList({"Standard", "Aeration", "Shear Cell"}));
        EXPECT_EQ(Column(list, 4), QStringList({"Flow", "Aeration 0-10mms", "Shear"}));
        // With nothing ticked, the name is the group name and Create is disabled.
        EXPECT_EQ(form.TabNameBox()->text(), QStringLiteral("Standard Group"));
        EXPECT_EQ(NameBack(form), kGrey);
        EXPECT_FALSE(form.CreateButton()->isEnabled());

        Tick(list, 1, true);
        // With one file ticked, the name is built from that row's analysis, here row 1 with
        // "Aeration".
        EXPECT_EQ(form.TabNameBox()->text(), QStringLiteral("Standard: 'Aeration'"));
        EXPECT_TRUE(form.CreateButton()->isEnabled());
        // Unticking the only ticked file brings back the group name and disables Create, so Create
        // needs at least one tick.
        Tick(list, 1, false);
        EXPECT_EQ(form.TabNameBox()->text(), QStringLiteral("Standard Group"));
        EXPECT_FALSE(form.CreateButton()->isEnabled());

        // A typed name stops the automatic one; the box stays white.
        form.TabNameBox()->selectAll();
        // keyClicks over the selection replaces it, leaving "Mine"; typing turns automatic naming
        // off, so the next tick keeps the name.
        QTest::keyClicks(form.TabNameBox(), QStringLiteral("Mine"));
        EXPECT_FALSE(form.AutoNaming());
        Tick(list, 1, true);
        EXPECT_EQ(form.TabNameBox()->text(), QStringLiteral("Mine"));
        // A focus-out is sent by hand because the test has no real focus; the white background is
        // checked after it.
        QFocusEvent focusOut(QEvent::FocusOut);
        QApplication::sendEvent(form.TabNameBox(), &focusOut);
        EXPECT_EQ(NameBack(form), QColor(Qt::white));

        // The filter lists one type, renumbered, and names automatically again.
        form.FilterBox()->click();
        // Ticking the filter enables the type list and refills the rows with the current type
        // only, which drops the Shear file.
        EXPECT_TRUE(types.isEnabled());
        EXPECT_EQ(Column(list, 1), QStringList({"standard", "aerated"}));
        EXPECT_EQ(Column(list, 0), QStringList({"1.", "2."}));
        EXPECT_TRUE(form.AutoNaming());
        // The name is made from the rows as they stood before the refill.
        EXPECT_EQ(form.TabNameBox()->text(), QStringLiteral("Standard: 'Aeration'"));
        EXPECT_EQ(NameBack(form), kGrey);
        // The refill leaves row 1 unticked although it was ticked before.
        EXPECT_EQ(list.topLevelItem(1)->checkState(0), Qt::Unchecked);
        // Choosing the second type refills the list with just the Shear file, numbered from "1."
        // again.
        types.setCurrentIndex(1);
        EXPECT_EQ(Column(list, 1), QStringList({"sheared"}));
        EXPECT_EQ(Column(list, 0), QStringList({"1."}));
        // The program type names the group; the ticked file's analysis follows it.
        EXPECT_EQ(form.TabNameBox()->text(), QStringLiteral("Standard Group"));
        // An emptied box is refilled by the next tick even when typed in before.
        form.TabNameBox()->clear();
        QTest::keyClicks(form.TabNameBox(), QStringLiteral("x"));
        form.TabNameBox()->clear();
        Tick(list, 0, true);
        EXPECT_EQ(form.TabNameBox()->text(), QStringLiteral("Standard: 'Shear Cell'"));
        // Cancel closes the dialog, and CreateNewMainGraph then returns false.
        Press(d, "cmdCancel");
    };
    qint32 type = 0;
    QString name = QStringLiteral("untouched");
    std::shared_ptr<clsStringList> uids;
    // On Cancel the out-parameters keep their values: the name stays as set and uids stays null.
    EXPECT_FALSE(frmNewMainGraph::CreateNewMainGraph(type, name, uids));
    EXPECT_EQ(name, QStringLiteral("untouched"));
    EXPECT_EQ(uids, nullptr);
    EXPECT_EQ(modal.opened, 1);
}

TEST_F(NewMainGraph, CreateReturnsTheTrimmedNameAndTheTickedFiles)
{
    ImportThree();
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmNewMainGraph&>(d);
        // Rows are ticked out of order, 2 before 0; the returned uids still follow row order, 0
        // then 2.
        Tick(*form.FileList(), 2, true);
        Tick(*form.FileList(), 0, true);
        form.TabNameBox()->selectAll();
        // Spaces before and after the text test that the returned name is trimmed.
        QTest::keyClicks(form.TabNameBox(), QStringLiteral("  Lots A and C "));
        Press(d, "cmdCreateGraph");
    };
    qint32 type = 0;
    QString name;
    std::shared_ptr<clsStringList> uids;
    ASSERT_TRUE(frmNewMainGraph::CreateNewMainGraph(type, name, uids));
    // On Create, type receives the id of the program type chosen in the list, which is the first
    // entry here because the filter was never ticked.
    EXPECT_EQ(type, 16);
    EXPECT_EQ(name, QStringLiteral("Lots A and C"));
    ASSERT_NE(uids, nullptr);
    ASSERT_EQ(uids->count(), 2);
    EXPECT_EQ(uids->ValStr(0), Uid(0));
    EXPECT_EQ(uids->ValStr(1), Uid(2));
}

TEST_F(NewMainGraph, SelectAllTicksEveryRowAndLeavesTheName)
{
    ImportThree();
    QString name;
    int ticked = 0;
    bool create = false;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmNewMainGraph&>(d);
        // Select All ticks all three rows and enables Create, but unlike a single tick it leaves
        // the group name.
        Press(d, "cmdSelectAll");
        name = form.TabNameBox()->text();
        for (int i = 0; i < form.FileList()->topLevelItemCount(); ++i)
            ticked += form.FileList()->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
        create = form.CreateButton()->isEnabled();
        Press(d, "cmdCancel");
    };
    qint32 type = 0;
    QString unused;
    std::shared_ptr<clsStringList> uids;
    // The return value is ignored; only the state the script captured is checked.
    frmNewMainGraph::CreateNewMainGraph(type, unused, uids);
    EXPECT_EQ(ticked, 3);
    EXPECT_EQ(name, QStringLiteral("Standard Group"));
    EXPECT_TRUE(create);
}

TEST_F(NewMainGraph, AnEmptySessionShowsTheMessageOnly)
{
    // The responder answers the expected box, the text of language string 2366, with OK.
    ScopedMessageBoxResponder boxes;
    boxes->Expect(GetLangString(2366, QString()), vbOK);
    qint32 type = 0;
    QString name;
    std::shared_ptr<clsStringList> uids;
    // With no imported files the dialog never opens: only the information box is shown, and the
    // call returns false.
    EXPECT_FALSE(frmNewMainGraph::CreateNewMainGraph(type, name, uids));
    EXPECT_EQ(modal.opened, 0);
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_EQ(boxes->ShownBoxes()[0].style, vbOKOnly | vbInformation);
}

TEST_F(NewMainGraph, MinimumSizeLayoutAndTheRememberedSize)
{
    ImportThree();
    QSize shrunk, second;
    QRect cancel, create, selectAll, frame;
    int opening = 0;
    modal.script = [&](QDialog& d) {
        auto& form = static_cast<frmNewMainGraph&>(d);
        ++opening;
        if (opening == 1) {
            // show() and processEvents() make resizes and layout take effect before any size or
            // geometry is read.
            form.show();
            // Asks for a size below the minimum; the dialog must stay at least kMinWidth by
            // kMinHeight.
            form.resize(300, 200);
            QApplication::processEvents();
            shrunk = form.size();
            // The second opening must come back at exactly this 760 by 560, so the size is
            // remembered from one call to the next.
            form.resize(760, 560);
            QApplication::processEvents();
            cancel = form.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->geometry();
            create = form.CreateButton()->geometry();
            selectAll = form.SelectAllButton()->geometry();
            // The frame is the file list's parent widget, the box the buttons are placed against.
            frame = form.FileList()->parentWidget()->geometry();
        } else {
            second = form.size();
        }
        Press(d, "cmdCancel");
    };
    qint32 type = 0;
    QString name;
    std::shared_ptr<clsStringList> uids;
    frmNewMainGraph::CreateNewMainGraph(type, name, uids);
    // The second call takes the else branch, since opening is now 2.
    frmNewMainGraph::CreateNewMainGraph(type, name, uids);
    EXPECT_GE(shrunk.width(), frmNewMainGraph::kMinWidth);
    EXPECT_GE(shrunk.height(), frmNewMainGraph::kMinHeight);
    EXPECT_EQ(second, QSize(760, 560));
    // The buttons sit 4 below the frame, Cancel at its right edge, Create 4 to its left.
    EXPECT_EQ(cancel.right(), frame.right());
    // QRect::bottom() is top + height - 1, hence the +1 before the 4-pixel gap: a frame bottom of
    // 500 puts Cancel's top at 505.
    EXPECT_EQ(cancel.top(), frame.bottom() + 1 + 4);
    EXPECT_EQ(create.right() + 1 + 4, cancel.left());
    EXPECT_EQ(selectAll.left(), frame.left());
    EXPECT_EQ(frame.left(), 2);
    // The dialog keeps a 2-pixel margin, so with a height of 560 Cancel's last pixel row is 557
    // and bottom() + 1 is 558.
    EXPECT_EQ(cancel.bottom() + 1, 560 - 2);
}

TEST_F(NewMainGraph, CaptionsAndPicturesInEachLanguage)
{
    ImportThree();
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.suffix);
        // The global language id is set before each opening, because the dialog reads its captions
        // when it opens.
        gCurrentLanguageId = language.id;
        QString title, create, filter, header;
        modal.script = [&](QDialog& d) {
            auto& form = static_cast<frmNewMainGraph&>(d);
            title = d.windowTitle();
            create = form.CreateButton()->text();
            filter = form.FilterBox()->text();
            header = form.FileList()->headerItem()->text(1);
            // Row 1 is ticked so that the saved picture shows a ticked row and its automatic name.
            Tick(*form.FileList(), 1, true);
            SavePicture(d, QStringLiteral("dlg-newgraph-%1").arg(QString::fromLatin1(language.suffix)));
            Press(d, "cmdCancel");
        };
        qint32 type = 0;
        QString name;
        std::shared_ptr<clsStringList> uids;
        frmNewMainGraph::CreateNewMainGraph(type, name, uids);
        // Each caption must equal the language string for the current id.
        EXPECT_EQ(title, GetLangString(2367, QString()));
        EXPECT_EQ(create, GetLangString(2368, QString()));
        EXPECT_EQ(filter, GetLangString(1844, QString()));
        EXPECT_EQ(header, GetLangString(2275, QString()));
        if (language.id == 1031) {
            EXPECT_EQ(title, QStringLiteral("Neues Hauptdiagramm erstellen"));
        }
    }
    // Language id 9 is restored so later tests start from the same language as the other fixtures'
    // SetUp.
    gCurrentLanguageId = 9;
}
