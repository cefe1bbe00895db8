/*
 * Sends failure details to a Qt logging category and turns a file device's error code into a short
 * Italian reason.
 */
#include "TorvikLog.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

Q_LOGGING_CATEGORY(lcTorvikFiles, "torvik.files")

namespace TorvikLog {

void Detail(const QString& file, const QString& text)
{
    qCWarning(lcTorvikFiles).noquote() << file << ":" << text;
}

QString FileError(const QFileDevice& f, Access access)
{
    Detail(f.fileName(), f.errorString());
    const QFileInfo info(f.fileName());
    // An open failure does not say why, so the path is examined in order: a folder, a missing
    // parent folder, then a missing file. What is left is reported as denied access.
    switch (f.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        if (info.isDir())
            return QStringLiteral("è una cartella, non un file");
        if (!info.dir().exists())
            return QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(info.path()));
        // When writing, a missing file explains nothing, since opening would normally create it.
        if (access == Access::Reading && !info.exists())
            return QStringLiteral("il file non esiste");
        return QStringLiteral("accesso negato");
    case QFileDevice::ReadError: return QStringLiteral("errore di lettura");
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError: return QStringLiteral("errore di scrittura (il disco potrebbe essere pieno)");
    case QFileDevice::RenameError:
    case QFileDevice::RemoveError:
    case QFileDevice::CopyError: return QStringLiteral("il file non può essere sostituito");
    default: return QStringLiteral("errore del file system (%1)").arg(int(f.error()));
    }
}

} // namespace TorvikLog
