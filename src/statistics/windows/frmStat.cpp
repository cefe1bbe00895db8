/*
 * Builds the window's menu from a table and turns each click into a call on the pivot control, a
 * file dialog or the statistics service. The key stored in an action links the two halves:
 * BuildMenu puts it there, cMenu_Click reads it back and Command picks the branch. The check marks
 * double as state, since the totals commands read the mark to decide what to switch to. MapId,
 * Title and Stat carry the current analysis from one command to the next.
 */
#include "windows/frmStat.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cImageList.h"
#include "cStat.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/BICube.h"
#include "windows/frmStatID.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

// A row's place matters as much as its level: it belongs to the nearest submenu above it that is
// one level up. A new command needs a row here and a branch in Command for the same key.
struct MenuRow
{
    int level; // 0 top, 1 under a top item, 2 under a level-1 item
    const char* key;
    const char* caption;
    const char* help;
    int icon; // -1: none
    bool checked;
    bool checkable;
};

// The menu table, in its order.
const MenuRow MenuTable[] = {
    {0, "FILE", "&File", "Gestione dati", 30, false, false},
    {1, "ANL", "&Analisi", "Gestione delle Analisi statistiche", 32, false, false},
    {2, "LANL", "Apri", "apri analisi salvata", 6, false, false},
    {2, "SANL", "Salva", "Salva l'analisi attuale", 6, false, false},
    {2, "SAANL", "Salva come", "Salva come nuova l'analisi  ", 6, false, false},
    {2, "TANL", "Mod. titolo", "Modifica il titolo dell'analisi ", 6, false, false},
    {2, "DANL", "Elimina", "Elimina l'analisi corrente", 6, false, false},
    {1, "CUBE", "&Cubo", "Gestione dati del cubo", 33, false, false},
    {2, "LCUB", "Carica", "Carica i dati da un cubo salvato", 6, false, false},
    {2, "SCUB", "Salva", "Salva dati del cubo attuale", 6, false, false},
    {1, "MAP", "&Mappa", "Gestione dati della mappa", 32, false, false},
    {2, "LMAP", "Carica", "Carica mappa salvata", 6, false, false},
    {2, "SMAP", "Salva", "Salva la mappa attuale", 6, false, false},
    {1, "CLOSE", "Chiudi", "Chiude la statistica", 3, false, false},
    {0, "VIEW", "&Visualizza", "Gestione della visualizzazione", -1, false, false},
    {1, "STYLE", "&Stile Griglia", "Tipo visualizzazione griglia", 37, false, false},
    {2, "STL1", "WinXp", "Stile WinXp", 6, false, false},
    {2, "STL2", "Piatta", "Stile Piatta", 6, false, false},
    {2, "STL3", "3D", "Stile 3D", 6, false, false},
    {1, "TOT", "&Totali", "Visualizzazione Totali", 52, false, false},
    {2, "TCOL", "Colonne", "Gestione totali per colonna", -1, true, true},
    {2, "TROW", "Rige", "Gestione totali per riga", -1, true, true},
    {1, "TBAR", "&Barra Strumenti", "Visualizzazione Barra Strumenti", -1, false, true},
    {0, "CUBE", "Strumenti", "Gestione strumenti del cubo", 37, false, false},
    {1, "XLS", "Excel", "Esporta dati in excel", 60, false, false},
    {1, "PRNT", "Stampa", "Stampa dati", 21, false, false},
};

} // namespace

// The window has no parent and Qt deletes it when it closes, so it must be created with new and
// not be used after closing.
frmStat::frmStat(clsDB* db) : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("frmStat"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Esempio Statistiche"));
    resize(900, 600);
    // The load step: the menu, then the control with its own toolbars hidden
    // and empty rows and columns hidden; Qt's layout keeps it under the menu.
    BuildMenu();
    BICube_ = new BICube(db, this);
    setCentralWidget(BICube_);
    // The TBAR item starts unchecked in the table, which agrees with the toolbars hidden here.
    // Command then flips both together, so a change to one starting value needs the other changed
    // as well.
    BICube_->SetShowToolBars(false);
    BICube_->TopPanelVisible = false;
    BICube_->SetHideEmptyColumns(true);
    BICube_->SetHideEmptyRows(true);
}

frmStat::~frmStat() = default;

