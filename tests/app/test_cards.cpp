// The partner card on two workstations of one company, each a program with
// every area attached: a card saved over a value another workstation stored
// since it opened is refused in Italian and comes back with its entries; a
// change of another field is kept beside the other's.
#include "ProgramFixture.h"
#include "DataError.h"
#include "cBPartner.h"
#include "windows/frmBParItem.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class PartnerCardProgram : public program_test::ProgramTest
{
protected:
    static void Type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QString Column(const char* column)
    {
        return Value(QStringLiteral("SELECT %1 FROM MBPS1 WHERE BPSID = 1").arg(QLatin1String(column))).toString();
    }
};

TEST_P(PartnerCardProgram, TwoWorkstationsSavingOneCustomersPhone)
{
    DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, LANID, TELP1) VALUES (1, 'C', 'Rossi Srl', 'IT', '02 0')"));
    const std::unique_ptr<cApplication> other = StartWorkstation();
    ASSERT_TRUE(other && other->DB() != app->DB());
    boxes.Clear();
    // Here: the card open, then the other workstation saves the phone
    // "02 1111111" from its own card, then this card's "02 2222222" and a
    // mail address are confirmed.
    QStringList steps;
    bool edit = true;
    {
        modModal::ScopedHandler<frmBParItem> card([&](frmBParItem& c) {
            steps << QStringLiteral("card");
            if (steps.size() == 1) {
                Type(c.Text3, QStringLiteral("02 2222222"));
                Type(c.Text1, QStringLiteral("rossi@esempio.it"));
                bool otherEdit = true;
                other->BPartner()->ShowBPItem(QStringLiteral("1"), otherEdit);
                EXPECT_EQ(Column("TELP1"), QStringLiteral("02 1111111"));
                steps << QStringLiteral("confirmed");
                c.cmdOk->click();
            } else if (steps.size() == 2) {
                // The other workstation's card.
                Type(c.Text3, QStringLiteral("02 1111111"));
                c.cmdOk->click();
            } else {
                EXPECT_EQ(c.Text3->text(), QStringLiteral("02 2222222"));
                EXPECT_EQ(c.Text1->text(), QStringLiteral("rossi@esempio.it"));
                c.cmdCancel->click();
            }
        });
        app->BPartner()->ShowBPItem(QStringLiteral("1"), edit);
    }
    EXPECT_EQ(steps, (QStringList{"card", "card", "confirmed", "card"}));
    EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()}) << Boxes();
    EXPECT_EQ(Column("TELP1"), QStringLiteral("02 1111111"));
    EXPECT_EQ(Column("EMAIL"), QString());

    // Opened again, the mail address alone: kept beside the other's phone.
    boxes.Clear();
    modModal::ScopedHandler<frmBParItem> again([&](frmBParItem& c) {
        EXPECT_EQ(c.Text3->text(), QStringLiteral("02 1111111"));
        Type(c.Text1, QStringLiteral("rossi@esempio.it"));
        c.cmdOk->click();
    });
    app->BPartner()->ShowBPItem(QStringLiteral("1"), edit);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_EQ(Column("TELP1"), QStringLiteral("02 1111111"));
    EXPECT_EQ(Column("EMAIL"), QStringLiteral("rossi@esempio.it"));
}

TORVIK_ON_BOTH_BACKENDS(PartnerCardProgram);

} // namespace
