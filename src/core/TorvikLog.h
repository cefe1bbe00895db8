#pragma once

#include <QLoggingCategory>
#include <QString>

// The detail log of failures the user is told about in Italian: what a
// library or a helper program said in its own words goes here, never into a
// box. Written through Qt's logging, category "torvik.files".
Q_DECLARE_LOGGING_CATEGORY(lcTorvikFiles)

namespace TorvikLog {

// One line: the file (or the place) and the library's text.
void Detail(const QString& file, const QString& text);

} // namespace TorvikLog
