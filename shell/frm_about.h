// The about box: product title and version, and a button that starts a system information program.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Starts the first system information program of the list found on the PATH, without waiting
    // for it; otherwise says that it is not available. Returns true when a program was started.
    bool StartSysInfo();

    // Programs tried by StartSysInfo, in order.
    static QStringList fntProgramasInformacion();

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};
