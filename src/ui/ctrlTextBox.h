#pragma once
#include <QWidget>

class QLineEdit;

namespace sorvala {

// A text box for texts the program makes up itself when the user leaves them
// empty: in automatic mode a blank text shows, while the box is not focused,
// the grey placeholder "(Automatic - click to edit)". Text never returns the
// placeholder.
class ctrlTextBox : public QWidget {
    Q_OBJECT
public:
    static const QString& PlaceholderText();

    explicit ctrlTextBox(QWidget* parent = nullptr);

    QString Text() const { return m_Text; }
    // Stores the text and shows it as for a box without the focus.
    void Text(const QString& value);
    // Stored only; they take effect at the next refresh.
    bool IsAutoTextBox() const { return m_Automatic; }
    void IsAutoTextBox(bool value) { m_Automatic = value; }
    // 0 left, 1 right, 2 centre.
    qint32 TextAlign() const { return m_Alignment; }
    void TextAlign(qint32 value) { m_Alignment = value; }
    bool Enabled() const;
    void Enabled(bool value);

    // The box a user types into, for tests.
    QLineEdit* TextBox() const { return m_txtTextBox; }

signals:
    // After each edit the user makes.
    void Changed();
    // The box's keys: the key code (virtual-key codes), the shift state (1 Shift,
    // 2 Ctrl, 4 Alt) and the typed character (UTF-16). A host may change them;
    // a character set to 0 is not typed.
    void KeyDown(qint16& keyCode, qint16& shift);
    void KeyPress(qint16& keyAscii);
    void KeyUp(qint16& keyCode, qint16& shift);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshTextBox(bool hasFocus);
    void Edited(const QString& text);

    QLineEdit* m_txtTextBox = nullptr;
    QString m_Text;
    bool m_Automatic = true;
    qint32 m_Alignment = 0;
    bool m_Updating = false;
};

} // namespace sorvala
