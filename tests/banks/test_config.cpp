/*
 * Drives the settings window and its nested dialogs as a user would, then checks both the widgets
 * and the stored rows. A test registers a scoped handler for each modal window it expects. It then
 * runs the "Sets" function code, and the handlers click and type while the windows are up. Message
 * boxes are answered from, and recorded in, the fixture's `boxes`, so an answer has to be queued
 * before the click that asks. Later cases add a second connection, a second application or several
 * threads, to check that competing saves leave one company row and no half-written data.
 */
#include "BanksFixture.h"
#include "DataError.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "controls/cExplorerBar.h"
#include "modCompanySave.h"
#include "modDDIC.h"
#include "controls/cGrid.h"
#include "services/windows/frmMatchList.h"
#include "services/windows/frmTableCustomize.h"
#include "controls/cPickCombo.h"
#include "windows/cListBar.h"
#include "windows/frmBanK.h"
#include "windows/frmIBAN.h"
#include "windows/frmMain.h"
#include "windows/frmSetting.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <atomic>
#include <barrier>
#include <thread>
#include <QTemporaryDir>

namespace {

using Col = frmSetting::BankColumn;

// Adds the settings-window helpers to the banks fixture. A failed ASSERT inside a handler or
// helper leaves only that function, so the caller carries on after it.
class Config : public BanksTest
{
protected:
    // Runs "Sets" with the user's actions on the settings window.
    void Sets(const std::function<void(frmSetting&)>& user)
    {
        // The handler is in force only while this call runs, and it is entered again whenever the
        // window is shown again during the same "Sets". Tests that count showings rely on that.
        modModal::ScopedHandler<frmSetting> h([&](frmSetting& frm) {
            // The simulated typing depends on keyboard focus, so the window has to be active
            // before the user's actions begin.
            frm.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
            user(frm);
        });
        app->RunFCode(QStringLiteral("Sets"));
    }
    // Replaces the whole content through real key events, so whatever the box does on typing takes
    // place, which a plain setText could bypass.
    static void Type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // The grid's rows as "state|ABI|CAB|account|CIN|bank|branch|id|code|IBAN", hidden ones marked.
    static QStringList Rows(const frmSetting& frm)
    {
        QStringList rows;
        // Grid rows count from 1, and row 0 stands for no selection elsewhere in these tests. Rows
        // marked for deletion are still counted here, hence the "hidden:" mark.
        for (int r = 1; r <= frm.grdBank->Rows(); ++r) {
            QStringList cells;
            for (int c = Col::ColState; c <= Col::ColIBAN; ++c)
                cells << frm.grdBank->CellText(r, c);
            // The parentheses keep the choice to the prefix alone; without them the joined cells
            // would belong to the second branch and visible rows would come out empty.
            rows << (frm.grdBank->RowVisible(r) ? QString() : QStringLiteral("hidden:")) + cells.join(u'|');
        }
        return rows;
    }
    // Edits a cell the way the grid does it: the signal brings up the shared txtEdit box, the old
    // text is selected so that typing replaces it, and Return commits. An empty text would leave
    // the old one in place, because no key is pressed to overwrite the selection.
    static void EditCell(frmSetting& frm, int row, int col, const QString& text)
    {
        emit frm.grdBank->requestEdit(row, col);
        ASSERT_TRUE(frm.txtEdit->isVisible());
        frm.txtEdit->selectAll();
        QTest::keyClicks(frm.txtEdit, text);
        QTest::keyClick(frm.txtEdit, Qt::Key_Return);
    }
    // Lists the accounts of every BPSID, not just the company's 0, so that damage to a partner's
    // rows shows up too. NULL and an empty text look the same here; a test that cares about the
    // difference has to ask in SQL.
    QStringList CompanyBanks()
    {
        QStringList rows;
        // Ordered by BNKID so the list can be compared by position; a newly inserted account comes
        // last.
        const RecordsetPtr rs = DB().GetRsData(QStringLiteral("MBPS3"), QStringLiteral("*"), 0, QString(),
                                               QStringLiteral("BNKID"));
        for (; !rs->Eof(); rs->MoveNext())
            rows << QStringList{rs->Value("BPSID").toString(), rs->Value("ABICD").toString(), rs->Value("CABCD").toString(),
                                rs->Value("CCNCD").toString(), rs->Value("CINCD").toString(), rs->Value("BCODE").toString(),
                                rs->Value("IBAN").toString()}
                        .join(u'|');
        return rows;
    }
    // The bank and its branch must exist for the dialogs to find their names. The tests count on
    // the four accounts getting BNKID 1 to 4 in this order.
    void SeedBanks()
    {
        DB().Exec(QStringLiteral("INSERT INTO MBNK1 (ABICD, ABITX) VALUES ('05428', 'Banca A')"));
        DB().Exec(QStringLiteral("INSERT INTO MBNK2 (ABICD, CABCD, ABITX, CABTX) VALUES ('05428', '11101', 'Banca A', 'Filiale A1')"));
        // Only the second and third rows reach the settings grid. The cash row has BPSID 0 but no
        // bank, and the last belongs to partner 7; both are there to prove that a save leaves them
        // untouched.
        DB().Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, ABICD, CABCD, CCNCD, CINCD, BCODE, IBAN) VALUES "
                                 "(0, NULL, NULL, NULL, NULL, 'CASSA', NULL), "
                                 "(0, '05428', '11101', '000000000001', 'A', 'C1', 'IT00A0542811101000000000001'), "
                                 "(0, '05428', '11101', '000000000002', 'B', 'C2', NULL), "
                                 "(7, '05428', '11101', '000000000003', 'C', NULL, NULL)"));
    }
};

