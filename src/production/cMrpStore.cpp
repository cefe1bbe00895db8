/*
 * Moves the planning run's inputs and results between the database and plain structs. The reads go
 * through one local helper that counts the statement and streams the rows to a callback, which
 * picks columns by position, so each SELECT list and its callback must change together. A run
 * starts with its row in DMRP1, whose new id is then passed to the result and detail inserts and
 * to the closing update. Details hold pointers to lines that were read earlier, so those lines
 * must still be alive when the details are inserted.
 */
#include "cMrpStore.h"

#include "InChunks.h"
#include "StockValues.h"
#include "clsDB.h"

#include <algorithm>

namespace {

// Rows per insert: their bound values stay under 1,000, which every SQLite
// build and MariaDB accept (larger ones measured no faster on MariaDB).
constexpr qsizetype ResultChunk = 100; // 9 values a row
// 80 rows of 11 values bind 880 parameters, and 100 result rows of 9 bind 900; a new column means
// checking the product against the limit again.
constexpr qsizetype DetailChunk = 80;  // 11 values a row

// The result is empty but not a null QString, so a NULL column and an empty one look alike to the
// run.
QString Text(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }

// A date of a view: the drivers deliver a date, or its ISO text from SQLite.
QVariant DateOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    if (v.metaType().id() == QMetaType::QDate)
        return v;
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Only the first ten characters are parsed, the yyyy-MM-dd part, so a time behind them is
    // ignored. Text that is no date gives a null value, not an invalid date.
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : QVariant();
}

void Read(clsDB& db, qint64& count, const QString& sql, const QVariantList& params,
          const std::function<void(std::vector<QVariant>&)>& row)
{
    // Counted before it is sent, so a read that throws is in the count as well.
    ++count;
    db.ReadForward(sql, params, [](const std::vector<ReadColumn>&) {}, row);
}

} // namespace

cMrpStore::cMrpStore(clsDB& db)
    : m_db(db)
{
}

const std::vector<cMrpStore::LineView>& cMrpStore::LineViews()
{
    // Each view names its own date column. Lines selects it last, so its v[8] is DTDEL or CONDT
    // depending on the view.
    static const std::vector<LineView> views{
        {"L_MRP_ODV_1", "-", "DTDEL"},
        {"L_MRP_ODP_1", "+", "CONDT"},
        {"L_MRP_DEL_1", "-", "CONDT"},
        {"L_MRP_ODA_1", "+", "DTDEL"},
    };
    return views;
}

std::vector<cMrpStore::Item> cMrpStore::Items()
{
    std::vector<Item> items;
    Read(m_db, m_statements, QStringLiteral("SELECT MATID, TIPAP, QTYMIN FROM MMAT1 ORDER BY MATID"), {},
         [&](std::vector<QVariant>& v) {
             Item i;
             i.matId = Text(v[0]);
             i.tipAp = Text(v[1]);
             i.qtyMin = StockValues::ToQty(v[2]);
             items.push_back(std::move(i));
         });
    return items;
}

std::vector<cMrpStore::Total> cMrpStore::Totals(bool outgoing, const QString& material)
{
    std::vector<Total> rows;
    const QString view = outgoing ? QStringLiteral("L_MRP_TOTU_2") : QStringLiteral("L_MRP_TOTE_2");
    QString sql = QStringLiteral("SELECT MATID, QYTOT, TIPAP FROM ") + view;
    QVariantList params;
    // An empty code leaves the WHERE out and reads the totals of all items in the view.
    if (!material.isEmpty()) {
        sql += QStringLiteral(" WHERE MATID = ?");
        params << material;
    }
    Read(m_db, m_statements, sql + QStringLiteral(" ORDER BY MATID"), params, [&](std::vector<QVariant>& v) {
        rows.push_back({Text(v[0]), StockValues::ToQty(v[1]), Text(v[2])});
    });
    return rows;
}

