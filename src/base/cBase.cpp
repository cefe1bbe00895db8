/*
 * Answers code-table lookups and reads or writes company parameters on the application's current
 * connection. Lookups obtain it through DB(), which throws when there is none, and mostly run
 * through file-local helpers that differ in how they treat the key. The parameter methods ask the
 * application directly, so that a missing connection does not throw there. Neither the connection
 * nor the parameter store is kept from one call to the next.
 */
#include "cBase.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cParamStore.h"
#include "clsDB.h"
#include "modBaseKeys.h"
#include "modDBMain.h"
#include "modMessage.h"

namespace {

// One code table lookup: the column of the row whose key equals the key,
// bound, never pasted; Empty without a row.
QVariant Lookup(clsDB& db, const QString& table, const QString& column, const QString& keyColumn,
                const QVariant& key)
{
    // Only the key is bound. The key column becomes part of the condition's text, so it has to be
    // a name fixed in the code, never user input.
    return db.GetFieldVal(table, column, keyColumn + QStringLiteral(" = ?"), QString(), {key});
}

// A text column; Null reads as the empty text.
QString LookupText(clsDB& db, const QString& table, const QString& column, const QString& keyColumn,
                   const QVariant& key)
{
    return modDBMain::NullToStr(Lookup(db, table, column, keyColumn, key));
}

// Short text, else long text of a code table with both.
QString ShortOrLongText(clsDB& db, const QString& table, const QString& keyColumn, const QString& key)
{
    if (key.isEmpty())
        return QString();
    const QString s = LookupText(db, table, QStringLiteral("STEXT"), keyColumn, key);
    // A filled STEXT costs one query; an empty one leads to a second query for LTEXT, whose result
    // is returned even if it is empty too.
    if (!s.isEmpty())
        return s;
    return LookupText(db, table, QStringLiteral("LTEXT"), keyColumn, key);
}

// A text-keyed lookup with the empty-key rule.
QString TextByCode(clsDB& db, const QString& table, const QString& column, const QString& keyColumn,
                   const QString& key)
{
    if (key.isEmpty())
        return QString();
    return LookupText(db, table, column, keyColumn, key);
}

// An integer-keyed lookup: a key that is not a whole number finds nothing.
QString TextById(clsDB& db, const QString& table, const QString& column, const QString& keyColumn,
                 const QString& key)
{
    const std::optional<qint64> id = modBaseKeys::WholeKey(key);
    if (!id)
        return QString();
    // The key is bound as the converted number, not as the text that was passed in.
    return LookupText(db, table, column, keyColumn, *id);
}

} // namespace

// The application object is held by reference and must live longer than this one.
cBase::cBase(cApplication& app) : m_app(app) {}

clsDB& cBase::DB() const
{
    // Asked for at each call, so a connection replaced in the application object is picked up by
    // the next lookup.
    clsDB* db = m_app.DB();
    if (!db)
        throw TorvikError(91, QStringLiteral("cBase"), QStringLiteral("Connessione al database non impostata"));
    return *db;
}

// ---- Code lookups -------------------------------------------------------------

QString cBase::GetUnitDescription(const QString& sUMID)
{
    // DB() is called inside the lambda, so a missing connection is raised within Reported, just
    // like a failing query. Lookups without this wrapper let both go straight to their caller.
    return modBaseKeys::Reported<QString>("GetUnitDescription",
                    [&] { return TextByCode(DB(), QStringLiteral("BUDM1"), QStringLiteral("STEXT"), QStringLiteral("UDMID"), sUMID); });
}

QString cBase::GetUnitType(const QString& sUMID)
{
    return modBaseKeys::Reported<QString>("GetUnitType",
                    [&] { return TextByCode(DB(), QStringLiteral("BUDM1"), QStringLiteral("UMTYP"), QStringLiteral("UDMID"), sUMID); });
}

QString cBase::GetStoreDescription(const QString& sStoreID)
{
    // DB() is evaluated as an argument, before the helper looks at the key; without a connection
    // this throws even for a key that would find nothing.
    return TextById(DB(), QStringLiteral("MSTOR"), QStringLiteral("STEXT"), QStringLiteral("STOID"), sStoreID);
}

QString cBase::GetMovDescription(const QString& sMovID)
{
    return TextByCode(DB(), QStringLiteral("BMOVM"), QStringLiteral("MTEXT"), QStringLiteral("MOVID"), sMovID);
}

QString cBase::GetWMGestDescription(const QString& sTWMID)
{
    // Queried even for an empty key, which simply finds no row.
    return modBaseKeys::Reported<QString>("GetWMGestDescription",
                    [&] { return LookupText(DB(), QStringLiteral("TWMTP"), QStringLiteral("STEXT"), QStringLiteral("TWMID"), sTWMID); });
}

