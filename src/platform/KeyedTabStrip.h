#pragma once
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace sorvala {

class IconList;
class KeyedTabBar;

// A strip of tabs over a stack of pages. Every tab has a unique text key (compared
// without regard to case), a caption, an icon of the strip's icon list (0 none), a
// page and a tag; several tabs may share one page. Tabs count from 1.
class KeyedTabStrip : public QWidget {
    Q_OBJECT
public:
    explicit KeyedTabStrip(QWidget* parent = nullptr);

    // Adds a tab; position 0 (or past the end) adds it last, else it becomes tab
    // `position`. A key that is empty or already used adds nothing and gives 0;
    // otherwise the new tab's index. A null page shows an empty page.
    qint32 Add(const QString& key, const QString& caption, qint32 iconIndex, QWidget* page, bool closable,
               qint32 position = 0);
    // False when there is no such tab.
    bool Remove(const QString& key);
    bool Remove(qint32 index);
    qint32 Count() const;
    // 0 when no tab has the key.
    qint32 IndexOf(const QString& key) const;
    QString Key(qint32 index) const;
    QString Caption(qint32 index) const;
    void SetCaption(qint32 index, const QString& caption);
    qint32 IconIndex(qint32 index) const;
    void SetIconIndex(qint32 index, qint32 iconIndex);
    QVariant Tag(qint32 index) const;
    void SetTag(qint32 index, const QVariant& tag);
    QWidget* Page(qint32 index) const;
    // Gives a tab its page (null: the empty page), shown at once when the tab
    // is the selected one; for pages made only when first wanted.
    void SetPage(qint32 index, QWidget* page);
    bool Closable(qint32 index) const;
    // 0 when the strip has no tabs.
    qint32 SelectedIndex() const;
    QString SelectedKey() const;
    void Select(qint32 index);

    // The icons of the tabs; the list outlives the strip.
    void SetImageList(const IconList* icons);
    // The captions' fonts: one for the tabs that are not selected and one for the
    // selected tab.
    QFont RegularFont() const;
    QFont SelectedFont() const;
    void SetFonts(const QFont& regular, const QFont& selected);

    QTabBar* TabBar() const;
    QStackedWidget* Pages() const { return m_Pages; }

signals:
    // A tab became the selected one (also when the first tab is added).
    void TabSelected(qint32 index);
    // The user asked to close a closable tab; unless a handler sets cancel, the
    // tab is removed afterwards.
    void TabCloseRequest(qint32 index, bool& cancel);
    void TabClick(qint32 index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);
    void TabDoubleClick(qint32 index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TabInfo {
        QString key;
        qint32 icon = 0;
        QVariant tag;
        QPointer<QWidget> page;
        bool closable = false;
    };
    bool validIndex(qint32 index) const { return index >= 1 && index <= m_Tabs.size(); }
    void applyIcon(qint32 index);
    void showPageOf(qint32 index);
    void closeRequested(int barIndex);

    KeyedTabBar* m_Bar;
    QStackedWidget* m_Pages;
    QWidget* m_EmptyPage;
    QList<TabInfo> m_Tabs;
    const IconList* m_Icons = nullptr;
};

} // namespace sorvala
