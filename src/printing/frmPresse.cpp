/*
 * Composes press text from the work tables of an evaluation run, shows it in an editable box and
 * saves or loads it as RTF. The constructor reads the profile chosen in the main window's tree;
 * Command3_Click checks the settings through checkedOptions, then either fills the box with one
 * text or, for individual rankings in a grouped run, has writeSectionFiles write one file per
 * section. Both ways call checkRun inside the transaction that reads the tables, so the text
 * belongs to the run handed over by setRun. Saving and opening work on the box alone and do not
 * touch the tables.
 */
#include "printing/frmPresse.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "app/Numbers.h"
#include "app/SettingsKeys.h"
#include "evaluation/EvaluationState.h"
#include "forms/FormBuilder.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/RichText.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace printing {

namespace {

using records::Ctl;
using records::placed;

const QString kPresseTitle = QStringLiteral("Fichier Presse");
const QString kFilter = QStringLiteral("Fichier Presse RTF (*.rtf)");

// The settings with the three action buttons on the left, the text box on the right.
records::ControlTable presseTable()
{
    records::ControlTable t;
    t.push_back(placed("fraReglages", Ctl::Frame, "Réglages", "", {60, 60, 4800, 6420}));
    t.push_back(placed("Option1", Ctl::Option, "Classement global", "fraReglages", {120, 270, 4500, 255}));
    t.push_back(placed("Option2", Ctl::Option, "Classement partiel jusqu'à", "fraReglages", {120, 600, 2700, 255}));
    t.push_back(placed("cboRang", Ctl::ComboText, "", "fraReglages", {2880, 570, 900, 315}));
    t.push_back(placed("Label1", Ctl::Label, "rang", "fraReglages", {3870, 630, 800, 195}));
    t.push_back(placed("Option5", Ctl::Option, "Classement partiel dès", "fraReglages", {120, 960, 2700, 255}));
    t.push_back(placed("txtPunkt", Ctl::Text, "", "fraReglages", {2880, 930, 900, 315}));
    t.push_back(placed("Label2", Ctl::Label, "points", "fraReglages", {3870, 990, 800, 195}));
    t.push_back(placed("Option7", Ctl::Option, "Uniquement tireurs avec distinction", "fraReglages", {120, 1320, 4500, 255}));
    t.push_back(placed("Option6", Ctl::Option, "Uniquement tireurs avec couronne", "fraReglages", {120, 1620, 4500, 255}));
    t.push_back(placed("cboProgramm", Ctl::DropList, "", "fraReglages", {360, 1920, 4260, 315}));
    t.push_back(placed("fraPraesentation", Ctl::Frame, "Présentation", "fraReglages", {120, 2340, 4560, 1020}));
    t.push_back(placed("chkZeile", Ctl::Check, "Nouvelle ligne par rang", "fraPraesentation", {120, 270, 4200, 255}));
    t.push_back(placed("Label3", Ctl::Label, "Largeur de colonne (caractères)", "fraPraesentation", {120, 630, 2760, 195}));
    t.push_back(placed("txtAnzahl", Ctl::Text, "", "fraPraesentation", {2940, 570, 1200, 315}, 9));
    t.push_back(placed("fraOptionen", Ctl::Frame, "Options", "fraReglages", {120, 3420, 4560, 2280}));
    // Radio buttons exclude one another within their parent. Option3 and Option4 sit in their own
    // frame, so choosing one does not clear the ranking option chosen in fraReglages.
    t.push_back(placed("Option3", Ctl::Option, "Montrer les sections", "fraOptionen", {120, 270, 4200, 255}));
    t.push_back(placed("Option4", Ctl::Option, "Montrer domicile", "fraOptionen", {120, 570, 4200, 255}));
    t.push_back(placed("chkPLZ", Ctl::Check, "Ignorer NPA -Domicile", "fraOptionen", {120, 930, 4200, 255}));
    t.push_back(placed("chkVorname", Ctl::Check, "Prénom en premier", "fraOptionen", {120, 1230, 4200, 255}));
    t.push_back(placed("chkPrio", Ctl::Check, "Montrer 2ème priorité", "fraOptionen", {120, 1530, 4200, 255}));
    t.push_back(placed("chkRang", Ctl::Check, "Montrer le rang", "fraOptionen", {120, 1830, 4200, 255}));
    t.push_back(placed("Command3", Ctl::ExitButton, "&Etablir", "fraReglages", {120, 5880, 1440, 375}));
    t.push_back(placed("Command1", Ctl::Button, "Enregistrer &RTF", "fraReglages", {1620, 5880, 1500, 375}));
    t.push_back(placed("Command4", Ctl::Button, "&Ouvrir RTF", "fraReglages", {3180, 5880, 1440, 375}));
    t.push_back(placed("txtRich", Ctl::MultiText, "", "", {4980, 120, 8400, 5940}));
    t.push_back(placed("Command2", Ctl::CancelButton, "&Cancel", "", {11940, 6180, 1440, 375}));
    return t;
}

// A whole number typed into a box: the text read as a number and rounded a half to even.
// Nothing when the text is no number or the number does not fit 32 bits.
std::optional<qint64> presseWholeNumber(const QString& text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    try {
        // Two and a half becomes 2 and three and a half becomes 4. The callers test their limits
        // on the rounded value, so a rank of 0.5 arrives as 0 and is refused.
        return CLng(ParseNumber(text));
    } catch (const ConversionError&) {
        // A number too large for the conversion is treated like text that is no number, so the
        // user gets the same message for both.
        return std::nullopt;
    }
}

// The work tables hold another run than the dialog's.
class OtherRun : public std::runtime_error {
public:
    // text() is static because it is called for the base class, before this object exists.
    // toStdString writes UTF-8, which presseFailureText reads back with fromUtf8, so the accents
    // survive.
    OtherRun()
        : std::runtime_error(text().toStdString())
    {
    }
    static QString text()
    {
        return QStringLiteral("un autre poste a fait une évaluation entre-temps, les tables de classement ne contiennent"
                              " plus la vôtre. Relancez l'évaluation pour établir le fichier Presse.");
    }
};

QString presseFailureText(const std::exception& e)
{
    // The database and file errors carry their message as a QString, so they are asked first.
    // Other exceptions, OtherRun among them, give the bytes of what(), read as UTF-8.
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    if (const auto* f = dynamic_cast<const shell::FileError*>(&e))
        return f->message();
    return QString::fromUtf8(e.what());
}

} // namespace

