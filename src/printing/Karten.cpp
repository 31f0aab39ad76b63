/*
 * Turns a request into a printed award card: the card type picks a fixed layout, a fresh report is
 * built from it, its labels are moved by the margin and given captions, and the report is printed.
 * Type 3 in batch mode goes another way: PrintKarten appends the values to the caller's list,
 * printBatchKarten prints that list from an in-memory table, and storeBatchKarten, called after a
 * successful printout, writes it to the given database. Layouts and captions meet through label
 * names alone, so a renamed label must change in both places.
 */
#include "printing/Karten.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/MainState.h"
#include "platform/ui/UiServices.h"

namespace printing {

// Tries the exception types that carry their message as a QString one after the other. Anything
// else falls through to what(), read as UTF-8.
QString cardFailureText(const std::exception& e)
{
    if (const auto* c = dynamic_cast<const CardError*>(&e))
        return c->message();
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    if (const auto* r = dynamic_cast<const reportengine::EngineError*>(&e))
        return r->message();
    if (const auto* n = dynamic_cast<const ConversionError*>(&e))
        return n->message();
    return QString::fromUtf8(e.what());
}

namespace {

using reportengine::HAlign;

// Margins in twips, 1440 to the inch.
constexpr reportengine::PageMarginsT kInch = {1440, 1440, 1440, 1440};

CardLabel turned(const char* name, float left, float top, float width, float height, float size = 0, bool bold = false)
{
    CardLabel l{name, left, top, width, height, size, bold};
    l.turned = true;
    return l;
}

// The results of several exercises and weapons take more room than the box gives one: they print
// smaller, down to this size, in up to the lines the box holds, rather than run out of the box.
constexpr float kResultsShrinkTo = 6.5f;

// The fixed true is the bold flag, so a results label is bold at whatever size it is given.
CardLabel results(const char* name, float left, float top, float width, float height, float size,
                  HAlign align = HAlign::Left)
{
    CardLabel l{name, left, top, width, height, size, true, align};
    l.shrinkTo = kResultsShrinkTo;
    return l;
}

const std::vector<CardLayout>& cardLayouts()
{
    // Built on the first call and kept until the program ends, so the pointers cardLayout returns
    // into this vector stay valid. The vector is const: a print changes the report made from a
    // layout, not the layout. Type 4 is the type 1 card on its side, 3345 by 7380 instead of 7380
    // by 3345. In type 7 the last false hides lblAusgabe: the label exists and takes a caption but
    // is not shown.
    static const std::vector<CardLayout> all = {
        {1, "rptPrintKarte", "Vantrel Imprimer la carte", 7380, 3345, {1440, 0, 1440, 1440},
         {{"lblDistanz", 1485, 1440, 3510, 360},
          {"lblSchuetze", 1485, 2160, 3510, 360},
          {"lblSektion", 1485, 2835, 3510, 450},
          results("lblResultat", 5625, 1440, 1665, 360, 16),
          {"lblJahrgang", 5625, 2115, 1665, 360},
          {"lblDatum", 5625, 2835, 1665, 360}}},
        {2, "rptAuszeichnung", "Vantrel Imprimer la carte", 6975, 3240, kInch,
         {{"lblSchuetze", 3090, 1450, 2895, 270},
          {"lblJahrgang", 6210, 1450, 765, 270},
          {"lblAusgabe", 3105, 1845, 3870, 270},
          {"lblDatum", 3105, 2280, 3870, 270}}},
        {3, "rptKarteFSNeu", "Vantrel Imprimer la carte", 5790, 4575, kInch,
         {{"lblDistanz", 1080, 1540, 960, 360},
          {"lblSchuetze", 1080, 2530, 4470, 360},
          {"lblSektion", 1080, 3565, 3060, 450},
          results("lblResultat", 2925, 1495, 1035, 360, 16),
          {"lblJahrgang", 4950, 1540, 645, 360},
          {"lblDatum", 4670, 3565, 1100, 360}}},
        {4, "rptKarteFShoch", "Vantrel Kartendruck", 3345, 7380, {0, 0, 0, 0},
         {turned("lblDistanz", 1485, 2100, 360, 3510),
          turned("lblSchuetze", 2205, 2100, 360, 3510),
          turned("lblSektion", 2880, 2100, 450, 3510),
          turned("lblResultat", 1485, 60, 360, 1400, 16, true),
          turned("lblJahrgang", 2205, 60, 360, 1400),
          turned("lblDatum", 2880, 60, 360, 1400)}},
        {5, "rptZKSV", "Auszeichnung Vantrel", 6840, 3645, kInch,
         {{"lblSchuetze", 0, 1640, 3827, 284},
          {"lblJahrgang", 5900, 1640, 765, 270},
          {"lblAusgabe", 100, 2350, 3827, 283},
          {"lblDatum", 4950, 3350, 1843, 284}}},
        {6, "rptSHKSV", "Auszeichnung Vantrel", 5190, 6555, kInch,
         {{"lblSchuetze", 0, 3402, 5102, 283},
          {"lblSektion", 0, 3750, 5102, 283},
          {"lblAusgabe", 0, 4770, 5102, 284},
          {"lblDatum", 0, 6130, 2835, 283},
          {"lblAnlass", 0, 4080, 5102, 283},
          {"lblDistanz", 0, 4430, 5102, 284}}},
        {7, "rptSKSG", "Auszeichnung Vantrel", 8040, 2790, kInch,
         {{"lblSchuetze", 5386, 1200, 2600, 425},
          {"lblJahrgang", 5386, 1750, 708, 283},
          {"lblAusgabe", 142, 709, 3827, 283, 0, false, HAlign::Left, false, false},
          {"lblDatum", 5386, 2275, 1842, 283}}},
        {8, "rptForch", "Auszeichnung Vantrel", 6675, 7800, kInch,
         {{"lblSchuetze", 1500, 6135, 4960, 283},
          results("lblTreffer", 4400, 7325, 1000, 426, 14.5f, HAlign::Right),
          {"lblSektion", 1500, 6800, 4960, 283},
          {"lblDatum", 1500, 7440, 1842, 284}}},
        {9, "rptGKSV", "Auszeichnung Vantrel", 8565, 4110, kInch,
         {{"lblSchuetze", 3000, 1900, 2895, 270},
          {"lblJahrgang", 7125, 1900, 765, 270},
          {"lblWohnort", 3260, 2765, 4252, 283},
          {"lblDatum", 500, 2780, 1276, 283},
          {"lblAusgabe", 4200, 3715, 4252, 283, 0, true}}},
        {10, "rptRomande", "Auszeichnung Vantrel", 8115, 3630, {1440, 1440, 0, 1440},
         {{"lblSchuetze", 4536, 1950, 3600, 284},
          {"lblDatum", 4536, 2750, 1843, 284}}},
    };
    return all;
}

// A missing birth date gives an empty text, so the year's label stays blank instead of formatting
// a Null as a date.
QString cardStoredYear(const db::Row& stored)
{
    const db::Value geb = stored.value(u"geb");
    return geb.isNullOrEmpty() ? QString() : FormatDate(geb, QStringLiteral("yyyy"));
}

// The space is added even when one of the names is empty, so a row without vorname gives the name
// followed by a space.
QString storedShooter(const db::Row& stored)
{
    return NullToText(stored.value(u"namen")) + QLatin1Char(' ') + NullToText(stored.value(u"vorname"));
}

} // namespace

const CardLayout* cardLayout(int cardType)
{
    for (const CardLayout& l : cardLayouts())
        if (l.cardType == cardType)
            return &l;
    return nullptr;
}

// The caller owns the report and may move or fill its labels freely. It must check for null first,
// or, as PrintKarten does, ask cardLayout before calling.
std::unique_ptr<reportengine::Report> makeCard(int cardType)
{
    const CardLayout* layout = cardLayout(cardType);
    if (!layout)
        return nullptr;
    auto report = std::make_unique<reportengine::Report>(QString::fromUtf8(layout->title));
    report->ReportWidth = layout->printWidth;
    report->PageMargins = layout->margins;
    reportengine::Section& detail =
        report->addSection(reportengine::Section::Kind::Detail, QStringLiteral("Detail"), layout->detailHeight);
    for (const CardLabel& c : layout->labels) {
        reportengine::Label& l = detail.addLabel(QString::fromLatin1(c.name), QString(), c.left, c.top, c.width, c.height);
        // A size of 0 is passed on as it is and stands for the size of the style, not for
        // invisible text.
        l.font.size = c.size;
        l.font.bold = c.bold;
        l.Alignment = c.align;
        l.Visible = c.visible;
        l.ShrinkTo = c.shrinkTo;
        // A turned label is also set to the bottom of its box, which is where its text starts when
        // read upwards: for lblDistanz of type 4 that is 2100 + 3510 = 5610 twips from the top.
        if (c.turned) {
            l.Turned = true;
            l.VerticalAlignment = reportengine::VAlign::Bottom;
        }
    }
    report->initialize();
    return report;
}

// PrintKarten loads the row exactly when this is true, and cardCaptions reads it for the same
// types. The two must agree, or captions would be taken from an empty row. A batch card of type 3
// needs no row because it is recorded from the request's own texts.
bool usesStoredShooter(int cardType, bool batch)
{
    return cardType == 1 || cardType == 4 || cardType == 9 || (cardType == 3 && !batch);
}

std::map<QString, QString> cardCaptions(const KartenRequest& r, const db::Row& stored, const QString& competition,
                                        const QDate& today)
{
    // QTime() is an invalid time, which QDateTime replaces with midnight for a valid date. In the
    // FormatDate pattern mm is the month, unlike in Qt's own formats, where it means minutes.
    const QString date = FormatDate(QDateTime(today, QTime()), QStringLiteral("dd.mm.yyyy"));
    std::map<QString, QString> c;
    auto set = [&c](const char* label, const QString& text) { c[QString::fromLatin1(label)] = text; };
    switch (r.kartenTyp) {
    // The shooter, section and year come from the stored row, while distance and results still
    // come from the request. The request's schuetze, sektion and jahrgang have no effect on these
    // cards.
    case 1:
    case 3:
    case 4:
        if (r.kartenTyp == 3 && r.batch)
            break;
        set("lblDistanz", r.distanz);
        set("lblSchuetze", storedShooter(stored));
        set("lblSektion", NullToText(stored.value(u"description")));
        set("lblResultat", r.resultat);
        set("lblJahrgang", cardStoredYear(stored));
        set("lblDatum", date);
        break;
    // Type 2 has its own date pattern with mmmm for the month; the other types use the numeric
    // date.
    case 2:
        set("lblSchuetze", r.schuetze);
        set("lblJahrgang", r.jahrgang);
        set("lblAusgabe", r.ausgabe);
        set("lblDatum", FormatDate(QDateTime(today, QTime()), QStringLiteral("dd. mmmm yyyy")));
        break;
    // On these two types lblAusgabe receives the request's sektion, not its ausgabe.
    case 5:
    case 7:
        set("lblSchuetze", r.schuetze);
        set("lblJahrgang", r.jahrgang);
        set("lblAusgabe", r.sektion);
        set("lblDatum", date);
        break;
    // Here section and issuing centre have a label each, and lblAnlass takes the competition name
    // that PrintKarten looks up for this type.
    case 6:
        set("lblSchuetze", r.schuetze);
        set("lblSektion", r.sektion);
        set("lblAnlass", competition);
        set("lblDistanz", r.distanz);
        set("lblAusgabe", r.ausgabe);
        set("lblDatum", date);
        break;
    case 8:
        set("lblSchuetze", r.schuetze);
        set("lblTreffer", r.resultat);
        set("lblSektion", r.sektion);
        set("lblDatum", date);
        break;
    // Mixes both sources: name, year and place come from the stored row, the issuing centre from
    // the request.
    case 9:
        set("lblSchuetze", storedShooter(stored));
        set("lblJahrgang", cardStoredYear(stored));
        set("lblWohnort", NullToSpace(stored.value(u"Ort")));
        set("lblDatum", date);
        set("lblAusgabe", r.ausgabe);
        break;
    case 10:
        set("lblSchuetze", r.schuetze);
        set("lblDatum", date);
        break;
    default:
        break;
    }
    return c;
}

// Calculated in double and narrowed at the end: 10 mm gives 567 twips, 5 mm gives 283.5. A
// negative margin gives a negative shift, which moves the labels left.
float cardMarginTwips(qint16 millimetres)
{
    return float(double(millimetres) / 10.0 * 567.0);
}

CardOutcome PrintKarten(db::Connection& conn, const KartenRequest& r, std::vector<BatchCard>* recorded)
{
    const QDate today = ui::Ui().now().date();
    // Handled before any layout or database access. The date is fixed at the moment of recording,
    // so a run printed later still shows the day each card was recorded.
    if (r.kartenTyp == 3 && r.batch) {
        if (!recorded)
            throw CardError(QStringLiteral("La carte n'a pas été imprimée: elle n'appartient à aucune impression de cartes entière."));
        recorded->push_back({r.distanz, r.resultat, r.jahrgang, r.schuetze, r.sektion,
                             FormatDate(QDateTime(today, QTime()), QStringLiteral("dd.mm.yyyy")), r.userId});
        return CardOutcome::Recorded;
    }
    // Leaves before any query for an unknown type, and guarantees that makeCard further down does
    // not return null.
    if (!cardLayout(r.kartenTyp))
        return CardOutcome::Nothing;

    db::Row stored;
    if (usesStoredShooter(r.kartenTyp, r.batch)) {
        // The row is looked up by the global gUserID, not by r.userId, which matters only for
        // recorded cards. The inner join also drops a shooter whose sektionID has no row in
        // sektion, so that case ends in the same error as an unknown shooter.
        const auto rows = conn.query(
            QStringLiteral("SELECT schuetzen.UserID, schuetzen.namen, schuetzen.vorname, schuetzen.adresse, schuetzen.Ort,"
                           " schuetzen.geb, schuetzen.mann, schuetzen.frau, schuetzen.lizenz, schuetzen.lizenzNo,"
                           " sektion.description AS description FROM sektion JOIN schuetzen"
                           " ON sektion.sektionID = schuetzen.sektionID WHERE schuetzen.UserID = ?"),
            {qint64(gUserID)});
        if (rows.empty())
            throw CardError(QStringLiteral("La carte n'a pas été imprimée: le tireur %1 n'a pas été trouvé.").arg(gUserID));
        stored = rows.front();
    }
    QString competition;
    if (r.kartenTyp == 6) {
        // First means the lowest wettkampfID. With no competition stored the name stays empty and
        // the card is still printed.
        const auto rows = conn.query(QStringLiteral("SELECT description FROM wettkampf ORDER BY wettkampfID LIMIT 1"));
        if (!rows.empty())
            competition = NullToText(rows.front().value(u"description"));
    }

    // A fresh layout per card, released on every path, so each card starts from the stored design.
    std::unique_ptr<reportengine::Report> report = makeCard(r.kartenTyp);
    report->OutputPrinter.PrinterName = r.drucker;
    // The margin replaces the layout's left page margin instead of adding to it. The labels move
    // right and the print width grows by the same amount, so the rightmost label keeps its room:
    // with 10 mm on type 1, lblDistanz goes from 1485 to 2052 and the width from 7380 to 7947.
    const float shift = cardMarginTwips(r.rand);
    report->PageMargins.MarginLeft = 0;
    report->ReportWidth = report->ReportWidth + shift;
    for (const auto& control : report->Detail().controls())
        if (control->kind() == reportengine::Control::Kind::Label)
            control->Left = control->Left + shift;
    // Looks up each label by its caption's name, so a name set in cardCaptions must exist in the
    // layout of that type.
    for (const auto& [name, text] : cardCaptions(r, stored, competition, today))
        report->control<reportengine::Label>(name).Caption = text;
    report->PrintOut(false);
    return CardOutcome::Printed;
}

std::unique_ptr<reportengine::Report> makeKarteBatchNeuFS()
{
    auto report = std::make_unique<reportengine::Report>(QStringLiteral("Vantrel Imprimer la carte"));
    report->ReportWidth = 11800;
    reportengine::Section& d =
        report->addSection(reportengine::Section::Kind::Detail, QStringLiteral("Detail"), 8400);
    d.add<reportengine::DataControl>(QStringLiteral("dataKarten"), 315, 1395, 480, 480);
    // The tops are those of layout 3 moved down by 1395 twips, for example 1540 to 2935 for the
    // distance and 3565 to 4960 for the section. The second column names the data field to print,
    // so "Reusltat" must keep the spelling used in the table and the query.
    const struct {
        const char* name;
        const char* field;
        float left, top, width, height, size;
    } fields[] = {{"Field1", "Distanz", 1080, 2935, 945, 315, 10},   {"Field2", "Reusltat", 2970, 2890, 1035, 360, 16},
                  {"Field3", "Jahrgang", 4995, 2935, 630, 315, 10},  {"Field4", "Schuetze", 1080, 3925, 4545, 315, 10},
                  {"Field5", "verein", 1080, 4960, 3105, 315, 10},   {"Field6", "Datum", 4600, 4960, 1100, 315, 10}};
    for (const auto& f : fields)
        d.addField(QString::fromLatin1(f.name), QString::fromLatin1(f.field), f.left, f.top, f.width, f.height).font.size =
            f.size;
    // The results print as the single card of this layout prints them ("46  46  *" whole).
    auto& results = report->control<reportengine::TextField>(QStringLiteral("Field2"));
    results.font.bold = true;
    results.ShrinkTo = kResultsShrinkTo;
    report->initialize();
    return report;
}

namespace {

// The order must match the values bound in insertBatchKarten. The shooter's userId has no column
// here; storeBatchKarten uses it separately.
const QString kBatchColumns = QStringLiteral("Distanz, Reusltat, Jahrgang, Schuetze, Verein, Datum");

// Typed text goes in as bound values: a quote or an apostrophe cannot break the statement.
void insertBatchKarten(db::Connection& conn, const std::vector<BatchCard>& cards)
{
    // Prepared once and executed for each card. No transaction is opened here, so that is up to
    // the caller.
    db::Statement insert
        = conn.prepare(QStringLiteral("INSERT INTO batchkarte (") + kBatchColumns + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?)"));
    for (const BatchCard& c : cards)
        insert.execute({c.distanz, c.resultat, c.jahrgang, c.schuetze, c.verein, c.datum});
}

} // namespace

bool printBatchKarten(const std::vector<BatchCard>& cards, const QString& printer, const QString& margin)
{
    if (cards.empty()) {
        ui::Ui().msgBox(QStringLiteral("Aucun tireur trouvé avec carte!"), ui::Icon::Information);
        return false;
    }
    // The run's cards in a table of their own, which the layout's data control reads as it would
    // read the shared one.
    db::Connection own(QStringLiteral(":memory:"), db::Connection::Mode::ReadWriteCreate);
    // The column names must match kBatchColumns, the query below and the fields of the report.
    own.execute(QStringLiteral("CREATE TABLE batchkarte (Distanz TEXT COLLATE VANTREL_NOCASE, Reusltat TEXT COLLATE VANTREL_NOCASE,"
                               " Jahrgang TEXT COLLATE VANTREL_NOCASE, Schuetze TEXT COLLATE VANTREL_NOCASE,"
                               " Verein TEXT COLLATE VANTREL_NOCASE, Datum TEXT COLLATE VANTREL_NOCASE)"));
    insertBatchKarten(own, cards);
    // The cards come out in the order of this query, not in the order they were recorded.
    const QString sql = QStringLiteral("SELECT Verein, Schuetze, Distanz, Reusltat, Jahrgang, Datum FROM batchkarte"
                                       " ORDER BY Verein COLLATE VANTREL_SORT, Schuetze COLLATE VANTREL_SORT");
    std::unique_ptr<reportengine::Report> report = makeKarteBatchNeuFS();
    report->OutputPrinter.PrinterName = printer;
    // The margin is text here and may have a fraction: 12.5 mm gives 708.75 twips. The report
    // width can stay as it is, since the rightmost field ends at 5700 of 11800 twips.
    if (IsNumeric(margin)) {
        const float shift = float(ParseNumber(margin) / 10.0 * 567.0);
        report->PageMargins.MarginLeft = 0;
        // Relies on the names Field1 to Field6 being consecutive; a seventh field would need a
        // higher limit to move with the others.
        for (int i = 1; i <= 6; ++i) {
            auto& f = report->control<reportengine::TextField>(QStringLiteral("Field%1").arg(i));
            f.Left = f.Left + shift;
        }
    }
    auto& data = report->control<reportengine::DataControl>(QStringLiteral("dataKarten"));
    // The report keeps a pointer to the local connection. As own is declared before report, it is
    // destroyed after it and outlives the printout.
    data.Connection = &own;
    data.setSource(sql);
    return report->PrintOut(false);
}

void storeBatchKarten(db::Connection& conn, const std::vector<BatchCard>& cards)
{
    db::Transaction tx(conn);
    // Empties the whole table, so rows of an earlier run do not mix with this one. An empty list
    // would leave the table empty.
    conn.execute(QStringLiteral("DELETE FROM batchkarte"));
    insertBatchKarten(conn, cards);
    db::Statement mark = conn.prepare(QStringLiteral("UPDATE schuetzen SET printkarte = -1 WHERE UserID = ?"));
    // A shooter with several cards is updated several times with the same value, which changes
    // nothing further.
    for (const BatchCard& c : cards)
        mark.execute({c.userId});
    tx.commit();
}

std::optional<CardTexts> readCardTexts(db::Connection& conn)
{
    // First means the lowest rowid. The values are read by position below, so distanz must stay
    // before verein in the SELECT.
    const auto row = conn.queryOne(
        QStringLiteral("SELECT distanz, verein FROM print WHERE kartentyp < 1000 ORDER BY rowid LIMIT 1"));
    if (!row)
        return std::nullopt;
    return CardTexts{NullToText((*row)[0]), NullToText((*row)[1])};
}

// Updates existing rows and inserts none: without a row below 1000 the texts are not kept. Rows
// from 1000 up, or with a Null kartentyp, are left alone.
void storeCardTexts(db::Connection& conn, const CardTexts& texts)
{
    // Bound values: an apostrophe ("d'Ouchy") cannot break the statement.
    conn.execute(QStringLiteral("UPDATE print SET distanz = ?, verein = ? WHERE kartentyp < 1000"),
                 {texts.distanz, texts.verein});
}

} // namespace printing
