/*
 * Tests TitleWithUnits, which joins a title and its units in one of eight styles. Any other style
 * gives an empty text, and empty units give back the title unchanged. After a title that reads as
 * a number in the current default locale, "%" is joined directly. The two-argument form reads its
 * style from the source set by SetUnitsDisplayTypeSource on each call, and falls back to style 0
 * when none is set.
 */
#include "foundation/modTitleWithUnits.h"
#include "foundation/modUnitsOptions.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(TitleWithUnits, EveryStyle)
{
    // Styles 0 to 7 each have their own separator; 8, -1 and 100 lie outside the range and give an
    // empty text.
    const std::pair<qint32, const char*> cases[] = {
        {0, "Force, N"},   {1, "Force N"},    {2, "Force (N)"},  {3, "Force [N]"},
        {4, "Force - N"},  {5, "Force /N"},   {6, "Force /(N)"}, {7, "Force /[N]"},
        {8, ""},           {-1, ""},          {100, ""},
    };
    for (auto [style, expected] : cases) {
        SCOPED_TRACE(style);
        EXPECT_EQ(TitleWithUnits(QStringLiteral("Force"), QStringLiteral("N"), style), QString::fromUtf8(expected));
        // Empty units leave the title as it is, whatever the style (even an unknown one).
        EXPECT_EQ(TitleWithUnits(QStringLiteral("Force"), QString(), style), QStringLiteral("Force"));
        EXPECT_EQ(TitleWithUnits(QString(), QString(), style), QString());
    }
}

TEST(TitleWithUnits, PercentAfterANumberJoinsDirectly)
{
    struct Case {
        const char* title;
        qint32 style;
        const char* expected;
    };
    // Spaces around a number and exponent form still count as a number (" 7 " gives " 7 %" with
    // its spaces kept). "50 mm" and the empty title do not count, so the style adds its separator.
    const Case cases[] = {
        {"50", 2, "50%"},
        {"50", 9, "50%"},           // a numeric title does not need a valid style
        {"-2.5", 0, "-2.5%"},
        {" 7 ", 3, " 7 %"},
        {"1e3", 1, "1e3%"},
        {"Ratio", 2, "Ratio (%)"},  // not a number: the style decides
        {"Ratio", 0, "Ratio, %"},
        {"", 2, " (%)"},            // an empty title is no number
        {"50 mm", 1, "50 mm %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TitleWithUnits(QString::fromUtf8(c.title), QStringLiteral("%"), c.style), QString::fromUtf8(c.expected));
    }
    // Other units after a number follow the style.
    EXPECT_EQ(TitleWithUnits(QStringLiteral("50"), QStringLiteral("mm"), 2), QStringLiteral("50 (mm)"));
}

TEST(TitleWithUnits, NumbersInTheUsersLocale)
{
    // The default locale is saved here and restored at the end so later tests see it unchanged.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TitleWithUnits(QStringLiteral("1,5"), QStringLiteral("%"), 2), QStringLiteral("1,5%"));
    // Under German, the dot form "1.5" still joins directly, as does the locale's own "1,5".
    EXPECT_EQ(TitleWithUnits(QStringLiteral("1.5"), QStringLiteral("%"), 2), QStringLiteral("1.5%"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TitleWithUnits(QStringLiteral("1.5"), QStringLiteral("%"), 2), QStringLiteral("1.5%"));
    QLocale::setDefault(previous);
}

TEST(TitleWithUnits, UsersStyleIsReadAtEveryCall)
{
    qint32 style = 3;
    // The lambda captures style by reference, so changing the variable changes what the next call
    // reads.
    SetUnitsDisplayTypeSource([&style] { return style; });
    EXPECT_EQ(TitleWithUnits(QStringLiteral("Torque"), QStringLiteral("mNm")), QStringLiteral("Torque [mNm]"));
    style = 5;
    EXPECT_EQ(TitleWithUnits(QStringLiteral("Torque"), QStringLiteral("mNm")), QStringLiteral("Torque /mNm"));
    // An empty function clears the source, and the style falls back to 0 (comma and space).
    SetUnitsDisplayTypeSource({});
    EXPECT_EQ(CurrentUnitsDisplayType(), 0);
    EXPECT_EQ(TitleWithUnits(QStringLiteral("Torque"), QStringLiteral("mNm")), QStringLiteral("Torque, mNm"));
}
