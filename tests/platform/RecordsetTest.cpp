/*
 * Exercises the database layer against real SQLite files. A fixture builds four small tables in a
 * new file; the tests then drive a Recordset over them and check the outcome through its cursor
 * and through plain SQL on the connection. The usual path is to open a table, move or find, put
 * values into a pending edit with setField, and end that edit with update, cancelUpdate or a move
 * that saves it. Some tests open a second Connection on the same path to play another station. The
 * last two tests do without the fixture and check how DbError turns SQLite result codes into
 * French sentences, first with constructed errors, then with real failures.
 */
#include "platform/db/Recordset.h"
#include "support/TestEnv.h"
#include <QFile>

using db::Connection;
using db::DbError;
using db::Recordset;
using db::Value;

namespace {

// GoogleTest builds a new fixture object per test, so the AUTOINCREMENT ids start again at 1 each
// time. A Recordset is a local of the test body and is destroyed before conn, the connection it
// was built on.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testenv::freshDir(QStringLiteral("rs")) + QStringLiteral("/t.db");
        conn = std::make_unique<Connection>(path, Connection::Mode::ReadWriteCreate);
        // The tables cover three kinds of key: an INTEGER PRIMARY KEY counter (gewehr, munition),
        // no primary key (version) and a text primary key (codes). The aktiv column replaces a
        // Null by its default 0 instead of failing NOT NULL. The VANTREL collations are not built
        // into SQLite, so a connection must have them registered before it compares or sorts by
        // them.
        conn->executeScript(QStringLiteral(
            "CREATE TABLE gewehr (gewehrID INTEGER PRIMARY KEY AUTOINCREMENT,"
            " description TEXT COLLATE VANTREL_NOCASE, faktor REAL DEFAULT 100,"
            " aktiv INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, Edit DATETEXT);"
            "CREATE TABLE version (nummer TEXT COLLATE VANTREL_NOCASE, dbTemplate TEXT COLLATE VANTREL_NOCASE);"
            "CREATE TABLE munition (munID INTEGER PRIMARY KEY AUTOINCREMENT, gewehrID INTEGER,"
            " kaliber TEXT COLLATE VANTREL_NOCASE);"
            "CREATE TABLE codes (code TEXT PRIMARY KEY, wert INTEGER);"));
    }

    // Returns only the first column, as text, in the order SQLite delivers the rows. A query
    // giving several rows needs an ORDER BY for a stable comparison.
    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const auto& r : conn->query(sql))
            out << r.at(0).toString();
        return out;
    }

    QString path;
    std::unique_ptr<Connection> conn;
};

} // namespace

TEST_F(RecordsetTest, CounterTableGivesEachInsertItsNewId)
{
    Recordset rs(*conn);
    rs.openTable(QStringLiteral("gewehr"));
    EXPECT_EQ(rs.keyColumn(), QStringLiteral("gewehrID"));
    // An empty set is at its beginning and its end at once, so there is no current row until
    // addNew and update supply one.
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());

    std::vector<qint64> ids;
    for (const char* name : {"Stgw 90", "Stgw 57", "Karabiner"}) {
        rs.addNew();
        // The field is declared as description; setting it in capitals, and reading gewehrid
        // below, shows that names are matched without regard to case.
        rs.setField(QStringLiteral("DESCRIPTION"), Value(name));
        const qint64 id = rs.update();
        EXPECT_EQ(rs.key(), id);
        // The new row is current and read back from the table: its counter and the defaults.
        EXPECT_EQ(rs.field(QStringLiteral("gewehrid")).toInt(), id);
        EXPECT_EQ(rs.field(QStringLiteral("faktor")).toDouble(), 100.0);
        EXPECT_EQ(rs.field(QStringLiteral("aktiv")).toInt(), 0);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<qint64>{1, 2, 3}));
    // Rows added through the recordset count at once, before the requery below.
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT description FROM gewehr WHERE gewehrID = 2")).toString(),
              QStringLiteral("Stgw 57"));

    // After a requery the last row is the newest one.
    rs.requery();
    rs.moveLast();
    EXPECT_EQ(rs.key(), 3);
    EXPECT_EQ(rs.field(QStringLiteral("description")).toString(), QStringLiteral("Karabiner"));
}

