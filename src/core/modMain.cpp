#include "modMain.h"

#include "cApplication.h"
#include "cBatchJob.h"
#include "cCommandLine.h"
#include "modMessage.h"

#include <QApplication>

namespace modMain {

int SubMain(const QStringList& arguments, const std::function<void(cApplication&)>& attachAreas)
{
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    if (attachAreas)
        attachAreas(app);

    const cCommandLine cl = cCommandLine::Parse(arguments);
    switch (cl.mode) {
    case cCommandLine::Mode::Invalid:
        modMessage::MsgBox(cl.InvalidMessage(), modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
        return 2;
    case cCommandLine::Mode::StockJob:
        return cBatchJob::Run(app, cBatchJob::Kind::StockSnapshot, cl.dbName);
    case cCommandLine::Mode::MrpJob:
        return cBatchJob::Run(app, cBatchJob::Kind::Mrp, cl.dbName);
    case cCommandLine::Mode::Interactive:
        break;
    }
    app.Start(cl.dbName);
    return QApplication::exec();
}

} // namespace modMain
