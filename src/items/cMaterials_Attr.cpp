// Item attributes, the parts of an item code and the item queries.
#include "cMaterials.h"

#include "ItemsShared.h"
#include "Variant.h"
#include "cBase.h"
#include "cConditions.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"

namespace {

// The column of LMATS02 (and of MMAT1) for each attribute kind, in kind order.
const char* const AttrColumns[] = {"MTEXT",  "STATE",  "TYPMID", "CATGID", "STORID", "UMBAS",
                                   "UMBAS",  "UDMSD",  "UDMMM",  "TWMID",  "IVASD",  "IVAMM",
                                   "LISTSD", "LISTMM", "TIPAP",  "QTYSEQ", "QTYMIN"};
// Counted from the table, which has 17 entries, so the valid kinds run from 0 to 16. A column
// added to AttrColumns widens the range checks below by itself.
constexpr qint32 AttrKinds = qint32(std::size(AttrColumns));
// Kinds 5 and 6 both read UMBAS: 5 passes the stored unit through GetUnitType, while 6 gives the
// stored text as it is.
constexpr qint32 UnitTypeKind = 5;
// From here to the end of the table (QTYSEQ and QTYMIN) a value is given as a Quantity. A text
// column appended after them would be converted as a number too.
constexpr qint32 FirstQuantityKind = 15;

using items_detail::Handled;

// An attribute's stored value as GetMaterialAttr gives it.
QVariant AttrValue(cBase& base, qint32 kind, const QVariant& v)
{
    // An empty value stays an invalid QVariant for every kind. Past this test a null still becomes
    // Quantity 0 for the quantity kinds.
    if (IsEmpty(v))
        return QVariant();
    if (kind >= FirstQuantityKind)
        return QVariant::fromValue(IsNull(v) ? Quantity(0) : v.value<Quantity>());
    if (kind == UnitTypeKind)
        return base.GetUnitType(modDBMain::NullToStr(v));
    return modDBMain::NullToStr(v);
}

// Items bound per statement: well inside what both backends accept.
constexpr qsizetype AttrChunk = 500;

} // namespace

QVariant cMaterials::GetMaterialAttr(qint32 kind, const QString& sMatID)
{
    // A kind outside the table gives an invalid QVariant without a query. The check also guards
    // the array index used in the lambda below.
    if (kind < 0 || kind >= AttrKinds)
        return QVariant();
    return Handled<QVariant>("GetMaterialAttr", [&]() -> QVariant {
        // Only the kind's column: one query, nothing kept for the next call.
        // These columns of LMATS02 are its base table's, one row per item, so
        // the table is read: on MariaDB a statement kept prepared over a view
        // gets slower at every run, and this lookup runs all day long.
        const QVariant v = DB().GetFieldVal(QStringLiteral("MMAT1"), QLatin1String(AttrColumns[kind]),
                                            QStringLiteral("MATID = ?"), QString(), {sMatID.trimmed()});
        return AttrValue(Base(), kind, v);
    });
}

// The answer is keyed by the item code, trimmed and in upper case, and each list holds its values
// in the order of kinds. An item without a row in MMAT1 gets no entry, so callers must look up
// with the same trimmed, upper-case form.
QHash<QString, QVariantList> cMaterials::GetMaterialAttrSet(const QList<qint32>& kinds, const QStringList& items)
{
    // MATID takes column 0, which is why the value of kinds[i] is read from column i + 1 further
    // down.
    QStringList columns{QStringLiteral("MATID")};
    // An unknown kind selects NULL instead of being dropped, so the columns keep their positions:
    // kinds 0, 99, 15 select MATID, MTEXT, NULL, QTYSEQ.
    for (const qint32 kind : kinds)
        columns << ((kind < 0 || kind >= AttrKinds) ? QStringLiteral("NULL") : QLatin1String(AttrColumns[kind]));
    QHash<QString, QVariantList> out;
    // 1200 items go out as 500, 500 and 200. With an empty list the loop body does not run, so no
    // statement with an empty IN list is built.
    for (qsizetype at = 0; at < items.size(); at += AttrChunk) {
        QStringList marks;
        QVariantList params;
        for (const QString& item : items.mid(at, AttrChunk)) {
            marks << QStringLiteral("?");
            params << item.trimmed();
        }
        DB().ReadForward(QStringLiteral("SELECT %1 FROM MMAT1 WHERE MATID IN (%2)").arg(columns.join(u','), marks.join(u',')),
                         params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                             QVariantList values;
                             for (qsizetype i = 0; i < kinds.size(); ++i) {
                                 const qint32 kind = kinds[i];
                                 // The range is tested again here because AttrValue takes any kind
                                 // from 15 up as a quantity: the NULL selected for kind 99 could
                                 // come back as Quantity 0 instead of an invalid value.
                                 values << ((kind < 0 || kind >= AttrKinds) ? QVariant()
                                                                            : AttrValue(Base(), kind, v[size_t(i) + 1]));
                             }
                             out.insert(modDBMain::NullToStr(v[0]).trimmed().toUpper(), values);
                         });
    }
    return out;
}

