/*
 * Tests the splash window under the test string tables with language 9 selected. Each construction
 * picks one of four pictures and shows it at picture 0's place. The version, the current year at
 * the start of the company line and a platform line are shown, and the progress line appears only
 * for non-empty text. A click on a label or a character key closes and deletes the window.
 */
#include "app/frmSplash.h"
#include "foundation/MlStringModule.h"
#include "support/TestEnvironment.h"
#include "support/ScopedTextTables.h"

#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
class frmSplashTest : public ::testing::Test {
protected:
    // A member, so it lives through the loading in SetUp and the whole test.
    test::ScopedTextTables m_TextTables;
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageTablesFromFolder(test::TestDataDir() + QStringLiteral("/foundation/fixtures/strings")));
        // The language the tests run under, chosen after the tables have loaded.
        gCurrentLanguageId = 9;
    }
};
} // namespace

TEST_F(frmSplashTest, ShowsVersionYearAndOneOfFourPicturesAtPictureZero)
{
    QSet<qint32> seen;
    // The picture is chosen anew for each splash. Up to 80 are made, and the loop stops as soon as
    // all four indices 0 to 3 have been seen.
    for (int i = 0; i < 80 && seen.size() < 4; ++i) {
        frmSplash splash;
        const qint32 k = splash.ChosenPicture();
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 4);
        seen.insert(k);
        // For k = 0 this compares picture 0 with itself; any other choice must have been moved
        // onto picture 0's position.
        EXPECT_EQ(splash.Image1(k)->pos(), splash.Image1(0)->pos());
        // Only the chosen one of pictures 1 to 3 may be visible; picture 0's visibility is not
        // checked here.
        for (int p = 1; p < 4; ++p)
            EXPECT_EQ(splash.Image1(p)->isVisibleTo(&splash), p == k);
    }
    EXPECT_EQ(seen.size(), 4);

    frmSplash splash;
    EXPECT_TRUE(splash.lblVersion()->text().endsWith(QStringLiteral("4.0.18")));
    // The year of the day the splash showed, which may turn while it shows.
    const QString yearBefore = QString::number(QDate::currentDate().year());
    splash.FormShow();
    const QString yearAfter = QString::number(QDate::currentDate().year());
    const QString company = splash.lblCompany()->text().trimmed();
    EXPECT_TRUE(company.startsWith(yearBefore) || company.startsWith(yearAfter)) << company.toStdString();
    EXPECT_FALSE(splash.lblPlatform()->text().isEmpty());
    EXPECT_FALSE(splash.lblProgress()->isVisible());
}

TEST_F(frmSplashTest, EmptyProgressHidesTheLine)
{
    frmSplash splash;
    splash.FormShow();
    splash.SetProgress(QStringLiteral("Loading Main Form..."));
    EXPECT_TRUE(splash.lblProgress()->isVisible());
    EXPECT_EQ(splash.lblProgress()->text(), QStringLiteral("Loading Main Form..."));
    // An empty text hides the line, and the next non-empty text shows it again.
    splash.SetProgress(QString());
    EXPECT_FALSE(splash.lblProgress()->isVisible());
    splash.SetProgress(QStringLiteral("Setting up Main Form..."));
    EXPECT_TRUE(splash.lblProgress()->isVisible());
}

TEST_F(frmSplashTest, ClickOnALabelOrACharacterKeyClosesIt)
{
    {
        QPointer<frmSplash> splash = new frmSplash();
        splash->FormShow();
        QTest::mouseClick(splash, Qt::LeftButton, {}, splash->lblVersion()->geometry().center());
        // Runs the pending deleteLater at once, so the QPointer reads null if the click closed and
        // released the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull()); // closed and released
    }
    {
        QPointer<frmSplash> splash = new frmSplash();
        splash->FormShow();
        // Shift alone produces no character, so the window must stay open.
        QTest::keyClick(splash, Qt::Key_Shift); // not a character
        ASSERT_FALSE(splash.isNull());
        EXPECT_TRUE(splash->isVisible());
        QTest::keyClick(splash, Qt::Key_A);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull());
    }
}
