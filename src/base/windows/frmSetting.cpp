#include "windows/frmSetting.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cImageList.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modBankCodes.h"
#include "modColors.h"
#include "modControls.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmIBAN.h"
#include "windows/frmMain.h"
#include "windows/modBaseWindows.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace modBaseWindows;

namespace {

// Design sizes, in pixels (twips / 15).
constexpr int BarWidth = 190;
constexpr int Gap = 9;
constexpr int PageWidth = 376;
constexpr int PageHeight = 211;

// The design colours of the samples: system colours, as the main window's.
constexpr quint32 DefaultColors[3] = {0x8000000Cu, 0x8000000Fu, 0x80000008u};

// The field name is only attached to the box as a property under modServices::DataFieldProperty;
// no value is read or written here. A null field leaves the box without the property.
QLineEdit* Bound(QWidget* parent, const char* name, const char* field, int maxLength = 0, const QString& tip = {})
{
    QLineEdit* e = Edit(parent, name, maxLength, tip);
    if (field)
        e->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    return e;
}

// QPlainTextEdit has no length limit of its own, so each change is measured and cut. The cut drops
// the end of the whole text, even when the new characters went in at the middle.
QPlainTextEdit* Memo(QWidget* parent, const char* name, const char* field, int maxLength)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    if (field)
        m->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    // The box keeps to its column's width.
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, maxLength] {
        const QString t = m->toPlainText();
        // setPlainText raises textChanged again, but the nested call finds the text within the
        // limit and stops. With a limit of 500, a paste that makes 510 characters is cut to 500,
        // and 500 > 500 is false. The cursor is then put at the end because setPlainText sends it
        // back to the start.
        if (t.size() > maxLength) {
            m->setPlainText(t.left(maxLength));
            m->moveCursor(QTextCursor::End);
        }
    });
    return m;
}

// All pages get the same rectangle, 376 by 211 at (199, 9), so no more than one may be visible at
// a time. They start explicitly hidden, otherwise showing the window would show them all;
// pShowFrame reveals the chosen one.
QGroupBox* Page(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(BarWidth + Gap, Gap, PageWidth, PageHeight);
    g->hide();
    return g;
}

// Colours go through the box's own palette, Base for the background and Text for the word, so the
// other palette roles stay as they were.
void PaintSample(QLineEdit* box, const QColor& back, const QColor& text)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, text);
    box->setPalette(p);
}

} // namespace

