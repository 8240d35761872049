// Guided protocols run on the simulated board as a student runs them: "Acciones" → "Protocolo
// Guiado…", the dialog answered, the run followed in the window, the findings compared with what
// the board states of its own model; and every protocol stopped halfway by every way there is,
// which leaves the board at rest and the recording whole. Small settings keep the runs short.
#include "e2e/propiedad_placa.h"

#include "acquisition/estados_adquisicion.h"
#include "acquisition/protocolo_adquisicion.h"
#include "protocol/protocolo_guiado.h"
#include "sample_buffer/sample_buffer.h"
#include "widgets/frm_resultado_protocolo.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <set>

namespace {

using namespace propiedad_placa;
using A = AccesoPruebaAdquisicion;

AjustesProtocolo reclutamiento(double inicio, double paso, double maxima, int contracciones) {
    AjustesProtocolo a = fntAjustesPorDefecto();
    a.tipo = TipoProtocolo::Reclutamiento;
    a.reclutamiento = {inicio, paso, maxima, contracciones};
    return a;
}

AjustesProtocolo sumacion(double amplitud, double tren, double descanso,
                          std::initializer_list<double> hercios) {
    AjustesProtocolo a = fntAjustesPorDefecto();
    a.tipo = TipoProtocolo::SumacionTetanos;
    a.sumacion.dblAmplitud = amplitud;
    a.sumacion.dblDuracionTren = tren;
    a.sumacion.dblDescanso = descanso;
    a.sumacion.frecuencias.clear();
    for (double hz : hercios) {
        a.sumacion.frecuencias.push_back(fntIndiceFrecuenciaCercana(hz));
    }
    return a;
}

AjustesProtocolo fatiga(double hz, double amplitud, double tren, double periodo, double fraccion,
                        double limite) {
    AjustesProtocolo a = fntAjustesPorDefecto();
    a.tipo = TipoProtocolo::Fatiga;
    a.fatiga = {fntIndiceFrecuenciaCercana(hz), amplitud, tren, periodo, fraccion, limite};
    return a;
}

// The marks of a recording file (any decimal mark, ";" as the separator, no ";" in the marks):
// its rows and the marks by row.
struct FicheroLeido {
    bool leido = false;
    int64_t muestrasCabecera = -1;
    int32_t filas = 0;
    std::vector<MarcaBuffer> marcas;
};
FicheroLeido leeFichero(const QString& ruta) {
    FicheroLeido f;
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
        return f;
    }
    bool enDatos = false;
    bool conMarcas = false;
    for (const QByteArray& linea : fichero.readAll().split('\n')) {
        const QList<QByteArray> campos = linea.trimmed().split(';');
        if (!enDatos) {
            if (campos.size() == 2 && campos[0] == "Muestras") {
                f.muestrasCabecera = campos[1].toLongLong();
            }
            enDatos = campos.value(0) == "Tiempo (s)";
            conMarcas = campos.last() == "Marca";
            continue;
        }
        if (linea.trimmed().isEmpty()) {
            continue;
        }
        if (conMarcas && campos.size() > 4 && !campos.last().isEmpty()) {
            f.marcas.push_back({f.filas, campos.last().toStdString()});
        }
        ++f.filas;
    }
    f.leido = enDatos;
    return f;
}

class Protocolos : public PropiedadPlaca {
protected:
    frmAdquisicion* experimento(SimulatedBoard::Opciones opciones) {
        arrancaPlaca(opciones);
        arranca();
        if (HasFatalFailure()) {
            return nullptr;
        }
        return nuevoExperimento(0);
    }

