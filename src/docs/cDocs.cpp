/*
 * Holds the table of document classes, keyed by one letter, and the small services that look up
 * code texts, run the list filters and take, drop or list document locks. Each of these services
 * reaches the database through the application's connection as it stands at that call. The text
 * lookups share one helper and the filters another, so the public methods only supply table, field
 * names and prompt. InsertLock and RemoveLock report a TorvikError themselves; the other methods
 * let failures pass to the caller.
 */
#include "cDocs.h"

#include "ApiExtender.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cConditions.h"
#include "cDocLock.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"

// The rows are filled by position in the order of DocClass's members, so moving or adding a member
// there means changing each row here. The last {} is the opener, empty until one is registered. E
// and F share DFAT1, and A and B share DODA1, so the letter and not the table tells those classes
// apart.
cDocs::cDocs(cApplication& app) : m_app(app)
{
    // letter, label, header, GetDocDesc's table, description, date, partner source, numbered, openable
    m_classes = {
        {"O", "Rif. Vendita", "DODV1", "DODV1", "Documento di vendita", "CONDT", "DODV1", true, true, {}},
        {"E", "Rif. Fat.Acq.", "DFAT1", "DFAT1", "Fattura di Acquisto", "CONDT", "DFAT1", true, true, {}},
        {"F", "Rif. Fat.Vend", "DFAT1", "DFAT1", "Fattura di vendita", "CONDT", "DFAT1", true, true, {}},
        {"A", "Rif. Acquisto", "DODA1", "DODA1", "Documento di Acquisto", "CONDT", "DODA1", true, true, {}},
        {"B", "Rif. DDT ing.", "DODA1", "DODA1", "DDT di ingresso", "CONDT", "DODA1", true, true, {}},
        {"C", "Rif. Consegna", "DDEL1", "DDEL1", "Documento di consegna", "CONDT", "DDEL1", true, true, {}},
        // A movement keeps its date in MOVDT and its partners on its lines.
        {"M", "Rif. Mov.Merci", "DMOV1", "DMOV1", "Movimento di magazzino", "MOVDT", "DMOV2", false, true, {}},
        // A production order's partner is its sales order's, through the view.
        {"P", "Rif. Produz.", "DODP1", "DODP1", "Documento di produzione", "CONDT", "Prtodpheader", true, true, {}},
        // Accounting documents are described, never referenced nor opened.
        {"I", NoRifText, QString(), "DFIN1", "Documento contabile", "DOCDT", QString(), true, false, {}},
    };
}

// Looked up and tested for null on each call, so callers can use the reference at once; without a
// connection they get error 91 instead.
clsDB& cDocs::DB() const
{
    if (!m_app.DB())
        throw TorvikError(91, QStringLiteral("cDocs"), QStringLiteral("Nessuna connessione al database"));
    return *m_app.DB();
}

cBase& cDocs::Base() const
{
    if (!m_app.Base())
        throw TorvikError(91, QStringLiteral("cDocs"), QStringLiteral("Servizio dei dati di base non disponibile"));
    return *m_app.Base();
}

// ---- States and types -----------------------------------------------------------

namespace {

// Table, field and key are spliced into the query and must be fixed names from the code; only the
// code itself is bound as a parameter. The callers evaluate DB() for the first argument, so a
// missing connection throws even when the code is empty.
QString CodeText(clsDB& db, const QString& table, const QString& field, const QString& key, const QString& code)
{
    if (code.isEmpty())
        return QString();
    return modDBMain::NullToStr(db.GetFieldVal(table, field, key + QStringLiteral(" = ?"), QString(), {code}));
}

} // namespace

QString cDocs::GetDocStateText(const QString& sDocState)
{
    return CodeText(DB(), QStringLiteral("BSTAD"), QStringLiteral("STEXT"), QStringLiteral("STATE"), sDocState)
        .trimmed();
}

QString cDocs::GetDocTypeText(const QString& sDocType)
{
    return CodeText(DB(), QStringLiteral("BDOCT"), QStringLiteral("STEXT"), QStringLiteral("DOCTP"), sDocType);
}

QString cDocs::GetDocType(const QString& sDocType)
{
    return CodeText(DB(), QStringLiteral("BDOCT"), QStringLiteral("DOCLO"), QStringLiteral("DOCTP"), sDocType);
}

// ---- List filters -----------------------------------------------------------------

