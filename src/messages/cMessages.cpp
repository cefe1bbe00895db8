/*
 * Joins two paths over cMessageStore. On a timer, CheckNewMessages claims the waiting messages
 * through m_db and asks for one popup for them all; StartWatch must have set the connection and
 * the user first. The other path serves the windows: opening, composing, sending, deleting and
 * printing, with the connection fetched by DB() and the user passed in or taken from the session.
 * Windows are held by QPointer, so one that was closed and deleted reads as null. The commands
 * catch their errors, report them and return false or null where they return a value.
 */
#include "cMessages.h"

#include "cApplication.h"
#include "cImageList.h"
#include "cMessageStore.h"
#include "cNotify.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "model/zcDocument.h"
#include "services/modServices.h"
#include "windows/frmMessage.h"
#include "windows/frmMessages.h"
#include "windows/zcPrinter.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

namespace {

QString Place(const char* member) { return QStringLiteral("Modulo di classe cMessages->") + QLatin1String(member); }

cMessages::Notifier& CurrentNotifier()
{
    // Built on first use and shared by the whole program; while it is empty, the popup goes to the
    // notification object.
    static cMessages::Notifier notifier;
    return notifier;
}

void MessageMissing(qint32 id)
{
    modMessage::Warn(QStringLiteral("Il messaggio ") + QString::number(id) + QStringLiteral(" non esiste!"));
}

} // namespace

cMessages::cMessages(QObject* parent)
    : QObject(parent)
{
    connect(&m_tmrCheck, &QTimer::timeout, this, &cMessages::tmrCheck_ThatTime);
}

cMessages::~cMessages()
{
    // The windows were built with a reference to this object, so they go before it does.
    m_tmrCheck.stop();
    CloseWindows();
}

void cMessages::SetNotifier(Notifier notifier) { CurrentNotifier() = std::move(notifier); }

QString cMessages::CurrentUser()
{
    const cUserSession* s = App().Session();
    return s ? s->UserName() : QString();
}

// Asked for on each call, unlike m_db, which stays as StartWatch received it.
clsDB& cMessages::DB() const { return modServices::ConnectedDB(); }

// --- the watch -------------------------------------------------------------------

void cMessages::StartWatch(clsDB& db, cNotify* notify, const QString& userName, qint32 interval)
{
    try {
        m_db = &db;
        m_notify = notify;
        m_user = userName;
        // The timer starts before the first check, because that check may call ExitWatch; the
        // other way round, the start would revive a watch just ended.
        m_tmrCheck.start(interval);
        CheckNewMessages();
    } catch (...) {
        modMessage::ReportCurrentError(Place("StartWatch"));
    }
}

void cMessages::ExitWatch()
{
    m_tmrCheck.stop();
    m_notify = nullptr;
}

void cMessages::tmrCheck_ThatTime() { CheckNewMessages(); }

void cMessages::CheckNewMessages()
{
    // Nobody logged in (a tick between the logout and its event included) or
    // the connection gone: the watch ends without a word.
    const cUserSession* session = App().Session();
    if (!m_db || !m_db->IsConnected() || !session || !session->IsLoggedIn()) {
        ExitWatch();
        return;
    }
    std::vector<cMessageStore::Waiting> claimed;
    try {
        // Claiming clears NOTIFY for these rows, so the next tick does not announce them again
        // even when the popup below is not shown; they remain unread.
        claimed = cMessageStore(*m_db).ClaimNew(m_user);
    } catch (...) {
        // A passing failure (a busy file, a lost server) is retried at the next tick.
        return;
    }
    if (claimed.empty() || !m_notify)
        return;
    cMessageNotice n;
    n.key = NewMessageKey;
    // One message names its sender; three give "Sono presenti 3 nuovi messaggi".
    if (claimed.size() == 1) {
        n.title = QStringLiteral("Nuovo Messaggio");
        n.description = QStringLiteral("Nuovo messaggio arrivato da: ") + claimed.front().sender;
    } else {
        n.title = QStringLiteral("Nuovi Messaggi");
        n.description = QStringLiteral("Sono presenti ") + QString::number(claimed.size()) + QStringLiteral(" nuovi messaggi");
    }
    n.allowSameType = true;
    n.enableClickEvent = true;
    n.icon = App().imlBar32().Picture(QStringLiteral("MSG"));
    try {
        if (const Notifier& notifier = CurrentNotifier())
            notifier(*m_notify, n);
        else
            m_notify->RequestUserNotification(n.key, n.title, n.description, n.allowSameType, n.enableClickEvent,
                                              n.icon, n.soundFile);
    } catch (...) {
        // The popup is a courtesy: the messages wait in the folders anyway.
    }
}

