#pragma once

class QByteArray;
class QSqlDatabase;

// The collation TORVIK_CI of the SQLite company files: Unicode case folding,
// trailing blanks ignored, as MariaDB's utf8mb4_general_ci (PAD SPACE) and
// SQL Server's default collation compare. Every VARCHAR and TEXT column of the
// schema is declared with it; a connection must register it before it reads
// those columns (a plain sqlite3 shell cannot compare them).
namespace SqliteCollation {

inline constexpr const char* Name = "TORVIK_CI";

// Registers the collation on an open QSQLITE connection; false when the
// driver's handle is not a sqlite3 connection.
[[nodiscard]] bool Register(const QSqlDatabase& db);

// The comparison itself on UTF-8 bytes (exposed for tests).
int Compare(int lenA, const void* a, int lenB, const void* b);
// The key of UTF-8 bytes under the collation: trailing blanks dropped and
// every character case-folded, so that two texts compare equal exactly when
// their keys are equal bytes.
QByteArray Fold(int len, const void* text);

} // namespace SqliteCollation
