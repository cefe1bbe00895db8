// The actions of the document windows that work on the stored document (a
// posting, a printout, a state action, the delivery of an order...), each
// given while its window shows one change not saved yet: the window's usual
// save runs first (or the action's own save carries the change, checked as
// the save checks it), or the action is refused with the request to save.
// An action never works on other data than its window shows: a printout or a
// posting once read the stored document and silently left the change out.
#include "../sales/PagesSupport.h"
#include "DataError.h"
#include "RoadFixture.h"
#include "cBase.h"
#include "cDocInvoice.h"
#include "cProdStock.h"
#include "cPurchase.h"
#include "cSalesDelivery.h"
#include "windows/frmDelDoc.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmFatDoc.h"
#include "windows/frmMovDoc.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmOdpDocN.h"
#include "windows/frmOdpItem.h"
#include "windows/frmPosPick.h"
#include "windows/frmProdItem.h"
#include "windows/frmRating.h"
#include "windows/frmReportParams.h"

#include <QPlainTextEdit>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

using program_test::RoadTest;

namespace {

// No document made by the helpers below contains this text, so finding it in a stored row shows
// that the typed change was saved.
const QString kTyped = QStringLiteral("RIF-77");

// Chooses the window and box in Run() and the column in Stored(). Production and Phased share a
// table but open in different windows, hence two values.
enum class Kind { Invoice, Note, Order, Purchase, Production, Phased, Accounting, Movement };

// Fixture that makes a document in a given state, opens its window, types one change and gives a
// command. The windows that an action opens in turn are answered by handlers kept for the whole
// test, and the previews among them are counted.
class UnsavedActions : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        // A fatal failure in the base SetUp() only ends that function, not this one. Without the
        // check the lines below would go on with a program that was not started.
        if (HasFatalFailure())
            return;
        ProductionOfTel();
        CycleOfTel();
        // The payment term with id 1, which the sales orders, notes and invoices below refer to;
        // it must be there before any of them is made.
        DB().Exec(QStringLiteral("INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, PTEXT, EMONT) "
                                 "VALUES (1, 1, 30, 100, '30 gg', 0)"));
        // The windows the actions open next: confirmed, or closed as seen.
        followUps.push_back(std::make_unique<modModal::ScopedHandler<frmRating>>([](frmRating& f) { f.cmdOk->click(); }));
        // The handlers are stored in the fixture because each works only as long as it exists, and
        // these windows may open during any action of the test.
        followUps.push_back(std::make_unique<modModal::ScopedHandler<frmDoc2Mov>>([](frmDoc2Mov& f) { f.cmdOk->click(); }));
        followUps.push_back(std::make_unique<modModal::ScopedHandler<frmMovPos>>([](frmMovPos& p) { p.cmdOk->click(); }));
        followUps.push_back(
            std::make_unique<modModal::ScopedHandler<frmReportParams>>([](frmReportParams& d) { d.cmdOk->click(); }));
        // A printout is recognised by its preview, so the count tells whether a command printed,
        // and how often.
        followUps.push_back(std::make_unique<modModal::ScopedHandler<frmPreview>>([this](frmPreview& p) {
            ++previews;
            p.cmdClose->click();
        }));
    }

    // ---- The documents, as plain rows or entered in their windows ----------------------

    // A sales document of customer 1 (kind "ODV" or "OFF") in state, one
    // position of 4 LAM at 10,00.
    qint32 SalesDocument(const char* type, const char* state)
    {
        // The sums agree with the position: 4 at 10 is 40 net, VAT at 22 is 8.8, in all 48.8. The
        // state goes into both the head and the position, and the number comes from the shared
        // counter.
        const qint32 id = DB().ExecInsert(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, "
                                                         "CONDT, REQDT, ORDGO, NETVL, IVAVL, TOTVL) VALUES (?, ?, 2026, "
                                                         "?, 1, '2026-05-04', '2026-05-20', '2026-05-20', 1, 40, 8.8, 48.8)"),
                                          {QString::fromLatin1(type), QString::fromLatin1(state), ++numbers})
                               .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, QTYDL, NETPR, "
                                 "SCOPR, IVAID, NETVL, IVAVL, TOTVL) VALUES (?, 1, ?, 'LAM', 'Lamiera zincata', 4, 'PZ', "
                                 "0, 10, 0, '22', 40, 8.8, 48.8)"),
                  {id, QString::fromLatin1(state)});
        // The payment term is in a table of its own, one row per document.
        DB().Exec(QStringLiteral("INSERT INTO DODV3 (DOCID, PAYID) VALUES (?, 1)"), {id});
        return id;
    }

    // A delivery note to customer 1 in state, one position of 4 LAM, dated 10/05.
    qint32 Note(const char* state)
    {
        // The rows are written as if the note had reached the state, without what the program does
        // on the way. A note made here as "CN" has no goods movement behind it.
        const qint32 id = DB().ExecInsert(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, "
                                                         "CONDT) VALUES ('CON', ?, 2026, ?, 1, '2026-05-10', "
                                                         "'2026-05-10')"),
                                          {QString::fromLatin1(state), ++numbers})
                               .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY) "
                                 "VALUES (?, 1, ?, 'LAM', 'Lamiera zincata', 4, 'PZ')"),
                  {id, QString::fromLatin1(state)});
        DB().Exec(QStringLiteral("INSERT INTO DDEL3 (DOCID, DTDEL, PAYID) VALUES (?, '2026-05-10 09:00:00', 1)"), {id});
        return id;
    }

    // An open note issued from its window ("Uscita merci").
    qint32 IssuedNote()
    {
        // The reversal needs a note that was really issued, so the note starts open and goes
        // through the command of its window instead of being inserted as "CN".
        const qint32 note = Note("OP");
        InWindow<frmDelDoc>(
            [&] {
                bool edit = true;
                app->SD()->ShowDelivery(QString::number(note), edit);
            },
            [](frmDelDoc& w) { Command(w.ebcShow, QStringLiteral("UM")); });
        // ASSERT cannot be used in a function that returns a value, so a failed issue is reported
        // here and the id is returned all the same.
        EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}), "CN") << Boxes();
        return note;
    }

    // An open sales invoice of customer 1 dated 10/05: 4 LAM at 10,00 with VAT
    // 22, the term 1; posted when asked (its accounting document open).
    qint32 SalesInvoice(bool posted)
    {
        // The same sums as in the sales order: 40 net, 8.8 VAT, 48.8 in all.
        const qint32 id = DB().ExecInsert(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, "
                                                         "BPSID, ORDDT, CONDT, NETVL, IVAVL, TOTVL) VALUES ('FAT', 'OP', "
                                                         "'C', 'N', 2026, 0, 1, '2026-05-10', '2026-05-10', 40, 8.8, 48.8)"))
                               .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, NETPR, SCOPR, IVAID, "
                                 "NETVL, IVAVL, TOTVL) VALUES (?, 1, 'OP', 'LAM', 'Lamiera zincata', 4, 'PZ', 10, 0, "
                                 "'22', 40, 8.8, 48.8)"),
                  {id});
        DB().Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID, BNKID) VALUES (?, 1, 0)"), {id});
        // Posting goes through the program's own document class, so the accounting document and
        // its link to the invoice are made as in use; AccountingDocument() relies on that link.
        if (posted) {
            cDocInvoice doc(*app);
            doc.Load(id);
            EXPECT_TRUE(doc.DocToFI()) << Boxes();
        }
        return id;
    }

    // The purchase order of supplier 2 entered in its window, in state.
    qint32 PurchaseOrder(const char* state)
    {
        EnterPurchaseOrder();
        const qint32 id = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODA1")).toInt();
        // The window enters the order, then the state is set directly in the table, which spares
        // the steps that would normally lead to it.
        DB().Exec(QStringLiteral("UPDATE DODA1 SET DOCST = ? WHERE DOCID = ?"), {QString::fromLatin1(state), id});
        // A delivered order has every position received.
        DB().Exec(QStringLiteral("UPDATE DODA2 SET POSST = ?, QTYDL = CASE WHEN ? = 'CN' THEN ORQTY ELSE 0 END "
                                 "WHERE DOCID = ?"),
                  {QString::fromLatin1(state), QString::fromLatin1(state), id});
        return id;
    }

    // A production order of 2 TEL entered in its window ("NOdp"), with phases when asked.
    qint32 ProductionOrder(bool phased)
    {
        // The flag decides which window the command "NOdp" opens, so it must be set before the
        // command and must match the handler registered below.
        app->Base()->SetParamFlag(QStringLiteral("NEWODP"), phased);
        if (phased) {
            modModal::ScopedHandler<frmOdpDocN> window([](frmOdpDocN& w) {
                Type(w.txtQty, QStringLiteral("2"));
                PickItem(w.cmbMatID, QStringLiteral("TEL"));
                w.cmdOk->click();
            });
            app->RunFCode(QStringLiteral("NOdp"));
        } else {
            // The position's window opens from the click on cmdAdd, while the order's window is
            // showing, so its handler has to be ready before the command is run.
            modModal::ScopedHandler<frmOdpItem> position([](frmOdpItem& d) {
                PickItem(d.cmbMatID, QStringLiteral("TEL"));
                Type(d.txtQty, QStringLiteral("2"));
                d.cmdOk->click();
            });
            modModal::ScopedHandler<frmOdpDoc> window([](frmOdpDoc& w) {
                Command(w.ebcShow, QStringLiteral("VIEW2"));
                w.cmdAdd->click();
                w.cmdOk->click();
            });
            app->RunFCode(QStringLiteral("NOdp"));
        }
        // Put back so that later orders do not depend on the one just made. Run() sets the flag
        // itself before it opens a document.
        app->Base()->SetParamFlag(QStringLiteral("NEWODP"), false);
        return Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    }

    // The accounting document of a posted sales invoice (open).
    qint32 AccountingDocument()
    {
        // Finds the accounting document by its reference to the invoice, since posting does not
        // hand back its id.
        const qint32 invoice = SalesInvoice(true);
        return Value(QStringLiteral("SELECT DOCID FROM DFIN1 WHERE RFDOC = ?"), {invoice}).toInt();
    }

    // ---- The windows -----------------------------------------------------------------

    // Opens the document's window for editing; act runs in the first window
    // of type W shown, every later one (the document an action opens) is closed.
    template <class W>
    void InWindow(const std::function<void()>& open, const std::function<void(W&)>& act)
    {
        // Counts the windows of type W. A command may open another document in the same kind of
        // window, and that one must be closed without typing into it or giving the command again.
        int shown = 0;
        modModal::ScopedHandler<W> handler([&](W& w) {
            if (++shown == 1)
                act(w);
            // The action may have closed the window already, so it is cancelled only if it is
            // still showing.
            if (!w.isHidden())
                w.cmdCancel->click();
        });
        // The note a delivery makes and the invoice an invoicing makes open next.
        std::optional<modModal::ScopedHandler<frmDelDoc>> note;
        // Optional, so that the handlers can be made inside the conditions below and still live
        // until open() has returned.
        std::optional<modModal::ScopedHandler<frmFatDoc>> invoice;
        // When W is itself the delivery or the invoice window, the handler above already serves
        // that type; a second one for the same type would compete with it.
        if constexpr (!std::is_same_v<W, frmDelDoc>)
            note.emplace([](frmDelDoc& w) { w.cmdCancel->click(); });
        if constexpr (!std::is_same_v<W, frmFatDoc>)
            invoice.emplace([](frmFatDoc& w) { w.cmdCancel->click(); });
        // Comes last, as the windows are shown and handled inside this call.
        open();
    }

    // The change typed into box, the answers queued, the command clicked.
    template <class W>
    void Act(W& w, QWidget* box, const QString& key, const std::vector<modMessage::Result>& answers)
    {
        // The text boxes of the accounting document and of the movement need not be line edits, so
        // keys are sent to whatever is not one.
        if (auto* line = qobject_cast<QLineEdit*>(box))
            Type(line, kTyped);
        else
            QTest::keyClicks(box, kTyped);
        // Queued in the order in which the action asks, and before the command, because the
        // questions come while it runs.
        for (modMessage::Result a : answers)
            boxes.Queue(a);
        Command(w.ebcShow, key);
    }

    // Brings each kind to the same steps, open, type, command; only the way to open the window and
    // the box to type in differ.
    void Run(Kind kind, qint32 id, const QString& key, const std::vector<modMessage::Result>& answers)
    {
        const QString doc = QString::number(id);
        bool edit = true;
        // With the flag an order opens in the window of its kind.
        app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
        switch (kind) {
        case Kind::Invoice:
            InWindow<frmFatDoc>([&] { app->SD()->ShowInvoice(doc, true); },
                                [&](frmFatDoc& w) { Act(w, w.txtOrdAcq, key, answers); });
            break;
        case Kind::Note:
            InWindow<frmDelDoc>([&] { app->SD()->ShowDelivery(doc, edit); },
                                [&](frmDelDoc& w) { Act(w, w.txtOrdAcq, key, answers); });
            break;
        case Kind::Order:
            InWindow<frmOdvDoc>([&] { app->SD()->showDoc(doc, edit); },
                                [&](frmOdvDoc& w) { Act(w, w.txtOrdAcq, key, answers); });
            break;
        case Kind::Purchase:
            InWindow<frmOdaDoc>([&] { app->Purch()->showDoc(doc, QStringLiteral("A"), edit); },
                                [&](frmOdaDoc& w) { Act(w, w.txtOrdAcq, key, answers); });
            break;
        case Kind::Production:
            InWindow<frmOdpDoc>([&] { app->PeS()->showDoc(doc, edit); },
                                [&](frmOdpDoc& w) { Act(w, w.txtOrdAcq, key, answers); });
            break;
        case Kind::Phased:
            InWindow<frmOdpDocN>([&] { app->PeS()->showDoc(doc, edit); },
                                 [&](frmOdpDocN& w) { Act(w, w.txtOrdAcq, key, answers); });
            break;
        case Kind::Accounting:
            InWindow<frmFIDoc>([&] { app->FI()->showDoc(doc, true); },
                               [&](frmFIDoc& w) { Act(w, w.txtEText, key, answers); });
            break;
        // A movement is opened as a new document, so id is not used here.
        case Kind::Movement:
            InWindow<frmMovDoc>([&] { app->RunFCode(QStringLiteral("MovNew")); },
                                [&](frmMovDoc& w) { Act(w, w.txtHtext, key, answers); });
            break;
        }
    }

    // Where the typed change lands once saved.
    static QString Stored(Kind kind)
    {
        // Each column must be the one behind the box that Run() types into. If a box is changed
        // there, the column has to change here too.
        switch (kind) {
        case Kind::Invoice:
            return QStringLiteral("SELECT ORDNR FROM DFAT1 WHERE DOCID = ?");
        case Kind::Note:
            return QStringLiteral("SELECT ORDNR FROM DDEL1 WHERE DOCID = ?");
        case Kind::Order:
            return QStringLiteral("SELECT ORDNR FROM DODV1 WHERE DOCID = ?");
        case Kind::Purchase:
            return QStringLiteral("SELECT ORDNR FROM DODA1 WHERE DOCID = ?");
        case Kind::Production:
        case Kind::Phased:
            return QStringLiteral("SELECT ORDNR FROM DODP1 WHERE DOCID = ?");
        case Kind::Accounting:
            return QStringLiteral("SELECT ETEXT FROM DFIN1 WHERE DOCID = ?");
        case Kind::Movement:
            return QStringLiteral("SELECT HTEXT FROM DMOV1 WHERE DOCID = ?");
        }
        // Reached only by a value outside the enumeration; the cases above all return.
        return {};
    }

    // Blanks around the stored value are cut off, so a padded column still compares equal to the
    // plain text.
    QString Cell(const QString& sql, qint32 id) { return Value(sql, {id}).toString().trimmed(); }

    // Raised before each use, so the first document gets 101 and no two documents made from it in
    // one test have the same number, whatever their table.
    int numbers = 100;
    // Reset by the table test before each case; elsewhere it adds up over the test.
    int previews = 0;
    // The handlers have different types, one per window. A shared_ptr<void> can hold them all and
    // still destroys each as what it is.
    std::vector<std::shared_ptr<void>> followUps;
};

