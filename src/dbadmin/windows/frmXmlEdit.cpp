#include "frmXmlEdit.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cImageList.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "frmXMLItem.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

constexpr int IndentPixels = 15;
const QString MenuFilter = QStringLiteral("Torvik Menù file (*.txl)");

} // namespace

frmXmlEdit::frmXmlEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmXmlEdit"));
    setWindowTitle(QStringLiteral("Visualizzazione lista"));
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    grdList = new cGrid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    chkHier = new QCheckBox(QStringLiteral("Stesso livello"), this);
    chkHier->setObjectName(QStringLiteral("chkHier"));
    connect(chkHier, &QCheckBox::toggled, this, [this](bool on) {
        chkHier->setText(on ? QStringLiteral("Sotto - Livello ") : QStringLiteral("Stesso livello"));
    });
    chkHier->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 10, 10);
    layout->addWidget(ebList);
    layout->addWidget(grdList, 1);
    pSetCmdBar();
    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) { ItemClick(item->Key()); });
    connect(grdList, &cGrid::requestEdit, this, [this](int row, int) { EditRow(row); });
    grdList->viewport()->installEventFilter(this);
    resize(900, 560);
}

void frmXmlEdit::pSetCmdBar()
{
    try {
        cApplication& app = *cApplication::Instance();
        ebList->SetImageList(&app.imlBar16());
        cExplorerBar::Bar* b = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("File XML"));
        b->SetToolTipText(QStringLiteral("Azioni varie per XML"));
        b->AddItem(QStringLiteral("CMD1"), QStringLiteral("Menù principale"), 6)->SetToolTipText(QStringLiteral("Menù tipo 1"));
        b->AddItem(QStringLiteral("CMD2"), QStringLiteral("Menù laterale"), 6)->SetToolTipText(QStringLiteral("Menù tipo 2"));
        b->AddItem(QStringLiteral("CMD3"), QStringLiteral("DB Script"), 6)->SetToolTipText(QStringLiteral("DB Script"));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmXmlEdit::Prepare(cXmlRows::Kind kind)
{
    m_kind = kind;
    // The level box outlives the group that hosts it.
    chkHier->hide();
    chkHier->setParent(this);
    ebList->RemoveBar(QStringLiteral("Actions"));
    struct Item
    {
        const char* key;
        const char* text;
    };
    std::vector<Item> items;
    QString title, tip;
    if (kind == cXmlRows::TopMenu) {
        title = QStringLiteral("Menù Principale");
        tip = QStringLiteral("Azioni per Menù Principale");
        items = {{"M11", "Agg. voce"}, {"M12", "Elimina nodo"}, {"M13", "Salva File"}};
    } else if (kind == cXmlRows::LeftMenu) {
        title = QStringLiteral("Menù Laterale");
        tip = QStringLiteral("Azioni per Menù Laterale");
        items = {{"M21", "Agg. Folder"}, {"M22", "Agg. Voce"}, {"M23", "Elimina nodo"}, {"M24", "Salva File"}};
    } else {
        title = QStringLiteral("Schemi Database");
        tip = QStringLiteral("Azioni per schemi database");
        items = {{"SK1", "Agg. Schema"}, {"SK2", "Agg. Gruppo"}, {"SK3", "Agg. Script"}, {"SK4", "Elimina nodo"}, {"SK5", "Salva File"}};
    }
    cExplorerBar::Bar* b = ebList->AddBar(QStringLiteral("Actions"), title);
    b->SetToolTipText(tip);
    if (kind != cXmlRows::LeftMenu) {
        b->AddControl(chkHier);
        chkHier->show();
    }
    for (const Item& i : items)
        b->AddItem(QString::fromLatin1(i.key), QString::fromUtf8(i.text), 6);
    // The grid, empty with the columns of the kind.
    grdList->SetRedraw(false);
    grdList->SetImageList(&cApplication::Instance()->imlTree());
    while (grdList->Rows() > 0)
        grdList->RemoveRow(grdList->Rows());
    grdList->setColumnCount(0);
    if (kind == cXmlRows::Schema) {
        grdList->AddColumn(QStringLiteral("COL0"), QStringLiteral("Level"), 0, 100, false);
        grdList->AddColumn(QStringLiteral("COL1"), QStringLiteral("Nodo"), 0, 150, true);
        grdList->AddColumn(QStringLiteral("COL2"), QStringLiteral("Tipo"), 0, 100, true);
        grdList->AddColumn(QStringLiteral("COL3"), QStringLiteral("Note"), 0, 100, true);
        grdList->AddColumn(QStringLiteral("COL5"), QStringLiteral("Text"), 0, 100, false);
        grdList->AddColumn(QStringLiteral("COL6"), QStringLiteral("Node"), 0, 100, false);
        grdList->AddColumn(QStringLiteral("COL7"), QStringLiteral("Type"), 0, 100, false);
        grdList->AddColumn(QStringLiteral("COL8"), QStringLiteral("Source"), 0, 100, false);
    } else {
        grdList->AddColumn(QStringLiteral("COL0"), QStringLiteral("Level"), 0, 100, false);
        grdList->AddColumn(QStringLiteral("COL1"), QStringLiteral("Nodo"), 0, 150, true);
        grdList->AddColumn(QStringLiteral("COL2"), QStringLiteral("Descrizione"), 0, 150, true);
        grdList->AddColumn(QStringLiteral("COL3"), QStringLiteral("Auth"), 0, 100, true);
        grdList->AddColumn(QStringLiteral("COL4"), QStringLiteral("Tool Tip"), 0, 150, true);
        grdList->AddColumn(QStringLiteral("COL5"), QStringLiteral("Icon"), 0, 100, false);
    }
    grdList->SetRedraw(true);
}

void frmXmlEdit::Fill()
{
    grdList->SetRedraw(false);
    while (grdList->Rows() > 0)
        grdList->RemoveRow(grdList->Rows());
    const cXmlRows& rows = Current();
    const int columns = m_kind == cXmlRows::Schema ? 8 : 6;
    for (size_t i = 0; i < rows.Rows().size(); ++i) {
        const cXmlRows::Row& r = rows.Rows()[i];
        const int g = grdList->AddRow();
        grdList->SetCellText(g, 1, QString::number(r.depth));
        for (int c = 2; c <= columns; ++c)
            grdList->SetCellText(g, c, r.cell[c]);
        grdList->SetCellIndent(g, 2, r.depth * IndentPixels);
        const bool parent = int(i) + 1 < int(rows.Rows().size()) && rows.Rows()[i + 1].depth > r.depth;
        const bool foldable = m_kind == cXmlRows::Schema || parent || (m_kind == cXmlRows::LeftMenu && r.depth == 0);
        grdList->SetCellIcon(g, 2, foldable ? (r.folded ? 0 : 1) : -1);
        grdList->SetRowVisible(g, !r.hidden);
    }
    grdList->SetRedraw(true);
}

void frmXmlEdit::Load(cXmlRows::Kind kind, const QString& path)
{
    cXmlRows& rows = m_files[size_t(kind)];
    rows = cXmlRows(kind);
    if (path.isEmpty())
        return;
    const QString error = rows.Load(path);
    if (!error.isEmpty()) {
        modMessage::MsgBox(error, modMessage::Exclamation, modMessage::UserTitle);
        return;
    }
    Fill();
}

void frmXmlEdit::pLoadTopMenu()
{
    try {
        Prepare(cXmlRows::TopMenu);
        const QString path = modFileDialog::GetOpenFileName(QStringLiteral("Apri file per barra dei menù"),
                                                            QDir(modEnvironment::ProgramFolder()).filePath(QStringLiteral("Mnu1List.txl")),
                                                            MenuFilter, this);
        if (!path.isEmpty())
            m_topFile = path;
        Load(cXmlRows::TopMenu, path);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmXmlEdit->pLoadTopMenu"));
    }
}

void frmXmlEdit::pLoadLeftMenu()
{
    try {
        Prepare(cXmlRows::LeftMenu);
        const QString path = modFileDialog::GetOpenFileName(QStringLiteral("Apri file per barra laterale"),
                                                            QDir(modEnvironment::ProgramFolder()).filePath(QStringLiteral("Mnu2List.txl")),
                                                            MenuFilter, this);
        if (!path.isEmpty())
            m_leftFile = path;
        Load(cXmlRows::LeftMenu, path);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmXmlEdit->pLoadLeftMenu"));
    }
}

void frmXmlEdit::pLoadDBSchema()
{
    try {
        Prepare(cXmlRows::Schema);
        Load(cXmlRows::Schema, QDir(modEnvironment::ProgramFolder()).filePath(QStringLiteral("dbschema.xml")));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmXmlEdit->pLoadDBSchema"));
    }
}

void frmXmlEdit::pToggleNode(int row)
{
    Current().Toggle(row - 1);
    Fill();
}

bool frmXmlEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdList->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        int row = 0, col = 0;
        if (grdList->CellFromPoint(at, row, col) && col == 2) {
            const QRect cell = grdList->visualRect(grdList->model()->index(row - 1, 1));
            const int into = at.x() - cell.left() - grdList->CellIndent(row, 2);
            if (into >= 0 && into < 20 && grdList->CellIcon(row, 2) >= 0)
                pToggleNode(row);
        }
    }
    return QWidget::eventFilter(watched, event);
}

