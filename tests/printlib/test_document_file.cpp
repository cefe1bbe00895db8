/*
 * Checks how a document is packed, saved and loaded: the byte compressor, the code page
 * conversion, the file layout, and the refusal of damaged input. Build fills a document with
 * varied content, which Save writes as a tag, a table of part lengths, a packed text part and
 * packed picture parts. The damage tests take such a file apart by offset, change one piece and
 * load the result into a document that already has content. A load that fails, by error or by
 * returning false, must leave that document empty.
 */
#include "HostileXml.h"
#include "PagolyError.h"
#include "PrintTestSupport.h"
#include "export/zCodePage.h"
#include "export/zCompress.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"
#include "zcUi.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

using namespace modDeclare;

namespace {

// Takes ints because values above 127 would be a narrowing error in a braced list of char.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

bool Refused(const QByteArray& packed)
{
    try {
        UnpackBytes(packed);
    } catch (const PagolyError& e) {
        // Error 321 alone counts as a refusal; another number, or unpacking that succeeds, gives
        // false and fails the caller's check.
        return e.Number() == 321;
    }
    return false;
}

} // namespace

using Compression = PrintLibTest;

TEST_F(Compression, WorkedExamples)
{
    const QByteArray eight = QByteArray(7, 'a') + 'b';
    const QByteArray packed = PackBytes(eight);
    // Pins the stored form byte by byte, since files on disk depend on it. Even here, where 15
    // bytes replace 8, the result is in packed form.
    EXPECT_EQ(packed, Bytes({'z', 'C', 'x', 1, 1, 0, 0, 0, 0, 0, 7, 0, 7, 97, 98}));
    EXPECT_EQ(UnpackBytes(packed), eight);

    QByteArray all;
    for (int v = 0; v < 256; ++v)
        all.append(static_cast<char>(v));
    // Data that uses all 256 byte values comes back unchanged, and unpacking passes it through in
    // the same way because it does not start with the mark of packed data.
    EXPECT_EQ(PackBytes(all), all);
    EXPECT_EQ(UnpackBytes(all), all);

    const QByteArray one("x");
    // The header takes 11 bytes, so a single byte packs to 12.
    EXPECT_EQ(PackBytes(one).size(), 12);
    EXPECT_EQ(UnpackBytes(PackBytes(one)), one);

    // A long run is cut into triples of 255; frequent pairs take codes.
    const QByteArray run(600, 'z');
    // 600 = 255 + 255 + 90, hence three triples of three bytes after the 11-byte header.
    EXPECT_EQ(PackBytes(run).size(), 11 + 9);
    const QByteArray pairs = QByteArray("abab").repeated(50);
    const QByteArray p = PackBytes(pairs);
    EXPECT_EQ(p[4], char(0)); // no runs
    // Plain char may be signed, so a count above 127 would compare as negative without the cast.
    EXPECT_GE(static_cast<unsigned char>(p[6]), 1);
    EXPECT_LT(p.size(), pairs.size());
    EXPECT_EQ(UnpackBytes(p), pairs);
    EXPECT_EQ(UnpackBytes("zC"), QByteArray("zC")); // not compressed data
}

TEST_F(Compression, RandomRoundTrips)
{
    // The fixed seed repeats the same cases on every run, so the case number in a failure is
    // enough to find its data again.
    QRandomGenerator rng(20240601);
    for (int k = 0; k < 300; ++k) {
        const int size = 1 + static_cast<int>(rng.bounded(4000));
        // One case in three may draw on up to 256 different values and the rest on at most 12,
        // which varies how many repeats and frequent pairs there are to pack.
        const int alphabet = 1 + static_cast<int>(rng.bounded(k % 3 == 0 ? 256 : 12));
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i) {
            // Stretches of repeats among random bytes.
            data[i] = (i > 0 && rng.bounded(4) == 0) ? data[i - 1] : static_cast<char>(rng.bounded(alphabet));
        }
        ASSERT_EQ(UnpackBytes(PackBytes(data)), data) << "case " << k;
    }
}

