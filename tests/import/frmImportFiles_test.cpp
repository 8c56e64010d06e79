// The import dialog driven offscreen as a user would: its results, the folder
// scan into the file grid, grouping, options, menus and layout.
#include "import/frmImportFiles.h"

#include "app/clsApplication.h"
#include "app/modFileDialogs.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "import/clsFileFolder.h"
#include "import/clsImportGrouping.h"
#include "import/ctrlFolderBrowser.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "settings/modGlobals.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "ui/clsSplit.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;

namespace {

const QDate kDialogToday(2023, 3, 15);

class ImportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + u'/';
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
    }
    void TearDown() override { SetModalRunner({}); }

    ImportDialogHost Host()
    {
        ImportDialogHost host;
        host.sessions = sessions;
        host.nearestFolder = [](const QString& p) { return GetNearestExistingFolder(p); };
        host.desktopFolder = [] { return GetSpecialFolderPath(0); };
        host.today = [] { return kDialogToday; };
        host.registry = &App().Registry();
        return host;
    }

    QString MakeFolder(const QString& name)
    {
        const QString path = root + name + u'/';
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // A code-31 builder file; the test number and the batch vary.
    static bool WriteFile(const QString& path, qint32 test, const QString& batch = QStringLiteral("B-2023-04"),
                          double date = 45000.4375)
    {
        test::DataFileBuilder b(31);
        b.header().TestNumber = test;
        b.header().Batch = batch;
        b.header().DateTime = date;
        return b.WriteTo(path);
    }

    // Shows the dialog through GetFiles; `act` runs once the first scan is
    // ready. Returns GetFiles' result.
    bool Run(frmImportFiles& dlg, const std::function<void(frmImportFiles&)>& act,
             std::shared_ptr<clsStringList>& importList, std::shared_ptr<clsStringList>& removeList, QString& session)
    {
        SetModalRunner([&](QDialog& d) {
            auto& f = dynamic_cast<frmImportFiles&>(d);
            f.show();
            EXPECT_TRUE(WaitReady(f));
            act(f);
            if (f.isVisible())
                f.reject();
            return f.result();
        });
        const bool result = dlg.GetFiles(importList, removeList, session);
        SetModalRunner({});
        return result;
    }
    bool Run(frmImportFiles& dlg, const std::function<void(frmImportFiles&)>& act)
    {
        std::shared_ptr<clsStringList> i, r;
        QString s;
        return Run(dlg, act, i, r, s);
    }

    static bool WaitReady(frmImportFiles& f, int ms = 60000)
    {
        return QTest::qWaitFor([&] { return f.ScanReady(); }, ms);
    }
    static bool ScanAndWait(frmImportFiles& f, const QString& folder)
    {
        f.ScanFolder(folder);
        return WaitReady(f);
    }

    // The grid's rows as "G:caption" for group rows and file names otherwise.
    static QStringList RowsOf(KeyedGrid& g)
    {
        QStringList rows;
        for (qint32 r = 1; r <= g.Rows(); ++r)
            rows << (g.RowIsGroup(r) ? QStringLiteral("G:") + g.CellText(r, 1).toString()
                                     : g.CellText(r, 3).toString());
        return rows;
    }
    static qint32 RowOfKey(KeyedGrid& g, const QString& key) { return g.FindRowByKey(key); }

    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    QTemporaryDir dir;
    QString root;
    std::shared_ptr<clsMRUList> sessions = std::make_shared<clsMRUList>();
};

QStringList Values(const std::shared_ptr<clsStringList>& list)
{
    QStringList values;
    for (qint32 i = 0; list && i < list->count(); ++i)
        values << list->ValStr(i);
    return values;
}

} // namespace

