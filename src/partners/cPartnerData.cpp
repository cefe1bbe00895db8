/*
 * Reads partner names, kinds, defaults and addresses from the database, and reads and writes
 * supplier evaluations and yearly classes. Address methods fetch one row and fill a block, sharing
 * FillCommon for the fields both sources have. Evaluations pass through ReadEvaluation on the way
 * in and through EvaluationColumns with EvaluationValues on the way out, so those three must
 * agree. Saves of evaluations and classes run inside RetryingUnit, read the rows again there and
 * compare them with what the caller loaded; a row that has vanished is refused as changed
 * elsewhere.
 */
#include "cPartnerData.h"

#include "CardSave.h"
#include "DataError.h"
#include "Recordset.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "cBase.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "clsDB.h"
#include "modAddressLines.h"
#include "modDBMain.h"

#include <QHash>

namespace {

QString Str(const Recordset& rs, const char* field) { return modDBMain::NullToStr(rs.Value(QLatin1String(field))); }

const char* const CheckColumns[cPartnerData::CheckCount] = {"VAL01", "VAL02", "VAL03", "VAL04",
                                                             "VAL05", "VAL06", "VAL07"};

// An unanswered check is written as a Null of type Int, so three states reach the column: 1, 0 and
// Null.
QVariant Check(const std::optional<bool>& c) { return c ? QVariant(int(*c ? 1 : 0)) : QVariant(QMetaType(QMetaType::Int)); }

cPartnerData::Evaluation ReadEvaluation(const Recordset& r)
{
    cPartnerData::Evaluation e;
    e.docId = r.Value(QStringLiteral("DOCID")).toInt();
    e.supplierId = r.Value(QStringLiteral("SUPID")).toInt();
    e.docRif = r.Value(QStringLiteral("DOCRIF")).toInt();
    e.date = r.Value(QStringLiteral("DTREG")).toDate();
    e.ddt = Str(r, "DDTNR");
    e.note = Str(r, "PTEXT");
    e.rcn = Str(r, "RCNNR");
    for (int i = 0; i < cPartnerData::CheckCount; ++i) {
        const QVariant v = r.Value(QLatin1String(CheckColumns[i]));
        // Null and empty text both leave the check unanswered, while 0 is a real No. Calling toInt
        // without this test would merge the two, since it gives 0 for Null as well.
        if (!v.isNull() && !v.toString().isEmpty())
            e.checks[i] = v.toInt() != 0;
    }
    const QVariant score = r.Value(QStringLiteral("VALNR"));
    if (!score.isNull() && !score.toString().isEmpty())
        e.score = score.toInt();
    return e;
}

const QString Source = QStringLiteral("cBPartner");

// The columns an evaluation writes, in one order, and an evaluation's values of them.
const QStringList& EvaluationColumns()
{
    // Built once, on first use, and then shared. The order has to match EvaluationValues position
    // by position: five fixed columns, seven checks, then VALNR, 13 in all. DOCRIF is absent
    // because only the INSERT writes it.
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("SUPID"), QStringLiteral("DTREG"), QStringLiteral("DDTNR"),
                      QStringLiteral("PTEXT"), QStringLiteral("RCNNR")};
        for (const char* check : CheckColumns)
            c << QLatin1String(check);
        c << QStringLiteral("VALNR");
        return c;
    }();
    return columns;
}

QVariantList EvaluationValues(const cPartnerData::Evaluation& e)
{
    // An invalid date goes in as a typed Null, as a missing score does below; leaving either out
    // would break the match between values and columns.
    QVariantList v{e.supplierId, e.date.isValid() ? QVariant(e.date) : QVariant(QMetaType(QMetaType::QDate)), e.ddt,
                   e.note, e.rcn};
    for (const std::optional<bool>& c : e.checks)
        v << Check(c);
    v << (e.score ? QVariant(*e.score) : QVariant(QMetaType(QMetaType::Int)));
    return v;
}

} // namespace

qint32 cPartnerData::PartnerId(const QVariant& id)
{
    bool ok = false;
    // Parsed as 64 bits so that the range can be checked before narrowing: 42 with blanks around
    // it gives 42, while -3, abc and 2147483648 all give 0, which stands for no valid partner.
    const qint64 n = id.toString().trimmed().toLongLong(&ok);
    return ok && n > 0 && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
}

QString cPartnerData::Name(qint32 bpsid)
{
    if (bpsid <= 0)
        return {};
    return modDBMain::NullToStr(m_db.GetFieldVal(QStringLiteral("MBPS1"), QStringLiteral("NAME1"),
                                                 QStringLiteral("BPSID = ?"), QString(), {bpsid}));
}