const modMessage::Result Yes = modMessage::Yes;

// One action on one changed document. With a refusal the case ends at the box and the unsaved
// change; without one the change must be stored, and the effect is checked as well if there is
// one.
struct Case
{
    const char* name;
    Kind kind;
    // Called right before the case runs, so each action gets a fresh document and does not see the
    // state left by another.
    std::function<qint32()> make;
    const char* key;
    std::vector<modMessage::Result> answers;
    // What the document's row shows afterwards, as "column=value" of the
    // effect SQL below; none when only the saved change is asked.
    const char* effect;
    const char* refusal; // the box that refuses; none: saved first
};

TEST_P(UnsavedActions, SaveFirstOrAskToSave)
{
    // Expected from the actions of the phased order, which do not save first but ask the user to
    // do it.
    const char* const changed = "Attenzione: Documento modificato. E' necessario salvare il documento e riaprirlo "
                                "prima di procedere con l'operazione.";
    const Case cases[] = {
        {"invoice: Contabilità", Kind::Invoice, [this] { return SalesInvoice(false); }, "2FI", {},
         "SELECT DOCST FROM DFAT1 WHERE DOCID = ?=CL", nullptr},
        {"invoice: Correggi contabilità", Kind::Invoice, [this] { return SalesInvoice(true); }, "RepFI", {Yes},
         "SELECT DOCST FROM DFAT1 WHERE DOCID = ?=CL", nullptr},
        {"invoice: Stampa Fattura", Kind::Invoice, [this] { return SalesInvoice(false); }, "PRT", {}, nullptr, nullptr},
        {"note: Uscita merci", Kind::Note, [this] { return Note("OP"); }, "UM", {},
         "SELECT DOCST FROM DDEL1 WHERE DOCID = ?=CN", nullptr},
        {"note: Crea Fattura", Kind::Note, [this] { return Note("CN"); }, "FAT", {Yes},
         "SELECT DOCST FROM DDEL1 WHERE DOCID = ?=CL", nullptr},
        {"note: Storna uscita", Kind::Note, [this] { return IssuedNote(); }, "STUM", {Yes},
         "SELECT DOCST FROM DDEL1 WHERE DOCID = ?=OP", nullptr},
        {"note: Non fatturabile", Kind::Note, [this] { return Note("CN"); }, "NFT", {Yes},
         "SELECT DOCST FROM DDEL1 WHERE DOCID = ?=NF", nullptr},
        {"note: Annulla", Kind::Note, [this] { return Note("OP"); }, "CANC", {Yes},
         "SELECT DOCST FROM DDEL1 WHERE DOCID = ?=CA", nullptr},
        {"note: Consegnato", Kind::Note, [this] { return Note("NF"); }, "CONS", {Yes},
         "SELECT DOCST FROM DDEL1 WHERE DOCID = ?=CN", nullptr},
        {"note: Stampa cons.", Kind::Note, [this] { return Note("OP"); }, "PRTC", {}, nullptr, nullptr},
        {"note: Stampa DDT", Kind::Note, [this] { return Note("CN"); }, "PRTD", {}, nullptr, nullptr},
        {"order: Consegna", Kind::Order, [this] { return SalesDocument("ODV", "OP"); }, "DL", {Yes},
         "SELECT DOCST FROM DODV1 WHERE DOCID = ?=CN", nullptr},
        {"order: Annulla Doc.", Kind::Order, [this] { return SalesDocument("ODV", "OP"); }, "CANC", {Yes},
         "SELECT DOCST FROM DODV1 WHERE DOCID = ?=CA", nullptr},
        {"order: Stato normale", Kind::Order, [this] { return SalesDocument("ODV", "CA"); }, "OPEN", {Yes},
         "SELECT DOCST FROM DODV1 WHERE DOCID = ?=OP", nullptr},
        {"order: Completa", Kind::Order, [this] { return SalesDocument("ODV", "CN"); }, "CLO", {Yes},
         "SELECT DOCST FROM DODV1 WHERE DOCID = ?=CL", nullptr},
        {"order: Stampa Conf.", Kind::Order, [this] { return SalesDocument("ODV", "OP"); }, "PRTC", {}, nullptr,
         nullptr},
        {"offer: Trasforma", Kind::Order, [this] { return SalesDocument("OFF", "OP"); }, "OD", {Yes},
         "SELECT DOCTP FROM DODV1 WHERE DOCID = ?=ODV", nullptr},
        {"offer: Stampa Offerta", Kind::Order, [this] { return SalesDocument("OFF", "OP"); }, "PRTF", {}, nullptr,
         nullptr},
        {"purchase: Annulla", Kind::Purchase, [this] { return PurchaseOrder("OP"); }, "CANC", {Yes},
         "SELECT DOCST FROM DODA1 WHERE DOCID = ?=CA", nullptr},
        {"purchase: Fattura", Kind::Purchase, [this] { return PurchaseOrder("CN"); }, "FATA", {Yes},
         "SELECT DOCST FROM DODA1 WHERE DOCID = ?=CL", nullptr},
        {"purchase: Stampa", Kind::Purchase, [this] { return PurchaseOrder("OP"); }, "PRTO", {}, nullptr, nullptr},
        {"production: Annulla OdP", Kind::Production, [this] { return ProductionOrder(false); }, "CADOC", {Yes},
         "SELECT DOCST FROM DODP1 WHERE DOCID = ?=CA", nullptr},
        {"production: Stampa O.d.P.", Kind::Production, [this] { return ProductionOrder(false); }, "PRTO", {},
         nullptr, nullptr},
        {"phased: Conferma avanzamento", Kind::Phased, [this] { return ProductionOrder(true); }, "AVPOS", {},
         nullptr, changed},
        {"phased: Preleva materiali", Kind::Phased, [this] { return ProductionOrder(true); }, "PRPOS", {}, nullptr,
         changed},
        {"phased: Stampa O.d.P.", Kind::Phased, [this] { return ProductionOrder(true); }, "PRTO", {}, nullptr,
         changed},
        {"accounting: Forza chiusura", Kind::Accounting, [this] { return AccountingDocument(); }, "CLS", {Yes},
         "SELECT DOCST FROM DFIN1 WHERE DOCID = ?=CL", nullptr},
        {"movement: Stampa mov.", Kind::Movement, [] { return 0; }, "PRT", {}, nullptr,
         "Salvare il documento prima di stamparlo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the document in the state that the action needs, for example "CN" for an
        // invoicing.
        const qint32 id = c.make();
        // The movement has no stored document and gives 0. For the other kinds an id of 0 means
        // that the preparation failed, and the rest of the case would say nothing.
        ASSERT_TRUE(c.kind == Kind::Movement || id > 0) << Boxes();
        // Removes the boxes shown while the document was made, so the prompts belong to the
        // action.
        boxes.Clear();
        previews = 0;
        // The prefix covers PRT, PRTC, PRTD, PRTF and PRTO. PRPOS, which picks materials, begins
        // with PRP and is not taken for a printout.
        const bool printout = QByteArray(c.key).startsWith("PRT");
        Run(c.kind, id, QString::fromLatin1(c.key), c.answers);
        const QStringList prompts = boxes.Prompts();
        if (c.refusal) {
            EXPECT_TRUE(prompts.contains(QString::fromUtf8(c.refusal))) << Boxes();
            // A refused action must not save the change on the side either.
            EXPECT_NE(Cell(Stored(c.kind), id), kTyped);
            EXPECT_EQ(previews, 0);
            continue;
        }
        // Checked before the effect, and for printouts too: the typed text has to be in the
        // database, not only in the window.
        EXPECT_EQ(Cell(Stored(c.kind), id), kTyped) << Boxes();
        if (printout) {
            // Exactly one, so a printout given twice fails as well as none.
            EXPECT_EQ(previews, 1) << Boxes();
        }
        if (c.effect) {
            const QString effect = QString::fromUtf8(c.effect);
            // The statement contains an equals sign of its own, so the text is split at the last
            // one: "... WHERE DOCID = ?=CL" gives the statement up to the question mark and the
            // expected value "CL".
            const qsizetype at = effect.lastIndexOf(u'=');
            EXPECT_EQ(Cell(effect.left(at), id), effect.mid(at + 1)) << Boxes();
        }
    }
}

// The save's own checks come first: a change they refuse stops the action,
// said as the save says it, and nothing is posted or saved. A goods issue once
// took an unreadable package count as 0.
TEST_P(UnsavedActions, TheSavesChecksStopTheAction)
{
    // An action that would change the note's state, with the state it starts from, which must
    // still be there afterwards.
    struct Refused
    {
        const char* name;
        const char* state;
        const char* key;
        std::vector<modMessage::Result> answers;
    };
    const Refused cases[] = {
        {"goods issue", "OP", "UM", {}},
        {"invoicing", "CN", "FAT", {Yes}},
        {"cancelling", "OP", "CANC", {Yes}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // A new note for each action, so the counts by note number start from nothing.
        const qint32 note = Note(c.state);
        boxes.Clear();
        InWindow<frmDelDoc>(
            [&] {
                bool edit = true;
                app->SD()->ShowDelivery(QString::number(note), edit);
            },
            [&](frmDelDoc& w) {
                // The box for the packages is on this page, so the page is opened before typing.
                Command(w.ebcShow, QStringLiteral("VIEW5"));
                // More packages than the note takes.
                Type(w.txtNrPack, QStringLiteral("40000"));
                // The actions that ask for confirmation get their Yes, so it is the save's check
                // that stops them and not an unanswered question.
                for (modMessage::Result a : c.answers)
                    boxes.Queue(a);
                Command(w.ebcShow, QString::fromLatin1(c.key));
                // The window has to stay open with the refused entry in it; InWindow() cancels it
                // afterwards.
                EXPECT_FALSE(w.isHidden());
            });
        EXPECT_TRUE(boxes.Prompts().contains(QStringLiteral("Il numero di colli non è valido."))) << Boxes();
        EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}), QLatin1String(c.state));
        // No goods movement refers to the note, and on the next line no invoice does: the action
        // was stopped before its posting, not halfway through.
        EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("DOCRIF = ? AND TDCRIF = 'C'"), {note}), 0);
        EXPECT_EQ(Count(QStringLiteral("DFAT1"), QStringLiteral("RFDOC = ? AND RFTYP = 'C'"), {note}), 0);
    }
}

