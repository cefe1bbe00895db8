// The shipped menu files against the program as it starts: every area attached
// by the program's own AttachAreas.
#include "AttachAreas.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cImageList.h"
#include "cMenuFile.h"
#include "cUserStore.h"
#include "modEnvironment.h"
#include "windows/frmMain.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Codes an area registers that no menu shows, each with the reason. A code
// reached some other way (from another window, by a key of its own) goes here;
// every other code goes into Mnu1List.txl or Mnu2List.txl.
struct LeftOut
{
    QString code;
    QString reason;
};
const QList<LeftOut> kLeftOutOfMenus = {
    {QStringLiteral("SdNew"), QStringLiteral("a window without a document")},
};

// Authorisation codes outside BAUTH, so that the rights editor cannot grant
// them: only the administrator, who holds every code, sees their entries.
const QSet<QString> kAdministratorOnly = {QStringLiteral("ADMIN1")};

// One entry of a shipped menu file, with what it is checked against.
struct Entry
{
    QString where; // file and path of keys, for the failure messages
    const cMenuNode* node;
    bool group;
    const cImageList* icons; // the list its picture number points into
};

class ShippedMenus : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_program = new QTemporaryDir;
        s_user = new QTemporaryDir;
        modEnvironment::SetProgramFolder(s_program->path());
        modEnvironment::SetUserDataFolder(s_user->path());
        s_app = new cApplication(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        AttachAreas(*s_app);

        s_top = cMenuFile::ReadTopMenu(Shipped("Mnu1List.txl"));
        s_left = cMenuFile::ReadLeftMenu(Shipped("Mnu2List.txl"));
        s_entries = new QList<Entry>;
        Collect(s_top, QStringLiteral("Mnu1List.txl:"), &s_app->imlBar16());
        Collect(s_left, QStringLiteral("Mnu2List.txl:"), &s_app->imlBar32());
    }
    static void TearDownTestSuite()
    {
        delete s_entries;
        delete s_app; // the main window goes with it
        modEnvironment::SetProgramFolder({});
        modEnvironment::SetUserDataFolder({});
        delete s_user;
        delete s_program;
    }

    static QString Shipped(const char* name) { return QStringLiteral(TORVIK_TEST_SHARE_DIR "/") + QLatin1String(name); }

    static void Collect(const QList<cMenuNode>& nodes, const QString& path, const cImageList* icons)
    {
        for (const cMenuNode& n : nodes) {
            const QString where = path + QLatin1Char('/') + n.key;
            s_entries->append({where, &n, n.IsGroup(), icons});
            Collect(n.children, where, icons);
        }
    }

    // The codes of the menus the main window builds in code ("File", "Help").
    static QSet<QString> CodeBuiltMenus()
    {
        QSet<QString> codes;
        for (const frmMain::CodeItem& i : s_app->MainWindow()->FileItems())
            codes << i.code;
        for (const frmMain::CodeItem& i : frmMain::HelpItems())
            codes << i.code;
        return codes;
    }

    static inline QTemporaryDir* s_program = nullptr;
    static inline QTemporaryDir* s_user = nullptr;
    static inline cApplication* s_app = nullptr;
    static inline QList<cMenuNode> s_top, s_left;
    static inline QList<Entry>* s_entries = nullptr;
};

} // namespace

TEST_F(ShippedMenus, EveryItemRunsAFunction)
{
    ASSERT_FALSE(s_top.isEmpty());
    ASSERT_FALSE(s_left.isEmpty());
    // The main window runs its own commands ("Loginout", "DbSetting", "Exit").
    const QSet<QString> own = CodeBuiltMenus();
    for (const Entry& e : *s_entries) {
        if (!e.group) {
            EXPECT_TRUE(s_app->HasFCode(e.node->key) || own.contains(e.node->key))
                << e.where.toStdString() << ": no area registers this function code";
        }
    }
}

TEST_F(ShippedMenus, EveryRegisteredCodeIsInAMenuOrLeftOutWithAReason)
{
    QSet<QString> inMenus = CodeBuiltMenus();
    for (const Entry& e : *s_entries)
        if (!e.group)
            inMenus << e.node->key;

    QSet<QString> leftOut;
    for (const LeftOut& l : kLeftOutOfMenus) {
        leftOut << l.code;
        EXPECT_FALSE(l.reason.trimmed().isEmpty()) << l.code.toStdString() << ": left out without a reason";
        EXPECT_TRUE(s_app->HasFCode(l.code)) << l.code.toStdString() << ": left out but no area registers it";
        EXPECT_FALSE(inMenus.contains(l.code)) << l.code.toStdString() << ": left out but in a menu";
    }

    const QStringList codes = s_app->FCodes();
    ASSERT_FALSE(codes.isEmpty());
    for (const QString& code : codes)
        EXPECT_TRUE(inMenus.contains(code) || leftOut.contains(code))
            << code.toStdString() << ": registered but in no menu and not on the list of codes left out";
}

TEST_F(ShippedMenus, EntriesHaveCaptionTooltipPictureAndAKnownAuthorisation)
{
    testdb::TestDatabase company(testdb::Backend::SQLite);
    ASSERT_TRUE(company.ApplyShippedSchema().ok);
    QSet<QString> auths;
    for (const cAuthCode& a : cUserStore(company.DB()).AuthCodes())
        auths << a.code;
    ASSERT_FALSE(auths.isEmpty());

    QSet<QString> seen;
    for (const Entry& e : *s_entries) {
        const std::string where = e.where.toStdString();
        const cMenuNode& n = *e.node;
        EXPECT_FALSE(n.caption.trimmed().isEmpty()) << where << ": no caption";
        EXPECT_TRUE(n.auth.isEmpty() || auths.contains(n.auth) || kAdministratorOnly.contains(n.auth))
            << where << ": authorisation code '" << n.auth.toStdString() << "' is not in BAUTH";
        if (e.group) {
            // Groups of the menu bar may carry a picture; the left bar's have none.
            if (n.icon >= 0) {
                EXPECT_LT(n.icon, e.icons->Count()) << where << ": picture not in " << e.icons->Name().toStdString();
            }
            continue;
        }
        EXPECT_FALSE(n.toolTip.trimmed().isEmpty()) << where << ": no tooltip";
        EXPECT_TRUE(n.icon >= 0 && n.icon < e.icons->Count())
            << where << ": picture " << n.icon << " not in " << e.icons->Name().toStdString();
        const QString file = e.where.section(QLatin1Char(':'), 0, 0);
        EXPECT_FALSE(seen.contains(file + n.key)) << where << ": the code is twice in the file";
        seen << file + n.key;
    }
}
