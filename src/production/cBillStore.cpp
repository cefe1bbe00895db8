#include "cBillStore.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "Variant.h"
#include "cBillService.h"
#include "clsDB.h"
#include "flow/cSalesUnit.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace {

const QString kSource = QStringLiteral("cBillStore");

QVariant Nullable(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }
// A component's key: the codes compare as the database compares them.
QString Key(const QString& code) { return code.trimmed().toUpper(); }
bool Is(const cBillStore::Line& l, const char* flag) { return l.state == QLatin1String(flag); }

bool SameHeader(const cBillStore::Header& a, const cBillStore::Header& b)
{
    return a.dbQty == b.dbQty && a.umQty == b.umQty && a.hText == b.hText && a.eText == b.eText;
}

} // namespace

cBillStore::cBillStore(clsDB& db)
    : m_db(db)
{
}

bool cBillStore::SameStored(const Line& a, const Line& b)
{
    return a.posNr == b.posNr && a.seqNr == b.seqNr && a.maQty == b.maQty && a.umQty == b.umQty
        && a.pText == b.pText && a.matEs == b.matEs;
}

void cBillStore::Save(const Header& header, const Loaded* loaded, const std::vector<Line>& lines)
{
    // A position added (or, in a new bill, any written) may close a cycle:
    // the cycle guard first, then the bill's own rows.
    const bool adds = std::any_of(lines.begin(), lines.end(),
                                  [&](const Line& l) { return Is(l, "I") || (!loaded && Is(l, "U")); });
    RetryingUnit::Run(m_db, [&] {
        if (adds)
            cBillService::LockCycles(m_db, header.type);
        if (loaded)
            Guard(header, *loaded, lines);
        m_inHeader = true;
        WriteHeader(header, loaded);
        m_inHeader = false;
        if (AfterHeader)
            AfterHeader();
        WriteLines(header, loaded, lines);
        cBillService::CheckPair(m_db, header.matId, QString(), header.type);
    });
}

void cBillStore::Guard(const Header& h, const Loaded& loaded, const std::vector<Line>& lines)
{
    const QString lock = SalesUnit::LockingRead(m_db);
    // The header first: saves of one bill queue on it.
    std::optional<Header> stored;
    m_db.ReadForward(QStringLiteral("SELECT DBQTY, UMQTY, HTEXT, ETEXT FROM MDISB1 WHERE MATID = ? AND TDBID = ?") + lock,
                     {h.matId, h.type}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                         stored = Header{h.matId, h.type, StockValues::ToQty(r[0]), Text(r[1]), Text(r[2]), Text(r[3])};
                     });
    if (!stored || !SameHeader(*stored, loaded.header))
        DataError::ThrowChangedElsewhere(kSource);

    QHash<QString, const Line*> before;
    for (const Line& l : loaded.rows)
        before.insert(Key(l.matSe), &l);
    // Every component the save writes or deletes, and the position numbers it writes.
    QStringList keys;
    QSet<QString> touched;
    QHash<QString, QString> numbers; // trimmed number -> the component writing it
    for (const Line& l : lines) {
        const QString k = Key(l.matSe);
        if (Is(l, "U") || Is(l, "I") || (Is(l, "D") && before.contains(k))) {
            if (!touched.contains(k)) {
                touched.insert(k);
                keys << l.matSe.trimmed();
            }
        }
        if ((Is(l, "U") || Is(l, "I")) && h.type == QLatin1String("DB") && !l.posNr.trimmed().isEmpty())
            numbers.insert(l.posNr.trimmed(), k);
    }
    auto row = [](const std::vector<QVariant>& r) {
        Line l;
        l.matSe = Text(r[0]);
        l.posNr = Text(r[1]);
        l.seqNr = HasValue(r[2]) ? r[2].toInt() : 1;
        if (HasValue(r[3]))
            l.maQty = StockValues::ToQty(r[3]);
        l.umQty = Text(r[4]);
        l.pText = Text(r[5]);
        l.matEs = Text(r[6]);
        return l;
    };
    const QString columns = QStringLiteral("SELECT MATSE, POSNR, SEQNR, MAQTY, UMQTY, PTEXT, MATES FROM MDISB2 "
                                           "WHERE MATID = ? AND TDBID = ? AND ");
    // A number written here held meanwhile by another component the save does not touch.
    auto heldElsewhere = [&](const Line& held) {
        const QString k = Key(held.matSe);
        const QString number = held.posNr.trimmed();
        if (!numbers.contains(number) || touched.contains(k))
            return;
        const Line* was = before.value(k);
        if (!was || was->posNr.trimmed() != number)
            DataError::ThrowChangedElsewhere(kSource);
    };
    QHash<QString, Line> now;
    // A save that touches most of the bill reads all its rows once, locked,
    // and compares both in memory; a few rows are read by their keys.
    const bool whole = 2 * keys.size() >= qsizetype(loaded.rows.size());
    if (whole) {
        m_db.ReadForward(QStringLiteral("SELECT MATSE, POSNR, SEQNR, MAQTY, UMQTY, PTEXT, MATES FROM MDISB2 "
                                        "WHERE MATID = ? AND TDBID = ?")
                             + lock,
                         {h.matId, h.type}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                             Line l = row(r);
                             const QString k = Key(l.matSe);
                             if (!numbers.isEmpty())
                                 heldElsewhere(l);
                             if (touched.contains(k))
                                 now.insert(k, std::move(l));
                         });
    } else {
        InChunks::ForEach(keys, {h.matId, h.type}, [&](const QString& marks, const QVariantList& params) {
            m_db.ReadForward(columns + QStringLiteral("MATSE IN (") + marks + u')' + lock, params,
                             [](const std::vector<ReadColumn>&) {},
                             [&](std::vector<QVariant>& r) { now.insert(Key(Text(r[0])), row(r)); });
        });
    }
    // Stored as the window read it: both absent (a component added here), or both present and alike.
    for (const QString& code : keys) {
        const QString k = Key(code);
        const Line* was = before.value(k);
        const auto is = now.constFind(k);
        if (bool(was) != (is != now.cend()) || (was && !SameStored(*was, *is)))
            DataError::ThrowChangedElsewhere(kSource);
    }
    if (whole || numbers.isEmpty())
        return;
    InChunks::ForEach(numbers.keys(), {h.matId, h.type}, [&](const QString& marks, const QVariantList& params) {
        m_db.ReadForward(columns + QStringLiteral("POSNR IN (") + marks + u')' + lock, params,
                         [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) { heldElsewhere(row(r)); });
    });
}

