// Every number box of every window, as a user fills it, in the interface face
// and in the wider one. A typed "1.234,50" is 1234,5; a pasted "abc" or a
// "12,3,4" is refused in Italian by the box's caption when the box is left,
// once, stays in the box to be corrected, and is refused again at the
// window's confirm (an order position ended in "Errore 13 (Valore non
// numerico in txtQty: 'abc')"); an empty box is the window's to judge, never
// with a technical box. A pasted or dropped text the keys could not have
// typed (a sign, a separator, more characters than the box, more whole
// digits than its column) is refused the same way, whole. The boxes are
// found by walking each window: a box that takes numbers without the number
// boxes' rule fails the walk.
#include "FunctionRunner.h"
#include "RoadFixture.h"
#include "WindowFit.h"
#include "cBase.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "cPurchase.h"
#include "cSalesDelivery.h"
#include "controls/CTexNum.h"
#include "Recordset.h"
#include "services/modServices.h"
#include "services/windows/frmTableCustomize.h"
#include "ValueRules.h"
#include "windows/frmBanK.h"
#include "windows/frmBParItem.h"
#include "windows/frmBParList.h"
#include "windows/frmCIC1.h"
#include "windows/frmCICItem.h"
#include "windows/frmConvUM.h"
#include "windows/frmDBas1.h"
#include "windows/frmDBasItem.h"
#include "windows/frmDiscount.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmFatDoc.h"
#include "windows/frmFatItem.h"
#include "windows/frmFIDoc.h"
#include "windows/frmFIItem.h"
#include "windows/frmFIList.h"
#include "windows/frmMain.h"
#include "windows/frmOdpDocN.h"
#include "windows/frmPay.h"
#include "windows/frmPayRate.h"
#include "windows/frmPosPick.h"
#include "windows/frmProdItem.h"
#include "windows/frmPrzList.h"
#include "windows/frmRating.h"
#include "windows/frmSearchBP.h"
#include "windows/frmStockList.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <type_traits>

using program_test::RoadTest;

