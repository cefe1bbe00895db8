/*
 * Builds the controls of the document windows and position dialogs and runs the steps those
 * windows share. The builders give controls object names, and the snapshot relies on them: Shown
 * turns boxes, grids, trees and tags into sorted text lines, MarkStored keeps these in a property
 * of the window itself, and ShowsUnsaved compares them with a fresh set. A window therefore has to
 * be marked once it is loaded, and SavedForAction marks it again after a save. The other functions
 * lay out position dialogs and fill boxes from the match list, the calendar or the conversion
 * window, leaving a box alone when the user cancels.
 */
#include "windows/DocWindows.h"

#include "CMatBox.h"
#include "DataError.h"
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

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace DocWindows {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const char* picture, QRect at)
{
    auto* b = new QPushButton(App().imlBar16().Icon(QLatin1String(picture)), caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default, so without this Enter in a text box could press
    // one of them.
    b->setAutoDefault(false);
    b->setGeometry(at);
    return b;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right)
{
    auto* row = new QHBoxLayout;
    auto add = [row](QPushButton* b) {
        // The layout could otherwise shrink a button to its size hint. The size is read here, so
        // each button must have its geometry before it is passed in.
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

// Guarded calls this from its catch block, because the exception to report is the one being
// handled at that moment.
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
    // With "12" shown, typing 7 loads partner 7 if it exists with this kind; otherwise the box
    // goes back to "12" and the message names 7.
    const QString typed = box.text().trimmed();
    // The second end of edit, caused by the message box or by load moving the focus, stops at the
    // property set below; without it the same entry would be handled twice.
    if (box.isReadOnly() || typed == shown || box.property(Entering).toBool())
        return;
    box.setProperty(Entering, true);
    bool number = false;
    const qint32 id = typed.toInt(&number);
    clsDB* db = App().DB();
    // Text that is no whole number, zero and negative numbers never reach the query. Without a
    // connection the number counts as not found. The kind is part of the condition, so a
    // customer's number is unknown in a supplier's box.
    const bool known = number && id > 0 && db
                    && db->RecordExist(QStringLiteral("MBPS1"), QStringLiteral("BPSID = ? AND BPTYP = ?"), {id, kind});
    if (known) {
        load(id);
    } else {
        // The old number is restored before the message appears, so the box already matches the
        // shown partner while the message is open. An emptied box is restored without a message.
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
    // By default Enter would add the typed text to the list; here typing changes only the text of
    // the box.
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
    // The property exists from the start, so AddShown records a tag line for this box even before
    // a code is picked.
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
    // adjustSize must come first, since all limits but the greatest height are taken from the
    // resulting size. They are converted from pixels to twips: a window laid out 800 pixels wide
    // may grow to 1200. The form is handed to the anchor last, when the limits are set.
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

namespace {

// The window's own property: what it showed of its stored document.
const char* const StoredProperty = "cStoredView";

// Writes one line per tree item, its texts alternating with its check states, then goes down into
// its children. The key carries the position: the second child of the first top-level item gets
// "0:1." after the control's name, so moving an item to another parent or place changes the lines.
void AddTree(QStringList& values, const QString& key, const QTreeWidgetItem& item)
{
    QStringList cells;
    for (int c = 0; c < item.columnCount(); ++c)
        cells << item.text(c) << QString::number(item.checkState(c));
    values << key + cells.join(u'\x1f');
    for (int i = 0; i < item.childCount(); ++i)
        AddTree(values, key + QString::number(i) + u'.', *item.child(i));
}

// Where a control sits, by the names of its containers: raising a page
// reorders its siblings, never its name.
QString Path(const QWidget& c, const QWidget& window)
{
    // The walk stops below the window, so its own name is not part of the path. Unnamed widgets,
    // such as the inner parts of a scroll area, appear under their class name.
    QStringList names;
    for (const QWidget* w = &c; w && w != &window; w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName());
    return names.join(u'/');
}

// One control's values: a box's text (a combo box's or spin box's editor
// through its box), a check or option button's state, every cell of a grid
// or list, and the tag beside what a control shows.
void AddShown(QStringList& values, const QWidget& c, const QWidget& window)
{
    const QString name = Path(c, window) + u'=';
    // The tag is recorded apart from the text, so a changed code counts as a change even if the
    // text shown stays the same.
    const QVariant tag = c.property(modServices::TagProperty);
    if (tag.isValid())
        values << name + QStringLiteral("tag:") + tag.toString();
    const QWidget* parent = c.parentWidget();
    // The inner editor repeats the value of its combo or spin box, which gives its own line.
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent))
        return;
    if (auto* e = qobject_cast<const QLineEdit*>(&c)) {
        values << name + e->text();
    } else if (auto* b = qobject_cast<const QComboBox*>(&c)) {
        values << name + cPickCombo::ShownText(*b);
    } else if (auto* p = qobject_cast<const QPlainTextEdit*>(&c)) {
        values << name + p->toPlainText();
    } else if (auto* t = qobject_cast<const QTextEdit*>(&c)) {
        values << name + t->toPlainText();
    } else if (auto* s = qobject_cast<const QAbstractSpinBox*>(&c)) {
        values << name + s->text();
    } else if (auto* a = qobject_cast<const QAbstractButton*>(&c)) {
        if (a->isCheckable())
            values << name + (a->isChecked() ? u'1' : u'0');
    } else if (auto* g = qobject_cast<const QTableWidget*>(&c)) {
        // The row count has a line of its own. In the row lines a control character separates
        // cells, so "ab", "c" and "a", "bc" stay different; another one divides a cell's text from
        // its check state. A cell without an item gives an empty string, while an empty item still
        // gives its state.
        values << name + QString::number(g->rowCount());
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < g->columnCount(); ++col) {
                const QTableWidgetItem* item = g->item(r, col);
                cells << (item ? item->text() + u'\x1e' + QString::number(item->checkState()) : QString());
            }
            values << name + QString::number(r) + u':' + cells.join(u'\x1f');
        }
    } else if (auto* tree = qobject_cast<const QTreeWidget*>(&c)) {
        values << name + QString::number(tree->topLevelItemCount());
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            AddTree(values, name + QString::number(i) + u':', *tree->topLevelItem(i));
    }
}

// Visits widgets depth first and does not ask whether they are visible, so values on pages behind
// the front one are compared too.
void WalkShown(QStringList& values, const QWidget& w, const QWidget& window)
{
    for (QObject* o : w.children()) {
        auto* c = qobject_cast<QWidget*>(o);
        // A dialog or menu the window owns is a window of its own; the command
        // bar holds no document value.
        if (!c || c->isWindow() || qobject_cast<cExplorerBar*>(c))
            continue;
        AddShown(values, *c, window);
        WalkShown(values, *c, window);
    }
}

// In an order of their own: the order of siblings follows the page in front.
QStringList Shown(const QWidget& window)
{
    QStringList values;
    WalkShown(values, window, window);
    // Both snapshots are sorted, so bringing another page to the front does not make the window
    // look changed.
    values.sort();
    return values;
}

} // namespace

