#pragma once

#include "Fixed.h"
#include "cCycleStore.h"

#include <QDate>
#include <QString>

#include <array>

#include <optional>
#include <vector>

// A production order with phases as its document holds it. The header, the
// component rows and the phases carry the row flag: empty as loaded, "I"
// inserted, "U" changed, "D" deleted. Every quantity and time is a Quantity;
// an empty value stays empty.
struct OdpExHead
{
    QString docTp; // "ODP", "OPP", "ODL"
    QString docSt; // "OP", "OW", "CF", "CL", "CA" (read trimmed)
    qint32 docYe = 0;
    qint32 docNr = 0;
    QString hText;
    QDate ordDt, conDt, reqDt; // null: no date
    QString ordNr;
    QString rfTyp;    // "O" a sales order; empty: entered by hand
    qint32 rfDoc = 0; // 0: none
    qint32 posRf = 0;
    QString matId;
    QString maTxt;
    std::optional<Quantity> orQty;
    QString umQty;
    std::optional<Quantity> qtyUm;
    bool newOp = true;
    QString tdbId; // "DB", "DL"
    QString tdCic;
    // CHGNR as read: raised by every write of the header and by every
    // confirmation added or deleted; -1 not read, so that no stored row
    // matches it.
    qint32 stamp = -1;
};

struct OdpExComponent
{
    QString state;
    qint32 recId = 0; // 0: not stored yet
    qint32 posId = 0;
    QString matId;
    std::optional<Quantity> orQty;
    QString umQty;
    QString umTxt;
    std::optional<Quantity> qtyUm;
    std::optional<Quantity> cfQty;
    QString dbText;
    // CHGNR as read: raised by every write of the row; -1 not read.
    qint32 stamp = -1;
};

// The phases keep the work-cycle row's layout (matId the order's item).
using OdpExPhase = cCycleStore::Phase;

struct OdpExConf
{
    qint32 conId = 0;
    QDate confDt;
    QString eText;
    Quantity cfQty;
    QString note; // in memory only: the kind of confirmation
};

struct OdpExConfTime
{
    qint32 conId = 0;
    qint32 posNr = 0;
    QString operId, cdlId;
    std::array<std::optional<Quantity>, 4> tcic;
    std::array<QString, 4> umtc;
    QString matSe, pText, eText;
};

// The order as its window read it: a write compares the stored header (every
// column the load reads), the stored rows it writes over and the set of
// confirmations with it before it writes; another workstation's change of
// any of these refuses the write. The header and the components keep the
// stamps they were read with (see OdpExHead::stamp).
struct OdpExSnapshot
{
    OdpExHead head;
    std::vector<OdpExComponent> components; // the stored ones, by RECID
    std::vector<OdpExPhase> phases;         // the stored ones, by their loaded number
    std::vector<qint32> conIds;             // ascending
};

struct OdpExOrder
{
    OdpExHead head;
    std::vector<OdpExComponent> bom;
    std::vector<OdpExPhase> phases;
    std::vector<OdpExConf> conf;
    std::vector<OdpExConfTime> confTimes;

    // The snapshot of this order as loaded.
    OdpExSnapshot Snapshot() const;
    // "Quantità e tempi", "solo tempi", "solo quantità" from the time rows.
    void SetConfNotes();
};
