// The reading of the accounting office's workbooks: cell rules, the work
// lists, the supplier match, and workbooks that are damaged or hostile.
#include "ImpFIFixture.h"

#include "CpuTime.h"
#include "WorkbookFile.h"


#include <malloc.h>
#include <zlib.h>

using namespace imptest;

namespace {

// The .xls files of every test are read by the reader program of this build.
const bool kReaderSet = [] {
    // The initialiser of a namespace-scope constant runs before main starts the tests, so the
    // reader is in place for all of them. The constant's value is of no interest. Only the program
    // is given; the other settings of the reader keep their defaults.
    WorkbookFile::SetXlsReader({QStringLiteral(TORVIK_XLS_READER)});
    return true;
}();

// The comma is the decimal sign. A single dot without a comma is a decimal point too ("12.5" gives
// 12,5), while dots before a comma or several dots separate thousands ("1.234,56", "-1.234.567").
// An empty cell counts as zero, and numbers are rounded to four places: 12.34567 becomes 12,3457.
TEST(ImportCells, AmountsAreReadByOneRule)
{
    const struct { QVariant cell; const char* expected; } cases[] = {
        {QVariant(0.0), "0"},          {T("0"), "0"},         {T("0,00"), "0"},          {T("0.00"), "0"},
        {T("12.5"), "12,5"},           {T("1.234,56"), "1234,56"}, {T("22.50"), "22,5"}, {T("- 5"), "-5"},
        {T("-1.234.567"), "-1234567"}, {QVariant(), "0"},     {T("  7,25 "), "7,25"},    {QVariant(0.125), "0,125"},
        {QVariant(12.34567), "12,3457"},
    };
    for (const auto& c : cases) {
        // An empty optional means the cell is refused, which is different from the amount zero, so
        // this is asserted before the value is used.
        const std::optional<Currency> a = modImpFI::ReadAmount(c.cell);
        ASSERT_TRUE(a) << c.cell.toString().toStdString();
        EXPECT_EQ(*a, acctest::C(c.expected)) << c.cell.toString().toStdString();
    }
    // Blanks are accepted around the number and after the sign, but not between digits, so "- 5"
    // passes above and "12 5" fails here. The exponent form is refused although usual number
    // parsers take it.
    for (const char* bad : {"dodici", "12,5,1", "1,2.3", "--5", "5-", "1e5", "12 5"})
        EXPECT_FALSE(modImpFI::ReadAmount(T(bad))) << bad;
    // A QVariant holding true would convert to the number 1, so a logical cell needs a refusal of
    // its own.
    EXPECT_FALSE(modImpFI::ReadAmount(QVariant(true)));
}

TEST(ImportCells, CellTextsAndDocumentDates)
{
    EXPECT_EQ(modImpFI::CellText(QVariant(12.5)), QStringLiteral("12,5"));
    EXPECT_EQ(modImpFI::CellText(QVariant(75.0)), QStringLiteral("75"));
    EXPECT_EQ(modImpFI::CellText(QVariant(QDate(2010, 1, 5))), QStringLiteral("05/01/2010"));
    // The text is cut at every single blank, so two blanks leave an empty piece and push the date
    // one place on. A day that does not exist, a year of two digits and dashes all give a null
    // date, not an error.
    const struct { const char* text; QDate date; } dates[] = {
        {"FT 12 15/01/2010", QDate(2010, 1, 15)},
        {"FT 12  5/1/2010", QDate(2010, 1, 5)}, // two blanks: the fourth piece
        {"FT 12", QDate()},
        {"FT 12 31/02/2010", QDate()},
        {"FT 12 15/01/10", QDate()},
        {"FT 12 15-01-2010", QDate()},
    };
    for (const auto& d : dates)
        EXPECT_EQ(modImpFI::DateOf(QString::fromUtf8(d.text)), d.date) << d.text;
    // Pieces are counted from 0, so 1 asks for the second word.
    EXPECT_EQ(modImpFI::PieceOf(QStringLiteral("FT 123 15/01/2009"), 1), QStringLiteral("123"));
}

class Reading : public ImportTest
{
};
TORVIK_ON_BOTH_BACKENDS(Reading);

TEST_P(Reading, TheListsFollowTheEndsGroupingVatAndAccounts)
{
    // One account known and enabled, one known and disabled. The other codes in the ledger are new
    // to the table and are entered by the reading itself, which decides their flag.
    DB().Exec(QStringLiteral("INSERT INTO CIMPFI (CNTIT, LTEXT, COGEID, ENABLE) VALUES ('60.01', 'Abilitato', 'ACQUIS', 1), "
                             "('75.09', 'Disabilitato', 'ACQUIS', 0)"));
    Partner(1, "S", "ALFA SRL");
    const WorkbookSheet ledger = Sheet({
        Led("75.01", "FT 1 15/01/2010", "R1", T("100"), {}, "ALFA SRL"),
        Led("75.01", "FT 1 15/01/2010", "R1-bis", QVariant(0.0), T("20,5"), "ALFA SRL"), // minus column 16
        Led("x76.1", "FT 1 15/01/2010", "", T("0.00"), T("3"), "ALFA SRL"),            // "0.00" is zero too
        Led("75.09", "FT 1 15/01/2010", "", T("1000"), {}, "ALFA SRL"),                // disabled: nothing
        Led("10.01", "FT 1 15/01/2010", "", T("1000"), {}, "ALFA SRL"),                // new, disabled
        Led("60.01", " FT 1 15/01/2010", "R2", T("10"), {}, "ALFA SRL"),              // another invoice
        Led("60.01", "FT 9 01/02/2010", "R9", T("5"), {}, "Nessuno"),
        {{2, T("G")}},                                                                   // column 3 empty: the end
        Led("60.01", "FT 8 01/02/2010", "R8", T("5"), {}, "ALFA SRL"),
    });
    // Both rows of the first document count although one text ends with a blank: 22.50 and 1.5
    // make 24. The last row comes after the end row, so "FT 9" gets no VAT.
    const WorkbookSheet vat = Sheet({VatRow("FT 1 15/01/2010", T("22.50")), VatRow("FT 1 15/01/2010 ", QVariant(1.5)),
                                     {{1, T("V")}, {11, T("FT 9 01/02/2010")}, {16, T("5")}}, // column 2 empty: the end
                                     VatRow("FT 9 01/02/2010", T("5"))});
    // A row with nothing but a VAT number still makes a partner. The empty row after it ends the
    // list, and what follows is not taken.
    const WorkbookSheet office = Sheet({{{9, T("01234567890")}}, {}, Office("X", "Dopo la fine", "", "")});

    const cImportLists lists = Read(ledger, vat, office);
    // One for each distinct document text. The leading blank makes " FT 1 15/01/2010" an invoice
    // of its own, since the grouping compares the texts as they are.
    ASSERT_EQ(lists.invoices.size(), 3u);
    const cImpInvoice& a = lists.invoices[0];
    EXPECT_EQ(a.docnum, QStringLiteral("FT 1 15/01/2010"));
    // The reference comes from the first row of the group; "R1-bis" in the second does not replace
    // it.
    EXPECT_EQ(a.docrif, QStringLiteral("R1"));
    EXPECT_EQ(a.cnt, 3);
    // 100 from the first row, minus 20,5 and minus 3 from column 16 of the next two, makes 76,5
    // over three rows. The disabled accounts add neither amount nor count.
    EXPECT_EQ(a.imp, acctest::C("76,5"));
    EXPECT_EQ(a.iva, acctest::C("24"));
    EXPECT_EQ(a.data, QDate(2010, 1, 15));
    EXPECT_EQ(a.bpsid, 1);
    EXPECT_TRUE(a.forflag);
    // The partner was entered without a payment id. The ledger-only test gives its partner one and
    // expects this flag to be set.
    EXPECT_FALSE(a.pagflag);
    const cImpInvoice& b = lists.invoices[1];
    EXPECT_EQ(b.docnum, QStringLiteral(" FT 1 15/01/2010"));
    EXPECT_EQ(b.cnt, 1);
    EXPECT_EQ(b.iva, acctest::C("24")); // matched on the trimmed text
    // The office VAT row lies beyond the end of its sheet, so the amount is zero and the invoice
    // is still listed.
    EXPECT_EQ(lists.invoices[2].iva, Currency());
    EXPECT_FALSE(lists.invoices[2].forflag);
    EXPECT_EQ(lists.vat.size(), 2u);
    ASSERT_EQ(lists.partners.size(), 3u); // the office's row with column 9 only, then the ledger's names
    EXPECT_EQ(lists.partners[0].piva, QStringLiteral("01234567890"));
    EXPECT_EQ(lists.partners[1].name, QStringLiteral("ALFA SRL"));
    EXPECT_TRUE(lists.partners[1].cvid.isEmpty());

    const auto enable = [&](const char* code) {
        return Val(QStringLiteral("CIMPFI"), QStringLiteral("ENABLE"), QStringLiteral("CNTIT = ?"), {T(code)});
    };
    EXPECT_EQ(enable("75.01").toInt(), 1);
    EXPECT_EQ(enable("x76.1").toInt(), 1);
    EXPECT_EQ(enable("10.01").toInt(), 0);
    // The two accounts inserted above and the three new ones: 75.01, x76.1 and 10.01. New accounts
    // are stored even when they are disabled.
    EXPECT_EQ(Count(QStringLiteral("CIMPFI")), 5);

    // A second reading finds the accounts of the first, and their flags decide.
    DB().Exec(QStringLiteral("UPDATE CIMPFI SET ENABLE = 0 WHERE CNTIT = 'x76.1'"));
    // With x76.1 off and 10.01 on, the same ledger gives 100 - 20,5 + 1000 = 1079,5, again over
    // three rows. The stored flag wins over the rule that is applied to new codes.
    DB().Exec(QStringLiteral("UPDATE CIMPFI SET ENABLE = 1 WHERE CNTIT = '10.01'"));
    const cImportLists again = Read(ledger, vat, office);
    EXPECT_EQ(again.invoices[0].cnt, 3);
    EXPECT_EQ(again.invoices[0].imp, acctest::C("1079,5"));
    EXPECT_EQ(Count(QStringLiteral("CIMPFI")), 5);
}

TEST_P(Reading, RowOneAndRowsBeyond65000AreNotReadAndAFileOfMoreRowsIsRefused)
{
    std::vector<Cells> rows;
    rows.reserve(70000);
    // Sheet puts the first of these rows in row 2, so index 64998 lands in row 65000. The text
    // changes at index 64999, the first row beyond the limit: if that were read, a second invoice
    // "FT 2" would appear.
    for (int i = 0; i < 69999; ++i)
        rows.push_back(Led("75.1", i < 64999 ? "FT 1 01/01/2010" : "FT 2 01/01/2010", "R", QVariant(1.0), {}, "A"));
    WorkbookSheet ledger = Sheet(rows);
    // Fills row 1 with a valid ledger line under another document text, so that reading it would
    // show as an extra invoice.
    ledger.rows[0] = Sheet({Led("75.1", "FT 0 01/01/2010", "R0", QVariant(1.0), {}, "A")}).rows[1];
    const cImportLists lists = Read(ledger, Sheet({}), Sheet({}));
    ASSERT_EQ(lists.invoices.size(), 1u);
    EXPECT_EQ(lists.invoices[0].cnt, 64999);

    // Through a file: a sheet of 65,000 rows is read whole; one row more
    // refuses it, not cut short.
    const QString path = Path("big.xlsx");
    // 64,999 rows plus the first row that Sheet leaves ahead of them make exactly 65,000.
    WorkbookSheet few = Sheet(std::vector<Cells>(64999, Cells{{3, QVariant(1.0)}}));
    WriteXlsx(few, path);
    const WorkbookSheet read = modImpFI::ReadSheet(modImpFI::RoleLedger, path);
    EXPECT_EQ(read.RowCount(), 65000);
    // Value counts rows and columns from 0, so this is column 3 of row 65000, the last one.
    EXPECT_EQ(read.Value(64999, 2), QVariant(1.0));
    few.rows.push_back(few.rows.back());
    WriteXlsx(few, path);
    try {
        modImpFI::ReadSheet(modImpFI::RoleLedger, path);
        // Reached only if nothing was thrown; without it a reading that wrongly succeeds would
        // pass unnoticed.
        ADD_FAILURE() << "read";
    } catch (const cImportRefusal& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossibile importare il file mastrino 'big.xlsx':\n"
                                              "il foglio Foglio1 supera il limite di 65000 righe"));
    }
}

