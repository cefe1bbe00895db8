/*
 * Lays out a dialog with a heading, a text browser and a close button, then fills the browser from
 * a file on request. The constructor leaves the browser empty; LoadFile can be called again on the
 * same dialog to replace the text on view.
 */
#include "frmChangeLog.h"

#include "cApplication.h"
#include "cImageList.h"
#include "modControls.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

frmChangeLog::frmChangeLog(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmChangeLog"));
    setWindowTitle(QStringLiteral("Visualizzazione Versione"));

    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setPixmap(cIconCatalog::List(QStringLiteral("imlBar32")).Picture(QStringLiteral("HELP")));
    Label1 = new QLabel(QStringLiteral("Documentazione delle modifiche e aggiornamenti"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    rtfUpdate = new QTextBrowser(this);
    rtfUpdate->setObjectName(QStringLiteral("rtfUpdate"));
    rtfUpdate->setOpenExternalLinks(false);

    cmdCancel = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setIcon(cIconCatalog::List(QStringLiteral("imlBar16")).Icon(QStringLiteral("OK")));
    // Hides the dialog without deleting it, so the loaded text is still there if it is shown
    // again.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::hide);

    hLine1 = modControls::NewSeparator(this, "hLine1");
    hLine2 = modControls::NewSeparator(this, "hLine2");

    auto* head = new QHBoxLayout;
    head->addWidget(Pic);
    head->addWidget(Label1, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(hLine1);
    v->addWidget(rtfUpdate, 1);
    v->addWidget(hLine2);
    v->addLayout(foot);
    resize(640, 480);
}

void frmChangeLog::LoadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened leaves the browser's present content in place, and the caller
    // is not told.
    if (!f.open(QIODevice::ReadOnly))
        return;
    // The bytes are taken as UTF-8. The check below looks for markup near the start: tagged text
    // is rendered as HTML, other text keeps its line breaks.
    const QString text = QString::fromUtf8(f.readAll());
    if (Qt::mightBeRichText(text))
        rtfUpdate->setHtml(text);
    else
        rtfUpdate->setPlainText(text);
}