QString cBase::GetTitleText(const QString& sTitleId)
{
    return TextById(DB(), QStringLiteral("BTITL"), QStringLiteral("STEXT"), QStringLiteral("TITID"), sTitleId);
}

QString cBase::GetLandText(const QString& sLandId)
{
    return TextByCode(DB(), QStringLiteral("BLAND"), QStringLiteral("MTEXT"), QStringLiteral("LANID"), sLandId);
}

QString cBase::GetOperText(const QString& sOperID)
{
    // Has both a short and a long text to draw on, unlike the lookups that name a single column.
    return ShortOrLongText(DB(), QStringLiteral("MOPER"), QStringLiteral("OPERID"), sOperID);
}

QString cBase::GetCdlText(const QString& sCdlID)
{
    return ShortOrLongText(DB(), QStringLiteral("MCLAV"), QStringLiteral("CDLID"), sCdlID);
}

Currency cBase::GetCdlCCST(const QString& sCdlID)
{
    // Leaves before DB() is called, so an empty code gives 0 even without a connection.
    if (sCdlID.isEmpty())
        return 0;
    // Uses Lookup rather than LookupText, since the raw value is needed for the conversion to
    // Currency.
    const QVariant v = Lookup(DB(), QStringLiteral("MCLAV"), QStringLiteral("CSTH"), QStringLiteral("CDLID"), sCdlID);
    return modBaseKeys::ToFixed<Currency>(v);
}

QString cBase::GetTAppText(const QString& sTApID)
{
    return TextByCode(DB(), QStringLiteral("TTAPP"), QStringLiteral("STEXT"), QStringLiteral("TAPID"), sTApID);
}

QString cBase::GetCIVAText(const QString& sGIvaId)
{
    return TextByCode(DB(), QStringLiteral("MCIVA"), QStringLiteral("LTEXT"), QStringLiteral("IVAID"), sGIvaId);
}

Rate cBase::GetCIVAPerc(const QString& sGIvaId)
{
    if (sGIvaId.isEmpty())
        return 0;
    // Same path as GetCdlCCST, but converted to Rate; the empty code has already been answered
    // with 0 above.
    const QVariant v = Lookup(DB(), QStringLiteral("MCIVA"), QStringLiteral("IVAVL"), QStringLiteral("IVAID"), sGIvaId);
    return modBaseKeys::ToFixed<Rate>(v);
}

QString cBase::GetRegionText(const QString& sRegioId)
{
    return TextByCode(DB(), QStringLiteral("BREGI"), QStringLiteral("MTEXT"), QStringLiteral("REGID"), sRegioId);
}

// ---- Company parameters -------------------------------------------------------
// Without a connection a read answers its fallback and a setter shows its box.

bool cBase::GetParamFlag(const QString& paramName, bool DefValue)
{
    clsDB* db = m_app.DB();
    // DefValue reaches only the store: without a connection the answer is false, even when
    // DefValue is true.
    return db ? cParamStore(*db).GetFlag(paramName, DefValue) : false;
}

QString cBase::GetParamString(const QString& paramName, const QString& DefValue)
{
    clsDB* db = m_app.DB();
    // Here the missing connection does give DefValue, unlike the flag and number reads.
    return db ? cParamStore(*db).GetString(paramName, DefValue) : DefValue;
}

qint32 cBase::GetParamNum(const QString& paramName, qint32 DefValue)
{
    clsDB* db = m_app.DB();
    // Without a connection the answer is 0, whatever DefValue holds.
    return db ? cParamStore(*db).GetNum(paramName, DefValue) : 0;
}

void cBase::SetParamString(const QString& paramName, const QString& pValue)
{
    // The store is a temporary built for this one write. The name passed in the other branch is
    // this method's own, so a setter copied from it needs its own text there.
    if (clsDB* db = m_app.DB())
        cParamStore(*db).SetString(paramName, pValue);
    else
        cParamStore::ReportSetterError("SetParamString");
}

void cBase::SetParamNum(const QString& paramName, qint32 pValue)
{
    if (clsDB* db = m_app.DB())
        cParamStore(*db).SetNum(paramName, pValue);
    else
        cParamStore::ReportSetterError("SetParamNum");
}

void cBase::SetParamFlag(const QString& paramName, bool pValue)
{
    if (clsDB* db = m_app.DB())
        cParamStore(*db).SetFlag(paramName, pValue);
    else
        cParamStore::ReportSetterError("SetParamFlag");
}
