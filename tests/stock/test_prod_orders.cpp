// Production-order entry points, numbering and printouts, with the
// production area's hooks recorded.
#include "ProdFixture.h"

#include "RetryingUnit.h"
#include "TorvikError.h"
#include "cBase.h"
#include "cProdOrders.h"


using namespace stock_test;

namespace {
const QString kNotAvailable = QStringLiteral("Funzione non disponibile in questa installazione.");
}

// The hooks write each call into a list of strings, so a test can compare what was opened or
// printed, and in which order. The trailing underscore keeps the fixture's name apart from
// ProdOrders, which the tests call directly.
class ProdOrders_ : public ProdTest
{
protected:
    void SetUp() override
    {
        ProdTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the hooks would be set on objects that may not exist.
        if (HasFatalFailure())
            return;
        ProdOrderHooks& h = pes->orderHooks();
        h.NewOrder = [this](bool phases, qint32 type, const QString& bps) {
            calls << QStringLiteral("new %1 %2 '%3'").arg(phases ? "phases" : "plain").arg(type).arg(bps);
        };
        h.OpenOrder = [this](bool phases, const QString& id, bool edit) {
            calls << QStringLiteral("open %1 %2 %3").arg(phases ? "phases" : "plain", id, edit ? "edit" : "view");
        };
        h.OrderList = [this](int mode, const QString& caption, const cConditions& c) {
            QString conds;
            // Conditions are numbered from 1 to Count().
            for (int i = 1; i <= c.Count(); ++i) {
                const cCondItem& it = c.Condition(i);
                conds += QStringLiteral("%1 op%2 rel%3 '%4'%5").arg(it.FieldName()).arg(it.Operator()).arg(it.Relation())
                             .arg(it.FieldValue().toString(), it.Protected() ? QStringLiteral(" protected") : QString());
            }
            calls << QStringLiteral("list %1 %2: %3").arg(mode).arg(caption, conds);
        };
        h.Print = [this](const OdpPrintout& p) {
            // A missing title or position is written as none, which keeps it distinct from an
            // empty one, and the line break is spelled out to keep the expected strings readable.
            calls << QStringLiteral("print %1 title=%2 DOCID=%3 NEWLINE=%4 POSID=%5")
                         .arg(p.reportFile, p.title ? QStringLiteral("'%1'").arg(*p.title) : QStringLiteral("none"))
                         .arg(p.docId)
                         .arg(p.newLine == u"\r\n" ? QStringLiteral("crlf") : p.newLine)
                         .arg(p.posId ? QString::number(*p.posId) : QStringLiteral("none"));
        };
    }
    void SetNewOdp(bool on) { app->Base()->SetParamFlag(QStringLiteral("NEWODP"), on); }

    QStringList calls;
};

