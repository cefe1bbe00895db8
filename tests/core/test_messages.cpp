#include "QtItalian.h"
#include "TorvikError.h"
#include "modMessage.h"
#include "modModal.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modMessage;

TEST(ErrorReport, BoxTextTitleAndStyle)
{
    ScriptedResponder boxes;
    ReportError(QStringLiteral("Modulo di classe cApplication->RunFCode"),
                TorvikError(91, QStringLiteral("x"), QStringLiteral("Variabile oggetto non impostata")));
    ASSERT_EQ(boxes.Messages().size(), 1);
    const Message& m = boxes.Messages().first();
    EXPECT_EQ(m.prompt, QStringLiteral("Errore 91 (Variabile oggetto non impostata) nella procedura "
                                       "Modulo di classe cApplication->RunFCode"));
    EXPECT_EQ(m.title, QStringLiteral("TORVIK"));
    EXPECT_EQ(m.style, OkOnly); // OK only and no icon
}

TEST(ErrorReport, StandardExceptionReportedLikeOurs)
{
    ScriptedResponder boxes;
    try {
        throw std::runtime_error("boom");
    } catch (...) {
        ReportCurrentError(QStringLiteral("Form frmMain->x"));
    }
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Errore 5 (boom) nella procedura Form frmMain->x")});
}

TEST(UserMessages, TitleIconsAndQueuedAnswers)
{
    ScriptedResponder boxes;
    boxes.Queue(No);
    EXPECT_FALSE(Ask(QStringLiteral("Continuare?")));
    EXPECT_TRUE(Ask(QStringLiteral("Ancora?"))); // empty queue answers the first button
    Info(QStringLiteral("Fatto"));
    Warn(QStringLiteral("Attenzione"));
    ASSERT_EQ(boxes.Messages().size(), 4);
    EXPECT_EQ(boxes.Messages()[0].style, YesNo | Question);
    EXPECT_EQ(boxes.Messages()[2].style, Information);
    EXPECT_EQ(boxes.Messages()[3].style, Exclamation);
    for (const Message& m : boxes.Messages())
        EXPECT_EQ(m.title, QStringLiteral("Brantel Torvik."));
}

TEST(ModalSeam, HandlerRunsInPlaceOfTheEventLoop)
{
    QDialog dlg;
    modModal::SetHandler("QDialog", [](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        d.accept();
    });
    EXPECT_EQ(modModal::ShowModal(dlg), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(modModal::ShownCount("QDialog"), 1);
    modModal::ClearHandlers();
}

// Qt's own buttons speak Italian once its translations are loaded (the test
// main loads them as the program does); a folder without them changes nothing.
TEST(QtTexts, QuestionButtonsReadSiAndNo)
{
    auto texts = [](int style) {
        const std::unique_ptr<QMessageBox> box = BuildBox(Message{QStringLiteral("Continuare?"), style, UserTitle});
        QStringList out;
        for (QAbstractButton* b : box->buttons())
            out << b->text().remove(QLatin1Char('&'));
        out.sort();
        return out;
    };
    EXPECT_EQ(texts(YesNo | Question), (QStringList{QStringLiteral("No"), QStringLiteral("Sì")}));
    EXPECT_EQ(texts(YesNoCancel | Question), (QStringList{QStringLiteral("Annulla"), QStringLiteral("No"), QStringLiteral("Sì")}));

    QTemporaryDir empty;
    EXPECT_EQ(qtitalian::Install(*QCoreApplication::instance(), empty.path()), 0);
    EXPECT_EQ(texts(YesNo), (QStringList{QStringLiteral("No"), QStringLiteral("Sì")}));
}
