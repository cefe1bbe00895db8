#pragma once

#include "PagolyExport.h"
#include "model/zEnums.h"

#include <QString>

// Anything a collection of the library can hold.
class PAGOLY_EXPORT zcObject
{
public:
    virtual ~zcObject();
};

// What every item kind of a document shares; each kind declares these members
// again in its own slot order.
class PAGOLY_EXPORT zcDocItem : public zcObject
{
public:
    virtual zeDocumentObjectTypeEnum ItemType() const = 0;
    virtual QString Key() const = 0;
    virtual bool KeepWithNext() const = 0;
    virtual zeTextNewPageEnum NewPage() const = 0;
    virtual bool VAlignNextItem() const = 0;
    virtual bool ItemChanged() const = 0;

    // Library-internal: the document sets the key once when it creates the item.
    virtual void SetKey(const QString& key) = 0;
};
