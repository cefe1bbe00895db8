/*
 * Tests saving and loading of the two pivot file kinds: the cube file, which carries definition,
 * data and layout, and the map, a JSON layout to be put on a cube that already exists. The fixture
 * saves from an engine with a varied layout and keeps its grid as the reference. Round trips must
 * give that grid again, while damaged or randomly altered input must raise the bad file error and
 * leave the engine as it was. A last test builds a cube from a database and searches its bytes for
 * connection details.
 */
#include "PivotFixture.h"

#include "DataError.h"
#include "PivotEngine.h"
#include "PivotFiles.h"
#include "TestDatabase.h"
#include "TorvikError.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace pivotfx;

namespace {

// Positions of the dimensions in the order Define adds them; DT, at 2, is written as a plain
// number where it is used.
constexpr int CLI = 0, ANNO = 1;

// Returns void because ASSERT needs that. The file is closed when f goes out of scope, so the
// bytes are on disk before a load reads them.
void WriteBytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// The error a call throws: its number and description.
std::pair<long, QString> Failure(const std::function<void()>& f)
{
    // A result of 0 means that nothing was thrown. Exceptions of other types are not caught here
    // and so fail the test.
    try {
        f();
    } catch (const TorvikError& e) {
        return {e.Number(), e.Description()};
    }
    return {0, QString()};
}

class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Define(engine.Cube());
        RecordsetPtr rs = MakeRecordset();
        engine.Cube().Build(*rs);
        PivotLayout l = PivotLayout::Initial(engine.Cube());
        // A layout with something of everything: a filter, a reversed order,
        // a value sort, a hidden measure, totals fixed, a collapsed member.
        l.rowBar = {CLI, 2};
        // DT starts in the dimensions bar and has just been put on the rows, so it is taken out
        // here to stand in one bar only.
        l.dimBar.clear();
        l.dims[CLI].hidden[size_t(Member(CLI, "Verdi"))] = 1;
        l.dims[ANNO].descending = true;
        l.dims[CLI].expanded[size_t(Member(CLI, "Rossi"))] = 0;
        l.measureHidden[1] = 1;
        l.columnTotals = pvgtFixed;
        l.style = stCtrl3D;
        l.ClickSortColumn({Member(ANNO, "2024")}, 0);
        engine.SetLayout(l);
        // Taken after all the layout changes; later comparisons measure against this text.
        grid = Grid(engine.Result());
    }
    // Callers use the result as an index, so the label has to exist in the cube.
    int Member(int dim, const QString& label) const
    {
        const auto& d = engine.Cube().Dimensions()[size_t(dim)];
        for (size_t i = 0; i < d.members.size(); ++i)
            if (d.MemberLabel(int(i)) == label)
                return int(i);
        return -1;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // The cube file with its payload changed and its header made right again,
    // so that the content checks themselves are reached.
    static QByteArray Reseal(QByteArray payload)
    {
        // The header is 32 bytes: 20 leading bytes that do not depend on the cube, so an empty one
        // can supply them, then the payload length in 8 bytes and its CRC in 4, both
        // little-endian. The payload follows at byte 32.
        QByteArray out = PivotFiles::CubeBytes(PivotCube(), PivotLayout()).left(20);
        char len[8];
        qToLittleEndian<qint64>(payload.size(), len);
        out.append(len, 8);
        char crc[4];
        qToLittleEndian<quint32>(PivotFiles::Crc32(payload), crc);
        out.append(crc, 4);
        return out + payload;
    }
    void ExpectUnchanged()
    {
        EXPECT_EQ(Grid(engine.Result()), grid);
        // Lines that share customer, year and month become one fact: Verdi and Bianchi each have
        // two in February 2024 and Zeta three in April 2024, so 20 - 1 - 1 - 2 = 16.
        EXPECT_EQ(engine.Cube().Facts(), 16); // twenty lines at the grain of customer, year and month
    }

    QTemporaryDir dir;
    PivotEngine engine;
    QStringList grid;
};

} // namespace

