#pragma once

#include "Field.h"
#include "Fixed.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class Recordset;
class cApplication;
class zcPrinter;
class cBase;
class cConditions;
class clsDB;
struct MatchDef;

// The amounts of one document position, owned by the caller.
struct DocItemAmounts
{
    Quantity Qty;      // in: may be negative
    Currency Price;    // in
    Rate DiscPerc;     // in: discount in percent of the gross amount
    Currency DiscVal;  // out
    Currency GrossVal; // out: quantity times price
    Currency NetVal;   // out: gross less discount, the taxable amount
    QString IvaID;     // in: VAT code (MCIVA)
    Rate IvaPerc;      // out: the code's rate; kept as given when there is no code
    Currency IvaVal;   // out
    Currency TotVal;   // out: net plus VAT
};

// The one service object for documents of every kind: state and type texts,
// references between documents, position arithmetic and VAT summary, document
// locks. It keeps no data between calls and reads through the application's
// connection; what belongs to higher areas (partner names, opening a
// document) comes through hooks they fill when they attach.
class cDocs
{
public:
    explicit cDocs(cApplication& app);
    cDocs(const cDocs&) = delete;
    cDocs& operator=(const cDocs&) = delete;

    // ---- States and types ---------------------------------------------------
    // An empty code gives the empty text without a query, so does a code no
    // row has; a Null text reads as the empty text.
    QString GetDocStateText(const QString& sDocState); // trimmed
    QString GetDocTypeText(const QString& sDocType);   // as stored
    QString GetDocType(const QString& sDocType);       // the class letter (DOCLO)

    // ---- References ---------------------------------------------------------
    // The label of a reference box: "Rif. Vendita", ..., NoRifText.
    QString GetRifDocText(const QString& sClsDoc);
    static inline const QString NoRifText = QStringLiteral("Nessun Rif. ");
    // The type's long text (a movement: its reason's text); fills RifNumber
    // and RifText when they are valid fields. Reports its failures and then
    // gives the empty text.
    QString GetDocDesc(const QString& sDocType, qint32 Docid, const Field& RifNumber = Field(),
                       const Field& RifText = Field());
    // Single lookups of the referenced document; a class without a header
    // table, an id that is not a whole number or a missing row give the empty
    // text. Failures pass to the caller.
    QString GetRifDocNum(const QString& sClsDoc, const QString& sDocID); // "127.2007"; a movement: its id
    // The same for many documents of one class in a read per chunk, by id; a missing document is left out.
    QHash<qint32, QString> GetRifDocNumSet(const QString& sClsDoc, const QList<qint32>& ids);
    QString GetRifDocBPDescr(const QString& sClsDoc, const QString& sDocID);
    QString GetRifDocType(const QString& sClsDoc, const QString& sDocID);
    QString GetRifDocDate(const QString& sClsDoc, const QString& sDocID); // dd/mm/yyyy
    // Only documents that carry a partner (not a movement).
    QString GetRifDocBPName(const QString& sClsDoc, const QString& sDocID);
    // The label's caption and, with class and id, the box's text (locked or
    // not) and its tag: class & "-" & id.
    void SetUIDocRif(const QString& sClsDoc, const QString& sDocID, QWidget* oLabel, QWidget* oText);
    // Opens the referenced document through the opener its area registered.
    void OpenRifDoc(const QString& sClsDoc, const QString& sDocID, bool bEdit);

    // ---- VAT summary and position arithmetic ----------------------------------
    // A new empty VAT set: IVAID, IVAPERC, IVAVAL, IMPVAL, NETVAL; null after a failure.
    std::shared_ptr<Recordset> CreateIVASet();
    // Adds one position's amounts (rounded to the cent) to the row of the code,
    // creating it with the code's rate; leaves the set on its first row. A VAT
    // amount of 0 lets the set derive it from total and net.
    void AggregateIVASet(Recordset& rsIva, const QString& sIVAID, Currency dTotImp, Currency dNetVal, Currency dIvaVal);
    // Computes the outputs of the item, all at once: an output whose
    // condition fails is 0. A failure leaves the item as it was and passes to
    // the caller, whose action stops there and reports it once (a document's
    // positions are not each given a box and amounts of 0).
    void CalcDocItem(DocItemAmounts& item);

