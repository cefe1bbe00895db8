/*
 * Saves bills of materials to a hierarchical recordset file and brings such a file back into the
 * database through a preview. On the way out, Export takes the joined rowset from ReadBills and
 * hands it to the XML writer. On the way in, Read checks the file and turns it into a Preview,
 * FillList and ListRows carry that Preview into and out of a tree widget, and Write stores it in
 * one retried unit. The methods keep no state between calls: everything travels in the Preview,
 * whose row values are addressed by position through the Cell enum.
 */
#include "cDisBasFile.h"

#include "DataError.h"
#include "Fixed.h"
#include "InChunks.h"
#include "RecordsetShape.h"
#include "RecordsetXml.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "ValueRules.h"
#include "Variant.h"
#include "cBillService.h"
#include "clsDB.h"

#include <QFont>
#include <QHash>
#include <QTreeWidget>

namespace {

const QString Source = QStringLiteral("cDisBasFile");

// The columns the import reads, by rowset.
const char* const kHeaderColumns[] = {"TDBID", "MATID", "MTEXT", "DBQTY", "UMQTY", "HTEXT", "STATE", "TYPMID",
                                      "CATGID"};
// TDBID is not demanded of the positions: a chapter without it still passes, and Read then skips
// its filter by type.
const char* const kPositionColumns[] = {"POSNR", "MATSE",  "MTEXT",  "MAQTY", "UMQTY",  "PTEXT",
                                        "STATE", "TYPMID", "CATGID", "TIPAP", "STORID", "MATSOS",
                                        "DESID", "QTYMIN", "QTYSEQ"};
// Preview columns 1..8 of a header row, 1..14 of a position row.
const char* const kHeaderCells[] = {"MATID", "MTEXT", "DBQTY", "UMQTY", "HTEXT", "STATE", "TYPMID", "CATGID"};
// The order is tied to Cell: the name at index i fills cell i + 1, because cell 0 holds the row
// text. MAQTY at index 2, for example, lands in cell 3, which is cQty. Moving a name without
// moving its enum value would send data to the wrong database column in Write.
const char* const kPositionCells[] = {"MATSE", "MTEXT",  "MAQTY",  "UMQTY",  "PTEXT", "STATE",  "TYPMID",
                                      "CATGID", "TIPAP", "STORID", "MATSOS", "DESID", "QTYMIN", "QTYSEQ"};
// Indexes into Row::values, shared by Read, Write and the preview list. The last one must stay
// Columns - 1, since both row kinds are built to exactly that length.
enum Cell { cPos = 0, cMat = 1, cText = 2, cQty = 3, cUm = 4, cDesc = 5, cState = 6, cType = 7, cCateg = 8,
            cTipap = 9, cStore = 10, cMatSos = 11, cDesId = 12, cQtyMin = 13, cQtySeq = 14 };

QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }
// Codes are compared trimmed and in upper case, so " ab1" and "AB1" count as one item. Only
// comparisons use this form; Write stores the spelling the file has.
QString Key(const QString& code) { return code.trimmed().toUpper(); }

[[noreturn]] void BadFile(const QString& text) { throw TorvikError(DataError::BadFile, Source, text); }

// A quantity of the file: Null stays Null; anything that is not a number is refused.
std::optional<QVariant> FileQuantity(const QVariant& v)
{
    // The result has three states: a null variant when the file gives no quantity, a Quantity when
    // it reads as a number, and nullopt when it does not. Callers must test the optional before
    // looking at the variant inside.
    if (!HasValue(v))
        return QVariant();
    try {
        const QVariant q = ValueRules::Coerce(v, ColumnKind::Decimal6, 0, true, QStringLiteral("QTY"));
        if (!HasValue(q))
            return QVariant();
        return QVariant::fromValue(q.value<Quantity>());
    } catch (const TorvikError&) {
        // The item to name in the message is known only to the caller, so the failure travels as
        // nullopt and becomes a Refused there.
        return std::nullopt;
    }
}

// Turns " 7 " into the int 7 but keeps "7a" as text instead of refusing the file. For a category,
// Write later maps such text to 1.
QVariant FileInteger(const QVariant& v)
{
    if (!HasValue(v))
        return QVariant();
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(v.toString());
}

