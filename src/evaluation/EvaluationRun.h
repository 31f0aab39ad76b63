#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/Counting.h"
#include "evaluation/ExerciseCount.h"
#include "evaluation/RankingPriorities.h"
#include "evaluation/RunHost.h"
#include "evaluation/SectionAverage.h"
#include "evaluation/ShooterFilter.h"
#include "evaluation/Totals.h"
#include "evaluation/TieBreak.h"
#include "evaluation/Weighting.h"
#include "platform/db/Connection.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace evaluation {

// What the window of a run that holds the write lock says while the station waits for it.
inline const QString kRunningText = QStringLiteral("Évaluation en cours...");

// A fault that ends a run, with the text the person reads.
class EvaluationError : public std::runtime_error {
public:
    explicit EvaluationError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One row of resultat_auswertung while the run holds it.
struct ResultRow {
    int zufall = RunKeyCurrent;
    int uebungID = 0;
    int userID = 0;
    int gewehrID = 0;
    std::optional<double> resultat;
    std::optional<double> resultatber;
    std::optional<double> faktorP;
    std::optional<double> progewehr;
    std::optional<double> faktorkranz;
    std::optional<QString> kategorie;
    std::optional<double> oldwert;
    bool streich = false;
    bool sektionadd = false;
    bool kranz = false;
    bool karte = false;
    bool akarte = false;
};

// One row of rangierung while the run holds it.
struct RankingRow {
    int zufall = RunKeyCurrent;
    int userID = 0;
    double total = 0;
    double subTotal = 0;
    double streichTotal = 0;
    std::optional<double> resultat;
    int rang = 0;
    std::optional<double> sort[4];           // sort2 … sort5
    // stringsort2 … stringsort5: the position of the row's text key among the run's keys of that
    // priority (its text is made when the row is written), -1 for none. A row of 50,000 stays small
    // enough that writing the ranking does not cost more than computing it.
    qint32 textKey[4] = {-1, -1, -1, -1};
};

// A sub-profile (subauswertung row) of the evaluated profile.
struct SubProfile {
    int subID = 0;
    int uebungID = 0;
    bool hoch = false;
    std::optional<double> punkte;
    bool gewehr = false;
    bool auswsektion = false;
    bool auswkranz = false;
    bool effektiv = false;
    bool gemeldet = false;
    bool flagSport = false;
    bool flagOrdonanz = false;
    bool sumFlag = false;
    bool divmin = false;
    bool divNull = false;
    bool setkranz = false;
    bool sk = false;
    bool auswSekundar = false;
    bool nokill = false;
    std::optional<QString> namesumme;
    int feldid = 0;
    int faktorid = 0;
    int mUebungID = 0;
};

// The evaluation run (CreateRangierung): ranks the shooters of one evaluation profile into the
// work tables under the run key. It loads what it needs set-wise, computes in memory and writes
// in bulk, all inside one write transaction: a failure leaves every table as it was.
class EvaluationRun {
public:
    EvaluationRun(db::Connection& conn, AuswertungContext& ctx, RunHost& host);

    // The shots read ahead that several runs of one caller share (see SharedShots); none by
    // default. The runs must all run on this connection inside the caller's one transaction.
    class SharedShots;
    void shareShots(SharedShots* shots) { m_sharedShots = shots; }
    // The counted rows that the runs of one caller hold for it to write (see HeldCounts); none by
    // default.
    class HeldCounts;
    void holdCounts(HeldCounts* counts) { m_heldCounts = counts; }

    // reportArgument: the report type the caller passes (it decides auswSektion, and for type 4
    // that the least low shots are kept).
    // grouped: gruppiertMode. False when the run was refused or failed; the person has been told.
    bool run(int auswID, int reportArgument, bool grouped);

    // The counted rows of one exercise for the given shooters, by the passage kinds. auswKat 0
    // counts every weapon; zeroRowInEmptySwap false leaves a shooter without own rows in the
    // swap passage without a row. Sets the context's swap links for the exercise.
    std::vector<CountedRow> countExercise(int uebungID, const std::vector<RunShooter>& shooters, int auswKat,
                                          bool zeroRowInEmptySwap);