// Every way out of the dialog: OK hands back the ticked files sorted and the
// flagged session files in master order; Cancel, File > Close and the close box
// change nothing; a recent session comes back by name. Opening clears the
// removal flags of an earlier visit; the options are stored on every way out.
TEST_F(ImportDialog, ResultsOfEveryWayOut)
{
    const QString folder = MakeFolder(QStringLiteral("data"));
    for (const auto& [name, test] : {std::pair{"b.tzb", 2}, {"A.tzb", 1}, {"s1.tzb", 3}, {"s2.tzb", 4}})
        ASSERT_TRUE(WriteFile(folder + QLatin1String(name), test));
    const auto master = App().DataFileList();
    for (const char* name : {"s2.tzb", "s1.tzb"}) {
        QString error;
        std::shared_ptr<clsDataFile> file;
        ASSERT_TRUE(master->ImportFile(folder + QLatin1String(name), true, error, file, true, false));
        file->FlagForRemove(true); // left by an earlier, cancelled visit
    }
    const QString session = root + QStringLiteral("recent.sv4");
    sessions->AddMRU(session, true);
    App().Opts().Import_StartFolder(folder);

    enum Way { Ok, Cancel, Close, CloseBox, Recent };
    const struct {
        const char* what;
        Way way;
        bool result;
        QStringList import, remove;
        QString session;
    } cases[] = {
        {"OK", Ok, true, {folder + "A.tzb", folder + "b.tzb", folder + "s1.tzb"}, {folder + "s2.tzb"}, QString()},
        {"Cancel", Cancel, false, {QStringLiteral("untouched")}, {QStringLiteral("untouched")}, QString()},
        {"File > Close", Close, false, {QStringLiteral("untouched")}, {QStringLiteral("untouched")}, QString()},
        {"the close box", CloseBox, false, {QStringLiteral("untouched")}, {QStringLiteral("untouched")}, QString()},
        {"a recent session", Recent, true, {folder + "A.tzb", folder + "b.tzb", folder + "s1.tzb"},
         {folder + "s2.tzb"}, session},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App().Opts().Import_StartFolder(folder);
        App().Opts().Import_ColumnSortIndex(7);
        frmImportFiles dlg(Host());
        auto importList = std::make_shared<clsStringList>();
        importList->AddStr(QStringLiteral("untouched"));
        auto removeList = importList;
        QString picked = QStringLiteral("x");
        bool flagsReset = false;
        const bool result = Run(
            dlg,
            [&](frmImportFiles& f) {
                flagsReset = !master->DataFilesCollection().Item(1)->FlagForRemove()
                             && !master->DataFilesCollection().Item(2)->FlagForRemove();
                // The user ticks two new files, keeps s1 and marks s2 for removal.
                f.AddFileToSelection(folder + "b.tzb", false);
                f.AddFileToSelection(folder + "A.tzb", false);
                f.RemoveFileFromSelection(folder + "s2.tzb", false);
                std::shared_ptr<clsDataFile> s2;
                ASSERT_TRUE(master->FilePresent(folder + "s2.tzb", s2));
                s2->FlagForRemove(true);
                f.grdFilesImport_ColumnClick(6); // a sort to store
                f.ScanFolder(root);              // a visit to store on OK only
                ASSERT_TRUE(WaitReady(f));
                switch (c.way) {
                case Ok: f.cmdOpenFiles()->click(); break;
                case Cancel: f.cmdCancel()->click(); break;
                case Close: f.mnuFileClose()->trigger(); break;
                case CloseBox: f.close(); break;
                case Recent:
                    ASSERT_EQ(f.SessionItems().size(), 1);
                    f.SessionItems().first()->trigger();
                    break;
                }
            },
            importList, removeList, picked);
        EXPECT_TRUE(flagsReset);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Values(importList), c.import);
        EXPECT_EQ(Values(removeList), c.remove);
        EXPECT_EQ(picked, c.session);
        // The sort is stored whichever way; the folder only when accepted.
        EXPECT_EQ(App().Opts().Import_ColumnSortIndex(), 6);
        EXPECT_EQ(App().Opts().Import_StartFolder(), c.result ? root : folder);
        master->DataFilesCollection().Item(1)->FlagForRemove(true);
    }
}

