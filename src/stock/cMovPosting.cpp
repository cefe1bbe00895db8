/*
 * Posts goods movements and takes them back, each call within one RetryingUnit. Plan turns a
 * posting into positions without touching the database; Write then changes the stock rows, works
 * out the dispo of the positions, and inserts the headers before the positions, which need their
 * ids. Reverse marks a movement, writes positions of opposite quantity and leaves the stock rows
 * to the end. The unit's body can run again, so results kept outside it are reset at its start.
 * Both sides order their stock changes by Change::Tie, which fixes the order in which rows are
 * touched.
 */
#include "cMovPosting.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "StockKind.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cStockRows.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using StockValues::ToQty;

namespace MovPosting {

namespace {

const QString kSource = QStringLiteral("cProdStock");
// Positions per multi-row insert: well inside the values a statement may bind.
constexpr size_t kPositionsPerInsert = 50;
// Has to match the column list of the DMOV2 insert in Write and the values appended there for one
// position, or marks and values drift apart. A full insert binds 50 x 16 = 800 values.
constexpr int kPositionColumns = 16;

QString Cut(const QString& s, bool cut) { return cut ? s.left(40) : s; }
// Keeps a null QString from being bound as a database NULL; other texts pass unchanged.
QString NotNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// The column a position changes (an unknown kind books the free stock).
StockColumn MoveColumn(const QString& kind) { return *StockKinds::ColumnFor(StockOp::AddMovQty, kind); }

// The stock a position's dispo counts: item, store and column, and the
// partner for the partner kinds (-1: every partner).
struct DispoKey
{
    // Trimmed and in upper case (see DispoOf). A Change keeps the item as written, so it is raised
    // to upper case before the two are compared.
    QString mat;
    qint32 store = 0;
    StockColumn column = StockColumn::FREQY;
    qint32 partner = -1;
    auto Tie() const { return std::tie(mat, store, column, partner); }
    bool operator<(const DispoKey& o) const { return Tie() < o.Tie(); }
};

// Brings equal stock to equal keys. A kind without partner gets -1; a partner kind gets its
// partner, or 0 when there is none, so bpsid -3 and 0 share a key while 7 has its own.
DispoKey DispoOf(const QString& mat, qint32 store, const QString& kind, qint32 bpsid)
{
    DispoKey k;
    k.mat = mat.trimmed().toUpper();
    k.store = store;
    k.column = MoveColumn(kind);
    k.partner = StockKinds::PartnerKind(StockKinds::Parse(kind)) ? (bpsid > 0 ? bpsid : 0) : -1;
    return k;
}

// One change of one stock row.
struct Change : cStockRows::Addition
{
    // The quantity stays out of the key: changes of the same stock row compare equal whatever they
    // add, which lets Write sum them in a map.
    auto Tie() const { return std::tie(matId, store, lot, partner, column); }
    bool operator<(const Change& o) const { return Tie() < o.Tie(); }
    // The lot is not compared, because a key spans the lots of its item and store. Reverse wants a
    // single lot and tests that itself.
    bool Counts(const DispoKey& k) const
    {
        return matId.toUpper() == k.mat && store == k.store && column == k.column
            && (k.partner < 0 || k.partner == partner);
    }
};

// On a column without partner the change gets partner 0, so movements for partners 7 and 9 fall on
// the same stock row there.
Change MakeChange(const QString& mat, qint32 store, const QString& lot, qint32 bpsid, StockColumn column, Quantity qty)
{
    Change c;
    c.matId = mat.trimmed();
    c.store = store;
    c.lot = StockValues::Lot(lot);
    c.partner = StockKinds::PartnerColumn(column) ? bpsid : 0;
    c.column = column;
    c.qty = qty;
    return c;
}

// One DMOV2 row to be, together with the stock changes it causes. Plan fills it once; the retries
// of Write reuse it and set just the dispo again.
struct Position
{
    int header = 0;
    int posId = 0;
    QString mat;
    QString lot;
    qint32 store = 0;
    // Signed: above 0 for a receipt, below 0 for an issue.
    Quantity mvqty;
    QString um;
    QString ptext;
    qint32 posRif = 0;
    // The stock kind of the request (mgfld), a text and not a quantity.
    QString flqty;
    QString msign;
    // The counter kind (trfld), a text as well.
    QString trqty;
    qint32 bpsid = 0;
    Quantity dispo;
    DispoKey dispoKey;
    std::vector<Change> changes;
};

// An empty text and a number of 0 or below become NULL, so a position without counter kind or
// partner stores no value for it.
QVariant OrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant OrNull(qint32 v) { return v > 0 ? QVariant(v) : QVariant(); }

// The sums of the stock columns per item, store and partner, for the items given.
std::map<std::tuple<QString, qint32, qint32>, std::array<Quantity, 5>> ReadSums(clsDB& db,
                                                                               const std::set<QString>& items)
{
    // The array index is the numeric value of StockColumn. The SELECT below must list its sums in
    // the order of that enum, since SumFor picks the cell by the same number.
    std::map<std::tuple<QString, qint32, qint32>, std::array<Quantity, 5>> sums;
    std::vector<QString> list(items.begin(), items.end());
    constexpr size_t kChunk = 200;
    // 450 items take three queries with 200, 200 and 50 marks. Write counts these queries with the
    // same 200, so both places have to change together.
    for (size_t from = 0; from < list.size(); from += kChunk) {
        const size_t to = std::min(list.size(), from + kChunk);
        QStringList marks;
        QVariantList params;
        for (size_t i = from; i < to; ++i) {
            marks << QStringLiteral("?");
            params << list[i];
        }
        db.ReadRows(QStringLiteral("SELECT MATID, STOID, BPSID, SUM(FREQY), SUM(LOCQY), SUM(NAVQY), SUM(CLIQY), "
                                   "SUM(CLEQY) FROM STOCK WHERE MATID IN (%1) GROUP BY MATID, STOID, BPSID")
                        .arg(marks.join(u',')),
                    params, [&](const QVariantList& row) {
                        // Groups whose item differs just in case or outer blanks meet in one cell,
                        // hence the adding instead of assigning.
                        auto& cell = sums[{row[0].toString().trimmed().toUpper(), row[1].toInt(), row[2].toInt()}];
                        for (int c = 0; c < 5; ++c)
                            cell[size_t(c)] += ToQty(row[3 + c]);
                    });
    }
    return sums;
}

Quantity SumFor(const std::map<std::tuple<QString, qint32, qint32>, std::array<Quantity, 5>>& sums, const DispoKey& k)
{
    Quantity total(0);
    // The map is ordered by item, store and partner. Starting at the lowest possible partner, the
    // loop walks the partners of one item and store and ends at the next pair; if none is found
    // the sum stays 0.
    for (auto it = sums.lower_bound({k.mat, k.store, std::numeric_limits<qint32>::min()});
         it != sums.end() && std::get<0>(it->first) == k.mat && std::get<1>(it->first) == k.store; ++it)
        if (k.partner < 0 || std::get<2>(it->first) == k.partner)
            total += it->second[size_t(int(k.column))];
    return total;
}

// Positions come out by header and, within a header, in the order of the requests; Write keeps
// that order for dispo and inserts. A bad row or a quantity below 0 throws here, before the
// transaction begins.
std::vector<Position> Plan(const Posting& p)
{
    std::vector<Position> out;
    // A multimap keeps equal keys in insertion order, so the split rows of a line stay in the
    // order of p.splits and are numbered that way.
    std::multimap<int, const Split*> splitRows;
    for (const Split& s : p.splits)
        splitRows.emplace(s.row, &s);
    for (int h = 0; h < int(p.headers.size()); ++h) {
        std::vector<std::vector<int>> rule;
        std::vector<Position> mine;
        // Counts the split requests too: with an unsplit, a split and another unsplit request, the
        // last one gets number 3.
        int ordinal = 0;
        for (const Request& rq : p.requests) {
            if (rq.header != h)
                continue;
            ++ordinal;
            // Rows count from 1 and the line is taken at row - 1, so 0 or a row past the end would
            // read outside the vector.
            if (rq.row < 1 || rq.row > int(p.lines.size()))
                throw TorvikError(DataError::InvalidArgument, kSource,
                                  QStringLiteral("Riga di conferma mancante per la richiesta di %1").arg(rq.matId));
            const Line& ln = p.lines[size_t(rq.row - 1)];
            std::vector<const Split*> splits;
            for (auto [from, to] = splitRows.equal_range(rq.row); from != to; ++from)
                splits.push_back(from->second);
            const bool in = rq.sign == u"+";
            const qint32 partner = rq.bpsid > 0 ? rq.bpsid : 0;
            auto make = [&](qint32 store, const QString& lot, Quantity qty, const QString& text) {
                // The sign moves the stock; a quantity below 0 would turn a receipt into an issue.
                ValueBounds::Check(qty, ValueBounds::Bound::NotBelowZero, QStringLiteral("Q.Mov"),
                                   QStringLiteral("articolo '%1'").arg(rq.matId.trimmed()));
                Position pos;
                pos.header = h;
                pos.mat = rq.matId.trimmed();
                pos.lot = StockValues::Lot(lot);
                pos.store = store;
                pos.mvqty = in ? qty : -qty;
                pos.um = ln.um;
                pos.ptext = text;
                pos.posRif = rq.posRif;
                pos.flqty = NotNull(rq.mgfld);
                pos.msign = NotNull(rq.sign);
                pos.trqty = rq.trfld;
                pos.bpsid = partner;
                pos.dispoKey = DispoOf(pos.mat, store, rq.mgfld, partner);
                pos.changes.push_back(MakeChange(pos.mat, store, pos.lot, partner, MoveColumn(rq.mgfld), pos.mvqty));
                // The counter-change books the opposite quantity on the partner's other kind, same
                // store and lot: an issue of 5 gives -5 on the mgfld column and +5 on the trfld
                // column. Without a partner there is none, even if trfld is filled.
                if (!rq.trfld.isEmpty() && partner > 0)
                    pos.changes.push_back(MakeChange(pos.mat, store, pos.lot, partner, MoveColumn(rq.trfld), -pos.mvqty));
                return pos;
            };
            std::vector<int> numbers;
            // Several split rows become a position each, with their own store, lot and quantity;
            // the quantity of the line is not used. Row 3 with two splits gives the numbers 301
            // and 302. The text is that of the line, uncut, where the other branches take the
            // request's.
            if (splits.size() > 1) {
                int k = 0;
                for (const Split* s : splits) {
                    numbers.push_back(rq.row * 100 + ++k);
                    mine.push_back(make(s->store, s->lot, s->qty, NotNull(ln.text)));
                }
            } else if (splits.size() == 1) {
                // A single split row replaces store and lot, while the quantity still comes from
                // the line.
                numbers.push_back(ordinal);
                mine.push_back(make(splits[0]->store, splits[0]->lot, ln.qty, Cut(NotNull(rq.ptext), p.cutTexts)));
            } else {
                numbers.push_back(ordinal);
                mine.push_back(make(ln.store, ln.lot, ln.qty, Cut(NotNull(rq.ptext), p.cutTexts)));
            }
            rule.push_back(numbers);
        }
        // The unique numbers are handed out flat, by a running index. This holds because each
        // number pushed to the rule has its position pushed to mine in the same order.
        const std::vector<std::vector<int>> numbers = PositionNumbers(rule);
        size_t i = 0;
        for (const auto& request : numbers)
            for (int n : request)
                mine[i++].posId = n;
        out.insert(out.end(), mine.begin(), mine.end());
    }
    return out;
}

} // namespace

// The first holder of a number keeps it and later ones are moved above the highest. Two requests
// on the same split row, {201, 202} and {201, 202}, come out as {201, 202} and {203, 204}.
std::vector<std::vector<int>> PositionNumbers(const std::vector<std::vector<int>>& ruleNumbers)
{
    int highest = 0;
    for (const auto& r : ruleNumbers)
        for (int n : r)
            highest = std::max(highest, n);
    std::set<int> used;
    std::vector<std::vector<int>> out = ruleNumbers;
    for (auto& r : out)
        for (int& n : r) {
            if (!used.insert(n).second) {
                // The highest was taken over the whole input beforehand, so a replacement cannot
                // meet a number that is still to come.
                n = ++highest;
                used.insert(n);
            }
        }
    return out;
}

Quantity OnHand(clsDB& db, const QString& matId, qint32 store, const QString& kind, const QString& lot, qint32 bpsid)
{
    // The key supplies column and partner: -1 leaves the partner out of the condition, while 0 and
    // above are compared with BPSID. An empty lot sums over the lots.
    const DispoKey k = DispoOf(matId, store, kind, bpsid);
    QString where = QStringLiteral("MATID = ? AND STOID = ?");
    QVariantList params{matId.trimmed(), store};
    if (!lot.isEmpty()) {
        where += QStringLiteral(" AND LOTID = ?");
        params << StockValues::Lot(lot);
    }
    if (k.partner >= 0) {
        where += QStringLiteral(" AND BPSID = ?");
        params << k.partner;
    }
    // A column name cannot be bound as a value, so it goes into the text. COALESCE turns the NULL
    // sum of no matching rows into 0.
    return ToQty(db.GetFieldVal(QStringLiteral("STOCK"),
                                QStringLiteral("COALESCE(SUM(%1), 0)").arg(StockKinds::ColumnName(k.column)), where,
                                QString(), params));
}

std::vector<qint32> Write(clsDB& db, const Posting& posting, const Options& options)
{
    // Planned once outside the unit, since it depends on the posting alone.
    std::vector<Position> plan = Plan(posting);
    std::vector<qint32> ids;
    int attempt = 0;
    RetryingUnit::Run(db, [&] {
        if (++attempt > 1 && options.retried)
            options.retried(attempt);
        ids.clear();
        int statements = 0;
        // The stock rows first, each once and in key order, so that two
        // postings lock shared rows in the same order.
        std::map<Change, Quantity> total;
        std::set<QString> items;
        for (const Position& pos : plan) {
            items.insert(pos.mat);
            for (const Change& c : pos.changes) {
                Change key = c;
                // The key carries no quantity of its own; the sum lives in the mapped value and is
                // put into the addition further down.
                key.qty = Quantity(0);
                total[key] += c.qty;
            }
        }
        std::vector<cStockRows::Addition> additions;
        additions.reserve(total.size());
        for (const auto& [c, qty] : total) {
            additions.push_back(c);
            additions.back().qty = qty;
        }
        // Rounds up to the number of queries ReadSums makes: 200 items count 1, 201 count 2.
        statements += cStockRows(db).AddRows(additions) + int((items.size() + 199) / 200);
        // dispo: the stock before the posting (read after it, less its own
        // changes) plus the changes of the earlier positions. A change counts
        // for the key of every partner and for the key of its own partner.
        const auto sums = ReadSums(db, items);
        auto keysOf = [](const Change& c) {
            DispoKey all{c.matId.toUpper(), c.store, c.column, -1};
            // A planned change has partner 0 or above, never -1, so the two keys differ and its
            // quantity is added once to each.
            DispoKey own = all;
            own.partner = c.partner;
            return std::pair<DispoKey, DispoKey>(all, own);
        };
        std::map<DispoKey, Quantity> mine;
        for (const auto& [c, qty] : total) {
            const auto [all, own] = keysOf(c);
            mine[all] += qty;
            mine[own] += qty;
        }
        std::map<DispoKey, Quantity> running;
        for (Position& pos : plan) {
            auto it = running.find(pos.dispoKey);
            // Example for two positions of one key: stock 10, changes -3 and +5. The sums, read
            // after the change, give 12; less the 2 of the posting that is 10, the first dispo.
            // The running figure then falls to 7, the dispo of the second position.
            if (it == running.end())
                it = running.emplace(pos.dispoKey, SumFor(sums, pos.dispoKey) - mine[pos.dispoKey]).first;
            pos.dispo = it->second;
            for (const Change& c : pos.changes) {
                const auto [all, own] = keysOf(c);
                if (auto r = running.find(all); r != running.end())
                    r->second += c.qty;
                if (auto r = running.find(own); r != running.end())
                    r->second += c.qty;
            }
        }
        const QDate today = modEnvironment::Today();
        const QDateTime now = modEnvironment::Now();
        const QString user = NotNull(db.AuditUser());
        // The ids grow in step with the headers, so the header index of a position finds its
        // DOCID. A header without positions is written as well.
        for (const Header& h : posting.headers) {
            const QVariant id = db.ExecInsert(
                QStringLiteral("INSERT INTO DMOV1 (DOCTP, MOVID, MOVDT, HTEXT, ETEXT, TDCRIF, DOCRIF, USRADD, DTADD) "
                               "VALUES ('MVM', ?, ?, ?, ?, ?, ?, ?, ?)"),
                {NotNull(h.movId), today, Cut(NotNull(h.htext), posting.cutTexts), NotNull(h.etext), NotNull(h.docTyp),
                 h.docRif, user, now});
            if (!HasValue(id))
                throw TorvikError(DataError::Refused, kSource, QStringLiteral("Numero del movimento non assegnato"));
            ids.push_back(qint32(id.toLongLong()));
            ++statements;
        }
        // The positions in multi-row inserts, in their order; the time of
        // the posting converted for the database once, not on every row.
        const QVariant stamp = db.Dialect().BindValue(QVariant(now), ColumnKind::DateTime);
        int written = 0;
        // 120 positions go out as 50, 50 and 20; the marks are made for the actual number of rows.
        for (size_t at = 0; at < plan.size(); at += kPositionsPerInsert) {
            const size_t end = std::min(plan.size(), at + kPositionsPerInsert);
            QVariantList values;
            values.reserve(qsizetype(end - at) * kPositionColumns);
            for (size_t i = at; i < end; ++i) {
                const Position& pos = plan[i];
                values << ids[size_t(pos.header)] << pos.posId << pos.mat << pos.lot << pos.store
                       << QVariant::fromValue(pos.mvqty) << NotNull(pos.um) << pos.ptext << pos.posRif << pos.flqty
                       << pos.msign << QVariant::fromValue(pos.dispo) << OrNull(pos.trqty) << OrNull(pos.bpsid) << user
                       << stamp;
            }
            db.Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV, PTEXT, POSRIF, "
                                   "FLQTY, MSIGN, DISPO, TRQTY, BPSID, USRADD, DTADD) VALUES ") +
                        InChunks::RowMarks(kPositionColumns, qsizetype(end - at)),
                    values);
            ++statements;
            // Reported after the whole insert has returned, not row by row while it runs. The
            // count starts at 1 again when the unit is repeated.
            if (options.afterPosition)
                for (size_t i = at; i < end; ++i)
                    options.afterPosition(++written);
        }
        // Stored before the follow-up runs, so its statements are not counted.
        if (options.statements)
            *options.statements = statements;
        // Called in each attempt that gets this far, so effects it has outside the database must
        // bear repetition.
        if (options.followUp)
            options.followUp(db);
    });
    return ids;
}

