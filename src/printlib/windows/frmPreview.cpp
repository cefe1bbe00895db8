/*
 * Shows a document one page at a time in a dialog, with zoom, page buttons and printing. Load
 * draws the start page at once when the layout is current; the first show event runs Activate,
 * which gets the page count behind a progress panel and draws the page if still needed. Page
 * changes go through Move to Preview_Display, which renders the page and calls LayoutView for
 * scaling, scroll bars and placement; zoom changes go to LayoutView directly. m_busy holds back
 * closing and printing during the layout, and m_layoutLock mutes handlers while controls are being
 * set.
 */
#include "windows/frmPreview.h"

#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "windows/frmPrint.h"
#include "windows/zStringTable.h"
#include "windows/zTwips.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using zTwips::FromPx;
using zTwips::AutoSize;
using zTwips::Make;
using zTwips::Place;
using zTwips::Px;

namespace {

// Also measured by ArrangeToolbar, so that the page count label is wide enough to show it.
const QString PrintingText = QStringLiteral("Printing...");

// Which of the four progress pictures comes to the front next, for the life of the library.
int& ProgressFrame()
{
    static int frame = 0;
    return frame;
}

// Kinds 0 to 3 are first, previous, next and last. Kinds 0 and 1 point left; 0 and 3 get a bar at
// the tip.
QIcon NavigationIcon(int kind)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    const bool back = kind < 2;
    const QPolygonF arrow = back ? QPolygonF({QPointF(11, 3), QPointF(4, 8), QPointF(11, 13)})
                                 : QPolygonF({QPointF(5, 3), QPointF(12, 8), QPointF(5, 13)});
    p.drawPolygon(arrow);
    if (kind == 0)
        p.drawRect(QRectF(2, 3, 2, 10));
    if (kind == 3)
        p.drawRect(QRectF(12, 3, 2, 10));
    return QIcon(pix);
}

// A page with its corner folded, the text lines drawn up to a point: four of them animate the layout.
QPixmap ProgressPage(int step, QSize size)
{
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    const int w = size.width() - 2;
    const int h = size.height() - 2;
    const int fold = w / 4;
    const QPolygon page({QPoint(1, 1), QPoint(w - fold, 1), QPoint(w, fold + 1), QPoint(w, h), QPoint(1, h)});
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    p.drawPolygon(page);
    p.drawPolyline(QPolygon({QPoint(w - fold, 1), QPoint(w - fold, fold + 1), QPoint(w, fold + 1)}));
    // Steps 0 to 3 give 3, 5, 7 and 9 lines. The spacing is a tenth of the free height, so even
    // the ninth stays on the page.
    const int lines = 3 + step * 2;
    for (int i = 0; i < lines; ++i) {
        const int y = fold + 6 + i * (h - fold - 10) / 10;
        p.drawLine(5, y, w - 5 - (i % 3) * 4, y);
    }
    return pix;
}

} // namespace