TEST_F(RecordsetTest, FindEditAndDeleteByKey)
{
    for (const char* name : {"A", "B", "C"})
        conn->execute(QStringLiteral("INSERT INTO gewehr (description) VALUES (?)"), {Value(name)});
    Recordset rs(*conn);
    rs.openTable(QStringLiteral("gewehr"));

    // find takes a key value, not a position: 2 is the gewehrID of B.
    ASSERT_TRUE(rs.find(2));
    EXPECT_EQ(rs.field(QStringLiteral("description")).toString(), QStringLiteral("B"));
    // setField on a current row starts the edit by itself. Until update runs, the value is held by
    // the recordset and the table still has the default 100.
    rs.setField(QStringLiteral("faktor"), Value(80.5));
    rs.setField(QStringLiteral("aktiv"), Value(true));
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Edit);
    EXPECT_EQ(rs.field(QStringLiteral("faktor")).toDouble(), 80.5); // pending value visible
    EXPECT_EQ(rs.update(), 2);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT faktor FROM gewehr WHERE gewehrID = 2")).toDouble(), 80.5);
    // A true flag is stored as -1, not 1, so SQL conditions on such a column should compare with
    // <> 0, as the where clause in WhereOrderAndNavigation does.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT aktiv FROM gewehr WHERE gewehrID = 2")).toInt(), -1);
    // Only the changed fields were written.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT description FROM gewehr WHERE gewehrID = 2")).toString(),
              QStringLiteral("B"));

    // A Yes/No field set to Null reads back 0.
    rs.setField(QStringLiteral("aktiv"), Value());
    rs.update();
    EXPECT_EQ(rs.field(QStringLiteral("aktiv")).toInt(), 0);

    // A failed find does not stay on the old row: it leaves the set at its end, which is why row 2
    // has to be found again before it can be deleted.
    EXPECT_FALSE(rs.find(99));
    EXPECT_TRUE(rs.eof());

    ASSERT_TRUE(rs.find(2));
    rs.deleteRecord();
    EXPECT_EQ(rs.key(), 3); // stands on the row that followed
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT description FROM gewehr ORDER BY gewehrID")), (QStringList{"A", "C"}));
    // Row 3 was the last one, so no row follows it and the set ends at eof.
    rs.deleteRecord();
    EXPECT_TRUE(rs.eof());
}

TEST_F(RecordsetTest, TableWithoutCounterIsAddressedByRowid)
{
    Recordset rs(*conn);
    rs.openTable(QStringLiteral("version"));
    // An empty key column name means that the key is SQLite's rowid. find, key and update work
    // with that number in the same way.
    EXPECT_EQ(rs.keyColumn(), QString());
    // Two rows alike in every field: only the rowid tells them apart.
    const qint64 first = [&] {
        rs.addNew();
        rs.setField(QStringLiteral("nummer"), Value("1.009"));
        return rs.update();
    }();
    rs.addNew();
    rs.setField(QStringLiteral("nummer"), Value("1.009"));
    const qint64 second = rs.update();
    EXPECT_NE(first, second);
    EXPECT_EQ(rs.key(), second);

    // If the row were addressed by its field values, this edit would hit both rows. By rowid only
    // the first gets FS, and the second keeps its Null, which coalesce shows as a dash.
    ASSERT_TRUE(rs.find(first));
    rs.setField(QStringLiteral("dbTemplate"), Value("FS"));
    rs.update();
    EXPECT_EQ(column(QStringLiteral("SELECT coalesce(dbTemplate, '-') FROM version ORDER BY rowid")),
              (QStringList{"FS", "-"}));

    ASSERT_TRUE(rs.find(second));
    rs.deleteRecord();
    EXPECT_EQ(column(QStringLiteral("SELECT dbTemplate FROM version")), (QStringList{"FS"}));

    // A primary key that is not an INTEGER counter leaves the rowid as key.
    Recordset codes(*conn);
    codes.openTable(QStringLiteral("codes"));
    // In SQLite only an INTEGER PRIMARY KEY is another name for the rowid. The text key of codes
    // is a separate index, so update returns the rowid, 1 for the first row of an empty table, and
    // not the code X.
    EXPECT_EQ(codes.keyColumn(), QString());
    codes.addNew();
    codes.setField(QStringLiteral("code"), Value("X"));
    EXPECT_EQ(codes.update(), 1);
}

