/*
 * Shows a data file's stored program text in a read-only, fixed-pitch box, and Save As writes it
 * to a chosen file. ViewProgram loads the text, restores the saved window position on its first
 * call only, and runs modally. The done override saves the position on every close. LayoutControls
 * places the frame, text box and buttons on each resize.
 */
#include "dialogs/frmViewProgram.h"

#include "app/clsApplication.h"
#include "app/modFileDialogs.h"
#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modAnsiText.h"
#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modWindowPositionWidgets.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace sorvala {

namespace {

// Pixel sizes of the two buttons and the outer margin, used by LayoutControls.
constexpr int kViewButtonWidth = 99;
constexpr int kViewButtonHeight = 25;
constexpr int kViewMargin = 2;

} // namespace

frmViewProgram::frmViewProgram(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewProgram"));
    setWindowTitle(GetLangString(348, "View Test Program"));
    setMinimumSize(500, 500);
    resize(600, 520);

    m_fraProgram = new QGroupBox(this);
    m_txtProgram = new QPlainTextEdit(m_fraProgram);
    m_txtProgram->setReadOnly(true);
    m_txtProgram->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtProgram->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtProgram->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Uses the system fixed-pitch font so the program's columns line up.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8.25);
    m_txtProgram->setFont(font);
    QPalette palette = m_txtProgram->palette();
    palette.setColor(QPalette::Base, QColor(240, 240, 240));
    m_txtProgram->setPalette(palette);

    m_cmdSaveAs = new QPushButton(GetLangString(349, "Save As"), this);
    m_cmdClose = new QPushButton(GetLangString(111, "Close"), this);
    m_cmdSaveAs->setAutoDefault(false);
    m_cmdClose->setAutoDefault(false);
    connect(m_cmdSaveAs, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
    // Close accepts through the done override, which saves the window position.
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    LayoutControls();
}

frmViewProgram::~frmViewProgram() = default;

void frmViewProgram::LoadProgram(const clsDataFile& dataFile)
{
    m_ProgramText = dataFile.ProgramString();
    m_ProgramPath = dataFile.ProgramNameFull();
    // Plain text: the program is shown exactly as stored.
    m_txtProgram->setPlainText(m_ProgramText);
}

bool frmViewProgram::ViewProgram(const clsDataFile& dataFile)
{
    LoadProgram(dataFile);
    // The position is loaded only once per dialog object; later calls keep wherever the window
    // last was.
    if (!m_PositionLoaded) {
        LoadWindowPosition(App().Registry(), App().Monitors(), *this);
        m_PositionLoaded = true;
    }
    RunModal(*this);
    // Always returns true.
    return true;
}

void frmViewProgram::done(int result)
{
    // Every close passes through done, including Close, Esc and the window's close button, so each
    // one saves the position.
    SaveWindowPosition(App().Registry(), App().Monitors(), *this);
    QDialog::done(result);
}

void frmViewProgram::cmdSaveAs_Click()
{
    QString path;
    // The file dialog starts from the program's stored path and returns false when the user
    // cancels.
    if (!ShowProgramFileDialog(m_ProgramPath, true, path))
        return;
    // A file this process may not write (read-only, or a folder in its place)
    // is left as it is, without a word.
    const QFileInfo target(path);
    if (target.exists() && (target.isDir() || !target.isWritable()))
        return;

    clsSaveFile save(path);
    if (!save.Open()) {
        // A failed open shows two messages: the detailed open error, then a general one ending in
        // ": 1".
        MsgBox(OpenFileErrorText(path, 1, save.ErrorText()), vbOKOnly | vbInformation);
        MsgBox(GetLangString(2459, "Unable to save file") + QStringLiteral(": 1"), vbOKOnly | vbInformation);
        return;
    }
    // The stored bytes of the program, then one line end.
    QByteArray bytes = TextToAnsiBytes(m_ProgramText);
    bytes.append("\r\n", 2);
    // An error from either Write or Commit is reported with its number and text.
    if (save.Write(bytes) && save.Commit())
        return;
    MsgBox(QStringLiteral("Error in 'frmViewProgram.cmdSaveAs_Click':") + kCrLf + kCrLf + QStringLiteral("   ")
               + QString::number(save.ErrorNumber()) + QStringLiteral(" - ") + save.ErrorText(),
           vbOKOnly | vbInformation);
}

void frmViewProgram::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void frmViewProgram::LayoutControls()
{
    const QRect client = rect().adjusted(kViewMargin, kViewMargin, -kViewMargin, -kViewMargin);
    // The frame takes the client height minus the button row and a 4-pixel gap. Example: a
    // 520-pixel-high window gives a client height of 516 and a frame height of 487.
    const int frameHeight = client.height() - kViewButtonHeight - 4;
    m_fraProgram->setGeometry(client.left(), client.top(), client.width(), frameHeight);
    // The text box sits inside the group box with 10 pixels at each side, 18 at the top and 10
    // below.
    m_txtProgram->setGeometry(10, 18, m_fraProgram->width() - 20, m_fraProgram->height() - 28);
    // QRect::bottom() and right() are inclusive, hence the +1. Example: a 600 x 520 window puts
    // both buttons at top 493 and Close at x 499, with Save As 4 pixels to its left.
    const int buttonTop = client.bottom() + 1 - kViewButtonHeight;
    m_cmdClose->setGeometry(client.right() + 1 - kViewButtonWidth, buttonTop, kViewButtonWidth, kViewButtonHeight);
    m_cmdSaveAs->setGeometry(m_cmdClose->x() - 4 - kViewButtonWidth, buttonTop, kViewButtonWidth,
                             kViewButtonHeight);
}

} // namespace sorvala
