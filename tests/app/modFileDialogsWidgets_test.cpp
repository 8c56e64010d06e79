#include "app/modFileDialogs.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// The program's own file dialogs, driven the way a user would, for one scope.
struct ScopedRealDialogs {
    ScopedRealDialogs() { InstallWidgetDialogServices(); }
    ~ScopedRealDialogs()
    {
        SetModalRunner({});
        test::InstallStrictResponders();
    }
};

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The names the dialog's detail view lists, once its folder has loaded.
QStringList listedNames(QFileDialog& dialog, qsizetype expectedAtLeast)
{
    QAbstractItemView* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (!view || !view->model())
        return {};
    QStringList names;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            names.clear();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names << view->model()->index(row, 0, root).data().toString();
            return names.size() >= expectedAtLeast;
        },
        5000));
    names.sort();
    return names;
}

// Picks the filter in the dialog's type box as a user does.
void chooseFilter(QFileDialog& dialog, int index)
{
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->currentText());
}
} // namespace

TEST(modFileDialogsWidgets, DataFilesInUpperCaseAreListedUnderTheDataFileFilter)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-open");
    ASSERT_TRUE(QDir().mkpath(folder));
    touch(folder + QStringLiteral("/X.TZB"));
    touch(folder + QStringLiteral("/y.tzb"));
    touch(folder + QStringLiteral("/notes.txt"));

    // The dialogs belong to the main window.
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMain"));
    mainWindow.show();

    QStringList shown;
    QString selectedFilter;
    bool detailView = false;
    QWidget* owner = nullptr;
    SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        owner = dialog.parentWidget();
        dialog.show();
        detailView = dialog.viewMode() == QFileDialog::Detail;
        selectedFilter = dialog.selectedNameFilter();
        shown = listedNames(dialog, 2);
        // The user types the name of a listed file and confirms.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit || !shown.contains(QStringLiteral("X.TZB")))
            return int(QDialog::Rejected);
        edit->setText(QStringLiteral("X.TZB"));
        static_cast<QDialog&>(dialog).accept();
        return dialog.result();
    });
    QString chosen;
    ASSERT_TRUE(ShowDataFileDialog(folder + QStringLiteral("/old.tzb"), false, chosen));
    EXPECT_EQ(chosen, folder + QStringLiteral("/X.TZB"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("X.TZB"), QStringLiteral("y.tzb")}));
    EXPECT_TRUE(selectedFilter.startsWith(QStringLiteral("Tressel Test Data Files (*.tzb)")));
    EXPECT_TRUE(detailView);
    EXPECT_EQ(owner, &mainWindow);
    QDir(folder).removeRecursively();
}

TEST(modFileDialogsWidgets, SavedNamesTakeTheDialogsTypeUnderEitherFilter)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-save");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* label;
        int filter; // position in the type box
        bool image;
        const char* expected;
    };
    const Case cases[] = {
        {"session, own filter", 1, false, "Run 1.sv4"},
        {"session, all files", 0, false, "Run 1.sv4"},
        {"image, PNG", 3, true, "Run 1.png"},
        {"image, all images", 1, true, "Run 1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetModalRunner([&](QDialog& d) {
            auto& dialog = static_cast<QFileDialog&>(d);
            dialog.show();
            chooseFilter(dialog, c.filter);
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return int(QDialog::Rejected);
            edit->setText(QStringLiteral("Run 1"));
            static_cast<QDialog&>(dialog).accept();
            return dialog.result();
        });
        QString chosen;
        if (c.image) {
            QString filter;
            chosen = QStringLiteral("graph");
            ASSERT_TRUE(ShowImageFileDialog(folder + QStringLiteral("/"), true, chosen, filter));
        } else {
            ASSERT_TRUE(ShowSessionFileDialog(folder + QStringLiteral("/Old.sv4"), true, chosen));
        }
        EXPECT_EQ(chosen.toStdString(), (folder + QLatin1Char('/') + QLatin1String(c.expected)).toStdString());
    }
    QDir(folder).removeRecursively();
}
