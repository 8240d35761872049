// The fixture of the tests on who owns the board: the real program against the simulated board,
// with every byte the board received decoded into whole commands, and message boxes answered.
#pragma once

#include "e2e/practica_fixture.h"
#include "e2e/tramas_placa.h"

namespace propiedad_placa {

using namespace practica;
using namespace tramas_placa;

class PropiedadPlaca : public Practica {
protected:
    // The simulated board and the main window, with one experiment created.
    frmAdquisicion* preparaUnExperimento() {
        arrancaPlaca({.rate = 200, .seed = 11});
        arranca();
        if (HasFatalFailure()) {
            return nullptr;
        }
        return nuevoExperimento(0);
    }
    Tramas recibidas() const { return decodifica(placa->received()); }
    // Waits until what the board received ends with these commands, all decoded cleanly.
    bool terminaCon(const QStringList& fin, int milisegundos = 5000) const {
        return esperaHasta([&] { return tramas_placa::terminaCon(placa->received(), fin); },
                           milisegundos);
    }
    // Every frame queued has gone out and the board has read it all (its count stands still).
    bool lineaQuieta() {
        if (!esperaEnvios()) {
            return false;
        }
        return esperaHasta(
            [this] {
                // The board is another process: on a loaded machine it may take a while to read
                // what the session has already written.
                const qsizetype antes = placa->received().size();
                procesaEventos(250);
                return placa->received().size() == antes;
            },
            3000);
    }
    void activa(frmVentanaHija* v) {
        principal->fntAreaMDI()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(v->parentWidget()));
        procesaEventos(20);
    }
    bool puertoAbierto() const { return principal->fntSesionPlaca().puerto().PortOpen(); }
    // Answers every message box: "¿Deseas salir...?" with salir, everything else with OK.
    void respondeMensajes(QMessageBox::StandardButton salir,
                          std::function<QMessageBox::StandardButton(const PeticionMensaje&)>
                              alGuardar = nullptr) {
        subFijaRespuestaMensaje([this, salir, alGuardar](const PeticionMensaje& p) {
            mensajes.push_back(p);
            if (p.botones.testFlag(QMessageBox::Yes)) {
                return salir;
            }
            if (alGuardar && p.texto == QStringLiteral("¿Deseas guardar el experimento?")) {
                return alGuardar(p);
            }
            return QMessageBox::Ok;
        });
    }
    // Answers the next format dialog with its cancel button.
    static void cancelaFormato() {
        alAbrirseModal([](QWidget* d) { pulsa(d, "btnCancelar"); });
    }
};

} // namespace propiedad_placa
