#pragma once

#include "platform/com/Com.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The control's layout in its own text form (UTF-8, one record a line):
//
//   CV2LAYOUT 1
//   BAND "Format" Caption="Format" Type=0 Visible=-1 Row=1 ...
//   TOOL 1002 "Bold" Caption="Bold" Type=0 ...
//   END
//
// A BAND line opens a band, the TOOL lines after it are its tools in order. Values are whole
// numbers or texts in double quotes (\" and \\ inside); a key left out keeps its default. Anything
// else, an unknown key or a missing END makes the whole text unreadable.
namespace toolbarctl {

struct ToolRecord {
    com::LONG id = 0;
    QString name;
    QString caption;
    QString description;
    QString text;
    com::LONG type = 0;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    com::LONG width = 0;
    com::LONG height = 0;
    bool hasTag = false; // only whole-number tags are kept
    com::LONG tag = 0;
    QStringList list;
};

struct BandRecord {
    QString name;
    QString caption;
    com::LONG type = 0;
    bool visible = true;
    com::LONG audience = 0;
    com::LONG flags = 0;
    com::LONG row = 0;
    com::LONG rows = 1;
    bool vertical = false;
    bool fitWindow = false;
    com::LONG dockWidth = 0;
    com::LONG floatWidth = 0;
    std::vector<ToolRecord> tools;
};

struct LayoutRecord {
    std::vector<BandRecord> bands;
};

// False with a sentence naming the line that could not be read; *layout is then untouched.
bool parseLayout(const QByteArray& text, LayoutRecord* layout, QString* error);
QByteArray writeLayout(const LayoutRecord& layout);

} // namespace toolbarctl
