#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cMaterials.h"
#include "cUserSession.h"
#include "modBase.h"
#include "modDBMain.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modMessage.h"
#include "modModal.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QPushButton>

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>

namespace items_test {

// A logged-in user holding the rights the test gives.
class FakeSession : public cUserSession
{
public:
    QSet<QString> rights;
    bool all = true;

    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("magazzino"); }
    bool IsAdmin() const override { return false; }
    bool CheckAuth(const QString& code) const override { return all || rights.contains(code); }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

// A company database with the shipped schema and an application object with
// the base, document and item areas attached; every box is recorded.
class ItemsTest : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        ASSERT_TRUE(user.isValid());
        modEnvironment::SetUserDataFolder(user.path());
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->Setting().LoadFrom(user.filePath(QStringLiteral("PrjKelvra.xml")));
        app->SetDB(&DB());
        app->SetUsMa(nullptr, &session);
        modBase::Attach(*app);
        modDocs::Attach(*app);
        modItems::Attach(*app);
        mat = app->MatMan();
        ASSERT_TRUE(mat);
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        app.reset();
        modEnvironment::SetUserDataFolder({});
        BothBackends::TearDown();
    }

    void Run(std::initializer_list<const char*> statements)
    {
        for (const char* sql : statements)
            DB().Exec(QString::fromUtf8(sql));
    }
    int Count(const QString& table, const QString& where = {}, const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    }
    QVariant Value(const QString& table, const QString& field, const QString& where, const QVariantList& params)
    {
        return DB().GetFieldVal(table, field, where, QString(), params);
    }
    // An item with its type, state and supply type, category 1 and base unit "PZ".
    void AddItem(const QString& id, const QString& text, const QString& type = QStringLiteral("PRDF"),
                 const QString& state = QStringLiteral("NM"), const QString& tipap = QStringLiteral("PR"))
    {
        DB().Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                                 "VALUES (?, ?, ?, ?, 1, ?, 'PZ')"),
                  {id, text, state, type, tipap});
    }
    // The rows of a query as "a|b|c" texts.
    QStringList Rows(const QString& sql)
    {
        QStringList rows;
        for (RecordsetPtr rs = DB().GetRS(sql); !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << modDBMain::NullToStr(rs->Value(i));
            rows << cells.join(u'|');
        }
        return rows;
    }

    // The texts of the blocks the print library's preview shows while
    // print() runs, the preview then closed; empty when none opened.
    static QStringList PreviewTexts(const std::function<void()>& print)
    {
        QStringList printed;
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            zcDocument& doc = *p.Document()->Document();
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
                if (const auto t = doc.DocumentItems().ItemAs<zcTextBlock>(i))
                    printed << t->Text();
            p.cmdClose->click();
        });
        print();
        return printed;
    }

    // Two workstations, each on a connection of its own, running round r of
    // step(db, side, r) at the same moment; a failure fails the test.
    void RaceTwo(int rounds, const std::function<void(clsDB& db, int side, int round)>& step)
    {
        std::barrier start(2);
        std::atomic<int> failures{0};
        testdb::TestDatabase& database = Database();
        auto workstation = [&](int side) {
            try {
                const std::unique_ptr<clsDB> db = database.OpenAnother();
                for (int round = 0; round < rounds; ++round) {
                    start.arrive_and_wait();
                    step(*db, side, round);
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "side " << side << ": " << e.what();
                ++failures;
                start.arrive_and_drop();
            }
        };
        std::thread a(workstation, 0), b(workstation, 1);
        a.join();
        b.join();
        ASSERT_EQ(failures.load(), 0);
    }

    QTemporaryDir user;
    FakeSession session;
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    cMaterials* mat = nullptr;
};

} // namespace items_test