// Builds the controls at fixed starting places given in twips; SetCaptions and PlaceViewArea then
// set the final toolbar and view sizes. These two come last because they use controls made above
// them.
frmPreview::frmPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The program's interface face at the window's size; the pages keep their own faces.
    QFont face = QApplication::font();
    face.setPointSizeF(8.25);
    setFont(face);
    setSizeGripEnabled(true);
    resize(Px(9300), Px(6570));

    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName(QStringLiteral("tmrProgress"));
    tmrProgress->setInterval(100);
    connect(tmrProgress, &QTimer::timeout, this, [this] { tmrProgress_Timer(); });

    picControl = Make<QWidget>(this, "picControl");
    Place(picControl, 0, 0, 8625, 375);
    lblView = Make<QLabel>(picControl, "lblView");
    lblView->setText(QStringLiteral("View:"));
    // Spelled with its namespace because the dialog has a Move of its own, which name lookup would
    // find first.
    zTwips::Move(lblView, 60, 90);
    cboZoom = Make<QComboBox>(picControl, "cboZoom");
    cboZoom->setEditable(true);
    cboZoom->setInsertPolicy(QComboBox::NoInsert);
    Place(cboZoom, 600, 60, 1455, 315);
    cboZoom->lineEdit()->installEventFilter(this);
    const char* nav[] = {"cmdStart", "cmdPrevious", "cmdNext", "cmdEnd"};
    // Same order as the names above and the kinds of NavigationIcon, as one index serves all
    // three.
    QToolButton** navButtons[] = {&cmdStart, &cmdPrevious, &cmdNext, &cmdEnd};
    for (int k = 0; k < 4; ++k) {
        *navButtons[k] = Make<QToolButton>(picControl, nav[k]);
        (*navButtons[k])->setIcon(NavigationIcon(k));
        Place(*navButtons[k], 2520 + 360 * k, 60, 315, 315);
        (*navButtons[k])->setEnabled(false);
    }
    lblStatus = Make<QLabel>(picControl, "lblStatus");
    lblStatus->setText(QStringLiteral("Page:"));
    lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zTwips::Move(lblStatus, 3960, 90);
    txtPage = Make<QLineEdit>(picControl, "txtPage");
    txtPage->setMaxLength(5);
    txtPage->setAlignment(Qt::AlignRight);
    Place(txtPage, 4455, 60, 735, 315);
    txtPage->installEventFilter(this);
    lblTotal = Make<QLabel>(picControl, "lblTotal");
    lblTotal->setText(QStringLiteral("/ 0"));
    Place(lblTotal, 5280, 90, 645, 195);
    cmdGo = Make<QPushButton>(picControl, "cmdGo");
    cmdGo->setText(QStringLiteral("Go"));
    Place(cmdGo, 5640, 60, 315, 315);
    cmdPrint = Make<QPushButton>(picControl, "cmdPrint");
    cmdPrint->setText(QStringLiteral("&Print ..."));
    Place(cmdPrint, 6000, 60, 975, 315);
    cmdClose = Make<QPushButton>(picControl, "cmdClose");
    cmdClose->setText(QStringLiteral("&Close"));
    Place(cmdClose, 7080, 60, 855, 315);
    for (QPushButton* b : {cmdGo, cmdPrint, cmdClose}) {
        // Push buttons in a dialog are auto-default otherwise, and Enter in a field would press
        // one.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    picScroll = Make<QWidget>(this, "picScroll");
    Place(picScroll, 0, 465, 8490, 5655);
    picScroll->installEventFilter(this);
    // picShow is the visible window onto the page, picHold the sheet that the scroll bars move
    // about behind it, and picDoc the page picture inside, with a margin of 240 twips.
    picShow = Make<QWidget>(picScroll, "picShow");
    picHold = Make<QWidget>(picShow, "picHold");
    picDoc = Make<QLabel>(picHold, "picDoc");
    picDoc->setAutoFillBackground(true);
    picDoc->setEnabled(false);
    picDoc->hide();
    picDoc->installEventFilter(this);
    vsPreview = Make<QScrollBar>(picScroll, "vsPreview");
    vsPreview->setOrientation(Qt::Vertical);
    hsPreview = Make<QScrollBar>(picScroll, "hsPreview");
    hsPreview->setOrientation(Qt::Horizontal);
    vsPreview->hide();
    hsPreview->hide();
    // One bar step is 14.4 twips, so value 100 moves the page up by 1440. The minus sign is there
    // because scrolling down moves the content up.
    connect(vsPreview, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_layoutLock)
            picHold->move(picHold->x(), -Px(static_cast<float>(v) * 14.4f));
    });
    connect(hsPreview, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_layoutLock)
            picHold->move(-Px(static_cast<float>(v) * 14.4f), picHold->y());
    });

    picProgress = Make<QFrame>(picScroll, "picProgress");
    Place(picProgress, 3360, 360, 3375, 1095);
    picProgress->setFrameStyle(QFrame::Panel | QFrame::Raised);
    picProgress->setLineWidth(2);
    picProgress->setAutoFillBackground(true);
    picProgress->hide();
    for (int k = 0; k < 4; ++k) {
        imgPage[k] = Make<QLabel>(picProgress, QStringLiteral("imgPage%1").arg(k).toLatin1().constData());
        Place(imgPage[k], 120, 30, 720, 990);
        imgPage[k]->setPixmap(ProgressPage(k, imgPage[k]->size()));
    }
    QFont big = face;
    big.setPointSizeF(14.25);
    lblProgPage = Make<QLabel>(picProgress, "lblProgPage");
    lblProgPage->setFont(big);
    lblProgPage->setText(QStringLiteral("Page:"));
    zTwips::Move(lblProgPage, 960, 360);
    lblProgTotal = Make<QLabel>(picProgress, "lblProgTotal");
    lblProgTotal->setFont(big);
    lblProgTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblProgTotal->setText(QStringLiteral("0"));
    Place(lblProgTotal, 2400, 375, 765, 315);

    connect(cboZoom, qOverload<int>(&QComboBox::activated), this, [this] { cboZoom_Click(); });
    connect(cmdStart, &QToolButton::clicked, this, [this] { Move(1); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { Move(static_cast<qint16>(m_currentPage - 1)); });
    connect(cmdNext, &QToolButton::clicked, this, [this] { Move(static_cast<qint16>(m_currentPage + 1)); });
    connect(cmdEnd, &QToolButton::clicked, this, [this] { Move(m_pageCount); });
    connect(cmdGo, &QPushButton::clicked, this, [this] { GoToTypedPage(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });

    SetCaptions(1200, false, 0);
    PlaceViewArea();
}

frmPreview::~frmPreview() = default;


void frmPreview::Load()
{
    m_loaded = true;
    if (m_currentPage == 0)
        m_currentPage = 1;
    m_zoom = 100;
    // The start page is drawn now when the document is laid out, else after the layout.
    if (m_job && !modDeclare::Layout().Repaginate && !modDeclare::Layout().PageSizeChanged) {
        m_pageCount = m_job->Document()->PageCount();
        Preview_Display(m_currentPage);
    }
}

void frmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    try {
        Activate();
    } catch (...) {
        // Qt does not support exceptions leaving an event handler, so the failure is kept and the
        // dialog closes once control is back in the event loop.
        m_layoutFailure = std::current_exception();
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void frmPreview::Activate()
{
    if (!m_job)
        return;
    // Set before the layout, as events handled during it could show the window again.
    m_activated = true;
    m_loaded = true;
    if (m_currentPage == 0)
        m_currentPage = 1;
    zcUi::Hourglass hourglass;
    // Closing and printing wait while the layout runs; the document stays alive meanwhile.
    m_holding = m_job->Document();
    m_busy = true;
    cmdPrint->setEnabled(false);
    picProgress->raise();
    picProgress->show();
    // Lets the panel appear before the layout starts; clicks and keys stay queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    tmrProgress->start();
    try {
        m_pageCount = m_holding->Pages();
    } catch (...) {
        // Undone before rethrowing, since reject would otherwise wait for a layout that never
        // ends.
        tmrProgress->stop();
        picProgress->hide();
        m_busy = false;
        cmdPrint->setEnabled(true);
        throw;
    }
    picProgress->hide();
    tmrProgress->stop();
    m_busy = false;
    cmdPrint->setEnabled(true);
    if (m_shownPage != m_currentPage || m_shown.isNull())
        Preview_Display(m_currentPage);
    Preview_Status();
    m_holding.reset();
    if (m_closeRequested)
        QMetaObject::invokeMethod(this, &frmPreview::reject, Qt::QueuedConnection);
}

void frmPreview::tmrProgress_Timer()
{
    const qint16 count = m_holding ? m_holding->PageCount() : 0;
    lblTotal->setText(QStringLiteral("/ %1").arg(count));
    lblProgTotal->setText(QString::number(count));
    // Brings the four stacked pictures to the front in the order 0, 1, 2, 3, 0; the counter is
    // shared by all preview windows.
    imgPage[ProgressFrame()]->raise();
    ProgressFrame() = (ProgressFrame() + 1) % 4;
}

void frmPreview::Preview_Display(qint16 iPage)
{
    if (!m_job)
        return;
    zcUi::Hourglass hourglass;
    picDoc->hide();
    m_job->RenderPreviewPage(picNormal, iPage);
    // LayoutView scales from this copy of the page size, so it is taken together with the page
    // just rendered.
    m_pageWidth = modDeclare::Layout().PageWidth;
    m_pageHeight = modDeclare::Layout().PageHeight;
    m_shownPage = iPage;
    // No drawn page has factor 0, so LayoutView is forced to render m_shown anew even at an
    // unchanged zoom.
    m_factor = 0;
    Preview_Status();
    LayoutView();
}

void frmPreview::Preview_Status()
{
    cmdStart->setEnabled(m_currentPage > 1);
    cmdPrevious->setEnabled(m_currentPage > 1);
    cmdNext->setEnabled(m_currentPage < m_pageCount);
    cmdEnd->setEnabled(m_currentPage < m_pageCount);
    lblTotal->setText(QStringLiteral(" / %1").arg(m_pageCount));
    lblTotal->show();
    txtPage->setText(QString::number(m_currentPage));
    // Selects the whole number, since the field takes at most 5 characters.
    txtPage->setSelection(0, 5);
    txtPage->setEnabled(m_pageCount > 1);
    cmdGo->setEnabled(m_pageCount > 1);
}

// Works out scale, scroll bars and picture for the current zoom, then puts the page back to its
// top left corner. Does nothing until a page has been rendered.
void frmPreview::LayoutView()
{
    if (picNormal.isNull() || m_pageWidth <= 0 || m_pageHeight <= 0)
        return;
    zcUi::Hourglass hourglass;
    float aw = FromPx(picScroll->width());
    float ah = FromPx(picScroll->height());
    bool hbar = false;
    bool vbar = false;
    float f = 1;
    float sw = 0;
    float sh = 0;
    // Each bar narrows the room for the other, so the loop repeats until no bar is added. Each can
    // be added once, hence at most three passes. A page 11906 by 16838 at 50 percent in a view of
    // 8490 by 5655 becomes 5953 by 8419: the vertical bar comes in, the width falls to 8235, and
    // 5953 still fits.
    for (bool added = true; added;) {
        added = false;
        // Zoom 0 fits the height and -1 the width, both leaving 240 twips at either side; other
        // values are percentages.
        f = m_zoom == 0 ? (ah - 480) / m_pageHeight : m_zoom == -1 ? (aw - 480) / m_pageWidth : m_zoom / 100;
        sw = m_pageWidth * f;
        sh = m_pageHeight * f;
        if (!hbar && sw > aw) {
            hbar = true;
            ah -= 255;
            added = true;
        }
        if (!vbar && sh > ah) {
            vbar = true;
            aw -= 255;
            added = true;
        }
    }
    Place(vsPreview, aw, 0, 255, ah);
    Place(hsPreview, 0, ah, aw, 255);
    Place(picShow, 0, 0, aw, ah);
    // A view smaller than the margins makes a fitted scale zero or negative; nothing is drawn
    // then.
    if (f > 0) {
        // The page drawn at the zoom's own resolution, so text stays sharp at every size.
        if (f != m_factor || m_shown.isNull()) {
            // With 15 twips to a screen pixel, 50 percent means 30 page twips to each pixel drawn.
            m_job->RenderPreviewPage(m_shown, m_shownPage, zPrinterDevice::ScreenTwipsPerPixelX() / f);
            m_factor = f;
        }
        Place(picDoc, 240, 240, sw, sh);
        picDoc->setPixmap(QPixmap::fromImage(m_shown));
    }
    // Changing the range or value of a bar can emit valueChanged, whose handlers would move
    // picHold while it is being placed.
    m_layoutLock = true;
    Place(picHold, 0, 0, sw + 480, sh + 480);
    auto setBar = [](QScrollBar* bar, bool needed, float hold, float show) {
        if (!needed) {
            bar->hide();
            return;
        }
        bar->setMinimum(0);
        // For 8899 held and 5655 shown this is 3244 / 14.4 + 1, about 226. The extra step makes up
        // for rounding, so the bottom edge can be reached.
        bar->setMaximum(modDeclare::RoundToLong((hold - show) / 14.4 + 1));
        bar->setPageStep(modDeclare::RoundToLong(show / 14.4));
        bar->setSingleStep(14);
        bar->setValue(0);
        bar->show();
    };
    setBar(vsPreview, vbar, sh + 480, ah);
    setBar(hsPreview, hbar, sw + 480, aw);
    m_layoutLock = false;
    if (m_loaded)
        picDoc->show();
}

void frmPreview::cboZoom_Click()
{
    if (m_layoutLock || cboZoom->currentIndex() < 0)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const float value = cboZoom->currentData().toFloat();
    if (value != m_zoom) {
        m_zoom = value;
        LayoutView();
    }
}

void frmPreview::cboZoom_Enter()
{
    const double z = modDeclare::Val(cboZoom->currentText());
    // Accepts percentages above 0 up to 200, so typing cannot select the fitted sizes 0 and -1.
    // 150 becomes "150 %" and a scale of 1.5. Other input leaves the zoom alone and restores a
    // text: that of the selected entry, or else the current zoom.
    if (z > 0 && z <= 200) {
        cboZoom->setEditText(QString::number(z) + QStringLiteral(" %"));
        if (static_cast<float>(z) != m_zoom) {
            m_zoom = static_cast<float>(z);
            LayoutView();
        }
    } else if (cboZoom->currentIndex() >= 0) {
        cboZoom->setEditText(cboZoom->itemText(cboZoom->currentIndex()));
    } else {
        cboZoom->setEditText(QString::number(m_zoom) + QStringLiteral(" %"));
    }
}

// Takes the page as given: the buttons are disabled at the ends of the document and GoToTypedPage
// checks the range.
void frmPreview::Move(qint16 page)
{
    m_currentPage = page;
    Preview_Display(m_currentPage);
}

void frmPreview::GoToTypedPage()
{
    const QString text = txtPage->text();
    if (!modDeclare::IsNumeric(text))
        return;
    const double page = modDeclare::RoundHalfEven(modDeclare::ToNumber(text));
    // Tested as a double before the cast: five digits allow 99999, which a qint16 cannot hold.
    if (page < 1 || page > m_pageCount)
        return;
    Move(static_cast<qint16>(page));
}

void frmPreview::cmdPrint_Click()
{
    if (!m_job || m_busy)
        return;
    frmPrint dialog(this);
    dialog.SetPrintOptions(m_job->PrintOptions());
    dialog.SetPageCurrent(m_currentPage);
    dialog.SetPageMax(m_pageCount);
    dialog.SetCaptions(static_cast<qint16>(m_captionBase.toInt()), m_rightToLeft, m_charset);
    dialog.Load();
    zcUi::ShowModal(dialog);
    if (dialog.PrintDoc()) {
        lblTotal->setText(PrintingText);
        // repaint() draws at once, as the label would otherwise wait for the event loop while
        // PrintDoc runs.
        lblTotal->repaint();
        zPrintDocArgs args;
        args.StartPage = dialog.PageStart();
        args.EndPage = dialog.PageEnd();
        args.Copies = dialog.Copies();
        args.Collate = dialog.Collate();
        args.PrinterNumber = dialog.PrinterNumber();
        args.ShowPrintOptions = false;
        m_job->PrintDoc(args);
        lblTotal->setText(QStringLiteral(" / %1").arg(m_pageCount));
    }
}

void frmPreview::reject()
{
    // A close asked for while the document is laid out waits until the layout ends.
    if (m_busy) {
        // Activate looks at this after the layout and calls reject again.
        m_closeRequested = true;
        return;
    }
    // With no job the display, activation and print handlers return at once.
    m_job = nullptr;
    QDialog::reject();
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtPage) {
                GoToTypedPage();
                // Used up here, so Enter does not go on to the dialog.
                return true;
            }
            if (watched == cboZoom->lineEdit()) {
                cboZoom_Enter();
                return true;
            }
        }
    }
    if (watched == picDoc && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn))
        picScroll->setFocus();
    if (watched == picScroll && event->type() == QEvent::Resize) {
        // LayoutView returns early while there is no page, so the bars are first put at the edges
        // here.
        vsPreview->setGeometry(picScroll->width() - Px(255), 0, Px(255), picScroll->height());
        hsPreview->setGeometry(0, picScroll->height() - Px(255), picScroll->width(), Px(255));
        LayoutView();
        picProgress->move((picDoc->width() - picProgress->width()) / 2, Px(240));
    }
    return QDialog::eventFilter(watched, event);
}

