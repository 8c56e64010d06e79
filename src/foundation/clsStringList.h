#pragma once
#include "foundation/Property.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;
class clsSeries;
class clsEqn;
class clsStringList;

// One entry of a string list: the text and its companion fields. The list itself
// uses Value, count, Units, Selected, SortStr, ValID, Str1 and StrList; the other
// fields belong to the code that fills the list.
class clsStringListItem {
public:
    using Collection = QList<std::shared_ptr<void>>;

    // The text. Only the list sets it, on an item it makes: a list finds its
    // items by their texts, and a text changed behind its back would be lost.
    const QString& Value() const { return m_Value; }

private:
    friend class clsStringList;
    void Value(const QString& value) { m_Value = value; }
    QString m_Value;

public:
    SV_PROPERTY(qint32, count)
    SV_PROPERTY(qint32, CountPerm)
    SV_PROPERTY(QString, Units)
    SV_PROPERTY(Collection, Coll1)
    SV_PROPERTY(Collection, Coll2)
    SV_PROPERTY(bool, Selected)
    SV_PROPERTY(QString, SortStr)
    SV_PROPERTY(qint32, ValID)
    SV_PROPERTY(bool, IsDefault)
    SV_PROPERTY(bool, IsVisiable)
    SV_PROPERTY(qint32, Lng1)
    SV_PROPERTY(qint32, Lng2)
    SV_PROPERTY(QString, Str1)
    SV_PROPERTY(QString, Str2)
    SV_PROPERTY(QString, Sng1)
    SV_PROPERTY(QString, Sng2)
    SV_PROPERTY(QString, Title)
    SV_PROPERTY(QString, Options)
    SV_PROPERTY(qint32, Colour)
    SV_PROPERTY(std::shared_ptr<void>, Object)
    SV_PROPERTY(QString, FileName)
    SV_PROPERTY(QString, FilePath)
    SV_PROPERTY(bool, FileExists)
    SV_PROPERTY(std::shared_ptr<clsDataFile>, DataFile)
    SV_PROPERTY(std::shared_ptr<clsSeries>, Series)
    SV_PROPERTY(std::shared_ptr<clsEqn>, Eqn)
    SV_PROPERTY(std::shared_ptr<clsStringList>, StrList)

public:
    // A new item with the same values; the collections' entries and Object are
    // shared; DataFile, Series, Eqn and StrList stay empty.
    std::shared_ptr<clsStringListItem> Copy() const;
    bool IsDifferentFrom(const clsStringListItem& other) const;
};

// An ordered list of texts addressed by 0-based index. Texts are found without
// regard to case, the first of equal texts (the lowest index) first; a repeated
// text can be counted instead of added again. A longer list finds a text
// through a hashed index of its texts rather than by reading them all.
class clsStringList {
public:
    using ItemPtr = std::shared_ptr<clsStringListItem>;

    SV_PROPERTY(float, XValue)
    SV_PROPERTY(float, XPos)
    SV_PROPERTY(QString, ListSeparator)

public:
    QString ValStr(qint32 index) const;   // "" at or past the end
    std::shared_ptr<clsStringList> ValStrList(qint32 index) const;
    QString ValUnits(qint32 index) const; // "" at or past the end
    qint32 ValCount(qint32 index) const;
    void ValCount(qint32 index, qint32 value);
    qint32 ValID(qint32 index) const;
    void ValID(qint32 index, qint32 value);
    bool ValSelected(qint32 index) const;
    void ValSelected(qint32 index, bool value);

    // Whether two texts name one item: the comparison every look-up by text
    // makes (case ignored, blanks counted).
    static bool SameText(const QString& a, const QString& b);
    bool GetStrListItem(const QString& tStr, ItemPtr& rStringListItem) const;
    qint32 StrIndex(const QString& tStr, bool tAddIfNotThere = false);
    qint32 StrIndex(const QString& tStr, bool tAddIfNotThere, ItemPtr& rStrListItem);
    // True when a new item was made; false when a repeat was counted.
    bool AddStr(const QString& tStr, bool tOnlyIfNotThere = false);
    bool AddStr(const QString& tStr, bool tOnlyIfNotThere, qint32& rPosition, bool tSelected = false,
                qint32 tValID = 0, ItemPtr* rStrListItem = nullptr, const QString& tUnits = QString());
    qint32 count() const { return static_cast<qint32>(m_Items.size()); }
    void Clear();
    bool RemoveStr(const QString& tStr);
    qint32 RemoveIndex(qint32 index);
    ItemPtr StrListItem(qint32 index) const;
    void CreateFromParamList(const QString& tCSVStr);
    std::shared_ptr<clsStringList> Copy() const;
    bool IsDifferentFrom(const clsStringList& tStrList) const;
    void AddStrPtr(ItemPtr item);
    QString GraphTitle_List(const QString& tIfMoreThanOneValue, const QString& tSeparator) const;
    QString GetStringList(bool tIncludeUnits = false, const QString& tSep = QString(),
                          const QString& tPrefix = QString()) const;
    void GraphTitle_AddValue(const QString& tTitle, const QString& tUnits, qint32& rPosition);
    // 0 to the start, 1 to the end, 2 one place towards the start, 3 one towards the end.
    bool MoveString(qint32 tIndex, qint32 tDirection_UpOrDown);
    // Sorts keep items of the same key in their order. Texts go in the listing
    // order of texts (the user's collation with case ignored, then by case).
    void SortAlpa();
    // Numbers as numbers once no other text remains: in the text order up to
    // the last key that is no number, then the rest by number (a NaN goes as
    // soon as the items before it in the list have gone).
    void SortNumeric();
    void SortAlpa_SortStr();

    void XML_Save_String_Units(pugi::xml_node tRootNode, const QString& tName) const;
    bool XML_Load_String_Units(pugi::xml_node tOwnerNode, const QString& tName);
    void XML_Save_String_Ex(pugi::xml_node tRootNode, const QString& tName, bool tIncludeUnits, bool tIncludeValID,
                            bool tIncludeStr1, bool tIncludeSelected) const;
    bool XML_Load_String_Ex(pugi::xml_node tOwnerNode, const QString& tName, bool tIncludeUnits, bool tIncludeValID,
                            bool tIncludeStr1, bool tIncludeSelected);

private:
    void Sort(bool bySortStr, bool numeric);
    // The index of the first item of this text without regard to case, or -1.
    // The text's case-blind key is handed out when it was made.
    qint32 FindText(const QString& text, QString* madeKey = nullptr) const;
    // Appends an item and keeps the index right; madeKey is its text's key
    // when the caller has it already.
    void AppendItem(ItemPtr item, const QString* madeKey = nullptr);
    // Every change other than an append drops the index; the next look-up of
    // a long list builds it again.
    void IndexOutdated() { m_FirstByKey.reset(); }

    QList<ItemPtr> m_Items;
    // For each case-blind key of a text in the list, the index of its first
    // item; made when a long list is first searched. A list is used by one
    // thread at a time.
    mutable std::optional<QHash<QString, qint32>> m_FirstByKey;
};

} // namespace sorvala
