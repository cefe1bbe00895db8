/*
 * Opens the statistics windows and loads, saves and deletes their stored analyses. A function code
 * reaches Run, which finds an opener in Codes; the numbered openers fetch their definition from
 * statdefs and pass it to Open, which configures the cube, offers a saved analysis and shows the
 * window. The service has no fields, so the state lives in the frmStat passed around: StatID
 * selects its analyses, MapId tells which one is loaded (0 for none), and Stat and Title make up
 * the caption. Database and cube errors met while loading, saving or deleting end in a message box
 * and a null, 0 or false result.
 */
#include "cStat.h"

#include "PivotCube.h"
#include "StatDefinitions.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cCondItem.h"
#include "cConditions.h"
#include "DataError.h"
#include "cStatMaps.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/BICube.h"
#include "windows/frmStat.h"
#include "windows/frmStatID.h"

#include <QLineEdit>

#include <memory>

namespace {

// Gives the location shown in the failure box, for example "Modulo di classe cStat->loadDbMap".
QString Place(const char* method) { return QStringLiteral("Modulo di classe cStat->") + QLatin1StringView(method); }

// Used once an analysis has a title: Stat "Statistiche Fatturato" and Title "2023" give
// "Statistiche Fatturato - 2023". Without an analysis the caption is Stat alone.
void SetCaption(frmStat& w) { w.setWindowTitle(w.Stat + QStringLiteral(" - ") + w.Title); }

} // namespace

frmStat* cStat::Stat()
{
    try {
        auto* w = new frmStat(nullptr);
        modServices::ShowForm(*w);
        return w;
    } catch (...) {
        modMessage::ReportCurrentError(Place("Stat"));
        return nullptr;
    }
}

// These openers dereference the lookup without a test, so each literal must match a method text in
// the statdefs table exactly.
frmStat* cStat::Stat1() { return Open(*statdefs::ByMethod(QStringLiteral("Stat1"))); }
frmStat* cStat::Stat2() { return Open(*statdefs::ByMethod(QStringLiteral("Stat2"))); }
frmStat* cStat::Stat3() { return Open(*statdefs::ByMethod(QStringLiteral("Stat3"))); }
frmStat* cStat::Stat4() { return Open(*statdefs::ByMethod(QStringLiteral("Stat4"))); }
frmStat* cStat::Stat5() { return Open(*statdefs::ByMethod(QStringLiteral("Stat5"))); }
frmStat* cStat::Stat6() { return Open(*statdefs::ByMethod(QStringLiteral("Stat6"))); }
frmStat* cStat::Stat7() { return Open(*statdefs::ByMethod(QStringLiteral("Stat7"))); }
frmStat* cStat::Stat8() { return Open(*statdefs::ByMethod(QStringLiteral("Stat8"))); }
frmStat* cStat::Stat9() { return Open(*statdefs::ByMethod(QStringLiteral("Stat9"))); }
frmStat* cStat::Stat10() { return Open(*statdefs::ByMethod(QStringLiteral("Stat10"))); }

