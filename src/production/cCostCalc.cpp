/*
 * Prices an item's bill and work phases, and gathers the display rows, messages and totals of that
 * calculation. Calculate clears the state of the previous call, Load reads the database level by
 * level into hashes keyed by upper-case id, and Run assembles the lists from those hashes without
 * reading again. Run and Nested call each other down the bill: Nested stops cycles and remembers
 * one Fragment per component, which Run copies into its own. NeedsNested chooses the components
 * Load reads further, so its conditions have to agree with the branches of Run that call Nested.
 */
#include "cCostCalc.h"

#include "TorvikError.h"
#include "cMaterials.h"
#include "clsDB.h"

namespace {

QString Money(Currency v) { return v.ToDisplay(2, true); }
const QString Dashes = QStringLiteral(" -- ");

// Both codes have a purchase price looked up; "CT" also gets a nested calculation once that price
// is found.
bool Purchased(const QString& tipAp) { return tipAp == u"AQ" || tipAp == u"CT"; }
bool Produced(const QString& tipAp) { return tipAp == u"PR" || tipAp == u"CL"; }

} // namespace

cCostCalc::cCostCalc(clsDB& db, cMaterials& mat, cBillService& bills)
    : m_store(db)
    , m_mat(mat)
    , m_bills(bills)
{
}

// Must run after Load has priced the row's level; a missing key counts as no price or as cost 0.
// If this gave false where Run nests, Run would find no node for the component and price it from
// an empty bill. With computeComponents set, a "PR" row with stored cost 0 gives true, one with
// 2.50 gives false.
bool cCostCalc::NeedsNested(const BillRow& r, bool computeComponents) const
{
    const QString key = r.matSe.toUpper();
    if (r.tipAp == u"CT")
        return m_purchase.value(key).first;
    if (Produced(r.tipAp))
        return computeComponents && m_stored.value(key) <= Currency();
    return false;
}

// Walks the bill breadth first, so a level is read in sets instead of item by item. The queued set
// starts with the item itself and takes in a component only once, which ends the loop even on a
// cyclic bill; the cycle is detected later, in Nested.
void cCostCalc::Load(const QString& item, Quantity qty, bool computeComponents)
{
    m_centres = m_store.WorkCentres();
    const qint64 billStatements = m_bills.Statements();
    QStringList frontier{item};
    std::vector<Quantity> qtys{qty};
    QSet<QString> queued{item.toUpper()};
    while (!frontier.isEmpty()) {
        const std::vector<BillRows> lists = m_bills.LevelRowsSet(frontier, qtys, QStringLiteral("DB"));
        const QHash<QString, std::vector<CostPhase>> phases = m_store.Phases(frontier);
        QStringList costs, prices;
        QSet<QString> asked;
        for (qsizetype i = 0; i < frontier.size(); ++i) {
            Node& n = m_nodes[frontier[i].toUpper()];
            // The bill lists answer by position in frontier, the phases by upper-case item; an
            // item without phases gets an empty list.
            n.rows = lists[size_t(i)];
            n.phases = phases.value(frontier[i].toUpper());
            for (const BillRow& r : n.rows) {
                const QString key = r.matSe.toUpper();
                // The asked set covers a component repeated within this level, m_stored one
                // already priced on an earlier level.
                if (asked.contains(key) || m_stored.contains(key))
                    continue;
                asked.insert(key);
                costs << r.matSe;
                if (Purchased(r.tipAp))
                    prices << r.matSe;
            }
        }
        if (!costs.isEmpty()) {
            const auto answers = m_mat.getPrzCCSTSet(costs, &m_statements);
            // A cost that was not found is kept as 0, so that the component is not asked for again
            // on a deeper level.
            for (auto it = answers.cbegin(); it != answers.cend(); ++it)
                m_stored.insert(it.key(), it->found ? it->value : Currency());
        }
        if (!prices.isEmpty()) {
            const auto answers = m_mat.getPrzAcqSet(prices, &m_statements);
            // The found flag is kept beside the price because Run accepts a price of 0 that was
            // found, but reports an error when there is none.
            for (auto it = answers.cbegin(); it != answers.cend(); ++it)
                m_purchase.insert(it.key(), {it->found, {it->value, it->note}});
        }
        // The next level: the components that will be calculated in turn, once each.
        QStringList next;
        // Comes after both price reads, because NeedsNested decides from their answers.
        for (qsizetype i = 0; i < frontier.size(); ++i)
            for (const BillRow& r : m_nodes[frontier[i].toUpper()].rows)
                if (NeedsNested(r, computeComponents) && !queued.contains(r.matSe.toUpper())) {
                    queued.insert(r.matSe.toUpper());
                    next << r.matSe;
                }
        frontier = next;
        // Quantity 1 is also what Nested passes to Run, so the rows read here fit the calculation
        // that uses them.
        qtys.assign(size_t(next.size()), Quantity::FromInt(1));
    }
    m_statements += m_store.Statements() + (m_bills.Statements() - billStatements);
}

