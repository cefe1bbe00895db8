// The sales document window and its position dialog as a user works them:
// item defaults and amounts, the checks, positions with their numbers and
// totals, the sections and the command bar, and an order made end to end.
#include "CMatBox.h"
#include "SalesFixture.h"
#include "cDocOrder.h"
#include "cBase.h"
#include "cParamStore.h"
#include "cSalesDelivery.h"
#include "controls/cExplorerBar.h"
#include "controls/Line3D.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmOdvDoc.h"
#include "windows/frmOdvItem.h"
#include "windows/frmSearchBP.h"
#include "windows/frmBParItem.h"
#include "windows/frmDiscount.h"
#include "cCalendar.h"
#include "windows/frmMatchDate.h"
#include "services/windows/frmMatchList.h"

#include <QAction>
#include <QCalendarWidget>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

using namespace sales_test;

namespace {

// The two parts join without a space after "richiesta.", and the prompts are compared exactly, so
// the text has to stay as it is.
const QString NoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                        "Contattare l'amministratore di sistema");

// The boxes show a text and carry the code as their tag: the unit box reads "Cartoni" while its
// tag is "CF".
QString Tag(const QWidget* w) { return modServices::ControlTag(w); }

// A group that is not on the bar gives an empty list, so a missing group shows up as a failed
// comparison instead of a null access.
QStringList ItemKeys(const cExplorerBar& bar, const char* group)
{
    QStringList keys;
    if (cExplorerBar::Bar* b = bar.BarByKey(QLatin1String(group)))
        for (int i = 0; i < b->ItemCount(); ++i)
            keys << b->ItemAt(i)->Key();
    return keys;
}

QStringList BarKeys(const cExplorerBar& bar)
{
    QStringList keys;
    for (int i = 0; i < bar.BarCount(); ++i)
        keys << bar.BarAt(i)->Key();
    return keys;
}

// Sends the release of a key without its press, which is enough for the keys the window handles on
// release. sendEvent delivers at once and does not take ownership, so the event can live on the
// stack.
void Release(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class SalesWindow : public SalesTest
{
protected:
    // A1 is sold in CF at 22% VAT, with a general price of 10 less 5% and a price of 8 less 20%
    // for customer 1. B2 has no sales unit, 10% VAT and a price of 2.5 for everyone. The amounts
    // in the tests below follow from these rows.
    void SetUp() override
    {
        SalesTest::SetUp();
        // After a fatal failure in the base set-up the database may not be usable, so nothing more
        // is inserted.
        if (HasFatalFailure())
            return;
        for (const char* sql : {
                 "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('CF', 'N', 'Cartoni')",
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'Ordinaria', 'Ordinaria'), "
                 "('10', 10, 'Ridotta', 'Ridotta')",
                 "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, UDMSD, IVASD, LISTSD) VALUES "
                 "('A1', 'Vite', 'NM', 'PRDF', 1, 'AQ', 'PZ', 'CF', '22', 'V1'), "
                 "('B2', 'Dado', 'NM', 'PRDF', 1, 'AQ', 'PZ', NULL, '10', 'V1')",
                 "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('V1', 'S', 'Vendita base')",
                 "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) VALUES "
                 "('V1', 'S', 0, 'A1', 10, 'PZ', 5), ('V1', 'S', 1, 'A1', 8, 'PZ', 20), "
                 "('V1', 'S', 0, 'B2', 2.5, 'PZ', 0)",
             })
            DB().Exec(QString::fromUtf8(sql));
        // Only these two rights are held. The tests on restricted users add a right, because
        // NPRIC0 and NPRIC1 take something away from the user who has them.
        session.all = false;
        session.rights = {QStringLiteral("TSAL1"), QStringLiteral("TSAL2")};
    }

    // The item confirmed in the dialog's item box, as a typed code and Enter.
    static void Item(frmOdvItem& d, const QString& code) { d.findChild<CMatBox*>()->Search(code); }
    // Sets code and rate as tags directly, so a dialog can calculate VAT without an item having
    // been chosen.
    static void Vat(frmOdvItem& d, const QString& code, const QString& rate)
    {
        modServices::SetControlTag(d.cmbGIVA, code);
        modServices::SetControlTag(d.txtIvaPerc, rate);
    }
    // The item goes in first because it brings its own price, unit and VAT; a price typed before
    // it would be overwritten. OK is clicked at the end, so the dialog is finished when this
    // returns.
    static void Enter(frmOdvItem& d, const QString& item, const QString& qty, const QString& price = QString())
    {
        Item(d, item);
        d.txtQty->setText(qty);
        // A price left out is a null string and keeps the list price that the item brought. An
        // empty but not null string would clear the box.
        if (!price.isNull())
            d.txtPrz->setText(price);
        d.cmdOk->click();
    }
};

// ---- The position dialog ------------------------------------------------------------

