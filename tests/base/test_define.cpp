/*
 * Exercises the code-table editors that cBase opens as modal frmTableCustomize windows, from their
 * titles and columns to the rows they save. A modal handler takes the user's place: it receives
 * the open editor, types and clicks in it, and the test then inspects the database and the
 * recorded message boxes. Access depends on a session whose list of rights a test can change
 * between openings. Rows come partly from the shipped seeds and partly from SetUp.
 */
#include "BaseFixture.h"
#include "TorvikError.h"
#include "cUserSession.h"
#include "../ui/servicesFixture.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

using services_test::Click;
using services_test::Edit;
using services_test::GridRows;
using services_test::TypeAndEnter;

namespace {

// A logged-in user holding the rights listed.
class RightsSession : public cUserSession
{
public:
    // CheckAuth looks codes up here at each call, so a change takes effect on the next check; an
    // empty list grants nothing.
    QStringList rights;
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("tecnico"); }
    bool IsAdmin() const override { return false; }
    bool CheckAuth(const QString& code) const override { return rights.contains(code); }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

class CodeTables : public BaseTest
{
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        if (HasFatalFailure())
            return;
        app->SetUsMa(nullptr, &session);
        // Adds rows to tables whose editor is checked against its contents, since an empty grid
        // would prove little. Two batches of A1 and one of B2 make the item filter visible: an
        // editor for A1 must show two rows, not three.
        Run({"INSERT INTO MOPER (OPERID, STEXT, CSTH) VALUES ('TAG', 'Taglio', 2.5)",
             "INSERT INTO MPROP (STEXT) VALUES ('Colore')",
             "INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES ('22', 22, 'Ordinaria')",
             "INSERT INTO CPAYM (STEXT) VALUES ('Rimessa diretta')",
             "INSERT INTO CTRAD (STEXT) VALUES ('Vettore')",
             "INSERT INTO CPACK (STEXT) VALUES ('Scatole')",
             "INSERT INTO MMAT4 (MATID, LOTID, LTEXT) VALUES ('A1', 'L1', 'primo'), ('A1', 'L2', 'secondo'), "
             "('B2', 'L9', 'altro')"});
    }

    // The column list of the open editor: name, header and the flags
    // (E editable, S shown, K key, R required).
    static QStringList Columns(const frmTableCustomize& frm)
    {
        QStringList cols;
        for (int i = 0; i <= frm.Cols.Count(); ++i) {
            // The four places are fixed, with a dash for a flag that is off. OPERID:Cod.:ESKR is
            // an editable, shown and required key, while MATID:Mat:--K- is a hidden key that
            // cannot be edited.
            QString flags;
            flags += frm.Cols.Editable(i) ? u'E' : u'-';
            flags += frm.Cols.Visible(i) ? u'S' : u'-';
            flags += frm.Cols.KeyField(i) ? u'K' : u'-';
            flags += frm.Cols.KeyRequired(i) ? u'R' : u'-';
            cols << frm.Cols.FieldName(i) + u':' + frm.Cols.Label(i) + u':' + flags;
        }
        return cols;
    }
    // The first cell of each grid row.
    static QStringList Keys(const frmTableCustomize& frm)
    {
        QStringList keys;
        // Grid rows and cells count from 1.
        for (int r = 1; r <= frm.grdTable->Rows(); ++r)
            keys << frm.grdTable->CellText(r, 1);
        // Sorted here and in DbKeys, so the two lists compare equal whatever order the grid and
        // the query use. Repeated values are kept, so the number of rows is compared as well.
        keys.sort();
        return keys;
    }
    QStringList DbKeys(const QString& sql)
    {
        QStringList keys;
        for (RecordsetPtr rs = DB().GetRS(sql); !rs->Eof(); rs->MoveNext())
            keys << modDBMain::NullToStr(rs->Value(0));
        keys.sort();
        return keys;
    }

    // Opens one editor and hands it to look; the editor is then cancelled.
    void Open(const std::function<void()>& open, const std::function<void(frmTableCustomize&)>& look)
    {
        // The handler runs while open() is showing the editor. Cancel is clicked after look
        // returns, so whatever look did in the grid is not saved and the editor closes.
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
            look(frm);
            Click(frm.cmdCancel);
        });
        open();
        // Catches an open call that shows no editor, in which case look and all its expectations
        // would have been silently skipped.
        ASSERT_EQ(modModal::ShownCount("frmTableCustomize"), 1);
        // Clears the handler state so that the next Open in the same test again counts from zero.
        modModal::ClearHandlers();
    }

    RightsSession session;
};

