#include "frmAbout.h"

#include "cApplication.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Informazioni su Torvik"));
    cApplication* app = cApplication::Instance();

    auto* pic = new QLabel(this);
    pic->setPixmap(cApplication::ProgramIcon().pixmap(48));
    lblTitle = new QLabel(QStringLiteral("Brantel Torvik"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(QStringLiteral("Versione ") + (app ? app->AppVersion() : QString()), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblInfo = new QLabel(app ? QStringLiteral("Database: ") + app->DBName() : QString(), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(lblVersion);
    text->addWidget(lblInfo);
    auto* top = new QHBoxLayout;
    top->addWidget(pic);
    top->addLayout(text, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(cmdOK, 0, Qt::AlignRight);
}
