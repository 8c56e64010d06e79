/*
 * A pop-up editor for one shared brush or pen, whose edits are written straight into that object
 * as the user clicks. EditBrush or EditPen keeps the object and calls ShowEditor, which rebuilds
 * the tab strip, sizes the form wide or narrow, places it under the owner widget, paints the
 * palettes, colour samples and style grids, then runs it modally. Each change goes through
 * PaintStyles, which repaints the brush or pen page according to m_Mode (1 brush, 2 pen). Every
 * way of closing ends in CloseEditor or hideEvent, which emit Canceled once; m_Open and m_Closing
 * keep both from acting twice. PickColourPicture shows a drawn image with one hover edge, and
 * PickColourSlotFrame outlines the current colour slot.
 */
#include "dialogs/frmPickColour.h"

#include "app/clsApplication.h"
#include "app/modFormHelpers.h"
#include "dialogs/modPickColourHitTests.h"
#include "drawing/DrawingContext.h"
#include "drawing/GdiTypes.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "drawing/clsGDIPicBox.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "platform/modDesktopApi.h"
#include "platform/modDialogServicesWidgets.h"
#include "ui/modGeneralWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace sorvala {

namespace {
// The form is laid out in twips at 15 twips to a logical pixel.
int PickTw(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
// Each of the four twip values is rounded on its own, so PickTwRect(150, 390, 3585, 4065) gives
// the rectangle 10, 26, 239 x 271 pixels.
QRect PickTwRect(int left, int top, int width, int height)
{
    return QRect(PickTw(left), PickTw(top), PickTw(width), PickTw(height));
}

// Edge styles passed on to DrawEdgeRect. PickColourPicture treats style 0 as "no hover edge", so
// none of these may be 0.
constexpr qint32 kEdgeEtched = 1;
constexpr qint32 kEdgeRaised = 2;
constexpr qint32 kEdgeSunken = 3;

// The wide form is used when the brush shows gradients. At 15 twips to a pixel the tab strip is
// 509 or 253 pixels wide, the form 522 or 266 wide and 341 high; the tab height is already in
// pixels.
constexpr int kWideTabWidth = 7635;
constexpr int kNarrowTabWidth = 3795;
constexpr int kWideFormWidth = 7830;
constexpr int kNarrowFormWidth = 3990;
constexpr int kFormHeight = 5115;
constexpr int kTabHeightPx = 22;

// The common widths of the list, in tenths of a millimetre.
constexpr std::array<int, 14> kPickPenWidthTenths{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30};

// An edge box around a swatch or a dash sample: left x - 1, top y + 1, right
// x + w + 1, bottom y + h + 2 (right and bottom outside the box).
QRect PickEdgeBoxRect(int x, int y, int w, int h) { return QRect(QPoint(x - 1, y + 1), QPoint(x + w, y + h + 1)); }

// The edge of the palette cell under a point; a raised edge lies one pixel out.
QRect PickCellEdgeRect(int column, int row, qint32 style)
{
    // The corners are inclusive, so the rectangle covers exactly one cell of kPaletteCellWidth x
    // kPaletteCellHeight. The raised style grows it by one pixel on every side.
    QRect r(QPoint(kPaletteCellWidth * column, kPaletteCellHeight * row),
            QPoint(kPaletteCellWidth * (column + 1) - 1, kPaletteCellHeight * (row + 1) - 1));
    if (style == kEdgeRaised)
        r.adjust(-1, -1, 1, 1);
    return r;
}

QImage PickNewImage(const QSize& size, const QColor& fill)
{
    // expandedTo keeps a widget of zero size from producing a null image, so GDIOpen always gets
    // something to draw on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // 96 dots per inch: a logical pixel of the form is a pixel of the image, and
    // millimetres map to the pixels the form was laid out in.
    image.setDotsPerMeterX(3780);
    // 3780 dots per metre times 0.0254 metres per inch gives about 96 dots per inch.
    image.setDotsPerMeterY(3780);
    image.fill(fill);
    return image;
}

// A fixed light grey used behind the style and dash samples, whatever the widget palette is.
QColor PickButtonFace() { return QColor(240, 240, 240); }

void PickDrawEdge(QPainter& painter, QRect rect, qint32 style) { DrawEdgeRect(painter, rect, style); }
} // namespace

// A picture of the editor: shows its drawn image and, over it, one hover edge.
class PickColourPicture : public QWidget {
public:
    using MouseHandler = std::function<void(QMouseEvent*)>;
    // Mouse tracking lets move events arrive with no button held, which the hover edges depend on.
    explicit PickColourPicture(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

    // Public, painted unscaled at 0, 0. Owners replace it and then call update().
    QImage Image;
    // Receives every press, move and release. A picture without a handler ignores its mouse
    // events.
    MouseHandler OnMouse;

    // Always repaints, even when the same edge is set again.
    void SetHover(const QRect& rect, qint32 style)
    {
        m_Hover = rect;
        m_HoverStyle = style;
        update();
    }
    // Returns early when no edge shows, so the frequent calls from mouse moves cause no repaint.
    void ClearHover()
    {
        if (m_HoverStyle == 0)
            return;
        m_HoverStyle = 0;
        update();
    }
    qint32 HoverStyle() const { return m_HoverStyle; }
    const QRect& Hover() const { return m_Hover; }

protected:
    // The image first, then the hover edge on top, so the edge is never covered by the image.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, Image);
        if (m_HoverStyle != 0)
            PickDrawEdge(p, m_Hover, m_HoverStyle);
    }
    void mousePressEvent(QMouseEvent* e) override { Forward(e); }
    void mouseMoveEvent(QMouseEvent* e) override { Forward(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Forward(e); }

private:
    // The overrides never call the QWidget base, so mouse events stop here whether or not a
    // handler is set.
    void Forward(QMouseEvent* e)
    {
        if (OnMouse)
            OnMouse(e);
    }
    QRect m_Hover;
    qint32 m_HoverStyle = 0;
};

// A colour slot: a panel whose outline shows whether it is the current slot.
class PickColourSlotFrame : public QWidget {
public:
    explicit PickColourSlotFrame(QWidget* parent) : QWidget(parent) {}
    // Runs on a left-button release inside the frame, so pressing and then dragging off the frame
    // does nothing.
    std::function<void()> OnClick;
    QColor Outline = QColor(128, 128, 128);
    bool OutlineVisible = true;
    // The outline's width in pixels, kept apart from the widget width. UpdateLayout sets both
    // together, and the default of 0 draws no usable outline.
    int OutlineWidth = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!OutlineVisible)
            return;
        QPainter p(this);
        p.setPen(Outline);
        // Drawn one pixel short on the right and bottom, so the rectangle stays inside a frame
        // OutlineWidth pixels wide.
        p.drawRect(0, 0, OutlineWidth - 1, height() - 1);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
            OnClick();
    }
};

