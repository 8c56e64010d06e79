/*
 * Adds three labels as permanent widgets of the status bar, each at least as wide as 700 twips and
 * as its word, and fills them at once. One update closure is connected to the tracker's Changed
 * signal, with the bar as context, and rewrites all three labels each time. The labels are held
 * through QPointer, so one deleted before the bar is skipped.
 */
#include "platform/LockKeyPanels.h"

#include "platform/clsLockKeyTracker.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

namespace sorvala {

namespace {

// Each panel is 700 twips wide, at least as wide as its word.
constexpr int kLockPanelTwips = 700;

void ShowLockPanel(QLabel& panel, const QString& word, bool known, bool on)
{
    panel.setText(known ? word : QString());
    // A disabled label draws its text dimmed: the key is off.
    panel.setEnabled(known && on);
}

} // namespace

void AddLockKeyPanels(QStatusBar& bar, clsLockKeyTracker& tracker)
{
    struct Panel {
        const char* name;
        const char* word;
    };
    const Panel panels[] = {{"barInfoPanel2", "NUM"}, {"barInfoPanel3", "CAPS"}, {"barInfoPanel4", "INS"}};
    QList<QPointer<QLabel>> labels;
    for (const Panel& p : panels) {
        auto* label = new QLabel(&bar);
        label->setObjectName(QLatin1String(p.name));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // 1440 twips make an inch, and adding 720 rounds to the nearest pixel: at 96 dpi, (700 ×
        // 96 + 720) / 1440 gives 47.
        const int twips = (kLockPanelTwips * label->logicalDpiX() + 720) / 1440;
        // The word's width plus frame and margin on both sides, with 6 pixels to spare.
        const int word = QFontMetrics(label->font()).horizontalAdvance(QLatin1String(p.word))
                         + 2 * label->frameWidth() + 2 * label->margin() + 6;
        label->setMinimumWidth(std::max(twips, word));
        bar.addPermanentWidget(label);
        labels.append(label);
    }
    const auto update = [labels, &tracker] {
        if (labels.at(0))
            ShowLockPanel(*labels.at(0), QStringLiteral("NUM"), tracker.IndicatorsKnown(), tracker.NumLock());
        if (labels.at(1))
            ShowLockPanel(*labels.at(1), QStringLiteral("CAPS"), tracker.IndicatorsKnown(), tracker.CapsLock());
        // The insert state is the program's own: always known.
        if (labels.at(2))
            ShowLockPanel(*labels.at(2), QStringLiteral("INS"), true, tracker.InsertMode());
    };
    // Filled once now, since Changed is emitted only on a later change.
    update();
    QObject::connect(&tracker, &clsLockKeyTracker::Changed, &bar, update);
}

} // namespace sorvala
