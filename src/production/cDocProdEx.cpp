/*
 * Runs the life of one production order, from the entry window to the stored document.
 * SelectedMaterial explodes the item's bill into rsBom and its work cycle into rsPhases, the phase
 * methods edit the latter, and pRefreshPos rebuilds the window's grids from both. Rows carry a
 * state letter, "I" for new, "U" for changed and "D" for to be deleted, until a save or reload
 * settles them. NewDoc and OpenDoc drive the window in a loop and save through cOdpStore, with
 * OpenDoc relying on the snapshot taken at load to notice changes made elsewhere. The availability
 * check reads the same components and reports shortages through rsCheck.
 */
#include "cDocProdEx.h"

#include "BillChoice.h"
#include "DataError.h"
#include "OdpCheckList.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cBillService.h"
#include "cCycleStore.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cOdpStore.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "modProduction.h"
#include "services/modServices.h"
#include "controls/cPickCombo.h"
#include "windows/DocWindows.h"
#include "windows/frmCICItem.h"
#include "windows/frmMain.h"
#include "windows/frmListDet.h"
#include "windows/frmProdItem.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A function-local static is built at first use, so SetWindowFactory can be called during start-up
// without depending on the order in which files initialise their globals.
cDocProdEx::WindowFactory& Factory()
{
    static cDocProdEx::WindowFactory factory;
    return factory;
}

bool Is(const QString& flag, const char* value) { return flag == QLatin1String(value); }

QString Plain(const std::optional<Quantity>& q) { return q ? q->ToPlainDisplay() : QString(); }
QString Standard(const std::optional<Quantity>& q) { return q ? q->ToDisplay(2, true) : QString(); }

// The phase counter from a phase number: tenths, halves to the even neighbour.
qint32 PhaseCounter(qint32 posNr)
{
    // Examples: 30 gives 3, 36 gives 4, 25 gives 2 and 35 gives 4. The two halves differ because 2
    // is already even while 3 is not.
    const qint32 q = posNr / 10;
    const qint32 r = posNr % 10;
    if (r > 5 || (r == 5 && (q % 2) != 0))
        return q + 1;
    return q;
}

// The index is the order type held in mOrdType, so the order of these entries must not change:
// NewDoc and TakeEntries go from index to code, OpenDoc from code to index.
const QString kTypes[] = {QStringLiteral("ODP"), QStringLiteral("OPP"), QStringLiteral("ODL")};

// Texts of codes looked up once per refresh or explosion.
class TextCache
{
public:
    // The lookup is kept for the life of the cache, so what it captures must live as long. Caches
    // are made as locals of one refresh, explosion or warning list, and changed texts therefore
    // show up the next time.
    explicit TextCache(std::function<QString(const QString&)> lookup) : m_lookup(std::move(lookup)) {}
    QString operator()(const QString& code)
    {
        if (code.isEmpty())
            return QString();
        auto it = m_texts.find(code);
        // An empty answer is stored too, so a code without a text is not looked up again for every
        // row.
        if (it == m_texts.end())
            it = m_texts.insert(code, m_lookup(code));
        return *it;
    }

private:
    std::function<QString(const QString&)> m_lookup;
    QHash<QString, QString> m_texts;
};

} // namespace

void cDocProdEx::SetWindowFactory(WindowFactory factory) { Factory() = std::move(factory); }
bool cDocProdEx::HasWindow() { return bool(Factory()); }

cDocProdEx::cDocProdEx(cApplication& app)
    : cDocProdEx(app, *app.DB())
{
}

cDocProdEx::cDocProdEx(cApplication& app, clsDB& db)
    : m_app(app)
    , m_db(db)
    , m_store(std::make_unique<cOdpStore>(db))
{
    // Movements are collected in a rowset supplied by the stock service. Without that service
    // rsMov stays empty, and pSaveDoc then takes its plain update path.
    if (m_app.PeS())
        rsMov = m_app.PeS()->GetRsPosMov();
}

cDocProdEx::~cDocProdEx() = default;

cOdpStore& cDocProdEx::Store() { return *m_store; }

cBillService& cDocProdEx::Bills()
{
    // The application's shared bill service is used only when this order works on the
    // application's own connection. With another connection a private service is made on it, so
    // bills are read where the order is written.
    if (&m_db == m_app.DB()) {
        if (cBillService* b = modProduction::BillService(m_app))
            return *b;
    }
    if (!m_bills)
        m_bills = std::make_unique<cBillService>(m_db);
    return *m_bills;
}

QDate cDocProdEx::Today() { return modEnvironment::Today(); }

QWidget* cDocProdEx::Owner() const { return mForm ? mForm->Widget() : nullptr; }

// While a window is open its entry wins over rsHead, which receives the typed values only when
// TakeEntries runs.
QString cDocProdEx::ItemText() const { return mForm ? mForm->Entries().matId : rsHead.matId; }

QString cDocProdEx::UnitCode() const { return mForm ? mForm->Entries().umCode : rsHead.umQty; }

// ---- Explosion -----------------------------------------------------------------------

