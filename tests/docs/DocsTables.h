#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class clsDB;

// The document tables that the document services read and later areas own:
// created here, when missing, with the columns the tests read and with the
// types of the data dictionary. The rows the helpers add fill every NOT NULL
// column of the full tables, so they still work once the real ones arrive.
namespace docs_test {

// Every table but those named in without (an area not built yet).
void CreateDocumentTables(clsDB& db, const QStringList& without = {});

// A numbered header (DODV1, DFAT1, DODA1, DDEL1, DODP1) with a given id.
void AddHeader(clsDB& db, const QString& table, int id, const QString& type, int number, int year,
               const QVariant& partner = QVariant(), const QDate& date = QDate());
// A production order made from a sales order (its partner comes from there).
void AddProductionOrder(clsDB& db, int id, int number, int year, int salesOrder);
// A movement document and one of its lines.
void AddMovement(clsDB& db, int id, const QString& reason, const QDate& date);
void AddMovementLine(clsDB& db, int id, int position, const QVariant& partner);
// The document a header (or a movement) was made from: class and id.
void Refer(clsDB& db, const QString& table, int id, const QString& cls, int source);
// A position (DDEL2, DFAT2) made from a document of a class.
void AddReferringPosition(clsDB& db, const QString& table, int id, int position, const QString& cls, int source);
// An accounting document of a causal, and a causal.
void AddAccounting(clsDB& db, int id, int number, int year, const QString& causal);
void AddCausal(clsDB& db, const QString& causal, const QString& shortText, const QVariant& text);

} // namespace docs_test
