/*
 * Runs the update wizard from reading the local settings to removing the work folder, with a
 * window or silently. ucDL downloads one item at a time, and its identifier tells
 * ucDL_DownloadComplete what arrived: "0" the script, "9998" its signature, "9999" the notice
 * icon, other numbers a file of the script. Each file's Status carries it through download, test
 * and installation, while Step decides what the Next button does and SetPage shows the matching
 * page. Load has to come first; closing goes through QueryUnload, which may refuse, and then
 * DoUnload.
 */
#include "windows/frmMain.h"

#include "modGlobal.h"
#include "modScript.h"
#include "modUpdate.h"
#include "windows/frmDialogs.h"
#include "windows/frmNotify.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QWindow>

#include <cmath>

using namespace modGlobal;
using modFrame::Px;

namespace modFrame {
// Defined in frmDialogs.cpp; whichever window is created first, wizard or dialog, registers the
// substitutes.
void InstallFontSubstitutes();
}

namespace {
// Points to the living wizard without owning it: the constructor sets it and the destructor clears
// it, so users of Current must expect null.
Caskel::frmMain* g_current = nullptr;

const QColor kRed(Qt::red);
const QString kListCaption = QStringLiteral("I seguenti componenti sono stati controllati per l'aggiornamento. ");

// "#,##0" with the Italian grouping, rounded half away from zero.
QString Grouped(double v) { return QLocale().toString(static_cast<qint64>(std::llround(v))); }

void DefaultPointer()
{
    // Qt keeps override cursors on a stack, and several steps may each have added one, so a single
    // restore could leave a wait cursor behind.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

QLabel* Label(QWidget* parent, const QString& name, int l, int t, int w, int h, const QString& text = {})
{
    auto* lbl = new QLabel(text, parent);
    lbl->setObjectName(name);
    lbl->setGeometry(Px(l), Px(t), Px(w), Px(h));
    lbl->setWordWrap(true);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return lbl;
}

QGroupBox* MakePage(QWidget* parent, const QString& name, const QString& caption, int width)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    // All pages lie on the same spot, so SetPage must keep just one of them visible.
    g->setGeometry(Px(1800), Px(510), Px(width), Px(3765));
    return g;
}
} // namespace

