// The lock list as a user opens it from the menu: what each user sees, the
// deletion of a left-over lock, and the printout and workbook of the list.
#include "DocsFixture.h"
#include "Variant.h"
#include "ScopedExport.h"
#include "WorkbookReader.h"
#include "controls/cExplorerBar.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "services/modServices.h"
#include "windows/frmLocks.h"
#include "windows/frmMain.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QListView>
#include <QPushButton>
#include <QTreeWidget>

using namespace docs_test;

namespace {

// Base time of the seeded locks. The second lock is taken 60 seconds later, so the list must show
// 10:30:05 and 10:31:05.
const QDateTime kTaken(QDate(2024, 3, 15), QTime(10, 30, 5));

class LockList : public DocsTest
{
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        // A fatal failure in the base SetUp ends just that function, not this one, so without this
        // check the seeding would go on over a fixture that is not ready.
        if (HasFatalFailure())
            return;
        CreateDocumentTables(DB());
        // The list joins each lock's login to these names: "magazzino" becomes "Mario Bianchi
        // (magazzino)".
        AttachUsers({{"magazzino", "Mario", "Bianchi"}, {"ufficio", "Anna", "Rossi"}});
        // The number and year of the header make up the document column, so id 12 is listed as
        // 127.2024. Locks of class O find their header in DODV1 and the lock of class B in DODA1.
        AddHeader(DB(), QStringLiteral("DODV1"), 12, QStringLiteral("ODV"), 127, 2024);
        AddHeader(DB(), QStringLiteral("DODA1"), 40, QStringLiteral("DTA"), 9, 2024);
        AddHeader(DB(), QStringLiteral("DODV1"), 13, QStringLiteral("OFF"), 128, 2024);
        // The lock has no type although its header says ODV. It is therefore listed as "Rif.
        // Vendita", whereas an ODV lock on the same document shows "Ordine": the description
        // follows the lock row, not the header.
        AddLock(QStringLiteral("O"), 12, Null(), QStringLiteral("magazzino"), QStringLiteral("PC-MAG"), kTaken);
        AddLock(QStringLiteral("B"), 40, QStringLiteral("DTA"), QStringLiteral("ufficio"), QStringLiteral("PC-UFF"),
                kTaken.addSecs(60));
        // Without workstation and time the row ends in two empty cells, and it must still be
        // listed and deletable.
        AddLock(QStringLiteral("O"), 13, QStringLiteral("OFF"), QStringLiteral("magazzino"), Null(), Null());
    }
    void TearDown() override
    {
        // The lock windows are children of the main window and go with it, before the base class
        // takes down what they were opened on.
        delete app->MainWindow(false);
        DocsTest::TearDown();
    }

    // Writes the row directly, past the lock service, so that a test can plant states such as a
    // null type, host or time. With db given, the row is written over that connection instead of
    // the fixture's own.
    void AddLock(const QString& cls, int id, const QVariant& type, const QVariant& user, const QVariant& host,
                 const QVariant& taken, clsDB* db = nullptr)
    {
        (db ? *db : DB()).Exec(
            QStringLiteral("INSERT INTO DLOCK (RFDOC, DOCID, RFTYP, USRADD, HNAME, DTADD) VALUES (?, ?, ?, ?, ?, ?)"),
            {cls, id, type, user, host, taken});
    }

    // "LOCKS" as the menu runs it; the lock list it shows.
    frmLocks* Open()
    {
        app->RunFCode(QStringLiteral("LOCKS"));
        const QList<frmLocks*> open = app->MainWindow()->findChildren<frmLocks*>();
        // Gives null unless exactly one lock window exists, so a second LOCKS that built another
        // window would fail the test as surely as one that built none.
        return open.size() == 1 ? open.first() : nullptr;
    }
    static QStringList Rows(const frmLocks& w)
    {
        QStringList rows;
        for (int i = 0; i < w.lvLocks->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < w.lvLocks->columnCount(); ++c)
                cells << w.lvLocks->topLevelItem(i)->text(c);
            rows << cells.join(u'|');
        }
        // Sorting frees the comparison from the order on screen. Expected lists must then be in
        // text order, where "127.2024" and "128.2024" come before "9.2024".
        rows.sort();
        return rows;
    }
    static void Click(frmLocks& w, const char* bar, const char* item)
    {
        w.ebcCmd->BarByKey(QLatin1String(bar))->ItemByKey(QLatin1String(item))->click();
    }
    // Matches the document column. A number that is not listed leaves the selection as it was, so
    // the number has to be one of the rows shown.
    static void Select(frmLocks& w, const QString& number)
    {
        for (int i = 0; i < w.lvLocks->topLevelItemCount(); ++i)
            if (w.lvLocks->topLevelItem(i)->text(0) == number)
                w.lvLocks->setCurrentItem(w.lvLocks->topLevelItem(i));
    }

    const QString mario = QStringLiteral("127.2024|Rif. Vendita|Mario Bianchi (magazzino)|PC-MAG|15/03/2024 10:30:05");
    const QString offer = QStringLiteral("128.2024|Offerta|Mario Bianchi (magazzino)||");
    const QString anna = QStringLiteral("9.2024|DDT ingresso|Anna Rossi (ufficio)|PC-UFF|15/03/2024 10:31:05");
};

