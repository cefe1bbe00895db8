/*
 * Shows accounting documents of one kind in a sortable list beside a command bar with a filter
 * panel. After construction InitList must be called: it stores the kind and conditions, builds the
 * bar and the columns and loads the first rows. The filter lives in oCond; pRemoveFilter resets
 * it, pFilterList rebuilds it from the codes in the combo tags, and both go on to LoadList, which
 * fetches rsList and lets RefreshList fill the list. Commands of the bar arrive in ItemClick as
 * string keys. Signal handlers run inside Guarded, so an exception ends as a message.
 */
#include "windows/frmFIList.h"

#include "Fixed.h"
#include "ListWorkbook.h"
#include "TorvikError.h"
#include "DataError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cFinancial.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cUserManage.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "services/DialogParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kPlace = QStringLiteral("Form frmFIList->");

// One list column as pInitList sets it up. The strings are plain literals read as UTF-8, which the
// "°" in a title needs.
struct Column
{
    const char* key;
    const char* title;
    int sortKind; // 0 text, 2 number, 3 date
    const char* description;
};
// Zero-based positions in the columns array of pInitList, also used by RefreshList when it fills
// the cells. Moving a column there means changing these as well.
constexpr int kCausalColumn = 1;
constexpr int kPartnerColumn = 5;
constexpr int kAmountColumn = 6;

bool IsField(const cCondItem& c, const char* name)
{
    return c.FieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// Runs step and reports whatever it throws under the name of the handler. Qt does not support
// exceptions that leave a slot and pass through its event loop, so a newly connected handler
// should go through here too.
template <class F>
void frmFIList::Guarded(const char* handler, F&& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QLatin1String(handler));
    }
}

frmFIList::frmFIList(cApplication& app, QWidget* owner) : QWidget(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmFIList"));
    // Closing the window deletes it, so it must be created with new, and a pointer kept elsewhere
    // dangles after the close unless it is a guarded one such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);
    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));

    // The panel is filled here but gets its place only in pSetCmdBar, where it is added to the
    // filter bar.
    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    auto* fl = new QVBoxLayout(picFilter);
    auto* limit = new QHBoxLayout;
    limit->addWidget(new QLabel(QStringLiteral("Limite Righe a:"), picFilter));
    txtNRow = new QLineEdit(QStringLiteral("200"), picFilter);
    txtNRow->setObjectName(QStringLiteral("txtNRow"));
    CTexNum::Attach(txtNRow, false);
    limit->addWidget(txtNRow);
    fl->addLayout(limit);
    // Makes one labelled filter combo. The line edit is read-only, so code can show a text with
    // setEditText() while the user has to go through the picker. The tag holds the chosen code,
    // and an empty tag means nothing is chosen.
    auto box = [&](const char* label, const char* name) {
        fl->addWidget(new QLabel(QString::fromUtf8(label), picFilter));
        auto* c = new cPickCombo(picFilter);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->lineEdit()->setReadOnly(true);
        modServices::SetControlTag(c, QString());
        fl->addWidget(c);
        return c;
    };
    cmbDocState = box("Stato Documento", "cmbDocState");
    cmbDtDoc = box("Data Documento", "cmbDtDoc");
    cmbFIDoc = box("Causale documento", "cmbFIDoc");
    cmbBPC = box("Selez. Cliente", "cmbBPC");
    cmbBPF = box("Selez. Fornitore", "cmbBPF");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addWidget(lvList, 1);
    resize(1000, 560);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (!item)
            return;
        // The key is copied out first, so the handler works on its own string and does not depend
        // on the item while the command runs.
        const QString key = item->Key();
        Guarded("ebList_ItemClick", [this, key] { ItemClick(key); });
    });
    connect(cmbDocState, &cPickCombo::dropDown, this,
            [this] { Guarded("cmbDocState_DropDown", [this] { cmbDocState_DropDown(); }); });
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] { Guarded("cmbDtDoc_DropDown", [this] { cmbDtDoc_DropDown(); }); });
    connect(cmbFIDoc, &cPickCombo::dropDown, this, [this] { Guarded("cmbFIDoc_DropDown", [this] { cmbFIDoc_DropDown(); }); });
    connect(cmbBPC, &cPickCombo::dropDown, this, [this] { Guarded("cmbBPC_DropDown", [this] { cmbBPC_DropDown(); }); });
    connect(cmbBPF, &cPickCombo::dropDown, this, [this] { Guarded("cmbBPF_DropDown", [this] { cmbBPF_DropDown(); }); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A missing item becomes -1, which OpenRow ignores.
        const int index = item ? lvList->indexOfTopLevelItem(item) : -1;
        Guarded("lvList_DblClick", [this, index] { OpenRow(index); });
    });
    connect(lvList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Guarded("lvList_ColumnClick", [this, column] { SortColumn(column); }); });
}