// A builder folder: a default file shows the builder's header values exactly;
// session files show 13, or 14 when flagged, also after another folder was
// shown; an empty folder shows its panel; the caption names the folder.
TEST_F(ImportDialog, ScanShowsHeadersTicksAndTheEmptyPanel)
{
    const QString folder = MakeFolder(QStringLiteral("builder"));
    const QString empty = MakeFolder(QStringLiteral("empty"));
    for (const qint32 code : {13, 20, 31})
        ASSERT_TRUE(test::DataFileBuilder(code).WriteTo(folder + QStringLiteral("code%1.tzb").arg(code)));
    ASSERT_TRUE(test::DataFileBuilder(31).WriteTo(folder + QStringLiteral("X.TZB")));
    QFile notes(folder + QStringLiteral("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("sub")));
    const auto master = App().DataFileList();
    std::shared_ptr<clsDataFile> kept, removed;
    QString error;
    ASSERT_TRUE(master->ImportFile(folder + "code13.tzb", true, error, kept, true, false));
    ASSERT_TRUE(master->ImportFile(folder + "code20.tzb", true, error, removed, true, false));
    App().Opts().Import_StartFolder(folder);
    for (qint32 c = 1; c <= 19; ++c)
        App().Opts().Import_ColumnVisible(c, true);

    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        KeyedGrid& g = *f.grdFilesImport();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Import Files - ") + folder);
        EXPECT_EQ(f.lblInfo()->text(), QStringLiteral("Ready..."));
        EXPECT_FALSE(f.ProgressBar()->isVisible());
        const qint32 r = RowOfKey(g, folder + "code31.tzb");
        ASSERT_GT(r, 0);
        const QStringList expected = {QStringLiteral("code31"), QStringLiteral("17"), QStringLiteral("B-2023-04"),
                                      QStringLiteral("Limestone powder"),
                                      QStringLiteral("Stability and Variable Flow Rate"), QStringLiteral("A. Operator"),
                                      QStringLiteral("50 mm x 160 mL Borosilicate"), QStringLiteral("48 mm Blade"),
                                      QStringLiteral("SN01234"), QStringLiteral("[None]"),
                                      QStringLiteral("TZ v4.02.0011")};
        const qint32 columns[] = {3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        QStringList shown;
        for (const qint32 c : columns)
            shown << g.CellFormattedText(r, c);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(g.CellIcon(r, 2), frmImportFiles::kIconUnticked);
        EXPECT_EQ(g.RowKey(r), folder + "code31.tzb");
        EXPECT_EQ(g.FindRowByKey(folder + "notes.txt"), 0);
        // The two session files: kept, then marked for removal after a visit elsewhere.
        EXPECT_EQ(g.CellIcon(RowOfKey(g, folder + "code13.tzb"), 2), frmImportFiles::kIconSessionKept);
        removed->FlagForRemove(true);
        ASSERT_TRUE(ScanAndWait(f, empty));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Import Files - ") + empty);
        EXPECT_FALSE(f.grdFilesImport()->isVisible());
        EXPECT_TRUE(f.picNoFiles(0)->isVisible());
        EXPECT_EQ(f.lblNoFiles(0)->text(),
                  QStringLiteral("This folder does not contain any Tressel data files\r\n\r\n") + empty);
        EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/import-dialog-empty.png")));
        ASSERT_TRUE(ScanAndWait(f, folder));
        EXPECT_EQ(g.CellIcon(RowOfKey(g, folder + "code13.tzb"), 2), frmImportFiles::kIconSessionKept);
        EXPECT_EQ(g.CellIcon(RowOfKey(g, folder + "code20.tzb"), 2), frmImportFiles::kIconSessionRemove);
        EXPECT_EQ(g.Rows(), 5); // one group and four files
        EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/import-dialog-en.png")));
    });
}

// Data files whose names are not valid text cannot be listed (their text names no
// file): the dialog says how many and why, in the status line and on the empty
// panel; other files so named are not counted, folders so named are counted apart.
TEST_F(ImportDialog, FilesWhoseNamesAreNotTextAreCounted)
{
    const QString folder = MakeFolder(QStringLiteral("latin1"));
    const QString only = MakeFolder(QStringLiteral("only"));
    // The toolkit cannot remove names that are not text: both go by their bytes.
    const test::RemovedByBytes cleanFolder(folder), cleanOnly(only);
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("good.tzb"), 1));
    const QByteArray native = QFile::encodeName(folder);
    const QByteArray onlyNative = QFile::encodeName(only);
    for (const QByteArray& name : {QByteArray("M\xfcller.tzb"), QByteArray("Pr\xfc" "fung 2.TZB"), QByteArray("Notiz\xe4.txt")}) {
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("good.tzb"), QFile::decodeName(native + "good-copy.tzb")));
        ASSERT_EQ(::rename((native + "good-copy.tzb").constData(), (native + name).constData()), 0);
    }
    ASSERT_EQ(::mkdir((native + "Ordner\xe9.tzb").constData(), 0755), 0);
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("good.tzb"), only + QStringLiteral("x.tzb")));
    ASSERT_EQ(::rename((onlyNative + "x.tzb").constData(), (onlyNative + "\xff.tzb").constData()), 0);
    App().Opts().Import_StartFolder(folder);

    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        const QString counted = QStringLiteral(
            "Data files not listed because their names are not valid text (UTF-8): 2. Rename them to import them. "
            "Folders not shown because their names are not valid text (UTF-8): 1. Rename them to import their files.");
        EXPECT_EQ(f.lblInfo()->text(), counted);
        EXPECT_EQ(RowsOf(*f.grdFilesImport()).filter(QStringLiteral("good")).size(), 1);
        ASSERT_TRUE(ScanAndWait(f, only));
        EXPECT_TRUE(f.picNoFiles(0)->isVisible());
        EXPECT_EQ(f.lblNoFiles(0)->text(),
                  QStringLiteral("This folder does not contain any Tressel data files\r\n\r\n") + only
                      + QStringLiteral("\r\n\r\nData files not listed because their names are not valid text (UTF-8): "
                                       "1. Rename them to import them."));
        EXPECT_EQ(f.lblInfo()->text(), QStringLiteral("Data files not listed because their names are not valid text "
                                                      "(UTF-8): 1. Rename them to import them."));
    });
}

// A folder the dialog cannot read says so, with the system's reason, instead of
// showing an empty folder: one removed meanwhile and another user's folder
// (mode 700; as root, the folder is listed with another user's rights, which
// root takes back at once). A readable folder shows its files again after them.
TEST_F(ImportDialog, AFolderThatCannotBeReadSaysSo)
{
    constexpr uid_t kUser = 4003;
    const QString folder = MakeFolder(QStringLiteral("readable"));
    const QString gone = MakeFolder(QStringLiteral("gone"));
    const QString locked = MakeFolder(QStringLiteral("locked"));
    for (const QString& path : {folder, locked})
        ASSERT_TRUE(WriteFile(path + QStringLiteral("a.tzb"), 1));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    App().Opts().Import_StartFolder(folder);

    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        ASSERT_TRUE(QDir(gone).removeRecursively());
        const struct {
            const char* what;
            QString folder;
            int error;
        } cases[] = {
            {"a folder removed meanwhile", gone, ENOENT},
            {"another user's folder", locked, EACCES},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const bool otherUser = c.folder == locked;
            if (otherUser) {
                ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), ::geteuid() == 0 ? 0700 : 0), 0);
            }
            const bool asUser = otherUser && ::geteuid() == 0;
            // The listing is made as the scan starts.
            if (asUser) {
                ASSERT_TRUE(::setegid(kUser) == 0 && ::seteuid(kUser) == 0);
            }
            f.ScanFolder(c.folder);
            if (asUser) {
                ASSERT_TRUE(::seteuid(0) == 0 && ::setegid(0) == 0);
            }
            if (otherUser) {
                ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
            }
            ASSERT_TRUE(WaitReady(f));
            EXPECT_FALSE(f.grdFilesImport()->isVisible());
            EXPECT_TRUE(f.picNoFiles(0)->isVisible());
            EXPECT_EQ(f.lblNoFiles(0)->text().toStdString(),
                      (QStringLiteral("This folder cannot be read\r\n\r\n") + c.folder + QStringLiteral("\r\n\r\n")
                       + qt_error_string(c.error))
                          .toStdString());
            if (otherUser) {
                EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/import-dialog-unreadable.png")));
            }
        }
        ASSERT_TRUE(ScanAndWait(f, folder));
        EXPECT_TRUE(f.grdFilesImport()->isVisible());
        EXPECT_EQ(RowsOf(*f.grdFilesImport()).filter(QStringLiteral("a")).size(), 1);
    });
}

