// Two workstations on one invoice, with the accounting area behind the
// posting as the program assembles them: a save, a posting or a correction
// from a window that read the invoice before another workstation stored
// something over it writes nothing and says so in Italian; rows the other
// added or changed elsewhere stay, and the header's sums stay its rows' sums.
// The checks and questions of a posting run on what the window shows, before
// anything is stored.
#include "../sales/PagesSupport.h"
#include "../sales/SalesFixture.h"
#include "DataError.h"
#include "SalesProgram.h"
#include "TorvikError.h"
#include "cDocInvoice.h"
#include "cFIPayments.h"
#include "cInvoiceStore.h"
#include "cSalesDelivery.h"
#include "modFileDialog.h"
#include "RetryingUnit.h"
#include "DbConnection.h"
#include "windows/DocWindows.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "windows/frmFatDoc.h"
#include "windows/frmFatItem.h"
#include "windows/frmMatchDate.h"
#include "windows/frmRating.h"

#include <QCalendarWidget>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <barrier>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using program_test::SalesProgramTest;

namespace {

const QString kChangedElsewhere =
    QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");
const QString kCorrection = QStringLiteral(
    "Attenzione: questa operazione elimina e ricrea la contabilizzazione della fattura.\nSarà eliminato il "
    "documento contabile e tutti gli eventuali pagamenti/incassi\nL'azione non può essere annullata. Si è sicuri "
    "di volere continuare?");

Currency C(const char* t) { return *Currency::Parse(QString::fromLatin1(t)); }

class InvoiceGuard : public SalesProgramTest
{
protected:
    void SetUp() override
    {
        SalesProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ItemAndCustomerRows();
        DB().Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (3, 'RD', 'Rimessa diretta')"));
        DB().Exec(QStringLiteral("INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, PTEXT, EMONT) "
                                 "VALUES (3, 1, 0, 100, 'Vista', 0)"));
        dates = std::make_unique<modModal::ScopedHandler<frmRating>>([this](frmRating& f) {
            ++dueDateWindows;
            (cancelDates ? f.cmdCancel : f.cmdOk)->click();
        });
        other = StartWorkstation();
        ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());
        boxes.Clear();
    }

    // A position of ART001: qty at price, VAT 22 %.
    InvoicePosition Row(const char* qty, const char* price)
    {
        InvoicePosition p;
        p.item = QStringLiteral("ART001");
        p.itemText = QStringLiteral("Valvola a sfera");
        p.unit = QStringLiteral("PZ");
        p.vatCode = QStringLiteral("22");
        p.vatPercent = Rate::FromInt(22);
        Set(p, qty, price);
        return p;
    }
    void Set(InvoicePosition& p, const char* qty, const char* price)
    {
        p.qty = *Quantity::Parse(QString::fromLatin1(qty));
        p.netPrice = C(price);
        InvoiceData::Compute(*app->Docs(), p);
    }

    // An open sales invoice of customer 1 dated 10/05/2026, term 2: 4 at
    // 10,00 and 2 at 5,00 (net 50, VAT 11, total 61).
    qint32 NewInvoice()
    {
        InvoiceDoc d = sales_test::SalesInvoice();
        InvoiceData::Append(d, Row("4", "10"));
        InvoiceData::Append(d, Row("2", "5"));
        return cInvoiceStore(*app->DB()).SaveNew(d).docid;
    }

    // Posted by on, without a window, its due dates confirmed.
    void Post(cApplication& on, qint32 id)
    {
        cDocInvoice d(on);
        d.Load(id);
        ASSERT_TRUE(d.DocToFI()) << Boxes();
    }

    // A save of a workstation's window that loaded the invoice as loaded.
    static cInvoiceStore::Saved Save(cApplication& on, qint32 id, const InvoiceDoc& doc, const InvoiceDoc& loaded)
    {
        return cInvoiceStore(*on.DB()).Update(id, doc, loaded);
    }
    // Loads the invoice on a workstation, lets edit change it and saves it.
    static void Saved(cApplication& on, qint32 id, const std::function<void(InvoiceDoc&)>& edit)
    {
        const InvoiceDoc loaded = cInvoiceStore(*on.DB()).Load(id);
        InvoiceDoc doc = loaded;
        edit(doc);
        Save(on, id, doc, loaded);
    }

