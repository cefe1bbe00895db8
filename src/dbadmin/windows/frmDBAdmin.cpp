#include "frmDBAdmin.h"

#include "FrmDBScript.h"
#include "DataError.h"
#include "cImageList.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cConnectionSetting.h"
#include "cHGlass.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "modDBAdmin.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

const QString ScriptFilter = QStringLiteral("Script File (*.sql);;Text files (*.TXT);;All Files (*.*)");
constexpr int TagRole = Qt::UserRole + 1;

QString Place(const char* text) { return QString::fromLatin1(text); }

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, bool on)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

// "host" or "host:port"; a path beginning with "/" is a socket.
std::pair<QString, int> HostPort(const QString& server)
{
    static const QRegularExpression hostPort(QStringLiteral("^([^/:]+):(\\d+)$"));
    if (const QRegularExpressionMatch m = hostPort.match(server); m.hasMatch())
        return {m.captured(1), m.captured(2).toInt()};
    return {server, 0};
}

} // namespace

frmDBAdmin::frmDBAdmin(QWidget* parent) : QWidget(parent), m_db(std::make_unique<clsDB>())
{
    setObjectName(QStringLiteral("frmDBAdmin"));
    setWindowTitle(QStringLiteral("Visualizzazione lista"));
    cApplication& app = *cApplication::Instance();
    m_kind = app.DB() ? app.DB()->Kind() : DbKind(app.DBType());
    m_db->SetDBType(int(m_kind));

    auto* picDB = new QWidget(this);
    picDB->setObjectName(QStringLiteral("picDB"));
    cmbServer = new QComboBox(picDB);
    cmbServer->setObjectName(QStringLiteral("cmbServer"));
    cmbServer->setEditable(true);
    cmbDB = new QComboBox(picDB);
    cmbDB->setObjectName(QStringLiteral("cmbDB"));
    cmbDB->setEditable(true);
    txtName = new QLineEdit(picDB);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtPass = new QLineEdit(picDB);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(picDB);
    form->addRow(QStringLiteral("Elenco Server:"), cmbServer);
    form->addRow(QStringLiteral("Elenco Database:"), cmbDB);
    form->addRow(QStringLiteral("Utente:"), txtName);
    form->addRow(QStringLiteral("Password:"), txtPass);

    chkUserTab = Check(this, "chkUserTab", QStringLiteral("Vis. Tabelle DB"), true);
    chkSysTab = Check(this, "chkSysTab", QStringLiteral("Vis. Tabelle Sys"), false);
    chkView = Check(this, "chkView", QStringLiteral("Vis. View"), false);
    optFile = new QRadioButton(QStringLiteral("Crea File di script"), this);
    optFile->setObjectName(QStringLiteral("optFile"));
    optPreview = new QRadioButton(QStringLiteral("Anteprima Script"), this);
    optPreview->setObjectName(QStringLiteral("optPreview"));
    optPreview->setChecked(true);
    chkNFile = Check(this, "chkNFile", QStringLiteral("Crea files separati"), false);
    chkHeader = Check(this, "chkHeader", QStringLiteral("Agg. Commenti"), true);
    chkDrop = Check(this, "chkDrop", QStringLiteral("Drop Oggetti"), true);
    chkAddData = Check(this, "chkAddData", QStringLiteral("Agg. Script Dati"), false);
    chkAddData->setToolTip(QStringLiteral("Aggiunge script dati in fondo allo script "));
    chkDBName = Check(this, "chkDBName", QStringLiteral("Agg. Use DB (Name)"), false);
    // A script runs on the window's database: SQLite has no USE.
    chkDBName->setEnabled(m_kind != DbKind::SQLite);
    for (QCheckBox* c : {chkUserTab, chkSysTab, chkView})
        connect(c, &QCheckBox::clicked, this, [this] { LoadList(); });

    // Initial values: the program's connection, on the installation's account.
    const cConnectionSetting cs = cConnectionSetting::Load(app.Setting(), app.DBName());
    if (m_kind == DbKind::SQLite) {
        cmbServer->setEditText(QDir::toNativeSeparators(modEnvironment::UserDataFolder()));
        cmbServer->setEnabled(false);
        txtName->setEnabled(false);
        txtPass->setEnabled(false);
    } else {
        cmbServer->setEditText(cs.DBPort > 0 ? cs.DBHost + u':' + QString::number(cs.DBPort) : cs.DBHost);
        txtName->setText(cs.DBUser);
        txtPass->setText(cs.DBPwd);
    }
    cmbDB->setEditText(app.DBName());
    FillDatabases();

    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvViews = new cListViews(lvList, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 10, 10);
    layout->addWidget(ebList);
    layout->addWidget(lvViews, 1);
    pSetCmdBar();
    pInitList();
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ShowDataForm(item->text(0)); });
    connect(lvViews->Other(), &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowDataForm(index.siblingAtColumn(0).data().toString()); });
    resize(900, 560);
    pDBConn();
}

