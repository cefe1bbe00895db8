/*
 * Builds a small prompt in which the date box can be filled only through the calendar, then
 * reports back through OK and the box's text. Opening the drop-down hands the current text to the
 * application's calendar. Conferma accepts any non-empty text without parsing it, so the date is
 * only as good as what the calendar put there. Each way out handled here sets OK first and then
 * hides the window, which ends a modal exec(); callers must test OK, not exec()'s result.
 */
#include "windows/frmDateSel.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cImageList.h"
#include "controls/Line3D.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices_Placement.h"
#include "windows/DocWindows.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmDateSel::frmDateSel(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDateSel"));
    setWindowTitle(QStringLiteral("Seleziona data"));
    setWindowFlags(modServices::FixedDialogFlags(true));
    setFixedSize(360, 170);

    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setGeometry(10, 10, 40, 40);
    Pic->setPixmap(App().imlBar32().Picture(0));
    Label1 = new QLabel(QStringLiteral("Data per ricalcolo magazzino"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(60, 20, 290, 20);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(8, 58, 344, 2);
    Label10 = new QLabel(QStringLiteral("Seleziona Data:"), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setGeometry(20, 78, 110, 22);
    cmbDate = new cPickCombo(this);
    cmbDate->setObjectName(QStringLiteral("cmbDate"));
    // Must come before the lineEdit() calls below, because a combo box has no line edit until it
    // is editable.
    cmbDate->setEditable(true);
    cmbDate->setGeometry(140, 76, 140, 24);
    cmbDate->installEventFilter(this);
    cmbDate->lineEdit()->installEventFilter(this);
    // The context menu and drag and drop could put text into the box without a key press, so the
    // event filter alone would not stop them.
    cmbDate->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    cmbDate->lineEdit()->setAcceptDrops(false);
    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(8, 116, 344, 2);

    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {172, 128, 86, 28});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {264, 128, 86, 28});

    connect(cmbDate, &cPickCombo::dropDown, this, [this] {
        QString date = cmbDate->currentText();
        if (cCalendar* cal = App().Cal())
            cal->GetSingleDate(date, cmbDate);
        else
            modMessage::Warn(QStringLiteral("Il calendario non è disponibile"));
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (cmbDate->currentText().isEmpty()) {
            modMessage::MsgBox(QStringLiteral("Attenzione: selezionare una data"),
                               modMessage::OkOnly | modMessage::Critical, modMessage::UserTitle);
            return;
        }
        OK = true;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        OK = false;
        hide();
    });
}

frmDateSel::~frmDateSel() = default;

bool frmDateSel::eventFilter(QObject* watched, QEvent* event)
{
    // The date comes from the calendar only: typed keys are dropped, the
    // drop-down keys still open it.
    if ((watched == cmbDate || watched == cmbDate->lineEdit()) && event->type() == QEvent::KeyPress) {
        // Returning false lets F4 and Alt+Down go on to the box. Returning true ends the event: a
        // typed 5 or Ctrl+V changes nothing.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)))
            return false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Closing from the title bar counts as Annulla. hide() sends no close event, so a confirmed OK is
// not reset here.
void frmDateSel::closeEvent(QCloseEvent* event)
{
    OK = false;
    QDialog::closeEvent(event);
}