TORVIK_ON_BOTH_BACKENDS(CodeTables);

TEST_P(CodeTables, EachMemberOpensItsTableWithItsTitleColumnsAndFilter)
{
    struct Case
    {
        const char* member;
        // The object is passed in as a parameter, so these entries don't capture the fixture.
        std::function<void(cBase&)> open;
        const char* title;
        QStringList columns;
        const char* rows; // the statement giving the key cells the grid must show
    };
    const Case cases[] = {
        {"DefineMatCategory", [](cBase& b) { b.DefineMatCategory(true); }, "Definizione Categorie Materiali",
         {"CATGID:N°:-SK-", "STEXT:Desc. Breve:ES--", "MTEXT:Desc. Lunga:ES--"}, "SELECT CATGID FROM MCATG"},
        {"DefineOper", [](cBase& b) { b.DefineOper(true); }, "Definizione lavorazioni",
         {"OPERID:Cod.:ESKR", "STEXT:Desc. media:ES-R", "LTEXT:Desc. lunga:ES--"}, "SELECT OPERID FROM MOPER"},
        {"DefineCDL", [](cBase& b) { b.DefineCDL(true); }, "Definizione centri di lavoro",
         {"CDLID:Cod.:ESKR", "STEXT:Desc. media:ES-R", "LTEXT:Desc. lunga:ES--"}, "SELECT CDLID FROM MCLAV"},
        {"DefineStoreWH", [](cBase& b) { b.DefineStoreWH(true); }, "Definizione Magazzini",
         {"STOID:N°:-SK-", "STEXT:Desc. Breve:ES--", "LTEXT:Desc. Lunga:ES--"}, "SELECT STOID FROM MSTOR"},
        {"DefineMatLot", [](cBase& b) { b.DefineMatLot(QStringLiteral("A1"), true); },
         "Definizione Lotti per materiale A1",
         {"MATID:Mat:--K-", "LOTID:Lotto:ESKR", "LTEXT:Desc. Lunga:ES--"},
         "SELECT MATID FROM MMAT4 WHERE MATID = 'A1'"},
        {"DefineMatProperty", [](cBase& b) { b.DefineMatProperty(true); }, "Definizione Proprietà materiali",
         {"PROPID:N°:-SK-", "STEXT:Desc. Breve:ES--", "LTEXT:Desc. Lunga:ES--"}, "SELECT PROPID FROM MPROP"},
        {"DefineMatJob", [](cBase& b) { b.DefineMatJob(true); }, "Definizione Lavorazioni materiali",
         {"OPERID:N°:ESKR", "STEXT:Desc. Breve:ES--", "LTEXT:Desc. Lunga:ES--"}, "SELECT OPERID FROM MOPER"},
        {"DefineGrpIVA", [](cBase& b) { b.DefineGrpIVA(true); }, "Definizione Codici IVA",
         {"IVAID:Cod.:ESKR", "IVAVL:Val.:ES-R", "STEXT:Desc. Breve:ES--", "LTEXT:Desc. Lunga:ES--"},
         "SELECT IVAID FROM MCIVA"},
        {"DefinePayment", [](cBase& b) { b.DefinePayment(true); }, "Definizione condizioni di pagamento",
         {"PAYID:Cod.:E-K-", "STEXT:Desc. Breve:ES-R", "MTEXT:Desc. media:ES--"}, "SELECT PAYID FROM CPAYM"},
        {"DefineCustomize", [](cBase& b) { b.DefineCustomize(true); }, "Definizione impostazioni base",
         {"PARAM:Nome parametro:ESKR", "FLAG:Attivo:ES--", "VALS:Valore stringa Parametro:ES--"},
         "SELECT PARAM FROM BSOC2"},
        {"DefineTRReason", [](cBase& b) { b.DefineTRReason(true); }, "Definizione causali di consegna",
         {"TYDID:Cod.:E-K-", "STEXT:Desc. Breve:ES-R", "MTEXT:Desc. media:ES--"}, "SELECT TYDID FROM CDLTP"},
        {"DefineTRType", [](cBase& b) { b.DefineTRType(true); }, "Definizione mezzi di trasporto",
         {"TRAID:Cod.:E-K-", "STEXT:Desc. Breve:ES-R", "MTEXT:Desc. media:ES--"}, "SELECT TRAID FROM CTRAD"},
        {"DefinePack", [](cBase& b) { b.DefinePack(true); }, "Definizione Aspetto delle merci",
         {"PAKID:Cod.:E-K-", "STEXT:Desc. Breve:ES-R", "MTEXT:Desc. media:ES--"}, "SELECT PAKID FROM CPACK"},
        {"DefineUnit", [](cBase& b) { b.DefineUnit(true); }, "Definizione Unità di Misura",
         {"UDMID:U.M.:ESKR", "ISOUM:ISO:ES--", "UMTYP:Tipo:ES-R", "STEXT:Desc. Breve:ES--", "LTEXT:Desc. Lunga:ES--"},
         "SELECT UDMID FROM BUDM1"},
        {"DefineMovMat", [](cBase& b) { b.DefineMovMat(true); }, "Definizione Causali movimento",
         {"MOVID:C.Mov.:ESKR", "MSIGN:Segno:ES--", "MANMV:Tipo:---R", "STEXT:Desc. Breve:ES--",
          "MTEXT:Desc. Lunga:ES--"},
         "SELECT MOVID FROM BMOVM WHERE MANMV = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The base object is used directly here; opening through the menu codes is the subject of
        // the next test.
        Open([&] { c.open(*base); }, [&](frmTableCustomize& frm) {
            EXPECT_EQ(frm.windowTitle(), QStringLiteral("Gestione valori di base"));
            EXPECT_EQ(frm.lblTitle->text(), QString::fromUtf8(c.title));
            EXPECT_EQ(Columns(frm), c.columns);
            // The expected keys come from the live table and not from a fixed list, so new seed
            // rows don't break the test. For the batches the first cell is the hidden MATID,
            // giving A1 twice.
            const QStringList want = DbKeys(QString::fromLatin1(c.rows));
            // Two empty lists would also be equal, so the statement must return something.
            EXPECT_FALSE(want.isEmpty());
            EXPECT_EQ(Keys(frm), want);
            EXPECT_TRUE(frm.cmdOk->isVisible());
            EXPECT_TRUE(frm.cmdAdd->isVisible());
            // The batches of an item are never deleted here.
            EXPECT_EQ(frm.cmdDel->isVisible(), QLatin1String(c.member) != QLatin1String("DefineMatLot"));
        });
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(CodeTables, TheMenuCodesOpenTheirEditorForEditing)
{
    // DefineOper, DefineCDL and DefineMatLot have no code in this list. Operations are reached
    // through dfMOPR, which opens the DefineMatJob editor and not that of DefineOper, although
    // both show MOPER.
    const std::pair<const char*, const char*> codes[] = {
        {"dfCATG", "Definizione Categorie Materiali"}, {"dfSTOR", "Definizione Magazzini"},
        {"dfMPRP", "Definizione Proprietà materiali"}, {"dfMOPR", "Definizione Lavorazioni materiali"},
        {"dfCIVA", "Definizione Codici IVA"},          {"dfTPAY", "Definizione condizioni di pagamento"},
        {"customizing", "Definizione impostazioni base"}, {"dfTRSN", "Definizione causali di consegna"},
        {"dfTRTP", "Definizione mezzi di trasporto"},  {"dfPACK", "Definizione Aspetto delle merci"},
        {"dfUDM1", "Definizione Unità di Misura"},     {"dfTMOV", "Definizione Causali movimento"},
    };
    for (const auto& [code, title] : codes) {
        SCOPED_TRACE(code);
        Open([&] { app->RunFCode(QLatin1String(code)); }, [&](frmTableCustomize& frm) {
            EXPECT_EQ(frm.lblTitle->text(), QString::fromUtf8(title));
            // A menu code carries no argument for edit mode, so this checks that editing is
            // switched on by itself.
            EXPECT_TRUE(frm.AllowEdit);
        });
    }
}

TEST_P(CodeTables, TheCostColumnNeedsTheCostRightAndIsKeptWithoutIt)
{
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        // The right is set before the editor opens, and each pass opens a fresh editor so that its
        // columns reflect the new rights.
        session.rights = right ? QStringList{QStringLiteral("ICST0")} : QStringList{};
        for (int which = 0; which < 2; ++which) {
            Open([&] { which == 0 ? base->DefineOper(true) : base->DefineCDL(true); }, [&](frmTableCustomize& frm) {
                const QStringList cols = Columns(frm);
                // Three columns are common to both editors; the right adds CSTH as the fourth and
                // last.
                EXPECT_EQ(cols.size(), right ? 4 : 3);
                if (right) {
                    EXPECT_EQ(cols.last(), which == 0 ? QStringLiteral("CSTH:Mol./Div. di costo:ES--")
                                                      : QStringLiteral("CSTH:costo orario:ES--"));
                }
            });
        }
    }
    // A change saved without the right leaves the stored cost alone.
    session.rights.clear();
    // Open would cancel the editor, so this part installs its own handler that saves with OK.
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        // Column 2 is STEXT, as OPERID takes column 1.
        Edit(frm, 1, 2, QStringLiteral("Taglio laser"));
        Click(frm.cmdOk);
    });
    base->DefineOper(true);
    // Neither read has a filter, so both depend on TAG being the row that is found.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("MOPER"), QStringLiteral("STEXT")).toString(), QStringLiteral("Taglio laser"));
    // The cost has no column in this editor, so a save that rewrote the whole row could lose it.
    // The value must still be the 2.5 from SetUp, compared as a Rate and not as text.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("MOPER"), QStringLiteral("CSTH")).value<Rate>(), *Rate::Parse(QStringLiteral("2.5")));
}