    // What the last run wrote, for its caller in the same transaction: its rows of
    // resultat_auswertung in their order, and its tie-break values with the counted shots of the
    // ranking rule's exercises (none without a rule).
    const std::vector<ResultRow>& results() const { return m_results; }
    const TieBreakValues* tieBreakValues() const { return m_tieBreak.get(); }
    // The least low shot of each shooter (of his rows with one) in each exercise whose rows were
    // read ahead, by exercise, for a run of report type 4; an exercise where a shooter or a low
    // shot is not stored as a number is left out.
    const std::unordered_map<int, std::unordered_map<qint64, double>>& leastLowShots() const { return m_leastLowShots; }
    // The exercises whose every result row the run read ahead, none holding a value before
    // translation (oldwert); the writers need not look for one there.
    const std::set<int>& oldwertFree() const { return m_oldwertFree; }

private:
    struct Weapon {
        std::optional<double> faktor;
        std::optional<int> kategorieID;
        // kategorieID where that category exists: the category a shot under the weapon counts in.
        std::optional<int> category;
    };
    struct Shooter {
        QString namen;
        QString vorname;
        int alterskatid = 0;
        QString typ;
        int sektionID = 0;
    };
    struct Exercise {
        int uebungID = 0;
        int progID = 0;
        QString description;
        QString programme;
    };

    void protocol(const QString& line);
    void stages(int auswID, int reportArgument, bool grouped);
    // Reads the rows of every exercise of the profile in one pass over the shots when they are a
    // large part of them; false when they are not (each exercise is then read on its own).
    bool preloadExercises();
    // The shooters with a row in an exercise of the profile, from the exercises' index alone, when
    // the rows were not read ahead; false (none known) when a row names its shooter otherwise than by
    // a whole number.
    bool shotFromIndex();
    // Sets the shot flags from the shooters known to have a row; false when the statements over
    // every shooter must do it (a flag that is not a whole number).
    bool markShotFromLoaded();
    void fillContext(int reportArgument);
    void loadMasterData();
    std::vector<SubProfile> loadSubProfiles();
    Exercise loadExercise(int uebungID);
    void markShootingPlaces(const SubProfile& sp);
    const std::vector<RunShooter>& runShooters();
    // The category of a weapon a result can be weighed under (WeighedWeapons.h); none otherwise.
    std::optional<int> categoryOf(int gewehrID) const;
    // A result row the ranking cannot weigh: points under a weapon that is gone or without a
    // category (a filler row of the weapon-category pass holds no points).
    bool unweighable(const ResultRow& row) const { return row.resultat && !categoryOf(row.gewehrID); }
    void exerciseStage(const SubProfile& sp);
    // A shooter's stand sheet under one weapon: shooter and weapon.
    using Sheet = std::pair<int, int>;
    // checksOnly: an earlier counting of the exercise for the same shooters and rules gave the
    // rows; only the exercise's checks and links run, and no rows come back. swapFree: set to
    // whether the exercise has no swap passage. unweighed: gets the sheets of the shooters counted
    // whose rows in the programme's passages lie under a weapon the ranking cannot weigh.
    std::vector<CountedRow> count(int uebungID, const std::vector<RunShooter>& shooters, int auswKat,
                                  bool zeroRowInEmptySwap, bool checksOnly, bool* swapFree,
                                  std::set<Sheet>* unweighed = nullptr);
    // Names in the protocol each sheet of the exercise that the ranking leaves out because it cannot
    // weigh it (its weapon gone, or without a category), once per run.
    void nameUnweighedSheets(int uebungID, const std::set<Sheet>& sheets);
    void writeCounted(const QString& table, int uebungID, const std::vector<CountedRow>& rows);
    void addSums(int uebungID, const std::vector<CountedRow>& rows);
    qint64 programmeMaximum(int uebungID);
    double scaleFactor(bool hoch, const std::optional<double>& punkte, int uebungID);
    void weigh(const SubProfile& sp, const Exercise& ex);
    void SetAuszeichnungen(bool auswkranz, int uebungID);
    void CheckDoppelteProgramme(int mUebungID);
    void FillResultatAuswertung(int mUebungID);
    void ConvertFaktor(int faktorID, int mUebungID, int uebungID);
    void weaponCategoryPass();
    void sectionAverage(const SubProfile& sp);
    void priorityExercises();
    void CreatePunkteRang(int uebungID);
    // The shooters the totals rank: the run's list, or for a weapon-category pass its own (kept
    // in m_rankingShooters).
    const std::vector<RunShooter>& rankingShooters();
    // The shooters whose every row in the run's exercises lies under a weapon the ranking cannot
    // weigh: they have no result.
    std::set<int> shootersWithoutResult();
    // withoutResult: the shooters who get no ranking row.
    void totalsStage(const std::set<int>& withoutResult);
    // Takes out of the results what is none: every row of a shooter without a result, and every row
    // the ranking cannot weigh.
    void leaveOutNoResults(const std::set<int>& withoutResult);
    void denseNumbersStage();
    void ranksStage();
    void groupFieldFilter();
    void reversal();
    void writeResults();