// The order matters: the pages and the grid must exist before pSetCmdBar, which adds the grid's
// columns and measures a text box, and the bar must be filled before its height can be compared
// with the window's. The colours start from DefaultColors and hold until SetSampleColor replaces
// them.
frmSetting::frmSetting(cBase& base, cApplication& app, QWidget* owner)
    : QDialog(owner)
    , m_base(base)
    , m_app(app)
    , m_colors{DefaultColors[0], DefaultColors[1], DefaultColors[2]}
{
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(QStringLiteral("Configurazione generale del DB e della società"));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->SetImageList(&m_app.imlBar16());
    vLine = modControls::NewSeparator(this, "vLine");

    // Database
    Frame1 = Page(this, "Frame1", QStringLiteral("Database"));
    txtTitle = Bound(Frame1, "txtTitle", "DBNAM", 20);
    txtText = Bound(Frame1, "txtText", "DBTXT", 40);
    txtDBName = Edit(Frame1, "txtDBName", 0);
    txtDBName->setReadOnly(true);
    txtVer = Edit(Frame1, "txtVer", 0);
    txtVer->setReadOnly(true);
    txtBcolor = Edit(Frame1, "txtBcolor", 0);
    txtBar = Edit(Frame1, "txtBar", 0);
    for (QLineEdit* s : {txtBcolor, txtBar}) {
        s->setText(QStringLiteral("Esempio"));
        s->setReadOnly(true);
        // The sample shows its whole word, however long the row's caption.
        s->setMinimumWidth(s->fontMetrics().horizontalAdvance(s->text()) + 16);
    }
    cmdBColS = Button(Frame1, "cmdBColS", QStringLiteral("S"), QIcon(), QStringLiteral("Colore sfondo"));
    cmdBarS = Button(Frame1, "cmdBarS", QStringLiteral("S"), QIcon(), QStringLiteral("Colore sfondo"));
    cmdBarT = Button(Frame1, "cmdBarT", QStringLiteral("T"), QIcon(), QStringLiteral("Colore testo"));
    {
        auto* f = new QFormLayout(Frame1);
        // The colour rows' long captions take the whole row, their boxes the next.
        f->setRowWrapPolicy(QFormLayout::WrapLongRows);
        f->addRow(QStringLiteral("Titolo"), txtTitle);
        f->addRow(QStringLiteral("Descr."), txtText);
        f->addRow(QStringLiteral("Nome DB"), txtDBName);
        f->addRow(QStringLiteral("Versione"), txtVer);
        auto* c1 = new QHBoxLayout;
        c1->addWidget(txtBcolor);
        c1->addWidget(cmdBColS);
        f->addRow(QStringLiteral("Colore di sfondo finestra principale"), c1);
        auto* c2 = new QHBoxLayout;
        c2->addWidget(txtBar);
        c2->addWidget(cmdBarS);
        c2->addWidget(cmdBarT);
        f->addRow(QStringLiteral("Colore della barra menù laterale"), c2);
    }

    // Company
    Frame2 = Page(this, "Frame2", QStringLiteral("Società"));
    txtSName = Bound(Frame2, "txtSName", "NAME1", 40);
    txtSText = Bound(Frame2, "txtSText", "ADDR1", 40);
    txtNciv = Bound(Frame2, "txtNciv", "CIVNR", 10, QStringLiteral("Numero civico"));
    // Returns the same pointer it was given, but typed as QComboBox*. The static_casts for cmbProv
    // and cmbLand are therefore valid only because a cPickCombo was passed in.
    const auto combo = [](QWidget* parent, QComboBox* c, const char* name, const char* field) {
        c->setParent(parent);
        c->setObjectName(QLatin1String(name));
        if (field)
            c->setProperty(modServices::DataFieldProperty, QLatin1String(field));
        return c;
    };
    cmbCap = combo(Frame2, new QComboBox, "cmbCap", "ZIPCD");
    cmbCap->setEditable(true);
    cmbCity = combo(Frame2, new QComboBox, "cmbCity", "CITYN");
    cmbCity->setEditable(true);
    cmbProv = static_cast<cPickCombo*>(combo(Frame2, new cPickCombo, "cmbProv", "REGID"));
    cmbProv->setEditable(true);
    // Has no field property, unlike the other combos: it shows the country's description while the
    // record keeps the code, and cmbLand_DropDown writes that code itself.
    cmbLand = static_cast<cPickCombo*>(combo(Frame2, new cPickCombo, "cmbLand", nullptr));
    Text10 = Bound(Frame2, "Text10", "IVACD", 20);
    Text11 = Bound(Frame2, "Text11", "FISCD", 20);
    Text3 = Bound(Frame2, "Text3", "TELP1", 25);
    Text4 = Bound(Frame2, "Text4", "TELFX", 25);
    Text1 = Bound(Frame2, "Text1", "EMAIL", 40);
    Text2 = Bound(Frame2, "Text2", "BPURL", 100);
    {
        auto* g = new QGridLayout(Frame2);
        // Puts the label in column c and the control in the next one, across span columns. The
        // address row uses span 2, so it fills columns 1 and 2 and leaves column 3 for the street
        // number.
        const auto row = [&](int r, int c, const QString& label, QWidget* w, int span = 1) {
            g->addWidget(new QLabel(label, Frame2), r, c);
            g->addWidget(w, r, c + 1, 1, span);
        };
        row(0, 0, QStringLiteral("Nome"), txtSName, 3);
        row(1, 0, QStringLiteral("Indirizzo"), txtSText, 2);
        g->addWidget(txtNciv, 1, 3);
        row(2, 0, QStringLiteral("CAP"), cmbCap);
        row(2, 2, QStringLiteral("Città"), cmbCity);
        row(3, 0, QStringLiteral("Prov."), cmbProv);
        row(3, 2, QStringLiteral("Paese"), cmbLand);
        row(4, 0, QStringLiteral("P.IVA"), Text10);
        row(4, 2, QStringLiteral("C.F."), Text11);
        row(5, 0, QStringLiteral("Tel."), Text3);
        row(5, 2, QStringLiteral("Fax."), Text4);
        row(6, 0, QStringLiteral("Email"), Text1);
        row(6, 2, QStringLiteral("Web"), Text2);
    }

    // Logo
    Frame3 = Page(this, "Frame3", QStringLiteral("Logo"));
    picLogo = Label(Frame3, "picLogo", QString());
    picLogo->setFixedSize(160, 110);
    picLogo->setFrameShape(QFrame::Box);
    picLogo->setScaledContents(true);
    cmdLogo = Button(Frame3, "cmdLogo", QStringLiteral("..."), QIcon(), QStringLiteral("Seleziona immagine"));
    // The null field leaves this text without a field property, unlike the two invoice texts, so
    // whoever opens the window has to fill and read it directly.
    txtLogoT = Memo(Frame3, "txtLogoT", nullptr, 300);
    {
        auto* g = new QGridLayout(Frame3);
        g->addWidget(picLogo, 0, 0);
        g->addWidget(cmdLogo, 0, 1, Qt::AlignTop);
        g->addWidget(txtLogoT, 1, 0, 1, 2);
    }

    // Invoice texts
    Frame5 = Page(this, "Frame5", QStringLiteral("Testo stampa fattura"));
    Text8 = Memo(Frame5, "Text8", "THFAT", 500);
    Text7 = Memo(Frame5, "Text7", "TFFAT", 500);
    {
        auto* v = new QVBoxLayout(Frame5);
        v->addWidget(new QLabel(QStringLiteral("Testo in intestazione Fattura vendita"), Frame5));
        v->addWidget(Text8);
        v->addWidget(new QLabel(QStringLiteral("Testo in piè di pagina Fattura vendita"), Frame5));
        v->addWidget(Text7);
    }

    // Banks
    Frame4 = Page(this, "Frame4", QStringLiteral("Gestione Banche"));
    grdBank = new cGrid(Frame4);
    grdBank->SetEditsInPlace(true);
    grdBank->setObjectName(QStringLiteral("grdBank"));
    // One box serves every editable cell. Its parent is the grid and not the grid's viewport,
    // which is why BeginEdit has to add the viewport's offset when it places it.
    txtEdit = Edit(grdBank, "txtEdit", 0);
    txtEdit->hide();
    {
        auto* v = new QVBoxLayout(Frame4);
        v->addWidget(grdBank);
    }

    const cImageList& bar24 = m_app.imlBar24();
    cmdAdd = Button(this, "cmdAdd", QString(), bar24.Icon(QStringLiteral("+")), QStringLiteral("Aggiunge Banca"));
    cmdDel = Button(this, "cmdDel", QString(), bar24.Icon(QStringLiteral("-")), QStringLiteral("Elmina Banca"));
    cmdIban = Button(this, "cmdIban", QStringLiteral("IBAN"), QIcon(), QStringLiteral("Inserisci codice IBAN"));
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), Icon16(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), Icon16(QStringLiteral("Cancel")));
    // The button row starts at 9 + 211 + 9 = 229. Annulla lies at x = 190 + 9 + 376 - 86 = 489, so
    // its right() is 574 and its bottom() 254, since QRect counts the last pixel inside; the
    // window becomes 583 by 264.
    const int below = Gap + PageHeight + Gap;
    cmdAdd->setGeometry(BarWidth + Gap, below, 32, 32);
    cmdDel->setGeometry(BarWidth + Gap + 36, below, 32, 32);
    cmdIban->setGeometry(BarWidth + Gap + 72, below, 41, 32);
    cmdCancel->setGeometry(BarWidth + Gap + PageWidth - 86, below, 86, 26);
    cmdOk->setGeometry(cmdCancel->x() - 90, below, 86, 26);
    // The window ends just beyond Annulla, and cannot be resized.
    setFixedSize(cmdCancel->geometry().right() + 9, cmdCancel->geometry().bottom() + 10);
    // Must follow setFixedSize, because height() is the window's final height only from there on.
    ebcShow->setGeometry(0, 0, BarWidth, height());
    vLine->setGeometry(BarWidth, 0, 2, height());

    // Needs txtDBName and grdBank already built, and must run before ContentHeight is asked, which
    // depends on the bars added here.
    pSetCmdBar();
    // As tall as the bar's commands ask, when they ask for more.
    if (ebcShow->ContentHeight() > height()) {
        // Only the bar and the separator grow with the window; the pages and the buttons keep
        // their places, so the extra height stays empty below them.
        setFixedSize(width(), ebcShow->ContentHeight());
        ebcShow->resize(BarWidth, height());
        vLine->resize(2, height());
    }
    for (int s = 0; s < 3; ++s)
        SetSampleColor(Sample(s), m_colors[s]);
    pShowFrame(QStringLiteral("Frame1"));

    connect(cmdBColS, &QPushButton::clicked, this, [this] { EditColor(cmdBColS); });
    connect(cmdBarS, &QPushButton::clicked, this, [this] { EditColor(cmdBarS); });
    connect(cmdBarT, &QPushButton::clicked, this, [this] { EditColor(cmdBarT); });
    connect(cmdLogo, &QPushButton::clicked, this, &frmSetting::cmdLogo_Click);
    connect(cmbLand, &cPickCombo::dropDown, this, &frmSetting::cmbLand_DropDown);
    connect(cmbProv, &cPickCombo::dropDown, this, &frmSetting::cmbProv_DropDown);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSetting::pAddBank);
    connect(cmdDel, &QPushButton::clicked, this, &frmSetting::pDelBank);
    connect(cmdIban, &QPushButton::clicked, this, &frmSetting::cmdIban_Click);
    connect(grdBank, &cGrid::requestEdit, this, &frmSetting::BeginEdit);
    // QTableWidget counts rows and columns from 0, while the grid's own methods and BankColumn
    // count from 1. A double click on c = 1 becomes column 2, ColABI, and opens the bank choice; c
    // = 3 becomes ColCC and is left to the in-place edit.
    connect(grdBank, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        // A double click on a cell that is not edited in place changes the bank.
        const int col = c + 1;
        if (col != ColCC && col != ColCIN && col != ColBCODE)
            ChangeBank(r + 1);
    });
    // Typed text is turned to upper case at once. setText raises textChanged again, but the second
    // pass finds nothing to change and ends. The text BeginEdit loads passes through here too.
    connect(txtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString up = t.toUpper();
        if (up != t)
            txtEdit->setText(up);
    });
    txtEdit->installEventFilter(this);
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        const QString key = item->Key();
        // The prefix SET is reserved for pages: "SET4" gives "4" and so "Frame4". Every other key
        // is handed to the application as a function code, so a new command must not begin with
        // SET.
        if (key.startsWith(QLatin1String("SET")))
            pShowFrame(QStringLiteral("Frame") + key.mid(3));
        else
            m_app.RunFCode(key);
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // The box being edited hands its text to its column first.
        cmdOk->setFocus();
        // Moving the focus to the button normally ends the edit through eventFilter. This covers a
        // box that is visible without having the focus, which gets no FocusOut and would otherwise
        // lose its text.
        if (txtEdit->isVisible())
            EndEdit(true);
        OK = true;
        hide();
        accept();
    });
    CancelCloses(this, OK, cmdCancel);
}

