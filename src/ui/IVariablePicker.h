#pragma once
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace sorvala {

class clsGraph;

// The variable picker as the controls see it: a modal list of variables shown
// at a control, which reports the user's pick through its Changed notification
// (id and text, by reference) before GetVariable returns; closing without a pick
// reports nothing. The picker window implements it and registers a factory at
// start; tests register fakes.
class IVariablePicker {
public:
    virtual ~IVariablePicker() = default;
    // True while the picker's window is shown.
    virtual bool Visible() const = 0;
    // Offers the variables of that list type and location (filtered by the
    // graph's data mode and analysis type), placed at the anchor control.
    virtual bool GetVariable(QString& tVariableName, qint32& tDDType, qint32& tDDLocation, qint32& tValueID,
                             QString& tValueStr, QWidget* tDropObj, bool& tIncNone,
                             std::shared_ptr<clsGraph>& tGraph) = 0;
    // The handler of the Changed notification (one at a time).
    void OnChanged(std::function<void(qint32& rValueID, QString& rText)> handler) { m_Changed = std::move(handler); }

protected:
    // The picker calls this when the user has picked an entry.
    void RaiseChanged(qint32& rValueID, QString& rText)
    {
        if (m_Changed)
            m_Changed(rValueID, rText);
    }

private:
    std::function<void(qint32&, QString&)> m_Changed;
};

using VariablePickerFactory = std::function<std::shared_ptr<IVariablePicker>()>;
// Registers the maker of pickers (an empty one unregisters).
void SetVariablePickerFactory(VariablePickerFactory factory);
bool HasVariablePickerFactory();
// A new picker; null while no factory is registered.
std::shared_ptr<IVariablePicker> MakeVariablePicker();

} // namespace sorvala
