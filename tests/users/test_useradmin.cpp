/*
 * Drives user administration through its windows and, for concurrent edits, through cUserStore
 * directly. Modal windows are handled by ScopedHandler callbacks, which must be registered before
 * the action that opens the window; the callback fills the fields and clicks the buttons as a user
 * would. Results are then checked in BUSR1 and BUSR2, in the recorded message boxes, or by a fresh
 * login. The last two tests open a second connection to play another workstation that saves while
 * the first still holds what it read earlier.
 */
#include "UsersFixture.h"
#include "DataError.h"
#include "windows/frmChangePwd.h"
#include "windows/frmUserCard.h"
#include "windows/frmUserList.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {

// The sentences run together without a space after the full stop, and the comparison is exact.
const QString kNoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                         "Contattare l'amministratore di sistema");

// Starts each test with two users: ADMIN without rights rows, and MARIO with the single granted
// right TSAL2. The counts in the tests, such as two rows in BUSR1, rest on this.
class UserAdmin : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // users would be added to a fixture that is not ready.
        if (HasFatalFailure())
            return;
        AddUser("ADMIN", "capo");
        mario = AddUser("MARIO", "mario", {{"TSAL2", false}}, false, "Mario", "Rossi");
    }
    // Selects the user's row of the list.
    static void Select(frmUserList& list, const QString& uname)
    {
        // An ASSERT here ends this helper but not the test that called it; the caller goes on with
        // whatever row was current before.
        const int row = list.RowOf(uname);
        ASSERT_GE(row, 0) << uname.toStdString();
        list.lvUsers->setCurrentItem(list.lvUsers->topLevelItem(row));
    }
    // Applies one of the card's right buttons to a single code. The buttons work on the selected
    // rows, so the selection is cleared first; otherwise the row of an earlier call would be
    // changed too.
    static void Set(frmUserCard& card, const char* code, QPushButton* button)
    {
        QTreeWidgetItem* item = card.RowOf(code);
        ASSERT_TRUE(item) << code;
        card.lvRights->clearSelection();
        item->setSelected(true);
        button->click();
    }
    // The UID of MARIO, for queries and store calls that go by number instead of name.
    int mario = 0;
};

TORVIK_ON_BOTH_BACKENDS(UserAdmin);

} // namespace

// The administrator edits Mario's rights in the card; his next login has them.
TEST_P(UserAdmin, TheRightsEditorSavesAndTheNextLoginHonoursIt)
{
    ASSERT_TRUE(LoginAs("ADMIN", "capo"));
    // Registered before the list's handler because the card opens from inside it, when cmdEdit is
    // clicked. The three calls of Set cover a new grant, a new denial and the removal of an
    // existing row.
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
    // A removed right leaves no row, while a denied one keeps its row with DENIED = 1. From TSAL2
    // alone the edits lead to IMAT1 with 0 and TPURM with 1, in the order of the codes.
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
    // TPUR1 has no row of its own; the denied module row TPURM decides for it.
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
        // Each try breaks one rule, and the four together give the four messages in order. "mario"
        // collides with the existing MARIO, so the name check ignores case. The card stays open
        // after each refusal, which lets the same window serve all the tries.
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
        // Taken before the save that succeeds, so the list holds the refusals alone.
        seen = boxes.Prompts();
        // The last try left LUCA and password "x" in the fields; only the confirmation was wrong,
        // so correcting it is enough.
        c.txtConfirm->setText("x");
        Set(c, "IMAT3", c.cmdGrant);
        c.cmdOK->click();
        EXPECT_TRUE(c.OK);
    });
    frmUserList l(*mgr);
    l.Refresh();
    // Opens the card, whose handler above runs to its end before click returns.
    l.cmdNew->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Il nome utente è obbligatorio."),
                                 QStringLiteral("Esiste già un utente con il nome mario."),
                                 QStringLiteral("La nuova password non può essere vuota."),
                                 QStringLiteral("La conferma non corrisponde alla nuova password.")}));
    ASSERT_GE(l.RowOf("LUCA"), 0);
    // The list makes the new user its current row after the save; nothing here selects it.
    EXPECT_EQ(l.lvUsers->currentItem()->text(frmUserList::colPassword), QStringLiteral("Da cambiare"));
    const auto luca = cUserStore(DB()).FindByName("LUCA");
    ASSERT_TRUE(luca);
    EXPECT_TRUE(luca->mustChg);
    // The hash is verified, not compared with a fixed text, because a salted hash differs each
    // time it is made.
    EXPECT_TRUE(modPassword::Verify(luca->pwhash, "x"));
    EXPECT_EQ(Count("BUSR2", "UID = ?", {luca->uid}), 1);
}