// As a Qt::Popup the form is hidden by a click outside it, and that hide reaches hideEvent.
frmPickColour::frmPickColour(QWidget* parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPickColour"));
    // Captions are applied after the controls exist, because ApplyLanguageCaptions uses every
    // pointer that BuildControls sets.
    BuildControls();
    ApplyLanguageCaptions();
    // Only the starting size: ShowEditor fixes the size again on every opening.
    resize(PickTw(kWideFormWidth), PickTw(kFormHeight));
}

frmPickColour::~frmPickColour() = default;

void frmPickColour::BuildControls()
{
    // Returns a plain QWidget*, so typed members are created first and then passed to it in a
    // separate statement.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    m_tabPanel = named(new QFrame(this), "tabPanel");
    static_cast<QFrame*>(m_tabPanel)->setFrameShape(QFrame::StyledPanel);
    m_tabStrip = new QTabBar(this);
    named(m_tabStrip, "tabStrip");
    m_tabStrip->setDrawBase(false);
    m_tabStrip->setExpanding(false);

    m_fraColours = new QGroupBox(this);
    named(m_fraColours, "fraColours");
    m_fraColours->setGeometry(PickTwRect(150, 390, 3585, 4065));
    m_lbl[2] = new QLabel(m_fraColours);
    named(m_lbl[2], "lbl2");
    m_lbl[2]->setGeometry(PickTwRect(120, 1800, 3345, 255));
    m_lbl[2]->setAlignment(Qt::AlignCenter);
    m_Picture1 = named(new QWidget(m_fraColours), "Picture1");
    m_Picture1->setGeometry(PickTwRect(120, 240, 3375, 3765));
    m_Picture1->setAutoFillBackground(true);

    // Slot 0 sits at the left of Picture1 and slot 1 at 1980 twips (132 px). Their labels start at
    // 8 and 6 pixels inside the frame.
    const int frameLeft[2] = {0, 1980};
    const int labelLeft[2] = {120, 90};
    for (int s = 0; s < 2; ++s) {
        m_picColourFrame[s] = new PickColourSlotFrame(m_Picture1);
        named(m_picColourFrame[s], s == 0 ? "picColourFrame1" : "picColourFrame2");
        m_picColourFrame[s]->setGeometry(PickTwRect(frameLeft[s], 30, 1425, 465));
        // 1395 twips is 93 pixels, two fewer than the 95-pixel frame.
        m_picColourFrame[s]->OutlineWidth = PickTw(1395);
        m_lblColour[s] = new QLabel(m_picColourFrame[s]);
        named(m_lblColour[s], s == 0 ? "lblColour1" : "lblColour2");
        m_lblColour[s]->setGeometry(PickTwRect(labelLeft[s], 120, 1005, 225));
        m_picColour[s] = new PickColourPicture(m_picColourFrame[s]);
        named(m_picColour[s], s == 0 ? "picColour1" : "picColour2");
        m_picColour[s]->setGeometry(PickTwRect(930, 90, 345, 285));
        // The swatches do not track the mouse; their clicks reach eventFilter, which was installed
        // on them just below.
        m_picColour[s]->setMouseTracking(false);
        m_lblColour[s]->installEventFilter(this);
        m_picColour[s]->installEventFilter(this);
        // Slot 0 can be chosen only while m_ColourChoice is set, that is, while the brush's
        // colours are enabled. Slot 1 can always be chosen.
        m_picColourFrame[s]->OnClick = [this, s] {
            if (s == 1 || m_ColourChoice)
                SelectColourSlot(s);
        };
    }
    m_cmdSwapColours = new QPushButton(QStringLiteral("<>"), m_Picture1);
    named(m_cmdSwapColours, "cmdSwapColours");
    m_cmdSwapColours->setGeometry(PickTwRect(1500, 120, 375, 285));
    // Brush mode only: exchanges colour indexes 0 and 1 through a temporary and repaints the
    // samples. Changed is not emitted here.
    connect(m_cmdSwapColours, &QPushButton::clicked, this, [this] {
        if (m_Mode != 1 || !m_Brush)
            return;
        const qint32 first = m_Brush->ColourIndex(0);
        m_Brush->ColourIndex(0, m_Brush->ColourIndex(1));
        m_Brush->ColourIndex(1, first);
        PaintColourSamples();
    });

    // The palette and label tops in twips, one entry per palette: the first palette is about twice
    // as tall as the other two.
    const int paletteTop[3] = {630, 2160, 2970};
    const int paletteHeight[3] = {1455, 735, 735};
    const int labelTop[3] = {660, 2160, 2970};
    for (int i = 0; i < 3; ++i) {
        m_lblColours[i] = new QLabel(m_Picture1);
        m_lblColours[i]->setObjectName(QStringLiteral("lblColours%1").arg(i));
        m_lblColours[i]->setGeometry(PickTwRect(0, labelTop[i], 1050, 225));
        m_lblColours[i]->setMouseTracking(true);
        m_lblColours[i]->installEventFilter(this);
        m_picColours[i] = new PickColourPicture(m_Picture1);
        m_picColours[i]->setObjectName(QStringLiteral("picColours%1").arg(i));
        m_picColours[i]->setGeometry(PickTwRect(1050, paletteTop[i], 2175, paletteHeight[i]));
        // Each palette's handler captures its own index i, so PaletteMouse knows which palette was
        // hit.
        m_picColours[i]->OnMouse = [this, i](QMouseEvent* e) { PaletteMouse(i, e); };
    }
    // The third palette and its label are drawn and wired but not shown.
    m_lblColours[2]->hide();
    m_picColours[2]->hide();

    m_fraStyles = new QGroupBox(this);
    named(m_fraStyles, "fraStyles");
    m_fraStyles->setGeometry(PickTwRect(3930, 390, 3645, 4065));
    m_lbl[0] = new QLabel(m_fraStyles);
    named(m_lbl[0], "lbl0");
    m_lbl[0]->setGeometry(PickTwRect(720, 1590, 2295, 825));
    m_lbl[0]->setAlignment(Qt::AlignCenter);
    m_lbl[0]->setWordWrap(true);
    {
        QPalette grey = m_lbl[0]->palette();
        grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
        m_lbl[0]->setPalette(grey);
    }
    m_picStyles = new PickColourPicture(m_fraStyles);
    named(m_picStyles, "picStyles");
    m_picStyles->setGeometry(PickTwRect(150, 330, 3375, 3585));
    m_picStyles->OnMouse = [this](QMouseEvent* e) { StylesMouse(e); };

    // The pen page.
    m_fraLineWidth = new QGroupBox(this);
    named(m_fraLineWidth, "fraLineWidth");
    m_fraLineWidth->setGeometry(PickTwRect(3810, 390, 1455, 4065));
    m_chkNoLine = new QCheckBox(m_fraLineWidth);
    named(m_chkNoLine, "chkNoLine");
    m_chkNoLine->setGeometry(PickTwRect(120, 210, 1290, 435));
    // clicked fires only for user clicks, so setChecked in PaintPenStyles does not come back here.
    connect(m_chkNoLine, &QCheckBox::clicked, this, [this] { NoLineClicked(); });
    m_txtPenWidth = new QLineEdit(m_fraLineWidth);
    named(m_txtPenWidth, "txtPenWidth");
    m_txtPenWidth->setGeometry(PickTwRect(120, 660, 735, 285));
    // textEdited fires only when the user types; setText in PaintPenStyles therefore does not call
    // PenWidthEdited again.
    connect(m_txtPenWidth, &QLineEdit::textEdited, this, [this](const QString& t) { PenWidthEdited(t); });
    connect(m_txtPenWidth, &QLineEdit::editingFinished, this, [this] { PenWidthFinished(); });
    m_lblPenWidth = new QLabel(QStringLiteral("mm"), m_fraLineWidth);
    named(m_lblPenWidth, "lblPenWidth");
    m_lblPenWidth->setGeometry(PickTwRect(900, 690, 360, 225));
    m_lstPenWidth = new QListWidget(m_fraLineWidth);
    named(m_lstPenWidth, "lstPenWidth");
    m_lstPenWidth->setGeometry(PickTwRect(120, 960, 735, 2985));
    // Fires on a click even on the row that is already selected, so choosing the same width still
    // copies it to the text box.
    connect(m_lstPenWidth, &QListWidget::itemClicked, this, [this] { PenWidthFromList(); });

    m_fraLineStyle = new QGroupBox(this);
    named(m_fraLineStyle, "fraLineStyle");
    m_fraLineStyle->setGeometry(PickTwRect(5340, 390, 2235, 2835));
    m_picLineStyles = new PickColourPicture(m_fraLineStyle);
    named(m_picLineStyles, "picLineStyles");
    m_picLineStyles->setGeometry(PickTwRect(150, 240, 1935, 2445));
    m_picLineStyles->OnMouse = [this](QMouseEvent* e) { LineStylesMouse(e); };

    m_fraLineStartCap = new QGroupBox(this);
    named(m_fraLineStartCap, "fraLineStartCap");
    m_fraLineStartCap->setGeometry(PickTwRect(5340, 3270, 2235, 1185));
    m_lblLineStartCap = new QLabel(m_fraLineStartCap);
    named(m_lblLineStartCap, "lblLineStartCap");
    m_lblLineStartCap->setGeometry(PickTwRect(180, 360, 690, 225));
    m_cmbLineStartArrow = new QComboBox(m_fraLineStartCap);
    named(m_cmbLineStartArrow, "cmbLineStartArrow");
    m_cmbLineStartArrow->setGeometry(PickTwRect(870, 300, 1275, 315));
    // activated fires only when the user chooses an entry, so the clear-and-refill in
    // FillArrowCombo does not call ArrowChosen.
    connect(m_cmbLineStartArrow, &QComboBox::activated, this, [this] { ArrowChosen(true); });
    m_lblLineEndCap = new QLabel(m_fraLineStartCap);
    named(m_lblLineEndCap, "lblLineEndCap");
    m_lblLineEndCap->setGeometry(PickTwRect(180, 810, 690, 225));
    m_cmbLineEndArrow = new QComboBox(m_fraLineStartCap);
    named(m_cmbLineEndArrow, "cmbLineEndArrow");
    m_cmbLineEndArrow->setGeometry(PickTwRect(870, 750, 1275, 315));
    connect(m_cmbLineEndArrow, &QComboBox::activated, this, [this] { ArrowChosen(false); });

    // The transparency choice is filled and wired but not shown.
    m_lbl[1] = new QLabel(this);
    named(m_lbl[1], "lbl1");
    m_lbl[1]->setGeometry(PickTwRect(60, 4770, 1305, 225));
    m_lbl[1]->hide();
    m_cmbTransparency = new QComboBox(this);
    named(m_cmbTransparency, "cmbTransparency");
    m_cmbTransparency->setGeometry(PickTwRect(1410, 4740, 765, 315));
    m_cmbTransparency->hide();
    // currentIndexChanged also fires while the combo is being filled; TransparencyChosen ignores
    // those calls through m_Filling.
    connect(m_cmbTransparency, &QComboBox::currentIndexChanged, this, [this] { TransparencyChosen(); });

    m_cmdOK = new QPushButton(this);
    named(m_cmdOK, "cmdOK");
    m_cmdOK->setGeometry(PickTwRect(5520, 4710, 885, 345));
    // With autoDefault off, no button takes Enter; eventFilter handles Enter and Escape instead.
    m_cmdOK->setAutoDefault(false);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { AcceptAndClose(); });
    m_cmdCancel = new QPushButton(this);
    named(m_cmdCancel, "cmdCancel");
    m_cmdCancel->setGeometry(PickTwRect(6480, 4710, 1215, 345));
    m_cmdCancel->setAutoDefault(false);
    m_cmdCancel->setMouseTracking(true);
    m_cmdCancel->installEventFilter(this);
    // Cancel closes without Changed, but every edit already made to the shared brush or pen stays
    // in that object.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { CloseEditor(); });

    // tabBarClicked also covers a click on the current tab. currentChanged covers keyboard
    // changes, but not during the tab rebuild, which m_SettingTabs marks.
    connect(m_tabStrip, &QTabBar::tabBarClicked, this, [this](int index) { TabChosen(index); });
    connect(m_tabStrip, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_SettingTabs)
            TabChosen(index);
    });

    m_fraColours->setMouseTracking(true);
    m_fraColours->installEventFilter(this);
    setMouseTracking(true);
    // Another application taking the focus closes the editor, as a click
    // outside it does.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            CloseEditor();
    });
    // The form sees Enter and Escape before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void frmPickColour::ApplyLanguageCaptions()
{
    // Each caption is a language string looked up by number, with the English text as fallback.
    // Two captions go through SetFittedCaption rather than setText or setTitle.
    SetFittedCaption(*m_chkNoLine, GetLangString(193, QStringLiteral("No Line")));
    m_cmdCancel->setText(GetLangString(56, QStringLiteral("Cancel")));
    m_cmdOK->setText(GetLangString(180, QStringLiteral("OK")));
    m_fraColours->setTitle(GetLangString(195, QStringLiteral("Colour")));
    SetFittedCaption(*m_fraLineStartCap, GetLangString(189, QStringLiteral("Line End Marker")));
    m_fraLineStyle->setTitle(GetLangString(188, QStringLiteral("Style")));
    m_fraLineWidth->setTitle(GetLangString(192, QStringLiteral("Width")));
    m_fraStyles->setTitle(GetLangString(188, QStringLiteral("Style")));
    m_lbl[0]->setText(GetLangString(202, QStringLiteral("There are no style options for solid colours")));
    m_lbl[1]->setText(GetLangString(206, QStringLiteral("Transparency:")));
    m_lbl[2]->setText(GetLangString(1971, QStringLiteral("Colour selection not available")));
    m_lblColour[0]->setText(GetLangString(198, QStringLiteral("Colour 1")));
    m_lblColour[1]->setText(GetLangString(197, QStringLiteral("Colour 2")));
    m_lblColours[0]->setText(GetLangString(199, QStringLiteral("Pallet:")));
    m_lblColours[1]->setText(GetLangString(200, QStringLiteral("Series:")));
    m_lblColours[2]->setText(GetLangString(201, QStringLiteral("Custom:")));
    m_lblLineEndCap->setText(GetLangString(190, QStringLiteral("End:")));
    m_lblLineStartCap->setText(GetLangString(191, QStringLiteral("Start:")));
}

