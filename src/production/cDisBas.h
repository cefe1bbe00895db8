#pragma once

#include "Recordset.h"
#include "cBillStore.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QTreeWidgetItem;
class cApplication;
class cBillService;
class cMaterials;
class frmDBas1;
class frmDBasItem;

// The document of one bill of materials: its header, its positions in an
// in-memory working set with row flags, the bill window and the position
// dialog. Nothing is written before the window is confirmed; the save is one
// transaction run while the window is still open, so a failed save leaves the
// user's entries in place.
class cDisBas
{
public:
    cDisBas(cApplication& app, cBillService& service);
    ~cDisBas();
    cDisBas(const cDisBas&) = delete;
    cDisBas& operator=(const cDisBas&) = delete;

    // A new bill: an empty type is "DB", an empty item is picked. The parent's
    // code when saved, "" otherwise (also when the item has a bill of the type).
    QString NewDBas(QString& sDBType, QString& sMatID);
    // The stored bill, for editing or viewing: false, without a window, when it does not exist.
    bool Show(const QString& sMatID, const QString& sDBType, bool bEdit);

    // The header check of the confirm button.
    bool Validate();
    // Validate, then the save; true once committed (the window may close).
    bool Confirm();

    // Positions (the window's buttons and list, the position dialog).
    void AddItem(QString& component);
    void OpenItem(const QTreeWidgetItem& row);
    void DeleteItem(const QTreeWidgetItem& row);
    bool ValidateItem(frmDBasItem& dlg);
    bool pCheckProg(const QString& sMatID, const QString& sProg);

    QString MatID() const { return m_matId; }
    QString DBType() const { return m_type; }
    qint32 Mode() const { return m_mode; }
    cMaterials* Materials() const;
    cBillService& Service() const { return m_service; }

    // The working set (State, TDBID, MATID, MATSE, POSNR, MAQTY, UMQTY, UMTXT, PTEXT, MTEXT, MATES, SEQNR).
    Recordset& Positions() { return *m_pos; }
    cBillStore& Store() { return m_store; }
    frmDBas1* Window() const { return m_frm; }

    static constexpr int ComponentRole = Qt::UserRole;
    // The leading number of a text ("12abc" 12, "" 0), as the sequence is read.
    static qint32 LeadingNumber(const QString& text);
    // The Italian quantity of a box: the whole text, decimal comma; none when it is not one.
    static std::optional<Quantity> TypedQuantity(const QString& text);

private:
    bool pOpenRSet();
    void pInitDBasForm();
    void pFillListItem(QTreeWidgetItem& row);
    void pPrepareItemForm(frmDBasItem& dlg);
    bool Save();
    // The working-set row of the component, among the rows not flagged "D".
    bool FindLive(const QString& component);
    void ReadDialog(frmDBasItem& dlg);
    // The working-set rows as the save takes them.
    std::vector<cBillStore::Line> Lines() const;
    void Report(const char* operation);

    cApplication& m_app;
    cBillService& m_service;
    cBillStore m_store;
    RecordsetPtr m_header;
    RecordsetPtr m_pos;
    // The bill as read (edit and view): the save writes only over it.
    std::optional<cBillStore::Loaded> m_loaded;
    frmDBas1* m_frm = nullptr;
    QString m_matId;
    QString m_type;
    QString m_base;
    qint32 m_mode = 0;
};
