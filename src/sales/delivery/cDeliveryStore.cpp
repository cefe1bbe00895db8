#include "cDeliveryStore.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "cDocNumbering.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"

#include <algorithm>

namespace {

const QString Source = QStringLiteral("cDeliveryStore");

QVariant NullInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant NullText() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant IdOrNull(qint32 v) { return v != 0 ? QVariant(v) : NullInt(); }
QVariant TextOrNull(const QString& s) { return s.isEmpty() ? NullText() : QVariant(s); }
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant Qty(const Quantity& q) { return QVariant::fromValue(q); }

// A start of transport counts once its leading digits are a number other than 0.
bool StartGiven(const QString& start)
{
    qsizetype n = 0;
    const QString t = start.trimmed();
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return n > 0 && t.left(n).toLongLong() != 0;
}

Quantity ReadQuantity(const QVariant& v)
{
    if (!HasValue(v))
        return Quantity();
    if (v.metaType() == QMetaType::fromType<Quantity>())
        return v.value<Quantity>();
    const std::optional<Quantity> q = Quantity::Parse(v.toString());
    return q ? *q : Quantity::FromDouble(v.toDouble());
}

qint32 ReadInt(const QVariant& v) { return HasValue(v) ? qint32(modDBMain::NullToLng(v)) : 0; }

QDateTime ReadDateTime(const QVariant& v)
{
    if (!HasValue(v))
        return {};
    if (v.metaType() == QMetaType::fromType<QDate>())
        return QDateTime(v.toDate(), QTime(0, 0));
    return modDBMain::NullToDate(v);
}

[[noreturn]] void Changed(const QString& what)
{
    DataError::ThrowChangedElsewhere(Source + QStringLiteral(" (") + what + QLatin1Char(')'));
}

} // namespace

const QString cDeliveryStore::ChangedElsewhere = DataError::ChangedElsewhereText();

QString cDeliveryStore::TypeCode(qint32 kind)
{
    static const char* const codes[] = {"CON", "COV", "CCN", "CCV", "CGR"};
    return kind >= 0 && kind < 5 ? QLatin1String(codes[kind]) : QString();
}

qint32 cDeliveryStore::KindOf(const QString& docType)
{
    for (qint32 k = 0; k < 5; ++k)
        if (docType.trimmed().compare(TypeCode(k), Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

DeliverySaved cDeliveryStore::Save(const cDeliveryNote& note)
{
    int attempts = 0;
    DeliverySaved s;
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        s = note.docid == 0 ? Insert(note) : Update(note);
    });
    s.attempts = attempts;
    return s;
}

DeliverySaved cDeliveryStore::Insert(const cDeliveryNote& note)
{
    const DeliveryHeader& h = note.header;
    if (!h.orderDate.isValid())
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Manca la data del documento: il documento non si può numerare"));
    if (KindOf(h.docType) < 0)
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Tipo di documento di consegna sconosciuto: '%1'").arg(h.docType));
    DeliverySaved s;
    s.year = h.year > 0 ? h.year : h.orderDate.year();
    // The number first: the unit's first write holds the series.
    s.number = cDocNumbering::Next(m_db, s.year, cDocNumbering::kDelivery);
    const QDateTime now = modEnvironment::Now();
    const QVariant id = m_db.ExecInsert(
        QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, BPSID, ORDDT, CONDT, REQDT, ORDNR, RFTYP, "
                       "RFDOC, USRADD, DTADD) VALUES (?, 'OP', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {h.docType.trimmed(), s.year, s.number, h.text, IdOrNull(h.partner), DateOrNull(h.orderDate),
         DateOrNull(h.deliveryDate), DateOrNull(h.requestedDate), h.customerOrder, h.rfTyp.trimmed(), h.rfDoc, m_db.AuditUser(), now});
    s.docid = HasValue(id) ? qint32(id.toLongLong()) : 0;
    if (s.docid <= 0)
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento non ha ricevuto il suo id"));
    const DeliveryTerms& t = note.terms;
    m_db.Exec(QStringLiteral("INSERT INTO DDEL3 (DOCID, DTDEL, DELID, PAYID, BNKID, TYDID, TRAID, PAKID, PAKNR, PAKWE, "
                             "STSTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {s.docid, t.dtdel.isValid() ? QVariant(DbDateTime(t.dtdel)) : QVariant(QMetaType(QMetaType::QDateTime)),
               IdOrNull(t.carrier), IdOrNull(t.payment), IdOrNull(t.bank), IdOrNull(t.reason), IdOrNull(t.transport),
               IdOrNull(t.pack),
               IdOrNull(t.packages), t.weight.IsZero() ? QVariant(QMetaType(QMetaType::Double)) : Qty(t.weight),
               StartGiven(t.start) ? QVariant(t.start) : NullText()});
    s.statements = 2;
    WritePositions(s.docid, note, false, s.statements);
    WriteRoles(s.docid, note, s);
    return s;
}

