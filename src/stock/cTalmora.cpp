/*
 * Compares, item by item, what one customer's closed delivery notes received and drew with what
 * production consumed, and rebuilds notes and draws on request. ReadSettings supplies the
 * customer, movements and year, and MissingSetting decides whether they suffice. CheckRows feeds
 * both the lists, filtered by Listed, and the second half of Repair. Repair first turns movements
 * into notes, with TextDate and TextReference reading the header text, and only then checks and
 * draws again, because the check must already count the new notes.
 */
#include "cTalmora.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "cBase.h"
#include "cProdOrders.h"
#include "clsDB.h"
#include "modDBMain.h"

using StockValues::ToQty;

namespace Talmora {

namespace {

const QString kSource = QStringLiteral("frmTalmora");
const QString kDate = QStringLiteral("dd/mm/yyyy");

// Per contract-work item, the component quantity of the production positions
// in work or closed, of every customer.
const char kConsumed[] =
    "SELECT m.MATID, SUM(r.QTYUM) AS PQTY FROM DODP3 r "
    "INNER JOIN DODP1 h ON h.DOCID = r.DOCID "
    "INNER JOIN MMAT1 m ON m.MATID = r.MATID "
    "INNER JOIN DODP2 p ON p.DOCID = r.DOCID AND p.POSID = r.POSID "
    "WHERE m.TIPAP = 'CL' AND p.POSST IN ('CL', 'OW') GROUP BY m.MATID";

// One row per item: the stock is summed per item before the join, so an item
// held in two stores is not counted twice.
QString CheckSql()
{
    // The condition on h.BPSID drops lines without a header, so the left join to DODA1 works as an
    // inner one. Both subqueries give one row per item, so grouping by s.CLIQY and c.PQTY does not
    // split an item. The left join to the consumption keeps items that production never used.
    return QStringLiteral("SELECT l.MATID, SUM(l.ORQTY), SUM(l.QTYDL), s.CLIQY, c.PQTY FROM DODA2 l "
                          "LEFT JOIN DODA1 h ON h.DOCID = l.DOCID "
                          "INNER JOIN (SELECT MATID, SUM(CLIQY) AS CLIQY FROM MSTOC GROUP BY MATID) s "
                          "ON s.MATID = l.MATID "
                          "LEFT JOIN (%1) c ON c.MATID = l.MATID "
                          "WHERE h.BPSID = ? AND l.POSST = 'CL' GROUP BY l.MATID, s.CLIQY, c.PQTY ORDER BY l.MATID")
        .arg(QLatin1String(kConsumed));
}

QString Nr(const QVariant& nr, const QVariant& year)
{
    // Number 12 of year 2024 reads "12.2024".
    return modDBMain::NullToStr(nr) + QStringLiteral(".") + modDBMain::NullToStr(year);
}

// Because this never returns, Repair can dereference the date and the reference right after its
// checks.
[[noreturn]] void Unreadable(qint32 movement, const QString& what)
{
    throw TorvikError(DataError::Refused, kSource,
                      QStringLiteral("Il movimento %1 non si può convertire in DDT: %2").arg(movement).arg(what));
}

} // namespace

Settings ReadSettings(cBase& base)
{
    Settings s;
    s.customer = base.GetParamNum(QStringLiteral("CLAV_BPSID"), 0);
    const QString movs = base.GetParamString(QStringLiteral("CLAV_MOVS"), QString());
    // The list is taken whole or not at all: "12, 15" gives both ids, while "12,x" gives none and
    // clears movementsRead, so that a mistyped list is never converted in part. Doubled commas are
    // skipped, but an entry of blanks counts as unreadable.
    for (const QString& part : movs.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (!ok) {
            s.movementsRead = false;
            s.movements.clear();
            break;
        }
        s.movements << id;
    }
    s.year = base.GetParamNum(QStringLiteral("CLAV_YEAR"), 0);
    return s;
}

// Reports the first missing setting only, so a user with several gaps meets them one after the
// other.
QString MissingSetting(const Settings& s, bool forRepair)
{
    const auto set = [](const char* what) {
        return QStringLiteral("Controllo conto lavoro: impostare %1 in \"Impostazioni di base\".")
            .arg(QString::fromUtf8(what));
    };
    if (s.customer == 0)
        return set("il cliente del conto lavoro (parametro CLAV_BPSID, codice del cliente)");
    if (!s.movementsRead)
        return set("i movimenti da convertire in DDT (parametro CLAV_MOVS, numeri separati da virgole)");
    // Only new notes use the year. With no movements listed, a repair can still draw again without
    // it.
    if (forRepair && !s.movements.isEmpty() && s.year == 0)
        return set("l'anno dei DDT di ingresso (parametro CLAV_YEAR)");
    return QString();
}

std::vector<CheckRow> CheckRows(clsDB& db, const Settings& s)
{
    std::vector<CheckRow> rows;
    // The positions read here follow the column order of CheckSql; change both together.
    db.ReadRows(CheckSql(), {s.customer}, [&](const QVariantList& r) {
        CheckRow row;
        row.matId = modDBMain::NullToStr(r.at(0));
        // The sum is null when no line of the item has an ORQTY. The null is kept instead of
        // becoming 0, because Listed leaves such items out of the WrongStock list.
        if (!r.at(1).isNull())
            row.orqty = ToQty(r.at(1));
        row.qtydl = ToQty(r.at(2));
        row.cliqy = ToQty(r.at(3));
        row.pqty = ToQty(r.at(4));
        rows.push_back(row);
    });
    return rows;
}

QString CheckCaption(CheckList list)
{
    switch (list) {
    case CheckList::All:
        return QStringLiteral("Lista controllo materiali Talmora");
    case CheckList::WrongStock:
        return QStringLiteral("Lista materiali Talmora con disponibilità errata");
    case CheckList::WrongDraw:
        return QStringLiteral("Lista materiali Talmora con scarico DDT errato");
    case CheckList::Drawn:
        return QStringLiteral("Lista materiali Talmora scalati da DDT");
    case CheckList::NotDrawn:
        return QStringLiteral("Lista materiali Talmora non scalati da DDT");
    }
    return QString();
}

bool Listed(CheckList list, const CheckRow& row)
{
    switch (list) {
    case CheckList::All:
        return true;
    case CheckList::WrongStock:
        // What was received less what was consumed should still be held: with 100 received and 30
        // consumed, 70 held is right and 60 puts the item on the list.
        return row.orqty && row.cliqy != *row.orqty - row.pqty;
    case CheckList::WrongDraw:
        // The same comparison by which Repair picks the items to draw again.
        return row.pqty != row.qtydl;
    case CheckList::Drawn:
        return row.pqty > Quantity(0);
    case CheckList::NotDrawn:
        return row.pqty == Quantity(0);
    }
    return false;
}

std::vector<OrderRow> OrderRows(clsDB& db, const Settings& s)
{
    std::vector<OrderRow> rows;
    // Grouping folds the production positions, so each pair of sales and production order appears
    // once. A pair needs at least one position with a quantity above 0, and a sales order without
    // production orders does not appear.
    RecordsetPtr rs = db.GetRS(
        QStringLiteral("SELECT v.DOCID, p.DOCID, v.REQDT, p.REQDT, v.DOCYE, p.DOCYE, v.DOCNR, p.DOCNR FROM DODP2 l "
                       "INNER JOIN DODP1 p ON p.DOCID = l.DOCID INNER JOIN DODV1 v ON p.RFDOC = v.DOCID "
                       "WHERE v.BPSID = ? AND l.QTYUM > 0 "
                       "GROUP BY v.DOCID, p.DOCID, v.REQDT, p.REQDT, v.DOCYE, p.DOCYE, v.DOCNR, p.DOCNR "
                       "ORDER BY v.REQDT, v.DOCID, p.DOCID"),
        {s.customer});
    // Even column positions belong to the sales order, odd ones to the production order.
    for (; !rs->Eof(); rs->MoveNext())
        rows.push_back({Nr(rs->Value(6), rs->Value(4)), modDBMain::NullToFmt(rs->Value(2), kDate),
                        Nr(rs->Value(7), rs->Value(5)), modDBMain::NullToFmt(rs->Value(3), kDate),
                        rs->Value(0).toInt(), rs->Value(1).toInt()});
    return rows;
}

// The two queries share their first seven columns, which lets one loop read both; columns 7 to 10
// exist only in the detail. A row has eight cells with detail and five without.
std::vector<QStringList> DeliveryRows(clsDB& db, qint32 salesId, bool detail)
{
    std::vector<QStringList> rows;
    const QString sql =
        detail ? QStringLiteral(
                     "SELECT k.POSID, v.DOCNR, v.DOCYE, a.CONDT, a.ORDNR, v.REQDT, v.ORDNR, a.DOCNR, a.DOCYE, "
                     "l.MATID, k.MATID FROM DODV1 v INNER JOIN DODV2 l ON l.DOCID = v.DOCID "
                     "INNER JOIN DODV5 k ON l.DOCID = k.DOCID AND l.POSID = k.POSID "
                     "INNER JOIN DODA1 a ON a.DOCID = k.DDTID WHERE k.DOCID = ? "
                     "GROUP BY k.POSID, v.DOCNR, v.DOCYE, a.CONDT, a.ORDNR, v.REQDT, v.ORDNR, a.DOCNR, a.DOCYE, "
                     "l.MATID, k.MATID ORDER BY a.CONDT, k.POSID, a.DOCNR, k.MATID")
               : QStringLiteral("SELECT k.POSID, v.DOCNR, v.DOCYE, a.CONDT, a.ORDNR, v.REQDT, v.ORDNR FROM DODV1 v "
                                "INNER JOIN DODV5 k ON v.DOCID = k.DOCID INNER JOIN DODA1 a ON k.DDTID = a.DOCID "
                                "WHERE k.DOCID = ? GROUP BY k.POSID, v.DOCNR, v.DOCYE, a.CONDT, a.ORDNR, v.REQDT, "
                                "v.ORDNR ORDER BY a.CONDT, k.POSID, a.ORDNR");
    // POSID takes part in grouping and sorting but is not among the cells, so two positions that
    // drew from the same note give two equal rows in the short list.
    for (RecordsetPtr rs = db.GetRS(sql, {salesId}); !rs->Eof(); rs->MoveNext()) {
        const auto text = [&](int i) { return modDBMain::NullToStr(rs->Value(i)); };
        const QString sales = Nr(rs->Value(1), rs->Value(2));
        const QString salesDate = modDBMain::NullToFmt(rs->Value(5), kDate);
        const QString noteDate = modDBMain::NullToFmt(rs->Value(3), kDate);
        if (detail)
            rows.push_back({sales, salesDate, text(6), text(9), Nr(rs->Value(7), rs->Value(8)), text(4), noteDate,
                            text(10)});
        else
            rows.push_back({sales, salesDate, text(6), text(4), noteDate});
    }
    return rows;
}

std::optional<QDate> TextDate(const QString& htext)
{
    // The search is case-sensitive and takes the first "DEL", even one inside a longer word.
    const qsizetype at = htext.indexOf(QStringLiteral("DEL"));
    if (at < 0)
        return std::nullopt;
    // Skips the three letters and the one character after them, normally a blank.
    const QString text = htext.mid(at + 4).trimmed();
    QDate d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        // A two-digit year is of this century.
        d = QDate::fromString(text.left(8), QStringLiteral("dd/MM/yy"));
        if (d.isValid() && d.year() < 2000)
            d = d.addYears(100);
    }
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QString> TextReference(const QString& htext)
{
    // An "H" in first place is refused too, since the reference starts one character before it.
    const qsizetype at = htext.indexOf(u'H');
    if (at <= 0)
        return std::nullopt;
    // The width is fixed: "DDT 1H2345 DEL 05/03/2024" gives "1H2345". After a shorter reference
    // the following characters are taken along, and only blanks at the ends are trimmed.
    return htext.mid(at - 1, 6).trimmed();
}

void Repair(clsDB& db, const Settings& s, const ProdOrderHooks& hooks,
            const std::function<QString(const QString& matId)>& itemText)
{
    // Checked before the unit begins, so a missing setting fails without touching the database.
    if (const QString missing = MissingSetting(s, true); !missing.isEmpty())
        throw TorvikError(DataError::Refused, kSource, missing);
    // The working lists live inside the body and its state comes from the database, so running the
    // body again would start afresh.
    RetryingUnit::Run(db, [&] {
        // A movement that already has a DOCRIF, or does not exist, matches no row and is skipped.
        // Repeating the repair therefore makes no second note for it.
        for (const qint32 movement : s.movements) {
            // The movement claimed before its note is made: of two
            // workstations repairing at once, the second waits here and then
            // finds it referenced.
            if (db.Exec(QStringLiteral("UPDATE DMOV1 SET DOCRIF = DOCRIF WHERE DOCID = ? AND DOCRIF IS NULL"),
                        {movement})
                == 0)
                continue;
            // The claim has just matched this row, so it is read without an Eof test.
            RecordsetPtr mov = db.GetRS(QStringLiteral("SELECT DOCID, MOVDT, HTEXT FROM DMOV1 WHERE DOCID = ?"), {movement});
            const QString htext = modDBMain::NullToStr(mov->Value(2));
            const std::optional<QDate> date = TextDate(htext);
            if (!date)
                Unreadable(movement, QStringLiteral("il testo non ha una data \"DEL\" leggibile"));
            const std::optional<QString> reference = TextReference(htext);
            if (!reference)
                Unreadable(movement, QStringLiteral("il testo non ha il riferimento \"H\""));
            const long long number = ProdOrders::NextPurchaseNumber(db, hooks, s.year, QStringLiteral("DTA"));
            // The recordset serves only to add a row through AddNew; no existing note is edited.
            RecordsetPtr head = db.GetRS(QStringLiteral("SELECT * FROM DODA1 WHERE DOCID = ?"), {0}, 3);
            head->AddNew();
            head->SetValue(QStringLiteral("DOCTP"), QStringLiteral("DTA"));
            head->SetValue(QStringLiteral("SERIE"), QStringLiteral("DTA"));
            head->SetValue(QStringLiteral("DOCNR"), number);
            head->SetValue(QStringLiteral("DOCYE"), s.year);
            head->SetValue(QStringLiteral("DOCST"), QStringLiteral("CL"));
            head->SetValue(QStringLiteral("BPSID"), s.customer);
            // ORDDT is the movement's own date, CONDT the note's date read from the text. CONDT
            // and ORDNR are what DeliveryRows shows for the note.
            head->SetValue(QStringLiteral("ORDDT"), mov->Value(1));
            head->SetValue(QStringLiteral("CONDT"), *date);
            head->SetValue(QStringLiteral("ORDNR"), *reference);
            head->SetValue(QStringLiteral("HTEXT"), htext);
            head->Update();
            // The id is read after Update has stored the header; the lines and the movement's
            // reference both need it.
            const qint32 note = head->Value(QStringLiteral("DOCID")).toInt();
            struct Line
            {
                QVariant posId, matId, text, qty, unit;
            };
            // All lines are collected before the first insert, so neither itemText nor an INSERT
            // runs inside the row callback.
            std::vector<Line> lines;
            db.ReadRows(QStringLiteral("SELECT POSID, MATID, PTEXT, MVQTY, UMMOV FROM DMOV2 WHERE DOCID = ? ORDER BY POSID"),
                        {movement}, [&](const QVariantList& r) { lines.push_back({r.at(0), r.at(1), r.at(2), r.at(3), r.at(4)}); });
            // POSST must be 'CL' here: CheckSql counts only such lines, and with another state the
            // new note would be absent from the check below. MATXT gets the item's description,
            // PTEXT the movement line's own text.
            for (const Line& l : lines)
                db.Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, MATXT, PTEXT, ORQTY, UMQTY) "
                                       "VALUES (?, ?, 'CL', ?, ?, ?, ?, ?)"),
                        {note, l.posId, l.matId, itemText(modDBMain::NullToStr(l.matId)), l.text,
                         QVariant::fromValue(ToQty(l.qty)), l.unit});
            // With DOCRIF filled, the claim above no longer matches this movement, so this comes
            // only after the note and its lines are written.
            db.Exec(QStringLiteral("UPDATE DMOV1 SET TDCRIF = 'A', DOCRIF = ? WHERE DOCID = ?"), {note, movement});
        }
        // Read within the same unit, so the notes just made are included. The rows are a finished
        // copy, which the changes in the loop do not disturb.
        for (const CheckRow& row : CheckRows(db, s)) {
            // An item that differs is drawn again from the start, not by the difference: with 30
            // consumed and 20 drawn, the 20 are cleared first and the uses are then allocated one
            // by one.
            if (row.pqty == row.qtydl)
                continue;
            struct Use
            {
                qint32 salesId, posId;
                QString matId;
                Quantity qty;
            };
            // The uses come only from production tied to this customer's sales orders, whereas
            // pqty sums every customer. They are sorted by the sales order's REQDT, so the
            // earliest order is allocated first.
            std::vector<Use> uses;
            db.ReadRows(QStringLiteral("SELECT v.DOCID, l.POSID, r.MATID, r.QTYUM FROM DODP2 l "
                                       "INNER JOIN DODP1 p ON p.DOCID = l.DOCID "
                                       "INNER JOIN DODP3 r ON r.DOCID = l.DOCID AND r.POSID = l.POSID "
                                       "INNER JOIN DODV1 v ON p.RFDOC = v.DOCID "
                                       "WHERE v.BPSID = ? AND l.QTYUM > 0 AND r.MATID = ? "
                                       "ORDER BY v.REQDT, v.DOCID, p.DOCID, l.POSID, r.RECID"),
                        {s.customer, row.matId}, [&](const QVariantList& r) {
                            uses.push_back({r.at(0).toInt(), r.at(1).toInt(), modDBMain::NullToStr(r.at(2)).trimmed(),
                                            ToQty(r.at(3))});
                        });
            // The links in DODV5 and the drawn quantities in DODA2 are cleared together so that
            // they keep telling the same story. Both statements must run before the allocation
            // loop, since they select by item and customer and would also hit what the new draws
            // write.
            db.Exec(QStringLiteral("DELETE FROM DODV5 WHERE MATID = ? AND DOCID IN "
                                   "(SELECT DOCID FROM DODV1 WHERE BPSID = ?)"),
                    {row.matId, s.customer});
            db.Exec(QStringLiteral("UPDATE DODA2 SET QTYDL = 0 WHERE MATID = ? AND DOCID IN "
                                   "(SELECT DOCID FROM DODA1 WHERE BPSID = ?)"),
                    {row.matId, s.customer});
            for (const Use& u : uses)
                ProdOrders::AllocOdaQty(db, u.salesId, u.posId, u.matId, u.qty);
        }
    });
}

} // namespace Talmora
