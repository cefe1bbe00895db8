/*
 * Lets the user edit a table in a modal grid and writes the changed rows back in one transaction.
 * DefineMasterData sets up the window, Fill loads the records, and WriteBack runs only after the
 * window ends with OK. The grid's hidden last column carries what each row looked like when
 * loaded: its key finds the record again, and its values show whether somebody else changed the
 * record meanwhile. CastCellText and ReadTruth turn the edited texts back into values for the
 * database.
 */
#include "services/modServices.h"

#include "DataError.h"
#include "Recordset.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "ValueRules.h"
#include "Variant.h"
#include "cApplication.h"
#include "cConditions.h"
#include "cImageList.h"
#include "cRsFields.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/modConvert.h"
#include "controls/modFormat.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/windows/frmTableCustomize.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace modServices {

// The application's connection as a reference, so callers need no null test of their own: without
// a connection error 91 is thrown.
clsDB& ConnectedDB()
{
    clsDB* db = App().DB();
    if (!db)
        throw TorvikError(91, QStringLiteral("modServices"), QStringLiteral("Connessione al database non impostata"));
    return *db;
}

namespace {

const QString Source = QStringLiteral("modServices");

// A key cell as the row-key comparison sees it.
QString KeyText(const frmTableCustomize& frm, int row, int i)
{
    // Fill gives a check cell an empty text and keeps its tick as item data 1 or 0, so the
    // comparison has to look there.
    if (frm.Cols.CellType(i) == frmTableCustomize::ctCheck)
        return frm.grdTable->CellItemData(row, i + 1).toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    return frm.grdTable->CellText(row, i + 1);
}

// The row's values as the editor compares them: a check box as true or
// false, any other column as the text it shows.
QVariantList LoadedValues(const cRsFields& fields, Recordset& rs)
{
    // Fill keeps this list with the row and WriteBack builds it again from the record it reads
    // later. Both need the same conversions in the same order, or untouched records would count as
    // changed.
    QVariantList values;
    for (int i = 0; i <= fields.Count(); ++i) {
        const QVariant v = rs.Value(fields.FieldName(i));
        values << (fields.CellType(i) == frmTableCustomize::ctCheck ? QVariant(modDBMain::NullToBool(v))
                                                                      : QVariant(modDBMain::NullToStr(v)));
    }
    return values;
}

void Fill(frmTableCustomize& frm, const MasterDef& def, const cRsFields& fields, const cConditions* conditions)
{
    cGrid& grid = *frm.grdTable;
    grid.SetRedraw(false);
    grid.SetImageList(&App().imlTree());
    for (int i = 0; i <= fields.Count(); ++i) {
        grid.AddColumn(fields.FieldName(i), fields.Label(i), 0,
                       modConvert::ToInt32(double(fields.Width(i)) / TwipsPerPixel), fields.Visible(i));
        grid.SetCheckColumn(i + 1, fields.CellType(i) == frmTableCustomize::ctCheck);
    }
    grid.AddColumn(QStringLiteral("State"), QString(), 0, -1, false);
    grid.SetDefaultRowHeight(frm.txtEdit->height());
    grid.SetRedraw(true);
    // Count() is the last field index, not the number of fields, and grid columns start at 1. With
    // Count() at 2, fields 0 to 2 sit in columns 1 to 3 and the state column is 4.
    frm.ColState = fields.Count() + 2;

    RecordsetPtr rs = ConnectedDB().GetDataRS(def.sTable, &fields, conditions, 0, 3, false);
    grid.SetRedraw(false);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = grid.AddRow();
        // The key the row was loaded with: changes and deletions find their
        // table row by it, whatever the user typed into the key cells.
        QVariantList loadedKey;
        for (int i = 0; i <= fields.Count(); ++i) {
            const QVariant v = rs->Value(fields.FieldName(i));
            if (fields.CellType(i) == frmTableCustomize::ctCheck) {
                const bool ticked = modDBMain::NullToBool(v);
                grid.SetCellDetails(row, i + 1, QString(), 0,
                                    ticked ? frmTableCustomize::PicChecked : frmTableCustomize::PicUnchecked,
                                    cGrid::DefaultColor);
                grid.SetCellItemData(row, i + 1, ticked ? 1 : 0);
            } else {
                grid.SetCellDetails(row, i + 1, modDBMain::NullToStr(v), fields.Align(i), -1, frm.pSetBColor(i + 1));
            }
            // Two forms of the key are kept: the raw value for the search condition, and the
            // cell's text for LoadedKey to see whether the user altered it. KeyText reads the
            // grid, so the cell has to be filled before this point.
            if (fields.KeyField(i)) {
                loadedKey << v;
                grid.SetCellTag(row, i + 1, KeyText(frm, row, i));
            }
        }
        // The state cell has two separate slots: its tag holds the loaded key values, its item
        // data the loaded values of all fields.
        grid.SetCellTag(row, frm.ColState, loadedKey);
        grid.SetCellItemData(row, frm.ColState, LoadedValues(fields, *rs));
    }
    grid.SetRedraw(true);
}