// Replaces the earlier snapshot with what the window shows now. Call it only when that is the
// stored document, otherwise later edits are measured against the wrong state.
void MarkStored(QWidget& window) { window.setProperty(StoredProperty, Shown(window)); }

bool ShowsUnsaved(const QWidget& window)
{
    const QVariant stored = window.property(StoredProperty);
    // A window never marked has no such property and counts as unsaved. Typing a change and then
    // undoing it leaves the lists equal, so the window counts as saved again.
    return !stored.isValid() || stored.toStringList() != Shown(window);
}

bool SavedForAction(QWidget& window, const QString& place, const std::function<bool()>& save)
{
    if (!ShowsUnsaved(window))
        return true;
    // Pending edits are ended before the save, so that it works on settled values; a refused
    // number stops the action here.
    if (!modServices::EndFieldEdits(window))
        return false;
    try {
        // A refusal or an exception leaves the old mark in place, so the window still counts as
        // unsaved and the next action tries the save again.
        if (!save())
            return false;
    } catch (...) {
        modMessage::ReportCurrentError(place);
        return false;
    }
    // Without the new mark the next action would save the same document once more.
    MarkStored(window);
    return true;
}

bool ReadBackSaved(const std::function<void()>& reread)
{
    try {
        reread();
        return true;
    } catch (...) {
        modMessage::Warn(SavedNotReread);
        return false;
    }
}

bool NumbersRead(QWidget& window) { return modServices::EndFieldEdits(window); }

void NotANumber(const QLineEdit& box)
{
    // The rule attached to the box words the refusal itself; for a box without one, the text is
    // built from its content and its caption.
    const CTexNum* rule = CTexNum::Of(&box);
    DataError::Throw(DataError::TypeMismatch, QStringLiteral("DocWindows"),
                     rule ? rule->Refusal(box.text()) : CTexNum::RefusalText(box.text(), modServices::CaptionOf(box)));
}

