/*
 * Checks how calls into cMaterials travel from a function code or a direct call to the hook that
 * does the work, and what the user sees when the right or the hook is missing. The hook recorders
 * append text to one shared list, calls, while boxes holds the messages shown, so a test usually
 * clears both before the step it judges. A second fixture adds price-list rows and drives the
 * modal table editor. Its scoped handlers play the user and have to exist before the call that
 * opens the editor, because that call returns only after the editor has closed.
 */
#include "ItemsFixture.h"
#include "TorvikError.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "servicesFixture.h"
#include "services/windows/frmTableCustomize.h"

#include <QLabel>
#include <QPushButton>

using namespace items_test;
using services_test::Click;

namespace {

// The two literals join with no space after "richiesta.", and the whole text is compared, so the
// wording has to match to the character.
const QString Refusal = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                       "Contattare l'amministratore di sistema");
const QString NotAvailable = QStringLiteral("Funzione non disponibile in questa installazione.");

// The hooks stay as the base fixture leaves them until a test calls FillHooks.
// AnEntryWhoseAreaIsMissingSaysSo relies on that.
class EntryPoints : public ItemsTest
{
protected:
    // Every hook records its call as "name(arguments)".
    void FillHooks()
    {
        // Taken by reference so that the assignments reach the hooks mat itself uses. The lambdas
        // capture this fixture, so they are valid only as long as it lives.
        cMaterials::Hooks& h = mat->hooks();
        h.ShowMovementList = [this](qint32 m) { calls << QStringLiteral("list(%1)").arg(m); };
        h.NewMovementDoc = [this](qint32 k) { calls << QStringLiteral("newdoc(%1)").arg(k); };
        h.OpenMovementDoc = [this](qint32 id) { calls << QStringLiteral("open(%1)").arg(id); };
        h.PrintMovementDoc = [this](qint32 id) { calls << QStringLiteral("print(%1)").arg(id); };
        // The flag is written as a number, so ("AB", "DL", true) becomes "bill(AB,DL,1)".
        h.ShowBill = [this](const QString& m, const QString& t, bool e) {
            calls << QStringLiteral("bill(%1,%2,%3)").arg(m, t).arg(e);
        };
        // Returns the item code with "!" added, so a test can tell the hook's answer from an echo
        // of the argument: "AB" must come back as "AB!".
        h.NewBill = [this](const QString& t, const QString& m) {
            calls << QStringLiteral("newbill(%1,%2)").arg(t, m);
            return m + QStringLiteral("!");
        };
        h.BillList = [this](const QString& t, qint32 mode, const QString& caption) {
            calls << QStringLiteral("bills(%1,%2,%3)").arg(t).arg(mode).arg(caption);
        };
        h.ShowCycle = [this](const QString& m, const QString& t, bool e) {
            calls << QStringLiteral("cycle(%1,%2,%3)").arg(m, t).arg(e);
        };
        h.NewCycle = [this](const QString& t, const QString& m) {
            calls << QStringLiteral("newcycle(%1,%2)").arg(t, m);
            return m;
        };
        h.CycleList = [this] { calls << QStringLiteral("cycles()"); };
    }
    // Replaces the whole set of rights instead of adding to it, and turns the session's all flag
    // off so that the set alone decides. Nothing granted by an earlier call carries over.
    void Grant(QSet<QString> rights)
    {
        session.all = false;
        session.rights = std::move(rights);
    }

    // Recorded calls in the order they were made. It is compared as a whole list, so an extra,
    // missing or reordered call fails the test.
    QStringList calls;
};

TORVIK_ON_BOTH_BACKENDS(EntryPoints);

