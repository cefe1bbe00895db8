#pragma once

#include "UsersFixture.h"
#include "cImageList.h"
#include "cMessageStore.h"
#include "cMessages.h"
#include "cNotify.h"
#include "modMessages.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <vector>

// A company with the users "ADMIN" and "UTENTE1", the program's users and
// messages areas attached as the program attaches them, every popup request
// recorded and the clock fixed on 05/03/2024 at 10:30. The fixture's own
// connection (DB()) is another workstation's: the program logs in on its own.
class MessagesTest : public UsersTest
{
protected:
    static inline const QString Pwd = QStringLiteral("Segreta.24");
    static inline const QString Admin = QStringLiteral("ADMIN");
    static inline const QString User1 = QStringLiteral("UTENTE1");

    void SetUp() override
    {
        UsersTest::SetUp();
        if (HasFatalFailure())
            return;
        modEnvironment::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
        AddUser(Admin, Pwd, {}, false, QStringLiteral("Amministratore"), QStringLiteral("Sistema"));
        AddUser(User1, Pwd, {}, false, QStringLiteral("Mario"), QStringLiteral("Rossi"));
        AttachMessages();
    }
    void TearDown() override
    {
        cMessages::SetNotifier({});
        if (mess)
            mess->CloseWindows();
        UsersTest::TearDown();
    }

    // As the program's start-up does: the notification object, then the
    // message manager before any login.
    void AttachMessages()
    {
        app->SetNotify(app->Own(new cNotify));
        modMessages::Attach(*app);
        modServices::AttachPrintLibrary();
        app->hooks().CreateMessages();
        mess = app->Mess();
        cMessages::SetNotifier([this](cNotify&, const cMessageNotice& n) { notices.push_back(n); });
    }

    // A message stored by another workstation; its MSGID.
    qint32 Post(const QString& from, const QString& to, const QString& subject = QStringLiteral("Oggetto"),
                bool notify = true, const QString& body = QString())
    {
        cMessageStore(DB()).Insert(from, to, subject, body, QDate(2024, 3, 5), notify);
        return DB().GetFieldVal(QStringLiteral("BMSG1"), QStringLiteral("MAX(MSGID)")).toInt();
    }
    QVariant Col(qint32 id, const char* column)
    {
        return DB().GetFieldVal(QStringLiteral("BMSG1"), QLatin1String(column), QStringLiteral("MSGID = ?"), QString(),
                                {id});
    }
    QStringList Titles() const
    {
        QStringList t;
        for (const cMessageNotice& n : notices)
            t << n.title + u'|' + n.description;
        return t;
    }
    // The check the login runs, again.
    void CheckAgain() { mess->StartWatch(*app->DB(), app->Notify(), mgr->UserName(), 30000); }

    // Runs the event loop until pred holds or ms have passed (long enough for a busy machine).
    static bool WaitFor(const std::function<bool()>& pred, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return pred();
    }
    static void Pump(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // The pick list, answered with the row of the code (none: cancelled).
    static void PickUser(frmMatchList& frm, const QString& code)
    {
        for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = frm.lvList->topLevelItem(i);
            if (r->data(0, frmMatchList::CodeRole).toString() == code) {
                frm.lvList->setCurrentItem(r);
                frm.cmdOk_Click();
                return;
            }
        }
        frm.reject();
    }

    // The visible top-level windows of a class.
    template <class T>
    static QList<T*> Shown()
    {
        QList<T*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                found << t;
        return found;
    }

    cMessages* mess = nullptr;
    std::vector<cMessageNotice> notices;
};