TEST_P(Reading, SuppliersMatchByAFixedPriorityAndNeverByAnEmptyValue)
{
    // Partners 10 and 11 share a VAT number across customer and supplier, 14 and 15 share a word
    // in their names, and 17 and 18 answer to different keys of the same office row. Each pair
    // forces a choice that the priority has to settle.
    Partner(10, "C", "Cliente Zeta", "111", nullptr, "Z1");
    Partner(11, "S", "Fornitore Zeta", "111");
    Partner(12, "S", "ROSSI & C. SNC", nullptr, "RSSMRA80A01H501U");
    Partner(13, "S", "D'ANGELO 50% SRL", nullptr, nullptr, nullptr, 7);
    Partner(14, "C", "MARIO BIANCHI");
    Partner(15, "S", "Bianchi Mario");
    Partner(16, "S", "Con partita", "999");
    Partner(17, "S", "Per codice", nullptr, nullptr, "C17");
    Partner(18, "S", "Per codice bis", "555");
    // Id 0 stands for no match. The payment id comes along with the partner and is empty when he
    // has none.
    const struct { Cells row; qint64 bpsid; const char* payid; } cases[] = {
        {Office("", "", "111", ""), 11, ""},                     // suppliers before customers
        {Office("Z1", "", "111", ""), 10, ""},                   // the office code first
        {Office("C17", "", "555", ""), 17, ""},                  // code before VAT number
        {Office("", "Qualcuno", "", "RSSMRA80A01H501UX"), 12, ""}, // 16 characters: the first 15 find it
        {Office("", "ROSSI C SNC", "", ""), 12, ""},             // blanks and "." are wildcards
        {Office("", "ROSSI SNC C", "", ""), 0, ""},
        {Office("", "ROSSI & C. SNC", "", ""), 12, ""},
        {Office("", "D'ANGELO 50% SRL", "", ""), 13, "7"},       // "'" and "%" in the name
        {Office("", "BIANCHI", "", ""), 15, ""},                 // a name in two partners: the supplier
        {Office("", "", "", ""), 0, ""},                         // nothing given matches nothing
        {Office("X9", "Sconosciuto", "", ""), 0, ""},            // an empty VAT number matches nobody
    };
    for (const auto& c : cases) {
        const WorkbookSheet s = Sheet({c.row});
        cImpPartner p;
        // The office row is taken apart as cells counted from 0: code in 5, name in 6, VAT number
        // in 8, fiscal code in 9, all in row index 1.
        p.cvid = modImpFI::CellText(s.Value(1, 5));
        p.name = modImpFI::CellText(s.Value(1, 6));
        p.piva = modImpFI::CellText(s.Value(1, 8));
        // The cut to 15 characters lets a code with a differing ending still find its partner, as
        // the search then takes it for the beginning of the stored one.
        p.cfisc = modImpFI::CellText(s.Value(1, 9)).left(15);
        const modImpFI::cPartnerMatch m = modImpFI::MatchPartner(DB(), p);
        EXPECT_EQ(m.bpsid, c.bpsid) << p.name.toStdString() << "/" << p.piva.toStdString() << "/" << p.cvid.toStdString();
        EXPECT_EQ(m.payid, QString::fromUtf8(c.payid)) << p.name.toStdString();
    }
    // The word stands in the names of 14 and 15; 14 is a customer, so the supplier wins although
    // his id is higher.
    EXPECT_EQ(modImpFI::MatchName(DB(), QStringLiteral("MARIO")).bpsid, 15);
    // A search that allows wildcards around the name would match everybody on an empty one, so
    // emptiness has to be ruled out beforehand.
    EXPECT_EQ(modImpFI::MatchName(DB(), QString()).bpsid, 0);
}

