#pragma once

#include <QVariant>

#include <vector>

struct RecordsetCore;

// The write-through of a database recordset: one statement per saved row, on
// the set's own connection, by the base table's primary key. Before anything
// is sent, a set that may not write is refused with the reason. The audit
// columns (USRADD/DTADD on insert, USRMOD/DTMOD on update) of the base table
// are filled with the connection's audit user and the workstation's time where
// the caller left them empty.
namespace RecordsetWriter {

// Inserts the row; the identity the database assigned is put into the row.
void Insert(RecordsetCore& core, int row);
// Writes the changed fields of the row; original holds the row before the edit
// (the key is looked up with it), changed marks the fields the caller set.
void Update(RecordsetCore& core, int row, const std::vector<QVariant>& original, const std::vector<char>& changed);
// Deletes the row by its key (original: the row before a pending edit, or null).
void Delete(RecordsetCore& core, int row, const std::vector<QVariant>* original);
// Throws NotUpdatable with the reason when the set may not write.
void CheckWritable(const RecordsetCore& core);

} // namespace RecordsetWriter
