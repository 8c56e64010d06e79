#pragma once
#include <functional>
#include <memory>

class QWidget;

namespace sorvala {

class clsGDIBrush;
class clsGDIPen;

// The colour, brush and pen editor as the controls see it: a modal window
// placed at a control that edits the given brush or pen in place. It reports an
// accepted edit through its Changed notification just before it closes; Cancel
// closes without it. The editor window implements it and registers a factory at
// start; tests register fakes.
class IColourEditor {
public:
    virtual ~IColourEditor() = default;
    // True while the editor's window is shown.
    virtual bool Visible() const = 0;
    virtual void EditBrush(std::shared_ptr<clsGDIBrush>& tGDIBrush, QWidget* tPicBox) = 0;
    virtual void EditPen(std::shared_ptr<clsGDIPen>& tGDIPen, QWidget* tPicBox) = 0;
    // The handler of the Changed notification (one at a time).
    void OnChanged(std::function<void()> handler) { m_Changed = std::move(handler); }

protected:
    // The editor calls this after an accepted edit.
    void RaiseChanged()
    {
        if (m_Changed)
            m_Changed();
    }

private:
    std::function<void()> m_Changed;
};

using ColourEditorFactory = std::function<std::shared_ptr<IColourEditor>()>;
// Registers the maker of editors (an empty one unregisters).
void SetColourEditorFactory(ColourEditorFactory factory);
bool HasColourEditorFactory();
// A new editor; null while no factory is registered.
std::shared_ptr<IColourEditor> MakeColourEditor();

} // namespace sorvala