TEST_P(Reading, TheNamePiecesMustFollowEachOtherInsideOnePartner)
{
    // The names overlap in pieces on purpose: "ALFA" is in 20 and 22, "BETA" in 21 and 22, and
    // only 22 holds both. The lower-case spelling of 22 shows that case does not matter.
    Partner(20, "S", "ALFA UNO");
    Partner(21, "S", "BETA DUE");
    Partner(22, "S", "alfa beta tre");
    Partner(23, "S", "GAMMA_X", "IT123");
    const modImpFI::cPartnerIndex index(DB());
    // "GAMMA__X" asks for two characters between "GAMMA" and "X", but the stored name has one
    // there, hence 0.
    const struct { const char* name; qint64 bpsid; } names[] = {
        {"ALFA BETA", 22}, // the first piece in 20, the second only in 21: both rule out, 22 has both
        {"BETA ALFA", 0},  // the order of the pieces counts
        {"GAMM_", 23},     // "_" stands for one character
        {"GAMMA__X", 0},
    };
    for (const auto& c : names)
        EXPECT_EQ(index.MatchName(QString::fromUtf8(c.name)).bpsid, c.bpsid) << c.name;
    cImpPartner p;
    // Found in "IT123", so a VAT number matches regardless of case and also when it is only part
    // of the stored one.
    p.piva = QStringLiteral("it12");
    EXPECT_EQ(index.Match(p).bpsid, 23);
}

TEST_P(Reading, TheEarlierImportIsTheSameSuppliersOfTheSameYearAndType)
{
    Partner(1, "S", "ALFA");
    Partner(2, "S", "BETA");
    // Two stored documents with the same reference: one of partner 2 in 2010, one of partner 1 in
    // 2009. Each differs from the first ledger line in one respect, partner or year.
    DB().Exec(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, BPSID, FITYP, TYDOC, RFEXT) VALUES "
                             "('G', 2010, 1, '2010-01-15', 2, 'FV', 'X', 'R1'), "
                             "('G', 2009, 2, '2009-01-15', 1, 'FV', 'X', 'R1')"));
    // The negative amount in the third line is what makes it a credit note. It otherwise equals
    // the second line in partner, year and reference, so only the type can keep it from matching.
    const WorkbookSheet ledger = Sheet({Led("75.1", "FT 1 15/01/2010", "R1", T("10"), {}, "ALFA"),
                                        Led("75.1", "FT 2 15/01/2010", "R1", T("10"), {}, "BETA"),
                                        Led("75.1", "FT 3 15/01/2010", "R1", T("-10"), {}, "BETA")});
    const cImportLists lists = Read(ledger, Sheet({}), Sheet({}));
    ASSERT_EQ(lists.invoices.size(), 3u);
    EXPECT_EQ(lists.invoices[0].docid, 0);   // another supplier's, another year's
    EXPECT_NE(lists.invoices[1].docid, 0);   // BETA's of 2010
    EXPECT_EQ(lists.invoices[2].docid, 0);   // a credit note is of another type
    // The guard refuses the same supplier, year, type and reference twice.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  DB().Exec(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, BPSID, FITYP, TYDOC, RFEXT) "
                                           "VALUES ('G', 2010, 3, '2010-01-15', 2, 'FV', 'X', 'r1')"));
              }),
              DataError::DuplicateKey);
}

TEST_P(Reading, TheLedgerAloneTakesTheReferenceFromTheSecondWord)
{
    Partner(1, "S", "ALFA SRL", nullptr, nullptr, nullptr, 3);
    // The reference column is filled here to show that it is not used: the result is "123", not
    // "ignorato". The second line has two blanks before its date, and the third has no second
    // word, so its reference stays empty.
    const WorkbookSheet ledger = Sheet({Led("75.1", "FT 123 15/01/2009", "ignorato", T("10"), {}, "ALFA SRL"),
                                        Led("75.1", "FT 124  16/01/2009", "", T("12.5"), {}, "Nuovo"),
                                        Led("75.1", "FT", "", T("1"), {}, "ALFA SRL")});
    // This mode has no VAT and no office sheet, so null pointers stand in their places. Amounts of
    // VAT are then zero and partners come from the names in the ledger only.
    const cImportLists lists = modImpFI::ReadSheets(DB(), ImpMode::LedgerOnly, ledger, nullptr, nullptr);
    ASSERT_EQ(lists.invoices.size(), 3u);
    EXPECT_EQ(lists.invoices[0].docrif, QStringLiteral("123"));
    EXPECT_EQ(lists.invoices[0].data, QDate(2009, 1, 15));
    // The partner has a payment id, 3, which sets this flag.
    EXPECT_TRUE(lists.invoices[0].pagflag);
    EXPECT_EQ(lists.invoices[1].docrif, QStringLiteral("124"));
    EXPECT_EQ(lists.invoices[1].data, QDate(2009, 1, 16));
    EXPECT_EQ(lists.invoices[1].imp, acctest::C("12,5"));
    EXPECT_TRUE(lists.invoices[2].docrif.isEmpty());
    for (const cImpInvoice& i : lists.invoices)
        EXPECT_EQ(i.iva, Currency());
    for (const cImpPartner& p : lists.partners)
        EXPECT_TRUE(p.cvid.isEmpty());
    // "ALFA SRL" stands in two lines and is listed once, beside "Nuovo".
    EXPECT_EQ(lists.partners.size(), 2u);
}

