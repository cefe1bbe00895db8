/*
 * Runs the item search dialog: conditions gathered in m_cond are turned into a query, and its rows
 * fill the list from which one code is confirmed. The pickers and the fast filter change m_cond
 * directly, while the code and description boxes are read at each search and their conditions
 * replaced. RefreshList is the one place that queries and fills the list. The button, Enter and a
 * double click all confirm through cmdOk_Click, after which the caller reads OK and SelectedCode.
 * Controls are created first and then placed in the explorer bar, so the constructor's order
 * matters.
 */
#include "windows/frmSearchMat.h"

#include "ItemsShared.h"

#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cListChoice.h"
#include "TorvikError.h"
#include "cMaterials.h"
#include "cSetting.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/DialogParts.h"
#include "services/modServices.h"

#include <QComboBox>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Sizes are written in twips and turned into pixels by whole-number division.
constexpr int Tw = modServices::TwipsPerPixel;
constexpr int BarWidth = 3600 / Tw;
constexpr int ColumnWidth = 1440 / Tw;

QLineEdit* Box(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Null becomes an empty string before trimming, so a missing state, type or category shows as a
// blank cell.
QString Trimmed(const QVariant& v) { return modDBMain::NullToStr(v).trimmed(); }

} // namespace

// The order of the steps matters: RowLimitPanel sets txtNRow, which the number box then needs, and
// pSetCmdBar places controls that must already exist. The signals are connected last, so filling
// the controls here starts no search.
frmSearchMat::frmSearchMat(cApplication& app, QWidget* owner)
    : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmSearchMat"));
    setWindowTitle(QStringLiteral("Ricerca Materiali"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    const cImageList& bar16 = app.imlBar16();
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->SetImageList(&bar16);

    cmbFast = new QComboBox(this);
    cmbFast->setObjectName(QStringLiteral("cmbFast"));
    cmbFast->addItems(FastEntries);
    // Filling the box would leave its first entry current; -1 shows none, since no fast filter has
    // been applied yet.
    cmbFast->setCurrentIndex(-1);

    picFilter = DialogParts::RowLimitPanel(this, txtNRow);

    txtMatCode = Box(this, "txtMatCode");
    txtDesc = Box(this, "txtDesc");
    cmbCateg = items_detail::FilterCombo(this, "cmbCateg");
    cmbMatType = items_detail::FilterCombo(this, "cmbMatType");
    cmbState = items_detail::FilterCombo(this, "cmbState");
    cmbVendor = items_detail::FilterCombo(this, "cmbVendor");
    cmbUMBase = items_detail::FilterCombo(this, "cmbUMBase");
    txtTxEx = Box(this, "txtTxEx");

    DialogParts::SearchButtons(this, bar16, cmdSearch, cmdOk, cmdCancel);

    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setRootIsDecorated(false);
    lvList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvViews = new cListViews(lvList, this);
    lvViews->setObjectName(QStringLiteral("lvViews"));

    tmrDClick = DialogParts::DoubleClickTimer(this);

    // Load.
    NumBox = DialogParts::RowLimitNumber(this, txtNRow);
    m_anchor = new cAnchor(this);
    pSetCmdBar();
    pInitList();
    txtNRow->setText(app.Setting().GetElement(QStringLiteral("MaxRow"), SettingSection, 200));

    resize(BarWidth + 5 * ColumnWidth + 40, 600);
    DialogParts::AnchorFrame(*this, *m_anchor, *ebList, *lvViews, BarWidth);

    // The activated signal comes from the user's choice, not from setCurrentIndex, and also when
    // the entry already shown is chosen again, so a filter can be applied afresh.
    connect(cmbFast, &QComboBox::activated, this, [this](int index) { pFastFilter(index); });
    for (cPickCombo* c : {cmbCateg, cmbMatType, cmbState, cmbVendor, cmbUMBase})
        connect(c, &cPickCombo::dropDown, this, [this, c] { Guard("Pick", [this, c] { Pick(c); }); });
    // What a search finds is the list's to pick from: Enter there takes its first row.
    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        // No Guard is needed here, because RefreshList reports the errors of its search itself.
        RefreshList();
        DialogParts::EnterList(*lvViews);
    });
    DialogParts::SearchOnEnter(cmdSearch, {txtMatCode, txtDesc, txtTxEx}, *lvViews);
    // The row limit's number box takes Enter itself.
    connect(NumBox, &CTexNum::EnterPressed, cmdSearch, &QPushButton::click);
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guard("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guard("ebList_ItemClick", [this, item] { ItemClick(item->Key()); });
    });
    connect(lvList->header(), &QHeaderView::sectionClicked, this,
            [this](int col) { Guard("lvList_ColumnClick", [this, col] { SortColumn(col); }); });
    // A double click starts the timer and does not confirm at once; the row is confirmed when the
    // timer runs out.
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { tmrDClick->start(); });
    // Enter on the row shown as current confirms it, as a double click does.
    cListChoice::Attach(*lvList, [ok = cmdOk] { ok->click(); });
    connect(tmrDClick, &QTimer::timeout, this, [this] {
        // Stopped before confirming, so that a repeating timer cannot fire again while cmdOk_Click
        // shows its message or closes the dialog.
        tmrDClick->stop();
        Guard("tmrDClick_Timer", [this] { cmdOk_Click(); });
    });
}

