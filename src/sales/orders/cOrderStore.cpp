#include "cOrderStore.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "cCalendar.h"
#include "cDocNumbering.h"
#include "cPositionSet.h"
#include "clsDB.h"
#include "Variant.h"
#include "modDBMain.h"

#include <QHash>

namespace {

const QString Source = QStringLiteral("cOrderStore");

// A box's id or tag: NULL when empty, the number otherwise; anything else
// fails the save.
QVariant Id(const QString& text, const char* what)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        DataError::Throw(DataError::TypeMismatch, Source,
                         QStringLiteral("Il valore '%1' di %2 non è un numero").arg(text, QLatin1String(what)));
    return v;
}

// A "dd/mm/yyyy" box: NULL when empty.
QVariant Date(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::QDate));
    return cCalendar::ReadDate(text.trimmed());
}

QVariant Money(Currency c) { return QVariant::fromValue(c); }

const QString SelectHeader = QStringLiteral("SELECT * FROM DODV1 WHERE DOCID = ?");
const QString SelectTerms = QStringLiteral("SELECT * FROM DODV3 WHERE DOCID = ?");
const QString SelectPositions = QStringLiteral("SELECT * FROM DODV2 WHERE DOCID = ? ORDER BY POSID");
const QString SelectPartners = QStringLiteral("SELECT * FROM DODV4 WHERE DOCID = ? ORDER BY RECID");

// The position set's fields and the DODV2 columns they are saved to.
const struct
{
    const char* field;
    const char* column;
} PositionColumns[] = {{"POSID", "POSID"},   {"PSTAT", "POSST"},   {"MATID", "MATID"},   {"MTEXT", "MATXT"},
                       {"QTY", "ORQTY"},     {"UMQTY", "UMQTY"},   {"LISID", "LISID"},   {"PRZLST", "LISPR"},
                       {"PRZNET", "NETPR"},  {"VALSCO", "SCOPR"},  {"VALNET", "NETVL"},  {"GRIVA", "IVAID"},
                       {"VALIVA", "IVAVL"},  {"VALTOT", "TOTVL"},  {"ETEXT", "PTEXT"},   {"CTEXT", "CTEXT"},
                       {"QTYDEL", "QTYDL"},  {"DTCON", "DTDEL"}};

} // namespace

void cOrderStore::WriteHeader(Recordset& row, const OrderHeader& h)
{
    row.SetValue(QStringLiteral("DOCST"), h.state);
    row.SetValue(QStringLiteral("HTEXT"), h.text);
    row.SetValue(QStringLiteral("BPSID"), Id(h.customer, "BPSID"));
    row.SetValue(QStringLiteral("ORDDT"), Date(h.orderDate));
    row.SetValue(QStringLiteral("CONDT"), Date(h.deliveryDate));
    row.SetValue(QStringLiteral("REQDT"), Date(h.requestedDate));
    row.SetValue(QStringLiteral("ORDNR"), h.customerOrder);
    row.SetValue(QStringLiteral("NETVL"), Money(h.net));
    row.SetValue(QStringLiteral("IVAVL"), Money(h.vat));
    row.SetValue(QStringLiteral("TOTVL"), Money(h.total));
    row.SetValue(QStringLiteral("PRIID"), h.priority);
    row.SetValue(QStringLiteral("ORDGO"), h.final ? 1 : 0);
}

void cOrderStore::WriteTerms(qint32 docid, const OrderTerms& t, bool stored)
{
    const struct
    {
        const char* column;
        const QString* tag;
    } terms[] = {{"DELID", &t.carrier}, {"PAYID", &t.payment}, {"BNKID", &t.bank},
                 {"TYDID", &t.reason},  {"TRAID", &t.transport}};
    QStringList columns;
    QVariantList values;
    for (const auto& term : terms) {
        const QString tag = term.tag->trimmed();
        // A term not chosen is not written: a saved document keeps its stored one.
        if (tag.isEmpty() || (stored && tag == QLatin1String("0")))
            continue;
        columns << QLatin1String(term.column);
        values << Id(tag, term.column);
    }
    // The terms row is keyed by the document alone (SQLite's row id), so it
    // is written by statement rather than through a recordset.
    bool exists = false;
    if (stored)
        m_db.ReadRows(QStringLiteral("SELECT DOCID FROM DODV3 WHERE DOCID = ?"), {docid},
                      [&exists](const QVariantList&) { exists = true; });
    if (exists) {
        if (columns.isEmpty())
            return;
        values << docid;
        m_db.Exec(QStringLiteral("UPDATE DODV3 SET %1 = ? WHERE DOCID = ?").arg(columns.join(QStringLiteral(" = ?, "))),
                  values);
        return;
    }
    columns.prepend(QStringLiteral("DOCID"));
    values.prepend(docid);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    m_db.Exec(QStringLiteral("INSERT INTO DODV3 (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")),
                                                                       marks.join(QStringLiteral(", "))),
              values);
}

