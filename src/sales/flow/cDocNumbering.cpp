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

qint32 Next(clsDB& db, int year, int kind, const std::optional<QString>& invoiceClass)
{
    const QString table = TableOf(kind);
    if (table.isEmpty())
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Tipo di numerazione sconosciuto: %1").arg(kind));
    // Numbers 0 (not yet numbered) and NULL are no number of the series; the
    // descending read through the (year, number) key finds the highest first.
    QString where = QStringLiteral("DOCYE = ? AND DOCNR > 0");
    QVariantList params{year};
    if (invoiceClass) {
        where = QStringLiteral("FTYPE = ? AND ") + where;
        params.prepend(invoiceClass->trimmed());
    }
    const long long next = RetryingUnit::NextNumber(db, table, QStringLiteral("DOCNR"), where, params);
    if (next <= 0 || next > std::numeric_limits<qint32>::max())
        DataError::Throw(DataError::Overflow, Source, QStringLiteral("Numerazione esaurita in %1").arg(table));
    return qint32(next);
}

} // namespace cDocNumbering
