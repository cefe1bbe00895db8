#pragma once

// What the tests of the printouts in pages read back: the document's blocks
// in order, the templates, and a PDF through a real reader.
#include "modMessage.h"
#include "modModal.h"

#include "layout/zPrinterDevice.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace pages_test {

// One block as "text@template" (a text block) or "[text]@left/sides" (a free
// block: its left edge and framed sides, 0 without frame, "!" when the page
// ends after it), with "+" when the next block stands beside it. The eight letterhead
// blocks read as one "<letterhead>".
inline QStringList Blocks(zcDocument& doc)
{
    QStringList out;
    zcolDocItems& items = doc.DocumentItems();
    for (int i = 1; i <= items.Count(); ++i) {
        if (const auto t = items.ItemAs<zcTextBlock>(i)) {
            if (t->Template() == u"lCompany") {
                out << QStringLiteral("<letterhead>");
                i += 7;
                continue;
            }
            out << t->Text() + u'@' + t->Template() + (t->VAlignNextItem() ? QStringLiteral("+") : QString());
        } else if (const auto f = items.ItemAs<zcFormatBlock>(i)) {
            out << u'[' + f->Text() + QStringLiteral("]@") + QString::number(qRound(f->IndentLeft())) + u'/'
                       + QString::number(f->ShowBorder() ? f->BorderStyle() : 0)
                       + (f->NewPage() == After_np ? QStringLiteral("!") : QString())
                       + (f->VAlignNextItem() ? QStringLiteral("+") : QString());
        }
    }
    return out;
}

inline QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF as pdftotext -layout gives them, each as its lines with blanks squeezed.
inline QList<QStringList> PdfPages(const QString& path)
{
    QList<QStringList> pages;
    int n = 0;
    for (const QString& line : Run(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            n = line.mid(6).trimmed().toInt();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int i = 1; i <= n; ++i) {
        QStringList lines;
        const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                              QString::number(i), QStringLiteral("-l"),
                                                              QString::number(i), path, QStringLiteral("-")});
        for (const QString& line : text.split(u'\n')) {
            const QString t = line.trimmed().replace(blanks, QStringLiteral(" "));
            if (!t.isEmpty())
                lines << t;
        }
        pages << lines;
    }
    return pages;
}

// The virtual PDF printer alone, at its defaults; and back to the system's list.
inline void PdfPrinterOnly()
{
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    zPrinterDevice::Current().ResetToDefault();
}
inline void SystemPrinters()
{
    zPrinterDevice::SetMetrics(nullptr);
    zPrinterDevice::SetInstalledPrinters(std::nullopt);
    zPrinterDevice::Current().ResetToDefault();
}

// The printout showed no box at all.
inline void ExpectNoBox(const modMessage::ScriptedResponder& boxes)
{
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// What reached the preview: the blocks, and the pages when printed to PDF.
struct Shown
{
    int previews = 0;
    QStringList blocks;
    QList<QStringList> pdf;
    qint32 orientation = 0;
};

// Runs print with the preview handled: the blocks are read, the document is
// printed to PDF in dir when given, and the preview closes.
inline Shown Preview(const std::function<void()>& print, const QTemporaryDir* dir = nullptr)
{
    Shown shown;
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        ++shown.previews;
        zcDocument& doc = *p.Document()->Document();
        shown.blocks = Blocks(doc);
        shown.orientation = p.Document()->Orientation();
        if (dir) {
            const QString pdf = dir->filePath(QStringLiteral("print%1.pdf").arg(shown.previews));
            zPrinterDevice::SetOutputFileName(pdf);
            p.Document()->PrintDoc();
            zPrinterDevice::SetOutputFileName(QString());
            shown.pdf = PdfPages(pdf);
        }
        p.cmdClose->click();
    });
    print();
    return shown;
}

// The index of the first block equal to b at or after from; -1 when none.
inline int Find(const QStringList& blocks, const QString& b, int from = 0)
{
    return static_cast<int>(blocks.indexOf(b, from));
}

} // namespace pages_test
