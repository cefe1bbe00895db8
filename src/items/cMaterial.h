#pragma once

#include "Recordset.h"
#include "cItemStore.h"

#include <QPointer>
#include <QString>
#include <QVariant>

class cApplication;
class cMaterials;
class frmMaterial;

// The editor of one item on its card: reads the item's row of MMAT1 and its
// property rows, shows the card bound to the row and, when the user
// confirms, checks the card and writes the item row and its property rows in
// one transaction while the card is still open; a failure leaves the card
// open with the user's edits. No row lock is held while the card is open:
// the write sends only the columns the user changed, each only while it
// still holds what the card read, so two workstations changing different
// columns of one item both keep their change, and the second of two changing
// the same column is refused.
class cMaterial
{
public:
    explicit cMaterial(cApplication& app);
    ~cMaterial();
    cMaterial(const cMaterial&) = delete;
    cMaterial& operator=(const cMaterial&) = delete;

    void SetMaterials(cMaterials* materials) { m_materials = materials; }
    void SetMatID(const QString& sMatID) { m_matId = sMatID; }

    // Opens the item for editing or viewing; false (no card) when its rows
    // cannot be read or the code has no row.
    bool Show(bool bEdit);
    // A new item, a copy of sSourceID when given: the code written, "" when
    // the card was cancelled or the creation failed.
    QString NewMat(const QString& sMatID, const QString& sSourceID);

    enum Modes : qint32 { NewMode = 0, EditMode = 1, ViewMode = 2 };
    qint32 Mode() const { return m_mode; }
    bool HasBOM() const { return m_hasBOM; }
    bool HasExtBOM() const { return m_hasExtBOM; }

    // The item row's column, in memory only; failures are reported.
    void SetFieldVal(const QString& sField, const QVariant& vValue);
    // Empty (the invalid QVariant) when the column is Null; throws for an unknown column.
    QVariant GetFieldVal(const QString& sField) const;
    // The card's checks before it is accepted (messages of their own).
    bool Validate();
    // The card's confirmation: Validate, then the item row and its property
    // rows in one transaction. False leaves the card open.
    bool Confirm();

    // The card while it is shown.
    frmMaterial* Card() const;

    static inline const QString PlacePrefix = QStringLiteral("Modulo di classe cMaterial->");

private:
    bool pOpenRSset();
    bool pNewRecord();
    void pCopyRecord(const QString& sSourceID);
    void pSetTextField();
    void Defaults();
    void Save();
    bool RunCard();

    cApplication& m_app;
    cMaterials* m_materials = nullptr;
    QString m_matId;
    qint32 m_mode = NewMode;
    bool m_hasBOM = false;
    bool m_hasExtBOM = false;
    RecordsetPtr rsMat;
    RecordsetPtr rsProp;
    QList<ItemPropRow> m_loadedProps;
    QPointer<frmMaterial> m_card;
};