// The conditions finding a loaded row by the key it was loaded with.
cConditions LoadedKey(const frmTableCustomize& frm, int row, const QString& table)
{
    const cRsFields& cols = frm.Cols;
    const QVariantList values = frm.grdTable->CellTag(row, frm.ColState).toList();
    cConditions cond;
    int k = 0;
    QStringList changed;
    for (int i = 0; i <= cols.Count(); ++i) {
        if (!cols.KeyField(i))
            continue;
        // The list holds key fields only, so k counts apart from i: with keys in fields 0 and 2,
        // field 2 takes entry 1.
        const QVariant v = k < values.size() ? values.at(k) : QVariant();
        ++k;
        // A key part without a value is searched for with opIs, because in SQL an equality test
        // against null matches no row.
        if (HasValue(v))
            cond.Add(cols.FieldName(i), v, opEqual, relAnd);
        else
            cond.Add(cols.FieldName(i), Null(), opIs, relAnd);
        const QString loaded = frm.grdTable->CellTag(row, i + 1).toString();
        if (KeyText(frm, row, i) != loaded)
            changed << loaded + QStringLiteral(" -> ") + KeyText(frm, row, i);
    }
    // An altered key is refused only for an update. A row marked for deletion is still found by
    // its loaded key, whatever the cells now show.
    if (!changed.isEmpty() && frm.RowState(row) == QStringLiteral("U"))
        throw TorvikError(DataError::Refused, Source,
                          QStringLiteral("Nella tabella %1 la chiave di una riga esistente non si può cambiare (%2): "
                                         "eliminare la riga e aggiungerne una nuova")
                              .arg(table, changed.join(QStringLiteral(", "))));
    // Without a condition the query would not be tied to this row, and the update or deletion
    // could hit another one.
    if (cond.Count() == 0)
        throw TorvikError(DataError::Refused, Source,
                          QStringLiteral("La tabella %1 non ha colonne chiave: la riga non si può individuare").arg(table));
    return cond;
}

// Every column but the state one, auto-increment columns left to the database.
void WriteFields(const frmTableCustomize& frm, Recordset& rs, int row, bool added)
{
    const cGrid& grid = *frm.grdTable;
    for (int col = 1; col < grid.Columns(); ++col) {
        const QString name = grid.ColumnKey(col);
        const Field f = rs.Fields().Item(name);
        if (f.Property(QStringLiteral("ISAUTOINCREMENT")).toBool())
            continue;
        const int i = col - 1;
        QVariant value;
        // An added row takes its tick from the item data and writes a number, a loaded row takes
        // it from the picture and writes true or false. Whatever toggles a check cell must
        // therefore keep both in step.
        if (frm.Cols.CellType(i) == frmTableCustomize::ctCheck)
            value = added ? QVariant(qint32(grid.CellItemData(row, col).toInt()))
                          : QVariant(grid.CellIcon(row, col) == frmTableCustomize::PicChecked);
        else
            value = CastCellText(grid.CellText(row, col), frm.Cols.CastType(i));
        f.SetValue(value);
    }
}

// The rows of the owned tables that belong to the deleted row, by the key it
// was loaded with (the table names are the program's own, never typed).
void DeleteOwned(clsDB& db, const MasterDef& def, const frmTableCustomize& frm, int row)
{
    if (def.sOwnedTables.isEmpty())
        return;
    const QVariantList key = frm.grdTable->CellTag(row, frm.ColState).toList();
    QStringList columns;
    for (int i = 0; i <= frm.Cols.Count(); ++i)
        if (frm.Cols.KeyField(i))
            columns << frm.Cols.FieldName(i);
    // The statement below binds a single value, so a key of several columns cannot be used, and a
    // null key would match no owned row. The check comes before the first DELETE.
    if (columns.size() != 1 || key.size() != 1 || !HasValue(key.at(0)))
        throw TorvikError(DataError::Refused, Source,
                          QStringLiteral("La tabella %1 non ha una sola colonna chiave").arg(def.sTable));
    for (const QString& owned : def.sOwnedTables)
        db.Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(owned, columns.first()), {key.at(0)});
}