// Without a change the actions run on the stored document as it is: no save
// (the save's questions and due dates do not come), no refusal.
TEST_P(UnsavedActions, AWindowAsStoredIsNotSavedAgain)
{
    // The orders are entered through their windows, so they are made before the boxes are cleared.
    const qint32 order = ProductionOrder(false);
    const qint32 phased = ProductionOrder(true);
    const qint32 invoice = SalesInvoice(false);
    boxes.Clear();
    // Read before the window opens. A save would touch the modification date, so the same value at
    // the end shows that the invoice was not written.
    const QVariant modified = Value(QStringLiteral("SELECT DTMOD FROM DFAT1 WHERE DOCID = ?"), {invoice});
    InWindow<frmFatDoc>([&] { app->SD()->ShowInvoice(QString::number(invoice), true); },
                        [&](frmFatDoc& w) {
                            // Every page is visited first, because filling the boxes of a page
                            // must not count as a change by the user.
                            for (const char* page : {"VIEW1", "VIEW2", "VIEW5", "VIEW3", "VIEW4"})
                                Command(w.ebcShow, QLatin1String(page));
                            Command(w.ebcShow, QStringLiteral("PRT"));
                        });
    // Run() is not used here, so the flag is set directly; with it each order opens in the window
    // of its kind.
    app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
    InWindow<frmOdpDoc>([&] {
        bool edit = true;
        app->PeS()->showDoc(QString::number(order), edit);
    },
                        [&](frmOdpDoc& w) { Command(w.ebcShow, QStringLiteral("PRTO")); });
    InWindow<frmOdpDocN>([&] {
        bool edit = true;
        app->PeS()->showDoc(QString::number(phased), edit);
    },
                         [&](frmOdpDocN& w) {
                             for (const char* page : {"VIEW1", "VIEW2", "VIEW5", "VIEW3", "VIEW4"})
                                 Command(w.ebcShow, QLatin1String(page));
                             // The same command that is refused for a changed phased order goes
                             // through here, as nothing was typed.
                             Command(w.ebcShow, QStringLiteral("PRTO"));
                         });
    // One preview each from the invoice, the order and the phased order.
    EXPECT_EQ(previews, 3) << Boxes();
    // Neither a question of the save nor a request to save may have come up.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_EQ(Value(QStringLiteral("SELECT DTMOD FROM DFAT1 WHERE DOCID = ?"), {invoice}), modified);
}

