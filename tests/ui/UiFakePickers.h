#pragma once
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "ui/IColourEditor.h"
#include "ui/IVariablePicker.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace sorvala::test {

// A variable picker that records each call and answers as the test says: a
// pick (Changed with the id and text before the call returns) or a close
// without one.
class FakeVariablePicker : public IVariablePicker {
public:
    struct Call {
        QString name;
        qint32 type = 0;
        qint32 location = 0;
        qint32 valueID = 0;
        QString valueText;
        QWidget* anchor = nullptr;
        bool includeNone = false;
        clsGraph* graph = nullptr;
    };

    bool Visible() const override { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }
    bool GetVariable(QString& tVariableName, qint32& tDDType, qint32& tDDLocation, qint32& tValueID,
                     QString& tValueStr, QWidget* tDropObj, bool& tIncNone,
                     std::shared_ptr<clsGraph>& tGraph) override
    {
        m_Calls.push_back({tVariableName, tDDType, tDDLocation, tValueID, tValueStr, tDropObj, tIncNone,
                           tGraph.get()});
        if (m_Pick) {
            qint32 id = m_PickID;
            QString text = m_PickText;
            RaiseChanged(id, text);
        }
        return m_Pick;
    }
    void AnswerPick(qint32 id, const QString& text)
    {
        m_Pick = true;
        m_PickID = id;
        m_PickText = text;
    }
    void AnswerClose() { m_Pick = false; }
    const std::vector<Call>& Calls() const { return m_Calls; }

private:
    bool m_Visible = false;
    bool m_Pick = false;
    qint32 m_PickID = 0;
    QString m_PickText;
    std::vector<Call> m_Calls;
};

// A colour editor that records each call and, when told to accept, changes the
// working copy (a brush's first colour, a pen's width) and reports the edit.
class FakeColourEditor : public IColourEditor {
public:
    bool Visible() const override { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }
    void EditBrush(std::shared_ptr<clsGDIBrush>& tGDIBrush, QWidget* tPicBox) override
    {
        ++m_BrushCalls;
        m_Anchor = tPicBox;
        m_LastBrush = tGDIBrush.get();
        if (m_Accept) {
            tGDIBrush->ColourRGB(0, m_Colour);
            RaiseChanged();
        }
    }
    void EditPen(std::shared_ptr<clsGDIPen>& tGDIPen, QWidget* tPicBox) override
    {
        ++m_PenCalls;
        m_Anchor = tPicBox;
        m_LastPen = tGDIPen.get();
        if (m_Accept) {
            tGDIPen->ColourRGB(m_Colour);
            RaiseChanged();
        }
    }
    void AnswerAccept(qint32 colourRGB)
    {
        m_Accept = true;
        m_Colour = colourRGB;
    }
    void AnswerCancel() { m_Accept = false; }
    int BrushCalls() const { return m_BrushCalls; }
    int PenCalls() const { return m_PenCalls; }
    QWidget* Anchor() const { return m_Anchor; }
    clsGDIBrush* LastBrush() const { return m_LastBrush; }
    clsGDIPen* LastPen() const { return m_LastPen; }

private:
    bool m_Visible = false;
    bool m_Accept = false;
    qint32 m_Colour = 0;
    int m_BrushCalls = 0;
    int m_PenCalls = 0;
    QWidget* m_Anchor = nullptr;
    clsGDIBrush* m_LastBrush = nullptr;
    clsGDIPen* m_LastPen = nullptr;
};

// Registers factories that hand out the given fakes (a new one from make when
// given) for one scope, and unregisters them at its end. Counts the pickers made.
class ScopedFakePickers {
public:
    ScopedFakePickers()
    {
        SetVariablePickerFactory([this] {
            ++m_VariablePickersMade;
            m_Variable = std::make_shared<FakeVariablePicker>();
            if (m_VariableSetup)
                m_VariableSetup(*m_Variable);
            return std::static_pointer_cast<IVariablePicker>(m_Variable);
        });
        SetColourEditorFactory([this] {
            ++m_ColourEditorsMade;
            m_Colour = std::make_shared<FakeColourEditor>();
            if (m_ColourSetup)
                m_ColourSetup(*m_Colour);
            return std::static_pointer_cast<IColourEditor>(m_Colour);
        });
    }
    ~ScopedFakePickers()
    {
        SetVariablePickerFactory({});
        SetColourEditorFactory({});
    }
    ScopedFakePickers(const ScopedFakePickers&) = delete;
    ScopedFakePickers& operator=(const ScopedFakePickers&) = delete;

    // How each new fake answers.
    void OnNewVariablePicker(std::function<void(FakeVariablePicker&)> setup) { m_VariableSetup = std::move(setup); }
    void OnNewColourEditor(std::function<void(FakeColourEditor&)> setup) { m_ColourSetup = std::move(setup); }
    // The last fake made (the control may already have released it).
    std::shared_ptr<FakeVariablePicker> Variable() const { return m_Variable; }
    std::shared_ptr<FakeColourEditor> Colour() const { return m_Colour; }
    int VariablePickersMade() const { return m_VariablePickersMade; }
    int ColourEditorsMade() const { return m_ColourEditorsMade; }

private:
    std::function<void(FakeVariablePicker&)> m_VariableSetup;
    std::function<void(FakeColourEditor&)> m_ColourSetup;
    std::shared_ptr<FakeVariablePicker> m_Variable;
    std::shared_ptr<FakeColourEditor> m_Colour;
    int m_VariablePickersMade = 0;
    int m_ColourEditorsMade = 0;
};

} // namespace sorvala::test