TEST_P(ProdOrders_, AddDocChoosesTheKindByTheCompanyParameter)
{
    // Missing: created false, an order without phases.
    pes->AddDoc(2, QStringLiteral("17"));
    // Reading the missing parameter has stored it, exactly once.
    EXPECT_EQ(Count(QStringLiteral("BSOC2"), QStringLiteral("PARAM = 'NEWODP'")), 1);
    SetNewOdp(true);
    pes->AddDoc(0, QString());
    SetNewOdp(false);
    pes->AddDoc(1, QString());
    EXPECT_EQ(calls, (QStringList{"new plain 2 '17'", "new phases 0 ''", "new plain 1 ''"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ProdOrders_, AddDocCreatesNothingWhenTheParameterCannotBeRead)
{
    SetNewOdp(true);
    // Must come after SetNewOdp, which itself goes through Base(). Without a base the flag can't
    // be read, and AddDoc reports the error instead of assuming one kind of order.
    app->SetBase(nullptr);
    pes->AddDoc(0, QString());
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cProdStock->AddDoc")))
        << boxes.Prompts()[0].toStdString();
}

TEST_P(ProdOrders_, EmptyHooksSayTheFunctionIsNotAvailable)
{
    // Replaces the recorders from SetUp with empty functions. Each of the six calls below must
    // then give one prompt and not fail on calling an empty function.
    pes->orderHooks() = ProdOrderHooks();
    bool edit = true;
    pes->AddDoc(0, QString());
    pes->showDoc(QStringLiteral("1"), edit);
    pes->ShowOrdList();
    pes->ShowOrdDet();
    pes->PrintOdpEx(QStringLiteral("1"), false);
    pes->PrintOdpNew(QStringLiteral("1"), QStringLiteral("Fasi"), QString());
    EXPECT_EQ(boxes.Prompts(), QStringList(6, kNotAvailable));
    // The menu functions reach the same answer.
    boxes.Clear();
    for (const char* code : {"NOdp", "OdpLst", "OdpDet"})
        app->RunFCode(QLatin1String(code));
    EXPECT_EQ(boxes.Prompts(), QStringList(3, kNotAvailable));
}

// With neither right, both editing and viewing are refused. TPRD4 alone opens the order but turns
// the edit request into a view; with TPRD3 added, editing is kept.
TEST_P(ProdOrders_, ShowDocChecksTheRights)
{
    const qint32 id = AddOdp("ODP", "OP", 0, 2026, 1, 1);
    SetNewOdp(true);
    session.all = false;
    for (bool wanted : {true, false}) {
        // A separate variable, because showDoc takes the flag by reference and may change it.
        bool edit = wanted;
        pes->showDoc(QString::number(id), edit);
    }
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(boxes.Messages().size(), 2);
    for (const modMessage::Message& m : boxes.Messages()) {
        EXPECT_EQ(m.prompt, QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                           "Contattare l'amministratore di sistema"));
        EXPECT_EQ(m.style, modMessage::Exclamation);
        EXPECT_EQ(m.title, QStringLiteral("Brantel Torvik."));
    }
    boxes.Clear();
    session.rights = {QStringLiteral("TPRD4")};
    bool edit = true;
    pes->showDoc(QString::number(id), edit);
    // The caller learns from its own variable that it was given view only.
    EXPECT_FALSE(edit);
    session.rights << QStringLiteral("TPRD3");
    bool edit2 = true;
    pes->showDoc(QString::number(id), edit2);
    EXPECT_TRUE(edit2);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("open phases %1 view").arg(id), QStringLiteral("open phases %1 edit").arg(id)}));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// With NEWODP on, the order's flag decides: 1 opens the form with phases, while a NULL flag or an