DeliverySaved cDeliveryStore::Update(const cDeliveryNote& note)
{
    const DeliveryHeader& h = note.header;
    const DeliveryTerms& t = note.terms;
    DeliverySaved s;
    s.docid = note.docid;
    const QDateTime now = modEnvironment::Now();
    if (m_db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = ?, HTEXT = ?, ORDDT = ?, CONDT = ?, REQDT = ?, ORDNR = ?, "
                                 "BPSID = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
                  {h.state.trimmed(), h.text, DateOrNull(h.orderDate), DateOrNull(h.deliveryDate),
                   DateOrNull(h.requestedDate), h.customerOrder,
                   IdOrNull(h.partner), m_db.AuditUser(), now, note.docid})
        == 0)
        Changed(QStringLiteral("DDEL1"));
    // The codes are written as numbers (0 for none); the other terms only
    // when given, so that a stored value stays.
    QString sql = QStringLiteral("UPDATE DDEL3 SET DELID = ?, TYDID = ?, TRAID = ?, PAKID = ?");
    QVariantList values{t.carrier, t.reason, t.transport, t.pack};
    if (t.dtdel.isValid()) {
        sql += QStringLiteral(", DTDEL = ?");
        values << DbDateTime(t.dtdel);
    }
    if (t.packages != 0) {
        sql += QStringLiteral(", PAKNR = ?");
        values << t.packages;
    }
    if (!t.weight.IsZero()) {
        sql += QStringLiteral(", PAKWE = ?");
        values << Qty(t.weight);
    }
    if (StartGiven(t.start)) {
        sql += QStringLiteral(", STSTA = ?");
        values << t.start;
    }
    values << note.docid;
    if (m_db.Exec(sql + QStringLiteral(" WHERE DOCID = ?"), values) == 0)
        Changed(QStringLiteral("DDEL3"));
    s.statements = 2;
    if (note.goodsIssue.isValid()) {
        QString read = QStringLiteral("SELECT DOCNR, DTDEL FROM DDEL3 WHERE DOCID = ?");
        if (m_db.Kind() == DbKind::MariaDB)
            read += QStringLiteral(" FOR UPDATE");
        const RecordsetPtr terms = m_db.GetRS(read, {note.docid}, 1);
        ++s.statements;
        if (terms->Eof())
            Changed(QStringLiteral("DDEL3"));
        // A note numbered once keeps its number and date.
        if (!HasValue(terms->Value(0))) {
            QDateTime dtdel = ReadDateTime(terms->Value(1));
            if (!dtdel.isValid())
                dtdel = DbDateTime(now);
            s.dtdel = dtdel;
            s.transportYear = dtdel.date().year();
            s.transportNumber = cDocNumbering::Next(m_db, s.transportYear, cDocNumbering::kTransport);
            m_db.Exec(QStringLiteral("UPDATE DDEL3 SET DTDEL = ?, DOCYE = ?, DOCNR = ? WHERE DOCID = ?"),
                      {dtdel, s.transportYear, s.transportNumber, note.docid});
            s.statements += 2;
        }
    }
    WritePositions(note.docid, note, true, s.statements);
    WriteRoles(note.docid, note, s);
    // A delivered note made from a sales order brings the order up to date.
    const RecordsetPtr head =
        m_db.GetRS(QStringLiteral("SELECT DOCST, RFTYP, RFDOC FROM DDEL1 WHERE DOCID = ?"), {note.docid}, 1);
    ++s.statements;
    if (!head->Eof() && modDBMain::NullToStr(head->Value(0)).trimmed() == QLatin1String("CN")
        && modDBMain::NullToStr(head->Value(1)).trimmed() == QLatin1String("O")) {
        QString state = QStringLiteral("CN");
        UpdateOrderPos(ReadInt(head->Value(2)), state);
    }
    return s;
}