// The index is clamped, so -1 returns palette 0 and 5 returns palette 2.
const QImage& frmPickColour::PaletteImage(qint32 palette) const { return m_picColours[std::clamp(palette, 0, 2)]->Image; }
const QImage& frmPickColour::StylesImage() const { return m_picStyles->Image; }
const QImage& frmPickColour::LineStylesImage() const { return m_picLineStyles->Image; }

// Ignored for a null brush or while an editor is already open. When the brush disables colours,
// colour 0 is set to index 7 and slot 0 cannot be chosen.
void frmPickColour::EditBrush(std::shared_ptr<clsGDIBrush>& tGDIBrush, QWidget* tPicBox)
{
    if (!tGDIBrush || m_Open)
        return;
    m_Mode = 1;
    m_Brush = tGDIBrush;
    if (m_Brush->DisableColours()) {
        m_Brush->ColourIndex(0, 7);
        m_ColourChoice = false;
    } else {
        m_ColourChoice = true;
    }
    ShowEditor(tPicBox);
    // The references are released once ShowEditor's modal run has returned, so the editor keeps no
    // brush between openings.
    m_Brush.reset();
    m_Pen.reset();
}

// Ignored for a null pen or while the editor is open. Pen mode uses only colour slot 0.
void frmPickColour::EditPen(std::shared_ptr<clsGDIPen>& tGDIPen, QWidget* tPicBox)
{
    if (!tGDIPen || m_Open)
        return;
    m_Mode = 2;
    m_Pen = tGDIPen;
    ShowEditor(tPicBox);
}

