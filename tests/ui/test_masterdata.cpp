/*
 * Drives the table editor behind modServices::DefineMasterData against real tables on both
 * backends. Each editor test describes the columns in a field list and registers a scoped handler
 * that plays the user: it runs while the window is shown, edits the grid and ends the window with
 * a button. The handler must therefore exist before DefineMasterData is called, and the table rows
 * and recorded message boxes are checked after the call returns. A hidden State column in the grid
 * carries what is to happen to each row on saving. The last test needs no window and checks how
 * cell text is converted to a value.
 */
#include "DataError.h"
#include "Variant.h"
#include "servicesFixture.h"
#include "services/modServices.h"

#include <QLabel>
#include <QPushButton>

using namespace services_test;
using testdb::Backend;

namespace {

// The code-table editor as its callers use it, writing on both backends.
class MasterData : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // insert would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // In the tests on TIVA these load as grid rows 1, 2 and 3, in this order.
        DB().Exec(QStringLiteral("INSERT INTO TIVA (IVAID, IVAVL, STEXT) VALUES ('04', '4', 'Quattro'), "
                                 "('10', '10', 'Dieci'), ('22', '22', 'Ordinaria')"));
    }

    QString Vat(const char* id, const char* vl)
    {
        const QVariant v = Value(QStringLiteral("TIVA"), QStringLiteral("STEXT"), QStringLiteral("IVAID = ? AND IVAVL = ?"),
                                 {QString::fromLatin1(id), QString::fromLatin1(vl)});
        return IsEmpty(v) ? QStringLiteral("<missing>") : modDBMain::NullToStr(v);
    }
    // Gives one string per row with the columns joined by a bar, such as "04|4|Quattro". The sort
    // by key makes the order independent of the backend.
    QStringList VatRows() { return QueryRows(QStringLiteral("SELECT IVAID, IVAVL, STEXT FROM TIVA ORDER BY IVAID, IVAVL")); }
    // Expects exactly one box, in the form "Errore <number> (<description>) nella procedura ...".
    // Only the description is searched by the callers' text; those that care about the number
    // check the start of the prompt themselves.
    void ExpectOneError(const QString& descriptionPart)
    {
        ASSERT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
        const modMessage::Message& m = boxes.Messages()[0];
        EXPECT_TRUE(m.prompt.startsWith(QStringLiteral("Errore ")));
        EXPECT_TRUE(m.prompt.endsWith(QStringLiteral(") nella procedura Modulo modServices->DefineMasterData")))
            << m.prompt.toStdString();
        EXPECT_TRUE(m.prompt.contains(descriptionPart)) << m.prompt.toStdString();
        EXPECT_EQ(m.title, QStringLiteral("TORVIK"));
        EXPECT_EQ(m.style, modMessage::OkOnly);
    }
};

TORVIK_ON_BOTH_BACKENDS(MasterData);

