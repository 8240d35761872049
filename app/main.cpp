// Orvanto: the start window, then the main window once the user has chosen the board's port.
#include "shell/fabrica_ventanas.h"
#include "shell/frm_inicio.h"
#include "shell/frm_mdi_principal.h"
#include "shell/senales_terminacion.h"
#include "stimulator/sesion_placa.h"
#include "common/traducciones.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanto"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(ORVANTO_VERSION_MAJOR)
                                            .arg(ORVANTO_VERSION_MINOR)
                                            .arg(ORVANTO_VERSION_PATCH));
    // Numbers are typed and shown with the user's regional decimal separator.
    QLocale::setDefault(QLocale::system());
    // Qt's standard buttons and dialogs speak Spanish like the rest of the program.
    if (!fntCargaTraduccionesQt()) {
        qWarning("Orvanto: no se encuentran las traducciones de Qt al español (qtbase_es.qm)");
    }

    // The board session outlives both windows: the start window tests the port through it, the
    // main window reaches the board through it.
    SesionPlaca sesion;
    std::unique_ptr<frmMDIPrincipal> principal;
    frmInicio inicio(sesion, [&principal, &sesion] {
        auto ventana = std::make_unique<frmMDIPrincipal>(fntFabricaVentanas(), &sesion);
        ventana->subCarga(); // throws when the port cannot be taken: the start window reports it
        // Without a window manager (a virtual display) maximising does nothing: fill the screen.
        if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
            ventana->setGeometry(pantalla->availableGeometry());
        }
        ventana->showMaximized();
        principal = std::move(ventana);
    });
    if (!inicio.subCarga()) {
        // 0: another instance is running; otherwise the lock failed and the user has been told.
        return inicio.fntCodigoSalida();
    }
    // Logout, shutdown or kill: the board at rest, unsaved recordings written, then the end.
    SenalesTerminacion senales([&principal] {
        if (principal) {
            principal->subTerminaPorSistema();
        } else {
            QCoreApplication::exit(0);
        }
    });
    inicio.show();
    return app.exec();
}
