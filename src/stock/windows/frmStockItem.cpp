/*
 * Lays out the window with an item's stock details and forwards its commands to the application's
 * managers. The constructor makes the fields and buttons, then pInitForm adds the grid columns;
 * the values and grid rows have to come from whoever opens the window. The buttons and the double
 * click read the item code from txtMatID at the moment of use, so that field must be filled before
 * they can work. The application is kept by reference and has to outlive the window.
 */
#include "windows/frmStockItem.h"

#include "cApplication.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "controls/cGrid.h"
#include "modMessage.h"

#include <QEvent>
#include <QGroupBox>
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
    // The panel that holds the fields and the grid (its caption as designed).
    frame = new QGroupBox(QStringLiteral("Dettaglio giagenza di magazzino"), this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(5, 40, 419, 206);
    auto* label2 = new QLabel(QStringLiteral("Codice materiale:"), frame);
    label2->setGeometry(8, 22, 100, 22);
    txtMatID = new QLineEdit(frame);
    txtMatID->setObjectName(QStringLiteral("txtMatID"));
    txtMatID->setReadOnly(true);
    txtMatID->setGeometry(110, 22, 130, 22);
    // Double clicks on this box are caught in eventFilter, which spares a subclass of QLineEdit.
    txtMatID->installEventFilter(this);
    auto* label3 = new QLabel(QStringLiteral("Q.tà Tot.:"), frame);
    label3->setGeometry(248, 22, 60, 22);
    txtQty = new QLineEdit(frame);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setReadOnly(true);
    txtQty->setAlignment(Qt::AlignRight);
    txtQty->setGeometry(308, 22, 70, 22);
    // Nothing in this class writes the unit or the description again, so the code that fills the
    // window has to replace both texts.
    lblUM = new QLabel(QStringLiteral("Pezzi"), frame);
    lblUM->setObjectName(QStringLiteral("lblUM"));
    lblUM->setGeometry(382, 22, 34, 22);
    lblDesc = new QLabel(QStringLiteral("descrizione materiale"), frame);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setGeometry(8, 48, 403, 22);
    grdMov = new cGrid(frame);
    grdMov->setObjectName(QStringLiteral("grdMov"));
    grdMov->setGeometry(8, 74, 401, 122);
    // The grid is for reading; no click or key opens a cell editor.
    grdMov->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cmdImp = new QPushButton(QStringLiteral("Impegni"), this);
    cmdImp->setObjectName(QStringLiteral("cmdImp"));
    cmdImp->setGeometry(10, 252, 90, 28);
    cmdBP = new QPushButton(QStringLiteral("B. Partner"), this);
    cmdBP->setObjectName(QStringLiteral("cmdBP"));
    cmdBP->setGeometry(106, 252, 90, 28);
    // Hidden from the start, and nothing in this class shows it: a caller that wants the partner
    // view offered must make it visible.
    cmdBP->setVisible(false);
    cmdOk = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(329, 252, 90, 28);
    cmdOk->setIcon(QIcon(app.imlBar16().Picture(QStringLiteral("OK"))));

    connect(cmdBP, &QPushButton::clicked, this, [this] {
        // The manager is asked for at the click and may be null, in which case the button does
        // nothing; cmdImp follows the same rule.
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
        // Redrawing is off while the columns are added and has to come back on along both ways
        // out, or the grid would stay unpainted.
        grdMov->SetRedraw(false);
        const struct {
            const char* key;
            const char* header;
            // The widths add up to 100 + 80 + 4 * 55 = 400, just inside the grid's 401, so a wider
            // column needs a wider grid or a narrower neighbour.
            int width;
        } columns[] = {{"STO", "Magazzino", 100}, {"LOT", "Lotto", 80}, {"FRE", "Disp.", 55},
                       {"LOC", "Bloc.", 55},      {"CLI", "CLav.", 55}, {"CLE", "CTer.", 55}};
        for (const auto& c : columns)
            grdMov->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.header), 0, c.width, true);
        grdMov->SetRedraw(true);
    } catch (...) {
        // Comes before the message, so the grid can paint while the message is open. The error
        // ends here, and the window still opens, perhaps with fewer columns.
        grdMov->SetRedraw(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmNDialog->pInitForm"));
    }
}

bool frmStockItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtMatID && event->type() == QEvent::MouseButtonDblClick) {
        if (cMaterials* mat = m_app.MatMan())
            mat->ShowMaterial(txtMatID->text(), false);
        // The double click is used up even without a material manager, so the line edit does not
        // also select the word under the mouse.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
