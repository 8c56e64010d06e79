/*
 * Shows every loaded data file in an upper list and the properties of one chosen file in a lower
 * three-column list. ShowFileInfo fills both lists, selecting the given file's row (or the first
 * row), and runs the dialog modally. Clicking a file row looks the file up by the UID stored in
 * that row and refills the property list. m_ShownDataFile is the shared state that the event
 * checkbox and the "View TZS" button act on. Clicking a property row remembers its value, and a
 * double click copies it to the clipboard. The window position is restored in the constructor and
 * saved in done, and all geometry is set by hand in LayoutControls on every resize.
 */
#include "dialogs/frmFileInformation.h"

#include "app/clsApplication.h"
#include "app/modFormHelpersWidgets.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsEqn.h"
#include "datafile/modDataFileWidgets.h"
#include "dialogs/frmViewProgram.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modGroupedDigits.h"
#include "foundation/modTextLookups.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modWindowPositionWidgets.h"
#include "settings/modGlobals.h"
#include "ui/modListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace sorvala {

namespace {

// Colours are packed into single integers for the list-view helpers: headings default to
// kInfoBlack, value rows use grey captions and blue values, and warnings use orange for both.
constexpr qint32 kInfoBlack = 0;
constexpr qint32 kInfoOrange = 255 | (122 << 8);
constexpr qint32 kInfoGrey = 0x808080;
constexpr qint32 kInfoBlue = 255 << 16;
// The file-list frame has this fixed height, and the information frame takes whatever height is
// left.
constexpr int kFileListHeight = 143;

// Both lists are flat, read-only and select one whole row at a time; the information list is given
// showHeaders false, so its column titles are never shown.
void ApplyListSettings(QTreeWidget& list, bool showHeaders)
{
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setAllColumnsShowFocus(true);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setMouseTracking(false);
    list.setHeaderHidden(!showHeaders);
    // The selection stays visible when the list loses the focus.
    QPalette palette = list.palette();
    // The inactive highlight colours are copied from the active ones; without this, the chosen row
    // would turn pale once focus moves to the other list.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list.setPalette(palette);
}

// Appends rows to one list in the order of the calls; Blank adds a row with an empty caption and
// value to act as a separator.
class PropertyWriter {
public:
    explicit PropertyWriter(QTreeWidget& list) : m_List(list) {}
    void Heading(const QString& title, qint32 colour = kInfoBlack) { ListViewAddSectionRow(m_List, title, colour); }
    void Row(const QString& caption, const QString& value) { ListViewAddValueRow(m_List, caption, value, kInfoGrey, kInfoBlue); }
    void Warning(const QString& caption, const QString& value)
    {
        ListViewAddValueRow(m_List, caption, value, kInfoOrange, kInfoOrange);
    }
    void Blank() { Row(QString(), QString()); }

private:
    QTreeWidget& m_List;
};

QString YesNoLocalised(bool flag)
{
    return flag ? GetLangString(2281, "Yes") : GetLangString(358, "No");
}

// With no events it writes only "[None]". Otherwise it writes the count, a blank row, the first
// data set's start, every event in index order, the last data set's end and the save time. The
// data-set collection is indexed from 1 here, so Item(1) is the first data set and Item(Count())
// the last.
void WriteTestEvents(PropertyWriter& w, const clsDataFile& file)
{
    const QString countCaption = QStringLiteral("Event Count");
    const qint32 count = file.TestEvent_Count();
    if (count == 0) {
        w.Row(countCaption, QStringLiteral("[None]"));
        return;
    }
    w.Row(countCaption, QString::number(count));
    w.Blank();
    const auto& steps = file.DSList();
    const QString noSteps = QStringLiteral("[No Data Sets]");
    if (steps.IsEmpty())
        w.Row(noSteps, QStringLiteral("Start of First Data Set"));
    else
        w.Row(GeneralDateText(steps.Item(1)->StartDate()), QStringLiteral("First Data Set - Start"));
    for (qint32 n = 0; n < count; ++n) {
        QString what = file.TestEvent_EventTypeText(n);
        const QString notes = file.TestEvent_EventNotes(n);
        // Notes made only of blanks are left off, so the row shows just the event type; notes "x"
        // give "type: x".
        if (!TrimBlanks(notes).isEmpty())
            what += QStringLiteral(": ") + notes;
        w.Row(GeneralDateText(file.TestEvent_EventDataTime(n)), what);
    }
    if (steps.IsEmpty())
        w.Row(noSteps, QStringLiteral("End of Last Data Set"));
    else
        w.Row(GeneralDateText(steps.Item(steps.Count())->EndDate()), QStringLiteral("Last Data Set - End"));
    w.Row(GeneralDateText(file.DateTime()), QStringLiteral("Data Saved"));
}

// Only equations whose Grouped flag matches are written, and null entries are skipped; the value
// is formatted with the equation's units.
void WriteEquations(PropertyWriter& w, const clsDataFile& file, bool grouped)
{
    for (const auto& equation : file.EquationList()) {
        if (equation && equation->Grouped() == grouped)
            w.Row(equation->EquName_Current(), FormatAutoDecimals(equation->Result_Sng(), equation->Units()));
    }
}

// The log is split on CRLF and empty lines are dropped. Each line is split on tabs: a first field
// of "-" gives a blank row, and otherwise the first field is the caption and the second the value.
// For example, "A\tB\tC" gives caption A and value B, and "A" alone gives an empty value.
void WriteEquationLog(PropertyWriter& w, const QString& log)
{
    const QStringList lines = log.split(kCrLf);
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(kTab);
        if (fields.first() == QLatin1String("-"))
            w.Blank();
        else
            w.Row(fields.first(), fields.size() > 1 ? fields.at(1) : QString());
    }
}

} // namespace

