#pragma once

#include <QStringList>

// What every save of a record gives back, whoever saves it (an editor, an import, a copy). The
// save runs its rules inside its own transaction: when any refuses, nothing is written. A database
// failure is no refusal: it throws db::DbError (a row another station deleted meanwhile with
// db::kRecordGone), and nothing of the save stays either.
struct SaveResult {
    // The row written (a new row's id comes from its insert); 0 when refused.
    qint64 id = 0;
    // The refused rules' lines, in the order a person reads them.
    QStringList refusals;
    // Something to tell although the save went on.
    QString notice;

    bool saved() const { return refusals.isEmpty() && id > 0; }
    // The refusals, each followed by CR LF, as one box shows them.
    QString text() const
    {
        QString s;
        for (const QString& line : refusals)
            s += line + QStringLiteral("\r\n");
        return s;
    }
    static SaveResult refused(QStringList lines)
    {
        SaveResult r;
        r.refusals = std::move(lines);
        return r;
    }
    static SaveResult written(qint64 id)
    {
        SaveResult r;
        r.id = id;
        return r;
    }
};
