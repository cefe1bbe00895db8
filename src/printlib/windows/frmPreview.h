#pragma once

#include "PagolyExport.h"

#include <QDialog>
#include <exception>
#include <QImage>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class zcDocument;
class zcPrinter;

// The library's print preview: one page of the job's document at a time, at
// a chosen zoom, with a progress panel while the document is laid out.
class PAGOLY_EXPORT frmPreview : public QDialog
{
    Q_OBJECT

public:
    explicit frmPreview(QWidget* parent = nullptr);
    ~frmPreview() override;

    // Last placement in the normal state, twips (the window's own area).
    float WindowWidth() const { return m_windowWidth; }
    float WindowHeight() const { return m_windowHeight; }
    float WindowLeft() const { return m_windowLeft; }
    float WindowTop() const { return m_windowTop; }
    qint16 CurrentPage() const { return m_currentPage; }
    void SetCurrentPage(qint16 nNewPage) { m_currentPage = nNewPage; }
    void SetDocument(zcPrinter* vNewValue) { m_job = vNewValue; }
    void Preview_Display(qint16 iPage);
    void Preview_Status();
    void SetCaptions(qint16 intLanguageOffset, bool blnLanguageRev, qint16 intCharset);

    // Library-internal.
    zcPrinter* Document() const { return m_job; }
    void Load();
    float Zoom() const { return m_zoom; }
    qint16 PageCount() const { return m_pageCount; }
    qint16 Charset() const { return m_charset; }
    bool LaidOut() const { return m_activated; }
    // A layout failure met while the window was showing: it cannot leave
    // through the window system's event handler, so the window closes and
    // whoever showed it raises it (empty when the layout went well).
    std::exception_ptr LayoutFailure() const { return m_layoutFailure; }
    // The shown page picture and its factor to the page at full size.
    const QImage& ShownPage() const { return m_shown; }
    float Factor() const { return m_factor; }

    QTimer* tmrProgress;
    QWidget* picControl;
    QLabel* lblView;
    QComboBox* cboZoom;
    QToolButton* cmdStart;
    QToolButton* cmdPrevious;
    QToolButton* cmdNext;
    QToolButton* cmdEnd;
    QLabel* lblStatus;
    QLineEdit* txtPage;
    QLabel* lblTotal;
    QPushButton* cmdGo;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    QWidget* picScroll;
    QFrame* picProgress;
    std::array<QLabel*, 4> imgPage;
    QLabel* lblProgPage;
    QLabel* lblProgTotal;
    QScrollBar* vsPreview;
    QScrollBar* hsPreview;
    QWidget* picShow;
    QWidget* picHold;
    QLabel* picDoc;
    QImage picNormal;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Activate();
    void LayoutView();
    void ArrangeToolbar();
    void PlaceViewArea();
    void KeepPlacement();
    void tmrProgress_Timer();
    void cboZoom_Click();
    void cboZoom_Enter();
    void GoToTypedPage();
    void cmdPrint_Click();
    void Move(qint16 page);

    zcPrinter* m_job = nullptr;
    std::shared_ptr<zcDocument> m_holding;
    qint16 m_currentPage = 0;
    qint16 m_pageCount = 0;
    float m_zoom = 100;
    bool m_layoutLock = false;
    bool m_loaded = false;
    bool m_activated = false;
    std::exception_ptr m_layoutFailure;
    bool m_busy = false;
    bool m_closeRequested = false;
    QString m_captionBase = QStringLiteral("1200");
    bool m_rightToLeft = false;
    qint16 m_charset = 0;
    float m_windowWidth = 0;
    float m_windowHeight = 0;
    float m_windowLeft = 0;
    float m_windowTop = 0;
    float m_pageWidth = 0;
    float m_pageHeight = 0;
    QImage m_shown;
    float m_factor = 0;
    qint16 m_shownPage = 0;
};