QString cPartnerData::Kind(qint32 bpsid)
{
    return modDBMain::NullToStr(m_db.GetFieldVal(QStringLiteral("MBPS1"), QStringLiteral("BPTYP"),
                                                 QStringLiteral("BPSID = ?"), QString(), {bpsid}))
        .trimmed();
}

QString cPartnerData::RoleText(const QString& roleCode)
{
    if (roleCode.isEmpty())
        return {};
    return modDBMain::NullToStr(m_db.GetFieldVal(QStringLiteral("BBPAR"), QStringLiteral("STEXT"),
                                                 QStringLiteral("PARCD = ?"), QString(), {roleCode}));
}

// 0 selects TYDID and 1 selects PAYID, matching the column order of the SELECT; any other value
// throws before the query. An unknown partner gives an invalid QVariant.
QVariant cPartnerData::Defaults(qint32 which, qint32 bpsid)
{
    if (which != 0 && which != 1)
        throw TorvikError(5, QStringLiteral("cBPartner"), QStringLiteral("Valore di selezione non valido"));
    const RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT TYDID, PAYID FROM MBPS1 WHERE BPSID = ?"), {bpsid}, 0);
    if (rs->Eof())
        return {};
    return rs->Value(which == 0 ? 0 : 1);
}

QString cPartnerData::BankText(const QString& bankId)
{
    if (bankId.trimmed().isEmpty())
        return {};
    return modDBMain::NullToStr(m_db.GetFieldVal(QStringLiteral("LBPBANKS"), QStringLiteral("BANK"),
                                                 QStringLiteral("BNKID = ?"), QString(), {bankId.trimmed()}));
}

// A text field added to AddressBlock has to be added to this list as well, or it keeps its
// previous value after clearing.
void cPartnerData::ClearBlock(AddressBlock& b)
{
    for (QString* f : {&b.partnerId, &b.caption, &b.title, &b.name, &b.name1, &b.name2, &b.zipCode, &b.city, &b.street,
                       &b.houseNumber, &b.provinceText, &b.countryText, &b.phone, &b.fax, &b.email, &b.vatNumber,
                       &b.fiscalCode, &b.streetLine, &b.cityLine, &b.zipCityLine, &b.partnerType})
        f->clear();
}

namespace {

// The fields both blocks read alike; the town column differs.
void FillCommon(cBase* base, AddressBlock& b, const Recordset& r, const char* cityField)
{
    // Without a base object the title, province and country texts are empty, while the other
    // fields are still filled.
    b.title = base ? base->GetTitleText(Str(r, "TITID")) : QString();
    b.zipCode = Str(r, "ZIPCD");
    b.city = Str(r, cityField);
    b.street = Str(r, "ADDR1");
    b.houseNumber = Str(r, "CIVNR");
    const QString region = Str(r, "REGID");
    b.provinceText = base ? base->GetRegionText(region) : QString();
    b.countryText = base ? base->GetLandText(Str(r, "LANID")) : QString();
    b.phone = Str(r, "TELP1");
    b.fax = Str(r, "TELFX");
    b.email = Str(r, "EMAIL");
    b.vatNumber = Str(r, "IVACD");
    b.fiscalCode = Str(r, "FISCD");
    b.streetLine = modAddressLines::StreetLine(b.street, b.houseNumber);
    // This line takes the region code, not the province text, and has to come before zipCityLine,
    // which is built from it.
    b.cityLine = modAddressLines::CityLine(b.city, region, QStringLiteral(" "));
    b.zipCityLine = modAddressLines::ZipCityLine(b.zipCode, b.cityLine);
}

// Callers can read the returned row at once, since an empty result throws. Both address methods
// call this before touching the block, so an unknown id leaves the block as it was.
RecordsetPtr OneRow(clsDB& db, const QString& source, const QString& key, const QString& id)
{
    cConditions cond;
    cond.Add(key, id.trimmed());
    RecordsetPtr rs = db.GetDataRS(source, nullptr, &cond);
    if (rs->Eof())
        throw TorvikError(3021, QStringLiteral("cBPartner"),
                          QStringLiteral("Nessuna riga di %1 con %2 %3").arg(source, key, id));
    return rs;
}

} // namespace

