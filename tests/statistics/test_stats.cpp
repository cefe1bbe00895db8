/*
 * Runs the statistics end to end on both backends: seeded documents pass through the SQL views, a
 * menu code opens a window, and the bars, measures, facts and shown amounts of its pivot engine
 * are compared with expected values. Saved analyses are rows of MSTAT whose map bytes carry a
 * layout; they are stored, loaded and deleted through the window's commands or directly through
 * cStatMaps, also from two connections at once. Dialogs are answered by scoped handlers, which
 * must be alive while the command that opens the dialog runs. Message boxes are collected in the
 * fixture's boxes object, which is cleared where a test counts the boxes of a single step.
 */
#include "StatsFixture.h"

#include "PivotEngine.h"
#include "PivotRowsOf.h"
#include "Recordset.h"
#include "RetryingUnit.h"
#include "StatDefinitions.h"
#include "DataError.h"
#include "cStatMaps.h"
#include "clsDB.h"
#include "services/windows/frmMatchList.h"
#include "windows/BICube.h"
#include "windows/frmStatID.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <atomic>
#include <barrier>
#include <thread>

using namespace stats_test;

namespace {

// The captions of a layout's bar, in order.
QStringList Bar(const PivotEngine& e, const std::vector<int>& bar)
{
    // A bar holds indexes into the cube's dimension list; turning them into captions lets the
    // tests state a layout without depending on positions.
    QStringList out;
    for (int d : bar)
        out << e.Cube().Dimensions()[size_t(d)].Caption();
    return out;
}

// Joins caption, calculation type and format into one string per measure, such as "Netto 0
// #,##0.00". A measure without a format leaves a trailing space, as in "Q.tà Scar. 5 ", and the
// expected values have to keep it.
QStringList Measures(const PivotEngine& e)
{
    QStringList out;
    for (const PivotMeasure& m : e.Cube().Measures())
        out << QStringLiteral("%1 %2 %3").arg(m.Caption()).arg(m.CalcType).arg(m.FormatString);
    return out;
}

// Picks the row with the given title in the pick list (none: cancels); the
// titles offered are recorded.
struct Pick
{
    // The handler captures this and writes the members, so a Pick has to live, at the same
    // address, for as long as lists may open. One object can answer several lists: shown adds up
    // over them, while the other fields describe the latest one.
    explicit Pick(QString title)
        : handler([this, title](frmMatchList& frm) {
              ++shown;
              subTitle = frm.lblSubTitle->text();
              caption = frm.windowTitle();
              // Without this a second list would be appended to the titles of the first.
              offered.clear();
              for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i) {
                  offered << frm.lvList->topLevelItem(i)->text(1);
                  // Column 1 holds the title. If two rows share it the later one stays selected;
                  // if none matches, the list keeps its own current row and OK is still pressed.
                  if (frm.lvList->topLevelItem(i)->text(1) == title)
                      frm.lvList->setCurrentItem(frm.lvList->topLevelItem(i));
              }
              // A null and an empty title both cancel here, unlike in Title below.
              if (title.isEmpty())
                  frm.cmdCancel->click();
              else
                  frm.cmdOk_Click();
          })
    {
    }
    int shown = 0;
    QString subTitle, caption;
    QStringList offered;
    // Declared last, so the fields it writes are initialised before the handler is registered and
    // outlive it on destruction.
    modModal::ScopedHandler<frmMatchList> handler;
};

// Answers the title dialog: a title confirms, none cancels.
struct Title
{
    explicit Title(QString title)
        : handler([this, title](frmStatID& d) {
              ++shown;
              // Read before setText overwrites it; this is the title the dialog suggested.
              proposed = d.txtTitle->text();
              // Only a null QString cancels. An empty but non-null title would be typed in and
              // confirmed.
              if (title.isNull()) {
                  d.cmdCancel->click();
                  return;
              }
              d.txtTitle->setText(title);
              d.cmdOk->click();
          })
    {
    }
    int shown = 0;
    QString proposed;
    modModal::ScopedHandler<frmStatID> handler;
};

class Statistics : public StatsTest
{
protected:
    // A statistic opened through its menu code: its one new window.
    frmStat* Open(const QString& code)
    {
        // Remembers the windows that are already open, since they stay open during a test. The
        // first window not among them is returned; if the opening failed there is none and the
        // result is nullptr.
        const std::vector<frmStat*> before = StatWindows();
        app->RunFCode(code);
        for (frmStat* w : StatWindows())
            if (std::find(before.begin(), before.end(), w) == before.end())
                return w;
        return nullptr;
    }
    // A map of STAT1 whose layout differs from the definition's: "Cliente" in the rows.
    QByteArray MovedMap()
    {
        // A real window produces the bytes, so the map has the format the program itself writes.
        // NAME1 goes to position 0 of the rows, giving "Cliente", "Tipo documento", "Tipo Mat.";
        // the window is then deleted so that it does not count among the open ones.
        frmStat* w = Open(QStringLiteral("Stat1"));
        // ASSERT_NE can only be used in a function returning void, and this one returns the map.
        EXPECT_NE(w, nullptr);
        PivotEngine& e = w->Cube().Engine();
        PivotLayout l = e.Layout();
        l.Move(e.Cube().DimensionIndex(QStringLiteral("NAME1")), PivotLayout::BarRows, 0);
        e.SetLayout(l);
        const QByteArray map = w->Cube().MapBytes();
        delete w;
        return map;
    }
    long Save(const QString& statId, const QString& title, const QByteArray& map)
    {
        // Stores an analysis without any window or dialog; the returned id is the one a window
        // later shows as MapId.
        return cStatMaps(DB()).Insert(statId, title, map, QDateTime::currentDateTime());
    }
    int Count(const QString& where = QStringLiteral("1 = 1"))
    {
        // The default condition counts the analyses of all statistics together, not those of one
        // STATID.
        return DB().GetFieldVal(QStringLiteral("MSTAT"), QStringLiteral("COUNT(*)"), where).toInt();
    }
};
TORVIK_ON_BOTH_BACKENDS(Statistics);

