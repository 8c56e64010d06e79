#pragma once
// Finds the texts of a window that do not fit their place: a caption, label,
// button, list or drop-down text wider (or, wrapped, taller) than the room the
// widget gives it, as the style lays the widget out; a window title that is
// not the window's own or is wider than its title bar; a table shown scrolled
// sideways. A text shown elided with its whole form in the tool tip counts as
// fitting. Tables copied as rich text are checked column by column
// (RtfTableCuts, in TextFitCore.h, which needs no widgets).
#include "support/TextFitCore.h"
#include "ui/ctrlDropDown.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

#include <climits>

namespace sorvala::test {


inline QString PlainCaption(const QString& text)
{
    // "&&" shows as "&"; a single "&" marks the access key and takes no room.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

inline QString WidgetPath(const QWidget* widget, const QWidget* root)
{
    QStringList names;
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return names.join(u'/');
}

namespace textfit_detail {

// The part of a widget its parents leave in view, in the widget's coordinates.
inline QRect VisibleRect(const QWidget* widget, const QWidget* root)
{
    QRect visible = widget->rect();
    QPoint offset;
    for (const QWidget* w = widget; w != root && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        visible &= QRect(-offset, w->parentWidget()->size());
    }
    return visible;
}

// The width a line of text takes up to the ink of its last character: the
// blank after a final ":" or "." may fall outside the place.
inline int TextWidth(const QFontMetrics& fm, const QString& line)
{
    if (line.isEmpty())
        return 0;
    return fm.horizontalAdvance(line) - std::max(0, fm.rightBearing(line.back()));
}

inline bool ElidedWithTip(const QWidget* widget, const QString& shown)
{
    return shown.contains(QChar(0x2026)) && !widget->toolTip().isEmpty();
}

inline void CheckLabel(const QLabel* label, const QWidget* root, QList<CutText>& cuts)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)) || ElidedWithTip(label, text))
        return;
    const QString shown = label->buddy() || text.contains(QLatin1String("&&")) ? PlainCaption(text) : text;
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    room &= VisibleRect(label, root);
    const QFontMetrics fm(label->font());
    if (label->wordWrap()) {
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), INT_MAX / 4), Qt::TextWordWrap, shown);
        if (need.width() > room.width() || need.height() > room.height())
            cuts.append({WidgetPath(label, root), text, need.height() > room.height() ? need.height() : need.width(),
                          need.height() > room.height() ? room.height() : room.width()});
        return;
    }
    const QRect need = fm.boundingRect(QRect(0, 0, INT_MAX / 4, INT_MAX / 4), Qt::AlignLeft | Qt::AlignTop, shown);
    int widest = 0;
    for (const QString& line : shown.split(u'\n'))
        widest = std::max(widest, TextWidth(fm, line));
    if (widest > room.width())
        cuts.append({WidgetPath(label, root), text, widest, room.width()});
    else if (need.height() > room.height() + fm.descent())
        cuts.append({WidgetPath(label, root), text, need.height(), room.height()});
}

inline int IconRoom(const QAbstractButton* button)
{
    return button->icon().isNull() ? 0 : button->iconSize().width() + 4;
}

inline void CheckButton(const QAbstractButton* button, const QWidget* root, QList<CutText>& cuts)
{
    const QString text = button->text();
    if (text.isEmpty() || ElidedWithTip(button, text))
        return;
    QStyle::SubElement element;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (qobject_cast<const QCheckBox*>(button)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        element = QStyle::SE_RadioButtonContents;
    } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        element = QStyle::SE_PushButtonContents;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
    } else {
        return;
    }
    const QRect room = button->style()->subElementRect(element, &option, button) & VisibleRect(button, root);
    const int needed = TextWidth(QFontMetrics(button->font()), PlainCaption(text)) + IconRoom(button);
    if (needed > room.width())
        cuts.append({WidgetPath(button, root), text, needed, room.width()});
}

inline void CheckGroupBox(const QGroupBox* box, const QWidget* root, QList<CutText>& cuts)
{
    const QString title = box->title();
    if (title.isEmpty() || ElidedWithTip(box, title))
        return;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = title;
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The frame's line turns down a few pixels inside the box's edge.
    const int room = std::min(box->width() - 2, VisibleRect(box, root).right() + 1);
    if (label.right() + 1 > room)
        cuts.append({WidgetPath(box, root), title, label.right() + 1, room});
}

inline void CheckCombo(const QComboBox* combo, const QWidget* root, QList<CutText>& cuts)
{
    // The list that drops down is as wide as its longest entry: the closed box
    // shows the current entry, which must fit or show whole in the tool tip.
    if (combo->isEditable() || combo->currentIndex() < 0)
        return;
    const QString text = combo->currentText();
    if (text.isEmpty() || combo->toolTip() == text)
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                        & VisibleRect(combo, root);
    const int icon = combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
    const int needed = TextWidth(QFontMetrics(combo->font()), text) + icon;
    if (needed > field.width())
        cuts.append({WidgetPath(combo, root), text, needed, field.width()});
}

inline void CheckList(const QListWidget* list, const QWidget* root, QList<CutText>& cuts)
{
    // An entry the user must scroll sideways to read counts as cut.
    const int room = list->viewport()->width();
    if (list->wordWrap())
        return;
    QStyleOptionViewItem option;
    option.initFrom(list);
    const QStyle* style = list->style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, list) + 1;
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, list) + textMargin * 2;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        // A list shortens a long item with an ellipsis; the tip gives it whole.
        if (item->isHidden() || item->text().isEmpty()
            || (item->toolTip() == item->text() && list->textElideMode() != Qt::ElideNone))
            continue;
        const QRect rect = list->visualItemRect(item);
        const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : list->font();
        int needed = TextWidth(QFontMetrics(font), item->text()) + textMargin * 2;
        if (item->data(Qt::CheckStateRole).isValid())
            needed += indicator;
        if (!item->icon().isNull())
            needed += list->iconSize().width() + textMargin * 2;
        if (rect.left() + needed > room)
            cuts.append({WidgetPath(list, root) + QStringLiteral("[%1]").arg(i), item->text(), needed,
                         room - rect.left()});
    }
}

