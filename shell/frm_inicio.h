// The start window: refuses a second instance, fills the global settings and the divisor table,
// prepares the data folder, tells about recordings rescued at the last end of the program, and lets
// the user choose and test the board's serial port before the main window opens.
#pragma once

#include <QLockFile>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCloseEvent;
class QComboBox;
class QLabel;
class QToolButton;
class SesionPlaca;

// The lock that marks this program as running, as far as it could be taken.
struct BloqueoInstancia {
    std::unique_ptr<QLockFile> bloqueo; // held while the program runs; null if not taken
    QLockFile::LockError error = QLockFile::NoError; // LockFailedError: another instance holds it
    QString strCarpeta;                              // folder of the lock file
};

// Takes the lock in the user's runtime folder: XDG_RUNTIME_DIR when set (used as given, so that
// two copies in one session always meet there), otherwise the system's runtime folder.
BloqueoInstancia fntBloqueoInstancia();
// Message for a lock that could not be taken for another reason than a running instance: the
// folder and why it cannot hold the lock file.
QString fntTextoFalloBloqueo(const BloqueoInstancia& bloqueo);

// Creates desktop/"Prácticas Datos"/"Tavex" when missing and returns it; failures are ignored.
QString fntPreparaDirectorioDatos(const QString& strEscritorio);

class frmInicio : public QWidget {
    Q_OBJECT
public:
    // abrePrincipal opens and shows the main window; it throws ErrorSerie when the main window
    // cannot take the port. The port is tested through the program's board session, which the
    // main window then uses.
    using AbrePrincipal = std::function<void()>;

    frmInicio(SesionPlaca& sesion, AbrePrincipal abrePrincipal, QWidget* parent = nullptr);
    ~frmInicio() override;

    // The load sequence; it tells the user about recordings rescued at the last end of the program
    // (see mod_rescate.h). Returns false when the program must end at once, with the status
    // fntCodigoSalida(): 0 and no message when another instance is running; non-zero after an error
    // message when the single-instance lock could not be taken at all.
    bool subCarga();
    int fntCodigoSalida() const { return intCodigoSalida_; }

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

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    SesionPlaca& sesion_;
    AbrePrincipal abrePrincipal_;
    std::unique_ptr<QLockFile> bloqueo_;
    int intCodigoSalida_ = 0;
    bool bEnCurso_ = false; // the accept button's work is under way
};