// Turns a definition into a shown window. The unique_ptr holds the window while the cube is being
// set up, so an exception on the way destroys it; ownership is given up only after ShowForm.
frmStat* cStat::Open(const statdefs::Statistic& def)
{
    std::unique_ptr<frmStat> w;
    try {
        // The control reads through the program's connection (it never gets a
        // connection text); the window's own settings are in place first.
        w.reset(new frmStat(&modServices::ConnectedDB()));
        // StatID must be set before the pick further down, because pGetStatMap filters the saved
        // analyses by it.
        w->StatID = QString::fromUtf8(def.statId);
        BICube& cube = w->Cube();
        cube.SetFactTableType(def.factType);
        cube.SetFactTableSQLText(QString::fromUtf8(def.fact));
        cube.SetCaption(QString::fromUtf8(def.caption));
        w->Stat = QString::fromUtf8(def.title);
        w->setWindowTitle(w->Stat);
        // Both collections are emptied first, so the cube holds just the fields of this
        // definition.
        cube.CubeDimensions().Clear();
        cube.CubeMeasures().Clear();
        cube.CubeCanUpgrade = true;
        cube.KeyPreview = true;
        for (const statdefs::Dimension& d : def.dimensions) {
            // The reference is used only within this pass, before the next Add can change the
            // collection.
            PivotDimension& item = cube.CubeDimensions().Add(QString::fromUtf8(d.column));
            if (d.enabled)
                item.Enabled = true;
            item.AliasName = QString::fromUtf8(d.alias);
            if (d.noForecast)
                item.ForecastingEnabled = false;
            if (d.wrapMonth)
                item.WrapTo = wtMonth;
            item.DimensionToolBar = d.toolBar;
            if (d.nullName)
                item.NullName = QString::fromUtf8(d.nullName);
        }
        for (const statdefs::Measure& m : def.measures) {
            PivotMeasure& item = cube.CubeMeasures().Add(QString::fromUtf8(m.column));
            item.CalcType = m.calcType;
            item.AliasName = QString::fromUtf8(m.alias);
            if (m.format)
                item.FormatString = QString::fromUtf8(m.format);
        }
        // The definition is complete at this point; activating or building earlier would work on
        // missing fields. BuildOnly calls the cube's build directly and so does not pass through
        // the wait box that BICube::SetCubeActive raises.
        switch (def.build) {
        case statdefs::Build::Activate:
            cube.SetCubeActive(true);
            break;
        case statdefs::Build::BuildOnly:
            cube.CubeBuild();
            break;
        case statdefs::Build::ActivateThenBuild:
            cube.SetCubeActive(true);
            cube.CubeBuild();
            break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place(def.place ? def.place : def.method));
        return nullptr;
    }
    // This may stay outside the try block because pGetStatMap reports its own failures and returns
    // 0. The window then still opens, on the plain definition.
    if (def.offerPick)
        w->MapId = pGetStatMap(*w);
    modServices::ShowForm(*w);
    return w.release();
}

long cStat::pGetStatMap(frmStat& window)
{
    try {
        cConditions cond;
        // The same condition serves the existence test and the list, so both look at the analyses
        // of this statistic alone.
        cond.Add(QStringLiteral("STATID"), window.StatID, opEqual, relNone);
        MatchDef def;
        def.sSubTitle = QStringLiteral("Seleziona analisi statistica");
        def.sSource = QStringLiteral("MSTAT");
        def.sCodeField = QStringLiteral("MAPID");
        def.sTextField = QStringLiteral("TITLE");
        def.bTextOnly = true;
        def.iPicMode = 1;
        def.lPicIndex = 2;
        def.bShowPic = true;
        // Tested first so that a statistic without saved analyses opens without an empty list in
        // front of it.
        if (!modServices::ConnectedDB().RecordExist(QStringLiteral("MSTAT"), cond))
            return 0;
        if (!modServices::ShowMatchList(def, &cond))
            return 0;
        // toLong gives 0 for an empty or non-numeric code, which is treated like a cancelled
        // choice.
        const long id = def.sCode.toLong();
        if (id == 0)
            return 0;
        return loadDbMap(window, id) ? id : 0;
    } catch (...) {
        modMessage::ReportCurrentError(Place("pGetStatMap"));
        return 0;
    }
}

bool cStat::loadDbMap(frmStat& window, long MAPID)
{
    try {
        const std::optional<cStatMaps::Analysis> a = cStatMaps(modServices::ConnectedDB()).Read(MAPID);
        // The row can vanish between the list and this read. Throwing here sends that case through
        // the same box and false result as a database error.
        if (!a)
            throw TorvikError(DataError::RowNotFound, QStringLiteral("cStatMaps"),
                              QStringLiteral("L'analisi %1 non esiste più").arg(MAPID));
        window.Cube().MapLoad(a->map, a->title);
        window.MapId = MAPID;
        window.Title = a->title;
        SetCaption(window);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("loadDbMap"));
        return false;
    }
}