std::vector<cMrpStore::Line> cMrpStore::Lines(const LineView& view, const QString& material)
{
    std::vector<Line> rows;
    // View and column names cannot be bound as parameters, so they are put into the text from the
    // constants of LineViews; the item code, which comes from the caller, is bound.
    QString sql = QStringLiteral("SELECT MATID, QYRES, UMQTY, DOCTP, DOCID, DOCNR, DOCYE, POSID, %1 FROM %2")
                      .arg(QLatin1String(view.dateColumn), QLatin1String(view.name));
    QVariantList params;
    if (!material.isEmpty()) {
        sql += QStringLiteral(" WHERE MATID = ?");
        params << material;
    }
    Read(m_db, m_statements, sql + QStringLiteral(" ORDER BY MATID, DOCID, POSID"), params,
         [&](std::vector<QVariant>& v) {
             Line l;
             l.matId = Text(v[0]);
             l.qyRes = StockValues::ToQty(v[1]);
             l.umQty = Text(v[2]);
             l.docTp = Text(v[3]);
             l.docId = v[4];
             // Number 12, year 2024 and position 3 give "12.2024 Pos. 3".
             l.nDoc = Text(v[5]) + u'.' + Text(v[6]) + QStringLiteral(" Pos. ") + Text(v[7]);
             l.dtDoc = DateOf(v[8]);
             rows.push_back(std::move(l));
         });
    return rows;
}

void cMrpStore::DeleteAll()
{
    // The deletes have no WHERE: every stored run goes, not just the rows of one.
    for (const char* table : {"DMRP1", "DMRP3", "DMRP2"}) {
        ++m_statements;
        m_db.Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
}

qint32 cMrpStore::InsertRun(const QDateTime& start)
{
    // Only the start time is set here; DTEND is written by FinishRun under the id returned.
    ++m_statements;
    return m_db.ExecInsert(QStringLiteral("INSERT INTO DMRP1 (DTSTA) VALUES (?)"), {start}).toInt();
}

void cMrpStore::FinishRun(qint32 mrpId, const QDateTime& end)
{
    ++m_statements;
    m_db.Exec(QStringLiteral("UPDATE DMRP1 SET DTEND = ? WHERE MRPID = ?"), {end, mrpId});
}

void cMrpStore::InsertResults(qint32 mrpId, const std::vector<Result>& rows)
{
    const QString head = QStringLiteral(
        "INSERT INTO DMRP2 (MRPID, MSIGN, MATID, QTYST, TIPAP, QTYUM, QTYEM, QTYSC, PNOTE) VALUES ");
    // 250 rows go out as 100, 100 and 50; an empty vector sends nothing.
    for (size_t at = 0; at < rows.size(); at += size_t(ResultChunk)) {
        const size_t end = std::min(rows.size(), at + size_t(ResultChunk));
        QVariantList params;
        params.reserve(qsizetype(end - at) * 9);
        for (size_t i = at; i < end; ++i) {
            const Result& r = rows[i];
            // The nine values follow the column list in head. A missing qtySc and an empty pNote
            // are bound as NULL.
            params << mrpId << r.msign << r.matId << QVariant::fromValue(r.qtySt) << r.tipAp
                   << QVariant::fromValue(r.qtyUm) << QVariant::fromValue(r.qtyEm)
                   << (r.qtySc ? QVariant::fromValue(*r.qtySc) : QVariant())
                   << (r.pNote.isEmpty() ? QVariant() : QVariant(r.pNote));
        }
        ++m_statements;
        // The insert path binds on MariaDB straight on the client session,
        // without the per-execution reset and rebinding of Qt's prepared query.
        m_db.ExecInsert(head + InChunks::RowMarks(9, qsizetype(end - at)), params);
        if (afterResultChunk)
            afterResultChunk(qsizetype(end));
    }
}

void cMrpStore::InsertDetails(qint32 mrpId, const std::vector<Detail>& rows)
{
    const QString head = QStringLiteral("INSERT INTO DMRP3 (MRPID, MATID, MSIGN, COUNT, QTYFB, UMQTY, DOCTP, DOCID, "
                                        "NDOC, DTDOC, DNOTE) VALUES ");
    for (size_t at = 0; at < rows.size(); at += size_t(DetailChunk)) {
        const size_t end = std::min(rows.size(), at + size_t(DetailChunk));
        QVariantList params;
        params.reserve(qsizetype(end - at) * 11);
        for (size_t i = at; i < end; ++i) {
            const Detail& d = rows[i];
            // The line is neither owned nor copied: it must point into a vector of lines that
            // still exists and has not been reallocated since.
            const Line& l = *d.line;
            params << mrpId << d.matId << d.msign << d.count << QVariant::fromValue(l.qyRes) << l.umQty << l.docTp
                   << l.docId << l.nDoc << l.dtDoc << QStringLiteral("");
        }
        ++m_statements;
        m_db.ExecInsert(head + InChunks::RowMarks(11, qsizetype(end - at)), params);
    }
}
