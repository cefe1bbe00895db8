/*
 * Gives report tests a program folder of their own and reads finished PDFs back as text. The
 * ReportFolder constructor redirects the program folder and its destructor restores it, so objects
 * must be destroyed in reverse order of creation. The PDF functions start pdfinfo and pdftotext as
 * child processes; the page count from the first drives the page loop over the second.
 */
#include "ReportTestSupport.h"

#include "modEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

ReportFolder::ReportFolder()
{
    m_previous = modEnvironment::ProgramFolder();
    QDir(m_dir.path()).mkpath(QStringLiteral("res"));
    // QFile::copy does not replace an existing file, so a template name found in both folders
    // keeps the version from the first.
    for (const char* folder : {TORVIK_SHARE_RES, TORVIK_REPORT_FIXTURES}) {
        const QDir from(QString::fromUtf8(folder));
        for (const QString& f : from.entryList({QStringLiteral("*.rep")}, QDir::Files))
            QFile::copy(from.filePath(f), Res(f));
    }
    modEnvironment::SetProgramFolder(m_dir.path());
}

ReportFolder::~ReportFolder() { modEnvironment::SetProgramFolder(m_previous); }

QString ReportFolder::Res(const QString& name) const { return m_dir.filePath(QStringLiteral("res/") + name); }

void ReportFolder::Write(const QString& name, const QByteArray& bytes) const
{
    QFile f(Res(name));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

namespace {

// A program that cannot start leaves the output empty; for pdfinfo this ends as a page count of 0
// and an empty page list.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QStringList PdfPages(const QString& path)
{
    QStringList pages;
    const int n = PdfPageCount(path);
    // Equal first and last page numbers give one page per run, and the final dash sends the text
    // to standard output.
    for (int i = 1; i <= n; ++i)
        pages << Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(i),
                                                   QStringLiteral("-l"), QString::number(i), path, QStringLiteral("-")});
    return pages;
}

static QString Info(const QString& path, const QString& key)
{
    // The colon belongs to the match: "Pages:   3" yields "3" for the key "Pages".
    for (const QString& line : Run(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

int PdfPageCount(const QString& path) { return Info(path, QStringLiteral("Pages")).toInt(); }

QString PdfTitle(const QString& path) { return Info(path, QStringLiteral("Title")); }

QStringList Lines(const QString& page)
{
    QStringList out;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& line : page.split(u'\n')) {
        // The form feed that pdftotext puts after a page counts as white space too, so it leaves
        // no line behind.
        const QString t = line.trimmed().replace(blanks, QStringLiteral(" "));
        if (!t.isEmpty())
            out << t;
    }
    return out;
}
