/*
 * Checks that ReentryGuard refuses nested entry and frees its flag on exit, and that
 * LetPendingMessagesRun runs queued events.
 */
#include "platform/modPendingMessages.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(ReentryGuard, SecondEntryIsRefusedUntilTheFirstEnds)
{
    bool busy = false;
    int entered = 0;
    std::function<void(int)> work = [&](int depth) {
        ReentryGuard guard(busy);
        if (!guard.Entered())
            return;
        ++entered;
        if (depth < 3)
            work(depth + 1);
    };
    // The nested call is refused, so one entry counts; the outer guard's end clears busy for the
    // next call.
    work(0);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(busy);
    work(0);
    EXPECT_EQ(entered, 2);
}

TEST(LetPendingMessagesRun, RunsQueuedTimers)
{
    bool fired = false;
    // A zero-delay timer fires only from the event loop, so firing shows pending events were run.
    QTimer::singleShot(0, [&] { fired = true; });
    LetPendingMessagesRun();
    EXPECT_TRUE(fired);
}