// Defined here and not in the header because destroying m_chooser needs the full QColorDialog
// type, which the header only declares.
frmSetting::~frmSetting() = default;

// Fills the command bar and gives the bank grid its columns. The titles are read as UTF-8 because
// some hold accented letters, such as "Società".
void frmSetting::pSetCmdBar()
{
    struct Entry
    {
        const char* key;
        const char* caption;
        const char* tip;
    };
    struct Group
    {
        const char* key;
        const char* title;
        const char* tip;
        QList<Entry> entries;
    };
    const QList<Group> groups = {
        {"SHOW", "Visualizza", "Template visualizzazione",
         {{"SET1", "Database", "Dettagli database"}, {"SET2", "Società", "Dettagli della società"}, {"SET3", "Logo", ""},
          {"SET5", "Testi Fatt.", ""}, {"SET4", "Gest. Banche", "Amministrazione banche"}}},
        {"BASE", "Anag. Base", "Configurazione anagrafiche di base",
         {{"dfUDM1", "Def.Unità misura", ""}, {"dfCIVA", "Def.Codici IVA", ""}, {"dfTPAY", "Def.Cond Pagamento", ""}}},
        {"MAT", "Anag. Materiali", "Configurazione anagrafiche materiali",
         {{"dfCATG", "Def.Categorie Mat.", ""}, {"dfMOPR", "Def.Lavorazioni Mat.", ""},
          {"dfMPRP", "Def.Proprietà Mat.", ""}, {"dfSTOR", "Def. Magazzini", ""}, {"dfTMOV", "Def.Movimenti Mag.", ""}}},
        {"DOC", "Anag. Doc.", "Configurazione anagrafiche documenti",
         {{"dfTRSN", "Def.Causali Trasp.", ""}, {"dfTRTP", "Def.Mezzi Trasporto", ""}, {"dfPACK", "Def.Aspetto Beni", ""}}},
        {"FI", "Contabilità", "",
         {{"dfFITyp", "Def.Causali Contabili", "Definizione delle causali contabili"},
          {"dfCoGe", "Def.Conti Gestione", "Defnizione dei conti di gestione"},
          {"dfSca", "Def. Scadenze", "Defnizione delle scadenze di pagamento"},
          {"dfMPag", "Def. Metodi Pag.", "Defnizione dei metodi di pagamento"}}},
    };
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->Clear();
        for (const Group& g : groups) {
            cExplorerBar::Bar* bar = ebcShow->AddBar(QLatin1String(g.key), QString::fromUtf8(g.title));
            bar->SetToolTipText(QString::fromUtf8(g.tip));
            for (const Entry& e : g.entries) {
                cExplorerBar::Item* item = bar->AddItem(QLatin1String(e.key), QString::fromUtf8(e.caption),
                                                        47);
                item->SetToolTipText(QString::fromUtf8(e.tip));
            }
        }
        ebcShow->setUpdatesEnabled(true);

        grdBank->SetRedraw(false);
        // The order must match BankColumn, since cells are addressed by number: State is 1, ABI 2
        // and so on to IBAN at 10. A column with width 0, State and ID, is added with width -1 and
        // false as the last argument.
        const struct { const char* key; const char* header; int width; } cols[] = {
            {"State", "", 0}, {"ABI", "ABI", 50}, {"CAB", "CAB", 50}, {"CC", "Conto", 50}, {"CIN", "CIN", 50},
            {"Bank", "Banca", 100}, {"Agency", "Agenzia", 100}, {"ID", "", 0}, {"BCODE", "Cod.Conto", 80},
            {"IBAN", "IBAN", 100},
        };
        for (const auto& c : cols)
            grdBank->AddColumn(QLatin1String(c.key), QString::fromLatin1(c.header), 0, c.width > 0 ? c.width : -1,
                               c.width > 0);
        grdBank->SetDefaultRowHeight(txtDBName->sizeHint().height());
        grdBank->SetRedraw(true);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmSetting"));
    }
}