// Compares names without regard to case and stops at the first missing column, so the error names
// one column even when several are absent.
void RequireColumns(const std::vector<FieldInfo>& fields, const char* const* names, size_t count, const QString& rowset)
{
    for (size_t i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        bool found = false;
        for (const FieldInfo& f : fields)
            found = found || f.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!found)
            BadFile(QStringLiteral("Il file non contiene la colonna %1 del rowset %2").arg(name, rowset));
    }
}

std::vector<FieldInfo> FieldsOf(const Recordset& rs)
{
    std::vector<FieldInfo> out;
    for (int i = 0; i < rs.FieldCount(); ++i)
        out.push_back(rs.Info(i));
    return out;
}

// The codes of the item master among codes, in upper case.
QSet<QString> ExistingItems(clsDB& db, const QStringList& codes)
{
    QSet<QString> out;
    // The answers of all chunks gather in one set. Its entries went through Key, so a lookup must
    // pass its code through Key as well.
    InChunks::ForEach(codes, {}, [&](const QString& marks, const QVariantList& params) {
        db.ReadRows(QStringLiteral("SELECT MATID FROM MMAT1 WHERE MATID IN (") + marks + u')', params,
                    [&](const QVariantList& row) { out.insert(Key(row.value(0).toString())); });
    });
    return out;
}

// Gives the statements a single form of null, whatever kind of empty variant the cell held.
QVariant Bind(const QVariant& v) { return HasValue(v) ? v : QVariant(); }

} // namespace

QString cDisBasFile::WrongQuantityText(const QString& item)
{
    return QStringLiteral("Quantità non valida nel file per il materiale ") + item
        + QStringLiteral(": importazione annullata.");
}

// ---- Export ---------------------------------------------------------------------------------------

RecordsetPtr cDisBasFile::ReadBills(clsDB& db, const QString& type, const QStringList& items)
{
    // The type goes first because the WHERE clause has its mark before the item list: items A and
    // B give the values type, A, B. Both queries use the same clause and the same values.
    QVariantList params{type};
    for (const QString& i : items)
        params << i;
    const QString where = QStringLiteral(" WHERE TDBID = ? AND MATID IN (") + InChunks::Marks(items.size()) + u')';
    RecordsetPtr headers = db.GetRS(QStringLiteral("SELECT * FROM LHDISBAS") + where, params, 1);
    RecordsetPtr positions = db.GetRS(QStringLiteral("SELECT * FROM LPDISBAS") + where, params, 1);
    RecordsetShape::Command shape;
    shape.name = ShapeName;
    shape.childName = ChapterName;
    shape.chapterName = ChapterName;
    // The type as well as the item: an item's bills of the other type stay out.
    shape.relateParent = {QStringLiteral("MATID"), QStringLiteral("TDBID")};
    shape.relateChild = {QStringLiteral("MATID"), QStringLiteral("TDBID")};
    RecordsetPtr rs = RecordsetShape::Relate(*headers, *positions, shape);
    // Read refuses a rowset without this name, so a file saved without it could not be imported
    // again.
    rs->SetReshapeName(ShapeName);
    return rs;
}

void cDisBasFile::Export(clsDB& db, const QString& type, const QStringList& items, const QString& path)
{
    RecordsetPtr rs = ReadBills(db, type, items);
    RecordsetXml::Save(*rs, path);
}

// ---- Reading ----------------------------------------------------------------------------------------

cDisBasFile::KnownItems cDisBasFile::ItemMaster(clsDB& db)
{
    // The returned function holds a reference to db and must not be called after that connection
    // is gone.
    return [&db](const QStringList& codes) { return ExistingItems(db, codes); };
}

cDisBasFile::Preview cDisBasFile::Read(const QString& path, const KnownItems& known)
{
    RecordsetPtr rs = RecordsetXml::Open(path);
    return Read(*rs, known);
}

