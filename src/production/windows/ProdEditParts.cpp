/*
 * Gives the production edit windows their common behaviour as free functions that keep no state of
 * their own. Sequence boxes get arrows here, while the two step functions read the box through
 * Numeric and write the new number back as text. Double clicks are caught by an event filter. The
 * unit, item card and layout helpers reach the program through App() and skip their work when the
 * service they need is absent. LayOutEditWindow must come last, since it measures controls that
 * already exist.
 */
#include "windows/ProdEditParts.h"

#include "cApplication.h"
#include "cBase.h"
#include "cMaterials.h"
#include "controls/cAnchor.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmMain.h"

#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace prod_windows {

namespace {

constexpr int Twips = modServices::TwipsPerPixel;

// An event filter that calls m_fn before the widget handles the double click itself. The base
// class returns false, so the event is not swallowed.
class DoubleClicks : public QObject
{
public:
    DoubleClicks(QObject* parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_fn();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fn;
};

} // namespace

void OnDoubleClick(QWidget* watched, QObject* owner, std::function<void()> fn)
{
    // The filter is a child of owner and is deleted with it, so whatever fn captures must live at
    // least as long as owner. A second call on the same widget adds a second filter, and both run.
    watched->installEventFilter(new DoubleClicks(owner, std::move(fn)));
}

std::optional<long long> Numeric(const QString& text)
{
    bool ok = false;
    // Spaces around the number are accepted: " 7 " gives 7, while an empty text or "7,5" gives
    // none.
    const long long n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

QWidget* SequenceArrows(QWidget* parent, QRect at, QToolButton*& up, QToolButton*& down)
{
    auto* arrows = new QWidget(parent);
    arrows->setObjectName(QStringLiteral("udwSeq"));
    arrows->setGeometry(at);
    up = new QToolButton(arrows);
    up->setObjectName(QStringLiteral("udwSeqUp"));
    up->setArrowType(Qt::UpArrow);
    // The two buttons split a height of 22 pixels, so the rectangle passed in has to be at least
    // 18 by 22 to show both.
    up->setGeometry(0, 0, 18, 11);
    down = new QToolButton(arrows);
    down->setObjectName(QStringLiteral("udwSeqDown"));
    down->setArrowType(Qt::DownArrow);
    down->setGeometry(0, 11, 18, 11);
    return arrows;
}

void SequenceUp(QLineEdit* box)
{
    const auto n = Numeric(box->text());
    box->setText(n ? QString::number(*n + 1) : QStringLiteral("1"));
}

void SequenceDown(QLineEdit* box)
{
    const auto n = Numeric(box->text());
    if (!n)
        box->setText(QStringLiteral("1"));
    else if (*n > 1)
        box->setText(QString::number(*n - 1));
}

void PickUnit(cPickCombo* box, const QString& unitType)
{
    MatchDef def;
    // The search starts from the code now in the Tag, which is replaced only when GetUnitValue
    // reports a choice.
    def.sCode = modServices::ControlTag(box);
    if (App().Base() && App().Base()->GetUnitValue(def, unitType, box))
        modServices::SetControlTag(box, def.sCode);
}

void ShowMaterial(const QString& code)
{
    if (!code.isEmpty() && App().MatMan())
        App().MatMan()->ShowMaterial(code, false);
}

void FindRow(QTreeWidget* rows)
{
    const QString text = modMessage::InputBox(QStringLiteral("Digita codice da cercare"), modMessage::ErrorTitle);
    if (text.isEmpty())
        return;
    // Each search starts at the first row again, so the same text finds the same row; without a
    // match the selection stays as it was.
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = rows->topLevelItem(i);
        if (row->text(2).contains(text, Qt::CaseInsensitive)) {
            rows->scrollToItem(row);
            rows->setCurrentItem(row);
            rows->clearSelection();
            row->setSelected(true);
            rows->setFocus();
            return;
        }
    }
}

void LayOutEditWindow(QDialog& window, cAnchor& anchor, QGroupBox* frame1, QGroupBox* frame2, QPushButton* cmdCancel,
                      std::initializer_list<std::pair<QWidget*, int>> anchors)
{
    // Each step has its own catch, so an error in one cannot keep the later ones from running.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    // The window's measures are in pixels, the anchor's limits in twips: the margin is divided by
    // Twips here and the results are multiplied by it below.
    const int w = frame1->x() + frame1->width() + 270 / Twips;
    const int h = 6 * frame1->y() + frame1->height() + cmdCancel->height();
    step([&] {
        window.resize(w, h);
        anchor.SetMinWidth(float(w * Twips));
        anchor.SetMinHeight(float(h * Twips));
    });
    step([&] {
        if (frmMain* main = App().MainWindow(false)) {
            anchor.SetMaxLeft(float(main->LeftBarWidth()));
            anchor.SetMaxTop(float(main->LeftBarTop()));
        }
    });
    step([&] { frame2->move(frame1->pos()); });
    step([&] {
        anchor.SetAnchorForm(window);
        for (const auto& [ctl, code] : anchors)
            anchor.Anchor(*ctl, code);
    });
    step([&] { window.setWindowState(window.windowState() | Qt::WindowMaximized); });
}

} // namespace prod_windows
