/*
 * Runs the print dialog and the preview window for a print job and carries their results back into
 * it. Each window is given its settings and captions, then loaded, then shown modally, and its
 * answers are read after it closes. Preview also keeps the window's state and place, in twips, for
 * the next call on the same job.
 */
#include "windows/zcPrinter.h"

#include "layout/zPrinterDevice.h"
#include "model/zcDocument.h"
#include "windows/frmPreview.h"
#include "windows/frmPrint.h"
#include "windows/zTwips.h"
#include "zcUi.h"

#include <QApplication>
#include <QScreen>

using zTwips::FromPx;
using zTwips::Px;

bool zcPrinter::pAskPrintOptions(zPrintDocArgs& args, qint32& first, qint32& last)
{
    frmPrint dialog(QApplication::activeWindow());
    dialog.SetPrintOptions(m_printOptions);
    dialog.SetPageCurrent(0);
    dialog.SetPageMax(m_document->Pages());
    dialog.SetCaptions(m_captionBase, m_rightToLeft, m_captionCharset);
    dialog.Load();
    zcUi::ShowModal(dialog);
    // A cancelled dialog leaves args, first and last as they came in.
    if (!dialog.PrintDoc())
        return false;
    first = dialog.PageStart();
    last = dialog.PageEnd();
    args.Copies = dialog.Copies();
    args.Collate = dialog.Collate();
    args.PrinterNumber = dialog.PrinterNumber();
    return true;
}

void zcPrinter::ChoosePrinter()
{
    frmPrint dialog(QApplication::activeWindow());
    dialog.SetPrintOptions(ChoosePrinterOnly_po);
    dialog.SetCaptions(m_captionBase, m_rightToLeft, m_captionCharset);
    dialog.Load();
    zcUi::ShowModal(dialog);
    const qint16 chosen = dialog.PrinterNumber();
    // Taking the same printer again skips the switch, which would mark the layout for
    // repagination.
    if (!dialog.PrintDoc() || chosen == m_printerIndex)
        return;
    SwitchPrinter(chosen);
}

void zcPrinter::Preview(qint16 StartPage, bool bMaximizePreview)
{
    frmPreview window(QApplication::activeWindow());
    window.SetDocument(this);
    window.SetCurrentPage(StartPage);
    // The state is -1 until a preview has closed without a layout failure; from then on the saved
    // place is used. Before that the window fills the work area or, without one, is centred on the
    // primary screen.
    if (m_previewState != -1) {
        window.setGeometry(Px(m_previewLeft), Px(m_previewTop), Px(m_previewWidth), Px(m_previewHeight));
    } else if (const auto area = zPrinterDevice::WorkArea()) {
        m_previewLeft = static_cast<float>(area->left()) * zPrinterDevice::ScreenTwipsPerPixelX();
        m_previewWidth = static_cast<float>(area->width()) * zPrinterDevice::ScreenTwipsPerPixelX();
        m_previewTop = static_cast<float>(area->top()) * zPrinterDevice::ScreenTwipsPerPixelY();
        m_previewHeight = static_cast<float>(area->height()) * zPrinterDevice::ScreenTwipsPerPixelY();
        window.setGeometry(Px(m_previewLeft), Px(m_previewTop), Px(m_previewWidth), Px(m_previewHeight));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move((screen->geometry().width() - window.width()) / 2,
                    (screen->geometry().height() - window.height()) / 2);
    }
    if (m_previewState == 2 || bMaximizePreview)
        window.setWindowState(Qt::WindowMaximized);
    window.SetCaptions(m_captionBase, m_rightToLeft, m_captionCharset);
    window.Load();
    zcUi::ShowModal(window);
    // Rethrown only once the modal showing has ended, so that the caller of Preview receives the
    // failure; the saved state keeps its earlier value.
    if (window.LayoutFailure())
        std::rethrow_exception(window.LayoutFailure());

    const Qt::WindowStates state = window.windowState();
    // Minimized is tested first and saved as 1. Of the saved states only 2 maximizes the window,
    // so after a minimized one the next preview opens at the saved place.
    m_previewState = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
    if (m_previewState != 0) {
        m_previewWidth = window.WindowWidth();
        m_previewLeft = window.WindowLeft();
        m_previewTop = window.WindowTop();
        m_previewHeight = window.WindowHeight();
    } else {
        const QRect frame = window.geometry();
        m_previewWidth = FromPx(frame.width());
        m_previewLeft = FromPx(frame.left());
        m_previewTop = FromPx(frame.top());
        m_previewHeight = FromPx(frame.height());
    }
}
