<?xml version="1.0" encoding="UTF-8"?>
<LeftMenu>
  <Societa Caption="Società" AUTH="" ToolTxt="Configurazione della società e delle banche">
    <Sets AUTH="" ToolTxt="Configurazione generale del database e della società" Icon="10">Configurazione</Sets>
    <impABI AUTH="" ToolTxt="Importa l'elenco delle banche (codici ABI)" Icon="0">Importa banche</impABI>
    <impCAB AUTH="" ToolTxt="Importa l'elenco degli sportelli bancari (codici CAB)" Icon="0">Importa sportelli</impCAB>
    <exABI AUTH="" ToolTxt="Salva le banche in un file dati" Icon="0">Esporta banche</exABI>
    <exCAB AUTH="" ToolTxt="Salva gli sportelli bancari in un file dati" Icon="0">Esporta sportelli</exCAB>
  </Societa>
  <Utenti Caption="Utenti" AUTH="" ToolTxt="Utenti del database e password">
    <ChgPwd AUTH="" ToolTxt="Cambia la propria password" Icon="15">Cambia password</ChgPwd>
    <UsrAdm AUTH="" ToolTxt="Utenti del database e loro autorizzazioni" Icon="11">Gestione utenti</UsrAdm>
    <RstUsr AUTH="" ToolTxt="Ripristina gli accessi degli utenti senza password" Icon="10">Ripristina utenti</RstUsr>
  </Utenti>
  <Messaggi Caption="Messaggi" AUTH="" ToolTxt="Messaggi interni tra gli utenti">
    <MsgMng AUTH="" ToolTxt="Cartelle dei messaggi ricevuti e spediti" Icon="7">Messaggi</MsgMng>
  </Messaggi>
  <Info Caption="Informazioni" AUTH="" ToolTxt="Informazioni sul programma">
    <ChgLog AUTH="" ToolTxt="Novità della versione" Icon="12">Novità</ChgLog>
    <License AUTH="" ToolTxt="Licenza d'uso" Icon="12">Licenza</License>
    <About AUTH="" ToolTxt="Informazioni su Torvik" Icon="12">Informazioni</About>
  </Info>
</LeftMenu>
