/*
 * Checks that locking moves quantity from FREQY to LOCQY of one stock row, that releasing moves it
 * back, and that refusals leave the row alone. Most tests first register an answer for the
 * quantity dialog, then call LockMaterial, and finally compare the dialog's texts, the message
 * boxes and the row. The dialog's own input rules are tested on it directly. The last two tests
 * skip the dialog and call MoveLocked from two connections at once, where only the totals are
 * predictable.
 */
#include "StockFixture.h"

#include "StockViews.h"
#include "cBase.h"
#include "cStockRows.h"
#include "windows/frmProdItem.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace stock_test;

// Locking and releasing free stock of an item in a store.
class StockLocking : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        AddItem(QStringLiteral("A"), QStringLiteral("Vite M6"));
    }
    // Answers the quantity dialog: records what it showed, types qty (null: cancel).
    void Answer(const char* qty)
    {
        // Stays registered after this call, since the dialog opens later, inside Lock. qty is kept
        // as a bare pointer, so it must point to text that lives that long, such as a literal.
        modModal::SetHandler("frmProdItem", [this, qty](QDialog& d) {
            auto& f = static_cast<frmProdItem&>(d);
            // Taken before anything is typed, so entry 6 is the quantity the dialog proposes.
            // Entry 1 is the heading and entry 5 the available quantity, which the tests read by
            // index.
            shown = QStringList{f.windowTitle(),   f.lblTitle->text(), f.txtMatID->text(), f.lblMatDes->text(),
                                f.lblMov->text(),  f.txtDispo->text(), f.txtQty->text(),  f.cmbUM->property("Tag").toString()};
            // Null and "" differ: null cancels, while "" would be typed and confirmed.
            if (!qty) {
                f.cmdCancel->click();
                return;
            }
            f.txtQty->setText(QString::fromLatin1(qty));
            f.cmdOk->click();
        });
    }
    bool Lock(bool lock, qint32 store = 1) { return StockViews::LockMaterial(*app, QStringLiteral("A"), store, lock); }
    int Dialogs() { return modModal::ShownCount("frmProdItem"); }

    QStringList shown;
};

TEST_P(StockLocking, LockAndReleaseMoveTheRowWithoutBatch)
{
    Put("A", 1, "", 0, "10");
    Answer("4");
    EXPECT_TRUE(Lock(true));
    EXPECT_EQ(shown, (QStringList{"Blocco/sblocco stock magazzino", "Blocco stock in magazino: Magazzino", "A", "Vite M6",
                                  "Q.tà :", "10,00", "", "PZ"}));
    // 10 free less 4 locked gives 6 and 4, so the total of the row stays 10.
    EXPECT_EQ(Row("A", 1, "", 0), "6|4|0|0|0");
    EXPECT_TRUE(boxes.Prompts().isEmpty());

    // The release starts with the locked quantity.
    Answer("4");
    EXPECT_TRUE(Lock(false));
    EXPECT_EQ(shown[1], "Sblocco stock in magazino: Magazzino");
    // Even for a release this field shows the free quantity, 10 - 4 = 6, not the locked one.
    EXPECT_EQ(shown[5], "6,00");
    EXPECT_EQ(shown[6], "4");
    EXPECT_EQ(Row("A", 1, "", 0), "10|0|0|0|0");
}

