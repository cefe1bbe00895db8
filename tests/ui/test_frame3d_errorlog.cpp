#include "frame3dFixture.h"

#include "ApiExtender.h"
#include "TorvikError.h"
#include "controls/cMemoryPropertyBag.h"

#include <QCoreApplication>

namespace {

// A window definition whose every read and write fails, with no description.
class FailingBag : public cPropertyBag
{
public:
    QVariant ReadProperty(const QString&, const QVariant&) const override
    {
        throw TorvikError(1234, QStringLiteral("bag"), QString());
    }
    void WriteProperty(const QString&, const QVariant&) override
    {
        throw TorvikError(4321, QStringLiteral("bag"), QStringLiteral("sola lettura"));
    }
};

} // namespace

class ErrorLogTest : public Frame3DTest
{
protected:
    void SetUp() override
    {
        Frame3DTest::SetUp();
        if (HasFatalFailure())
            return;
        m_name = QCoreApplication::applicationName();
        m_version = QCoreApplication::applicationVersion();
        m_user = qgetenv("USER");
        QCoreApplication::setApplicationName(QStringLiteral("KelvraProject"));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.3.41"));
        qputenv("USER", "mrossi");
        modEnvironment::SetNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationName(m_name);
        QCoreApplication::setApplicationVersion(m_version);
        qputenv("USER", m_user);
        modEnvironment::SetNow(QDateTime());
        Frame3DTest::TearDown();
    }
    static QString Line(const QString& fields)
    {
        return QStringLiteral("#2024-03-05 14:07:09#,") + fields + QStringLiteral(",\"KelvraProject v2.3.41\",\"mrossi\",\"")
            + ApiExtender::ComputerName() + QLatin1Char('"');
    }

    QString m_name, m_version;
    QByteArray m_user;
};

TEST_F(ErrorLogTest, DrawingErrorIsLoggedWithoutABox)
{
    frame->SetBorderType(Frame3D::bdrEtchedRound);
    EXPECT_THROW(frame->SetCornerRadius(1 << 30), TorvikError);
    EXPECT_FALSE(QFile::exists(LogPath())); // the setter's own failure goes to its caller
    frame->UserControl_Resize();
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(Joined(LogLines()), Joined({Line(QStringLiteral("\"6\",\"Overflow\",\"Frame3D\",\"UserControl_Resize\""))}));
    // The rest of the redraw went on: a square etched border (the diameter stayed 0).
    EXPECT_EQ(Bgr(Shot().pixelColor(0, 0)), Sh);
    EXPECT_TRUE(frame->mask().contains(QPoint(0, 0)));
}

TEST_F(ErrorLogTest, LaterErrorsAppendToTheFile)
{
    frame->SetCaption(QStringLiteral("Titolo"));
    frame->SetCaptionLocation(Frame3D::locOnBorder);
    frame->SetBorderType(Frame3D::bdrShadowLineRound);
    EXPECT_THROW(frame->SetCornerRadius(2147483647), TorvikError);
    frame->UserControl_Resize();
    // The diameter overflows in the redraw, the caption's margin when 3 is added to the
    // radius, and the caption cannot be moved that far.
    EXPECT_EQ(Joined(LogLines()),
              Joined({Line(QStringLiteral("\"6\",\"Overflow\",\"Frame3D\",\"UserControl_Resize\"")),
                      Line(QStringLiteral("\"6\",\"Overflow\",\"Frame3D\",\"DrawCaptionAlignment\"")),
                      Line(QStringLiteral("\"6\",\"Overflow\",\"Frame3D\",\"DrawCaptionStyle\""))}));
    frame->UserControl_Resize();
    EXPECT_EQ(LogLines().size(), 6);
}

TEST_F(ErrorLogTest, PropertyErrorShowsTheBoxThenLogs)
{
    Frame3D loaded(&host);
    loaded.UserControl_ReadProperties(FailingBag());
    // All 33 reads fail; each is reported and the rest still run.
    ASSERT_EQ(boxes.Messages().size(), 33);
    const modMessage::Message& m = boxes.Messages().first();
    // No description: no "Description: " line in the box, an empty field in the log.
    EXPECT_EQ(m.prompt, QStringLiteral("Error occured: 1234\r\nModule: Frame3D\r\nFunction: UserControl_ReadProperties"));
    EXPECT_EQ(m.title, QStringLiteral("KelvraProject - ERROR"));
    EXPECT_EQ(m.style, modMessage::OkOnly | modMessage::Critical);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], Line(QStringLiteral("\"1234\",\"\",\"Frame3D\",\"UserControl_ReadProperties\"")));

    boxes.Clear();
    loaded.UserControl_WriteProperties(*std::make_unique<FailingBag>());
    ASSERT_EQ(boxes.Messages().size(), 33);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Error occured: 4321\r\nDescription: sola lettura\r\n"
                                                         "Module: Frame3D\r\nFunction: UserControl_WriteProperties"));
}

TEST_F(ErrorLogTest, QuotesInsideTextsAreWrittenUnchanged)
{
    cMemoryPropertyBag bag;
    bag.WriteProperty(QStringLiteral("Font"), QStringLiteral("\"Arial\""));
    Frame3D loaded(&host);
    loaded.UserControl_ReadProperties(bag);
    EXPECT_EQ(Joined(LogLines()), Joined({Line(QStringLiteral(
                              "\"13\",\"Tipo non corrispondente\",\"Frame3D\",\"UserControl_ReadProperties\""))}));
}

TEST_F(ErrorLogTest, UnwritableProgramFolderSendsTheLogToTheUserFolder)
{
    QTemporaryDir userFolder;
    // A file where the folder should be: nothing can be created inside it.
    const QString blocked = m_programFolder.filePath(QStringLiteral("not-a-folder"));
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    modEnvironment::SetProgramFolder(blocked);
    modEnvironment::SetUserDataFolder(userFolder.path());
    Frame3D alone;
    alone.UserControl_InitProperties(); // no container: one error
    EXPECT_EQ(LogLinesAt(QDir(userFolder.path()).filePath(QStringLiteral("ErrorLog.txt"))).size(), 1);

    // Nowhere to write: the caller still carries on.
    modEnvironment::SetUserDataFolder(blocked);
    boxes.Clear();
    Frame3D again;
    again.UserControl_InitProperties();
    EXPECT_EQ(again.CornerRadius(), 7);
    EXPECT_EQ(boxes.Messages().size(), 1);
}