frmDBAdmin::~frmDBAdmin()
{
    if (m_db->IsConnected())
        m_db->CloseDB();
}

QString frmDBAdmin::DocumentsFolder()
{
    const QString folder = QDir(modEnvironment::UserDataFolder()).filePath(QStringLiteral("_Documents"));
    QDir().mkpath(folder);
    return folder;
}

void frmDBAdmin::pSetCmdBar()
{
    cApplication& app = *cApplication::Instance();
    ebList->SetImageList(&app.imlBar16());
    auto link = [](cExplorerBar::Bar* bar, const char* key, const QString& text, int icon, const QString& tip) {
        cExplorerBar::Item* item = bar->AddItem(QString::fromLatin1(key), text, icon);
        item->SetToolTipText(tip);
        return item;
    };
    cExplorerBar::Bar* b = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Operazioni Varie"));
    b->SetToolTipText(QStringLiteral("Elenco operazioni possibili"));
    b->SetIsSpecial(true);
    link(b, "CMD1", QStringLiteral("Script Oggetti"), 32, QStringLiteral("Genera script di creazione oggetti DB"));
    link(b, "CMD2", QStringLiteral("Script Dati"), 33, QStringLiteral("Genera script di aggiunta dati DB"));
    b->AddControl(optFile);
    b->AddControl(optPreview);
    link(b, "CMD3", QStringLiteral("Esegui Script"), 6, QStringLiteral("Esegue uno script nel database"));
    link(b, "CMD6", QStringLiteral("Visualizza Contenuto"), 31, QStringLiteral("Apre la tabella/view visualizzando tutti i record"));
    link(b, "CMD7", QStringLiteral("Imposta Descrizione"), 30, QStringLiteral("Imposta Descrizione"));
    link(b, "CMD4", QStringLiteral("Crea DB"), 6, QStringLiteral("Aggiunge un database"));
    link(b, "CMD5", QStringLiteral("Drop DB"), 6, QStringLiteral("Elimina un database"))->setEnabled(false);
    b = ebList->AddBar(QStringLiteral("BLDB"), QStringLiteral("Database "));
    b->SetToolTipText(QStringLiteral("operazione sui database "));
    b->AddControl(findChild<QWidget*>(QStringLiteral("picDB")));
    link(b, "DB2", QStringLiteral("Connetti"), 13, QStringLiteral("Connetti al database"));
    b = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra tipo di oggetti"));
    b->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
    for (QCheckBox* c : {chkUserTab, chkSysTab, chkView})
        b->AddControl(c);
    b = ebList->AddBar(QStringLiteral("SCRIPT"), QStringLiteral("Opzioni script"));
    for (QCheckBox* c : {chkNFile, chkHeader, chkDrop, chkAddData, chkDBName})
        b->AddControl(c);
    b = ebList->AddBar(QStringLiteral("VIEW"), QStringLiteral("Visualizzazione"));
    b->SetToolTipText(QStringLiteral("Tipo visualizzazione della lista"));
    link(b, "VIEW1", QStringLiteral("Titoli"), 18, QString());
    link(b, "VIEW2", QStringLiteral("Icone"), 17, QString());
    link(b, "VIEW3", QStringLiteral("Elenco"), 19, QString());
    link(b, "VIEW4", QStringLiteral("Dettagli"), 20, QString());
    b = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
    b->SetToolTipText(QStringLiteral("Opzioni varie"));
    link(b, "SEL", QStringLiteral("Seleziona tutti"), 26, QString());
    link(b, "DSE", QStringLiteral("Deseleziona tutti"), 26, QString());
    link(b, "REFRESH", QStringLiteral("Aggiorna"), 26, QString());
    link(b, "USPRT", QStringLiteral("Stampa lista"), 21, QString());
    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) { ItemClick(item->Key()); });
}

