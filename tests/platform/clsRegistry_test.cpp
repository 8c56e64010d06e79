/*
 * Checks clsRegistry, each test inside its own ScopedSettingsFolder. Window positions are stored
 * as records of state, monitor, height and width, keyed by form name and suffix. Typed values are
 * read back with a default when a value is absent or was written as another type.
 */
#include "platform/clsRegistry.h"
#include "support/ScopedSettingsFolder.h"

#include <array>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(clsRegistry, WindowValuesComeBackAsTheUserLeftThem)
{
    using V = clsRegistry::WindowValues;
    // Each case saves twice and then loads, which shows which kind of save replaces the stored
    // size.
    struct Case {
        const char* label;
        V firstSave;  // a save in the normal state
        V secondSave; // then this save
        V expected;   // what a load gives
    };
    // State 0 is normal, 1 minimised and 2 maximised, as the labels show. A maximised save keeps
    // the size of the last normal save (6000 by 9000, not 12000 by 16000). A minimised save
    // changes nothing that a load returns.
    const Case cases[] = {
        {"normal", {0, 0, 6000, 9000}, {0, 1, 7000, 8000}, {0, 1, 7000, 8000}},
        {"maximised keeps the last normal size", {0, 0, 6000, 9000}, {2, 0, 12000, 16000}, {2, 0, 6000, 9000}},
        {"minimised opens normal", {0, 0, 6000, 9000}, {1, 0, 300, 300}, {0, 0, 6000, 9000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScopedSettingsFolder settings;
        clsRegistry registry;
        registry.WindowSavePosition(QStringLiteral("frmMain"), QString(), c.firstSave);
        registry.WindowSavePosition(QStringLiteral("frmMain"), QString(), c.secondSave);
        // The last argument is what a load falls back on. It never shows here, because every case
        // saved a normal size first.
        const V loaded = registry.WindowLoadPosition(QStringLiteral("frmMain"), QString(), {0, 0, 1, 2});
        EXPECT_EQ(loaded.State, c.expected.State);
        EXPECT_EQ(loaded.Monitor, c.expected.Monitor);
        EXPECT_EQ(loaded.Height, c.expected.Height);
        EXPECT_EQ(loaded.Width, c.expected.Width);
    }
}

TEST(clsRegistry, SuffixesKeepTheirOwnValuesAndNothingStoredGivesTheCurrentSize)
{
    test::ScopedSettingsFolder settings;
    clsRegistry registry;
    registry.WindowSavePosition(QStringLiteral("frmVariables"), QStringLiteral("ID1"), {0, 0, 1000, 2000});
    // ID2 is only ever saved maximised, so it has no normal size of its own.
    registry.WindowSavePosition(QStringLiteral("frmVariables"), QStringLiteral("ID2"), {2, 1, 3000, 4000});
    const auto one = registry.WindowLoadPosition(QStringLiteral("frmVariables"), QStringLiteral("ID1"), {0, 0, 5, 6});
    const auto two = registry.WindowLoadPosition(QStringLiteral("frmVariables"), QStringLiteral("ID2"), {0, 0, 5, 6});
    // The empty suffix is a key of its own with nothing stored, so the whole default comes back.
    const auto none = registry.WindowLoadPosition(QStringLiteral("frmVariables"), QString(), {0, 0, 5, 6});
    EXPECT_EQ((std::array{one.State, one.Monitor, one.Height, one.Width}), (std::array{0, 0, 1000, 2000}));
    // ID2 was never saved normal: its size is the current one.
    EXPECT_EQ((std::array{two.State, two.Monitor, two.Height, two.Width}), (std::array{2, 1, 5, 6}));
    EXPECT_EQ((std::array{none.State, none.Monitor, none.Height, none.Width}), (std::array{0, 0, 5, 6}));
    // The stored key joins the form name and the suffix with an underscore.
    EXPECT_EQ(clsRegistry::WindowKey(QStringLiteral("frmVariables"), QStringLiteral("ID1")),
              QStringLiteral("frmVariables_ID1"));
}

TEST(clsRegistry, ValuesOfAnotherTypeGiveTheDefault)
{
    test::ScopedSettingsFolder settings;
    clsRegistry registry;
    const QString path = QStringLiteral("Software\\Test");
    registry.WriteStringValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Text"), QStringLiteral("12"));
    registry.WriteDwordValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Number"), -7);
    registry.WriteBinarySingle(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Single"), 2.5f);
    // The string "12" read as a dword gives the default 3, even though the text is numeric.
    // Likewise, a dword read as a string gives the default "d".
    EXPECT_EQ(registry.ReadDwordValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Text"), 3), 3);
    EXPECT_EQ(registry.ReadDwordValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Number"), 3), -7);
    EXPECT_EQ(registry.ReadStringValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Number"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(registry.ReadStringValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Text")), QStringLiteral("12"));
    EXPECT_EQ(registry.ReadBinarySingle(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Single")), 2.5f);
    // Only Number is removed. RemoveKey below then removes the whole path, Text included, and a
    // string read with no default gives an empty string.
    registry.RemoveValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Number"));
    EXPECT_EQ(registry.ReadDwordValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Number"), 3), 3);
    registry.RemoveKey(clsRegistry::HKEY_CURRENT_USER, path);
    EXPECT_EQ(registry.ReadStringValue(clsRegistry::HKEY_CURRENT_USER, path, QStringLiteral("Text")), QString());
}