    // ---- Locks ----------------------------------------------------------------
    // For the session's user on this workstation: see cDocLock.
    bool InsertLock(const QString& DocClass, const QString& Docid, const QVariant& DocType);
    // The type taken from a header's field (its DOCTP).
    bool InsertLock(const QString& DocClass, const QString& Docid, const Field& DocType)
    {
        return InsertLock(DocClass, Docid, DocType.Value());
    }
    void RemoveLock(const QString& DocClass, const QString& Docid);
    // The lock list's delete of the row it shows; the rows deleted (0 when it changed).
    int RemoveListedLock(const QString& DocClass, qint32 Docid, const QVariant& holder, const QVariant& host,
                         const QVariant& taken);
    // The lock rows of the lock list, in the order read: every one, or only
    // those of the holder given. Failures pass to the caller.
    RecordsetPtr ListLocks(const std::optional<QString>& holder);

    // ---- Change history -----------------------------------------------------------
    // Who created and who last changed the document (sPosid empty) or one of
    // its positions, and when, in "Dati di gestione". A position without audit
    // data shows the document's. Failures show the English box, no window.
    void ShowDocChange(const QString& sDocType, const QString& sDocID, const QString& sPosid);

    // ---- Document flow and MRP detail ----------------------------------------------
    // One document of the flow.
    struct FlowRow
    {
        qint32 DOCID = 0;
        QChar DOCTYPE; // class letter
        int ORDER = 0; // 0 the starting document, below 0 its sources, above its results
        QString DOCTX; // description
        QString TYPTX; // text of its type
        QString DOCNR; // number
        QString NOTE;  // incoming delivery notes found forward: their number and date
    };
    // The documents a document came from and those made from it, in
    // "Flusso documento"; nothing is shown when there are none. A double click
    // opens a row's document.
    void DocFlow(const QString& DocType, const QString& Docid);
    // The same rows, collected and not shown, in the order found.
    std::vector<FlowRow> CollectFlow(const QString& DocType, const QString& Docid);
    // The documents behind one MRP result line (DMRP3 rows, in the order given)
    // in "Dettaglio MRP". Failures reach the caller.
    void ShowMRPDocument(Recordset& rsMRP);

    // ---- List filters -----------------------------------------------------------
    // Fill def (the prompt only when empty), let the user choose and put the
    // condition into oFilter; a confirmed filter is shown on ctl when given.
    bool FilterDocState(MatchDef& def, cConditions& oFilter, QWidget* ctl, const cConditions* oSource = nullptr);
    bool FilterMovType(MatchDef& def, cConditions& oFilter, QWidget* ctl, const cConditions* oSource = nullptr);
    bool FilterDocType(MatchDef& def, cConditions& oFilter, const QString& sDocClass, QWidget* ctl);

    // ---- Hooks of the higher areas ----------------------------------------------
    // Opens a document of one class: class letter (trimmed), id, edit.
    using Opener = std::function<void(const QString& sClsDoc, const QString& sDocID, bool bEdit)>;
    // Registered by the area owning the class: sales O, E, F, C; purchasing
    // A, B; production P; stock M. Another letter is refused (false).
    bool SetOpener(const QString& sClsDoc, Opener opener);
    // The letters that take an opener, and whether one is registered.
    QStringList OpenableClasses() const;
    bool HasOpener(const QString& sClsDoc) const;
    // The partner's name (MBPS1.NAME1) of a partner id; until the partners
    // area fills it partner texts are empty.
    using PartnerText = std::function<QString(qint32 bpsid)>;
    void SetPartnerText(PartnerText fn) { m_partnerText = std::move(fn); }
    bool HasPartnerText() const { return bool(m_partnerText); }

