/*
 * Checks that recordsets, flat or with a nested chapter, survive being saved as XML and read back,
 * and that damaged or oversized files are refused with a precise message. Helpers build sets in
 * memory or supply a hand-written file, which the tests alter by replacing pieces of its text.
 * RecordsetShape turns a SHAPE command or two plain sets into a hierarchy, RecordsetXml writes and
 * reads it, and Rows or Outline flatten the result for comparison. The last tests take the same
 * path from real tables on both database backends, closing the connection before the exported
 * hierarchy is opened.
 */
#include "DataError.h"
#include "HostileXml.h"
#include "Fixed.h"
#include "RecordsetShape.h"
#include "RecordsetXml.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "Variant.h"
#include "XmlGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using testdb::ErrorNumber;

namespace {

// Every field kind a saved file carries, with the values that break naive writers.
RecordsetPtr Mixed()
{
    // The order of the Append calls fixes the field positions, and the value lists below are
    // matched to them by index. A field inserted in the middle therefore needs a value at the same
    // place in each of the three rows.
    auto rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("CODE"), adVarChar, 10);
    rs->Fields().Append(QStringLiteral("NOTE"), adLongVarChar);
    rs->Fields().Append(QStringLiteral("NUM"), adInteger);
    rs->Fields().Append(QStringLiteral("FLAG"), adSmallInt);
    rs->Fields().Append(QStringLiteral("BIG"), adBigInt);
    rs->Fields().Append(QStringLiteral("RATE"), adDouble);
    rs->Fields().Append(QStringLiteral("PRICE"), adCurrency);
    rs->Fields().Append(QStringLiteral("QTY"), adNumeric, 0, adFldUnspecified, 6);
    rs->Fields().Append(QStringLiteral("OK"), adBoolean);
    rs->Fields().Append(QStringLiteral("DAY"), adDBDate);
    rs->Fields().Append(QStringLiteral("STAMP"), adDBTimeStamp);
    rs->Fields().Append(QStringLiteral("PIC"), adLongVarBinary);
    rs->Fields().Append(QStringLiteral("Nome cliente"), adVarChar, 40); // not an XML name
    rs->Open();
    // Stores one row by position: AddNew, a SetValue for each element, then Update to complete it.
    // After the last call the cursor has been left wherever Update puts it, so callers move it
    // before reading.
    auto add = [&rs](const QVariantList& values) {
        rs->AddNew();
        for (int i = 0; i < values.size(); ++i)
            rs->SetValue(i, values[i]);
        rs->Update();
    };
    // Row of awkward but present values: markup characters, a quote, a line break and a tab, which
    // XML attribute normalization would turn into blanks if written raw. 9000000000 does not fit
    // in 32 bits, 0.000001 is the last of the six decimals of QTY, 29 February exists just in leap
    // years, and the bytes include a zero, hence the explicit length 3.
    add({QStringLiteral("A'1"), QStringLiteral("riga 1\nriga 2\t<&>\"è€"), 42, 1, qlonglong(9000000000LL), 0.1,
         QVariant::fromValue(Currency::FromRaw(-12345678)), QVariant::fromValue(*Quantity::Parse(u"0.000001")), true,
         QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)), QByteArray("\x00\x01\xFF", 3),
         QStringLiteral("Rossi & figli")});
    // Mostly Null row, with 0 and false set on purpose: these are values and must not be mistaken
    // for missing ones.
    add({QString(), Null(), Null(), 0, Null(), Null(), Null(), Null(), false, Null(), Null(), Null(), Null()});
    // Row of values that look like nothing: blanks, empty texts, empty bytes and zeros. They sit
    // beside real Nulls in FLAG, OK and STAMP, so a writer that leaves out whatever seems empty
    // would be noticed.
    add({QStringLiteral("  "), QStringLiteral(""), -7, Null(), qlonglong(0), -2.5e-10, QVariant::fromValue(Currency(0)),
         QVariant::fromValue(*Quantity::Parse(u"123456.5")), Null(), QDate(1900, 1, 1), Null(), QByteArray(""),
         QStringLiteral("")});
    return rs;
}

// Copies the contents out through a clone, so the cursor of the set under test stays where it was.
// A chapter field is replaced by an empty QVariant because its content is another recordset;
// Outline compares those.
std::vector<QVariantList> Rows(Recordset& rs)
{
    std::vector<QVariantList> out;
    const RecordsetPtr c = rs.Clone();
    for (c->MoveFirst(); !c->Eof(); c->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < c->FieldCount(); ++i)
            row << (c->Info(i).kind == ColumnKind::Chapter ? QVariant() : c->Value(i));
        out.push_back(row);
    }
    return out;
}

// Two bills with their positions, as the bill export sends them.
RecordsetPtr Bills()
{
    auto head = Recordset::Create();
    head->Fields().Append(QStringLiteral("MATID"), adVarChar, 20);
    head->Fields().Append(QStringLiteral("TDBID"), adVarChar, 2);
    head->Fields().Append(QStringLiteral("DBQTY"), adNumeric, 0, adFldUnspecified, 6);
    head->Open();
    for (const char* m : {"A100", "B200", "C300"}) {
        head->AddNew();
        head->SetValue(0, QString::fromLatin1(m));
        head->SetValue(1, QStringLiteral("DB"));
        head->SetValue(2, 1);
        head->Update();
    }
    auto pos = Recordset::Create();
    pos->Fields().Append(QStringLiteral("MATID"), adVarChar, 20);
    pos->Fields().Append(QStringLiteral("POSNR"), adInteger);
    pos->Fields().Append(QStringLiteral("MATSE"), adVarChar, 20);
    pos->Open();
    // The parents are chosen to test the matching. "a100 " differs from A100 in case and by a
    // trailing blank yet has to join it, Z999 has no header and drops out, and C300 is named by no
    // row, so its chapter stays empty.
    struct P { const char* parent; int nr; const char* comp; } rows[] = {
        {"a100 ", 10, "X1"}, {"B200", 10, "X2"}, {"A100", 20, "X3"}, {"Z999", 10, "X4"}};
    for (const P& p : rows) {
        pos->AddNew();
        pos->SetValue(0, QString::fromLatin1(p.parent));
        pos->SetValue(1, p.nr);
        pos->SetValue(2, QString::fromLatin1(p.comp));
        pos->Update();
    }
    // The two SQL texts stay unset because Relate is handed the rows already loaded. The command
    // just supplies the set names, the name of the chapter field and the column pair to match on.
    RecordsetShape::Command shape;
    shape.name = QStringLiteral("HDB");
    shape.childName = QStringLiteral("PDB");
    shape.chapterName = QStringLiteral("PDB");
    shape.relateParent << QStringLiteral("MATID");
    shape.relateChild << QStringLiteral("MATID");
    return RecordsetShape::Relate(*head, *pos, shape);
}

