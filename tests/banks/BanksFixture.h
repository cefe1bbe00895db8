#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cBase.h"
#include "modBase.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A company database with the shipped schema and an application object whose
// base-data area is attached to it; every box is recorded.
class BanksTest : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->SetDB(&DB());
        modBase::Attach(*app);
        base = app->Base();
        ASSERT_TRUE(base);
    }

    void TearDown() override
    {
        modFileDialog::SetOpenAsker({});
        modFileDialog::SetSaveAsker({});
        app.reset();
        modModal::ClearHandlers();
        BothBackends::TearDown();
    }

    int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    }
    QString Text(const QString& table, const QString& field, const QString& where, const QVariantList& params)
    {
        return DB().GetFieldVal(table, field, where, QString(), params).toString();
    }

    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    cBase* base = nullptr;
};

// An application object without a database, for the windows that need none.
class NoDbTest : public ::testing::Test
{
protected:
    void TearDown() override { modModal::ClearHandlers(); }
    modMessage::ScriptedResponder boxes;
    cApplication app{QStringLiteral("Torvik"), cApplication::DefaultDBName};
};
