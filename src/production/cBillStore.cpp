#include "cBillStore.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "ValueBounds.h"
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

// The stored values of a row, in RowOf's order.
const QString& Columns()
{
    static const QString columns =
        QStringLiteral("SELECT MATSE, POSNR, SEQNR, MAQTY, UMQTY, PTEXT, MATES FROM MDISB2 ");
    return columns;
}

cBillStore::Line RowOf(const std::vector<QVariant>& r)
{
    cBillStore::Line l;
    l.matSe = Text(r[0]);
    l.posNr = Text(r[1]);
    l.seqNr = HasValue(r[2]) ? r[2].toInt() : 1;
    if (HasValue(r[3]))
        l.maQty = StockValues::ToQty(r[3]);
    l.umQty = Text(r[4]);
    l.pText = Text(r[5]);
    l.matEs = Text(r[6]);
    return l;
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

// What a save of lines over loaded touches, from the lines alone: what the
// save over the stamps needs at once, the rest (for the compare, or for the
// numbers written) when asked.
struct cBillStore::Plan
{
    const Header& h;
    const Loaded* loaded;
    const std::vector<Line>& lines;
    std::vector<QString> lineKeys; // each line's key, in the lines' order
    QStringList fresh;             // the numbers a row gets that it did not hold as loaded
    bool stamped = false;          // every stored row the save rewrites or deletes has its stamp

    Plan(const Header& header, const Loaded* image, const std::vector<Line>& all)
        : h(header)
        , loaded(image)
        , lines(all)
    {
        stamped = loaded && loaded->stamp >= 0;
        // Only a save over the loaded stamps reads the numbers rows take anew.
        const bool technical = loaded && h.type == QLatin1String("DB");
        QSet<QString> taken;
        lineKeys.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            lineKeys.push_back(l.state.isEmpty() ? QString() : Key(l.matSe));
            if (l.state.isEmpty())
                continue;
            const QString& k = lineKeys.back();
            const Line* was = Was(i);
            if (was && stamped && !loaded->stamps.contains(k))
                stamped = false;
            if (technical && Writes(l)) {
                const QString number = l.posNr.trimmed();
                if (!number.isEmpty() && (!was || was->posNr.trimmed() != number) && !taken.contains(number)) {
                    taken.insert(number);
                    fresh << number;
                }
            }
        }
    }
    // The loaded row of line i: most often the one in its place, as the
    // window lists both in one order.
    const Line* Was(std::size_t i) const
    {
        if (!loaded)
            return nullptr;
        const QString& k = lineKeys[i];
        if (i < loaded->rows.size() && Key(loaded->rows[i].matSe) == k)
            return &loaded->rows[i];
        return Before().value(k);
    }
    // The loaded rows by key.
    const QHash<QString, const Line*>& Before() const
    {
        if (!indexed && loaded) {
            indexed = true;
            before.reserve(qsizetype(loaded->rows.size()));
            for (const Line& l : loaded->rows)
                before.insert(Key(l.matSe), &l);
        }
        return before;
    }
    static bool Writes(const Line& l) { return Is(l, "U") || Is(l, "I"); }

    // Every component the save writes or deletes, their keys, and the numbers written.
    const QStringList& Keys() const { return Complete().keys; }
    bool Touches(const QString& key) const { return Complete().touched.contains(key); }
    bool WritesNumbers() const { return !Complete().numbers.isEmpty(); }
    QStringList Numbers() const { return Complete().numbers.keys(); }

    // A number written here held meanwhile by another component the save does not touch.
    void Held(const Line& held) const
    {
        const QString k = Key(held.matSe);
        const QString number = held.posNr.trimmed();
        if (!Complete().numbers.contains(number) || touched.contains(k))
            return;
        const Line* was = Before().value(k);
        if (!was || was->posNr.trimmed() != number)
            DataError::ThrowChangedElsewhere(kSource);
    }

private:
    const Plan& Complete() const
    {
        if (complete)
            return *this;
        complete = true;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            const QString& k = lineKeys[i];
            if (Writes(l) || (Is(l, "D") && Was(i))) {
                if (!touched.contains(k)) {
                    touched.insert(k);
                    keys << l.matSe.trimmed();
                }
            }
            if (Writes(l) && h.type == QLatin1String("DB") && !l.posNr.trimmed().isEmpty())
                numbers.insert(l.posNr.trimmed(), k);
        }
        return *this;
    }
    mutable bool indexed = false, complete = false;
    mutable QHash<QString, const Line*> before;
    mutable QStringList keys;
    mutable QSet<QString> touched;
    mutable QHash<QString, QString> numbers; // trimmed number -> the component writing it
};

