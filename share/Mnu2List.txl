<?xml version="1.0" encoding="UTF-8"?>
<LeftMenu>
  <Societa Caption="Società" AUTH="" ToolTxt="Configurazione della società e delle banche">
    <Sets AUTH="" ToolTxt="Configurazione generale del database e della società" Icon="10">Configurazione</Sets>
    <impABI AUTH="" ToolTxt="Importa l'elenco delle banche (codici ABI)" Icon="0">Importa banche</impABI>
    <impCAB AUTH="" ToolTxt="Importa l'elenco degli sportelli bancari (codici CAB)" Icon="0">Importa sportelli</impCAB>
    <exABI AUTH="" ToolTxt="Salva le banche in un file dati" Icon="0">Esporta banche</exABI>
    <exCAB AUTH="" ToolTxt="Salva gli sportelli bancari in un file dati" Icon="0">Esporta sportelli</exCAB>
  </Societa>
  <BusPartner Caption="Business Partner" AUTH="" ToolTxt="Anagrafica dei clienti, dei fornitori e degli agenti">
    <CustAdm AUTH="" ToolTxt="Elenco e anagrafica dei clienti" Icon="1">Clienti</CustAdm>
    <SuppAdm AUTH="" ToolTxt="Elenco e anagrafica dei fornitori" Icon="1">Fornitori</SuppAdm>
    <ValFor AUTH="" ToolTxt="Elenco dei fornitori rilevanti per la valutazione" Icon="1">Valutazione fornitori</ValFor>
    <AgeAdm AUTH="" ToolTxt="Elenco e anagrafica degli agenti" Icon="1">Agenti</AgeAdm>
  </BusPartner>
  <Vendite Caption="Vendite" AUTH="" ToolTxt="Documenti di vendita: ordini, offerte e ordini con produzione">
    <NOrd AUTH="TSAL1" ToolTxt="Nuovo ordine di vendita" Icon="2">Nuovo ordine di vendita</NOrd>
    <NOff AUTH="TSAL1" ToolTxt="Nuova offerta a un cliente" Icon="2">Nuova offerta</NOff>
    <NCom AUTH="TSAL1" ToolTxt="Nuovo ordine con produzione" Icon="2">Nuovo ordine con produzione</NCom>
    <NOCL AUTH="TSAL1" ToolTxt="Nuovo ordine conto lavorazione" Icon="2">Nuovo ordine conto lavorazione</NOCL>
    <NDelS AUTH="TDEL1" ToolTxt="Nuovo documento di consegna a un cliente" Icon="2">Nuovo DDT a cliente</NDelS>
    <NDelA AUTH="TDEL1" ToolTxt="Nuovo documento di consegna a un fornitore" Icon="2">Nuovo DDT a fornitore</NDelA>
    <NDclS AUTH="TDEL1" ToolTxt="Reso al cliente del materiale in conto lavorazione" Icon="2">Nuovo reso c/lavorazione</NDclS>
    <NDclA AUTH="TDEL1" ToolTxt="Invio di materiale a un terzista in conto lavorazione" Icon="2">Nuovo invio c/lavorazione</NDclA>
    <NInv AUTH="TSAL1" ToolTxt="Nuova fattura di vendita" Icon="2">Nuova fattura</NInv>
    <NDeb AUTH="TSAL1" ToolTxt="Nuova nota di debito a un cliente" Icon="2">Nuova nota di debito</NDeb>
    <NCre AUTH="TSAL1" ToolTxt="Nuova nota di credito a un cliente" Icon="2">Nuova nota di credito</NCre>
    <SDLst AUTH="TSAL2" ToolTxt="Lista dei documenti di vendita" Icon="2">Documenti di vendita</SDLst>
    <OffLst AUTH="TSAL2" ToolTxt="Lista delle offerte ai clienti" Icon="2">Offerte</OffLst>
    <SDDet AUTH="TSAL2" ToolTxt="Lista delle righe dei documenti di vendita" Icon="2">Righe documenti di vendita</SDDet>
    <DLLst AUTH="TDEL2" ToolTxt="Lista dei documenti di consegna" Icon="2">Documenti di consegna</DLLst>
    <DLDet AUTH="TDEL2" ToolTxt="Lista delle posizioni dei documenti di consegna" Icon="2">Righe documenti di consegna</DLDet>
    <InvLst AUTH="TSAL3" ToolTxt="Lista delle fatture di vendita" Icon="2">Fatture di vendita</InvLst>
    <InvDet AUTH="TSAL3" ToolTxt="Lista delle righe delle fatture di vendita" Icon="2">Righe fatture di vendita</InvDet>
    <NIGrp AUTH="TSAL1" ToolTxt="Una fattura da più consegne di un cliente" Icon="2">Fatturazione raggruppata</NIGrp>
    <NDGrp AUTH="TDEL1" ToolTxt="Un gruppo da più consegne aperte di un partner" Icon="2">Raggruppa consegne</NDGrp>
  </Vendite>
  <Acquisti Caption="Acquisti" AUTH="" ToolTxt="Documenti d'acquisto: ordini, richieste, conto lavoro, DDT in ingresso e fatture">
    <NAcq AUTH="TPUR1" ToolTxt="Nuovo ordine d'acquisto a un fornitore" Icon="2">Nuovo ordine d'acquisto</NAcq>
    <NRda AUTH="TPUR1" ToolTxt="Nuova richiesta d'acquisto" Icon="2">Nuova richiesta d'acquisto</NRda>
    <NCTer AUTH="TPUR1" ToolTxt="Nuovo documento di lavorazione presso terzi" Icon="2">Nuovo documento conto lavoro</NCTer>
    <NDdt AUTH="IMAT4" ToolTxt="Registra un documento di trasporto in ingresso" Icon="2">Nuovo DDT in ingresso</NDdt>
    <NInvA AUTH="TPUR1" ToolTxt="Registra una fattura d'acquisto" Icon="2">Nuova fattura d'acquisto</NInvA>
    <NDebA AUTH="TPUR1" ToolTxt="Registra una nota di debito d'acquisto" Icon="2">Nuova nota di debito</NDebA>
    <NCreA AUTH="TPUR1" ToolTxt="Registra una nota di credito d'acquisto" Icon="2">Nuova nota di credito</NCreA>
    <AcqLst AUTH="TPUR0" ToolTxt="Lista dei documenti d'acquisto" Icon="2">Documenti d'acquisto</AcqLst>
    <AcqDet AUTH="TPUR0" ToolTxt="Lista delle posizioni dei documenti d'acquisto" Icon="2">Posizioni d'acquisto</AcqDet>
    <AcqPl AUTH="TPUR0" ToolTxt="Lista delle richieste d'acquisto pianificate" Icon="2">Pianificazione acquisti</AcqPl>
    <DDTLst AUTH="IMAT5" ToolTxt="Lista dei documenti di trasporto in ingresso" Icon="2">DDT in ingresso</DDTLst>
    <DDTDet AUTH="IMAT5" ToolTxt="Lista delle posizioni dei documenti di trasporto in ingresso" Icon="2">Posizioni DDT in ingresso</DDTDet>
    <InvLstA AUTH="TPUR0" ToolTxt="Lista dei documenti di fatturazione d'acquisto" Icon="2">Fatture d'acquisto</InvLstA>
  </Acquisti>
  <Articoli Caption="Articoli" AUTH="" ToolTxt="Anagrafica articoli, listini, magazzino e distinte base">
    <MatNew AUTH="IMAT1" ToolTxt="Crea un nuovo articolo nell'anagrafica" Icon="1">Nuovo articolo</MatNew>
    <MatAdm AUTH="" ToolTxt="Elenco, filtri e gestione dell'anagrafica articoli" Icon="1">Elenco articoli</MatAdm>
    <PrzAcq AUTH="" ToolTxt="Prezzi dei listini d'acquisto per fornitore" Icon="1">Prezzi d'acquisto</PrzAcq>
    <PrzVnd AUTH="" ToolTxt="Prezzi dei listini di vendita" Icon="1">Prezzi di vendita</PrzVnd>
    <PrzCus AUTH="" ToolTxt="Prezzi dei listini di vendita per cliente" Icon="1">Prezzi cliente</PrzCus>
    <LsAcq AUTH="" ToolTxt="Definizione dei listini d'acquisto" Icon="1">Listini d'acquisto</LsAcq>
    <LsSD AUTH="" ToolTxt="Definizione dei listini di vendita" Icon="1">Listini di vendita</LsSD>
    <MovNew AUTH="IMAT4" ToolTxt="Nuovo movimento di magazzino" Icon="5">Nuovo movimento</MovNew>
    <TrfNew AUTH="IMAT4" ToolTxt="Nuovo trasferimento tra magazzini" Icon="5">Nuovo trasferimento</TrfNew>
    <InvNew AUTH="IMAT7" ToolTxt="Nuovo documento di inventario" Icon="5">Nuovo inventario</InvNew>
    <MovLst AUTH="IMAT3" ToolTxt="Elenco dei movimenti di magazzino per documento" Icon="5">Movimenti per documento</MovLst>
    <MovDet AUTH="IMAT3" ToolTxt="Elenco dei movimenti di magazzino per riga" Icon="5">Movimenti per riga</MovDet>
    <SrcLot AUTH="IMAT3" ToolTxt="Documenti che hanno movimentato un lotto di un articolo" Icon="5">Ricerca lotti</SrcLot>
    <SrcSN AUTH="IMAT3" ToolTxt="Documenti di consegna con un numero di serie di un articolo" Icon="5">Ricerca numeri di serie</SrcSN>
    <!-- stock snapshots -->
    <Stock AUTH="" ToolTxt="Lista delle giacenze per articolo e magazzino" Icon="5">Giacenze di magazzino</Stock>
    <StStk AUTH="" ToolTxt="Lista delle giacenze di un giorno salvato" Icon="5">Giacenze a una data salvata</StStk>
    <SaveMag AUTH="" ToolTxt="Salva le giacenze di magazzino della data corrente" Icon="5">Salva giacenze del giorno</SaveMag>
    <CalcMag AUTH="" ToolTxt="Ricalcola le giacenze di magazzino di una data passata" Icon="5">Ricalcola giacenze a una data</CalcMag>
    <!-- end of stock snapshots -->
    <DBasAdm AUTH="" ToolTxt="Gestione delle distinte base tecniche" Icon="6">Distinte base tecniche</DBasAdm>
    <DBasCL AUTH="" ToolTxt="Gestione delle distinte base esterne" Icon="6">Distinte base esterne</DBasCL>
    <exDisba AUTH="" ToolTxt="Esportazione delle distinte base tecniche" Icon="6">Esporta distinte base</exDisba>
    <CICLI AUTH="" ToolTxt="Gestione dei cicli di lavoro" Icon="6">Cicli di lavoro</CICLI>
    <Vesmaro2 AUTH="" ToolTxt="Crea in una volta molte distinte base di una posizione" Icon="6">Genera distinte</Vesmaro2>
    <Vesmaro AUTH="" ToolTxt="Genera lo script che sostituisce un articolo con un altro" Icon="1">Sostituzione articolo</Vesmaro>
  </Articoli>
  <Produzione Caption="Produzione" AUTH="" ToolTxt="Ordini di produzione e controllo del conto lavoro">
    <NOdp AUTH="TPRD3" ToolTxt="Crea un nuovo ordine di produzione" Icon="5">Nuovo ordine di produzione</NOdp>
    <OdpLst AUTH="TPRD4" ToolTxt="Elenco degli ordini di produzione per documento" Icon="5">Ordini di produzione</OdpLst>
    <OdpDet AUTH="TPRD4" ToolTxt="Elenco degli ordini di produzione per riga" Icon="5">Righe ordini di produzione</OdpDet>
    <Talmora AUTH="ADMIN1" ToolTxt="Controllo e ricalcolo del materiale in conto lavoro del cliente" Icon="5">Controllo conto lavoro</Talmora>
    <!-- planning and standard cost -->
    <MRP AUTH="TPRD1" ToolTxt="Pianificazione dei fabbisogni: risultati ed esecuzione MRP" Icon="5">Risultati MRP</MRP>
    <CCST AUTH="ICST0" ToolTxt="Calcolo del costo standard dei materiali da distinta base e ciclo" Icon="5">Calcolo costi standard</CCST>
    <!-- end of planning and standard cost -->
    <!-- production orders with phases, execution -->
    <ConvOdp AUTH="TPRD3" ToolTxt="Converte le posizioni aperte degli ordini di produzione in ordini con fasi" Icon="5">Conversione ordini di produzione</ConvOdp>
    <ErrOdp AUTH="TPRD3" ToolTxt="Ricrea i movimenti di produzione degli ordini con fasi dalle loro conferme" Icon="5">Correzione movimenti di produzione</ErrOdp>
    <!-- end of production orders with phases, execution -->
    <!-- bill data files and production simulation -->
    <impDisba AUTH="TPRD1" ToolTxt="Importazione delle distinte base da un file dati" Icon="6">Importa distinte base</impDisba>
    <PSimu AUTH="TPRD1" ToolTxt="Simula il fabbisogno di componenti per produrre un articolo" Icon="5">Simulazione di produzione</PSimu>
    <!-- end of bill data files and production simulation -->
  </Produzione>
  <Contabilita Caption="Contabilità" AUTH="" ToolTxt="Documenti contabili, scadenze e pagamenti">
    <FICLst AUTH="" ToolTxt="Documenti contabili dei clienti" Icon="5">Partite clienti</FICLst>
    <FIVLst AUTH="" ToolTxt="Documenti contabili dei fornitori" Icon="5">Partite fornitori</FIVLst>
    <FIGLst AUTH="" ToolTxt="Documenti di contabilità generale" Icon="5">Contabilità generale</FIGLst>
    <FINewD AUTH="" ToolTxt="Nuovo documento di contabilità generale" Icon="5">Nuovo documento contabile</FINewD>
    <dfFITyp AUTH="" ToolTxt="Definizione delle causali dei documenti contabili" Icon="10">Causali contabili</dfFITyp>
    <dfCoGe AUTH="" ToolTxt="Definizione dei conti di gestione" Icon="10">Conti di gestione</dfCoGe>
    <dfSca AUTH="" ToolTxt="Rate e scadenze delle condizioni di pagamento" Icon="10">Rate delle condizioni di pagamento</dfSca>
    <dfMPag AUTH="" ToolTxt="Definizione delle modalità di pagamento e incasso" Icon="10">Modalità di pagamento</dfMPag>
    <!-- schedule, payments and logistic portfolio -->
    <Scad AUTH="" ToolTxt="Scadenze dei documenti contabili" Icon="5">Scadenziario partite</Scad>
    <Paym AUTH="" ToolTxt="Pagamenti e incassi registrati" Icon="5">Pagamenti e incassi</Paym>
    <PorLog AUTH="" ToolTxt="Righe aperte degli ordini di vendita e d'acquisto" Icon="5">Portafoglio logistico</PorLog>
    <!-- end of schedule, payments and logistic portfolio -->
    <!-- purchase-invoice import from the accounting office's workbooks -->
    <impFI AUTH="" ToolTxt="Importazione delle fatture di acquisto dai file dello studio" Icon="5">Importazione fatture di acquisto</impFI>
    <impBdg AUTH="" ToolTxt="Importazione delle fatture di acquisto dal solo mastrino" Icon="5">Importazione mastrino</impBdg>
    <!-- end of purchase-invoice import -->
  </Contabilita>
  <Tabelle Caption="Tabelle" AUTH="" ToolTxt="Tabelle dei codici di base">
    <dfUDM1 AUTH="" ToolTxt="Definizione delle unità di misura" Icon="10">Unità di misura</dfUDM1>
    <dfCIVA AUTH="" ToolTxt="Definizione dei codici IVA" Icon="10">Codici IVA</dfCIVA>
    <dfTPAY AUTH="" ToolTxt="Definizione delle condizioni di pagamento" Icon="10">Condizioni di pagamento</dfTPAY>
    <dfCATG AUTH="" ToolTxt="Definizione delle categorie degli articoli" Icon="10">Categorie articoli</dfCATG>
    <dfMOPR AUTH="" ToolTxt="Definizione delle lavorazioni degli articoli" Icon="10">Lavorazioni articoli</dfMOPR>
    <dfMPRP AUTH="" ToolTxt="Definizione delle proprietà degli articoli" Icon="10">Proprietà articoli</dfMPRP>
    <dfSTOR AUTH="" ToolTxt="Definizione dei magazzini" Icon="10">Magazzini</dfSTOR>
    <dfTMOV AUTH="" ToolTxt="Definizione delle causali dei movimenti di magazzino" Icon="10">Causali di magazzino</dfTMOV>
    <dfTRSN AUTH="" ToolTxt="Definizione delle causali di consegna" Icon="10">Causali di trasporto</dfTRSN>
    <dfTRTP AUTH="" ToolTxt="Definizione dei mezzi di trasporto" Icon="10">Mezzi di trasporto</dfTRTP>
    <dfPACK AUTH="" ToolTxt="Definizione dell'aspetto delle merci" Icon="10">Aspetto dei beni</dfPACK>
    <customizing AUTH="" ToolTxt="Definizione delle impostazioni di base dell'installazione" Icon="10">Impostazioni di base</customizing>
  </Tabelle>
  <Utenti Caption="Utenti" AUTH="" ToolTxt="Utenti del database e password">
    <ChgPwd AUTH="" ToolTxt="Cambia la propria password" Icon="15">Cambia password</ChgPwd>
    <UsrAdm AUTH="" ToolTxt="Utenti del database e loro autorizzazioni" Icon="11">Gestione utenti</UsrAdm>
    <RstUsr AUTH="" ToolTxt="Ripristina gli accessi degli utenti senza password" Icon="10">Ripristina utenti</RstUsr>
  </Utenti>
  <Messaggi Caption="Messaggi" AUTH="" ToolTxt="Messaggi interni tra gli utenti">
    <MsgMng AUTH="" ToolTxt="Cartelle dei messaggi ricevuti e spediti" Icon="7">Messaggi</MsgMng>
  </Messaggi>
  <Statistiche Caption="Statistiche" AUTH="" ToolTxt="Analisi statistiche">
    <Stat1 AUTH="" ToolTxt="Fatturato per cliente, articolo e mese" Icon="9">Statistiche Fatturato</Stat1>
    <Stat2 AUTH="" ToolTxt="Ordini e offerte di vendita" Icon="9">Statistiche di vendita</Stat2>
    <Stat10 AUTH="" ToolTxt="Ordini di acquisto" Icon="9">Statistiche di acquisto</Stat10>
    <Stat4 AUTH="" ToolTxt="Righe dei documenti di trasporto" Icon="9">Statistiche consegne</Stat4>
    <Stat5 AUTH="" ToolTxt="Righe dei DDT dei fornitori" Icon="9">Statistiche DDT in ingresso</Stat5>
    <Stat6 AUTH="" ToolTxt="Movimenti di magazzino" Icon="9">Statistiche Movimenti Magazzino</Stat6>
    <Stat7 AUTH="" ToolTxt="Righe dei documenti contabili" Icon="9">Statistiche Contabilità</Stat7>
    <Stat9 AUTH="" ToolTxt="Valutazioni delle consegne dei fornitori" Icon="9">Statistiche Valutazione Fornitori</Stat9>
    <Stat8 AUTH="" ToolTxt="Consuntivo e ordini aperti, mese per mese" Icon="9">Statistiche Previsione di bilancio</Stat8>
    <Stat3 AUTH="" ToolTxt="Ordini di produzione" Icon="9">Statistiche produzione</Stat3>
    <Stat AUTH="" ToolTxt="Statistica vuota: carica un cubo o una mappa salvati" Icon="9">Cubo statistico</Stat>
  </Statistiche>
  <Info Caption="Informazioni" AUTH="" ToolTxt="Informazioni sul programma">
    <ChgLog AUTH="" ToolTxt="Novità della versione" Icon="12">Novità</ChgLog>
    <License AUTH="" ToolTxt="Licenza d'uso" Icon="12">Licenza</License>
    <About AUTH="" ToolTxt="Informazioni su Torvik" Icon="12">Informazioni</About>
  </Info>
</LeftMenu>
