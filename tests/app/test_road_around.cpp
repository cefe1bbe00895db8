// Around the roads, in the assembled program: the batch jobs of the command
// line on the company the program works on; a message from one user to
// another announced at the other's login; the import of the accounting
// office's purchase invoices from the same workbooks again, before and after
// the imported document was paid; a payment dialog over another
// workstation's payment.
#include "RoadFixture.h"

#include "ListWorkbook.h"
#include "RetryingUnit.h"
#include "cBatchJob.h"
#include "cFIPayments.h"
#include "cMessages.h"
#include "cUserManage.h"
#include "cUserStore.h"
#include "modFileDialog.h"
#include "modMain.h"
#include "modPassword.h"
#include "windows/frmImpFI.h"
#include "windows/frmMessage.h"
#include "windows/frmMessages.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <map>

using program_test::RoadTest;

namespace {

class AroundRoads : public RoadTest
{
protected:
    QStringList Log(cBatchJob::Kind kind) const
    {
        QFile f(ProgramFile(cBatchJob::LogFileName(kind)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};
TORVIK_ON_BOTH_BACKENDS(AroundRoads);

// "/S" and "/M" through the program's own start, on the company the
// settings name: the connection the users area opens, the jobs the stock and
// production areas fill.
TEST_P(AroundRoads, TheBatchJobsOfTheCommandLineRunOnTheProgramsCompany)
{
    BillOfTel();
    DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES "
                             "('LAM', 1, '', 0, 100, 0), ('VIT', 1, '', 0, 200, 0)"));
    // The documents the MRP job finds: a purchase order and an open sales order.
    EnterPurchaseOrder();
    ASSERT_GT(EnterSalesOrder(QStringLiteral("NOrd"), QStringLiteral("60"), QStringLiteral("20")), 0) << Boxes();
    ASSERT_TRUE(app->Setting().Save());

    EXPECT_EQ(modMain::SubMain({QStringLiteral("/S")}, AttachAreas), cBatchJob::Success);
    EXPECT_EQ(Count(QStringLiteral("ASTOC")), 2);
    EXPECT_EQ(Plain(QStringLiteral("SELECT FREQY FROM ASTOC WHERE MATID = 'VIT'")), QStringLiteral("200"));
    // The same day again copies nothing.
    EXPECT_EQ(modMain::SubMain({QStringLiteral("/s")}, AttachAreas), cBatchJob::Success);
    EXPECT_EQ(Count(QStringLiteral("ASTOC")), 2);
    EXPECT_EQ(Log(cBatchJob::Kind::StockSnapshot),
              (QStringList{QStringLiteral("12/05/2026 10:30:00 Calcolo eseguito correttamente"),
                           QStringLiteral("12/05/2026 10:30:00 Calcolo già eseguito in data corrente")}));

    // "/D:" names the company whatever the settings name: here the same one.
    app->Setting().SetElement(QStringLiteral("DBName"), QStringLiteral("Connection"), QStringLiteral("altra"));
    ASSERT_TRUE(app->Setting().Save());
    EXPECT_EQ(modMain::SubMain({QStringLiteral("/M"), QStringLiteral("/D:") + dbName}, AttachAreas), cBatchJob::Success);
    EXPECT_EQ(Log(cBatchJob::Kind::Mrp), QStringList{QStringLiteral("12/05/2026 10:30:00 Calcolo MRP Eseguito")});
    EXPECT_EQ(Count(QStringLiteral("DMRP1"), QStringLiteral("DTEND IS NOT NULL")), 1);
    // Per item the run's stock, outgoing and incoming quantities and the parent.
    QStringList rows;
    DB().ReadRows(QStringLiteral("SELECT MATID, QTYST, QTYUM, QTYEM, PNOTE FROM DMRP2 ORDER BY MATID"), {},
                  [&](const QVariantList& r) {
                      QStringList cells{r[0].toString()};
                      for (int c = 1; c <= 3; ++c)
                          cells << Quantity::Parse(r[c].toString())->ToPlainDisplay();
                      cells << r[4].toString().trimmed();
                      rows << cells.join(u'|');
                  });
    EXPECT_EQ(rows, (QStringList{"LAM|100|120|10|TEL", "TEL|0|60|0|", "VIT|200|240|100|TEL"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    // The interactive program goes on on its own connection.
    EXPECT_TRUE(app->DB()->IsConnected());
}

TEST_P(AroundRoads, AMessageToAnotherUserIsAnnouncedAtTheirLogin)
{
    const QString pwd = QStringLiteral("Mario.2026");
    cUserRecord mario;
    mario.uname = QStringLiteral("MARIO");
    mario.pwhash = modPassword::Hash(pwd, modPassword::MinimumCost());
    cUserStore(DB()).Save(mario, {});
    QStringList notices;
    cMessages::SetNotifier([&](cNotify&, const cMessageNotice& n) { notices << n.title + u'|' + n.description; });

    app->RunFCode(QStringLiteral("MsgMng"));
    frmMessages* box = app->Mess()->FoldersWindow(false);
    ASSERT_TRUE(box && box->isVisible());
    Command(box->ebList, QStringLiteral("FLD4"));
    frmMessage* compose = app->Mess()->ComposeWindow();
    ASSERT_TRUE(compose && compose->isVisible());
    EXPECT_EQ(compose->windowTitle(), QStringLiteral("Creazione nuovo messaggio"));
    QTest::keyClicks(compose->txtReceiver, QStringLiteral("mario"));
    QTest::keyClicks(compose->txtObject, QStringLiteral("Ordine Acciai"));
    QTest::keyClicks(compose->txtBody, QStringLiteral("La merce e' arrivata."));
    Command(compose->ebcShow, QStringLiteral("VIEW4"));
    EXPECT_FALSE(compose->isVisible());
    EXPECT_EQ(Count(QStringLiteral("BMSG1"), QStringLiteral("SENDER = 'ADMIN' AND RECEIV = 'MARIO' AND MSGOBJ = ?"),
                    {QStringLiteral("Ordine Acciai")}),
              1);
    EXPECT_TRUE(notices.isEmpty());

    app->UsMa()->Logout();
    Settle();
    ASSERT_TRUE(app->UsMa()->TryLogin(mario.uname, pwd, dbName, true)) << Boxes();
    Settle();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Nuovo Messaggio|Nuovo messaggio arrivato da: ADMIN")});
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    cMessages::SetNotifier({});
}

// The accounting office's workbooks: one purchase invoice of a known
// supplier in the ledger, nothing in the VAT and partner books.
void WriteBook(const QString& path, const std::vector<std::map<int, QString>>& rows)
{
    ListWorkbook::Sheet sheet;
    sheet.name = QStringLiteral("Foglio1");
    int width = 0;
    for (const auto& r : rows)
        width = std::max(width, r.rbegin()->first);
    for (int c = 1; c <= width; ++c)
        sheet.headers << QStringLiteral("C%1").arg(c);
    for (const auto& r : rows) {
        std::vector<ListWorkbook::Cell> cells(static_cast<size_t>(width));
        for (const auto& [col, text] : r)
            cells[size_t(col - 1)].value = text;
        sheet.rows.push_back(std::move(cells));
    }
    ListWorkbook::WriteBook({sheet}, path);
}

TEST_P(AroundRoads, APurchaseInvoiceImportedTwiceFromTheSameWorkbooksIsOneDocument)
{
    DB().Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (5, 'C5', '30 giorni')"));
    DB().Exec(QStringLiteral("INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, EMONT) VALUES (5, 1, 30, 100, 0)"));
    DB().Exec(QStringLiteral("UPDATE MBPS1 SET NAME1 = 'ACCIAI SPA', PAYID = 5 WHERE BPSID = 2"));
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("mastrino.xlsx"));
    WriteBook(ledger, {{{2, "G"}, {3, "75.1"}, {4, "Conto"}, {12, "A118"}, {14, "FT 118 05/05/2026"}, {15, "122"},
                        {19, "ACCIAI SPA"}}});
    const QString vat = dir.filePath(QStringLiteral("iva.xlsx"));
    WriteBook(vat, {{{1, "V"}, {2, "1"}, {11, "FT 118 05/05/2026"}, {16, "22"}}});
    const QString office = dir.filePath(QStringLiteral("cf.xlsx"));
    WriteBook(office, {{{6, "F1"}, {7, "ACCIAI SPA"}}});
    QStringList files;
    modFileDialog::SetOpenAsker([&](const QString&, const QString&, const QString&) {
        return files.isEmpty() ? QString() : files.takeFirst();
    });

    app->RunFCode(QStringLiteral("impFI"));
    frmImpFI* w = Shown<frmImpFI>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importazione dati Corvane"));
    files = {ledger, vat, office};
    w->cmdFile1->click();
    w->cmdFile2->click();
    w->cmdFile3->click();
    qint64 docid = 0;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        boxes.Clear();
        w->cmdOk->click();
        ASSERT_EQ(w->grdCons->Rows(), 1) << Boxes();
        EXPECT_EQ(w->grdCons->CellText(1, frmImpFI::ColDocRif), QStringLiteral("A118"));
        EXPECT_EQ(w->grdCons->CellText(1, frmImpFI::ColForFlag) + u'/' + w->grdCons->CellText(1, frmImpFI::ColPagFlag),
                  QStringLiteral("si/si"));
        // The second reading finds the document the first one saved.
        if (round == 2) {
            EXPECT_EQ(w->grdCons->CellText(1, frmImpFI::ColDocId), QString::number(docid));
        }
        w->cmdSave->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Importazione conclusa")});
        EXPECT_EQ(Count(QStringLiteral("DFIN1")), 1);
        if (round == 1)
            docid = Value(QStringLiteral("SELECT DOCID FROM DFIN1")).toLongLong();
        // Rewritten in place: the same document, its number kept, its lines and due date once.
        QStringList head;
        DB().ReadRows(QStringLiteral("SELECT DOCID, DOCNR, BPSID, FITYP, TYDOC, RFEXT, HTEXT, IMPTT FROM DFIN1"), {},
                      [&](const QVariantList& r) {
                          head << r[0].toString() << r[1].toString() << r[2].toString() << r[3].toString().trimmed()
                               << r[4].toString().trimmed() << r[5].toString() << r[6].toString()
                               << Quantity::Parse(r[7].toString())->ToPlainDisplay();
                      });
        EXPECT_EQ(head, (QStringList{QString::number(docid), "1", "2", "FV", "X", "A118", "FT 118 05/05/2026 ACCIAI SPA",
                                     "144"}));
        EXPECT_EQ(Count(QStringLiteral("DFIN2"), QStringLiteral("DOCID = ?"), {docid}), 2);
        EXPECT_EQ(Count(QStringLiteral("DFIN4"), QStringLiteral("DOCID = ? AND DTSCA = ?"), {docid, QDate(2026, 6, 4)}), 1)
            << Boxes();
    }

    // Paid, it is no longer rewritten: the reading again, the save refuses it.
    boxes.Clear();
    EXPECT_EQ(PayFirstDueDate(docid, QStringLiteral("144")), QStringLiteral("Chiuso"));
    boxes.Clear();
    w->cmdOk->click();
    w->cmdSave->click();
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Importazione conclusa: 0 documenti importati, 1 non importati:\n"
                                                          "FT 118 05/05/2026: il documento contabile ha già dei pagamenti")});
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DFIN1 WHERE DOCID = ?"), {docid}), "CL");
    EXPECT_EQ(Count(QStringLiteral("DFIN5"), QStringLiteral("RDDOC = ?"), {docid}), 1);
    EXPECT_EQ(Count(QStringLiteral("DFIN1")), 1);
    // The office's code of the supplier is kept on the partner.
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT ZIPC2 FROM MBPS1 WHERE BPSID = 2")), "F1");
    modFileDialog::SetOpenAsker({});
    w->cmdCancel->click();
}

