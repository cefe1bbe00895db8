#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

class clsDB;

// The document locks of one workstation: one row of DLOCK per locked document,
// keyed by class letter and document id. The key decides between workstations
// that lock the same document at the same moment: the insert is the test, so
// two of them can never both hold it.
class cDocLock
{
public:
    // login and computer are written into every lock this object takes.
    cDocLock(clsDB& db, QString login, QString computer);

    struct Holder
    {
        QString login; // USRADD as stored
        QString host;  // HNAME
        bool found = false;
    };

    enum class Outcome { Taken, Held };

    // One attempt, without any box: Taken when this workstation now holds the
    // lock, Held when the key refused it (the holder read into holder, when
    // given; a holder gone meanwhile is tried once more). Other failures throw.
    Outcome TryLock(const QString& docClass, qint32 docId, const QVariant& docType, Holder* holder = nullptr);

    // True when the lock is taken. A held document is told with the holder's
    // login and workstation and gives false, the holder itself included; a
    // failure shows the English error box and gives false, so the document
    // opens read-only.
    bool InsertLock(const QString& DocClass, const QString& Docid, const QVariant& DocType);
    // Releases this workstation's own lock of the document: a lock another
    // user took after this one was freed from the lock list stays.
    void RemoveLock(const QString& DocClass, const QString& Docid);
    // Deletes the one row a lock list showed, identified by all it showed;
    // 0 when that row is gone or was replaced meanwhile.
    int RemoveListedLock(const QString& DocClass, qint32 Docid, const QVariant& holder, const QVariant& host,
                         const QVariant& taken);

    // The holder of a document's lock; found is false without one.
    Holder ReadHolder(const QString& docClass, qint32 docId);
    // Inside the caller's write transaction, before a save of the document:
    // whether this login on this computer still holds its lock (a lock freed
    // in the lock list and perhaps taken by another user is no longer
    // mine). On MariaDB the lock row is read with a lock, so the lock list
    // cannot free it between the check and the commit.
    enum class Hold { Mine, HeldByOther, Gone };
    Hold CheckHeld(const QString& docClass, qint32 docId, Holder* holder = nullptr);
    // "Attenzione il documento è bloccato dall'utente " ... " dalla postazione " ...
    static QString LockedText(const Holder& holder);

    // A document id given as text: a whole number of 32 bits, blanks around allowed.
    static std::optional<qint32> DocumentId(const QString& text);
    // The same, a type mismatch when it is not one.
    static qint32 CheckedDocumentId(const QString& text);

private:
    clsDB& m_db;
    QString m_login;
    QString m_computer;
};
