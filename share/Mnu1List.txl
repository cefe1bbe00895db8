<?xml version="1.0" encoding="UTF-8"?>
<TopMenu>
  <Societa Caption="Società" AUTH="" ToolTxt="Configurazione della società e delle banche">
    <Sets Caption="Configurazione" AUTH="" ToolTxt="Configurazione generale del database e della società" Icon="66"/>
    <Banche Caption="Banche" AUTH="" ToolTxt="Elenchi delle banche e degli sportelli (ABI e CAB)" Icon="13">
      <impABI Caption="Importa banche" AUTH="" ToolTxt="Importa l'elenco delle banche (codici ABI)" Icon="27"/>
      <impCAB Caption="Importa sportelli" AUTH="" ToolTxt="Importa l'elenco degli sportelli bancari (codici CAB)" Icon="27"/>
      <exABI Caption="Esporta banche" AUTH="" ToolTxt="Salva le banche in un file dati" Icon="25"/>
      <exCAB Caption="Esporta sportelli" AUTH="" ToolTxt="Salva gli sportelli bancari in un file dati" Icon="25"/>
    </Banche>
  </Societa>
  <BusPartner Caption="Business Partner" AUTH="" ToolTxt="Anagrafica dei clienti, dei fornitori e degli agenti">
    <CustAdm Caption="Clienti" AUTH="" ToolTxt="Elenco e anagrafica dei clienti" Icon="61"/>
    <SuppAdm Caption="Fornitori" AUTH="" ToolTxt="Elenco e anagrafica dei fornitori" Icon="61"/>
    <ValFor Caption="Valutazione fornitori" AUTH="" ToolTxt="Elenco dei fornitori rilevanti per la valutazione" Icon="61"/>
    <AgeAdm Caption="Agenti" AUTH="" ToolTxt="Elenco e anagrafica degli agenti" Icon="61"/>
  </BusPartner>
  <Vendite Caption="Vendite" AUTH="" ToolTxt="Documenti di vendita: ordini, offerte e ordini con produzione">
    <NOrd Caption="Nuovo ordine di vendita" AUTH="TSAL1" ToolTxt="Nuovo ordine di vendita" Icon="61"/>
    <NOff Caption="Nuova offerta" AUTH="TSAL1" ToolTxt="Nuova offerta a un cliente" Icon="61"/>
    <NCom Caption="Nuovo ordine con produzione" AUTH="TSAL1" ToolTxt="Nuovo ordine con produzione" Icon="61"/>
    <NOCL Caption="Nuovo ordine conto lavorazione" AUTH="TSAL1" ToolTxt="Nuovo ordine conto lavorazione" Icon="61"/>
    <NDelS Caption="Nuovo DDT a cliente" AUTH="TDEL1" ToolTxt="Nuovo documento di consegna a un cliente" Icon="61"/>
    <NDelA Caption="Nuovo DDT a fornitore" AUTH="TDEL1" ToolTxt="Nuovo documento di consegna a un fornitore" Icon="61"/>
    <NDclS Caption="Nuovo reso c/lavorazione" AUTH="TDEL1" ToolTxt="Reso al cliente del materiale in conto lavorazione" Icon="61"/>
    <NDclA Caption="Nuovo invio c/lavorazione" AUTH="TDEL1" ToolTxt="Invio di materiale a un terzista in conto lavorazione" Icon="61"/>
    <NInv Caption="Nuova fattura di vendita" AUTH="TSAL1" ToolTxt="Nuova fattura di vendita" Icon="61"/>
    <NDeb Caption="Nuova nota di debito" AUTH="TSAL1" ToolTxt="Nuova nota di debito a un cliente" Icon="61"/>
    <NCre Caption="Nuova nota di credito" AUTH="TSAL1" ToolTxt="Nuova nota di credito a un cliente" Icon="61"/>
    <SDLst Caption="Documenti di vendita" AUTH="TSAL2" ToolTxt="Lista dei documenti di vendita" Icon="61"/>
    <OffLst Caption="Offerte" AUTH="TSAL2" ToolTxt="Lista delle offerte ai clienti" Icon="61"/>
    <SDDet Caption="Righe documenti di vendita" AUTH="TSAL2" ToolTxt="Lista delle righe dei documenti di vendita" Icon="61"/>
    <DLLst Caption="Documenti di consegna" AUTH="TDEL2" ToolTxt="Lista dei documenti di consegna" Icon="61"/>
    <DLDet Caption="Righe documenti di consegna" AUTH="TDEL2" ToolTxt="Lista delle posizioni dei documenti di consegna" Icon="61"/>
    <InvLst Caption="Fatture di vendita" AUTH="TSAL3" ToolTxt="Lista delle fatture di vendita" Icon="61"/>
    <InvDet Caption="Righe fatture di vendita" AUTH="TSAL3" ToolTxt="Lista delle righe delle fatture di vendita" Icon="61"/>
    <NIGrp Caption="Fatturazione raggruppata" AUTH="TSAL1" ToolTxt="Una fattura da più consegne di un cliente" Icon="61"/>
    <NDGrp Caption="Raggruppa consegne" AUTH="TDEL1" ToolTxt="Un gruppo da più consegne aperte di un partner" Icon="61"/>
  </Vendite>
  <Acquisti Caption="Acquisti" AUTH="" ToolTxt="Documenti d'acquisto: ordini, richieste, conto lavoro, DDT in ingresso e fatture">
    <NAcq Caption="Nuovo ordine d'acquisto" AUTH="TPUR1" ToolTxt="Nuovo ordine d'acquisto a un fornitore" Icon="61"/>
    <NRda Caption="Nuova richiesta d'acquisto" AUTH="TPUR1" ToolTxt="Nuova richiesta d'acquisto" Icon="61"/>
    <NCTer Caption="Nuovo documento conto lavoro" AUTH="TPUR1" ToolTxt="Nuovo documento di lavorazione presso terzi" Icon="61"/>
    <NDdt Caption="Nuovo DDT in ingresso" AUTH="IMAT4" ToolTxt="Registra un documento di trasporto in ingresso" Icon="61"/>
    <NInvA Caption="Nuova fattura d'acquisto" AUTH="TPUR1" ToolTxt="Registra una fattura d'acquisto" Icon="61"/>
    <NDebA Caption="Nuova nota di debito" AUTH="TPUR1" ToolTxt="Registra una nota di debito d'acquisto" Icon="61"/>
    <NCreA Caption="Nuova nota di credito" AUTH="TPUR1" ToolTxt="Registra una nota di credito d'acquisto" Icon="61"/>
    <AcqLst Caption="Documenti d'acquisto" AUTH="TPUR0" ToolTxt="Lista dei documenti d'acquisto" Icon="61"/>
    <AcqDet Caption="Posizioni d'acquisto" AUTH="TPUR0" ToolTxt="Lista delle posizioni dei documenti d'acquisto" Icon="61"/>
    <AcqPl Caption="Pianificazione acquisti" AUTH="TPUR0" ToolTxt="Lista delle richieste d'acquisto pianificate" Icon="61"/>
    <DDTLst Caption="DDT in ingresso" AUTH="IMAT5" ToolTxt="Lista dei documenti di trasporto in ingresso" Icon="61"/>
    <DDTDet Caption="Posizioni DDT in ingresso" AUTH="IMAT5" ToolTxt="Lista delle posizioni dei documenti di trasporto in ingresso" Icon="61"/>
    <InvLstA Caption="Fatture d'acquisto" AUTH="TPUR0" ToolTxt="Lista dei documenti di fatturazione d'acquisto" Icon="61"/>
  </Acquisti>
  <Articoli Caption="Articoli" AUTH="" ToolTxt="Anagrafica articoli, listini, magazzino e distinte base">
    <MatNew Caption="Nuovo articolo" AUTH="IMAT1" ToolTxt="Crea un nuovo articolo nell'anagrafica" Icon="61"/>
    <MatAdm Caption="Elenco articoli" AUTH="" ToolTxt="Elenco, filtri e gestione dell'anagrafica articoli" Icon="61"/>
    <PrzAcq Caption="Prezzi d'acquisto" AUTH="" ToolTxt="Prezzi dei listini d'acquisto per fornitore" Icon="61"/>
    <PrzVnd Caption="Prezzi di vendita" AUTH="" ToolTxt="Prezzi dei listini di vendita" Icon="61"/>
    <PrzCus Caption="Prezzi cliente" AUTH="" ToolTxt="Prezzi dei listini di vendita per cliente" Icon="61"/>
    <LsAcq Caption="Listini d'acquisto" AUTH="" ToolTxt="Definizione dei listini d'acquisto" Icon="61"/>
    <LsSD Caption="Listini di vendita" AUTH="" ToolTxt="Definizione dei listini di vendita" Icon="61"/>
    <Magazzino Caption="Magazzino" AUTH="" ToolTxt="Documenti e movimenti di magazzino" Icon="60">
      <MovNew Caption="Nuovo movimento" AUTH="IMAT4" ToolTxt="Nuovo movimento di magazzino" Icon="12"/>
      <TrfNew Caption="Nuovo trasferimento" AUTH="IMAT4" ToolTxt="Nuovo trasferimento tra magazzini" Icon="12"/>
      <InvNew Caption="Nuovo inventario" AUTH="IMAT7" ToolTxt="Nuovo documento di inventario" Icon="12"/>
      <MovLst Caption="Movimenti per documento" AUTH="IMAT3" ToolTxt="Elenco dei movimenti di magazzino per documento" Icon="17"/>
      <MovDet Caption="Movimenti per riga" AUTH="IMAT3" ToolTxt="Elenco dei movimenti di magazzino per riga" Icon="18"/>
      <SrcLot Caption="Ricerca lotti" AUTH="IMAT3" ToolTxt="Documenti che hanno movimentato un lotto di un articolo" Icon="17"/>
      <SrcSN Caption="Ricerca numeri di serie" AUTH="IMAT3" ToolTxt="Documenti di consegna con un numero di serie di un articolo" Icon="17"/>
      <!-- stock snapshots -->
      <Stock Caption="Giacenze di magazzino" AUTH="" ToolTxt="Lista delle giacenze per articolo e magazzino" Icon="17"/>
      <StStk Caption="Giacenze a una data salvata" AUTH="" ToolTxt="Lista delle giacenze di un giorno salvato" Icon="17"/>
      <SaveMag Caption="Salva giacenze del giorno" AUTH="" ToolTxt="Salva le giacenze di magazzino della data corrente" Icon="25"/>
      <CalcMag Caption="Ricalcola giacenze a una data" AUTH="" ToolTxt="Ricalcola le giacenze di magazzino di una data passata" Icon="18"/>
      <!-- end of stock snapshots -->
    </Magazzino>
    <Distinte Caption="Distinte base e cicli" AUTH="" ToolTxt="Distinte base e cicli di lavoro" Icon="19">
      <DBasAdm Caption="Distinte base tecniche" AUTH="" ToolTxt="Gestione delle distinte base tecniche" Icon="19"/>
      <DBasCL Caption="Distinte base esterne" AUTH="" ToolTxt="Gestione delle distinte base esterne" Icon="19"/>
      <exDisba Caption="Esporta distinte base" AUTH="" ToolTxt="Esportazione delle distinte base tecniche" Icon="9"/>
      <CICLI Caption="Cicli di lavoro" AUTH="" ToolTxt="Gestione dei cicli di lavoro" Icon="47"/>
      <Vesmaro2 Caption="Genera distinte" AUTH="" ToolTxt="Crea in una volta molte distinte base di una posizione" Icon="19"/>
    </Distinte>
    <Vesmaro Caption="Sostituzione articolo" AUTH="" ToolTxt="Genera lo script che sostituisce un articolo con un altro" Icon="61"/>
  </Articoli>
  <Produzione Caption="Produzione" AUTH="" ToolTxt="Ordini di produzione e controllo del conto lavoro">
    <NOdp Caption="Nuovo ordine di produzione" AUTH="TPRD3" ToolTxt="Crea un nuovo ordine di produzione" Icon="12"/>
    <OdpLst Caption="Ordini di produzione" AUTH="TPRD4" ToolTxt="Elenco degli ordini di produzione per documento" Icon="17"/>
    <OdpDet Caption="Righe ordini di produzione" AUTH="TPRD4" ToolTxt="Elenco degli ordini di produzione per riga" Icon="18"/>
    <Talmora Caption="Controllo conto lavoro" AUTH="ADMIN1" ToolTxt="Controllo e ricalcolo del materiale in conto lavoro del cliente" Icon="17"/>
    <!-- planning and standard cost -->
    <MRP Caption="Risultati MRP" AUTH="TPRD1" ToolTxt="Pianificazione dei fabbisogni: risultati ed esecuzione MRP" Icon="18"/>
    <CCST Caption="Calcolo costi standard" AUTH="ICST0" ToolTxt="Calcolo del costo standard dei materiali da distinta base e ciclo" Icon="47"/>
    <!-- end of planning and standard cost -->
    <!-- production orders with phases, execution -->
    <ConvOdp Caption="Conversione ordini di produzione" AUTH="TPRD3" ToolTxt="Converte le posizioni aperte degli ordini di produzione in ordini con fasi" Icon="12"/>
    <ErrOdp Caption="Correzione movimenti di produzione" AUTH="TPRD3" ToolTxt="Ricrea i movimenti di produzione degli ordini con fasi dalle loro conferme" Icon="17"/>
    <!-- end of production orders with phases, execution -->
    <!-- bill data files and production simulation -->
    <impDisba Caption="Importa distinte base" AUTH="TPRD1" ToolTxt="Importazione delle distinte base da un file dati" Icon="9"/>
    <PSimu Caption="Simulazione di produzione" AUTH="TPRD1" ToolTxt="Simula il fabbisogno di componenti per produrre un articolo" Icon="18"/>
    <!-- end of bill data files and production simulation -->
  </Produzione>
  <Contabilita Caption="Contabilità" AUTH="" ToolTxt="Documenti contabili, scadenze e pagamenti">
    <FICLst Caption="Partite clienti" AUTH="" ToolTxt="Documenti contabili dei clienti" Icon="18"/>
    <FIVLst Caption="Partite fornitori" AUTH="" ToolTxt="Documenti contabili dei fornitori" Icon="18"/>
    <FIGLst Caption="Contabilità generale" AUTH="" ToolTxt="Documenti di contabilità generale" Icon="18"/>
    <FINewD Caption="Nuovo documento contabile" AUTH="" ToolTxt="Nuovo documento di contabilità generale" Icon="18"/>
    <dfFITyp Caption="Causali contabili" AUTH="" ToolTxt="Definizione delle causali dei documenti contabili" Icon="22"/>
    <dfCoGe Caption="Conti di gestione" AUTH="" ToolTxt="Definizione dei conti di gestione" Icon="22"/>
    <dfSca Caption="Rate delle condizioni di pagamento" AUTH="" ToolTxt="Rate e scadenze delle condizioni di pagamento" Icon="22"/>
    <dfMPag Caption="Modalità di pagamento" AUTH="" ToolTxt="Definizione delle modalità di pagamento e incasso" Icon="22"/>
    <!-- schedule, payments and logistic portfolio -->
    <Scad Caption="Scadenziario partite" AUTH="" ToolTxt="Scadenze dei documenti contabili" Icon="18"/>
    <Paym Caption="Pagamenti e incassi" AUTH="" ToolTxt="Pagamenti e incassi registrati" Icon="18"/>
    <PorLog Caption="Portafoglio logistico" AUTH="" ToolTxt="Righe aperte degli ordini di vendita e d'acquisto" Icon="18"/>
    <!-- end of schedule, payments and logistic portfolio -->
    <!-- purchase-invoice import from the accounting office's workbooks -->
    <impFI Caption="Importazione fatture di acquisto" AUTH="" ToolTxt="Importazione delle fatture di acquisto dai file dello studio" Icon="18"/>
    <impBdg Caption="Importazione mastrino" AUTH="" ToolTxt="Importazione delle fatture di acquisto dal solo mastrino" Icon="18"/>
    <!-- end of purchase-invoice import -->
  </Contabilita>
  <Tabelle Caption="Tabelle" AUTH="" ToolTxt="Tabelle dei codici di base">
    <dfUDM1 Caption="Unità di misura" AUTH="" ToolTxt="Definizione delle unità di misura" Icon="22"/>
    <dfCIVA Caption="Codici IVA" AUTH="" ToolTxt="Definizione dei codici IVA" Icon="22"/>
    <dfTPAY Caption="Condizioni di pagamento" AUTH="" ToolTxt="Definizione delle condizioni di pagamento" Icon="22"/>
    <dfCATG Caption="Categorie articoli" AUTH="" ToolTxt="Definizione delle categorie degli articoli" Icon="22"/>
    <dfMOPR Caption="Lavorazioni articoli" AUTH="" ToolTxt="Definizione delle lavorazioni degli articoli" Icon="22"/>
    <dfMPRP Caption="Proprietà articoli" AUTH="" ToolTxt="Definizione delle proprietà degli articoli" Icon="22"/>
    <dfSTOR Caption="Magazzini" AUTH="" ToolTxt="Definizione dei magazzini" Icon="22"/>
    <dfTMOV Caption="Causali di magazzino" AUTH="" ToolTxt="Definizione delle causali dei movimenti di magazzino" Icon="22"/>
    <dfTRSN Caption="Causali di trasporto" AUTH="" ToolTxt="Definizione delle causali di consegna" Icon="22"/>
    <dfTRTP Caption="Mezzi di trasporto" AUTH="" ToolTxt="Definizione dei mezzi di trasporto" Icon="22"/>
    <dfPACK Caption="Aspetto dei beni" AUTH="" ToolTxt="Definizione dell'aspetto delle merci" Icon="22"/>
    <customizing Caption="Impostazioni di base" AUTH="" ToolTxt="Definizione delle impostazioni di base dell'installazione" Icon="22"/>
  </Tabelle>
  <Strumenti Caption="Strumenti" AUTH="" ToolTxt="Strumenti del programma">
    <Options Caption="Opzioni" AUTH="" ToolTxt="Opzioni dell'utente" Icon="66"/>
    <Utenti Caption="Utenti" AUTH="" ToolTxt="Utenti del database e password" Icon="58">
      <UsrAdm Caption="Gestione utenti" AUTH="" ToolTxt="Utenti del database e loro autorizzazioni" Icon="58"/>
      <ChgPwd Caption="Cambia password" AUTH="" ToolTxt="Cambia la propria password" Icon="67"/>
      <RstUsr Caption="Ripristina utenti" AUTH="" ToolTxt="Ripristina gli accessi degli utenti senza password" Icon="26"/>
    </Utenti>
    <LOCKS Caption="Gestione blocchi documenti" AUTH="" ToolTxt="Elenco dei documenti bloccati, con l'eliminazione dei blocchi rimasti" Icon="50"/>
    <impScp Caption="Importa dati da file script" AUTH="" ToolTxt="Esegue le istruzioni SQL di un file script sul database (solo amministratore)" Icon="32"/>
    <MsgMng Caption="Messaggi" AUTH="" ToolTxt="Messaggi interni tra gli utenti" Icon="53"/>
    <dbAdmin Caption="Amministrazione database" AUTH="ADMIN1" ToolTxt="Tabelle e viste del database: contenuto, descrizioni, script e ripristino" Icon="26"/>
    <xml Caption="Editor file XML" AUTH="ADMIN1" ToolTxt="Modifica dei file dei menù e degli script del database (dbschema.xml)" Icon="26"/>
    <Update Caption="Aggiornamenti" AUTH="" ToolTxt="Controlla e installa gli aggiornamenti del programma" Icon="40"/>
  </Strumenti>
</TopMenu>