frmFileInformation::frmFileInformation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFileInformation"));
    setWindowTitle(GetLangString(346, "Data File Information"));
    setMinimumSize(500, 500);
    resize(640, 560);

    m_fraFileList = new QGroupBox(this);
    m_lvwFileList = new QTreeWidget(m_fraFileList);
    ApplyListSettings(*m_lvwFileList, true);
    m_fraInfo = new QGroupBox(this);
    m_lvwFileInfo = new QTreeWidget(m_fraInfo);
    ApplyListSettings(*m_lvwFileInfo, false);
    // The first column is kept at no width at all.
    m_lvwFileInfo->header()->setMinimumSectionSize(0);
    // The filter is installed on the viewport because a tree widget's mouse events, double clicks
    // included, arrive at its viewport.
    m_lvwFileInfo->viewport()->installEventFilter(this);

    // The box's caption is the same in every language.
    m_chkIncludeEvents = new QCheckBox(QStringLiteral("Include Event Detail"), this);
    m_cmdSaveProgram = new QPushButton(GetLangString(347, "View TZS"), this);
    m_cmdClose = new QPushButton(GetLangString(111, "Close"), this);
    // With auto-default off, neither button becomes the default when it takes focus, so Enter does
    // not press it.
    m_cmdSaveProgram->setAutoDefault(false);
    m_cmdClose->setAutoDefault(false);

    connect(m_lvwFileList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { FileRowClicked(row); });
    connect(m_lvwFileInfo, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { PropertyRowClicked(row); });
    // The checkbox only refills the list when a file is being shown, so the events section appears
    // or disappears at once.
    connect(m_chkIncludeEvents, &QCheckBox::clicked, this, [this] {
        if (m_ShownDataFile)
            PopulateFileInfo(m_ShownDataFile);
    });
    connect(m_cmdSaveProgram, &QPushButton::clicked, this, [this] { ViewProgram(); });
    // Close accepts through done, so the window position is saved.
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // The saved position and size are restored before the first layout, so the controls are placed
    // for the restored size.
    LoadWindowPosition(App().Registry(), App().Monitors(), *this);
    LayoutControls();
}

frmFileInformation::~frmFileInformation() = default;

// Returns true in every case, once the modal loop ends.
bool frmFileInformation::ShowFileInfo(const std::shared_ptr<clsDataFile>& dataFile)
{
    PopulateFileList(dataFile.get());
    PopulateFileInfo(dataFile);
    SafeSetFocus(m_lvwFileList);
    RunModal(*this);
    return true;
}

