#pragma once
#include "foundation/KeyedCollection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace sorvala {

class OfficeWorkbook;
class OfficeWorksheet;
class clsDataFile;
class clsSeries;
struct HopperSelection;

// The hopper-design workbook: a new workbook from the user's template with
// the ticked series' results in fixed cells of sheets 1, 2 and 5, saved in the
// exports folder and opened.

// Asks for the worksheet password; true when the user confirmed it.
using HopperPasswordAsker = std::function<bool(QString& password)>;

// The folders the template is looked for in, in order: the install data
// folder's "Templates", the install data folder, the user's data folder.
QStringList HopperTemplateFolders(const QString& installDataFolder);

// The folders of the list that the search looks in (absolute ones only; a
// relative or empty folder would be the current one), in order.
QStringList HopperSearchedFolders(const QStringList& folders);

enum class HopperTemplateSearch { Found, Missing, LegacyOnly };
// The first "HopperDesign.xltx", then "HopperDesign.xlsx", of the folders in
// order. LegacyOnly (path the legacy file) when none but a "HopperDesign.xlt"
// is there; Missing (path the second folder's .xltx) when nothing is.
HopperTemplateSearch FindHopperTemplate(const QStringList& folders, QString& path);

// Sheet 1: the creation time, the joined texts and the test-date range.
void WriteHopperSummary(OfficeWorksheet& sheet, const HopperSelection& selection, const QDateTime& created);
// Sheet 2's three blocks, each from its row (14 at the start) downwards.
void WriteShearCellRows(OfficeWorksheet& sheet, const QList<clsSeries*>& series, qint32& row);
void WriteWallFrictionRows(OfficeWorksheet& sheet, const QList<clsSeries*>& series, qint32& row);
void WriteCompressibilityRows(OfficeWorksheet& sheet, const QList<clsSeries*>& series, qint32& row);
// One table of sheet 5: title, headings and the files of the analysis type.
void WriteFileTable(OfficeWorksheet& sheet, const KeyedCollection<clsDataFile>& files, qint32& fileCounter,
                    qint32& row, qint32 analysisType, const QString& title);
// Sheet 5 whole: the three tables from row 2, then the column widths.
void WriteHopperFileTables(OfficeWorksheet& sheet, const KeyedCollection<clsDataFile>& files);

// The stress of column C of sheet 2: two decimals, halves to the even digit.
double HopperRoundedStress(float stress);

// Every sheet protected in order; a failing sheet is listed in one message.
// An empty password is asked for first (cancelled: false at once).
bool ProtectWorkbook(OfficeWorkbook& workbook, QString& password, const HopperPasswordAsker& askPassword);
bool ProtectWorksheet(OfficeWorksheet& sheet, const QString& password, QString& error);

// The whole run: template (read and checked), password (when protection is asked), workbook,
// cells, protection, save as "Hopper Design … .xlsx" in the exports folder,
// the final message, then the file opened. False, with one message and no
// file, on any failure; the progress window is closed in every case.
// savedPath (when given) is the file written.
bool CreateHopperWorkbook(const HopperSelection& selection, bool protect, const QStringList& templateFolders,
                          const HopperPasswordAsker& askPassword, QString* savedPath = nullptr);

} // namespace sorvala
