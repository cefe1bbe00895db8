/*
 * Builds the table of statistics on first use and hands it out read-only. Make lists the entries
 * in menu order from small factories for the dimensions that recur; All keeps the finished vector
 * for the life of the program, and ByMethod searches it by function code. The entries are plain
 * data that cStat::Open later plays into a pivot control, so a changed column, bar or flag here
 * changes what a window shows without touching the opener. The structs are filled by position, so
 * a field inserted in the middle would shift the values after it.
 */
#include "StatDefinitions.h"

#include "PivotCube.h"

namespace statdefs {

namespace {

// The dimensions that carry the same settings wherever they appear.
Dimension Esercizio() { return {"DOCYE", "Esercizio", false, dtbDim}; }
Dimension CodMateriale() { return {"MATID", "Cod. Materiale", true, dtbDim}; }
Dimension DescMateriale() { return {"MATXT", "Desc. Materiale", true, dtbDim}; }
// The last true is noForecast: the opener then sets ForecastingEnabled to false for the year,
// while a dimension without it keeps the control's own setting.
Dimension Anno() { return {"YEAR", "Anno", true, dtbCol, true}; }
// Here the flags are enabled false, noForecast false, wrapMonth true, so a date column is grouped
// by month. The column varies with the view: CONDT by default, but Mese("MOVDT") for movements,
// Mese("DOCDT") for accounting and Mese("DTREG", dtbDim) for supplier ratings, which also moves it
// to another bar.
Dimension Mese(const char* column = "CONDT", int bar = dtbCol) { return {column, "Mese", false, bar, false, true}; }
Dimension Categoria() { return {"CATTX", "Categoria", true, dtbDim}; }
Dimension TipoAppr() { return {"TAPTX", "Tipo Appr.", true, dtbDim}; }
Dimension Text(const char* column, const char* alias, int bar) { return {column, alias, true, bar}; }

// Entries pushed directly take the defaults of the fields after the measures: Build::Activate, the
// pick offered and no place. Production, rating and purchase are first made as locals because they
// set one of those fields by name. ByMethod returns the first match, so each method text must stay
// unique.
std::vector<Statistic> Make()
{
    std::vector<Statistic> all;
    all.push_back({"Stat1", "STAT1", "Statistiche Fatturato", "Statistiche Fatturato", fttTable, "StatFat",
                   {Esercizio(), CodMateriale(), DescMateriale(), Text("NAME1", "Cliente", dtbDim),
                    Text("DOCTX", "Tipo documento", dtbRow), Anno(), Mese(), Text("TYMTX", "Tipo Mat.", dtbRow),
                    Categoria(), TipoAppr()},
                   {{"TOTVL", "Fatt.", ctSumma, "#,##0.00"},
                    {"NETVL", "Netto", ctSumma, "#,##0.00"},
                    {"ORQTY", "Q.tà", ctSumma, "#,##0"}}});
    all.push_back({"Stat2", "STAT2", "Statistiche di vendita", "Statistiche di vendita", fttTable, "StatODV",
                   {Esercizio(), CodMateriale(), DescMateriale(), Text("NAME1", "Cliente", dtbDim), Anno(), Mese(),
                    Categoria(), TipoAppr(), Text("SDTXT", "Sato Doc.", dtbRow), Text("SPTXT", "Sato Pos.", dtbDim),
                    Text("DOCTX", "Tipo documento", dtbRow), Text("TYMTX", "Tipo Mat.", dtbRow)},
                   {{"ORQTY", "Q.tà Ord.", ctSumma, "#,##0"},
                    {"QTYDL", "Q.tà Cons.", ctSumma, "#,##0"},
                    {"TOTVL", "Ordinato", ctSumma, "#,##0.00"}}});
    Statistic production{"Stat3", "STAT3", "Statistiche produzione", "Statistiche produzione", fttTable, "StatODP",
                         {Esercizio(), CodMateriale(), DescMateriale(), Text("NAME1", "Cliente", dtbDim), Anno(),
                          Mese(), Categoria(), TipoAppr(), Text("SDTXT", "Sato Doc.", dtbRow),
                          Text("SPTXT", "Sato Pos.", dtbDim), Text("DOCTX", "Tipo documento", dtbRow),
                          Text("TYMTX", "Tipo Mat.", dtbRow)},
                         {{"ORQTY", "Q.tà Ord.", ctSumma, "#,##0"}, {"QTYUM", "Q.tà Avanz.", ctSumma, "#,##0"}}};
    // Activation is followed by an explicit build, and with the pick off the window opens directly
    // on this definition.
    production.build = Build::ActivateThenBuild;
    production.offerPick = false;
    all.push_back(production);
    // The third and fourth texts differ on purpose in use: "Statistiche consegne" becomes the
    // window's title and Stat, "Statistica consegne" the caption of the pivot control.
    all.push_back({"Stat4", "STAT4", "Statistiche consegne", "Statistica consegne", fttTable, "StatDel",
                   {Esercizio(), CodMateriale(), DescMateriale(), Text("NAME1", "Bus. Partner", dtbDim), Anno(), Mese(),
                    Categoria(), TipoAppr(), Text("SDTXT", "Sato Doc.", dtbRow), Text("DOCTX", "Tipo documento", dtbRow),
                    Text("TYMTX", "Tipo Mat.", dtbRow)},
                   {{"ORQTY", "Q.tà Cons.", ctSumma, "#,##0"}}});
    // The second measure is a weighted average and gives no format, so the opener does not touch
    // its FormatString.
    all.push_back({"Stat5", "STAT5", "Statistiche DDT in ingresso", "Statistica DDT in ingresso", fttTable, "StatDTA",
                   {Esercizio(), CodMateriale(), DescMateriale(), Text("NAME1", "Bus. Partner", dtbDim), Anno(), Mese(),
                    Categoria(), TipoAppr(), Text("SDTXT", "Sato Doc.", dtbRow), Text("TYMTX", "Tipo Mat.", dtbRow)},
                   {{"ORQTY", "Q.tà DDT.", ctSumma, "#,##0"}, {"QTYDL", "Q.tà Scar.", ctWAverage}}});
    all.push_back({"Stat6", "STAT6", "Statistiche Movimenti Magazzino", "Statistica Movimenti Magazzino", fttTable,
                   "StatMov",
                   {CodMateriale(), DescMateriale(), Anno(), Mese("MOVDT"), Categoria(), TipoAppr(),
                    Text("MOVTX", "Tipo movimento", dtbRow), Text("TYMTX", "Tipo Mat.", dtbRow),
                    Text("DOCTX", "Tipo documento", dtbDim)},
                   {{"MVQTY", "Q.tà", ctSumma, "#,##0"}}});
    all.push_back({"Stat7", "STAT7", "Statistiche Contabilità", "Statistica Contabilità", fttTable, "StatFin",
                   {Text("CGTXT", "Conto Gestione", dtbDim), Anno(), Mese("DOCDT"), Text("CCTXT", "Causale Cont.", dtbDim),
                    Text("STTXT", "Stato", dtbRow), Text("FITXT", "Dare/Avere", dtbRow),
                    Text("DCTXT", "Tipo Documento", dtbDim), Text("DFTXT", "Tipo Contab.", dtbDim)},
                   {{"IMPTT", "Importo", ctSumma, "#,##0"}}});
    // Year and month come from two columns of their own, so no month wrapping is asked for, and
    // both leave Enabled as the control has it.
    Statistic budget{"Stat8", "STAT8", "Statistiche Previsione di bilancio", "Statistica Previsione di bilancio",
                     fttTable, "StatPlan",
                     {Text("VERSION", "Tipo Valore", dtbRow),
                      {"DOCTX", "Tipo Documento", true, dtbDim, true},
                      {"YEAR", "Anno", false, dtbCol},
                      {"MONTH", "Mese", false, dtbCol},
                      Text("SDTXT", "Stato", dtbDim), Text("NAME1", "Bus. Partner", dtbDim),
                      Text("PSIGN", "Movimento", dtbRow)},
                     {{"TOTVL", "Importo", ctSumma, "#,##0"}}};
    all.push_back(budget);
    // VALNR is used twice, once summed and once averaged; the aliases tell the two measures apart
    // on screen. The last text of BPCLS and CLSYE is handed over as the dimension's NullName.
    Statistic rating{"Stat9", "STAT9", "Statistiche Valutazione Fornitori", "Statistica Valutazione Fornitori",
                     fttTable, "StatValFor",
                     {Text("NAME1", "Fornitore", dtbRow),
                      {"BPCLS", "Valutaz. iniziale", true, dtbRow, false, false, "Assente"},
                      {"YEAR", "Anno", true, dtbRow, true},
                      Mese("DTREG", dtbDim),
                      {"CLSYE", "Valutaz. annuale", true, dtbRow, false, false, "Non valutata"}},
                     {{"VALNR", "Val. Tot", ctSumma}, {"VALNR", "Val. Media", ctAverage, "0.00"}}};
    rating.build = Build::BuildOnly;
    all.push_back(rating);
    // With fttSQL the fact text is a whole statement, not the name of a view as in the other
    // entries.
    Statistic purchase{"Stat10", "STAT10", "Statistiche di acquisto", "Statistiche di acquisto", fttSQL,
                       "select * from StatODA where doctp = 'ODA'",
                       {Esercizio(), CodMateriale(), DescMateriale(), Text("NAME1", "Fornitore", dtbRow), Anno(), Mese(),
                        Categoria(), TipoAppr(), Text("SDTXT", "Sato Doc.", dtbDim),
                        Text("DOCTX", "Tipo documento", dtbDim), Text("TYMTX", "Tipo Mat.", dtbDim)},
                       {{"ORQTY", "Q.tà Ord.", ctSumma, "#,##0"},
                        {"QTYDL", "Q.tà Cons.", ctSumma, "#,##0"},
                        {"TOTVL", "Ordinato", ctSumma, "#,##0.00"}}};
    // A failure box for this statistic therefore names "cStat->STAT10", where the others fall back
    // to their method text, such as "cStat->Stat9".
    purchase.place = "STAT10";
    all.push_back(purchase);
    return all;
}

} // namespace

// The vector is const and never rebuilt, so references and pointers into it, such as those from
// ByMethod, stay valid until the program ends.
const std::vector<Statistic>& All()
{
    static const std::vector<Statistic> all = Make();
    return all;
}

// The comparison is exact and case-sensitive: "Stat1" finds the first entry, while "stat1" and the
// bare "Stat" give null. Callers that dereference the result directly rely on their text being in
// the table.
const Statistic* ByMethod(const QString& method)
{
    for (const Statistic& s : All())
        if (method == QLatin1StringView(s.method))
            return &s;
    return nullptr;
}

} // namespace statdefs