// Compares the name with each page's object name, so a name that matches none hides all five pages
// without an error.
void frmSetting::pShowFrame(const QString& frameName)
{
    try {
        for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4, Frame5}) {
            const bool on = f->objectName() == frameName;
            f->setVisible(on);
            if (on)
                f->move(BarWidth + Gap, Gap);
        }
        // The three bank buttons are children of the window, not of Frame4, so they do not follow
        // the page and have to be switched along with it.
        const bool banks = frameName == u"Frame4";
        cmdAdd->setVisible(banks);
        cmdDel->setVisible(banks);
        cmdIban->setVisible(banks);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmSetting"));
    }
}

// Stores the raw value first and then repaints both boxes from m_colors, whichever sample changed.
// The main background has no text colour of its own, so that box is given back the one it already
// has.
void frmSetting::SetSampleColor(Sample s, quint32 value)
{
    m_colors[s] = value;
    const QPalette& pal = palette();
    PaintSample(txtBcolor, modColors::ToQColor(m_colors[MainBack], pal), txtBcolor->palette().color(QPalette::Text));
    PaintSample(txtBar, modColors::ToQColor(m_colors[BarBack], pal), modColors::ToQColor(m_colors[BarText], pal));
}

// The button decides which sample changes; any button other than cmdBColS and cmdBarS counts as
// the bar's text colour.
void frmSetting::EditColor(QPushButton* button)
{
    const Sample target = button == cmdBColS ? MainBack : button == cmdBarS ? BarBack : BarText;
    // The chooser is built at the first use and kept for the later ones, so its title and starting
    // colour have to be set again on every call.
    if (!m_chooser) {
        m_chooser = std::make_unique<QColorDialog>(m_app.MainWindow(false));
        m_chooser->setObjectName(QStringLiteral("dlgColor"));
        m_chooser->setOption(QColorDialog::DontUseNativeDialog);
    }
    m_chooser->setWindowTitle(target == BarText ? QStringLiteral("Seleziona colore del testo")
                                                : QStringLiteral("Seleziona colore di sfondo"));
    const QColor start = modColors::ToQColor(m_colors[target], palette());
    m_chooser->setCurrentColor(start);
    if (modModal::ShowModal(*m_chooser) != QDialog::Accepted)
        return;
    const QColor chosen = m_chooser->currentColor();
    // Confirming without a change must not store the converted colour: 0x8000000C would become a
    // plain RGB value and no longer follow the system. Comparing with the starting colour avoids
    // that.
    if (chosen != start)
        SetSampleColor(target, modColors::FromQColor(chosen));
}

