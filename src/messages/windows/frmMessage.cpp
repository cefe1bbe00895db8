/*
 * Shows one message, or the form for writing one, with a command bar on the left and the text
 * boxes on the right. Both uses share the same boxes; only the bar built by BuildBar differs. A
 * bar click arrives as the item's key in ItemClick, which closes the window itself or hands the
 * boxes' texts or MsgId to the message manager. The bar, the dividing line and the content panel
 * are in no common layout, so resizeEvent places them by hand.
 */
#include "windows/frmMessage.h"

#include "cApplication.h"
#include "cImageList.h"
#include "cMessages.h"
#include "controls/Line3D.h"
#include "controls/cExplorerBar.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmMessages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int BarWidth = 180;

// "RE: " or "FW: " before the subject, within the subject's width.
QString Prefixed(const QString& prefix, const QString& subject)
{
    // The cut falls at the end, so the prefix stays whole: a subject of 98 characters with "RE: "
    // makes 102, and its last two are dropped.
    return (prefix + subject).left(frmMessage::SubjectWidth);
}

// Read-only stops typing but not setText, so code can still fill the box.
QLineEdit* LockedLine(QWidget* parent, const char* name)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setReadOnly(true);
    return t;
}

} // namespace

// The bar stays empty here: SetCmdBar or SetCmdBarNew must be called before the window offers any
// command.
frmMessage::frmMessage(cMessages& manager, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_manager(manager)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QStringLiteral("Visualizzazione messaggio"));
    resize(640, 420);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    // The height is provisional, but the width of 2 lasts: resizeEvent reads it back from the
    // line.
    vLine->setGeometry(BarWidth, 0, 2, height());

    m_content = new QWidget(this);
    auto* content = new QVBoxLayout(m_content);

    fraHeader = new QGroupBox(QStringLiteral("Intestazione messaggio"), m_content);
    fraHeader->setObjectName(QStringLiteral("fraHeader"));
    auto* form = new QFormLayout(fraHeader);
    txtSender = LockedLine(fraHeader, "txtSender");
    form->addRow(QStringLiteral("Mittente:"), txtSender);
    txtReceiver = LockedLine(fraHeader, "txtReceiver");
    cmdSender = new QToolButton(fraHeader);
    cmdSender->setObjectName(QStringLiteral("cmdSender"));
    cmdSender->setIcon(App().imlBar16().Icon(QStringLiteral("US4")));
    auto* receiverRow = new QHBoxLayout;
    receiverRow->addWidget(txtReceiver);
    receiverRow->addWidget(cmdSender);
    form->addRow(QStringLiteral("Destinatario:"), receiverRow);
    txtObject = LockedLine(fraHeader, "txtObject");
    // QLineEdit cuts text set by code to this length too, so a longer subject shows only its first
    // 100 characters.
    txtObject->setMaxLength(SubjectWidth);
    form->addRow(QStringLiteral("Oggetto:"), txtObject);
    content->addWidget(fraHeader);

    fraBody = new QGroupBox(QStringLiteral("Corpo Messaggio"), m_content);
    fraBody->setObjectName(QStringLiteral("fraBody"));
    auto* bodyLayout = new QVBoxLayout(fraBody);
    txtBody = new QPlainTextEdit(fraBody);
    txtBody->setObjectName(QStringLiteral("txtBody"));
    txtBody->setReadOnly(true);
    bodyLayout->addWidget(txtBody);
    content->addWidget(fraBody, 1);

    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    connect(cmdSender, &QToolButton::clicked, this, [this] { cmdSender_Click(); });
}

frmMessage::~frmMessage() = default;

void frmMessage::SetCmdBar() { BuildBar(false); }

void frmMessage::SetCmdBarNew() { BuildBar(true); }

