#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A program folder of its own for a test: "res" holds the shipped templates
// and the test's fixtures; the folder is the program's while the object lives.
class ReportFolder
{
public:
    ReportFolder();
    ~ReportFolder();
    QString Res(const QString& name) const;
    void Write(const QString& name, const QByteArray& bytes) const;
    QString Pdf(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The pages of a PDF as a real reader gives them (pdftotext -layout), from 1.
QStringList PdfPages(const QString& path);
// The number of pages and the title (pdfinfo).
int PdfPageCount(const QString& path);
QString PdfTitle(const QString& path);
// The lines of a page text without blank lines, each trimmed and with runs of blanks made one.
QStringList Lines(const QString& page);
