// Every function of the shipped menus, run on a new company by the
// administrator: each opens its window or dialog, and none answers that it is
// not available (that answer is for a hook no area fills).
#include "FunctionRunner.h"
#include "ProgramFixture.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <QFile>
#include <QHash>

using program_test::FunctionRun;
using program_test::MenuCodes;
using program_test::ProgramTest;
using program_test::RunFunction;

namespace {

const QString kNotAvailable = QStringLiteral("Funzione non disponibile in questa installazione.");

// Codes whose whole answer on a new company is one box: a job that reports
// its outcome, a choice with nothing to choose from, a setting to fill first.
struct Answered
{
    QString code;
    QString box;
    QString reason;
};
const QList<Answered> kAnsweredByABox = {
    {QStringLiteral("StStk"), QStringLiteral("Non esistono valori relativi a: 'Seleziona data calcolo magazzino'"),
     QStringLiteral("no daily stock snapshot to pick yet")},
    {QStringLiteral("SaveMag"), QStringLiteral("Calcolo eseguito correttamente"),
     QStringLiteral("the daily stock snapshot, a job that reports its outcome")},
    {QStringLiteral("RstUsr"),
     QStringLiteral("La password iniziale degli utenti ripristinati non è impostata: impostarla dalla gestione utenti."),
     QStringLiteral("the initial password is a setting of the user management")},
};
// The update program is started, not shown.
const QString kUpdate = QStringLiteral("Update");

} // namespace

TEST_P(ProgramTest, EveryMenuFunctionOpensAndNoneSaysNotAvailable)
{
    QHash<QString, QString> answered;
    for (const Answered& a : kAnsweredByABox) {
        EXPECT_FALSE(a.reason.trimmed().isEmpty()) << a.code.toStdString();
        answered.insert(a.code, a.box);
    }
    // The update program beside the executable (the fixture's starter records it).
    QFile updater(ProgramFile(QStringLiteral("Caskel")));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();

    const QStringList codes = MenuCodes();
    ASSERT_GT(codes.size(), 100);
    for (const QString& code : codes) {
        const FunctionRun run = RunFunction(*app, code);
        const std::string what = code.toStdString() + " opened [" + run.windows.join(u';').toStdString() +
                                 "], boxes [" + run.boxes.join(u';').toStdString() + "]";
        EXPECT_FALSE(run.boxes.contains(kNotAvailable)) << what;
        EXPECT_TRUE(run.forced.isEmpty()) << what << ", did not close: " << run.forced.join(u';').toStdString();
        if (code == kUpdate) {
            EXPECT_EQ(started, QStringList{updater.fileName()}) << what;
            EXPECT_TRUE(run.boxes.isEmpty()) << what;
        } else if (answered.contains(code)) {
            EXPECT_EQ(run.boxes, QStringList{answered.value(code)}) << what;
        } else {
            EXPECT_TRUE(run.Opened()) << what;
        }
    }
}

// The runner itself: a modal window, a sub-window of the main window and a
// top-level window are reported in order, shown to the visitor and closed.
TEST_P(ProgramTest, TheRunnerReportsAndClosesWhatACodeOpens)
{
    QPointer<QWidget> sub, list;
    app->RegisterFCode(QStringLiteral("ProvaApre"), [&] {
        QDialog ask(app->MainWindow(false));
        ask.setWindowTitle(QStringLiteral("Domanda"));
        (void)modModal::ShowModal(ask);
        sub = new QWidget;
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(QStringLiteral("Documento"));
        app->MainWindow()->mdiArea->addSubWindow(sub)->show();
        list = new QWidget;
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->setWindowTitle(QStringLiteral("Lista"));
        list->show();
        modMessage::Info(QStringLiteral("Fatto"));
    });
    QStringList visited;
    const FunctionRun run =
        RunFunction(*app, QStringLiteral("ProvaApre"), [&](QWidget& w) { visited << w.windowTitle(); });
    EXPECT_EQ(run.windows, (QStringList{"QDialog: Domanda", "QWidget: Documento", "QWidget: Lista"}));
    EXPECT_EQ(visited, (QStringList{"Domanda", "Documento", "Lista"}));
    EXPECT_EQ(run.boxes, QStringList{"Fatto"});
    EXPECT_TRUE(run.forced.isEmpty());
    EXPECT_FALSE(sub);
    EXPECT_FALSE(list);

    app->RegisterFCode(QStringLiteral("ProvaManca"), [] { cApplication::ShowNotAvailable(); });
    const FunctionRun refused = RunFunction(*app, QStringLiteral("ProvaManca"));
    EXPECT_FALSE(refused.Opened());
    EXPECT_EQ(refused.boxes, QStringList{kNotAvailable});
}