    db::Connection& m_conn;
    AuswertungContext& m_ctx;
    RunHost& m_host;

    int m_auswID = 0;
    bool m_grouped = false; // gruppiertMode: the section average is left to the callers
    std::vector<SubProfile> m_subProfiles;
    std::vector<SumGroup> m_summenGruppen;
    std::unordered_map<int, Weapon> m_weapons;
    std::unordered_map<int, QString> m_categories;
    std::unordered_map<int, bool> m_agePflicht; // altersstufen.pflicht by alterID
    std::unordered_map<int, Shooter> m_shooters;
    std::set<int> m_shotAtStart;       // geschossen as the run set it, before any merge
    bool m_shotAtStartLoaded = false;
    std::set<int> m_mergedExercises;   // merged exercises whose rows are already in
    std::set<std::pair<int, Sheet>> m_namedUnweighed; // exercise and sheet named in the protocol
    std::vector<ResultRow> m_results;  // resultat_auswertung
    std::vector<RankingRow> m_ranking; // rangierung
    std::optional<RankingRule> m_rule;  // the profile's ranking rule (rangprofil)
    std::unique_ptr<TieBreakValues> m_tieBreak;
    std::vector<TextKey> m_textKeys[4]; // per priority with a text criterion, one per ranking row
    bool m_divisorReported = false;
    std::vector<RunShooter> m_runShooters; // the shooter filter's list while it is valid
    std::vector<RunShooter> m_rankingShooters;
    bool m_shootersValid = false;
    // Stand-sheet wishes per exercise and shooter (beide, kranz, karte, aFigur as stored).
    using WishKey = StoredWishes;
    // The wishes of an exercise's shooters: the least of each shooter's rows. Held by id while
    // the ids lie close together, as a festival's do: a hash look-up for each of its shot rows
    // cost more than reading the row. Other ids go to a hash.
    class ShooterWishes {
    public:
        void add(int userID, const WishKey& w);
        const WishKey* find(int userID) const;

    private:
        struct Slot {
            WishKey key;
            bool held = false;
        };
        std::vector<Slot> m_byId; // from m_first on
        int m_first = 0;
        size_t m_held = 0;
        std::unordered_map<int, WishKey> m_others;
    };
    std::unordered_map<int, ShooterWishes> m_wishes;

    friend struct KeptRoom;
    // An exercise's shot rows as read, by shooter, passage and row id.
    struct LoadedShot {
        int userID = 0;
        int subID = 0;
        ShotRow shot;
    };
    // The rows of the exercises the ranking rule counts again, kept from their exercise stage
    // until their priority rows are written.
    std::set<int> m_priorityExercises;
    // An exercise's rows, with the positions that put them in passage, shooter and row order
    // (none: they are in that order).
    struct LoadedRows {
        std::vector<LoadedShot> rows;
        std::vector<quint32> order;
        // The rows kept for several runs (SharedShots), read where they are instead of rows.
        const std::vector<LoadedShot>* kept = nullptr;
        const std::vector<LoadedShot>& all() const { return kept ? *kept : rows; }
        size_t size() const { return all().size(); }
        const LoadedShot& at(size_t i) const { return order.empty() ? all()[i] : all()[order[i]]; }
    };
    std::unordered_map<int, LoadedRows> m_loaded;
    SharedShots* m_sharedShots = nullptr;
    HeldCounts* m_heldCounts = nullptr;
    bool m_holdCounts = false; // this run's counted rows go to m_heldCounts
    std::unordered_map<int, std::unordered_map<qint64, double>> m_leastLowShots;
    bool m_keepLowShots = false; // the rows read ahead keep their least low shots
    std::set<int> m_oldwertFree;
    // Exercises read ahead in one pass: the sub-profiles still to count each, and the shooters
    // with a row in them (by userID - m_shotFirst).
    std::unordered_map<int, int> m_preloadUses;
    std::vector<bool> m_shot;
    int m_shotFirst = 0;
    // A priority exercise's counted rows as its exercise stage wrote them, when they are what its
    // priority rows count too (every weapon, no swap passage): the rows and their rowids in
    // punkte_ausgewertet (after afterRowid up to lastRowid), for the shooter list they were
    // counted for.
    struct StageCount {
        std::vector<CountedRow> rows;
        qint64 afterRowid = 0;
        qint64 lastRowid = 0;
        int shooterList = 0;
    };
    std::unordered_map<int, StageCount> m_stageCounts;
    int m_shooterList = 0; // counts the readings of the shooter list
    // Room of vectors the last exercise used, for the next: fresh memory costs more than the rows.
    std::vector<LoadedShot> m_spareRows;
    std::vector<CountedRow> m_spareCounted;
    // Takes the room the process kept from its last run (keep false), or gives the largest room of
    // this run to the process for the next (keep true).
    void exchangeKeptRoom(bool keep);
    // Keeps an exercise's rows as spare room once they are done with, when it is the larger.
    void spareRows(LoadedRows& loaded);
    void spareCounted(std::vector<CountedRow>& rows);

