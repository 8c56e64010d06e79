/*
 * A dialog that edits the batch code, material and log reference stored in the loaded data files.
 * FillFileList lists each file of the application's data file list with a check box and a tag
 * pointing back into m_Files. Ticking files shows their distinct current values, and ticking a
 * field enables its new-value box. UpdateTickedFiles then takes each ticked file in turn: it
 * checks the file, backs it up, writes the change and appends a change-log line. It marks each row
 * with the outcome and reports failures, unlogged changes and the totals. m_Filling keeps
 * itemChanged from rerunning ItemChecked while the code itself edits rows.
 */
#include "tools/frmKXEditFileInfo.h"

#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/modGlobals.h"
#include "tools/modKXEditFileInfo.h"
#include "ui/modListView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <new>

namespace sorvala {

namespace {

QDateTime localClockNow()
{
    // The local clock's date and time, labelled UTC so the value carries no local offset while
    // keeping the local clock's reading.
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QPlainTextEdit* currentValueBox(QWidget* parent, const char* name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFixedHeight(48);
    return box;
}

QLabel* warningLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(QStringLiteral("This will be written to the data files selected above"), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Times for the backups and log lines come from m_Clock, set here to localClockNow.
frmKXEditFileInfo::frmKXEditFileInfo(QWidget* parent) : QDialog(parent), m_Clock(&localClockNow)
{
    setObjectName(QStringLiteral("frmKXEditFileInfo"));
    setWindowTitle(QStringLiteral("Edit TZB: Batch / Material / Log Ref"));

    m_List = new QTreeWidget(this);
    m_List->setObjectName(QStringLiteral("lvwFileList"));
    m_List->setRootIsDecorated(false);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_List->setAllColumnsShowFocus(true);

    m_Frame = new QGroupBox(QStringLiteral("Change File Information"), this);
    m_Frame->setObjectName(QStringLiteral("fra"));
    auto* grid = new QGridLayout(m_Frame);
    const char* const captions[] = {"Batch Code:", "Material:", "Log Reference:", "Current Value(s):", "New Value:"};
    QLabel* labels[5];
    for (int i = 0; i < 5; ++i) {
        labels[i] = new QLabel(QLatin1String(captions[i]), m_Frame);
        labels[i]->setObjectName(QStringLiteral("lbl_%1").arg(i));
    }
    m_ChkBatch = new QCheckBox(m_Frame);
    m_ChkBatch->setObjectName(QStringLiteral("chkBatch"));
    m_ChkMaterial = new QCheckBox(m_Frame);
    m_ChkMaterial->setObjectName(QStringLiteral("chkMaterial"));
    m_ChkLogRef = new QCheckBox(m_Frame);
    m_ChkLogRef->setObjectName(QStringLiteral("chkLogRef"));
    m_CurBatch = currentValueBox(m_Frame, "txtCurrentBatchCode");
    m_CurMaterial = currentValueBox(m_Frame, "txtCurrentMaterial");
    m_CurLogRef = currentValueBox(m_Frame, "txtCurrentLogRef");
    m_NewBatch = new QLineEdit(m_Frame);
    m_NewBatch->setObjectName(QStringLiteral("txtNewBatchCode"));
    m_NewMaterial = new QLineEdit(m_Frame);
    m_NewMaterial->setObjectName(QStringLiteral("txtNewMaterial"));
    m_NewLogRef = new QLineEdit(m_Frame);
    m_NewLogRef->setObjectName(QStringLiteral("txtNewLogRef"));
    m_WarnBatch = warningLabel(m_Frame, "lblUpdateBatchCode");
    m_WarnMaterial = warningLabel(m_Frame, "lblUpdateMaterial");
    m_WarnLogRef = warningLabel(m_Frame, "lblUpdateLogRef");

    // Columns: field check box and caption, current values, new value and warning.
    grid->addWidget(labels[3], 0, 2);
    grid->addWidget(labels[4], 0, 3);
    QCheckBox* const checks[] = {m_ChkBatch, m_ChkMaterial, m_ChkLogRef};
    QPlainTextEdit* const current[] = {m_CurBatch, m_CurMaterial, m_CurLogRef};
    QLineEdit* const fresh[] = {m_NewBatch, m_NewMaterial, m_NewLogRef};
    QLabel* const warnings[] = {m_WarnBatch, m_WarnMaterial, m_WarnLogRef};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(checks[i], 1 + i, 0, Qt::AlignTop);
        grid->addWidget(labels[i], 1 + i, 1, Qt::AlignTop);
        grid->addWidget(current[i], 1 + i, 2);
        auto* column = new QVBoxLayout;
        column->addWidget(fresh[i]);
        column->addWidget(warnings[i]);
        column->addStretch(1);
        grid->addLayout(column, 1 + i, 3);
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    m_Update = new QPushButton(QStringLiteral("Update Ticked Files"), this);
    m_Update->setObjectName(QStringLiteral("cmdUpdateFiles"));
    m_Close = new QPushButton(QStringLiteral("Close"), this);
    m_Close->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Update);
    buttons->addWidget(m_Close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List, 1);
    layout->addWidget(m_Frame);
    layout->addLayout(buttons);

    // Only column 0 carries the check box. m_Filling hides the changes the code makes itself, such
    // as row texts set during a fill or an update.
    connect(m_List, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == 0 && !m_Filling)
            ItemChecked();
    });
    // Each box stores its trimmed text in the member that UpdateTickedFiles reads, so leading and
    // trailing blanks never reach the files.
    const auto bindNew = [this](QLineEdit* box, QString* value) {
        connect(box, &QLineEdit::textChanged, this, [this, value](const QString& text) {
            *value = text.trimmed();
            UpdateState();
        });
    };
    bindNew(m_NewBatch, &m_NewBatchValue);
    bindNew(m_NewMaterial, &m_NewMaterialValue);
    bindNew(m_NewLogRef, &m_NewLogRefValue);
    for (int i = 0; i < 3; ++i) {
        QLineEdit* box = fresh[i];
        // A field's new-value box can be used only while that field's check box is ticked.
        connect(checks[i], &QCheckBox::toggled, this, [this, box](bool on) {
            box->setEnabled(on);
            UpdateState();
        });
    }
    connect(m_Update, &QPushButton::clicked, this, &frmKXEditFileInfo::UpdateTickedFiles);
    connect(m_Close, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 520);
}

frmKXEditFileInfo::~frmKXEditFileInfo() = default;

bool frmKXEditFileInfo::UpdateFileInfo()
{
    FillFileList();
    // Runs the dialog until it is closed. The result is false in every case, whatever was changed.
    RunModal(*this);
    return false;
}

void frmKXEditFileInfo::FillFileList()
{
    m_Filling = true;
    // Boxes are cleared while m_Filling is raised. Clearing the new-value boxes also empties the
    // stored new values, through their textChanged handlers.
    for (QPlainTextEdit* box : {m_CurBatch, m_CurMaterial, m_CurLogRef})
        box->clear();
    for (QLineEdit* box : {m_NewBatch, m_NewMaterial, m_NewLogRef})
        box->clear();
    m_List->clear();
    m_List->setColumnCount(6);
    m_List->setHeaderLabels({QStringLiteral("Info"), QStringLiteral("File Name"), QStringLiteral("Batch Code"),
                             QStringLiteral("Material"), QStringLiteral("Log Ref"), QStringLiteral(" ")});
    // m_Files keeps a shared pointer for each row, in row order, for RowFile to return.
    m_Files.clear();
    QList<QTreeWidgetItem*> rows;
    // Without a data file list the dialog shows no rows and nothing can be ticked.
    if (const auto list = App().DataFileList()) {
        for (qint32 i = 0; i < list->count(); ++i) {
            const std::shared_ptr<clsDataFile> file = list->DataFile(i);
            m_Files.push_back(file);
            auto* row = new QTreeWidgetItem(QStringList{QStringLiteral(" "), file->DFNameNoExt(), file->Batch().trimmed(),
                                                        file->Material().trimmed(), file->LogRef().trimmed(), QString()});
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, Qt::Unchecked);
            // The tag is "DF_" plus the 1-based position just pushed: the first file gets "DF_1",
            // which RowFile reads back as m_Files[0].
            row->setData(0, Qt::UserRole, QStringLiteral("DF_") + QString::number(m_Files.size()));
            rows.append(row);
        }
    }
    m_List->addTopLevelItems(rows);
    ListViewAutoSizeColumns(*m_List);
    m_Filling = false;
    // The field check boxes keep their state across fills, so each box's enabled state is matched
    // to its check box here.
    m_NewBatch->setEnabled(m_ChkBatch->isChecked());
    m_NewMaterial->setEnabled(m_ChkMaterial->isChecked());
    m_NewLogRef->setEnabled(m_ChkLogRef->isChecked());
    // Every new row starts unchecked, so nothing is ticked after a fill.
    m_TickedCount = 0;
    UpdateState();
}

