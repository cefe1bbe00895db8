/*
 * Checks how modServices ties the controls of a window to the columns of a recordset, writes texts
 * into them and turns the window view-only. The fixture fills a two-row recordset without a
 * database and builds a window whose controls carry their column name as a dynamic property. The
 * binding tests hand both to SetFieldData, then move the row or type as a user would and compare
 * controls and recordset. Message boxes go to a scripted responder, so its list shows whether a
 * call reported something or stayed silent.
 */
#include "Recordset.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A card window: a text box, a combo box and a check box on the window, a
// frame "fraTerms" holding three more and a nested frame with one of its own.
class BindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the rest of SetUp and the test body, but TearDown still runs, so it
        // has to cope with an app that was never made.
        ASSERT_TRUE(user.isValid());
        modEnvironment::SetUserDataFolder(user.path());
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);

        frm.setObjectName(QStringLiteral("frmCard"));
        txtCode = Make<QLineEdit>(&frm, "txtCode", "CODE");
        // An empty field name leaves the property unset, which makes this the control without a
        // column.
        txtNote = Make<QLineEdit>(&frm, "txtNote", "");
        cmbKind = Make<QComboBox>(&frm, "cmbKind", "KIND");
        // Editable, so it can show a text without having any items. It also gives the box an inner
        // line edit, which must not be bound by itself.
        cmbKind->setEditable(true);
        chkFlag = Make<QCheckBox>(&frm, "chkFlag", "FLAG");
        lblName = Make<QLabel>(&frm, "lblName", "NAME");
        fraTerms = Make<QGroupBox>(&frm, "fraTerms", "");
        txtDays = Make<QLineEdit>(fraTerms, "txtDays", "");
        // Shares FLAG with chkFlag, so an edit made through one can be seen arriving in the other.
        chkEnd = Make<QCheckBox>(fraTerms, "chkEnd", "FLAG");
        cmbPay = Make<QComboBox>(fraTerms, "cmbPay", "KIND");
        optA = Make<QRadioButton>(fraTerms, "optA", "");
        // One level deeper than fraTerms, to tell its direct children from what is nested further
        // down.
        auto* inner = Make<QGroupBox>(fraTerms, "fraInner", "");
        txtInner = Make<QLineEdit>(inner, "txtInner", "NAME");

        rs = Recordset::Create();
        // The width of 10 matters: the twelve characters of "troppo lungo" are refused later
        // because of it.
        rs->Fields().Append(QStringLiteral("CODE"), adVarChar, 10);
        rs->Fields().Append(QStringLiteral("NAME"), adVarChar, 40);
        rs->Fields().Append(QStringLiteral("KIND"), adVarChar, 5);
        rs->Fields().Append(QStringLiteral("FLAG"), adInteger);
        rs->Open();
        for (const auto& [code, name, kind, flag] :
             {std::tuple{"A1", "Alfa", "PZ", 1}, std::tuple{"B2", "Beta", "KG", 0}}) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("CODE"), QString::fromLatin1(code));
            rs->SetValue(QStringLiteral("NAME"), QString::fromLatin1(name));
            rs->SetValue(QStringLiteral("KIND"), QString::fromLatin1(kind));
            rs->SetValue(QStringLiteral("FLAG"), flag);
            rs->Update();
        }
        // Adding rows leaves the last one current, while the tests expect to start on A1.
        rs->MoveFirst();
        frm.resize(500, 400);
        frm.show();
    }
    void TearDown() override
    {
        // Goes before the folder is reset, the reverse of the order in SetUp.
        app.reset();
        modEnvironment::SetUserDataFolder({});
    }

    template <class T>
    static T* Make(QWidget* parent, const char* name, const char* field)
    {
        // The Qt parent owns the widget, so the fixture's pointers stay plain and everything goes
        // with frm.
        auto* w = new T(parent);
        w->setObjectName(QLatin1String(name));
        if (*field)
            w->setProperty(modServices::DataFieldProperty, QLatin1String(field));
        return w;
    }
    // Compares identity: a control tied to some other recordset would count as not bound.
    bool Bound(const QWidget* w) const { return modServices::BoundSource(*w) == rs.get(); }

    QTemporaryDir user;
    std::unique_ptr<cApplication> app;
    modMessage::ScriptedResponder boxes;
    QWidget frm;
    QLineEdit *txtCode, *txtNote, *txtDays, *txtInner;
    QComboBox *cmbKind, *cmbPay;
    QCheckBox *chkFlag, *chkEnd;
    QLabel* lblName;
    QGroupBox* fraTerms;
    QRadioButton* optA;
    RecordsetPtr rs;
};