TEST_P(SalesWindow, AnItemBringsItsDefaults)
{
    const struct
    {
        const char* customer;
        const char* item;
        const char* unit;
        const char* unitText;
        const char* vat;
        const char* rate;
        const char* listPrice;
        const char* discount;
    } cases[] = {
        // The customer's price; the discount is read without the customer.
        {"1", "A1", "CF", "Cartoni", "22", "22%", "8,00", "5,00"},
        {"", "A1", "CF", "Cartoni", "22", "22%", "10,00", "5,00"},
        // No sales unit: the base unit.
        {"1", "B2", "PZ", "Pezzi", "10", "10%", "2,50", "0,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // A new dialog for each case, so that nothing from the previous item is left in the boxes.
        frmOdvItem d;
        // The customer has to be known before the item is entered, as it decides the price: 8,00
        // for customer 1 and 10,00 without one.
        d.BPSID = QLatin1String(c.customer);
        Item(d, QLatin1String(c.item));
        EXPECT_EQ(d.txtPText->text(), d.lblMatText->text());
        EXPECT_EQ(Tag(d.cmbUM), QLatin1String(c.unit));
        EXPECT_EQ(d.cmbUM->currentText(), QString::fromUtf8(c.unitText));
        EXPECT_EQ(Tag(d.cmbGIVA), QLatin1String(c.vat));
        EXPECT_EQ(d.txtIvaPerc->text(), QLatin1String(c.rate));
        EXPECT_EQ(Tag(d.cmbList), QStringLiteral("V1"));
        EXPECT_EQ(d.cmbList->currentText(), QStringLiteral("Vendita base"));
        EXPECT_EQ(d.txtPrzList->text(), QLatin1String(c.listPrice));
        // The selling price starts out equal to the list price; the discount stays in its own box
        // and is not yet taken off.
        EXPECT_EQ(d.txtPrz->text(), QLatin1String(c.listPrice));
        EXPECT_EQ(d.txtDiscount->text(), QLatin1String(c.discount));
    }
    // Looked at once after the loop, so it covers the three cases together.
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

// The first case shows the decimals: 3 times 1,005 is 3,015, its 22% is 0,6633 and shows as 0,663,
// and the total is 3,678. Lines keep three decimals where they need them, and two otherwise.
TEST_P(SalesWindow, TheAmountsFollowTheEntries)
{
    const struct
    {
        const char* qty;
        const char* price;
        const char* discount; // nullptr: the box emptied after a discount of 10
        const char* net;
        const char* vat;
        const char* total;
    } cases[] = {
        {"3", "1,005", "0", "3,015", "0,663", "3,678"},
        {"1", "10", "100", "0,00", "0,00", "0,00"},
        {"-2", "10", "0", "-20,00", "-4,40", "-24,40"},
        {"1", "10", "0", "10,00", "2,20", "12,20"}, // lowered from 10 below
        {"1", "10", nullptr, "10,00", "2,20", "12,20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        frmOdvItem d;
        Vat(d, QStringLiteral("22"), QStringLiteral("22"));
        d.txtQty->setText(QLatin1String(c.qty));
        d.txtPrz->setText(QLatin1String(c.price));
        // A discount of 10 goes in first, so that the value set afterwards is a real change of the
        // box, even when it is 0 or empty.
        d.txtDiscount->setText(QStringLiteral("10"));
        // Proves that the amounts had followed the 10: in the last two cases the net stands at
        // 9,00 here and must go back to 10,00.
        EXPECT_NE(d.txtValNet->text(), QLatin1String(c.net));
        // A null entry in the table empties the box, which has to count as no discount.
        d.txtDiscount->setText(c.discount ? QLatin1String(c.discount) : QString());
        EXPECT_EQ(d.txtValNet->text(), QLatin1String(c.net));
        EXPECT_EQ(d.txtIVA->text(), QLatin1String(c.vat));
        EXPECT_EQ(d.txtTotVal->text(), QLatin1String(c.total));
    }
}

// Each click on OK must bring up just the first check that fails. The matching fix then clears
// that one obstacle, so the next click reaches the next check.
TEST_P(SalesWindow, TheChecksComeInTheirOrder)
{
    frmOdvItem d;
    // The quantity message stands here twice on purpose: it is given for an empty box and again
    // for 0, while -1 passes.
    const char* const expected[] = {"Selezionare il codice del materiale!", "Indicare codice IVA",
                                    "Digitare la quantità del documento.", "Digitare la quantità del documento.",
                                    "Indicare l'unità di misura!", "Indicare il prezzo di vendita!",
                                    "Indicare uno sconto compreso tra 0 e 100!"};
    // Entry i answers message i, so the two arrays have to keep the same length and order; the
    // loop takes its bound from the messages alone.
    const std::function<void()> fixes[] = {
        [&] { d.cmbMatID->setEditText(QStringLiteral("A1")); },
        [&] { Vat(d, QStringLiteral("22"), QStringLiteral("22")); },
        [&] { d.txtQty->setText(QStringLiteral("0")); },
        [&] { d.txtQty->setText(QStringLiteral("-1")); },
        [&] { modServices::SetControlTag(d.cmbUM, QStringLiteral("PZ")); },
        [&] {
            // The price is put right and the discount made wrong in the same step, because an
            // untouched discount would not trigger the last check.
            d.txtPrz->setText(QStringLiteral("10"));
            d.txtDiscount->setText(QStringLiteral("150"));
        },
        [&] { d.txtDiscount->setText(QStringLiteral("100")); },
    };
    for (int i = 0; i < int(std::size(expected)); ++i) {
        boxes.Clear();
        d.cmdOk->click();
        // Stops at the first surprise, since the later messages depend on the fixes made so far.
        ASSERT_FALSE(d.OK);
        ASSERT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(expected[i])});
        EXPECT_EQ(boxes.Messages().front().title, modMessage::UserTitle);
        fixes[i]();
    }
    boxes.Clear();
    d.cmdOk->click();
    EXPECT_TRUE(d.OK);
    EXPECT_TRUE(boxes.Messages().isEmpty());
    // Quantity -1 at 10 less 100%: the upper limit is accepted, and the total shows as 0,00
    // without a minus sign.
    EXPECT_EQ(d.txtTotVal->text(), QStringLiteral("0,00"));
}

// The price section can be reached by the bar and by Enter in the VAT box. Both ways have to be
// closed to a user with NPRIC1, which is why the bar's entries and the key are tried in turn.
TEST_P(SalesWindow, APriceRestrictedUserNeverReachesThePrices)
{
    session.rights << QStringLiteral("NPRIC1");
    frmOdvItem d;
    EXPECT_EQ(ItemKeys(*d.ebcShow, "ITEM"), QStringList({"VIEW1", "VIEW4", "VIEW3"}));
    modServices::SetControlTag(d.cmbGIVA, QStringLiteral("22"));
    // The same event object serves both dialogs, as sendEvent leaves it with the caller.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.cmbGIVA, &enter);
    // Enter leaves this user in the item section, where another user would be taken on to the
    // prices.
    EXPECT_TRUE(d.fraPrice->isHidden());
    EXPECT_FALSE(d.fraMat->isHidden());

    session.rights.remove(QStringLiteral("NPRIC1"));
    // A second dialog is needed, because the bar of the first one was filled while the right was
    // still held.
    frmOdvItem open;
    EXPECT_EQ(ItemKeys(*open.ebcShow, "ITEM"), QStringList({"VIEW1", "VIEW2", "VIEW4", "VIEW3"}));
    modServices::SetControlTag(open.cmbGIVA, QStringLiteral("22"));
    QApplication::sendEvent(open.cmbGIVA, &enter);
    EXPECT_FALSE(open.fraPrice->isHidden());
}

// A position in state CN opens for viewing: the title changes, the cancel button reads "Chiudi",
// and closing leaves OK false, so the caller has nothing to take over.
TEST_P(SalesWindow, AViewedPositionClosesWithoutOK)
{
    frmOdvItem d;
    d.SetPosState(QStringLiteral("CN"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Visualizza posizione di vendita"));
    EXPECT_TRUE(d.NotEditable);
    EXPECT_EQ(d.cmdCancel->text(), QStringLiteral("Chiudi"));
    d.cmdCancel->click();
    EXPECT_FALSE(d.OK);
}

// The dialog always ends just right of and below its cancel button, whatever
// size it is given.
TEST_P(SalesWindow, ThePositionDialogKeepsToItsCancelButton)
{
    frmOdvItem d;
    d.show();
    QApplication::processEvents();
    const QRect cancel = d.cmdCancel->geometry();
    // The distances are given in twips at 15 to the pixel: 120 / 15 is 8 pixels to the right of
    // the button and 135 / 15 is 9 below it. The + 1 is there because right() and bottom() name
    // the last pixel inside a rectangle.
    const QSize fit(cancel.right() + 1 + 120 / 15, cancel.bottom() + 1 + 135 / 15);
    // Much too large, too small, one pixel too wide and exactly right; the size must come out the
    // same for the four of them.
    for (const QSize& asked : {QSize(1200, 900), QSize(60, 40), fit + QSize(1, 0), fit}) {
        d.resize(asked);
        // Lets the dialog react to the new size before it is measured.
        QApplication::processEvents();
        EXPECT_EQ(d.size(), fit) << asked.width() << "x" << asked.height();
        EXPECT_EQ(d.vLine->geometry(), QRect(d.ebcShow->geometry().right() + 1, 0, 2, fit.height()));
    }
    // The wanted size was worked out from the button's first position, so the checks above hold
    // only if the button has not moved.
    EXPECT_EQ(d.cmdCancel->geometry(), cancel);
}

// The computed layout and what each control does as the window is resized,
// within the limits: at least the computed size, at most one and a half times
// its width and the screen's height less 1000 twips.
TEST_P(SalesWindow, TheWindowsLayoutAndItsResizing)
{
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        QApplication::processEvents();
        // The top of the first frame serves as the margin from which the other distances are
        // reckoned.
        const int m = w.Frame1->y();
        // The five section frames lie exactly on top of each other, so changing section moves
        // nothing.
        const QRect frame = w.Frame1->geometry();
        for (QGroupBox* f : {w.Frame2, w.Frame3, w.Frame4, w.Frame5})
            EXPECT_EQ(f->geometry(), frame) << f->objectName().toStdString();
        EXPECT_EQ(frame.left(), w.ebcShow->width() + m);
        const QRect cancel = w.cmdCancel->geometry();
        // The button ends one pixel inside the frame's right edge. The frame's bottom is at margin
        // plus height, so a top of twice the margin plus height leaves one margin between them.
        EXPECT_EQ(cancel.topLeft(), QPoint(frame.right() + 1 - cancel.width() - 1, 2 * m + frame.height()));
        // OK has the width of the cancel button plus 9 pixels to its left, on the same line; the
        // add and delete buttons sit 6 pixels higher.
        EXPECT_EQ(w.cmdOk->geometry().topLeft(), QPoint(cancel.left() - cancel.width() - 9, cancel.top()));
        EXPECT_EQ(w.cmdAdd->y(), cancel.top() - 6);
        EXPECT_EQ(w.cmdDel->y(), cancel.top() - 6);
        const QSize computed(cancel.right() + 1 + 2 * m, cancel.bottom() + 1 + m);
        // Fatal, because the sizes and shifts below are reckoned from this one.
        ASSERT_EQ(w.size(), computed);
        EXPECT_EQ(w.minimumSize(), computed);
        // One and a half times the width, to the nearest pixel whatever the width is.
        EXPECT_NEAR(w.maximumWidth(), computed.width() * 1.5, 0.5);
        EXPECT_NEAR(w.maximumHeight(), w.screen()->availableGeometry().height() - 1000 / 15, 1);
        EXPECT_EQ(w.vLine->geometry(), QRect(w.ebcShow->width(), 0, w.vLine->width(), computed.height()));

        // Three behaviours: the frames, grids and text box grow in both directions, the closing
        // buttons and totals move with the lower right corner, and the add and delete buttons move
        // down but not sideways.
        QWidget* const grown[] = {w.Frame1, w.Frame2, w.Frame3, w.Frame4, w.Frame5, w.grdDet, w.grdAddr, w.txtEText};
        QWidget* const moved[] = {w.cmdOk, w.cmdCancel, w.FreTot};
        QWidget* const lowered[] = {w.cmdAdd, w.cmdDel};
        // Holds the geometry at the computed size. Each step is compared with it and not with the
        // step before, so a rounding error that builds up from one resize to the next would be
        // noticed.
        QHash<QWidget*, QRect> at;
        for (QWidget* c : grown)
            at[c] = c->geometry();
        for (QWidget* c : moved)
            at[c] = c->geometry();
        for (QWidget* c : lowered)
            at[c] = c->geometry();
        at[w.ebcShow] = w.ebcShow->geometry();
        const QSize largest(w.maximumWidth(), w.maximumHeight());
        // What is asked for and what must come out: the fourth entry is below the minimum and the
        // fifth above the maximum, so both are cut to the limit. The last returns to the start and
        // must restore it exactly.
        const struct
        {
            QSize asked;
            QSize got;
        } sizes[] = {
            {computed + QSize(120, 0), computed + QSize(120, 0)},
            {computed + QSize(0, 60), computed + QSize(0, 60)},
            {computed + QSize(200, 90), computed + QSize(200, 90)},
            {computed - QSize(100, 80), computed},
            {largest + QSize(300, 300), largest},
            {computed, computed},
        };
        for (const auto& s : sizes) {
            SCOPED_TRACE(testing::Message() << s.asked.width() << "x" << s.asked.height());
            w.resize(s.asked);
            QApplication::processEvents();
            ASSERT_EQ(w.size(), s.got);
            // The growth is taken from the size actually reached, so for a request that was cut
            // the controls follow the limit and not the request.
            const int dx = s.got.width() - computed.width(), dy = s.got.height() - computed.height();
            for (QWidget* c : grown)
                EXPECT_EQ(c->geometry(), at[c].adjusted(0, 0, dx, dy)) << c->objectName().toStdString();
            for (QWidget* c : moved)
                EXPECT_EQ(c->geometry(), at[c].translated(dx, dy)) << c->objectName().toStdString();
            for (QWidget* c : lowered)
                EXPECT_EQ(c->geometry(), at[c].translated(0, dy)) << c->objectName().toStdString();
            EXPECT_EQ(w.vLine->height(), s.got.height());
            // The bar takes the window's height.
            EXPECT_EQ(w.ebcShow->geometry(), QRect(at[w.ebcShow].topLeft(), QSize(at[w.ebcShow].width(), s.got.height())));
        }
        // A section shown after a resize takes the common place and size.
        w.resize(computed + QSize(100, 50));
        QApplication::processEvents();
        // Section 4 was not the current one during the resize, and must still have followed it.
        w.ShowSection(4);
        EXPECT_EQ(w.Frame4->geometry(), frame.adjusted(0, 0, 100, 50));
        // RunFCode returns only after the window has closed, so the handler ends by closing it.
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NOrd"));
    // The checks sit inside the handler. If the window had not come up, they would not have run
    // and the test would pass without them, so the showing itself is counted.
    EXPECT_EQ(modModal::ShownCount("frmOdvDoc"), 1);
}

// ---- The window: sections, positions, command bar -----------------------------------

TEST_P(SalesWindow, SectionsAndTheirButtons)
{
    int shown = 0;
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        ++shown;
        EXPECT_EQ(w.Section(), 1);
        // isHidden reports whether the button itself was hidden, whatever the state of its
        // parents, so it tells the sections apart reliably.
        EXPECT_TRUE(w.cmdAdd->isHidden());
        // The add and delete buttons belong to sections 2 and 3. The order jumps back and forth so
        // that they have to disappear as well as appear.
        const struct
        {
            const char* key;
            int section;
            bool buttons;
        } steps[] = {{"VIEW2", 2, true}, {"VIEW3", 3, true}, {"VIEW1", 1, false}, {"VIEW4", 4, false},
                     {"VIEW5", 5, false}};
        for (const auto& s : steps) {
            w.ebcShow_ItemClick(QLatin1String(s.key));
            EXPECT_EQ(w.Section(), s.section);
            EXPECT_EQ(!w.cmdAdd->isHidden(), s.buttons) << s.key;
            EXPECT_EQ(!w.cmdDel->isHidden(), s.buttons) << s.key;
        }
        w.ShowSection(1);
        // Four steps lead from section 1 to 5; the fifth must stay there and not wrap round.
        for (int i = 0; i < 5; ++i)
            Release(w.txtOrdAcq, Qt::Key_PageDown);
        EXPECT_EQ(w.Section(), 5);
        EXPECT_FALSE(w.Frame5->isHidden());
        w.ShowSection(1);
        // The same at the other end: Page Up in section 1 stays in section 1.
        Release(w.txtBPFast, Qt::Key_PageUp);
        EXPECT_EQ(w.Section(), 1);
        // A new sales order: "Vendita" alone.
        EXPECT_EQ(BarKeys(*w.ebcShow), QStringList{"SHOW"});
        EXPECT_EQ(ItemKeys(*w.ebcShow, "SHOW"), QStringList({"VIEW1", "VIEW2", "VIEW5", "VIEW3", "VIEW4"}));
        // Section 3's add button offers the address kinds; its delete button does nothing.
        w.ShowSection(3);
        w.cmdAdd->click();
        // The menu is still open when the click returns, so it does not block, and it has to be
        // hidden by hand before the test goes on.
        EXPECT_TRUE(w.Addr->isVisible());
        w.Addr->hide();
        w.cmdDel->click();
        EXPECT_TRUE(boxes.Messages().isEmpty());
        w.cmdCancel->click();
        EXPECT_FALSE(w.OK);
    });
    app->RunFCode(QStringLiteral("NOrd"));
    EXPECT_EQ(shown, 1);
}

// Unlike "NOrd", this code opens a window of its own that is not modal: the call returns while the
// window stays on the screen, which is why the test looks for it among the top level widgets
// instead of using a handler.
TEST_P(SalesWindow, SdNewShowsOneWindowWithoutADocument)
{
    app->RunFCode(QStringLiteral("SdNew"));
    frmOdvDoc* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmOdvDoc*>(t); d && d->isVisible())
            w = d;
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->parentWidget(), nullptr);
    // The bar has no groups as long as the window has no document.
    EXPECT_EQ(w->ebcShow->BarCount(), 0);
    app->RunFCode(QStringLiteral("SdNew"));
    int shown = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        shown += qobject_cast<frmOdvDoc*>(t) && t->isVisible();
    // The second call must reuse the open window and not add another.
    EXPECT_EQ(shown, 1);
    // Nothing to act on: OK, add and delete do nothing.
    w->cmdOk->click();
    // Add and delete work on positions in section 2, so going there first shows that it is the
    // missing document, and not the section, that keeps them from acting.
    w->ShowSection(2);
    w->cmdAdd->click();
    w->cmdDel->click();
    EXPECT_FALSE(w->OK);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(SalesWindow, TheCustomerByKeyAndItsTermsAndAnAgentLine)
{
    // Customer 1 and supplier 5 share the key ALFA, two customers have keys that begin with ZETA,
    // and partner 4 is the agent. The three searches below depend on these keys.
    for (const char* sql : {"UPDATE MBPS1 SET FNKEY = 'ALFA', PAYID = 4, TYDID = 2 WHERE BPSID = 1",
                            "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, FNKEY, VALEN, BPDEF) VALUES "
                            "(5, 'S', 'Alfa Forniture', 'ALFA', 0, 0), (7, 'C', 'Zeta Uno', 'ZETA1', 0, 0), "
                            "(8, 'C', 'Zeta Due', 'ZETA2', 0, 0)",
                            "UPDATE MBPS1 SET FNKEY = 'DELTA' WHERE BPSID = 4"})
        DB().Exec(QString::fromUtf8(sql));
    QStringList searches;
    // One handler serves both uses of the search window: it picks the agent when the agent is in
    // the list and otherwise cancels, as in the search for ZETA.
    modModal::ScopedHandler<frmSearchBP> search([&](frmSearchBP& frm) {
        searches << frm.windowTitle();
        const QList<QTreeWidgetItem*> agent = frm.lvList->findItems(QStringLiteral("Delta Agente"), Qt::MatchExactly, 0);
        if (agent.size() == 1) {
            frm.lvList->setCurrentItem(agent[0]);
            agent[0]->setSelected(true);
            frm.cmdOk->click();
        } else {
            frm.cmdCancel->click();
        }
    });
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        // Without a customer: the bank and the three address kinds ask for one.
        w.cmbBank->showPopup();
        for (QAction* a : {w.Cont, w.AddrPa, w.AddAge})
            a->trigger();
        // Four times the same message: one from the bank box and one from each of the three
        // address actions.
        EXPECT_EQ(boxes.Prompts(), QStringList(4, QStringLiteral("Selezionare prima il cliente")));
        EXPECT_EQ(w.grdAddr->Rows(), 0);
        // Typing in a date box changes nothing.
        const QString date = w.cmbDtOrd->currentText();
        // Sent to the line edit inside the box, where typing would arrive.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(w.cmbDtOrd->lineEdit(), &typed);
        EXPECT_EQ(w.cmbDtOrd->currentText(), date);

        // Chosen before the customer, to see that the customer's terms replace payment and
        // transport but leave this code alone.
        modServices::SetControlTag(w.cmbBank, QStringLiteral("9"));
        w.txtBPFast->setText(QStringLiteral("ALF"));
        // Return does not search in this box; the release of Alt does. The text "ALF" is just the
        // beginning of the key.
        Release(w.txtBPFast, Qt::Key_Return);
        EXPECT_TRUE(w.txtBPSID->text().isEmpty());
        // The supplier sharing the key is not found: the one customer, without a window.
        Release(w.txtBPFast, Qt::Key_Alt);
        EXPECT_TRUE(searches.isEmpty());
        EXPECT_EQ(w.txtBPSID->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtBPName->text(), QStringLiteral("Alfa Spa"));
        EXPECT_EQ(w.cmbCity->currentText(), QStringLiteral("Milano"));
        EXPECT_EQ(Tag(w.cmbCPag), QStringLiteral("4"));
        // Compared with the program's own text for code 4, so the check does not depend on how
        // that text is worded.
        EXPECT_EQ(w.cmbCPag->currentText(), app->Base()->GetPaymentText(QStringLiteral("4")));
        EXPECT_EQ(Tag(w.cmbTrap), QStringLiteral("2"));
        EXPECT_EQ(Tag(w.cmbBank), QStringLiteral("9"));
        // Several customers: the search window, cancelled; no match: nothing.
        w.txtBPFast->setText(QStringLiteral("ZETA"));
        Release(w.txtBPFast, Qt::Key_Alt);
        // Two customers match, so the window opens with the typed text in its title. The cancel
        // leaves customer 1 in place, as the check after the search for XYZ confirms.
        EXPECT_EQ(searches, QStringList{QStringLiteral("Ricerca per ZETA")});
        w.txtBPFast->setText(QStringLiteral("XYZ"));
        Release(w.txtBPFast, Qt::Key_Alt);
        EXPECT_EQ(w.txtBPSID->text(), QStringLiteral("1"));
        // An agent line.
        w.AddAge->trigger();
        ASSERT_EQ(w.grdAddr->Rows(), 1);
        // Column 1 is the row's state, "I" for a new one; column 8 holds the kind of address and
        // column 9 the partner's number.
        EXPECT_EQ(w.grdAddr->CellText(1, 1), QStringLiteral("I"));
        EXPECT_EQ(w.grdAddr->CellText(1, 2), QStringLiteral("Agente"));
        EXPECT_EQ(w.grdAddr->CellText(1, 3), QStringLiteral("Delta Agente"));
        EXPECT_EQ(w.grdAddr->CellText(1, 8), QStringLiteral("A"));
        EXPECT_EQ(w.grdAddr->CellText(1, 9), QStringLiteral("4"));
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NOrd"));
}

