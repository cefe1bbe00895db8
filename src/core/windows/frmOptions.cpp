/*
 * Edits the user's settings in three tabs. InitForm must come first: it keeps a pointer to the
 * settings object and fills the widgets from it. OK runs Save, which writes all the values back,
 * while Cancel drops the edits without touching the settings. Check boxes and colour rows are tied
 * to their keys by index alone, in the order of the modColors tables. A cell's colour is the
 * number in its item data; its text and background only display it.
 */
#include "frmOptions.h"

#include "cSetting.h"
#include "modColors.h"
#include "modMessage.h"
#include "modModal.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kColor = QStringLiteral("ColorList");
const QString kFilter = QStringLiteral("FilterList");
const QString kGeneral = QStringLiteral("General");
const QString kConnection = QStringLiteral("Connection");
// Holds a cell's colour number, in the range Qt leaves to applications, so it can't clash with the
// roles for text or background.
constexpr int ValueRole = Qt::UserRole + 1;

// The default is passed as text, so a missing key goes through the same parsing as a stored one.
// Text that is not an unsigned 32-bit decimal gives the default: "255" is read as 255, "-1" and
// "abc" are not accepted.
quint32 ReadColor(cSetting& s, const char* key, quint32 def)
{
    bool ok = false;
    const quint32 v = s.GetElement(QLatin1String(key), kColor, QString::number(def)).trimmed().toUInt(&ok);
    return ok ? v : def;
}
} // namespace

frmOptions::frmOptions(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Opzioni"));
    auto* tabs = new QTabWidget(this);

    // Lists
    auto* lists = new QWidget;
    auto* lf = new QFormLayout(lists);
    txtMaxRow = new QSpinBox(lists);
    txtMaxRow->setObjectName(QStringLiteral("txtMaxRow"));
    // The range also limits what InitForm loads: a stored 0 is shown as 1, and OK then writes 1.
    txtMaxRow->setRange(1, 1000000);
    chkLastMode = new QCheckBox(QStringLiteral("Mostra le ultime righe (altrimenti le prime)"), lists);
    chkLastMode->setObjectName(QStringLiteral("chkLastMode"));
    chkStripes = new QCheckBox(QStringLiteral("Righe a colori alterni"), lists);
    chkStripes->setObjectName(QStringLiteral("chkStripes"));
    lf->addRow(QStringLiteral("Numero massimo di righe:"), txtMaxRow);
    lf->addRow(chkLastMode);
    lf->addRow(chkStripes);
    auto* stateBox = new QGroupBox(QStringLiteral("Colori di stato negli elenchi"), lists);
    auto* sv = new QVBoxLayout(stateBox);
    for (const auto& k : modColors::ListColorKeys()) {
        auto* c = new QCheckBox(QString::fromUtf8(k.description), stateBox);
        c->setObjectName(QStringLiteral("chk") + QLatin1String(k.key));
        sv->addWidget(c);
        // Appended in key order, so chkListColor[i] belongs to ListColorKeys()[i]; InitForm and
        // Save count on it.
        chkListColor.append(c);
    }
    lf->addRow(stateBox);
    tabs->addTab(lists, QStringLiteral("Elenchi"));

    // Colours
    grdColors = new QTableWidget(int(modColors::RowColorKeys().size()), 3);
    grdColors->setObjectName(QStringLiteral("grdColors"));
    grdColors->setHorizontalHeaderLabels({QStringLiteral("Riga"), QStringLiteral("Testo"), QStringLiteral("Sfondo")});
    grdColors->verticalHeader()->hide();
    grdColors->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Typing in a cell would change its text but not the stored number, so colours are changed by
    // double-click only.
    grdColors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < grdColors->rowCount(); ++r)
        grdColors->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(modColors::RowColorKeys()[r].description)));
    connect(grdColors, &QTableWidget::cellDoubleClicked, this, &frmOptions::EditColor);
    tabs->addTab(grdColors, QStringLiteral("Colori"));

    // General
    auto* general = new QWidget;
    auto* gf = new QFormLayout(general);
    chkCheckUpdate = new QCheckBox(QStringLiteral("Controlla gli aggiornamenti all'accesso"), general);
    chkCheckUpdate->setObjectName(QStringLiteral("chkCheckUpdate"));
    cboMenuStyle = new QComboBox(general);
    cboMenuStyle->setObjectName(QStringLiteral("cboMenuStyle"));
    // The number attached to the entry is what gets saved, not its position or caption.
    cboMenuStyle->addItem(QStringLiteral("Standard"), 0);
    chkAutoLogin = new QCheckBox(QStringLiteral("Accesso automatico con l'ultimo utente"), general);
    chkAutoLogin->setObjectName(QStringLiteral("chkAutoLogin"));
    gf->addRow(chkCheckUpdate);
    gf->addRow(QStringLiteral("Stile dei menu:"), cboMenuStyle);
    gf->addRow(chkAutoLogin);
    tabs->addTab(general, QStringLiteral("Generale"));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Saves before accept, so whoever waits for the dialog finds the settings already updated.
        // The dialog closes even when Save had to warn.
        Save();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(tabs, 1);
    v->addLayout(buttons);
    resize(520, 520);
}

