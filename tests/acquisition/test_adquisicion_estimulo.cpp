// The stimulation scroll bars against a real pseudo-terminal: the bytes the board receives, the
// readouts, and what happens when the port closes or the device vanishes during a send.
#include "prueba_adquisicion.h"

namespace {

constexpr int kDivisorReposo = 977; // table entry 1

TEST_F(PruebaAdquisicion, PrimerInicioConElPuertoAbierto) {
    frmAdquisicion* v = creaVentana();
    abrePuerto();
    v->evInciaAdquisicion();
    // Frequency 1 -> 0: rest frequency and zero amplitude; amplitude is already 0: nothing.
    const QByteArray esperado = tramaFrecuencia(kDivisorReposo) + tramaAmplitud(0);
    EXPECT_EQ(pty.lee(esperado.size(), 3000), esperado);
    procesaEventos(30);
    EXPECT_TRUE(pty.leeDisponible().isEmpty());
    EXPECT_EQ(lectura(v, "lblFrecuencia"), "0 Hz");
    EXPECT_EQ(lectura(v, "lblAmplitud"), "0.0 V");
    EXPECT_EQ(v->intValorFrecuencia, 0);
    EXPECT_TRUE(barrasHabilitadas(v));
}

// Each change of a bar and the frames it sends, one after another on the same window.
TEST_F(PruebaAdquisicion, CambiosDeLasBarras) {
    frmAdquisicion* v = creaVentana();
    inicia(v);
    pty.lee(19, 3000);
    struct Paso {
        const char* barra;
        int valor;
        QByteArray esperado;
        const char* lecturaAmplitud;
        const char* lecturaFrecuencia;
    };
    const Paso pasos[] = {
        // Amplitude while the frequency index is 0: amplitude, then zero amplitude.
        {"vscAmplitud", 255, tramaAmplitud(255) + tramaAmplitud(0), "24.0 V", "0 Hz"},
        // Index 0 -> 1: divisor 977, then the stored amplitude again.
        {"vscFrecuencia", 1, tramaFrecuencia(977) + tramaAmplitud(255), "24.0 V", "1 Hz"},
        {"vscFrecuencia", 58, tramaFrecuencia(5) + tramaAmplitud(255), "24.0 V", "195 Hz"},
        {"vscAmplitud", 100, tramaAmplitud(100), "9.4 V", "195 Hz"},
        // Reserved values: the amplitude command is dropped whole.
        {"vscAmplitud", 119, QByteArray(), "11.2 V", "195 Hz"},
        {"vscFrecuencia", 0, tramaFrecuencia(kDivisorReposo) + tramaAmplitud(0), "11.2 V", "0 Hz"},
        {"vscAmplitud", 153, tramaAmplitud(0), "14.4 V", "0 Hz"},
        {"vscFrecuencia", 37, tramaFrecuencia(26) + QByteArray(), "14.4 V", "38 Hz"},
    };
    for (const Paso& paso : pasos) {
        SCOPED_TRACE(::testing::Message() << paso.barra << " = " << paso.valor);
        fijaAjuste(v, paso.barra, paso.valor);
        // Queued: the readouts change at once, the frames go out paced, and the bars wait for them.
        if (!paso.esperado.isEmpty()) {
            EXPECT_FALSE(barrasHabilitadas(v));
        }
        ASSERT_TRUE(esperaEnvios());
        EXPECT_EQ(pty.leeDisponible(), paso.esperado);
        EXPECT_EQ(lectura(v, "lblAmplitud"), paso.lecturaAmplitud);
        EXPECT_EQ(lectura(v, "lblFrecuencia"), paso.lecturaFrecuencia);
        EXPECT_TRUE(barrasHabilitadas(v));
    }
    EXPECT_EQ(v->intValorAmplitud, 153);
    EXPECT_EQ(v->intValorFrecuencia, 37);
}

TEST_F(PruebaAdquisicion, LecturaDeAmplitudConComaEnEspanol) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    frmAdquisicion* v = creaVentana();
    inicia(v);
    fijaAjuste(v, "vscAmplitud", 255);
    EXPECT_EQ(lectura(v, "lblAmplitud"), "24,0 V");
}