frmFIList::~frmFIList() = default;

// The letter is the value that pRemoveFilter puts into the FIDOC condition. Any kind other than 1
// and 2 gives "C".
QString frmFIList::KindLetter(qint32 kind)
{
    return kind == 1 ? QStringLiteral("V") : kind == 2 ? QStringLiteral("G") : QStringLiteral("C");
}


// Order matters. The kind and the column option are stored first because the steps below read
// them, the columns must exist before their legend is shown, and pRemoveFilter comes last because
// it ends by loading the rows.
void frmFIList::InitList(qint32 colOption, const cConditions& conditions, qint32 kind)
{
    m_colOption = colOption;
    m_kind = kind;
    oCond = conditions;
    // A restricted user sees only what he entered, whatever the filter.
    // The administrator is never restricted.
    const cUserSession* session = m_app.Session();
    // CheckAuth returning true for this code is what restricts the user. The USRADD condition
    // added here survives both pRemoveFilter, which spares it by name, and a plain reload, which
    // uses oCond as it stands.
    if (session && !session->IsAdmin() && m_app.CheckAuth(QStringLiteral("TFIN1"))) {
        // The name from UsMa() has precedence; the session's user name is used only when that
        // object is absent.
        const QString user = m_app.UsMa() ? m_app.UsMa()->DBUserName() : session->UserName();
        oCond.Add(QStringLiteral("USRADD"), user, opEqual, relAnd, QString(), QVariant(), true);
    }
    pSetCmdBar();
    pInitList();
    modServices::ShowColumnLegend(*lvList, *ebList);
    pRemoveFilter();
}

void frmFIList::pSetCmdBar()
{
    // Repainting is off while the bars are built, and both the normal path and the catch turn it
    // on again; an exit that skipped this would leave the bar frozen.
    try {
        ebList->setUpdatesEnabled(false);
        ebList->SetImageList(&m_app.imlBar16());
        cExplorerBar::Bar* blk = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Lista Documenti"));
        blk->SetToolTipText(QStringLiteral("List documenti "));
        blk->SetIsSpecial(true);
        blk->SetIconIndex(9);
        blk->AddItem(QStringLiteral("CMD1"), QStringLiteral("Apri documento"), 6)
            ->SetToolTipText(QStringLiteral("Apre in modifica il documento selezionato"));
        // Only general entries can be created from this list, so kinds 0 and 1 do not get the
        // command. ItemClick tests the kind again before it acts.
        if (m_kind == 2)
            blk->AddItem(QStringLiteral("CMD2"), QStringLiteral("Nuovo Documento"), 6)
                ->SetToolTipText(QStringLiteral("Crea un nuovo documento di cont. generale"));
        cExplorerBar::Bar* filter = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtro dati Documento"));
        filter->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        filter->AddItem(QStringLiteral("FILTER"), QStringLiteral("Fitro"), 8);
        filter->AddControl(picFilter);
        filter->AddItem(QStringLiteral("ADDFILT"), QStringLiteral("Esegui"), 28)
            ->SetToolTipText(QStringLiteral("Esegue il filtro selezionato"));
        filter->AddItem(QStringLiteral("REMFILT"), QStringLiteral("Rimuovi"), 29)
            ->SetToolTipText(QStringLiteral("Rimuove il filtro selezionato"));
        cExplorerBar::Bar* opt = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        opt->SetToolTipText(QStringLiteral("Opzioni varie"));
        opt->AddItem(QStringLiteral("REFRESH"), QStringLiteral("Aggiorna"), 26);
        opt->AddItem(QStringLiteral("PRTL"), QStringLiteral("Stampa lista"), 21);
        opt->AddItem(QStringLiteral("2XLS"), QStringLiteral("Esp. in Excel"), 60);
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmFIList"));
    }
}