DeliverySaved cDeliveryStore::AddToStored(qint32 docid, const DeliveryHeader& h, QList<DeliveryPosition> added)
{
    if (m_db.TransactionDepth() == 0)
        DataError::Throw(DataError::Refused, Source,
                         QStringLiteral("Le posizioni si aggiungono dentro la transazione che tiene il documento"));
    cDeliveryNote note;
    note.docid = docid;
    // The highest number as committed (locked), as Load and CountLoaded count it.
    qint32 rows = 0;
    m_db.ReadRows(QStringLiteral("SELECT POSID FROM DDEL2 WHERE DOCID = ?") +
                      (m_db.Kind() == DbKind::MariaDB ? QStringLiteral(" FOR UPDATE") : QString()),
                  {docid}, [&](const QVariantList& r) {
                      ++rows;
                      note.counter = std::max(note.counter, ReadInt(r.value(0)));
                  });
    note.counter = std::max(note.counter, rows);
    for (DeliveryPosition& p : added)
        note.AddPosition(std::move(p));
    DeliverySaved s;
    s.docid = docid;
    if (m_db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = ?, HTEXT = ?, CONDT = ?, REQDT = ?, ORDNR = ?, BPSID = ?, "
                                 "USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
                  {h.state.trimmed(), h.text, DateOrNull(h.deliveryDate), DateOrNull(h.requestedDate), h.customerOrder,
                   IdOrNull(h.partner), m_db.AuditUser(), modEnvironment::Now(), docid})
        == 0)
        Changed(QStringLiteral("DDEL1"));
    s.statements = 2;
    WritePositions(docid, note, true, s.statements);
    return s;
}

void cDeliveryStore::WritePositions(qint32 docid, const cDeliveryNote& note, bool stored, int& statements)
{
    const QString user = m_db.AuditUser();
    const QDateTime now = modEnvironment::Now();
    int written = 0;
    for (const DeliveryPosition& p : note.positions) {
        const QString flag = p.flag.trimmed();
        if (flag.isEmpty() && stored)
            continue;
        if (flag == QLatin1String("D")) {
            // A row added and deleted again was never stored: nothing to delete.
            if (stored && p.stored) {
                m_db.Exec(QStringLiteral("DELETE FROM DDEL2 WHERE DOCID = ? AND POSID = ?"), {docid, p.posid});
                ++statements;
            }
            continue;
        }
        if (flag == QLatin1String("U") && stored && p.stored) {
            if (m_db.Exec(QStringLiteral("UPDATE DDEL2 SET POSST = ?, MATID = ?, MATXT = ?, ORQTY = ?, UMQTY = ?, "
                                         "PTEXT = ?, CTEXT = ?, MATSN = ?, USRMOD = ?, DTMOD = ? "
                                         "WHERE DOCID = ? AND POSID = ?"),
                          {TextOrNull(p.state.trimmed()), p.matId, p.text, Qty(p.qty), p.unit, p.note, p.printText,
                           TextOrNull(p.serials), user, now, docid, p.posid})
                == 0)
                Changed(QStringLiteral("DDEL2"));
        } else {
            m_db.Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, CTEXT, "
                                     "MATSN, POSRF, RFTYP, RFDOC, USRADD, DTADD) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {docid, p.posid, TextOrNull(p.state.trimmed()), p.matId, p.text, Qty(p.qty), p.unit, p.note,
                       p.printText, TextOrNull(p.serials), IdOrNull(p.posRf), TextOrNull(p.rfTyp.trimmed()),
                       IdOrNull(p.rfDoc), user, now});
        }
        ++statements;
        if (afterPosition)
            afterPosition(++written);
    }
}

