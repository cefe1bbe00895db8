// The job's document as one HTML page with a folder of pictures beside it.
#include "PagolyError.h"
#include "export/zCodePage.h"
#include "layout/zMarkup.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <charconv>

namespace {

// Line ends are written out in full because the page is saved without text mode, so the file layer
// translates nothing.
const QString CRLF = QStringLiteral("\r\n");

// Only builds the error with the path that failed; the call site throws it.
PagolyError FileFailure(const QString& what)
{
    return PagolyError::FileError(QStringLiteral("Pagoly"), what);
}

// Both values go through RoundHalfEven before the division, and the cast then cuts the quotient
// towards zero: 1000 twips at 15 twips per pixel give 66, not 67. A rate that rounds to 0 gives 0
// pixels instead of a division by zero.
int Pixels(float twips, bool vertical)
{
    const float perPixel = vertical ? zPrinterDevice::ScreenTwipsPerPixelY() : zPrinterDevice::ScreenTwipsPerPixelX();
    const double a = modDeclare::RoundHalfEven(twips);
    const double b = modDeclare::RoundHalfEven(perPixel);
    return b == 0 ? 0 : static_cast<int>(a / b);
}

// Without a format argument to_chars writes the shortest text that reads back as the same float,
// with a point whatever the locale, as CSS needs: 8.25 stays 8.25 and 10 has no decimals. The 32
// characters hold every float, so the error code is not looked at.
QString ShortNumber(float v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

QString Escaped(QString s)
{
    // The ampersand has to be replaced first. Done later, it would hit the entities made by the
    // other lines and turn a "<" into "&amp;lt;". Both kinds of quote are covered because results
    // also go into quoted attributes.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return s;
}

// A text for the page: bold, italic and underline stay the tags they are,
// every other tag of the library is dropped, and what remains is escaped, so
// no text from the data can put markup or script into the page.
QString PageText(const QString& text)
{
    QString out;
    // The position i counts from 1, the way it is handed to zMarkup::Read, so the character itself
    // sits at i - 1.
    for (int i = 1; i <= text.size(); ++i) {
        const QChar c = text[i - 1];
        if (c == QLatin1Char('<')) {
            const zMarkup::Tag tag = zMarkup::Read(text, i);
            if (tag.Kind != zMarkup::TagKind::None) {
                using K = zMarkup::TagKind;
                switch (tag.Kind) {
                case K::Bold: out += QStringLiteral("<B>"); break;
                case K::BoldOff: out += QStringLiteral("</B>"); break;
                case K::Italic: out += QStringLiteral("<I>"); break;
                case K::ItalicOff: out += QStringLiteral("</I>"); break;
                case K::Underline: out += QStringLiteral("<U>"); break;
                case K::UnderlineOff: out += QStringLiteral("</U>"); break;
                default: break;
                }
                // End is used as the position of the tag's last character: the loop's own
                // increment then steps to the first character behind the tag.
                i = tag.End;
                continue;
            }
        }
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c; break;
        }
    }
    // All line ends are first brought to a single "\n", so that two in a row can be found as a
    // paragraph break. "a\r\n\r\nb" becomes "a</P><P>b", and a lone line end becomes <BR>. A third
    // line end in a row is left over and gives a <BR> after the new <P>.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1String("\n\n"), QLatin1String("</P><P>"));
    out.replace(QLatin1Char('\n'), QLatin1String("<BR>"));
    // The line breaks of the page source go in last; added before the replacements above, their
    // "\n" would itself become a <BR>. No "</P>" or "<BR>" here can stem from the text, whose
    // angle brackets were dropped or escaped in the loop.
    out.replace(QLatin1String("</P>"), QLatin1String("</P>") + CRLF);
    out.replace(QLatin1String("<BR>"), QLatin1String("<BR>") + CRLF);
    return out;
}

// Builds the CSS shared by the template rules in the page head and the style attribute of a single
// format block. The result is already escaped, so callers insert it as it is. Left and right
// indents are not part of it; see Margins.
QString Declarations(const zcFormatBlock& b)
{
    QString d = QStringLiteral("font-family: ") + b.FontName() + QStringLiteral("; font-size: ") +
                ShortNumber(b.FontSize()) + QStringLiteral("pt; ");
    if (b.FontItalic())
        d += QStringLiteral("font-style: italic; ");
    if (b.FontBold())
        d += QStringLiteral("font-weight: bold; ");
    if (b.FontUnderline())
        d += QStringLiteral("text-decoration: underline; ");
    switch (b.Alignment()) {
    case eCentre: d += QStringLiteral("text-align: center; "); break;
    case eRight: d += QStringLiteral("text-align: right; "); break;
    case eJustify: d += QStringLiteral("text-align: justify; "); break;
    default: break;
    }
    if (b.FontColor() > 0)
        d += QStringLiteral("color: ") + modDeclare::ColorToHtml(b.FontColor()) + QStringLiteral("; ");
    // Shading depends on ShowBorder but not on a line width: a block with a border line of 0 still
    // gets its background.
    if (b.ShowBorder() && b.BorderShading() >= 0 && b.BorderShading() != 16777215)
        d += QStringLiteral("background-color: ") + modDeclare::ColorToHtml(b.BorderShading()) + QStringLiteral("; ");
    if (b.ShowBorder() && b.BorderLine() > 0) {
        // One shorthand covers all four sides. Any other style is read as bits in the order of the
        // sides array: bit 0 top, bit 1 bottom, bit 2 left, bit 3 right. A style of 5, for
        // instance, draws the top and the left line.
        if (b.BorderStyle() == fbsAll) {
            d += QStringLiteral("border: solid ") + QString::number(b.BorderLine());
            if (b.BorderColor() > 0)
                d += QLatin1Char(' ') + modDeclare::ColorToHtml(b.BorderColor());
            d += QStringLiteral("; ");
        } else {
            const char* sides[] = {"top", "bottom", "left", "right"};
            for (int k = 0; k < 4; ++k) {
                if (!(b.BorderStyle() & (1 << k)))
                    continue;
                const QString side = QString::fromLatin1(sides[k]);
                // One arg call fills both %1 places, since arg replaces every occurrence of the
                // lowest marker.
                d += QStringLiteral("border-%1-style: solid; border-%1-width: ").arg(side) +
                     QString::number(b.BorderLine()) + QStringLiteral("; ");
                if (b.BorderColor() >= 1)
                    d += QStringLiteral("border-%1-color: ").arg(side) + modDeclare::ColorToHtml(b.BorderColor()) +
                         QStringLiteral("; ");
            }
        }
    }
    if (b.ShowBorder() && b.BorderMarginTwip() > 0)
        d += QStringLiteral("padding: ") + QString::number(Pixels(b.BorderMarginTwip(), false)) + QStringLiteral("px; ");
    // Vertical distances use the vertical resolution, so 300 twips at 15 per pixel give
    // "margin-top: 20px;".
    if (b.TopTwip() > 0)
        d += QStringLiteral("margin-top: ") + QString::number(Pixels(b.TopTwip(), true)) + QStringLiteral("px;");
    // Every declaration but margin-top ends in a space, so there is one to remove exactly when no
    // top margin was written.
    if (d.endsWith(QLatin1Char(' ')))
        d.chop(1);
    return Escaped(d);
}

// Kept apart from Declarations because only a format block placed directly in the document takes
// its indents into the page. The text is returned unescaped, and each declaration ends in a space.
QString Margins(const zcFormatBlock& b)
{
    QString m;
    if (b.IndentLeftTwip() > 0)
        m += QStringLiteral("margin-left: ") + QString::number(Pixels(b.IndentLeftTwip(), false)) + QStringLiteral("px; ");
    if (b.IndentRightTwip() > 0)
        m += QStringLiteral("margin-right: ") + QString::number(Pixels(b.IndentRightTwip(), false)) +
             QStringLiteral("px; ");
    return m;
}

// The attributes follow "<TD" directly, so a string that is not empty must bring its own leading
// space.
QString Cell(const QString& attributes, const QString& content)
{
    return QStringLiteral("<TD") + attributes + QLatin1Char('>') + content + QStringLiteral("</TD>");
}

// File names built from keys keep letters, digits, "-" and "_" only, and stay unique.
QString FileName(const QString& prefix, const QString& key, const QString& extension, QSet<QString>& taken)
{
    QString safe;
    for (QChar c : key)
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            safe += c;
    QString name = prefix + safe + extension;
    // Names are compared in lower case, so two keys differing only in case do not share a file
    // where the file system ignores case. With prefix PgImg, the keys "a b" and "AB" give
    // PgImgab.bmp and PgImgAB_2.bmp. A key with no usable characters leaves just the prefix,
    // numbered from 2 on when repeated.
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = prefix + safe + QLatin1Char('_') + QString::number(n) + extension;
    taken.insert(name.toLower());
    return name;
}

// Returns the part from the last dot on, dot included. Only the file name is searched, so a dot in
// a folder name does not count: "C:/a.b/logo" gives an empty string and "x.tar.gz" gives ".gz".
QString Extension(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot);
}

