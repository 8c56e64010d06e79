#include "foundation/clsStringList.h"

#include "foundation/modGeneral.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modXML.h"

#include <QLocale>
#include <algorithm>

namespace sorvala {

namespace {

bool isNumericText(const QString& text, float& value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = locale.toFloat(text.trimmed(), &ok);
    return ok;
}

// A damaged element may announce more items than it can hold: every item has at
// least its text attribute, so the attributes bound the count.
qint32 availableItems(pugi::xml_node element)
{
    qint32 n = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        ++n;
    return n;
}

QString itemKey(qint32 index)
{
    return QStringLiteral("%1").arg(index, 6, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------
// clsStringListItem

std::shared_ptr<clsStringListItem> clsStringListItem::Copy() const
{
    auto copy = std::make_shared<clsStringListItem>();
    copy->Value(Value());
    copy->count(count());
    copy->CountPerm(CountPerm());
    copy->Units(Units());
    copy->Selected(Selected());
    copy->SortStr(SortStr());
    copy->ValID(ValID());
    copy->IsDefault(IsDefault());
    copy->IsVisiable(IsVisiable());
    copy->Lng1(Lng1());
    copy->Lng2(Lng2());
    copy->Str1(Str1());
    copy->Str2(Str2());
    copy->Sng1(Sng1());
    copy->Sng2(Sng2());
    copy->Title(Title());
    copy->Options(Options());
    copy->Colour(Colour());
    copy->FileName(FileName());
    copy->FilePath(FilePath());
    copy->FileExists(FileExists());
    copy->Object(Object());
    // The copy has collections of its own that hold the same entries.
    copy->Coll1(Coll1());
    copy->Coll2(Coll2());
    return copy;
}

bool clsStringListItem::IsDifferentFrom(const clsStringListItem& other) const
{
    // Entries of the collections are compared by identity.
    return Value() != other.Value() || count() != other.count() || Units() != other.Units()
        || Coll1() != other.Coll1() || Coll2() != other.Coll2() || Selected() != other.Selected()
        || SortStr() != other.SortStr() || ValID() != other.ValID() || IsVisiable() != other.IsVisiable();
}

// ---------------------------------------------------------------------------
// clsStringList

bool clsStringList::SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString clsStringList::ValStr(qint32 index) const
{
    return index >= 0 && index < count() ? m_Items[index]->Value() : QString();
}

std::shared_ptr<clsStringList> clsStringList::ValStrList(qint32 index) const
{
    return m_Items.at(index)->StrList();
}

QString clsStringList::ValUnits(qint32 index) const
{
    return index >= 0 && index < count() ? m_Items[index]->Units() : QString();
}

qint32 clsStringList::ValCount(qint32 index) const { return m_Items.at(index)->count(); }
void clsStringList::ValCount(qint32 index, qint32 value) { m_Items.at(index)->count(value); }
qint32 clsStringList::ValID(qint32 index) const { return m_Items.at(index)->ValID(); }
void clsStringList::ValID(qint32 index, qint32 value) { m_Items.at(index)->ValID(value); }
bool clsStringList::ValSelected(qint32 index) const { return m_Items.at(index)->Selected(); }
void clsStringList::ValSelected(qint32 index, bool value) { m_Items.at(index)->Selected(value); }

bool clsStringList::GetStrListItem(const QString& tStr, ItemPtr& rStringListItem) const
{
    for (const ItemPtr& item : m_Items) {
        if (SameText(item->Value(), tStr)) {
            rStringListItem = item;
            return true;
        }
    }
    rStringListItem.reset();
    return false;
}

qint32 clsStringList::StrIndex(const QString& tStr, bool tAddIfNotThere)
{
    ItemPtr unused;
    return StrIndex(tStr, tAddIfNotThere, unused);
}

qint32 clsStringList::StrIndex(const QString& tStr, bool tAddIfNotThere, ItemPtr& rStrListItem)
{
    for (qint32 i = 0; i < count(); ++i) {
        if (SameText(m_Items[i]->Value(), tStr)) {
            rStrListItem = m_Items[i];
            return i;
        }
    }
    if (tAddIfNotThere) {
        qint32 position = -1;
        AddStr(tStr, true, position, false, 0, nullptr, QString());
        return position;
    }
    return -1;
}

bool clsStringList::AddStr(const QString& tStr, bool tOnlyIfNotThere)
{
    qint32 position = 0;
    return AddStr(tStr, tOnlyIfNotThere, position);
}

bool clsStringList::AddStr(const QString& tStr, bool tOnlyIfNotThere, qint32& rPosition, bool tSelected,
                           qint32 tValID, ItemPtr* rStrListItem, const QString& tUnits)
{
    ItemPtr item;
    qint32 found = -1;
    if (tOnlyIfNotThere)
        found = StrIndex(tStr, false, item);
    const bool isNew = found < 0;
    if (isNew) {
        item = std::make_shared<clsStringListItem>();
        item->Value(tStr);
        item->count(1);
        item->ValID(tValID);
        item->Units(tUnits);
        m_Items.append(item);
        rPosition = count() - 1;
    } else {
        rPosition = found;
        item->count(item->count() + 1);
    }
    item->Selected(tSelected);
    if (rStrListItem)
        *rStrListItem = item;
    return isNew;
}

bool clsStringList::RemoveStr(const QString& tStr)
{
    const qint32 index = StrIndex(tStr, false);
    if (index < 0)
        return false;
    m_Items.removeAt(index);
    return true;
}

qint32 clsStringList::RemoveIndex(qint32 index)
{
    if (index >= 0 && index < count())
        m_Items.removeAt(index);
    return count();
}

clsStringList::ItemPtr clsStringList::StrListItem(qint32 index) const
{
    return index >= 0 && index < count() ? m_Items[index] : ItemPtr();
}

void clsStringList::CreateFromParamList(const QString& tCSVStr)
{
    QString rest = tCSVStr;
    while (!rest.isEmpty()) {
        const QString before = rest;
        const QString field = PopQuotedToken(rest);
        if (!field.isEmpty())
            AddStr(field, false);
        if (rest == before) // never loop on a text the tokenizer cannot shorten
            break;
    }
}

std::shared_ptr<clsStringList> clsStringList::Copy() const
{
    auto copy = std::make_shared<clsStringList>();
    copy->ListSeparator(ListSeparator());
    for (const ItemPtr& item : m_Items)
        copy->AddStrPtr(item->Copy());
    return copy;
}

bool clsStringList::IsDifferentFrom(const clsStringList& tStrList) const
{
    if (count() != tStrList.count())
        return true;
    for (qint32 i = 0; i < count(); ++i)
        if (m_Items[i]->IsDifferentFrom(*tStrList.m_Items[i]))
            return true;
    return false;
}

void clsStringList::AddStrPtr(ItemPtr item)
{
    m_Items.append(std::move(item));
}

QString clsStringList::GraphTitle_List(const QString& tIfMoreThanOneValue, const QString& tSeparator) const
{
    if (tIfMoreThanOneValue.isEmpty() || count() < 2)
        return GetStringList(true, tSeparator, QString());
    return tIfMoreThanOneValue;
}

QString clsStringList::GetStringList(bool tIncludeUnits, const QString& tSep, const QString& tPrefix) const
{
    QString separator = tSep;
    if (separator.isEmpty())
        separator = ListSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(", ");
    QString result;
    for (qint32 i = 0; i < count(); ++i) {
        const ItemPtr& item = m_Items[i];
        QString text = item->Value();
        const QString units = item->Units().trimmed();
        if (tIncludeUnits && !units.isEmpty())
            text = TitleWithUnits(item->Value(), units);
        if (text.isEmpty())
            continue;
        if (!result.isEmpty())
            result += separator;
        if (tPrefix == QLatin1String("COUNT"))
            result += QString::number(i + 1) + QStringLiteral(")  ");
        else
            result += tPrefix;
        result += text;
    }
    return result;
}

void clsStringList::GraphTitle_AddValue(const QString& tTitle, const QString& tUnits, qint32& rPosition)
{
    AddStr(tTitle.trimmed(), true, rPosition, false, 0, nullptr, QString());
    m_Items[rPosition]->Units(tUnits.trimmed());
}

bool clsStringList::MoveString(qint32 tIndex, qint32 tDirection_UpOrDown)
{
    if (tIndex < 0 || tIndex >= count())
        return false;
    switch (tDirection_UpOrDown) {
    case 0: m_Items.move(tIndex, 0); break;
    case 1: m_Items.move(tIndex, count() - 1); break;
    case 2:
        if (tIndex > 0)
            m_Items.move(tIndex, tIndex - 1);
        break;
    case 3:
        if (tIndex < count() - 1)
            m_Items.move(tIndex, tIndex + 1);
        break;
    default: return false;
    }
    return true;
}

void clsStringList::Sort(bool bySortStr, bool numeric)
{
    // A stable ascending order. Numbers compare as numbers only while every key
    // that remains is numeric; otherwise as texts without regard to case.
    QList<ItemPtr> remaining = m_Items;
    QList<ItemPtr> sorted;
    sorted.reserve(remaining.size());
    const auto keyOf = [bySortStr](const ItemPtr& item) { return bySortStr ? item->SortStr() : item->Value(); };
    while (!remaining.isEmpty()) {
        bool allNumeric = false;
        QList<float> numbers;
        if (numeric) {
            allNumeric = true;
            numbers.reserve(remaining.size());
            for (const ItemPtr& item : remaining) {
                float v = 0;
                if (!isNumericText(keyOf(item), v)) {
                    allNumeric = false;
                    break;
                }
                numbers.append(v);
            }
        }
        qsizetype candidate = 0;
        for (qsizetype i = 1; i < remaining.size(); ++i) {
            if (remaining[i] == remaining[candidate])
                continue;
            const bool smaller = allNumeric
                ? numbers[i] < numbers[candidate]
                : QString::localeAwareCompare(keyOf(remaining[i]).toLower(), keyOf(remaining[candidate]).toLower()) < 0;
            if (smaller)
                candidate = i;
        }
        sorted.append(remaining.takeAt(candidate));
    }
    m_Items = sorted;
}

void clsStringList::SortAlpa() { Sort(false, false); }
void clsStringList::SortNumeric() { Sort(false, true); }
void clsStringList::SortAlpa_SortStr() { Sort(true, false); }

void clsStringList::XML_Save_String_Units(pugi::xml_node tRootNode, const QString& tName) const
{
    XML_Save_String_Ex(tRootNode, tName, true, false, false, false);
}

void clsStringList::XML_Save_String_Ex(pugi::xml_node tRootNode, const QString& tName, bool tIncludeUnits,
                                       bool tIncludeValID, bool tIncludeStr1, bool tIncludeSelected) const
{
    pugi::xml_node element = XmlAddObjectElement(tRootNode, tName, QStringLiteral("StringList"));
    XmlAddAttribute(element, QStringLiteral("Count"), count());
    for (qint32 i = 0; i < count(); ++i) {
        const QString k = itemKey(i);
        const ItemPtr& item = m_Items[i];
        XmlAddAttribute(element, QStringLiteral("SL_String_") + k, item->Value());
        if (tIncludeUnits)
            XmlAddAttribute(element, QStringLiteral("SL_Units_") + k, item->Units());
        if (tIncludeValID)
            XmlAddAttribute(element, QStringLiteral("SL_ValID_") + k, item->ValID());
        if (tIncludeStr1)
            XmlAddAttribute(element, QStringLiteral("SL_Str1_") + k, item->Str1());
        if (tIncludeSelected)
            XmlAddAttribute(element, QStringLiteral("SL_Selected_") + k, item->Selected());
    }
}

bool clsStringList::XML_Load_String_Units(pugi::xml_node tOwnerNode, const QString& /*tName*/)
{
    qint32 itemCount = 0;
    if (!XmlGetAttributeValue(tOwnerNode, QStringLiteral("Count"), itemCount))
        return false;
    Clear();
    itemCount = std::min(itemCount, availableItems(tOwnerNode));
    for (qint32 i = 0; i < itemCount; ++i) {
        const QString k = itemKey(i);
        QString value, units;
        XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_String_") + k, value);
        XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_Units_") + k, units);
        qint32 position = 0;
        AddStr(value, true, position, false, 0, nullptr, units);
    }
    return true;
}

bool clsStringList::XML_Load_String_Ex(pugi::xml_node tOwnerNode, const QString& /*tName*/, bool tIncludeUnits,
                                       bool tIncludeValID, bool tIncludeStr1, bool tIncludeSelected)
{
    qint32 itemCount = 0;
    if (!XmlGetAttributeValue(tOwnerNode, QStringLiteral("Count"), itemCount))
        return false;
    Clear();
    itemCount = std::min(itemCount, availableItems(tOwnerNode));
    for (qint32 i = 0; i < itemCount; ++i) {
        const QString k = itemKey(i);
        // Each item starts from empty values: a missing attribute never takes the
        // previous item's value.
        QString value, units, str1;
        XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_String_") + k, value);
        qint32 valId = 0;
        bool selected = false;
        if (tIncludeUnits)
            XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_Units_") + k, units);
        if (tIncludeValID)
            XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_ValID_") + k, valId);
        if (tIncludeStr1)
            XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_Str1_") + k, str1);
        if (tIncludeSelected)
            XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_Selected_") + k, selected);
        qint32 position = 0;
        ItemPtr item;
        AddStr(value, true, position, false, 0, &item, QString());
        item->ValID(valId);
        item->Units(units);
        item->Str1(str1);
        item->Selected(selected);
    }
    return true;
}

} // namespace sorvala