void frmStat::BuildMenu()
{
    tbrMenu = menuBar();
    tbrMenu->setObjectName(QStringLiteral("tbrMenu"));
    const cImageList& icons = App().imlBar16();
    // Holds the latest submenu of each level. LANL, at level 2, goes into parents[1], which is ANL
    // by then; ANL itself went into parents[0], which is FILE.
    QMenu* parents[3] = {};
    for (const MenuRow& row : MenuTable) {
        const QString caption = QString::fromUtf8(row.caption);
        // An item with items under it is a submenu; the next row tells.
        const MenuRow* next = &row + 1;
        // The bounds test comes first because the last row has no successor to compare with. ANL
        // (level 1) is followed by LANL (level 2) and opens a submenu; LANL is followed by SANL at
        // the same level and is a command.
        const bool opens = next < std::end(MenuTable) && next->level > row.level;
        QAction* action;
        if (opens) {
            QMenu* menu = row.level == 0 ? tbrMenu->addMenu(caption) : parents[row.level - 1]->addMenu(caption);
            parents[row.level] = menu;
            action = menu->menuAction();
        } else {
            action = row.level == 0 ? tbrMenu->addAction(caption) : parents[row.level - 1]->addAction(caption);
            // The check marks are the commands' to turn: Qt's own toggle is undone first.
            if (row.checkable)
                connect(action, &QAction::triggered, action, [action](bool now) { action->setChecked(!now); });
            // Qt runs slots in the order they were connected, so the undo above comes first and
            // Command finds the mark as it was before the click. Swapping the two connections
            // would invert the totals commands.
            connect(action, &QAction::triggered, this, [this, action] { cMenu_Click(action); });
        }
        action->setData(QString::fromLatin1(row.key));
        action->setStatusTip(QString::fromUtf8(row.help));
        action->setToolTip(QString::fromUtf8(row.help));
        // A menu-bar title shows its caption: the bar would draw its picture instead.
        if (row.icon >= 0 && row.level > 0)
            action->setIcon(icons.Icon(row.icon));
        action->setCheckable(row.checkable);
        action->setChecked(row.checked);
    }
}

// The search goes down through the submenus, so an item is found at whatever level it stands. A
// key that no action carries gives null.
QAction* frmStat::Item(const QString& key) const
{
    const QList<QAction*> all = tbrMenu->findChildren<QAction*>();
    for (QAction* a : all)
        if (a->data().toString() == key)
            return a;
    return nullptr;
}

void frmStat::cMenu_Click(QAction* item)
{
    if (!item)
        return;
    // Nothing crosses the event handler: a failure is reported and the window stays usable.
    try {
        Command(item->data().toString(), item);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmStat->cMenu_Click"));
    }
}

void frmStat::Command(const QString& key, QAction* item)
{
    if (key == u"LCUB")
        fileCube(QStringLiteral("Load"));
    else if (key == u"SCUB")
        fileCube(QStringLiteral("Save"));
    else if (key == u"LMAP")
        pfileMap(QStringLiteral("Load"));
    else if (key == u"SMAP")
        pfileMap(QStringLiteral("Save"));
    else if (key == u"LANL")
        pAnalisys(QStringLiteral("Load"));
    else if (key == u"SANL")
        pAnalisys(QStringLiteral("Save"));
    else if (key == u"SAANL")
        pAnalisys(QStringLiteral("SaveAs"));
    else if (key == u"DANL")
        pAnalisys(QStringLiteral("Delete"));
    else if (key == u"TANL")
        ChangeTitle();
    else if (key == u"CLOSE")
        close();
    else if (key == u"XLS")
        BICube_->ExportToExcel(true);
    else if (key == u"PRNT")
        BICube_->PrintGrid(5, 5, 5, 5, true, true, 1, true);
    else if (key == u"TCOL" || key == u"TROW") {
        // The mark still shows the state before the click, so checked means the totals are on and
        // now go off. TCOL starts checked: the first click sets pvgtDisabled and clears the mark,
        // the second sets pvgtFixed and restores it.
        const int totals = item->isChecked() ? pvgtDisabled : pvgtFixed;
        item->setChecked(!item->isChecked());
        PivotGridSpecific& s = BICube_->Grid().Settings().Specific;
        key == u"TCOL" ? s.SetColumnTotals(totals) : s.SetRowTotals(totals);
    } else if (key == u"TBAR") {
        BICube_->SetShowToolBars(!BICube_->ShowToolBars());
        item->setChecked(!item->isChecked());
    } else if (key == u"STL1" || key == u"STL2" || key == u"STL3") {
        const int style = key == u"STL1" ? stWinXP : key == u"STL2" ? stFlat : stCtrl3D;
        PivotGridSettings& g = BICube_->Grid().Settings();
        // The background stays flat in all three styles, while the other drawings take the chosen
        // one. Settings() gives a reference and Style is a plain field, so these writes change the
        // grid's own settings without telling it; the Repaint at the end does that.
        g.Specific.Background.Style = stFlat;
        for (PivotDrawing* d : {&g.Specific.Dimension, &g.RowHeader, &g.ColumnHeader, &g.Totals, &g.Cells.Positive,
                                &g.Cells.Negative, &g.Cells.Zero, &g.Cells.Focused, &g.Cells.Selected, &g.Cells.Sort})
            d->Style = style;
        BICube_->Grid().Repaint();
    }
    // Any other key only opens a submenu.
}