// The path members need clearing as well: Run takes an item off them only when it ends normally,
// so a calculation that threw leaves them filled. m_centres is not cleared here because Load
// assigns it whole.
CostResult cCostCalc::Calculate(const QString& item, Quantity qty, bool computeComponents)
{
    m_nodes.clear();
    m_stored.clear();
    m_purchase.clear();
    m_memo.clear();
    m_path.clear();
    m_onPath.clear();
    m_statements = 0;
    Load(item, qty, computeComponents);
    Fragment f = Run(item, qty, computeComponents);
    CostResult r;
    r.item = item;
    r.qty = qty;
    r.bill = std::move(f.bill);
    r.phases = std::move(f.phases);
    r.totals = std::move(f.totals);
    r.checks = std::move(f.checks);
    r.computed = std::move(f.computed);
    r.total = f.total;
    r.enablesSave = f.enablesSave;
    r.statements = m_statements;
    return r;
}

// The reference returned points into m_memo, and a later insert may move the entry. The caller has
// to finish copying before it nests again.
const cCostCalc::Fragment& cCostCalc::Nested(const QString& item, bool computeComponents)
{
    const QString key = item.toUpper();
    // A component still being calculated is not in m_memo yet, so only the path can reveal the
    // cycle. With A using B and B using A, m_path holds A, B and the message names A > B > A.
    if (m_onPath.contains(key)) {
        const QStringList path = m_path + QStringList{item};
        throw TorvikError(cBillService::ExplosionError, cBillService::ExplosionPlace,
                          QStringLiteral("Distinta ciclica (") + path.join(QStringLiteral(" > "))
                              + QStringLiteral("): esplosione della distinta di ") + m_path.first()
                              + QStringLiteral(" interrotta."));
    }
    // A component has one cost per unit in a calculation: it is computed once
    // and its rows are repeated wherever it is used.
    auto it = m_memo.constFind(key);
    if (it == m_memo.constEnd())
        it = m_memo.insert(key, Run(item, Quantity::FromInt(1), computeComponents));
    return *it;
}

