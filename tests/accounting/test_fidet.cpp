// The schedule window in its three lists: opening, rights, filters, rows,
// row commands, the workbook exports and the cash journal, and a list read
// in slices that fails half-way.
#include "AccountingFixture.h"

#include "ScopedExport.h"
#include "TorvikError.h"
#include "WorkbookReader.h"
#include "cFIDetQuery.h"
#include "cImageList.h"
#include "cDocOrder.h"
#include "cDocPurch.h"
#include "cUserSession.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "model/zcolDocItems.h"
#include "modColors.h"
#include "services/cGridWorkbook.h"
#include "services/modServices.h"
#include "windows/cFIDetRows.h"
#include "windows/frmFIDet.h"
#include "windows/frmFIDoc.h"
#include "windows/frmMatchDate.h"
#include "windows/frmOdaDoc.h"
#include "windows/frmOdvDoc.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmPay.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using namespace acctest;

namespace {

// The session the windows ask for the user and his rights. The fixture hands over its address
// once, and the tests then change user, admin and rights in place.
class Session : public cUserSession
{
public:
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return user; }
    bool IsAdmin() const override { return admin; }
    // An administrator gets false for every code, even one present in rights. That matters for
    // TFIN1, which narrows the lists to the user's own rows: answering true for an administrator
    // would restrict him as well.
    bool CheckAuth(const QString& code) const override { return admin ? false : rights.contains(code); }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}

    QString user = QStringLiteral("BIANCHI");
    bool admin = false;
    QSet<QString> rights;
};

// The clock is pinned to this day, so the current month runs from 01/02 to 29/02/2024 and due
// dates before the 10th count as overdue. Expected rows throughout the tests depend on it.
const QDate Today(2024, 2, 10);
QString T(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Gives each test a database with one document type, two accounts and two partners, helpers that
// insert documents, due dates, payments and order lines, and helpers that open a list and work its
// controls. Tests usually insert first and open afterwards, since a window already open shows new
// rows only after a reload.
class FIDet : public AccountingTest, protected ScopedExport
{
protected:
    void SetUp() override
    {
        AccountingTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        modServices::AttachPrintLibrary();
        app->SetUsMa(nullptr, &session);
        // Has to come before any window opens, because a list starts out filtered on the month of
        // this date.
        modEnvironment::SetNow(QDateTime(Today, QTime(9, 0)));
        // Doc gives every document the type ZZ, and the cash journal prints its MTEXT in front of
        // the document text: "Fattura cliente Doc 1".
        DB().Exec(QStringLiteral("INSERT INTO MFITP (FITYP, STEXT, MTEXT) VALUES ('ZZ', 'Fattura', 'Fattura cliente')"));
        DB().Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, BCODE) VALUES (0, 'CASSA')"));
        DB().Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, BCODE) VALUES (0, 'BANCA')"));
        // The generated ids are kept for the rows that refer to a partner: Alfa serves as the
        // customer, Beta as the supplier.
        alfa = DB().ExecInsert(QStringLiteral("INSERT INTO MBPS1 (BPTYP, NAME1) VALUES ('CL', 'Alfa')")).toLongLong();
        beta = DB().ExecInsert(QStringLiteral("INSERT INTO MBPS1 (BPTYP, NAME1) VALUES ('FO', 'Beta')")).toLongLong();
    }
    void TearDown() override
    {
        // The hook and the two page sizes are reached through static functions and outlive the
        // test, so a value left here would change how the next test's lists load.
        cFIDetQuery::FaultHook() = {};
        frmFIDet::FirstPageRows() = 500;
        frmFIDet::SliceRows() = 0;
        // The windows go before the base class tears down what they work on. A window already
        // destroyed has left a null QPointer, and deleting null does nothing.
        for (QPointer<frmFIDet>& w : windows)
            delete w.data();
        AccountingTest::TearDown();
    }

    // An accounting document of kind (C, V, G) on side (A, D).
    qint64 Doc(const char* kind, const char* side, qint64 partner = 0, const char* user = "ROSSI", qint64 invoice = 0)
    {
        // Each test runs on a new fixture object, so numbering restarts: the first document is
        // 1.2024 with the text "Doc 1", and expected values count on the order of the calls.
        ++m_nr;
        // A partner or invoice of 0 is stored as Null, not as an id of 0. With an invoice the
        // document also gets TYDOC "F", and the schedule then shows that invoice's number as its
        // protocol. The header total stays 0; the lists take their amounts from the rows added by
        // Due and Pay.
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, FITYP, FICID, HTEXT, IMPTT, "
                                       "TYDOC, RFDOC, BPSID, USRADD) VALUES (?, 2024, ?, ?, 'ZZ', ?, ?, 0, ?, ?, ?, ?)"),
                        {QString::fromUtf8(kind), m_nr, QDate(2024, 1, 10), QString::fromUtf8(side),
                         QStringLiteral("Doc %1").arg(m_nr), invoice ? QVariant(QStringLiteral("F")) : QVariant(),
                         invoice ? QVariant(invoice) : QVariant(), partner ? QVariant(partner) : QVariant(),
                         QString::fromUtf8(user)})
            .toLongLong();
    }
    qint64 Invoice(int nr, const char* ordnr)
    {
        // The protocol column is built from DOCNR and the year, so number 8 shows as "8.2024";
        // ordnr does not appear in it.
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DFAT1 (DOCTP, FTYPE, DOCNR, DOCYE, ORDNR) VALUES ('FT', 'V', ?, 2024, ?)"),
                        {nr, QString::fromUtf8(ordnr)})
            .toLongLong();
    }
    void Due(qint64 doc, const QDate& d, const char* total, const char* settled = "0", const char* state = "OP",
             const char* text = "")
    {
        // The settled amount and the state are written as given, without being matched to each
        // other, so a caller passes both: "30,00" goes with "SP", the full amount with "SL".
        DB().Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) VALUES (?, ?, ?, ?, ?, ?)"),
                  {doc, d, QVariant::fromValue(C(total)), QVariant::fromValue(C(settled)), QString::fromUtf8(state),
                   QString::fromUtf8(text)});
    }
    qint64 Pay(qint64 doc, const QDate& due, const QDate& paid, const char* amount, const char* side,
               const char* account = "CASSA", const char* text = "Pagamento", const QVariant& method = QVariant())
    {
        // The due date and the day of payment are separate: the payments list filters on the
        // second. A method left out is stored as Null, and the journal then prints an empty line
        // in its place.
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DFIN5 (RDDOC, DTDOC, DTPAY, IMPSL, FICID, BCODE, PAYTX, TPYID) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {doc, due, paid, QVariant::fromValue(C(amount)), QString::fromUtf8(side),
                         QString::fromUtf8(account), QString::fromUtf8(text), method})
            .toLongLong();
    }
    // An open order line: sales ("V") or purchase ("A").
    qint64 Order(const char* sur, qint64 docid, int pos, const QDate& delivery, const char* qty, const QVariant& delivered,
                 const char* price, const char* user = "ROSSI")
    {
        // Anything but a leading V goes to the purchase tables and to the supplier. The two sides
        // have separate tables, so a sales and a purchase order may carry the same DOCID.
        const bool sales = *sur == 'V';
        const QString h = sales ? QStringLiteral("DODV1") : QStringLiteral("DODA1");
        const QString l = sales ? QStringLiteral("DODV2") : QStringLiteral("DODA2");
        // The header is inserted with the first line only, so repeated calls add lines to one
        // order. The user passed with a later line of the same order therefore has no effect.
        if (Count(h, QStringLiteral("DOCID = ?"), {docid}) == 0) {
            DB().Exec(QStringLiteral("INSERT INTO ") + h +
                          QStringLiteral(" (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, USRADD) "
                                         "VALUES (?, 'ORD', 'OP', 2024, ?, ?, ?, ?)"),
                      {docid, docid, sales ? alfa : beta, QDate(2024, 1, 5), QString::fromUtf8(user)});
        }
        // A Null delivered quantity means that nothing has ever been delivered or received, which
        // the portfolio must treat like 0.
        DB().Exec(QStringLiteral("INSERT INTO ") + l +
                      QStringLiteral(" (DOCID, POSID, MATID, MATXT, ORQTY, QTYDL, NETPR, DTDEL) VALUES (?, ?, 'M1', 'Vite', ?, ?, ?, ?)"),
                  {docid, pos, QVariant::fromValue(*Quantity::ParseDisplay(QString::fromUtf8(qty))), delivered,
                   QVariant::fromValue(C(price)), delivery});
        return docid;
    }

    frmFIDet* Open(const char* code)
    {
        // Windows opened earlier in the test stay alive, so the new one is recognised as the
        // frmFIDet that was not among the top-level widgets before the command ran.
        const QWidgetList before = QApplication::topLevelWidgets();
        app->RunFCode(QString::fromLatin1(code));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmFIDet*>(w); f && !before.contains(w)) {
                // Registered for TearDown, which deletes it. The position in this list is the
                // order of opening, and one test fetches a window by it.
                windows << f;
                return f;
            }
        // Records the failure without ending the test, so the caller has to check the pointer
        // before using it.
        ADD_FAILURE() << code << " opened no window";
        return nullptr;
    }
    // Positions count from 1, as the FIDetCol values do, whereas Qt's model indexes count from 0.
    // The total row is included, so expected lists end with its cell: "Totale", a sum or an empty
    // text.
    static QStringList Column(const frmFIDet& w, int pos)
    {
        QStringList out;
        for (int r = 0; r < w.model->rowCount(); ++r)
            out << w.model->Text(r, pos);
        return out;
    }
    static QStringList Keys(const frmFIDet& w, const char* bar)
    {
        QStringList out;
        cExplorerBar::Bar* b = w.ebList->BarByKey(QLatin1String(bar));
        // A bar that does not exist gives an empty list instead of a crash, and the comparison in
        // the test then reports it.
        for (int i = 0; b && i < b->ItemCount(); ++i)
            out << b->ItemAt(i)->Key();
        return out;
    }
    static void Click(frmFIDet& w, const char* key) { w.ItemClick(QLatin1String(key)); }
    static void Fast(frmFIDet& w, int entry)
    {
        // Setting the index from code does not emit activated as a user's choice would, so the
        // filter is run explicitly. Entry 0 is the current month, 1 what lies before it, 2 what
        // lies after it and 3 everything.
        w.cmbFast->setCurrentIndex(entry);
        w.pFastFilter();
    }
    // The calendar dialog confirmed with a range (or one day) for the box.
    static void ChooseRange(frmFIDet& w, cPickCombo* box, const QDate& from, const QDate& to)
    {
        // The handler must be in place before the popup opens, because the modal dialog is
        // answered from inside showPopup.
        modModal::ScopedHandler<frmMatchDate> h([&](frmMatchDate& f) {
            // For two different days the dialog has to be in its range mode, and SWT toggles that
            // mode, so it is sent only when the mode is off. One day is given as both start and
            // end.
            if (from != to && !f.ShowBetWeen())
                f.ItemClick(QStringLiteral("SWT"));
            f.dtStart->setSelectedDate(from);
            f.dtEnd->setSelectedDate(to);
            f.cmdOk->click();
        });
        box->showPopup();
        (void)w;
    }
    std::vector<WorkbookSheet> ReadOpened()
    {
        // The latest workbook is the one read. An empty result fails the caller's check on the
        // number of sheets before any sheet is indexed.
        if (opened.isEmpty()) {
            ADD_FAILURE() << "no workbook opened";
            return {};
        }
        return WorkbookReader::Read(opened.back());
    }

    Session session;
    // Answers the message boxes in place of a user and records them. Queue sets the coming answer;
    // Clear between the steps of a test keeps each count of messages to its own step.
    modMessage::ScriptedResponder boxes;
    // A QPointer turns null when its window is destroyed, so a window that closes itself is not
    // deleted twice.
    QList<QPointer<frmFIDet>> windows;
    qint64 alfa = 0, beta = 0;
    int m_nr = 0;
};