TEST_F(Compression, CorruptDataIsRefused)
{
    const QByteArray good = PackBytes(QByteArray("abababababxxxxxxxxxyz").repeated(10));
    // The samples below are meant to damage data that has a pair table, so make sure that this
    // input produced one.
    ASSERT_GT(static_cast<unsigned char>(good[6]), 0);
    QByteArray badVersion = good;
    badVersion[3] = 2;
    QByteArray longer = good;
    longer[10] = static_cast<char>(longer[10] + 1); // the length field disagrees with the data
    QByteArray huge = good;
    // Byte 7 opens the length field, so the claimed size jumps to about two gigabytes; it has to
    // be refused, not allocated.
    huge[7] = 0x7F;
    // Three hand-made inputs: a run with a count of zero, a run that ends before its value, and a
    // pair table said to be longer than the data.
    QByteArray zeroCount = Bytes({'z', 'C', 'x', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 97});
    QByteArray cutTriple = Bytes({'z', 'C', 'x', 1, 1, 0, 0, 0, 0, 0, 6, 0, 7});
    QByteArray tableBeyond = Bytes({'z', 'C', 'x', 1, 0, 0, 9, 0, 0, 0, 1, 1});
    for (const QByteArray& bad : {good.left(5), good.left(11), good.left(good.size() - 1), badVersion, longer, huge,
                                  zeroCount, cutTriple, tableBeyond})
        EXPECT_TRUE(Refused(bad)) << bad.toHex().toStdString();
}

TEST_F(Compression, FilesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("part");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'q'));
    // Closing flushes the bytes to disk; the packer opens the file by its path and would otherwise
    // miss them.
    f.close();
    // Source and target are the same path, so the whole input has to be read before the output
    // replaces it.
    PackDocumentFile(path, path);
    // 1000 equal bytes need four runs, 3 x 255 + 235, which is 12 bytes plus the header.
    EXPECT_LT(QFileInfo(path).size(), 100);
    UnpackDocumentFile(path, path);
    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray(1000, 'q'));
    EXPECT_THROW(PackDocumentFile(dir.filePath("missing"), path), PagolyError);
}

TEST_F(Compression, CodePage)
{
    const QString text = QStringLiteral("Proprietà € “x” ¤ \u0152 漢");
    const QByteArray b = zCodePage::ToCp1252(text);
    // One byte per character, even for the one the code page lacks, so positions in text and bytes
    // agree: the accented letter at index 8 is 0xE0.
    EXPECT_EQ(b.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(b[8]), 0xE0);
    // The character outside the code page comes back as a question mark; the others survive the
    // round trip.
    EXPECT_EQ(zCodePage::FromCp1252(b), QStringLiteral("Proprietà € “x” ¤ \u0152 ?"));
}