void cPartnerData::RoleAddress(AddressBlock& b, const QString& parid)
{
    const RecordsetPtr rs = OneRow(m_db, QStringLiteral("LBPROLELIST"), QStringLiteral("PARID"), parid);
    const Recordset& r = *rs;
    b.partnerId = Str(r, "PARID");
    b.partnerType = Str(r, "PARCD");
    const QString first = Str(r, "FNAME");
    const QString second = Str(r, "SNAME");
    b.name = first + u' ' + second;
    if (b.partnerType.trimmed() == u"CN") {
        // A contact may have a surname only: the name line shows both parts.
        b.name1 = first;
        b.name2 = second;
    } else {
        // For other roles the two parts swap places: with FNAME A and SNAME B, name is still A B,
        // but name1 is B and name2 is A.
        b.name1 = second;
        b.name2 = first;
    }
    b.caption = Str(r, "STEXT");
    FillCommon(m_base, b, r, "CITYB");
}

void cPartnerData::MasterAddress(AddressBlock& b, const QString& bpsid)
{
    const RecordsetPtr rs = OneRow(m_db, QStringLiteral("MBPS1"), QStringLiteral("BPSID"), bpsid);
    const Recordset& r = *rs;
    b.partnerId = Str(r, "BPSID");
    b.partnerType = Str(r, "BPTYP");
    b.name = Str(r, "NAME1") + u' ' + Str(r, "NAME2");
    b.name1 = Str(r, "NAME1");
    b.name2 = Str(r, "NAME2");
    // A kind other than these three leaves the caption as it came in, so a block that is reused
    // needs ClearBlock first.
    const QString kind = b.partnerType.trimmed();
    if (kind == u"A")
        b.caption = QStringLiteral("Agente");
    else if (kind == u"C")
        b.caption = QStringLiteral("Cliente");
    else if (kind == u"S")
        b.caption = QStringLiteral("Fornitore");
    FillCommon(m_base, b, r, "CITYN");
}

// ---- Supplier rating ------------------------------------------------------

bool cPartnerData::RatingEnabled(qint32 bpsid)
{
    if (bpsid <= 0)
        return false;
    const QVariant v = m_db.GetFieldVal(QStringLiteral("MBPS1"), QStringLiteral("VALEN"), QStringLiteral("BPSID = ?"),
                                        QString(), {bpsid});
    if (!v.isValid())
        return false;
    return modDBMain::NullToBool(v);
}

std::optional<cPartnerData::Evaluation> cPartnerData::EvaluationById(qint32 docId)
{
    const RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT * FROM DESUP WHERE DOCID = ?"), {docId}, 0);
    if (rs->Eof())
        return std::nullopt;
    return ReadEvaluation(*rs);
}

std::optional<cPartnerData::Evaluation> cPartnerData::EvaluationOfDocument(qint32 docRif)
{
    const RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT * FROM DESUP WHERE DOCRIF = ?"), {docRif}, 0);
    if (rs->Eof())
        return std::nullopt;
    return ReadEvaluation(*rs);
}

// loaded is the row as read before the window opened, or empty if there was none, and it decides
// between update and insert. The block may run more than once, so it reads the row afresh each
// time and keeps no result from an earlier run.
void cPartnerData::StoreEvaluation(const Evaluation& e, const std::optional<Evaluation>& loaded)
{
    RetryingUnit::Run(m_db, [&] {
        const RecordsetPtr rs = m_db.GetRS(
            QStringLiteral("SELECT * FROM DESUP WHERE DOCRIF = ?") + CardSave::LockingRead(m_db), {e.docRif}, 0);
        if (loaded) {
            if (rs->Eof())
                DataError::ThrowChangedElsewhere(Source);
            WriteEvaluation(QStringLiteral("DOCRIF"), e.docRif, e, *loaded, ReadEvaluation(*rs));
            return;
        }
        // None was read: one stored meanwhile is another workstation's, and
        // the key refuses one inserted meanwhile (the unit's next run sees it).
        if (!rs->Eof())
            DataError::ThrowChangedElsewhere(Source);
        // The INSERT has 14 placeholders: one for DOCRIF and one for each of the 13 evaluation
        // columns, whose values follow in the same order.
        m_db.Exec(QStringLiteral("INSERT INTO DESUP (DOCRIF, ") + EvaluationColumns().join(QStringLiteral(", "))
                      + QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(EvaluationColumns().size())
                      + u')',
                  QVariantList{e.docRif} + EvaluationValues(e));
    });
}

void cPartnerData::UpdateEvaluation(const Evaluation& e, const Evaluation& loaded)
{
    RetryingUnit::Run(m_db, [&] {
        const RecordsetPtr rs = m_db.GetRS(
            QStringLiteral("SELECT * FROM DESUP WHERE DOCID = ?") + CardSave::LockingRead(m_db), {e.docId}, 0);
        if (rs->Eof())
            DataError::ThrowChangedElsewhere(Source);
        // Supplier, document and date stay as the row has them.
        Evaluation edited = e;
        // Being equal to loaded, supplier and date carry no edit into the comparison, whatever the
        // caller put in e. The document reference needs no such step, as it is not among the
        // evaluation columns.
        edited.supplierId = loaded.supplierId;
        edited.date = loaded.date;
        WriteEvaluation(QStringLiteral("DOCID"), e.docId, edited, loaded, ReadEvaluation(*rs));
    });
}