void cBillStore::Save(const Header& header, const Loaded* loaded, const std::vector<Line>& lines)
{
    // A component is a quantity of it in the bill, as its dialog asks.
    for (const Line& l : lines)
        if ((Is(l, "I") || Is(l, "U")) && l.maQty)
            ValueBounds::Check(*l.maQty, ValueBounds::Bound::AboveZero, QStringLiteral("Quantità Posizione"),
                               QStringLiteral("componente '%1'").arg(l.matSe.trimmed()));
    // A position added (or, in a new bill, any written) may close a cycle:
    // the cycle guard first, then the bill's own rows.
    const bool adds = std::any_of(lines.begin(), lines.end(),
                                  [&](const Line& l) { return Is(l, "I") || (!loaded && Is(l, "U")); });
    const Plan plan(header, loaded, lines);
    // Over the stamps only where every stored row the save rewrites or deletes has one.
    const bool stamped = plan.stamped;
    RetryingUnit::Run(m_db, [&] {
        m_stamp = -1;
        m_stamps.clear();
        m_inHeader = false;
        if (adds)
            cBillService::LockCycles(m_db, header.type);
        // The header first: saves of one bill queue on it. Every save raises
        // its stamp, so a match shows that none wrote the bill since it was read.
        m_inHeader = true;
        const bool over = stamped && WriteHeader(header, loaded, loaded->stamp);
        m_inHeader = false;
        if (!over) {
            if (loaded)
                Guard(header, *loaded, plan);
            m_inHeader = true;
            WriteHeader(header, loaded, -1);
            m_inHeader = false;
        }
        if (AfterHeader)
            AfterHeader();
        if (over) {
            if (!plan.fresh.isEmpty())
                HeldNumbers(header, plan, plan.fresh);
            WriteStamped(header, *loaded, plan);
            m_stamp = loaded->stamp + 1;
        } else {
            WriteLines(header, loaded, lines);
            // A new bill's rows start at 0; after a compare the stamps are not known.
            if (!loaded) {
                m_stamp = 0;
                for (const Line& l : lines)
                    if (Is(l, "U") || Is(l, "I"))
                        m_stamps.insert(Key(l.matSe), 0);
            }
        }
        cBillService::CheckPair(m_db, header.matId, QString(), header.type);
    });
}

void cBillStore::ReadStamps(clsDB& db, Loaded& image)
{
    image.stamp = -1;
    image.stamps.clear();
    db.ReadForward(QStringLiteral("SELECT h.CHGNR, b.MATSE, b.CHGNR FROM MDISB1 h LEFT JOIN MDISB2 b "
                                  "ON b.MATID = h.MATID AND b.TDBID = h.TDBID WHERE h.MATID = ? AND h.TDBID = ?"),
                   {image.header.matId, image.header.type}, [](const std::vector<ReadColumn>&) {},
                   [&](std::vector<QVariant>& r) {
                       image.stamp = r[0].toLongLong();
                       if (HasValue(r[1]))
                           image.stamps.insert(Key(Text(r[1])), r[2].toLongLong());
                   });
}

void cBillStore::Keep(Loaded& image, const Header& header, const std::vector<Line>& lines) const
{
    image.header = header;
    image.rows.clear();
    for (const Line& l : lines)
        if (!Is(l, "D")) {
            image.rows.push_back(l);
            image.rows.back().state.clear();
        }
    image.stamp = m_stamp;
    image.stamps = m_stamp >= 0 ? m_stamps : QHash<QString, qint64>();
}

void cBillStore::Guard(const Header& h, const Loaded& loaded, const Plan& plan)
{
    const QString lock = SalesUnit::LockingRead(m_db);
    std::optional<Header> stored;
    m_db.ReadForward(QStringLiteral("SELECT DBQTY, UMQTY, HTEXT, ETEXT FROM MDISB1 WHERE MATID = ? AND TDBID = ?") + lock,
                     {h.matId, h.type}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                         stored = Header{h.matId, h.type, StockValues::ToQty(r[0]), Text(r[1]), Text(r[2]), Text(r[3])};
                     });
    if (!stored || !SameHeader(*stored, loaded.header))
        DataError::ThrowChangedElsewhere(kSource);

    QHash<QString, Line> now;
    // A save that touches most of the bill reads all its rows once, locked,
    // and compares both in memory; a few rows are read by their keys.
    const QStringList& keys = plan.Keys();
    const bool whole = 2 * keys.size() >= qsizetype(loaded.rows.size());
    const bool numbered = plan.WritesNumbers();
    if (whole) {
        m_db.ReadForward(Columns() + QStringLiteral("WHERE MATID = ? AND TDBID = ?") + lock, {h.matId, h.type},
                         [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                             Line l = RowOf(r);
                             const QString k = Key(l.matSe);
                             if (numbered)
                                 plan.Held(l);
                             if (plan.Touches(k))
                                 now.insert(k, std::move(l));
                         });
    } else {
        InChunks::ForEach(keys, {h.matId, h.type}, [&](const QString& marks, const QVariantList& params) {
            m_db.ReadForward(Columns() + QStringLiteral("WHERE MATID = ? AND TDBID = ? AND MATSE IN (") + marks + u')'
                                 + lock,
                             params, [](const std::vector<ReadColumn>&) {},
                             [&](std::vector<QVariant>& r) { now.insert(Key(Text(r[0])), RowOf(r)); });
        });
    }
    // Stored as the window read it: both absent (a component added here), or both present and alike.
    for (const QString& code : keys) {
        const QString k = Key(code);
        const Line* was = plan.Before().value(k);
        const auto is = now.constFind(k);
        if (bool(was) != (is != now.cend()) || (was && !SameStored(*was, *is)))
            DataError::ThrowChangedElsewhere(kSource);
    }
    if (whole || !numbered)
        return;
    HeldNumbers(h, plan, plan.Numbers());
}