// For each header: its MATID and the components of its chapter, in order.
QStringList Outline(Recordset& rs)
{
    // Builds one text per header, such as "A100: X1 X3", while a header without positions ends at
    // the colon, as in "C300:". A missing chapter ends the walk with the text "no chapter", so a
    // comparison fails with a readable reason instead of a null pointer being followed.
    QStringList out;
    const RecordsetPtr c = rs.Clone();
    for (c->MoveFirst(); !c->Eof(); c->MoveNext()) {
        QString line = c->Value(QStringLiteral("MATID")).toString() + u':';
        RecordsetPtr child = c->Item(QStringLiteral("PDB")).Chapter();
        if (!child)
            return {QStringLiteral("no chapter")};
        for (child->MoveFirst(); !child->Eof(); child->MoveNext())
            line += u' ' + child->Value(QStringLiteral("MATSE")).toString();
        out << line;
    }
    return out;
}

// A file as the published format writes it, by hand: two bills, the second
// without positions, a Null left out, a column name that needs rs:name.
const char* HandWritten = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
	xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
	xmlns:rs='urn:schemas-microsoft-com:rowset'
	xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
	<s:ElementType name='row' content='eltOnly' rs:updatable='true' rs:ReshapeName='HDB'>
		<s:AttributeType name='MATID' rs:number='1' rs:writeunknown='true' rs:basetable='MDISB1' rs:basecolumn='MATID' rs:keycolumn='true'>
			<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='20' rs:maybenull='false'/>
		</s:AttributeType>
		<s:AttributeType name='MTEXT' rs:number='2' rs:nullable='true' rs:writeunknown='true'>
			<s:datatype dt:type='string' dt:maxLength='80'/>
		</s:AttributeType>
		<s:AttributeType name='DBQTY' rs:number='3' rs:nullable='true' rs:writeunknown='true'>
			<s:datatype dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='6' rs:precision='19' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='c3' rs:name='Data Modifica' rs:number='4' rs:nullable='true' rs:writeunknown='true'>
			<s:datatype dt:type='dateTime' rs:dbtype='timestamp' dt:maxLength='16' rs:scale='3' rs:precision='23' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:ElementType name='PDB' content='eltOnly' rs:updatable='true' rs:ReshapeName='PDB' rs:relation='010000000100000000000000'>
			<s:AttributeType name='MATID' rs:number='1' rs:writeunknown='true'>
				<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='20' rs:maybenull='false'/>
			</s:AttributeType>
			<s:AttributeType name='POSNR' rs:number='2' rs:nullable='true' rs:writeunknown='true'>
				<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/>
			</s:AttributeType>
			<s:AttributeType name='MATSE' rs:number='3' rs:nullable='true' rs:writeunknown='true'>
				<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='20'/>
			</s:AttributeType>
			<s:AttributeType name='MAQTY' rs:number='4' rs:nullable='true' rs:writeunknown='true'>
				<s:datatype dt:type='float' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'/>
			</s:AttributeType>
			<s:extends type='rs:rowbase'/>
		</s:ElementType>
		<s:extends type='rs:rowbase'/>
	</s:ElementType>
</s:Schema>
<rs:data>
	<z:row MATID='TAVOLO' MTEXT='Tavolo &apos;quadro&apos; &amp; sedie' DBQTY='2.5' c3='2024-03-01T10:20:30'>
		<PDB MATID='TAVOLO' POSNR='10' MATSE='GAMBA' MAQTY='4'/>
		<PDB MATID='TAVOLO' POSNR='20' MATSE='PIANO' MAQTY='0.5'/>
	</z:row>
	<z:row MATID='SEDIA' DBQTY='1'/>
</rs:data>
</xml>
)";

// Gives each test its own temporary folder, which QTemporaryDir deletes along with the fixture.
// Files from one test can therefore not be seen by another, and names such as bad.tbk may be
// reused.
class Files : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        // The QFile is local, so it is flushed and closed when the function returns and the test
        // can open the complete file right away. The ASSERT below leaves this function alone, not
        // the calling test.
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

} // namespace

// Parse has three outcomes, and all are covered here: a filled command for a SHAPE text, an empty
// result for a text that is no SHAPE command, and an InvalidArgument error for one that begins as
// SHAPE but is malformed.
TEST(RecordsetShape, TheTwoCommandFormsAreRecognised)
{
    const auto flat = RecordsetShape::Parse(QStringLiteral("SHAPE {SELECT * FROM MBNK1} AS MBNK1"));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->sql, QStringLiteral("SELECT * FROM MBNK1"));
    EXPECT_EQ(flat->name, QStringLiteral("MBNK1"));
    EXPECT_FALSE(flat->HasChild());

    // The closing brace inside 'D}B' must not end the SELECT, so braces have to be read with the
    // quotes in mind. The blank before the brace of the child SELECT is dropped, while those
    // inside the parent's text remain.
    const auto tree = RecordsetShape::Parse(QStringLiteral(
        "SHAPE {SELECT * FROM LHDISBAS where TDBID = 'D}B' AND MATID In ('A', 'B' )} AS HDB APPEND "
        "({SELECT * FROM LPDISBAS } AS PDB RELATE [MATID] TO [MATID]) AS PDB"));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->sql, QStringLiteral("SELECT * FROM LHDISBAS where TDBID = 'D}B' AND MATID In ('A', 'B' )"));
    EXPECT_EQ(tree->name, QStringLiteral("HDB"));
    EXPECT_EQ(tree->childSql, QStringLiteral("SELECT * FROM LPDISBAS"));
    EXPECT_EQ(tree->childName, QStringLiteral("PDB"));
    EXPECT_EQ(tree->relateParent, QStringList{QStringLiteral("MATID")});
    EXPECT_EQ(tree->relateChild, QStringList{QStringLiteral("MATID")});
    EXPECT_EQ(tree->chapterName, QStringLiteral("PDB"));

    // Keywords are accepted in lower case, column names with or without brackets, and several
    // pairs separated by commas. Parent columns are kept in the order written, since each belongs
    // to the child column at the same index.
    const auto two = RecordsetShape::Parse(QStringLiteral(
        "shape {select * from H} as H append ({select * from P} as P relate MATID to MATID, [TDBID] to TDBID) as PDB"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->relateParent, (QStringList{QStringLiteral("MATID"), QStringLiteral("TDBID")}));

    // A mention of SHAPES later in a plain SELECT does not count, and neither does a first word
    // that merely starts with SHAPE. Both give an empty result rather than an error, so a caller
    // can treat the text as ordinary SQL.
    EXPECT_FALSE(RecordsetShape::Parse(QStringLiteral("SELECT * FROM SHAPES")));
    EXPECT_FALSE(RecordsetShape::Parse(QStringLiteral("SHAPES")));
    // In turn: no name after the SELECT, a quote left open, an empty SELECT, APPEND with nothing
    // behind it, a child without RELATE, and text left over after a complete command.
    for (const char* bad : {"SHAPE {SELECT 1}", "SHAPE {SELECT 'x} AS A", "SHAPE {} AS A", "SHAPE {SELECT 1} AS A APPEND",
                            "SHAPE {SELECT 1} AS A APPEND ({SELECT 2} AS B) AS C",
                            "SHAPE {SELECT 1} AS A APPEND ({SELECT 2} AS B RELATE X TO Y) AS C trailing"})
        EXPECT_EQ(ErrorNumber([&] { RecordsetShape::Parse(QString::fromLatin1(bad)); }), DataError::InvalidArgument) << bad;
}