namespace {

const QString kRefusal = QStringLiteral("Il valore '%1' non è un numero valido per il campo '%2'.");
const QString kNotTaken = QStringLiteral("Il valore '%1' non è valido per il campo '%2': indicare un numero");

// The whole digits of each box's column where they are not the nine every
// number type holds: amounts fourteen, quantities and times twelve, rates
// and percentages five. A discount box of nine digits took 123456 %, which
// its DECIMAL(9,4) column cannot hold.
const std::map<QString, int> kDigits = {
    {"frmFatItem.txtPrz", 14}, {"frmFatItem.txtDiscount", 5}, {"frmFatItem.txtQty", 12},
    {"frmOdvItem.txtPrz", 14}, {"frmOdvItem.txtDiscount", 5}, {"frmOdvItem.txtQty", 12},
    {"frmOdaItem.txtPrz", 14}, {"frmOdaItem.txtDiscount", 5}, {"frmOdaItem.txtQty", 12},
    {"frmDiscount.txtDiscVal", 14}, {"frmDiscount.txtDiscPerc", 5}, {"frmDiscount.txtImpTot", 14},
    {"frmDiscount.txtIVADoc", 14}, {"frmDiscount.txtTotDoc", 14},
    {"frmConvUM.QtyFrom", 12}, {"frmConvUM.QtyTo", 12},
    {"frmFIItem.txtImp", 14}, {"frmPay.txtTot", 14}, {"frmBParItem.Text9", 14},
    {"frmDelItem.txtQty", 12}, {"frmDelDoc.txtPakWe", 12}, {"frmMovItem.txtQty", 12},
    {"frmProdItem.txtQty", 12}, {"frmDBas1.txtQty", 12}, {"frmDBasItem.txtQty", 12},
    {"frmOdpDocN.txtQty", 12}, {"frmOdpItem.txtQty", 12}, {"frmProdSimu.txtQty", 12}, {"frmCCST.txtQty", 12},
    {"frmMRPList.txtQty", 12}, {"frmDelList.txtQty", 12}, {"frmFatList.txtQty", 12}, {"frmOdaList.txtQty", 12},
    {"frmOdvList.txtQty", 12}, {"frmOdpList.txtQty", 12}, {"frmMovList.txtQty", 12},
    {"frmCICItem.txtTmp1", 12}, {"frmCICItem.txtTmp2", 12}, {"frmCICItem.txtTmp3", 12}, {"frmCICItem.txtTmp4", 12},
    {"frmCICItem.txtUt1", 12}, {"frmCICItem.txtUt2", 12}, {"frmCICItem.txtUt3", 12}, {"frmCICItem.txtUt4", 12},
    // The item card's boxes take their columns' own.
    {"frmMaterial.Text4", 12}, {"frmMaterial.Text5", 12}, {"frmMaterial.Text16", 12}, {"frmMaterial.Text6", 12},
    {"frmMaterial.Text7", 12}, {"frmMaterial.Text15", 12}, {"frmMaterial.Text8", 12}, {"frmMaterial.Text9", 12},
    {"frmMaterial.Text11", 12}, {"frmMaterial.Text12", 12}, {"frmMaterial.Text17", 12}, {"frmMaterial.Text18", 12},
    {"frmMaterial.Text21", 14}, {"frmMaterial.Text20", 14}, {"frmMaterial.Text19", 14}, {"frmMaterial.Text1", 12},
};

// The windows that hold number boxes, as the walk finds them.
const std::set<QString> kWindows = {
    "frmBParItem", "frmBanK", "frmCCST", "frmCICItem", "frmConvUM", "frmDBas1", "frmDBasItem",
    "frmDelDoc", "frmDelItem", "frmDelList", "frmDiscount", "frmFIItem", "frmFIList", "frmFatItem",
    "frmFatList", "frmMRPList", "frmMaterial", "frmMaterials", "frmMovItem", "frmMovList", "frmOdaItem",
    "frmOdaList", "frmOdpDocN", "frmOdpItem", "frmOdpList", "frmOdvItem", "frmOdvList", "frmPay",
    "frmProdItem", "frmProdSimu", "frmSearchBP", "frmSearchMat", "frmStockList",
};

// A box a user types into: a line edit of its own, not a combo box's or a spin box's.
bool IsTypedBox(const QLineEdit& e)
{
    return !qobject_cast<const QComboBox*>(e.parentWidget()) && !qobject_cast<const QAbstractSpinBox*>(e.parentWidget());
}

// A box that shows it takes numbers: its text right aligned as numbers are,
// a number shown in it, or a number column behind it.
bool TakesNumbers(const QLineEdit& e)
{
    if (e.alignment() & Qt::AlignRight || CTexNum::IsNumber(e.text()))
        return true;
    if (Recordset* rs = modServices::BoundSource(e)) {
        const int at = rs->FieldIndex(e.property(modServices::DataFieldProperty).toString());
        return at >= 0 && IsNumericKind(rs->Info(at).kind);
    }
    return false;
}

cExplorerBar::Item* BarItem(QWidget& window, const QString& key)
{
    for (cExplorerBar* bar : window.findChildren<cExplorerBar*>())
        for (int b = 0; b < bar->BarCount(); ++b)
            for (int i = 0; i < bar->BarAt(b)->ItemCount(); ++i)
                if (cExplorerBar::Item* item = bar->BarAt(b)->ItemAt(i); item->Key() == key)
                    return item;
    return nullptr;
}

QStringList SectionKeys(QWidget& window)
{
    QStringList keys;
    for (cExplorerBar* bar : window.findChildren<cExplorerBar*>())
        for (int b = 0; b < bar->BarCount(); ++b)
            for (int i = 0; i < bar->BarAt(b)->ItemCount(); ++i)
                if (const QString key = bar->BarAt(b)->ItemAt(i)->Key(); key.startsWith(QLatin1String("VIEW")))
                    keys << key;
    return keys;
}

// The command that uses what the box holds: the "Esegui" of the side bar's
// panel the box is in, a search before its choice, a list's refresh, else
// the window's confirm.
bool Confirm(QWidget& window, const QLineEdit& box)
{
    for (QWidget* p = box.parentWidget(); p && p != &window; p = p->parentWidget())
        if (auto* panel = dynamic_cast<cExplorerBar::Bar*>(p))
            for (int i = 0; i < panel->ItemCount(); ++i)
                if (cExplorerBar::Item* item = panel->ItemAt(i); item->Key().startsWith(QLatin1String("ADD"))) {
                    item->click();
                    return true;
                }
    auto* search = window.findChild<QPushButton*>(QStringLiteral("cmdSearch"));
    if (search && search->isVisible() && search->isEnabled()) {
        search->click();
        return true;
    }
    if (cExplorerBar::Item* refresh = BarItem(window, QStringLiteral("REFRESH"))) {
        refresh->click();
        return true;
    }
    auto* ok = window.findChild<QAbstractButton*>(QStringLiteral("cmdOk"));
    if (ok && ok->isVisible() && ok->isEnabled()) {
        ok->click();
        return true;
    }
    return false;
}

class NumberBoxes : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        if (HasFatalFailure())
            return;
        BillOfTel();
        CycleOfTel();
        // How the windows fit is the fit test's: here their boxes are filled.
        modServices::SetPlacementObserver({});
        // A window the walk's commands open and no step here answers goes
        // as its "Annulla" would.
        previousFallback = modModal::SetFallbackHandler([](QDialog& d) { d.reject(); });
    }

    void TearDown() override
    {
        modModal::SetFallbackHandler(previousFallback);
        RoadTest::TearDown();
    }

    static void Settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // The window in front, its boxes taking the focus as a user's.
    static void Activate(QWidget& window)
    {
        QWidget* top = window.window();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
        top->activateWindow();
        (void)QTest::qWaitForWindowActive(top);
        Settle();
    }

    // Every box of the window a user can type into, section by section as
    // its bar shows them; each number box fed, every other one that takes
    // numbers a fault. "+" of a document's positions opens its position
    // dialog, which the runner's visitor walks in turn.
    void Walk(QWidget& window)
    {
        const QString cls = QString::fromLatin1(window.metaObject()->className());
        const QPointer<QWidget> alive(&window);
        QList<QPointer<QLineEdit>> walked;
        const auto walkShown = [&] {
            for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
                if (!IsTypedBox(*e) || !e->isVisible() || e->isReadOnly() || !e->isEnabled() || walked.contains(e))
                    continue;
                walked << e;
                if (!CTexNum::Of(e))
                    continue;
                fed[cls] << e->objectName();
                (this->*feed)(window, *e);
                if (!alive)
                    return;
            }
        };
        Activate(window);
        // A window with number boxes, or a document's with "+" for its positions.
        const QList<QLineEdit*> boxes = window.findChildren<QLineEdit*>();
        for (const QLineEdit* e : boxes)
            if (IsTypedBox(*e) && !e->isReadOnly() && e->isEnabled() && !CTexNum::Of(e)
                && !(e->isHidden() && e->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
                EXPECT_FALSE(TakesNumbers(*e)) << Where(window, *e) << " takes numbers without the number boxes' rule";
            }
        const bool numbers = std::any_of(boxes.begin(), boxes.end(), [](const QLineEdit* e) {
            return CTexNum::Of(e) && !(e->isHidden() && e->testAttribute(Qt::WA_WState_ExplicitShowHide));
        });
        if (!numbers && !cls.endsWith(u"Doc")) {
            walkShown();
            return;
        }
        // The side bars' panels unfolded, as a user opens them to reach their boxes.
        for (cExplorerBar* bar : window.findChildren<cExplorerBar*>())
            for (int b = 0; b < bar->BarCount(); ++b)
                if (cExplorerBar::Bar* panel = bar->BarAt(b); panel->CanExpand() && !panel->Expanded())
                    if (auto* title = panel->findChild<QAbstractButton*>(QStringLiteral("Title"), Qt::FindDirectChildrenOnly))
                        title->click();
        Settle();
        walkShown();
        // The sections, each shown by its command.
        for (const QString& key : SectionKeys(window)) {
            if (!alive)
                return;
            if (cExplorerBar::Item* item = BarItem(window, key))
                item->click();
            Settle();
            walkShown();
            auto* add = window.findChild<QPushButton*>(QStringLiteral("cmdAdd"));
            if (alive && key == u"VIEW2" && add && add->isVisible() && add->isEnabled() && cls.endsWith(u"Doc")) {
                add->click();
                Settle();
                if (alive)
                    Activate(window);
            }
        }
    }

    // The first section of the window's bar that hides the box; false when none does.
    static bool ShowAnotherSection(QWidget& window, const QLineEdit& box)
    {
        for (const QString& key : SectionKeys(window)) {
            if (cExplorerBar::Item* item = BarItem(window, key))
                item->click();
            Settle();
            if (!box.isVisible())
                return true;
        }
        return false;
    }

    static std::string Where(QWidget& window, const QLineEdit& box)
    {
        return (QString::fromLatin1(window.metaObject()->className()) + u' ' + box.objectName() + QStringLiteral(" in ") +
                window_fit::FontName(QApplication::font()))
            .toStdString();
    }

    static void Enter(QLineEdit& box)
    {
        box.setFocus(Qt::TabFocusReason);
        Settle();
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
    }
    static void Leave(QLineEdit& box)
    {
        QTest::keyClick(&box, Qt::Key_Tab);
        Settle();
    }
    static void Paste(QLineEdit& box, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    }
    // The window shown again where its confirm closed it.
    static void Reshown(const QPointer<QWidget>& window)
    {
        if (window && !window->isVisible()) {
            window->show();
            Activate(*window);
        }
    }

    // The text given to the box, refused as it is left: said once, kept in
    // the box, which is to be corrected; silent when left again; said again
    // at the window's confirm, given from another section where it has one.
    void ExpectRefused(QWidget& window, QLineEdit& box, modMessage::ScriptedResponder& seen, const QString& text,
                       const QStringList& refused)
    {
        const QPointer<QWidget> alive(&window);
        Leave(box);
        EXPECT_EQ(seen.Prompts(), refused) << text.toStdString();
        if (!seen.Messages().isEmpty()) {
            EXPECT_EQ(seen.Messages()[0].title, modMessage::UserTitle);
        }
        EXPECT_EQ(box.text(), text);
        EXPECT_TRUE(box.hasFocus()) << text.toStdString() << ": the box is to be corrected";
        seen.Clear();
        Leave(box);
        EXPECT_TRUE(seen.Prompts().isEmpty()) << text.toStdString() << " left again: " << seen.Prompts().join(u'\n').toStdString();
        const bool away = ShowAnotherSection(window, box);
        ASSERT_TRUE(Confirm(window, box)) << "no confirm";
        Settle();
        ASSERT_TRUE(alive);
        EXPECT_EQ(seen.Prompts(), refused) << text.toStdString() << " at the confirm";
        EXPECT_TRUE(window.isVisible()) << text.toStdString() << " confirmed";
        EXPECT_EQ(box.text(), text);
        EXPECT_TRUE(box.isVisible() && box.hasFocus()) << text.toStdString() << " confirmed" << (away ? " from another section" : "");
        Reshown(alive);
    }

    // One number box fed as a user types and pastes into it, then given back
    // the text it had.
    void Feed(QWidget& window, QLineEdit& box)
    {
        CTexNum* rule = CTexNum::Of(&box);
        const QString caption = rule->FieldName();
        const std::string where = Where(window, box) + " \"" + caption.toStdString() + "\"";
        SCOPED_TRACE(where);
        EXPECT_FALSE(caption.isEmpty());
        EXPECT_NE(caption, box.objectName());
        const QString kept = box.text();
        const QPointer<QWidget> alive(&window);
        modMessage::ScriptedResponder seen;

        // Typed with its thousands point: taken, no word. A box too short
        // for it (a discount of five characters) takes a shorter number.
        const bool roomy = rule->Length() >= 8;
        Enter(box);
        QTest::keyClicks(&box, !roomy ? QStringLiteral("12,5") : rule->IsDecimal ? QStringLiteral("1.234,50")
                                                                                  : QStringLiteral("1.234"));
        Leave(box);
        EXPECT_TRUE(seen.Prompts().isEmpty()) << seen.Prompts().join(u'\n').toStdString();
        const std::optional<Quantity> typed = CTexNum::Read<Quantity>(&box);
        EXPECT_EQ(typed ? typed->ToPlainDisplay() : QStringLiteral("none"),
                  !roomy ? (rule->IsDecimal ? QStringLiteral("12,5") : QStringLiteral("125"))
                         : rule->IsDecimal ? QStringLiteral("1234,5") : QStringLiteral("1234"))
            << box.text().toStdString();

        // No number: refused once as the box is left, kept, refused again at the confirm.
        const struct
        {
            const char* text;
            bool typed;
        } wrong[] = {{"abc", false}, {"12,3,4", rule->IsDecimal}};
        for (const auto& w : wrong) {
            // Typed, cut as the box's length cuts it, still no number.
            const int room = rule->Length();
            const QString given = QString::fromLatin1(w.text);
            const QString text = given.size() <= room ? given : QStringLiteral("1,2,3,4").left(room);
            if (CTexNum::IsNumber(text))
                continue;
            seen.Clear();
            Enter(box);
            if (w.typed)
                QTest::keyClicks(&box, text);
            else
                Paste(box, text);
            ExpectRefused(window, box, seen, text, {kRefusal.arg(text, caption)});
            if (!alive)
                return;
        }

        // Empty: no refusal, and the window's own word at the confirm, if any.
        seen.Clear();
        Enter(box);
        Leave(box);
        EXPECT_TRUE(seen.Prompts().isEmpty()) << seen.Prompts().join(u'\n').toStdString();
        ASSERT_TRUE(Confirm(window, box)) << "no confirm";
        Settle();
        for (const QString& p : seen.Prompts())
            EXPECT_TRUE(!p.startsWith(QLatin1String("Errore ")) && !p.contains(QLatin1String("non è un numero")))
                << "empty, at the confirm: " << p.toStdString();
        if (!alive)
            return;
        Reshown(alive);
        box.setText(kept);
    }

    // One number box given, pasted and dropped, what the keys could not
    // type into it: "-1" where no sign can be typed (a receipt of -1 was
    // posted), "12,3,4", twenty nines (read as none, or shown as
    // "100.000.000.000.000.000.000,00"), a number longer than the box (cut
    // to its length). Each refused whole by what the box takes, as a text
    // that is no number is; "-1" taken where the sign keys give one.
    void FeedPasted(QWidget& window, QLineEdit& box)
    {
        CTexNum* rule = CTexNum::Of(&box);
        const QString caption = rule->FieldName();
        const QString cls = QString::fromLatin1(window.metaObject()->className());
        SCOPED_TRACE(Where(window, box) + " \"" + caption.toStdString() + "\"");
        const QString kept = box.text();
        const QPointer<QWidget> alive(&window);
        modMessage::ScriptedResponder seen;
        const auto digitsAt = kDigits.find(cls + u'.' + box.objectName());
        const int digits = digitsAt == kDigits.end() ? CTexNum::DefaultDigits : digitsAt->second;
        EXPECT_EQ(rule->Digits(), digits) << "the whole digits of its column";
        EXPECT_FALSE(rule->KeepsBounds) << "a box keeping bounds says them";
        const int length = rule->Length();
        const QString whole = rule->IsDecimal ? QString() : QStringLiteral(" intero");
        const QString nines(20, u'9');
        struct Pasted
        {
            QString text;
            QString refusal; // empty: taken
        };
        QList<Pasted> pastes{
            {QStringLiteral("-1"), rule->AsNegative ? QString() : kNotTaken.arg(QStringLiteral("-1"), caption) + whole +
                                                                          QStringLiteral(" senza segno.")},
            {QStringLiteral("12,3,4"), kRefusal.arg(QStringLiteral("12,3,4"), caption)},
            {nines, kNotTaken.arg(nines, caption) +
                        (rule->IsDecimal ? QStringLiteral(" con non più di %1 cifre prima della virgola.").arg(digits)
                                         : QStringLiteral(" intero di non più di %1 cifre.").arg(std::min(digits, length)))},
        };
        if (length < 100) {
            // One character more than the box takes, its digits within the column's.
            const QString longer = rule->IsDecimal ? QStringLiteral("1,") + QString(length - 1, u'1') : QString(length + 1, u'1');
            pastes << Pasted{longer, kNotTaken.arg(longer, caption) +
                                         (rule->IsDecimal ? QStringLiteral(" di non più di %1 caratteri.").arg(length)
                                                          : QStringLiteral(" intero di non più di %1 cifre.")
                                                                .arg(std::min(digits, length)))};
        }
        for (const Pasted& p : pastes) {
            seen.Clear();
            Enter(box);
            Paste(box, p.text);
            EXPECT_EQ(box.text(), p.text) << "pasted whole";
            if (p.refusal.isEmpty()) {
                Leave(box);
                EXPECT_TRUE(seen.Prompts().isEmpty()) << seen.Prompts().join(u'\n').toStdString();
                const std::optional<Quantity> read = CTexNum::Read<Quantity>(&box);
                EXPECT_EQ(read ? read->ToPlainDisplay() : QStringLiteral("none"), p.text);
                continue;
            }
            ExpectRefused(window, box, seen, p.text, {p.refusal});
            if (!alive)
                return;
            EXPECT_FALSE(CTexNum::Read<Quantity>(&box)) << p.text.toStdString() << " read as a number";
        }

        // Dropped on the box from elsewhere: the box takes the focus, to be left.
        seen.Clear();
        Enter(box);
        box.clearFocus();
        Settle();
        const QString dropped = QStringLiteral("12,3,4");
        QMimeData data;
        data.setText(dropped);
        const QPoint at = box.rect().center();
        QDragEnterEvent entered(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &entered);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &drop);
        Settle();
        EXPECT_TRUE(box.hasFocus()) << "dropped";
        EXPECT_EQ(box.text(), dropped);
        ExpectRefused(window, box, seen, dropped, {kRefusal.arg(dropped, caption)});
        if (!alive)
            return;
        Enter(box);
        Leave(box);
        box.setText(kept);
    }

    // The windows the menus open and those reached from them; every window's
    // boxes walked, in the face set.
    void WalkEveryWindow()
    {
        QStringList codes = program_test::MenuCodes();
        for (const QString& code : codes)
            program_test::RunFunction(*app, code, [this](QWidget& w) { Walk(w); });
    }

    // The windows reached from others, each opened as the program opens it
    // and walked; closed again as their "Annulla" closes them.
    void WalkReachedWindows()
    {
        const auto walkThen = [this](QDialog& d, QAbstractButton* close) {
            Walk(d);
            if (d.isVisible())
                close->click();
        };
        // A sales order: "+" with the item picked in its search, the
        // position's unit conversion, and once the order holds the position
        // its discount; the customer's search from "...".
        {
            modModal::ScopedHandler<frmSearchMat> search([&](frmSearchMat& s) {
                Walk(s);
                Type(s.txtMatCode, QStringLiteral("TEL"));
                s.cmdSearch->click();
                s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
                s.cmdOk->click();
            });
            modModal::ScopedHandler<frmConvUM> conversion([&](frmConvUM& c) { walkThen(c, c.cmdCancel); });
            modModal::ScopedHandler<frmOdvItem> position([&](frmOdvItem& d) {
                d.cmbMatID->showPopup();
                EXPECT_EQ(d.cmbMatID->currentText(), QStringLiteral("TEL"));
                Walk(d);
                d.cmdConv->click();
                Type(d.txtQty, QStringLiteral("2"));
                Type(d.txtPrz, QStringLiteral("50"));
                d.cmdOk->click();
            });
            modModal::ScopedHandler<frmDiscount> discount([&](frmDiscount& f) { walkThen(f, f.cmdCancel); });
            modModal::ScopedHandler<frmSearchBP> customers([&](frmSearchBP& f) { walkThen(f, f.cmdCancel); });
            modModal::ScopedHandler<frmOdvDoc> order([&](frmOdvDoc& w) {
                w.cmdFindBB->click();
                QTest::keyClicks(w.txtBPFast, QStringLiteral("ALF"));
                QTest::keyRelease(w.txtBPFast, Qt::Key_Alt);
                Command(w.ebcShow, QStringLiteral("VIEW2"));
                w.cmdAdd->click();
                Command(w.ebcShow, QStringLiteral("SCO"));
                w.cmdCancel->click();
            });
            // The discount is offered to a new order once its item is set up.
            app->Base()->SetParamFlag(QStringLiteral("ODV_DISC_MAT"), true);
            app->RunFCode(QStringLiteral("NOrd"));
        }
        // A purchase order's position, its supplier chosen.
        {
            modModal::ScopedHandler<frmOdaItem> position([&](frmOdaItem& d) {
                PickItem(d.cmbMatID, QStringLiteral("LAM"));
                walkThen(d, d.cmdCancel);
            });
            modModal::ScopedHandler<frmOdaDoc> order([](frmOdaDoc& w) {
                QTest::keyClicks(w.txtBPFast, QStringLiteral("ACC"));
                QTest::keyRelease(w.txtBPFast, Qt::Key_Alt);
                Command(w.ebcShow, QStringLiteral("VIEW2"));
                w.cmdAdd->click();
                w.cmdCancel->click();
            });
            app->RunFCode(QStringLiteral("NAcq"));
        }
        // An accounting document's position, from the general ledger's "new".
        {
            modModal::ScopedHandler<frmFIItem> position([&](frmFIItem& f) { walkThen(f, f.cmdCancel); });
            modModal::ScopedHandler<frmFIDoc> doc([](frmFIDoc& f) {
                Command(f.ebcShow, QStringLiteral("VIEW2"));
                f.cmdAdd->click();
                f.cmdCancel->click();
            });
            ListCommand<frmFIList>("FIGLst", "CMD2");
        }
        // A customer's card, from the customers' "Crea", and its new bank row.
        {
            modModal::ScopedHandler<frmBanK> bank([&](frmBanK& b) { walkThen(b, b.cmdCancel); });
            modModal::ScopedHandler<frmBParItem> card([&](frmBParItem& c) {
                Walk(c);
                Command(c.ebcShow, QStringLiteral("VIEW7"));
                c.cmdAdd->click();
                c.cmdCancel->click();
            });
            ListCommand<frmBParList>("CustAdm", "CMD3");
        }
        // A new bill of materials and its component, picked in the item search.
        {
            modModal::ScopedHandler<frmSearchMat> search([](frmSearchMat& s) {
                Type(s.txtMatCode, QStringLiteral("VIT"));
                s.cmdSearch->click();
                s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
                s.cmdOk->click();
            });
            modModal::ScopedHandler<frmDBasItem> component([&](frmDBasItem& d) { walkThen(d, d.cmdCancel); });
            modModal::ScopedHandler<frmDBas1> bill([&](frmDBas1& b) {
                Walk(b);
                b.cmdAdd->click();
                b.cmdCancel->click();
            });
            (void)app->MatMan()->AddDisBas(QStringLiteral("DB"), QStringLiteral("LAM"));
        }
        // A new work cycle's phase.
        {
            modModal::ScopedHandler<frmCICItem> phase([&](frmCICItem& d) { walkThen(d, d.cmdCancel); });
            modModal::ScopedHandler<frmCIC1> cycle([&](frmCIC1& c) {
                Walk(c);
                c.cmdAdd->click();
                c.cmdCancel->click();
            });
            (void)app->MatMan()->AddCicLav(QStringLiteral("00"), QStringLiteral("LAM"));
        }
        // A due date's payment, as an accounting document's "Paga" opens it.
        {
            const qint64 doc = DB().ExecInsert(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, "
                                                              "FICID, IMPTT) VALUES ('G', 2026, ?, ?, 'OP', 'A', 100)"),
                                               {++payments, QDate(2026, 5, 1)})
                                   .toLongLong();
            DB().Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, 100, 0, 'OP')"),
                      {doc, QDate(2026, 6, 1)});
            modModal::ScopedHandler<frmPay> pay([&](frmPay& f) { walkThen(f, f.cmdCancel); });
            (void)app->FI()->PayRate(qint32(doc), QStringLiteral("01/06/2026"), QStringLiteral("A"));
        }
        // The stock of an item locked from the stock list.
        {
            DB().Exec(QStringLiteral("DELETE FROM STOCK"));
            DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES ('LAM', 1, '', 0, 100, 0)"));
            modModal::ScopedHandler<frmProdItem> lock([&](frmProdItem& d) { walkThen(d, d.cmdCancel); });
            ListCommand<frmStockList>("Stock", "MatLock", [](frmStockList& list) {
                const QModelIndex first = list.lvList->model()->index(0, 0);
                list.lvList->setCurrentIndex(first);
                list.lvList->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            });
        }
        // A production order with phases.
        {
            app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
            modModal::ScopedHandler<frmOdpDocN> order([&](frmOdpDocN& w) { walkThen(w, w.cmdCancel); });
            app->RunFCode(QStringLiteral("NOdp"));
            app->Base()->SetParamFlag(QStringLiteral("NEWODP"), false);
        }
    }

    // A command of the list a menu code opens (its row chosen first where
    // given), the list closed again.
    template <class List>
    void ListCommand(const char* code, const char* key, const std::function<void(List&)>& choose = {})
    {
        app->RunFCode(QLatin1String(code));
        List* list = SubWindow<List>();
        if (!list)
            return;
        if (choose)
            choose(*list);
        Command(list->ebList, QLatin1String(key));
        Close(*list);
    }

    static void Close(QWidget& window)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
        (sub ? static_cast<QWidget*>(sub) : &window)->close();
        Settle();
    }

    // The window of class T shown, a sub-window of the main window or one of its own.
    template <class T>
    T* SubWindow()
    {
        if (frmMain* main = app->MainWindow(false))
            for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
                if (auto* t = qobject_cast<T*>(sub->widget()))
                    return t;
        if (T* t = Shown<T>())
            return t;
        ADD_FAILURE() << "no " << T::staticMetaObject.className();
        return nullptr;
    }

    // One number cell of a grid fed as a user types into it: the cell chosen
    // and its editor opened with F2, the text typed (or pasted), then Tab.
    struct CellEntry
    {
        const char* text;
        bool typed;
        // What the editor holds then (the keys it drops gone, cut at its length).
        const char* shown;
        // The refusal said ("" none), with %1 the text shown; the cell's text when taken.
        const char* refusal;
        const char* cell;
    };
    // A grid's window as the test holds it: its editor, its confirm, and
    // what its store holds of the grid's rows.
    struct CellWindow
    {
        QWidget* window;
        cGrid* grid;
        QLineEdit* editor;
        std::function<void()> confirm;
        std::function<QString()> stored;
    };

    // The rows a statement reads, each as its values.
    QString StoredRows(const char* sql)
    {
        QStringList rows;
        DB().ReadRows(QString::fromLatin1(sql), {}, [&](const QVariantList& r) {
            QStringList values;
            for (const QVariant& v : r)
                values << v.toString();
            rows << values.join(u' ');
        });
        return rows.join(u'|');
    }

    void FeedCell(const CellWindow& w, int row, int col, const QString& caption, const std::vector<CellEntry>& entries)
    {
        Activate(*w.window);
        const QString before = w.stored();
        modMessage::ScriptedResponder seen;
        for (const CellEntry& e : entries) {
            const QString text = QString::fromUtf8(e.text), shown = QString::fromUtf8(e.shown);
            SCOPED_TRACE(caption.toStdString() + " \"" + e.text + "\"");
            seen.Clear();
            w.grid->setFocus(Qt::OtherFocusReason);
            w.grid->setCurrentCell(row - 1, col - 1);
            QTest::keyClick(w.grid, Qt::Key_F2);
            Settle();
            ASSERT_TRUE(w.editor->isVisible() && w.editor->hasFocus()) << "no editor";
            EXPECT_EQ(CTexNum::Of(w.editor) ? CTexNum::Of(w.editor)->FieldName() : QStringLiteral("no rule"), caption);
            w.editor->selectAll();
            QTest::keyClick(w.editor, Qt::Key_Delete);
            if (e.typed) {
                QTest::keyClicks(w.editor, text);
            } else {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(w.editor, Qt::Key_V, Qt::ControlModifier);
            }
            EXPECT_EQ(w.editor->text(), shown);
            QTest::keyClick(w.editor, Qt::Key_Tab);
            Settle();
            if (!*e.refusal) {
                EXPECT_TRUE(seen.Prompts().isEmpty()) << seen.Prompts().join(u'\n').toStdString();
                EXPECT_FALSE(w.editor->isVisible());
                EXPECT_EQ(w.grid->CellText(row, col), QString::fromUtf8(e.cell));
                continue;
            }
            // Refused once by its column, kept in the editor to be corrected,
            // refused again at the confirm; nothing stored.
            const QStringList refused{QString::fromUtf8(e.refusal).arg(shown, caption)};
            EXPECT_EQ(seen.Prompts(), refused);
            EXPECT_TRUE(w.editor->isVisible() && w.editor->hasFocus());
            EXPECT_EQ(w.editor->text(), shown);
            seen.Clear();
            QTest::keyClick(w.editor, Qt::Key_Tab);
            Settle();
            EXPECT_TRUE(seen.Prompts().isEmpty()) << "left again: " << seen.Prompts().join(u'\n').toStdString();
            const QString cell = w.grid->CellText(row, col);
            w.confirm();
            Settle();
            EXPECT_EQ(seen.Prompts(), refused) << "at the confirm";
            EXPECT_TRUE(w.window->isVisible());
            EXPECT_EQ(w.editor->text(), shown);
            EXPECT_EQ(w.grid->CellText(row, col), cell);
            EXPECT_EQ(w.stored(), before);
            QTest::keyClick(w.editor, Qt::Key_Escape);
            Settle();
            EXPECT_FALSE(w.editor->isVisible());
        }
    }

    // A line's amounts as the user types its quantity, price and discount:
    // a discount refused leaves them as they were at the last one taken.
    // A box of a position dialog typed into and left, its section shown
    // first as the user opens it from the side bar.
    static void TypeInto(QWidget& d, QLineEdit* box, const QString& text)
    {
        for (const QString& key : SectionKeys(d))
            if (!box->isVisible())
                if (cExplorerBar::Item* section = BarItem(d, key))
                    section->click();
        Settle();
        box->setFocus(Qt::TabFocusReason);
        Settle();
        Type(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        Settle();
    }

    template <class Dialog>
    void TypeALine(Dialog& d, const QString& wrong, const QString& net, const QString& twice)
    {
        PickItem(d.cmbMatID, QStringLiteral("TEL"));
        Activate(d);
        modMessage::ScriptedResponder seen;
        const auto typeInto = [&d](QLineEdit* box, const QString& text) { TypeInto(d, box, text); };
        typeInto(d.txtQty, QStringLiteral("10"));
        typeInto(d.txtPrz, QStringLiteral("77,86"));
        typeInto(d.txtDiscount, QStringLiteral("10"));
        EXPECT_TRUE(seen.Prompts().isEmpty()) << seen.Prompts().join(u'\n').toStdString();
        EXPECT_EQ(d.txtValNet->text(), net);
        // "12,3" (or "1,2") on the way to the wrong text is no discount taken.
        typeInto(d.txtDiscount, wrong);
        EXPECT_EQ(seen.Prompts(), QStringList{kRefusal.arg(wrong, QStringLiteral("Sconto"))});
        EXPECT_EQ(d.txtDiscount->text(), wrong);
        EXPECT_TRUE(d.txtDiscount->hasFocus());
        EXPECT_EQ(d.txtValNet->text(), net);
        // A wrong quantity or price changes nothing either.
        seen.Clear();
        typeInto(d.txtDiscount, QStringLiteral("10"));
        typeInto(d.txtQty, QStringLiteral("1,2,"));
        EXPECT_EQ(seen.Prompts(), QStringList{kRefusal.arg(QStringLiteral("1,2,"), QStringLiteral("Q.tà Ord."))});
        EXPECT_EQ(d.txtValNet->text(), net);
        typeInto(d.txtQty, QStringLiteral("20"));
        EXPECT_EQ(d.txtValNet->text(), twice);
        d.cmdCancel->click();
    }

    // "+" of a new document's positions, the document prepared first (its
    // partner typed); the position's dialog given to line. How many opened.
    template <class Doc, class Line>
    int NewLine(const char* code, const std::function<void(Doc&)>& prepare, const std::function<void(Line&)>& line)
    {
        int lines = 0;
        modModal::ScopedHandler<Line> position([&](Line& d) {
            ++lines;
            line(d);
        });
        modModal::ScopedHandler<Doc> document([&](Doc& w) {
            prepare(w);
            Command(w.ebcShow, QStringLiteral("VIEW2"));
            w.cmdAdd->click();
            w.cmdCancel->click();
        });
        app->RunFCode(QLatin1String(code));
        return lines;
    }

    std::map<QString, QStringList> fed;
    // What the walk does with each number box: types into it, or pastes and drops.
    void (NumberBoxes::*feed)(QWidget&, QLineEdit&) = &NumberBoxes::Feed;
    void Pasting() { feed = &NumberBoxes::FeedPasted; }
    modModal::Handler previousFallback;
    int payments = 0;
};