TEST_P(MasterData, TheGridIsBuiltFromTheFieldListAndTheTable)
{
    const cRsFields fields = VatFields();
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        const cGrid& g = *frm.grdTable;
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Gestione valori di base"));
        EXPECT_EQ(frm.lblTitle->text(), QStringLiteral("Definizione Codici IVA"));
        // The State column follows the three fields, hence 4.
        EXPECT_EQ(frm.ColState, 4);
        ASSERT_EQ(g.Columns(), 4);
        EXPECT_EQ(g.ColumnKey(1), QStringLiteral("IVAID"));
        EXPECT_EQ(g.ColumnKey(4), QStringLiteral("State"));
        // The Qt calls count columns from 0, while the grid's own calls count from 1. Header 2 is
        // therefore STEXT, which is grid column 3, and the hidden column 3 further down is State,
        // which is grid column 4.
        EXPECT_EQ(g.horizontalHeaderItem(2)->text(), QStringLiteral("Desc. Breve"));
        EXPECT_EQ(g.columnWidth(0), 40);  // 600 twips
        EXPECT_EQ(g.columnWidth(2), 93);  // 1400 twips: 93.3
        EXPECT_TRUE(g.isColumnHidden(3));
        EXPECT_EQ(g.DefaultRowHeight(), frm.txtEdit->height());
        // Each string begins with the State text, which is empty for a row as it was loaded.
        EXPECT_EQ(GridRows(frm), (QStringList{"|04|4|Quattro", "|10|10|Dieci", "|22|22|Ordinaria"}));
        // Required key cells yellow, the rest the grid's own.
        EXPECT_EQ(g.CellBackColor(1, 1), 0x80FFFF);
        EXPECT_EQ(g.CellBackColor(1, 3), -1);
        EXPECT_TRUE(frm.cmdOk->isVisible());
        EXPECT_TRUE(frm.cmdAdd->isVisible());
        EXPECT_TRUE(frm.cmdDel->isVisible());
        Click(frm.cmdCancel);
    });
    modServices::DefineMasterData(Editable(QStringLiteral("TIVA"), QStringLiteral("Definizione Codici IVA")), &fields);
    EXPECT_EQ(modModal::ShownCount("frmTableCustomize"), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MasterData, AddedChangedAndDeletedRowsAreWrittenOnConfirmOnly)
{
    const cRsFields fields = VatFields();
    // The same edits run twice, ended first by Cancel and then by OK. The second pass relies on
    // the first having left the table alone, since it addresses the rows by the same numbers.
    for (bool confirm : {false, true}) {
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
            Edit(frm, 2, 3, QStringLiteral("Ridotta"));
            SelectRow(frm, 1);
            Click(frm.cmdDel);
            Click(frm.cmdAdd);
            TypeAndEnter(frm, QStringLiteral("05")); // the new row starts on its first cell
            // Deleting a loaded row only hides it, so the numbering stays and the added row is row
            // 4.
            Edit(frm, 4, 2, QStringLiteral("5"));
            Edit(frm, 4, 3, QStringLiteral("Cinque"));
            // Added, then deleted while the window is open: never reaches the table.
            Click(frm.cmdAdd);
            TypeAndEnter(frm, QStringLiteral("99"));
            Click(frm.cmdDel);
            EXPECT_EQ(GridRows(frm), (QStringList{"D|04|4|Quattro", "U|10|10|Ridotta", "|22|22|Ordinaria", "I|05|5|Cinque"}));
            EXPECT_FALSE(frm.grdTable->RowVisible(1));
            Click(confirm ? frm.cmdOk : frm.cmdCancel);
        });
        modServices::DefineMasterData(Editable(QStringLiteral("TIVA")), &fields);
        if (!confirm) {
            EXPECT_EQ(VatRows(), (QStringList{"04|4|Quattro", "10|10|Dieci", "22|22|Ordinaria"}));
        }
    }
    EXPECT_EQ(VatRows(), (QStringList{"05|5|Cinque", "10|10|Ridotta", "22|22|Ordinaria"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// A changed key once overwrote the row that had the new key (and renamed codes).
TEST_P(MasterData, AChangedKeyOfALoadedRowIsRefusedAndNothingIsWritten)
{
    const cRsFields fields = VatFields();
    struct Case { const char* newId; const char* newVl; } cases[] = {
        {"22", "22"}, // the key of another row
        {"11", "10"}, // a key no row has: no renaming either
    };
    for (const auto& c : cases) {
        boxes.Clear();
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
            Edit(frm, 1, 3, QStringLiteral("Prima"));  // a change before the refused row
            Edit(frm, 2, 1, QString::fromLatin1(c.newId));
            Edit(frm, 2, 2, QString::fromLatin1(c.newVl));
            Edit(frm, 2, 3, QStringLiteral("Sovrascritta"));
            Click(frm.cmdOk);
        });
        modServices::DefineMasterData(Editable(QStringLiteral("TIVA")), &fields);
        // Both cases are refused alike, so the check is on the key having changed, not on whether
        // the new key is taken.
        ExpectOneError(QStringLiteral("la chiave di una riga esistente non si può cambiare"));
        EXPECT_EQ(boxes.Messages()[0].prompt.left(11), QStringLiteral("Errore 3219"));
        // Row 1 still reads Quattro although its change to Prima was valid: one refused row means
        // that nothing of the save remains.
        EXPECT_EQ(VatRows(), (QStringList{"04|4|Quattro", "10|10|Dieci", "22|22|Ordinaria"})) << c.newId;
    }
}

TEST_P(MasterData, ADeletedRowIsFoundByItsLoadedKeyEvenAfterItsKeyCellsChanged)
{
    const cRsFields fields = VatFields();
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        // Row 2 was loaded as 10|10 and now shows the key of row 3. A delete that read the cells
        // would remove 22|22 instead.
        Edit(frm, 2, 1, QStringLiteral("22"));
        Edit(frm, 2, 2, QStringLiteral("22"));
        SelectRow(frm, 2);
        Click(frm.cmdDel);
        Click(frm.cmdOk);
    });
    modServices::DefineMasterData(Editable(QStringLiteral("TIVA")), &fields);
    // A changed key is refused only when the row is to be updated; a row marked for deletion
    // raises no message.
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(VatRows(), (QStringList{"04|4|Quattro", "22|22|Ordinaria"}));
}