TORVIK_ON_BOTH_BACKENDS(FIDet);

// With the sales and purchase areas there, so that a row opens its order.
class FIDetOrders : public FIDet
{
protected:
    // Set in the constructor because GoogleTest calls SetUp only afterwards, so the flag already
    // holds when the fixture is built up.
    FIDetOrders() { withOrders = true; }
};

TORVIK_ON_BOTH_BACKENDS(FIDetOrders);

// With no rows in the database, each code must still set up its whole window: caption, columns
// shown and hidden, commands in order, filter bar and the format tags of the headers.
TEST_P(FIDet, TheThreeCodesOpenTheirListWithItsColumnsAndCommands)
{
    struct Case
    {
        const char* code;
        const char* caption;
        QStringList shown;
        QStringList hidden;
        QStringList commands;
    };
    const Case cases[] = {
        {"Scad", "Scadenziario partite",
         {"Scadenza", "Da/Per", "Entrate", "Uscite", "Causale", "Testo doc.", "N.Doc.", "Dt.Doc.", "N°Protocollo", "Dt.Saldo"},
         {"Docid", "stato scad", "CODDA"},
         {"CMD1", "CMD2", "sep1", "FTXT", "FFAST", "2XLS", "REFRESH"}},
        {"Paym", "Contabilità pagamenti ed incassi",
         {"Dt. Saldo", "Pag./Incas.", "Entrate", "Uscite", "Conto", "Causale", "Descrizione", "Mod.Pag.", "N.Doc.",
          "Dt.Doc.", "N°Protocollo", "Scadenza", "Da/Per"},
         {"Docid", "Testo doc", "testo scad", "payid", "paynr"},
         {"CMD1", "CMD4", "CMD3", "sep1", "FTXT", "FFAST", "2XLS", "REFRESH"}},
        {"PorLog", "Portafoglio logistico",
         {"Scadenza", "Da/Per", "Entrate", "Uscite", "Causale", "Materiale", "N.Doc.", "Dt.Doc.", "Dt.Cons", "Descizione"},
         {"Docid", "PTYPE"},
         {"CMD1", "sep1", "FTXT", "FFAST", "2XLS", "3XLS", "REFRESH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        frmFIDet* w = Open(c.code);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        QStringList shown, hidden;
        // Both lists are filled in model order, so the comparisons fix the sequence of the columns
        // as well as which of them are hidden.
        for (int i = 0; i < w->model->columnCount(); ++i)
            (w->grdDet->isColumnHidden(i) ? hidden : shown) << w->model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(hidden, c.hidden);
        EXPECT_EQ(Keys(*w, "BLK1"), c.commands);
        EXPECT_EQ(Keys(*w, "FILTER"), QStringList({"FILTER", "ADDFILT", "REMFILT"}));
        // Looks a column up by its caption and returns the format tag of its header. "?" marks a
        // caption that was not found, which differs from the empty tag of a column such as
        // "Da/Per".
        auto tag = [&](const char* header) {
            for (int i = 0; i < w->model->columnCount(); ++i)
                if (w->model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(header))
                    return w->model->headerData(i, Qt::Horizontal, modServices::GridFormatRole).toString();
            return QStringLiteral("?");
        };
        EXPECT_EQ(tag("Entrate"), "Standard");
        EXPECT_EQ(tag("N.Doc."), "Text");
        EXPECT_EQ(tag("Da/Per"), "");
        EXPECT_EQ(tag(QLatin1String(c.code) == u"Paym" ? "Dt. Saldo" : "Scadenza"), "Date");
        // An empty list is its total row.
        EXPECT_EQ(w->model->rowCount(), 1);
        EXPECT_TRUE(w->model->IsTotal(0));
    }
    // The second code opened was "Paym", the list with the account box. Its last entry stands for
    // all accounts, and the filter test below selects it by that position.
    frmFIDet* p = windows[1];
    ASSERT_GE(p->cmbConto->count(), 2);
    EXPECT_EQ(p->cmbConto->itemText(p->cmbConto->count() - 1), "..Tutti");
}

// The dates sit on both sides of each border of February 2024, the 29th included, so a limit wrong
// by a day moves a row into the wrong list. The remaining two lie in another year, which catches a
// comparison by month number alone.
TEST_P(FIDet, TheQuickFilterWorksOnTheMonthOfTheModesDate)
{
    const qint64 d = Doc("C", "A", alfa);
    for (const QDate& x : {QDate(2023, 5, 5), QDate(2024, 1, 31), QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 3, 1),
                           QDate(2025, 1, 1)}) {
        Due(d, x, "10,00");
        Pay(d, x, x, "10,00", "A");
    }
    for (const char* code : {"Scad", "Paym"}) {
        SCOPED_TRACE(code);
        frmFIDet* w = Open(code);
        ASSERT_TRUE(w);
        // The schedule filters on the due date and the payments list on the day of payment, so the
        // column to compare depends on the code.
        const int pos = *code == 'S' ? int(FIDetCol::sScadenza) : int(FIDetCol::pDtSaldo);
        EXPECT_EQ(Column(*w, pos), QStringList({"01/02/2024", "29/02/2024", "Totale"}));
        Fast(*w, 1);
        EXPECT_EQ(Column(*w, pos), QStringList({"05/05/2023", "31/01/2024", "Totale"}));
        Fast(*w, 2);
        EXPECT_EQ(Column(*w, pos), QStringList({"01/03/2024", "01/01/2025", "Totale"}));
        Fast(*w, 3);
        // Six rows and the total.
        EXPECT_EQ(w->model->rowCount(), 7);
    }
}

TEST_P(FIDet, ARestrictedUserSeesOnlyHisRowsInEveryModeAndTheAdministratorAll)
{
    // This right limits the lists to documents entered by the session's user, BIANCHI. Each list
    // has one row of his and one of ROSSI's, so 2 means his row and the total, and 3 would mean
    // that the other one got in.
    session.rights = {QStringLiteral("TFIN1")};
    for (const char* user : {"ROSSI", "BIANCHI"}) {
        const qint64 d = Doc("C", "A", alfa, user);
        Due(d, QDate(2024, 2, 15), "10,00");
        Pay(d, QDate(2024, 2, 15), QDate(2024, 2, 15), "10,00", "A");
    }
    Order("V", 1, 1, QDate(2024, 2, 15), "2", 0, "5,00", "ROSSI");
    Order("V", 2, 1, QDate(2024, 2, 15), "2", 0, "5,00", "BIANCHI");
    for (const char* code : {"Scad", "Paym", "PorLog"}) {
        SCOPED_TRACE(code);
        frmFIDet* w = Open(code);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->model->rowCount(), 2);
        // Removing the filters must not remove the restriction, since that is not one of the
        // user's own conditions.
        Click(*w, "REMFILT");
        EXPECT_EQ(w->model->rowCount(), 2);
        for (int e = 0; e < 4; ++e) {
            Fast(*w, e);
            // The rows lie in the current month, so the entries for earlier and later months leave
            // only the total row; hence at most 2.
            EXPECT_LE(w->model->rowCount(), 2) << e;
        }
        EXPECT_EQ(w->model->rowCount(), 2); // "Tutti": his one row
    }
    // The rights still contain TFIN1, but the session now answers false to every code, so the new
    // window shows both rows and the total.
    session.admin = true;
    frmFIDet* all = Open("Scad");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->model->rowCount(), 3);
}

