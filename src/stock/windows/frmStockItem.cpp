#include "windows/frmStockItem.h"

#include "cApplication.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "controls/cGrid.h"
#include "modMessage.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmStockItem::frmStockItem(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmStockItem"));
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(429, 290);

    lblTitle = new QLabel(QStringLiteral("Dettaglio giacenze di magazzino"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(60, 14, 360, 22);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    auto* label2 = new QLabel(QStringLiteral("Codice materiale:"), this);
    label2->setGeometry(10, 50, 100, 22);
    txtMatID = new QLineEdit(this);
    txtMatID->setObjectName(QStringLiteral("txtMatID"));
    txtMatID->setReadOnly(true);
    txtMatID->setGeometry(112, 50, 130, 22);
    txtMatID->installEventFilter(this);
    auto* label3 = new QLabel(QStringLiteral("Q.tà Tot.:"), this);
    label3->setGeometry(250, 50, 60, 22);
    txtQty = new QLineEdit(this);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setReadOnly(true);
    txtQty->setAlignment(Qt::AlignRight);
    txtQty->setGeometry(310, 50, 70, 22);
    lblUM = new QLabel(QStringLiteral("Pezzi"), this);
    lblUM->setObjectName(QStringLiteral("lblUM"));
    lblUM->setGeometry(384, 50, 40, 22);
    lblDesc = new QLabel(QStringLiteral("descrizione materiale"), this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setGeometry(10, 76, 410, 22);
    grdMov = new cGrid(this);
    grdMov->setObjectName(QStringLiteral("grdMov"));
    grdMov->setGeometry(10, 102, 401, 117);
    grdMov->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cmdImp = new QPushButton(QStringLiteral("Impegni"), this);
    cmdImp->setObjectName(QStringLiteral("cmdImp"));
    cmdImp->setGeometry(10, 252, 90, 28);
    cmdBP = new QPushButton(QStringLiteral("B. Partner"), this);
    cmdBP->setObjectName(QStringLiteral("cmdBP"));
    cmdBP->setGeometry(106, 252, 90, 28);
    cmdBP->setVisible(false);
    cmdOk = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(329, 252, 90, 28);
    cmdOk->setIcon(QIcon(app.imlBar16().Picture(QStringLiteral("OK"))));

    connect(cmdBP, &QPushButton::clicked, this, [this] {
        if (cProdStock* pes = m_app.PeS())
            pes->ShowBPStockItem(txtMatID->text());
    });
    connect(cmdImp, &QPushButton::clicked, this, [this] {
        if (cProdStock* pes = m_app.PeS())
            pes->ShowImpegni(txtMatID->text());
    });
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    pInitForm();
}

frmStockItem::~frmStockItem() = default;

void frmStockItem::pInitForm()
{
    try {
        grdMov->SetRedraw(false);
        const struct {
            const char* key;
            const char* header;
            int width;
        } columns[] = {{"STO", "Magazzino", 100}, {"LOT", "Lotto", 80}, {"FRE", "Disp.", 55},
                       {"LOC", "Bloc.", 55},      {"CLI", "CLav.", 55}, {"CLE", "CTer.", 55}};
        for (const auto& c : columns)
            grdMov->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.header), 0, c.width, true);
        grdMov->SetRedraw(true);
    } catch (...) {
        grdMov->SetRedraw(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmNDialog->pInitForm"));
    }
}

bool frmStockItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtMatID && event->type() == QEvent::MouseButtonDblClick) {
        if (cMaterials* mat = m_app.MatMan())
            mat->ShowMaterial(txtMatID->text(), false);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