void frmFileInformation::PopulateFileList(const clsDataFile* dataFile)
{
    QTreeWidget& list = *m_lvwFileList;
    // Updates stay off while the rows are rebuilt and the columns sized, so the list repaints
    // once.
    list.setUpdatesEnabled(false);
    list.clear();
    list.setColumnCount(9);
    // The titles are the same in every language.
    list.setHeaderLabels({QStringLiteral("Date/Time"), QStringLiteral("Test No."), QStringLiteral("Analysis Type"),
                          QStringLiteral("Data File"), QStringLiteral("Material"), QStringLiteral("Batch"),
                          QStringLiteral("Operator"), QStringLiteral("Instrument"), QString()});
    list.headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // All nine widths are zeroed first, so the auto-size below works from the new rows rather than
    // from widths left by an earlier fill.
    for (int column = 0; column < 9; ++column)
        list.setColumnWidth(column, 0);

    QList<QTreeWidgetItem*> rows;
    QTreeWidgetItem* selected = nullptr;
    for (const auto& file : App().DataFileList()->DataFilesCollection()) {
        if (!file)
            continue;
        auto* row = new QTreeWidgetItem(QStringList{
            GeneralDateText(file->DateTime()), QString::number(file->TestNumber()), file->AnalysisTypeText(true),
            file->DFNameNoExt(), file->Material(), file->Batch(), file->UserName(),
            file->InstrumentSerialNumberText(), QString()});
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The UID in column 0 is what FileRowClicked uses to find the file again.
        row->setData(0, Qt::UserRole, file->UID());
        // Files are matched by pointer identity. If no row matches (including a null dataFile),
        // the first row is selected; an empty collection leaves nothing selected.
        if (file.get() == dataFile)
            selected = row;
        rows.append(row);
    }
    list.addTopLevelItems(rows);
    if (!selected && !rows.isEmpty())
        selected = rows.first();
    if (selected)
        list.setCurrentItem(selected);
    ListViewAutoSizeColumns(list);
    list.setUpdatesEnabled(true);
}

void frmFileInformation::FileRowClicked(QTreeWidgetItem* row)
{
    if (!row)
        return;
    std::shared_ptr<clsDataFile> file;
    // If the UID lookup fails or gives a null file, the property list keeps showing the earlier
    // file.
    if (App().DataFileList()->GetDataFileFromUID(row->data(0, Qt::UserRole).toInt(), file) && file)
        PopulateFileInfo(file);
}

void frmFileInformation::PropertyRowClicked(QTreeWidgetItem* row)
{
    // Column 2 holds the value (column 0 has no width and column 1 is the caption); it is kept for
    // the double click that follows.
    if (row)
        m_LastClickedValue = row->text(2);
}

void frmFileInformation::PropertyListDoubleClicked()
{
    // A double click before any click, or on a row with no value, leaves the clipboard untouched.
    if (m_LastClickedValue.isEmpty())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_LastClickedValue);
}

bool frmFileInformation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lvwFileInfo->viewport() && event->type() == QEvent::MouseButtonDblClick)
        PropertyListDoubleClicked();
    // The event is passed on rather than consumed, so the list still gets its normal double-click
    // handling.
    return QDialog::eventFilter(watched, event);
}

// The age counts calendar months and ignores days. For example, calibration in March and a test in
// May of the same year give 0*12 + (5-3) = 2, which reads "2 months before test". A calibration at
// the end of one month and a test early in the next give 1 ("One month before test"). The same
// month gives 0, and -1 also reads "One month before test".
QString frmFileInformation::CalibrationAgeText(const QDateTime& calibration, const QDateTime& test)
{
    const QDate c = calibration.date();
    const QDate t = test.date();
    const qint32 months = (t.year() - c.year()) * 12 + (t.month() - c.month());
    const QString age = months == 1 || months == -1
                            ? GetLangString(2296, "One month before test")
                            : ReplacePlaceholders(GetLangString(2297, "[1] months before test"),
                                                  {QString::number(months)});
    return FormatDateTimeText(calibration, 3) + QStringLiteral("     (") + age + QLatin1Char(')');
}

