/*
 * Edits, tries and stores the connection to the company database. InitForm loads the stored
 * connection into the controls and keeps a pointer to the settings object; from then on the
 * controls hold the state, and Current() builds a fresh cConnectionSetting from them whenever one
 * is needed. Testing and confirming both go through TryConnect, which may create a missing
 * database after a question; only confirming writes to the settings. InitForm therefore has to run
 * before a confirmation can do anything, and its settings object has to outlive the use of the
 * dialog.
 */
#include "windows/frmDBSetting.h"

#include "cHGlass.h"
#include "cSetting.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmLogOperation.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so that creating, naming and storing a control fit
// in one statement.
template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

constexpr long UnknownDatabase = 1049; // MariaDB: the database does not exist

} // namespace

frmDBSetting::frmDBSetting(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDBSetting"));
    setWindowTitle(QStringLiteral("Impostazioni database"));
    setModal(true);

    cmbDBType = Named(new QComboBox(this), "cmbDBType");
    // The item data, not the position in the box, is what Current() stores as DBType and what
    // InitForm looks up.
    cmbDBType->addItem(QStringLiteral("SQLite (database su questo computer)"), int(DbKind::SQLite));
    cmbDBType->addItem(QStringLiteral("MariaDB (server condiviso)"), int(DbKind::MariaDB));
    cmbDBType->addItem(QStringLiteral("SQL Server"), int(DbKind::SQLServer));
    cmbServer = Named(new QComboBox(this), "cmbServer");
    cmbServer->setEditable(true);
    cmdServers = Named(new QPushButton(QStringLiteral("Cerca..."), this), "cmdServers");
    cmdServers->setToolTip(QStringLiteral("Cerca i server SQL Server della rete"));
    txtPort = Named(new QLineEdit(this), "txtPort");
    txtPort->setValidator(new QIntValidator(0, 65535, txtPort));
    txtPort->setPlaceholderText(QStringLiteral("predefinita"));
    txtUser = Named(new QLineEdit(this), "txtUser");
    txtPwd = Named(new QLineEdit(this), "txtPwd");
    txtPwd->setEchoMode(QLineEdit::Password);
    txtDBName = Named(new QLineEdit(this), "txtDBName");
    txtDBName->setMaxLength(64);
    cmdList = Named(new QPushButton(QStringLiteral("Elenca"), this), "cmdList");
    cmdList->setToolTip(QStringLiteral("Elenca i database disponibili"));
    lvDatabases = Named(new QTreeWidget(this), "lvDatabases");
    lvDatabases->setRootIsDecorated(false);
    lvDatabases->setHeaderLabels({QStringLiteral("Database"), QStringLiteral("Descrizione")});
    lvDatabases->setColumnWidth(0, 140);
    lblFile = Named(new QLabel(this), "lblFile");
    lblFile->setWordWrap(true);
    cmdTest = Named(new QPushButton(QStringLiteral("Prova connessione"), this), "cmdTest");
    cmdOk = Named(new QPushButton(QStringLiteral("Conferma"), this), "cmdOk");
    cmdCancel = Named(new QPushButton(QStringLiteral("Annulla"), this), "cmdCancel");
    cmdOk->setDefault(true);

    // Connected only now because adding the first item to an empty box already changes its index,
    // and the handler uses lvDatabases and lblFile. The rows are dropped since they came from the
    // previous kind of connection.
    connect(cmbDBType, &QComboBox::currentIndexChanged, this, [this] {
        lvDatabases->clear();
        ApplyKind();
        if (Current().Kind() == DbKind::SQLite)
            cmdList_Click(); // the files of the data folder: nothing to connect to
    });
    connect(txtDBName, &QLineEdit::textChanged, this, [this] { ApplyKind(); });
    // Clearing the list can report a null row; ignoring it keeps the name already typed.
    connect(lvDatabases, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        if (row)
            txtDBName->setText(row->text(0));
    });
    connect(lvDatabases, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOk_Click(); });
    connect(cmdServers, &QPushButton::clicked, this, &frmDBSetting::cmdServers_Click);
    connect(cmdList, &QPushButton::clicked, this, &frmDBSetting::cmdList_Click);
    connect(cmdTest, &QPushButton::clicked, this, &frmDBSetting::cmdTest_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmDBSetting::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDBSetting::cmdCancel_Click);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo di connessione:"), cmbDBType);
    auto* server = new QHBoxLayout;
    server->addWidget(cmbServer, 1);
    server->addWidget(cmdServers);
    form->addRow(QStringLiteral("Server:"), server);
    form->addRow(QStringLiteral("Porta:"), txtPort);
    form->addRow(QStringLiteral("Utente:"), txtUser);
    form->addRow(QStringLiteral("Password:"), txtPwd);
    auto* name = new QHBoxLayout;
    name->addWidget(txtDBName, 1);
    name->addWidget(cmdList);
    form->addRow(QStringLiteral("Database:"), name);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdTest);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(lvDatabases, 1);
    v->addWidget(lblFile);
    v->addLayout(buttons);
    resize(520, 460);
}

