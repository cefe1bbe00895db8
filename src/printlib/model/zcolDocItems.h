#pragma once

#include "PagolyExport.h"
#include "model/zcObject.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class zcTextBlock;
class zcFormatBlock;
class zcImage;

// The keyed, ordered collection in which a document keeps its items: entries
// at positions 1 to Count, keys found by binary search without regard to case,
// and the positions of the most recently added text block, format block and image.
// A position-or-key argument reads as a position when it reads as a number.
class PAGOLY_EXPORT zcolDocItems
{
public:
    zcolDocItems();
    ~zcolDocItems();
    zcolDocItems(const zcolDocItems&) = delete;
    zcolDocItems& operator=(const zcolDocItems&) = delete;

    void Add(std::shared_ptr<zcObject> oItem, const QString& sKey = QString(), const QVariant& BeforeObject = QVariant(),
             const QVariant& AfterObject = QVariant());
    std::shared_ptr<zcObject> Item(const QVariant& vIndexKey) const;
    std::shared_ptr<zcTextBlock> RecentText() const;
    std::shared_ptr<zcFormatBlock> RecentFormat() const;
    std::shared_ptr<zcImage> RecentImage() const;
    void Remove(const QVariant& vIndexKey);
    void Clear();
    qint32 Count() const { return static_cast<qint32>(m_items.size()); }
    bool KeyExists(const QString& sKey) const;

    // Typed lookup: nullptr when the entry is of another kind.
    template <class T>
    std::shared_ptr<T> ItemAs(const QVariant& vIndexKey) const
    {
        return std::dynamic_pointer_cast<T>(Item(vIndexKey));
    }

    // Library-internal: the entry at a position (1 to Count) without checks or copies.
    zcObject* At(qint32 position) const { return m_items[static_cast<size_t>(position - 1)].object.get(); }
    const QString& KeyAt(qint32 position) const { return m_items[static_cast<size_t>(position - 1)].key; }
    // The position bearing a key, 0 when none.
    qint32 FindKey(const QString& sKey) const;
    // Changes with every addition, removal and clearing.
    quint64 Generation() const { return m_generation; }

private:
    struct Entry {
        std::shared_ptr<zcObject> object;
        QString key;
    };
    struct KeyEntry {
        QString key;
        qint32 position;
    };

    qint32 Position(const QVariant& vIndexKey) const;
    // Index into m_keys of the first entry whose key is not less than sKey.
    size_t LowerBound(const QString& sKey) const;
    void InsertKey(const QString& sKey, qint32 position);
    void Reserve();

    std::vector<Entry> m_items;
    std::vector<KeyEntry> m_keys;
    qint32 m_recentText = 0;
    qint32 m_recentFormat = 0;
    qint32 m_recentImage = 0;
    // The last key found and where: a repeated lookup is answered at once.
    mutable QString m_lastKey;
    mutable qint32 m_lastPosition = 0;
    quint64 m_generation = 0;
};
