// A whole lab session driven the way the user drives it: the start window with the production
// wiring, the real main window and its child windows, offscreen, with the board on a
// pseudo-terminal. Home, runtime and configuration folders live in a temporary folder, the date
// and time of new experiments are fixed, and message boxes and file dialogs are answered here.
#pragma once

#include "acquisition/ayudas_prueba.h"
#include "widgets/estilos.h"
#include "acquisition/frm_adquisicion.h"
#include "acquisition/graficos_adquisicion.h"
#include "support/kit/charting_kit_inspect.h"
#include "sample_buffer/sample_buffer.h"
#include "history/frm_historico_adquisicion.h"
#include "common/dialogos.h"
#include "shell/fabrica_ventanas.h"
#include "shell/frm_inicio.h"
#include "shell/frm_mdi_principal.h"
#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"
#include "support/esperas.h"
#include "support/pty_pair.h"
#include "support/simulated_board.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Read-only look into an acquisition window (a friend of frmAdquisicion).
class AccesoPruebaAdquisicion {
public:
    static int64_t muestras(const frmAdquisicion* v) { return v->lngNumeroMuestras; }
    static int32_t graficoFuerza(const frmAdquisicion* v) { return v->graficos_->lGraficoFuerza; }
    static QString rutaGrabacion(const frmAdquisicion* v) {
        return v->strDirectorioExperimento + QStringLiteral("/") + v->strFicheroExperimento +
               QStringLiteral(".txt");
    }
};

namespace practica {

// The board's view of each command.
inline QByteArray amplitud(int valor) {
    return fntTramaAmplitud(static_cast<int16_t>(valor)).value_or(QByteArray());
}
inline QByteArray frecuencia(int indice) {
    return fntTramaFrecuencia(intTablaDivisores[static_cast<std::size_t>(indice)])
        .value_or(QByteArray());
}
// Rest frequency, then amplitude 0 twice.
inline QByteArray reposo() {
    return frecuencia(1) + amplitud(0) + amplitud(0);
}

// What a sample carries for the window's settings.
inline double voltios(int valorAmplitud) {
    return static_cast<int16_t>(valorAmplitud * 24) / 255.0;
}
inline double hercios(int indiceFrecuencia) {
    return indiceFrecuencia == 0
               ? 0.0
               : 976.5625 / intTablaDivisores[static_cast<std::size_t>(indiceFrecuencia)];
}

// One row of a saved recording.
struct Fila {
    double tiempo = 0;
    double fuerza = 0;
    double frecuencia = 0;
    double amplitud = 0;
    QString marca; // the "Marca" column's text, when the recording has marks
};

struct Grabacion {
    bool leida = false;
    QString error;
    int64_t muestrasCabecera = -1; // the count the header gives
    std::vector<Fila> filas;
};

// Reads a recording saved with the decimal point "." and the separator ";" (its columns after the
// first four as the title row names them; the marks here never hold the separator). Numbers are
// read without any locale.
inline Grabacion leeGrabacion(const QString& ruta) {
    Grabacion g;
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
        g.error = QStringLiteral("no se puede abrir ") + ruta;
        return g;
    }
    const QList<QByteArray> lineas = fichero.readAll().split('\n');
    bool enDatos = false;
    QList<QByteArray> titulos;
    for (const QByteArray& linea : lineas) {
        if (linea.isEmpty()) {
            continue;
        }
        const QList<QByteArray> campos = linea.split(';');
        if (!enDatos) {
            if (campos.size() == 2 && campos[0] == "Muestras") {
                g.muestrasCabecera = campos[1].toLongLong();
            }
            enDatos = campos.value(0) == "Tiempo (s)";
            titulos = campos;
            continue;
        }
        bool ok[4] = {};
        if (campos.size() != titulos.size()) {
            g.error = QStringLiteral("fila mal formada: ") + QString::fromUtf8(linea);
            return g;
        }
        Fila f{campos[0].toDouble(&ok[0]), campos[1].toDouble(&ok[1]), campos[2].toDouble(&ok[2]),
               campos[3].toDouble(&ok[3]), {}};
        if (titulos.last() == "Marca") {
            f.marca = QString::fromUtf8(campos.last());
        }
        if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
            g.error = QStringLiteral("número ilegible: ") + QString::fromUtf8(linea);
            return g;
        }
        g.filas.push_back(f);
    }
    g.leida = enDatos;
    if (!enDatos) {
        g.error = QStringLiteral("sin fila de títulos");
    }
    return g;
}