// Checks the shape first, then walks the headers with their positions, and asks known last. A
// throw at any point discards the whole preview, so the caller never gets part of a file. The walk
// moves the cursor of the recordset passed in.
cDisBasFile::Preview cDisBasFile::Read(Recordset& file, const KnownItems& known)
{
    if (file.ReshapeName().isEmpty())
        BadFile(QStringLiteral("Il rowset principale del file non ha un nome"));
    if (file.ReshapeName().compare(ShapeName, Qt::CaseInsensitive) != 0)
        throw Refused(WrongShapeText);
    RequireColumns(FieldsOf(file), kHeaderColumns, std::size(kHeaderColumns), ShapeName);
    // The chapter is expected as the last field; a file with further columns after it is refused
    // as having no positions.
    const int chapter = file.FieldCount() - 1;
    if (chapter < 0 || file.Info(chapter).kind != ColumnKind::Chapter)
        BadFile(QStringLiteral("Il file non contiene le posizioni delle distinte (%1)").arg(ChapterName));
    // Checking the chapter's description here catches a missing position column even when the file
    // has no header row to open a chapter from.
    if (const auto& info = file.Info(chapter).chapter)
        RequireColumns(info->fields, kPositionColumns, std::size(kPositionColumns), ChapterName);

    Preview p;
    QSet<QString> types;
    QStringList components;
    QSet<QString> seen;
    for (file.MoveFirst(); !file.Eof(); file.MoveNext()) {
        const QString type = Text(file.Value(QStringLiteral("TDBID"))).trimmed().toUpper();
        // The set grows past one entry as soon as two headers differ: "DB" followed by "DL" makes
        // its size 2 and the file is refused. An empty or unknown type fails the second half of
        // the test.
        types.insert(type);
        if (types.size() > 1 || (type != u"DB" && type != u"DL"))
            throw Refused(WrongTypeText);
        p.type = type;
        const QString parent = Text(file.Value(QStringLiteral("MATID")));
        const std::optional<QVariant> dbQty = FileQuantity(file.Value(QStringLiteral("DBQTY")));
        // The base quantity must be present, readable and above zero; text, null, 0 and -1 all end
        // here. The optional is tested first because the later terms dereference it.
        if (!dbQty || !HasValue(*dbQty) || dbQty->value<Quantity>() <= Quantity())
            throw Refused(WrongQuantityText(parent));

        Row h;
        h.header = true;
        h.parent = parent;
        h.values << HeaderText;
        for (const char* c : kHeaderCells)
            h.values << file.Value(QString::fromLatin1(c));
        h.values[cQty] = *dbQty;
        h.values[cCateg] = FileInteger(h.values[cCateg]);
        // A header has 9 cells at this point, the title and 8 columns, and is padded with nulls to
        // 15 so that it can be indexed like a position.
        while (h.values.size() < Columns)
            h.values << QVariant();
        p.rows.push_back(std::move(h));

        // A header with no chapter recordset is kept as a bill without positions.
        RecordsetPtr pos = file.Value(chapter).value<RecordsetPtr>();
        if (!pos)
            continue;
        RequireColumns(FieldsOf(*pos), kPositionColumns, std::size(kPositionColumns), ChapterName);
        const bool hasType = pos->FieldIndex(QStringLiteral("TDBID")) >= 0;
        for (pos->MoveFirst(); !pos->Eof(); pos->MoveNext()) {
            // A file that related its positions by item alone carries the other type's too.
            if (hasType && Text(pos->Value(QStringLiteral("TDBID"))).trimmed().toUpper() != type)
                continue;
            Row r;
            r.parent = parent;
            r.values << pos->Value(QStringLiteral("POSNR"));
            for (const char* c : kPositionCells)
                r.values << pos->Value(QString::fromLatin1(c));
            const QString component = Text(r.values[cMat]);
            const std::optional<QVariant> qty = FileQuantity(r.values[cQty]);
            const std::optional<QVariant> qtyMin = FileQuantity(r.values[cQtyMin]);
            const std::optional<QVariant> qtySeq = FileQuantity(r.values[cQtySeq]);
            if (!qty || !qtyMin || !qtySeq)
                throw Refused(WrongQuantityText(component));
            r.values[cQty] = *qty;
            // A missing minimum or sequence quantity becomes 0, whereas a missing MAQTY above
            // stays null and is written as null.
            r.values[cQtyMin] = HasValue(*qtyMin) ? *qtyMin : QVariant::fromValue(Quantity());
            r.values[cQtySeq] = HasValue(*qtySeq) ? *qtySeq : QVariant::fromValue(Quantity());
            r.values[cCateg] = FileInteger(r.values[cCateg]);
            r.values[cStore] = FileInteger(r.values[cStore]);
            // Each component is asked for once, in the spelling of its first appearance.
            if (!seen.contains(Key(component))) {
                seen.insert(Key(component));
                components << component;
            }
            p.rows.push_back(std::move(r));
        }
    }
    // Without a callback every component counts as unknown. Headers keep known false in either
    // case, so Write checks them against its own read of the item master.
    const QSet<QString> inMaster = known ? known(components) : QSet<QString>();
    for (Row& r : p.rows)
        if (!r.header)
            r.known = inMaster.contains(Key(Text(r.values[cMat])));
    return p;
}