namespace Caskel {

frmMain* frmMain::Current() { return g_current; }

frmMain::frmMain()
{
    g_current = this;
    modFrame::InstallFontSubstitutes();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Novalink"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(237, 237, 235));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(247, 247, 244));
    setPalette(pal);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(Px(7605), Px(5010));

    auto button = [this](const QString& name, const QString& caption, int left) {
        auto* b = new ccXPButton(this, name, caption);
        b->setGeometry(Px(left), Px(4440), Px(1185), Px(375));
        return b;
    };
    cmdReport = button(QStringLiteral("cmdReport"), QStringLiteral("&Dettagli"), 3600);
    cmdReport->hide();
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&Annulla"), 4890);
    cmdNext = button(QStringLiteral("cmdNext"), QStringLiteral("&Successivo"), 6180);

    frm = MakePage(this, QStringLiteral("frm"), QStringLiteral("Benvenuto su Novalink"), 5565);
    lblOpening = Label(frm, QStringLiteral("lblOpening"), 330, 450, 4890, 2805);
    lblLastUpdated = Label(frm, QStringLiteral("lblLastUpdated"), 2940, 3390, 2355, 195);
    lblLastUpdated->setAlignment(Qt::AlignRight | Qt::AlignTop);

    frmError = MakePage(this, QStringLiteral("frmError"), QString(), 5565);
    frmError->hide();
    imgWarnIcon = Label(frmError, QStringLiteral("imgWarnIcon"), 330, 390, 480, 480);
    lblErrTitle = Label(frmError, QStringLiteral("lblErrTitle"), 960, 510, 4500, 255);
    lblErrTitle->setWordWrap(false);
    lblErrExplain = Label(frmError, QStringLiteral("lblErrExplain"), 360, 1080, 4815, 2115);
    lblExit = Label(frmError, QStringLiteral("lblExit"), 330, 3390, 4815, 195,
                    QStringLiteral("Premi E&sci pr chiudere Novalink."));
    lblExit->setWordWrap(false);

    frmList = MakePage(this, QStringLiteral("frmList"), kListCaption, 5580);
    frmList->hide();
    // The border shape around the list, in its own colour.
    auto* shpList = new QFrame(frmList);
    shpList->setObjectName(QStringLiteral("shpList"));
    // One pixel further out than the list on each side, hence 1 less for the position and 2 more
    // for the size.
    shpList->setGeometry(Px(270) - 1, Px(390) - 1, Px(5030) + 2, Px(2805) + 2);
    shpList->setStyleSheet(QStringLiteral("QFrame#shpList { border: 1px solid rgb(122, 131, 143); }"));
    lvFiles = new QTreeWidget(frmList);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setGeometry(Px(270), Px(390), Px(5030), Px(2805));
    lvFiles->setFrameShape(QFrame::NoFrame);
    lvFiles->setPalette(pal);
    lvFiles->setColumnCount(2);
    lvFiles->setHeaderLabels({QStringLiteral("File Description"), QStringLiteral("Status")});
    lvFiles->setRootIsDecorated(false);
    lvFiles->setAlternatingRowColors(true);
    lvFiles->setIconSize(QSize(16, 16));
    lvFiles->setColumnWidth(0, Px(3300));
    pbDownload = new QProgressBar(frmList);
    pbDownload->setObjectName(QStringLiteral("pbDownload"));
    pbDownload->setGeometry(Px(230), Px(3390), Px(5110), Px(225));
    pbDownload->setRange(0, 100);
    pbDownload->setTextVisible(false);
    pbDownload->hide();
    // Right-aligned, and wider to the left than designed: the fonts here are wider.
    lblTotal = Label(frmList, QStringLiteral("lblTotal"), 2900, 3390, 2420, 225);
    lblTotal->setWordWrap(false);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Shares its row with the progress bar, so SetPage hides it during the downloads.
    lblContinue = Label(frmList, QStringLiteral("lblContinue"), 230, 3390, 5110, 225);
    lblContinue->setWordWrap(false);

    // A QLabel treats "&" as an access key only when it has a buddy; the key then moves the focus
    // to the Next button.
    lblExit->setBuddy(cmdNext);
    connect(cmdNext, &ccXPButton::Click, this, &frmMain::cmdNext_Click);
    connect(cmdCancel, &ccXPButton::Click, this, &frmMain::cmdCancel_Click);
    connect(cmdReport, &ccXPButton::Click, this, [] { WriteUpdateReport(); });
    // The Next button filters its window's events, so it serves as the reporter of activation for
    // the title bar, even while it is disabled.
    connect(cmdNext, &ccXPButton::FormActivate, this, [this](int state) {
        if (!isMinimized() && isVisible())
            DrawCaption(state);
    });
    connect(&ucDL, &ccDownload::DownloadProgress, this, &frmMain::ucDL_DownloadProgress);
    connect(&ucDL, &ccDownload::DownloadComplete, this, &frmMain::ucDL_DownloadComplete);
}

frmMain::~frmMain()
{
    // The window hides while it is destroyed: its buttons report that to nobody.
    for (ccXPButton* b : findChildren<ccXPButton*>())
        b->disconnect(this);
    // A wizard created later may have taken the pointer over, and it must keep it.
    if (g_current == this)
        g_current = nullptr;
}

// RunMode 0 is the interactive run. In ShowUpdateList mode 1 shows a notice when updates are
// found, and mode 2 starts the downloads by itself.
bool frmMain::Silent() const { return Run().ScriptSetup.RunMode != 0; }

void frmMain::DrawCaption(int state)
{
    modFrame::DrawTitleBar(this, state, Run().ScriptSetup.AppShortName + QStringLiteral(" Novalink"),
                           !Run().RebootPending);
}

// --- window load ----------------------------------------------------------------
bool frmMain::Load()
{
    tRunState& r = Run();
    tScriptSetup& s = r.ScriptSetup;
    modScript::ReadLocalScript(s.ScriptPath);
    if (!s.LastChecked.isEmpty())
        lblLastUpdated->setText(QStringLiteral("Ultimo Controllo: ") + s.LastChecked);
    // Without both names and the primary address there is nothing to check. m_unloaded is then
    // set, so a later Unload or download completion does nothing.
    if (s.AppShortName.isEmpty() || s.AppLongName.isEmpty() || s.ScriptURLPrim.isEmpty()) {
        CleanWorkFolder();
        if (!Silent())
            MsgBox(QStringLiteral("Errore Novalink "),
                   QStringLiteral("Novalink non è in grado di rilevare le impostazione  per l'aggiornamento "
                                  "dell'applicazione e verrà terminato.  "),
                   vbOKOnly, vbCritical);
        m_unloaded = true;
        return false;
    }
    {
        QPainter p(&Image());
        p.drawPixmap(0, 0, modFrame::ResPicture(300));
        modFrame::DrawGradient(p, 108, 285, 504, 331, QColor(237, 237, 235), QColor(174, 174, 174), false);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::white);
        const QString version = QCoreApplication::applicationVersion();
        // Only the first two parts are shown: "3.7.2" gives "3.7", "4" gives "4.0" and an empty
        // version gives "1.0".
        const QStringList v = version.isEmpty() ? QStringList{QStringLiteral("1"), QStringLiteral("0")}
                                                : version.split(QLatin1Char('.'));
        p.drawText(QRect(QPoint(2, 313), QPoint(107, 324)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("Versione ") + v.value(0, QStringLiteral("1")) + QLatin1Char('.')
                       + v.value(1, QStringLiteral("0")));
    }
    modFrame::SetFormFrame(this);
    // A silent run presses Next itself at Step 0, which starts the script download while the
    // window stays hidden.
    if (Silent()) {
        cmdNext_Click();
        return true;
    }
    lblOpening->setText(QStringLiteral("Novalink contolla gli aggiornamenti disponibili per l'installazione di ")
                        + s.AppLongName + QStringLiteral(".\r\n\r\nAssicurati cortesemente che l'applicazione ")
                        + s.AppShortName + QStringLiteral(" sia chiusa e che la connessione ")
                        + QStringLiteral(" ad internet sia attiva prima di continuare.\r\rPremi 'Successivo' quando "
                                         "sei pronto per continuare o 'Annulla' per uscire."));
    show();
    DrawCaption(1);
    return true;
}

void frmMain::ShowFromNotice()
{
    // A silent Load leaves the window hidden. When ShowUpdateList has already set page L1 and Step
    // 1, Next starts the downloads from here.
    show();
    raise();
    activateWindow();
    DrawCaption(1);
    if (cmdNext->isEnabled())
        cmdNext->setFocus();
}

// --- buttons -----------------------------------------------------------------------
void frmMain::cmdNext_Click()
{
    // Step 0 fetches the script and Step 1 downloads the files; the closing pages set Step 2,
    // which ends the program. On the restart page this same path restarts Windows, because
    // QueryUnload finds RebootPending still set.
    switch (Step) {
    case 0:
        cmdNext->setEnabled(false);
        m_scriptUrl = Run().ScriptSetup.ScriptURLPrim;
        ucDL.Download(m_scriptUrl, QStringLiteral("0"));
        break;
    case 1: {
        cmdNext->setEnabled(false);
        cmdReport->hide();
        frmList->setTitle(QStringLiteral("Downloading and installing available updates... "));
        SetPage(QStringLiteral("D"));
        for (int i = 1; i <= FileCount(); ++i) {
            const tScriptFile* f = File(i);
            // Status 1 marks a file that waits for its download. Sizes above 1000 are shown in
            // rounded thousands, so 25300 becomes "25K Queued".
            if (f->Status == 1)
                SetRow(i, f->FileSize > 1000 ? Grouped(f->FileSize / 1000.0) + QStringLiteral("K Queued")
                                             : QString::number(f->FileSize) + QStringLiteral("Byes Queued"));
        }
        DownloadNextFile();
        break;
    }
    default: Unload(); break;
    }
}

void frmMain::cmdCancel_Click()
{
    // The caption decides the action, so these texts must stay equal to the ones SetPage gives the
    // button; with another caption a click does nothing.
    const QString c = cmdCancel->Caption();
    if (c == QLatin1String("&Annulla")) {
        Unload();
    } else if (c == QLatin1String("Restart &Later")) {
        // Cleared before Unload, since QueryUnload would restart Windows. Finished keeps it from
        // asking the exit question.
        Run().RebootPending = false;
        Finished = true;
        Unload();
    }
}

// --- checking -------------------------------------------------------------------
void frmMain::ucDL_DownloadComplete(const QString& Identifier, int Result)
{
    // A completion can still come in after the wizard was unloaded, when its work folder is gone.
    if (m_unloaded)
        return;
    tScriptSetup& s = Run().ScriptSetup;
    if (Identifier == QLatin1String("0")) {
        if (Result != ccDownload::Complete) {
            // The alternative address is tried once; AltURLTried stops a second failure from
            // starting the download over again.
            if (!s.ScriptURLAlt.isEmpty() && !AltURLTried) {
                AltURLTried = true;
                // Kept because the signature's address is derived from the address that delivered
                // the script.
                m_scriptUrl = s.ScriptURLAlt;
                ucDL.Download(m_scriptUrl, QStringLiteral("0"));
            } else if (Silent()) {
                CloseQuietly();
            } else {
                ShowErrorPage(0);
            }
            return;
        }
        // The signature, from the same address: a missing one is refused as unsigned.
        ucDL.Download(modScript::SignatureUrl(m_scriptUrl), QStringLiteral("9998"));
        return;
    }
    // Result is not looked at here: ReadScript runs in either case and its return value decides
    // how to go on.
    if (Identifier == QLatin1String("9998")) {
        ReadDownloadedScript();
        return;
    }
    // The list follows whether or not the icon arrived, so a missing icon does not hold up the
    // update.
    if (Identifier == QLatin1String("9999")) {
        ShowUpdateList();
        return;
    }

    // The completion of file i
    bool ok = false;
    // An identifier that is not a number, or has no file in the script, is ignored.
    const int i = Identifier.toInt(&ok);
    tScriptFile* f = ok ? File(i) : nullptr;
    if (!f)
        return;
    // Some installed file had no usable icon when the list was built, so the icon is now read from
    // the downloaded file.
    if (IconFallback)
        SetFileIcon(i);
    if (Result == ccDownload::Complete) {
        // Status 3 means downloaded and waiting for installation. DownloadNextFile then starts the
        // next file or, when none is left, the installation.
        f->Status = 3;
        SetRow(i, QStringLiteral("Update Queued"));
        DownloadNextFile();
        return;
    }
    const bool connection = Result == ccDownload::ConnectionError;
    // Status 4 is a failed connection and 5 a failed transfer; both leave the file out of the
    // installation and of the progress total.
    const int failed = connection ? 4 : 5;
    SetRow(i, connection ? QStringLiteral("Connection Error") : QStringLiteral("Transfer Error"));
    if (Silent()) {
        // With nobody to ask, a required file ends the run, while an optional one is marked as
        // failed and passed over.
        if (f->MustUpdate) {
            CloseQuietly();
            return;
        }
        f->Status = failed;
        RecalcProgress();
        DownloadNextFile();
        return;
    }
    switch (frmDLError::RequestAction(Identifier, connection ? 1 : 2)) {
    case 1:
        f->Status = failed;
        // Writes the row's present text again, only to turn the row red.
        SetRow(i, RowStatus(i), true);
        lvFiles->viewport()->update();
        RecalcProgress();
        DownloadNextFile();
        break;
    case 2:
        f->Status = failed;
        ShowErrorPage(3);
        break;
    default:
        // Back to waiting. DownloadNextFile searches from file 1 and the earlier files are already
        // dealt with, so this same file is tried again at once.
        f->Status = 1;
        RecalcProgress();
        DownloadNextFile();
        break;
    }
}

void frmMain::ReadDownloadedScript()
{
    const int r = modScript::ReadScript(Run().WorkFolder + QStringLiteral("/version.csu"));
    if (r != modScript::ReadOK) {
        if (Silent()) {
            CloseQuietly();
            return;
        }
        switch (r) {
        case modScript::ReadAdmin: ShowErrorPage(2); break;
        case modScript::ReadNoFiles: ShowErrorPage(5); break;
        case modScript::ReadNotAuthentic: ShowErrorPage(6); break;
        default: ShowErrorPage(1); break;
        }
        return;
    }
    // Set only after a script was accepted. DoUnload writes the local settings under this
    // condition, so a refused script leaves them as they were.
    ScriptLoaded = true;
    const QString icon = Run().ScriptSetup.NotifyIcon;
    // Only a silent run fetches the icon; its completion, "9999", then carries on to
    // ShowUpdateList.
    if (Silent() && !icon.isEmpty())
        ucDL.Download(icon, QStringLiteral("9999"));
    else
        ShowUpdateList();
}

void frmMain::CloseQuietly()
{
    // Finished comes before Unload, so that QueryUnload lets the window go without the exit
    // question.
    Finished = true;
    DefaultPointer();
    Unload();
}

// --- the list ---------------------------------------------------------------------
QIcon frmMain::GetFileIcon(const QString& path)
{
    static QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(path));
    // An icon object can exist without a picture at the list's size, so both are tested. One
    // fallback is enough to make the completed downloads look for their icons again.
    if (icon.isNull() || icon.pixmap(16, 16).isNull()) {
        IconFallback = true;
        return QIcon(modFrame::ResPicture(205));
    }
    return icon;
}

