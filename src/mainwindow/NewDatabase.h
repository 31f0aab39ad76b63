#pragma once

#include <QString>
#include <vector>

class frmmirel;

// New databases are copies of the templates beside the program: eight fixed ones and those that
// .cfg files in the program folder list.

// A fixed template: its file in the program folder, the caption of its option in frmNeu and the
// caption of the frame the option lies in.
struct FixedTemplate {
    QString file;
    QString caption;
    QString frame;
};
// The eight fixed templates, by gVorlageTyp 0 to 7.
const std::vector<FixedTemplate>& fixedTemplates();

// A template of the .cfg list: the description shown and the template's file name.
struct ListedTemplate {
    QString description;
    QString file;
};
// The templates listed by the .cfg files of a folder (the program folder): the first line of each
// file holds the file name in columns 1 to 20 and the description from column 20 on. A line shorter
// than 19 characters lists nothing, nor does a file name that is not a plain name of a file lying
// in that folder.
std::vector<ListedTemplate> readTemplateList(const QString& folder);
// True for a plain file name (no folder, not "." or "..") of a file that lies in the folder.
bool isTemplateInFolder(const QString& folder, const QString& fileName);

// The template file of a choice of frmNeu (gVorlageTyp, gVorlageDatei); "" when the choice names no
// template.
QString templatePath(int vorlageTyp, const QString& vorlageDatei);

// The File menu's "&Nouveau" (and the tool bar's "New"): frmNeu, the save dialog, the copy of the
// template, its upgrade, every exercise dated 1 January of this year, then the new file opened
// like any database. The database open before stays open until the copy is in place; cancelling
// or a refusal leaves it as it was, with its kind and lock.
void mnuDateiNeu_Click(frmmirel& w);
