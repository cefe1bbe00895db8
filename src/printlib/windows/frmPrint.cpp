/*
 * Builds a fixed-size dialog for choosing printer, pages and copies, and keeps the answers in one
 * static State that every frmPrint object refers to. The caller sets the option flags and page
 * numbers, then runs Load, which shows or hides the frames, fills them and stacks them from the
 * top. SetCaptions can relabel and mirror the controls; it keeps vertical positions while Load
 * keeps the buttons' horizontal ones, so neither undoes the other's layout. The click handlers
 * write to the State, and the caller reads it through the getters once the dialog has closed, with
 * printDoc telling a confirmed print from a cancelled one.
 */
#include "windows/frmPrint.h"

#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "windows/zStringTable.h"
#include "windows/zTwips.h"
#include "zcUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <algorithm>

using zTwips::AutoSize;
using zTwips::Make;
using zTwips::Place;
using zTwips::Px;

namespace {

// A number typed in a box: its leading number, rounded; false when it does not fit 16 bits.
bool ReadNumber(const QLineEdit* box, qint16& value)
{
    // Rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range test comes
    // after rounding and before the cast, because converting a double that does not fit to qint16
    // is undefined. On failure value keeps what the caller put there.
    const double d = modDeclare::RoundHalfEven(modDeclare::Val(box->text()));
    if (d < -32768 || d > 32767)
        return false;
    value = static_cast<qint16>(d);
    return true;
}

} // namespace

// The static is created on the first call and lasts until the program ends, so the answers outlive
// the dialog that set them. Two dialogs open together would write to the same values.
frmPrint::State& frmPrint::Remembered()
{
    static State state;
    return state;
}

