// Reading a signed update script of many file sections, against a plain
// reading of the same bytes: the signature checked, the text split into
// lines and every key put in a hash. Both should grow with the file alone
// (each is fitted to O(N): a small RMS says it fits).
#include "modGlobal.h"
#include "modScript.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sodium.h>

namespace {
// The key pair of the run, sized as libsodium demands. Both are zero bytes until main fills them,
// so nothing may be signed or verified before that.
QByteArray g_pk(crypto_sign_PUBLICKEYBYTES, '\0'), g_sk(crypto_sign_SECRETKEYBYTES, '\0');

// Creates the folder and replaces the file's content. The path must contain a slash, since
// everything before the last one is taken as the folder.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// Returns the raw detached signature. Its length is fixed, so no length is asked back.
// BM_ReadScript encodes it in Base64 for the .sig file, while BM_PlainReading verifies the raw
// bytes.
QByteArray Sign(const QByteArray& bytes)
{
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()),
                         reinterpret_cast<const unsigned char*>(g_sk.constData()));
    return sig;
}

// The script of n sections; each file installed and named in the local script.
QByteArray Script(int n)
{
    // The hash of a one-byte content, in line with FileSize=1; all sections share it.
    const QByteArray sha = QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex();
    QByteArray script = "[Setup]\r\nAppShortName=Torvik\r\nLaunchIfKilled=<ap>/KelvraProject\r\n\r\n";
    QByteArray local = "[Files]\r\n";
    for (int i = 1; i <= n; ++i) {
        const QByteArray no = QByteArray::number(i);
        // The section number is padded to two digits but never cut: 7 becomes 07, 1000 stays 1000.
        script += "[File " + no.rightJustified(2, '0') + "]\r\nDescription=Dati " + no
            + "\r\nUpdateVersion=1.0.0.1\r\nInstallPath=<ap>/d/" + no + ".xml\r\nDownloadURL=http://127.0.0.1/f" + no
            + "\r\nFileSize=1\r\nSHA256=" + sha + "\r\n";
        local += "Dati " + no + "=1.0.0.0\r\n";
        // Files from an earlier, smaller run stay in place: after 500 sections, a run of 1,000
        // writes only 501 to 1000.
        if (!QFile::exists(modGlobal::AppFolder() + "/d/" + no + ".xml"))
            Write(modGlobal::AppFolder() + "/d/" + no + ".xml", "vecchio");
    }
    // Unlike the data files, the local script is rewritten on each call, because it must name
    // exactly n files.
    Write(modGlobal::AppFolder() + "/update.csk", local);
    return script;
}

void BM_ReadScript(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const QByteArray script = Script(n), sig = Sign(script).toBase64();
    const QString path = modGlobal::Run().WorkFolder + "/version.csu";
    for (auto _ : state) {
        // Putting the two files back is kept out of the measured time.
        state.PauseTiming();
        Write(path, script); // the reader removes the script and its signature
        Write(path + ".sig", sig);
        state.ResumeTiming();
        // The count shows that all n sections were taken in, so a reader that drops some cannot
        // look fast.
        if (modScript::ReadScript(path) != modScript::ReadOK || modGlobal::FileCount() != n)
            state.SkipWithError("the script was not read");
    }
    // N is the number of sections; the script's bytes grow nearly in step with it.
    state.SetComplexityN(n);
}

void BM_PlainReading(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const QByteArray script = Script(n), sig = Sign(script);
    for (auto _ : state) {
        const bool ok = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                                    reinterpret_cast<const unsigned char*>(script.constData()),
                                                    static_cast<unsigned long long>(script.size()),
                                                    reinterpret_cast<const unsigned char*>(g_pk.constData()))
            == 0;
        QHash<QString, QString> values;
        QString section;
        // Splitting at the line feed leaves the carriage return at the end of each line; trimmed()
        // takes it off the value.
        for (const QString& line : QString::fromUtf8(script).split(QLatin1Char('\n'))) {
            // "[File 01]" gives the section "File 01". Blank lines have no equals sign and are
            // skipped. The line feed between section and key cannot occur in either, so two
            // different pairs never share a hash key.
            if (line.startsWith(QLatin1Char('[')))
                section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
            else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
                values.insert(section + QLatin1Char('\n') + line.left(eq).toCaseFolded(), line.mid(eq + 1).trimmed());
        }
        // Keeps the compiler from dropping work whose results nobody reads.
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(values.size());
    }
    state.SetComplexityN(n);
}
} // namespace

// Each size doubles the one before, which gives the linear fit a range of eight to one.
BENCHMARK(BM_ReadScript)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReading)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A negative result means failure; 1 only says that the library was already initialised. This
    // has to precede the key generation.
    if (sodium_init() < 0)
        return 1;
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(g_pk.data()), reinterpret_cast<unsigned char*>(g_sk.data()));
    // Application and work folders both lie in here and are deleted when main returns, after the
    // benchmarks.
    QTemporaryDir dir;
    const QString appFolder = dir.filePath(QStringLiteral("app"));
    QDir().mkpath(appFolder);
    QDir().mkpath(dir.filePath(QStringLiteral("work")));
    modGlobal::SetAppFolder(appFolder);
    modGlobal::Run().WorkFolder = dir.filePath(QStringLiteral("work"));
    // The same path that Script writes the local script to.
    modGlobal::Run().ScriptSetup.ScriptPath = modGlobal::AppFolder() + QStringLiteral("/update.csk");
    modGlobal::Run().UserIsAdmin = true;
    // The reader gets the public key as a file, so this can only follow the key generation.
    Write(modGlobal::AppFolder() + QStringLiteral("/update.pub"), g_pk.toBase64() + "\n");
    modScript::InitPathTokens();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
