// The start window: refuses a second instance, fills the global settings and the divisor table,
// prepares the data folder, and lets the user choose and test the board's serial port before the
// main window opens.
#pragma once

#include "stimulator/serial_control.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCloseEvent;
class QComboBox;
class QLabel;
class QLockFile;
class QToolButton;

// Holds the lock that marks this program as running. Returns null when another instance holds it.
// The lock lives in the user's runtime folder (XDG_RUNTIME_DIR when set).
std::unique_ptr<QLockFile> fntBloqueoInstancia();

// Creates desktop/"Prácticas Datos"/"Tavex" when missing and returns it; failures are ignored.
QString fntPreparaDirectorioDatos(const QString& strEscritorio);

class frmInicio : public QWidget {
    Q_OBJECT
public:
    // abrePrincipal opens and shows the main window; it throws ErrorSerie when the main window
    // cannot take the port.
    using AbrePrincipal = std::function<void()>;

    explicit frmInicio(AbrePrincipal abrePrincipal, QWidget* parent = nullptr);
    ~frmInicio() override;

    // The load sequence. Returns false when another instance is running: the program must end at
    // once, with no message.
    bool subCarga();

    // While the accept button's work is under way (testing the port, loading the main window,
    // which puts the board at rest and runs the event loop meanwhile), further presses of either
    // button and requests to close the window are ignored.
    void btnAceptar_Click();
    void Command1_Click();

    QComboBox* comPuertoSerie = nullptr;
    QToolButton* btnAceptar = nullptr;
    QToolButton* Command1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    SerialControl mscPuertoSerie;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    AbrePrincipal abrePrincipal_;
    std::unique_ptr<QLockFile> bloqueo_;
    bool bEnCurso_ = false; // the accept button's work is under way
};
