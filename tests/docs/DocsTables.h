#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class clsDB;

// The document tables that the document services read and later areas own:
// created here, when missing, with the columns the tests read and with the
// types of the data dictionary. The rows the helpers add fill every NOT NULL
// column of the full tables, so they still work once the real ones arrive.
namespace docs_test {

void CreateDocumentTables(clsDB& db);

// A numbered header (DODV1, DFAT1, DODA1, DDEL1, DODP1) with a given id.
void AddHeader(clsDB& db, const QString& table, int id, const QString& type, int number, int year,
               const QVariant& partner = QVariant(), const QDate& date = QDate());
// A production order made from a sales order (its partner comes from there).
void AddProductionOrder(clsDB& db, int id, int number, int year, int salesOrder);
// A movement document and one of its lines.
void AddMovement(clsDB& db, int id, const QString& reason, const QDate& date);
void AddMovementLine(clsDB& db, int id, int position, const QVariant& partner);
// An accounting document of a causal, and a causal.
void AddAccounting(clsDB& db, int id, int number, int year, const QString& causal);
void AddCausal(clsDB& db, const QString& causal, const QString& shortText, const QVariant& text);

} // namespace docs_test
