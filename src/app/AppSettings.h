#pragma once

#include <QString>

// Small services around the program's environment: the last used folders, fields of a
// separated text and the default printer.

// Stores the folder part of the path, with its final "/", in LastPathDB (the whole path when it
// holds no "/").
void SaveLastPathDB(const QString& path);
// The same for LastPath.
void SaveLastPath(const QString& path);
// Where the file dialogs of imports and exports start: LastPath, else the storage folder.
QString LastPathOrAblage();
// The folder part of the path without its final "/" ("" for a path without "/").
QString FolderOfPath(const QString& path);

// The n-th field (from 1) of the text, fields separated by `separator`. The search for the end of
// a field begins one character after its start, so a separator at the first position of a field
// belongs to it. "" when the text has fewer fields.
QString NthField(const QString& text, const QString& separator, int n);