    // "Protocolo Guiado…", the dialog answered with these settings as a student types them.
    void iniciaProtocolo(const AjustesProtocolo& a) {
        alAbrirseModal([a](QWidget* d) {
            hijo<QComboBox>(d, "cboProtocolo")->setCurrentIndex(static_cast<int>(a.tipo));
            const auto numero = [](double v) { return QString::number(v, 'g', 10); };
            escribe(d, "txtInicio", numero(a.reclutamiento.dblInicio));
            escribe(d, "txtPaso", numero(a.reclutamiento.dblPaso));
            escribe(d, "txtMaxima", numero(a.reclutamiento.dblMaxima));
            escribe(d, "txtContracciones", numero(a.reclutamiento.iContracciones));
            escribe(d, "txtAmplitudSumacion", numero(a.sumacion.dblAmplitud));
            escribe(d, "txtTrenSumacion", numero(a.sumacion.dblDuracionTren));
            escribe(d, "txtDescanso", numero(a.sumacion.dblDescanso));
            auto* lista = hijo<QListWidget>(d, "lstFrecuencias");
            for (int i = 0; i < lista->count(); ++i) {
                const bool elegida =
                    std::count(a.sumacion.frecuencias.begin(), a.sumacion.frecuencias.end(), i + 1);
                lista->item(i)->setCheckState(elegida ? Qt::Checked : Qt::Unchecked);
            }
            hijo<QComboBox>(d, "cboFrecuenciaFatiga")->setCurrentIndex(a.fatiga.intFrecuencia - 1);
            escribe(d, "txtAmplitudFatiga", numero(a.fatiga.dblAmplitud));
            escribe(d, "txtTrenFatiga", numero(a.fatiga.dblDuracionTren));
            escribe(d, "txtPeriodo", numero(a.fatiga.dblPeriodo));
            escribe(d, "txtFraccion", numero(a.fatiga.dblFraccion * 100));
            escribe(d, "txtLimite", numero(a.fatiga.dblLimite));
            pulsa(d, "btnAceptar");
        });
        ejecuta(opcion(kTituloAccionesAdquisicion, kOpcionProtocoloGuiado));
    }

    static bool esperaFin(frmAdquisicion* v, int milisegundos) {
        return esperaHasta(
            [v] {
                const EjecutorProtocolo* e = v->protocolo().ejecutor();
                return e != nullptr && e->fntTerminado();
            },
            milisegundos);
    }

    // The board's last amplitude is 0 and its last frequency the rest frequency, every byte read.
    bool enReposo() {
        return esperaHasta(
            [this] {
                const Tramas t = recibidas();
                if (!t.malformada.isEmpty() || principal->fntSesionPlaca().ocupada()) {
                    return false;
                }
                QString ultimaA;
                QString ultimaF;
                for (const QString& o : t.ordenes) {
                    (o.startsWith(u'A') ? ultimaA : ultimaF) = o;
                }
                return ultimaA == QStringLiteral("A0") && ultimaF == QStringLiteral("F977");
            },
            5000);
    }

    // Every command the board received is a rest command or one of the settings' steps. A board
    // killed in the middle of a command (bCortada) has the whole ones before it.
    void compruebaDentroDeAjustes(const AjustesProtocolo& a, bool bCortada = false) {
        std::set<QString> permitidas = {QStringLiteral("A0"), QStringLiteral("F977")};
        for (int n = 1;; ++n) {
            const std::optional<PasoPlan> paso = fntPasoPlan(a, n);
            if (!paso) {
                break;
            }
            permitidas.insert(QStringLiteral("A%1").arg(paso->marca.intAmplitud));
            permitidas.insert(QStringLiteral("F%1").arg(
                intTablaDivisores[static_cast<std::size_t>(paso->marca.intFrecuencia)]));
        }
        const QByteArray recibido = placa->received();
        Tramas t = decodifica(recibido);
        // The longest command is 10 bytes: one cut short leaves fewer at the end.
        for (int corte = 1; bCortada && !t.malformada.isEmpty() && corte < 10; ++corte) {
            t = decodifica(recibido.chopped(corte));
        }
        EXPECT_TRUE(t.malformada.isEmpty()) << t.malformada.toStdString();
        for (const QString& o : t.ordenes) {
            EXPECT_TRUE(permitidas.count(o)) << o.toStdString() << " is beyond the settings";
        }
    }
};

