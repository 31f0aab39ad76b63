/*
 * Checks the database layer against real SQLite files: transactions and locking, case and accent
 * rules for text, name clean-up, dates, yes/no columns, typed statement access, secure deletion
 * and cache size. A test that needs a database opens its own through newDb(), and many fill it
 * with makeNames(), whose nine rows and their ids the expected results rest on. Transactions work
 * by scope: leaving a block without a commit rolls back, so the inner blocks are part of what is
 * tested.
 */
#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "support/BusySleeps.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QCryptographicHash>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

using db::Connection;
using db::Transaction;
using db::Value;

namespace {

// Gives a path and nothing more; the first connection to it has to open with ReadWriteCreate so
// that the file comes into being.
QString newDb()
{
    return testenv::freshDir(QStringLiteral("db")) + QStringLiteral("/t.db");
}

// Covers the bytes of the database file itself, not those of a journal beside it.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Inserts nine rows into an empty table, so the ids run from 1 in the order of the list: zürcher
// is 1, Égli 2, Fischer 3. Tests select by these ids and count the rows, so a name added, removed
// or moved here changes their results.
void makeNames(Connection& c)
{
    // An explicit NULL for aktiv is not covered by DEFAULT alone; ON CONFLICT REPLACE is what
    // turns it into 0. The collation on name makes a plain = in the queries follow the project's
    // case rule.
    c.executeScript(QStringLiteral(
        "CREATE TABLE n (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE VANTREL_NOCASE,"
        " aktiv INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, datum DATETEXT);"));
    for (const char* n : {"zürcher", "Égli", "Fischer", "Egger", "Zimmermann", "meier", "émile", "D'Alessandro", "50% Rabatt"})
        c.execute(QStringLiteral("INSERT INTO n (name) VALUES (?)"), {Value(n)});
}

} // namespace

TEST(Db, FailingStatementInTransactionLeavesFileUnchanged)
{
    // The database is built in a block of its own, so its connection is gone before the hash is
    // taken.
    const QString path = newDb();
    {
        Connection c(path, Connection::Mode::ReadWriteCreate);
        makeNames(c);
    }
    const QByteArray before = fileHash(path);
    Connection c(path);
    // The first insert succeeds inside the transaction and the second names a table that does not
    // exist. The exception skips commit() and destroys t on its way out, which takes the row 'neu'
    // back.
    EXPECT_THROW(
        {
            Transaction t(c);
            c.execute(QStringLiteral("INSERT INTO n (name) VALUES ('neu')"));
            c.execute(QStringLiteral("INSERT INTO nirgends (x) VALUES (1)"));
            t.commit();
        },
        db::DbError);
    // The same connection must be usable again: no transaction is left open, and the count is the
    // nine rows of makeNames().
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM n")).toInt(), 9);
    EXPECT_EQ(fileHash(path), before);
}

TEST(Db, ErrorsCarrySqliteMessage)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    try {
        c.execute(QStringLiteral("SELECT * FROM missing_table"));
        // Reached when execute() returns normally, so a swallowed error cannot pass as success.
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such table: missing_table")));
    }
    // Double-quoted strings are identifiers, never text.
    EXPECT_THROW(c.execute(QStringLiteral("SELECT \"text\"")), db::DbError);
}

TEST(Db, TextComparesWithoutCaseButKeepsAccents)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    makeNames(c);
    struct Case {
        // SQLite's own NOCASE folds ASCII letters alone, so "ZÜRCHER" finding "zürcher" depends on
        // the project's collation. "Emile" finds nothing because the stored name is "émile": case
        // is folded, the accent is kept.
        const char* typed;
        qint64 expected;
    } cases[] = {{"Meier", 1}, {"MEIER", 1}, {"Émile", 1}, {"Emile", 0}, {"ZÜRCHER", 1}, {"zurcher", 0}};
    for (const Case& k : cases)
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM n WHERE name = ?"), {Value(k.typed)}).toInt(), k.expected)
            << k.typed;
}

