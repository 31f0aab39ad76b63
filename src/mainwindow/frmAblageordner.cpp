/*
 * Lets the user settle a base folder and stores it when the dialog closes. Each folder change goes
 * through setDirPath(), which checks the path, moves the tree and copies m_dirPath to lblAblage;
 * that label is what Form_Unload() finally saves. Drive box, tree and option buttons set one
 * another off through signals, so two flags break the loops: m_busy silences the drive box,
 * m_moving the tree. The signals are connected before Form_Load(), because restoring a stored
 * option relies on them.
 */
#include "mainwindow/frmAblageordner.h"

#include "app/Ablage.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Folders.h"
#include "platform/ui/UiServices.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

void showError(const QString& text)
{
    if (!text.isEmpty())
        ui::Ui().msgBox(text, ui::Icon::Exclamation, ui::Buttons::OK);
}

} // namespace

frmAblageordner::frmAblageordner(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAblageordner"));
    setWindowTitle(QStringLiteral("Des fichiers de fichier organisent "));
    setModal(true);

    fraAblage = new QGroupBox(QStringLiteral("Fichier de fichier"), this);
    lblAblage = new QLabel(fraAblage);
    lblAblage->setObjectName(QStringLiteral("lblAblage"));
    lblAblage->setStyleSheet(QStringLiteral("color: blue"));
    lblAblage->setWordWrap(true);
    fraSystem = new QGroupBox(QStringLiteral("Fichier de système"), fraAblage);
    optAuswahl = new QRadioButton(QStringLiteral("Sélection"), fraSystem);
    optMyDocumens = new QRadioButton(QStringLiteral("Mes documents"), fraSystem);
    optUserProfile = new QRadioButton(QStringLiteral("Profil des utilisateurs"), fraSystem);
    optDesktop = new QRadioButton(QStringLiteral("Bureau"), fraSystem);
    optAuswahl->setChecked(true);
    drvAblage = new QComboBox(fraAblage);
    drvAblage->addItems(shell::driveRoots());
    dirAblage = new QTreeView(fraAblage);
    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirModel->setRootPath(QStringLiteral("/"));
    dirAblage->setModel(m_dirModel);
    for (int c = 1; c < m_dirModel->columnCount(); ++c)
        dirAblage->hideColumn(c);
    dirAblage->header()->hide();
    dirAblage->setMinimumSize(320, 240);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);

    auto* optLayout = new QVBoxLayout(fraSystem);
    for (QRadioButton* o : {optAuswahl, optMyDocumens, optUserProfile, optDesktop})
        optLayout->addWidget(o);
    auto* fraLayout = new QVBoxLayout(fraAblage);
    fraLayout->addWidget(lblAblage);
    fraLayout->addWidget(fraSystem);
    fraLayout->addWidget(drvAblage);
    fraLayout->addWidget(dirAblage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraAblage);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // toggled also fires for the button being switched off, hence the test of on; unlike clicked
    // it fires for setChecked() too, which Form_Load() needs.
    connect(optAuswahl, &QRadioButton::toggled, this, [this](bool on) { if (on) optAuswahl_Click(); });
    connect(optMyDocumens, &QRadioButton::toggled, this, [this](bool on) { if (on) optMyDocumens_Click(); });
    connect(optUserProfile, &QRadioButton::toggled, this, [this](bool on) { if (on) optUserProfile_Click(); });
    connect(optDesktop, &QRadioButton::toggled, this, [this](bool on) { if (on) optDesktop_Click(); });
    connect(drvAblage, &QComboBox::currentIndexChanged, this, [this] { drvAblage_Change(); });
    // Taken after setModel(), which gives the view a new selection model. currentChanged covers
    // keyboard moves as well as clicks.
    connect(dirAblage->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_moving && current.isValid())
                    pointAt(m_dirModel->filePath(current));
            });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // The folder list starts in the program's own folder.
    m_busy = true;
    // Gives m_dirPath a first folder, which stays in place if the stored base turns out not to
    // exist.
    setDirPath(shell::programFolder());
    m_busy = false;
    Form_Load();
}

// A path that is empty or no directory changes nothing: folder, tree and label keep their former
// state and only the message is returned.
QString frmAblageordner::setDirPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return QStringLiteral("Chemin d'accès introuvable: %1").arg(path);
    // Normalised, so /data/a/../b/ becomes /data/b.
    m_dirPath = QDir::cleanPath(info.absoluteFilePath());
    // Moving the current index would otherwise come back through currentChanged into pointAt() and
    // here again.
    m_moving = true;
    const QModelIndex index = m_dirModel->index(m_dirPath);
    dirAblage->setRootIndex(m_dirModel->index(shell::driveOf(m_dirPath)));
    dirAblage->setCurrentIndex(index);
    dirAblage->scrollTo(index);
    m_moving = false;
    dirAblage_Change();
    return QString();
}