TEST_P(StockLocking, RefusalsChangeNothing)
{
    // Messages are compared letter by letter, so the spelling here has to follow the program's
    // texts exactly.
    const QString noStock = "Impossibile bloccare il codice materiale 'A'\r\nmanca disponibiltà a magazino!";
    // With dialogs 0 the refusal must come before the quantity is asked for, which is so even with
    // 0.5 free. In "more than free" the row without batch holds 10 and the batch 5: the 12 asked
    // for would fit into 15, but is refused because batch stock does not count.
    const struct {
        const char* name;
        const char* freqy; // the row without batch
        const char* locqy;
        const char* batchFreqy; // a batch row, "" none
        bool lock;
        qint32 store;
        const char* typed; // null: cancel
        QString message;   // "" none
        int dialogs;
    } cases[] = {
        {"store 0", "10", "0", "", true, 0, "1", "Indicare codice magazzino e codice materiale!", 0},
        {"0.5 free", "0.5", "0", "", true, 1, "1", noStock, 0},
        {"free only in a batch", "0", "0", "20", true, 1, "1", noStock, 0},
        {"more than free", "10", "0", "5", true, 1, "12", noStock, 1},
        {"more than locked", "10", "4", "", false, 1, "5",
         "Impossibile sbloccare il codice materiale 'A'\r\nquantità superiore a quella bloccata!", 1},
        {"cancel", "10", "4", "", true, 1, nullptr, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own rows, so a case cannot pass or fail because of the one
        // before.
        DB().Exec(QStringLiteral("DELETE FROM STOCK"));
        Put("A", 1, "", 0, c.freqy, c.locqy);
        if (*c.batchFreqy)
            Put("A", 1, "L1", 0, c.batchFreqy);
        const QString before = Row("A", 1, "", 0);
        boxes.Clear();
        // The expected number of dialogs is per case, so the count has to start again here along
        // with the handlers.
        modModal::ClearHandlers();
        Answer(c.typed);
        EXPECT_FALSE(Lock(c.lock, c.store));
        EXPECT_EQ(boxes.Prompts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        // Without an expected message the list is empty and has no entry 0 to look at.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
        }
        EXPECT_EQ(Dialogs(), c.dialogs);
        EXPECT_EQ(Row("A", 1, "", 0), before);
    }
    boxes.Clear();
    // A missing item gets the same message as store 0 in the table above.
    EXPECT_FALSE(StockViews::LockMaterial(*app, QString(), 1, true));
    EXPECT_EQ(boxes.Prompts(), QStringList{"Indicare codice magazzino e codice materiale!"});
}

TEST_P(StockLocking, TheDialogTakesOnlyAQuantityAboveZero)
{
    frmProdItem f;
    // Shown without exec(), so the test keeps control and can click through several inputs on one
    // dialog.
    f.show();
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"", "Inserire una quantità valida!"},
                 // A text that is no number: the box's own rule, by its caption.
                 {"abc", "Il valore 'abc' non è un numero valido per il campo 'Q.tà Mov.'."},
                 {"0", "Inserire una quantità maggione di zero!"},
                 {"-2", "Inserire una quantità maggione di zero!"}};
    for (const auto& c : cases) {
        boxes.Clear();
        f.txtQty->setText(QString::fromLatin1(c.typed));
        f.cmdOk->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
        // A refused input must leave the dialog open and unconfirmed, so that the user can correct
        // it.
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.OK);
    }
    // Dot for thousands and comma for decimals: the text stands for 1234.5.
    f.txtQty->setText(QStringLiteral("1.234,5"));
    f.cmdOk->click();
    EXPECT_TRUE(f.OK);
    EXPECT_FALSE(f.isVisible());
    // OK is still true from the accepted input, so this shows that a cancel after an earlier
    // confirmation does not count as confirmed.
    f.show();
    f.cmdCancel->click();
    EXPECT_FALSE(f.OK);
}

TEST_P(StockLocking, TwoWorkstationsLockingTheSameRowNeverTakeMoreThanItHolds)
{
    // Two sides with 20 attempts each ask for 40 pieces out of 25, so exactly 25 attempts must
    // succeed and 15 be refused.
    Put("A", 1, "", 0, "25");
    std::atomic<int> locked{0};
    Race(2, [&](clsDB& db, int) {
        for (int k = 0; k < 20; ++k)
            if (StockViews::MoveLocked(db, QStringLiteral("A"), 1, Q("1"), true))
                ++locked;
    });
    EXPECT_EQ(locked.load(), 25);
    // Compared as well as the counter, so a lock reported but not stored, or stored twice, would
    // show.
    EXPECT_EQ(Row("A", 1, "", 0), "0|25|0|0|0");
}

TEST_P(StockLocking, ALockAndAnIssueAtOnceConserveTheStock)
{
    Put("A", 1, "", 0, "30");
    std::atomic<int> locked{0};
    Race(2, [&](clsDB& db, int side) {
        // Built on the thread's own connection, so the issues and the locks really come from
        // different connections.
        cStockRows rows(db);
        for (int k = 0; k < 20; ++k) {
            if (side == 0) {
                if (StockViews::MoveLocked(db, QStringLiteral("A"), 1, Q("1"), true))
                    ++locked;
            } else {
                // An issue without batch and partner, so it works on the same row that the other
                // side is locking.
                rows.AddMovQty(QStringLiteral("A"), 1, Q("1"), QStringLiteral("-"), QStringLiteral("Stock"), QString(), 0);
            }
        }
    });
    // 20 issued: what is left is free or locked, and each lock counted once.
    const Quantity free = StockValues::ToQty(Value("STOCK", "FREQY", "MATID = 'A'", {}));
    const Quantity held = StockValues::ToQty(Value("STOCK", "LOCQY", "MATID = 'A'", {}));
    // 30 less the 20 issued leaves 10, however the two sides interleave. How many locks succeed
    // depends on timing: with 8 of them, 8 are held and 2 free.
    EXPECT_EQ(free + held, Q("10"));
    EXPECT_EQ(held, Quantity::FromInt(locked.load()));
}

// TEST_P only defines the tests; they run through this instantiation, once for each backend.
TORVIK_ON_BOTH_BACKENDS(StockLocking);