TEST_P(UserAdmin, DeletingRefusesTheAdministratorAndTheUserLoggedIn)
{
    ASSERT_TRUE(LoginAs("ADMIN", "capo"));
    frmUserList l(*mgr);
    l.Refresh();
    // ADMIN is both the administrator and the user logged in; the message that comes is the one
    // for the user logged in.
    Select(l, "ADMIN");
    l.cmdDelete->click();
    EXPECT_EQ(boxes.Prompts().last(), QStringLiteral("Non è possibile eliminare l'utente collegato."));
    Select(l, "MARIO");
    // Queued answers go to the coming question; the second deletion queues none and relies on the
    // default, Yes.
    boxes.Queue(modMessage::No);
    l.cmdDelete->click();
    EXPECT_EQ(boxes.Prompts().last(), QStringLiteral("Eliminare l'utente MARIO?"));
    EXPECT_EQ(Count("BUSR1"), 2);
    // Selected again so the second try does not depend on the list having kept its current row.
    Select(l, "MARIO");
    l.cmdDelete->click(); // answered Yes
    EXPECT_EQ(Count("BUSR1"), 1);
    // Mario's TSAL2 was the only rights row, so zero shows that his rights went with him.
    EXPECT_EQ(Count("BUSR2"), 0);
    EXPECT_EQ(l.RowOf("MARIO"), -1);
}

TEST_P(UserAdmin, OnlyTheAdministratorManagesUsers)
{
    ASSERT_TRUE(LoginAs("MARIO", "mario"));
    // Both commands must refuse by themselves with a single box, before any window opens; the
    // count of frmUserList below confirms it for the list.
    for (const char* code : {"UsrAdm", "RstUsr"}) {
        boxes.Clear();
        app->RunFCode(code);
        ASSERT_EQ(boxes.Messages().size(), 1) << code;
        EXPECT_EQ(boxes.Messages()[0].prompt, kNoRights);
        EXPECT_EQ(boxes.Messages()[0].style, int(modMessage::Exclamation));
        EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
    }
    EXPECT_EQ(modModal::ShownCount("frmUserList"), 0);
    // The manager is also asked directly, with no window between, and 0 stands for no user saved.
    EXPECT_EQ(mgr->SaveUser(cUserRecord{}, "x", "x", {}), 0);
}

// Restored users get the initial password only where they have none.
TEST_P(UserAdmin, RestoreUsersNeedsTheInitialPasswordAndKeepsExistingOnes)
{
    // The null password leaves this user without one, which is what marks him for the restore.
    const int restored = AddUser("RIPRISTINATO", QString());
    ASSERT_TRUE(LoginAs("ADMIN", "capo"));
    // Without an initial password the command stops at this one message and does not reach its
    // confirmation.
    app->RunFCode("RstUsr");
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("La password iniziale degli utenti ripristinati non è impostata: "
                                                          "impostarla dalla gestione utenti.")});

    // The administrator sets it from the user list.
    modModal::ScopedHandler<frmChangePwd> pwd([&](frmChangePwd& f) {
        // There is no old password to ask for, so the field is hidden. isVisibleTo tells whether
        // it would show if the form did, and so holds even when the form itself is not on screen.
        EXPECT_FALSE(f.txtOld->isVisibleTo(&f));
        f.txtNew->setText("Iniziale.1");
        f.txtConfirm->setText("Iniziale.1");
        f.cmdOK->click();
    });
    frmUserList l(*mgr);
    l.cmdInitPwd->click();
    // The initial password is kept as a hash too, so it can be verified but not read back.
    const QString stored = DB().GetFieldVal("BSOC2", "VALS", "PARAM = 'INITPWD'").toString();
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(modPassword::Verify(stored, "Iniziale.1"));

    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    app->RunFCode("RstUsr");
    // Only RIPRISTINATO is counted; ADMIN and MARIO have passwords and keep them, as the check on
    // MARIO below confirms.
    EXPECT_EQ(boxes.Prompts().last(), QStringLiteral("Utenti ripristinati: 1"));
    EXPECT_TRUE(modPassword::Verify(cUserStore(DB()).FindById(restored)->pwhash, "Iniziale.1"));
    EXPECT_TRUE(modPassword::Verify(cUserStore(DB()).FindById(mario)->pwhash, "mario"));

    // The restored user logs in with it and is made to change it.
    mgr->Logout();
    // The handler cancels each time, so the count shows how often the login insists: the form
    // comes back until it has been shown five times, and the login then still succeeds.
    int forced = 0;
    modModal::ScopedHandler<frmChangePwd> change([&](frmChangePwd& f) {
        ++forced;
        f.cmdCancel->click();
    });
    ASSERT_TRUE(LoginAs("RIPRISTINATO", "Iniziale.1"));
    EXPECT_EQ(forced, 5);
}

