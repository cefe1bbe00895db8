#pragma once

#include <QString>

class cApplication;

// The purchasing service, reached as cApplication::Purch. This frame holds
// what is built so far: the template printout of a purchase document.
class cPurchase
{
public:
    explicit cPurchase(cApplication& app);
    cPurchase(const cPurchase&) = delete;
    cPurchase& operator=(const cPurchase&) = delete;

    // Prints the purchase document from its template in the preview. The
    // print flags ticked in the dialog are stored after the preview and are
    // the next print's starting ticks. The first failure stops the printout
    // with the standard box and writes nothing. Conf does not change the print.
    void PrintOrderEx(const QString& sDocID, bool Conf = true);

private:
    cApplication& m_app;
};
