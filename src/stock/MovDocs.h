#pragma once

#include <QtGlobal>

class cApplication;
class clsDB;

// The movement documents entered by hand in the program: the item manager's
// hooks (list, new document, opening, printout) and the opener of class "M".
namespace MovDocs {

void Attach(cApplication& app);

// "Stampa Movimento di magazzino ": the header and the positions of the
// document in the print library's preview; an id without a document prints
// the headings alone.
void PrintMov(clsDB& db, qint32 docId);

} // namespace MovDocs