// unknown id opens the plain one. With NEWODP off the plain form opens even for an order flagged
// 1.
TEST_P(ProdOrders_, ShowDocReadsTheOrderFlagOnlyWithNewOrders)
{
    const qint32 phases = AddOdp("ODP", "OP", 0, 2026, 1, 1);
    const qint32 nullFlag = AddOdp("ODP", "OP", 0, 2026, 2);
    const struct
    {
        bool newOdp;
        QString id;
        const char* expected;
    } cases[] = {
        {true, QString::number(phases), "open phases %1 view"},
        {true, QString::number(nullFlag), "open plain %1 view"},
        {true, QStringLiteral("99999"), "open plain %1 view"},
        {false, QString::number(phases), "open plain %1 view"},
        // Without new orders the text goes on unchanged.
        {false, QStringLiteral("x"), "open plain %1 view"},
    };
    for (const auto& c : cases) {
        calls.clear();
        SetNewOdp(c.newOdp);
        bool edit = false;
        pes->showDoc(c.id, edit);
        EXPECT_EQ(calls, QStringList{QString::fromLatin1(c.expected).arg(c.id)}) << c.id.toStdString();
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    // The same text x that passed with the parameter off now has to be a number for the lookup, so
    // it ends in error 13 and nothing opens.
    SetNewOdp(true);
    calls.clear();
    bool edit = false;
    pes->showDoc(QStringLiteral("x"), edit);
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Errore 13 ")));
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cProdStock->ShowDoc")));
}

// Both entries pass the same single protected condition on DOCTP and the same caption; they differ
// only in the mode, 0 or 1.
TEST_P(ProdOrders_, TheListsHideOopOrders)
{
    pes->ShowOrdList();
    app->RunFCode(QStringLiteral("OdpDet"));
    const QString cond = QStringLiteral("DOCTP op1 rel0 'OOP' protected");
    EXPECT_EQ(calls, (QStringList{"list 0 lista documenti di Produzione: " + cond,
                                  "list 1 lista documenti di Produzione: " + cond}));
}

// The next number is the highest of the year plus one, whatever the order type: 40 on an ODP and
// 41 on an ODL give 42. Year 2025 goes from 77 to 78, and a year without orders starts at 1.
TEST_P(ProdOrders_, NextNumberOfTheYear)
{
    qint32 empty = 0, after = 0, other = 0;
    AddOdp("ODP", "OP", 0, 2026, 40);
    AddOdp("ODL", "OP", 0, 2026, 41, 1);
    AddOdp("OPP", "OP", 0, 2025, 77);
    RetryingUnit::Run(DB(), [&] {
        empty = pes->GetNextDocID(QStringLiteral("2024"));
        after = pes->GetNextDocID(QStringLiteral("2026"));
        other = pes->GetNextDocID(QStringLiteral("2025"));
    });
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(after, 42);
    EXPECT_EQ(other, 78);
    // Outside the writing transaction, or for no year, no number at all.
    EXPECT_THROW(pes->GetNextDocID(QStringLiteral("2026")), TorvikError);
    EXPECT_THROW(RetryingUnit::Run(DB(), [&] { pes->GetNextDocID(QStringLiteral("x")); }), TorvikError);
    // GetNextDocID lets its errors reach the caller, so the surrounding unit can roll back, and
    // shows no prompt itself.
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// Two sides write 15 orders each. A count, a distinct count and a maximum of 30 together prove the
// numbers 1 to 30 with no gap and no duplicate, though the sides use different order types.
TEST_P(ProdOrders_, TwoWorkstationsNumberOrdersOfOneYear)
{
    constexpr int kEach = 15;
    Race([&](clsDB& db, int side) {
        for (int i = 0; i < kEach; ++i)
            RetryingUnit::Run(db, [&] {
                const qint32 nr = ProdOrders::NextOdpNumber(db, 2026);
                db.Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR) VALUES (?, 'OP', 2026, ?)"),
                        {side ? QStringLiteral("ODL") : QStringLiteral("ODP"), nr});
            });
    });
    EXPECT_EQ(Count(QStringLiteral("DODP1")), 2 * kEach);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("DODP1"), QStringLiteral("COUNT(DISTINCT DOCNR)")).toInt(), 2 * kEach);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("DODP1"), QStringLiteral("MAX(DOCNR)")).toInt(), 2 * kEach);
}