TEST_F(RecordsetTest, JoinedQueryIsReadOnly)
{
    conn->execute(QStringLiteral("INSERT INTO gewehr (description) VALUES ('Stgw 90')"));
    conn->execute(QStringLiteral("INSERT INTO munition (gewehrID, kaliber) VALUES (1, '5.6')"));
    conn->execute(QStringLiteral("INSERT INTO munition (gewehrID, kaliber) VALUES (1, '7.5')"));
    Recordset rs(*conn);
    rs.openQuery(QStringLiteral("SELECT g.description, m.Kaliber FROM gewehr g JOIN munition m ON m.gewehrID = g.gewehrID"
                                " WHERE g.gewehrID = ? ORDER BY m.kaliber"),
                 {Value(1)});
    EXPECT_TRUE(rs.isReadOnly());
    EXPECT_EQ(rs.recordCount(), 2);
    // The query spells the column Kaliber; result columns, like table fields, are found in
    // whatever case they are asked for.
    EXPECT_EQ(rs.field(QStringLiteral("KALIBER")).toString(), QStringLiteral("5.6"));
    rs.moveNext();
    EXPECT_EQ(rs.field(QStringLiteral("kaliber")).toString(), QStringLiteral("7.5"));
    EXPECT_EQ(rs.field(QStringLiteral("Description")).toString(), QStringLiteral("Stgw 90"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Stepping from the last row to eof is allowed; one more step from there throws. A loop must
    // therefore test eof before it moves on.
    EXPECT_THROW(rs.moveNext(), DbError);
    // Back to a real row first, so that the refusals below come from the set being read-only and
    // not from the lack of a current row.
    rs.moveFirst();
    EXPECT_THROW(rs.setField(QStringLiteral("kaliber"), Value("9")), DbError);
    EXPECT_THROW(rs.addNew(), DbError);
    EXPECT_THROW(rs.deleteRecord(), DbError);
    EXPECT_THROW(rs.field(QStringLiteral("nirgends")), DbError);
    // The refused calls left the table as it was, with both rows.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM munition")).toInt(), 2);
}

TEST_F(RecordsetTest, WhereOrderAndNavigation)
{
    for (const char* name : {"zürcher", "Égli", "Egger", "Fischer"})
        conn->execute(QStringLiteral("INSERT INTO gewehr (description, aktiv) VALUES (?, -1)"), {Value(name)});
    conn->execute(QStringLiteral("INSERT INTO gewehr (description, aktiv) VALUES ('Aus', 0)"));
    Recordset rs(*conn);
    // The bound value is in lower case, yet it excludes Fischer because the comparison uses the
    // column's own collation, which ignores case. Aus drops out through its flag of 0.
    rs.openTable(QStringLiteral("gewehr"), QStringLiteral("aktiv <> 0 AND description <> ?"), {Value("fischer")},
                 QStringLiteral("description COLLATE VANTREL_SORT"));
    QStringList seen;
    for (; !rs.eof(); rs.moveNext())
        seen << rs.field(QStringLiteral("description")).toString();
    // The sort collation treats É like E and ignores case: Egger comes before Égli because g
    // precedes l. Plain byte order would put Égli after zürcher, as the UTF-8 bytes of É are
    // higher than z.
    EXPECT_EQ(seen, (QStringList{"Egger", "Égli", "zürcher"}));
    rs.moveLast();
    rs.movePrevious();
    EXPECT_EQ(rs.field(QStringLiteral("description")).toString(), QStringLiteral("Égli"));
    // From Égli the first step reaches Egger and the second goes before the first row, where bof
    // is true and reading a field throws.
    rs.movePrevious();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_THROW(rs.field(QStringLiteral("description")), DbError);
    EXPECT_THROW(rs.openTable(QStringLiteral("nirgends")), DbError);
}

TEST_F(RecordsetTest, MovingAwaySavesAndCancelDrops)
{
    for (const char* name : {"A", "B"})
        conn->execute(QStringLiteral("INSERT INTO gewehr (description) VALUES (?)"), {Value(name)});
    Recordset rs(*conn);
    rs.openTable(QStringLiteral("gewehr"));
    rs.setField(QStringLiteral("description"), Value("A2"));
    // Leaving the row writes the pending A2 without a call to update. Code that wants to discard
    // an edit must call cancelUpdate before it moves.
    rs.moveNext();
    rs.setField(QStringLiteral("description"), Value("B2"));
    rs.cancelUpdate();
    EXPECT_EQ(rs.field(QStringLiteral("description")).toString(), QStringLiteral("B"));
    // Cancelling a new row that was never updated inserts nothing and returns to the row that was
    // current before addNew.
    rs.addNew();
    rs.cancelUpdate();
    EXPECT_EQ(rs.key(), 2); // back on the row that was current
    EXPECT_EQ(column(QStringLiteral("SELECT description FROM gewehr ORDER BY gewehrID")), (QStringList{"A2", "B"}));
}

TEST_F(RecordsetTest, SeesChangesOfAnotherStation)
{
    conn->execute(QStringLiteral("INSERT INTO gewehr (description) VALUES ('A')"));
    conn->execute(QStringLiteral("INSERT INTO gewehr (description) VALUES ('B')"));
    Recordset rs(*conn);
    rs.openTable(QStringLiteral("gewehr"));
    EXPECT_EQ(rs.field(QStringLiteral("description")).toString(), QStringLiteral("A"));

    Connection other(path);
    other.execute(QStringLiteral("UPDATE gewehr SET description = 'A neu' WHERE gewehrID = 1"));
    other.execute(QStringLiteral("DELETE FROM gewehr WHERE gewehrID = 2"));
    // Going to the next row and back makes the recordset read row 1 again, so the other station's
    // text appears without a requery.
    rs.moveNext();
    rs.moveFirst();
    EXPECT_EQ(rs.field(QStringLiteral("description")).toString(), QStringLiteral("A neu"));
    // The row deleted elsewhere is reported, not shown as empty, and its change is refused.
    rs.moveNext();
    // The deleted row keeps its place in the open set, so moveNext still lands on it; only reading
    // its fields fails.
    EXPECT_THROW(rs.field(QStringLiteral("description")), DbError);
    // Setting the field is accepted even though the row is gone. The refusal comes from update, so
    // callers have to be ready for the error there.
    rs.setField(QStringLiteral("description"), Value("B neu"));
    EXPECT_THROW(rs.update(), DbError);
    // The edit is still pending after the failed update. Dropping it keeps a later move from
    // trying to save it again.
    rs.cancelUpdate();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM gewehr")).toInt(), 1);
}

TEST_F(RecordsetTest, AnUpdateWritesOnlyTheFieldsThatDifferFromTheRowAsShown)
{
    conn->execute(QStringLiteral("INSERT INTO gewehr (description, faktor, aktiv) VALUES ('Fass 90', 100, -1)"));
    Recordset rs(*conn);
    rs.openTable(QStringLiteral("gewehr"));
    // Taken as a separate Row before the other station writes, this is the state the user saw and
    // the base for the comparison in dropUnchanged.
    const db::Row shown = rs.row();
    // Another station changes the factor and the flag meanwhile.
    Connection other(path);
    other.execute(QStringLiteral("UPDATE gewehr SET faktor = 95, aktiv = 0"));
    // Every field is set again; only the description differs from what was shown.
    rs.setField(u"description", Value("Fass 57"));
    rs.setField(u"faktor", Value(qint64(100)));
    rs.setField(u"aktiv", Value(true));
    // Compares the pending values with the shown row, not with the table. The integer 100 equals
    // the shown 100.0 and true equals the shown -1, so both are dropped and only the description
    // is left to write.
    rs.dropUnchanged(shown);
    rs.update();
    // The other station's 95 and 0 survive. Without dropUnchanged the update would have put back
    // 100 and -1.
    EXPECT_EQ(conn->query(QStringLiteral("SELECT description, faktor, aktiv FROM gewehr"))[0].values(),
              (std::vector<Value>{Value("Fass 57"), Value(95.0), Value(qint64(0))}));
}

TEST_F(RecordsetTest, SameStoredValueAsATable)
{
    struct Case {
        Value a, b;
        bool same;
    };
    // Null and empty text count as the same, an integer equals a real of the same value, and the
    // text 2 equals the number 2. Text differs by case, and Null is not the same as 0.
    const Case cases[] = {
        {Value(), Value(""), true},           {Value(), Value::empty(), true}, {Value(""), Value("x"), false},
        {Value(qint64(2)), Value(2.0), true}, {Value(2.5), Value(2.0), false}, {Value("2"), Value(qint64(2)), true},
        {Value("abc"), Value("ABC"), false},  {Value(), Value(qint64(0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::sameStoredValue(c.a, c.b), c.same) << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
}

TEST_F(RecordsetTest, RestoringThePositionAfterAFailedInsertLeavesTheSetAtItsEndWithoutReading)
{
    conn->execute(QStringLiteral("INSERT INTO gewehr (description) VALUES ('A')"));
    Recordset rs(*conn);
    // No id is negative, so the filter matches nothing and the set opens at its end.
    rs.openTable(QStringLiteral("gewehr"), QStringLiteral("gewehrID = -1"));
    ASSERT_TRUE(rs.eof());
    const Recordset::Position before = rs.savePosition();
    {
        // The inner block ends the transaction before the other connection asks for its lock;
        // conn's own write lock would otherwise stand in the way.
        db::Transaction tx(*conn);
        rs.addNew();
        rs.setField(u"description", Value("B"));
        rs.update();
        // The inserted row becomes current although it does not match the filter. After the
        // rollback it no longer exists, so the recordset must not stay on it.
        EXPECT_FALSE(rs.eof());
        // The transaction rolls back here, as when a later write of the same save fails.
    }
    // Another station holds the file: restoring must not read.
    Connection other(path);
    // In rollback-journal mode this lock also keeps other connections from reading, so a query
    // made by restorePosition would fail with a busy error.
    other.executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
    rs.restorePosition(before);
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    // Release the lock first, because the check below reads through conn.
    other.executeScript(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(column(QStringLiteral("SELECT description FROM gewehr")), QStringList{"A"});
}

TEST(DbErrors, EachCommonFailureHasItsFrenchSentenceAndTheDatabaseTextBelow)
{
    struct Case {
        int code;
        const char* sqlite;
        QString sentence;
    };
    // The codes are SQLite's primary result codes. An extended code keeps the primary one in its
    // low byte: 5 | (2 << 8) is 517, and 517 & 0xFF is 5 again, so it gets the same sentence as
    // plain 5.
    const Case cases[] = {
        {26, "file is not a database", QStringLiteral("Ce fichier n'est pas une base de données.")},
        {11, "database disk image is malformed",
         QStringLiteral("La base de données est endommagée; réparez-la (Fichier, Réparer) ou reprenez une copie de sauvegarde.")},
        {5, "database is locked",
         QStringLiteral("La base de données est occupée par une autre station. Veuillez réessayer dans un instant.")},
        {5 | (2 << 8), "database is locked", // an extended code of the same kind
         QStringLiteral("La base de données est occupée par une autre station. Veuillez réessayer dans un instant.")},
        {6, "database table is locked",
         QStringLiteral("La base de données est occupée par une autre station. Veuillez réessayer dans un instant.")},
        {8, "attempt to write a readonly database",
         QStringLiteral("La base de données ne peut pas être modifiée: le fichier ou son dossier est protégé en écriture.")},
        {13, "database or disk is full", QStringLiteral("Le disque est plein: la base de données ne peut pas être écrite.")},
        {10, "disk I/O error", QStringLiteral("Erreur de lecture ou d'écriture sur le disque de la base de données.")},
        {14, "unable to open database: /x/compactsh.mdb",
         QStringLiteral("Le fichier de la base de données ne peut pas être ouvert ou créé.")},
        {3, "access permission denied", QStringLiteral("L'accès à la base de données est refusé.")},
    };
    for (const Case& c : cases) {
        const DbError e(QString::fromUtf8(c.sqlite), c.code);
        // The message is the French sentence, a CR LF and SQLite's own text, while detail holds
        // that text alone.
        EXPECT_EQ(e.message(), c.sentence + QStringLiteral("\r\n") + QString::fromUtf8(c.sqlite)) << c.code;
        EXPECT_EQ(e.detail(), QString::fromUtf8(c.sqlite));
    }
    // Other failures keep their own text; a row gone has its sentence alone.
    EXPECT_EQ(DbError(QStringLiteral("UNIQUE constraint failed: x.y"), 19).message(), QStringLiteral("UNIQUE constraint failed: x.y"));
    // The text passed in, gone, does not appear in the message for this code.
    EXPECT_EQ(DbError(QStringLiteral("gone"), db::kRecordGone).message(),
              QStringLiteral("Cet enregistrement n'existe plus: une autre station l'a supprimé."));
}

TEST(DbErrors, RealFailuresReachTheMapping)
{
    const QString dir = testenv::freshDir(QStringLiteral("errs"));
    // A text file named like a database.
    const QString text = dir + QStringLiteral("/text.mdb");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file must have content, since SQLite takes an empty file for a new, empty database.
        // Twenty lines go well past the 100-byte header that it checks.
        f.write(QByteArray("Ceci n'est pas une base de données, seulement un texte assez long.\n").repeated(20));
    }
    try {
        Connection c(text);
        // SQLite reads the header only when it first needs the file, so opening alone may succeed;
        // this query forces the read.
        c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        ADD_FAILURE() << "a text file opened as a database";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ce fichier n'est pas une base de données.\r\n"))) << e.message().toStdString();
    }
    // The write lock of another station.
    const QString path = dir + QStringLiteral("/t.db");
    Connection c(path, Connection::Mode::ReadWriteCreate);
    c.executeScript(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    // A short wait makes the blocked insert give up quickly instead of holding up the test run.
    c.setBusyTimeout(20);
    Connection other(path);
    other.executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        c.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        ADD_FAILURE() << "written under another station's lock";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("La base de données est occupée"))) << e.message().toStdString();
    }
    other.executeScript(QStringLiteral("ROLLBACK"));
}
