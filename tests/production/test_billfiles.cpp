// Bill data files: the export from the bill list, the reading into the
// bill list's import mode and the import, on both backends.
#include "ProductionFixture.h"

#include "DataError.h"
#include "RecordsetShape.h"
#include "RecordsetXml.h"
#include "TorvikError.h"
#include "cBillStore.h"
#include "cDisBasFile.h"
#include "controls/cExplorerBar.h"
#include "modFileDialog.h"
#include "windows/frmDBasList.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeWidget>

using namespace production_test;

namespace {

// Runs the bill files through the program's own ways in: ExportDisBas for writing, the command
// impDisba and the list window for reading, and cDisBasFile directly where no window is wanted.
// File dialogs are answered from saveAnswer and openAnswer, and the files live in a temporary
// folder. One database plays both sides: Catalogue fills it, a test exports, and Empty or a few
// changes turn it into the receiving one.
class BillFiles : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        if (HasFatalFailure())
            return;
        // Each question is noted as "caption|filter" before it is answered, so asked shows that it
        // came, and an empty list that it didn't. The previous askers are kept because the setting
        // outlives the fixture.
        previousSave = modFileDialog::SetSaveAsker([this](const QString& caption, const QString& suggested,
                                                          const QString& filter) {
            asked << caption + u'|' + filter;
            proposed = suggested;
            return saveAnswer;
        });
        previousOpen = modFileDialog::SetOpenAsker([this](const QString& caption, const QString&, const QString& filter) {
            asked << caption + u'|' + filter;
            return openAnswer;
        });
    }
    void TearDown() override
    {
        // A list deletes top-level pieces of its own: guarded pointers, taken first.
        QList<QPointer<frmDBasList>> lists;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmDBasList*>(w))
                lists << f;
        // A pointer is null if an earlier deletion took its window along, and deleting null does
        // nothing. The lists go before the base shuts down what they work on.
        for (const QPointer<frmDBasList>& f : lists)
            delete f.data();
        modFileDialog::SetSaveAsker(previousSave);
        modFileDialog::SetOpenAsker(previousOpen);
        ProductionTest::TearDown();
    }

    QString File(const QString& name) const { return dir.filePath(name); }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // ASSERT needs a function returning void. The file is flushed and closed when f goes out
        // of scope, before the caller reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The catalogue: P (two components, and an external bill of its own), Q
    // using C1 again; C2 of a category the receiving database lacks.
    void Catalogue()
    {
        AddItem("P", "Prodotto P");
        AddItem("Q", "Prodotto Q");
        AddItem("C1", "Componente 1", "MATP", "NM", "AC");
        AddItem("C2", "Componente 2", "MATP", "NM", "AC");
        AddItem("C3", "Componente esterno", "MATP", "NM", "AC");
        DB().Exec("UPDATE MMAT1 SET CATGID = 77, STORID = 3, QTYMIN = 5 WHERE MATID = 'C2'");
        Header("P", "DB", "2");
        Position("P", "C1", "1.25", "DB", "010");
        Position("P", "C2", "3", "DB", "020", 1, "seconda");
        Header("P", "DL");
        Position("P", "C3", "1", "DL", "010");
        Header("Q");
        Position("Q", "C1", "4", "DB", "010");
    }
    // Every row the import writes, as text.
    QStringList Data()
    {
        return Rows("SELECT MATID, TDBID, HTEXT, DBQTY, UMQTY FROM MDISB1 ORDER BY MATID, TDBID")
            + Rows("SELECT MATID, TDBID, MATSE, POSNR, SEQNR, MAQTY, UMQTY, PTEXT FROM MDISB2 ORDER BY MATID, TDBID, MATSE")
            + Rows("SELECT MATID, MTEXT, UMBAS, STATE, TYPMID, CATGID, TIPAP, STORID, QTYMIN, QTYSEQ FROM MMAT1 "
                   "ORDER BY MATID");
    }
    void Empty()
    {
        Run({"DELETE FROM MDISB2", "DELETE FROM MDISB1", "DELETE FROM MMAT1"});
    }
    // A file of the headers and positions the two selects read, related as given.
    void WriteFile(const QString& path, const QString& headers, const QString& positions,
                   const QStringList& relate = {QStringLiteral("MATID"), QStringLiteral("TDBID")},
                   const QString& shapeName = QStringLiteral("HDB"))
    {
        RecordsetShape::Command c;
        c.name = shapeName;
        // The positions become a field PDB of each header, holding those whose relate columns
        // match. By naming other columns, another shape or odd selects, a test gets files the
        // export wouldn't write.
        c.childName = c.chapterName = QStringLiteral("PDB");
        c.relateParent = c.relateChild = relate;
        RecordsetPtr rs = RecordsetShape::Relate(*DB().GetRS(headers), *DB().GetRS(positions), c);
        rs->SetReshapeName(shapeName);
        RecordsetXml::Save(*rs, path);
    }
    frmDBasList* ImportWindow() const
    {
        // Hidden windows are passed over: a closed list can still be around as a widget until it
        // is deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmDBasList*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // "impDisba" on the file: the import window, or null.
    frmDBasList* Open(const QString& path)
    {
        // The answer is set first, since the dialog is asked for while RunFCode is running. An
        // empty path counts as a cancelled question.
        openAnswer = path;
        app->RunFCode(QStringLiteral("impDisba"));
        return ImportWindow();
    }
    static QStringList Shown(const QTreeWidget& list)
    {
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = list.topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << it->text(c);
            out << cells.join(u'|') + (it->font(0).bold() ? QStringLiteral(" B") : QString())
                    + (it->font(0).italic() ? QStringLiteral(" I") : QString());
        }
        return out;
    }

    QTemporaryDir dir;
    QString saveAnswer, openAnswer;
    QString proposed; // where the save dialog opened
    QStringList asked;
    modFileDialog::SaveAsker previousSave;
    modFileDialog::OpenAsker previousOpen;
};