void frmMain::SetFileIcon(int i)
{
    if (IconCount == 0)
        IconCount = FileCount();
    ++IconCount;
    if (QTreeWidgetItem* row = lvFiles->topLevelItem(i - 1); row && File(i))
        row->setIcon(0, GetFileIcon(File(i)->DownloadPath));
}

void frmMain::SetRow(int i, const QString& status, bool red)
{
    // Files count from 1 and rows from 0, so file 3 is row 2. A missing row is passed over.
    QTreeWidgetItem* row = lvFiles->topLevelItem(i - 1);
    if (!row)
        return;
    row->setText(1, status);
    // Without the flag the colour is left alone, so a red row stays red when its text changes
    // later.
    if (red) {
        row->setForeground(0, kRed);
        row->setForeground(1, kRed);
    }
}

QString frmMain::RowStatus(int i) const
{
    const QTreeWidgetItem* row = lvFiles->topLevelItem(i - 1);
    return row ? row->text(1) : QString();
}

bool frmMain::RowRed(int i) const
{
    const QTreeWidgetItem* row = lvFiles->topLevelItem(i - 1);
    return row && row->foreground(1).color() == kRed;
}

void frmMain::ShowUpdateList()
{
    tRunState& r = Run();
    try {
        lvFiles->clear();
        TotalBytes = 0;
        // missing is set only by a required file that is not installed, allCurrent falls with any
        // such file, and available needs one file with Status 1.
        bool available = false, missing = false, allCurrent = true;
        QSet<QString> keys;
        for (int i = 1; i <= FileCount(); ++i) {
            const tScriptFile& f = *File(i);
            // Descriptions must be unique in the list. A repeated one is thrown to the handler
            // below, which shows error page 4 or, in a silent run, closes.
            if (keys.contains(f.Description))
                throw cUpdError(35602, QStringLiteral("frmMain"), QStringLiteral("Key is not unique in collection"));
            keys.insert(f.Description);
            auto* row = new QTreeWidgetItem(lvFiles, {f.Description, QString()});
            row->setToolTip(0, f.Description);
            if (r.ScriptSetup.ShowFileIcons)
                row->setIcon(0, GetFileIcon(f.InstallPath));
            if (f.Status == 1) {
                TotalBytes += static_cast<qint32>(f.FileSize);
                row->setText(1, QStringLiteral("Aggior. disponibile"));
                available = true;
            } else if (f.Status == 11) {
                row->setText(1, QStringLiteral("Installazione non trovata"));
                row->setForeground(0, kRed);
                row->setForeground(1, kRed);
                if (f.MustUpdate)
                    missing = true;
                allCurrent = false;
            } else {
                row->setText(1, QStringLiteral("Versione Corrente"));
            }
        }
        if (r.ListOverflow)
            lvFiles->setColumnWidth(0, Px(3000));
        // Set before the outcome is chosen, so a check that finds nothing counts as well.
        r.ScriptSetup.LastChecked = Now().date().toString(Qt::ISODate);

        const QString nothingCaption = QStringLiteral("Novalink non è riuscito a scaricare gli aggiornamenti disponibili. ");
        // A missing required file outweighs available updates: nothing is downloaded even if other
        // files have Status 1. An optional missing file does not block them.
        if (missing) {
            if (Silent())
                return CloseQuietly();
            // Set here because page L2 keeps whatever title it finds, while L1 brings its own.
            frmList->setTitle(nothingCaption);
            lblContinue->setText(QStringLiteral("Premi Report per il dettaglio o Esci per chiudere Novalink"));
            SetPage(QStringLiteral("L2"));
        } else if (available) {
            lblTotal->setText(QStringLiteral("Totale Download: ")
                              + (TotalBytes > 1000 ? Grouped(TotalBytes / 1000.0) + QStringLiteral("K")
                                                   : QString::number(TotalBytes) + QStringLiteral(" Bytes")));
            SetPage(QStringLiteral("L1"));
            // Must precede the calls below: in mode 2 cmdNext_Click would otherwise fetch the
            // script again and not the files.
            Step = 1;
            if (r.ScriptSetup.RunMode == 1)
                frmNotify::Notify(false);
            else if (r.ScriptSetup.RunMode == 2)
                cmdNext_Click();
        } else {
            if (Silent())
                return CloseQuietly();
            frmList->setTitle(allCurrent ? QStringLiteral("Non ci sono aggiornamenti disponibili al momento. ")
                                         : nothingCaption);
            lblContinue->setText(QStringLiteral("Premi Report per il dettaglio o Esci per chiudere Novalink."));
            SetPage(QStringLiteral("L2"));
        }
    } catch (...) {
        if (Silent())
            return CloseQuietly();
        ShowErrorPage(4);
        DefaultPointer();
    }
}

