<?xml version="1.0" encoding="UTF-8"?>
<TopMenu>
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
  </Strumenti>
</TopMenu>
