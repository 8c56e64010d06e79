/*
 * Implements a tab strip: a tab bar above a stack of pages, with tabs addressed by a
 * case-insensitive key and by a position counted from 1. Each tab's key, icon, page, closable flag
 * and tag sit in m_Tabs at the same index as the tab in the bar, so every insert or removal
 * changes both at that index. The bar's currentChanged signal shows the selected tab's page, or
 * the empty page when it has none, and emits TabSelected. Presses and double clicks on the bar
 * reach the strip's event filter and are reported with 1-based indices. Close requests pass
 * through TabCloseRequest, which a handler may cancel.
 */
#include "platform/KeyedTabStrip.h"

#include "foundation/modCaptionText.h"

#include "platform/IconList.h"

#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QVBoxLayout>

namespace sorvala {

// The tab bar paints the selected tab's caption in its own font and makes room
// for it, so a bold selected caption is never cut.
class KeyedTabBar : public QTabBar {
public:
    explicit KeyedTabBar(QWidget* parent) : QTabBar(parent) {}
    // Font of the current tab's caption only; every other tab is painted in the bar's own font().
    QFont selectedFont;

    void setFonts(const QFont& regular, const QFont& selected)
    {
        // The kept widths are cleared here as well, because setFont sends no font change when only
        // the selected font differs.
        selectedFont = selected;
        m_ExtraWidths.clear();
        setFont(regular);
        updateGeometry();
        update();
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        // A caption that is narrower in the selected font gives a negative extra, and the style's
        // size is kept unchanged.
        const int extra = extraWidth(tabText(index));
        if (extra > 0)
            size.setWidth(size.width() + extra);
        return size;
    }

    void changeEvent(QEvent* event) override
    {
        // Widths measured in an old font or style would size the tabs wrongly.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_ExtraWidths.clear();
        QTabBar::changeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        const int current = currentIndex();
        for (int i = 0; i < count(); ++i) {
            if (i == current)
                continue;
            paintTab(painter, i, font());
        }
        // The selected tab overlaps its neighbours: it is drawn last.
        if (current >= 0)
            paintTab(painter, current, selectedFont);
    }

private:
    // How much wider a caption is in the selected font. Every layout of the bar
    // asks for every tab's size, and measuring shapes the text: the widths are
    // kept per caption until a font changes.
    int extraWidth(const QString& text) const
    {
        const auto kept = m_ExtraWidths.constFind(text);
        if (kept != m_ExtraWidths.constEnd())
            return *kept;
        // For example, a caption 60 pixels wide in the selected font and 54 in the regular one
        // keeps an extra of 6.
        const int extra = QFontMetrics(selectedFont).horizontalAdvance(text) - fontMetrics().horizontalAdvance(text);
        // The cache is emptied whole once it holds 256 captions, which bounds its size without
        // tracking use.
        if (m_ExtraWidths.size() >= kMaxKeptWidths)
            m_ExtraWidths.clear();
        m_ExtraWidths.insert(text, extra);
        return extra;
    }

    static constexpr qsizetype kMaxKeptWidths = 256;
    // Mutable because it is filled from the const tabSizeHint.
    mutable QHash<QString, int> m_ExtraWidths;