namespace {

class DocumentFile : public PrintLibTest
{
protected:
    void SetUp() override
    {
        PrintLibTest::SetUp();
        if (HasFatalFailure())
            return;
        UseFixedMetrics();
        path = dir.filePath("doc.pgd");
        // Replaces the hook of the base SetUp, which fails the test on a box, so it has to come
        // after it. The boxes are kept as prompt, style and title joined by bars; a test that
        // expects none checks that the list is empty.
        zcUi::SetMsgBox([this](const QString& prompt, int style, const QString& title) {
            boxes << QStringLiteral("%1|%2|%3").arg(prompt).arg(style).arg(title);
            return zcUi::Ok;
        });
    }
    static QImage Pic(Qt::GlobalColor c, int w = 40, int h = 20)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        img.setDotsPerMeterX(10000);
        img.setDotsPerMeterY(10000);
        return img;
    }
    // A document with every kind of content the file holds.
    void Build(zcDocument& doc)
    {
        doc.SetPageSize(eA3size);
        // The scale is set before the margins, which are then read as centimetres.
        doc.SetScaleMode(eCentimetre);
        doc.SetMarginLeft(2);
        doc.SetMarginRight(1.5f);
        doc.SetMarginTop(1);
        doc.SetMarginBottom(1.25f);
        // The commas in this name, in the template key and in a font name would break a reader
        // that splits its lines at commas.
        doc.SetAppName("Torvik, gestionale");
        doc.SetHeaderContent(Standard_hf, "Pagina #pagenumber#", "Arial", 9, true, false, false, 255, eRight);
        doc.SetHeader(Standard_hf, true);
        doc.SetFooterContent(LastPage_hf, "fine", "Times New Roman", 8);
        doc.Footer(LastPage_hf)->SetShowBorder(true);
        doc.Footer(LastPage_hf)->SetBorderLine(2);
        doc.Footer(LastPage_hf)->SetBorderColor(0xFF00);
        doc.Footer(LastPage_hf)->SetBorderShading(0xEEEEEE);
        doc.SetFooter(LastPage_hf, true);
        doc.AddTemplateBlock("Arial", 10, "lblValue,1", true, true, true, 0x123456, eCentre, 2.5f, 0, 5, true, true);
        doc.Templates().ItemAs<zcFormatBlock>(1)->SetTop(0.2f);
        doc.AddFormatBlock("titolo\r\nseconda riga\r\nterza", "Arial, Bold", 14, true, false, true, 99, eJustify, 1, 2,
                           0, false, false, true, "title");
        auto title = doc.DocumentItems().RecentFormat();
        title->SetLineSpacing(0.1f);
        title->SetUnderline(2);
        title->SetUnderlineAll(1);
        title->SetNewPage(After_np);
        title->SetBorderMargin(0.3f);
        doc.AddTextBlock("cella", "lblValue,1", true, false, false, "c1");
        // Empty text and an empty key must keep their places in the file, or the values after them
        // would shift.
        doc.AddTextBlock("", "lblValue,1", false, true, false, "");
        doc.AddFormatBlock("fisso", "Courier", 8, false, true, false, 0, eLeft, 3, 3, 0, false, true, false, "abs");
        auto abs = doc.AbsoluteItems().RecentFormat();
        abs->SetAbsPage(2);
        abs->SetMaxHeight(1.5f);
        abs->SetTop(4);
        abs->SetTopOffset(567); // one centimetre more, folded into Top in the file
        // One of the three pictures stored in the file. The "banked" image adds no fourth, since
        // it only refers to this one by key, written in another case.
        doc.AddBankImage("Logo", Pic(Qt::red, 30, 30));
        doc.AddImage(true, Pic(Qt::green), "", "", false, "absimg");
        doc.AbsoluteItems().RecentImage()->SetAbsPage(1);
        doc.AddImage(false, QImage(), "", "logo", true, "banked");
        auto banked = doc.DocumentItems().RecentImage();
        banked->SetAlignment(eRight);
        banked->SetAspectRatio(true);
        banked->SetLeft(0.5f);
        banked->SetTop(0.25f);
        banked->SetShowBorder(true);
        banked->SetBorderLine(1);
        banked->SetBorderColor(0xAA);
        banked->SetBorderShading(0xBB);
        banked->SetBorderMargin(0.1f);
        doc.AddImage(false, Pic(Qt::blue, 60, 10), "", "", false, "own");
        doc.DocumentItems().RecentImage()->SetKeepWithNext(true);
    }
    QByteArray FileBytes() const
    {
        // A file that cannot be opened reads as empty.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Write(const QByteArray& bytes) const
    {
        QFile f(path);
        // Truncate matters because the tests write files of different lengths to one path, and an
        // old tail would count as extra bytes. A failed ASSERT leaves this helper but not the
        // calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static void ExpectEmpty(zcDocument& doc)
    {
        EXPECT_EQ(doc.DocumentItems().Count(), 0);
        EXPECT_EQ(doc.AbsoluteItems().Count(), 0);
        EXPECT_EQ(doc.Templates().Count(), 0);
        EXPECT_EQ(doc.BankImages().Count(), 0);
        // Build sets the left margin to 2 cm, or 1134 twips, so 567 shows that the default is
        // back.
        EXPECT_FLOAT_EQ(doc.MarginTwips(0), 567);
        EXPECT_EQ(doc.AppName(), "");
    }
    // The folder and the files in it are deleted when the fixture is destroyed after each test.
    QTemporaryDir dir;
    QString path;
    QStringList boxes;
};

} // namespace

TEST_F(DocumentFile, RoundTripOfEveryStoredProperty)
{
    zcDocument saved;
    Build(saved);
    ASSERT_TRUE(saved.Save(path));
    zcDocument doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(doc.ScaleMode(), eCentimetre);
    EXPECT_EQ(doc.PageSize(), eA3size);
    // The values pass through text in the file, so they are compared with a tolerance.
    EXPECT_NEAR(doc.MarginLeft(), 2, 1e-4);
    EXPECT_NEAR(doc.MarginRight(), 1.5, 1e-4);
    EXPECT_NEAR(doc.MarginBottom(), 1.25, 1e-4);
    EXPECT_EQ(doc.AppName(), "Torvik, gestionale");

    EXPECT_TRUE(doc.SetHeader(Standard_hf));
    EXPECT_FALSE(doc.SetHeader(FirstPage_hf));
    auto head = doc.Header(Standard_hf);
    EXPECT_EQ(head->Text(), "Pagina #pagenumber#");
    EXPECT_TRUE(head->FontBold());
    EXPECT_EQ(head->FontColor(), 255);
    EXPECT_EQ(head->Alignment(), eRight);
    EXPECT_TRUE(doc.SetFooter(LastPage_hf));
    auto foot = doc.Footer(LastPage_hf);
    EXPECT_EQ(foot->FontName(), "Times New Roman");
    EXPECT_TRUE(foot->ShowBorder());
    EXPECT_EQ(foot->BorderLine(), 2);
    EXPECT_EQ(foot->BorderColor(), 0xFF00);
    EXPECT_EQ(foot->BorderShading(), 0xEEEEEE);

    auto tpl = doc.Templates().ItemAs<zcFormatBlock>("lblValue,1");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->ItemType(), TemplateBlock_dot);
    EXPECT_EQ(tpl->FontColor(), 0x123456);
    EXPECT_TRUE(tpl->FontItalic());
    EXPECT_TRUE(tpl->FontUnderline());
    EXPECT_EQ(tpl->Alignment(), eCentre);
    EXPECT_NEAR(tpl->IndentLeft(), 2.5, 1e-4);
    EXPECT_NEAR(tpl->Top(), 0.2, 1e-4);
    EXPECT_TRUE(tpl->VAlignNextItem());
    EXPECT_TRUE(tpl->KeepWithNext());