TEST(Db, NoCaseKeysAreEqualExactlyWhenTextsCompareEqual)
{
    // The pairs are not marked as equal or different. What counts is that key and comparison
    // agree, so that a lookup by key and a comparison in SQL or C++ do not part ways over the same
    // two texts.
    const struct {
        const char16_t* a;
        const char16_t* b;
    } cases[] = {
        {u"Les <As> & Co", u"LES <AS> & CO"},
        {u"Équipe", u"équipe"},
        {u"Équipe", u"Equipe"},
        {u"\u212Aelvin", u"kelvin"}, // the Kelvin sign folds to k
        {u"Straße", u"STRASSE"},
        {u"\U00010400", u"\U00010428"}, // a capital and its small letter beyond the first plane
        {u"Groupe 1", u"Groupe 1 "},
        {u"", u""},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        // Both sides are truth values: "Équipe" and "Equipe" pass when the keys differ and
        // compareNoCase() is not 0, or when both report equality.
        EXPECT_EQ(db::noCaseKey(a) == db::noCaseKey(b), db::compareNoCase(a, b) == 0);
    }
}

// A name as a person reads it, alike in C++ and in SQL: the white space around it goes (blanks,
// no-break spaces, tabs, line ends and the wide Unicode blanks, on either side or both), a run of
// white space inside it is one blank, the characters without width or glyph (soft hyphen,
// zero-width space, word joiner, zero-width no-break space) are none of it, and a text of white
// space alone is empty.
TEST(Db, ANameIsWhatAPersonReadsAlikeInCAndSql)
{
    const struct {
        const char16_t* text;
        const char16_t* read;
    } cases[] = {
        {u"Thun 50", u"Thun 50"},
        {u"Thun 50 ", u"Thun 50"},
        {u" Thun 50", u"Thun 50"},
        {u"Thun 50\u00A0", u"Thun 50"},
        {u"\u00A0Thun 50", u"Thun 50"},
        {u"\tThun 50", u"Thun 50"},
        {u"Thun 50\t", u"Thun 50"},
        {u"\u00A0 Thun 50\t\u00A0", u"Thun 50"},
        {u"Thun 50\r\n", u"Thun 50"},
        {u"\u3000Zürich\u2009\u202F", u"Zürich"},
        {u"Thun\u00A050", u"Thun 50"},
        {u"Alpha  Team", u"Alpha Team"},
        {u"Alpha \u00A0\t Team", u"Alpha Team"},
        {u"Alpha\u2009Team", u"Alpha Team"},
        {u"\tA\tB\t", u"A B"},
        {u"Al\u00ADpha", u"Alpha"},
        {u"Alpha\u200B Team", u"Alpha Team"},
        {u"\u200BAlpha\u2060Team\uFEFF", u"AlphaTeam"},
        {u"Alpha \u200B Team", u"Alpha Team"},
        {u"\u00AD \u200B", u""},
        {u"\u00A0\t ", u""},
        {u"", u""},
        {u"Zürich", u"Zürich"},
        {u"A B C", u"A B C"},
        {u"Ab c ", u"Ab c"},
        {u"Ab  c", u"Ab c"},
        // An accent written after its letter is the accented letter; the marks of writing direction and
        // the grapheme joiner are no part of a name; the joiners that shape what is shown are.
        {u"Zu\u0308rich", u"Zürich"},
        {u"ZU\u0308RICH 50", u"ZÜRICH 50"},
        {u"Gene\u0300ve \u00A0Ville", u"Genève Ville"},
        {u"Zu\u034F\u0308rich", u"Zürich"},
        {u"Zürich\u034F", u"Zürich"},
        {u"\u200EThun 50\u200F", u"Thun 50"},
        {u"Thun\u200E 50", u"Thun 50"},
        {u"\u05D1\u05E8\u05DF\u200F 50", u"\u05D1\u05E8\u05DF 50"},
        {u"\u0628\u0631\u0646\u061C", u"\u0628\u0631\u0646"},
        {u"\u200E\u200F\u034F", u""},
        {u"\u0915\u094D\u200D\u0937", u"\u0915\u094D\u200D\u0937"},
        {u"\u0645\u200C\u0627", u"\u0645\u200C\u0627"},
        {u"\U0001F468\u200D\U0001F469", u"\U0001F468\u200D\U0001F469"},
    };
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    for (const auto& k : cases) {
        const QString text = QString::fromUtf16(k.text), read = QString::fromUtf16(k.read);
        SCOPED_TRACE(text.toStdString());
        // Both routes are held against the same expected text, so a change made to the C++
        // function or to the SQL one alone shows up here.
        EXPECT_EQ(db::nameText(text), read);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT NAMETEXT(?)"), {Value(text)}).toString(), read);
    }
    // NULL stays NULL and does not become the empty text that a name of white space gives.
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT NAMETEXT(NULL)")).isNull());
}

