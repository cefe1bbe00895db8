#pragma once

#include "Fixed.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class QWidget;
class frmBanK;
class frmSetting;
class cApplication;
class cConditions;
class clsDB;
struct MatchDef;
namespace modCompanySave {
struct BankRow;
}

// ==== Records of the bank window and the address blocks ======================
// One bank account's bank and branch, as the bank window takes and gives them.
struct BankRecord
{
    QString abiCode;
    QString abiText;
    QString cabCode;
    QString cabText;
};

// An address or letterhead for printouts, already broken into its lines.
struct AddressBlock
{
    QString partnerId;      // 1
    QString caption;        // 2
    QString title;          // 3
    QString name;           // 4
    QString name1;          // 5
    QString name2;          // 6
    QString zipCode;        // 7
    QString city;           // 8
    QString street;         // 9
    QString houseNumber;    // 10
    QString provinceText;   // 11
    QString countryText;    // 12
    QString phone;          // 13
    QString fax;            // 14
    QString email;          // 15
    QString vatNumber;      // 16
    QString fiscalCode;     // 17
    QString streetLine;     // 18
    QString cityLine;       // 19
    QString zipCityLine;    // 20
    QString partnerType;    // 21
    QImage logo;            // 22
    QString logoText;       // 23
};
// ==== end of records =========================================================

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

    // ==== Banks, company configuration and letterhead ========================
    // (bodies in cBase_Banks.cpp, cBase_BankFiles.cpp, cBase_Config.cpp and
    // cBase_Address.cpp)

    // Pick lists of the bank register: all banks by name; the branches of one
    // bank (False at once, without a window, for an empty bank code).
    bool GetABICode(MatchDef& def, QWidget* ctl);
    bool GetCABCode(MatchDef& def, const QString& abiCode, QWidget* ctl);
    // The name of a bank or branch, empty when none; a found name is also
    // written into ctl.
    QString GetABIText(const QString& abiCode, QWidget* ctl = nullptr);
    QString GetCABText(const QString& abiCode, const QString& cabCode, QWidget* ctl = nullptr);
    // The bank window for one bank account: True when confirmed, with a bank
    // and a branch of that bank, both looked up or picked.
    bool EditBank(BankRecord& bank);

    // The bank register from the tab-separated lists and into data files.
    void ImportABI();
    void ImportCAB();
    void ExportABI();
    void ExportCAB();
    // The imports' line loops on a chosen file, without dialogs.
    void ImportABIFile(const QString& path);
    void ImportCABFile(const QString& path);

    // Runs a data script of SQL statements ("impScp"), administrator only;
    // the refused statements are listed in the progress window.
    void ImportDataScript();

    // The company configuration (function code "Sets").
    void ConfigDB();

    // Address blocks for printouts.
    void getBPAddress(AddressBlock& block, const QString& partnerId, const QString& addressCode);
    void GetCompanyHeader(AddressBlock& block);

private:
    // The company's bank rows of the settings window into MBPS3.
    // The bank grid's marked rows; loaded: the rows as the window read them.
    void pSaveBanks(frmSetting& frm, const QList<modCompanySave::BankRow>& loaded);

    // The bank window, kept between calls.
    struct BankWindowDeleter
    {
        void operator()(frmBanK* frm) const;
    };
    std::unique_ptr<frmBanK, BankWindowDeleter> m_bankWindow;

public:
    // ==== end of banks, company configuration and letterhead =================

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