int frmXmlEdit::Selected() const { return grdList->SelectedRow() - 1; }

void frmXmlEdit::Save(const QString& place)
{
    try {
        cXmlRows& rows = Current();
        // Only a kind whose last load succeeded, into the file it came from.
        if (!rows.Loaded()) {
            modMessage::MsgBox(QStringLiteral("Caricare prima il file da salvare."), modMessage::Exclamation,
                               modMessage::UserTitle);
            return;
        }
        QString error;
        rows.Text(&error);
        if (!error.isEmpty())
            throw TorvikError(3001, QStringLiteral("frmXmlEdit"), error);
        if (rows.ChangedOnDisk()
            && modMessage::MsgBox(QStringLiteral("Il file '%1' è stato modificato dopo il caricamento. Sovrascriverlo?")
                                      .arg(QDir::toNativeSeparators(rows.Path())),
                                  modMessage::YesNo | modMessage::Question | modMessage::DefaultButton2, modMessage::UserTitle)
                   != modMessage::Yes)
            return;
        rows.Save();
        modMessage::MsgBox(QStringLiteral("File salvato correttamente"), modMessage::Information, modMessage::UserTitle);
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

void frmXmlEdit::Add(cXmlRows::Add what, const QString& title, int dialogKind)
{
    try {
        cXmlRows& rows = Current();
        if (!rows.Loaded())
            return;
        int index = 0, depth = 0;
        const int selected = Selected();
        if (!rows.AddPosition(what, selected, chkHier->isChecked(), index, depth))
            return;
        frmXMLItem dlg(this);
        dlg.lblTitle->setText(title);
        dlg.InitForm(dialogKind);
        if (what == cXmlRows::Add::LeftGroup) {
            dlg.lblIcon->hide();
            dlg.txtIcon->hide();
        }
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        cXmlRows::Row r;
        r.depth = depth;
        switch (what) {
        case cXmlRows::Add::Schema:
            r.cell[2] = QStringLiteral("Schema");
            r.cell[6] = QStringLiteral("Schema");
            r.cell[3] = r.cell[7] = dlg.cmbSchemaType->currentText();
            r.cell[4] = dlg.txtVer->text();
            break;
        case cXmlRows::Add::Group:
            r.cell[2] = QStringLiteral("Gruppo");
            r.cell[6] = QStringLiteral("Group");
            r.cell[3] = r.cell[7] = dlg.txtGroup->text();
            r.cell[4] = dlg.txtGrpText->text();
            break;
        case cXmlRows::Add::Script:
            r.cell[2] = QStringLiteral("Script");
            r.cell[6] = QStringLiteral("Script");
            r.cell[3] = r.cell[7] = dlg.cmbType->currentText();
            r.cell[8] = dlg.txtSource->text();
            r.cell[5] = dlg.txtScript->toPlainText();
            r.cell[4] = dlg.txtScriptText->text();
            break;
        default:
            r.cell[2] = dlg.txtMnuName->text();
            r.cell[3] = dlg.txtMnuText->text();
            r.cell[4] = dlg.txtAuth->text();
            r.cell[5] = dlg.txtToolTip->toPlainText();
            r.cell[6] = what == cXmlRows::Add::LeftGroup ? QString() : dlg.txtIcon->text();
            r.hasIcon = !r.cell[6].isEmpty();
            break;
        }
        rows.Insert(index, r);
        Fill();
        grdList->SetSelectedRow(index + 1);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmXmlEdit->pAddDBItem"));
    }
}

void frmXmlEdit::DeleteNode()
{
    const int selected = Selected();
    cXmlRows& rows = Current();
    if (selected < 0 || selected >= int(rows.Rows().size()))
        return;
    if (modMessage::MsgBox(QStringLiteral("Eliminare ' ") + rows.Rows()[size_t(selected)].cell[2] + QStringLiteral("' selezionato?"),
                           modMessage::YesNo | modMessage::Information, QStringLiteral("Richiesta conferma"))
        != modMessage::Yes)
        return;
    rows.Delete(selected);
    Fill();
}

void frmXmlEdit::EditRow(int row)
{
    try {
        cXmlRows& rows = Current();
        if (row < 1 || row > int(rows.Rows().size()))
            return;
        cXmlRows::Row& r = rows.Rows()[size_t(row - 1)];
        frmXMLItem dlg(this);
        if (m_kind == cXmlRows::Schema) {
            const QString node = r.cell[6];
            if (node == u"Schema") {
                dlg.lblTitle->setText(QStringLiteral("Modifica schema database"));
                dlg.InitForm(2);
                dlg.cmbSchemaType->setEditText(r.cell[3]);
                dlg.txtVer->setText(r.cell[4]);
            } else if (node == u"Group") {
                dlg.lblTitle->setText(QStringLiteral("Modifica gruppo database"));
                dlg.InitForm(1);
                dlg.txtGroup->setText(r.cell[3]);
                dlg.txtGrpText->setText(r.cell[4]);
            } else if (node == u"Script") {
                dlg.lblTitle->setText(QStringLiteral("Modifica script database"));
                dlg.InitForm(0);
                dlg.txtSource->setText(r.cell[8]);
                dlg.cmbType->setEditText(r.cell[3]);
                dlg.txtScriptText->setText(r.cell[4]);
                dlg.txtScript->setPlainText(r.cell[5]);
            } else {
                return;
            }
            modModal::ShowModal(dlg);
            if (!dlg.OK)
                return;
            if (node == u"Schema") {
                r.cell[3] = r.cell[7] = dlg.cmbSchemaType->currentText();
                r.cell[4] = dlg.txtVer->text();
            } else if (node == u"Group") {
                r.cell[3] = r.cell[7] = dlg.txtGroup->text();
                r.cell[4] = dlg.txtGrpText->text();
            } else {
                r.cell[3] = r.cell[7] = dlg.cmbType->currentText();
                r.cell[8] = dlg.txtSource->text();
                r.cell[5] = dlg.txtScript->toPlainText();
                r.cell[4] = dlg.txtScriptText->text();
            }
        } else {
            const bool leftGroup = m_kind == cXmlRows::LeftMenu && r.depth == 0;
            if (m_kind == cXmlRows::TopMenu)
                dlg.lblTitle->setText(QStringLiteral("Modifica voce menù"));
            else if (leftGroup)
                dlg.lblTitle->setText(QStringLiteral("Modifica Folder menù"));
            else if (r.depth == 1)
                dlg.lblTitle->setText(QStringLiteral("Modifica voce Menù"));
            dlg.InitForm(3);
            if (leftGroup) {
                dlg.lblIcon->hide();
                dlg.txtIcon->hide();
            }
            dlg.txtMnuName->setText(r.cell[2]);
            dlg.txtMnuText->setText(r.cell[3]);
            dlg.txtAuth->setText(r.cell[4]);
            dlg.txtToolTip->setPlainText(r.cell[5]);
            dlg.txtIcon->setText(r.cell[6]);
            modModal::ShowModal(dlg);
            if (!dlg.OK)
                return;
            r.cell[2] = dlg.txtMnuName->text();
            r.cell[3] = dlg.txtMnuText->text();
            r.cell[4] = dlg.txtAuth->text();
            r.cell[5] = dlg.txtToolTip->toPlainText();
            if (!leftGroup) {
                r.cell[6] = dlg.txtIcon->text();
                r.hasIcon = r.hasIcon || !r.cell[6].isEmpty();
            }
        }
        Fill();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmXmlEdit->pAddDBItem"));
    }
}

void frmXmlEdit::ItemClick(const QString& key)
{
    using A = cXmlRows::Add;
    if (key == u"CMD1")
        pLoadTopMenu();
    else if (key == u"CMD2")
        pLoadLeftMenu();
    else if (key == u"CMD3")
        pLoadDBSchema();
    else if (key == u"M11")
        Add(A::MenuEntry, QStringLiteral("Creazione nuova voce menù"), 3);
    else if (key == u"M21")
        Add(A::LeftGroup, QStringLiteral("Creazione nuovo folder"), 3);
    else if (key == u"M22")
        Add(A::LeftItem, QStringLiteral("Creazione nuova voce menu"), 3);
    else if (key == u"SK1")
        Add(A::Schema, QStringLiteral("Creazione nuovo schema"), 2);
    else if (key == u"SK2")
        Add(A::Group, QStringLiteral("Creazione nuovo gruppo"), 1);
    else if (key == u"SK3")
        Add(A::Script, QStringLiteral("Creazione nuovo script DB"), 0);
    else if (key == u"M12" || key == u"M23" || key == u"SK4")
        DeleteNode();
    else if (key == u"M13")
        Save(QStringLiteral("Form frmXmlEdit->pSaveDBSk"));
    else if (key == u"M24")
        Save(QStringLiteral("Form frmXmlEdit->pSaveLeftMenu"));
    else if (key == u"SK5")
        Save(QStringLiteral("Form frmXmlEdit->pSaveDBSk"));
}
