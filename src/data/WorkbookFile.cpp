/*
 * Chooses how to read a workbook from its first eight bytes and, for an OLE file, turns the output
 * of a child process into a WorkbookSheet. ReadFirstSheet passes zip archives to WorkbookReader
 * and OLE files to ReadXls, where RunReader collects the child's output and ReaderOutput checks it
 * and fills the sheet. The inner steps report failure by an empty optional or false; ReadXls and
 * ReadFirstSheet turn that into a thrown WorkbookRefusal. The reader's program and limits sit in
 * one process-wide setup without a lock, which SetXlsReader replaces.
 */
#include "WorkbookFile.h"

#include "TorvikLog.h"
#include "modEnvironment.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <optional>

#include <sys/resource.h>

using namespace WorkbookFile;

namespace {

const QByteArray ZipMagic("PK\x03\x04", 4);
// An archive without entries starts with its end record. It goes to the zip reader too, which
// refuses it for its missing parts.
const QByteArray ZipEmpty("PK\x05\x06", 4);
const QByteArray OleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// The message carries the file name without its folder. As this never returns, the callers need no
// return or break after it.
[[noreturn]] void Refuse(const QString& path, const QString& reason)
{
    throw WorkbookRefusal(QFileInfo(path).fileName(), reason);
}

// An encrypted .xlsx is an OLE file holding the package as one stream; its
// directory names it in UTF-16.
bool HoldsEncryptedPackage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const QString name = QStringLiteral("EncryptedPackage");
    // The name is searched for in the whole file, not by walking the directory: 16 characters give
    // a pattern of 32 bytes. The file cap checked in ReadFirstSheet bounds what is read here.
    const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    return bytes.contains(utf16);
}

XlsReaderSetup& Setup()
{
    static XlsReaderSetup setup;
    return setup;
}

// The setup's program wins, then the one beside the application, then the one in the program
// folder. The last is not checked for existence: if it is missing, RunReader fails to start it.
QString ReaderProgram()
{
    if (!Setup().program.isEmpty())
        return Setup().program;
    const QString name = QStringLiteral("TorvikXlsReader");
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFileInfo::exists(beside) ? beside : QDir(modEnvironment::ProgramFolder()).filePath(name);
}

