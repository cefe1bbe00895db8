/*
 * Collects pairs of parent and child item codes and has the item manager create the bills for
 * them. The pairs live only in two list boxes side by side: row i of lstP belongs to row i of
 * lstF, so adding, deleting and clearing touch both lists. The run copies the rows into a list of
 * pairs, passes it to CreateBills and shows the outcome as text.
 */
#include "windows/frmDBScript1.h"

#include "cApplication.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "modMessage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

QListWidget* List(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

frmDBScript1::frmDBScript1(cApplication& app, QWidget* owner)
    : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmDBScript1"));
    setWindowTitle(QStringLiteral("Genera Distinte"));
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Materiale Padre"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Materiale Figlio"), this), 0, 1);
    lstP = List(this, "lstP");
    lstF = List(this, "lstF");
    lists->addWidget(lstP, 1, 0);
    lists->addWidget(lstF, 1, 1);
    layout->addLayout(lists, 1);

    auto* buttons = new QHBoxLayout;
    cmdAdd = Button(this, "cmdAdd", QStringLiteral("Aggiungi Distinta"));
    cmdDel = Button(this, "cmdDel", QStringLiteral("Rimuovi Selezionato"));
    cmdClea = Button(this, "cmdClea", QStringLiteral("Pulisci Lista"));
    cmdRun = Button(this, "cmdRun", QStringLiteral("Genera Distinte"));
    cmdExit = Button(this, "cmdExit", QStringLiteral("Chiudi"));
    for (QPushButton* b : {cmdAdd, cmdDel, cmdClea, cmdRun, cmdExit})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdClea, &QPushButton::clicked, this, [this] { cmdClea_Click(); });
    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
}

frmDBScript1::~frmDBScript1() = default;

// The loop counts by lstP and reads lstF at the same index, so a shorter lstF would give a null
// item. Empty lists give no pairs.
QList<QPair<QString, QString>> frmDBScript1::Pairs() const
{
    QList<QPair<QString, QString>> pairs;
    for (int i = 0; i < lstP->count(); ++i)
        pairs.append({lstP->item(i)->text(), lstF->item(i)->text()});
    return pairs;
}

void frmDBScript1::AddPair(const QString& parent, const QString& child)
{
    lstP->addItem(parent);
    lstF->addItem(child);
}

void frmDBScript1::cmdAdd_Click()
{
    try {
        cMaterials* mat = m_app.MatMan();
        const QString parent = mat->SearchMaterial(0, QStringLiteral("Seleziona materiale Padre"));
        // A cancelled search gives an empty code. Both codes are fetched before anything is added,
        // so stopping at the second search leaves no parent without its child.
        if (parent.isEmpty())
            return;
        const QString child = mat->SearchMaterial(0, QStringLiteral("Seleziona materiale Figlio"));
        if (child.isEmpty())
            return;
        AddPair(parent, child);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBScript1->cmdAdd_Click"));
    }
}

void frmDBScript1::cmdDel_Click()
{
    const int i = lstP->currentRow();
    // A current row can outlast its selection, so the row must also be selected before it is
    // offered for deletion.
    if (i < 0 || !lstP->currentItem() || !lstP->currentItem()->isSelected())
        return;
    const auto answer = modMessage::MsgBox(QStringLiteral("elimino la distinta per padre ") + lstP->item(i)->text() +
                                               QStringLiteral(" e figlio ") + lstF->item(i)->text() +
                                               QStringLiteral(" ?"),
                                           modMessage::YesNo | modMessage::Question, modMessage::ErrorTitle);
    if (answer == modMessage::No)
        return;
    // takeItem only detaches the item and hands it to the caller, so delete frees it. The index
    // was read once, before either list shrank, and fits both.
    delete lstF->takeItem(i);
    delete lstP->takeItem(i);
}

void frmDBScript1::cmdClea_Click()
{
    lstP->clear();
    lstF->clear();
}

void frmDBScript1::cmdRun_Click()
{
    if (lstP->count() == 0)
        return;
    cMaterials::BillRun run;
    {
        // The inner block ends the hourglass before the result box waits for the user.
        cHGlass hourglass;
        run = m_app.MatMan()->CreateBills(Pairs());
    }
    modMessage::MsgBox(cMaterials::BillRunText(run), cMaterials::BillRunStyle(run), modMessage::ErrorTitle);
}