TEST(RecordsetShape, ChildRowsRelateAsTheDatabaseComparesTexts)
{
    RecordsetPtr bills = Bills();
    EXPECT_EQ(bills->ReshapeName(), QStringLiteral("HDB"));
    EXPECT_EQ(bills->FieldCount(), 4);
    EXPECT_EQ(bills->Info(3).type, adChapter);
    // X1 belongs to "a100 " and X3 to "A100", yet both land under A100 in the order of the
    // position rows. X4 with parent Z999 appears nowhere.
    EXPECT_EQ(Outline(*bills), (QStringList{QStringLiteral("A100: X1 X3"), QStringLiteral("B200: X2"),
                                            QStringLiteral("C300:")}));
    bills->MoveFirst();
    EXPECT_EQ(bills->Item(QStringLiteral("PDB")).Chapter()->ReshapeName(), QStringLiteral("PDB"));
    // A set joined by Relate is read-only: even a plain header field refuses a new value.
    EXPECT_EQ(ErrorNumber([&] { bills->SetValue(0, QStringLiteral("X")); }), DataError::NotUpdatable);
}

TEST_F(Files, AFlatSetRoundTripsEveryKindOfValue)
{
    RecordsetPtr rs = Mixed();
    rs->SetReshapeName(QStringLiteral("MIX"));
    // Puts the cursor on a known row, the third, so that the position check after Save means
    // something; writing has to visit all the rows.
    rs->MoveLast();
    RecordsetXml::Save(*rs, Path(QStringLiteral("mix.tbk")));
    EXPECT_EQ(rs->AbsolutePosition(), 3); // saving does not move the cursor

    RecordsetPtr back = RecordsetXml::Open(Path(QStringLiteral("mix.tbk")));
    EXPECT_EQ(back->ReshapeName(), QStringLiteral("MIX"));
    ASSERT_EQ(back->FieldCount(), rs->FieldCount());
    for (int i = 0; i < rs->FieldCount(); ++i) {
        EXPECT_EQ(back->Info(i).name, rs->Info(i).name);
        EXPECT_EQ(back->Info(i).type, rs->Info(i).type) << rs->Info(i).name.toStdString();
        EXPECT_EQ(back->Info(i).definedSize, rs->Info(i).definedSize) << rs->Info(i).name.toStdString();
    }
    // Both sets go through the same helper, so a difference in row count, order or value comes
    // from the file and not from how they were read.
    const auto want = Rows(*rs), got = Rows(*back);
    ASSERT_EQ(got.size(), want.size());
    for (size_t r = 0; r < want.size(); ++r)
        for (int c = 0; c < want[r].size(); ++c) {
            // Null and empty text both convert to "", so the text comparison below cannot tell
            // them apart. This check compares first whether a value is there at all, with Null and
            // Empty counted as the same absence.
            EXPECT_EQ(IsNull(got[r][c]) || IsEmpty(got[r][c]), IsNull(want[r][c]) || IsEmpty(want[r][c]))
                << "row " << r << " field " << c;
            EXPECT_EQ(got[r][c].toString(), want[r][c].toString()) << "row " << r << " field " << c;
        }
    // A Null and an empty text stay apart; types come back as the layer holds them.
    back->MoveLast();
    EXPECT_TRUE(HasValue(back->Value(QStringLiteral("NOTE"))));
    EXPECT_EQ(back->Value(QStringLiteral("PIC")).toByteArray(), QByteArray());
    back->MoveFirst();
    // Compared as Currency on the raw integer, so a detour through floating point that loses a
    // digit would show up.
    EXPECT_EQ(back->Value(QStringLiteral("PRICE")).value<Currency>(), Currency::FromRaw(-12345678));
    EXPECT_EQ(back->Value(QStringLiteral("DAY")).typeId(), QMetaType::QDate);
    EXPECT_EQ(back->Value(QStringLiteral("STAMP")).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    EXPECT_EQ(back->Value(QStringLiteral("OK")).toBool(), true);
    EXPECT_EQ(back->Value(QStringLiteral("PIC")).toByteArray(), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(back->Value(QStringLiteral("Nome cliente")).toString(), QStringLiteral("Rossi & figli"));
    // Written again, the opened set gives the same file.
    QFile f(Path(QStringLiteral("mix.tbk")));
    // Byte equality also proves that Save stores exactly what Write returns and that the output
    // depends on nothing but the set's schema, name and rows. It has to precede the edit below,
    // which changes the first row.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(RecordsetXml::Write(*back), f.readAll());
    // The opened set is disconnected and editable in memory.
    back->SetValue(QStringLiteral("CODE"), QStringLiteral("NEW"));
    back->Update();
    EXPECT_EQ(back->Value(0).toString(), QStringLiteral("NEW"));
}

TEST_F(Files, AnEmptySetGivesTheSchemaAloneAndAFilterLimitsTheRows)
{
    RecordsetPtr rs = Mixed();
    // NUM holds 42, Null and -7, so 999 matches no row. The writer respects the filter but still
    // puts out the full schema, and a reader gets a usable set that stands at both Bof and Eof.
    rs->SetFilter(QStringLiteral("NUM = 999"));
    const QByteArray xml = RecordsetXml::Write(*rs);
    EXPECT_TRUE(xml.contains("s:AttributeType name=\"CODE\""));
    EXPECT_TRUE(xml.contains("dt:type=\"string\" rs:dbtype=\"str\" dt:maxLength=\"10\""));
    EXPECT_FALSE(xml.contains("z:row"));
    RecordsetPtr back = RecordsetXml::Read(xml);
    EXPECT_EQ(back->RecordCount(), 0);
    EXPECT_TRUE(back->Eof() && back->Bof());
    EXPECT_EQ(back->FieldCount(), rs->FieldCount());

    // Replaces the former filter rather than adding to it: 42 now finds the first row, and that
    // row alone is written.
    rs->SetFilter(QStringLiteral("NUM = 42"));
    EXPECT_EQ(RecordsetXml::Read(RecordsetXml::Write(*rs))->RecordCount(), 1);
}

TEST_F(Files, AHierarchicalSetRoundTripsWithoutAConnection)
{
    RecordsetPtr bills = Bills();
    RecordsetXml::Save(*bills, Path(QStringLiteral("db.tbk")));
    QFile f(Path(QStringLiteral("db.tbk")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // The chapter is a nested row type with its relation; child rows sit in their parent's row.
    EXPECT_TRUE(xml.contains("<s:ElementType name=\"PDB\" content=\"eltOnly\" rs:updatable=\"true\" "
                             "rs:ReshapeName=\"PDB\" rs:relation=\"010000000100000000000000\">"));
    // The child keeps its own spelling "a100 ", with the trailing blank, although it was matched
    // to A100. The file nests it under the parent but does not normalize its key.
    EXPECT_TRUE(xml.contains("<PDB MATID=\"a100 \" POSNR=\"10\" MATSE=\"X1\"/>"));

    RecordsetPtr back = RecordsetXml::Open(Path(QStringLiteral("db.tbk")));
    EXPECT_EQ(back->ReshapeName(), QStringLiteral("HDB"));
    EXPECT_EQ(back->Info(back->FieldCount() - 1).name, QStringLiteral("PDB"));
    EXPECT_EQ(Outline(*back), Outline(*bills));
    // The relation has to come back as column names, not just as nested rows, because writing the
    // set again needs it to produce the same schema.
    ASSERT_TRUE(back->Info(3).chapter);
    EXPECT_EQ(back->Info(3).chapter->relateParent, QStringList{QStringLiteral("MATID")});
    // Written again, the opened set gives the same file.
    EXPECT_EQ(RecordsetXml::Write(*back), xml);
}

TEST_F(Files, AFileWrittenByHandToThePublishedFormatOpens)
{
    RecordsetPtr rs = RecordsetXml::Read(QByteArray(HandWritten));
    EXPECT_EQ(rs->ReshapeName(), QStringLiteral("HDB"));
    ASSERT_EQ(rs->FieldCount(), 5);
    EXPECT_EQ(rs->Info(0).definedSize, 20);
    // MATID exercises the optional details of a column: its size from dt:maxLength, the key flag,
    // the base table, and rs:maybenull='false', which makes it not nullable.
    EXPECT_TRUE(rs->Info(0).keyColumn);
    EXPECT_FALSE(rs->Info(0).nullable);
    EXPECT_EQ(rs->Info(0).baseTable, QStringLiteral("MDISB1"));
    // MTEXT has dt:type='string' without an rs:dbtype and is read as adVarWChar, whereas a varchar
    // field is written with rs:dbtype="str".
    EXPECT_EQ(rs->Info(1).type, adVarWChar);
    // The rows use the attribute c3, but the field is known by its rs:name. The reader has to map
    // one to the other, since a blank cannot occur in an XML attribute name.
    EXPECT_EQ(rs->Info(3).name, QStringLiteral("Data Modifica"));
    EXPECT_EQ(rs->Info(4).name, QStringLiteral("PDB"));
    EXPECT_EQ(rs->Info(4).type, adChapter);
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveFirst();
    // Field lookup ignores case: "mtext" finds MTEXT. The entities for apostrophe and ampersand
    // arrive decoded.
    EXPECT_EQ(rs->Value(QStringLiteral("mtext")).toString(), QStringLiteral("Tavolo 'quadro' & sedie"));
    EXPECT_EQ(rs->Value(QStringLiteral("DBQTY")).value<Quantity>(), *Quantity::Parse(u"2.5"));
    EXPECT_EQ(rs->Value(QStringLiteral("Data Modifica")).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    RecordsetPtr pos = rs->Item(QStringLiteral("PDB")).Chapter();
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->ReshapeName(), QStringLiteral("PDB"));
    ASSERT_EQ(pos->RecordCount(), 2);
    pos->MoveLast();
    EXPECT_EQ(pos->Value(QStringLiteral("MATSE")).toString(), QStringLiteral("PIANO"));
    EXPECT_DOUBLE_EQ(pos->Value(QStringLiteral("MAQTY")).toDouble(), 0.5);
    // The second row leaves out MTEXT and has no PDB elements. The missing attribute reads as
    // Null, and the missing children give an empty chapter, not a null pointer.
    rs->MoveNext();
    EXPECT_TRUE(IsNull(rs->Value(QStringLiteral("MTEXT"))));
    EXPECT_EQ(rs->Item(QStringLiteral("PDB")).Chapter()->RecordCount(), 0);
}

TEST_F(Files, WhatTheFormatAllowsStillOpens)
{
    // Each case is the hand-written file with one harmless change, so the same facts can be
    // checked for all of them. A new case must keep two rows, two positions under the first and no
    // MTEXT in the second.
    const QByteArray good(HandWritten);
    struct Case { const char* what; QByteArray bytes; } cases[] = {
        {"as written", good},
        {"extra namespace declarations",
         QByteArray(good).replace("<xml ", "<xml xmlns:x='urn:altro' ").replace("<PDB MATID='TAVOLO' POSNR='10'",
                                                                              "<PDB xmlns:y='urn:altro' MATID='TAVOLO' POSNR='10'")},
        {"another prefix for the rows", QByteArray(good).replace("xmlns:z=", "xmlns:riga=").replace("z:row", "riga:row")},
        {"line ends, blanks and comments",
         QByteArray(good).replace("\n", "\r\n").replace("<z:row ", "<!-- riga -->\n  <z:row   ").replace("/>", " />")},
        {"rows added and removed before saving",
         QByteArray(good).replace("<z:row MATID='SEDIA' DBQTY='1'/>",
                                  "<rs:insert><z:row MATID='SEDIA' DBQTY='1'/></rs:insert>"
                                  "<rs:delete><z:row MATID='VECCHIA'/></rs:delete>")},
        // Without rs:maybenull="false" a column may hold Null.
        {"nullability left to the default",
         QByteArray(good).replace("name='MTEXT' rs:number='2' rs:nullable='true'", "name='MTEXT' rs:number='2'")},
    };
    // An unexpected refusal is reported with its case name and the loop goes on. The count of 2
    // matters most for the case with rs:insert and rs:delete: the inserted SEDIA is read as an
    // ordinary row and the deleted VECCHIA is skipped. With another prefix, the namespace bound to
    // it identifies the rows, not the letters.
    for (const Case& c : cases) {
        RecordsetPtr rs;
        try {
            rs = RecordsetXml::Read(c.bytes);
        } catch (const TorvikError& e) {
            ADD_FAILURE() << c.what << ": " << e.Description().toStdString();
            continue;
        }
        ASSERT_EQ(rs->RecordCount(), 2) << c.what;
        rs->MoveFirst();
        EXPECT_EQ(rs->Item(QStringLiteral("PDB")).Chapter()->RecordCount(), 2) << c.what;
        rs->MoveNext();
        EXPECT_EQ(rs->Value(QStringLiteral("MATID")).toString(), QStringLiteral("SEDIA")) << c.what;
        EXPECT_TRUE(IsNull(rs->Value(QStringLiteral("MTEXT")))) << c.what;
        EXPECT_TRUE(rs->Info(1).nullable) << c.what;
    }

    // A Null put into a column the file declares not nullable is saved as nullable, so the file opens again.
    RecordsetPtr rs = RecordsetXml::Read(good);
    // The last row is SEDIA. With its MATID set to Null, a schema still saying maybenull='false'
    // would make the reader refuse the file for a missing required value, so the writer has to
    // relax that column.
    rs->MoveLast();
    rs->SetValue(QStringLiteral("MATID"), Null());
    rs->Update();
    RecordsetPtr back = RecordsetXml::Read(RecordsetXml::Write(*rs));
    EXPECT_TRUE(back->Info(0).nullable);
    back->MoveLast();
    EXPECT_TRUE(IsNull(back->Value(QStringLiteral("MATID"))));
    // Where every row has its value the declaration stays.
    EXPECT_FALSE(RecordsetXml::Read(RecordsetXml::Write(*RecordsetXml::Read(good)))->Info(0).nullable);
}

TEST_F(Files, ACorruptOrTruncatedFileIsRefusedClearly)
{
    const QByteArray good(HandWritten);
    // Opened before the failures and counted again after them, to show that a refused file does
    // not disturb a set already in memory. Among the cases, 9.3E12 is a close miss: with six
    // decimals it is 9.3E18 units, just above the largest signed 64-bit integer, about 9.22E18.
    RecordsetPtr current = RecordsetXml::Read(good);
    // stopsAt: the text on the line the message names.
    struct Case { const char* what; QByteArray bytes; const char* says; const char* stopsAt = nullptr; } cases[] = {
        {"not xml", "ABI;CAB\n01005;03200\n", "non è un recordset salvato valido"},
        {"truncated", good.left(good.indexOf("<PDB MATID='TAVOLO' POSNR='20'")), "il file è incompleto"},
        {"other root", "<Recordset><row/></Recordset>", "manca l'elemento radice"},
        {"no schema", "<xml xmlns:rs='urn:schemas-microsoft-com:rowset'><rs:data/></xml>", "i dati precedono lo schema"},
        {"bad number", QByteArray(good).replace("POSNR='20'", "POSNR='venti'"), "valore non valido \"venti\" per il campo POSNR"},
        // Numbers beyond what the field holds, in every form.
        {"number too large", QByteArray(good).replace("DBQTY='1'", "DBQTY='1e30'"),
         "valore non valido \"1e30\" per il campo DBQTY", "DBQTY='1e30'"},
        {"number far too large", QByteArray(good).replace("DBQTY='1'", "DBQTY='-1e308'"),
         "valore non valido \"-1e308\" per il campo DBQTY", "DBQTY='-1e308'"},
        {"number of too many digits", QByteArray(good).replace("DBQTY='1'", "DBQTY='99999999999999999999'"),
         "valore non valido \"99999999999999999999\" per il campo DBQTY", "DBQTY='9999"},
        {"number too large by its exponent", QByteArray(good).replace("DBQTY='1'", "DBQTY='9.3E12'"),
         "valore non valido \"9.3E12\" per il campo DBQTY", "DBQTY='9.3E12'"},
        {"unknown field", QByteArray(good).replace("DBQTY='1'", "DBQTX='1'"), "non corrisponde a un campo"},
        {"too long", QByteArray(good).replace("MATID='SEDIA'", "MATID='SEDIA_CON_UN_CODICE_LUNGO'"), "supera la lunghezza"},
        // Parts that would be left unread.
        {"rows in another namespace", QByteArray(good).replace("xmlns:z='#RowsetSchema'", "xmlns:z='#AltroSchema'"),
         "elemento non previsto <z:row> nello spazio dei nomi \"#AltroSchema\"", "<z:row MATID='TAVOLO'"},
        {"unqualified rows", QByteArray(good).replace("<z:row", "<row").replace("</z:row>", "</row>"),
         "elemento non previsto <row>", "<row MATID='TAVOLO'"},
        {"undeclared child rows", QByteArray(good).replace("<PDB MATID='TAVOLO' POSNR='20'", "<PDX MATID='TAVOLO' POSNR='20'"),
         "elemento non previsto <PDX>", "<PDX"},
        {"child rows in another namespace",
         QByteArray(good).replace("<PDB MATID='TAVOLO' POSNR='20'", "<rs:PDB MATID='TAVOLO' POSNR='20'"),
         "elemento non previsto <rs:PDB>", "<rs:PDB"},
        {"pending changes", QByteArray(good).replace("<z:row MATID='SEDIA' DBQTY='1'/>",
                                                      "<rs:update><rs:original><z:row MATID='SEDIA' DBQTY='1'/></rs:original>"
                                                      "<z:row DBQTY='2'/></rs:update>"),
         "modifiche in sospeso", "<rs:update>"},
        {"data twice", QByteArray(good).replace("</xml>", "<rs:data><z:row MATID='ALTRO'/></rs:data></xml>"),
         "i dati sono ripetuti", "<rs:data><z:row MATID='ALTRO'"},
        {"unknown part", QByteArray(good).replace("<rs:data>", "<rs:dati/><rs:data>"), "elemento non previsto <rs:dati>", "<rs:dati/>"},
        // A type the format does not have.
        {"unknown type", QByteArray(good).replace("dt:type='int'", "dt:type='integer'"),
         "il campo POSNR ha un tipo di dato sconosciuto \"integer\"", "dt:type='integer'"},
        // A value the schema requires.
        {"required value missing", QByteArray(good).replace("<z:row MATID='SEDIA' DBQTY='1'/>", "<z:row DBQTY='1'/>"),
         "manca il valore del campo MATID, che non ammette valori nulli", "<z:row DBQTY='1'/>"},
        {"required child value missing",
         QByteArray(good).replace("<PDB MATID='TAVOLO' POSNR='20'", "<PDB POSNR='20'"), "manca il valore del campo MATID", "<PDB POSNR='20'"},
        // Nothing but white space after the end: a second document would be left unread.
        {"the document twice", good + "\n" + good, "contiene altro dopo la fine dell'elemento radice"},
        {"a comment after the end", good + "\n<!-- altro -->", "contenuto dopo la fine dell'elemento radice \"xml\""},
        {"text after the end", good + "\naltro", "dopo la fine dell'elemento radice"},
        {"nested without end", hostile::Nested("<xml>", "</xml>"), "ha elementi annidati oltre 256 livelli"},
        {"badly encoded", QByteArray(good).replace("MATID='SEDIA'", "MATID='\xFF\xFE'"),
         "contiene caratteri con una codifica non valida"},
    };
    // Each damaged text is written to disk and opened by path, because the message must name the
    // file. Acceptance is a failure too, and the time check at the end applies to each refusal, so
    // deeply nested input has to be stopped early.
    for (const Case& c : cases) {
        WriteFile(QStringLiteral("bad.tbk"), c.bytes);
        const cputime::Meter cpu;
        try {
            RecordsetXml::Open(Path(QStringLiteral("bad.tbk")));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const TorvikError& e) {
            // BadFile means that the file could be read but not understood. The message is checked
            // in parts: the fixed beginning with the file name, the reason for this case, and a
            // column number.
            EXPECT_EQ(e.Number(), DataError::BadFile) << c.what;
            EXPECT_TRUE(e.Description().startsWith(QStringLiteral("Il file bad.tbk non è un recordset salvato valido")))
                << c.what << ": " << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(c.says))) << c.what << ": " << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(QStringLiteral(", colonna "))) << c.what;
            if (c.stopsAt) {
                // Works out the expected line from the damaged bytes: line breaks before the first
                // match, plus one. The SEDIA row has 41 breaks before it, so an error there must
                // say "riga 42". The marker has to be absent from any earlier place in the text,
                // or the wrong line would be expected.
                const qsizetype at = c.bytes.indexOf(c.stopsAt);
                ASSERT_GE(at, 0) << c.what;
                const QString line = QStringLiteral("(riga %1, colonna ").arg(c.bytes.left(at).count('\n') + 1);
                EXPECT_TRUE(e.Description().contains(line)) << c.what << ": " << e.Description().toStdString();
            }
        }
        EXPECT_TRUE(cputime::Below(cpu.ThreadMs(), 1000)) << c.what;
    }
    // White space after the end is no content.
    EXPECT_EQ(RecordsetXml::Read(good + "\n \t\r\n")->RecordCount(), 2);
    // What was open before stays as it was.
    EXPECT_EQ(current->RecordCount(), 2);
    // A file that is not there is an access error and gets a number of its own, distinct from the
    // one for bad content.
    EXPECT_EQ(ErrorNumber([&] { RecordsetXml::Open(Path(QStringLiteral("missing.tbk"))); }), DataError::FileAccess);
}

// The schema of a saved set of text fields a0, a1, … and, given child fields,
// a chapter "c" of that many; open ends at rs:data, close closes it.
struct FlatSet
{
    // The text is split in two so that a test can insert any number of rows between the halves.
    QByteArray open, close = "</rs:data></xml>";
    qint64 elements = 0, attributes = 0; // of open and close
};

// Each field takes two elements and five attributes. With n fields and no chapter the frame adds
// five elements and four attributes, so FlatSchema(1) counts 7 and 9. A chapter is written after
// the parent's own fields and is left out entirely when childFields is 0.
FlatSet FlatSchema(int fields, int childFields = 0)
{
    auto attributeTypes = [](int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i)
            out += "<s:AttributeType name='a" + QByteArray::number(i) + "' rs:number='" + QByteArray::number(i + 1)
                   + "' rs:nullable='true'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>";
        return out;
    };
    FlatSet set;
    set.open = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
               "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
               "<s:ElementType name='row' content='eltOnly'>"
               + attributeTypes(fields);
    if (childFields > 0)
        set.open += "<s:ElementType name='c' content='eltOnly'>" + attributeTypes(childFields)
                    + "<s:extends type='rs:rowbase'/></s:ElementType>";
    set.open += "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>";
    // Counting by parsing keeps the totals right if the schema text above changes.
    // QXmlStreamReader reports xmlns declarations separately, so they are not part of the
    // attribute count.
    QXmlStreamReader counting(set.open + set.close);
    while (!counting.atEnd())
        if (counting.readNext() == QXmlStreamReader::StartElement) {
            ++set.elements;
            set.attributes += counting.attributes().size();
        }
    return set;
}