// window.MapId is not changed here; the id returned is for the caller to store.
long cStat::SaveDbMapAS(frmStat& window, long MAPID)
{
    try {
        cStatMaps maps(modServices::ConnectedDB());
        // The map is taken before the dialog opens, so a new analysis holds the layout as it was
        // when saving was asked for.
        const QByteArray map = window.Cube().MapBytes();
        if (MAPID != 0) {
            // Overwriting keeps the stored title, hence no dialog on this path.
            maps.Update(MAPID, window.StatID, map, modEnvironment::Now());
            return MAPID;
        }
        frmStatID dlg(&window);
        dlg.txtTitle->setText(window.Title);
        dlg.txtStat->setText(window.Stat);
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return 0;
        window.Title = dlg.txtTitle->text();
        SetCaption(window);
        return maps.Insert(window.StatID, window.Title, map, modEnvironment::Now());
    } catch (...) {
        modMessage::ReportCurrentError(Place("SaveDbMapAS"));
        return 0;
    }
}

void cStat::DelDb(frmStat& window)
{
    try {
        if (window.MapId == 0)
            return;
        if (modMessage::MsgBox(QStringLiteral("Eliminare l'analisi '") + window.Title + QStringLiteral("' ?"),
                               modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
            != modMessage::Yes)
            return;
        // The number of rows deleted is not looked at: an analysis already removed from another
        // workstation counts as deleted.
        cStatMaps(modServices::ConnectedDB()).Delete(window.MapId);
        // The deleted analysis is dropped unless another is picked now, so a
        // later save asks for a title instead of failing on a vanished row.
        const long picked = pGetStatMap(window);
        // When another analysis was picked, loadDbMap has already set MapId, Title and the
        // caption, so only the other case is handled.
        if (picked == 0) {
            window.MapId = 0;
            window.Title.clear();
            window.setWindowTitle(window.Stat);
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("DelDb"));
    }
}

namespace {

// The codes this service answers, by name.
const QHash<QString, std::function<void(cStat&)>>& Codes()
{
    // Built once, at the first lookup, and shared by HasCode and Run, so the two cannot disagree
    // on which codes exist.
    static const QHash<QString, std::function<void(cStat&)>> codes = [] {
        QHash<QString, std::function<void(cStat&)>> c;
        c.insert(QStringLiteral("Stat"), [](cStat& s) { s.Stat(); });
        using Opener = frmStat* (cStat::*)();
        // The position in the array decides the code: index 0 becomes "Stat1", index 9 "Stat10".
        // The loop's bound of 10 must follow the array's length.
        const Opener openers[] = {&cStat::Stat1, &cStat::Stat2, &cStat::Stat3, &cStat::Stat4, &cStat::Stat5,
                                  &cStat::Stat6, &cStat::Stat7, &cStat::Stat8, &cStat::Stat9, &cStat::Stat10};
        for (int i = 0; i < 10; ++i)
            c.insert(QStringLiteral("Stat%1").arg(i + 1), [o = openers[i]](cStat& s) { (s.*o)(); });
        return c;
    }();
    return codes;
}

} // namespace

bool cStat::HasCode(const QString& code) { return Codes().contains(code); }

// True means that the code was recognised, not that a window opened: the opener's result is
// dropped, and a failure has already been reported by then.
bool cStat::Run(const QString& code)
{
    const auto it = Codes().constFind(code);
    if (it == Codes().cend())
        return false;
    it.value()(*this);
    return true;
}

void modStatistics::Attach(cApplication& app)
{
    // The dispatcher's lambda keeps this raw pointer, so the object must live as long as the
    // dispatcher can be called.
    cStat* stat = app.Own(new cStat);
    app.SetStat(stat);
    app.SetStatDispatcher([stat](const QString& code) { return stat->Run(code); }, &cStat::HasCode);
}
