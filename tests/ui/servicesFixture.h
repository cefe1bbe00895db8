#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "controls/cGrid.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modDBMain.h"
#include "modModal.h"
#include "services/modServices.h"
#include "services/windows/frmTableCustomize.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace services_test {

// Code tables as the installation keeps them: an identity key, a two-part
// text key, parameters with a check box, units with a list cell.
inline const char* Tables = R"(
CREATE TABLE TCATG (CATGID {IDENTITY}, STEXT VARCHAR(20) {CI}, MTEXT VARCHAR(40) {CI});
CREATE TABLE TIVA (IVAID VARCHAR(3) {CI} NOT NULL, IVAVL VARCHAR(20) {CI} NOT NULL, STEXT VARCHAR(20) {CI},
  PRIMARY KEY (IVAID, IVAVL));
CREATE TABLE TPARAM (PARAM VARCHAR(50) {CI} NOT NULL PRIMARY KEY, FLAG SMALLINT NOT NULL DEFAULT 0,
  VALS VARCHAR(100) {CI}, CSTH DECIMAL(19,4));
CREATE TABLE TUTYPE (UTYID VARCHAR(5) {CI} NOT NULL PRIMARY KEY, MTEXT VARCHAR(40) {CI});
CREATE TABLE TUNIT (UDMID VARCHAR(5) {CI} NOT NULL PRIMARY KEY, MTEXT VARCHAR(40) {CI}, UTYID VARCHAR(5) {CI});
)";

// An application object on a fresh company database with the code tables
// above, and every message box recorded.
class ServicesTest : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(user.isValid());
        modEnvironment::SetUserDataFolder(user.path());
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->Setting().LoadFrom(user.filePath(QStringLiteral("PrjKelvra.xml")));
        app->SetDB(&DB());
        DB().ExecScript(DB().Dialect().ExpandSchema(QString::fromLatin1(Tables)));
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        app.reset();
        modEnvironment::SetUserDataFolder({});
        BothBackends::TearDown();
    }

    int Count(const QString& table) { return DB().GetFieldVal(table, QStringLiteral("COUNT(*)")).toInt(); }
    QVariant Value(const QString& table, const QString& field, const QString& where, const QVariantList& params)
    {
        return DB().GetFieldVal(table, field, where, QString(), params);
    }

    // The rows of a query as "a|b|c" texts.
    QStringList QueryRows(const QString& sql)
    {
        QStringList rows;
        RecordsetPtr rs = DB().GetRS(sql);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << modDBMain::NullToStr(rs->Value(i));
            rows << cells.join(u'|');
        }
        return rows;
    }

    QTemporaryDir user;
    std::unique_ptr<cApplication> app;
    modMessage::ScriptedResponder boxes;
};

// ---- Driving the code-table editor as a user does ---------------------------

inline QPoint CellCentre(const frmTableCustomize& frm, int row, int col)
{
    return frm.grdTable->visualRect(frm.grdTable->model()->index(row - 1, col - 1)).center();
}

// The events of a user's double click: press, release, double click, release.
inline void UserDoubleClick(QWidget* w, QPoint at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

inline void DoubleClick(frmTableCustomize& frm, int row, int col)
{
    UserDoubleClick(frm.grdTable->viewport(), CellCentre(frm, row, col));
}

// A press near the left edge of a cell, where a check box toggles.
inline void PressCheck(frmTableCustomize& frm, int row, int col)
{
    const QRect cell = frm.grdTable->visualRect(frm.grdTable->model()->index(row - 1, col - 1));
    QTest::mouseClick(frm.grdTable->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 3, cell.center().y()));
}

inline QLineEdit* ActiveEditor(frmTableCustomize& frm)
{
    if (frm.cmbEdit->isVisible())
        return frm.cmbEdit->lineEdit();
    return frm.txtEdit->isVisible() ? frm.txtEdit : nullptr;
}

// Types into the editor that is open, replacing its text, then presses Enter.
inline void TypeAndEnter(frmTableCustomize& frm, const QString& text)
{
    QLineEdit* e = ActiveEditor(frm);
    ASSERT_NE(e, nullptr) << "no cell editor open";
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Double-clicks a cell and types its new text.
inline void Edit(frmTableCustomize& frm, int row, int col, const QString& text)
{
    DoubleClick(frm, row, col);
    ASSERT_TRUE(frm.IsEditing()) << "cell " << row << "," << col << " refused the edit";
    TypeAndEnter(frm, text);
}

inline void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

inline void SelectRow(frmTableCustomize& frm, int row)
{
    QTest::mouseClick(frm.grdTable->viewport(), Qt::LeftButton, {}, CellCentre(frm, row, 1));
}

// Grid rows as "state|cell|cell" texts, hidden rows included.
inline QStringList GridRows(const frmTableCustomize& frm)
{
    QStringList rows;
    for (int r = 1; r <= frm.grdTable->Rows(); ++r) {
        QStringList cells{frm.RowState(r)};
        for (int c = 1; c < frm.ColState; ++c)
            cells << (frm.grdTable->CellIcon(r, c) >= 0 ? QString::number(frm.grdTable->CellIcon(r, c))
                                                        : frm.grdTable->CellText(r, c));
        rows << cells.join(u'|');
    }
    return rows;
}

// The definition of a code table the caller may edit.
inline MasterDef Editable(const QString& table, const QString& heading = QString())
{
    MasterDef def;
    def.sTable = table;
    def.sHeading = heading;
    def.bAllowAdd = def.bAllowDel = def.bAllowEdit = true;
    return def;
}

// The VAT codes: a required two-part key and a description.
inline cRsFields VatFields()
{
    cRsFields f;
    f.Add(QStringLiteral("IVAID"), {}, QStringLiteral("Cod."), true, 600, 3, true, true, true);
    f.Add(QStringLiteral("IVAVL"), {}, QStringLiteral("Val."), true, 600, 5, true, true, true, QStringLiteral("0"));
    f.Add(QStringLiteral("STEXT"), {}, QStringLiteral("Desc. Breve"), true, 1400, 20);
    f.AddOrder(QStringLiteral("IVAID"));
    f.AddOrder(QStringLiteral("IVAVL"));
    return f;
}

} // namespace services_test
