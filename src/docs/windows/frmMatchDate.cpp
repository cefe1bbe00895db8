/*
 * Lets the user pick one date or an interval and leaves the answer in public fields. m_singleOnly
 * forbids the interval and m_between tells whether it is on; InitForm sets both, the panel item
 * "SWT" flips the second, and either way pSetCmdBar rebuilds the panel and pRepaintForm the
 * layout. The other panel items reach the calendars through ItemClick. A showing starts by
 * clearing OK and DEL, so both must be read after the window has hidden and before it is shown
 * again.
 */
#include "windows/frmMatchDate.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cImageList.h"
#include "controls/Line3D.h"
#include "controls/cExplorerBar.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"
#include "windows/DocWindows.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>

namespace {

// Places are added up in twips and divided by this only at the end, so rounding losses don't pile
// up.
constexpr int Tw = modServices::TwipsPerPixel;
// The designed client height and the places of the controls, in twips.
constexpr int ClientHeight = 3660;
constexpr int PanelLeft = 0;
constexpr int PanelWidth = 2670;
constexpr int FrameLeft = 2760;
constexpr int FrameWidth = 2745;
// Counted from the frame, the calendar's parent: 120 + 2490 = 2610 leaves 135 of the frame's 2745
// at the right.
constexpr int CalendarLeft = 120;
constexpr int CalendarWidth = 2490;
constexpr int ButtonTop = 3180;
constexpr int OkWidth = 1290;
constexpr int CancelWidth = 1230;
constexpr int ButtonHeight = 390;

// Each of the four values is divided on its own and drops its remainder.
QRect Twips(int left, int top, int width, int height) { return {left / Tw, top / Tw, width / Tw, height / Tw}; }

QCalendarWidget* Calendar(QWidget* parent, const char* name)
{
    auto* c = new QCalendarWidget(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(Twips(CalendarLeft, 420, CalendarWidth, 2370));
    c->setFirstDayOfWeek(QLocale().firstDayOfWeek());
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    return c;
}

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(Twips(left, 120, FrameWidth, 2985));
    return f;
}

} // namespace

frmMatchDate::frmMatchDate(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMatchDate"));
    setWindowTitle(QStringLiteral("Seleziona data"));
    setWindowFlags(modServices::FixedDialogFlags(true));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(Twips(PanelLeft, 0, PanelWidth, 3645));
    ebcShow->SetImageList(&App().imlBar16());
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setGeometry(0, 0, 2, ClientHeight / Tw);

    FreStart = Frame(this, "FreStart", QStringLiteral("Data Singola:"), FrameLeft);
    dtStart = Calendar(FreStart, "dtStart");
    // Starts at 5580, just right of the first frame, which ends at 2760 + 2745 = 5505.
    FreEnd = Frame(this, "FreEnd", QStringLiteral("A data:"), 5580);
    dtEnd = Calendar(FreEnd, "dtEnd");

    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", Twips(0, ButtonTop, OkWidth, ButtonHeight));
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel",
                                   Twips(0, ButtonTop, CancelWidth, ButtonHeight));

    connect(cmdOk, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });

    // InitForm takes references and so needs named variables, which it leaves unchanged. Two false
    // values give the start mode: a single date with the switch to an interval.
    bool single = false;
    bool between = false;
    InitForm(single, between);
}

frmMatchDate::~frmMatchDate() = default;

void frmMatchDate::InitForm(bool& bSingleModeOnly, bool& bShowBetWeenMode)
{
    try {
        m_singleOnly = bSingleModeOnly;
        // The one-date-only mode wins: true for both arguments still gives m_between false.
        m_between = bSingleModeOnly ? false : bShowBetWeenMode;
        pSetCmdBar();
        pRepaintForm();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmMatchDate->InitForm"));
    }
}

void frmMatchDate::showEvent(QShowEvent* event)
{
    // Every showing starts unanswered.
    OK = false;
    // Neither Confirm nor Cancel clears DEL, so without this a deletion would be reported again at
    // the next showing.
    DEL = false;
    QDialog::showEvent(event);
}

// The items depend on the mode, so this has to run after each change of m_between or m_singleOnly.
void frmMatchDate::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->Clear();
        cExplorerBar::Bar* show = ebcShow->AddBar(QStringLiteral("SHOW"), QStringLiteral("Opzioni"));
        show->SetToolTipText(QStringLiteral("Opzioni di Selezione data"));
        auto add = [](cExplorerBar::Bar* bar, const char* key, const QString& text, const QString& tip) {
            bar->AddItem(QLatin1String(key), text)->SetToolTipText(tip);
        };
        // The "SL" items set both calendars and the "SS" items only the first, which is why each
        // mode has its own group.
        if (m_between) {
            add(show, "SWT", QStringLiteral("Singola"), QStringLiteral("Selezione data singola"));
            add(show, "SL1", QStringLiteral("Settimana corrente"), QStringLiteral("Seleziona la settimana attuale"));
            add(show, "SL2", QStringLiteral("Mese corrente"), QStringLiteral("Seleziona il mese attuale"));
            add(show, "SL3", QStringLiteral("Anno corrente"), QStringLiteral("Seleziona l'anno attuale"));
        } else {
            // In one-date-only mode the switch is left out, and the panel offers no way to an
            // interval.
            if (!m_singleOnly)
                add(show, "SWT", QStringLiteral("Intervallo"), QStringLiteral("Seleziona intervallo"));
            add(show, "SS1", QStringLiteral("Primo giorno settimana"),
                QStringLiteral("Selezione il primo giorno della settimana attuale"));
            add(show, "SS2", QStringLiteral("Primo giorno del mese"),
                QStringLiteral("Selezione il primo giorno del mese attuale"));
            add(show, "SS3", QStringLiteral("Primo giorno dell'anno"),
                QStringLiteral("Selezione il primo giorno dell'anno"));
        }
        cExplorerBar::Bar* adv = ebcShow->AddBar(QStringLiteral("ADV"), QStringLiteral("Avanzate"));
        adv->SetToolTipText(QStringLiteral("Opzioni avanzate"));
        add(adv, "DEL", QStringLiteral("Elimina selezione"), QStringLiteral("Elimina selezione dell'intervallo"));
        ebcShow->setUpdatesEnabled(true);
    } catch (...) {
        // Also needed on failure, or the panel would stop repainting.
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmMatchDate"));
    }
}

