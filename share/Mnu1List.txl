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
  <Articoli Caption="Articoli" AUTH="" ToolTxt="Anagrafica articoli, listini, magazzino e distinte base">
    <LsAcq Caption="Listini d'acquisto" AUTH="" ToolTxt="Definizione dei listini d'acquisto" Icon="61"/>
    <LsSD Caption="Listini di vendita" AUTH="" ToolTxt="Definizione dei listini di vendita" Icon="61"/>
    <Magazzino Caption="Magazzino" AUTH="" ToolTxt="Documenti e movimenti di magazzino" Icon="60">
      <MovNew Caption="Nuovo movimento" AUTH="IMAT4" ToolTxt="Nuovo movimento di magazzino" Icon="12"/>
      <TrfNew Caption="Nuovo trasferimento" AUTH="IMAT4" ToolTxt="Nuovo trasferimento tra magazzini" Icon="12"/>
      <InvNew Caption="Nuovo inventario" AUTH="IMAT7" ToolTxt="Nuovo documento di inventario" Icon="12"/>
      <MovLst Caption="Movimenti per documento" AUTH="IMAT3" ToolTxt="Elenco dei movimenti di magazzino per documento" Icon="17"/>
      <MovDet Caption="Movimenti per riga" AUTH="IMAT3" ToolTxt="Elenco dei movimenti di magazzino per riga" Icon="18"/>
    </Magazzino>
    <Distinte Caption="Distinte base e cicli" AUTH="" ToolTxt="Distinte base e cicli di lavoro" Icon="19">
      <DBasAdm Caption="Distinte base tecniche" AUTH="" ToolTxt="Gestione delle distinte base tecniche" Icon="19"/>
      <DBasCL Caption="Distinte base esterne" AUTH="" ToolTxt="Gestione delle distinte base esterne" Icon="19"/>
      <exDisba Caption="Esporta distinte base" AUTH="" ToolTxt="Esportazione delle distinte base tecniche" Icon="9"/>
      <CICLI Caption="Cicli di lavoro" AUTH="" ToolTxt="Gestione dei cicli di lavoro" Icon="47"/>
    </Distinte>
  </Articoli>
  <Strumenti Caption="Strumenti" AUTH="" ToolTxt="Strumenti del programma">
    <Options Caption="Opzioni" AUTH="" ToolTxt="Opzioni dell'utente" Icon="66"/>
    <Utenti Caption="Utenti" AUTH="" ToolTxt="Utenti del database e password" Icon="58">
      <UsrAdm Caption="Gestione utenti" AUTH="" ToolTxt="Utenti del database e loro autorizzazioni" Icon="58"/>
      <ChgPwd Caption="Cambia password" AUTH="" ToolTxt="Cambia la propria password" Icon="67"/>
      <RstUsr Caption="Ripristina utenti" AUTH="" ToolTxt="Ripristina gli accessi degli utenti senza password" Icon="26"/>
    </Utenti>
    <LOCKS Caption="Gestione blocchi documenti" AUTH="" ToolTxt="Elenco dei documenti bloccati, con l'eliminazione dei blocchi rimasti" Icon="50"/>
    <impScp Caption="Importa dati da file script" AUTH="" ToolTxt="Esegue le istruzioni SQL di un file script sul database (solo amministratore)" Icon="32"/>
  </Strumenti>
</TopMenu>
