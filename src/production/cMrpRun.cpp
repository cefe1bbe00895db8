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

// The requirement rows of a run, in the order they were appended, looked up
// by folded code. Nearly every row is an item of the master: its row is found
// through the master's index, which also gives the item's attributes, so a
// row costs no hash of its own; only codes the master lacks get one.
class NeedList
{
public:
    explicit NeedList(const std::vector<cMrpStore::Item>& master)
        : m_master(master), m_ofMaster(master.size(), -1)
    {
        m_keys.reserve(master.size());
        m_index.reserve(qsizetype(master.size()));
        for (size_t m = 0; m < master.size(); ++m) {
            m_keys.push_back(Key(master[m].matId));
            m_index.insert(m_keys.back(), qsizetype(m));
        }
        m_rows.reserve(master.size());
    }

    // Where the folded code's row is (-1: none yet), and the master's item.
    struct Place
    {
        qsizetype* row;
        const cMrpStore::Item* item;
    };
    Place Locate(const QString& key)
    {
        if (const auto it = m_index.constFind(key); it != m_index.constEnd())
            return {&m_ofMaster[size_t(*it)], &m_master[size_t(*it)]};
        auto o = m_other.find(key);
        if (o == m_other.end())
            o = m_other.insert(key, -1);
        return {&*o, nullptr};
    }
    void Append(qsizetype& row, Need n)
    {
        row = qsizetype(m_rows.size());
        m_rows.push_back(std::move(n));
    }
    // The rows in the order of the master's codes (the database's order of
    // MATID), then the codes outside the master by folded code.
    std::vector<const Need*> InCodeOrder() const
    {
        std::vector<const Need*> out;
        out.reserve(m_rows.size());
        for (const qsizetype row : m_ofMaster)
            if (row >= 0)
                out.push_back(&m_rows[size_t(row)]);
        const size_t masterRows = out.size();
        for (const qsizetype row : std::as_const(m_other))
            if (row >= 0)
                out.push_back(&m_rows[size_t(row)]);
        std::sort(out.begin() + qsizetype(masterRows), out.end(),
                  [](const Need* a, const Need* b) { return a->key < b->key; });
        return out;
    }
    // The master's items by position, and their folded codes.
    qsizetype& MasterRow(size_t m) { return m_ofMaster[m]; }
    const QString& MasterKey(size_t m) const { return m_keys[m]; }

    std::vector<Need>& Rows() { return m_rows; }

private:
    const std::vector<cMrpStore::Item>& m_master;
    std::vector<QString> m_keys;
    QHash<QString, qsizetype> m_index; // master position by folded code
    std::vector<qsizetype> m_ofMaster;  // row by master position
    QHash<QString, qsizetype> m_other;  // row by folded code, outside the master
    std::vector<Need> m_rows;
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
    NeedList main(master);
    const std::vector<cMrpStore::Total> outgoing = store.Totals(true, material);
    const std::vector<cMrpStore::Total> incoming = store.Totals(false, material);
    const QHash<QString, Quantity> free = cProdStock::GetGiacMatAll(m_db, QStringLiteral("Stock"), 0);
    const QHash<QString, Quantity> dispo = cProdStock::GetDispoMatAll(m_db);

    // Outgoing totals: the free stock of STOCK.
    for (const cMrpStore::Total& t : outgoing) {
        QString key = Key(t.matId);
        const NeedList::Place p = main.Locate(key);
        if (*p.row >= 0) {
            main.Rows()[size_t(*p.row)].qtyUm += t.qyTot;
            continue;
        }
        const Quantity stock = free.value(key);
        main.Append(*p.row, {t.matId, t.qyTot, Quantity(), stock, p.item ? p.item->qtyMin : std::nullopt, t.tipAp,
                             QStringLiteral("1"), QString(), std::move(key)});
    }

    // The gross explosion of the produced items with an outgoing quantity,
    // in code order: the whole outgoing quantity, never the shortage.
    std::vector<const Need*> parents;
    for (const Need& n : main.Rows())
        if (IsProduced(n.tipAp) && n.qtyUm > Quantity())
            parents.push_back(&n);
    std::sort(parents.begin(), parents.end(), [](const Need* a, const Need* b) { return a->key < b->key; });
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
    // Merged as they come: a primary row keeps its kind and takes the
    // dependent quantity; a new one is appended at the end.
    for (const cBillService::ComponentTotal& t : totals) {
        QString key = Key(t.matSe);
        const NeedList::Place p = main.Locate(key);
        if (*p.row >= 0) {
            main.Rows()[size_t(*p.row)].qtyUm += t.qty;
            continue;
        }
        const cMrpStore::Item* a = p.item;
        const Quantity available = dispo.value(key);
        main.Append(*p.row, {t.matSe, t.qty, Quantity(), available, a ? a->qtyMin : std::nullopt,
                             a ? a->tipAp : QString(), QStringLiteral("2"), parentIds[t.parent], std::move(key)});
    }
    // Incoming totals.
    for (const cMrpStore::Total& t : incoming) {
        QString key = Key(t.matId);
        const NeedList::Place p = main.Locate(key);
        if (*p.row >= 0) {
            main.Rows()[size_t(*p.row)].qtyEm = t.qyTot;
            continue;
        }
        const cMrpStore::Item* a = p.item;
        const Quantity available = dispo.value(key);
        main.Append(*p.row, {t.matId, Quantity(), t.qyTot, available, a ? a->qtyMin : std::nullopt,
                             t.tipAp.isEmpty() ? (a ? a->tipAp : QString()) : t.tipAp, QStringLiteral("1"), QString(),
                             std::move(key)});
    }
    // The items without requirement.
    for (size_t m = 0; m < master.size(); ++m) {
        qsizetype& row = main.MasterRow(m);
        if (row >= 0)
            continue;
        const cMrpStore::Item& i = master[m];
        const QString& key = main.MasterKey(m);
        main.Append(row, {i.matId, Quantity(), Quantity(), dispo.value(key), i.qtyMin, i.tipAp, QStringLiteral("3"),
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
    // Runs write one at a time, each to its commit, queued on one row of the
    // series table: a full run's delete would otherwise wait on another run's
    // new rows and take only some of them once they commit.
    RetryingUnit::LockSeries(m_db, QStringLiteral("DMRP1"), {QStringLiteral("RUN")});
    if (full)
        store.DeleteAll();
    const qint32 id = store.InsertRun(start);
    std::vector<cMrpStore::Result> results;
    std::vector<cMrpStore::Detail> details;
    results.reserve(main.Rows().size());
    // The rows go in in code order: the tables' keys (run, item) then grow at
    // their end instead of splitting pages all over.
    for (const Need* need : main.InCodeOrder()) {
        const Need& n = *need;
        const QString& key = n.key;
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