bool cDocProdEx::ChooseBillType(const QString& item, Quantity qty, std::vector<CheckRow>& checks)
{
    // Order type 2 asks for a "DL" bill and the others for "DB". An unusable bill does not stop
    // the explosion: it adds a warning row, and the type that was chosen is recorded all the same.
    const QString noBill = QStringLiteral("Non è stato possibile esplodere la distinta base del materiale.");
    const BillChoice c = ChooseBill(Bills(), item, mOrdType == 2 ? QStringLiteral("DL") : QStringLiteral("DB"), m_quiet);
    if (!c.usable) {
        CheckRow r;
        r.matId = item;
        r.qty = qty;
        // Only a declined external bill for a technical order names the order's unit.
        r.umQty = c.declined && c.type == u"DB" ? UnitCode() : QString();
        r.eText = noBill;
        checks.push_back(r);
    }
    rsHead.tdbId = c.type;
    return true;
}

// Explodes the item for dQty in three steps: choose the bill type, rebuild the components, rebuild
// the phases with their times scaled to the quantity. The new rows are marked "I", and warnings
// gather in a list that replaces rsCheck only on success.
void cDocProdEx::SelectedMaterial(const QString& sMatID, Quantity dQty, bool bSilent)
{
    // Only an order without a state yet, or one in state "OP", may be exploded again; any other
    // call returns without a message.
    const QString state = DocState();
    if (!state.isEmpty() && state != u"OP")
        return;
    frmWait* wait = nullptr;
    // The whole explosion works on copies: a failure leaves the order as it was.
    const OdpExHead savedHead = rsHead;
    try {
        if (!m_quiet)
            wait = m_app.ShowWait(Owner(), QStringLiteral("Calcolo distinta base e fasi di lavorazione. Attendere prego..."));
        std::vector<CheckRow> checks;
        rsHead.orQty = dQty;
        // A bill type already present is kept, so the choice is made once and a later change of
        // quantity does not ask again.
        if (BOMType().isEmpty())
            ChooseBillType(sMatID, dQty, checks);
        std::vector<OdpExComponent> bom = rsBom;
        std::vector<OdpExPhase> phases = rsPhases;
        qint32 count = mPhaseCount;

        // With a quantity of zero or less the component list stays as it is; the phases below are
        // still rebuilt.
        if (dQty > Quantity()) {
            std::vector<OdpExComponent> next;
            // Rows never saved are simply dropped. In edit mode the stored ones stay in the list
            // as "D", since the save needs them to know what to delete.
            for (OdpExComponent c : bom) {
                if (Is(c.state, "I"))
                    continue;
                if (mMode == 1)
                    c.state = QStringLiteral("D");
                next.push_back(std::move(c));
            }
            Quantity q = dQty;
            const BillRows rows = Bills().LevelRows(sMatID, q, BOMType(), false);
            TextCache unitText([this](const QString& u) { return m_app.Base() ? m_app.Base()->GetUnitDescription(u) : QString(); });
            for (const BillRow& r : rows) {
                // A component without this information is still added to the order; the row only
                // warns about it.
                if (r.tipAp.trimmed().isEmpty()) {
                    CheckRow w;
                    w.matId = r.matSe;
                    w.qty = r.qty;
                    w.umQty = r.umQty;
                    w.eText = QStringLiteral("Il materiale è privo dell'informazione 'tipo approvigionamento'.");
                    checks.push_back(w);
                }
                OdpExComponent c;
                c.state = QStringLiteral("I");
                c.posId = r.seqNr.value_or(0);
                c.matId = r.matSe;
                c.orQty = r.qty;
                c.umQty = r.umQty;
                c.umTxt = unitText(r.umQty);
                c.qtyUm = Quantity();
                c.dbText = r.dbText;
                next.push_back(std::move(c));
            }
            bom = std::move(next);
        }

        std::vector<OdpExPhase> cycle = cCycleStore(m_db).ReadPhases(sMatID);
        // By number, whatever order the engine returns them in.
        std::stable_sort(cycle.begin(), cycle.end(), [](const auto& a, const auto& b) { return a.posNr < b.posNr; });
        // An item without a cycle keeps the phases already in the order, including those entered
        // by hand.
        if (!cycle.empty()) {
            std::vector<OdpExPhase> next;
            for (OdpExPhase p : phases) {
                if (Is(p.state, "I"))
                    continue;
                p.state = QStringLiteral("D");
                next.push_back(std::move(p));
            }
            for (OdpExPhase p : cycle) {
                p.state = QStringLiteral("I");
                // The phase comes from the item's cycle, so it has no number stored with this
                // order yet; pInsertNew or a reload supplies one.
                p.loadedNr.reset();
                p.matId = sMatID;
                const Quantity pc2 = p.pcic[1].value_or(Quantity());
                const Quantity pc3 = p.pcic[2].value_or(Quantity());
                const Quantity pc4 = p.pcic[3].value_or(Quantity());
                if (pc2 > Quantity() && p.tcic[1])
                    p.tcic[1] = *p.tcic[1] * pc2;
                // This time counts per pc3 pieces, on what is left after the first pc2. With a
                // time of 6, pc2 = 10 and pc3 = 50, an order of 110 gives 6 * 100 / 50 = 12. An
                // order of 4 would give a negative time and is set to 0.
                if (pc3 > Quantity() && p.tcic[2]) {
                    // Multiplied first, one rounding; a quantity below the start-up lot works 0.
                    const Quantity t = MulDiv(*p.tcic[2], dQty - pc2, pc3);
                    p.tcic[2] = t < Quantity() ? Quantity() : t;
                }
                // The fourth time is multiplied by its own quantity when the cycle has one,
                // otherwise by the whole order quantity.
                if (p.tcic[3])
                    p.tcic[3] = *p.tcic[3] * (pc4 > Quantity() ? pc4 : dQty);
                // Each pass overwrites the counter, so the last phase decides it, and the sort
                // above makes that the highest number. A cycle ending at 30 leaves 3, and AddPos
                // then proposes 40.
                count = PhaseCounter(p.posNr);
                next.push_back(std::move(p));
            }
            phases = std::move(next);
        }
        // The lists have not been touched before this point, so a throw above leaves them intact.
        // Keep everything that can fail ahead of these assignments.
        rsBom = std::move(bom);
        rsPhases = std::move(phases);
        mPhaseCount = count;
        mChanged = true;
        rsCheck = std::move(checks);
    } catch (...) {
        // The header is the one part changed in place, with the new quantity and perhaps a bill
        // type, so it has to be put back by hand.
        rsHead = savedHead;
        m_app.HideWait(wait);
        // Quiet callers and those that asked for it get the exception itself; for the others the
        // error is shown and the call ends normally.
        if (m_quiet || m_rethrow)
            throw;
        const TorvikError e = TorvikError::FromCurrent();
        modMessage::ReportErrorEn(QStringLiteral("SelectedMaterial of Modulo di classe cDocProdEx"), e);
        return;
    }
    // Silence suppresses only the refresh of the grids. The warnings depend on m_quiet, and they
    // come after the wait window is gone.
    if (!bSilent)
        pRefreshPos();
    m_app.HideWait(wait);
    if (!m_quiet)
        pShowDispoError(2);
}

