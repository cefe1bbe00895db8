/*
 * Drives the address dialog frmAddress directly, through tests that run for each backend
 * parameter. Each test sets a role, works the dialog's public boxes and buttons, and then reads
 * its state, its OK flag and the messages that the fixture's boxes object recorded. A picker opens
 * a modal frmMatchList, so the handler that works that list has to be registered before showPopup
 * is called, and it lasts until its block ends.
 */
#include "PartnersFixture.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmAddress.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace partners_test;

namespace {

class Address : public PartnersTest
{
};
TORVIK_ON_BOTH_BACKENDS(Address);

void Press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Picks by code, not by row position. The loop does not stop at a match, so the last of several
// equal codes wins; with no match the current row stays and OK is pressed all the same.
void Choose(frmMatchList& frm, const QString& code)
{
    for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
        if (frm.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == code)
            frm.lvList->setCurrentItem(frm.lvList->topLevelItem(i));
    Press(frm.cmdOk);
}

TEST_P(Address, TheChecksOfAnAddressComeInOrderAndAContactNeedsASurname)
{
    frmAddress frm(*app);
    frm.SetRole(QStringLiteral("A"));
    EXPECT_EQ(frm.ShownFrame(), frm.fraAddress);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Visualizzazione di dettaglio"));
    const char* const role = "E' necessario indicare il ruolo partner.";
    const char* const name = "E' necessario digitare il nome ";
    const char* const full = "E' necessario digitare l'indirizzo completo ";
    // The steps run on one dialog and add up: what an earlier step filled stays, so each press
    // gets one check further. Street and city alone still give the message of the full address;
    // only the postal code 10100 lets the press through.
    const struct
    {
        std::function<void()> step;
        const char* message;
    } steps[] = {
        // A role typed without the picker does not count.
        {[&] { frm.cmbRole->setEditText(QStringLiteral("Destinazione merce")); }, role},
        {[&] {
             modModal::ScopedHandler<frmMatchList> h([](frmMatchList& m) { Choose(m, QStringLiteral("DM")); });
             frm.cmbRole->showPopup();
             EXPECT_EQ(modServices::ControlTag(frm.cmbRole), QStringLiteral("DM"));
             EXPECT_EQ(frm.cmbRole->currentText(), QStringLiteral("Destinazione merce"));
         },
         name},
        {[&] { frm.txtAName->setText(QStringLiteral("Magazzino")); }, full},
        {[&] {
             frm.txtAddr->setText(QStringLiteral("Via Po"));
             frm.txtCity->setText(QStringLiteral("Torino"));
         },
         full},
        {[&] { frm.cmbCap->setText(QStringLiteral("10100")); }, nullptr},
    };
    for (const auto& s : steps) {
        s.step();
        boxes.Clear();
        // Reset before each press, so that a true OK can only come from this press.
        frm.OK = false;
        Press(frm.cmdOk);
        if (s.message) {
            ASSERT_EQ(boxes.Messages().size(), 1) << s.message;
            EXPECT_EQ(boxes.Messages()[0].prompt, QString::fromUtf8(s.message));
            EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
            EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
            EXPECT_FALSE(frm.OK);
        } else {
            EXPECT_TRUE(boxes.Prompts().isEmpty());
            EXPECT_TRUE(frm.OK);
        }
    }

    frmAddress contact(*app);
    contact.SetRole(QStringLiteral("C"));
    EXPECT_EQ(contact.ShownFrame(), contact.fraContact);
    contact.txtName->setText(QStringLiteral("Mario"));
    boxes.Clear();
    Press(contact.cmdOk);
    EXPECT_EQ(boxes.Prompts(), (QStringList{"E' necessario digitare il cognome "}));
    EXPECT_FALSE(contact.OK);
    // The surname alone is enough: with the first name emptied again the press is accepted.
    contact.txtName->clear();
    contact.txtSurName->setText(QStringLiteral("Rossi"));
    contact.txtCWeb->setText(QStringLiteral("www.rossi.it"));
    Press(contact.cmdOk);
    EXPECT_TRUE(contact.OK);
    EXPECT_EQ(contact.txtCWeb->text(), QStringLiteral("www.rossi.it"));
    // The notes' panel and back.
    contact.ItemClick(QStringLiteral("VIEW2"));
    EXPECT_EQ(contact.ShownFrame(), contact.fraNote);
    contact.ItemClick(QStringLiteral("VIEW3"));
    EXPECT_EQ(contact.ShownFrame(), contact.fraContact);
    // A box takes no more than its column.
    contact.txtSurName->setText(QString(50, u'x'));
    // setText cuts at the box's maximum length, so 50 characters leave 40.
    EXPECT_EQ(contact.txtSurName->text().size(), 40);
}

TEST_P(Address, TheProvinceListSetsItalyAndARemovedTitleShowsDeleted)
{
    frmAddress frm(*app);
    frm.SetRole(QStringLiteral("A"));
    {
        modModal::ScopedHandler<frmMatchList> h([](frmMatchList& m) {
            QStringList codes;
            for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
                codes << m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString();
            // Sorted first, so the order of the rows in the list does not matter here.
            codes.sort();
            EXPECT_EQ(codes, (QStringList{"MI", "TO"}));
            Choose(m, QStringLiteral("TO"));
        });
        frm.cmbProv->showPopup();
    }
    EXPECT_EQ(frm.cmbProv->currentText(), QStringLiteral("TO"));
    EXPECT_EQ(modServices::ControlTag(frm.cmbLand), QStringLiteral("IT"));
    // The tag holds the code and the text what the user sees; picking a province sets only the
    // country's tag.
    EXPECT_TRUE(frm.cmbLand->currentText().isEmpty());

    // A cancelled country pick keeps Italy.
    {
        modModal::ScopedHandler<frmMatchList> h([](frmMatchList& m) { Press(m.cmdCancel); });
        frm.cmbLand->showPopup();
    }
    EXPECT_EQ(modServices::ControlTag(frm.cmbLand), QStringLiteral("IT"));

    {
        modModal::ScopedHandler<frmMatchList> h([](frmMatchList& m) { Choose(m, QStringLiteral("1")); });
        frm.cmbTitle->showPopup();
    }
    EXPECT_EQ(modServices::ControlTag(frm.cmbTitle), QStringLiteral("1"));
    EXPECT_EQ(frm.cmbTitle->currentText(), QStringLiteral("Sig."));
    // The value removed in the pick list.
    {
        modModal::ScopedHandler<frmMatchList> h([](frmMatchList& m) { Press(m.cmdDel); });
        frm.cmbTitle->showPopup();
    }
    // Deleting in the list empties the tag, so no code of the removed title is left behind the
    // marker text.
    EXPECT_TRUE(modServices::ControlTag(frm.cmbTitle).isEmpty());
    EXPECT_EQ(frm.cmbTitle->currentText(), QStringLiteral("#Eliminato#"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Address, InViewModeOnlyTheCloseButtonRemainsAndNothingCanBeChanged)
{
    frmAddress frm(*app);
    frm.SetRole(QStringLiteral("C"));
    frm.txtSurName->setText(QStringLiteral("Rossi"));
    frm.SetViewOnly();
    EXPECT_TRUE(frm.cmdOk->isHidden());
    // The dialog is not shown here, so isVisible would be false for every button. isHidden tells
    // the buttons that were hidden on purpose from the others.
    EXPECT_FALSE(frm.cmdCancel->isHidden());
    EXPECT_TRUE(modServices::IsLocked(*frm.txtSurName));
    EXPECT_TRUE(frm.txtEText->isReadOnly());
    bool opened = false;
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& m) {
        opened = true;
        Press(m.cmdCancel);
    });
    // The popup must not open the list at all. Had it opened, the handler would have set opened
    // and cancelled the list.
    frm.cmbCTitle->showPopup();
    EXPECT_FALSE(opened);
    // Set to true first, so the false below proves that the closing button resets it.
    frm.OK = true;
    Press(frm.cmdCancel);
    EXPECT_FALSE(frm.OK);
}

} // namespace
