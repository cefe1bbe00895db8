#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class clsDB;

// The saved analyses of the statistics (MSTAT) over one connection: no boxes,
// no widgets; every failure throws. A map travels whole, as one bound value.
class cStatMaps
{
public:
    explicit cStatMaps(clsDB& db) : m_db(db) {}

    struct Analysis
    {
        QString title;
        QByteArray map;
    };

    // The analysis of an id; none when the row is gone.
    std::optional<Analysis> Read(long mapId);
    // A new analysis: its id, as the database gave it.
    long Insert(const QString& statId, const QString& title, const QByteArray& map, const QDateTime& saved);
    // Rewrites the map and the time of a saved analysis of the statistic; its
    // title and statistic stay. A row that is gone throws RowNotFound.
    void Update(long mapId, const QString& statId, const QByteArray& map, const QDateTime& saved);
    // The number of rows deleted (0 when it was gone already).
    int Delete(long mapId);

private:
    clsDB& m_db;
};