namespace {

QString gFaultFolder;
int ReadFaultAfterThree(const QString& folder, qint64 entriesRead)
{
    return folder == gFaultFolder && entriesRead >= 3 ? EIO : 0;
}

} // namespace

// A scan whose read of the folder fails partway says that the folder cannot be
// read, never that it holds no data files nor only the files read before the
// failure, nor, with a second thread moving it away and back, an empty folder.
// A folder holding only names that are not text says how many files and folders
// it could not show, and why; the picture shows that panel.
TEST_F(ImportDialog, AScanThatCannotReadTheWholeFolderSaysSo)
{
    const QString folder = MakeFolder(QStringLiteral("eight"));
    const QString named = MakeFolder(QStringLiteral("named"));
    for (qint32 i = 0; i < 8; ++i)
        ASSERT_TRUE(WriteFile(folder + QStringLiteral("f%1.tzb").arg(i), i + 1));
    const QByteArray native = QFile::encodeName(named);
    const test::RemovedByBytes cleanFile(native + "M\xfcller.tzb"), cleanFolder(native + "Ordner\xe9"),
        cleanOther(native + "Pr\xfc" "fung");
    ASSERT_TRUE(WriteFile(named + QStringLiteral("made.tzb"), 1));
    ASSERT_EQ(::rename((native + "made.tzb").constData(), (native + "M\xfcller.tzb").constData()), 0);
    ASSERT_EQ(::mkdir((native + "Ordner\xe9").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((native + "Pr\xfc" "fung").constData(), 0755), 0);
    App().Opts().Import_StartFolder(named);

    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        const QString unlisted = QStringLiteral(
            "Data files not listed because their names are not valid text (UTF-8): 1. Rename them to import them.");
        const QString folders = QStringLiteral(
            "Folders not shown because their names are not valid text (UTF-8): 2. Rename them to import their files.");
        EXPECT_TRUE(f.picNoFiles(0)->isVisible());
        EXPECT_EQ(f.lblNoFiles(0)->text().toStdString(),
                  (QStringLiteral("This folder does not contain any Tressel data files\r\n\r\n") + named
                   + QStringLiteral("\r\n\r\n") + unlisted + QStringLiteral("\r\n\r\n") + folders)
                      .toStdString());
        EXPECT_EQ(f.lblInfo()->text(), unlisted + u' ' + folders);
        // The status line's second line is laid out before the picture.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_GE(f.lblInfo()->height(), 2 * f.lblInfo()->fontMetrics().lineSpacing());
        EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/import-dialog-names-not-text.png")));

        gFaultFolder = folder;
        clsFileFolder::SetReadFaultHook(&ReadFaultAfterThree);
        f.ScanFolder(folder);
        clsFileFolder::SetReadFaultHook(nullptr);
        ASSERT_TRUE(WaitReady(f));
        EXPECT_FALSE(f.grdFilesImport()->isVisible());
        EXPECT_TRUE(f.picNoFiles(0)->isVisible());
        EXPECT_EQ(f.lblNoFiles(0)->text().toStdString(),
                  (QStringLiteral("This folder cannot be read\r\n\r\n") + folder + QStringLiteral("\r\n\r\n")
                   + qt_error_string(EIO))
                      .toStdString());
        ASSERT_TRUE(ScanAndWait(f, folder));
        EXPECT_TRUE(f.grdFilesImport()->isVisible());
        for (qint32 i = 0; i < 8; ++i)
            EXPECT_GE(RowOfKey(*f.grdFilesImport(), folder + QStringLiteral("f%1.tzb").arg(i)), 1) << i;

        // With a second thread moving the folder away and back throughout,
        // every scan shows either all 8 files or that the folder cannot be read.
        const QByteArray from = QFile::encodeName(folder.chopped(1));
        const QByteArray to = QFile::encodeName(root + QStringLiteral("away"));
        std::atomic<bool> stop{false};
        std::thread mover([&]() {
            while (!stop.load()) {
                if (::rename(from.constData(), to.constData()) == 0)
                    ::rename(to.constData(), from.constData());
            }
        });
        qint32 whole = 0;
        qint32 unreadable = 0;
        for (qint32 run = 0; run < 100; ++run) {
            SCOPED_TRACE(run);
            if (!ScanAndWait(f, folder)) {
                ADD_FAILURE() << "the scan did not finish";
                break;
            }
            if (f.picNoFiles(0)->isVisible()) {
                ++unreadable;
                EXPECT_EQ(f.lblNoFiles(0)->text().toStdString(),
                          (QStringLiteral("This folder cannot be read\r\n\r\n") + folder + QStringLiteral("\r\n\r\n")
                           + qt_error_string(ENOENT))
                              .toStdString());
            } else {
                ++whole;
                for (qint32 i = 0; i < 8; ++i)
                    EXPECT_GE(RowOfKey(*f.grdFilesImport(), folder + QStringLiteral("f%1.tzb").arg(i)), 1) << i;
            }
        }
        stop = true;
        mover.join();
        if (!QFileInfo::exists(folder)) {
            ASSERT_EQ(::rename(to.constData(), from.constData()), 0);
        }
        std::printf("moved folder: %d scans whole, %d unreadable\n", whole, unreadable);
    });
}