void frmFileInformation::PopulateFileInfo(const std::shared_ptr<clsDataFile>& dataFile)
{
    // The file is kept for the event checkbox and for ViewProgram; a null file leaves only the
    // empty list with its column titles.
    m_ShownDataFile = dataFile;
    QTreeWidget& list = *m_lvwFileInfo;
    // Filled out of sight and shown once.
    list.hide();
    list.clear();
    list.setColumnCount(3);
    list.setHeaderLabels({QString(), GetLangString(162, "Variable"), GetLangString(272, "Value")});
    list.setColumnWidth(0, 0);
    if (!dataFile) {
        list.show();
        return;
    }
    const clsDataFile& f = *dataFile;
    PropertyWriter w(list);

    w.Heading(GetLangString(2165, "Data File"));
    w.Row(GetLangString(2275, "File Name"), f.DFName());
    w.Row(GetLangString(2276, "File Location"), GetFolderPath(f.DFNameFull()));
    w.Row(GetLangString(370, "Date Run"), FormatDateTimeText(f.DateTime(), 3));
    w.Row(GetLangString(2104, "Operator"), f.UserName());
    w.Row(GetLangString(2102, "Instrument"), f.InstrumentSerialNumberText());
    w.Row(GetLangString(2277, "TZ Software Version"), f.TZVersionFull());
    w.Row(GetLangString(2278, "File Size"), FormatGroupedDigits(f.DFSizeKB(), 3) + QStringLiteral(" KB"));
    w.Row(GetLangString(2283, "Number of Data Sets"), QString::number(f.DSCount()));
    w.Blank();
    w.Row(QStringLiteral("ACU Serial Number"), f.ACUSerialNumberText());
    w.Row(GetLangString(2280, "Aeration Data"), YesNoLocalised(f.HasAirData()));
    w.Row(GetLangString(2282, "Pressure Data"), YesNoLocalised(f.HasPressureData()));
    w.Blank();
    w.Row(QStringLiteral("Testing Notes"), f.Notes().isEmpty() ? QStringLiteral("(None)") : f.Notes());

    const auto& warnings = f.ImportWarningDataSetsColl();
    // The warnings heading is written only when there are warnings. Each caption shows the data
    // set's type number plus one, followed by its parameters in brackets.
    if (!warnings.IsEmpty()) {
        w.Heading(GetLangString(2284, "File Warnings"), kInfoOrange);
        for (const auto& step : warnings) {
            if (step)
                w.Warning(step->Description_List() + QLatin1Char(' ') + QString::number(step->DSTypeNumber() + 1)
                              + QStringLiteral(" [") + step->Description_Parameters() + QLatin1Char(']'),
                          step->ImportWarningString());
        }
    }

    w.Heading(GetLangString(2285, "Sample"));
    w.Row(GetLangString(372, "Material"), f.Material());
    w.Row(QStringLiteral("Batch Code"), f.Batch());
    w.Row(QStringLiteral("Log Ref"), f.LogRef());
    for (qint32 n = 0; n < f.DFUserVariable_Count(); ++n) {
        QString caption = f.DFUserVariable_Name(n);
        const QString units = f.DFUserVariable_Units(n);
        // Units are added in parentheses only when present, e.g. name "Moisture" with units "%"
        // gives "Moisture (%)".
        if (!units.isEmpty())
            caption += QStringLiteral(" (") + units + QLatin1Char(')');
        w.Row(caption, f.DFUserVariable_Value(n));
    }
    w.Row(GetLangString(2100, "Initial Mass") + QStringLiteral(" (g)"), SingleToText(f.InitialMass()));

    w.Heading(GetLangString(2103, "Program"));
    w.Row(GetLangString(2286, "Program Name"), f.ProgramName());
    w.Row(GetLangString(2287, "Program Location"), GetFolderPath(f.ProgramNameFull()));
    // The UID and revision row is left out when the program UID is 0.
    if (f.TestProgramUID() != 0)
        w.Row(QStringLiteral("Program UID / Revision"),
              QString::number(f.TestProgramUID()) + QStringLiteral(" / ") + QString::number(f.TestProgramRevisionID()));
    w.Row(QStringLiteral("Analysis Type"), f.AnalysisTypeText(true));
    w.Row(GetLangString(2106, "Starting Blade"), f.BladeName_Initial());
    w.Row(GetLangString(2105, "Initial Vessel"), f.VesselName_Initial());

    if (m_chkIncludeEvents->isChecked()) {
        w.Heading(QStringLiteral("Test Events"));
        WriteTestEvents(w, f);
    }

    // The "Equations" heading appears whenever the list is not empty, even if every equation is
    // grouped and so written only in in-house mode.
    if (!f.EquationList().isEmpty()) {
        w.Heading(GetLangString(2127, "Equations"));
        WriteEquations(w, f, false);
        if (InHouseMode) {
            w.Heading(QStringLiteral("[KX] Equations (Grouped)"));
            WriteEquations(w, f, true);
        }
    }

    w.Heading(GetLangString(2288, "Calibration"));
    const QDateTime test = f.DateTime();
    w.Row(GetLangString(2289, "Audit Force"), CalibrationAgeText(f.LastAuditForceCal(), test));
    w.Row(GetLangString(2290, "Audit Torque"), CalibrationAgeText(f.LastAuditTorqueCal(), test));
    w.Row(GetLangString(2291, "Audit Height"), CalibrationAgeText(f.LastAuditHeightCal(), test));
    w.Row(GetLangString(2292, "System Force"), CalibrationAgeText(f.LastSysForceCal(), test));
    w.Row(GetLangString(2293, "System Torque"), CalibrationAgeText(f.LastSysTorqueCal(), test));
    w.Row(GetLangString(2294, "System Height"), CalibrationAgeText(f.LastSysHeightCal(), test));
    w.Row(GetLangString(2295, "System Speed"), CalibrationAgeText(f.LastSysSpeedCal(), test));

    if (InHouseMode) {
        w.Heading(QStringLiteral("Operating System"));
        w.Row(QStringLiteral("OS RunningTime"), f.WindowsRunningTime());
        const QString mb = QStringLiteral(" MB");
        w.Row(QStringLiteral("MemTotalMB"), FormatGroupedDigits(f.MemTotalMB(), 1) + mb);
        w.Row(QStringLiteral("MemAvailableMB"), FormatGroupedDigits(f.MemAvailableMB(), 1) + mb);
        w.Row(QStringLiteral("MemVirtTotalMB"), FormatGroupedDigits(f.MemVirtTotalMB(), 1) + mb);
        w.Row(QStringLiteral("MemVirtAvailableMB"), FormatGroupedDigits(f.MemVirtAvailableMB(), 1) + mb);
        // These helpers are given the list itself and write their own rows after those already
        // written through w.
        if (f.ACUInfoPresent()) {
            ExportAIBInfo(f, list);
            ExportACUInfo(f, list);
        } else {
            w.Heading(QStringLiteral("No ACU Info Available"));
        }
        w.Heading(QStringLiteral("[KX] Equation Log"));
        WriteEquationLog(w, f.EqnLog());
    }

    // The columns are fitted while the list is hidden, so it is shown once at its final widths.
    FitColumns();
    list.show();
}

