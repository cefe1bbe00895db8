#include "modCompanySave.h"

#include "CardSave.h"
#include "DataError.h"
#include "Recordset.h"
#include "Variant.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace modCompanySave {

namespace {

const QString Source = QStringLiteral("cBase");

QString Str(const QVariant& v) { return modDBMain::NullToStr(v); }

// The columns of a company bank row the window shows and writes.
bool Same(const BankRow& a, const BankRow& b)
{
    return std::tie(a.abi, a.cab, a.account, a.cin, a.bcode, a.iban) == std::tie(b.abi, b.cab, b.account, b.cin, b.bcode, b.iban);
}

} // namespace

void WriteBankRows(clsDB& db, const QList<BankRow>& rows, const QList<BankRow>& loaded)
{
    bool rewrites = false;
    for (const BankRow& r : rows)
        rewrites = rewrites || r.state == u"U" || r.state == u"D";
    // The company's accounts as stored now (a handful), held until the commit.
    QHash<QString, BankRow> stored;
    if (rewrites)
        db.ReadRows(QStringLiteral("SELECT BNKID, ABICD, CABCD, CCNCD, CINCD, BCODE, IBAN FROM MBPS3 WHERE BPSID = 0")
                        + CardSave::LockingRead(db),
                    {}, [&stored](const QVariantList& v) {
                        stored.insert(Str(v[0]), {QString(), Str(v[1]), Str(v[2]), Str(v[3]), Str(v[4]), Str(v[0]),
                                                  Str(v[5]), Str(v[6])});
                    });
    for (const BankRow& r : rows) {
        if (r.state != u"U" && r.state != u"D")
            continue;
        const auto s = stored.constFind(r.id.trimmed());
        if (s == stored.cend()) {
            if (r.state == u"D")
                continue; // already deleted elsewhere: done
            DataError::ThrowChangedElsewhere(Source);
        }
        const auto was = std::find_if(loaded.cbegin(), loaded.cend(), [&](const BankRow& l) { return l.id == r.id; });
        if (was == loaded.cend() || !Same(*was, *s))
            DataError::ThrowChangedElsewhere(Source);
    }
    for (const BankRow& r : rows) {
        if (r.state == u"I") {
            db.Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, ABICD, CABCD, CCNCD, CINCD, BCODE, IBAN) "
                                   "VALUES (0, ?, ?, ?, ?, ?, ?)"),
                    {r.abi, r.cab, r.account, r.cin, r.bcode, r.iban});
        } else if (r.state == u"U") {
            db.Exec(QStringLiteral("UPDATE MBPS3 SET BPSID = 0, ABICD = ?, CABCD = ?, CCNCD = ?, CINCD = ?, "
                                   "BCODE = ?, IBAN = ? WHERE BNKID = ?"),
                    {r.abi, r.cab, r.account, r.cin, r.bcode, r.iban, r.id.toLongLong()});
        } else if (r.state == u"D") {
            db.Exec(QStringLiteral("DELETE FROM MBPS3 WHERE BNKID = ?"), {r.id.toLongLong()});
        }
    }
}

void WriteRecords(clsDB& db, const Recordset& dbInfo, Recordset& company)
{
    // The database information's row first: held until the commit, it makes
    // a second workstation's save wait and then see this one's rows.
    const RecordsetPtr info =
        CardSave::ReadStored(db, QStringLiteral("BDBIV"), QStringLiteral("RECID"), dbInfo.Value(QStringLiteral("RECID")), dbInfo);
    if (info->Eof())
        DataError::ThrowChangedElsewhere(Source);
    if (CardSave::WriteChanged(dbInfo, *info, Source, {QStringLiteral("RECID")}))
        info->Update();

    if (company.EditMode() != Recordset::adEditAdd) {
        const RecordsetPtr row = CardSave::ReadStored(db, QStringLiteral("BSOC1"), QStringLiteral("RECID"),
                                                      company.Value(QStringLiteral("RECID")), company);
        if (row->Eof())
            DataError::ThrowChangedElsewhere(Source);
        if (CardSave::WriteChanged(company, *row, Source, {QStringLiteral("RECID")}))
            row->Update();
        return;
    }
    // The window read no company: one stored meanwhile is another workstation's.
    const QVariant first = db.GetFieldVal(QStringLiteral("BSOC1"), QStringLiteral("MIN(RECID)"));
    if (HasValue(first))
        DataError::ThrowChangedElsewhere(Source);
    // Through a row of its own: the window's stays new for another try.
    const RecordsetPtr row = db.GetRS(QStringLiteral("SELECT * FROM BSOC1 WHERE RECID = ?"), {0}, 2);
    row->AddNew();
    clsDB::CopyRec(company, *row);
    row->Update();
}

} // namespace modCompanySave