TEST_P(Statistics, TheViewsGiveOneRowPerLineWithTheirTexts)
{
    Seed();
    struct Case
    {
        const char* sql;
        QStringList rows;
    };
    // Each expected row is the selected columns joined by '|', a null giving an empty field, as in
    // "Neri Metalli||2026". Queries that return more than one row have an ORDER BY, because the
    // comparison depends on the order. In StatPlan the customer order of 10 pieces worth 100 with
    // 4 delivered counts 100 × 6 / 10 = 60, and the purchase of 8 worth 80 with 2 delivered counts
    // 80 × 6 / 8 = 60.
    const Case cases[] = {
        {"SELECT DOCTX, NAME1, MATID, MATXT, DOCYE, [YEAR], CONDT, TYMTX, CATTX, TAPTX, TOTVL, NETVL, ORQTY FROM StatFat "
         "ORDER BY CONDT",
         {"Fattura|Rossi Spa|A1|Vite|2026|2026|2026-03-10|Prodotto finito|Generica|Produzione|122|100|10",
          "Nota credito|Bianchi Srl|B2|Dado|2026|2026|2026-04-05|Servizio|Generica|Acquisto|-24.4|-20|-2"}},
        {"SELECT DOCTX, NAME1, MATID, [YEAR], CONDT, SDTXT, SPTXT, TOTVL, ORQTY, QTYDL FROM StatODV ORDER BY CONDT",
         {"Ordine|Rossi Spa|B2|2026|2026-05-01|Aperto|Chiuso|50|5|5",
          "Ordine|Rossi Spa|A1|2026|2026-06-15|Aperto|Aperto|100|10|4",
          "Ordine|Bianchi Srl|A1|2026|2026-07-01|Chiuso|Aperto|30|3|0"}},
        {"SELECT DOCTP, DOCTX, NAME1, MATID, CONDT, SDTXT, TOTVL, ORQTY, QTYDL FROM StatODA ORDER BY CONDT",
         {"ODA|Ordine acq.|Verdi Forniture|B2|2026-02-01|Aperto|80|8|2",
          "DTA|DDT ingresso|Neri Metalli|B2|2026-02-20|Aperto|20|2|2",
          "ODA|Ordine acq.|Verdi Forniture|A1|2026-03-01|Contabilizzato|10|1|0"}},
        {"SELECT NAME1, MATID, [YEAR], CONDT, SDTXT, TYMTX, ORQTY, QTYDL FROM StatDTA",
         {"Neri Metalli|B2|2026|2026-02-20|Aperto|Servizio|2|2"}},
        {"SELECT DOCTX, NAME1, MATID, [YEAR], CONDT, SDTXT, ORQTY FROM StatDel",
         {"DDT cliente|Rossi Spa|A1|2026|2026-03-09|Aperto|10"}},
        {"SELECT MATID, MATXT, [YEAR], MOVDT, MOVTX, DOCTX, TYMTX, MVQTY FROM StatMov ORDER BY MOVDT",
         {"A1|Vite|2026|2026-01-15|Entrata merce|Inventario|Prodotto finito|5",
          "A1|Vite|2026|2026-03-09|Uscita merce a cliente|Inventario|Prodotto finito|-10"}},
        {"SELECT CGTXT, [YEAR], DOCDT, CCTXT, STTXT, FITXT, DCTXT, DFTXT, IMPTT FROM StatFin ORDER BY IMPTT",
         {"IVA vendite|2026|2026-03-10|Fattura cliente|Aperto|Dare|Clienti|Fattura registrata|22",
          "Vendite|2026|2026-03-10|Fattura cliente|Aperto|Avere|Clienti|Fattura registrata|100"}},
        // A supplier without classes keeps its nulls; the yearly class is the rated document's year.
        {"SELECT NAME1, BPCLS, [YEAR], DTREG, CLSYE, VALNR FROM StatValFor ORDER BY NAME1",
         {"Neri Metalli||2026|2026-02-21||6", "Verdi Forniture|A|2026|2026-02-10|B|8"}},
        // Booked against promised: the open lines count the part not yet delivered; closed,
        // delivered, booked (FT) and incoming documents are left out.
        {"SELECT [VERSION], DOCTX, [YEAR], [MONTH], SDTXT, NAME1, PSIGN, TOTVL FROM StatPlan "
         "ORDER BY [VERSION], PSIGN, [MONTH]",
         {"Consuntivo|Fattura cliente|2026|3|Aperto|Rossi Spa|Entrate|122",
          "Previsione|Ordine|2026|6|Aperto|Rossi Spa|Entrate|60",
          "Previsione|Ordine acq.|2026|2|Aperto|Verdi Forniture|Uscite|60"}},
        // An order with phases counts by its header; the customer comes from the source order.
        {"SELECT DOCYE, DOCTX, MATID, MATXT, NAME1, [YEAR], CONDT, SDTXT, SPTXT, TYMTX, ORQTY, QTYUM FROM StatODP "
         "ORDER BY CONDT",
         {"2026|Ordine prod.|A1|Vite|Rossi Spa|2026|2026-04-01|Aperto|Aperto|Prodotto finito|10|4",
          "2026|Ordine prod.|A1|Vite||2026|2026-05-01|In lavorazione|In lavorazione|Prodotto finito|6|0"}},
    };
    // EXPECT lets the remaining views be checked after one differs, and the SQL text tells which
    // one it was.
    for (const Case& c : cases)
        EXPECT_EQ(Rows(QString::fromUtf8(c.sql)), c.rows) << c.sql;
}

