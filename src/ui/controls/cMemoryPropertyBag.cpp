/*
 * Keeps key and value pairs in a list that IndexOf searches from the front; reads, writes and
 * removals go through it, so a key occurs at most once.
 */
#include "controls/cMemoryPropertyBag.h"

qsizetype cMemoryPropertyBag::IndexOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant cMemoryPropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    const qsizetype i = IndexOf(key);
    return i < 0 ? defaultValue : m_entries[i].second;
}

void cMemoryPropertyBag::WriteProperty(const QString& key, const QVariant& value)
{
    const qsizetype i = IndexOf(key);
    // A known key keeps its place and first spelling: writing "WIDTH" after "Width" changes only
    // the value.
    if (i < 0)
        m_entries.append({key, value});
    else
        m_entries[i].second = value;
}

void cMemoryPropertyBag::Remove(const QString& key)
{
    const qsizetype i = IndexOf(key);
    if (i >= 0)
        m_entries.removeAt(i);
}

QStringList cMemoryPropertyBag::Keys() const
{
    QStringList keys;
    for (const auto& e : m_entries)
        keys << e.first;
    return keys;
}
