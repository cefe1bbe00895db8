#include "modCompanySave.h"

#include "DataError.h"
#include "Recordset.h"
#include "clsDB.h"

namespace modCompanySave {

void WriteBankRows(clsDB& db, const QList<BankRow>& rows)
{
    for (const BankRow& r : rows) {
        if (r.state == u"I") {
            db.Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, ABICD, CABCD, CCNCD, CINCD, BCODE, IBAN) "
                                   "VALUES (0, ?, ?, ?, ?, ?, ?)"),
                    {r.abi, r.cab, r.account, r.cin, r.bcode, r.iban});
        } else if (r.state == u"U") {
            const int n = db.Exec(QStringLiteral("UPDATE MBPS3 SET BPSID = 0, ABICD = ?, CABCD = ?, CCNCD = ?, CINCD = ?, "
                                                 "BCODE = ?, IBAN = ? WHERE BNKID = ?"),
                                  {r.abi, r.cab, r.account, r.cin, r.bcode, r.iban, r.id.toLongLong()});
            if (n == 0)
                DataError::Throw(DataError::RowNotFound, QStringLiteral("cBase"),
                                 QStringLiteral("Il conto bancario %1 non esiste più").arg(r.id));
        } else if (r.state == u"D") {
            db.Exec(QStringLiteral("DELETE FROM MBPS3 WHERE BNKID = ?"), {r.id.toLongLong()});
        }
    }
}

void WriteRecords(clsDB& db, Recordset& dbInfo, Recordset& company, const quint32 (&colors)[3])
{
    // Written by statement first: it also holds the one-row table until the
    // commit, so a second workstation's save waits and then sees this one's rows.
    db.Exec(QStringLiteral("UPDATE BDBIV SET COL01 = ?, COL02 = ?, COL03 = ? WHERE RECID = ?"),
            {qint32(colors[0]), qint32(colors[1]), qint32(colors[2]), dbInfo.Value(QStringLiteral("RECID"))});
    dbInfo.Update();

    if (company.EditMode() != Recordset::adEditAdd) {
        company.Update();
        return;
    }
    const QVariant first = db.GetFieldVal(QStringLiteral("BSOC1"), QStringLiteral("MIN(RECID)"));
    if (first.isNull() || !first.isValid()) {
        company.Update();
        return;
    }
    const RecordsetPtr existing =
        db.GetRsData(QStringLiteral("BSOC1"), QStringLiteral("*"), 1, QStringLiteral("RECID = ?"), QString(), {first});
    if (existing->Eof())
        DataError::Throw(DataError::RowNotFound, QStringLiteral("cBase"), QStringLiteral("La società non si trova"));
    for (int i = 0; i < company.FieldCount(); ++i) {
        const FieldInfo& f = company.Info(i);
        const QVariant v = company.Value(i);
        // The key stays; a column the new row left to its default keeps its value.
        if (f.autoIncrement || f.keyColumn || (!f.nullable && v.isNull()))
            continue;
        existing->SetValue(f.name, v);
    }
    existing->Update();
    company.CancelUpdate();
}

} // namespace modCompanySave
