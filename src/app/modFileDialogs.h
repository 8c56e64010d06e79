#pragma once
#include <QFile>
#include <QString>
#include <QStringList>

namespace sorvala {

// The program's open and save dialogs, its folders and numbered file access.

// A dialog filter as pairs of display text and pattern list ("*.jpg;*.png"),
// every element followed by a NUL character and the whole ended by one more.
// For an extension: "All Files (*.*)", "*.*", "<EXT> Files (*.<ext>)", "*.<ext>".
// The description is not shown.
QString BuildFileDialogFilter(const QString& extension, const QString& description = QString());
// The same filter as the dialog's filter text: each pair becomes the display
// text followed by its patterns in brackets, "*.*" as "*" so that it matches
// every file. An empty filter gives "All Files".
QString FileDialogFilterText(const QString& pairs);

// The general dialogs: the chosen path, or "" when the user cancelled. The
// filter is a NUL-separated filter (empty: all files); filterIndex counts from 1.
// A name saved without a type gets defaultSuffix, or with suffixFromFilter the
// type of the filter in use.
QString ShowSaveFileDialog(const QString& initialFile, const QString& initialFolder, const QString& filter,
                           qint32 filterIndex, const QString& defaultSuffix, bool suffixFromFilter = false);
QString ShowOpenFileDialog(const QString& initialFile, const QString& initialFolder, const QString& filter,
                           qint32 filterIndex);

// The typed dialogs start in the path's folder with its file name, the
// program's own type preselected; true and the chosen path, or false and "".
bool ShowSessionFileDialog(const QString& path, bool save, QString& chosenPath);
bool ShowDataFileDialog(const QString& path, bool save, QString& chosenPath);
bool ShowProgramFileDialog(const QString& path, bool save, QString& chosenPath);
// Images: an empty filter becomes the image filter (the caller's variable keeps
// it); fileName is the proposed name in and the chosen path out ("" when none).
bool ShowImageFileDialog(const QString& path, bool save, QString& fileName, QString& filter);

// The nearest folder of the path that exists, ending in "/": the path itself or
// one of its parents (a root does not count), else the first existing of
// ~/Tressel/Test/Test Files/, ~/Tressel/Test/, ~/Tressel/, else the home folder.
// "" for an empty path.
QString GetNearestExistingFolder(const QString& path);
// The defaults in the order tried.
QStringList DefaultDataFolders();

// 0 the desktop, 5 the documents folder, 26 the folder that holds the
// program's settings folder; "" for others. No trailing separator.
QString GetSpecialFolderPath(qint32 folder);

// Opens the path on the next free file number: 1 output (create or empty),
// 2 input, 3 append, 4 binary read and write, 5 random access (read and write,
// kept). False without a word when the file must exist and does not, or for
// another mode; an open failure shows its message and gives false.
bool OpenFileNumber(const QString& path, qint32 mode, bool mustExist, qint32& fileNumber);
// The message of a file that would not open in that mode (1 to 5), with the
// system's description of the failure: the text OpenFileNumber shows.
QString OpenFileErrorText(const QString& path, qint32 mode, const QString& description);
// The open file on the number; nullptr when none.
QFile* FileOfNumber(qint32 fileNumber);
// Closes the file on the number (nothing when none is open) and frees the number.
void CloseFileNumber(qint32 fileNumber);
// Numbers in use.
qint32 OpenFileNumberCount();

} // namespace sorvala
