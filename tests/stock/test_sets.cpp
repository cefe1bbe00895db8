/*
 * Checks the in-memory sets that a posting is prepared with: their field layouts, the grouping of
 * request rows under movement headers, and running totals per stock key. Fill builds a request
 * through GetRsPosMov, GetRsHMov derives the headers and tells which header each row belongs to,
 * and Headers turns the result into comparable text. FindPrevQty works on its own set from
 * GetRsTOTM, which it changes with every call, so the order of those calls matters.
 */
#include "StockFixture.h"

#include "FieldInfo.h"

using namespace stock_test;

namespace {

// A set's fields as "NAME:type:size" (scale for decimals).
QString Layout(Recordset& rs)
{
    QStringList fields;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const FieldInfo& f = rs.Info(i);
        // Decimals show their scale, so "131:6" means six decimal places; other types show their
        // defined size.
        fields << QStringLiteral("%1:%2:%3").arg(f.name).arg(f.type).arg(f.type == adNumeric ? f.numericScale : f.definedSize);
    }
    return fields.join(u' ');
}

struct Request
{
    // A null skipgr leaves the field unset, which is not the same as an empty text; "Y" lets the
    // row join a header of the other sign.
    const char *sign, *movid, *skipgr, *htext;
    int docrif;
};

} // namespace

class MovementSets : public StockTest
{
protected:
    RecordsetPtr Fill(std::initializer_list<Request> rows)
    {
        RecordsetPtr rs = pes->GetRsPosMov();
        int pos = 0;
        for (const Request& r : rows) {
            rs->AddNew();
            rs->SetValue("MatID", QStringLiteral("M%1").arg(++pos));
            rs->SetValue("Qty", QVariant::fromValue(Q("1")));
            rs->SetValue("Sign", QString::fromLatin1(r.sign));
            rs->SetValue("MOVID", QString::fromLatin1(r.movid));
            if (r.skipgr)
                rs->SetValue("skipgr", QString::fromLatin1(r.skipgr));
            rs->SetValue("htext", QString::fromLatin1(r.htext));
            rs->SetValue("DocRif", r.docrif);
            rs->SetValue("doctyp", QStringLiteral("C"));
            rs->Update();
        }
        return rs;
    }
    // The headers as "SIGN MOVID HTEXT DOCRIF POSNR" lines.
    static QStringList Headers(const RecordsetPtr& h)
    {
        QStringList out;
        // Leaves the header set behind its last row, so a caller that wants to read it again must
        // move first.
        for (h->MoveFirst(); !h->Eof(); h->MoveNext())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(h->Value("SIGN").toString(), h->Value("MOVID").toString(), h->Value("HTEXT").toString())
                       .arg(h->Value("DOCRIF").toInt())
                       .arg(h->Value("POSNR").toInt());
        return out;
    }
};