// ---- Phases ------------------------------------------------------------------------------

namespace {

// The dialog's values into a phase row; an empty time box keeps what the row had.
void ReadDialog(const frmCICItem& d, OdpExPhase& p, bool isNew)
{
    p.type = QStringLiteral("DB");
    p.operId = modServices::ControlTag(d.cmbLav);
    p.cdlId = modServices::ControlTag(d.cmbCDL);
    // The texts and the number are taken only for a new phase. OpenItem locks the number box,
    // because the number identifies the row being edited.
    if (isNew) {
        p.operTx = d.cmbLav->currentText();
        p.cdlTx = d.cmbCDL->currentText();
        p.posNr = d.txtPos->text().trimmed().toInt();
    }
    for (int i = 0; i < 4; ++i) {
        // For a new phase an empty box means no time at all. For an existing one it leaves the old
        // time standing, so a time is removed by entering 0 rather than by clearing the box.
        if (const auto t = frmCICItem::Number(d.txtTmp[i]))
            p.tcic[i] = *t;
        else if (isNew)
            p.tcic[i].reset();
        p.umtc[i] = modServices::ControlTag(d.cmbUM[i]);
    }
    p.matSe = d.cmbMatID->currentText().trimmed();
    p.pText = d.txtPText->text();
    p.eText = d.EText->toPlainText();
    p.cText = d.txtCtext->toPlainText();
    p.nfQty = frmCICItem::Number(d.txtNFQty).value_or(Quantity());
}

void PrepareDialog(frmCICItem& d, const std::vector<OdpExPhase>& phases)
{
    d.txtPos->setVisible(true);
    d.lblPos->setText(QStringLiteral("Fase"));
    d.CType = 1;
    // The dialog gets a pointer to the live list, not a copy, so the list must not change while
    // the dialog is open. AddPos and OpenItem write to it only after ShowModal returns.
    d.rsCIC = &phases;
    // The order's times take decimals ("0,5").
    d.SetTimeDecimals(true);
    for (int i = 0; i < 4; ++i) {
        d.txtUt[i]->hide();
        d.Label[i + 1]->hide();
    }
}

} // namespace

void cDocProdEx::AddPos()
{
    try {
        frmCICItem d(Owner());
        PrepareDialog(d, rsPhases);
        d.setWindowTitle(QStringLiteral("Nuova fase"));
        d.lblTitle->setText(QStringLiteral("nuova fase per ciclo ") + ItemText());
        // The proposal is the next counter with a 0 appended: 3 phases counted gives "40". The
        // user may still change it.
        d.txtPos->setText(QString::number(mPhaseCount + 1) + u'0');
        modModal::ShowModal(d);
        if (!d.OK)
            return;
        OdpExPhase p;
        p.state = QStringLiteral("I");
        p.matId = ItemText().trimmed();
        ReadDialog(d, p, true);
        // The counter moves only after the dialog has been confirmed and read, so a cancelled
        // entry does not use up a number.
        ++mPhaseCount;
        rsPhases.push_back(std::move(p));
        pRefreshPos();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("AddPos"));
    }
}