// Saved sets at every cap of their kind at once are read within 10 s of CPU time and
// 256 MB; one row, one attribute or one value more is refused as soon as it is
// counted, saying which cap. A value is what a row holds for a field, given or
// not, and a row's set for a chapter costs its fields too.
TEST_F(Files, ASetAtItsCapsIsReadOrRefusedWithinTimeAndMemory)
{
    // The limits and the refusal texts are taken from XmlGuard itself, so a changed cap moves the
    // test along with it. Row and field counts are derived from them below for the same reason.
    const XmlGuard::Limits& caps = XmlGuard::Recordset;
    const qint64 values = XmlGuard::RecordsetValues;
    const QString elementsOver = XmlGuard::TooMany(caps.elements, QStringLiteral("elementi"));
    const QString attributesOver = XmlGuard::TooMany(caps.attributes, QStringLiteral("attributi"));
    const QString valuesOver = XmlGuard::TooMany(values, QStringLiteral("valori"));
    // As many fields as the rows at their cap may have within the values' cap.
    const int fields = int(values / caps.elements);
    const FlatSet full = FlatSchema(fields), wide = FlatSchema(500), crowded = FlatSchema(100), chapter = FlatSchema(1, 200),
                  small = FlatSchema(1, 1);
    // A row is an element too, so the schema's own elements are subtracted from the cap. One row
    // more than this is then exactly one element too many.
    const qint64 rows = caps.elements - full.elements;
    // A row with a chapter costs its two fields, and its empty set of the chapter 32 values and 4 for each field.
    const qint64 wideRows = values / 500, chapterRows = values / (2 + 32 + 4 * 200), smallRows = values / (2 + 32 + 4);
    // Each case aims at one cap. For one attribute too many, the rows are the remaining attributes
    // / 100 + 1, enough for 100 fields each: with 250 left, 3 rows have room for 300 and take 251.
    // In the last case 1000 attributes for 2 rows put at least 500 on one of them, which concerns
    // the cap per element and not the total.
    const struct
    {
        const char* what;
        FlatSet set;
        qint64 rows, attributes, bytes;
        QString refusal; // empty: read, all rows
    } cases[] = {
        {"rows, values, attributes and bytes at their caps", full, rows, caps.attributes - full.attributes, caps.bytes, {}},
        {"values at their cap in empty rows", wide, wideRows, 0, 0, {}},
        {"a row more", full, rows + 1, 0, 0, elementsOver},
        {"an attribute more", crowded, (caps.attributes - crowded.attributes) / 100 + 1, caps.attributes - crowded.attributes + 1,
         0, attributesOver},
        {"a value more", wide, wideRows + 1, 0, 0, valuesOver},
        {"a row of a chapter more", small, smallRows + 1, 0, 0, valuesOver},
        {"rows of wide empty chapters", chapter, chapterRows, 0, 0, {}},
        {"rows of small empty chapters", small, smallRows, 0, 0, {}},
        {"a crowd of attributes in a row", wide, 2, 1000, 0, XmlGuard::TooCrowded(caps.attributesPerElement)},
    };
    for (const auto& c : cases) {
        const QByteArray xml = hostile::Flat(c.set.open, c.set.close, c.rows, c.attributes, c.bytes, "z:row");
        // Keeps the generated text within the cap on bytes, so that a refusal can be put down to
        // the cap the case is about.
        ASSERT_LE(xml.size(), caps.bytes) << c.what;
        WriteFile(QStringLiteral("flat.tbk"), xml);
        // The measured part reports its outcome as text: empty when all rows arrived, the row
        // count when it is wrong, or error number and description. Catching the error inside means
        // that the time and memory of a refusal are measured as well.
        const hostile::Cost cost = hostile::Measure([&]() -> QString {
            try {
                const RecordsetPtr rs = RecordsetXml::Open(Path(QStringLiteral("flat.tbk")));
                return rs->RecordCount() == c.rows ? QString() : QStringLiteral("%1 righe").arg(rs->RecordCount());
            } catch (const TorvikError& e) {
                return QStringLiteral("%1 %2").arg(e.Number()).arg(e.Description());
            }
        });
        EXPECT_TRUE(hostile::WithinLimits(cost)) << c.what;
        // A refusal must begin with the error number, the file name and the exact cap text. It
        // names riga 1 because the schema is built without line breaks.
        if (c.refusal.isEmpty())
            EXPECT_TRUE(cost.result.isEmpty()) << c.what << ": " << cost.result.toStdString();
        else
            EXPECT_TRUE(cost.result.startsWith(QStringLiteral("%1 Il file flat.tbk non è un recordset salvato valido: %2 (riga 1, colonna ")
                                                   .arg(DataError::BadFile)
                                                   .arg(c.refusal)))
                << c.what << ": " << cost.result.toStdString();
    }
}