// --- pages -------------------------------------------------------------------------
void frmMain::ReportInCancelsPlace(bool inCancelsPlace)
{
    cmdReport->SetCaption(QStringLiteral("&Dettagli"));
    cmdReport->show();
    // The report button is laid over Cancel and raised above it, and Cancel leaves the Tab order.
    // The other branch restores both, so moving between pages works in either direction.
    if (inCancelsPlace) {
        cmdReport->move(cmdCancel->pos());
        cmdReport->raise();
        cmdCancel->setFocusPolicy(Qt::NoFocus);
    } else {
        cmdReport->move(Px(3600), Px(4440));
        cmdCancel->setFocusPolicy(Qt::StrongFocus);
    }
}

void frmMain::SetPage(const QString& page)
{
    // W is the welcome page and X the error page; the other codes are states of the list page: L1
    // updates found, D downloading, L2 nothing to download, E1 and E2 nothing to install, F1
    // finished with a restart due, F2 finished.
    m_page = page;
    const bool list = page != QLatin1String("W") && page != QLatin1String("X");
    frm->setVisible(page == QLatin1String("W"));
    frmError->setVisible(page == QLatin1String("X"));
    frmList->setVisible(list);
    lblContinue->setVisible(list && page != QLatin1String("D"));
    if (page == QLatin1String("L1")) {
        frmList->setTitle(kListCaption);
        lblTotal->show();
        lblContinue->setText(QStringLiteral("Premi Successivo per aggiornare..."));
        ReportInCancelsPlace(false);
        cmdCancel->SetCaption(QStringLiteral("&Annulla"));
        cmdNext->SetCaption(QStringLiteral("&Successivo"));
        cmdNext->setEnabled(true);
    } else if (page == QLatin1String("D")) {
        pbDownload->show();
        cmdReport->hide();
        cmdNext->setEnabled(false);
    } else if (page == QLatin1String("L2") || page == QLatin1String("E1")) {
        lblTotal->hide();
        if (page == QLatin1String("E1")) {
            frmList->setTitle(QStringLiteral("There are no updates Ready To Install at this time..."));
            lblContinue->setText(QStringLiteral("Select Exit to close Novalink."));
            pbDownload->hide();
        }
        ReportInCancelsPlace(true);
        cmdNext->SetCaption(QStringLiteral("&Esci"));
        cmdNext->setEnabled(true);
        // Finished with Step 2 turns the Next button into an exit that asks nothing.
        Finished = true;
        Step = 2;
    } else if (page == QLatin1String("E2")) {
        frmList->setTitle(QStringLiteral("Non ci sono aggiornamenti disponibile al momento..."));
        lblContinue->setText(QStringLiteral("Premi Esci per chiudere Novalink."));
        cmdNext->SetCaption(QStringLiteral("&Esci"));
        cmdNext->setEnabled(true);
        Finished = true;
        Step = 2;
    } else if (page == QLatin1String("F1")) {
        // F1 and F2 set neither Finished nor Step and do not enable the Next button;
        // InstallUpdates does this after the call.
        lblContinue->setText(QStringLiteral("Premi Report per i dettagli o Riavvia ora per completare Novalink."));
        ReportInCancelsPlace(false);
        cmdCancel->SetCaption(QStringLiteral("Restart &Later"));
        // With forced restarts the choice to wait is taken away and only the restart button
        // remains.
        cmdCancel->setVisible(!Run().ScriptSetup.ForceReboots);
        cmdNext->SetCaption(QStringLiteral("Restart &Now"));
    } else if (page == QLatin1String("F2")) {
        lblContinue->setText(QStringLiteral("Premi Report per i dettagli o Esci per chiudere Novalink."));
        ReportInCancelsPlace(true);
        cmdNext->SetCaption(QStringLiteral("&Esci"));
    } else if (page == QLatin1String("X")) {
        cmdCancel->hide();
        cmdNext->SetCaption(QStringLiteral("&Esci"));
        cmdNext->setEnabled(true);
        Finished = true;
        Step = 2;
    }
    // A hidden window of a silent run takes no focus, and a disabled button could not hold it.
    if (isVisible() && cmdNext->isEnabled() && page != QLatin1String("D") && page != QLatin1String("E1"))
        cmdNext->setFocus();
}