// A cell value as FreeXL gives it, typed as the .xlsx reader types it.
std::optional<QVariant> Value(char type, const QByteArray& bytes)
{
    // Nothing returned means a malformed record, and Parse then rejects the whole output. Integers
    // become doubles, so "42" gives 42.0 and callers meet one numeric type.
    switch (type) {
    case 'I': {
        bool ok = false;
        const qlonglong v = bytes.toLongLong(&ok);
        return ok ? std::optional<QVariant>(double(v)) : std::nullopt;
    }
    case 'F': {
        bool ok = false;
        const double v = bytes.toDouble(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    case 'T': {
        // Stateless makes a sequence cut off at the end count as an error. The decoding happens on
        // conversion to QString, so hasError() must be asked after that line.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        return utf8.hasError() ? std::nullopt : std::optional<QVariant>(text);
    }
    case 'D': {
        const QString text = QString::fromLatin1(bytes);
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        // A day the calendar lacks, such as 1900-02-29, stays as text and does not refuse the
        // file.
        return d.isValid() ? QVariant(d) : QVariant(text);
    }
    case 'M': {
        const QString text = QString::fromLatin1(bytes);
        const QDateTime d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.isValid() ? QVariant(d) : QVariant(text);
    }
    case 'H': return QVariant(QString::fromLatin1(bytes));
    default: return std::nullopt;
    }
}

// Digits only (a leading minus where allowed), no more than fit.
std::optional<qint64> Number(QByteArrayView text, bool negative = false)
{
    QByteArrayView digits = text;
    if (negative && digits.startsWith('-'))
        digits = digits.sliced(1);
    // Twelve digits always fit a qint64, so the conversion below cannot overflow. A lone minus
    // leaves no digits and is refused, as are the plus signs and blanks that toLongLong would
    // accept.
    if (digits.isEmpty() || digits.size() > 12)
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    return QByteArray(text.data(), text.size()).toLongLong();
}

// What the reader program handed back, checked record by record: anything
// out of its form, its order or the window makes the whole output malformed.
class ReaderOutput
{
public:
    ReaderOutput(const QByteArray& bytes, const WorkbookLimits& limits) : m_bytes(bytes), m_limits(limits) {}

    // Kind 0 means no refusal; otherwise it is one of the letters Parse admits, which ReadXls
    // turns into a reason.
    struct Refusal
    {
        char kind = 0;
        qint64 code = 0;
    };

    // False when malformed or past a cap (then capPassed says which); else
    // the sheet, or the reader's refusal in refusal.kind.
    bool Parse(WorkbookSheet& sheet, Refusal& refusal, QString& capPassed)
    {
        QByteArray line;
        if (!Line(line) || line != "TorvikXls 1")
            return false;
        // Starting at -1 lets the first cell be row 0, column 0.
        qint64 cells = 0, lastRow = -1, lastCol = -1, held = 0, rows = 0;
        // Rows before a row and blanks before a cell cost memory as cells do.
        const auto hold = [&](qint64 more) {
            held += more;
            if (held <= m_limits.maxCells)
                return true;
            capPassed = WorkbookReader::TooManyCells(m_limits, sheet.name);
            return false;
        };
        bool named = false;
        while (Line(line)) {
            const QList<QByteArray> f = line.split(' ');
            // The name may be absent, but comes at most once and before the first cell.
            if (f.at(0) == "N" && f.size() == 2 && !named && cells == 0) {
                QByteArray name;
                if (!Bytes(f.at(1), name))
                    return false;
                sheet.name = QString::fromUtf8(name);
                named = true;
            } else if (f.at(0) == "C" && f.size() == 5 && f.at(3).size() == 1) {
                const auto row = Number(f.at(1)), col = Number(f.at(2));
                if (!row || !col || *row > m_limits.lastRow || *col > m_limits.lastColumn)
                    return false;
                // Cells must come row by row with rising columns: after (3,5), both (3,5) and
                // (3,4) are refused, while (3,6) and (4,0) pass. This rules out duplicates and
                // means that the resizing below only ever grows the sheet.
                if (*row < lastRow || (*row == lastRow && *col <= lastCol))
                    return false;
                QByteArray bytes;
                if (!Bytes(f.at(4), bytes))
                    return false;
                const std::optional<QVariant> value = Value(f.at(3).at(0), bytes);
                if (!value)
                    return false;
                // Counts rows that have cells, not their indexes: cells in rows 0 and 5000 make
                // two rows here, while the gap between them counts towards maxCells.
                if (*row != lastRow && ++rows > m_limits.maxRows) {
                    capPassed = WorkbookReader::TooManyRows(m_limits, sheet.name);
                    return false;
                }
                lastRow = *row;
                lastCol = *col;
                if (sheet.rows.size() <= size_t(*row)) {
                    // Counted before the memory is taken. On an empty sheet, a first cell at row
                    // 4, column 2 holds 5 rows and then 3 cells, 8 in all.
                    if (!hold(*row + 1 - qint64(sheet.rows.size())))
                        return false;
                    sheet.rows.resize(size_t(*row) + 1);
                }
                auto& inRow = sheet.rows[size_t(*row)];
                if (!hold(*col + 1 - qint64(inRow.size())))
                    return false;
                inRow.resize(size_t(*col) + 1);
                inRow[size_t(*col)].value = *value;
                ++cells;
            } else if (f.at(0) == "E" && f.size() == 3 && f.at(1).size() == 1 && !refusal.kind &&
                       QByteArray("PSOMBD").contains(f.at(1).at(0))) {
                const auto code = Number(f.at(2), true);
                if (!code)
                    return false;
                refusal = {f.at(1).at(0), *code};
            } else if (f.at(0) == "END" && f.size() == 2) {
                const auto count = Number(f.at(1));
                // The count must match and nothing may follow, so lost or surplus records show up
                // even when each one reads well.
                return count && *count == cells && m_at == m_bytes.size();
            } else {
                return false;
            }
        }
        return false;
    }

private:
    bool Line(QByteArray& line)
    {
        const qsizetype end = m_bytes.indexOf('\n', m_at);
        if (end < 0)
            return false;
        line = m_bytes.mid(m_at, end - m_at);
        m_at = end + 1;
        return true;
    }
    // A payload is taken by its length, so it may itself contain line breaks; m_at then stands at
    // the next record.
    bool Bytes(const QByteArray& lengthText, QByteArray& out)
    {
        const auto n = Number(lengthText);
        // One byte is kept for the closing line break: with 10 bytes left the length may be 9 at
        // most, so the index stays inside the buffer.
        if (!n || *n > m_bytes.size() - m_at - 1 || m_bytes.at(m_at + *n) != '\n')
            return false;
        out = m_bytes.mid(m_at, *n);
        m_at += *n + 1;
        return true;
    }

    // Not a copy: the caller's bytes must outlive this object.
    const QByteArray& m_bytes;
    WorkbookLimits m_limits;
    qsizetype m_at = 0;
};

// The reader's whole output, or nothing when it did not end normally within
// its limits; what went wrong goes to the detail log.
std::optional<QByteArray> RunReader(const QString& path, const WorkbookLimits& limits)
{
    const XlsReaderSetup setup = Setup();
    const QString name = QFileInfo(path).fileName();
    QProcess p;
    p.setProgram(ReaderProgram());
    // The reader gets the same window that Parse enforces. An absolute path cannot begin with a
    // dash and pass for an option.
    p.setArguments({QFileInfo(path).absoluteFilePath(), QString::number(limits.lastRow),
                    QString::number(limits.lastColumn)});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t memory = rlim_t(setup.memoryBytes);
    // Rounded up past the deadline, so never zero: 30000 ms gives 31 s, 500 ms gives 1 s. This
    // limits processor time, while the deadline below limits elapsed time.
    const rlim_t seconds = rlim_t(setup.timeoutMs / 1000 + 1);
    p.setChildProcessModifier([memory, seconds] {
        // Only async-signal-safe calls here: this runs in the child before exec.
        const rlimit as{memory, memory}, cpu{seconds, seconds}, none{0, 0};
        setrlimit(RLIMIT_AS, &as);
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_CORE, &none);
        // A file size of zero keeps the reader from writing to files; its output pipe is not
        // affected.
        setrlimit(RLIMIT_FSIZE, &none);
    });
    QDeadlineTimer deadline(setup.timeoutMs);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(int(qMax<qint64>(1, deadline.remainingTime())))) {
        TorvikLog::Detail(name, QStringLiteral("lettore .xls %1 non avviato: %2").arg(p.program(), p.errorString()));
        return std::nullopt;
    }
    QByteArray out;
    const qint64 cap = limits.maxPartBytes;
    // In short steps, so that the cap holds however fast the reader writes.
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired() && out.size() <= cap) {
        // At most 100 ms, less when the deadline is nearer, and never below 1 ms.
        const int step = int(qBound<qint64>(qint64(1), deadline.remainingTime(), qint64(100)));
        if (!p.waitForReadyRead(step) && p.state() != QProcess::NotRunning)
            p.waitForFinished(step); // output closed, the reader not yet gone
        out += p.readAllStandardOutput();
    }
    // Still running means that the deadline or the cap was passed; the size of the output tells
    // which for the log.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        TorvikLog::Detail(name, out.size() > cap ? QStringLiteral("lettore .xls fermato: uscita oltre %1 byte").arg(cap)
                                                  : QStringLiteral("lettore .xls fermato dopo %1 ms").arg(setup.timeoutMs));
        return std::nullopt;
    }
    // Takes what is still buffered after the end, so the cap is tested once more below.
    out += p.readAllStandardOutput();
    // A refusal has to arrive as an E record with exit code 0; with another code the output is
    // dropped unread.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || out.size() > cap) {
        TorvikLog::Detail(name, p.exitStatus() != QProcess::NormalExit
                                    ? QStringLiteral("lettore .xls terminato in modo anomalo: %1").arg(p.errorString())
                                    : QStringLiteral("lettore .xls uscito con il codice %1").arg(p.exitCode()));
        return std::nullopt;
    }
    return out;
}

