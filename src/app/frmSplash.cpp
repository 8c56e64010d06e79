/*
 * Builds the splash window and About box entirely in code. The constructor places a white frame,
 * four drawn pictures, a drawn banner and six Arial labels at design positions given in twips,
 * then calls FormLoad to fill the texts and pick which picture shows. FormShow adds the year line,
 * shows the window modeless and then lets pending messages run. SetProgress updates the progress
 * line and paints it at once. A mouse press or a printable key closes the window, and because it
 * is marked delete-on-close, closing also destroys it.
 */
#include "app/frmSplash.h"

#include "SorvalaVersion.h"
#include "settings/modGlobals.h"
#include "foundation/MlStringModule.h"
#include "platform/modPendingMessages.h"

#include <QDate>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace sorvala {

namespace {

// Design positions are in twips; 15 twips make a pixel at 96 dots per inch.
QRect twips(int left, int top, int width, int height)
{
    // Integer division drops any remainder under 15 twips. Every design value in this file is a
    // multiple of 15, so nothing is lost; for example, 6960 twips give 464 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QLabel* makeLabel(QWidget* parent, const QRect& place, qreal pointSize, bool bold)
{
    // The label is a child of parent and is deleted with it.
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    label->setFont(f);
    // Clicks on a label close the window, so they go to the window itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The index is masked with & 3 for every table lookup and for the fill depth, so any index maps
// onto moods 0 to 3. The grain seed and the blade height use the index itself.
QPixmap frmSplash::DrawPicture(int index)
{
    // A vessel of powder with the test blade in it, in one of four colour moods.
    static const QColor powders[4] = {QColor(222, 196, 150), QColor(190, 210, 230), QColor(214, 170, 170),
                                      QColor(180, 214, 176)};
    static const QColor skies[4] = {QColor(40, 60, 110), QColor(30, 90, 90), QColor(80, 40, 80),
                                    QColor(50, 70, 50)};
    QPixmap pm(120, 180);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 180);
    back.setColorAt(0, skies[index & 3].lighter(160));
    back.setColorAt(1, skies[index & 3]);
    p.fillRect(pm.rect(), back);

    const QRectF vessel(25, 60, 70, 105);
    // The powder's top lies fill pixels below the vessel's top: 40, 52, 64 or 76 for moods 0 to 3.
    // With the vessel 105 high, the powder column is then 65, 53, 41 or 29 pixels.
    const qreal fill = 40 + 12 * (index & 3);
    p.setPen(Qt::NoPen);
    p.setBrush(powders[index & 3]);
    p.drawRect(QRectF(vessel.left(), vessel.top() + fill, vessel.width(), vessel.height() - fill));
    // The generator is seeded from the index, so each picture's grains fall in the same places on
    // every call.
    QRandomGenerator grains(static_cast<quint32>(index + 1));
    p.setBrush(powders[index & 3].darker(130));
    for (int i = 0; i < 60; ++i) {
        // bounded(66) gives 0 to 65, so x runs from 27 to 92 inside the vessel's 25 to 95. For y,
        // mood 0 calls bounded(61), which gives y from 102 to 162, 2 pixels inside the powder at
        // top and bottom.
        const qreal x = vessel.left() + 2 + grains.bounded(66);
        const qreal y = vessel.top() + fill + 2 + grains.bounded(static_cast<int>(vessel.height() - fill - 4));
        p.drawEllipse(QPointF(x, y), 1.2, 1.2);
    }
    p.setPen(QPen(QColor(230, 230, 235), 2.5));
    p.setBrush(Qt::NoBrush);
    // Only three sides are drawn, so the vessel stays open at the top.
    p.drawLine(vessel.topLeft(), vessel.bottomLeft());
    p.drawLine(vessel.bottomLeft(), vessel.bottomRight());
    p.drawLine(vessel.bottomRight(), vessel.topRight());

    // Shaft and twisted blade.
    const qreal bladeY = vessel.top() + fill + 18 + 6 * (index & 1);
    p.setPen(QPen(QColor(200, 200, 205), 3));
    p.drawLine(QPointF(60, 8), QPointF(60, bladeY));
    // The blade is a closed band between two cubic curves, 6 pixels thick at x 34 and 5 at x 86,
    // crossing the shaft at x 60.
    QPainterPath blade;
    blade.moveTo(34, bladeY - 6);
    blade.cubicTo(50, bladeY + 6, 70, bladeY - 10, 86, bladeY + 2);
    blade.lineTo(86, bladeY + 7);
    blade.cubicTo(70, bladeY - 4, 50, bladeY + 12, 34, bladeY);
    blade.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.setBrush(QColor(210, 210, 220));
    p.drawPath(blade);
    return pm;
}

QPixmap frmSplash::DrawBanner()
{
    QPixmap pm(280, 30);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 280, 0);
    g.setColorAt(0, QColor(20, 40, 90));
    g.setColorAt(1, QColor(90, 140, 200));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    // The text box is inset 8 pixels from the left edge and centred vertically in the 30-pixel
    // height.
    p.drawText(pm.rect().adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               GetLangString(117, "Velmora Technology"));
    return pm;
}

frmSplash::frmSplash(QWidget* owner)
    : QDialog(owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The frame becomes 464 x 260 pixels at (6, 0). The window is sized to the frame's right and
    // bottom edges (469, 259) plus 7, which gives 476 x 266.
    const QRect frame = twips(90, 0, 6960, 3900);
    setFixedSize(frame.right() + 7, frame.bottom() + 7);

    auto* frame1 = new QFrame(this);
    frame1->setGeometry(frame);
    frame1->setFrameShape(QFrame::Box);
    // The frame ignores the mouse so that clicks on it reach the dialog, which closes on any
    // press.
    frame1->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame1->setStyleSheet(QStringLiteral("background-color: white;"));

    // Each picture's design place steps down and right, and each place is 1800 x 2700 twips, the
    // pixmap's 120 x 180 pixels.
    static const int pictureTwips[4][2] = {{360, 660}, {480, 750}, {600, 840}, {690, 930}};
    for (int i = 0; i < 4; ++i) {
        auto* image = new QLabel(this);
        image->setGeometry(twips(pictureTwips[i][0], pictureTwips[i][1], 1800, 2700));
        image->setPixmap(DrawPicture(i));
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        // All four pictures are created here; FormLoad decides which of them shows.
        m_Image1[static_cast<size_t>(i)] = image;
    }
    m_Image2 = new QLabel(this);
    m_Image2->setGeometry(twips(2595, 360, 4200, 450));
    m_Image2->setPixmap(DrawBanner());
    m_Image2->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_lblProductName = makeLabel(this, twips(2565, 840, 4230, 1335), 27.75, true);
    m_lblPlatform = makeLabel(this, twips(2475, 2340, 4320, 360), 15.75, true);
    m_lblVersion = makeLabel(this, twips(2460, 2730, 4335, 285), 12, true);
    m_lblProgress = makeLabel(this, twips(2550, 3180, 4245, 225), 8.25, false);
    m_lblCopyright = makeLabel(this, twips(1140, 3510, 3405, 195), 8.25, false);
    m_lblCompany = makeLabel(this, twips(4530, 3510, 2265, 255), 8.25, false);
    m_lblProductName->setObjectName(QStringLiteral("lblProductName"));
    m_lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));
    m_lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    m_lblCompany->setObjectName(QStringLiteral("lblCompany"));
    m_lblCopyright->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // FormLoad fills the labels, so it must run after they are all created.
    FormLoad();
}