// ---- Reversal -------------------------------------------------------------------------

namespace {

struct LetterRule
{
    // Used just for a position whose source has neither + nor - as its sign and whose quantity is
    // 0.
    QString defaultSign;
    // Becomes the MOVID of the reversal; for MovMag it also ends the selection.
    QString reason;
};

// The letter is tested first. The kind matters just for P, which gives EM for MovMag and STOE
// otherwise, and for letters that match none of the tests.
LetterRule RuleOf(ReverseKind kind, const QString& letter)
{
    if (letter == u"O")
        return {QStringLiteral("-"), QStringLiteral("EMAQ")};
    if (letter == u"C")
        return {QStringLiteral("+"), QStringLiteral("STUM")};
    if (letter == u"F")
        return {QStringLiteral("-"), QStringLiteral("UMSD")};
    if (letter == u"A" || letter == u"B")
        return {QStringLiteral("-"), QStringLiteral("STEM")};
    if (letter == u"P")
        return {QStringLiteral("+"), kind == ReverseKind::MovMag ? QStringLiteral("EM") : QStringLiteral("STOE")};
    if (kind == ReverseKind::DocMov)
        return {QStringLiteral("+"), QStringLiteral("STOE")};
    return {QStringLiteral(""), QStringLiteral("")};
}

// Filled by position from the SELECT in Reverse, so the fields must keep the order of its columns.
struct Movement
{
    qint32 docId = 0;
    QString letter;
    qint32 docRif = 0;
    QDate date;
    QString movId;
};

} // namespace

