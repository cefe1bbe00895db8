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
  <Strumenti Caption="Strumenti" AUTH="" ToolTxt="Strumenti del programma">
    <Options Caption="Opzioni" AUTH="" ToolTxt="Opzioni dell'utente" Icon="66"/>
    <Utenti Caption="Utenti" AUTH="" ToolTxt="Utenti del database e password" Icon="58">
      <UsrAdm Caption="Gestione utenti" AUTH="" ToolTxt="Utenti del database e loro autorizzazioni" Icon="58"/>
      <ChgPwd Caption="Cambia password" AUTH="" ToolTxt="Cambia la propria password" Icon="67"/>
      <RstUsr Caption="Ripristina utenti" AUTH="" ToolTxt="Ripristina gli accessi degli utenti senza password" Icon="26"/>
    </Utenti>
    <dbAdmin Caption="Amministrazione database" AUTH="ADMIN1" ToolTxt="Tabelle e viste del database: contenuto, descrizioni, script e ripristino" Icon="26"/>
    <xml Caption="Editor file XML" AUTH="ADMIN1" ToolTxt="Modifica dei file dei menù e degli script del database (dbschema.xml)" Icon="26"/>
  </Strumenti>
</TopMenu>
