/*
 * Builds the wait dialog: a group box holding two centred plain-text labels, stacked with fixed
 * margins and spacing, in the general system font at 9.75 points. It then fills the caption and
 * both labels through GetLangString, using numbered entries with English texts.
 */
#include "ui/frmInfo.h"

#include "foundation/MlStringModule.h"

#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace sorvala {

frmInfo::frmInfo(QWidget* parent)
    : QDialog(parent), m_Frame(new QGroupBox(this)), m_PleaseWait(new QLabel(m_Frame)), m_Info(new QLabel(m_Frame))
{
    setObjectName(QStringLiteral("frmInfo"));
    m_Frame->setObjectName(QStringLiteral("fra"));
    m_PleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    m_Info->setObjectName(QStringLiteral("lblInfo"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(9.75);
    // Plain text keeps any markup in a translated string from being rendered.
    for (QLabel* label : {m_PleaseWait, m_Info}) {
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    auto* inner = new QVBoxLayout(m_Frame);
    inner->setContentsMargins(16, 12, 16, 12);
    inner->setSpacing(8);
    inner->addWidget(m_PleaseWait);
    inner->addWidget(m_Info);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(m_Frame);
    // Keeps the window at least 260 pixels wide however short the texts are.
    setMinimumWidth(260);
    ApplyTexts();
}

void frmInfo::ApplyTexts()
{
    setWindowTitle(GetLangString(120, QStringLiteral("Sorvala")));
    m_Info->setText(GetLangString(1787, QStringLiteral("Application is closing")));
    m_PleaseWait->setText(GetLangString(1786, QStringLiteral("Please wait...")));
}

} // namespace sorvala