void frmAblageordner::pointAt(const QString& path)
{
    showError(setDirPath(path));
}

// Adds the root if the list lacks it. A change of index runs drvAblage_Change(), which jumps to
// the drive's root unless m_busy is set.
void frmAblageordner::setDrive(const QString& root)
{
    int i = drvAblage->findText(root);
    if (i < 0) {
        drvAblage->addItem(root);
        i = drvAblage->count() - 1;
    }
    drvAblage->setCurrentIndex(i);
}

// Restores the stored state with m_busy set, so that aligning the drive box does not replace the
// folder by its drive root.
void frmAblageordner::Form_Load()
{
    m_busy = true;
    const QString base = settings::get(setting::Ablageverzeichnis);
    if (base.isEmpty()) {
        // Without a settled base the dialog can only be left by confirming a folder.
        pointAt(shell::programFolder());
        cmdCancel->setEnabled(false);
    } else {
        pointAt(base);
        // Checking option 2, 3 or 4 runs its click handler, which points at the special folder as
        // it is now: with 3 stored, the present profile folder takes the place of base. Option 1
        // is already checked, so nothing fires and base stays.
        const QString option = settings::get(setting::Ablageoption);
        if (option == QLatin1String("1"))
            optAuswahl->setChecked(true);
        else if (option == QLatin1String("2"))
            optMyDocumens->setChecked(true);
        else if (option == QLatin1String("3"))
            optUserProfile->setChecked(true);
        else if (option == QLatin1String("4"))
            optDesktop->setChecked(true);
    }
    setDrive(shell::driveOf(m_dirPath));
    lblAblage->setText(m_dirPath);
    m_busy = false;
}

// Locks both lists, since the option fixes the folder. If the folder cannot be found, the message
// appears and the label keeps the former one.
void frmAblageordner::chooseSpecial(int csidl)
{
    drvAblage->setEnabled(false);
    dirAblage->setEnabled(false);
    pointAt(GetSpecialFolder(csidl));
    // Form_Load() gets here with m_busy already set and needs it set afterwards; a plain reset to
    // false would wake the drive box too early.
    const bool wasBusy = m_busy;
    m_busy = true;
    setDrive(shell::driveOf(lblAblage->text()));
    m_busy = wasBusy;
}

void frmAblageordner::optAuswahl_Click()
{
    drvAblage->setEnabled(true);
    dirAblage->setEnabled(true);
}

void frmAblageordner::optMyDocumens_Click()
{
    chooseSpecial(CSIDL_PERSONAL);
}

void frmAblageordner::optUserProfile_Click()
{
    chooseSpecial(CSIDL_PROFILE);
}

void frmAblageordner::optDesktop_Click()
{
    chooseSpecial(CSIDL_DESKTOP);
}

void frmAblageordner::dirAblage_Change()
{
    lblAblage->setText(m_dirPath);
}

void frmAblageordner::drvAblage_Change()
{
    if (m_busy)
        return;
    const QString root = drvAblage->currentText();
    const QFileInfo info(root);
    if (info.isDir() && info.isReadable() && QDir(root).exists()) {
        pointAt(root);
        lblAblage->setText(m_dirPath);
        return;
    }
    // With /mnt/a/x shown on the drive /mnt/a and /mnt/b failing, setDrive() re-enters this method
    // and the folder ends up as /mnt/a. If the failing drive is the one already shown, the index
    // does not change, so there is no endless loop.
    showError(QStringLiteral("Le périphérique n'est pas prêt: %1").arg(root));
    // Back to the drive of the folder shown, as if the user had chosen it.
    setDrive(shell::driveOf(lblAblage->text()));
    lblAblage->setText(m_dirPath);
}

void frmAblageordner::cmdOK_Click()
{
    // Set before done(), because Form_Unload() reads the flag there.
    gAblageordnerCancelled = false;
    done(QDialog::Accepted);
}

void frmAblageordner::cmdCancel_Click()
{
    gAblageordnerCancelled = true;
    done(QDialog::Rejected);
}

void frmAblageordner::Form_Unload()
{
    if (gAblageordnerCancelled)
        return;
    const QString base = lblAblage->text();
    settings::set(setting::Ablageverzeichnis, base);
    // The numbers match those Form_Load() reads back; 1 stands when none of the three special
    // folders is checked.
    QString option = QStringLiteral("1");
    if (optMyDocumens->isChecked())
        option = QStringLiteral("2");
    else if (optUserProfile->isChecked())
        option = QStringLiteral("3");
    else if (optDesktop->isChecked())
        option = QStringLiteral("4");
    settings::set(setting::Ablageoption, option);
    CreateAblage(base);
}

// Saving comes before QDialog::done(), so the settings are written when the modal call returns.
// m_unloaded is set first, so a repeated or nested call does not save twice.
void frmAblageordner::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void ShowAblageordner(QWidget* parent)
{
    frmAblageordner dialog(parent);
    ui::Ui().execModal(dialog);
}