// Workstation A's document window opens the payment dialog on a due date of
// 200,00 (proposed 200,00); workstation B, a program of its own, pays 50,00 of
// it meanwhile. A's confirm is refused once in Italian and writes nothing: the
// due date holds B's payment alone, never more than its amount.
TEST_P(AroundRoads, ADueDatePaidMeanwhileAtAnotherWorkstationIsNotPaidAgain)
{
    const QDate due(2026, 6, 1);
    const qint64 doc = DB().ExecInsert(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, FICID, IMPTT) "
                                                      "VALUES ('G', 2026, 1, ?, 'OP', 'A', 200)"),
                                       {QDate(2026, 5, 1)})
                           .toLongLong();
    DB().Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, 200, 0, 'OP')"),
              {doc, due});
    const std::unique_ptr<cApplication> other = StartWorkstation();
    ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());
    modModal::ScopedHandler<frmMatchList> method([](frmMatchList& l) {
        l.lvList->setCurrentItem(l.lvList->topLevelItem(0));
        l.cmdOk_Click();
    });
    QString proposed;
    QStringList said;
    modModal::ScopedHandler<frmPay> pay([&](frmPay& f) {
        proposed = f.txtTot->text();
        clsDB& b = *other->DB();
        const qint64 recid = modFIPayments::FindDueDate(b, doc, due)->recid;
        RetryingUnit::Run(b, [&] {
            modFIPayments::RegisterPayment(b, {doc, recid, "A", QDate(2026, 5, 12), *Currency::Parse(QStringLiteral("50")),
                                               "8", "COMP", {}});
        });
        f.cmbMPay->showPopup();
        f.cmdOk->click();
    });
    modModal::ScopedHandler<frmFIDoc> window([&](frmFIDoc& f) {
        Command(f.ebcShow, QStringLiteral("VIEW3"));
        ClickRow(f.grdRate, 1);
        boxes.Clear();
        f.cmdPay->click();
        said = boxes.Prompts();
        f.cmdCancel->click();
    });
    app->FI()->showDoc(QString::number(doc), true);
    EXPECT_EQ(proposed, QStringLiteral("200,00"));
    EXPECT_EQ(said, QStringList{QStringLiteral(
                        "Il documento è stato modificato da un'altra postazione: operazione annullata.")})
        << Boxes();
    EXPECT_EQ(Count(QStringLiteral("DFIN5"), QStringLiteral("RDDOC = ?"), {doc}), 1);
    EXPECT_EQ(Plain(QStringLiteral("SELECT IMPSL FROM DFIN4 WHERE DOCID = ?"), {doc}), QStringLiteral("50"));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT POSST FROM DFIN4 WHERE DOCID = ?"), {doc}), "SP");
}

} // namespace