// Two administrators with Mario's card open (read before either saves): a
// change of what the second writes over (a name, the change flag, a
// password, a right it changes) refuses its save whole; anything else is
// kept beside its own. The user deleted meanwhile is refused too.
TEST_P(UserAdmin, TwoWorkstationsOnOneUser)
{
    using Edit = std::function<void(cUserRecord&, std::vector<cRightRow>&)>;
    // Builds an edit that sets the first name and leaves the rest as read. The captured pointer
    // outlives the call because the names passed are string literals.
    auto name = [](const char* n) { return [=](cUserRecord& u, std::vector<cRightRow>&) { u.name = QLatin1String(n); }; };
    // Builds an edit of one right: true denies it, false grants it, and nullopt removes it. The
    // old row is taken out first, so a code never stands twice in the list.
    auto right = [](const char* code, std::optional<bool> denied) {
        return [=](cUserRecord&, std::vector<cRightRow>& r) {
            std::erase_if(r, [&](const cRightRow& x) { return x.code.compare(QLatin1String(code), Qt::CaseInsensitive) == 0; });
            if (denied)
                r.push_back({QLatin1String(code), *denied});
        };
    };
    auto both = [](Edit x, Edit y) {
        return [=](cUserRecord& u, std::vector<cRightRow>& r) {
            x(u, r);
            y(u, r);
        };
    };
    const Edit surname = [](cUserRecord& u, std::vector<cRightRow>&) { u.sname = QStringLiteral("Bianchi"); };
    const Edit mustChange = [](cUserRecord& u, std::vector<cRightRow>&) { u.mustChg = true; };
    // Plain markers serve as hashes, since these cases only ask which save is refused and never
    // verify a password.
    const Edit password = [](cUserRecord& u, std::vector<cRightRow>&) { u.pwhash = QStringLiteral("hash-b"); };
    const Edit otherPassword = [](cUserRecord& u, std::vector<cRightRow>&) { u.pwhash = QStringLiteral("hash-a"); };
    // Pairs of edits, the first saved before the second. A change of case alone counts as a
    // change, as Mario to MARIO shows, and two identical grants still conflict. Different rights
    // merge: TSAL2:0 as read, IMAT1:0 from the first and TPURM:1 from the second give
    // "IMAT1:0,TPURM:1,TSAL2:0".
    const struct
    {
        const char* name;
        Edit first, second;
        bool refused;
        const char* stored; // "name|surname|change|rights" after both, where the second is kept
    } cases[] = {
        {"the same name", name("Marco"), name("Marietto"), true, ""},
        {"the same name, in capitals", name("MARIO"), name("Mariolino"), true, ""},
        {"a password set by both", otherPassword, password, true, ""},
        {"the same right", right("IMAT1", false), right("IMAT1", true), true, ""},
        {"a right removed, then changed", right("TSAL2", std::nullopt), right("TSAL2", true), true, ""},
        {"different fields", name("Marco"), both(surname, mustChange), false, "Marco|Bianchi|1|TSAL2:0"},
        {"different rights", right("IMAT1", false), right("TPURM", true), false, "Mario|Rossi|0|IMAT1:0,TPURM:1,TSAL2:0"},
        {"the same right granted by both", right("IMAT1", false), right("IMAT1", false), true, ""},
    };
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    // Reads the user back from the database as one line, so a single comparison covers names, flag
    // and rights. It does not include the password hash.
    auto stored = [this] {
        const cUserRecord u = *cUserStore(DB()).FindById(mario);
        QStringList rights;
        for (const cRightRow& r : cUserStore(DB()).Rights(mario))
            rights << r.code + u':' + QString::number(r.denied);
        return QStringList{u.name, u.sname, QString::number(u.mustChg), rights.join(u',')}.join(u'|');
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same user and the single right TSAL2, whatever the case
        // before it left behind.
        DB().Exec("UPDATE BUSR1 SET NAME = 'Mario', SNAME = 'Rossi', MUSTCHG = 0, PWHASH = 'hash-0' WHERE UID = ?", {mario});
        DB().Exec("DELETE FROM BUSR2 WHERE UID = ?", {mario});
        DB().Exec("INSERT INTO BUSR2 (UID, AUTID, DENIED) VALUES (?, 'TSAL2', 0)", {mario});
        cUserStore here(DB()), there(*other);
        // Both images are read before either save, which makes the second one out of date by the
        // time it is used. Save receives the image beside the edited copy, so it can tell what the
        // user changed from what changed in the database.
        const cUserImage a{*here.FindById(mario), here.Rights(mario)}, b{*there.FindById(mario), there.Rights(mario)};
        cUserRecord ua = a.user, ub = b.user;
        // Cleared so that only an edit that sets a hash carries a password into Save.
        ua.pwhash.clear();
        ub.pwhash.clear();
        std::vector<cRightRow> ra = a.rights, rb = b.rights;
        c.first(ua, ra);
        here.Save(ua, ra, a);
        c.second(ub, rb);
        // Taken between the two saves: a refused second save must leave exactly the result of the
        // first, with no field or right half written.
        const QString before = stored();
        // Gives 0 when the save goes through, so one value serves both outcomes.
        const long error = testdb::ErrorNumber([&] { there.Save(ub, rb, b); });
        if (c.refused) {
            EXPECT_EQ(error, DataError::ChangedElsewhere);
            EXPECT_EQ(stored(), before);
        } else {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(stored(), QLatin1String(c.stored));
        }
    }
    // Deleted at the other workstation while the card was open.
    cUserStore here(DB());
    const cUserImage a{*here.FindById(mario), here.Rights(mario)};
    cUserStore(*other).Delete(mario);
    cUserRecord u = a.user;
    u.name = QStringLiteral("Marco");
    EXPECT_EQ(testdb::ErrorNumber([&] { here.Save(u, a.rights, a); }), DataError::ChangedElsewhere);
    // The refused save must not bring rights rows back for a user who no longer exists.
    EXPECT_EQ(Count(QStringLiteral("BUSR2"), QStringLiteral("UID = ?"), {mario}), 0);
}