QString frmStat::StatisticsFolder()
{
    // mkpath creates missing parent folders too and accepts a folder that exists, so this can run
    // before each file dialog.
    const QString folder = modEnvironment::UserDataFolder() + QStringLiteral("/Business Intelligense");
    QDir().mkpath(folder);
    return folder;
}

void frmStat::fileCube(const QString& mode) { FileCommand(mode, true); }

void frmStat::pfileMap(const QString& mode) { FileCommand(mode, false); }

// Serves both the cube and the map files; a mode other than "Load" saves. It catches its own
// failures, ahead of the handler in cMenu_Click, so that the report names the command that failed.
void frmStat::FileCommand(const QString& mode, bool cube)
{
    const bool load = mode == u"Load";
    try {
        const QString folder = StatisticsFolder();
        const QString what = cube ? QStringLiteral("Cubo") : QStringLiteral("Mappa");
        const QString filter = cube ? QStringLiteral("File dati cubo (*.cub)") : QStringLiteral("File dati mappa (*.zmp)");
        const QString path = load ? modFileDialog::GetOpenFileName(QStringLiteral("Apri file dati ") + what, folder, filter, this)
                                  : modFileDialog::GetSaveFileName(QStringLiteral("Salva file dati ") + what, folder, filter, this);
        // An empty path means the dialog was cancelled, which is no error.
        if (path.isEmpty())
            return;
        if (cube)
            load ? BICube_->CubeLoad(path) : BICube_->CubeSave(path);
        else
            load ? BICube_->MapLoad(path) : BICube_->MapSave(path, true);
    } catch (...) {
        modMessage::ReportCurrentError(cube ? QStringLiteral("Form frmStat->fileCube") : QStringLiteral("Form frmStat->pfileMap"));
    }
}

// "Save" passes the current MapId, while a mode that is none of the three tested, such as
// "SaveAs", passes 0 in its place. Without a statistics service the user gets a notice and nothing
// else happens.
void frmStat::pAnalisys(const QString& mode)
{
    try {
        cStat* stat = App().Stat();
        if (!stat) {
            App().ShowNotAvailable();
            return;
        }
        long id = 0;
        if (mode == u"Load")
            id = stat->pGetStatMap(*this);
        else if (mode == u"Save")
            id = stat->SaveDbMapAS(*this, MapId);
        else if (mode == u"Delete")
            stat->DelDb(*this);
        else
            id = stat->SaveDbMapAS(*this, 0);
        // A result of 0 leaves MapId alone: with MapId 7, a load that returns 0 keeps 7, and one
        // that returns 12 makes 12 the target of the next Save. Delete leaves id at 0, so it
        // assigns nothing here.
        if (id != 0)
            MapId = id;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmStat->pAnalisys"));
    }
}

// Changes the title in memory and in the window's caption; nothing is stored by this method. The
// dialog is a local object, so its fields can still be read after the modal call returns. On
// cancel, Title and caption stay as they were.
void frmStat::ChangeTitle()
{
    frmStatID dlg(this);
    dlg.txtTitle->setText(Title);
    dlg.txtStat->setText(Stat);
    modModal::ShowModal(dlg);
    if (dlg.OK) {
        Title = dlg.txtTitle->text();
        setWindowTitle(Stat + QStringLiteral(" - ") + Title);
    }
}
