/*
 * Tests the HTML page that sums up an update run. UpdateReportPage builds the bytes from the Run()
 * state, and WriteUpdateReport puts them in the file at ReportPath() and has it opened. The tests
 * fill Run() by hand, fix the clock and replace the opening of documents, so that the output can
 * be compared exactly. One test compares a whole page with a stored copy; the others pick out
 * single cells or fragments.
 */
#include "UpdaterFixture.h"

#include <QFile>
#include <QLocale>

using namespace modGlobal;

namespace {
class ReportTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        if (HasFatalFailure())
            return;
        // Records the path instead of starting a viewer. The function holds a pointer to this
        // fixture, so TearDown has to remove it before the object goes away.
        SetOpenDocument([this](const QString& p) {
            m_opened << p;
            return true;
        });
        // The page shows the time, so a moving clock would make an exact comparison impossible.
        SetNow(QDateTime(QDate(2026, 12, 3), QTime(14, 5)));
        tScriptSetup& s = modGlobal::Run().ScriptSetup;
        s.AppShortName = QStringLiteral("Torvik");
        s.AppLongName = QStringLiteral("Torvik gestionale");
        s.AdminRequired = false;
    }
    void TearDown() override
    {
        SetNow({});
        SetOpenDocument({});
        UpdaterTest::TearDown();
    }
    static tScriptFile Make(const char* description, const char* path, qint64 size, int status,
                            const char* installed = "0.0.0.0")
    {
        tScriptFile f;
        f.Description = QString::fromUtf8(description);
        f.InstallPath = QString::fromUtf8(path);
        f.FileName = f.InstallPath.mid(f.InstallPath.lastIndexOf('/') + 1);
        f.InstalledVersion = QString::fromLatin1(installed);
        f.UpdateVersion = QStringLiteral("1.2.0.0");
        f.FileSize = size;
        f.Status = status;
        return f;
    }
    // The value cell of a row, by its label.
    static QString Value(const QString& page, const QString& label)
    {
        const QStringList lines = page.split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].endsWith(label + QStringLiteral("</td>"))) {
                QString v = lines[i + 1].trimmed();
                v.remove(QStringLiteral("<td width=540 height=24>"));
                // Cuts off the closing "</td>", which is five characters long.
                v.chop(5);
                return v;
            }
        return QStringLiteral("<missing>");
    }
    QStringList m_opened;
};
} // namespace

