#pragma once

#include "cPartnerData.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class cApplication;

// The evaluation of one delivery: the seven acceptance checks, the score,
// the report number and a note. Left only through its buttons: no close
// box, and Esc does nothing.
class frmValFor : public QDialog
{
    Q_OBJECT
public:
    explicit frmValFor(cApplication& app, QWidget* owner = nullptr);
    ~frmValFor() override;

    bool OK = false;

    // The row's delivery note, note, report, checks and score into the boxes.
    void Fill(const cPartnerData::Evaluation& e);
    // The same back from the boxes; a check on " N.A." is empty.
    void Read(cPartnerData::Evaluation& e) const;
    bool HasScore() const;

    // The three buttons of check i (1..7): positive, negative, not applicable.
    QRadioButton* Option(int check, int which) const;

    void cmdOk_Click();
    void cmdNR_Click();
    void cmdClose_Click();

    QLineEdit* txtVendor = nullptr;
    QLineEdit* txtDDT = nullptr;
    QLineEdit* txtData = nullptr;
    QComboBox* cmbVal = nullptr;
    QLineEdit* txtRCN = nullptr;
    QLineEdit* txtNote = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdNR = nullptr;
    QPushButton* cmdClose = nullptr;

    static inline const QStringList Scores = {QStringLiteral("0 Pessimo"),       QStringLiteral("2 Scadente"),
                                              QStringLiteral("4 Insufficiente"), QStringLiteral("6 Sufficiente"),
                                              QStringLiteral("8 Discreto"),      QStringLiteral("10 Buono!")};

public slots:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool Question();

    QRadioButton* m_options[cPartnerData::CheckCount][3] = {};
};