// Called after each fill and on every layout. Column 0 of the information list is set back to zero
// after auto-sizing, since auto-sizing would otherwise widen it. The column count is checked so
// that a list never filled is not sized.
void frmFileInformation::FitColumns()
{
    ListViewAutoSizeColumns(*m_lvwFileList);
    if (m_lvwFileInfo->columnCount() > 0) {
        ListViewAutoSizeColumns(*m_lvwFileInfo);
        m_lvwFileInfo->setColumnWidth(0, 0);
    }
}

void frmFileInformation::ViewProgram()
{
    // With no file shown, the button does nothing; the viewer is created on the stack with this
    // dialog as its parent.
    if (!m_ShownDataFile)
        return;
    frmViewProgram viewer(this);
    viewer.ViewProgram(*m_ShownDataFile);
}

void frmFileInformation::done(int result)
{
    // Both the Close button (through accept) and Esc (through reject) end here, so the position is
    // saved before the dialog closes.
    SaveWindowPosition(App().Registry(), App().Monitors(), *this);
    QDialog::done(result);
}

void frmFileInformation::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void frmFileInformation::LayoutControls()
{
    // Fixed-pixel layout inside a 2-pixel margin. For a 560-pixel-tall dialog the client area runs
    // from 2 to 557. The file frame's bottom is 2+143-1 = 144, so infoTop = 144+1+4 = 149. Then
    // infoBottom = 558-25-4 = 529, the information frame is 380 tall, and buttonTop = 558-25 =
    // 533.
    const QRect client = rect().adjusted(2, 2, -2, -2);
    m_fraFileList->setGeometry(client.left(), client.top(), client.width(), kFileListHeight);
    m_lvwFileList->setGeometry(10, 18, m_fraFileList->width() - 20, m_fraFileList->height() - 28);
    const QSize closeSize(85, 25);
    // The +1 terms are needed because QRect::bottom() and right() are one pixel less than
    // top+height and left+width.
    const int infoTop = m_fraFileList->geometry().bottom() + 1 + 4;
    const int infoBottom = client.bottom() + 1 - closeSize.height() - 4;
    // The minimum heights keep the frame at 40 pixels and the list at 10 when the window is very
    // short, even if that means overlapping the buttons.
    m_fraInfo->setGeometry(client.left(), infoTop, client.width(), std::max(infoBottom - infoTop, 40));
    m_lvwFileInfo->setGeometry(10, 18, m_fraInfo->width() - 20, std::max(m_fraInfo->height() - 28, 10));
    const int buttonTop = client.bottom() + 1 - closeSize.height();
    m_cmdClose->setGeometry(client.right() + 1 - closeSize.width(), buttonTop, closeSize.width(), closeSize.height());
    m_cmdSaveProgram->setGeometry(m_cmdClose->x() - 4 - 117, buttonTop, 117, 25);
    // The 17-pixel checkbox is centred on the 25-pixel button row: (25-17)/2 = 4 pixels below
    // buttonTop.
    m_chkIncludeEvents->setGeometry(m_fraInfo->x() + 4, buttonTop + (closeSize.height() - 17) / 2, 187, 17);
    FitColumns();
}

} // namespace sorvala
