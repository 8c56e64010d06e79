// The main window over a session of the sample files in each of the four
// languages: on the Overview and on every tab of every data group, no caption,
// label, button or list text is wider than its place. The German window's
// Overview and raw-data view are saved as pictures.
#include "MainWindowTestSupport.h"

#include "platform/KeyedTabStrip.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>

using namespace sorvala;

TEST(MainWindowTextsFit, EveryTabsTextsFitTheirPlacesInEachLanguage)
{
    const struct {
        qint32 id;
        const char* suffix;
    } languages[] = {{9, "en"}, {1031, "de"}, {1036, "fr"}, {3082, "es"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.suffix);
        test::StartedMainWindow env(language.id);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1024, 720);
        main->show();
        ASSERT_TRUE(test::WriteSampleFiles(env.dir.path()));
        QStringList files;
        for (const QString& name : QDir(env.dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
            files << env.dir.filePath(name);
        ASSERT_TRUE(test::StartedMainWindow::Import(files));
        KeyedTabStrip* groups = main->DataGroupTabs();
        ASSERT_GT(groups->Count(), 1);
        int measured = 0;
        for (qint32 g = 1; g <= groups->Count(); ++g) {
            groups->Select(g);
            QApplication::processEvents();
            // The group's objects count from 0, their tabs from 1.
            const qint32 tabs = g == 1 ? 1 : main->GraphTabs()->Count();
            for (qint32 t = 0; t < tabs; ++t) {
                if (g > 1)
                    main->SelectDataGroupObjectTab(t, true);
                QApplication::processEvents();
                SCOPED_TRACE(groups->Caption(g).toStdString() + " / "
                             + (g > 1 ? main->GraphTabs()->Caption(t + 1).toStdString() : std::string()));
                const auto measure = [&](const QString& page) {
                    SCOPED_TRACE(page.toStdString());
                    const QList<test::CutText> cuts = test::CutTexts(*main);
                    EXPECT_TRUE(cuts.isEmpty()) << test::DescribeCuts(cuts);
                    const QStringList untranslated = test::UntranslatedTexts(*main);
                    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'\n').toStdString();
                    ++measured;
                    if (language.id == 1031) {
                        const QString out = test::TestOutputDir() + QStringLiteral("/texts-de");
                        ASSERT_TRUE(QDir().mkpath(out));
                        EXPECT_TRUE(main->grab().save(
                            QStringLiteral("%1/main-%2-%3-%4.png").arg(out).arg(g).arg(t).arg(measured)));
                    }
                };
                measure(QString());
                // The pages of the view's own tab strips (the Overview's), each in front.
                for (QTabBar* bar : main->findChildren<QTabBar*>()) {
                    if (!bar->isVisibleTo(main) || bar == groups->TabBar() || bar == main->GraphTabs()->TabBar())
                        continue;
                    const int shown = bar->currentIndex();
                    for (int page = 0; page < bar->count(); ++page) {
                        if (page == shown)
                            continue;
                        bar->setCurrentIndex(page);
                        QApplication::processEvents();
                        measure(bar->tabText(page));
                    }
                    bar->setCurrentIndex(shown);
                    QApplication::processEvents();
                }
            }
        }
        EXPECT_GT(measured, groups->Count());
        App().Session_Dirty(false);
        main->close();
    }
}