TORVIK_ON_BOTH_BACKENDS(BillFiles);

TEST_P(BillFiles, RoundTripIntoAnEmptyDatabase)
{
    Catalogue();
    saveAnswer = File("bills");
    bills->ExportDisBas("DB", {"P", "Q"});
    EXPECT_EQ(asked, QStringList{"Crea file dati|Torvik Data File (*.tbk)"});
    // In the user's documents (here, without one, the home folder), not the program's folder.
    EXPECT_EQ(proposed, QDir::homePath());
    EXPECT_EQ(boxes.Prompts(), QStringList{"Esportazione completata"});
    ASSERT_TRUE(QFile::exists(File("bills.tbk")));

    Empty();
    boxes.Clear();
    asked.clear();
    frmDBasList* w = Open(File("bills.tbk"));
    EXPECT_EQ(asked, QStringList{"Importa distinte basi|Torvik Data File (*.tbk)"});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Importazione distinte basi tecniche");
    EXPECT_EQ(w->Mode, 2);
    EXPECT_EQ(w->DBasType, "DB");
    // Only the exported type's positions; headers bold, components unknown here slanted.
    const QStringList shown{"Distinta|P|Prodotto P|2|PZ|Distinta P B", "010|C1|Componente 1|1,25|PZ| I",
                            "020|C2|Componente 2|3|PZ|seconda I", "Distinta|Q|Prodotto Q|1|PZ|Distinta Q B",
                            "010|C1|Componente 1|4|PZ| I"};
    // P and Q are missing from the item master as well, yet header rows carry just the bold mark.
    // C1 is slanted under both bills, because nothing is created before the import.
    EXPECT_EQ(Shown(*w->lvFile), shown);
    EXPECT_TRUE(w->lvList->isColumnHidden(6));
    EXPECT_FALSE(w->lvList->isColumnHidden(5));
    // The preview keeps the file's order.
    w->lvList_ColumnClick(1);
    EXPECT_EQ(Shown(*w->lvFile), shown);

    w->ItemClick("IMP1");
    EXPECT_EQ(boxes.Prompts(), QStringList{"Importazione completata correttamente"});
    EXPECT_FALSE(ImportWindow());
    // The external bill stayed out; C1 created once; C2's unknown category became 1.
    EXPECT_EQ(Rows("SELECT MATID, TDBID, MATSE, MAQTY FROM MDISB2 ORDER BY MATID, MATSE").size(), 3);
    // Of the four positions three came back, C1 and C2 under P and C1 under Q; the DL header is
    // missing along with its C3.
    EXPECT_EQ(Count("MDISB1", "TDBID = 'DL'"), 0);
    EXPECT_EQ(Rows("SELECT MATID, MTEXT, UMBAS, STATE, TYPMID, CATGID, TIPAP, STORID, QTYMIN, QTYSEQ FROM MMAT1 "
                   "WHERE MATID IN ('C1', 'C2', 'P') ORDER BY MATID"),
              (QStringList{"C1|Componente 1|PZ|NM|MATP|1|AC||0|0", "C2|Componente 2|PZ|NM|MATP|1|AC|3|5|0",
                           "P|Prodotto P|PZ|NM|PRDF|1||||"}));
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATID = 'P' AND MATSE = 'C1'").value<Quantity>(), Q("1.25"));
    EXPECT_EQ(Rows("SELECT HTEXT, DBQTY FROM MDISB1 WHERE MATID = 'P'"), QStringList{"Distinta P|2"});

    // A second import of the same file changes nothing.
    const QStringList once = Data();
    // Now the items and bills are known, so Write meets its own rows again: neither doubled
    // positions nor changed texts may appear.
    cDisBasFile::Write(DB(), cDisBasFile::Read(File("bills.tbk"), cDisBasFile::ItemMaster(DB())));
    EXPECT_EQ(Data(), once);
}

