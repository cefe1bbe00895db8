#include "cSalesDelivery.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cCalendar.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QSet>

namespace {

// Columns a copy never takes from its source: the audit columns (the data
// layer's, of the user who copies) and the source references, so that the
// copy cannot bill again what its source billed.
const QSet<QString> kAudit = {QStringLiteral("USRADD"), QStringLiteral("DTADD"), QStringLiteral("USRMOD"),
                              QStringLiteral("DTMOD")};
const QSet<QString> kReferences = {QStringLiteral("RFTYP"), QStringLiteral("RFDOC"), QStringLiteral("POSRF")};

// One "INSERT INTO table (...) SELECT ... FROM table WHERE DOCID = ?" with
// every writable column named: set columns take their bound value, the
// references are NULL, the rest the source's own; the new rows' audit
// columns the copying user and now.
void CopyRows(clsDB& db, const QString& table, qint32 source, const QVariantMap& set, QVariant* newId)
{
    const std::shared_ptr<const TableInfo> info = db.TableInfoOf(table);
    if (!info)
        DataError::Throw(DataError::RowNotFound, QStringLiteral("cSalesDelivery"),
                         QStringLiteral("Tabella %1 non trovata").arg(table));
    const int identity = info->AutoIncrementIndex();
    QStringList columns, values;
    QVariantList params;
    for (int i = 0; i < int(info->columns.size()); ++i) {
        const ColumnInfo& c = info->columns[size_t(i)];
        const QString name = c.name.toUpper();
        if (i == identity || c.generated || kAudit.contains(name))
            continue;
        columns << SqlDialect::Quote(c.name);
        if (set.contains(name)) {
            values << QStringLiteral("?");
            params << set.value(name);
        } else if (kReferences.contains(name)) {
            values << QStringLiteral("NULL");
        } else {
            values << SqlDialect::Quote(c.name);
        }
    }
    for (const char* audit : {"USRADD", "DTADD"})
        if (info->Column(QLatin1String(audit))) {
            columns << QLatin1String(audit);
            values << QStringLiteral("?");
        }
    if (info->Column(QStringLiteral("USRADD")))
        params << db.AuditUser();
    if (info->Column(QStringLiteral("DTADD")))
        params << DbDateTime(modEnvironment::Now());
    params << source;
    const QString order = info->Column(QStringLiteral("POSID")) ? QStringLiteral(" ORDER BY POSID") : QString();
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE DOCID = ?%4")
                            .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), order);
    if (newId)
        *newId = db.ExecInsert(sql, params);
    else
        db.Exec(sql, params);
}

// The copy in the caller's transaction: the new header's id.
qint32 CopyInvoice(clsDB& db, qint32 source)
{
    const RecordsetPtr head = db.GetRS(QStringLiteral("SELECT ORDDT FROM DFAT1 WHERE DOCID = ?"), {source}, 1);
    if (head->Eof())
        DataError::Throw(DataError::RowNotFound, QStringLiteral("cSalesDelivery"),
                         QStringLiteral("Fattura %1 non trovata").arg(source));
    const QVariant date = head->Value(0);
    const QVariant year = HasValue(date) ? QVariant(cCalendar::ReadDate(date).year()) : QVariant(QMetaType(QMetaType::Int));
    QVariant id;
    CopyRows(db, QStringLiteral("DFAT1"), source,
             {{QStringLiteral("DOCST"), QStringLiteral("OP")}, {QStringLiteral("DOCNR"), 0}, {QStringLiteral("DOCYE"), year}},
             &id);
    const qint32 copy = id.toInt();
    if (copy <= 0)
        DataError::Throw(DataError::RowNotFound, QStringLiteral("cSalesDelivery"),
                         QStringLiteral("La copia della fattura non ha ricevuto il suo id"));
    for (const char* table : {"DFAT2", "DFAT4", "DFAT3"})
        CopyRows(db, QLatin1String(table), source, {{QStringLiteral("DOCID"), copy}}, nullptr);
    return copy;
}

} // namespace

// One unit: a failure leaves no part of the copy.
QString cSalesDelivery::CopyDoc(const QString& Docid)
{
    try {
        clsDB& db = *m_app.DB();
        bool ok = false;
        const qint32 source = Docid.trimmed().toInt(&ok);
        if (!ok)
            DataError::Throw(DataError::RowNotFound, QStringLiteral("cSalesDelivery"),
                             QStringLiteral("Fattura %1 non trovata").arg(Docid));
        qint32 copy = 0;
        RetryingUnit::Run(db, [&] { copy = CopyInvoice(db, source); });
        return QString::number(copy);
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("CopyDoc of Modulo di classe cSalesDelivery"), TorvikError::FromCurrent());
        return QString();
    }
}