TORVIK_ON_BOTH_BACKENDS(LockList);

TEST_P(LockList, EachUserSeesOwnLocksAndDBALLOrALLSeeThemAll)
{
    // TSAL1 is a right that must not widen the list: with it "magazzino" still sees just the two
    // locks of its own. "nessuno" holds no lock and gets an empty window, not a refusal.
    const struct
    {
        const char* login;
        bool admin;
        QSet<QString> granted;
        QStringList rows;
    } cases[] = {
        {"magazzino", false, {QStringLiteral("TSAL1")}, {mario, offer}},
        {"ufficio", false, {}, {anna}},
        {"nessuno", false, {}, {}},
        {"ufficio", false, {QStringLiteral("DBALL")}, {mario, offer, anna}},
        {"ufficio", false, {QStringLiteral("ALL")}, {mario, offer, anna}},
        {"ADMIN", true, {}, {mario, offer, anna}},
    };
    for (const auto& c : cases) {
        // The session has to be in place before the window opens, because the rows are chosen from
        // the login and rights at that moment.
        session.login = QLatin1String(c.login);
        session.admin = c.admin;
        session.granted = c.granted;
        frmLocks* w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Rows(*w), c.rows) << c.login;
        // Without this the next pass would only raise the open window, still filled with the
        // previous user's rows.
        delete w;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(LockList, TheWindowItsColumnsAndASecondLOCKSRaisingTheSameWindow)
{
    // With DBALL the count starts at three whichever login the session has.
    session.granted = QSet<QString>{QStringLiteral("DBALL")};
    frmLocks* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione blocchi documenti"));
    EXPECT_EQ(w->parentWidget(), app->MainWindow());
    // The designed widths at least: a column whose texts are cut takes the room the list has.
    QStringList headers;
    // QList::value gives 0 past the end, so an extra column passes the width check without a crash
    // and is then caught by the comparison of the headers.
    const QList<int> designed{96, 133, 133, 96, 133};
    for (int c = 0; c < w->lvLocks->columnCount(); ++c) {
        headers << w->lvLocks->headerItem()->text(c);
        EXPECT_GE(w->lvLocks->columnWidth(c), designed.value(c)) << c;
    }
    EXPECT_EQ(headers, (QStringList{"Documento", "Descrizione", "Utente", "Postazione", "Data e ora"}));
    EXPECT_EQ(w->lvLocks->font().pointSize(), 10);

    QStringList panel;
    for (int b = 0; b < w->ebcCmd->BarCount(); ++b) {
        const cExplorerBar::Bar* bar = w->ebcCmd->BarAt(b);
        // One text per button, as bar key, item key and icon index. "LOCK/DEL:6" is the item DEL
        // on the bar LOCK with icon 6, so a change of order, key or icon shows up in a single
        // comparison.
        for (int i = 0; i < bar->ItemCount(); ++i)
            panel << bar->Key() + u'/' + bar->ItemAt(i)->Key() + u':' + QString::number(bar->ItemAt(i)->IconIndex());
    }
    EXPECT_EQ(panel, (QStringList{"LOCK/DEL:6", "VIEW/VIEW1:18", "VIEW/VIEW2:17", "VIEW/VIEW3:19", "VIEW/VIEW4:20",
                                  "OPT/REFRESH:26", "OPT/PRTL:21", "OPT/2XLS:60"}));

    // A lock taken meanwhile shows only after "Aggiorna"; a second "LOCKS"
    // brings the same window forward without reading the table again.
    AddLock(QStringLiteral("O"), 14, QStringLiteral("ODV"), QStringLiteral("ufficio"), QStringLiteral("PC-UFF"), kTaken);
    EXPECT_EQ(Open(), w);
    EXPECT_EQ(w->lvLocks->topLevelItemCount(), 3);
    Click(*w, "OPT", "REFRESH");
    // Document 14 has no header among those seeded, yet its lock is listed: a lock must not vanish
    // from the list because its document cannot be found.
    EXPECT_EQ(w->lvLocks->topLevelItemCount(), 4);

    // The other views show the same rows and follow the same selection.
    Select(*w, QStringLiteral("9.2024"));
    Click(*w, "VIEW", "VIEW1");
    EXPECT_TRUE(w->lvTiles->isVisible());
    EXPECT_EQ(w->lvTiles->viewMode(), QListView::IconMode);
    EXPECT_EQ(w->lvTiles->model()->rowCount(), 4);
    // The row was selected in the table view, so the tile view must take over the selection when
    // it appears.
    EXPECT_EQ(w->lvTiles->currentIndex().data().toString(), QStringLiteral("9.2024"));
    Click(*w, "VIEW", "VIEW3");
    EXPECT_EQ(w->lvTiles->viewMode(), QListView::ListMode);
    Click(*w, "VIEW", "VIEW4");
    EXPECT_TRUE(w->lvLocks->isVisible());
    // Just one of the two widgets is visible at a time; VIEW4 brings the table back and hides the
    // tiles.
    EXPECT_FALSE(w->lvTiles->isVisible());
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(LockList, DeletingALockAsksAndReadsTheListAgain)
{
    session.granted = QSet<QString>{QStringLiteral("ALL")};
    frmLocks* w = Open();
    ASSERT_NE(w, nullptr);

    // Nothing is selected in a freshly opened list, so the click must end in a notice and not in
    // the question.
    Click(*w, "LOCK", "DEL");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Non è stato selezionato nessun blocco."));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));

    Select(*w, QStringLiteral("127.2024"));
    // The box count starts again here. The totals 1, 2 and 3 checked below are the question
    // answered with No, the one answered with Yes and the one for 128.2024.
    boxes.Clear();
    boxes.Queue(modMessage::No);
    Click(*w, "LOCK", "DEL");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Eliminare il blocco al documento 127.2024?"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 3);
    EXPECT_EQ(Rows(*w), (QStringList{mario, offer, anna}));

    // No row is selected again: the selection has to survive the refused question, or this click
    // would give the "nothing selected" notice.
    boxes.Queue(modMessage::Yes);
    Click(*w, "LOCK", "DEL");
    EXPECT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(Count(QStringLiteral("DLOCK"), QStringLiteral("RFDOC = 'O' AND DOCID = 12")), 0);
    EXPECT_EQ(Rows(*w), (QStringList{offer, anna}));
    // The document can be locked again.
    EXPECT_TRUE(docs->InsertLock(QStringLiteral("O"), QStringLiteral("12"), QStringLiteral("ODV")));

    // A lock without workstation and time is deleted by what the list shows too.
    Select(*w, QStringLiteral("128.2024"));
    boxes.Queue(modMessage::Yes);
    Click(*w, "LOCK", "DEL");
    // In SQL a comparison with NULL is never true. A delete that tested host and time with plain
    // equality would find no row here, so null values need a comparison of their own.
    EXPECT_EQ(Count(QStringLiteral("DLOCK"), QStringLiteral("RFDOC = 'O' AND DOCID = 13")), 0);
    EXPECT_EQ(boxes.Messages().size(), 3) << boxes.Prompts().join(u'\n').toStdString();
}

// The listed lock was released and the document locked again by another user
// before "Elimina blocco": the new holder keeps the lock.
TEST_P(LockList, ALockReplacedMeanwhileIsNotDeletedAndTheListShowsTheNewHolder)
{
    session.granted = QSet<QString>{QStringLiteral("DBALL")};
    frmLocks* w = Open();
    ASSERT_NE(w, nullptr);
    Select(*w, QStringLiteral("127.2024"));

    // A connection of its own plays the other workstation, so the open list learns nothing of the
    // change until it reads the table again.
    std::unique_ptr<clsDB> office = Database().OpenAnother();
    office->Exec(QStringLiteral("DELETE FROM DLOCK WHERE RFDOC = 'O' AND DOCID = 12"));
    // The new row has the same class and id as the listed one but another user, host and time.
    // Those values are what tells the two locks apart.
    AddLock(QStringLiteral("O"), 12, QStringLiteral("ODV"), QStringLiteral("ufficio"), QStringLiteral("PC-UFF"),
            kTaken.addSecs(600), office.get());

    boxes.Queue(modMessage::Yes);
    Click(*w, "LOCK", "DEL");
    // The question is the only box: finding the lock replaced is not reported, the list simply
    // shows what is there now.
    EXPECT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(Count(QStringLiteral("DLOCK"), QStringLiteral("RFDOC = 'O' AND DOCID = 12 AND USRADD = 'ufficio'")), 1);
    // The new lock carries the type ODV and a time 600 seconds later, hence "Ordine" and 10:40:05
    // in place of "Rif. Vendita" and 10:30:05.
    EXPECT_EQ(Rows(*w), (QStringList{QStringLiteral("127.2024|Ordine|Anna Rossi (ufficio)|PC-UFF|15/03/2024 10:40:05"),
                                     offer, anna}));
}

TEST_P(LockList, TheLoginDboIsShownAsTheAdministrator)
{
    AttachUsers({{"admin", "Amministratore", "Sistema"}, {"dbo_ufficio", "Ufficio", "Tecnico"}});
    // Removes the locks seeded by SetUp, so that the two rows below are the whole list.
    DB().Exec(QStringLiteral("DELETE FROM DLOCK"));
    AddLock(QStringLiteral("O"), 12, Null(), QStringLiteral("dbo"), QStringLiteral("SRV"), Null());
    // This login merely begins with "dbo" and must keep its own name; replacing a part of the text
    // would spoil it.
    AddLock(QStringLiteral("O"), 13, Null(), QStringLiteral("dbo_ufficio"), QStringLiteral("SRV"), Null());
    // Neither lock belongs to the session's user, so the administrator flag is needed to see them.
    session.admin = true;
    frmLocks* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Rows(*w), (QStringList{QStringLiteral("127.2024|Rif. Vendita|Amministratore Sistema (admin)|SRV|"),
                                     QStringLiteral("128.2024|Rif. Vendita|Ufficio Tecnico (dbo_ufficio)|SRV|")}));
}

class LockListOutput : public LockList, protected ScopedExport
{
};

// Parameterised tests are instantiated for each suite by name. The derived fixture needs a line of
// its own, and it does not run the LockList tests a second time.
TORVIK_ON_BOTH_BACKENDS(LockListOutput);

TEST_P(LockListOutput, ThePrintoutAndTheWorkbookAreTitledAsTheWindow)
{
    modServices::AttachPrintLibrary();
    session.granted = QSet<QString>{QStringLiteral("DBALL")};
    frmLocks* w = Open();
    ASSERT_NE(w, nullptr);

    QStringList printed;
    {
        // The preview is modal, so its content has to be read from inside this handler, which must
        // also close it before the click on PRTL can return. The inner braces end the handler
        // before the workbook is made.
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            zcDocument& doc = *p.Document()->Document();
            // The collection counts from 1. Items that are not text blocks come back null and are
            // skipped.
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i) {
                const auto b = doc.DocumentItems().ItemAs<zcTextBlock>(i);
                if (b)
                    printed << b->Text() + u'@' + b->Template();
            }
            p.cmdClose->click();
        });
        Click(*w, "OPT", "PRTL");
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("Gestione blocchi documenti@lblTitle"))) << printed.join(u'\n').toStdString();
    // The part after the @ is the template: the user is the third column of the list and is
    // printed through lblValue3.
    EXPECT_TRUE(printed.contains(QStringLiteral("Anna Rossi (ufficio)@lblValue3"))) << printed.join(u'\n').toStdString();

    Click(*w, "OPT", "2XLS");
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    ASSERT_EQ(opened.size(), 1);
    const std::vector<WorkbookSheet> book = WorkbookReader::Read(opened[0]);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].name, QStringLiteral("Gestione blocchi documenti"));
    // One heading row and three locks. Rows and columns count from 0, so (0, 2) is the heading of
    // the third column.
    EXPECT_EQ(book[0].RowCount(), 4);
    EXPECT_EQ(book[0].Value(0, 2), QVariant(QStringLiteral("Utente")));
}

} // namespace
