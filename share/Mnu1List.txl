<?xml version="1.0" encoding="UTF-8"?>
<TopMenu>
  <Strumenti Caption="Strumenti" AUTH="" ToolTxt="Strumenti del programma">
    <Options Caption="Opzioni" AUTH="" ToolTxt="Opzioni dell'utente" Icon="66"/>
    <Utenti Caption="Utenti" AUTH="" ToolTxt="Utenti del database e password" Icon="58">
      <UsrAdm Caption="Gestione utenti" AUTH="" ToolTxt="Utenti del database e loro autorizzazioni" Icon="58"/>
      <ChgPwd Caption="Cambia password" AUTH="" ToolTxt="Cambia la propria password" Icon="67"/>
      <RstUsr Caption="Ripristina utenti" AUTH="" ToolTxt="Ripristina gli accessi degli utenti senza password" Icon="26"/>
    </Utenti>
    <MsgMng Caption="Messaggi" AUTH="" ToolTxt="Messaggi interni tra gli utenti" Icon="53"/>
  </Strumenti>
</TopMenu>