TEST_F(BindingTest, WithoutAContainerEveryDataControlWithAColumnIsBound)
{
    // With no container name the search goes through all levels, down to txtInner in the nested
    // frame.
    modServices::SetFieldData(frm, rs, QString(), QString());
    for (const QWidget* w : std::initializer_list<const QWidget*>{txtCode, cmbKind, chkFlag, chkEnd, cmbPay, txtInner})
        EXPECT_TRUE(Bound(w)) << w->objectName().toStdString();
    // Two boxes without a column, a label that stays unbound although it names one, and the inner
    // editor of a combo box.
    for (const QWidget* w : std::initializer_list<const QWidget*>{txtNote, txtDays, lblName, cmbKind->lineEdit()})
        EXPECT_FALSE(Bound(w)) << w->objectName().toStdString();

    // The controls follow the current row and write the user's edits into it.
    EXPECT_EQ(txtCode->text(), QStringLiteral("A1"));
    EXPECT_EQ(cmbKind->currentText(), QStringLiteral("PZ"));
    EXPECT_TRUE(chkFlag->isChecked());
    rs->MoveNext();
    EXPECT_EQ(txtCode->text(), QStringLiteral("B2"));
    EXPECT_EQ(txtInner->text(), QStringLiteral("Beta"));
    EXPECT_FALSE(chkEnd->isChecked());
    txtCode->setFocus();
    txtCode->selectAll();
    QTest::keyClicks(txtCode, QStringLiteral("B3"));
    // Return commits the typed text; the recordset is read only after that.
    QTest::keyClick(txtCode, Qt::Key_Return);
    // Row B2 starts with FLAG 0, so one click makes it 1.
    QTest::mouseClick(chkFlag, Qt::LeftButton);
    EXPECT_EQ(rs->Value(QStringLiteral("CODE")).toString(), QStringLiteral("B3"));
    EXPECT_EQ(rs->Value(QStringLiteral("FLAG")).toInt(), 1);
    EXPECT_TRUE(chkEnd->isChecked()); // the other control on the column follows
    // A value the column refuses is reported and the box shows the column again.
    txtCode->selectAll();
    QTest::keyClicks(txtCode, QStringLiteral("troppo lungo"));
    QTest::keyClick(txtCode, Qt::Key_Return);
    // Exactly one message also proves that the accepted edits before it reported nothing.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral("nella procedura Modulo modServices->SetFieldData")));
    EXPECT_EQ(txtCode->text(), QStringLiteral("B3"));
}