void cDocProdEx::OpenItem(qint32 posNr)
{
    try {
        auto it = std::find_if(rsPhases.begin(), rsPhases.end(), [&](const OdpExPhase& p) { return p.posNr == posNr; });
        if (it == rsPhases.end())
            return;
        frmCICItem d(Owner());
        PrepareDialog(d, rsPhases);
        const OdpExPhase& p = *it;
        // Each combo needs both its text and its tag: the text is what the user sees, the tag is
        // the code ReadDialog takes back. Setting only the text would lose the code on OK.
        d.cmbLav->setEditText(p.operTx);
        modServices::SetControlTag(d.cmbLav, p.operId);
        d.cmbCDL->setEditText(p.cdlTx);
        modServices::SetControlTag(d.cmbCDL, p.cdlId);
        d.txtPos->setText(QString::number(p.posNr));
        modServices::SetControlTag(d.txtPos, QString::number(p.posNr));
        cBase* base = m_app.Base();
        for (int i = 0; i < 4; ++i) {
            d.txtTmp[i]->setText(Plain(p.tcic[i]));
            d.cmbUM[i]->setEditText(base && !p.umtc[i].isEmpty() ? base->GetUnitDescription(p.umtc[i]) : QString());
            modServices::SetControlTag(d.cmbUM[i], p.umtc[i]);
            d.txtUt[i]->setText(Plain(p.pcic[i]));
        }
        d.txtPText->setText(p.pText);
        d.txtCtext->setPlainText(p.cText);
        d.txtNFQty->setText(Plain(p.nfQty));
        d.EText->setPlainText(p.eText);
        d.cmbMatID->setEditText(p.matSe);
        modServices::SetControlTag(d.cmbMatID, p.matSe);
        d.lblMatDes->setText(!p.matSe.isEmpty() && m_app.MatMan()
                                 ? m_app.MatMan()->GetMaterialAttr(0, p.matSe).toString()
                                 : QString());
        d.udwSeq->setEnabled(false);
        d.txtPos->setReadOnly(true);
        // View mode shows the same dialog locked, and the test after ShowModal ignores its OK as
        // well.
        if (mMode == 2) {
            d.setWindowTitle(QStringLiteral("Visualizza fase di lavorazione"));
            modServices::SetFormViewOnly(d);
        } else {
            d.setWindowTitle(QStringLiteral("Modifica fase di lavorazione"));
        }
        modModal::ShowModal(d);
        if (mMode != 2 && d.OK) {
            // Written on a copy: a failure leaves no half-written row.
            OdpExPhase edited = *it;
            ReadDialog(d, edited, false);
            edited.matId = ItemText().trimmed();
            // A phase not yet stored must remain "I"; marked "U" it would ask the save to update a
            // row that does not exist.
            if (!Is(edited.state, "I"))
                edited.state = QStringLiteral("U");
            *it = std::move(edited);
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("OpenItem"));
    }
    pRefreshPos();
}

// row counts from 1 over the visible phases. With phases 10 (flagged "D"), 20 and 30, row 2 is
// phase 30. A row outside the list matches nothing and the call does nothing.
void cDocProdEx::DelItem(int row)
{
    try {
        // grdDet's rows are the phases not flagged "D", in list order.
        int shown = 0;
        for (size_t i = 0; i < rsPhases.size(); ++i) {
            if (Is(rsPhases[i].state, "D"))
                continue;
            if (++shown != row)
                continue;
            const QString number = QString::number(rsPhases[i].posNr);
            if (!modMessage::Ask(QStringLiteral("Cancellare la fase n°") + number))
                return;
            // A phase the database does not hold can go at once. A stored one is only flagged, so
            // that it disappears from the grid now and from the database at the save.
            if (Is(rsPhases[i].state, "I") || mMode == 0)
                rsPhases.erase(rsPhases.begin() + qsizetype(i));
            else
                rsPhases[i].state = QStringLiteral("D");
            pRefreshPos();
            return;
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("DelItem"));
    }
}

// Builds every grid as text from the lists and hands the result to the window if there is one. It
// is returned as well, so it can be used without a window; after an error it holds whatever was
// built up to then.
OdpExGrids cDocProdEx::pRefreshPos()
{
    OdpExGrids g;
    try {
        cBase* base = m_app.Base();
        TextCache oper([base](const QString& c) { return base ? base->GetOperText(c) : QString(); });
        TextCache cdl([base](const QString& c) { return base ? base->GetCdlText(c) : QString(); });
        g.docState = m_app.Docs() ? m_app.Docs()->GetDocStateText(DocState()) : DocState();
        g.qty = Standard(rsHead.orQty);
        // The open quantity needs both values; when either is missing the field stays empty rather
        // than showing a misleading 0.
        if (rsHead.orQty && rsHead.qtyUm)
            g.openQty = Standard(*rsHead.orQty - *rsHead.qtyUm);
        for (const OdpExPhase& p : rsPhases) {
            if (Is(p.state, "D"))
                continue;
            // The position of each cell is its grid column: 4 cells, then a time and unit pair for
            // each of the 4 times, then 4 more, 16 in all. The window has to expect the same
            // order.
            QStringList r{p.state, QString::number(p.posNr), oper(p.operId), cdl(p.cdlId)};
            for (int i = 0; i < 4; ++i)
                r << Plain(p.tcic[i]) << p.umtc[i];
            r << p.pText << p.eText << p.cText << Plain(p.nfQty);
            g.det.push_back(r);
        }
        for (const OdpExComponent& c : rsBom) {
            if (Is(c.state, "D"))
                continue;
            g.dis.push_back({QString(), QString::number(c.posId), c.matId.trimmed(), Plain(c.orQty), c.umQty,
                             Plain(c.qtyUm), Plain(c.cfQty), c.dbText});
        }
        for (const OdpExConf& c : rsConf)
            g.conf.push_back({c.confDt.isValid() ? c.confDt.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                              c.cfQty.ToPlainDisplay(), c.note, c.eText, QString::number(c.conId)});
        for (const OdpExConfTime& t : rsConfTimes) {
            QStringList r{QString::number(t.posNr), oper(t.operId), cdl(t.cdlId)};
            for (int i = 0; i < 4; ++i)
                r << Plain(t.tcic[i]) << t.umtc[i];
            g.tot.push_back(r);
        }
        if (mForm)
            mForm->ShowGrids(g);
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("pRefreshPos of Modulo di classe cDocProdEx"), TorvikError::FromCurrent());
    }
    return g;
}

