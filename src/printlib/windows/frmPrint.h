#pragma once

#include "PagolyExport.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The library's print dialog: printer, pages and copies in up to three
// frames, chosen by the caller's option flags. Values a showing does not set
// keep those of the previous showing.
class PAGOLY_EXPORT frmPrint : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrint(QWidget* parent = nullptr);
    ~frmPrint() override;

    // Library-internal: the option flags, set before the dialog loads.
    void SetPrintOptions(qint32 flags) { m_options = flags; }
    void SetPageCurrent(qint16 vNewValue) { m_pageCurrent = vNewValue; }
    void SetPageMax(qint16 vNewValue) { m_pageMax = vNewValue; }
    void SetCaptions(qint16 intLanguageOffset, bool blnLanguageRev, qint16 intCharset);
    // Fills the frames and arranges them for the options; done before showing.
    void Load();
    qint16 PageStart() const { return m_state.pageStart; }
    qint16 PageEnd() const { return m_state.pageEnd; }
    qint16 Copies() const { return m_state.copies; }
    qint16 PrinterNumber() const { return m_state.printerNumber; }
    bool Collate() const { return m_state.collate; }
    bool PrintDoc() const { return m_state.printDoc; }
    qint16 Charset() const { return m_charset; }

    QGroupBox* fraPrinter;
    QLabel* lblName;
    QComboBox* cboPrinter;
    QPushButton* cmdProperties;
    QGroupBox* fraOptions;
    std::array<QRadioButton*, 3> optPrint;
    QLabel* lblStatus;
    QLabel* lblPages;
    QLabel* lblStart;
    QLineEdit* txtStart;
    QLabel* lblEnd;
    QLineEdit* txtEnd;
    QGroupBox* fraCopies;
    QLineEdit* txtCopies;
    QCheckBox* chkCollate;
    QLabel* picCopies;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct State {
        qint16 pageStart = 0;
        qint16 pageEnd = 0;
        qint16 copies = 0;
        bool collate = false;
        qint16 printerNumber = 0;
        bool printDoc = false;
    };
    static State& Remembered();

    void cboPrinter_Click();
    void cmdProperties_Click();
    void optPrint_Click(int index);
    void chkCollate_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    void DrawCollation();

    // The dialog's values live with the library, from one showing to the next.
    State& m_state;
    qint32 m_options = 0;
    qint16 m_pageCurrent = 0;
    qint16 m_pageMax = 0;
    qint16 m_charset = 0;
    bool m_loading = false;
    bool m_rightToLeft = false;
};