// Only shows the picture. LogoChanged, LogoBytes and LogoPath stay untouched, so the opener can
// display the stored logo without marking it as new.
void frmSetting::SetLogo(const QImage& logo)
{
    picLogo->setPixmap(QPixmap::fromImage(logo));
}

// Records a new logo only after its bytes have been decoded as an image. The file is read once,
// and its bytes are kept exactly as read, not encoded again from the picture.
void frmSetting::cmdLogo_Click()
{
    const QString path = modFileDialog::GetOpenFileName(QStringLiteral("Seleziona immagine logo"),
                                                        modEnvironment::ProgramFolder(),
                                                        QStringLiteral("File immagini (*.bmp *.jpg)"),
                                                        m_app.MainWindow(false));
    if (path.isEmpty())
        return;
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    QImage image;
    // A file that cannot be opened leaves bytes empty, so it gets the same message as an empty
    // file or one that is not an image.
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        // Nothing is recorded: the logo stays as it was.
        UserBox(QStringLiteral("Il file selezionato non è un'immagine valida"), modMessage::Exclamation);
        return;
    }
    SetLogo(image);
    LogoBytes = bytes;
    LogoPath = path;
    LogoChanged = true;
}

// Gives an empty string both when there is no company record and when its country is null, so
// callers need a single test for a missing country.
QString frmSetting::CompanyLand() const
{
    return rsCompany ? modDBMain::NullToStr(rsCompany->Value(QStringLiteral("LANID"))) : QString();
}

