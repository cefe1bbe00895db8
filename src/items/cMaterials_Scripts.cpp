/*
 * Creates bills of materials with one component each from pairs of parent and child codes, opens
 * the two script windows and answers bill queries. CreateBills looks up each item's text and unit
 * and calls CreateBill, which writes a header and a component line in one transaction. BillRunText
 * and BillRunStyle turn the counts of the run into the closing message. The bill count and lists
 * come from hooks; when one is not set, the call says the function is not available and returns 0
 * or null.
 */
#include "cMaterials.h"

#include "DataError.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "clsDB.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmDBScript1.h"
#include "windows/frmMatScript.h"

namespace {

const QString RunPlace = QStringLiteral("Form frmDBScript1->cmdRun_Click");

QString Text(const QVariant& v) { return v.isValid() ? v.toString() : QString(); }

void ReportExisting(const QString& parent)
{
    modMessage::MsgBox(QStringLiteral("La distinta per il materiale padre ") + parent + QStringLiteral("  esiste già."),
                       modMessage::OkOnly | modMessage::Critical, modMessage::ErrorTitle);
}

} // namespace

bool cMaterials::CreateBill(clsDB& db, const BillPart& parent, const BillPart& child,
                            const decltype(Hooks::CheckBillPair)& check, const decltype(Hooks::LockBillCycles)& lock)
{
    // Header and component belong to one transaction: Commit is reached only after both inserts
    // and the check have succeeded.
    TransactionScope tx(db, TransactionScope::Immediate);
    // Taken before the count and the inserts, so that it covers the reads and writes below.
    if (lock)
        lock(db, QStringLiteral("DB"));
    // The count goes by MATID alone, so a header with any TDBID makes the parent count as
    // existing.
    if (db.GetFieldVal(QStringLiteral("MDISB1"), QStringLiteral("COUNT(*)"), QStringLiteral("MATID = ?"), QString(),
                       {parent.code})
            .toInt() > 0)
        return false;
    try {
        db.Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, HTEXT, DBQTY, UMQTY) VALUES (?, 'DB', ?, 1, ?)"),
                {parent.code, parent.text, parent.unit});
    } catch (const TorvikError& e) {
        // Another workstation created this parent's bill since the check.
        if (e.Number() == DataError::DuplicateKey)
            return false;
        // Any other error is the caller's: CreateBills counts it as failed, not as existing.
        throw;
    }
    db.Exec(QStringLiteral("INSERT INTO MDISB2 (MATID, MATSE, TDBID, POSNR, SEQNR, PTEXT, MAQTY, UMQTY) "
                           "VALUES (?, ?, 'DB', '001', 1, ?, 1, ?)"),
            {parent.code, child.code, child.text, child.unit});
    // Runs after the inserts and on the same connection, so it can read the new pair; if it
    // throws, Commit is skipped.
    if (check)
        check(db, parent.code, child.code, QStringLiteral("DB"));
    tx.Commit();
    return true;
}

cMaterials::BillRun cMaterials::CreateBills(const QList<QPair<QString, QString>>& pairs)
{
    BillRun run;
    for (const auto& [parent, child] : pairs) {
        // An item not found gives an empty text and unit; a failed lookup is reported by it.
        const BillPart p{parent, Text(GetMaterialAttr(0, parent)), Text(GetMaterialAttr(6, parent))};
        const BillPart c{child, Text(GetMaterialAttr(0, child)), Text(GetMaterialAttr(6, child))};
        // Each pair has its own try and its own transaction, so a failure is reported and the loop
        // goes on, with earlier bills kept. For the pairs (A, B) and (A, C), once the first is
        // created the second finds A's header: created 1, existing 1.
        try {
            if (CreateBill(DB(), p, c, m_hooks.CheckBillPair, m_hooks.LockBillCycles)) {
                ++run.created;
            } else {
                ReportExisting(parent);
                ++run.existing;
            }
        } catch (...) {
            ++run.failed;
            modMessage::ReportCurrentError(RunPlace);
        }
    }
    return run;
}

QString cMaterials::BillRunText(const BillRun& run)
{
    // Existing bills are not failures, since each has had its own message. With 2 created and 1
    // failed the text reads "Distinte create: 2; non create per errore: 1."
    if (run.failed == 0)
        return QStringLiteral("Distinte create correttamente");
    return QStringLiteral("Distinte create: %1; non create per errore: %2.").arg(run.created).arg(run.failed);
}

int cMaterials::BillRunStyle(const BillRun& run)
{
    return run.failed == 0 ? modMessage::OkOnly : (modMessage::OkOnly | modMessage::Exclamation);
}

qint32 cMaterials::GetDBCount(const QString& sMatID, const QString& sTypeDB)
{
    if (!m_hooks.BillCount) {
        cApplication::ShowNotAvailable();
        return 0;
    }
    return m_hooks.BillCount(sMatID, sTypeDB);
}

RecordsetPtr cMaterials::GetDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType, bool getDispo)
{
    // On this path dQty keeps the caller's value.
    if (!m_hooks.BillLevel) {
        cApplication::ShowNotAvailable();
        return nullptr;
    }
    return m_hooks.BillLevel(sMatID, dQty, sDBType, getDispo);
}

RecordsetPtr cMaterials::GetCompDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType,
                                       bool ExplodeAllDBDispo, bool ExcludeNotDispo)
{
    if (!m_hooks.BillComponents) {
        cApplication::ShowNotAvailable();
        return nullptr;
    }
    return m_hooks.BillComponents(sMatID, dQty, sDBType, ExplodeAllDBDispo, ExcludeNotDispo);
}

void cMaterials::ShowMatScript()
{
    frmMatScript frm(m_app);
    modModal::ShowModal(frm);
}

void cMaterials::ShowDBScript()
{
    frmDBScript1 frm(m_app);
    modModal::ShowModal(frm);
}