void frmDBSetting::InitForm(cSetting& setting, const QString& defaultDBName)
{
    m_setting = &setting;
    const cConnectionSetting c = cConnectionSetting::Load(setting, defaultDBName);
    // Without the blocker the box's handler would run while the other fields still hold their old
    // text, and an SQLite choice would list its databases twice.
    const QSignalBlocker quiet(cmbDBType);
    // No stored kind counts as SQLite; a kind the box lacks gives -1 from findData and ends at the
    // first entry.
    const int kind = cmbDBType->findData(c.Kind() == DbKind::None ? int(DbKind::SQLite) : c.DBType);
    cmbDBType->setCurrentIndex(kind < 0 ? 0 : kind);
    cmbServer->setEditText(c.DBHost);
    // Port 0 stands for none chosen: the field stays empty and shows its placeholder, and
    // Current() turns the empty text back into 0. A stored 3307 is shown as "3307" and read back
    // as 3307.
    txtPort->setText(c.DBPort > 0 ? QString::number(c.DBPort) : QString());
    txtUser->setText(c.DBUser);
    txtPwd->setText(c.DBPwd);
    txtDBName->setText(c.DBName);
    ApplyKind();
    if (Current().Kind() == DbKind::SQLite)
        cmdList_Click();
}

cConnectionSetting frmDBSetting::Current() const
{
    cConnectionSetting c;
    c.DBType = cmbDBType->currentData().toInt();
    c.DBHost = cmbServer->currentText().trimmed().isEmpty() ? QStringLiteral("(local)") : cmbServer->currentText().trimmed();
    c.DBPort = txtPort->text().trimmed().toInt();
    c.DBUser = txtUser->text().trimmed();
    // Taken as typed, since blanks at either end can belong to a password; the other texts are
    // trimmed.
    c.DBPwd = txtPwd->text();
    c.DBName = txtDBName->text().trimmed();
    return c;
}

void frmDBSetting::showEvent(QShowEvent* event)
{
    // Closing by the window frame rejects the dialog without passing through cmdCancel_Click, so a
    // true value from an earlier showing would otherwise read as a confirmation.
    OK = false;
    QDialog::showEvent(event);
}

void frmDBSetting::ApplyKind()
{
    // A field disabled for the chosen kind keeps its text and Current() still reads it, so
    // switching kinds back and forth loses nothing typed.
    const cConnectionSetting c = Current();
    const bool server = c.Kind() != DbKind::SQLite;
    cmbServer->setEnabled(server);
    cmdServers->setEnabled(c.Kind() == DbKind::SQLServer);
    txtPort->setEnabled(c.Kind() == DbKind::MariaDB);
    txtUser->setEnabled(server);
    txtPwd->setEnabled(server);
    lblFile->setText(server || c.DBName.isEmpty() ? QString() : QStringLiteral("File: ") + c.SQLiteFile());
}

void frmDBSetting::cmdServers_Click()
{
    try {
        cHGlass hourglass;
        // An editable box loses its text on clear() and takes over the first item added, so the
        // typed server is put back after filling.
        const QString typed = cmbServer->currentText();
        cmbServer->clear();
        cmbServer->addItems(modDBMain::OdbcBrowseServers());
        cmbServer->setEditText(typed);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBSetting->cmdServers_Click"));
    }
}