void frmMatchDate::pRepaintForm()
{
    // A step that fails is skipped.
    int widthTw = 0;
    try {
        const QRect panel = ebcShow->geometry();
        // Moves the line to the panel's right edge and keeps the width given in the constructor.
        vLine->setGeometry(panel.left() + panel.width(), 0, vLine->width(), ClientHeight / Tw);
    } catch (...) {
    }
    try {
        if (m_between) {
            // 2760 + 2745 + 400 + 0 + 2670 = 8575 twips; the second frame ends at 5580 + 2745 =
            // 8325, which leaves 250. The width is set first in the block, so the buttons can
            // still be placed if a later call here throws.
            widthTw = FrameLeft + FrameWidth + 400 + PanelLeft + PanelWidth;
            FreStart->setTitle(QStringLiteral("Da Data:"));
            FreEnd->setVisible(true);
        } else {
            // 120 + 2490 + 400 + 0 + 2670 = 5680 twips, 175 beyond the end of the first frame.
            widthTw = CalendarLeft + CalendarWidth + 400 + PanelLeft + PanelWidth;
            FreStart->setTitle(QStringLiteral("Data Singola:"));
            // Narrowing the window would not be enough: the second frame starts at 5580, 100 twips
            // inside the 5680.
            FreEnd->setVisible(false);
        }
        setFixedSize(widthTw / Tw, ClientHeight / Tw);
    } catch (...) {
    }
    try {
        // The buttons follow the right edge. At 8575 cmdCancel starts at 7145 and cmdOk at 5755;
        // at 5680 they start at 4250 and 2860.
        const int cancelLeft = widthTw - CancelWidth - 200;
        cmdCancel->move(cancelLeft / Tw, ButtonTop / Tw);
        cmdOk->move((cancelLeft - OkWidth - 100) / Tw, ButtonTop / Tw);
    } catch (...) {
    }
}

void frmMatchDate::ItemClick(const QString& key)
{
    // Asked at each click and not kept, since a window that is only hidden may live on into
    // another day.
    const QDateTime today(modEnvironment::Today(), QTime(0, 0));
    if (key == QLatin1String("SWT")) {
        // Both calendars keep their dates through the switch; only the panel and the layout
        // change.
        m_between = !m_between;
        pSetCmdBar();
        pRepaintForm();
    } else if (key == QLatin1String("SS1")) {
        dtStart->setSelectedDate(cCalendar::GetFirstDayofWeek(today).date());
    } else if (key == QLatin1String("SS2")) {
        dtStart->setSelectedDate(cCalendar::GetFirstDayofMonth(today).date());
    } else if (key == QLatin1String("SS3")) {
        dtStart->setSelectedDate(cCalendar::GetFirstDayofYear(today).date());
    } else if (key == QLatin1String("SL1")) {
        dtStart->setSelectedDate(cCalendar::GetFirstDayofWeek(today).date());
        dtEnd->setSelectedDate(cCalendar::GetLastDayofWeek(today).date());
    } else if (key == QLatin1String("SL2")) {
        dtStart->setSelectedDate(cCalendar::GetFirstDayofMonth(today).date());
        dtEnd->setSelectedDate(cCalendar::GetLastDayfMonth(today).date());
    } else if (key == QLatin1String("SL3")) {
        dtStart->setSelectedDate(cCalendar::GetFirstDayofYear(today).date());
        dtEnd->setSelectedDate(cCalendar::GetLastDayofYear(today).date());
    } else if (key == QLatin1String("DEL")) {
        // Cancel() clears OK alone, so the caller finds DEL true with OK false and can tell a
        // deletion from a plain cancel.
        DEL = true;
        Cancel();
    }
}

void frmMatchDate::Confirm()
{
    if (m_between) {
        // Equal dates pass as an interval of one day. A refused interval leaves the window open
        // with both dates as they were.
        if (dtStart->selectedDate() > dtEnd->selectedDate()) {
            modMessage::Warn(QStringLiteral("intervallo date non valido!"));
            return;
        }
    } else if (!m_singleOnly) {
        // Where an interval is possible, a single date is stored as the end too, so a caller
        // reading both calendars gets the same day twice. In one-date-only mode dtEnd is left
        // alone.
        dtEnd->setSelectedDate(dtStart->selectedDate());
    }
    OK = true;
    // Hiding ends an exec() loop but sets no result code, so the caller has to look at OK and not
    // at what exec() returns.
    hide();
}

void frmMatchDate::Cancel()
{
    OK = false;
    hide();
}

void frmMatchDate::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as a cancel; DEL is not touched.
    OK = false;
    QDialog::closeEvent(event);
}