TEST_P(ProdOrders_, TheUniqueKeyRefusesATakenNumberAndTheUnitRunsAgain)
{
    AddOdp("ODP", "OP", 0, 2026, 5);
    int attempts = 0;
    qint32 taken = 0;
    RetryingUnit::Run(DB(), [&] {
        taken = ProdOrders::NextOdpNumber(DB(), 2026);
        // The first time another workstation has written the same number meanwhile.
        const qint32 nr = ++attempts == 1 ? 5 : taken;
        DB().Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCYE, DOCNR) VALUES ('ODP', 2026, ?)"), {nr});
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(taken, 6);
    EXPECT_EQ(Count(QStringLiteral("DODP1")), 2);
}

// A flag of 1 selects OdpNDoc.rep; zero and NULL select OdpDoc.rep. The detail argument makes no
// difference, so the same three printouts are expected twice.
TEST_P(ProdOrders_, PrintoutsChooseTheTemplate)
{
    const qint32 phases = AddOdp("ODP", "OP", 0, 2026, 1, 1);
    const qint32 zero = AddOdp("ODP", "OP", 0, 2026, 2, 0);
    const qint32 none = AddOdp("ODP", "OP", 0, 2026, 3);
    for (bool detail : {false, true}) {
        pes->PrintOdpEx(QString::number(phases), detail);
        pes->PrintOdpEx(QString::number(zero), detail);
        pes->PrintOdpEx(QString::number(none), detail);
    }
    const QString order = QStringLiteral("print \\res\\%1 title='Stampa Ordine di produzione ' DOCID=%2 NEWLINE=crlf POSID=none");
    const QStringList one{order.arg("OdpNDoc.rep").arg(phases), order.arg("OdpDoc.rep").arg(zero),
                          order.arg("OdpDoc.rep").arg(none)};
    EXPECT_EQ(calls, one + one);
    // PrintOdpEx passes a bad id on as an exception, while PrintOdpNew, at the end of this test,
    // shows a prompt and returns.
    EXPECT_THROW(pes->PrintOdpEx(QStringLiteral("x"), false), TorvikError);

    calls.clear();
    // A blank phase gives no POSID, and spaces around a number are dropped, so " 3 " gives 3. The
    // variant names are case-sensitive: fasi is not Fasi and falls through to the order's own
    // template.
    const struct
    {
        const char* type;
        const char* phase;
        const char* expected;
    } cases[] = {
        {"Fasi", "", "\\res\\OdpFasi.rep title='Stampa fasi di lavorazione ' DOCID=7 NEWLINE=crlf POSID=none"},
        {"TmFasi", "  ", "\\res\\OdpTmFasi.rep title='Stampa tempi fasi di lavorazione ' DOCID=7 NEWLINE=crlf POSID=none"},
        {"SkLav1", "12", "\\res\\OdpSkFase1.rep title='Stampa Scheda lavorazione TAVRO/LINEA 1'' DOCID=7 NEWLINE=crlf POSID=12"},
        {"SkLav2", " 3 ", "\\res\\OdpSkFase2.rep title='Stampa Scheda lavorazione TAVRO/LINEA 2'' DOCID=7 NEWLINE=crlf POSID=3"},
        {"SkLav3", "12", "\\res\\OdpSkFase3.rep title='Stampa Scheda lavorazione Standard'' DOCID=7 NEWLINE=crlf POSID=12"},
        // Another variant gives the order's template and no title.
        {"fasi", "", "\\res\\OdpDoc.rep title=none DOCID=7 NEWLINE=crlf POSID=none"},
        {"", "12", "\\res\\OdpDoc.rep title=none DOCID=7 NEWLINE=crlf POSID=12"},
    };
    for (const auto& c : cases) {
        calls.clear();
        pes->PrintOdpNew(QStringLiteral("7"), QLatin1String(c.type), QLatin1String(c.phase));
        EXPECT_EQ(calls, QStringList{QStringLiteral("print ") + QLatin1String(c.expected)}) << c.type;
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    calls.clear();
    // Here the phase isn't a number, in the next call the document id isn't. Either one stops the
    // printout before the hook is reached.
    pes->PrintOdpNew(QStringLiteral("7"), QStringLiteral("SkLav1"), QStringLiteral("x"));
    pes->PrintOdpNew(QStringLiteral("x"), QStringLiteral("Fasi"), QString());
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(boxes.Prompts().size(), 2);
    for (const QString& p : boxes.Prompts())
        EXPECT_TRUE(p.startsWith(QStringLiteral("Error 13 ")) &&
                    p.endsWith(QStringLiteral("in procedure PrintOdpNew of Modulo di classe cProdStock")))
            << p.toStdString();
}

TORVIK_ON_BOTH_BACKENDS(ProdOrders_);