frmPrint::frmPrint(QWidget* parent) : QDialog(parent), m_state(Remembered())
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Options"));
    // A fixed dialog: the close button only, and the size it is built at.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The program's interface face at the dialog's size.
    QFont face = QApplication::font();
    face.setPointSizeF(8.25);
    setFont(face);

    fraPrinter = Make<QGroupBox>(this, "fraPrinter");
    fraPrinter->setTitle(QStringLiteral("Printer"));
    Place(fraPrinter, 120, 0, 5535, 735);
    lblName = Make<QLabel>(fraPrinter, "lblName");
    lblName->setText(QStringLiteral("Name:"));
    cboPrinter = Make<QComboBox>(fraPrinter, "cboPrinter");
    Place(cboPrinter, 720, 240, 3615, 315);
    cmdProperties = Make<QPushButton>(fraPrinter, "cmdProperties");
    cmdProperties->setText(QStringLiteral("P&roperties"));
    Place(cmdProperties, 4440, 240, 975, 315);
    // Without this the button would become the default on getting focus, and Enter would open the
    // properties instead of pressing cmdPrint.
    cmdProperties->setAutoDefault(false);

    fraOptions = Make<QGroupBox>(this, "fraOptions");
    fraOptions->setTitle(QStringLiteral("Page Selection"));
    Place(fraOptions, 120, 840, 5535, 1455);
    const char* optNames[] = {"optPrint0", "optPrint1", "optPrint2"};
    const char* optCaptions[] = {"Current Page", "All Pages", "Page Range"};
    for (int i = 0; i < 3; ++i) {
        optPrint[i] = Make<QRadioButton>(fraOptions, optNames[i]);
        optPrint[i]->setText(QString::fromLatin1(optCaptions[i]));
        Place(optPrint[i], 105, 225 + 360 * i, 2415, 375);
        // clicked fires for the user's clicks but not for setChecked, so code that checks an
        // option itself must also bring the two page boxes up to date.
        connect(optPrint[i], &QRadioButton::clicked, this, [this, i] { optPrint_Click(i); });
    }
    optPrint[1]->setChecked(true);
    lblStatus = Make<QLabel>(fraOptions, "lblStatus");
    lblStatus->setText(QStringLiteral("Page:"));
    lblPages = Make<QLabel>(fraOptions, "lblPages");
    lblPages->setText(QStringLiteral("0 / 0"));
    lblPages->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(lblPages, 4425, 300, 930, 195);
    lblStart = Make<QLabel>(fraOptions, "lblStart");
    lblStart->setText(QStringLiteral("Start:"));
    txtStart = Make<QLineEdit>(fraOptions, "txtStart");
    Place(txtStart, 4380, 630, 975, 315);
    lblEnd = Make<QLabel>(fraOptions, "lblEnd");
    lblEnd->setText(QStringLiteral("End:"));
    txtEnd = Make<QLineEdit>(fraOptions, "txtEnd");
    Place(txtEnd, 4380, 990, 975, 315);
    // Page numbers and copies fit a 16-bit number.
    for (QLineEdit* box : {txtStart, txtEnd})
        box->setMaxLength(6);
    // The boxes report their focus to eventFilter, which turns a click or tab into one of them
    // into a choice of Page Range.
    txtStart->installEventFilter(this);
    txtEnd->installEventFilter(this);

    fraCopies = Make<QGroupBox>(this, "fraCopies");
    fraCopies->setTitle(QStringLiteral("Copies"));
    Place(fraCopies, 120, 2400, 5535, 1215);
    txtCopies = Make<QLineEdit>(fraCopies, "txtCopies");
    txtCopies->setText(QStringLiteral("1"));
    txtCopies->setMaxLength(6);
    Place(txtCopies, 4365, 225, 975, 315);
    chkCollate = Make<QCheckBox>(fraCopies, "chkCollate");
    chkCollate->setText(QStringLiteral("Collate"));
    chkCollate->setChecked(true);
    Place(chkCollate, 4365, 660, 975, 255);
    picCopies = Make<QLabel>(fraCopies, "picCopies");
    Place(picCopies, 120, 240, 2055, 855);

    cmdPrint = Make<QPushButton>(this, "cmdPrint");
    cmdPrint->setText(QStringLiteral("&Print"));
    cmdPrint->setDefault(true);
    Place(cmdPrint, 3585, 3705, 975, 315);
    cmdCancel = Make<QPushButton>(this, "cmdCancel");
    cmdCancel->setText(QStringLiteral("&Cancel"));
    cmdCancel->setAutoDefault(false);
    Place(cmdCancel, 4680, 3705, 975, 315);

    for (QLabel* l : {lblName, lblStatus, lblStart, lblEnd})
        AutoSize(l);
    zTwips::Move(lblName, 120, 270);
    zTwips::Move(lblStatus, 3120, 300);
    zTwips::Move(lblStart, 3120, 660);
    zTwips::Move(lblEnd, 3120, 1020);
    setFixedSize(Px(5805), Px(4140));

    connect(cboPrinter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cboPrinter_Click(); });
    connect(cmdProperties, &QPushButton::clicked, this, [this] { cmdProperties_Click(); });
    connect(chkCollate, &QCheckBox::clicked, this, [this] { chkCollate_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmPrint::~frmPrint() = default;


// The flags and page numbers must be set before this runs. Bit 1 shows the printer frame, bit 2
// the copies frame, and a value of exactly 4 shows the printer frame alone. The variable y carries
// the top of the next frame: flags 3 give 855 after the printer, 2430 after the pages and 3765
// after the copies, so the dialog is 3765 + 315 + 120 = 4200 twips high.
void frmPrint::Load()
{
    // Clearing and filling the list changes its current index, which would run cboPrinter_Click
    // and overwrite the remembered printer number. The flag holds that handler off until the end
    // of Load.
    m_loading = true;
    float y = 0;
    if ((m_options & 1) || m_options == 4) {
        fraPrinter->show();
        cboPrinter->clear();
        zPrinterDevice& device = zPrinterDevice::Current();
        const QList<zPrinterEntry> printers = device.Printers();
        for (int i = 0; i < printers.size(); ++i) {
            // A trailing colon is dropped for display, so a printer "Laser" on port "LPT1:" is
            // listed as "Laser on LPT1". The comparison with the current device further down uses
            // the full port text.
            QString port = printers[i].Port;
            if (port.endsWith(QLatin1Char(':')))
                port.chop(1);
            const QString entry = port.isEmpty() ? printers[i].DeviceName
                                                 : printers[i].DeviceName + QStringLiteral(" on ") + port;
            // The item carries its index in the device's list, since the sort below changes the
            // row numbers. Whatever reads the selection must take this data and not the row.
            cboPrinter->addItem(entry, i);
        }
        cboPrinter->model()->sort(0);
        for (int k = 0; k < cboPrinter->count(); ++k) {
            const int i = cboPrinter->itemData(k).toInt();
            // Name and port must both match, because one printer name can be listed on more than
            // one port. The number is stored here directly, as the handler is held off during
            // loading.
            if (printers[i].DeviceName == device.DeviceName() && printers[i].Port == device.Port()) {
                cboPrinter->setCurrentIndex(k);
                m_state.printerNumber = static_cast<qint16>(i);
            }
        }
        y = 735 + 120;
    } else {
        fraPrinter->hide();
    }
    if (m_options == 4) {
        fraOptions->hide();
        fraCopies->hide();
    } else {
        fraOptions->show();
        optPrint[1]->setChecked(true);
        // A document of one page or none has no range to choose, so the third option and its boxes
        // are disabled. Otherwise the boxes are read-only, which still lets them take focus and so
        // lets eventFilter switch to the range.
        const bool range = m_pageMax > 1;
        optPrint[2]->setEnabled(range);
        txtStart->setEnabled(range);
        txtEnd->setEnabled(range);
        txtStart->setReadOnly(true);
        txtEnd->setReadOnly(true);
        lblPages->setText(QStringLiteral("%1 / %2").arg(m_pageCurrent).arg(m_pageMax));
        txtStart->setText(QStringLiteral("1"));
        txtEnd->setText(QString::number(m_pageMax));
        zTwips::Move(fraOptions, 120, y);
        y += 1455 + 120;
        if (m_options & 2) {
            fraCopies->show();
            // Must come before DrawCollation, which reads the State and not the check box. When
            // the copies frame is hidden, collate keeps its earlier value.
            m_state.collate = true;
            chkCollate->setChecked(true);
            DrawCollation();
            zTwips::Move(fraCopies, 120, y);
            y += 1215 + 120;
        } else {
            fraCopies->hide();
        }
    }
    cmdPrint->move(cmdPrint->x(), Px(y));
    cmdCancel->move(cmdCancel->x(), Px(y));
    setFixedSize(Px(5805), Px(y + 315 + 120));
    m_loading = false;
}

// Takes captions 8 to 22 of the language, counted from its offset: with 1200, the window title is
// string 1208 and the last page option 1222. Afterwards the controls are resized to the new texts
// and laid out from left to right, or mirrored when blnLanguageRev is set.
void frmPrint::SetCaptions(qint16 intLanguageOffset, bool blnLanguageRev, qint16 intCharset)
{
    // Texts are Unicode here; the character set is kept for the caller.
    m_charset = intCharset;
    m_rightToLeft = blnLanguageRev;
    auto text = [intLanguageOffset](int k) { return zStringTable::Load(intLanguageOffset + k); };
    setWindowTitle(text(8));
    chkCollate->setText(text(9));
    cmdCancel->setText(text(10));
    cmdProperties->setText(text(11));
    cmdPrint->setText(text(12));
    fraCopies->setTitle(text(13));
    fraOptions->setTitle(text(14));
    fraPrinter->setTitle(text(15));
    lblEnd->setText(text(16));
    lblName->setText(text(17));
    lblStart->setText(text(18));
    lblStatus->setText(text(19));
    for (int i = 0; i < 3; ++i)
        optPrint[i]->setText(text(20 + i));
    for (QLabel* l : {lblName, lblStatus, lblStart, lblEnd})
        AutoSize(l);

    // Measured after AutoSize, so it reflects the new caption. The printer row then shares the
    // frame's width with gaps of 120: a label of 480 and a button of 975 leave the list 3600 wide,
    // from 720 to 4320, with the button starting at 4440.
    const float nameWidth = zTwips::FromPx(lblName->width());
    const float wp = std::max(975.0f, 240 + zTwips::TextWidth(this, cmdProperties->text()));
    zTwips::SetWidth(cmdProperties, wp);
    zTwips::SetWidth(cboPrinter, 5295 - (nameWidth + wp) - 240);
    // Both buttons get the width of the longer caption, at least 975, so that the positions below
    // can be worked out from one number. At 975 the left-to-right case gives 4680 and 3585, the
    // places set in the constructor.
    const float wb = std::max({975.0f, 240 + zTwips::TextWidth(this, cmdPrint->text()),
                               240 + zTwips::TextWidth(this, cmdCancel->text())});
    zTwips::SetWidth(cmdPrint, wb);
    zTwips::SetWidth(cmdCancel, wb);
    // Load sets the buttons' height in the dialog according to the visible frames, so only their
    // horizontal position may change here.
    const int buttonsTop = cmdPrint->y();
    if (!blnLanguageRev) {
        lblName->move(Px(120), lblName->y());
        cmdProperties->move(Px(5415 - wp), cmdProperties->y());
        cboPrinter->move(Px(nameWidth + 240), cboPrinter->y());
        cmdCancel->move(Px(5655 - wb), buttonsTop);
        cmdPrint->move(Px(5535 - 2 * wb), buttonsTop);
    } else {
        lblName->move(Px(5415 - nameWidth), lblName->y());
        cmdProperties->move(Px(120), cmdProperties->y());
        cboPrinter->move(Px(wp + 240), cboPrinter->y());
        for (QWidget* w : {static_cast<QWidget*>(lblStatus), static_cast<QWidget*>(lblStart),
                           static_cast<QWidget*>(lblEnd)})
            w->move(Px(4425), w->y());
        for (QWidget* w : {static_cast<QWidget*>(lblPages), static_cast<QWidget*>(txtStart),
                           static_cast<QWidget*>(txtEnd)})
            w->move(Px(3120), w->y());
        cmdCancel->move(Px(120), buttonsTop);
        cmdPrint->move(Px(wb + 240), buttonsTop);
    }
}

void frmPrint::cboPrinter_Click()
{
    if (m_loading || cboPrinter->currentIndex() < 0)
        return;
    m_state.printerNumber = static_cast<qint16>(cboPrinter->currentData().toInt());
}

void frmPrint::cmdProperties_Click()
{
    // Printers here have no driver property sheet: their page set-up stands for it.
    zPrinterDevice& device = zPrinterDevice::Current();
    const QList<zPrinterEntry> printers = device.Printers();
    const int number = m_state.printerNumber;
    // The number is remembered between showings while the printer list is read afresh, so it may
    // no longer point into the list.
    if (number < 0 || number >= printers.size()) {
        zcUi::MsgBox(QStringLiteral("Unable to open selected Printer's properties."), zcUi::OkOnly | zcUi::Exclamation,
                     QStringLiteral("Warning"));
        return;
    }
    const bool current = number == device.CurrentIndex();
    // Declared before the page set-up dialog, which keeps a pointer to the printer, so that the
    // dialog is destroyed first. The current printer is edited in place; another one gets a
    // temporary QPrinter, and the settings made on it end with this call.
    std::unique_ptr<QPrinter> other;
    if (!current) {
        const zPrinterEntry& e = printers[number];
        other = e.PrintsToFile ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                               : std::make_unique<QPrinter>(QPrinterInfo::printerInfo(e.DeviceName));
    }
    QPrinter& printer = current ? device.Printer() : *other;
    QPageSetupDialog sheet(&printer, this);
    if (zcUi::ShowModal(sheet) == QDialog::Accepted && current) {
        // windowsId gives 0 for a page size with no Windows paper number, and the device's paper
        // size is then left as it was.
        const int paper = printer.pageLayout().pageSize().windowsId();
        if (paper > 0)
            device.SetPaperSize(paper);
        device.SetOrientation(printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1);
        modDeclare::Layout().Repaginate = true;
        modDeclare::Layout().PageSizeChanged = true;
    }
}

// Current Page puts the same number in both boxes; the other two options put back the full range,
// 1 to m_pageMax. Only Page Range leaves the boxes open for typing.
void frmPrint::optPrint_Click(int index)
{
    txtStart->setReadOnly(index != 2);
    txtEnd->setReadOnly(index != 2);
    if (index == 0) {
        txtStart->setText(QString::number(m_pageCurrent));
        txtEnd->setText(QString::number(m_pageCurrent));
    } else {
        txtStart->setText(QStringLiteral("1"));
        txtEnd->setText(QString::number(m_pageMax));
    }
}

bool frmPrint::eventFilter(QObject* watched, QEvent* event)
{
    // The test for an unchecked option matters: without it, moving from the start box to the end
    // box would run optPrint_Click again and replace the typed numbers with the full range. The
    // event still goes on to the base class, so the box takes the focus as usual.
    if (event->type() == QEvent::FocusIn && (watched == txtStart || watched == txtEnd) && optPrint[2]->isEnabled() &&
        !optPrint[2]->isChecked()) {
        optPrint[2]->setChecked(true);
        optPrint_Click(2);
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrint::chkCollate_Click()
{
    m_state.collate = chkCollate->isChecked();
    DrawCollation();
}

void frmPrint::DrawCollation()
{
    QPixmap pix(picCopies->size());
    pix.fill(palette().color(QPalette::Window));
    QPainter p(&pix);
    QFont f = font();
    f.setPointSize(8);
    p.setFont(f);
    const QFontMetrics fm(f);
    // Draws one small page with its number at the lower right. drawText takes the baseline, hence
    // the bottom edge less the font height plus the ascent.
    auto sheet = [&](float left, float top, int page) {
        const QRect r(Px(left), Px(top), Px(300), Px(420));
        p.fillRect(r, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(r);
        const QString n = QString::number(page);
        p.drawText(QPoint(r.right() - Px(60) - fm.horizontalAdvance(n), r.bottom() - fm.height() + fm.ascent()), n);
    };
    // Sheets drawn later cover earlier ones, so page 3 is drawn first and page 1 ends up in front.
    // Collated copies appear as two sets of 3, 2, 1, starting at 1400 and 550; uncollated ones as
    // three pairs of the same page.
    if (m_state.collate) {
        for (float set : {0.0f, -850.0f})
            for (int k = 0; k < 3; ++k)
                sheet(1400 + set - 150 * k, 210 * k, 3 - k);
    } else {
        const float lefts[3][2] = {{1400, 1250}, {900, 750}, {400, 250}};
        for (int k = 0; k < 3; ++k) {
            sheet(lefts[k][0], 105, 3 - k);
            sheet(lefts[k][1], 315, 3 - k);
        }
    }
    // Painting has to end before the label takes its copy of the pixmap.
    p.end();
    picCopies->setPixmap(pix);
}

void frmPrint::cmdPrint_Click()
{
    qint16 s = 0;
    qint16 e = 0;
    // Numbers that do not fit make an invalid range.
    const bool fits = ReadNumber(txtStart, s) && ReadNumber(txtEnd, e);
    // Applies to Page Range alone, as the other two options set valid themselves: 3 to 7 passes,
    // while 7 to 3 or a zero at either end does not.
    bool valid = fits && s != 0 && e != 0 && s <= e;
    if (optPrint[0]->isChecked()) {
        m_state.pageStart = m_state.pageEnd = m_pageCurrent;
        valid = true;
    } else if (optPrint[1]->isChecked()) {
        m_state.pageStart = 1;
        m_state.pageEnd = m_pageMax;
        valid = true;
    } else {
        m_state.pageStart = s;
        m_state.pageEnd = e;
    }
    qint16 copies = 0;
    // A count outside 16 bits goes to the nearest limit by its sign, so "99999" becomes 32767 and
    // "-99999" becomes -32768. The box is read even when the copies frame is hidden, and then
    // still holds the constructor's "1" unless code has changed it.
    if (!ReadNumber(txtCopies, copies))
        copies = modDeclare::Val(txtCopies->text()) > 0 ? 32767 : -32768;
    m_state.copies = copies;
    // An invalid range leaves the dialog open after the message, so the user can correct the
    // numbers.
    if (valid) {
        m_state.printDoc = true;
        accept();
    } else {
        zcUi::MsgBox(QStringLiteral("Please enter a valid page range."), zcUi::OkOnly, QStringLiteral("Range Error"));
        m_state.printDoc = false;
    }
}

void frmPrint::cmdCancel_Click()
{
    reject();
}

void frmPrint::reject()
{
    // The flag may still be true from an earlier showing, so it is cleared before the base class
    // ends the dialog. Escape comes this way too.
    m_state.printDoc = false;
    QDialog::reject();
}

void frmPrint::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar counts as a cancel.
    m_state.printDoc = false;
    QDialog::closeEvent(event);
}
