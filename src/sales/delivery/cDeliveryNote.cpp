#include "cDeliveryNote.h"

#include <algorithm>
#include <vector>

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

bool cDeliveryNote::Inserted(const DeliveryPosition& p, bool stored)
{
    const char16_t flag = FlagOf(p.flag);
    if (flag == u'D')
        return false;
    if (!stored)
        return true;
    return flag != 0 && !(flag == u'U' && p.stored);
}

namespace {

// A written position as the loading reads it back; the source columns an
// update leaves come from the stored row.
DeliveryPosition AsStored(const DeliveryPosition& p, const DeliveryPosition* before, qint32 stamp)
{
    DeliveryPosition s = p;
    s.flag.clear();
    s.stored = true;
    s.stamp = stamp;
    s.state = p.state.trimmed();
    s.rfTyp = p.rfTyp.trimmed();
    if (before) {
        s.rfTyp = before->rfTyp;
        s.rfDoc = before->rfDoc;
        s.posRf = before->posRf;
    }
    return s;
}

} // namespace

void cDeliveryNote::Accept(const DeliverySaved& saved)
{
    const bool stored = docid != 0;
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
    // The new rows take the numbers the store gave them.
    qsizetype k = 0;
    for (DeliveryPosition& p : positions)
        if (Inserted(p, stored) && k < saved.added.size()) {
            p.posid = saved.added[k++];
            counter = std::max(counter, p.posid);
        }
    // What this save stored becomes the image; rows it did not touch stay as loaded.
    if (!stored)
        loaded = DeliveryImage();
    loaded.known = true;
    loaded.header = saved.header;
    loaded.terms = saved.terms;
    loaded.stamp = saved.stamp;
    loaded.termsStamp = saved.termsStamp;
    // The image's rows by number: a stored row is found by halving, deleted
    // ones are dropped after the walk, new ones appended.
    const auto byNumber = [](const DeliveryPosition& a, const DeliveryPosition& b) { return a.posid < b.posid; };
    if (!std::is_sorted(loaded.positions.cbegin(), loaded.positions.cend(), byNumber))
        std::sort(loaded.positions.begin(), loaded.positions.end(), byNumber);
    const qsizetype known = loaded.positions.size();
    std::vector<bool> gone(size_t(known), false);
    auto at = [&](qint32 posid) -> qsizetype {
        const auto begin = loaded.positions.cbegin(), end = begin + known;
        const auto it = std::lower_bound(begin, end, posid,
                                         [](const DeliveryPosition& s, qint32 id) { return s.posid < id; });
        return it != end && it->posid == posid && !gone[size_t(it - begin)] ? it - begin : -1;
    };
    // A row another writer changed since the image was taken has a stamp the
    // image does not know: the next save that writes it compares it first.
    for (qint32 posid : saved.moved)
        if (const qsizetype i = at(posid); i >= 0)
            loaded.positions[i].stamp = -1;
    // One walk of the model: each row it wrote into the image, its flag cleared.
    bool deleted = false, appended = false;
    for (qsizetype n = 0; n < positions.size(); ++n) {
        const DeliveryPosition& p = std::as_const(positions)[n];
        const char16_t flag = FlagOf(p.flag);
        if (stored && flag == 0)
            continue;
        const qsizetype i = p.stored ? at(p.posid) : -1;
        const qint32 stamp = n < saved.stamps.size() ? saved.stamps[n] : -1;
        if (flag == u'D') {
            if (i >= 0)
                gone[size_t(i)] = true;
            deleted = true;
            continue;
        }
        if (i >= 0 && !Inserted(p, stored)) {
            loaded.positions[i] = AsStored(p, &loaded.positions[i], stamp);
        } else {
            loaded.positions.append(AsStored(p, nullptr, stamp));
            appended = true;
        }
        DeliveryPosition& kept = positions[n];
        kept.flag.clear();
        kept.stored = true;
    }
    if (std::find(gone.cbegin(), gone.cend(), true) != gone.cend()) {
        QList<DeliveryPosition> kept;
        kept.reserve(loaded.positions.size());
        for (qsizetype i = 0; i < loaded.positions.size(); ++i)
            if (i >= known || !gone[size_t(i)])
                kept.append(std::move(loaded.positions[i]));
        loaded.positions = std::move(kept);
    }
    if (appended && !std::is_sorted(loaded.positions.cbegin(), loaded.positions.cend(), byNumber))
        std::sort(loaded.positions.begin(), loaded.positions.end(), byNumber);
    for (int i = 0; i < roles.size() && i < saved.roleIds.size(); ++i)
        if (roles[i].flag != QLatin1String("D")) {
            roles[i].recid = saved.roleIds[i];
            roles[i].flag.clear();
        }
    roles.removeIf([](const DeliveryRole& r) { return r.flag == QLatin1String("D"); });
    if (deleted)
        positions.removeIf([](const DeliveryPosition& p) { return FlagOf(p.flag) == u'D'; });
    loaded.roles.clear();
    for (const DeliveryRole& r : roles) {
        DeliveryRole s;
        s.recid = r.recid;
        s.parid = r.parid;
        s.parcd = r.parcd.trimmed();
        loaded.roles << s;
    }
    loaded.counter = counter;
}

void cDeliveryNote::AcceptState(const QString& to, bool withPositions)
{
    header.state = to;
    loaded.header.state = to;
    // The action wrote the header (and the positions) itself: their stamps
    // are not known, so the next save compares them.
    loaded.stamp = -1;
    if (!withPositions)
        return;
    for (DeliveryPosition& p : positions)
        if (p.stored)
            p.state = to;
    for (DeliveryPosition& p : loaded.positions) {
        p.state = to;
        p.stamp = -1;
    }
}