TEST_F(Files, AFailedSaveLeavesTheOldFile)
{
    RecordsetPtr rs = Mixed();
    WriteFile(QStringLiteral("old.tbk"), "old");
    // The target folder does not exist, so no file can be created there, and the error is one of
    // access.
    EXPECT_EQ(ErrorNumber([&] { RecordsetXml::Save(*rs, Path(QStringLiteral("nofolder/new.tbk"))); }), DataError::FileAccess);
    // Here the target exists with unrelated content. Saving has to replace it completely, because
    // any remnant of the former text would keep the file from opening with its three rows.
    RecordsetXml::Save(*rs, Path(QStringLiteral("old.tbk")));
    EXPECT_EQ(RecordsetXml::Open(Path(QStringLiteral("old.tbk")))->RecordCount(), 3);
}

// ---- through the connection

namespace {

// The text is a template: the {CI} marks are no SQL and have to pass through the dialect's
// ExpandSchema before the script can run. THDB and TPDB share MATID, the column on which the tests
// relate them.
const char* ShapeTables = R"(
CREATE TABLE TBNK1 (ABICD VARCHAR(5) {CI} NOT NULL PRIMARY KEY, ABITX VARCHAR(80) {CI});
CREATE TABLE THDB (MATID VARCHAR(20) {CI} NOT NULL, TDBID VARCHAR(2) {CI} NOT NULL, HTEXT VARCHAR(80) {CI},
                   DBQTY DECIMAL(19,6), DTMOD DATETIME, PRIMARY KEY (MATID, TDBID));
CREATE TABLE TPDB (MATID VARCHAR(20) {CI} NOT NULL, TDBID VARCHAR(2) {CI} NOT NULL, MATSE VARCHAR(20) {CI} NOT NULL,
                   POSNR INTEGER, MAQTY DECIMAL(19,6), PRIMARY KEY (MATID, TDBID, MATSE));
)";