// The same invoices from the committed .xls files and from .xlsx files of the same cells.
TEST_P(Reading, XlsAndXlsxGiveTheSameLists)
{
    Partner(1, "S", "ALFA SRL", "01234567890");
    // The paths are taken by position: ledger, VAT, partners.
    const auto read = [&](const QStringList& paths) { return modImpFI::ReadFiles(DB(), ImpMode::ThreeBooks, paths); };
    const cImportLists xls = read({Fixture("ledger.xls"), Fixture("vat.xls"), Fixture("partners.xls")});
    QStringList xlsx;
    for (const char* name : {"ledger", "vat", "partners"}) {
        const QString from = Fixture((std::string(name) + ".xls").c_str());
        const QString to = Path((std::string(name) + ".xlsx").c_str());
        // The .xlsx is made from the cells just read out of the .xls, so both readings start from
        // equal contents and a difference can only come from the way through the files.
        WriteXlsx(WorkbookFile::ReadFirstSheet(from), to);
        xlsx << to;
    }
    const cImportLists other = read(xlsx);
    ASSERT_EQ(xls.invoices.size(), 2u);
    // Fixed values are checked before the comparison; two readings that were wrong in the same
    // manner would otherwise agree with each other.
    EXPECT_EQ(xls.invoices[0].imp, acctest::C("1334,56"));
    EXPECT_EQ(xls.invoices[0].iva, acctest::C("22"));
    EXPECT_EQ(xls.invoices[1].imp, acctest::C("-50,5"));
    EXPECT_EQ(xls.invoices[1].iva, acctest::C("11,11"));
    EXPECT_EQ(xls.invoices[0].bpsid, 1);
    // Asserted, because the loop uses one index for both lists.
    ASSERT_EQ(other.invoices.size(), xls.invoices.size());
    for (size_t i = 0; i < xls.invoices.size(); ++i) {
        EXPECT_EQ(other.invoices[i].docnum, xls.invoices[i].docnum);
        EXPECT_EQ(other.invoices[i].docrif, xls.invoices[i].docrif);
        EXPECT_EQ(other.invoices[i].imp, xls.invoices[i].imp);
        EXPECT_EQ(other.invoices[i].iva, xls.invoices[i].iva);
        EXPECT_EQ(other.invoices[i].data, xls.invoices[i].data);
        EXPECT_EQ(other.invoices[i].bpsid, xls.invoices[i].bpsid);
    }
    EXPECT_EQ(other.partners.size(), xls.partners.size());
}

// ---- Hostile and wrong workbooks -------------------------------------------------

QByteArray U16(quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); }
// Copies the bytes as they lie in memory. On a little-endian machine that is low byte first, the
// order a zip archive requires.
QByteArray U32(quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }

// A zip archive of stored or deflated parts; sizes may lie.
struct Part
{
    // Lets a part be written as {name, data}, while the settings below keep their defaults until a
    // test changes them.
    Part(QString n, QByteArray d) : name(std::move(n)), data(std::move(d)) {}
    QString name;
    QByteArray data;
    // Chooses the method written in the headers, 8 for deflated and 0 for stored. It has to stay
    // true for a part that brings its own packed bytes.
    bool deflate = true;
    std::optional<quint32> declared; // the size the directory claims
    // Written in place of the computed checksum; a wrong value here makes a part that unpacks well
    // but fails its check.
    std::optional<quint32> crc;
    std::optional<QByteArray> packed; // deflated already, with its size and checksum given
};
// Writes each part behind its local header and gathers the directory entries at the same time,
// then appends the directory and the end record. Checksum and size are taken from the data unless
// the part states its own, and the same figures go into both headers, so a false claim is
// consistent across the archive.
QByteArray Zip(const std::vector<Part>& parts)
{
    QByteArray out, dir;
    for (const Part& p : parts) {
        QByteArray packed = p.packed.value_or(p.data);
        if (p.deflate && !p.packed) {
            // Room for the worst case, as deflate is called only once and must finish in that one
            // call. The buffer is cut to the bytes really written afterwards.
            packed.resize(qsizetype(compressBound(uLong(p.data.size()))) + 16);
            z_stream z{};
            // The negative window size asks for a bare deflate stream. Zip parts have no zlib
            // header or trailer, and a reader would stumble over them.
            deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.data.constData()));
            z.avail_in = uInt(p.data.size());
            z.next_out = reinterpret_cast<Bytef*>(packed.data());
            z.avail_out = uInt(packed.size());
            deflate(&z, Z_FINISH);
            packed.resize(qsizetype(z.total_out));
            deflateEnd(&z);
        }
        // The checksum covers the unpacked bytes, as the zip format demands.
        const quint32 crc = p.crc.value_or(quint32(crc32(0, reinterpret_cast<const Bytef*>(p.data.constData()), uInt(p.data.size()))));
        const quint32 size = p.declared.value_or(quint32(p.data.size()));
        const QByteArray name = p.name.toUtf8();
        // Taken before the header is appended: the directory entry must point to where the header
        // begins.
        const quint32 local = quint32(out.size());
        out += U32(0x04034b50) + U16(20) + U16(0) + U16(p.deflate ? 8 : 0) + U16(0) + U16(0) + U32(crc) +
               U32(quint32(packed.size())) + U32(size) + U16(quint16(name.size())) + U16(0) + name + packed;
        dir += U32(0x02014b50) + U16(20) + U16(20) + U16(0) + U16(p.deflate ? 8 : 0) + U16(0) + U16(0) + U32(crc) +
               U32(quint32(packed.size())) + U32(size) + U16(quint16(name.size())) + U16(0) + U16(0) + U16(0) + U16(0) +
               U32(0) + U32(local) + name;
    }
    // The directory starts where the last part ends, so this is noted before dir is added; the end
    // record gives the position to the reader.
    const quint32 at = quint32(out.size());
    out += dir;
    out += U32(0x06054b50) + U16(0) + U16(0) + U16(quint16(parts.size())) + U16(quint16(parts.size())) +
           U32(quint32(dir.size())) + U32(at) + U16(0);
    return out;
}

// The parts of a minimal workbook whose one sheet is the given XML.
std::vector<Part> Book(const QByteArray& sheet)
{
    // The order matters to the tests: they replace the sheet as element 2 and the workbook part as
    // element 0.
    return {
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
    };
}
QByteArray SheetXml(const QByteArray& cells) { return "<worksheet><sheetData>" + cells + "</sheetData></worksheet>"; }

class Hostile : public ImportTest
{
protected:
    // The file is closed when f goes out of scope, so the bytes are on disk by the time a caller
    // reads the path. A failed ASSERT leaves only this helper, not the test that called it.
    void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};
TORVIK_ON_BOTH_BACKENDS(Hostile);

