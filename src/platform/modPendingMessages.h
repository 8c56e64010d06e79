#pragma once

namespace sorvala {

// Lets pending window messages run during long work: timers and repaints run,
// user input waits, so a click cannot start a second operation mid-way.
void LetPendingMessagesRun();

// Guards an operation against re-entry while it lets messages run.
//   static bool busy = false;
//   ReentryGuard guard(busy);
//   if (!guard.Entered()) return;
class ReentryGuard {
public:
    explicit ReentryGuard(bool& flag) : m_Flag(flag), m_Entered(!flag) { if (m_Entered) m_Flag = true; }
    ~ReentryGuard() { if (m_Entered) m_Flag = false; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    bool Entered() const { return m_Entered; }

private:
    bool& m_Flag;
    bool m_Entered;
};

} // namespace sorvala