void frmMain::ShowErrorPage(int kind)
{
    static const char* const titles[] = {
        "Novalink non riesce a scaricare lo script di aggiornamento.",
        "Novalink non riesce ad eseguire lo script di aggiornamento.",
        "This update richiede i privilegi di amministrazione.",
        "Novalink non riesce a scaricare tutti i file richiesti.",
        "Novalink non riesce ad aggiornare i file.",
        "Novalink non riesce ad estrarre la lista di aggiornamento.",
        "Novalink non riesce a verificare lo script di aggiornamento.",
    };
    // kind is both the index of the title and the offset of the explanation, so 3 takes the fourth
    // title and text 403. Unknown kinds become 4, and 6 shows the reason stored when the script
    // was refused.
    if (kind < 0 || kind > 6)
        kind = 4;
    m_errorKind = kind;
    DefaultPointer();
    lblErrTitle->setText(QString::fromUtf8(titles[kind]));
    lblErrExplain->setText(kind == 6 ? Run().ScriptRefusal : ResText(400 + kind));
    imgWarnIcon->setPixmap(modFrame::ResPicture(201));
    SetPage(QStringLiteral("X"));
}

// --- downloads ----------------------------------------------------------------------
void frmMain::DownloadNextFile()
{
    // One file is in progress at a time: the first with Status 1 is started and the function
    // returns, and the completion calls it again until none is left.
    for (int i = 1; i <= FileCount(); ++i) {
        if (File(i)->Status != 1)
            continue;
        // Changed before the download starts, so that a new search does not pick the same file
        // twice.
        File(i)->Status = 2;
        SetRow(i, QStringLiteral("Connecting"));
        ucDL.Download(File(i)->DownloadURL, QString::number(i));
        return;
    }
    if (lvFiles->topLevelItemCount() > 0)
        lvFiles->scrollToItem(lvFiles->topLevelItem(0));
    // One downloaded file is enough to install; files that failed to download no longer matter
    // here.
    bool queued = false;
    for (int i = 1; i <= FileCount(); ++i)
        queued = queued || File(i)->Status == 3;
    if (queued) {
        lblTotal->hide();
        pbDownload->hide();
        InstallUpdates();
        DefaultPointer();
    } else if (Silent()) {
        CloseQuietly();
    } else {
        SetPage(QStringLiteral("E1"));
    }
}

