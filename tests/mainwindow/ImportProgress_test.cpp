// The import-progress window of a started program, following real imports of
// the master file list.
#include "MainWindowTestSupport.h"

#include "foundation/modGeneral.h"
#include "import/frmFileImportProgress.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

using namespace sorvala;
using test::StartedMainWindow;

namespace {

const QColor kQueuedGreen(0, 102, 0);
const QColor kFailedRed(255, 0, 0);

struct RowState {
    QString number;
    QString file;
    QString result;
    QColor colour;
};

QList<RowState> ProgressRows(const frmFileImportProgress& form)
{
    QList<RowState> rows;
    const QTreeWidget* list = form.lvwProgress();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        rows.append({row->text(0), row->text(1), row->text(2), row->foreground(2).color()});
    }
    return rows;
}

// Calls the handler after the window has handled each import event of the list.
class StatusSpy : public QObject {
public:
    explicit StatusSpy(std::function<void(qint32, const QString&, qint32)> handler) : m_Handler(std::move(handler))
    {
        connect(App().DataFileList().get(), &clsDataFileList::DataFileImportStatus, this,
                [this](qint32 status, const QString& text, qint32 value, const std::shared_ptr<clsStringList>&) {
                    statuses.append(status);
                    if (m_Handler)
                        m_Handler(status, text, value);
                });
    }
    QList<qint32> statuses;

private:
    std::function<void(qint32, const QString&, qint32)> m_Handler;
};

QString WriteDamaged(const StartedMainWindow& session, const QString& name)
{
    const QString path = session.dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200, 'x'));
    return path;
}

} // namespace

// Three good files: the rows read "1.", "2.", "3." and "Queued for import" in dark
// green when the import starts, each turns to "Complete", and the window hides at
// the end. The running window is saved as a picture, in English and in German.
TEST(ImportProgress, ThreeGoodFilesCompleteAndTheWindowHides)
{
    for (const qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        StartedMainWindow session(language);
        session.Start();
        frmFileImportProgress* form = session.windows->ImportProgress();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->DataFileList(), App().DataFileList().get());
        EXPECT_FALSE(form->isVisible());
        const QStringList paths = {session.WriteProgramFile(QStringLiteral("Alpha"), QStringLiteral("Stability")),
                                   session.WriteProgramFile(QStringLiteral("Beta"), QStringLiteral("Stability")),
                                   session.WriteProgramFile(QStringLiteral("Gamma"), QStringLiteral("Flow"))};
        QList<RowState> atStart;
        bool shownWhileRunning = false;
        StatusSpy spy([&](qint32 status, const QString&, qint32 value) {
            if (status == frmFileImportProgress::fisImport_Start)
                atStart = ProgressRows(*form);
            if (status == frmFileImportProgress::fisImport_DataSet && value == 1 && form->barProcess()->value() == 2
                && !shownWhileRunning) {
                shownWhileRunning = form->isVisible();
                form->grab().save(test::TestOutputDir()
                                  + (language == 9 ? QStringLiteral("/progress-running.png")
                                                   : QStringLiteral("/progress-running-de.png")));
            }
        });
        EXPECT_TRUE(StartedMainWindow::Import(paths));
        EXPECT_TRUE(shownWhileRunning);
        ASSERT_EQ(atStart.size(), 3);
        const QString queued = GetLangString(360, "Queued for import");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(atStart[i].number, QString::number(i + 1) + QLatin1Char('.'));
            EXPECT_EQ(atStart[i].file, GetFileName(paths[i]));
            EXPECT_EQ(atStart[i].result, queued);
            EXPECT_EQ(atStart[i].colour, kQueuedGreen);
        }
        const QList<RowState> atEnd = ProgressRows(*form);
        ASSERT_EQ(atEnd.size(), 3);
        for (const RowState& row : atEnd) {
            EXPECT_EQ(row.result, GetLangString(362, "Complete"));
            EXPECT_EQ(row.colour, kQueuedGreen);
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->Importing());
        EXPECT_EQ(form->barProcess()->format(), QStringLiteral("100%"));
    }
}