// The SHOW bar depends on the mode, the OPT bar is common to both. Each key given here needs its
// branch in ItemClick, which otherwise ignores the click.
void frmMessage::BuildBar(bool compose)
{
    try {
        // A second request on the compose window builds the bar anew.
        ebcShow->setUpdatesEnabled(false);
        ebcShow->Clear();
        cExplorerBar::Bar* show = ebcShow->AddBar(QStringLiteral("SHOW"), QStringLiteral("Messaggio"));
        show->SetToolTipText(QStringLiteral("Azioni messaggi"));
        auto add = [](cExplorerBar::Bar* bar, const char* key, const QString& text, const QString& tip) {
            bar->AddItem(QLatin1String(key), text)->SetToolTipText(tip);
        };
        if (compose) {
            add(show, "VIEW4", QStringLiteral("Invia"), QStringLiteral("Invia il messaggio"));
        } else {
            add(show, "RPLMSG", QStringLiteral("Rispondi"), QStringLiteral("Rispondi al messaggio"));
            add(show, "FWDMSG", QStringLiteral("Inoltra"), QStringLiteral("Inoltra il messaggio"));
            add(show, "DELMSG", QStringLiteral("Elimina"), QStringLiteral("Elimina il messaggio"));
        }
        cExplorerBar::Bar* opt = ebcShow->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        opt->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(opt, "USPRT", QStringLiteral("Stampa Messaggio"), QString());
        add(opt, "CLOSE", QStringLiteral("Chiudi"), QString());
        ebcShow->setUpdatesEnabled(true);
    } catch (...) {
        // Without this an exception halfway would leave the bar frozen, since painting was
        // switched off above.
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("frmMessage->SetCmdBar  "));
    }
}

void frmMessage::ItemClick(const QString& key)
{
    if (key == QLatin1String("VIEW4")) {
        pSendMsg();
    } else if (key == QLatin1String("USPRT")) {
        // Prints what the boxes hold at this moment, so a message still being written can be
        // printed before it is sent.
        m_manager.PrintMsg(txtSender->text(), txtReceiver->text(), txtObject->text(), txtBody->toPlainText());
    } else if (key == QLatin1String("CLOSE")) {
        close();
    } else if (key == QLatin1String("RPLMSG")) {
        // An answer goes to the shown sender with an empty body; a forward, below, leaves the
        // receiver empty and takes the body along. This window stays open in both cases.
        m_manager.NewMessage(txtSender->text(), Prefixed(QStringLiteral("RE: "), txtObject->text()), QString());
    } else if (key == QLatin1String("FWDMSG")) {
        m_manager.NewMessage(QString(), Prefixed(QStringLiteral("FW: "), txtObject->text()), txtBody->toPlainText());
    } else if (key == QLatin1String("DELMSG")) {
        // Only a true result closes the window and reloads the list; otherwise the message stays
        // on screen. The folders window may not exist, hence the test on the pointer.
        if (m_manager.DeleteMsg(MsgId, cMessages::CurrentUser())) {
            close();
            if (frmMessages* folders = m_manager.FoldersWindow(false))
                folders->LoadList();
        }
    }
}

void frmMessage::pSendMsg()
{
    try {
        QString sender;
        // On false or on an exception the window stays open, so the text written is not lost.
        if (m_manager.SendMessage(txtReceiver->text(), txtObject->text(), txtBody->toPlainText(), true, sender))
            close();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmMessage->pSendMsg"));
    }
}

void frmMessage::cmdSender_Click()
{
    MatchDef def;
    // A locked box (view mode) keeps its text: the pick changes nothing.
    (void)m_manager.SelectReceiver(def, txtReceiver, nullptr);
}

void frmMessage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    try {
        const QSize inner = event->size();
        ebcShow->setGeometry(0, 0, BarWidth, inner.height());
        // The geometry is read back because Qt may widen the bar to its minimum size; the line
        // then follows its real edge.
        const QRect bar = ebcShow->geometry();
        vLine->setGeometry(bar.left() + bar.width(), 0, vLine->width(), inner.height());
        // QRect::right() is the last pixel inside, hence the + 1. With a 640 wide window and a bar
        // of 180, the line covers 180 and 181, and the content starts at 182 with a width of 458.
        const int left = vLine->geometry().right() + 1;
        m_content->setGeometry(left, 0, std::max(0, inner.width() - left), inner.height());
    } catch (...) {
    }
}
