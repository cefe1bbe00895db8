#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cUserSession.h"
#include "modBase.h"
#include "modDBMain.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modMessage.h"
#include "modModal.h"
#include "modPartners.h"
#include "controls/cListViews.h"

#include <QAbstractItemDelegate>
#include <QListView>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace partners_test {

// A fixed answer to every question: logged in, not an administrator, every authorisation granted.
// Code behind CheckAuth is therefore reachable, code behind IsAdmin is not. Login and Logout
// change nothing, so IsLoggedIn stays true even after Logout.
class FakeSession : public cUserSession
{
public:
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("acquisti"); }
    bool IsAdmin() const override { return false; }
    bool CheckAuth(const QString&) const override { return true; }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

// Customers, suppliers (one a carrier, two rated), an agent, with addresses,
// contacts and bank rows, and the firm's own bank rows; every box recorded.
class PartnersTest : public testdb::BothBackends
{
protected:
    // The base goes first because Database() and DB() are needed from the next line on. An ASSERT
    // that fails here skips the rest of SetUp, but GoogleTest still calls TearDown, possibly with
    // app still null.
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        ASSERT_TRUE(user.isValid());
        modEnvironment::SetUserDataFolder(user.path());
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        // The settings path lies in the temporary folder, so a test does not touch the settings of
        // whoever runs it.
        app->Setting().LoadFrom(user.filePath(QStringLiteral("PrjKelvra.xml")));
        app->SetDB(&DB());
        // The application gets the plain address of session, a member that has to outlive it.
        app->SetUsMa(nullptr, &session);
        modBase::Attach(*app);
        modDocs::Attach(*app);
        modItems::Attach(*app);
        modPartners::Attach(*app);
        bp = app->BPartner();
        ASSERT_TRUE(bp);
        Seed();
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        // The application holds pointers to the database and the session, so it goes before the
        // base closes down. bp was obtained from it and is not to be used afterwards. On a null
        // app the reset does nothing.
        app.reset();
        modEnvironment::SetUserDataFolder({});
        BothBackends::TearDown();
    }

    // Partners are inserted before the MBPS2 and MBPS3 rows that carry their BPSID. Some rows are
    // edge cases on purpose of comparison: keys ALF and ALF2 share a beginning, contact row 11 has
    // its REGID padded with blanks against plain TO in BREGI, and bank row 22 has no bank codes.
    // Rows 21 and 22 use BPSID 0, which belongs to no partner. Tests may rely on these ids and
    // texts, so changing one can alter expected results elsewhere.
    void Seed()
    {
        for (const char* sql : {
                 "INSERT INTO BTITL (TITID, STEXT) VALUES (1, 'Sig.')",
                 "INSERT INTO BREGI (REGID, STEXT, MTEXT, LANID) VALUES ('MI', 'Milano', 'Milano', 'IT'), "
                 "('TO', 'Torino', 'Torino', 'IT'), ('NI', 'Nizza', 'Nizza', 'FR')",
                 "INSERT INTO BLAND (LANID, MTEXT) VALUES ('FR', 'Francia')",
                 "INSERT INTO MBNK1 (ABICD, ABITX) VALUES ('01005', 'Banca Uno'), ('03069', 'Banca Due')",
                 "INSERT INTO MBNK2 (ABICD, CABCD, CABTX) VALUES ('01005', '01600', 'Filiale Milano'), "
                 "('03069', '09400', 'Filiale Roma')",
                 "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, NAME2, FNKEY, TITID, ADDR1, CIVNR, ZIPCD, CITYN, REGID, "
                 "LANID, TELP1, IVACD, TYDID, PAYID, VALEN, BPDEF) VALUES "
                 "(1, 'C', 'Alfa Spa', NULL, 'ALF', 1, 'Via Roma', '1', '20100', 'Milano', 'MI', 'IT', '02 1', "
                 "'IT001', 3, 4, 0, 0), "
                 "(2, 'S', 'Beta Srl', 'Divisione Sud', 'BET', NULL, 'Via Napoli', NULL, NULL, 'Bari', NULL, 'IT', "
                 "NULL, 'IT002', NULL, NULL, 1, 0), "
                 "(3, 'S', 'Gamma Trasporti', NULL, 'GAM', NULL, NULL, NULL, NULL, 'Genova', NULL, 'IT', NULL, "
                 "NULL, NULL, NULL, 0, 1), "
                 "(4, 'A', 'Delta Agente', NULL, 'DEL', NULL, NULL, NULL, NULL, 'Roma', NULL, 'IT', NULL, NULL, "
                 "NULL, NULL, 0, 0), "
                 "(5, 'S', 'Epsilon Forniture', NULL, 'ALF2', NULL, NULL, NULL, NULL, 'Milano', NULL, 'IT', NULL, "
                 "NULL, NULL, NULL, 1, 0), "
                 "(6, 'C', 'Zeta Clienti', NULL, 'ZET', NULL, NULL, NULL, NULL, 'Torino', NULL, 'IT', NULL, NULL, "
                 "NULL, NULL, 0, 0)",
                 "INSERT INTO MBPS2 (PARID, BPSID, BPTYP, PARCD, FNAME, SNAME, TITID, ADDR1, CIVNR, ZIPCD, CITYB, "
                 "REGID, LANID, TELP1, TELFX) VALUES "
                 "(10, 1, 'CN', 'CN', NULL, 'Rossi', 1, NULL, NULL, NULL, NULL, NULL, NULL, '333', NULL), "
                 "(11, 1, 'AD', 'DM', 'Magazzino Alfa', NULL, NULL, 'Via Po', NULL, NULL, 'Torino', 'TO  ', 'IT', "
                 "NULL, '011 2'), "
                 "(12, 1, 'CN', 'CN', 'Mario', 'Bianchi', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                 "(13, 2, 'AD', 'DM', 'Deposito Beta', NULL, NULL, 'Via Bari', '7', '70100', 'Bari', NULL, 'FR', "
                 "NULL, NULL)",
                 "INSERT INTO MBPS3 (BNKID, BPSID, ABICD, CABCD, BCODE) VALUES (20, 1, '01005', '01600', NULL), "
                 "(21, 0, '03069', '09400', 'BANCA1'), (22, 0, NULL, NULL, 'CASSA'), (23, 2, '03069', '09400', NULL)",
             })
            DB().Exec(QString::fromUtf8(sql));
    }

    // Gives the first column of the first row, or an invalid QVariant when the query finds no row.
    QVariant Value(const QString& sql, const QVariantList& params = {})
    {
        RecordsetPtr rs = DB().GetRS(sql, params, 0);
        return rs->Eof() ? QVariant() : rs->Value(0);
    }

    // Declared before app, so that folder, session and responder are destroyed after it.
    QTemporaryDir user;
    FakeSession session;
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    cBPartner* bp = nullptr;
};

// A row's tile in the list control: its text with the search key as a second
// line, which the tile view's delegate lays out as a taller cell than the
// list view's single line.
inline void ExpectTileWithKey(cListViews& views, int row, const QString& name, const QString& key)
{
    const QModelIndex index = views.Tree()->model()->index(row, 0);
    QAbstractItemDelegate* delegate = views.Other()->itemDelegate();
    QStyleOptionViewItem option;
    // Takes the font and style from the view, since the measured height depends on them.
    option.initFrom(views.Other());
    views.SetView(cListViews::vwList);
    EXPECT_EQ(views.TileText(index), name + u'\n' + key);
    // Has to be measured while the list view is set: the same delegate answers differently after
    // the switch. The text already holds both lines here, so only the height tells the two views
    // apart. The control is left in tile view.
    const int oneLine = delegate->sizeHint(option, index).height();
    views.SetView(cListViews::vwTile);
    EXPECT_EQ(views.TileText(index), name + u'\n' + key);
    EXPECT_GT(delegate->sizeHint(option, index).height(), oneLine);
}

} // namespace partners_test