bool NothingUnsaved(const QWidget& window, const QString& what)
{
    if (!ShowsUnsaved(window))
        return true;
    modMessage::MsgBox(QStringLiteral("Salvare il documento prima di ") + what + u'.',
                       modMessage::Exclamation | modMessage::OkOnly, modMessage::UserTitle);
    return false;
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
        // The keys are wrapped before comparing because two const char pointers would compare
        // addresses, not text.
        if (!prices && QLatin1String(i.key) == QLatin1String("VIEW2"))
            continue;
        b->AddItem(QLatin1String(i.key), QString::fromUtf8(i.caption), 6)->SetToolTipText(QString::fromUtf8(i.tip));
    }
}

void ShowSection(std::initializer_list<QGroupBox*> sections, QGroupBox* frame, const QWidget* bar)
{
    for (QGroupBox* f : sections)
        f->setVisible(f == frame);
    // The chosen section is placed 9 pixels beyond the bar's width, so a bar 150 pixels wide puts
    // it at 159. A bar that has changed its width needs this call again.
    frame->move(bar->width() + 9, 9);
}

void FitPositionDialog(QDialog& dialog, const QWidget* bar, QWidget* line, const QWidget* last)
{
    // The line starts exactly at the bar's right edge and is 2 pixels wide.
    line->setGeometry(bar->x() + bar->width(), 0, 2, dialog.height());
    // A section moved aside by a bar widened for its captions ends further right.
    int right = last->x() + last->width();
    // Only visible direct children count; the bar, the line and owned windows are left out.
    // isVisibleTo asks about visibility within the dialog, so this also works before the dialog is
    // on screen, while hidden sections do not widen it.
    for (const QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != bar && w != line && !w->isWindow() && w->isVisibleTo(&dialog))
            right = std::max(right, w->x() + w->width());
    const QSize fit(right + 8, last->y() + last->height() + 9);
    // If the last button ends at 396 and a section at 420, the dialog becomes 428 wide. The
    // comparison makes a repeated call without effect once the size fits.
    if (dialog.size() != fit)
        dialog.resize(fit);
}

namespace {

// Filters an editor's key presses and input method text by reporting them as handled. Other events
// pass, so focus and mouse work as usual.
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

// The box must be editable, as Term makes it, because the filter sits on its line edit. The filter
// is a child of the box and is deleted with it. PickDate can still set the text, since setEditText
// does not go through key events.
void CalendarOnly(cPickCombo* box) { box->lineEdit()->installEventFilter(new SwallowTyping(box)); }

void PickUnit(cPickCombo* box)
{
    MatchDef def;
    def.sSource = QStringLiteral("BUDM1");
    def.sCodeField = QStringLiteral("UDMID");
    def.sTextField = QStringLiteral("stext");
    def.sCaption = QStringLiteral("Seleziona Unità di misura");
    // The code now in the tag goes in with the definition, and the chosen code and text come back
    // in the same object.
    def.sCode = modServices::ControlTag(box).trimmed();
    // Cancelling keeps both tag and text. On a choice they change together, since other code reads
    // the unit from the tag and the user reads the text.
    if (!modServices::ShowMatchList(def))
        return;
    modServices::SetControlTag(box, def.sCode);
    box->setEditText(def.sCode.isEmpty() ? QString() : def.sText);
}

void PickDate(cPickCombo* box)
{
    QString date = box->currentText();
    // The text now in the box goes to the calendar, which replaces it only in the local copy; the
    // box changes only when a date was chosen. Without a calendar service nothing happens.
    if (App().Cal() && App().Cal()->GetSingleDate(date, box))
        box->setEditText(date);
}

bool ConvertUnit(QWidget* owner, const QString& item, const QString& base, cPickCombo* unitBox, QLineEdit* qtyBox)
{
    if (item.trimmed().isEmpty())
        return false;
    frmConvUM conv(owner);
    // The unit codes have to be in the tags before init, which sets only the source unit's text
    // and then runs the window. The target starts as the base unit, with its description looked up
    // here.
    modServices::SetControlTag(conv.UMFrom, modServices::ControlTag(unitBox).trimmed());
    modServices::SetControlTag(conv.UMTo, base);
    conv.UMTo->setEditText(App().Base()->GetUnitDescription(base));
    conv.init(item.trimmed(), qtyBox->text(), unitBox->currentText());
    // init returns after the modal window has closed, so OK then tells whether the user confirmed;
    // if not, the quantity box keeps its text.
    if (!conv.OK)
        return false;
    qtyBox->setText(conv.QtyFrom->text());
    return true;
}

} // namespace DocWindows
