#pragma once
#include <QWidget>

#include <array>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace sorvala {

class clsGraphText;
class ctrlDropDownPick;

// Edits the font of one text element: name from a fixed list, size picked or
// typed, bold, italic, underline, one of nine alignments and the colour. Every
// edit goes straight into the element's font, except the colour, which reaches
// it when FontEdit is read.
class ctrlFont : public QWidget {
    Q_OBJECT
public:
    explicit ctrlFont(QWidget* parent = nullptr);

    // Keeps the element and loads the controls from its font.
    void Initialise(std::shared_ptr<clsGraphText> tGraphText);
    // Puts the colour picker's working brush into the font, then returns the
    // element given to Initialise.
    std::shared_ptr<clsGraphText> FontEdit();

    // The parts a user works, for tests.
    QListWidget* FontList() const { return m_lstFont; }
    QListWidget* SizeList() const { return m_lstFontSize; }
    QLineEdit* SizeBox() const { return m_txtFontSize; }
    ctrlDropDownPick* ColourPicker() const { return m_ctrlDDFontColour; }
    QCheckBox* BoldBox() const { return m_chkBold; }
    QCheckBox* ItalicBox() const { return m_chkItalic; }
    QCheckBox* UnderlinedBox() const { return m_chkUnderlined; }
    QToolButton* AlignButton(qint32 index) const { return m_optAlign.at(static_cast<size_t>(index)); }
    // The chosen alignment button, -1 when none.
    qint32 AlignIndex() const;

signals:
    void Changed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FontClicked();
    void SizeClicked();
    void SizeTyped(const QString& text);
    // 0 bold, 1 italic, 2 underlined.
    void StyleClicked(qint32 style, bool ticked);
    void AlignClicked(qint32 index);

    std::shared_ptr<clsGraphText> m_Text;
    QListWidget* m_lstFont = nullptr;
    QLineEdit* m_txtFontSize = nullptr;
    QListWidget* m_lstFontSize = nullptr;
    ctrlDropDownPick* m_ctrlDDFontColour = nullptr;
    QWidget* m_picAlign = nullptr;
    std::array<QToolButton*, 9> m_optAlign{};
    QButtonGroup* m_AlignGroup = nullptr;
    QCheckBox* m_chkBold = nullptr;
    QCheckBox* m_chkUnderlined = nullptr;
    QCheckBox* m_chkItalic = nullptr;
};

} // namespace sorvala
