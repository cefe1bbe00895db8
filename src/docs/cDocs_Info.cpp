/*
 * Shows in a modal window who created and who last changed a document or one of its positions.
 * ShowDocChange finds the table from the class letter, reads the position's row when a position is
 * given, and falls back to the header row when there is none or it names no creator. The window is
 * then filled from that one row. An unknown class or a missing row is thrown as an error inside
 * the method, whose own catch reports it instead of passing it on.
 */
#include "cDocs.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cDocLock.h"
#include "cUserManage.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modDocs.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmDocInfo.h"
#include "windows/frmMain.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The header table of a class letter; the position table is its "2" twin.
QString HeaderTable(const QString& cls)
{
    // Letters may share a table, as E and F do. Each name must contain the digit 1 just once,
    // because ShowDocChange derives the position table by replacing that digit.
    static const std::pair<const char*, const char*> tables[] = {
        {"O", "DODV1"}, {"E", "DFAT1"}, {"F", "DFAT1"}, {"A", "DODA1"}, {"B", "DODA1"},
        {"C", "DDEL1"}, {"M", "DMOV1"}, {"P", "DODP1"}, {"I", "DFIN1"},
    };
    for (const auto& [letter, table] : tables)
        if (cls == QLatin1String(letter))
            return QLatin1String(table);
    // The empty name tells the caller that the class is unknown.
    return {};
}

// A login as shown, with the user's name when the users area knows it.
QString UserText(cApplication& app, const QString& login)
{
    const QString shown = modDocs::ShownLogin(login);
    // Without a users area the login itself is shown.
    return app.UsMa() ? app.UsMa()->getUserNameInfo(shown) : shown;
}

// "15/03/2024 alle 10:30:05"; a time of exactly midnight shows the date alone.
QString WhenText(const QVariant& v)
{
    // The replacement acts on the space between date and time, so a text without a space passes
    // unchanged.
    return modDBMain::NullToStr(v).replace(u' ', QStringLiteral(" alle "));
}

} // namespace

void cDocs::ShowDocChange(const QString& sDocType, const QString& sDocID, const QString& sPosid)
{
    try {
        const QString cls = sDocType.trimmed();
        const QString header = HeaderTable(cls);
        if (header.isEmpty())
            throw TorvikError(3709, QStringLiteral("cDocs"), QStringLiteral("Classe di documento sconosciuta: ") + cls);
        const qint32 id = cDocLock::CheckedDocumentId(sDocID);
        QString title = GetDocDesc(cls, id) + u' ' + GetRifDocNum(cls, sDocID);

        // Both reads go through this check, so the values further down are taken from a row that
        // exists.
        const auto checked = [](RecordsetPtr rs) {
            if (rs->Eof())
                throw TorvikError(3021, QStringLiteral("cDocs"), QStringLiteral("Il documento non esiste"));
            return rs;
        };
        RecordsetPtr rs;
        if (!sPosid.isEmpty()) {
            title += QStringLiteral("  - pos: ") + sPosid;
            // DODV1 becomes DODV2 here, on a copy because replace changes the string in place.
            // Asking for both ids keeps out a position that belongs to another document.
            rs = checked(DB().GetRsData(QString(header).replace(u'1', u'2'), QStringLiteral("*"), 0,
                                        QStringLiteral("DOCID = ? AND POSID = ?"), QString(),
                                        {id, cDocLock::CheckedDocumentId(sPosid)}));
        }
        // A position without audit data shows the document's.
        if (!rs || modDBMain::NullToStr(rs->Value(QStringLiteral("USRADD"))).isEmpty())
            rs = checked(DB().GetRsData(header, QStringLiteral("*"), 0, QStringLiteral("DOCID = ?"), QString(), {id}));

        const QString creator = modDBMain::NullToStr(rs->Value(QStringLiteral("USRADD")));
        const QVariant created = rs->Value(QStringLiteral("DTADD"));
        QString changer = modDBMain::NullToStr(rs->Value(QStringLiteral("USRMOD")));
        QVariant changed = rs->Value(QStringLiteral("DTMOD"));
        // A row without a changer shows its creation as the last change. User and date are
        // replaced together, so that they describe the same event.
        if (changer.isEmpty()) {
            changer = creator;
            changed = created;
        }

        // Built after the reads, so a missing row is reported without the window being created.
        frmDocInfo frm(m_app.MainWindow(false));
        frm.lblTitle->setText(title);
        frm.txtUserAdd->setText(UserText(m_app, creator));
        frm.txtDateAdd->setText(WhenText(created));
        frm.txtUserMod->setText(UserText(m_app, changer));
        frm.txtDateMod->setText(WhenText(changed));
        modModal::ShowModal(frm);
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("ShowDocChange of Modulo di classe cDocs"), TorvikError::FromCurrent());
    }
}