TEST_P(CodeTables, WithoutEditingTheRowsAreOnlyShown)
{
    Open([&] { base->DefineGrpIVA(false); }, [&](frmTableCustomize& frm) {
        EXPECT_FALSE(frm.AllowEdit);
        EXPECT_FALSE(frm.cmdOk->isVisible());
        EXPECT_FALSE(frm.cmdAdd->isVisible());
        EXPECT_FALSE(frm.cmdDel->isVisible());
        // Column 3 holds STEXT, which can be edited in edit mode, so the refusal is due to the
        // false argument and not to the column. The same goes for LTEXT in the batch editor below.
        EXPECT_FALSE(frm.BeginEdit(1, 3));
        EXPECT_EQ(frm.cmdCancel->text(), QStringLiteral("Annulla"));
    });
    Open([&] { base->DefineMatLot(QStringLiteral("A1"), false); }, [&](frmTableCustomize& frm) {
        EXPECT_FALSE(frm.cmdAdd->isVisible());
        EXPECT_FALSE(frm.BeginEdit(1, 3));
    });
}

TEST_P(CodeTables, ANewBatchTakesTheItemAndNeedsItsCode)
{
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        Click(frm.cmdAdd); // the editor opens on the batch code
        // Only the batch code is typed. MATID is a hidden column, so the item has to come from the
        // argument given to DefineMatLot.
        TypeAndEnter(frm, QStringLiteral("L3"));
        Click(frm.cmdOk);
    });
    base->DefineMatLot(QStringLiteral("A1"), true);
    EXPECT_EQ(Count(QStringLiteral("MMAT4"), QStringLiteral("MATID = 'A1' AND LOTID = 'L3'")), 1);
    // Three batches come from SetUp and one from the editor, so no other row was added or lost.
    EXPECT_EQ(Count(QStringLiteral("MMAT4")), 4);
}