// The number a readout label shows, without its unit.
inline double valorLectura(const QString& texto, const QString& unidad) {
    QString numero = texto;
    if (!unidad.isEmpty() && numero.endsWith(unidad)) {
        numero.chop(unidad.size());
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(numero, &ok);
    return ok ? v : std::nan("");
}

class Practica : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(casa.isValid());
        QLocale::setDefault(QLocale::c());
        for (const char* carpeta : {"Desktop", "run", "config"}) {
            QDir().mkpath(casa.filePath(QString::fromLatin1(carpeta)));
        }
        QFile::setPermissions(casa.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", casa.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", casa.filePath(QStringLiteral("run")).toUtf8());
        qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral("config")).toUtf8());
        subReiniciaGlobales();
        // New experiments are named after this moment.
        subFijaFechaHora([] { return QDateTime(QDate(2008, 3, 5), QTime(10, 5, 7)); });
        subFijaRespuestaMensaje([this](const PeticionMensaje& peticion) {
            mensajes.push_back(peticion);
            if (peticion.botones.testFlag(QMessageBox::Yes)) {
                return QMessageBox::Yes;
            }
            return QMessageBox::Ok;
        });
    }

    void TearDown() override {
        subFijaRespuestaMensaje(nullptr);
        subFijaRespuestaFichero(nullptr);
        principal.reset();
        inicio.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        subFijaFechaHora(nullptr);
        subReiniciaGlobales();
    }

    // The program's port 2 is this device.
    static void conectaPuerto(const QString& dispositivo) {
        qputenv("ORVANTO_COM2", dispositivo.toLocal8Bit());
    }
    // The simulated board, on the program's port 2.
    void arrancaPlaca(SimulatedBoard::Opciones opciones) {
        placa = std::make_unique<SimulatedBoard>(opciones);
        ASSERT_TRUE(placa->start());
        conectaPuerto(placa->devicePath());
    }
    // Every frame queued on the board session has gone out.
    bool esperaEnvios() const {
        return esperaHasta([this] { return !principal->fntSesionPlaca().ocupada(); }, 3000);
    }
    // The port closes once the rest sequence that let go of the board is out.
    bool puertoCerradoPronto() const {
        return esperaHasta([this] { return !principal->fntSesionPlaca().puerto().PortOpen(); },
                           3000);
    }
    // Waits until the board has received at least n bytes.
    bool esperaRecibidos(qsizetype n, int milisegundos = 5000) const {
        return esperaHasta([this, n] { return placa->received().size() >= n; }, milisegundos);
    }

    // The start window as the program shows it; "Continuar" opens the main window.
    void arranca() {
        inicio = std::make_unique<frmInicio>(sesion, [this] {
            auto ventana = std::make_unique<frmMDIPrincipal>(fntFabricaVentanas(), &sesion);
            ventana->subCarga();
            if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
                ventana->setGeometry(pantalla->availableGeometry());
            }
            ventana->showMaximized();
            principal = std::move(ventana);
        });
        ASSERT_TRUE(inicio->subCarga());
        inicio->show();
        inicio->btnAceptar->click();
        ASSERT_NE(principal, nullptr) << "the main window did not open";
        ASSERT_TRUE(principal->isVisible());
        ASSERT_FALSE(inicio->isVisible());
    }

    // A command as the user gives it: once it is shown and enabled (the windows adjust the
    // commands when they are activated or repainted, from the event loop).
    static void ejecuta(QAction* accion) {
        ASSERT_NE(accion, nullptr);
        ASSERT_TRUE(
            esperaHasta([accion] { return accion->isEnabled() && accion->isVisible(); }, 2000))
            << accion->objectName().toStdString() << " " << accion->text().toStdString()
            << " is not available";
        accion->trigger();
    }
    QAction* opcion(Titulo titulo, int indice) const {
        return principal->fntOpcion(titulo, indice);
    }
    QAction* boton(int n) const { return principal->fntBoton(n); }

    // "&Nuevo Experimento", with the set-up accepted in the given graph mode.
    frmAdquisicion* nuevoExperimento(int modo) {
        alAbrirseModal([modo](QWidget* d) {
            hijo<QComboBox>(d, "comCanalesVisibles")->setCurrentIndex(modo);
            pulsa(d, "btnAceptar");
        });
        const int antes = principal->fntAreaMDI()->subWindowList().size();
        ejecuta(opcion(kTituloArchivo, 0));
        if (principal->fntAreaMDI()->subWindowList().size() != antes + 1) {
            return nullptr;
        }
        return qobject_cast<frmAdquisicion*>(principal->fntVentanaActiva());
    }

    // Drags a scroll bar's thumb to a value and lets it go.
    static void arrastra(frmAdquisicion* v, const char* nombre, int valor) {
        auto* barra = v->findChild<QScrollBar*>(QString::fromLatin1(nombre));
        ASSERT_NE(barra, nullptr);
        // A bar waits for its last command to go out before it can be moved again.
        ASSERT_TRUE(esperaHasta([barra] { return barra->isEnabled(); }, 3000)) << nombre;
        barra->setSliderDown(true);
        barra->setSliderPosition(fntPosicionAjusteBarra(barra, valor));
        barra->setSliderDown(false);
        ASSERT_EQ(fntAjusteBarra(barra), valor);
    }
    static QString lectura(frmAdquisicion* v, const char* nombre) {
        return v->findChild<QLabel*>(QString::fromLatin1(nombre))->text();
    }

    // Answers the next format dialog with a decimal point and a separator; its caption is kept.
    void respondeFormato(const QString& punto, const QString& separacion) {
        alAbrirseModal([this, punto, separacion](QWidget* d) {
            tituloFormato = d->windowTitle();
            auto* comPunto = hijo<QComboBox>(d, "comPuntoDecimal");
            auto* comSeparacion = hijo<QComboBox>(d, "comSeparacion");
            comPunto->setCurrentIndex(comPunto->findText(punto));
            comSeparacion->setCurrentIndex(comSeparacion->findText(separacion));
            pulsa(d, "btnAceptar");
        });
    }

    static int32_t grabadas(const frmVentanaHija* v) {
        return fntLeePunteroEscritura(v->iNumeroVentana);
    }
    // Waits until the window has recorded at least n samples.
    static bool esperaGrabadas(const frmVentanaHija* v, int32_t n, int milisegundos = 10000) {
        return esperaHasta([v, n] { return grabadas(v) >= n; }, milisegundos);
    }

    std::vector<QString> textosError() const {
        std::vector<QString> t;
        for (const auto& m : mensajes) {
            if (m.texto.startsWith(QStringLiteral("Error:"))) {
                t.push_back(m.texto);
            }
        }
        return t;
    }

    QTemporaryDir casa;
    // Outlive the windows, which are destroyed in TearDown.
    std::unique_ptr<SimulatedBoard> placa;
    std::unique_ptr<PtyPair> pty;
    std::vector<PeticionMensaje> mensajes;
    QString tituloFormato;
    // The program's board session: it outlives both windows, as in the program.
    SesionPlaca sesion;
    std::unique_ptr<frmInicio> inicio;
    std::unique_ptr<frmMDIPrincipal> principal;
};

} // namespace practica
