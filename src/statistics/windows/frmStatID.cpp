/*
 * Builds a small dialog at fixed pixel positions and keeps it open until a title is given or the
 * user cancels. The caller fills the two fields before showing it; the button handlers record the
 * outcome in OK before they end the modal loop, so the caller can read OK and the title as soon as
 * the call returns.
 */
#include "windows/frmStatID.h"

#include "cApplication.h"
#include "cImageList.h"
#include "controls/Line3D.h"
#include "modMessage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmStatID::frmStatID(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmStatID"));
    setWindowTitle(QStringLiteral("Analisi statistiche"));
    // The size is fixed because no layout would move the controls. The positions depend on it: the
    // lines end at 8 + 404 = 412, and the fields and the Cancel button at 410, inside the width of
    // 420.
    setFixedSize(420, 190);
    // The dialog is the label's parent, so it shows and frees the label with itself.
    auto label = [this](const char* name, const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        return l;
    };
    Pic = label("Pic", QString(), QRect(10, 8, 40, 40));
    Pic->setPixmap(App().imlBar32().Picture(9));
    Label1 = label("Label1", QStringLiteral("Gestione analisi statistiche"), QRect(60, 16, 340, 24));
    // The font is changed in a copy, so it must be set again to take effect.
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(8, 54, 404, 2);
    Label10 = label("Label10", QStringLiteral("Tipo statistica"), QRect(10, 68, 110, 20));
    txtStat = new QLineEdit(this);
    txtStat->setObjectName(QStringLiteral("txtStat"));
    txtStat->setGeometry(124, 66, 286, 22);
    txtStat->setReadOnly(true);
    // The limit also applies to text set by code: a longer text is cut to 60 characters here, and
    // to 200 in the title.
    txtStat->setMaxLength(60);
    Label7 = label("Label7", QStringLiteral("Titolo analisi"), QRect(10, 98, 110, 20));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setGeometry(124, 96, 286, 22);
    txtTitle->setMaxLength(200);
    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(8, 130, 404, 2);
    cmdOk = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(224, 146, 90, 28);
    cmdOk->setIcon(App().imlBar16().Icon(QStringLiteral("OK")));
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(320, 146, 90, 28);
    cmdCancel->setIcon(App().imlBar16().Icon(QStringLiteral("Cancel")));
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (txtTitle->text().isEmpty()) {
            modMessage::MsgBox(QStringLiteral("Attenzione: indicare il titolo"), modMessage::Critical,
                               modMessage::UserTitle);
            return;
        }
        OK = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Clears a true left by an earlier confirmation if the same dialog is shown again.
        OK = false;
        reject();
    });
}
