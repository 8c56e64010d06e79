#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvala {

// "Password Request": asks for a password twice before a workbook's sheets
// are protected. The password goes only to the caller; nothing keeps it, and
// both entries are emptied when the dialog closes. Sheet protection keeps
// honest users from editing by mistake; it is no secrecy.
class frmPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* parent = nullptr);

    // Shows the dialog modally with the message. True when the user confirmed
    // with OK; password then holds what was typed, and is empty on Cancel.
    bool GetPassword(const QString& message, QString& password, bool showText);

    // Result labels, their colours, the entries' echo and OK, after every
    // change of either entry or of "Show Text".
    void UpdatePasswordState();
    void ApplyPasswordCaptions();

    QLabel* lblMessage() const { return m_lblMessage; }
    QLabel* lblPassword1() const { return m_lblPassword1; }
    QLabel* lblPassword2() const { return m_lblPassword2; }
    QLineEdit* txtPassword1() const { return m_txtPassword1; }
    QLineEdit* txtPassword2() const { return m_txtPassword2; }
    QLabel* lblPasswordResult1() const { return m_lblPasswordResult1; }
    QLabel* lblPasswordResult2() const { return m_lblPasswordResult2; }
    QCheckBox* chkShowText() const { return m_chkShowText; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

protected:
    void done(int result) override;

private:
    bool Acceptable() const;
    void Confirm();

    QString m_Password;
    bool m_Confirmed = false;

    QGroupBox* m_fraPassword = nullptr;
    QLabel* m_lblMessage = nullptr;
    QLabel* m_lblPassword1 = nullptr;
    QLabel* m_lblPassword2 = nullptr;
    QLineEdit* m_txtPassword1 = nullptr;
    QLineEdit* m_txtPassword2 = nullptr;
    QLabel* m_lblPasswordResult1 = nullptr;
    QLabel* m_lblPasswordResult2 = nullptr;
    QCheckBox* m_chkShowText = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace sorvala