void frmFIList::pInitList()
{
    try {
        const bool general = m_kind == 2;
        // The order of this array is the column order, and RefreshList writes its cells by these
        // positions. For general entries column 5 shows the document text in place of the
        // partner's name.
        const Column columns[] = {
            {"COL1", "N°Doc.", 2, "Numero documento"},
            {"COL2", "Tipo Doc.", 0, "Tipo di documento"},
            {"COL3", "Stato", 0, "Stato del documento"},
            {"COL4", "Dt Doc.", 3, "Data documento"},
            {"COL5", "Dare/Avere", 0, "Dare/Avere"},
            {"COL6", general ? "Testo Doc" : "Partner", 0,
             general ? "Testo descrittivo documento" : "Nome del Partner"},
            {"COL7", "Importo", 2, "Importo totale del documento"},
        };
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->setAllColumnsShowFocus(true);
        lvList->header()->setMinimumSectionSize(0);
        lvList->header()->setStretchLastSection(false);
        lvList->header()->setSectionsClickable(true);
        lvList->setColumnCount(int(std::size(columns)));
        QStringList titles;
        for (const Column& c : columns)
            titles << QString::fromUtf8(c.title);
        lvList->setHeaderLabels(titles);
        for (int i = 0; i < int(std::size(columns)); ++i) {
            // The header item carries the facts about a column, each under its own role: how it
            // sorts, its key, and for the first and the amount column the kind of cell.
            lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, columns[i].sortKind);
            lvList->headerItem()->setData(i, Qt::UserRole, QLatin1String(columns[i].key));
            // The number with its year ("12.2026") is no decimal number; the amount is one.
            if (i == 0)
                lvList->headerItem()->setData(i, modDDIC::ListCellKindRole, int(ListWorkbook::CellText));
            else if (i == kAmountColumn)
                lvList->headerItem()->setData(i, modDDIC::ListCellKindRole, int(ListWorkbook::CellAmount));
            lvList->headerItem()->setToolTip(i, QString::fromUtf8(columns[i].description));
            // 1440 twips are one inch; at 15 twips per pixel, for example, this gives 96 pixels.
            lvList->setColumnWidth(i, 1440 / modServices::TwipsPerPixel);
        }
        // The column is given no width but stays in place, so the positions of the columns after
        // it do not shift.
        if (m_colOption == 1)
            lvList->setColumnWidth(kCausalColumn, 0);
        lvList->headerItem()->setTextAlignment(kAmountColumn, Qt::AlignRight | Qt::AlignVCenter);
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmFIList"));
    }
}

