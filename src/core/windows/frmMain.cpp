/*
 * Sets up the main frame, with a menu toolbar, a docked side bar and a document area, and turns
 * clicks into function codes. Both bars mix fixed entries from the code with entries read from the
 * menu files and filtered by the user's rights. A click on either ends in DoCommand, which handles
 * three codes here and passes the others to the application. The constructor leaves both bars
 * empty, so RebuildMenus has to run to fill them, and again when the login state or the rights
 * change.
 */
#include "frmMain.h"

#include "cApplication.h"
#include "cImageList.h"
#include "cListBar.h"
#include "cUserSession.h"
#include "modColors.h"
#include "modMessage.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {
// Twips are 1440 to the inch, so at 96 pixels per inch a pixel is 15 of them: a bar 140 pixels
// wide is reported as 2100.
constexpr int TwipsPerPixel = 15;
const QString kTitle = QStringLiteral("Torvik");

// Reads a decimal number; an empty or non-numeric text gives the default. Parsing goes through 64
// bits so that a colour saved as a signed number keeps its bits: "-2147483633" becomes 0x8000000F.
quint32 ColorOr(const QString& text, quint32 systemDefault)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? quint32(v) : systemDefault;
}
} // namespace

frmMain::frmMain(cApplication& app)
    : m_app(app)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kTitle);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);

    tbMenu = new QToolBar(QStringLiteral("Menu"), this);
    tbMenu->setObjectName(QStringLiteral("tbMenu"));
    tbMenu->setMovable(false);
    tbMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, tbMenu);

    // Created without a parent; the dock takes ownership in setWidget.
    LeftBar = new cListBar;
    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("dockLeftBar"));
    // An empty widget as title bar hides the normal one, and with no dock features the user can't
    // move, float or close the side bar.
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(LeftBar);
    dock->setMinimumWidth(140);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    connect(LeftBar, &cListBar::itemActivated, this, &frmMain::DoCommand);

    // Uses mdiArea and LeftBar, so it has to come after both are created.
    ApplyCompanyLook(cCompanyLook{});
    resize(1200, 800);
}

// The main window's own commands and the core's options; the areas' codes
// come from the menu files.
QList<frmMain::CodeItem> frmMain::FileItems() const
{
    // The login state is read at the time of the call, so the caption is right only until the next
    // login or logout. Without a session it reads "Login".
    const bool in = m_app.Session() && m_app.Session()->IsLoggedIn();
    return {
        {QStringLiteral("Loginout"), in ? QStringLiteral("Logout") : QStringLiteral("Login"), QStringLiteral("USR")},
        {QStringLiteral("DbSetting"), QStringLiteral("Impostazioni database"), QStringLiteral("DB")},
        {QStringLiteral("Options"), QStringLiteral("Opzioni"), QStringLiteral("SETUP")},
        {QStringLiteral("Exit"), QStringLiteral("Esci"), QStringLiteral("EXIT")},
    };
}

QList<frmMain::CodeItem> frmMain::HelpItems()
{
    return {
        {QStringLiteral("Help"), QStringLiteral("Guida in linea"), QStringLiteral("HELP")},
        {QStringLiteral("ChgLog"), QStringLiteral("Novità della versione"), QStringLiteral("HELP")},
        {QStringLiteral("License"), QStringLiteral("Licenza d'uso"), QStringLiteral("HELP")},
        {QStringLiteral("Update"), QStringLiteral("Aggiornamenti"), QStringLiteral("SETUP")},
        {QStringLiteral("About"), QStringLiteral("Informazioni su Torvik"), QStringLiteral("HELP")},
    };
}

QMenu* frmMain::AddTopMenu(const QString& key, const QString& caption, const QString& toolTip)
{
    auto* menu = new QMenu(caption, tbMenu);
    // pSetMenu1 finds the menus to delete by this prefix; a menu named otherwise would stay behind
    // at each rebuild.
    menu->setObjectName(QStringLiteral("mnu") + key);
    auto* button = new QToolButton(tbMenu);
    button->setObjectName(key);
    button->setText(caption);
    button->setToolTip(toolTip);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbMenu->addWidget(button);
    return menu;
}

// Calls itself for groups, so menus can nest to any depth of the node tree. A node without
// children to open becomes an action whose object name is its function code.
void frmMain::AddMenuNodes(QMenu* menu, const QList<cMenuNode>& nodes)
{
    const cImageList& icons = m_app.imlBar16();
    for (const cMenuNode& n : nodes) {
        if (n.IsGroup()) {
            QMenu* sub = menu->addMenu(n.caption);
            sub->setObjectName(QStringLiteral("mnu") + n.key);
            if (n.icon >= 0)
                sub->setIcon(icons.Icon(n.icon));
            AddMenuNodes(sub, n.children);
            continue;
        }
        QAction* a = menu->addAction(n.caption);
        a->setObjectName(n.key);
        a->setToolTip(n.toolTip);
        a->setStatusTip(n.toolTip);
        if (n.icon >= 0)
            a->setIcon(icons.Icon(n.icon));
        // Copied for the lambda, because the node list is a temporary that is gone before the user
        // can click.
        const QString code = n.key;
        connect(a, &QAction::triggered, this, [this, code] { DoCommand(code); });
    }
}