// The customer's number typed into the partner box: in a new order a
// customer's number fills the customer, any other is said and the box keeps
// the customer it has; a stored order keeps its customer (the typed number
// was once saved as the order's customer without being read).
TEST_P(SalesWindow, ACustomerNumberTypedIntoThePartnerBox)
{
    DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, VALEN, BPDEF) VALUES (5, 'S', 'Fornitore', 0, 0), "
                             "(7, 'C', 'Zeta Uno', 0, 0)"));
    // "number" and "name" are what the boxes must show after the entry, and a null "said" stands
    // for no message.
    struct Case
    {
        const char* typed;
        Qt::Key key;
        const char* number;
        const char* name;
        const char* said;
    };
    // The cases share one window and build on each other: the refused 5 must leave the 7 of the
    // case before, and the refused 99 the 1. The list also goes through Return, Tab and Enter as
    // ways of finishing the entry.
    const Case cases[] = {
        {"7", Qt::Key_Return, "7", "Zeta Uno", nullptr},
        {"5", Qt::Key_Return, "7", "Zeta Uno", "Cliente N° 5 non trovato."}, // a supplier
        {"1", Qt::Key_Tab, "1", "Alfa Spa", nullptr},
        {"99", Qt::Key_Enter, "1", "Alfa Spa", "Cliente N° 99 non trovato."},
    };
    // Types real keys, since setText would not go through the key handling that reads the number.
    // The old text is selected first, so that the typed digits replace it.
    auto type = [](QLineEdit* box, const char* text, Qt::Key key) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, key);
    };
    {
        modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
            w.show();
            w.activateWindow();
            // Key focus needs an active window, so the test stops here if the window does not
            // become one.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.typed));
                boxes.Clear();
                type(w.txtBPSID, c.typed, c.key);
                EXPECT_EQ(w.txtBPSID->text(), QString::fromUtf8(c.number));
                EXPECT_EQ(w.txtBPName->text(), QString::fromUtf8(c.name));
                EXPECT_EQ(boxes.Prompts(), c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList());
            }
            w.cmdCancel->click();
        });
        // The block ends after this call, which removes the first handler before another one for
        // the same window type is set up.
        app->RunFCode(QStringLiteral("NOrd"));
    }
    cPositionSet stored;
    AddPosition(stored, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2.2"));
    const qint32 docid = cOrderStore(DB()).SaveNew(Input(stored)).docid;
    boxes.Clear();
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // 7 is a customer that a new order has just accepted, so the refusal here comes from the
        // order being stored and not from the number.
        type(w.txtBPSID, "7", Qt::Key_Return);
        EXPECT_EQ(w.txtBPSID->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtBPName->text(), QStringLiteral("Alfa Spa"));
        w.cmdCancel->click();
    });
    bool edit = true;
    app->SD()->showDoc(QString::number(docid), edit);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // No message was given, and the stored row still names customer 1.
    EXPECT_EQ(Value(QStringLiteral("SELECT BPSID FROM DODV1 WHERE DOCID = ?"), {docid}).toInt(), 1);
}