void cOrderStore::WritePositions(qint32 docid, cPositionSet& set, bool stored)
{
    Recordset& pos = set.Rs();
    pos.SetFilter(QString());
    RecordsetPtr rows = m_db.GetRS(SelectPositions, {stored ? docid : 0}, 2);
    // The stored rows by number, for the changed and deleted ones.
    QHash<qint32, int> at;
    if (stored)
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            at.insert(rows->Value(QStringLiteral("POSID")).toInt(), rows->AbsolutePosition());
    int fieldIndex[std::size(PositionColumns)];
    for (size_t i = 0; i < std::size(PositionColumns); ++i)
        fieldIndex[i] = pos.FieldIndex(QLatin1String(PositionColumns[i].field));
    for (pos.MoveFirst(); !pos.Eof(); pos.MoveNext()) {
        const QString flag = modDBMain::NullToStr(pos.Value(0)).trimmed();
        if (flag.isEmpty())
            continue;
        const qint32 posid = pos.Value(QStringLiteral("POSID")).toInt();
        if (flag == QLatin1String("D")) {
            // By its key, so the rows read keep their places; one deleted
            // meanwhile leaves nothing to delete.
            m_db.Exec(QStringLiteral("DELETE FROM DODV2 WHERE DOCID = ? AND POSID = ?"), {docid, posid});
            continue;
        }
        if (flag == QLatin1String("I")) {
            rows->AddNew();
            rows->SetValue(QStringLiteral("DOCID"), docid);
        } else {
            const auto it = at.constFind(posid);
            if (it == at.cend())
                DataError::Throw(DataError::RowNotFound, Source,
                                 QStringLiteral("La posizione %1 del documento non esiste più").arg(posid));
            rows->SetAbsolutePosition(*it);
        }
        for (size_t i = 0; i < std::size(PositionColumns); ++i)
            rows->SetValue(QLatin1String(PositionColumns[i].column), pos.Value(fieldIndex[i]));
        rows->Update();
    }
}

void cOrderStore::WritePartners(qint32 docid, const QList<OrderPartner>& partners)
{
    RecordsetPtr rows;
    for (const OrderPartner& p : partners) {
        if (p.flag.trimmed() != QLatin1String("I"))
            continue;
        if (!rows)
            rows = m_db.GetRS(SelectPartners, {0}, 2);
        rows->AddNew();
        rows->SetValue(QStringLiteral("DOCID"), docid);
        rows->SetValue(QStringLiteral("PARID"), Id(p.id, "PARID"));
        rows->SetValue(QStringLiteral("PARCD"), p.role.trimmed());
        rows->Update();
    }
}

cOrderStore::Number cOrderStore::SaveNew(const OrderInput& in)
{
    if (in.header.orderDate.trimmed().isEmpty())
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Manca la data dell'ordine: il documento non si può numerare"));
    const int year = cCalendar::ReadDate(in.header.orderDate.trimmed()).year();
    Number n;
    RetryingUnit::Run(m_db, [&] {
        n = Number();
        // The number first: the unit's first write holds the series.
        const qint32 number = cDocNumbering::Next(m_db, year, cDocNumbering::kSales);
        RecordsetPtr head = m_db.GetRS(SelectHeader, {0}, 2);
        head->AddNew();
        head->SetValue(QStringLiteral("DOCTP"), in.header.docType);
        head->SetValue(QStringLiteral("DOCYE"), year);
        head->SetValue(QStringLiteral("DOCNR"), number);
        WriteHeader(*head, in.header);
        head->Update();
        const qint32 docid = head->Value(QStringLiteral("DOCID")).toInt();
        if (docid <= 0)
            DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento non ha ricevuto il suo id"));
        WriteTerms(docid, in.terms, false);
        if (in.positions)
            WritePositions(docid, *in.positions, false);
        WritePartners(docid, in.partners);
        n = {docid, year, number};
    });
    return n;
}

