#include "shell/salida_principal.h"

#include "common/dialogos.h"
#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "shell/frm_mdi_principal.h"
#include "shell/mod_rescate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <vector>

namespace {
// Longest the program waits for the rest sequence to leave before it ends anyway.
constexpr int kEsperaReposoFinalMs = 2000;
} // namespace

SalidaPrincipal::SalidaPrincipal(frmMDIPrincipal& ventana) : v_(ventana) {}

void SalidaPrincipal::subSalir() {
    if (!salida_.pregunta()) {
        return;
    }
    PeticionMensaje pregunta;
    pregunta.padre = &v_;
    pregunta.icono = QMessageBox::Question;
    pregunta.titulo = QStringLiteral("Atención");
    pregunta.texto = QStringLiteral("¿Deseas salir de la aplicación?");
    pregunta.botones = QMessageBox::Yes | QMessageBox::No;
    const QMessageBox::StandardButton respuesta = fntMensaje(pregunta);
    salida_.respondida();
    if (respuesta != QMessageBox::Yes || salida_.saliendo()) {
        return;
    }
    salida_.confirma();
    // Sampling stops and the board is let go of before anything is asked: a recording ends where
    // the exit was confirmed, and the stimulator rests while the prompts wait.
    subSueltaTodo();

    // Each child closes through its own operation, the active one first. A child that stays (the
    // user cancelled its save prompt, or its recording was to be saved and could not be) stops the
    // exit: nothing is lost.
    for (;;) {
        if (salida_.terminando()) {
            return;
        }
        QPointer<frmVentanaHija> siguiente = v_.fntVentanaActiva();
        if (!siguiente || !fntSigueAbierta(siguiente)) {
            siguiente = nullptr;
            for (QMdiSubWindow* sub : v_.area_->subWindowList()) {
                auto* hija = qobject_cast<frmVentanaHija*>(sub->widget());
                if (hija != nullptr && fntSigueAbierta(hija)) {
                    siguiente = hija;
                    break;
                }
            }
        }
        if (!siguiente) {
            break;
        }
        siguiente->subCerrarVentana();
        if (salida_.terminando()) {
            return;
        }
        if (fntSigueAbierta(siguiente)) {
            salida_.cancela();
            v_.subRefrescaDisponibilidad();
            return;
        }
        v_.subOlvidaVentana(siguiente);
    }

    // The main window closes once the board is at rest, and the program ends then.
    v_.close();
}

void SalidaPrincipal::subSueltaTodo() {
    // No more samples for anyone, and no window goes on stimulating or recording: each one that
    // runs, records or holds the board stops as Finish stops it, without being asked anything.
    for (QMdiSubWindow* sub : v_.area_->subWindowList()) {
        if (auto* hija = qobject_cast<frmVentanaHija*>(sub->widget()); hija && fntSigueAbierta(hija)) {
            hija->subSueltaPlaca();
        }
    }
    // Whoever may still hold it (no window of this main window should).
    if (v_.sesion_.propietaria() != nullptr) {
        v_.sesion_.libera(nullptr);
    }
}

void SalidaPrincipal::alCerrar(QCloseEvent* evento) {
    if (salida_.cancelaCierre()) {
        // The close box asks, as the exit command does; a refusal changes nothing.
        evento->ignore();
        if (!salida_.preguntando()) {
            QMetaObject::invokeMethod(&v_, &frmMDIPrincipal::subSalirAplicacion,
                                      Qt::QueuedConnection);
        }
        return;
    }
    if (!salida_.reposoHecho()) {
        subReposoAlCerrar();
    }
    if (!salida_.reposoHecho()) {
        // The window stays until the board is at rest: the end of the rest sequence closes it.
        evento->ignore();
        return;
    }
    evento->accept();
}

void SalidaPrincipal::subReposoAlCerrar() {
    if (!salida_.empiezaReposo()) {
        return;
    }
    QPointer<frmMDIPrincipal> yo = &v_;
    SalidaPrincipal* s = this; // lives as long as its window
    // Runs once the rest sequence is out (or could not be sent), a move of the board to another
    // port included; it ends the program once nothing is going out, or after two seconds whatever
    // is still going out.
    const auto fin = [yo, s](bool bForzado) {
        if (!yo || s->salida_.reposoHecho()) {
            return;
        }
        if (!bForzado && yo->sesion_.ocupada()) {
            return;
        }
        s->salida_.terminaReposo();
        // From the event loop: this may run inside the close event that asked for the rest.
        QMetaObject::invokeMethod(yo, &QWidget::close, Qt::QueuedConnection);
        if (s->salida_.porSistema()) {
            // Every event loop ends, a dialog's included.
            if (s->alSalir_) {
                s->alSalir_(s->salida_.codigo());
            } else {
                QCoreApplication::exit(s->salida_.codigo());
            }
        } else if (s->salida_.saliendo()) {
            QCoreApplication::quit();
        }
    };
    // A board that does not take its frames does not keep the program.
    QTimer::singleShot(kEsperaReposoFinalMs, &v_, [fin] { fin(true); });
    try {
        v_.sesion_.reposa([fin] { fin(false); });
    } catch (const ErrorSerie& error) {
        // A device already reported lost is not reported again on the way out.
        if (!v_.sesion_.puerto().dispositivoPerdidoDesdeApertura() && !salida_.porSistema()) {
            subAvisoError(&v_, error.textoMensaje());
        }
        fin(false);
    }
}

// ---------------------------------------------------------------------------------------------
// The end asked by the system, or forced by a failure

void SalidaPrincipal::subTermina(int intCodigo) {
    // A second request while this runs adds nothing; a failure while the end runs still says so
    // when the program leaves.
    if (!salida_.terminaPorSistema(intCodigo)) {
        return;
    }
    // Sampling stops and the rest sequence is queued first; then every recording not saved yet is
    // written, while the frames go out.
    subSueltaTodo();
    subGrabaPendientes();
    // Whatever dialog is up (a question, the exit's prompts) returns and finds the program ending.
    subReposoAlCerrar();
}

void SalidaPrincipal::subGrabaPendientes() {
    std::vector<GrabacionRescatada> rescatadas;
    for (QMdiSubWindow* sub : v_.area_->subWindowList()) {
        auto* hija = qobject_cast<frmVentanaHija*>(sub->widget());
        if (hija == nullptr || !fntSigueAbierta(hija)) {
            continue;
        }
        frmVentanaHija::GrabacionFinal grabacion = hija->fntGrabaAlTerminar(strDirectorioDatos);
        if (!grabacion.bPendiente || !grabacion.strRuta.isEmpty()) {
            continue;
        }
        // The data folder would not take it: the user's own data location is tried.
        if (const QString carpeta = fntPreparaCarpetaRescate(); !carpeta.isEmpty()) {
            const frmVentanaHija::GrabacionFinal rescate = hija->fntGrabaAlTerminar(carpeta);
            if (rescate.bPendiente) {
                grabacion = rescate;
            }
        }
        rescatadas.push_back({grabacion.strNombre, grabacion.strRuta});
    }
    // Told at the next start, if the list can be written at all.
    if (!rescatadas.empty()) {
        fntAnotaRescate(rescatadas);
    }
}
