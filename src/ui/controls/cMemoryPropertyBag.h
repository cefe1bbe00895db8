#pragma once

#include "controls/cPropertyBag.h"

#include <QList>
#include <QPair>
#include <QStringList>

// A window definition's property store held in memory: keys in the order they
// were first written, matched without regard to case.
class cMemoryPropertyBag : public cPropertyBag
{
public:
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void WriteProperty(const QString& key, const QVariant& value) override;

    bool Contains(const QString& key) const { return IndexOf(key) >= 0; }
    void Remove(const QString& key);
    QStringList Keys() const;
    void Clear() { m_entries.clear(); }

private:
    qsizetype IndexOf(const QString& key) const;

    QList<QPair<QString, QVariant>> m_entries;
};
