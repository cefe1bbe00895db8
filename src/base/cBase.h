#pragma once

#include "Fixed.h"

#include <QString>

class QWidget;
class cApplication;
class cConditions;
class clsDB;
struct MatchDef;

// The base-data service: the texts of the small code tables, their pick lists
// and list filters, and the company's named parameters (BSOC2). It keeps no
// data between calls: every call reads afresh through the application's
// connection, so a text changed in a code-table editor shows at the next call.
class cBase
{
public:
    explicit cBase(cApplication& app);
    cBase(const cBase&) = delete;
    cBase& operator=(const cBase&) = delete;

    // ---- Code lookups -----------------------------------------------------
    // An empty key gives the empty text (0) without a query, a key no row
    // carries the empty text (0); a Null text reads as the empty text. Integer
    // keys that are not a whole number find nothing, without a query.
    // GetUnitDescription, GetUnitType and GetWMGestDescription report their
    // failures ("Modulo di classe cBase->" & name) and give the empty text;
    // the others throw to the caller.
    QString GetUnitDescription(const QString& sUMID);
    QString GetUnitType(const QString& sUMID);
    QString GetStoreDescription(const QString& sStoreID);
    QString GetMovDescription(const QString& sMovID);
    // Queried for an empty key too (which finds no row).
    QString GetWMGestDescription(const QString& sTWMID);
    QString GetTitleText(const QString& sTitleId);
    QString GetLandText(const QString& sLandId);
    // The short text, else the long one.
    QString GetOperText(const QString& sOperID);
    QString GetCdlText(const QString& sCdlID);
    // The hourly cost; Null reads as 0.
    Currency GetCdlCCST(const QString& sCdlID);
    QString GetTAppText(const QString& sTApID);
    QString GetCIVAText(const QString& sGIvaId);
    // The VAT rate in percent as stored (22 for 22 %).
    Rate GetCIVAPerc(const QString& sGIvaId);
    QString GetRegionText(const QString& sRegioId);

    // ---- Company parameters (BSOC2) -----------------------------------------
    // A missing name is added with the default, which is returned. Reads never
    // show a box: a failure gives the fallback (GetParamString the default,
    // the others the default while adding the row, else False or 0). Setters
    // that fail show the English error box and write nothing.
    bool GetParamFlag(const QString& paramName, bool DefValue = false);
    QString GetParamString(const QString& paramName, const QString& DefValue = QString());
    void SetParamString(const QString& paramName, const QString& pValue);
    void SetParamNum(const QString& paramName, qint32 pValue);
    void SetParamFlag(const QString& paramName, bool pValue);
    // A stored fraction rounds halves to even.
    qint32 GetParamNum(const QString& paramName, qint32 DefValue = 0);

    // ---- Code pick lists --------------------------------------------------
    // Each fills def (prompt only when empty), lets the user choose and, when
    // confirmed, writes the chosen text into ctl (which may be null). True when
    // the user confirmed.
    bool GetUnitValue(MatchDef& def, const QString& unitType, QWidget* ctl);
    bool GetGIVA(MatchDef& def, QWidget* ctl);
    bool GetTitleCode(MatchDef& def, const QString& titleType, QWidget* ctl);
    // The middle argument is not used.
    bool GetLandCode(MatchDef& def, const QString& text, QWidget* ctl);
    bool GetPaymentCode(MatchDef& def, QWidget* ctl);
    bool GetPackCode(MatchDef& def, QWidget* ctl);
    bool GetTRReasonCode(MatchDef& def, QWidget* ctl);
    bool GetTRTypeCode(MatchDef& def, QWidget* ctl);

    // ---- Code texts -----------------------------------------------------------
    // "" gives "" and leaves ctl alone; "0" gives "Non attribuito"; a found,
    // non-empty text is also written into ctl.
    QString GetPaymentText(const QString& code, QWidget* ctl = nullptr);
    QString GetPackText(const QString& code, QWidget* ctl = nullptr);
    QString GetTRReasonText(const QString& code, QWidget* ctl = nullptr);
    QString GetTRTypeText(const QString& code, QWidget* ctl = nullptr);

    bool GetTAppCode(MatchDef& def, QWidget* ctl);
    bool GetRegionCode(MatchDef& def, const QString& landId, QWidget* ctl);

    // ---- List filters -------------------------------------------------------
    // The user's choice becomes a condition of listConditions on the key
    // column; a confirmed filter is shown in ctl as ShowMatchResult does.
    bool FilterUnit(MatchDef& def, cConditions& listConditions, QWidget* ctl,
                    const cConditions* sourceConditions = nullptr);
    bool FilterStore(MatchDef& def, cConditions& listConditions, QWidget* ctl, const cConditions* sourceConditions,
                     const QString& fieldName);
    bool FilterTApp(MatchDef& def, cConditions& listConditions, QWidget* ctl, const cConditions* sourceConditions,
                    const QString& fieldName);

    // ---- Code-table editors -------------------------------------------------
    // Each opens the code-table editor on its table and returns when it has
    // closed; bEdit false shows the rows only. DefineOper and DefineCDL show
    // the cost column only to holders of "ICST0". The batches of an item
    // (DefineMatLot) are never deleted there.
    void DefineMatCategory(bool bEdit);
    void DefineOper(bool bEdit);
    void DefineCDL(bool bEdit);
    void DefineStoreWH(bool bEdit);
    void DefineMatLot(const QString& sMatID, bool bEdit);
    void DefineMatProperty(bool bEdit);
    void DefineMatJob(bool bEdit);
    void DefineGrpIVA(bool bEdit);
    void DefinePayment(bool bEdit);
    void DefineCustomize(bool bEdit);
    void DefineTRReason(bool bEdit);
    void DefineTRType(bool bEdit);
    void DefinePack(bool bEdit);
    void DefineUnit(bool bEdit);
    void DefineMovMat(bool bEdit);
    // The stock sign of a movement reason; 0 for an empty code (no query) or
    // a code no row has. A Null sign throws.
    qint32 GetTMovSign(const QString& sTMov);

    // The text of code "0" of the code texts.
    static inline const QString NotAssignedText = QStringLiteral("Non attribuito");

private:
    clsDB& DB() const;

    cApplication& m_app;
};
