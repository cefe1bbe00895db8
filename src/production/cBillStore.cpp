#include "cBillStore.h"

#include "RetryingUnit.h"
#include "cBillService.h"
#include "clsDB.h"

#include <QStringList>
#include <QVariantList>

namespace {

QVariant Nullable(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

cBillStore::cBillStore(clsDB& db)
    : m_db(db)
{
}

void cBillStore::Save(const Header& header, bool isNew, const std::optional<Header>& original,
                      const std::vector<Line>& lines)
{
    RetryingUnit::Run(m_db, [&] {
        m_inHeader = true;
        WriteHeader(header, isNew, original);
        m_inHeader = false;
        if (AfterHeader)
            AfterHeader();
        WriteLines(header, lines);
        cBillService::CheckPair(m_db, header.matId, QString(), header.type);
    });
}

void cBillStore::WriteHeader(const Header& h, bool isNew, const std::optional<Header>& original)
{
    if (isNew) {
        // The key refuses a bill another workstation created meanwhile, before any position is written.
        m_db.Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT, ETEXT) VALUES (?, ?, ?, ?, ?, ?)"),
                  {h.matId, h.type, QVariant::fromValue(h.dbQty), Nullable(h.umQty), Nullable(h.hText),
                   Nullable(h.eText)});
        return;
    }
    QStringList sets;
    QVariantList params;
    auto changed = [&](const char* column, const QVariant& value, bool differs) {
        if (!original || differs) {
            sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
            params << value;
        }
    };
    changed("DBQTY", QVariant::fromValue(h.dbQty), original && original->dbQty != h.dbQty);
    changed("UMQTY", Nullable(h.umQty), original && original->umQty != h.umQty);
    changed("HTEXT", Nullable(h.hText), original && original->hText != h.hText);
    changed("ETEXT", Nullable(h.eText), original && original->eText != h.eText);
    if (sets.isEmpty())
        return;
    params << h.matId << h.type;
    m_db.Exec(QStringLiteral("UPDATE MDISB1 SET ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" WHERE MATID = ? AND TDBID = ?"),
              params);
}

void cBillStore::WriteLines(const Header& h, const std::vector<Line>& lines)
{
    const QString upsert = m_db.Dialect().Upsert(
        QStringLiteral("MDISB2"),
        {QStringLiteral("MATID"), QStringLiteral("TDBID"), QStringLiteral("MATSE"), QStringLiteral("POSNR"),
         QStringLiteral("SEQNR"), QStringLiteral("MAQTY"), QStringLiteral("UMQTY"), QStringLiteral("PTEXT"),
         QStringLiteral("MATES")},
        {QStringLiteral("MATID"), QStringLiteral("TDBID"), QStringLiteral("MATSE")});
    auto write = [&](const Line& l) {
        m_db.Exec(upsert, {h.matId, h.type, l.matSe, Nullable(l.posNr), l.seqNr,
                           l.maQty ? QVariant::fromValue(*l.maQty) : QVariant(), Nullable(l.umQty), Nullable(l.pText),
                           Nullable(l.matEs)});
    };
    // The passes in their order: changed, deleted, added. Another workstation
    // may have changed or deleted the same row: the last save wins, row by row.
    for (const Line& l : lines)
        if (l.state == QLatin1String("U"))
            write(l);
    for (const Line& l : lines)
        if (l.state == QLatin1String("D") && l.stored)
            m_db.Exec(QStringLiteral("DELETE FROM MDISB2 WHERE MATID = ? AND TDBID = ? AND MATSE = ?"),
                      {h.matId, h.type, l.matSe});
    for (const Line& l : lines)
        if (l.state == QLatin1String("I"))
            write(l);
}