void frmPreview::PlaceViewArea()
{
    const float innerHeight = FromPx(height());
    // With 600 twips or less the view area keeps its last size, so it does not shrink to nothing.
    // A height of 6570 gives 6135 below the toolbar.
    if (innerHeight > 600)
        Place(picScroll, 0, 435, FromPx(width()), innerHeight - 435);
    picControl->resize(width(), picControl->height());
}

void frmPreview::KeepPlacement()
{
    // Only the normal size and place are kept, so the stored values outlast minimizing, maximizing
    // and hiding.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (!isVisible())
        return;
    const QRect frame = geometry();
    m_windowWidth = FromPx(frame.width());
    m_windowHeight = FromPx(frame.height());
    m_windowTop = FromPx(frame.top());
    m_windowLeft = FromPx(frame.left());
}

void frmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized)
        return;
    PlaceViewArea();
    KeepPlacement();
}

void frmPreview::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    KeepPlacement();
}

void frmPreview::SetCaptions(qint16 intLanguageOffset, bool blnLanguageRev, qint16 intCharset)
{
    m_captionBase = QString::number(intLanguageOffset);
    m_rightToLeft = blnLanguageRev;
    m_charset = intCharset;
    // Captions lie in sequence from the offset: with 1200 the title is 1200 and Close is 1201.
    auto text = [intLanguageOffset](int k) { return zStringTable::Load(intLanguageOffset + k); };
    setWindowTitle(text(0));
    cmdClose->setText(text(1));
    cmdPrint->setText(text(2));
    cmdGo->setText(text(3));
    lblStatus->setText(text(4));
    lblProgPage->setText(text(4));
    lblView->setText(text(5));
    AutoSize(lblView);
    AutoSize(lblStatus);
    lblProgPage->adjustSize();

    // Matches entry 0 of the list rebuilt below; the zoom chosen earlier is dropped.
    m_zoom = 100;
    m_layoutLock = true;
    cboZoom->clear();
    cboZoom->addItem(QStringLiteral("100 %"), 100.0f);
    cboZoom->addItem(QStringLiteral("75 %"), 75.0f);
    cboZoom->addItem(QStringLiteral("50 %"), 50.0f);
    cboZoom->addItem(text(6), 0.0f);
    cboZoom->addItem(text(7), -1.0f);
    cboZoom->setCurrentIndex(0);
    m_layoutLock = false;
    const float widest = std::max(zTwips::TextWidth(picControl, text(6)), zTwips::TextWidth(picControl, text(7)));
    zTwips::SetWidth(cboZoom, std::max(1455.0f, 360 + widest));
    m_zoom = 100;
    ArrangeToolbar();
}

