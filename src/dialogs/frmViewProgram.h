#pragma once
#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace sorvala {

class clsDataFile;

// Shows the test program stored inside a data file, as the instrument ran it,
// and saves it as a test-program file (.tzs) holding the stored bytes. Opened
// modally by the file-information window.
class frmViewProgram : public QDialog {
    Q_OBJECT
public:
    explicit frmViewProgram(QWidget* parent = nullptr);
    ~frmViewProgram() override;

    // Shows the file's program modally; true once the window has been closed.
    bool ViewProgram(const clsDataFile& dataFile);
    // Takes the program text and path of the file (what ViewProgram shows).
    void LoadProgram(const clsDataFile& dataFile);

    // Save As: asks for a path (proposing the program's own), then writes the
    // stored text and CR LF through a save that replaces the target only when
    // complete. A target this process may not write is left as it is, silently.
    void cmdSaveAs_Click();

    const QString& ProgramText() const { return m_ProgramText; }
    const QString& ProgramPath() const { return m_ProgramPath; }
    QPlainTextEdit* txtProgram() const { return m_txtProgram; }
    QPushButton* cmdSaveAs() const { return m_cmdSaveAs; }
    QPushButton* cmdClose() const { return m_cmdClose; }

public slots:
    // Closing (Close or the close box) keeps the window's size for next time.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();

    QString m_ProgramText;
    QString m_ProgramPath;
    QGroupBox* m_fraProgram;
    QPlainTextEdit* m_txtProgram;
    QPushButton* m_cmdSaveAs;
    QPushButton* m_cmdClose;
    bool m_PositionLoaded = false;
};

} // namespace sorvala