    // Everything stored of the invoice and its accounting, to compare.
    QString Stored(qint32 id)
    {
        QStringList out;
        for (const char* sql :
             {"SELECT DOCST, DOCNR, DOCYE, BPSID, ORDDT, CONDT, ORDNR, HTEXT, NETVL, IVAVL, TOTVL FROM DFAT1 WHERE DOCID = ?",
              "SELECT POSID, MATXT, ORQTY, NETPR, NETVL, IVAVL, TOTVL FROM DFAT2 WHERE DOCID = ? ORDER BY POSID",
              "SELECT PAYID, BNKID FROM DFAT3 WHERE DOCID = ?",
              "SELECT RECID, PARID, PARCD FROM DFAT4 WHERE DOCID = ? ORDER BY RECID",
              "SELECT DOCID, DOCNR, DOCDT, IMPTT FROM DFIN1 WHERE RFDOC = ?",
              "SELECT DFIN4.DTSCA, DFIN4.IMPTT FROM DFIN4 JOIN DFIN1 ON DFIN1.DOCID = DFIN4.DOCID WHERE DFIN1.RFDOC = ? "
              "ORDER BY DFIN4.DTSCA"})
            out << Rows(QLatin1String(sql), {id});
        return out.join(QStringLiteral("\n--\n"));
    }
    // The stored rows as number:quantity, and whether the header holds their sums.
    QString Positions(qint32 id) { return Rows(QStringLiteral("SELECT POSID, ORQTY FROM DFAT2 WHERE DOCID = ? ORDER BY POSID"), {id}); }
    void ExpectHeaderSums(qint32 id)
    {
        const InvoiceDoc d = cInvoiceStore(DB()).Load(id);
        const InvoiceTotals t = InvoiceData::Totals(d.positions);
        EXPECT_EQ(d.header.net, t.net);
        EXPECT_EQ(d.header.vat, t.vat);
        EXPECT_EQ(d.header.total, t.total);
    }
    QString Accounting(qint32 id)
    {
        return Rows(QStringLiteral("SELECT DFAT1.TOTVL, DFIN1.IMPTT FROM DFAT1 JOIN DFIN1 ON DFIN1.RFDOC = DFAT1.DOCID "
                                   "WHERE DFAT1.DOCID = ?"),
                    {id});
    }

    // The invoice's window on this workstation, act given it once; shown
    // again (after a refused save) it is cancelled, shownAgain given it first.
    void InWindow(qint32 id, const std::function<void(frmFatDoc&)>& act,
                  const std::function<void(frmFatDoc&)>& shownAgain = {})
    {
        int shown = 0;
        modModal::ScopedHandler<frmFatDoc> window([&](frmFatDoc& w) {
            if (++shown == 1) {
                act(w);
            } else if (shownAgain) {
                shownAgain(w);
            }
            if (!w.isHidden())
                w.cmdCancel->click();
        });
        app->SD()->ShowInvoice(QString::number(id), true);
        windowsShown = shown;
    }
    // The user's changes through the window's own controls.
    static void EditRow(frmFatDoc& w, int row, const char* qty)
    {
        Command(*w.ebcShow, QStringLiteral("VIEW2"), QStringLiteral("Dettaglio"));
        modModal::ScopedHandler<frmFatItem> item([&](frmFatItem& d) {
            d.txtQty->setText(QLatin1String(qty));
            d.cmdOk->click();
        });
        emit w.grdDet->requestEdit(row, 1);
    }
    static void PickInvoiceDate(frmFatDoc& w, const QDate& date)
    {
        Command(*w.ebcShow, QStringLiteral("VIEW1"), QStringLiteral("Dati Fattura"));
        modModal::ScopedHandler<frmMatchDate> pick([&](frmMatchDate& f) {
            f.dtStart->setSelectedDate(date);
            f.cmdOk->click();
        });
        w.cmbDtCons->showPopup();
    }
    static void PickTerm(frmFatDoc& w, const QString& term)
    {
        Command(*w.ebcShow, QStringLiteral("VIEW5"), QStringLiteral("Dati Aggiuntivi"));
        modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& l) { Choose(l, term); });
        w.cmbCPag->showPopup();
    }

    std::unique_ptr<cApplication> other;
    std::unique_ptr<modModal::ScopedHandler<frmRating>> dates;
    bool cancelDates = false;
    int dueDateWindows = 0;
    int windowsShown = 0;
};