bool Reverse(clsDB& db, ReverseKind kind, const QString& sDocID, const QString& sTDoc, const ReverseTexts& texts,
             const Options& options)
{
    bool ok = false;
    // A text that is not a number ends the call with false before the database is used.
    const qint32 id = sDocID.trimmed().toInt(&ok);
    if (!ok)
        return false;
    bool result = false;
    int attempt = 0;
    RetryingUnit::Run(db, [&] {
        if (++attempt > 1 && options.retried)
            options.retried(attempt);
        result = false;
        std::vector<Movement> selected;
        const QString head = QStringLiteral("SELECT DOCID, TDCRIF, DOCRIF, MOVDT, MOVID FROM DMOV1 WHERE ");
        // MovMag reads the newest movement first, which the batch test in the loop depends on; the
        // other kinds pick one movement by its DOCID.
        RecordsetPtr rs = kind == ReverseKind::MovMag
            ? db.GetRS(head + QStringLiteral("DOCRIF = ? AND TDCRIF = ? ORDER BY DOCID DESC"), {id, sTDoc}, 0)
            : db.GetRS(head + QStringLiteral("DOCID = ?"), {id}, 0);
        for (; !rs->Eof(); rs->MoveNext())
            selected.push_back({qint32(modDBMain::NullToLng(rs->Value(0))), modDBMain::NullToStr(rs->Value(1)),
                                qint32(modDBMain::NullToLng(rs->Value(2))), rs->Value(3).toDate(),
                                modDBMain::NullToStr(rs->Value(4))});
        if (selected.empty())
            return;
        // DocMov takes the letter stored with the movement and ignores sTDoc.
        const QString letter = kind == ReverseKind::DocMov ? selected.front().letter : sTDoc;
        const LetterRule rule = RuleOf(kind, letter);
        const Movement& first = selected.front();
        // For MovMag the reversal carries the same reference as the movements it takes back. A
        // later MovMag call therefore selects it too, and ends there because its MOVID is the
        // reason. Other kinds refer to the movement itself, by M and its DOCID.
        const QString refLetter = kind == ReverseKind::MovMag ? first.letter : QStringLiteral("M");
        const qint32 refId = kind == ReverseKind::MovMag ? first.docRif : id;
        const QDate batchDate = first.date;
        const QDate today = modEnvironment::Today();
        const QDateTime now = modEnvironment::Now();
        const QString user = NotNull(db.AuditUser());
        QString etext;
        qint32 reversal = 0;
        int posNr = 0;
        std::vector<Change> changes;
        for (const Movement& m : selected) {
            // Just the latest batch is taken back. With movements 12 and 11 of one day and 9 of
            // the day before, 12 and 11 are handled and 9 ends the loop.
            if (kind == ReverseKind::MovMag && (m.date != batchDate || m.movId == rule.reason))
                break;
            // Taken back once: a movement reversed before or meanwhile is skipped.
            if (db.Exec(QStringLiteral("UPDATE DMOV1 SET MOVST = 1 WHERE DOCID = ? AND MOVST = 0"), {m.docId}) != 1)
                continue;
            // The header is made by the first movement really taken back and shared by the later
            // ones. If each one is skipped, no header comes into being.
            if (reversal == 0) {
                etext = QStringLiteral("Elenco movimenti stornati per  documento ")
                    + (texts.rifDocText ? texts.rifDocText(first.letter) : QString()) + u' '
                    + (texts.rifDocNum ? texts.rifDocNum(first.letter, QString::number(first.docRif)) : QString());
                const QVariant newId = db.ExecInsert(
                    QStringLiteral("INSERT INTO DMOV1 (DOCTP, MOVID, MOVDT, HTEXT, ETEXT, TDCRIF, DOCRIF, USRADD, DTADD) "
                                   "VALUES ('MVM', ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {rule.reason, today, QStringLiteral("storno merci automatico"), etext, refLetter, refId, user, now});
                if (!HasValue(newId))
                    throw TorvikError(DataError::Refused, kSource, QStringLiteral("Numero del movimento non assegnato"));
                reversal = qint32(newId.toLongLong());
            }
            // The header went in with the opening line of this text; the list grows here and is
            // stored by the update at the end.
            etext += QStringLiteral("\r\nmovimento n°: %1 causale: ").arg(m.docId)
                + (texts.movDescription ? texts.movDescription(m.movId) : QString());
            RecordsetPtr pos = db.GetRS(QStringLiteral("SELECT POSID, MATID, MALOT, STOID, MVQTY, UMMOV, FLQTY, BPSID, "
                                                       "MSIGN, TRQTY FROM DMOV2 WHERE DOCID = ? ORDER BY POSID"),
                                        {m.docId}, 0);
            for (; !pos->Eof(); pos->MoveNext()) {
                const qint32 srcPos = qint32(modDBMain::NullToLng(pos->Value(0)));
                const QString mat = modDBMain::NullToStr(pos->Value(1));
                const QString lot = StockValues::Lot(modDBMain::NullToStr(pos->Value(2)));
                const qint32 store = qint32(modDBMain::NullToLng(pos->Value(3)));
                const Quantity mvqty = ToQty(pos->Value(4));
                const QString flqty = HasValue(pos->Value(6)) ? pos->Value(6).toString() : QStringLiteral("Stock");
                const qint32 bpsid = qint32(modDBMain::NullToLng(pos->Value(7)));
                const QString msign = modDBMain::NullToStr(pos->Value(8));
                const QString trqty = modDBMain::NullToStr(pos->Value(9));
                // Given back by the signed quantity, whatever the source's sign text.
                const Quantity back = -mvqty;
                QString sign;
                // The source's sign is turned round. Without one the returned quantity decides: a
                // source of -5 gives back 5 and so +.
                if (msign == u"+")
                    sign = QStringLiteral("-");
                else if (msign == u"-")
                    sign = QStringLiteral("+");
                else
                    sign = back > Quantity(0) ? QStringLiteral("+")
                         : back < Quantity(0) ? QStringLiteral("-")
                                              : rule.defaultSign;
                // dispo: the stock before this position, the earlier ones of
                // the call included (their changes are made at the end).
                const DispoKey key = DispoOf(mat, store, flqty, bpsid);
                // The stock rows are still untouched, so pending changes have to be added: with 10
                // on hand and +4 pending for the same key and lot, the dispo is 14.
                Quantity dispo = OnHand(db, mat, store, flqty, lot, bpsid);
                for (const Change& c : changes)
                    if (c.Counts(key) && c.lot == lot)
                        dispo += c.qty;
                // The position number runs on across movements: sources with 2 and 3 positions
                // give 1 to 5. Store and partner are passed on as read, so a NULL stays NULL.
                db.Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV, PTEXT, "
                                       "POSRIF, FLQTY, MSIGN, DISPO, TRQTY, BPSID, USRADD, DTADD) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {reversal, ++posNr, mat, lot, pos->Value(3), QVariant::fromValue(back), pos->Value(5),
                         QStringLiteral("posizione: %1 del doc.Mov.: %2").arg(srcPos).arg(m.docId), srcPos, flqty,
                         OrNull(sign), QVariant::fromValue(dispo), OrNull(trqty), pos->Value(7), user, now});
                changes.push_back(MakeChange(mat, store, lot, bpsid, MoveColumn(flqty), back));
                // Write booked the opposite of mvqty on the counter kind, so mvqty itself undoes
                // it: a source of -5 with +5 on the counter kind returns +5 and -5.
                if (!trqty.isEmpty() && bpsid > 0)
                    changes.push_back(MakeChange(mat, store, lot, bpsid, MoveColumn(trqty), mvqty));
                if (options.afterPosition)
                    options.afterPosition(posNr);
            }
            // A marked movement counts even if it has no positions.
            result = true;
        }
        // The stock rows in key order, as the posting changes them.
        std::stable_sort(changes.begin(), changes.end());
        cStockRows rows(db);
        for (const Change& c : changes)
            rows.pSetWMQty(c.matId, c.store, c.qty, true, c.column, c.lot, c.partner);
        if (reversal != 0)
            db.Exec(QStringLiteral("UPDATE DMOV1 SET ETEXT = ? WHERE DOCID = ?"), {etext, reversal});
    });
    return result;
}

} // namespace MovPosting
