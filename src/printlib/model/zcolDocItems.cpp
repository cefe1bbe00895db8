/*
 * Keeps document items in a vector by 1-based position, beside a second vector of keys sorted
 * without regard to case that maps each key to its position. Add and Remove shift everything that
 * stores a position: the key entries, the three recent markers and the last-lookup cache. Those
 * have to move together, or lookups would return the wrong item. Each change also raises the
 * generation number, by which holders of earlier results can tell that they are stale.
 */
#include "model/zcolDocItems.h"

#include "PagolyError.h"
#include "model/modDeclare.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"

#include <algorithm>

zcObject::~zcObject() = default;

namespace {

constexpr size_t GrowStep = 1000;

int CompareKeys(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

zcolDocItems::zcolDocItems() = default;
zcolDocItems::~zcolDocItems() = default;

void zcolDocItems::Reserve()
{
    // At least a step of 1000 and never less than the size again, so long documents grow in linear time.
    if (m_items.size() == m_items.capacity())
        m_items.reserve(std::max(m_items.capacity() + GrowStep, 2 * m_items.capacity()));
}

qint32 zcolDocItems::Position(const QVariant& vIndexKey) const
{
    // A missing or null argument gives 0, which Item and Remove reject as not found.
    if (!vIndexKey.isValid() || vIndexKey.isNull())
        return 0;
    // A numeric key is thus out of reach here: "12" means position 12, not the item with that key.
    if (modDeclare::IsNumeric(vIndexKey))
        return modDeclare::RoundToLong(modDeclare::ToNumber(vIndexKey));
    return FindKey(vIndexKey.toString());
}

size_t zcolDocItems::LowerBound(const QString& sKey) const
{
    size_t lo = 0;
    size_t hi = m_keys.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (CompareKeys(m_keys[mid].key, sKey) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

qint32 zcolDocItems::FindKey(const QString& sKey) const
{
    if (m_keys.empty() || sKey.isEmpty())
        return 0;
    // The shortcut compares with case, so the same key in other case takes the search and then
    // replaces the remembered one. Misses are not remembered, so a key added later is found.
    if (m_lastPosition > 0 && sKey == m_lastKey)
        return m_lastPosition;
    const size_t i = LowerBound(sKey);
    if (i >= m_keys.size() || CompareKeys(m_keys[i].key, sKey) != 0)
        return 0;
    m_lastKey = sKey;
    m_lastPosition = m_keys[i].position;
    return m_lastPosition;
}

void zcolDocItems::InsertKey(const QString& sKey, qint32 position)
{
    if (m_keys.size() == m_keys.capacity())
        m_keys.reserve(std::max(m_keys.capacity() + GrowStep, 2 * m_keys.capacity()));
    // After the last key (the common case: keys added in order), else at its sorted place.
    if (m_keys.empty() || CompareKeys(sKey, m_keys.back().key) >= 0) {
        m_keys.push_back({sKey, position});
        return;
    }
    m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(LowerBound(sKey)), KeyEntry{sKey, position});
}

void zcolDocItems::Add(std::shared_ptr<zcObject> oItem, const QString& sKey, const QVariant& BeforeObject,
                       const QVariant& AfterObject)
{
    Reserve();
    const qint32 newCount = Count() + 1;
    qint32 p = newCount;
    // With 5 items, before 2 gives place 2 and after 2 gives place 3. A key not found yields 6,
    // the end.
    auto placeOf = [this, newCount](const QVariant& v, qint32 add) {
        if (modDeclare::IsNumeric(v))
            return modDeclare::RoundToLong(modDeclare::ToNumber(v)) + add;
        const qint32 found = FindKey(v.toString());
        return found > 0 ? found + add : newCount;
    };
    if (BeforeObject.isValid() && !BeforeObject.isNull())
        p = placeOf(BeforeObject, 0);
    else if (AfterObject.isValid() && !AfterObject.isNull())
        p = placeOf(AfterObject, 1);
    if (p < 1 || p > newCount)
        p = newCount;

    // Inserting at 2 turns position 2 into 3 and leaves 1 alone. This runs before InsertKey, or
    // the new key's own position would be shifted too.
    if (p < newCount) {
        for (KeyEntry& k : m_keys)
            if (k.position >= p)
                ++k.position;
        for (qint32* marker : {&m_recentText, &m_recentFormat, &m_recentImage})
            if (*marker >= p)
                ++*marker;
        if (m_lastPosition >= p)
            ++m_lastPosition;
    }
    if (dynamic_cast<zcTextBlock*>(oItem.get()))
        m_recentText = p;
    else if (dynamic_cast<zcFormatBlock*>(oItem.get()))
        m_recentFormat = p;
    else if (dynamic_cast<zcImage*>(oItem.get()))
        m_recentImage = p;

    m_items.insert(m_items.begin() + (p - 1), Entry{std::move(oItem), sKey});
    ++m_generation;
    if (!sKey.isEmpty())
        InsertKey(sKey, p);
}

std::shared_ptr<zcObject> zcolDocItems::Item(const QVariant& vIndexKey) const
{
    const qint32 p = Position(vIndexKey);
    if (p < 1 || p > Count())
        throw PagolyErrors::NotFound();
    return m_items[static_cast<size_t>(p - 1)].object;
}

std::shared_ptr<zcTextBlock> zcolDocItems::RecentText() const
{
    // 0 means none was added yet, or the latest was removed.
    if (m_recentText < 1)
        throw PagolyErrors::NoRecent();
    return std::dynamic_pointer_cast<zcTextBlock>(m_items[static_cast<size_t>(m_recentText - 1)].object);
}

std::shared_ptr<zcFormatBlock> zcolDocItems::RecentFormat() const
{
    if (m_recentFormat < 1)
        throw PagolyErrors::NoRecent();
    return std::dynamic_pointer_cast<zcFormatBlock>(m_items[static_cast<size_t>(m_recentFormat - 1)].object);
}

std::shared_ptr<zcImage> zcolDocItems::RecentImage() const
{
    if (m_recentImage < 1)
        throw PagolyErrors::NoRecent();
    return std::dynamic_pointer_cast<zcImage>(m_items[static_cast<size_t>(m_recentImage - 1)].object);
}

void zcolDocItems::Remove(const QVariant& vIndexKey)
{
    const qint32 p = Position(vIndexKey);
    if (p < 1 || p > Count())
        throw PagolyErrors::NotFound();
    if (!m_items[static_cast<size_t>(p - 1)].key.isEmpty()) {
        // Searched by position, not key, since equal keys may stand side by side.
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i].position == p) {
                m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    for (KeyEntry& k : m_keys)
        if (k.position >= p)
            --k.position;
    // Removing 3 turns a marker of 4 into 3 and a marker of 3 into 0; no older item of that kind
    // takes its place.
    for (qint32* marker : {&m_recentText, &m_recentFormat, &m_recentImage}) {
        if (*marker == p)
            *marker = 0;
        else if (*marker > p)
            --*marker;
    }
    // 0 switches the shortcut in FindKey off.
    if (m_lastPosition == p)
        m_lastPosition = 0;
    else if (m_lastPosition > p)
        --m_lastPosition;
    m_items.erase(m_items.begin() + (p - 1));
    ++m_generation;
}

void zcolDocItems::Clear()
{
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<Entry>().swap(m_items);
    std::vector<KeyEntry>().swap(m_keys);
    m_recentText = m_recentFormat = m_recentImage = 0;
    m_lastKey.clear();
    m_lastPosition = 0;
    // The count goes on rather than restarting, so results kept from before the clearing do not
    // match.
    ++m_generation;
}

bool zcolDocItems::KeyExists(const QString& sKey) const
{
    return FindKey(sKey) > 0;
}
