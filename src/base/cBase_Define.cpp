#include "cBase.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "clsDB.h"
#include "modBaseKeys.h"
#include "services/modServices.h"

#include <initializer_list>

namespace {

// One column of a code-table editor: header, width in twips, characters that
// may be typed (0 no limit), the flags, default, cell type, pick list and cast.
struct Col
{
    const char* name;
    const char* header;
    float width;
    int length;
    bool edit;
    bool shown;
    bool key;
    bool required;
    const char* def = "";
    int cellType = 0;
    const char* listSource = "";
    const char* listCode = "";
    int cast = 0;
};

constexpr bool Y = true;
constexpr bool N = false;

void AddCols(cRsFields& f, std::initializer_list<Col> cols)
{
    for (const Col& c : cols)
        f.Add(QLatin1String(c.name), QString(), QString::fromUtf8(c.header), c.edit, c.width, c.length, c.shown,
              c.key, c.required, QString::fromUtf8(c.def), c.cellType, 0, QLatin1String(c.listSource),
              QLatin1String(c.listCode), c.cast);
}

MasterDef Def(const QString& table, const QString& heading, bool bEdit)
{
    MasterDef d;
    d.sHeading = heading;
    d.sTable = table;
    d.bAllowDel = bEdit;
    d.bAllowAdd = bEdit;
    d.bAllowEdit = bEdit;
    return d;
}

void Open(const char* table, const char* heading, bool bEdit, std::initializer_list<Col> cols,
          const QStringList& owned = {})
{
    cRsFields f;
    AddCols(f, cols);
    MasterDef d = Def(QLatin1String(table), QString::fromUtf8(heading), bEdit);
    d.sOwnedTables = owned;
    modServices::DefineMasterData(d, &f);
}

// The three columns of the tables numbered by the database.
void NumberedShortLong(const char* table, const char* heading, const char* key, const char* longCol, bool bEdit)
{
    Open(table, heading, bEdit,
         {{key, "N°", 400, 0, N, Y, Y, N},
          {"STEXT", "Desc. Breve", 1400, 20, Y, Y, N, N},
          {longCol, "Desc. Lunga", 1400, 40, Y, Y, N, N}});
}

// The document code tables: a hidden code, a required short text, a medium one.
void HiddenCodeTable(const char* table, const char* heading, const char* key, bool bEdit,
                     const QStringList& owned = {})
{
    Open(table, heading, bEdit,
         {{key, "Cod.", 600, 3, Y, N, Y, N},
          {"STEXT", "Desc. Breve", 1600, 20, Y, Y, N, Y},
          {"MTEXT", "Desc. media", 1900, 40, Y, Y, N, N}},
         owned);
}

// Operations and work centres: a typed code, and the cost only for "ICST0".
void CostTable(cApplication& app, const char* table, const char* heading, const char* key, const char* costHeader,
               const char* costDefault, bool bEdit)
{
    cRsFields f;
    AddCols(f, {{key, "Cod.", 800, 10, Y, Y, Y, Y},
                {"STEXT", "Desc. media", 1600, 20, Y, Y, N, Y},
                {"LTEXT", "Desc. lunga", 1900, 60, Y, Y, N, N}});
    if (app.CheckAuth(QStringLiteral("ICST0")))
        AddCols(f, {{"CSTH", costHeader, 1900, 60, Y, Y, N, N, costDefault, 5, "", "", 5}});
    modServices::DefineMasterData(Def(QLatin1String(table), QString::fromUtf8(heading), bEdit), &f);
}

} // namespace

void cBase::DefineMatCategory(bool bEdit)
{
    try {
        NumberedShortLong("MCATG", "Definizione Categorie Materiali", "CATGID", "MTEXT", bEdit);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBase->DefineMatCategory"));
    }
}

void cBase::DefineOper(bool bEdit)
{
    CostTable(m_app, "MOPER", "Definizione lavorazioni", "OPERID", "Mol./Div. di costo", "1", bEdit);
}

void cBase::DefineCDL(bool bEdit)
{
    CostTable(m_app, "MCLAV", "Definizione centri di lavoro", "CDLID", "costo orario", "0", bEdit);
}

void cBase::DefineStoreWH(bool bEdit)
{
    NumberedShortLong("MSTOR", "Definizione Magazzini", "STOID", "LTEXT", bEdit);
}

void cBase::DefineMatLot(const QString& sMatID, bool bEdit)
{
    cRsFields f;
    const QByteArray item = sMatID.toUtf8();
    AddCols(f, {{"MATID", "Mat", 700, 0, N, N, Y, N, item.constData()},
                {"LOTID", "Lotto", 1400, 30, Y, Y, Y, Y},
                {"LTEXT", "Desc. Lunga", 1400, 40, Y, Y, N, N}});
    cConditions c;
    c.Add(QStringLiteral("MATID"), sMatID, opEqual, relNone);
    MasterDef d = Def(QStringLiteral("MMAT4"), QStringLiteral("Definizione Lotti per materiale ") + sMatID, bEdit);
    d.bAllowDel = false;
    modServices::DefineMasterData(d, &f, &c);
}