// The part before the first dash: AB12-P1_03 gives AB12. Without a dash the whole code comes back,
// underscore and all, so AB12_03 stays AB12_03.
QString cMaterials::CodeMatBase(const QString& sMatID)
{
    const qsizetype dash = sMatID.indexOf(u'-');
    return dash < 0 ? sMatID : sMatID.left(dash);
}

// The part between the first dash and the first underscore: AB12-P1_03 gives P1. Without a dash it
// is everything before the underscore, and without an underscore it is empty, even for AB12-P1.
// The cut at the underscore comes first, so a dash after it does not count.
QString cMaterials::CodeMatProg(const QString& sMatID)
{
    const qsizetype under = sMatID.indexOf(u'_');
    if (under < 0)
        return QString();
    const QString before = sMatID.left(under);
    const qsizetype dash = before.indexOf(u'-');
    return dash < 0 ? before : before.mid(dash + 1);
}

// Everything after the first underscore, later ones included: AB12-P1_03_X gives 03_X. A code
// ending in its only underscore gives an empty text, just like a code without one.
QString cMaterials::CodeMatVers(const QString& sMatID)
{
    const qsizetype under = sMatID.indexOf(u'_');
    return under < 0 ? QString() : sMatID.mid(under + 1);
}

bool cMaterials::CheckMaterial(const QString& sMatID)
{
    // Not trimmed: the collation ignores trailing blanks, a leading one counts.
    return Handled<bool>("CheckMaterial", [&] {
        return !IsEmpty(DB().GetFieldVal(QStringLiteral("MMAT1"), QStringLiteral("MATID"), QStringLiteral("MATID = ?"),
                                         QString(), {sMatID}));
    });
}

// Gives the code as the table spells it, which may differ from the text passed in where the
// collation treats the two as equal. Empty means that the item was not found.
QString cMaterials::StoredMaterialCode(const QString& sMatID)
{
    return Handled<QString>("StoredMaterialCode", [&] {
        const QVariant v = DB().GetFieldVal(QStringLiteral("MMAT1"), QStringLiteral("MATID"), QStringLiteral("MATID = ?"),
                                            QString(), {sMatID});
        return IsEmpty(v) ? QString() : modDBMain::NullToStr(v);
    });
}

// An unknown kind gives an empty name, which both GetMatList overloads turn into a null recordset
// before they touch the database.
QString cMaterials::GetViewName(qint32 kind)
{
    switch (kind) {
    case 1: return QStringLiteral("LMATS02");
    case 0: case 2: case 3: case 4: case 8: case 9: return QStringLiteral("LMATS01");
    case 5: return QStringLiteral("LSTOCK");
    case 6: return QStringLiteral("LHDISBAS");
    case 7: return QStringLiteral("LPDISBAS");
    default: return QString();
    }
}

RecordsetPtr cMaterials::GetMatList(qint32 eType, const cConditions* oConditions, const cRsFields* oFields)
{
    const QString view = GetViewName(eType);
    if (view.isEmpty())
        return nullptr;
    return DB().GetDataRS(view, oFields, oConditions, 0, 3, false);
}

RecordsetPtr cMaterials::GetMatList(qint32 eType, const cConditions* oConditions, const cRsFields* oFields,
                                    qint32 maxRows, bool descending)
{
    const QString view = GetViewName(eType);
    if (view.isEmpty())
        return nullptr;
    // The order on MATID decides which rows survive the limit: the lowest codes, or the highest
    // ones when descending is set.
    return DB().GetDataRSTop(view, oFields, oConditions, QStringLiteral("MATID"), descending, maxRows);
}

// The control is not written here, unlike in the other single picks: the caller takes the choice
// from def.
bool cMaterials::GetPropertyCode(MatchDef& def, QWidget* /*ctl*/, const cConditions* oConditions)
{
    return Handled<bool>("GetPropertyCode", [&] {
        items_detail::Dress(def, QStringLiteral("MPROP"), QStringLiteral("PROPID"), QStringLiteral("stext"),
                            QStringLiteral("Seleziona proprietà"), true);
        return modServices::ShowMatchList(def, oConditions);
    });
}