TEST_P(MovementSets, TheLayoutsOfTheSets)
{
    EXPECT_EQ(Layout(*pes->GetRsPosMov()),
              "MATID:200:50 QTY:131:6 UMQTY:200:5 SIGN:200:1 MOVID:200:4 HTEXT:201:250 PTEXT:201:0 DOCRIF:3:0 "
              "POSRIF:3:0 DOCTYP:200:1 MGFLD:200:8 ROWID:3:0 SKCHK:11:0 BPSID:3:0 TRFLD:200:8 SKIPGR:200:1");
    EXPECT_EQ(Layout(*pes->GetRsTOTM()), "MATID:200:50 LOTID:200:50 BPSID:3:0 QTY:131:6 MGFLD:200:8");
    EXPECT_EQ(Layout(*pes->GetRsMRP()),
              "MATID:200:50 QTYUM:131:6 QTYEM:131:6 DISPO:131:6 QYMIN:131:6 TIPAP:200:2 TIIMP:200:2 MATPA:200:50");
    RecordsetPtr rs = pes->GetRsPosMov();
    EXPECT_TRUE(rs->IsOpen());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// A row joins the header with its sign and reason or opens a new one. A row with SKIPGR "Y" joins
// a header of the same reason whatever the sign, and opens one only if there is none. In the last
// case "a'b " joins "A'B", so case and trailing blanks of the reason do not count.
TEST_P(MovementSets, TheHeadersOfARequestAndTheHeaderOfEachRow)
{
    const struct
    {
        const char* what;
        std::initializer_list<Request> rows;
        QStringList headers;
        std::vector<int> rowHeader;
    } cases[] = {
        {"empty", {}, {}, {}},
        {"receipt with its components",
         {{"+", "EMCT", nullptr, "Entrata", 5}, {"-", "EMCT", "Y", "Comp.", 6}, {"-", "EMCT", "Y", "Comp.", 7}},
         {"+ EMCT Entrata 5 3"},
         {0, 0, 0}},
        {"both signs without SKIPGR",
         {{"+", "UMSD", nullptr, "a", 1}, {"-", "UMSD", nullptr, "b", 2}},
         {"+ UMSD a 1 1", "- UMSD b 2 1"},
         {0, 1}},
        {"SKIPGR first, then the other sign",
         {{"-", "UMSD", "Y", "a", 1}, {"+", "UMSD", nullptr, "b", 2}, {"-", "UMSD", nullptr, "c", 3}},
         {"- UMSD a 1 2", "+ UMSD b 2 1"},
         {0, 1, 0}},
        {"two reasons, texts of the first row",
         {{"-", "UMSD", nullptr, "first", 1}, {"+", "EMAQ", nullptr, "x", 9}, {"-", "UMSD", nullptr, "later", 2},
          {"+", "UMSD", "Y", "y", 3}},
         {"- UMSD first 1 3", "+ EMAQ x 9 1"},
         {0, 1, 0, 0}},
        {"a quote in a code",
         {{"+", "A'B", nullptr, "q", 1}, {"+", "A'B", nullptr, "q", 1}, {"+", "a'b ", nullptr, "q", 1}},
         {"+ A'B q 1 3"},
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        RecordsetPtr req = Fill(c.rows);
        // The cursor starts on the last row, so GetRsHMov must go to the first row itself or it
        // would miss the others.
        if (req->RecordCount() > 0)
            req->MoveLast();
        // The old content 42 must be replaced, not appended to; for an empty request the vector
        // has to end empty.
        std::vector<int> rowHeader{42};
        RecordsetPtr head = pes->GetRsHMov(*req, rowHeader);
        ASSERT_TRUE(head) << c.what;
        EXPECT_EQ(Headers(head), c.headers) << c.what;
        // Holds one zero-based header index per request row. With "SKIPGR first" it is 0, 1, 0:
        // the third row returns to the header opened by the first.
        EXPECT_EQ(rowHeader, c.rowHeader) << c.what;
        // The request is left on its first row, or empty as it was.
        if (c.rows.size() > 0)
            EXPECT_EQ(req->AbsolutePosition(), 1) << c.what;
        else
            EXPECT_TRUE(req->Eof() && req->Bof()) << c.what;
        EXPECT_EQ(req->RecordCount(), int(c.rows.size())) << c.what;
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(MovementSets, AHeaderSetThatCannotBeBuiltIsReportedAndNotHandedOn)
{
    // A request without SKIPGR cannot be grouped: no partial set.
    RecordsetPtr req = Recordset::Create();
    for (const char* f : {"SIGN", "MOVID", "HTEXT", "DOCRIF", "DOCTYP"})
        req->Fields().Append(QLatin1String(f), adVarChar, 10);
    req->Open();
    req->AddNew();
    req->SetValue("SIGN", "+");
    req->SetValue("MOVID", "EM");
    req->Update();
    std::vector<int> rowHeader{1};
    EXPECT_EQ(pes->GetRsHMov(*req, rowHeader), nullptr);
    // The vector is cleared as well, so a caller cannot pair old indexes with a header set that
    // was never built.
    EXPECT_TRUE(rowHeader.empty());
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].startsWith("Errore 3265 ("));
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(") nella procedura Modulo di classe cProdStock->GetRsHMov"));
}

TEST_P(MovementSets, RunningTotalsByExactKey)
{
    RecordsetPtr tot = pes->GetRsTOTM();
    // Returns the total before this call and then adds the quantity: 0 with 3 stored, then 3 with
    // 8 stored.
    EXPECT_EQ(pes->FindPrevQty(*tot, "A", Q("3"), "Stock"), Q("0"));
    EXPECT_EQ(tot->RecordCount(), 1);
    EXPECT_EQ(pes->FindPrevQty(*tot, "A", Q("5"), "Stock"), Q("3"));
    EXPECT_EQ(tot->Value("QTY").value<Quantity>(), Q("8"));
    EXPECT_EQ(tot->RecordCount(), 1);
    // Another case, kind, batch or partner is another total.
    EXPECT_EQ(pes->FindPrevQty(*tot, "a", Q("1"), "Stock"), Q("0"));
    EXPECT_EQ(pes->FindPrevQty(*tot, "A", Q("1"), "stock"), Q("0"));
    EXPECT_EQ(pes->FindPrevQty(*tot, "A", Q("1"), "OutWk", "", 4), Q("0"));
    EXPECT_EQ(pes->FindPrevQty(*tot, "A", Q("1"), "Stock", "L1"), Q("0"));
    EXPECT_EQ(pes->FindPrevQty(*tot, "A", Q("0.25"), "OutWk", "", 4), Q("1"));
    // Five keys so far: "A" and "a" with "Stock", "A" with "stock", with "OutWk" for partner 4,
    // and with batch "L1".
    EXPECT_EQ(tot->RecordCount(), 5);
    EXPECT_EQ(pes->FindPrevQty(*tot, "A", Q("1"), "Stock"), Q("8"));
    // A row whose key holds Null never matches.
    tot->MoveFirst();
    tot->SetValue("LOTID", QVariant::fromValue(nullptr));
    tot->Update();
    // The first row held 9 for this key, but its batch is now Null. The search passes it by,
    // returns 0 and adds a sixth row.
    EXPECT_EQ(pes->FindPrevQty(*tot, "A", Q("2"), "Stock"), Q("0"));
    EXPECT_EQ(tot->RecordCount(), 6);
}

TORVIK_ON_BOTH_BACKENDS(MovementSets);
