#pragma once

#include <QString>
#include <QVariant>

// The store that keeps a placed control's properties in the definition of the
// window holding it. A control restores each property by key with a default
// for an absent key, and saves every property on every save.
class cPropertyBag
{
public:
    virtual ~cPropertyBag() = default;

    // The value stored under key (keys ignore case), or defaultValue when there is none.
    virtual QVariant ReadProperty(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    virtual void WriteProperty(const QString& key, const QVariant& value) = 0;
};
