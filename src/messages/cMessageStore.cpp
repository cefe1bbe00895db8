/*
 * Keeps the state of a message in flags on its BMSG1 row; no statement here removes a row. NOTIFY
 * goes from 1 to 0 when Claim takes the announcement or MarkRead opens the message, READED moves
 * it between the receiver's two folders, and DELSND and DELRCV hide it from one side each. The
 * updates repeat the expected state or the user in their WHERE, so the count of affected rows
 * tells whether a call did anything.
 */
#include "cMessageStore.h"

#include "TransactionScope.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "clsDB.h"

std::vector<cMessageStore::Waiting> cMessageStore::WaitingFor(const QString& user)
{
    std::vector<Waiting> rows;
    const RecordsetPtr rs = m_db.GetRS(
        QStringLiteral("SELECT MSGID, SENDER FROM BMSG1 WHERE RECEIV = ? AND NOTIFY = 1 ORDER BY MSGID"), {user}, 1);
    for (; !rs->Eof(); rs->MoveNext())
        rows.push_back({rs->Value(0).toInt(), rs->Value(1).toString()});
    return rows;
}

std::vector<cMessageStore::Waiting> cMessageStore::Claim(const std::vector<Waiting>& rows)
{
    std::vector<Waiting> claimed;
    if (rows.empty())
        return claimed;
    // Another workstation of the same user may clear a row between the read
    // and here: its update then changes nothing on this side.
    TransactionScope tx(m_db, TransactionScope::Immediate);
    // The NOTIFY = 1 condition decides who announces: with rows 5 and 7 read and 5 cleared
    // elsewhere, the updates return 0 and 1 and only 7 is claimed.
    for (const Waiting& w : rows)
        if (m_db.Exec(QStringLiteral("UPDATE BMSG1 SET NOTIFY = 0 WHERE MSGID = ? AND NOTIFY = 1"), {w.id}) == 1)
            claimed.push_back(w);
    tx.Commit();
    return claimed;
}

std::optional<cMessageRow> cMessageStore::Read(qint32 id, const QString& user)
{
    // A message between other users and an unknown id look alike to the caller: both give no row.
    const RecordsetPtr rs = m_db.GetRS(
        QStringLiteral("SELECT * FROM LMSG WHERE MSGID = ? AND (RECEIV = ? OR SENDER = ?)"), {id, user, user}, 1);
    if (rs->Eof())
        return std::nullopt;
    cMessageRow m;
    m.id = rs->Value(QStringLiteral("MSGID")).toInt();
    m.sender = rs->Value(QStringLiteral("SENDER")).toString();
    m.receiver = rs->Value(QStringLiteral("RECEIV")).toString();
    m.subject = rs->Value(QStringLiteral("MSGOBJ")).toString();
    m.body = rs->Value(QStringLiteral("MSGBODY")).toString();
    m.date = rs->Value(QStringLiteral("MSGDT"));
    m.notify = rs->Value(QStringLiteral("NOTIFY")).toInt() != 0;
    m.readed = rs->Value(QStringLiteral("READED")).toInt() != 0;
    return m;
}

bool cMessageStore::MarkRead(qint32 id, const QString& user)
{
    // RECEIV in the condition makes a sender's call change nothing and return false, unless the
    // message is also addressed to them.
    return m_db.Exec(QStringLiteral("UPDATE BMSG1 SET READED = 1, NOTIFY = 0 WHERE MSGID = ? AND RECEIV = ? AND READED = 0"),
                     {id, user}) > 0;
}

bool cMessageStore::FlagDeleted(qint32 id, const QString& user)
{
    TransactionScope tx(m_db);
    const int sent = m_db.Exec(QStringLiteral("UPDATE BMSG1 SET DELSND = 1 WHERE MSGID = ? AND SENDER = ?"), {id, user});
    const int received = m_db.Exec(QStringLiteral("UPDATE BMSG1 SET DELRCV = 1 WHERE MSGID = ? AND RECEIV = ?"), {id, user});
    tx.Commit();
    return sent + received > 0;
}

QString cMessageStore::UserSpelling(const QString& name)
{
    return m_db.GetFieldVal(QStringLiteral("BUSR1"), QStringLiteral("UNAME"), QStringLiteral("UNAME = ?"), QString(),
                            {name})
        .toString();
}

void cMessageStore::Insert(const QString& sender, const QString& receiver, const QString& subject, const QString& body,
                           const QDate& date, bool notify)
{
    // READED, DELSND and DELRCV are left to the table's defaults; the receiver's new messages show
    // the row only if READED and DELRCV are 0.
    m_db.Exec(QStringLiteral("INSERT INTO BMSG1 (SENDER, RECEIV, MSGOBJ, MSGBODY, MSGDT, NOTIFY) VALUES (?, ?, ?, ?, ?, ?)"),
              {sender, receiver, subject, body, date, notify ? 1 : 0});
}

RecordsetPtr cMessageStore::FolderRows(int folder, const QString& user)
{
    cConditions cond;
    switch (folder) {
    case NewMessages:
    case Received:
        cond.Add(QStringLiteral("RECEIV"), user, opEqual, relNone);
        cond.Add(QStringLiteral("READED"), folder == NewMessages ? 0 : 1, opEqual, relAnd);
        cond.Add(QStringLiteral("DELRCV"), 0, opEqual, relAnd);
        break;
    // Sent, and any number that is not one of the two above, lists what the user sent.
    default:
        cond.Add(QStringLiteral("SENDER"), user, opEqual, relNone);
        cond.Add(QStringLiteral("DELSND"), 0, opEqual, relAnd);
        break;
    }
    cRsFields order;
    order.AddOrder(QStringLiteral("MSGID"), QString(), true);
    return m_db.GetDataRS(QStringLiteral("BMSG1"), &order, &cond, 0, 3);
}

// Counts unread messages whether or not they were announced: NOTIFY plays no part.
bool cMessageStore::HasNew(const QString& user) { return FolderRows(NewMessages, user)->RecordCount() > 0; }