// The contact and partner-address lists offer the customer's own entries of
// their kind and add a line each; cancelled or emptied picks of addresses,
// terms and dates change nothing but what the user asked for.
TEST_P(SalesWindow, TheAddressPicksAndCancelledTermAndDatePicks)
{
    // Contact 12 belongs to customer 1, while 13 and 14 belong to customer 7 and must not be
    // offered to customer 1. Partner 9 is there to be picked as carrier, and payment 5 and
    // transport 3 give the lists a second entry.
    for (const char* sql : {
             "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, CITYN, LANID, VALEN, BPDEF) VALUES "
             "(7, 'C', 'Zeta Uno', 'Genova', 'IT', 0, 0), (9, 'S', 'Vettore Rapido', 'Pavia', 'IT', 0, 1)",
             "INSERT INTO MBPS2 (PARID, BPSID, BPTYP, PARCD, FNAME, SNAME, ADDR1, CIVNR, CITYB, TELP1, EMAIL) VALUES "
             "(12, 1, 'AD', 'CN', 'Mario', 'Rossi', 'Via Verdi', '7', 'Milano', '02 9', 'mario@alfa.it'), "
             "(13, 7, 'AD', 'DM', 'Deposito Zeta', NULL, 'Via Mare', NULL, 'Genova', NULL, NULL), "
             "(14, 7, 'AD', 'CN', 'Anna', 'Bianchi', NULL, NULL, 'Genova', NULL, NULL)",
             "INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (4, 'RB30', 'Ricevuta bancaria 30 gg'), "
             "(5, 'RIM', 'Rimessa diretta')",
             "INSERT INTO CTRAD (TRAID, STEXT, MTEXT) VALUES (2, 'VET', 'Vettore'), (3, 'MIT', 'Mittente')",
             "UPDATE MBPS1 SET PAYID = 4, TYDID = 2 WHERE BPSID = 1",
         })
        DB().Exec(QString::fromUtf8(sql));

    // Tells the list handler what to do at its next showing: close without a choice, press the
    // button that empties the box, or select the entry named in "pick".
    enum Answer { Cancel, Pick, Empty };
    Answer answer = Cancel;
    QString pick;
    QStringList titles, offered;
    // "offered" is emptied at each showing and describes just the latest list, while "titles" goes
    // on growing until a test step clears it.
    modModal::ScopedHandler<frmMatchList> list([&](frmMatchList& m) {
        titles << m.lblSubTitle->text();
        offered.clear();
        for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
            offered << m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString();
        if (answer == Cancel) {
            m.cmdCancel->click();
        } else if (answer == Empty) {
            m.cmdDel->click();
        } else {
            // Entries are found by their code and not by their place, so the order of the list
            // does not matter.
            for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
                if (m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == pick)
                    m.lvList->setCurrentItem(m.lvList->topLevelItem(i));
            m.cmdOk->click();
        }
    });
    int agentSearches = 0;
    modModal::ScopedHandler<frmSearchBP> search([&](frmSearchBP& frm) {
        ++agentSearches;
        frm.cmdCancel->click();
    });
    QDate openedOn;
    QDate choose;
    bool confirmDate = false;
    // The opening date is read before it is changed. A different day is then selected even when
    // the dialog is about to be cancelled, which proves that the cancel discards it.
    modModal::ScopedHandler<frmMatchDate> calendar([&](frmMatchDate& d) {
        openedOn = d.dtStart->selectedDate();
        d.dtStart->setSelectedDate(choose);
        (confirmDate ? d.cmdOk : d.cmdCancel)->click();
    });

    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        w.pSetCustomer(1);
        ASSERT_EQ(w.txtBPSID->text(), "1");
        // Joins the nine columns of an address row, state first and partner number last, so that a
        // row can be compared in one go.
        auto line = [&](int r) {
            QStringList cells;
            for (int c = 1; c <= 9; ++c)
                cells << w.grdAddr->CellText(r, c);
            return cells.join(u'|');
        };

        // Cancelled or emptied address picks add nothing; the agent list is not the customer's.
        for (Answer a : {Cancel, Empty}) {
            answer = a;
            w.Cont->trigger();
            EXPECT_EQ(offered, QStringList{"12"});
            w.AddrPa->trigger();
            EXPECT_EQ(offered, QStringList{"11"});
        }
        w.AddAge->trigger();
        // The agent action opens the partner search and not the match list, so the four titles
        // below come from contacts and addresses alone.
        EXPECT_EQ(agentSearches, 1);
        EXPECT_EQ(w.grdAddr->Rows(), 0);
        EXPECT_EQ(titles, (QStringList{"Seleziona Contatto/Interlocutore", "Seleziona Indirizzo Partner",
                                       "Seleziona Contatto/Interlocutore", "Seleziona Indirizzo Partner"}));

        // A contact, a delivery address and the same contact again.
        answer = Pick;
        pick = QStringLiteral("12");
        w.Cont->trigger();
        pick = QStringLiteral("11");
        w.AddrPa->trigger();
        pick = QStringLiteral("12");
        w.Cont->trigger();
        // Picking contact 12 a second time adds a second row; the list does not filter out
        // repeats.
        ASSERT_EQ(w.grdAddr->Rows(), 3);
        // The row is put together from several fields: first and last name, street and house
        // number with a comma between them.
        EXPECT_EQ(line(1), "I|Contatto|Mario Rossi|Milano|Via Verdi, 7|02 9|mario@alfa.it|CN|12");
        EXPECT_EQ(line(2), "I|Destinazione merce|Magazzino Alfa|Torino|Via Po, 3|011 2|mag@alfa.it|DM|11");
        EXPECT_EQ(line(3), line(1));

        // Term picks: a cancel keeps code and text; an emptied pick leaves the code empty.
        titles.clear();
        answer = Cancel;
        struct Box
        {
            cPickCombo* box;
            const char* title;
        };
        for (const Box& b : {Box{w.cmbCPag, "Seleziona condizione di pagamento"},
                             Box{w.cmbReason, "Seleziona causale trasporto"},
                             Box{w.cmbTrap, "Seleziona mezzo di trasporto"}, Box{w.cmbSped, "Seleziona Vettore"}}) {
            // Keeps code and text from before the popup, to compare both after the cancel.
            const QString tag = Tag(b.box), text = b.box->currentText();
            titles.clear();
            b.box->showPopup();
            EXPECT_EQ(titles, QStringList{QString::fromUtf8(b.title)});
            EXPECT_EQ(Tag(b.box), tag) << b.title;
            EXPECT_EQ(b.box->currentText(), text) << b.title;
        }
        // Payment and transport came with the customer, so for these two the cancel had something
        // to lose.
        EXPECT_EQ(Tag(w.cmbCPag), "4");
        EXPECT_EQ(w.cmbCPag->currentText(), "Ricevuta bancaria 30 gg");
        EXPECT_EQ(Tag(w.cmbTrap), "2");
        answer = Pick;
        // Now a real pick, which has to replace the code and its text together.
        pick = QStringLiteral("5");
        w.cmbCPag->showPopup();
        EXPECT_EQ(Tag(w.cmbCPag), "5");
        EXPECT_EQ(w.cmbCPag->currentText(), "Rimessa diretta");
        pick = QStringLiteral("9");
        w.cmbSped->showPopup();
        EXPECT_EQ(Tag(w.cmbSped), "9");
        answer = Empty;
        w.cmbTrap->showPopup();
        // The button that empties the box removes the code, where a cancel would have kept 2.
        EXPECT_TRUE(Tag(w.cmbTrap).isEmpty());

        // The date dialog opens on the box's date; a cancel keeps it, a confirm writes the day.
        const QString ordered = w.cmbDtOrd->currentText();
        const QDate shown = cCalendar::ReadDate(ordered);
        // Three days on, so that a date taken over by mistake differs from the one shown.
        choose = shown.addDays(3);
        w.cmbDtOrd->showPopup();
        EXPECT_EQ(openedOn, shown);
        EXPECT_EQ(w.cmbDtOrd->currentText(), ordered);
        // The same popup and the same day as just before, now confirmed; the confirmation alone
        // makes the difference.
        confirmDate = true;
        w.cmbDtOrd->showPopup();
        EXPECT_EQ(w.cmbDtOrd->currentText(), choose.toString(QStringLiteral("dd/MM/yyyy")));
        // Back to cancelling before the second date box is tried.
        confirmDate = false;
        const QString requested = w.cmbDtConsRic->currentText();
        w.cmbDtConsRic->showPopup();
        EXPECT_EQ(w.cmbDtConsRic->currentText(), requested);
        EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(" / ").toStdString();
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NOrd"));
    EXPECT_EQ(modModal::ShownCount("frmOdvDoc"), 1);
}

