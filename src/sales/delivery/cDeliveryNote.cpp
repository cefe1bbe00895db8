#include "cDeliveryNote.h"

#include <algorithm>

int cDeliveryNote::AddPosition(DeliveryPosition p)
{
    p.flag = QStringLiteral("I");
    p.stored = false;
    p.posid = ++counter;
    positions.append(std::move(p));
    return int(positions.size()) - 1;
}

void cDeliveryNote::ChangePosition(int i, const DeliveryPosition& entries)
{
    DeliveryPosition& p = positions[i];
    p.matId = entries.matId;
    p.text = entries.text;
    p.qty = entries.qty;
    p.unit = entries.unit;
    p.note = entries.note;
    p.printText = entries.printText;
    p.serials = entries.serials;
    p.state = QStringLiteral("OP");
    if (p.flag != QLatin1String("I"))
        p.flag = QStringLiteral("U");
}

void cDeliveryNote::DeletePosition(int i, bool newNote)
{
    if (newNote)
        positions.removeAt(i);
    else
        positions[i].flag = QStringLiteral("D");
}

void cDeliveryNote::DeleteRole(int i, bool newNote)
{
    if (newNote)
        roles.removeAt(i);
    else
        roles[i].flag = QStringLiteral("D");
}

void cDeliveryNote::CountLoaded()
{
    counter = qint32(positions.size());
    for (const DeliveryPosition& p : positions)
        counter = std::max(counter, p.posid);
}

int cDeliveryNote::ShownPositions() const
{
    return int(std::count_if(positions.cbegin(), positions.cend(),
                             [](const DeliveryPosition& p) { return p.flag != QLatin1String("D"); }));
}

void cDeliveryNote::Accept(const DeliverySaved& saved)
{
    docid = saved.docid;
    if (saved.number > 0) {
        header.year = saved.year;
        header.number = saved.number;
    }
    if (saved.transportNumber > 0) {
        terms.year = saved.transportYear;
        terms.number = saved.transportNumber;
        terms.dtdel = saved.dtdel;
    }
    for (int i = 0; i < roles.size() && i < saved.roleIds.size(); ++i)
        if (roles[i].flag != QLatin1String("D")) {
            roles[i].recid = saved.roleIds[i];
            roles[i].flag.clear();
        }
    roles.removeIf([](const DeliveryRole& r) { return r.flag == QLatin1String("D"); });
    positions.removeIf([](const DeliveryPosition& p) { return p.flag == QLatin1String("D"); });
    for (DeliveryPosition& p : positions) {
        p.flag.clear();
        p.stored = true;
    }
}
