// The document file: "Pagdoc2", a text part describing the document line by
// line and one part per picture, each compressed as "zCx".
#include "PagolyError.h"
#include "export/zCodePage.h"
#include "export/zCompress.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"
#include "zcUi.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <cmath>

using modDeclare::FromTwips;

namespace {

// The file opens with this 7-byte tag, then the picture count as 4 bytes at offset 7, the packed
// text's length at 11, one 4-byte length per picture from 15, and a carriage return. The packed
// text and the packed pictures follow without separators, so only these lengths tell the parts
// apart. With 2 pictures the lengths stand at 15 and 19, the return at 23, and the text starts at
// 24.
const QByteArray FileTag = QByteArrayLiteral("Pagdoc2");
const QString FirstLine = QStringLiteral("Pagoly Document");
const QString TextOpen = QStringLiteral("<TextContent>");
const QString TextClose = QStringLiteral("</TextContent>");
// The optional last section: heading rows repeated on continued pages. A
// document without any is written exactly as before.
const QString RepeatedRowsLine = QStringLiteral("<RepeatedRows>");

// 512 MiB, or 536,870,912 bytes. Load casts file offsets to int, and this limit keeps them within
// its range.
constexpr qint64 MaxDocumentBytes = 512LL << 20;

// Carries no file name, because the readers below don't know it; Load adds it before the error
// leaves.
PagolyError Corrupt()
{
    return PagolyError::BadFileFormat(QStringLiteral("Pagoly"));
}

// Gives plain decimals without an exponent and without regard to the locale, in the fewest digits
// that identify the float: 0.1f becomes "0.1", not "0.100000001".
QString Number(float v)
{
    // Reader::Value refuses infinities and NaN, so a document holding one could be saved but not
    // loaded again; it is stored as 0.
    if (!std::isfinite(v))
        v = 0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

// Collects the text part line by line. The lines carry no field names, so the order of the calls
// is the format: a field added or moved in a Write function must be added or moved in its Read
// counterpart.
class Writer
{
public:
    void Line(const QString& s) { m_lines << s; }
    void Bool(bool b) { Line(b ? QStringLiteral("True") : QStringLiteral("False")); }
    void Int(qint64 v) { Line(QString::number(v)); }
    void Float(float v) { Line(Number(v)); }
    // Numbers outside the records: a blank before a value that is not negative, and one after.
    void Top(float v) { Line((v >= 0 ? QStringLiteral(" ") : QString()) + Number(v) + QLatin1Char(' ')); }
    // Any kind of line break in the text becomes a line of its own between the two tags, so
    // "a\r\nb" takes four lines. An empty text still gives one empty line, which Reader::Text
    // turns back into an empty string.
    void Text(const QString& text)
    {
        Line(TextOpen);
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& l : t.split(QLatin1Char('\n')))
            Line(l);
        Line(TextClose);
    }
    QString Joined() const { return m_lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"); }

private:
    QStringList m_lines;
};

// Walks the lines with a single cursor that only moves forward. Each read takes exactly one line,
// except Text, and a line that doesn't fit the expected type throws, so a shifted or shortened
// record ends the load.
class Reader
{
public:
    explicit Reader(QStringList lines) : m_lines(std::move(lines)) {}
    QString Line()
    {
        if (m_next >= m_lines.size())
            throw Corrupt();
        return m_lines[m_next++];
    }
    bool Bool()
    {
        const QString s = Line().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        throw Corrupt();
    }
    // Trimming removes the blanks that Writer::Top puts around a number, so both number styles can
    // be read here.
    double Value()
    {
        bool ok = false;
        const double d = Line().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw Corrupt();
        return d;
    }
    float Float() { return static_cast<float>(Value()); }
    // The range is checked on the double, before the cast, as casting an out-of-range value would
    // be undefined. A double holds each 32-bit integer exactly, so going through it loses nothing.
    qint32 Int(qint64 low = -2147483647LL - 1, qint64 high = 2147483647LL)
    {
        const double d = Value();
        if (d < static_cast<double>(low) || d > static_cast<double>(high))
            throw Corrupt();
        return static_cast<qint32>(modDeclare::RoundHalfEven(d));
    }
    // A count of records, each of at least a few lines: no more than the lines left.
    qint32 Count() { return Int(0, m_lines.size() - m_next); }
    bool AtEnd() const { return m_next >= m_lines.size(); }
    // The opening tag must match exactly. Without a closing tag the loop runs into the end of the
    // lines, where Line throws. Line breaks come back as "\r\n", whatever they were when the text
    // was saved.
    QString Text()
    {
        if (Line() != TextOpen)
            throw Corrupt();
        QStringList parts;
        for (QString l = Line(); l != TextClose; l = Line())
            parts << l;
        return parts.join(QLatin1String("\r\n"));
    }

private:
    QStringList m_lines;
    int m_next = 0;
};

// The border fields of a record: the shown flag, its colour, line and shading when shown.
template <class Item>
void WriteBorder(Writer& w, const Item& item)
{
    w.Bool(item.ShowBorder());
    // Colour, line and shading of a hidden border are not stored; the margin is stored either way.
    if (item.ShowBorder()) {
        w.Int(item.BorderColor());
        w.Int(item.BorderLine());
        w.Int(item.BorderShading());
    }
    w.Float(item.BorderMargin());
}

// The flag just read decides whether three more lines belong to the border, so it has to be set on
// the item before it is tested.
template <class Item>
void ReadBorder(Reader& r, Item& item)
{
    item.SetShowBorder(r.Bool());
    if (item.ShowBorder()) {
        item.SetBorderColor(r.Int());
        item.SetBorderLine(static_cast<qint16>(r.Int(-32768, 32767)));
        item.SetBorderShading(r.Int());
    }
    item.SetBorderMargin(r.Float());
}

// The item type goes first because Load needs it to choose a reader; ReadFormatBlock starts at the
// key and expects its caller to have taken the type line.
void WriteFormatBlock(Writer& w, const zcFormatBlock& b)
{
    w.Int(b.ItemType());
    w.Line(b.Key());
    w.Bool(b.KeepWithNext());
    w.Bool(b.VAlignNextItem());
    w.Bool(b.Absolute());
    if (b.Absolute()) {
        w.Int(b.AbsPage());
        w.Float(b.MaxHeight());
    }
    // The offset is added into the stored top, and no separate offset is written. A block that
    // form printing pushed down therefore loads at its shifted place, as its plain top.
    w.Float(b.Top() + FromTwips(b.TopOffset()));
    w.Float(b.IndentLeft());
    w.Float(b.IndentRight());
    w.Int(b.Underline());
    w.Int(b.UnderlineAll());
    w.Int(b.NewPage());
    w.Int(b.Alignment());
    w.Line(b.FontName());
    w.Float(b.FontSize());
    w.Int(b.FontColor());
    w.Bool(b.FontItalic());
    w.Bool(b.FontBold());
    w.Bool(b.FontUnderline());
    w.Float(b.LineSpacing());
    WriteBorder(w, b);
    // A template's own text is empty; what it last drew is not its content.
    w.Text(b.IsTemplateCopy() ? QString() : b.DrawnText(false));
}

// Mirrors WriteFormatBlock from the key on. The page and maximum height are present only for an
// absolute block, so that flag must be set before they are read.
void ReadFormatBlock(Reader& r, zcFormatBlock& b)
{
    b.SetKey(r.Line());
    b.SetKeepWithNext(r.Bool());
    b.SetVAlignNextItem(r.Bool());
    b.SetAbsolute(r.Bool());
    if (b.Absolute()) {
        b.SetAbsPage(static_cast<qint16>(r.Int(-32768, 32767)));
        b.SetMaxHeight(r.Float());
    }
    b.SetTop(r.Float());
    b.SetIndentLeft(r.Float());
    b.SetIndentRight(r.Float());
    b.SetUnderline(static_cast<qint16>(r.Int(-32768, 32767)));
    b.SetUnderlineAll(static_cast<qint16>(r.Int(-32768, 32767)));
    b.SetNewPage(static_cast<zeTextNewPageEnum>(r.Int()));
    b.SetAlignment(static_cast<zePrinterAlign>(r.Int()));
    b.SetFontName(r.Line());
    b.SetFontSize(r.Float());
    b.SetFontColor(r.Int());
    b.SetFontItalic(r.Bool());
    b.SetFontBold(r.Bool());
    b.SetFontUnderline(r.Bool());
    b.SetLineSpacing(r.Float());
    ReadBorder(r, b);
    b.SetText(r.Text());
}

// Stores the template by its key alone. The templates' own section comes after the items, so the
// key can't be looked up while this record is being read.
void WriteTextBlock(Writer& w, const zcTextBlock& t)
{
    w.Int(TextBlock_dot);
    w.Line(t.Key());
    w.Bool(t.KeepWithNext());
    w.Bool(t.UseTemplateKeepNext());
    w.Line(t.Template());
    w.Text(t.Text());
}

std::shared_ptr<zcTextBlock> ReadTextBlock(Reader& r)
{
    auto t = std::make_shared<zcTextBlock>();
    t->SetKey(r.Line());
    t->SetKeepWithNext(r.Bool());
    t->SetUseTemplateKeepNext(r.Bool());
    t->SetTemplate(r.Line());
    t->SetText(r.Text());
    return t;
}

// The record holds no picture bytes and no reference to them. An image with its own picture is
// matched to its part purely by order, while one that uses the image bank stores the bank key
// instead.
void WriteImage(Writer& w, const zcImage& img)
{
    w.Int(Image_dot);
    w.Line(img.Key());
    w.Bool(img.KeepWithNext());
    w.Bool(img.VAlignNextItem());
    w.Bool(img.Absolute());
    if (img.Absolute())
        w.Int(img.AbsPage());
    w.Int(img.Alignment());
    w.Bool(img.AspectRatio());
    w.Float(img.Height());
    w.Float(img.Left());
    w.Int(img.NewPage());
    w.Float(img.Top() + FromTwips(img.TopOffset()));
    w.Float(img.Width());
    WriteBorder(w, img);
    w.Bool(img.UseImageBank());
    if (img.UseImageBank())
        w.Line(img.ImageBankKey());
}

// Returns an image still without a picture; Load supplies it once the text part has been read
// through.
std::shared_ptr<zcImage> ReadImage(Reader& r)
{
    auto img = std::make_shared<zcImage>();
    img->SetKey(r.Line());
    img->SetKeepWithNext(r.Bool());
    img->SetVAlignNextItem(r.Bool());
    img->SetAbsolute(r.Bool());
    if (img->Absolute())
        img->SetAbsPage(static_cast<qint16>(r.Int(-32768, 32767)));
    img->SetAlignment(static_cast<zePrinterAlign>(r.Int()));
    img->SetAspectRatio(r.Bool());
    img->SetHeight(r.Float());
    img->SetLeft(r.Float());
    img->SetNewPage(static_cast<zeTextNewPageEnum>(r.Int()));
    img->SetTop(r.Float());
    img->SetWidth(r.Float());
    ReadBorder(r, *img);
    img->SetUseImageBank(r.Bool());
    if (img->UseImageBank())
        img->SetImageBankKey(r.Line());
    return img;
}

// A null picture gives an empty array, which still takes a place in the picture list. Skipping it
// would shift each later picture to the wrong owner.
QByteArray Bitmap(const QImage& picture)
{
    if (picture.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

// The inverse of Bitmap: no bytes mean no picture, while bytes that can't be decoded are an error.
QImage Picture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QImage();
    QImage img = QImage::fromData(bytes, "BMP");
    if (img.isNull())
        throw PagolyError::InvalidPicture(QStringLiteral("Pagoly"));
    return img;
}

} // namespace

// Writes the sections in the order Load reads them and gathers the pictures on the way: absolute
// items first, then the flowing items, then the bank. The result is true or an exception, not
// false.
bool zcDocument::Save(const QString& Filename)
{
    Writer w;
    QList<QByteArray> pictures;
    auto writeItem = [&](zcObject* o) {
        if (auto* tb = dynamic_cast<zcTextBlock*>(o)) {
            WriteTextBlock(w, *tb);
        } else if (auto* b = dynamic_cast<zcFormatBlock*>(o)) {
            WriteFormatBlock(w, *b);
        } else if (auto* img = dynamic_cast<zcImage*>(o)) {
            WriteImage(w, *img);
            // A bank picture is written once, with the bank, however many images show it.
            if (!img->UseImageBank())
                pictures << Bitmap(img->Picture());
        }
    };
    w.Line(FirstLine);
    w.Top(static_cast<float>(m_pageSize));
    w.Top(static_cast<float>(ScaleMode()));
    w.Top(m_marginLeft);
    w.Top(m_marginRight);
    w.Top(m_marginTop);
    w.Top(m_marginBottom);
    w.Line(m_appName);
    for (int t = 0; t < 5; ++t) {
        // A header that is off leaves only its "False" line, so its content is not kept in the
        // file.
        w.Bool(m_headerOn[t]);
        if (m_headerOn[t])
            WriteFormatBlock(w, *m_headers[t]);
    }
    for (int t = 0; t < 5; ++t) {
        w.Bool(m_footerOn[t]);
        if (m_footerOn[t])
            WriteFormatBlock(w, *m_footers[t]);
    }
    w.Top(static_cast<float>(m_absolute.Count()));
    for (qint32 i = 1; i <= m_absolute.Count(); ++i)
        writeItem(m_absolute.At(i));
    w.Top(static_cast<float>(m_items.Count()));
    for (qint32 i = 1; i <= m_items.Count(); ++i)
        writeItem(m_items.At(i));
    w.Top(static_cast<float>(m_templates.Count()));
    for (qint32 i = 1; i <= m_templates.Count(); ++i)
        if (auto* b = dynamic_cast<zcFormatBlock*>(m_templates.At(i)))
            WriteFormatBlock(w, *b);
    w.Top(static_cast<float>(m_bank.Count()));
    for (qint32 i = 1; i <= m_bank.Count(); ++i) {
        w.Line(m_bank.At(i)->Key());
        pictures << Bitmap(m_bank.At(i)->Picture());
    }
    // Load recognises this section by lines remaining after the bank, so it has to stay last.
    if (!m_repeated.empty()) {
        w.Line(RepeatedRowsLine);
        w.Int(static_cast<qint64>(m_repeated.size()));
        for (const RepeatedRows& r : m_repeated) {
            w.Int(r.First);
            w.Int(r.Last);
            w.Int(r.Through);
        }
    }

    // The text and pictures are packed before the header is finished, because the header records
    // their packed sizes.
    const QByteArray text = modDeclare::PackBytes(zCodePage::ToCp1252(w.Joined()));
    QByteArray file = FileTag;
    file += modDeclare::LongToBytes(static_cast<qint32>(pictures.size()));
    file += modDeclare::LongToBytes(static_cast<qint32>(text.size()));
    QList<QByteArray> packed;
    for (const QByteArray& p : pictures) {
        packed << modDeclare::PackBytes(p);
        file += modDeclare::LongToBytes(static_cast<qint32>(packed.last().size()));
    }
    // Ends the list of lengths; Load tests for it at offset 15 + 4n, as a check on the picture
    // count.
    file += '\r';
    file += text;
    for (const QByteArray& p : packed)
        file += p;
    // The old file stays whole until the new one is complete.
    QSaveFile out(Filename);
    // A short write counts as a failure too. Without a successful commit, QSaveFile drops its
    // temporary file and leaves the target as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        throw PagolyError::FileError(QStringLiteral("Pagoly"), Filename);
    return true;
}

// Checks the header, reads the text part into the document, then hands out the pictures. False
// means the file is not such a document; a damaged or unreadable one throws. Reset comes first, so
// the previous content is given up even when the file can't be opened.
bool zcDocument::Load(const QString& Filename)
{
    Reset();
    QFile in(Filename);
    if (!in.open(QIODevice::ReadOnly))
        throw PagolyError::FileNotFound(QStringLiteral("Pagoly"), Filename);
    // Far above any document the library writes: a larger file is not read into memory.
    if (in.size() > MaxDocumentBytes)
        throw Corrupt().WithDetail(QFileInfo(Filename).fileName());
    const QByteArray file = in.readAll();
    in.close();
    if (!file.startsWith(FileTag)) {
        zcUi::MsgBox(QStringLiteral("Il file %1 non è un documento di stampa: formato non riconosciuto.")
                         .arg(QFileInfo(Filename).fileName()),
                     zcUi::OkOnly, zcUi::AppTitle);
        return false;
    }
    try {
        // Every count and length is checked against the file before it is used.
        if (file.size() < 16)
            throw Corrupt();
        // The unsigned cast turns a negative count into a huge one, -1 into 4294967295, which the
        // next check refuses.
        const qint64 n = static_cast<quint32>(modDeclare::BytesToLong(file, 7));
        const qint64 t = static_cast<quint32>(modDeclare::BytesToLong(file, 11));
        // 16 bytes are the header without pictures: 7 + 4 + 4 + 1. Dividing what remains by 4
        // gives the most lengths that could fit, which also keeps offset 15 + 4n inside the file.
        if (n > (file.size() - 16) / 4)
            throw Corrupt();
        const qint64 textAt = 16 + 4 * n;
        if (file.at(static_cast<int>(15 + 4 * n)) != '\r')
            throw Corrupt();
        QList<qint64> lengths;
        qint64 total = textAt + t;
        for (qint64 k = 0; k < n; ++k) {
            lengths << static_cast<quint32>(modDeclare::BytesToLong(file, static_cast<int>(15 + 4 * k)));
            total += lengths.last();
        }
        // The parts must fill the file exactly, with nothing cut off and nothing left over. Every
        // later mid() thus stays within the data.
        if (total != file.size())
            throw Corrupt();

        const QString text = zCodePage::FromCp1252(modDeclare::UnpackBytes(file.mid(textAt, t)));
        QStringList lines = text.split(QLatin1String("\r\n"));
        // The text ends with a line break, so split yields one empty piece at the end. Left in, it
        // would look like the start of an optional section.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (lines.isEmpty() || lines.first() != FirstLine)
            return false;
        Reader r(lines);
        r.Line();
        const qint32 pageSize = r.Int();
        const qint32 scale = r.Int();
        const float left = r.Float();
        const float right = r.Float();
        const float top = r.Float();
        const float bottom = r.Float();
        // All six values are read before the first is applied, so a bad number among them changes
        // none. The scale mode goes into the layout shared through modDeclare, not into this
        // document.
        SetPageSize(pageSize);
        modDeclare::Layout().ScaleMode = scale;
        SetMarginTwips(left, right, top, bottom);
        m_appName = r.Line();
        for (auto* blocks : {&m_headers, &m_footers}) {
            auto& switches = blocks == &m_headers ? m_headerOn : m_footerOn;
            for (int k = 0; k < 5; ++k) {
                switches[k] = r.Bool();
                if (switches[k]) {
                    // Skips the stored item type; the header and footer blocks already exist and
                    // are filled in place.
                    r.Line();
                    ReadFormatBlock(r, *(*blocks)[k]);
                }
            }
        }
        QList<zcImage*> pictureOwners;
        // Reads one item of either list. Text blocks are accepted only in the flowing list, where
        // flow is true.
        auto readItem = [&](zcolDocItems& into, bool flow) {
            const qint32 type = r.Int();
            std::shared_ptr<zcObject> item;
            QString key;
            if (type == FormatBlock_dot) {
                auto b = std::make_shared<zcFormatBlock>();
                b->SetItemType(FormatBlock_dot);
                ReadFormatBlock(r, *b);
                key = b->Key();
                item = b;
            } else if (type == TextBlock_dot && flow) {
                auto tb = ReadTextBlock(r);
                key = tb->Key();
                item = tb;
            } else {
                auto img = ReadImage(r);
                key = img->Key();
                // Kept in reading order, which is the order in which Save collected the pictures.
                // The pointers are used after these loops, so the list must keep the objects
                // alive.
                if (!img->UseImageBank())
                    pictureOwners << img.get();
                item = img;
            }
            into.Add(item, key);
        };
        for (qint32 k = 0, count = r.Count(); k < count; ++k)
            readItem(m_absolute, false);
        for (qint32 k = 0, count = r.Count(); k < count; ++k)
            readItem(m_items, true);
        for (qint32 k = 0, count = r.Count(); k < count; ++k) {
            r.Line();
            auto b = std::make_shared<zcFormatBlock>();
            ReadFormatBlock(r, *b);
            // The section, not the skipped type line, makes a block a template. The mark also
            // makes the next Save write its text as empty.
            b->SetIsTemplateCopy(true);
            b->SetItemType(TemplateBlock_dot);
            m_templates.Add(b, b->Key());
        }
        QList<zcImageBank*> bankOwners;
        for (qint32 k = 0, count = r.Count(); k < count; ++k) {
            auto bank = std::make_shared<zcImageBank>();
            bank->SetKey(r.Line());
            m_bank.Add(bank, bank->Key());
            bankOwners << bank.get();
        }
        // No lines left means no repeated rows, which is valid.
        if (!r.AtEnd()) {
            if (r.Line() != RepeatedRowsLine)
                throw Corrupt();
            const qint32 items = m_items.Count();
            for (qint32 k = 0, count = r.Count(); k < count; ++k) {
                RepeatedRows rows;
                // Positions are 1-based in the flowing items, and a Through of 0 is allowed. With
                // 20 items, First 3 and Last 4, Through may be 0 or 5 to 20. With no items, any
                // row entry is refused.
                rows.First = r.Int(1, items);
                rows.Last = r.Int(rows.First, items);
                rows.Through = r.Int(0, items);
                if (rows.Through != 0 && rows.Through <= rows.Last)
                    throw Corrupt();
                m_repeated.push_back(rows);
            }
            if (!r.AtEnd())
                throw Corrupt();
        }
        // With 3 images of their own and 2 bank entries, n must be 5: parts 0 to 2 go to the
        // images, 3 and 4 to the bank. Checking first keeps both indexes below in range.
        if (pictureOwners.size() + bankOwners.size() != n)
            throw Corrupt();
        qint64 at = textAt + t;
        for (qint64 k = 0; k < n; ++k) {
            const QImage picture = Picture(modDeclare::UnpackBytes(file.mid(at, lengths[k])));
            at += lengths[k];
            if (k < pictureOwners.size())
                pictureOwners[static_cast<int>(k)]->SetLoadedPicture(picture);
            else
                bankOwners[static_cast<int>(k - pictureOwners.size())]->SetLoadedPicture(picture);
        }
        // Must follow the picture loop, since until then the bank entries have keys but no
        // pictures.
        for (zcolDocItems* list : {&m_absolute, &m_items})
            for (qint32 k = 1; k <= list->Count(); ++k)
                if (auto* img = dynamic_cast<zcImage*>(list->At(k)); img && img->UseImageBank())
                    img->SetBankPicture(m_bank.Item(img->ImageBankKey())->Picture());
    } catch (const PagolyError& e) {
        // Never a half-read document; a damaged one is named.
        Reset();
        // Errors with these two numbers gain the file name; others pass on unchanged.
        if (e.Number() == 321 || e.Number() == 481)
            throw e.WithDetail(QFileInfo(Filename).fileName());
        throw;
    } catch (...) {
        Reset();
        throw;
    }
    modDeclare::SetRepaginate();
    return true;
}
