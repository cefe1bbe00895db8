/*
 * Reads the local host name, cut to length, and creates uniquely named temporary files.
 */
#include "ApiExtender.h"

#include <QDir>
#include <QHostInfo>
#include <QTemporaryFile>

namespace ApiExtender {

QString ComputerName() { return QHostInfo::localHostName().left(31); }

QString TempFileName()
{
    QTemporaryFile f(QDir(QDir::tempPath()).filePath(QStringLiteral("perXXXXXX.tmp")));
    // The file must outlive f, whose destructor would otherwise delete it.
    f.setAutoRemove(false);
    if (!f.open())
        return QDir(QDir::tempPath()).filePath(QStringLiteral("per.tmp"));
    return f.fileName();
}

} // namespace ApiExtender