void frmPickColour::ShowEditor(QWidget* owner)
{
    m_Closing = false;
    // While m_SettingTabs is set, currentChanged from the rebuilt tabs does not reach TabChosen,
    // so the brush's mode is not overwritten.
    m_SettingTabs = true;
    RemoveAllTabs(*m_tabStrip);
    bool wide = true;
    if (m_Mode == 1) {
        m_tabStrip->setTabData(m_tabStrip->addTab(GetLangString(203, QStringLiteral("Solid"))), 0);
        // The tab data (0 Solid, 1 Gradient, 2 Pattern) is the brush mode that TabChosen writes
        // back. Without gradients only Solid exists and the form is narrow.
        if (m_Brush->ShowGradients()) {
            m_tabStrip->setTabData(m_tabStrip->addTab(GetLangString(204, QStringLiteral("Gradient"))), 1);
            m_tabStrip->setTabData(m_tabStrip->addTab(GetLangString(205, QStringLiteral("Pattern"))), 2);
        }
        wide = m_Brush->ShowGradients();
    } else {
        m_tabStrip->setTabData(m_tabStrip->addTab(GetLangString(2406, QStringLiteral("Series Properties"))), 0);
    }
    const int tabWidth = PickTw(wide ? kWideTabWidth : kNarrowTabWidth);
    m_tabStrip->setGeometry(PickTw(60), PickTw(60), tabWidth, kTabHeightPx);
    // The panel starts one pixel above the strip's bottom edge so the two overlap. Its height is
    // 303 - 22 + 1 = 282 pixels, and lower() keeps it behind the tab strip.
    m_tabPanel->setGeometry(PickTw(60), PickTw(60) + kTabHeightPx - 1, tabWidth, PickTw(4545) - kTabHeightPx + 1);
    m_tabPanel->lower();
    setFixedSize(PickTw(wide ? kWideFormWidth : kNarrowFormWidth), PickTw(kFormHeight));
    m_fraStyles->setVisible(wide);
    m_fraLineWidth->setVisible(wide);

    // Under the owner: one pixel right of its left edge and one below its bottom.
    if (owner) {
        const QPoint topLeft = owner->mapToGlobal(QPoint(0, 0));
        // winId() creates the native window, so windowHandle() is not null for
        // PositionFormAtCursor.
        winId();
        if (QWindow* window = windowHandle()) {
            PositionFormAtCursor(topLeft.x(), topLeft.y() + owner->height(), *window, 0, 0, owner->height());
            // Kept as the widget's own position, so showing does not centre it.
            move(window->framePosition());
        }
    }
    // 3105 x 3570 twips is 207 x 238 pixels. The size is set before UpdateLayout paints the style
    // grid, because that grid's image takes this size.
    m_picStyles->resize(PickTw(3105), PickTw(3570));

    if (m_Mode == 1) {
        // A mode without a tab of its own shows "Solid" and keeps the mode.
        for (int i = 0; i < m_tabStrip->count(); ++i) {
            if (m_tabStrip->tabData(i).toInt() == m_Brush->BrushMode())
                m_tabStrip->setCurrentIndex(i);
        }
        // With colours disabled, slot 1 starts as the current slot, since slot 0 cannot be chosen.
        SelectColourSlot(m_Brush->DisableColours() ? 1 : 0);
    }
    m_SettingTabs = false;
    // The list must be filled before UpdateLayout reaches PaintPenStyles, which selects its row by
    // text.
    if (m_Mode == 2)
        FillWidthList();
    UpdateLayout();
    m_fraStyles->setVisible(m_Mode == 1 && wide);
    m_fraLineWidth->setVisible(m_Mode == 2);
    m_fraLineStyle->setVisible(m_Mode == 2);
    if (m_Mode == 2 && m_Pen) {
        FillArrowCombo(*m_cmbLineStartArrow, m_Pen->StartArrow());
        FillArrowCombo(*m_cmbLineEndArrow, m_Pen->EndArrow());
        m_fraLineStartCap->setVisible(m_Pen->AllowArrows());
    } else {
        m_fraLineStartCap->setVisible(false);
    }
    // Draws the colour swatches, and through PaintStyles the style page a second time with the
    // final visibility.
    PaintColourSamples();

    // Set only after setup, so calls made during the setup cannot close an editor that is not open
    // yet.
    m_Open = true;
    RunModal(*this);
    // A runner that hands back before the form closed (tests) still ends with
    // the close, so the caller always gets Canceled.
    if (m_Open)
        CloseEditor();
}

