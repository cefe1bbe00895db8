#include "UsersFixture.h"
#include "cRights.h"

namespace {

class Rights : public UsersTest
{
};

TORVIK_ON_BOTH_BACKENDS(Rights);

} // namespace

// The rights rule as the windows ask it, through a real login of each user.
TEST_P(Rights, CheckAuthFollowsTheConsolidatedRule)
{
    AddUser("ADMIN", "a");
    AddUser("NOROWS", "a");
    AddUser("PURCH", "a", {{"TPURM", false}});
    AddUser("COST", "a", {{"ICST5", false}});
    AddUser("DENY", "a", {{"IMAT1", true}, {"IMAT2", false}});
    AddUser("MODDENY", "a", {{"IMATM", true}, {"IMAT1", false}, {"TFIN1", false}});
    AddUser("sa", "a", {{"NPRIC0", false}});

    struct Case
    {
        const char* user;
        const char* code;
        bool expected;
    };
    const Case cases[] = {
        // The administrator: everything but the restrictions.
        {"ADMIN", "IMAT1", true},
        {"ADMIN", "NPRIC0", false},
        {"ADMIN", "TFIN1", false},
        {"sa", "NPRIC2", false}, // rows do not restrict the administrator
        {"sa", "TSAL3", true},
        // No rows at all: restricted, and nothing else.
        {"NOROWS", "NPRIC0", true},
        {"NOROWS", "NPRIC1", true},
        {"NOROWS", "TFIN1", true},
        {"NOROWS", "IMAT1", false},
        // A module right covers its family's codes, not another family's.
        {"PURCH", "TPUR1", true},
        {"PURCH", "tpur1", true},
        {"PURCH", "TPUR0", true},
        {"PURCH", "TSAL1", false},
        // Rows present: the restrictions are no longer held by default.
        {"PURCH", "NPRIC0", false},
        {"PURCH", "TFIN1", false},
        // A family code through any right of the family.
        {"COST", "ICST0", true},
        {"COST", "ICST5", true},
        {"COST", "IMAT0", false},
        // Denied rows hold nothing; the module row decides before the code's own.
        {"DENY", "IMAT1", false},
        {"DENY", "IMAT2", true},
        {"MODDENY", "IMAT1", false},
        {"MODDENY", "TFIN1", true},
        {"MODDENY", "IMAT0", true},
    };
    QString current;
    for (const Case& c : cases) {
        if (current != QLatin1String(c.user)) {
            mgr->Logout();
            ASSERT_TRUE(LoginAs(c.user, "a")) << c.user;
            current = c.user;
        }
        EXPECT_EQ(mgr->CheckAuth(c.code), c.expected) << c.user << " " << c.code;
    }

    // Nobody logged in: nothing is held, not even by the core's check.
    mgr->Logout();
    for (const char* code : {"IMAT1", "NPRIC0", "TFIN1", "ALL"}) {
        EXPECT_FALSE(mgr->CheckAuth(code)) << code;
        EXPECT_FALSE(app->CheckAuth(code)) << code;
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

TEST(RightsRule, AdministratorNamesAndRestrictionCodes)
{
    for (const char* name : {"ADMIN", "admin", "Sa", " SA "})
        EXPECT_TRUE(cRights::IsAdministratorName(name)) << name;
    for (const char* name : {"ADMINS", "mario", ""})
        EXPECT_FALSE(cRights::IsAdministratorName(name)) << name;
    cRights r;
    EXPECT_FALSE(r.Check("IMAT1"));
    r.Load(false, {{"IMAT1", false}});
    EXPECT_FALSE(r.Check("")); // an empty code is no right (the menus show such items themselves)
    EXPECT_TRUE(r.Check(" imat1 "));
}
