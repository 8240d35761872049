// Reception benchmark: from the simulated board, through the main window's receive handler (with
// its yield after every sample), to a stand-in child's evPintaValores.
//  1. Throughput: the board sends a counter pattern at a high rate; samples per second delivered,
//     with every sample checked to follow the one before (none lost, none reordered).
//  2. CPU share of one core while receiving the board's normal 200 samples a second.
#include "shell/frm_mdi_principal.h"

#include "common/dialogos.h"
#include "common/mod_global.h"
#include "shell/ventana_hija_prueba.h"
#include "stimulator/mod_control_pic.h"
#include "support/simulated_board.h"
#include "support/medidas.h"
#include "support/acceso_sesion.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

struct Resultado {
    double muestrasPorSegundo = 0;
    long recibidas = 0;
    long fueraDeOrden = 0;
    double cuotaCpu = 0;
    bool ok = false;
};

// Runs the main window on a simulated board sending `rate` samples a second, for `segundos`.
Resultado fntMide(int rate, bool contador, double segundos) {
    Resultado r;
    SimulatedBoard::Opciones opciones;
    opciones.rate = rate;
    opciones.counter = contador;
    SimulatedBoard placa(opciones);
    if (!placa.start()) {
        std::fprintf(stderr, "the simulated board did not start\n");
        return r;
    }
    qputenv("ORVANTO_COM2", placa.devicePath().toLocal8Bit());
    subPreparaGlobalesPrueba(2);

    auto registro = std::make_shared<QStringList>();
    frmMDIPrincipal principal{FabricaVentanas{}};
    principal.subCarga();
    auto* hija = new VentanaHijaPrueba(frmVentanaHija::Tipo::Adquisicion, "A", registro);
    principal.subMuestraVentanaHija(hija);
    hija->intValorAmplitud = 255;
    hija->intValorFrecuencia = 1;

    // Count and check in the child, without keeping every sample.
    long recibidas = 0;
    long fueraDeOrden = 0;
    int anterior = -1;
    hija->alPintar = [&] {
        const int codigo = static_cast<int>(std::lround(hija->muestras.back().fuerza * 256 / 5));
        hija->muestras.clear();
        if (contador && anterior >= 0 && codigo != (anterior + 1) % 256) {
            ++fueraDeOrden;
        }
        anterior = codigo;
        ++recibidas;
    };

    subAbrePuertoSerie(AccesoSesionPlaca::puerto(principal.fntSesionPlaca()));
    AccesoSesionPlaca::fijaPropietaria(principal.fntSesionPlaca(), hija);
    // Let the stream settle before measuring.
    subEjecutaBucle(300);
    const long inicioRecibidas = recibidas;
    const double inicioCpu = fntSegundosCpu();
    QElapsedTimer reloj;
    reloj.start();
    subEjecutaBucle(static_cast<int>(segundos * 1000));
    const double transcurrido = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
    const double cpu = fntSegundosCpu() - inicioCpu;
    AccesoSesionPlaca::fijaPropietaria(principal.fntSesionPlaca(), nullptr);
    AccesoSesionPlaca::puerto(principal.fntSesionPlaca()).setPortOpen(false);

    r.recibidas = recibidas - inicioRecibidas;
    r.fueraDeOrden = fueraDeOrden;
    r.muestrasPorSegundo = static_cast<double>(r.recibidas) / transcurrido;
    r.cuotaCpu = 100.0 * cpu / transcurrido;
    r.ok = true;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    subFijaRespuestaMensaje([](const PeticionMensaje& p) {
        std::fprintf(stderr, "message: %s\n", p.texto.toUtf8().constData());
        return QMessageBox::Ok;
    });

    const Resultado rapido = fntMide(40000, true, 3.0);
    const Resultado normal = fntMide(200, false, 5.0);
    if (!rapido.ok || !normal.ok) {
        return 1;
    }
    std::printf("%-58s %12s   %s\n", "measure", "value", "target");
    std::printf("%-58s %12.0f   >= 20000 (%s)\n", "samples/s delivered, board at 40000/s",
                rapido.muestrasPorSegundo, rapido.muestrasPorSegundo >= 20000 ? "met" : "NOT met");
    std::printf("%-58s %12ld   0 (%s)\n", "samples lost or out of order (counter pattern)",
                rapido.fueraDeOrden, rapido.fueraDeOrden == 0 ? "met" : "NOT met");
    std::printf("%-58s %12ld\n", "samples checked", rapido.recibidas);
    std::printf("%-58s %12.2f   <= 5 %% of one core (%s)\n",
                "CPU % of one core at 200 samples/s (receive path)", normal.cuotaCpu,
                normal.cuotaCpu <= 5 ? "met" : "NOT met");
    std::printf("%-58s %12.0f\n", "samples/s delivered, board at 200/s", normal.muestrasPorSegundo);
    return 0;
}
