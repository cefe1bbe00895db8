/*
 * Reads, merges, saves and deletes the MLISP rows of one list, type and partner. Load and Take
 * fill the editor's rows and keep in loaded a copy of the values read; Merge puts the taken rows
 * into the grid. Save and Delete read the stored rows again inside a retried transaction and write
 * only while they still equal that copy. NumberText and ReadNumber convert between numbers and the
 * user's format.
 */
#include "cPriceRows.h"

#include "CardSave.h"
#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "clsDB.h"
#include "modBaseKeys.h"
#include "modDBMain.h"

#include <QHash>
#include <QVariantList>

namespace cPriceRows {

namespace {

// Null and zero stay apart: a null column gives no value, a text that cannot be read as a number
// gives 0.
std::optional<Currency> Number(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // MariaDB gives decimals as their exact text.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return Currency::Parse(v.toString().trimmed()).value_or(Currency(0));
    return modBaseKeys::ToFixed<Currency>(v);
}

// The way back from Number: no value becomes an invalid QVariant, which is bound as NULL and not
// as 0.
QVariant Bound(const std::optional<Currency>& v) { return v ? QVariant::fromValue(*v) : QVariant(); }

// The key columns of a list's rows, with the partner bound as a number.
const QString KeyWhere = QStringLiteral("LISID = ? AND LTYPE = ? AND BPSID = ?");
// The order must match the marks in KeyWhere and the first three columns of the INSERT in Save.
QVariantList KeyParams(const ListKey& key) { return {key.list, key.Type(), key.PartnerId()}; }

const QString Source = QStringLiteral("cMaterials");

// An item code as the key compares it: case and trailing blanks ignored.
QString CodeKey(QString code)
{
    // "AB1  " and "ab1" both give "ab1". Blanks at the front count as part of the code.
    while (code.endsWith(u' '))
        code.chop(1);
    return code.toCaseFolded();
}

// The stored rows of the items, by their codes' keys, read (and held until
// the commit) by the list's key and the codes, in chunks.
QHash<QString, Stored> StoredRows(clsDB& db, const ListKey& key, const QStringList& codes)
{
    QHash<QString, Stored> out;
    // The key's parameters go before the codes, because the marks of KeyWhere come before those of
    // the IN list.
    InChunks::ForEach(codes, KeyParams(key), [&](const QString& marks, const QVariantList& params) {
        db.ReadRows(QStringLiteral("SELECT MATID, LSPRZ, UMPRZ, LDISC FROM MLISP WHERE ") + KeyWhere
                        + QStringLiteral(" AND MATID IN (") + marks + u')' + CardSave::LockingRead(db),
                    params, [&out](const QVariantList& v) {
                        out.insert(CodeKey(modDBMain::NullToStr(v[0])),
                                   Stored{Number(v[1]), modDBMain::NullToStr(v[2]), Number(v[3])});
                    });
    });
    return out;
}

// No value means that the list has no row for the item; Save and Delete compare this with an
// equally empty loaded.
std::optional<Stored> Find(const QHash<QString, Stored>& stored, const QString& code)
{
    const auto it = stored.constFind(CodeKey(code));
    return it == stored.cend() ? std::nullopt : std::optional<Stored>(*it);
}

// Rows in any other state are neither compared nor written by Save.
bool Marked(const Row& r) { return r.state == QLatin1String("I") || r.state == QLatin1String("U"); }

} // namespace

qint64 ListKey::PartnerId() const
{
    if (!NeedsPartner())
        return 0;
    // A text that is not a whole number gives 0, which Refusal treats as no partner chosen.
    return modBaseKeys::WholeKey(partner).value_or(0);
}

QString ListKey::Refusal() const
{
    if (list.trimmed().isEmpty())
        return NoListText;
    if (NeedsPartner() && PartnerId() == 0)
        return NoPartnerText;
    return {};
}

std::vector<Row> Load(clsDB& db, const ListKey& key)
{
    std::vector<Row> rows;
    // Left joins, so a price row stays in the list even when its item or unit is not found; the
    // text or unit type is then empty.
    db.ReadRows(QStringLiteral("SELECT p.MATID, m.MTEXT, p.LSPRZ, p.UMPRZ, u.UMTYP, p.LDISC FROM MLISP p "
                               "LEFT JOIN MMAT1 m ON m.MATID = p.MATID LEFT JOIN BUDM1 u ON u.UDMID = p.UMPRZ "
                               "WHERE p.LISID = ? AND p.LTYPE = ? AND p.BPSID = ? ORDER BY p.MATID"),
                KeyParams(key), [&rows](const QVariantList& v) {
                    Row r{QString(), modDBMain::NullToStr(v[0]), modDBMain::NullToStr(v[1]), Number(v[2]),
                          modDBMain::NullToStr(v[3]), modDBMain::NullToStr(v[4]).trimmed(), Number(v[5]), {}};
                    // Copied from the values already converted. Save converts its second reading
                    // with the same functions, so a row nobody changed compares equal.
                    r.loaded = Stored{r.price, r.unit, r.discount};
                    rows.push_back(std::move(r));
                });
    return rows;
}

std::vector<Row> Take(clsDB& db, const ListKey& key)
{
    QString where;
    QVariantList params = KeyParams(key);
    if (key.kind == QLatin1String("P")) {
        where = QStringLiteral("m.SUPPID = ?");
        // For "P" the partner is bound twice: the key's parameters fill the three marks of the
        // join, this one the mark in WHERE.
        params << key.PartnerId();
    } else {
        where = QStringLiteral("m.TYPMID IN ('PRDF', 'CLFO')");
    }
    std::vector<Row> rows;
    // The conditions on the list stand in the join, not in WHERE, where they would drop every item
    // that has no price row yet.
    db.ReadRows(QStringLiteral("SELECT m.MATID, m.MTEXT, m.UMBAS, b.UMTYP, p.MATID, p.LSPRZ, p.UMPRZ, p.LDISC "
                               "FROM MMAT1 m LEFT JOIN MLISP p ON p.MATID = m.MATID AND p.LISID = ? AND p.LTYPE = ? "
                               "AND p.BPSID = ? LEFT JOIN BUDM1 b ON b.UDMID = m.UMBAS WHERE ")
                    + where + QStringLiteral(" ORDER BY m.MATID"),
                params, [&rows](const QVariantList& v) {
                    Row r;
                    r.matId = modDBMain::NullToStr(v[0]);
                    r.text = modDBMain::NullToStr(v[1]);
                    // The unit type is the base unit's, whatever unit the list row has.
                    r.unitType = modDBMain::NullToStr(v[3]).trimmed();
                    // p.MATID tells whether the list has a row; the price cannot, as a stored row
                    // may have none. Without a row, loaded stays empty and Save will insert.
                    if (!v[4].isNull()) {
                        r.price = Number(v[5]);
                        r.unit = modDBMain::NullToStr(v[6]);
                        r.discount = Number(v[7]);
                        r.loaded = Stored{r.price, r.unit, r.discount};
                    } else {
                        r.unit = modDBMain::NullToStr(v[2]);
                    }
                    rows.push_back(std::move(r));
                });
    return rows;
}

// A grid of A, B, A, C with A and D taken becomes B, A, C, A, D: the first A is dropped, and the
// taken rows go to the end in their own order.
void Merge(std::vector<Row>& grid, std::vector<Row> taken)
{
    // The grid's rows by code, each code's rows in grid order.
    QHash<QString, std::vector<size_t>> at;
    for (size_t i = 0; i < grid.size(); ++i)
        at[grid[i].matId].push_back(i);
    std::vector<bool> gone(grid.size(), false);
    QHash<QString, size_t> used;
    for (const Row& r : taken) {
        auto it = at.find(r.matId);
        if (it == at.end())
            continue;
        // Counts the grid rows already replaced for this code, so that a second taken row of the
        // same item replaces the second grid row. Once they are used up, a taken row is only
        // added.
        size_t& n = used[r.matId];
        if (n < it->size())
            gone[(*it)[n++]] = true;
    }
    std::vector<Row> kept;
    kept.reserve(grid.size() + taken.size());
    for (size_t i = 0; i < grid.size(); ++i)
        if (!gone[i])
            kept.push_back(std::move(grid[i]));
    for (Row& r : taken)
        kept.push_back(std::move(r));
    grid = std::move(kept);
}

void Save(clsDB& db, const ListKey& key, const std::vector<Row>& rows)
{
    QStringList codes;
    for (const Row& r : rows)
        if (Marked(r))
            codes << r.matId;
    // With nothing marked, no transaction is started.
    if (codes.isEmpty())
        return;
    RetryingUnit::Run(db, [&] {
        // Read inside the unit, so that each new run compares with the rows as they are then.
        const QHash<QString, Stored> stored = StoredRows(db, key, codes);
        // All marked rows are compared before the first one is written. Two empty values are
        // equal, which lets a new row through; a row on one side only counts as changed elsewhere.
        for (const Row& r : rows)
            if (Marked(r) && Find(stored, r.matId) != r.loaded)
                DataError::ThrowChangedElsewhere(Source);
        for (const Row& r : rows) {
            if (!Marked(r))
                continue;
            // An empty unit is stored as NULL and read back as an empty text, so the next
            // comparison still matches.
            const QVariantList values{Bound(r.price), r.unit.isEmpty() ? QVariant() : QVariant(r.unit),
                                      Bound(r.discount)};
            // A row read is rewritten (it is held since the read); one that
            // was not is inserted, so that one another workstation has just
            // added is refused by the key, and the unit's next run sees it.
            if (r.loaded)
                db.Exec(QStringLiteral("UPDATE MLISP SET LSPRZ = ?, UMPRZ = ?, LDISC = ? WHERE ") + KeyWhere
                            + QStringLiteral(" AND MATID = ?"),
                        values + KeyParams(key) << r.matId);
            else
                db.Exec(QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        KeyParams(key) << r.matId << values);
        }
    });
}

int Delete(clsDB& db, const ListKey& key, const QString& matId, const std::optional<Stored>& loaded)
{
    int n = 0;
    // The lambda sets n by reference; it stays 0 when the row is already gone.
    RetryingUnit::Run(db, [&] {
        const std::optional<Stored> stored = Find(StoredRows(db, key, {matId}), matId);
        if (!stored)
            return; // none, or deleted elsewhere already: done
        // With an empty loaded, any stored row is a difference and is refused.
        if (stored != loaded)
            DataError::ThrowChangedElsewhere(Source);
        n = db.Exec(QStringLiteral("DELETE FROM MLISP WHERE ") + KeyWhere + QStringLiteral(" AND MATID = ?"),
                    KeyParams(key) << matId);
    });
    return n;
}

// With minDecimals 2, "12,5000" is cut to "12,50"; with 0, "12,0000" becomes "12," and then "12".
// A text without a comma is left whole, so the zeros of "100" stay.
QString NumberText(Currency value, int minDecimals, int maxDecimals, QChar point)
{
    QString t = value.Rounded(maxDecimals).ToDisplay(maxDecimals, false);
    const int comma = t.indexOf(u',');
    if (comma >= 0) {
        int keep = t.size();
        while (keep > comma + 1 + minDecimals && t.at(keep - 1) == u'0')
            --keep;
        t.truncate(keep);
        if (t.endsWith(u','))
            t.chop(1);
        // Done last, because the steps above look for the comma.
        t.replace(u',', point);
    }
    return t;
}

std::optional<Currency> ReadNumber(const QString& text, QChar point)
{
    QString t = text.trimmed();
    // An empty text and one that is not a number give the same result, so a caller that must tell
    // them apart has to look at the text itself.
    if (t.isEmpty())
        return std::nullopt;
    // With a comma as point, "1.234,5" becomes "1234,5" and then "1234.5". The dots must go first:
    // after the replacement, the decimal mark would be removed with them.
    if (point != u'.') {
        // The other of the two marks is the thousands' grouping.
        t.remove(u'.');
        t.replace(point, u'.');
    } else {
        t.remove(u',');
    }
    return Currency::Parse(t);
}

} // namespace cPriceRows