    // One punkte row of a statement (punktID, subID, userID, gewehrID, punkte, beide, kranz,
    // karte, aFigur) and the rows of an exercise in passage, shooter and row order.
    void readShot(const db::Statement& st, LoadedShot& l, WishKey& w) const;
    // By passage, shooter and row.
    static bool shotBefore(const LoadedShot& a, const LoadedShot& b);
    static void sortShots(std::vector<LoadedShot>& rows);
    // The order of rows read in row order: by passage, shooter and row.
    static void orderShots(LoadedRows& loaded);
};

// Shots read ahead once for several runs inside one write transaction, such as the evaluations of
// a competition, which take the same exercises again and again: the rows of an exercise the runs
// are still expected to read are kept after the pass that read them, and the counts and span that
// decide the reading ahead are found once. The runs write no shots, so a run is given exactly the
// rows it would read itself. A run that keeps its least low shots reads its own.
class EvaluationRun::SharedShots {
public:
    // A run still to come reads the exercise (once per run that takes it).
    void expect(int uebungID) { ++m_expected[uebungID]; }

private:
    friend class EvaluationRun;
    struct Kept {
        std::vector<LoadedShot> rows;
        ShooterWishes wishes;
        bool wholeShooters = true;
        int firstUser = 0;
        int lastUser = -1; // below firstUser: no shooter
    };
    std::unordered_map<int, qint64> m_counts;
    std::optional<qint64> m_span;
    std::unordered_map<int, Kept> m_kept;
    std::unordered_map<int, int> m_expected;
    bool m_off = false; // a row that the pass cannot sort out: each run reads its own
};

// The counted rows (punkte_ausgewertet) of the last of several runs inside one write transaction,
// held instead of written: every run empties the table again and nothing else reads it, so only
// the last run's rows would stay. The caller writes them once its runs are done, before its
// transaction ends; they take the row ids they would have taken in the run. A run whose ranking
// rule reads its counted rows back writes them itself.
class EvaluationRun::HeldCounts {
public:
    // Writes the rows held, in the order they were counted, and holds none.
    void write(db::Connection& conn);

private:
    friend class EvaluationRun;
    struct Exercise {
        int zufall = 0;
        int uebungID = 0;
        std::vector<CountedRow> rows;
    };
    std::vector<Exercise> m_exercises;
};

// The room of a run's largest lists (the shots read and the shots counted), kept for the next run
// (gKeptRoom): an office evaluates many times a day, and the lists of a large festival outgrow what
// the heap keeps for reuse, so each run took them fresh from the system and faulted them in a page
// at a time. One list of each kind is kept.
struct KeptRoom {
    std::mutex lock;
    std::vector<EvaluationRun::LoadedShot> rows;
    std::vector<CountedRow> counted;
};

// CreateRangierung on the connection with currentAuswID and gruppiertMode.
bool CreateRangierung(db::Connection& conn, int reportType, AuswertungContext& ctx, RunHost& host);

// Lists in the protocol every shooter marked as having shot who has no age category.
void CheckAlterskategorie(db::Connection& conn, Protocol& protocol);
// Lists in the protocol every shooter marked as having shot whose section does not exist: the run
// leaves him out of every ranking.
void CheckSektion(db::Connection& conn, Protocol& protocol);

} // namespace evaluation
