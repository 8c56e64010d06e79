/*
 * Keeps an ordered list of shared items looked up by their text without regard to case, and saves
 * or loads it as attributes of one XML element. Look-ups by text go through FindText, which scans
 * a short list with SameText and, for a list of kIndexedFrom items or more, builds m_FirstByKey on
 * first use. Appends through AppendItem keep that index current; removals, moves, sorts and Clear
 * drop it through IndexOutdated so the next look-up rebuilds it. Sort orders the items by key text
 * and optionally by number, with byNumber placing NaNs among the ordered numbers.
 */
#include "foundation/clsStringList.h"

#include "foundation/modGeneral.h"
#include "foundation/modTextOrder.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modXML.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace sorvala {

namespace {

// A short list is searched text by text; from this many items on, through the
// hashed index.
constexpr qint32 kIndexedFrom = 16;

bool isNumericText(const QLocale& locale, const QString& text, float& value)
{
    bool ok = false;
    // Surrounding blanks are ignored; whether group separators are accepted depends on the
    // locale's options, which Sort sets to reject them.
    value = locale.toFloat(text.trimmed(), &ok);
    return ok;
}

// Positions (ascending) put in order of their numbers, the first of equal ones
// first. A number that is no number (NaN) compares with nothing: it goes as
// soon as every position before it has gone, where taking the first smallest
// of what remains, again and again, puts it.
std::vector<qsizetype> byNumber(const std::vector<qsizetype>& positions, const std::vector<float>& numbers)
{
    std::vector<qsizetype> ordered;
    std::vector<qsizetype> unordered; // the NaNs, in their order
    for (const qsizetype p : positions)
        (std::isnan(numbers[size_t(p)]) ? unordered : ordered).push_back(p);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&numbers](qsizetype a, qsizetype b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
    if (unordered.empty())
        return ordered;
    // How many ordered positions must have gone before each NaN: the highest
    // rank among the positions before it.
    std::vector<qsizetype> rank(numbers.size(), 0);
    // rank gives each ordered position its 1-based place in the numeric order; NaN positions keep
    // 0.
    for (size_t r = 0; r < ordered.size(); ++r)
        rank[size_t(ordered[r])] = qsizetype(r) + 1;
    std::vector<qsizetype> goesAfter;
    goesAfter.reserve(unordered.size());
    qsizetype highest = 0;
    size_t nan = 0;
    // Walking the positions in their original order, each NaN records the highest rank seen so
    // far. For numbers 3, NaN, 1, 2 at positions 0 to 3 the ordered run is 2, 3, 0 with ranks 1,
    // 2, 3, so the NaN at 1 records 3.
    for (const qsizetype p : positions) {
        if (nan < unordered.size() && unordered[nan] == p) {
            goesAfter.push_back(highest);
            ++nan;
        } else {
            highest = std::max(highest, rank[size_t(p)]);
        }
    }
    std::vector<qsizetype> result;
    result.reserve(positions.size());
    nan = 0;
    // Each NaN is emitted just before ordered place r once r equals its recorded rank, and r runs
    // one past the end so NaNs of the highest rank come last; the example gives 2, 3, 0, 1.
    for (size_t r = 0; r <= ordered.size(); ++r) {
        while (nan < unordered.size() && goesAfter[nan] == qsizetype(r))
            result.push_back(unordered[nan++]);
        if (r < ordered.size())
            result.push_back(ordered[r]);
    }
    return result;
}

// A damaged element may announce more items than it can hold: every item has at
// least its text attribute, so the attributes bound the count.
qint32 availableItems(pugi::xml_node element)
{
    qint32 n = 0;
    // The Count attribute is among those counted, so the bound is loose by one.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        ++n;
    return n;
}

QString itemKey(qint32 index)
{
    // Six digits padded with zeros: index 7 gives 000007, read and written as attributes such as
    // SL_String_000007.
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
    // A negative index also gives an empty text.
    return index >= 0 && index < count() ? m_Items[index]->Value() : QString();
}

std::shared_ptr<clsStringList> clsStringList::ValStrList(qint32 index) const
{
    // Unlike ValStr there is no range check here; the index must name an existing item.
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

qint32 clsStringList::FindText(const QString& text, QString* madeKey) const
{
    // The index is built lazily: only once a list of at least kIndexedFrom items is searched.
    // Below that the linear scan needs no key.
    if (!m_FirstByKey) {
        if (count() < kIndexedFrom) {
            for (qint32 i = 0; i < count(); ++i) {
                if (SameText(m_Items[i]->Value(), text))
                    return i;
            }
            return -1;
        }
        // Built from the end, so that the first of equal texts stands.
        QHash<QString, qint32> firstByKey;
        firstByKey.reserve(count());
        // Walking downwards lets a lower index overwrite a higher one of the same key, so items 3
        // and 7 sharing a key leave 3.
        for (qint32 i = count() - 1; i >= 0; --i)
            firstByKey.insert(CaseBlindKey(m_Items[i]->Value()), i);
        // The member is mutable, so a const look-up can cache the index.
        m_FirstByKey = std::move(firstByKey);
    }
    QString key = CaseBlindKey(text);
    const auto found = m_FirstByKey->constFind(key);
    const qint32 index = found == m_FirstByKey->cend() ? -1 : found.value();
    // The key is handed back only on the indexed path; after a linear scan madeKey is left as it
    // was.
    if (madeKey)
        *madeKey = std::move(key);
    return index;
}

void clsStringList::AppendItem(ItemPtr item, const QString* madeKey)
{
    m_Items.append(std::move(item));
    if (!m_FirstByKey)
        return;
    const QString key = madeKey ? *madeKey : CaseBlindKey(m_Items.last()->Value());
    // An earlier item with the same key keeps its entry, so the index still points at the first of
    // equal texts.
    if (!m_FirstByKey->contains(key))
        m_FirstByKey->insert(key, count() - 1);
}

void clsStringList::Clear()
{
    m_Items.clear();
    IndexOutdated();
}

bool clsStringList::GetStrListItem(const QString& tStr, ItemPtr& rStringListItem) const
{
    const qint32 index = FindText(tStr);
    if (index >= 0) {
        rStringListItem = m_Items[index];
        return true;
    }
    // The out pointer is emptied on a miss so it never holds an item from an earlier call.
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
    const qint32 index = FindText(tStr);
    if (index >= 0) {
        rStrListItem = m_Items[index];
        return index;
    }
    if (tAddIfNotThere) {
        qint32 position = -1;
        // AddStr searches again and, since the first search missed, appends; the new item's place
        // comes back in position.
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
    QString key; // made by the look-up when it uses the index
    // Without tOnlyIfNotThere a text already present is appended again as a separate item, not
    // counted.
    if (tOnlyIfNotThere) {
        found = FindText(tStr, &key);
        if (found >= 0)
            item = m_Items[found];
    }
    const bool isNew = found < 0;
    if (isNew) {
        item = std::make_shared<clsStringListItem>();
        item->Value(tStr);
        item->count(1);
        item->ValID(tValID);
        item->Units(tUnits);
        // The key made by FindText is reused only when the index exists; without one AppendItem
        // has nothing to update.
        AppendItem(item, tOnlyIfNotThere && m_FirstByKey ? &key : nullptr);
        rPosition = count() - 1;
    } else {
        rPosition = found;
        // A repeat raises the existing item's count; the ValID and units passed in are not applied
        // to it, but Selected below is still overwritten.
        item->count(item->count() + 1);
    }
    item->Selected(tSelected);
    if (rStrListItem)
        *rStrListItem = item;
    return isNew;
}

bool clsStringList::RemoveStr(const QString& tStr)
{
    const qint32 index = FindText(tStr);
    if (index < 0)
        return false;
    // Only the first item of the text goes; later items with the same text remain.
    m_Items.removeAt(index);
    IndexOutdated();
    return true;
}

qint32 clsStringList::RemoveIndex(qint32 index)
{
    if (index >= 0 && index < count()) {
        m_Items.removeAt(index);
        IndexOutdated();
    }
    // An out-of-range index changes nothing; the remaining count is returned either way.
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
        // Empty fields are skipped, and repeated fields become separate items since AddStr is not
        // asked to merge them.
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
    // Lists of equal length are compared position by position, so the same items in another order
    // differ.
    for (qint32 i = 0; i < count(); ++i)
        if (m_Items[i]->IsDifferentFrom(*tStrList.m_Items[i]))
            return true;
    return false;
}

void clsStringList::AddStrPtr(ItemPtr item)
{
    AppendItem(std::move(item));
}

QString clsStringList::GraphTitle_List(const QString& tIfMoreThanOneValue, const QString& tSeparator) const
{
    // The fixed text replaces the list only when it is given and at least two items exist.
    if (tIfMoreThanOneValue.isEmpty() || count() < 2)
        return GetStringList(true, tSeparator, QString());
    return tIfMoreThanOneValue;
}

QString clsStringList::GetStringList(bool tIncludeUnits, const QString& tSep, const QString& tPrefix) const
{
    QString separator = tSep;
    // The separator falls back to the list's own, then to a comma and blank.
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
        // Items with no text are left out, separator included.
        if (text.isEmpty())
            continue;
        if (!result.isEmpty())
            result += separator;
        // COUNT numbers items by list position, so a skipped empty item leaves a gap: texts a,
        // empty, b give 1)  a, 3)  b.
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
    // The units are set even when the title was already present, replacing its earlier ones;
    // rPosition points at that item either way.
    m_Items[rPosition]->Units(tUnits.trimmed());
}

bool clsStringList::MoveString(qint32 tIndex, qint32 tDirection_UpOrDown)
{
    if (tIndex < 0 || tIndex >= count())
        return false;
    switch (tDirection_UpOrDown) {
    // QList::move shifts the items in between: moving index 3 to 0 puts the old items 0 to 2 at 1
    // to 3.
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
    // Any other direction changes nothing and keeps the index.
    default: return false;
    }
    IndexOutdated();
    return true;
}

void clsStringList::Sort(bool bySortStr, bool numeric)
{
    // Each key is read, made into a listing key and parsed as a number once.
    const qsizetype n = m_Items.size();
    if (n < 2)
        return;
    // The key the sort runs on: SortStr when bySortStr, otherwise the item's own text.
    const auto keyOf = [this, bySortStr](qsizetype i) -> const QString& {
        return bySortStr ? m_Items[i]->SortStr() : m_Items[i]->Value();
    };
    // listed starts as positions 0 to n−1 and SortForListing rearranges it into the text order of
    // their keys.
    QList<qsizetype> listed(n);
    std::iota(listed.begin(), listed.end(), qsizetype(0));
    SortForListing(listed, keyOf);

    // The numeric sort takes the items in the text order as long as a key that
    // is no number remains, then what remains (all numbers) by number in the
    // order the items had.
    qsizetype textsEnd = n;
    std::vector<qsizetype> numbersLeft;
    std::vector<float> numbers;
    if (numeric) {
        QLocale locale;
        // The default locale parses the keys; with group separators rejected, a key containing one
        // counts as no number.
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        numbers.resize(size_t(n));
        std::vector<bool> isNumber(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            isNumber[size_t(i)] = isNumericText(locale, keyOf(i), numbers[size_t(i)]);
        textsEnd = 0;
        // textsEnd ends one past the last non-number in text order. For keys listed as a, 10, b,
        // 2, 3 it ends after b, so 10 stays among the texts and only 2 and 3 are ordered by
        // number.
        for (qsizetype p = 0; p < n; ++p) {
            if (!isNumber[size_t(listed[p])])
                textsEnd = p + 1;
        }
        numbersLeft.assign(listed.cbegin() + textsEnd, listed.cend());
        // Putting the remaining positions back in item order first lets byNumber keep equal
        // numbers, and place NaNs, by the order the items had.
        std::sort(numbersLeft.begin(), numbersLeft.end());
        numbersLeft = byNumber(numbersLeft, numbers);
    }

    QList<ItemPtr> sorted;
    sorted.reserve(n);
    // The new list holds the same shared pointers; the items themselves are not copied.
    for (qsizetype p = 0; p < textsEnd; ++p)
        sorted.append(m_Items[listed[p]]);
    for (const qsizetype i : numbersLeft)
        sorted.append(m_Items[i]);
    m_Items = std::move(sorted);
    // Every position may have changed, so the index is dropped.
    IndexOutdated();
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
    // Items are written as numbered attributes of one element; the Count attribute tells a load
    // how many to read.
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
    // The element itself comes in as tOwnerNode; tName is not used to find it.
    qint32 itemCount = 0;
    // Without a Count attribute nothing is read and the current items are kept.
    if (!XmlGetAttributeValue(tOwnerNode, QStringLiteral("Count"), itemCount))
        return false;
    Clear();
    // A Count larger than the element can hold is capped; a negative one reads nothing.
    itemCount = std::min(itemCount, availableItems(tOwnerNode));
    for (qint32 i = 0; i < itemCount; ++i) {
        const QString k = itemKey(i);
        QString value, units;
        XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_String_") + k, value);
        XmlGetAttributeValue(tOwnerNode, QStringLiteral("SL_Units_") + k, units);
        qint32 position = 0;
        // Texts are merged without regard to case, so a saved list with repeated texts loads
        // shorter, its repeats counted on the first item.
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
        // When the text repeats, AddStr hands back the existing item, so the fields set below
        // overwrite that item's earlier values.
        AddStr(value, true, position, false, 0, &item, QString());
        item->ValID(valId);
        item->Units(units);
        item->Str1(str1);
        item->Selected(selected);
    }
    return true;
}

} // namespace sorvala