// Sets out who wins on a bill that exists on both sides: the item text stays local, the header and
// the position's quantity and number come from the file, and positions the file doesn't know are
// left alone.
TEST_P(BillFiles, AnExistingBillTakesTheFileAndKeepsItsOtherPositions)
{
    Catalogue();
    // saveAnswer is still empty, which the export takes as a cancelled question.
    bills->ExportDisBas("DB", {"P"});
    EXPECT_TRUE(boxes.Prompts().isEmpty()); // the question was cancelled: nothing written
    saveAnswer = File("p.tbk");
    bills->ExportDisBas("DB", {"P"});
    // The receiving bill: other texts and quantities, and a position the file lacks.
    Run({"UPDATE MMAT1 SET MTEXT = 'Testo locale' WHERE MATID = 'P'",
         "UPDATE MDISB1 SET HTEXT = 'Vecchia', DBQTY = 9 WHERE MATID = 'P' AND TDBID = 'DB'",
         "UPDATE MDISB2 SET MAQTY = 7, POSNR = '999', SEQNR = 4 WHERE MATID = 'P' AND MATSE = 'C1'"});
    AddItem("C9", "Altro");
    Position("P", "C9", "1");
    frmDBasList* w = Open(File("p.tbk"));
    ASSERT_TRUE(w);
    // C2 was in the item master when the file was read, and is deleted before the import.
    DB().Exec("DELETE FROM MMAT1 WHERE MATID = 'C2'");
    w->ItemClick("IMP1");
    EXPECT_EQ(boxes.Prompts().last(), "Importazione completata correttamente");
    EXPECT_EQ(Value("MMAT1", "MTEXT", "MATID = ?", {"P"}).toString(), "Testo locale");
    EXPECT_EQ(Rows("SELECT HTEXT, DBQTY FROM MDISB1 WHERE MATID = 'P' AND TDBID = 'DB'"), QStringList{"Distinta P|2"});
    // C1 goes from quantity 7 and number 999 to 1,25 and 010 but keeps its local SEQNR 4; C9,
    // which isn't in the file, keeps its row.
    EXPECT_EQ(Rows("SELECT MATSE, POSNR, SEQNR, MAQTY FROM MDISB2 WHERE MATID = 'P' AND TDBID = 'DB' ORDER BY MATSE"),
              (QStringList{"C1|010|4|1,25", "C2|020|1|3", "C9||1|1"}));
    // Whether to create an item is settled while reading. C2 was known then, so its position is
    // written but the item isn't made again.
    EXPECT_EQ(Count("MMAT1", "MATID = 'C2'"), 0);
}