void frmMain::pSetMenu1()
{
    // The toolbar's clear only takes the entries off it: the old buttons,
    // menus and actions go here, once the event being handled has ended (a
    // command of one of these menus may be what rebuilds them).
    const QList<QAction*> old = tbMenu->actions();
    // The actions are collected above first, since the cleared bar no longer lists them.
    tbMenu->clear();
    for (QAction* a : old)
        a->deleteLater(); // a button's action takes its button with it
    // Must run before the first AddTopMenu below, or the new menus would be deleted too. Submenus
    // are children of their menu and go with it.
    for (QMenu* m : tbMenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (m->objectName().startsWith(QLatin1String("mnu")))
            m->deleteLater();
    const auto check = [this](const QString& auth) { return m_app.CheckAuth(auth); };

    QMenu* file = AddTopMenu(QStringLiteral("File"), QStringLiteral("File"), QString());
    for (const CodeItem& item : FileItems()) {
        if (item.code == QLatin1String("Exit"))
            file->addSeparator();
        QAction* a = file->addAction(m_app.imlBar16().Icon(item.iconKey), item.caption);
        a->setObjectName(item.code);
        const QString code = item.code;
        connect(a, &QAction::triggered, this, [this, code] { DoCommand(code); });
    }

    for (const cMenuNode& top : cMenuFile::Filter(cMenuFile::ReadTopMenu(m_app.MenuFile(1), m_app.ShippedMenuFile(1)), check)) {
        // A top node that is not a group has no menu to open, so it becomes a plain action on the
        // toolbar.
        if (!top.IsGroup()) {
            QAction* a = tbMenu->addAction(top.caption);
            a->setObjectName(top.key);
            a->setToolTip(top.toolTip);
            const QString code = top.key;
            connect(a, &QAction::triggered, this, [this, code] { DoCommand(code); });
            continue;
        }
        AddMenuNodes(AddTopMenu(top.key, top.caption, top.toolTip), top.children);
    }

    QMenu* help = AddTopMenu(QStringLiteral("Help"), QStringLiteral("Help"), QString());
    for (const CodeItem& item : HelpItems()) {
        QAction* a = help->addAction(m_app.imlBar16().Icon(item.iconKey), item.caption);
        a->setObjectName(item.code);
        const QString code = item.code;
        connect(a, &QAction::triggered, this, [this, code] { DoCommand(code); });
    }
}

// Fills the side bar from the second menu file. No item is connected here: the constructor has
// tied the bar's itemActivated signal to DoCommand once, and that connection outlasts each Clear.
void frmMain::pSetMenu2()
{
    LeftBar->Clear();
    const cImageList& icons = m_app.imlBar32();
    const auto check = [this](const QString& auth) { return m_app.CheckAuth(auth); };

    QListWidget* first = LeftBar->AddGroup(QStringLiteral("File"), QStringLiteral("File"), QString());
    for (const CodeItem& item : FileItems())
        LeftBar->AddItem(first, item.code, item.caption, item.caption, icons.Icon(item.iconKey));

    for (const cMenuNode& group : cMenuFile::Filter(cMenuFile::ReadLeftMenu(m_app.MenuFile(2), m_app.ShippedMenuFile(2)), check)) {
        QListWidget* g = LeftBar->AddGroup(group.key, group.caption, group.toolTip);
        for (const cMenuNode& item : group.children)
            LeftBar->AddItem(g, item.key, item.caption, item.toolTip, icons.Icon(item.icon));
    }
    // Comes last, when all the captions that need room are in place.
    LeftBar->FitWidth();
}

void frmMain::RebuildMenus()
{
    pSetMenu1();
    pSetMenu2();
}

void frmMain::ApplyCompanyLook(const cCompanyLook& look)
{
    // Each colour falls back on its own: a look with only col02 filled in still gets a default
    // background and text colour.
    mdiArea->setBackground(modColors::ToQColor(ColorOr(look.col01, 0x8000000C), palette()));
    LeftBar->SetColors(modColors::ToQColor(ColorOr(look.col02, 0x8000000F), palette()),
                       modColors::ToQColor(ColorOr(look.col03, 0x80000008), palette()));
    m_dbText = look.dbText.trimmed();
    // A dbText of " Sede " gives the title "Sede - Torvik"; one made of blanks gives "Torvik".
    setWindowTitle(m_dbText.isEmpty() ? kTitle : m_dbText + QStringLiteral(" - ") + kTitle);
}

void frmMain::Loginout()
{
    cUserSession* s = m_app.Session();
    if (!s) {
        modMessage::Info(QStringLiteral("Funzione non disponibile in questa installazione."));
        return;
    }
    if (s->IsLoggedIn()) {
        if (!modMessage::Ask(QStringLiteral("Disconnettere l'utente ") + s->UserName() + QStringLiteral("?")))
            return;
        // Logout comes before the rebuild because FileItems and the rights check read the
        // session's state. The menus thus already show the logged-out state, and listeners have
        // been told, when the new login starts.
        s->Logout();
        RebuildMenus();
        emit m_app.sessionChanged();
        s->Login();
        return;
    }
    s->Login();
}

void frmMain::DoCommand(const QString& code)
{
    if (code == QLatin1String("Exit")) {
        // Leads to closeEvent, so this command and the window's own close button share one
        // shutdown path.
        close();
    } else if (code == QLatin1String("Loginout")) {
        Loginout();
    } else if (code == QLatin1String("DbSetting")) {
        // The hook is optional; when it is not set the user gets a message instead.
        if (m_app.hooks().OpenConnectionDialog)
            m_app.hooks().OpenConnectionDialog();
        else
            modMessage::Info(QStringLiteral("Funzione non disponibile in questa installazione."));
    } else {
        m_app.RunFCode(code);
    }
}

int frmMain::LeftBarWidth() const { return LeftBar->width() * TwipsPerPixel; }

// The bar sits inside the dock, so its corner is first converted to this window's coordinates: 30
// pixels down gives 450.
int frmMain::LeftBarTop() const { return LeftBar->mapTo(this, QPoint(0, 0)).y() * TwipsPerPixel; }

void frmMain::closeEvent(QCloseEvent* event)
{
    // Shutdown returns nothing that is tested here, so the close is not refused.
    m_app.Shutdown();
    event->accept();
}