// Without a company record the value is silently dropped.
void frmSetting::SetCompanyValue(const QString& field, const QString& value)
{
    if (rsCompany)
        rsCompany->SetValue(field, value);
}

// A company without a country starts from Italy, written as "IT" and one blank to make three
// characters. The default goes into the record before the choice opens, so it stays there even if
// GetLandCode returns false.
void frmSetting::cmbLand_DropDown()
{
    try {
        if (CompanyLand().isEmpty())
            SetCompanyValue(QStringLiteral("LANID"), QStringLiteral("IT "));
        MatchDef def;
        def.sCode = CompanyLand();
        if (!m_base.GetLandCode(def, QString(), nullptr))
            return;
        SetCompanyValue(QStringLiteral("LANID"), def.sCode);
        // The list holds nothing but the chosen description; clearing it first keeps earlier
        // choices from piling up. The code is not in the combo and must be read from the record.
        cmbLand->clear();
        cmbLand->addItem(def.sText);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("cmbLand_DropDown of Form frmSetting"));
    }
}

// The country limits the region choice, so it gets the same default as in cmbLand_DropDown before
// GetRegionCode is called. Here the combo shows the code itself, not a description.
void frmSetting::cmbProv_DropDown()
{
    try {
        if (CompanyLand().isEmpty())
            SetCompanyValue(QStringLiteral("LANID"), QStringLiteral("IT "));
        MatchDef def;
        def.sCode = rsCompany ? modDBMain::NullToStr(rsCompany->Value(QStringLiteral("REGID"))) : QString();
        if (!m_base.GetRegionCode(def, CompanyLand(), nullptr))
            return;
        cmbProv->setEditText(def.sCode);
        SetCompanyValue(QStringLiteral("REGID"), def.sCode);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("cmbProv_DropDown of Form frmSetting"));
    }
}