TEST_P(CodeTables, AReasonAddedInTheEditorIsManualWithSignOne)
{
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        Click(frm.cmdAdd);
        // Only the code is typed. The kind, MANMV, is neither shown nor editable here, and the
        // sign is left alone, so both values of 1 must be filled in for the new row. The editor
        // lists only rows with MANMV 1, so another value would hide the reason from it.
        TypeAndEnter(frm, QStringLiteral("RESO"));
        Click(frm.cmdOk);
    });
    base->DefineMovMat(true);
    EXPECT_EQ(Count(QStringLiteral("BMOVM"), QStringLiteral("MOVID = 'RESO' AND MANMV = 1 AND MSIGN = 1")), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The rate was a key column over a table keyed by the code alone: a changed
// rate was refused as a changed key, and a second rate could not be stored.
TEST_P(CodeTables, AVatRateIsChangedInPlaceAndACodeHasOneRow)
{
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        // Column 2 is the rate of the row for code 22, the one VAT code that SetUp stores.
        Edit(frm, 1, 2, QStringLiteral("21"));
        Click(frm.cmdAdd);
        TypeAndEnter(frm, QStringLiteral("22"));
        EXPECT_TRUE(frm.IsEditing()); // refused: the code is already there
        frm.CancelEdit();
        // Cancelling the edit leaves the new row in the grid, so it is deleted before saving; only
        // the changed rate then remains to be written.
        frm.cmdDel_Click();
        Click(frm.cmdOk);
    });
    base->DefineGrpIVA(true);
    // The one box is the refusal of the repeated code; deleting the new row and saving add none.
    ASSERT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Attenzione: valori ripetuti non ammessi."));
    EXPECT_EQ(Count(QStringLiteral("MCIVA")), 1);
    EXPECT_EQ(base->GetCIVAPerc(QStringLiteral("22")), *Rate::Parse(QStringLiteral("21")));
}

