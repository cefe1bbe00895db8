#include "cMrpRun.h"

#include "RetryingUnit.h"
#include "cBillService.h"
#include "cProdStock.h"
#include "modEnvironment.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>

namespace {

// Codes compare as the database compares them: without case.
QString Key(const QString& code) { return code.toUpper(); }

bool IsProduced(const QString& tipAp) { return tipAp.trimmed().compare(QLatin1String("PR"), Qt::CaseInsensitive) == 0; }

// One requirement row of the run's lists.
struct Need
{
    QString matId;
    Quantity qtyUm, qtyEm, dispo;
    std::optional<Quantity> qyMin;
    QString tipAp, tiImp, matPa;
    QString key; // the folded code
};

// A list of requirement rows looked up by item, kept in the order the rows
// were appended.
class NeedList
{
public:
    Need* Find(const QString& item)
    {
        // The code as written first: the same item comes back in the same
        // spelling, and then needs no case folding.
        if (const auto it = m_spelt.constFind(item); it != m_spelt.constEnd())
            return &m_rows[*it];
        const auto it = m_index.constFind(Key(item));
        if (it == m_index.constEnd())
            return nullptr;
        m_spelt.insert(item, *it);
        return &m_rows[*it];
    }
    Need* FindKey(const QString& key)
    {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_rows[*it];
    }
    Need& Append(Need n)
    {
        m_index.insert(n.key, m_rows.size());
        m_spelt.insert(n.matId, m_rows.size());
        m_rows.push_back(std::move(n));
        return m_rows.back();
    }
    std::vector<Need>& Rows() { return m_rows; }

private:
    std::vector<Need> m_rows;
    QHash<QString, size_t> m_index; // by the folded code
    QHash<QString, size_t> m_spelt; // by the code as met
};

} // namespace

cMrpRun::cMrpRun(clsDB& db)
    : m_db(db)
{
}

qint32 cMrpRun::Run(const QString& material)
{
    qint32 id = 0;
    m_statements = 0;
    m_rows = 0;
    // Every attempt starts again from its first read.
    RetryingUnit::Run(m_db, [&] { id = Attempt(material); });
    return id;
}

