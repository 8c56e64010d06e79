#pragma once

class QListWidget;
class QTreeWidget;

namespace sorvala {

class clsDataFile;
class clsDataFileList;

// What a data file and a data-file list write into widgets: the rows of the
// instrument interface board and of the air control unit in a three-column
// property list (headings black, captions grey, values blue), and one line per
// file in a list box.

// "[KX] AIB Board Info": bus, device, versions, vendor and module texts, the
// board's options and the state of its two flow channels.
void ExportAIBInfo(const clsDataFile& file, QTreeWidget& listView);
// "[KX] ACU Info", "[KX] ACU Velocity" and "[KX] ACU Pressure": the unit's
// channels, valve set-up and its two calibration blocks.
void ExportACUInfo(const clsDataFile& file, QTreeWidget& listView);
// Empties the box and adds one line per file of the list, in list order: the
// file's name, with its UID as the line's item data.
void PopulateListBox(clsDataFileList& list, QListWidget& listBox);

} // namespace sorvala
