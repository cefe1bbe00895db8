/*
 * Checks the lookups that turn a partner, role or bank id into text or a filled address block, and
 * then the schema step that creates the partner tables. The lookup tests call bp and judge it by
 * the returned value, the widget or block passed in, and the message boxes recorded in boxes.
 * Fields flattens a block into one string so that a single comparison covers it. The schema test
 * works on the database alone: it builds it up to the partners' step, adds rows, upgrades, and
 * checks that old and new data fit together.
 */
#include <algorithm>
#include "PartnersFixture.h"
#include "Recordset.h"
#include "SqlText.h"
#include "cBase.h"
#include "cDocs.h"
#include "cMaterials.h"
#include "clsDB.h"

#include <QLabel>
#include <QLineEdit>

using namespace partners_test;

namespace {

class Lookups : public PartnersTest
{
};
TORVIK_ON_BOTH_BACKENDS(Lookups);

TEST_P(Lookups, NamesRolesBanksAndDefaultsAreReadByIdAndEmptyForIdsNoPartnerHas)
{
    // Zero, negative, empty, non-numeric and unused ids all give empty text, and the check on
    // boxes further down shows that none raises a message. QString() compares equal to an empty
    // string, so null and empty aren't told apart here.
    for (const QVariant& id : {QVariant(0), QVariant(-1), QVariant(QString()), QVariant(QStringLiteral("abc")),
                               QVariant(99)})
        EXPECT_EQ(bp->GetBPDescription(id), QString()) << id.toString().toStdString();
    EXPECT_EQ(bp->GetBPDescription(2), QStringLiteral("Beta Srl"));
    // Blanks around the id are ignored, so " 3 " finds partner 3.
    EXPECT_EQ(bp->GetBPDescription(QStringLiteral(" 3 ")), QStringLiteral("Gamma Trasporti"));

    EXPECT_EQ(bp->GetBPRoleText(QStringLiteral("DM")), QStringLiteral("Destinazione merce"));
    EXPECT_EQ(bp->GetBPRoleText(QString()), QString());
    EXPECT_EQ(bp->GetBPRoleText(QStringLiteral("XX")), QString());

    QLineEdit box;
    // The box starts with a text of its own to show that an empty or unknown bank id leaves it
    // alone. Only a bank that is found overwrites it, with the same text that is returned.
    box.setText(QStringLiteral("prima"));
    EXPECT_EQ(bp->GetBPBankText(QString(), &box), QString());
    EXPECT_EQ(bp->GetBPBankText(QStringLiteral("99"), &box), QString());
    EXPECT_EQ(box.text(), QStringLiteral("prima"));
    EXPECT_EQ(bp->GetBPBankText(QStringLiteral("20"), &box), QStringLiteral("Banca Uno - Filiale Milano"));
    EXPECT_EQ(box.text(), QStringLiteral("Banca Uno - Filiale Milano"));
    // A firm's cash row has no bank: the text is still not Null.
    EXPECT_EQ(bp->GetBPBankText(QStringLiteral("22")), QStringLiteral(" - "));

    EXPECT_EQ(bp->GetBPDefaults(0, 1).toInt(), 3);
    EXPECT_EQ(bp->GetBPDefaults(1, 1).toInt(), 4);
    // The row of partner 2 exists but holds no value. For partner 99 there is no row, and the
    // result is an invalid QVariant. An invalid QVariant also counts as null, so isNull alone
    // can't tell the two cases apart.
    EXPECT_TRUE(bp->GetBPDefaults(1, 2).isNull());
    EXPECT_FALSE(bp->GetBPDefaults(0, 99).isValid());
    // Has to come before the next call, which raises a box on purpose: 0 and 1 are accepted as
    // first argument, 2 is not.
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    EXPECT_FALSE(bp->GetBPDefaults(2, 1).isValid());
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral(") nella procedura Modulo di classe clsDB->GetFieldValEx")));
}

// Joins 21 fields with 20 bars, so an empty block gives exactly 20 bars. The position between the
// bars tells which field differs. logoText is left out because the lookups must not touch it, and
// the tests check it separately.
QString Fields(const AddressBlock& b)
{
    return QStringList{b.partnerId,   b.caption,      b.title,       b.name,     b.name1,     b.name2,
                       b.zipCode,     b.city,         b.street,      b.houseNumber, b.provinceText, b.countryText,
                       b.phone,       b.fax,          b.email,       b.vatNumber, b.fiscalCode, b.streetLine,
                       b.cityLine,    b.zipCityLine,  b.partnerType}
        .join(u'|');
}

