#include "stimulator/sesion_placa.h"

#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"
#include "stimulator/muestra.h"

#include <vector>

namespace {
// State of an acquisition window that is paused (its samples are dropped).
constexpr int16_t kEstadoPausa = 2;
} // namespace

SesionPlaca::SesionPlaca(QObject* padre) : QObject(padre) {
    connect(&puerto_, &SerialControl::dispositivoPerdido, this, &SesionPlaca::dispositivoPerdido);
    connect(&puerto_, &SerialControl::datosRecibidos, this, &SesionPlaca::recibe);
}

SesionPlaca::~SesionPlaca() = default;

frmVentanaHija* SesionPlaca::propietaria() const {
    return propietaria_.data();
}

bool SesionPlaca::esPropietaria(const frmVentanaHija* ventana) const {
    return ventana != nullptr && propietaria_.data() == ventana;
}

void SesionPlaca::fijaPropietaria(frmVentanaHija* ventana) {
    if (propietaria_.data() == ventana) {
        return;
    }
    propietaria_ = ventana;
    emit propietariaCambiada(ventana);
}

bool SesionPlaca::descartaMuestras() const {
    const frmVentanaHija* p = propietaria_.data();
    return p != nullptr && p->iEstadoAdquisicion == kEstadoPausa;
}

void SesionPlaca::entregaRecibidos() {
    puerto_.leePendientes();
}

void SesionPlaca::recibe() {
    // Every byte read is taken and handed on at once, as one batch; the handler then returns to
    // the event loop, which sleeps until the next reading.
    QByteArray datos;
    try {
        datos = puerto_.InputTodo();
    } catch (const ErrorSerie&) {
        return; // the bytes are lost and nothing is reported
    }
    frmVentanaHija* receptora = propietaria_.data();
    if (datos.isEmpty() || receptora == nullptr || !receptora->esAdquisicion() ||
        descartaMuestras()) {
        return;
    }
    // Every sample of the batch is taken under the owner's stimulation as it stands now, as each
    // would have been had it been read the moment it arrived.
    std::vector<Muestra> muestras;
    muestras.reserve(static_cast<std::size_t>(datos.size()));
    for (const char caracter : datos) {
        muestras.push_back(fntConvierteMuestra(static_cast<uint8_t>(caracter),
                                               receptora->intValorAmplitud,
                                               receptora->intValorFrecuencia));
    }
    receptora->evRecibeMuestras(muestras);
}

void SesionPlaca::compruebaPuerto() {
    if (puerto_.PortOpen() || cambio_) {
        throw ErrorSerie(errores_serie::kPuertoYaAbierto, QStringLiteral("El puerto ya está abierto"));
    }
    abre();
    puerto_.setPortOpen(false);
}

void SesionPlaca::abre() {
    try {
        subAbrePuertoSerie(puerto_);
    } catch (...) {
        // Never left held when the open fails.
        if (puerto_.PortOpen()) {
            puerto_.setPortOpen(false);
        }
        throw;
    }
}

bool SesionPlaca::toma(frmVentanaHija* ventana) {
    if (ventana == nullptr || cambio_) {
        return false;
    }
    if (propietaria_ && propietaria_ != ventana) {
        return false;
    }
    const bool bAbre = !puerto_.PortOpen();
    if (bAbre) {
        abre();
    }
    // A close still due after an earlier rest sequence no longer applies: it checks for an owner.
    fijaPropietaria(ventana);
    if (bAbre) {
        emit puertoCambiado();
    }
    return true;
}

void SesionPlaca::libera(frmVentanaHija* ventana) {
    if (ventana != nullptr && propietaria_ != ventana) {
        return;
    }
    fijaPropietaria(nullptr);
    if (puerto_.PortOpen()) {
        colaReposo();
    }
}

bool SesionPlaca::fijaEstimulo(frmVentanaHija* ventana, Mando movido, int16_t intFrecuencia,
                               int16_t intAmplitud, SerialControl::FinTramas fin) {
    return envia(ventana, fntOrdenesEstimulo(movido == Mando::Frecuencia, intFrecuencia, intAmplitud),
                 std::move(fin));
}

bool SesionPlaca::envia(frmVentanaHija* ventana, const QList<std::optional<QByteArray>>& ordenes,
                        SerialControl::FinTramas fin) {
    if (ventana == nullptr || propietaria_ != ventana || !puerto_.PortOpen()) {
        return false;
    }
    puerto_.OutputTramas(fntTramasDe(ordenes), std::move(fin));
    bSoloReposoEnCola_ = false;
    return true;
}

void SesionPlaca::reposa(std::function<void()> despues) {
    fijaPropietaria(nullptr);
    if (!puerto_.PortOpen()) {
        abre();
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
        puerto_.OutputTramas(fntTramasDe(fntOrdenesReposo()),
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
    if (!propietaria_ && puerto_.PortOpen()) {
        try {
            puerto_.setPortOpen(false);
        } catch (const ErrorSerie&) {
        }
        emit puertoCambiado();
    }
    if (cambio_) {
        if (!cambio_->bEnDestino) {
            llegaAlPuerto();
            return; // what waits runs once the board on the new port is at rest
        }
        terminaCambio(std::nullopt);
    }
    auto despues = std::move(despues_);
    despues_.clear();
    for (auto& d : despues) {
        d();
    }
}

bool SesionPlaca::cambiaPuerto(int16_t n, FinCambio fin) {
    if (propietaria_ || cambio_) {
        return false;
    }
    cambio_ = Cambio{n, false, std::move(fin)};
    try {
        reposa();
    } catch (const ErrorSerie&) {
        // The port it leaves cannot be opened: there is no board there to put at rest.
        cierraSiLibre();
    }
    return true;
}

void SesionPlaca::llegaAlPuerto() {
    cambio_->bEnDestino = true;
    const int16_t origen = intPuertoSerie;
    intPuertoSerie = cambio_->destino;
    try {
        abre();
    } catch (const ErrorSerie& error) {
        intPuertoSerie = origen;
        try {
            puerto_.setCommPort(origen);
        } catch (const ErrorSerie&) {
        }
        terminaCambio(error);
        cierraSiLibre(); // nothing more goes out: what waits runs now
        return;
    }
    emit puertoCambiado();
    colaReposo(); // its end closes the port and ends the move
}

void SesionPlaca::terminaCambio(const std::optional<ErrorSerie>& error) {
    FinCambio fin = std::move(cambio_->fin);
    cambio_.reset();
    if (fin) {
        fin(error);
    }
}