TEST_P(EntryPoints, TheFunctionCodesReachTheirAreasWithTheirArguments)
{
    FillHooks();
    // Several codes share one hook and differ only in the arguments. "InvNew", "MovNew" and
    // "TrfNew" give the document kinds 0, 1 and 2, while "exDisba" goes to the same list as
    // "DBasAdm" but with mode 1 and a caption, where "DBasAdm" leaves the caption empty.
    const struct
    {
        const char* code;
        const char* call;
    } cases[] = {
        {"InvNew", "newdoc(0)"},      {"MovNew", "newdoc(1)"},   {"TrfNew", "newdoc(2)"},
        {"MovLst", "list(0)"},        {"MovDet", "list(1)"},     {"DBasAdm", "bills(DB,0,)"},
        {"DBasCL", "bills(DL,0,)"},   {"CICLI", "cycles()"},
        {"exDisba", "bills(DB,1,Esportazione distinte basi tecniche)"},
    };
    for (const auto& c : cases) {
        calls.clear();
        app->RunFCode(QLatin1String(c.code));
        EXPECT_EQ(calls, QStringList{QString::fromUtf8(c.call)}) << c.code;
    }
    calls.clear();
    // From here the members are called directly, without a function code. The order of these calls
    // is the order expected in the list below.
    mat->ShowDisBas(QStringLiteral("AB"), QStringLiteral("DL"), true);
    mat->ShowCicLav(QStringLiteral("AB"), QStringLiteral("01"), false);
    mat->OpenMovDoc(42);
    // The number arrives as text and reaches the hook as an integer: "17" is recorded as
    // print(17).
    mat->PrintMov(QStringLiteral("17"));
    EXPECT_EQ(mat->AddDisBas(QStringLiteral("DB"), QStringLiteral("AB")), QStringLiteral("AB!"));
    // The new cycle takes its default type.
    EXPECT_EQ(mat->AddCicLav(QStringLiteral("05"), QStringLiteral("AB")), QStringLiteral("AB"));
    EXPECT_EQ(calls, (QStringList{"bill(AB,DL,1)", "cycle(AB,01,0)", "open(42)", "print(17)",
                                  "newbill(DB,AB)", "newcycle(,AB)"}));
    // The prompts are joined into the failure text, so an unexpected box shows what it said.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(EntryPoints, EachCheckedEntryAsksItsRightAndARefusalCallsNothing)
{
    FillHooks();
    using Call = std::function<void(cMaterials&)>;
    // Pairs a call with the one right it asks for. Only the exact text "DB" leads to TPRD1: "db",
    // "DL" and an empty type ask for TPRD2. Likewise document kind 0 asks for IMAT7, and the other
    // kinds tried, even 5, ask for IMAT4.
    const struct
    {
        const char* what;
        Call call;
        const char* right;
    } cases[] = {
        {"technical bill", [](cMaterials& m) { m.ShowDisBas("AB", "DB", true); }, "TPRD1"},
        {"lower-case type", [](cMaterials& m) { m.ShowDisBas("AB", "db", true); }, "TPRD2"},
        {"external bill", [](cMaterials& m) { m.ShowDisBas("AB", "DL", true); }, "TPRD2"},
        {"no type", [](cMaterials& m) { m.ShowDisBas("AB", "", false); }, "TPRD2"},
        {"inventory", [](cMaterials& m) { m.NewDocMat(0); }, "IMAT7"},
        {"movement", [](cMaterials& m) { m.NewDocMat(1); }, "IMAT4"},
        {"transfer", [](cMaterials& m) { m.NewDocMat(2); }, "IMAT4"},
        {"another kind", [](cMaterials& m) { m.NewDocMat(5); }, "IMAT4"},
        {"movement list", [](cMaterials& m) { m.ShowMovment(0); }, "IMAT3"},
    };
    // Holds the rights named in the table. A new case with a further right needs it added here
    // too, so that the other cases are also refused while that right is granted.
    const QSet<QString> all{"TPRD1", "TPRD2", "IMAT3", "IMAT4", "IMAT7"};
    for (const auto& c : cases) {
        const QString right = QLatin1String(c.right);
        // First half: the right alone is enough, so the call must reach its hook without a
        // message.
        Grant({right});
        calls.clear();
        boxes.Clear();
        c.call(*mat);
        EXPECT_EQ(calls.size(), 1) << c.what;
        EXPECT_TRUE(boxes.Messages().isEmpty()) << c.what;

        // Second half: everything but the needed right is granted. For "inventory" that is TPRD1,
        // TPRD2, IMAT3 and IMAT4, which shows that no other right in the set opens the entry.
        QSet<QString> others = all;
        others.remove(right);
        Grant(others);
        calls.clear();
        c.call(*mat);
        EXPECT_TRUE(calls.isEmpty()) << c.what;
        // ASSERT, because the lines below read element 0. Boxes was last cleared before the
        // permitted call, so the count covers both halves.
        ASSERT_EQ(boxes.Messages().size(), 1) << c.what;
        EXPECT_EQ(boxes.Messages()[0].prompt, Refusal);
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
        // The refusal has its own title, with a full stop, unlike the "TORVIK" title of a reported
        // error.
        EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
    }
}

TEST_P(EntryPoints, AnEntryWhoseAreaIsMissingSaysSo)
{
    using Call = std::function<void(cMaterials&)>;
    // FillHooks is not called in this test, so the entries find no hook to run. The two Add
    // members must still return, with an empty string, after showing the message.
    const Call cases[] = {
        [](cMaterials& m) { m.ShowMovment(1); },
        [](cMaterials& m) { m.NewDocMat(1); },
        [](cMaterials& m) { m.OpenMovDoc(3); },
        [](cMaterials& m) { m.PrintMov("3"); },
        [](cMaterials& m) { m.ShowDisBas("AB", "DB", true); },
        [](cMaterials& m) { m.ShowCicLav("AB", "", true); },
        [](cMaterials& m) { m.ShowDisBasManage("DL"); },
        [](cMaterials& m) { m.ShowCICManage("DB"); },
        [](cMaterials& m) { m.ExportDisBas(); },
        [](cMaterials& m) { EXPECT_EQ(m.AddDisBas("DB", "AB"), QString()); },
        [](cMaterials& m) { EXPECT_EQ(m.AddCicLav("", "AB"), QString()); },
    };
    // The cases carry no name, so their position in the table identifies a failure.
    int i = 0;
    for (const Call& c : cases) {
        boxes.Clear();
        c(*mat);
        ASSERT_EQ(boxes.Messages().size(), 1) << i;
        EXPECT_EQ(boxes.Messages()[0].prompt, NotAvailable) << i;
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
        ++i;
    }
}

TEST_P(EntryPoints, AMovementPrintoutNeedsANumberAndTheErrorReachesTheCaller)
{
    FillHooks();
    // The error has to leave PrintMov and reach the caller instead of ending in a message box. The
    // hooks are filled so that the text "abc", and not a missing hook, is what stops the call.
    EXPECT_EQ(testdb::ErrorNumber([&] { mat->PrintMov(QStringLiteral("abc")); }), 13);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(EntryPoints, AFailingAreaIsReportedWithTheMembersPlace)
{
    // The thrown error names "frmDBasList" as its place, but the expected message names
    // cMaterials->ShowDisBasManage. That is the place reported even though the test enters through
    // ExportDisBas.
    mat->hooks().BillList = [](const QString&, qint32, const QString&) {
        throw TorvikError(5, QStringLiteral("frmDBasList"), QStringLiteral("Chiamata di routine non valida"));
    };
    mat->ExportDisBas();
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Errore 5 (Chiamata di routine non valida) nella procedura Modulo di classe cMaterials->ShowDisBasManage"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
}

// ---- Price-list headers -----------------------------------------------------------------

class ListHeaders : public EntryPoints
{
protected:
    void SetUp() override
    {
        EntryPoints::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so the failure
        // has to be checked here before the database is used.
        if (HasFatalFailure())
            return;
        Run({"INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('A1', 'A', 'Acquisto'), ('V1', 'S', 'Vendita'), "
             "('X1', 'A', 'Altro')"});
    }
    // Sorted by type and then code, so the result does not depend on the order of insertion. An
    // empty start date leaves a bare separator at the end, as in "A1|A|Acquisto|".
    QStringList Lists() { return Rows(QStringLiteral("SELECT LISID, LTYPE, STEXT, DTSTA FROM MLIST ORDER BY LTYPE, LISID")); }
};

// A TEST_P belongs to the suite of its own fixture, so the instantiation of EntryPoints does not
// run the tests of this derived class.
TORVIK_ON_BOTH_BACKENDS(ListHeaders);

TEST_P(ListHeaders, EachTypeOpensTheEditorOnItsOwnListsAndSavesNewHeaders)
{
    const struct
    {
        const char* code;
        const char* heading;
        // A grid row starts with an empty field, followed by LISID, LTYPE, STEXT and the two
        // dates. "|A1|A|Acquisto||" is therefore list A1 without dates.
        QStringList shown;
        const char* type;
    } cases[] = {
        {"LsAcq", "Definizione Listini d'acquisto ", {"|A1|A|Acquisto||", "|X1|A|Altro||"}, "A"},
        {"LsSD", "Definizione Listini di vendita ", {"|V1|S|Vendita||"}, "S"},
    };
    for (const auto& c : cases) {
        // Installed before RunFCode, since the editor opens and closes inside that call.
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
            EXPECT_EQ(frm.windowTitle(), QStringLiteral("Gestione valori di base"));
            EXPECT_EQ(frm.lblTitle->text(), QString::fromUtf8(c.heading));
            const cGrid& g = *frm.grdTable;
            ASSERT_EQ(frm.ColState, 6);
            QStringList keys, labels;
            for (int col = 1; col <= 5; ++col) {
                // ColumnKey counts columns from 1 and Qt counts them from 0, hence col - 1 for the
                // header. For the same reason isColumnHidden(1) below is about LTYPE, the second
                // column.
                keys << g.ColumnKey(col);
                labels << g.horizontalHeaderItem(col - 1)->text();
            }
            EXPECT_EQ(keys, (QStringList{"LISID", "LTYPE", "STEXT", "DTSTA", "DTEND"}));
            EXPECT_EQ(labels, (QStringList{"Cd. List.", "Tipo", "Descr.", "Valido Da", "Valido A"}));
            EXPECT_TRUE(g.isColumnHidden(1));
            EXPECT_EQ(services_test::GridRows(frm), c.shown);
            // Rows can be added here but not deleted.
            EXPECT_TRUE(frm.cmdDel->isHidden());
            EXPECT_FALSE(frm.cmdAdd->isHidden());
            Click(frm.cmdAdd);
            services_test::TypeAndEnter(frm, QStringLiteral("N9"));
            // The new row is the last one, so Rows() is its number. Columns 3 and 4 are STEXT and
            // DTSTA, counted from 1. LTYPE is hidden and not typed; the query after the call
            // checks that the editor filled it in.
            services_test::Edit(frm, frm.grdTable->Rows(), 3, QStringLiteral("Nuovo"));
            services_test::Edit(frm, frm.grdTable->Rows(), 4, QStringLiteral("01/02/2026"));
            Click(frm.cmdOk);
        });
        app->RunFCode(QLatin1String(c.code));
        // The type is part of the condition because both passes add N9. Without it the second pass
        // could find the row saved by the first.
        EXPECT_EQ(modDBMain::NullToStr(DB().GetFieldVal(QStringLiteral("MLIST"), QStringLiteral("STEXT"),
                                                        QStringLiteral("LISID = 'N9' AND LTYPE = ?"), QString(),
                                                        {QLatin1String(c.type)})),
                  QStringLiteral("Nuovo"))
            << c.code;
    }
    EXPECT_EQ(Lists(), (QStringList{"A1|A|Acquisto|", "N9|A|Nuovo|01/02/2026", "X1|A|Altro|", "N9|S|Nuovo|01/02/2026",
                                    "V1|S|Vendita|"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ListHeaders, WithoutEditTheListsAreOnlyShown)
{
    const struct
    {
        // A member pointer lets both define members run through the same checks. Their bool
        // argument is the permission to edit.
        void (cMaterials::*define)(bool);
        QStringList shown;
    } cases[] = {
        {&cMaterials::DefineListAcq, {"|A1|A|Acquisto||", "|X1|A|Altro||"}},
        {&cMaterials::DefineListSD, {"|V1|S|Vendita||"}},
    };
    for (const auto& c : cases) {
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
            EXPECT_TRUE(frm.cmdOk->isHidden());
            EXPECT_TRUE(frm.cmdAdd->isHidden());
            EXPECT_TRUE(frm.cmdDel->isHidden());
            EXPECT_EQ(frm.cmdCancel->text(), QStringLiteral("Annulla"));
            EXPECT_EQ(services_test::GridRows(frm), c.shown);
            Click(frm.cmdCancel);
        });
        (mat->*c.define)(false);
    }
    // The expectations above sit in the handler and would go unnoticed if no editor opened, so the
    // number of openings is checked as well.
    EXPECT_EQ(modModal::ShownCount("frmTableCustomize"), 2);
}

// Two workstations add the same list code of the same type: the key keeps
// one row, and the later save writes nothing of its own.
TEST_P(ListHeaders, TheSameCodeAddedOnTwoWorkstationsIsStoredOnce)
{
    // A second connection to the same database stands for the other workstation. It is declared
    // before the handler and outlives it.
    std::unique_ptr<clsDB> second = Database().OpenAnother();
    int shown = 0;
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        // The nested DefineListAcq below enters this same handler again. The counter has to rise
        // before that call, or the inner editor would take the outer branch too and open editors
        // without end.
        if (++shown == 1) {
            // Workstation 2 has its editor open; workstation 1 saves first.
            app->SetDB(&DB());
            mat->DefineListAcq(true);
            // Back to the second connection before the outer editor goes on, because the nested
            // save ran with the app set to the first.
            app->SetDB(second.get());
            Click(frm.cmdAdd);
            services_test::TypeAndEnter(frm, QStringLiteral("C1"));
            Click(frm.cmdAdd);
            services_test::TypeAndEnter(frm, QStringLiteral("C2"));
            Click(frm.cmdOk);
            return;
        }
        Click(frm.cmdAdd);
        services_test::TypeAndEnter(frm, QStringLiteral("C1"));
        services_test::Edit(frm, frm.grdTable->Rows(), 3, QStringLiteral("Primo"));
        Click(frm.cmdOk);
    });
    app->SetDB(second.get());
    mat->DefineListAcq(true);
    // The app must let go of the second connection before it is destroyed at the end of the test.
    app->SetDB(&DB());
    EXPECT_EQ(shown, 2);
    // C1 keeps the text "Primo" from the first save. C2 is absent although its code was free, so
    // the failed save stored none of its rows.
    EXPECT_EQ(Lists(), (QStringList{"A1|A|Acquisto|", "C1|A|Primo|", "X1|A|Altro|", "V1|S|Vendita|"}));
    ASSERT_EQ(boxes.Messages().size(), 1);
    // Only the start and the end are compared, because the number and text between them come from
    // the database error and can differ between backends.
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QStringLiteral("Errore ")));
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral(") nella procedura Modulo modServices->DefineMasterData")))
        << boxes.Messages()[0].prompt.toStdString();
}

} // namespace