void frmDBAdmin::pInitList()
{
    lvList->setColumnCount(5);
    lvList->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Descrizione"),
                             QStringLiteral("Creato"), QStringLiteral("Modificato")});
    const int widths[] = {96, 96, 187, 130, 130};
    for (int i = 0; i < 5; ++i)
        lvList->setColumnWidth(i, widths[i]);
    lvList->setRootIsDecorated(false);
    lvList->setAllColumnsShowFocus(true);
}

cConnectionSetting frmDBAdmin::FieldSetting(const QString& database) const
{
    // The server the window shows, on the account it shows.
    cConnectionSetting cs;
    cs.DBType = int(m_kind);
    if (m_kind != DbKind::SQLite) {
        std::tie(cs.DBHost, cs.DBPort) = HostPort(cmbServer->currentText().trimmed());
        cs.DBUser = txtName->text().trimmed();
        cs.DBPwd = txtPass->text();
    }
    cs.DBName = database;
    return cs;
}

void frmDBAdmin::FillDatabases()
{
    if (m_kind == DbKind::SQLServer)
        return;
    const QString typed = cmbDB->currentText();
    cHGlass hg;
    try {
        // A browse that fails leaves the list empty.
        cmbDB->clear();
        for (const DatabaseEntry& e : FieldSetting(QString()).ListDatabases())
            cmbDB->addItem(e.name);
    } catch (...) {
        modMessage::ReportCurrentError(Place("Form cmbDB_DropDown->frmDBAdmin"));
    }
    cmbDB->setEditText(typed);
}

QString frmDBAdmin::ServerText() const
{
    return m_kind == DbKind::SQLite ? clsDB::SQLiteFile(cmbDB->currentText().trimmed()) : cmbServer->currentText().trimmed();
}

void frmDBAdmin::pDBConn()
{
    try {
        if (m_db->IsConnected())
            m_db->CloseDB();
        const QString server = cmbServer->currentText().trimmed();
        const QString database = cmbDB->currentText().trimmed();
        const QString user = txtName->text().trimmed();
        const bool lite = m_kind == DbKind::SQLite;
        if (database.isEmpty() || (!lite && (server.isEmpty() || user.isEmpty()))) {
            modMessage::MsgBox(QStringLiteral("Digitare tutti i parametri di connessione"), modMessage::Exclamation,
                               modMessage::UserTitle);
            return;
        }
        // The name never reaches outside the data folder, and the window never sets a database up.
        if (!cConnectionSetting::IsValidName(database))
            throw TorvikError(DataError::InvalidArgument, QStringLiteral("frmDBAdmin"),
                              QStringLiteral("Nome del database non valido: \"%1\"").arg(database));
        if (lite) {
            if (!QFileInfo::exists(clsDB::SQLiteFile(database)))
                throw TorvikError(DataError::Refused, QStringLiteral("frmDBAdmin"),
                                  QStringLiteral("Il database '%1' non esiste.").arg(database));
            m_db->OpenSQLite(clsDB::SQLiteFile(database));
        } else if (m_kind == DbKind::MariaDB) {
            const auto [host, port] = HostPort(server);
            m_db->OpenMariaDB(host, port, user, txtPass->text(), database);
        } else {
            m_db->OpenSQLServer(server, user, txtPass->text(), database);
        }
        LoadList();
    } catch (...) {
        modMessage::ReportCurrentError(Place("Form pDBConn->frmDBAdmin"));
    }
}

