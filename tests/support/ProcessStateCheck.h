#pragma once

namespace sorvala::test {

// Watches what tests share in one process (current language and text tables, the
// user's and the C library's locale, the current folder, the settings folder) and
// reports every test that ends with any of them changed. Install before
// RUN_ALL_TESTS; ProcessStateLeaked() then says whether a test left a change.
void InstallProcessStateCheck();
bool ProcessStateLeaked();

} // namespace sorvala::test