TEST_P(FIDet, ThePanelsFiltersAndTheirRanges)
{
    const qint64 in = Doc("C", "A", alfa), out = Doc("V", "D", beta);
    Due(in, QDate(2024, 2, 5), "1,00");
    Due(in, Today, "2,00");
    Due(in, QDate(2024, 2, 20), "3,00", "3,00", "SL");
    Due(out, QDate(2024, 2, 6), "4,00");
    Due(out, QDate(2024, 3, 6), "5,00");
    frmFIDet* w = Open("Scad");
    ASSERT_TRUE(w);
    // A row has its amount in only one of the two columns, so joining them gives the amount
    // whichever side it is on. The loop stops before the total row.
    auto amounts = [&] {
        QStringList a;
        for (int r = 0; r + 1 < w->model->rowCount(); ++r)
            a << w->model->Text(r, FIDetCol::sEntrate) + w->model->Text(r, FIDetCol::sUscite);
        return a.join(u' ');
    };
    // Sets the code behind the box directly, in place of a choice from its list; the filter works
    // from this tag.
    auto pick = [](cPickCombo* box, qint64 code) {
        modServices::SetControlTag(box, QString::number(code));
    };
    struct Case
    {
        const char* what;
        std::function<void()> act;
        const char* rows;
    };
    // The cases are steps of one session and depend on their order, since boxes and ranges keep
    // their state. "and Esegui" lacks 3,00 because "Aperti" is still selected from an earlier
    // step, and the next step clears that box. Supplier and customer together give no rows because
    // both conditions must hold and each document has one partner.
    const std::vector<Case> cases = {
        {"current month", [] {}, "1,00 4,00 2,00 3,00"},
        {"Avere", [&] { w->cmbDA2->setCurrentText("Avere"); Click(*w, "ADDFILT"); }, "1,00 2,00 3,00"},
        {"Dare", [&] { w->cmbDA2->setCurrentText("Dare"); Click(*w, "ADDFILT"); }, "4,00 5,00"},
        {"Tutti and Scaduti: not today's", [&] { w->cmbDA2->setCurrentText("Tutti"); w->cmbScaState->setCurrentText("Scaduti"); Click(*w, "ADDFILT"); }, "1,00 4,00"},
        {"Saldati", [&] { w->cmbScaState->setCurrentText("Saldati"); Click(*w, "ADDFILT"); }, "3,00"},
        {"Aperti", [&] { w->cmbScaState->setCurrentText("Aperti"); Click(*w, "ADDFILT"); }, "1,00 4,00 2,00 5,00"},
        {"the quick filter drops them", [&] { Fast(*w, 0); }, "1,00 4,00 2,00 3,00"},
        {"a range", [&] { ChooseRange(*w, w->cmbDtSca, QDate(2024, 2, 6), QDate(2024, 3, 31)); Fast(*w, 3); }, "4,00 2,00 3,00 5,00"},
        {"survives Rimuovi", [&] { Click(*w, "REMFILT"); }, "4,00 2,00 3,00 5,00"},
        {"and Esegui", [&] { Click(*w, "ADDFILT"); }, "4,00 2,00 5,00"},
        {"and the month", [&] { w->cmbScaState->setCurrentIndex(-1); Fast(*w, 0); }, "4,00 2,00 3,00"},
        {"one day gives =", [&] { ChooseRange(*w, w->cmbDtSca, Today, Today); Click(*w, "REFRESH"); }, "2,00"},
        {"supplier and customer", [&] { pick(w->cmbBPC, alfa); pick(w->cmbBPF, beta); ChooseRange(*w, w->cmbDtSca, QDate(2024, 1, 1), QDate(2024, 12, 31)); Click(*w, "ADDFILT"); }, ""},
        {"the customer", [&] { pick(w->cmbBPF, 0); modServices::SetControlTag(w->cmbBPF, QString()); Click(*w, "ADDFILT"); }, "1,00 2,00 3,00"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(amounts(), QString::fromUtf8(c.rows)) << c.what;
    }
    EXPECT_EQ(w->cmbDtSca->currentText(), "Intervallo");

    frmFIDet* p = Open("Paym");
    ASSERT_TRUE(p);
    // The window is already open, so these payments appear only after the REFRESH below.
    Pay(in, QDate(2024, 2, 5), QDate(2024, 2, 7), "1,00", "A", "CASSA");
    Pay(out, QDate(2024, 2, 6), QDate(2024, 2, 8), "4,00", "D", "BANCA");
    Click(*p, "REFRESH");
    EXPECT_EQ(p->model->rowCount(), 3);
    p->cmbConto->setCurrentIndex(p->cmbConto->findText("BANCA"));
    Click(*p, "ADDFILT");
    EXPECT_EQ(Column(*p, FIDetCol::pConto), QStringList({"BANCA", ""}));
    // Back to all accounts, so that the side alone decides: "Avere" keeps the payment marked A,
    // the one on CASSA.
    p->cmbConto->setCurrentIndex(p->cmbConto->count() - 1);
    p->cmbDa->setCurrentText("Avere");
    Click(*p, "ADDFILT");
    EXPECT_EQ(Column(*p, FIDetCol::pConto), QStringList({"CASSA", ""}));
    // In "P" Rimuovi empties the date box; its range stays.
    ChooseRange(*p, p->cmbDtPay, QDate(2024, 2, 8), QDate(2024, 2, 8));
    Click(*p, "REMFILT");
    EXPECT_EQ(p->cmbDtPay->currentText(), "");
    EXPECT_EQ(Column(*p, FIDetCol::pConto), QStringList({"BANCA", ""}));

    Order("V", 7, 1, QDate(2024, 5, 1), "1", 0, "1,00");
    frmFIDet* l = Open("PorLog");
    ASSERT_TRUE(l);
    // The order is due in May, outside the month the list starts with, so only the total row is
    // there.
    EXPECT_EQ(l->model->rowCount(), 1);
    Click(*l, "ADDFILT"); // drops the month
    EXPECT_EQ(l->model->rowCount(), 2);
}

TEST_P(FIDet, ScheduleRowsByStateSideAndKind)
{
    const qint64 inv = Invoice(8, "A/77");
    // The third document has an empty side. Its amount lands under Uscite like that of a D
    // document, and it gets the number 3.2024.
    const qint64 c = Doc("C", "A", alfa, "ROSSI", inv), v = Doc("V", "D", beta), g = Doc("G", "");
    Due(c, QDate(2024, 2, 5), "10,00");                   // open, overdue: red
    Due(c, Today, "11,00");                               // due today: red all day
    Due(c, QDate(2024, 2, 20), "12,00");                  // open, not due
    Due(v, QDate(2024, 2, 21), "13,00", "13,00", "SL");   // settled
    Due(v, QDate(2024, 2, 22), "14,00", "14,00", "SL ");  // settled, with a blank
    Due(v, QDate(2024, 2, 23), "100,00", "30,00", "SP");  // part settled: its settled amount
    Due(g, QDate(2024, 2, 1), "16,00", "6,00", "SP");     // overdue part settled: yellow
    Due(g, QDate(2024, 2, 24), "0,00");                   // no amount: absent
    frmFIDet* w = Open("Scad");
    ASSERT_TRUE(w);
    using namespace FIDetCol;
    EXPECT_EQ(Column(*w, sScadenza),
              QStringList({"01/02/2024", "05/02/2024", "10/02/2024", "20/02/2024", "21/02/2024", "22/02/2024", "23/02/2024", "Totale"}));
    EXPECT_EQ(Column(*w, sEntrate), QStringList({"", "10,00", "11,00", "12,00", "", "", "", "33,00"}));
    // A part-settled row counts with what was settled, not with its full amount: 30,00 of 100,00
    // and 6,00 of 16,00. With 13,00 and 14,00 that makes the 63,00 of the total.
    EXPECT_EQ(Column(*w, sUscite), QStringList({"6,00", "", "", "", "13,00", "14,00", "30,00", "63,00"}));
    EXPECT_EQ(Column(*w, sProtocollo), QStringList({"", "8.2024", "8.2024", "8.2024", "", "", "", ""}));
    EXPECT_EQ(w->model->Text(0, sNDoc), "3.2024");
    const QColor red = modColors::ToQColor(FIDetRows::RedText), green = modColors::ToQColor(FIDetRows::SettledBack),
                 yellow = modColors::ToQColor(FIDetRows::PartBack), total = modColors::ToQColor(cFIDetModel::TotalBack);
    // Text colour first, background second, in the order of the rows above; an empty QColor means
    // that none is set. The first row is overdue too, yet being part settled it gets only the
    // yellow background and no red text.
    const std::vector<std::pair<QColor, QColor>> colours = {
        {{}, yellow}, {red, {}}, {red, {}}, {{}, {}}, {{}, green}, {{}, green}, {{}, yellow}, {{}, total}};
    for (int r = 0; r < int(colours.size()); ++r) {
        EXPECT_EQ(w->model->RowAt(r).text, colours[size_t(r)].first) << r;
        EXPECT_EQ(w->model->RowAt(r).back, colours[size_t(r)].second) << r;
    }
    // The total row: last, bold and right-aligned in its three cells, yellow across.
    const int t = w->model->rowCount() - 1;
    EXPECT_TRUE(w->model->IsTotal(t));
    for (int pos : {int(sScadenza), int(sEntrate), int(sUscite)}) {
        // Positions count from 1 and model columns from 0, hence the subtraction.
        const QModelIndex i = w->model->index(t, pos - 1);
        EXPECT_TRUE(i.data(Qt::FontRole).value<QFont>().bold());
        // The mask leaves only the horizontal part, so any vertical alignment in the same value
        // does not disturb the comparison.
        EXPECT_EQ(i.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
    EXPECT_FALSE(w->model->index(t, sCausale - 1).data(Qt::FontRole).isValid());
    // The last column is hidden in the grid, but the model colours it like the rest of the total
    // row.
    EXPECT_EQ(w->model->index(t, sCodda - 1).data(Qt::BackgroundRole).value<QColor>(), total);
}

TEST_P(FIDet, ThePaymentDescriptions)
{
    cFIDetQuery::Page page;
    const QStringList names = {"FITXT", "HTEXT", "RIFNR", "RIFYE", "DOCDT", "SCATX", "NAME1"};
    // Builds a page by hand with each name mapped to its position, so the values in the cases must
    // follow the same order as names.
    for (int i = 0; i < names.size(); ++i)
        page.columns.insert(names[i], i);
    struct Case
    {
        std::vector<QVariant> values;
        const char* text;
    };
    const QVariant null;
    // With an invoice number the text is put together from number, year and date, and a Null
    // instalment text or partner drops out with its brackets or dash. Without a number, only the
    // payment text and the document text are used, whatever else is filled in. A Null document
    // text still leaves the separating blank.
    const Case cases[] = {
        {{"Incasso", "Fattura", 8, 2024, QDate(2024, 1, 10), "Rimessa", "Alfa"}, "Incasso 8.2024 del 10/01/2024 (Rimessa) - Alfa"},
        {{"Incasso", "Fattura", 8, 2024, QDate(2024, 1, 10), null, "Alfa"}, "Incasso 8.2024 del 10/01/2024 - Alfa"},
        {{"Incasso", "Fattura", 8, 2024, QDate(2024, 1, 10), "Rimessa", null}, "Incasso 8.2024 del 10/01/2024 (Rimessa)"},
        {{"Giroconto", "Spese", null, null, QDate(2024, 1, 10), "Rimessa", "Alfa"}, "Giroconto Spese"},
        {{"Giroconto", null, null, null, null, null, null}, "Giroconto "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FIDetRows::PaymentDescription(FIDetRows::Record(page, c.values)), QString::fromUtf8(c.text));
}

TEST_P(FIDet, ThePortfolioHoldsOpenLinesOfBothSidesWithTheirMarksAndTotals)
{
    // A sales and a purchase order sharing a DOCID; a line never received.
    Order("V", 5, 1, QDate(2024, 2, 12), "3", 1, "10,00");            // 20,00 in
    Order("V", 5, 2, QDate(2024, 2, 12), "2", 0, "0,00");             // both 0: yellow
    Order("V", 5, 3, QDate(2024, 2, 13), "1", 4, "5,00");             // -15,00 in: red
    Order("A", 5, 1, QDate(2024, 2, 12), "4", QVariant(), "2,50");   // received Null: 10,00 out
    Order("A", 5, 2, QDate(2024, 2, 14), "2", 2, "9,00");             // closed: absent
    frmFIDet* w = Open("PorLog");
    ASSERT_TRUE(w);
    using namespace FIDetCol;
    // Within one day the purchase line comes before the sales lines, and lines of one order follow
    // their position.
    EXPECT_EQ(Column(*w, lPtype), QStringList({"A", "V", "V", "V", ""}));
    // An amount is the quantity still open times the price: (3 - 1) x 10,00 = 20,00 and (1 - 4) x
    // 5,00 = -15,00. The over-delivered line lowers the total to 5,00. A Null received quantity
    // counts as 0, so 4 x 2,50 = 10,00 goes out.
    EXPECT_EQ(Column(*w, lEntrate), QStringList({"0,00", "20,00", "0,00", "-15,00", "5,00"}));
    EXPECT_EQ(Column(*w, lUscite), QStringList({"10,00", "0,00", "0,00", "0,00", "10,00"}));
    EXPECT_EQ(Column(*w, lNDoc)[0], "5.2024");
    EXPECT_EQ(w->model->RowAt(2).back, modColors::ToQColor(FIDetRows::PartBack));
    EXPECT_FALSE(w->model->RowAt(2).text.isValid());
    EXPECT_EQ(w->model->RowAt(3).text, modColors::ToQColor(FIDetRows::RedText));
    EXPECT_FALSE(w->model->RowAt(3).back.isValid());
    EXPECT_FALSE(w->model->RowAt(1).back.isValid());
}

TEST_P(FIDet, RowCommandsActOnDataRowsOnly)
{
    const qint64 d = Doc("C", "A", alfa);
    Due(d, QDate(2024, 2, 12), "50,00");
    Due(d, QDate(2024, 2, 13), "60,00", "60,00", "SL");
    int pays = 0, docs = 0;
    // These two handlers stand for the whole test: they count how often a dialog opens and cancel
    // it, so any command that wrongly opens one changes the counters.
    modModal::ScopedHandler<frmPay> pay([&](frmPay& f) {
        ++pays;
        f.cmdCancel_Click();
    });
    modModal::ScopedHandler<frmFIDoc> doc([&](frmFIDoc& f) {
        ++docs;
        f.cmdCancel_Click();
    });
    frmFIDet* w = Open("Scad");
    ASSERT_TRUE(w);
    // -1 leaves nothing selected, and 2 is the total row below the two due dates. In both cases
    // the commands must do nothing, without even a message.
    for (int row : {-1, 2}) {
        w->grdDet->clearSelection();
        if (row >= 0)
            w->grdDet->selectRow(row);
        for (const char* key : {"CMD1", "CMD2"})
            Click(*w, key);
    }
    EXPECT_EQ(pays + docs, 0);
    EXPECT_TRUE(boxes.Messages().isEmpty());

    w->grdDet->selectRow(1);
    Click(*w, "CMD2");
    EXPECT_EQ(pays, 0);
    EXPECT_EQ(boxes.Prompts(), QStringList({"La scadenza risulta già saldata."}));

    // A cancelled payment leaves the list as it was; a registered one reloads it.
    Due(d, QDate(2024, 2, 14), "70,00");
    // The due date inserted just above is in the database but not yet in the list. The count of 3
    // after the cancelled payment therefore shows that no reload took place; a reload would give
    // 4.
    w->grdDet->selectRow(0);
    Click(*w, "CMD2");
    EXPECT_EQ(pays, 1);
    EXPECT_EQ(w->model->rowCount(), 3);
    {
        // Inside this block the payment dialog is confirmed instead of cancelled.
        modModal::ScopedHandler<frmPay> ok([&](frmPay& f) {
            EXPECT_EQ(f.txtdtSca->text(), "12/02/2024");
            // The method is picked from a list that opens over the payment dialog. The entry is
            // searched by its text in either column, so the test does not depend on its position.
            modModal::ScopedHandler<frmMatchList> m([&](frmMatchList& l) {
                for (int i = 0; i < l.lvList->topLevelItemCount(); ++i)
                    if (l.lvList->topLevelItem(i)->text(1) == "Compensazione" ||
                        l.lvList->topLevelItem(i)->text(0) == "Compensazione")
                        l.lvList->setCurrentItem(l.lvList->topLevelItem(i));
                l.cmdOk_Click();
            });
            // The method has to be chosen before the dialog is confirmed.
            f.cmbMPay->showPopup();
            f.cmdOk_Click();
        });
        w->grdDet->selectRow(0);
        Click(*w, "CMD2");
    }
    // The reload brings in the third due date, so there are three rows and the total, and the
    // first of them is now settled.
    EXPECT_EQ(w->model->rowCount(), 4);
    EXPECT_EQ(w->model->Text(0, FIDetCol::sStato), "SL");

    w->grdDet->selectRow(0);
    Click(*w, "CMD1");
    EXPECT_EQ(docs, 1);

    // Deleting a payment reloads the payments list; refused, it stays.
    frmFIDet* p = Open("Paym");
    ASSERT_TRUE(p);
    // The payment just registered and the total.
    ASSERT_EQ(p->model->rowCount(), 2);
    p->grdDet->selectRow(0);
    // The first answer refuses the deletion and the second confirms it. Afterwards the payments
    // table itself is counted, so that a row merely gone from the view would not pass.
    boxes.Queue(modMessage::No);
    Click(*p, "CMD4");
    EXPECT_EQ(p->model->rowCount(), 2);
    boxes.Queue(modMessage::Yes);
    Click(*p, "CMD4");
    EXPECT_EQ(p->model->rowCount(), 1);
    EXPECT_EQ(Count("DFIN5"), 0);
}

TEST_P(FIDet, TheListExportsAndTheFullWorkbook)
{
    const qint64 d = Doc("C", "A", alfa, "ROSSI", Invoice(8, "A/77"));
    Due(d, QDate(2024, 2, 29), "10,00");                  // last day of the month
    Due(d, QDate(2024, 2, 1), "20,00");                   // first day
    Due(d, QDate(2024, 1, 15), "30,00");                  // open, earlier
    Due(d, QDate(2024, 1, 16), "40,00", "40,00", "SL");   // settled, earlier: on neither
    Pay(d, QDate(2024, 1, 16), QDate(2024, 2, 3), "40,00", "A");
    Order("V", 9, 1, QDate(2024, 2, 20), "2", 0, "3,00");

    frmFIDet* p = Open("Paym");
    ASSERT_TRUE(p);
    Click(*p, "2XLS");
    std::vector<WorkbookSheet> book = ReadOpened();
    ASSERT_EQ(book.size(), 1u);
    // The window's caption of 32 characters is cut to 30 for the sheet name.
    EXPECT_EQ(book[0].name, "Contabilità pagamenti ed incas");
    // The hidden columns are left out: 13 are visible in this list. Row 0 holds the captions, so
    // data starts at row 1.
    EXPECT_EQ(book[0].ColumnCount(), 13);
    // Dates and amounts are written as typed cells, not as display text.
    EXPECT_EQ(book[0].Value(1, 0), QVariant(QDate(2024, 2, 3)));
    EXPECT_EQ(book[0].Value(2, 0), "Totale");
    EXPECT_EQ(book[0].Value(2, 2).toDouble(), 40.0);

    frmFIDet* l = Open("PorLog");
    ASSERT_TRUE(l);
    // The second run exports again from the same window and must give the same three sheets, which
    // shows that nothing is carried over from the first.
    for (int run = 0; run < 2; ++run) {
        Click(*l, "3XLS");
        book = ReadOpened();
        ASSERT_EQ(book.size(), 3u);
        EXPECT_EQ(book[0].name, "Portafoglio");
        EXPECT_EQ(book[1].name, "Debiti_Crediti");
        EXPECT_EQ(book[2].name, "Scadenziario");
        const WorkbookSheet& month = book[2];
        QStringList heads;
        for (int c = 0; c < month.ColumnCount(); ++c)
            heads << month.Value(0, c).toString();
        EXPECT_EQ(heads, QStringList({"Scadenza", "Da/Per", "Entrate", "Uscite", "Causale", "Testo doc.", "N.Doc.",
                                      "Dt.Doc.", "N°Protocollo", "Dt.Saldo"}));
        // The captions, the two due dates of February and the total of 30,00. Both the first and
        // the last day of the month belong to the sheet.
        ASSERT_EQ(month.RowCount(), 4);
        EXPECT_EQ(month.Value(1, 0), QVariant(QDate(2024, 2, 1)));
        EXPECT_EQ(month.Value(2, 0), QVariant(QDate(2024, 2, 29)));
        // A document number stays text; read as a number, "1.2024" would become a decimal value.
        EXPECT_EQ(month.Value(1, 6), QVariant(QStringLiteral("1.2024")));
        EXPECT_EQ(month.Value(1, 8), QVariant(QStringLiteral("8.2024")));
        EXPECT_EQ(month.Value(3, 2).toDouble(), 30.0);
        // Of the two January due dates only the open one is listed, between the captions and the
        // total.
        ASSERT_EQ(book[1].RowCount(), 3);
        EXPECT_EQ(book[1].Value(1, 0), QVariant(QDate(2024, 1, 15)));
        // Two pieces open at 3,00.
        EXPECT_EQ(book[0].Value(1, 2).toDouble(), 6.0);
        EXPECT_EQ(book[0].ColumnCount(), 10);
    }
    // The export reads other lists as well, but the window's own list stays the portfolio: one
    // order line and the total.
    Click(*l, "REFRESH");
    EXPECT_EQ(l->model->rowCount(), 2);

    // A month without due dates: the header and a total of zeros.
    modEnvironment::SetNow(QDateTime(QDate(2024, 7, 1), QTime(8, 0)));
    Click(*l, "3XLS");
    book = ReadOpened();
    ASSERT_EQ(book.size(), 3u);
    ASSERT_EQ(book[2].RowCount(), 2);
    EXPECT_EQ(book[2].Value(1, 0), "Totale");
    EXPECT_EQ(book[2].Value(1, 2).toDouble(), 0.0);
    EXPECT_EQ(book[2].Cell(1, 2).numberFormat, "#,##0.00");
}

TEST_P(FIDet, TheCashJournal)
{
    zcPrinter job;
    // Fills the job with page settings and templates without any data, so the layout can be
    // checked before a journal is printed.
    fi->Init_RepCassaOne(job);
    zcDocument& doc = *job.Document();
    EXPECT_EQ(job.Orientation(), 2);
    EXPECT_EQ(doc.PageSize(), 9);
    EXPECT_EQ(doc.ScaleMode(), 6);
    EXPECT_FLOAT_EQ(doc.MarginTop(), 10);
    EXPECT_FLOAT_EQ(doc.MarginLeft(), 5);
    EXPECT_FLOAT_EQ(doc.MarginRight(), 5);
    EXPECT_EQ(doc.Templates().Count(), 14);
    const auto title = doc.Templates().ItemAs<zcFormatBlock>(QStringLiteral("lblTitle"));
    const auto dare = doc.Templates().ItemAs<zcFormatBlock>(QStringLiteral("Dare"));
    // Both templates are used through their pointers below, so a missing one has to end the test
    // here.
    ASSERT_TRUE(title && dare);
    EXPECT_FALSE(title->ShowBorder());
    EXPECT_TRUE(dare->ShowBorder());
    EXPECT_EQ(dare->BorderStyle(), 15);
    EXPECT_EQ(dare->BorderShading(), 0xFFFFFF);

    // Leaves a single company row, so the name in the journal's title is known.
    DB().Exec(QStringLiteral("DELETE FROM BSOC1"));
    DB().Exec(QStringLiteral("INSERT INTO BSOC1 (NAME1) VALUES ('Officine Rossi')"));
    const qint64 d = Doc("C", "A", alfa);
    Pay(d, QDate(2024, 2, 1), QDate(2024, 2, 3), "40,00", "A", "CASSA", "Incasso");
    Pay(d, QDate(2024, 2, 1), QDate(2024, 2, 4), "15,00", "D", "BANCA", "Rimborso", 8);
    frmFIDet* p = Open("Paym");
    ASSERT_TRUE(p);
    QStringList texts;
    int page = 0;
    // Prints through the command and reads the texts while the preview is open, as the document is
    // reached through that dialog. Items count from 1, and those that are not text blocks are
    // skipped. The lambda captures p by reference, so it prints whichever window p points to at
    // the time of the call.
    auto print = [&] {
        texts.clear();
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& f) {
            page = f.CurrentPage();
            zcolDocItems& items = f.Document()->Document()->DocumentItems();
            for (int i = 1; i <= items.Count(); ++i)
                if (auto b = items.ItemAs<zcTextBlock>(i))
                    texts << b->Text();
        });
        Click(*p, "CMD3");
    };
    print();
    EXPECT_EQ(page, 1);
    ASSERT_GE(texts.size(), 10);
    // Title, period, account and an empty text come first, then the six captions; from position 10
    // on, each payment adds six texts.
    EXPECT_EQ(texts.mid(0, 4), QStringList({"Prima nota di cassa di: Officine Rossi", "Periodo da: 01/02/2024 a: 29/02/2024",
                                            "Conto: tutti", ""}));
    EXPECT_EQ(texts.mid(4, 6), QStringList({"Data", "Operazione", "Descrizione", "Dare", "Avere", "Conto"}));
    // A payment marked A is printed under "Avere" and one marked D under "Dare", the other cell
    // staying empty. The first payment has no method, so its operation starts with the line break.
    EXPECT_EQ(texts.mid(10), QStringList({"03/02/2024", "\r\n(Incasso)", "Fattura cliente Doc 1", "", "40,00", "CASSA",
                                          "04/02/2024", "Compensazione\r\n(Rimborso)", "Fattura cliente Doc 1", "15,00", "", "BANCA"}));
    // One day, and no date condition.
    ChooseRange(*p, p->cmbDtPay, QDate(2024, 2, 3), QDate(2024, 2, 3));
    p->cmbConto->setCurrentIndex(p->cmbConto->findText("CASSA"));
    print();
    // A range of a single day is printed as one date without "da" and "a". The account line names
    // the entry chosen in the box.
    EXPECT_EQ(texts.mid(1, 2), QStringList({"Periodo : 03/02/2024", "Conto: CASSA"}));
    frmFIDet* q = Open("Paym");
    // Without a date condition the period line is left out altogether, so the account line moves
    // up to second place.
    Fast(*q, 3);
    // Makes the print lambda use the new window.
    p = q;
    print();
    EXPECT_EQ(texts.mid(1, 1), QStringList({"Conto: tutti"}));
}

TEST_P(FIDet, TheListComesInSlicesEveryRowOnceAndAFailedSliceLeavesItIncomplete)
{
    const qint64 d = Doc("C", "A", alfa);
    const qint64 e = Doc("C", "A", alfa);
    // Two documents with due dates on the same days: the order needs the key.
    for (int day = 1; day <= 7; ++day) {
        Due(d, QDate(2024, 2, day), "1,00");
        Due(e, QDate(2024, 2, day), "1,00");
    }
    // Both sizes are set before the window opens, since opening starts the first load. The first
    // page ends with the first document's row of the 2nd, and the second document's row of the
    // same day opens the next slice. A position kept by date alone would skip or repeat it.
    frmFIDet::FirstPageRows() = 3;
    frmFIDet::SliceRows() = 4;
    frmFIDet* w = Open("Scad");
    ASSERT_TRUE(w);
    // The first page without a total row, which appears only once the list is complete.
    EXPECT_EQ(w->model->rowCount(), 3);
    EXPECT_TRUE(w->FillRunning());
    // Reads the remaining slices at once instead of waiting for the event loop.
    w->CompleteFill();
    EXPECT_TRUE(w->ListComplete());
    // Fourteen due dates and the total.
    ASSERT_EQ(w->model->rowCount(), 15);
    // Date and document id together identify a row, so the comparison finds rows missing, repeated
    // or out of order across the slices.
    QStringList seen;
    for (int r = 0; r < 14; ++r)
        seen << w->model->Text(r, FIDetCol::sScadenza) + u'/' + w->model->Text(r, FIDetCol::sDocid);
    QStringList expected;
    for (int day = 1; day <= 7; ++day)
        expected << T(QDate(2024, 2, day)) + u'/' + QString::number(d) << T(QDate(2024, 2, day)) + u'/' + QString::number(e);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w->model->Text(14, FIDetCol::sEntrate), "14,00");

    // The event loop brings the rest; "Aggiorna" meanwhile starts over.
    Click(*w, "REFRESH");
    EXPECT_EQ(w->model->rowCount(), 3);
    // Pressed while the first reload is still running. If slices of the abandoned load were still
    // appended, the list would end with more than 15 rows.
    Click(*w, "REFRESH");
    // The limit on the turns lets a stalled load fail the checks below instead of hanging the
    // test.
    for (int i = 0; i < 20 && !w->ListComplete(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(w->model->rowCount(), 15);

    // A query the view refuses: the box says where, the rows stay.
    w->oCond.Add(QStringLiteral("NOCOLUMN"), 1, opEqual, relAnd);
    Click(*w, "REFRESH");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith("nella procedura LoadList ")) << boxes.Prompts()[0].toStdString();
    EXPECT_EQ(w->model->rowCount(), 15);
    // Conditions count from 1, so this removes the one just added; otherwise every later reload
    // would fail too.
    w->oCond.Remove(w->oCond.Count());
    boxes.Clear();

    // The second page fails: the rows so far stay and can be settled, the
    // exports and the journal refuse the list.
    cFIDetQuery::FaultHook() = [](int page) {
        if (page == 2)
            throw TorvikError(DataError::NotOpen, QStringLiteral("test"), QStringLiteral("pagina rifiutata"));
    };
    // The reload itself still succeeds, as the hook lets the first page through; CompleteFill then
    // runs into the failure.
    Click(*w, "REFRESH");
    w->CompleteFill();
    EXPECT_FALSE(w->ListComplete());
    EXPECT_EQ(w->model->rowCount(), 3);
    // A total over part of the rows would be misleading, so none is shown.
    EXPECT_FALSE(w->model->HasTotal());
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith("nella procedura RefreshList_1 of Form frmFIDet")) << boxes.Prompts()[0].toStdString();
    // With the hook gone the database answers again, so the refusals below can come only from the
    // list being incomplete.
    cFIDetQuery::FaultHook() = {};
    boxes.Clear();
    for (const char* key : {"2XLS", "3XLS", "CMD3"})
        Click(*w, key);
    EXPECT_EQ(boxes.Prompts(), QStringList(3, QStringLiteral("La lista non è completa: premere Aggiorna.")));
    EXPECT_TRUE(opened.isEmpty());
    int pays = 0;
    modModal::ScopedHandler<frmPay> pay([&](frmPay& f) {
        ++pays;
        EXPECT_EQ(f.txtdtSca->text(), "02/02/2024");
        f.cmdCancel_Click();
    });
    // Without a total row, the third row is a real due date: the first document's on 02/02.
    w->grdDet->selectRow(2);
    Click(*w, "CMD2");
    EXPECT_EQ(pays, 1);
}

} // namespace