qint32 cMrpRun::Attempt(const QString& material)
{
    cMrpStore store(m_db);
    store.afterResultChunk = afterResultChunk;
    cBillService bills(m_db);
    m_rows = 0;
    struct Count
    {
        cMrpRun& run;
        cMrpStore& store;
        cBillService& bills;
        qint64 base;
        // The two stock reads are the stock service's.
        ~Count() { run.m_statements = base + 2 + store.Statements() + bills.Statements(); }
    } count{*this, store, bills, m_statements};

    const bool full = material.isEmpty();
    const QDateTime start = modEnvironment::Now();

    // ---- Reads ------------------------------------------------------------------
    const std::vector<cMrpStore::Item> master = store.Items();
    QHash<QString, const cMrpStore::Item*> attrs;
    std::vector<QString> masterKeys;
    masterKeys.reserve(master.size());
    for (const cMrpStore::Item& i : master) {
        masterKeys.push_back(Key(i.matId));
        attrs.insert(masterKeys.back(), &i);
    }
    auto qtyMin = [&](const QString& item) -> std::optional<Quantity> {
        const cMrpStore::Item* i = attrs.value(Key(item));
        return i ? i->qtyMin : std::nullopt;
    };
    auto tipApOf = [&](const QString& item) {
        const cMrpStore::Item* i = attrs.value(Key(item));
        return i ? i->tipAp : QString();
    };
    const std::vector<cMrpStore::Total> outgoing = store.Totals(true, material);
    const std::vector<cMrpStore::Total> incoming = store.Totals(false, material);
    const QHash<QString, Quantity> free = cProdStock::GetGiacMatAll(m_db, QStringLiteral("Stock"), 0);
    const QHash<QString, Quantity> dispo = cProdStock::GetDispoMatAll(m_db);

    NeedList main;
    // Outgoing totals: the free stock of STOCK.
    for (const cMrpStore::Total& t : outgoing) {
        if (Need* n = main.Find(t.matId)) {
            n->qtyUm += t.qyTot;
            continue;
        }
        const QString key = Key(t.matId);
        main.Append({t.matId, t.qyTot, Quantity(), free.value(key), qtyMin(t.matId), t.tipAp, QStringLiteral("1"),
                     QString(), key});
    }

    // The gross explosion of the produced items with an outgoing quantity,
    // in code order: the whole outgoing quantity, never the shortage.
    std::vector<const Need*> parents;
    for (const Need& n : main.Rows())
        if (IsProduced(n.tipAp) && n.qtyUm > Quantity())
            parents.push_back(&n);
    std::sort(parents.begin(), parents.end(), [](const Need* a, const Need* b) { return Key(a->matId) < Key(b->matId); });
    QStringList parentIds;
    std::vector<Quantity> parentQtys;
    for (const Need* p : parents) {
        parentIds << p->matId;
        parentQtys.push_back(p->qtyUm);
    }
    // Summed per component, in the order of the parents' compact lists. A
    // full run explodes most of the catalogue: every bill in one read. The
    // component's type is the master's (the explosion view's is the same).
    const std::vector<cBillService::ComponentTotal> totals =
        bills.CompactTotals(parentIds, parentQtys, QStringLiteral("DB"), full);
    NeedList dependent;
    for (const cBillService::ComponentTotal& t : totals) {
        const QString key = Key(t.matSe);
        const cMrpStore::Item* a = attrs.value(key);
        dependent.Append({t.matSe, t.qty, Quantity(), dispo.value(key), a ? a->qtyMin : std::nullopt,
                          a ? a->tipAp : QString(), QStringLiteral("2"), parentIds[t.parent], key});
    }
    // Merge: a primary row keeps its kind and takes the dependent quantity.
    for (Need& d : dependent.Rows()) {
        if (Need* n = main.FindKey(d.key))
            n->qtyUm += d.qtyUm;
        else
            main.Append(std::move(d));
    }
    // Incoming totals.
    for (const cMrpStore::Total& t : incoming) {
        if (Need* n = main.Find(t.matId)) {
            n->qtyEm = t.qyTot;
            continue;
        }
        const QString key = Key(t.matId);
        main.Append({t.matId, Quantity(), t.qyTot, dispo.value(key), qtyMin(t.matId),
                     t.tipAp.isEmpty() ? tipApOf(t.matId) : t.tipAp, QStringLiteral("1"), QString(), key});
    }
    // The items without requirement.
    for (size_t m = 0; m < master.size(); ++m) {
        const cMrpStore::Item& i = master[m];
        const QString& key = masterKeys[m];
        if (!main.FindKey(key))
            main.Append({i.matId, Quantity(), Quantity(), dispo.value(key), i.qtyMin, i.tipAp, QStringLiteral("3"),
                         QString(), key});
    }

    // The document lines of the primary requirements: each view read once.
    std::vector<std::vector<cMrpStore::Line>> lines;
    std::vector<QHash<QString, std::vector<size_t>>> byItem;
    bool anyPrimary = false;
    for (const Need& n : main.Rows())
        anyPrimary = anyPrimary || n.tiImp == QLatin1String("1");
    if (anyPrimary) {
        for (const cMrpStore::LineView& v : cMrpStore::LineViews()) {
            lines.push_back(store.Lines(v, material));
            QHash<QString, std::vector<size_t>> index;
            for (size_t i = 0; i < lines.back().size(); ++i)
                index[Key(lines.back()[i].matId)].push_back(i);
            byItem.push_back(std::move(index));
        }
    }

    // ---- Writes -----------------------------------------------------------------
    QElapsedTimer writing;
    writing.start();
    if (full)
        store.DeleteAll();
    const qint32 id = store.InsertRun(start);
    std::vector<cMrpStore::Result> results;
    std::vector<cMrpStore::Detail> details;
    results.reserve(main.Rows().size());
    // The rows go in in code order: the tables' keys (run, item) then grow at
    // their end instead of splitting pages all over.
    std::vector<std::pair<QString, const Need*>> ordered;
    ordered.reserve(main.Rows().size());
    for (const Need& n : main.Rows())
        ordered.emplace_back(n.key, &n);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, need] : ordered) {
        const Need& n = *need;
        results.push_back({n.tiImp, n.matId, n.dispo, n.tipAp, n.qtyUm, n.qtyEm, n.qyMin, n.matPa});
        if (n.tiImp != QLatin1String("1") || lines.empty())
            continue;
        qint32 counter = 1;
        for (size_t v = 0; v < lines.size(); ++v) {
            const auto it = byItem[v].constFind(key);
            if (it == byItem[v].constEnd())
                continue;
            for (size_t at : *it) {
                const cMrpStore::Line& l = lines[v][at];
                details.push_back({l.matId, QLatin1String(cMrpStore::LineViews()[v].sign), counter++, &l});
            }
        }
    }
    store.InsertResults(id, results);
    store.InsertDetails(id, details);
    store.FinishRun(id, modEnvironment::Now());
    m_rows = qint64(results.size() + details.size()) + 1;
    m_writeNs = writing.nsecsElapsed();
    return id;
}
