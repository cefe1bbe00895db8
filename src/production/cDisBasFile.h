#pragma once

#include "Recordset.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

class clsDB;
class QTreeWidget;

// Bill-of-materials data files (".tbk"): the bills of one type saved as a
// hierarchical recordset (headers of LHDISBAS, shape "HDB", each with its
// positions of LPDISBAS in the chapter "PDB"), read back into preview rows,
// and the preview rows written into MMAT1, MDISB1 and MDISB2 as one unit.
class cDisBasFile
{
public:
    // The preview's cells: 0 "Pos." (the row text) to 14 "qtyseq".
    static constexpr int Columns = 15;
    static inline const QString HeaderText = QStringLiteral("Distinta");
    static inline const QString ShapeName = QStringLiteral("HDB");
    static inline const QString ChapterName = QStringLiteral("PDB");

    // One preview row: a bill header, or one of its positions.
    struct Row
    {
        bool header = false;
        // The file's values, typed as read (quantities Quantity, numbers int,
        // Null an invalid or null variant), one per column.
        QVariantList values;
        QString parent;     // the bill's item
        bool known = false; // positions: the component was in the item master when read
    };
    struct Preview
    {
        QString type; // "DB" or "DL"
        std::vector<Row> rows;
    };

    // A file refused at reading with one of the program's warnings (the text).
    struct Refused : std::runtime_error
    {
        explicit Refused(const QString& text) : std::runtime_error(text.toStdString()), message(text) {}
        QString message;
    };
    static inline const QString WrongShapeText =
        QStringLiteral("Attenzione il file specificato non è del format richiesto");
    static inline const QString WrongTypeText =
        QStringLiteral("Il file contiene distinte di tipo diverso o non valido: importazione annullata.");
    static QString WrongQuantityText(const QString& item);

    // The bills of the type of the items given, with their positions of that
    // type only, as the hierarchical recordset the file holds.
    static RecordsetPtr ReadBills(clsDB& db, const QString& type, const QStringList& items);
    // Writes them to path, whole or not at all (an old file stays until the new one is complete).
    static void Export(clsDB& db, const QString& type, const QStringList& items, const QString& path);

    // The components of codes that the item master holds, in upper case: one read per chunk.
    using KnownItems = std::function<QSet<QString>(const QStringList& codes)>;
    static KnownItems ItemMaster(clsDB& db);

    // The file's bills as preview rows, after every check: a saved recordset
    // with the columns read (TorvikError BadFile otherwise), shape "HDB"
    // (Refused), one type "DB" or "DL", base quantities above 0 and
    // quantities that are numbers (Refused). A position whose own type is not
    // its header's is left out. known answers once for the whole file.
    static Preview Read(const QString& path, const KnownItems& known);
    static Preview Read(Recordset& file, const KnownItems& known);

    // Writes the preview as one unit (run again on a deadlock or a refused
    // key): the missing items, the headers and the positions upserted by their
    // keys, then the cycle guard over the written bills. A failure leaves the
    // database as it was and reaches the caller.
    static void Write(clsDB& db, const Preview& preview);

    // A cell as the preview shows it: quantities in the plain Italian form, Null empty.
    static QString CellText(const QVariant& v);

    // The preview list: fills tree (its 15 columns already set) from preview,
    // the typed values kept in ValueRole of each cell; Rows reads them back.
    static constexpr int ValueRole = Qt::UserRole + 60;
    static constexpr int ParentRole = Qt::UserRole + 61;
    static constexpr int KnownRole = Qt::UserRole + 62;
    static void FillList(QTreeWidget& tree, const Preview& preview);
    static Preview ListRows(const QTreeWidget& tree, const QString& type);
};