// Failed files: their rows read the reader's reason in words, in red, with the
// whole chain of causes as the row's tool tip (as the import dialog shows it);
// the window stays with the list, the count and "Close". A missing path's row
// says so as soon as it fails; a path queued twice reads "File already
// imported" on its second row without counting as an error.
TEST(ImportProgress, FailuresShowInRedWithTheErrorCount)
{
    struct Case {
        const char* name;
        QStringList files; // "good", "damaged", "missing"
        QStringList results;
        QString errors; // empty: the window hides
    };
    const QString complete = QStringLiteral("Complete");
    const QString damaged = QStringLiteral("Unable to recognise file format");
    const QString cut = QStringLiteral("The file is cut short or damaged (at position h");
    const QString missing = QStringLiteral("File not found");
    const Case cases[] = {
        {"one damaged", {"good", "damaged"}, {complete, damaged}, QStringLiteral("An error has occurred")},
        {"two damaged", {"damaged", "good", "damaged"}, {damaged, complete, damaged}, QStringLiteral("There were 2 errors")},
        {"cut short", {"cut", "good"}, {cut, complete}, QStringLiteral("An error has occurred")},
        {"missing path", {"missing", "good"}, {missing, complete}, QStringLiteral("An error has occurred")},
        {"missing path last", {"good", "missing"}, {complete, missing}, QStringLiteral("An error has occurred")},
        {"queued twice", {"good", "good"}, {complete, QStringLiteral("File already imported")}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedMainWindow session;
        session.Start();
        frmFileImportProgress* form = session.windows->ImportProgress();
        ASSERT_NE(form, nullptr);
        QStringList paths;
        QString good;
        for (qsizetype i = 0; i < c.files.size(); ++i) {
            const QString name = QStringLiteral("F") + QString::number(i);
            if (c.files[i] == QLatin1String("good")) {
                if (good.isEmpty() || QLatin1String(c.name) != QLatin1String("queued twice"))
                    good = session.WriteProgramFile(name, QStringLiteral("Stability"));
                paths << good;
            } else if (c.files[i] == QLatin1String("damaged")) {
                paths << WriteDamaged(session, name + QStringLiteral(".tzb"));
            } else if (c.files[i] == QLatin1String("cut")) {
                // A data file that ends part-way through its data.
                const QString path = session.WriteProgramFile(name, QStringLiteral("Stability"));
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::ReadWrite));
                EXPECT_TRUE(file.resize(file.size() * 2 / 3));
                paths << path;
            } else {
                paths << session.dir.filePath(name + QStringLiteral("_missing.tzb"));
            }
        }
        // The missing path's row says why before the next file starts.
        QString missingRowWhenNextStarts;
        StatusSpy spy([&](qint32 status, const QString&, qint32 value) {
            if (status == frmFileImportProgress::fisImport_File && value == 1)
                missingRowWhenNextStarts = ProgressRows(*form).value(0).result;
        });
        StartedMainWindow::Import(paths);
        const QList<RowState> rows = ProgressRows(*form);
        ASSERT_EQ(rows.size(), c.results.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const QTreeWidgetItem* row = form->lvwProgress()->topLevelItem(int(i));
            if (c.results[i] == cut) {
                // The words first, the position in the file after them as detail.
                EXPECT_TRUE(rows[i].result.startsWith(cut)) << rows[i].result.toStdString();
                EXPECT_TRUE(rows[i].result.endsWith(u')'));
                EXPECT_GT(rows[i].result.size(), cut.size() + 1);
            } else {
                EXPECT_EQ(rows[i].result, c.results[i]);
            }
            EXPECT_EQ(rows[i].colour, c.results[i] == complete ? kQueuedGreen : kFailedRed);
            // A failed row's tool tip is the reader's whole reason, with the file.
            if (rows[i].colour == kFailedRed && rows[i].result != QLatin1String("File already imported")) {
                EXPECT_TRUE(row->toolTip(2).startsWith(QStringLiteral("Unable to "))) << row->toolTip(2).toStdString();
                if (c.results[i] != cut) {
                    EXPECT_TRUE(row->toolTip(2).contains(rows[i].result)) << row->toolTip(2).toStdString();
                }
                EXPECT_EQ(row->toolTip(0), row->toolTip(2));
            } else {
                EXPECT_TRUE(row->toolTip(2).isEmpty());
            }
        }
        if (QLatin1String(c.name) == QLatin1String("missing path")) {
            EXPECT_EQ(missingRowWhenNextStarts, missing);
        }
        if (c.errors.isEmpty()) {
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(App().DataFileList()->ImportErrorsCount(), 0);
            continue;
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->lvwProgress()->isVisible());
        EXPECT_TRUE(form->lblErrors()->isVisible());
        EXPECT_EQ(form->lblErrors()->text(), c.errors);
        EXPECT_FALSE(form->cmdMoreLess()->isVisible());
        EXPECT_EQ(form->cmdCancel()->text(), QStringLiteral("Close"));
        EXPECT_EQ(form->height(), 499);
        if (QLatin1String(c.name) == QLatin1String("two damaged"))
            form->grab().save(test::TestOutputDir() + QStringLiteral("/progress-errors.png"));
        // Close hides the window.
        QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
    }
}