void frmDBAdmin::LoadList()
{
    try {
        std::vector<clsDB::CatalogueObject> all = m_db->CatalogueObjects();
        const bool u = chkUserTab->isChecked(), s = chkSysTab->isChecked(), v = chkView->isChecked();
        m_rows.clear();
        for (clsDB::CatalogueObject& o : all)
            if ((!u && !s && !v) || (u && o.type == u"U ") || (s && o.type == u"S ") || (v && o.type == u"V "))
                m_rows.push_back(std::move(o));
        RefreshList();
    } catch (...) {
        modMessage::ReportCurrentError(Place("LoadList "));
    }
}

void frmDBAdmin::RefreshList()
{
    cHGlass hg;
    try {
        lvList->clear();
        QHash<QString, QString> captions;
        for (const clsDB::Caption& c : m_db->Captions())
            if (c.column.isEmpty())
                captions.insert(c.object.toCaseFolded(), c.text);
        const cApplication& app = *cApplication::Instance();
        for (const clsDB::CatalogueObject& o : m_rows) {
            const bool sysName = o.name.startsWith(QLatin1StringView("sys")) || o.name == u"dtproperties";
            const QString tag = sysName ? QStringLiteral("S ") : o.type;
            if (tag == u"S " && !chkSysTab->isChecked())
                continue;
            const int icon = tag == u"U " ? 3 : tag == u"V " ? 4 : 0;
            auto* item = new QTreeWidgetItem(lvList);
            item->setText(0, o.name);
            item->setData(0, TagRole, tag);
            item->setIcon(0, app.lvSmall().Icon(icon));
            item->setCheckState(0, Qt::Unchecked);
            QFont f = item->font(0);
            f.setPointSize(10);
            item->setFont(0, f);
            item->setText(1, tag == u"U "   ? QStringLiteral("Tabella Dati")
                             : tag == u"S " ? QStringLiteral("Tabella sistema")
                             : tag == u"V " ? QStringLiteral("Vista")
                                            : QStringLiteral("Altro"));
            item->setText(2, captions.value(o.name.toCaseFolded()));
            item->setText(3, o.created.isValid() ? o.created.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString());
            item->setText(4, o.modified.isValid() ? o.modified.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString());
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("RefreshList of Form frmDBAdmin"));
    }
}

void frmDBAdmin::ShowDataForm(const QString& name)
{
    try {
        if (!m_db->TableExists(name))
            throw TorvikError(DataError::Refused, QStringLiteral("frmDBAdmin"),
                              QStringLiteral("L'oggetto '%1' non è una tabella o una vista").arg(name));
        modDBAdmin::ShowChild<frmDBData>()->Show(*m_db, name);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowDataForm di Form frmDBAdmin"));
    }
}

void frmDBAdmin::ItemClick(const QString& key)
{
    QTreeWidgetItem* current = lvList->currentItem();
    if (key == u"CMD1")
        pCreateObjectScript();
    else if (key == u"CMD2")
        pCreateFillScript();
    else if (key == u"CMD3")
        pRunScript();
    else if (key == u"CMD6") {
        if (current)
            ShowDataForm(current->text(0));
    } else if (key == u"CMD7") {
        if (current)
            pSetDescription();
    } else if (key == u"CMD4")
        CreateDB();
    else if (key == u"DB2")
        pDBConn();
    else if (key == u"SEL" || key == u"DSE") {
        for (int i = 0; i < lvList->topLevelItemCount(); ++i)
            lvList->topLevelItem(i)->setCheckState(0, key == u"SEL" ? Qt::Checked : Qt::Unchecked);
    } else if (key == u"REFRESH")
        LoadList();
    else if (key == u"USPRT")
        modServices::PrintList(lvList, QStringLiteral("Lista oggetti del database"));
    else if (key == u"VIEW1")
        lvViews->SetView(cListViews::vwTile);
    else if (key == u"VIEW2")
        lvViews->SetView(cListViews::vwIcon);
    else if (key == u"VIEW3")
        lvViews->SetView(cListViews::vwList);
    else if (key == u"VIEW4")
        lvViews->SetView(cListViews::vwDetails);
}

