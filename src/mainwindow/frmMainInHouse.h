#pragma once

namespace sorvala {

class frmMain;

// Connects the in-house tools to the main window: the Tools and Help items of the
// staff tools, the developer form of the hidden Debug menu, and the data-group
// strip's double-click that runs the in-house test and shows or hides the staff items.
void ConnectInHouseTools(frmMain& window);

} // namespace sorvala
