#include "windows/DocWindows.h"

#include "CMatBox.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cImageList.h"
#include "clsDB.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmConvUM.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace DocWindows {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const char* picture, QRect at)
{
    auto* b = new QPushButton(App().imlBar16().Icon(QLatin1String(picture)), caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setGeometry(at);
    return b;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right)
{
    auto* row = new QHBoxLayout;
    auto add = [row](QPushButton* b) {
        b->setMinimumSize(b->size());
        row->addWidget(b);
    };
    for (QPushButton* b : left)
        add(b);
    row->addStretch(1);
    for (QPushButton* b : right)
        add(b);
    return row;
}

void ReportHandlerError(const QString& place, const char* handler)
{
    modMessage::ReportCurrentError(place + QLatin1String(handler));
}

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

QLineEdit* Text(QWidget* parent, const char* name, const char* field, bool locked)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (field)
        e->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    e->setReadOnly(locked);
    return e;
}

void PartnerNumberEntered(QLineEdit& box, const QString& shown, const QString& kind, const QString& kindName,
                          const std::function<void(qint32)>& load)
{
    // The refusal's box takes the focus from the box, which ends its edit again.
    static const char* const Entering = "cPartnerEntering";
    const QString typed = box.text().trimmed();
    if (box.isReadOnly() || typed == shown || box.property(Entering).toBool())
        return;
    box.setProperty(Entering, true);
    bool number = false;
    const qint32 id = typed.toInt(&number);
    clsDB* db = App().DB();
    const bool known = number && id > 0 && db
                    && db->RecordExist(QStringLiteral("MBPS1"), QStringLiteral("BPSID = ? AND BPTYP = ?"), {id, kind});
    if (known) {
        load(id);
    } else {
        box.setText(shown);
        if (!typed.isEmpty())
            modMessage::MsgBox(QStringLiteral("%1 N° %2 non trovato.").arg(kindName, typed), modMessage::Exclamation,
                               modMessage::UserTitle);
    }
    box.setProperty(Entering, false);
}

QComboBox* Combo(QWidget* parent, const char* name, const char* field)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (field)
        c->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    return c;
}

cPickCombo* Term(QWidget* parent, const char* name)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setProperty(modServices::TagProperty, QString());
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon, const QString& tip)
{
    auto* b = new QPushButton(icon, caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QLabel* Label(QWidget* parent, const QString& text, QRect at, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

QLineEdit* Box(QWidget* parent, const char* name, QRect at, bool right, bool locked)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    if (right)
        e->setAlignment(Qt::AlignRight);
    e->setReadOnly(locked);
    return e;
}

cPickCombo* Pick(QWidget* parent, const char* name, QRect at)
{
    cPickCombo* c = Term(parent, name);
    c->setGeometry(at);
    return c;
}

void AnchorLaidOut(QDialog& window, cAnchor& anchor)
{
    try {
        window.adjustSize();
        const QSize base = window.size();
        const int t = cAnchor::TwipsPerPixel;
        anchor.SetMinWidth(float(base.width() * t));
        anchor.SetMinHeight(float(base.height() * t));
        anchor.SetMaxWidth(float(base.width() * t) * 1.5f);
        anchor.SetMaxHeight(float(modServices::ScreenArea().height() * t - 1000));
        anchor.SetAnchorForm(window);
    } catch (...) {
        // The layout is cosmetic.
    }
}

bool ConfirmDeletePosition(const QString& position)
{
    return modMessage::MsgBox(QStringLiteral("Cancellare la posizione n°") + position,
                              modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
           != modMessage::No;
}

CMatBox* ItemBox(QObject* owner, cPickCombo* box)
{
    auto* mat = new CMatBox(owner);
    mat->ShowMaster = true;
    mat->ShowToolTip = true;
    mat->SelectOnEntry = true;
    mat->SetMatBox(box);
    return mat;
}

void AddBarItems(cExplorerBar& bar, const char* barKey, std::initializer_list<BarItem> items, bool prices)
{
    cExplorerBar::Bar* b = bar.BarByKey(QLatin1String(barKey));
    for (const BarItem& i : items) {
        if (!prices && QLatin1String(i.key) == QLatin1String("VIEW2"))
            continue;
        b->AddItem(QLatin1String(i.key), QString::fromUtf8(i.caption), 6)->SetToolTipText(QString::fromUtf8(i.tip));
    }
}

void ShowSection(std::initializer_list<QGroupBox*> sections, QGroupBox* frame, const QWidget* bar)
{
    for (QGroupBox* f : sections)
        f->setVisible(f == frame);
    frame->move(bar->width() + 9, 9);
}

void FitPositionDialog(QDialog& dialog, const QWidget* bar, QWidget* line, const QWidget* last)
{
    line->setGeometry(bar->x() + bar->width(), 0, 2, dialog.height());
    // A section moved aside by a bar widened for its captions ends further right.
    int right = last->x() + last->width();
    for (const QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != bar && w != line && !w->isWindow() && w->isVisibleTo(&dialog))
            right = std::max(right, w->x() + w->width());
    const QSize fit(right + 8, last->y() + last->height() + 9);
    if (dialog.size() != fit)
        dialog.resize(fit);
}

namespace {

class SwallowTyping : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void CalendarOnly(cPickCombo* box) { box->lineEdit()->installEventFilter(new SwallowTyping(box)); }

void PickUnit(cPickCombo* box)
{
    MatchDef def;
    def.sSource = QStringLiteral("BUDM1");
    def.sCodeField = QStringLiteral("UDMID");
    def.sTextField = QStringLiteral("stext");
    def.sCaption = QStringLiteral("Seleziona Unità di misura");
    def.sCode = modServices::ControlTag(box).trimmed();
    if (!modServices::ShowMatchList(def))
        return;
    modServices::SetControlTag(box, def.sCode);
    box->setEditText(def.sCode.isEmpty() ? QString() : def.sText);
}

void PickDate(cPickCombo* box)
{
    QString date = box->currentText();
    if (App().Cal() && App().Cal()->GetSingleDate(date, box))
        box->setEditText(date);
}

bool ConvertUnit(QWidget* owner, const QString& item, const QString& base, cPickCombo* unitBox, QLineEdit* qtyBox)
{
    if (item.trimmed().isEmpty())
        return false;
    frmConvUM conv(owner);
    modServices::SetControlTag(conv.UMFrom, modServices::ControlTag(unitBox).trimmed());
    modServices::SetControlTag(conv.UMTo, base);
    conv.UMTo->setEditText(App().Base()->GetUnitDescription(base));
    conv.init(item.trimmed(), qtyBox->text(), unitBox->currentText());
    if (!conv.OK)
        return false;
    qtyBox->setText(conv.QtyFrom->text());
    return true;
}

} // namespace DocWindows
