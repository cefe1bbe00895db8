// Every window the menus open, on the screens users have: each opens inside the
// screen's free area, its commands inside it and unclipped, and no label,
// button or column header is cut.
#include "FunctionRunner.h"
#include "ProgramFixture.h"
#include "cMaterials.h"
#include "controls/cExplorerBar.h"
#include "services/modServices.h"
#include "windows/frmMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>

using program_test::ProgramTest;
using program_test::MenuCodes;
using program_test::RunFunction;

namespace {

// Windows that cannot show whole on the smaller screen at their design size.
struct TooLarge
{
    QByteArray windowClass;
    QString reason;
};
const QList<TooLarge> kTooLargeFor1280x800 = {
};

QString Name(const QWidget& w)
{
    const QString name = w.objectName();
    return QString::fromLatin1(w.metaObject()->className()) + (name.isEmpty() ? QString() : u' ' + name);
}

QString Plain(QString text)
{
    // A single ampersand marks the shortcut letter and is not drawn.
    return text.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString()).replace(QStringLiteral("&&"),
                                                                                       QStringLiteral("&"));
}

// The part of the control its ancestors up to the window leave visible.
bool Unclipped(const QWidget& control, const QWidget& root)
{
    QRect r = control.rect();
    const QWidget* w = &control;
    while (w != &root && w->parentWidget()) {
        r.translate(w->pos());
        w = w->parentWidget();
        if (!w->rect().contains(r))
            return false;
    }
    return true;
}

bool IsCommand(const QAbstractButton& b)
{
    if (qobject_cast<const QPushButton*>(&b) || qobject_cast<const QCheckBox*>(&b)
        || qobject_cast<const QRadioButton*>(&b))
        return true;
    // The bars' links; their texts and the legend's keyless entries are no commands.
    auto* item = dynamic_cast<const cExplorerBar::Item*>(&b);
    return item && item->ItemType() == cExplorerBar::itLink && !item->Key().isEmpty();
}

void CheckColumns(const QAbstractItemView& view, const QWidget& root, QStringList& faults)
{
    const QHeaderView* header = modServices::ColumnHeader(view);
    const QAbstractItemModel* model = view.model();
    if (!header || !model || !header->isVisibleTo(&root))
        return;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics hf(header->font()), cf(view.font());
    for (int c = 0; c < model->columnCount(); ++c) {
        const int have = header->sectionSize(c);
        if (header->isSectionHidden(c) || have <= 0)
            continue;
        const QString text = model->headerData(c, Qt::Horizontal).toString();
        if (hf.horizontalAdvance(text) + margin > have)
            faults << Name(view) + QStringLiteral(": column \"") + text + QStringLiteral("\" %1 < %2").arg(have).arg(hf.horizontalAdvance(text) + margin);
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r) {
            const QString cell = model->index(r, c).data().toString();
            if (modServices::IsValueText(cell) && cf.horizontalAdvance(cell) + 8 > have) {
                faults << Name(view) + QStringLiteral(": value \"") + cell + QStringLiteral("\" of \"") + text +
                              QStringLiteral("\" cut");
                break;
            }
        }
    }
}

// What is wrong with how the window shows, one text a fault.
QStringList FitFaults(QWidget& window, const QRect& area)
{
    QStringList faults;
    QWidget* frame = &window;
    QRect room = area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
        frame = sub;
        room = sub->mdiArea() ? sub->mdiArea()->viewport()->rect() : QRect();
    }
    const QRect outer = frame->isWindow() ? frame->frameGeometry() : frame->geometry();
    if (!room.contains(outer))
        faults << QStringLiteral("frame %1,%2 %3x%4 outside %5,%6 %7x%8")
                      .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())
                      .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height());

    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&window) || !IsCommand(*b))
            continue;
        if (!Unclipped(*b, window))
            faults << Name(*b) + QStringLiteral(" \"") + Plain(b->text()) + QStringLiteral("\" clipped");
        const QString text = Plain(b->text());
        if (text.isEmpty())
            continue;
        int need = b->fontMetrics().horizontalAdvance(text);
        if (qobject_cast<QPushButton*>(b))
            need += b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        else
            need = b->sizeHint().width();
        if (b->width() < need)
            faults << Name(*b) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(b->width()).arg(need);
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&window) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QString text = Plain(l->text());
        const int need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
        if (l->contentsRect().width() < need)
            faults << Name(*l) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(l->contentsRect().width()).arg(need);
    }
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>())
        if (v->isVisibleTo(&window))
            CheckColumns(*v, window, faults);
    return faults;
}

// Windows the road tests reach from the menus' windows, opened as those windows
// open them (an item "P1" exists), each under a code of its own.
struct Reached
{
    QString code;
    std::function<void(cApplication&)> open;
};
const QList<Reached> kReached = {
    {QStringLiteral("~NewBill"), [](cApplication& a) { a.MatMan()->AddDisBas(QStringLiteral("DB"), QStringLiteral("P1")); }},
    {QStringLiteral("~NewExtBill"), [](cApplication& a) { a.MatMan()->AddDisBas(QStringLiteral("DL"), QStringLiteral("P1")); }},
};

} // namespace

TEST_P(ProgramTest, EveryWindowOpensInsideTheScreenWithItsCommandsAndTextsWhole)
{
    QHash<QByteArray, QString> tooLarge;
    for (const TooLarge& t : kTooLargeFor1280x800) {
        EXPECT_FALSE(t.reason.trimmed().isEmpty()) << t.windowClass.constData();
        tooLarge.insert(t.windowClass, t.reason);
    }
    QStringList codes = MenuCodes();
    ASSERT_GT(codes.size(), 100);
    DB().Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                             "VALUES ('P1', 'Prodotto', 'NM', 'PRDF', 1, 'PR', 'PZ')"));
    for (const Reached& r : kReached) {
        app->RegisterFCode(r.code, [this, open = r.open] { open(*app); });
        codes << r.code;
    }
    for (const QRect& area : {QRect(0, 0, 1280, 800), QRect(0, 0, 1600, 1000)}) {
        modServices::SetAvailableAreaOverride(area);
        // The main window over the whole area, as the program shows it.
        if (frmMain* main = app->MainWindow()) {
            main->setGeometry(area);
            main->show();
        }
        int windows = 0;
        for (const QString& code : codes) {
            const program_test::FunctionRun run = RunFunction(*app, code, [&](QWidget& w) {
                ++windows;
                const QByteArray cls = w.metaObject()->className();
                if (area.width() == 1280 && tooLarge.contains(cls))
                    return;
                const QStringList faults = FitFaults(w, area);
                EXPECT_TRUE(faults.isEmpty()) << area.width() << "x" << area.height() << " " << code.toStdString()
                                              << " " << cls.constData() << " \"" << w.windowTitle().toStdString()
                                              << "\":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
            });
            if (code.startsWith(u'~'))
                EXPECT_TRUE(run.windows.join(u';').contains(QStringLiteral("frmDBas1")))
                    << code.toStdString() << ": " << run.windows.join(u';').toStdString() << " / "
                    << run.boxes.join(u';').toStdString();
        }
        EXPECT_GT(windows, 100);
    }
    modServices::SetAvailableAreaOverride({});
}