// The window takes the keyboard while it shows; once hidden (by itself at an
// import without errors, or by Close or Escape after one with errors) the main
// window is the active one again, so its access keys and shortcuts work.
TEST(ImportProgress, HiddenWindowHandsTheKeyboardBack)
{
    enum class Hide { ByItself, CloseButton, Escape };
    struct Case {
        const char* name;
        bool damaged;
        Hide hide;
    };
    const Case cases[] = {
        {"no errors", false, Hide::ByItself},
        {"errors, Close", true, Hide::CloseButton},
        {"errors, Escape", true, Hide::Escape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedMainWindow session;
        frmMain* main = session.Start();
        ASSERT_NE(main, nullptr);
        frmFileImportProgress* form = session.windows->ImportProgress();
        ASSERT_NE(form, nullptr);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, 60000));

        bool tookKeyboard = false;
        StatusSpy spy([&](qint32 status, const QString&, qint32) {
            if (status == frmFileImportProgress::fisImport_File)
                tookKeyboard = QGuiApplication::focusWindow() == form->windowHandle();
        });
        QStringList paths = {session.WriteProgramFile(QStringLiteral("Good"), QStringLiteral("Stability"))};
        if (c.damaged)
            paths << WriteDamaged(session, QStringLiteral("bad.tzb"));
        StartedMainWindow::Import(paths);
        EXPECT_TRUE(tookKeyboard);
        if (c.hide == Hide::CloseButton)
            QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
        else if (c.hide == Hide::Escape)
            QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, 60000));
        EXPECT_EQ(QGuiApplication::focusWindow(), main->windowHandle());
    }
}

