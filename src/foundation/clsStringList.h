#pragma once
#include "foundation/Property.h"

#include <QList>
#include <QString>
#include <memory>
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

    SV_PROPERTY(QString, Value)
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
// regard to case; a repeated text can be counted instead of added again.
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
    void Clear() { m_Items.clear(); }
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
    void SortAlpa();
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

    QList<ItemPtr> m_Items;
};

} // namespace sorvala