void frmMain::RecalcProgress()
{
    qint64 total = 0, received = 0;
    for (int i = 1; i <= FileCount(); ++i) {
        const tScriptFile* f = File(i);
        // Failed files drop out of the total, so the bar can still reach 100. With 400 bytes
        // downloaded, 600 failed and 500 waiting, the total is 900 and the bar stands at 44.
        if (f->Status >= 1 && f->Status <= 3)
            total += f->FileSize;
        if (f->Status == 3)
            received += f->FileSize;
    }
    TotalBytes = static_cast<qint32>(total);
    ReceivedBytes = static_cast<qint32>(received);
    // Widened to 64 bits before multiplying, since 30000000 * 100 would overflow 32 bits. An empty
    // total leaves the bar alone and avoids a division by zero.
    if (TotalBytes > 0)
        pbDownload->setValue(static_cast<int>(std::clamp<qint64>(qint64(ReceivedBytes) * 100 / TotalBytes, 0, 100)));
}

void frmMain::ucDL_DownloadProgress(const QString& Identifier, qint64 RecvdBytes, qint64 CurBytes, qint64 MaxBytes)
{
    // The script, its signature and the icon are not part of the bar.
    if (Identifier == QLatin1String("0") || Identifier == QLatin1String("9998") || Identifier == QLatin1String("9999"))
        return;
    const int i = Identifier.toInt();
    tScriptFile* f = File(i);
    if (!f)
        return;
    // At the first report for a file the size announced by the download replaces the script's
    // figure, and the totals are rebuilt before any bytes are added.
    if (Identifier != LastProgressID) {
        if (MaxBytes > 0 && f->FileSize != MaxBytes) {
            f->FileSize = MaxBytes;
            RecalcProgress();
        }
        LastProgressID = Identifier;
    }
    // RecvdBytes is added up as the newly arrived part, whereas CurBytes is compared with MaxBytes
    // as the file's position so far.
    ReceivedBytes += static_cast<qint32>(RecvdBytes);
    if (TotalBytes > 0)
        pbDownload->setValue(static_cast<int>(std::clamp<qint64>(qint64(ReceivedBytes) * 100 / TotalBytes, 0, 100)));
    if (QTreeWidgetItem* row = lvFiles->topLevelItem(i - 1))
        lvFiles->scrollToItem(row);
    // Without a known size neither a remainder nor a percentage can be worked out.
    if (MaxBytes <= 0)
        return;
    // The row shows what is left and the share done: 50000 of 200000 bytes gives "150K" and "25%".
    if (MaxBytes != CurBytes) {
        const qint64 R = MaxBytes - CurBytes;
        const double p = double(CurBytes) / double(MaxBytes) * 100.0;
        const QString left = R > 1000 ? Grouped(R / 1000.0) + QStringLiteral("K") : Grouped(double(R)) + QStringLiteral(" Bytes");
        const qint64 pr = std::llround(p);
        const QString pct = p < 10 ? QStringLiteral("  ") + QString::number(pr) : QString::number(pr).rightJustified(2, QLatin1Char('0'));
        SetRow(i, left + QStringLiteral("       ") + pct + QLatin1Char('%'));
    } else if (MaxBytes > 5000000) {
        SetRow(i, QStringLiteral("Writing to Disk"));
    }
}