TEST_P(Hostile, EveryWrongWorkbookIsRefusedByNameBeforeAnythingIsWritten)
{
    // Good VAT and partner workbooks: the ledger is the one that is wrong.
    WriteXlsx(Sheet({VatRow("FT 1 15/01/2010", T("1"))}), Path("vat.xlsx"));
    WriteXlsx(Sheet({Office("F1", "ALFA", "", "")}), Path("cf.xlsx"));
    // Row 2 has columns B and C filled, which is the shape expected of a ledger. The cases built
    // on this sheet are therefore refused for their own damage and not for their layout.
    const QByteArray goodSheet = SheetXml("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>G</t></is></c>"
                                          "<c r=\"C2\" t=\"inlineStr\"><is><t>75.1</t></is></c></row>");
    std::vector<Part> truncatedParts = Book(goodSheet);
    QByteArray truncated = Zip(truncatedParts);
    // The end record is 22 bytes long, so the cut removes it whole together with the last 8 bytes
    // of the directory.
    truncated.chop(30);
    std::vector<Part> badCrc = Book(goodSheet);
    badCrc[2].crc = 12345;
    std::vector<Part> fourGb = Book(goodSheet);
    // Just under 4 GB, claimed for a part of a few hundred bytes. The refusal names the size
    // limit, so it rests on the claim and needs no unpacking.
    fourGb[2].declared = 0xFFFFFFF0u;
    std::vector<Part> bomb = Book(SheetXml(QByteArray(20 << 20, ' ')));
    // The claim of 1000 bytes passes the size limit, but 20 MB of blanks come out. The part is
    // then called damaged, as its contents contradict its own header.
    bomb[2].declared = 1000; // lies about its size
    // The entity b would unfold to ten times ten letters. The expected reason names the DOCTYPE
    // declaration, so the sheet is turned away for having one, however small the expansion.
    const QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                               "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><worksheet><sheetData><row r=\"2\">"
                               "<c r=\"B2\" t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
    std::vector<Part> xlsb = Book(goodSheet);
    // One byte is enough: the part's name marks the format, not its contents.
    xlsb.push_back({QStringLiteral("xl/workbook.bin"), "x"});
    QByteArray encryptedXlsx("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    encryptedXlsx += QByteArray(512, '\0');
    const QString stream = QStringLiteral("EncryptedPackage");
    // Compound files keep their stream names in UTF-16, two bytes for each character, so the name
    // is copied in that form.
    encryptedXlsx += QByteArray(reinterpret_cast<const char*>(stream.utf16()), stream.size() * 2);
    encryptedXlsx += QByteArray(512, '\0');

    const struct
    {
        const char* what;
        QByteArray bytes; // empty: the file named by from
        QString from;
        // What follows the file's name in the message. Since whole messages are compared, a change
        // of wording in the import has to be repeated here.
        const char* reason;
    } cases[] = {
        {"not a workbook", "just some text, no archive at all", {}, "non è una cartella di lavoro"},
        {"truncated zip", truncated, {}, "non è una cartella di lavoro"},
        {"checksum mismatch", Zip(badCrc), {}, "la parte xl/worksheets/sheet1.xml è danneggiata"},
        {"a part of 4 GB", Zip(fourGb), {}, "la parte xl/worksheets/sheet1.xml supera la dimensione massima di 16 MB"},
        {"a zip bomb", Zip(bomb), {}, "la parte xl/worksheets/sheet1.xml è danneggiata"},
        {"overflowing reference",
         Zip(Book(SheetXml("<row r=\"2\"><c r=\"AAAAAAAAAAAAAAA99999999999999999999\"><v>1</v></c></row>"))), {},
         "riferimento di cella non valido \"AAAAAAAAAAAAAAA99999999999999999999\""},
        {"doctype with entities", Zip(Book(doctype)), {}, "contiene una dichiarazione DOCTYPE"},
        {"xlsb", Zip(xlsb), {}, "il formato .xlsb non è supportato"},
        {"encrypted xlsx", encryptedXlsx, {}, "è protetto da password"},
        {"encrypted xls", {}, Fixture("protected.xls"), "è protetto da password"},
        {"the VAT workbook as the ledger", {}, Path("vat.xlsx"),
         "non ha la forma del mastrino: la riga 2 non ha le colonne 2 e 3"},
        {"text in an amount", {}, QString(), "riga 3, colonna 15: \"dodici\" non è un importo"},
        {"a reference of 21 characters", {}, QString(),
         "riga 2: il riferimento \"123456789012345678901\" supera i 20 caratteri"},
        {"over the file cap", QByteArray((64 << 20) + 1, 'x'), {}, "supera la dimensione massima di 64 MB"},
        // The parser's words stay in the log: the reason says it in Italian, with the place.
        {"a badly encoded sheet", Zip(Book("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet>\xFF\xFE</worksheet>")), {},
         "il foglio S non è leggibile: contiene caratteri con una codifica non valida (riga 1, colonna 38)"},
        {"a sheet cut short", Zip(Book("<worksheet><sheetData>")), {},
         "il foglio S non è leggibile: il documento è incompleto: finisce prima della chiusura dei suoi elementi "
         "(riga 1, colonna 22)"},
        {"a shared text without its number",
         Zip(Book(SheetXml("<row r=\"2\"><c r=\"B2\" t=\"s\"><v></v></c></row>"))), {},
         "cella B2: manca il numero del testo condiviso"},
        {"a shared text that is not there",
         Zip(Book(SheetXml("<row r=\"2\"><c r=\"C2\" t=\"s\"><v>7</v></c></row>"))), {},
         "cella C2: il testo condiviso numero 7 non esiste"},
    };
    // The bad amount is in the second data line, which is row 3 of the sheet because row 1 is left
    // for headings. The first line is valid, so the reading gets past it before refusing.
    WriteXlsx(Sheet({Led("75.1", "FT 1 15/01/2010", "R", T("1"), {}, "ALFA"),
                     Led("75.1", "FT 1 15/01/2010", "R", T("dodici"), {}, "ALFA")}),
              Path("text.xlsx"));
    // The reference has 21 characters, one more than allowed.
    WriteXlsx(Sheet({Led("75.1", "FT 1 15/01/2010", "123456789012345678901", T("1"), {}, "ALFA")}), Path("ref.xlsx"));

    for (const auto& c : cases) {
        QString path = c.from;
        // Three sources for a case: its own bytes, written anew to ledger.xlsx; a path given in
        // from; or, with both empty, one of the two workbooks written just above.
        if (path.isEmpty() && !c.bytes.isEmpty()) {
            path = Path("ledger.xlsx");
            Write(path, c.bytes);
        } else if (path.isEmpty()) {
            // The choice hangs on the word "amount" in the case's description, so rewording that
            // text would send the case to the other workbook.
            path = Path(QByteArray(c.what).contains("amount") ? "text.xlsx" : "ref.xlsx");
        }
        try {
            modImpFI::ReadFiles(DB(), ImpMode::ThreeBooks, {path, Path("vat.xlsx"), Path("cf.xlsx")});
            ADD_FAILURE() << c.what << ": read";
        } catch (const cImportRefusal& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Impossibile importare il file mastrino '%1':\n%2")
                                       .arg(QFileInfo(path).fileName(), QString::fromUtf8(c.reason)))
                << c.what;
        }
        // An accepted ledger enters its new accounts in this table during the reading. Zero rows
        // show that the refusal came before that, and checking inside the loop points to the case
        // that broke it.
        EXPECT_EQ(Count(QStringLiteral("CIMPFI")), 0) << c.what;
    }
    EXPECT_EQ(Count(QStringLiteral("DFIN1")), 0);
}