// Another workstation, in its own program, issued or invoiced the note
// while this window had it open: this window's confirmation and its own
// issue or invoicing are refused with the one Italian text, write nothing
// over the other's work, and leave the window with what the user typed.
TEST_P(UnsavedActions, AStaleNoteWindowWritesNothingOverTheOthersIssueOrInvoice)
{
    // A second program object in the same process plays the other workstation.
    const std::unique_ptr<cApplication> other = StartWorkstation();
    // It must have a database object of its own; sharing this one's would not show two stations
    // working on the same note.
    ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());
    // An invoicing opens the new invoice, which is closed as seen. The handler serves the other
    // workstation's invoicing as well.
    modModal::ScopedHandler<frmFatDoc> invoiceWindow([](frmFatDoc& w) { w.cmdCancel->click(); });
    // What the other workstation does to the note, what this window then tries, and the state the
    // other one has left, which must hold to the end.
    struct Stale
    {
        const char* name;
        const char* state;
        const char* theirs;
        const char* mine; // none: "Conferma"
        std::vector<modMessage::Result> answers;
        const char* after;
    };
    const Stale cases[] = {
        {"issued elsewhere, confirmed here", "OP", "UM", nullptr, {}, "CN"},
        {"issued elsewhere, issued here", "OP", "UM", "UM", {}, "CN"},
        {"invoiced elsewhere, confirmed here", "CN", "FAT", nullptr, {}, "CL"},
        {"invoiced elsewhere, invoiced here", "CN", "FAT", "FAT", {Yes}, "CL"},
    };
    for (const Stale& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 note = Note(c.state);
        // Numbers the delivery windows of both workstations, as one handler meets them all: 1 is
        // this window, 2 the other's, opened from inside it, and 3 this window shown again after a
        // refused confirmation.
        int shown = 0;
        QString kept;
        QStringList mine;
        modModal::ScopedHandler<frmDelDoc> windows([&](frmDelDoc& w) {
            ++shown;
            if (shown == 2) { // the other workstation's window, opened from inside this one's
                // Invoicing asks a question and issuing does not, so only the former gets an
                // answer; one left in the queue could answer a later question.
                if (QLatin1String(c.theirs) == QLatin1String("FAT"))
                    boxes.Queue(Yes);
                Command(w.ebcShow, QString::fromLatin1(c.theirs));
                if (!w.isHidden())
                    w.cmdCancel->click();
                return;
            }
            if (shown == 1) {
                bool edit = true;
                // Called while this window has already loaded the note, which is what makes its
                // copy outdated.
                other->SD()->ShowDelivery(QString::number(note), edit);
                // The rest makes sense only if the other's work is really stored by now.
                ASSERT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}), c.after) << Boxes();
                // Removes the prompts of the other workstation, so that those collected later are
                // this window's alone.
                boxes.Clear();
                Type(w.txtOrdAcq, kTyped);
                for (modMessage::Result a : c.answers)
                    boxes.Queue(a);
                if (!c.mine) {
                    // A confirmation leaves the handler here; the refusal then brings the window
                    // up again as the third showing, where prompts and text are collected.
                    w.cmdOk->click();
                    return;
                }
                // An action that is refused keeps the window open, so the code runs on to the
                // collecting below without another showing.
                Command(w.ebcShow, QString::fromLatin1(c.mine));
                EXPECT_FALSE(w.isHidden());
            }
            // Here after the refusal: the window as the user left it.
            mine = boxes.Prompts();
            // Read before the cancel, to prove that the refusal did not load the note again over
            // the user's text.
            kept = w.txtOrdAcq->text();
            w.cmdCancel->click();
        });
        bool edit = true;
        app->SD()->ShowDelivery(QString::number(note), edit);
        // Two windows when an action is refused in place, three when the confirmation is refused
        // and the window is shown again.
        EXPECT_EQ(shown, c.mine ? 2 : 3);
        // The action's own question, then the refusal alone.
        EXPECT_EQ(mine.size(), qsizetype(c.answers.size()) + 1) << Boxes();
        // The guard is needed because the size check above does not end the test, and back() on an
        // empty list is not allowed.
        EXPECT_EQ(mine.isEmpty() ? QString() : mine.back(), DataError::ChangedElsewhereText()) << Boxes();
        EXPECT_EQ(kept, kTyped);
        EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}), c.after);
        // The state is still the other's, and the text typed here was not stored beside it.
        EXPECT_NE(Cell(Stored(Kind::Note), note), kTyped);
        // Exactly one invoice when the other one invoiced: a second would mean that this window's
        // invoicing had gone through too.
        EXPECT_EQ(Count(QStringLiteral("DFAT1"), QStringLiteral("RFDOC = ? AND RFTYP = 'C'"), {note}),
                  c.after == QLatin1String("CL") ? 1 : 0);
        // One movement for an issued note. The invoiced cases start from a note inserted as "CN"
        // without a movement, so there the count stays 0.
        EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("DOCRIF = ? AND TDCRIF = 'C'"), {note}),
                  c.after == QLatin1String("CN") ? 1 : 0);
    }
}

TORVIK_ON_BOTH_BACKENDS(UnsavedActions);

} // namespace