// A "V" row opens its sales order for editing; any other mark, the empty one
// too, the purchase order of that id, read-only, although the user may edit it.
TEST_P(FIDetOrders, APortfolioRowOpensItsSalesOrderForEditingAndAnyOtherItsPurchaseOrderReadOnly)
{
    session.rights = {QStringLiteral("TSAL1"), QStringLiteral("TSAL2"), QStringLiteral("TPUR0"), QStringLiteral("TPUR1"),
                      QStringLiteral("IMAT5")};
    // Sales and purchase order share the id 7, so only the mark in the row can tell which one to
    // open.
    Order("V", 7, 1, QDate(2024, 2, 12), "3", 0, "10,00");
    Order("A", 7, 1, QDate(2024, 2, 13), "4", QVariant(), "2,50");
    Order("A", 8, 1, QDate(2024, 2, 14), "1", 0, "1,00");
    struct Opened
    {
        QString window;
        qint32 docid;
        qint32 mode;
        // Compares all three fields, which the comparison of the two lists at the end relies on.
        bool operator==(const Opened&) const = default;
    };
    // This local list hides the fixture's member of the same name, which holds the exported
    // workbooks.
    QList<Opened> opened;
    modModal::ScopedHandler<frmOdvDoc> sales([&](frmOdvDoc& f) {
        opened.append({QStringLiteral("frmOdvDoc"), f.Document()->Docid(), f.Document()->Mode()});
        // While the order is open for editing, its lock is the only one in the table.
        EXPECT_EQ(Count(QStringLiteral("DLOCK")), 1);
        f.cmdCancel->click();
    });
    modModal::ScopedHandler<frmOdaDoc> purchase([&](frmOdaDoc& f) {
        opened.append({QStringLiteral("frmOdaDoc"), f.Document()->Docid(), f.Document()->Mode()});
        f.cmdCancel->click();
    });
    frmFIDet* w = Open("PorLog");
    ASSERT_TRUE(w);
    using namespace FIDetCol;
    ASSERT_EQ(Column(*w, lPtype), QStringList({"V", "A", "A", ""}));
    // The last purchase row with no mark at all.
    cFIDetModel::Row unmarked = w->model->RowAt(2);
    unmarked.cells[size_t(lPtype - 1)] = QVariant();
    w->model->Append({unmarked});
    for (int row : {0, 1, 4}) {
        w->grdDet->selectRow(row);
        Click(*w, "CMD1");
    }
    // Each of the three openings must go through without a message, such as one about missing
    // rights.
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    const QList<Opened> expected = {{QStringLiteral("frmOdvDoc"), 7, cDocOrder::EditMode},
                                    {QStringLiteral("frmOdaDoc"), 7, cDocPurch::ViewMode},
                                    {QStringLiteral("frmOdaDoc"), 8, cDocPurch::ViewMode}};
    EXPECT_TRUE(opened == expected) << opened.size();
    // The edited order gave its lock back; the list was not reloaded.
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
    // Three order lines, the total and the appended row. A reload would have dropped the last and
    // left 4.
    EXPECT_EQ(w->model->rowCount(), 5);
}