frmSearchMat::~frmSearchMat() = default;

void frmSearchMat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DialogParts::FocusAtOpening(*lvViews, *txtMatCode);
}

// Runs a step for a slot and reports whatever it throws under the given place, so that no
// exception leaves the slot. The report must be made within the catch block, where the exception
// is still current.
void frmSearchMat::Guard(const char* place, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmSearchMat->") + QLatin1String(place));
    }
}

// Builds the bar from the top down: a text item serves as the caption of the control added right
// after it, so the two calls must stay together. Clear comes first, so a second call would rebuild
// the bar rather than add to it.
void frmSearchMat::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        using B = cExplorerBar;
        B::Bar* s = ebList->AddBar(QStringLiteral("SEARCH"), QStringLiteral("Criteri di ricerca "));
        s->AddItem(QStringLiteral("SHOW"), QStringLiteral("Vis. Materiale"), 43)
            ->SetToolTipText(QStringLiteral("Visualizza il materiale selezionato"));
        s->AddItem(QStringLiteral("sep2"), QString(), -1, B::itText);
        s->AddItem(QStringLiteral("FTXT"), QStringLiteral("Fitro rapido"), 40, B::itText);
        s->AddItem(QStringLiteral("FFAST"), QStringLiteral("Fitro"), 8, B::itText);
        s->AddControl(cmbFast);
        s->AddItem(QStringLiteral("sep1"), QString(), -1, B::itText);
        s->AddControl(picFilter);
        s->AddItem(QStringLiteral("MATID"), QStringLiteral("Codice Materiale"), -1, B::itText)
            ->SetToolTipText(QStringLiteral("Specifica le condizioni di ricerca del materiale"));
        s->AddControl(txtMatCode);
        s->AddItem(QStringLiteral("MTXT"), QStringLiteral("Descrizione del Materiale"), -1, B::itText)
            ->SetToolTipText(QStringLiteral("Specifica le condizioni di ricerca della descrizione"));
        s->AddControl(txtDesc);
        s->AddItem(QStringLiteral("CATEG"), QStringLiteral("Categoria del Materiale"), -1, B::itText);
        s->AddControl(cmbCateg);

        B::Bar* a = ebList->AddBar(QStringLiteral("ADNC"), QStringLiteral("Ricerca avanzata"));
        a->SetToolTipText(QStringLiteral("Parametri di ricerca avanzati"));
        a->AddItem(QStringLiteral("TIPO"), QStringLiteral("Tipo di Materiale"), -1, B::itText);
        a->AddControl(cmbMatType);
        a->AddItem(QStringLiteral("STATE"), QStringLiteral("Stato Materiale"), -1, B::itText);
        a->AddControl(cmbState);
        a->AddItem(QStringLiteral("FORN"), QStringLiteral("Fornitore"), -1, B::itText);
        a->AddControl(cmbVendor);
        a->AddItem(QStringLiteral("UMB"), QStringLiteral("U.M. d Base"), -1, B::itText);
        a->AddControl(cmbUMBase);
        a->AddItem(QStringLiteral("TXTE"), QStringLiteral("Testo Esteso"), -1, B::itText);
        a->AddControl(txtTxEx);

        modServices::AddViewBar(*ebList, QStringLiteral("Opz. Visualizzazione"));

        DialogParts::AddOptionBar(*ebList, cmdSearch, cmdOk, cmdCancel);
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        // Painting has to be switched on again on this path too, or the bar would stay frozen
        // after a failure.
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