// Dropped files whose names are not valid text arrive with replacement
// characters and name no file: the drop adds the others and says once how many
// it could not add and why; a drop of only good files says nothing.
TEST_F(ImportDialog, DroppedFilesWhoseNamesAreNotTextAreCounted)
{
    const QString folder = MakeFolder(QStringLiteral("dropped"));
    const test::RemovedByBytes cleanup(folder);
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("good.tzb"), 1));
    const QByteArray native = QFile::encodeName(folder);
    for (const QByteArray& name : {QByteArray("M\xfcller.tzb"), QByteArray("Pr\xfc" "fung.tzb")}) {
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("good.tzb"), QFile::decodeName(native + "copy.tzb")));
        ASSERT_EQ(::rename((native + "copy.tzb").constData(), (native + name).constData()), 0);
    }
    // What a file manager sends: the name's bytes, percent-encoded.
    const auto urlOf = [&](const QByteArray& name) {
        return QUrl::fromEncoded("file://" + (native + name).toPercentEncoding("/"));
    };
    QMimeData data;
    data.setUrls({urlOf("M\xfcller.tzb"), QUrl::fromLocalFile(folder + QStringLiteral("good.tzb")),
                  urlOf("Pr\xfc" "fung.tzb"), QUrl::fromLocalFile(folder + QStringLiteral("missing.tzb"))});
    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        {
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("Files not added because their names are not valid text (UTF-8): 2. "
                                         "Rename them to import them."),
                          vbOK);
            f.ReadDroppedFiles(&data);
            EXPECT_EQ(boxes->Pending(), 0);
        }
        EXPECT_EQ(f.SelectedFiles(), QStringList{folder + QStringLiteral("good.tzb")});
        QMimeData good;
        good.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("good.tzb"))});
        test::ScopedMessageBoxResponder none;
        f.ReadDroppedFiles(&good);
        EXPECT_EQ(f.SelectedFiles(), QStringList{folder + QStringLiteral("good.tzb")});
    });
}

// The columns fitted at the end of a scan, from the widths kept as its rows
// came, are those of a fit over every cell: for a folder of many files (read
// over several slices where the reads are slow), for a folder of narrower texts
// with an unreadable file scanned after it, and for the first folder again.
TEST_F(ImportDialog, ColumnFitKeptDuringTheScanEqualsAFullFit)
{
    const QString wide = MakeFolder(QStringLiteral("wide"));
    const QString narrow = MakeFolder(QStringLiteral("narrow"));
    for (qint32 i = 0; i < 150; ++i)
        ASSERT_TRUE(WriteFile(wide + QStringLiteral("run_%1.tzb").arg(i), 1000 + i * 37,
                              QStringLiteral("Batch %1 ").arg(i) + QString(i % 13, u'W')));
    for (qint32 i = 0; i < 4; ++i)
        ASSERT_TRUE(WriteFile(narrow + QStringLiteral("n%1.tzb").arg(i), i, QStringLiteral("b")));
    QFile bad(narrow + QStringLiteral("bad file with a long name.tzb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a data file\n");
    bad.close();
    App().Opts().Import_StartFolder(wide);
    for (qint32 c = 1; c <= 19; ++c)
        App().Opts().Import_ColumnVisible(c, true);

    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        KeyedGrid& g = *f.grdFilesImport();
        QList<qint32> batchWidths;
        for (const QString& folder : {wide, narrow, wide}) {
            SCOPED_TRACE(folder.toStdString());
            ASSERT_TRUE(ScanAndWait(f, folder));
            QList<qint32> kept;
            QList<qint32> full;
            for (qint32 c = 2; c <= 16; ++c)
                kept << g.ColumnWidth(c);
            for (qint32 c = 2; c <= 16; ++c) {
                g.AutoSizeColumn(c);
                full << g.ColumnWidth(c);
            }
            EXPECT_EQ(kept, full);
            batchWidths << g.ColumnWidth(7);
        }
        ASSERT_EQ(batchWidths.size(), 3);
        EXPECT_LT(batchWidths[1], batchWidths[0]);
        EXPECT_EQ(batchWidths[2], batchWidths[0]);
    });
}