// The .xls reading goes through the reader program; a test points it elsewhere for a while.
class ReaderSwap
{
public:
    // SetXlsReader returns the setup it replaces, and that is kept for the way back.
    explicit ReaderSwap(const WorkbookFile::XlsReaderSetup& setup) : m_previous(WorkbookFile::SetXlsReader(setup)) {}
    // Runs also when an exception or a failed ASSERT leaves the scope, so later tests get the
    // former reader again.
    ~ReaderSwap() { WorkbookFile::SetXlsReader(m_previous); }

private:
    WorkbookFile::XlsReaderSetup m_previous;
};

// The BIFF record of the given type in an .xls file written by xlwt (its
// workbook stream lies whole after the header sector): its offset, or -1.
qsizetype Record(const QByteArray& xls, quint16 type)
{
    // Reads two bytes low byte first. The casts to quint8 keep bytes above 0x7F from turning
    // negative.
    const auto u16 = [&xls](qsizetype at) { return quint16(quint8(xls[at]) | quint8(xls[at + 1]) << 8); };
    // The walk has to start on a record boundary, so the bytes that open the first record are
    // searched from 512 on, past the header sector. If they are not found, the loop is skipped and
    // -1 returned.
    qsizetype at = xls.indexOf(QByteArray("\x09\x08", 2), 512);
    while (at >= 0 && at + 4 <= xls.size()) {
        if (u16(at) == type)
            return at;
        // A record is a 4-byte head, type then length, followed by as many bytes as the length
        // says: a length of 6 moves on by 10. The condition of the loop keeps the head within the
        // file.
        at += 4 + u16(at + 2);
    }
    return -1;
}

