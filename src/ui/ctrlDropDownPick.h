#pragma once
#include <QImage>
#include <QWidget>

#include <memory>

class QToolButton;

namespace sorvala {

class clsGDIBrush;
class clsGDIPen;
class IColourEditor;

// Shows a sample of one pen (a line) or one brush (a filled rectangle) with a
// drop button; a left press opens the colour editor on a working copy, and an
// accepted edit redraws the sample.
class ctrlDropDownPick : public QWidget {
    Q_OBJECT
public:
    explicit ctrlDropDownPick(QWidget* parent = nullptr);
    ~ctrlDropDownPick() override;

    // The control works on a clone; the given brush or pen is never changed.
    void Init_Brush(const clsGDIBrush& tGDIBrush);
    void Init_Pen(const clsGDIPen& tGDIPen);
    // The working copies themselves (not copies).
    std::shared_ptr<clsGDIBrush> BrushEdited() const { return m_Brush; }
    std::shared_ptr<clsGDIPen> PenEdited() const { return m_Pen; }
    bool Enabled() const { return m_Enabled; }
    void Enabled(bool value);
    // -1 nothing to show, 1 brush, 2 pen.
    qint32 Mode() const { return m_Mode; }

    // The parts a user presses, for tests.
    QWidget* Sample() const { return m_picColour; }
    QToolButton* DropButton() const { return m_cmdDropDown; }
    // How many times the sample has been drawn.
    qint32 RedrawCount() const { return m_RedrawCount; }

signals:
    // After the editor reported an accepted edit.
    void ValueChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawSample();
    void OpenEditor();
    void EditorChanged();
    void ApplyEnabled();
    void Layout();

    QWidget* m_picColour = nullptr;
    QToolButton* m_cmdDropDown = nullptr;
    QImage m_Image;
    qint32 m_Mode = -1;
    std::shared_ptr<clsGDIBrush> m_Brush;
    std::shared_ptr<clsGDIPen> m_Pen;
    bool m_Enabled = true;
    std::shared_ptr<IColourEditor> m_Editor;
    qint32 m_RedrawCount = 0;
    bool m_InLayout = false;
};

} // namespace sorvala