TEST_P(Statistics, EachStatisticOpensItsOwnWindowAsDefined)
{
    Seed();
    struct Case
    {
        const char* code;
        const char* title;
        const char* caption;
        const char* statId;
        QStringList columns, rows, dimensions, measures;
    };
    // The window title and the cube's caption are separate texts and differ for some statistics:
    // "Statistiche consegne" on the window, "Statistica consegne" on the cube. Stat9 is the one
    // case with nothing in the columns.
    const Case cases[] = {
        {"Stat1", "Statistiche Fatturato", "Statistiche Fatturato", "STAT1", {"Anno", "Mese"},
         {"Tipo documento", "Tipo Mat."},
         {"Esercizio", "Cod. Materiale", "Desc. Materiale", "Cliente", "Categoria", "Tipo Appr."},
         {"Fatt. 0 #,##0.00", "Netto 0 #,##0.00", "Q.tà 0 #,##0"}},
        {"Stat2", "Statistiche di vendita", "Statistiche di vendita", "STAT2", {"Anno", "Mese"},
         {"Sato Doc.", "Tipo documento", "Tipo Mat."},
         {"Esercizio", "Cod. Materiale", "Desc. Materiale", "Cliente", "Categoria", "Tipo Appr.", "Sato Pos."},
         {"Q.tà Ord. 0 #,##0", "Q.tà Cons. 0 #,##0", "Ordinato 0 #,##0.00"}},
        {"Stat3", "Statistiche produzione", "Statistiche produzione", "STAT3", {"Anno", "Mese"},
         {"Sato Doc.", "Tipo documento", "Tipo Mat."},
         {"Esercizio", "Cod. Materiale", "Desc. Materiale", "Cliente", "Categoria", "Tipo Appr.", "Sato Pos."},
         {"Q.tà Ord. 0 #,##0", "Q.tà Avanz. 0 #,##0"}},
        {"Stat4", "Statistiche consegne", "Statistica consegne", "STAT4", {"Anno", "Mese"},
         {"Sato Doc.", "Tipo documento", "Tipo Mat."},
         {"Esercizio", "Cod. Materiale", "Desc. Materiale", "Bus. Partner", "Categoria", "Tipo Appr."},
         {"Q.tà Cons. 0 #,##0"}},
        {"Stat5", "Statistiche DDT in ingresso", "Statistica DDT in ingresso", "STAT5", {"Anno", "Mese"},
         {"Sato Doc.", "Tipo Mat."},
         {"Esercizio", "Cod. Materiale", "Desc. Materiale", "Bus. Partner", "Categoria", "Tipo Appr."},
         {"Q.tà DDT. 0 #,##0", "Q.tà Scar. 5 "}},
        {"Stat6", "Statistiche Movimenti Magazzino", "Statistica Movimenti Magazzino", "STAT6", {"Anno", "Mese"},
         {"Tipo movimento", "Tipo Mat."},
         {"Cod. Materiale", "Desc. Materiale", "Categoria", "Tipo Appr.", "Tipo documento"},
         {"Q.tà 0 #,##0"}},
        {"Stat7", "Statistiche Contabilità", "Statistica Contabilità", "STAT7", {"Anno", "Mese"},
         {"Stato", "Dare/Avere"},
         {"Conto Gestione", "Causale Cont.", "Tipo Documento", "Tipo Contab."},
         {"Importo 0 #,##0"}},
        {"Stat8", "Statistiche Previsione di bilancio", "Statistica Previsione di bilancio", "STAT8", {"Anno", "Mese"},
         {"Tipo Valore", "Movimento"},
         {"Tipo Documento", "Stato", "Bus. Partner"},
         {"Importo 0 #,##0"}},
        {"Stat9", "Statistiche Valutazione Fornitori", "Statistica Valutazione Fornitori", "STAT9", {},
         {"Fornitore", "Valutaz. iniziale", "Anno", "Valutaz. annuale"},
         {"Mese"},
         {"Val. Tot 0 ", "Val. Media 2 0.00"}},
        {"Stat10", "Statistiche di acquisto", "Statistiche di acquisto", "STAT10", {"Anno", "Mese"},
         {"Fornitore"},
         {"Esercizio", "Cod. Materiale", "Desc. Materiale", "Categoria", "Tipo Appr.", "Sato Doc.", "Tipo documento",
          "Tipo Mat."},
         {"Q.tà Ord. 0 #,##0", "Q.tà Cons. 0 #,##0", "Ordinato 0 #,##0.00"}},
    };
    // MSTAT has no rows in this test, so a list that opens is an error. FAIL() returns only from
    // the lambda; the loop goes on and the test is reported as failed.
    modModal::ScopedHandler<frmMatchList> never([](frmMatchList&) { FAIL() << "no analysis is saved"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(app->HasFCode(QString::fromUtf8(c.code)));
        frmStat* w = Open(QString::fromUtf8(c.code));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->Stat, QString::fromUtf8(c.title));
        EXPECT_EQ(w->Cube().Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->StatID, QString::fromUtf8(c.statId));
        // A MapId of 0 means that the window is not linked to a saved analysis.
        EXPECT_EQ(w->MapId, 0);
        const PivotEngine& e = w->Cube().Engine();
        EXPECT_TRUE(e.Cube().IsBuilt());
        EXPECT_EQ(Bar(e, e.Layout().colBar), c.columns);
        EXPECT_EQ(Bar(e, e.Layout().rowBar), c.rows);
        // The three bars are compared separately and in order, so a dimension in the wrong bar or
        // at the wrong position is noticed.
        EXPECT_EQ(Bar(e, e.Layout().dimBar), c.dimensions);
        EXPECT_EQ(Measures(e), c.measures);
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // Opening one statistic neither closes nor reuses the window of another, so the ten cases
    // leave ten windows.
    ASSERT_EQ(StatWindows().size(), std::size(cases));
}

TEST_P(Statistics, TheFactsAreTheViewsRowsAndEachOpeningIsItsOwn)
{
    Seed();
    // Purchases read only the orders; credit notes lower the turnover.
    frmStat* purchases = Open(QStringLiteral("Stat10"));
    ASSERT_NE(purchases, nullptr);
    const PivotCube& cube = purchases->Cube().Engine().Cube();
    const int doctx = cube.DimensionIndex(QStringLiteral("DOCTX"));
    // StatODA also returns the seeded "DDT ingresso" document, so a single remaining label shows
    // that the statistic leaves it out.
    QStringList types;
    // The labels are collected from the facts rather than from the dimension's list of members, so
    // the check covers what was actually counted.
    for (int f = 0; f < cube.Facts(); ++f)
        types << cube.Dimensions()[size_t(doctx)].MemberLabel(cube.MemberOf(f, doctx));
    types.removeDuplicates();
    EXPECT_EQ(types, QStringList{"Ordine acq."});

    frmStat* first = Open(QStringLiteral("Stat4"));
    // Adds a second delivery position between the two openings of Stat4. Both fact counts are read
    // after the second opening: the first window must still hold 1 fact and the second 2, so each
    // cube keeps the rows read when its own window opened.
    DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, MATID, MATXT, ORQTY) VALUES (1, 2, 'B2', 'Dado', 3)"));
    frmStat* second = Open(QStringLiteral("Stat4"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Cube().Engine().Cube().Facts(), 1);
    EXPECT_EQ(second->Cube().Engine().Cube().Facts(), 2);

    // The rating groups its nulls under their names.
    frmStat* rating = Open(QStringLiteral("Stat9"));
    ASSERT_NE(rating, nullptr);
    const PivotCube& rc = rating->Cube().Engine().Cube();
    // Neri Metalli has neither an initial nor a yearly class. The two dimensions label that null
    // differently, "Assente" for the first and "Non valutata" for the second, which is why they
    // are collected apart.
    QStringList initial, yearly;
    for (int f = 0; f < rc.Facts(); ++f) {
        initial << rc.Dimensions()[1].MemberLabel(rc.MemberOf(f, 1));
        yearly << rc.Dimensions()[4].MemberLabel(rc.MemberOf(f, 4));
    }
    // Sorted because the order in which the facts were read is not part of what is checked.
    initial.sort();
    yearly.sort();
    EXPECT_EQ(initial, (QStringList{"A", "Assente"}));
    EXPECT_EQ(yearly, (QStringList{"B", "Non valutata"}));
}

TEST_P(Statistics, AFailingViewShowsTheBoxAndNoWindow)
{
    DB().Exec(QStringLiteral("DROP VIEW StatMov"));
    DB().Exec(QStringLiteral("DROP VIEW StatODA"));
    for (const char* code : {"Stat6", "Stat10"}) {
        // Cleared for each code, so that the count of one below refers to this opening alone.
        boxes.Clear();
        EXPECT_EQ(Open(QString::fromUtf8(code)), nullptr);
        ASSERT_EQ(boxes.Prompts().size(), 1);
        // The procedure named in the box does not simply repeat the menu code: Stat6 appears as
        // written, Stat10 as STAT10.
        const QString place = QString::fromUtf8(code) == u"Stat6" ? QStringLiteral("Modulo di classe cStat->Stat6")
                                                                  : QStringLiteral("Modulo di classe cStat->STAT10");
        EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura ") + place))
            << boxes.Prompts()[0].toStdString();
    }
    EXPECT_TRUE(StatWindows().empty());
}

TEST_P(Statistics, ThePickOffersTheStatisticsOwnAnalysesByTitle)
{
    Seed();
    // Taken before anything is saved: MovedMap opens Stat1, which would show the pick list as soon
    // as an analysis of STAT1 exists.
    const QByteArray moved = MovedMap();
    // Zeta is stored before Alfa, so the expected order Alfa, Zeta cannot be the order of
    // insertion. The rows of STAT2 and STAT3 must not be offered at all.
    Save(QStringLiteral("STAT1"), QStringLiteral("Zeta"), moved);
    const long alfa = Save(QStringLiteral("STAT1"), QStringLiteral("Alfa"), moved);
    Save(QStringLiteral("STAT2"), QStringLiteral("Di un'altra"), moved);
    Save(QStringLiteral("STAT3"), QStringLiteral("Produzione"), moved);

    {
        // Cancelling the list does not cancel the opening: the window appears with the layout of
        // the definition and no linked analysis.
        Pick cancel{QString()};
        frmStat* w = Open(QStringLiteral("Stat1"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(cancel.shown, 1);
        EXPECT_EQ(cancel.offered, (QStringList{"Alfa", "Zeta"}));
        EXPECT_EQ(cancel.subTitle, "Seleziona analisi statistica");
        EXPECT_EQ(cancel.caption, "Selezione singola");
        EXPECT_EQ(w->MapId, 0);
        EXPECT_EQ(w->windowTitle(), "Statistiche Fatturato");
        const PivotEngine& e = w->Cube().Engine();
        EXPECT_EQ(Bar(e, e.Layout().rowBar), (QStringList{"Tipo documento", "Tipo Mat."}));
    }
    {
        // The saved map puts "Cliente" first in the rows, so the bar checked below shows that the
        // map was applied and not merely that its title was taken.
        Pick pick{QStringLiteral("Alfa")};
        frmStat* w = Open(QStringLiteral("Stat1"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->MapId, alfa);
        EXPECT_EQ(w->Title, "Alfa");
        EXPECT_EQ(w->windowTitle(), "Statistiche Fatturato - Alfa");
        const PivotEngine& e = w->Cube().Engine();
        EXPECT_EQ(Bar(e, e.Layout().rowBar), (QStringList{"Cliente", "Tipo documento", "Tipo Mat."}));

        // The production statistic never offers its analyses on opening.
        const int shown = pick.shown;
        // An analysis is stored for STAT3, so an unchanged counter cannot be explained by there
        // being nothing to offer.
        frmStat* production = Open(QStringLiteral("Stat3"));
        ASSERT_NE(production, nullptr);
        EXPECT_EQ(pick.shown, shown);
        EXPECT_EQ(production->MapId, 0);
    }
    // No analysis saved: no list at all.
    modModal::ScopedHandler<frmMatchList> never([](frmMatchList&) { FAIL() << "the pick list opened"; });
    // MSTAT still holds four rows here, none of them for STAT4, so the list has to be left out by
    // statistic and not because the table is empty.
    frmStat* w = Open(QStringLiteral("Stat4"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MapId, 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Statistics, SaveSaveAsAndDeleteThroughTheWindowsCommands)
{
    Seed();
    // Installed until the end of the test. Blocks that expect a list put their own Pick in front
    // of it; outside them a list makes the test fail.
    modModal::ScopedHandler<frmMatchList> never([](frmMatchList&) { FAIL() << "no analysis is saved yet"; });
    frmStat* w = Open(QStringLiteral("Stat1"));
    ASSERT_NE(w, nullptr);

    // A first "Salva" asks for a title and creates a row.
    {
        Title title{QStringLiteral("Per cliente")};
        w->cMenu_Click(w->Item(QStringLiteral("SANL")));
        EXPECT_EQ(title.shown, 1);
    }
    // This id is the link between window and row; the later checks compare against it to tell a
    // save over the row from a new one.
    const long id = w->MapId;
    ASSERT_NE(id, 0);
    EXPECT_EQ(w->Title, "Per cliente");
    EXPECT_EQ(w->windowTitle(), "Statistiche Fatturato - Per cliente");
    EXPECT_EQ(Rows(QStringLiteral("SELECT STATID, TITLE FROM MSTAT")), QStringList{"STAT1|Per cliente"});
    const QByteArray first = DB().GetFieldVal(QStringLiteral("MSTAT"), QStringLiteral("STMAP"), QStringLiteral("MAPID = ?"),
                                              QString(), {qint64(id)}).toByteArray();
    // Compares bytes, so MapBytes has to give the same result again for a window whose state has
    // not changed.
    EXPECT_EQ(first, w->Cube().MapBytes());

    // A second "Salva" rewrites that row's map and keeps its title, even one changed in the window.
    {
        // The layout comes from a map file loaded into the window.
        const QString path = user.filePath(QStringLiteral("cliente.zmp"));
        {
            // STAT1 has an analysis by now, so the second window offers it; cancelling keeps the
            // definition's layout, which is then moved and written to the file.
            Pick cancel{QString()};
            frmStat* other = Open(QStringLiteral("Stat1"));
            ASSERT_NE(other, nullptr);
            PivotEngine& e = other->Cube().Engine();
            PivotLayout l = e.Layout();
            l.Move(e.Cube().DimensionIndex(QStringLiteral("NAME1")), PivotLayout::BarRows, 0);
            e.SetLayout(l);
            other->Cube().MapSave(path);
            delete other;
        }
        // Loading a file replaces the layout but keeps the link to the row, so the next "SANL"
        // still saves over the first analysis.
        w->Cube().MapLoad(path);
        modModal::ScopedHandler<frmStatID> never2([](frmStatID&) { FAIL() << "a save over asks nothing"; });
        // Changed only in the window. cStatMaps::Update takes no title, and the stored one must
        // still be "Per cliente" afterwards.
        w->Title = QStringLiteral("Cambiato");
        w->cMenu_Click(w->Item(QStringLiteral("SANL")));
    }
    EXPECT_EQ(w->MapId, id);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TITLE FROM MSTAT")), QStringList{"Per cliente"});
    const QByteArray second = DB().GetFieldVal(QStringLiteral("MSTAT"), QStringLiteral("STMAP"), QStringLiteral("MAPID = ?"),
                                               QString(), {qint64(id)}).toByteArray();
    // Proves that the row was really rewritten; the checks on id and title would also pass if
    // nothing had been stored.
    EXPECT_NE(second, first);
    EXPECT_EQ(second, w->Cube().MapBytes());

    // "Salva con nome" cancelled writes nothing and keeps the link; "TANL" first fills the dialog.
    w->Title = QStringLiteral("Per cliente");
    {
        Title rename{QStringLiteral("Nuovo titolo")};
        w->cMenu_Click(w->Item(QStringLiteral("TANL")));
    }
    {
        Title cancel{QString()};
        w->cMenu_Click(w->Item(QStringLiteral("SAANL")));
        EXPECT_EQ(cancel.proposed, "Nuovo titolo");
    }
    EXPECT_EQ(w->MapId, id);
    EXPECT_EQ(Count(), 1);
    {
        Title confirm{QStringLiteral("Seconda")};
        w->cMenu_Click(w->Item(QStringLiteral("SAANL")));
    }
    // After a confirmed "SAANL" the window follows the new row, so the commands below act on
    // "Seconda" while the first analysis stays in the table.
    const long second_id = w->MapId;
    EXPECT_NE(second_id, id);
    EXPECT_EQ(Count(), 2);

    // "Elimina" names the title; No changes nothing, Yes deletes and offers the pick again.
    boxes.Clear();
    // Queued before the command, because the box is answered while cMenu_Click is still running.
    boxes.Queue(modMessage::No);
    w->cMenu_Click(w->Item(QStringLiteral("DANL")));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, "Eliminare l'analisi 'Seconda' ?");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    EXPECT_EQ(Count(), 2);
    {
        // One analysis is left once "Seconda" is deleted, so the list opens and picking its only
        // entry links the window to the first row again.
        Pick pick{QStringLiteral("Per cliente")};
        boxes.Queue(modMessage::Yes);
        w->cMenu_Click(w->Item(QStringLiteral("DANL")));
        EXPECT_EQ(pick.offered, QStringList{"Per cliente"});
    }
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(w->MapId, id);
    EXPECT_EQ(w->windowTitle(), "Statistiche Fatturato - Per cliente");
    // The last one deleted: no list, and the window is back to no analysis.
    boxes.Queue(modMessage::Yes);
    // No Pick is alive here, so a list would reach the failing handler; with no analysis left the
    // window must go back to MapId 0 by itself.
    w->cMenu_Click(w->Item(QStringLiteral("DANL")));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(w->MapId, 0);
    EXPECT_TRUE(w->Title.isEmpty());
    EXPECT_EQ(w->windowTitle(), "Statistiche Fatturato");
    // With no analysis, "Elimina" asks nothing.
    boxes.Clear();
    // No answer is queued, since with MapId 0 the command has to end before it asks.
    w->cMenu_Click(w->Item(QStringLiteral("DANL")));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Statistics, MapsTravelWholeAndADamagedOneLeavesTheWindowAsItWas)
{
    Seed();
    cStatMaps maps(DB());
    // Two sizes are whole multiples of 8192 and one is not: 70000 = 8 × 8192 + 4464. A map stored
    // or read in pieces would have to get its last, shorter piece right too.
    for (int size : {8192, 3 * 8192, 70000}) {
        QByteArray bytes(size, '\0');
        // Because 7 is odd, the pattern runs through all 256 byte values; for 8192 it starts 0, 7,
        // 14. A map cut at a zero byte or converted as text would not compare equal.
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + size) & 0xFF);
        const long id = maps.Insert(QStringLiteral("STAT1"), QStringLiteral("Grande"), bytes, QDateTime::currentDateTime());
        const auto back = maps.Read(id);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->map, bytes) << size;
        // The replacement is one byte longer, so the stored length has to change along with the
        // content.
        maps.Update(id, QStringLiteral("STAT1"), bytes + "x", QDateTime::currentDateTime());
        EXPECT_EQ(maps.Read(id)->map, bytes + "x") << size;
        // Delete returns the number of rows it removed. The table has to be empty again before
        // MovedMap opens Stat1 further down, or a pick list would appear.
        EXPECT_EQ(maps.Delete(id), 1);
    }
    // An unknown id gives an empty optional from Read but an error from Update, so a save cannot
    // appear to succeed without having written a row.
    EXPECT_FALSE(maps.Read(12345).has_value());
    EXPECT_EQ(testdb::ErrorNumber([&] { maps.Update(12345, QStringLiteral("STAT1"), "x", QDateTime::currentDateTime()); }),
              DataError::RowNotFound);

    // A damaged map written by SQL: the load is refused and reported, the window keeps its state.
    const long good = Save(QStringLiteral("STAT1"), QStringLiteral("Buona"), MovedMap());
    DB().Exec(QStringLiteral("INSERT INTO MSTAT (STATID, TITLE, STMAP) VALUES ('STAT1', 'Rovinata', ?)"),
              {QByteArray("non una mappa")});
    {
        Pick pick{QStringLiteral("Buona")};
        frmStat* w = Open(QStringLiteral("Stat1"));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->MapId, good);
        boxes.Clear();
        // While both objects are alive this one answers the list opened by "LANL"; the outer Pick
        // has done its work at the opening.
        Pick damaged{QStringLiteral("Rovinata")};
        w->cMenu_Click(w->Item(QStringLiteral("LANL")));
        ASSERT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts()[0].endsWith("nella procedura Modulo di classe cStat->loadDbMap"));
        // Link, titles and layout have to stay together. If MapId moved to the damaged row before
        // its map was accepted, the next save would write the layout of "Buona" over "Rovinata".
        EXPECT_EQ(w->MapId, good);
        EXPECT_EQ(w->Title, "Buona");
        EXPECT_EQ(w->windowTitle(), "Statistiche Fatturato - Buona");
        const PivotEngine& e = w->Cube().Engine();
        EXPECT_EQ(Bar(e, e.Layout().rowBar), (QStringList{"Cliente", "Tipo documento", "Tipo Mat."}));
    }
}

