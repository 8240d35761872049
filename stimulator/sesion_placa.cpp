#include "stimulator/sesion_placa.h"

#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"

SesionPlaca::SesionPlaca(QObject* padre) : QObject(padre) {
    connect(&puerto_, &SerialControl::dispositivoPerdido, this, &SesionPlaca::dispositivoPerdido);
}

SesionPlaca::~SesionPlaca() {
    if (frmAdquisicionActiva) {
        subFijaAdquisicionActiva(nullptr);
    }
}

frmVentanaHija* SesionPlaca::propietaria() const {
    return frmAdquisicionActiva.data();
}

bool SesionPlaca::toma(frmVentanaHija* ventana) {
    if (ventana == nullptr) {
        return false;
    }
    if (frmAdquisicionActiva && frmAdquisicionActiva != ventana) {
        return false;
    }
    const bool abre = !puerto_.PortOpen();
    if (abre) {
        try {
            subAbrePuertoSerie(puerto_);
        } catch (...) {
            if (puerto_.PortOpen()) {
                puerto_.setPortOpen(false);
            }
            throw;
        }
    }
    // A close still due after an earlier rest sequence no longer applies: it checks for an owner.
    subFijaAdquisicionActiva(ventana);
    if (abre) {
        emit puertoCambiado();
    }
    return true;
}

void SesionPlaca::libera(frmVentanaHija* ventana) {
    if (ventana != nullptr && frmAdquisicionActiva != ventana) {
        return;
    }
    subFijaAdquisicionActiva(nullptr);
    if (puerto_.PortOpen()) {
        colaReposo();
    }
}

bool SesionPlaca::envia(frmVentanaHija* ventana, const QList<std::optional<QByteArray>>& ordenes,
                        SerialControl::FinTramas fin) {
    if (ventana == nullptr || frmAdquisicionActiva != ventana || !puerto_.PortOpen()) {
        return false;
    }
    subEnviaOrdenes(puerto_, ordenes, std::move(fin));
    bSoloReposoEnCola_ = false;
    return true;
}

void SesionPlaca::reposa(std::function<void()> despues) {
    subFijaAdquisicionActiva(nullptr);
    if (!puerto_.PortOpen()) {
        // The control keeps the port and settings it was last given.
        puerto_.setPortOpen(true);
    }
    if (despues) {
        despues_.push_back(std::move(despues));
    }
    colaReposo();
}

void SesionPlaca::colaReposo() {
    // Commands still waiting to go out would only stir the board again: they are dropped (the frame
    // being written, if any, is completed first). A rest sequence already waiting is not: the new
    // one follows it whole.
    if (!bSoloReposoEnCola_ || !puerto_.tramasPendientes()) {
        puerto_.descartaTramasPendientes();
    }
    bSoloReposoEnCola_ = true;
    try {
        subEnviaOrdenes(puerto_, fntOrdenesReposo(),
                        [this](const std::optional<ErrorSerie>& error) { finReposo(error); });
    } catch (const ErrorSerie& error) {
        finReposo(error);
    }
}

void SesionPlaca::finReposo(const std::optional<ErrorSerie>& error) {
    if (error && error->numero() != errores_serie::kPuertoCerrado &&
        !puerto_.dispositivoPerdidoDesdeApertura()) {
        emit errorReposo(error->textoMensaje());
    }
    cierraSiLibre();
}

void SesionPlaca::cierraSiLibre() {
    // Another rest sequence queued behind this one closes the port when it ends.
    if (puerto_.tramasPendientes()) {
        return;
    }
    if (!frmAdquisicionActiva && puerto_.PortOpen()) {
        try {
            puerto_.setPortOpen(false);
        } catch (const ErrorSerie&) {
        }
        emit puertoCambiado();
    }
    auto despues = std::move(despues_);
    despues_.clear();
    for (auto& d : despues) {
        d();
    }
}