// The marks a protocol left: its steps in order, each on its step's first sample, then "Fin de
// protocolo" after them.
void compruebaMarcas(const std::vector<MarcaBuffer>& marcas, const ResultadoProtocolo& r,
                     const AjustesProtocolo& a, int iPasosIniciados) {
    ASSERT_FALSE(marcas.empty());
    EXPECT_EQ(marcas.back().strTexto, fntTextoFinProtocolo().toStdString());
    ASSERT_GE(static_cast<int>(marcas.size()), iPasosIniciados);
    for (std::size_t i = 0; i + 1 < marcas.size(); ++i) {
        const std::optional<PasoPlan> paso = fntPasoPlan(a, static_cast<int>(i) + 1);
        ASSERT_TRUE(paso);
        EXPECT_EQ(QString::fromStdString(marcas[i].strTexto), fntTextoMarcaPaso(paso->marca));
        EXPECT_LT(marcas[i].lngPosicion, marcas[i + 1].lngPosicion);
        if (i < r.pasos().size()) {
            EXPECT_EQ(marcas[i].lngPosicion, r.pasos()[i].lngInicio);
        }
    }
}

} // namespace

// Recruitment climbs 1,5 V at a time with one twitch a step and finds the threshold and the maximal
// amplitude the board states for its muscle without noise (as it runs here), within one step; the
// window records throughout, its bars follow the protocol and come back to the student at rest.
TEST_F(Protocolos, ReclutamientoEncuentraElUmbralYLaMaximaDeLaPlaca) {
    frmAdquisicion* v = experimento({.rate = 200, .seed = 5, .ruido = 0});
    ASSERT_NE(v, nullptr);
    const AjustesProtocolo a = reclutamiento(1.5, 1.5, 24, 1);
    iniciaProtocolo(a);
    ASSERT_TRUE(v->fntProtocoloEnCurso());
    EXPECT_EQ(v->iEstadoAdquisicion, kEstadoGrabando);
    auto* barra = v->findChild<QScrollBar*>(QStringLiteral("vscAmplitud"));
    EXPECT_FALSE(barra->isEnabled());
    auto* linea = v->findChild<QLabel*>(QStringLiteral("lblProtocolo"));
    ASSERT_TRUE(linea->isVisible());
    // Which step runs, and what comes next.
    EXPECT_TRUE(linea->text().contains(fntTextoMarcaPaso(fntPasoPlan(a, 1)->marca)))
        << linea->text().toStdString();
    EXPECT_TRUE(linea->text().contains(fntTextoMarcaPaso(fntPasoPlan(a, 2)->marca)))
        << linea->text().toStdString();
    EXPECT_TRUE(esperaHasta(
        [this] { return !opcion(kTituloAccionesAdquisicion, kOpcionProtocoloGuiado)->isEnabled(); },
        2000));

    // The result window has opened on this run's results.
    const ResultadoProtocolo* resultado = v->protocolo().resultados().back().get();
    const QList<frmResultadoProtocolo*> vistas = v->findChildren<frmResultadoProtocolo*>();
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_EQ(vistas.front()->resultado(), resultado);
    EXPECT_TRUE(vistas.front()->isVisible());

    ASSERT_TRUE(esperaFin(v, 60000));
    const ResultadoProtocolo& r = *v->protocolo().resultados().back();
    const auto verdad = SimulatedBoard::parametros(128);
    ASSERT_TRUE(verdad && verdad->umbralVoltios && verdad->maximaVoltios);
    ASSERT_TRUE(r.fntUmbral() && r.fntMaxima());
    EXPECT_NEAR(*r.fntUmbral(), *verdad->umbralVoltios, 1.55);
    EXPECT_NEAR(*r.fntMaxima(), *verdad->maximaVoltios, 1.55);
    compruebaMarcas(fntLeeMarcasBuffer(v->iNumeroVentana), r, a, static_cast<int>(r.pasos().size()));
    EXPECT_TRUE(enReposo());
    compruebaDentroDeAjustes(a);
    EXPECT_EQ(v->iEstadoAdquisicion, kEstadoGrabando);
    EXPECT_TRUE(esperaHasta([barra] { return barra->isEnabled(); }, 3000));
    EXPECT_EQ(fntAjusteBarra(barra), 0);
    EXPECT_FALSE(linea->isVisible());
    EXPECT_TRUE(textosError().empty());
}