std::shared_ptr<clsDataFile> frmKXEditFileInfo::RowFile(const QTreeWidgetItem* item) const
{
    const QString tag = item->data(0, Qt::UserRole).toString();
    bool ok = false;
    // mid(3) drops the "DF_" prefix. A tag that is missing, not a number or out of range gives
    // null, and callers skip that row.
    const qint32 n = tag.mid(3).toInt(&ok);
    if (!ok || n < 1 || n > static_cast<qint32>(m_Files.size()))
        return nullptr;
    return m_Files[static_cast<size_t>(n - 1)];
}

qint32 frmKXEditFileInfo::TickedCount() const
{
    qint32 count = 0;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i) {
        if (m_List->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++count;
    }
    return count;
}

void frmKXEditFileInfo::ItemChecked()
{
    // Recounted from the rows on each change so m_TickedCount always matches the check boxes.
    m_TickedCount = TickedCount();
    // The distinct values, compared without regard to case, first spelling kept;
    // a hash keeps it linear in the number of ticked files.
    struct Distinct {
        QSet<QString> seen;
        QStringList texts;
        void add(const QString& text)
        {
            // Keys are case folded: "Ab1" followed by "AB1" lists only "Ab1". Empty values are not
            // listed.
            if (!text.isEmpty() && !seen.contains(text.toCaseFolded())) {
                seen.insert(text.toCaseFolded());
                texts.append(text);
            }
        }
    };
    Distinct batches;
    Distinct materials;
    Distinct logRefs;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_List->topLevelItem(i);
        if (row->checkState(0) != Qt::Checked)
            continue;
        const std::shared_ptr<clsDataFile> file = RowFile(row);
        if (!file)
            continue;
        batches.add(file->Batch().trimmed());
        materials.add(file->Material().trimmed());
        logRefs.add(file->LogRef().trimmed());
    }
    const auto joined = [](const Distinct& list) { return list.texts.join(QLatin1Char('\n')); };
    m_CurBatch->setPlainText(joined(batches));
    m_CurMaterial->setPlainText(joined(materials));
    m_CurLogRef->setPlainText(joined(logRefs));
    UpdateState();
}

