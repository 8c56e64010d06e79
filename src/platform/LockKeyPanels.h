#pragma once

class QLabel;
class QStatusBar;

namespace sorvala {

class clsLockKeyTracker;

// Adds the NUM, CAPS and INS panels to the right of a status bar, named
// barInfoPanel2, 3 and 4. Each shows its word, dimmed while its key is off, and
// stays empty while the tracker cannot tell (a desktop that keeps its lock
// indicators to itself). They follow the tracker from then on.
void AddLockKeyPanels(QStatusBar& bar, clsLockKeyTracker& tracker);

// Starts reading the lock indicators of the desktop's keyboard into the tracker
// and keeps them current as they change. Only an X11 desktop with the keyboard
// extension tells them; elsewhere (Wayland, offscreen) nothing is started, the
// tracker's indicators stay unknown and the result is false.
bool WatchLockIndicators(clsLockKeyTracker& tracker);

} // namespace sorvala
