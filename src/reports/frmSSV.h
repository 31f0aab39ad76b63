#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Rapport FST": asks for the canton and the remark of the federation report before it is
// evaluated, offering the values stored last time in table version. Suivant stores them and
// sets ssvOK, ssvKanton and ssvBemerkung (ReportState.h); Cancel leaves everything as it was.
class frmSSV : public QDialog {
    Q_OBJECT
public:
    explicit frmSSV(QWidget* owner);

    QLineEdit* txtKanton = nullptr;
    QPlainTextEdit* txtBemerkung = nullptr;
    QPushButton* cmdWeiter = nullptr;
    QPushButton* cmdBreak = nullptr;

    void Form_Load();
    // "&Suivant": refuses an empty canton; stores canton and remark in one transaction and only
    // then confirms and closes. A failing save is told and the dialog stays open.
    void cmdWeiter_Click();
    // "&Cancel".
    void cmdBreak_Click();
};

namespace reports {

// The remark as stored: every line break (CR LF, LF or CR) as CR LF.
QString storedRemark(const QString& text);
// The remark as the text box shows it: every line break as one LF.
QString shownRemark(const QString& stored);
// The remark for the report: escaped, then "<BR>" before each line break (CR LF, LF or CR; the
// line feed is kept).
QString reportRemark(const QString& text);

// Shows the dialog modally; true when it was confirmed (ssvOK).
bool askFederationReport();

} // namespace reports