// --- installing ---------------------------------------------------------------------
bool frmMain::TestInstallFiles()
{
    try {
        for (int i = 1; i <= FileCount(); ++i) {
            tScriptFile* f = File(i);
            if (f->Status != 3)
                continue;
            const int r = modUpdate::CheckInstallFile(f->DownloadPath, f->InstallPath);
            // Result 4 becomes Status 6 (no permission), results 2, 3 and 5 become Status 7 (test
            // failed), and anything else becomes Status 10, ready to install. A required file that
            // fails ends the whole installation, while an optional one is marked red and the loop
            // goes on.
            if (r == 4) {
                f->Status = 6;
                if (f->MustUpdate) {
                    if (Silent())
                        CloseQuietly();
                    else
                        ShowErrorPage(2);
                    return false;
                }
                SetRow(i, QStringLiteral("Richiesti Admin Priv."), true);
                // Lets the list repaint while this loop keeps the program busy.
                QCoreApplication::processEvents();
            } else if (r == 2 || r == 3 || r == 5) {
                if (f->MustUpdate) {
                    f->Status = 7;
                    if (Silent())
                        CloseQuietly();
                    else
                        ShowErrorPage(4);
                    return false;
                }
                f->Status = 7;
                SetRow(i, QStringLiteral("Update Test Fallito"), true);
                QCoreApplication::processEvents();
            } else {
                f->Status = 10;
            }
        }
        // A single ready file is enough to go on; with none the run closes or shows page E2.
        for (int i = 1; i <= FileCount(); ++i)
            if (File(i)->Status == 10)
                return true;
        if (Silent())
            CloseQuietly();
        else
            SetPage(QStringLiteral("E2"));
        return false;
    } catch (...) {
        if (Silent())
            CloseQuietly();
        else
            ShowErrorPage(4);
        return false;
    }
}

void frmMain::InstallUpdates()
{
    tRunState& r = Run();
    tScriptSetup& s = r.ScriptSetup;
    try {
        // Interactive only: close or warn the running application.
        if (s.RunMode == 0 && !s.UpdateAppTitle.isEmpty() && FindAppWindow(s.UpdateAppTitle, s.UpdateAppClass)) {
            // The application is either closed or its user is asked to close it, before its files
            // are tested and replaced.
            if (s.UpdateAppKill)
                CloseAppWindows();
            else
                frmCloseApp::WarnAppIsRunning();
            if (!s.LaunchIfKilled.isEmpty()) {
                r.AppWindowPIDs.clear();
                r.AppWindowCount = 0;
                // A second search tells whether the application has really gone; if it is still
                // open, it must not be started again later.
                RelaunchApp = !FindAppWindow(s.UpdateAppTitle, s.UpdateAppClass);
                r.AppWindowPIDs.clear();
                r.AppWindowCount = 0;
            }
        }
        // The install test.
        if (TestInstallFiles()) {
            // One batch: all in place, or all as they were.
            const modUpdate::BatchResult batch = modUpdate::InstallReady();
            // Only an interactive run shows a message box, which would hold up a silent one.
            if (!batch.failure.isEmpty() && s.RunMode == 0)
                MsgBox(QStringLiteral("Novalink"), batch.failure, vbOKOnly, vbExclamation);
            for (auto it = batch.results.cbegin(); it != batch.results.cend(); ++it) {
                const int i = it.key();
                const tScriptFile* f = File(i);
                // The texts follow the Status each file has after the batch: 8 is done, 9 needs a
                // restart, 6 was denied, and other values count as failed.
                switch (f->Status) {
                case 8: SetRow(i, QStringLiteral("Aggior. Completo")); break;
                case 9: SetRow(i, QStringLiteral("Riavvio Necessario")); break;
                case 6: SetRow(i, QStringLiteral("Permisso Negato")); break;
                default: SetRow(i, QStringLiteral("Aggiornamento Fallito")); break;
                }
                // Only installed files add their message; QueryUnload shows the collection when
                // the wizard closes.
                if ((f->Status == 8 || f->Status == 9) && !f->UpdateMessage.isEmpty())
                    r.UpdateMessages += f->Description + QStringLiteral(" - ") + f->UpdateMessage + QStringLiteral("\r\n\r\n");
            }
            // The caption.
            bool errors = false;
            for (int i = 1; i <= FileCount(); ++i) {
                const int st = File(i)->Status;
                // Failures from the download and the test count too, so an optional file that
                // never arrived still gives the title with errors.
                errors = errors || st == 4 || st == 5 || st == 6 || st == 7 || st == 11;
            }
            // A batch that was rolled back takes precedence over the title for errors, which might
            // apply as well.
            frmList->setTitle(batch.outcome == modUpdate::BatchOutcome::RolledBack
                                  ? QStringLiteral("Aggiornamento annullato: i file originali sono stati ripristinati.")
                              : errors ? QStringLiteral("Novalink completato ma con errori.")
                                       : QStringLiteral("Novalink completato con successo."));
            // The finished page.
            SetPage(r.RebootPending ? QStringLiteral("F1") : QStringLiteral("F2"));
            // Page D disabled the button, and F1 and F2 do not enable it again.
            cmdNext->setEnabled(true);
            if (isVisible())
                cmdNext->setFocus();
            if (s.RunMode == 2)
                frmNotify::Notify(true);
            Finished = true;
            Step = 2;
        }
        // The application that was closed starts again.
        if (RelaunchApp && !r.RebootPending && !s.LaunchIfKilled.isEmpty()) {
            if (s.RunMode == 0)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            // Next stays disabled until the pause is over, so that it cannot close the wizard in
            // the meantime.
            cmdNext->setEnabled(false);
            modUpdate::StartLaunchIfKilled();
            Pause(2000);
            cmdNext->setEnabled(true);
            if (isVisible())
                cmdNext->setFocus();
        }
        if (isVisible()) {
            raise();
            activateWindow();
        }
        DefaultPointer();
    } catch (...) {
        // After an unexpected error the wizard closes without the exit question.
        Finished = true;
        Unload();
    }
}