// A VAT rate of -1 was stored, and "abc" ended the editor with "Errore 13
// (Tipo non corrispondente ...)", the rows typed lost. The save keeps a rate
// within 0-100 whatever put it into the grid: the refusal is said, nothing is
// written and the editor comes back with its rows; a stored rate with
// decimals, left alone, is written back as it was read.
TEST_P(CodeTables, AVatRateIsSavedOnlyWithinZeroToAHundred)
{
    // The %1 is replaced by the rate as it was typed, so the message is checked together with the
    // offending value.
    const char* const bounds = "Il valore '%1' non è valido per il campo 'Val.': indicare un numero compreso tra 0 e 100.";
    struct Case
    {
        const char* rate; // put into the grid as another writer than its editor would; "" left alone
        const char* refusal;
        const char* stored; // the rates of 22 and 10 after the save
    };
    // A comma is the decimal sign and a dot groups thousands, so 1.000 means one thousand and is
    // refused, while 4,5 is accepted. Both limits are valid: 0 and 100 are stored, 100,01 and -1
    // are not.
    const Case cases[] = {
        {"-1", bounds, "22|10,5"},
        {"100,01", bounds, "22|10,5"},
        {"1.000", bounds, "22|10,5"},
        {"abc", "Il valore '%1' non è un numero valido per il campo 'Val.'.", "22|10,5"},
        {"0", "", "0|10,5"},
        {"100", "", "100|10,5"},
        {"4,5", "", "4,5|10,5"},
        {"", "", "22|10,5"},
    };
    // A second code with a decimal rate shows whether saving disturbs a rate that nobody changed:
    // 10.5 must still read 10,5 at the end.
    Run({"INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES ('10', 10.5, 'Ridotta')"});
    // Reads the rates of 22 and 10, in that order, as text joined by a bar, such as 22|10,5.
    const auto rates = [this] {
        QStringList r;
        for (const char* code : {"22", "10"})
            r << modDBMain::NullToStr(DB().GetFieldVal(QStringLiteral("MCIVA"), QStringLiteral("IVAVL"),
                                                        QStringLiteral("IVAID = ?"), QString(), {QLatin1String(code)}));
        return r.join(u'|');
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        boxes.Clear();
        // An accepted case leaves its rate and the new description behind, so both rows are put
        // back before each case; otherwise the count of Ridotta 10 at the end would also find an
        // earlier save.
        Run({"UPDATE MCIVA SET IVAVL = 22, STEXT = 'Ordinaria' WHERE IVAID = '22'",
             "UPDATE MCIVA SET IVAVL = 10.5, STEXT = 'Ridotta' WHERE IVAID = '10'"});
        int shown = 0;
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
            ++shown;
            // The order of the two rows is not assumed: code 22 is in row 1 or row 2.
            const int r22 = frm.grdTable->CellText(1, 1) == QStringLiteral("22") ? 1 : 2;
            // The handler runs again when a refused save brings the editor back. This second visit
            // must cancel, or the same refusal would repeat without end.
            if (shown == 2) {
                // Back with the rows as they were left, on the refused cell.
                EXPECT_EQ(frm.grdTable->CellText(r22, 2), QLatin1String(c.rate));
                // currentRow and currentColumn count from 0 while CellText counts from 1, so cell
                // (r22, 2) is row r22 - 1 and column 1.
                EXPECT_EQ(frm.grdTable->currentRow(), r22 - 1);
                EXPECT_EQ(frm.grdTable->currentColumn(), 1);
                // The row is still marked as changed, so a later save would try it again.
                EXPECT_EQ(frm.RowState(r22), QStringLiteral("U"));
                Click(frm.cmdCancel);
                return;
            }
            if (*c.rate) {
                // Writing the cell directly goes around the checks of the cell editor, so the
                // check made on saving has to catch the value. The state is set to U by hand, as
                // an update made through the editor would leave it.
                frm.grdTable->SetCellText(r22, 2, QLatin1String(c.rate));
                frm.grdTable->SetCellText(r22, frm.ColState, QStringLiteral("U"));
            }
            // The rows are 1 and 2, so 3 - r22 is the other one: 2 when r22 is 1, and 1 when it is
            // 2. Changing its description gives each case a valid change to save beside the rate.
            Edit(frm, 3 - r22, 3, QStringLiteral("Ridotta 10"));
            Click(frm.cmdOk);
        });
        base->DefineGrpIVA(true);
        // A refusal is reported exactly once, and an accepted rate shows no box at all.
        EXPECT_EQ(boxes.Prompts(), *c.refusal ? QStringList{QString::fromUtf8(c.refusal).arg(QLatin1String(c.rate))}
                                              : QStringList{});
        // A refused save shows the editor a second time, an accepted one closes it at once.
        EXPECT_EQ(shown, *c.refusal ? 2 : 1);
        EXPECT_EQ(rates(), QLatin1String(c.stored));
        // The valid change to the other row is held back too when the rate is refused, so the save
        // is all or nothing.
        EXPECT_EQ(Count(QStringLiteral("MCIVA"), QStringLiteral("STEXT = 'Ridotta 10'")), *c.refusal ? 0 : 1);
    }
}

