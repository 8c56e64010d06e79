#pragma once

namespace sorvala::test {

// For a child process (test::RunInChild) only: each makes the kernel refuse a
// call for the rest of the child's life, as a file system or a disk would. False
// when the machine does not allow a process to filter its own calls.

// Files without a name (open with O_TMPFILE) are refused with EOPNOTSUPP, as a
// file system that cannot hold them refuses them.
bool RefuseUnnamedFiles();
// Every fsync and fdatasync fails with the error number (EIO: a disk that
// could not write back).
bool FailFileSyncs(int errorNumber);
// Every fsync and fdatasync returns at once as done, as on a memory file
// system: for a child whose many saves are not about what reaches the disk.
bool SkipFileSyncs();

} // namespace sorvala::test