// The place an error prompt names when the database information cannot be read.
const QString ConfigPlace = QStringLiteral("Modulo di classe cBase->ConfigDB");

} // namespace

// Opens the window twice on an empty company: cancelling must drop what was typed, and confirming
// must insert one row. The company's name goes to BSOC1, the short text to BDBIV.
TEST_P(Config, AnEmptyCompanyIsInsertedOnlyWhenConfirmed)
{
    Sets([this](frmSetting& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Configurazione generale del DB e della società"));
        EXPECT_TRUE(frm.Frame1->isVisible());
        EXPECT_FALSE(frm.cmdAdd->isVisible());
        EXPECT_EQ(frm.cmbLand->currentText(), QStringLiteral("Italia"));
        EXPECT_EQ(frm.txtTitle->text(), QStringLiteral("TORVIK"));
        EXPECT_EQ(frm.txtDBName->text(), cApplication::DefaultDBName);
        // The version the schema upgrade left, whichever area added the last step.
        EXPECT_EQ(frm.txtVer->text(), modDDIC::CurrentVersion(DB()).ToString());
        Type(frm.txtSName, QStringLiteral("Non salvata"));
        frm.cmdCancel->click();
    });
    EXPECT_EQ(Count(QStringLiteral("BSOC1")), 0);

    Sets([](frmSetting& frm) {
        Type(frm.txtSName, QStringLiteral("Brantel S.r.l."));
        Type(frm.txtText, QStringLiteral("Brantel"));
        frm.Text8->setFocus();
        QTest::keyClicks(frm.Text8, QStringLiteral("Intestazione"));
        frm.cmdOk->click();
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    EXPECT_EQ(Count(QStringLiteral("BSOC1")), 1);
    // In SQL a NULL in a concatenation makes the whole result NULL, so this one comparison also
    // proves that all three columns were filled, LANID from the preselected country.
    EXPECT_EQ(Text("BSOC1", "NAME1 || '|' || LANID || '|' || THFAT", QString(), {}), QStringLiteral("Brantel S.r.l.|IT|Intestazione"));
    EXPECT_EQ(Text("BDBIV", "DBTXT", QString(), {}), QStringLiteral("Brantel"));
    // Untouched colours are stored as the system colours' numbers.
    EXPECT_EQ(DB().GetFieldVal("BDBIV", "COL01").toLongLong(), qint32(0x8000000C));
    // The literal lies beyond the signed 32-bit range; the cast turns 0x8000000F into -2147483633,
    // the negative number the column holds.
    EXPECT_EQ(DB().GetFieldVal("BDBIV", "COL02").toLongLong(), qint32(0x8000000F));
    EXPECT_EQ(DB().GetFieldVal("BDBIV", "COL03").toLongLong(), qint32(0x80000008));
}

TEST_P(Config, WithoutTheDatabaseInformationTheWindowDoesNotOpen)
{
    DB().Exec(QStringLiteral("DELETE FROM BDBIV"));
    // Reaching the user's part at all is the failure: the missing row must be reported before a
    // window is shown.
    Sets([](frmSetting&) { ADD_FAILURE() << "the window opened"; });
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts().first().contains(ConfigPlace));
}

// The handlers are registered up front because the windows open from inside one another: Add opens
// the bank window, whose ABI button opens the list, and the IBAN window follows from its own
// button.
TEST_P(Config, ABankAccountAddedThroughTheBankDialogAndTheIban)
{
    SeedBanks();
    DB().Exec(QStringLiteral("DELETE FROM MBPS3"));
    // Three windows deep: the bank is picked from the list the bank window opens.
    modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& list) {
        list.lvList->setCurrentItem(list.lvList->topLevelItem(0));
        list.cmdOk_Click();
    });
    modModal::ScopedHandler<frmBanK> bank([](frmBanK& frm) {
        frm.cmdABI->click();
        EXPECT_EQ(frm.lblABI->text(), QStringLiteral("Banca A"));
        frm.txtCAB->setText(QStringLiteral("11101"));
        // Return enters the code as a user would; the branch name expected in the grid later shows
        // that 11101 was resolved to "Filiale A1".
        QTest::keyClick(frm.txtCAB, Qt::Key_Return);
        frm.cmdOk->click();
    });
    modModal::ScopedHandler<frmIBAN> iban([](frmIBAN& frm) {
        // The bank code comes from the selected row, while the account number is still empty
        // because nothing has been entered for it yet.
        EXPECT_EQ(frm.txtABI->text(), QStringLiteral("05428"));
        EXPECT_EQ(frm.txtCCN->text(), QString());
        frm.txtLAND->setText(QStringLiteral("IT"));
        frm.txtCD->setText(QStringLiteral("60"));
        frm.txtCIN->setText(QStringLiteral("x"));
        frm.txtCCN->setText(QStringLiteral("000000123456"));
        frm.cmdOk->click();
    });
    Sets([&](frmSetting& frm) {
        frm.pShowFrame(QStringLiteral("Frame4"));
        EXPECT_TRUE(frm.cmdAdd->isVisible());
        frm.cmdIban->click(); // no row: nothing
        frm.cmdAdd->click();
        ASSERT_EQ(frm.grdBank->Rows(), 1);
        frm.grdBank->SetSelectedRow(1);
        frm.cmdIban->click();
        // The dialogs that have just closed took the activation with them, and EditCell needs it
        // back before it types.
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        EditCell(frm, 1, Col::ColBCODE, QStringLiteral("conto1"));
        emit frm.grdBank->requestEdit(1, Col::ColBank); // not edited in place
        EXPECT_FALSE(frm.txtEdit->isVisible());
        EXPECT_EQ(Rows(frm), QStringList{QStringLiteral(
                                 "I|05428|11101|000000123456|X|Banca A|Filiale A1||CONTO1|IT60X0542811101000000123456")});
        frm.cmdOk->click();
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    EXPECT_EQ(CompanyBanks(), QStringList{QStringLiteral("0|05428|11101|000000123456|X|CONTO1|IT60X0542811101000000123456")});
}

// A company account with nothing typed beyond its bank and branch: the
// columns left empty hold nothing, and the row is an ordinary account
// (SWIFT is the dictionary's flag, 0 unless the IBAN column holds a SWIFT
// code, which a company row never does).
TEST_P(Config, ABankAccountWithNothingTypedStoresNoTexts)
{
    SeedBanks();
    DB().Exec(QStringLiteral("DELETE FROM MBPS3"));
    modModal::ScopedHandler<frmBanK> bank([](frmBanK& frm) {
        frm.txtABI->setText(QStringLiteral("05428"));
        QTest::keyClick(frm.txtABI, Qt::Key_Return);
        frm.txtCAB->setText(QStringLiteral("11101"));
        QTest::keyClick(frm.txtCAB, Qt::Key_Return);
        frm.cmdOk->click();
    });
    Sets([&](frmSetting& frm) {
        frm.pShowFrame(QStringLiteral("Frame4"));
        frm.cmdAdd->click();
        ASSERT_EQ(frm.grdBank->Rows(), 1);
        frm.cmdOk->click();
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    // Counted in SQL because only IS NULL tells an empty column from one that holds an empty text.
    EXPECT_EQ(Count(QStringLiteral("MBPS3"), QStringLiteral("BPSID = 0 AND ABICD = '05428' AND CABCD = '11101' AND "
                                                           "CCNCD IS NULL AND CINCD IS NULL AND BCODE IS NULL AND "
                                                           "IBAN IS NULL AND SWIFT = 0")),
              1)
        << CompanyBanks().join(u'\n').toStdString();
}

TEST_P(Config, StateMarksOfTheBankRowsReachTheTableAndCashIsLeftAlone)
{
    SeedBanks();
    // Serves all three openings of the bank window below: two for Add and one for the double
    // click. Fill takes the bank's code and name, then the branch's code and name.
    modModal::ScopedHandler<frmBanK> bank([](frmBanK& frm) {
        frm.Fill({QStringLiteral("05428"), QStringLiteral("Banca A"), QStringLiteral("11101"), QStringLiteral("Filiale A1")});
        frm.cmdOk->click();
    });
    Sets([&](frmSetting& frm) {
        const QStringList read = Rows(frm);
        ASSERT_EQ(read.size(), 2);
        // The 2 is the row's BNKID, and the empty first cell means unchanged since it was read.
        EXPECT_EQ(read.at(0), QStringLiteral("|05428|11101|000000000001|A|Banca A|Filiale A1|2|C1|IT00A0542811101000000000001"));
        frm.pShowFrame(QStringLiteral("Frame4"));
        // The IBAN's country, check digits and CIN; the rest from the row's own cells.
        {
            modModal::ScopedHandler<frmIBAN> iban([](frmIBAN& d) {
                EXPECT_EQ(QStringList({d.txtLAND->text(), d.txtCD->text(), d.txtCIN->text(), d.txtABI->text(),
                                       d.txtCAB->text(), d.txtCCN->text()}),
                          (QStringList{"IT", "00", "A", "05428", "11101", "000000000001"}));
                d.cmdCancel->click();
            });
            frm.grdBank->SetSelectedRow(1);
            frm.cmdIban->click();
            EXPECT_EQ(modModal::ShownCount("frmIBAN"), 1);
            // Cancelling the IBAN window must not mark the row as changed.
            EXPECT_EQ(frm.grdBank->CellText(1, Col::ColState), QString());
            // Takes the selection away again, so that the Delete click below finds no row.
            frm.grdBank->SetSelectedRow(0);
        }
        frm.cmdDel->click(); // no row: no question
        EXPECT_TRUE(boxes.Messages().isEmpty());

        // An unchanged edit, and an emptied one, change nothing.
        EditCell(frm, 1, Col::ColCIN, QStringLiteral("A"));
        // Done by hand, since EditCell with an empty text would commit the old content instead of
        // an empty box.
        emit frm.grdBank->requestEdit(1, Col::ColCC);
        frm.txtEdit->clear();
        QTest::keyClick(frm.txtEdit, Qt::Key_Return);
        EXPECT_EQ(frm.grdBank->CellText(1, Col::ColState), QString());

        // The grid's row 2 is the account with CIN B. The typed "z" is stored as Z, as the final
        // list shows.
        EditCell(frm, 2, Col::ColCIN, QStringLiteral("z"));
        EXPECT_EQ(frm.grdBank->CellText(2, Col::ColState), QStringLiteral("U"));

        // A new row removed again leaves no trace; a saved one is hidden and marked.
        frm.cmdAdd->click();
        frm.cmdAdd->click();
        ASSERT_EQ(frm.grdBank->Rows(), 4);
        // Seventeen digits are typed and the cell keeps the first fourteen.
        EditCell(frm, 3, Col::ColCC, QStringLiteral("12345678901234567"));
        EXPECT_EQ(frm.grdBank->CellText(3, Col::ColCC), QStringLiteral("12345678901234"));
        EXPECT_EQ(frm.grdBank->CellText(3, Col::ColState), QStringLiteral("I"));
        // A double click changes the bank; a new row stays new.
        emit frm.grdBank->cellDoubleClicked(2, Col::ColBank - 1);
        // The signal counts rows and columns from 0, so its row 2 is the grid's row 3, the first
        // of the two added ones.
        EXPECT_EQ(frm.grdBank->CellText(3, Col::ColState), QStringLiteral("I"));
        EXPECT_EQ(modModal::ShownCount("frmBanK"), 3);
        frm.grdBank->SetSelectedRow(4);
        // The answer has to be waiting before the click, because the question is asked and
        // answered inside it.
        boxes.Queue(modMessage::Yes);
        frm.cmdDel->click();
        EXPECT_EQ(boxes.Messages().last().prompt, QStringLiteral("Eliminare la banca selezionata?"));
        EXPECT_EQ(boxes.Messages().last().title, QStringLiteral("Conferma eliminazione"));
        // Row 4 was never saved, so it leaves the grid altogether and nothing remains for OK to
        // write.
        EXPECT_EQ(frm.grdBank->Rows(), 3);
        frm.grdBank->SetSelectedRow(1);
        boxes.Queue(modMessage::No);
        frm.cmdDel->click();
        EXPECT_TRUE(frm.grdBank->RowVisible(1));
        boxes.Queue(modMessage::Yes);
        frm.cmdDel->click();
        // A saved row stays in the grid, hidden and marked D, because OK still needs its id to
        // delete it from the table.
        EXPECT_FALSE(frm.grdBank->RowVisible(1));
        EXPECT_EQ(frm.grdBank->CellText(1, Col::ColState), QStringLiteral("D"));
        frm.cmdOk->click();
    });
    // Account 1 is gone, account 2 has its new CIN, and the cash and partner rows are as seeded.
    // The surviving new row comes last with its fourteen digits; its CIN, code and IBAN are empty.
    EXPECT_EQ(CompanyBanks(), (QStringList{QStringLiteral("0|||||CASSA|"),
                                           QStringLiteral("0|05428|11101|000000000002|Z|C2|"),
                                           QStringLiteral("7|05428|11101|000000000003|C||"),
                                           QStringLiteral("0|05428|11101|12345678901234|||")}));
}

TEST_P(Config, ChosenColoursAndTheLogoAreSavedAndShownAtOnce)
{
    frmMain* main = app->MainWindow();
    // The colour check at the end looks at the first group of the left bar, so the bar must have
    // groups before the settings window changes them.
    main->RebuildMenus();
    ASSERT_GT(main->LeftBar->count(), 0);
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("logo.jpg"));
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(jpeg, "JPG"));
    QFile jf(jpeg);
    ASSERT_TRUE(jf.open(QIODevice::ReadOnly));
    // Kept to compare with the stored logo byte for byte: the file itself must be saved, not a
    // picture encoded anew.
    const QByteArray bytes = jf.readAll();
    // The name passes the dialog's filter but the content is plain text, so it can only be refused
    // by trying to read it as an image.
    const QString bad = dir.filePath(QStringLiteral("nota.jpg"));
    {
        // The inner block closes the file, which writes its content out before the window tries to
        // load it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non un'immagine");
    }
    // Captured by reference, so each step below decides what the next file dialog returns by
    // assigning first; `pick` does the same for the colour dialog.
    QString chosen;
    modFileDialog::SetOpenAsker([&](const QString& caption, const QString&, const QString& filter) {
        EXPECT_EQ(caption, QStringLiteral("Seleziona immagine logo"));
        EXPECT_EQ(filter, QStringLiteral("File immagini (*.bmp *.jpg)"));
        return chosen;
    });
    QColor pick;
    modModal::ScopedHandler<QColorDialog> colour([&](QColorDialog& d) {
        d.setCurrentColor(pick);
        d.accept();
    });
    Sets([&](frmSetting& frm) {
        Type(frm.txtText, QStringLiteral("Ditta"));
        pick = QColor(10, 20, 30);
        frm.cmdBColS->click();
        pick = QColor(1, 2, 3);
        frm.cmdBarT->click();
        chosen = bad;
        frm.cmdLogo->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il file selezionato non è un'immagine valida")});
        // The refused file must not count as a new logo, or OK would write it.
        EXPECT_FALSE(frm.LogoChanged);
        chosen = jpeg;
        frm.cmdLogo->click();
        EXPECT_TRUE(frm.LogoChanged);
        frm.txtLogoT->setPlainText(QStringLiteral("Riga 1\nRiga 2"));
        frm.cmdOk->click();
    });
    // Colours are stored with red in the lowest byte: QColor(10, 20, 30) is 0x0A, 0x14, 0x1E and
    // becomes 0x1E140A. In the same way (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(DB().GetFieldVal("BDBIV", "COL01").toLongLong(), 0x1E140A);
    EXPECT_EQ(DB().GetFieldVal("BDBIV", "COL02").toLongLong(), qint32(0x8000000F));
    EXPECT_EQ(DB().GetFieldVal("BDBIV", "COL03").toLongLong(), 0x030201);
    EXPECT_EQ(DB().GetFieldVal("BSOC1", "ILOGO").toByteArray(), bytes);
    EXPECT_EQ(DB().GetFieldVal("BSOC1", "BLOGO").toInt(), 1);
    // The running main window must already show the new colours and title, without being opened
    // again.
    EXPECT_EQ(main->mdiArea->background().color(), QColor(10, 20, 30));
    EXPECT_EQ(main->LeftBar->Group(0)->palette().color(QPalette::Text), QColor(1, 2, 3));
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Ditta - ")));

    // The next opening shows them; confirming without a new logo keeps it.
    Sets([&](frmSetting& frm) {
        EXPECT_FALSE(frm.picLogo->pixmap().isNull());
        EXPECT_EQ(frm.txtLogoT->toPlainText(), QStringLiteral("Riga 1\nRiga 2"));
        EXPECT_EQ(frm.SampleColor(frmSetting::MainBack), 0x1E140Au);
        frm.cmdOk->click();
    });
    // The second confirmation chose no file, so the stored bytes must be the same as before.
    EXPECT_EQ(DB().GetFieldVal("BSOC1", "ILOGO").toByteArray(), bytes);
}

// Covers both sides of a row that has vanished: changing it must undo the whole save, while
// deleting it counts as done.
TEST_P(Config, AFailedSaveWritesNothingAndAGoneRowOnlyFailsAChange)
{
    SeedBanks();
    frmMain* main = app->MainWindow();
    const QColor before = main->mdiArea->background().color();
    const QStringList stored = CompanyBanks();
    // A second connection to the same database plays the other workstation; what it deletes is not
    // known to the open window.
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    modModal::ScopedHandler<frmBanK> bank([](frmBanK& frm) {
        frm.Fill({QStringLiteral("05428"), QStringLiteral("Banca A"), QStringLiteral("11101"), QStringLiteral("Filiale A1")});
        frm.cmdOk->click();
    });
    modModal::ScopedHandler<QColorDialog> colour([&](QColorDialog& d) {
        d.setCurrentColor(QColor(9, 9, 9));
        d.accept();
    });
    // The other workstation deletes row 2 while this one changes it: the
    // window is told once and shows again with its entries.
    int shown = 0;
    Sets([&](frmSetting& frm) {
        // The refused save brings the window up again within the same "Sets", which enters this
        // handler a second time. Cancelling there ends the loop.
        if (++shown > 1) {
            EXPECT_EQ(frm.txtSName->text(), QStringLiteral("Mai"));
            EXPECT_EQ(frm.grdBank->CellText(1, Col::ColCIN), QStringLiteral("Q"));
            frm.cmdCancel->click();
            return;
        }
        Type(frm.txtSName, QStringLiteral("Mai"));
        frm.cmdBColS->click();
        frm.pShowFrame(QStringLiteral("Frame4"));
        frm.cmdAdd->click();
        // Grid row 1 is the account with BNKID 2, the one deleted next. The save therefore carries
        // a company insert, a colour, a new account and a change that cannot find its row.
        EditCell(frm, 1, Col::ColCIN, QStringLiteral("Q"));
        other->Exec(QStringLiteral("DELETE FROM MBPS3 WHERE BNKID = 2"));
        frm.cmdOk->click();
    });
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
    QStringList without2 = stored;
    // Position 1 in the list is BNKID 2, after the cash row. Equality with the rest proves that
    // the added account was rolled back too.
    without2.removeAt(1);
    EXPECT_EQ(CompanyBanks(), without2);
    EXPECT_EQ(Count(QStringLiteral("BSOC1")), 0);
    EXPECT_TRUE(DB().GetFieldVal("BDBIV", "COL01").isNull());
    // The colour may be shown only after a successful save; a refused one must leave the main
    // window as it was.
    EXPECT_EQ(main->mdiArea->background().color(), before);

    // Deleting a row that is gone already goes through.
    boxes.Clear();
    Sets([&](frmSetting& frm) {
        // With account 2 gone, the grid's first row is now BNKID 3.
        frm.grdBank->SetSelectedRow(1);
        boxes.Queue(modMessage::Yes);
        frm.cmdDel->click();
        other->Exec(QStringLiteral("DELETE FROM MBPS3 WHERE BNKID = 3"));
        frm.cmdOk->click();
    });
    // The deletion question is the one prompt expected; a second entry would mean the missing row
    // had been reported as an error.
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Eliminare la banca selezionata?")});
    // Of the company's own accounts only the cash row is left.
    EXPECT_EQ(Count(QStringLiteral("MBPS3"), QStringLiteral("BPSID = 0")), 1);
}

// Two applications open the window on an empty company, one inside the other. The inner one saves
// first, so the outer one must be refused and not add a second row.
TEST_P(Config, TwoWorkstationsConfiguringAnEmptyCompanyLeaveOneRow)
{
    const std::unique_ptr<clsDB> otherDb = Database().OpenAnother();
    cApplication* first = app.get();
    auto second = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    second->SetDB(otherDb.get());
    modBase::Attach(*second);
    int depth = 0;
    // One handler serves both applications, and `depth` tells the showings apart: 1 is the first
    // window, 2 the second application's, opened from within it, and 3 the first window shown
    // again after its refusal.
    modModal::ScopedHandler<frmSetting> h([&](frmSetting& frm) {
        ++depth;
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        if (depth == 1) {
            Type(frm.txtSName, QStringLiteral("Ultima"));
            // Returns only after the second window has saved and closed. This call is still in its
            // depth 1 branch, so it goes on to the OK click below with a view of the company that
            // is now out of date.
            second->RunFCode(QStringLiteral("Sets")); // opened and confirmed meanwhile
            frm.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        } else if (depth == 2) {
            Type(frm.txtSName, QStringLiteral("Prima"));
            Type(frm.Text3, QStringLiteral("0123"));
        } else {
            // Refused: the company the other stored is not written over.
            EXPECT_EQ(frm.txtSName->text(), QStringLiteral("Ultima"));
            frm.cmdCancel->click();
            return;
        }
        frm.cmdOk->click();
    });
    // Run directly and not through the Sets helper, which would install a handler of its own for
    // the same window.
    first->RunFCode(QStringLiteral("Sets"));
    EXPECT_EQ(depth, 3);
    EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
    EXPECT_EQ(Count(QStringLiteral("BSOC1")), 1);
    EXPECT_EQ(Text("BSOC1", "NAME1", QString(), {}), QStringLiteral("Prima"));
    AddressBlock block;
    base->GetCompanyHeader(block);
    EXPECT_EQ(block.name, QStringLiteral("Prima"));
    // The second application was given a plain pointer to otherDb's connection, so it goes while
    // that connection still exists.
    second.reset();
}

TEST_P(Config, PickersCommandBarAndTheIbanCommandsMessage)
{
    DB().Exec(QStringLiteral("INSERT INTO BSOC1 (NAME1, LANID) VALUES ('Ditta', NULL)"));
    // Regions of two countries, so that the province picker can show whether it filters by the
    // company's country.
    DB().Exec(QStringLiteral("INSERT INTO BREGI (REGID, STEXT, MTEXT, LANID) VALUES "
                             "('MI', 'Milano', 'Milano', 'IT'), ('TI', 'Ticino', 'Ticino', 'CH')"));
    QStringList offered;
    bool choose = false;
    // The pickers open this list window in place of a drop-down. The handler notes the codes
    // offered, then cancels or takes the first one, depending on `choose`.
    modModal::ScopedHandler<frmMatchList> list([&](frmMatchList& l) {
        offered.clear();
        for (int i = 0; i < l.lvList->topLevelItemCount(); ++i)
            offered << l.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString();
        if (!choose) {
            l.cmdCancel->click();
            return;
        }
        l.lvList->setCurrentItem(l.lvList->topLevelItem(0));
        l.cmdOk_Click();
    });
    Sets([&](frmSetting& frm) {
        // Size, minimum and maximum agree, so the user cannot resize the window.
        EXPECT_EQ(frm.size(), frm.minimumSize());
        EXPECT_EQ(frm.size(), frm.maximumSize());
        frm.cmbLand->showPopup(); // closed without a choice
        EXPECT_EQ(frm.rsCompany->Value(QStringLiteral("LANID")).toString(), QStringLiteral("IT")); // "IT ", stored without its blank
        choose = true;
        frm.cmbProv->showPopup();
        // Ticino belongs to CH and must not be offered while the country is IT.
        EXPECT_EQ(offered, QStringList{QStringLiteral("MI")});
        EXPECT_EQ(frm.cmbProv->currentText(), QStringLiteral("MI"));

        // The code-table editors are run by their function codes; the window stays.
        cExplorerBar::Item* vat = frm.ebcShow->BarByKey(QStringLiteral("BASE"))->ItemByKey(QStringLiteral("dfCIVA"));
        ASSERT_TRUE(vat);
        EXPECT_EQ(vat->Text(), QStringLiteral("Def.Codici IVA"));
        bool editor = false;
        {
            modModal::ScopedHandler<frmTableCustomize> table([&](frmTableCustomize& t) {
                editor = true;
                t.cmdCancel->click();
            });
            vat->click();
        }
        // Without this flag the test would also pass if the click opened nothing, since the
        // handler would simply never run.
        EXPECT_TRUE(editor);
        EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
        EXPECT_TRUE(frm.isVisible());
        frm.ebcShow->BarByKey(QStringLiteral("SHOW"))->ItemByKey(QStringLiteral("SET4"))->click();
        EXPECT_TRUE(frm.Frame4->isVisible());
        EXPECT_FALSE(frm.Frame1->isVisible());
        EXPECT_TRUE(frm.cmdIban->isVisible());

        boxes.Clear();
        // A row with a branch code but no bank code: an IBAN needs both, so the command must
        // answer with the message and not open its window.
        frm.AddBankRow({QString(), QStringLiteral("11101")});
        frm.grdBank->SetSelectedRow(1);
        frm.cmdIban->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Selezionare prima codice ABI e CAB della banca")});
        EXPECT_EQ(modModal::ShownCount("frmIBAN"), 0);
        // Removes the incomplete row so that OK does not try to save it.
        frm.grdBank->RemoveRow(1);
        frm.cmdOk->click();
    });
    // The country was NULL in the table and the picker was closed without a choice, yet IT is
    // saved along with the region.
    EXPECT_EQ(Text("BSOC1", "REGID || '|' || LANID", QString(), {}), QStringLiteral("MI|IT"));
}

TEST_P(Config, AddressBlocksOfTheCompanyAndOfAPartner)
{
    DB().Exec(QStringLiteral("INSERT INTO BREGI (REGID, MTEXT, LANID) VALUES ('MI', 'Milano', 'IT')"));
    DB().Exec(QStringLiteral("INSERT INTO BTITL (TITID, STEXT) VALUES (1, 'Spett.')"));
    // The first partner has every part of an address and a region code with blanks around it; the
    // second has little more than a street and a city.
    DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPTYP, NAME1, TITID, ADDR1, CIVNR, ZIPCD, CITYN, REGID, LANID, IVACD) VALUES "
                             "('C', 'Cliente', 1, 'Via Po', '3', '20100', 'Milano', ' MI ', 'IT', 'P1'), "
                             "('C', 'Nudo', NULL, 'Via Roma', NULL, NULL, 'Lodi', NULL, NULL, NULL)"));
    DB().Exec(QStringLiteral("INSERT INTO MBPS2 (BPSID, BPTYP, PARCD, FNAME, ADDR1, CITYB, ZIPCD) VALUES "
                             "(1, 'AD', 'DM', 'Magazzino', 'Via Nuova', 'Monza', '20900')"));
    struct Case
    {
        const char* id;
        const char* parcd;
        const char* lines; // name | street line | city line | postcode and city line | title | country
    };
    // The partner's region ' MI ' loses its blanks and becomes "(MI)". Missing parts take their
    // punctuation with them: without a house number there is no comma, without a region no
    // brackets, and without a postcode the last line is just "Lodi".
    const Case cases[] = {
        {"1", "", "Cliente|Via Po, 3|Milano (MI)|20100 Milano (MI)|Spett.|Italia"},
        {"2", "", "Nudo|Via Roma|Lodi|Lodi||"},
        {"1", "DM", "Magazzino|Via Nuova|Monza|20900 Monza||"},
    };
    for (const Case& c : cases) {
        AddressBlock b;
        base->getBPAddress(b, QLatin1String(c.id), QLatin1String(c.parcd));
        EXPECT_EQ(b.caption, QStringLiteral("Indirizzo Business Partner"));
        EXPECT_EQ(QStringList({b.name, b.streetLine, b.cityLine, b.zipCityLine, b.title, b.countryText}).join(u'|'),
                  QLatin1String(c.lines));
    }
    AddressBlock untouched;
    untouched.name = QStringLiteral("del chiamante");
    // An empty partner id returns before anything is written, so the caller's name survives and
    // the caption stays empty.
    base->getBPAddress(untouched, QString(), QString());
    EXPECT_EQ(untouched.name, QStringLiteral("del chiamante"));
    EXPECT_TRUE(untouched.caption.isEmpty());
    base->getBPAddress(untouched, QStringLiteral("99"), QString());
    // An unknown id gets further than an empty one: the caption is set before the search fails and
    // the error is reported.
    EXPECT_EQ(untouched.caption, QStringLiteral("Indirizzo Business Partner"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts().first().contains(QStringLiteral("Modulo di classe cBase->getBPAddress")));

    // No company: the block is left alone.
    AddressBlock company;
    base->GetCompanyHeader(company);
    EXPECT_TRUE(company.caption.isEmpty());
    DB().Exec(QStringLiteral("INSERT INTO BSOC1 (NAME1, ADDR1, CIVNR, ZIPCD, CITYN, REGID, LANID, TLOGO) VALUES "
                             "('Brantel', 'Via Po', '3', '20100', 'Milano', 'MI', 'IT', 'Testo')"));
    // A second company row, to show that the header is taken from the first.
    DB().Exec(QStringLiteral("INSERT INTO BSOC1 (NAME1) VALUES ('Seconda')"));
    // Filled beforehand to prove that a company without a logo clears the block's old picture.
    company.logo = QImage(4, 4, QImage::Format_RGB32);
    base->GetCompanyHeader(company);
    // The company's lines differ from a partner's: two blanks stand before the bracketed province,
    // and the title is "Spett.le", not the "Spett." of the title table.
    EXPECT_EQ(QStringList({company.caption, company.title, company.name, company.streetLine, company.cityLine,
                           company.zipCityLine, company.provinceText, company.countryText, company.logoText})
                  .join(u'|'),
              QStringLiteral("Indirizzo società|Spett.le|Brantel|Via Po, 3|Milano  (MI)|20100 Milano  (MI)|Milano|Italia|Testo"));
    EXPECT_TRUE(company.logo.isNull());
}

