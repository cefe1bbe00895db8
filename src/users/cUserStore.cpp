#include "cUserStore.h"

#include "CardSave.h"
#include "DataError.h"
#include "TransactionScope.h"
#include "Variant.h"
#include "clsDB.h"

#include <QHash>
#include <optional>

namespace {
const QString kUserFields = QStringLiteral("SELECT UID, UNAME, NAME, SNAME, PWHASH, MUSTCHG FROM BUSR1 ");

QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }
// An empty text is stored as NULL: "no password" has one form.
QVariant TextOrNull(const QString& s) { return s.trimmed().isEmpty() ? Null() : QVariant(s); }
} // namespace

cUserRecord cUserStore::Read(Recordset& rs)
{
    cUserRecord u;
    u.uid = rs.Value(QStringLiteral("UID")).toInt();
    u.uname = Text(rs.Value(QStringLiteral("UNAME")));
    u.name = Text(rs.Value(QStringLiteral("NAME")));
    u.sname = Text(rs.Value(QStringLiteral("SNAME")));
    u.pwhash = Text(rs.Value(QStringLiteral("PWHASH")));
    u.mustChg = rs.Value(QStringLiteral("MUSTCHG")).toInt() != 0;
    return u;
}

bool cUserStore::HasUsers()
{
    if (!m_db.TableExists(QStringLiteral("BUSR1")))
        return false;
    return m_db.GetFieldVal(QStringLiteral("BUSR1"), QStringLiteral("COUNT(*)")).toInt() > 0;
}

std::optional<cUserRecord> cUserStore::FindByName(const QString& uname)
{
    const RecordsetPtr rs = m_db.GetRS(kUserFields + QStringLiteral("WHERE UNAME = ?"), {uname.trimmed()});
    if (rs->Eof())
        return std::nullopt;
    return Read(*rs);
}

std::optional<cUserRecord> cUserStore::FindById(int uid)
{
    const RecordsetPtr rs = m_db.GetRS(kUserFields + QStringLiteral("WHERE UID = ?"), {uid});
    if (rs->Eof())
        return std::nullopt;
    return Read(*rs);
}

std::vector<cUserRecord> cUserStore::Users()
{
    std::vector<cUserRecord> out;
    const RecordsetPtr rs = m_db.GetRS(kUserFields + QStringLiteral("ORDER BY UNAME"));
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back(Read(*rs));
    return out;
}

std::vector<cRightRow> cUserStore::Rights(int uid)
{
    std::vector<cRightRow> out;
    const RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT AUTID, DENIED FROM BUSR2 WHERE UID = ? ORDER BY AUTID"), {uid});
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back({Text(rs->Value(0)).trimmed(), rs->Value(1).toInt() != 0});
    return out;
}

std::vector<cAuthCode> cUserStore::AuthCodes()
{
    std::vector<cAuthCode> out;
    const RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT AUTID, LTEXT FROM BAUTH ORDER BY AUTID"));
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back({Text(rs->Value(0)).trimmed(), Text(rs->Value(1))});
    return out;
}

std::optional<QString> cUserStore::AuthText(const QString& code)
{
    const RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT LTEXT FROM BAUTH WHERE AUTID = ?"), {code.trimmed()});
    if (rs->Eof())
        return std::nullopt;
    return Text(rs->Value(0));
}

namespace {

const QString Source = QStringLiteral("cUserManage");

// The rights by code as the key compares it (BUSR2's codes ignore case):
// denied or granted, no entry for a code without a right.
QHash<QString, bool> ByCode(const std::vector<cRightRow>& rights)
{
    QHash<QString, bool> out;
    for (const cRightRow& r : rights)
        out.insert(r.code.trimmed().toUpper(), r.denied);
    return out;
}

std::optional<bool> StateOf(const QHash<QString, bool>& rights, const QString& code)
{
    const auto it = rights.constFind(code);
    return it == rights.cend() ? std::nullopt : std::optional<bool>(*it);
}

} // namespace

