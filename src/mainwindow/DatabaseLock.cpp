/*
 * Hashes, stores and checks the password that locks a database, and switches the main window
 * between its locked and unlocked look. KennwortToStored writes a text of four fields that
 * parseHash takes apart again, and KennwortMatches repeats the computation with the salt and round
 * count found there. ReadKennwort and WriteKennwort hand back the stored form but leave
 * gDBKennwort alone. ApplyDBLock looks at nothing but gDBKennwort, so that variable has to be up
 * to date before the call.
 */
#include "mainwindow/DatabaseLock.h"

#include "app/Converters.h"
#include "mainwindow/frmKennwort.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QAction>
#include <QMenu>
#include <QMessageAuthenticationCode>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QToolBar>

namespace {

// Marks a value as a hash. If it changed, existing hashes would count as clear text, ReadKennwort
// would hash them once more, and their passwords would stop working.
const QString kHashPrefix = QStringLiteral("pbkdf2-sha256");
// Used for new hashes only. The count is written into the stored text and read back from there, so
// another value here leaves existing hashes usable.
constexpr int kIterations = 60000;
constexpr int kSaltBytes = 16;
// One SHA-256 result. parseHash refuses other lengths, and pbkdf2 computes a single block, so a
// longer key needs changes in both.
constexpr int kKeyBytes = 32;

const QString kCaptionLock = QStringLiteral("Banque de données bloquer");
const QString kCaptionUnlock = QStringLiteral("Un blocage de Banque de données écarter");

// PBKDF2 with HMAC-SHA256, one block (the key is as long as the hash).
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // The password is the HMAC key; the salt is merely the first message.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // PBKDF2 appends the block number to the salt as four big-endian bytes, and the only block is
    // number 1.
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray out = u;
    // Starts at 1 because the first round is done above; with iterations = 1 that first result is
    // returned unchanged.
    for (int i = 1; i < iterations; ++i) {
        // Clears the message but keeps the key, so each round hashes just the previous result.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < out.size(); ++k)
            out[k] = char(out[k] ^ u[k]);
    }
    return out;
}

// Hashing and checking both pass through here, so "Abc" and "aBC" give the same bytes. Another
// folding or encoding would shut out passwords already stored.
QByteArray keyOf(const QString& password)
{
    return password.toLower().toUtf8();
}

// Constant in time for equal lengths, so a stored hash tells nothing through timing.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Two hash keys pass this test, as parseHash accepts 32 bytes only and pbkdf2 returns 32.
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all byte pairs instead of stopping at the first difference; it
    // stays 0 only when every pair is equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Reads "prefix$iterations$salt$key". No value means "not a hash", which the callers take as empty
// or clear text. Base64 has no '$', so a value made by KennwortToStored splits into exactly four
// parts.
std::optional<ParsedHash> parseHash(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kHashPrefix)
        return std::nullopt;
    bool ok = false;
    ParsedHash h;
    h.iterations = parts[1].toInt(&ok);
    h.salt = QByteArray::fromBase64(parts[2].toLatin1());
    h.key = QByteArray::fromBase64(parts[3].toLatin1());
    // ok is false for a count that is no number or does not fit an int. The tests on salt and key
    // catch fields that decode to nothing or to the wrong length.
    if (!ok || h.iterations < 1 || h.salt.isEmpty() || h.key.size() != kKeyBytes)
        return std::nullopt;
    return h;
}

// Pictures 19 and 20 of the tool image list: a closed and an open padlock.
QPixmap lockSign(bool locked)
{
    const int side = 16;
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen shackle(QColor(90, 90, 90), 2);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    const QRectF arc(4, 1, 8, 9);
    if (locked) {
        // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse. It
        // ends at x = 4 and x = 12, y = 5.5, where the two legs begin.
        p.drawArc(arc, 0, 180 * 16);
        p.drawLine(QPointF(4, 5.5), QPointF(4, 8));
        p.drawLine(QPointF(12, 5.5), QPointF(12, 8));
    } else {
        // Moved 3 right and 1 up, the arc ends at x = 15, y = 4.5. Only that side gets a leg; the
        // left end hangs free, which makes the lock look open.
        p.drawArc(arc.translated(3, -1), 0, 180 * 16);
        p.drawLine(QPointF(15, 4.5), QPointF(15, 7));
    }
    p.setPen(Qt::NoPen);
    // Painted after the shackle, so the body covers the lower ends of the closed lock's legs.
    p.setBrush(locked ? QColor(200, 150, 20) : QColor(110, 160, 60));
    p.drawRoundedRect(QRectF(2, 7.5, 12, 8), 1.5, 1.5);
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QRectF(7, 10, 2, 2.5));
    return pm;
}

} // namespace