// The grid keeps to the window's edges, right of the panel and 10 inside the
// right and bottom edges; its cells draw the tree pictures, which no row of
// the fill uses.
TEST_P(FIDet, TheGridFollowsTheWindowAndDrawsTheTreePictures)
{
    const qint64 d = Doc("C", "A", alfa);
    Due(d, QDate(2024, 2, 12), "50,00");
    frmFIDet* w = Open("Scad");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Anchor());
    EXPECT_EQ(w->Anchor()->Form(), w);
    EXPECT_EQ(w->Anchor()->Count(), 1);
    // Qt holds back resize events for a hidden widget, so the window must be visible for the grid
    // to follow.
    w->show();
    for (const QSize& size : {QSize(1000, 600), QSize(1300, 760), QSize(700, 400)}) {
        w->resize(size);
        // Lets the pending resize and layout events run before the geometry is read.
        QApplication::processEvents();
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        EXPECT_EQ(w->ebList->geometry(), QRect(0, 0, w->ebList->width(), w->height()));
        // At 1000 x 600 the grid ends at x 990 and y 590, whatever the width of the panel.
        EXPECT_EQ(w->grdDet->geometry(),
                  QRect(w->ebList->width(), 0, w->width() - w->ebList->width() - 10, w->height() - 10));
    }

    EXPECT_EQ(w->model->ImageList(), &app->imlTree());
    ASSERT_EQ(w->model->rowCount(), 2);
    // Includes the total row and the hidden columns.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < w->model->columnCount(); ++c)
            EXPECT_FALSE(w->model->data(w->model->index(r, c), Qt::DecorationRole).isValid()) << r << "," << c;
    // The icon is set by row from 0 and position from 1, and read back through an index whose
    // column is one less.
    w->model->SetCellIcon(0, FIDetCol::sStato, 3);
    const QIcon ticked = w->model->data(w->model->index(0, FIDetCol::sStato - 1), Qt::DecorationRole).value<QIcon>();
    const QPixmap expected = app->imlTree().Picture(3);
    // Compares the pixels, since an icon read from the model is a different object from the
    // picture in the list.
    EXPECT_EQ(ticked.pixmap(expected.size()).toImage(), expected.toImage());
    // -1 takes the picture off again, leaving the cell as the fill made it.
    w->model->SetCellIcon(0, FIDetCol::sStato, -1);
    EXPECT_FALSE(w->model->data(w->model->index(0, FIDetCol::sStato - 1), Qt::DecorationRole).isValid());
}
