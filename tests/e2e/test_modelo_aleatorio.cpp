// The randomized model test of the board session (see modelo_aleatorio.h): a handful of seeded
// sequences in the suite, many more on demand, and tests that each of its checks does fail when
// the program is made to break the invariant behind it.
//
//   ORVANTO_SEMILLA=n            runs only the sequence of seed n (to replay a failure)
//   ORVANTO_SEMILLAS=N           runs N sequences, from seed ORVANTO_PRIMERA_SEMILLA (default 1000)
//   ORVANTO_EVENTOS=k            events per sequence (default 200)
// scripts/soak.sh runs many sequences and adds up the figures.
#include "modelo_aleatorio.h"

#include "acquisition/frm_inicio_simulacion.h"
#include "stimulator/mod_control_pic.h"
#include "support/acceso_sesion.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

// The tap on the lines: every write() of this process goes through here. Only the board's lines
// are looked at (modelo::subEscuchaEscritura); the bytes go out as they would have.
extern "C" ssize_t write(int fd, const void* datos, size_t n) {
    const auto escritos = static_cast<ssize_t>(::syscall(SYS_write, fd, datos, n));
    modelo::subEscuchaEscritura(fd, datos, escritos);
    return escritos;
}

namespace {

int numeroEntorno(const char* nombre, int porDefecto) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(nombre, &ok);
    return ok ? n : porDefecto;
}

int eventosPorSecuencia() {
    return numeroEntorno("ORVANTO_EVENTOS", 200);
}

std::vector<uint32_t> semillas() {
    if (qEnvironmentVariableIsSet("ORVANTO_SEMILLA")) {
        return {static_cast<uint32_t>(numeroEntorno("ORVANTO_SEMILLA", 1))};
    }
    const int n = numeroEntorno("ORVANTO_SEMILLAS", 0);
    if (n > 0) {
        const int primera = numeroEntorno("ORVANTO_PRIMERA_SEMILLA", 1000);
        std::vector<uint32_t> v;
        for (int i = 0; i < n; ++i) {
            v.push_back(static_cast<uint32_t>(primera + i));
        }
        return v;
    }
    return {3000, 3011, 3016, 3023};
}

// ---------------------------------------------------------------------------------------------
// The line reader the checks stand on

struct CasoLinea {
    const char* nombre;
    QByteArray bytes;
    std::vector<modelo::Orden> ordenes;
    int aMedias;
    bool error;
};

void PrintTo(const CasoLinea& caso, std::ostream* salida) {
    *salida << caso.nombre;
}

QByteArray a(int v) {
    return fntTramaAmplitud(static_cast<int16_t>(v)).value_or(QByteArray());
}
QByteArray f(int divisor) {
    return fntTramaFrecuencia(static_cast<int16_t>(divisor)).value_or(QByteArray());
}

class LineaModelo : public ::testing::TestWithParam<CasoLinea> {};

TEST_P(LineaModelo, LeeCadaOrdenEnteraYSeParaEnElPrimerByteQueNoEncaja) {
    const CasoLinea& caso = GetParam();
    const modelo::LecturaLinea l = modelo::leeLinea(caso.bytes);
    EXPECT_EQ(!l.error.isEmpty(), caso.error) << l.error.toStdString();
    if (!caso.error) {
        EXPECT_EQ(l.aMedias, caso.aMedias);
        EXPECT_EQ(l.ordenes, caso.ordenes);
    }
}

using modelo::ordenAmplitud;
using modelo::ordenFrecuencia;