// --- windows ---------------------------------------------------------------------

frmMessages* cMessages::FoldersWindow(bool create)
{
    // The pointer is null before the first use and after the window was destroyed, and both cases
    // build and load a new one. Without create the result can be null.
    if (!m_folders && create) {
        m_folders = new frmMessages(*this);
        m_folders->Load();
    }
    return m_folders;
}

void cMessages::OpenMessages() { ShowFolders(-1); }

void cMessages::OpenNewMessages() { ShowFolders(cMessageStore::NewMessages); }

void cMessages::ShowFolders(int folder)
{
    try {
        // Noted before FoldersWindow creates one, since afterwards the pointer is set in both
        // cases. A folder of -1 keeps the folder an open window is on.
        const bool existed = m_folders;
        frmMessages* w = FoldersWindow(true);
        // A window loaded now starts on the new messages by itself.
        if (existed && folder >= 0)
            w->ShowFolder(folder);
        modServices::ShowForm(*w);
        w->raise();
        w->activateWindow();
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenMessages"));
    }
}

void cMessages::CloseWindows()
{
    // The list is emptied first, so nothing run by a window's destructor can alter the list being
    // walked. Views the user closed are null here and skipped.
    for (const QPointer<frmMessage>& view : std::exchange(m_views, {}))
        if (view)
            delete view.data();
    if (m_compose)
        delete m_compose.data();
    if (m_folders)
        delete m_folders.data();
}

