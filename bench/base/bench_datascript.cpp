// The data-script import, on SQLite and on a private MariaDB server: a script
// of 5,000 INSERT lines run through "impScp" as the administrator does
// (progress window included), against 5,000 plain clsDB::Exec calls of the
// same statements in the same run (goal: at most 1.2x).
// Run: build/bench/bench_datascript (a MariaDB server is started for the run).
#include "BenchApp.h"
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "clsDB.h"
#include "modBase.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "windows/frmLogOperation.h"
#include "windows/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

// The same number stands as text in the "Step 5000" that ScriptOnce expects, so the two must
// change together.
constexpr int Statements = 5000;

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    bench::AllRightsUser session{QStringLiteral("ADMIN")};
};

QStringList& Lines()
{
    static QStringList lines = [] {
        QStringList l;
        for (int i = 1; i <= Statements; ++i)
            l << QStringLiteral("INSERT INTO TSCR (ID, TXT, QTY) VALUES (%1, 'Riga numero %1', %2)").arg(i).arg(i % 97);
        return l;
    }();
    return lines;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString ScriptPath() { return QDir(Folder().path()).filePath(QStringLiteral("bench.tbs")); }

// The lambda runs just once per backend, after Fixture has made the schema and the application;
// TSCR is added here for the bench.
BenchDb& Get(Backend b)
{
    return bench::Fixture<BenchDb>(b, [](BenchDb& d) {
        d.db->DB().Exec(QStringLiteral("CREATE TABLE TSCR (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(40), QTY INTEGER)"));
        d.app->SetUsMa(nullptr, &d.session);
        modBase::Attach(*d.app);
    });
}

// Empties the table after counting, because both passes insert the same IDs and leftover rows
// would break the primary key. Each pass calls it inside its timed part.
int Rows(clsDB& db)
{
    const int n = db.GetFieldVal(QStringLiteral("TSCR"), QStringLiteral("COUNT(*)")).toInt();
    db.Exec(QStringLiteral("DELETE FROM TSCR"));
    return n;
}

bool PlainOnce(clsDB& db)
{
    for (const QString& sql : Lines())
        db.Exec(sql);
    return Rows(db) == Statements;
}

// Runs the import by its function code, with the file chosen by the asker set in main, then judges
// it by the log window's final lines and the row count.
bool ScriptOnce(BenchDb& d)
{
    d.app->RunFCode(QStringLiteral("impScp"));
    // Exactly one window is expected, which holds only because each pass deletes its own below.
    // The size test comes first so that logs[0] is not read from an empty list.
    const QList<frmLogOperation*> logs = d.app->MainWindow()->findChildren<frmLogOperation*>();
    const bool ok = logs.size() == 1 && logs[0]->LineText(2) == QStringLiteral("Avanzamento: 100,0% - Step 5000")
                    && logs[0]->LineText(4) == QStringLiteral("Operazione completata ");
    qDeleteAll(logs);
    return ok && Rows(d.db->DB()) == Statements;
}

void ScriptCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    // Capturing d by reference is enough, as both passes run before CompareAlternating returns.
    bench::CompareAlternating(
        state, "plain_exec_ms", "script_ms", [&d] { return PlainOnce(d.db->DB()); }, [&d] { return ScriptOnce(d); });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    modEnvironment::SetProgramFolder(Folder().path());
    {
        // The block closes the file, and so flushes it, before the import reads it.
        QFile f(ScriptPath());
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        // join puts line ends only between the statements, so the last one gets its own.
        f.write(Lines().join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }
    // Answers the open-file question with the script's path, so that no dialog waits for a user.
    modFileDialog::SetOpenAsker([](const QString&, const QString&, const QString&) { return ScriptPath(); });
    bench::RunOnBothBackends<BenchDb>(argc, argv, "ScriptCompare", 5, ScriptCompare);
    modFileDialog::SetOpenAsker({});
    return 0;
}