TEST_P(Lookups, AddressBlocksOfContactsAddressesAndPartnersOfEveryKind)
{
    const struct
    {
        const char* what;
        // Chooses the call: role rows go through GetBPRoleAddress, the others through
        // getBPAddress. The ids count separately, so role row 10 has nothing to do with a partner
        // 10.
        bool role;
        const char* id;
        // The full name is name1, a blank and name2 even if one is missing, which gives " Rossi"
        // and "Alfa Spa ". The line fields add only what exists: "Via Bari, 7" but "Via Po",
        // "Torino (TO)" but "Bari" without a province, and "70100 Bari" only with a postal code.
        // The province field holds the name, "Milano", while the city line uses the code, "MI".
        const char* fields;
    } cases[] = {
        // A contact with a surname only shows it as its name.
        {"surname-only contact", true, "10", "10|Contatto|Sig.| Rossi||Rossi|||||||333||||||||CN"},
        {"contact", true, "12", "12|Contatto||Mario Bianchi|Mario|Bianchi|||||||||||||||CN"},
        // A province read with blanks stands trimmed; no number, no postal code.
        {"address without number", true, "11",
         "11|Destinazione merce||Magazzino Alfa ||Magazzino Alfa||Torino|Via Po||Torino|Italia||011 2||||Via Po|Torino (TO)|"
         "Torino (TO)|DM"},
        {"address with number", true, "13",
         "13|Destinazione merce||Deposito Beta ||Deposito Beta|70100|Bari|Via Bari|7||Francia||||||Via Bari, 7|Bari|70100 Bari|DM"},
        {"customer", false, "1",
         "1|Cliente|Sig.|Alfa Spa |Alfa Spa||20100|Milano|Via Roma|1|Milano|Italia|02 1|||IT001||Via Roma, 1|"
         "Milano (MI)|20100 Milano (MI)|C"},
        {"supplier", false, "2",
         "2|Fornitore||Beta Srl Divisione Sud|Beta Srl|Divisione Sud||Bari|Via Napoli|||Italia||||IT002||Via Napoli|"
         "Bari|Bari|S"},
        {"agent", false, "4", "4|Agente||Delta Agente |Delta Agente|||Roma||||Italia|||||||Roma|Roma|A"},
    };
    for (const auto& c : cases) {
        AddressBlock block;
        // Filled beforehand to prove that a lookup keeps it.
        block.logoText = QStringLiteral("logo");
        if (c.role)
            bp->GetBPRoleAddress(block, QLatin1String(c.id));
        else
            bp->getBPAddress(block, QLatin1String(c.id));
        EXPECT_EQ(Fields(block), QString::fromUtf8(c.fields)) << c.what;
        EXPECT_EQ(block.logoText, QStringLiteral("logo")) << c.what;
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Lookups, AMissingRowAfterAFilledBlockGivesOneBoxAndAnEmptyBlock)
{
    for (bool role : {true, false}) {
        // Each pass counts its own boxes; without this the second would still see those of the
        // first.
        boxes.Clear();
        AddressBlock block;
        block.logoText = QStringLiteral("logo");
        // The block is filled with partner 1 first, so any field that the failed lookup forgot to
        // empty would show up below.
        bp->getBPAddress(block, QStringLiteral("1"));
        ASSERT_EQ(block.name1, QStringLiteral("Alfa Spa"));
        if (role)
            bp->GetBPRoleAddress(block, QStringLiteral("999"));
        else
            bp->getBPAddress(block, QStringLiteral("999"));
        ASSERT_EQ(boxes.Prompts().size(), 1) << role;
        EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Errore 3021 (")));
        // The message ends with the name of the routine, so the error must be reported by the
        // lookup that was called and only once.
        EXPECT_TRUE(boxes.Prompts()[0].endsWith(role ? QStringLiteral(") nella procedura Modulo di classe cBase->GetBPRoleAddress")
                                                     : QStringLiteral(") nella procedura Modulo di classe cBase->getBPAddress")));
        // 20 bars mean that all 21 fields are empty.
        EXPECT_EQ(Fields(block), QString(20, u'|')) << role;
        EXPECT_EQ(block.logoText, QStringLiteral("logo"));

        // An empty id reads nothing and changes nothing.
        bp->getBPAddress(block, QStringLiteral("2"));
        boxes.Clear();
        role ? bp->GetBPRoleAddress(block, QString()) : bp->getBPAddress(block, QString());
        EXPECT_EQ(block.name1, QStringLiteral("Beta Srl"));
        EXPECT_TRUE(boxes.Prompts().isEmpty());
    }
}

TEST_P(Lookups, TheLowerAreasReachThePartnerNamesAndTheSupplierSearch)
{
    // The document dialogs' partner text and the item card's partner name.
    ASSERT_TRUE(app->MatMan()->hooks().PartnerName);
    EXPECT_EQ(app->MatMan()->hooks().PartnerName(5), QStringLiteral("Epsilon Forniture"));
    EXPECT_EQ(app->MatMan()->GetBPDescription(2), QStringLiteral("Beta Srl"));
    // The search hooks are only checked for being set; calling them is left out.
    EXPECT_TRUE(app->MatMan()->hooks().FindSupplier);
    EXPECT_TRUE(app->MatMan()->hooks().FindCustomer);
}

// ---- Schema -----------------------------------------------------------------

class PartnerSchema : public testdb::BothBackends
{
};
TORVIK_ON_BOTH_BACKENDS(PartnerSchema);

// Takes the highest version of all steps and not that of the last one, so their order in the file
// doesn't matter. A file without steps gives the zero version.
modDDIC::SchemaVersion ShippedVersion(const modDDIC::SchemaFile& file)
{
    modDDIC::SchemaVersion v{};
    for (const modDDIC::Schema& s : file.schemas)
        if (v < s.ver)
            v = s.ver;
    return v;
}

TEST_P(PartnerSchema, ANewAndAnUpgradedDatabaseGetTheTablesViewsAndRoles)
{
    const modDDIC::SchemaFile shipped = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    // The database as it was before the partners' step.
    modDDIC::SchemaFile before = shipped;
    before.schemas.clear();
    // The partners' step by its group, whatever number it carries.
    const auto partners = std::find_if(shipped.schemas.begin(), shipped.schemas.end(), [](const modDDIC::Schema& s) {
        return std::any_of(s.scripts.begin(), s.scripts.end(),
                           [](const modDDIC::SchemaScript& script) { return script.source == u"DESUP"; });
    });
    ASSERT_NE(partners, shipped.schemas.end());
    for (const modDDIC::Schema& s : shipped.schemas)
        if (s.ver < partners->ver)
            before.schemas.push_back(s);
    ASSERT_TRUE(modDDIC::UpdateDB(DB(), before).ok);
    // Proves the split: the partner tables are really absent, so the second UpdateDB has work to
    // do.
    EXPECT_FALSE(DB().TableExists(QStringLiteral("DESUP")));
    // Supplier and material are stored before the upgrade. The query on LMATS02 below must still
    // find the supplier's name through SUPPID 7, so the rows have to survive and the view has to
    // join them.
    DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (7, 'S', 'Fornitore vecchio')"));
    DB().Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, SUPPID) VALUES ('VITE', 'Vite', 7)"));

    ASSERT_TRUE(modDDIC::UpdateDB(DB(), shipped).ok);
    EXPECT_EQ(modDDIC::CurrentVersion(DB()), ShippedVersion(shipped));
    for (const char* t : {"BBPAR", "DESUP", "DESU2"})
        EXPECT_TRUE(DB().TableExists(QLatin1String(t))) << t;
    // The case of view names isn't compared, as a backend may report them in its own way.
    for (const char* v : {"LBPROLELIST", "LVALFOR", "LBPBANKS"})
        EXPECT_TRUE(DB().Views().contains(QLatin1String(v), Qt::CaseInsensitive)) << v;
    RecordsetPtr roles = DB().GetRS(QStringLiteral("SELECT PARCD, STEXT FROM BBPAR ORDER BY PARCD"));
    QStringList rows;
    for (; !roles->Eof(); roles->MoveNext())
        rows << roles->Value(0).toString() + u'|' + roles->Value(1).toString();
    EXPECT_EQ(rows, (QStringList{"CN|Contatto", "DM|Destinazione merce"}));
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("LMATS02"), QStringLiteral("NAME1"), QStringLiteral("MATID = ?"), QString(),
                               {QStringLiteral("VITE")})
                  .toString(),
              QStringLiteral("Fornitore vecchio"));

    // The years to rate are those of the rated documents; one row per year.
    DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE) VALUES "
                             "(1, 'DTA', 'CL', 2024, 1, 'DTA'), (2, 'DTA', 'CL', 2024, 2, 'DTA'), "
                             "(3, 'DTA', 'CL', 2025, 1, 'DTA')"));
    // All three registration dates lie in 2025 while documents 1 and 2 belong to 2024. A view that
    // took the year from DTREG would return 2025 alone, and one that didn't group would return
    // 2024 twice.
    DB().Exec(QStringLiteral("INSERT INTO DESUP (SUPID, DOCRIF, DTREG) VALUES (7, 1, ?), (7, 2, ?), (7, 3, ?)"),
              {QDate(2025, 3, 1), QDate(2025, 5, 2), QDate(2025, 1, 9)});
    RecordsetPtr years = DB().GetRS(QStringLiteral("SELECT DOCYE FROM LVALFOR WHERE SUPID = 7 ORDER BY DOCYE"));
    QList<int> ys;
    for (; !years->Eof(); years->MoveNext())
        ys << years->Value(0).toInt();
    EXPECT_EQ(ys, (QList<int>{2024, 2025}));
    // One evaluation per purchase document.
    EXPECT_NE(testdb::ErrorNumber([&] { DB().Exec(QStringLiteral("INSERT INTO DESUP (SUPID, DOCRIF) VALUES (7, 1)")); }), 0);
}

} // namespace