int cUserStore::Save(const cUserRecord& user, const std::vector<cRightRow>& rights, const cUserImage& loaded)
{
    TransactionScope scope(m_db, TransactionScope::Immediate);
    int uid = user.uid;
    if (uid == 0) {
        m_db.Exec(QStringLiteral("INSERT INTO BUSR1 (UNAME, NAME, SNAME, PWHASH, MUSTCHG) VALUES (?, ?, ?, ?, ?)"),
                  {user.uname.trimmed(), TextOrNull(user.name), TextOrNull(user.sname), TextOrNull(user.pwhash),
                   user.mustChg});
        uid = m_db.GetRS(QStringLiteral("SELECT UID FROM BUSR1 WHERE UNAME = ?"), {user.uname.trimmed()})->Value(0).toInt();
        for (const cRightRow& r : rights)
            m_db.Exec(QStringLiteral("INSERT INTO BUSR2 (UID, AUTID, DENIED) VALUES (?, ?, ?)"),
                      {uid, r.code.trimmed(), r.denied});
        scope.Commit();
        return uid;
    }
    // The user's row first: two saves of one user queue here, and its rights
    // are written only under it.
    const RecordsetPtr rs = m_db.GetRS(kUserFields + QStringLiteral("WHERE UID = ?") + CardSave::LockingRead(m_db), {uid});
    if (rs->Eof())
        DataError::ThrowChangedElsewhere(Source);
    const cUserRecord stored = Read(*rs);
    const cUserRecord& was = loaded.user;
    // The columns as the card holds them, as it read them and as stored; a
    // password is written only when one was typed.
    auto values = [](const cUserRecord& u, const QString& pwhash) {
        return QVariantList{u.name, u.sname, u.mustChg, pwhash};
    };
    const QStringList columns{QStringLiteral("NAME"), QStringLiteral("SNAME"), QStringLiteral("MUSTCHG"),
                              QStringLiteral("PWHASH")};
    const QVariantList now = values(user, user.HasPassword() ? user.pwhash : was.pwhash);
    QStringList sets;
    QVariantList written;
    for (int i : CardSave::Changed(now, values(was, was.pwhash), values(stored, stored.pwhash), Source)) {
        sets << columns[i] + QStringLiteral(" = ?");
        written << (now[i].typeId() == QMetaType::QString ? TextOrNull(now[i].toString()) : now[i]);
    }

    // Only the rights the card changed, each as the card read it.
    const QHash<QString, bool> granted = ByCode(rights), before = ByCode(loaded.rights), held = ByCode(Rights(uid));
    QStringList codes = granted.keys() + before.keys();
    codes.removeDuplicates();
    codes.sort();
    QList<QString> changed;
    for (const QString& code : codes) {
        if (StateOf(granted, code) == StateOf(before, code))
            continue;
        if (StateOf(held, code) != StateOf(before, code))
            DataError::ThrowChangedElsewhere(Source);
        changed << code;
    }

    if (!sets.isEmpty())
        m_db.Exec(QStringLiteral("UPDATE BUSR1 SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE UID = ?"),
                  written << uid);
    for (const QString& code : changed) {
        const std::optional<bool> state = StateOf(granted, code);
        if (!state)
            m_db.Exec(QStringLiteral("DELETE FROM BUSR2 WHERE UID = ? AND AUTID = ?"), {uid, code});
        else if (StateOf(before, code))
            m_db.Exec(QStringLiteral("UPDATE BUSR2 SET DENIED = ? WHERE UID = ? AND AUTID = ?"), {*state, uid, code});
        else
            m_db.Exec(QStringLiteral("INSERT INTO BUSR2 (UID, AUTID, DENIED) VALUES (?, ?, ?)"), {uid, code, *state});
    }
    scope.Commit();
    return uid;
}

void cUserStore::Delete(int uid)
{
    TransactionScope scope(m_db);
    // The user's row first, as a save holds it.
    m_db.Exec(QStringLiteral("DELETE FROM BUSR1 WHERE UID = ?"), {uid});
    m_db.Exec(QStringLiteral("DELETE FROM BUSR2 WHERE UID = ?"), {uid});
    scope.Commit();
}

void cUserStore::SetPassword(int uid, const QString& pwhash, bool mustChg)
{
    m_db.Exec(QStringLiteral("UPDATE BUSR1 SET PWHASH = ?, MUSTCHG = ? WHERE UID = ?"), {TextOrNull(pwhash), mustChg, uid});
}

QString cUserStore::InitialPasswordHash()
{
    if (!m_db.TableExists(QStringLiteral("BSOC2")))
        return {};
    const RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT VALS FROM BSOC2 WHERE PARAM = ?"), {InitialPasswordParam});
    return rs->Eof() ? QString() : Text(rs->Value(0)).trimmed();
}

void cUserStore::SetInitialPasswordHash(const QString& pwhash)
{
    TransactionScope scope(m_db);
    if (m_db.Exec(QStringLiteral("UPDATE BSOC2 SET VALS = ? WHERE PARAM = ?"), {pwhash, InitialPasswordParam}) == 0)
        m_db.Exec(QStringLiteral("INSERT INTO BSOC2 (PARAM, VALS, FLAG) VALUES (?, ?, 0)"), {InitialPasswordParam, pwhash});
    scope.Commit();
}

int cUserStore::GiveInitialPassword(const QString& pwhash)
{
    return m_db.Exec(QStringLiteral("UPDATE BUSR1 SET PWHASH = ?, MUSTCHG = 1 WHERE PWHASH IS NULL OR PWHASH = ''"), {pwhash});
}
