#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;

namespace sorvala {

// A menu whose items form an array: element 0 always exists, further elements are
// loaded and unloaded at the end. The main window implements it over its menu;
// tests record the calls.
class IMenuControlArray {
public:
    virtual ~IMenuControlArray() = default;
    virtual qint32 Count() const = 0;
    virtual void Load(qint32 index) = 0;   // adds element index (== Count())
    virtual void Unload(qint32 index) = 0; // removes element index (> 0)
    virtual void SetVisible(qint32 index, bool visible) = 0;
    virtual void SetCaption(qint32 index, const QString& caption) = 0;
    virtual void SetTag(qint32 index, const QString& tag) = 0;
    virtual void SetEnabled(qint32 index, bool enabled) = 0;
};

// Recently used files or folders, most recent first, with a maximum length and a
// "|"-joined text form for the settings file. Paths compare exactly.
class clsMRUList : public QObject {
    Q_OBJECT
public:
    explicit clsMRUList(QObject* parent = nullptr);

    QString MRUListName() const { return m_MRUListName; }
    void MRUListName(const QString& value) { m_MRUListName = value; }
    // 0 or below: no limit. Kept as a 16-bit number; larger values are cut to 32767.
    qint16 MaxMRU() const { return m_MaxMRU; }
    void MaxMRU(qint32 value);
    qint32 MRUCount() const { return static_cast<qint32>(m_Entries.size()); }
    qint32 MRUListType() const { return m_MRUListType; }
    void MRUListType(qint32 value) { m_MRUListType = value; }
    // The entry at 0-based position i; empty outside 0 .. MRUCount() - 1.
    QString FileName(qint32 i) const;

    // Puts name at the top (or, with tMoveToTop false, at the bottom), removing an
    // earlier copy; the bottom entry goes when the list grows past MaxMRU.
    void AddMRU(const QString& name, bool tMoveToTop);
    // Mirrors the list into a menu: numbered captions "&1. path" when asked.
    bool UpdateMenu(IMenuControlArray& tMnuList, QAction* tMnuSep, bool tAddNumberPrefix, bool tDisable) const;
    // Writes one item per entry, in the order given, into a menu array (the
    // same names twice give two items); each entry is also the item's tag. An
    // "&" of an entry shows as itself.
    static void WriteMenu(IMenuControlArray& tMnuList, QAction* tMnuSep, const QStringList& entries,
                          bool tAddNumberPrefix, bool tDisable);

    // The text form: entries joined by "|", each trimmed, leading empty ones dropped.
    QString MRUListStr() const;
    // Replaces the list from its text form; no limit applied, no event.
    void MRUListStr(const QString& value);
    // Removes every entry equal to the text; true (and an event) when one went.
    bool RemoveStr(const QString& tRemoveStr);

signals:
    void MRUListChanged();

private:
    QString m_MRUListName;
    qint16 m_MaxMRU = 4;
    qint32 m_MRUListType = -1;
    QStringList m_Entries;
};

} // namespace sorvala
