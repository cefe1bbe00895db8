// The unit conversion: the arithmetic alone, then the window as the sales
// and purchase position windows drive it, on both backends.
#include "DialogFixture.h"
#include "cUnitConv.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmConvUM.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <atomic>
#include <barrier>
#include <thread>

using docs_test::DialogDbTest;

namespace {

// Takes display text, with a comma as the decimal sign. The parse result is dereferenced
// unchecked, so pass only literals that do parse.
Quantity Q(const char* t) { return *Quantity::ParseDisplay(QString::fromLatin1(t)); }
Factor F(const char* t) { return *Factor::ParseDisplay(QString::fromLatin1(t)); }

} // namespace

// The table pins the rounding around n, the quotient rounded half to even, and m, the remainder
// left after n whole units. With 26 / 12, n is 2 and m is 2, so one more unit is needed: 3, or 36
// in the starting unit. With 34 / 12, n is already 3 and m is -2, so nothing is added.
TEST(UnitConversion, RoundsTheStartingQuantityUpToWholeTargetUnits)
{
    struct Case
    {
        const char* q;
        const char* f;
        const char* from; // the starting quantity's box
        const char* to;
        // False when the division leaves no remainder, as with 24 / 12; the starting quantity is
        // then left as it was typed.
        bool changed;
    };
    const Case cases[] = {
        {"25", "12", "36,00", "3", true},
        {"24", "12", "24", "2", false},
        {"26", "12", "36,00", "3", true}, // n 2, m 2
        {"34", "12", "36,00", "3", true}, // n 3, m -2
        {"18", "12", "24,00", "2", true}, // a half: n 2 (even), m -6
        {"30", "12", "36,00", "3", true}, // a half: n 2 (even), m 6
        {"0,7", "0,1", "0,7", "7", false},
        {"2,5", "0,75", "3,00", "4", true},
        {"1", "0,123456789", "1,11111", "9", true},
    };
    for (const Case& c : cases) {
        const cUnitConv::Result r = cUnitConv::Convert(Q(c.q), F(c.f));
        // An unchanged quantity is not formatted again, so 24 stays "24" and does not become
        // "24,00". In those rows the flag and the target quantity carry the test, because the text
        // compared here is the input itself.
        const QString from = r.qtyFromChanged ? cUnitConv::RoundedQtyText(r.qtyFrom) : QLatin1String(c.q);
        EXPECT_EQ(from, QLatin1String(c.from)) << c.q << " / " << c.f;
        EXPECT_EQ(cUnitConv::PlainText(r.qtyTo), QLatin1String(c.to)) << c.q << " / " << c.f;
        EXPECT_EQ(r.qtyFromChanged, c.changed) << c.q << " / " << c.f;
    }
    // Two decimals are the least shown, and a factor with nine keeps them all.
    EXPECT_EQ(cUnitConv::FactorText(F("12")), "12,00");
    EXPECT_EQ(cUnitConv::FactorText(F("0,123456789")), "0,123456789");
}

// Each test here runs the modal window through Open and reads the outcome from ok and visible
// afterwards. Expectations about the boxes belong inside the act callback, since the window is
// local to Open and gone when it returns.
class ConvUM : public DialogDbTest
{
protected:
    void SetUp() override
    {
        DialogDbTest::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so without this check the
        // insert would run on a fixture that was not fully set up.
        if (HasFatalFailure())
            return;
        // The shipped units have no CF. The pick list test counts this row as its fifth entry.
        DB().Exec(QStringLiteral("INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('CF', 'N', 'Cartoni')"));
    }
    // Opens the window as a position window does: units PZ to CF, the quantity q.
    void Open(const QString& q, const std::function<void(frmConvUM&)>& act)
    {
        frmConvUM f;
        // A unit's code travels in the control's tag, and its name in the visible text. Both boxes
        // need their tag before init.
        modServices::SetControlTag(f.UMFrom, from);
        modServices::SetControlTag(f.UMTo, QStringLiteral("CF"));
        f.UMTo->setEditText(QStringLiteral("Cartoni"));
        // The handler must be registered before init, which shows the window and returns only
        // after the handler has run. It may leave the window open: visible is then true and ok
        // false.
        modModal::ScopedHandler<frmConvUM> h([&](frmConvUM& w) {
            EXPECT_EQ(w.Label1->text(), "Converti unità per: MAT1");
            act(w);
            visible = w.isVisible();
        });
        f.init(QStringLiteral("MAT1"), q, QStringLiteral("Pezzi"));
        ok = f.OK;
    }
    // Uses the current value of from, so a test that changes from also changes the pair stored
    // here.
    void Store(const char* f) { cUnitConv::StoreFactor(DB(), QStringLiteral("MAT1"), from, QStringLiteral("CF"), F(f)); }
    // The query sets no order, so compare the result only where at most one row is expected.
    QStringList Rows()
    {
        QStringList rows;
        const RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT MATID, UMSOU, UMDES, FACTM FROM MMAT6"));
        for (; !rs->Eof(); rs->MoveNext())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(rs->Value(0).toString(), rs->Value(1).toString(), rs->Value(2).toString(),
                             cUnitConv::FactorText(rs->Value(3).value<Factor>()));
        return rows;
    }
    // Joins quantity, shown factor, factor tag and target quantity. The tag tells a loaded factor
    // from a typed one: after loading 12 it reads 12.000000000, while with a typed 0,1 it stays 0.
    static QString Boxes(const frmConvUM& w)
    {
        return QStringList{w.QtyFrom->text(), w.factory->text(), modServices::ControlTag(w.factory), w.QtyTo->text()}
            .join(u'|');
    }

