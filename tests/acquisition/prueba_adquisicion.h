// Fixture of the acquisition window tests: the stand-in main window with its real serial control,
// a pseudo-terminal standing for the board on port 2, a temporary data folder, and answered
// message boxes.
#pragma once

#include "widgets/estilos.h"
#include "acquisition/frm_adquisicion.h"
#include "acquisition/graficos_adquisicion.h"
#include "ayudas_prueba.h"
#include "support/kit/charting_kit_inspect.h"
#include "sample_buffer/sample_buffer.h"
#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"
#include "support/pty_pair.h"
#include "support/ventana_principal_prueba.h"
#include "support/ordenes_placa.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Read-only look into the window's private members (a friend of frmAdquisicion).
class AccesoPruebaAdquisicion {
public:
    static const GraficosAdquisicion& graficos(const frmAdquisicion* v) { return *v->graficos_; }
    static int32_t pagina(const frmAdquisicion* v) { return graficos(v).lPagina; }
    static int32_t graficoFuerza(const frmAdquisicion* v) { return graficos(v).lGraficoFuerza; }
    static int32_t graficoAmplitud(const frmAdquisicion* v) { return graficos(v).lGraficoAmplitud; }
    static int32_t graficoFrecuencia(const frmAdquisicion* v) {
        return graficos(v).lGraficoFrecuencia;
    }
    static int32_t conjuntoAmplitud(const frmAdquisicion* v) {
        return graficos(v).lConjuntoDatosAmplitud;
    }
    static int32_t conjuntoFrecuencia(const frmAdquisicion* v) {
        return graficos(v).lConjuntoDatosFrecuencia;
    }
    static bool temporizador(const frmAdquisicion* v) { return v->tmrSegundo->isActive(); }
    static int temporizadorIntervalo(const frmAdquisicion* v) { return v->tmrSegundo->interval(); }
    static QString directorio(const frmAdquisicion* v) { return v->strDirectorioExperimento; }
    static QString fichero(const frmAdquisicion* v) { return v->strFicheroExperimento; }
    static QString experimento(const frmAdquisicion* v) { return v->strExperimento; }
    static int16_t escala(const frmAdquisicion* v) { return v->iEscalaTemporal; }
    // One tick of the one-second timer.
    static void tic(frmAdquisicion* v) { v->tmrSegundo_Timer(); }
};
using A = AccesoPruebaAdquisicion;

class LocaleFijo {
public:
    explicit LocaleFijo(const QLocale& local) { QLocale::setDefault(local); }
    ~LocaleFijo() { QLocale::setDefault(QLocale::c()); }
};

// The board's view of the command frames.
inline QByteArray tramaAmplitud(int valor) {
    QByteArray t;
    for (int i = 0; i < 3; ++i) {
        t += 'D';
        t += static_cast<char>(valor);
        t += '3';
    }
    return t;
}

inline QByteArray tramaFrecuencia(int divisor) {
    QByteArray t;
    for (int i = 0; i < 3; ++i) {
        t += '@';
        t += static_cast<char>(divisor & 0xFF);
        t += static_cast<char>((divisor >> 8) & 0xFF);
    }
    t += '3';
    return t;
}

class PruebaAdquisicion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(datos.isValid());
        qputenv("ORVANTO_COM2", pty.slavePath().toLocal8Bit());
        subReiniciaGlobales();
        subLlenaTablaDivisores();
        intPuertoSerie = 2;
        strConfiguracionPuerto = "19200,N,8,1";
        strDirectorioDatos = datos.path();
        dblMaximoFuerzaDefecto = 5;
        principal = std::make_unique<VentanaPrincipalPrueba>();
        principal->show();
    }

    void TearDown() override {
        principal.reset();
        procesaEventos(10);
        subFijaFechaHora(nullptr);
        kit_inspeccion::fijaFicheroImpresion(QString());
        subReiniciaGlobales();
    }

    // A new window as the main window makes one: load, number, buffer, then the set-up dialog,
    // accepted after ajusta() has changed it.
    frmAdquisicion* creaVentana(int modo = 0, std::function<void(QWidget*)> ajusta = {}) {
        auto* v = new frmAdquisicion;
        v->iNumeroVentana = siguienteNumero++;
        principal->subMuestraVentanaHija(v);
        v->subReservaBuffer();
        alAbrirseModal([&](QWidget* d) {
            hijo<QComboBox>(d, "comCanalesVisibles")->setCurrentIndex(modo);
            if (ajusta) {
                ajusta(d);
            }
            pulsa(d, "btnAceptar");
        });
        EXPECT_EQ(v->intAjustaParametrosSimulacion(), 0);
        return v;
    }

    void abrePuerto() { subAbrePuertoSerie(principal->puerto); }
    void cierraPuerto() {
        if (principal->puerto.PortOpen()) {
            principal->puerto.setPortOpen(false);
        }
    }

    // Start and record as the main window runs them: one call, which takes the board (opening the
    // port) and starts.
    void inicia(frmAdquisicion* v) {
        v->evInciaAdquisicion();
        EXPECT_TRUE(principal->puerto.PortOpen());
    }
    void grabaInicia(frmAdquisicion* v) {
        ASSERT_EQ(v->intGrabaInciaAdquisicion(), 0);
        EXPECT_TRUE(principal->puerto.PortOpen());
    }
    // Finish as the main window runs it: the window, then the rest sequence and the port closed.
    void finaliza(frmAdquisicion* v) {
        v->evParaAdquisicion();
        if (principal->puerto.PortOpen()) {
            subSecuenciaReposo(principal->puerto);
            cierraPuerto();
        }
    }

    void muestras(frmAdquisicion* v, int n, double fuerza = 2.5, double frecuencia = 10,
                  double amplitud = 12) {
        for (int i = 0; i < n; ++i) {
            double f = fuerza, fr = frecuencia, a = amplitud;
            v->evPintaValores(f, fr, a);
        }
    }

    // Whether a closed window has been destroyed once control is back in the main event loop
    // (where deferred deletions run; a test runs outside any loop).
    static bool destruida(const QPointer<frmAdquisicion>& v) {
        procesaEventos(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return v.isNull();
    }

    static QScrollBar* barra(frmAdquisicion* v, const char* nombre) {
        return v->findChild<QScrollBar*>(nombre);
    }
    // A bar's setting (highest at the top), read and set as the window does.
    static int ajuste(frmAdquisicion* v, const char* nombre) {
        return fntAjusteBarra(barra(v, nombre));
    }
    static void fijaAjuste(frmAdquisicion* v, const char* nombre, int iAjuste) {
        subFijaAjusteBarra(barra(v, nombre), iAjuste);
    }
    // Waits until every frame queued on the board session has gone out (their ends included).
    bool esperaEnvios(int milisegundos = 3000) {
        return esperaHasta([this] { return !principal->sesion.ocupada(); }, milisegundos) &&
               (procesaEventos(5), true);
    }
    static QString lectura(frmAdquisicion* v, const char* nombre) {
        return v->findChild<QLabel*>(nombre)->text();
    }
    static bool barrasHabilitadas(frmAdquisicion* v) {
        const bool a = barra(v, "vscAmplitud")->isEnabled();
        EXPECT_EQ(a, barra(v, "vscFrecuencia")->isEnabled());
        return a;
    }

    PtyPair pty;
    QTemporaryDir datos;
    MensajesGrabados mensajes{QMessageBox::Cancel};
    std::unique_ptr<VentanaPrincipalPrueba> principal;
    int16_t siguienteNumero = 0;
};