void cDeliveryStore::WriteRoles(qint32 docid, const cDeliveryNote& note, DeliverySaved& s)
{
    s.roleIds.clear();
    for (const DeliveryRole& r : note.roles) {
        const QString flag = r.flag.trimmed();
        qint64 recid = r.recid;
        if (flag == QLatin1String("D")) {
            if (recid > 0) {
                m_db.Exec(QStringLiteral("DELETE FROM DDEL4 WHERE RECID = ?"), {recid});
                ++s.statements;
            }
            recid = 0;
        } else if (flag == QLatin1String("I") || (recid <= 0 && note.docid == 0)) {
            const QVariant id = m_db.ExecInsert(QStringLiteral("INSERT INTO DDEL4 (DOCID, PARID, PARCD) VALUES (?, ?, ?)"),
                                                {docid, IdOrNull(r.parid), r.parcd.trimmed()});
            recid = HasValue(id) ? id.toLongLong() : 0;
            ++s.statements;
        } else if (flag == QLatin1String("U")) {
            if (m_db.Exec(QStringLiteral("UPDATE DDEL4 SET PARID = ?, PARCD = ? WHERE RECID = ? AND DOCID = ?"),
                          {IdOrNull(r.parid), r.parcd.trimmed(), recid, docid})
                == 0)
                Changed(QStringLiteral("DDEL4"));
            ++s.statements;
        }
        s.roleIds << recid;
    }
}

void cDeliveryStore::UpdateOrderPos(qint32 orderId, QString& state)
{
    if (orderId <= 0)
        return;
    const RecordsetPtr rows =
        m_db.GetRS(QStringLiteral("SELECT POSID, ORQTY, QTYDL, POSST FROM DODV2 WHERE DOCID = ? ORDER BY POSID"), {orderId}, 1);
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        const Quantity ordered = ReadQuantity(rows->Value(1));
        const Quantity delivered = ReadQuantity(rows->Value(2));
        const QString was = modDBMain::NullToStr(rows->Value(3)).trimmed();
        QString now = was;
        if (delivered >= ordered)
            now = QStringLiteral("CN");
        else if (delivered > Quantity())
            now = QStringLiteral("CP");
        else
            state = QStringLiteral("CP"); // nothing delivered: the position keeps its state
        if (now == QLatin1String("CP"))
            state = QStringLiteral("CP");
        if (now != was)
            m_db.Exec(QStringLiteral("UPDATE DODV2 SET POSST = ? WHERE DOCID = ? AND POSID = ?"),
                      {now, orderId, rows->Value(0)});
    }
    m_db.Exec(QStringLiteral("UPDATE DODV1 SET DOCST = ? WHERE DOCID = ?"), {state, orderId});
}

