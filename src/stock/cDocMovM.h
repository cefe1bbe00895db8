#pragma once

#include "Fixed.h"
#include "Recordset.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class cApplication;
class clsDB;
class frmMovDoc;

// A warehouse movement document entered by hand: an inventory (kind 0), a
// stock movement (1) or a transfer between stores (2), or a saved document
// shown read only. The document holds its header and positions as typed
// values; its window shows them and reports the user's commands. Saving
// writes the headers, the positions and every stock change in one
// transaction, or nothing.
class cDocMovM
{
public:
    enum Kind : qint32 { Inventory = 0, Movement = 1, Transfer = 2 };

    struct Header
    {
        QString movId;        // the reason (BMOVM)
        QDate date;           // invalid: no date
        qint32 sourceStore = 0; // a transfer's store of origin
        QString htext;
        QString etext;
    };
    struct Position
    {
        qint32 posId = 0;
        QString matId;
        qint32 store = 0;
        QString storeText;
        Quantity qty; // signed: below 0 an issue
        QString um;
        QString text;
        QString lot;  // "" none
        QString kind = QStringLiteral("Stock");
        qint32 bpsid = 0; // 0 none
    };

    explicit cDocMovM(cApplication& app);
    ~cDocMovM();
    cDocMovM(const cDocMovM&) = delete;
    cDocMovM& operator=(const cDocMovM&) = delete;

    qint32 Docid = 0;
    // The list of positions without enough stock, in "Visualizzazione lista".
    void pShowDispoError(Recordset& rsCheck);
    // A new, empty set: POSID, MATID, MATXT, QTY, UMQTY, ETEXT.
    RecordsetPtr pInitRsCheck();
    qint32 MovType() const { return mMovType; }
    // The saved document, read only, in its window (modal).
    void OpenDoc(qint32 lDocID);

    // A new document of the kind in its window (modal), shown again after a
    // save that did not complete; false in every case.
    bool NewDoc(qint32 kind);
    // The header and the positions may be saved; the first failing check is shown.
    bool Validate();
    // The position dialog for a new position.
    void AddPos();
    // The position of the grid row (from 1) in the dialog; read only for a saved document.
    void OpenItem(int row);
    // The window's "Elmina riga": the row goes, the other numbers stay.
    void RemovePos(int row);

    const std::vector<Position>& Positions() const { return m_positions; }
    frmMovDoc* Form() const { return mDocForm.get(); }
    // "INV", "MVM", "TRM"; "" for another kind.
    static QString DocType(qint32 kind);

    // The write of a new document on db: the header (and, for a transfer, the
    // issue-side header "TRUM"), the positions and the stock changes, in one
    // transaction run again on a transient refusal. The document ids, in the
    // order written. Throws; then nothing is written.
    static std::vector<qint32> Write(clsDB& db, qint32 kind, const Header& header,
                                     const std::vector<Position>& positions);
    // Refuses the first position whose quantity the kind does not take: a
    // counted quantity below 0, a movement of 0, a transfer not above 0.
    static void CheckQuantities(qint32 kind, const std::vector<Position>& positions);
    // Called inside the write after each position row, with its count (tests).
    static std::function<void(int)>& AfterPosition();

private:
    bool pSaveNew();
    bool pShowAction();
    QString pGetDocType() const { return DocType(mMovType); }
    Header pHeader() const;
    void pShowRow(int row);

    cApplication& m_app;
    std::unique_ptr<frmMovDoc> mDocForm;
    qint32 mPosCount = 0;
    qint32 mMovType = 0;
    std::vector<Position> m_positions;
};