void frmKXEditFileInfo::UpdateState()
{
    const bool anyField = m_ChkBatch->isChecked() || m_ChkMaterial->isChecked() || m_ChkLogRef->isChecked();
    // Update is enabled only when at least one file and at least one field are ticked.
    m_Update->setEnabled(m_TickedCount > 0 && anyField);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
    const auto paint = [&grey](QLabel* label, bool on) {
        QPalette p = label->palette();
        // A ticked field's warning turns red; an unticked one takes the disabled text colour.
        p.setColor(QPalette::WindowText, on ? QColor(255, 0, 0) : grey);
        label->setPalette(p);
    };
    paint(m_WarnBatch, m_ChkBatch->isChecked());
    paint(m_WarnMaterial, m_ChkMaterial->isChecked());
    paint(m_WarnLogRef, m_ChkLogRef->isChecked());
}

void frmKXEditFileInfo::UpdateTickedFiles()
{
    // The stored trimmed values are used, not the text the boxes show.
    FileInfoChange change;
    change.Batch = m_ChkBatch->isChecked();
    change.Material = m_ChkMaterial->isChecked();
    change.LogRef = m_ChkLogRef->isChecked();
    change.NewBatch = m_NewBatchValue;
    change.NewMaterial = m_NewMaterialValue;
    change.NewLogRef = m_NewLogRefValue;
    qint32 successes = 0;
    qint32 failures = 0;
    QString errors;
    QString notLogged;
    QString logReason;
    // What earlier changes cut off by a kill left in the log folder and beside
    // these files goes first (stale copies only, each folder read once).
    QStringList ticked;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_List->topLevelItem(i);
        if (row->checkState(0) != Qt::Checked)
            continue;
        // A row whose file cannot be found is left out of the clean-up list.
        if (const std::shared_ptr<clsDataFile> file = RowFile(row))
            ticked << file->DFNameFull();
    }
    // The clean-up runs once for all ticked paths, before any file is changed.
    RemoveStaleFileEditCopies(ticked);
    // Rows are relabelled below; m_Filling keeps those edits from rerunning ItemChecked.
    m_Filling = true;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_List->topLevelItem(i);
        if (row->checkState(0) != Qt::Checked) {
            // Unticked rows are marked "-" so the first column shows a result for every row.
            row->setText(0, QStringLiteral("-"));
            continue;
        }
        const std::shared_ptr<clsDataFile> file = RowFile(row);
        // A row whose tag gives no file goes on with an empty path.
        const QString path = file ? file->DFNameFull() : QString();
        QString error;
        QString backupPath;
        QString result = QStringLiteral("FAILED");
        QString note;
        bool changed = false;
        // Out of memory is this file's failure; the other ticked files still follow.
        try {
            // The file is checked before it is copied: a large file that is no data
            // file is never copied into the backup folder.
            if (!CheckDataFileForChange(path, error)) {
                note = QStringLiteral("ChangeFileData: ") + error;
            } else if (!BackupDataFile(path, m_Clock(), backupPath, error)) {
                note = QStringLiteral("BackupDataFile: ") + error;
            } else if (ChangeFileData(path, change, error)) {
                changed = true;
                result = QStringLiteral("Sucess");
                note = QStringLiteral("ChangeFileData");
            } else {
                note = QStringLiteral("ChangeFileData: ") + error;
            }
        } catch (const std::bad_alloc&) {
            error = ReplacePlaceholders(GetLangString(5972, "Not enough memory to change the file: [1]"), {path});
            note = QStringLiteral("ChangeFileData: ") + error;
        }
        // A success is counted only for a change that went through. Failures are counted by error
        // text below, so a row that did not change and has no error text counts as neither.
        if (changed) {
            row->setText(0, QStringLiteral("Changed"));
            row->setForeground(0, palette().color(QPalette::Text));
            ++successes;
        }
        QString logError;
        // Every ticked file gets a log line, whether or not it was changed. A failed append is
        // listed, and the most recent log error is kept for the message.
        if (!AppendRenameLog(result, note, path, backupPath, m_Clock(), &logError)) {
            logReason = logError;
            if (!notLogged.isEmpty())
                notLogged += QLatin1Char('\n');
            notLogged += QStringLiteral("  - ")
                         + ReplacePlaceholders(changed ? GetLangString(5973, "Changed, not logged: [1]")
                                                       : GetLangString(5974, "Failed, not logged: [1]"),
                                               {path});
        }
        // Any error text, from the check, the backup, the change or lack of memory, marks the row
        // FAILED in red.
        if (!error.isEmpty()) {
            row->setText(0, QStringLiteral("FAILED"));
            row->setForeground(0, QColor(255, 0, 0));
            ++failures;
            if (!errors.isEmpty())
                errors += QLatin1Char('\n');
            errors += QStringLiteral("  - ") + error;
        }
    }
    m_Filling = false;
    ListViewAutoSizeColumns(*m_List);
    // Messages follow a set order: errors first, then unlogged changes, then the totals.
    if (!errors.isEmpty())
        MsgBox(QStringLiteral("File Backup Errors: \n\n") + errors, vbInformation);
    // A change nobody can trace later is said as such: the file was changed (or
    // failed) but the change log does not show it.
    if (!notLogged.isEmpty())
        MsgBox(ReplacePlaceholders(GetLangString(5975, "These changes were made or tried but could not be written to "
                                                       "the change log [1] ([2]):"),
                                   {RenameLogPath(), logReason})
                   + QStringLiteral("\n\n") + notLogged,
               vbExclamation);
    // The totals are shown after every run, whatever the outcome.
    MsgBox(QStringLiteral("Count Sucess: ") + QString::number(successes) + QStringLiteral("\nCount Failure: ")
               + QString::number(failures) + QStringLiteral("\n\nNOTE: You need to re-import the modified data files!"),
           vbInformation);
}

} // namespace sorvala
