/*
 * Runs ccDownload against a server in the same process and checks the result code, the file left
 * on disk, its hash and the reported progress. Fetch starts a download and turns the event loop,
 * which lets both the server and the downloader work, until the completion signal has been
 * recorded. The id decides where the data goes and how large it may be: "1" is the script file set
 * up here, "0" the update script and "9998" its signature. Code 0 is success, 1 a download that
 * delivered nothing, 2 one broken off or too large.
 */
#include "UpdaterFixture.h"
#include "ccDownload.h"

#include <QFile>

using namespace modGlobal;

namespace {
// The stall time is a static setting that outlives the test, so SetUp shortens it and TearDown
// sets it to 60000 again.
class DownloadTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        if (HasFatalFailure())
            return;
        // Well below the 15 seconds Fetch waits, so a stalled download ends by itself first.
        ccDownload::SetStallTimeout(1500);
        m_dl = std::make_unique<ccDownload>();
        QObject::connect(m_dl.get(), &ccDownload::DownloadComplete, [this](const QString& id, int result) {
            m_done.push_back({id, result});
        });
        QObject::connect(m_dl.get(), &ccDownload::DownloadProgress,
                         [this](const QString&, qint64 recvd, qint64 cur, qint64 max) {
                             m_progress.push_back({recvd, cur, max});
                         });
        // File 1 with a signed size of 100000 bytes.
        tScriptFile f;
        f.DownloadPath = Work() + "/1_dati.bin";
        // Also the most that file 1 may deliver: 100001 bytes are refused.
        f.SignedSize = 100000;
        modGlobal::Run().ScriptFiles = {f};
    }
    void TearDown() override
    {
        // Destroyed first, because its signals write into this fixture's vectors.
        m_dl.reset();
        ccDownload::SetStallTimeout(60000);
        UpdaterTest::TearDown();
    }
    // Downloads and waits for the one completion.
    int Fetch(const QString& url, const QString& id)
    {
        // m_progress is not cleared here and grows over several downloads; a test that needs a
        // fresh list empties it itself.
        m_done.clear();
        m_dl->Download(url, id);
        EXPECT_TRUE(SpinUntil([this] { return !m_done.empty(); }, 15000)) << url.toStdString();
        // The condition is never true, so this runs for the full 50 ms and its result means
        // nothing.
        SpinUntil([] { return false; }, 50); // a second completion would show here
        EXPECT_EQ(m_done.size(), 1u);
        return m_done.empty() ? -1 : m_done.front().second;
    }

    struct Progress { qint64 recvd, cur, max; };
    std::unique_ptr<ccDownload> m_dl;
    std::vector<std::pair<QString, int>> m_done;
    std::vector<Progress> m_progress;
};

// The repeating alphabet makes most lost or shifted pieces change the content, which equal bytes
// would hide.
QByteArray Body(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>('a' + i % 26);
    return b;
}
} // namespace

TEST_F(DownloadTest, ResultsFromTheTestServer)
{
    TestHttpServer server;
    const QByteArray body = Body(100000);
    server.Add("/len", TestHttpServer::Mode::WithLength, body);
    server.Add("/nolen", TestHttpServer::Mode::NoLength, body);
    server.Add("/empty", TestHttpServer::Mode::Empty);
    server.Add("/drop", TestHttpServer::Mode::Drop, body);
    server.Add("/stall", TestHttpServer::Mode::Stall, body);
    // One byte past the signed size and sent without a length, so the excess shows up only while
    // data arrives.
    server.Add("/big", TestHttpServer::Mode::NoLength, Body(100001));
    const QString target = Work() + "/1_dati.bin";
    const struct { const char* name; QString url; int result; bool file; } cases[] = {
        {"with a length", server.Url("/len"), 0, true},
        {"without a length", server.Url("/nolen"), 0, true},
        {"nothing at all", server.Url("/empty"), 1, false},
        {"404", server.Url("/manca"), 1, false},
        {"dropped part way", server.Url("/drop"), 2, false},
        {"stalled after the first byte", server.Url("/stall"), 2, false},
        {"past the cap", server.Url("/big"), 2, false},
        {"ftp", QStringLiteral("ftp://127.0.0.1/x"), 1, false},
        {"file", QStringLiteral("file:///etc/hostname"), 1, false},
    };
    for (const auto& c : cases) {
        // A file left by the previous case would otherwise satisfy the existence check.
        QFile::remove(target);
        EXPECT_EQ(Fetch(c.url, "1"), c.result) << c.name;
        EXPECT_EQ(QFile::exists(target), c.file) << c.name;
        if (c.file) {
            EXPECT_EQ(ReadFile(target), body) << c.name;
            EXPECT_EQ(m_dl->Sha256().toHex(), Sha(body).toLatin1()) << c.name;
            EXPECT_EQ(m_dl->Size(), body.size()) << c.name;
        }
        // No temporary file is left behind either.
        EXPECT_EQ(QDir(Work()).entryList(QDir::Files | QDir::Hidden).size(), c.file ? 1 : 0) << c.name;
    }
    EXPECT_LE(server.Connections(), 16);
}