// An operation or parameter added without a code was stored with an empty
// key, and the next one failed on it.
TEST_P(CodeTables, ANewOperationOrParameterNeedsItsCode)
{
    struct Case { const char* name; std::function<void()> open; const char* table; const char* where; };
    const Case cases[] = {
        {"DefineMatJob", [&] { base->DefineMatJob(true); }, "MOPER", "OPERID = 'FRE'"},
        {"DefineCustomize", [&] { base->DefineCustomize(true); }, "BSOC2", "PARAM = 'FRE'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        // Both tables may already hold rows, so the result is measured against this count.
        const int before = Count(QLatin1String(c.table));
        // The answer is queued before the editor opens, because the box appears in the middle of
        // the handler, while the empty code is being entered.
        boxes.Queue(modMessage::Cancel); // the required code: cancel the new row
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
            const int rows = frm.grdTable->Rows();
            Click(frm.cmdAdd);
            TypeAndEnter(frm, QString());
            // Cancelling removes the new row from the grid, so the row count is back where it was.
            EXPECT_EQ(frm.grdTable->Rows(), rows);
            Click(frm.cmdAdd);
            TypeAndEnter(frm, QStringLiteral("FRE"));
            Click(frm.cmdOk);
        });
        c.open();
        // Only the empty code raises a box; the second row, with code FRE, is added and saved
        // without one.
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QStringLiteral("Attenzione: il campo è obbligatorio.")));
        // One row more, not two: the row without a code left nothing in the table.
        EXPECT_EQ(Count(QLatin1String(c.table)), before + 1);
        EXPECT_EQ(Count(QLatin1String(c.table), QLatin1String(c.where)), 1);
        // Dropped at the end of each pass, so the next editor starts without handler state from
        // this one.
        modModal::ClearHandlers();
    }
}

TEST_P(CodeTables, TheSignOfAMovementReason)
{
    // Zero stands for no sign, for an empty code as well as for one that is not in the table.
    EXPECT_EQ(base->GetTMovSign(QString()), 0);
    EXPECT_EQ(base->GetTMovSign(QStringLiteral("XXXX")), 0);
    EXPECT_EQ(base->GetTMovSign(QStringLiteral("EM")), 1);
    EXPECT_EQ(base->GetTMovSign(QStringLiteral("um")), -1); // codes compare without case
    // The quotes are taken as part of the code and not as SQL, so no row matches. Joined into the
    // statement as they stand, they would make the condition true for every row.
    EXPECT_EQ(base->GetTMovSign(QStringLiteral("EM' OR '1'='1")), 0);
    // Without a connection the empty code still answers, without a query.
    app->SetDB(nullptr);
    // The empty code has to be answered before the connection is touched. Any other code needs the
    // table, so the next call must throw and not return 0, which would look like an unknown code.
    EXPECT_EQ(base->GetTMovSign(QString()), 0);
    EXPECT_THROW(base->GetTMovSign(QStringLiteral("EM")), TorvikError);
}

} // namespace