// Each case: this workstation loads the invoice, the other stores something
// over it, then this one saves its own change. Where the two changes could
// both stand without a value lost (different rows), both stay; otherwise the
// second save is refused whole in Italian.
TEST_P(InvoiceGuard, TheSecondSaveWritesOnlyOverWhatItsWindowRead)
{
    using Doc = InvoiceDoc;
    auto changeRow = [this](int index, const char* qty) {
        return [this, index, qty](Doc& d) {
            Set(d.positions[index], qty, "10");
            InvoiceData::MarkChanged(d.positions[index]);
        };
    };
    auto addRow = [this](const char* qty) { return [this, qty](Doc& d) { InvoiceData::Append(d, Row(qty, "1")); }; };
    auto deleteRow = [](int index) { return [index](Doc& d) { InvoiceData::Delete(d, index); }; };
    auto text = [](const char* t) { return [t](Doc& d) { d.header.text = QLatin1String(t); }; };
    struct Case
    {
        const char* name;
        bool posted;                                  // posted before both loaded it
        std::function<void(qint32)> others;           // what the other workstation stores
        std::function<void(Doc&)> mine;               // this workstation's change
        const char* positions;                        // the rows after, when both stand
    };
    const Case cases[] = {
        {"the same field", false, [&](qint32 id) { Saved(*other, id, text("di A")); }, text("di B"), nullptr},
        {"another header field", false,
         [&](qint32 id) { Saved(*other, id, [](Doc& d) { d.header.reference = QStringLiteral("RIF-A"); }); },
         text("di B"), nullptr},
        {"the terms", false, [&](qint32 id) { Saved(*other, id, [](Doc& d) { d.header.payment = 3; }); }, text("di B"),
         nullptr},
        {"the same row", false, [&](qint32 id) { Saved(*other, id, changeRow(0, "7")); }, changeRow(0, "5"), nullptr},
        {"the row deleted", false, [&](qint32 id) { Saved(*other, id, deleteRow(0)); }, changeRow(0, "5"), nullptr},
        {"the row this one deletes, changed", false, [&](qint32 id) { Saved(*other, id, changeRow(1, "7")); },
         deleteRow(1), nullptr},
        {"posted it", false, [&](qint32 id) { Post(*other, id); }, changeRow(0, "5"), nullptr},
        {"posted it, this one only adding a row", false, [&](qint32 id) { Post(*other, id); }, addRow("1"), nullptr},
        {"deleted its accounting document", true,
         [&](qint32 id) {
             const qint64 fi = Value(QStringLiteral("SELECT DOCID FROM DFIN1 WHERE RFDOC = ?"), {id}).toLongLong();
             RetryingUnit::Run(*other->DB(), [&] { modFIPayments::DeleteDocumentReopening(*other->DB(), fi); });
         },
         changeRow(0, "5"), nullptr},
        {"a different row", false, [&](qint32 id) { Saved(*other, id, changeRow(1, "7")); }, changeRow(0, "5"),
         "1|5\n2|7"},
        {"a different row deleted", false, [&](qint32 id) { Saved(*other, id, deleteRow(1)); }, changeRow(0, "5"),
         "1|5"},
        {"both added a row", false, [&](qint32 id) { Saved(*other, id, addRow("3")); }, addRow("8"),
         "1|4\n2|2\n3|3\n4|8"},
        // Written by a statement of its own, not by an invoice save: seen all the same.
        {"the header written directly", false,
         [&](qint32 id) { other->DB()->Exec(QStringLiteral("UPDATE DFAT1 SET HTEXT = 'altrove' WHERE DOCID = ?"), {id}); },
         changeRow(0, "5"), nullptr},
        {"the terms written directly", false,
         [&](qint32 id) { other->DB()->Exec(QStringLiteral("UPDATE DFAT3 SET BNKID = 5 WHERE DOCID = ?"), {id}); },
         text("di B"), nullptr},
        {"the row written directly", false,
         [&](qint32 id) {
             other->DB()->Exec(QStringLiteral("UPDATE DFAT2 SET MATXT = 'altrove' WHERE DOCID = ? AND POSID = 1"), {id});
         },
         changeRow(0, "5"), nullptr},
        // Last: a later date holds back the invoices after it.
        {"corrected it with another date", true,
         [&](qint32 id) {
             Saved(*other, id, [](Doc& d) { d.header.invoiceDate = QDate(2026, 5, 11); });
             boxes.Queue(modMessage::Yes);
             cDocInvoice d(*other);
             d.Load(id);
             ASSERT_TRUE(d.ReplaceFI()) << Boxes();
         },
         text("di B"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = NewInvoice();
        if (c.posted)
            Post(*app, id);
        const InvoiceDoc loaded = cInvoiceStore(*app->DB()).Load(id);
        c.others(id);
        ASSERT_FALSE(HasFatalFailure());
        const QString before = Stored(id);
        InvoiceDoc mine = loaded;
        c.mine(mine);
        if (!c.positions) {
            std::optional<TorvikError> refusal;
            try {
                Save(*app, id, mine, loaded);
            } catch (...) {
                refusal = TorvikError::FromCurrent();
            }
            ASSERT_TRUE(refusal) << "saved over the other's change";
            EXPECT_EQ(refusal->Number(), DataError::ChangedElsewhere);
            EXPECT_EQ(refusal->Description(), kChangedElsewhere);
            EXPECT_EQ(Stored(id), before) << "a refused save wrote";
            continue;
        }
        const cInvoiceStore::Saved s = Save(*app, id, mine, loaded);
        EXPECT_TRUE(s.others) << "the window shows the stored invoice again";
        EXPECT_EQ(Positions(id), QString::fromLatin1(c.positions));
        ExpectHeaderSums(id);
    }
}

// B opened the invoice, A posted it, B changes a quantity to 5 and confirms:
// told once in Italian, B's window comes back with the 5, and the invoice
// keeps the total its accounting document was posted with. It once stored
// the new total over the posted invoice without a word.
TEST_P(InvoiceGuard, AConfirmOverAnInvoicePostedMeanwhileIsRefusedAndTheBooksAgree)
{
    const qint32 id = NewInvoice();
    QString qty, total, state;
    InWindow(
        id,
        [&](frmFatDoc& w) {
            Post(*other, id);
            EditRow(w, 1, "5");
            EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("73,20"));
            w.cmdOk->click();
        },
        [&](frmFatDoc& w) {
            qty = w.grdDet->CellText(1, 6);
            total = w.txtTotVal->text();
            state = w.txtDocState->text();
        });
    EXPECT_EQ(windowsShown, 2);
    EXPECT_EQ(boxes.Prompts(), QStringList{kChangedElsewhere}) << Boxes();
    EXPECT_EQ(qty, QStringLiteral("5,00"));
    EXPECT_EQ(total, QStringLiteral("73,20"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST, DOCNR FROM DFAT1 WHERE DOCID = ?"), {id}), QStringLiteral("CL|1"));
    EXPECT_EQ(Accounting(id), QStringLiteral("61|61"));
    EXPECT_EQ(Positions(id), QStringLiteral("1|4\n2|2"));
}

// A posting or correction from a window that read the invoice before the
// other workstation stored over it is refused before it writes anything, and
// before its due dates are asked. Once the window's save wrote the picked term
// over the invoice A had posted, and only then did the posting refuse.
TEST_P(InvoiceGuard, AStaleWindowsPostingOrCorrectionWritesNothing)
{
    struct Case
    {
        const char* name;
        bool posted; // before this window opened it
        std::function<void(qint32)> others;
        bool pickTerm; // this window's unsaved change
        const char* key;
        const char* caption;
    };
    const Case cases[] = {
        {"posted meanwhile, another term picked", false, [&](qint32 id) { Post(*other, id); }, true, "2FI",
         "Contabilità"},
        {"posted meanwhile, nothing changed here", false, [&](qint32 id) { Post(*other, id); }, false, "2FI",
         "Contabilità"},
        {"a row added meanwhile", false,
         [&](qint32 id) { Saved(*other, id, [this](InvoiceDoc& d) { InvoiceData::Append(d, Row("1", "3")); }); },
         false, "2FI", "Contabilità"},
        {"corrected meanwhile with another date", true,
         [&](qint32 id) {
             Saved(*other, id, [](InvoiceDoc& d) { d.header.invoiceDate = QDate(2026, 5, 11); });
             boxes.Queue(modMessage::Yes);
             cDocInvoice d(*other);
             d.Load(id);
             ASSERT_TRUE(d.ReplaceFI()) << Boxes();
         },
         true, "RepFI", "Correggi contabilità"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = NewInvoice();
        if (c.posted)
            Post(*app, id);
        QString before;
        bool hidden = true;
        QString term;
        int asked = 0;
        InWindow(id, [&](frmFatDoc& w) {
            c.others(id);
            before = Stored(id);
            boxes.Clear();
            asked = dueDateWindows;
            if (c.pickTerm)
                PickTerm(w, QStringLiteral("3"));
            if (QByteArray(c.key) == "RepFI")
                boxes.Queue(modMessage::Yes);
            Command(*w.ebcShow, QLatin1String(c.key), QString::fromUtf8(c.caption));
            hidden = w.isHidden();
            term = w.cmbCPag->currentText();
        });
        QStringList expected{kChangedElsewhere};
        if (QByteArray(c.key) == "RepFI")
            expected.prepend(kCorrection);
        EXPECT_EQ(boxes.Prompts(), expected) << Boxes();
        EXPECT_FALSE(hidden);
        EXPECT_EQ(dueDateWindows, asked) << "due dates asked for a stale invoice";
        EXPECT_EQ(term, c.pickTerm ? QStringLiteral("Rimessa diretta") : QStringLiteral("Bonifico a 30 e 60 giorni"));
        EXPECT_EQ(Stored(id), before);
    }
}

// "Contabilità" and "Correggi contabilità" check and ask on what the window
// shows, before anything is stored: refused, the invoice and its accounting
// stay exactly as stored (its date among them) and the window keeps the
// change. A refused correction once stored the new invoice date, dated
// before an earlier invoice, while its accounting kept the old one.
TEST_P(InvoiceGuard, APostingItsChecksRefuseStoresNothingOfTheWindow)
{
    // Invoice 1 of the year, closed and dated 12/05.
    DB().Exec(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, ORDDT, CONDT) "
                             "VALUES ('FAT', 'CL', 'C', 'N', 2026, 1, 1, '2026-05-12', '2026-05-12')"));
    struct Case
    {
        const char* name;
        std::function<void(frmFatDoc&)> change;
        std::vector<modMessage::Result> answers;
        bool cancelDates;
        const char* refusal; // none for ""
    };
    const Case cases[] = {
        {"dated before invoice 1", [](frmFatDoc& w) { PickInvoiceDate(w, QDate(2026, 5, 11)); }, {}, false,
         "La data fattura non può essere inferiore alla data: 12/05/2026"},
        {"every row deleted, amount 0 not confirmed",
         [&](frmFatDoc& w) {
             Command(*w.ebcShow, QStringLiteral("VIEW2"), QStringLiteral("Dettaglio"));
             for (int row : {1, 2}) {
                 w.grdDet->SetSelectedRow(row);
                 boxes.Queue(modMessage::Yes);
                 w.cmdDel->click();
             }
         },
         {modMessage::No}, false, "Attenzione. Contabilizzare il documento con importo = 0."},
        {"a row changed, its due dates cancelled", [](frmFatDoc& w) { EditRow(w, 1, "5"); }, {}, true, ""},
    };
    for (const bool correction : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (correction ? " (correction)" : " (posting)"));
            const qint32 id = NewInvoice();
            DB().Exec(QStringLiteral("UPDATE DFAT1 SET CONDT = '2026-05-15' WHERE DOCID = ?"), {id});
            if (correction)
                Post(*app, id);
            const QString before = Stored(id);
            QString shownDate, total;
            bool hidden = true;
            InWindow(id, [&](frmFatDoc& w) {
                c.change(w);
                shownDate = w.cmbDtCons->currentText();
                total = w.txtTotVal->text();
                boxes.Clear();
                if (correction)
                    boxes.Queue(modMessage::Yes);
                for (modMessage::Result a : c.answers)
                    boxes.Queue(a);
                cancelDates = c.cancelDates;
                if (correction)
                    Command(*w.ebcShow, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità"));
                else
                    Command(*w.ebcShow, QStringLiteral("2FI"), QStringLiteral("Contabilità"));
                cancelDates = false;
                hidden = w.isHidden();
                EXPECT_EQ(w.cmbDtCons->currentText(), shownDate);
                EXPECT_EQ(w.txtTotVal->text(), total);
            });
            QStringList expected;
            if (correction)
                expected << kCorrection;
            if (*c.refusal)
                expected << QString::fromUtf8(c.refusal);
            EXPECT_EQ(boxes.Prompts(), expected) << Boxes();
            EXPECT_FALSE(hidden);
            EXPECT_EQ(Stored(id), before);
        }
    }
}

// The window's save before a printout keeps a row another workstation added
// meanwhile and then shows it, with the stored totals: the posting that
// follows posts what the window shows, the other's row included.
TEST_P(InvoiceGuard, AfterASaveThatKeptAnotherWorkstationsRowTheWindowShowsIt)
{
    const qint32 id = NewInvoice();
    int rows = 0;
    QString total;
    bool hidden = false;
    InWindow(id, [&](frmFatDoc& w) {
        Saved(*other, id, [this](InvoiceDoc& d) { InvoiceData::Append(d, Row("1", "3")); });
        EditRow(w, 1, "5");
        const pages_test::Shown printed =
            pages_test::Preview([&] { Command(*w.ebcShow, QStringLiteral("PRT"), QStringLiteral("Stampa Fattura")); });
        EXPECT_EQ(printed.previews, 1);
        rows = w.grdDet->Rows();
        total = w.txtTotVal->text();
        Command(*w.ebcShow, QStringLiteral("2FI"), QStringLiteral("Contabilità"));
        hidden = w.isHidden();
    });
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(total, QStringLiteral("76,86"));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(Positions(id), QStringLiteral("1|5\n2|2\n3|1"));
    EXPECT_EQ(Accounting(id), QStringLiteral("76,86|76,86"));
}

// The invoice open in this window, another program runs a data script
// through "Importa dati da file script" on the other workstation: one row
// changed, one added, no header written. This window changes its first row
// and confirms: the header holds the stored rows' sums, and the invoice is
// posted from a new window for that total. It once kept the sums this window
// had loaded, and the posting then refused the invoice as changed.
TEST_P(InvoiceGuard, AnotherProgramsDataScriptBetweenLoadAndConfirm)
{
    const qint32 id = NewInvoice();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = folder.filePath(QStringLiteral("righe.tbs"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("UPDATE DFAT2 SET ORQTY = 3, NETVL = 15, IVAVL = 3.3, TOTVL = 18.3 WHERE DOCID = %1 AND POSID = 2\r\n"
                              "INSERT INTO DFAT2 (DOCID, POSID, MATID, MATXT, ORQTY, NETPR, NETVL, IVAVL, TOTVL, IVAID) "
                              "VALUES (%1, 3, 'ART001', 'Valvola a sfera', 1, 100, 100, 22, 122, '22')\r\n")
                   .arg(id)
                   .toLatin1());
    file.close();
    modFileDialog::SetOpenAsker([&](const QString&, const QString&, const QString&) { return script; });
    InWindow(id, [&](frmFatDoc& w) {
        other->RunFCode(QStringLiteral("impScp"));
        EditRow(w, 1, "5");
        w.cmdOk->click();
    });
    modFileDialog::SetOpenAsker({});
    delete other->MainWindow(false);
    EXPECT_EQ(windowsShown, 1);
    EXPECT_EQ(Positions(id), QStringLiteral("1|5\n2|3\n3|1"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT NETVL, IVAVL, TOTVL FROM DFAT1 WHERE DOCID = ?"), {id}),
              QStringLiteral("165|36,3|201,3"));
    ExpectHeaderSums(id);
    Post(*app, id);
    EXPECT_EQ(Accounting(id), QStringLiteral("201,3|201,3"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

// The save committed, the window's reading of the invoice back failed (the
// roles' table taken away as the save commits): the user is told that the
// invoice is stored and is to be opened again, the window ends, and every row
// is stored once. It once showed the server's error and came back with the
// rows still new, as if nothing was stored, for the user to store them again.
TEST_P(InvoiceGuard, ASaveWhoseReadingBackFailsIsToldAsStoredAndEndsTheWindow)
{
    const QString renamed = QStringLiteral("DFAT4_ALTROVE");
    struct Case
    {
        const char* name;
        bool confirmed; // by "OK"; otherwise saved before the printout
        const char* positions;
    };
    const Case cases[] = {
        {"confirmed with a row added", true, "1|4\n2|2\n3|1\n4|8"},
        {"saved before the printout", false, "1|5\n2|2\n3|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        const qint32 id = NewInvoice();
        int previews = 0;
        bool hidden = false, taken = false, once = false;
        const auto putBack = [&] {
            if (std::exchange(taken, false))
                DB().Exec(QStringLiteral("ALTER TABLE ") + renamed + QStringLiteral(" RENAME TO DFAT4"));
        };
        InWindow(
            id,
            [&](frmFatDoc& w) {
                // A row of another workstation: the save reads the invoice back to show it.
                Saved(*other, id, [this](InvoiceDoc& d) { InvoiceData::Append(d, Row("1", "3")); });
                DbConnection::SetCommitSeam([&] {
                    if (std::exchange(once, true))
                        return;
                    taken = true;
                    app->DB()->Exec(QStringLiteral("ALTER TABLE DFAT4 RENAME TO ") + renamed);
                });
                if (c.confirmed) {
                    Command(*w.ebcShow, QStringLiteral("VIEW2"), QStringLiteral("Dettaglio"));
                    modModal::ScopedHandler<frmFatItem> item([](frmFatItem& d) {
                        d.pSetMaterial(QStringLiteral("ART001"));
                        d.txtQty->setText(QStringLiteral("8"));
                        d.cmdOk->click();
                    });
                    w.cmdAdd->click();
                    w.cmdOk->click(); // the save follows once the window is closed
                    return;
                }
                EditRow(w, 1, "5");
                previews = pages_test::Preview([&] {
                               Command(*w.ebcShow, QStringLiteral("PRT"), QStringLiteral("Stampa Fattura"));
                           }).previews;
                hidden = w.isHidden();
            },
            [&](frmFatDoc& w) {
                // Shown again as if nothing was stored: the user confirms once more.
                putBack();
                w.cmdOk->click();
            });
        DbConnection::SetCommitSeam({});
        putBack();
        EXPECT_EQ(boxes.Prompts(), QStringList{DocWindows::SavedNotReread});
        EXPECT_EQ(windowsShown, 1);
        EXPECT_EQ(previews, 0);
        EXPECT_EQ(hidden, !c.confirmed);
        EXPECT_EQ(Positions(id), QString::fromLatin1(c.positions));
        ExpectHeaderSums(id);
    }
}

// Eight workstations adding a row each to one invoice, round after round,
// all from the invoice as loaded before any of them saved: the first save of
// a round goes through over its loaded counters, the others lock the header
// and number after what the earlier ones committed. On MariaDB the eight
// save at once; on SQLite, whose file lock lets one write at a time, they
// save in turn. No number is taken twice (no save is run again for a
// duplicate), every row is stored under its own number and the header holds
// the rows' sums.
TEST_P(InvoiceGuard, EightWorkstationsAddingRowsToOneInvoiceTakeEachNumberOnce)
{
    constexpr int kStations = 8, kRounds = 20;
    const qint32 id = NewInvoice();
    // Each workstation's row has its own quantity, so that its rows can be counted.
    std::vector<InvoicePosition> rows;
    std::vector<std::unique_ptr<clsDB>> dbs;
    for (int s = 0; s < kStations; ++s) {
        rows.push_back(Row(QByteArray::number(10 + s).constData(), "1.25"));
        dbs.push_back(Database().OpenAnother());
        dbs.back()->SetAuditUser(QStringLiteral("ws%1").arg(s));
    }
    std::vector<std::string> failures(kStations);
    auto load = [&](int s) { return cInvoiceStore(*dbs[size_t(s)]).Load(id); };
    auto save = [&](int s, const InvoiceDoc& loaded) {
        try {
            InvoiceDoc doc = loaded;
            InvoiceData::Append(doc, rows[size_t(s)]);
            cInvoiceStore(*dbs[size_t(s)]).Update(id, doc, loaded);
        } catch (...) {
            failures[size_t(s)] += TorvikError::FromCurrent().what() + std::string("\n");
        }
    };
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    if (IsSQLite()) {
        for (int r = 0; r < kRounds; ++r) {
            std::vector<InvoiceDoc> loaded;
            for (int s = 0; s < kStations; ++s)
                loaded.push_back(load(s));
            for (int s = 0; s < kStations; ++s)
                save(s, loaded[size_t(s)]);
        }
    } else {
        std::barrier<> start(kStations);
        std::vector<std::thread> threads;
        for (int s = 0; s < kStations; ++s)
            threads.emplace_back([&, s] {
                for (int r = 0; r < kRounds; ++r) {
                    InvoiceDoc loaded;
                    try {
                        loaded = load(s);
                    } catch (...) {
                        failures[size_t(s)] += TorvikError::FromCurrent().what();
                        start.arrive_and_drop();
                        return;
                    }
                    start.arrive_and_wait();
                    save(s, loaded);
                }
            });
        for (std::thread& t : threads)
            t.join();
    }
    const RetryingUnit::Retries after = RetryingUnit::RetriesSoFar();
    for (const std::string& f : failures)
        EXPECT_TRUE(f.empty()) << f;
    EXPECT_EQ(after.duplicates - before.duplicates, 0);
    EXPECT_EQ(after.deadlocks - before.deadlocks, 0);
    EXPECT_EQ(after.givenUp - before.givenUp, 0);

    // The numbers run 1..n, the two first rows and each workstation's rows all there.
    const int n = 2 + kStations * kRounds;
    QStringList numbers;
    for (int i = 1; i <= n; ++i)
        numbers << QString::number(i);
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID FROM DFAT2 WHERE DOCID = ? ORDER BY POSID"), {id}),
              numbers.join(u'\n'));
    QStringList each;
    for (int s = 0; s < kStations; ++s)
        each << QStringLiteral("%1|%2").arg(10 + s).arg(kRounds);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ORQTY, COUNT(*) FROM DFAT2 WHERE DOCID = ? AND ORQTY >= 10 GROUP BY ORQTY "
                                  "ORDER BY ORQTY"),
                   {id}),
              each.join(u'\n'));
    ExpectHeaderSums(id);
}

TORVIK_ON_BOTH_BACKENDS(InvoiceGuard);

} // namespace