frmPresse::frmPresse(frmmirel& main, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPresse"));
    setWindowTitle(QStringLiteral("Fichier presse"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The widgets are found again by the names given in presseTable(), so a control renamed there
    // must be renamed in the lookups below as well.
    const auto controls = records::buildControls(*this, presseTable());
    setFixedSize(ui::twipsToPixels(13500), ui::twipsToPixels(6660));

    fraReglages = records::child<QGroupBox>(controls, "fraReglages");
    Option1 = records::child<QRadioButton>(controls, "Option1");
    Option2 = records::child<QRadioButton>(controls, "Option2");
    cboRang = records::child<QComboBox>(controls, "cboRang");
    Option5 = records::child<QRadioButton>(controls, "Option5");
    txtPunkt = records::child<QLineEdit>(controls, "txtPunkt");
    Option7 = records::child<QRadioButton>(controls, "Option7");
    Option6 = records::child<QRadioButton>(controls, "Option6");
    cboProgramm = records::child<QComboBox>(controls, "cboProgramm");
    chkZeile = records::child<QCheckBox>(controls, "chkZeile");
    txtAnzahl = records::child<QLineEdit>(controls, "txtAnzahl");
    fraOptionen = records::child<QGroupBox>(controls, "fraOptionen");
    Option3 = records::child<QRadioButton>(controls, "Option3");
    Option4 = records::child<QRadioButton>(controls, "Option4");
    chkPLZ = records::child<QCheckBox>(controls, "chkPLZ");
    chkVorname = records::child<QCheckBox>(controls, "chkVorname");
    chkPrio = records::child<QCheckBox>(controls, "chkPrio");
    chkRang = records::child<QCheckBox>(controls, "chkRang");
    Command3 = records::child<QPushButton>(controls, "Command3");
    Command1 = records::child<QPushButton>(controls, "Command1");
    Command4 = records::child<QPushButton>(controls, "Command4");
    Command2 = records::child<QPushButton>(controls, "Command2");
    txtRich = records::child<QPlainTextEdit>(controls, "txtRich");

    // The start states.
    for (int i = 1; i <= 50; ++i)
        cboRang->addItem(QString::number(i));
    cboRang->setCurrentText(QStringLiteral("1"));
    cboRang->setEnabled(false);
    // setChecked does not emit clicked, so no option handler runs here, and the rank box had to be
    // disabled by hand above. With this option checkedOptions insists on a shooting programme.
    Option6->setChecked(true);
    Option4->setChecked(true);
    chkPLZ->setChecked(true);
    chkVorname->setChecked(true);
    txtAnzahl->setText(QStringLiteral("9999999"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(8.25);
    txtRich->setFont(courier);
    // Lines wrap at the box's width, which leaves about 8000 twips for the text.
    txtRich->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // The handlers are tied to clicked, not toggled. They can therefore check their own button, or
    // be called from the constructor, without being started a second time.
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(Option5, &QRadioButton::clicked, this, [this] { Option5_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // Opening the files of a grouped run is offered only during one.
    Command4->setEnabled(gruppiertMode);

    // The profile: the selected node, or the profile above a selected sub-profile.
    m_profile.report = -1; // no profile: nothing to compose
    QTreeWidgetItem* node = mainwindow::selectedItem(main.treAuswertung);
    // A node whose key lacks the profile prefix is taken for a sub-profile, and its parent is
    // used. The climb is one level only, and at a top node the parent is null, which leaves report
    // at -1.
    if (node && !mainwindow::itemKey(node).startsWith(mainwindow::keys::Ausw))
        node = node->parent();
    try {
        if (node && gConnection) {
            m_profile.auswID = mainwindow::itemTag(node);
            if (const auto row = gConnection->queryOne(
                    QStringLiteral("SELECT auswID, report, description, stellen FROM auswertung WHERE auswID = ?"),
                    {m_profile.auswID})) {
                // A missing kind must become -1 and not 0, because 0 is a real kind that is tested
                // below and switches the shooter options off.
                m_profile.report = row->value(u"report").isNullOrEmpty() ? -1 : row->value(u"report").toInt();
                m_profile.description = NullToText(row->value(u"description"));
                m_profile.stellen = row->value(u"stellen").isNullOrEmpty() ? 0 : CLng(row->value(u"stellen").toDouble());
            }
        }
        // Group and section rankings know neither crowns nor shooters' places.
        if (m_profile.report == 0 || m_profile.report == 3 || m_profile.report == 4) {
            fraOptionen->setEnabled(false);
            Option6->setEnabled(false);
            Option7->setEnabled(false);
            cboProgramm->setEnabled(false);
            // Moves the choice away from Option6, which was checked as the start state and has
            // just been disabled. Otherwise checkedOptions would demand a programme from a list
            // the user cannot open.
            Option1_Click();
        }
        if (gConnection)
            for (const db::Row& r : gConnection->query(
                     QStringLiteral("SELECT uebungID, description FROM uebungen WHERE fremd = 0"
                                    " ORDER BY description COLLATE VANTREL_SORT")))
                cboProgramm->addItem(NullToText(r.value(u"description")), r.value(u"uebungID").toInt());
    } catch (const std::exception& e) {
        // A failed read is told but does not stop the dialog from being built. The box and the RTF
        // buttons do not depend on the profile.
        ui::tellTitled(QStringLiteral("Le profil d'évaluation n'a pas pu être lu: ") + presseFailureText(e), ui::Icon::Critical);
    }
    // A combo box selects its first entry by itself when it is filled, so "no programme" has to be
    // set explicitly. For the templates accepted by fieldshooting::isKind the first programme is
    // preselected instead.
    cboProgramm->setCurrentIndex(fieldshooting::isKind(gDBTemplate) && cboProgramm->count() > 0 ? 0 : -1);
}

void frmPresse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtRich->setFocus();
}

QString frmPresse::richText() const
{
    // The text box separates lines with a bare line feed, while the texts written to files use
    // carriage return and line feed. setRichText is the way back.
    QString text = txtRich->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void frmPresse::setRichText(const QString& text)
{
    QString plain = text;
    // The pairs must be replaced before the single carriage returns. The other way round "a\r\nb"
    // would become "a\n\nb", with an empty line between the two.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    txtRich->setPlainText(plain);
}

void frmPresse::Option1_Click()
{
    // Checks its button itself because the constructor also calls this method directly, without a
    // click.
    Option1->setChecked(true);
    cboRang->setEnabled(false);
    cboRang->setCurrentText(QStringLiteral("1"));
    // Without a selected programme checkedOptions leaves ExerciseID unset. A programme the user
    // picks again after this click is passed on, since the list stays enabled.
    cboProgramm->setCurrentIndex(-1);
}

void frmPresse::Option2_Click()
{
    Option2->setChecked(true);
    cboRang->setEnabled(true);
    // Starts from the highest of the ranks 1 to 50 offered in the list, in place of the 1 shown
    // while the box is disabled.
    cboRang->setCurrentText(QStringLiteral("50"));
    cboProgramm->setCurrentIndex(-1);
}

void frmPresse::Option5_Click()
{
    Option5->setChecked(true);
    cboProgramm->setCurrentIndex(-1);
}

// Turns the controls into options, or returns nothing after telling the user about the first test
// that fails, so the caller can simply stop. The rank, points and width boxes are tested only when
// the chosen settings use them, so leftover text in an unused box blocks nothing.
std::optional<PressTextOptions> frmPresse::checkedOptions()
{
    using Sel = PressTextOptions::SelectionKind;
    PressTextOptions o;
    // The order does not matter as the buttons exclude one another. Option6 is not asked for: it
    // is what remains when none of the others is checked.
    if (Option1->isChecked())
        o.Selection = Sel::Global;
    else if (Option2->isChecked())
        o.Selection = Sel::UpToRank;
    else if (Option5->isChecked())
        o.Selection = Sel::FromPoints;
    else if (Option7->isChecked())
        o.Selection = Sel::DistinctionOnly;
    else
        o.Selection = Sel::CrownOnly;

    if (o.Selection == Sel::UpToRank) {
        const std::optional<qint64> rank = presseWholeNumber(cboRang->currentText());
        if (!rank) {
            ui::tellTitled(QStringLiteral("Le nombre de rangs doit être numérique!"));
            return std::nullopt;
        }
        if (*rank < 1) {
            ui::tellTitled(QStringLiteral("Le nombre de rangs doit être plus grand!"));
            return std::nullopt;
        }
        o.RankLimit = *rank;
    }
    if (o.Selection == Sel::FromPoints) {
        // The lowest result is taken as the number checked here, and bound as such.
        double points = 0;
        // IsNumeric may accept a text that ParseNumber still cannot convert. Both cases end in the
        // same message.
        bool numeric = IsNumeric(txtPunkt->text());
        if (numeric) {
            try {
                points = ParseNumber(txtPunkt->text());
            } catch (const ConversionError&) {
                numeric = false;
            }
        }
        if (!numeric) {
            ui::tellTitled(QStringLiteral("Le nombre d points doit être numérique!"));
            return std::nullopt;
        }
        // Rounding serves the test alone and MinPoints keeps the fraction: 0.4 rounds to 0 and is
        // refused, while 0.6 rounds to 1, passes and is handed on as 0.6.
        if (Round(points) < 1) {
            ui::tellTitled(QStringLiteral("Le nombre de points doit être plus grand!"));
            return std::nullopt;
        }
        o.MinPoints = points;
    }
    // The selections by crown and by distinction refer to one programme, so they cannot be
    // composed without it. The other selections may leave the list empty.
    if ((o.Selection == Sel::CrownOnly || o.Selection == Sel::DistinctionOnly) && cboProgramm->currentIndex() < 0) {
        ui::tellTitled(QStringLiteral("Sélectionner le programme de tir!"));
        return std::nullopt;
    }
    o.LinePerRank = chkZeile->isChecked();
    // The column width has a meaning only when ranks do not start new lines, so the box is neither
    // read nor tested when chkZeile is ticked.
    if (!o.LinePerRank) {
        const std::optional<qint64> width = presseWholeNumber(txtAnzahl->text());
        if (!width) {
            ui::tellTitled(QStringLiteral("Le nombre de signes doit être numérique!"));
            return std::nullopt;
        }
        // The test sees the rounded number, so 0.4 is refused here just like 0.
        if (*width == 0) {
            ui::tellTitled(QStringLiteral("Le nombre de signes doit être plus grand!"));
            return std::nullopt;
        }
        o.ColumnWidth = *width;
    }
    if (cboProgramm->currentIndex() >= 0)
        o.ExerciseID = cboProgramm->currentData().toLongLong();
    o.ShowSections = Option3->isChecked();
    o.IgnorePostcode = chkPLZ->isChecked();
    o.FirstNameFirst = chkVorname->isChecked();
    o.ShowSecondPriority = chkPrio->isChecked();
    o.ShowRank = chkRang->isChecked();
    return o;
}

void frmPresse::Command3_Click()
{
    const bool grouped = gruppiertMode;
    // Must be read before any file is written, because writeSectionFiles saves the path of each
    // file it writes. The value is put back below, also after a failure halfway through.
    const QString keptLastPath = grouped ? settings::get(setting::LastPath) : QString();
    const std::optional<PressTextOptions> options = checkedOptions();
    if (!options)
        return;

    // Separate files are made only when the run is grouped and the report ranks individuals. A
    // grouped run of another family gets one text in the box, like an ungrouped run.
    const bool perSection = grouped && pressFamily(m_profile.report) == PressFamily::Individuals;
    bool written = false;
    // Errors are kept as text and shown after the block below has ended, so the wait cursor is
    // gone before a message box waits for the user.
    QString failure;
    {
        mainwindow::WaitCursor hourglass(true);
        try {
            if (perSection) {
                writeSectionFiles(*options);
                written = true;
            } else if (gConnection) {
                // The run's tables, checked and read in one read: no other run can take their place
                // between the two.
                db::Transaction read(*gConnection, db::Transaction::Kind::Deferred);
                checkRun();
                // No value means there was nothing to compose, and the box then keeps its present
                // text. An empty text that does have a value clears it.
                const std::optional<QString> text = ComposePressText(*gConnection, m_profile, *options);
                read.commit();
                if (text)
                    setRichText(*text);
            }
        } catch (const std::exception& e) {
            failure = presseFailureText(e);
        }
    }
    // The section files do not move the folder where later file dialogs start.
    if (grouped)
        SaveLastPath(keptLastPath);
    if (!failure.isEmpty()) {
        ui::tellTitled(QStringLiteral("Le fichier Presse n'a pas pu être établi: ") + failure, ui::Icon::Critical);
        return;
    }
    if (written)
        ui::tellTitled(QStringLiteral("Les fichiers Presse ont été classés dans le dossier ") + AblageFolder(QStringLiteral("Richtext"))
                + QStringLiteral(" classés!\r\nAvec la fonction Ouvrir RTF, vous pouvez consulter les fichiers."));
}

void frmPresse::checkRun() const
{
    // Takes a fresh mark of the work tables and compares it with the one given to setRun; without
    // a stored mark the test passes. It has to run inside the caller's transaction, before the
    // tables are read, or another run could replace them in between. OtherRun ends up in the
    // failure message of Command3_Click.
    if (m_run && !(evaluation::WorkTablesMark::take(*gConnection) == *m_run))
        throw OtherRun();
}

void frmPresse::writeSectionFiles(const PressTextOptions& options)
{
    // Every section's text first, in one read of the run's tables; the files after it, so that no
    // message while they are written holds the other stations up.
    struct SectionText {
        // Holds all that the second half needs, so that no database access is left once the
        // transaction has been committed.
        PressSection section;
        QString verein;
        QString text;
    };
    std::vector<SectionText> texts;
    {
        db::Transaction read(*gConnection, db::Transaction::Kind::Deferred);
        checkRun();
        // The inner joins leave out sections with no shooter in the results. Grouping gives a
        // section with ten ranked shooters one row instead of ten, and the ID settles the order of
        // sections with equal names.
        const std::vector<db::Row> sections = gConnection->query(QStringLiteral(
            "SELECT sektion.sektionID, sektion.description, sektion.verein"
            " FROM liga INNER JOIN sektion ON liga.ligaID = sektion.ligaID"
            " INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
            " INNER JOIN resultat_auswertung ON schuetzen.UserID = resultat_auswertung.userID"
            " GROUP BY sektion.sektionID, sektion.description, sektion.verein"
            " ORDER BY sektion.description COLLATE VANTREL_SORT, sektion.sektionID"));
        for (const db::Row& s : sections) {
            const PressSection section{s.value(u"sektionID").toInt(), NullToText(s.value(u"description"))};
            // A section for which nothing is composed gets an empty text. It stays in the list, so
            // a file is written for it too.
            texts.push_back({section, NullToText(s.value(u"verein")),
                             ComposePressText(*gConnection, m_profile, options, section).value_or(QString())});
        }
        read.commit();
    }

    // The Richtext folder holds the press files of the latest grouped run only.
    const QString richtext = AblageFolder(QStringLiteral("Richtext"));
    // The base folder comes first because QDir::mkdir creates a single level and fails when the
    // parent is missing.
    for (const QString& folder : {AblageFolder(), richtext}) {
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            throw shell::FileError(QStringLiteral("Le dossier « %1 » ne peut pas être créé.").arg(folder));
    }
    QDir dir(richtext);
    // Removes all files in the folder whatever their extension, hidden and system files included;
    // subfolders stay. This comes after all texts are composed, so a database error or another
    // run's tables leave the previous files in place. A file that cannot be removed stops the work
    // before any new one is written.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!dir.remove(name))
            throw shell::FileError(QStringLiteral("Le fichier « %1 » ne peut pas être supprimé.").arg(dir.filePath(name)));

    for (const SectionText& t : texts) {
        // Each text passes through the box and is read back from it with richText(), which evens
        // out the line ends. Clearing the box and handling events in between lets the window
        // repaint during a long run. The last section's text stays in the box.
        txtRich->clear();
        ui::Ui().processEvents();
        setRichText(t.text);
        // Characters 8 and 9 of the club number, then the section's name.
        const QString name = CleanFileName(t.verein.mid(7, 2)) + CleanFileName(t.section.name);
        // mid(7, 2) counts from 0, so "ABCDEFGHIJ" gives "HI", and a number of seven characters or
        // fewer gives nothing. The file is then named after the section alone; the name is empty
        // only when both parts are.
        if (name.isEmpty()) {
            ui::tellTitled(QStringLiteral("La section %1 n'a pas de nom utilisable pour son fichier Presse: elle est sautée.")
                        .arg(t.section.sektionID),
                    ui::Icon::Exclamation);
            // Skips this section's file only; the sections after it are still written.
            continue;
        }
        const QString file = dir.filePath(name + QStringLiteral(".rtf"));
        // A FileError from here ends the loop and is reported by Command3_Click. The files already
        // written stay in the folder.
        shell::writeRtfFile(file, richText());
        SaveLastPath(file);
    }
}

// Saves the box as it stands, with any changes the user typed into it, and composes nothing anew.
void frmPresse::Command1_Click()
{
    const QString folder = LastPathOrAblage();
    const QString file = ui::Ui().saveFile(kPresseTitle, folder, kFilter);
    if (file.isEmpty())
        return;
    // Replacing an existing file needs an explicit Yes, and No is the default answer. Any other
    // answer leaves both the file and the stored path as they were.
    if (QFileInfo::exists(file)
        && ui::Ui().msgBox(
               QStringLiteral("Le fichier %1 existe déjà.\nVoulez-vous le remplacer?").arg(QFileInfo(file).fileName()),
               ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No, kPresseTitle)
            != ui::Answer::Yes)
        return;
    try {
        shell::writeRtfFile(file, richText());
    } catch (const shell::FileError& e) {
        ui::tellTitled(e.message(), ui::Icon::Critical);
        return;
    }
    // Reached only after the file has been written, so a failed save does not change the folder
    // where later dialogs start.
    SaveLastPath(file);
}

void frmPresse::Command4_Click()
{
    // Starts in the folder that writeSectionFiles fills, where the files of the latest grouped run
    // can be picked.
    const QString file = ui::Ui().openFile(kPresseTitle, AblageFolder(QStringLiteral("Richtext")), kFilter);
    if (file.isEmpty())
        return;
    const shell::RtfRead read = shell::readRtfFile(file);
    // Reading reports a failure through its result, unlike writing, which throws. The present text
    // stays in the box because it is replaced only after this test.
    if (!read.ok) {
        ui::tellTitled(read.failure, ui::Icon::Exclamation);
        return;
    }
    setRichText(read.text);
    SaveLastPath(file);
}

void frmPresse::Command2_Click()
{
    reject();
}

void ShowPresse(frmmirel& w, const evaluation::WorkTablesMark& run)
{
    frmPresse dialog(w, &w);
    // The mark must be set before the modal loop starts, because checkRun accepts any run while
    // none is stored.
    dialog.setRun(run);
    ui::Ui().execModal(dialog);
}

} // namespace printing