void frmPreview::ArrangeToolbar()
{
    // A minimum above 0 marks a push button whose width follows its caption; 0 leaves the width
    // alone. Another kind of control with a minimum would make the cast below null.
    struct Step {
        QWidget* control;
        float minimum;
        float gap;
    };
    const QList<Step> ltr = {{cboZoom, 0, 120},   {cmdStart, 0, 60},  {cmdPrevious, 0, 60}, {cmdNext, 0, 60},
                             {cmdEnd, 0, 120},    {lblStatus, 0, 60}, {txtPage, 0, 60},     {lblTotal, 0, 60},
                             {cmdGo, 315, 240},   {cmdPrint, 855, 120}, {cmdClose, 855, 0}};
    // Right to left starts at 120: with Close at its minimum of 855 and a gap of 120, Print lands
    // at about 1095.
    const QList<Step> rtl = {{cmdClose, 855, 120}, {cmdPrint, 855, 240}, {cmdGo, 315, 60},   {lblTotal, 0, 60},
                             {txtPage, 0, 60},     {lblStatus, 0, 120},  {cmdStart, 0, 60},  {cmdPrevious, 0, 60},
                             {cmdNext, 0, 60},     {cmdEnd, 0, 120},     {cboZoom, 0, 120},  {lblView, 0, 0}};
    // The page count's place also shows the printing status, whole.
    zTwips::SetWidth(lblTotal, std::max({645.0f, zTwips::TextWidth(picControl, PrintingText),
                                         zTwips::TextWidth(picControl, QStringLiteral(" / %1").arg(m_pageCount))}));
    float x = m_rightToLeft ? 120 : FromPx(lblView->x() + lblView->width()) + 120;
    if (!m_rightToLeft)
        zTwips::Move(lblView, 60, 90);
    for (const Step& s : m_rightToLeft ? rtl : ltr) {
        if (s.minimum > 0) {
            const QString caption = qobject_cast<QPushButton*>(s.control)->text();
            zTwips::SetWidth(s.control, std::max(s.minimum, 240 + zTwips::TextWidth(picControl, caption)));
        }
        s.control->move(Px(x), s.control->y());
        x = x + FromPx(s.control->width()) + s.gap;
    }
    lblTotal->setAlignment((m_rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}
