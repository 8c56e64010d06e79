#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;

namespace sorvala {

// The modeless window that long exports show over the main window: either a
// message or a progress bar, in one place inside a titled frame. The export that
// opened it closes it.
class frmProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* parent = nullptr);

    // Shows the message (the window appears when it is not visible yet).
    void DisplayMessage(const QString& Caption, const QString& Message);
    // Shows the bar from 0 to Max under the frame's title and hands it to the
    // caller, who sets its value as the work proceeds. Always false.
    bool DisplayProgressBar(const QString& Caption, const QString& Title, qint32 Max, QProgressBar*& Bar);

    QGroupBox* fraProgress() const { return m_Frame; }
    QProgressBar* barProgress() const { return m_Bar; }
    QLabel* lblMsg() const { return m_Message; }

private:
    void ShowOwned();

    QGroupBox* m_Frame;
    QProgressBar* m_Bar;
    QLabel* m_Message;
};

} // namespace sorvala