    // Title, two text blocks, the banked image and the image with its own picture; the absolute
    // items are counted apart.
    ASSERT_EQ(doc.DocumentItems().Count(), 5);
    auto title = doc.DocumentItems().ItemAs<zcFormatBlock>("title");
    EXPECT_EQ(title->Text(), "titolo\r\nseconda riga\r\nterza");
    EXPECT_EQ(title->FontName(), "Arial, Bold");
    EXPECT_EQ(title->Alignment(), eJustify);
    EXPECT_NEAR(title->IndentLeft(), 1, 1e-4);
    EXPECT_NEAR(title->IndentRight(), 2, 1e-4);
    EXPECT_NEAR(title->LineSpacing(), 0.1, 1e-4);
    EXPECT_NEAR(title->BorderMargin(), 0.3, 1e-4);
    EXPECT_EQ(title->Underline(), 2);
    EXPECT_EQ(title->UnderlineAll(), 1);
    EXPECT_EQ(title->NewPage(), After_np);
    EXPECT_TRUE(title->KeepWithNext());
    auto cell = doc.DocumentItems().ItemAs<zcTextBlock>("c1");
    EXPECT_EQ(cell->Text(), "cella");
    EXPECT_EQ(cell->Template(), "lblValue,1");
    EXPECT_TRUE(cell->KeepWithNext());
    EXPECT_FALSE(cell->UseTemplateKeepNext());
    // What the file does not hold comes back at its default.
    EXPECT_FALSE(cell->VAlignNextItem());
    // A block fresh from AddTextBlock has fbsUseTemplate and takes the side-by-side flag from its
    // template. Neither is in the file, so the loaded block differs from the saved one here.
    EXPECT_EQ(cell->BorderStyle(), fbsNone);
    // Reached by position, as this block has no key.
    EXPECT_EQ(doc.DocumentItems().ItemAs<zcTextBlock>(3)->Text(), "");

    auto abs = doc.AbsoluteItems().ItemAs<zcFormatBlock>("abs");
    EXPECT_TRUE(abs->Absolute());
    EXPECT_EQ(abs->AbsPage(), 2);
    EXPECT_NEAR(abs->MaxHeight(), 1.5, 1e-4);
    // The saved Top of 4 and the offset of 567 twips, one centimetre, come back as a single Top of
    // 5.
    EXPECT_NEAR(abs->Top(), 5, 1e-4);
    auto absImg = doc.AbsoluteItems().ItemAs<zcImage>("absimg");
    EXPECT_TRUE(absImg->Absolute());
    EXPECT_EQ(absImg->AbsPage(), 1);
    EXPECT_EQ(absImg->Picture().pixelColor(1, 1), QColor(Qt::green));

