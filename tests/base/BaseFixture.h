/*
 * Gives the base-data tests a database with the schema applied, an application using it and short
 * helpers for running and counting. SetUp builds these in order of dependence, and TearDown drops
 * the application before the database it points to.
 */
#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cBase.h"
#include "modBase.h"
#include "modMessage.h"
#include "modModal.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// A company database with the shipped schema and an application object whose
// base-data area is attached to it; every box is recorded.
class BaseTest : public testdb::BothBackends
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
        app.reset();
        modModal::ClearHandlers();
        BothBackends::TearDown();
    }

    void Run(std::initializer_list<const char*> statements)
    {
        for (const char* sql : statements)
            DB().Exec(QString::fromUtf8(sql));
    }

    // Values for the placeholders in where are passed in params; an empty where counts the whole
    // table.
    int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    }

    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    // Not owned: it is obtained from app and must not be used after app.reset().
    cBase* base = nullptr;
};