qint32 frmPickColour::SelectedTabTag() const
{
    // With no tab (index -1) the tag is 0, the solid layout.
    const int i = m_tabStrip->currentIndex();
    return i < 0 ? 0 : m_tabStrip->tabData(i).toInt();
}

void frmPickColour::TabChosen(qint32 index)
{
    // Writes the chosen tab's data into the brush at once, then rearranges the page for it.
    if (m_Mode != 1 || !m_Brush || index < 0 || index >= m_tabStrip->count())
        return;
    m_Brush->BrushMode(m_tabStrip->tabData(index).toInt());
    UpdateLayout();
}

void frmPickColour::UpdateLayout()
{
    // The pen always gets the single-slot layout of tag 0.
    const qint32 tag = m_Mode == 1 ? SelectedTabTag() : 0;
    if (tag == 0) {
        // Tag 0 (solid): one slot 2865 twips (191 px) wide. Otherwise two slots of 1245 twips (83
        // px) with the swap button between them.
        m_picColourFrame[0]->resize(PickTw(2865), m_picColourFrame[0]->height());
        m_picColourFrame[0]->OutlineWidth = PickTw(2865);
        m_picColourFrame[1]->hide();
        m_cmdSwapColours->hide();
        // When slot 1 is hidden while it is current, the choice goes back to slot 0, but only if
        // slot 0 can be chosen.
        if (m_CurrentSlot == 1 && m_ColourChoice)
            SelectColourSlot(0);
    } else {
        m_picColourFrame[0]->resize(PickTw(1245), m_picColourFrame[0]->height());
        m_picColourFrame[0]->OutlineWidth = PickTw(1245);
        m_cmdSwapColours->show();
        m_picColourFrame[1]->show();
    }
    if (m_Mode == 1 && m_Brush) {
        // This overrides the show() above: swapping needs two colours and enabled colours.
        m_cmdSwapColours->setVisible(tag > 0 && !m_Brush->DisableColours());
        m_picColourFrame[0]->OutlineVisible = m_ColourChoice;
        m_picColourFrame[0]->update();
        m_picStyles->setVisible(!m_Brush->DisableFills());
        m_fraStyles->setTitle(GetLangString(188, QStringLiteral("Style")));
    } else {
        m_picColourFrame[0]->OutlineVisible = true;
        m_picColourFrame[0]->update();
    }
    // Cancel is right-aligned with the tab strip; OK sits to its left with a 4-pixel (60-twip)
    // gap.
    m_cmdCancel->move(m_tabStrip->x() + m_tabStrip->width() - m_cmdCancel->width(), m_cmdCancel->y());
    m_cmdOK->move(m_cmdCancel->x() - m_cmdOK->width() - PickTw(60), m_cmdOK->y());
    // Centres the label in slot 0's frame and aligns the swatch's right edge with the label's
    // right edge, since the frame width changes with the layout.
    const int labelLeft = (m_picColourFrame[0]->width() - m_lblColour[0]->width()) / 2;
    m_lblColour[0]->move(labelLeft, m_lblColour[0]->y());
    m_picColour[0]->move(labelLeft + m_lblColour[0]->width() - m_picColour[0]->width(), m_picColour[0]->y());
    PaintStyles();
    // All three palettes are redrawn, including the hidden third one.
    for (qint32 i = 0; i < 3; ++i)
        DrawColourGrid(i);
}

void frmPickColour::DrawColourGrid(qint32 palette)
{
    PickColourPicture& pic = *m_picColours[palette];
    const qint32 columns = kPaletteColumns;
    const qint32 rows = PaletteRows(palette);
    pic.Image = PickNewImage(pic.size(), Qt::white);
    clsGDIPicBox box;
    DrawingContext* dc = nullptr;
    if (box.GDIOpen(pic.Image, dc, 1, clsGDIPicBox::kUnitPixel)) {
        QPainter& painter = dc->Painter();
        painter.setRenderHint(QPainter::Antialiasing, false);
        // One pixel is left over on the right and bottom for the last cell's edge. Cells are
        // numbered from PaletteFirstIndex row by row, one colour index per cell.
        const float cellW = static_cast<float>(box.WidthPX() - 1) / static_cast<float>(columns);
        const float cellH = static_cast<float>(box.HeightPx() - 1) / static_cast<float>(rows);
        qint32 n = PaletteFirstIndex(palette);
        for (qint32 r = 0; r < rows; ++r) {
            for (qint32 c = 0; c < columns; ++c, ++n) {
                const std::shared_ptr<clsGDIBrush> brush = App().NewBrush(false, 0, 0, n, 0);
                const RectF cell{static_cast<float>(c) * cellW, static_cast<float>(r) * cellH, cellW, cellH};
                painter.fillRect(cell.ToQRectF(), brush->CreateBrush(*dc, cell));
                const QPoint at(static_cast<int>(cell.X), static_cast<int>(cell.Y));
                // The edge comes from the cell's truncated top-left divided by the fixed cell
                // size, so edges snap to the kPaletteCellWidth grid whatever the float cell size
                // is.
                PickDrawEdge(painter, PickCellEdgeRect(at.x() / kPaletteCellWidth, at.y() / kPaletteCellHeight, kEdgeRaised),
                             kEdgeRaised);
            }
        }
        // When GDIOpen fails, the image stays plain white.
        box.GDIClose();
    }
    // The old hover edge belonged to the image that was just replaced.
    pic.ClearHover();
    pic.update();
}