// --- caption bar and closing -----------------------------------------------------
void frmMain::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        // The close and minimize areas of the drawn title bar, 16 pixels square each. The window
        // has no system frame, so the clicks are recognised by position.
        if (QRect(QPoint(486, 5), QPoint(501, 20)).contains(p)) {
            Unload();
            return;
        }
        if (QRect(QPoint(468, 5), QPoint(483, 20)).contains(p)) {
            showMinimized();
            return;
        }
    }
    cFramedForm::mousePressEvent(e);
}

void frmMain::mouseReleaseEvent(QMouseEvent* e)
{
    // A right click in the top 24 pixels opens the system menu; the menu needs screen coordinates,
    // the test window coordinates.
    if (e->button() == Qt::RightButton && QRect(0, 0, width(), 24).contains(e->position().toPoint())) {
        const QPoint g = e->globalPosition().toPoint();
        modFrame::ShowSystemMenu(this, g.x(), g.y());
        return;
    }
    cFramedForm::mouseReleaseEvent(e);
}

bool frmMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isVisible()) {
        if (frmList->isVisible())
            lvFiles->viewport()->update();
        update();
        if (cmdNext->isEnabled())
            cmdNext->setFocus();
    }
    return cFramedForm::event(e);
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // Closing that comes from the window system takes the same two steps as Unload; when
    // QueryUnload refuses, ignoring the event keeps the window open.
    if (m_unloaded || m_unloading) {
        e->accept();
        return;
    }
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    DoUnload();
}

void frmMain::Unload()
{
    // Several paths can ask for unloading, and only the first that gets through may do the work.
    if (m_unloaded || m_unloading)
        return;
    if (!QueryUnload())
        return;
    DoUnload();
}

bool frmMain::QueryUnload()
{
    tRunState& r = Run();
    if (!r.UpdateMessages.isEmpty() && !m_messagesShown) {
        // Set before the dialog opens, so the messages appear once even if closing is asked for
        // again.
        m_messagesShown = true;
        hide();
        frmUpdateMessage::ShowMessages();
    }
    // The question comes only when an interactive run is left before its end. Any answer other
    // than Yes keeps the wizard open.
    if (!Finished && r.ScriptSetup.RunMode == 0) {
        if (frmExit::ShowYesNo() != 1)
            return false;
        ucDL.Cancel(); // a running download stops before its file goes
        QDirIterator it(r.WorkFolder, QDir::Files);
        while (it.hasNext())
            QFile::remove(it.next());
    }
    // Closing the finished page by the title bar restarts as well; only the button for a later
    // restart clears the flag first.
    if (r.RebootPending)
        RebootWindows();
    return true;
}

void frmMain::DoUnload()
{
    // Set first, so that closing the notice or cancelling the download cannot start a second
    // unload.
    m_unloading = true;
    if (ScriptLoaded)
        modScript::WriteLocalScript(Run().ScriptSetup.ScriptPath);
    if (frmNotify* n = frmNotify::Current())
        n->close();
    // The download stops before the folder it writes to is removed.
    ucDL.Cancel();
    CleanWorkFolder();
    m_unloaded = true;
    hide();
    DefaultPointer();
    // Raised last, when the files are gone and the window is hidden.
    emit Unloaded();
}

void frmMain::CleanWorkFolder()
{
    const QString work = Run().WorkFolder;
    // QDir takes an empty path as the current folder, so an unset WorkFolder must end here.
    if (work.isEmpty() || !QFileInfo(work).isDir())
        return;
    QDir(work).removeRecursively();
    // The folder above goes too if it is now empty: for "/tmp/a/b", b goes with its contents and
    // then a.
    const QString temp = QFileInfo(work).absolutePath();
    QDir().rmdir(temp); // stays when not empty
}

} // namespace Caskel
