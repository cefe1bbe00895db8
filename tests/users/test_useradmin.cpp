#include "UsersFixture.h"
#include "windows/frmChangePwd.h"
#include "windows/frmUserCard.h"
#include "windows/frmUserList.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kNoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                         "Contattare l'amministratore di sistema");

class UserAdmin : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        if (HasFatalFailure())
            return;
        AddUser("ADMIN", "capo");
        mario = AddUser("MARIO", "mario", {{"TSAL2", false}}, false, "Mario", "Rossi");
    }
    // Selects the user's row of the list.
    static void Select(frmUserList& list, const QString& uname)
    {
        const int row = list.RowOf(uname);
        ASSERT_GE(row, 0) << uname.toStdString();
        list.lvUsers->setCurrentItem(list.lvUsers->topLevelItem(row));
    }
    static void Set(frmUserCard& card, const char* code, QPushButton* button)
    {
        QTreeWidgetItem* item = card.RowOf(code);
        ASSERT_TRUE(item) << code;
        card.lvRights->clearSelection();
        item->setSelected(true);
        button->click();
    }
    int mario = 0;
};

TORVIK_ON_BOTH_BACKENDS(UserAdmin);

} // namespace

// The administrator edits Mario's rights in the card; his next login has them.
TEST_P(UserAdmin, TheRightsEditorSavesAndTheNextLoginHonoursIt)
{
    ASSERT_TRUE(LoginAs("ADMIN", "capo"));
    modModal::ScopedHandler<frmUserCard> card([&](frmUserCard& c) {
        EXPECT_TRUE(c.txtUName->isReadOnly());
        EXPECT_EQ(c.txtName->text(), QStringLiteral("Mario"));
        EXPECT_EQ(c.RowOf("TSAL2")->text(frmUserCard::colState), frmUserCard::Granted);
        EXPECT_EQ(c.RowOf("IMAT1")->text(frmUserCard::colText), QStringLiteral("Modifica degli articoli"));
        Set(c, "IMAT1", c.cmdGrant);
        Set(c, "TPURM", c.cmdDeny);
        Set(c, "TSAL2", c.cmdRemove);
        c.cmdOK->click();
        EXPECT_TRUE(c.OK);
    });
    modModal::ScopedHandler<frmUserList> list([&](frmUserList& l) {
        ASSERT_EQ(l.lvUsers->topLevelItemCount(), 2);
        Select(l, "MARIO");
        EXPECT_EQ(l.lvUsers->currentItem()->text(frmUserList::colPassword), QStringLiteral("Impostata"));
        l.cmdEdit->click();
        l.cmdClose->click();
    });
    app->RunFCode("UsrAdm");
    EXPECT_EQ(modModal::ShownCount("frmUserCard"), 1);
    RecordsetPtr rows = DB().GetRS("SELECT AUTID, DENIED FROM BUSR2 WHERE UID = ? ORDER BY AUTID", {mario});
    ASSERT_EQ(rows->RecordCount(), 2);
    EXPECT_EQ(rows->Value(0).toString(), QStringLiteral("IMAT1"));
    EXPECT_EQ(rows->Value(1).toInt(), 0);
    rows->MoveNext();
    EXPECT_EQ(rows->Value(0).toString(), QStringLiteral("TPURM"));
    EXPECT_EQ(rows->Value(1).toInt(), 1);

    mgr->Logout();
    ASSERT_TRUE(LoginAs("MARIO", "mario"));
    EXPECT_TRUE(mgr->CheckAuth("IMAT1"));
    EXPECT_FALSE(mgr->CheckAuth("TPUR1"));
    EXPECT_FALSE(mgr->CheckAuth("TSAL2"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

TEST_P(UserAdmin, ANewUserNeedsAUniqueNameAndAConfirmedPassword)
{
    ASSERT_TRUE(LoginAs("ADMIN", "capo"));
    QStringList seen;
    modModal::ScopedHandler<frmUserCard> card([&](frmUserCard& c) {
        EXPECT_FALSE(c.txtUName->isReadOnly());
        EXPECT_TRUE(c.chkMustChg->isChecked()); // a new user changes the password at first login
        const struct
        {
            const char* name;
            const char* pwd;
            const char* confirm;
        } tries[] = {{"", "x", "x"}, {"mario", "x", "x"}, {"LUCA", "", ""}, {"LUCA", "x", "y"}};
        for (const auto& t : tries) {
            c.txtUName->setText(t.name);
            c.txtPassword->setText(t.pwd);
            c.txtConfirm->setText(t.confirm);
            c.cmdOK->click();
            EXPECT_FALSE(c.OK) << t.name;
        }
        seen = boxes.Prompts();
        c.txtConfirm->setText("x");
        Set(c, "IMAT3", c.cmdGrant);
        c.cmdOK->click();
        EXPECT_TRUE(c.OK);
    });
    frmUserList l(*mgr);
    l.Refresh();
    l.cmdNew->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Il nome utente è obbligatorio."),
                                 QStringLiteral("Esiste già un utente con il nome mario."),
                                 QStringLiteral("La nuova password non può essere vuota."),
                                 QStringLiteral("La conferma non corrisponde alla nuova password.")}));
    ASSERT_GE(l.RowOf("LUCA"), 0);
    EXPECT_EQ(l.lvUsers->currentItem()->text(frmUserList::colPassword), QStringLiteral("Da cambiare"));
    const auto luca = cUserStore(DB()).FindByName("LUCA");
    ASSERT_TRUE(luca);
    EXPECT_TRUE(luca->mustChg);
    EXPECT_TRUE(modPassword::Verify(luca->pwhash, "x"));
    EXPECT_EQ(Count("BUSR2", "UID = ?", {luca->uid}), 1);
}

