/*
 * Hooks the message manager into the application. CreateMessages has to run before
 * StartMessageWatch, which does nothing while the manager, the user management or the connection
 * is missing. From then on a click on the new-message popup and the MsgMng code lead to
 * OpenMailbox, and a logout ends the watch and closes the windows.
 */
#include "modMessages.h"

#include "cApplication.h"
#include "cMessages.h"
#include "cNotify.h"
#include "cUserManage.h"
#include "clsDB.h"

namespace modMessages {

namespace {

// The mailbox is the logged-in user's: with nobody logged in, the general refusal.
void OpenMailbox(cApplication& app, bool newOnes)
{
    const cUserManage* users = app.UsMa();
    cMessages* mess = app.Mess();
    if (!users || !users->IsLoggedIn() || !mess) {
        cUserManage::ShowNoRights();
        return;
    }
    if (newOnes)
        mess->OpenNewMessages();
    else
        mess->OpenMessages();
}

} // namespace

void Attach(cApplication& app)
{
    cApplication::Hooks& h = app.hooks();
    h.CreateMessages = [&app] {
        // A second call must not connect the signals again, or one click would be handled twice.
        if (app.Mess())
            return;
        cMessages* mess = app.Own(new cMessages);
        app.SetMess(mess);
        if (cNotify* notify = app.Notify())
            QObject::connect(notify, &cNotify::ClicAction, mess, [&app](const QString& key) {
                if (key == cMessages::NewMessageKey)
                    OpenMailbox(app, true);
            });
        if (cUserManage* users = app.UsMa())
            QObject::connect(users, &cUserManage::LogOutComplete, mess, [mess] {
                mess->ExitWatch();
                mess->CloseWindows();
            });
    };
    // The interval handed to the timer is in milliseconds: 30000 means a check every 30 seconds.
    h.StartMessageWatch = [&app] {
        cMessages* mess = app.Mess();
        cUserManage* users = app.UsMa();
        if (mess && users && app.DB())
            mess->StartWatch(*app.DB(), app.Notify(), users->UserName(), 30000);
    };

    app.RegisterFCode(QStringLiteral("MsgMng"), [&app] { OpenMailbox(app, false); });
}

} // namespace modMessages
