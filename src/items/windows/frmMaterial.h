#pragma once

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CTexNum;
class Line3D;
class cAnchor;
class cApplication;
class cExplorerBar;
class cGrid;
class cMaterial;
class cPickCombo;

// The item card: the panels of one item's master row and its property grid,
// switched from the action bar, with the commands that reach the item's bills
// of materials, batches, stock and commitments. The card keeps no item data:
// picks write into the item record, typed fields reach its row through their
// binding, and property rows carry their state ("I", "U", "D") until the
// record saves them. Every handler reports its own failure at its boundary.
class frmMaterial : public QDialog
{
    Q_OBJECT
public:
    explicit frmMaterial(cApplication& app, QWidget* owner = nullptr);
    ~frmMaterial() override;

    cMaterial* mMat = nullptr;
    bool OK = false;

    // Builds the bar and the grid, shows Frame0 and lays the window out.
    void InitForm(cMaterial* oSource);
    void pShowFrame(const QString& panel);
    QString ShownPanel() const { return m_shown; }
    void ItemClick(const QString& key);
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdCheck_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    // The pick list of a pick box, as its drop-down opens it.
    void Pick(cPickCombo* box);

    // Grid columns.
    enum PropColumns : int { colState = 1, colProp = 2, colName = 3, colValue = 4 };
    // A property row: its state, code, name and value; recId 0 for a new one.
    void AddPropRow(const QString& state, const QString& propId, const QString& name, const QString& value,
                    qint64 recId);
    qint64 PropRecId(int row) const;

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox *Frame0 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr,
              *Frame6 = nullptr, *Frame7 = nullptr, *Frame9 = nullptr;
    // Frame0
    QLineEdit *txtMatID = nullptr, *txtSText = nullptr, *txtMText = nullptr;
    QPushButton* cmdCheck = nullptr;
    cPickCombo *cmbMatType = nullptr, *cmbCateg = nullptr, *cmbState = nullptr, *Combo2 = nullptr, *Combo3 = nullptr,
               *cmbMasos = nullptr;
    // Frame2
    QLineEdit *Text3 = nullptr, *Text2 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text16 = nullptr,
              *Text6 = nullptr, *Text7 = nullptr;
    cPickCombo *Combo4 = nullptr, *Combo5 = nullptr, *Combo17 = nullptr, *Combo6 = nullptr, *Combo7 = nullptr;
    // Frame3
    cPickCombo *Combo14 = nullptr, *Combo15 = nullptr, *Combo16 = nullptr, *Combo8 = nullptr, *Combo9 = nullptr,
               *Combo10 = nullptr;
    QLineEdit *Text14 = nullptr, *Text15 = nullptr, *Text8 = nullptr, *Text9 = nullptr;
    // Frame4
    cPickCombo *Combo11 = nullptr, *Combo12 = nullptr, *Combo13 = nullptr;
    QLineEdit *Text11 = nullptr, *Text12 = nullptr;
    // Frame5
    cPickCombo *cmbGestWM = nullptr, *cmbDefStore = nullptr;
    QLineEdit *Text17 = nullptr, *Text18 = nullptr;
    // Frame9
    QLineEdit *Text21 = nullptr, *Text20 = nullptr, *Text19 = nullptr, *Text1 = nullptr;
    // Frame6, Frame7
    cGrid* grdProp = nullptr;
    QLineEdit* txtEdit = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdDel = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;

    static inline const QString Place = QStringLiteral("Form frmMaterial->");

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pSetCmdBar();
    void pInitLayout();
    void BeginPropEdit(int row, int col);
    void EndPropEdit();
    void PartnerCleared(cPickCombo* box, const char* column);
    void Guard(const char* handler, const std::function<void()>& step);

    cApplication& m_app;
    QString m_shown;
    QPointer<cAnchor> m_anchor;
    int m_editRow = 0;
    QString m_editStart;
    QList<CTexNum*> m_numbers;
};