// Parameterized over the database backends, with a temporary folder for each test. The base SetUp
// has to run first, because it provides the connection on which the tables are created.
class Shape : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        DB().ExecScript(DB().Dialect().ExpandSchema(QString::fromLatin1(ShapeTables)));
    }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

// A TEST_P suite runs no test until it is instantiated, so the two tests below depend on this
// line.
TORVIK_ON_BOTH_BACKENDS(Shape);

} // namespace

TEST_P(Shape, BankTablesSaveWholeAndEmptyOnesAsTheSchema)
{
    // A SHAPE command without APPEND gives a flat set. Its gain over a plain SELECT is the name
    // after AS, which goes into the file and comes back as ReshapeName.
    const QString cmd = QStringLiteral("SHAPE {SELECT * FROM TBNK1} AS TBNK1");
    RecordsetXml::Save(*DB().GetRS(cmd, 2, 3, 3, -1), Path(QStringLiteral("ABI.tbk")));
    RecordsetPtr empty = RecordsetXml::Open(Path(QStringLiteral("ABI.tbk")));
    EXPECT_EQ(empty->RecordCount(), 0);
    ASSERT_EQ(empty->FieldCount(), 2);
    // The size comes from the column declaration VARCHAR(5), since the table has no row from which
    // a length could be taken.
    EXPECT_EQ(empty->Info(0).definedSize, 5);
    EXPECT_EQ(empty->ReshapeName(), QStringLiteral("TBNK1"));

    // Values are passed as parameters, so the apostrophe in the name needs no doubling and Null
    // can be given directly.
    DB().Exec(QStringLiteral("INSERT INTO TBNK1 (ABICD, ABITX) VALUES (?, ?)"), {QStringLiteral("01005"), QStringLiteral("Banca d'Italia")});
    DB().Exec(QStringLiteral("INSERT INTO TBNK1 (ABICD, ABITX) VALUES (?, ?)"), {QStringLiteral("03069"), Null()});
    RecordsetPtr rs = DB().GetRS(cmd, 2, 3, 3, -1);
    EXPECT_EQ(rs->ReshapeName(), QStringLiteral("TBNK1"));
    // Saves over the file of the empty table, so the two rows found afterwards also show that the
    // former file was replaced.
    RecordsetXml::Save(*rs, Path(QStringLiteral("ABI.tbk")));
    RecordsetPtr back = RecordsetXml::Open(Path(QStringLiteral("ABI.tbk")));
    ASSERT_EQ(back->RecordCount(), 2);
    // ABICD is the primary key of the table. That fact has to travel from the database through the
    // set into the file and back.
    EXPECT_TRUE(back->Info(0).keyColumn);
    back->MoveFirst();
    EXPECT_EQ(back->Value(QStringLiteral("ABITX")).toString(), QStringLiteral("Banca d'Italia"));
    back->MoveNext();
    EXPECT_TRUE(IsNull(back->Value(QStringLiteral("ABITX"))));
}