TEST_P(MasterData, ARowGoneFromTheTableStopsTheSaveAndUndoesTheRowsBeforeIt)
{
    const cRsFields fields = VatFields();
    // A second connection to the same database stands in for the other workstation.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        Edit(frm, 1, 3, QStringLiteral("Prima"));
        Edit(frm, 3, 3, QStringLiteral("Terza"));
        // Another workstation deletes the third row meanwhile.
        other->Exec(QStringLiteral("DELETE FROM TIVA WHERE IVAID = ?"), {QStringLiteral("22")});
        // The order matters: the row has to be loaded before it is deleted elsewhere, and deleted
        // before OK is clicked, so that the save itself finds it missing.
        Click(frm.cmdOk);
    });
    modServices::DefineMasterData(Editable(QStringLiteral("TIVA")), &fields);
    ExpectOneError(QStringLiteral("non esiste più nella tabella TIVA"));
    EXPECT_EQ(boxes.Messages()[0].prompt.left(11), QStringLiteral("Errore 3640"));
    // Row 1 is back to Quattro because the whole save is undone, while the deletion made over the
    // other connection stands.
    EXPECT_EQ(VatRows(), (QStringList{"04|4|Quattro", "10|10|Dieci"}));
}

TEST_P(MasterData, KeyTextsAreValuesNeverStatementText)
{
    const cRsFields fields = VatFields();
    // This key sorts after the digits, so it loads as row 4 and the row added below becomes row 5.
    // Bound as a value it matches one record; read as part of the statement, its OR would hold for
    // every record.
    DB().Exec(QStringLiteral("INSERT INTO TIVA (IVAID, IVAVL, STEXT) VALUES (?, ?, ?)"),
              {QStringLiteral("a'"), QStringLiteral("1' OR '1'='1"), QStringLiteral("Apice")});
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        Edit(frm, 4, 3, QStringLiteral("Cambiata"));
        Click(frm.cmdAdd);
        TypeAndEnter(frm, QStringLiteral("b'"));
        Edit(frm, 5, 2, QStringLiteral("2' --"));
        Click(frm.cmdOk);
    });
    modServices::DefineMasterData(Editable(QStringLiteral("TIVA")), &fields);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // The other three texts are unchanged, which shows that the update reached row 4 alone.
    EXPECT_EQ(VatRows(), (QStringList{"04|4|Quattro", "10|10|Dieci", "22|22|Ordinaria", "a'|1' OR '1'='1|Cambiata",
                                      "b'|2' --|"}));
}

