#include "windows/frmMovList.h"

#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cRsFields.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/ListWindowParts.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The value a cell sorts by: numbers and dates by value, texts by text.
constexpr int SortValueRole = Qt::UserRole + 2;

class MovItem : public cListItem
{
public:
    using cListItem::cListItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(col, SortValueRole);
        const QVariant b = other.data(col, SortValueRole);
        if (a.isValid() && b.isValid())
            return a.toLongLong() < b.toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

struct Column
{
    const char* title;
    const char* key;
    int twips;
    int sortKind; // 0 text, 1 number, 2 date
    const char* description;
};
const Column kColumns[] = {
    {"N°Doc.", "COL1", 1440, 1, "Numero documento"},
    {"Data", "COL2", 1440, 2, "Data movimento"},
    {"Causale", "COL4", 1440, 0, "Causale movimento"},
    {"Testo", "COL5", 1440, 0, "Testo movimento"},
    {"Bus.Partner", "COL15", 1440, 0, "Business partner"},
    {"Pos.", "COL6", 700, 0, "Posizione documento"},
    {"Materiale", "COL7", 1440, 1, "Codice Materiale"},
    {"Descrizione", "COL18", 1440, 0, "Descrizione del codice Materiale"},
    {"Q.tà", "COL10", 1440, 1, "Quantità della posizione nel documento"},
    {"UM", "COL11", 1440, 0, "Unità di misura della posizione"},
    {"Dispo Prec.", "COL12", 1440, 1, "Disponibilità precedente"},
};
constexpr int kDocColumns = 5;

QString Standard(const Quantity& q) { return q.ToDisplay(2, true); }

} // namespace

frmMovList::frmMovList(cApplication& app, QWidget* owner) : QWidget(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmMovList"));
    setWindowTitle(Title);
    const ListWindowParts::Frame frame = ListWindowParts::MakeFrame(*this);
    ebList = frame.bar;
    lvList = frame.list;
    lvViews = frame.views;

    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    auto* fl = new QVBoxLayout(picFilter);
    fl->addWidget(new QLabel(QStringLiteral("Casale Movimento"), picFilter));
    cmbMovType = new cPickCombo(picFilter);
    cmbMovType->setObjectName(QStringLiteral("cmbMovType"));
    cmbMovType->setEditable(true);
    fl->addWidget(cmbMovType);
    fl->addWidget(new QLabel(QStringLiteral("Data Movimento"), picFilter));
    cmbDtDoc = new cPickCombo(picFilter);
    cmbDtDoc->setObjectName(QStringLiteral("cmbDtDoc"));
    cmbDtDoc->setEditable(true);
    fl->addWidget(cmbDtDoc);
    fl->addWidget(new QLabel(QStringLiteral("Limite Righe a:"), picFilter));
    txtNRow = new QLineEdit(QStringLiteral("200"), picFilter);
    txtNRow->setObjectName(QStringLiteral("txtNRow"));
    fl->addWidget(txtNRow);

    picPos = new QWidget(this);
    picPos->setObjectName(QStringLiteral("picPos"));
    auto* pl = new QVBoxLayout(picPos);
    pl->addWidget(new QLabel(QStringLiteral("Codice Materiale"), picPos));
    txtMatCode = new QLineEdit(picPos);
    txtMatCode->setObjectName(QStringLiteral("txtMatCode"));
    pl->addWidget(txtMatCode);
    const ListWindowParts::QuantityFilter qty =
        ListWindowParts::AddQuantityFilter(*picPos, *pl, QStringLiteral("Quantità"));
    cmbQty = qty.compare;
    txtQty = qty.qty;
    picPos->setVisible(false);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (!item)
            return;
        try {
            ItemClick(item->Key());
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmMovList->ebList_ItemClick"));
        }
    });
    connect(cmbMovType, &cPickCombo::dropDown, this, [this] {
        try {
            MovTypeDropDown();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmMovList->cmbMovType_DropDown"));
        }
    });
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] {
        try {
            DateDropDown();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmMovList->cmbDtDoc_DropDown"));
        }
    });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OpenRow(item ? lvList->indexOfTopLevelItem(item) : -1); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { modServices::SortListColumn(*lvList, m_sort, column); });
}

