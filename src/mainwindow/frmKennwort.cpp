/*
 * Collects the old password, the new one and its repetition, and replaces the database's lock
 * password when the checks pass. cmdOK_Click() does the work: it tests the input, writes through
 * gConnection, takes the returned value into gDBKennwort and then has the lock applied. A failed
 * check or a DbError leaves gDBKennwort untouched and the dialog open for another try.
 */
#include "mainwindow/frmKennwort.h"

#include "app/AppState.h"
#include "mainwindow/DatabaseLock.h"
#include "mainwindow/MainState.h"
#include "platform/ui/UiServices.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Input is masked and stops at 50 characters, the same for the three boxes, so the texts compared
// with each other are cut alike.
QLineEdit* passwordBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(50);
    return box;
}

} // namespace

frmKennwort::frmKennwort(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmKennwort"));
    setWindowTitle(QStringLiteral("Kennwort"));
    setModal(true);

    auto* frame = new QGroupBox(this);
    lblInfo = new QLabel(QStringLiteral("Un mot de passe vide écarte le blocage!"), frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(lblInfo);

    txtOld = passwordBox("txtOld", this);
    txtNew = passwordBox("txtNew", this);
    txtNewA = passwordBox("txtNewA", this);
    auto* form = new QFormLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {{"&Ancien Mot de passe:", txtOld},
                                                       {"&Nouvelle mot de passe:", txtNew},
                                                       {"&Confirmation de mot de passe:", txtNewA}};
    for (const auto& [caption, box] : rows) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        // The buddy makes the letter after & in the caption a shortcut that moves the focus to the
        // box.
        label->setBuddy(box);
        form->addRow(label, box);
        box->installEventFilter(this);
    }

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Esc rejects the dialog, which is what Cancel does.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Only schedules the selection and then passes the event on, so the box still handles its focus
// normally. With box as the timer's context, the call is dropped if the box is destroyed first.
bool frmKennwort::eventFilter(QObject* watched, QEvent* event)
{
    // A box that gets the focus has its whole text selected (after the click has placed the cursor).
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmKennwort::cmdOK_Click()
{
    // Abc and aBC count as equal here; what gets written is the text of txtNew.
    if (txtNewA->text().toLower() != txtNew->text().toLower()) {
        ui::Ui().msgBox(QStringLiteral("La confirmation de mot de passe ne correspond pas à cela nouveau mot de passe!"),
                        ui::Icon::Information);
        return;
    }
    if (!KennwortMatches(gDBKennwort, txtOld->text())) {
        ui::Ui().msgBox(QStringLiteral("Le vieux mot de passe ne correspond pas!"), ui::Icon::Information);
        return;
    }
    // Must come before the write, which dereferences gConnection.
    if (!gConnection) {
        ui::Ui().msgBox(QStringLiteral("Aucune banque de données n'est ouverte."), ui::Icon::Exclamation);
        return;
    }
    try {
        // If WriteKennwort() throws, the assignment does not take place and gDBKennwort keeps the
        // old value.
        gDBKennwort = WriteKennwort(*gConnection, txtNew->text());
    } catch (const db::DbError& e) {
        // Nothing stored: the lock stays as it was and the boxes keep their text.
        ui::Ui().msgBox(QStringLiteral("Le mot de passe n'a pas pu être enregistré:\r\n") + e.message(),
                        ui::Icon::Exclamation);
        return;
    }
    ApplyDBLock();
    accept();
}

// Leaves without touching gDBKennwort or the database.
void frmKennwort::cmdCancel_Click()
{
    reject();
}
