#include "cStat.h"

#include "cApplication.h"
#include "modMessage.h"
#include "windows/frmStat.h"

#include <QHash>

#include <functional>

namespace {

// The codes this service answers, by name. The statistics add theirs here.
const QHash<QString, std::function<void(cStat&)>>& Codes()
{
    static const QHash<QString, std::function<void(cStat&)>> codes{
        {QStringLiteral("Stat"), [](cStat& s) { s.Stat(); }},
    };
    return codes;
}

} // namespace

frmStat* cStat::Stat()
{
    try {
        auto* w = new frmStat(nullptr);
        w->show();
        return w;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cStat->Stat"));
        return nullptr;
    }
}

long cStat::pGetStatMap(frmStat& /*window*/)
{
    App().ShowNotAvailable();
    return 0;
}

long cStat::SaveDbMapAS(frmStat& /*window*/, long /*MAPID*/)
{
    App().ShowNotAvailable();
    return 0;
}

void cStat::DelDb(frmStat& /*window*/) { App().ShowNotAvailable(); }

bool cStat::HasCode(const QString& code) { return Codes().contains(code); }

bool cStat::Run(const QString& code)
{
    const auto it = Codes().constFind(code);
    if (it == Codes().cend())
        return false;
    it.value()(*this);
    return true;
}

void modStatistics::Attach(cApplication& app)
{
    cStat* stat = app.Own(new cStat);
    app.SetStat(stat);
    app.SetStatDispatcher([stat](const QString& code) { return stat->Run(code); }, &cStat::HasCode);
}