QString KennwortToStored(const QString& password)
{
    // An empty password must stay empty and not become a hash, because "" is the state "not
    // locked".
    if (password.isEmpty())
        return QString();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // A fresh salt for each call: the same password gives a different text every time, so stored
    // values cannot be compared to test a password; use KennwortMatches.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = pbkdf2(keyOf(password), salt, kIterations);
    return kHashPrefix + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool IsKennwortHash(const QString& stored)
{
    return parseHash(stored).has_value();
}

bool KennwortMatches(const QString& stored, const QString& typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    // Uses the round count and salt of the stored value, not today's constants.
    if (const auto h = parseHash(stored))
        return sameBytes(pbkdf2(keyOf(typed), h->salt, h->iterations), h->key);
    // An older database keeps the password as text.
    return sameBytes(keyOf(stored), keyOf(typed));
}

QString ReadKennwort(db::Connection& conn)
{
    const auto row = conn.queryOne(QStringLiteral("SELECT kennwort FROM version LIMIT 1"));
    const QString stored = row ? NullToText(row->at(0)) : QString();
    // Nothing to convert: not locked, or already a hash.
    if (stored.isEmpty() || IsKennwortHash(stored))
        return stored;
    // Clear text of an older database: from now on only its hash is kept.
    const QString hashed = KennwortToStored(stored);
    try {
        // The condition repeats the clear text just read, so a password changed in the meantime is
        // not overwritten.
        conn.execute(QStringLiteral("UPDATE version SET kennwort = ? WHERE kennwort = ?"), {hashed, stored});
        return hashed;
    } catch (const db::DbError&) {
        // Read-only (a template) or busy: it is re-stored at the next opening.
        return stored;
    }
}

QString WriteKennwort(db::Connection& conn, const QString& password)
{
    const QString stored = KennwortToStored(password);
    // Without a WHERE clause every row of version gets the value. A DbError goes on to the caller.
    conn.execute(QStringLiteral("UPDATE version SET kennwort = ?"), {stored});
    return stored;
}

const LockedItems& lockedItems()
{
    // Built once, at the first call; the returned reference stays valid from then on.
    static const LockedItems items = [] {
        LockedItems l;
        const char* entries[] = {
            // File
            "mnuExtImpSchuetzen", "mnuDatImpSchiess", "mnuDatSektionskat", "mnuDatTeilnhemer", "mnuDatImpKomplett",
            "mnuExtExportSchuetzen", "mnuDatExpCSV", "mnuDatExpSchiess", "mnuDatExpTeilnehmer",
            "mnuSchiessTeilnehmer", "mnuLeerSeite",
            // Shooters
            "mnuUserClear",
            // Evaluation
            "mnuAuswertungEdit", "mnuAuswertungAdd", "mnuAuswertungAddAus", "mnuAuswertungLeer", "mnuAuswertungDel",
            "mnuAuswertungLeer2", "mnuAuswertungRang", "mnuAuswLeerA",
            // Exercises
            "mnuUebungAdd", "mnuleerUebung", "mnuUebungDel", "mnuUebungLeer1", "mnuSchiessLeerA", "mnuSchiessCopy",
            "mnuSchiessKonv", "mnuSchiessMeldung", "mnuSchiessZusammen", "mnuSchiessLeerF", "mnuSchiessFigur",
            "mnuSchiessLeerV", "mnuSchiessWunsch",
            // Tools
            "mnuExtSektionMerge", "mnuExtLeerSekDel", "mnuExtSektionDel", "mnuExtLeerC", "mnuExtAlterEdit",
            "mnuExtAlterAdd", "mnuExtAlterDel", "mnuSchemaLeer", "mnuExtAlterSet", "mnuExtAlterLoad", "mnuLeerP",
            "mnuPflichtEdit", "mnuPflichtAdd", "mnuPflichtDefAdd", "mnuleerQA", "mnuPflichtDel", "mnuSKLeer",
            "mnuExtSKedit", "mnuExtSkAdd", "mnuExtSkDefAdd", "mnuExtLeerDelSK", "mnuExtSkDel", "mnuExtSpezLeer",
            "mnuExtSpezEdit", "mnuExtSpezAdd", "mnuExtSpezDefAdd", "mnuExtLeerDelTeil", "mnuExtSpezDel",
            "mnuExtLeerFaktorA", "mnuExtFaktorEdit", "mnuExtFaktorAdd", "mnuExtFaktorAddUm", "mnuExtLeerFaktorB",
            "mnuExtFaktorDel",
        };
        for (const char* e : entries)
            l.menuEntries << QString::fromUtf8(e);
        // A name here may belong to a menu or to a plain action; ApplyDBLock tries the menu first.
        l.wholeMenus = {QStringLiteral("mnuGewehr"), QStringLiteral("mnuWertung"), QStringLiteral("mnuProgramm"),
                        QStringLiteral("mnuGruppe"), QStringLiteral("mnuBargaben"), QStringLiteral("mnuAnsicht")};
        l.toolBars = {QStringLiteral("tolGruppe"), QStringLiteral("tolWaffen"), QStringLiteral("tolWertung"),
                      QStringLiteral("tolVorlagen")};
        // Positions depend on the order of the buttons in the tool bar, so inserting or moving one
        // there means adapting these numbers.
        for (int pos : {1, 2, 3, 4, 5})
            l.buttons.emplace_back(QStringLiteral("tolAuswertung"), pos);
        // Positions 1 and 4 are left out, so the lock does not touch them.
        for (int pos : {2, 3, 5, 6, 7, 8})
            l.buttons.emplace_back(QStringLiteral("tolProgramme"), pos);
        l.buttons.emplace_back(QStringLiteral("tolStandblatt"), 1);
        return l;
    }();
    return items;
}

void ApplyDBLock(frmmirel& w)
{
    // Any text that is not empty locks, be it a hash or the clear text ReadKennwort returns when
    // it cannot write.
    const bool locked = !gDBKennwort.isEmpty();
    const LockedItems& items = lockedItems();

    // The status bar must exist by now, while missing tool bars or a missing cool bar are skipped
    // below.
    w.stamirel->panel(7)->setPicture(lockSign(locked));
    // Unknown names are passed over. Unlocking shows every listed entry, whatever had hidden it
    // before.
    for (const QString& name : items.menuEntries)
        if (QAction* a = w.action(name))
            a->setVisible(!locked);
    for (const QString& name : items.wholeMenus) {
        // A menu leaves the menu bar through its action; hiding the QMenu itself would only close
        // its popup.
        if (QMenu* m = w.menu(name))
            m->menuAction()->setVisible(!locked);
        else if (QAction* a = w.action(name))
            a->setVisible(!locked);
    }
    if (w.toolBars) {
        for (const QString& name : items.toolBars)
            if (QToolBar* bar = w.toolBars->toolBar(name))
                bar->setVisible(!locked);
        for (const auto& [bar, position] : items.buttons)
            if (QAction* b = w.toolBars->button(bar, position))
                b->setVisible(!locked);
    }
    if (w.colmirel) {
        // The bands fit the tool bars that stay in them; the minimum follows so that it never
        // holds a band wider than asked.
        const std::pair<int, int> widths[] = {{5, locked ? 1620 : 3000}, {8, locked ? 1620 : 3495},
                                              {9, locked ? 1860 : 3795}};
        for (const auto& [band, twips] : widths) {
            // A band without a minimum keeps none; only an existing one is replaced, and before
            // the width is set.
            if (w.colmirel->bandMinWidth(band) > 0)
                w.colmirel->setBandMinWidth(band, twips);
            w.colmirel->setBandWidth(band, twips);
        }
        w.colmirel->refresh();
    }
    // The caption names what the command does next, so a locked database offers to unlock.
    if (QAction* a = w.action(QStringLiteral("mnuDatSperren")))
        a->setText(locked ? kCaptionUnlock : kCaptionLock);
}

void ApplyDBLock()
{
    if (gfrmmirel)
        ApplyDBLock(*gfrmmirel);
}

void mnuDatSperren_Click()
{
    // The dialog lives on the stack and is gone when the modal call returns; its result is not
    // used here.
    frmKennwort dialog(gfrmmirel);
    ui::Ui().execModal(dialog);
}
