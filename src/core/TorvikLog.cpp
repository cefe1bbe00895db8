#include "TorvikLog.h"

Q_LOGGING_CATEGORY(lcTorvikFiles, "torvik.files")

namespace TorvikLog {

void Detail(const QString& file, const QString& text)
{
    qCWarning(lcTorvikFiles).noquote() << file << ":" << text;
}

} // namespace TorvikLog