INSTANTIATE_TEST_SUITE_P(
    Casos, LineaModelo,
    ::testing::Values(
        CasoLinea{"vacia", {}, {}, 0, false},
        CasoLinea{"reposo",
                  f(977) + a(0) + a(0),
                  {ordenFrecuencia(977), ordenAmplitud(0), ordenAmplitud(0)},
                  0,
                  false},
        // Value bytes that look like the start or end of a command are read by their place.
        CasoLinea{"valores_que_parecen_marcas",
                  a(0x44) + a(0x33) + f(0x4033) + a(0x40),
                  {ordenAmplitud(0x44), ordenAmplitud(0x33), ordenFrecuencia(0x4033),
                   ordenAmplitud(0x40)},
                  0,
                  false},
        CasoLinea{"orden_a_medias_al_final", a(90) + f(977).left(4), {ordenAmplitud(90)}, 4, false},
        // A command begun in the middle of another: the line no longer reads.
        CasoLinea{"ordenes_mezcladas", a(90).left(5) + f(977) + a(90).mid(5), {}, 0, true},
        CasoLinea{"copias_que_no_coinciden", a(90).left(6) + a(91).mid(6), {}, 0, true},
        CasoLinea{"byte_suelto", QByteArray("3") + a(0), {}, 0, true},
        CasoLinea{"frecuencia_sin_fin", f(977).left(9) + a(0), {}, 0, true}),
    [](const ::testing::TestParamInfo<CasoLinea>& info) { return std::string(info.param.nombre); });

TEST(LineaModelo, ElReposoEsLaFrecuenciaDeReposoYDosAmplitudesCero) {
    using modelo::terminaEnReposo;
    EXPECT_TRUE(terminaEnReposo(modelo::leeLinea(a(90) + f(977) + a(0) + a(0)).ordenes, 977));
    EXPECT_FALSE(terminaEnReposo(modelo::leeLinea(f(977) + a(0) + a(0) + a(90)).ordenes, 977));
    EXPECT_FALSE(terminaEnReposo(modelo::leeLinea(a(0) + a(0)).ordenes, 977));
    EXPECT_FALSE(terminaEnReposo(modelo::leeLinea(f(488) + a(0) + a(0)).ordenes, 977));
}

// ---------------------------------------------------------------------------------------------
// The sequences

class ModeloAleatorio : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ModeloAleatorio, LasInvariantesSeCumplenTrasCadaEvento) {
    modelo::Opciones opciones;
    opciones.semilla = GetParam();
    opciones.eventos = eventosPorSecuencia();
    modelo::Modelo m(opciones);
    const modelo::Resultado r = m.corre();
    QStringList tipos;
    for (const auto& [tipo, n] : r.cuenta) {
        tipos << QStringLiteral("%1 %2").arg(n).arg(tipo);
    }
    std::printf("[modelo] semilla=%u eventos=%d violaciones=%zu duracion_ms=%lld "
                "latencia_max_ms=%lld escritores=%d final=\"%s\" (%s)\n",
                r.semilla, r.eventos, r.violaciones.size(), static_cast<long long>(r.duracion),
                static_cast<long long>(r.latenciaMaxima), r.escritores, qPrintable(r.comoTermino),
                qPrintable(tipos.join(QStringLiteral(", "))));
    std::fflush(stdout);
    EXPECT_TRUE(r.violaciones.empty())
        << qPrintable(r.informe()) << "Para repetirla: ORVANTO_SEMILLA=" << r.semilla
        << " tests/e2e/test_modelo_aleatorio --gtest_filter='ModeloAleatorio*'";
    EXPECT_GT(r.eventos, 0);
}

INSTANTIATE_TEST_SUITE_P(Semillas, ModeloAleatorio, ::testing::ValuesIn(semillas()),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "semilla_" + std::to_string(info.param);
                         });

// ---------------------------------------------------------------------------------------------
// Each check fails when the program is made to break its invariant behind its back

std::vector<frmAdquisicion*> ventanasAbiertas(modelo::Modelo& m) {
    std::vector<frmAdquisicion*> v;
    for (QMdiSubWindow* sub : m.principal()->fntAreaMDI()->subWindowList()) {
        auto* w = qobject_cast<frmAdquisicion*>(sub->widget());
        if (w != nullptr && fntSigueAbierta(w)) {
            v.push_back(w);
        }
    }
    return v;
}

