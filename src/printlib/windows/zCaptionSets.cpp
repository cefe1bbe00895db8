/*
 * Holds the caption texts of the print windows in twelve languages, as one constant table that is
 * built on first use and handed out by reference. The sets run from 1000 to 3200 in steps of 200,
 * and each has 23 texts in the same order. A text is therefore known by its position alone, and
 * frmPrint::SetCaptions relies on the same numbering when it adds 8 to 22 to a language offset.
 */
#include "windows/zCaptionSets.h"

namespace zCaptionSets {

// The table is built by the first call, and C++ guarantees that this happens once even if several
// threads arrive together. Later calls cost no more than returning the reference.
const std::vector<Set>& All()
{
    // Counting from 0, position 16 of the 1200 set is "End:", which agrees with text(16) going to
    // lblEnd in frmPrint. Adding, removing or swapping a text in one language would shift its
    // later captions onto the wrong controls, so a change of order has to be made in all the sets
    // and in the code that asks for the numbers. Positions 8 to 22 serve the print dialog. An
    // ampersand marks the next character as the shortcut key. The Hebrew texts are stored with the
    // colon in front, so edit them by stored order and not by how an editor displays right-to-left
    // text.
    static const std::vector<Set> sets = {
        {1000, 0, {"Afdrukvoorbeeld", "&Afsluiten", "Af&drukken...", "&Ga", "Pagina", "Kijk:", "Hele pagina",
                   "Volle breedte", "Afdrukken", "So&rteren", "&Annuleren", "&Eigenschappen", "&Ok", "Exemplaren",
                   "Afdrukbereik", "Printer", "Eind:", "Naam:", "Begin:", "Pagina:", "&Huidige pagina", "&Alles",
                   "&Pagina's:"}},
        {1200, 0, {"Print Preview", "&Close", "&Print...", "&Go", "Page:", "View:", "Full Page", "Full Width",
                   "Print", "Colla&te", "&Cancel", "&Properties", "&Ok", "Copies", "Page Range", "Printer", "End:",
                   "Name:", "Begin:", "Page:", "Curr&ent Page", "&All", "Pa&ges:"}},
        {1400, 0, {"Presentación preliminar", "&Cerrar", "&Imprimir...", "&Ir a", "Página:", "Ver:",
                   "Página completa", "Ancho de pantalla", "Imprimir", "Colla&te", "&Cancelar", "&Propiedades", "&Ok",
                   "Copias", "Rango de páginas:", "Impresora", "Final:", "Nombre:", "Comienzo:", "Página:",
                   "Página act&ual", "Todas las páginas:", "Páginas:"}},
        {1600, 0, {"Aperçu avant Impression", "&Fermer", "&Imprimer...", "&Aller", "Page:", "Zoom:", "Pleine Page",
                   "Largeur Page", "Imprimer", "Assembler", "Annuler", "Propriétés", "Ok", "Copies",
                   "Sélection Page", "Imprimante", "Fin:", "Nom:", "Début:", "Page:", "Page Courante", "Tout",
                   "Pages:"}},
        {1800, 177, {"הצג לפני הדפסה", "סגור&", "...הדפסה&", "Go", ":דף", ":תצוגה", "עמוד שלם", "רוחב עמוד ",
                     "הדפס", "אסו&ף", "בטל&", "מאפיינים&", "אי&שור", "העתקים", "טווח עמודים", "מדפסת", ":סוף",
                     ":שם", ":התחלה", ":עמוד", "עמוד נוכחי", "ה&כל", "עמו&דים"}},
        {2000, 0, {"Anteprima di Stampa", "Chiudi", "Stampa", "Vai", "Pagina:", "Formato:", "Pagina intera",
                   "Tutto schermo", "Stampa", "Raccogli", "Annulla", "Proprietà", "Ok", "Copie", "Intervallo pagine",
                   "Stampante", "Fine:", "None:", "Inizio:", "pagina:", "Pagina corrente", "Tutte", "Pagina:"}},
        {2200, 0, {"Print Preview", "Fechar", "Imprime...", "Ir", "Página:", "Vizualizar:", "Página Completa",
                   "Largura Completa", "Imprimir", "Colar", "Cancelar", "Propriedades", "Ok", "Cópias",
                   "Alcance de Página", "Impressora", "Fim:", "Nome:", "Início:", "Página:", "Página Actual",
                   "Todas", "Páginas:"}},
        {2400, 238, {"Podgląd wydruku", "&Zakończ", "&Drukuj...", "Po&każ", "Strona:", "Powiększenie:",
                     "Cała strona", "Szerokość strony", "Drukuj", "&Sortuj", "&Anuluj", "&Właściwości", "&Ok",
                     "Kopie", "Zakres stron", "Drukarka", "Koniec:", "Nazwa:", "Początek:", "Strona:",
                     "&Bieżąca strona", "W&szystkie", "St&rony:"}},
        {2600, 0, {"Seitenansicht", "Schließen", "Drucken ...", "Los", "Seite:", "Ansicht:", "Ganze Seite:",
                   "Fensterbreite", "Drucken", "Sortieren", "Abbrechen", "Eigenschaften", "OK", "Kopien",
                   "Seitenbereich", "Drucker", "Ende:", "Name:", "Anfang:", "Seite:", "Aktuelle Seite", "Alles",
                   "Seiten:"}},
        {2800, 238, {"Ukázka tisku", "&Storno", "&Tisk", "&Prejít", "Strana:", "Zobrazení:", "Celá strana",
                     "Na šírku", "Tisk", "Skládat", "&Storno", "&Vlastnosti", "Ok", "Kopie", "Rozsah stran",
                     "Tiskárna", "Konec:", "Jméno:", "Zacátek:", "Strana", "Aktuální strana", "Vše", "Strany:"}},
        {3000, 0, {"Vis udskrift", "&Luk", "&Udskriv...", "&Udfør", "Side:", "Vis:", "Hele siden", "Sidebredde",
                   "Udskriv", "Sætvis", "&Annuller", "&Egenskaber", "&Ok", "Kopier", "Udvalgte sider", "Printer",
                   "Slut:", "Navn:", "Start:", "Side:", "A&ktuelle side", "&Alle", "S&ider:"}},
        {3200, 0, {"Aurre Bista", "I&txi", "&Imprimatu...", "&Joan", "Orria:", "Ikusmena", "Orrialde Osoa",
                   "Orrialde zabalera", "Imprimatu", "Tartekatu", "Ut&zi", "&Propietateak", "Ados", "Kopiak",
                   "Orrialde-bitartea", "Imprimagailua", "Zein orrialdera:", "Izena", "Zein orrialdetik:",
                   "Orrialde:", "&Uneko orrialdea", "&Denak", "&Orrialdeak:"}},
    };
    // The reference stays valid until the program's static objects are destroyed, so callers may
    // keep it or pointers into the table without copying.
    return sets;
}

} // namespace zCaptionSets