// Opens a stored document in state CP with positions 1 and 5 and takes it through five position
// dialogs and two deletions. The gap between the numbers shows that grid rows and position numbers
// are kept apart, and that numbering goes on from the highest one.
TEST_P(SalesWindow, AnOpenedDeliveredDocumentItsNumbersFlagsAndDeliveredQuantities)
{
    cPositionSet stored;
    AddPosition(stored, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2.2"));
    AddPosition(stored, QStringLiteral("B2"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("0.5"));
    // Moves the second position from 2 to 5 before it is saved.
    stored.Rs().SetValue(QStringLiteral("POSID"), 5);
    stored.Rs().Update();
    OrderInput in = Input(stored);
    in.header.state = QStringLiteral("CP");
    const qint32 docid = cOrderStore(DB()).SaveNew(in).docid;

    // One entry for each opening of the position dialog, used in this order; "next" counts them.
    // Four belong to the double clicks below and the last to the position added at the end.
    QList<std::function<void(frmOdvItem&)>> users = {
        // Unchanged: the row still counts as changed.
        [](frmOdvItem& d) {
            EXPECT_FALSE(d.txtCons->isHidden());
            EXPECT_EQ(d.txtCons->text(), QStringLiteral("0,00"));
            d.cmdOk->click();
        },
        // Delivered at least the ordered quantity: closed; less (0 too): partly delivered.
        [](frmOdvItem& d) {
            d.txtCons->setText(QStringLiteral("2"));
            d.cmdOk->click();
        },
        [](frmOdvItem& d) {
            d.txtCons->setText(QStringLiteral("0"));
            d.cmdOk->click();
        },
        [](frmOdvItem& d) {
            d.txtCons->setText(QStringLiteral("0"));
            d.cmdOk->click();
        },
        [](frmOdvItem& d) { Enter(d, QStringLiteral("B2"), QStringLiteral("1"), QStringLiteral("1")); },
    };
    int next = 0;
    modModal::ScopedHandler<frmOdvItem> dialog([&](frmOdvItem& d) {
        // Guards the list against an opening more than planned for.
        ASSERT_LT(next, users.size());
        users[next++](d);
    });
    bool card = false;
    modModal::ScopedHandler<frmBParItem> cardUser([&](frmBParItem& frm) {
        card = true;
        frm.hide();
    });
    // Finds the row by its number and reads one field. The search is checked with EXPECT because
    // the fatal form cannot be used in a function that returns a value.
    auto flag = [](cPositionSet& set, int posid, const char* field) {
        EXPECT_TRUE(set.Seek(posid));
        return set.Rs().Value(QLatin1String(field)).toString().trimmed();
    };
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        cPositionSet& set = w.Document()->Positions();
        // The highest number and not the count of rows, which is 2.
        EXPECT_EQ(set.Counter(), 5);
        w.cmdFindBB->click();
        EXPECT_TRUE(card);
        w.ShowSection(2);
        ASSERT_EQ(w.grdDet->Rows(), 2);
        w.grdDet_DblClick(1);
        // Confirming without a change still sets "U", so the save will rewrite this row.
        EXPECT_EQ(flag(set, 1, "STATE"), QStringLiteral("U"));
        EXPECT_EQ(flag(set, 1, "PSTAT"), QStringLiteral("OP"));
        w.grdDet_DblClick(1);
        // 2 delivered of 2 ordered closes the position. Going back to 0 afterwards does not return
        // it to OP but makes it CP, as the next double click shows.
        EXPECT_EQ(flag(set, 1, "PSTAT"), QStringLiteral("CN"));
        w.grdDet_DblClick(1);
        EXPECT_EQ(flag(set, 1, "PSTAT"), QStringLiteral("CP"));
        // Row 2 of the grid is position 5.
        w.grdDet_DblClick(2);
        EXPECT_EQ(flag(set, 5, "PSTAT"), QStringLiteral("OP")); // 0 delivered before and after
        // Deleted loaded rows are hidden and kept as "D".
        for (int i = 0; i < 2; ++i) {
            // Row 1 both times: once the first position is hidden, the other one moves up into its
            // place.
            w.grdDet->SetSelectedRow(1);
            boxes.Queue(modMessage::Yes);
            w.cmdDel->click();
        }
        EXPECT_EQ(flag(set, 5, "STATE"), QStringLiteral("D"));
        // The hidden rows no longer count towards the number of positions or the totals.
        EXPECT_EQ(w.grdDet->Rows(), 0);
        EXPECT_EQ(w.txtNPos->text(), QStringLiteral("0"));
        for (QLineEdit* e : {w.txtValNet, w.txtIVA, w.txtTotVal})
            EXPECT_EQ(e->text(), QStringLiteral("0,00"));
        // Numbers go on from the highest loaded one.
        w.cmdAdd->click();
        ASSERT_EQ(w.grdDet->Rows(), 1);
        // 5 was the highest number loaded, so the new position is 6, although both loaded
        // positions have been deleted.
        EXPECT_EQ(w.grdDet->CellText(1, 2), QStringLiteral("6"));
        w.cmdCancel->click();
    });
    bool edit = true;
    app->SD()->showDoc(QString::number(docid), edit);
    // The five planned dialogs have come up; fewer would mean that a double click or the add
    // button did nothing.
    EXPECT_EQ(next, 5);
}