// A frame for the board with nobody in control, once the line is idle.
bool tramaSinPropietaria(modelo::Modelo& m, const QByteArray& trama) {
    SesionPlaca& sesion = m.principal()->fntSesionPlaca();
    if (sesion.propietaria() != nullptr || sesion.ocupada()) {
        return false;
    }
    try {
        if (!sesion.puerto().PortOpen()) {
            AccesoSesionPlaca::puerto(sesion).setPortOpen(true);
        }
        AccesoSesionPlaca::puerto(sesion).OutputTramas({trama});
    } catch (const ErrorSerie&) {
        return false; // the board is not there now: later
    }
    return true;
}

// An acquisition window as the user opens one ("Nuevo Experimento", the set-up accepted), one step
// per event; the window once it is there and no dialog is up, otherwise null.
frmAdquisicion* preparaVentana(modelo::Modelo& m, int& paso) {
    frmMDIPrincipal* principal = m.principal();
    QWidget* modal = QApplication::activeModalWidget();
    const std::vector<frmAdquisicion*> ventanas = ventanasAbiertas(m);
    if (!ventanas.empty() && modal == nullptr) {
        return ventanas.front();
    }
    if (paso == 0 && modal == nullptr) {
        paso = 1;
        principal->fntOpcion(kTituloArchivo, 0)->trigger(); // the set-up is answered meanwhile
    } else if (auto* d = qobject_cast<frmInicioSimulacion*>(modal); d != nullptr && paso == 1) {
        paso = 2;
        d->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    }
    return nullptr;
}

struct Rotura {
    const char* nombre;
    char invariante;
    const char* dice; // part of what the check says
    uint32_t semilla;
    std::function<bool(modelo::Modelo&)> inyeccion;
};

void PrintTo(const Rotura& r, std::ostream* salida) {
    *salida << r.nombre;
}

class ComprobacionesModelo : public ::testing::TestWithParam<Rotura> {};

TEST_P(ComprobacionesModelo, LaComprobacionFallaCuandoSeRompeSuInvariante) {
    const Rotura& rotura = GetParam();
    modelo::Opciones opciones;
    opciones.semilla = rotura.semilla;
    opciones.eventos = 400;
    opciones.eventoInyectado = 1;
    opciones.soloInyeccion = true;
    opciones.puertoInicial = 2;
    opciones.inyeccion = rotura.inyeccion;
    modelo::Modelo m(opciones);
    const modelo::Resultado r = m.corre();
    ASSERT_TRUE(r.inyectada) << qPrintable(r.informe());
    ASSERT_FALSE(r.violaciones.empty()) << qPrintable(r.informe());
    // The check behind the invariant says so (a byte of its own may break more than one).
    const auto dicha = std::find_if(r.violaciones.begin(), r.violaciones.end(), [&](const auto& v) {
        return v.invariante == rotura.invariante && v.texto.contains(QString::fromUtf8(rotura.dice));
    });
    EXPECT_NE(dicha, r.violaciones.end()) << qPrintable(r.informe());
}

