#pragma once

// A few documents of every kind the ten statistics read, so that each of
// their views gives rows: two customers, two suppliers (one never rated), two
// items; an invoice, a credit note and a purchase invoice; open, closed and
// booked orders of both kinds; a delivery note, an incoming note, two
// movements, one accounting document, two ratings and two production orders.
#include "clsDB.h"

#include <QString>

namespace testdb {

inline void FillStatisticsViews(clsDB& db)
{
    const char* statements[] = {
        "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, BPCLS) VALUES (1, 'C', 'Rossi Spa', NULL), (2, 'C', 'Bianchi Srl', NULL), "
        "(3, 'S', 'Verdi Forniture', 'A'), (4, 'S', 'Neri Metalli', NULL)",
        "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) VALUES "
        "('A1', 'Vite', 'NM', 'PRDF', 1, 'PR', 'PZ'), ('B2', 'Dado', 'NM', 'SERV', 1, 'AQ', 'PZ')",
        // Invoices: a sales invoice, a credit note, and a purchase invoice the turnover leaves out.
        "INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, CONDT) VALUES "
        "(1, 'FAT', 'CL', 'C', 'N', 2026, 1, 1, '2026-03-10'), (2, 'NAC', 'CL', 'C', 'C', 2026, 2, 2, '2026-04-05'), "
        "(3, 'FAT', 'CL', 'V', 'N', 2026, 1, 3, '2026-04-06')",
        "INSERT INTO DFAT2 (DOCID, POSID, MATID, MATXT, ORQTY, NETVL, IVAVL, TOTVL) VALUES "
        "(1, 1, 'A1', 'Vite', 10, 100, 22, 122), (2, 1, 'B2', 'Dado', 2, 20, 4.4, 24.4), "
        "(3, 1, 'B2', 'Dado', 7, 70, 15.4, 85.4)",
        // Sales orders: one open with an open and a closed line, one closed.
        "INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, CONDT) VALUES "
        "(1, 'ODV', 'OP', 2026, 1, 1, '2026-05-01'), (2, 'ODV', 'CL', 2026, 2, 2, '2026-07-01')",
        // Orders and purchases free of VAT: the net is the total.
        "INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, QTYDL, DTDEL, NETVL, IVAVL, TOTVL) VALUES "
        "(1, 1, 'OP', 'A1', 'Vite', 10, 4, '2026-06-15', 100, 0, 100), (1, 2, 'CL', 'B2', 'Dado', 5, 5, NULL, 50, 0, 50), "
        "(2, 1, 'OP', 'A1', 'Vite', 3, 0, NULL, 30, 0, 30)",
        // Purchase documents: an open order, an incoming note, an order booked to accounting.
        "INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE, BPSID, CONDT) VALUES "
        "(1, 'ODA', 'OP', 2026, 1, 'ODA', 3, '2026-02-01'), (2, 'DTA', 'OP', 2026, 1, 'DTA', 4, '2026-02-20'), "
        "(3, 'ODA', 'FT', 2026, 2, 'ODA', 3, '2026-03-01')",
        "INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, QTYDL, NETVL, IVAVL, TOTVL) VALUES "
        "(1, 1, 'OP', 'B2', 'Dado', 8, 2, 80, 0, 80), (2, 1, 'OP', 'B2', 'Dado', 2, 2, 20, 0, 20), "
        "(3, 1, 'OP', 'A1', 'Vite', 1, 0, 10, 0, 10)",
        "INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, CONDT) VALUES (1, 'CON', 'OP', 2026, 1, 1, '2026-03-09')",
        "INSERT INTO DDEL2 (DOCID, POSID, MATID, MATXT, ORQTY) VALUES (1, 1, 'A1', 'Vite', 10)",
        "INSERT INTO DMOV1 (DOCID, DOCTP, MOVID, MOVDT) VALUES (1, 'INV', 'EM', '2026-01-15'), (2, 'INV', 'UMSD', '2026-03-09')",
        "INSERT INTO DMOV2 (DOCID, POSID, MATID, STOID, MVQTY) VALUES (1, 1, 'A1', 1, 5), (2, 1, 'A1', 1, -10)",
        "INSERT INTO DFIN1 (DOCID, FIDOC, DOCYE, DOCNR, DOCDT, DOCST, BPSID, FITYP, FICID, IMPTT, TYDOC) VALUES "
        "(1, 'C', 2026, 1, '2026-03-10', 'OP', 1, 'FC', 'A', 122, 'F')",
        "INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, PICID) VALUES (1, 1, 'VENDIT', 100, ''), (1, 2, 'IVAVEN', 22, 'D')",
        "INSERT INTO DESUP (SUPID, DOCRIF, DTREG, VALNR) VALUES (3, 1, '2026-02-10', 8), (4, 2, '2026-02-21', 6)",
        "INSERT INTO DESU2 (SUPID, YEARB, BPCLS) VALUES (3, 2026, 'B')",
        // Production: an order without phases for the open sales order, one with phases.
        "INSERT INTO DODP1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, CONDT, RFTYP, RFDOC, NEWOP, MATID, ORQTY, QTYUM) VALUES "
        "(1, 'ODP', 'OP', 2026, 1, '2026-04-01', 'O', 1, NULL, NULL, NULL, NULL), "
        "(2, 'ODP', 'OW', 2026, 2, '2026-05-01', NULL, NULL, 1, 'A1', 6, 0)",
        "INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, QTYUM) VALUES (1, 1, 'OP', 'A1', 10, 4)",
    };
    for (const char* sql : statements)
        db.Exec(QString::fromUtf8(sql));
}

} // namespace testdb