// ---- Writing ----------------------------------------------------------------------------------------

void cDisBasFile::Write(clsDB& db, const Preview& preview)
{
    // A preview without rows may also lack a type, so nothing below may run for it.
    if (preview.rows.empty())
        return;
    const QString type = preview.type;
    const QString headerSql = db.Dialect().Upsert(
        QStringLiteral("MDISB1"),
        {QStringLiteral("MATID"), QStringLiteral("TDBID"), QStringLiteral("HTEXT"), QStringLiteral("DBQTY"),
         QStringLiteral("UMQTY")},
        {QStringLiteral("MATID"), QStringLiteral("TDBID")});
    // The key is bill, type and component, with POSNR as a plain value: importing a component
    // under a new number updates its row. Stored positions that the preview does not mention are
    // left in place.
    const QString positionSql = db.Dialect().Upsert(
        QStringLiteral("MDISB2"),
        {QStringLiteral("MATID"), QStringLiteral("TDBID"), QStringLiteral("MATSE"), QStringLiteral("POSNR"),
         QStringLiteral("PTEXT"), QStringLiteral("MAQTY"), QStringLiteral("UMQTY")},
        {QStringLiteral("MATID"), QStringLiteral("TDBID"), QStringLiteral("MATSE")});

    QStringList codes;
    QSet<QString> listed;
    // Headers and positions both keep their item in cMat, so one pass collects parents and
    // components alike.
    for (const Row& r : preview.rows) {
        const QString code = Text(r.values.value(cMat));
        if (!listed.contains(Key(code))) {
            listed.insert(Key(code));
            codes << code;
        }
    }

    // The body may run more than once, so the sets, the category cache and the parent list are
    // built inside it. Kept outside, they would remember inserts that a rolled-back run had
    // undone.
    RetryingUnit::Run(db, [&] {
        // The cycle guard before any bill's row.
        cBillService::LockCycles(db, type);
        // Read inside the unit: a retry sees what the other workstation wrote.
        QSet<QString> existing = ExistingItems(db, codes);
        QHash<int, bool> categories;
        // Gives a category id that is safe to store only after MCATG confirms it; text that is not
        // a number, or an id the table lacks, becomes 1. Both answers are cached, so each id costs
        // one query per run.
        auto category = [&](const QVariant& v) -> int {
            bool ok = false;
            const int id = Text(v).trimmed().toInt(&ok);
            if (!ok)
                return 1;
            auto it = categories.find(id);
            if (it == categories.end())
                it = categories.insert(id, db.RecordExist(QStringLiteral("MCATG"), QStringLiteral("CATGID = ?"), {id}));
            return *it ? id : 1;
        };
        QStringList parents;
        QSet<QString> parentKeys;
        for (const Row& r : preview.rows) {
            const QVariantList& v = r.values;
            const QString code = Text(v.value(cMat));
            // An item seen in the master at preview time is not inserted again; the others are
            // tested against the fresh set.
            if (!r.known && !existing.contains(Key(code))) {
                QStringList cols{QStringLiteral("MATID"), QStringLiteral("MTEXT"), QStringLiteral("UMBAS"),
                                 QStringLiteral("TYPMID"), QStringLiteral("CATGID")};
                QVariantList vals{code, Bind(v[cText]), Bind(v[cUm]), Bind(v[cType]), category(v[cCateg])};
                // A state the file lacks takes the table's default.
                if (!Text(v[cState]).isEmpty()) {
                    cols << QStringLiteral("STATE");
                    vals << v[cState];
                }
                if (!r.header) {
                    const char* const extra[] = {"TIPAP", "STORID", "MATSOS", "DESID", "QTYMIN", "QTYSEQ"};
                    // The names in extra follow the Cell order from cTipap on: c = 10 (cStore)
                    // picks extra[1], "STORID". Cells without text are left out of the statement
                    // altogether.
                    for (int c = cTipap; c <= cQtySeq; ++c)
                        if (!Text(v[c]).isEmpty()) {
                            cols << QString::fromLatin1(extra[c - cTipap]);
                            vals << v[c];
                        }
                }
                db.Exec(QStringLiteral("INSERT INTO MMAT1 (") + cols.join(QStringLiteral(", "))
                            + QStringLiteral(") VALUES (") + InChunks::Marks(cols.size()) + u')',
                        vals);
                // Remembering the code keeps a component used in several bills from being inserted
                // twice; its first row supplies the master data.
                existing.insert(Key(code));
            }
            if (r.header) {
                db.Exec(headerSql, {r.parent, type, Bind(v[cDesc]), Bind(v[cQty]), Bind(v[cUm])});
                if (!parentKeys.contains(Key(r.parent))) {
                    parentKeys.insert(Key(r.parent));
                    parents << r.parent;
                }
            } else {
                db.Exec(positionSql,
                        {r.parent, type, code, Bind(v[cPos]), Bind(v[cDesc]), Bind(v[cQty]), Bind(v[cUm])});
            }
        }
        // The imported bills together with the stored ones: no item may contain itself.
        for (const QString& parent : parents)
            cBillService::CheckPair(db, parent, QString(), type);
    });
}

