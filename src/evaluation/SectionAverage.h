#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/RunHost.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace evaluation {

// ---- The computation: rules, counts and results in; figures, marks and messages out ----------

// A rule of a compulsory-results profile (settingPflicht).
struct PflichtRule {
    bool bereich = false; // a range rule; otherwise a gradation rule
    bool flag = false;    // for sport weapons; otherwise for ordnance weapons
    std::optional<double> start;
    std::optional<double> ende;
    std::optional<double> anzahl;
    std::optional<double> startschritt;
    std::optional<double> schritt;
    std::optional<double> zusatz;
};

// A strength class (skdef).
struct StrengthClass {
    std::optional<double> sk;
    std::optional<double> von;
    std::optional<double> bis;
    std::optional<double> abstufung;
    std::optional<double> minimal;
    bool spez = false;
    std::optional<int> spezID;
};

// One of the section's results in the exercise, with what the rules ask of it.
struct SectionResult {
    std::optional<double> resultat;
    std::optional<double> resultatber;
    // durch.zwingend of the weapon's category for the programme; none = the category has no
    // durch row (or the weapon none): the result is neither a sport nor an ordnance result.
    std::optional<bool> zwingend;
    bool categoryExists = false; // the weapon's category is in the category table
    // altersstufen.pflicht of the shooter's age category; none = he has no age category.
    std::optional<bool> pflicht;
};

// The options of the exercise's sub-profile that the computation uses.
struct SectionOptions {
    bool effektiv = false;
    bool flagSport = false;
    bool sumFlag = false;
    bool sKlasse = false;
};

struct SectionAverageInput {
    QString programme;           // the programme's description, named in the messages
    QString section;             // the section's description, named in the messages
    SectionOptions options;
    bool fieldShooting = false;  // the database was made from the field-shooting template
    std::optional<int> method;   // profilPflicht.art; none when the programme has no profile for the league
    std::vector<PflichtRule> rules;       // of that profile, in the order read
    std::optional<double> minimum;        // minpflicht.anzahl
    std::optional<double> registrations;  // meldungen.anzahl
    std::optional<double> nopflicht;      // programme.nopflicht
    bool hasStrengthProfile = false;      // programme.SKID set
    std::optional<double> basis;          // skprofil.basis
    std::vector<StrengthClass> classes;   // skdef rows of the profile
    std::map<int, std::map<int, std::optional<double>>> participantTables; // spezID -> teilnehmer -> minimal
    std::optional<double> durchschnitt;   // sektion.durchschnitt
    std::vector<SectionResult> results;
};

// The figures of an exercise row (uebungen) for one section.
struct SectionFigures {
    double sektion = 0;
    int anzschuetzen = 0;
    int anzPflicht = 0;
    double sumPflicht = 0;
    int anzmin = 0;
    double sumNoPflicht = 0;
    double proNoPflicht = 0;
    int sk = 0;
    QString sorta; // the sort text, at most 250 characters
    bool operator==(const SectionFigures&) const = default;
};

struct SectionAverageOutcome {
    // All zero (and no sort text) when a check stopped the computation.
    SectionFigures figures;
    bool computed = false;
    std::vector<size_t> counted; // the results that count (sektionadd), by index
    QStringList messages;        // protocol lines
};

// The section average of one section in one exercise: the compulsory number by the method
// "2003", "2007" or "2008" or by the strength class, which results count, the sums and the
// average. Every check that fails gives one message and zero figures.
SectionAverageOutcome computeSectionAverage(const SectionAverageInput& in);

// ---- The layer on the database -----------------------------------------------------------

// The arguments of CreateSektionsdurchschnitt besides the exercise.
struct SectionAverageCall {
    bool Auswerten = false;  // compute; otherwise only zero the figures
    int uebungID = 0;
    bool effektiv = false;
    bool flagSport = false;
    bool sumFlag = false;
    bool divmin = false;     // read by no step of the computation
    bool sKlasse = false;
    bool bSekundaer = false; // the section's secondary league selects profile and minimum
    bool fieldShooting = false; // a field-shooting database
};

// Where the section's results come from and where their marks go: the run's rows in memory, or
// the work table resultat_auswertung after a run.
class SectionResultSource {
public:
    virtual ~SectionResultSource() = default;
    virtual std::vector<SectionResult> results(int uebungID, int progID, int sektionID) = 0;
    // The shooter of each result of the last list.
    virtual std::vector<int> shooters() const = 0;
    // Marks the results (indexes into the last list) as counted.
    virtual void mark(const std::vector<size_t>& counted) = 0;
};

// The statements CreateSektionsdurchschnitt runs, prepared on their first use and kept while this
// lives: a series of sections prepares them once instead of once per section.
class SectionAverageStatements {
public:
    SectionAverageStatements();
    ~SectionAverageStatements();
    SectionAverageStatements(const SectionAverageStatements&) = delete;
    SectionAverageStatements& operator=(const SectionAverageStatements&) = delete;
    struct Statements;
    Statements& statements() { return *m_statements; }

private:
    std::unique_ptr<Statements> m_statements;
};

// CreateSektionsdurchschnitt: computes the average of the section auswSektion in the exercise
// and writes it with its counts and sums into the exercise row; the counted results are marked.
// Without Auswerten, or with a negative section, only ResetSektionsdurchschnitt runs.
void CreateSektionsdurchschnitt(db::Connection& conn, int auswSektion, Protocol& protocol,
                                const SectionAverageCall& call, SectionResultSource& source);
void CreateSektionsdurchschnitt(db::Connection& conn, int auswSektion, Protocol& protocol,
                                const SectionAverageCall& call, SectionResultSource& source,
                                SectionAverageStatements& statements);
// The same on the results stored by the last run (resultat_auswertung), in one transaction.
void CreateSektionsdurchschnitt(db::Connection& conn, const AuswertungContext& ctx, Protocol& protocol,
                                const SectionAverageCall& call);

// CreateSektionsdurchschnitt on the results stored by the last run for one section after another
// (ctx.auswSektion at each call): the statements are prepared once, and the first call reads the
// exercise's results of every section at once instead of each section reading its own. The caller
// holds the transaction for the whole series: a savepoint per section would copy each page a
// section changes into its journal once more.
class StoredSectionAverages {
public:
    StoredSectionAverages(db::Connection& conn, const AuswertungContext& ctx, Protocol& protocol);
    ~StoredSectionAverages();
    StoredSectionAverages(const StoredSectionAverages&) = delete;
    StoredSectionAverages& operator=(const StoredSectionAverages&) = delete;
    // The average of the section ctx.auswSektion.
    void compute(const SectionAverageCall& call);

private:
    struct State;
    std::unique_ptr<State> m;
};

// Zeroes sektion, anzschuetzen, anzPflicht, sumPflicht, anzmin, sumNoPflicht and proNoPflicht of
// the exercise row.
void ResetSektionsdurchschnitt(db::Connection& conn, int uebungID);

} // namespace evaluation