// ---- Validation -------------------------------------------------------------------------

bool cDocProdEx::Validate()
{
    // Without a window both entries are empty, so the check fails on the missing item.
    const OdpExEntries e = mForm ? mForm->Entries() : OdpExEntries{};
    return Validate(e.matId, e.qty);
}

bool cDocProdEx::Validate(const QString& itemText, const QString& qtyText)
{
    try {
        if (itemText.trimmed().isEmpty()) {
            modMessage::Warn(QStringLiteral("Non è stato selezionato nessun codice materiale!"));
            return false;
        }
        // An entry that cannot be read as a quantity gets the same warning as a zero.
        const auto q = Quantity::ParseDisplay(qtyText.trimmed());
        if (!q || q->IsZero()) {
            modMessage::Warn(QStringLiteral("Non è stata digitata la quantità ordine!"));
            return false;
        }
        // An order without phases is allowed; the message informs and the result is still true.
        if (mPhaseCount == 0)
            modMessage::Info(QStringLiteral("Attenzione: Non è stata inserita nessuna lavorazione!"));
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("Validate"));
        return false;
    }
}

// ---- Creating, opening, saving ---------------------------------------------------------------

void cDocProdEx::TakeEntries(const OdpExEntries& e, bool isNew)
{
    OdpExHead& h = rsHead;
    if (isNew) {
        h.docTp = mOrdType >= 0 && mOrdType <= 2 ? kTypes[mOrdType] : QString();
        h.docSt = QStringLiteral("OP");
        h.qtyUm = Quantity();
        h.newOp = true;
    }
    h.hText = e.hText;
    h.ordDt = e.ordDt;
    h.conDt = e.conDt;
    h.reqDt = e.reqDt;
    // A new order is always dated: its year numbers it.
    if (isNew && !h.ordDt.isValid())
        h.ordDt = Today();
    // The year must be set after the missing date has been filled in, as an invalid date has no
    // usable year.
    if (isNew)
        h.docYe = h.ordDt.year();
    h.ordNr = e.ordNr;
    h.matId = e.matId.trimmed();
    h.maTxt = e.maTxt;
    // Once an order has left state "OP" its quantity and unit are fixed, and what the window holds
    // for them is ignored. Unreadable text counts as 0.
    if (isNew || DocState() == u"OP") {
        h.orQty = Quantity::ParseDisplay(e.qty.trimmed()).value_or(Quantity());
        h.umQty = e.umCode;
    }
    // The reference position is changed only by a number above 0, and only when the order refers
    // to a document; otherwise the previous value stays.
    bool ok = false;
    const qint32 pos = e.ordPos.trimmed().toInt(&ok);
    if (ok && pos > 0 && h.rfDoc > 0)
        h.posRf = pos;
}

bool cDocProdEx::NewDoc(qint32 eType, const QString& /*sBPSID*/)
{
    try {
        mMode = 0;
        mOrdType = eType;
        const QString code = eType >= 0 && eType <= 2 ? kTypes[eType] : QString();
        if (!HasWindow()) {
            cApplication::ShowNotAvailable();
            return false;
        }
        std::unique_ptr<IOdpExWindow> win = Factory()(*this);
        // mForm is a plain pointer to a window owned by win. It has to be cleared on each way out
        // of the loop, because Owner, ItemText and UnitCode follow it whenever it is set.
        mForm = win.get();
        rsHead.docTp = code;
        rsHead.ordDt = rsHead.conDt = rsHead.reqDt = Today();
        win->SetCaption(QStringLiteral("Nuovo documento: ") +
                        (m_app.Docs() ? m_app.Docs()->GetDocTypeText(code) : code));
        win->ShowHead(rsHead, QStringLiteral("Nuovo"), QString(), QString());
        // A refused save gives the window back with everything entered.
        while (win->WaitForUser()) {
            // TakeEntries overwrites the header before the save is known to succeed. This copy
            // undoes that, so the next attempt starts from the same header as the first.
            const OdpExHead before = rsHead;
            TakeEntries(win->Entries(), true);
            if (pSaveNew())
                break;
            rsHead = before;
        }
        mForm = nullptr;
    } catch (...) {
        // By the time this handler runs the window has already been destroyed, so the pointer is
        // cleared before the error is reported.
        mForm = nullptr;
        modMessage::ReportCurrentError(Place + QStringLiteral("NewDoc"));
    }
    return false;
}

void cDocProdEx::pInsertNew()
{
    OdpExOrder o;
    o.head = rsHead;
    // Covers callers that did not come through TakeEntries: the year follows the order date, or
    // today when there is none.
    if (o.head.docYe <= 0)
        o.head.docYe = (o.head.ordDt.isValid() ? o.head.ordDt : Today()).year();
    o.bom = rsBom;
    o.phases = rsPhases;
    // InsertEx throws on failure, and the members below then keep their values, so pSaveNew can be
    // tried again.
    const cOdpStore::Saved saved = Store().InsertEx(o);
    // Taken over only after the commit.
    mDocID = saved.docId;
    rsHead.docYe = o.head.docYe;
    rsHead.docNr = saved.docNr;
    // Memory is brought in line with what was stored: rows flagged for deletion go, and the rest
    // lose their marks, since an "I" left behind would make them look unsaved.
    std::erase_if(rsBom, [](const OdpExComponent& c) { return Is(c.state, "D"); });
    std::erase_if(rsPhases, [](const OdpExPhase& p) { return Is(p.state, "D"); });
    for (auto& c : rsBom)
        c.state.clear();
    for (auto& p : rsPhases) {
        p.state.clear();
        p.loadedNr = p.posNr;
    }
}

