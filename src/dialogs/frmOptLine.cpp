/*
 * A one-picker property dialog for the pen of a graph line. LoadSettings hands the line's current
 * pen to the picker, ApplySettings stores a clone of the edited pen back, and EditLine builds the
 * dialog on the stack and returns Edit's result.
 */
#include "dialogs/frmOptLine.h"

#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraphLine.h"
#include "ui/ctrlDropDownPick.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace sorvala {

frmOptLine::frmOptLine(clsGraphLine& line, QWidget* parent) : PropertyDialog(Kind::Line, parent), m_Line(line)
{
    setObjectName(QStringLiteral("frmOptLine"));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraLineProperties"));
    auto* row = new QHBoxLayout(frame);
    m_ctrlDDLineProperties = NewPicker(QStringLiteral("ctrlDDLineProperties"));
    row->addWidget(NewLabel(1882, QStringLiteral("lbl")));
    row->addWidget(m_ctrlDDLineProperties);
    row->addStretch(1);
    Body()->addWidget(frame);
    ApplyLanguageCaptions();
}

bool frmOptLine::EditLine(clsGraphLine& line, QWidget* parent)
{
    frmOptLine dialog(line, parent);
    return dialog.Edit();
}

void frmOptLine::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(1881, QString()));
}

void frmOptLine::LoadSettings()
{
    // The line's pen is dereferenced without a check, so the line must already hold a pen when the
    // dialog loads.
    m_ctrlDDLineProperties->Init_Pen(*m_Line.LinePen());
}

void frmOptLine::ApplySettings()
{
    m_Line.LinePen(m_ctrlDDLineProperties->PenEdited()->Clone());
}

} // namespace sorvala