void cBase::DefineMatProperty(bool bEdit)
{
    NumberedShortLong("MPROP", "Definizione Proprietà materiali", "PROPID", "LTEXT", bEdit);
}

void cBase::DefineMatJob(bool bEdit)
{
    // MOPER's code is a typed text key: a row added without it could not be stored.
    Open("MOPER", "Definizione Lavorazioni materiali", bEdit,
         {{"OPERID", "N°", 400, 10, Y, Y, Y, Y},
          {"STEXT", "Desc. Breve", 1400, 20, Y, Y, N, N},
          {"LTEXT", "Desc. Lunga", 1400, 40, Y, Y, N, N}});
}

void cBase::DefineGrpIVA(bool bEdit)
{
    // The code alone is the key: a rate is a value of its code, changed in place.
    Open("MCIVA", "Definizione Codici IVA", bEdit,
         {{"IVAID", "Cod.", 600, 3, Y, Y, Y, Y},
          {"IVAVL", "Val.", 600, 5, Y, Y, N, Y, "0"},
          {"STEXT", "Desc. Breve", 1400, 20, Y, Y, N, N},
          {"LTEXT", "Desc. Lunga", 1400, 40, Y, Y, N, N}});
}

void cBase::DefinePayment(bool bEdit)
{
    // A condition deleted takes its instalments with it: none is left behind
    // for a condition that no longer exists.
    HiddenCodeTable("CPAYM", "Definizione condizioni di pagamento", "PAYID", bEdit, {QStringLiteral("CPAYR")});
}

void cBase::DefineCustomize(bool bEdit)
{
    // The parameter name is the row's key: typed and required.
    Open("BSOC2", "Definizione impostazioni base", bEdit,
         {{"PARAM", "Nome parametro", 1500, 50, Y, Y, Y, Y},
          {"FLAG", "Attivo", 700, 2, Y, Y, N, N, "", 3},
          {"VALS", "Valore stringa Parametro", 1900, 0, Y, Y, N, N}});
}

void cBase::DefineTRReason(bool bEdit)
{
    HiddenCodeTable("CDLTP", "Definizione causali di consegna", "TYDID", bEdit);
}

void cBase::DefineTRType(bool bEdit)
{
    HiddenCodeTable("CTRAD", "Definizione mezzi di trasporto", "TRAID", bEdit);
}

void cBase::DefinePack(bool bEdit)
{
    HiddenCodeTable("CPACK", "Definizione Aspetto delle merci", "PAKID", bEdit);
}

void cBase::DefineUnit(bool bEdit)
{
    Open("BUDM1", "Definizione Unità di Misura", bEdit,
         {{"UDMID", "U.M.", 600, 3, Y, Y, Y, Y},
          {"ISOUM", "ISO", 600, 3, Y, Y, N, N},
          {"UMTYP", "Tipo", 450, 1, Y, Y, N, Y, "", 1, "TUMTP", "UMTYP"},
          {"STEXT", "Desc. Breve", 1400, 20, Y, Y, N, N},
          {"LTEXT", "Desc. Lunga", 1400, 40, Y, Y, N, N}});
}

void cBase::DefineMovMat(bool bEdit)
{
    cRsFields f;
    AddCols(f, {{"MOVID", "C.Mov.", 600, 4, Y, Y, Y, Y},
                {"MSIGN", "Segno", 600, 2, Y, Y, N, N, "1", 1, "TSIGN", "SIGN", 4},
                {"MANMV", "Tipo", 700, 0, N, N, N, Y, "1", 0, "", "", 3},
                {"STEXT", "Desc. Breve", 1400, 20, Y, Y, N, N},
                {"MTEXT", "Desc. Lunga", 1400, 40, Y, Y, N, N}});
    cConditions c;
    c.Add(QStringLiteral("MANMV"), true, opEqual, relNone);
    modServices::DefineMasterData(Def(QStringLiteral("BMOVM"), QStringLiteral("Definizione Causali movimento"), bEdit),
                                  &f, &c);
}

qint32 cBase::GetTMovSign(const QString& sTMov)
{
    if (sTMov.isEmpty())
        return 0;
    const QVariant v = DB().GetFieldVal(QStringLiteral("BMOVM"), QStringLiteral("MSIGN"), QStringLiteral("MOVID = ?"),
                                        QString(), {sTMov});
    if (!v.isValid())
        return 0;
    if (v.isNull())
        throw TorvikError(94, QStringLiteral("cBase"), QStringLiteral("Uso non valido di Null"));
    return v.toInt();
}