TEST(Db, LikeFollowsTheSameRuleAndEscapesTypedText)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    makeNames(c);
    // The C++ literal '\\' reaches SQL as a single backslash, the escape character that the
    // pattern helpers must also use. The pattern itself is bound, so a quote as in "d'a" needs no
    // care.
    auto count = [&](const QString& pattern) {
        return c.scalar(QStringLiteral("SELECT count(*) FROM n WHERE name LIKE ? ESCAPE '\\'"), {pattern}).toInt();
    };
    EXPECT_EQ(count(db::likePrefix(QStringLiteral("ME"))), 1);
    EXPECT_EQ(count(db::likePrefix(QStringLiteral("égl"))), 1);
    // "égl" found Égli just before; without the accent nothing starts that way, as Egger differs
    // at the third letter.
    EXPECT_EQ(count(db::likePrefix(QStringLiteral("egl"))), 0);
    EXPECT_EQ(count(db::likePrefix(QStringLiteral("d'a"))), 1);
    EXPECT_EQ(count(db::likePrefix(QStringLiteral("50%"))), 1);
    // With the underscore left as a wildcard, "5_" would match the "50" of "50% Rabatt" and give
    // 1.
    EXPECT_EQ(count(db::likePrefix(QStringLiteral("5_"))), 0);
    // Typed * and ? become the SQL wildcards: "*mann" finds Zimmermann, "m?ier" finds meier.
    EXPECT_EQ(count(db::likePatternFromTyped(QStringLiteral("*mann"))), 1);
    EXPECT_EQ(count(db::likePatternFromTyped(QStringLiteral("m?ier"))), 1);
}

TEST(Db, SortCollationPutsAccentsBesideTheirLetter)
{
    // By bytes alone Égli would come last, since its first UTF-8 byte is higher than that of any
    // ASCII letter. The expected place between Egger and Fischer therefore proves that the sort
    // collation is at work.
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    makeNames(c);
    QStringList names;
    for (const auto& r : c.query(QStringLiteral(
             "SELECT name FROM n WHERE name IN ('Egger','Égli','Fischer','Zimmermann','zürcher') "
             "ORDER BY name COLLATE VANTREL_SORT")))
        names << r[0].toString();
    EXPECT_EQ(names, (QStringList{"Egger", "Égli", "Fischer", "Zimmermann", "zürcher"}));
}

TEST(Db, YesNoColumnTakesNullAsZeroAndKeepsTrue)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    makeNames(c);
    // Binding an empty Value passes an explicit NULL, which is a different case from leaving the
    // column out as makeNames() does.
    c.execute(QStringLiteral("INSERT INTO n (name, aktiv) VALUES ('a', ?)"), {Value()});
    // Taken before the next insert, which replaces the connection's last id.
    const qint64 a = c.lastInsertId();
    c.execute(QStringLiteral("INSERT INTO n (name, aktiv) VALUES ('b', ?)"), {Value(true)});
    const qint64 b = c.lastInsertId();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT aktiv FROM n WHERE id = ?"), {a}).toInt(), 0);
    // True is stored as -1, not 1, so SQL that compares aktiv with 1 would miss it.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT aktiv FROM n WHERE id = ?"), {b}).toInt(), -1);
    // The row held -1 until now, so the 0 read afterwards shows that the NULL rule works for
    // updates as well as inserts.
    c.execute(QStringLiteral("UPDATE n SET aktiv = ? WHERE id = ?"), {Value(), b});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT aktiv FROM n WHERE id = ?"), {b}).toInt(), 0);
}

