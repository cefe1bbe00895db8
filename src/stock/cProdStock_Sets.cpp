/*
 * Builds recordsets in memory and groups or totals rows in them. A caller fills the set from
 * GetRsPosMov and hands it to GetRsHMov, which folds its rows into headers and can tell which
 * header each row went to. The set from GetRsTOTM works with FindPrevQty, which uses it as a
 * running sum per material, field, lot and partner. The two movement builders report an error and
 * return null, so their result needs a test before use; the other functions let exceptions reach
 * the caller.
 */
#include "cProdStock.h"

#include "StockValues.h"
#include "modDBMain.h"
#include "modMessage.h"

// The in-memory sets of a goods movement: the request a document fills, the
// headers derived from it, the running totals of the issued quantities and the
// requirement rows of the planning. Widths are those of the stored columns.

namespace {

// Quantity columns share this one definition, so sums and copies between the sets keep the same
// scale.
void Quantity6(Recordset& rs, const char* name)
{
    rs.Fields().Append(QLatin1String(name), adNumeric, 0, adFldUnspecified, 6);
}

// A text that is never NULL in the sets.
QString Text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

} // namespace

RecordsetPtr cProdStock::GetRsPosMov()
{
    try {
        RecordsetPtr rs = Recordset::Create();
        FieldCollection& f = rs->Fields();
        f.Append(QStringLiteral("MATID"), adVarChar, 50);
        Quantity6(*rs, "QTY");
        f.Append(QStringLiteral("UMQTY"), adVarChar, 5);
        f.Append(QStringLiteral("SIGN"), adVarChar, 1);
        f.Append(QStringLiteral("MOVID"), adVarChar, 4);
        f.Append(QStringLiteral("HTEXT"), adLongVarChar, 250);
        f.Append(QStringLiteral("PTEXT"), adLongVarChar, 0);
        f.Append(QStringLiteral("DOCRIF"), adInteger);
        f.Append(QStringLiteral("POSRIF"), adInteger);
        f.Append(QStringLiteral("DOCTYP"), adVarChar, 1);
        f.Append(QStringLiteral("MGFLD"), adVarChar, 8);
        f.Append(QStringLiteral("ROWID"), adInteger);
        f.Append(QStringLiteral("SKCHK"), adBoolean);
        f.Append(QStringLiteral("BPSID"), adInteger);
        f.Append(QStringLiteral("TRFLD"), adVarChar, 8);
        f.Append(QStringLiteral("SKIPGR"), adVarChar, 1);
        // As in ADO, the fields are appended while the set is still closed; Open then gives an
        // empty set ready for AddNew.
        rs->Open();
        return rs;
    } catch (...) {
        // Only the making of the set can fail here: trying it again would fail again.
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cProdStock->GetRsMov"));
        return nullptr;
    }
}

// For callers that need the headers but not the row-to-header map, which is dropped here.
RecordsetPtr cProdStock::GetRsHMov(Recordset& rsPos)
{
    std::vector<int> rowHeader;
    return GetRsHMov(rsPos, rowHeader);
}

// Rows with the same MOVID and SIGN share a header, and POSNR counts them. Rows (A,101), (B,101),
// (A,101) give two headers with POSNR 2 and 1, and rowHeader {0, 1, 0}. If the second row has
// SKIPGR filled, its sign is ignored and all three fall under one header with POSNR 3.
RecordsetPtr cProdStock::GetRsHMov(Recordset& rsPos, std::vector<int>& rowHeader)
{
    rowHeader.clear();
    try {
        RecordsetPtr head = Recordset::Create();
        FieldCollection& f = head->Fields();
        f.Append(QStringLiteral("SIGN"), adVarChar, 1);
        f.Append(QStringLiteral("MOVID"), adVarChar, 4);
        f.Append(QStringLiteral("HTEXT"), adLongVarChar, 250);
        f.Append(QStringLiteral("DOCRIF"), adInteger);
        f.Append(QStringLiteral("DOCTYP"), adVarChar, 1);
        f.Append(QStringLiteral("POSNR"), adInteger);
        head->Open();

        // The headers' sign and reason, compared in code as the database
        // compares codes (case and trailing blanks ignored).
        struct Key
        {
            // Entry i belongs to header record i + 1, so keys and head must grow together.
            QString sign, movid;
        };
        std::vector<Key> keys;
        const bool empty = rsPos.Eof() && rsPos.Bof();
        // MoveFirst on a set without records is an error in ADO, hence the test before both
        // rewinds of rsPos.
        if (!empty)
            rsPos.MoveFirst();
        for (; !rsPos.Eof(); rsPos.MoveNext()) {
            const QString sign = modDBMain::NullToStr(rsPos.Value(QStringLiteral("SIGN")));
            const QString movid = modDBMain::NullToStr(rsPos.Value(QStringLiteral("MOVID")));
            // The flag frees just this row from the sign test. A header it opens still carries the
            // row's own sign, and later rows without the flag are compared with that, so row order
            // matters.
            const bool anySign = !modDBMain::NullToStr(rsPos.Value(QStringLiteral("SKIPGR"))).isEmpty();
            int found = -1;
            for (size_t i = 0; i < keys.size() && found < 0; ++i)
                if (SameText(keys[i].movid, movid) && (anySign || SameText(keys[i].sign, sign)))
                    found = int(i);
            if (found < 0) {
                head->AddNew();
                // Text and document reference come from the first row of the group; later rows
                // raise the count and leave these fields alone.
                head->SetValue(0, rsPos.Value(QStringLiteral("SIGN")));
                head->SetValue(1, rsPos.Value(QStringLiteral("MOVID")));
                head->SetValue(2, rsPos.Value(QStringLiteral("HTEXT")));
                head->SetValue(3, rsPos.Value(QStringLiteral("DOCRIF")));
                head->SetValue(4, rsPos.Value(QStringLiteral("DOCTYP")));
                head->SetValue(5, 1);
                head->Update();
                keys.push_back({sign, movid});
                found = int(keys.size()) - 1;
            } else {
                // Record positions start at 1, while found starts at 0.
                head->SetAbsolutePosition(found + 1);
                head->SetValue(5, int(modDBMain::NullToLng(head->Value(5))) + 1);
                head->Update();
            }
            // One entry per request row, in reading order, whether the header is new or reused.
            rowHeader.push_back(found);
        }
        // Both sets go back to their first record, so the caller can loop over them at once.
        if (!empty)
            rsPos.MoveFirst();
        if (head->RecordCount() > 0)
            head->MoveFirst();
        return head;
    } catch (...) {
        // Never a partial header set: the caller posts nothing.
        rowHeader.clear();
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cProdStock->GetRsHMov"));
        return nullptr;
    }
}