bool cDocProdEx::pSaveNew()
{
    try {
        pInsertNew();
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pSaveNew"));
        return false;
    }
}

// The snapshot is taken first because the moves that follow empty o. It describes the order as
// read, and the next save compares against it.
void cDocProdEx::ApplyLoaded(OdpExOrder o)
{
    // The phases' operation and work-centre texts come with the load.
    mSnapshot = o.Snapshot();
    rsHead = std::move(o.head);
    rsBom = std::move(o.bom);
    rsPhases = std::move(o.phases);
    rsConf = std::move(o.conf);
    rsConfTimes = std::move(o.confTimes);
    // After a load the counter is the number of phases, not their highest number: three phases
    // give 3, whatever they are numbered.
    mPhaseCount = qint32(rsPhases.size());
}

bool cDocProdEx::pLoadDoc()
{
    try {
        ApplyLoaded(Store().LoadEx(mDocID));
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pLoadDoc"));
        return false;
    }
}

void cDocProdEx::ShowOrder(const QString& lDocID)
{
    mForm->SetCaption(QStringLiteral("Documento ") +
                      (m_app.Docs() ? m_app.Docs()->GetDocTypeText(rsHead.docTp) : rsHead.docTp));
    mForm->ShowHead(rsHead, m_app.Docs() ? m_app.Docs()->GetDocStateText(DocState()) : DocState(), lDocID,
                    QString::number(rsHead.docNr) + u'.' + QString::number(rsHead.docYe));
    pRefreshPos();
    if (mMode == 2)
        mForm->SetViewOnly();
    if (QWidget* window = Owner())
        DocWindows::MarkStored(*window);
}

void cDocProdEx::OpenDoc(const QString& lDocID, bool bEdit)
{
    try {
        // Text that is not a number becomes 0, and it is then up to the load to find or refuse
        // that id.
        mDocID = lDocID.trimmed().toInt();
        // A load that failed opens no window.
        if (!pLoadDoc())
            return;
        mMode = bEdit ? 1 : 2;
        mReadOnlyOpen = false;
        // Orders in state "CL" or "CA" open for viewing even when editing was asked for;
        // mReadOnlyOpen records that the request was turned down.
        if (DocState() == u"CL" || DocState() == u"CA") {
            if (mMode == 1)
                mReadOnlyOpen = true;
            mMode = 2;
        }
        // An unknown document type falls back to 0, the index of "ODP".
        mOrdType = 0;
        for (int i = 0; i < 3; ++i)
            if (rsHead.docTp.trimmed() == kTypes[i])
                mOrdType = i;
        if (!HasWindow()) {
            cApplication::ShowNotAvailable();
            return;
        }
        std::unique_ptr<IOdpExWindow> win = Factory()(*this);
        mForm = win.get();
        ShowOrder(lDocID);
        // In view mode the first return of the window ends the loop. In edit mode it goes round
        // again until a save succeeds, the user closes the window or a reload fails.
        while (win->WaitForUser() && bEdit) {
            TakeEntries(win->Entries(), false);
            if (pSaveDoc())
                break;
            // Overtaken by another workstation: the window as the user left it.
            if (mOvertaken)
                continue;
            // Refused: the stored order again, shown again; a failed reload closes.
            if (!pLoadDoc())
                break;
            // The reload replaced the lists and the snapshot, so the window must be filled again
            // or it would show entries that no longer match them.
            ShowOrder(lDocID);
        }
        mForm = nullptr;
    } catch (...) {
        mForm = nullptr;
        modMessage::ReportCurrentError(Place + QStringLiteral("OpenDoc"));
    }
}

bool cDocProdEx::pSaveDoc()
{
    // Reset on every attempt, because OpenDoc uses it after a false result to choose between
    // keeping the window as it is and reloading the order.
    mOvertaken = false;
    OdpExOrder o;
    o.head = rsHead;
    o.bom = rsBom;
    o.phases = rsPhases;
    try {
        cProdStock* stock = m_app.PeS();
        // Pending movements decide the path: with any, movements and order are written in one
        // unit; without them the store updates the order alone.
        const bool pending = rsMov && rsMov->RecordCount() > 0;
        if (pending && stock) {
            // The movements and the order in one unit: the save body is the posting's follow-up.
            const std::optional<MovPosting::Posting> posting = stock->PrepareMovMag(*rsMov);
            if (!posting) {
                // Nothing has been written at this point. The fresh rowset drops the movements,
                // and the false result makes OpenDoc reload the stored order.
                rsMov = stock->GetRsPosMov();
                modMessage::Warn(QStringLiteral("Azione annullata!\nIl documento viene ripristinato"));
                return false;
            }
            MovPosting::Options options = stock->PostingOptions();
            // The lambda refers to o and posting by reference, which holds because the unit
            // finishes inside this block. It uses the copy in o, so a repeated run writes the same
            // order.
            options.followUp = [&](clsDB& db) {
                Store().WriteEx(mDocID, o);
                pAllocOdaRows(db, o.head, posting->requests);
            };
            try {
                // The order's guard before the movements: its header is the unit's first lock.
                RetryingUnit::Run(m_db, [&] {
                    Store().GuardEx(mDocID, o, mSnapshot);
                    MovPosting::Write(m_db, *posting, options);
                });
            } catch (...) {
                // The movements are discarded after a failure too; left in place, they would be
                // posted along with the next save.
                rsMov = stock->GetRsPosMov();
                throw;
            }
            rsMov = stock->GetRsPosMov();
        } else {
            Store().UpdateEx(mDocID, o, mSnapshot);
        }
    } catch (const TorvikError& e) {
        // Another workstation's change: said once, the window keeps what the user typed.
        mOvertaken = e.Number() == DataError::ChangedElsewhere;
        modMessage::ReportError(Place + QStringLiteral("OpenDoc"), e);
        return false;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("OpenDoc"));
        return false;
    }
    // The stored order again: lists and snapshot follow the commit. The
    // window ends all the same; a read that fails is said as such.
    (void)DocWindows::ReadBackSaved([this] { ApplyLoaded(Store().LoadEx(mDocID)); });
    return true;
}