// The same handler sees three windows, one after another: the stored document for editing, the
// same one for viewing, and a new order. The document's mode picks the branch that checks the bar.
TEST_P(SalesWindow, TheBarByModeAndTheActionsNotYetAvailable)
{
    cPositionSet stored;
    AddPosition(stored, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2.2"));
    OrderInput in = Input(stored);
    in.header.state = QStringLiteral("OP");
    const qint32 docid = cOrderStore(DB()).SaveNew(in).docid;
    int opened = 0;
    modModal::ScopedHandler<frmOdvItem> dialog([&](frmOdvItem& d) {
        // Counts the position dialogs; only the viewing branch is meant to open one.
        ++opened;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Visualizza posizione di vendita"));
        d.cmdCancel->click();
    });
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        boxes.Clear();
        // The discount flag is not set yet at this point, so the actions are just delivering and
        // cancelling.
        if (w.Document()->Mode() == cDocOrder::EditMode) {
            EXPECT_EQ(BarKeys(*w.ebcShow), QStringList({"SHOW", "ACT", "OPT"}));
            EXPECT_EQ(ItemKeys(*w.ebcShow, "ACT"), QStringList({"DL", "CANC"}));
            EXPECT_EQ(ItemKeys(*w.ebcShow, "OPT"), QStringList{"PRTC"});
            // Delivering needs its right; cancelling asks first (No here);
            // the discount opens its dialog (cancelled).
            boxes.Queue(modMessage::No);
            int discounts = 0;
            // Exists in this branch alone, as the other two do not open the discount.
            modModal::ScopedHandler<frmDiscount> discount([&discounts](frmDiscount& d) {
                ++discounts;
                d.cmdCancel->click();
            });
            // "SCO" is not on this bar; the click is passed straight to the window's function,
            // which opens the dialog nevertheless.
            for (const char* key : {"DL", "CANC", "SCO"})
                w.ebcShow_ItemClick(QLatin1String(key));
            // Two prompts for three clicks: delivering is refused for want of a right, cancelling
            // asks its question, and the discount shows a window instead of a message.
            EXPECT_EQ(boxes.Prompts(), (QStringList{NoRights, QStringLiteral("Annullare il documento di vendita?")}));
            EXPECT_EQ(discounts, 1);
            // The confirmation prints through its template; this program
            // folder has none, which the user is told plainly.
            boxes.Clear();
            w.ebcShow_ItemClick(QStringLiteral("PRTC"));
            EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Errore 31001 (Modello di stampa non trovato: confdoc.rep) "
                                                                  "nella procedura Form frmOdvDoc->ebcShow_ItemClick")});
        } else if (w.Document()->Mode() == cDocOrder::ViewMode) {
            // Viewing has no group of actions, and the add button leaves the single position
            // alone. A double click still opens that position, for reading.
            EXPECT_EQ(BarKeys(*w.ebcShow), QStringList({"SHOW", "OPT"}));
            w.ShowSection(2);
            w.cmdAdd->click();
            EXPECT_EQ(w.grdDet->Rows(), 1);
            w.grdDet_DblClick(1);
            EXPECT_EQ(opened, 1);
        } else {
            // A new order gets a group of actions with the discount as its single entry, because
            // the flag has been set by then.
            EXPECT_EQ(BarKeys(*w.ebcShow), QStringList({"SHOW", "ACT"}));
            EXPECT_EQ(ItemKeys(*w.ebcShow, "ACT"), QStringList{"SCO"});
        }
        w.cmdCancel->click();
    });
    // One variable is used for both calls: true opens the document for editing, and false, set
    // below, for viewing.
    bool edit = true;
    app->SD()->showDoc(QString::number(docid), edit);
    edit = false;
    app->SD()->showDoc(QString::number(docid), edit);
    // Set only after the first two windows, so that their bars are seen without it.
    cParamStore(DB()).SetFlag(QStringLiteral("ODV_DISC_MAT"), true);
    app->RunFCode(QStringLiteral("NOrd"));
}