// The frequency ladder at a supramaximal amplitude finds the fusion frequency the board states
// for such trains, within one step of the ladder. The board states it for its muscle without noise,
// and runs without noise here: a ripple of 5 % is a few codes, as much as the noise makes.
TEST_F(Protocolos, LaEscaleraDeFrecuenciasEncuentraLaFusionDeLaPlaca) {
    frmAdquisicion* v = experimento({.rate = 200, .seed = 7, .ruido = 0});
    ASSERT_NE(v, nullptr);
    // Trains of a second: their last half is past the rise of the force even though the board takes
    // each setting a little after the recording has it.
    // The default ladder's steps above 1 Hz.
    const AjustesProtocolo a = sumacion(22.6, 1, 0.5, {5, 10, 15, 20, 30, 40, 50});
    iniciaProtocolo(a);
    ASSERT_TRUE(v->fntProtocoloEnCurso());
    ASSERT_TRUE(esperaFin(v, 60000));
    const ResultadoProtocolo& r = *v->protocolo().resultados().back();
    EXPECT_EQ(r.pasos().size(), a.sumacion.frecuencias.size());
    const auto verdad =
        SimulatedBoard::parametros(fntPasoAmplitudHasta(22.6, 22.6), 1, 200, 1000);
    ASSERT_TRUE(verdad && verdad->fusionHz);
    ASSERT_TRUE(r.fntFusion());
    // Steps of the ladder from the board's fusion frequency to the one found.
    std::vector<double> escalera;
    for (int16_t f : a.sumacion.frecuencias) {
        escalera.push_back(fntHerciosFrecuencia(f));
    }
    const auto indice = [&escalera](double hz) {
        return std::lower_bound(escalera.begin(), escalera.end(), hz - 0.5) - escalera.begin();
    };
    EXPECT_LE(std::abs(indice(*r.fntFusion()) - indice(*verdad->fusionHz)), 1)
        << "found " << *r.fntFusion() << " Hz, the board states " << *verdad->fusionHz << " Hz";
    compruebaMarcas(fntLeeMarcasBuffer(v->iNumeroVentana), r, a, static_cast<int>(r.pasos().size()));
    EXPECT_TRUE(enReposo());
    compruebaDentroDeAjustes(a);
}

// Fatigue on a tiring board: trains until the force of one falls under half the first's, which
// ends the protocol there, long before its time limit; the board says its muscle does fall so.
TEST_F(Protocolos, LaFatigaTerminaPorSuRegla) {
    frmAdquisicion* v = experimento({.rate = 200, .seed = 9, .fatiga = 100});
    ASSERT_NE(v, nullptr);
    const AjustesProtocolo a = fatiga(30, 22.6, 0.5, 1, 0.5, 60);
    const auto verdad = SimulatedBoard::parametros(fntPasoAmplitudHasta(22.6, 22.6),
                                                   fntHerciosFrecuencia(a.fatiga.intFrecuencia),
                                                   200, 500, 100, 1000);
    ASSERT_TRUE(verdad && verdad->fatigaMitadS);
    ASSERT_LT(*verdad->fatigaMitadS, 30);
    iniciaProtocolo(a);
    ASSERT_TRUE(v->fntProtocoloEnCurso());
    bool completo = false;
    QObject::connect(v->protocolo().ejecutor(), &EjecutorProtocolo::terminado,
                     [&completo](bool b) { completo = b; });
    ASSERT_TRUE(esperaFin(v, 60000));
    EXPECT_TRUE(completo);
    const ResultadoProtocolo& r = *v->protocolo().resultados().back();
    ASSERT_GE(r.pasos().size(), 2u);
    // The last train is the first under half the first's force.
    const double primera = r.pasos().front().dblFuerza;
    ASSERT_GT(primera, 0);
    for (std::size_t i = 0; i + 1 < r.pasos().size(); ++i) {
        EXPECT_GE(r.pasos()[i].dblFuerza, 0.5 * primera) << "train " << i + 1;
    }
    EXPECT_LT(r.pasos().back().dblFuerza, 0.5 * primera);
    ASSERT_TRUE(r.fntFraccionActual());
    EXPECT_LT(*r.fntFraccionActual(), 0.5);
    // Not sooner than the board's muscle tires with whole trains, and well before the limit.
    const double inicioUltimo = static_cast<double>(r.pasos().size() - 1);
    EXPECT_GE(inicioUltimo, *verdad->fatigaMitadS - 1);
    EXPECT_LT(inicioUltimo, 30);
    compruebaMarcas(fntLeeMarcasBuffer(v->iNumeroVentana), r, a, static_cast<int>(r.pasos().size()));
    EXPECT_TRUE(enReposo());
    compruebaDentroDeAjustes(a);
}

