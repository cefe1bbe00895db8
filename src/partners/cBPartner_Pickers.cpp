/*
 * Opens the lookup windows for business partners, their contacts, addresses, banks and roles, and
 * hands the choice back through the caller's MatchDef. Each picker has Dress describe the source,
 * code column, text column and prompt, and adds its conditions through AddAnd. Pickers without a
 * target set finish in Single; those that pass one go through MultiPick. When the window call
 * returns false they return false too, and the control passed in stays untouched.
 */
#include "cBPartner.h"

#include "cConditions.h"
#include "cRsFields.h"
#include "clsDB.h"
#include "services/modServices.h"

namespace {

// A subtitle the caller has already put in def wins over prompt; the other fields set here are
// overwritten, whatever they held before.
void Dress(MatchDef& def, const char* source, const char* code, const char* text, const QString& prompt, bool textOnly)
{
    def.sSource = QLatin1String(source);
    if (def.sSubTitle.isEmpty())
        def.sSubTitle = prompt;
    def.sCodeField = QLatin1String(code);
    def.sTextField = QLatin1String(text);
    def.lPicIndex = 2;
    def.iPicMode = 1;
    def.bShowPic = true;
    def.bTextOnly = textOnly;
}

// The first condition in a set takes no relation and later ones are joined with AND, judged by the
// count at the moment of adding. With an empty set FindCarrier gives BPTYP = S, then AND BPDEF =
// 1; with a set already filled, both are joined with AND.
void AddAnd(cConditions& cond, const QString& field, const QVariant& value, int op = opEqual)
{
    cond.Add(field, value, op, cond.Count() == 0 ? relNone : relAnd);
}

// A Null part would make the whole text Null.
QString Text(clsDB& db, const QStringList& parts)
{
    QStringList out;
    // A part that starts with a single quote is an SQL literal and passes unchanged; anything else
    // is wrapped. FNAME, ' ', SNAME becomes COALESCE(FNAME, ''), ' ', COALESCE(SNAME, '').
    for (const QString& p : parts)
        out << (p.startsWith(u'\'') ? p : QStringLiteral("COALESCE(%1, '')").arg(p));
    return db.SqlConcat(out);
}

bool Single(MatchDef& def, const cConditions* cond, const cRsFields* fields, QWidget* ctl)
{
    if (!modServices::ShowMatchList(def, cond, fields))
        return false;
    if (ctl)
        modServices::SetControlText(ctl, def.sText);
    return true;
}

} // namespace

bool cBPartner::FindCarrier(MatchDef& def, QWidget* ctl, cConditions* cond)
{
    Dress(def, "MBPS1", "BPSID", "NAME1", QStringLiteral("Seleziona Vettore"), false);
    cConditions own;
    // Conditions are added to the caller's own set when one is given, so it still holds them after
    // the call; own serves callers that pass null.
    cConditions& set = cond ? *cond : own;
    AddAnd(set, QStringLiteral("BPTYP"), QStringLiteral("S"));
    AddAnd(set, QStringLiteral("BPDEF"), 1);
    return Single(def, &set, nullptr, ctl);
}

bool cBPartner::SelectContact(MatchDef& def, const QString& bpsid, QWidget* ctl)
{
    Dress(def, "MBPS2", "PARID", "Contatto", QStringLiteral("Seleziona Contatto/Interlocutore"), true);
    cRsFields fields;
    fields.Add(QStringLiteral("PARID"), QStringLiteral("PARID"));
    // The alias Contatto is the text field named to Dress above, so the two have to change
    // together.
    fields.Add(Text(DB(), {QStringLiteral("FNAME"), QStringLiteral("' '"), QStringLiteral("SNAME")}),
               QStringLiteral("Contatto"));
    cConditions cond;
    AddAnd(cond, QStringLiteral("BPSID"), bpsid.trimmed());
    AddAnd(cond, QStringLiteral("PARCD"), QStringLiteral("CN"));
    return Single(def, &cond, &fields, ctl);
}