TEST_P(Statistics, ASaveOverAnAnalysisDeletedElsewhereFailsAndCreatesNothing)
{
    Seed();
    const long id = Save(QStringLiteral("STAT1"), QStringLiteral("Condivisa"), MovedMap());
    frmStat* w;
    {
        // Needed only for the opening; the save further down must not open a list.
        Pick pick{QStringLiteral("Condivisa")};
        w = Open(QStringLiteral("Stat1"));
    }
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->MapId, id);
    // Deletes through a second connection, as another workstation would, so the window still holds
    // the id of a row that is gone.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cStatMaps(*other).Delete(id);
    boxes.Clear();
    w->cMenu_Click(w->Item(QStringLiteral("SANL")));
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith("nella procedura Modulo di classe cStat->SaveDbMapAS"));
    // A save over a deleted row must not fall back to inserting a new one. The window keeps its
    // old link, so it does not look as if it had no analysis.
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(w->MapId, id);
}

// Two workstations, each on its own connection, at the same moment.
TEST_P(Statistics, TwoWorkstationsSavingAndDeletingAtOnce)
{
    if (IsSQLite())
        GTEST_SKIP() << "two workstations share the MariaDB server";
    // Each map consists of a single letter, so a stored value mixed from two writes would equal
    // neither.
    const QByteArray a(100000, 'a'), b(100000, 'b');
    std::unique_ptr<clsDB> one = Database().OpenAnother();
    std::unique_ptr<clsDB> two = Database().OpenAnother();
    auto race = [&](auto first, auto second) {
        // Each thread waits at the barrier until the other has arrived, so both operations start
        // together. The threads use separate connections and are joined before race returns, which
        // keeps the objects captured by reference alive.
        std::barrier start(2);
        std::thread t1([&] { start.arrive_and_wait(); first(*one); });
        std::thread t2([&] { start.arrive_and_wait(); second(*two); });
        t1.join();
        t2.join();
    };
    // The two reach the row in one order: neither deadlocks the other.
    const long long deadlocks = RetryingUnit::RetriesSoFar().deadlocks;
    // Which thread gets to the row first is left to the scheduler, so the checks in each round
    // accept both orders.
    for (int round = 0; round < 5; ++round) {
        // A delete against a save over the same analysis: the delete stands.
        const long id = Save(QStringLiteral("STAT1"), QStringLiteral("Condivisa"), a);
        std::atomic<long> saveError{0};
        race([&](clsDB& db) { cStatMaps(db).Delete(id); },
             [&](clsDB& db) {
                 // This save may lose the race and throw. An exception leaving a thread's function
                 // would end the whole program, so the error is turned into a number and checked
                 // after the join.
                 saveError = testdb::ErrorNumber([&] { cStatMaps(db).Update(id, QStringLiteral("STAT1"), b, QDateTime::currentDateTime()); });
             });
        // Both orders end with no row: a delete after the save removes the new map, and a save
        // after the delete finds nothing and reports RowNotFound.
        EXPECT_EQ(Count(), 0);
        EXPECT_TRUE(saveError == 0 || saveError == DataError::RowNotFound) << saveError;

        // Both save over one analysis: one whole map is stored.
        const long shared = Save(QStringLiteral("STAT1"), QStringLiteral("Condivisa"), QByteArray("x"));
        race([&](clsDB& db) { cStatMaps(db).Update(shared, QStringLiteral("STAT1"), a, QDateTime::currentDateTime()); },
             [&](clsDB& db) { cStatMaps(db).Update(shared, QStringLiteral("STAT1"), b, QDateTime::currentDateTime()); });
        const QByteArray stored = cStatMaps(DB()).Read(shared)->map;
        EXPECT_TRUE(stored == a || stored == b);

        // Both save new analyses: two rows, each with its own id.
        std::atomic<long> id1{0}, id2{0};
        race([&](clsDB& db) { id1 = cStatMaps(db).Insert(QStringLiteral("STAT1"), QStringLiteral("Uno"), a, QDateTime::currentDateTime()); },
             [&](clsDB& db) { id2 = cStatMaps(db).Insert(QStringLiteral("STAT1"), QStringLiteral("Due"), b, QDateTime::currentDateTime()); });
        // Each insert must return the id of its own row; an id looked up as the highest in the
        // table could be the other connection's. Reading both maps back by id confirms the
        // pairing.
        EXPECT_NE(id1.load(), id2.load());
        EXPECT_EQ(cStatMaps(DB()).Read(id1)->map, a);
        EXPECT_EQ(cStatMaps(DB()).Read(id2)->map, b);
        // Empties the table so that the count of zero holds again in the next round.
        DB().Exec(QStringLiteral("DELETE FROM MSTAT"));
    }
    // A deadlock that was retried successfully leaves correct data behind, so the checks above
    // would not reveal it; only the unchanged counter does.
    EXPECT_EQ(RetryingUnit::RetriesSoFar().deadlocks, deadlocks);
}

} // namespace