// --- Stopped halfway ---

enum class Parada { Detener, Pausa, Finaliza, Cierre, Salida, Sistema, PerdidaPlaca };

struct CasoParada {
    const char* nombre;
    TipoProtocolo tipo;
    Parada parada;
};

class ProtocoloParado : public Protocolos, public ::testing::WithParamInterface<CasoParada> {};

TEST_P(ProtocoloParado, DejaLaPlacaEnReposoYLaGrabacionEntera) {
    const CasoParada caso = GetParam();
    frmAdquisicion* v = experimento({.rate = 200, .seed = 13});
    ASSERT_NE(v, nullptr);
    AjustesProtocolo a;
    switch (caso.tipo) {
    case TipoProtocolo::Reclutamiento:
        a = reclutamiento(6, 2, 14, 1);
        break;
    case TipoProtocolo::SumacionTetanos:
        a = sumacion(20, 0.4, 0.4, {5, 10, 20, 30});
        break;
    case TipoProtocolo::Fatiga:
        a = fatiga(41, 20, 0.3, 0.6, 0.05, 10);
        break;
    }
    iniciaProtocolo(a);
    ASSERT_TRUE(v->fntProtocoloEnCurso());
    const QString ruta = A::rutaGrabacion(v);
    const int16_t buffer = v->iNumeroVentana;
    ASSERT_TRUE(esperaHasta([v] { return v->protocolo().ejecutor()->fntPasoActual() >= 2; }, 5000));
    procesaEventos(150);
    ASSERT_TRUE(v->fntProtocoloEnCurso());
    // The results outlive the window when it goes: they are read through a guard.
    QPointer<frmAdquisicion> ventana = v;
    const int pasosIniciados = v->protocolo().ejecutor()->fntPasoActual();
    const int32_t grabadasAlParar = grabadas(v);

    respondeMensajes(QMessageBox::Yes); // leave: yes; save: OK
    switch (caso.parada) {
    case Parada::Detener:
        v->findChild<QPushButton*>(QStringLiteral("cmdDetener"))->click();
        break;
    case Parada::Pausa:
        ejecuta(boton(7));
        break;
    case Parada::Finaliza:
        respondeFormato(".", ";");
        ejecuta(boton(8));
        break;
    case Parada::Cierre:
        // A recording window is closed by its own close operation, as the exit closes each one
        // (the user's close box and "Cerrar Experimento" do not close a window that records).
        respondeFormato(".", ";");
        v->subCerrarVentana();
        break;
    case Parada::Salida:
        respondeFormato(".", ";");
        ejecuta(boton(1));
        break;
    case Parada::Sistema:
        principal->subTerminaPorSistema();
        break;
    case Parada::PerdidaPlaca:
        placa->kill();
        break;
    }
    const bool bSigue = caso.parada == Parada::Detener || caso.parada == Parada::Pausa ||
                        caso.parada == Parada::PerdidaPlaca;
    if (bSigue) {
        ASSERT_TRUE(ventana);
        EXPECT_TRUE(esperaFin(v, 3000));
        EXPECT_FALSE(v->fntProtocoloEnCurso());
        const ResultadoProtocolo& r = *v->protocolo().resultados().back();
        compruebaMarcas(fntLeeMarcasBuffer(buffer), r, a, pasosIniciados);
        EXPECT_GE(grabadas(v), grabadasAlParar);
        // The program's stimulation is at rest whatever became of the board.
        EXPECT_EQ(v->intValorAmplitud, 0);
        EXPECT_EQ(v->intValorFrecuencia, 0);
        EXPECT_EQ(v->iEstadoAdquisicion,
                  caso.parada == Parada::Detener ? kEstadoGrabando : kEstadoPausa);
    } else {
        if (caso.parada == Parada::Cierre || caso.parada == Parada::Salida) {
            EXPECT_TRUE(esperaHasta([&] { return !ventana || !fntSigueAbierta(ventana); }, 5000));
        }
        // Saved by the user where the window says, or by the system end under the window's own name
        // in the data folder.
        const auto ficheros = [] {
            QStringList l;
            QDirIterator it(strDirectorioDatos, {QStringLiteral("*.txt")}, QDir::Files);
            while (it.hasNext()) {
                l << it.next();
            }
            return l;
        };
        ASSERT_TRUE(esperaHasta([&] { return ficheros().size() == 1; }, 5000))
            << ficheros().join(' ').toStdString();
        const QString fichero = ficheros().front();
        if (caso.parada != Parada::Sistema) {
            EXPECT_EQ(QFileInfo(fichero).absoluteFilePath(), QFileInfo(ruta).absoluteFilePath());
        }
        const FicheroLeido f = leeFichero(fichero);
        ASSERT_TRUE(f.leido) << fichero.toStdString();
        EXPECT_EQ(f.filas, f.muestrasCabecera);
        EXPECT_GE(f.filas, grabadasAlParar);
        ResultadoProtocolo vacio(caso.tipo);
        compruebaMarcas(f.marcas, vacio, a, pasosIniciados);
        if (f.marcas.size() >= 1) {
            EXPECT_LT(f.marcas.back().lngPosicion, f.filas);
        }
    }
    if (caso.parada != Parada::PerdidaPlaca) {
        EXPECT_TRUE(enReposo()) << recibidas().ordenes.join(' ').toStdString();
    }
    compruebaDentroDeAjustes(a, caso.parada == Parada::PerdidaPlaca);
    if (caso.parada != Parada::PerdidaPlaca) {
        EXPECT_TRUE(textosError().empty());
    }
}

