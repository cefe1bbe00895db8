/*
 * Builds a dialog that edits a bank code in four boxes and checks their lengths before it
 * confirms. SetCode cuts a code by fixed positions and Code joins the boxes in the same order, so
 * a code survives the round trip only while the first three parts have their full length.
 * cmdOk_Click guards that rule and hands OK to Confirm when no check fails.
 */
#include "windows/frmSWIFT.h"

#include "modMessage.h"
#include "windows/modBaseWindows.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace modBaseWindows;

frmSWIFT::frmSWIFT(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmSWIFT"));
    setWindowTitle(QStringLiteral("Dati bancari - BIC o SWIFT"));

    lblHeading = Label(this, "lblHeading", QStringLiteral("codice BIC (Bank Identifier Codes)"));
    txtABI = Edit(this, "txtABI", 4);
    txtLAND = Edit(this, "txtLAND", 2, QStringLiteral("Sigla internazionale paese (ISO 3166)"));
    txtCD = Edit(this, "txtCD", 2, QStringLiteral("Check Digit"));
    txtCAB = Edit(this, "txtCAB", 3);
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), Icon16(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), Icon16(QStringLiteral("Cancel")));

    auto* g = new QGridLayout;
    const struct { const char* caption; QLineEdit* box; int width; } parts[] = {
        {"Banca", txtABI, 60}, {"Paese", txtLAND, 36}, {"Città", txtCD, 36}, {"Filiale", txtCAB, 50},
    };
    int col = 0;
    // The caption goes to row 0 and its box to row 1; col moves on only after the box, so both
    // share a column.
    for (const auto& p : parts) {
        g->addWidget(new QLabel(QString::fromUtf8(p.caption), this), 0, col);
        p.box->setFixedWidth(p.width);
        g->addWidget(p.box, 1, col++);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblHeading);
    v->addLayout(g);
    v->addLayout(OkCancelRow(cmdOk, cmdCancel));

    connect(cmdOk, &QPushButton::clicked, this, &frmSWIFT::cmdOk_Click);
    CancelCloses(this, OK, cmdCancel);
}

QString frmSWIFT::Code() const
{
    return txtABI->text() + txtLAND->text() + txtCD->text() + txtCAB->text();
}

// ABCDITMMXXX becomes ABCD, IT, MM and XXX. With 8 characters mid(8, 3) starts at the end and
// gives an empty branch, and anything after the eleventh character is dropped.
void frmSWIFT::SetCode(const QString& code)
{
    txtABI->setText(code.mid(0, 4));
    txtLAND->setText(code.mid(4, 2));
    txtCD->setText(code.mid(6, 2));
    txtCAB->setText(code.mid(8, 3));
}

void frmSWIFT::cmdOk_Click()
{
    QString failure;
    // The first test that fails sets the message, so an empty form reports the city alone. An
    // empty branch passes, because the 8-character form has none.
    if (txtCD->text().size() < 2)
        failure = QStringLiteral("Attenzione: la città deve essere di 2 caratteri");
    else if (txtLAND->text().size() < 2)
        failure = QStringLiteral("Attenzione: il codice pasere deve essere di 2 caratteri");
    // A short part would shift the others when the code is split again.
    else if (txtABI->text().size() != 4)
        failure = QStringLiteral("Attenzione: il codice banca deve essere di 4 caratteri");
    else if (!txtCAB->text().isEmpty() && txtCAB->text().size() != 3)
        failure = QStringLiteral("Attenzione: la filiale deve essere di 3 caratteri");
    if (!failure.isEmpty()) {
        UserBox(failure, modMessage::Critical);
        return;
    }
    Confirm(this, OK);
}
