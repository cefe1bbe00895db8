/*
 * Checks how a document class letter and an id are turned into a label, number, type, date,
 * partner, description and window. SetUp stores documents under fixed ids and the tests look them
 * up again by class and id, so the expected texts are built from the arguments given there. The
 * lookups return text, GetDocDesc also writes into recordset fields, and SetUIDocRif writes into
 * Qt widgets. An opener has to be registered with SetOpener before OpenRifDoc can reach it. The
 * boxes object collects messages, which shows whether a call stayed silent.
 */
#include "DocsFixture.h"
#include "Recordset.h"
#include "services/modServices.h"

#include <QLabel>
#include <QLineEdit>

using namespace docs_test;

namespace {

// One document of each class the references read, over the fixture tables.
class References : public DocsTest
{
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function, so the failure
        // is asked for here before the database is used.
        if (HasFatalFailure())
            return;
        CreateDocumentTables(DB());
        // After the type come number, year and partner, then an optional date: 12, 2024 and 7 are
        // read back as "12.2024" and "Partner 7".
        AddHeader(DB(), QStringLiteral("DFAT1"), 88, QStringLiteral("FAT"), 12, 2024, 7, QDate(2024, 5, 6));
        AddHeader(DB(), QStringLiteral("DODV1"), 5, QStringLiteral("ODV"), 127, 2007, 3);
        // Partner 0 means no partner, so this document is expected with empty partner texts.
        AddHeader(DB(), QStringLiteral("DODV1"), 6, QStringLiteral("OFF"), 128, 2007, 0);
        AddHeader(DB(), QStringLiteral("DODA1"), 40, QStringLiteral("DTA"), 9, 2024, 4, QDate(2024, 1, 31));
        AddHeader(DB(), QStringLiteral("DDEL1"), 20, QStringLiteral("CON"), 31, 2024, 2);
        // Production order 70 has number 3 of 2024 and points to sales order 5, which is how it
        // comes to partner 3.
        AddProductionOrder(DB(), 70, 3, 2024, 5);
        AddMovement(DB(), 12, QStringLiteral("EMAQ"), QDate(2024, 2, 1));
        // The movement's partner is that of its first line that has one.
        AddMovementLine(DB(), 12, 1, QVariant());
        AddMovementLine(DB(), 12, 2, 0);
        AddMovementLine(DB(), 12, 4, 8);
        AddMovementLine(DB(), 12, 3, 9);
        AddCausal(DB(), QStringLiteral("FC"), QStringLiteral("Fatt. cliente"), QStringLiteral("Fattura cliente"));
        AddAccounting(DB(), 90, 15, 2024, QStringLiteral("FC"));
        // The partner text is made from the id alone, so an expected "Partner 7" shows exactly
        // which id a lookup passed on.
        docs->SetPartnerText([](qint32 id) { return QStringLiteral("Partner %1").arg(id); });
    }
};

TORVIK_ON_BOTH_BACKENDS(References);

TEST_P(References, TheLabelOfAReferenceBox)
{
    // Blanks around the class are ignored, as " C " shows, but a lowercase "o" is no class. The
    // blank at the end of "Nessun Rif. " belongs to the label, and "I" gets that label too
    // although accounting documents have a description.
    const std::pair<const char*, const char*> cases[] = {
        {"o", "Nessun Rif. "},   {"", "Nessun Rif. "},         {" C ", "Rif. Consegna"}, {"F", "Rif. Fat.Vend"},
        {"E", "Rif. Fat.Acq."}, {"M", "Rif. Mov.Merci"},       {"P", "Rif. Produz."},    {"B", "Rif. DDT ing."},
        {"I", "Nessun Rif. "},   {"X", "Nessun Rif. "},
    };
    for (const auto& [cls, label] : cases)
        EXPECT_EQ(docs->GetRifDocText(QLatin1String(cls)), QString::fromUtf8(label)) << cls;
}

