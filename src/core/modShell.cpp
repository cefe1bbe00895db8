#include "modShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace modShell {

namespace {
Opener& CurrentOpener()
{
    static Opener opener;
    return opener;
}
Starter& CurrentStarter()
{
    static Starter starter;
    return starter;
}
} // namespace

bool OpenDocument(const QString& pathOrUrl)
{
    if (CurrentOpener())
        return CurrentOpener()(pathOrUrl);
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

bool StartProgram(const QString& program, const QStringList& args, bool minimized)
{
    if (CurrentStarter())
        return CurrentStarter()(program, args, minimized);
    // A desktop start cannot ask for a minimised window portably; the program
    // started is told through its own arguments where that matters.
    return QProcess::startDetached(program, args);
}

Opener SetOpener(Opener opener)
{
    Opener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

Starter SetStarter(Starter starter)
{
    Starter previous = std::move(CurrentStarter());
    CurrentStarter() = std::move(starter);
    return previous;
}

} // namespace modShell