TEST_P(Hostile, DamagedXlsFilesAndFailingReadersRefuseTheLedgerAsUnreadable)
{
    WriteXlsx(Sheet({VatRow("FT 1 15/01/2010", T("1"))}), Path("vat.xlsx"));
    WriteXlsx(Sheet({Office("F1", "ALFA", "", "")}), Path("cf.xlsx"));
    QFile fixture(Fixture("ledger.xls"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray good = fixture.readAll();
    const qsizetype sst = Record(good, 0x00FC);
    // The edits below write at fixed distances from this offset, so a record that was not found
    // has to stop the test here.
    ASSERT_GT(sst, 0);
    QByteArray longString = good; // the first string claims 65535 two-byte characters
    // The head takes 4 bytes and the two counts of the string table 8, so the first string begins
    // at 12: two bytes of length, then a flag byte where 1 means two-byte characters.
    longString[sst + 12] = '\xFF';
    longString[sst + 13] = '\xFF';
    longString[sst + 14] = '\x01';
    QByteArray scrambled = good; // the strings' bytes overwritten
    // The new bytes depend on the position only, so each run produces the same damage.
    for (qsizetype i = sst + 12; i < sst + 60; ++i)
        scrambled[i] = char(0xA5 ^ i);
    QByteArray oversize = good; // the string record claims more than the stream holds
    // These two bytes are the record's length, raised to 65535.
    oversize[sst + 2] = '\xFF';
    oversize[sst + 3] = '\xFF';

    const QString unreadable = WorkbookFile::UnreadableReason;
    // Writes a small shell program that plays the reader and returns its path. It needs the
    // permission to be executed, and each case uses a name of its own so that the scripts stay
    // side by side.
    const auto script = [this](const char* name, const QByteArray& body) {
        const QString path = Path(name);
        Write(path, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    // The setter is used here to learn the current setup: an empty one goes in, the real one comes
    // out and is put back at once.
    const WorkbookFile::XlsReaderSetup real = WorkbookFile::SetXlsReader({});
    WorkbookFile::SetXlsReader(real);
    // An empty program name means the real reader. Time is in milliseconds and memory in bytes, so
    // a case can tighten one limit and keep the others, such as 500 ms for the reader that hangs.
    const auto reader = [&real](const QString& program, int timeoutMs = 10000, qint64 memory = 1LL << 30) {
        return WorkbookFile::XlsReaderSetup{program.isEmpty() ? real.program : program, timeoutMs, memory};
    };
    const struct
    {
        const char* what;
        QByteArray bytes;
        WorkbookFile::XlsReaderSetup setup;
        // Damage that the real reader can describe gets a reason of its own. A reader that fails,
        // is stopped or answers against the agreed form gets the one general reason, even if its
        // output was complete and only the exit code was 3.
        QString reason;
    } cases[] = {
        {"truncated", good.left(good.size() / 2), reader({}), QStringLiteral("è danneggiato (errore -8 del formato .xls)")},
        {"a string of 65535 characters", longString, reader({}), QStringLiteral("non contiene fogli di lavoro")},
        {"string bytes changed", scrambled, reader({}), QStringLiteral("non contiene fogli di lavoro")},
        {"an oversize record length", oversize, reader({}), QStringLiteral("è danneggiato (errore -5 del formato .xls)")},
        {"a reader that aborts", good, reader(script("abort.sh", "kill -ABRT $$")), unreadable},
        {"a reader that hangs", good, reader(script("hang.sh", "exec sleep 86400"), 500), unreadable},
        {"a reader over its memory", good, reader({}, 10000, 1 << 20), unreadable},
        {"a reader that fails", good, reader(script("fail.sh", "printf 'TorvikXls 1\\nEND 0\\n'; exit 3")), unreadable},
        {"garbage", good, reader(script("garbage.sh", "echo hello")), unreadable},
        {"a cell outside the window", good,
         reader(script("far.sh", "printf 'TorvikXls 1\\nC 2000000 0 T 1\\nx\\nEND 1\\n'")), unreadable},
        {"a count that does not match", good, reader(script("count.sh", "printf 'TorvikXls 1\\nC 1 1 T 1\\nx\\nEND 2\\n'")),
         unreadable},
        {"a length past the output", good, reader(script("length.sh", "printf 'TorvikXls 1\\nC 1 1 T 99\\nx\\nEND 1\\n'")),
         unreadable},
        {"cells out of order", good,
         reader(script("order.sh", "printf 'TorvikXls 1\\nC 1 2 T 1\\nx\\nC 1 1 T 1\\ny\\nEND 2\\n'")), unreadable},
        {"text that is not UTF-8", good, reader(script("utf8.sh", "printf 'TorvikXls 1\\nC 1 1 T 1\\n\\377\\nEND 1\\n'")),
         unreadable},
        {"something after the end", good, reader(script("after.sh", "printf 'TorvikXls 1\\nEND 0\\nEND 0\\n'")), unreadable},
        {"an unknown refusal", good, reader(script("kind.sh", "printf 'TorvikXls 1\\nE Q 1\\nEND 0\\n'")), unreadable},
    };
    for (const auto& c : cases) {
        const QString path = Path("ledger.xls");
        Write(path, c.bytes);
        // Lives for one turn of the loop, so the former setup is back before the next case
        // installs its own.
        ReaderSwap swap(c.setup);
        const cputime::Meter cpu;
        try {
            modImpFI::ReadFiles(DB(), ImpMode::ThreeBooks, {path, Path("vat.xlsx"), Path("cf.xlsx")});
            ADD_FAILURE() << c.what << ": read";
        } catch (const cImportRefusal& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Impossibile importare il file mastrino 'ledger.xls':\n%1").arg(c.reason))
                << c.what;
        }
        // The reading and the reader together. A reader that hangs is stopped
        // at its time limit: one waited for until it ends sleeps for a day,
        // so a limit that does not work shows as this test never ending.
        EXPECT_TRUE(cputime::Below(cpu.ThreadMs() + cpu.ChildrenMs(), 5000)) << c.what;
        EXPECT_EQ(Count(QStringLiteral("CIMPFI")), 0) << c.what;
    }
    EXPECT_EQ(Count(QStringLiteral("DFIN1")), 0);

    // The same reader reads the good file.
    Write(Path("ledger.xls"), good);
    // The swaps are over by now, so this goes through the reader set at the start. Row index 1 and
    // column index 13 are row 2 and column 14, the document text of the first line.
    EXPECT_EQ(WorkbookFile::ReadFirstSheet(Path("ledger.xls")).Value(1, 13), QVariant(QStringLiteral("FT 1 15/01/2010")));
}

TEST_P(Hostile, ReferencesOutsideTheWindowAreSkippedWithoutGrowingTheSheet)
{
    // Both distant cells stand in column XFD, far past the 19 columns the import takes. They must
    // be passed over without a refusal, and row 1048576 must not count as a row.
    const QByteArray sheet = SheetXml("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>G</t></is></c>"
                                      "<c r=\"C2\" t=\"inlineStr\"><is><t>75.1</t></is></c>"
                                      "<c r=\"N2\" t=\"inlineStr\"><is><t>FT 1 15/01/2010</t></is></c>"
                                      "<c r=\"O2\"><v>5</v></c><c r=\"XFD2\"><v>1</v></c></row>"
                                      "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");
    QFile f(Path("far.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Zip(Book(sheet)));
    // f stays in scope until the end of the test, so it is closed by hand to have all bytes
    // written before the file is read.
    f.close();
    const WorkbookSheet s = modImpFI::ReadSheet(modImpFI::RoleLedger, Path("far.xlsx"));
    EXPECT_EQ(s.RowCount(), 2);
    // Column O is the 15th and the last one kept. Making room for XFD would give 16,384.
    EXPECT_EQ(s.ColumnCount(), 15);
    const cImportLists lists = modImpFI::ReadSheets(DB(), ImpMode::LedgerOnly, s, nullptr, nullptr);
    ASSERT_EQ(lists.invoices.size(), 1u);
    EXPECT_EQ(lists.invoices[0].imp, acctest::C("5"));
}

// A sheet of count repeats of a row, deflated as it is made: the sheet itself
// is never held whole.
Part Repeated(const QString& name, const QByteArray& head, const QByteArray& unit, qint64 count, const QByteArray& tail)
{
    // The data stays empty, which is why packed, checksum and size must all be set at the end; Zip
    // would otherwise compute the last two from nothing.
    Part p(name, {});
    QByteArray packed;
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 size = 0;
    QByteArray chunk;
    // Takes the next piece of the sheet: adds it to checksum and size, then deflates it. The
    // output is drained as long as the buffer comes back full; space left over means that the
    // input is used up, or that the stream has ended when flush is Z_FINISH.
    const auto feed = [&](const QByteArray& in, int flush) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(in.constData()), uInt(in.size()));
        size += in.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        char out[1 << 16];
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            packed.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    // As many whole rows as fit in 1 MB, and at least one. A 26-byte row gives 40,329 rows a
    // piece, so ten million rows take 248 calls, the last one shortened by qMin.
    const qint64 perChunk = qMax<qint64>(1, (1 << 20) / unit.size());
    for (qint64 done = 0; done < count; done += perChunk)
        feed(unit.repeated(qsizetype(qMin(perChunk, count - done))), Z_NO_FLUSH);
    // Z_FINISH belongs to the last piece only, as it closes the stream.
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    p.packed = packed;
    p.crc = quint32(crc);
    p.declared = quint32(size);
    return p;
}

// Resident memory from /proc, in bytes: the present ("VmRSS") or the peak since the last reset ("VmHWM").
qint64 Resident(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The key is passed with its colon. After it come white space, the number and the unit kB, so
    // the first word is taken and multiplied by 1024. If the key is not there, the result is -1,
    // as it is for a file that does not open.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
// Freed memory goes back to the system first, so that the peak counts what is taken anew.
void ResetPeak()
{
    malloc_trim(0);
    // Writing 5 to this file makes the kernel set the peak back to the memory in use now.
    // Otherwise the peak of an earlier case would count for the next.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Hostile workbooks through the import's limits and through the reader's
// own: each is refused while it is read, within 10 s of CPU time and 256 MB, and the
// reason names the cap it passed.
TEST(ImportWorkbook, HostileWorkbooksAreRefusedAtTheirCapsInLittleTimeAndMemory)
{
    QTemporaryDir dir;
    const QByteArray open = "<worksheet><sheetData>", close = "</sheetData></worksheet>";
    const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    // Puts the given sheet in the place of the empty one of Book and adds further parts, such as
    // the shared texts, behind it.
    const auto book = [&](Part sheet, std::vector<Part> more = {}) {
        std::vector<Part> parts = Book({});
        parts[2] = std::move(sheet);
        parts.insert(parts.end(), more.begin(), more.end());
        return Zip(parts);
    };
    // Ten million one-cell rows, 250 MB inflated from well under 1 MB.
    const QByteArray bomb = book(Repeated(sheetPart, open, "<row><c><v>1</v></c></row>", 10000000, close));
    // Proves that the file itself is small, so a limit on the file's size would not stop it; only
    // counting while unpacking can.
    ASSERT_LT(bomb.size(), 1 << 20);
    // The same rows, few enough to pass the import's size cap, not its rows.
    const QByteArray manyRows = book(Repeated(sheetPart, open, "<row><c><v>1</v></c></row>", 200000, close));
    // A cell in column XFD on 2,000 rows: each row widens to 16,384 cells.
    QByteArray wide;
    // Both marks "%1" get the row number, in the row and in its cell. At 16,384 cells a row, 61
    // rows hold 999,424 and the 62nd passes the million, long before row 2,000.
    for (int r = 1; r <= 2000; ++r)
        wide += QByteArray("<row r=\"%1\"><c r=\"XFD%1\"><v>1</v></c></row>").replace("%1", QByteArray::number(r));
    const QByteArray wideBook = book(Part(sheetPart, open + wide + close));
    ASSERT_LT(wideBook.size(), 16 << 10);
    // Two million empty shared texts.
    const QByteArray texts = book(Part(sheetPart, open + close),
                                  {Repeated(QStringLiteral("xl/sharedStrings.xml"), "<sst>", "<si/>", 2000000, "</sst>")});
    // Two parts each under the import's part cap, together over its cap for a workbook.
    const QByteArray together =
        book(Repeated(sheetPart, open, "<!-- padding -->", 900000, close),
             {Repeated(QStringLiteral("xl/sharedStrings.xml"), "<sst>", "<!-- padding -->", 900000, "</sst>")});

    // Seventy thousand sheets, each the same empty one.
    std::vector<Part> sheetsParts = Book(SheetXml({}));
    // All entries point to the same relation, so the archive has a single sheet part and the load
    // lies in the list of sheets alone.
    sheetsParts[0].data = "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<sheets>" + QByteArray("<sheet name=\"S\" r:id=\"rId1\"/>").repeated(70000) + "</sheets></workbook>";
    const QByteArray sheets = Zip(sheetsParts);

    const QString import = QStringLiteral("import");
    const struct
    {
        const char* what;
        // A reference, so the large archives are not copied; they are named above and outlive the
        // table.
        const QByteArray& bytes;
        QString through; // the import's ledger, or the reader's defaults
        QString reason;
    } cases[] = {
        {"the bomb through the import", bomb, import,
         QStringLiteral("la parte xl/worksheets/sheet1.xml supera la dimensione massima di 16 MB")},
        {"the bomb through the defaults", bomb, {},
         QStringLiteral("la parte xl/worksheets/sheet1.xml supera la dimensione massima di 32 MB")},
        {"rows past the import's", manyRows, import, QStringLiteral("il foglio S supera il limite di 65000 righe")},
        {"column XFD on 2,000 rows", wideBook, {}, QStringLiteral("supera il limite di 1000000 celle (nel foglio S)")},
        {"shared texts past the cells", texts, import,
         QStringLiteral("la parte xl/sharedStrings.xml supera il limite di 1300000 testi")},
        {"parts together past the workbook's", together, import,
         QStringLiteral("le parti lette superano insieme la dimensione massima di 24 MB")},
        {"sheets past the reader's", sheets, {}, QStringLiteral("la parte xl/workbook.xml supera il limite di 65536 fogli")},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Comes after the file is written, so that the writing does not count towards the peak.
        // The present use is then taken as the base.
        ResetPeak();
        const qint64 before = Resident("VmRSS:");
        const cputime::Meter cpu;
        QString reason;
        try {
            // The two ways have different limits and different exceptions: the same bomb is
            // stopped at 16 MB by the import and at 32 MB by the reader's defaults.
            if (c.through == import)
                modImpFI::ReadSheet(modImpFI::RoleLedger, path);
            else
                WorkbookReader::Read(path);
            ADD_FAILURE() << c.what << ": read";
        } catch (const cImportRefusal& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Impossibile importare il file mastrino 'hostile.xlsx':\n") + c.reason)
                << c.what;
        } catch (const WorkbookRefusal& e) {
            EXPECT_EQ(e.Reason(), c.reason) << c.what;
            EXPECT_EQ(e.Description(),
                      QStringLiteral("Il file hostile.xlsx non è una cartella di lavoro valida: ") + c.reason);
        }
        // The time of this thread is enough here, since .xlsx files are read within the process
        // and no reader program is started.
        EXPECT_TRUE(cputime::Below(cpu.ThreadMs(), 10000)) << c.what;
        const qint64 peak = Resident("VmHWM:");
        // Resident gives -1 where /proc cannot be read; the memory is then not judged, while
        // reason and time still are.
        if (before > 0 && peak > 0) {
            EXPECT_LT(peak - before, 256LL << 20) << c.what;
        }
    }
}


// An .xls reader's cells are held to the same caps as the .xlsx reader's.
TEST(ImportWorkbook, XlsCellsPastTheCapsAreRefusedByName)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("wide.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One cell in the last column on each of 100 rows: 1,638,400 cells held.
    f.write("#!/bin/sh\nprintf 'TorvikXls 1\\nN 1\\nW\\n'\ni=0\nwhile [ $i -lt 100 ]; do printf 'C %d 16383 T 1\\nx\\n' $i; "
            "i=$((i+1)); done\nprintf 'END 100\\n'\n");
    f.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Installed for the rest of the test, so both readings below use the script.
    ReaderSwap swap({script, 10000, 1LL << 30});
    // The script prints the same cells whatever file it is handed. A real .xls is named so that
    // the reading takes the way through the reader program.
    const QString xls = QStringLiteral(TORVIK_IMPFI_FIXTURES "/ledger.xls");
    try {
        WorkbookFile::ReadFirstSheet(xls);
        ADD_FAILURE() << "read";
    } catch (const WorkbookRefusal& e) {
        EXPECT_EQ(e.Reason(), QStringLiteral("supera il limite di 1000000 celle (nel foglio W)"));
    }
    WorkbookLimits fewRows;
    // With 50 rows allowed, the 51st is refused while the cells held are 51 times 16,384, or
    // 835,584, still under the million. The row limit therefore speaks before the cell limit.
    fewRows.maxRows = 50;
    try {
        WorkbookFile::ReadFirstSheet(xls, fewRows);
        ADD_FAILURE() << "read";
    } catch (const WorkbookRefusal& e) {
        EXPECT_EQ(e.Reason(), QStringLiteral("il foglio W supera il limite di 50 righe"));
    }
}

// The last row and column of the import's window are read.
TEST(ImportWorkbook, TheLastRowAndColumnOfTheWindowAreRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.xlsx"));
    std::vector<Part> parts = Book({});
    // Row 65000 with its 19 columns, each cell in the window.
    QByteArray row = "<row r=\"65000\">";
    // Columns A to S are the 19 of the window; S is index 18 in the last check.
    for (const char* col : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"})
        row += QByteArray("<c r=\"") + col + "65000\"><v>1</v></c>";
    parts[2] = Part(QStringLiteral("xl/worksheets/sheet1.xml"), SheetXml(row + "</row>"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Zip(parts));
    f.close();
    const WorkbookSheet s = modImpFI::ReadSheet(modImpFI::RoleLedger, path);
    // The file contains one row only, yet the count is 65000: it follows the row's number and not
    // how many rows are present.
    EXPECT_EQ(s.RowCount(), 65000);
    EXPECT_EQ(s.ColumnCount(), 19);
    EXPECT_EQ(s.Value(64999, 18), QVariant(1.0));
}

TEST(ImportWorkbook, OnlyTheFirstWorksheetIsReadAndDate1904IsHonoured)
{
    QTemporaryDir dir;
    // The first entry in the workbook is a chart sheet, so the first worksheet is "Dati", the
    // second entry. The sheet after it is broken XML and would raise an error if it were read at
    // all.
    std::vector<Part> parts = {
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<workbookPr date1904=\"1\"/><sheets><sheet name=\"Grafico\" sheetId=\"1\" r:id=\"rId1\"/>"
         "<sheet name=\"Dati\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"Altro\" sheetId=\"3\" r:id=\"rId3\"/>"
         "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet\" "
         "Target=\"chartsheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId3\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet2.xml\"/></Relationships>"},
        {QStringLiteral("xl/styles.xml"),
         "<styleSheet><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), SheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c></row>")},
        {QStringLiteral("xl/worksheets/sheet2.xml"), "<bad"},
    };
    const QString path = dir.filePath(QStringLiteral("b.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Zip(parts));
    f.close();
    const WorkbookSheet s = WorkbookFile::ReadFirstSheet(path);
    EXPECT_EQ(s.name, QStringLiteral("Dati"));
    // The cell holds 0 with style 1, whose number format 14 is a date. Under date1904 the days are
    // counted from 1 January 1904, so 0 is that very day.
    EXPECT_EQ(s.Value(0, 0), QVariant(QDate(1904, 1, 1)));
}

} // namespace