// ---- The preview list ---------------------------------------------------------------------------------

QString cDisBasFile::CellText(const QVariant& v)
{
    if (!HasValue(v))
        return QString();
    // Quantities are told apart by their exact meta type, which is why the cells must keep the
    // variant built by Read and not its text.
    if (v.metaType() == QMetaType::fromType<Quantity>())
        return v.value<Quantity>().ToPlainDisplay();
    return v.toString();
}

void cDisBasFile::FillList(QTreeWidget& tree, const Preview& preview)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(preview.rows.size()));
    for (const Row& r : preview.rows) {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < Columns; ++c) {
            const QVariant v = r.values.value(c);
            item->setText(c, CellText(v));
            // The visible text is for reading only. The typed value beside it is what ListRows
            // returns, so no quantity has to be parsed back from its display form.
            item->setData(c, ValueRole, v);
        }
        item->setData(0, ParentRole, r.parent);
        item->setData(0, KnownRole, r.known);
        item->setTextAlignment(cQty, Qt::AlignRight | Qt::AlignVCenter);
        // Headers stand out; a component the item master lacks is shown slanted.
        if (r.header || !r.known) {
            QFont f = item->font(0);
            f.setBold(r.header);
            f.setItalic(!r.header);
            for (int c = 0; c < Columns; ++c)
                item->setFont(c, f);
        }
        items << item;
    }
    // The tree takes ownership of the items here; until then they belong to nobody.
    tree.addTopLevelItems(items);
}

// Rebuilds the preview in the tree's present order, so rows removed from the tree are not written.
// The type comes from the caller because the items do not store it.
cDisBasFile::Preview cDisBasFile::ListRows(const QTreeWidget& tree, const QString& type)
{
    Preview p;
    p.type = type;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree.topLevelItem(i);
        Row r;
        // The header flag has no role of its own and is recognised by the title text in column 0,
        // so that text must not be changed in the tree.
        r.header = item->text(0) == HeaderText;
        r.parent = item->data(0, ParentRole).toString();
        r.known = item->data(0, KnownRole).toBool();
        for (int c = 0; c < Columns; ++c)
            r.values << item->data(c, ValueRole);
        p.rows.push_back(std::move(r));
    }
    return p;
}