bool cBPartner::SelectBPAddress(MatchDef& def, const QString& bpsid, QWidget* ctl)
{
    Dress(def, "LBPROLELIST", "PARID", "Address", QStringLiteral("Seleziona Indirizzo Partner"), true);
    cRsFields fields;
    fields.Add(QStringLiteral("PARID"), QStringLiteral("PARID"));
    fields.Add(Text(DB(), {QStringLiteral("STEXT"), QStringLiteral("': '"), QStringLiteral("FNAME"),
                           QStringLiteral("' - '"), QStringLiteral("CITYB")}),
               QStringLiteral("Address"));
    cConditions cond;
    AddAnd(cond, QStringLiteral("BPSID"), bpsid.trimmed());
    // Rows with role code CN are left out here; that is the code SelectContact asks for.
    AddAnd(cond, QStringLiteral("PARCD"), QStringLiteral("CN"), opNotEqual);
    return Single(def, &cond, &fields, ctl);
}

bool cBPartner::SelectBPBank(MatchDef& def, const QString& bpsid, QWidget* ctl)
{
    Dress(def, "LBPBANKS", "BNKID", "Bank", QStringLiteral("Seleziona Banca"), true);
    cRsFields fields;
    fields.Add(QStringLiteral("BNKID"), QStringLiteral("BNKID"));
    fields.Add(QStringLiteral("BANK"), QStringLiteral("Bank"));
    cConditions cond;
    AddAnd(cond, QStringLiteral("BPSID"), bpsid.trimmed());
    // The firm's cash accounts have no bank code.
    if (bpsid.trimmed() == u"0")
        AddAnd(cond, QStringLiteral("ABICD"), QStringLiteral("> ''"), opRaw);
    return Single(def, &cond, &fields, ctl);
}

bool cBPartner::SelectBPRole(MatchDef& def, QWidget* ctl)
{
    Dress(def, "BBPAR", "PARCD", "stext", QStringLiteral("Seleziona Ruolo partner "), false);
    return Single(def, nullptr, nullptr, ctl);
}

bool cBPartner::MultiPick(MatchDef& def, cConditions& target, QWidget* ctl, cConditions* query, const QString& prompt,
                          bool sorted, bool textOnly, const QString& kind, bool carriers)
{
    Dress(def, "MBPS1", "BPSID", "NAME1", prompt, textOnly);
    cRsFields fields;
    // The ordering is handed on only when sorted is set; otherwise the window call gets null
    // instead of an empty field list.
    if (sorted)
        fields.AddOrder(QStringLiteral("NAME1"));
    cConditions own;
    cConditions& set = query ? *query : own;
    // An empty kind adds no BPTYP condition, which is how SelectBP avoids limiting the kind of
    // partner.
    if (!kind.isEmpty())
        AddAnd(set, QStringLiteral("BPTYP"), kind);
    if (carriers)
        AddAnd(set, QStringLiteral("BPDEF"), 1);
    if (!modServices::ShowMultiMatch(def, target, &set, sorted ? &fields : nullptr))
        return false;
    if (ctl)
        modServices::ShowMatchResult(ctl, def);
    return true;
}

bool cBPartner::SelectSupplier(MatchDef& def, cConditions& target, QWidget* ctl, cConditions* query)
{
    return MultiPick(def, target, ctl, query, QStringLiteral("Seleziona Fornitore"), true, false, QStringLiteral("S"), false);
}

bool cBPartner::SelectBP(MatchDef& def, cConditions& target, QWidget* ctl, cConditions* query)
{
    return MultiPick(def, target, ctl, query, QStringLiteral("Seleziona Businness Partenr"), true, true, QString(), false);
}

bool cBPartner::SelectCarrier(MatchDef& def, cConditions& target, QWidget* ctl, cConditions* query)
{
    return MultiPick(def, target, ctl, query, QStringLiteral("Seleziona Vettore"), false, false, QStringLiteral("S"), true);
}

bool cBPartner::SelectCustomer(MatchDef& def, cConditions& target, QWidget* ctl, cConditions* query)
{
    return MultiPick(def, target, ctl, query, QStringLiteral("Seleziona Cliente"), false, false, QStringLiteral("C"), false);
}
