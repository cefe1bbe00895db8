/*
 * Compares the program and its schema file with what the company database has recorded, notes who
 * logged in from where, and reads the company's look. The functions keep no state and work on the
 * connection they are given, which must already be open. CheckProgramVersion rests on
 * CompareVersions, and its caller decides beforehand whether a newer version may be recorded.
 */
#include "modLoginSteps.h"

#include "ApiExtender.h"
#include "Variant.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modMessage.h"


namespace modLoginSteps {

namespace {
QString Text(const QVariant& v) { return HasValue(v) ? v.toString().trimmed() : QString(); }
} // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(u'.', Qt::SkipEmptyParts);
    const QStringList pb = b.trimmed().split(u'.', Qt::SkipEmptyParts);
    // The shorter text is filled up with zeros, so "1.2" equals "1.2.0". A text with no parts
    // counts as -1 instead, which puts "" below "0"; two empty texts are equal.
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const long x = i < pa.size() ? pa[i].toLong() : (pa.isEmpty() ? -1 : 0);
        const long y = i < pb.size() ? pb[i].toLong() : (pb.isEmpty() ? -1 : 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool UpgradePending(clsDB& db, const modDDIC::SchemaFile& schema)
{
    const modDDIC::SchemaVersion current = modDDIC::CurrentVersion(db);
    // A version equal to the default one means an upgrade is due, whatever steps the file lists.
    if (current == modDDIC::SchemaVersion{})
        return true;
    for (const modDDIC::Schema& s : schema.schemas)
        if (s.type.compare(QLatin1String("Update"), Qt::CaseInsensitive) == 0 && s.ver > current)
            return true;
    return false;
}

void CheckProgramVersion(clsDB& db, const QString& programVersion, bool administrator, bool recordAllowed)
{
    const QString recorded = Text(db.GetFieldVal(QStringLiteral("BDBIV"), QStringLiteral("APVER"), QString(),
                                                 QStringLiteral("RECID")));
    const int cmp = CompareVersions(programVersion, recorded);
    if (cmp < 0) {
        modMessage::Warn(QStringLiteral("La versione del programma (%1) è precedente a quella del database (%2): "
                                        "aggiornare il programma.")
                             .arg(programVersion, recorded));
    } else if (cmp > 0) {
        // An administrator whose recordAllowed is false gets neither the update nor a message, so
        // the old version stays and the next login compares again.
        if (administrator && recordAllowed)
            db.Exec(QStringLiteral("UPDATE BDBIV SET APVER = ?"), {programVersion});
        else if (!administrator)
            modMessage::Warn(QStringLiteral("Il database non è ancora stato aggiornato per la versione %1 del programma: "
                                            "chiedere all'amministratore di accedere per aggiornarlo.")
                                 .arg(programVersion));
    }
}

void RecordWorkstation(clsDB& db, const QString& user, const QString& programVersion)
{
    // The name is cut before both statements, so the UPDATE looks for the same text that the
    // INSERT stored.
    const QString host = ApiExtender::ComputerName().left(64);
    const QDateTime now = DbDateTime(modEnvironment::Now());
    if (db.Exec(QStringLiteral("UPDATE BWKS1 SET UNAME = ?, APVER = ?, DTLOG = ? WHERE HNAME = ?"),
                {user, programVersion, now, host})
        == 0)
        db.Exec(QStringLiteral("INSERT INTO BWKS1 (HNAME, UNAME, APVER, DTLOG) VALUES (?, ?, ?, ?)"),
                {host, user, programVersion, now});
}

cCompanyLook CompanyLook(clsDB& db)
{
    cCompanyLook look;
    // The column order here must match the indexes read below. An empty table gives the default
    // look.
    const RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT COL01, COL02, COL03, DBTXT FROM BDBIV ORDER BY RECID"));
    if (rs->Eof())
        return look;
    look.col01 = Text(rs->Value(0));
    look.col02 = Text(rs->Value(1));
    look.col03 = Text(rs->Value(2));
    look.dbText = Text(rs->Value(3));
    return look;
}

} // namespace modLoginSteps