TEST_F(ReportTest, ASmallRunLineByLine)
{
    modGlobal::Run().ScriptFiles = {Make("Programma principale", "/opt/Torvik/KelvraProject", 1234567, 8, "1.1.0.0"),
                         Make("Guida in linea", "/opt/Torvik/help/Index.HTML", 512, 11)};
    modGlobal::Run().ScriptFiles[0].MustUpdate = true;
    modGlobal::Run().ScriptFiles[1].MustExist = true;
    const QByteArray page = UpdateReportPage();
    QFile fixture(QStringLiteral(TORVIK_UPDATER_FIXTURES "/report_small.htm"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray expected = fixture.readAll();
    const QList<QByteArray> got = page.split('\n'), want = expected.split('\n');
    // Stops at the shorter of the two, so that a missing or added line is reported by the size
    // check below and not by reading past the end.
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(page.endsWith("</html>\r\n\r\n"));
}

TEST_F(ReportTest, CountersListsAndValues)
{
    // The three statuses fall into different counters: 11 counts both as a missing required file
    // and as an error, 9 as completed, and 3 only among the files checked.
    modGlobal::Run().ScriptFiles = {Make("Uno", "/opt/Torvik/UNO.xml", 512, 11), Make("Due", "/opt/Torvik/Due.XML", 10, 9),
                         Make("Tre", "/opt/Torvik/tre.xml", 10, 3)};
    const QString page = QString::fromUtf8(UpdateReportPage());
    // Names are listed in lower case, whatever the path holds: "UNO.xml" becomes "uno.xml".
    EXPECT_EQ(Value(page, "Files Checked:"),
              QStringLiteral("3&nbsp;&nbsp;-&nbsp;&nbsp;uno.xml, due.xml, tre.xml"));
    EXPECT_EQ(Value(page, "Required Files Missing:"), QStringLiteral("1&nbsp;&nbsp;-&nbsp;&nbsp;uno.xml"));
    EXPECT_EQ(Value(page, "File Update Errors:"), QStringLiteral("1&nbsp;&nbsp;-&nbsp;&nbsp;uno.xml"));
    EXPECT_EQ(Value(page, "Updates Completed:"), QStringLiteral("1&nbsp;&nbsp;-&nbsp;&nbsp;due.xml"));
    EXPECT_EQ(Value(page, "Updates Available:"), QStringLiteral("0"));
    EXPECT_EQ(Value(page, "Install Path:"), QStringLiteral("/opt/torvik/uno.xml"));
    EXPECT_EQ(Value(page, "File Size:"), QStringLiteral("0.512 Bytes"));
    EXPECT_EQ(Value(page, "Installed Version:"), QStringLiteral("Not Installed"));
    EXPECT_TRUE(page.contains("<td width=210 height=24>&nbsp;&nbsp;Status of Update:</td>\r\n"
                              "       <td width=540 height=24>Update Available - Pending</td>"));
    // 14:05 is shown on the twelve-hour clock, with the Italian short name of the month.
    EXPECT_EQ(Value(page, "Date Created:"), QStringLiteral("03 dic 26 - 2:05 PM"));

    // No failure: the counter alone.
    modGlobal::Run().ScriptFiles = {Make("Uno", "/opt/Torvik/uno.xml", 10, 8)};
    EXPECT_EQ(Value(QString::fromUtf8(UpdateReportPage()), "File Update Errors:"), QStringLiteral("0"));
}

TEST_F(ReportTest, TextsFromTheScriptAreEscapedAndWrittenAsUtf8)
{
    modGlobal::Run().ScriptSetup.AppLongName = QStringLiteral("Torvik <gestionale>");
    modGlobal::Run().ScriptFiles = {Make("Listini & <prezzi> è", "/opt/Torvik/a&b.xml", 10, 1)};
    const QByteArray page = UpdateReportPage();
    EXPECT_TRUE(page.contains("content=text/html;charset=UTF-8>"));
    // The letter è has to appear as the two bytes C3 A8 of UTF-8, and the three special characters
    // as entities.
    EXPECT_TRUE(page.contains("<b>Listini &amp; &lt;prezzi&gt; \xC3\xA8&nbsp;</b>"));
    EXPECT_TRUE(page.contains("<td width=540 height=24>Torvik &lt;gestionale&gt;</td>"));
    EXPECT_TRUE(page.contains("<td width=540 height=24>/opt/torvik/a&amp;b.xml</td>"));
    EXPECT_TRUE(page.contains("1&nbsp;&nbsp;-&nbsp;&nbsp;a&amp;b.xml</td>"));
    // The other checks would not notice a second, unescaped copy elsewhere on the page; this one
    // does.
    EXPECT_FALSE(page.contains("<prezzi>"));
}

TEST_F(ReportTest, ASecondPressReplacesTheFile)
{
    modGlobal::Run().ScriptFiles = {Make("Uno", "/opt/Torvik/uno.xml", 10, 1)};
    WriteUpdateReport();
    // The document is opened once per call, with the path of the report.
    ASSERT_EQ(m_opened, QStringList{ReportPath()});
    EXPECT_TRUE(ReadFile(ReportPath()).contains("Update Available</td>"));
    modGlobal::Run().ScriptFiles[0].Status = 8;
    SetNow(QDateTime(QDate(2026, 12, 3), QTime(9, 7)));
    WriteUpdateReport();
    EXPECT_EQ(m_opened.size(), 2);
    const QByteArray second = ReadFile(ReportPath());
    EXPECT_TRUE(second.contains("03 dic 26 - 9:07 AM"));
    EXPECT_TRUE(second.contains("Success - Update Complete"));
    // Text of the first report would remain here if the second were appended or the file not cut
    // to its new length.
    EXPECT_FALSE(second.contains("Update Available</td>"));
    // Building the page again gives the same bytes, because the clock and the state have not moved
    // since the write.
    EXPECT_EQ(second, UpdateReportPage());
}
