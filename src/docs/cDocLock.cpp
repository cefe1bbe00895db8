#include "cDocLock.h"

#include "DataError.h"
#include "TorvikError.h"
#include "Variant.h"
#include "clsDB.h"
#include "modBaseKeys.h"
#include "modDBMain.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modMessage.h"

namespace {

const QString kSource = QStringLiteral("cDocs");

QString Place(const char* procedure)
{
    return QLatin1String(procedure) + QStringLiteral(" of Modulo di classe cDocs");
}

} // namespace

cDocLock::cDocLock(clsDB& db, QString login, QString computer)
    : m_db(db), m_login(std::move(login)), m_computer(std::move(computer).left(64))
{
}

std::optional<qint32> cDocLock::DocumentId(const QString& text)
{
    const std::optional<qint64> id = modBaseKeys::WholeKey(text);
    if (!id || *id < INT32_MIN || *id > INT32_MAX)
        return std::nullopt;
    return qint32(*id);
}

qint32 cDocLock::CheckedDocumentId(const QString& text)
{
    if (const auto id = DocumentId(text))
        return *id;
    throw TorvikError(DataError::TypeMismatch, kSource, QStringLiteral("Tipo non corrispondente"));
}

cDocLock::Holder cDocLock::ReadHolder(const QString& docClass, qint32 docId)
{
    Holder h;
    const RecordsetPtr rs = m_db.GetRsData(QStringLiteral("DLOCK"), QStringLiteral("USRADD, HNAME"), 0,
                                           QStringLiteral("RFDOC = ? AND DOCID = ?"), QString(),
                                           {docClass.trimmed(), docId});
    if (rs->Eof())
        return h;
    h.found = true;
    h.login = modDBMain::NullToStr(rs->Value(0));
    h.host = modDBMain::NullToStr(rs->Value(1));
    return h;
}

cDocLock::Outcome cDocLock::TryLock(const QString& docClass, qint32 docId, const QVariant& docType, Holder* holder)
{
    const QVariantList row{docClass.trimmed(), docId, docType, DbDateTime(modEnvironment::Now()), m_login, m_computer};
    // A refused insert whose holder is gone by the time it is read was a lock
    // released in between: one more attempt.
    for (int attempt = 0;; ++attempt) {
        try {
            m_db.Exec(QStringLiteral("INSERT INTO DLOCK (RFDOC, DOCID, RFTYP, DTADD, USRADD, HNAME) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      row);
            return Outcome::Taken;
        } catch (const TorvikError& e) {
            if (e.Number() != DataError::DuplicateKey)
                throw;
        }
        const Holder h = ReadHolder(docClass, docId);
        if (h.found || attempt > 0) {
            if (holder)
                *holder = h;
            return Outcome::Held;
        }
    }
}

QString cDocLock::LockedText(const Holder& holder)
{
    return QStringLiteral("Attenzione il documento è bloccato dall'utente ") + modDocs::ShownLogin(holder.login)
           + QStringLiteral(" dalla postazione ") + holder.host;
}

bool cDocLock::InsertLock(const QString& DocClass, const QString& Docid, const QVariant& DocType)
{
    try {
        Holder h;
        if (TryLock(DocClass, CheckedDocumentId(Docid), DocType, &h) == Outcome::Taken)
            return true;
        modMessage::MsgBox(LockedText(h), modMessage::Exclamation | modMessage::OkOnly, modMessage::ErrorTitle);
    } catch (const TorvikError& e) {
        // Without its row the document must not be edited: it opens read-only.
        modMessage::ReportErrorEn(Place("InsertLock"), e);
    }
    return false;
}

void cDocLock::RemoveLock(const QString& DocClass, const QString& Docid)
{
    try {
        m_db.Exec(QStringLiteral("DELETE FROM DLOCK WHERE RFDOC = ? AND DOCID = ? "
                                 "AND COALESCE(USRADD, '') = ? AND COALESCE(HNAME, '') = ?"),
                  {DocClass.trimmed(), CheckedDocumentId(Docid), m_login, m_computer});
    } catch (const TorvikError& e) {
        modMessage::ReportErrorEn(Place("RemoveLock"), e);
    }
}

int cDocLock::RemoveListedLock(const QString& DocClass, qint32 Docid, const QVariant& holder, const QVariant& host,
                               const QVariant& taken)
{
    // An empty text binds as NULL: both sides coalesced, a lock without holder
    // or workstation is found too.
    QString sql = QStringLiteral("DELETE FROM DLOCK WHERE RFDOC = ? AND DOCID = ? "
                                 "AND COALESCE(USRADD, '') = COALESCE(?, '') AND COALESCE(HNAME, '') = COALESCE(?, '') AND ");
    QVariantList params{DocClass.trimmed(), Docid, modDBMain::NullToStr(holder), modDBMain::NullToStr(host)};
    if (HasValue(taken)) {
        sql += QStringLiteral("DTADD = ?");
        params << taken;
    } else {
        sql += QStringLiteral("DTADD IS NULL");
    }
    return m_db.Exec(sql, params);
}

cDocLock::Hold cDocLock::CheckHeld(const QString& docClass, qint32 docId, Holder* holder)
{
    if (m_db.Kind() == DbKind::MariaDB)
        m_db.ReadRows(QStringLiteral("SELECT DOCID FROM DLOCK WHERE RFDOC = ? AND DOCID = ? FOR UPDATE"),
                      {docClass, docId}, [](const QVariantList&) {});
    const Holder h = ReadHolder(docClass, docId);
    if (holder)
        *holder = h;
    if (!h.found)
        return Hold::Gone;
    if (h.login.trimmed().compare(m_login.trimmed(), Qt::CaseInsensitive) != 0
        || h.host.trimmed().compare(m_computer.trimmed(), Qt::CaseInsensitive) != 0)
        return Hold::HeldByOther;
    return Hold::Mine;
}