// Three threads save a first company at the same moment. Exactly one may succeed, and the others
// must be refused with ChangedElsewhere.
TEST_P(Config, WorkstationsSavingAnEmptyCompanyAtOnceLeaveOneRow)
{
    constexpr int kRounds = 10;
    constexpr int kSides = 3;
    // Which thread wins, and how closely they collide, varies from run to run, so the race is
    // repeated from an empty table.
    for (int round = 0; round < kRounds; ++round) {
        DB().Exec(QStringLiteral("DELETE FROM BSOC1"));
        std::barrier start(kSides);
        std::atomic<int> failures{0}, saved{0};
        auto workstation = [&](int side) {
            try {
                // Each thread works on a connection of its own, as separate workstations would.
                const std::unique_ptr<clsDB> db = Database().OpenAnother();
                const RecordsetPtr info = db->GetRsData(QStringLiteral("BDBIV"), QStringLiteral("*"), 1);
                const RecordsetPtr company = db->GetRsData(QStringLiteral("BSOC1"), QStringLiteral("*"), 1);
                company->AddNew();
                company->SetValue(QStringLiteral("NAME1"), QStringLiteral("Postazione %1").arg(side));
                for (const char* column : {"COL01", "COL02", "COL03"})
                    info->SetValue(QLatin1String(column), qint32(0x8000000C));
                // Everyone has read the empty company by the time the barrier opens, so each one
                // tries an insert. WriteRecords has to notice inside the transaction that the
                // table has been filled since.
                start.arrive_and_wait();
                TransactionScope scope(*db, TransactionScope::Immediate);
                modCompanySave::WriteRecords(*db, *info, *company);
                scope.Commit();
                // Counted after the commit, so a save that fails while committing is not taken for
                // a success.
                ++saved;
            } catch (const TorvikError& e) {
                // The later ones find the company stored: refused, never another error.
                if (e.Number() != DataError::ChangedElsewhere) {
                    ADD_FAILURE() << e.Description().toStdString();
                    ++failures;
                }
            }
        };
        std::vector<std::thread> threads;
        for (int side = 0; side < kSides; ++side)
            threads.emplace_back(workstation, side);
        // The threads use the barrier and counters of this round by reference, so all must have
        // ended before the results are read and the round's variables go.
        for (std::thread& t : threads)
            t.join();
        ASSERT_EQ(failures.load(), 0);
        ASSERT_EQ(saved.load(), 1) << "round " << round;
        ASSERT_EQ(Count(QStringLiteral("BSOC1")), 1) << "round " << round;
    }
}

// Parameterised tests run only once their suite is instantiated, so the cases above depend on this
// line.
TORVIK_ON_BOTH_BACKENDS(Config);