namespace {

// Documents whose positions are stored below the cent: each sum of the
// statistics is what the documents add up to, never the stored rows' plain sum.
void SeedBelowTheCent(clsDB& db)
{
    // Each header is inserted before its positions and the partners before both. Order 22 shows
    // why the sum is rounded and not the rows: net 10.0049 - 0.0099 = 9.995 becomes 10.00, VAT
    // 2.2011 - 0.0016 = 2.1995 becomes 2.20, together 12.20.
    const char* statements[] = {
        "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (11, 'C', 'Uno Spa'), (12, 'C', 'Due Srl'), (13, 'S', 'Tre Snc'), "
        "(14, 'C', 'Quattro Sas')",
        // An invoice rounds each position's net and VAT to the cent: net 0,13 + 0,38 + 852,93 + 1,01 = 854,45
        // (plain 854,4375), VAT 0,03 + 0,08 + 187,65 + 0,22 = 187,98, total 1.042,43 (plain 1.042,4138).
        // The credit note: net 2,68 + 0 + 0,01 = 2,69 (plain 2,6849), total 3,28, both lowering the turnover.
        "INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, CONDT) VALUES "
        "(21, 'FAT', 'CL', 'C', 'N', 2026, 21, 11, '2026-03-10'), (22, 'NAC', 'CL', 'C', 'C', 2026, 22, 12, '2026-04-05')",
        "INSERT INTO DFAT2 (DOCID, POSID, MATID, ORQTY, NETVL, IVAVL, TOTVL) VALUES "
        "(21, 1, 'A1', 1, 0.125, 0.0275, 0.1525), (21, 2, 'A1', 1, 0.375, 0.0825, 0.4575), "
        "(21, 3, 'A1', 1, 852.9325, 187.6452, 1040.5777), (21, 4, 'A1', 1, 1.005, 0.2211, 1.2261), "
        "(22, 1, 'A1', 1, 2.675, 0.5885, 3.2635), (22, 2, 'A1', 1, 0.0049, 0.0011, 0.006), "
        "(22, 3, 'A1', 1, 0.005, 0.0011, 0.0061)",
        // An order (and a purchase order) rounds the sums of its positions: net 1,005 and VAT 0,005 give
        // 1,02 (plain 1,01, each row rounded 1,00). Net 9,995 and VAT 2,1995 give 12,20 (plain 12,19).
        // A net of -1,005 is -1,01: half away from zero.
        "INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, CONDT) VALUES "
        "(21, 'ODV', 'OP', 2026, 21, 11, '2026-05-01'), (22, 'ODV', 'OP', 2026, 22, 12, '2026-05-01'), "
        "(23, 'ODV', 'OP', 2026, 23, 14, '2026-05-02')",
        "INSERT INTO DODV2 (DOCID, POSID, MATID, ORQTY, NETVL, IVAVL, TOTVL) VALUES "
        "(21, 1, 'A1', 1, 0.5025, 0.0025, 0.505), (21, 2, 'A1', 1, 0.5025, 0.0025, 0.505), "
        "(22, 1, 'A1', 1, 10.0049, 2.2011, 12.206), (22, 2, 'A1', 1, -0.0099, -0.0016, -0.0115), "
        "(23, 1, 'A1', 1, -1.005, -0.0011, -1.0061)",
        "INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE, BPSID, CONDT) VALUES "
        "(21, 'ODA', 'OP', 2026, 21, 'ODA', 13, '2026-02-01')",
        "INSERT INTO DODA2 (DOCID, POSID, MATID, ORQTY, NETVL, IVAVL, TOTVL) VALUES "
        "(21, 1, 'A1', 1, 0.5025, 0.0025, 0.505), (21, 2, 'A1', 1, 0.5025, 0.0025, 0.505)",
    };
    for (const char* sql : statements)
        db.Exec(QString::fromUtf8(sql));
}

// The window's grid with the partners in the rows and nothing in the columns:
// "partner|measure|shown value" for each of the given measures' captions.
QStringList ByPartner(frmStat& w, const QStringList& captions)
{
    PivotEngine& e = w.Cube().Engine();
    testdb::RowsOf(e, QStringLiteral("NAME1"));
    // Taken after RowsOf has changed the layout, so that it describes the new grid. The window
    // keeps that layout afterwards.
    const PivotResult& r = e.Result();
    QStringList out;
    // Goes row by row and then column by column, so a partner's measures stay together, and the
    // row labelled "Totale" is included like the others.
    for (int row = 0; row < r.RowCount(); ++row)
        for (int c = 0; c < r.ColumnCount(); ++c) {
            // The measure's caption is on the last column level. With no dimension in the columns
            // each measure has one column, so partner and caption identify a cell.
            const QString caption = r.ColumnLabel(c, r.ColumnLevels() - 1);
            if (captions.contains(caption))
                out << r.RowLabel(row, 0) + u'|' + caption + u'|' + r.Text(row, c);
        }
    return out;
}

} // namespace

