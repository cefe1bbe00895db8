#include "cBase.h"

#include "modMessage.h"

void cBase::ConfigDB()
{
    modMessage::Info(QStringLiteral("Funzione non disponibile in questa installazione."));
}