TORVIK_ON_BOTH_BACKENDS(NumberBoxes);

} // namespace

TEST_P(NumberBoxes, EveryNumberBoxOfEveryWindowKeepsTheRule)
{
    for (const QFont& font : {QApplication::font(), window_fit::WideFont()}) {
        const window_fit::ScopedFont inFont(font);
        fed.clear();
        WalkEveryWindow();
        WalkReachedWindows();
        std::set<QString> found;
        for (const auto& [window, boxes] : fed)
            found.insert(window);
        EXPECT_EQ(found, kWindows) << window_fit::FontName(font).toStdString();
    }
}

TEST_P(NumberBoxes, EveryNumberBoxOfEveryWindowRefusesAPastedText)
{
    Pasting();
    WalkEveryWindow();
    WalkReachedWindows();
    std::set<QString> found;
    for (const auto& [window, boxes] : fed)
        found.insert(window);
    EXPECT_EQ(found, kWindows);
}

// The amounts of an order's and an invoice's line stand on the numbers their
// boxes took: a discount typed as "12,3,4" was refused, yet "Tot. Netto"
// showed the 12,3 % typed on the way to it.
TEST_P(NumberBoxes, ARefusedNumberChangesNoAmountOfALine)
{
    const auto partner = [](const char* fast) {
        return [fast](auto& w) {
            QTest::keyClicks(w.txtBPFast, QLatin1String(fast));
            QTest::keyRelease(w.txtBPFast, Qt::Key_Alt);
        };
    };
    EXPECT_EQ((NewLine<frmOdvDoc, frmOdvItem>("NOrd", partner("ALF"),
                                              [&](frmOdvItem& d) {
                                                  TypeALine(d, QStringLiteral("12,3,4"), QStringLiteral("700,74"),
                                                            QStringLiteral("1.401,48"));
                                              })),
              1);
    EXPECT_EQ((NewLine<frmFatDoc, frmFatItem>("NInv", [](frmFatDoc&) {},
                                              [&](frmFatItem& d) {
                                                  TypeALine(d, QStringLiteral("12,3,"), QStringLiteral("700,74"),
                                                            QStringLiteral("1.401,48"));
                                              })),
              1);
    // A purchase order's line is computed the same way (its discount takes five characters).
    EXPECT_EQ((NewLine<frmOdaDoc, frmOdaItem>("NAcq", partner("ACC"),
                                              [&](frmOdaItem& d) {
                                                  TypeALine(d, QStringLiteral("1,2,3"), QStringLiteral("700,74"),
                                                            QStringLiteral("1.401,48"));
                                              })),
              1);
}

