#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Opening a file or an address with the desktop's programs (the help, an
// exported workbook) and starting another program go through here, so that
// tests replace them and nothing is launched.
namespace modShell {

using Opener = std::function<bool(const QString& pathOrUrl)>;
using Starter = std::function<bool(const QString& program, const QStringList& args, bool minimized)>;

bool OpenDocument(const QString& pathOrUrl);
// Starts a program without waiting for it.
bool StartProgram(const QString& program, const QStringList& args, bool minimized = false);

Opener SetOpener(Opener opener);
Starter SetStarter(Starter starter);

} // namespace modShell