TEST_P(BillFiles, TheFileQuestions)
{
    Catalogue();
    struct Case
    {
        const char* answer;
        const char* written;
    };
    // The ending is compared with its case: .tbk is taken as it is, .TBK gets a second ending.
    for (const Case& c : {Case{"x", "x.tbk"}, Case{"y.tbk", "y.tbk"}, Case{"z.TBK", "z.TBK.tbk"}}) {
        saveAnswer = File(c.answer);
        bills->ExportDisBas("DB", {"P"});
        EXPECT_TRUE(QFile::exists(File(c.written))) << c.answer;
    }
    EXPECT_FALSE(QFile::exists(File("z.TBK")));

    // An existing file is replaced; a failing export leaves it as it was.
    Put(File("old.tbk"), "vecchio");
    saveAnswer = File("old.tbk");
    bills->ExportDisBas("DB", {"Q"});
    EXPECT_EQ(cDisBasFile::Read(File("old.tbk"), {}).rows.size(), 2u);
    const QByteArray before = Bytes(File("old.tbk"));
    // The positions are read through this view, so without it the export fails although the file
    // name has been answered.
    DB().Exec("DROP VIEW LPDISBAS");
    boxes.Clear();
    bills->ExportDisBas("DB", {"P"});
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts().first().contains("nella procedura Form frmDBasList->pExportDB"));
    // The export must leave the target untouched until it has the data; opening it for writing
    // first would already have emptied it.
    EXPECT_EQ(Bytes(File("old.tbk")), before);

    // No ticked row: the message, no question.
    asked.clear();
    boxes.Clear();
    bills->ExportDisBas("DB", {});
    EXPECT_EQ(boxes.Prompts(), QStringList{"Nessuna distinta selezionata per l'esportazione."});
    EXPECT_EQ(boxes.Messages().first().style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_TRUE(asked.isEmpty());

    // Cancelling the open question does nothing.
    boxes.Clear();
    EXPECT_FALSE(Open(QString()));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// Writes one file per kind of damage, empties the tables and opens the files in turn. A file that
// is readable but unfit gets a warning with its own text; one that can't be read as a bill file
// gets the error box. In neither case may a window open or a row appear.
TEST_P(BillFiles, BadFilesOpenNoWindowAndWriteNothing)
{
    Catalogue();
    DB().Exec("INSERT INTO MDISB1 (MATID, TDBID, DBQTY) VALUES ('Q', 'XX', 1)");
    DB().Exec("INSERT INTO MDISB1 (MATID, TDBID, DBQTY) VALUES ('C1', 'DB', 0)");
    const QString all = "SELECT * FROM LHDISBAS WHERE TDBID = 'DB' AND MATID = 'P'";
    const QString positions = "SELECT * FROM LPDISBAS";
    WriteFile(File("shape.tbk"), all, positions, {"MATID", "TDBID"}, "ALTRO");
    Put(File("text.tbk"), "questo non è un file di distinte");
    WriteFile(File("good.tbk"), all, positions);
    Put(File("cut.tbk"), Bytes(File("good.tbk")).left(Bytes(File("good.tbk")).size() / 2));
    // The header select leaves out HTEXT, the next file's position select POSNR.
    WriteFile(File("column.tbk"),
              "SELECT MATID, TDBID, DBQTY, UMQTY, MTEXT, STATE, TYPMID, CATGID FROM LHDISBAS WHERE MATID = 'P'",
              positions);
    WriteFile(File("childcolumn.tbk"), all,
              "SELECT MATID, TDBID, MATSE, MAQTY, UMQTY, PTEXT, MTEXT, STATE, TYPMID, CATGID FROM LPDISBAS");
    // P has a DB and a DL bill, and a file may hold one type only; XX below is a single type but
    // not an accepted one.
    WriteFile(File("twotypes.tbk"), "SELECT * FROM LHDISBAS WHERE MATID = 'P'", positions);
    WriteFile(File("xx.tbk"), "SELECT * FROM LHDISBAS WHERE TDBID = 'XX'", positions);
    WriteFile(File("zero.tbk"), "SELECT * FROM LHDISBAS WHERE MATID = 'C1'", positions);
    // A quantity column declared as text, holding a text.
    QString xml = QString::fromUtf8(Bytes(File("good.tbk")));
    // The declared type has to change along with the values. Against a numeric column the reader
    // itself would refuse "abc", and the quantity check that names the material would not be
    // reached.
    xml.replace(QRegularExpression(R"((<s:AttributeType name="MAQTY".*?<s:datatype )[^/]*/>)",
                                   QRegularExpression::DotMatchesEverythingOption),
                R"(\1dt:type="string" dt:maxLength="20"/>)");
    xml.replace(QRegularExpression(R"( MAQTY="[^"]*")"), R"( MAQTY="abc")");
    Put(File("abc.tbk"), xml.toUtf8());
    // A quantity beyond what the field holds.
    Put(File("huge.tbk"), Bytes(File("good.tbk")).replace("DBQTY=\"2\"", "DBQTY=\"1e30\""));
    // From here the tables are the receiving side; the files above had to be written while the
    // rows were still there.
    Empty();

    const QString error = "nella procedura Modulo di classe cMaterials->ImportDisBas";
    struct Case
    {
        const char* file;
        QString prompt; // the whole warning, or the end of the error box
        bool warning;
    };
    const Case cases[] = {
        {"shape.tbk", cDisBasFile::WrongShapeText, true},
        {"text.tbk", error, false},
        {"cut.tbk", error, false},
        {"column.tbk", error, false},
        {"childcolumn.tbk", error, false},
        {"twotypes.tbk", cDisBasFile::WrongTypeText, true},
        {"xx.tbk", cDisBasFile::WrongTypeText, true},
        {"zero.tbk", "Quantità non valida nel file per il materiale C1: importazione annullata.", true},
        {"abc.tbk", "Quantità non valida nel file per il materiale C1: importazione annullata.", true},
        {"huge.tbk", error, false},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        EXPECT_FALSE(Open(File(c.file))) << c.file;
        ASSERT_EQ(boxes.Messages().size(), 1) << c.file;
        const modMessage::Message& m = boxes.Messages().first();
        if (c.warning) {
            EXPECT_EQ(m.prompt, c.prompt) << c.file;
            EXPECT_EQ(m.style, modMessage::OkOnly | modMessage::Exclamation) << c.file;
            EXPECT_EQ(m.title, modMessage::UserTitle);
        } else {
            EXPECT_TRUE(m.prompt.endsWith(c.prompt)) << c.file << ": " << m.prompt.toStdString();
        }
        if (QByteArray(c.file) == "huge.tbk") {
            // For 1e30 the reader names the value and its field; row and column depend on the
            // file's layout and are matched as any number.
            static const QRegularExpression refusal(
                R"(^Errore 3801 \(Il file huge\.tbk non è un recordset salvato valido: valore non valido "1e30" per il campo DBQTY \(riga \d+, colonna \d+\)\) )");
            EXPECT_TRUE(refusal.match(m.prompt).hasMatch()) << m.prompt.toStdString();
        }
    }
    EXPECT_EQ(Count("MMAT1"), 0);
    EXPECT_EQ(Count("MDISB1"), 0);
}

// Checks the type rule at both ends: when the export gathers positions and when the import takes
// them from a file that mixes them.
TEST_P(BillFiles, EachBillCarriesOnlyItsOwnTypesPositions)
{
    Catalogue();
    RecordsetPtr rs = cDisBasFile::ReadBills(DB(), "DB", {"P"});
    ASSERT_EQ(rs->RecordCount(), 1);
    RecordsetPtr pos = rs->Value("PDB").value<RecordsetPtr>();
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->RecordCount(), 2);

    // A file that related its positions by item alone: the import keeps the header's type.
    WriteFile(File("byitem.tbk"), "SELECT * FROM LHDISBAS WHERE TDBID = 'DL'", "SELECT * FROM LPDISBAS", {"MATID"});
    Empty();
    const cDisBasFile::Preview p = cDisBasFile::Read(File("byitem.tbk"), cDisBasFile::ItemMaster(DB()));
    // All three positions of P hang under the DL header here. The preview takes its type from the
    // header, and Write then stores C3 alone.
    EXPECT_EQ(p.type, "DL");
    cDisBasFile::Write(DB(), p);
    EXPECT_EQ(Rows("SELECT MATID, TDBID, MATSE FROM MDISB2"), QStringList{"P|DL|C3"});
}

// Spoils the last row, so an import that kept the rows ahead of it would leave traces, then
// corrects that row and imports again from the same window.
TEST_P(BillFiles, AFailedImportWritesNothingAndCanBeRepeated)
{
    Catalogue();
    // 80 characters still fit the column; the 81 set later are one too many.
    DB().Exec("UPDATE MDISB2 SET PTEXT = ? WHERE MATID = 'Q'", {QString(80, u'x')});
    saveAnswer = File("f.tbk");
    bills->ExportDisBas("DB", {"P", "Q"});
    Empty();
    frmDBasList* w = Open(File("f.tbk"));
    ASSERT_TRUE(w);
    // The last position's text made too long for its column.
    QTreeWidgetItem* last = w->lvFile->topLevelItem(w->lvFile->topLevelItemCount() - 1);
    // The import works from the value stored in the row, not from the text shown, so changing that
    // is enough.
    last->setData(5, cDisBasFile::ValueRole, QString(81, u'x'));
    boxes.Clear();
    w->ItemClick("IMP1");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts().first().contains("nella procedura Form frmDBasList->pImportDB"));
    EXPECT_EQ(ImportWindow(), w);
    EXPECT_EQ(w->lvFile->topLevelItemCount(), 5);
    // The bills ahead of the failing row have to be gone too: the import stands or falls as a
    // whole.
    EXPECT_EQ(Count("MMAT1"), 0);
    EXPECT_EQ(Count("MDISB1"), 0);
    EXPECT_EQ(Count("MDISB2"), 0);

    last->setData(5, cDisBasFile::ValueRole, QString(80, u'x'));
    boxes.Clear();
    w->ItemClick("IMP1");
    EXPECT_EQ(boxes.Prompts(), QStringList{"Importazione completata correttamente"});
    EXPECT_EQ(Count("MDISB2"), 3);
}

// The cycle exists on neither side alone; it appears when the file's bill meets the local one, so
// it can't be found by looking at the file by itself.
TEST_P(BillFiles, AFileThatWouldCloseACycleIsRefused)
{
    Catalogue();
    saveAnswer = File("p.tbk");
    bills->ExportDisBas("DB", {"P"});
    // Here P has no bill and C1 is made of P: the file's P > C1 would close P > C1 > P.
    Run({"DELETE FROM MDISB2 WHERE MATID = 'P'", "DELETE FROM MDISB1 WHERE MATID = 'P'"});
    Bill("C1", {"P"});
    const QStringList before = Data();
    frmDBasList* w = Open(File("p.tbk"));
    ASSERT_TRUE(w);
    boxes.Clear();
    w->ItemClick("IMP1");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Prompts().first(), cBillService::CycleText({"P", "C1", "P"}));
    EXPECT_EQ(boxes.Messages().first().style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(Data(), before);
    EXPECT_TRUE(ImportWindow());
}

// No header means no type to object to, so the file opens as an empty list and the import ends as
// a normal success.
TEST_P(BillFiles, AnEmptyFileImportsNothingAndCloses)
{
    Catalogue();
    WriteFile(File("none.tbk"), "SELECT * FROM LHDISBAS WHERE MATID = 'NESSUNO'", "SELECT * FROM LPDISBAS");
    frmDBasList* w = Open(File("none.tbk"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lvFile->topLevelItemCount(), 0);
    const QStringList before = Data();
    w->ItemClick("IMP1");
    EXPECT_EQ(boxes.Prompts(), QStringList{"Importazione completata correttamente"});
    EXPECT_FALSE(ImportWindow());
    EXPECT_EQ(Data(), before);
}

TEST_P(BillFiles, TwoWorkstationsImportingOneFile)
{
    Catalogue();
    saveAnswer = File("f.tbk");
    bills->ExportDisBas("DB", {"P", "Q"});
    Empty();
    const cDisBasFile::Preview p = cDisBasFile::Read(File("f.tbk"), cDisBasFile::ItemMaster(DB()));
    // Both connections write the same preview, which is only read. Whichever comes second has to
    // find the first one's rows and not add its own.
    RaceTwo(3, [&](clsDB& db, int, int) { cDisBasFile::Write(db, p); });
    EXPECT_EQ(Count("MMAT1"), 4);
    EXPECT_EQ(Count("MDISB1"), 2);
    EXPECT_EQ(Count("MDISB2"), 3);
}

// The import brings P > C1 while the other side saves C1 > P. Each is fine alone; if both checked
// before either had committed, both links would get through.
TEST_P(BillFiles, AnImportAndABillSaveClosingACycle)
{
    Catalogue();
    saveAnswer = File("p.tbk");
    bills->ExportDisBas("DB", {"P"});
    const cDisBasFile::Preview p = cDisBasFile::Read(File("p.tbk"), cDisBasFile::ItemMaster(DB()));
    Header("C1");
    cBillStore::Header head{"C1", "DB", Q("1"), "PZ", "C1", QString()};
    cBillStore::Loaded read;
    // Repeats the row that Header has just written, as a window that had read the bill would hold
    // it; head carries the new text.
    read.header = {"C1", "DB", Q("1"), "PZ", "Distinta C1", QString()};
    cBillStore::Line line;
    line.state = "I";
    line.matSe = "P";
    line.maQty = Q("1");
    line.umQty = "PZ";
    // P starts without positions, so the link P > C1 can only come from the import.
    Run({"DELETE FROM MDISB2 WHERE MATID = 'P'"});
    const auto [a, b] = Race([&](clsDB& db) { cDisBasFile::Write(db, p); },
                             [&](clsDB& db) { cBillStore(db).Save(head, &read, {line}); });
    // Either side may come first: one ends with 0, the other with the cycle refusal, and min and
    // max leave open which is which.
    EXPECT_EQ(std::min(a, b), 0);
    EXPECT_EQ(std::max(a, b), cBillService::CycleRefused);
    EXPECT_EQ(Count("MDISB2", "(MATID = 'P' AND MATSE = 'C1') OR (MATID = 'C1' AND MATSE = 'P')"), 1);
}

} // namespace