TEST_P(Statistics, TheAmountsAreTheDocumentsSumsToTheCent)
{
    // Seed() is not called, so the grids contain only the partners and documents inserted here.
    SeedBelowTheCent(DB());
    struct Case
    {
        const char* code;
        QStringList captions, cells;
    };
    // The totals add up the rounded documents: 1042.43 - 3.28 = 1039.15. The stored rows would
    // give 1042.4138 - 3.2756 = 1039.1382, shown as 1.039,14, so the last digit tells the two
    // methods apart. For the orders it is 1.02 + 12.20 - 1.01 = 12.21, against 12.1984 from the
    // rows.
    const Case cases[] = {
        {"Stat1", {"Fatt.", "Netto"},
         {"Due Srl|Fatt.|-3,28", "Due Srl|Netto|-2,69", "Uno Spa|Fatt.|1.042,43", "Uno Spa|Netto|854,45",
          "Totale|Fatt.|1.039,15", "Totale|Netto|851,76"}},
        {"Stat2", {"Ordinato"}, {"Due Srl|Ordinato|12,20", "Quattro Sas|Ordinato|-1,01", "Uno Spa|Ordinato|1,02",
                               "Totale|Ordinato|12,21"}},
        {"Stat10", {"Ordinato"}, {"Tre Snc|Ordinato|1,02", "Totale|Ordinato|1,02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        frmStat* w = Open(QString::fromUtf8(c.code));
        ASSERT_NE(w, nullptr) << boxes.Prompts().join(u'\n').toStdString();
        // Compares the displayed text, so the sign, the separators and the two decimals are
        // checked together with the amount.
        EXPECT_EQ(ByPartner(*w, c.captions), c.cells);
    }
}