RecordsetPtr cProdStock::GetRsTOTM()
{
    RecordsetPtr rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("MATID"), adVarChar, 50);
    rs->Fields().Append(QStringLiteral("LOTID"), adVarChar, 50);
    rs->Fields().Append(QStringLiteral("BPSID"), adInteger);
    Quantity6(*rs, "QTY");
    rs->Fields().Append(QStringLiteral("MGFLD"), adVarChar, 8);
    rs->Open();
    return rs;
}

// Returns the total reached before this call and adds Qty to it. For one key, calls with 5, 3 and
// 2 return 0, 5 and 8 and leave 10 in the set. A repeated call therefore counts its quantity
// again.
Quantity cProdStock::FindPrevQty(Recordset& rsMTOT, const QString& MatID, Quantity Qty, const QString& MGFLD,
                                 const QString& sLotId, qint32 BPSID)
{
    // Exact comparison, case included; a Null field never matches.
    auto same = [&rsMTOT](const char* field, const QString& value) {
        const QVariant v = rsMTOT.Value(QLatin1String(field));
        return HasValue(v) && v.toString() == value;
    };
    if (rsMTOT.RecordCount() > 0)
        for (rsMTOT.MoveFirst(); !rsMTOT.Eof(); rsMTOT.MoveNext()) {
            const QVariant partner = rsMTOT.Value(QStringLiteral("BPSID"));
            // Without the HasValue test a Null partner would read as 0 and match BPSID 0.
            if (same("MATID", MatID) && same("MGFLD", MGFLD) && same("LOTID", sLotId) && HasValue(partner)
                && partner.toInt() == BPSID) {
                const Quantity before = StockValues::ToQty(rsMTOT.Value(QStringLiteral("QTY")));
                rsMTOT.SetValue(QStringLiteral("QTY"), QVariant::fromValue(before + Qty));
                rsMTOT.Update();
                return before;
            }
        }
    rsMTOT.AddNew();
    // Empty text instead of Null lets the next call with the same key find this row, since same()
    // refuses Null. A null QString compares equal to empty text in Qt.
    rsMTOT.SetValue(QStringLiteral("MATID"), Text(MatID));
    rsMTOT.SetValue(QStringLiteral("MGFLD"), Text(MGFLD));
    rsMTOT.SetValue(QStringLiteral("LOTID"), Text(sLotId));
    rsMTOT.SetValue(QStringLiteral("BPSID"), BPSID);
    rsMTOT.SetValue(QStringLiteral("QTY"), QVariant::fromValue(Qty));
    rsMTOT.Update();
    return Quantity(0);
}

// Returns the set open and empty, with four quantity columns of the common scale.
RecordsetPtr cProdStock::GetRsMRP()
{
    RecordsetPtr rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("MATID"), adVarChar, 50);
    Quantity6(*rs, "QTYUM");
    Quantity6(*rs, "QTYEM");
    Quantity6(*rs, "DISPO");
    Quantity6(*rs, "QYMIN");
    rs->Fields().Append(QStringLiteral("TIPAP"), adVarChar, 2);
    rs->Fields().Append(QStringLiteral("TIIMP"), adVarChar, 2);
    rs->Fields().Append(QStringLiteral("MATPA"), adVarChar, 50);
    rs->Open();
    return rs;
}