inline void CheckTable(const QTableView* table, const QWidget* root, QList<CutText>& cuts)
{
    // A table shown scrolled sideways has cut its first columns' texts (the
    // names that say whose values a row holds).
    const QScrollBar* bar = table->horizontalScrollBar();
    if (bar->value() > bar->minimum())
        cuts.append({WidgetPath(table, root), QStringLiteral("scrolled sideways"), bar->value(), bar->minimum()});
}

inline void CheckDropDown(const ctrlDropDown* dropDown, const QWidget* root, QList<CutText>& cuts)
{
    const QLineEdit* box = dropDown->TextBox();
    const QString value = dropDown->ValueText();
    const QString shown = box->text();
    if (value.isEmpty() || shown.isEmpty())
        return;
    // A shortened value must be the value's start with an ellipsis, whole in the tool tip.
    if (shown != value
        && !(shown.endsWith(QChar(0x2026)) && value.startsWith(shown.chopped(1)) && box->toolTip() == value)) {
        cuts.append({WidgetPath(dropDown, root), value + QStringLiteral(" shown as ") + shown, 0, 0});
        return;
    }
    // The text runs from the box's left edge to the drop button.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    contents = contents.marginsRemoved(box->textMargins());
    const int buttonLeft = dropDown->DropButton()->isVisible() ? dropDown->DropButton()->geometry().left() : INT_MAX;
    const int room = std::min(contents.right() + 1, buttonLeft) - contents.left() - 4; // the line edit's own 2+2
    const int needed = QFontMetrics(box->font()).horizontalAdvance(shown);
    if (needed > room)
        cuts.append({WidgetPath(dropDown, root), shown, needed, room});
}

// The title bar's text: the window's font, bold, beside the window's icon and
// three caption buttons, each about as wide as the bar (a line and 3 px above
// and below it) is high.
inline void CheckTitle(const QWidget& window, QList<CutText>& cuts)
{
    const QString title = window.windowTitle();
    if (title.isEmpty())
        return;
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics fm(font);
    const int room = window.width() - 4 * (fm.height() + 6);
    const int needed = TextWidth(fm, title);
    if (needed > room)
        cuts.append({QStringLiteral("title"), title, needed, room});
}

} // namespace textfit_detail

// The title the window system shows for a window: under X11 the toolkit
// appends the application's display name, when one is set, to every window's
// own title. (Unset, the display name reads as the application's name.)
inline QString ShownWindowTitle(const QWidget& window)
{
    const QString title = window.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    if (name == QCoreApplication::applicationName() || title.endsWith(name))
        return title;
    return title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name;
}

// Every shown text of `root` and its children that does not fit its place.
inline QList<CutText> CutTexts(const QWidget& root)
{
    QList<CutText> cuts;
    if (root.isWindow()) {
        // A window's title bar reads its own title, whole.
        if (ShownWindowTitle(root) != root.windowTitle())
            cuts.append({QStringLiteral("title"), ShownWindowTitle(root) + QStringLiteral(" (its own: ") + root.windowTitle()
                                                      + QLatin1Char(')'),
                         0, 0});
        textfit_detail::CheckTitle(root, cuts);
    }
    QList<const QWidget*> widgets{&root};
    for (const QWidget* w : root.findChildren<QWidget*>())
        widgets.append(w);
    for (const QWidget* w : widgets) {
        if (w != &root && !w->isVisibleTo(&root))
            continue;
        // A widget wholly outside its parents' bounds is not shown at all.
        if (w->width() <= 0 || w->height() <= 0 || textfit_detail::VisibleRect(w, &root).isEmpty())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            textfit_detail::CheckLabel(label, &root, cuts);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            textfit_detail::CheckButton(button, &root, cuts);
        else if (const auto* box = qobject_cast<const QGroupBox*>(w))
            textfit_detail::CheckGroupBox(box, &root, cuts);
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            textfit_detail::CheckCombo(combo, &root, cuts);
        else if (const auto* list = qobject_cast<const QListWidget*>(w))
            textfit_detail::CheckList(list, &root, cuts);
        else if (const auto* dropDown = qobject_cast<const ctrlDropDown*>(w))
            textfit_detail::CheckDropDown(dropDown, &root, cuts);
        else if (const auto* table = qobject_cast<const QTableView*>(w))
            textfit_detail::CheckTable(table, &root, cuts);
    }
    return cuts;
}

// The shown texts of `root` that the text tables lack in the current language:
// a lookup shows such a text as "@" + English + "@".
inline QStringList UntranslatedTexts(const QWidget& root)
{
    QStringList found;
    const auto check = [&found](const QWidget* w, const QString& text) {
        if (text.size() > 2 && text.startsWith(u'@') && text.endsWith(u'@'))
            found << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() + QStringLiteral(": ") + text;
    };
    check(&root, root.windowTitle());
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&root))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            check(w, label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            check(w, button->text());
        else if (const auto* box = qobject_cast<const QGroupBox*>(w))
            check(w, box->title());
        else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                check(w, combo->itemText(i));
        } else if (const auto* list = qobject_cast<const QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                check(w, list->item(i)->text());
        }
        check(w, w->toolTip());
    }
    return found;
}


} // namespace sorvala::test