INSTANTIATE_TEST_SUITE_P(
    Roturas, ComprobacionesModelo,
    ::testing::Values(
        // A stray byte from the session's own queue: it belongs to no command. (A byte written
        // past the queue in the middle of a frame is caught first by (g), below.)
        Rotura{"byte_suelto_en_la_linea", 'a', "en la línea de la placa", 3,
               [](modelo::Modelo& m) {
                   SesionPlaca& sesion = m.principal()->fntSesionPlaca();
                   if (!sesion.puerto().PortOpen()) {
                       return false;
                   }
                   AccesoSesionPlaca::puerto(sesion).OutputTramas({QByteArray(1, '3')});
                   return true;
               }},
        // The rest frequency alone: a rest command, but no whole rest sequence last.
        Rotura{"reposo_incompleto", 'b', "recibió por último", 3,
               [](modelo::Modelo& m) { return tramaSinPropietaria(m, f(intTablaDivisores[1])); }},
        Rotura{"estimulo_sin_propietaria", 'c', "sin ventana propietaria", 3,
               [](modelo::Modelo& m) { return tramaSinPropietaria(m, a(90)); }},
        // A command with a setting the owner's bars never had, queued while it owns the board.
        Rotura{"estimulo_ajeno_a_la_propietaria", 'c', "cuyas barras pedían", 3,
               [paso = 0](modelo::Modelo& m) mutable {
                   frmAdquisicion* w = preparaVentana(m, paso);
                   if (w == nullptr) {
                       return false;
                   }
                   SesionPlaca& sesion = m.principal()->fntSesionPlaca();
                   QAction* inicia = m.principal()->fntOpcion(kTituloAccionesAdquisicion, 0);
                   if (w->iEstadoAdquisicion == 0 && inicia->isEnabled()) {
                       inicia->trigger();
                       return false;
                   }
                   if (sesion.propietaria() != w || sesion.ocupada()) {
                       return false;
                   }
                   AccesoSesionPlaca::puerto(sesion).OutputTramas({a(w->intValorAmplitud == 90 ? 91 : 90)});
                   return true;
               }},
        // The board given to a window that is not running.
        Rotura{"propietaria_parada", 'c', "(estado 0)", 3,
               [paso = 0](modelo::Modelo& m) mutable {
                   frmAdquisicion* w = preparaVentana(m, paso);
                   if (w == nullptr || w->iEstadoAdquisicion != 0 ||
                       m.principal()->fntSesionPlaca().propietaria() != nullptr) {
                       return false;
                   }
                   AccesoSesionPlaca::fijaPropietaria(m.principal()->fntSesionPlaca(), w);
                   return true;
               }},
        // A sample stored in a window that is not recording.
        Rotura{"muestra_sin_grabar", 'd', "sin estar grabando", 3,
               [paso = 0](modelo::Modelo& m) mutable {
                   frmAdquisicion* w = preparaVentana(m, paso);
                   if (w == nullptr || w->iEstadoAdquisicion == 4) {
                       return false;
                   }
                   fntInsertaValorBuffer(w->iNumeroVentana, 1.0, 0.0, 0.0, 5);
                   return true;
               }},
        // A recording emptied while it records: what it held is nowhere.
        Rotura{"grabacion_vaciada", 'e', "menguó", 3,
               [paso = 0](modelo::Modelo& m) mutable {
                   frmAdquisicion* w = preparaVentana(m, paso);
                   if (w == nullptr) {
                       return false;
                   }
                   QAction* graba = m.principal()->fntOpcion(kTituloAccionesAdquisicion, 3);
                   if (w->iEstadoAdquisicion == 0 && graba->isEnabled()) {
                       graba->trigger();
                       return false;
                   }
                   if (w->iEstadoAdquisicion != 4 ||
                       fntLeePunteroEscritura(w->iNumeroVentana) < 5) {
                       return false;
                   }
                   fntReservaBuffer(w->iNumeroVentana, 60000, 200);
                   return true;
               }},
        // A rest sequence put on the line by the session's control, but not through its queue.
        Rotura{"bytes_fuera_de_la_cola", 'g', "fuera de su cola", 3,
               [](modelo::Modelo& m) {
                   SesionPlaca& sesion = m.principal()->fntSesionPlaca();
                   if (sesion.propietaria() != nullptr || sesion.ocupada()) {
                       return false;
                   }
                   try {
                       SerialControl& control = AccesoSesionPlaca::puerto(sesion);
                       if (!control.PortOpen()) {
                           control.setPortOpen(true);
                       }
                       control.Output(fntTramasDe(fntOrdenesReposo()).join());
                   } catch (const ErrorSerie&) {
                       return false;
                   }
                   return true;
               }},
        // A second serial control on the board's line, as the port dialog and the start window
        // had: a whole rest sequence, from its own queue, while the session's port is closed.
        Rotura{"otro_control_en_la_linea", 'g', "escritor ajeno", 3,
               [hecho = false](modelo::Modelo& m) mutable {
                   if (hecho) {
                       return false;
                   }
                   SesionPlaca& sesion = m.principal()->fntSesionPlaca();
                   if (sesion.puerto().PortOpen() || sesion.ocupada()) {
                       return false;
                   }
                   // The main window owns the other control, so it goes with it at the end of the
                   // run whether or not its frames are out by then.
                   auto* otro = new SerialControl(m.principal());
                   try {
                       subAbrePuertoSerie(*otro);
                       otro->OutputTramas(fntTramasDe(fntOrdenesReposo()),
                                          [otro](const std::optional<ErrorSerie>&) {
                                              otro->setPortOpen(false);
                                          });
                   } catch (const ErrorSerie&) {
                       delete otro;
                       return false;
                   }
                   hecho = true;
                   return true;
               }},
        // The event loop held for longer than a second.
        Rotura{"programa_sin_responder", 'f', "en atender", 3,
               [](modelo::Modelo&) {
                   QThread::msleep(1300);
                   return true;
               }}),
    [](const ::testing::TestParamInfo<Rotura>& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// The end asked by the system while the port dialog is up or the session moves the board

struct CasoDialogoPuerto {
    const char* nombre;
    int puertoElegido; // the session works on COM2
    bool senalPrimero; // the signal comes 20 ms before Aceptar instead of 20 ms after it
};

void PrintTo(const CasoDialogoPuerto& caso, std::ostream* salida) {
    *salida << caso.nombre;
}

class FinConDialogoDePuerto : public ::testing::TestWithParam<CasoDialogoPuerto> {};

// Whatever comes first, the program ends only once the move of the board is over (the rest
// sequences of the port it leaves and of the one it reaches are out), or without any move when
// the end came while the dialog was up: no frame cut in half on either line, each board at rest,
// and no writer but the session on either line.
TEST_P(FinConDialogoDePuerto, ElProgramaTerminaTrasElCambioDePuerto) {
    const CasoDialogoPuerto caso = GetParam();
    int paso = 0;
    modelo::Opciones opciones;
    opciones.semilla = 7;
    opciones.eventos = 60;
    opciones.eventoInyectado = 1;
    opciones.soloInyeccion = true;
    opciones.puertoInicial = 2;
    opciones.inyeccion = [&](modelo::Modelo& m) {
        frmMDIPrincipal* principal = m.principal();
        QWidget* modal = QApplication::activeModalWidget();
        if (paso == 0) {
            // Once the start's rest sequence is out and the port closed, the dialog opens; the
            // next steps run while it is up.
            if (modal != nullptr || principal->fntSesionPlaca().puerto().PortOpen()) {
                return false;
            }
            paso = 1;
            principal->fntOpcion(kTituloHerramientas, 2)->trigger();
            return false;
        }
        auto* dialogo = qobject_cast<frmPuertoSerie*>(modal);
        if (paso != 1 || dialogo == nullptr) {
            return false;
        }
        paso = 2;
        dialogo->comSerie->setCurrentIndex(caso.puertoElegido - 1);
        QPointer<QPushButton> aceptar = dialogo->btnAceptar;
        const auto pulsa = [aceptar] {
            if (aceptar) {
                aceptar->click();
            }
        };
        // Timers that go with the program: none of them outlives this case.
        if (caso.senalPrimero) {
            ::raise(SIGTERM);
            QTimer::singleShot(20, principal, pulsa);
        } else {
            pulsa();
            QTimer::singleShot(20, principal, [] { ::raise(SIGTERM); });
        }
        return true;
    };
    modelo::Modelo m(opciones);
    const modelo::Resultado r = m.corre();
    ASSERT_TRUE(r.inyectada) << qPrintable(r.informe());
    EXPECT_EQ(r.comoTermino, QStringLiteral("terminado por el sistema"));
    EXPECT_TRUE(r.violaciones.empty()) << qPrintable(r.informe());
}

INSTANTIATE_TEST_SUITE_P(Casos, FinConDialogoDePuerto,
                         ::testing::Values(CasoDialogoPuerto{"mismo_puerto_senal_despues", 2,
                                                             false},
                                           CasoDialogoPuerto{"mismo_puerto_senal_antes", 2, true},
                                           CasoDialogoPuerto{"otro_puerto_senal_despues", 1, false},
                                           CasoDialogoPuerto{"otro_puerto_senal_antes", 1, true}),
                         [](const ::testing::TestParamInfo<CasoDialogoPuerto>& info) {
                             return std::string(info.param.nombre);
                         });

} // namespace
