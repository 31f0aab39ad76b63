/*
 * Asks which template a new database is to be built from and leaves the answer in globals.
 * Form_Load() presets option 0 and fills the list, Option1_Click() keeps gVorlageTyp in step with
 * the buttons, and cmdWeiter_Click() checks the choice and sets gNeuOK. gVorlageDatei is written
 * only for option 8; with options 0 to 7 it keeps its former value, so gVorlageTyp has to be read
 * first.
 */
#include "mainwindow/frmNeu.h"

#include "app/AppState.h"
#include "mainwindow/NewDatabase.h"
#include "platform/shell/Folders.h"
#include "platform/ui/UiServices.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kNoListedTemplate = QStringLiteral("<Pas de banques de données de présentation existant>");
// Keeps the file name at the end of an entry out of sight.
const int kHidingBlanks = 116;

} // namespace

frmNeu::frmNeu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmNeu"));
    setWindowTitle(QStringLiteral("Sélectionnez Variante de banque de données"));
    setModal(true);

    // Entries 0 to 3 belong to the first frame and 4 to 7 to the second; the first entry of each
    // group supplies the frame's title.
    const auto& fixed = fixedTemplates();
    fra300 = new QGroupBox(fixed[0].frame, this);
    fra2550 = new QGroupBox(fixed[4].frame, this);
    auto* fraOther = new QGroupBox(this);
    m_options = new QButtonGroup(this);
    // The options lie in three frames; one group keeps exactly one of the nine chosen.
    m_options->setExclusive(true);
    for (int i = 0; i < 9; ++i) {
        // For example, 5 goes to fra2550 with the caption of fixed[5], while 8 goes to fraOther
        // and has no table entry.
        QGroupBox* frame = i < 4 ? fra300 : i < 8 ? fra2550 : fraOther;
        const QString caption = i < 8 ? fixed[size_t(i)].caption : QStringLiteral("Autre variante de banque de données");
        Option1[size_t(i)] = new QRadioButton(caption, frame);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        m_options->addButton(Option1[size_t(i)], i);
    }
    for (auto [frame, first, last] : {std::tuple{fra300, 0, 3}, std::tuple{fra2550, 4, 7}, std::tuple{fraOther, 8, 8}}) {
        auto* l = new QVBoxLayout(frame);
        for (int i = first; i <= last; ++i)
            l->addWidget(Option1[size_t(i)]);
    }
    // idClicked fires for the user's clicks but not for setChecked(), so the setChecked() in
    // Option1_Click() does not call it again.
    connect(m_options, &QButtonGroup::idClicked, this, [this](int id) { Option1_Click(id); });

    fraWeitere = new QGroupBox(QStringLiteral("Autre variante de banque de données"), this);
    fraWeitere->setObjectName(QStringLiteral("fraWeitere"));
    lstVorlageDB = new QListWidget(fraWeitere);
    lstVorlageDB->setObjectName(QStringLiteral("lstVorlageDB"));
    // Without this a scroll bar would let the user reach the file name behind the blanks.
    lstVorlageDB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    (new QVBoxLayout(fraWeitere))->addWidget(lstVorlageDB);
    fraWeitere->setEnabled(false);

    cmdWeiter = new QPushButton(QStringLiteral("&Suivant"), this);
    cmdWeiter->setObjectName(QStringLiteral("cmdWeiter"));
    cmdWeiter->setDefault(true);
    cmdAbbrechen = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    connect(cmdWeiter, &QPushButton::clicked, this, [this] { cmdWeiter_Click(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { cmdAbbrechen_Click(); });

    auto* frames = new QHBoxLayout;
    frames->addWidget(fra300);
    frames->addWidget(fra2550);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdWeiter);
    buttons->addWidget(cmdAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addWidget(fraOther);
    layout->addWidget(fraWeitere);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

void frmNeu::Form_Load()
{
    // Set by hand, as checking option 0 below emits no idClicked.
    gVorlageTyp = 0;
    Option1[0]->setChecked(true);
    lstVorlageDB->clear();
    const std::vector<ListedTemplate> listed = readTemplateList(shell::programFolder());
    int number = 0;
    for (const ListedTemplate& t : listed) {
        auto* item = new QListWidgetItem(t.description + QString(kHidingBlanks, QLatin1Char(' ')) + t.file, lstVorlageDB);
        // Numbers start at 1, since 0 marks the placeholder line that cmdWeiter_Click() refuses.
        item->setData(Qt::UserRole, ++number);
    }
    if (listed.empty()) {
        auto* item = new QListWidgetItem(kNoListedTemplate, lstVorlageDB);
        item->setData(Qt::UserRole, 0);
    }
}

void frmNeu::Option1_Click(int index)
{
    gVorlageTyp = index;
    if (index >= 0 && index < 9)
        Option1[size_t(index)]->setChecked(true);
    fraWeitere->setEnabled(index == 8);
}

void frmNeu::cmdWeiter_Click()
{
    if (Option1[8]->isChecked()) {
        const QListWidgetItem* item = lstVorlageDB->currentItem();
        // An item can be current without being selected, so both are tested.
        if (!item || !item->isSelected()) {
            ui::Ui().msgBox(QStringLiteral("Veuillez choisir une autre banque de données de présentation!"),
                            ui::Icon::Information);
            return;
        }
        if (item->data(Qt::UserRole).toInt() == 0) {
            ui::Ui().msgBox(QStringLiteral("Il n'est pas disponible d'autre banque de données de présentation!"),
                            ui::Icon::Information);
            return;
        }
        // The file name is the tail of the entry: for a.mdb the last 20 characters are 15 blanks
        // and a.mdb, and trimming leaves a.mdb. This relies on names of at most 20 characters and
        // on more padding than that.
        gVorlageDatei = item->text().right(20).trimmed();
    }
    gNeuOK = true;
    accept();
}

void frmNeu::cmdAbbrechen_Click()
{
    reject();
}

void frmNeu::reject()
{
    gNeuOK = false;
    QDialog::reject();
}