TEST_F(Files, CubeAndMapComeBackWhole)
{
    engine.CubeSave(Path("v.cub"));
    PivotEngine other; // the empty window: no connection
    // No Define or Build comes before this, so everything compared below must come from the file.
    other.CubeLoad(Path("v.cub"));
    EXPECT_EQ(Grid(other.Result()), grid);
    EXPECT_EQ(other.Cube().Caption, "Vendite");
    EXPECT_EQ(other.Layout().style, stCtrl3D);

    engine.MapSave(Path("v.zmp"), true);
    PivotEngine fresh;
    // A map holds no facts, so the cube is defined and built first. It then gets the initial
    // layout, which differs from the saved one, so that an equal grid can only result from the
    // map.
    Define(fresh.Cube());
    RecordsetPtr rs = MakeRecordset();
    fresh.Cube().Build(*rs);
    fresh.SetLayout(PivotLayout::Initial(fresh.Cube()));
    fresh.MapLoad(Path("v.zmp"));
    EXPECT_EQ(Grid(fresh.Result()), grid);
    // The map is UTF-8 JSON with its format and version.
    QFile f(Path("v.zmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(o.value("format").toString(), "torvik-pivot-map");
    EXPECT_EQ(o.value("version").toInt(), 1);
}

TEST_F(Files, AMapLoadsOntoACubeWhoseMembersChanged)
{
    PivotLayout l = engine.Layout();
    l.rowBar = {CLI};
    // With the year off the columns and the value sort off, the rows come in plain member order,
    // which the expected list relies on.
    l.colBar.clear();
    l.sortDirection = 0;
    l.dims[CLI].hidden[size_t(Member(CLI, "Zeta"))] = 1; // Zeta and Verdi filtered out
    engine.SetLayout(l);
    const QByteArray map = engine.MapBytes();

    // The new cube: Zeta is gone, "Nuovo" appears.
    RecordsetPtr rs = MakeRecordset();
    // Appending rows leaves the cursor at the end, so it goes back to the first row before the
    // names are changed.
    rs->MoveFirst();
    while (!rs->Eof()) {
        if (rs->Value(0).toString() == "Zeta")
            rs->SetValue(0, QStringLiteral("Nuovo"));
        rs->MoveNext();
    }
    PivotEngine next;
    Define(next.Cube());
    next.Cube().Build(*rs);
    next.SetLayout(PivotLayout::Initial(next.Cube()));
    next.MapLoad(map, QStringLiteral("analisi"));
    QStringList rows;
    for (int r = 0; r < next.Result().RowCount(); ++r)
        rows << next.Result().RowLabel(r, 0);
    // Zeta is hidden in the map but unknown to this cube, and the load passes over it. "Nuovo" is
    // unknown to the map and is shown, while Verdi stays hidden.
    EXPECT_EQ(rows, (QStringList{"Àlberti", "Bianchi", "Nuovo", "Rossi", "Senza cliente", "Totale"}));
    // The id is looked up in the new cube, because ids may differ between two builds.
    const int verdi = next.Cube().MemberId(CLI, PivotMember::From(QStringLiteral("Verdi"), false));
    EXPECT_TRUE(next.Layout().dims[CLI].hidden[size_t(verdi)]);
}

TEST_F(Files, DamagedFilesAreRefusedWholeWithTheirText)
{
    const QByteArray cube = PivotFiles::CubeBytes(engine.Cube(), engine.Layout());
    // Skips the 32-byte header.
    const QByteArray payload = cube.mid(32);
    const QByteArray map = engine.MapBytes();
    QJsonObject good = QJsonDocument::fromJson(map).object();
    // Copies the valid map and sets one key, so each case differs from a good file in that key
    // alone.
    auto mapWith = [&good](const char* key, const QJsonValue& v) {
        QJsonObject o = good;
        o.insert(QString::fromLatin1(key), v);
        return QJsonDocument(o).toJson();
    };
    // A dimension count far larger than the bytes left: the count follows the type, source and caption.
    QByteArray bigCount = payload;
    {
        // Starts after the single type byte. Each of the two strings is a 4-byte length followed
        // by that many bytes, so a string of n bytes moves pos on by 4 + n, and pos ends on the
        // dimension count.
        qsizetype pos = 1;
        for (int i = 0; i < 2; ++i)
            pos += 4 + qFromLittleEndian<quint32>(bigCount.constData() + pos);
        qToLittleEndian<quint32>(4000, bigCount.data() + pos);
    }
    struct Case
    {
        const char* name;
        bool isCube;
        QByteArray bytes;
        const char* reason;
    };
    QByteArray wrongVersion = cube;
    // Byte 16 is the low byte of the version number, which the message quotes.
    wrongVersion[16] = 9;
    QByteArray flipped = cube;
    // Flips one bit in the middle. The length stays right, so only the checksum can tell.
    flipped[cube.size() / 2] = char(flipped[cube.size() / 2] ^ 0x20);
    QByteArray wrongMagic = cube;
    wrongMagic[0] = 'X';
    // Each reason is the text expected straight after the lead sentence. The oversized map is all
    // spaces and so not JSON either; expecting the size message shows that the size is checked
    // first.
    const std::vector<Case> cases = {
        {"truncated cube", true, cube.left(cube.size() - 7), "lunghezza errata"},
        {"cube shorter than its header", true, cube.left(10), "intestazione non riconosciuta"},
        {"a byte flipped in the payload", true, flipped, "somma di controllo errata"},
        {"wrong magic text", true, wrongMagic, "intestazione non riconosciuta"},
        {"wrong version", true, wrongVersion, "versione 9 non supportata"},
        {"bytes after the file", true, cube + "xx", "lunghezza errata"},
        {"bytes after the content", true, Reseal(payload + "xx"), "dati in eccesso alla fine"},
        {"a count larger than the file", true, Reseal(bigCount), "conteggio fuori limite"},
        {"payload cut, header resealed", true, Reseal(payload.left(payload.size() / 2)), "dati troncati"},
        {"truncated map", false, map.left(map.size() / 2), "JSON non valido"},
        {"bytes after the map", false, map + "}", "JSON non valido"},
        {"wrong format name", false, mapWith("format", "altro"), "formato non riconosciuto"},
        {"wrong map version", false, mapWith("version", 2), "versione non supportata"},
        {"unknown key", false, mapWith("extra", 1), "chiave sconosciuta 'extra'"},
        {"key of the wrong type", false, mapWith("hideEmptyRows", "si"), "tipo errato per la chiave 'hideEmptyRows'"},
        {"a dimension the cube lacks", false, mapWith("rowsBar", QJsonArray{"NOPE"}),
         "la dimensione 'NOPE' non esiste nel cubo"},
        {"a member of the wrong type", false,
         mapWith("sort", QJsonObject{{"path", QJsonArray{QJsonArray{"x", 1}}}, {"measure", "IMP"}, {"direction", 1}}),
         "valore di un membro non valido"},
        {"oversized map", false, QByteArray(PivotFiles::MapCap + 1, ' '), "il file supera la dimensione massima"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Path(c.isCube ? "bad.cub" : "bad.zmp");
        WriteBytes(file, c.bytes);
        const auto [number, text] = Failure([&] { c.isCube ? engine.CubeLoad(file) : engine.MapLoad(file); });
        EXPECT_EQ(number, DataError::BadFile);
        const QString lead = c.isCube ? "Il file 'bad.cub' non è un file dati cubo valido: "
                                      : "Il file 'bad.zmp' non è una mappa di statistica valida: ";
        EXPECT_TRUE(text.startsWith(lead + QString::fromUtf8(c.reason))) << text.toStdString();
        // The same engine serves every case, so it is compared after each refusal to catch a load
        // that changed part of it.
        ExpectUnchanged();
    }
    // An oversized cube file is refused before it is read.
    QFile big(Path("big.cub"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing content; one byte over the cap is enough.
    ASSERT_TRUE(big.resize(PivotFiles::CubeCap + 1));
    big.close();
    EXPECT_EQ(Failure([&] { engine.CubeLoad(Path("big.cub")); }).second,
              "Il file 'big.cub' non è un file dati cubo valido: il file supera la dimensione massima");
    ExpectUnchanged();
}

TEST_F(Files, RandomMutationsLoadWholeOrChangeNothing)
{
    const QByteArray cube = PivotFiles::CubeBytes(engine.Cube(), engine.Layout());
    const QByteArray payload = cube.mid(32);
    const QByteArray map = engine.MapBytes();
    // A constant seed gives the same mutations on every run, so a failure can be repeated.
    QRandomGenerator rng(51);
    auto mutate = [&rng](QByteArray b) {
        // Makes one to four edits: overwrite a byte, remove up to eight, insert one, or flip a
        // bit. The loop ends early if removals empty the array, since there is no position left to
        // pick. An overwrite can draw the value already there, so some results are still valid.
        const int edits = 1 + int(rng.bounded(4));
        for (int i = 0; i < edits && !b.isEmpty(); ++i) {
            const int at = int(rng.bounded(quint32(b.size())));
            switch (rng.bounded(4)) {
            case 0: b[at] = char(rng.bounded(256)); break;
            case 1: b.remove(at, 1 + int(rng.bounded(8))); break;
            case 2: b.insert(at, char(rng.bounded(256))); break;
            default: b[at] = char(b[at] ^ (1 << rng.bounded(8))); break;
            }
        }
        return b;
    };
    int loaded = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        // Splits the 3000 rounds evenly: 1000 maps, 1000 resealed payloads and 1000 whole cube
        // files.
        const int kind = i % 3;
        PivotEngine probe;
        Define(probe.Cube());
        RecordsetPtr rs = MakeRecordset();
        probe.Cube().Build(*rs);
        // The engine's layout fits here because both cubes are built from the same rows in the
        // same order.
        probe.SetLayout(engine.Layout());
        const QStringList before = Grid(probe.Result());
        const auto [number, text] = Failure([&] {
            if (kind == 0) {
                probe.MapLoad(mutate(map), QStringLiteral("m.zmp"));
            } else {
                // Resealed payloads reach the content checks; plain mutations the header's.
                const QByteArray bytes = kind == 1 ? Reseal(mutate(payload)) : mutate(cube);
                // The cube kinds are read into local objects, so only a map load can touch the
                // probe.
                PivotCube c;
                PivotLayout l;
                PivotFiles::ReadCube(bytes, QStringLiteral("c.cub"), c, l);
                PivotResult r(c, l); // a loaded cube computes without fault
                (void)Grid(r);
            }
        });
        if (number == 0) {
            ++loaded;
        } else {
            ASSERT_EQ(number, DataError::BadFile) << text.toStdString();
            EXPECT_EQ(Grid(probe.Result()), before);
            ++refused;
        }
    }
    // Each kind has 1000 rounds, so more than 1000 refusals means that at least two kinds were
    // refused. The second check makes sure that the successful path was taken too.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(loaded, 0);
}

// The password travels nowhere: a cube built over the MariaDB server holds no
// connection information at all.
TEST(CubeFile, HoldsNoConnectionInformation)
{
    testdb::TestDatabase db(testdb::Backend::MariaDB);
    CreateTables(db.DB());
    PivotEngine e(&db.DB());
    Define(e.Cube(), fttTable, QStringLiteral("VSTATFX"));
    // The facts come from the database through the view here, not from a recordset in memory.
    e.SetCubeActive(true);
    const QByteArray bytes = PivotFiles::CubeBytes(e.Cube(), e.Layout());
    const ConnectionInfo& info = db.DB().Connection();
    // Without a database name the search below could pass with nothing to look for.
    ASSERT_FALSE(info.database.isEmpty());
    for (const QString& s : {info.database, info.server, info.user, db.DB().ConnectionString()}) {
        // Every byte array contains the empty one, so an empty setting would fail the check for no
        // reason.
        if (!s.isEmpty()) {
            EXPECT_FALSE(bytes.contains(s.toUtf8())) << s.toStdString();
        }
    }
}
