#pragma once

#include "exchange/OnlineImport.h"

#include <QDialog>
#include <map>
#include <memory>
#include <set>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolButton;

namespace db {
class Connection;
}
namespace ui {
class CellGrid;
}

// "Online-Kommunikation": the maps of the shot-data file and of the passages, the start list, and
// Start/Stop of the timed import.
class frmOnline : public QDialog, private online::TickHost {
    Q_OBJECT
public:
    explicit frmOnline(QWidget* parent = nullptr);
    ~frmOnline() override;

    QGroupBox* fraSpalten = nullptr;
    QGroupBox* fraFormat = nullptr;
    QGroupBox* fraUpdate = nullptr;
    QGroupBox* fraOption = nullptr;
    QGroupBox* fraStich = nullptr;
    QGroupBox* fraStartliste = nullptr;
    QGroupBox* fraSchuss = nullptr;
    QGroupBox* fraLog = nullptr;
    ui::CellGrid* flexSpalten = nullptr;
    ui::CellGrid* flexStich = nullptr;
    QComboBox* cboFormat = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* chkStartliste = nullptr;
    QLabel* lblStartliste = nullptr;
    QToolButton* Command2 = nullptr;
    QLabel* lblSchuss = nullptr;
    QToolButton* Command1 = nullptr;
    QProgressBar* proImport = nullptr;
    QPlainTextEdit* txtLog = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* panel[7] = {};
    QAction* mnuStart = nullptr;
    QAction* mnuStop = nullptr;
    QAction* mnuExit = nullptr;
    QTimer* Timer1 = nullptr;

    bool mBusy = false;
    qint64 mAnzahl = 1;
    // The open database's part of the parameter database (its number there): its maps, its place in
    // the shot-data file, its shots and its log.
    qint64 mDatenbank = 0;

    // Builds the grids and opens the parameter database (copied from the program folder when the
    // storage folder has none); the grids show the maps the open database's part keeps. False, after
    // a message, when the window cannot work.
    bool Form_Load();
    void flexSpalten_KeyPress(int key);
    void flexStich_KeyPress(int key);
    void Command1_Click();
    void Command2_Click();
    void mnuStart_Click();
    void mnuStop_Click();
    void mnuExit_Click();
    // Refused while a tick runs; otherwise keeps the maps for the open database, closes the parameter
    // database and compacts it.
    bool Form_QueryUnload();
    void Timer1_Timer();
    void UpdateStartliste();

    int faIndexStich(int row, int col) const;
    int faIndexSpalten(int row, int col) const;

    QString workingCopy() const;
    QString logPath() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void boxLine(const QString& line) override;
    void progress(int value) override;
    void passed(int rowIndex) override;
    void events() override;

    online::MapTexts mapTexts() const;
    void showKeptMaps(const online::KeptMaps& kept);
    // Settles whose part the open database is (asking about what waits under another path or from an
    // earlier version); false, after a message, when the parameter database fails.
    bool settlePart();
    void setArmedFrames(bool enabled);
    void showBusy(bool busy);
    void showClock();
    bool m_closed = false;
    // By passage map row: the columns kept as typed for a programme of another shot count that no
    // longer fit it, until the person types in them; Start names them.
    std::map<int, std::set<int>> m_carried;
    QString m_logName = online::kLogFile;
};

// Compacts the parameter database in the storage folder through "compactsh.mdb" beside it.
void CompactOnlineDB();

// "&Interface": the online window, modally.
void mnuOnline_Click();