TEST_P(Shape, BillsOfMaterialsExportAsHeadersWithTheirPositionsAndOpenWithoutAConnection)
{
    DB().Exec(QStringLiteral("INSERT INTO THDB (MATID, TDBID, HTEXT, DBQTY, DTMOD) VALUES ('A1', 'DB', 'Tavolo', 2.5, ?)"),
              {QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))});
    DB().Exec(QStringLiteral("INSERT INTO THDB (MATID, TDBID, HTEXT, DBQTY) VALUES ('B2', 'DB', 'Sedia', 1)"));
    // C3 is kept out by the parent SELECT. Its position VITE is still read, as the child SELECT
    // has no condition, and falls away because no exported header matches it.
    DB().Exec(QStringLiteral("INSERT INTO THDB (MATID, TDBID, HTEXT, DBQTY) VALUES ('C3', 'DB', 'Non esportata', 1)"));
    DB().Exec(QStringLiteral("INSERT INTO TPDB (MATID, TDBID, MATSE, POSNR, MAQTY) VALUES ('A1', 'DB', 'GAMBA', 10, 4)"));
    // The lower-case a1 must join header A1 on both backends, as it does when Relate works on sets
    // in memory.
    DB().Exec(QStringLiteral("INSERT INTO TPDB (MATID, TDBID, MATSE, POSNR, MAQTY) VALUES ('a1', 'DB', 'PIANO', 20, 0.125)"));
    DB().Exec(QStringLiteral("INSERT INTO TPDB (MATID, TDBID, MATSE, POSNR, MAQTY) VALUES ('C3', 'DB', 'VITE', 10, 8)"));

    RecordsetPtr rs = DB().GetRS(QStringLiteral(
        "SHAPE {SELECT * FROM THDB where TDBID = 'DB' AND MATID In ('A1', 'B2')} AS HDB APPEND "
        "({SELECT * FROM TPDB } AS PDB RELATE [MATID] TO [MATID]) AS PDB"));
    EXPECT_EQ(rs->ReshapeName(), QStringLiteral("HDB"));
    EXPECT_EQ(rs->Info(rs->FieldCount() - 1).name, QStringLiteral("PDB"));
    RecordsetXml::Save(*rs, Path(QStringLiteral("distinte.tbk")));
    // From here on the database cannot help: chapters, sorting and values have to come from the
    // file alone.
    Database().DB().CloseDB();

    RecordsetPtr file = RecordsetXml::Open(Path(QStringLiteral("distinte.tbk")));
    EXPECT_EQ(file->ReshapeName(), QStringLiteral("HDB"));
    // The SELECTs name no order, so headers and positions are sorted before they are compared;
    // otherwise the result would depend on how each backend returns its rows.
    file->SetSort(QStringLiteral("MATID"));
    QStringList seen;
    // For A1 the line grows from "A1 2.500000" by " GAMBA=4.000000" and then " PIANO=0.125000".
    // Quantities print with six decimals however they were entered. B2 has no positions, so its
    // inner loop adds nothing.
    for (file->MoveFirst(); !file->Eof(); file->MoveNext()) {
        QString line = file->Value(QStringLiteral("matid")).toString() + u' '
                       + file->Value(QStringLiteral("DBQTY")).value<Quantity>().ToString();
        RecordsetPtr pos = file->Item(QStringLiteral("PDB")).Chapter();
        pos->SetSort(QStringLiteral("POSNR"));
        for (pos->MoveFirst(); !pos->Eof(); pos->MoveNext())
            line += u' ' + pos->Value(QStringLiteral("MATSE")).toString() + u'='
                    + pos->Value(QStringLiteral("MAQTY")).value<Quantity>().ToString();
        seen << line;
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A1 2.500000 GAMBA=4.000000 PIANO=0.125000"),
                                 QStringLiteral("B2 1.000000")}));
    // The loop ended past the last row, so the cursor goes back to A1, the one header that was
    // given a DTMOD.
    file->MoveFirst();
    EXPECT_EQ(file->Value(QStringLiteral("DTMOD")).toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
}
