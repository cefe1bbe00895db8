#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CTexNum;
class cPickCombo;

// Converts a quantity of one item from one unit into another by the item's
// factor, rounding the quantity up to whole target units, and offers to keep
// a changed factor for the next time. The caller puts the unit codes into the
// tags of UMFrom and UMTo (and the target unit's text), calls init and, when
// OK, takes the text of QtyFrom as the position's quantity.
class frmConvUM : public QDialog
{
    Q_OBJECT

public:
    explicit frmConvUM(QWidget* owner = nullptr);
    ~frmConvUM() override;

    bool OK = false;
    QString MatID;

    // Fills the window and shows it modally; returns when it has hidden.
    void init(const QString& sMatID, const QString& qty, const QString& unitText);

    QLabel* Label1 = nullptr;
    QGroupBox* frame = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* QtyFrom = nullptr;
    cPickCombo* UMFrom = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* factory = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* QtyTo = nullptr;
    cPickCombo* UMTo = nullptr;
    QPushButton* cmdConv = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PickUnit(cPickCombo& box);
    void Convert();
    void Confirm();

    CTexNum* m_numFrom = nullptr;
    CTexNum* m_numFactor = nullptr;
    CTexNum* m_numTo = nullptr;
};
