#include "cDocRowWriter.h"

#include "CardSave.h"
#include "DataError.h"
#include "Fixed.h"
#include "Recordset.h"
#include "RecordsetLoader.h"
#include "Variant.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace cDocRowWriter {

namespace {
const QString Source = QStringLiteral("cDocRowWriter");
}

void WriteTerms(clsDB& db, const QString& table, qint32 docid, const QList<Term>& terms, bool stored)
{
    QStringList columns;
    QVariantList values;
    for (const Term& t : terms) {
        columns << t.column;
        values << t.value;
    }
    // The terms row is keyed by the document alone (SQLite's row id), so it
    // is written by statement rather than through a recordset.
    bool exists = false;
    if (stored)
        db.ReadRows(QStringLiteral("SELECT DOCID FROM %1 WHERE DOCID = ?").arg(table), {docid},
                    [&exists](const QVariantList&) { exists = true; });
    if (exists) {
        if (columns.isEmpty())
            return;
        values << docid;
        db.Exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE DOCID = ?").arg(table, columns.join(QStringLiteral(" = ?, "))),
                values);
        return;
    }
    columns.prepend(QStringLiteral("DOCID"));
    values.prepend(docid);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
}

void WritePositions(clsDB& db, const QString& table, qint32 docid, Recordset& pos, std::span<const Column> columns,
                    bool stored, const std::function<void(Recordset& pos, Recordset& row)>& adjust)
{
    pos.SetFilter(QString());
    RecordsetPtr rows =
        db.GetRS(QStringLiteral("SELECT * FROM %1 WHERE DOCID = ? ORDER BY POSID").arg(table), {stored ? docid : 0}, 2);
    // The stored rows by number, for the changed and deleted ones.
    QHash<qint32, int> at;
    if (stored)
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            at.insert(rows->Value(QStringLiteral("POSID")).toInt(), rows->AbsolutePosition());
    std::vector<int> fieldIndex;
    fieldIndex.reserve(columns.size());
    for (const Column& c : columns)
        fieldIndex.push_back(pos.FieldIndex(QLatin1String(c.field)));
    const QString deleteRow = QStringLiteral("DELETE FROM %1 WHERE DOCID = ? AND POSID = ?").arg(table);
    for (pos.MoveFirst(); !pos.Eof(); pos.MoveNext()) {
        const QString flag = modDBMain::NullToStr(pos.Value(0)).trimmed();
        if (flag.isEmpty())
            continue;
        const qint32 posid = pos.Value(QStringLiteral("POSID")).toInt();
        if (flag == QLatin1String("D")) {
            // By its key, so the rows read keep their places; one deleted
            // meanwhile leaves nothing to delete.
            db.Exec(deleteRow, {docid, posid});
            continue;
        }
        if (flag == QLatin1String("I")) {
            rows->AddNew();
            rows->SetValue(QStringLiteral("DOCID"), docid);
        } else {
            const auto it = at.constFind(posid);
            if (it == at.cend())
                DataError::Throw(DataError::RowNotFound, Source,
                                 QStringLiteral("La posizione %1 del documento non esiste più").arg(posid));
            rows->SetAbsolutePosition(*it);
        }
        for (size_t i = 0; i < columns.size(); ++i)
            rows->SetValue(QLatin1String(columns[i].column), pos.Value(fieldIndex[i]));
        if (adjust)
            adjust(pos, *rows);
        rows->Update();
    }
}

void WriteStoredTotals(clsDB& db, const QString& header, const QString& table, qint32 docid)
{
    Currency net, vat;
    db.ReadForward(QStringLiteral("SELECT NETVL, IVAVL FROM %1 WHERE DOCID = ?").arg(table) + CardSave::LockingRead(db),
                   {docid}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                       if (HasValue(v[0]))
                           net += v[0].value<Currency>();
                       if (HasValue(v[1]))
                           vat += v[1].value<Currency>();
                   });
    net = net.Rounded(2);
    vat = vat.Rounded(2);
    db.Exec(QStringLiteral("UPDATE %1 SET NETVL = ?, IVAVL = ?, TOTVL = ? WHERE DOCID = ?").arg(header),
            {QVariant::fromValue(net), QVariant::fromValue(vat), QVariant::fromValue(net + vat), docid});
}

void WritePartners(clsDB& db, const QString& table, qint32 docid, const QList<Partner>& partners)
{
    RecordsetPtr rows;
    for (const Partner& p : partners) {
        if (p.flag.trimmed() != QLatin1String("I"))
            continue;
        if (!rows)
            rows = db.GetRS(QStringLiteral("SELECT * FROM %1 WHERE DOCID = ? ORDER BY RECID").arg(table), {0}, 2);
        rows->AddNew();
        rows->SetValue(QStringLiteral("DOCID"), docid);
        rows->SetValue(QStringLiteral("PARID"), p.parid);
        rows->SetValue(QStringLiteral("PARCD"), p.role.trimmed());
        rows->Update();
    }
}

} // namespace cDocRowWriter