    // ---- Hooks of the item master and stock areas ---------------------------
    // Filled by the items, bills-of-materials and stock areas when they attach,
    // for the document dialogs below them. Until a hook is filled: the
    // openers and the item search say the function is not available (the
    // search then gives no code), no item code exists and no attribute is found.
    using ShowMaterialFn = std::function<void(const QString& sMatID, bool bEdit)>;
    using ShowDisBasFn = std::function<void(const QString& sMatID, const QString& sDBType, bool bEdit)>;
    using ShowStockItemFn = std::function<void(const QString& sMatID)>;
    using CheckMaterialFn = std::function<bool(const QString& sMatID)>;
    using GetMaterialAttrFn = std::function<QVariant(int attr, const QString& sMatID)>;
    // The code of the item as the item master stores it ("BUL-M8" for "bul-m8").
    using StoredMaterialCodeFn = std::function<QString(const QString& sMatID)>;
    // Search type, caption (empty: the search's own), a number, conditions;
    // the chosen code, empty when cancelled.
    using SearchMaterialFn =
        std::function<QString(int searchType, const QString& caption, int number, const cConditions* cond)>;
    void SetShowMaterial(ShowMaterialFn fn) { m_matHooks.showMaterial = std::move(fn); }
    void SetShowDisBas(ShowDisBasFn fn) { m_matHooks.showDisBas = std::move(fn); }
    void SetShowStockItem(ShowStockItemFn fn) { m_matHooks.showStockItem = std::move(fn); }
    void SetCheckMaterial(CheckMaterialFn fn) { m_matHooks.checkMaterial = std::move(fn); }
    void SetGetMaterialAttr(GetMaterialAttrFn fn) { m_matHooks.getMaterialAttr = std::move(fn); }
    void SetStoredMaterialCode(StoredMaterialCodeFn fn) { m_matHooks.storedMaterialCode = std::move(fn); }
    void SetSearchMaterial(SearchMaterialFn fn) { m_matHooks.searchMaterial = std::move(fn); }
    struct MaterialHooks
    {
        ShowMaterialFn showMaterial;
        ShowDisBasFn showDisBas;
        ShowStockItemFn showStockItem;
        CheckMaterialFn checkMaterial;
        GetMaterialAttrFn getMaterialAttr;
        SearchMaterialFn searchMaterial;
        StoredMaterialCodeFn storedMaterialCode;
    };
    const MaterialHooks& materialHooks() const { return m_matHooks; }
    void ShowMaterial(const QString& sMatID, bool bEdit) const;
    void ShowDisBas(const QString& sMatID, const QString& sDBType, bool bEdit) const;
    void ShowStockItem(const QString& sMatID) const;
    bool CheckMaterial(const QString& sMatID) const;
    // Attribute 0 the description, 6 the base unit, 10 the sales VAT code,
    // 11 the purchase one; Null when the item has no such row.
    QVariant GetMaterialAttr(int attr, const QString& sMatID) const;
    // The code as stored; the code given when no hook says otherwise.
    QString StoredMaterialCode(const QString& sMatID) const;
    QString SearchMaterial(int searchType, const QString& caption, int number, const cConditions* cond) const;
    // ==== Printed document header (bodies in cDocs_Header.cpp) ===========
    // The eight letterhead templates, added to the printer's document; called
    // before SetDocHeaderEx, whose text blocks take their formats.
    void SetDocHeader(zcPrinter& printer);
    // The centred page counter of every page, the logo (when logo is set) and
    // the letterhead's text blocks, from the company record.
    void SetDocHeaderEx(zcPrinter& printer, bool logo);
    // ==== end of printed document header ==================================

private:
    MaterialHooks m_matHooks;

    struct Flow;
    void pDocSearch(QChar target, QChar source, Flow& flow, int order);
    void pRifDocSearch(QChar target, QChar source, Flow& flow, int order);
    void pShowFlowDocument(std::vector<FlowRow>& rows);

    // One class letter of the references.
    struct DocClass
    {
        QString letter;
        QString label;        // the reference box's label
        QString header;       // the table of the single lookups; empty: none
        QString descTable;    // the table GetDocDesc reads
        QString description;  // what GetDocDesc calls such a document
        QString dateField;    // the document's date
        QString partnerTable; // where its partner id is read
        bool numbered = true; // "DOCNR.docye"; false: the id itself
        bool openable = true;
        Opener opener;
    };
    const DocClass* Find(const QString& sClsDoc) const;
    QVariant HeaderValue(const DocClass& c, const QString& field, qint32 id);
    QString PartnerOf(const DocClass& c, qint32 id, bool requirePartner);
    clsDB& DB() const;
    cBase& Base() const;

    cApplication& m_app;
    std::vector<DocClass> m_classes;
    PartnerText m_partnerText;
};