    auto banked = doc.DocumentItems().ItemAs<zcImage>("banked");
    EXPECT_TRUE(banked->UseImageBank());
    EXPECT_EQ(banked->ImageBankKey(), "logo");
    // The red picture comes from the bank entry "Logo", found through the image's key "logo"
    // during loading.
    EXPECT_EQ(banked->Picture().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_TRUE(banked->VAlignNextItem());
    EXPECT_EQ(banked->Alignment(), eRight);
    EXPECT_TRUE(banked->AspectRatio());
    EXPECT_NEAR(banked->Left(), 0.5, 1e-4);
    EXPECT_NEAR(banked->Top(), 0.25, 1e-4);
    EXPECT_EQ(banked->BorderColor(), 0xAA);
    EXPECT_EQ(banked->BorderShading(), 0xBB);
    EXPECT_NEAR(banked->BorderMargin(), 0.1, 1e-4);
    auto own = doc.DocumentItems().ItemAs<zcImage>("own");
    EXPECT_EQ(own->Picture().size(), QSize(60, 10));
    EXPECT_NEAR(own->Width(), saved.DocumentItems().ItemAs<zcImage>("own")->Width(), 1e-4);
    EXPECT_TRUE(own->KeepWithNext());
    EXPECT_EQ(doc.BankImages().Item("LOGO")->Picture().size(), QSize(30, 30));
    // Loaded content has not been laid out yet, so the next use of the pages must paginate.
    EXPECT_TRUE(Layout().Repaginate);

    // Saved again, the file is the same.
    const QByteArray first = FileBytes();
    // Equal bytes show that the properties which fell back to defaults on loading have no trace in
    // the file.
    ASSERT_TRUE(doc.Save(path));
    EXPECT_EQ(FileBytes(), first);
}

TEST_F(DocumentFile, Layout)
{
    zcDocument doc;
    doc.SetScaleMode(eCentimetre);
    doc.AddFormatBlock("a\r\nb\r\nc", "Arial", 10, false, false, false, 0, eLeft, 2.5f);
    ASSERT_TRUE(doc.Save(path));
    const QByteArray file = FileBytes();
    // The tag fills bytes 0 to 6, the picture count starts at 7 and the text length at 11. Without
    // pictures there are no further lengths, so the carriage return is at 15 and the packed text
    // starts at 16.
    EXPECT_TRUE(file.startsWith("Pagdoc2"));
    EXPECT_EQ(BytesToLong(file, 7), 0); // no pictures
    EXPECT_EQ(file[15], '\r');
    const QString text = zCodePage::FromCp1252(UnpackBytes(file.mid(16)));
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines[0], "Pagoly Document");
    EXPECT_EQ(lines[3], " 567 ");
    // The indent is written in the document's own unit, centimetres, with a point as the decimal
    // mark.
    EXPECT_TRUE(lines.contains("2.5"));
    const int open = static_cast<int>(lines.indexOf("<TextContent>"));
    // A text of several lines runs over several file lines, so it needs the two tags to mark where
    // it starts and ends.
    EXPECT_EQ(lines.mid(open, 5), (QStringList{"<TextContent>", "a", "b", "c", "</TextContent>"}));
    EXPECT_TRUE(text.endsWith("\r\n"));
}

TEST_F(DocumentFile, WrongTagOrFirstLineLeavesAnEmptyDocument)
{
    zcDocument doc;
    Build(doc);
    // A wrong tag is not raised as an error: the user gets a box and Load returns false.
    Write("Something else entirely");
    EXPECT_FALSE(doc.Load(path));
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Il file %1 non è un documento di stampa: formato non riconosciuto.|0|Pagoly")
                                      .arg(QFileInfo(path).fileName())}));
    ExpectEmpty(doc);

    boxes.clear();
    // The document can be built again because the failed load emptied it; a second "Logo" in the
    // bank would be refused.
    Build(doc);
    QByteArray text = PackBytes("Not Pagoly\r\n");
    // A well-formed file without pictures whose text unpacks cleanly but starts with the wrong
    // line. Load returns false here too, but without a box.
    Write(QByteArray("Pagdoc2") + LongToBytes(0) + LongToBytes(text.size()) + '\r' + text);
    EXPECT_FALSE(doc.Load(path));
    EXPECT_TRUE(boxes.isEmpty());
    ExpectEmpty(doc);
}

// A file far larger than any document is refused before it is read into memory.
TEST_F(DocumentFile, AnOversizedFileIsRefusedUnread)
{
    zcDocument doc;
    Build(doc);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Pagdoc2");
        // One byte more than 512 MiB.
        ASSERT_TRUE(f.resize((512LL << 20) + 1)); // sparse: nothing is written
    }
    try {
        EXPECT_FALSE(doc.Load(path));
        ADD_FAILURE() << "not refused";
    } catch (const PagolyError& e) {
        EXPECT_EQ(e.Number(), 321);
    }
    // The same refusal measured apart: it reads nothing of the file.
    const hostile::Cost cost = hostile::Measure([this]() -> QString {
        zcDocument other;
        try {
            (void)other.Load(path);
            // Returned only if the load raises nothing, so that the comparison with "321" below
            // fails.
            return QStringLiteral("letto");
        } catch (const PagolyError& e) {
            return QString::number(e.Number());
        }
    });
    EXPECT_TRUE(cputime::Below(cost.cpuMs, 1000));
    // Reading the file into memory would take 512 megabytes, so staying below 64 shows that it was
    // refused by its size.
    EXPECT_LT(cost.megabytes, 64);
    EXPECT_EQ(cost.result, QStringLiteral("321"));
    EXPECT_TRUE(boxes.isEmpty());
    ExpectEmpty(doc);
    QFile::remove(path);
}