// Bad files in one folder: the scan reaches "Ready..."; each unreadable row names
// the file after "[Error] ", shows icon 8, size and creation time and keeps the
// reader's text in column 18 and its tool tip. Nothing on disk changes. With
// header reads off, rows show name, size and time only.
TEST_F(ImportDialog, UnreadableRowsSayWhy)
{
    const QString folder = MakeFolder(QStringLiteral("bad"));
    const QByteArray good = test::DataFileBuilder(31).Build();
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(QStringLiteral("cut.tzb"), good.left(300)));
    ASSERT_TRUE(write(QStringLiteral("bad.tzb"), QByteArray("just some text\n")));
    {
        QFile sparse(folder + QStringLiteral("huge.tzb"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_EQ(sparse.write(good), good.size());
        ASSERT_TRUE(sparse.resize(3LL << 30));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("f.tzb")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("d.tzb")));
    const QDateTime hugeTime = QFileInfo(folder + QStringLiteral("huge.tzb")).lastModified();
    App().Opts().Import_StartFolder(folder);
    for (qint32 c = 1; c <= 19; ++c)
        App().Opts().Import_ColumnVisible(c, true);

    for (const bool readHeaders : {true, false}) {
        SCOPED_TRACE(readHeaders ? "headers read" : "listing only");
        App().Opts().Import_ImportFileData(readHeaders);
        frmImportFiles dlg(Host());
        Run(dlg, [&](frmImportFiles& f) {
            KeyedGrid& g = *f.grdFilesImport();
            EXPECT_EQ(f.lblInfo()->text(), QStringLiteral("Ready..."));
            EXPECT_EQ(g.FindRowByKey(folder + "d.tzb"), 0);
            const struct {
                const char* name;
                bool unreadable;
            } cases[] = {{"cut.tzb", true}, {"bad.tzb", true}, {"f.tzb", true}, {"huge.tzb", false}};
            for (const auto& c : cases) {
                SCOPED_TRACE(c.name);
                const QString path = folder + QLatin1String(c.name);
                const qint32 r = RowOfKey(g, path);
                ASSERT_GT(r, 0);
                if (readHeaders && c.unreadable) {
                    clsDataFileList direct;
                    QString error;
                    std::shared_ptr<clsDataFile> file;
                    EXPECT_FALSE(direct.ImportFile(path, true, error, file, true, true));
                    EXPECT_EQ(g.CellText(r, 3).toString(), QStringLiteral("[Error] ") + QLatin1String(c.name));
                    EXPECT_EQ(g.CellIcon(r, 2), frmImportFiles::kIconUnreadable);
                    EXPECT_EQ(g.CellText(r, 18).toString(), error);
                    EXPECT_EQ(g.CellToolTip(r, 3), error);
                    EXPECT_FALSE(g.CellText(r, 6).toString().isEmpty());
                    EXPECT_TRUE(g.CellText(r, 5).toString().endsWith(QStringLiteral(" KB")));
                } else {
                    EXPECT_EQ(g.CellIcon(r, 2), frmImportFiles::kIconUnticked);
                    EXPECT_EQ(g.CellText(r, 18).toString(), QString());
                }
                if (!readHeaders) {
                    EXPECT_EQ(g.CellText(r, 3).toString(), QFileInfo(path).completeBaseName());
                    EXPECT_EQ(g.CellText(r, 4).toString(), QString());
                }
            }
            EXPECT_EQ(g.CellText(RowOfKey(g, folder + "huge.tzb"), 5).toString(), QStringLiteral("3145728 KB"));
            if (readHeaders) {
                f.grdFilesImport_ColumnClick(5);
                EXPECT_TRUE(RowsOf(g).contains(QStringLiteral("G:Size:    Enormous Files (Over 35 MB)")));
                EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/import-dialog-errors.png")));
            }
        });
    }
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("huge.tzb")).size(), 3LL << 30);
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("huge.tzb")).lastModified(), hugeTime);
}

// A second folder chosen during a long scan stops the first at its next slice:
// exactly the second folder's rows remain, grouped once. Cancel mid-scan returns
// at once.
TEST_F(ImportDialog, OverlappingScansAndCancelMidScan)
{
    const QString big = MakeFolder(QStringLiteral("big"));
    const QString small = MakeFolder(QStringLiteral("small"));
    const QByteArray bytes = test::DataFileBuilder(31).Build();
    constexpr qint32 kMany = 2000;
    for (qint32 i = 0; i < kMany; ++i) {
        QFile f(big + QStringLiteral("f%1.tzb").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    for (qint32 i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteFile(small + QStringLiteral("s%1.tzb").arg(i), i + 1, QStringLiteral("batch %1").arg(i)));
    App().Opts().Import_StartFolder(small);
    App().Opts().Import_ColumnSortIndex(7);

    frmImportFiles dlg(Host());
    qint32 finished = 0;
    QObject::connect(&dlg, &frmImportFiles::ScanFinished, &dlg, [&] { ++finished; });
    Run(dlg, [&](frmImportFiles& f) {
        finished = 0;
        const qint64 before = f.HeadersRead();
        f.ScanFolder(big);
        // Two slices of the big scan, then the user picks the small folder.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.ScanReady());
        f.FolderBrowser()->NavigateToFolder(small, true);
        ASSERT_TRUE(WaitReady(f));
        QTest::qWait(20);
        EXPECT_LT(f.HeadersRead() - before, kMany);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(RowsOf(*f.grdFilesImport()),
                  (QStringList{"G:Batch:    batch 0", "s0", "G:Batch:    batch 1", "s1", "G:Batch:    batch 2", "s2"}));

        // F5 in the middle of a scan rebuilds the tree at the browser's folder and
        // scans that once.
        f.ScanFolder(big);
        QCoreApplication::processEvents();
        finished = 0;
        QTest::keyClick(&f, Qt::Key_F5);
        ASSERT_TRUE(WaitReady(f));
        QTest::qWait(20);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(f.grdFilesImport()->Rows(), 6);

        // Cancel in the middle of a scan ends it where it stands: the click reads
        // no further header (counted, not timed, so that the load decides nothing).
        f.ScanFolder(big);
        QCoreApplication::processEvents();
        const qint64 atCancel = f.HeadersRead();
        f.cmdCancel()->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.HeadersRead(), atCancel);
    });
    const qint64 read = dlg.HeadersRead();
    QTest::qWait(30);
    EXPECT_EQ(dlg.HeadersRead(), read);
    EXPECT_LT(read, 2 * kMany);

    // File > Close and the close box in the middle of a scan end it as well.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "File > Close");
        frmImportFiles other(Host());
        EXPECT_FALSE(Run(other, [&](frmImportFiles& f) {
            f.ScanFolder(big);
            QCoreApplication::processEvents();
            if (closeBox)
                f.close();
            else
                f.mnuFileClose()->trigger();
            EXPECT_FALSE(f.isVisible());
        }));
        const qint64 stopped = other.HeadersRead();
        QTest::qWait(30);
        EXPECT_EQ(other.HeadersRead(), stopped);
        EXPECT_LT(stopped, kMany);
    }
}

