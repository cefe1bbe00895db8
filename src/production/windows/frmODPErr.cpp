/*
 * Lists the production orders that cOdpCorrection reports as possibly wrong and lets the user
 * correct, open, print or export them. The constructor builds the controls, connects them and
 * fills the list at once, so no separate loading call is needed. Each row keeps its document id
 * hidden on the first column, and both the correction and the double click work from that id
 * rather than from the visible number. The application object and its database come from App(), so
 * both must be ready before the dialog is created.
 */
#include "windows/frmODPErr.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cDocs.h"
#include "cImageList.h"
#include "cOdpCorrection.h"
#include "cProdStock.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

frmODPErr::frmODPErr(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmODPErr"));
    setWindowTitle(QStringLiteral("Lista ODP Nuovi possibilmente errati"));
    resize(520, 380);
    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setMinimumSize(500, 320);
    lvList->setRootIsDecorated(false);
    lvList->setSelectionMode(QAbstractItemView::SingleSelection);
    // An empty picture name leaves the button without an icon, so no image is looked up for it.
    auto button = [this](const char* name, const QString& caption, const char* picture, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        if (*picture)
            b->setIcon(App().imlBar16().Icon(QLatin1String(picture)));
        b->setToolTip(tip);
        b->setMinimumSize(90, 28);
        return b;
    };
    cmdErrata = button("cmdErrata", QStringLiteral("Correggi"), "", QString());
    cmdPrint = button("cmdPrint", QStringLiteral("Stampa"), "PRT", QStringLiteral("Stampa il risultato"));
    CmdToXls = button("CmdToXls", QStringLiteral("Excel"), "XLS", QStringLiteral("Esporta in Excel"));
    cmdCancel = button("cmdCancel", QStringLiteral("Chiudi"), "OK", QString());
    // The list takes whatever room the window has; the commands stay below it.
    auto* commands = new QHBoxLayout;
    commands->addWidget(cmdErrata);
    commands->addStretch(1);
    commands->addWidget(cmdPrint);
    commands->addWidget(CmdToXls);
    commands->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 12);
    layout->setSpacing(10);
    layout->addWidget(lvList, 1);
    layout->addLayout(commands);
    // Wraps each handler so that an exception ends in a report instead of escaping into Qt's event
    // loop, which does not support that. The connections capture it by value because they outlive
    // the constructor.
    auto guarded = [](const char* place, auto step) {
        try {
            step();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmODPErr->") + QLatin1String(place));
        }
    };
    connect(cmdErrata, &QPushButton::clicked, this, [this, guarded] { guarded("cmdErrata_Click", [this] { cmdErrata_Click(); }); });
    connect(cmdPrint, &QPushButton::clicked, this,
            [this, guarded] { guarded("cmdPrint_Click", [this] { modServices::PrintList(lvList, windowTitle()); }); });
    connect(CmdToXls, &QPushButton::clicked, this,
            [this, guarded] { guarded("CmdToXls_Click", [this] { modDDIC::ExportListToExcel(lvList, windowTitle()); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(lvList, &QTreeWidget::itemDoubleClicked, this,
            [this, guarded] { guarded("lvList_DblClick", [this] { lvList_DblClick(); }); });
    // Comes last because it needs the list widget.
    initForm();
}

frmODPErr::~frmODPErr() = default;

// Fills the list with five columns. A failure shows the list again and keeps the rows added up to
// then.
void frmODPErr::initForm()
{
    try {
        lvList->setVisible(false);
        lvList->clear();
        lvList->setHeaderLabels({QStringLiteral("N° ODP"), QStringLiteral("Codice Materiale"),
                                 QStringLiteral("Descrizione breve"), QStringLiteral("Stato"),
                                 QStringLiteral("Ultimo avanz.")});
        for (int c = 0; c < 5; ++c)
            lvList->setColumnWidth(c, 96);
        lvList->setVisible(true);
        QFont font = lvList->font();
        font.setPointSize(10);
        cOdpCorrection corr(App(), *App().DB());
        for (const cOdpCorrection::Listed& l : corr.List()) {
            // The state is shown as text when the document manager exists, otherwise as its bare
            // code. An order without a last confirmation gets an empty date cell.
            auto* it = new QTreeWidgetItem(lvList, {l.number, l.matId, l.maTxt,
                                                    App().Docs() ? App().Docs()->GetDocStateText(l.docSt) : l.docSt,
                                                    l.lastConf.isValid() ? l.lastConf.toString(QStringLiteral("dd/MM/yyyy"))
                                                                         : QString()});
            // Stored as a string; cmdErrata_Click turns it back into a number, while
            // lvList_DblClick passes it on as text.
            it->setData(0, Qt::UserRole, QString::number(l.docId));
            for (int c = 0; c < 5; ++c)
                it->setFont(c, font);
        }
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportErrorEn(QStringLiteral("initForm of Form frmODPErr"), TorvikError::FromCurrent());
    }
}

// Corrects the selected order after a confirmation, since the operation cannot be undone. Any
// answer but Yes leaves the order alone.
void frmODPErr::cmdErrata_Click()
{
    QTreeWidgetItem* it = lvList->currentItem();
    // The current item is not necessarily selected: a row can hold the focus without being
    // highlighted, and that must not count as a choice here.
    if (!it || !it->isSelected()) {
        modMessage::MsgBox(QStringLiteral("Selezionare una riga."), modMessage::OkOnly, modMessage::ErrorTitle);
        return;
    }
    if (modMessage::MsgBox(QStringLiteral("Si vuole correggere il documento selezionato? L'operazione non è reversibile!"),
                           modMessage::YesNo | modMessage::Question, QStringLiteral("Richiesta conferma")) !=
        modMessage::Yes)
        return;
    cOdpCorrection corr(App(), *App().DB());
    corr.Correct(it->data(0, Qt::UserRole).toString().toInt(), it->text(0));
}

void frmODPErr::lvList_DblClick()
{
    // A double click can arrive with no current row, and then nothing is opened.
    QTreeWidgetItem* it = lvList->currentItem();
    if (!it)
        return;
    bool edit = false;
    if (cProdStock* stock = App().PeS())
        stock->showDoc(it->data(0, Qt::UserRole).toString(), edit);
}
