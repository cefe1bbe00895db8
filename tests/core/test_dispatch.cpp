/*
 * Checks how the application turns a function code into an action. A code may reach a callable
 * registered under it, the separate dispatcher for codes starting with "Stat", or an action the
 * application brings itself, as "Help" and "Update" do. Unknown codes and exceptions end in a
 * message box, which the fixture's responder records.
 */
#include "CoreFixture.h"
#include "TorvikError.h"

using Dispatch = CoreFixture;

TEST_F(Dispatch, RegisteredCodesReachTheirCallable)
{
    QStringList calls;
    const QStringList codes = {"MatAdm", "NInv", "CustAdm", "dbAdmin", "xml", "MsgMng"};
    // Each callable keeps its own copy of the code, while the shared list is captured by reference
    // and has to outlive the runs.
    for (const QString& c : codes)
        app->RegisterFCode(c, [&calls, c] { calls << c; });
    for (const QString& c : codes)
        app->RunFCode(c);
    EXPECT_EQ(calls, codes);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(Dispatch, UnknownCodeIsReported)
{
    app->RunFCode(QStringLiteral("NoSuch"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Il codice funzione 'NoSuch' non esiste!"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
}

TEST_F(Dispatch, StatPrefixIsCaseSensitiveAndGoesByName)
{
    QStringList called;
    // The return value tells whether the dispatcher knew the code: false for "StatNone" leads to
    // the same box as a code missing from the table.
    app->SetStatDispatcher([&called](const QString& code) {
        called << code;
        return code != QLatin1String("StatNone");
    });
    app->RegisterFCode(QStringLiteral("stat1"), [&called] { called << QStringLiteral("table:stat1"); });
    app->RunFCode(QStringLiteral("Stat3"));
    app->RunFCode(QStringLiteral("stat1")); // not the prefix: the table
    app->RunFCode(QStringLiteral("StatNone"));
    EXPECT_EQ(called, (QStringList{"Stat3", "table:stat1", "StatNone"}));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il codice funzione 'StatNone' non esiste!")});
}

TEST_F(Dispatch, UnhandledFailureShownWithTheDispatcherPlace)
{
    // The exception does not leave RunFCode. The box names the dispatcher as the place, and the
    // error's own source, "clsDB", does not appear in it.
    app->RegisterFCode(QStringLiteral("Boom"), [] {
        throw TorvikError(3021, QStringLiteral("clsDB"), QStringLiteral("Nessun record corrente"));
    });
    app->RunFCode(QStringLiteral("Boom"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Errore 3021 (Nessun record corrente) nella procedura RunFCode of Modulo di classe cApplication"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
}

TEST_F(Dispatch, CoreCodes)
{
    // Help opens the help folder through the desktop; Update says it is
    // missing until the update program is installed beside the executable.
    WriteProgramFile("help/index.html", "<html></html>");
    app->RunFCode(QStringLiteral("Help"));
    EXPECT_EQ(opened, QStringList{ProgramFile("help/index.html")});

    app->RunFCode(QStringLiteral("Update"));
    EXPECT_EQ(boxes.Prompts(),
              QStringList{QStringLiteral("Il programma di aggiornamento non è installato nella cartella del programma.")});
    // An empty file will do, because the fixture's starter only records the path.
    WriteProgramFile("Caskel", "");
    app->RunFCode(QStringLiteral("Update"));
    EXPECT_EQ(started, QStringList{ProgramFile("Caskel")});
}