// Grouping on the dialog: a second header click flips order and icon; the tick
// and group columns do nothing; a regroup removes only group rows.
TEST_F(ImportDialog, HeaderClicksRegroup)
{
    const QString folder = MakeFolder(QStringLiteral("g"));
    ASSERT_TRUE(WriteFile(folder + "a.tzb", 3, QStringLiteral("x")));
    ASSERT_TRUE(WriteFile(folder + "b.tzb", 1, QStringLiteral("y")));
    ASSERT_TRUE(WriteFile(folder + "c.tzb", 2, QStringLiteral("x")));
    App().Opts().Import_StartFolder(folder);
    App().Opts().Import_ColumnSortIndex(3);

    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        KeyedGrid& g = *f.grdFilesImport();
        // The options' initial values: by file name, in one group.
        EXPECT_EQ(RowsOf(g), (QStringList{"G:All Files", "a", "b", "c"}));
        f.AddFileToSelection(folder + "c.tzb", false);
        g.CellIcon(RowOfKey(g, folder + "c.tzb"), 2, frmImportFiles::kIconTicked);
        const struct {
            qint32 column;
            QStringList rows;
            qint32 icon;
        } clicks[] = {
            {7, {"G:Batch:    x", "c", "a", "G:Batch:    y", "b"}, 3}, // order 0 sorts ascending
            {7, {"G:Batch:    x", "c", "a", "G:Batch:    y", "b"}, 4}, // 0 -> 1
            {7, {"G:Batch:    y", "b", "G:Batch:    x", "c", "a"}, 3}, // 1 -> 2
            {1, {"G:Batch:    y", "b", "G:Batch:    x", "c", "a"}, 3}, // ignored
            {2, {"G:Batch:    y", "b", "G:Batch:    x", "c", "a"}, 3}, // ignored
        };
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.column);
            f.grdFilesImport_ColumnClick(c.column);
            EXPECT_EQ(RowsOf(g), c.rows);
            EXPECT_EQ(g.ColumnIcon(7), c.icon);
            EXPECT_EQ(g.ColumnIcon(3), -1);
        }
        // Row heights: group rows 36, the last file of a group followed by another 26.
        EXPECT_EQ(g.RowPixelHeight(1), 36);
        EXPECT_EQ(g.RowPixelHeight(2), 26);
        EXPECT_EQ(g.RowPixelHeight(5), 17);
        // The tick survives every regroup; the group holds its ticked count.
        EXPECT_EQ(g.CellIcon(RowOfKey(g, folder + "c.tzb"), 2), frmImportFiles::kIconTicked);
        EXPECT_EQ(g.CellNumber(3, 2), 1);
        // A header click by mouse on the date column sorts by it.
        const QPoint header(g.horizontalHeader()->sectionViewportPosition(5) + 5, 5);
        QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
        EXPECT_EQ(f.SortColumn(), 6);
    });
    EXPECT_EQ(App().Opts().Import_ColumnSortIndex(), 6);
    EXPECT_EQ(App().Opts().Import_ColumnSortOrder(7), 2);
}