void frmDBSetting::cmdList_Click()
{
    try {
        cHGlass hourglass;
        // Filling the list can make a row current, whose handler would overwrite txtDBName; the
        // typed name is restored at the end.
        const QString typed = txtDBName->text();
        lvDatabases->clear();
        for (const DatabaseEntry& e : Current().ListDatabases()) {
            auto* row = new QTreeWidgetItem(lvDatabases);
            row->setText(0, e.name);
            row->setText(1, e.text);
        }
        txtDBName->setText(typed);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBSetting->cmdList_Click"));
    }
}

// The question comes at a different moment for each kind. A missing SQLite file is seen
// beforehand, so a single Open with create set follows the yes. For MariaDB only a failed Open
// tells, with error 1049, and a second Open with create set follows. SQL Server gets no question.
bool frmDBSetting::TryConnect()
{
    const cConnectionSetting c = Current();
    if (c.DBName.isEmpty()) {
        modMessage::Warn(QStringLiteral("Indicare il nome del database"));
        return false;
    }
    if (!cConnectionSetting::IsValidName(c.DBName)) {
        modMessage::Warn(QStringLiteral("Il nome del database può contenere solo lettere, cifre e i segni _ - $"));
        return false;
    }
    const QString ask = QStringLiteral("Il database %1 non esiste. Crearlo?").arg(c.DBName);
    bool create = false;
    if (c.Kind() == DbKind::SQLite && !QFileInfo::exists(c.SQLiteFile())) {
        if (!modMessage::Ask(ask))
            return false;
        create = true;
    }
    clsDB db;
    // Filled while Open runs. Still empty after a failure, it means that no schema step had
    // reported, which is how a failed connection is told from a failed setup below.
    QList<std::pair<QString, bool>> lines;
    const modDDIC::ReportSink log = [&lines](const QString& text, bool ok) { lines.append({text, ok}); };
    OpenResult r;
    {
        // The inner block ends the hourglass before a question or message can appear.
        cHGlass hourglass;
        r = c.Open(db, create, false, log);
    }
    if (r == OpenResult::Failed && lines.isEmpty() && c.Kind() == DbKind::MariaDB
        && db.LastOpenErrorNumber() == UnknownDatabase) {
        if (!modMessage::Ask(ask))
            return false;
        cHGlass hourglass;
        r = c.Open(db, true, false, log);
    }
    if (r == OpenResult::Ok) {
        db.CloseDB();
        return true;
    }
    if (lines.isEmpty()) {
        db.ReportOpenFailure(r);
        return false;
    }
    // The new database could not be set up: the lines of its schema say why.
    frmLogOperation report(this);
    report.setWindowTitle(QStringLiteral("Creazione del database"));
    report.Label1->setText(QStringLiteral("Creazione del database %1").arg(c.DBName));
    for (const auto& [text, ok] : lines)
        report.AddLine(text, ok ? frmLogOperation::PicSuccess : frmLogOperation::PicError);
    modModal::ShowModal(report);
    return false;
}

// Takes the same path as the confirmation, so a test can also create the database, but it leaves
// the settings alone. Exceptions end here because Qt does not support letting them leave a slot.
void frmDBSetting::cmdTest_Click()
{
    try {
        if (TryConnect())
            modMessage::Info(QStringLiteral("Connessione riuscita"));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBSetting->cmdTest_Click"));
    }
}

void frmDBSetting::cmdOk_Click()
{
    try {
        if (!m_setting || !TryConnect())
            return;
        // The values go first into the settings object in memory, then the object is written to
        // its file. A failed write gives a warning and the dialog still closes with OK set.
        Current().Save(*m_setting);
        if (!m_setting->Save())
            modMessage::Warn(QStringLiteral("Impossibile salvare le impostazioni in ") + m_setting->Path());
        OK = true;
        accept();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBSetting->cmdOk_Click"));
    }
}

void frmDBSetting::cmdCancel_Click()
{
    OK = false;
    reject();
}