// A picture written into the folder: copied from its file, or saved as a bitmap.
void WritePicture(const QImage& picture, const QString& source, const QString& target)
{
    // QFile::copy refuses to overwrite, so a picture left by an earlier export has to go first.
    if (QFile::exists(target) && !QFile::remove(target))
        throw FileFailure(target);
    // An empty source means the picture exists only in memory. A file is copied byte for byte,
    // which keeps its format in step with the extension the callers take from its path.
    if (source.isEmpty()) {
        if (!picture.save(target, "BMP"))
            throw FileFailure(target);
    } else if (!QFile::copy(source, target)) {
        throw FileFailure(target);
    }
}

} // namespace

// Writes the bank pictures first, then the templates as style rules, then one table row per chain
// of items, and saves the page last. An error on the way therefore leaves an existing page
// untouched, though pictures may already be in the folder.
void zcPrinter::HTMExport(const QString& sPath, const QString& sName)
{
    zcDocument& doc = *m_document;
    QString path = QDir::fromNativeSeparators(sPath);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    QString name = sName;
    // The last ".htm" is also where ".html" begins, so one search serves both endings:
    // "Report.HTML" and "Report.htm" both become "Report". A ".htm" in the middle of a name is
    // found too, but not cut, as neither ending matches.
    const int htm = name.lastIndexOf(QLatin1String(".htm"), -1, Qt::CaseInsensitive);
    if (name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        name = name.left(htm);
    const QString pageFile = path + name + QStringLiteral(".htm");
    const QString folder = path + name + QStringLiteral("_Images/");
    // mkdir creates just the last level, so the folder in sPath must exist beforehand.
    if (!QDir(folder).exists() && !QDir().mkdir(folder))
        throw FileFailure(folder);

    // Shared by bank pictures and item pictures, as both land in the same folder.
    QSet<QString> taken;
    // Lower-case bank key to the full path of the written file; image items look up their source
    // here, so it must be filled before the item loop.
    QHash<QString, QString> bankFiles;
    zcImageBankList& bank = doc.BankImages();
    for (qint32 k = 1; k <= bank.Count(); ++k) {
        const auto& b = bank.At(k);
        const QString key = b->Key().toLower();
        // Keys that differ only in case count as duplicates, because the lookups ignore case and
        // could reach just one of them.
        if (bankFiles.contains(key))
            throw PagolyError::DuplicateKey(QStringLiteral("Pagoly"));
        const QString target = folder + FileName(QStringLiteral("PgBank"), b->Key(),
                                                 b->FilePath().isEmpty() ? QStringLiteral(".bmp") : Extension(b->FilePath()),
                                                 taken);
        WritePicture(b->Picture(), b->FilePath(), target);
        bankFiles.insert(key, target);
    }

    QString page = QStringLiteral("<HTML>") + CRLF + QStringLiteral("<HEAD>") + CRLF + QStringLiteral("<TITLE>") +
                   Escaped(doc.AppName()) + QStringLiteral("</TITLE>") + CRLF;
    // Lower-case template key to whether its blocks chain to the next item. It also serves as the
    // list of known templates for templateOf.
    QHash<QString, bool> chainedTemplates;
    zcolDocItems& templates = doc.Templates();
    if (templates.Count() > 0) {
        page += QStringLiteral("<STYLE>") + CRLF + QStringLiteral("<!--") + CRLF;
        for (qint32 k = 1; k <= templates.Count(); ++k) {
            auto* t = dynamic_cast<zcFormatBlock*>(templates.At(k));
            if (!t)
                continue;
            if (chainedTemplates.contains(t->Key().toLower()))
                throw PagolyError::DuplicateKey(QStringLiteral("Pagoly"));
            chainedTemplates.insert(t->Key().toLower(), t->VAlignNextItem());
            page += QLatin1Char('.') + Escaped(t->Key()) + QStringLiteral(" { ") + Declarations(*t) + QLatin1Char('}') + CRLF;
        }
        page += QStringLiteral("-->") + CRLF + QStringLiteral("</STYLE>") + CRLF;
    }
    page += QStringLiteral("</HEAD>") + CRLF + QStringLiteral("<BODY>") + CRLF + QStringLiteral("<TABLE width='100%'>") + CRLF;

    zcolDocItems& items = doc.DocumentItems();
    const qint32 n = items.Count();
    // Checks the key before asking the document, so a text block naming a template that got no
    // style rule ends the export with NotFound.
    auto templateOf = [&](const zcTextBlock& tb) -> zcFormatBlock& {
        if (!chainedTemplates.contains(tb.Template().toLower()))
            throw PagolyErrors::NotFound();
        return doc.TemplateOf(tb);
    };
    // A text block chains according to its template; other items carry the flag themselves. A
    // chained item shares its table row with the item after it.
    auto chainedOf = [&](zcObject* o) {
        if (auto* tb = dynamic_cast<zcTextBlock*>(o))
            return chainedTemplates.value(tb->Template().toLower());
        auto* item = dynamic_cast<zcDocItem*>(o);
        return item && item->VAlignNextItem();
    };
    auto spanOf = [&](zcObject* o) -> qint32 {
        if (auto* tb = dynamic_cast<zcTextBlock*>(o))
            return templateOf(*tb).ColumnSpan();
        if (auto* fb = dynamic_cast<zcFormatBlock*>(o))
            return fb->ColumnSpan();
        if (auto* img = dynamic_cast<zcImage*>(o))
            return img->ColumnSpan();
        return 1;
    };
    // Column count of the row beginning at from, up to and including the first item that does not
    // chain. Spans of 1, 2 and 1 give 4.
    auto rowSpan = [&](qint32 from) {
        qint32 total = 0;
        for (qint32 j = from; j <= n; ++j) {
            auto* item = dynamic_cast<zcDocItem*>(items.At(j));
            if (!item)
                continue;
            total += spanOf(items.At(j));
            if (!item->VAlignNextItem())
                break;
        }
        return total;
    };

    bool previousChained = false;
    bool nestedOpen = false;
    qint32 nestedColumns = 0;
    // Collects the rows of an open inner table until closeNested moves them to the page; outside
    // an inner table it is emptied after every item.
    QString pending;
    // Ends the inner table together with the outer cell and row that hold it. It has to run before
    // the next piece is added to pending, or that piece would land inside the old table.
    auto closeNested = [&]() {
        page += pending + QStringLiteral("</TABLE>") + CRLF + QStringLiteral("</TD>") + CRLF + QStringLiteral("</TR>") + CRLF;
        pending.clear();
        nestedOpen = false;
    };
    for (qint32 i = 1; i <= n; ++i) {
        zcObject* o = items.At(i);
        QString cell;
        if (auto* tb = dynamic_cast<zcTextBlock*>(o)) {
            const zcFormatBlock& t = templateOf(*tb);
            QString attributes = QStringLiteral(" class='") + Escaped(tb->Template()) + QStringLiteral("' ");
            if (t.ColumnSpan() > 1)
                attributes += QStringLiteral(" COLSPAN = ") + QString::number(t.ColumnSpan());
            cell = Cell(attributes, PageText(tb->Text()));
        } else if (auto* fb = dynamic_cast<zcFormatBlock*>(o)) {
            QString attributes = QStringLiteral(" style='") + Declarations(*fb) + Escaped(Margins(*fb)) + QLatin1Char('\'');
            if (fb->ColumnSpan() > 1)
                attributes += QStringLiteral(" COLSPAN = ") + QString::number(fb->ColumnSpan());
            cell = Cell(attributes, PageText(fb->Text()));
        } else if (auto* img = dynamic_cast<zcImage*>(o)) {
            QString file;
            // A bank picture was written above and is only referred to, however many items show
            // it. Any other picture gets its own file.
            if (img->UseImageBank()) {
                const auto it = bankFiles.constFind(img->ImageBankKey().toLower());
                if (it == bankFiles.constEnd())
                    throw zcImageBankList::Missing(img->ImageBankKey());
                file = it.value();
            } else {
                // An image without a key is named after its position: as third item, with no
                // source file, it becomes PgImg3.bmp.
                const QString key = img->Key().isEmpty() ? QString::number(i) : img->Key();
                const QString ext = img->FilePath().isEmpty() ? QStringLiteral(".bmp") : Extension(img->FilePath());
                file = folder + FileName(QStringLiteral("PgImg"), key, ext, taken);
                WritePicture(img->Picture(), img->FilePath(), file);
            }
            QString tag = QStringLiteral("<IMG src='") + Escaped(file) + QLatin1Char('\'');
            if (img->InnerWidthTwip() != img->NativeWidth())
                tag += QStringLiteral("width='") + QString::number(Pixels(img->OuterWidth(), false)) + QLatin1Char('\'');
            if (img->InnerHeightTwip() != img->NativeHeight())
                tag += QStringLiteral("height='") + QString::number(Pixels(img->HeightTwip(), true)) + QLatin1Char('\'');
            switch (img->Alignment()) {
            case eCentre: tag += QStringLiteral(" align='middle'"); break;
            case eRight: tag += QStringLiteral(" align='right'"); break;
            default: tag += QStringLiteral(" align='left'"); break;
            }
            if (img->TopTwip() > 0)
                tag += QStringLiteral(" style='margin-top:") + QString::number(Pixels(img->TopTwip(), true)) +
                       QStringLiteral(";'");
            tag += QLatin1Char('>');
            cell = Cell(QString(), tag);
        } else {
            // Other kinds of item are passed over without touching previousChained, so they do not
            // break a row.
            continue;
        }
        const bool chained = chainedOf(o);
        QString piece;
        // Four cases, by whether the item before and this one chain. For A and B chained, C and D
        // not: A opens an inner table and a row, B adds a cell, C adds the last cell and ends the
        // row, and D closes the inner table and gets an outer row of its own.
        if (previousChained && chained) {
            piece = cell + CRLF;
        } else if (previousChained) {
            piece = cell + CRLF + QStringLiteral("</TR>") + CRLF;
        } else if (chained) {
            const qint32 span = rowSpan(i);
            // Successive chained rows with the same column count stay in one inner table, so their
            // columns line up. A different count closes it and starts another.
            if (!nestedOpen || nestedColumns != span) {
                if (nestedOpen)
                    closeNested();
                piece = QStringLiteral("<TR>") + CRLF + QStringLiteral("<TD>") + CRLF +
                        QStringLiteral("<TABLE width='100%'>") + CRLF + QStringLiteral("<TR>") + CRLF + cell + CRLF;
                nestedOpen = true;
                nestedColumns = span;
            } else {
                piece = QStringLiteral("<TR>") + CRLF + cell + CRLF;
            }
        } else {
            if (nestedOpen)
                closeNested();
            piece = QStringLiteral("<TR>") + CRLF + cell + CRLF + QStringLiteral("</TR>") + CRLF;
        }
        pending += piece;
        if (!nestedOpen) {
            page += pending;
            pending.clear();
        }
        previousChained = chained;
    }
    if (nestedOpen)
        closeNested();
    page += CRLF + QStringLiteral("</TABLE>") + CRLF + QStringLiteral("</BODY>") + CRLF + QStringLiteral("</HTML>") + CRLF;

    // QSaveFile writes to a temporary file and replaces the page only on commit, so a failed write
    // keeps the old page. The size check turns a short write into a failure as well.
    QSaveFile out(pageFile);
    const QByteArray bytes = zCodePage::ToCp1252(page);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw FileFailure(pageFile);
}