TEST_P(UserAdmin, DeletingRefusesTheAdministratorAndTheUserLoggedIn)
{
    ASSERT_TRUE(LoginAs("ADMIN", "capo"));
    frmUserList l(*mgr);
    l.Refresh();
    Select(l, "ADMIN");
    l.cmdDelete->click();
    EXPECT_EQ(boxes.Prompts().last(), QStringLiteral("Non è possibile eliminare l'utente collegato."));
    Select(l, "MARIO");
    boxes.Queue(modMessage::No);
    l.cmdDelete->click();
    EXPECT_EQ(boxes.Prompts().last(), QStringLiteral("Eliminare l'utente MARIO?"));
    EXPECT_EQ(Count("BUSR1"), 2);
    Select(l, "MARIO");
    l.cmdDelete->click(); // answered Yes
    EXPECT_EQ(Count("BUSR1"), 1);
    EXPECT_EQ(Count("BUSR2"), 0);
    EXPECT_EQ(l.RowOf("MARIO"), -1);
}

TEST_P(UserAdmin, OnlyTheAdministratorManagesUsers)
{
    ASSERT_TRUE(LoginAs("MARIO", "mario"));
    for (const char* code : {"UsrAdm", "RstUsr"}) {
        boxes.Clear();
        app->RunFCode(code);
        ASSERT_EQ(boxes.Messages().size(), 1) << code;
        EXPECT_EQ(boxes.Messages()[0].prompt, kNoRights);
        EXPECT_EQ(boxes.Messages()[0].style, int(modMessage::Exclamation));
        EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
    }
    EXPECT_EQ(modModal::ShownCount("frmUserList"), 0);
    EXPECT_EQ(mgr->SaveUser(cUserRecord{}, "x", "x", {}), 0);
}

// Restored users get the initial password only where they have none.
TEST_P(UserAdmin, RestoreUsersNeedsTheInitialPasswordAndKeepsExistingOnes)
{
    const int restored = AddUser("RIPRISTINATO", QString());
    ASSERT_TRUE(LoginAs("ADMIN", "capo"));
    app->RunFCode("RstUsr");
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("La password iniziale degli utenti ripristinati non è impostata: "
                                                          "impostarla dalla gestione utenti.")});

    // The administrator sets it from the user list.
    modModal::ScopedHandler<frmChangePwd> pwd([&](frmChangePwd& f) {
        EXPECT_FALSE(f.txtOld->isVisibleTo(&f));
        f.txtNew->setText("Iniziale.1");
        f.txtConfirm->setText("Iniziale.1");
        f.cmdOK->click();
    });
    frmUserList l(*mgr);
    l.cmdInitPwd->click();
    const QString stored = DB().GetFieldVal("BSOC2", "VALS", "PARAM = 'INITPWD'").toString();
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(modPassword::Verify(stored, "Iniziale.1"));

    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    app->RunFCode("RstUsr");
    EXPECT_EQ(boxes.Prompts().last(), QStringLiteral("Utenti ripristinati: 1"));
    EXPECT_TRUE(modPassword::Verify(cUserStore(DB()).FindById(restored)->pwhash, "Iniziale.1"));
    EXPECT_TRUE(modPassword::Verify(cUserStore(DB()).FindById(mario)->pwhash, "mario"));

    // The restored user logs in with it and is made to change it.
    mgr->Logout();
    int forced = 0;
    modModal::ScopedHandler<frmChangePwd> change([&](frmChangePwd& f) {
        ++forced;
        f.cmdCancel->click();
    });
    ASSERT_TRUE(LoginAs("RIPRISTINATO", "Iniziale.1"));
    EXPECT_EQ(forced, 5);
}
