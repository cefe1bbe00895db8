#include "cDocNumbering.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "clsDB.h"

#include <limits>

namespace cDocNumbering {

namespace {
const QString Source = QStringLiteral("cDocNumbering");
}

QString TableOf(int kind)
{
    switch (kind) {
    case kSales:
        return QStringLiteral("DODV1");
    case kDelivery:
        return QStringLiteral("DDEL1");
    case kInvoice:
        return QStringLiteral("DFAT1");
    case kTransport:
        return QStringLiteral("DDEL3");
    default:
        return QString();
    }
}

int YearOf(const QString& year)
{
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    if (!ok || y <= 0 || y > 9999)
        DataError::Throw(DataError::TypeMismatch, Source, QStringLiteral("Anno del documento non valido: '%1'").arg(year));
    return y;
}

namespace {

// A series as NextNumber reads it: its table, the column its key ends with,
// and the rows of the series.
struct Series
{
    QString table, column, where;
    QVariantList params;
};

Series SeriesOf(clsDB& db, int year, int kind, const std::optional<QString>& invoiceClass)
{
    Series s{TableOf(kind), QStringLiteral("DOCNR"), QStringLiteral("DOCYE = ? AND DOCNR > 0"), {year}};
    if (s.table.isEmpty())
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Tipo di numerazione sconosciuto: %1").arg(kind));
    // Numbers 0 (not yet numbered) and NULL are no number of the series. The
    // invoices' key covers the numbered rows only: on MariaDB through DOCNRQ
    // (NULL for 0), on SQLite as a partial key, which a read uses only when
    // it names the key's condition.
    if (kind == kInvoice && db.Kind() == DbKind::MariaDB) {
        s.column = QStringLiteral("DOCNRQ");
        s.where = QStringLiteral("DOCYE = ? AND DOCNRQ > 0");
    } else if (kind == kInvoice) {
        s.where = QStringLiteral("DOCYE = ? AND DOCNR <> 0 AND DOCNR > 0");
    }
    if (invoiceClass) {
        s.where = QStringLiteral("FTYPE = ? AND ") + s.where;
        s.params.prepend(invoiceClass->trimmed());
    }
    return s;
}

qint32 Checked(long long next, const QString& table)
{
    if (next <= 0 || next > std::numeric_limits<qint32>::max())
        DataError::Throw(DataError::Overflow, Source, QStringLiteral("Numerazione esaurita in %1").arg(table));
    return qint32(next);
}

} // namespace

qint32 Next(clsDB& db, int year, int kind, const std::optional<QString>& invoiceClass)
{
    const Series s = SeriesOf(db, year, kind, invoiceClass);
    return Checked(RetryingUnit::NextNumber(db, s.table, s.column, s.where, s.params), s.table);
}

qint32 Peek(clsDB& db, int year, int kind, const std::optional<QString>& invoiceClass)
{
    const Series s = SeriesOf(db, year, kind, invoiceClass);
    return Checked(RetryingUnit::PeekNumber(db, s.table, s.column, s.where, s.params), s.table);
}

} // namespace cDocNumbering
