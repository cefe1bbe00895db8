#pragma once

#include "windows/frmMessage.h"
#include "windows/frmMessages.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>

class QWidget;
class cConditions;
class cNotify;
class clsDB;
struct MatchDef;

// One popup the watch asks for.
struct cMessageNotice
{
    QString key;
    QString title;
    QString description;
    bool allowSameType = false;
    bool enableClickEvent = false;
    QVariant icon;
    QString soundFile;
};

// The message manager: one for the program's life. After each login it
// watches for messages to the logged-in user that wait for their
// announcement, and it does the work behind the message windows' commands.
class cMessages : public QObject
{
    Q_OBJECT

public:
    static inline const QString NewMessageKey = QStringLiteral("NEWMSG");

    explicit cMessages(QObject* parent = nullptr);
    ~cMessages() override;

    // How the watch asks for a popup; empty: the notification object's
    // RequestUserNotification. Tests record the requests here.
    using Notifier = std::function<void(cNotify& notify, const cMessageNotice& notice)>;
    static void SetNotifier(Notifier notifier);

    // --- public members in slot order
    // Stops the timer and lets the notification object go.
    void ExitWatch();
    // Stores one message; sSender empty becomes the current user (written
    // back). A missing or unknown receiver is refused with a warning; true
    // when the row was stored.
    bool SendMessage(const QString& sReceiver, const QString& sObject, const QString& sBody, bool bNotify,
                     QString& sSender);
    // The compose window (one for the program), filled with these values.
    void NewMessage(const QString& sReceiver, const QString& sObject, const QString& sBody);

    // --- for the program
    // Keeps the three, arms the timer and checks at once.
    void StartWatch(clsDB& db, cNotify* notify, const QString& userName, qint32 interval);
    // The folders window, loaded once; a window already open is only shown again.
    void OpenMessages();
    // The folders window on its new messages, reloaded: a click on the popup.
    void OpenNewMessages();
    // The user's own message in a view window of its own; the receiver's
    // opening marks it read. The window, or null when it is not the user's.
    frmMessage* OpenMsg(qint32 msgId);
    // After the user's confirmation, flags the message deleted on the user's
    // side. True when a flag was set.
    bool DeleteMsg(qint32 msgId, const QString& userName);
    // A user of BUSR1 picked into def (and into target, unless it is locked).
    bool SelectReceiver(MatchDef& def, QWidget* target = nullptr, const cConditions* conditions = nullptr);
    // The message laid out in the print library's preview.
    void PrintMsg(const QString& sender, const QString& receiver, const QString& subject, const QString& body);

    // The user logged in now; "" for nobody.
    static QString CurrentUser();

    // The open windows go: the logout.
    void CloseWindows();

    // State, for the windows and the tests.
    bool Watching() const { return m_tmrCheck.isActive(); }
    const QTimer& Timer() const { return m_tmrCheck; }
    frmMessages* FoldersWindow(bool create);
    frmMessage* ComposeWindow() const { return m_compose; }

private:
    void CheckNewMessages();
    void tmrCheck_ThatTime();
    // The folders window loaded when needed, on folder (none: its own start).
    void ShowFolders(int folder);
    clsDB& DB() const;

    QTimer m_tmrCheck;
    clsDB* m_db = nullptr;
    QPointer<cNotify> m_notify;
    QString m_user;
    QPointer<frmMessages> m_folders;
    QPointer<frmMessage> m_compose;
    QList<QPointer<frmMessage>> m_views;
};
