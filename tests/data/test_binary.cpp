/*
 * Sends pictures from a file into a blob column and back out on each backend. A test writes bytes
 * to a file in its temporary folder, clsDB::InsertImageFromPath loads it into a field, Update
 * stores the row, and clsDB::GetImagePathFromDB writes the column to a new file whose bytes are
 * compared. The second test takes a null picture and the refusals. Exported files land in the
 * system's temporary folder, so the tests delete them; input files go with the fixture's
 * QTemporaryDir.
 */
#include "DataError.h"
#include "TestDatabase.h"
#include "Variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testdb::ErrorNumber;

namespace {

class Pictures : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral(
            "CREATE TABLE TIMG (IMGID INTEGER NOT NULL PRIMARY KEY, PIC {BLOB}, NAME VARCHAR(10) {CI})")));
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        // WriteOnly truncates, so reusing "in.bin" for 8192 bytes after 200000 leaves no old tail.
        // The QFile closes on return, so the bytes are on disk before the caller uses the path.
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    RecordsetPtr Row(int id)
    {
        // The 1 asks for a set that can be written; the insert loop needs that for its Update.
        return DB().GetRsData(QStringLiteral("TIMG"), QStringLiteral("*"), 1, QStringLiteral("IMGID = ?"),
                              QString(), {id});
    }
    QTemporaryDir dir;
};

TORVIK_ON_BOTH_BACKENDS(Pictures);

} // namespace

TEST_P(Pictures, PicturesGoIntoTheColumnAndComeBackAsFiles)
{
    QByteArray big(200000, Qt::Uninitialized); // well past the 64 KB of a plain BLOB, not a whole number of pieces
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(QRandomGenerator::global()->bounded(256));
    // The explicit length keeps the lone zero byte: built from the bare literal, the array would
    // be empty and the case would test nothing.
    const struct { int id; QByteArray bytes; } cases[] = {{1, big}, {2, QByteArray(8192, 'x')}, {3, QByteArray("\0", 1)}};
    for (const auto& c : cases) {
        // The row starts with a null PIC, so the bytes read back later can only come from the
        // Update below.
        DB().Exec(QStringLiteral("INSERT INTO TIMG (IMGID) VALUES (?)"), {c.id});
        RecordsetPtr rs = Row(c.id);
        clsDB::InsertImageFromPath(Write(QStringLiteral("in.bin"), c.bytes), rs->Item(QStringLiteral("PIC")));
        rs->Update();
    }
    for (const auto& c : cases) {
        RecordsetPtr rs = Row(c.id);
        const QString path = clsDB::GetImagePathFromDB(rs->Item(QStringLiteral("PIC")), QStringLiteral("jpg"));
        EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg")));
        EXPECT_TRUE(QFileInfo(path).path() == QDir::tempPath());
        EXPECT_EQ(Read(path), c.bytes) << c.id;
        // A new file each time.
        const QString again = clsDB::GetImagePathFromDB(rs->Item(QStringLiteral("PIC")), QStringLiteral("jpg"));
        EXPECT_NE(again, path);
        QFile::remove(path);
        QFile::remove(again);
    }
}

TEST_P(Pictures, ANullPictureGivesAnEmptyFileAndBadRequestsAreRefused)
{
    DB().Exec(QStringLiteral("INSERT INTO TIMG (IMGID, NAME) VALUES (1, 'vuota')"));
    RecordsetPtr rs = Row(1);
    const QString path = clsDB::GetImagePathFromDB(rs->Item(QStringLiteral("PIC")), QStringLiteral(".bmp"));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".bmp")));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    QFile::remove(path);

    // An extension holding path separators could steer the new file out of the temporary folder,
    // so it is refused as an argument.
    EXPECT_EQ(ErrorNumber([&] { clsDB::GetImagePathFromDB(rs->Item(QStringLiteral("PIC")), QStringLiteral("../../x")); }),
              DataError::InvalidArgument);
    EXPECT_EQ(ErrorNumber([&] { clsDB::GetImagePathFromDB(rs->Item(QStringLiteral("NAME")), QStringLiteral("jpg")); }),
              DataError::TypeMismatch);
    EXPECT_EQ(ErrorNumber([&] {
                  clsDB::InsertImageFromPath(Write(QStringLiteral("a.bin"), "abc"), rs->Item(QStringLiteral("NAME")));
              }),
              DataError::TypeMismatch);
    EXPECT_EQ(ErrorNumber([&] {
                  clsDB::InsertImageFromPath(QDir(dir.path()).filePath(QStringLiteral("missing.jpg")),
                                             rs->Item(QStringLiteral("PIC")));
              }),
              DataError::FileAccess);
    EXPECT_EQ(rs->EditMode(), Recordset::adEditNone); // nothing half-set
}