frmMessage* cMessages::OpenMsg(qint32 msgId)
{
    try {
        const QString user = CurrentUser();
        cMessageStore store(DB());
        const std::optional<cMessageRow> row = store.Read(msgId, user);
        if (!row) {
            MessageMissing(msgId);
            return nullptr;
        }
        // Each call opens its own view, even for a message already shown; the window deletes
        // itself on closing.
        auto* w = new frmMessage(*this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Closed views left null entries; they are removed here so that the list does not grow
        // with each message opened.
        m_views.removeAll(nullptr);
        m_views << w;
        w->SetCmdBar();
        w->MsgId = row->id;
        w->txtSender->setText(row->sender);
        w->txtReceiver->setText(row->receiver);
        w->txtObject->setText(row->subject);
        w->txtBody->setPlainText(row->body);
        // Shown before it is marked: if showing throws, the message stays new.
        modServices::ShowForm(*w);
        // Only the receiver's opening counts (the sender's leaves it new).
        if (!row->readed)
            store.MarkRead(row->id, user);
        return w;
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenMsg"));
        return nullptr;
    }
}

bool cMessages::DeleteMsg(qint32 msgId, const QString& userName)
{
    try {
        cMessageStore store(DB());
        // Checked before the question, so the user is not asked about a message that is not theirs
        // or does not exist.
        if (!store.Read(msgId, userName)) {
            MessageMissing(msgId);
            return false;
        }
        if (modMessage::MsgBox(QStringLiteral("Sicuro di voler cancellare il messaggio?"),
                               modMessage::YesNo | modMessage::Question, QStringLiteral("Cancellazione messaggio"))
            != modMessage::Yes)
            return false;
        // Sets the flag of the user's side; the row stays for the other party.
        if (!store.FlagDeleted(msgId, userName)) {
            // Gone in between, or never the user's: nothing was deleted.
            MessageMissing(msgId);
            return false;
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenMsg"));
        return false;
    }
}

bool cMessages::SendMessage(const QString& sReceiver, const QString& sObject, const QString& sBody, bool bNotify,
                            QString& sSender)
{
    try {
        // The caller's variable is filled here, and stays filled even when the message is then
        // refused.
        if (sSender.isEmpty())
            sSender = CurrentUser();
        const QString typed = sReceiver.trimmed();
        if (typed.isEmpty()) {
            modMessage::Warn(QStringLiteral("Indicare il destinatario del messaggio."));
            return false;
        }
        cMessageStore store(DB());
        // The stored name is the table's spelling: " anna " is trimmed, and where BUSR1 holds
        // "Anna", that is what goes into the row.
        const QString receiver = store.UserSpelling(typed);
        if (receiver.isEmpty()) {
            modMessage::Warn(QStringLiteral("Il destinatario '") + typed + QStringLiteral("' non è un utente del programma."));
            return false;
        }
        store.Insert(sSender, receiver, sObject, sBody, modEnvironment::Today(), bNotify);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("SendMessage"));
        return false;
    }
}

void cMessages::NewMessage(const QString& sReceiver, const QString& sObject, const QString& sBody)
{
    try {
        // An open compose window is used again, and the calls below replace whatever was typed in
        // it.
        if (!m_compose) {
            m_compose = new frmMessage(*this);
            m_compose->setAttribute(Qt::WA_DeleteOnClose);
        }
        frmMessage* w = m_compose;
        w->setWindowTitle(QStringLiteral("Creazione nuovo messaggio"));
        w->SetCmdBarNew();
        w->MsgId = 0;
        w->txtSender->setText(CurrentUser());
        w->txtSender->setReadOnly(true);
        w->txtReceiver->setReadOnly(false);
        w->txtObject->setReadOnly(false);
        w->txtBody->setReadOnly(false);
        w->txtReceiver->setText(sReceiver);
        w->txtObject->setText(sObject);
        w->txtBody->setPlainText(sBody);
        modServices::ShowForm(*w);
        w->raise();
        w->activateWindow();
        FoldersWindow(true)->LoadList();
    } catch (...) {
        modMessage::ReportCurrentError(Place("NewMessage"));
    }
}

bool cMessages::SelectReceiver(MatchDef& def, QWidget* target, const cConditions* conditions)
{
    try {
        // Source and fields are set here whatever the caller passed; only a subtitle of its own is
        // kept.
        def.sSource = QStringLiteral("BUSR1");
        def.sCodeField = QStringLiteral("UNAME");
        def.sTextField = QStringLiteral("SNAME");
        if (def.sSubTitle.isEmpty())
            def.sSubTitle = QStringLiteral("Seleziona destinatario");
        def.lPicIndex = 2;
        def.iPicMode = 1;
        def.bShowPic = true;
        const bool picked = modServices::ShowMatchList(def, conditions);
        if (picked && target)
            modServices::SetControlText(target, def.sCode);
        return picked;
    } catch (...) {
        modMessage::ReportCurrentError(Place("SelectReceiver"));
        return false;
    }
}

void cMessages::PrintMsg(const QString& sender, const QString& receiver, const QString& subject, const QString& body)
{
    try {
        zcPrinter job;
        zcDocument& doc = *job.Document();
        doc.SetScaleMode(6);
        // The template block and each text line below refer to this one name, so they must change
        // together.
        const QString style = QStringLiteral("styleGen");
        doc.AddTemplateBlock(QStringLiteral("Verdana"), 10, style, false, false, false, 0, eLeft, 0, 0, 0);
        doc.AddFormatBlock(subject, QStringLiteral("Verdana"), 14, true, false, false, 0, eCentre, 0, 0, 0);
        auto line = [&](const QString& text) {
            doc.AddTextBlock(text, style, false, true, false, QString(), QVariant(), QVariant(), false, true);
        };
        line(QString());
        line(QStringLiteral("<b>DA:</b><tab=30>") + sender);
        line(QStringLiteral("<b>A:</b><tab=30>") + receiver);
        line(QStringLiteral("<b>OGGETTO:</b><tab=30>") + subject);
        line(QString());
        line(body);
        job.Preview(1, false);
    } catch (...) {
        modServices::ReportPrintError(Place("PrintMsg"));
    }
}
