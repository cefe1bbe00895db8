// The change history of an invoice and of one of its positions, through the
// window's handler as the user reads it.
#include "DocsFixture.h"
#include "Variant.h"
#include "windows/frmDocInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace docs_test;

namespace {

// Starts each test with invoice 88, which is number 12 of 2024, and three known users. The tests
// write audit data with Audit, then read back through Shown what the window makes of it.
class DocInfo : public DocsTest
{
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function but not this one, so without
        // the check the lines below would run on a database that may not be there.
        if (HasFatalFailure())
            return;
        CreateDocumentTables(DB());
        // Login, first name and last name: the last row is shown as "Mario Bianchi (magazzino)".
        // There is no row for "dbo", whose name the tests expect to come from "admin".
        AttachUsers({{"admin", "Amministratore", "Sistema"},
                     {"dbo_ufficio", "Ufficio", "Tecnico"},
                     {"magazzino", "Mario", "Bianchi"}});
        AddHeader(DB(), QStringLiteral("DFAT1"), 88, QStringLiteral("FAT"), 12, 2024);
    }
    // Overwrites all four audit columns at once, so nothing from an earlier step of the same test
    // is left behind. The condition is SQL text put into the statement; the values are bound.
    void Audit(const QString& table, const QString& where, const QVariant& usradd, const QVariant& dtadd,
               const QVariant& usrmod, const QVariant& dtmod)
    {
        DB().Exec(QStringLiteral("UPDATE %1 SET USRADD = ?, DTADD = ?, USRMOD = ?, DTMOD = ? WHERE %2").arg(table, where),
                  {usradd, dtadd, usrmod, dtmod});
    }

    // The window's title and four boxes, "" when no window opened.
    QString Shown(const char* cls, const char* id, const char* pos)
    {
        // Stays empty unless the handler runs, which is how the failure test sees that no window
        // opened.
        QString shown;
        // Has to exist before ShowDocChange is called, because it runs while that call has the
        // window open. It writes into shown by reference and ends with this function.
        modModal::ScopedHandler<frmDocInfo> handler([&](frmDocInfo& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Dati di gestione"));
            EXPECT_TRUE(w.txtUserAdd->isReadOnly() && w.txtDateMod->isReadOnly());
            shown = QStringList{w.lblTitle->text(), w.txtUserAdd->text(), w.txtDateAdd->text(), w.txtUserMod->text(),
                                w.txtDateMod->text()}
                        .join(u'|');
            // Comes after the texts are read, as it dismisses the window.
            w.cmdOk->click();
        });
        docs->ShowDocChange(QLatin1String(cls), QLatin1String(id), QLatin1String(pos));
        return shown;
    }

    // Day 5 and month 3 differ, so swapped day and month would show up in the expected 05/03/2024;
    // the time is not midnight, so it is displayed too.
    const QDateTime created{QDate(2024, 3, 5), QTime(9, 15, 30)};
    const QDateTime changed{QDate(2024, 3, 7), QTime(17, 2, 0)};
};

TORVIK_ON_BOTH_BACKENDS(DocInfo);

TEST_P(DocInfo, CreatorAndLastChangeOfTheInvoice)
{
    Audit(QStringLiteral("DFAT1"), QStringLiteral("DOCID = 88"), QStringLiteral("magazzino"), created, Null(), Null());
    // Never changed: the creator in both halves.
    EXPECT_EQ(Shown("F", "88", ""), QStringLiteral("Fattura 12.2024|Mario Bianchi (magazzino)|05/03/2024 alle 09:15:30|"
                                                   "Mario Bianchi (magazzino)|05/03/2024 alle 09:15:30"));
    // USRMOD and DTMOD are now filled, so the second half differs from the first.
    Audit(QStringLiteral("DFAT1"), QStringLiteral("DOCID = 88"), QStringLiteral("magazzino"), created,
          QStringLiteral("dbo"), changed);
    // The blanks around the class do not matter: the same invoice is found.
    EXPECT_EQ(Shown(" F ", "88", ""), QStringLiteral("Fattura 12.2024|Mario Bianchi (magazzino)|05/03/2024 alle 09:15:30|"
                                                     "Amministratore Sistema (admin)|07/03/2024 alle 17:02:00"));
    // Only the whole login "dbo" is the administrator; a midnight shows the date alone.
    Audit(QStringLiteral("DFAT1"), QStringLiteral("DOCID = 88"), QStringLiteral("dbo_ufficio"),
          QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral(""), changed);
    // DTMOD holds 7 March here, yet the second half repeats the creator and 1 March: a change date
    // without a user does not count as a change.
    EXPECT_EQ(Shown("F", "88", ""), QStringLiteral("Fattura 12.2024|Ufficio Tecnico (dbo_ufficio)|01/03/2024|"
                                                   "Ufficio Tecnico (dbo_ufficio)|01/03/2024"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(DocInfo, APositionShowsItsOwnDataOrTheInvoicesWhenItHasNone)
{
    Audit(QStringLiteral("DFAT1"), QStringLiteral("DOCID = 88"), QStringLiteral("magazzino"), created, Null(), Null());
    // Position 1 has a creator and a change of its own, one day apart. Position 3 exists, but its
    // audit columns are all NULL.
    DB().Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, USRADD, DTADD, USRMOD, DTMOD) VALUES "
                             "(88, 1, 'dbo', ?, 'magazzino', ?), (88, 3, NULL, NULL, NULL, NULL)"),
              {changed, changed.addDays(1)});
    EXPECT_EQ(Shown("F", "88", "1"), QStringLiteral("Fattura 12.2024  - pos: 1|Amministratore Sistema (admin)|"
                                                    "07/03/2024 alle 17:02:00|Mario Bianchi (magazzino)|"
                                                    "08/03/2024 alle 17:02:00"));
    // Both halves show the invoice's creator, because the invoice it falls back to was never
    // changed itself.
    EXPECT_EQ(Shown("F", "88", "3"), QStringLiteral("Fattura 12.2024  - pos: 3|Mario Bianchi (magazzino)|"
                                                    "05/03/2024 alle 09:15:30|Mario Bianchi (magazzino)|"
                                                    "05/03/2024 alle 09:15:30"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(DocInfo, AMissingDocumentPositionOrClassShowsTheEnglishBoxAndNoWindow)
{
    // In turn: no invoice 89, no position 7 on an existing invoice, an unknown class, and an id
    // that is not a number.
    const char* cases[][3] = {{"F", "89", ""}, {"F", "88", "7"}, {"X", "88", ""}, {"F", "abc", ""}};
    for (const auto& c : cases) {
        // Emptied for each case, so that the count of one below belongs to this case alone.
        boxes.Clear();
        EXPECT_EQ(Shown(c[0], c[1], c[2]), QString()) << c[0] << c[1] << c[2];
        // Must be fatal, since the next line reads the first message and an empty list has none.
        ASSERT_EQ(boxes.Messages().size(), 1) << c[0] << c[1] << c[2];
        const modMessage::Message& m = boxes.Messages()[0];
        EXPECT_TRUE(m.prompt.startsWith(QStringLiteral("Error "))) << m.prompt.toStdString();
        EXPECT_TRUE(m.prompt.endsWith(QStringLiteral(") in procedure ShowDocChange of Modulo di classe cDocs")))
            << m.prompt.toStdString();
        EXPECT_EQ(m.style, modMessage::OkOnly);
        EXPECT_EQ(m.title, QStringLiteral("TORVIK"));
    }
    // Checked once after the loop, so it covers all four cases.
    EXPECT_EQ(modModal::ShownCount("frmDocInfo"), 0);
}

} // namespace