// The total returned is for the whole qty; Nested passes 1, which makes it a cost per unit. In the
// row loop cost is per unit, while purchase and production collect amounts already multiplied by
// the row quantity.
cCostCalc::Fragment cCostCalc::Run(const QString& item, Quantity qty, bool computeComponents)
{
    const QString key = item.toUpper();
    m_path << item;
    m_onPath.insert(key);
    Fragment f;
    Currency purchase, production, billTotal, phaseTotal;
    auto check = [&f](const QString& type, qint32 pos, const QString& matId, const QString& um, const QString& text,
                      const QString& desc) { f.checks.push_back({type, pos, matId, Currency(), um, text, desc}); };
    auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    QSet<QString> computed;
    const Node node = m_nodes.value(key);
    for (const BillRow& r : node.rows) {
        // The row is found again by index, not held by reference, because nestedCost appends to
        // f.bill and may reallocate it. Adding the row before nesting also puts a component's own
        // rows right after it.
        const size_t at = f.bill.size();
        f.bill.push_back({r.matId, {QStringLiteral("DB"), r.matSe, r.maText, r.qty.ToPlainDisplay(), r.umQty,
                                    QString(), QString(), QString(), QString(), QString()}});
        auto cell = [&f, at](int c) -> QString& { return f.bill[at].cells[c]; };
        const QString comp = r.matSe.toUpper();
        const qint32 pos = r.seqNr.value_or(0);
        auto msg = [&](const char* type, const QString& text) {
            check(QLatin1String(type), pos, r.matSe, r.umQty, text, r.maText);
        };
        Currency cost;
        const auto stored = m_stored.constFind(comp);
        // A stored cost of 0 is treated like a missing one.
        if (stored != m_stored.constEnd() && !stored->IsZero()) {
            cost = *stored;
            cell(5) = Money(cost);
        } else {
            cell(5) = Dashes;
        }
        // Copies the whole fragment, so a component used twice has its rows and messages listed
        // twice. Only the computed list is filtered, by upper-case id, to keep one entry per
        // component.
        auto nestedCost = [&]() {
            const Fragment& sub = Nested(r.matSe, computeComponents);
            append(f.bill, sub.bill);
            append(f.phases, sub.phases);
            append(f.totals, sub.totals);
            append(f.checks, sub.checks);
            for (const auto& c : sub.computed)
                if (!computed.contains(c.first.toUpper())) {
                    computed.insert(c.first.toUpper());
                    f.computed.push_back(c);
                }
            f.enablesSave = f.enablesSave || sub.enablesSave;
            return sub.total;
        };
        if (Purchased(r.tipAp)) {
            const auto p = m_purchase.value(comp);
            if (p.first) {
                cell(7) = Money(p.second.first);
                cell(9) = p.second.second;
                // A price of 4.00 for a row quantity of 3 adds 12.00. For "CT" the nested cost
                // found below fills cell 8 but is not added to purchase.
                purchase += p.second.first * r.qty;
                if (r.tipAp == u"CT") {
                    msg("W", QStringLiteral("Recupero il valore della materia prima per Conto Terzi"));
                    cost = nestedCost();
                    if (cost <= Currency()) {
                        msg("E", QStringLiteral("Non è stato possibile calcolare il costo standard! Correggere gli errori"));
                        cell(9) = QStringLiteral("Controllare gli errori di calcolo e procedere alla loro correzione");
                    }
                }
            } else {
                cell(7) = Dashes;
                msg("E", QStringLiteral("Non è stato rilevato un costo di acquisto"));
                // Without a purchase price the stored standard cost stands in for it; if that is
                // not above 0 either, the row adds nothing to the totals.
                if (cost > Currency()) {
                    purchase += cost * r.qty;
                    msg("W", QStringLiteral("Viene usato il prezzo standard da anagrafica come acquisto"));
                }
            }
        } else if (Produced(r.tipAp)) {
            if (cost > Currency()) {
                cell(6) = Money(cost);
                production += cost * r.qty;
            } else {
                cell(6) = Dashes;
                if (!computeComponents) {
                    msg("E", QStringLiteral("Non è stato rilevato un costo standard calcolato"));
                    cell(9) = QStringLiteral("procedere al calcolo costi del componente distinta");
                } else {
                    msg("W", QStringLiteral("Procedo a calcolare costo del componente distinta"));
                    cost = nestedCost();
                    if (cost > Currency()) {
                        cell(6) = Money(cost);
                        production += cost * r.qty;
                        // The component's own nested results were merged by nestedCost first, so
                        // the list runs from the deepest component upwards. Costs nested for "CT"
                        // rows are not recorded here.
                        if (!computed.contains(comp)) {
                            computed.insert(comp);
                            f.computed.push_back({r.matSe, cost});
                        }
                    } else {
                        msg("E", QStringLiteral("Non è stato possibile calcolare il costo standard! Correggere gli errori"));
                        cell(9) = QStringLiteral("Controllare gli errori di calcolo e procedere alla loro correzione");
                    }
                }
            }
        } else if (r.tipAp.isEmpty() || r.tipAp == u"ND") {
            msg("E", QStringLiteral("è privo di tipo approvigionamento"));
            cell(9) = QStringLiteral("modificare anagrafica materiale");
        }
        // This cell follows the standard cost even where the totals took the purchase price, so
        // adding up the column need not give the P3 total.
        if (cost > Currency())
            cell(8) = Money(cost * r.qty);
        billTotal = production + purchase;
    }
    auto total = [&f](const char* type, const char* tag, const QString& text, Currency v) {
        f.totals.push_back({QLatin1String(tag), {QLatin1String(type), text, Money(v)}});
    };
    // Rows of nested calculations were appended during the loop, so they stand before this item's
    // own totals.
    total("DB", "P1", QStringLiteral("Totale costi di acquisto da distinta base per: ") + item, purchase);
    total("DB", "P2", QStringLiteral("Totale costi di produzione distinta base per: ") + item, production);
    total("DB", "P3", QStringLiteral("Totale costo di produzione del materiale come da distinta per: ") + item,
          billTotal);
    for (const CostPhase& p : node.phases) {
        const auto centre = m_centres.value(p.cdlId.toUpper());
        const QString text = p.cdlId.isEmpty() ? QString() : centre.first;
        const Currency hourly = p.cdlId.isEmpty() ? Currency() : centre.second;
        // The first two times once, the third once per unit.
        const Quantity time = p.t1 + p.t2 + p.t3 * qty;
        CostRow row{p.posNr, {p.posNr, p.cdlId, text, time.ToPlainDisplay(), p.umTc1, QString(), QString()}};
        // Centre "FOR" may lack an hourly cost and then counts as 0 without a message. Other
        // phases without one, including those with an empty centre id, get an error and add
        // nothing to the total.
        if (hourly.IsZero() && p.cdlId.trimmed() != u"FOR") {
            check(QStringLiteral("E"), p.pos, p.cdlId, QString(), QStringLiteral("non ha un costo orario"), text);
            row.cells[6] = QStringLiteral("impostare un costo orario per centro di lavoro: ") + p.cdlId;
            row.cells[5] = QStringLiteral("---");
        } else {
            // Time counts in sixtieths of the hour. With t1 = 10, t2 = 5, t3 = 2 and qty 10 the
            // time is 35, and an hourly cost of 30.00 gives 30 x 35 / 60 = 17.50.
            const Currency c = MulDiv(hourly, time, Quantity::FromInt(60));
            row.cells[5] = Money(c);
            phaseTotal += c;
        }
        f.phases.push_back(std::move(row));
    }
    total("LV", "L1", QStringLiteral("Totale costi di lavorazione da fasi"), phaseTotal);
    f.total = billTotal + phaseTotal;
    total("TC", "TC", QStringLiteral("Totale costo calcolato del materiale ") + item, f.total);
    if (f.total > Currency())
        f.enablesSave = true;
    // Leaving the path here lets another branch use the same component without it being taken for
    // a cycle.
    m_onPath.remove(key);
    m_path.removeLast();
    return f;
}
