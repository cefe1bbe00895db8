#pragma once

#include <QLoggingCategory>
#include <QString>

class QFileDevice;

// The detail log of failures the user is told about in Italian: what a
// library or a helper program said in its own words goes here, never into a
// box. Written through Qt's logging, category "torvik.files".
Q_DECLARE_LOGGING_CATEGORY(lcTorvikFiles)

namespace TorvikLog {

// One line: the file (or the place) and the library's text.
void Detail(const QString& file, const QString& text);

// Why a file could not be read or written, in Italian, after a failed call on
// it; the system's own text goes to the detail log.
enum class Access { Reading, Writing };
QString FileError(const QFileDevice& f, Access access);

} // namespace TorvikLog
