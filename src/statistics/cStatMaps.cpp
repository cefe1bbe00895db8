#include "cStatMaps.h"

#include "DataError.h"
#include "Recordset.h"
#include "RetryingUnit.h"
#include "cCondItem.h"
#include "cConditions.h"
#include "clsDB.h"

namespace {

const QString Source = QStringLiteral("cStatMaps");

} // namespace

std::optional<cStatMaps::Analysis> cStatMaps::Read(long mapId)
{
    RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT TITLE, STMAP FROM MSTAT WHERE MAPID = ?"), {qint64(mapId)});
    if (rs->Eof())
        return std::nullopt;
    return Analysis{rs->Value(0).toString(), rs->Value(1).toByteArray()};
}

long cStatMaps::Insert(const QString& statId, const QString& title, const QByteArray& map, const QDateTime& saved)
{
    QVariant id;
    RetryingUnit::Run(m_db, [&] {
        id = m_db.ExecInsert(QStringLiteral("INSERT INTO MSTAT (STATID, TITLE, STMAP, SAVED) VALUES (?, ?, ?, ?)"),
                             {statId, title, map, saved});
    });
    if (id.isNull())
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("L'analisi salvata non ha ricevuto il suo id"));
    return long(id.toLongLong());
}

void cStatMaps::Update(long mapId, const QString& statId, const QByteArray& map, const QDateTime& saved)
{
    // The row is reached by its key alone, as a delete reaches it: an equality
    // on the indexed STATID lets the server also walk that index and lock
    // its entry before the row, the delete's order reversed, a deadlock. The
    // statistic is then checked on the row itself: COALESCE is no index
    // condition, and a NULL STATID takes a text that never equals statId.
    const QString never = statId + QChar(1);
    int n = 0;
    RetryingUnit::Run(m_db, [&] {
        n = m_db.Exec(QStringLiteral("UPDATE MSTAT SET STMAP = ?, SAVED = ? WHERE MAPID = ? AND COALESCE(STATID, ?) = ?"),
                      {map, saved, qint64(mapId), never, statId});
    });
    if (n == 0)
        DataError::Throw(DataError::RowNotFound, Source,
                         QStringLiteral("L'analisi %1 non esiste più: è stata eliminata da un'altra postazione").arg(mapId));
}

int cStatMaps::Delete(long mapId)
{
    cConditions cond;
    cond.Add(QStringLiteral("MAPID"), qint64(mapId), opEqual, relNone);
    int n = 0;
    RetryingUnit::Run(m_db, [&] { n = m_db.DeleteData(QStringLiteral("MSTAT"), cond); });
    return n;
}
