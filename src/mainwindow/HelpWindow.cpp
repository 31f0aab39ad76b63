/*
 * Shows the help pages in a single window, with a list that serves first as an index and later as
 * the search result. The two menu functions stop if the contents page is missing; otherwise
 * helpWindow finds the open window or creates one. Each list item carries its page's resource
 * path, which showPage turns into a URL for the browser. Pages are read afresh for each search,
 * with nothing cached.
 */
#include "mainwindow/HelpWindow.h"

#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString kHelpRoot = QStringLiteral(":/help");
// Must equal what pages() builds from kHelpRoot and the file name, or it would not be moved to the
// front.
const QString kContents = QStringLiteral(":/help/index.html");

// A page that cannot be opened reads as empty text, so it has no title and matches no search.
QString readPage(const QString& page)
{
    QFile f(page);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Lower case without accents, so that "donnees" finds "Données".
QString folded(const QString& text)
{
    QString out;
    // Form D splits "é" into "e" and a combining accent; the accent is a non-spacing mark and is
    // dropped.
    for (QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toCaseFolded());
    return out;
}

QString pageTitle(const QString& html)
{
    // The dot does not match a line break, so a title is found only when it stands on one line.
    // Without one, the page's list entry is blank.
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = title.match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString pagePath(const QString& page)
{
    // Cuts the three letters but keeps the colon: "qrc:/help/index.html" becomes
    // ":/help/index.html".
    return page.startsWith(QLatin1String("qrc:")) ? page.mid(3) : page;
}

bool helpMissing()
{
    // The contents page stands for the whole help. On true the user has already been told, and the
    // caller just returns.
    if (QFile::exists(kContents))
        return false;
    ui::Ui().msgBox(QStringLiteral("Le fichier d'aide est introuvable."), ui::Icon::None, ui::Buttons::OK);
    return true;
}

HelpWindow* helpWindow(QWidget* parent)
{
    // The parent counts only when a window is created; an open one keeps the parent it has.
    HelpWindow* w = HelpWindow::find();
    if (!w)
        w = new HelpWindow(parent);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing destroys the window, so find() has to look it up each time and no pointer to it
    // should be kept.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Aide de Vantrel"));

    txtSuche = new QLineEdit(this);
    txtSuche->setPlaceholderText(QStringLiteral("Mots à chercher"));
    cmdSuchen = new QPushButton(QStringLiteral("&Chercher"), this);
    lblTreffer = new QLabel(this);
    lstTreffer = new QListWidget(this);
    brwHilfe = new QTextBrowser(this);
    brwHilfe->setOpenLinks(true);
    // Links between the pages open in this browser; external ones are not handed to the system.
    brwHilfe->setOpenExternalLinks(false);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(txtSuche);
    searchRow->addWidget(cmdSuchen);
    leftLayout->addLayout(searchRow);
    leftLayout->addWidget(lblTreffer);
    leftLayout->addWidget(lstTreffer);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(brwHilfe);
    // Extra width goes to the browser, not to the list.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(820, 560);

    connect(cmdSuchen, &QPushButton::clicked, this, [this] { cmdSuchen_Click(); });
    connect(txtSuche, &QLineEdit::returnPressed, this, [this] { cmdSuchen_Click(); });
    // Activation covers the keyboard, the click signal below a single mouse click.
    connect(lstTreffer, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(lstTreffer, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });

    // Until the first search the list holds all pages. search() clears it and does not bring this
    // index back.
    for (const QString& page : pages()) {
        auto* item = new QListWidgetItem(pageTitle(readPage(page)), lstTreffer);
        item->setData(Qt::UserRole, page);
    }
    lblTreffer->setText(QStringLiteral("Pages de l'aide"));
}

HelpWindow* HelpWindow::find()
{
    // The Qt::Window flag makes the help window top-level even with a parent, so it appears in
    // this list.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(w))
            return help;
    return nullptr;
}

QStringList HelpWindow::pages()
{
    QStringList out;
    for (const QString& name : QDir(kHelpRoot).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        out << kHelpRoot + QLatin1Char('/') + name;
    // The files come sorted by name; the contents page moves to the front only if it was among
    // them.
    if (out.removeOne(kContents))
        out.prepend(kContents);
    return out;
}

void HelpWindow::showContents()
{
    showPage(kContents);
}

void HelpWindow::showPage(const QString& page)
{
    // Resource paths and "qrc:" URLs both end up as "qrc:/help/...", the form QUrl needs for a
    // resource.
    brwHilfe->setSource(QUrl(QStringLiteral("qrc") + pagePath(page)));
}

void HelpWindow::showSearch()
{
    txtSuche->setFocus();
    // Selects the old words so that typing replaces them.
    txtSuche->selectAll();
}

QStringList HelpWindow::search(const QString& words)
{
    // Text of blanks only gives an empty list, which is handled apart below.
    const QStringList wanted = folded(words).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList found;
    lstTreffer->clear();
    for (const QString& page : pages()) {
        const QString html = readPage(page);
        QTextDocument doc;
        // Reduces the page to its visible text, so that tag names and attributes are not found.
        doc.setHtml(html);
        const QString text = folded(doc.toPlainText());
        // Words match as parts of longer ones, in any order and anywhere on the page. For an empty
        // list all_of yields true, hence the separate test that follows.
        const bool all = std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString& w) { return text.contains(w); });
        if (wanted.isEmpty() || !all)
            continue;
        found << page;
        auto* item = new QListWidgetItem(pageTitle(html), lstTreffer);
        item->setData(Qt::UserRole, page);
    }
    if (wanted.isEmpty())
        lblTreffer->setText(QStringLiteral("Tapez les mots à chercher."));
    else if (found.isEmpty())
        lblTreffer->setText(QStringLiteral("Aucune page ne contient ces mots."));
    else
        lblTreffer->setText(found.size() == 1 ? QStringLiteral("1 page trouvée")
                                              : QStringLiteral("%1 pages trouvées").arg(found.size()));
    if (!found.isEmpty()) {
        // Selecting the row from code raises neither the click nor the activation signal, so the
        // page is shown explicitly. With no match the browser keeps its page.
        lstTreffer->setCurrentRow(0);
        showPage(found.first());
    }
    return found;
}

void HelpWindow::cmdSuchen_Click()
{
    search(txtSuche->text());
}

void mnuInhalt_Click(QWidget* parent)
{
    if (helpMissing())
        return;
    helpWindow(parent)->showContents();
}

void mnuHilfe_Click(QWidget* parent)
{
    if (helpMissing())
        return;
    // A window created here shows the list of pages but an empty browser, since the constructor
    // loads no page.
    helpWindow(parent)->showSearch();
}
