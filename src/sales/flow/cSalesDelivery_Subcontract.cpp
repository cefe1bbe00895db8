#include "cSalesDelivery.h"

#include "cDocDelivery.h"
#include "modMessage.h"

// The delivery note of a subcontracting purchase document: the note's own
// class asks and saves it; the new note's id, 0 when none was saved.
qint32 cSalesDelivery::AddDelFromACT(const QString& sDocID, const QString& sBPSID)
{
    try {
        cDocDelivery doc(m_app);
        return doc.ActToUM(sDocID, sBPSID);
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddDelFromACT"));
        return 0;
    }
}