void frmPickColour::PaletteMouse(qint32 palette, QMouseEvent* event)
{
    PickColourPicture& pic = *m_picColours[palette];
    const QPointF at = event->position();
    const qint32 index = PaletteIndexAt(palette, at.x(), at.y());
    // Cell c lies in column c % kPaletteColumns and row c / kPaletteColumns, which gives the hover
    // edge below.
    const qint32 cell = index - PaletteFirstIndex(palette);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
        // Clears the hover on every palette and on the dash samples first, so only one hover edge
        // shows across the pictures.
        ClearHover();
        // Sunken while the left button is held, raised otherwise: a press or drag shows a pushed
        // cell.
        const qint32 style = (event->buttons() & Qt::LeftButton) ? kEdgeSunken : kEdgeRaised;
        pic.SetHover(PickCellEdgeRect(cell % kPaletteColumns, cell / kPaletteColumns, style), style);
        return;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return;
    // The pen ignores the slot. A solid brush closes the editor on release, while the pen and the
    // other brush modes stay open.
    ApplyColourIndex(m_CurrentSlot, index);
    if (m_Mode == 1 && m_Brush && m_Brush->BrushMode() == 0)
        AcceptAndClose();
}

void frmPickColour::ClearHover()
{
    for (PickColourPicture* pic : m_picColours)
        pic->ClearHover();
    m_picLineStyles->ClearHover();
}

void frmPickColour::SelectColourSlot(qint32 slot)
{
    // The current slot gets a blue outline, the other grey. Both frames repaint.
    m_CurrentSlot = slot;
    const QColor blue(0, 0, 255);
    const QColor grey(128, 128, 128);
    m_picColourFrame[0]->Outline = slot == 0 ? blue : grey;
    m_picColourFrame[1]->Outline = slot == 1 ? blue : grey;
    m_picColourFrame[0]->update();
    m_picColourFrame[1]->update();
}

void frmPickColour::ApplyColourIndex(qint32 slot, qint32 index)
{
    // The new index goes straight into the shared object; the swatches are then redrawn from it.
    if (m_Mode == 1 && m_Brush)
        m_Brush->ColourIndex(slot, index);
    else if (m_Mode == 2 && m_Pen)
        m_Pen->ColourIndex(index);
    PaintColourSamples();
}

void frmPickColour::PaintColourSamples()
{
    auto fill = [](PickColourPicture& pic, qint32 colourIndex) {
        pic.Image = PickNewImage(pic.size(), Qt::white);
        clsGDIPicBox box;
        DrawingContext* dc = nullptr;
        if (box.GDIOpen(pic.Image, dc, 1, clsGDIPicBox::kUnitPixel)) {
            box.QuickFill(colourIndex);
            box.GDIClose();
        }
        pic.update();
    };
    if (m_Mode == 1 && m_Brush) {
        // With colours disabled, slot 0 shows plain black instead of its colour. Slot 1 is drawn
        // even while it is hidden.
        if (m_Brush->DisableColours()) {
            m_picColour[0]->Image = PickNewImage(m_picColour[0]->size(), Qt::black);
            m_picColour[0]->update();
        } else {
            fill(*m_picColour[0], m_Brush->ColourIndex(0));
        }
        fill(*m_picColour[1], m_Brush->ColourIndex(1));
    } else if (m_Mode == 2 && m_Pen) {
        fill(*m_picColour[0], m_Pen->ColourIndex());
    }
    PaintStyles();
}

void frmPickColour::PaintStyles()
{
    // Counts every request, whichever mode or early return follows.
    ++m_StylesPaintCount;
    if (m_Mode == 1)
        PaintBrushStyles();
    else if (m_Mode == 2)
        PaintPenStyles();
}

void frmPickColour::PaintBrushStyles()
{
    if (!m_Brush)
        return;
    // Solid mode hides the grid and draws nothing.
    const qint32 mode = m_Brush->BrushMode();
    m_picStyles->setVisible(mode != 0);
    if (mode == 0)
        return;
    m_picStyles->Image = PickNewImage(m_picStyles->size(), PickButtonFace());
    m_picStyles->ClearHover();
    if (!m_Brush->DisableFills() && StyleCount(mode) > 0) {
        clsGDIPicBox box;
        DrawingContext* dc = nullptr;
        if (box.GDIOpen(m_picStyles->Image, dc, 1, clsGDIPicBox::kUnitPixel)) {
            // GDIOpen starts from white; the grid lies on the button face.
            QPainter& painter = dc->Painter();
            painter.fillRect(QRect(QPoint(0, 0), m_picStyles->Image.size()), PickButtonFace());
            painter.setRenderHint(QPainter::Antialiasing, false);
            // Each preview changes BrushIndex on a clone, so the edited brush keeps its own index.
            const std::shared_ptr<clsGDIBrush> copy = m_Brush->Clone();
            const qint32 last = StyleCount(mode) - 1;
            for (qint32 i = 0; i <= last; ++i) {
                copy->BrushIndex(i);
                // Cell i lies at column i % kStyleColumns and row i / kStyleColumns, kStylePitch
                // pixels apart.
                const int x = kStylePitch * (i % kStyleColumns);
                const int y = kStylePitch * (i / kStyleColumns);
                const RectF rect{static_cast<float>(x), static_cast<float>(y), 25.0f, 25.0f};
                const QBrush fillBrush = copy->CreateBrush(*dc, rect);
                if (i == m_Brush->BrushIndex()) {
                    // The selected cell's fill and box are drawn one pixel lower and sunken, so it
                    // looks pressed beside the etched cells.
                    painter.fillRect(QRectF(x, y + 3, 25, 24), fillBrush);
                    PickDrawEdge(painter, PickEdgeBoxRect(x, y + 1, 25, 25), kEdgeSunken);
                } else {
                    painter.fillRect(QRectF(x, y + 2, 25, 24), fillBrush);
                    PickDrawEdge(painter, PickEdgeBoxRect(x, y, 25, 25), kEdgeEtched);
                }
            }
            box.GDIClose();
        }
    }
    m_picStyles->update();
}