namespace {

struct FilterLook
{
    // The names are plain Latin-1 identifiers, while the prompt is decoded as UTF-8 and so may
    // hold accented letters.
    const char* source;
    const char* prompt;
    const char* codeField;
    // May be null: the def's own sValueField is then left as the caller set it.
    const char* valueField;
    bool textOnly;
};

bool RunFilter(MatchDef& def, cConditions& filter, QWidget* ctl, const cConditions* source, const FilterLook& look)
{
    // A prompt set by the caller wins; source, code field, text field and the picture settings
    // below are overwritten whatever def held before.
    if (def.sSubTitle.isEmpty())
        def.sSubTitle = QString::fromUtf8(look.prompt);
    def.sSource = QLatin1String(look.source);
    def.sCodeField = QLatin1String(look.codeField);
    def.sTextField = QStringLiteral("STEXT");
    if (look.valueField)
        def.sValueField = QLatin1String(look.valueField);
    def.iPicMode = 1;
    def.lPicIndex = 2;
    def.bShowPic = true;
    def.bTextOnly = look.textOnly;
    // The def has to be complete by this point, as the dialog is driven by it. A filter that is
    // not confirmed leaves ctl as it was.
    const bool chosen = modServices::ShowMultiMatch(def, filter, source, nullptr);
    if (chosen && ctl)
        modServices::ShowMatchResult(ctl, def);
    return chosen;
}

} // namespace

bool cDocs::FilterDocState(MatchDef& def, cConditions& oFilter, QWidget* ctl, const cConditions* oSource)
{
    // The offered codes are BSTAD's; the condition goes on the list's DOCST.
    return RunFilter(def, oFilter, ctl, oSource, {"BSTAD", "Filtra Stato documento", "DOCST", "STATE", true});
}

bool cDocs::FilterMovType(MatchDef& def, cConditions& oFilter, QWidget* ctl, const cConditions* oSource)
{
    return RunFilter(def, oFilter, ctl, oSource, {"BMOVM", "Filtra causali movimento", "MOVID", nullptr, false});
}

bool cDocs::FilterDocType(MatchDef& def, cConditions& oFilter, const QString& sDocClass, QWidget* ctl)
{
    // Restricts the offered types to those whose DOCLO is the class letter. It is a local object
    // passed by address, which is enough because it outlives the RunFilter call.
    cConditions source;
    source.Add(QStringLiteral("DOCLO"), sDocClass, opEqual, relNone);
    return RunFilter(def, oFilter, ctl, &source, {"BDOCT", "Filtra Tipo documento", "DOCTP", nullptr, true});
}

// ---- Locks ----------------------------------------------------------------------------

namespace {

cDocLock Locks(clsDB& db, cApplication& app)
{
    // A new cDocLock is made for each call, so a change of session takes effect at the next one.
    // Without a session the user name passed is empty.
    const cUserSession* session = app.Session();
    return cDocLock(db, session ? session->UserName() : QString(), ApiExtender::ComputerName());
}

} // namespace

bool cDocs::InsertLock(const QString& DocClass, const QString& Docid, const QVariant& DocType)
{
    try {
        return Locks(DB(), m_app).InsertLock(DocClass, Docid, DocType);
    } catch (const TorvikError& e) {
        // The failure is shown here and turned into false, so a caller that gets false from this
        // path must not report it again.
        modMessage::ReportErrorEn(QStringLiteral("InsertLock of Modulo di classe cDocs"), e);
        return false;
    }
}

void cDocs::RemoveLock(const QString& DocClass, const QString& Docid)
{
    try {
        Locks(DB(), m_app).RemoveLock(DocClass, Docid);
    } catch (const TorvikError& e) {
        modMessage::ReportErrorEn(QStringLiteral("RemoveLock of Modulo di classe cDocs"), e);
    }
}

RecordsetPtr cDocs::ListLocks(const std::optional<QString>& holder)
{
    cConditions cond;
    // An absent holder adds no condition and so lists every row; a holder that is given filters on
    // USRADD even when its text is empty.
    if (holder)
        cond.Add(QStringLiteral("USRADD"), *holder, opEqual, relNone);
    return DB().GetDataRS(QStringLiteral("DLOCK"), nullptr, &cond, 0);
}

int cDocs::RemoveListedLock(const QString& DocClass, qint32 Docid, const QVariant& holder, const QVariant& host,
                            const QVariant& taken)
{
    return Locks(DB(), m_app).RemoveListedLock(DocClass, Docid, holder, host, taken);
}
