#pragma once

#include "SqlDialect.h"

#include <QString>

// What the user reads of a database's refusal: Italian, by the refusal's
// number and, where the number alone does not tell, by the database's own
// text, of which only the names of tables, columns and keys are kept. The
// database's words themselves go to the detail log (TorvikError::Detail).
namespace DbErrorText {

QString Italian(DbKind kind, long number, const QString& native);

// The same text starting in lower case, to follow a colon.
QString Clause(const QString& text);

} // namespace DbErrorText