TEST_F(BindingTest, AContainerNameBindsWhatLiesDirectlyInsideIt)
{
    // The second name is only stored on each bound control as its data member; the third picks the
    // container.
    modServices::SetFieldData(frm, rs, QStringLiteral("rsTerms"), QStringLiteral("fraTerms"));
    // txtDays has no column and is bound all the same, unlike in the search without a container.
    for (const QWidget* w : std::initializer_list<const QWidget*>{txtDays, chkEnd, cmbPay}) {
        EXPECT_TRUE(Bound(w)) << w->objectName().toStdString();
        EXPECT_EQ(w->property(modServices::DataMemberProperty).toString(), QStringLiteral("rsTerms"));
    }
    // txtInner is left out for its depth, optA although it lies directly in the frame.
    for (const QWidget* w : std::initializer_list<const QWidget*>{txtCode, cmbKind, chkFlag, txtInner, optA})
        EXPECT_FALSE(Bound(w)) << w->objectName().toStdString();
    EXPECT_TRUE(chkEnd->isChecked());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(BindingTest, SetControlTextRespectsLocksAndNeverFails)
{
    // A locked box is skipped silently, so the text stays empty as it was.
    modServices::SetLocked(*txtCode, true);
    modServices::SetControlText(txtCode, QStringLiteral("nuovo"));
    EXPECT_EQ(txtCode->text(), QString());
    modServices::SetControlText(lblName, QStringLiteral("Didascalia"));
    EXPECT_EQ(lblName->text(), QStringLiteral("Didascalia"));
    modServices::SetControlText(txtNote, QStringLiteral("Nota"));
    EXPECT_EQ(txtNote->text(), QStringLiteral("Nota"));
    modServices::SetControlText(cmbKind, QStringLiteral("KG"));
    EXPECT_EQ(cmbKind->currentText(), QStringLiteral("KG"));
    // A list-only combo box takes only a text of its list.
    cmbPay->addItems({QStringLiteral("RB"), QStringLiteral("BB")});
    modServices::SetControlText(cmbPay, QStringLiteral("BB"));
    modServices::SetControlText(cmbPay, QStringLiteral("XX"));
    EXPECT_EQ(cmbPay->currentText(), QStringLiteral("BB"));
    auto* dtp = new QDateEdit(&frm);
    modServices::SetControlText(dtp, QStringLiteral("31/01/2024"));
    EXPECT_EQ(dtp->date(), QDate(2024, 1, 31));
    // An unreadable date leaves the earlier one in place instead of clearing it.
    modServices::SetControlText(dtp, QStringLiteral("non è una data"));
    EXPECT_EQ(dtp->date(), QDate(2024, 1, 31));
    QPushButton button(QStringLiteral("Ok"));
    modServices::SetControlText(&button, QStringLiteral("x"));
    EXPECT_EQ(button.text(), QStringLiteral("Ok"));
    modServices::SetControlText(nullptr, QStringLiteral("x"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(BindingTest, ShowMatchResultWritesEvenLockedBoxesInTheFiltersColour)
{
    modServices::SetLocked(*txtCode, true);
    MatchDef def;
    def.sText = QStringLiteral("Diverso da PZ");
    def.bNegated = true;
    // Unlike SetControlText, this writes past the lock. A negated filter shows in red.
    modServices::ShowMatchResult(txtCode, def);
    EXPECT_EQ(txtCode->text(), QStringLiteral("Diverso da PZ"));
    EXPECT_EQ(txtCode->palette().color(QPalette::Text), QColor(255, 0, 0));
    def.bNegated = false;
    def.sText = QStringLiteral("Pezzi");
    // The colour is set on each call, so a plain filter after a negated one turns the box black
    // again.
    modServices::ShowMatchResult(txtCode, def);
    modServices::ShowMatchResult(lblName, def);
    EXPECT_EQ(txtCode->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(lblName->text(), QStringLiteral("Pezzi"));
    // A null control is passed over, whereas one of an unsuitable type raises error 438.
    modServices::ShowMatchResult(nullptr, def);
    // A control without a text is the caller's error.
    QPushButton button;
    EXPECT_EQ(testdb::ErrorNumber([&] { modServices::ShowMatchResult(&button, def); }), 438);
}

TEST_F(BindingTest, AViewOnlyWindowKeepsItsCheckBoxesAndClosesWithChiudi)
{
    auto* cmdOk = Make<QPushButton>(&frm, "cmdOk", "");
    auto* cmdCancel = Make<QPushButton>(&frm, "cmdCancel", "");
    cmdCancel->setText(QStringLiteral("Annulla"));
    // Children added to a window already shown stay hidden until shown themselves. Without this
    // the check that cmdOk disappears would pass by itself.
    cmdOk->show();
    cmdCancel->show();
    modServices::SetFormViewOnly(frm); // a window without cmdAdd and cmdDel
    EXPECT_FALSE(cmdOk->isVisible());
    EXPECT_EQ(cmdCancel->text(), QStringLiteral("Chiudi"));
    EXPECT_FALSE(cmdCancel->icon().isNull());
    for (QWidget* w : std::initializer_list<QWidget*>{txtCode, txtNote, cmbKind, txtDays, cmbPay, txtInner})
        EXPECT_TRUE(modServices::IsLocked(*w)) << w->objectName().toStdString();
    // Radio buttons are disabled, while check boxes stay enabled and still react to a click.
    EXPECT_FALSE(optA->isEnabled());
    EXPECT_TRUE(chkFlag->isEnabled());
    // Nothing is bound in this test, so the box starts unchecked and the click checks it.
    QTest::mouseClick(chkFlag, Qt::LeftButton);
    EXPECT_TRUE(chkFlag->isChecked());
    // Typing into a locked combo box changes nothing.
    QTest::keyClicks(cmbKind->lineEdit(), QStringLiteral("zz"));
    EXPECT_EQ(cmbKind->currentText(), QString());
    EXPECT_TRUE(boxes.Messages().isEmpty());

    auto* cmdAdd = Make<QPushButton>(&frm, "cmdAdd", "");
    modServices::SetFormViewOnly(frm);
    EXPECT_FALSE(cmdAdd->isEnabled());
    // Deleting takes the button out of the window. cmdAdd and cmdDel may be absent, but a missing
    // cmdOk raises 438.
    delete cmdOk;
    EXPECT_EQ(testdb::ErrorNumber([&] { modServices::SetFormViewOnly(frm); }), 438);
}

TEST(ConditionJoins, AppendTheirWordOnlyAfterAText)
{
    // An empty text stays empty, so a caller can put the join before each condition, the first
    // included, without a leading AND.
    EXPECT_EQ(modServices::Add_AND_String(QString()), QString());
    EXPECT_EQ(modServices::Add_AND_String(QStringLiteral("A = 1")), QStringLiteral("A = 1 AND "));
    EXPECT_EQ(modServices::Add_OR_String(QString()), QString());
    EXPECT_EQ(modServices::Add_OR_String(QStringLiteral("A = 1")), QStringLiteral("A = 1 OR "));
}

} // namespace
