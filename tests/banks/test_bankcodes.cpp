/*
 * Checks the bank-code arithmetic and the two small windows that take bank details, without a
 * database. The first test calls the modBankCodes functions on whole IBANs, cutting each one into
 * bank, branch and account by position. The later tests fill real windows, press their buttons and
 * read three results: the OK flag, whether the window is still open, and the boxes the fixture
 * recorded. Several coordinates recur in both tables, so a change to one should be checked against
 * the other.
 */
#include "BanksFixture.h"
#include "modBankCodes.h"
#include "windows/frmABICAB.h"
#include "windows/frmIBAN.h"

#include <QLineEdit>
#include <QPushButton>

TEST(BankCodes, CheckDigitsAndCinOfTheWorkedExamples)
{
    struct Case
    {
        const char* iban;
        bool checkDigits;
        char cin; // computed from ABI, CAB and account; 0 where not Italian
    };
    // The two answers are independent: a row can pass the check digits with a wrong CIN, or carry
    // the right CIN behind altered digits.
    const Case cases[] = {
        {"IT60X0542811101000000123456", true, 'X'},
        {"SM86U0322509800000000270100", true, 'U'},
        {"GB82WEST12345698765432", true, 0},
        {"IT61X0542811101000000123456", false, 'X'}, // check digits altered
        {"IT56W0542811101000000123456", true, 'X'},  // passes the digits, CIN W is wrong
        {"IT60X054281110100000012345!", false, 0},
        {"IT6", false, 0},
    };
    for (const Case& c : cases) {
        const QString iban = QString::fromLatin1(c.iban);
        EXPECT_EQ(modBankCodes::IbanCheckDigitsOk(iban), c.checkDigits) << c.iban;
        // Zero skips the CIN. Otherwise the cut passes over country, check digits and CIN, five
        // characters: IT60X0542811101000000123456 gives 05428, 11101 and 000000123456, hence X.
        // The letter at index 4 is not read, which is why the IT56W row still expects X.
        if (c.cin) {
            EXPECT_EQ(modBankCodes::ItalianCin(iban.mid(5, 5), iban.mid(10, 5), iban.mid(15, 12)), QChar(c.cin))
                << c.iban;
        }
    }
    // A four-digit bank code is not padded on the way in: the answer is a null character, not the
    // CIN of 00542.
    EXPECT_TRUE(modBankCodes::ItalianCin(QStringLiteral("0542"), QStringLiteral("11101"), QStringLiteral("000000123456")).isNull());
    EXPECT_EQ(modBankCodes::PadNumeric(QStringLiteral("123"), 5), QStringLiteral("00123"));
    EXPECT_EQ(modBankCodes::PadNumeric(QStringLiteral("12A"), 5), QStringLiteral("12A"));
    // An empty text stays empty, so a blank box does not become the code 00000.
    EXPECT_EQ(modBankCodes::PadNumeric(QString(), 5), QString());
}

using IbanDialog = NoDbTest;