// A truncated or damaged file is refused with an error and leaves the document
// empty: never a half-read document, never a read past the data.
TEST_F(DocumentFile, DamagedFilesAreRefused)
{
    zcDocument source;
    Build(source);
    ASSERT_TRUE(source.Save(path));
    const QByteArray good = FileBytes();
    const int n = BytesToLong(good, 7);
    ASSERT_EQ(n, 3);
    // Overwrites as many bytes as it is given, so the file keeps its length and the damage is
    // confined to that spot.
    auto with = [&](int at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // 15 fixed bytes, four for the length of each picture part and one carriage return: with three
    // pictures the text starts at 28.
    const int textAt = 16 + 4 * n;
    const int textLength = BytesToLong(good, 11);
    // A text part that reads well but holds a bad value.
    QString text = zCodePage::FromCp1252(UnpackBytes(good.mid(textAt, textLength)));
    // The lines and the packing stay in order and just the value is unknown, so the refusal has to
    // come from the reading of the text.
    text.replace(QStringLiteral("\r\nTrue\r\n"), QStringLiteral("\r\nVero\r\n"));
    const QByteArray badPart = PackBytes(zCodePage::ToCp1252(text));
    // The new text part has another length, so its field at 11 is rewritten while the picture
    // lengths and the carriage return are copied. Otherwise the file would be refused for its size
    // and the bad value never reached.
    QByteArray badValue = good.left(11) + LongToBytes(badPart.size()) + good.mid(15, textAt - 15) + badPart +
                          good.mid(textAt + textLength);
    // The bank key of the banked image, changed in the text part: the image names a picture the bank lacks.
    QString otherKey = zCodePage::FromCp1252(UnpackBytes(good.mid(textAt, textLength)));
    // A single match makes sure that the replacement hits the image's reference; the bank's own
    // key is spelled "Logo" and stays.
    ASSERT_EQ(otherKey.count(QStringLiteral("\r\nlogo\r\n")), 1);
    otherKey.replace(QStringLiteral("\r\nlogo\r\n"), QStringLiteral("\r\nfoto\r\n"));
    const QByteArray otherPart = PackBytes(zCodePage::ToCp1252(otherKey));
    const QByteArray missingKey = good.left(11) + LongToBytes(otherPart.size()) + good.mid(15, textAt - 15) +
                                  otherPart + good.mid(textAt + textLength);
    // The last picture part replaced by bytes that are no picture.
    const int lastPicture = BytesToLong(good, 15 + 4 * (n - 1));
    const QByteArray notAPicture = PackBytes("no picture here");
    QByteArray badPicture = good.left(good.size() - lastPicture) + notAPicture;
    // Corrects the stored length so that the part is read and unpacked, and fails only when it is
    // decoded as an image.
    badPicture.replace(15 + 4 * (n - 1), 4, LongToBytes(notAPicture.size()));

    const QString name = QFileInfo(path).fileName();
    const QString format = QStringLiteral("Formato di file non valido: ") + name;
    // The cases with 321 break the structure or the text values. The last two files are well
    // formed up to a later step: looking up the bank key gives 5, decoding the picture 481.
    const struct
    {
        const char* what;
        QByteArray bytes;
        qint32 number;
        QString text;
    } damaged[] = {
        {"cut in the header", good.left(10), 321, format},
        {"cut after the lengths", good.left(15), 321, format},
        {"cut in the text part", good.left(textAt + 4), 321, format},
        {"one byte short", good.left(good.size() - 1), 321, format},
        {"one byte more", good + "x", 321, format},
        {"a picture count past the file", with(7, LongToBytes(0x7FFFFFFF)), 321, format},
        {"a text length past the file", with(11, LongToBytes(0x7FFFFFF0)), 321, format},
        {"a negative part length", with(15, LongToBytes(-1)), 321, format},
        {"no carriage return after the lengths", with(15 + 4 * n, "\n"), 321, format},
        {"a damaged compression header", with(textAt + 3, "\x07"), 321, format},
        {"a damaged expanded length", with(textAt + 7, LongToBytes(0x00FFFFFF)), 321, format},
        {"a damaged last picture part", with(good.size() - 8, QByteArray(8, '\xAB')), 321, format},
        {"a bad value in the text", badValue, 321, format},
        {"an image of a key the bank lacks", missingKey, 5,
         QStringLiteral("Chiamata di routine o argomento non validi: nessuna immagine della raccolta ha la chiave \"foto\"")},
        {"a picture part that is no picture", badPicture, 481, QStringLiteral("Immagine non valida: ") + name},
    };
    for (const auto& c : damaged) {
        Write(c.bytes);
        zcDocument doc;
        // The document is filled first so that ExpectEmpty proves the failed load cleared it; a
        // new document would pass without that.
        Build(doc);
        try {
            (void)doc.Load(path);
            ADD_FAILURE() << c.what << ": read";
        } catch (const PagolyError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.what;
            EXPECT_EQ(e.Description(), c.text) << c.what;
        }
        ExpectEmpty(doc);
    }
    // These failures reach the caller as errors and put no box on the screen, unlike a wrong tag.
    EXPECT_TRUE(boxes.isEmpty());

    // Missing files and unwritable places: the platform's file errors, in Italian, with the path.
    const QString missing = dir.filePath("missing.pgd");
    const QString unwritable = dir.filePath("no/such/folder/doc.pgd");
    // The file at path still holds the last damaged bytes and serves below as the file that is no
    // picture. The number 53 stands for a missing file, 75 for a place that cannot be written.
    const struct
    {
        const char* what;
        std::function<void()> act;
        qint32 number;
        QString text;
    } files[] = {
        {"load a missing file", [&] { (void)source.Load(missing); }, 53,
         QStringLiteral("Impossibile trovare il file: ") + missing},
        {"save where no folder is", [&] { (void)source.Save(unwritable); }, 75,
         QStringLiteral("Errore di accesso al percorso o al file: ") + unwritable},
        {"a picture from a missing file", [&] { source.AddBankImage("x", QImage(), missing); }, 53,
         QStringLiteral("Impossibile trovare il file: ") + missing},
        {"a picture from a file that is no picture", [&] { source.AddBankImage("y", QImage(), path); }, 481,
         QStringLiteral("Immagine non valida: ") + path},
        {"a bank key no picture bears", [&] { (void)source.BankImages().Item("nessuna"); }, 5,
         QStringLiteral("Chiamata di routine o argomento non validi: nessuna immagine della raccolta ha la chiave "
                        "\"nessuna\"")},
    };
    for (const auto& c : files) {
        try {
            c.act();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const PagolyError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.what;
            EXPECT_EQ(e.Description(), c.text) << c.what;
        }
    }
}

TEST_F(DocumentFile, SaveToAnUnwritablePlaceFails)
{
    zcDocument doc;
    doc.AddFormatBlock("x", "Arial", 10);
    EXPECT_THROW((void)doc.Save(dir.filePath("no/such/folder/doc.pgd")), PagolyError);
    // The same document saves normally after the failed attempt.
    ASSERT_TRUE(doc.Save(path));
    EXPECT_TRUE(QFile::exists(path));
}

// Damaged at random, a file is read whole or refused with an error: the loader
// never reads past its data and never leaves a half-read document.
TEST_F(DocumentFile, RandomDamageIsReadWholeOrRefused)
{
    zcDocument source;
    Build(source);
    ASSERT_TRUE(source.Save(path));
    const QByteArray good = FileBytes();
    // A fixed seed keeps the 300 damaged files the same from run to run, so the count of refusals
    // at the end is stable.
    QRandomGenerator rng(99);
    int refused = 0;
    for (int k = 0; k < 300; ++k) {
        QByteArray bad = good;
        const int edits = 1 + static_cast<int>(rng.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const int at = static_cast<int>(rng.bounded(bad.size()));
            // An edit overwrites a byte, cuts the file or inserts a byte.
            switch (rng.bounded(3)) {
            case 0: bad[at] = static_cast<char>(rng.bounded(256)); break;
            // At least the seven bytes of the tag remain, so the file never becomes empty and the
            // next edit still has a range to draw from.
            case 1: bad.truncate(std::max(7, at)); break;
            default: bad.insert(at, static_cast<char>(rng.bounded(256))); break;
            }
        }
        Write(bad);
        zcDocument doc;
        try {
            // True promises the whole document, hence the five flow items. False, as for a damaged
            // tag, must leave nothing behind.
            if (doc.Load(path))
                EXPECT_EQ(doc.DocumentItems().Count(), 5) << k;
            else
                ExpectEmpty(doc);
        } catch (const PagolyError&) {
            ++refused;
            ExpectEmpty(doc);
        }
    }
    // Some edits may do no harm, such as a byte replaced by itself, so not every file has to be
    // refused. The bound shows that the loop mostly tests real damage.
    EXPECT_GT(refused, 200);
}

// Repeated heading rows travel in a last section of their own, which a file
// without them never holds; a section that names items outside the flow, or
// anything after it, refuses the file.
TEST_F(DocumentFile, RepeatedRowsRoundTripAndDamage)
{
    zcDocument plain;
    Build(plain);
    ASSERT_TRUE(plain.Save(path));
    // Read now, because the next save goes to the same path.
    const QByteArray without = FileBytes();
    zcDocument source;
    Build(source);
    const qint32 n = source.DocumentItems().Count();
    ASSERT_GE(n, 3);
    // Items 1 and 2 repeat through item n, the last in the flow; the call after it leaves out the
    // third value, which is stored as 0.
    source.AddRepeatedRows(1, 2, n);
    source.AddRepeatedRows(2, 2);
    ASSERT_TRUE(source.Save(path));
    const QByteArray good = FileBytes();
    zcDocument doc;
    ASSERT_TRUE(doc.Load(path));
    ASSERT_EQ(doc.RepeatedRowsList().size(), 2u);
    EXPECT_EQ(doc.RepeatedRowsList()[0].First, 1);
    EXPECT_EQ(doc.RepeatedRowsList()[0].Last, 2);
    EXPECT_EQ(doc.RepeatedRowsList()[0].Through, n);
    EXPECT_EQ(doc.RepeatedRowsList()[1].Through, 0);
    EXPECT_EQ(doc.DocumentItems().Count(), n);

    const int pictures = BytesToLong(good, 7);
    const int textAt = 16 + 4 * pictures;
    const int textLength = BytesToLong(good, 11);
    const QString text = zCodePage::FromCp1252(UnpackBytes(good.mid(textAt, textLength)));
    // The section holds the number of entries, then first, last and through for each, one value to
    // a line: 2, then 1, 2, n and 2, 2, 0.
    ASSERT_TRUE(text.endsWith(QStringLiteral("<RepeatedRows>\r\n2\r\n1\r\n2\r\n%1\r\n2\r\n2\r\n0\r\n").arg(n)));
    // The same file with another text part.
    auto withText = [&](const QString& t) {
        const QByteArray part = PackBytes(zCodePage::ToCp1252(t));
        // The text length at 11 is rewritten to fit, so the file stays well formed and any refusal
        // comes from the text itself.
        return good.left(11) + LongToBytes(part.size()) + good.mid(15, textAt - 15) + part +
               good.mid(textAt + textLength);
    };
    const QString head = text.left(text.indexOf(QStringLiteral("<RepeatedRows>")));
    // With the section cut off, the file equals the one saved without repeated rows, byte for
    // byte, so the rows change nothing else in it.
    EXPECT_EQ(withText(head), without);
    // In order: a wrong tag, a first item of 0, a last before the first, a last past the flow, a
    // through that does not go beyond the last, a through past the flow, a count of 2 with one
    // entry, and a line after the section.
    const QStringList damaged = {
        QStringLiteral("<Repeated>\r\n1\r\n1\r\n2\r\n0\r\n"),
        QStringLiteral("<RepeatedRows>\r\n1\r\n0\r\n2\r\n0\r\n"),
        QStringLiteral("<RepeatedRows>\r\n1\r\n2\r\n1\r\n0\r\n"),
        QStringLiteral("<RepeatedRows>\r\n1\r\n1\r\n%1\r\n0\r\n").arg(n + 1),
        QStringLiteral("<RepeatedRows>\r\n1\r\n1\r\n2\r\n2\r\n"),
        QStringLiteral("<RepeatedRows>\r\n1\r\n1\r\n2\r\n%1\r\n").arg(n + 1),
        QStringLiteral("<RepeatedRows>\r\n2\r\n1\r\n2\r\n0\r\n"),
        QStringLiteral("<RepeatedRows>\r\n1\r\n1\r\n2\r\n0\r\nx\r\n"),
    };
    for (int k = 0; k < damaged.size(); ++k) {
        Write(withText(head + damaged[k]));
        zcDocument bad;
        // Build adds no repeated rows, so the list checked below must stay empty: a refused entry
        // may not slip into the document.
        Build(bad);
        EXPECT_THROW((void)bad.Load(path), PagolyError) << "case " << k;
        ExpectEmpty(bad);
        EXPECT_TRUE(bad.RepeatedRowsList().empty());
    }
}
