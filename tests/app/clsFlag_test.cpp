/*
 * Checks that clsFlag starts false and emits FlagChange, carrying the new value, only when a set
 * actually changes the stored value, never on a repeat.
 */
#include "settings/clsFlag.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(clsFlag, RaisesOnlyOnRealChanges)
{
    clsFlag flag;
    QSignalSpy spy(&flag, &clsFlag::FlagChange);
    EXPECT_FALSE(flag.FlagValue());
    flag.FlagValue(false);
    EXPECT_EQ(spy.count(), 0);
    flag.FlagValue(true);
    flag.FlagValue(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    flag.FlagValue(false);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}