void cDeliveryStore::Load(qint32 docid, cDeliveryNote& note)
{
    note = cDeliveryNote();
    const RecordsetPtr h = m_db.GetRS(QStringLiteral("SELECT * FROM DDEL1 WHERE DOCID = ?"), {docid}, 1);
    if (h->Eof())
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento di consegna %1 non esiste").arg(docid));
    const RecordsetPtr p = m_db.GetRS(QStringLiteral("SELECT * FROM DDEL2 WHERE DOCID = ? ORDER BY POSID"), {docid}, 1);
    const RecordsetPtr r =
        m_db.GetRS(QStringLiteral("SELECT RECID, PARID, PARCD FROM DDEL4 WHERE DOCID = ? ORDER BY RECID"), {docid}, 1);
    const RecordsetPtr t = m_db.GetRS(QStringLiteral("SELECT * FROM DDEL3 WHERE DOCID = ?"), {docid}, 1);
    if (t->Eof())
        DataError::Throw(DataError::RowNotFound, Source,
                         QStringLiteral("Mancano i dati di trasporto del documento di consegna %1").arg(docid));
    auto text = [](const Recordset& rs, const char* f) { return modDBMain::NullToStr(rs.Value(QLatin1String(f))); };
    auto value = [](const Recordset& rs, const char* f) { return rs.Value(QLatin1String(f)); };
    note.docid = docid;
    DeliveryHeader& hd = note.header;
    hd.docType = text(*h, "DOCTP").trimmed();
    hd.state = text(*h, "DOCST");
    hd.partner = ReadInt(value(*h, "BPSID"));
    hd.orderDate = ReadDateTime(value(*h, "ORDDT")).date();
    hd.deliveryDate = ReadDateTime(value(*h, "CONDT")).date();
    hd.requestedDate = ReadDateTime(value(*h, "REQDT")).date();
    hd.customerOrder = text(*h, "ORDNR");
    hd.text = text(*h, "HTEXT");
    hd.rfTyp = text(*h, "RFTYP").trimmed();
    hd.rfDoc = ReadInt(value(*h, "RFDOC"));
    hd.year = ReadInt(value(*h, "DOCYE"));
    hd.number = ReadInt(value(*h, "DOCNR"));
    const int fPos = p->FieldIndex(QStringLiteral("POSID")), fSt = p->FieldIndex(QStringLiteral("POSST")),
              fMat = p->FieldIndex(QStringLiteral("MATID")), fTxt = p->FieldIndex(QStringLiteral("MATXT")),
              fQty = p->FieldIndex(QStringLiteral("ORQTY")), fUm = p->FieldIndex(QStringLiteral("UMQTY")),
              fNote = p->FieldIndex(QStringLiteral("PTEXT")), fCt = p->FieldIndex(QStringLiteral("CTEXT")),
              fSn = p->FieldIndex(QStringLiteral("MATSN")), fRt = p->FieldIndex(QStringLiteral("RFTYP")),
              fRd = p->FieldIndex(QStringLiteral("RFDOC")), fPr = p->FieldIndex(QStringLiteral("POSRF"));
    note.positions.reserve(p->RecordCount());
    for (p->MoveFirst(); !p->Eof(); p->MoveNext()) {
        DeliveryPosition pos;
        pos.stored = true;
        pos.posid = ReadInt(p->Value(fPos));
        pos.state = modDBMain::NullToStr(p->Value(fSt)).trimmed();
        pos.matId = modDBMain::NullToStr(p->Value(fMat));
        pos.text = modDBMain::NullToStr(p->Value(fTxt));
        pos.qty = ReadQuantity(p->Value(fQty));
        pos.unit = modDBMain::NullToStr(p->Value(fUm));
        pos.note = modDBMain::NullToStr(p->Value(fNote));
        pos.printText = modDBMain::NullToStr(p->Value(fCt));
        pos.serials = modDBMain::NullToStr(p->Value(fSn));
        pos.rfTyp = modDBMain::NullToStr(p->Value(fRt)).trimmed();
        pos.rfDoc = ReadInt(p->Value(fRd));
        pos.posRf = ReadInt(p->Value(fPr));
        note.positions.append(std::move(pos));
    }
    note.CountLoaded();
    for (r->MoveFirst(); !r->Eof(); r->MoveNext()) {
        DeliveryRole role;
        role.recid = HasValue(r->Value(0)) ? r->Value(0).toLongLong() : 0;
        role.parid = ReadInt(r->Value(1));
        role.parcd = modDBMain::NullToStr(r->Value(2)).trimmed();
        note.roles.append(std::move(role));
    }
    DeliveryTerms& tm = note.terms;
    tm.dtdel = ReadDateTime(value(*t, "DTDEL"));
    tm.carrier = ReadInt(value(*t, "DELID"));
    tm.reason = ReadInt(value(*t, "TYDID"));
    tm.transport = ReadInt(value(*t, "TRAID"));
    tm.payment = ReadInt(value(*t, "PAYID"));
    tm.bank = ReadInt(value(*t, "BNKID"));
    tm.pack = ReadInt(value(*t, "PAKID"));
    tm.packages = ReadInt(value(*t, "PAKNR"));
    tm.weight = ReadQuantity(value(*t, "PAKWE"));
    tm.start = text(*t, "STSTA");
    tm.year = ReadInt(value(*t, "DOCYE"));
    tm.number = ReadInt(value(*t, "DOCNR"));
}