// ---- Availability -------------------------------------------------------------------------------

void cDocProdEx::pAddCheck(const QString& item, std::optional<Quantity> qty, const QString& unit, const QString& note)
{
    // rsCheck may not exist yet, so the first warning creates the list. Callers need no
    // preparation, and warnings added one after another accumulate.
    if (!rsCheck)
        pInitRsCheck();
    CheckRow r;
    r.matId = item;
    r.maTxt = m_app.MatMan() ? m_app.MatMan()->GetMaterialAttr(0, item).toString() : QString();
    r.qty = qty;
    r.umQty = unit;
    r.eText = note;
    rsCheck->push_back(std::move(r));
}

void cDocProdEx::pShowDispoError(int kind)
{
    // No list and an empty list both mean there is nothing to say, so callers may call this
    // without checking first.
    if (!rsCheck || rsCheck->empty())
        return;
    try {
        // Descriptions of the warnings' items, once per item.
        TextCache desc([this](const QString& m) {
            return m_app.MatMan() ? m_app.MatMan()->GetMaterialAttr(0, m).toString() : QString();
        });
        std::vector<OdpCheckRow> rows;
        for (const CheckRow& r : *rsCheck)
            rows.push_back({r.posId, r.matId, r.maTxt.isEmpty() ? desc(r.matId) : r.maTxt, r.qty, r.umQty, r.eText});
        QWidget* owner = Owner();
        if (!owner)
            owner = m_app.MainWindow(false);
        // An order not saved yet has no number, so the list gets an empty one. A stored order
        // appears as number and year, such as "12.2024".
        const QString num =
            mDocID != 0 ? QString::number(rsHead.docNr) + u'.' + QString::number(rsHead.docYe) : QString();
        // Beside the order window, without blocking.
        ShowOdpCheckList(owner, kind, num, rows, false);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pShowDispoError"));
    }
}

namespace {

const QString kZeroOrder =
    QStringLiteral("La quantità dell'ordine è zero: impossibile calcolare le quantità dei componenti.");

} // namespace

// Sets every field the check relies on, since the dialog is a shared instance that may still hold
// values from its last use.
void cDocProdEx::pFillProdItem(frmProdItem& d, const QString& caption, const QString& title, Quantity proposed)
{
    const QString item = rsHead.matId;
    const QString unit = rsHead.umQty;
    cMaterials* mat = m_app.MatMan();
    cProdStock* stock = m_app.PeS();
    d.setWindowTitle(caption);
    d.lblTitle->setText(title);
    d.txtMatID->setText(item);
    d.lblMatDes->setText(mat ? mat->GetMaterialAttr(0, item).toString() : QString());
    d.cmbUM->setEditText(m_app.Base() ? m_app.Base()->GetUnitDescription(unit) : unit);
    modServices::SetControlTag(d.cmbUM, unit);
    d.txtQty->setText(proposed.ToPlainDisplay());
    // Both the picking and the check stand for an issue.
    d.lblSign->setText(QStringLiteral("-"));
    // Items of kind "CL" are counted by their "InWk" stock and all others by "Stock", the same
    // split pCheckDispo applies to the components.
    const bool cl = mat && mat->GetMaterialAttr(14, item).toString().trimmed() == u"CL";
    if (stock)
        d.txtDispo->setText(
            stock->GetGiacMat(item, QString(), cl ? QStringLiteral("InWk") : QStringLiteral("Stock"), QString(), 0)
                .ToPlainDisplay());
}

void cDocProdEx::CheckAvailability(Quantity base)
{
    const Quantity orQty = rsHead.orQty.value_or(Quantity());
    if (orQty.IsZero()) {
        modMessage::Warn(kZeroOrder);
        return;
    }
    // A base above zero is proposed as given. Otherwise it is what is still open: an order of 100
    // with 30 already in qtyUm proposes 70.
    const Quantity proposed = base > Quantity() ? base : orQty - rsHead.qtyUm.value_or(Quantity());
    frmProdItem& d = frmProdItem::Shared();
    pFillProdItem(d, QStringLiteral("controllo disponibilità per produzione"),
                  QStringLiteral("Indicare la quantità di base per il controllo"), proposed);
    modModal::ShowModal(d);
    if (!d.OK)
        return;
    cHGlass hg;
    // Unreadable text becomes 0, which pCheckDispo takes as a request for the whole open quantity.
    Quantity q = Quantity::ParseDisplay(d.txtQty->text().trimmed()).value_or(Quantity());
    if (pCheckDispo(q))
        modMessage::Info(QStringLiteral("Disponibilità materiali corretta"));
}