TEST(Db, DateColumnsReadAsDatesAndYearWorks)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    makeNames(c);
    const QDateTime when(QDate(2024, 6, 1), QTime(8, 15, 0));
    c.execute(QStringLiteral("INSERT INTO n (name, datum) VALUES ('d', ?)"), {Value(when)});
    // YEAR is not a built-in SQLite function; the connection has to supply it.
    auto row = c.queryOne(QStringLiteral("SELECT datum, YEAR(datum) AS j FROM n WHERE name = 'd'"));
    ASSERT_TRUE(row);
    // The query names the column in small letters and the row is asked for it in capitals: lookup
    // by name ignores case.
    EXPECT_TRUE((*row)[QStringLiteral("DATUM")].isDateTime());
    EXPECT_EQ((*row)[QStringLiteral("datum")].toDateTime(), when);
    EXPECT_EQ((*row)[QStringLiteral("j")].toInt(), 2024);
}

TEST(Db, NestedTransactionRollsBackOnlyItsPart)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    makeNames(c);
    Transaction outer(c);
    c.execute(QStringLiteral("INSERT INTO n (name) VALUES ('outer')"));
    {
        // Ends its block without a commit, so its insert is undone while outer is still open and
        // can go on to commit its own.
        Transaction inner(c);
        c.execute(QStringLiteral("INSERT INTO n (name) VALUES ('inner')"));
    }
    outer.commit();
    // One row is left, 'outer'. A count of 2 would mean the inner part survived, and 0 that it
    // took the outer part with it.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM n WHERE name IN ('outer','inner')")).toInt(), 1);
}