void frmPickColour::StylesMouse(QMouseEvent* event)
{
    if (m_Mode != 1 || !m_Brush)
        return;
    const QPointF at = event->position();
    const StyleCellHit hit = StyleCellAt(at.x(), at.y(), m_Brush->BrushMode());
    if (event->type() == QEvent::MouseMove) {
        m_picStyles->ClearHover();
        // No hover on the selected cell or outside any cell. Press events are ignored.
        if (hit.Valid && hit.Index != m_Brush->BrushIndex())
            m_picStyles->SetHover(PickEdgeBoxRect(hit.CellX, hit.CellY - 1, 25, 25), kEdgeRaised);
        return;
    }
    if (event->type() == QEvent::MouseButtonRelease && hit.Valid) {
        // A release on a valid cell sets the index and closes the editor, even when that cell was
        // already selected.
        m_Brush->BrushIndex(hit.Index);
        PaintStyles();
        AcceptAndClose();
    }
}

void frmPickColour::FillWidthList()
{
    // Signals are blocked while the list is cleared and refilled. Entries are the tenths with one
    // decimal, for example 15 tenths shows as 1.5.
    m_lstPenWidth->blockSignals(true);
    m_lstPenWidth->clear();
    for (const int tenths : kPickPenWidthTenths)
        m_lstPenWidth->addItem(FormatWithDecimals(tenths / 10.0, 1));
    m_lstPenWidth->blockSignals(false);
}

void frmPickColour::PaintPenStyles()
{
    if (!m_Pen)
        return;
    m_chkNoLine->setChecked(m_Pen->NoLine());
    // m_KeepWidthText is set only during PenWidthEdited, so the user's partial typing is not
    // overwritten with a formatted value.
    if (!m_KeepWidthText)
        m_txtPenWidth->setText(FormatWithDecimals(m_Pen->PenWidth(), 1));
    // The width the samples are drawn with: the text's, or the pen's own while
    // the text holds no number.
    double width = m_Pen->PenWidth();
    double typed = 0.0;
    // The samples follow the text while it holds a finite, non-negative number, even before the
    // pen takes it.
    if (TextToDouble(m_txtPenWidth->text(), typed) && std::isfinite(typed) && typed >= 0.0)
        width = typed;
    m_lstPenWidth->blockSignals(true);
    // The selection is cleared first, so a row from an earlier width does not stay selected.
    m_lstPenWidth->clearSelection();
    m_lstPenWidth->setCurrentRow(-1);
    ListSelectByText(*m_lstPenWidth, FormatWithDecimals(width, 1), false);
    m_lstPenWidth->blockSignals(false);

    PickColourPicture& pic = *m_picLineStyles;
    pic.Image = PickNewImage(pic.size(), PickButtonFace());
    pic.ClearHover();
    clsGDIPicBox box;
    DrawingContext* dc = nullptr;
    // Millimetre units: dash row d is drawn at 6.4 d + 3.1 mm, for example 15.9 mm for d = 2, from
    // 3 mm to 30 mm across.
    if (box.GDIOpen(pic.Image, dc, 1, clsGDIPicBox::kUnitMillimetre)) {
        QPainter& painter = dc->Painter();
        {
            // GDIOpen starts from white; the samples lie on the button face.
            const QTransform world = painter.worldTransform();
            // The fill is drawn in pixels, so the millimetre transform is set aside and restored
            // afterwards.
            painter.resetTransform();
            painter.fillRect(QRect(QPoint(0, 0), pic.Image.size()), PickButtonFace());
            painter.setWorldTransform(world);
        }
        const std::shared_ptr<clsGDIPen> copy = m_Pen->Clone();
        for (qint32 d = 0; d < kDashStyleCount; ++d) {
            copy->PenDashStyle(d);
            const float y = 6.4f * static_cast<float>(d) + 3.1f;
            copy->DrawLine(*dc, 3.0f, y, 30.0f, y, static_cast<float>(width));
            if (d == m_Pen->PenDashStyle()) {
                const QTransform world = painter.worldTransform();
                painter.resetTransform();
                // The selected dash's sunken box is drawn in pixels, kDashRowHeight pixels per
                // row.
                PickDrawEdge(painter, PickEdgeBoxRect(0, kDashRowHeight * d, 128, 20), kEdgeSunken);
                painter.setWorldTransform(world);
            }
        }
        box.GDIClose();
    }
    pic.update();
    FillTransparencyCombo(m_Pen->Alpha());
    // The width controls are disabled while the pen draws no line.
    const bool enabled = !m_Pen->NoLine();
    m_txtPenWidth->setEnabled(enabled);
    m_lstPenWidth->setEnabled(enabled);
    m_lblPenWidth->setEnabled(enabled);
}

void frmPickColour::LineStylesMouse(QMouseEvent* event)
{
    if (m_Mode != 2 || !m_Pen)
        return;
    const QPointF at = event->position();
    const DashStyleHit hit = DashStyleAt(at.x(), at.y(), m_picLineStyles->width());
    if (event->type() == QEvent::MouseMove) {
        ClearHover();
        if (hit.Valid && hit.Index != m_Pen->PenDashStyle())
            m_picLineStyles->SetHover(PickEdgeBoxRect(0, hit.BoxTop, m_picLineStyles->width() - 1, 20), kEdgeRaised);
        return;
    }
    // Only a different dash style is applied, and the editor stays open.
    if (event->type() == QEvent::MouseButtonRelease && hit.Valid && hit.Index != m_Pen->PenDashStyle()) {
        m_Pen->PenDashStyle(hit.Index);
        PaintStyles();
    }
}

void frmPickColour::NoLineClicked()
{
    if (!m_Pen)
        return;
    // The flag goes to the pen; PaintStyles then enables or disables the width controls to match.
    m_Pen->NoLine(m_chkNoLine->isChecked());
    PaintStyles();
}

void frmPickColour::PenWidthEdited(const QString& text)
{
    if (!m_Pen)
        return;
    double value = 0.0;
    // A negative width or a text that is no number changes nothing.
    if (!TextToDouble(text, value) || !std::isfinite(value) || value < 0.0)
        return;
    // m_KeepWidthText guards the repaint so the text box keeps exactly what the user typed.
    m_Pen->PenWidth(static_cast<float>(value));
    m_KeepWidthText = true;
    PaintStyles();
    m_KeepWidthText = false;
}

