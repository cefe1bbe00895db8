#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cStat.h"
#include "cUserSession.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmStat.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace stats_test {

class Session : public cUserSession
{
public:
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("analista"); }
    bool IsAdmin() const override { return false; }
    bool CheckAuth(const QString&) const override { return true; }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

// A company database with the shipped schema, a small set of documents of
// every kind the statistics read, and the application with the statistics.
class StatsTest : public testdb::BothBackends
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The documents of testdb::FillStatisticsViews.
    void Seed();
    // The rows of a query, each "a|b|c": numbers without trailing zeros,
    // dates as yyyy-MM-dd, Null empty.
    QStringList Rows(const QString& sql);
    static std::vector<frmStat*> StatWindows();
    void CloseWindows();

    QTemporaryDir user;
    Session session;
    std::unique_ptr<cApplication> app;
    modMessage::ScriptedResponder boxes;
};

} // namespace stats_test