// Returns the new row's number so that the caller can set its state, which is left empty here as
// the mark of a row that was read and not changed.
int frmSetting::AddBankRow(const QStringList& cells)
{
    const int row = grdBank->AddRow();
    // Cell 0 goes to column 2 (ABI) and cell 8 to column 10 (IBAN). Further cells are ignored, and
    // a shorter list leaves the last columns unset.
    for (int c = 0; c < cells.size() && c + ColABI <= ColIBAN; ++c)
        grdBank->SetCellText(row, c + ColABI, cells.at(c));
    return row;
}

// A new row has to stay I: with U it would pass for a row that already exists in the stored data.
void frmSetting::MarkChanged(int row)
{
    if (grdBank->CellText(row, ColState) != u"I")
        grdBank->SetCellText(row, ColState, QStringLiteral("U"));
}

// The list follows the column order from ABI to IBAN, with blanks for account, CIN, ID, account
// code and IBAN. Nothing is added when EditBank returns false.
void frmSetting::pAddBank()
{
    BankRecord bank;
    if (!m_base.EditBank(bank))
        return;
    const int row = AddBankRow({bank.abiCode, bank.cabCode, QString(), QString(), bank.abiText, bank.cabText,
                                QString(), QString(), QString()});
    grdBank->SetCellText(row, ColState, QStringLiteral("I"));
}

// Rows count from 1, so a selected row of 0 or less means that there is nothing to delete.
void frmSetting::pDelBank()
{
    const int row = grdBank->SelectedRow();
    if (row <= 0)
        return;
    if (modMessage::MsgBox(QStringLiteral("Eliminare la banca selezionata?"), modMessage::YesNo | modMessage::Question,
                           QStringLiteral("Conferma eliminazione"))
        != modMessage::Yes)
        return;
    // A row added in this window was never stored, so it can vanish entirely. RemoveRow moves the
    // rows below up by one, so row numbers held from before are no longer valid.
    if (grdBank->CellText(row, ColState) == u"I") {
        grdBank->RemoveRow(row);
        return;
    }
    // A row that was read must remain in the grid, hidden, so that its deletion can still be seen
    // on saving. D replaces an earlier U, and code that walks the rows has to expect hidden ones.
    grdBank->SetCellText(row, ColState, QStringLiteral("D"));
    grdBank->SetRowVisible(row, false);
}

// Reached by a double click outside the columns edited in place. A row number outside 1 to Rows()
// is ignored.
void frmSetting::ChangeBank(int row)
{
    if (row <= 0 || row > grdBank->Rows())
        return;
    // The fields are filled by position: each code is followed by its description, which is not
    // the order of the grid's columns.
    BankRecord bank{grdBank->CellText(row, ColABI), grdBank->CellText(row, ColBank), grdBank->CellText(row, ColCAB),
                    grdBank->CellText(row, ColAgency)};
    if (!m_base.EditBank(bank))
        return;
    grdBank->SetCellText(row, ColABI, bank.abiCode);
    grdBank->SetCellText(row, ColCAB, bank.cabCode);
    grdBank->SetCellText(row, ColBank, bank.abiText);
    grdBank->SetCellText(row, ColAgency, bank.cabText);
    // The row is marked even when the same bank was chosen again, as the old and new values are
    // not compared.
    MarkChanged(row);
}