TEST_F(IbanDialog, ConfirmChecksInOrderAndVerifiesCinAndCheckDigits)
{
    struct Case
    {
        const char* land;
        const char* cd;
        const char* cin;
        const char* abi;
        const char* cab;
        const char* ccn;
        const char* message; // empty: accepted
    };
    // The second row leaves country and check digits blank too, yet the account is reported, so
    // that check comes first. 56 with W has valid check digits, which leaves the CIN to refuse it;
    // 61 with X is the reverse. 00 is refused as malformed although it is two digits, while 02
    // gets as far as the checksum. The account with a space has 12 characters but not 12 digits.
    const Case cases[] = {
        {"IT", "60", "X", "05428", "11101", "00000012345", "Attenzione: il numero conto deve essere di 12 cifre numeriche"},
        {"", "", "", "05428", "11101", "00000012345", "Attenzione: il numero conto deve essere di 12 cifre numeriche"},
        {"IT", "00", "X", "05428", "11101", "000000123456", "Attenzione: il numero di controllo deve essere di 2 cifre numeriche"},
        {"IT", "6", "X", "05428", "11101", "000000123456", "Attenzione: il numero di controllo deve essere di 2 cifre numeriche"},
        {"I", "60", "X", "05428", "11101", "000000123456", "Attenzione: il codice pasere deve essere di 2 caratteri"},
        {"IT", "60", "X", "05428", "11101", "0000 0123456", "Attenzione: il numero conto deve essere di 12 cifre numeriche"},
        {"IT", "56", "W", "05428", "11101", "000000123456", "Attenzione: il CIN non corrisponde alle coordinate bancarie"},
        {"IT", "60", "", "05428", "11101", "000000123456", "Attenzione: il CIN non corrisponde alle coordinate bancarie"},
        {"IT", "61", "X", "05428", "11101", "000000123456", "Attenzione: le cifre di controllo dell'IBAN non sono corrette"},
        {"IT", "02", "X", "05428", "11101", "000000123456", "Attenzione: le cifre di controllo dell'IBAN non sono corrette"},
        {"it", "60", "x", "05428", "11101", "000000123456", ""},
        {"SM", "86", "U", "03225", "09800", "000000270100", ""},
    };
    for (const Case& c : cases) {
        // The recorder outlives the loop's window, so it is emptied for each row; the count of one
        // box below depends on it.
        boxes.Clear();
        frmIBAN frm;
        frm.txtLAND->setText(QString::fromLatin1(c.land));
        frm.txtCD->setText(QString::fromLatin1(c.cd));
        frm.txtCIN->setText(QString::fromLatin1(c.cin));
        frm.txtABI->setText(QString::fromLatin1(c.abi));
        frm.txtCAB->setText(QString::fromLatin1(c.cab));
        frm.txtCCN->setText(QString::fromLatin1(c.ccn));
        // A window that was never shown is invisible anyway, and the closing check would then
        // prove nothing.
        frm.show();
        frm.cmdOk->click();
        const QString expected = QString::fromLatin1(c.message);
        if (expected.isEmpty()) {
            EXPECT_TRUE(frm.OK) << c.ccn << " " << c.cd;
            EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
            EXPECT_FALSE(frm.isVisible());
        } else {
            EXPECT_FALSE(frm.OK) << c.message;
            ASSERT_EQ(boxes.Messages().size(), 1) << c.message;
            EXPECT_EQ(boxes.Messages().first().prompt, expected);
            EXPECT_EQ(boxes.Messages().first().style, modMessage::Critical);
            EXPECT_EQ(boxes.Messages().first().title, modMessage::UserTitle);
            EXPECT_TRUE(frm.isVisible());
        }
    }
}

TEST_F(IbanDialog, TheCinTurnsToUpperCaseAndTheIbanJoinsTheParts)
{
    frmIBAN frm;
    // Setting the text is enough to raise the letter; the box need not be left.
    frm.txtCIN->setText(QStringLiteral("x"));
    EXPECT_EQ(frm.txtCIN->text(), QStringLiteral("X"));
    frm.txtLAND->setText(QStringLiteral("it"));
    frm.txtCD->setText(QStringLiteral("60"));
    frm.txtABI->setText(QStringLiteral("05428"));
    frm.txtCAB->setText(QStringLiteral("11101"));
    frm.txtCCN->setText(QStringLiteral("000000123456"));
    EXPECT_EQ(frm.Iban(), QStringLiteral("IT60X0542811101000000123456"));
    frm.show();
    frm.cmdCancel->click();
    EXPECT_FALSE(frm.OK);
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(IbanDialog, CodeDialogWantsADescription)
{
    frmABICAB frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Gestione coordinare bancarie"));
    EXPECT_TRUE(frm.txtCode->isReadOnly());
    EXPECT_EQ(frm.txtCode->maxLength(), 5);
    EXPECT_EQ(frm.txtDesc->maxLength(), 80);
    frm.show();
    // A blank description is refused with the window left open, so the same window can be
    // confirmed once the text is there.
    frm.cmdOk->click();
    ASSERT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Digitare la descrizione")});
    EXPECT_EQ(boxes.Messages().first().style, modMessage::Exclamation);
    EXPECT_FALSE(frm.OK);
    EXPECT_TRUE(frm.isVisible());
    frm.txtDesc->setText(QStringLiteral("Banca"));
    frm.cmdOk->click();
    EXPECT_TRUE(frm.OK);
    EXPECT_FALSE(frm.isVisible());
}
