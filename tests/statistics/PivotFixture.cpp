/*
 * Supplies one small set of invoice lines in two forms, a recordset in memory and a database table
 * with a view, together with the cube definition that reads them and helpers that turn a computed
 * result into text. Both forms are filled from the same list of rows, so a test can expect the
 * same figures from either. Column names and the order of dimensions and measures tie the parts
 * together, because tests address them by position. Changing a row shifts the literal totals that
 * the tests expect.
 */
#include "PivotFixture.h"

#include "Fixed.h"
#include "clsDB.h"

namespace pivotfx {

// The list is built on the first call and then shared by const reference until the program ends.
const std::vector<Row>& Rows()
{
    // Several rows carry an edge case. Verdi's two amounts of February 2024 cancel out to 0, which
    // has to show as 0,00 and not as a blank. Zeta's two amounts of 0.005 add up to 0.01; rounding
    // each to two decimals before adding would give 0.02 and turn the expected 300,01 into 300,02.
    static const std::vector<Row> rows = {
        {QStringLiteral("Rossi"), 2023, QDate(2023, 1, 15), "1000.50", "2", "10.00", "1"},
        {QStringLiteral("Rossi"), 2023, QDate(2023, 2, 10), "234.06", "3", "20.00", "2"},
        {QStringLiteral("Rossi"), 2024, QDate(2024, 1, 20), "500.00", nullptr, "30.00", "1"},
        {QStringLiteral("Rossi"), 2024, QDate(2024, 3, 5), "-100.00", "1", "40.00", "3"},
        {QStringLiteral("Verdi"), 2023, QDate(2023, 1, 2), "0.25", "4", "5.00", "1"},
        {QStringLiteral("Verdi"), 2023, QDate(2023, 3, 30), "0.25", "5", "6.00", "1"},
        {QStringLiteral("Verdi"), 2024, QDate(2024, 2, 14), "1234.56", "6", "7.00", "2"},
        {QStringLiteral("Verdi"), 2024, QDate(2024, 2, 20), "-1234.56", "0", "7.00", "2"},
        {QStringLiteral("Bianchi"), 2024, QDate(2024, 1, 1), "10.00", "1", "8.00", "1"},
        {QStringLiteral("Bianchi"), 2024, QDate(2024, 2, 1), "20.00", "2", "9.00", "1"},
        {QStringLiteral("Bianchi"), 2024, QDate(2024, 2, 2), "30.00", "3", "10.00", "1"},
        {QVariant(), 2023, QDate(2023, 12, 24), "7.00", "1", "1.00", "1"},
        {QVariant(), 2024, QDate(2024, 12, 24), "3.00", "1", "2.00", "1"},
        {QStringLiteral("Àlberti"), 2023, QDate(2023, 5, 5), "1.00", "1", "1.00", "1"},
        {QStringLiteral("Àlberti"), 2023, QDate(2023, 6, 5), "2.00", "2", "2.00", "1"},
        {QStringLiteral("Zeta"), 2022, QDate(2022, 4, 1), "100.00", "10", "1.50", "4"},
        {QStringLiteral("Zeta"), 2023, QDate(2023, 4, 1), "200.00", "20", "2.50", "4"},
        {QStringLiteral("Zeta"), 2024, QDate(2024, 4, 1), "300.00", "30", "3.50", "4"},
        {QStringLiteral("Zeta"), 2024, QDate(2024, 4, 2), "0.005", "0.5", "0.10", "1"},
        {QStringLiteral("Zeta"), 2024, QDate(2024, 4, 3), "0.005", "0.5", "0.10", "1"},
    };
    return rows;
}

void Define(PivotCube& cube, int type, const QString& source)
{
    cube.FactTableType = type;
    cube.FactTableSQLText = source;
    cube.Caption = QStringLiteral("Vendite");
    auto dims = cube.CubeDimensions();
    dims.Clear();
    // Tests use positions 0, 1 and 2 for CLI, ANNO and DT, so the order of the Add calls matters.
    // Each returned reference is finished with before the next Add, so nothing here depends on it
    // staying valid while the list grows.
    PivotDimension& cli = dims.Add(QStringLiteral("CLI"));
    cli.AliasName = QStringLiteral("Cliente");
    cli.DimensionToolBar = dtbRow;
    cli.NullName = QStringLiteral("Senza cliente");
    PivotDimension& anno = dims.Add(QStringLiteral("ANNO"));
    anno.AliasName = QStringLiteral("Anno");
    anno.DimensionToolBar = dtbCol;
    PivotDimension& dt = dims.Add(QStringLiteral("DT"));
    dt.AliasName = QStringLiteral("Mese");
    // Wrapping by month drops the year: 15 January 2023 and 20 January 2024 fall into the same
    // member.
    dt.WrapTo = wtMonth;
    dt.DimensionToolBar = dtbDim;
    auto ms = cube.CubeMeasures();
    ms.Clear();
    // No CalcType is set, and the expected grids show this measure summed. IMP, QTA and PRZ take
    // positions 0, 1 and 2, which the measureHidden flags in the tests follow.
    PivotMeasure& imp = ms.Add(QStringLiteral("IMP"));
    imp.AliasName = QStringLiteral("Importo");
    imp.FormatString = QStringLiteral("#,##0.00");
    PivotMeasure& qta = ms.Add(QStringLiteral("QTA"));
    qta.AliasName = QStringLiteral("Q.tà media");
    qta.CalcType = ctAverage;
    qta.FormatString = QStringLiteral("0.00");
    PivotMeasure& prz = ms.Add(QStringLiteral("PRZ"));
    prz.AliasName = QStringLiteral("Prezzo medio");
    prz.CalcType = ctWAverage;
    prz.FormatString = QStringLiteral("#,##0.00");
    // Each price counts in proportion to PESO: Rossi 2023 gives (10 * 1 + 20 * 2) / 3 = 16.67.
    prz.WeightColumn = QStringLiteral("PESO");
}

RecordsetPtr MakeRecordset()
{
    // Values are set by position further down, so the indexes 0 to 6 must keep to the order of
    // these Append calls.
    RecordsetPtr rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("CLI"), adVarChar, 40);
    rs->Fields().Append(QStringLiteral("ANNO"), adInteger);
    rs->Fields().Append(QStringLiteral("DT"), adDBDate);
    rs->Fields().Append(QStringLiteral("IMP"), adNumeric, 0, adFldUnspecified, 4);
    rs->Fields().Append(QStringLiteral("QTA"), adNumeric, 0, adFldUnspecified, 6);
    rs->Fields().Append(QStringLiteral("PRZ"), adNumeric, 0, adFldUnspecified, 4);
    rs->Fields().Append(QStringLiteral("PESO"), adNumeric, 0, adFldUnspecified, 6);
    rs->Open();
    for (const Row& r : Rows()) {
        rs->AddNew();
        rs->SetValue(0, r.cli);
        rs->SetValue(1, r.anno);
        rs->SetValue(2, r.dt);
        // Parse's result is dereferenced at once, so every number in the row list has to be valid
        // decimal text.
        rs->SetValue(3, QVariant::fromValue(*Currency::Parse(QString::fromLatin1(r.imp))));
        // An absent quantity is stored as null, not 0, which keeps it out of the count of an
        // average. Rossi 2024 has a null and a 1 and averages 1,00; a 0 would make it 0,50.
        rs->SetValue(4, r.qta ? QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(r.qta))) : QVariant());
        rs->SetValue(5, QVariant::fromValue(*Currency::Parse(QString::fromLatin1(r.prz))));
        rs->SetValue(6, QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(r.peso))));
        rs->Update();
    }
    return rs;
}