// Through the card: the name another administrator saved meanwhile stays,
// the card is told once and keeps what was typed.
TEST_P(UserAdmin, TheCardKeepsItsEntriesWhenItsUserChangedElsewhere)
{
    ASSERT_TRUE(LoginAs("ADMIN", "capo"));
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    modModal::ScopedHandler<frmUserCard> card([&](frmUserCard& c) {
        c.txtName->setText(QStringLiteral("Marietto"));
        Set(c, "IMAT1", c.cmdGrant);
        // Plays the other administrator while this card is open: it reads the user, changes the
        // name alone and saves before the card's own OK.
        cUserStore there(*other);
        cUserImage read{*there.FindById(mario), there.Rights(mario)};
        cUserRecord changed = read.user;
        changed.pwhash.clear();
        changed.name = QStringLiteral("Marco");
        there.Save(changed, read.rights, read);
        // Cleared so that the comparison below proves the refusal gave one message and no more.
        boxes.Clear();
        c.cmdOK->click();
        EXPECT_FALSE(c.OK);
        EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
        EXPECT_EQ(c.txtName->text(), QStringLiteral("Marietto"));
        EXPECT_EQ(c.RowOf("IMAT1")->text(frmUserCard::colState), frmUserCard::Granted);
        // The refused OK left the card open, so it has to be closed by hand for the list's handler
        // to go on.
        c.cmdCancel->click();
    });
    modModal::ScopedHandler<frmUserList> list([&](frmUserList& l) {
        Select(l, "MARIO");
        l.cmdEdit->click();
        l.cmdClose->click();
    });
    app->RunFCode("UsrAdm");
    // Neither entry of the card was stored: the name is the other administrator's, and the grant
    // of IMAT1, though it conflicted with nothing, was refused along with it.
    EXPECT_EQ(cUserStore(DB()).FindById(mario)->name, QStringLiteral("Marco"));
    EXPECT_EQ(Count(QStringLiteral("BUSR2"), QStringLiteral("UID = ? AND AUTID = 'IMAT1'"), {mario}), 0);
}