void cBillStore::HeldNumbers(const Header& h, const Plan& plan, const QStringList& numbers)
{
    const QString lock = SalesUnit::LockingRead(m_db);
    InChunks::ForEach(numbers, {h.matId, h.type}, [&](const QString& marks, const QVariantList& params) {
        m_db.ReadForward(Columns() + QStringLiteral("WHERE MATID = ? AND TDBID = ? AND POSNR IN (") + marks + u')' + lock,
                         params, [](const std::vector<ReadColumn>&) {},
                         [&](std::vector<QVariant>& r) { plan.Held(RowOf(r)); });
    });
}

bool cBillStore::WriteHeader(const Header& h, const Loaded* loaded, qint64 over)
{
    if (!loaded) {
        // The key refuses a bill another workstation created meanwhile, before any position is written.
        m_db.Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT, ETEXT) VALUES (?, ?, ?, ?, ?, ?)"),
                  {h.matId, h.type, QVariant::fromValue(h.dbQty), Nullable(h.umQty), Nullable(h.hText),
                   Nullable(h.eText)});
        return true;
    }
    const Header& was = loaded->header;
    // The stamp is raised even when no column changed: it shows the save.
    QStringList sets{QStringLiteral("CHGNR = CHGNR + 1")};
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
    params << h.matId << h.type;
    QString sql = QStringLiteral("UPDATE MDISB1 SET ") + sets.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE MATID = ? AND TDBID = ?");
    if (over >= 0) {
        sql += QStringLiteral(" AND CHGNR = ?");
        params << over;
    }
    return m_db.Exec(sql, params) > 0;
}

void cBillStore::WriteStamped(const Header& h, const Loaded& loaded, const Plan& plan)
{
    // The stored rows as loaded, by their stamps (every one of them: read or
    // kept with the header's); a row the save inserts starts at 0.
    QHash<QString, qint64> stamps = loaded.stamps;
    const std::vector<Line>& lines = plan.lines;
    static const QString update = QStringLiteral(
        "UPDATE MDISB2 SET POSNR = ?, SEQNR = ?, MAQTY = ?, UMQTY = ?, PTEXT = ?, MATES = ?, CHGNR = CHGNR + 1 "
        "WHERE MATID = ? AND TDBID = ? AND MATSE = ? AND CHGNR = ?");
    static const QString insert = QStringLiteral(
        "INSERT INTO MDISB2 (POSNR, SEQNR, MAQTY, UMQTY, PTEXT, MATES, MATID, TDBID, MATSE) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto write = [&](const Line& l, const QString& k) {
        QVariantList v{Nullable(l.posNr),   l.seqNr,           l.maQty ? QVariant::fromValue(*l.maQty) : QVariant(),
                       Nullable(l.umQty),   Nullable(l.pText), Nullable(l.matEs),
                       h.matId,             h.type,            l.matSe};
        const auto s = stamps.find(k);
        if (s != stamps.end()) {
            v << *s;
            if (m_db.Exec(update, v) == 0)
                DataError::ThrowChangedElsewhere(kSource);
            ++*s;
            return;
        }
        // Absent as loaded: another writer's row under the key refuses the save.
        try {
            m_db.Exec(insert, v);
        } catch (const TorvikError& e) {
            if (e.Number() == DataError::DuplicateKey)
                DataError::ThrowChangedElsewhere(kSource);
            throw;
        }
        stamps.insert(k, 0);
    };
    // The passes in their order: changed, deleted, added.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (Is(lines[i], "U"))
            write(lines[i], plan.lineKeys[i]);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const Line& l = lines[i]; Is(l, "D")) {
            // A deleted row never stored is no statement.
            const auto s = stamps.find(plan.lineKeys[i]);
            if (s == stamps.end() || !plan.Was(i))
                continue;
            if (m_db.Exec(QStringLiteral("DELETE FROM MDISB2 WHERE MATID = ? AND TDBID = ? AND MATSE = ? AND CHGNR = ?"),
                          {h.matId, h.type, l.matSe, *s})
                == 0)
                DataError::ThrowChangedElsewhere(kSource);
            stamps.erase(s);
        }
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (Is(lines[i], "I"))
            write(lines[i], plan.lineKeys[i]);
    m_stamps = std::move(stamps);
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
