#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;

namespace sorvala {

// A small wait window: the program's name as its caption, "Please wait..." and a
// line of information, in the current language.
class frmInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmInfo(QWidget* parent = nullptr);

    QGroupBox* fra() const { return m_Frame; }
    QLabel* lblPleaseWait() const { return m_PleaseWait; }
    QLabel* lblInfo() const { return m_Info; }

private:
    void ApplyTexts();

    QGroupBox* m_Frame;
    QLabel* m_PleaseWait;
    QLabel* m_Info;
};

} // namespace sorvala