// With the list option off the window starts 233 px high without the list and
// a failure opens the list without changing the option. More --> during the
// import shows the list and stores the option; Cancel then Yes is refused and
// the import goes on; a click on the main window meanwhile does nothing.
TEST(ImportProgress, MoreLessCancelAndInputElsewhere)
{
    StartedMainWindow session;
    frmMain* main = session.Start();
    ASSERT_NE(main, nullptr);
    frmFileImportProgress* form = session.windows->ImportProgress();
    ASSERT_NE(form, nullptr);
    App().Opts().Import_ShowMore(false);

    // A failure opens the list; the option stays off.
    {
        qint32 heightAtStart = 0;
        bool listAtStart = true;
        StatusSpy spy([&](qint32 status, const QString&, qint32) {
            if (status == frmFileImportProgress::fisImport_Start) {
                heightAtStart = form->height();
                listAtStart = form->lvwProgress()->isVisible();
            }
        });
        StartedMainWindow::Import({WriteDamaged(session, QStringLiteral("bad.tzb"))});
        EXPECT_EQ(heightAtStart, 233);
        EXPECT_FALSE(listAtStart);
        EXPECT_EQ(form->height(), 499);
        EXPECT_TRUE(form->lvwProgress()->isVisible());
        EXPECT_FALSE(App().Opts().Import_ShowMore());
        QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
    }

    // A button of the main window that counts its clicks.
    main->show();
    auto* probe = new QPushButton(QStringLiteral("probe"), main);
    probe->setGeometry(0, 0, 60, 20);
    probe->show();
    qint32 probeClicks = 0;
    QObject::connect(probe, &QPushButton::clicked, [&] { ++probeClicks; });

    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Are you sure you wish to cancel importing files?"), vbYes);
    boxes->Expect(QStringLiteral("File import cannot be cancelled"), vbOK);
    QString moreText;
    StatusSpy spy([&](qint32 status, const QString&, qint32 value) {
        if (status != frmFileImportProgress::fisImport_File)
            return;
        if (value == 0) {
            moreText = form->cmdMoreLess()->text();
            QTest::mouseClick(form->cmdMoreLess(), Qt::LeftButton);
            QTest::mouseClick(probe, Qt::LeftButton);
        } else if (value == 1) {
            QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
        }
    });
    const QStringList paths = {session.WriteProgramFile(QStringLiteral("One"), QStringLiteral("Stability")),
                               session.WriteProgramFile(QStringLiteral("Two"), QStringLiteral("Stability")),
                               session.WriteProgramFile(QStringLiteral("Three"), QStringLiteral("Stability"))};
    EXPECT_TRUE(StartedMainWindow::Import(paths));
    EXPECT_EQ(moreText, QStringLiteral("More -->"));
    EXPECT_TRUE(App().Opts().Import_ShowMore());
    EXPECT_EQ(boxes->Pending(), 0);
    EXPECT_EQ(App().DataFileList()->count(), 3);
    EXPECT_EQ(probeClicks, 0);
    // After the import the main window answers again.
    QTest::mouseClick(probe, Qt::LeftButton);
    EXPECT_EQ(probeClicks, 1);
}

// After an import with errors was closed, an import of paths already in the
// session (the list's end without a start) leaves the window hidden; a session
// clear binds a window to the new list, and the next import shows in it.
TEST(ImportProgress, EndWithoutStartIsIgnoredAndClearSessionRebinds)
{
    StartedMainWindow session;
    session.Start();
    frmFileImportProgress* form = session.windows->ImportProgress();
    ASSERT_NE(form, nullptr);
    const QString good = session.WriteProgramFile(QStringLiteral("Kept"), QStringLiteral("Stability"));
    StartedMainWindow::Import({good, WriteDamaged(session, QStringLiteral("bad.tzb"))});
    ASSERT_TRUE(form->isVisible());
    QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
    ASSERT_FALSE(form->isVisible());

    StatusSpy spy(nullptr);
    StartedMainWindow::Import({good});
    EXPECT_EQ(spy.statuses, QList<qint32>{frmFileImportProgress::fisImport_End});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->lblErrors()->text(), QStringLiteral("An error has occurred"));

    App().ClearSession();
    frmFileImportProgress* again = session.windows->ImportProgress();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->DataFileList(), App().DataFileList().get());
    bool shown = false;
    StatusSpy afterClear([&](qint32 status, const QString&, qint32) {
        if (status == frmFileImportProgress::fisImport_File)
            shown = again->isVisible();
    });
    EXPECT_TRUE(StartedMainWindow::Import({good}));
    EXPECT_TRUE(shown);
    EXPECT_EQ(ProgressRows(*again).value(0).result, QStringLiteral("Complete"));
}

