#pragma once

#include "PagolyExport.h"
#include "model/zEnums.h"

#include <QImage>
#include <QString>
#include <memory>

class QWidget;
class zcDocument;
class zIForm;
class zIFormControl;
class zIListView;

// The arguments of PrintDoc, passed by reference: Collate and PrinterNumber
// come back with the dialog's choices, Copies as 1 when it was 0 or less.
struct PAGOLY_EXPORT zPrintDocArgs {
    qint16 StartPage = 0;
    qint16 EndPage = 0;
    qint16 Copies = 1;
    bool Collate = true;
    qint16 PrinterNumber = 0;
    bool ShowPrintOptions = false;
};

// The print job: the one class a client creates to print. It owns one
// document, prints it on the current printer, previews it, offers the print
// dialog and keeps the chosen printer, orientation, language and the place of
// the preview window for the life of the job.
class PAGOLY_EXPORT zcPrinter
{
public:
    zcPrinter();
    ~zcPrinter();
    zcPrinter(const zcPrinter&) = delete;
    zcPrinter& operator=(const zcPrinter&) = delete;

    // Public members in slot order.
    std::shared_ptr<zcDocument> Document() const { return m_document; }          // 1
    qint32 PrintOptions() const { return m_printOptions; }                      // 2
    void SetPrintOptions(qint32 value) { m_printOptions = value; }              // 3
    void SetLanguage(qint32 value);                                              // 4
    qint32 Language() const { return m_language; }                              // 5
    void ChoosePrinter();                                                        // 6
    void PrintDoc(zPrintDocArgs& args);                                          // 7
    void Preview(qint16 StartPage = 1, bool bMaximizePreview = false);           // 8
    void ResetItems();                                                           // 9
    qint32 Orientation() const { return m_orientation; }                        // 10
    void SetOrientation(qint32 value);                                           // 11
    bool OrientOkay() const { return m_orientation != 0; }                      // 12
    void FormPrint(QWidget* frmPrint, QWidget* ParentContain = nullptr, zePrinterAlign FormAlign = eLeft,
                   bool InputBorder = false, float TopOffset = 0, bool AutoHeight = true,
                   const QString& ExcludeList = QString());                      // 13
    void FormPrint_Update(QWidget* frmPrint);                                    // 14
    void ListView_Document(QWidget* lvList, bool bReportStyle = true, float sColumnGap = 0, float sRowGap = 0,
                           float BorderMargin = 0);                              // 15
    void HTMExport(const QString& sPath, const QString& sName);                  // 16
    qint16 Table_BestFit(qint32 lItem, float sColumnGap = 0);                    // 17

    // PrintDoc with every argument at its default.
    void PrintDoc();
    // The same members over any form or list view read through the library's adapters.
    void FormPrint(zIForm& frmPrint, zIFormControl* ParentContain, zePrinterAlign FormAlign, bool InputBorder,
                   float TopOffset, bool AutoHeight, const QString& ExcludeList);
    void FormPrint_Update(zIForm& frmPrint);
    void ListView_Document(const zIListView& lvList, bool bReportStyle, float sColumnGap, float sRowGap,
                           float BorderMargin);

    // Library-internal.
    qint16 PrinterIndex() const { return m_printerIndex; }
    bool CanSwitchOrientation() const { return m_canSwitchOrientation; }
    QString LanguageName() const { return m_languageName; }
    qint16 CaptionBase() const { return m_captionBase; }
    bool RightToLeft() const { return m_rightToLeft; }
    qint16 CaptionCharset() const { return m_captionCharset; }
    qint16 PreviewState() const { return m_previewState; }
    float PreviewLeft() const { return m_previewLeft; }
    float PreviewTop() const { return m_previewTop; }
    float PreviewWidth() const { return m_previewWidth; }
    float PreviewHeight() const { return m_previewHeight; }
    // Draws one page into a picture of the page's size (the screen's twips per
    // pixel unless another resolution is given).
    void RenderPreviewPage(QImage& picture, qint16 page, float twipsPerPixel = 0);

    static qint32 pSystemLanguage();
    void pSetLanguage(qint32 number);
    bool pCanSwitchOrientation();

private:
    void SwitchPrinter(qint16 number);
    void pFormAutoHeight();
    // Shows the print dialog for PrintDoc; false when the user cancelled.
    bool pAskPrintOptions(zPrintDocArgs& args, qint32& first, qint32& last);

    std::shared_ptr<zcDocument> m_document;
    qint32 m_orientation = zPortrait;
    qint32 m_printOptions = ShowPrinter_po + ShowCopies_po;
    qint16 m_printerIndex = 0;
    bool m_canSwitchOrientation = false;
    qint32 m_language = llDefault;
    QString m_languageName;
    qint16 m_captionBase = 1200;
    bool m_rightToLeft = false;
    qint16 m_captionCharset = 0;
    qint16 m_previewState = -1;
    float m_previewTop = 0;
    float m_previewLeft = 0;
    float m_previewWidth = 0;
    float m_previewHeight = 0;
    QString m_formName;
    QString m_formExcludeList;
    bool m_formAutoHeight = false;
};
