#pragma once

#include "ReportTestSupport.h"
#include "TestDatabase.h"

#include "cApplication.h"
#include "cUserSession.h"
#include "modMessage.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace print_test {

// A user who holds the rights the test gives; an administrator holds no restriction.
class FakeSession : public cUserSession
{
public:
    QSet<QString> rights;
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("stampa"); }
    bool IsAdmin() const override { return false; }
    bool CheckAuth(const QString& code) const override { return rights.contains(code); }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

// One printout that reached the preview, printed there to the PDF printer.
struct Printed
{
    QString pdf;
    QString title;
    QStringList pages; // pdftotext -layout, page by page
    // Every page's lines, blanks squeezed.
    QString Text() const
    {
        QStringList all;
        for (const QString& p : pages)
            all << Lines(p);
        return all.join(u'\n');
    }
};

// A company database with the shipped schema and the document tables of the
// later areas, an application with the base, document and purchasing areas,
// the shipped templates in the program folder, a company with its letterhead,
// VAT codes 22, 10 and the exempt "N4", and a preview that prints to PDF.
class PrintTest : public testdb::BothBackends
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs print() with the preview handled: each preview prints to a new PDF.
    QList<Printed> Print(const std::function<void()>& print);
    QVariant Param(const QString& name);
    int Count(const QString& table, const QString& where = {}, const QVariantList& params = {});
    void AddPartner(int id, const QString& name, const QString& city);
    // Invoice, order, delivery note and purchase document headers and positions.
    void AddInvoice(int id, const QString& ftype, const QString& ctype, const QString& state, int number, int partner);
    void AddPosition(const QString& table, int doc, int pos, const QString& item, const QString& text,
                     const QString& qty, const QString& price, const QVariant& vat, const QString& net,
                     const QString& vatAmount, const QVariant& ptext = {});

    QTemporaryDir user;
    FakeSession session;
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<ReportFolder> folder;
    std::unique_ptr<cApplication> app;
    int printed = 0;
};

} // namespace print_test
