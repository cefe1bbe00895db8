#pragma once

#include "DocsFixture.h"
#include "cApplication.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>

namespace docs_test {

// The dialogs without a database: an application object (their pictures),
// every box recorded and the clock fixed on Tuesday 05/03/2024 at 10:30.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modEnvironment::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        app.reset();
        modEnvironment::SetNow({});
    }

    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
};

// The dialogs on a company database with the shipped schema, on both
// backends, with the base and document services attached as the program
// attaches them, and the clock fixed as above.
class DialogDbTest : public DocsTest
{
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        if (HasFatalFailure())
            return;
        modEnvironment::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    }
};

} // namespace docs_test
