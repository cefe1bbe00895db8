#pragma once

#include "Recordset.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class clsDB;

// One message as its owner reads it.
struct cMessageRow
{
    qint32 id = 0;
    QString sender;
    QString receiver;
    QString subject;
    QString body;
    QVariant date;
    bool notify = false;
    bool readed = false;
};

// The SQL of the internal messages over one connection: the announcement
// check, reading and flagging one message, sending, and the folders. Names
// are compared by the database, without regard to letter case. Failures reach
// the caller as TorvikError.
class cMessageStore
{
public:
    explicit cMessageStore(clsDB& db) : m_db(db) {}

    enum Folder { NewMessages = 0, Received = 1, Sent = 2 };

    // A message waiting for its announcement.
    struct Waiting
    {
        qint32 id = 0;
        QString sender;
    };
    // The user's messages still to be announced, in MSGID order.
    std::vector<Waiting> WaitingFor(const QString& user);
    // Takes the announcement of each row in one transaction: only the rows
    // this connection cleared count, so a row another workstation took first
    // is left out. No transaction for an empty list.
    std::vector<Waiting> Claim(const std::vector<Waiting>& rows);
    // Both steps: what this check has to announce.
    std::vector<Waiting> ClaimNew(const QString& user) { return Claim(WaitingFor(user)); }

    // The message when the user sent or received it; nothing otherwise.
    std::optional<cMessageRow> Read(qint32 id, const QString& user);
    // The receiver's opening: read, and no longer to be announced. True when
    // this call marked it (false when already read, or not the user's).
    bool MarkRead(qint32 id, const QString& user);
    // Flags the message deleted on the user's side (both sides for a message
    // to oneself), in one transaction. True when a flag was set.
    bool FlagDeleted(qint32 id, const QString& user);

    // The user name as BUSR1 spells it; empty when no user has that name.
    QString UserSpelling(const QString& name);
    void Insert(const QString& sender, const QString& receiver, const QString& subject, const QString& body,
                const QDate& date, bool notify);

    // The rows of a folder of the user, newest first, read-only.
    RecordsetPtr FolderRows(int folder, const QString& user);
    bool HasNew(const QString& user);

private:
    clsDB& m_db;
};
