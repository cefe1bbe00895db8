/*
 * Seals a value into the settings, checks that the saved file does not contain its text, and opens
 * it again. It then checks who may use the key file, and that values which cannot be opened give
 * an empty string. The fixture puts the user data folder in a temporary directory, so keys and
 * settings do not carry over between tests.
 */
#include "cSecretStore.h"
#include "cSetting.h"
#include "modEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class Secrets : public ::testing::Test
{
protected:
    void SetUp() override { modEnvironment::SetUserDataFolder(dir.path()); }
    void TearDown() override { modEnvironment::SetUserDataFolder({}); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(Secrets, RoundTripWithoutTheClearTextOnDisk)
{
    cSetting s;
    s.LoadFrom(QDir(dir.path()).filePath("PrjKelvra.xml"));
    cSecretStore::Put(s, "DBPwd", "Connection", QStringLiteral("pà$$w0rd<&>"));
    ASSERT_TRUE(s.Save());

    QFile f(s.Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    // The search is for a plain ASCII part of the password, which neither the encoding nor XML
    // escaping would have changed.
    EXPECT_FALSE(file.contains("w0rd"));
    EXPECT_EQ(cSecretStore::Get(s, "DBPwd", "Connection"), QStringLiteral("pà$$w0rd<&>"));

    // The key file is the owner's alone.
    const auto perms = QFile::permissions(cSecretStore::KeyFilePath());
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner) && perms.testFlag(QFileDevice::WriteOwner));
    EXPECT_EQ(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                       | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    // Two seals of the same secret differ (fresh nonce each time).
    EXPECT_NE(cSecretStore::Seal("x"), cSecretStore::Seal("x"));
}

TEST_F(Secrets, ValuesThatCannotBeOpenedGiveNothing)
{
    const QString sealed = cSecretStore::Seal("segreto");
    QString tampered = sealed;
    // Puts "B" where an "A" stands and "A" anywhere else, so the text is sure to differ from the
    // sealed one.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    for (const QString& bad : {QStringLiteral("segreto"), QStringLiteral("sb1:"), QStringLiteral("sb1:!!!"), tampered})
        EXPECT_EQ(cSecretStore::Open(bad), QString()) << bad.toStdString();
    EXPECT_EQ(cSecretStore::Seal(""), QString());

    // Another user's key cannot open it.
    ASSERT_TRUE(QFile::remove(cSecretStore::KeyFilePath()));
    // The sealed text is the same as before; what has changed is that its key file is gone.
    EXPECT_EQ(cSecretStore::Open(sealed), QString());
}
