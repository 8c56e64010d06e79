#pragma once

namespace sorvala {

class frmMain;

// Connects the in-house tools to the main window: the Tools and Help items of the
// staff tools, the developer form of the hidden Debug menu, and the data-group
// strip's double-click that runs the in-house test and shows or hides the staff items.
void ConnectInHouseTools(frmMain& window);

// The update check for this program's own version: the update dialog, and the
// main window closes when the updater was started. Its menu item stays hidden.
void CheckForApplicationUpdates(frmMain& window);
// The beta update from the in-house share; the main window closes when the
// updater was started.
void CheckForBetaApplicationUpdates(frmMain& window);

} // namespace sorvala