// Options: an empty start folder opens at home sorted by date descending and
// stores that at once. Menus: shortcuts only for existing folders; the Columns
// items are the named columns 3 to 15, the first disabled; hiding 5 stores
// False at 5 and Show All True at 3 to 15; menus and buttons are off while the
// browser builds its tree.
TEST_F(ImportDialog, OptionsAndMenus)
{
    App().Opts().Import_StartFolder(QString());
    const QString home = QDir::homePath() + u'/';
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("Tressel Data/Test/Test Files")));
    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        EXPECT_EQ(f.CurrentFolder(), home);
        EXPECT_EQ(f.SortColumn(), 6);
        EXPECT_EQ(f.ColumnSortOrder(6), 2);
        EXPECT_EQ(App().Opts().Import_ColumnSortIndex(), 6);
        EXPECT_EQ(App().Opts().Import_ColumnSortOrder(12), 2);

        const QList<QAction*> shortcuts = f.FolderShortcuts();
        ASSERT_EQ(shortcuts.size(), 3);
        EXPECT_FALSE(shortcuts[0]->isVisible()); // ~/Tressel/Test/Test Files/ is missing
        EXPECT_TRUE(shortcuts[1]->isVisible());
        EXPECT_TRUE(shortcuts[2]->isVisible());
        EXPECT_EQ(shortcuts[1]->text(), home + QStringLiteral("Tressel Data/Test/Test Files/"));
        EXPECT_TRUE(f.mnu_Folder_Desktop()->isVisible());

        const QList<QAction*> items = f.mnuGridColumn();
        ASSERT_EQ(items.size(), 13);
        QStringList tags;
        for (QAction* item : items)
            tags << item->data().toString();
        EXPECT_EQ(tags.first(), QStringLiteral("3"));
        EXPECT_EQ(tags.last(), QStringLiteral("15"));
        EXPECT_FALSE(items.first()->isEnabled());
        EXPECT_TRUE(items[1]->isEnabled());
        EXPECT_EQ(items[2]->text(), QStringLiteral("Size"));
        App().Opts().Import_ColumnVisible(5, true);
        items[2]->setChecked(true);
        items[2]->trigger(); // unchecks
        EXPECT_FALSE(App().Opts().Import_ColumnVisible(5));
        EXPECT_FALSE(f.grdFilesImport()->ColumnVisible(5));
        f.mnuGridColumn_ShowAll()->trigger();
        for (qint32 c = 3; c <= 15; ++c)
            EXPECT_TRUE(App().Opts().Import_ColumnVisible(c)) << c;
        EXPECT_TRUE(f.grdFilesImport()->ColumnVisible(5));

        emit f.FolderBrowser()->StatusChagned(0);
        for (QMenu* menu : {f.mnuFile(), f.mnuRecentFolders(), f.mnuColumnSelect()})
            EXPECT_FALSE(menu->menuAction()->isEnabled());
        EXPECT_FALSE(f.cmdOpenFiles()->isEnabled());
        EXPECT_FALSE(f.cmdCancel()->isEnabled());
        emit f.FolderBrowser()->StatusChagned(1);
        EXPECT_TRUE(f.mnuColumnSelect()->menuAction()->isEnabled());
        EXPECT_TRUE(f.cmdCancel()->isEnabled());
    });
    // A cancel stores the empty start folder again.
    EXPECT_EQ(App().Opts().Import_StartFolder(), QString());
}

// Layout: the window keeps 500 x 500 at least; a dragged bar goes back to its
// stored position (clamped) at the next resize; the size comes back next time.
TEST_F(ImportDialog, LayoutLimitsAndSize)
{
    const QString folder = MakeFolder(QStringLiteral("l"));
    App().Opts().Import_StartFolder(folder);
    App().Opts().Import_SplitterPositionV(260);
    App().Opts().Import_SplitterPositionH(5000);
    {
        frmImportFiles dlg(Host());
        Run(dlg, [&](frmImportFiles& f) {
            f.resize(400, 300);
            EXPECT_EQ(f.size(), QSize(500, 500));
            f.resize(800, 600);
            QCoreApplication::processEvents();
            EXPECT_EQ(f.SplitMainV()->Position(), 260);
            // The stored 5000 is clamped to the pane's height less 150.
            EXPECT_EQ(f.SplitMainH()->Position(), f.picSplitHq()->height() - 150);
            f.SplitMainV()->Position(400);
            f.resize(820, 600);
            EXPECT_EQ(f.SplitMainV()->Position(), 260);
            f.resize(700, 560);
            f.SplitMainV()->Position(400);
        });
    }
    // The bar's last position is stored at the close.
    EXPECT_EQ(App().Opts().Import_SplitterPositionV(), 400);
    frmImportFiles again(Host());
    Run(again, [&](frmImportFiles& f) { EXPECT_EQ(f.size(), QSize(700, 560)); });
}

// German captions, and the dialog grouped by date for a look.
TEST_F(ImportDialog, GermanCaptionsGroupedByDate)
{
    gCurrentLanguageId = 1031;
    const QString folder = MakeFolder(QStringLiteral("de"));
    ASSERT_TRUE(WriteFile(folder + "a.tzb", 1, QStringLiteral("x"), 45000.4375));
    ASSERT_TRUE(WriteFile(folder + "b.tzb", 2, QStringLiteral("x"), 45000.4380));
    ASSERT_TRUE(WriteFile(folder + "c.tzb", 3, QStringLiteral("y"), 45001.5));
    App().Opts().Import_StartFolder(folder);
    App().Opts().Import_ColumnSortIndex(6);
    App().Opts().Import_ColumnSortOrder(6, 1);
    frmImportFiles dlg(Host());
    Run(dlg, [&](frmImportFiles& f) {
        const auto de = [](qint32 id) { return LookupLanguageText(id, 1031); };
        EXPECT_EQ(f.cmdCancel()->text(), de(56));
        EXPECT_EQ(f.mnuColumnSelect()->title(), de(2034));
        EXPECT_EQ(f.mnuFileClose()->text(), de(111));
        EXPECT_EQ(f.lblInfo()->text(), de(440) + QStringLiteral("..."));
        EXPECT_TRUE(f.windowTitle().startsWith(de(280) + QStringLiteral(" - ")));
        const QStringList rows = RowsOf(*f.grdFilesImport());
        ASSERT_EQ(rows.size(), 5);
        // 15 March 2023 is the fixed today: 10:30 and 10:30:43 share a group.
        EXPECT_TRUE(rows[0].endsWith(QStringLiteral("  (") + de(2304) + u')')) << rows[0].toStdString();
        EXPECT_TRUE(rows[0].startsWith(QStringLiteral("G:") + de(370) + QStringLiteral(":    ")));
        EXPECT_TRUE(rows[3].startsWith(QStringLiteral("G:")));
        EXPECT_TRUE(f.grab().save(test::TestOutputDir() + QStringLiteral("/import-dialog-de.png")));
    });
    gCurrentLanguageId = 9;
}