frmMovList::~frmMovList() = default;

void frmMovList::InitList(qint32 mode, const cConditions* conditions)
{
    m_mode = mode;
    if (conditions)
        oCond = *conditions;
    picPos->setVisible(m_mode == 1);
    pSetCmdBar();
    pInitList();
    modServices::ShowColumnLegend(*lvList, *ebList);
    pRemoveFilter();
}

void frmMovList::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        modServices::AddFilterBar(*ebList, picFilter);
        if (m_mode == 1) {
            cExplorerBar::Bar* b = ebList->AddBar(QStringLiteral("FILTER2"), QStringLiteral("Filtro dati Posizioni"));
            b->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
            b->AddItem(QStringLiteral("FILTER2"), QStringLiteral("Fitro"), 8);
            b->AddControl(picPos);
            b->AddItem(QStringLiteral("ADDFILT2"), QStringLiteral("Esegui"), 28)
                ->SetToolTipText(QStringLiteral("Esegue il filtro selezionato"));
            b->AddItem(QStringLiteral("REMFILT2"), QStringLiteral("Rimuovi"), 29)
                ->SetToolTipText(QStringLiteral("Rimuove il filtro selezionato"));
        }
        modServices::AddViewBar(*ebList);
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        bar->AddItem(QStringLiteral("REFRESH"), QStringLiteral("Aggiorna"), 26);
        bar->AddItem(QStringLiteral("PRTL"), QStringLiteral("Stampa lista"), 21);
        bar->AddItem(QStringLiteral("E2XLS"), QStringLiteral("Esporta in Excel"), 60);
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmMovList::pInitList()
{
    try {
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->setAllColumnsShowFocus(true);
        lvList->header()->setMinimumSectionSize(0);
        lvList->header()->setStretchLastSection(false);
        lvList->header()->setSectionsClickable(true);
        const int n = m_mode == 1 ? int(std::size(kColumns)) : kDocColumns;
        lvList->setColumnCount(n);
        QStringList titles;
        for (int i = 0; i < n; ++i)
            titles << QString::fromUtf8(kColumns[i].title);
        lvList->setHeaderLabels(titles);
        for (int i = 0; i < n; ++i) {
            lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, kColumns[i].sortKind);
            lvList->headerItem()->setData(i, Qt::UserRole, QLatin1String(kColumns[i].key));
            lvList->headerItem()->setToolTip(i, QString::fromUtf8(kColumns[i].description));
            lvList->setColumnWidth(i, kColumns[i].twips / modServices::TwipsPerPixel);
        }
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

void frmMovList::pRemoveFilter()
{
    try {
        oCond.Clear(true);
        const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : cCalendar::DateText(QDate::currentDate());
        oCond.Add(QStringLiteral("MOVDT"), today, opEqual, relNone, QString(), QVariant(), true);
        cmbDtDoc->setEditText(today);
        txtMatCode->clear();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
        return;
    }
    LoadList();
}

void frmMovList::pFilterList()
{
    try {
        oCond.Clear(false);
        if (!txtMatCode->text().isEmpty())
            oCond.Add(QStringLiteral("MATID"), clsDB::ConvWildcard(txtMatCode->text()), opLike,
                      oCond.Count() == 0 ? relNone : relAnd);
        const QString cmp = cmbQty->currentText().trimmed();
        const QString qtyText = txtQty->text().trimmed();
        if (!cmp.isEmpty() && !qtyText.isEmpty()) {
            const int op = ListWindowParts::CompareOperator(cmp);
            const std::optional<Quantity> qty = Quantity::ParseDisplay(qtyText);
            if (op < 0 || !qty)
                throw TorvikError(13, QStringLiteral("frmMovList"), QStringLiteral("Tipo non corrispondente"));
            oCond.Add(QStringLiteral("MVQTY"), QVariant::fromValue(*qty), op, oCond.Count() == 0 ? relNone : relAnd);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pFilterList "));
        return;
    }
    LoadList();
}

int frmMovList::RowLimit() const
{
    bool ok = false;
    const int n = txtNRow->text().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void frmMovList::LoadList()
{
    try {
        clsDB* db = m_app.DB();
        if (!db)
            throw TorvikError(91, QStringLiteral("frmMovList"), QStringLiteral("Nessuna connessione al database"));
        // The newest rows up to the limit, shown oldest first.
        QStringList order{QStringLiteral("MOVDT"), QStringLiteral("DOCID")};
        if (m_mode == 1)
            order << QStringLiteral("POSID");
        // Only the columns the list shows.
        cRsFields fields;
        QStringList columns{QStringLiteral("DOCID"), QStringLiteral("MOVDT"), QStringLiteral("STEXT"), QStringLiteral("HTEXT"),
                            QStringLiteral("TDCRIF"), QStringLiteral("DOCRIF")};
        if (m_mode == 1)
            columns << QStringLiteral("POSID") << QStringLiteral("MATID") << QStringLiteral("MTEXT") << QStringLiteral("MVQTY")
                    << QStringLiteral("UMMOV") << QStringLiteral("DISPO") << QStringLiteral("NAME1");
        for (const QString& c : columns)
            fields.Add(c);
        const int limit = RowLimit();
        rsList = db->GetDataRSTop(m_mode == 1 ? QStringLiteral("LMOVDET") : QStringLiteral("LHMOV"), &fields, &oCond, order,
                                  limit > 0, limit);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
        return;
    }
    RefreshList();
}

void frmMovList::RefreshList()
{
    cHGlass hourglass;
    try {
        lvList->setVisible(false);
        lvList->setSortingEnabled(false);
        lvList->clear();
        if (!rsList) {
            lvList->setVisible(true);
            return;
        }
        QFont font = lvList->font();
        font.setPointSize(10);
        lvList->setFont(font);
        std::vector<int> rows;
        const int count = rsList->RecordCount();
        const bool newestFirst = RowLimit() > 0;
        for (int i = 0; i < count; ++i)
            rows.push_back(newestFirst ? count - 1 - i : i);
        auto at = [&](const char* name) { return rsList->FieldIndex(QLatin1String(name)); };
        const int fDoc = at("DOCID"), fDate = at("MOVDT"), fReason = at("STEXT"), fText = at("HTEXT"),
                  fRifType = at("TDCRIF"), fRif = at("DOCRIF");
        const int fPos = m_mode == 1 ? at("POSID") : -1, fMat = m_mode == 1 ? at("MATID") : -1,
                  fMatText = m_mode == 1 ? at("MTEXT") : -1, fQty = m_mode == 1 ? at("MVQTY") : -1,
                  fUm = m_mode == 1 ? at("UMMOV") : -1, fDispo = m_mode == 1 ? at("DISPO") : -1,
                  fName = m_mode == 1 ? at("NAME1") : -1;
        // One question per referenced document.
        QMap<QString, QString> partners;
        cDocs* docs = m_app.Docs();
        QList<QTreeWidgetItem*> items;
        int position = 0;
        for (int r : rows) {
            rsList->SetAbsolutePosition(r + 1);
            auto* item = new MovItem;
            const QString docId = modDBMain::NullToStr(rsList->Value(fDoc));
            item->setText(0, docId);
            item->setData(0, Qt::UserRole, docId);
            item->setData(0, SortValueRole, docId.toLongLong());
            const QVariant dateValue = rsList->Value(fDate);
            const QDate date = HasValue(dateValue) ? cCalendar::ReadDate(dateValue) : QDate();
            item->setText(1, date.isValid() ? cCalendar::DateText(date) : QString());
            item->setData(1, SortValueRole, date.isValid() ? date.toJulianDay() : 0);
            item->setText(2, modDBMain::NullToStr(rsList->Value(fReason)));
            item->setText(3, modDBMain::NullToStr(rsList->Value(fText)));
            const QString rifType = modDBMain::NullToStr(rsList->Value(fRifType)).trimmed();
            QString partner;
            if (!rifType.isEmpty() && docs) {
                const QString rif = modDBMain::NullToStr(rsList->Value(fRif)).trimmed();
                const QString key = rifType + u'-' + rif;
                auto it = partners.find(key);
                if (it == partners.end())
                    it = partners.insert(key, docs->GetRifDocBPName(rifType, rif));
                partner = *it;
            }
            QVariant quantity;
            if (m_mode == 1) {
                const QString pos = modDBMain::NullToStr(rsList->Value(fPos));
                item->setText(5, pos);
                item->setText(6, modDBMain::NullToStr(rsList->Value(fMat)).trimmed());
                item->setText(7, modDBMain::NullToStr(rsList->Value(fMatText)).trimmed());
                const Quantity qty = StockValues::ToQty(rsList->Value(fQty));
                item->setText(8, Standard(qty));
                item->setData(8, SortValueRole, qlonglong(qty.Raw()));
                item->setTextAlignment(8, Qt::AlignRight | Qt::AlignVCenter);
                item->setText(9, modDBMain::NullToStr(rsList->Value(fUm)));
                const QVariant dispo = rsList->Value(fDispo);
                if (HasValue(dispo)) {
                    const Quantity before = qty + StockValues::ToQty(dispo);
                    item->setText(10, Standard(before));
                    item->setData(10, SortValueRole, qlonglong(before.Raw()));
                } else {
                    item->setText(10, QStringLiteral("-ND-"));
                }
                item->setTextAlignment(10, Qt::AlignRight | Qt::AlignVCenter);
                const QString name = modDBMain::NullToStr(rsList->Value(fName));
                if (partner.isEmpty() && !name.isEmpty())
                    partner = name;
                quantity = qty.ToDouble();
            }
            item->setText(4, partner);
            QString state;
            modServices::SetDocRowColor(*item, QStringLiteral("EMov"), state, ++position, QVariant(), quantity);
            items << item;
        }
        lvList->addTopLevelItems(items);
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmMovList"));
    }
}

void frmMovList::MovTypeDropDown()
{
    cDocs* docs = m_app.Docs();
    if (!docs) {
        cApplication::ShowNotAvailable();
        return;
    }
    MatchDef def;
    if (!docs->FilterMovType(def, oCond, cmbMovType))
        return;
    // The reason choice stays through "Esegui", one reason as well as several.
    for (int i = 1; i <= oCond.Count(); ++i)
        if (oCond.Condition(i).FieldName().compare(QStringLiteral("MOVID"), Qt::CaseInsensitive) == 0)
            oCond.Condition(i).SetProtected(true);
}

void frmMovList::DateDropDown()
{
    cCalendar* cal = m_app.Cal();
    if (!cal) {
        cApplication::ShowNotAvailable();
        return;
    }
    QString start, end;
    bool between = false;
    (void)cal->GetBWDate(start, end, between, QStringLiteral("MOVDT"), &oCond, cmbDtDoc);
}

void frmMovList::OpenRow(int index)
{
    QTreeWidgetItem* item = index >= 0 ? lvList->topLevelItem(index) : nullptr;
    if (!item)
        return;
    try {
        if (cMaterials* mat = m_app.MatMan())
            mat->OpenMovDoc(item->data(0, Qt::UserRole).toString().toInt());
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmMovList->lvList_ItemDblClick"));
    }
}

void frmMovList::ItemClick(const QString& key)
{
    if (key == u"REFRESH") {
        LoadList();
    } else if (key == u"ADDFILT" || key == u"ADDFILT2") {
        pFilterList();
    } else if (key == u"REMFILT" || key == u"REMFILT2") {
        pRemoveFilter();
    } else if (lvViews->SetViewByKey(key)) {
        // the display switched
    } else if (key == u"PRTL") {
        modServices::PrintList(lvList, QStringLiteral("Lista Documenti materiali"));
    } else if (key == u"E2XLS") {
        modDDIC::ExportListToExcel(lvList, QStringLiteral("Lista movimenti"));
    }
}