    void paintTab(QStylePainter& painter, int index, const QFont& captionFont)
    {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        // Tabs that the scroll buttons have moved out of the bar's rectangle are not drawn.
        if (!option.rect.isValid() || !option.rect.intersects(rect()))
            return;
        painter.setFont(captionFont);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
};

KeyedTabStrip::KeyedTabStrip(QWidget* parent)
    : QWidget(parent), m_Bar(new KeyedTabBar(this)), m_Pages(new QStackedWidget(this)), m_EmptyPage(new QWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_Bar);
    layout->addWidget(m_Pages, 1);
    m_Bar->setExpanding(false);
    m_Bar->setDocumentMode(false);
    m_Bar->setUsesScrollButtons(true);
    // Both fonts start as the bar's own, so at first no tab is widened.
    m_Bar->setFonts(m_Bar->font(), m_Bar->font());
    // The empty page stays in the stack and is shown whenever the selected tab has no page, or
    // there are no tabs.
    m_Pages->addWidget(m_EmptyPage);
    m_Bar->installEventFilter(this);
    connect(m_Bar, &QTabBar::currentChanged, this, [this](int barIndex) {
        // The bar reports -1 when no tab is left; Remove shows the empty page itself in that case.
        if (barIndex < 0)
            return;
        showPageOf(barIndex + 1);
        emit TabSelected(barIndex + 1);
    });
    connect(m_Bar, &QTabBar::tabCloseRequested, this, &KeyedTabStrip::closeRequested);
}

qint32 KeyedTabStrip::Add(const QString& key, const QString& caption, qint32 iconIndex, QWidget* page,
                          bool closable, qint32 position)
{
    // Refuses with 0 for an empty key or a key already used, ignoring case.
    if (key.isEmpty() || IndexOf(key) != 0)
        return 0;
    const qint32 count = Count();
    // A position outside the range appends: with 3 tabs, position 0 or 7 gives 4.
    const qint32 at = (position < 1 || position > count) ? count + 1 : position;
    TabInfo info;
    info.key = key;
    info.icon = iconIndex;
    info.page = page;
    info.closable = closable;
    // A page that is already in the stack is not added a second time.
    if (page && m_Pages->indexOf(page) < 0)
        m_Pages->addWidget(page);
    m_Tabs.insert(at - 1, info);
    // The bar selects its first tab as it is inserted: the tab's data must be in place.
    // A caption is shown as given: an "&" in a name is no access key.
    m_Bar->insertTab(at - 1, LiteralCaption(caption));
    applyIcon(at);
    // Once any tab is closable the bar stays in closable mode; nothing here turns it off again.
    if (closable) {
        m_Bar->setTabsClosable(true);
    }
    // Only closable tabs get a close button. Each button set or taken lays the
    // bar out again: only those the bar has just given are taken.
    if (m_Bar->tabsClosable()) {
        for (qint32 i = 1; i <= Count(); ++i) {
            if (m_Tabs.at(i - 1).closable)
                continue;
            for (const QTabBar::ButtonPosition side : {QTabBar::RightSide, QTabBar::LeftSide}) {
                if (m_Bar->tabButton(i - 1, side))
                    m_Bar->setTabButton(i - 1, side, nullptr);
            }
        }
    }
    // Shows the page of the new tab when it is the current one, for instance the only tab.
    if (SelectedIndex() == at)
        showPageOf(at);
    return at;
}

bool KeyedTabStrip::Remove(const QString& key)
{
    return Remove(IndexOf(key));
}

bool KeyedTabStrip::Remove(qint32 index)
{
    if (!validIndex(index))
        return false;
    // The entry is dropped before the bar's tab: removeTab may change the current tab, and the
    // handler it triggers reads m_Tabs at the bar's new indices.
    m_Tabs.removeAt(index - 1);
    m_Bar->removeTab(index - 1);
    if (Count() == 0)
        m_Pages->setCurrentWidget(m_EmptyPage);
    return true;
}

qint32 KeyedTabStrip::Count() const
{
    return static_cast<qint32>(m_Tabs.size());
}

qint32 KeyedTabStrip::IndexOf(const QString& key) const
{
    // A linear, case-insensitive search; it returns 0 when no key matches, including for the empty
    // key.
    for (qint32 i = 0; i < m_Tabs.size(); ++i) {
        if (m_Tabs.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

QString KeyedTabStrip::Key(qint32 index) const
{
    return validIndex(index) ? m_Tabs.at(index - 1).key : QString();
}

QString KeyedTabStrip::Caption(qint32 index) const
{
    if (!validIndex(index))
        return QString();
    // The bar holds the caption as LiteralCaption made it; each "&&" is turned back into "&".
    QString caption = m_Bar->tabText(index - 1);
    return caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void KeyedTabStrip::SetCaption(qint32 index, const QString& caption)
{
    if (validIndex(index))
        m_Bar->setTabText(index - 1, LiteralCaption(caption));
}

qint32 KeyedTabStrip::IconIndex(qint32 index) const
{
    // An invalid index reads as icon 0, which applyIcon shows as no icon.
    return validIndex(index) ? m_Tabs.at(index - 1).icon : 0;
}

void KeyedTabStrip::SetIconIndex(qint32 index, qint32 iconIndex)
{
    if (!validIndex(index))
        return;
    m_Tabs[index - 1].icon = iconIndex;
    applyIcon(index);
}

QVariant KeyedTabStrip::Tag(qint32 index) const
{
    return validIndex(index) ? m_Tabs.at(index - 1).tag : QVariant();
}

void KeyedTabStrip::SetTag(qint32 index, const QVariant& tag)
{
    if (validIndex(index))
        m_Tabs[index - 1].tag = tag;
}

QWidget* KeyedTabStrip::Page(qint32 index) const
{
    return validIndex(index) ? m_Tabs.at(index - 1).page.data() : nullptr;
}

void KeyedTabStrip::SetPage(qint32 index, QWidget* page)
{
    if (!validIndex(index))
        return;
    // A page replaced here stays in the stack, and only the tab's link to it changes.
    if (page && m_Pages->indexOf(page) < 0)
        m_Pages->addWidget(page);
    m_Tabs[index - 1].page = page;
    if (SelectedIndex() == index)
        showPageOf(index);
}

bool KeyedTabStrip::Closable(qint32 index) const
{
    return validIndex(index) && m_Tabs.at(index - 1).closable;
}

qint32 KeyedTabStrip::SelectedIndex() const
{
    // With no tab the bar's index is -1, so the result is 0.
    return m_Bar->currentIndex() + 1;
}

QString KeyedTabStrip::SelectedKey() const
{
    return Key(SelectedIndex());
}

void KeyedTabStrip::Select(qint32 index)
{
    if (validIndex(index))
        m_Bar->setCurrentIndex(index - 1);
}

void KeyedTabStrip::SetImageList(const IconList* icons)
{
    m_Icons = icons;
    // Every tab's icon is set again from the new list, or cleared when the list is null.
    for (qint32 i = 1; i <= Count(); ++i)
        applyIcon(i);
}

QFont KeyedTabStrip::RegularFont() const
{
    return m_Bar->font();
}

QFont KeyedTabStrip::SelectedFont() const
{
    return m_Bar->selectedFont;
}

void KeyedTabStrip::SetFonts(const QFont& regular, const QFont& selected)
{
    m_Bar->setFonts(regular, selected);
}

QTabBar* KeyedTabStrip::TabBar() const
{
    return m_Bar;
}

bool KeyedTabStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_Bar
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint position = mouse->position().toPoint();
        // tabAt gives -1 away from every tab, so the index becomes 0 and no signal is emitted.
        const qint32 index = m_Bar->tabAt(position) + 1;
        if (index >= 1) {
            if (event->type() == QEvent::MouseButtonPress)
                emit TabClick(index, mouse->button(), mouse->modifiers(), position);
            else
                emit TabDoubleClick(index);
        }
    }
    // The event is never consumed, so the bar still selects the tab or closes it as usual.
    return QWidget::eventFilter(watched, event);
}

void KeyedTabStrip::applyIcon(qint32 index)
{
    const qint32 icon = m_Tabs.at(index - 1).icon;
    // An icon index of 0 or below, or no image list, gives an empty icon.
    m_Bar->setTabIcon(index - 1, (m_Icons && icon > 0) ? m_Icons->Icon(icon) : QIcon());
}

void KeyedTabStrip::showPageOf(qint32 index)
{
    if (!validIndex(index))
        return;
    QWidget* page = m_Tabs.at(index - 1).page;
    m_Pages->setCurrentWidget(page ? page : m_EmptyPage);
}

void KeyedTabStrip::closeRequested(int barIndex)
{
    const qint32 index = barIndex + 1;
    if (!Closable(index))
        return;
    // The key is read before the signal, because a handler may add or remove tabs and shift the
    // index.
    const QString key = Key(index);
    bool cancel = false;
    emit TabCloseRequest(index, cancel);
    // A handler may have changed the strip: the tab is found again by its key.
    if (!cancel)
        Remove(key);
}

} // namespace sorvala