cDbScript frmDBAdmin::Generator() const
{
    cDbScript::Options o;
    o.header = chkHeader->isChecked();
    o.drop = chkDrop->isChecked();
    o.addData = chkAddData->isChecked();
    o.useDb = chkDBName->isChecked() && chkDBName->isEnabled();
    o.database = cmbDB->currentText().trimmed();
    return cDbScript(*m_db, o);
}

std::vector<cDbScript::Object> frmDBAdmin::Ticked() const
{
    std::vector<cDbScript::Object> out;
    for (int i = 0; i < lvList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvList->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            out.push_back({item->text(0), item->data(0, TagRole).toString()});
    }
    return out;
}

QString frmDBAdmin::pGetFileName()
{
    const QString suggested = QDir(DocumentsFolder()).filePath(cmbDB->currentText().trimmed() + QStringLiteral(".sql"));
    const QString path = modFileDialog::GetSaveFileName(QStringLiteral("Salva script"), suggested, ScriptFilter, this);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return path;
    const int answer = modMessage::MsgBox(QStringLiteral("Il file '%1' esiste già. Sostituirlo?").arg(QDir::toNativeSeparators(path)),
                                          modMessage::YesNo | modMessage::Question | modMessage::DefaultButton2,
                                          modMessage::UserTitle);
    return answer == modMessage::Yes ? path : QString();
}

void frmDBAdmin::Output(const std::function<void(const std::vector<cDbScript::Object>&, const cDbScript::Sink&)>& build)
{
    const std::vector<cDbScript::Object> ticked = Ticked();
    if (optPreview->isChecked()) {
        QString text;
        build(ticked, [&text](const QString& part) { text += part; });
        text = text.trimmed();
        if (!text.isEmpty())
            modDBAdmin::ShowChild<FrmDBScript>()->SetScript(text);
        return;
    }
    const QString path = pGetFileName();
    if (path.isEmpty())
        return;
    const auto write = [&build](const QString& file, const std::vector<cDbScript::Object>& objects) {
        cDbScript::File f(file);
        build(objects, f.AsSink());
        f.Write(QStringLiteral("\r\n"));
        f.Commit();
    };
    if (!chkNFile->isChecked()) {
        write(path, ticked);
        return;
    }
    // One file per object: "<base>_<object>.sql" beside the chosen one.
    const QFileInfo chosen(path);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_\\-$.]"));
    for (const cDbScript::Object& o : ticked) {
        if (o.type != u"U " && o.type != u"V ")
            continue;
        const QString name = chosen.completeBaseName() + u'_' + QString(o.name).replace(unsafe, QStringLiteral("_"))
            + QStringLiteral(".sql");
        write(chosen.dir().filePath(name), {o});
    }
}

void frmDBAdmin::pCreateObjectScript()
{
    try {
        const cDbScript generator = Generator();
        Output([&](const std::vector<cDbScript::Object>& objects, const cDbScript::Sink& out) {
            generator.pCreateObjectScript(objects, out);
        });
    } catch (...) {
        modMessage::ReportCurrentError(Place("pCreateObjectScript of Form frmDBAdmin"));
    }
}