TEST_P(References, TheSingleLookupsReadTheClasssOwnColumns)
{
    struct Case
    {
        const char* cls;
        const char* id;
        const char* expected; // number | type | date | partner | partner of a document with one
    };
    // A date that was not stored gives an empty part, and a document not found gives five empty
    // parts, hence the four bars of "||||".
    const Case cases[] = {
        {"F", "88", "12.2024|FAT|06/05/2024|Partner 7|Partner 7"},
        {"O", "5", "127.2007|ODV||Partner 3|Partner 3"},
        {"O", "6", "128.2007|OFF|||"},
        {"B", " 40", "9.2024|DTA|31/01/2024|Partner 4|Partner 4"},
        {" C ", "20", "31.2024|CON||Partner 2|Partner 2"},
        // A movement: its id, its MOVDT, the partner of its first line with one.
        {"M", "12", "12|MVM|01/02/2024|Partner 9|"},
        // A production order's partner is its sales order's, through Prtodpheader.
        {"P", "70", "3.2024|ODP||Partner 3|Partner 3"},
        {"O", "999", "||||"},
        // An id that is no whole number reaches no query (MariaDB would read "5a" as 5).
        {"O", "5a", "||||"},
        {"I", "90", "||||"},
        {"", "5", "||||"},
    };
    for (const Case& c : cases) {
        const QString cls = QLatin1String(c.cls), id = QLatin1String(c.id);
        // Five separate lookups are joined into one text, so a failure shows them side by side.
        // For F and 88 the parts are 12.2024, FAT, 06/05/2024 and twice Partner 7.
        const QString got = QStringList{docs->GetRifDocNum(cls, id), docs->GetRifDocType(cls, id),
                                        docs->GetRifDocDate(cls, id), docs->GetRifDocBPDescr(cls, id),
                                        docs->GetRifDocBPName(cls, id)}
                                .join(u'|');
        EXPECT_EQ(got, QLatin1String(c.expected)) << c.cls << " " << c.id;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(References, TheDescriptionOfADocumentAndItsNumberAndTextFields)
{
    // A recordset built in memory supplies the two fields to write to. It needs its columns before
    // Open, and AddNew gives it the row that the Field objects then read and write.
    const RecordsetPtr flow = Recordset::Create();
    flow->Fields().Append(QStringLiteral("RIFNR"), adVarChar, 20);
    flow->Fields().Append(QStringLiteral("RIFTX"), adVarChar, 60);
    flow->Open();
    flow->AddNew();
    const Field number = flow->Fields().Item(QStringLiteral("RIFNR"));
    const Field text = flow->Fields().Item(QStringLiteral("RIFTX"));

    struct Case
    {
        const char* cls;
        int id;
        const char* description;
        const char* number;
        const char* text;
    };
    const Case cases[] = {
        // Any document of type DTA is described as such.
        {"B", 40, "Documento di ingresso DDT", "9.2024", "Documento di ingresso DDT"},
        {"F", 88, "Fattura", "12.2024", "Fattura di vendita"},
        {"O", 5, "Ordine di vendita", "127.2007", "Documento di vendita"},
        {"M", 12, "Entrata merce da acquisto", "12", "Movimento di magazzino"},
        {"I", 90, "Fattura cliente", "15.2024", "Documento contabile"},
    };
    for (const Case& c : cases) {
        // Both fields are emptied before the call, otherwise a text left by the previous case
        // could pass for one written now.
        number.SetValue(QString());
        text.SetValue(QString());
        // The returned description and the text field can differ: invoice 88 returns "Fattura" but
        // writes "Fattura di vendita". For the accounting document the long text of its causal is
        // returned, not the short "Fatt. cliente".
        EXPECT_EQ(docs->GetDocDesc(QLatin1String(c.cls), c.id, number, text), QLatin1String(c.description)) << c.cls;
        EXPECT_EQ(number.Value().toString(), QLatin1String(c.number)) << c.cls;
        EXPECT_EQ(text.Value().toString(), QLatin1String(c.text)) << c.cls;
    }
    // No fields given, a missing document and a class outside the table.
    EXPECT_EQ(docs->GetDocDesc(QStringLiteral("C"), 20), QStringLiteral("Documento di trasporto a cliente"));
    // The marker "x" must survive the next calls: when nothing is found the number field keeps its
    // old value instead of being emptied.
    number.SetValue(QStringLiteral("x"));
    EXPECT_EQ(docs->GetDocDesc(QStringLiteral("O"), 999, number, text), QString());
    EXPECT_EQ(number.Value().toString(), QStringLiteral("x"));
    EXPECT_EQ(docs->GetDocDesc(QStringLiteral("X"), 5, number, text), QString());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(References, ReferenceBoxesShowTheNumberAndKeepTheReferenceInTheirTag)
{
    QLabel label(QStringLiteral("Rif."));
    QLineEdit box(QStringLiteral("old"));
    // Read-only blocks typing but not setText, so the box can be filled by code and has to be
    // still read-only afterwards.
    box.setReadOnly(true);
    docs->SetUIDocRif(QStringLiteral("F"), QStringLiteral("88"), &label, &box);
    EXPECT_EQ(label.text(), QStringLiteral("Rif. Fat.Vend"));
    EXPECT_EQ(box.text(), QStringLiteral("12.2024"));
    // The tag holds class and id joined by a dash, while the box shows the document's number: id
    // 88 is in the tag, 12.2024 on the screen.
    EXPECT_EQ(modServices::ControlTag(&box), QStringLiteral("F-88"));
    EXPECT_TRUE(box.isReadOnly());

    // Without an id only the label changes.
    docs->SetUIDocRif(QStringLiteral(" C "), QString(), &label, &box);
    EXPECT_EQ(label.text(), QStringLiteral("Rif. Consegna"));
    EXPECT_EQ(box.text(), QStringLiteral("12.2024"));
    EXPECT_EQ(modServices::ControlTag(&box), QStringLiteral("F-88"));
    docs->SetUIDocRif(QStringLiteral(" C "), QStringLiteral("20"), &label, &box);
    // The class is stored trimmed, so " C " with id 20 becomes "C-20".
    EXPECT_EQ(modServices::ControlTag(&box), QStringLiteral("C-20"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(References, OpeningGoesToTheOpenerOfTheClass)
{
    QStringList opened;
    // One recorder serves the registered classes and notes class, id and the edit flag as 1 or 0.
    // It holds a reference to the list, which therefore has to outlive the calls.
    auto record = [&opened](const QString& cls, const QString& id, bool edit) {
        opened << cls + u'|' + id + u'|' + (edit ? u'1' : u'0');
    };
    for (const char* cls : {"F", "B", "M"})
        EXPECT_TRUE(docs->SetOpener(QLatin1String(cls), record));
    // SetOpener refuses a class that cannot be opened and reports it by returning false;
    // accounting documents are among these.
    EXPECT_FALSE(docs->SetOpener(QStringLiteral("I"), record));
    EXPECT_FALSE(docs->SetOpener(QStringLiteral("X"), record));

    docs->OpenRifDoc(QStringLiteral("F"), QStringLiteral("88"), true);
    // The opener receives the trimmed class, so " B " is recorded as "B|40|0".
    docs->OpenRifDoc(QStringLiteral(" B "), QStringLiteral("40"), false);
    docs->OpenRifDoc(QStringLiteral("M"), QStringLiteral("12"), false);
    EXPECT_EQ(opened, (QStringList{"F|88|1", "B|40|0", "M|12|0"}));
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // Accounting documents and unknown classes open nothing, silently.
    docs->OpenRifDoc(QStringLiteral("I"), QStringLiteral("90"), false);
    docs->OpenRifDoc(QStringLiteral("X"), QStringLiteral("1"), false);
    docs->OpenRifDoc(QString(), QStringLiteral("1"), false);
    // The count is still that of the three calls above, so no opener was reached by the last
    // three.
    EXPECT_EQ(opened.size(), 3);
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // A movement is opened by its numeric id.
    docs->OpenRifDoc(QStringLiteral("M"), QStringLiteral("12a"), false);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral(
                                   "Errore 13 (Tipo non corrispondente) nella procedura Modulo di classe cDocs->OpenRifDoc")});
    // A class whose area has not registered its opener says so.
    boxes.Clear();
    // O is a class with documents, but the loop above registered only F, B and M, so the call ends
    // in a message instead of a window.
    docs->OpenRifDoc(QStringLiteral("O"), QStringLiteral("5"), false);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Funzione non disponibile in questa installazione.")});
    EXPECT_EQ(opened.size(), 3);
}

} // namespace