// CardSave::Changed gets the new, loaded and stored values and yields the positions to write. If
// it yields just 3, the statement is UPDATE DESUP SET PTEXT = ? WHERE DOCID = ?, with the note
// first and the key last, in the order of the placeholders.
void cPartnerData::WriteEvaluation(const QString& keyColumn, qint32 key, const Evaluation& e, const Evaluation& loaded,
                                   const Evaluation& stored)
{
    const QVariantList now = EvaluationValues(e);
    QStringList sets;
    QVariantList values;
    for (int i : CardSave::Changed(now, EvaluationValues(loaded), EvaluationValues(stored), Source)) {
        sets << EvaluationColumns()[i] + QStringLiteral(" = ?");
        values << now[i];
    }
    // With no column to write, the statement would have an empty SET list, which is invalid SQL.
    if (sets.isEmpty())
        return;
    m_db.Exec(QStringLiteral("UPDATE DESUP SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                  + keyColumn + QStringLiteral(" = ?"),
              values << key);
}

QList<cPartnerData::Evaluation> cPartnerData::EvaluationsOf(qint32 supplierId)
{
    QList<Evaluation> out;
    // The SELECT names no order, so callers cannot rely on the rows coming by date.
    for (RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT * FROM DESUP WHERE SUPID = ?"), {supplierId}, 0); !rs->Eof();
         rs->MoveNext())
        out << ReadEvaluation(*rs);
    return out;
}

QList<int> cPartnerData::RatingYears(qint32 supplierId)
{
    QList<int> years;
    for (RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT DOCYE FROM LVALFOR WHERE SUPID = ?"), {supplierId}, 0);
         !rs->Eof(); rs->MoveNext())
        years << rs->Value(0).toInt();
    return years;
}

void cPartnerData::EnsureYearRows(qint32 supplierId, const QList<int>& years)
{
    // The dialect puts its own wording in place of the marker. Only the key columns are given, so
    // a new row gets no class from this statement.
    const QString sql = m_db.Dialect().ExpandSchema(QStringLiteral("{INSERT_IGNORE} INTO DESU2 (SUPID, YEARB) VALUES (?, ?)"));
    for (int year : years)
        m_db.Exec(sql, {supplierId, year});
}

QString cPartnerData::YearClass(qint32 supplierId, int year)
{
    return modDBMain::NullToStr(m_db.GetFieldVal(QStringLiteral("DESU2"), QStringLiteral("BPCLS"),
                                                 QStringLiteral("SUPID = ? AND YEARB = ?"), QString(), {supplierId, year}));
}

void cPartnerData::SaveYearClasses(qint32 supplierId, const QList<QPair<int, QString>>& classes, const QDate& date,
                                   const QList<QPair<int, QString>>& loaded)
{
    RetryingUnit::Run(m_db, [&] {
        // Every year shown is written: each must still hold the class the window read.
        QHash<int, QString> stored;
        m_db.ReadRows(QStringLiteral("SELECT YEARB, BPCLS FROM DESU2 WHERE SUPID = ?") + CardSave::LockingRead(m_db),
                      {supplierId}, [&stored](const QVariantList& v) {
                          // Null becomes empty text here as in YearClass, so a year that still has
                          // no class compares equal on both sides.
                          stored.insert(v[0].toInt(), modDBMain::NullToStr(v[1]));
                      });
        QHash<int, QString> read;
        for (const auto& [year, cls] : loaded)
            read.insert(year, cls);
        // All years are checked before the first UPDATE, so one mismatch stops the save before any
        // write. The test is on the class read, not the one typed: a class read as A and now
        // stored as B is refused even if B was typed. A year without a row, or one not in loaded,
        // is refused as well.
        for (const auto& [year, cls] : classes) {
            const auto s = stored.constFind(year);
            const auto r = read.constFind(year);
            if (s == stored.cend() || r == read.cend() || *s != *r)
                DataError::ThrowChangedElsewhere(Source);
        }
        // DTREG is renewed for each year in the list, including those whose class was not edited.
        for (const auto& [year, cls] : classes)
            m_db.Exec(QStringLiteral("UPDATE DESU2 SET BPCLS = ?, DTREG = ? WHERE SUPID = ? AND YEARB = ?"),
                      {cls, date, supplierId, year});
    });
}
