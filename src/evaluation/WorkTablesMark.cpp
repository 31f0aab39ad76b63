#include "evaluation/WorkTablesMark.h"

#include <QCryptographicHash>
#include <QStringList>

namespace evaluation {

namespace {

// Every row of the tables a reader of the run takes, in a fixed order; of the groups, the columns
// the group ranking writes.
const QStringList& markedRows()
{
    static const QStringList reads = {
        QStringLiteral("SELECT * FROM rangierung ORDER BY rowid"),
        QStringLiteral("SELECT * FROM resultat_auswertung ORDER BY rowid"),
        QStringLiteral("SELECT * FROM gruppenrang ORDER BY rowid"),
        QStringLiteral("SELECT * FROM sektionsrangliste ORDER BY rowid"),
        QStringLiteral("SELECT gruppenid, resultatgrp, sort1, sort2, sort3, sort4 FROM gruppen ORDER BY gruppenid"),
    };
    return reads;
}

void addBytes(QCryptographicHash& hash, const void* data, qsizetype size)
{
    hash.addData(QByteArrayView(static_cast<const char*>(data), size));
}

} // namespace

WorkTablesMark WorkTablesMark::take(db::Connection& conn)
{
    using Type = db::Statement::ColumnType;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& sql : markedRows()) {
        db::Statement st = conn.prepare(sql);
        const int columns = st.columnCount();
        while (st.step()) {
            for (int i = 0; i < columns; ++i) {
                // Each value with its kind, a text with its length: no two rows read alike.
                const db::Statement::StoredColumn c = st.stored(i);
                const char kind = char(c.type);
                addBytes(hash, &kind, 1);
                if (c.type == Type::Int) {
                    addBytes(hash, &c.whole, sizeof c.whole);
                } else if (c.type == Type::Double) {
                    addBytes(hash, &c.real, sizeof c.real);
                } else if (c.type == Type::Text) {
                    const qsizetype size = c.utf8.size();
                    addBytes(hash, &size, sizeof size);
                    hash.addData(c.utf8);
                }
            }
        }
        // Where one table ends: rows never run over into the next table.
        addBytes(hash, "\n", 1);
    }
    WorkTablesMark mark;
    mark.m_digest = hash.result();
    return mark;
}

} // namespace evaluation
