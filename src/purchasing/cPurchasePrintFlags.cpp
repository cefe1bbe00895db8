/*
 * Moves a document's twelve print flags between an array and its DODA5 row, slot 0 being FLAG01
 * and slot 11 FLAG12, so the column lists in Read and Write must keep the same order.
 */
#include "cPurchasePrintFlags.h"

#include "RetryingUnit.h"
#include "clsDB.h"

std::optional<cPurchasePrintFlags::Flags> cPurchasePrintFlags::Read(qint32 docId) const
{
    RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT FLAG01, FLAG02, FLAG03, FLAG04, FLAG05, FLAG06, FLAG07, FLAG08, "
                                                "FLAG09, FLAG10, FLAG11, FLAG12 FROM DODA5 WHERE DOCID = ?"),
                                 {docId});
    if (rs->RecordCount() == 0)
        return std::nullopt;
    Flags flags;
    for (int i = 0; i < 12; ++i) {
        const QVariant v = rs->Value(i);
        // Any non-zero number reads as yes, while Null stays an empty QVariant, distinct from a
        // stored 0.
        flags[size_t(i)] = v.isNull() ? QVariant() : QVariant(v.toInt() != 0);
    }
    return flags;
}

void cPurchasePrintFlags::Write(qint32 docId, const Flags& flags)
{
    const QString insert = m_db.Dialect().ExpandSchema(QStringLiteral("{INSERT_IGNORE} INTO DODA5 (DOCID) VALUES (?)"));
    QVariantList params;
    for (const QVariant& f : flags)
        params << (f.isNull() ? QVariant() : QVariant(f.toBool() ? 1 : 0));
    // DOCID goes last, matching the WHERE placeholder that follows the twelve flags.
    params << docId;
    RetryingUnit::Run(m_db, [&] {
        m_db.Exec(insert, {docId});
        m_db.Exec(QStringLiteral("UPDATE DODA5 SET FLAG01 = ?, FLAG02 = ?, FLAG03 = ?, FLAG04 = ?, FLAG05 = ?, "
                                 "FLAG06 = ?, FLAG07 = ?, FLAG08 = ?, FLAG09 = ?, FLAG10 = ?, FLAG11 = ?, FLAG12 = ? "
                                 "WHERE DOCID = ?"),
                  params);
    });
}