// Splits the items into "CL" and the rest, reads their stock rows in one go and computes the
// quantities from those rows in memory. The caller supplies the test for "CL", and a missing stock
// service is an error.
cDocProdEx::ItemStock cDocProdEx::StockOf(const QStringList& items,
                                          const std::function<bool(const QString&)>& isCl) const
{
    cProdStock* stock = m_app.PeS();
    if (!stock)
        throw TorvikError(DataError::Refused, QStringLiteral("cDocProdEx"),
                          QStringLiteral("Funzione non disponibile in questa installazione."));
    ItemStock out;
    QStringList free, clItems;
    for (const QString& m : items)
        (isCl(m) ? clItems : free) << m;
    // The items' stock rows read once: the holders and both kinds of stock from them.
    // Only the columns the two kinds and the holders read.
    QList<StockColumn> columns{StockColumn::CLIQY};
    // Each kind of stock names the column it needs. Duplicates are skipped, so the read asks for
    // no column twice.
    for (const QString& kind : {QStringLiteral("Stock"), QStringLiteral("InWk")})
        if (const auto c = StockKinds::ColumnFor(StockOp::GetGiacMat, kind); c && !columns.contains(*c))
            columns << *c;
    const std::vector<cProdStock::ItemStockRow> rows = stock->StockRowsOf(items, columns);
    const QHash<QString, qint32> holders =
        clItems.isEmpty() ? QHash<QString, qint32>() : stock->GetMatWorkBPSIDSet(clItems, rows);
    // Grouping by holder lets each holder's items be computed in one call. An item without an
    // entry among the holders falls under 0.
    QHash<qint32, QStringList> held;
    for (const QString& m : clItems) {
        const qint32 bp = holders.value(m);
        out.holder.insert(m, bp);
        held[bp] << m;
    }
    if (!free.isEmpty())
        out.free = cProdStock::GiacMatSetOf(rows, free, QStringLiteral("Stock"), 0);
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        out.held.insert(it.key(), cProdStock::GiacMatSetOf(rows, it.value(), QStringLiteral("InWk"), it.key()));
    return out;
}

// Returns true when every component is covered. base is changed for the caller when it arrives as
// 0: it then becomes the open quantity. A zero order quantity is refused first, because the shares
// below divide by it.
bool cDocProdEx::pCheckDispo(Quantity& base)
{
    cHGlass hg;
    pInitRsCheck();
    const Quantity orQty = rsHead.orQty.value_or(Quantity());
    if (orQty.IsZero()) {
        modMessage::Warn(kZeroOrder);
        return false;
    }
    if (base.IsZero())
        base = orQty - rsHead.qtyUm.value_or(Quantity());
    cProdStock* stock = m_app.PeS();
    if (!stock)
        throw TorvikError(DataError::Refused, QStringLiteral("cDocProdEx"),
                          QStringLiteral("Funzione non disponibile in questa installazione."));

    // One read of the components' kinds and texts, one holder per distinct
    // "CL" item, one stock read per kind and holder.
    QStringList items;
    // An item used by several components is read once; rows flagged "D" add nothing to the read.
    QSet<QString> seen;
    for (const OdpExComponent& c : rsBom)
        if (!Is(c.state, "D") && !seen.contains(c.matId)) {
            seen.insert(c.matId);
            items << c.matId;
        }
    const QHash<QString, cOdpStore::ItemInfo> info = Store().ItemInfos(items);
    const ItemStock onHand =
        StockOf(items, [&](const QString& m) { return info.value(m).tipAp.trimmed() == u"CL"; });

    bool short_ = false;
    for (const OdpExComponent& c : rsBom) {
        // Rows to be deleted are not the order's any more.
        if (Is(c.state, "D"))
            continue;
        // The component's part for the base quantity: 100 pieces for an order of 50, checked for a
        // base of 20, gives 100 * 20 / 50 = 40.
        const Quantity share = MulDiv(c.orQty.value_or(Quantity()), base, orQty);
        const Quantity cf = c.cfQty.value_or(Quantity());
        const Quantity um = c.qtyUm.value_or(Quantity());
        // The larger of cf and um is what gets deducted. With a share of 40, cf = 10 and um = 15,
        // the need is 40 - 10 - 5 = 25; with cf = 15 and um = 10 it is 25 as well.
        Quantity need = share - cf;
        if (um > cf)
            need -= um - cf;
        const bool cl = onHand.holder.contains(c.matId);
        const Quantity available = onHand.Available(c.matId);
        // A component with nothing left to cover is never short, even when its stock is zero or
        // negative.
        if (need > Quantity() && available < need) {
            CheckRow r;
            r.posId = c.posId;
            r.matId = c.matId;
            r.maTxt = info.value(c.matId).mText;
            r.qty = share - um - available;
            r.umQty = c.umQty;
            r.eText = QStringLiteral("In ") +
                      stock->GetQtyTypeDesc(cl ? QStringLiteral("InWk") : QStringLiteral("Stock"));
            rsCheck->push_back(std::move(r));
            short_ = true;
        }
    }
    // The list is shown once, after all components have been examined, so the user sees every
    // shortage together.
    if (short_)
        pShowDispoError(1);
    return !short_;
}