// Goes through the grid and inserts, updates or deletes by each row's state; rows in any other
// state are left alone. The Commit at the end is reached only when no row has thrown, so one
// refused row stops the whole batch.
void WriteBack(const frmTableCustomize& frm, const MasterDef& def)
{
    const QString& table = def.sTable;
    clsDB& db = ConnectedDB();
    const cGrid& grid = *frm.grdTable;
    TransactionScope transaction(db, TransactionScope::Immediate);
    for (int row = 1; row <= grid.Rows(); ++row) {
        const QString state = frm.RowState(row);
        if (state == QStringLiteral("I")) {
            cConditions cond;
            for (int i = 0; i <= frm.Cols.Count(); ++i)
                if (frm.Cols.KeyField(i))
                    cond.Add(frm.Cols.FieldName(i), grid.CellText(row, i + 1), opEqual, relAnd);
            // No record of this set is read: it is opened for AddNew, and the condition on the
            // typed key only narrows the selection.
            RecordsetPtr rs = db.GetDataRS(table, nullptr, cond.Count() ? &cond : nullptr, 1, 3, false);
            rs->AddNew();
            WriteFields(frm, *rs, row, true);
            rs->Update();
        } else if (state == QStringLiteral("U") || state == QStringLiteral("D")) {
            const cConditions cond = LoadedKey(frm, row, table);
            // A row is written over, or deleted, only as the editor loaded
            // it: locked first, then compared.
            if (db.Kind() == DbKind::MariaDB) {
                // The rows are thrown away as they arrive; the statement is run for its locks
                // alone.
                const cConditions::Bound where = cond.BoundText(nullptr);
                db.ReadRows(QStringLiteral("SELECT * FROM %1 WHERE %2 FOR UPDATE").arg(table, where.text),
                            where.params, [](const QVariantList&) {});
            }
            RecordsetPtr rs = db.GetDataRS(table, nullptr, &cond, 1, 3, false);
            // No record means that the row was deleted or its key changed since loading; a
            // differing list means that some field was changed.
            if (rs->Eof() || LoadedValues(frm.Cols, *rs) != grid.CellItemData(row, frm.ColState).toList())
                DataError::ThrowChangedElsewhere(Source);
            if (state == QStringLiteral("U")) {
                WriteFields(frm, *rs, row, false);
                rs->Update();
            } else {
                // DeleteOwned works from the key kept in the grid, so it can still run once the
                // record itself is gone.
                rs->Delete();
                DeleteOwned(db, def, frm, row);
            }
        }
    }
    transaction.Commit();
}

} // namespace

// Reads the English and Italian words in any letter case first, then numbers, where anything but
// zero is true. " Vero " gives true and "0" gives false; a text that is neither word nor number
// gives no value, leaving the caller to decide whether that is an error.
std::optional<bool> ReadTruth(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("vero"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = ValueRules::TextToNumber(t))
        return *n != 0;
    return std::nullopt;
}

// Converts a cell's text by its column's cast type. Types 2, 3 and 5 raise a type mismatch for a
// text they cannot read, so "12 kg" fails as type 5, while type 4 goes to LeadingNumber without
// such a test. A cell of blanks is Null for types 2, 3 and 5 but keeps its blanks as type 0. An
// unlisted type gives Null.
QVariant CastCellText(const QString& text, qint32 castType)
{
    // A blank cell of a date, truth or number column holds no value: a row
    // loaded with such a cell can still be written back.
    if ((castType == 2 || castType == 3 || castType == 5) && text.trimmed().isEmpty())
        return Null();
    switch (castType) {
    case 0:
        return text;
    case 2: {
        const auto date = ParseDateText(text.trimmed());
        if (!date)
            modConvert::RaiseTypeMismatch();
        return date->AsVariant();
    }
    case 3: {
        const auto truth = ReadTruth(text);
        if (!truth)
            modConvert::RaiseTypeMismatch();
        return *truth;
    }
    case 4:
        return modFormat::LeadingNumber(text);
    case 5: {
        bool ok = false;
        const double d = QLocale().toDouble(text.trimmed(), &ok);
        if (!ok)
            modConvert::RaiseTypeMismatch();
        return d;
    }
    default:
        return Null();
    }
}

// Errors from loading, from the window and from writing back are all reported here and not passed
// on, so the caller does not learn whether anything was saved.
void DefineMasterData(const MasterDef& def, const cRsFields* fields, const cConditions* conditions)
{
    try {
        if (!fields)
            throw TorvikError(91, Source, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
        frmTableCustomize frm;
        // Has to come before Fill, which calls KeyText, and that reads the cell types from the
        // window's Cols.
        frm.Cols = *fields;
        Fill(frm, def, *fields, conditions);
        frm.AllowEdit = def.bAllowEdit;
        frm.setWindowTitle(def.sTitle.isEmpty() ? QStringLiteral("Gestione valori di base") : def.sTitle);
        frm.lblTitle->setText(def.sHeading);
        if (def.bAllowEdit) {
            frm.cmdDel->setVisible(def.bAllowDel);
            frm.cmdAdd->setVisible(def.bAllowAdd);
        } else {
            frm.cmdOk->setVisible(false);
            frm.cmdCancel->setText(QStringLiteral("Annulla"));
            frm.cmdDel->setVisible(false);
            frm.cmdAdd->setVisible(false);
        }
        modModal::ShowModal(frm);
        // The window is a local object that outlives its modal run, so its grid can still be read
        // here.
        if (frm.OK)
            WriteBack(frm, def);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo modServices->DefineMasterData"));
    }
}

} // namespace modServices