    // Code of the starting unit, read by both Open and Store. Set it before calling them.
    QString from = QStringLiteral("PZ");
    bool ok = false;
    bool visible = false;
};

TEST_P(ConvUM, AStoredFactorIsLoadedOnceAndUsed)
{
    Store("12");
    Open(QStringLiteral("25"), [&](frmConvUM& w) {
        w.cmdConv->click();
        EXPECT_EQ(Boxes(w), "36,00|12,00|12.000000000|3");
        // Converting again uses the loaded factor: no new lookup.
        DB().Exec(QStringLiteral("DELETE FROM MMAT6"));
        // 34 / 12 gives the same boxes as 25 / 12 did. Setting the box to 34 first is what proves
        // a new calculation, because it has to come back to 36,00.
        w.QtyFrom->setText(QStringLiteral("34"));
        w.cmdConv->click();
        EXPECT_EQ(Boxes(w), "36,00|12,00|12.000000000|3");
        // The factor in the box is still the loaded one, so confirming asks no question and the
        // message list stays empty.
        w.cmdOk->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ConvUM, ATypedFactorIsStoredOnYesAndFoundAgain)
{
    Open(QStringLiteral("0,7"), [&](frmConvUM& w) {
        w.factory->setText(QStringLiteral("0,1"));
        w.cmdConv->click();
        // 0,7 / 0,1 is exactly 7, so the quantity keeps its typed form. The tag of 0 marks a
        // factor that did not come from the table, and confirming will ask whether to store it.
        EXPECT_EQ(Boxes(w), "0,7|0,1|0|7");
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is handled.
        boxes.Queue(modMessage::No);
        w.cmdOk->click();
    });
    // Answering No refuses only the storing; the conversion itself is still accepted and the
    // window closes.
    EXPECT_TRUE(ok);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              "Il rapporto di conversione è stato modificato. Si desidera memorizzare il nuovo valore?");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    EXPECT_TRUE(Rows().isEmpty());

    boxes.Clear();
    Open(QStringLiteral("25"), [&](frmConvUM& w) {
        w.factory->setText(QStringLiteral("12"));
        w.cmdConv->click();
        boxes.Queue(modMessage::Yes);
        w.cmdOk->click();
    });
    EXPECT_EQ(Rows(), QStringList{"MAT1 PZ CF 12,00"});

    // The same item and pair finds it again; the reverse pair does not.
    boxes.Clear();
    Open(QStringLiteral("26"), [&](frmConvUM& w) {
        w.cmdConv->click();
        EXPECT_EQ(Boxes(w), "36,00|12,00|12.000000000|3");
        w.cmdOk->click();
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // The pair looked up is now NUM to CF. Only PZ to CF has a row, so the lookup finds nothing,
    // although the item and the target unit match.
    from = QStringLiteral("NUM");
    Open(QStringLiteral("26"), [&](frmConvUM& w) { w.cmdConv->click(); });
    EXPECT_EQ(boxes.Prompts(), QStringList{"Mancano le informazioni di conversione per il materiale indicato"});
}

TEST_P(ConvUM, RefusalsLeaveTheBoxesAsTheyWere)
{
    struct Case
    {
        const char* name;
        const char* qty;
        const char* factor; // typed into the box; nullptr: left empty
        const char* stored; // MMAT6's factor; nullptr: no row
        bool noUnit;
        bool confirm; // "Conferma" in place of "Converti"
        const char* message;
    };
    // The rows with quantity 25 and stored factor 12 would convert if nothing else were wrong, so
    // the one flaw named in the row causes the refusal. A bad typed factor is refused even though
    // a good one is stored: the table is no fallback for it.
    const Case cases[] = {
        {"no unit", "25", nullptr, "12", true, false, "Inserire le unità di misura per la conversione"},
        {"no quantity", "", nullptr, "12", false, false, "Digitare la quantità da convertire"},
        {"a zero quantity", "0,00", nullptr, "12", false, false, "Digitare la quantità da convertire"},
        {"no stored factor", "25", nullptr, nullptr, false, false,
         "Mancano le informazioni di conversione per il materiale indicato"},
        {"a stored factor of 0", "25", nullptr, "0", false, false,
         "Mancano le informazioni di conversione per il materiale indicato"},
        {"a factor that is not a number", "25", "1,2,3", "12", false, false,
         "Il valore '1,2,3' non è un numero valido per il campo 'Rapporto conv'."},
        {"a negative factor", "25", "-2", "12", false, false, "Il rapporto di conversione indicato non è un numero valido"},
        {"confirming before converting", "25", nullptr, "12", false, true,
         "Attenzione: la conversione non è stata effettuata"},
    };
    for (const Case& c : cases) {
        // Removes the factor left by the previous case, which would otherwise satisfy the case
        // that needs no row.
        DB().Exec(QStringLiteral("DELETE FROM MMAT6"));
        // Inserted directly and not through StoreFactor, so that a factor of 0 reaches the table
        // whatever that function accepts.
        if (c.stored)
            DB().Exec(QStringLiteral("INSERT INTO MMAT6 (MATID, UMSOU, UMDES, FACTM) VALUES ('MAT1', 'PZ', 'CF', ?)"),
                      {QVariant::fromValue(F(c.stored))});
        boxes.Clear();
        QString before, after;
        Open(QLatin1String(c.qty), [&](frmConvUM& w) {
            // Only the tag is emptied and the name Cartoni stays visible, so the refusal shows
            // that the window goes by the code and not by the text.
            if (c.noUnit)
                modServices::SetControlTag(w.UMTo, QString());
            if (c.factor)
                w.factory->setText(QLatin1String(c.factor));
            // Taken after the case's own changes and just before the click, so that the comparison
            // sees only what the click did.
            before = Boxes(w);
            (c.confirm ? w.cmdOk : w.cmdConv)->click();
            after = Boxes(w);
        });
        EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        EXPECT_EQ(after, before) << c.name;
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(visible) << c.name;
    }
    // "0,5" is a quantity, not 0.
    DB().Exec(QStringLiteral("DELETE FROM MMAT6"));
    // The table was emptied first because the last case left a factor of 12. Now 0,5 / 0,25 gives
    // exactly 2.
    Store("0,25");
    boxes.Clear();
    Open(QStringLiteral("0,5"), [&](frmConvUM& w) {
        w.cmdConv->click();
        EXPECT_EQ(w.QtyTo->text(), "2");
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ConvUM, AFailedStoreIsReportedAndTheWindowStaysOpen)
{
    Open(QStringLiteral("25"), [&](frmConvUM& w) {
        w.factory->setText(QStringLiteral("12"));
        w.cmdConv->click();
        // Dropped between converting and confirming. The typed factor needs no lookup, so the
        // conversion succeeds and it is the store after the Yes that fails.
        DB().Exec(QStringLiteral("DROP TABLE MMAT6"));
        boxes.Queue(modMessage::Yes);
        w.cmdOk->click();
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(visible);
    // The question comes first and the error report second. This is an ASSERT because the next
    // check reads index 1.
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Messages()[1].prompt.contains(QLatin1String("Form frmConvUM->cmdOk_Click")))
        << boxes.Messages()[1].prompt.toStdString();
}

TEST_P(ConvUM, TwoWorkstationsStoreTheSameFactorOneRowTheLastValue)
{
    // A second connection to the same database plays the other workstation, while Store uses the
    // fixture's own.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cUnitConv::StoreFactor(*other, QStringLiteral("MAT1"), QStringLiteral("PZ"), QStringLiteral("CF"), F("12"));
    Store("10");
    EXPECT_EQ(Rows(), QStringList{"MAT1 PZ CF 10,00"});
    // The same value again: MariaDB reports no changed row, the insert meets the key.
    cUnitConv::StoreFactor(*other, QStringLiteral("MAT1"), QStringLiteral("PZ"), QStringLiteral("CF"), F("10"));
    cUnitConv::StoreFactor(*other, QStringLiteral("MAT1"), QStringLiteral("PZ"), QStringLiteral("CF"), F("6,5"));
    EXPECT_EQ(Rows(), QStringList{"MAT1 PZ CF 6,50"});
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(ConvUM, AUnitComesFromThePickListOfTheUnits)
{
    QString caption;
    QStringList shown;
    // This handler serves the list that opens on top of the conversion window, so it has to exist
    // before Open runs the callback.
    modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& m) {
        caption = m.windowTitle();
        for (int i = 0; i < m.lvList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = m.lvList->topLevelItem(i);
            shown << row->text(0);
            // All columns are searched, so the choice does not depend on which one holds the code.
            for (int c = 0; c < row->columnCount(); ++c)
                if (row->text(c) == QLatin1String("NUM"))
                    m.lvList->setCurrentItem(row);
        }
        m.cmdOk->click();
    });
    Open(QStringLiteral("25"), [&](frmConvUM& w) {
        // Returns only when the list has been confirmed, so the tag and text can be checked at
        // once.
        w.UMFrom->showPopup();
        EXPECT_EQ(modServices::ControlTag(w.UMFrom), "NUM");
        EXPECT_EQ(w.UMFrom->currentText(), "Numero");
    });
    EXPECT_EQ(caption, "Seleziona Unità di misura");
    EXPECT_EQ(shown.size(), 5) << shown.join(u',').toStdString(); // the four shipped units and CF
}

// TEST_P only defines the tests; they need this instantiation to run.
TORVIK_ON_BOTH_BACKENDS(ConvUM);

// Two workstations storing a factor for a new item and pair at the same
// moment: both meet no row, both insert, and the one refused by the key
// changes the row instead. One row each time, no error.
TEST(ConvUMRace, TwoWorkstationsStoringAtOnceLeaveOneRow)
{
    testdb::TestDatabase database(testdb::Backend::MariaDB);
    ASSERT_TRUE(database.ApplyShippedSchema().ok);
    constexpr int kRounds = 60;
    // Holds both threads at the start of each round, so that their two stores begin as close
    // together as possible.
    std::barrier start(2);
    std::atomic<int> failures{0};
    auto workstation = [&](int side) {
        try {
            // Each thread opens a connection of its own; sharing one would not set two
            // workstations against each other.
            const std::unique_ptr<clsDB> db = database.OpenAnother();
            for (int round = 0; round < kRounds; ++round) {
                start.arrive_and_wait();
                // The round number makes a new item, MAT0 to MAT59, so each round starts without a
                // row and the two inserts can meet.
                cUnitConv::StoreFactor(*db, QStringLiteral("MAT%1").arg(round), QStringLiteral("PZ"),
                                       QStringLiteral("CF"), side == 0 ? F("12") : F("6"));
            }
        } catch (...) {
            // An exception leaving a thread's function would end the whole program, so it is
            // counted here and asserted after the joins.
            ++failures;
            // Leaves the barrier for good. Without this the other thread would wait for a partner
            // in the next round and join would never return.
            start.arrive_and_drop();
        }
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    ASSERT_EQ(failures.load(), 0);
    for (int round = 0; round < kRounds; ++round) {
        const RecordsetPtr rs = database.DB().GetRsData(QStringLiteral("MMAT6"), QStringLiteral("FACTM"), 0,
                                                        QStringLiteral("MATID = ?"), QString(),
                                                        {QStringLiteral("MAT%1").arg(round)});
        ASSERT_EQ(rs->RecordCount(), 1) << "round " << round;
        const Factor f = rs->Value(0).value<Factor>();
        // Either side may come last, so both values are right; what matters is that the single row
        // holds one of them.
        EXPECT_TRUE(f == F("12") || f == F("6")) << "round " << round;
    }
}