TEST_P(MasterData, TheIdentityColumnIsLeftToTheDatabase)
{
    DB().Exec(QStringLiteral("INSERT INTO TCATG (STEXT, MTEXT) VALUES ('Viti', 'Viteria')"));
    cRsFields fields;
    // The key column cannot be edited here, so an added row reaches the save without a CATGID.
    fields.Add(QStringLiteral("CATGID"), {}, QStringLiteral("N°"), false, 400, 0, true, true, false);
    fields.Add(QStringLiteral("STEXT"), {}, QStringLiteral("Desc. Breve"), true, 1400, 20);
    fields.Add(QStringLiteral("MTEXT"), {}, QStringLiteral("Desc. Lunga"), true, 1400, 40);
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        EXPECT_EQ(frm.grdTable->CellBackColor(1, 1), 0xC0C0C0); // a key, not required
        DoubleClick(frm, 1, 1);
        EXPECT_FALSE(frm.IsEditing()); // not editable
        Edit(frm, 1, 2, QStringLiteral("Bulloni"));
        Click(frm.cmdAdd);
        EXPECT_EQ(frm.EditCol(), 2); // the first visible, editable cell
        TypeAndEnter(frm, QStringLiteral("Dadi"));
        Click(frm.cmdAdd);
        TypeAndEnter(frm, QStringLiteral("Rondelle"));
        Click(frm.cmdOk);
    });
    modServices::DefineMasterData(Editable(QStringLiteral("TCATG")), &fields);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // The database numbers the new rows 2 and 3 in the order they were added to the grid.
    EXPECT_EQ(QueryRows(QStringLiteral("SELECT CATGID, STEXT FROM TCATG ORDER BY CATGID")),
              (QStringList{"1|Bulloni", "2|Dadi", "3|Rondelle"}));
}

TEST_P(MasterData, CheckBoxesAndNumbersAreStoredAsValues)
{
    DB().Exec(QStringLiteral("INSERT INTO TPARAM (PARAM, FLAG, VALS, CSTH) VALUES ('A', 1, 'x', 1), ('B', 0, NULL, NULL)"));
    cRsFields fields;
    fields.Add(QStringLiteral("PARAM"), {}, QStringLiteral("Nome parametro"), true, 1500, 50, true, true, true);
    fields.Add(QStringLiteral("FLAG"), {}, QStringLiteral("Attivo"), true, 700, 2, true, false, false, QStringLiteral("0"), 3);
    fields.Add(QStringLiteral("VALS"), {}, QStringLiteral("Valore"), true, 1900, 0);
    fields.Add(QStringLiteral("CSTH"), {}, QStringLiteral("Costo"), true, 1900, 60, true, false, false, QStringLiteral("1"),
               5, 0, {}, {}, 5);
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        // The text of a check cell is 3 when ticked and 2 when not. It is not the stored value,
        // which is kept in the cell's item data, as the next check shows for row 1.
        EXPECT_EQ(GridRows(frm), (QStringList{"|A|3|x|1", "|B|2||"}));
        EXPECT_EQ(frm.grdTable->CellItemData(1, 2).toInt(), 1);
        PressCheck(frm, 1, 2); // A unticked: a changed row stores false
        PressCheck(frm, 2, 2); // B ticked
        Edit(frm, 1, 4, QStringLiteral("1234,5"));
        // Leaving the cell rewrites the typed text with a thousands separator and two decimals.
        // The save has to turn it back into a number, which is read below as 1234,5.
        EXPECT_EQ(frm.grdTable->CellText(1, 4), QStringLiteral("1.234,50"));
        Click(frm.cmdAdd);
        TypeAndEnter(frm, QStringLiteral("C")); // the default "0" leaves its box empty
        Click(frm.cmdOk);
    });
    modServices::DefineMasterData(Editable(QStringLiteral("TPARAM")), &fields);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // Row C was given only its name: FLAG and CSTH come from the field defaults "0" and "1", and
    // the blank VALS is stored as NULL. COALESCE makes that NULL visible in the result.
    EXPECT_EQ(QueryRows(QStringLiteral("SELECT PARAM, FLAG, COALESCE(VALS, 'NULL'), CSTH FROM TPARAM ORDER BY PARAM")),
              (QStringList{"A|0|x|1234,5", "B|1|NULL|", "C|0|NULL|1"}));
}

