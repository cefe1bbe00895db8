#pragma once

#include <QDate>
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Line3D;
class cAnchor;
class cDocMovM;
class cExplorerBar;
class cGrid;
class cPickCombo;

// The window of one movement document: the header on "Generale", the
// positions on "Dettaglio". It keeps no data: the document owns header and
// positions, and the window forwards the position commands to it.
class frmMovDoc : public QDialog
{
    Q_OBJECT

public:
    // The columns of grdDet.
    enum Column : int { colRiga = 1, colMat, colStoreId, colStore, colQty, colUM, colText, colLot, colLotMat, colKind, colBpsid };

    explicit frmMovDoc(cDocMovM* doc, QWidget* owner = nullptr);
    ~frmMovDoc() override;

    cDocMovM* oDocMov = nullptr;
    bool ViewMode = false;
    bool OK = false;

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblMov = nullptr;
    cPickCombo* cmbTMov = nullptr;
    QLabel* lbldtmov = nullptr;
    cPickCombo* cmbDtMov = nullptr;
    QLabel* lblStore = nullptr;
    cPickCombo* cmbStore = nullptr;
    QLabel* lblText = nullptr;
    QLineEdit* txtHtext = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QLabel* lblDocRif = nullptr;
    QLineEdit* txtDocRif = nullptr;
    QGroupBox* Frame2 = nullptr;
    cGrid* grdDet = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;

    // The header as the document reads it.
    QString Reason() const;
    void SetReason(const QString& movId, const QString& text);
    QDate MovDate() const;
    void SetMovDate(const QDate& date);
    qint32 SourceStore() const;
    void SetSourceStore(qint32 store, const QString& text);

    // The explorer bar's commands, by key.
    void ItemClick(const QString& key);
    void Confirm();
    void Cancel();
    void DeleteRow();
    void pShowFrame(QGroupBox* frame);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pSetCmdBar();
    void pSetLayout();
    void ReasonDropDown();
    void DateDropDown();
    void StoreDropDown();

    cAnchor* m_anchor = nullptr;
};