cOrderStore::Outcome cOrderStore::Update(qint32 docid, const OrderInput& in, const LockOwner& owner)
{
    Outcome out;
    RetryingUnit::Run(m_db, [&] {
        out = Outcome();
        // The lock is read first and held to the commit, so that the lock
        // list cannot free it between the check and the writes.
        if (m_db.Kind() == DbKind::MariaDB)
            m_db.ReadRows(QStringLiteral("SELECT DOCID FROM DLOCK WHERE RFDOC = ? AND DOCID = ? FOR UPDATE"),
                          {QStringLiteral("O"), docid}, [](const QVariantList&) {});
        cDocLock locks(m_db, owner.login, owner.computer);
        const cDocLock::Holder holder = locks.ReadHolder(QStringLiteral("O"), docid);
        if (!holder.found) {
            out.lock = Lock::Gone;
            return;
        }
        if (holder.login.trimmed().compare(owner.login.trimmed(), Qt::CaseInsensitive) != 0
            || holder.host.trimmed().compare(owner.computer.trimmed(), Qt::CaseInsensitive) != 0) {
            out.lock = Lock::HeldByOther;
            out.holder = holder;
            return;
        }
        RecordsetPtr head = m_db.GetRS(SelectHeader, {docid}, 2);
        if (head->Eof())
            DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento %1 non esiste più").arg(docid));
        WriteHeader(*head, in.header);
        head->Update();
        WriteTerms(docid, in.terms, true);
        if (in.positions)
            WritePositions(docid, *in.positions, true);
        WritePartners(docid, in.partners);
    });
    return out;
}

cOrderStore::Loaded cOrderStore::Load(qint32 docid)
{
    Loaded l;
    l.header = m_db.GetRS(SelectHeader, {docid}, 1);
    if (l.header->Eof())
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento %1 non esiste").arg(docid));
    l.positions = m_db.GetRS(SelectPositions, {docid}, 1);
    l.partners = m_db.GetRS(SelectPartners, {docid}, 1);
    l.terms = m_db.GetRS(SelectTerms, {docid}, 1);
    return l;
}

void cOrderStore::FillPositions(Recordset& rows, cPositionSet& set, const QDate& planned)
{
    Recordset& pos = set.Rs();
    int from[std::size(PositionColumns)];
    int to[std::size(PositionColumns)];
    for (size_t i = 0; i < std::size(PositionColumns); ++i) {
        from[i] = rows.FieldIndex(QLatin1String(PositionColumns[i].column));
        to[i] = pos.FieldIndex(QLatin1String(PositionColumns[i].field));
    }
    const int posState = pos.FieldIndex(QStringLiteral("PSTAT"));
    const int delivered = pos.FieldIndex(QStringLiteral("QTYDEL"));
    const int date = pos.FieldIndex(QStringLiteral("DTCON"));
    const int ctext = pos.FieldIndex(QStringLiteral("CTEXT"));
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        set.NoteLoaded(rows.Value(from[0]).toInt());
        // The row flag stays empty: a row as loaded.
        pos.AddNew();
        for (size_t i = 0; i < std::size(PositionColumns); ++i)
            if (to[i] != posState)
                pos.SetValue(to[i], rows.Value(from[i]));
        pos.SetValue(posState, modDBMain::NullToStr(rows.Value(from[1])).trimmed());
        if (!HasValue(pos.Value(delivered)))
            pos.SetValue(delivered, QVariant::fromValue(Quantity()));
        if (!HasValue(pos.Value(ctext)))
            pos.SetValue(ctext, QString());
        if (!HasValue(pos.Value(date)) && planned.isValid())
            pos.SetValue(date, planned);
        pos.Update();
    }
    pos.MoveFirst();
}