TEST_P(MasterData, AViewOnlyTableShowsOnlyCancelAndWritesNothing)
{
    const cRsFields fields = VatFields();
    MasterDef def = Editable(QStringLiteral("TIVA"));
    // Without editing, three buttons are hidden and a double click opens no editor, so Cancel is
    // the button left to end the window.
    def.bAllowEdit = false;
    def.sTitle = QStringLiteral("Codici IVA");
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Codici IVA"));
        EXPECT_FALSE(frm.cmdOk->isVisible());
        EXPECT_FALSE(frm.cmdAdd->isVisible());
        EXPECT_FALSE(frm.cmdDel->isVisible());
        EXPECT_TRUE(frm.cmdCancel->isVisible());
        EXPECT_EQ(frm.cmdCancel->text(), QStringLiteral("Annulla"));
        DoubleClick(frm, 1, 3);
        EXPECT_FALSE(frm.IsEditing());
        Click(frm.cmdCancel);
    });
    modServices::DefineMasterData(def, &fields);
    EXPECT_EQ(VatRows(), (QStringList{"04|4|Quattro", "10|10|Dieci", "22|22|Ordinaria"}));
}

TEST_P(MasterData, ConditionsChooseTheRowsAndAWrongTableIsReported)
{
    const cRsFields fields = VatFields();
    cConditions only;
    // The bound is included: 10 itself stays and only 04 drops out.
    only.Add(QStringLiteral("IVAID"), QStringLiteral("10"), opGreaterEqual);
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
        EXPECT_EQ(GridRows(frm), (QStringList{"|10|10|Dieci", "|22|22|Ordinaria"}));
        Click(frm.cmdCancel);
    });
    modServices::DefineMasterData(Editable(QStringLiteral("TIVA")), &fields, &only);
    EXPECT_TRUE(boxes.Messages().isEmpty());
    modServices::DefineMasterData(Editable(QStringLiteral("NOTABLE")), &fields);
    // An empty part is found in any prompt, so only the frame of the message, its title and its
    // style count here.
    ExpectOneError(QString());
    // Still 1 from the first call: the unknown table fails before a window is shown.
    EXPECT_EQ(modModal::ShownCount("frmTableCustomize"), 1);
}

TEST(CastCellText, ConvertsByTheFieldsCode)
{
    // Code 0 keeps the text, 2 reads a date and 3 a truth value. Code 4 skips blanks, takes a
    // point as the decimal sign and stops at the first character that does not fit, so " 1 2.5x"
    // gives 12.5 and "abc" gives 0. Code 5 reads Italian notation, so "1.234,56" gives 1234.56.
    // Blank text gives Null for codes 2, 3 and 5 but 0 for code 4, and the unknown code 9 gives
    // Null.
    struct Case { const char* text; int cast; QVariant expected; } cases[] = {
        {"12,5x", 0, QStringLiteral("12,5x")},
        {"12", 1, Null()},
        {"31/01/2024", 2, QDate(2024, 1, 31)},
        {"Vero", 3, true},
        {"falso", 3, false},
        {"0", 3, false},
        {"12abc", 4, 12.0},
        {" 1 2.5x", 4, 12.5},
        {"abc", 4, 0.0},
        {"1.234,56", 5, 1234.56},
        {"7", 9, Null()},
        {"", 2, Null()},
        {" ", 3, Null()},
        {"", 5, Null()},
        {"", 4, 0.0},
    };
    for (const auto& c : cases) {
        const QVariant v = modServices::CastCellText(QString::fromUtf8(c.text), c.cast);
        EXPECT_EQ(v, c.expected) << c.text << " cast " << c.cast;
        // Compared separately, so that the result does not hang on how two variants compare when
        // one of them is null.
        EXPECT_EQ(IsNull(v), IsNull(c.expected)) << c.text;
    }
    // Text that does not fit raises error 13 for these codes: February has no day 31, and "x"
    // fails under code 5 although code 4 turns such text into 0.
    for (const auto& [text, cast] : {std::pair{"31/02/2024", 2}, {"forse", 3}, {"x", 5}})
        EXPECT_EQ(testdb::ErrorNumber([&] { modServices::CastCellText(QString::fromUtf8(text), cast); }), 13) << text;
}

} // namespace