void frmOptions::SetSwatch(int row, int column, quint32 value)
{
    auto* item = grdColors->item(row, column);
    // The first call for a cell creates its item; later ones reuse it.
    if (!item) {
        item = new QTableWidgetItem;
        grdColors->setItem(row, column, item);
    }
    item->setData(ValueRole, value);
    item->setBackground(modColors::ToQColor(value));
    // Padded to six hex digits: 255 reads "&H0000FF". Larger values simply take more digits.
    item->setText(QStringLiteral("&H%1").arg(value, 6, 16, QLatin1Char('0')).toUpper());
}

void frmOptions::InitForm(cSetting& setting)
{
    // Only the address is kept, so the settings object must live as long as the dialog can still
    // save.
    m_setting = &setting;
    txtMaxRow->setValue(int(setting.GetLong(QStringLiteral("MaxRow"), kFilter, 200)));
    chkLastMode->setChecked(setting.GetBool(QStringLiteral("LastMode"), kFilter, true));
    // Only an exact 1 ticks this box, while the state colours below accept any number but 0: a
    // stored 2 leaves stripes off but turns a state colour on.
    chkStripes->setChecked(setting.GetLong(QStringLiteral("ERA"), kColor, 1) == 1);
    for (int i = 0; i < chkListColor.size(); ++i)
        chkListColor[i]->setChecked(
            setting.GetLong(QLatin1String(modColors::ListColorKeys()[i].key), kColor, 1) != 0);
    // Gives columns 1 and 2 of each row an item, which EditColor and Save then use without a null
    // test.
    for (int r = 0; r < grdColors->rowCount(); ++r) {
        const auto& k = modColors::RowColorKeys()[r];
        SetSwatch(r, 1, ReadColor(setting, k.textKey, k.textDefault));
        SetSwatch(r, 2, ReadColor(setting, k.backKey, k.backDefault));
    }
    // Kept as a letter, not a number: " y" ticks the box, and anything other than Y clears it.
    chkCheckUpdate->setChecked(
        setting.GetElement(QStringLiteral("CheckUpdate"), kGeneral, QStringLiteral("N")).trimmed().toUpper()
        == QLatin1String("Y"));
    const int style = cboMenuStyle->findData(int(setting.GetLong(QStringLiteral("MenuStyle"), kGeneral, 0)));
    // A stored style that is not in the list selects the first entry, and OK then replaces the
    // stored number with that entry's.
    cboMenuStyle->setCurrentIndex(style < 0 ? 0 : style);
    chkAutoLogin->setChecked(setting.GetBool(QStringLiteral("AutoLogin"), kConnection, false));
}

void frmOptions::EditColor(int row, int column)
{
    // Column 0 holds the description and has no colour. Header or empty positions with a negative
    // index are turned away too.
    if (column < 1 || row < 0 || row >= grdColors->rowCount())
        return;
    QColorDialog dlg(modColors::ToQColor(grdColors->item(row, column)->data(ValueRole).toUInt()), this);
    dlg.setObjectName(QStringLiteral("dlgColor"));
    // Changes the cell only; the settings get the new colour when OK is pressed.
    if (modModal::ShowModal(dlg) == QDialog::Accepted)
        SetSwatch(row, column, modColors::FromQColor(dlg.selectedColor()));
}

void frmOptions::Save()
{
    // Without a call to InitForm there is nowhere to write to.
    if (!m_setting)
        return;
    cSetting& s = *m_setting;
    s.SetElement(QStringLiteral("MaxRow"), kFilter, txtMaxRow->value());
    s.SetBool(QStringLiteral("LastMode"), kFilter, chkLastMode->isChecked());
    s.SetElement(QStringLiteral("ERA"), kColor, chkStripes->isChecked() ? 1 : 0);
    for (int i = 0; i < chkListColor.size(); ++i)
        s.SetElement(QLatin1String(modColors::ListColorKeys()[i].key), kColor, chkListColor[i]->isChecked() ? 1 : 0);
    for (int r = 0; r < grdColors->rowCount(); ++r) {
        const auto& k = modColors::RowColorKeys()[r];
        // Taken from the item data, not parsed back from the "&H" text.
        s.SetElement(QLatin1String(k.textKey), kColor, grdColors->item(r, 1)->data(ValueRole).toUInt());
        s.SetElement(QLatin1String(k.backKey), kColor, grdColors->item(r, 2)->data(ValueRole).toUInt());
    }
    s.SetElement(QStringLiteral("CheckUpdate"), kGeneral, chkCheckUpdate->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    s.SetElement(QStringLiteral("MenuStyle"), kGeneral, cboMenuStyle->currentData().toInt());
    s.SetBool(QStringLiteral("AutoLogin"), kConnection, chkAutoLogin->isChecked());
    // One write after all the values are set, so a failure gives a single warning that names the
    // path.
    if (!s.Save())
        modMessage::Warn(QStringLiteral("Impossibile salvare le impostazioni in ") + s.Path());
}
