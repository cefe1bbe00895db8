// A code typed into the item-code box of a position window, with every area
// attached: the keys go where the window sends them (to the box holding the
// focus), and the item comes from the real item master.
#include "ProgramFixture.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmDelItem.h"
#include "windows/frmDiscount.h"
#include "windows/frmFatItem.h"
#include "windows/frmMovItem.h"
#include "windows/frmOdaItem.h"
#include "windows/frmOdpDocN.h"
#include "windows/frmOdpItem.h"
#include "windows/frmOdvItem.h"
#include "windows/frmSearchMat.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

using program_test::ProgramTest;

namespace {

class ItemCodeTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        CheckWindowsFit();
        for (const char* sql : {
                 "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('CF', 'N', 'Cartoni')",
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'Ordinaria', 'Aliquota ordinaria 22%')",
                 "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, UDMSD, UDMMM, IVASD, IVAMM) "
                 "VALUES ('ART001', 'Vite M6', 'NM', 'PRDF', 1, 'AQ', 'PZ', 'CF', 'CF', '22', '22')",
             })
            DB().Exec(QString::fromUtf8(sql));
    }
};

TORVIK_ON_BOTH_BACKENDS(ItemCodeTest);

// A window hosting the item-code box, and where it shows what it took.
struct Host
{
    const char* name;
    std::function<QDialog*()> make;
    const char* description; // a label or a text box
    const char* unit;        // a picker with the unit code in its Tag; "" for none
    const char* unitCode;    // the item's unit the window proposes
    const char* vat;         // a picker with the VAT code in its Tag; "" for none
};

const Host kHosts[] = {
    // The documents propose the item's sales or purchase unit, a movement its base unit.
    {"sales order", [] { return new frmOdvItem; }, "lblMatText", "cmbUM", "CF", "cmbGIVA"},
    {"delivery note", [] { return new frmDelItem; }, "lblMatText", "cmbUM", "CF", ""},
    {"sales invoice", [] {
         auto* d = new frmFatItem(App());
         d->FType = QStringLiteral("C");
         return d;
     }, "lblMatText", "cmbUM", "CF", "cmbGIVA"},
    {"purchase document", [] { return new frmOdaItem; }, "lblMatText", "cmbUM", "CF", "cmbGIVA"},
    {"stock movement", [] { return new frmMovItem; }, "lblMatDes", "cmbUM", "PZ", ""},
    {"production order", [] { return new frmOdpItem; }, "lblMatText", "cmbUM", "CF", ""},
    {"new production order", [] { return new frmOdpDocN; }, "lblMatText", "cmbUM", "CF", ""},
    {"discount", [] { return new frmDiscount; }, "txtPText", "", "", "cmbGIVA"},
};

QString Shown(const QDialog& d, const char* name)
{
    const QWidget* w = d.findChild<QWidget*>(QLatin1String(name));
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

QString Tag(const QDialog& d, const char* name)
{
    return modServices::ControlTag(d.findChild<QWidget*>(QLatin1String(name)));
}

// Opens the window, clicks into the item box and types the code there: the
// keys reach the widget holding the focus, as the window delivers them.
std::unique_ptr<QDialog> TypeCode(const Host& host, const QString& code)
{
    std::unique_ptr<QDialog> d(host.make());
    d->show();
    d->activateWindow();
    auto* box = d->findChild<cPickCombo*>(QStringLiteral("cmbMatID"));
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    box->setFocus();
    QTest::keyClicks(d->focusWidget(), code);
    return d;
}

TEST_P(ItemCodeTest, AKnownCodeTypedInAPositionWindowFillsTheItem)
{
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Tab", Qt::Key_Tab, Qt::NoModifier},
    };
    modModal::ScopedHandler<frmSearchMat> search([](frmSearchMat& s) { s.cmdCancel_Click(); });
    for (const Host& host : kHosts) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(host.name) + ", " + k.name);
            std::unique_ptr<QDialog> d = TypeCode(host, QStringLiteral("ART001"));
            auto* box = d->findChild<cPickCombo*>(QStringLiteral("cmbMatID"));
            ASSERT_EQ(d->focusWidget(), box);
            QTest::keyClick(d->focusWidget(), k.key, k.mods);
            EXPECT_EQ(box->currentText(), QStringLiteral("ART001"));
            EXPECT_EQ(Shown(*d, host.description), QStringLiteral("Vite M6"));
            EXPECT_EQ(box->toolTip(), QStringLiteral("Vite M6"));
            if (*host.unit) {
                EXPECT_EQ(Tag(*d, host.unit), QLatin1String(host.unitCode));
            }
            if (*host.vat) {
                EXPECT_EQ(Tag(*d, host.vat), QStringLiteral("22"));
            }
            // The rate beside the group's description shows whole: it showed
            // "2%" for "22%", squeezed by the description that took the row.
            if (auto* rate = d->findChild<QLineEdit*>(QStringLiteral("txtIvaPerc")); rate && !rate->text().isEmpty()) {
                QCoreApplication::processEvents();
                EXPECT_GE(window_fit::LineEditRoom(*rate), rate->fontMetrics().horizontalAdvance(rate->text()))
                    << rate->text().toStdString();
            }
            // Tab goes on from the box.
            if (k.key == Qt::Key_Tab) {
                EXPECT_NE(d->focusWidget(), box);
            }
        }
    }
    EXPECT_EQ(modModal::ShownCount("frmSearchMat"), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

// The codes compare in any case: a code typed in another case ("art001")
// found the item but stayed in the box, and so in the position, as typed.
TEST_P(ItemCodeTest, ACodeTypedInAnotherCaseTakesTheCodeAsStored)
{
    modModal::ScopedHandler<frmSearchMat> search([](frmSearchMat& s) { s.cmdCancel_Click(); });
    for (const Host& host : kHosts) {
        for (const char* typed : {"art001", "Art001"}) {
            SCOPED_TRACE(std::string(host.name) + ", " + typed);
            std::unique_ptr<QDialog> d = TypeCode(host, QString::fromLatin1(typed));
            auto* box = d->findChild<cPickCombo*>(QStringLiteral("cmbMatID"));
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            EXPECT_EQ(box->currentText(), QStringLiteral("ART001"));
            EXPECT_EQ(Shown(*d, host.description), QStringLiteral("Vite M6"));
        }
    }
    EXPECT_EQ(modModal::ShownCount("frmSearchMat"), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

TEST_P(ItemCodeTest, AnUnknownCodeOpensTheItemSearchAndTheChoiceFillsTheItem)
{
    QStringList titles;
    modModal::ScopedHandler<frmSearchMat> search([&titles](frmSearchMat& s) {
        titles << s.windowTitle();
        // The user looks the item up by its code and confirms the row.
        s.txtMatCode->setText(QStringLiteral("ART*"));
        s.RefreshList();
        ASSERT_EQ(s.lvList->topLevelItemCount(), 1);
        s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
        s.cmdOk_Click();
    });
    for (const Host& host : kHosts) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
            SCOPED_TRACE(std::string(host.name) + (key == Qt::Key_Tab ? ", Tab" : ", Enter"));
            titles.clear();
            std::unique_ptr<QDialog> d = TypeCode(host, QStringLiteral("NOSUCH"));
            QTest::keyClick(d->focusWidget(), key);
            EXPECT_EQ(titles, QStringList{QStringLiteral("Ricerca codici materiali")});
            EXPECT_EQ(d->findChild<cPickCombo*>(QStringLiteral("cmbMatID"))->currentText(), QStringLiteral("ART001"));
            EXPECT_EQ(Shown(*d, host.description), QStringLiteral("Vite M6"));
        }
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

} // namespace