// A price typed to the half cent is taken to the cent as the fixed-point
// types round, half away from zero: "1,005" left its box as "1,00" through a
// double, the line's net 3,00, while the same list price showed 1,01.
TEST_P(NumberBoxes, ATypedPriceIsTakenToTheCentHalfAwayFromZero)
{
    EXPECT_EQ((NewLine<frmFatDoc, frmFatItem>("NInv", [](frmFatDoc&) {},
                                              [&](frmFatItem& d) {
                                                  PickItem(d.cmbMatID, QStringLiteral("TEL"));
                                                  Activate(d);
                                                  modMessage::ScriptedResponder seen;
                                                  TypeInto(d, d.txtQty, QStringLiteral("3"));
                                                  TypeInto(d, d.txtPrz, QStringLiteral("1,005"));
                                                  TypeInto(d, d.txtDiscount, QStringLiteral("0"));
                                                  EXPECT_EQ(d.txtPrz->text(), QStringLiteral("1,01"));
                                                  EXPECT_EQ(d.txtValNet->text(), QStringLiteral("3,03"));
                                                  EXPECT_TRUE(seen.Prompts().isEmpty());
                                                  d.cmdCancel->click();
                                              })),
              1);
}

// The number cells of the grids, each fed as a user types into it and as
// one pastes into it: a text that is no number, a sign where none can be
// typed, a decimal where whole numbers are typed, more whole digits than the
// column holds or more characters than the editor takes stays in the editor
// refused by its column, and again at the confirm, nothing stored (a pasted
// "-1" made an incoming delivery note of -1; twenty nines in "Creazione
// consegna" made the note without that line; a VAT rate of -1 was stored and
// "abc" ended the code table with a type mismatch). The price list's
// discount takes whole numbers from 0 to 99 (a discount of 125 % or 1234 %
// was stored, a price below nothing); the instalments' days and shares take
// three characters typed.
TEST_P(NumberBoxes, EveryNumberCellKeepsTheRuleTypedOrPasted)
{
    const char* const noNumber = "Il valore '%1' non è un numero valido per il campo '%2'.";
    const char* const unsigned_ = "Il valore '%1' non è valido per il campo '%2': indicare un numero senza segno.";
    const char* const discount = "Il valore '%1' non è valido per il campo '%2': indicare un numero intero compreso tra 0 e 99.";
    const char* const days = "Il valore '%1' non è valido per il campo '%2': indicare un numero intero non inferiore a 0.";
    const char* const dayDigits =
        "Il valore '%1' non è valido per il campo '%2': indicare un numero intero non inferiore a 0, di non più di 3 cifre.";
    const char* const share = "Il valore '%1' non è valido per il campo '%2': indicare un numero compreso tra 0 e 100.";
    const char* const shareLength =
        "Il valore '%1' non è valido per il campo '%2': indicare un numero compreso tra 0 e 100, di non più di 3 caratteri.";
    const char* const amountDigits =
        "Il valore '%1' non è valido per il campo '%2': indicare un numero con non più di 14 cifre prima della virgola.";
    const char* const qtyDigits =
        "Il valore '%1' non è valido per il campo '%2': indicare un numero con non più di 12 cifre prima della virgola.";
    const char* const nines = "99999999999999999999";
    // A sales price list, its rows taken from the item master.
    DB().Exec(QStringLiteral("INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('V1', 'S', 'Vendita')"));
    {
        app->RunFCode(QStringLiteral("PrzVnd"));
        frmPrzList* list = SubWindow<frmPrzList>();
        ASSERT_TRUE(list);
        {
            modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& l) { PickCode(l, QStringLiteral("V1")); });
            list->cmbList->showPopup();
        }
        Command(list->ebList, QStringLiteral("CDLAN"));
        ASSERT_EQ(list->grdPrz->Rows(), 1);
        const CellWindow w{list, list->grdPrz, list->txtEdit, [list] { Command(list->ebList, QStringLiteral("SAVE")); },
                           [this] { return StoredRows("SELECT MATID, LSPRZ, LDISC FROM MLISP ORDER BY MATID"); }};
        FeedCell(w, 1, frmPrzList::colSconto, QStringLiteral("Sconto"),
                 {{"12,5", true, "125", discount, ""},
                  {"12,3,4", true, "1234", discount, ""},
                  {"12,5", false, "12,5", discount, ""},
                  {"12,3,4", false, "12,3,4", noNumber, ""},
                  {"abc", false, "abc", noNumber, ""},
                  {"-1", false, "-1", discount, ""},
                  {nines, false, nines, discount, ""},
                  {"100", true, "100", discount, ""},
                  {"-1", true, "1", "", "1,0"},
                  {"99", true, "99", "", "99,0"},
                  {"0", true, "0", "", "0,0"},
                  {"15", false, "15", "", "15,0"}});
        FeedCell(w, 1, frmPrzList::colPrz, QStringLiteral("Prezzo"),
                 {{"12,3,4", true, "12,3,4", noNumber, ""},
                  {"abc", false, "abc", noNumber, ""},
                  {"-1", false, "-1", unsigned_, ""},
                  {"12,3,4", false, "12,3,4", noNumber, ""},
                  {nines, false, nines, amountDigits, ""},
                  {"1.234,5", true, "1.234,5", "", "1234,50"},
                  {"2,5", false, "2,5", "", "2,50"}});
        modMessage::ScriptedResponder answers;
        answers.Queue(modMessage::No);
        Close(*list);
    }
    // A payment condition's instalments, a row added.
    {
        int shown = 0;
        // Counted once fed through, as the pick lists below.
        modModal::ScopedHandler<frmPayRate> rates([&](frmPayRate& f) {
            {
                modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& l) { PickCode(l, QStringLiteral("1")); });
                f.cmbCPag->showPopup();
            }
            f.cmdAdd->click();
            ASSERT_EQ(f.grdPay->Rows(), 1);
            const CellWindow w{&f, f.grdPay, f.txtEdit, [&f] { f.cmdOk->click(); }, [this] {
                                   return StoredRows("SELECT PAYNR, PDAYS, PPART FROM CPAYR WHERE PAYID = 1 ORDER BY PAYNR");
                               }};
            FeedCell(w, 1, frmPayRate::ColDays, QStringLiteral("Giorni"),
                     {{"abc", false, "abc", noNumber, ""},
                      {"1,2", false, "1,2", days, ""},
                      {"-5", false, "-5", days, ""},
                      {"12,3,4", false, "12,3,4", noNumber, ""},
                      {nines, false, nines, dayDigits, ""},
                      {"3000", false, "3000", dayDigits, ""},
                      {"12,3,4", true, "123", "", "123"},
                      {"3000", true, "300", "", "300"},
                      {"30", false, "30", "", "30"}});
            FeedCell(w, 1, frmPayRate::ColShare, QStringLiteral("% Imp."),
                     {{"abc", false, "abc", noNumber, ""},
                      {"1,,", true, "1,,", noNumber, ""},
                      {"1,2,3", false, "1,2,3", noNumber, ""},
                      {"-50", false, "-50", share, ""},
                      {nines, false, nines, share, ""},
                      {"1,25", false, "1,25", shareLength, ""},
                      {"1000", true, "100", "", "100"}});
            ++shown;
            f.cmdCancel->click();
        });
        app->RunFCode(QStringLiteral("dfSca"));
        EXPECT_EQ(shown, 1);
    }
    // The due dates of a document, their amounts.
    {
        frmRating f(*app);
        f.SetDocumentAmount(Currency(100));
        f.AllowRowChanges(true);
        f.AddDueDate({QDate(2026, 6, 30), QString(), Currency(100)});
        f.show();
        const CellWindow w{&f, f.grdPay, f.txtEdit, [&f] { f.cmdOk->click(); }, [&f] {
                               return f.isVisible() ? QString() : QStringLiteral("confirmed");
                           }};
        const QString longer = QStringLiteral("1,") + QString(38, u'0') + u'1';
        const QByteArray longerText = longer.toLatin1();
        FeedCell(w, 1, frmRating::ColAmount, QStringLiteral("Importo"),
                 {{"-1", false, "-1", unsigned_, ""},
                  {"12,3,4", false, "12,3,4", noNumber, ""},
                  {nines, false, nines, amountDigits, ""},
                  {longerText.constData(), false, longerText.constData(),
                   "Il valore '%1' non è valido per il campo '%2': indicare un numero di non più di 40 caratteri.", ""},
                  {"100", false, "100", "", "100,00"}});
    }
    // The rows a pick list of positions offers, from each of its callers: a
    // quantity is taken as it stands, the callers decide what it does.
    // Counted once fed through: a failure that the caller's error box took is none.
    int picks = 0;
    const auto pickCells = [&](cPosPickForm& p, const char* stored) {
        ASSERT_GE(p.grdSel->Rows(), 1);
        const CellWindow w{&p, p.grdSel, p.txtEdit, [&p] { p.cmdOk->click(); }, [this, stored] { return StoredRows(stored); }};
        FeedCell(w, 1, cPosPickForm::ColQty, QStringLiteral("Q.tà"),
                 {{"-1", false, "-1", unsigned_, ""},
                  {"12,3,4", false, "12,3,4", noNumber, ""},
                  {nines, false, nines, qtyDigits, ""},
                  {"-1", true, "1", "", "1"},
                  {"2,5", false, "2,5", "", "2,5"}});
        p.cmdCancel->click();
        ++picks;
    };
    // The pick list that a command of a document's window opens, the command's question answered yes.
    const auto pickFrom = [&](auto document, const char* command, const char* title, const char* stored,
                              const std::function<void()>& open) {
        using Doc = typename decltype(document)::type;
        modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& p) {
            EXPECT_EQ(p.windowTitle(), QString::fromUtf8(title));
            pickCells(p, stored);
        });
        modModal::ScopedHandler<Doc> window([&](Doc& w) {
            modMessage::ScriptedResponder answers;
            answers.Queue(modMessage::Yes);
            Command(w.ebcShow, QLatin1String(command));
            if (w.isVisible())
                w.cmdCancel->click();
        });
        open();
    };
    (void)EnterPurchaseOrder();
    const QString purchase = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODA1 WHERE DOCTP = 'ODA'")).toString();
    pickFrom(std::type_identity<frmOdaDoc>(), "EM", "Creazione DDT in ingresso",
             "SELECT COUNT(*), (SELECT COUNT(*) FROM DMOV2), (SELECT SUM(QTYDL) FROM DODA2) FROM DODA1", [&] {
                 bool edit = true;
                 app->Purch()->showDoc(purchase, QStringLiteral("A"), edit);
             });
    EXPECT_EQ(picks, 1);
    const qint32 sales = EnterSalesOrder(QStringLiteral("NOrd"), QStringLiteral("2"), QStringLiteral("50"));
    pickFrom(std::type_identity<frmOdvDoc>(), "DL", "Creazione consegna",
             "SELECT COUNT(*), (SELECT COUNT(*) FROM DDEL2), (SELECT SUM(QTYDL) FROM DODV2) FROM DDEL1", [&] {
                 bool edit = true;
                 app->SD()->showDoc(QString::number(sales), edit);
             });
    EXPECT_EQ(picks, 2);
    // The withdrawal of a production order with phases.
    {
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES "
                                 "('LAM', 1, '', 0, 100, 0), ('VIT', 1, '', 0, 200, 0)"));
        const qint32 order = EnterPhasedOrder();
        ASSERT_GT(order, 0);
        modModal::ScopedHandler<frmProdItem> base([](frmProdItem& d) { d.cmdOk->click(); });
        modModal::ScopedHandler<frmMovPos> pick(
            [&](frmMovPos& p) { pickCells(p, "SELECT COUNT(*), (SELECT SUM(FREQY) FROM STOCK) FROM DMOV1"); });
        modModal::ScopedHandler<frmOdpDocN> window([&](frmOdpDocN& w) {
            Command(w.ebcShow, QStringLiteral("PRPOS"));
            w.cmdCancel->click();
        });
        bool edit = true;
        app->PeS()->showDoc(QString::number(order), edit);
        EXPECT_EQ(picks, 3);
        app->Base()->SetParamFlag(QStringLiteral("NEWODP"), false);
    }
    // The code tables' number cells: the VAT rate, the work centres' hourly
    // cost and the operations' cost factor.
    const char* const vat = "Il valore '%1' non è valido per il campo '%2': indicare un numero compreso tra 0 e 100.";
    const char* const cost = "Il valore '%1' non è valido per il campo '%2': indicare un numero non inferiore a 0.";
    const char* const vatLength =
        "Il valore '%1' non è valido per il campo '%2': indicare un numero compreso tra 0 e 100, di non più di 5 caratteri.";
    const char* const costDigits = "Il valore '%1' non è valido per il campo '%2': indicare un numero non inferiore a 0, "
                                   "con non più di 14 cifre prima della virgola.";
    const char* const costLength = "Il valore '%1' non è valido per il campo '%2': indicare un numero non inferiore a 0, "
                                   "di non più di 60 caratteri.";
    const char* const factorDigits = "Il valore '%1' non è valido per il campo '%2': indicare un numero non inferiore a "
                                     "0, con non più di 5 cifre prima della virgola.";
    struct Table
    {
        const char* name;
        std::function<void()> open;
        const char* sql;
        const char* caption;
        std::vector<CellEntry> entries;
    };
    const QString costLonger = QStringLiteral("1,") + QString(58, u'0') + u'1';
    const QByteArray costLongerText = costLonger.toLatin1();
    DB().Exec(QStringLiteral("INSERT INTO MOPER (OPERID, STEXT, CSTH) VALUES ('OP2', 'Taglio', 1)"));
    DB().Exec(QStringLiteral("UPDATE MCLAV SET CSTH = 30"));
    const Table tables[] = {
        {"IVAVL", [this] { app->RunFCode(QStringLiteral("dfCIVA")); }, "SELECT IVAID, IVAVL FROM MCIVA", "Val.",
         {{"abc", false, "abc", noNumber, ""},
          {"12,3,4", false, "12,3,4", noNumber, ""},
          {"-1", false, "-1", vat, ""},
          {nines, false, nines, vat, ""},
          {"101", true, "101", vat, ""},
          {"1,0001", false, "1,0001", vatLength, ""},
          {"-1", true, "1", "", "1,00"},
          {"22,5", false, "22,5", "", "22,50"}}},
        {"CSTH", [this] { app->Base()->DefineCDL(true); }, "SELECT CDLID, CSTH FROM MCLAV", "costo orario",
         {{"-1", false, "-1", cost, ""},
          {"12,3,4", false, "12,3,4", noNumber, ""},
          {nines, false, nines, costDigits, ""},
          {costLongerText.constData(), false, costLongerText.constData(), costLength, ""},
          {"1.234,5", false, "1.234,5", "", "1.234,50"}}},
        {"CSTH", [this] { app->Base()->DefineOper(true); }, "SELECT OPERID, CSTH FROM MOPER", "Mol./Div. di costo",
         {{"-1", false, "-1", cost, ""},
          {"12,3,4", false, "12,3,4", noNumber, ""},
          {"123456", false, "123456", factorDigits, ""},
          {"1,5", false, "1,5", "", "1,50"}}},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.caption);
        int shown = 0;
        modModal::ScopedHandler<frmTableCustomize> editor([&](frmTableCustomize& f) {
            const CellWindow w{&f, f.grdTable, f.txtEdit, [&f] { f.cmdOk->click(); },
                               [this, &t] { return StoredRows(t.sql); }};
            const int col = f.grdTable->ColumnIndex(QLatin1String(t.name));
            ASSERT_GT(col, 0);
            ASSERT_GE(f.grdTable->Rows(), 1);
            FeedCell(w, 1, col, QString::fromUtf8(t.caption), t.entries);
            ++shown;
            f.cmdCancel->click();
        });
        t.open();
        EXPECT_EQ(shown, 1);
    }
}