namespace {
std::vector<CasoParada> casosParada() {
    const std::pair<TipoProtocolo, const char*> protocolos[] = {
        {TipoProtocolo::Reclutamiento, "Reclutamiento"},
        {TipoProtocolo::SumacionTetanos, "Sumacion"},
        {TipoProtocolo::Fatiga, "Fatiga"},
    };
    const std::pair<Parada, const char*> paradas[] = {
        {Parada::Detener, "Detener"}, {Parada::Pausa, "Pausa"},
        {Parada::Finaliza, "Finaliza"}, {Parada::Cierre, "Cierre"},
        {Parada::Salida, "Salida"},   {Parada::Sistema, "Sistema"},
        {Parada::PerdidaPlaca, "PerdidaPlaca"},
    };
    // The names live as long as the program: they are kept here.
    static std::vector<std::string> nombres;
    std::vector<CasoParada> casos;
    nombres.reserve(std::size(protocolos) * std::size(paradas));
    for (const auto& [tipo, nombreTipo] : protocolos) {
        for (const auto& [parada, nombreParada] : paradas) {
            nombres.push_back(std::string(nombreTipo) + nombreParada);
            casos.push_back({nombres.back().c_str(), tipo, parada});
        }
    }
    return casos;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Todas, ProtocoloParado, ::testing::ValuesIn(casosParada()),
                         [](const ::testing::TestParamInfo<CasoParada>& info) {
                             return std::string(info.param.nombre);
                         });
