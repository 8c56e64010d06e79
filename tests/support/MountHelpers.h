#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala::test {

// For a child process (test::RunInChild) only: each changes the child's view of
// the file system, which dies with it. False when the machine does not allow it.

// A private mount namespace (through a user namespace where the process may not
// mount by itself).
bool EnterOwnMountNamespace();
// The folder made read-only (a read-only bind mount over itself), which holds
// even for a process that may write anywhere.
bool MountFolderReadOnly(const QString& folder);
// A small file system over the folder, holding only the file at path (when
// given) with the previous bytes and a filler "filler" that takes every free block.
bool MountFullDiskOver(const QString& folder, const QString& path = QString(), const QByteArray& previous = QByteArray());

// A small empty file system (sizeKiB) over the folder, holding only the file at
// path (when given) with the previous bytes.
bool MountSmallFolderOver(const QString& folder, qint32 sizeKiB, const QString& path = QString(),
                          const QByteArray& previous = QByteArray());

// A small file system over the folder with room for only files files and
// folders in all, its blocks free, holding the file at path (when given) with
// the previous bytes: one more name cannot be made there.
bool MountFolderOfFewFilesOver(const QString& folder, qint32 files, const QString& path = QString(),
                               const QByteArray& previous = QByteArray());

} // namespace sorvala::test
