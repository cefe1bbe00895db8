#include "PagolyError.h"
#include "PrintTestSupport.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcImageBank.h"
#include "model/zcTextBlock.h"
#include "model/zcolDocItems.h"

#include <QTemporaryDir>

namespace {

std::shared_ptr<zcTextBlock> Text(const QString& t)
{
    auto tb = std::make_shared<zcTextBlock>();
    tb->SetText(t);
    return tb;
}

QString TextAt(const zcolDocItems& c, const QVariant& where)
{
    return std::dynamic_pointer_cast<zcTextBlock>(c.Item(where))->Text();
}

void ExpectLibraryError(const std::function<void()>& f, int number, const QString& source)
{
    try {
        f();
        ADD_FAILURE() << "no error raised";
    } catch (const PagolyError& e) {
        EXPECT_EQ(e.LibraryNumber(), number);
        EXPECT_EQ(e.Number(), static_cast<qint32>(0x80040000u + static_cast<quint32>(number)));
        EXPECT_EQ(e.Source(), source);
    }
}

} // namespace

using Collection = PrintLibTest;

TEST_F(Collection, AddPlacesBeforeAfterOrAtTheEnd)
{
    zcolDocItems c;
    c.Add(Text("a"), "ka");
    c.Add(Text("b"), "kb");
    c.Add(Text("front"), "", 1);                      // before position 1
    EXPECT_EQ(TextAt(c, 1), "front");
    EXPECT_EQ(TextAt(c, 2), "a");
    c.Add(Text("after-last"), "", QVariant(), "KB");  // after the last entry's key, any case
    EXPECT_EQ(TextAt(c, 4), "after-last");
    c.Add(Text("unknown"), "", QVariant(), "nokey");  // unknown key: at the end
    c.Add(Text("far"), "", 99);                       // out of range: at the end
    EXPECT_EQ(TextAt(c, 5), "unknown");
    EXPECT_EQ(TextAt(c, 6), "far");
    c.Add(Text("both"), "", 2, 1);                    // BeforeObject wins
    ASSERT_EQ(c.Count(), 7);
    EXPECT_EQ(TextAt(c, 2), "both");
    // Keys followed the entries they belong to.
    EXPECT_EQ(TextAt(c, "ka"), "a");
    EXPECT_EQ(TextAt(c, "kb"), "b");
}

TEST_F(Collection, KeysIgnoreCaseAndNumericKeysReadAsPositions)
{
    zcolDocItems c;
    c.Add(Text("x"), "lblValue");
    c.Add(Text("twelve"), "12");
    c.Add(Text("dup1"), "dup");
    c.Add(Text("dup2"), "DUP");
    c.Add(Text("nokey"));
    EXPECT_TRUE(c.KeyExists("LBLVALUE"));
    EXPECT_EQ(TextAt(c, "LblValue"), "x");
    EXPECT_EQ(TextAt(c, "2"), "twelve");      // "2" is position 2, not a key
    ExpectLibraryError([&] { c.Item("12"); }, 29101, "zColClass"); // position 12 does not exist
    EXPECT_TRUE(c.KeyExists("12"));
    const QString d = TextAt(c, "dup");
    EXPECT_TRUE(d == "dup1" || d == "dup2");
    // The repeated lookup follows removals: the remaining entry is found.
    c.Remove(d == "dup1" ? 3 : 4);
    EXPECT_EQ(TextAt(c, "dup"), d == "dup1" ? "dup2" : "dup1");
    EXPECT_EQ(TextAt(c, 4), "nokey"); // an entry without a key is reachable by position
}

TEST_F(Collection, LookupErrors)
{
    zcolDocItems c;
    EXPECT_FALSE(c.KeyExists("any"));
    ExpectLibraryError([&] { c.Item("any"); }, 29101, "zColClass");
    c.Add(Text("a"), "a");
    for (const QVariant& v : {QVariant(0), QVariant(2), QVariant("none")})
        ExpectLibraryError([&] { c.Item(v); }, 29101, "zColClass");
    ExpectLibraryError([&] { c.Remove(5); }, 29101, "zColClass");
    try {
        c.Item(0);
    } catch (const PagolyError& e) {
        EXPECT_EQ(e.Description(), "Index or Key not found in collection");
    }
}

TEST_F(Collection, RecentMarkersFollowInsertionsAndRemovals)
{
    zcolDocItems c;
    auto tb = Text("t");
    c.Add(tb);
    auto img = std::make_shared<zcImage>();
    c.Add(img, "", 1); // inserted before the text block
    EXPECT_EQ(c.RecentText(), tb);
    EXPECT_EQ(c.RecentImage(), img);
    ExpectLibraryError([&] { c.RecentFormat(); }, 29102, "DocumentItems");
    auto fb = std::make_shared<zcFormatBlock>();
    c.Add(fb, "f");
    EXPECT_EQ(c.RecentFormat(), fb);
    c.Remove("f");
    ExpectLibraryError([&] { c.RecentFormat(); }, 29102, "DocumentItems");
    c.Remove(1); // the image: the text block's marker moves down with it
    EXPECT_EQ(c.RecentText(), tb);
    ExpectLibraryError([&] { c.RecentImage(); }, 29102, "DocumentItems");
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    ExpectLibraryError([&] { c.RecentText(); }, 29102, "DocumentItems");
    EXPECT_FALSE(c.KeyExists("f"));
}

TEST_F(Collection, KeyIndexStaysSortedOverManyInsertions)
{
    zcolDocItems c;
    // Keys out of order, inserted at the front each time: every key still finds its entry.
    for (int i = 0; i < 2500; ++i)
        c.Add(Text(QString::number(i)), QStringLiteral("K%1").arg((i * 7919) % 2500), 1);
    for (int i = 0; i < 2500; i += 97) {
        const QString key = QStringLiteral("k%1").arg((i * 7919) % 2500);
        EXPECT_EQ(TextAt(c, key), QString::number(i));
    }
    EXPECT_EQ(TextAt(c, 1), "2499");
}

TEST_F(Collection, BankPictureNaturalSize)
{
    QTemporaryDir dir;
    // 2540 hundredths of a millimetre wide: 100 pixels at 1000 dpi.
    QImage img(100, 50, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setDotsPerMeterX(qRound(100 / 0.0254));
    img.setDotsPerMeterY(qRound(100 / 0.0254));
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(img.save(path));
    zcImageBank bank;
    EXPECT_TRUE(bank.Picture().isNull());
    bank.LoadImage(path);
    EXPECT_NEAR(bank.WidthTwip(), 1440.18f, 0.01f);
    EXPECT_NEAR(bank.HeightTwip(), 720.09f, 0.01f);
    EXPECT_EQ(bank.FilePath(), path);
    EXPECT_THROW(bank.LoadImage(dir.filePath("missing.png")), PagolyError);
}