void frmDBAdmin::pCreateFillScript()
{
    try {
        const cDbScript generator = Generator();
        Output([&](const std::vector<cDbScript::Object>& objects, const cDbScript::Sink& out) {
            generator.pCreateFillScript(objects, out);
        });
    } catch (...) {
        modMessage::ReportCurrentError(Place("pCreateFillScript of Form frmDBAdmin"));
    }
}

void frmDBAdmin::pRunScript()
{
    try {
        const QString path = modFileDialog::GetOpenFileName(QStringLiteral("Carica file di script"), DocumentsFolder(),
                                                            ScriptFilter, this);
        if (path.isEmpty())
            return;
        const QString text = cDbScript::ReadFile(path);
        if (text.trimmed().isEmpty())
            return;
        modDBAdmin::ShowChild<FrmDBScript>()->SetScript(text.trimmed());
        // A file picked by mistake must not run on another company's database.
        const QString question = QStringLiteral("Eseguire lo script sul database '") + cmbDB->currentText().trimmed()
            + QStringLiteral("' (") + QDir::toNativeSeparators(ServerText()) + QStringLiteral(")?");
        if (modMessage::MsgBox(question, modMessage::YesNo | modMessage::Question | modMessage::DefaultButton2,
                               modMessage::UserTitle)
            != modMessage::Yes)
            return;
        m_db->ExecScript(text, clsDB::ScriptRun::Administration);
        LoadList();
    } catch (...) {
        modMessage::ReportCurrentError(Place("Form pRunScript->frmDBAdmin"));
    }
}

void frmDBAdmin::pSetDescription()
{
    try {
        const QTreeWidgetItem* item = lvList->currentItem();
        if (!item)
            return;
        const QString text = modMessage::InputBox(QStringLiteral("Digita la descrizione"), modMessage::UserTitle, item->text(2));
        if (text.isEmpty())
            return;
        m_db->SetCaption(item->text(0), QString(""), text, item->data(0, TagRole).toString() != u"U ");
        RefreshList();
    } catch (...) {
        modMessage::ReportCurrentError(Place("Form frmDBAdmin->pSetDescription"));
    }
}

void frmDBAdmin::CreateDB()
{
    try {
        const QString name = cmbDB->currentText().trimmed();
        if (!cConnectionSetting::IsValidName(name))
            throw TorvikError(DataError::InvalidArgument, QStringLiteral("frmDBAdmin"),
                              QStringLiteral("Nome del database non valido: \"%1\"").arg(name));
        bool exists = false;
        if (m_kind == DbKind::SQLite) {
            exists = QFileInfo::exists(clsDB::SQLiteFile(name));
        } else {
            for (const DatabaseEntry& e : FieldSetting(name).ListDatabases())
                exists = exists || e.name.compare(name, Qt::CaseInsensitive) == 0;
        }
        if (exists) {
            modMessage::MsgBox(QStringLiteral("Il database '%1' esiste già.").arg(name), modMessage::Exclamation,
                               modMessage::UserTitle);
            return;
        }
        if (modMessage::MsgBox(QStringLiteral("Creare il database '%1'?").arg(name),
                               modMessage::YesNo | modMessage::Question | modMessage::DefaultButton2, modMessage::UserTitle)
            != modMessage::Yes)
            return;
        // An empty database: nothing set up, so that a script restores into it.
        clsDB made;
        if (m_kind == DbKind::SQLite) {
            if (made.OpenSQLite(clsDB::SQLiteFile(name)) != OpenResult::Ok)
                return;
        } else {
            const auto [host, port] = HostPort(cmbServer->currentText().trimmed());
            if (made.OpenMariaDB(host, port, txtName->text().trimmed(), txtPass->text(), name, true) != OpenResult::Ok)
                return;
        }
        made.CloseDB();
        FillDatabases();
        cmbDB->setEditText(name);
        pDBConn();
    } catch (...) {
        modMessage::ReportCurrentError(Place("Form CreateDB->frmDBAdmin"));
    }
}
