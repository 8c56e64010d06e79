#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace sorvala {

// The free-text comment of a data report, edited in a small resizable window.
// Its texts are fixed English.
class frmUserComments : public QDialog {
    Q_OBJECT
public:
    // The comment becomes the text the dialog ends with: the edited one after
    // OK, the one passed in after Cancel or a discarding close. True when that
    // differs from the text passed in (case and line breaks count).
    static bool EditComment(QString& comment, QWidget* owner = nullptr);

    explicit frmUserComments(const QString& comment, QWidget* owner = nullptr);

    QPlainTextEdit* TextBox() const { return m_txtUserComment; }
    QPushButton* OKButton() const { return m_cmdOK; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    const QString& CurrentText() const { return m_Current; }

public slots:
    // Esc: as Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // True when the dialog may close; with unsaved text it asks, and Yes
    // puts the initial text back.
    bool CanClose();
    void CancelPressed();
    void LayoutControls();

    QString m_Initial;
    QString m_Current;
    bool m_OK = false;
    bool m_Centred = false;
    QPlainTextEdit* m_txtUserComment = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace sorvala