// Needs no window and no database, since ActionKeys works on its arguments alone: the kind of
// document, its state and a function that answers for a flag.
TEST(SalesActions, TheActionsFollowKindStateAndFlags)
{
    // The order of the keys counts, as whole lists are compared. For kind 0 in state OP the flags
    // add OACQ and SCO; in CP the discount is left out even with the flags on, and in WT there is
    // no delivery.
    const struct
    {
        qint32 kind;
        const char* state;
        bool flags;
        QStringList keys;
    } cases[] = {
        {0, "OP", true, {"DL", "CANC", "OACQ", "SCO"}},
        {0, "OP", false, {"DL", "CANC"}},
        {0, "CP", true, {"DL", "CANC", "OACQ"}},
        {0, "WT", true, {"CANC", "OACQ", "SCO"}},
        {0, "CA", true, {"OPEN"}},
        {0, "CL", true, {}},
        {0, "CN", true, {"CLO"}},
        {1, "OP", true, {"OD", "SCO", "CANC"}},
        {1, "CA", false, {"OPEN", "DEL"}},
        {1, "CL", true, {}},
        {2, "OP", true, {"CANC", "CLO"}},
        {2, "CL", true, {}},
        {3, "CA", true, {"DEL"}},
        {3, "CL", true, {"EM", "CANC", "CLO"}},
    };
    for (const auto& c : cases) {
        // Gives the same answer for whichever flag is asked, so a case has its flags all on or all
        // off.
        const QStringList keys = frmOdvDoc::ActionKeys(c.kind, QLatin1String(c.state), [&](const QString&) { return c.flags; });
        EXPECT_EQ(keys, c.keys) << c.kind << " " << c.state << " " << c.flags;
    }
}

TEST_P(SalesWindow, PositionsNumbersAndTotals)
{
    // Runs for each of the three positions added below and enters the same values each time. The
    // number shows as "***" because it is not given until the position is accepted.
    modModal::ScopedHandler<frmOdvItem> dialog([&](frmOdvItem& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova posizione di vendita"));
        EXPECT_EQ(d.txtPos->text(), QStringLiteral("***"));
        // The requested delivery date set in the document window below is handed on to the new
        // position.
        EXPECT_EQ(d.cmbDtCons->currentText(), QStringLiteral("01/06/2026"));
        EXPECT_TRUE(d.txtCons->isHidden());
        Enter(d, QStringLiteral("B2"), QStringLiteral("3"), QStringLiteral("1,005"));
    });
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        cPositionSet& set = w.Document()->Positions();
        // Has to be set before the first position is added, as the dialog takes its date from
        // here.
        w.cmbDtConsRic->setEditText(QStringLiteral("01/06/2026"));
        // Add only in section 2.
        w.cmdAdd->click();
        // Section 1 is showing, so the click adds nothing and uses up no number.
        EXPECT_EQ(set.Counter(), 0);
        w.ShowSection(2);
        w.cmdAdd->click();
        w.cmdAdd->click();
        ASSERT_EQ(w.grdDet->Rows(), 2);
        EXPECT_EQ(w.grdDet->CellText(1, 2), QStringLiteral("1"));
        EXPECT_EQ(w.grdDet->CellText(2, 2), QStringLiteral("2"));
        EXPECT_EQ(w.grdDet->CellText(1, 4), QStringLiteral("B2"));
        EXPECT_EQ(w.grdDet->CellText(1, 6), QStringLiteral("3,00"));
        EXPECT_EQ(w.grdDet->CellText(1, 8), QStringLiteral("1,005"));
        // 3,015 net plus 0,302 VAT.
        EXPECT_EQ(w.grdDet->CellText(1, 10), QStringLiteral("3,317"));
        EXPECT_EQ(w.txtNPos->text(), QStringLiteral("2"));
        // Two lines: the net is 2 times 3,015 or 6,03, the VAT 2 times 0,302 or 0,604, and the
        // total 6,634. The window's totals show two decimals where the lines show three.
        EXPECT_EQ(w.txtValNet->text(), QStringLiteral("6,03"));
        EXPECT_EQ(w.txtIVA->text(), QStringLiteral("0,60"));
        EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("6,63"));
        // Stored as shown: net 3,015, VAT 0,302 (0,3015 shown at three decimals).
        ASSERT_TRUE(set.Seek(1));
        EXPECT_EQ(set.Rs().Value(QStringLiteral("VALNET")).value<Currency>().ToString(), QStringLiteral("3.0150"));
        EXPECT_EQ(set.Rs().Value(QStringLiteral("VALIVA")).value<Currency>().ToString(), QStringLiteral("0.3020"));
        EXPECT_EQ(set.Rs().Value(QStringLiteral("DTCON")).toDate(), QDate(2026, 6, 1));
        // No selection: nothing; No keeps the position; Yes deletes; the next number is not reused.
        w.grdDet->clearSelection();
        w.cmdDel->click();
        // Without a selected row the button does not even ask.
        EXPECT_TRUE(boxes.Messages().isEmpty());
        w.grdDet->SetSelectedRow(2);
        boxes.Queue(modMessage::No);
        w.cmdDel->click();
        // The question names the position by its number.
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Cancellare la posizione n°2")});
        EXPECT_EQ(w.grdDet->Rows(), 2);
        w.grdDet->SetSelectedRow(2);
        boxes.Queue(modMessage::Yes);
        w.cmdDel->click();
        EXPECT_EQ(w.grdDet->Rows(), 1);
        // A position that was not yet stored leaves the set altogether, unlike a loaded one, which
        // stays behind as "D".
        EXPECT_EQ(set.Rs().RecordCount(), 1);
        w.cmdAdd->click();
        // The second row is number 3, since 2 was given to the deleted position.
        EXPECT_EQ(w.grdDet->CellText(2, 2), QStringLiteral("3"));
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NOrd"));
}