TEST_F(DownloadTest, ARefusedPortAndTheScriptTargets)
{
    // Listening briefly and closing again yields a port number on which nobody answers.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(Fetch(QStringLiteral("http://127.0.0.1:%1/x").arg(port), "1"), 1);

    TestHttpServer server;
    server.Add("/qualsiasi/nome.txt", TestHttpServer::Mode::WithLength, "[Setup]\r\n");
    server.Add("/qualsiasi/nome.txt.sig", TestHttpServer::Mode::WithLength, QByteArray(2000, 'A'));
    // The target follows from the id, whatever name the URL carries.
    EXPECT_EQ(Fetch(server.Url("/qualsiasi/nome.txt"), "0"), 0);
    EXPECT_EQ(ReadFile(Work() + "/version.csu"), QByteArray("[Setup]\r\n"));
    EXPECT_EQ(Fetch(server.Url("/qualsiasi/nome.txt.sig"), "9998"), 2); // the signature's cap is 1 KiB
    EXPECT_FALSE(QFile::exists(Work() + "/version.csu.sig"));
    EXPECT_EQ(Fetch(server.Url("/qualsiasi/nome.txt"), "77"), 1); // no such file number
}

TEST_F(DownloadTest, Progress)
{
    TestHttpServer server;
    server.Add("/len", TestHttpServer::Mode::WithLength, Body(100000));
    server.Add("/small", TestHttpServer::Mode::WithLength, Body(1000));
    server.Add("/nolen", TestHttpServer::Mode::NoLength, Body(50000));
    // Comes first, while m_progress is still empty from SetUp.
    EXPECT_EQ(Fetch(server.Url("/nolen"), "1"), 0);
    EXPECT_TRUE(m_progress.empty()); // no total announced, no progress
    EXPECT_EQ(Fetch(server.Url("/len"), "1"), 0);
    ASSERT_FALSE(m_progress.empty());
    EXPECT_EQ(m_progress.back().cur, 100000);
    EXPECT_EQ(m_progress.back().max, 100000);
    // recvd is the amount since the previous signal and cur the running total, so the steps must
    // add up to the whole.
    qint64 sum = 0;
    for (const auto& p : m_progress)
        sum += p.recvd;
    EXPECT_EQ(sum, 100000);
    m_progress.clear();
    // If the count of the 100000 byte download were kept, the first step here could be as low as
    // 1000 - 100000 = -99000.
    EXPECT_EQ(Fetch(server.Url("/small"), "1"), 0);
    for (const auto& p : m_progress)
        EXPECT_GE(p.recvd, 0); // a smaller download after a larger one starts again from 0
    EXPECT_EQ(m_progress.back().cur, 1000);
}

TEST_F(DownloadTest, ShortNameOfSixteenCharactersIsRefused)
{
    // Exactly 15 characters, the longest name accepted. The exclamation mark below makes it 16,
    // which leaves the old name in place and shows one message box.
    m_dl->SetdAppShortName(QStringLiteral("Torvik Gestione"));
    EXPECT_EQ(m_dl->dAppShortName(), QStringLiteral("Torvik Gestione"));
    EXPECT_TRUE(m_boxes.empty());
    m_dl->SetdAppShortName(QStringLiteral("Torvik Gestione!"));
    EXPECT_EQ(m_dl->dAppShortName(), QStringLiteral("Torvik Gestione"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Invalid Value"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("The AppShortName value cannot exceed 15 characters.  "));
    EXPECT_EQ(m_boxes[0].icon, vbExclamation);
}