void cBillStore::WriteHeader(const Header& h, const Loaded* loaded)
{
    if (!loaded) {
        // The key refuses a bill another workstation created meanwhile, before any position is written.
        m_db.Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT, ETEXT) VALUES (?, ?, ?, ?, ?, ?)"),
                  {h.matId, h.type, QVariant::fromValue(h.dbQty), Nullable(h.umQty), Nullable(h.hText),
                   Nullable(h.eText)});
        return;
    }
    const Header& was = loaded->header;
    QStringList sets;
    QVariantList params;
    auto changed = [&](const char* column, const QVariant& value, bool differs) {
        if (differs) {
            sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
            params << value;
        }
    };
    changed("DBQTY", QVariant::fromValue(h.dbQty), was.dbQty != h.dbQty);
    changed("UMQTY", Nullable(h.umQty), was.umQty != h.umQty);
    changed("HTEXT", Nullable(h.hText), was.hText != h.hText);
    changed("ETEXT", Nullable(h.eText), was.eText != h.eText);
    if (sets.isEmpty())
        return;
    params << h.matId << h.type;
    m_db.Exec(QStringLiteral("UPDATE MDISB1 SET ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" WHERE MATID = ? AND TDBID = ?"),
              params);
}

void cBillStore::WriteLines(const Header& h, const Loaded* loaded, const std::vector<Line>& lines)
{
    QSet<QString> stored;
    if (loaded)
        for (const Line& l : loaded->rows)
            stored.insert(Key(l.matSe));
    const QString upsert = m_db.Dialect().Upsert(
        QStringLiteral("MDISB2"),
        {QStringLiteral("MATID"), QStringLiteral("TDBID"), QStringLiteral("MATSE"), QStringLiteral("POSNR"),
         QStringLiteral("SEQNR"), QStringLiteral("MAQTY"), QStringLiteral("UMQTY"), QStringLiteral("PTEXT"),
         QStringLiteral("MATES")},
        {QStringLiteral("MATID"), QStringLiteral("TDBID"), QStringLiteral("MATSE")});
    auto write = [&](const Line& l) {
        m_db.Exec(upsert, {h.matId, h.type, l.matSe, Nullable(l.posNr), l.seqNr,
                           l.maQty ? QVariant::fromValue(*l.maQty) : QVariant(), Nullable(l.umQty), Nullable(l.pText),
                           Nullable(l.matEs)});
    };
    // The passes in their order: changed, deleted, added.
    for (const Line& l : lines)
        if (Is(l, "U"))
            write(l);
    for (const Line& l : lines)
        if (Is(l, "D") && stored.contains(Key(l.matSe)))
            m_db.Exec(QStringLiteral("DELETE FROM MDISB2 WHERE MATID = ? AND TDBID = ? AND MATSE = ?"),
                      {h.matId, h.type, l.matSe});
    for (const Line& l : lines)
        if (Is(l, "I"))
            write(l);
}