WorkbookSheet ReadXls(const QString& path, const WorkbookLimits& limits)
{
    const std::optional<QByteArray> out = RunReader(path, limits);
    if (!out)
        Refuse(path, UnreadableReason);
    WorkbookSheet sheet;
    ReaderOutput::Refusal refusal;
    QString capPassed;
    if (!ReaderOutput(*out, limits).Parse(sheet, refusal, capPassed)) {
        // A passed cap has its own reason; without one the output was malformed.
        if (!capPassed.isEmpty())
            Refuse(path, capPassed);
        TorvikLog::Detail(QFileInfo(path).fileName(), QStringLiteral("lettore .xls: risposta non valida"));
        Refuse(path, UnreadableReason);
    }
    switch (refusal.kind) {
    case 0: break;
    case 'P': Refuse(path, QStringLiteral("è protetto da password"));
    case 'S': Refuse(path, QStringLiteral("non contiene fogli di lavoro"));
    case 'O': Refuse(path, QStringLiteral("non può essere aperto"));
    case 'M': Refuse(path, QStringLiteral("è troppo grande"));
    case 'B': Refuse(path, QStringLiteral("non è una cartella di lavoro"));
    // Of the letters Parse admits, just D gets here, and it alone shows its code.
    default: Refuse(path, QStringLiteral("è danneggiato (errore %1 del formato .xls)").arg(refusal.code));
    }
    while (!sheet.rows.empty() && sheet.rows.back().empty())
        sheet.rows.pop_back();
    return sheet;
}

} // namespace

namespace WorkbookFile {

XlsReaderSetup SetXlsReader(const XlsReaderSetup& setup)
{
    // Returns the old setup so that the caller can put it back; the new one holds from the next
    // run of the reader.
    return std::exchange(Setup(), setup);
}

WorkbookSheet ReadFirstSheet(const QString& path, const WorkbookLimits& limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Refuse(path, QStringLiteral("non può essere aperto"));
    // Checked before any content is read, here or in the readers that open the path again.
    if (f.size() > limits.maxFileBytes)
        Refuse(path, WorkbookReader::FileTooLarge(limits));
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith(ZipMagic) || head.startsWith(ZipEmpty))
        return WorkbookReader::ReadFirstWorksheet(path, limits);
    // Needs all eight bytes, so an empty or shorter file falls through to the last refusal.
    if (head == OleMagic) {
        if (HoldsEncryptedPackage(path))
            Refuse(path, QStringLiteral("è protetto da password"));
        return ReadXls(path, limits);
    }
    Refuse(path, QStringLiteral("non è una cartella di lavoro"));
}

} // namespace WorkbookFile