// The step rows follow a clock: two step events 10 ms apart write one progress
// text, one 40 ms later the next. Bar texts round halves away from zero.
TEST(ImportProgress, StepTextsAreThrottledByTheClock)
{
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    frmFileImportProgress form;
    double now = 100.0;
    form.SetClock([&now] { return now; });
    auto queued = std::make_shared<clsStringList>();
    queued->AddStr(QStringLiteral("/data/one.tzb"));
    form.e_DataFileList_DataFileImportStatus(0, QStringLiteral("Importing 1 file"), 1, queued);
    form.e_DataFileList_DataFileImportStatus(1, QStringLiteral("/data/one.tzb"), 0, nullptr);
    form.e_DataFileList_DataFileImportStatus(2, QString(), 8, nullptr);
    QTreeWidgetItem* row = form.lvwProgress()->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    qint32 writes = 0;
    QObject::connect(form.lvwProgress()->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         if (from.column() == 2 && (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                             ++writes;
                     });
    form.e_DataFileList_DataFileImportStatus(3, QString(), 0, nullptr);
    EXPECT_EQ(form.barFile()->format(), QStringLiteral("13%")); // 1 of 8
    EXPECT_EQ(row->text(2), QStringLiteral("Importing (13%)"));
    EXPECT_EQ(row->foreground(2).color(), QColor(0, 255, 0));
    now += 0.010;
    form.e_DataFileList_DataFileImportStatus(3, QString(), 1, nullptr);
    EXPECT_EQ(row->text(2), QStringLiteral("Importing (13%)"));
    EXPECT_EQ(writes, 1);
    now += 0.040;
    form.e_DataFileList_DataFileImportStatus(3, QString(), 2, nullptr);
    EXPECT_EQ(row->text(2), QStringLiteral("Importing (38%)")); // 3 of 8: 37.5
    EXPECT_EQ(writes, 2);
    form.e_DataFileList_DataFileImportStatus(4, QString(), 0, nullptr);
    form.e_DataFileList_DataFileImportStatus(5, QString(), 0, nullptr);
    EXPECT_EQ(row->text(2), QStringLiteral("Complete"));
    EXPECT_FALSE(form.isVisible());
}

TEST(ImportProgress, BarsPaintAtThePumpsNotAtEveryStep)
{
    // A bar repaints itself at every new value unless held back: an import of
    // many short steps spent most of its time painting bars.
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    frmFileImportProgress form;
    double now = 100.0;
    form.SetClock([&now] { return now; });
    struct PaintCounter : QObject {
        qint32 paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    form.barFile()->installEventFilter(&counter);
    auto queued = std::make_shared<clsStringList>();
    queued->AddStr(QStringLiteral("/data/one.tzb"));
    form.e_DataFileList_DataFileImportStatus(0, QStringLiteral("Importing 1 file"), 1, queued);
    form.e_DataFileList_DataFileImportStatus(1, QStringLiteral("/data/one.tzb"), 0, nullptr);
    form.e_DataFileList_DataFileImportStatus(2, QString(), 100, nullptr);
    ASSERT_TRUE(form.isVisible());
    const qint32 before = counter.paints;
    for (qint32 step = 0; step < 100; ++step)
        form.e_DataFileList_DataFileImportStatus(3, QString(), step, nullptr);
    EXPECT_EQ(counter.paints, before);
    EXPECT_EQ(form.barFile()->value(), 100);
    // The next pump paints the bar once, showing the last value.
    now += 1.0;
    form.e_DataFileList_DataFileImportStatus(3, QString(), 99, nullptr);
    EXPECT_TRUE(form.barFile()->updatesEnabled());
    EXPECT_GE(counter.paints, before + 1);
    EXPECT_LE(counter.paints, before + 2);
    EXPECT_EQ(form.barFile()->format(), QStringLiteral("100%"));
    form.e_DataFileList_DataFileImportStatus(4, QString(), 0, nullptr);
    form.e_DataFileList_DataFileImportStatus(5, QString(), 0, nullptr);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.barFile()->updatesEnabled());
}

// A failed row's text from the reader's chain of causes: the last cause with
// words, without the file's path (the row names the file).
TEST(ImportProgress, FailureRowTextIsTheReadersInnermostReason)
{
    const QString path = QStringLiteral("/data/run 1.tzb");
    const struct {
        QString reason;
        QString row;
    } cases[] = {
        {QStringLiteral("Unable to import file -> File not found: ") + path, QStringLiteral("File not found")},
        {QStringLiteral("Unable to import file -> Unable to import file header -> Data file is truncated or damaged at h2C"),
         QStringLiteral("The file is cut short or damaged (at position h2C)")},
        {QStringLiteral("Unable to import file -> Data file is truncated or damaged at the end"),
         QStringLiteral("Data file is truncated or damaged at the end")},
        {QStringLiteral("Unable to import file -> Unable to import data sets -> Unable to import debug variables -> "),
         QStringLiteral("Unable to import debug variables")},
        {QStringLiteral("Unable to open file -> Permission denied: /other/file.tzb"),
         QStringLiteral("Permission denied: /other/file.tzb")},
        {QString(), QStringLiteral("Failed to import")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        EXPECT_EQ(frmFileImportProgress::FailureRowText(c.reason, path), c.row);
    }
}

// A failed file's result reads whole in the list, in English and German, with
// file names as labs give them: the result column wraps its text and the row
// grows to hold it, inside the list's width (nothing cut off with "…", no
// sideways scrolling to read it). The window is saved as a picture.
TEST(ImportProgress, TheWholeResultTextReads)
{
    for (const qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        StartedMainWindow session(language);
        session.Start();
        frmFileImportProgress* form = session.windows->ImportProgress();
        ASSERT_NE(form, nullptr);
        const QString good = session.WriteProgramFile(QStringLiteral("Lactose batch 2024-11 sieved"),
                                                      QStringLiteral("Stability"));
        const QString cut = session.WriteProgramFile(QStringLiteral("Lactose batch 2024-12 milled"),
                                                     QStringLiteral("Stability"));
        {
            QFile file(cut);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.resize(file.size() * 2 / 3));
        }
        const QString damaged = WriteDamaged(session, QStringLiteral("Cellulose run 3.tzb"));
        StartedMainWindow::Import({good, cut, damaged});
        ASSERT_TRUE(form->isVisible());
        QApplication::processEvents();
        QTreeWidget* list = form->lvwProgress();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        const QString cutText = GetLangString(5788, QString()).left(20);
        EXPECT_TRUE(list->topLevelItem(1)->text(2).startsWith(cutText)) << list->topLevelItem(1)->text(2).toStdString();
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        const QFontMetrics metrics(list->font());
        bool grew = false;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            SCOPED_TRACE(i);
            const QString text = list->topLevelItem(i)->text(2);
            const QRect cell = list->visualRect(list->model()->index(i, 2));
            ASSERT_TRUE(cell.isValid());
            // In sight within the list's width.
            EXPECT_GE(cell.left(), 0);
            EXPECT_LE(cell.right(), list->viewport()->width());
            // The text, wrapped at the cell's width as the list draws it, fits the cell.
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, cell.width() - 2 * margin, 100000), Qt::TextWordWrap, text);
            EXPECT_LE(needed.width(), cell.width() - 2 * margin) << text.toStdString();
            EXPECT_LE(needed.height(), cell.height()) << text.toStdString();
            grew = grew || cell.height() > metrics.height() + 6;
        }
        // At least the cut file's reason needs more than one line here.
        EXPECT_TRUE(grew);
        form->grab().save(test::TestOutputDir() + (language == 9 ? QStringLiteral("/progress-result-whole.png")
                                                                : QStringLiteral("/progress-result-whole-de.png")));
        QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
    }
}
