#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;
class cApplication;
class cConditions;
class cGrid;
class cPartnerData;
class clsDB;
struct AddressBlock;
struct MatchDef;

// The partner manager: one instance for the program's life, reached as
// cApplication::BPartner(). It keeps no data: every member reads afresh
// through the application's connection. The SQL lives in cPartnerData; this
// class opens the windows and the pick lists.
class cBPartner
{
public:
    // Kind numbers of the search window: they choose its title only.
    enum SearchKind : qint32 { skAny = 0, skCustomers = 1, skSuppliers = 3, skAgents = 5 };
    // Kind numbers of the partner list and of partner creation.
    enum ListKind : qint32 { lkCustomers = 1, lkSuppliers = 2, lkRatedSuppliers = 4, lkAgents = 5 };

    explicit cBPartner(cApplication& app);
    ~cBPartner();
    cBPartner(const cBPartner&) = delete;
    cBPartner& operator=(const cBPartner&) = delete;

    // ---- Lookups ----------------------------------------------------------------
    // NAME1 of the partner; empty for 0, a negative, empty or non-numeric id
    // (no query) and for an id no row has.
    QString GetBPDescription(const QVariant& sBPID);
    // STEXT of the role; empty for an empty code (no query) or no row.
    QString GetBPRoleText(const QString& sRoleID);
    // TYDID (which 0) or PAYID (which 1) as stored; invalid without a row. Any
    // other selector reports the box of the value read and gives invalid.
    QVariant GetBPDefaults(qint32 which, qint32 bpsid);
    // Bank name, " - ", branch name; empty for an empty id or no row. A found
    // text is written into ctl.
    QString GetBPBankText(const QString& bankId, QWidget* ctl = nullptr);

    // ---- Search window and finders ---------------------------------------------
    // The search window over the partners cond admits (all without one),
    // titled by title or else by the kind. The chosen BPSID as text and its
    // name in name; "0" when cancelled, name then untouched. The window works
    // on a copy: cond is never changed.
    QString SearchBP(qint32 kind, QString& name, const QString& title = QString(), const cConditions* cond = nullptr);
    // The partner whose search key starts with key: its id when it is the
    // only one, 0 for none, else the search window "Ricerca per " & key. Kind
    // 1, 3 and 5 also restrict the partner kind; any other keeps every kind.
    qint32 FindBPByKey(qint32 kind, const QString& key);
    // The search window restricted to one kind; the kind condition is appended
    // to cond when given. True when a partner was chosen: def.sCode its id,
    // def.sText its name, written into ctl. False leaves def.sCode "0".
    bool FindSupplier(MatchDef& def, QWidget* ctl = nullptr, cConditions* cond = nullptr);
    bool FindCustomer(MatchDef& def, QWidget* ctl = nullptr, cConditions* cond = nullptr);
    bool FindAgent(MatchDef& def, QWidget* ctl = nullptr, cConditions* cond = nullptr);

    // ---- Single pickers ----------------------------------------------------------
    // Carriers: suppliers with BPDEF 1 (the conditions appended to cond when given).
    bool FindCarrier(MatchDef& def, QWidget* ctl = nullptr, cConditions* cond = nullptr);
    bool SelectContact(MatchDef& def, const QString& bpsid, QWidget* ctl = nullptr);
    bool SelectBPAddress(MatchDef& def, const QString& bpsid, QWidget* ctl = nullptr);
    // Partner "0": the firm's own accounts that have a bank code.
    bool SelectBPBank(MatchDef& def, const QString& bpsid, QWidget* ctl = nullptr);
    bool SelectBPRole(MatchDef& def, QWidget* ctl = nullptr);

    // ---- Multi-select filters ---------------------------------------------------
    // The choice replaces target's conditions on BPSID; the kind condition
    // goes first into query when given (it should be empty).
    bool SelectSupplier(MatchDef& def, cConditions& target, QWidget* ctl = nullptr, cConditions* query = nullptr);
    bool SelectBP(MatchDef& def, cConditions& target, QWidget* ctl = nullptr, cConditions* query = nullptr);
    bool SelectCarrier(MatchDef& def, cConditions& target, QWidget* ctl = nullptr, cConditions* query = nullptr);
    bool SelectCustomer(MatchDef& def, cConditions& target, QWidget* ctl = nullptr, cConditions* query = nullptr);

    // ---- Address blocks ------------------------------------------------------
    // Fields 1-21 are emptied first (logo and logo text stay); a missing row
    // or a failed query gives one error box and an empty block. An empty id
    // changes nothing.
    void GetBPRoleAddress(AddressBlock& block, const QString& parid);
    void getBPAddress(AddressBlock& block, const QString& bpsid);

    // ---- Supplier rating ------------------------------------------------------
    // VALEN of the partner; false for a missing partner or an id that is not
    // a positive number (no query). A failing query passes to the caller.
    bool GetValForEnable(const QVariant& sBPID);
    // The evaluation of one delivery: bEdit lets the user change and save it
    // (its supplier, document and date stay).
    void ShowValFor(const QString& docId, bool bEdit);
    // The yearly classes of a supplier; only mode 1 saves.
    void GetValFor(qint32 bpsid, qint32 mode);
    // Fills the card's evaluation grid (DOCID hidden, date, delivery note,
    // score, note) with the supplier's evaluations.
    void RefreshValForList(cGrid& grid, qint32 bpsid);
    // The evaluation of a new delivery, after a goods receipt of a purchase
    // document: only for a supplier whose rating is enabled. The row of the
    // document is written by DOCRIF, insert or update. False when not rated.
    bool RateDelivery(qint32 docId, qint32 supplierId, const QString& deliveryNote);
    // The yearly printout of one supplier's year and class.
    void PrintValFor(qint32 bpsid, int year, const QString& cls);

    cPartnerData& Data();

private:
    bool Finder(MatchDef& def, QWidget* ctl, cConditions* cond, const char* kind, qint32 searchKind,
                const QString& prompt);
    bool MultiPick(MatchDef& def, cConditions& target, QWidget* ctl, cConditions* query, const QString& prompt,
                   bool sorted, bool textOnly, const QString& kind, bool carriers);
    clsDB& DB() const;
    QDate Today() const;

    cApplication& m_app;
    std::unique_ptr<cPartnerData> m_data;
};