void frmPickColour::PenWidthFinished()
{
    // Skipped once the editor has closed, because editingFinished can fire as the focus leaves
    // during the close.
    if (!m_Pen || !m_Open)
        return;
    // The text shows the width with one decimal once editing is done, and that
    // is the width the pen keeps.
    double value = 0.0;
    // The stored width is rounded to one decimal through its text: 1.26 shows as 1.3, and 1.3
    // becomes the width.
    const QString shown = FormatWithDecimals(m_Pen->PenWidth(), 1);
    if (TextToDouble(shown, value) && static_cast<float>(value) != m_Pen->PenWidth())
        m_Pen->PenWidth(static_cast<float>(value));
    if (m_txtPenWidth->text() != shown || value != m_Pen->PenWidth())
        PaintStyles();
}

void frmPickColour::PenWidthFromList()
{
    if (!m_Pen)
        return;
    QListWidgetItem* item = m_lstPenWidth->currentItem();
    if (!item)
        return;
    double value = 0.0;
    if (!TextToDouble(item->text(), value))
        return;
    // The text is set first, so PaintPenStyles draws with the list's width.
    m_txtPenWidth->setText(item->text());
    m_Pen->PenWidth(static_cast<float>(value));
    PaintStyles();
}

void frmPickColour::FillArrowCombo(QComboBox& list, qint32 value)
{
    list.clear();
    // Each entry's data is the arrow code 0 to 6 stored in the pen; the pen's current code goes
    // with every entry.
    ListAddItemWithData(list, QStringLiteral("(") + GetLangString(1960, QStringLiteral("None")) + QStringLiteral(")"), 0,
                        value);
    ListAddItemWithData(list, GetLangString(2408, QStringLiteral("Arrow")), 1, value);
    ListAddItemWithData(list, GetLangString(2409, QStringLiteral("Stealth Arrow")), 2, value);
    ListAddItemWithData(list, GetLangString(2410, QStringLiteral("Open Arrow")), 3, value);
    ListAddItemWithData(list, GetLangString(2387, QStringLiteral("Circle")), 4, value);
    ListAddItemWithData(list, GetLangString(2389, QStringLiteral("Diamond")), 5, value);
    ListAddItemWithData(list, GetLangString(2411, QStringLiteral("Flat")), 6, value);
}

void frmPickColour::ArrowChosen(bool start)
{
    if (!m_Pen)
        return;
    QComboBox& list = start ? *m_cmbLineStartArrow : *m_cmbLineEndArrow;
    const qint32 data = ListGetItemData(list);
    // A negative value from ListGetItemData is ignored; only a change from the pen's current arrow
    // repaints.
    if (data < 0)
        return;
    if (start && data != m_Pen->StartArrow()) {
        m_Pen->StartArrow(data);
        PaintStyles();
    } else if (!start && data != m_Pen->EndArrow()) {
        m_Pen->EndArrow(data);
        PaintStyles();
    }
}

void frmPickColour::FillTransparencyCombo(qint32 alpha)
{
    // m_Filling stops TransparencyChosen from acting on the index changes that clear() and the
    // additions cause.
    m_Filling = true;
    m_cmbTransparency->clear();
    const std::array<std::pair<const char*, qint32>, 6> entries{
        {{"100%", 255}, {"80%", 204}, {"60%", 153}, {"40%", 102}, {"20%", 51}, {"0%", 0}}};
    for (const auto& [text, value] : entries)
        ListAddItemWithData(*m_cmbTransparency, QString::fromLatin1(text), value, alpha);
    m_Filling = false;
}

void frmPickColour::TransparencyChosen()
{
    if (m_Filling || !m_Pen)
        return;
    const qint32 data = ListGetItemData(*m_cmbTransparency);
    // Only a valid alpha that differs from the pen's own is applied.
    if (data >= 0 && data != m_Pen->Alpha()) {
        m_Pen->Alpha(data);
        PaintStyles();
    }
}

void frmPickColour::AcceptAndClose()
{
    if (m_Closing || !m_Open)
        return;
    // The owner hears Changed first. The close that follows still emits Canceled, so Canceled
    // marks every close and Changed only an accepted one.
    RaiseChanged();
    emit Changed();
    CloseEditor();
}

void frmPickColour::CloseEditor()
{
    if (m_Closing || !m_Open)
        return;
    // Set before done(), because hiding runs hideEvent and may change the application state, and
    // both would otherwise close again.
    m_Closing = true;
    ClearHover();
    done(QDialog::Rejected);
    // A runner that never showed the form still ends with the close.
    if (m_Open) {
        m_Open = false;
        emit Canceled();
    }
}

void frmPickColour::hideEvent(QHideEvent* event)
{
    // Whichever way the pop-up is hidden, m_Open ensures Canceled is emitted only once.
    QDialog::hideEvent(event);
    // However the pop-up went (a click outside it, the application losing the
    // focus, a close of ours), the owner hears of it once.
    if (m_Open) {
        m_Closing = true;
        m_Open = false;
        emit Canceled();
    }
}

void frmPickColour::keyPressEvent(QKeyEvent* event)
{
    // Enter closes like Escape, without Changed; edits already made stay in the brush or pen.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        CloseEditor();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPickColour::mouseMoveEvent(QMouseEvent* event)
{
    // Moving over the bare form clears every hover edge.
    ClearHover();
    QDialog::mouseMoveEvent(event);
}

bool frmPickColour::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Handled before any child sees it, so a line edit or combo never acts on these keys.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            CloseEditor();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        // Areas outside the pictures clear the hover, since the pictures only handle their own
        // moves.
        if (watched == m_fraColours || watched == m_cmdCancel || watched == m_lblColours[0]
            || watched == m_lblColours[1] || watched == m_lblColours[2])
            ClearHover();
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        for (int s = 0; s < 2; ++s) {
            if (watched == m_lblColour[s] || watched == m_picColour[s]) {
                // The click is consumed even when slot 0 cannot be chosen, so nothing else acts on
                // it.
                if (s == 1 || m_ColourChoice)
                    SelectColourSlot(s);
                return true;
            }
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void InstallColourEditor()
{
    // Each editor the factory makes is a new frmPickColour with no parent.
    SetColourEditorFactory([] { return std::make_shared<frmPickColour>(); });
}

} // namespace sorvala