// Sets up the five columns. RefreshList writes its cells by position, 0 for the code up to 4 for
// the category, so the order here must match its setText calls; the keys are stored in the header
// item and play no part in the filling.
void frmSearchMat::pInitList()
{
    try {
        lvList->hide();
        lvViews->SetView(cListViews::vwDetails);
        const struct
        {
            const char* key;
            const char* text;
        } cols[] = {{"MATID", "Codice Materiale"},
                    {"STEXT", "Descrizione breve"},
                    {"STATE", "Stato"},
                    {"TYPMTX", "Tipo Materiale"},
                    {"CATGTX", "Categoria"}};
        auto* header = new QTreeWidgetItem;
        for (int i = 0; i < 5; ++i) {
            header->setText(i, QString::fromUtf8(cols[i].text));
            header->setData(i, Qt::UserRole, QLatin1String(cols[i].key));
        }
        // Setting the header item also gives the tree its number of columns, so the widths come
        // after it.
        lvList->setHeaderItem(header);
        for (int i = 0; i < 5; ++i)
            lvList->setColumnWidth(i, ColumnWidth);
        // Without this the header would not emit sectionClicked, and SortColumn would never be
        // called.
        lvList->header()->setSectionsClickable(true);
        lvList->show();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Replaces the unprotected conditions with those of the entry chosen, then searches at once. Text
// still standing in the code and description boxes keeps narrowing the result, because RefreshList
// adds its patterns again. After an error no search is run.
void frmSearchMat::pFastFilter(int index)
{
    try {
        // The caller's protected restriction stays: a fast filter must not
        // offer items the caller excludes.
        m_cond.Clear(false);
        // The keys belonged to conditions just cleared; a stale key could match a condition added
        // later and have it removed by the next search.
        m_patternKeys.clear();
        // Position 7 is "di servizio", counting from 0 in FastEntries. It is handled here when the
        // shared FastFilter returns false for it. The type id is written with its two trailing
        // blanks, six characters in all.
        if (!items_detail::FastFilter(m_cond, index) && index == 7)
            m_cond.Add(QStringLiteral("TYPMID"), QStringLiteral("SERV  "), opEqual,
                       m_cond.Count() == 0 ? relNone : relAnd);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmSearchMat->pFastFilter"));
        return;
    }
    RefreshList();
}

// The combo's object name tells PickListFilter which filter is meant, so the names given in the
// constructor are part of the logic and not just labels.
void frmSearchMat::Pick(cPickCombo* combo)
{
    (void)m_app.MatMan()->PickListFilter(combo->objectName(), m_cond, combo);
}

// Searches in three steps: the old patterns are swapped for the text now in the boxes, the rows
// are read, and the list is refilled. The old rows are cleared only once a recordset has arrived,
// so a failed query leaves them in view. If EndFieldEdits returns false, neither conditions nor
// rows are touched.
void frmSearchMat::RefreshList()
{
    // The row limit is read with the rows.
    if (!modServices::EndFieldEdits(*this))
        return;
    try {
        cHGlass hourglass;
        // The patterns of the previous search go: a changed pattern replaces
        // the old one instead of narrowing it.
        for (int i = m_cond.Count(); i >= 1; --i)
            if (m_patternKeys.contains(m_cond.Key(i)))
                m_cond.Remove(i);
        m_patternKeys.clear();
        // Adds one pattern and notes its key for the next search to remove; an empty box adds
        // nothing. The first condition in the list takes relNone and later ones relAnd: with an
        // empty m_cond and both boxes filled, the code gets relNone and the description relAnd.
        auto pattern = [this](const char* field, const QString& text) {
            if (text.isEmpty())
                return;
            m_cond.Add(QLatin1String(field), clsDB::ConvWildcard(text), opLike, m_cond.Count() == 0 ? relNone : relAnd);
            m_patternKeys << m_cond.Key(m_cond.Count());
        };
        pattern("MATID", txtMatCode->text());
        pattern("MTEXT", txtDesc->text());

        const int n = DialogParts::RowLimit(txtNRow);
        // Reading the last rows makes sense only with a limit, so the LastMode setting is not even
        // looked up when n is 0.
        const bool last =
            n > 0 && cSetting::IsTrue(m_app.Setting().GetElement(QStringLiteral("LastMode"), SettingSection, -1));
        // Read in code order: the last N are read descending and shown ascending.
        RecordsetPtr rs = m_app.MatMan()->GetMatList(MatKind, &m_cond, nullptr, n, last);
        // Thrown inside the try, so it is reported below like any other failure and the previous
        // rows remain.
        if (!rs)
            throw TorvikError(91, QStringLiteral("frmSearchMat"), QStringLiteral("Tipo di lista materiali sconosciuto"));
        m_last = rs;

        lvList->setUpdatesEnabled(false);
        lvList->clear();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(rs->RecordCount());
        QFont big = lvList->font();
        big.setPointSize(10);
        const int cCode = rs->FieldIndex(QStringLiteral("MATID"));
        const int cText = rs->FieldIndex(QStringLiteral("MTEXT"));
        const int cState = rs->FieldIndex(QStringLiteral("Statetx"));
        const int cType = rs->FieldIndex(QStringLiteral("TYPMTX"));
        const int cCateg = rs->FieldIndex(QStringLiteral("CATGTX"));
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            auto* item = new QTreeWidgetItem;
            const QString code = modDBMain::NullToStr(rs->Value(cCode));
            item->setText(0, code);
            // The code is kept exactly as read, without trimming, because SelectedCode returns
            // this value and not the displayed text.
            item->setData(0, Qt::UserRole, code);
            item->setFont(0, big);
            item->setText(1, modDBMain::NullToStr(rs->Value(cText)));
            item->setText(2, Trimmed(rs->Value(cState)));
            item->setText(3, Trimmed(rs->Value(cType)));
            item->setText(4, Trimmed(rs->Value(cCateg)));
            rows << item;
        }
        // With a limit of 3 and codes A to E, the rows arrive as E, D, C and are shown as C, D, E.
        if (last)
            std::reverse(rows.begin(), rows.end());
        lvList->addTopLevelItems(rows);
        lvList->setUpdatesEnabled(true);
    } catch (...) {
        // Also reached when the failure came after updates were switched off; the list would
        // otherwise no longer repaint.
        lvList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmSearchMat"));
    }
}

// Empties the criteria without searching, so the rows shown stay until the next search.
// Conditions, noted keys and boxes are reset together, to keep what the boxes show in step with
// m_cond.
void frmSearchMat::pClearCond()
{
    try {
        m_cond.Clear(false);
        m_patternKeys.clear();
        txtMatCode->clear();
        txtDesc->clear();
        txtTxEx->clear();
        for (cPickCombo* c : {cmbCateg, cmbMatType, cmbState, cmbVendor, cmbUMBase})
            items_detail::ResetFilterCombo(c, modServices::NoFilterText);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmSearchMat->pClearCond"));
    }
}

// Several rows can be selected at once, but a single code is returned, that of the item
// FirstSelected gives.
QString frmSearchMat::SelectedCode() const
{
    QTreeWidgetItem* item = DialogParts::FirstSelected(lvList);
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// Nothing selected means a message, and the dialog stays open with OK unchanged. The test belongs
// here because the button, Enter and the double-click timer all arrive at this method.
void frmSearchMat::cmdOk_Click()
{
    if (lvList->selectedItems().isEmpty()) {
        modMessage::MsgBox(QStringLiteral("E' necessario selezionare una voce prima di confermare."),
                           modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
        return;
    }
    DialogParts::Close(*this, OK, true);
}

void frmSearchMat::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

// The view keys are tried first, and a key that SetViewByKey accepts goes no further. Keys not
// named here are ignored, which suits the bar's caption items.
void frmSearchMat::ItemClick(const QString& key)
{
    if (lvViews->SetViewByKey(key))
        return;
    if (key == QLatin1String("SHOW")) {
        if (modServices::CheckLVSel(lvList))
            m_app.MatMan()->ShowMaterial(SelectedCode(), false);
    } else if (key == QLatin1String("CLEAR")) {
        pClearCond();
    }
}

// m_sort is kept in the dialog, so the sort order held for a column outlasts a single click.
void frmSearchMat::SortColumn(int column) { DialogParts::SortByColumn(lvList, m_sort, column); }