TEST(Db, SecondWriterWaitsForTheFirstAndThenSucceeds)
{
    // Declared first: it outlives the thread that sleeps.
    testenv::BusySleeps sleeps;
    const QString path = newDb();
    {
        Connection c(path, Connection::Mode::ReadWriteCreate);
        makeNames(c);
    }
    Connection first(path);
    // Together with the insert below, this holds the write lock until t.commit(), which is what
    // the second connection runs into.
    Transaction t(first);
    first.execute(QStringLiteral("INSERT INTO n (name) VALUES ('first')"));
    // Atomic because this thread polls it while the other one sets it. The error string needs no
    // such care, as it is read after join().
    std::atomic<bool> done{false};
    std::string error;
    std::thread other([&] {
        try {
            // Opened inside the thread that uses it, so the two writers share the file but no
            // connection.
            Connection second(path);
            // It waits for the first however long the machine takes to get there.
            second.setBusyTimeout(testenv::kHangMs);
            Transaction t2(second);
            second.execute(QStringLiteral("INSERT INTO n (name) VALUES ('second')"));
            t2.commit();
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Set after a failure as well, so that the wait below ends at once and does not run for
        // the full kHangMs.
        done = true;
    });
    // The second writer's busy handler sleeps: it waits for the lock, and has not written.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sleeps.count() > 0 || done; }, testenv::kHangMs));
    // EXPECT and not ASSERT while the thread runs: an ASSERT would return from the test, and
    // destroying a std::thread that has not been joined ends the process.
    EXPECT_GT(sleeps.count(), 0) << "second writer did not wait";
    EXPECT_FALSE(done.load()) << "second writer ended under the first one's lock";
    // Has to come before join(). The other thread waits for this lock, so joining first would
    // block both until its busy timeout ran out.
    t.commit();
    other.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(first.scalar(QStringLiteral("SELECT count(*) FROM n WHERE name IN ('first','second')")).toInt(), 2);
}

TEST(DbValue, WholeNumbersOfDoublesRoundHalfToEvenAndStayInRange)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and the text "7.5" gives 8. A
    // finite number beyond 64 bits stops at the nearest limit, while the text "1e999", too large
    // for a double, counts as no number and gives 0.
    struct Case {
        Value in;
        qint64 expected;
    } cases[] = {
        {Value(2.5), 2},
        {Value(3.5), 4},
        {Value(-2.5), -2},
        {Value(QStringLiteral("7.5")), 8},
        {Value(1e300), std::numeric_limits<qint64>::max()},
        {Value(-1e300), std::numeric_limits<qint64>::min()},
        {Value(QStringLiteral("1e999")), 0},
        {Value(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.in.toInt(), c.expected) << c.in.toString().toStdString();
}

TEST(Db, ColumnsReadAsStoredWithoutValues)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    makeNames(c);
    // Gives row 1, the one the cases read, a date; makeNames() leaves datum NULL.
    c.execute(QStringLiteral("UPDATE n SET datum = '2024-06-01 08:15:00' WHERE name = 'zürcher'"));
    using T = db::Statement::ColumnType;
    // The fields that do not belong to the column's type are expected at zero or null, so a value
    // left over from another type would be noticed. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold; a detour through one would change its last digit.
    struct Case {
        const char* expression;
        T type;
        qint64 whole;
        double real;
        QByteArray text;
    } cases[] = {
        {"-42", T::Int, -42, 0, {}},
        {"9007199254740993", T::Int, 9007199254740993LL, 0, {}},
        {"2.5", T::Double, 0, 2.5, {}},
        {"NULL", T::Null, 0, 0, {}},
        {"''", T::Text, 0, 0, ""},
        {"name", T::Text, 0, 0, "z\xC3\xBCrcher"},
        {"datum", T::Text, 0, 0, "2024-06-01 08:15:00"}, // a date column stays its stored text
        {"x'00ff'", T::Blob, 0, 0, {}},
    };
    for (const Case& k : cases) {
        // The expression is pasted into the SQL because a bound parameter could not stand for a
        // column such as name or datum.
        db::Statement st(c, QStringLiteral("SELECT %1 AS Wert FROM n WHERE id = 1").arg(QLatin1String(k.expression)));
        ASSERT_TRUE(st.step()) << k.expression;
        const db::Statement::StoredColumn v = st.stored(0);
        EXPECT_EQ(v.type, k.type) << k.expression;
        EXPECT_EQ(v.whole, k.whole) << k.expression;
        EXPECT_EQ(v.real, k.real) << k.expression;
        EXPECT_EQ(v.utf8.toByteArray(), k.text) << k.expression;
        // Needed beside the comparison above, since a null and an empty QByteArray compare equal.
        // This line is what tells '' apart from NULL, a number or a blob.
        EXPECT_EQ(v.utf8.isNull(), k.type != T::Text) << k.expression; // an empty text is still a text
        // The alias is "Wert", so the lookup ignores case. It also replaces the column's own name,
        // which is why "name" gives -1 even when that column is selected.
        EXPECT_EQ(st.columnIndex(u"wert"), 0);
        EXPECT_EQ(st.columnIndex(u"name"), -1);
    }
    // Stepping on reads the next row's text.
    db::Statement st(c, QStringLiteral("SELECT name FROM n WHERE id IN (2, 3) ORDER BY id"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.stored(0).utf8.toByteArray(), QByteArray("\xC3\x89gli"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.stored(0).utf8.toByteArray(), QByteArray("Fischer"));
}

TEST(Db, TypedBindingsStoreWhatValuesStoreAndRewindKeepsThem)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    // Pairs a typed bind call with the Value that must store the same thing. In the "flag" row,
    // Value(true) has to equal a bound -1. Parameters count from 1, result columns from 0.
    struct Case {
        const char* name;
        std::function<void(db::Statement&)> bindTyped;
        Value value;
    } cases[] = {
        {"null", [](db::Statement& st) { st.bindNull(1); }, Value()},
        {"whole", [](db::Statement& st) { st.bindInt(1, -9007199254740993LL); }, Value(-9007199254740993LL)},
        {"flag", [](db::Statement& st) { st.bindInt(1, -1); }, Value(true)},
        {"number", [](db::Statement& st) { st.bindDouble(1, 0.1 + 0.2); }, Value(0.1 + 0.2)},
        {"text", [](db::Statement& st) { st.bindText(1, u"Zürcher \u00e9"); }, Value(QStringLiteral("Zürcher \u00e9"))},
        {"empty text", [](db::Statement& st) { st.bindText(1, QString()); }, Value(QString())},
    };
    for (const Case& k : cases) {
        // typeof() shows the storage class and quote() the content as an SQL literal, so 1 and '1'
        // would not pass as equal. Both uses of ?1 share a single binding.
        db::Statement typed(c, QStringLiteral("SELECT typeof(?1), quote(?1)"));
        k.bindTyped(typed);
        ASSERT_TRUE(typed.step()) << k.name;
        const db::Row expected = c.queryOne(QStringLiteral("SELECT typeof(?1), quote(?1)"), {k.value}).value();
        EXPECT_EQ(typed.column(0).toString(), expected.at(0).toString()) << k.name;
        EXPECT_EQ(typed.column(1).toString(), expected.at(1).toString()) << k.name;
        // Run again without binding: the same value.
        typed.rewind();
        // A rewind that dropped the binding would leave the parameter NULL, and quote() would then
        // give NULL for the rows that hold a value.
        ASSERT_TRUE(typed.step()) << k.name;
        EXPECT_EQ(typed.column(1).toString(), expected.at(1).toString()) << k.name;
    }
}

TEST(Db, ClearingWorkTablesKeepsSecureDeleteForEveryOtherDelete)
{
    const QString path = newDb();
    {
        Connection c(path, Connection::Mode::ReadWriteCreate);
        // Makes SQLite overwrite deleted content with zeros. Without it the bytes of a deleted row
        // can stay readable in the file.
        c.execute(QStringLiteral("PRAGMA secure_delete = 1"));
        c.executeScript(QStringLiteral("CREATE TABLE work (t TEXT); CREATE TABLE people (t TEXT);"));
        // Both tables are filled in turn, with texts that can be told apart in the raw file.
        for (int i = 0; i < 50; ++i) {
            c.execute(QStringLiteral("INSERT INTO work (t) VALUES ('derived-row')"));
            c.execute(QStringLiteral("INSERT INTO people (t) VALUES ('private-name')"));
        }
        c.clearWorkTables({"work"});
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT Count(*) FROM work")).toInt(), 0);
        // A table that does not exist fails, and the setting is back all the same.
        EXPECT_THROW(c.clearWorkTables({"missing"}), db::DbError);
        // Read after the failed call, so it covers the way out through the exception. The delete
        // below relies on it: with the setting off, the names could remain in the file.
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA secure_delete")).toInt(), 1);
        c.execute(QStringLiteral("DELETE FROM people"));
    }
    // Reads the raw bytes after the connection's block has ended, since a query would show the
    // rows gone whether or not their content was overwritten.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("private-name"));
}

// A large job's wider page cache lasts until its outermost transaction ends, committed or not;
// outside a transaction nothing widens.
TEST(Db, WidenedCacheEndsWithTheOutermostTransaction)
{
    Connection c(newDb(), Connection::Mode::ReadWriteCreate);
    makeNames(c);
    const qint64 usual = c.scalar(QStringLiteral("PRAGMA cache_size")).toInt();
    // A negative cache_size counts KiB and a positive one counts pages. The size comparison below
    // negates this value, so it has to be negative.
    ASSERT_LT(usual, 0);
    for (const bool commit : {true, false}) {
        Transaction outer(c);
        {
            // The widening is asked for inside the inner transaction and read after that one has
            // committed, to show that it lasts until the outer one ends.
            Transaction inner(c);
            c.widenCacheForTransaction();
            inner.commit();
        }
        // A number of pages beyond the usual size, or the usual size where the cache has no area.
        const qint64 wide = c.scalar(QStringLiteral("PRAGMA cache_size")).toInt();
        // Compares bytes, taking a page as 4096. With a usual size of -2000, for example, that is
        // 2,048,000 bytes, so wide would have to be more than 500 pages.
        EXPECT_TRUE(wide == usual || wide * 4096 > -usual * 1024) << wide;
        c.execute(QStringLiteral("INSERT INTO n (name) VALUES ('Wyss')"));
        if (commit)
            outer.commit();
        else
            outer.rollback();
        // Read in both rounds, after the commit and after the rollback, and each time the usual
        // size must be back.
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA cache_size")).toInt(), usual);
    }
    // Two rounds inserted the name and the second was rolled back, so one row remains.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Count(*) FROM n WHERE name = 'Wyss'")).toInt(), 1);
    c.widenCacheForTransaction();
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA cache_size")).toInt(), usual);
}