void CreateTables(clsDB& db)
{
    // The table must not exist yet, so this runs once per database. ID only serves as the primary
    // key; the view leaves it out and offers the same seven columns as the recordset.
    db.ExecScript(db.Dialect().ExpandSchema(QStringLiteral(
        "CREATE TABLE TSTATFX (ID INTEGER NOT NULL PRIMARY KEY, CLI VARCHAR(40) {CI}, ANNO INTEGER, DT DATE, "
        "IMP DECIMAL(19,4), QTA DECIMAL(19,6), PRZ DECIMAL(19,4), PESO DECIMAL(19,6));\n"
        "CREATE VIEW VSTATFX AS SELECT CLI, ANNO, DT, IMP, QTA, PRZ, PESO FROM TSTATFX")));
    int id = 0;
    for (const Row& r : Rows())
        db.Exec(QStringLiteral("INSERT INTO TSTATFX (ID, CLI, ANNO, DT, IMP, QTA, PRZ, PESO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {++id, r.cli, r.anno, r.dt, QVariant::fromValue(*Currency::Parse(QString::fromLatin1(r.imp))),
                 r.qta ? QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(r.qta))) : QVariant(),
                 QVariant::fromValue(*Currency::Parse(QString::fromLatin1(r.prz))),
                 QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(r.peso)))});
}

// A blank cell still takes its place between the bars, so the position in a line tells the column.
QStringList Grid(const PivotResult& r)
{
    QStringList out;
    for (int row = 0; row < r.RowCount(); ++row) {
        QStringList cells;
        for (int l = 0; l < r.RowLevels(); ++l)
            cells << r.RowLabel(row, l);
        // Without row dimensions the loop above adds nothing, so the label of level 0 is asked for
        // here and each line still starts with a heading.
        if (r.RowLevels() == 0)
            cells << r.RowLabel(row, 0);
        for (int c = 0; c < r.ColumnCount(); ++c)
            cells << r.Text(row, c);
        out << cells.join(u'|');
    }
    return out;
}

// Gives one entry per column, repeats included, so four year columns of one measure yield its name
// four times at the measure level.
QStringList ColumnHeadings(const PivotResult& r, int level)
{
    QStringList out;
    for (int c = 0; c < r.ColumnCount(); ++c)
        out << r.ColumnLabel(c, level);
    return out;
}

} // namespace pivotfx
