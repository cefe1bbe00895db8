/*
 * Turns database records into the rows of three lists: due dates, payments and the logistic
 * portfolio. The column functions give each list's layout and the row builders fill the cells by
 * FIDetCol position, so the two orders must agree. Fields are read by name through Record, and the
 * helpers bring dates to QDate and amounts to Currency, the types the model knows how to show. The
 * builders also add to the caller's Totals, which therefore has to start afresh for each list.
 */
#include "windows/cFIDetRows.h"

#include "Variant.h"
#include "cCalendar.h"
#include "modColors.h"
#include "modDBMain.h"

namespace FIDetRows {

namespace {

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

// The parameter says shown while the struct stores hidden, hence the negation. Headers are read as
// UTF-8 because of the degree sign in one of them.
cFIDetColumn Col(const char* header, int width, bool shown, const char* format = "", Qt::Alignment align = Left)
{
    return {QString::fromUtf8(header), width, !shown, QString::fromUtf8(format), align};
}

// Null stays null, a date with a time loses the time, and text is tried as ISO on its first 10
// characters, so "2024-03-05 00:00:00" gives 5 March 2024. Anything else is left to cCalendar.
QVariant DateValue(const QVariant& v)
{
    if (!HasValue(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v;
    // A computed column may come as the stored ISO text.
    if (const QDate iso = QDate::fromString(v.toString().left(10), Qt::ISODate); iso.isValid())
        return iso;
    return cCalendar::ReadDate(v);
}

// Keeps null apart from zero, which Amount() alone would merge.
QVariant AmountValue(const QVariant& v) { return HasValue(v) ? QVariant::fromValue(Amount(v)) : QVariant(); }

QString NumberYear(const Record& r, const char* nr, const char* year) { return r.Text(nr) + u'.' + r.Text(year); }

// FIDOC decides the source: "C" joins RIFNR and RIFYE, as in "12.2024", "V" takes ORDNR when it
// has a value, and other kinds leave the cell empty.
QVariant Protocol(const Record& r)
{
    const QString kind = r.Text("FIDOC");
    if (kind == u"C")
        return NumberYear(r, "RIFNR", "RIFYE");
    if (kind == u"V")
        return HasValue(r["ORDNR"]) ? QVariant(r.Text("ORDNR")) : QVariant();
    return {};
}

} // namespace

QVariant Record::operator[](const char* name) const
{
    auto it = m_page.byLiteral.constFind(name);
    // The first use of a name resolves it in columns by its upper-case form, so the keys there
    // must be upper case. The position is remembered, -1 for a missing column included, which then
    // reads as null.
    if (it == m_page.byLiteral.cend())
        it = m_page.byLiteral.insert(name, m_page.columns.value(QString::fromLatin1(name).toUpper(), -1));
    const int at = *it;
    return at >= 0 && at < int(m_values.size()) ? m_values[size_t(at)] : QVariant();
}

QString Record::Text(const char* name) const { return modDBMain::NullToStr((*this)[name]); }

Currency Amount(const QVariant& v)
{
    // Null counts as zero, so callers can add the result to a sum without a check.
    if (!HasValue(v))
        return {};
    const int t = v.typeId();
    if (t == qMetaTypeId<Currency>())
        return v.value<Currency>();
    if (t == qMetaTypeId<Quantity>())
        return Currency::From(v.value<Quantity>());
    if (t == qMetaTypeId<Factor>())
        return Currency::From(v.value<Factor>());
    // Text that does not parse falls through to the variant conversion at the end, which gives a
    // default Currency when Qt has no conversion for it.
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        if (const auto c = Currency::Parse(v.toString().trimmed()))
            return *c;
    }
    if (t == QMetaType::Double || t == QMetaType::Float)
        return Currency::FromDouble(v.toDouble());
    return v.value<Currency>();
}

// The order is that of FIDetCol::Scad: a column inserted here but not there would put the cells
// after it under the wrong headers. The hidden columns carry the document's id, POSST and FICID.
std::vector<cFIDetColumn> ScadColumns()
{
    return {Col("Docid", 100, false),
            Col("Scadenza", 70, true, "Date", Right),
            Col("Da/Per", 120, true),
            Col("Entrate", 70, true, "Standard", Right),
            Col("Uscite", 70, true, "Standard", Right),
            Col("Causale", 100, true),
            Col("Testo doc.", 200, true),
            Col("N.Doc.", 50, true, "Text", Centre),
            Col("Dt.Doc.", 70, true, "", Centre),
            Col("N°Protocollo", 50, true, "Text"),
            Col("Dt.Saldo", 70, true, "Date"),
            Col("stato scad", 100, false),
            Col("CODDA", 100, false)};
}

// Follows FIDetCol::Paym. The last four columns are hidden and only carry values along with the
// row.
std::vector<cFIDetColumn> PaymColumns()
{
    return {Col("Docid", 100, false),
            Col("Dt. Saldo", 70, true, "Date", Right),
            Col("Pag./Incas.", 80, true),
            Col("Entrate", 70, true, "Standard", Right),
            Col("Uscite", 70, true, "Standard", Right),
            Col("Conto", 60, true),
            Col("Causale", 100, true),
            Col("Descrizione", 200, true),
            Col("Mod.Pag.", 100, true),
            Col("N.Doc.", 50, true, "Text", Centre),
            Col("Dt.Doc.", 70, true, "Date", Centre),
            Col("N°Protocollo", 50, true, "Text"),
            Col("Scadenza", 70, true, "Date"),
            Col("Da/Per", 200, true),
            Col("Testo doc", 0, false),
            Col("testo scad", 0, false),
            Col("payid", 0, false),
            Col("paynr", 0, false)};
}

// Follows FIDetCol::Port; PortRow fills the last, hidden column from SUR.
std::vector<cFIDetColumn> PortColumns()
{
    return {Col("Docid", 100, false),
            Col("Scadenza", 70, true, "Date", Right),
            Col("Da/Per", 120, true),
            Col("Entrate", 70, true, "Standard", Right),
            Col("Uscite", 70, true, "Standard", Right),
            Col("Causale", 100, true),
            Col("Materiale", 200, true),
            Col("N.Doc.", 50, true, "Text", Left),
            Col("Dt.Doc.", 70, true, "", Centre),
            Col("Dt.Cons", 70, true, "Date"),
            Col("Descizione", 50, true, "Text"),
            Col("PTYPE", 0, false)};
}

std::optional<cFIDetModel::Row> ScadRow(const Record& r, const QDateTime& now, Totals& totals)
{
    using namespace FIDetCol;
    const Currency total = Amount(r["IMPTT"]);
    // A due date of zero gives no row and leaves the totals untouched.
    if (total == 0)
        return std::nullopt;
    const Currency settled = Amount(r["IMPSL"]);
    // A settled amount above zero replaces the full one in both the cell and the sum: IMPTT 100
    // with IMPSL 40 counts 40, with IMPSL 0 it counts 100.
    const Currency amount = settled > 0 ? settled : total;
    cFIDetModel::Row row;
    row.cells.resize(sCount);
    // Takes a position from 1: sScadenza, which is 2, lands at index 1.
    auto set = [&row](int pos, QVariant v) { row.cells[size_t(pos - 1)] = std::move(v); };
    const QVariant due = DateValue(r["DTSCA"]);
    set(sDocid, r["DOCID"]);
    set(sScadenza, due);
    set(sDaPer, r.Text("NAME1"));
    // Only "A" counts as incoming; any other FICID, an empty one too, goes to the outgoing side.
    const bool in = r.Text("FICID") == u"A";
    set(in ? sEntrate : sUscite, QVariant::fromValue(amount));
    (in ? totals.in : totals.out) += amount;
    set(sCausale, r["FITXT"]);
    set(sTestoDoc, r.Text("HTEXT"));
    set(sNDoc, NumberYear(r, "DOCNR", "DOCYE"));
    set(sDtDoc, DateValue(r["DOCDT"]));
    set(sProtocollo, Protocol(r));
    set(sDtSaldo, DateValue(r["DTPAY"]));
    set(sStato, r["POSST"]);
    set(sCodda, r["FICID"]);
    // Trimmed so that a code padded with blanks still matches; the cell keeps the value as read.
    const QString state = r.Text("POSST").trimmed();
    // A due date without a time is overdue from its own day on.
    if (state == u"OP" && due.isValid() && QDateTime(due.toDate(), QTime(0, 0)) < now)
        row.text = modColors::ToQColor(RedText);
    else if (state == u"SL")
        row.back = modColors::ToQColor(SettledBack);
    else if (state == u"SP")
        row.back = modColors::ToQColor(PartBack);
    return row;
}

// Without RIFNR the text is just FITXT and HTEXT. Otherwise RIFNR 12 and RIFYE 2024 give FITXT
// followed by "12.2024 del " and the document date, then SCATX in brackets and NAME1 after a dash,
// these two only when filled.
QString PaymentDescription(const Record& r)
{
    if (r.Text("RIFNR").isEmpty())
        return r.Text("FITXT") + u' ' + r.Text("HTEXT");
    const QVariant docDate = DateValue(r["DOCDT"]);
    QString s = r.Text("FITXT") + u' ' + NumberYear(r, "RIFNR", "RIFYE") + QStringLiteral(" del ") +
                (docDate.isValid() ? cCalendar::DateText(docDate.toDate()) : QString());
    if (!r.Text("SCATX").isEmpty())
        s += QStringLiteral(" (") + r.Text("SCATX") + u')';
    if (!r.Text("NAME1").isEmpty())
        s += QStringLiteral(" - ") + r.Text("NAME1");
    return s;
}

cFIDetModel::Row PaymRow(const Record& r, Totals& totals)
{
    using namespace FIDetCol;
    cFIDetModel::Row row;
    row.cells.resize(pCount);
    auto set = [&row](int pos, QVariant v) { row.cells[size_t(pos - 1)] = std::move(v); };
    set(pDocid, r["DOCID"]);
    set(pDtSaldo, DateValue(r["DTPAY"]));
    set(pPagIncas, r.Text("PAYTX"));
    // Only the settled amount counts here, and unlike in ScadRow a zero still makes a row.
    const Currency amount = Amount(r["IMPSL"]);
    const bool in = r.Text("FICID") == u"A";
    set(in ? pEntrate : pUscite, QVariant::fromValue(amount));
    (in ? totals.in : totals.out) += amount;
    set(pConto, r["BCODE"]);
    set(pCausale, r["FITXT"]);
    set(pDescrizione, PaymentDescription(r));
    set(pModPag, r["MPTXT"]);
    set(pNDoc, NumberYear(r, "DOCNR", "DOCYE"));
    set(pDtDoc, DateValue(r["DOCDT"]));
    set(pProtocollo, Protocol(r));
    set(pScadenza, DateValue(r["DTSCA"]));
    set(pDaPer, r.Text("NAME1"));
    set(pTestoDoc, r.Text("HTEXT"));
    set(pTestoScad, r.Text("SCATX"));
    set(pPayid, r.Text("PAYID"));
    set(pPaynr, r.Text("PAYNR"));
    return row;
}

cFIDetModel::Row PortRow(const Record& r, Totals& totals)
{
    using namespace FIDetCol;
    cFIDetModel::Row row;
    row.cells.resize(lCount);
    auto set = [&row](int pos, QVariant v) { row.cells[size_t(pos - 1)] = std::move(v); };
    // Incoming and outgoing are separate fields here, not one amount steered by FICID, so a single
    // row can add to both sums.
    const QVariant vin = r["VALIN"], vout = r["VALOUT"];
    set(lDocid, r["DOCID"]);
    set(lScadenza, DateValue(r["DTSCA"]));
    set(lDaPer, r.Text("NAME1"));
    // A Null amount shows an empty cell and adds nothing.
    set(lEntrate, AmountValue(vin));
    set(lUscite, AmountValue(vout));
    totals.in += Amount(vin);
    totals.out += Amount(vout);
    set(lCausale, r["TDOCT"]);
    set(lMateriale, r.Text("MATID"));
    set(lNDoc, r.Text("DCNBR"));
    set(lDtDoc, DateValue(r["ORDDT"]));
    set(lDtCons, DateValue(r["DTDEL"]));
    set(lDescizione, r.Text("MATXT"));
    set(lPtype, r.Text("SUR"));
    // One negative side is enough for red, while the background needs both amounts present and
    // zero: -5 with null turns red, 0 with 0 gets the background, 0 with null gets neither.
    const bool negative = (HasValue(vin) && Amount(vin) < 0) || (HasValue(vout) && Amount(vout) < 0);
    if (negative)
        row.text = modColors::ToQColor(RedText);
    else if (HasValue(vin) && HasValue(vout) && Amount(vin) == 0 && Amount(vout) == 0)
        row.back = modColors::ToQColor(PartBack);
    return row;
}

} // namespace FIDetRows
