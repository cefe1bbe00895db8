#include "modMessages.h"

#include "cApplication.h"
#include "cMessages.h"
#include "cNotify.h"
#include "cUserManage.h"
#include "clsDB.h"

namespace modMessages {

void Attach(cApplication& app)
{
    cApplication::Hooks& h = app.hooks();
    h.CreateMessages = [&app] {
        if (app.Mess())
            return;
        cMessages* mess = app.Own(new cMessages);
        app.SetMess(mess);
        if (cNotify* notify = app.Notify())
            QObject::connect(notify, &cNotify::ClicAction, mess, [mess](const QString& key) {
                if (key == cMessages::NewMessageKey)
                    mess->OpenNewMessages();
            });
        if (cUserManage* users = app.UsMa())
            QObject::connect(users, &cUserManage::LogOutComplete, mess, [mess] {
                mess->ExitWatch();
                mess->CloseWindows();
            });
    };
    h.StartMessageWatch = [&app] {
        cMessages* mess = app.Mess();
        cUserManage* users = app.UsMa();
        if (mess && users && app.DB())
            mess->StartWatch(*app.DB(), app.Notify(), users->UserName(), 30000);
    };

    app.RegisterFCode(QStringLiteral("MsgMng"), [&app] {
        const cUserManage* users = app.UsMa();
        if (!users || !users->IsLoggedIn() || !app.Mess()) {
            cUserManage::ShowNoRights();
            return;
        }
        app.Mess()->OpenMessages();
    });
}

} // namespace modMessages
