<?xml version="1.0" encoding="UTF-8"?>
<LeftMenu>
  <Utenti Caption="Utenti" AUTH="" ToolTxt="Utenti del database e password">
    <ChgPwd AUTH="" ToolTxt="Cambia la propria password" Icon="15">Cambia password</ChgPwd>
    <UsrAdm AUTH="" ToolTxt="Utenti del database e loro autorizzazioni" Icon="11">Gestione utenti</UsrAdm>
    <RstUsr AUTH="" ToolTxt="Ripristina gli accessi degli utenti senza password" Icon="10">Ripristina utenti</RstUsr>
  </Utenti>
  <Statistiche Caption="Statistiche" AUTH="" ToolTxt="Analisi statistiche">
    <Stat AUTH="" ToolTxt="Statistica vuota: carica un cubo o una mappa salvati" Icon="9">Cubo statistico</Stat>
  </Statistiche>
  <Info Caption="Informazioni" AUTH="" ToolTxt="Informazioni sul programma">
    <ChgLog AUTH="" ToolTxt="Novità della versione" Icon="12">Novità</ChgLog>
    <License AUTH="" ToolTxt="Licenza d'uso" Icon="12">Licenza</License>
    <About AUTH="" ToolTxt="Informazioni su Torvik" Icon="12">Informazioni</About>
  </Info>
</LeftMenu>
