#include "CMatBox.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cConditions.h"
#include "cDocs.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

const cDocs& Docs()
{
    cDocs* d = App().Docs();
    if (!d)
        throw TorvikError(91, QStringLiteral("CMatBox"), QStringLiteral("Servizi dei documenti non disponibili"));
    return *d;
}

bool IsEnter(const QKeyEvent& k) { return k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter; }

// Tab and Shift+Tab, which move the focus on.
bool IsTab(const QKeyEvent& k)
{
    return (k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab) && !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The modifiers of a key event without the keypad flag, which Enter carries on its own key.
Qt::KeyboardModifiers Shift(const QKeyEvent& k) { return k.modifiers() & ~Qt::KeypadModifier; }

} // namespace

CMatBox::CMatBox(QObject* parent)
    : QObject(parent), FindCondition(std::make_shared<cConditions>())
{
}

CMatBox::~CMatBox() = default;

void CMatBox::Guard(const char* place, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe CMatBox->") + QLatin1String(place));
    }
}

void CMatBox::SetMatBox(cPickCombo* box)
{
    if (m_box) {
        m_box->removeEventFilter(this);
        if (m_box->lineEdit())
            m_box->lineEdit()->removeEventFilter(this);
        disconnect(m_box, nullptr, this, nullptr);
    }
    m_box = box;
    if (!box)
        return;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    connect(box, &cPickCombo::dropDown, this, [this] { Guard("MatBox_DropDown", [this] { OpenSearch(); }); });
    connect(box, &QComboBox::editTextChanged, this, [this](const QString& text) { TextChanged(text); });
}

void CMatBox::Search(const QString& sMatID)
{
    if (sMatID.isEmpty())
        return;
    try {
        if (!m_box)
            throw TorvikError(91, QStringLiteral("CMatBox"), QStringLiteral("Casella del codice non impostata"));
        m_box->setEditText(sMatID);
        pChetMat();
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("Search of Modulo di classe CMatBox"), TorvikError::FromCurrent());
    }
}

bool CMatBox::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_box)
        return QObject::eventFilter(watched, event);
    // The window delivers keys to the combo box, which holds the focus for its
    // line edit and hands them to it past any filter; a key sent to the line
    // edit itself comes here from there. A key the box acts on goes no further,
    // so that a key ignored by the line edit and passed up to the combo box is
    // not taken twice.
    const bool keys = watched == m_box.data() || watched == m_box->lineEdit();
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& k = static_cast<const QKeyEvent&>(*event);
        if (!keys)
            break;
        if (IsEnter(k) && !(Shift(k) & Qt::ControlModifier)) {
            if (!m_box->currentText().isEmpty())
                Guard("pChetMat", [this] { pChetMat(); });
            return true; // no item of the combo's own
        }
        if (IsTab(k))
            return TabOut();
        break;
    }
    case QEvent::KeyRelease: {
        const auto& k = static_cast<const QKeyEvent&>(*event);
        if (!keys || k.isAutoRepeat())
            break;
        if (IsEnter(k) && Shift(k) == Qt::ControlModifier) {
            Guard("MatBox_DblClick", [this] { OpenCard(); });
            return true;
        }
        if (k.key() == Qt::Key_Alt
            || (k.key() == Qt::Key_V && Shift(k) == Qt::ControlModifier && !m_box->currentText().isEmpty())) {
            Guard("pChetMat", [this] { pChetMat(); });
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        Guard("MatBox_DblClick", [this] { OpenCard(); });
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool CMatBox::TabOut()
{
    // A code typed and left with Tab is taken as with Enter, so that the
    // position never keeps a code whose item was not read. The accepted code
    // is not read again: that would overwrite what the user changed since.
    const QString text = m_box->currentText();
    if (text.isEmpty() || text == MatID)
        return false;
    const QPointer<QWidget> before = m_box->window()->focusWidget();
    Guard("pChetMat", [this] { pChetMat(); });
    // The host may have moved the focus on itself (to the quantity): the Tab
    // is then spent.
    return !m_box || m_box->window()->focusWidget() != before;
}

void CMatBox::pChetMat()
{
    const QString code = m_box->currentText();
    if (code.isEmpty())
        return;
    if (Docs().CheckMaterial(code)) {
        // The codes compare in any case: the box takes the code as stored.
        MatID = Docs().StoredMaterialCode(code);
        if (pFoundMat())
            Flash();
        return;
    }
    MatID = Docs().SearchMaterial(0, QString(), 0, FindCondition.get());
    pFoundMat();
}

bool CMatBox::pFoundMat()
{
    if (MatID.isEmpty())
        return true;
    try {
        m_box->setEditText(MatID);
        const QVariant text = Docs().GetMaterialAttr(0, MatID.trimmed());
        MatDescription = text.isValid() && !text.isNull() ? text.toString() : QString();
        if (ShowToolTip)
            m_box->setToolTip(MatDescription);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe CMatBox->pFoundMat"));
        return false;
    }
    emit MaterialFound();
    return true;
}

void CMatBox::OpenSearch()
{
    MatID = Docs().SearchMaterial(0, QString(), 0, FindCondition.get());
    pFoundMat();
}

void CMatBox::OpenCard()
{
    if (ShowMaster && !MatID.isEmpty())
        Docs().ShowMaterial(MatID, false);
}

void CMatBox::TextChanged(const QString& text)
{
    if (!text.isEmpty())
        return;
    MatID.clear();
    MatDescription.clear();
    emit MaterialCancelled();
}

void CMatBox::Flash()
{
    // The colour comes back from a timer: the window keeps working meanwhile.
    if (!m_flashing)
        m_kept = m_box->palette();
    m_flashing = true;
    QPalette green = m_kept;
    const QColor c(0x00, 0xFF, 0x00);
    green.setColor(QPalette::Base, c);
    green.setColor(QPalette::Button, c);
    m_box->setPalette(green);
    m_box->repaint();
    QTimer::singleShot(FlashMs, this, [this] {
        m_flashing = false;
        if (m_box)
            m_box->setPalette(m_kept);
    });
}