// Returns to the starting filter: the document kind, the user restriction if there is one, and
// open documents only. For kind 1 with no conditions from the caller, oCond ends up with FIDOC =
// "V" and DOCST = "OP".
void frmFIList::pRemoveFilter()
{
    try {
        // Conditions count from 1. The walk goes from the last to the first because removing one
        // moves those behind it down, and a forward walk would skip the next.
        for (int i = oCond.Count(); i >= 1; --i) {
            const cCondItem& c = oCond.Condition(i);
            if (!IsField(c, "FIDOC") && !IsField(c, "USRADD"))
                oCond.Remove(i);
        }
        // A FIDOC condition passed in by the caller has precedence; the letter of the kind is
        // added only when there is none, so the two never stand side by side.
        bool kind = false;
        for (int i = 1; i <= oCond.Count(); ++i)
            kind = kind || IsField(oCond.Condition(i), "FIDOC");
        if (!kind)
            oCond.Add(QStringLiteral("FIDOC"), KindLetter(m_kind), opEqual, relAnd, QString(), QVariant(), true);
        // The loop above has removed any earlier DOCST condition, so repeated resets do not pile
        // up a second one.
        oCond.Add(QStringLiteral("DOCST"), QStringLiteral("OP"), opEqual, relAnd, QStringLiteral("Aperto"));
        cmbDocState->setEditText(QStringLiteral("Aperto"));
        cmbDtDoc->setEditText(QStringLiteral("Selezionare"));
        // The state combo is cleared of its tag but keeps the text "Aperto" set above, since that
        // is the condition now in force. The other three lose both text and code.
        for (cPickCombo* c : {cmbFIDoc, cmbBPF, cmbBPC, cmbDocState}) {
            if (c != cmbDocState)
                c->setEditText(QString());
            modServices::SetControlTag(c, QString());
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
        // After a failure oCond may be half rebuilt, so nothing is loaded and the rows on screen
        // stay as they are.
        return;
    }
    LoadList(oCond);
}

// Replaces the conditions of the previous run with those now chosen in the combos. Protected
// conditions stay, and so does DOCST, which is not rebuilt below. With causal tag "AB" and
// supplier tag "15" it adds FITYP = "AB" and BPSID = 15.
void frmFIList::pFilterList()
{
    for (int i = oCond.Count(); i >= 1; --i) {
        const cCondItem& c = oCond.Condition(i);
        if (!c.Protected() && !IsField(c, "DOCST"))
            oCond.Remove(i);
    }
    const QString causal = modServices::ControlTag(cmbFIDoc);
    if (!causal.isEmpty())
        oCond.Add(QStringLiteral("FITYP"), causal, opEqual, relAnd);
    // The tag is text, but the condition is given a number. The test for an empty tag has to come
    // first, because toLongLong() turns an empty string into 0 and the filter would then look for
    // partner 0.
    const QString supplier = modServices::ControlTag(cmbBPF);
    if (!supplier.isEmpty())
        oCond.Add(QStringLiteral("BPSID"), supplier.toLongLong(), opEqual, relAnd);
    const QString customer = modServices::ControlTag(cmbBPC);
    if (!customer.isEmpty())
        oCond.Add(QStringLiteral("BPSID"), customer.toLongLong(), opEqual, relAnd);
    LoadList(oCond);
}

// Fetches first and touches the list only afterwards. If no database is open or the query throws,
// the error is reported, rsList keeps its former rows and the list is not redrawn. The conditions
// are used for this one query and are not copied into oCond.
void frmFIList::LoadList(const cConditions& conditions)
{
    // The row limit is read with the rows.
    if (!CTexNum::CheckBoxes({txtNRow}))
        return;
    try {
        clsDB* db = m_app.DB();
        if (!db)
            throw TorvikError(DataError::NotOpen, QStringLiteral("frmFIList"), QStringLiteral("Nessun database aperto"));
        const int limit = DialogParts::RowLimit(txtNRow);
        // The cap goes into the statement; by DOCID, so the first rows are
        // the same on every engine. A negative limit shows nothing.
        rsList = db->GetDataRSTop(QStringLiteral("LHFI"), nullptr, &conditions, QStringLiteral("DOCID"), false,
                                  limit < 0 ? 1 : limit);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
        return;
    }
    RefreshList();
}

// Rebuilds the list from rsList without querying again. A null rsList or a negative limit leaves
// it empty.
void frmFIList::RefreshList()
{
    cHGlass hourglass;
    try {
        // With sorting on, Qt would move rows as they come in; off, they keep the order of the
        // recordset. Clearing m_sort as well drops the remembered direction of each column, which
        // no longer fits the new rows.
        lvList->setSortingEnabled(false);
        lvList->clear();
        m_sort.clear();
        if (!rsList)
            return;
        const int limit = DialogParts::RowLimit(txtNRow);
        if (limit < 0)
            return;
        QFont font = lvList->font();
        font.setPointSize(10);
        // Field positions are looked up once by name before the loop, so each row is read by
        // index.
        auto at = [&](const char* name) { return rsList->FieldIndex(QLatin1String(name)); };
        const int fNr = at("DOCNR"), fYe = at("DOCYE"), fId = at("DOCID"), fType = at("FTYPE"), fState = at("STATE"),
                  fDate = at("DOCDT"), fDA = at("CODDA"), fText = at("HTEXT"), fName = at("NAME1"), fAmount = at("IMPTT");
        auto text = [&](int field) { return modDBMain::NullToStr(rsList->Value(field)).trimmed(); };
        QList<QTreeWidgetItem*> items;
        int position = 0;
        for (rsList->MoveFirst(); !rsList->Eof(); rsList->MoveNext()) {
            // The limit is applied again because rsList may hold more rows than the box now
            // allows. With 200 the loop stops on reaching the 201st row; with 0 the counter is not
            // used and every row is shown.
            if (limit > 0 && ++position > limit)
                break;
            auto* item = new cValueSortItem;
            item->setText(0, text(fNr) + u'.' + text(fYe));
            // The document id is not shown; it travels in the first cell, where OpenRow and the
            // open command in ItemClick pick it up.
            item->setData(0, Qt::UserRole, text(fId));
            // Sorts by year, then by number: document 12 of 2026 gets 202600000012 and stands
            // after 9 of 2026, although "12.2026" as text would come first. This holds as long as
            // document numbers stay below 100000000.
            item->setData(0, cValueSortItem::SortValueRole, rsList->Value(fYe).toLongLong() * 100000000LL +
                                                                 rsList->Value(fNr).toLongLong());
            item->setText(1, text(fType));
            item->setText(2, text(fState));
            const QVariant date = rsList->Value(fDate);
            // A row without a date keeps an empty cell and gets no sort value. Otherwise the
            // Julian day number is the sort value, which rises by one per day whatever the date
            // looks like as text.
            if (HasValue(date)) {
                const QDate d = cCalendar::ReadDate(date);
                item->setText(3, cCalendar::DateText(d));
                item->setData(3, cValueSortItem::SortValueRole, d.toJulianDay());
            }
            item->setText(4, text(fDA));
            item->setText(kPartnerColumn, m_kind == 2 ? text(fText) : text(fName));
            const QVariant amount = rsList->Value(fAmount);
            if (HasValue(amount)) {
                const Currency c = amount.value<Currency>();
                item->setText(kAmountColumn, c.ToPlainDisplay());
                // The sort value is the raw integer of the amount, so 9 stands before 10, which a
                // comparison of the texts would turn round.
                item->setData(kAmountColumn, cValueSortItem::SortValueRole, qlonglong(c.Raw()));
            }
            item->setTextAlignment(kAmountColumn, Qt::AlignRight | Qt::AlignVCenter);
            for (int c = 0; c < lvList->columnCount(); ++c)
                item->setFont(c, font);
            items << item;
        }
        lvList->addTopLevelItems(items);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmFIList"));
    }
}

void frmFIList::SortColumn(int column) { modServices::SortListColumn(*lvList, m_sort, column); }

// Opens the document with false as the second argument, while the "Apri documento" command passes
// true to open it for editing. An index outside the list gives a null item and does nothing.
void frmFIList::OpenRow(int index)
{
    QTreeWidgetItem* item = index >= 0 ? lvList->topLevelItem(index) : nullptr;
    if (item && m_app.FI())
        m_app.FI()->showDoc(item->data(0, Qt::UserRole).toString(), false);
}

void frmFIList::ItemClick(const QString& key)
{
    if (key == u"CMD1") {
        QTreeWidgetItem* item = lvList->currentItem();
        // In Qt the current item need not be selected, for instance after the selection was
        // cleared, so both are tested before a document is opened.
        if (item && item->isSelected() && m_app.FI())
            m_app.FI()->showDoc(item->data(0, Qt::UserRole).toString(), true);
    } else if (key == u"CMD2") {
        if (m_kind == 2 && m_app.FI())
            (void)m_app.FI()->NewDoc();
    } else if (key == u"ADDFILT") {
        pFilterList();
    } else if (key == u"REMFILT") {
        pRemoveFilter();
    } else if (key == u"REFRESH") {
        // Reloads with oCond as it is. A causal or partner just picked in the combos does not
        // count until pFilterList has taken it over.
        LoadList(oCond);
    } else if (key == u"PRTL") {
        modServices::PrintList(lvList, windowTitle());
    } else if (key == u"2XLS") {
        modDDIC::ExportListToExcel(lvList, windowTitle());
    }
}

// The picker is handed oCond itself, unlike the causal and partner pickers, whose choice waits in
// a tag. This handler does not reload the list.
void frmFIList::cmbDocState_DropDown()
{
    cDocs* docs = m_app.Docs();
    if (!docs) {
        cApplication::ShowNotAvailable();
        return;
    }
    MatchDef def;
    (void)docs->FilterDocState(def, oCond, cmbDocState);
}

void frmFIList::cmbDtDoc_DropDown()
{
    cCalendar* cal = m_app.Cal();
    if (!cal) {
        cApplication::ShowNotAvailable();
        return;
    }
    // These locals only serve the call; what lasts is what it does to oCond or to the text of the
    // combo.
    QString start, end;
    bool between = true;
    (void)cal->GetBWDate(start, end, between, QStringLiteral("DOCDT"), &oCond, cmbDtDoc);
}

void frmFIList::cmbFIDoc_DropDown()
{
    if (!m_app.FI())
        return;
    // The picker receives the code chosen before. If it returns false, the tag and with it the
    // later filter stay unchanged.
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbFIDoc);
    if (m_app.FI()->GetFinTypeID(def, cmbFIDoc))
        modServices::SetControlTag(cmbFIDoc, def.sCode);
}

void frmFIList::cmbBPC_DropDown() { PickPartner(cmbBPC, true); }

void frmFIList::cmbBPF_DropDown() { PickPartner(cmbBPF, false); }

// Shared by both partner combos; customer only decides which search is called. The id is trimmed
// before it is stored, so a blank result becomes an empty tag, which pFilterList takes as no
// choice.
void frmFIList::PickPartner(cPickCombo* box, bool customer)
{
    cBPartner* bp = m_app.BPartner();
    if (!bp) {
        cApplication::ShowNotAvailable();
        return;
    }
    MatchDef def;
    def.sCode = modServices::ControlTag(box);
    if (customer ? bp->FindCustomer(def, box) : bp->FindSupplier(def, box))
        modServices::SetControlTag(box, def.sCode.trimmed());
}