// The dialog ends with OK but cannot be turned into a record. The set must then be as it was
// before, with no half-filled row and no number used up, and the user gets one message.
TEST_P(SalesWindow, ARecordThatCannotBeBuiltAddsNothing)
{
    modModal::ScopedHandler<frmOdvItem> dialog([&](frmOdvItem& d) {
        // Enter clicks OK while the values are still good, so the dialog's checks pass. The list
        // price is spoiled afterwards, before the window reads the boxes.
        Enter(d, QStringLiteral("B2"), QStringLiteral("1"), QStringLiteral("2"));
        // A list price that is no number: the record cannot be read.
        d.txtPrzList->setText(QStringLiteral("abc"));
    });
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        w.ShowSection(2);
        w.cmdAdd->click();
        // The number is taken only when the record succeeds, so the next position would still be
        // 1.
        EXPECT_EQ(w.Document()->Positions().Counter(), 0);
        EXPECT_EQ(w.Document()->Positions().Rs().RecordCount(), 0);
        EXPECT_EQ(boxes.Messages().size(), 1);
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NOrd"));
}

TEST_P(SalesWindow, APriceRestrictedUserSeesNoAmountsAndIsRefusedThePriceActions)
{
    // The document window looks at NPRIC0, while the position dialog's own restriction is NPRIC1.
    session.rights << QStringLiteral("NPRIC0");
    cParamStore(DB()).SetFlag(QStringLiteral("ODV_DISC_MAT"), true);
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        EXPECT_TRUE(w.FreTot->isHidden());
        // The grid's own calls count columns from 1 and Qt counts from 0, hence the - 1. Column 8
        // is the price and column 10 the line's total.
        for (int col : {8, 9, 10})
            EXPECT_TRUE(w.grdDet->isColumnHidden(col - 1)) << col;
        // Index 5 is column 6, the quantity, which this user may still see.
        EXPECT_FALSE(w.grdDet->isColumnHidden(5));
        // The keys are passed directly to the window's function, so the refusal is tested there
        // and does not rest on the bar leaving an entry out.
        for (const char* key : {"SCO", "CLO", "PRTF", "PRTC"}) {
            boxes.Clear();
            w.ebcShow_ItemClick(QLatin1String(key));
            EXPECT_EQ(boxes.Prompts(), QStringList{NoRights}) << key;
        }
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NOrd"));
}

// An order is entered and saved in one window, then opened again, changed and saved. The shown
// amounts are read before OK and compared with the stored ones, so the window and the tables have
// to agree.
TEST_P(SalesWindow, AnOrderMadeInTheWindowAndChangedAgain)
{
    // Counts the position dialogs over both windows: 0 and 1 belong to the new order, 2 to the
    // reopened one.
    int step = 0;
    modModal::ScopedHandler<frmOdvItem> dialog([&](frmOdvItem& d) {
        switch (step++) {
        case 0: Enter(d, QStringLiteral("A1"), QStringLiteral("2")); break;            // 8,00 less 5 %
        case 1: Enter(d, QStringLiteral("B2"), QStringLiteral("4"), QStringLiteral("2,5")); break;
        case 2: // reopened: the first position gets quantity 3
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica posizione di vendita"));
            // 2 times 8,00 less 5% is 15,20, read back from the stored position.
            EXPECT_EQ(d.txtValNet->text(), QStringLiteral("15,20"));
            d.txtQty->setText(QStringLiteral("3"));
            d.cmdOk->click();
            break;
        default: ADD_FAILURE(); d.cmdCancel->click();
        }
    });
    int windows = 0;
    QString shownNet, shownTotal;
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        // The first window makes the order; the second changes position 1 and deletes position 2.
        ++windows;
        if (windows == 1) {
            w.txtBPSID->setText(QStringLiteral("1"));
            w.ShowSection(2);
            w.cmdAdd->click();
            w.cmdAdd->click();
        } else {
            w.ShowSection(2);
            ASSERT_EQ(w.grdDet->Rows(), 2);
            w.grdDet_DblClick(1);
            w.grdDet->SetSelectedRow(2);
            boxes.Queue(modMessage::Yes);
            w.cmdDel->click();
            EXPECT_EQ(w.txtNPos->text(), QStringLiteral("1"));
        }
        // Taken before OK closes the window. Both variables are overwritten by the second window,
        // so the first net is checked between the two.
        shownNet = w.txtValNet->text();
        shownTotal = w.txtTotVal->text();
        w.cmdOk->click();
        EXPECT_TRUE(w.OK) << boxes.Prompts().join(u'|').toStdString();
    });
    app->RunFCode(QStringLiteral("NOrd"));
    // 15,20 for A1 and 4 times 2,5 or 10,00 for B2.
    EXPECT_EQ(shownNet, QStringLiteral("25,20"));
    EXPECT_EQ(Count(QStringLiteral("DODV2")), 2);
    const qint32 docid = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODV1")).toInt();
    bool edit = true;
    app->SD()->showDoc(QString::number(docid), edit);
    EXPECT_EQ(windows, 2);
    // 3 times 8,00 less 5% is 22,80, and B2 is deleted. The VAT is 22% of that, 5,016, which makes
    // 27,816 and shows as 27,82.
    EXPECT_EQ(shownNet, QStringLiteral("22,80"));
    EXPECT_EQ(shownTotal, QStringLiteral("27,82"));
    // The deleted position has left the table; the state "D" exists in the window's set alone.
    EXPECT_EQ(Count(QStringLiteral("DODV2"), QStringLiteral("DOCID = ?"), {docid}), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT ORQTY FROM DODV2 WHERE DOCID = ? AND POSID = 1"), {docid}).toDouble(), 3.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT NETVL FROM DODV2 WHERE DOCID = ? AND POSID = 1"), {docid}).toDouble(), 22.8);
    EXPECT_EQ(Value(QStringLiteral("SELECT NETVL FROM DODV1 WHERE DOCID = ?"), {docid}).toDouble(), 22.8);
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTVL FROM DODV1 WHERE DOCID = ?"), {docid}).toDouble(), 27.82);
    // The row keeps the VAT at three decimals, while the total in the header is rounded to the
    // cent.
    EXPECT_EQ(Value(QStringLiteral("SELECT IVAVL FROM DODV2 WHERE DOCID = ? AND POSID = 1"), {docid}).toDouble(), 5.016);
    EXPECT_EQ(Value(QStringLiteral("SELECT SCOPR FROM DODV2 WHERE DOCID = ? AND POSID = 1"), {docid}).toDouble(), 5.0);
}

} // namespace

// Instantiates the suite for both backends; the plain TEST on the actions is not part of it and
// runs once.
TORVIK_ON_BOTH_BACKENDS(SalesWindow);