TEST_F(PruebaAdquisicion, ReanudarDesdePausaPoneLaEstimulacionEnReposo) {
    frmAdquisicion* v = creaVentana();
    inicia(v);
    fijaAjuste(v, "vscAmplitud", 100);
    fijaAjuste(v, "vscFrecuencia", 10);
    v->evDetieneAdquisicion();
    ASSERT_TRUE(esperaEnvios());
    pty.leeDisponible();
    inicia(v); // the port is open: the bars go back to 0, each sending its commands
    const QByteArray esperado =
        tramaAmplitud(0) + tramaFrecuencia(kDivisorReposo) + tramaAmplitud(0);
    EXPECT_EQ(pty.lee(esperado.size(), 3000), esperado);
    procesaEventos(30);
    EXPECT_TRUE(pty.leeDisponible().isEmpty());
    EXPECT_EQ(lectura(v, "lblAmplitud"), "0.0 V");
    EXPECT_EQ(lectura(v, "lblFrecuencia"), "0 Hz");
    EXPECT_EQ(v->iEstadoAdquisicion, 1);
}

// Finishing while a bar's command is going out: the frame begun is completed, the rest of the
// command is dropped, the board is put at rest and the port closed; nothing is reported, and the
// finished window keeps its bars disabled.
TEST_F(PruebaAdquisicion, FinalizarDuranteUnEnvio) {
    frmAdquisicion* v = creaVentana();
    inicia(v);
    pty.lee(19, 3000);
    QTimer::singleShot(12, [&] { v->evParaAdquisicion(); });
    fijaAjuste(v, "vscFrecuencia", 20);
    procesaEventos(30);
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(v->iEstadoAdquisicion, 3);
    EXPECT_FALSE(barrasHabilitadas(v));
    EXPECT_TRUE(esperaHasta([&] { return !principal->puerto.PortOpen(); }, 3000));
    EXPECT_FALSE(barrasHabilitadas(v));
    const QByteArray esperado = tramaFrecuencia(intTablaDivisores[20]) + tramaFrecuencia(kDivisorReposo) +
                                tramaAmplitud(0) + tramaAmplitud(0);
    EXPECT_EQ(pty.lee(esperado.size(), 3000) + pty.lee(1, 50), esperado);
}

// The device vanishes during a send: the window reports nothing of its own (the loss is reported
// once, by the main window), stays usable and keeps what it recorded.
TEST_F(PruebaAdquisicion, ElDispositivoDesapareceDuranteUnEnvio) {
    frmAdquisicion* v = creaVentana();
    grabaInicia(v);
    pty.lee(19, 3000);
    muestras(v, 20);
    QTimer::singleShot(12, [&] { pty.cierraMaestro(); });
    fijaAjuste(v, "vscAmplitud", 200);
    procesaEventos(50);
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(v->iEstadoAdquisicion, 4);
    EXPECT_TRUE(barrasHabilitadas(v));
    EXPECT_EQ(lectura(v, "lblAmplitud"), "18.8 V");
    EXPECT_EQ(fntLeePunteroEscritura(v->iNumeroVentana), 20);
    // Later changes with the port gone write nothing and report nothing.
    fijaAjuste(v, "vscAmplitud", 10);
    EXPECT_TRUE(mensajes.mensajes.empty());
}

// A close arriving while a bar's command is going out: the window goes at once, its frames are
// dropped, and the end of its command finds nothing to do.
TEST_F(PruebaAdquisicion, CerrarDuranteUnEnvio) {
    QPointer<frmAdquisicion> v = creaVentana();
    inicia(v);
    pty.lee(19, 3000);
    v->evDetieneAdquisicion();
    QTimer::singleShot(12, [&] {
        cierraPuerto();
        v->subCerrarVentana();
    });
    fijaAjuste(v, "vscAmplitud", 30);
    EXPECT_FALSE(v.isNull());
    procesaEventos(60);
    EXPECT_TRUE(destruida(v));
    EXPECT_TRUE(mensajes.mensajes.empty());
}

} // namespace