// Passes the selected bank through the IBAN window and, on OK, writes back the IBAN, the CIN and
// the account together, so that the three columns agree.
void frmSetting::cmdIban_Click()
{
    const int row = grdBank->SelectedRow();
    if (row <= 0)
        return;
    const QString abi = grdBank->CellText(row, ColABI);
    const QString cab = grdBank->CellText(row, ColCAB);
    if (abi.isEmpty() || cab.isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Selezionare prima codice ABI e CAB della banca"), modMessage::OkOnly,
                           modMessage::UserTitle);
        return;
    }
    frmIBAN dlg(this);
    const QString iban = grdBank->CellText(row, ColIBAN);
    if (!iban.isEmpty()) {
        // The first five characters are cut by position: from IT60X05428... come country IT, check
        // digits 60 and CIN X. Without a stored IBAN only the CIN is known, from its own column.
        dlg.txtLAND->setText(iban.mid(0, 2));
        dlg.txtCD->setText(iban.mid(2, 2));
        dlg.txtCIN->setText(iban.mid(4, 1));
    } else {
        dlg.txtCIN->setText(grdBank->CellText(row, ColCIN));
    }
    // Bank, branch and account come from the grid and not from the stored IBAN, so a bank or
    // account changed since then is what the user sees. Old check digits may then no longer fit
    // and have to be entered again before the window accepts them.
    dlg.txtABI->setText(modBankCodes::PadNumeric(abi, 5));
    dlg.txtCAB->setText(modBankCodes::PadNumeric(cab, 5));
    dlg.txtCCN->setText(modBankCodes::PadNumeric(grdBank->CellText(row, ColCC), 12));
    modModal::ShowModal(dlg);
    if (!dlg.OK)
        return;
    grdBank->SetCellText(row, ColIBAN, dlg.Iban());
    grdBank->SetCellText(row, ColCIN, dlg.txtCIN->text());
    // The account as the IBAN holds it: twelve characters, leading zeros and letters kept.
    grdBank->SetCellText(row, ColCC, dlg.txtCCN->text());
    MarkChanged(row);
}

// Opens the shared box over an account, CIN or account code cell; a request for any other column
// is ignored. The starting text is kept so that EndEdit can tell a real change from a mere visit.
void frmSetting::BeginEdit(int row, int col)
{
    int maxLength = 0;
    switch (col) {
    case ColCC: maxLength = 14; break;
    case ColCIN: maxLength = 1; break;
    case ColBCODE: maxLength = 12; break;
    default: return;
    }
    m_editRow = row;
    m_editCol = col;
    m_editStart = grdBank->CellText(row, col);
    // Set before the text, so that the limit already applies to the value being loaded.
    txtEdit->setMaxLength(maxLength);
    txtEdit->setText(m_editStart);
    txtEdit->selectAll();
    // The font must be set before sizeHint is asked, because the box's height depends on it.
    txtEdit->setFont(grdBank->font());
    const QRect cell = grdBank->CellBoundary(row, col);
    // The cell's rectangle is relative to the viewport and the box to the grid, so this offset
    // joins the two. The box is then centred in height: with a cell of 30 and a box of 22 it
    // starts (30 - 22) / 2 + 2 = 6 pixels below the cell's top.
    const QPoint origin = grdBank->viewport()->mapTo(grdBank, QPoint(0, 0));
    const int height = txtEdit->sizeHint().height();
    txtEdit->setGeometry(origin.x() + 1 + cell.left(), origin.y() + 2 + cell.top() + (cell.height() - height) / 2,
                         cell.width() - 2, height);
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
}

// Closes the box, writing its text to the cell only if take is true. A call while the box is
// hidden does nothing, so several events may end the same edit.
void frmSetting::EndEdit(bool take)
{
    if (!txtEdit->isVisible())
        return;
    const QString text = txtEdit->text();
    // An unchanged text does not mark the row, and an empty one leaves the cell as it was, so a
    // value cannot be cleared this way. The row must still lie within the grid, as rows can be
    // removed.
    if (take && text != m_editStart && !text.isEmpty() && m_editRow > 0 && m_editRow <= grdBank->Rows()) {
        grdBank->SetCellText(m_editRow, m_editCol, text);
        MarkChanged(m_editRow);
    }
    // The box is hidden before the grid takes the focus, so a FocusOut that follows finds it
    // invisible and does not end the edit a second time. Row 0 then stands for no edit, as rows
    // count from 1.
    txtEdit->hide();
    m_editRow = m_editCol = 0;
    grdBank->setFocus();
}

// Enter takes the text and Escape drops it. Both keys are swallowed by returning true; otherwise
// they could go on to QDialog, where Escape rejects the whole window and Enter may press its
// default button.
bool frmSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EndEdit(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            EndEdit(false);
            return true;
        }
    }
    // Leaving the cell ends the edit; the window losing its activation does not.
    if (watched == txtEdit && event->type() == QEvent::FocusOut && txtEdit->isVisible()
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        EndEdit(true);
    return QDialog::eventFilter(watched, event);
}