void frmSplash::FormLoad()
{
    m_lblCopyright->setText(GetLangString(116, "Copyright:"));
    // The platform line names the system the program runs on.
    // System names run longer than the label was drawn for; shrink to fit.
    m_lblPlatform->setText(OperatingSystemPrettyName());
    QFont platformFont = m_lblPlatform->font();
    // The font shrinks half a point at a time until the text fits the label's width or the size
    // drops to 8 or below. Starting from 15.75 the floor is actually 7.75, reached after 16 steps.
    while (platformFont.pointSizeF() > 8
           && QFontMetrics(platformFont).horizontalAdvance(m_lblPlatform->text()) > m_lblPlatform->width()) {
        platformFont.setPointSizeF(platformFont.pointSizeF() - 0.5);
    }
    m_lblPlatform->setFont(platformFont);
    m_lblProductName->setText(GetLangString(120, "Sorvala"));
    QString version = GetLangString(118, "Version") + QLatin1Char(' ')
        + QStringLiteral("%1.%2.%3").arg(SORVALA_VERSION_MAJOR).arg(SORVALA_VERSION_MINOR).arg(SORVALA_VERSION_REVISION);
    // A non-empty beta tag is appended in brackets after the three-part version number.
    if (!GetBetaTag().isEmpty())
        version += QStringLiteral(" (Beta ") + GetBetaTag() + QLatin1Char(')');
    m_lblVersion->setText(version);

    // bounded(4) yields 0 to 3, so each of the four pictures can be chosen.
    m_ChosenPicture = static_cast<qint32>(QRandomGenerator::global()->bounded(4));
    // Picture 0 is never hidden, because the loop starts at 1. When 1, 2 or 3 is chosen, that
    // picture moves onto picture 0's place and is raised above it, so picture 0 stays underneath;
    // when 0 is chosen, the others are simply hidden.
    const QPoint place0 = m_Image1[0]->pos();
    for (int i = 1; i < 4; ++i) {
        QLabel* image = m_Image1[static_cast<size_t>(i)];
        if (i == m_ChosenPicture) {
            image->move(place0);
            image->raise();
            image->setVisible(true);
        } else {
            image->setVisible(false);
        }
    }
    // The progress line stays hidden until SetProgress is given a non-empty text.
    m_lblProgress->setVisible(false);
}

void frmSplash::FormShow()
{
    // The year is read when the window is shown rather than when it is built, and it starts with a
    // blank.
    m_lblCompany->setText(QLatin1Char(' ') + QString::number(QDate::currentDate().year()) + QLatin1Char(' ')
                          + GetLangString(117, "Velmora Technology"));
    show();
    LetPendingMessagesRun();
}

void frmSplash::SetProgress(const QString& text)
{
    m_lblProgress->setVisible(!text.isEmpty());
    m_lblProgress->setText(text);
    // repaint paints the label immediately instead of scheduling the paint for later.
    m_lblProgress->repaint();
    emit ProgressChanged(text);
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    // Any press closes the window, and because of WA_DeleteOnClose the close also deletes it.
    close();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Only keys whose text starts with a printable character close the window. Keys with no text,
    // or with a control character such as Escape, go on to QDialog's handling.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace sorvala
